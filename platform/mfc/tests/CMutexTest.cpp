/*
 * Checks that a mutex counts its owner's locks and that a scoped lock gives back what it took.
 * Ownership belongs to a thread, so each outside attempt runs on a thread of its own, joined
 * before its result is read.
 */
#include <gtest/gtest.h>

#include <thread>

#include "mfc/CMutex.h"
#include "mfc/CSingleLock.h"

TEST(CMutex, OwnerLocksAgainAndOthersWaitUntilEveryLockIsReleased)
{
    CMutex mutex;
    ASSERT_TRUE(mutex.Lock());
    ASSERT_TRUE(mutex.Lock(0));  // recursive for its owner
    BOOL otherGot = TRUE;
    // A timeout of 0 makes the attempt return at once instead of blocking the join.
    std::thread([&] { otherGot = mutex.Lock(0); }).join();
    EXPECT_FALSE(otherGot);
    EXPECT_TRUE(mutex.Unlock());
    std::thread([&] { otherGot = mutex.Lock(0); }).join();
    EXPECT_FALSE(otherGot);  // still held once
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_FALSE(mutex.Unlock());  // not owned any more
    std::thread([&] {
        // Releases what it took, since ownership would otherwise stay with a finished thread.
        otherGot = mutex.Lock(0);
        if (otherGot)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(otherGot);
}

TEST(CSingleLock, ReleasesWhatItLockedWhenItGoes)
{
    CMutex mutex;
    {
        CSingleLock lock(&mutex, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Lock());  // already held through this lock: not taken twice
    }
    BOOL otherGot = FALSE;
    std::thread([&] {
        otherGot = mutex.Lock(0);
        if (otherGot)
            mutex.Unlock();
    }).join();
    EXPECT_TRUE(otherGot);
}
