// A walk along one line of a CtvMultiDimArray: the items that agree on every key but one, in
// increasing order of that one.
#pragma once

#include <span>
#include <stdexcept>

template <class T>
class CtvMultiDimArray;

// The largest number of keys per item.
constexpr int kMultiDimMaxDimensions = 16;

// Made by CtvMultiDimArray::Query. The walk over a line is
//     for (auto it = array.Query(d, keys...); it.Matches(); it.Next()) use (it.GetItem());
// The iterator holds positions: it must not be used after the array changes.
template <class T>
class CtvMultiDimIterator {
public:
    // On the item at `position` of the line order of `dimension`; invalid when no item is there.
    CtvMultiDimIterator(const CtvMultiDimArray<T>* array, int dimension, int position, std::span<const int> keys)
        : m_array(array), m_dimensionCount(array->GetDimensionCount()), m_dimension(dimension)
    {
        for (int d = 0; d < m_dimensionCount; ++d)
            m_keys[d] = keys[static_cast<size_t>(d)];
        m_valid = position >= 0 && position < array->GetCount();
        if (m_valid) {
            m_positions[dimension] = position;
            Refresh();
        }
    }

    bool IsValid() const { return m_valid; }

    // Valid, and the current item's keys equal the query keys on every dimension but the scanned
    // one.
    bool Matches() const
    {
        if (!m_valid)
            return false;
        for (int d = 0; d < m_dimensionCount; ++d) {
            if (d != m_dimension && GetKey(d) != m_keys[d])
                return false;
        }
        return true;
    }

    // The current item's key of dimension d; 0 outside 0 .. D-1 or on an invalid iterator.
    int GetKey(int d) const
    {
        if (!m_valid || d < 0 || d >= m_dimensionCount)
            return 0;
        return m_array->m_keys[static_cast<size_t>(d)][m_positions[d]];
    }

    // The current item; throws std::out_of_range on an invalid iterator.
    T GetItem() const
    {
        if (!m_valid)
            throw std::out_of_range("CtvMultiDimIterator: no current item");
        return CtvMultiDimArray<T>::Traits::FromRecord(m_array->m_items[m_positions[0]]);
    }

    // Recomputes the positions in the other line orders from the one of the scanned dimension.
    void Refresh() { m_array->FollowLinks(m_dimension, m_positions); }

    // The next item of the scanned line order; past the last one the iterator is invalid.
    void Next()
    {
        if (!m_valid)
            return;
        if (++m_positions[m_dimension] >= m_array->GetCount()) {
            m_valid = false;
            return;
        }
        Refresh();
    }

private:
    const CtvMultiDimArray<T>* m_array;
    int m_keys[kMultiDimMaxDimensions] = {};  // the query keys
    int m_positions[kMultiDimMaxDimensions] = {};  // the current item's position in every line order
    int m_dimensionCount;
    int m_dimension;  // the scanned dimension
    bool m_valid = false;
};
