/*
 * Compares the window under the pointer with the one remembered from the last step and reports the
 * difference to the views. The idle message and direct calls of Track share one process-wide pair
 * of view and window handle, so several frames don't report the same entry twice.
 */
#include "CtkMouseTracker.h"

#include "core/CtvDragManager.h"
#include "core/CtvView.h"
#include "mfc/CCmdUI.h"
#include "win/WinInput.h"

IMPLEMENT_DYNAMIC(CtkMouseTracker, CWnd)

BEGIN_MESSAGE_MAP(CtkMouseTracker, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {

// The view under the pointer at the last idle update and its window, which tells whether the view
// still exists before it is told that the pointer left.
CtvView* g_view = nullptr;
// Set and cleared together with g_view; a dead handle means the pointer must not be used.
HWND g_viewWindow = nullptr;

CtvPoint ToViewPoint(HWND window, POINT screen)
{
    ::ScreenToClient(window, &screen);
    return CtvPoint(screen.x, screen.y);
}

}  // namespace

CtkMouseTracker::~CtkMouseTracker()
{
    if (m_hWnd)
        DestroyWindow();
}

CtvView* CtkMouseTracker::GetTrackedView() { return g_viewWindow && ::IsWindow(g_viewWindow) ? g_view : nullptr; }

LRESULT CtkMouseTracker::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    Track();
    return 0;
}

void CtkMouseTracker::Track()
{
    // Nothing changes during a drag, so the leave is reported after it ends.
    if (CtvDragManager::GetInstance().IsDragging())
        return;
    POINT cursor{0, 0};
    ::GetCursorPos(&cursor);
    HWND window = ::WindowFromPoint(cursor);
    // Finds only windows with a permanent object; others count as no view.
    CtvView* view = window ? dynamic_cast<CtvView*>(CWnd::FromHandlePermanent(window)) : nullptr;
    if (window != g_viewWindow || view != g_view) {
        if (g_view && g_viewWindow && ::IsWindow(g_viewWindow))
            g_view->HandleMouseLeave();
        if (view)
            view->HandleMouseEnter(ToViewPoint(window, cursor));
        g_view = view;
        g_viewWindow = view ? window : nullptr;
    } else if (view) {
        view->HandleMouseHover(ToViewPoint(window, cursor));
    }
}
