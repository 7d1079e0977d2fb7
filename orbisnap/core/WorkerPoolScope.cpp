/*
 * Only a scope that made its own pool restores the previous one, before member destruction ends
 * that pool.
 */
#include "WorkerPoolScope.h"

WorkerPoolScope::WorkerPoolScope(int threadCount) : m_pool(WorkerPool::GetCurrent())
{
    if (m_pool)
        return;
    m_own = std::make_unique<WorkerPool>(threadCount);
    m_pool = m_own.get();
    m_previous = WorkerPool::MakeCurrent(m_pool);
}

WorkerPoolScope::~WorkerPoolScope()
{
    if (m_own)
        WorkerPool::MakeCurrent(m_previous);
}
