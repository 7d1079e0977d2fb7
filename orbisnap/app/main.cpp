// The panorama wizard's program: its one application object and the class library's entry, which
// runs the object's InitInstance (the wizard) and answers its exit status. The wizard is shown on
// the X display; without one the program says so and ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CstimApp.h"
#include "DriveLetters.h"
#include "mfc/AfxMain.h"
#include "win/X11Presenter.h"

CstimApp theApp;

int main(int argc, char** argv)
{
    win::X11Presenter presenter;
    if (!presenter.Open()) {
        std::fprintf(stderr, "orbisnap: %s\n", presenter.Error().c_str());
        return 1;
    }
    const char* home = std::getenv("HOME");
    const char* user = std::getenv("USER");
    MapUserDrives(home ? home : "", UserMediaFolders(user ? user : ""));
    const int status = AfxWinMain(argc, argv);
    // A display that went away ended the wizard without the person's say.
    return presenter.DisplayLost() ? 1 : status;
}
