// The tegulon program: the start-up form attached to the host, and the message loop until the
// program ends. On a display (DISPLAY set) its windows are shown there; without one it runs
// headless, driven by the host alone. The engine is found beside the program, as in the host's
// installed folder.
#include <cstdlib>
#include <iostream>
#include <memory>

#include "com/ComRuntime.h"
#include "mfc/CWinApp.h"
#include "tegulon/Main.h"
#include "tegulon/ZudedorBinding.h"
#include "win/X11Presenter.h"

namespace tegulon {

class TegulonApp : public CWinApp {
public:
    TegulonApp() : CWinApp("Tegulon") {}

    BOOL InitInstance() override
    {
        CWinApp::InitInstance();
        const char* display = std::getenv("DISPLAY");
        if (display && *display && !m_presenter.Open())
            std::cerr << "tegulon: no window on the display (" << m_presenter.Error() << "); running headless\n";
        if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
            std::cerr << "tegulon: the COM run time does not start\n";
            return FALSE;
        }
        m_comStarted = true;
        m_main = std::make_unique<Main>();
        // A start that ended the program told the person why and posted the loop's end.
        m_main->Load();
        m_pMainWnd = m_main.get();
        return TRUE;
    }

    int ExitInstance() override
    {
        m_pMainWnd = nullptr;
        m_main.reset();
        UnloadZudedor();
        if (m_comStarted)
            CoUninitialize();
        m_presenter.Close();
        return CWinApp::ExitInstance();
    }

private:
    win::X11Presenter m_presenter;
    std::unique_ptr<Main> m_main;
    bool m_comStarted = false;
};

TegulonApp theApp;

}  // namespace tegulon
