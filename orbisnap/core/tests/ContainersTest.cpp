/*
 * Checks the containers and the iterators that walk them, above all where a cursor or cache stands
 * after each call. CtvCachedMap remembers one entry, which lookups, Set and a CtvMapIterator on
 * that map all move. CtvDequeIterator walks a plain deque, and CtvCollection carries an integer
 * cursor of its own. The failure rules differ between the types, so a caller has to know which one
 * resets its position and which one keeps it. Pointers held in the map or the collection are not
 * deleted by them.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CtvCachedMap.h"
#include "core/CtvCollection.h"
#include "core/CtvDequeIterator.h"
#include "core/CtvMapIterator.h"

namespace {

// Counts live objects, so that a test can tell whether a container deleted what it points to.
struct Counted {
    static int live;
    explicit Counted(int v) : value(v) { ++live; }
    ~Counted() { --live; }
    int value;
};
// The count is shared by the tests in this file, so the expected totals hold only if each test
// destroys its objects before it ends.
int Counted::live = 0;

// Entries go in by list order, not key order. The tests do not depend on where the cache stands in
// the returned map: they move it, or copy the map, before they read it.
CtvCachedMap<std::string> MapOf(std::initializer_list<std::pair<int, std::string>> entries)
{
    CtvCachedMap<std::string> map;
    for (const auto& [key, value] : entries)
        map.Set(key, value);
    return map;
}

// The value the cache points at, or "<end>".
std::string Cached(const CtvCachedMap<std::string>& map)
{
    // GetCached throws when the cache is at the end. Turning that into a string lets a single
    // comparison cover both outcomes.
    try {
        return map.GetCached();
    } catch (const std::out_of_range&) {
        return "<end>";
    }
}

TEST(CtvCachedMap, LookupMovesTheCacheOnlyOnSuccess)
{
    struct Case {
        const char* what;
        // The lookups run in order on a fresh map and only the last result is compared. For {7,
        // 5}, the 7 moves the cache and the 5 fails, so "seven" stays.
        std::vector<int> lookups;
        bool lastResult;
        const char* cached;
    };
    const Case cases[] = {
        {"-1 means the smallest key", {-1}, true, "three"},
        {"found", {7}, true, "seven"},
        {"absent key keeps the cache", {7, 5}, false, "seven"},
        {"-1 after another lookup is still the smallest key", {9, -1}, true, "three"},
        {"beyond every key", {3, 100}, false, "three"},
    };
    for (const Case& c : cases) {
        CtvCachedMap<std::string> map = MapOf({{7, "seven"}, {3, "three"}, {9, "nine"}});
        bool result = false;
        for (int key : c.lookups)
            result = map.Lookup(key);
        EXPECT_EQ(result, c.lastResult) << c.what;
        EXPECT_EQ(Cached(map), c.cached) << c.what;
    }

    // An empty map has no smallest key, so even -1 fails and the cache stays at the end.
    CtvCachedMap<std::string> empty;
    EXPECT_FALSE(empty.Lookup(-1));
    EXPECT_FALSE(empty.Lookup(0));
    EXPECT_EQ(Cached(empty), "<end>");
}

TEST(CtvCachedMap, SetPointsTheCacheAtTheStoredEntryAndErasingItResetsTheCache)
{
    CtvCachedMap<std::string> map = MapOf({{1, "one"}, {2, "two"}});
    // Overwriting an existing key also moves the cache to that entry, so the new text is seen at
    // once.
    map.Set(1, "uno");
    EXPECT_EQ(Cached(map), "uno");

    map.Erase(2);  // another entry: the cache stays
    EXPECT_EQ(Cached(map), "uno");
    map.Erase(42);  // absent: nothing happens
    EXPECT_EQ(Cached(map), "uno");
    // The cache has to be reset here, or it would go on referring to an entry that no longer
    // exists.
    map.Erase(1);  // the cached entry
    EXPECT_EQ(Cached(map), "<end>");

    map.Set(5, "five");
    // The counter is independent of the entries: Clear removes key 5 but leaves 17 in place.
    map.SetCounter(17);
    map.Clear();
    EXPECT_EQ(Cached(map), "<end>");
    EXPECT_FALSE(map.Lookup(5));
    EXPECT_EQ(map.GetCounter(), 17);
}

TEST(CtvCachedMap, ConstMapStillMovesItsCache)
{
    // Lookup is const and still changes which entry GetCached returns. Two users of the same const
    // map therefore share one cache and can move it under each other.
    const CtvCachedMap<std::string> map = MapOf({{1, "one"}, {2, "two"}});
    ASSERT_TRUE(map.Lookup(1));
    EXPECT_EQ(map.GetCached(), "one");
    ASSERT_TRUE(map.Lookup(2));
    EXPECT_EQ(map.GetCached(), "two");
}

TEST(CtvCachedMap, ACopyHasItsOwnCache)
{
    // The original lives on the heap so that it can be destroyed while the copy is still in use.
    // The counter is copied, but the cache starts at the end.
    auto original = std::make_unique<CtvCachedMap<std::string>>(MapOf({{1, "one"}, {2, "two"}}));
    original->SetCounter(5);
    CtvCachedMap<std::string> copy = *original;
    original.reset();  // the copy must not point into the destroyed map
    EXPECT_EQ(Cached(copy), "<end>");
    EXPECT_EQ(copy.GetCounter(), 5);
    ASSERT_TRUE(copy.Lookup(2));
    EXPECT_EQ(copy.GetCached(), "two");
}

TEST(CtvCachedMap, ClearingOrDestroyingAMapOfPointersLeavesTheObjectsAlive)
{
    std::vector<std::unique_ptr<Counted>> owned;
    for (int i = 0; i < 3; ++i)
        owned.push_back(std::make_unique<Counted>(i));
    {
        // The inner scope destroys the map before the objects are counted, so Erase, Clear and the
        // destructor are all covered.
        CtvCachedMap<Counted*> map;
        for (int i = 0; i < 3; ++i)
            map.Set(i, owned[static_cast<size_t>(i)].get());
        map.Erase(1);
        map.Clear();
        // One entry is put back after Clear, so the destructor does not run on an empty map.
        map.Set(0, owned[0].get());
    }
    EXPECT_EQ(Counted::live, 3);
    owned.clear();
    EXPECT_EQ(Counted::live, 0);
}

TEST(CtvMapIterator, WalksInKeyOrderAndPrimesTheCache)
{
    CtvCachedMap<std::string> map = MapOf({{30, "c"}, {10, "a"}, {20, "b"}});
    CtvMapIterator<std::string> it(&map);
    EXPECT_EQ(it.GetCount(), 3);
    std::vector<int> ids;
    // The iterator starts on the smallest key, and each step also moves the map's cache, so Get
    // and GetCached agree all along the walk.
    for (; !it.IsAtEnd(); it.Next()) {
        ids.push_back(it.GetId());
        EXPECT_EQ(Cached(map), it.Get());
    }
    EXPECT_EQ(ids, (std::vector<int>{10, 20, 30}));
    it.Next();  // at the end it stays there
    EXPECT_TRUE(it.IsAtEnd());
    EXPECT_THROW(it.GetId(), std::out_of_range);
}

// Counts the key comparisons of every map ordered by it: a search of the tree makes some.
struct CountingLess {
    // Static because the map works on its own comparator object, whose count a test could not
    // read.
    static inline int comparisons = 0;
    bool operator()(int a, int b) const
    {
        ++comparisons;
        return a < b;
    }
};

TEST(CtvCachedMap, LookupAfterAnIteratorStepOrOfTheCachedIdDoesNoSearch)
{
    CtvCachedMap<std::string, CountingLess> map;
    for (int key : {30, 10, 20, 40})
        map.Set(key, std::to_string(key));

    CtvMapIterator<std::string, CountingLess> it(&map);
    it.Next();  // on 20
    // Zeroed only now, since filling the map already made comparisons.
    CountingLess::comparisons = 0;
    ASSERT_TRUE(map.Lookup(20));
    EXPECT_EQ(map.GetCached(), "20");
    ASSERT_TRUE(map.Lookup(20));  // again
    // The step from 20 to 30 carries the cache along, so the following Lookup(30) finds its id
    // already there and never calls the comparator.
    it.Next();
    ASSERT_TRUE(map.Lookup(30));
    EXPECT_EQ(CountingLess::comparisons, 0);

    // The cache stands on 30, so 40 cannot be answered from it and the tree has to be searched.
    ASSERT_TRUE(map.Lookup(40));  // another id is searched for
    EXPECT_GT(CountingLess::comparisons, 0);
}

TEST(CtvMapIterator, PreviousWrapsThroughTheEnd)
{
    // Each case starts from First or from the end and lists the ids reached by repeated Previous
    // calls (-9 for the end position).
    constexpr int kEnd = -9;
    // The iterator is taken by reference, so it stays where the walk left it.
    const auto walk = [&](CtvMapIterator<std::string>& it, int steps) {
        std::vector<int> reached;
        for (int i = 0; i < steps; ++i) {
            it.Previous();
            reached.push_back(it.IsAtEnd() ? kEnd : it.GetId());
        }
        return reached;
    };

    CtvCachedMap<std::string> map = MapOf({{1, "a"}, {2, "b"}, {3, "c"}});
    CtvMapIterator<std::string> fromFirst(&map);
    // The end counts as one extra stop in the ring: from key 1 a step back lands on the end, and
    // the next one on 3.
    EXPECT_EQ(walk(fromFirst, 3), (std::vector<int>{kEnd, 3, 2}));
    CtvMapIterator<std::string> fromEnd(&map);
    // Seeking an absent key is used here to put the iterator at the end.
    fromEnd.Seek(99);
    EXPECT_EQ(walk(fromEnd, 5), (std::vector<int>{3, 2, 1, kEnd, 3}));

    CtvCachedMap<std::string> empty;
    CtvMapIterator<std::string> onEmpty(&empty);
    EXPECT_EQ(walk(onEmpty, 2), (std::vector<int>{kEnd, kEnd}));
    // The cast picks the constructor. A bare nullptr would be ambiguous, as the iterator also
    // accepts a pointer to a plain std::map.
    CtvMapIterator<std::string> noMap(static_cast<CtvCachedMap<std::string>*>(nullptr));
    EXPECT_EQ(noMap.GetCount(), 0);
    EXPECT_EQ(walk(noMap, 2), (std::vector<int>{kEnd, kEnd}));
    noMap.First();
    noMap.Next();
    EXPECT_TRUE(noMap.IsAtEnd());
    EXPECT_FALSE(noMap.Seek(1));
}

TEST(CtvMapIterator, SeekFindsExactKeysOnly)
{
    struct Case {
        int key;
        bool found;
    };
    // Seek gives -1 no special meaning, unlike Lookup, and for 15 it does not settle on a
    // neighbouring key.
    const Case cases[] = {{20, true}, {15, false}, {-1, false}, {99, false}, {10, true}};
    CtvCachedMap<std::string> map = MapOf({{10, "a"}, {20, "b"}, {30, "c"}});
    for (const Case& c : cases) {
        CtvMapIterator<std::string> it(&map);
        // Moves on to 20 first, so that finding 10 proves that Seek can go backwards.
        it.Next();
        EXPECT_EQ(it.Seek(c.key), c.found) << c.key;
        if (c.found) {
            EXPECT_EQ(it.GetId(), c.key);
            ASSERT_TRUE(map.Lookup(c.key));
            EXPECT_EQ(Cached(map), it.Get());
        } else {
            EXPECT_TRUE(it.IsAtEnd()) << c.key;
        }
    }
}

TEST(CtvMapIterator, SeekValueFindsTheFirstEqualValueOrStaysWhereItWas)
{
    Counted a(1), b(2), notStored(3);
    // The pointer to b is stored under 5 and 7. Starting from 6, a hit on 5 shows that the search
    // begins at the smallest key and not at the current position.
    std::map<int, Counted*> plain{{5, &b}, {6, &a}, {7, &b}};
    CtvMapIterator<Counted*> it(&plain);
    it.Next();
    ASSERT_EQ(it.GetId(), 6);
    EXPECT_FALSE(it.SeekValue(&notStored));  // identity, not value: 3 is not stored
    // A failed SeekValue keeps the position, whereas a failed Seek goes to the end.
    EXPECT_EQ(it.GetId(), 6);
    EXPECT_TRUE(it.SeekValue(&b));
    EXPECT_EQ(it.GetId(), 5);

    CtvCachedMap<Counted*> cached;
    cached.Set(1, &a);
    cached.Set(2, &b);
    CtvMapIterator<Counted*> onCached(&cached);
    EXPECT_TRUE(onCached.SeekValue(&b));
    EXPECT_EQ(onCached.GetId(), 2);
    EXPECT_EQ(cached.GetCached(), &b);
}

TEST(CtvDequeIterator, SeekStartsAtTheFrontAndFindsTheFirstMatch)
{
    std::deque<int> queue{4, 8, 4, 9};
    CtvDequeIterator<int> it(&queue);
    EXPECT_EQ(it.GetCount(), 4);
    it.Next();
    it.Next();
    it.Next();
    ASSERT_EQ(it.Get(), 9);
    // If the search had stopped at the second 4, Next would give 9. The 8 read below proves that
    // it stopped at index 0.
    EXPECT_TRUE(it.Seek(4));  // behind the current position, and twice in the queue
    it.Next();
    EXPECT_EQ(it.Get(), 8);
    // A failed Seek leaves this iterator in place, unlike the map iterator, which goes to the end.
    EXPECT_FALSE(it.Seek(5));
    EXPECT_EQ(it.Get(), 8);

    std::vector<int> walked;
    for (it.First(); !it.IsAtEnd(); it.Next())
        walked.push_back(it.Get());
    EXPECT_EQ(walked, (std::vector<int>{4, 8, 4, 9}));
    EXPECT_THROW(it.Get(), std::out_of_range);

    // A null deque is refused at construction, while the map iterator accepts a null map and
    // treats it as empty.
    EXPECT_THROW(CtvDequeIterator<int>(nullptr), std::invalid_argument);
}

TEST(CtvCollection, CursorStopsOneStepOutsideEitherEnd)
{
    CtvCollection<int> c;
    // Last goes to count - 1, which is -1 for an empty collection.
    c.Last();
    EXPECT_EQ(c.GetCursor(), -1);
    EXPECT_FALSE(c.IsValid());

    for (int v : {10, 20, 30})
        c.Append(v);
    EXPECT_EQ(c.GetCursor(), -1);  // Append leaves the cursor alone
    c.Last();
    EXPECT_EQ(c.GetCurrent(), 30);
    c.Next();
    EXPECT_EQ(c.GetCursor(), 3);
    // The cursor ranges from -1 to the count. With three elements it stops at 3, however often
    // Next is called.
    c.Next();
    EXPECT_EQ(c.GetCursor(), 3);
    EXPECT_THROW(c.GetCurrent(), std::out_of_range);

    c.First();
    c.Previous();
    EXPECT_EQ(c.GetCursor(), -1);
    c.Previous();
    EXPECT_EQ(c.GetCursor(), -1);

    // GetAt moves the cursor and reports whether the index exists. Index 3 equals the count and is
    // refused.
    EXPECT_TRUE(c.GetAt(1));
    EXPECT_EQ(c.GetCurrent(), 20);
    EXPECT_FALSE(c.GetAt(3));

    std::vector<int> walked;
    for (c.First(); c.IsValid(); c.Next())
        walked.push_back(c.GetCurrent());
    EXPECT_EQ(walked, (std::vector<int>{10, 20, 30}));
    // Clear sets the cursor to 0, not to the -1 that Last gives on an empty collection.
    c.Clear();
    EXPECT_EQ(c.GetCursor(), 0);
    EXPECT_EQ(c.GetCount(), 0);
}

TEST(CtvCollection, RemoveTakesOnlyTheFirstOccurrenceAndNeverDeletes)
{
    Counted a(1), b(2), c(3);
    {
        CtvCollection<Counted*> list;
        for (Counted* p : {&a, &b, &a, &c})
            list.Append(p);
        list.Last();
        // The cursor leaves the last element and goes to index 0. The second pointer to a
        // survives, which is why the values below read 2, 1, 3.
        EXPECT_TRUE(list.Remove(&a));
        EXPECT_EQ(list.GetCursor(), 0);
        std::vector<int> values;
        for (list.First(); list.IsValid(); list.Next())
            values.push_back(list.GetCurrent()->value);
        EXPECT_EQ(values, (std::vector<int>{2, 1, 3}));

        // This object raises the live count to 4 until the inner scope closes, so the final check
        // for 3 must come after that.
        Counted absent(4);
        EXPECT_FALSE(list.Remove(&absent));
        EXPECT_EQ(list.GetCursor(), 3);

        // A copy takes over the cursor as well as the elements, unlike a copied CtvCachedMap,
        // whose cache is reset.
        CtvCollection<Counted*> copy(list);
        EXPECT_EQ(copy.GetCount(), 3);
        EXPECT_EQ(copy.GetCursor(), 3);
    }
    EXPECT_EQ(Counted::live, 3);
}

TEST(CtvCollection, IndexedAccessSearchAndRemovalAtTheCursor)
{
    CtvCollection<int> c;
    for (int v : {10, 20, 10, 30})
        c.Append(v);
    // Puts the cursor on 3, away from the indices read next, so that a move by ElementAt or Find
    // would show.
    c.GetAt(3);
    EXPECT_EQ(c.ElementAt(1), 20);
    EXPECT_EQ(c.Find(10), 0);
    EXPECT_EQ(c.Find(40), -1);
    EXPECT_EQ(c.GetCursor(), 3);  // neither moves the cursor
    EXPECT_THROW(c.ElementAt(4), std::out_of_range);

    c.GetAt(1);
    // Removing index 1 leaves the cursor on 0, one before the gap, so a following Next would reach
    // the element that moved into index 1.
    EXPECT_TRUE(c.RemoveCurrent());
    EXPECT_EQ(c.GetCursor(), 0);
    std::vector<int> values;
    for (c.First(); c.IsValid(); c.Next())
        values.push_back(c.GetCurrent());
    EXPECT_EQ(values, (std::vector<int>{10, 10, 30}));
    EXPECT_FALSE(c.RemoveCurrent());  // the walk left the cursor at the count
    EXPECT_EQ(c.GetCount(), 3);
}

}  // namespace
