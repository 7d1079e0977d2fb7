// Input: focus, activation, capture, and mouse and key input turned into messages.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "WindowManager.h"
#include "gdi/Icon.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinTime.h"

namespace win::detail {

namespace {

// GetDoubleClickTime returns the same 500 from a literal of its own, so the two have to change
// together.
constexpr UINT kDoubleClickMilliseconds = 500;

// Bit 0x80 of an entry says the key is down, bit 0x01 flips on a press. From 0x00 a press gives
// 0x81, a repeated press leaves it so, the release gives 0x01 and the next press 0x80. The table
// must have 256 entries.
void SetKey(BYTE* table, int vk, bool down)
{
    vk &= 0xFF;
    if (down) {
        if (!(table[vk] & 0x80))
            table[vk] ^= 0x01;  // toggle keys change on each press
        table[vk] |= 0x80;
    } else {
        table[vk] &= static_cast<BYTE>(~0x80);
    }
    // The side-specific keys also move the generic one.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT)
        SetKey(table, VK_SHIFT, down);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL)
        SetKey(table, VK_CONTROL, down);
    if (vk == VK_LMENU || vk == VK_RMENU)
        SetKey(table, VK_MENU, down);
}

// Callers pass the table with the event already applied, so a press message carries its own
// button's bit and a release message does not.
WPARAM MouseKeyBits(const BYTE* table)
{
    WPARAM bits = 0;
    if (table[VK_LBUTTON] & 0x80)
        bits |= MK_LBUTTON;
    if (table[VK_RBUTTON] & 0x80)
        bits |= MK_RBUTTON;
    if (table[VK_MBUTTON] & 0x80)
        bits |= MK_MBUTTON;
    if (table[VK_SHIFT] & 0x80)
        bits |= MK_SHIFT;
    if (table[VK_CONTROL] & 0x80)
        bits |= MK_CONTROL;
    return bits;
}

int ButtonKey(int button) { return button == 0 ? VK_LBUTTON : button == 1 ? VK_RBUTTON : VK_MBUTTON; }

// The button indexes the table unchecked and must be 0, 1 or 2. The non-client messages lie in the
// same order as the client ones, so a shift is enough: WM_RBUTTONUP 0x205 becomes 0xA5,
// WM_NCRBUTTONUP.
UINT ButtonMessage(int button, bool down, bool doubleClick, bool client)
{
    static const UINT clientMessages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                              {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                              {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    const UINT m = clientMessages[button][doubleClick ? 2 : down ? 0 : 1];
    return client ? m : m - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
}

// Keys whose messages carry bit 24 in lParam. It sets the arrow and editing keys apart from the
// numeric keypad keys that share their scan codes.
bool IsExtendedKey(int vk)
{
    switch (vk) {
    case VK_INSERT:
    case VK_DELETE:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_DIVIDE:
    case VK_RCONTROL:
    case VK_RMENU:
    case VK_NUMLOCK: return true;
    default: return false;
    }
}

// What one input event became. With `drop` set the event yields no message, and `message` may be
// only partly filled.
struct Converted {
    MSG message{};
    bool drop = false;
};

// A window filter also lets its descendants through, and the handle -1 does not restrict the
// window here. A range of 0 to 0 lets every message number through.
bool MatchesFilter(const MSG& m, HWND filter, UINT filterMin, UINT filterMax)
{
    if (filter && filter != reinterpret_cast<HWND>(static_cast<intptr_t>(-1)) && m.hwnd != filter &&
        !IsChild(filter, m.hwnd))
        return false;
    return (filterMin == 0 && filterMax == 0) || (m.message >= filterMin && m.message <= filterMax);
}

// Puts a message ahead of those already posted. It takes queueMutex itself, so callers come here
// with the lock free.
void PostFront(const MSG& m)
{
    State& state = Manager();
    std::lock_guard lock(state.queueMutex);
    state.posted.push_front(m);
}

// Without `commit` this is a preview: it works out the message and changes none of the input
// state, though the window is still asked WM_NCHITTEST. With `commit` it also does what goes with
// taking the message. Sends run window procedures that may destroy the target, which is why Find
// is asked again after them.
Converted ConvertMouse(const InputEvent& e, bool commit)
{
    State& state = Manager();
    Converted out;
    out.message.time = e.time;
    out.message.pt = e.screen;
    BYTE keys[256];
    // The event is applied to a copy, so a preview leaves the real table alone while the message
    // still shows the keys as they are after the event.
    std::memcpy(keys, state.keyState, sizeof keys);
    if (e.kind == InputEvent::ButtonDown || e.kind == InputEvent::ButtonUp)
        SetKey(keys, ButtonKey(e.button), e.kind == InputEvent::ButtonDown);

    // The wheel goes to the window with the focus, or else the active one, not to the one under
    // the pointer. It changes no key, so there is nothing to commit, and its position stays in
    // screen coordinates.
    if (e.kind == InputEvent::Wheel) {
        HWND target = state.focus ? state.focus : state.active;
        if (!Find(target)) {
            out.drop = true;
            return out;
        }
        out.message.hwnd = target;
        out.message.message = WM_MOUSEWHEEL;
        out.message.wParam = MAKEWPARAM(static_cast<int>(MouseKeyBits(keys)), e.wheelDelta);
        out.message.lParam = MAKELPARAM(e.screen.x, e.screen.y);
        return out;
    }

    // A capture takes the pointer wherever it is, and even when its window is disabled; without
    // one the window under the pointer must be enabled along with its ancestors.
    HWND target = state.capture ? state.capture : WindowFromPoint(e.screen);
    auto w = Find(target);
    if (!w || (!state.capture && !IsEnabledInTree(*w))) {
        out.drop = true;
        if (commit) {
            if (state.trackLeave) {
                PostFront(MSG{state.trackLeave, WM_MOUSELEAVE, 0, 0, e.time, e.screen});
                // Tracking ends with the one WM_MOUSELEAVE; the window has to ask again with
                // TrackMouseEvent.
                state.trackLeave = nullptr;
            }
            // The button change is recorded although no window hears it; otherwise a button
            // released over nothing would stay down in the table.
            if (e.kind != InputEvent::MouseMove)
                std::memcpy(state.keyState, keys, sizeof keys);
        }
        return out;
    }
    // With a capture the hit test is skipped, and the whole event counts as being in the client
    // area.
    const LRESULT hit = state.capture ? HTCLIENT : Send(*w, WM_NCHITTEST, 0, MAKELPARAM(e.screen.x, e.screen.y));
    if (!Find(target)) {
        out.drop = true;
        return out;
    }
    const bool client = hit == HTCLIENT || state.capture;
    const POINT origin = ClientOriginOnScreen(*w);
    const POINT local{e.screen.x - origin.x, e.screen.y - origin.y};

    bool doubleClick = false;
    // The press must hit the same window and button, in time and near the last one. After a press
    // at 1000 ms, one at 1400 doubles and one at 1600 does not. The press that follows a double
    // click counts as plain, so three quick presses give down, double, down.
    if (e.kind == InputEvent::ButtonDown && client && (w->windowClass->style & CS_DBLCLKS) && !state.lastWasDoubleClick &&
        state.lastClickWindow == target && state.lastClickButton == e.button &&
        e.time - state.lastClickTime <= kDoubleClickMilliseconds &&
        std::abs(e.screen.x - state.lastClickPoint.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
        std::abs(e.screen.y - state.lastClickPoint.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2)
        doubleClick = true;

    out.message.hwnd = target;
    if (e.kind == InputEvent::MouseMove)
        out.message.message = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    else
        out.message.message = ButtonMessage(e.button, e.kind == InputEvent::ButtonDown, doubleClick, client);
    // Client messages carry the button bits and a position from the client corner, which can be
    // negative under a capture: (-5, 10) packs as 0x000AFFFB. Non-client ones carry the hit code
    // and the screen position.
    if (client) {
        out.message.wParam = MouseKeyBits(keys);
        out.message.lParam = MAKELPARAM(local.x, local.y);
    } else {
        out.message.wParam = static_cast<WPARAM>(hit);
        out.message.lParam = MAKELPARAM(e.screen.x, e.screen.y);
    }
    if (!commit)
        return out;

    // What happens as the message is taken: pointer tracking, cursor, activation, double clicks.
    if (state.trackLeave && (state.trackLeave != target || !client)) {
        // Moving from the client area onto the frame of the same window counts as leaving too.
        PostFront(MSG{state.trackLeave, WM_MOUSELEAVE, 0, 0, e.time, e.screen});
        state.trackLeave = nullptr;
    }
    // A move over the tracked window puts the hover off again, so it comes only once the pointer
    // rests.
    if (state.trackHover == target && e.kind == InputEvent::MouseMove)
        state.hoverDue = GetTickCount64() + 400;
    state.lastMouseWindow = target;
    // The cursor shape is asked for on moves and presses, but not while a window holds the
    // capture.
    if (e.kind != InputEvent::ButtonUp && !state.capture) {
        Send(*w, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<int>(hit), static_cast<int>(out.message.message)));
        if (!Find(target)) {
            out.drop = true;
            return out;
        }
    }
    if (e.kind == InputEvent::ButtonDown) {
        const HWND top = TopLevelOf(*w)->handle;
        // Only a press in a top-level window that is not yet active asks this. The answer decides
        // two things separately: whether the window is activated, and whether the press is eaten.
        if (state.active != top && !state.capture) {
            const LRESULT answer = Send(*w, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                        MAKELPARAM(static_cast<int>(hit), static_cast<int>(out.message.message)));
            auto topWindow = Find(top);
            if (!Find(target) || !topWindow) {
                out.drop = true;
                return out;
            }
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
                ActivateWindow(topWindow.get(), true);
            // An eaten press yields no message, but the code below still records it for double
            // clicks and in the key table.
            if (answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT)
                out.drop = true;
        }
        // Parents hear of a press on a child window (up to a window that asks not to tell).
        if (client && !out.drop) {
            // Parents are told of a plain client press even when the press itself is a double
            // click.
            const UINT pressed = ButtonMessage(e.button, true, false, true);
            for (Window* c = w.get(); c->parent && (c->style & WS_CHILD) && !(c->exStyle & WS_EX_NOPARENTNOTIFY);) {
                Window* parent = c->parent;
                // Kept before the send, since the parent's procedure may destroy the parent; the
                // handle then shows whether the walk can go on.
                const HWND parentHandle = parent->handle;
                const POINT at = ClientOriginOnScreen(*parent);
                Send(*parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<int>(pressed), 0),
                     MAKELPARAM(e.screen.x - at.x, e.screen.y - at.y));
                auto p = Find(parentHandle);
                if (!p || !Find(target))
                    break;
                c = p.get();
            }
            if (!Find(target)) {
                out.drop = true;
                return out;
            }
        }
        // Written only now, after the double-click test, so preview and commit compare against the
        // same earlier press.
        state.lastWasDoubleClick = doubleClick;
        state.lastClickWindow = target;
        state.lastClickButton = e.button;
        state.lastClickTime = e.time;
        state.lastClickPoint = e.screen;
    }
    // The table is updated after the sends above, so their handlers still read the button state
    // from before this event.
    std::memcpy(state.keyState, keys, sizeof keys);
    // Activation and the messages to parents may have destroyed the target on the way.
    if (!Find(target))
        out.drop = true;
    return out;
}

// Turns a key event into a message for the focus window. As with the mouse, the key table changes
// only with `commit`, and the keyboard hook is called only then.
Converted ConvertKey(const InputEvent& e, bool commit)
{
    State& state = Manager();
    Converted out;
    out.message.time = e.time;
    out.message.pt = state.cursor;
    // A character arrives ready made, so it touches no key state and does not pass the keyboard
    // hook; the 1 in lParam is the repeat count.
    if (e.kind == InputEvent::Character) {
        HWND target = state.focus ? state.focus : state.active;
        out.drop = !Find(target);
        out.message.hwnd = target;
        out.message.message = WM_CHAR;
        out.message.wParam = e.character;
        out.message.lParam = 1;
        return out;
    }
    const bool down = e.kind == InputEvent::KeyDown;
    // Read from the table before this event, so that a held key's repeats can be told from its
    // first press.
    const bool wasDown = (state.keyState[e.virtualKey & 0xFF] & 0x80) != 0;
    BYTE keys[256];
    std::memcpy(keys, state.keyState, sizeof keys);
    SetKey(keys, e.virtualKey, down);
    // The side key moves the generic key too, but that one is already down by then, so its toggle
    // bit does not flip twice.
    if (e.sideKey)
        SetKey(keys, e.sideKey, down);
    const bool alt = (keys[VK_MENU] & 0x80) != 0;
    HWND target = state.focus;
    // Alt makes a system key unless Ctrl is down as well, as it is with AltGr. The test for
    // VK_MENU is needed for the release of Alt: `alt` is already false by then, yet the message
    // must be WM_SYSKEYUP.
    bool system = (alt && !(keys[VK_CONTROL] & 0x80)) || e.virtualKey == VK_F10 || e.virtualKey == VK_MENU;
    if (!target) {
        target = state.active;  // with no focus the active window hears keys as system keys
        system = true;
    }
    if (!Find(target)) {
        out.drop = true;
        // The key still counts as pressed or released although no window is there to hear it.
        if (commit)
            std::memcpy(state.keyState, keys, sizeof keys);
        return out;
    }
    // The scan code goes into bits 16 to 23 of lParam. For "A", with scan code 0x1E, the first
    // press gives 0x001E0001, a repeat 0x401E0001 and the release 0xC01E0001.
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(e.virtualKey), MAPVK_VK_TO_VSC);
    DWORD flags = 1 | (scan & 0xFF) << 16;  // repeat count 1
    if (IsExtendedKey(e.virtualKey))
        flags |= 1u << 24;
    if (alt)
        flags |= 1u << 29;
    if (down ? wasDown : true)
        flags |= 1u << 30;  // the key was down before
    if (!down)
        flags |= 1u << 31;
    out.message.hwnd = target;
    out.message.message = system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    out.message.wParam = static_cast<WPARAM>(e.virtualKey);
    // Going through int32_t extends the sign, so a release gives a negative lParam where LPARAM
    // has 64 bits.
    out.message.lParam = static_cast<LPARAM>(static_cast<int32_t>(flags));
    if (!commit)
        return out;
    // Stored before the hook runs, so the hook sees the new state, and a swallowed key still
    // changes the table.
    std::memcpy(state.keyState, keys, sizeof keys);
    if (state.hooks.count(WH_KEYBOARD) &&
        CallHooks(WH_KEYBOARD, HC_ACTION, out.message.wParam, out.message.lParam, nullptr) != 0)
        out.drop = true;  // the hook swallowed the key
    return out;
}

Converted Convert(const InputEvent& e, bool commit)
{
    switch (e.kind) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp:
    case InputEvent::Character: return ConvertKey(e, commit);
    default: return ConvertMouse(e, commit);
    }
}

// Picks the window to activate when `leaving` gives way: its owner if that is visible and enabled,
// else the first suitable window in the order of topLevels. Hidden, disabled, minimized and tool
// windows are passed over; null means that none is left.
HWND NextActivationCandidate(HWND leaving)
{
    State& state = Manager();
    auto old = Find(leaving);
    if (old && old->owner) {
        auto owner = Find(old->owner);
        if (owner && (owner->style & WS_VISIBLE) && !(owner->style & WS_DISABLED) && !owner->destroying)
            return owner->handle;
    }
    for (Window* t : state.topLevels)
        if (t->handle != leaving && (t->style & WS_VISIBLE) && !(t->style & WS_DISABLED) && !t->destroying &&
            !t->minimized && !t->desktop && !(t->exStyle & WS_EX_TOOLWINDOW))
            return t->handle;
    return nullptr;
}

void SendActivateApp(bool active)
{
    // The handles are copied first, because a handler may create or destroy windows and so change
    // the list being walked.
    std::vector<HWND> tops;
    for (Window* t : Manager().topLevels)
        tops.push_back(t->handle);
    for (HWND t : tops)
        Send(t, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

// The window that loses the activation hears it, and of which window gains it.
void Deactivate(HWND old, HWND next)
{
    // The first message may destroy the window, so the second is sent only if the handle still
    // names one.
    if (auto o = Find(old)) {
        Send(*o, WM_NCACTIVATE, FALSE, 0);
        if (Find(old))
            Send(*o, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, o->minimized ? 1 : 0), reinterpret_cast<LPARAM>(next));
    }
}

// No window of the program is active any more.
void LeaveApplication()
{
    State& state = Manager();
    state.active = nullptr;
    if (state.applicationActive) {
        // Cleared before the sends, so that a handler that leads back here does not announce it
        // twice.
        state.applicationActive = false;
        SendActivateApp(false);
    }
    if (state.focus)
        SetFocus(nullptr);
}

}  // namespace

// Queues an event and at once updates what does not wait for messages: the pointer position and
// the asynchronous key table. The table behind GetKeyState changes later, when TakeInput commits
// the event.
void PushInput(const InputEvent& event)
{
    State& state = Manager();
    InputEvent e = event;
    // An event marked as timed keeps the time it came with; others are stamped now.
    if (!e.timed)
        e.time = GetTickCount();
    switch (e.kind) {
    case InputEvent::MouseMove:
        if (e.screen.x == state.cursor.x && e.screen.y == state.cursor.y)
            return;  // a pointer that did not move makes no message
        state.cursor = e.screen;
        break;
    case InputEvent::Wheel: state.cursor = e.screen; break;
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
        state.cursor = e.screen;
        SetKey(state.asyncKeyState, ButtonKey(e.button), e.kind == InputEvent::ButtonDown);
        break;
    case InputEvent::KeyDown:
    case InputEvent::KeyUp:
        SetKey(state.asyncKeyState, e.virtualKey, e.kind == InputEvent::KeyDown);
        if (e.sideKey)
            SetKey(state.asyncKeyState, e.sideKey, e.kind == InputEvent::KeyDown);
        break;
    case InputEvent::Character: break;
    }
    {
        // The lock covers only the queue, and waiters are woken after it is released.
        std::lock_guard lock(state.queueMutex);
        state.input.push_back(e);
    }
    state.queueSignal.notify_all();
}

// Takes or peeks the next input message in two passes: Convert without commit shows what the front
// event would become, and only an event that is really taken is converted again with its side
// effects. Events that yield no message are discarded and the search goes on.
bool TakeInput(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    State& state = Manager();
    for (;;) {
        InputEvent event;
        {
            std::lock_guard lock(state.queueMutex);
            if (state.input.empty())
                return false;
            // A copy, because Convert sends messages and must run without the lock.
            event = state.input.front();
        }
        Converted preview = Convert(event, false);
        // The front event stays queued, and those behind it are not looked at, so input is not
        // taken out of order.
        if (!preview.drop && !MatchesFilter(preview.message, filter, filterMin, filterMax))
            return false;
        if (!remove && !preview.drop) {
            message = preview.message;
            return true;
        }
        {
            std::lock_guard lock(state.queueMutex);
            // Checked again, since the preview ran window procedures with the lock free and the
            // queue may have changed.
            if (!state.input.empty())
                state.input.pop_front();
        }
        // Counted even when the release yields no message; EndCaptureOfEndedPress relies on this
        // count.
        if (event.kind == InputEvent::ButtonUp && event.button >= 0 && event.button < 3)
            ++state.releasesTaken[event.button];
        if (preview.drop) {
            if (remove)
                Convert(event, true);  // the state still changes (keys, leaving)
            continue;
        }
        Converted taken = Convert(event, true);
        // The commit can still drop what the preview let through: a window ate the press, the hook
        // swallowed the key, or the target was destroyed.
        if (taken.drop)
            continue;
        message = taken.message;
        return true;
    }
}

// Makes the target's top-level window active; with a null target, the best window to follow the
// active one. The order is fixed: the old window hears its loss, then the program that it is
// active again if it was not, then the new window. A handler on the way may destroy the new
// window, hence the repeated Find.
void ActivateWindow(Window* target, bool byMouse)
{
    State& state = Manager();
    const HWND old = state.active;
    HWND next = target ? TopLevelOf(*target)->handle : NextActivationCandidate(old);
    if (next) {
        auto n = Find(next);
        // A disabled window asked for by name changes nothing; a disabled candidate means that no
        // window becomes active.
        if (!n || (n->style & WS_DISABLED))
            next = target ? old : nullptr;
    }
    // With no window before or after, the call still goes on if some window has the focus, so that
    // LeaveApplication can take it away.
    if (next == old && (next || !state.focus))
        return;
    if (old != next)
        Deactivate(old, next);
    // Set only after the old window was told, so its handlers still see it as the active one.
    state.active = next;
    auto n = Find(next);
    if (!n) {
        LeaveApplication();
        return;
    }
    if (!state.applicationActive) {
        state.applicationActive = true;
        SendActivateApp(true);
        if (!Find(next))
            return;
    }
    PlaceInZOrder(*n, HWND_TOP);  // the active window comes to the top of its rank
    // The root of its family of owned windows remembers it (GetLastActivePopup).
    std::shared_ptr<Window> root = n;
    while (auto o = Find(root->owner))
        root = o;
    root->lastActivePopup = next;
    Send(*n, WM_NCACTIVATE, TRUE, 0);
    if (Find(next))
        Send(*n, WM_ACTIVATE, MAKEWPARAM(byMouse ? WA_CLICKACTIVE : WA_ACTIVE, n->minimized ? 1 : 0),
             reinterpret_cast<LPARAM>(old));
    // The focus is in the active window or nowhere (a minimized window takes none).
    if (auto focus = Find(state.focus); focus && state.active == next && TopLevelOf(*focus)->handle != next)
        SetFocus(nullptr);
}

// For when the program as a whole loses the front: the active window, the other top-level windows,
// the focus and the capture are given up in that order. SetActiveWindow with null is milder and
// sends no WM_ACTIVATEAPP.
void DeactivateApplication()
{
    State& state = Manager();
    Deactivate(state.active, nullptr);
    state.active = nullptr;
    LeaveApplication();
    if (state.capture)
        ReleaseCapture();
}

namespace {

// The button (0 left, 1 right, 2 middle) of a press message, in the client area or not; -1 for
// any other message.
int ButtonOfPress(UINT message)
{
    // A double click is the second press of a button, so it counts as a press here too.
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: return 1;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: return 2;
    default: return -1;
    }
}

}  // namespace

