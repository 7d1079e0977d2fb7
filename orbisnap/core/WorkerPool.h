// A fixed set of threads that share the pieces of independent work. The thread that hands in a job
// works on it too, so a pool of n threads starts n - 1 helpers, at its first job that can use them:
// the caller starts one and goes to work, and every helper starts up to two more before it joins
// in, so no thread waits for all the others to be made.
// A job handed in from inside a piece of another one shares the same threads (idle helpers join
// it), so nested work never starts threads of its own. Every piece must write only its own part of
// the result: the outcome is then the same whichever thread did what, and on any number of threads.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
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
    // Helpers started so far by every pool of the process.
    static int64_t GetStartedThreadCount();

    int GetThreadCount() const { return m_threadCount; }

    // Calls work(i) once for every i in [0, count) and returns when every call has ended. The
    // calling thread takes pieces of this job only, free helpers take pieces of the newest job
    // that has some left. When a piece throws, the pieces not yet begun are skipped and the first
    // exception is thrown here once the pieces under way have ended: an exception of a helper
    // reaches the caller as it was thrown.
    void Run(int count, const std::function<void(int)>& work);

private:
    friend class WorkerPoolScope;
    struct Job;

    // Makes `pool` the calling thread's current pool; returns the one it replaces.
    static WorkerPool* MakeCurrent(WorkerPool* pool);
    // Starts the helper of the given slot, which m_starting counts; without m_lock held.
    void StartHelper(int slot);
    Job* NewestJobWithPieces() const;
    void EndPiece(Job& job, std::exception_ptr error);
    void HelperLoop(int slot);

    const int m_threadCount;
    std::vector<std::thread> m_helpers;  // a slot per helper, filled as each is started
    bool m_helpersStarted = false;
    int m_starting = 0;  // helpers promised a start whose slot is not filled yet
    std::mutex m_lock;
    std::condition_variable m_slotFilled;  // the destructor: m_starting may have reached 0
    std::condition_variable m_wake;  // helpers: a job came or the pool stops
    std::condition_variable m_pieceEnded;  // callers of Run: a job may have ended
    std::vector<Job*> m_jobs;  // jobs whose pieces may not all be taken, oldest first
    bool m_stopping = false;
};
