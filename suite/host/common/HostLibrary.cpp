/*
 * Loads a library by its Windows name after passing the build folders to the module search. A
 * failure becomes a sentence for the user, listing the program's folder and the others searched
 * when the library was not found.
 */
#include "host_common/HostLibrary.h"

#include <filesystem>

#include "win/WinError.h"
#include "win/WinModule.h"

namespace host_common {

namespace {

// The program's own folder, which the loader searches first.
std::string ProgramFolder()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("(the program's folder)") : program.parent_path().string();
}

}  // namespace

HMODULE LoadHostLibrary(const std::string& windowsName, const std::vector<std::string>& posixFolders,
                        std::string& error)
{
    win::SetModuleSearchPath(posixFolders);
    HMODULE library = LoadLibraryA(windowsName.c_str());
    if (library)
        return library;
    // The error code is read straight after the load, before another call can replace it.
    if (GetLastError() == ERROR_BAD_EXE_FORMAT) {
        error = windowsName + " was found but does not load";
        return nullptr;
    }
    error = windowsName + " is not in " + ProgramFolder();
    for (const std::string& folder : posixFolders)
        error += ", " + (folder.empty() ? std::string("(no folder: the library is not built)") : folder);
    return nullptr;
}

}  // namespace host_common
