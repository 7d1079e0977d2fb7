/*
 * Checks a pool of fixed-size records through the addresses it hands out. AllocateMany records the
 * pointers of a whole block, and later expectations use them to tell which block a record came
 * from and in what order records return. Block and record counts show when a block is opened and
 * when it goes back. The last test leaves the raw pool and compares usage counters around plain
 * new expressions for mesh records.
 */
#include <gtest/gtest.h>

#include <sanitizer/asan_interface.h>

#include <vector>

#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/tests/support/PoolUsage.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvRecordPool.h"
#include "mesh/CtvVertex.h"

namespace {

constexpr size_t kRecordSize = 40;
constexpr int kBlock = CtvRecordPool::kBlockRecords;

std::vector<char*> AllocateMany(CtvRecordPool& pool, int count)
{
    std::vector<char*> records;
    for (int i = 0; i < count; ++i)
        records.push_back(static_cast<char*>(pool.Allocate()));
    return records;
}

// Looks at the first and last pointer only, so the list has to hold one block in ascending address
// order, as a new block hands it out.
bool InBlock(const char* record, const std::vector<char*>& block)
{
    return record >= block.front() && record <= block.back();
}

}  // namespace

TEST(CtvRecordPool, ANewBlockHandsOutItsRecordsInAscendingOrder)
{
    CtvRecordPool pool(kRecordSize);
    const std::vector<char*> first = AllocateMany(pool, kBlock);
    EXPECT_EQ(pool.GetBlockCount(), 1);
    int outOfOrder = 0;
    for (int i = 1; i < kBlock; ++i)
        outOfOrder += first[i] != first[0] + i * kRecordSize;
    EXPECT_EQ(outOfOrder, 0);

    char* next = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 2);
    EXPECT_FALSE(InBlock(next, first));
    EXPECT_EQ(pool.GetRecordsInUse(), kBlock + 1);
}

TEST(CtvRecordPool, TheLowestBlockGivesBackItsLastReleasedRecordFirst)
{
    CtvRecordPool pool(kRecordSize);
    std::vector<char*> a = AllocateMany(pool, kBlock);
    std::vector<char*> b = AllocateMany(pool, kBlock);
    // Which block lies lower in memory is up to the allocator, so the two lists are sorted out
    // here before anything is expected of them.
    std::vector<char*>& low = a.front() < b.front() ? a : b;
    std::vector<char*>& high = a.front() < b.front() ? b : a;

    // high[5] is released first yet returns last: the lower block is served before release order
    // counts. Within the low block, 20 returns before 10, last in, first out.
    pool.Release(high[5]);
    pool.Release(low[10]);
    pool.Release(low[20]);
    pool.Release(nullptr);  // ignored
    EXPECT_EQ(pool.Allocate(), low[20]);
    EXPECT_EQ(pool.Allocate(), low[10]);
    EXPECT_EQ(pool.Allocate(), high[5]);
    EXPECT_EQ(pool.GetBlockCount(), 2);
    // The three free records are used up and both blocks are full again, so this allocation has to
    // open a third.
    EXPECT_FALSE(InBlock(static_cast<char*>(pool.Allocate()), low));
    EXPECT_EQ(pool.GetBlockCount(), 3);
}

TEST(CtvRecordPool, ABlockGoesBackWhenItsLastRecordIsReleased)
{
    CtvRecordPool pool(kRecordSize);
    const std::vector<char*> records = AllocateMany(pool, kBlock);
    // Stepping by 7 modulo kBlock reaches each index once provided kBlock is no multiple of 7;
    // otherwise some records would be released twice and others not at all.
    for (int i = kBlock - 1; i >= 0; --i)
        pool.Release(records[(i * 7) % kBlock]);  // any order
    EXPECT_EQ(pool.GetBlockCount(), 0);
    EXPECT_EQ(pool.GetRecordsInUse(), 0);
    // A pool that has given back its last block can still open a new one, and this lone record
    // empties it again at once.
    pool.Release(pool.Allocate());
    EXPECT_EQ(pool.GetBlockCount(), 0);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(CtvRecordPool, AReleasedRecordIsPoisonedUntilHandedOutAgain)
{
    CtvRecordPool pool(kRecordSize);
    char* kept = static_cast<char*>(pool.Allocate());
    char* released = static_cast<char*>(pool.Allocate());
    // The kept record holds the block open; without it this release would give the whole block
    // back.
    pool.Release(released);
    EXPECT_TRUE(__asan_address_is_poisoned(released));
    EXPECT_TRUE(__asan_address_is_poisoned(released + kRecordSize - 1));
    EXPECT_FALSE(__asan_address_is_poisoned(kept));
    EXPECT_EQ(pool.Allocate(), released);
    EXPECT_EQ(__asan_region_is_poisoned(released, kRecordSize), nullptr);
}
#endif

using MeshRecordPools = PoolCheckedTest;

TEST_F(MeshRecordPools, EachRecordKindComesFromItsOwnPool)
{
    const PoolUsage start = CurrentPoolUsage();
    CtvVertex* a = new CtvVertex;
    CtvVertex* b = new CtvVertex(1, 2, 3);
    CtvEdge* e = new CtvEdge(a, b);
    CtvFace* f = new CtvFace;
    PoolUsage expected = start;
    expected.vertices += 2;
    // One new CtvEdge counts two half-edges, one for each direction.
    expected.halfEdges += 2;
    expected.edges += 1;
    expected.faces += 1;
    PoolUsage now = CurrentPoolUsage();
    now.blocks = expected.blocks;  // a kind may have opened its first block
    EXPECT_EQ(now, expected);
    delete f;
    delete e;
    delete b;
    delete a;
}
