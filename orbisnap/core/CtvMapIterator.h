// Walks a CtvCachedMap, or a plain ordered map from int to the same value type, in ascending key
// order. Every move over a CtvCachedMap also points that map's cache at the new entry, so that
// finding the current id right after a step costs no search.
#pragma once

#include <map>
#include <stdexcept>

#include "CtvCachedMap.h"

// The iterator owns nothing; removing the entry it stands on invalidates it. An iterator without a
// map is valid: it is always at the end and counts 0.
template <class T, class Less>
class CtvMapIterator {
public:
    using Entries = std::map<int, T, Less>;

    explicit CtvMapIterator(CtvCachedMap<T, Less>* map) : m_cachedMap(map), m_map(map ? &map->m_entries : nullptr)
    {
        First();
    }
    explicit CtvMapIterator(Entries* map) : m_map(map) { First(); }
    CtvMapIterator(const CtvMapIterator&) = default;
    CtvMapIterator& operator=(const CtvMapIterator&) = default;
    virtual ~CtvMapIterator() = default;

    int GetCount() const { return m_map ? static_cast<int>(m_map->size()) : 0; }

    void First()
    {
        if (!m_map)
            return;
        m_current = m_map->begin();
        PrimeCache();
    }

    // At the end it stays there.
    void Next()
    {
        if (IsAtEnd())
            return;
        ++m_current;
        PrimeCache();
    }

    // From the first entry to the end; from the end to the last entry, so that repeated calls
    // from the end walk the entries backwards and then come back to the end.
    void Previous()
    {
        if (!m_map)
            return;
        if (m_current == m_map->begin())
            m_current = m_map->end();
        else
            --m_current;  // from the end of a non-empty map this is the last entry
        PrimeCache();
    }

    // The entry of exactly this key (-1 is an ordinary key here); at the end and false when absent.
    bool Seek(int key)
    {
        if (!m_map)
            return false;
        m_current = m_map->lower_bound(key);
        if (m_current == m_map->end() || m_current->first > key) {
            m_current = m_map->end();
            return false;
        }
        PrimeCache();
        return true;
    }

    // The first entry, in key order, whose value equals value (pointers compare by identity); the
    // position is unchanged when there is none.
    bool SeekValue(const T& value)
    {
        if (!m_map)
            return false;
        for (auto at = m_map->begin(); at != m_map->end(); ++at) {
            if (at->second == value) {
                m_current = at;
                PrimeCache();
                return true;
            }
        }
        return false;
    }

    bool IsAtEnd() const { return !m_map || m_current == m_map->end(); }

    // The current entry's key and value; throw std::out_of_range at the end.
    int GetId() const
    {
        CheckEntry();
        return m_current->first;
    }
    T& Get() const
    {
        CheckEntry();
        return m_current->second;
    }

private:
    void PrimeCache()
    {
        if (m_cachedMap && m_current != m_map->end())
            m_cachedMap->m_cache = m_current;
    }

    void CheckEntry() const
    {
        if (IsAtEnd())
            throw std::out_of_range("CtvMapIterator: at the end");
    }

    CtvCachedMap<T, Less>* m_cachedMap = nullptr;  // set when walking a cached map
    Entries* m_map = nullptr;  // the entries walked: the cached map's or the plain map
    typename Entries::iterator m_current;
};
