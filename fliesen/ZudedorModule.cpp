// The entry of libZudedor.so: process attach runs once, as the dynamic loader brings the library
// in (and detach as it takes it out), with the library's own handle (its link map, which is what the loader's handles are).
#include <dlfcn.h>
#include <link.h>

#include "fliesen/Zudedor.h"
#include "win/WinModule.h"

namespace {

__attribute__((constructor)) void AttachProcess()
{
    Dl_info info;
    void* linkMap = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&AttachProcess), &info, &linkMap, RTLD_DL_LINKMAP) && linkMap)
        DllMain(static_cast<HINSTANCE>(linkMap), DLL_PROCESS_ATTACH, nullptr);
}

__attribute__((destructor)) void DetachProcess() { DllMain(nullptr, DLL_PROCESS_DETACH, nullptr); }

}  // namespace
