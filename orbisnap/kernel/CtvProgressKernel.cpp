/*
 * Counts the work of a running computation for its current step and for the whole job, and turns
 * the counts into percentages and a remaining time. A job is opened with BeginJob or
 * BeginJobWithSteps, then passes through BeginStep, Advance and EndStep, while ShouldContinue asks
 * whether to go on. Changed counts are announced by value id, and readers fetch them through
 * GetValue. The clock is separate from the counters: opening a job does not restart it, so
 * RestartClock has to be called for the times to belong to the new job.
 */
#include "CtvProgressKernel.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "CtvProgressNotifier.h"
#include "core/CtvDataControl.h"

namespace {

constexpr int kProgressKernelAllFlags = 31;
constexpr int32_t kComplete = 100;
// The running estimate is raised by a fifth while less than two steps' worth of work is done,
// the single-precision constant taken as it is.
constexpr double kEarlyEstimateFactor = static_cast<double>(1.2f);
// A later estimate is taken when it falls, or when it jumps past half as much again of a kept
// estimate of more than ten seconds.
constexpr double kJumpFactor = 1.5;
constexpr double kLongEstimate = 10000;

// Counts stay within 32 bits whatever a computation reports.
int32_t Saturate(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// done / total × 100, truncated towards zero; 0 without a total.
int32_t Percent(int32_t done, int32_t total)
{
    // The product is made in 64 bits, so a large done count cannot overflow before the division; 1
    // of 3 gives 33.
    return total == 0 ? 0 : Saturate(static_cast<int64_t>(done) * kComplete / total);
}

}  // namespace

CtvProgressKernel::CtvProgressKernel()
{
    m_stopWatch.InitFrequency();
    m_stopWatch.Reset();
}

CtvProgressKernel::~CtvProgressKernel() = default;

// Values 3000003 to 3000011; no group and no command.
void CtvProgressKernel::DeclareIds() { CtvSubKernel::DeclareIds(3000000, 3000001, 3000002, 3000012, 3000013, 3000014); }

void CtvProgressKernel::GetValue(CtvDataControl* control)
{
    switch (control->GetData()) {
    case kStepTotalId: control->SetInt(m_step.total); break;
    case kStepDoneId: control->SetInt(m_step.done); break;
    case kStepPercentId: control->SetInt(m_step.percent); break;
    case kOverallTotalId: control->SetInt(m_overall.total); break;
    case kOverallDoneId: control->SetInt(m_overall.done); break;
    case kOverallPercentId: control->SetInt(m_overall.percent); break;
    // The three times are not announced here, so a reader has to ask for them; asking for the
    // remaining time also updates the kept estimate.
    case kElapsedTimeId: control->SetDouble(m_stopWatch.GetTotal()); break;
    case kRemainingTimeId: control->SetDouble(EstimateRemainingTime()); break;
    case kStepStartTimeId: control->SetDouble(m_stepStartTime); break;
    default: break;
    }
}

bool CtvProgressKernel::SetNotifyCounts(bool notify) { return std::exchange(m_notifyCounts, notify); }

bool CtvProgressKernel::SetEstimateAfterFirstStep(bool estimate)
{
    return std::exchange(m_estimateAfterFirstStep, estimate);
}

bool CtvProgressKernel::SetHoldAt99(bool hold) { return std::exchange(m_holdAt99, hold); }

void CtvProgressKernel::Reset()
{
    ClearStopRequest();
    ClearCounters();
}

void CtvProgressKernel::ClearStopRequest() { m_continue = true; }

void CtvProgressKernel::ClearCounters()
{
    m_step = Count();
    m_overall = Count();
    m_overallBase = 0;
    m_steps.clear();
    m_nextStep = 0;
}

void CtvProgressKernel::RestartClock()
{
    m_stopWatch.Reset();
    m_stopWatch.Start();
    // Without this, a low estimate left by the last job would hold down those of the new one.
    m_keptEstimate = kNoEstimate;
}

void CtvProgressKernel::BeginJob(int32_t stepTotal, int32_t overallTotal, bool overallFollowsSteps)
{
    Reset();
    SetTotal(m_step, stepTotal);
    SetTotal(m_overall, overallTotal);
    m_overallFollowsSteps = overallFollowsSteps;
    AnnounceJob();
}

void CtvProgressKernel::BeginJobWithSteps(const std::vector<int32_t>& stepTotals, bool overallFollowsSteps)
{
    Reset();
    if (stepTotals.empty())
        return;
    // m_steps stays empty on this path, so BeginStep works from its index instead of the list.
    if (stepTotals.size() == 1) {
        BeginJob(stepTotals.front(), stepTotals.front(), overallFollowsSteps);
        return;
    }
    m_steps = stepTotals;
    m_nextStep = 0;
    int64_t sum = 0;
    for (int32_t total : stepTotals)
        sum += total;
    SetTotal(m_overall, Saturate(sum));
    m_overallFollowsSteps = overallFollowsSteps;
    AnnounceJob();  // the step total stays 0 until the first step is entered
}

void CtvProgressKernel::SetStepTotal(int32_t total)
{
    SetTotal(m_step, total);
    Announce(kStepTotalId);
    Announce(kStepPercentId);
    if (m_notifyCounts)
        Announce(kStepDoneId);
}

void CtvProgressKernel::ClearStepCounters() { m_step = Count(); }

bool CtvProgressKernel::ShouldContinue()
{
    // A stop lasts until ClearStopRequest, which Reset calls and so does the opening of a job.
    if (m_continue) {
        CtvProgressNotifier notifier;
        Publish(notifier);
        m_continue = notifier.GetContinue();
    }
    return m_continue;
}

void CtvProgressKernel::Advance(int32_t amount)
{
    // A step total of 0 also ends here, so after BeginJobWithSteps with several totals no work
    // counts until BeginStep.
    if (m_step.done >= m_step.total)
        return;
    m_step.done = Saturate(static_cast<int64_t>(m_step.done) + amount);
    // Taken before the amount is added, so that the amount completing the job still moves its
    // percentage.
    const bool overallRuns = m_overall.done < m_overall.total;
    if (overallRuns)
        m_overall.done = Saturate(static_cast<int64_t>(m_overall.done) + amount);
    if (AdvancePercent(m_step, amount))
        Announce(kStepPercentId);
    if (overallRuns && AdvancePercent(m_overall, amount))
        Announce(kOverallPercentId);
    if (m_notifyCounts) {
        Announce(kStepDoneId);
        Announce(kOverallDoneId);
    }
}

void CtvProgressKernel::BeginStep(int32_t index)
{
    m_step.done = 0;
    m_step.percent = 0;
    m_step.remainder = 0;
    m_stepStartTime = m_stopWatch.GetTotal();
    if (!m_steps.empty()) {
        if (m_nextStep < m_steps.size())
            SetTotal(m_step, m_steps[m_nextStep++]);
        // Past the last step its total is added again.
        m_overallBase = Saturate(static_cast<int64_t>(m_overallBase) + m_step.total);
    } else {
        // The index has to count from 1 for the base to include the step being entered: index 3
        // with steps of 50 gives 150.
        m_overallBase = Saturate(static_cast<int64_t>(m_step.total) * index);
    }
    Announce(kStepTotalId);
    Announce(kStepPercentId);
    if (m_notifyCounts)
        Announce(kStepDoneId);
}

void CtvProgressKernel::EndStep()
{
    if (!m_overallFollowsSteps)
        return;
    // A step that ends early counts in full: with steps of 30 and 50, ending the first after 10
    // units raises the done count from 10 to 30, and the percentage to 30 × 100 / 80 = 37.
    m_overall.done = std::max(m_overall.done, m_overallBase);
    // Steps that announce more than the job holds must not show more than the whole of it.
    const int32_t percent = std::min(Percent(m_overall.done, m_overall.total), kComplete);
    if (percent != m_overall.percent) {
        m_overall.percent = percent;
        // Realigned with the raised done count, so that Advance goes on from the right place
        // within the percent.
        if (m_overall.granularity != 0)
            m_overall.remainder = m_overall.done % m_overall.granularity;
        Announce(kOverallPercentId);
    }
    if (m_notifyCounts)
        Announce(kOverallDoneId);
}

double CtvProgressKernel::EstimateRemainingTime()
{
    const int32_t done = m_overall.done;
    if (done < 2 || (m_estimateAfterFirstStep && done < m_step.total))
        return -1;
    // Assumes the rest runs at the speed so far: 25 of 100 units in 30000 ms leave 30000 × (4 − 1)
    // = 90000 ms, or about 108000 while the early factor applies.
    double estimate = m_stopWatch.GetTotal() * (static_cast<double>(m_overall.total) / done - 1);
    if (done < 2 * static_cast<int64_t>(m_step.total))
        estimate *= kEarlyEstimateFactor;
    // The time shown only falls, unless a long estimate jumps well upwards.
    if (estimate < m_keptEstimate || (estimate > kJumpFactor * m_keptEstimate && m_keptEstimate > kLongEstimate))
        m_keptEstimate = estimate;
    // From a kept 20000, an estimate of 25000 is ignored and 31000 is taken; a kept 8000 gives way
    // only to lower values.
    return m_keptEstimate;
}

void CtvProgressKernel::SetTotal(Count& count, int32_t total)
{
    count.total = total;
    count.granularity = total >= kComplete ? total / kComplete : 0;
}

bool CtvProgressKernel::AdvancePercent(Count& count, int32_t amount)
{
    // A total of 250 makes 2 units a percent: an advance of 5 gains 2 percent and carries 1 unit
    // over.
    if (count.granularity != 0) {
        count.remainder = Saturate(static_cast<int64_t>(count.remainder) + amount);
        if (count.remainder < count.granularity)
            return false;
        const int32_t gained = count.remainder / count.granularity;
        count.remainder -= gained * count.granularity;
        // The granularity is rounded down, so the percentage can run ahead of the work, 250 units
        // reaching 100 percent at 200; hence the cap.
        count.percent = Shown(Saturate(std::min<int64_t>(static_cast<int64_t>(count.percent) + gained, kComplete)));
        return true;
    }
    // Totals below 100 are worked out afresh from the done count: 3 of 40 gives 7.
    const int32_t percent = Percent(count.done, count.total);
    if (percent == count.percent)
        return false;
    count.percent = Shown(std::min(percent, kComplete));
    return true;
}

// AdvancePercent stores the held 99 as the percentage itself; EndStep sets its percentage without
// this hold.
int32_t CtvProgressKernel::Shown(int32_t percent) const
{
    return m_holdAt99 && percent == kComplete ? kComplete - 1 : percent;
}

void CtvProgressKernel::Announce(int id) { Refresh(id, kProgressKernelAllFlags); }

void CtvProgressKernel::AnnounceJob()
{
    Announce(kStepTotalId);
    Announce(kOverallTotalId);
    Announce(kStepPercentId);
    Announce(kOverallPercentId);
    if (m_notifyCounts) {
        Announce(kStepDoneId);
        Announce(kOverallDoneId);
    }
}
