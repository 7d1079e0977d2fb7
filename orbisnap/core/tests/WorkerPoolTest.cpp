#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/WorkerPool.h"
#include "core/WorkerPoolScope.h"

namespace {

// The threads that ran pieces.
class ThreadSet {
public:
    void Note()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_ids.insert(std::this_thread::get_id());
    }
    std::set<std::thread::id> Ids()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ids;
    }

private:
    std::mutex m_lock;
    std::set<std::thread::id> m_ids;
};

void Pause()
{
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

}  // namespace

TEST(WorkerPool, NestedJobsRunEveryPieceOnceOnThePoolsOwnThreads)
{
    for (const int threads : {1, 3}) {
        const int64_t startedBefore = WorkerPool::GetStartedThreadCount();
        auto owned = std::make_unique<WorkerPool>(threads);
        WorkerPool& pool = *owned;
        constexpr int kOuter = 6, kInner = 40;
        std::vector<std::atomic<int>> runs(kOuter * kInner);
        ThreadSet ran;
        for (int round = 0; round < 2; ++round) {
            pool.Run(kOuter, [&](int outer) {
                EXPECT_EQ(WorkerPool::GetCurrent(), &pool);
                // As numeric code does: it knows nothing of the pool it runs on.
                WorkerPool::RunOnCurrent(kInner, [&](int inner) {
                    ++runs[outer * kInner + inner];
                    ran.Note();
                    Pause();
                });
            });
        }
        for (const std::atomic<int>& count : runs)
            EXPECT_EQ(count, 2) << threads << " threads";
        EXPECT_LE(ran.Ids().size(), static_cast<size_t>(threads));
        // Helpers are gathered once, at the first job, and never for nested jobs (counted once
        // the pool is gone: a job can end before every helper is up); waiting ones are taken
        // before any is started.
        owned.reset();
        EXPECT_LE(WorkerPool::GetStartedThreadCount() - startedBefore, threads - 1);
        EXPECT_EQ(WorkerPool::GetCurrent(), nullptr);
    }
}

TEST(WorkerPool, APoolGoneWhileItsHelpersAreStillComingEndsCleanly)
{
    // The caller's job can end before its helpers have all come (they are woken or started one
    // after the other): the pool must then wait for those under way before it ends, and lose no
    // piece meanwhile.
    constexpr int kPools = 50, kThreads = 8;
    for (int round = 0; round < kPools; ++round) {
        WorkerPool pool(kThreads);
        std::atomic<int> done{0};
        pool.Run(2, [&](int) { ++done; });
        ASSERT_EQ(done, 2);
    }
}

TEST(WorkerPool, ThePoolsHelpersWaitForTheNextPoolInsteadOfEnding)
{
    constexpr int kThreads = 4;
    {
        WorkerPool first(kThreads);
        first.Run(kThreads * 4, [](int) { Pause(); });
    }
    // The first pool's helpers go back to waiting just after it ends.
    for (int tries = 0; tries < 1000 && WorkerPool::GetWaitingHelperCount() < kThreads - 1; ++tries)
        Pause();
    ASSERT_GE(WorkerPool::GetWaitingHelperCount(), kThreads - 1);
    const int64_t startedBefore = WorkerPool::GetStartedThreadCount();
    WorkerPool next(kThreads);
    ThreadSet ran;
    next.Run(200, [&](int) {
        ran.Note();
        Pause();
    });
    EXPECT_EQ(WorkerPool::GetStartedThreadCount(), startedBefore);
    EXPECT_GT(ran.Ids().size(), 1u);
}

TEST(WorkerPool, SleepingHelpersAreWokenForAsManyPiecesAsAJobHas)
{
    // Every piece waits until all are under way at once, so a job ends only when every helper
    // it needs was woken. Between jobs the helpers have spun out and sleep; a job of two pieces
    // in between wakes one of them, and must leave the others to be woken by the next job.
    constexpr int kThreads = 4;
    WorkerPool pool(kThreads);
    pool.Run(kThreads, [](int) {});
    for (const int pieces : {kThreads, 2, kThreads, kThreads}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::atomic<int> begun{0};
        std::atomic<bool> allTogether{true};
        pool.Run(pieces, [&](int) {
            ++begun;
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (begun < pieces && std::chrono::steady_clock::now() < end)
                std::this_thread::yield();
            if (begun < pieces)
                allTogether = false;
        });
        EXPECT_TRUE(allTogether) << pieces << " pieces";
    }
    // A polling caller leaves every piece to the helpers, a single one too.
    for (const int pieces : {1, kThreads - 1}) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::atomic<int> done{0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        EXPECT_NO_THROW(pool.RunPolling(
            pieces, [&](int) { ++done; },
            [&] {
                if (std::chrono::steady_clock::now() > end)
                    throw std::runtime_error("no helper took the pieces");
            },
            std::chrono::milliseconds(1)))
            << pieces << " pieces";
        EXPECT_EQ(done, pieces);
    }
}

