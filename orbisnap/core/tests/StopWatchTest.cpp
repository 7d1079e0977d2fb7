/*
 * Checks the stopwatch, the seconds splitter and the processor level setting. The stopwatch
 * fixture puts a virtual clock behind the performance counter, so time passes only when a test
 * advances it and the expected intervals are known beforehand. The other tests call free functions
 * directly and need no fixture.
 */
#include <gtest/gtest.h>

#include "core/CtvStopWatch.h"
#include "core/SystemCapabilities.h"
#include "win/WinTime.h"

namespace {

// The stopwatch reads the layer's performance counter, which a virtual clock drives here.
class StopWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock goes in before the watch is first used, so that no reading comes from another
        // time source.
        win::SetMonotonicClock(&m_clock);
        ASSERT_TRUE(m_watch.InitFrequency());
        m_watch.Reset();
    }
    // The clock is a member of the fixture, so the global pointer to it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { win::SetMonotonicClock(nullptr); }

    win::VirtualClock m_clock{1000000000};
    CtvStopWatch m_watch;
};

TEST_F(StopWatch, ANewWatchHasNothing)
{
    EXPECT_EQ(m_watch.GetElapsed(), 0);
    EXPECT_EQ(m_watch.GetTotal(), 0);
}

TEST_F(StopWatch, IntervalsAddUp)
{
    m_watch.Start();
    m_clock.AdvanceMilliseconds(300);
    EXPECT_NEAR(m_watch.GetElapsed(), 300, 0.01);
    m_watch.Stop();
    m_clock.AdvanceMilliseconds(1000);  // stopped: not counted
    m_watch.Start();
    m_clock.AdvanceMilliseconds(200);
    // 300 from the first interval plus 200 from the second; the 1000 between them fell while the
    // watch was stopped.
    EXPECT_NEAR(m_watch.GetTotal(), 500, 0.01);  // the running interval counts
    m_watch.Stop();
    m_watch.Stop();  // twice: the interval is added once
    EXPECT_NEAR(m_watch.GetTotal(), 500, 0.01);
    EXPECT_EQ(m_watch.GetElapsed(), 0);
    m_watch.Reset();
    EXPECT_EQ(m_watch.GetTotal(), 0);
}

TEST(SplitSeconds, DaysHoursMinutesSeconds)
{
    struct Case {
        int total;
        int days, hours, minutes, seconds;
    };
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, 1, 1, 1, 1},
        {59, 0, 0, 0, 59},
        {3 * 86400 + 23 * 3600 + 59 * 60 + 59, 3, 23, 59, 59},
        {-61, 0, 0, -1, -1},  // toward zero
    };
    for (const Case& c : cases) {
        // No case expects -9, so a result that is left unwritten shows up as a mismatch.
        int days = -9, hours = -9, minutes = -9, seconds = -9;
        int& result = SplitSeconds(days, hours, minutes, seconds, c.total);
        EXPECT_EQ(&result, &days);
        EXPECT_EQ(days, c.days) << c.total;
        EXPECT_EQ(hours, c.hours) << c.total;
        EXPECT_EQ(minutes, c.minutes) << c.total;
        EXPECT_EQ(seconds, c.seconds) << c.total;
    }
}

TEST(ProcessorLevel, TheLevelInUseNeverExceedsTheDetectedOne)
{
    const int detected = DetectProcessorLevel();
#if defined(__x86_64__)
    EXPECT_EQ(detected, kProcessorLevelSse2);
#endif
    EXPECT_EQ(SetProcessorLevel(0), 0);
    EXPECT_EQ(GetProcessorLevel(), 0);
    // Requests are clamped to the range from 0 to the detected level: 99 gives the detected level,
    // -1 gives 0.
    EXPECT_EQ(SetProcessorLevel(99), detected);
    EXPECT_EQ(SetProcessorLevel(-1), 0);
    // Comes last among the settings, so the detected level is in force again for whatever runs
    // later in the process.
    EXPECT_EQ(SetProcessorLevel(detected), detected);
    EXPECT_GE(GetProcessorCount(), 1);
}

}  // namespace
