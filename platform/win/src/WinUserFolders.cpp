/*
 * Finds the user's configuration folder from XDG_CONFIG_HOME, or else .config under the home
 * folder, and returns it as a Windows path without a trailing separator.
 */
#include "win/WinUserFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "win/WinPath.h"

namespace win {

namespace {

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return home;
    // The password database is consulted when HOME is unset or not absolute.
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir && *entry->pw_dir == '/')
        return entry->pw_dir;
    return {};
}

}  // namespace

bool GetApplicationDataFolder(std::string& windowsPath)
{
    windowsPath.clear();
    std::string folder;
    // A relative $XDG_CONFIG_HOME is invalid and must be ignored.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        folder = config;
    else if (const std::string home = HomeFolder(); !home.empty())
        folder = home + (home.back() == '/' ? "" : "/") + ".config";
    else
        return false;
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    windowsPath = ToWindowsPath(folder);
    // Stops at three characters so that a drive root such as "C:\" keeps its backslash.
    while (windowsPath.size() > 3 && windowsPath.back() == '\\')
        windowsPath.pop_back();
    return true;
}

}  // namespace win
