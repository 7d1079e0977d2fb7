// The module object of an in-process server: its class table, the lock count that says whether
// the module may be unloaded, class objects, and registration through its scripts.
//
// A server module holds one CComModule and initialises it when it is loaded, which stands for
// the attach notification of a Windows module:
//
//     CComModule g_module;
//     const ComClassEntry kClasses[] = {{&CLSID_Thing, &com::CreateInstance<Thing>, 0}};
//     struct Attach { Attach() { g_module.Init(kClasses, com::ModuleOf(&g_module)); } } g_attach;
//
// and its exports DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer
// call GetClassObject, CanUnloadNow, RegisterServer (then UpdateRegistryFromResource for the
// module's own script) and UnregisterServer.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <vector>

#include "com/Unknown.h"

class CComModule;

// One class the module serves. `registryResource` is the id of the class's own REGISTRY script,
// 0 when the class writes no entries of its own.
struct ComClassEntry {
    const CLSID* clsid;
    HRESULT (*createInstance)(CComModule* module, IUnknown* outer, REFIID iid, void** object);
    UINT registryResource;
};

class CComModule {
public:
    CComModule() = default;
    ~CComModule() { Term(); }
    CComModule(const CComModule&) = delete;
    CComModule& operator=(const CComModule&) = delete;

    // The type library id is kept for the caller's use: type libraries are not read or registered.
    HRESULT Init(std::span<const ComClassEntry> classes, HINSTANCE instance, const GUID* libid = nullptr);
    void Term();
    HINSTANCE GetModuleInstance() const { return m_instance; }
    const GUID* GetTypeLibId() const { return m_hasLibid ? &m_libid : nullptr; }

    // Every live object and class object and every LockServer(TRUE) holds one lock.
    LONG Lock() { return ++m_locks; }
    LONG Unlock() { return --m_locks; }
    LONG GetLockCount() const { return m_locks; }
    HRESULT CanUnloadNow() const { return m_locks == 0 ? S_OK : S_FALSE; }

    // A new class factory for the class; CLASS_E_CLASSNOTAVAILABLE for a class id not in the table.
    HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** object);

    // Applies the scripts of the classes in the table (all, or only `clsid`'s). Type libraries are
    // not registered, whatever `typeLibrary` says.
    HRESULT RegisterServer(BOOL typeLibrary = FALSE, const CLSID* clsid = nullptr);
    HRESULT UnregisterServer(BOOL typeLibrary = FALSE, const CLSID* clsid = nullptr);
    // Applies one REGISTRY script of the module, with %MODULE% standing for the module's path.
    HRESULT UpdateRegistryFromResource(UINT resourceId, BOOL doRegister);
    // Why the last registration failed (com::Registrar::Error), empty after a success.
    const std::string& RegistrationError() const { return m_registrationError; }

private:
    HRESULT UpdateClasses(bool doRegister, const CLSID* clsid);

    std::vector<ComClassEntry> m_classes;
    HINSTANCE m_instance = nullptr;
    GUID m_libid{};
    bool m_hasLibid = false;
    std::atomic<LONG> m_locks{0};
    std::string m_registrationError;
};

namespace com {

// The module (the program or a shared library) whose code or data holds `address`, as the handle
// the resource and module functions take; null when the address is in no module.
HINSTANCE ModuleOf(const void* address);

}  // namespace com
