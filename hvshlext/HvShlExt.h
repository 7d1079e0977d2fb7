// The exports of the shell extension libHvShlExt.so ("HvShlExt.dll"): the entry points of an
// in-process COM server and the rundll entry that opens the folder a .dir file describes.
#pragma once

#include "com/Unknown.h"
#include "win/WinTypes.h"

#define HVSHLEXT_API extern "C" __attribute__((visibility("default")))

// S_OK when no object and no LockServer lock holds the module, otherwise S_FALSE.
HVSHLEXT_API HRESULT DllCanUnloadNow();
// The class factory of a class of the table; CLASS_E_CLASSNOTAVAILABLE for another class id.
HVSHLEXT_API HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** object);
HVSHLEXT_API HRESULT DllRegisterServer();
HVSHLEXT_API HRESULT DllUnregisterServer();
// rundll32's entry: the command line is the path of a .dir file.
HVSHLEXT_API void HVOOpenFolder(HWND window, HINSTANCE instance, LPSTR commandLine, int showCommand);