// How many releases of this message's button have been taken from the queue so far, 0 for a
// message that is no press. A reading from before the press is handled is what
// EndCaptureOfEndedPress expects: 4 before and 5 after means the release has already gone by.
uint64_t ReleasesTaken(UINT pressMessage)
{
    const int button = ButtonOfPress(pressMessage);
    return button < 0 ? 0 : Manager().releasesTaken[button];
}

void EndCaptureOfEndedPress(UINT pressMessage, uint64_t releasesBefore)
{
    // A loop run while the press was handled took the button's release: a message box raised
    // as the focus moved away from a field whose check refused it. A capture the window took for
    // the press after that (controls give themselves the focus first, then the pointer) would
    // keep the pointer with no button down: the next click would land in that window, wherever
    // the person clicked, and the pointer would stay grabbed on the display.
    State& state = Manager();
    const int button = ButtonOfPress(pressMessage);
    // The capture stays if no release was taken meanwhile, or if the button is down again, since
    // that newer press may still need it.
    if (button < 0 || !state.capture || state.releasesTaken[button] == releasesBefore ||
        (state.keyState[ButtonKey(button)] & 0x80))
        return;
    ReleaseCapture();
}

// Clears the window from the input state without sending anything: no WM_KILLFOCUS or
// WM_CAPTURECHANGED goes out from here.
void ForgetWindowInInput(Window& window)
{
    State& state = Manager();
    const HWND h = window.handle;
    for (HWND* slot : {&state.focus, &state.active, &state.capture, &state.trackLeave, &state.trackHover,
                       &state.lastMouseWindow, &state.lastClickWindow})
        if (*slot == h)
            *slot = nullptr;
}

}  // namespace win::detail

