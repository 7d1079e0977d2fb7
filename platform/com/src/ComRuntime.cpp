/*
 * Implements COM start-up, class lookup and server loading within one process. CoCreateInstance
 * goes through CoGetClassObject, which tries class objects registered in the process and then the
 * server module named in the registry. Each thread must initialise COM before it asks for or
 * registers a class object, and its counts live in t_thread. The class and server lists are shared
 * by all threads under one mutex, while last releases, unload questions and unloading run outside
 * it.
 */
#include "com/ComRuntime.h"

#include "OleState.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinText.h"

namespace {

// The first count includes the calls made through OleInitialize, which the third counts again. The
// model has meaning while the first count is above zero.
struct ThreadState {
    int initialisations = 0;
    DWORD model = COINIT_APARTMENTTHREADED;
    int oleInitialisations = 0;
};
thread_local ThreadState t_thread;

// The entry owns one reference to the object, taken by CoRegisterClassObject and given back by
// CoRevokeClassObject.
struct RegisteredClass {
    DWORD cookie;
    CLSID clsid;
    IUnknown* object;
    DWORD context;
    DWORD flags;
    bool used;  // a single-use class object that has served once
};

// The entry owns one library reference. Without a DllCanUnloadNow export the pointer is null and
// CoFreeUnusedLibraries leaves the module loaded.
struct LoadedServer {
    HMODULE module;
    LPFNCANUNLOADNOW canUnloadNow;
};

// The mutex guards the other members. Cookies start at 1 because 0 is what a failed registration
// hands back.
struct Runtime {
    std::mutex mutex;
    std::vector<RegisteredClass> classes;
    DWORD nextCookie = 1;
    std::vector<LoadedServer> servers;
};

Runtime& TheRuntime()
{
    static Runtime* runtime = new Runtime;  // servers may still call in from static destructors
    return *runtime;
}

constexpr DWORD kThreadingModels = COINIT_APARTMENTTHREADED;

// The default value (a text) of HKEY_CLASSES_ROOT\<subKey>; false when key or value is missing.
bool ReadClassesText(const std::string& subKey, std::string& text)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, subKey.c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD type = 0;
    DWORD size = 0;
    // The first query has no buffer: it fetches the type and the size to allocate.
    bool found = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
                 (type == REG_SZ || type == REG_EXPAND_SZ);
    if (found) {
        std::string value(size, '\0');
        found = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) ==
                ERROR_SUCCESS;
        // The second query sets the size to the bytes it wrote. A stored text may or may not
        // include its final zero, so "abc" with a zero (4 bytes) and without (3 bytes) both end as
        // "abc".
        value.resize(std::min<size_t>(size, value.size()));
        while (!value.empty() && value.back() == '\0')
            value.pop_back();
        text = value;
    }
    RegCloseKey(key);
    return found;
}

// The process's own class object for the class, when one serves the context.
IUnknown* FindRegisteredClass(REFCLSID clsid, DWORD context)
{
    Runtime& runtime = TheRuntime();
    std::lock_guard lock(runtime.mutex);
    for (RegisteredClass& c : runtime.classes) {
        // One shared context bit is enough for a match.
        if (c.clsid != clsid || !(c.context & context) || c.used)
            continue;
        // Compared for equality because the single-use flag is the value 0, which no bit test can
        // find. Marking it under the lock keeps two threads from both getting the object.
        if (c.flags == REGCLS_SINGLEUSE)
            c.used = true;
        // Taken under the lock, so that a concurrent CoRevokeClassObject can't drop the last
        // reference before the caller has its own.
        c.object->AddRef();
        return c.object;
    }
    return nullptr;
}

