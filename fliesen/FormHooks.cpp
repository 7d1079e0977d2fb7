/*
 * Lets the engine react to windows and keys that belong to the host. Subclass swaps in a static
 * window procedure for the editor form or one of two selectors and keeps the old one, to which
 * unhandled messages are passed on. Those procedures and the keyboard hook find the one FormHooks
 * object through Engine(). Messages about the tile list go to that list, other happenings become
 * events for the host, and keys are tried as navigation first, then as commands.
 */
#include "fliesen/FormHooks.h"

#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/MengenFile.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/Zudedor.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinThread.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"

namespace fliesen {

namespace {

constexpr float kZoomIn = 1.41f;
constexpr float kZoomOut = 0.70921987f;  // 1 / 1.41
constexpr int kSelectionChanged = 1;     // the selectors' notification code
constexpr int kMoveStepKeyboard = 5;     // fwMoveSelectedItem's keyboard move
constexpr int kKeyW = 'W';

// Bit 31 of a keyboard hook's lParam is clear while the key goes down and set when it is released.
bool KeyDown(LPARAM lParam) { return (static_cast<uint32_t>(lParam) & 0x80000000u) == 0; }

// Keys steer the tile window only while it, or no window, has the keyboard focus: the host's
// edits and lists keep their own keys.
bool FocusOnTileWindow()
{
    // GetFocus knows only the calling thread's windows, so null can also mean that another thread
    // holds the focus.
    const HWND focus = GetFocus();
    return !focus || focus == Engine().tileWindow;
}

// The navigation keys; false for a key that is not one or is not handled.
bool Navigate(int virtualKey)
{
    switch (virtualKey) {
    // In the fwScroll calls the first argument is 1 for the vertical keys and 0 for the horizontal
    // ones, the second is 1 for up or left, and the third is 1 for the paging keys.
    case VK_PRIOR: fwScroll(1, 1, 1); return true;
    case VK_NEXT: fwScroll(1, 0, 1); return true;
    case VK_HOME:
    case VK_NUMPAD0:
    case VK_NUMPAD5: fwShowAll(); return true;
    case VK_LEFT:
    case VK_NUMPAD4: fwScroll(0, 1, 0); return true;
    case VK_UP:
    case VK_NUMPAD8: fwScroll(1, 1, 0); return true;
    case VK_RIGHT:
    case VK_NUMPAD6: fwScroll(0, 0, 0); return true;
    case VK_DOWN:
    case VK_NUMPAD2: fwScroll(1, 0, 0); return true;
    // A diagonal takes two calls, one for each axis: 1 scrolls left, then down.
    case VK_NUMPAD1:
        fwScroll(0, 1, 0);
        fwScroll(1, 0, 0);
        return true;
    case VK_NUMPAD3:
        fwScroll(0, 0, 0);
        fwScroll(1, 0, 0);
        return true;
    case VK_NUMPAD7:
        fwScroll(0, 1, 0);
        fwScroll(1, 1, 0);
        return true;
    case VK_NUMPAD9:
        fwScroll(0, 0, 0);
        fwScroll(1, 1, 0);
        return true;
    case VK_MULTIPLY: fwSetZoom(kZoomIn, 1); return true;
    case VK_ADD: fwSetZoom(kZoomIn, 0); return true;
    case VK_SUBTRACT: fwSetZoom(kZoomOut, 0); return true;
    case VK_DIVIDE: fwSetZoom(kZoomOut, 1); return true;
    default: return false;  // End, separator, decimal point
    }
}

}  // namespace

// Windows gives the same number to whoever registers the same name, so separate programs agree on
// it. It is known only at run time, which is why OnFormMessage compares it with an if and not as a
// case label.
FormHooks::FormHooks()
    : m_writeMengen(RegisterWindowMessageA(kWriteMengenMessageName)),
      m_writeOk(RegisterWindowMessageA(kWriteOkMessageName))
{
}

FormHooks::~FormHooks()
{
    if (m_hook)
        UnhookWindowsHookEx(m_hook);
}

// A window fills the slot, null empties it; the answer is 1 when that happened, else 0. A slot in
// use refuses a second window, since overwriting it would lose the first one's procedure.
int32_t FormHooks::Subclass(Slot slot, HWND window)
{
    static constexpr WNDPROC kProcedures[kSlotCount] = {&FormHooks::FPMainFormWndProc,
                                                        &FormHooks::ManufacturerWndProc, &FormHooks::SeriesWndProc};
    if (window) {
        if (m_previous[slot] || !IsWindow(window))
            return 0;
        m_previous[slot] = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(kProcedures[slot])));
        if (!m_previous[slot])
            return 0;
        m_windows[slot] = window;
        return 1;
    }
    if (!m_previous[slot])
        return 0;
    // A window that is already gone is not touched, but its slot is cleared all the same and can
    // be used again.
    if (IsWindow(m_windows[slot]))
        SetWindowLongPtrA(m_windows[slot], GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous[slot]));
    m_previous[slot] = nullptr;
    m_windows[slot] = nullptr;
    return 1;
}

