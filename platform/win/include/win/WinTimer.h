// Timers: WM_TIMER messages (or a callback) at intervals of the process's one monotonic clock, so
// that a test moving a virtual clock sees exactly the timers that came due.
#pragma once

#include "win/WinTypes.h"
#include "win/WinWindow.h"

using TIMERPROC = void (*)(HWND window, UINT message, UINT_PTR id, DWORD tickCount);
constexpr UINT USER_TIMER_MINIMUM = 10;  // milliseconds; shorter intervals are raised to it

// With a window: (window, id) names the timer and setting it again restarts it; answers the id.
// Without one: a new id is chosen and answered. 0 on failure.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMilliseconds, TIMERPROC callback);
BOOL KillTimer(HWND window, UINT_PTR id);

namespace win {

// Milliseconds until the next timer is due (0 when one is due now); -1 when no timer runs.
int64_t MillisecondsToNextTimer();

}  // namespace win
