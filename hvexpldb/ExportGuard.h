// The frame of every C export of the library: the library's module state for the length of the
// call (resources, the application object and its windows are the library's), and no exception
// out of it, since one that crossed into the host's C code would end the host.
#pragma once

#include <new>

#include "mfc/AfxModuleState.h"

// Runs `work` in the library's module state; any exception gives `failure`.
template <typename Result, typename Work>
Result GuardedExport(Result failure, Work&& work) noexcept
{
    try {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        return work();
    } catch (...) {
        return failure;
    }
}

// The same for an export that keeps the caller's module state (it uses no resource or window).
template <typename Result, typename Work>
Result GuardedCall(Result failure, Work&& work) noexcept
{
    try {
        return work();
    } catch (...) {
        return failure;
    }
}
