// Control bars: strips along the edges of a frame (tool bars, status bars, docking panels). A bar
// sits in one of the frame's dock bars, floats in a small frame of its own, or, when the frame has
// no dock bars, lines one edge of the frame directly. The frame asks each bar for its size
// (CalcFixedLayout, CalcDynamicLayout) whenever it lays itself out.
#pragma once

#include "mfc/CCmdUI.h"
#include "mfc/CRect.h"
#include "mfc/CSize.h"
#include "mfc/CWnd.h"

class CDockBar;
class CFrameWnd;

// Bar styles (CControlBar::m_dwStyle).
constexpr DWORD CBRS_FLOATING = 0x0001;  // set while the bar floats
constexpr DWORD CBRS_SIZE_FIXED = 0x0002;
constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0004;  // asked through CalcDynamicLayout
constexpr DWORD CBRS_HIDE_INPLACE = 0x0008;
constexpr DWORD CBRS_TOOLTIPS = 0x0010;
constexpr DWORD CBRS_FLYBY = 0x0020;
constexpr DWORD CBRS_FLOAT_MULTI = 0x0040;
constexpr DWORD CBRS_BORDER_3D = 0x0080;
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_GRIPPER = 0x00400000;
constexpr DWORD CBRS_ALL = 0x0040FFFF;  // every bit that belongs to the bar, not the window
constexpr DWORD CBRS_NOALIGN = 0;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;
constexpr DWORD CBRS_ORIENT_HORZ = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
constexpr DWORD CBRS_ORIENT_VERT = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
constexpr DWORD CBRS_ORIENT_ANY = CBRS_ORIENT_HORZ | CBRS_ORIENT_VERT;

// Modes of CalcDynamicLayout.
constexpr DWORD LM_STRETCH = 0x01;  // as long as the space it is in
constexpr DWORD LM_HORZ = 0x02;  // horizontal, else vertical
constexpr DWORD LM_MRUWIDTH = 0x04;  // the most recently used width
constexpr DWORD LM_HORZDOCK = 0x08;  // docked along a horizontal edge
constexpr DWORD LM_VERTDOCK = 0x10;  // docked along a vertical edge
constexpr DWORD LM_LENGTHY = 0x20;  // the length given is a height
constexpr DWORD LM_COMMIT = 0x40;  // the size is taken: remember it

// Window ids of the frame's parts.
constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT AFX_IDW_STATUS_BAR = 0xE801;
constexpr UINT AFX_IDW_DOCKBAR_TOP = 0xE81B;
constexpr UINT AFX_IDW_DOCKBAR_LEFT = 0xE81C;
constexpr UINT AFX_IDW_DOCKBAR_RIGHT = 0xE81D;
constexpr UINT AFX_IDW_DOCKBAR_BOTTOM = 0xE81E;
constexpr UINT AFX_IDW_DOCKBAR_FLOAT = 0xE81F;
constexpr UINT AFX_IDW_PANE_FIRST = 0xE900;
constexpr UINT AFX_IDW_PANE_LAST = 0xE9FF;