// The class object entry of the server module registered for the class. The module is loaded
// once for the list of servers; `held` is one more reference that keeps it loaded while the
// caller uses the entry, which the caller gives back.
HRESULT ServerEntry(REFCLSID clsid, LPFNGETCLASSOBJECT& getClassObject, HMODULE& held)
{
    std::string path;
    if (!ReadClassesText("CLSID\\" + com::GuidToString(clsid) + "\\InprocServer32", path))
        return REGDB_E_CLASSNOTREG;
    // Strips one pair of enclosing quotes. The length test keeps a single quote character from
    // counting as both ends; a bare pair becomes empty and is refused below.
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"')
        path = path.substr(1, path.size() - 2);
    if (path.empty())
        return REGDB_E_CLASSNOTREG;
    // This load is the caller's reference, passed out through `held`.
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module)
        return HRESULT_FROM_WIN32(GetLastError());
    getClassObject = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(module, "DllGetClassObject"));
    if (!getClassObject) {
        FreeLibrary(module);
        return CO_E_ERRORINDLL;
    }
    // The list's reference is taken before the list shows the module, so that an unload running
    // at the same time cannot take the caller's.
    LoadLibraryA(path.c_str());
    bool known = false;
    {
        Runtime& runtime = TheRuntime();
        std::lock_guard lock(runtime.mutex);
        known = std::any_of(runtime.servers.begin(), runtime.servers.end(),
                            [module](const LoadedServer& s) { return s.module == module; });
        if (!known)
            runtime.servers.push_back(
                {module, reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(module, "DllCanUnloadNow"))});
    }
    // A listed module already has the list's reference, so the second load is surplus. A first use
    // leaves two references, the list's and the caller's; a later use adds just the caller's.
    if (known)
        FreeLibrary(module);
    held = module;
    return S_OK;
}

}  // namespace

HRESULT CoInitializeEx(void*, DWORD flags)
{
    // Other flags don't count as a change of model: COINIT_APARTMENTTHREADED |
    // COINIT_DISABLE_OLE1DDE is 2 | 4 = 6, which masks to 2.
    const DWORD model = flags & kThreadingModels;
    if (t_thread.initialisations > 0) {
        if (model != t_thread.model)
            return RPC_E_CHANGED_MODE;
        // S_FALSE is a success code, so this call needs its own CoUninitialize. A refused change
        // of model isn't counted and needs none.
        ++t_thread.initialisations;
        return S_FALSE;
    }
    t_thread.model = model;
    t_thread.initialisations = 1;
    return S_OK;
}

