// The catalogue engine registered in a temporary registry for a benchmark's process: the catalogue
// benchmarks open their databases through it as the host does.
#pragma once

#include <cstdlib>
#include <stdexcept>

#include "com/ComRuntime.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"

// Points the registry at `config`, initialises COM on the calling thread and registers the engine
// found in `engineFolder`; throws what failed.
inline void RegisterCatalogueEngine(const win::TemporaryFolder& config, const char* engineFolder)
{
    setenv("HALVO_CONFIG_DIR", config.PosixPath().c_str(), 1);
    win::SetModuleSearchPath({engineFolder});
    if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) != S_OK)
        throw std::runtime_error("CoInitializeEx");
    HMODULE engine = LoadLibraryA("VQDB.dll");
    if (engine == nullptr)
        throw std::runtime_error("VQDB.dll does not load");
    const auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(engine, "DllRegisterServer"));
    if (!registerServer || registerServer() != S_OK)
        throw std::runtime_error("DllRegisterServer");
}
