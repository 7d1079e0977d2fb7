// The class library's maps from keys to values, walked by POSITION in the order of insertion.
#pragma once

#include <map>

#include "mfc/CList.h"

// Holds the pairs in a list, in order of insertion, and beside it a sorted index from key to the
// pair's POSITION. Lookups go through the index, walks through the list alone. Both must hold the
// same keys, so insertion (operator[], also used by SetAt) and removal change both. KEY needs an
// ordering for std::map, and VALUE a default constructor.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
public:
    CMap() = default;

    int GetCount() const { return m_list.GetCount(); }
    int GetSize() const { return m_list.GetCount(); }
    BOOL IsEmpty() const { return m_list.IsEmpty(); }

    // On a miss `value` is left untouched. Building a KEY first makes an LPCSTR compare by its
    // text when KEY is CString.
    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        value = m_list.GetAt(it->second).second;
        return TRUE;
    }
    VALUE& operator[](ARG_KEY key)
    {
        auto it = m_index.find(KEY(key));
        // A missing key is added at the tail with a default value, so even reading through [] can
        // grow the map.
        if (it == m_index.end())
            it = m_index.emplace(KEY(key), m_list.AddTail(Pair(KEY(key), VALUE()))).first;
        return m_list.GetAt(it->second).second;
    }
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        auto it = m_index.find(KEY(key));
        if (it == m_index.end())
            return FALSE;
        // The list entry goes first, since erasing the index entry would invalidate `it`.
        m_list.RemoveAt(it->second);
        m_index.erase(it);
        return TRUE;
    }
    void RemoveAll()
    {
        m_list.RemoveAll();
        m_index.clear();
    }
    POSITION GetStartPosition() const { return m_list.GetHeadPosition(); }
    void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const
    {
        const Pair& p = m_list.GetNext(position);
        key = p.first;
        value = p.second;
    }

private:
    using Pair = std::pair<KEY, VALUE>;
    CList<Pair, const Pair&> m_list;
    std::map<KEY, POSITION> m_index;
};

class CMapStringToPtr : public CMap<CString, LPCSTR, void*, void*> {};
// The map holds bare pointers: removing an entry does not delete the object.
class CMapStringToOb : public CMap<CString, LPCSTR, CObject*, CObject*> {};
class CMapStringToString : public CMap<CString, LPCSTR, CString, LPCSTR> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
