/*
 * Sets up and takes down the thumbnailer for one user, reporting each finished step in a Report
 * and the first failure in an error string. Installation and removal are chains of small steps
 * that each return a bool, so the first false one ends the chain and nothing done before it is
 * rolled back. Texts come from resources embedded in the running program, with the program's path
 * filled into the entry template. The MIME package has two uses: it is written to disk for the
 * database, and it is parsed to learn which failure records to delete.
 */
#include "DesktopEntries.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "FailureRecords.h"
#include "win/AtomicFile.h"
#include "win/WinModule.h"
#include "win/WinPath.h"
#include "win/WinRegistry.h"
#include "win/WinResource.h"
#include "win/WinShell.h"

extern char** environ;

namespace thumbnailer {

namespace {

constexpr UINT kEntryTemplate = 1;
constexpr UINT kMimePackage = 2;

using Entry = HRESULT (*)();

// The null module handle means the running program itself. A failure at any step of the lookup
// carries through as null and ends as an empty string.
std::string ResourceText(UINT id)
{
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(id), RT_RCDATA);
    HGLOBAL data = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    // Resource data carries no terminating zero, so the length has to come from SizeofResource.
    return bytes ? std::string(static_cast<const char*>(bytes), SizeofResource(nullptr, found)) : std::string();
}

// Only the first occurrence of the marker is replaced, and a text without it stays unchanged. The
// inserted value is not searched again.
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
    // The quoting decision covers the whole path before any character is copied, because the
    // opening quote comes first. For example, /opt/my app/50% becomes "/opt/my app/50%%", while
    // /opt/app stays bare.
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
    // Callers recognise failure by an empty path, so they must test the result before appending to
    // it.
    if (FAILED(SHGetFolderPathA(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, windowsPath)) ||
        !win::ToPosixPath(windowsPath, posix))
        error = "the user's data folder is not known";
    return posix;
}

// $XDG_CACHE_HOME, else ~/.cache; empty when neither is known.
std::filesystem::path CacheHome()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    // A relative or empty XDG_CACHE_HOME is passed over as if unset; HOME must be absolute as
    // well.
    if (cache && cache[0] == '/')
        return cache;
    const char* home = std::getenv("HOME");
    return home && home[0] == '/' ? std::filesystem::path(home) / ".cache" : std::filesystem::path();
}

bool WriteFile(const std::filesystem::path& path, const std::string& text, Report& done, std::string& error)
{
    // create_directories also returns false when the folder already exists, so the error code
    // decides and not the return value.
    std::error_code made;
    std::filesystem::create_directories(path.parent_path(), made);
    if (made || !win::WriteFileAtomically(path.string(), text)) {
        error = "cannot write " + path.string() + ": " + (made ? made.message() : std::strerror(errno));
        return false;
    }
    done.push_back("wrote " + path.string());
    return true;
}

// A file that is already absent counts as success but adds no line to the report, so removal can
// be repeated.
bool RemoveFile(const std::filesystem::path& path, Report& done, std::string& error)
{
    std::error_code failed;
    if (std::filesystem::remove(path, failed))
        done.push_back("removed " + path.string());
    if (failed)
        error = "cannot remove " + path.string() + ": " + failed.message();
    return !failed;
}

// Succeeds only when the tool was started, ended normally and returned 0; an end by signal counts
// as failure.
bool UpdateMimeDatabase(const std::filesystem::path& mimeFolder, Report& done, std::string& error)
{
    std::string program = "update-mime-database";
    std::string folder = mimeFolder.string();
    // The arguments go to the program without a shell, so a folder name with spaces stays one
    // argument. The array needs writable char pointers, hence the named strings, which must
    // outlive the spawn.
    char* arguments[] = {program.data(), folder.data(), nullptr};
    pid_t child = 0;
    int status = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0 ||
        waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "update-mime-database " + folder + " failed (is shared-mime-info installed?)";
        return false;
    }
    done.push_back("updated the MIME database in " + folder);
    return true;
}

