// Items filed under a tuple of D integer keys, found by line: all items that agree on every key but
// one, in increasing order of that one, with a binary search and a linear walk. The markers of the
// project are kept this way (four keys).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "BadAllocation.h"
#include "CtvMultiDimIterator.h"
#include "CtvPoolHeap.h"

// How an item is kept in the flat arrays, which grow, shrink and sort by moving bytes: as a
// trivially copyable record. A trivially copyable item is its own record; an item type with a
// virtual table (CtvMarker) specialises this with a plain record of its data and the two
// conversions.
template <class T>
struct CtvMultiDimItemTraits {
    static_assert(std::is_trivially_copyable_v<T>,
        "items that cannot be moved bytewise need a CtvMultiDimItemTraits specialisation");
    using Record = T;
    static Record ToRecord(const T& item) { return item; }
    static T FromRecord(const Record& record) { return record; }
};

// Keys given as a list of ints after the fixed arguments.
template <class... K>
concept CtvKeyList = sizeof...(K) > 0 && (std::is_convertible_v<K, int> && ...);

// For every dimension d the array keeps one permutation of the items, the line order of d, sorted
// by the key tuples compared from d+1: k[d+1], ..., k[D-1], k[0], ..., k[d] (k[d] last), so that a
// line along d is one run of it. keys[d][p] is the key k[d] of the item at position p of the line
// order of d; links[d][p] is that item's position in the line order of (d+1) mod D, so following
// the links from any position visits the item once in every line order and comes back. items[p]
// is the item at position p of the line order of 0.
//
// Append adds an item in constant time and leaves the array unsorted; the next search sorts every
// line order at once. -1 is an ordinary key; it sorts before the other keys, so a search with -1
// (or 0 when keys are not negative) in the scanned place starts at the beginning of a line.
//
// Every array comes from the pool when one is given, else from the C heap, and grows and shrinks
// in steps of growStep entries.
template <class T>
class CtvMultiDimArray {
public:
    using Traits = CtvMultiDimItemTraits<T>;
    using Record = typename Traits::Record;
    using Iterator = CtvMultiDimIterator<T>;
    static_assert(std::is_trivially_copyable_v<Record>, "records are moved bytewise");
    static_assert(alignof(Record) <= 8, "the pool aligns its blocks to 8 bytes");

    // dimensionCount in 1 .. kMultiDimMaxDimensions, capacity >= 0, growStep >= 1 (else
    // std::invalid_argument); std::bad_alloc ("bad allocation") when the arrays cannot be had.
    CtvMultiDimArray(int dimensionCount, int capacity, int growStep, CtvPoolHeap* pool);
    CtvMultiDimArray(const CtvMultiDimArray& other);
    CtvMultiDimArray& operator=(const CtvMultiDimArray& other);
    virtual ~CtvMultiDimArray() { Free(); }

    // The editing operations take the D keys as a span (std::invalid_argument for another number
    // of keys, or a dimension outside 0 .. D-1), or as a list of ints after the fixed arguments:
    // RemoveLine (3, a, b, c, 0). The searching ones sort the array first when it is unsorted,
    // and raise std::bad_alloc when that sort cannot get its memory.

    // Removes one item with exactly these keys; false when there is none.
    virtual bool Remove(std::span<const int> keys);
    // Removes the items that agree with keys on every dimension but `dimension` and have
    // k[dimension] >= keys[dimension]; returns how many.
    virtual int RemoveLine(int dimension, std::span<const int> keys);
    // As RemoveLine, also requiring k[dimension] <= last.
    virtual int RemoveLineRange(int dimension, std::span<const int> keys, int last);
    // No items; the storage, the capacity and the sorted state stay.
    virtual void Clear() { m_count = 0; }
    // Replaces the item with exactly these keys, or inserts it. std::bad_alloc when the arrays
    // cannot grow; the array is then as it was.
    virtual bool Set(const T& item, std::span<const int> keys);
    // Inserts when no item has exactly these keys, else returns false and changes nothing.
    // std::bad_alloc as Set.
    virtual bool Insert(const T& item, std::span<const int> keys);
    // Adds the item without sorting; duplicate key tuples are accepted. False, with nothing
    // changed, when the arrays cannot grow.
    virtual bool Append(const T& item, std::span<const int> keys);
    // Inserts items[i] under keys[i * D] .. keys[i * D + D - 1] for every i whose tuple no item
    // has and no item before it in the list has: as Insert called for each in turn, but sorted
    // once by the next search instead of moving the arrays at every insertion (thousands of
    // markers into thousands). Returns how many went in. std::invalid_argument when keys does not
    // hold D keys an item; std::bad_alloc, with the array as it was, when it cannot grow.
    int InsertAbsent(std::span<const T> items, std::span<const int> keys);

