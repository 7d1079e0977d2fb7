/*
 * Holds a sync object for a scope: m_locked records ownership, so repeated Lock calls acquire it
 * once and the destructor releases only what was acquired.
 */
#include "mfc/CSingleLock.h"

#include "mfc/CMutex.h"

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeout)
{
    if (m_locked)
        return TRUE;
    if (!m_object)
        return FALSE;
    m_locked = m_object->Lock(timeout);
    return m_locked;
}

BOOL CSingleLock::Unlock()
{
    if (!m_locked)
        return FALSE;
    m_locked = !m_object->Unlock();
    return !m_locked;
}
