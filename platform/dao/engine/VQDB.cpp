// The module of the catalogue's database engine: its class table and entry points.
//
// A class of kind 0 or 1 makes a database of Jet's dialect, kind 2 one of SQLite's own; the class
// of kind 1 also makes the root when asked for ICatRoot and hands out the process's one texture
// codec when asked for ICatTexCodec.
#include "CatDatabase.h"
#include "CatRoot.h"
#include "CatTexCodec.h"
#include "VQDBResources.h"
#include "com/CComModule.h"
#include "dao/CatEngine.h"
#include "dao/ICatRoot.h"
#include "dao/ICatTexCodec.h"

namespace {

CComModule g_module;

HRESULT CreateKind0(CComModule* module, IUnknown* outer, REFIID iid, void** object)
{
    return vqdb::CatDatabase::Create(0, module, outer, iid, object);
}

HRESULT CreateKind1(CComModule* module, IUnknown* outer, REFIID iid, void** object)
{
    if (iid == ICatRoot::kIid)
        return com::CreateInstance<vqdb::CatRoot>(module, outer, iid, object);
    if (iid == ICatTexCodec::kIid) {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // One codec per process, shared by every caller; it holds the module for good, as a codec
        // handed out must never outlive its code.
        static ICatTexCodec* codec = [module] {
            ICatTexCodec* made = nullptr;
            com::CreateInstance<vqdb::CatTexCodec>(module, nullptr, ICatTexCodec::kIid, reinterpret_cast<void**>(&made));
            return made;
        }();
        if (!codec)
            return E_OUTOFMEMORY;
        codec->AddRef();
        *object = codec;
        return S_OK;
    }
    return vqdb::CatDatabase::Create(1, module, outer, iid, object);
}

HRESULT CreateKind2(CComModule* module, IUnknown* outer, REFIID iid, void** object)
{
    return vqdb::CatDatabase::Create(2, module, outer, iid, object);
}

const ComClassEntry kClasses[] = {
    {&dao::kCatEngineClass0, &CreateKind0, 0},
    {&dao::kCatEngineClass1, &CreateKind1, 0},
    {&dao::kCatEngineClass2, &CreateKind2, 0},
};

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
    return g_module.UpdateRegistryFromResource(kEngineScript, TRUE);
}

__attribute__((visibility("default"))) HRESULT DllUnregisterServer()
{
    return g_module.UpdateRegistryFromResource(kEngineScript, FALSE);
}

}  // extern "C"