void FormHooks::InstallKeyboardHook(bool on)
{
    // Bound to the calling thread, so only keys for that thread's windows arrive. Repeating a call
    // with the same value changes nothing.
    if (on && !m_hook)
        m_hook = SetWindowsHookExA(WH_KEYBOARD, &FormHooks::KeyboardHookProc, Engine().instance, GetCurrentThreadId());
    else if (!on && m_hook) {
        UnhookWindowsHookEx(m_hook);
        m_hook = nullptr;
    }
}

// Null for a window that does not hold the slot; the handlers then fall back to DefWindowProcA.
WNDPROC FormHooks::PreviousFor(Slot slot, HWND window) const
{
    return window == m_windows[slot] ? m_previous[slot] : nullptr;
}

LRESULT FormHooks::FPMainFormWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Engine().formHooks.OnFormMessage(window, message, wParam, lParam);
}

LRESULT FormHooks::ManufacturerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Engine().formHooks.OnSelectorMessage(kManufacturerSelector, window, message, wParam, lParam);
}

LRESULT FormHooks::SeriesWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return Engine().formHooks.OnSelectorMessage(kSeriesSelector, window, message, wParam, lParam);
}

LRESULT FormHooks::OnFormMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = PreviousFor(kEditorForm, window);
    if (!previous)
        return DefWindowProcA(window, message, wParam, lParam);
    EngineState& engine = Engine();
    const HWND list = engine.tileList.Window();
    if (message == m_writeMengen) {
        if (!WriteMengenFile())
            return 0;
        // The requester may pass its window in wParam to be told of success. SendNotifyMessageA
        // does not wait for a window of another thread, so a busy requester cannot hold up the
        // form.
        if (wParam)
            SendNotifyMessageA(reinterpret_cast<HWND>(wParam), m_writeOk, 0, 0);
        return 1;
    }
    switch (message) {
    case WM_MOVE:
    case WM_SIZE: {
        // The form's own procedure runs first, so the host hears of the move or resize after the
        // form has dealt with it. The event carries the message's own number, 3 for WM_MOVE and 5
        // for WM_SIZE.
        const LRESULT result = CallWindowProcA(previous, window, message, wParam, lParam);
        SendEvent(kEventFormMoved, message == WM_MOVE ? 3 : 5);
        return result;
    }
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (list && item && item->hwndItem == list)
            return engine.tileList.OnOwnerDraw(message, wParam, lParam);
        break;
    }
    case WM_MEASUREITEM: {
        const auto* measure = reinterpret_cast<const MEASUREITEMSTRUCT*>(lParam);
        // MEASUREITEMSTRUCT has no window handle to compare with the list, so the control type
        // decides.
        if (measure && measure->CtlType == ODT_LISTBOX)
            return engine.tileList.OnOwnerDraw(message, wParam, lParam);
        break;
    }
    case WM_COMMAND:
        // Menus and accelerators send a zero lParam; without the test for a list they would match
        // a null one.
        if (list && reinterpret_cast<HWND>(lParam) == list)
            return engine.tileList.OnOwnerDraw(message, wParam, lParam);
        break;
    case WM_NCMOUSEMOVE:
    case WM_MOUSEMOVE:
        // The pointer left the tile window: a special guide line's preview must not stay behind.
        if (!(engine.gesture.previewA == engine.gesture.previewB))
            DrawRubberBandLine(kNoPoint, engine.workingMode);
        break;
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_RBUTTONDOWN)
            PostMessageA(window, kFormRightClickMessage, wParam, lParam);
        break;
    case kFormRightClickMessage:
        SendEvent(kEventFormRightClick, LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_NCDESTROY:
        // This is the last message a window gets; emptying the slot lets a later form be
        // subclassed.
        Subclass(kEditorForm, nullptr);
        return 0;
    default: break;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT FormHooks::OnSelectorMessage(Slot slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = PreviousFor(slot, window);
    if (!previous)
        return DefWindowProcA(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        Subclass(slot, nullptr);
        return 0;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == kSelectionChanged) {
        // SendEvent returns after the host's callback has run, so the host knows of the new
        // manufacturer before the list reloads. A change of series only reloads the list.
        if (slot == kManufacturerSelector)
            SendEvent(kEventManufacturerChanged);
        Engine().tileList.Reload();
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT FormHooks::KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    FormHooks& hooks = Engine().formHooks;
    // A negative code must be passed on untouched, by the rule for hooks. Answering 1 swallows the
    // key, so the focused window never sees it.
    if (code >= 0 && hooks.OnKey(static_cast<int>(wParam), lParam))
        return 1;
    return CallNextHookEx(hooks.m_hook, code, wParam, lParam);
}

// True means the key is used up. Navigation acts on the press alone and repeats while the key is
// held.
bool FormHooks::OnKey(int virtualKey, LPARAM lParam)
{
    EngineState& engine = Engine();
    const bool down = KeyDown(lParam);
    if (down && FocusOnTileWindow() && Navigate(virtualKey))
        return true;
    switch (virtualKey) {
    case VK_CONTROL:
        // Not limited to the press: releasing Ctrl during an area drag must update the cursor too.
        if (engine.flags & kFlagAreaDrag)
            UpdateModeCursor(false);
        break;
    case VK_ESCAPE:
        if (down)
            SendEvent(kEventEscape, VK_ESCAPE);
        break;
    case VK_DELETE:
        // Once per press (a held key repeats its key-down with bit 30 set), and never for a key
        // meant for a text field of the host.
        if (down && !(static_cast<uint32_t>(lParam) & 0x40000000u) && FocusOnTileWindow())
            fwDeleteSelectedObjects();
        break;
    case kKeyW:
        // The high bit of GetKeyState tells that Ctrl is down; a plain W, or one outside an area
        // drag, passes on to the focused window.
        if (down && (GetKeyState(VK_CONTROL) & 0x8000) && (engine.flags & kFlagAreaDrag)) {
            fwMoveSelectedItem(kMoveStepKeyboard, engine.lastPointer.x, engine.lastPointer.y);
            return true;
        }
        break;
    case VK_F3:
        if (down)
            engine.flags ^= kFlagSnapPaused;
        break;
    default: break;
    }
    // Escape, Delete and F3 end here even after they have acted, so the focused window receives
    // them as well.
    return false;
}

}  // namespace fliesen

// Null gives the form its own procedure back.
int32_t SubclassFPMainForm(HWND form)
{
    return fliesen::Engine().formHooks.Subclass(fliesen::FormHooks::kEditorForm, form);
}
