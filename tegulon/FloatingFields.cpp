/*
 * Sends WM_COMMAND on to its parent and returns the answer; anything else goes to CWnd.
 */
#include "tegulon/FloatingFields.h"

namespace tegulon {

LRESULT FloatingFields::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND)
        if (CWnd* parent = GetParent())
            return parent->SendMessage(message, wParam, lParam);
    return CWnd::WindowProc(message, wParam, lParam);
}

}  // namespace tegulon
