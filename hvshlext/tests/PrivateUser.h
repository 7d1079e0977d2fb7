// A user of a test's or benchmark's own for the desktop's programs: HOME and the XDG folders in a
// temporary folder, and none of the display, settings folder or session bus of whoever runs it.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

#include "win/TemporaryFolder.h"

namespace shell_fixtures {

class PrivateUser {
public:
    PrivateUser();  // makes the home with its configuration, data and cache folders

    std::string Home() const { return m_root.Posix("home"); }
    std::string ConfigHome() const { return m_configHome.empty() ? Home() + "/.config" : m_configHome; }
    std::string DataHome() const { return Home() + "/.local/share"; }
    std::string CacheHome() const { return Home() + "/.cache"; }
    // XDG_CONFIG_HOME somewhere else from now on.
    void UseConfigHome(const std::string& folder) { m_configHome = folder; }

    // The start of a shell command line that runs a program as the user: "env -u ... HOME=... ".
    std::string ShellPrefix() const;
    // Starts the program (argument 0, a path or a name looked up in PATH) as the user, its output
    // added to the file `log`, or thrown away; the child's id, 0 when it could not start.
    pid_t Start(std::vector<std::string> command, const std::string& log = "/dev/null") const;
    // Runs the program to its end; its exit status, -1 when it could not start or did not exit.
    int Run(std::vector<std::string> command) const;

private:
    std::map<std::string, std::string> Variables() const;
    // The whole environment of a program started as the user, NAME=value each.
    std::vector<std::string> Environment() const;

    win::TemporaryFolder m_root;
    std::string m_configHome;
};

}  // namespace shell_fixtures
