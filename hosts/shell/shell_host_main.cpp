// shell-host: the file manager's part for the shell extension, one command per run (see
// RunShellHost). The registry is the one HALVO_CONFIG_DIR points at.
#include <iostream>
#include <string>
#include <vector>

#include "shell_host/ShellHost.h"
#include "win/WinModule.h"

int main(int argc, char** argv)
{
#ifdef HVSHLEXT_FOLDER
    // The library built beside this program's build.
    win::SetModuleSearchPath({HVSHLEXT_FOLDER});
#endif
    return shell_host::RunShellHost(std::vector<std::string>(argv + 1, argv + argc), std::cout);
}
