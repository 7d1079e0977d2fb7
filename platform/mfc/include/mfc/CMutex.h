// A mutex that its owning thread may lock again (each Lock needs its Unlock), as the system's
// mutexes. Mutexes of one name are one mutex in the process.
#pragma once

#include <memory>

#include "mfc/CSyncObject.h"

class CMutex : public CSyncObject {
    DECLARE_DYNAMIC(CMutex)
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr, void* securityAttributes = nullptr);
    ~CMutex() override;

    BOOL Lock(DWORD timeout = INFINITE) override;
    BOOL Unlock() override;  // FALSE when the calling thread does not hold it

    struct Shared;  // the mutex itself, which mutexes of one name share

private:
    std::shared_ptr<Shared> m_shared;
};