    template <class... K>
        requires CtvKeyList<K...>
    bool Remove(K... keys)
    {
        return Remove(std::span<const int>(KeyArray(keys...)));
    }
    template <class... K>
        requires CtvKeyList<K...>
    int RemoveLine(int dimension, K... keys)
    {
        return RemoveLine(dimension, std::span<const int>(KeyArray(keys...)));
    }
    // The keys, then `last`.
    template <class... K>
        requires(sizeof...(K) > 1 && CtvKeyList<K...>)
    int RemoveLineRange(int dimension, K... keysThenLast)
    {
        const auto k = KeyArray(keysThenLast...);
        return RemoveLineRange(dimension, std::span<const int>(k.data(), k.size() - 1), k.back());
    }
    template <class... K>
        requires CtvKeyList<K...>
    bool Set(const T& item, K... keys)
    {
        return Set(item, std::span<const int>(KeyArray(keys...)));
    }
    template <class... K>
        requires CtvKeyList<K...>
    bool Insert(const T& item, K... keys)
    {
        return Insert(item, std::span<const int>(KeyArray(keys...)));
    }
    template <class... K>
        requires CtvKeyList<K...>
    bool Append(const T& item, K... keys)
    {
        return Append(item, std::span<const int>(KeyArray(keys...)));
    }

    // An iterator at the first item of the line order of `dimension` whose tuple is not below the
    // keys; invalid when there is none. The keys' k[dimension] is where the walk starts.
    Iterator Query(int dimension, std::span<const int> keys);
    template <class... K>
        requires CtvKeyList<K...>
    Iterator Query(int dimension, K... keys)
    {
        return Query(dimension, std::span<const int>(KeyArray(keys...)));
    }

    // The item with exactly these keys, otherwise the next item of the line order of 0; empty when
    // the keys lie beyond every item (and on an empty array). Test Contains for presence.
    std::optional<T> Find(std::span<const int> keys);
    bool Contains(std::span<const int> keys);
    // The stored record of the item with exactly these keys; when there is none, a new zeroed one
    // is inserted first (std::bad_alloc as Set). The reference is valid until the array changes.
    Record& GetOrInsert(std::span<const int> keys);
    template <class... K>
        requires CtvKeyList<K...>
    std::optional<T> Find(K... keys)
    {
        return Find(std::span<const int>(KeyArray(keys...)));
    }
    template <class... K>
        requires CtvKeyList<K...>
    bool Contains(K... keys)
    {
        return Contains(std::span<const int>(KeyArray(keys...)));
    }
    template <class... K>
        requires CtvKeyList<K...>
    Record& GetOrInsert(K... keys)
    {
        return GetOrInsert(std::span<const int>(KeyArray(keys...)));
    }

    // Sorts every line order; false, with the array left unsorted, when the sort cannot get its
    // temporary memory.
    bool Sort();
    // Becomes a copy of other: its keys, items, capacity, growth step, pool and sorted state (a copy
    // of an unsorted array is sorted by its own first search). std::bad_alloc, with this array
    // unchanged, when the copy cannot be had.
    void CopyFrom(const CtvMultiDimArray& other);

