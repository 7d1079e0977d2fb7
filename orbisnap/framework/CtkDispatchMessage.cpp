/*
 * Translates a pane's window messages into calls on a tool, and tracks the mouse press that spans
 * several of them. Dispatch takes one message at a time: true means it was dealt with here, false
 * leaves it to further processing. A button press sets m_held, m_pressedButton and the remembered
 * positions; moves and repeat timers read them, and the release or ForgetPress ends the press. A
 * right button pressed alone takes a separate path, held back from the tool so that it can become
 * a context menu.
 */
#include "CtkDispatchMessage.h"

#include "CtkPopupWindow_Itf.h"
#include "CtkTranslateMenu.h"
#include "CtvPane.h"
#include "CtvTool.h"
#include "CtvToolEvent.h"
#include "core/CtvDragManager.h"
#include "core/CtvDragTool.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CCmdUI.h"
#include "mfc/CWnd.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinModule.h"
#include "win/WinResource.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace {

constexpr int kButtonFlags = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

CtvPoint PointOf(LPARAM lParam)
{
    // The coordinates are signed: a captured mouse can be left of or above the client area, where
    // a low word of 0xFFFF means x = -1.
    return CtvPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

bool AltDown()
{
    // Mouse messages carry no flag for Alt, so it is read from the key state; a negative value
    // means the key is down.
    return GetKeyState(VK_MENU) < 0;
}

// Other than the right button: a modifier or another button held.
bool OnlyRightButton(WPARAM flags)
{
    return !(flags & (MK_CONTROL | MK_SHIFT | MK_LBUTTON | MK_MBUTTON)) && !AltDown();
}

// The virtual key of a button-down message's button.
int ButtonKeyOf(UINT buttonDown)
{
    return buttonDown == WM_RBUTTONDOWN ? VK_RBUTTON : buttonDown == WM_MBUTTONDOWN ? VK_MBUTTON : VK_LBUTTON;
}

// m_pressedButton holds the down message, so a release is mapped back to it before the two are
// compared.
UINT ButtonDownOf(UINT buttonUp)
{
    switch (buttonUp) {
    case WM_LBUTTONUP:
        return WM_LBUTTONDOWN;
    case WM_RBUTTONUP:
        return WM_RBUTTONDOWN;
    default:
        return WM_MBUTTONDOWN;
    }
}

// The other window of a focus message as a pane; none when it is not one.
// The pane of the other window of a focus change; a window inside a pop-up stands for the widget
// whose pop-up it is.
CtvPane* PaneOfWindow(WPARAM window)
{
    HWND handle = reinterpret_cast<HWND>(window);
    // Climbs from the window towards its top-level window and stops at the first pop-up found.
    // Without one, the original handle is used, not the ancestor reached.
    for (HWND at = handle; at; at = ::GetParent(at)) {
        if (auto* popup = dynamic_cast<CtkPopupWindow_Itf*>(CWnd::FromHandlePermanent(at))) {
            handle = popup->GetPopupOwner();
            break;
        }
        // GetParent answers the owner for a top-level window, so the climb must end here or it
        // would go on into another window's tree.
        if (!(::GetWindowLongA(at, GWL_STYLE) & WS_CHILD))
            break;
    }
    // Null when focus comes from or goes to no window, or to one that is not a pane.
    return dynamic_cast<CtvPane*>(CWnd::FromHandlePermanent(handle));
}

// Hit-test codes over which the tool chooses the cursor: client area, caption, menus, scroll bars,
// border, close box. The sizing edges keep the system's cursors.
bool ToolCursorArea(int hitTest)
{
    // HTNOWHERE to HTMAXBUTTON are the codes 0 to 9. The sizing edges, 10 to 17, lie between them
    // and HTBORDER (18), which is why the last two are tested singly.
    return (hitTest >= HTNOWHERE && hitTest <= HTMAXBUTTON) || hitTest == HTBORDER || hitTest == HTCLOSE;
}

}  // namespace

int CtkDispatchMessage::StateFromMouseFlags(WPARAM flags)
{
    int state = 0;
    if (flags & MK_LBUTTON)
        state |= CtvToolEvent::kLeftButton;
    if (flags & MK_RBUTTON)
        state |= CtvToolEvent::kRightButton;
    if (flags & MK_MBUTTON)
        state |= CtvToolEvent::kMiddleButton;
    if (flags & MK_CONTROL)
        state |= CtvToolEvent::kCtrl;
    if (flags & MK_SHIFT)
        state |= CtvToolEvent::kShift;
    if (AltDown())
        state |= CtvToolEvent::kAlt;
    return state;
}

