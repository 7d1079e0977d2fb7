// A few threads that share the columns of one warp or normalisation: each column is worked on by
// exactly one thread, and the caller learns of the results only after all columns are done, so
// the outcome does not depend on how many threads there were.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class ColumnWorkers {
public:
    // The calling thread counts as one: threadCount - 1 helpers are started (none for 1 or less).
    explicit ColumnWorkers(int threadCount);
    ~ColumnWorkers();
    ColumnWorkers(const ColumnWorkers&) = delete;
    ColumnWorkers& operator=(const ColumnWorkers&) = delete;

    // The count a setting of 0 stands for: one thread per processor, at most 16.
    static int AutomaticThreadCount();

    // Calls work(i) once for every i in [0, count), on the calling thread and the helpers, and
    // returns when every call has ended. When a call throws, the calls not yet begun are skipped
    // and the first exception is thrown here. Helpers that wake only after the calling thread has
    // taken the last column are not waited for: a small job costs no more than its own work.
    void Run(int count, const std::function<void(int)>& work);

private:
    void HelperLoop();
    // Takes columns until none is left or a call has failed.
    void Drain();

    std::vector<std::thread> m_helpers;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    const std::function<void(int)>* m_work = nullptr;
    int m_count = 0;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_failed{false};
    std::exception_ptr m_error;
    bool m_jobOpen = false;  // helpers may still join the current job
    int m_busyHelpers = 0;  // helpers inside the current job
    uint64_t m_generation = 0;  // one per Run, so that a helper takes each job once
    bool m_stopping = false;
};
