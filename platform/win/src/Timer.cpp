// Timers on the process's monotonic clock.
#include <algorithm>

#include "WindowManager.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"

namespace win::detail {

void KillWindowTimers(HWND window)
{
    auto& timers = Manager().timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window; }),
                 timers.end());
}

// Builds the message for a timer that is due, hovering first, then the WM_TIMER that has waited
// longest, and returns false when none fits the filters. Without remove nothing is changed, so the
// next call can find the same timer due again.
bool TakeDueTimer(MSG& message, HWND filter, UINT filterMin, UINT filterMax, bool remove)
{
    State& state = Manager();
    const uint64_t now = GetTickCount64();
    const bool anyMessage = filterMin == 0 && filterMax == 0;
    // Hovering is a one-shot timer of its own.
    if (state.trackHover && state.hoverDue <= now && (anyMessage || (WM_MOUSEHOVER >= filterMin && WM_MOUSEHOVER <= filterMax))) {
        auto w = Find(state.trackHover);
        if (w && (!filter || filter == state.trackHover || IsChild(filter, state.trackHover))) {
            POINT p = state.cursor;
            ScreenToClient(state.trackHover, &p);
            WPARAM keys = 0;
            // The high bit of a key's state byte says that the key is down.
            if (state.keyState[VK_LBUTTON] & 0x80)
                keys |= MK_LBUTTON;
            if (state.keyState[VK_RBUTTON] & 0x80)
                keys |= MK_RBUTTON;
            message = MSG{state.trackHover, WM_MOUSEHOVER, keys, MAKELPARAM(p.x, p.y), static_cast<DWORD>(now), state.cursor};
            if (remove)
                state.trackHover = nullptr;
            return true;
        }
    }
    if (!anyMessage && (WM_TIMER < filterMin || WM_TIMER > filterMax))
        return false;
    Timer* due = nullptr;
    for (Timer& t : state.timers) {
        if (t.due > now)
            continue;
        // A timer without a window does not pass when the caller asks for one window's messages.
        if (filter && t.window != filter && !(t.window && IsChild(filter, t.window)))
            continue;
        // Strictly less, so of two timers due at the same moment the one earlier in the list wins.
        if (!due || t.due < due->due)
            due = &t;
    }
    if (!due)
        return false;
    message = MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->callback), static_cast<DWORD>(now),
                  state.cursor};
    if (remove) {
        // One WM_TIMER however late: the next is one interval after this one was due.
        due->due += due->interval;
        // Intervals missed entirely are not made up for. With an interval of 100 and a timer due
        // at 1000, taking it at 1030 sets 1100; taking it at 1250 finds 1100 already past and sets
        // 1350.
        if (due->due <= now)
            due->due = now + due->interval;
    }
    return true;
}

}  // namespace win::detail

using namespace win::detail;

// A window timer is known by window and id together, and setting it again restarts it in place
// with the new interval and callback, so no pair appears twice.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback)
{
    State& state = Manager();
    if (window && !FindOrFail(window))
        return 0;
    elapse = std::max(elapse, USER_TIMER_MINIMUM);
    if (!window) {
        // Thread timers get an id of their own unless an existing one is named.
        auto existing = std::find_if(state.timers.begin(), state.timers.end(),
                                     [&](const Timer& t) { return !t.window && id && t.id == id; });
        if (existing == state.timers.end())
            id = state.nextThreadTimerId++;
    }
    const uint64_t now = GetTickCount64();
    for (Timer& t : state.timers)
        if (t.window == window && t.id == id) {
            t.interval = elapse;
            t.due = now + elapse;
            t.callback = callback;
            // Zero would mean failure, so a window timer with id 0 reports 1; it is still stored,
            // and sent in WM_TIMER, under 0.
            return window ? (id ? id : 1) : id;
        }
    state.timers.push_back(Timer{window, id, elapse, now + elapse, callback});
    return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    auto& timers = Manager().timers;
    auto at = std::find_if(timers.begin(), timers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
    if (at == timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    timers.erase(at);
    return TRUE;
}

namespace win {

// Gives -1 when no timer or hover is waiting and 0 when one is already due.
int64_t MillisecondsToNextTimer()
{
    const detail::State& state = detail::Manager();
    const uint64_t now = GetTickCount64();
    int64_t best = -1;
    auto consider = [&](uint64_t due) {
        // Tested before subtracting, because the unsigned difference would wrap round to a huge
        // number for a moment already past.
        const int64_t wait = due <= now ? 0 : static_cast<int64_t>(due - now);
        if (best < 0 || wait < best)
            best = wait;
    };
    for (const detail::Timer& t : state.timers)
        consider(t.due);
    if (state.trackHover)
        consider(state.hoverDue);
    return best;
}

}  // namespace win
