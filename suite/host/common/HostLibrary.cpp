#include "host_common/HostLibrary.h"

#include "win/WinModule.h"
#include "win/WinPath.h"

namespace host_common {

HMODULE LoadLibraryByName(const std::string& name, const std::string& buildFolder, const std::string& posixFolder,
                          std::string& error)
{
    std::string path = name;
    if (posixFolder.empty())
        win::SetModuleSearchPath({buildFolder});
    else
        path = win::ToWindowsPath(posixFolder) + "\\" + name;
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library)
        error = "the library " + path + " does not load" + (posixFolder.empty() ? " from " + buildFolder : "");
    return library;
}

HMODULE LoadLibraryFile(const std::string& posixPath, std::string& error)
{
    HMODULE library = LoadLibraryA(win::ToWindowsPath(posixPath).c_str());
    if (!library)
        error = "the library " + posixPath + " does not load";
    return library;
}

}  // namespace host_common
