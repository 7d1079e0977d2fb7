// The class library's arrays: a growable array of values, indexed from 0.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "mfc/CObject.h"
#include "mfc/CString.h"

// Positions of lists and maps: an opaque cursor, null after the last element.
struct AfxPositionTag;
using POSITION = AfxPositionTag*;
// All bits set, so this cursor can be told apart from null, which already means the position after
// the last element.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)))

// Elements live in a std::vector and are passed in as ARG_TYPE, which may differ from the stored
// TYPE as long as it converts. Indexed access goes through at(): an index past the end throws
// std::out_of_range, and so does a negative one, because the cast to size_t makes it huge.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;

    int GetSize() const { return static_cast<int>(m_items.size()); }
    int GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_items.empty(); }
    // The last valid index, or -1 when the array is empty.
    int GetUpperBound() const { return GetSize() - 1; }
    // growBy is accepted; the array grows as it needs.
    void SetSize(int newSize, int growBy = -1)
    {
        (void)growBy;
        // A negative size empties the array just as 0 does. Added elements are value-initialized,
        // so numbers start at 0 and pointers at null.
        m_items.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0u);
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    TYPE GetAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
    void SetAt(int index, ARG_TYPE element) { m_items.at(static_cast<size_t>(index)) = element; }
    TYPE& ElementAt(int index) { return m_items.at(static_cast<size_t>(index)); }
    const TYPE& ElementAt(int index) const { return m_items.at(static_cast<size_t>(index)); }
    TYPE& operator[](int index) { return ElementAt(index); }
    const TYPE& operator[](int index) const { return ElementAt(index); }
    // The pointer holds only until an operation makes the vector reallocate, such as Add or
    // SetSize.
    TYPE* GetData() { return m_items.data(); }
    const TYPE* GetData() const { return m_items.data(); }

    // Grows the array when the index lies past its end.
    void SetAtGrow(int index, ARG_TYPE element)
    {
        // With 2 elements and index 5 the size becomes 6: elements 2 to 4 are value-initialized
        // and 5 receives the element. A negative index skips the growth and throws in SetAt.
        if (index >= GetSize())
            SetSize(index + 1);
        SetAt(index, element);
    }
    int Add(ARG_TYPE element)
    {
        m_items.push_back(element);
        return GetUpperBound();
    }
    // Returns the index of the first appended element, which is the old size.
    int Append(const CArray& other)
    {
        const int first = GetSize();
        m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
        return first;
    }
    void Copy(const CArray& other) { m_items = other.m_items; }
    void InsertAt(int index, ARG_TYPE element, int count = 1)
    {
        // An index past the end pads the gap first: with 2 elements, inserting one at 4 gives 5
        // elements, of which 2 and 3 are value-initialized.
        if (index > GetSize())
            SetSize(index);
        m_items.insert(m_items.begin() + index, static_cast<size_t>(std::max(count, 0)), element);
    }
    void RemoveAt(int index, int count = 1)
    {
        // The range is clipped to the end: with 5 elements, index 3 and count 10, end is 5 and
        // elements 3 and 4 go. An index outside the array removes nothing.
        const int end = std::min(GetSize(), index + std::max(count, 0));
        if (index >= 0 && index < end)
            m_items.erase(m_items.begin() + index, m_items.begin() + end);
    }

private:
    std::vector<TYPE> m_items;
};

// Takes LPCSTR but stores CString, so each added text becomes a string object of its own.
class CStringArray : public CArray<CString, LPCSTR> {};
class CPtrArray : public CArray<void*, void*> {};
// Holds bare pointers: removing elements or destroying the array does not delete the objects,
// which stay with the caller.
class CObArray : public CArray<CObject*, CObject*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
