// The furniture module's class and entry points.
#include "HvStyles/HvStyles.h"

#include "com/CComModule.h"
#include "com/ComObject.h"
#include "dao/ICatExtModule.h"

namespace {

CComModule g_module;

constexpr UINT kRegistrationScript = 1;  // HvStyles.rgs

class FurnitureModule final : public com::ComObject<ICatExtModule> {
public:
    HRESULT GetClassId(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = kHvStylesClass;
        return S_OK;
    }
    HRESULT SetNumber(LONG number) override
    {
        m_number = number;
        return S_OK;
    }
    // The module keeps no variants of its own.
    HRESULT Modify(HWND, const void*, void**, LONG*) override { return E_NOTIMPL; }
    HRESULT Convert(const void*, LONG, void**, LONG*) override { return E_NOTIMPL; }

private:
    LONG m_number = 0;  // the catalogue's database id of the module's objects; it has none yet
};

const ComClassEntry kClasses[] = {{&kHvStylesClass, &com::CreateInstance<FurnitureModule>, 0}};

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
    return g_module.UpdateRegistryFromResource(kRegistrationScript, TRUE);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return g_module.UpdateRegistryFromResource(kRegistrationScript, FALSE);
}

}  // extern "C"
