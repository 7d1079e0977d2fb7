#include "WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <system_error>
#include <thread>

#include "win/WinSystem.h"

namespace {

constexpr int kMaxAutomaticThreads = 16;
// A thread with nothing to do spins this long before it sleeps: the next job of an operation (the
// next tile of a render), or the end of the last pieces a caller waits for, mostly comes within
// it, and waking a sleeping thread takes 50-200 us on a virtual machine, on the thread that hands
// the job in. A stitch's chain of pair registrations leaves gaps of a few hundred microseconds
// between its jobs, in which helpers spinning 0.2 ms fell asleep.
constexpr auto kSpinBeforeSleep = std::chrono::microseconds(1000);
// How often a polling caller looks whether its job's first piece ended, which tells whether it may
// take pieces itself.
constexpr auto kFirstPieceWait = std::chrono::microseconds(500);

// Spins until `done()` holds or the spin time is up; whether it holds. It lets other threads have
// the processor now and then (about every 20 us: each yield is a system call, dear on a virtual
// machine when several idle threads spin at once), so that on a busy machine spinning takes
// little from them.
template <class Done>
bool SpinUntil(Done&& done)
{
    const auto end = std::chrono::steady_clock::now() + kSpinBeforeSleep;
    for (int round = 1;; ++round) {
        if (done())
            return true;
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
        if (round % 64 == 0) {
            if (std::chrono::steady_clock::now() >= end)
                return done();
            if (round % 512 == 0)
                std::this_thread::yield();  // a thread waiting for this processor goes first
        }
    }
}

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
    // Pieces are claimed without the pool's lock: each thread that works on the job counts itself
    // in `running` first (a helper under the lock, while the job is listed), then claims piece
    // after piece from `next`, which runs past `count` once every piece is taken. Taking the lock
    // for every piece made the threads queue on it, each wait and wake-up a system call.
    std::atomic<int> next{0};
    std::atomic<int> running{0};  // threads inside the job's pieces (read without the lock to spin)
    std::atomic<bool> failed{false};
    std::exception_ptr error;  // the first one; guarded by the pool's lock
    // A polling job times its pieces: its caller takes one only while the longest so far ends
    // before the next poll is due.
    bool timed = false;
    std::atomic<int64_t> longestNanoseconds{0};  // 0 until a piece ended

    bool HasPieces() const
    {
        return !failed.load(std::memory_order_relaxed) && next.load(std::memory_order_relaxed) < count;
    }
    // The next piece for a thread counted in `running`; -1 when none is left or a piece failed.
    int Claim()
    {
        if (failed.load(std::memory_order_relaxed))
            return -1;
        const int piece = next.fetch_add(1, std::memory_order_relaxed);
        return piece < count ? piece : -1;
    }
};

// A helper thread, between pools in the stock.
struct WorkerPool::Helper {
    std::condition_variable assigned;
    WorkerPool* pool = nullptr;  // the pool to serve next; guarded by the stock's lock
    int toStart = 0;  // new helpers it starts for that pool first
};

struct WorkerPool::HelperStock {
    std::mutex lock;
    std::vector<Helper*> waiting;
};

WorkerPool::HelperStock& WorkerPool::Stock()
{
    // Never destroyed: waiting helpers keep waiting on it until the process ends.
    static HelperStock* const stock = new HelperStock;
    return *stock;
}

WorkerPool::WorkerPool(int threadCount) : m_threadCount(std::max(1, threadCount)) {}

