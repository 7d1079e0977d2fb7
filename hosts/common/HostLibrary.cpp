/*
 * Turns a library's name or file path into a Windows path, loads it and words the error when that
 * fails. The caller gets the module handle and nothing here releases it.
 */
#include "host_common/HostLibrary.h"

#include <filesystem>

#include "win/WinModule.h"
#include "win/WinPath.h"

namespace host_common {

namespace {

// The program's own folder, which the loader searches before the search path.
std::string ProgramFolder()
{
    // With an error code the call does not throw; on failure a plain phrase stands in, as the
    // result only goes into a message.
    std::error_code failure;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failure);
    return failure ? std::string("the program's folder") : program.parent_path().string();
}

}  // namespace

HMODULE LoadLibraryByName(const std::string& name, const std::string& buildFolder, const std::string& posixFolder,
                          std::string& error)
{
    std::string path = name;
    // Without a folder the bare name is loaded, so the search path must be set before LoadLibraryA
    // runs. With a folder the search path stays untouched.
    if (posixFolder.empty())
        win::SetModuleSearchPath({buildFolder});
    else
        path = win::ToWindowsPath(posixFolder) + "\\" + name;
    HMODULE library = LoadLibraryA(path.c_str());
    if (!library && posixFolder.empty())
        error = "the library " + path + " does not load from " + ProgramFolder() + " or " +
                (buildFolder.empty() ? std::string("its build folder (it is not built)") : buildFolder);
    else if (!library)
        error = "the library " + path + " does not load";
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
