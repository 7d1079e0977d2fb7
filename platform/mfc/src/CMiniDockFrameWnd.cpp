#include "mfc/CMiniDockFrameWnd.h"

#include <algorithm>
#include <vector>

#include "win/WinWindowGeometry.h"

IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle)
{
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN | MFS_SYNCACTIVE;
    if (!CMiniFrameWnd::CreateEx(0, nullptr, "", style, CRect(0, 0, 80, 40), parent))
        return FALSE;
    SetOwner(parent);
    if (!m_wndDockBar.Create(this, WS_CHILD | WS_VISIBLE | (barStyle & CBRS_ALIGN_ANY), AFX_IDW_DOCKBAR_FLOAT)) {
        DestroyWindow();
        return FALSE;
    }
    // The floating dock bar works for the frame that owns it, not for this small one.
    m_wndDockBar.m_pDockSite = DYNAMIC_DOWNCAST(CFrameWnd, parent);
    m_wndDockBar.SetOwner(parent);
    RemoveControlBar(&m_wndDockBar);
    return TRUE;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL)
{
    if (!m_hWnd || !m_wndDockBar.m_hWnd || m_bInRecalc)
        return;
    m_bInRecalc = TRUE;
    const CSize size = m_wndDockBar.LayoutBars(-1, FALSE);
    CRect outer(0, 0, std::max<int>(size.cx, 16), std::max<int>(size.cy, 8));
    ::AdjustWindowRectEx(&outer, GetStyle(), FALSE, GetExStyle());
    SetWindowPos(nullptr, 0, 0, outer.Width(), outer.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_wndDockBar.MoveWindow(0, 0, size.cx, size.cy);
    m_wndDockBar.LayoutBars(-1, TRUE);
    // The caption is the title of the (first) bar.
    for (CControlBar* bar : m_wndDockBar.m_arrBars) {
        if (bar) {
            CString title;
            bar->GetWindowText(title);
            SetWindowText(title);
            break;
        }
    }
    m_bInRecalc = FALSE;
}

void CMiniDockFrameWnd::OnSize(UINT type, int cx, int cy)
{
    Default();
    if (m_bInRecalc || type == SIZE_MINIMIZED)
        return;
    // The person sized the frame: a bar of dynamic size takes the new length as its own.
    for (CControlBar* bar : m_wndDockBar.m_arrBars) {
        if (bar && (bar->m_dwStyle & CBRS_SIZE_DYNAMIC)) {
            const BOOL horz = bar->IsHorz();
            bar->CalcDynamicLayout(horz ? cx : cy, LM_COMMIT | (horz ? LM_HORZ : LM_LENGTHY));
        }
    }
    RecalcLayout();
}

void CMiniDockFrameWnd::OnClose()
{
    // Closing a floating bar hides it; it can be shown again from its frame.
    CFrameWnd* owner = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
    for (CControlBar* bar : std::vector<CControlBar*>(m_wndDockBar.m_arrBars))
        if (bar && owner)
            owner->ShowControlBar(bar, FALSE, FALSE);
    ShowWindow(SW_HIDE);
}
