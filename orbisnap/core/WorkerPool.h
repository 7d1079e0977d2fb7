// A fixed set of threads that share the pieces of independent work. The thread that hands in a job
// works on it too, so a pool of n threads has n - 1 helpers, from its first job that can use them.
// Helper threads outlive their pools: when a pool ends its helpers wait for the next one, which
// takes them instead of starting threads (1-2 ms for seven here, with page faults held up the
// while). Only what no waiting helper covers is started, by one new thread that starts the others,
// so the caller goes to work at once.
// A job handed in from inside a piece of another one shares the same threads (idle helpers join
// it), so nested work never starts threads of its own. Every piece must write only its own part of
// the result: the outcome is then the same whichever thread did what, and on any number of threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

class WorkerPool {
public:
    // Fewer than 1 counts as 1: every piece then runs on the calling thread.
    explicit WorkerPool(int threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // The count a setting of 0 stands for: one thread per processor, at most 16.
    static int AutomaticThreadCount();
    // The pool whose work the calling thread does (as its helper, inside its Run, or inside the
    // WorkerPoolScope that made it); null outside any.
    static WorkerPool* GetCurrent();
    // Run on the current pool; without one, every piece runs on the calling thread.
    static void RunOnCurrent(int count, const std::function<void(int)>& work);
    // Helper threads started so far by every pool of the process.
    static int64_t GetStartedThreadCount();
    // Helper threads waiting for a pool.
    static int GetWaitingHelperCount();

    int GetThreadCount() const { return m_threadCount; }

    // Calls work(i) once for every i in [0, count) and returns when every call has ended. The
    // calling thread takes pieces of this job only, free helpers take pieces of the newest job
    // that has some left. When a piece throws, the pieces not yet begun are skipped and the first
    // exception is thrown here once the pieces under way have ended: an exception of a helper
    // reaches the caller as it was thrown.
    void Run(int count, const std::function<void(int)>& work);
    // As Run, but the calling thread stays free for `poll`, called on it about every `every`
    // while the helpers work (a window's progress and Cancel stay alive during long work). The
    // caller takes a piece only when the pool has no helper, or when the longest piece so far
    // would end before the next poll is due. What `poll` throws stops the pieces not yet begun
    // and is thrown here once those under way have ended.
    void RunPolling(int count, const std::function<void(int)>& work, const std::function<void()>& poll,
                    std::chrono::milliseconds every);

private:
    friend class WorkerPoolScope;
    struct Job;
    struct Helper;
    struct HelperStock;

    // Makes `pool` the calling thread's current pool; returns the one it replaces.
    static WorkerPool* MakeCurrent(WorkerPool* pool);
    static HelperStock& Stock();
    // What a helper thread does for as long as the process runs: serve the pools it is given.
    static void HelperMain(Helper* helper);
    // Starts a helper thread for this pool, which has counted it (and the `toStart` more it is to
    // start before it serves); false, with nothing started, when no thread can be had.
    bool StartHelper(int toStart);
    // Hands the pool `count` helpers, waiting ones first; without m_lock held.
    void GatherHelpers(int count);
    // Counted helpers that will not serve after all, or have served.
    void Release(int count);
    // Works on the pool's jobs until it stops.
    void Serve();
    Job* NewestJobWithPieces() const;
    // Works on the job's pieces until none is left (a helper: or a job was handed in since); the
    // calling thread is counted in it.
    void PerformPieces(Job& job, bool helper);
    // Performs the piece, timing it when the job is timed.
    void PerformTimed(Job& job, int piece);
    // Records a piece's exception (the first one is kept) and skips the pieces not yet begun;
    // without m_lock held.
    void Fail(Job& job, std::exception_ptr error);
    // A helper stops counting in the job, waking its caller when it was the last; without m_lock
    // held.
    void EndPieces(Job& job);
    // Hands the job to the pool's helpers (gathered at its first job); without m_lock held.
    // `callerWorks`: the caller takes pieces of the job too.
    void Post(Job& job, bool callerWorks);

    const int m_threadCount;
    bool m_helpersGathered = false;
    int m_helpers = 0;  // helpers given to the pool that have not left it yet
    std::mutex m_lock;
    std::condition_variable m_wake;  // helpers: a job came or the pool stops
    int m_sleeping = 0;  // helpers waiting on m_wake
    std::condition_variable m_pieceEnded;  // callers of Run: a job may have ended
    std::condition_variable m_helperLeft;  // the destructor: m_helpers may have reached 0
    std::vector<Job*> m_jobs;  // jobs whose pieces may not all be taken, oldest first
    bool m_stopping = false;
    std::atomic<uint64_t> m_posted{0};  // jobs handed in, and the stop: what spinning helpers watch
};
