/*
 * Keeps a tool window alive across closing. WindowProc turns the close command into a call of the
 * virtual OnCloseCommand and ends it there, while a show message refreshes the active page and
 * still goes on to the base class.
 */
#include "CtqTabCtrl.h"

#include "CtkDialog.h"
#include "CtqPage.h"
#include "CtvWidget.h"

IMPLEMENT_DYNAMIC(CtqTabCtrl, CtqPageContainer)

BOOL CtqTabCtrl::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    return CPropertySheet::Create(parent, style == static_cast<DWORD>(-1) ? kSheetStyle : style,
                                  exStyle | WS_EX_TOOLWINDOW);
}

void CtqTabCtrl::OnCloseCommand() { ShowWindow(SW_HIDE); }

LRESULT CtqTabCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // For example, 0xF063 & 0xFFF0 gives 0xF060, which is SC_CLOSE.
    case WM_SYSCOMMAND:
        // The close command with any of the low bits the system keeps for itself.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            OnCloseCommand();
            return 0;
        }
        break;
    case WM_SHOWWINDOW:
        if (wParam)
            if (auto* page = AsFrameworkPage(CPropertySheet::GetActivePage()))
                page->RefreshWidgets(CtvWidget::kRefreshAll);
        break;
    case WM_SETCURSOR:
        // The low word is the hit-test code; TRUE keeps the base class from setting another
        // cursor.
        if (CtkDialog::SetCursorForHitTest(LOWORD(lParam)))
            return TRUE;
        break;
    default:
        break;
    }
    return CtqPageContainer::WindowProc(message, wParam, lParam);
}
