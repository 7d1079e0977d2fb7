// The COM run time: per-thread initialisation, class objects of in-process servers and ProgIDs.
//
// Servers are found through the registry (win/WinRegistry.h): the default value of
// HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32 is the Windows path of the server module, which
// the module loader (win/WinModule.h) loads; its DllGetClassObject gives the class object. Class
// objects registered by the process itself (CoRegisterClassObject) come first. Only in-process
// servers exist: a context without CLSCTX_INPROC_SERVER finds only the process's own class objects.
// Objects are called directly from any thread: there is no marshalling between apartments.
#pragma once

#include "com/Guid.h"
#include "com/Unknown.h"

constexpr DWORD COINIT_MULTITHREADED = 0x0;
constexpr DWORD COINIT_APARTMENTTHREADED = 0x2;
constexpr DWORD COINIT_DISABLE_OLE1DDE = 0x4;
constexpr DWORD COINIT_SPEED_OVER_MEMORY = 0x8;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_INPROC_HANDLER = 0x2;
constexpr DWORD CLSCTX_LOCAL_SERVER = 0x4;
constexpr DWORD CLSCTX_REMOTE_SERVER = 0x10;
constexpr DWORD CLSCTX_INPROC = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;
constexpr DWORD CLSCTX_SERVER = CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
constexpr DWORD CLSCTX_ALL = CLSCTX_INPROC | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;

constexpr DWORD REGCLS_SINGLEUSE = 0;  // the class object serves one CoGetClassObject, then hides
constexpr DWORD REGCLS_MULTIPLEUSE = 1;
constexpr DWORD REGCLS_MULTI_SEPARATE = 2;

// The entry points of an in-process server module.
using LPFNGETCLASSOBJECT = HRESULT (*)(REFCLSID clsid, REFIID iid, void** object);
using LPFNCANUNLOADNOW = HRESULT (*)();

// Counted per thread: the first call answers S_OK, later ones S_FALSE, and each needs its
// CoUninitialize. Another threading model than the thread's first gives RPC_E_CHANGED_MODE.
HRESULT CoInitialize(void* reserved);
HRESULT CoInitializeEx(void* reserved, DWORD flags);
// The thread's last call unloads the server modules that say they may go (CoFreeUnusedLibraries).
void CoUninitialize();
// CoInitializeEx for a single-threaded apartment, counted on its own for OleUninitialize.
HRESULT OleInitialize(void* reserved);
void OleUninitialize();

// Need an initialised thread (CO_E_NOTINITIALIZED). REGDB_E_CLASSNOTREG for an unknown class id
// or a context without in-process servers; the loader's error as a result for a module that does
// not load, CO_E_ERRORINDLL for one without DllGetClassObject. `serverInfo` (a remote machine)
// must be null.
HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, void* serverInfo, REFIID iid, void** object);
HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object);
// Makes `object` the process's class object for `clsid`; the cookie revokes it.
HRESULT CoRegisterClassObject(REFCLSID clsid, IUnknown* object, DWORD context, DWORD flags, DWORD* cookie);
HRESULT CoRevokeClassObject(DWORD cookie);  // CO_E_OBJNOTREG for an unknown cookie

// HKEY_CLASSES_ROOT\<progId>\CLSID, or for a version-independent ProgID the CLSID of the version
// its CurVer names. REGDB_E_CLASSNOTREG when neither is there, CO_E_CLASSSTRING for an empty
// ProgID, one with a '\' or a stored id that is no GUID.
HRESULT CLSIDFromProgID(LPCOLESTR progId, LPCLSID clsid);

// Asks every server module loaded for a class object whether it may be unloaded
// (DllCanUnloadNow) and unloads those that answer S_OK. Modules without the entry stay.
void CoFreeUnusedLibraries();