TEST(WorkerPool, AHelpersExceptionReachesTheCallerAndSkipsThePiecesNotBegun)
{
    struct HelperFailure {};
    WorkerPool pool(4);
    const std::thread::id caller = std::this_thread::get_id();
    constexpr int kPieces = 2000;
    std::atomic<int> begun{0};
    EXPECT_THROW(pool.Run(kPieces,
                     [&](int) {
                         ++begun;
                         if (std::this_thread::get_id() != caller)
                             throw HelperFailure();
                         Pause();
                     }),
        HelperFailure);
    EXPECT_LT(begun, kPieces);

    // The caller's own exception, from a nested job; the pool works on afterwards.
    EXPECT_THROW(pool.Run(3, [&](int) { WorkerPool::RunOnCurrent(5, [](int) { throw std::bad_alloc(); }); }),
        std::bad_alloc);
    std::atomic<int> done{0};
    pool.Run(100, [&](int) { ++done; });
    EXPECT_EQ(done, 100);
}

// Long pieces on the helpers; the caller polls between, on its own thread, and runs no piece
// that would end after its next poll while it has helpers. Alone, it runs the pieces itself and
// polls after each.
TEST(WorkerPool, RunPollingKeepsTheCallerFreeToPollWhileHelpersWork)
{
    using namespace std::chrono_literals;
    for (const int threads : {1, 4}) {
        WorkerPool pool(threads);
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<std::atomic<int>> runs(6);
        std::atomic<int> onCaller{0};
        int polls = 0;
        bool pollOffCaller = false;
        const auto start = std::chrono::steady_clock::now();
        pool.RunPolling(static_cast<int>(runs.size()),
            [&](int i) {
                ++runs[size_t(i)];
                onCaller += std::this_thread::get_id() == caller;
                std::this_thread::sleep_for(100ms);
            },
            [&] {
                ++polls;
                pollOffCaller = pollOffCaller || std::this_thread::get_id() != caller;
            },
            10ms);
        const auto took = std::chrono::steady_clock::now() - start;
        for (const auto& count : runs)
            EXPECT_EQ(count, 1) << threads << " threads";
        EXPECT_FALSE(pollOffCaller);
        if (threads == 1) {
            EXPECT_EQ(onCaller, 6);
            EXPECT_EQ(polls, 6);
        } else {
            EXPECT_EQ(onCaller, 0);
            EXPECT_GE(polls, static_cast<int>(took / 10ms) / 3) << "polled too seldom";
        }
    }

    // Short pieces: the caller works too between its polls, and still polls in time.
    {
        WorkerPool pool(4);
        const std::thread::id caller = std::this_thread::get_id();
        std::atomic<int> onCaller{0}, done{0};
        auto lastPoll = std::chrono::steady_clock::now();
        auto longestGap = std::chrono::steady_clock::duration::zero();
        pool.RunPolling(
            300,
            [&](int) {
                onCaller += std::this_thread::get_id() == caller;
                std::this_thread::sleep_for(1ms);
                ++done;
            },
            [&] {
                const auto now = std::chrono::steady_clock::now();
                longestGap = std::max(longestGap, now - lastPoll);
                lastPoll = now;
            },
            20ms);
        EXPECT_EQ(done, 300);
        EXPECT_GT(onCaller, 0);
        // A poll is due every 20 ms; a piece the caller begins ends before that, give or take the
        // scheduler's delays.
        EXPECT_LT(longestGap, 60ms);
    }

    // What the poll throws stops the pieces not yet begun and reaches the caller after the others.
    struct PollFailure {};
    WorkerPool pool(3);
    std::atomic<int> begun{0}, ended{0};
    EXPECT_THROW(pool.RunPolling(
                     200,
                     [&](int) {
                         ++begun;
                         std::this_thread::sleep_for(std::chrono::milliseconds(5));
                         ++ended;
                     },
                     [] { throw PollFailure(); }, std::chrono::milliseconds(1)),
        PollFailure);
    EXPECT_LT(begun, 200);
    EXPECT_EQ(begun, ended);
}

TEST(WorkerPoolScope, AnOperationInsideAnotherSharesItsPool)
{
    // Outside any pool, work stays on the calling thread.
    ThreadSet alone;
    WorkerPool::RunOnCurrent(20, [&](int) { alone.Note(); });
    EXPECT_EQ(alone.Ids(), std::set<std::thread::id>{std::this_thread::get_id()});

    const int64_t startedBefore = WorkerPool::GetStartedThreadCount();
    {
        WorkerPoolScope outer(3);
        EXPECT_EQ(WorkerPool::GetCurrent(), &outer.Pool());
        {
            WorkerPoolScope inner(8);
            EXPECT_EQ(&inner.Pool(), &outer.Pool());
            EXPECT_EQ(inner.GetThreadCount(), 3);
        }
        EXPECT_EQ(WorkerPool::GetCurrent(), &outer.Pool());
        outer.Run(12, [&](int) {
            WorkerPoolScope nested(8);
            EXPECT_EQ(&nested.Pool(), &outer.Pool());
            Pause();
        });
    }
    EXPECT_EQ(WorkerPool::GetCurrent(), nullptr);
    EXPECT_LE(WorkerPool::GetStartedThreadCount() - startedBefore, 2);

    // One thread: nothing is started, however much work comes.
    WorkerPoolScope single(1);
    ThreadSet ran;
    WorkerPool::RunOnCurrent(20, [&](int) { WorkerPool::RunOnCurrent(3, [&](int) { ran.Note(); }); });
    EXPECT_EQ(ran.Ids(), std::set<std::thread::id>{std::this_thread::get_id()});
}