HRESULT CoInitialize(void* reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize()
{
    // Surplus calls are ignored, which keeps the count from going below zero.
    if (t_thread.initialisations == 0)
        return;
    // The thread's last call triggers the check for unused servers, which covers the whole
    // process.
    if (--t_thread.initialisations == 0)
        CoFreeUnusedLibraries();
}

namespace com::detail {

bool OleInitializedOnThread() { return t_thread.oleInitialisations > 0; }

}  // namespace com::detail

HRESULT OleInitialize(void* reserved)
{
    const HRESULT result = CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
    // Counts S_FALSE too, so that each successful call pairs with one OleUninitialize.
    if (SUCCEEDED(result))
        ++t_thread.oleInitialisations;
    return result;
}

void OleUninitialize()
{
    if (t_thread.oleInitialisations == 0)
        return;
    // Each OLE count carries one COM count, so both go down together.
    --t_thread.oleInitialisations;
    CoUninitialize();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (t_thread.initialisations == 0)
        return CO_E_NOTINITIALIZED;
    if (serverInfo)
        return E_INVALIDARG;
    // An object registered in the process wins over the registry. If it lacks the interface, that
    // failure is the answer and no server is loaded.
    if (IUnknown* registered = FindRegisteredClass(clsid, context)) {
        const HRESULT result = registered->QueryInterface(iid, object);
        registered->Release();
        return result;
    }
    if (!(context & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    LPFNGETCLASSOBJECT getClassObject = nullptr;
    HMODULE held = nullptr;
    const HRESULT found = ServerEntry(clsid, getClassObject, held);
    if (FAILED(found))
        return found;
    const HRESULT result = getClassObject(clsid, iid, object);
    if (FAILED(result))
        *object = nullptr;  // whatever the server left there
    FreeLibrary(held);  // a class object handed out keeps the module through its own lock
    return result;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT result = CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(result))
        return result;
    result = factory->CreateInstance(outer, iid, object);
    // Given back before the result is looked at, so both outcomes release the factory.
    factory->Release();
    if (FAILED(result))
        *object = nullptr;
    return result;
}

HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie)
{
    if (!object || !cookie)
        return E_POINTER;
    *cookie = 0;
    if (t_thread.initialisations == 0)
        return CO_E_NOTINITIALIZED;
    Runtime& runtime = TheRuntime();
    std::lock_guard lock(runtime.mutex);
    object->AddRef();
    *cookie = runtime.nextCookie++;
    runtime.classes.push_back({*cookie, clsid, object, context, flags, false});
    return S_OK;
}

HRESULT CoRevokeClassObject(DWORD cookie)
{
    IUnknown* object = nullptr;
    {
        Runtime& runtime = TheRuntime();
        std::lock_guard lock(runtime.mutex);
        const auto found = std::find_if(runtime.classes.begin(), runtime.classes.end(),
                                        [cookie](const RegisteredClass& c) { return c.cookie == cookie; });
        if (found == runtime.classes.end())
            return CO_E_OBJNOTREG;
        // The list's reference passes to this local, so erasing the entry releases nothing yet.
        object = found->object;
        runtime.classes.erase(found);
    }
    object->Release();  // outside the lock: the object may call back in as it goes
    return S_OK;
}

HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid)
{
    if (!progId || !clsid)
        return E_POINTER;
    const std::string name = win::Utf16ToUtf8(progId);
    // The name becomes part of a registry path, where a backslash would lead to some other subkey.
    if (name.empty() || name.find('\\') != std::string::npos)
        return CO_E_CLASSSTRING;
    std::string text;
    // Tries the name's own CLSID key, then one step through CurVer: "Demo.View" with CurVer
    // "Demo.View.2" is read from "Demo.View.2\CLSID". A CurVer of that second name isn't followed.
    if (!ReadClassesText(name + "\\CLSID", text)) {
        std::string current;
        if (!ReadClassesText(name + "\\CurVer", current) || current.empty() ||
            current.find('\\') != std::string::npos || !ReadClassesText(current + "\\CLSID", text))
            return REGDB_E_CLASSNOTREG;
    }
    const std::optional<GUID> guid = com::GuidFromString(text);
    if (!guid)
        return CO_E_CLASSSTRING;
    *clsid = *guid;
    return S_OK;
}

// Works in three steps: copy the list, ask each server, then take the willing ones off the list.
void CoFreeUnusedLibraries()
{
    std::vector<LoadedServer> candidates;
    {
        Runtime& runtime = TheRuntime();
        std::lock_guard lock(runtime.mutex);
        candidates = runtime.servers;
    }
    // Asked outside the lock: a server may use COM while it answers.
    std::vector<HMODULE> unused;
    for (const LoadedServer& server : candidates)
        if (server.canUnloadNow && server.canUnloadNow() == S_OK)
            unused.push_back(server.module);
    std::vector<HMODULE> unload;  // those this call takes off the list, when another did not first
    {
        Runtime& runtime = TheRuntime();
        std::lock_guard lock(runtime.mutex);
        for (HMODULE module : unused) {
            // Looked up again because the list may have changed while the servers were asked. A
            // module no longer there was taken by another call, which frees it; freeing it here
            // too would give back one reference twice.
            const auto found = std::find_if(runtime.servers.begin(), runtime.servers.end(),
                                            [module](const LoadedServer& s) { return s.module == module; });
            if (found != runtime.servers.end()) {
                runtime.servers.erase(found);
                unload.push_back(module);
            }
        }
    }
    // Gives back the list's references outside the lock: unloading runs the module's static
    // destructors, and one that called into COM would block on the mutex.
    for (HMODULE module : unload)
        FreeLibrary(module);
}
