/*
 * Serves the Windows time calls from two independent sources. Tick counts, the performance counter
 * and Sleep use a replaceable monotonic clock, while GetLocalTime and GetSystemTime use the
 * calendar time, which can be fixed by an override. Fixing the calendar therefore does not stop
 * the ticks.
 */
#include "win/WinTime.h"

#include <atomic>
#include <climits>
#include <ctime>

namespace win {

namespace {

class RealClock : public MonotonicClock {
public:
    uint64_t NowNanoseconds() override
    {
        timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    }
    void SleepFor(uint64_t nanoseconds) override
    {
        timespec wait{static_cast<time_t>(nanoseconds / 1000000000u), static_cast<long>(nanoseconds % 1000000000u)};
        // When a signal interrupts the sleep, nanosleep stores the time left in wait, so the next
        // round sleeps just the remainder.
        while (nanosleep(&wait, &wait) != 0) {
        }
    }
};

RealClock g_realClock;
// Not owned: a clock passed to SetMonotonicClock must outlive its use here. Passing null brings
// back the real clock.
std::atomic<MonotonicClock*> g_clock{&g_realClock};

constexpr int64_t kWinTimeNoOverride = INT64_MIN;
std::atomic<int64_t> g_calendarOverride{kWinTimeNoOverride};

void FillSystemTime(const tm& parts, long nanoseconds, SYSTEMTIME* time)
{
    // The tm structure counts years from 1900 and months from 0, SYSTEMTIME months from 1.
    time->wYear = static_cast<WORD>(parts.tm_year + 1900);
    time->wMonth = static_cast<WORD>(parts.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(parts.tm_wday);
    time->wDay = static_cast<WORD>(parts.tm_mday);
    time->wHour = static_cast<WORD>(parts.tm_hour);
    time->wMinute = static_cast<WORD>(parts.tm_min);
    time->wSecond = static_cast<WORD>(parts.tm_sec);
    time->wMilliseconds = static_cast<WORD>(nanoseconds / 1000000);
}

timespec CalendarNow()
{
    const int64_t fixed = g_calendarOverride.load();
    timespec now;
    if (fixed == kWinTimeNoOverride) {
        clock_gettime(CLOCK_REALTIME, &now);
    } else {
        // Floor division, so that instants before 1970 keep a nanosecond part in [0, 1e9).
        int64_t seconds = fixed / 1000000000;
        int64_t nanoseconds = fixed % 1000000000;
        // For -1 the division gives 0 and -1, corrected to second -1 and 999999999 ns, the last
        // instant of 1969.
        if (nanoseconds < 0)
            nanoseconds += 1000000000, --seconds;
        now.tv_sec = static_cast<time_t>(seconds);
        now.tv_nsec = static_cast<long>(nanoseconds);
    }
    return now;
}

}  // namespace

void SetCalendarTimeOverride(std::optional<int64_t> unixNanoseconds)
{
    g_calendarOverride.store(unixNanoseconds ? *unixNanoseconds : kWinTimeNoOverride);
}

void SetMonotonicClock(MonotonicClock* clock) { g_clock.store(clock ? clock : &g_realClock); }

MonotonicClock& CurrentMonotonicClock() { return *g_clock.load(); }

}  // namespace win

// Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two readings still gives the
// right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

ULONGLONG GetTickCount64() { return win::CurrentMonotonicClock().NowNanoseconds() / 1000000u; }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count)
        return FALSE;
    count->QuadPart = static_cast<LONGLONG>(win::CurrentMonotonicClock().NowNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency)
        return FALSE;
    // Must match the nanosecond unit that QueryPerformanceCounter reports.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

// Widened before multiplying, since even 5000 ms is 5e9 ns, too large for 32 bits.
void Sleep(DWORD milliseconds) { win::CurrentMonotonicClock().SleepFor(static_cast<uint64_t>(milliseconds) * 1000000u); }

void GetLocalTime(SYSTEMTIME* time)
{
    const timespec now = win::CalendarNow();
    tm parts;
    localtime_r(&now.tv_sec, &parts);
    win::FillSystemTime(parts, now.tv_nsec, time);
}

void GetSystemTime(SYSTEMTIME* time)
{
    const timespec now = win::CalendarNow();
    tm parts;
    gmtime_r(&now.tv_sec, &parts);
    win::FillSystemTime(parts, now.tv_nsec, time);
}
