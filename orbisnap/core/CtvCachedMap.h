// An ordered map from int ids to values that remembers the entry of its last successful lookup,
// so that a lookup right after an iterator step, or a repeated lookup of one id, costs no search.
// The project database keeps its elements in these maps; a camera keeps its per-frame parameters
// in one.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>

template <class T, class Less = std::less<int>>
class CtvMapIterator;

// The map never owns what pointer values point to: clearing or destroying a map of pointers frees
// the map's own entries only. Less orders the keys; only a test that counts the comparisons of a
// search gives another one.
template <class T, class Less = std::less<int>>
class CtvCachedMap {
public:
    using Entries = std::map<int, T, Less>;

    CtvCachedMap() : m_cache(m_entries.end()) {}
    // A copy has the same entries and counter; its cache starts empty, as the other map's cache
    // points into the other map.
    CtvCachedMap(const CtvCachedMap& other) : m_entries(other.m_entries), m_cache(m_entries.end()), m_counter(other.m_counter) {}
    CtvCachedMap& operator=(const CtvCachedMap& other)
    {
        if (this != &other) {
            m_entries = other.m_entries;
            m_cache = m_entries.end();
            m_counter = other.m_counter;
        }
        return *this;
    }
    virtual ~CtvCachedMap() = default;

    // Points the cache at the entry of key; -1 means the entry with the smallest key. False, with
    // the cache where it was, when there is no such entry. The cache is mutable state, so a
    // lookup through a const map moves it too.
    bool Lookup(int key) const
    {
        if (m_entries.empty())
            return false;
        if (key == -1)
            key = m_entries.begin()->first;
        if (m_cache != m_entries.end() && m_cache->first == key)
            return true;
        // The cache hands out writable positions; the search itself changes nothing.
        Entries& entries = const_cast<Entries&>(m_entries);
        const auto found = entries.lower_bound(key);
        if (found == entries.end() || found->first != key)
            return false;
        m_cache = found;
        return true;
    }

    // The value under key (-1: the smallest key), or null, with the cache left where it was: a
    // pure read, which threads may make side by side while nothing changes the map.
    const T* Find(int key) const
    {
        if (m_entries.empty())
            return nullptr;
        const auto found = key == -1 ? m_entries.begin() : m_entries.find(key);
        return found == m_entries.end() ? nullptr : &found->second;
    }

    // The value of the cached entry; only meaningful right after a Lookup that returned true.
    // Throws std::out_of_range when the cache holds no entry.
    T& GetCached()
    {
        CheckCache();
        return m_cache->second;
    }
    const T& GetCached() const
    {
        CheckCache();
        return m_cache->second;
    }

    // Stores value under key (replacing an existing value) and points the cache at it.
    void Set(int key, T value)
    {
        const auto at = m_entries.lower_bound(key);
        if (at == m_entries.end() || at->first != key)
            m_entries.emplace_hint(at, key, std::move(value));
        else
            at->second = std::move(value);
        Lookup(key);
    }

    void Erase(int key)
    {
        const auto found = m_entries.find(key);
        if (found == m_entries.end())
            return;
        if (m_cache == found)
            m_cache = m_entries.end();
        m_entries.erase(found);
    }

    // Removes every entry; the counter keeps its value.
    void Clear()
    {
        m_entries.clear();
        m_cache = m_entries.end();
    }

    // A word that belongs to the owner: the database numbers its elements with it, a camera keeps
    // its camera device's id in it. The map itself never reads it.
    int GetCounter() const { return m_counter; }
    void SetCounter(int counter) { m_counter = counter; }

private:
    friend class CtvMapIterator<T, Less>;

    void CheckCache() const
    {
        if (m_cache == m_entries.end())
            throw std::out_of_range("CtvCachedMap: no cached entry");
    }

    Entries m_entries;
    mutable typename Entries::iterator m_cache;  // the last entry found, or the end position
    int m_counter = 0;
};