    // Given positions[dimension], fills the positions of the other line orders by following the
    // links; a position that is not below the count is carried on unchanged.
    void FollowLinks(int dimension, int* positions) const;
    // keysOut[d] = the key k[d] at positions[d] of the line order of d, for every d.
    void KeysAt(const int* positions, int* keysOut) const;
    // Compare two key tuples from dimension+1; `equal` is set, and both return true, only when all
    // keys are equal; otherwise it is left as it was.
    bool LessOrEqual(int dimension, const int* a, const int* b, bool& equal) const;
    bool GreaterOrEqual(int dimension, const int* a, const int* b, bool& equal) const;
    // The first position of the line order of `dimension` whose tuple is not below keys, N when all
    // are; `found` tells whether the tuple there equals keys.
    int LowerBound(int dimension, const int* keys, bool& found);

    int GetDimensionCount() const { return m_dimensionCount; }
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetGrowStep() const { return m_growStep; }
    bool IsSorted() const { return m_sorted; }

protected:
    // Obtains fresh arrays of `capacity` entries, the key and link columns zeroed; std::bad_alloc
    // (nothing kept) when any cannot be had.
    void Allocate();
    // Releases every array; the array is then empty without storage.
    void Free();
    // Resizes the items and every column to n entries; false when any resize failed (the others
    // stay resized). The capacity is the caller's business.
    bool Reallocate(int n);
    // Open or close one slot per line order at the given positions.
    void InsertAt(const int* positions);
    void RemoveAt(const int* positions);

private:
    friend class CtvMultiDimIterator<T>;

    template <class... K>
    static std::array<int, sizeof...(K)> KeyArray(K... keys)
    {
        return {static_cast<int>(keys)...};
    }

    // Signed comparison of two tuples from dimension+1: negative, 0 or positive.
    int Compare(int dimension, const int* a, const int* b) const;
    // The same for the tuple at a position of the line order of `dimension` against keys.
    int CompareAt(int dimension, int position, const int* keys) const;
    void TupleAt(int dimension, int position, int* keysOut) const;
    void CheckKeys(std::span<const int> keys) const;
    void CheckDimension(int dimension) const;
    void SortIfNeeded();
    bool Grow();
    void Shrink();
    int RemoveRun(int dimension, std::span<const int> keys, bool bounded, int last);
    // Inserts a new item under keys, which no item has; returns its position in the line order of 0.
    int InsertNew(std::span<const int> keys, const Record& record, int position0);

    template <class U>
    static size_t Bytes(int entries)
    {
        return static_cast<size_t>(std::max(entries, 1)) * sizeof(U);
    }
    // Fresh items and key and link columns of `capacity` entries, in that order; std::bad_alloc
    // ("bad allocation"), with nothing kept, when any cannot be had.
    static std::vector<void*> ObtainArrays(int dimensionCount, int capacity, CtvPoolHeap* pool);
    // Takes those arrays as its own; the column tables must have D entries already.
    void Adopt(const std::vector<void*>& blocks);
    void* Resize(void* block, size_t bytes) const;

    bool m_sorted = true;
    CtvPoolHeap* m_pool;  // null: the C heap
    int m_dimensionCount;
    Record* m_items = nullptr;
    std::vector<int*> m_keys;  // one column per dimension
    std::vector<int*> m_links;
    int m_capacity;
    int m_count = 0;
    int m_growStep;
};

// ---- construction and storage ----

template <class T>
CtvMultiDimArray<T>::CtvMultiDimArray(int dimensionCount, int capacity, int growStep, CtvPoolHeap* pool)
    : m_pool(pool), m_dimensionCount(dimensionCount), m_capacity(capacity), m_growStep(growStep)
{
    if (dimensionCount < 1 || dimensionCount > kMultiDimMaxDimensions || capacity < 0 || growStep < 1)
        throw std::invalid_argument("CtvMultiDimArray: bad dimension count, capacity or growth step");
    m_keys.assign(static_cast<size_t>(dimensionCount), nullptr);
    m_links.assign(static_cast<size_t>(dimensionCount), nullptr);
    Allocate();
}

template <class T>
CtvMultiDimArray<T>::CtvMultiDimArray(const CtvMultiDimArray& other)
    : m_pool(other.m_pool), m_dimensionCount(0), m_capacity(0), m_growStep(other.m_growStep)
{
    CopyFrom(other);
}

