// A progress service for engine tests: counts every call and, when asked, answers false from its
// Nth Continue on (and keeps answering false, as the real one does).
#pragma once

#include "stitch/CtvComputationProgress_Itf.h"

class FakeProgress : public virtual CtvComputationProgress_Itf {
public:
    // 0 never cancels; n cancels at the nth Continue and every later one.
    explicit FakeProgress(int cancelAt = 0) : m_cancelAt(cancelAt) {}

    bool Continue() override;
    void Advance(int amount) override;
    void BeginPhase(int count) override;
    void EndPhase() override;

    void CancelAt(int call) { m_cancelAt = call; }
    int ContinueCalls() const { return m_continueCalls; }
    int AdvanceCalls() const { return m_advanceCalls; }
    long long AdvancedAmount() const { return m_advancedAmount; }
    int BeginPhaseCalls() const { return m_beginPhaseCalls; }
    int EndPhaseCalls() const { return m_endPhaseCalls; }

private:
    int m_cancelAt;
    int m_continueCalls = 0;
    int m_advanceCalls = 0;
    long long m_advancedAmount = 0;
    int m_beginPhaseCalls = 0;
    int m_endPhaseCalls = 0;
};
