#include "mfc/CMutex.h"

#include <chrono>

CMutex::CMutex(BOOL initiallyOwn)
{
    if (initiallyOwn)
        Lock();
}

CMutex::~CMutex()
{
    // A mutex destroyed while owned is released, as the system releases an abandoned one.
    while (m_depth > 0)
        Unlock();
}

BOOL CMutex::Lock(DWORD timeout)
{
    if (timeout == INFINITE)
        m_mutex.lock();
    else if (!m_mutex.try_lock_for(std::chrono::milliseconds(timeout)))
        return FALSE;
    ++m_depth;
    return TRUE;
}

BOOL CMutex::Unlock()
{
    // Only the owner can get here with a depth above 0 without racing: a thread that does not own
    // the mutex would fail to take it at once.
    if (!m_mutex.try_lock())
        return FALSE;
    if (m_depth == 0) {
        m_mutex.unlock();
        return FALSE;
    }
    m_mutex.unlock();  // the probe above
    --m_depth;
    m_mutex.unlock();
    return TRUE;
}