template <class T>
CtvMultiDimArray<T>& CtvMultiDimArray<T>::operator=(const CtvMultiDimArray& other)
{
    CopyFrom(other);
    return *this;
}

template <class T>
std::vector<void*> CtvMultiDimArray<T>::ObtainArrays(int dimensionCount, int capacity, CtvPoolHeap* pool)
{
    const size_t D = static_cast<size_t>(dimensionCount);
    std::vector<void*> blocks(1 + 2 * D, nullptr);
    for (size_t i = 0; i < blocks.size(); ++i) {
        try {
            blocks[i] = CtvPoolAlloc(i == 0 ? Bytes<Record>(capacity) : Bytes<int>(capacity), pool);
        } catch (const std::bad_alloc&) {
            blocks[i] = nullptr;  // a pool at its limit
        }
        if (!blocks[i]) {
            for (void* block : blocks)
                CtvPoolFree(block, pool);
            throw BadAllocation();
        }
    }
    return blocks;
}

template <class T>
void* CtvMultiDimArray<T>::Resize(void* block, size_t bytes) const
{
    try {
        return CtvPoolRealloc(block, bytes, m_pool);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

template <class T>
void CtvMultiDimArray<T>::Adopt(const std::vector<void*>& blocks)
{
    const size_t D = m_keys.size();
    m_items = static_cast<Record*>(blocks[0]);
    for (size_t d = 0; d < D; ++d) {
        m_keys[d] = static_cast<int*>(blocks[1 + d]);
        m_links[d] = static_cast<int*>(blocks[1 + D + d]);
    }
}

template <class T>
void CtvMultiDimArray<T>::Allocate()
{
    const std::vector<void*> blocks = ObtainArrays(m_dimensionCount, m_capacity, m_pool);
    std::memset(blocks[0], 0, Bytes<Record>(m_capacity));
    for (size_t i = 1; i < blocks.size(); ++i)
        std::memset(blocks[i], 0, Bytes<int>(m_capacity));
    Adopt(blocks);
    m_sorted = true;
}

template <class T>
void CtvMultiDimArray<T>::Free()
{
    for (size_t d = 0; d < m_keys.size(); ++d) {
        CtvPoolFree(m_keys[d], m_pool);
        CtvPoolFree(m_links[d], m_pool);
        m_keys[d] = nullptr;
        m_links[d] = nullptr;
    }
    CtvPoolFree(m_items, m_pool);
    m_items = nullptr;
    m_count = 0;
    m_capacity = 0;
}

template <class T>
bool CtvMultiDimArray<T>::Reallocate(int n)
{
    // New entries are zeroed, so that a copy over the whole capacity reads defined bytes.
    const auto resize = [&](auto*& column) {
        using Entry = std::remove_reference_t<decltype(*column)>;
        void* resized = Resize(column, Bytes<Entry>(n));
        if (!resized)
            return false;
        column = static_cast<Entry*>(resized);
        if (n > m_capacity)
            std::memset(column + m_capacity, 0, static_cast<size_t>(n - m_capacity) * sizeof(Entry));
        return true;
    };
    bool complete = resize(m_items);
    for (int d = 0; d < m_dimensionCount; ++d) {
        complete = resize(m_keys[static_cast<size_t>(d)]) && complete;
        complete = resize(m_links[static_cast<size_t>(d)]) && complete;
    }
    return complete;
}

template <class T>
bool CtvMultiDimArray<T>::Grow()
{
    if (m_capacity > std::numeric_limits<int>::max() - m_growStep)
        return false;
    const int grown = m_capacity + m_growStep;
    if (!Reallocate(grown))
        return false;
    m_capacity = grown;
    return true;
}

// Gives back whole growth steps while less than half the capacity is in use, so that capacities
// stay congruent to the initial one modulo the step.
template <class T>
void CtvMultiDimArray<T>::Shrink()
{
    if (2 * static_cast<int64_t>(m_count) >= m_capacity)
        return;
    const int kept = std::max(m_count, 1);
    const int steps = (m_capacity - kept) / m_growStep;
    if (steps <= 0)
        return;
    const int shrunk = m_capacity - steps * m_growStep;
    Reallocate(shrunk);  // a failed shrink leaves larger arrays, which are just as good
    m_capacity = shrunk;
}

template <class T>
void CtvMultiDimArray<T>::CopyFrom(const CtvMultiDimArray& other)
{
    if (this == &other)
        return;
    // Everything that can fail comes before anything of this array is given up.
    const size_t D = static_cast<size_t>(other.m_dimensionCount);
    std::vector<int*> keyTable(D), linkTable(D);
    const std::vector<void*> blocks = ObtainArrays(other.m_dimensionCount, other.m_capacity, other.m_pool);
    std::memcpy(blocks[0], static_cast<const void*>(other.m_items), Bytes<Record>(other.m_capacity));
    for (size_t d = 0; d < D; ++d) {
        std::memcpy(blocks[1 + d], other.m_keys[d], Bytes<int>(other.m_capacity));
        std::memcpy(blocks[1 + D + d], other.m_links[d], Bytes<int>(other.m_capacity));
    }

    Free();
    m_pool = other.m_pool;
    m_dimensionCount = other.m_dimensionCount;
    m_keys.swap(keyTable);
    m_links.swap(linkTable);
    Adopt(blocks);
    m_capacity = other.m_capacity;
    m_count = other.m_count;
    m_growStep = other.m_growStep;
    m_sorted = other.m_sorted;
}

// ---- keys and links ----

template <class T>
void CtvMultiDimArray<T>::CheckKeys(std::span<const int> keys) const
{
    if (keys.size() != static_cast<size_t>(m_dimensionCount))
        throw std::invalid_argument("CtvMultiDimArray: wrong number of keys");
}

template <class T>
void CtvMultiDimArray<T>::CheckDimension(int dimension) const
{
    if (dimension < 0 || dimension >= m_dimensionCount)
        throw std::invalid_argument("CtvMultiDimArray: no such dimension");
}

template <class T>
void CtvMultiDimArray<T>::FollowLinks(int dimension, int* positions) const
{
    const int D = m_dimensionCount;
    int from = dimension;
    for (int step = 1; step < D; ++step) {
        const int to = (dimension + step) % D;
        const int position = positions[from];
        positions[to] = position >= 0 && position < m_count ? m_links[static_cast<size_t>(from)][position] : position;
        from = to;
    }
}

template <class T>
void CtvMultiDimArray<T>::KeysAt(const int* positions, int* keysOut) const
{
    for (int d = 0; d < m_dimensionCount; ++d)
        keysOut[d] = m_keys[static_cast<size_t>(d)][positions[d]];
}

template <class T>
void CtvMultiDimArray<T>::TupleAt(int dimension, int position, int* keysOut) const
{
    int positions[kMultiDimMaxDimensions];
    positions[dimension] = position;
    FollowLinks(dimension, positions);
    KeysAt(positions, keysOut);
}

template <class T>
int CtvMultiDimArray<T>::Compare(int dimension, const int* a, const int* b) const
{
    const int D = m_dimensionCount;
    for (int step = 1; step <= D; ++step) {
        const int d = (dimension + step) % D;
        if (a[d] != b[d])
            return a[d] < b[d] ? -1 : 1;
    }
    return 0;
}

// Follows the links only as far as the comparison needs: most probes of a search are decided by
// the first key or two.
template <class T>
int CtvMultiDimArray<T>::CompareAt(int dimension, int position, const int* keys) const
{
    const int D = m_dimensionCount;
    int from = dimension;
    int at = position;
    for (int step = 1; step <= D; ++step) {
        const int d = (dimension + step) % D;
        if (step < D)
            at = m_links[static_cast<size_t>(from)][at];
        else
            at = position;  // k[dimension] comes last
        const int key = m_keys[static_cast<size_t>(d)][at];
        if (key != keys[d])
            return key < keys[d] ? -1 : 1;
        from = d;
    }
    return 0;
}

template <class T>
bool CtvMultiDimArray<T>::LessOrEqual(int dimension, const int* a, const int* b, bool& equal) const
{
    const int order = Compare(dimension, a, b);
    if (order == 0)
        equal = true;
    return order <= 0;
}

template <class T>
bool CtvMultiDimArray<T>::GreaterOrEqual(int dimension, const int* a, const int* b, bool& equal) const
{
    const int order = Compare(dimension, a, b);
    if (order == 0)
        equal = true;
    return order >= 0;
}

// ---- searching ----

template <class T>
void CtvMultiDimArray<T>::SortIfNeeded()
{
    // Searching an unsorted array would give wrong answers as if they were right.
    if (!m_sorted && !Sort())
        throw BadAllocation();
}

// Among several items with equal tuples this finds the first, so that a line walk or a line
// removal starting there meets all of them.
template <class T>
int CtvMultiDimArray<T>::LowerBound(int dimension, const int* keys, bool& found)
{
    CheckDimension(dimension);
    SortIfNeeded();
    found = false;
    int lo = 0;
    int hi = m_count;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (CompareAt(dimension, mid, keys) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    found = lo < m_count && CompareAt(dimension, lo, keys) == 0;
    return lo;
}

template <class T>
typename CtvMultiDimArray<T>::Iterator CtvMultiDimArray<T>::Query(int dimension, std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    const int position = LowerBound(dimension, keys.data(), found);
    return Iterator(this, dimension, position, keys);
}

template <class T>
std::optional<T> CtvMultiDimArray<T>::Find(std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    const int position = LowerBound(0, keys.data(), found);
    if (position >= m_count)
        return std::nullopt;
    return Traits::FromRecord(m_items[position]);
}

template <class T>
bool CtvMultiDimArray<T>::Contains(std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    LowerBound(0, keys.data(), found);
    return found;
}

// ---- editing ----

template <class T>
void CtvMultiDimArray<T>::InsertAt(const int* positions)
{
    if (m_count == m_capacity && !Grow())
        throw BadAllocation();
    const int N = m_count;
    const int D = m_dimensionCount;
    for (int d = 0; d < D; ++d) {
        const int at = positions[d];
        const int linked = positions[(d + 1) % D];  // the new item's position in the next line order
        if (d == 0)
            std::memmove(m_items + at + 1, m_items + at, static_cast<size_t>(N - at) * sizeof(Record));
        int* const keys = m_keys[static_cast<size_t>(d)];
        std::memmove(keys + at + 1, keys + at, static_cast<size_t>(N - at) * sizeof(int));
        int* const links = m_links[static_cast<size_t>(d)];
        for (int i = N; i > at; --i)
            links[i] = links[i - 1] >= linked ? links[i - 1] + 1 : links[i - 1];
        for (int i = 0; i < at; ++i) {
            if (links[i] >= linked)
                ++links[i];
        }
        links[at] = linked;
    }
    m_count = N + 1;
}

template <class T>
void CtvMultiDimArray<T>::RemoveAt(const int* positions)
{
    const int N = m_count;
    const int M = N - 1;
    const int D = m_dimensionCount;
    for (int d = 0; d < D; ++d) {
        const int at = positions[d];
        const int linked = positions[(d + 1) % D];
        if (d == 0) {
            std::memmove(m_items + at, m_items + at + 1, static_cast<size_t>(M - at) * sizeof(Record));
            std::memset(static_cast<void*>(m_items + M), 0, sizeof(Record));
        }
        int* const keys = m_keys[static_cast<size_t>(d)];
        std::memmove(keys + at, keys + at + 1, static_cast<size_t>(M - at) * sizeof(int));
        keys[M] = 0;
        int* const links = m_links[static_cast<size_t>(d)];
        for (int i = 0; i < at; ++i) {
            if (links[i] > linked)
                --links[i];
        }
        for (int i = at; i < M; ++i)
            links[i] = links[i + 1] > linked ? links[i + 1] - 1 : links[i + 1];
        links[M] = 0;
    }
    m_count = M;
}

template <class T>
bool CtvMultiDimArray<T>::Remove(std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    int positions[kMultiDimMaxDimensions];
    positions[0] = LowerBound(0, keys.data(), found);
    if (!found)
        return false;
    // The other positions come from the links, not from searches of their own: with duplicate
    // tuples, separate searches could land on different items.
    FollowLinks(0, positions);
    RemoveAt(positions);
    Shrink();
    return true;
}

template <class T>
int CtvMultiDimArray<T>::RemoveRun(int dimension, std::span<const int> keys, bool bounded, int last)
{
    CheckKeys(keys);
    bool found;
    const int first = LowerBound(dimension, keys.data(), found);
    int removed = 0;
    int positions[kMultiDimMaxDimensions];
    int tuple[kMultiDimMaxDimensions];
    while (first < m_count) {
        positions[dimension] = first;
        FollowLinks(dimension, positions);
        KeysAt(positions, tuple);
        bool inLine = !bounded || tuple[dimension] <= last;
        for (int d = 0; d < m_dimensionCount && inLine; ++d)
            inLine = d == dimension || tuple[d] == keys[static_cast<size_t>(d)];
        if (!inLine)
            break;
        RemoveAt(positions);  // the next item of the line moves into the same position
        ++removed;
    }
    Shrink();
    return removed;
}

template <class T>
int CtvMultiDimArray<T>::RemoveLine(int dimension, std::span<const int> keys)
{
    return RemoveRun(dimension, keys, false, 0);
}

template <class T>
int CtvMultiDimArray<T>::RemoveLineRange(int dimension, std::span<const int> keys, int last)
{
    return RemoveRun(dimension, keys, true, last);
}

template <class T>
int CtvMultiDimArray<T>::InsertNew(std::span<const int> keys, const Record& record, int position0)
{
    // No item has these keys, so every line order has exactly one place for them.
    int positions[kMultiDimMaxDimensions];
    positions[0] = position0;
    bool found;
    for (int d = 1; d < m_dimensionCount; ++d)
        positions[d] = LowerBound(d, keys.data(), found);
    InsertAt(positions);
    for (int d = 0; d < m_dimensionCount; ++d)
        m_keys[static_cast<size_t>(d)][positions[d]] = keys[static_cast<size_t>(d)];
    m_items[positions[0]] = record;
    return positions[0];
}

template <class T>
bool CtvMultiDimArray<T>::Set(const T& item, std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    const int position = LowerBound(0, keys.data(), found);
    if (found)
        m_items[position] = Traits::ToRecord(item);
    else
        InsertNew(keys, Traits::ToRecord(item), position);
    return true;
}

template <class T>
bool CtvMultiDimArray<T>::Insert(const T& item, std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    const int position = LowerBound(0, keys.data(), found);
    if (found)
        return false;
    InsertNew(keys, Traits::ToRecord(item), position);
    return true;
}

template <class T>
typename CtvMultiDimArray<T>::Record& CtvMultiDimArray<T>::GetOrInsert(std::span<const int> keys)
{
    CheckKeys(keys);
    bool found;
    const int position = LowerBound(0, keys.data(), found);
    if (found)
        return m_items[position];
    Record zeroed;
    std::memset(static_cast<void*>(&zeroed), 0, sizeof(Record));
    return m_items[InsertNew(keys, zeroed, position)];
}

template <class T>
bool CtvMultiDimArray<T>::Append(const T& item, std::span<const int> keys)
{
    CheckKeys(keys);
    if (m_count == m_capacity && !Grow())
        return false;
    const int N = m_count;
    for (int d = 0; d < m_dimensionCount; ++d) {
        m_keys[static_cast<size_t>(d)][N] = keys[static_cast<size_t>(d)];
        m_links[static_cast<size_t>(d)][N] = N;  // a cycle of its own, until the next sort
    }
    m_items[N] = Traits::ToRecord(item);
    m_count = N + 1;
    m_sorted = false;
    return true;
}

template <class T>
int CtvMultiDimArray<T>::InsertAbsent(std::span<const T> items, std::span<const int> keys)
{
    const size_t D = static_cast<size_t>(m_dimensionCount);
    if (keys.size() != items.size() * D)
        throw std::invalid_argument("CtvMultiDimArray: D keys an item");
    auto tuple = [&](size_t i) { return keys.subspan(i * D, D); };
    // The first of the items of one tuple, found by sorting their indices by tuple and list order.
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::lexicographical_compare(tuple(a).begin(), tuple(a).end(), tuple(b).begin(), tuple(b).end());
    });
    std::vector<bool> first(items.size(), false);
    for (size_t k = 0; k < order.size(); ++k)
        first[order[k]] = k == 0 || !std::equal(tuple(order[k]).begin(), tuple(order[k]).end(), tuple(order[k - 1]).begin());
    // Looked up while the array is still sorted, before anything is appended.
    std::vector<size_t> absent;
    for (size_t i = 0; i < items.size(); ++i)
        if (first[i] && !Contains(tuple(i)))
            absent.push_back(i);
    const int count = m_count;
    const bool sorted = m_sorted;
    for (size_t i : absent) {
        if (!Append(items[i], tuple(i))) {
            m_count = count;
            m_sorted = sorted;
            throw BadAllocation();
        }
    }
    return static_cast<int>(absent.size());
}

// ---- sorting ----

// Sorts the line orders one after the other. For the line order of d the positions are sorted
// stably by their tuples from d+1, read through the links; then the keys of d (and for d = 0 the
// items) move to their new positions, the links of the line order before d are renumbered, and the
// links of d move with their items. The structure is whole again after each dimension, so the
// next one reads valid links.
template <class T>
bool CtvMultiDimArray<T>::Sort()
{
    if (m_count == 0) {  // cleared after appends: nothing to move
        m_sorted = true;
        return true;
    }
    const int N = m_count;
    const int D = m_dimensionCount;
    const size_t n = static_cast<size_t>(N);
    std::vector<int> order, newPosition, saved, tuples;
    std::vector<unsigned char> savedItems;
    try {
        order.resize(n);
        newPosition.resize(n);
        saved.resize(n);
        tuples.resize(n * static_cast<size_t>(D));
        savedItems.resize(n * sizeof(Record));
    } catch (const std::bad_alloc&) {
        return false;
    }

    int tuple[kMultiDimMaxDimensions];
    for (int d = 0; d < D; ++d) {
        const size_t prev = static_cast<size_t>((d + D - 1) % D);
        const size_t here = static_cast<size_t>(d);

        // Each position's tuple in comparison order, so that the sort compares contiguous keys.
        for (int i = 0; i < N; ++i) {
            TupleAt(d, i, tuple);
            int* const row = &tuples[static_cast<size_t>(i) * static_cast<size_t>(D)];
            for (int step = 1; step <= D; ++step)
                row[step - 1] = tuple[(d + step) % D];
        }
        for (int i = 0; i < N; ++i)
            order[static_cast<size_t>(i)] = i;
        const int* const rows = tuples.data();
        std::stable_sort(order.begin(), order.end(), [rows, D](int a, int b) {
            const int* const ra = rows + static_cast<size_t>(a) * static_cast<size_t>(D);
            const int* const rb = rows + static_cast<size_t>(b) * static_cast<size_t>(D);
            return std::lexicographical_compare(ra, ra + D, rb, rb + D);
        });
        for (int k = 0; k < N; ++k)
            newPosition[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;

        int* const keys = m_keys[here];
        std::copy(keys, keys + N, saved.begin());
        for (size_t i = 0; i < n; ++i)
            keys[newPosition[i]] = saved[i];
        if (d == 0) {
            std::memcpy(savedItems.data(), static_cast<const void*>(m_items), n * sizeof(Record));
            for (size_t i = 0; i < n; ++i)
                std::memcpy(static_cast<void*>(m_items + newPosition[i]), &savedItems[i * sizeof(Record)], sizeof(Record));
        }
        int* const previousLinks = m_links[prev];
        for (size_t i = 0; i < n; ++i)
            previousLinks[i] = newPosition[static_cast<size_t>(previousLinks[i])];
        int* const links = m_links[here];  // the same column as the one above when D = 1
        std::copy(links, links + N, saved.begin());
        for (size_t i = 0; i < n; ++i)
            links[newPosition[i]] = saved[i];
    }
    m_sorted = true;
    return true;
}
