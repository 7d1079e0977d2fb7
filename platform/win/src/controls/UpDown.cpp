// "msctls_updown32": two arrows that step a position, optionally shown in a buddy window.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/NumberText.h"
#include "win/WinCommonControls.h"
#include "win/WinDecoration.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"

namespace win::detail {

namespace {

// Keeps a number within a range and steps it when an arrow is pressed or held, or when an arrow
// key arrives here or in the buddy window. Those inputs all meet in UpDownStep, which takes the
// current position, asks the parent through UDN_DELTAPOS, applies the limits, updates the buddy
// and then reports a scroll message. The state sits in one UpDownState per window, reached from
// the window procedure. With UDS_SETBUDDYINT the buddy's text outranks the stored position, so
// reads go through CurrentPosition first. Notifications run other code that may destroy the
// control, which is why the handle is looked up again after some of them.
constexpr UINT_PTR kUpDownRepeatTimer = 1;
constexpr UINT kFirstRepeatDelay = 500;  // milliseconds before a held arrow repeats
constexpr UINT kRepeatInterval = 100;
constexpr int kAttachedWidth = 16;  // width taken from the buddy by an aligned up-down

// The two limits stay as the caller gave them, so lower may be the larger number. Clamping goes
// through Low and High, while UpDownStep compares the raw pair to find which way "up" counts.
struct UpDownState : ClassState {
    int lower = 100;  // the default range runs from 100 down to 0: the up arrow lowers the number
    int upper = 0;
    // May lag behind what has been typed into the buddy until CurrentPosition refreshes it.
    int position = 0;
    int base = 10;
    HWND buddy = nullptr;
    // Never empty: it starts with one entry and UDM_SETACCEL refuses an empty list, so UpDownStep
    // can call front() without a test.
    std::vector<UDACCEL> accel{{0, 1}};
    int held = 0;  // +1 up arrow, -1 down arrow, 0 none
    // Tick count at the press; it has meaning only while held is not 0.
    uint64_t heldSince = 0;
};

bool Horizontal(const Window& w) { return (w.style & UDS_HORZ) != 0; }

std::string FormatNumber(int value, int base, bool thousands)
{
    if (base == 16) {
        char text[16];
        // Hexadecimal shows the low 16 bits alone, padded to four digits: 10 gives 0x000A and -1
        // gives 0xFFFF.
        std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value) & 0xFFFFu);
        return text;
    }
    // Widened before the sign is dropped, because the smallest int has no positive counterpart in
    // 32 bits.
    const std::string digits = std::to_string(value < 0 ? -static_cast<long long>(value) : value);
    std::string text = value < 0 ? "-" : "";
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come form whole groups of three. For 1234567
        // that is at i = 1 (six left) and i = 4 (three left), giving 1,234,567; the i > 0 test
        // stops 123456 from starting with a comma.
        if (thousands && i > 0 && (digits.size() - i) % 3 == 0)
            text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

// The buddy's number, when it holds one.
std::optional<int> BuddyNumber(const UpDownState& state)
{
    char text[64] = "";
    GetWindowTextA(state.buddy, text, sizeof text);
    std::string digits;
    // Commas are dropped wherever they stand, which undoes the grouping of FormatNumber: "1,234"
    // is read as 1234.
    for (const char* c = text; *c; ++c)
        if (*c != ',')
            digits += *c;
    if (state.base == 16) {
        std::string hex = digits;
        // The prefix is cut only when something follows it. A bare "0x" stays whole, strtol stops
        // at the x, and the text is rejected below.
        if (hex.size() > 2 && hex[0] == '0' && (hex[1] == 'x' || hex[1] == 'X'))
            hex = hex.substr(2);
        char* end = nullptr;
        const long value = std::strtol(hex.c_str(), &end, 16);
        // The whole text has to be a number. Empty text needs its own test, since strtol would
        // return 0 for it with nothing left over.
        if (hex.empty() || *end)
            return std::nullopt;
        return static_cast<int>(value);
    }
    const auto value = ParseSignedInteger(digits);
    // Checked before the narrowing cast, so a number too big for an int counts as unreadable
    // instead of turning into another value.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
        return std::nullopt;
    return static_cast<int>(*value);
}

void ShowInBuddy(Window& w, UpDownState& state)
{
    // The buddy is a separate window that can be destroyed at any time, hence the IsWindow test at
    // each use and not just when it is set.
    if (!(w.style & UDS_SETBUDDYINT) || !IsWindow(state.buddy))
        return;
    SetWindowTextA(state.buddy, FormatNumber(state.position, state.base, !(w.style & UDS_NOTHOUSANDS)).c_str());
}

int Low(const UpDownState& s) { return std::min(s.lower, s.upper); }
int High(const UpDownState& s) { return std::max(s.lower, s.upper); }

// The position, re-read from a buddy that shows it (a person may have typed another number).
int CurrentPosition(const Window& w, UpDownState& state, bool* error = nullptr)
{
    if (error)
        *error = false;
    // A readable number is clamped to the range and stored, so typing 500 with a range of 0 to 100
    // yields 100. Unreadable text keeps the last position and raises the error flag; without
    // UDS_SETBUDDYINT the stored position is simply returned with no error.
    if ((w.style & UDS_SETBUDDYINT) && IsWindow(state.buddy)) {
        if (auto n = BuddyNumber(state))
            state.position = std::clamp(*n, Low(state), High(state));
        else if (error)
            *error = true;
    }
    return state.position;
}

// One step: direction is +1 for the up or right arrow and -1 for the down or left one, whatever
// way the range runs.
void UpDownStep(HWND handle, int direction)
{
    auto w = Find(handle);
    if (!w)
        return;
    UpDownState& state = ControlState<UpDownState>(*w);
    // Key presses with no arrow held count as held for 0 ms, so they use the entries whose nSec is
    // 0.
    const uint64_t heldFor = state.held ? GetTickCount64() - state.heldSince : 0;
    UINT increment = state.accel.front().nInc;
    // The last entry whose time has passed wins, so the list has to be in rising order of nSec.
    // With {0,1} and {2,5}, a hold of 2500 ms passes both 0 and 2000 and steps by 5.
    for (const UDACCEL& a : state.accel)
        if (heldFor >= static_cast<uint64_t>(a.nSec) * 1000u)
            increment = a.nInc;
    const int position = CurrentPosition(*w, state);
    // Up moves toward upper. With the default 100 to 0 this is -1, so the up arrow gives a delta
    // of -1; with 0 to 100 it gives +1.
    const int toward = state.upper >= state.lower ? 1 : -1;
    NMUPDOWN notice{};
    notice.iPos = position;
    notice.iDelta = direction * toward * static_cast<int>(increment);
    // A nonzero answer from the parent cancels the step. The handler may also change iDelta, which
    // is why the new position is worked out from the notice afterwards, or destroy the control,
    // which ends the step here.
    if (SendNotify(*w, notice.hdr, UDN_DELTAPOS) || !Find(handle))
        return;  // refused
    // Added in 64 bits, since a position near the limit of int plus a large delta would overflow
    // before it could be clamped.
    long long next = static_cast<long long>(position) + notice.iDelta;
    // Wrapping lands on the opposite end and does not carry the excess: in 0 to 10, a step of 5
    // from 9 makes 14 and ends at 0. Without UDS_WRAP it stops at 10.
    if (next > High(state))
        next = (w->style & UDS_WRAP) ? Low(state) : High(state);
    else if (next < Low(state))
        next = (w->style & UDS_WRAP) ? High(state) : Low(state);
    state.position = static_cast<int>(next);
    // The buddy is updated before the parent is told, so a scroll handler that reads the buddy
    // finds the new number.
    ShowInBuddy(*w, state);
    // The message carries just the low 16 bits of the position; a parent using a wider range can
    // ask with UDM_GETPOS32.
    if (w->parent)
        Send(*w->parent, Horizontal(*w) ? WM_HSCROLL : WM_VSCROLL,
             MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(state.position)), reinterpret_cast<LPARAM>(handle));
}

