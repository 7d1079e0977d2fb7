// The module of libHalvoHost.so: its module object, started as the library is loaded, and the
// server's exports.
#include "HalvoApplication.h"
#include "com/CComModule.h"

namespace {

constexpr UINT kRegistrationScript = 1;

CComModule g_module;

const ComClassEntry kClasses[] = {
    {&halvo_host::kApplicationClass, &com::CreateInstance<halvo_host::HalvoApplication>, 0},
};

// What a Windows module does on its attach notification.
struct Attach {
    Attach()
    {
        g_module.Init(kClasses, com::ModuleOf(&g_module));
        halvo_host::SetServerModule(&g_module);
    }
    ~Attach() { halvo_host::SetServerModule(nullptr); }
} g_attach;

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return g_module.GetClassObject(clsid, iid, object);
}

__attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

__attribute__((visibility("default"))) HRESULT DllRegisterServer()
{
    return g_module.UpdateRegistryFromResource(kRegistrationScript, TRUE);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return g_module.UpdateRegistryFromResource(kRegistrationScript, FALSE);
}

}  // extern "C"
