// The small frame a floating control bar sits in: a tool window owned by the docking frame, with
// a dock bar of its own (AFX_IDW_DOCKBAR_FLOAT) that holds the bar. Resizing the frame resizes a
// bar of dynamic size (CalcDynamicLayout with LM_COMMIT).
#pragma once

#include "mfc/CDockBar.h"
#include "mfc/CMiniFrameWnd.h"

class CMiniDockFrameWnd : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMiniDockFrameWnd)
public:
    CMiniDockFrameWnd();

    virtual BOOL Create(CWnd* parent, DWORD barStyle);
    // Sizes the frame to the bar it holds.
    void RecalcLayout(BOOL notify = TRUE) override;

    CDockBar m_wndDockBar;

protected:
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnClose();
    BOOL m_bInRecalc = FALSE;
    DECLARE_MESSAGE_MAP()
};
