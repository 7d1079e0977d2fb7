/*
 * Adds a pin button to the tool window and keeps it down exactly when auto-hide is off. Clicks
 * arrive in WindowProc as commands; they and the close command go through SetAutoHide, so that the
 * flag and the button change together.
 */
#include "CtqPropertySheet.h"

IMPLEMENT_DYNAMIC(CtqPropertySheet, CtqTabCtrl)

BOOL CtqPropertySheet::OnInitDialog()
{
    const BOOL result = CtqTabCtrl::OnInitDialog();
    if (m_pin.Create(this, kPinIcon, kPinDownIcon, RECT{0, 0, 20, 20}, kPinButtonId)) {
        m_pin.SetDown(!m_autoHide);
        // In a sheet 300 wide, a button 20 wide gets its left edge at 300 - 20 - 1 = 279.
        CRect sheet, button;
        GetClientRect(&sheet);
        m_pin.GetClientRect(&button);
        // Above the tab control and the pages, which reach into the corner.
        ::SetWindowPos(m_pin.m_hWnd, HWND_TOP, sheet.Width() - button.Width() - 1, 1, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    }
    return result;
}

void CtqPropertySheet::SetAutoHide(bool autoHide)
{
    m_autoHide = autoHide;
    m_pin.SetDown(!autoHide);
}

void CtqPropertySheet::OnCloseCommand()
{
    CtqTabCtrl::OnCloseCommand();
    SetAutoHide(true);
}

LRESULT CtqPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == kPinButtonId && HIWORD(wParam) == BN_CLICKED) {
        SetAutoHide(!m_autoHide);
        return 0;
    }
    return CtqTabCtrl::WindowProc(message, wParam, lParam);
}
