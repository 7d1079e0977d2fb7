// CSyncObject, CMutex, CCriticalSection and CSingleLock.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "mfc/CCriticalSection.h"
#include "mfc/CMutex.h"
#include "mfc/CSingleLock.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

// The mutex itself: its owner thread and how often that thread holds it.
struct CMutex::Shared {
    // Guards owner and count and is held only for moments; the mutex that callers see is held as
    // long as count is above 0.
    std::mutex guard;
    std::condition_variable released;
    std::thread::id owner;
    int count = 0;
};

namespace {

struct NamedMutexes {
    std::mutex guard;
    // Weak, so that the table keeps no mutex alive: the state goes with the last CMutex that uses
    // it.
    std::map<std::string, std::weak_ptr<CMutex::Shared>> byName;
};

NamedMutexes& Named()
{
    // Never deleted, so that static CMutex objects can still use it while the program exits.
    static NamedMutexes* named = new NamedMutexes;
    return *named;
}

}  // namespace

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, void*)
{
    if (name && *name) {
        NamedMutexes& named = Named();
        std::lock_guard lock(named.guard);
        std::weak_ptr<Shared>& slot = named.byName[name];
        // Gives the state shared under this name, or null if no user is left. The table's guard
        // keeps two threads from both making one.
        m_shared = slot.lock();
        if (!m_shared) {
            m_shared = std::make_shared<Shared>();
            slot = m_shared;
        }
    } else {
        m_shared = std::make_shared<Shared>();
    }
    // A zero timeout does not wait: if another thread holds the named mutex, the object is made
    // without owning it.
    if (initiallyOwn)
        Lock(0);
}

CMutex::~CMutex()
{
    // A mutex that goes while its thread holds it is given up, as the system gives up the
    // mutexes of a closed handle.
    std::lock_guard lock(m_shared->guard);
    if (m_shared->owner == std::this_thread::get_id() && m_shared->count > 0) {
        m_shared->count = 0;
        m_shared->owner = std::thread::id();
        m_shared->released.notify_all();
    }
}

BOOL CMutex::Lock(DWORD timeout)
{
    std::unique_lock lock(m_shared->guard);
    const auto me = std::this_thread::get_id();
    // The owner passes too, which makes the mutex recursive; two Locks then need two Unlocks.
    auto free = [&] { return m_shared->count == 0 || m_shared->owner == me; };
    if (timeout == INFINITE)
        m_shared->released.wait(lock, free);
    else if (!m_shared->released.wait_for(lock, std::chrono::milliseconds(timeout), free))
        return FALSE;
    m_shared->owner = me;
    ++m_shared->count;
    return TRUE;
}

BOOL CMutex::Unlock()
{
    std::lock_guard lock(m_shared->guard);
    if (m_shared->count == 0 || m_shared->owner != std::this_thread::get_id())
        return FALSE;
    // Only the outermost Unlock frees the mutex, and waking one waiter is enough as only one can
    // take it.
    if (--m_shared->count == 0) {
        m_shared->owner = std::thread::id();
        m_shared->released.notify_one();
    }
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD timeout)
{
    // INFINITE is a marker and no number of milliseconds, so it takes the untimed wait.
    if (timeout == INFINITE) {
        m_mutex.lock();
        return TRUE;
    }
    return m_mutex.try_lock_for(std::chrono::milliseconds(timeout)) ? TRUE : FALSE;
}

BOOL CCriticalSection::Unlock()
{
    // The calling thread must hold the mutex; nothing here checks it.
    m_mutex.unlock();
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeout)
{
    // A repeated Lock does not reach the object again, so a single Unlock balances it.
    if (m_locked || !m_object)
        return m_locked;
    m_locked = m_object->Lock(timeout);
    return m_locked;
}

BOOL CSingleLock::Unlock()
{
    if (!m_locked || !m_object)
        return TRUE;
    // If the object refuses, m_locked stays set and the destructor tries once more.
    m_locked = !m_object->Unlock();
    return !m_locked;
}
