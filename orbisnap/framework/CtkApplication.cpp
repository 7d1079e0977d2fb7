/*
 * Steers keyboard messages past the class library's handling when the target widget needs them
 * itself, and counts the wait cursor. ProcessMessageFilter sends keys straight to views in control
 * bars, while PreTranslateMessage merely skips translation so that normal dispatch follows. Both
 * look windows up in the permanent handle map, so a window without a lasting CWnd object gets the
 * base class's treatment.
 */
#include "CtkApplication.h"

#include "CtqWnd.h"
#include "core/CtvView.h"
#include "mfc/CControlBar.h"
#include "mfc/CDialog.h"
#include "win/WinWindowTree.h"

IMPLEMENT_DYNCREATE(CtkApplication, CWinApp)

namespace {

bool IsNavigationKey(WPARAM key)
{
    switch (key) {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return true;
    default:
        return false;
    }
}

// Escape in a dialog closes it whichever control has the focus: the dialog's own key handling
// must see it, also from a widget that keeps its other keys.
bool IsDialogCloseKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || (message.wParam != VK_ESCAPE && message.wParam != VK_CANCEL))
        return false;
    // GA_ROOT climbs parents but not owners, so a popup owned by a dialog is not taken for the
    // dialog.
    CWnd* root = CWnd::FromHandlePermanent(::GetAncestor(message.hwnd, GA_ROOT));
    return root && root->IsKindOf(RUNTIME_CLASS(CDialog));
}

bool IsInsideControlBar(HWND window)
{
    // The walk starts at the parent, so a control bar does not count as inside itself.
    for (HWND ancestor = ::GetParent(window); ancestor; ancestor = ::GetParent(ancestor)) {
        CWnd* object = CWnd::FromHandlePermanent(ancestor);
        if (object && object->IsKindOf(RUNTIME_CLASS(CControlBar)))
            return true;
    }
    return false;
}

}  // namespace

CtkApplication::CtkApplication(LPCSTR appName) : CWinApp(appName) {}

CtkApplication::~CtkApplication() = default;

BOOL CtkApplication::ProcessMessageFilter(int code, LPMSG message)
{
    if (code != MSGF_MENU && message && message->hwnd) {
        const bool key = (message->message == WM_KEYDOWN || message->message == WM_KEYUP) &&
                         IsNavigationKey(message->wParam);
        if (key || message->message == WM_CHAR) {
            CWnd* window = CWnd::FromHandlePermanent(message->hwnd);
            if (dynamic_cast<CtvView*>(window) && IsInsideControlBar(message->hwnd)) {
                ::SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
                // TRUE marks the message as handled; the modal loop would otherwise process it a
                // second time.
                return TRUE;
            }
        }
    }
    return CWinApp::ProcessMessageFilter(code, message);
}

BOOL CtkApplication::PreTranslateMessage(MSG* message)
{
    if (message && message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST) {
        auto* window = dynamic_cast<CtqWnd*>(CWnd::FromHandlePermanent(message->hwnd));
        // FALSE leaves the message to the loop's ordinary translate and dispatch, so the widget
        // still receives it.
        if (window && window->KeepsKeysFromPreTranslation() && !IsDialogCloseKey(*message))
            return FALSE;
    }
    return CWinApp::PreTranslateMessage(message);
}

void CtkBeginWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(1);
}

void CtkEndWaitCursor()
{
    if (CWinApp* app = AfxGetApp())
        app->DoWaitCursor(-1);
}
