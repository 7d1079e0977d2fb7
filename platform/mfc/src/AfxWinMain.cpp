/*
 * Takes the application object from command line to exit code; without such an object the program
 * ends with -1.
 */
#include "mfc/AfxMain.h"

#include <string>
#include <vector>

#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"

int AfxWinMain(int argc, char** argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    mfc::SetCommandLine(arguments);
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    if (!app->InitApplication())
        return app->ExitInstance();
    if (!app->InitInstance()) {
        // A main window made before InitInstance gave up is destroyed before ExitInstance.
        if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd)
            app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
