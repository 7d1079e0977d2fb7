#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/CtvMemPool.h"
#include "core/CtvMultiDimArray.h"
#include "core/CtvPoolHeap.h"

namespace {

constexpr int D = 4;
using Keys = std::array<int, D>;
using Array = CtvMultiDimArray<int>;
using Reference = std::multimap<Keys, int>;

Keys TupleAt(const Array& array, int dimension, int position)
{
    int positions[D];
    positions[dimension] = position;
    array.FollowLinks(dimension, positions);
    Keys keys;
    array.KeysAt(positions, keys.data());
    return keys;
}

// The line along `dimension` from `keys`: the keys k[dimension] and the items met by a walk.
std::vector<std::pair<int, int>> Walk(Array& array, int dimension, const Keys& keys)
{
    std::vector<std::pair<int, int>> line;
    for (auto it = array.Query(dimension, keys); it.Matches(); it.Next())
        line.emplace_back(it.GetKey(dimension), it.GetItem());
    return line;
}

// Whether `k` lies on the line along `dimension` that starts at `from`, and ends at `last`.
bool OnLine(const Keys& k, int dimension, const Keys& from, int last = INT32_MAX)
{
    for (int d = 0; d < D; ++d) {
        if (d != dimension && k[d] != from[d])
            return false;
    }
    return k[dimension] >= from[dimension] && k[dimension] <= last;
}

// The whole structure against the reference: following the links from every position of the line
// order of 0 visits one item in every line order and comes back, the key columns read along the
// cycle give the item's keys, and (when sorted) every line order is in tuple order from d+1.
void CheckStructure(const Array& array, const Reference& reference)
{
    const int n = array.GetCount();
    ASSERT_EQ(n, static_cast<int>(reference.size()));
    std::vector<std::vector<char>> visited(D, std::vector<char>(static_cast<size_t>(n)));
    std::vector<std::pair<Keys, int>> stored;
    stored.reserve(static_cast<size_t>(n));
    for (int p0 = 0; p0 < n; ++p0) {
        int positions[D];
        positions[0] = p0;
        array.FollowLinks(0, positions);
        for (int d = 0; d < D; ++d) {
            ASSERT_TRUE(positions[d] >= 0 && positions[d] < n) << "dimension " << d;
            ASSERT_FALSE(visited[static_cast<size_t>(d)][static_cast<size_t>(positions[d])]) << "dimension " << d;
            visited[static_cast<size_t>(d)][static_cast<size_t>(positions[d])] = true;
        }
        int around[D];
        around[D - 1] = positions[D - 1];
        array.FollowLinks(D - 1, around);
        ASSERT_EQ(around[0], p0) << "the link cycle does not close";
        Keys keys;
        array.KeysAt(positions, keys.data());
        const CtvMultiDimIterator<int> at(&array, 0, p0, keys);
        stored.emplace_back(keys, at.GetItem());
    }
    // Both lists in one order, any order: this runs after every step of the random model, in a
    // build without optimisation, where the pairs' own ordering and the vector's iterators are a
    // chain of calls per comparison. Their bytes are a total order of their own.
    using Entry = std::pair<Keys, int>;
    static_assert(sizeof(Entry) == (D + 1) * sizeof(int), "entries compare by their bytes");
    const auto byteOrder = [](const Entry& a, const Entry& b) { return std::memcmp(&a, &b, sizeof(Entry)) < 0; };
    std::vector<Entry> expected(reference.begin(), reference.end());
    std::sort(stored.data(), stored.data() + stored.size(), byteOrder);
    std::sort(expected.data(), expected.data() + expected.size(), byteOrder);
    ASSERT_EQ(stored, expected);

    if (!array.IsSorted())
        return;
    for (int d = 0; d < D; ++d) {
        Keys previous = n > 0 ? TupleAt(array, d, 0) : Keys{};
        for (int p = 1; p < n; ++p) {
            const Keys next = TupleAt(array, d, p);
            bool equal = false;
            ASSERT_TRUE(array.LessOrEqual(d, previous.data(), next.data(), equal)) << "line order " << d << " at " << p;
            previous = next;
        }
    }
}

// 10,000 random edits and walks on four keys with small values (-1 included, so duplicates and
// long lines are common), each checked against a multimap. A small capacity and step make the
// arrays grow and shrink often.
void RunModel(CtvPoolHeap* pool, unsigned seed)
{
    constexpr int kInitialCapacity = 3;
    constexpr int kStep = 4;
    Array array(D, kInitialCapacity, kStep, pool);
    Reference reference;
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> keyValue(-1, 1);
    std::uniform_int_distribution<int> operation(0, 99);
    std::uniform_int_distribution<int> dimensionOf(0, D - 1);
    const auto randomKeys = [&] { return Keys{keyValue(random), keyValue(random), keyValue(random), keyValue(random)}; };
    // Replaces (or removes) the reference entry of the item that the array's search finds.
    const auto referenceEntry = [&](const Keys& k, int value) {
        auto [first, last] = reference.equal_range(k);
        const auto at = std::find_if(first, last, [&](const auto& entry) { return entry.second == value; });
        EXPECT_NE(at, last);
        return at;
    };

    int serial = 0;
    for (int step = 0; step < 10000; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const Keys k = randomKeys();
        const int op = operation(random);
        const bool present = reference.count(k) != 0;
        if (op < 25) {
            ASSERT_TRUE(array.Append(++serial, k));
            reference.emplace(k, serial);
        } else if (op < 40) {
            ASSERT_EQ(array.Insert(++serial, k), !present);
            if (!present)
                reference.emplace(k, serial);
        } else if (op < 55) {
            if (present) {
                const std::optional<int> replaced = array.Find(k);
                ASSERT_TRUE(replaced.has_value());
                const auto at = referenceEntry(k, *replaced);
                if (at != reference.end())
                    at->second = serial + 1;
            } else {
                reference.emplace(k, serial + 1);
            }
            ASSERT_TRUE(array.Set(++serial, k));
        } else if (op < 70) {
            ASSERT_EQ(array.Contains(k), present);
            if (present) {
                const std::optional<int> removed = array.Find(k);
                ASSERT_TRUE(removed.has_value());
                const auto at = referenceEntry(k, *removed);
                if (at != reference.end())
                    reference.erase(at);
            }
            ASSERT_EQ(array.Remove(k), present);
        } else if (op < 85) {
            const int dimension = dimensionOf(random);
            const bool ranged = op >= 78;
            const int last = ranged ? keyValue(random) : INT32_MAX;
            const auto expected = std::erase_if(reference, [&](const auto& entry) { return OnLine(entry.first, dimension, k, last); });
            const int removed = ranged ? array.RemoveLineRange(dimension, k, last) : array.RemoveLine(dimension, k);
            ASSERT_EQ(removed, static_cast<int>(expected));
        } else {
            const int dimension = dimensionOf(random);
            const std::vector<std::pair<int, int>> walked = Walk(array, dimension, k);
            std::vector<std::pair<int, int>> expected;
            for (const auto& [keys, value] : reference) {
                if (OnLine(keys, dimension, k))
                    expected.emplace_back(keys[dimension], value);
            }
            for (size_t i = 1; i < walked.size(); ++i)
                ASSERT_LE(walked[i - 1].first, walked[i].first) << "the walk goes back";
            std::vector<std::pair<int, int>> sortedWalk = walked;
            std::sort(sortedWalk.begin(), sortedWalk.end());
            std::sort(expected.begin(), expected.end());
            ASSERT_EQ(sortedWalk, expected);
        }
        ASSERT_NO_FATAL_FAILURE(CheckStructure(array, reference));
        ASSERT_GE(array.GetCapacity(), array.GetCount());
        ASSERT_EQ(array.GetCapacity() % kStep, kInitialCapacity % kStep);
    }
}

TEST(CtvMultiDimArray, RandomEditsAgreeWithAMultimap)
{
    RunModel(nullptr, 12);
}

TEST(CtvMultiDimArray, RandomEditsThroughAPoolAgreeWithAMultimap)
{
    std::vector<char> memory(1 << 20);
    CtvPoolHeap pool;
    ASSERT_TRUE(pool.UseRegion(memory.data()));
    RunModel(&pool, 34);
}

TEST(CtvMultiDimArray, EmptyArrayFindsNothing)
{
    Array array(D, 10, 10, nullptr);
    bool found = true;
    const Keys k{0, 0, 0, 0};
    EXPECT_EQ(array.LowerBound(2, k.data(), found), 0);
    EXPECT_FALSE(found);
    EXPECT_FALSE(array.Query(3, 0, 0, 0, 0).IsValid());
    EXPECT_FALSE(array.Remove(0, 0, 0, 0));
    EXPECT_EQ(array.RemoveLine(3, 0, 0, 0, -1), 0);
    EXPECT_EQ(array.RemoveLineRange(3, 0, 0, 0, -1, 5), 0);
    EXPECT_FALSE(array.Find(0, 0, 0, 0).has_value());
    EXPECT_FALSE(array.Contains(0, 0, 0, 0));
}

TEST(CtvMultiDimArray, KeysBeyondEveryItemFindNothingRecognisably)
{
    Array array(D, 10, 10, nullptr);
    ASSERT_TRUE(array.Insert(11, 1, 0, 5, 3));
    ASSERT_TRUE(array.Insert(22, 1, 0, 5, 8));
    EXPECT_FALSE(array.Query(3, 1, 0, 5, 9).IsValid());
    EXPECT_FALSE(array.Find(1, 0, 5, 9).has_value());
    // Between two items Find gives the next one; Contains tells them apart.
    EXPECT_EQ(array.Find(1, 0, 5, 4), 22);
    EXPECT_FALSE(array.Contains(1, 0, 5, 4));
    EXPECT_EQ(array.Find(1, 0, 5, 3), 11);
}

TEST(CtvMultiDimArray, AppendedItemsAreSortedByTheFirstSearch)
{
    Array array(D, 2, 2, nullptr);
    const int numbers[] = {9, 2, 7, -1, 4};
    for (int n : numbers)
        ASSERT_TRUE(array.Append(n * 10, 4, 0, 1, n));
    ASSERT_TRUE(array.Append(500, 4, 0, 2, 0));  // another shot
    ASSERT_TRUE(array.Append(600, 0, 0, 1, 3));  // another class
    EXPECT_FALSE(array.IsSorted());

    // A copy taken before the first search is unsorted too, and sorts itself.
    Array copy(array);
    EXPECT_FALSE(copy.IsSorted());

    const std::vector<std::pair<int, int>> expected{{2, 20}, {4, 40}, {7, 70}, {9, 90}};
    EXPECT_EQ(Walk(array, 3, Keys{4, 0, 1, 0}), expected);
    EXPECT_TRUE(array.IsSorted());
    EXPECT_EQ(Walk(copy, 3, Keys{4, 0, 1, 0}), expected);
    EXPECT_EQ(Walk(copy, 3, Keys{4, 0, 1, -1}).front(), std::make_pair(-1, -10));
    // The last line order ends at shot 2: the walk stops at the end of the array.
    EXPECT_EQ(Walk(array, 3, Keys{4, 0, 2, 0}), (std::vector<std::pair<int, int>>{{0, 500}}));
    // Along dimension 2: every shot that has number 4... only shot 1.
    EXPECT_EQ(Walk(array, 2, Keys{4, 0, 0, 4}), (std::vector<std::pair<int, int>>{{1, 40}}));
}

TEST(CtvMultiDimArray, ArrayClearedAfterAppendsSearchesAsEmpty)
{
    Array array(D, 2, 2, nullptr);
    ASSERT_TRUE(array.Append(10, 4, 0, 1, 1));
    array.Clear();
    EXPECT_FALSE(array.Contains(4, 0, 1, 1));
    EXPECT_TRUE(array.IsSorted());
    ASSERT_TRUE(array.Append(20, 4, 0, 1, 2));
    EXPECT_TRUE(array.Contains(4, 0, 1, 2));
}

TEST(CtvMultiDimArray, RemoveLineTakesTheWholeLineOrARangeOfIt)
{
    struct Case {
        const char* what;
        bool ranged;
        int from, last;
        std::vector<int> left;  // numbers left on the line
    };
    const Case cases[] = {
        {"whole line from -1", false, -1, 0, {}},
        {"from 3", false, 3, 0, {-1, 0, 2}},
        {"range 0 to 3", true, 0, 3, {-1, 5}},
        {"empty range", true, 3, 2, {-1, 0, 2, 3, 5}},
    };
    for (const Case& c : cases) {
        Array array(D, 4, 4, nullptr);
        for (int n : {-1, 0, 2, 3, 5})
            ASSERT_TRUE(array.Insert(n, 4, 0, 7, n));
        ASSERT_TRUE(array.Insert(100, 4, 0, 8, 0));  // another line
        ASSERT_TRUE(array.Insert(101, 0, 0, 7, 0));
        const int removed = c.ranged ? array.RemoveLineRange(3, 4, 0, 7, c.from, c.last) : array.RemoveLine(3, 4, 0, 7, c.from);
        EXPECT_EQ(removed, static_cast<int>(5 - c.left.size())) << c.what;
        std::vector<int> left;
        for (const auto& [number, item] : Walk(array, 3, Keys{4, 0, 7, -1}))
            left.push_back(number);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_TRUE(array.Contains(4, 0, 8, 0)) << c.what;
        EXPECT_TRUE(array.Contains(0, 0, 7, 0)) << c.what;
    }
}

TEST(CtvMultiDimArray, InsertKeepsAPresentItemAndSetReplacesIt)
{
    Array array(D, 4, 4, nullptr);
    ASSERT_TRUE(array.Insert(1, 0, 0, 0, 0));
    EXPECT_FALSE(array.Insert(2, 0, 0, 0, 0));
    EXPECT_EQ(array.Find(0, 0, 0, 0), 1);
    EXPECT_TRUE(array.Set(3, 0, 0, 0, 0));
    EXPECT_EQ(array.Find(0, 0, 0, 0), 3);
    EXPECT_EQ(array.GetCount(), 1);

    array.GetOrInsert(0, 0, 0, 0) = 4;
    EXPECT_EQ(array.Find(0, 0, 0, 0), 4);
    int& fresh = array.GetOrInsert(1, 1, 1, 1);
    EXPECT_EQ(fresh, 0);  // a new slot starts zeroed
    fresh = 5;
    EXPECT_EQ(array.Find(1, 1, 1, 1), 5);
    EXPECT_EQ(array.GetCount(), 2);
}

TEST(CtvMultiDimArray, GrowsAndShrinksInWholeSteps)
{
    Array array(D, 300, 200, nullptr);
    EXPECT_EQ(array.GetCapacity(), 300);
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(array.Append(i, 4, 0, 1, i));
    EXPECT_EQ(array.GetCapacity(), 300);
    ASSERT_TRUE(array.Append(300, 4, 0, 1, 300));
    EXPECT_EQ(array.GetCapacity(), 500);

    for (int i = 300; i >= 10; --i)
        ASSERT_TRUE(array.Remove(4, 0, 1, i));
    EXPECT_EQ(array.GetCount(), 10);
    EXPECT_EQ(array.GetCapacity(), 100);
    EXPECT_EQ(array.RemoveLine(3, 4, 0, 1, 0), 10);
    EXPECT_EQ(array.GetCapacity(), 100);

    array.Clear();
    EXPECT_EQ(array.GetCount(), 0);
    EXPECT_EQ(array.GetCapacity(), 100);
}

TEST(CtvMultiDimArray, GrowthPastAPoolLimitLeavesTheArrayAsItWas)
{
    std::vector<char> memory(1 << 20);
    CtvPoolHeap pool;
    ASSERT_TRUE(pool.UseRegion(memory.data(), 32 * 1024));
    Array array(D, 16, 16, &pool);
    Reference reference;
    bool threw = false;
    for (int i = 0; i < 100000 && !threw; ++i) {
        const Keys k{i % 3, 0, i, i % 5};
        try {
            array.Insert(i, k);
            reference.emplace(k, i);
        } catch (const std::bad_alloc&) {
            threw = true;
        }
    }
    ASSERT_TRUE(threw);
    EXPECT_EQ(array.GetCount(), array.GetCapacity());
    ASSERT_NO_FATAL_FAILURE(CheckStructure(array, reference));

    // Set raises the same way, and Append answers false; neither changes anything.
    EXPECT_THROW(array.Set(-5, 9, 9, 9, 9), std::bad_alloc);
    EXPECT_FALSE(array.Append(-6, 9, 9, 9, 9));
    ASSERT_NO_FATAL_FAILURE(CheckStructure(array, reference));

    // Removing makes room again.
    const Keys first = reference.begin()->first;
    ASSERT_TRUE(array.Remove(first));
    reference.erase(reference.begin());
    ASSERT_TRUE(array.Insert(-7, 9, 9, 9, 9));
    reference.emplace(Keys{9, 9, 9, 9}, -7);
    ASSERT_NO_FATAL_FAILURE(CheckStructure(array, reference));

    // A list with room for its first item only takes none of it.
    ASSERT_TRUE(array.Remove(Keys{9, 9, 9, 9}));
    reference.erase(Keys{9, 9, 9, 9});
    const std::vector<int> items{-8, -9};
    const std::vector<int> keys{8, 8, 8, 8, 8, 8, 8, 9};
    EXPECT_THROW(array.InsertAbsent(items, keys), std::bad_alloc);
    ASSERT_NO_FATAL_FAILURE(CheckStructure(array, reference));
    EXPECT_FALSE(array.Contains(8, 8, 8, 8));
}

// Many items at once give the very array that inserting them one by one gives: the same items at
// the same positions of every line order, the first of a repeated tuple kept, a present one left.
TEST(CtvMultiDimArray, InsertingAListAtOnceEqualsInsertingOneByOne)
{
    std::mt19937 random(56);
    std::uniform_int_distribution<int> keyValue(-1, 2);
    Array one(D, 4, 4, nullptr), all(D, 4, 4, nullptr);
    std::vector<int> items;
    std::vector<int> keys;
    int inserted = 0;
    for (int i = 0; i < 600; ++i) {
        const Keys k{keyValue(random), keyValue(random), keyValue(random), keyValue(random)};
        if (i < 100) {  // present before the list goes in
            ASSERT_EQ(one.Insert(i, k), all.Insert(i, k));
            continue;
        }
        inserted += one.Insert(i, k) ? 1 : 0;
        items.push_back(i);
        keys.insert(keys.end(), k.begin(), k.end());
    }
    ASSERT_GT(inserted, 0);
    ASSERT_LT(inserted, 500);  // repeated and present tuples were met
    EXPECT_EQ(all.InsertAbsent(items, keys), inserted);
    ASSERT_EQ(all.GetCount(), one.GetCount());
    for (int d = 0; d < D; ++d) {
        for (int p = 0; p < one.GetCount(); ++p) {
            const Keys k = TupleAt(one, d, p);
            ASSERT_EQ(TupleAt(all, d, p), k) << "line order " << d << " at " << p;
            ASSERT_EQ(all.Find(k), one.Find(k));
        }
    }
    EXPECT_THROW(all.InsertAbsent(items, std::vector<int>(3)), std::invalid_argument);
}

TEST(CtvMultiDimArray, MisuseIsRefused)
{
    EXPECT_THROW(Array(0, 10, 10, nullptr), std::invalid_argument);
    EXPECT_THROW(Array(D, 10, 0, nullptr), std::invalid_argument);
    EXPECT_THROW(Array(D, -1, 10, nullptr), std::invalid_argument);
    Array array(D, 10, 10, nullptr);
    EXPECT_THROW(array.Insert(1, 0, 0, 0), std::invalid_argument);  // three keys for four dimensions
    EXPECT_THROW(array.Query(4, 0, 0, 0, 0), std::invalid_argument);
    EXPECT_THROW(array.RemoveLine(-1, 0, 0, 0, 0), std::invalid_argument);
}

TEST(CtvMultiDimArray, OneKeyArrayIsASortedList)
{
    CtvMultiDimArray<int> array(1, 1, 1, nullptr);
    for (int k : {5, -3, 9, 0})
        ASSERT_TRUE(array.Append(k * 2, k));
    std::vector<int> walked;
    for (auto it = array.Query(0, -100); it.Matches(); it.Next())
        walked.push_back(it.GetKey(0));
    EXPECT_EQ(walked, (std::vector<int>{-3, 0, 5, 9}));
    EXPECT_TRUE(array.Remove(5));
    EXPECT_EQ(array.Find(5), 18);
}

}  // namespace