// Reads the keys and buttons as they are now, for messages that bring no mouse flags of their own.
int CtkDispatchMessage::CurrentState()
{
    struct Key {
        int virtualKey;
        int bit;
    };
    static const Key kKeys[] = {
        {VK_LBUTTON, CtvToolEvent::kLeftButton}, {VK_RBUTTON, CtvToolEvent::kRightButton},
        {VK_MBUTTON, CtvToolEvent::kMiddleButton}, {VK_CONTROL, CtvToolEvent::kCtrl},
        {VK_SHIFT, CtvToolEvent::kShift}, {VK_MENU, CtvToolEvent::kAlt},
    };
    int state = 0;
    for (const Key& key : kKeys)
        if (GetAsyncKeyState(key.virtualKey) < 0)
            state |= key.bit;
    return state;
}

void CtkDispatchMessage::UpdateCursor(CtvTool* tool, CtvToolEvent& event)
{
    if (tool && event.GetView())
        event.GetView()->SetCursor(tool->GetCursor(event));
}

// Shifts only the client positions: with a delta of (0, 10), a press at (50, 40) becomes (50, 30).
// m_lastScreen is in screen coordinates and stays as it is.
void CtkDispatchMessage::OffsetPositions(const CtvPoint& delta)
{
    m_press = m_press - delta;
    m_last = m_last - delta;
}

// Starts a press with no distance covered. Setting m_lastScreen as well makes a WM_MOUSEMOVE at
// the same spot count as no movement.
void CtkDispatchMessage::RememberPress(CtvPane* view, const CtvPoint& position)
{
    m_press = position;
    m_last = position;
    m_lastScreen = position;
    view->ClientToScreen(m_lastScreen);
}

void CtkDispatchMessage::StartPress(CtvPane* view, CtvTool* tool, CtvToolEvent& event)
{
    // The tool hears of the press before it is asked whether it captures the mouse or repeats, so
    // OnPress can still settle those answers.
    tool->OnPress(event);
    if (tool->CapturesMouse()) {
        UpdateCursor(tool, event);
        CaptureMouse();
    }
    if (tool->IsAutoRepeat())
        view->SetTimer(kRepeatDelayTimer, tool->GetRepeatDelay());
}