// Runs one of the shell extension's registration entries in the registry the program sees; `done`
// tells what that did ("registered the shell extension in").
bool RunServerEntry(const char* name, const std::string& deed, Report& done, std::string& error)
{
    HMODULE server = LoadLibraryA("HvShlExt.dll");
    const auto entry = server ? reinterpret_cast<Entry>(GetProcAddress(server, name)) : nullptr;
    // The entry point is valid only while the library is loaded, so it is called before
    // FreeLibrary. A missing export becomes E_FAIL and is reported like a failed call.
    const HRESULT result = entry ? entry() : E_FAIL;
    if (server)
        FreeLibrary(server);
    if (!server)
        error = "the shell extension HvShlExt.dll (libHvShlExt.so) is not beside the program";
    else if (FAILED(result))
        error = std::string(name) + " failed";
    if (server && SUCCEEDED(result))
        done.push_back(deed + " the registry in " + win::RegistryFolder());
    return server && SUCCEEDED(result);
}

// The failure records that thumbnail services made of the suite's files before the thumbnailer
// was there.
bool ForgetSuiteFailures(Report& done, std::string& error)
{
    // An unknown cache folder is reported but does not fail the installation, whose other steps
    // are already done by then.
    const std::filesystem::path cache = CacheHome();
    if (cache.empty()) {
        done.push_back("the user's cache folder is not known: failure records of thumbnail services stay");
        return true;
    }
    return ForgetFailures(cache / "thumbnails" / "fail", TypesOfMimePackage(ResourceText(kMimePackage)), done, error);
}

}  // namespace

std::string ThumbnailerEntry(const std::string& programPath)
{
    std::string entry = ResourceText(kEntryTemplate);
    Replace(entry, "@TRY_EXEC@", EntryValue(programPath));
    // Two layers of escaping, and their order matters: first the quoting of the Exec line, then
    // the escaping of the entry file around it. The path /opt/a$b becomes "/opt/a\$b" and then
    // "/opt/a\\$b". The other marker takes a plain path, so it gets the second layer only.
    Replace(entry, "@EXEC@", EntryValue(ExecArgument(programPath)));
    return entry;
}

std::string SandboxNote(const std::string& programPath)
{
    // The trailing slash keeps a path such as /usrlocal/app from passing as one under /usr.
    if (programPath.rfind("/usr/", 0) == 0)
        return {};
    return "note: GNOME Files and the other programs on GNOME's thumbnail factory run thumbnailers in a sandbox "
           "that shows only /usr, where " + programPath + " is not: they show no thumbnails of the suite's files. "
           "For them, install it under /usr (sudo cmake --install build/release --component thumbnailer), then run "
           "the installed program with --install as each user.";
}

bool InstallForUser(const std::string& programPath, Report& done, std::string& error)
{
    const std::filesystem::path data = DataHome(error);
    // The package must be on disk before the database is rebuilt from it. The failure records go
    // last, once the entry and the types are in place, so that a service trying those files again
    // finds the thumbnailer.
    return !data.empty() && RunServerEntry("DllRegisterServer", "registered the shell extension in", done, error) &&
           WriteFile(data / "thumbnailers" / kEntryName, ThumbnailerEntry(programPath), done, error) &&
           WriteFile(data / "mime" / "packages" / kPackageName, ResourceText(kMimePackage), done, error) &&
           UpdateMimeDatabase(data / "mime", done, error) && ForgetSuiteFailures(done, error);
}

bool UninstallForUser(Report& done, std::string& error)
{
    const std::filesystem::path data = DataHome(error);
    if (data.empty() || !RemoveFile(data / "thumbnailers" / kEntryName, done, error) ||
        !RemoveFile(data / "mime" / "packages" / kPackageName, done, error))
        return false;
    std::error_code ignored;
    // The rebuild follows the removal of the package, so that its types drop out of the database.
    // Without a packages folder there is nothing to rebuild from, and the step is skipped.
    if (std::filesystem::is_directory(data / "mime" / "packages", ignored) &&
        !UpdateMimeDatabase(data / "mime", done, error))
        return false;
    return RunServerEntry("DllUnregisterServer", "unregistered the shell extension from", done, error);
}

}  // namespace thumbnailer
