#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <system_error>

#include "win/WinSystem.h"

namespace {

constexpr int kMaxAutomaticThreads = 16;

thread_local WorkerPool* t_current = nullptr;
std::atomic<int64_t> g_startedThreads{0};

// Runs one piece; what it throws is handed back rather than thrown, so that the piece can be
// ended under the pool's lock whatever happened.
std::exception_ptr Perform(const std::function<void(int)>& work, int piece)
{
    try {
        work(piece);
        return nullptr;
    } catch (...) {  // carried to the caller of Run, whatever it is
        return std::current_exception();
    }
}

// Makes a pool current on this thread for one Run, and the earlier one current again after it.
class CurrentFor {
public:
    explicit CurrentFor(WorkerPool* pool) : m_previous(t_current) { t_current = pool; }
    ~CurrentFor() { t_current = m_previous; }
    CurrentFor(const CurrentFor&) = delete;
    CurrentFor& operator=(const CurrentFor&) = delete;

private:
    WorkerPool* m_previous;
};

}  // namespace

struct WorkerPool::Job {
    const std::function<void(int)>* work = nullptr;
    int count = 0;
    // Guarded by the pool's lock.
    int next = 0;  // the first piece not taken yet
    int running = 0;  // pieces taken that have not ended
    bool failed = false;
    std::exception_ptr error;  // the first one

    bool HasPieces() const { return !failed && next < count; }
};

WorkerPool::WorkerPool(int threadCount) : m_threadCount(std::max(1, threadCount)) {}

WorkerPool::~WorkerPool()
{
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_stopping = true;  // no helper starts another from now on
        m_slotFilled.wait(lock, [this] { return m_starting == 0; });
    }
    m_wake.notify_all();
    for (std::thread& helper : m_helpers)
        if (helper.joinable())
            helper.join();
}

int WorkerPool::AutomaticThreadCount()
{
    return std::clamp(win::ProcessorCount(), 1, kMaxAutomaticThreads);
}

WorkerPool* WorkerPool::GetCurrent()
{
    return t_current;
}

WorkerPool* WorkerPool::MakeCurrent(WorkerPool* pool)
{
    WorkerPool* const previous = t_current;
    t_current = pool;
    return previous;
}

void WorkerPool::RunOnCurrent(int count, const std::function<void(int)>& work)
{
    if (WorkerPool* pool = GetCurrent()) {
        pool->Run(count, work);
        return;
    }
    for (int i = 0; i < count; ++i)
        work(i);
}

int64_t WorkerPool::GetStartedThreadCount()
{
    return g_startedThreads.load();
}

void WorkerPool::Run(int count, const std::function<void(int)>& work)
{
    if (count <= 0)
        return;
    CurrentFor current(this);
    if (count == 1 || m_threadCount == 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    Job job;
    job.work = &work;
    job.count = count;
    std::unique_lock<std::mutex> lock(m_lock);
    const bool start = !m_helpersStarted;
    if (start) {
        m_helpersStarted = true;
        m_helpers.resize(size_t(m_threadCount - 1));
        ++m_starting;
    }
    m_jobs.push_back(&job);
    lock.unlock();
    m_wake.notify_all();
    if (start)
        StartHelper(0);

    // Only pieces of its own job: the caller is free again as soon as its job is done.
    lock.lock();
    while (job.HasPieces()) {
        const int piece = job.next++;
        ++job.running;
        lock.unlock();
        std::exception_ptr error = Perform(work, piece);
        lock.lock();
        EndPiece(job, std::move(error));
    }
    m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
    // Helpers may still be inside pieces of the job, which refer to it and to the caller's data.
    m_pieceEnded.wait(lock, [&job] { return job.running == 0; });
    if (job.error)
        std::rethrow_exception(job.error);
}

void WorkerPool::StartHelper(int slot)
{
    std::thread helper;
    try {
        helper = std::thread([this, slot] { HelperLoop(slot); });
        ++g_startedThreads;
    } catch (const std::system_error&) {
        // No more threads to be had: the ones running share the work.
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_helpers[size_t(slot)] = std::move(helper);
    if (--m_starting == 0)
        m_slotFilled.notify_all();
}

WorkerPool::Job* WorkerPool::NewestJobWithPieces() const
{
    for (auto job = m_jobs.rbegin(); job != m_jobs.rend(); ++job)
        if ((*job)->HasPieces())
            return *job;
    return nullptr;
}

void WorkerPool::EndPiece(Job& job, std::exception_ptr error)
{
    if (error) {
        if (!job.error)
            job.error = std::move(error);
        job.failed = true;
    }
    if (--job.running == 0)
        m_pieceEnded.notify_all();
}

void WorkerPool::HelperLoop(int slot)
{
    MakeCurrent(this);
    std::unique_lock<std::mutex> lock(m_lock);
    // The helpers of slots 2·slot + 1 and 2·slot + 2, unless the pool is being destroyed.
    int children[2], childCount = 0;
    for (const int child : {2 * slot + 1, 2 * slot + 2})
        if (!m_stopping && child < static_cast<int>(m_helpers.size()))
            children[childCount++] = child;
    m_starting += childCount;
    lock.unlock();
    for (int k = 0; k < childCount; ++k)
        StartHelper(children[k]);
    lock.lock();
    for (;;) {
        Job* job = nullptr;
        m_wake.wait(lock, [&] { return m_stopping || (job = NewestJobWithPieces()) != nullptr; });
        if (!job)
            return;
        const int piece = job->next++;
        ++job->running;
        lock.unlock();
        std::exception_ptr error = Perform(*job->work, piece);
        lock.lock();
        EndPiece(*job, std::move(error));
    }
}
