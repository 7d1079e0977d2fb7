/*
 * Turns mouse activity over the explorer's tool bar into calls on others. The hovered command's
 * message text goes to the host's statusText callback, a left click in context-help mode is posted
 * to the parent frame as a command, and a right click on a button goes to CMainFrame. Clicks that
 * fit none of these cases fall through to CToolBar.
 */
#include "hvexpldb/CExplorerToolBar.h"

#include "hvexpldb/CExploreApp.h"
#include "hvexpldb/CMainFrame.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CString.h"

IMPLEMENT_DYNAMIC(CExplorerToolBar, CToolBar)

LRESULT CExplorerToolBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return CToolBar::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CExplorerToolBar, CToolBar)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONUP()
END_MESSAGE_MAP()

BOOL CExplorerToolBar::SetStatusText(int hit)
{
    // Repeated hits on the same button stop here, so the host is called once per change. A hit of
    // 0 or less also reaches it, with an empty text.
    if (hit == m_nStateFlyBy)
        return FALSE;
    m_nStateFlyBy = hit;
    CString text;
    if (hit > 0)
        if (CFrameWnd* frame = GetParentFrame())
            frame->GetMessageString(static_cast<UINT>(hit), text);
    if (const CatalogHostCallbacks* slots = HostSlots(); slots && slots->statusText)
        slots->statusText(text);
    return TRUE;
}

void CExplorerToolBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (ExploreApp().ContextHelpMode()) {
        // The command reaches the frame, which shows help for it instead of acting.
        const int command = HitCommandAt(point);
        if (command > 0)
            if (CWnd* frame = GetParentFrame())
                frame->PostMessage(WM_COMMAND, static_cast<WPARAM>(command));
        return;
    }
    CToolBar::OnLButtonDown(flags, point);
}

void CExplorerToolBar::OnRButtonUp(UINT flags, CPoint point)
{
    const int command = HitCommandAt(point);
    if (command > 0)
        if (auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame())) {
            frame->OnToolBarRightClick(static_cast<UINT>(command));
            return;
        }
    CToolBar::OnRButtonUp(flags, point);
}
