/*
 * Runs an indexed job on the calling thread and a fixed set of sleeping helpers. Run publishes the
 * job under m_lock, wakes the helpers and takes indices alongside them from one atomic counter,
 * then closes the job and waits for helpers still inside. The job fields are shared, so calls to
 * Run must not overlap or nest.
 */
#include "ColumnWorkers.h"

#include <algorithm>

#include "win/WinSystem.h"

namespace {

constexpr int kMaxAutomaticThreads = 16;

}  // namespace

int ColumnWorkers::AutomaticThreadCount()
{
    return std::clamp(win::ProcessorCount(), 1, kMaxAutomaticThreads);
}

ColumnWorkers::ColumnWorkers(int threadCount)
{
    for (int i = 1; i < threadCount; ++i)
        m_helpers.emplace_back([this] { HelperLoop(); });
}

ColumnWorkers::~ColumnWorkers()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        helper.join();
}

void ColumnWorkers::Run(int count, const std::function<void(int)>& work)
{
    if (m_helpers.empty() || count <= 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_work = &work;
        m_count = count;
        m_next = 0;
        m_failed = false;
        m_error = nullptr;
        m_jobOpen = true;
        ++m_generation;
    }
    m_wake.notify_all();
    Drain();
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // Closed before the wait, so a helper waking later skips this job instead of following
        // m_work to a function the caller may have destroyed.
        m_jobOpen = false;
        m_done.wait(lock, [this] { return m_busyHelpers == 0; });
        m_work = nullptr;
        error = m_error;
    }
    if (error)
        std::rethrow_exception(error);
}

void ColumnWorkers::Drain()
{
    while (!m_failed) {
        // Each thread's last fetch overshoots: 3 columns on 2 threads can leave m_next at 5.
        const int i = m_next.fetch_add(1);
        if (i >= m_count)
            return;
        try {
            (*m_work)(i);
        } catch (...) {
            std::lock_guard<std::mutex> guard(m_lock);
            if (!m_error)
                m_error = std::current_exception();
            m_failed = true;
        }
    }
}

void ColumnWorkers::HelperLoop()
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        m_wake.wait(lock, [&] { return m_stopping || m_generation != seen; });
        if (m_stopping)
            return;
        // Recorded even for a closed job; otherwise the wait's condition would stay true and the
        // helper would spin.
        seen = m_generation;
        if (!m_jobOpen)
            continue;
        ++m_busyHelpers;
        lock.unlock();
        Drain();
        lock.lock();
        if (--m_busyHelpers == 0)
            m_done.notify_one();
    }
}