WorkerPool::~WorkerPool()
{
    std::unique_lock<std::mutex> lock(m_lock);
    m_stopping = true;
    ++m_posted;
    m_wake.notify_all();
    // Helpers still being started or woken come, find the pool stopping and leave.
    m_helperLeft.wait(lock, [this] { return m_helpers == 0; });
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

int WorkerPool::GetWaitingHelperCount()
{
    HelperStock& stock = Stock();
    std::lock_guard<std::mutex> guard(stock.lock);
    return static_cast<int>(stock.waiting.size());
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
    Post(job, true);

    // Only pieces of its own job: the caller is free again as soon as its job is done.
    job.running.fetch_add(1);
    PerformPieces(job, false);
    job.running.fetch_sub(1);  // only this thread waits for the job to end
    std::unique_lock<std::mutex> lock(m_lock);
    m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
    // Helpers may still be inside pieces of the job, which refer to it and to the caller's data.
    if (job.running > 0) {
        lock.unlock();
        SpinUntil([&job] { return job.running == 0; });
        lock.lock();  // the last piece's end is complete once its lock is let go
    }
    m_pieceEnded.wait(lock, [&job] { return job.running == 0; });
    if (job.error)
        std::rethrow_exception(job.error);
}

void WorkerPool::RunPolling(int count, const std::function<void(int)>& work, const std::function<void()>& poll,
                            std::chrono::milliseconds every)
{
    if (count <= 0)
        return;
    CurrentFor current(this);
    if (m_threadCount == 1) {
        for (int i = 0; i < count; ++i) {
            work(i);
            poll();
        }
        return;
    }
    Job job;
    job.work = &work;
    job.count = count;
    job.timed = true;
    Post(job, false);

    std::unique_lock<std::mutex> lock(m_lock);
    auto polled = std::chrono::steady_clock::now();
    // Whether a piece the caller begins now ends, by the longest piece so far, before the next
    // poll is due: its processor does a share of the work instead of waiting for the helpers.
    auto pieceFits = [&] {
        const int64_t longest = job.longestNanoseconds.load(std::memory_order_relaxed);
        return longest > 0 && std::chrono::steady_clock::now() + std::chrono::nanoseconds(longest) < polled + every;
    };
    while (job.HasPieces() || job.running > 0) {
        if (job.HasPieces() && (m_helpers == 0 || pieceFits())) {
            // No helper came (none could be started), or the piece ends in time: the caller works,
            // polling between pieces.
            job.running.fetch_add(1);
            lock.unlock();
            if (const int piece = job.Claim(); piece >= 0)
                PerformTimed(job, piece);
            lock.lock();
            job.running.fetch_sub(1);
        } else if (job.HasPieces() && job.longestNanoseconds.load(std::memory_order_relaxed) == 0) {
            // Until a piece ended, looked at again every so often.
            m_pieceEnded.wait_until(lock, std::min(polled + every, std::chrono::steady_clock::now() + kFirstPieceWait));
        } else {
            m_pieceEnded.wait_until(lock, polled + every);
        }
        if (std::chrono::steady_clock::now() < polled + every)
            continue;
        lock.unlock();
        std::exception_ptr error = Perform([&poll](int) { poll(); }, 0);
        polled = std::chrono::steady_clock::now();
        lock.lock();
        if (error) {
            lock.unlock();
            Fail(job, std::move(error));
            lock.lock();
        }
    }
    m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), &job));
    if (job.error)
        std::rethrow_exception(job.error);
}

void WorkerPool::Post(Job& job, bool callerWorks)
{
    std::unique_lock<std::mutex> lock(m_lock);
    const bool gather = !m_helpersGathered;
    if (gather) {
        m_helpersGathered = true;
        m_helpers = m_threadCount - 1;
    }
    m_jobs.push_back(&job);
    ++m_posted;
    // Spinning helpers see the job by themselves; of the sleeping ones only as many are woken as
    // the job has pieces for them (waking a thread is a system call, and each one woken for
    // nothing spins and sleeps again).
    const int wake = std::min(m_sleeping, callerWorks ? job.count - 1 : job.count);
    lock.unlock();
    for (int k = 0; k < wake; ++k)
        m_wake.notify_one();
    if (gather)
        GatherHelpers(m_threadCount - 1);
}

void WorkerPool::PerformPieces(Job& job, bool helper)
{
    const uint64_t posted = m_posted.load(std::memory_order_relaxed);
    for (int piece = job.Claim(); piece >= 0; piece = job.Claim()) {
        PerformTimed(job, piece);
        // A job handed in since (mostly one from inside a piece of this one) goes first, as when
        // every piece was taken from the newest job.
        if (helper && m_posted.load(std::memory_order_relaxed) != posted)
            return;
    }
}

