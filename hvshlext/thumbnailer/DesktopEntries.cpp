#include "DesktopEntries.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "win/AtomicFile.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinResource.h"
#include "win/WinShell.h"

extern char** environ;

namespace thumbnailer {

namespace {

constexpr UINT kEntryTemplate = 1;
constexpr UINT kMimePackage = 2;

using Entry = HRESULT (*)();

std::string ResourceText(UINT id)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_RCDATA);
    HGLOBAL data = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found)) : std::string();
}

void Replace(std::string& text, const std::string& marker, const std::string& value)
{
    const size_t at = text.find(marker);
    if (at != std::string::npos)
        text.replace(at, marker.size(), value);
}

// A value of a desktop entry: a backslash is written doubled.
std::string EntryValue(const std::string& text)
{
    std::string value;
    for (char c : text) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

// The program as the first argument of an Exec line: bare when it holds no character that the
// line reserves, otherwise in double quotes, with ", `, $ and \ escaped inside them; a % is
// doubled, as field codes start with it.
std::string ExecArgument(const std::string& path)
{
    const bool quote = path.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
    std::string argument = quote ? "\"" : "";
    for (char c : path) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            argument += '\\';
        if (c == '%')
            argument += '%';
        argument += c;
    }
    return quote ? argument + "\"" : argument;
}

std::string DataHome(std::string& error)
{
    char windowsPath[MAX_PATH * 4] = {};
    std::string posix;
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, windowsPath)) ||
        !win::ToPosixPath(windowsPath, posix))
        error = "the user's data folder is not known";
    return posix;
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, std::string& error)
{
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    if (made || !win::WriteFileAtomically(path.string(), text)) {
        error = "cannot write " + path.string() + ": " + (made ? made.message() : std::strerror(errno));
        return false;
    }
    return true;
}

bool RemoveFile(const std::filesystem::path& path, std::string& error)
{
    std::error_code removed;
    std::filesystem::remove(path, removed);
    if (removed)
        error = "cannot remove " + path.string() + ": " + removed.message();
    return !removed;
}

bool UpdateMimeDatabase(const std::filesystem::path& mimeFolder, std::string& error)
{
    std::string program = "update-mime-database";
    std::string folder = mimeFolder.string();
    char* arguments[] = {program.data(), folder.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "update-mime-database " + folder + " failed (is shared-mime-info installed?)";
        return false;
    }
    return true;
}

// Runs one of the shell extension's registration entries in the registry the program sees.
bool RunServerEntry(const char* name, std::string& error)
{
    HMODULE server = LoadLibraryA("HvShlExt.dll");
    const auto entry = server ? reinterpret_cast<Entry>(GetProcAddress(server, name)) : nullptr;
    const HRESULT result = entry ? entry() : E_FAIL;
    if (server)
        FreeLibrary(server);
    if (!server)
        error = "the shell extension HvShlExt.dll (libHvShlExt.so) is not beside the program";
    else if (FAILED(result))
        error = std::string(name) + " failed";
    return server && SUCCEEDED(result);
}

}  // namespace

std::string ThumbnailerEntry(const std::string& programPath)
{
    std::string entry = ResourceText(kEntryTemplate);
    Replace(entry, "@TRY_EXEC@", EntryValue(programPath));
    Replace(entry, "@EXEC@", EntryValue(ExecArgument(programPath)));
    return entry;
}

bool InstallForUser(const std::string& programPath, std::string& error)
{
    const std::filesystem::path data = DataHome(error);
    return !data.empty() && RunServerEntry("DllRegisterServer", error) &&
           WriteFile(data / "thumbnailers" / kEntryName, ThumbnailerEntry(programPath), error) &&
           WriteFile(data / "mime" / "packages" / kPackageName, ResourceText(kMimePackage), error) &&
           UpdateMimeDatabase(data / "mime", error);
}

bool UninstallForUser(std::string& error)
{
    const std::filesystem::path data = DataHome(error);
    if (data.empty() || !RemoveFile(data / "thumbnailers" / kEntryName, error) ||
        !RemoveFile(data / "mime" / "packages" / kPackageName, error))
        return false;
    std::error_code ignored;
    if (std::filesystem::is_directory(data / "mime" / "packages", ignored) && !UpdateMimeDatabase(data / "mime", error))
        return false;
    return RunServerEntry("DllUnregisterServer", error);
}

}  // namespace thumbnailer
