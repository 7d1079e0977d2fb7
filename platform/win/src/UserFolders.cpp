#include "UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace win {

namespace {

// An environment variable holding an absolute path; relative values are ignored as the XDG rules say.
std::string AbsoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// The value of one "XDG_<NAME>_DIR=..." line of user-dirs.dirs: a quoted absolute path or one
// relative to "$HOME/". Empty when the line is not of that form.
std::string UserDirValue(const std::string& line, const std::string& variable)
{
    const std::string prefix = variable + "=\"";
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
        return {};
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0)
        return HomeFolder() + value.substr(5);
    return value.size() > 0 && value[0] == '/' ? value : std::string();
}

// One field of the account the process runs as; empty when the system does not know it.
std::string AccountField(char* passwd::*field)
{
    std::vector<char> buffer(16384);
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->*field)
        return found->*field;
    return {};
}

}  // namespace

std::string HomeFolder()
{
    std::string home = AbsoluteVariable("HOME");
    if (home.empty())
        home = AccountField(&passwd::pw_dir);
    return home.empty() ? "/" : home;
}

std::string AccountName()
{
    std::string name = AccountField(&passwd::pw_name);
    for (const char* variable : {"USER", "LOGNAME"})
        if (name.empty() && std::getenv(variable))
            name = std::getenv(variable);
    return name;
}

std::string ConfigHomeFolder()
{
    std::string folder = AbsoluteVariable("XDG_CONFIG_HOME");
    return folder.empty() ? HomeFolder() + "/.config" : folder;
}

std::string DataHomeFolder()
{
    std::string folder = AbsoluteVariable("XDG_DATA_HOME");
    return folder.empty() ? HomeFolder() + "/.local/share" : folder;
}

std::string DocumentsFolder()
{
    std::ifstream settings(ConfigHomeFolder() + "/user-dirs.dirs");
    for (std::string line; std::getline(settings, line);) {
        const std::string folder = UserDirValue(line, "XDG_DOCUMENTS_DIR");
        if (!folder.empty())
            return folder;
    }
    return HomeFolder();
}

std::string SuiteConfigFolder()
{
    std::string folder = AbsoluteVariable(kConfigFolderVariable);
    return folder.empty() ? ConfigHomeFolder() + "/halvo-suite" : folder;
}

bool MakeFolders(const std::string& posixFolder)
{
    struct stat info;
    if (stat(posixFolder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const size_t slash = posixFolder.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(posixFolder.substr(0, slash)))
        return false;
    return mkdir(posixFolder.c_str(), 0700) == 0 || errno == EEXIST;
}

}  // namespace win
