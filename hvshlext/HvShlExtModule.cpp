// The module of libHvShlExt.so: its module object, started as the library is loaded and ended as
// it is unloaded, and the exports.
#include "hvshlext/HvShlExt.h"

#include "com/CComModule.h"
#include "hvshlext/HvShlExtServer.h"
#include "win/WinModule.h"

namespace {

CComModule g_module;
HINSTANCE g_instance = nullptr;
bool g_started = false;

// A module that did not start fails its load, as a refused process attach does.
bool AnswerLoad(HMODULE module, bool attach, void*) { return !attach || module != g_instance || g_started; }

struct ModuleLife {
    ModuleLife()
    {
        g_instance = com::ModuleOf(&g_module);
        g_started = hvshlext::StartModule(g_module, g_instance);
        win::AddModuleObserver(AnswerLoad, nullptr);
    }
    ~ModuleLife()
    {
        win::RemoveModuleObserver(AnswerLoad, nullptr);
        g_module.Term();
    }
} g_life;

}  // namespace

HRESULT DllCanUnloadNow() { return g_module.CanUnloadNow(); }

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return g_module.GetClassObject(clsid, iid, object);
}

HRESULT DllRegisterServer() { return hvshlext::RegisterServer(g_module); }

HRESULT DllUnregisterServer() { return hvshlext::UnregisterServer(g_module); }

void HVOOpenFolder(HWND window, HINSTANCE, LPSTR commandLine, int showCommand)
{
    hvshlext::OpenFolder(window, commandLine, showCommand);
}