using namespace win::detail;

// Moves the focus, activating the window's top-level window first if need be, and returns the
// window that had it. Null can mean that none had it or that the window is unknown or disabled.
HWND SetFocus(HWND window)
{
    State& state = Manager();
    const HWND old = state.focus;
    if (!window) {
        state.focus = nullptr;
        if (old)
            Send(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    auto w = FindOrFail(window);
    if (!w || !IsEnabledInTree(*w))
        return nullptr;
    Window* top = TopLevelOf(*w);
    if (state.active != top->handle) {
        ActivateWindow(top, false);
        if (!Find(window))
            return nullptr;
    }
    // Read anew, because activation runs handlers that may have moved the focus, perhaps already
    // to this window.
    const HWND previous = state.focus;
    if (previous == window)
        return previous;
    // Changed before the messages, so that GetFocus gives the new window inside both handlers.
    state.focus = window;
    if (previous)
        Send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The handler of WM_KILLFOCUS may have put the focus elsewhere; this window then must not be
    // told that it has it.
    if (state.focus == window)
        Send(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() { return Find(Manager().focus) ? Manager().focus : nullptr; }

HWND SetActiveWindow(HWND window)
{
    State& state = Manager();
    const HWND old = GetActiveWindow();
    if (!window) {
        // Nothing of the program stays active; it keeps its place as the application in front.
        if (old) {
            // applicationActive is left as it is, so a later activation does not announce the
            // program again.
            Deactivate(old, nullptr);
            state.active = nullptr;
            if (state.focus)
                SetFocus(nullptr);
        }
        return old;
    }
    auto w = FindOrFail(window);
    if (!w)
        return nullptr;
    Window* top = TopLevelOf(*w);
    if (top->style & WS_DISABLED)
        return nullptr;  // a disabled window takes no activation
    ActivateWindow(top, false);
    return old;
}

HWND GetActiveWindow() { return Find(Manager().active) ? Manager().active : nullptr; }

// TRUE says that the window exists, not that it became active: a disabled one is refused by
// SetActiveWindow, whose result is not used.
BOOL SetForegroundWindow(HWND window) { return FindOrFail(window) && (SetActiveWindow(window), TRUE); }

HWND GetForegroundWindow() { return GetActiveWindow(); }

// The new holder is stored before the old one is told, so GetCapture is already right in the
// handler. Capturing again for the same window sends nothing.
HWND SetCapture(HWND window)
{
    State& state = Manager();
    if (!FindOrFail(window))
        return nullptr;
    const HWND old = state.capture;
    state.capture = window;
    if (old && old != window)
        Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    return old;
}

BOOL ReleaseCapture()
{
    State& state = Manager();
    const HWND old = state.capture;
    // Cleared before the send, so a WM_CAPTURECHANGED handler that calls ReleaseCapture again
    // causes no second message.
    state.capture = nullptr;
    if (old)
        Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return Find(Manager().capture) ? Manager().capture : nullptr; }

// The state as of the last input taken from the queue. A table entry of 0x81 gives 0x8001, so a
// key that is down reads as a negative number.
SHORT GetKeyState(int virtualKey)
{
    const BYTE b = Manager().keyState[virtualKey & 0xFF];
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

// The state as of the last event pushed, even if its message is still waiting. The toggle bit is
// not reported.
SHORT GetAsyncKeyState(int virtualKey)
{
    const BYTE b = Manager().asyncKeyState[virtualKey & 0xFF];
    return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState)
{
    if (!keyState)
        return FALSE;
    std::memcpy(keyState, Manager().keyState, 256);
    return TRUE;
}

// Reads 256 bytes and replaces the table behind GetKeyState; GetAsyncKeyState is not affected.
BOOL SetKeyboardState(const BYTE* keyState)
{
    if (!keyState)
        return FALSE;
    std::memcpy(Manager().keyState, keyState, 256);
    return TRUE;
}

// The low byte is the key, 0x100 asks for Shift and 0x200 for Ctrl: "a" gives 0x41, "A" 0x141. A
// character that this US layout cannot type gives -1.
SHORT VkKeyScanA(CHAR character)
{
    const unsigned char c = static_cast<unsigned char>(character);
    if (c >= 'a' && c <= 'z')
        return static_cast<SHORT>(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return static_cast<SHORT>(0x100 | c);
    if (c >= '0' && c <= '9')
        return static_cast<SHORT>(c);
    static const char shiftedDigits[] = ")!@#$%^&*(";
    // The place in the string is the digit: "!" is at 1 and gives 0x131. The test of `c` is needed
    // because strchr also finds the closing zero.
    if (const char* at = std::strchr(shiftedDigits, c); at && c)
        return static_cast<SHORT>(0x100 | ('0' + (at - shiftedDigits)));
    struct Key {
        char c;
        SHORT code;
    };
    static const Key keys[] = {
        {' ', VK_SPACE},           {'\r', VK_RETURN},          {'\n', 0x200 | VK_RETURN},   {'\t', VK_TAB},
        {'\b', VK_BACK},           {27, VK_ESCAPE},            {';', VK_OEM_1},             {':', 0x100 | VK_OEM_1},
        {'=', VK_OEM_PLUS},        {'+', 0x100 | VK_OEM_PLUS}, {',', VK_OEM_COMMA},         {'<', 0x100 | VK_OEM_COMMA},
        {'-', VK_OEM_MINUS},       {'_', 0x100 | VK_OEM_MINUS}, {'.', VK_OEM_PERIOD},       {'>', 0x100 | VK_OEM_PERIOD},
        {'/', VK_OEM_2},           {'?', 0x100 | VK_OEM_2},    {'`', VK_OEM_3},             {'~', 0x100 | VK_OEM_3},
        {'[', VK_OEM_4},           {'{', 0x100 | VK_OEM_4},    {'\\', VK_OEM_5},            {'|', 0x100 | VK_OEM_5},
        {']', VK_OEM_6},           {'}', 0x100 | VK_OEM_6},    {'\'', VK_OEM_7},            {'"', 0x100 | VK_OEM_7},
    };
    for (const Key& k : keys)
        if (static_cast<unsigned char>(k.c) == c)
            return k.code;
    // Comes after the table, so that tab, return and backspace give their own keys and not Ctrl
    // with a letter. Character 3 gives 0x243, Ctrl+C.
    if (c >= 1 && c <= 26)
        return static_cast<SHORT>(0x200 | ('A' + c - 1));  // Ctrl+letter
    return -1;
}

UINT MapVirtualKeyA(UINT code, UINT mapType)
{
    // Scan codes of a US keyboard, by virtual key.
    struct Scan {
        UINT vk, scan;
    };
    static const Scan scans[] = {
        {VK_ESCAPE, 0x01}, {'1', 0x02},       {'2', 0x03},       {'3', 0x04},       {'4', 0x05},      {'5', 0x06},
        {'6', 0x07},       {'7', 0x08},       {'8', 0x09},       {'9', 0x0A},       {'0', 0x0B},      {VK_OEM_MINUS, 0x0C},
        {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F},    {'Q', 0x10},       {'W', 0x11},      {'E', 0x12},
        {'R', 0x13},       {'T', 0x14},       {'Y', 0x15},       {'U', 0x16},       {'I', 0x17},      {'O', 0x18},
        {'P', 0x19},       {VK_OEM_4, 0x1A},  {VK_OEM_6, 0x1B},  {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D}, {'A', 0x1E},
        {'S', 0x1F},       {'D', 0x20},       {'F', 0x21},       {'G', 0x22},       {'H', 0x23},      {'J', 0x24},
        {'K', 0x25},       {'L', 0x26},       {VK_OEM_1, 0x27},  {VK_OEM_7, 0x28},  {VK_OEM_3, 0x29}, {VK_SHIFT, 0x2A},
        {VK_OEM_5, 0x2B},  {'Z', 0x2C},       {'X', 0x2D},       {'C', 0x2E},       {'V', 0x2F},      {'B', 0x30},
        {'N', 0x31},       {'M', 0x32},       {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35},
        {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39},  {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B},   {VK_F2, 0x3C},
        {VK_F3, 0x3D},     {VK_F4, 0x3E},     {VK_F5, 0x3F},     {VK_F6, 0x40},     {VK_F7, 0x41},    {VK_F8, 0x42},
        {VK_F9, 0x43},     {VK_F10, 0x44},    {VK_NUMLOCK, 0x45}, {VK_SCROLL, 0x46}, {VK_HOME, 0x47}, {VK_UP, 0x48},
        {VK_PRIOR, 0x49},  {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B}, {VK_NUMPAD5, 0x4C}, {VK_RIGHT, 0x4D}, {VK_ADD, 0x4E},
        {VK_END, 0x4F},    {VK_DOWN, 0x50},   {VK_NEXT, 0x51},   {VK_INSERT, 0x52}, {VK_DELETE, 0x53}, {VK_F11, 0x57},
        {VK_F12, 0x58},
    };
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        for (const Scan& s : scans)
            if (s.vk == code)
                return s.scan;
        return 0;
    // Keypad positions give the navigation keys, as the table lists those: 0x47 gives VK_HOME.
    case MAPVK_VSC_TO_VK:
        for (const Scan& s : scans)
            if (s.scan == code)
                return s.vk;
        return 0;
    case MAPVK_VK_TO_CHAR:
        if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
            return code;
        // Searches backwards through VkKeyScanA. For VK_OEM_1 the match is ";", as ":" carries the
        // Shift bit. Starting at 32 leaves out control characters, so VK_TAB gives 0.
        for (int c = 32; c < 127; ++c)
            if (VkKeyScanA(static_cast<CHAR>(c)) == static_cast<SHORT>(code))
                return static_cast<UINT>(c);
        return 0;
    default: return 0;
    }
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = Manager().cursor;
    return TRUE;
}

// Goes the way of a real move: GetCursorPos changes at once and the window hears of it when the
// event is taken. The place the pointer already has makes no message.
BOOL SetCursorPos(int x, int y)
{
    InputEvent e;
    e.kind = InputEvent::MouseMove;
    e.screen = POINT{x, y};
    PushInput(e);
    return TRUE;
}

UINT GetDoubleClickTime() { return 500; }

// Null is accepted and stored as the shape. A null result can mean that there was no shape before
// or that the handle was refused.
HCURSOR SetCursor(HCURSOR cursor)
{
    if (cursor && !win::gdi::FindIcon(cursor))
        return nullptr;  // keeps the shape it has
    State& state = Manager();
    const HCURSOR old = state.cursorShape;
    state.cursorShape = cursor;
    return old;
}

HCURSOR GetCursor() { return Manager().cursorShape; }

int ShowCursor(BOOL show)
{
    State& state = Manager();
    // A counter, not a switch: two hides need two shows to undo them.
    state.cursorDisplayCount += show ? 1 : -1;
    return state.cursorDisplayCount;
}

// Leave and hover each have a single slot for the whole program, so a new request replaces that of
// another window.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State& state = Manager();
    if (track->dwFlags & TME_QUERY) {
        track->dwFlags = 0;
        // Only one window can be reported, so with both kinds tracked it is the one waiting for
        // the leave.
        track->hwndTrack = state.trackLeave ? state.trackLeave : state.trackHover;
        if (state.trackLeave)
            track->dwFlags |= TME_LEAVE;
        if (state.trackHover)
            track->dwFlags |= TME_HOVER;
        return TRUE;
    }
    if (!FindOrFail(track->hwndTrack))
        return FALSE;
    if (track->dwFlags & TME_NONCLIENT) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (track->dwFlags & TME_CANCEL) {
        // Only the window that is being tracked can cancel; a request from another one succeeds
        // without effect.
        if ((track->dwFlags & TME_LEAVE) && state.trackLeave == track->hwndTrack)
            state.trackLeave = nullptr;
        if ((track->dwFlags & TME_HOVER) && state.trackHover == track->hwndTrack)
            state.trackHover = nullptr;
        return TRUE;
    }
    // The pointer must be over this very window; being over a child of it does not count.
    const bool over = WindowFromPoint(state.cursor) == track->hwndTrack;
    if (track->dwFlags & TME_LEAVE) {
        if (over)
            state.trackLeave = track->hwndTrack;
        else
            PostMessageA(track->hwndTrack, WM_MOUSELEAVE, 0, 0);  // it has left already
    }
    if ((track->dwFlags & TME_HOVER) && over) {
        state.trackHover = track->hwndTrack;
        state.hoverDue = GetTickCount64() + (track->dwHoverTime == HOVER_DEFAULT ? 400 : track->dwHoverTime);
    }
    return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) { return TrackMouseEvent(track); }
