// A lock for the threads of the process, which the holding thread may take again.
#pragma once

#include <mutex>

#include "mfc/CSyncObject.h"

class CCriticalSection : public CSyncObject {
    DECLARE_DYNAMIC(CCriticalSection)
public:
    CCriticalSection() = default;

    BOOL Lock() { return Lock(INFINITE); }
    BOOL Lock(DWORD timeout) override;
    BOOL Unlock() override;

private:
    std::recursive_timed_mutex m_mutex;
};
