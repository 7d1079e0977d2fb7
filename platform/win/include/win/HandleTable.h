// The process's table of kernel-object handles (files, searches, and what later layers add).
//
// A HANDLE is a small number in pointer form, never a pointer into memory: a stale or forged
// handle is looked up, not dereferenced.
#pragma once

#include <memory>

#include "win/WinTypes.h"

namespace win {

// Base of every object a HANDLE can name; its destructor releases what it holds.
class KernelObject {
public:
    virtual ~KernelObject() = default;
    // Whether CloseHandle may end the object. Objects with a release call of their own (GDI
    // objects, icons and cursors) refuse it, so that a mixed-up handle cannot free them.
    virtual bool ClosesWithCloseHandle() const { return true; }
};

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
bool ReleaseHandle(HANDLE handle);

template <class T>
std::shared_ptr<T> LookupHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

}  // namespace win

// Fails with ERROR_INVALID_HANDLE for a handle that names no object, or one CloseHandle may not end.
BOOL CloseHandle(HANDLE handle);
