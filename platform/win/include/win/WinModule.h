// Shared libraries of the suite, loaded and bound by their Windows names.
//
// An HMODULE is the handle the dynamic loader gives for a library (dlopen); the program's own
// module is dlopen(NULL). A library name in Windows form ("Render", "Render.dll", "Tiles.dll")
// stands for lib<name>.so (or <name>.so): with a folder it is looked for there, without one
// beside the program and then in the folders of win::SetModuleSearchPath, never in the system's
// library folders, so that a name cannot pick up an unrelated library of the system. Names ignore
// case as Windows file names do: where a folder holds no file of the exact name, its one file
// whose name differs only in case is taken ("HVRENDER.DLL" finds libHvRender.so); two such files
// refuse the load rather than pick one.
#pragma once

#include <string>
#include <vector>

#include "win/WinTypes.h"

// Callers cast it to the function's own type; void (*)() casts to any without a warning.
using FARPROC = void (*)();

// Loads a library (a second load of one library gives the same handle and counts a reference).
// Null with ERROR_MOD_NOT_FOUND when no file of the name is found (or only several that differ in
// case), ERROR_BAD_EXE_FORMAT when the file found does not load.
HMODULE LoadLibraryA(LPCSTR fileName);
BOOL FreeLibrary(HMODULE module);
// An exported function or variable by name; null with ERROR_PROC_NOT_FOUND when the library has
// none of that name. Ordinals (values below 0x10000 in place of a name) are not exported here.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
// A library already loaded, without adding a reference; null names the program itself.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The reasons a library's entry point is called with.
constexpr DWORD DLL_PROCESS_DETACH = 0;
constexpr DWORD DLL_PROCESS_ATTACH = 1;
constexpr DWORD DLL_THREAD_ATTACH = 2;
constexpr DWORD DLL_THREAD_DETACH = 3;

// Thread notifications do not reach libraries here; nothing to switch off.
BOOL DisableThreadLibraryCalls(HMODULE module);

namespace win {

// Folders (POSIX paths) searched after the program's own folder for libraries named without a folder.
void SetModuleSearchPath(std::vector<std::string> posixFolders);

// What the system does as it brings a library into the process and takes it out again: observers
// hear of a library LoadLibraryA loads (once its static objects are made; answering false fails the
// load) and of one FreeLibrary unloads (before its static objects go). They are not told of
// libraries that were in the process already.
using ModuleObserver = bool (*)(HMODULE module, bool attach, void* context);
void AddModuleObserver(ModuleObserver observer, void* context);
void RemoveModuleObserver(ModuleObserver observer, void* context);

}  // namespace win
