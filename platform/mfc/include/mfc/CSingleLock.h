// Holds one synchronisation object for the life of a scope: what it locked it unlocks when it
// goes, so that no return path leaves the object owned.
#pragma once

#include "win/WinTime.h"
#include "win/WinTypes.h"

class CSyncObject;

class CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeout = INFINITE);  // TRUE at once when already locked through this lock
    BOOL Unlock();  // FALSE when not locked through this lock
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};
