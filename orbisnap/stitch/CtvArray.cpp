/*
 * Keeps two parallel arrays in step: slot i of the keys belongs to slot i of the values, and the
 * keys are strictly ascending. Lookup, insertion and removal all start from Find's binary search,
 * whose index is also where a missing key goes in. Storage passes through Resize, which turns a
 * refusing heap into a null, so the constructor and Grow can settle their pointers before a
 * failure reaches the caller.
 */
#include "CtvArray.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

#include "core/BadAllocation.h"
#include "core/CtvPoolHeap.h"

namespace {

// Null when the block cannot be resized; a heap at the limit of its region refuses by throwing,
// which counts the same.
void* Resize(void* block, size_t bytes, CtvPoolHeap* pool)
{
    try {
        return CtvPoolRealloc(block, bytes, pool);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

template <class K, class V>
CtvArray<K, V>::CtvArray(CtvPoolHeap* pool) : m_pool(pool)
{
    m_values = static_cast<V*>(Resize(nullptr, sizeof(V) * kInitialCapacity, m_pool));
    m_keys = static_cast<K*>(Resize(nullptr, sizeof(K) * kInitialCapacity, m_pool));
    // The destructor does not run when a constructor throws, so whichever block was obtained is
    // freed here.
    if (!m_values || !m_keys) {
        CtvPoolFree(m_values, m_pool);
        CtvPoolFree(m_keys, m_pool);
        throw BadAllocation();
    }
    m_capacity = kInitialCapacity;
}

template <class K, class V>
CtvArray<K, V>::~CtvArray()
{
    CtvPoolFree(m_values, m_pool);
    CtvPoolFree(m_keys, m_pool);
}

template <class K, class V>
int32_t CtvArray<K, V>::Find(K key, bool& found) const
{
    found = false;
    // Keys outside the stored range are answered without probing.
    if (m_count == 0 || key < m_keys[0])
        return 0;
    if (key > m_keys[m_count - 1])
        return m_count;
    // The key now lies between the first and last stored ones, so the position cannot be past the
    // end and may be read. With keys 3 and 7, 5 gives index 1, not found; 9 has already returned
    // 2.
    const K* position = std::lower_bound(m_keys, m_keys + m_count, key);
    found = *position == key;
    return static_cast<int32_t>(position - m_keys);
}

template <class K, class V>
V& CtvArray<K, V>::operator[](K key)
{
    bool found = false;
    const int32_t index = Find(key, found);
    if (!found)
        InsertAt(index, key, V());
    // The reference points into the array: a later insertion or removal can shift another entry
    // under it or move the block.
    return m_values[index];
}

template <class K, class V>
bool CtvArray<K, V>::Set(K key, V value)
{
    bool found = false;
    const int32_t index = Find(key, found);
    if (found)
        m_values[index] = value;
    else
        InsertAt(index, key, value);
    return true;
}

template <class K, class V>
void CtvArray<K, V>::Remove(K key)
{
    bool found = false;
    const int32_t index = Find(key, found);
    if (!found)
        return;
    std::copy(m_keys + index + 1, m_keys + m_count, m_keys + index);
    std::copy(m_values + index + 1, m_values + m_count, m_values + index);
    --m_count;
    m_keys[m_count] = K();
    m_values[m_count] = V();
}

template <class K, class V>
bool CtvArray<K, V>::Grow()
{
    if (m_capacity > std::numeric_limits<int32_t>::max() - m_growthStep)
        return false;
    const int32_t capacity = m_capacity + m_growthStep;
    void* values = Resize(m_values, sizeof(V) * size_t(capacity), m_pool);
    // Stored at once, because a successful resize may have moved the block, even if the keys then
    // fail.
    if (values)
        m_values = static_cast<V*>(values);
    void* keys = Resize(m_keys, sizeof(K) * size_t(capacity), m_pool);
    if (keys)
        m_keys = static_cast<K*>(keys);
    if (!values || !keys)
        return false;
    m_capacity = capacity;
    return true;
}

template <class K, class V>
void CtvArray<K, V>::InsertAt(int32_t index, K key, V value)
{
    if (m_count == m_capacity && !Grow())
        throw BadAllocation();
    // Copied from the back, since source and destination overlap by all but one slot.
    std::copy_backward(m_keys + index, m_keys + m_count, m_keys + m_count + 1);
    std::copy_backward(m_values + index, m_values + m_count, m_values + m_count + 1);
    m_keys[index] = key;
    m_values[index] = value;
    ++m_count;
}

template class CtvArray<int32_t, bool>;
