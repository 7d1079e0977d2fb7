// The one cache of large objects that can be rebuilt when needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <mutex>

class CtvCachedObject;

// Owns the objects handed to it, counts their memory and deletes the least recently registered
// (or looked up) ones when the total passes a budget: a percentage of the machine's physical
// memory. Sizes and the budget are 64-bit: a share of a large machine passes 2 GiB.
//
// A locked key is never evicted, purged or unregistered. Register locks the new object while it
// evicts, so a registration never removes its own object; holders of an object they are still
// using lock its key and unlock it when done.
//
// Every call may come from any thread: images are decoded and reduced side by side. An object
// that GetObject or Register hands back unlocked can be evicted by another thread's registration
// at any moment; a holder that goes on using it takes it locked at once, with RegisterLocked or
// LockObject, and unlocks it when done.
class CtvCacheManager {
public:
    static constexpr int kDefaultPercent = 40;

    static CtvCacheManager& GetInstance();  // the program's cache, built on first use

    // A cache with kDefaultPercent of physical memory as its budget.
    CtvCacheManager();
    virtual ~CtvCacheManager();  // deletes every object held
    CtvCacheManager(const CtvCacheManager&) = delete;
    CtvCacheManager& operator=(const CtvCacheManager&) = delete;

    // The object's key: a new one, or the one it has when held already (then it only becomes
    // the most recent). -1 for null.
    int Register(CtvCachedObject* object);
    // As Register, and the key stays locked once more for the caller (no other thread can evict
    // the object in between); -1, with nothing locked, for null.
    int RegisterLocked(CtvCachedObject* object);
    // Deletes the object. False for a key not held; true, keeping the object, for a locked key.
    bool Unregister(int key);
    bool UnregisterObject(CtvCachedObject* object);  // false for null or an object not held
    // Takes the object out of the cache without deleting it and hands it back to the caller, who
    // owns it again. Null for a key not held or locked.
    CtvCachedObject* TakeBack(int key);
    // The object, made the most recent; null for a key not held.
    CtvCachedObject* GetObject(int key);
    // As GetObject, and the key locked once more when held.
    CtvCachedObject* LockObject(int key);
    // The key the object is held under, -1 when it is not held; the order of use stays.
    int GetKey(const CtvCachedObject* object) const;
    bool Purge();  // deletes every object whose key is not locked; true
    // Deletes unlocked objects from the least recent on until the total is below the budget; a
    // total at or below the budget is left alone.
    void Evict();
    // Budget = percent of the physical memory, then Evict; true.
    bool SetBudgetPercent(int percent);

    // Locks are counted: each Lock needs its Unlock. False for a key not held, or not locked.
    bool Lock(int key);
    bool Unlock(int key);
    bool IsLocked(int key) const;

    int GetBudgetPercent() const;
    int64_t GetBudget() const;
    int64_t GetTotal() const;
    size_t GetObjectCount() const;

private:
    using Guard = std::lock_guard<std::recursive_mutex>;

    int TakeNextKey();
    void MakeMostRecent(int key);
    // Takes the object out of the tables and the total, then deletes it.
    void Remove(int key, CtvCachedObject* object);

    // Every member below; recursive, as the public calls use one another.
    mutable std::recursive_mutex m_mutex;
    int32_t m_percent = kDefaultPercent;
    int64_t m_budget = 0;
    int64_t m_total = 0;
    int32_t m_nextKey = 0;
    std::list<int> m_recency;  // most recent first
    std::map<int, int> m_locks;  // key -> count above 0
    std::map<int, CtvCachedObject*> m_objects;
    std::map<CtvCachedObject*, int> m_keys;
};
