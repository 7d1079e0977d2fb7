// The frame of a program's main window: a caption, a menu, control bars docked to its edges or
// floating in small frames of their own, and a view filling what the bars leave free. Commands go
// to the active view (and through it to its document), then to the frame, then to the
// application. The bars' layout can be stored in the profile and brought back.
//
// A frame object is made with new and deletes itself when its window is gone.
#pragma once

#include <vector>

#include "mfc/CControlBar.h"
#include "mfc/CCreateContext.h"
#include "mfc/CString.h"
#include "mfc/CWnd.h"

class CDockBar;
class CDockState;
class CDocument;
class CMiniDockFrameWnd;
class CView;

// Frame styles beyond the window's.
constexpr DWORD FWS_ADDTOTITLE = 0x00008000;  // the document's title goes into the caption
constexpr DWORD FWS_PREFIXTITLE = 0x00004000;  // ...in front of the application's name
constexpr DWORD FWS_SNAPTOBARS = 0x00002000;

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    static const CRect rectDefault;  // lets the system choose

    // Makes the frame with the menu, icon and title (the first line of string `resourceId`) of
    // that id, then its client (OnCreateClient with `context`).
    virtual BOOL LoadFrame(UINT resourceId, DWORD style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* parent = nullptr, CCreateContext* context = nullptr);
    BOOL Create(LPCSTR className, LPCSTR title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CWnd* parent = nullptr, LPCSTR menuName = nullptr, DWORD exStyle = 0,
                CCreateContext* context = nullptr);
    BOOL PreCreateWindow(CREATESTRUCTA& create) override;
    // The view of the context in the client (AFX_IDW_PANE_FIRST); TRUE without one.
    virtual BOOL OnCreateClient(LPCREATESTRUCTA create, CCreateContext* context);
    CWnd* CreateView(CCreateContext* context, UINT id = AFX_IDW_PANE_FIRST);
    // Activates the view of the frame and gives every view of the document its first update.
    void InitialUpdateFrame(CDocument* document, BOOL makeVisible);

    // Places the bars along the edges and the client in what they leave.
    virtual void RecalcLayout(BOOL notify = TRUE);
    void DelayRecalcLayout(BOOL notify = TRUE);

    // Docking: the dock bars of the edges `dockStyle` names (CBRS_ALIGN_ bits).
    void EnableDocking(DWORD dockStyle);
    // Docks the bar to the dock bar of that id (0: the first edge the bar allows), in the row
    // `rect` (screen coordinates) falls into.
    void DockControlBar(CControlBar* bar, UINT dockBarId = 0, LPCRECT rect = nullptr);
    void DockControlBar(CControlBar* bar, CDockBar* dockBar, LPCRECT rect = nullptr);
    // Floats the bar in a small frame whose top-left corner is `point` (screen coordinates).
    void FloatControlBar(CControlBar* bar, CPoint point, DWORD style = CBRS_ALIGN_TOP);
    void ShowControlBar(CControlBar* bar, BOOL show, BOOL delay);
    CControlBar* GetControlBar(UINT id) const;
    // The layout of the bars: ids, positions, visibility, floating.
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    void SaveBarState(LPCSTR profileName) const;
    void LoadBarState(LPCSTR profileName);

    // Views and documents.
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view, BOOL notify = TRUE);
    virtual CDocument* GetActiveDocument();
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void OnUpdateFrameTitle(BOOL addToTitle);
    CString GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title) { m_strTitle = title ? title : ""; }

    // The message bar (the status bar, AFX_IDW_STATUS_BAR) and its text.
    CWnd* GetMessageBar();
    void SetMessageText(LPCSTR text);
    void SetMessageText(UINT id);
    // The prompt of a command for the message bar: the first line of its string resource.
    virtual void GetMessageString(UINT id, CString& message) const;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;
    // Notices the program does not take itself; tool tips of commands get the second line of the
    // command's string.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    // The bars of the frame, floating or docked, in the order they were made.
    std::vector<CControlBar*> m_listControlBars;
    BOOL m_bAutoMenuEnable = TRUE;
    UINT m_nIDLastMessage = 0;  // the last message shown in the message bar
    UINT m_nIDTracking = 0;  // the command whose prompt is shown
    UINT m_nIdleFlags = 0;
    enum IdleFlags : UINT { idleMenu = 1, idleTitle = 2, idleNotify = 4, idleLayout = 8 };

protected:
    void AddControlBar(CControlBar* bar);
    void RemoveControlBar(CControlBar* bar);
    CDockBar* DockBarFor(const CControlBar* bar, UINT dockBarId) const;
    void DestroyEmptyFloatingFrames();

    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg BOOL OnNcActivate(BOOL active);
    afx_msg LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnUpdateControlBarMenu(CCmdUI* state);
    afx_msg BOOL OnBarCheck(UINT id);
    virtual BOOL OnToolTipText(NMHDR* header, LRESULT* result);
    void PostNcDestroy() override;

    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    CCreateContext* m_pCreateContext = nullptr;  // while OnCreate runs
    UINT m_nIDHelp = 0;
    friend class CControlBar;
    friend class CMiniDockFrameWnd;
    DECLARE_MESSAGE_MAP()
};

// The resource id of the view menu's tool-bar and status-bar toggles.
constexpr UINT ID_VIEW_TOOLBAR = 0xE800;  // 59392
constexpr UINT ID_VIEW_STATUS_BAR = 0xE801;  // 59393