bool CtkDispatchMessage::Dispatch(CtvPane* view, CtvTool* tool, UINT message, WPARAM wParam, LPARAM lParam)
{
    // During a drag the drag tool receives the messages in place of the caller's tool.
    CtvDragManager& drags = CtvDragManager::GetInstance();
    if (drags.IsDragging())
        tool = drags.GetDragTool();
    if (!tool || !view)
        return false;

    switch (message) {
    case WM_SETFOCUS:
        view->HandleSetFocus(PaneOfWindow(wParam));
        return true;
    case WM_KILLFOCUS:
        view->HandleKillFocus(PaneOfWindow(wParam));
        return true;
    case WM_ACTIVATEAPP:
        if (wParam) {
            tool->OnAppActivate(view);
        } else {
            // The release goes to another program.
            ForgetPress(view);
            tool->OnAppDeactivate(view);
        }
        return false;
    case WM_SETCURSOR: {
        if (!ToolCursorArea(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))))
            return false;
        CtvPoint position = view->GetCursorPos();
        view->ScreenToClient(position);
        CtvToolEvent event(view, CurrentState(), position);
        UpdateCursor(tool, event);
        return true;
    }
    case WM_CONTEXTMENU: {
        // Gives back the capture taken when a lone right button went down; the matching release
        // leaves it in place.
        ReleaseMouse();
        const CtvPoint screen = PointOf(lParam);
        CtvPoint position = screen;
        view->ScreenToClient(position);
        CtvToolEvent event(view, CurrentState(), position);
        const int menuId = tool->GetContextMenu(event);
        // A negative id means the tool offers no menu here; otherwise the low 16 bits are the
        // menu's resource id.
        if (menuId >= 0)
            ShowContextMenu(view, menuId & 0xFFFF, screen);
        return true;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // Key messages have no position, so the event gets the last one the mouse reported.
        CtvToolEvent event(view, CurrentState(), static_cast<int>(wParam), m_last);
        // Bit 30 of lParam tells an auto-repeat from a first press. Only the first press refreshes
        // the cursor, as a newly held modifier may change it.
        if (lParam & (1 << 30)) {  // the key was down already
            tool->KeyRepeat(event);
        } else {
            tool->KeyDown(event);
            UpdateCursor(tool, event);
        }
        return message == WM_KEYDOWN;  // system keys go on to the system
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        CtvToolEvent event(view, CurrentState(), static_cast<int>(wParam), m_last);
        tool->KeyUp(event);
        UpdateCursor(tool, event);
        return message == WM_KEYUP;
    }
    case WM_CHAR: {
        CtvToolEvent event(view, CurrentState(), static_cast<int>(wParam), m_last);
        if (lParam & (1 << 30))
            tool->OnCharRepeat(event);
        else
            tool->OnChar(event);
        return true;
    }
    case WM_TIMER: {
        const int id = static_cast<int>(wParam);
        // Timers other than the two repeat timers belong to the view.
        if (id != kRepeatDelayTimer && id != kRepeatTimer) {
            view->OnTimer(id);
            return false;
        }
        if (id == kRepeatDelayTimer) {
            // The first repeat comes when the delay has elapsed, the next ones at the interval.
            view->KillTimer(kRepeatDelayTimer);
            view->SetTimer(kRepeatTimer, tool->GetRepeatInterval());
        }
        // A timer message carries no position, so the pointer is looked up. m_last is left alone,
        // and the next move still measures from the last real one.
        CtvPoint position = view->GetCursorPos();
        view->ScreenToClient(position);
        CtvToolEvent event(view, CurrentState(), position, m_press, m_last);
        tool->OnRepeat(event);
        return false;
    }
    case WM_MOUSEMOVE: {
        const CtvPoint position = PointOf(lParam);
        CtvPoint screen = position;
        view->ClientToScreen(screen);
        // Compared in screen coordinates, because Windows also sends moves when a window shifts
        // under a resting pointer, which changes the client position alone.
        if (screen.x == m_lastScreen.x && screen.y == m_lastScreen.y)
            return true;  // the pointer did not move
        // Built before m_last is replaced, so the event holds both ends of the step: going from
        // (10, 10) to (14, 10), it carries (10, 10) as the last position.
        CtvToolEvent event(view, StateFromMouseFlags(wParam), position, m_press, m_last);
        m_last = position;
        m_lastScreen = screen;
        // A drag needs a press begun here and a button still down in this message. If the release
        // was missed, the flags are empty and the tool gets OnMove; so it does while a right press
        // is pending.
        if (m_held && (wParam & kButtonFlags) && !m_rightPressPending) {
            CtvPane::SetMouseHolder(view);
            tool->OnDrag(event);
            if (tool->CapturesMouse())
                UpdateCursor(tool, event);
        } else {
            tool->OnMove(event);
        }
        return true;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return DispatchButtonDown(view, tool, message, wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        return DispatchButtonUp(view, tool, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        // The second click of a pair arrives as this message instead of a button-down. With m_held
        // false, moves before its release go to OnMove, and the release reaches OnButtonUp only if
        // AlwaysDeliverButtonUp() says so.
        m_held = false;
        RememberPress(view, PointOf(lParam));
        CtvToolEvent event(view, StateFromMouseFlags(wParam), m_press);
        StartPress(view, tool, event);
        tool->OnDoubleClick(event);
        return true;
    }
    case WM_MOUSEWHEEL: {
        // Truncated toward zero: a partial notch of a fine wheel gives 0 steps.
        const int steps = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
        // The low word of wParam holds the key flags and the high word the signed wheel movement:
        // -240 gives -2 steps.
        const int state = StateFromMouseFlags(LOWORD(wParam)) | CtvToolEvent::kWheel;
        CtvToolEvent event(view, state, PointOf(lParam), static_cast<int16_t>(steps));
        tool->OnWheel(event);
        return true;
    }
    case WM_IDLEUPDATECMDUI:
        view->OnIdleUpdate();
        return false;
    default:
        return false;
    }
}

