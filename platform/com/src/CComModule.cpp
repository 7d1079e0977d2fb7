/*
 * Serves the COM classes of one module from a table: GetClassObject finds a class by its CLSID and
 * wraps its creator function in a class factory, and UpdateClasses runs the registry scripts of
 * the same entries. Init must fill the table first; after Term no class is found. Factories and
 * LockServer share the module's lock count.
 */
#include "com/CComModule.h"

#include <dlfcn.h>
#include <link.h>

#include "com/CComClassFactory.h"
#include "com/Registrar.h"
#include "win/WinFile.h"

namespace com::detail {

void LockModule(CComModule& module) { module.Lock(); }
void UnlockModule(CComModule& module) { module.Unlock(); }

}  // namespace com::detail

HRESULT CComModule::Init(std::span<const ComClassEntry> classes, HINSTANCE instance, const GUID* libid)
{
    // Copies the entries but not the CLSIDs they point to, which must outlive the table's use.
    m_classes.assign(classes.begin(), classes.end());
    m_instance = instance;
    m_hasLibid = libid != nullptr;
    if (libid)
        m_libid = *libid;
    return S_OK;
}

void CComModule::Term()
{
    m_classes.clear();
    m_instance = nullptr;
}

HRESULT CComModule::GetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const ComClassEntry& entry : m_classes) {
        if (*entry.clsid != clsid)
            continue;
        CComClassFactory* factory = com::NewObject<CComClassFactory>(*this, entry.createInstance);
        if (!factory)
            return E_OUTOFMEMORY;
        // The factory's own hold on the module; CoGetClassObject gives up its library reference
        // right after this call returns.
        factory->HoldModule(*this);
        const HRESULT result = factory->QueryInterface(iid, object);
        // Gives back the creation reference. The caller's comes from QueryInterface, so a failed
        // query destroys the factory here.
        factory->Release();
        return result;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT CComModule::UpdateClasses(bool doRegister, const CLSID* clsid)
{
    for (const ComClassEntry& entry : m_classes) {
        // A null clsid selects every entry that has a resource.
        if (!entry.registryResource || (clsid && *clsid != *entry.clsid))
            continue;
        const HRESULT result = UpdateRegistryFromResource(entry.registryResource, doRegister);
        // The first failure ends the loop; entries handled before it stay as they were updated.
        if (FAILED(result))
            return result;
    }
    return S_OK;
}

HRESULT CComModule::RegisterServer(BOOL, const CLSID* clsid) { return UpdateClasses(true, clsid); }

HRESULT CComModule::UnregisterServer(BOOL, const CLSID* clsid) { return UpdateClasses(false, clsid); }

HRESULT CComModule::UpdateRegistryFromResource(UINT resourceId, BOOL doRegister)
{
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(m_instance, path, sizeof path);
    // A full buffer means the path was cut short, so that length counts as failure too.
    if (length == 0 || length >= sizeof path) {
        m_registrationError = "the module's path is not known";
        return E_UNEXPECTED;
    }
    com::Registrar registrar;
    registrar.AddReplacement("MODULE", path);
    const HRESULT result = registrar.ResourceRegister(m_instance, resourceId, doRegister != FALSE);
    m_registrationError = registrar.Error();
    return result;
}

HRESULT CComClassFactory::CreateInstance(IUnknown* outer, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // An aggregating outer object must ask for IUnknown first, because it needs the inner object's
    // own unknown to control it.
    if (outer && iid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    return m_create(&m_module, outer, iid, object);
}

HRESULT CComClassFactory::LockServer(BOOL lock)
{
    if (lock)
        m_module.Lock();
    else
        m_module.Unlock();
    return S_OK;
}

namespace com {

// The handle isn't counted, so the caller must not free it.
HINSTANCE ModuleOf(const void* address)
{
    Dl_info info;
    void* linkMap = nullptr;
    // The link map of a loaded object is also its handle from dlopen, which is what HMODULE holds.
    if (!dladdr1(address, &info, &linkMap, RTLD_DL_LINKMAP) || !linkMap)
        return nullptr;
    return static_cast<HINSTANCE>(linkMap);
}

}  // namespace com