// Takes the buddy's place at its side, narrowing it, for the aligned styles.
void AttachToBuddy(Window& w, UpDownState& state)
{
    if (!(w.style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT)) || !IsWindow(state.buddy) || !w.parent)
        return;
    RECT r{};
    GetWindowRect(state.buddy, &r);
    // GetWindowRect answers in screen coordinates while SetWindowPos places a child in its
    // parent's, so the rectangle is converted as two points.
    MapWindowPoints(nullptr, w.parent->handle, reinterpret_cast<POINT*>(&r), 2);
    // Never more than the buddy has, so its remaining width cannot go negative.
    const int width = std::min<int>(kAttachedWidth, r.right - r.left);
    // A buddy spanning 100 to 200 is cut to 100 to 184 and the arrows take 184 to 200. On the left
    // side the arrows take 100 to 116 and the buddy starts at 116.
    if (w.style & UDS_ALIGNRIGHT) {
        SetWindowPos(state.buddy, nullptr, r.left, r.top, r.right - r.left - width, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(w.handle, nullptr, r.right - width, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        SetWindowPos(state.buddy, nullptr, r.left + width, r.top, r.right - r.left - width, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SetWindowPos(w.handle, nullptr, r.left, r.top, width, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// UDS_ARROWKEYS: the arrow keys in the buddy step the up-down.
bool BuddyKeys(HWND updown, HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result)
{
    if (message != WM_KEYDOWN)
        return false;
    // If the up-down is gone, the vertical keys are assumed and UpDownStep then finds no window
    // and does nothing.
    auto w = Find(updown);
    const bool horizontal = w && Horizontal(*w);
    const int more = horizontal ? VK_RIGHT : VK_UP;
    const int less = horizontal ? VK_LEFT : VK_DOWN;
    if (static_cast<int>(wParam) != more && static_cast<int>(wParam) != less)
        return false;
    UpDownStep(updown, static_cast<int>(wParam) == more ? 1 : -1);
    result = 0;
    return true;
}

HWND SetBuddy(Window& w, UpDownState& state, HWND buddy)
{
    const HWND old = state.buddy;
    // The old hook goes first, so setting the same buddy again does not leave two hooks on it.
    if (old)
        UnhookWindow(old, w.handle);
    // A null or dead handle detaches the control; the steps below then do nothing.
    state.buddy = IsWindow(buddy) ? buddy : nullptr;
    if (state.buddy && (w.style & UDS_ARROWKEYS))
        HookWindow(state.buddy, w.handle, BuddyKeys);
    AttachToBuddy(w, state);
    ShowInBuddy(w, state);
    return old;
}

// Which arrow a client point is on: +1 the up (or right) arrow, -1 the down (or left) one.
int ArrowAt(const Window& w, POINT p)
{
    // The split must match the one in PaintUpDown, or a click would move the wrong arrow. In a
    // vertical control 17 pixels high, y from 0 to 7 is up and 8 onward is down.
    const RECT r = ClientArea(w);
    if (Horizontal(w))
        return p.x >= r.right / 2 ? 1 : -1;
    return p.y < r.bottom / 2 ? 1 : -1;
}

void PaintUpDown(Window& w, HDC dc)
{
    UpDownState& state = ControlState<UpDownState>(w);
    RECT r = ClientArea(w);
    RECT first = r, second = r;
    // The first half is the down direction when horizontal (left) but the up direction when
    // vertical, so the held tests are swapped between the branches.
    if (Horizontal(w)) {
        first.right = second.left = r.right / 2;
        const UINT disabled = IsEnabled(w) ? 0 : DFCS_INACTIVE;
        DrawFrameControl(dc, &first, DFC_SCROLL, DFCS_SCROLLLEFT | disabled | (state.held < 0 ? DFCS_PUSHED : 0));
        DrawFrameControl(dc, &second, DFC_SCROLL, DFCS_SCROLLRIGHT | disabled | (state.held > 0 ? DFCS_PUSHED : 0));
    } else {
        first.bottom = second.top = r.bottom / 2;
        const UINT disabled = IsEnabled(w) ? 0 : DFCS_INACTIVE;
        DrawFrameControl(dc, &first, DFC_SCROLL, DFCS_SCROLLUP | disabled | (state.held > 0 ? DFCS_PUSHED : 0));
        DrawFrameControl(dc, &second, DFC_SCROLL, DFCS_SCROLLDOWN | disabled | (state.held < 0 ? DFCS_PUSHED : 0));
    }
}

}  // namespace

LRESULT UpDownProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    UpDownState& state = ControlState<UpDownState>(*w);
    switch (message) {
    // UDS_AUTOBUDDY takes the window just before this one in z-order, so the intended buddy has to
    // be created first.
    case WM_CREATE:
        if (w->style & UDS_AUTOBUDDY)
            SetBuddy(*w, state, GetWindow(handle, GW_HWNDPREV));
        return 0;
    case WM_DESTROY:
        // The hook carries this control's handle and must not outlast it.
        if (state.buddy)
            UnhookWindow(state.buddy, handle);
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintUpDown(*w, dc); });
    // Erasing is reported as done because the two arrows cover the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
        if (!IsEnabled(*w))
            return 0;
        // Capture brings the button release here even when the pointer has left the control.
        SetCapture(handle);
        state.held = ArrowAt(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        state.heldSince = GetTickCount64();
        InvalidateRect(handle, nullptr, FALSE);
        if (IsWindow(state.buddy))
            SetFocus(state.buddy);
        UpDownStep(handle, state.held);
        // The first step runs the parent's handlers, which may destroy the control or take the
        // capture and so clear held. The repeat starts only if neither happened.
        if (Find(handle) && state.held)
            SetTimer(handle, kUpDownRepeatTimer, kFirstRepeatDelay, nullptr);
        return 0;
    case WM_TIMER:
        if (wParam == kUpDownRepeatTimer && state.held) {
            // Setting the same timer id again replaces the 500 ms delay with 100 ms, so steps fall
            // at about 0, 500, 600 and 700 ms.
            SetTimer(handle, kUpDownRepeatTimer, kRepeatInterval, nullptr);
            UpDownStep(handle, state.held);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        // ReleaseCapture sends WM_CAPTURECHANGED back into this case. Clearing held first makes
        // that second pass do nothing, so SB_ENDSCROLL goes out once per hold.
        if (state.held) {
            state.held = 0;
            KillTimer(handle, kUpDownRepeatTimer);
            InvalidateRect(handle, nullptr, FALSE);
            if (GetCapture() == handle)
                ReleaseCapture();
            if (w->parent)
                Send(*w->parent, Horizontal(*w) ? WM_HSCROLL : WM_VSCROLL,
                     MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(state.position)), reinterpret_cast<LPARAM>(handle));
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_UP || wParam == VK_RIGHT)
            UpDownStep(handle, 1);
        else if (wParam == VK_DOWN || wParam == VK_LEFT)
            UpDownStep(handle, -1);
        return 0;
    case WM_ENABLE: InvalidateRect(handle, nullptr, FALSE); return 0;
    case UDM_SETRANGE:
        // The low word is upper and the high word lower, each read as signed 16 bits so that
        // negative limits survive. UDM_SETRANGE32 passes them the other way round, lower first.
        state.upper = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
        state.lower = static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)));
        state.position = std::clamp(state.position, Low(state), High(state));
        return 0;
    case UDM_GETRANGE: return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(state.upper), static_cast<WORD>(state.lower)));
    case UDM_SETRANGE32:
        state.lower = static_cast<int>(wParam);
        state.upper = static_cast<int>(lParam);
        state.position = std::clamp(state.position, Low(state), High(state));
        return 0;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = state.lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = state.upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        // Read before the change, so the returned old position includes a number typed into the
        // buddy.
        const int old = CurrentPosition(*w, state);
        const int wanted = message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))
                                                 : static_cast<int>(lParam);
        state.position = std::clamp(wanted, Low(state), High(state));
        ShowInBuddy(*w, state);
        return message == UDM_SETPOS ? static_cast<LRESULT>(static_cast<WORD>(old)) : old;
    }
    case UDM_GETPOS: {
        bool error = false;
        const int position = CurrentPosition(*w, state, &error);
        // The high word is the error flag and the low word the position, so -1 comes back as
        // 0xFFFF in the low word.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(position), error ? 1 : 0));
    }
    case UDM_GETPOS32: {
        bool error = false;
        const int position = CurrentPosition(*w, state, &error);
        if (lParam)
            *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return position;
    }
    case UDM_SETBUDDY: return reinterpret_cast<LRESULT>(SetBuddy(*w, state, reinterpret_cast<HWND>(wParam)));
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(state.buddy);
    case UDM_SETACCEL: {
        const auto* given = reinterpret_cast<const UDACCEL*>(lParam);
        // Refusing an empty list keeps accel.front() valid.
        if (!given || wParam == 0)
            return FALSE;
        state.accel.assign(given, given + std::min<WPARAM>(wParam, 64));
        return TRUE;
    }
    case UDM_GETACCEL: {
        auto* out = reinterpret_cast<UDACCEL*>(lParam);
        // Copies no more than the caller has room for but returns the full count, so a call with a
        // null array tells how much room is needed.
        const size_t n = std::min<size_t>(wParam, state.accel.size());
        if (out)
            std::copy_n(state.accel.begin(), n, out);
        return static_cast<LRESULT>(state.accel.size());
    }
    case UDM_SETBASE: {
        if (wParam != 10 && wParam != 16)
            return 0;
        const int old = state.base;
        state.base = static_cast<int>(wParam);
        ShowInBuddy(*w, state);
        return old;
    }
    case UDM_GETBASE: return state.base;
    // Asks the dialog manager to pass arrow keys to the control instead of moving the focus with
    // them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