void WorkerPool::PerformTimed(Job& job, int piece)
{
    const auto start = job.timed ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point();
    if (std::exception_ptr error = Perform(*job.work, piece))
        Fail(job, std::move(error));
    if (!job.timed)
        return;
    const int64_t took = std::max<int64_t>(1,
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count());
    int64_t longest = job.longestNanoseconds.load(std::memory_order_relaxed);
    while (took > longest && !job.longestNanoseconds.compare_exchange_weak(longest, took, std::memory_order_relaxed)) {
    }
}

void WorkerPool::Fail(Job& job, std::exception_ptr error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!job.error)
        job.error = std::move(error);
    job.failed = true;
}

void WorkerPool::GatherHelpers(int count)
{
    HelperStock& stock = Stock();
    {
        std::lock_guard<std::mutex> guard(stock.lock);
        while (count > 0 && !stock.waiting.empty()) {
            Helper* helper = stock.waiting.back();
            stock.waiting.pop_back();
            helper->pool = this;
            helper->assigned.notify_one();
            --count;
        }
    }
    if (count > 0 && !StartHelper(count - 1))
        Release(count);  // no threads to be had: the ones there share the work
}

bool WorkerPool::StartHelper(int toStart)
{
    auto helper = std::make_unique<Helper>();
    helper->pool = this;
    helper->toStart = toStart;
    try {
        std::thread(HelperMain, helper.get()).detach();
    } catch (const std::system_error&) {
        return false;
    }
    helper.release();  // the thread's own from now on
    ++g_startedThreads;
    return true;
}

void WorkerPool::HelperMain(Helper* helper)
{
    HelperStock& stock = Stock();
    std::unique_lock<std::mutex> lock(stock.lock);
    for (;;) {
        helper->assigned.wait(lock, [helper] { return helper->pool != nullptr; });
        WorkerPool* const pool = helper->pool;
        const int toStart = helper->toStart;
        helper->toStart = 0;
        lock.unlock();
        for (int k = 0; k < toStart; ++k) {
            if (!pool->StartHelper(0)) {
                pool->Release(toStart - k);
                break;
            }
        }
        pool->Serve();
        lock.lock();
        helper->pool = nullptr;
        stock.waiting.push_back(helper);
    }
}

void WorkerPool::Release(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_helpers -= count;
    if (m_helpers == 0)
        m_helperLeft.notify_all();
}

WorkerPool::Job* WorkerPool::NewestJobWithPieces() const
{
    for (auto job = m_jobs.rbegin(); job != m_jobs.rend(); ++job)
        if ((*job)->HasPieces())
            return *job;
    return nullptr;
}

void WorkerPool::EndPieces(Job& job)
{
    if (job.running.fetch_sub(1) != 1)
        return;
    // The caller checks the count under the lock before it waits: taking the lock once the count
    // fell keeps the wake-up from coming between its check and its wait.
    { std::lock_guard<std::mutex> guard(m_lock); }
    m_pieceEnded.notify_all();
}

void WorkerPool::Serve()
{
    MakeCurrent(this);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        Job* job = NewestJobWithPieces();
        if (!job && !m_stopping) {
            const uint64_t posted = m_posted;
            lock.unlock();
            SpinUntil([&] { return m_posted != posted; });
            lock.lock();
            ++m_sleeping;
            m_wake.wait(lock, [&] { return m_stopping || (job = NewestJobWithPieces()) != nullptr; });
            --m_sleeping;
        }
        if (!job)
            break;
        job->running.fetch_add(1);
        lock.unlock();
        PerformPieces(*job, true);
        EndPieces(*job);
        lock.lock();
    }
    MakeCurrent(nullptr);
    // The pool may be gone as soon as the lock is let go.
    if (--m_helpers == 0)
        m_helperLeft.notify_all();
}
