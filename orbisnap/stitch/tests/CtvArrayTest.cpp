/*
 * Tests a map from int32_t keys to bool values held as an array in ascending key order, so a
 * position given by Find is the one KeyAt and ValueAt take. The cases go from lookup through
 * insertion, replacement, growth, removal and iteration to a pool that runs out of memory. Each
 * test builds its own arrays, so none depends on another having run.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/BadAllocation.h"
#include "stitch/CtvArray.h"
#include "core/CtvPoolHeap.h"

namespace {

using Array = CtvArray<int32_t, bool>;

TEST(CtvArray, FindGivesTheKeysIndexOrWhereItWouldGo)
{
    Array empty;
    Array one;
    one.Set(5, true);
    Array three;
    // The keys arrive out of order and only 20 carries true, so ValueAt(1) below also shows that
    // values move along with their keys.
    for (int32_t key : {30, 10, 20})
        three.Set(key, key == 20);

    struct Case {
        const Array* array;
        int32_t key;
        int32_t position;
        bool found;
    };
    const Case cases[] = {
        {&empty, 7, 0, false},  // empty
        {&one, 5, 0, true},  // the only key
        {&one, 4, 0, false},  // below the only key
        {&one, 6, 1, false},  // above it
        {&three, 5, 0, false},  // below the first
        {&three, 10, 0, true},
        {&three, 15, 1, false},  // between
        {&three, 20, 1, true},
        {&three, 25, 2, false},
        {&three, 30, 2, true},
        {&three, 99, 3, false},  // above the last
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so a Find that left the flag unwritten
        // would fail.
        bool found = !c.found;
        EXPECT_EQ(c.array->Find(c.key, found), c.position) << "key " << c.key;
        EXPECT_EQ(found, c.found) << "key " << c.key;
    }
    EXPECT_EQ(three.GetCount(), 3);
    EXPECT_EQ(three.KeyAt(0), 10);
    EXPECT_TRUE(three.ValueAt(1));
}

TEST(CtvArray, SetReplacesAPresentKeyAndInsertsOthersInOrder)
{
    Array array;
    array.Set(8, false);
    array.Set(2, false);
    EXPECT_TRUE(array.Set(8, true));
    EXPECT_EQ(array.GetCount(), 2);
    // Key 2 sorts first, so index 1 is key 8, whose value went from false to true.
    EXPECT_TRUE(array.ValueAt(1));
    array[5] = true;  // a missing key is inserted at its place
    EXPECT_EQ(array.GetCount(), 3);
    EXPECT_EQ(array.KeyAt(1), 5);
    EXPECT_TRUE(array[5]);
    EXPECT_EQ(array.GetCount(), 3);
}

TEST(CtvArray, GrowsByTenAndRemovingTheLastKeyLeavesItEmpty)
{
    Array array;
    EXPECT_EQ(array.GetCapacity(), 10);
    for (int32_t key = 1; key <= 10; ++key)
        array.Set(key, true);
    // A full array does not grow until another key needs room: ten keys fit in 10, the 11th makes
    // it 20 and the 21st makes it 30.
    EXPECT_EQ(array.GetCapacity(), 10);
    array.Set(11, true);
    EXPECT_EQ(array.GetCapacity(), 20);
    for (int32_t key = 12; key <= 21; ++key)
        array.Set(key, true);
    EXPECT_EQ(array.GetCapacity(), 30);
    EXPECT_EQ(array.GetCount(), 21);

    Array single;
    single.Remove(3);  // missing: nothing changes
    single.Set(3, true);
    single.Remove(3);
    EXPECT_EQ(single.GetCount(), 0);
    bool found = true;
    EXPECT_EQ(single.Find(3, found), 0);
    EXPECT_FALSE(found);

    array.Remove(1);
    EXPECT_EQ(array.GetCount(), 20);
    EXPECT_EQ(array.KeyAt(0), 2);
    EXPECT_EQ(array.KeyAt(19), 21);
}

TEST(CtvArray, IteratorsOutsideTheEntriesAreInvalidWithNullPointers)
{
    Array array;
    array.Set(4, true);
    array.Set(9, false);
    // With two entries the valid indexes are 0 and 1, so these lie just past either end.
    for (int32_t index : {-1, 2}) {
        const CtvArrayIterator<int32_t, bool> it(array, index);
        EXPECT_FALSE(it.valid) << index;
        EXPECT_EQ(it.key, nullptr) << index;
        EXPECT_EQ(it.value, nullptr) << index;
    }
    const CtvArrayIterator<int32_t, bool> it(array, 1);
    ASSERT_TRUE(it.valid);
    EXPECT_EQ(*it.key, 9);
    EXPECT_FALSE(*it.value);
}

TEST(CtvArray, APoolThatRefusesToGrowRaisesBadAllocationAndChangesNothing)
{
    // Declared before the pool and the array, so it is destroyed after both.
    std::vector<char> memory(1 << 16);
    CtvPoolHeap pool;
    ASSERT_TRUE(pool.UseRegion(memory.data(), 256));
    Array array(&pool);
    int32_t key = 0;
    try {
        // The step runs only after Set returns, so on the throw key is the refused one: with 10
        // entries, 0 to 18 are stored and key is 20.
        for (;; key += 2)
            array.Set(key, true);
        FAIL() << "the pool never refused";
    } catch (const BadAllocation& e) {
        EXPECT_STREQ(e.what(), "bad allocation");
    }
    const int32_t count = array.GetCount();
    const int32_t capacity = array.GetCapacity();
    EXPECT_EQ(count, capacity);
    EXPECT_EQ(count, key / 2);
    // Key -1 would go in front of every entry, so the checks below would notice any that had been
    // shifted before the growth failed.
    EXPECT_THROW(array[-1] = true, std::bad_alloc);
    EXPECT_EQ(array.GetCount(), count);
    EXPECT_EQ(array.GetCapacity(), capacity);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(array.KeyAt(i), 2 * i);

    // Room made by a removal takes the next key without growing.
    array.Remove(0);
    array.Set(1, false);
    EXPECT_EQ(array.GetCount(), count);
    EXPECT_EQ(array.KeyAt(0), 1);
}

}  // namespace
