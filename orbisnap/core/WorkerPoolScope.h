// The pool one operation runs its work on. Inside work of a pool already (an operation called
// from another one, or from a piece of its work) it is that pool, so nested operations share its
// threads and never start more; otherwise it is a pool of the operation's own thread count, the
// calling thread's current pool until the scope ends.
#pragma once

#include <functional>
#include <memory>

#include "WorkerPool.h"

class WorkerPoolScope {
public:
    explicit WorkerPoolScope(int threadCount);
    ~WorkerPoolScope();
    WorkerPoolScope(const WorkerPoolScope&) = delete;
    WorkerPoolScope& operator=(const WorkerPoolScope&) = delete;

    WorkerPool& Pool() const { return *m_pool; }
    int GetThreadCount() const { return m_pool->GetThreadCount(); }
    void Run(int count, const std::function<void(int)>& work) { m_pool->Run(count, work); }

private:
    std::unique_ptr<WorkerPool> m_own;
    WorkerPool* m_pool;
    WorkerPool* m_previous = nullptr;
};
