// The module of the test server: class table and entry points.
#include "ComTestServer.h"

#include "TestAutomation.h"
#include "TestControl.h"
#include "com/CComModule.h"

namespace {

CComModule g_module;

const ComClassEntry kClasses[] = {
    {&comtest::kAutomationClass, &com::CreateInstance<TestAutomation>, 0},
    {&comtest::kControlClass, &com::CreateInstance<TestControl>, comtest::kControlScript},
};

// What a Windows module does on its attach notification.
struct Attach {
    Attach() { g_module.Init(kClasses, com::ModuleOf(&g_module)); }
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
    const HRESULT classes = g_module.RegisterServer();
    if (FAILED(classes))
        return classes;
    return g_module.UpdateRegistryFromResource(comtest::kServerScript, TRUE);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    const HRESULT classes = g_module.UnregisterServer();
    const HRESULT script = g_module.UpdateRegistryFromResource(comtest::kServerScript, FALSE);
    return FAILED(classes) ? classes : script;
}

// How many locks hold the module, for the tests of unloading.
__attribute__((visibility("default"))) LONG ComTestServerLocks() { return g_module.GetLockCount(); }

}  // extern "C"