// Asks a child of a frame to take its strip of the client area (lParam an AFX_SIZEPARENTPARAMS*):
// it places itself and shrinks `rect` by what it took.
constexpr UINT WM_SIZEPARENT = 0x0361;
struct AFX_SIZEPARENTPARAMS {
    RECT rect;  // what is left of the client area
    SIZE sizeTotal;  // what the bars took
    BOOL bStretch;
};

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
public:
    CControlBar() = default;
    ~CControlBar() override;

    // The bar's size: docked along a horizontal edge (horz) or a vertical one, as long as the
    // space when stretch.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    // The size for a length (-1: the bar's own) and an LM_ mode; this one is the fixed layout.
    virtual CSize CalcDynamicLayout(int length, DWORD mode);
    // Updates the state of the bar's commands from `target`; called at idle while the bar shows.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler);
    // The client rectangle less the borders and the gripper.
    virtual void CalcInsideRect(CRect& rect, BOOL horz) const;
    virtual void DelayShow(BOOL show);
    BOOL DestroyWindow() override;

    void SetBarStyle(DWORD style);
    DWORD GetBarStyle() const { return m_dwStyle; }
    // The edges the bar may dock to (CBRS_ALIGN_ bits, CBRS_FLOAT_MULTI).
    void EnableDocking(DWORD dockStyle);
    BOOL IsFloating() const;
    BOOL IsHorz() const;
    BOOL IsVisible() const;
    BOOL IsDockBar() const { return m_bDockBar; }
    // The frame the bar docks in (the owner frame also while it floats).
    CFrameWnd* GetDockingFrame() const;
    // Tells the window its borders changed (orientation, floating): its frame is measured anew.
    void BordersChanged();
    // The command under a client point (-1: none); what the fly-by hint shows.
    virtual int HitCommandAt(CPoint point) const;

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CFrameWnd* m_pDockSite = nullptr;
    CDockBar* m_pDockBar = nullptr;  // the dock bar holding the bar, or null
    BOOL m_bAutoDelete = FALSE;  // the object deletes itself with its window
    int m_cxLeftBorder = 6;
    int m_cxRightBorder = 6;
    int m_cyTopBorder = 2;
    int m_cyBottomBorder = 2;
    int m_nMRUWidth = 32767;

protected:
    // Makes the bar's window from `style` (WS_ and CBRS_ bits) with the library's bar class, or
    // with a control's class and its own style bits.
    BOOL CreateBar(CWnd* parent, DWORD style, UINT id, LPCSTR className = nullptr, DWORD classStyle = 0);
    // Draws the face, the borders and (with CBRS_GRIPPER) the gripper over the client area.
    virtual void DrawFace(CDC* dc);
    void DrawBackground(CDC* dc, const CRect& area) const;
    void DrawGripper(CDC* dc, const CRect& rect) const;

    // Joins the bar to the frame it is made in.
    afx_msg int OnCreate(LPCREATESTRUCT create);
    // The strip the bar takes of the frame's free area when it is not in a dock bar.
    afx_msg LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    // A bar made on a control's class keeps its borders and gripper outside the control's client
    // area, so that the control draws only its own content.
    afx_msg void OnNcCalcSize(BOOL validClient, NCCALCSIZE_PARAMS* parameters);
    afx_msg void OnNcPaint();
    // Fly-by hints (CBRS_FLYBY): resting on a command shows its prompt in the frame's message bar
    // (timer kFlyByTimer), leaving the bar brings the idle prompt back (kFlyByCheckTimer).
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg void OnTimer(UINT_PTR id);
    // Shows the prompt of command `hit` (-1: the idle prompt); TRUE when it changed.
    virtual BOOL SetStatusText(int hit);
    // Dragging the bar by its gripper: dropped on an edge the bar may dock to (or that edge's dock
    // bar), it docks there, in the row under the pointer; dropped elsewhere, it floats.
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg UINT OnNcHitTest(CPoint point);
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* window);
    // The gripper in client coordinates (outside the client area for a bar on a control's class).
    CRect GetGripperRect() const;
    void StartDrag(CPoint screenPoint);
    void EndDrag(CPoint screenPoint);
    BOOL m_bDragging = FALSE;
    CPoint m_ptDragOffset;  // where in the bar it was taken
    static constexpr UINT_PTR kFlyByTimer = 0xE000;
    static constexpr UINT_PTR kFlyByCheckTimer = 0xE001;
    int m_nStateFlyBy = -1;  // the command whose prompt shows, -1 for none
    // Commands and notices of the bar's controls go to the frame that owns the bar.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

    BOOL m_bDockBar = FALSE;
    BOOL m_bOnControl = FALSE;  // the window is a control's (tool bar, status bar), which paints itself
    DECLARE_MESSAGE_MAP()
};
