#include "CtvKernel.h"

namespace {

// The manager is built with the default history of 20 actions, then allowed to keep practically
// everything; the wizard sets its own limit once the top kernel stands.
constexpr unsigned kInitialHistoryLimit = 20;
constexpr unsigned kHistoryLimit = 1000000;

}  // namespace

CtvKernel::CtvKernel() : m_database(true), m_actionManager(kInitialHistoryLimit)
{
    m_actionManager.SetHistoryLimit(kHistoryLimit);
}

CtvKernel::~CtvKernel() = default;

// Values 1000003 to 1000007 and commands 1000010 to 1000013; no group.
void CtvKernel::DeclareIds() { CtvSubKernel::DeclareIds(1000000, 1000001, 1000002, 1000008, 1000009, 1000014); }
