/*
 * Checks Win32 timers against the test driver's virtual clock, so firing times can be compared
 * exactly. The fixture's window records its messages in a log, where window timers show up as
 * WM_TIMER entries; timers with a callback are followed through a list that the callback fills.
 * Timers fire while AdvanceTime runs, so expectations come after the advance.
 */
#include <gtest/gtest.h>

#include "TestWindows.h"
#include "win/WinMessage.h"
#include "win/WinTimer.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testwindows::CurrentLog() = &log;
        window = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50);
        driver.RunUntilIdle();
    }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }

    std::vector<std::pair<UINT_PTR, uint64_t>> Fired() const
    {
        std::vector<std::pair<UINT_PTR, uint64_t>> fired;
        for (size_t i = 0; i < log.messages.size(); ++i)
            if (log.messages[i].message == WM_TIMER)
                fired.push_back({log.messages[i].wParam, times[i]});
        return fired;
    }

    win::testing::Driver driver;
    Log log;
    HWND window = nullptr;
    std::vector<uint64_t> times;  // clock of each logged message
};

TEST_F(TimerTest, TimersFireExactlyWhenTheVirtualClockReachesThem)
{
    const uint64_t start = driver.NowMilliseconds();
    log.handler = [&](HWND, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // resize gives the current time to new entries alone, so earlier messages keep theirs and
        // both vectors share one index.
        times.resize(log.messages.size(), driver.NowMilliseconds() - start);
        return std::nullopt;
    };
    log.Clear();
    EXPECT_EQ(SetTimer(window, 1, 500, nullptr), 1u);
    EXPECT_EQ(SetTimer(window, 2, 300, nullptr), 2u);
    driver.AdvanceTime(499);
    EXPECT_EQ(Fired(), (std::vector<std::pair<UINT_PTR, uint64_t>>{{2, 300}}));
    // 499 + 501 = 1000, so the periods of 500 and 300 add 500, 600, 900 and 1000, the end of the
    // advance included.
    driver.AdvanceTime(501);
    EXPECT_EQ(Fired(), (std::vector<std::pair<UINT_PTR, uint64_t>>{{2, 300}, {1, 500}, {2, 600}, {2, 900}, {1, 1000}}));

    // Setting a timer again restarts it; killing it stops it.
    log.Clear();
    SetTimer(window, 1, 200, nullptr);
    EXPECT_TRUE(KillTimer(window, 2));
    EXPECT_FALSE(KillTimer(window, 2));
    driver.AdvanceTime(1000);
    EXPECT_EQ(Fired().size(), 5u);
    for (const auto& [id, at] : Fired())
        EXPECT_EQ(id, 1u);
}

TEST_F(TimerTest, KillTimerInsideWmTimerStopsIt)
{
    int ticks = 0;
    log.handler = [&](HWND h, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        // The second tick comes at 200; eight more periods lie within this same advance and must
        // stay silent.
        if (m == WM_TIMER && ++ticks == 2)
            KillTimer(h, id);
        return std::nullopt;
    };
    SetTimer(window, 7, 100, nullptr);
    driver.AdvanceTime(1000);
    EXPECT_EQ(ticks, 2);
}

// A TIMERPROC is a plain function pointer, so the lambda cannot capture and reaches the test's
// vector through this.
std::vector<UINT_PTR>* g_callbackIds = nullptr;

TEST_F(TimerTest, CallbackTimersAndThreadTimersCallTheirProcedure)
{
    std::vector<UINT_PTR> ids;
    g_callbackIds = &ids;
    const TIMERPROC callback = [](HWND, UINT message, UINT_PTR id, DWORD) {
        EXPECT_EQ(message, WM_TIMER);
        g_callbackIds->push_back(id);
    };
    log.Clear();
    SetTimer(window, 3, 100, callback);
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, callback);
    EXPECT_NE(threadTimer, 0u);
    driver.AdvanceTime(250);
    EXPECT_EQ(ids, (std::vector<UINT_PTR>{3, 3, threadTimer}));
    EXPECT_TRUE(log.messages.empty());  // the window procedure heard none of it

    // A destroyed window's timers go with it.
    DestroyWindow(window);
    ids.clear();
    // The thread timer belongs to no window, so DestroyWindow leaves it running.
    KillTimer(nullptr, threadTimer);
    driver.AdvanceTime(1000);
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(win::MillisecondsToNextTimer(), -1);
}

}  // namespace
