/*
 * Counts the calls it receives; with m_cancelAt at 3, Continue answers true, true, then false from
 * there on.
 */
#include "FakeProgress.h"

bool FakeProgress::Continue()
{
    ++m_continueCalls;
    return m_cancelAt <= 0 || m_continueCalls < m_cancelAt;
}

void FakeProgress::Advance(int amount)
{
    ++m_advanceCalls;
    m_advancedAmount += amount;
}

void FakeProgress::BeginPhase(int)
{
    ++m_beginPhaseCalls;
}

void FakeProgress::EndPhase()
{
    ++m_endPhaseCalls;
}
