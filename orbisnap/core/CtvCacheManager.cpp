/*
 * Keeps large objects under integer keys and deletes those longest out of use when their total
 * size passes the budget. m_objects and m_keys map both ways, m_recency orders the same keys by
 * use, and m_locks counts the locks on them, so a change to one has to be matched in the others.
 * Register adds an object and then calls Evict, which deletes through Remove. The calls that work
 * on these tables hold the mutex to their end, and nested calls take it again, which the recursive
 * type allows.
 */
#include "CtvCacheManager.h"

#include <cstdint>

#include "image/CtvCachedObject.h"
#include "win/WinSystem.h"

CtvCacheManager& CtvCacheManager::GetInstance()
{
    static CtvCacheManager manager;
    return manager;
}

CtvCacheManager::CtvCacheManager() { SetBudgetPercent(kDefaultPercent); }

CtvCacheManager::~CtvCacheManager()
{
    for (const auto& [key, object] : m_objects)
        delete object;
}

int CtvCacheManager::Register(CtvCachedObject* object)
{
    const Guard guard(m_mutex);
    if (!object)
        return -1;
    const auto held = m_keys.find(object);
    if (held != m_keys.end()) {
        MakeMostRecent(held->second);
        return held->second;
    }
    const int key = TakeNextKey();
    // Removal subtracts what GetMemorySize answers then, so the size must stay the same while the
    // object is held.
    m_total += object->GetMemorySize();
    m_objects[key] = object;
    m_keys[object] = key;
    m_recency.push_front(key);
    // Without the lock, an object larger than the budget would be deleted at once and the caller
    // left with a dead key. With a budget of 100, a new object of 150 stays and only older
    // unlocked ones go.
    Lock(key);
    Evict();
    Unlock(key);
    return key;
}

bool CtvCacheManager::Unregister(int key)
{
    const Guard guard(m_mutex);
    const auto held = m_objects.find(key);
    if (held == m_objects.end())
        return false;
    if (IsLocked(key))
        return true;
    m_recency.remove(key);
    Remove(key, held->second);
    return true;
}

bool CtvCacheManager::UnregisterObject(CtvCachedObject* object)
{
    const Guard guard(m_mutex);
    const auto held = m_keys.find(object);
    if (!object || held == m_keys.end())
        return false;
    return Unregister(held->second);
}

CtvCachedObject* CtvCacheManager::TakeBack(int key)
{
    const Guard guard(m_mutex);
    const auto held = m_objects.find(key);
    if (held == m_objects.end() || IsLocked(key))
        return nullptr;
    CtvCachedObject* object = held->second;
    m_recency.remove(key);
    m_total -= object->GetMemorySize();
    m_objects.erase(held);
    m_keys.erase(object);
    return object;
}

int CtvCacheManager::RegisterLocked(CtvCachedObject* object)
{
    const Guard guard(m_mutex);
    const int key = Register(object);
    if (key >= 0)
        Lock(key);
    return key;
}

CtvCachedObject* CtvCacheManager::LockObject(int key)
{
    const Guard guard(m_mutex);
    CtvCachedObject* object = GetObject(key);
    if (object)
        Lock(key);
    return object;
}

CtvCachedObject* CtvCacheManager::GetObject(int key)
{
    const Guard guard(m_mutex);
    const auto held = m_objects.find(key);
    if (held == m_objects.end())
        return nullptr;
    MakeMostRecent(key);
    return held->second;
}

int CtvCacheManager::GetKey(const CtvCachedObject* object) const
{
    const Guard guard(m_mutex);
    const auto held = m_keys.find(const_cast<CtvCachedObject*>(object));
    return held == m_keys.end() ? -1 : held->second;
}

bool CtvCacheManager::Purge()
{
    const Guard guard(m_mutex);
    for (auto it = m_recency.begin(); it != m_recency.end();) {
        if (IsLocked(*it)) {
            ++it;
            continue;
        }
        const int key = *it;
        it = m_recency.erase(it);
        Remove(key, m_objects.at(key));
    }
    return true;
}

void CtvCacheManager::Evict()
{
    const Guard guard(m_mutex);
    if (m_total <= m_budget)
        return;
    // From the least recent on; the walk stops only below the budget, so a total brought exactly
    // to the budget still evicts one more.
    for (auto it = m_recency.end(); it != m_recency.begin() && m_total >= m_budget;) {
        // Erase returns the less recent neighbour, so stepping back first reaches the next
        // candidate. With a budget of 100 and a total of 120, deleting 20 leaves 100 and one more
        // goes. If the remaining keys are locked, the walk ends with the total still over.
        --it;
        if (IsLocked(*it))
            continue;
        const int key = *it;
        it = m_recency.erase(it);
        Remove(key, m_objects.at(key));
    }
}

bool CtvCacheManager::SetBudgetPercent(int percent)
{
    const Guard guard(m_mutex);
    m_percent = percent;
    MEMORYSTATUSEX status{};
    // GlobalMemoryStatusEx needs the structure's size filled in beforehand.
    status.dwLength = sizeof status;
    GlobalMemoryStatusEx(&status);
    // 40 percent of 16 GiB gives about 6.4 GiB, more than 32 bits hold.
    m_budget = static_cast<int64_t>(percent * 0.01 * static_cast<double>(status.ullTotalPhys));
    Evict();
    return true;
}

bool CtvCacheManager::Lock(int key)
{
    const Guard guard(m_mutex);
    if (!m_objects.count(key))
        return false;
    ++m_locks[key];
    return true;
}

bool CtvCacheManager::Unlock(int key)
{
    const Guard guard(m_mutex);
    const auto lock = m_locks.find(key);
    if (lock == m_locks.end())
        return false;
    // IsLocked tests only for presence, so a count of 0 must not stay in the map. Unlocking evicts
    // nothing; a total above the budget waits for the next Evict.
    if (--lock->second == 0)
        m_locks.erase(lock);
    return true;
}

bool CtvCacheManager::IsLocked(int key) const
{
    const Guard guard(m_mutex);
    return m_locks.count(key) != 0;
}

int CtvCacheManager::GetBudgetPercent() const
{
    const Guard guard(m_mutex);
    return m_percent;
}

int64_t CtvCacheManager::GetBudget() const
{
    const Guard guard(m_mutex);
    return m_budget;
}

int64_t CtvCacheManager::GetTotal() const
{
    const Guard guard(m_mutex);
    return m_total;
}

size_t CtvCacheManager::GetObjectCount() const
{
    const Guard guard(m_mutex);
    return m_objects.size();
}

int CtvCacheManager::TakeNextKey()
{
    // Keys wrap after 2^31 registrations, passing over those still held.
    int key;
    do {
        key = m_nextKey;
        // Starting again at 0 avoids signed overflow and keeps -1 free to mean no key.
        m_nextKey = m_nextKey == INT32_MAX ? 0 : m_nextKey + 1;
    } while (m_objects.count(key));
    return key;
}

void CtvCacheManager::MakeMostRecent(int key)
{
    m_recency.remove(key);
    m_recency.push_front(key);
}

// Leaves m_recency to the caller: Purge and Evict erase there themselves, as they need the
// iterator that returns.
void CtvCacheManager::Remove(int key, CtvCachedObject* object)
{
    m_total -= object->GetMemorySize();
    m_objects.erase(key);
    m_keys.erase(object);
    m_locks.erase(key);
    delete object;
}
