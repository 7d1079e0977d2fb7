// Base of the class library's synchronisation objects, locked through CSingleLock.
#pragma once

#include "mfc/CObject.h"
#include "win/WinTime.h"  // INFINITE

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    // Waits up to `timeout` milliseconds (INFINITE: without end); FALSE when the wait ran out.
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;

protected:
    CSyncObject() = default;
};
