// A small growable set of integer keys kept in ascending order, each with a value: the shots still
// to visit while a group is taken apart, the shots already turned while cameras are recomputed.
// Keys and values sit in two parallel arrays, so a search touches only the keys; insertion and
// removal shift the entries behind the position. The arrays grow by a fixed step, not by doubling.
#pragma once

#include <cstdint>

class CtvPoolHeap;

// Instantiated for <int32_t, bool> only.
template <class K, class V>
class CtvArray {
public:
    static constexpr int32_t kInitialCapacity = 10;
    static constexpr int32_t kGrowthStep = 10;

    // Both arrays live in the heap's region when one is given, else on the C heap. Throws
    // BadAllocation when they cannot be had.
    explicit CtvArray(CtvPoolHeap* pool = nullptr);
    ~CtvArray();
    CtvArray(const CtvArray&) = delete;
    CtvArray& operator=(const CtvArray&) = delete;

    // The key's index with found true; otherwise the index at which it would be inserted.
    int32_t Find(K key, bool& found) const;
    // The key's value, the key being inserted first when missing (with a false value until the
    // caller assigns one). Throws BadAllocation, changing nothing, when the arrays are full and
    // cannot grow.
    V& operator[](K key);
    // Replaces the key's value, or inserts the key in order. Returns true; throws as operator[].
    virtual bool Set(K key, V value);
    // A missing key changes nothing.
    virtual void Remove(K key);
    // Adds the growth step to the capacity of both arrays; false, with the capacity unchanged,
    // when either cannot be had (the one that could is kept at its new size).
    bool Grow();

    int32_t GetCount() const { return m_count; }
    int32_t GetCapacity() const { return m_capacity; }
    bool IsEmpty() const { return m_count == 0; }
    // Entries by index, 0 <= index < GetCount(), in ascending key order.
    K KeyAt(int32_t index) const { return m_keys[index]; }
    V ValueAt(int32_t index) const { return m_values[index]; }

private:
    template <class, class>
    friend class CtvArrayIterator;

    // Makes room at the index, growing the arrays first when they are full.
    void InsertAt(int32_t index, K key, V value);

    CtvPoolHeap* m_pool;
    V* m_values = nullptr;
    K* m_keys = nullptr;
    int32_t m_capacity = 0;
    int32_t m_count = 0;
    int32_t m_growthStep = kGrowthStep;
};

// One entry of an array, or none: valid only for 0 <= index < count, and then pointing at the
// entry's key and value; otherwise both pointers are null.
template <class K, class V>
class CtvArrayIterator {
public:
    CtvArrayIterator(CtvArray<K, V>& array, int32_t index)
        : array(&array), index(index), valid(index >= 0 && index < array.m_count)
    {
        if (valid) {
            value = array.m_values + index;
            key = array.m_keys + index;
        }
    }

    CtvArray<K, V>* array;
    V* value = nullptr;
    K* key = nullptr;
    int32_t index;
    bool valid;
};
