// The progress of a long computation: counts and percentages of the current step and of the whole
// job, elapsed and remaining time, and the flag through which the user stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CtvSubKernel.h"
#include "core/CtvStopWatch.h"

// The computations report through it (by way of the top kernel's progress interface) and the
// progress page reads it through the value ids 3000003 to 3000011, which it announces as they
// change. Counts are 32-bit; a percentage of a total of 100 units or more moves by counting units
// towards the next percent, so that each unit of work costs no division.
class CtvProgressKernel : public CtvSubKernel {
public:
    // The value ids.
    static constexpr int kStepTotalId = 3000003;
    static constexpr int kStepDoneId = 3000004;
    static constexpr int kStepPercentId = 3000005;
    static constexpr int kOverallTotalId = 3000006;
    static constexpr int kOverallDoneId = 3000007;
    static constexpr int kOverallPercentId = 3000008;
    static constexpr int kElapsedTimeId = 3000009;  // milliseconds
    static constexpr int kRemainingTimeId = 3000010;  // milliseconds
    static constexpr int kStepStartTimeId = 3000011;  // milliseconds

    CtvProgressKernel();
    ~CtvProgressKernel() override;

    void DeclareIds() override;
    void GetValue(CtvDataControl* control) override;

    // Each sets its flag and answers the previous value.
    bool SetNotifyCounts(bool notify);  // also announce the done counts
    bool SetEstimateAfterFirstStep(bool estimate);  // no estimate before one step's worth is done
    bool SetHoldAt99(bool hold);  // show a complete percentage as 99

    void Reset();  // ClearStopRequest, then ClearCounters
    void ClearStopRequest();
    void ClearCounters();
    void RestartClock();

    void BeginJob(int32_t stepTotal, int32_t overallTotal, bool overallFollowsSteps);
    // One total is BeginJob with it for step and job; with more, the job is their sum and each
    // BeginStep enters the next of them.
    void BeginJobWithSteps(const std::vector<int32_t>& stepTotals, bool overallFollowsSteps);
    void SetStepTotal(int32_t total);
    void ClearStepCounters();
    int32_t GetStepTotal() const { return m_step.total; }

    // What the computations call.
    bool ShouldContinue();  // false once the user stopped the job, publishing nothing more
    void Advance(int32_t amount);
    void BeginStep(int32_t index);
    void EndStep();

    double EstimateRemainingTime();  // milliseconds, -1 while nothing can be told

private:
    static constexpr double kNoEstimate = 1e50;  // above any estimate, so the first one is taken

    struct Count {
        int32_t total = 0;
        int32_t done = 0;
        int32_t percent = 0;
        int32_t granularity = 0;  // total / 100: units per percent, 0 below 100 units
        int32_t remainder = 0;  // units counted towards the next percent
    };

    void SetTotal(Count& count, int32_t total);
    // Adds `amount` to the percentage of `count`, whose done count already has it; true when the
    // shown percentage changed.
    bool AdvancePercent(Count& count, int32_t amount);
    int32_t Shown(int32_t percent) const;
    void Announce(int id);
    void AnnounceJob();

    std::vector<int32_t> m_steps;
    size_t m_nextStep = 0;
    Count m_step;
    Count m_overall;
    int32_t m_overallBase = 0;  // the totals of the steps entered so far
    bool m_overallFollowsSteps = false;
    bool m_notifyCounts = false;
    bool m_holdAt99 = true;
    CtvStopWatch m_stopWatch;
    double m_stepStartTime = 0;
    double m_keptEstimate = kNoEstimate;
    bool m_estimateAfterFirstStep = false;
    bool m_continue = true;
};
