/*
 * Registers and unregisters the extension's classes, starts its module object and opens the folder
 * that belongs to a .dir file. StartModule has to succeed first, because registration works
 * through the same module object and the class table given to it there. The open command written
 * during registration leads back, through rundll32 and the HVOOpenFolder export, into OpenFolder.
 */
#include "hvshlext/HvShlExtServer.h"

#include <string>

#include "hvshlext/HvShlExtClasses.h"
#include "win/WinFile.h"
#include "win/WinModule.h"
#include "win/WinRegistry.h"
#include "win/WinShell.h"

namespace {

// Every class is created the way class factories create: aggregation only for IUnknown, and a
// lock on the module while the object lives.
const ComClassEntry kClasses[] = {
    {&CLSID_HvoImage, &com::CreateInstance<HvoImage>, 0},
    {&CLSID_HvoIcon, &com::CreateInstance<HvoIcon>, 0},
    {&CLSID_HvoNameTip, &com::CreateInstance<HvoNameTip>, 0},
    {&CLSID_HvoPropSheet, &com::CreateInstance<HvoPropSheet>, 0},
    {&CLSID_HvpImage, &com::CreateInstance<HvpImage>, 0},
    {&CLSID_HvpIcon, &com::CreateInstance<HvpIcon>, 0},
    {&CLSID_HvpNameTip, &com::CreateInstance<HvpNameTip>, 0},
    {&CLSID_HvpPropSheet, &com::CreateInstance<HvpPropSheet>, 0},
    {&CLSID_DirImage, &com::CreateInstance<DirImage>, 0},
    {&CLSID_DirIcon, &com::CreateInstance<DirIcon>, 0},
    {&CLSID_DirNameTip, &com::CreateInstance<DirNameTip>, 0},
    {&CLSID_FolderImage, &com::CreateInstance<FolderImage>, 0},
    {&CLSID_WdsImage, &com::CreateInstance<WdsImage>, 0},
    {&CLSID_WdsIcon, &com::CreateInstance<WdsIcon>, 0},
    {&CLSID_WdsNameTip, &com::CreateInstance<WdsNameTip>, 0},
    {&CLSID_WdsPropSheet, &com::CreateInstance<WdsPropSheet>, 0},
};

constexpr const char* kFolderOpenKey = ".dir\\Shell\\open\\command";

}  // namespace

std::span<const ComClassEntry> HvShlExtClassTable() { return kClasses; }

void HvShlExtNotifyAssocChanged() { SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_FLUSH, nullptr, nullptr); }

namespace hvshlext {

HINSTANCE ResourceModule()
{
    // The address of this static lies inside the image this code is linked into, which is how the
    // module is found.
    static const char anchor = 0;
    return com::ModuleOf(&anchor);
}

bool StartModule(CComModule& module, HINSTANCE instance)
{
    // Term also runs for a null instance, where Init was never tried, so false always comes with
    // the module ended.
    if (!instance || FAILED(module.Init(HvShlExtClassTable(), instance, &LIBID_HVSHLEXTLib))) {
        module.Term();
        return false;
    }
    DisableThreadLibraryCalls(instance);
    return true;
}

std::string FolderOpenCommand(const std::string& modulePath)
{
    // Linux has no short names without blanks: the path is quoted instead, and the argument stays
    // the rest of the line, as rundll passes it.
    return "rundll32 \"" + modulePath + "\",HVOOpenFolder %1";
}

HRESULT RegisterServer(CComModule& module)
{
    // This result is kept until the end: the script and the open command are still applied when
    // the classes fail.
    const HRESULT classes = module.RegisterServer(FALSE);
    module.UpdateRegistryFromResource(kRegistrationScript, TRUE);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kFolderOpenKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return E_FAIL;
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(module.GetModuleInstance(), path, sizeof path);
    // GetModuleFileNameA answers 0 on failure and the buffer's size when it cuts the path, so only
    // a whole path reaches the command.
    if (length > 0 && length < sizeof path) {
        const std::string command = FolderOpenCommand(std::string(path, length));
        // The null name selects the key's default value, where the shell looks for a verb's
        // command; the + 1 counts the NUL that belongs to REG_SZ data.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>(command.size() + 1));
    }
    RegCloseKey(key);
    HvShlExtNotifyAssocChanged();
    return classes;
}

HRESULT UnregisterServer(CComModule& module)
{
    const HRESULT classes = module.UnregisterServer(TRUE);
    module.UpdateRegistryFromResource(kRegistrationScript, FALSE);
    HvShlExtNotifyAssocChanged();
    return classes;
}

void OpenFolder(HWND window, const char* commandLine, int showCommand)
{
    if (!commandLine)
        return;
    // The folder of the same name beside the .dir file: its path without the extension.
    std::string folder(commandLine);
    const size_t separator = folder.find_last_of("\\/");
    const size_t dot = folder.find_last_of('.');
    // Only a dot after the last separator starts an extension: C:\Objets\Lampes.dir becomes
    // C:\Objets\Lampes, while C:\Objets.alt\Lampes stays whole.
    if (dot != std::string::npos && (separator == std::string::npos || dot > separator))
        folder.resize(dot);
    char shortPath[MAX_PATH * 4];
    const DWORD length = GetShortPathNameA(folder.c_str(), shortPath, sizeof shortPath);
    // Without a short form that fits the buffer, the long path stays in use.
    if (length > 0 && length < sizeof shortPath)
        folder.assign(shortPath, length);
    ShellExecuteA(window, "open", "explorer.exe", folder.c_str(), folder.c_str(), showCommand);
}

}  // namespace hvshlext
