// The status bar: a control bar along the bottom of a frame with panes (indicators). Pane 0 is the
// frame's message line; the others show the texts of their ids' strings when their commands are
// enabled at idle.
#pragma once

#include <vector>

#include "mfc/CCmdUI.h"
#include "mfc/CControlBar.h"

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = 0x0100;
constexpr UINT SBPS_POPOUT = 0x0200;
constexpr UINT SBPS_OWNERDRAW = 0x1000;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;  // takes the width the others leave

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
public:
    CStatusBar();

    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id (ID_SEPARATOR, 0, for a pane without a string); pane 0 stretches.
    BOOL SetIndicators(const UINT* ids, int count);
    int CommandToIndex(UINT id) const;
    UINT GetItemID(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    UINT GetPaneStyle(int index) const;
    void SetPaneStyle(int index, UINT style);
    CString GetPaneText(int index) const;
    void GetPaneText(int index, CString& text) const { text = GetPaneText(index); }
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    // Shows a pane's text (or none) as its command's state says.
    void SetPaneEnabled(int index, BOOL enabled, UINT style);

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    struct Pane {
        UINT id = 0;
        UINT style = 0;
        int width = 0;
        CString text;  // kept while the pane is disabled and shows none
        BOOL enabled = TRUE;
    };
    // Gives the control its parts for the bar's width.
    void UpdateParts();
    afx_msg void OnSize(UINT type, int cx, int cy);

    std::vector<Pane> m_panes;
    int m_nHeight = 20;
    DECLARE_MESSAGE_MAP()
};

// The state of one status-bar pane asked of the frame at idle: a disabled pane shows no text.
class CStatusCmdUI : public CCmdUI {
public:
    void Enable(BOOL on = TRUE) override;
    void SetCheck(int check = 1) override;
    void SetText(LPCSTR text) override;
};
