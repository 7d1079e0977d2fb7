/*
 * Checks the cache's budget, eviction order, keys and locks, and then a block allocator, with
 * sizes small enough to add up by hand. A machine of 250 bytes at 40 % gives a budget of 100,
 * which two or three objects of 40 to 60 bytes exceed. Registered objects belong to the cache, and
 * each notes its own address in a set when it is deleted, so the tests see which ones went. The
 * set is declared before the cache wherever one is used, as the cache's destructor deletes what is
 * left.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>

#include "core/CtvCacheManager.h"
#include "image/CtvCachedObject.h"
#include "core/CtvSimpleMemManager.h"
#include "win/WinSystem.h"

namespace {

// An object of a given weight that records its deletion.
class Weighed : public CtvCachedObject {
public:
    Weighed(int64_t bytes, std::set<const Weighed*>& deleted) : m_bytes(bytes), m_deleted(deleted) {}
    ~Weighed() override { m_deleted.insert(this); }
    int64_t GetMemorySize() const override { return m_bytes; }

private:
    int64_t m_bytes;
    std::set<const Weighed*>& m_deleted;
};

// A cache over a machine of `memory` bytes whose budget is `percent` of it.
class CacheOfMachine {
public:
    CacheOfMachine(uint64_t memory, int percent)
    {
        // The cache member is already constructed when this body runs, so the percentage is set
        // only after the override, for the budget to come from `memory`.
        win::SetTotalPhysicalMemoryOverride(memory);
        cache.SetBudgetPercent(percent);
    }
    ~CacheOfMachine() { win::SetTotalPhysicalMemoryOverride(std::nullopt); }

    CtvCacheManager cache;
};

// 40 % of 250 bytes.
constexpr uint64_t kSmallMachine = 250;

TEST(CtvCacheManager, BudgetIsAShareOfPhysicalMemoryInSixtyFourBits)
{
    CacheOfMachine small(kSmallMachine, 40);
    // Read before the second machine is made, because that one replaces the memory override for
    // the whole process.
    EXPECT_EQ(small.cache.GetBudget(), 100);

    // 40 % of 24 GiB does not fit in 32 bits.
    CacheOfMachine large(uint64_t{24} << 30, CtvCacheManager::kDefaultPercent);
    // 24 GiB is 25769803776 bytes; 40 % of that is 10307921510.4, rounded down.
    EXPECT_EQ(large.cache.GetBudget(), 10307921510);
}

TEST(CtvCacheManager, NewObjectEvictsTheOlderOneButNeverItself)
{
    std::set<const Weighed*> deleted;
    CacheOfMachine machine(kSmallMachine, 40);
    auto* a = new Weighed(60, deleted);
    auto* b = new Weighed(60, deleted);
    const int keyA = machine.cache.Register(a);
    const int keyB = machine.cache.Register(b);
    EXPECT_NE(keyA, keyB);
    EXPECT_EQ(deleted, std::set<const Weighed*>{a});
    EXPECT_EQ(machine.cache.GetObject(keyA), nullptr);
    EXPECT_EQ(machine.cache.GetObject(keyB), b);
    EXPECT_EQ(machine.cache.GetTotal(), 60);

    // Alone above the budget, the new object still stays.
    auto* huge = new Weighed(500, deleted);
    // The total becomes 560; evicting b leaves 500, still above the budget of 100, and eviction
    // ends there.
    const int keyHuge = machine.cache.Register(huge);
    EXPECT_EQ(machine.cache.GetObject(keyHuge), huge);
    EXPECT_TRUE(deleted.count(b));
    EXPECT_EQ(machine.cache.Register(nullptr), -1);
}

TEST(CtvCacheManager, TotalAtTheBudgetStaysAndEvictionGoesBelowIt)
{
    std::set<const Weighed*> deleted;
    CacheOfMachine machine(kSmallMachine, 40);
    auto* a = new Weighed(50, deleted);
    auto* b = new Weighed(50, deleted);
    machine.cache.Register(a);
    machine.cache.Register(b);
    EXPECT_EQ(machine.cache.GetTotal(), 100);  // exactly the budget: nothing goes
    EXPECT_TRUE(deleted.empty());

    // 150: removing a brings the total to 100, the budget itself, so b goes too.
    auto* c = new Weighed(50, deleted);
    const int keyC = machine.cache.Register(c);
    EXPECT_EQ(deleted, (std::set<const Weighed*>{a, b}));
    EXPECT_EQ(machine.cache.GetObject(keyC), c);
    EXPECT_EQ(machine.cache.GetTotal(), 50);
}

TEST(CtvCacheManager, LookupMakesAnObjectTheMostRecent)
{
    std::set<const Weighed*> deleted;
    CacheOfMachine machine(kSmallMachine, 40);
    auto* a = new Weighed(40, deleted);
    auto* b = new Weighed(40, deleted);
    const int keyA = machine.cache.Register(a);
    machine.cache.Register(b);
    // This lookup is part of the setup as well as a check: it leaves b the least recent, so b goes
    // when the third object brings the total to 120.
    EXPECT_EQ(machine.cache.GetObject(keyA), a);
    machine.cache.Register(new Weighed(40, deleted));
    EXPECT_EQ(deleted, std::set<const Weighed*>{b});
    EXPECT_EQ(machine.cache.GetObject(keyA), a);
}

TEST(CtvCacheManager, RegisteringTheSameObjectTwiceCountsItOnceAndMakesItRecent)
{
    std::set<const Weighed*> deleted;
    CacheOfMachine machine(kSmallMachine, 40);
    auto* a = new Weighed(40, deleted);
    auto* b = new Weighed(40, deleted);
    const int keyA = machine.cache.Register(a);
    machine.cache.Register(b);
    // The total stays at 80 instead of growing to 120, and a is now more recent than b.
    EXPECT_EQ(machine.cache.Register(a), keyA);
    EXPECT_EQ(machine.cache.GetTotal(), 80);
    machine.cache.Register(new Weighed(40, deleted));
    EXPECT_EQ(deleted, std::set<const Weighed*>{b});
}

TEST(CtvCacheManager, AnObjectTellsItsKeyUntilItLeavesWithoutBecomingRecent)
{
    std::set<const Weighed*> deleted;
    CacheOfMachine machine(kSmallMachine, 40);
    auto* a = new Weighed(40, deleted);
    auto* b = new Weighed(40, deleted);
    const int keyA = machine.cache.Register(a);
    machine.cache.Register(b);
    EXPECT_EQ(machine.cache.GetKey(a), keyA);
    EXPECT_EQ(machine.cache.GetKey(nullptr), -1);
    // Asking for the key leaves a the least recent: the next registration evicts it.
    machine.cache.Register(new Weighed(40, deleted));
    EXPECT_EQ(deleted, std::set<const Weighed*>{a});
    EXPECT_EQ(machine.cache.GetKey(b) >= 0, true);
    const Weighed* gone = a;
    EXPECT_EQ(machine.cache.GetKey(gone), -1);
}

TEST(CtvCacheManager, LockedObjectsSurviveUnregisterPurgeAndEviction)
{
    std::set<const Weighed*> deleted;
    CacheOfMachine machine(kSmallMachine, 40);
    auto* a = new Weighed(60, deleted);
    const int keyA = machine.cache.Register(a);
    ASSERT_TRUE(machine.cache.Lock(keyA));
    EXPECT_TRUE(machine.cache.Unregister(keyA));  // answers true, keeps the object
    EXPECT_EQ(machine.cache.GetObject(keyA), a);
    EXPECT_TRUE(machine.cache.Purge());
    auto* b = new Weighed(60, deleted);
    // a is locked and b is the newest, so neither can go and the total stays at 120, above the
    // budget of 100.
    const int keyB = machine.cache.Register(b);
    EXPECT_TRUE(deleted.empty());  // over the budget, but nothing may go
    EXPECT_EQ(machine.cache.GetTotal(), 120);

    // Locks are counted.
    ASSERT_TRUE(machine.cache.Lock(keyA));
    // Two locks are held here: the first Unlock leaves one, the second none, and the third finds
    // nothing to release and answers false.
    EXPECT_TRUE(machine.cache.Unlock(keyA));
    EXPECT_TRUE(machine.cache.IsLocked(keyA));
    EXPECT_TRUE(machine.cache.Unlock(keyA));
    EXPECT_FALSE(machine.cache.Unlock(keyA));
    // The last Unlock did not evict a, although the total was over the budget: a is still
    // registered here and leaves only through this call.
    EXPECT_TRUE(machine.cache.Unregister(keyA));
    EXPECT_EQ(deleted, std::set<const Weighed*>{a});
    EXPECT_FALSE(machine.cache.Unregister(keyA));
    EXPECT_FALSE(machine.cache.Lock(keyA));

    EXPECT_TRUE(machine.cache.UnregisterObject(b));
    EXPECT_FALSE(machine.cache.UnregisterObject(b));
    EXPECT_FALSE(machine.cache.UnregisterObject(nullptr));
    EXPECT_EQ(machine.cache.GetObject(keyB), nullptr);
    EXPECT_EQ(machine.cache.GetTotal(), 0);
}

TEST(CtvCacheManager, LoweringTheBudgetEvictsAndTheDestructorDeletesTheRest)
{
    std::set<const Weighed*> deleted;
    auto* a = new Weighed(40, deleted);
    auto* b = new Weighed(40, deleted);
    {
        CacheOfMachine machine(kSmallMachine, 40);
        machine.cache.Register(a);
        const int keyB = machine.cache.Register(b);
        // The total of 80 is now above the budget, so this call itself evicts, without a new
        // registration; removing a leaves 40.
        machine.cache.SetBudgetPercent(20);  // 50 bytes
        EXPECT_EQ(deleted, std::set<const Weighed*>{a});
        EXPECT_EQ(machine.cache.GetObject(keyB), b);
    }
    EXPECT_EQ(deleted, (std::set<const Weighed*>{a, b}));
}

TEST(CtvSimpleMemManager, ServesFromOneBlockUntilItIsFull)
{
    CtvSimpleMemManager memory(100);
    EXPECT_EQ(memory.GetBlockCount(), 0u);
    char* first = static_cast<char*>(memory.Allocate(60));
    char* second = static_cast<char*>(CtvSimpleMemAlloc(40, &memory));
    // Requests are served back to back without padding: 60 + 40 fills the block of 100 exactly, so
    // one block is enough.
    EXPECT_EQ(second, first + 60);
    EXPECT_EQ(memory.GetBlockUsed(), 100u);
    EXPECT_EQ(memory.GetBlockCount(), 1u);

    char* third = static_cast<char*>(memory.Allocate(1));
    // Not even one byte was left, so a new block was begun, and GetBlockUsed now counts that block
    // alone.
    EXPECT_EQ(memory.GetBlockCount(), 2u);
    EXPECT_EQ(memory.GetBlockUsed(), 1u);
    third[0] = 'x';  // ASan: inside a block

    // A request above the block size gets a block of its own size.
    char* large = static_cast<char*>(memory.Allocate(250));
    // Writes the last byte asked for, so an address sanitizer would report a block shorter than
    // 250 bytes.
    large[249] = 'y';
    EXPECT_EQ(memory.GetBlockCount(), 3u);
    // The large block is full, and the 99 bytes left in the second block are not used either, so a
    // fourth block is begun.
    EXPECT_NE(memory.Allocate(10), large + 250);
    EXPECT_EQ(memory.GetBlockCount(), 4u);

    memory.FreeAll();
    EXPECT_EQ(memory.GetBlockCount(), 0u);
    EXPECT_EQ(memory.GetBlockUsed(), 0u);
    memory.Allocate(30);
    EXPECT_EQ(memory.GetBlockCount(), 1u);
}

}  // namespace
