/*
 * Checks how a job's progress is counted, announced and timed, and how a cancel request and the
 * status texts behave. The fixture joins a kernel to a recording server and a virtual clock; a
 * test calls BeginJob, BeginStep and Advance, then reads values back through requests and the
 * announcements from the server's log. TakeLog empties that log as it returns it, so a test calls
 * it just before the calls it wants to observe. The last two tests work on notifiers, which carry
 * an answer or a set of texts between publisher and subscriber.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CtvDataControl.h"
#include "kernel/CtvProgressKernel.h"
#include "kernel/CtvProgressNotifier.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/tests/KernelTestSupport.h"
#include "win/WinTime.h"

namespace {

using Log = std::vector<std::string>;

class ProgressKernel : public ::testing::Test {
protected:
    ProgressKernel()
    {
        // Installed before the kernel is created, so whatever time the kernel reads from its first
        // moment on is virtual.
        win::SetMonotonicClock(&m_clock);
        kernel = std::make_unique<CtvProgressKernel>();
        kernel->Attach(nullptr, &server, nullptr);
        // Drops what attaching may have logged, so that a test's first TakeLog holds its own calls
        // alone.
        server.TakeLog();
    }
    // The global clock pointer has to be cleared before m_clock dies with the fixture's members.
    ~ProgressKernel() override { win::SetMonotonicClock(nullptr); }

    // Reads a value the way a control would: the request names the id, Update fills it in, and the
    // number is taken from the request.
    int Int(int id)
    {
        CtvDataControl request;
        request.SetData(id, -1, 0, -1);
        server.Update(&request, 0);
        return request.GetInt();
    }
    double Double(int id)
    {
        CtvDataControl request;
        request.SetData(id, -1, 0, -1);
        server.Update(&request, 0);
        return request.GetDouble();
    }
    void Wait(uint64_t milliseconds) { m_clock.AdvanceMilliseconds(milliseconds); }
    int CountRefreshes(int id)
    {
        int count = 0;
        for (int refreshed : server.Ids("refresh"))
            count += refreshed == id;
        return count;
    }

    // Members are destroyed in reverse order, so the kernel goes first, while the server it is
    // attached to still exists.
    win::VirtualClock m_clock;
    RecordingDataServer server;
    std::unique_ptr<CtvProgressKernel> kernel;
};

TEST_F(ProgressKernel, PercentagesRiseUnitByUnit)
{
    struct Case {
        int total;
        bool hold;
        int unitsShown;  // a count of units done
        int percentShown;  // the percentage shown then
        int announcements;  // of the step percentage over the whole step
    };
    // For 250 units the percentage is units / (250 / 100) in whole numbers: 199 / 2 = 99, and 200
    // / 2 = 100, which the hold keeps at 99. Below 100 units it is units * 100 / total: 29 * 100 /
    // 50 = 58.
    const Case cases[] = {
        {250, true, 2, 1, 125},     // one percent every 2 units
        {250, true, 199, 99, 125},
        {250, true, 200, 99, 125},  // held
        {250, false, 200, 100, 125},
        {250, true, 250, 99, 125},  // the last 50 units still announce each gain
        {50, false, 1, 2, 50},      // below 100 units, recomputed at each unit
        {50, false, 29, 58, 50},
        {50, false, 50, 100, 50},
        {50, true, 50, 99, 50},
    };
    for (const Case& c : cases) {
        kernel->SetHoldAt99(c.hold);
        kernel->BeginJob(c.total, c.total, false);
        // BeginJob announces the step percentage itself, which would add one to the count of
        // announcements.
        server.TakeLog();
        int shown = -1;
        for (int unit = 1; unit <= c.total; ++unit) {
            kernel->Advance(1);
            if (unit == c.unitsShown)
                shown = Int(CtvProgressKernel::kStepPercentId);
        }
        EXPECT_EQ(shown, c.percentShown) << c.total << " at " << c.unitsShown;
        EXPECT_EQ(CountRefreshes(CtvProgressKernel::kStepPercentId), c.announcements) << c.total;
        // Step and job have the same total here, so their percentages must agree.
        EXPECT_EQ(Int(CtvProgressKernel::kOverallPercentId), Int(CtvProgressKernel::kStepPercentId));

        // A complete step takes no more work, for the job neither.
        server.TakeLog();
        kernel->Advance(10);
        EXPECT_EQ(Int(CtvProgressKernel::kStepDoneId), c.total);
        EXPECT_EQ(Int(CtvProgressKernel::kOverallDoneId), c.total);
        EXPECT_TRUE(server.Ids("refresh").empty());
    }
}

TEST_F(ProgressKernel, AJobAnnouncesItsTotalsAndPercentages)
{
    kernel->BeginJob(40, 400, false);
    EXPECT_EQ(server.TakeLog(), (Log{"refresh 3000003", "refresh 3000006", "refresh 3000005", "refresh 3000008"}));
    // From here on the counts 3000004 and 3000007 are announced too, after any percentages.
    EXPECT_FALSE(kernel->SetNotifyCounts(true));
    // 4 of 40 units is 10 % of the step and 4 of 400 is 1 % of the job, so both percentages move.
    kernel->Advance(4);
    EXPECT_EQ(server.TakeLog(), (Log{"refresh 3000005", "refresh 3000008", "refresh 3000004", "refresh 3000007"}));
    kernel->Advance(2);  // half a percent of the job: only the step's percentage moves
    EXPECT_EQ(server.TakeLog(), (Log{"refresh 3000005", "refresh 3000004", "refresh 3000007"}));
    EXPECT_EQ(Int(CtvProgressKernel::kStepPercentId), 15);
    EXPECT_EQ(Int(CtvProgressKernel::kOverallPercentId), 1);
}

TEST_F(ProgressKernel, StepListsDriveTheStepTotals)
{
    // One total is a plain job of that total.
    CtvProgressKernel plain;
    RecordingDataServer plainServer;
    plain.Attach(nullptr, &plainServer, nullptr);
    plainServer.TakeLog();
    plain.BeginJob(120, 120, true);
    kernel->BeginJobWithSteps({120}, true);
    EXPECT_EQ(server.TakeLog(), plainServer.TakeLog());
    for (int id = 3000003; id <= 3000008; ++id)
        EXPECT_EQ(Int(id), [&] {
            // Spelled out because Int asks the fixture's server, while this value must come from
            // the plain kernel's.
            CtvDataControl request;
            request.SetData(id, -1, 0, -1);
            plainServer.Update(&request, 0);
            return request.GetInt();
        }()) << id;

    // With more, nothing moves until a step is entered; a step ended early catches the job up.
    kernel->BeginJobWithSteps({100, 300}, true);
    // The job's total is the sum of the list, 100 + 300, known before any step begins.
    EXPECT_EQ(Int(CtvProgressKernel::kOverallTotalId), 400);
    EXPECT_EQ(Int(CtvProgressKernel::kStepTotalId), 0);
    kernel->Advance(10);
    EXPECT_EQ(Int(CtvProgressKernel::kOverallDoneId), 0);

    kernel->BeginStep(0);
    EXPECT_EQ(Int(CtvProgressKernel::kStepTotalId), 100);
    kernel->Advance(40);
    EXPECT_EQ(Int(CtvProgressKernel::kStepPercentId), 40);
    EXPECT_EQ(Int(CtvProgressKernel::kOverallPercentId), 10);
    server.TakeLog();
    // The 60 units not done are credited to the job: 40 + 60 = 100 of 400, or 25 %. The step's own
    // percentage is not announced again.
    kernel->EndStep();
    EXPECT_EQ(Int(CtvProgressKernel::kOverallDoneId), 100);
    EXPECT_EQ(Int(CtvProgressKernel::kOverallPercentId), 25);
    EXPECT_EQ(server.TakeLog(), Log{"refresh 3000008"});

    kernel->BeginStep(1);
    EXPECT_EQ(Int(CtvProgressKernel::kStepTotalId), 300);
    EXPECT_EQ(Int(CtvProgressKernel::kStepPercentId), 0);
    // 100 + 4 of 400 units is 26 %; counted from the 40 units really done it would be 11 %.
    kernel->Advance(4);  // the overall percentage goes on counting from the caught-up count
    EXPECT_EQ(Int(CtvProgressKernel::kOverallPercentId), 26);
}

TEST_F(ProgressKernel, TheRemainingTimeOnlyFallsButForALargeJump)
{
    kernel->RestartClock();
    kernel->BeginJob(4, 4, false);
    // -1 stands for no estimate.
    EXPECT_EQ(kernel->EstimateRemainingTime(), -1);
    kernel->Advance(1);
    Wait(5000);
    EXPECT_EQ(kernel->EstimateRemainingTime(), -1) << "one unit tells nothing";
    Wait(5000);
    kernel->Advance(1);
    // 10 s for half the job, raised by the single-precision 1.2 while the first steps run.
    const double first = 10000 * 1.2000000476837158;
    EXPECT_DOUBLE_EQ(kernel->EstimateRemainingTime(), first);
    EXPECT_DOUBLE_EQ(Double(CtvProgressKernel::kRemainingTimeId), first);
    EXPECT_DOUBLE_EQ(Double(CtvProgressKernel::kElapsedTimeId), 10000);

    // 12.5 s elapsed for half the job, times 1.2, is 15 s. That is above the kept 12 s but below
    // one and a half times it, 18 s, so the kept value is returned.
    Wait(2500);  // 15 s: neither below nor far above the kept estimate
    EXPECT_DOUBLE_EQ(kernel->EstimateRemainingTime(), first);
    // 16 s elapsed times 1.2 is 19.2 s, which passes the 18 s limit.
    Wait(3500);  // 19.2 s: a jump of more than half of a long estimate is taken
    EXPECT_NEAR(kernel->EstimateRemainingTime(), 19200, 0.01);
    kernel->Advance(1);
    // One unit of four is left after 20 s for three: 20 / 3 * 1.2 = 8 s. A lower estimate is taken
    // at once.
    Wait(4000);  // 20 s for three quarters: 8 s
    EXPECT_NEAR(kernel->EstimateRemainingTime(), 8000, 0.01);

    kernel->SetEstimateAfterFirstStep(true);
    kernel->BeginJob(10, 10, false);
    // 5 of the step's 10 units are done. Without the setting above, half a job was enough for an
    // estimate.
    kernel->Advance(5);
    EXPECT_EQ(kernel->EstimateRemainingTime(), -1) << "less than a step's worth done";
}

TEST_F(ProgressKernel, ACancelStopsAskingTheUser)
{
    NotifierRecorder user({1000005});
    int asked = 0;
    // The answer travels back in the notifier itself: the third question is answered with
    // SetContinue(false), and ShouldContinue returns it.
    user.answer = [&](const CtvNotifier& notifier) {
        if (++asked == 3)
            dynamic_cast<const CtvProgressNotifier&>(notifier).SetContinue(false);
    };
    EXPECT_TRUE(kernel->ShouldContinue());
    EXPECT_TRUE(kernel->ShouldContinue());
    EXPECT_FALSE(kernel->ShouldContinue());
    // The refusal is remembered, so these calls return false without publishing a question and the
    // count stays at three.
    EXPECT_FALSE(kernel->ShouldContinue());
    EXPECT_FALSE(kernel->ShouldContinue());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(user.TakeLog(), (Log{"1000005/0", "1000005/0", "1000005/0"}));

    kernel->ClearStopRequest();
    EXPECT_TRUE(kernel->ShouldContinue());
    EXPECT_EQ(asked, 4);
}

TEST(StatusNotifier, MarksTheTextsItChanges)
{
    CtvStatusNotifier status;
    EXPECT_EQ(status.GetCode(), 1);
    EXPECT_FALSE(status.IsStatusTextSet() || status.IsDetailTextSet() || status.IsThirdTextSet());
    status.SetStatusText(CtvString("Rendering image"));
    // Clearing counts as a change: the text is empty yet marked as set, which tells it from the
    // third text, left untouched.
    status.ClearDetailText();
    status.SetCancelDisabled(true);
    EXPECT_TRUE(status.IsStatusTextSet());
    EXPECT_EQ(status.GetStatusText().ToStdString(), "Rendering image");
    EXPECT_TRUE(status.IsDetailTextSet());
    EXPECT_TRUE(status.GetDetailText().IsEmpty());
    EXPECT_FALSE(status.IsThirdTextSet());
    EXPECT_TRUE(status.IsCancelDisabled());
}

}  // namespace
