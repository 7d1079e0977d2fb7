// The program's small sequence container: an array of values or pointers with a cursor, walked
// with First, Next and IsValid, or jumped into with GetAt and read with GetCurrent.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

// A collection of pointers never owns the objects it points to. Walking it:
//     for (c.First(); c.IsValid(); c.Next()) use (c.GetCurrent());
template <class T>
class CtvCollection {
public:
    CtvCollection() = default;
    CtvCollection(const CtvCollection&) = default;
    CtvCollection& operator=(const CtvCollection&) = default;
    virtual ~CtvCollection() = default;

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    void Append(const T& element) { m_elements.push_back(element); }  // the cursor stays
    void Clear()  // keeps the storage for reuse
    {
        m_elements.clear();
        m_cursor = 0;
    }

    void First() { m_cursor = 0; }
    void Last() { m_cursor = GetCount() - 1; }  // -1 when empty
    void Next()  // stops at the count
    {
        if (m_cursor < GetCount())
            ++m_cursor;
    }
    void Previous()  // stops at -1
    {
        if (m_cursor >= 0)
            --m_cursor;
    }
    bool IsValid() const { return m_cursor >= 0 && m_cursor < GetCount(); }
    int GetCursor() const { return m_cursor; }

    // The element at the cursor; throws std::out_of_range when the cursor is not valid.
    T& GetCurrent() { return m_elements.at(static_cast<size_t>(m_cursor)); }
    const T& GetCurrent() const { return m_elements.at(static_cast<size_t>(m_cursor)); }
    // Moves the cursor to index; true when an element is there.
    bool GetAt(int index)
    {
        m_cursor = index;
        return IsValid();
    }

    // The element at index, leaving the cursor alone; throws std::out_of_range outside the array.
    T& ElementAt(int index) { return m_elements.at(static_cast<size_t>(index)); }
    const T& ElementAt(int index) const { return m_elements.at(static_cast<size_t>(index)); }
    // Index of the first element equal to element, or -1; the cursor stays.
    int Find(const T& element) const
    {
        for (size_t i = 0; i < m_elements.size(); ++i)
            if (m_elements[i] == element)
                return static_cast<int>(i);
        return -1;
    }
    // Removes the element at the cursor (later elements move up one place) and puts the cursor
    // back to 0; false, with nothing changed, when the cursor is not valid.
    bool RemoveCurrent()
    {
        if (!IsValid())
            return false;
        m_elements.erase(m_elements.begin() + m_cursor);
        m_cursor = 0;
        return true;
    }

    // Removes the first element equal to the pointer and puts the cursor back to 0; false, with
    // the cursor at the count, when the pointer is not held.
    bool Remove(T element)
        requires std::is_pointer_v<T>
    {
        for (m_cursor = 0; m_cursor < GetCount(); ++m_cursor) {
            if (m_elements[static_cast<size_t>(m_cursor)] == element) {
                m_elements.erase(m_elements.begin() + m_cursor);
                m_cursor = 0;
                return true;
            }
        }
        return false;
    }

private:
    std::vector<T> m_elements;
    int m_cursor = 0;  // valid when 0 <= cursor < count
};