bool CtkDispatchMessage::DispatchButtonDown(CtvPane* view, CtvTool* tool, UINT message, WPARAM wParam, LPARAM lParam)
{
    m_held = true;
    // Only the first button counts until it is released; others are swallowed here, and their
    // releases in DispatchButtonUp.
    if (m_pressedButton)
        return true;  // a second button during a press
    m_pressedButton = message;
    view->TakeFocus();
    // The tool is not told of a lone right button, and no press position is recorded. With Ctrl,
    // Shift, Alt or another button held, the right button is an ordinary press.
    if (message == WM_RBUTTONDOWN && OnlyRightButton(wParam)) {
        m_rightPressPending = true;
        CaptureMouse();
        return false;
    }
    RememberPress(view, PointOf(lParam));
    CtvToolEvent event(view, StateFromMouseFlags(wParam), m_press);
    StartPress(view, tool, event);
    tool->OnButtonDown(event);
    // A loop the press ran (a question it asked) took the button's release.
    if (m_pressedButton == message && GetKeyState(ButtonKeyOf(message)) >= 0)
        ForgetPress(view);
    return true;
}

// Ends a press whose release will not arrive, without calling the tool's OnButtonUp.
void CtkDispatchMessage::ForgetPress(CtvPane* view)
{
    // Forgotten, or the next press here would be taken for a second button and swallowed.
    if (m_held) {
        ReleaseMouse();
        m_held = false;
        CtvPane::SetMouseHolder(nullptr);
    }
    m_pressedButton = 0;
    m_rightPressPending = false;
    // Both timers are stopped whatever the tool, as either may be running: the delay timer before
    // the first repeat, the interval timer after it.
    view->KillTimer(kRepeatTimer);
    view->KillTimer(kRepeatDelayTimer);
}

bool CtkDispatchMessage::DispatchButtonUp(CtvPane* view, CtvTool* tool, UINT message, WPARAM wParam, LPARAM lParam)
{
    // With left held, a right click's release maps to WM_RBUTTONDOWN, which differs from the
    // stored WM_LBUTTONDOWN, and is ignored. A stored 0 lets the release through, as after a
    // double click.
    if (m_pressedButton && m_pressedButton != ButtonDownOf(message))
        return true;  // the release of a swallowed second button
    m_pressedButton = 0;
    if (m_rightPressPending && message == WM_RBUTTONUP && OnlyRightButton(wParam)) {
        // The system turns the release into the context-menu message.
        m_rightPressPending = false;
        m_held = false;
        // False is essential: default processing of the release is what produces WM_CONTEXTMENU,
        // where the capture is given back.
        return false;
    }
    m_rightPressPending = false;
    if (tool->IsAutoRepeat()) {
        view->KillTimer(kRepeatTimer);
        view->KillTimer(kRepeatDelayTimer);
    }
    // Capture and timers are gone before OnButtonUp runs, while m_held is cleared only after it.
    if (tool->CapturesMouse())
        ReleaseMouse();
    if (m_held || AlwaysDeliverButtonUp()) {
        CtvToolEvent event(view, StateFromMouseFlags(wParam), PointOf(lParam), m_press, m_last);
        tool->OnButtonUp(event);
    }
    m_held = false;
    CtvPane::SetMouseHolder(nullptr);
    return true;
}

void CtkDispatchMessage::ShowContextMenu(CtvPane* view, int menuId, const CtvPoint& screen)
{
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
    if (!menu)
        return;  // no such menu in the program
    // A menu resource is loaded as a menu bar; what can be popped up is its first submenu.
    if (HMENU popup = GetSubMenu(menu, 0)) {
        CtkTranslateMenu(popup);
        // The application's main window owns the menu; a program without one lets the view's
        // top-level window take the command.
        HWND owner = nullptr;
        if (CWnd* main = AfxGetMainWnd())
            owner = main->GetSafeHwnd();
        if (!owner)
            if (CWnd* window = dynamic_cast<CWnd*>(view))
                owner = GetAncestor(window->GetSafeHwnd(), GA_ROOT);
        // Without TPM_RETURNCMD, the choice goes to the owner as a WM_COMMAND message.
        TrackPopupMenuEx(popup, TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, owner, nullptr);
    }
    // Destroys the submenu along with the loaded menu, so popup needs no call of its own.
    DestroyMenu(menu);
}
