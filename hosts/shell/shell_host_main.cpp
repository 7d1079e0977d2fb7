// shell-host: the file manager's part for the shell extension, one command per run (see
// RunShellHost). The registry is the one HALVO_CONFIG_DIR points at.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "shell_host/ShellHost.h"
#include "win/WinModule.h"
#include "win/X11Presenter.h"

int main(int argc, char** argv)
{
#ifdef HVSHLEXT_FOLDER
    // The library built beside this program's build.
    win::SetModuleSearchPath({HVSHLEXT_FOLDER});
#endif
    win::X11Presenter presenter;
    const auto openDisplay = [&presenter](std::ostream& out) {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return false;
        if (!presenter.Open())
            out << "no window on the display: " << presenter.Error() << "\n";
        return presenter.IsOpen();
    };
    return shell_host::RunShellHost(std::vector<std::string>(argv + 1, argv + argc), std::cout, openDisplay);
}
