// A mutex of the class library: recursive for the thread that owns it, as a Win32 mutex object is.
#pragma once

#include <mutex>

#include "win/WinTime.h"
#include "win/WinTypes.h"

// What a CSingleLock can hold.
class CSyncObject {
public:
    virtual ~CSyncObject() = default;
    // Waits at most `timeout` milliseconds (INFINITE: as long as it takes); TRUE once owned.
    virtual BOOL Lock(DWORD timeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;
};

class CMutex : public CSyncObject {
public:
    // The name and security of a Win32 mutex object are not kept: mutexes here are never shared
    // between processes.
    explicit CMutex(BOOL initiallyOwn = FALSE);
    ~CMutex() override;
    CMutex(const CMutex&) = delete;
    CMutex& operator=(const CMutex&) = delete;

    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;  // FALSE when the caller does not own it

private:
    std::recursive_timed_mutex m_mutex;
    int m_depth = 0;  // locks of the owning thread not yet released
};
