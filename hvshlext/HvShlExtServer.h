// The server's entry points as the module's exports run them, on the module object it holds.
#pragma once

#include "com/CComModule.h"
#include "win/WinTypes.h"

namespace hvshlext {

// The resource id of the registration script (type REGISTRY).
constexpr UINT kRegistrationScript = 244;

// The module whose resources the handlers load: the one this code is linked into (the shared
// library, or a test program that carries the same resources).
HINSTANCE ResourceModule();

// Starts the module with the class table: false when it cannot be, and then the module is ended
// again.
bool StartModule(CComModule& module, HINSTANCE instance);

// Registers the classes, applies the registration script and writes the .dir open command with the
// module's path in quotes, so that blanks in it survive; E_FAIL when that command's key cannot be
// made, otherwise the classes' result.
HRESULT RegisterServer(CComModule& module);
HRESULT UnregisterServer(CComModule& module);

// The .dir open command for the module at `modulePath` (a Windows path).
std::string FolderOpenCommand(const std::string& modulePath);

// Opens the folder that the .dir file of the command line describes: the folder of the same name
// beside it, with the desktop's file manager.
void OpenFolder(HWND window, const char* commandLine, int showCommand);

}  // namespace hvshlext

// Tells the shell that file associations changed.
void HvShlExtNotifyAssocChanged();
