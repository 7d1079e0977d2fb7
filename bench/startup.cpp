// Start-up of the panorama wizard: from the application object's InitInstance (messages, settings,
// dialog font, command line, document around the top kernel, hidden frame, the wizard with its six
// pages) to the first idle turn of the wizard's modal loop, when the welcome page has been
// painted. Run on the headless screen with a message file, a registry and a program folder of its
// own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <unistd.h>

#include "app/CstimApp.h"
#include "app/CstimDlg.h"
#include "app/CstimModalWidget.h"
#include "app/CstimPage.h"
#include "app/tests/MessageFile.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "widgets/CtwWidgetSet.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

void WizardStartup(benchmark::State& state)
{
    win::testing::Driver driver;
    win::TemporaryFolder program, config, work;
    win::testing::ScopedEnvironment environment;
    environment.Set("HALVO_CONFIG_DIR", config.PosixPath().c_str());
    win::SetProgramPathOverride(program.Posix("orbisnap"));
    if (::chdir(work.PosixPath().c_str()) != 0) {
        state.SkipWithError("no current folder");
        return;
    }
    wizard_test::WriteMessageFile(program.Posix("Orbisnap.strings"));
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        CstimApp app;
        app.InitApplication();
        mfc::SetCommandLine({program.Posix("orbisnap"), "-hwnd", "12", work.Posix("out.bmp")});
        Clock::time_point start, idle;
        driver.Then([&] {
            idle = Clock::now();
            // Quit, with the pointer at rest over the button first as a person's is.
            CstimPage* page = CstimApp::GetWizard()->GetModalWidget()->GetPage(1);
            HWND quit = page->FindMappedItem(page->GetQuitButtonId())->GetSafeHwnd();
            driver.MoveTo(quit);
            CstimApp::GetWizard()->TrackHoverView();
            driver.Click(quit);
        });
        driver.AnswerMessageBox(IDYES);
        start = Clock::now();
        app.InitInstance();
        state.SetIterationTime(std::chrono::duration<double>(idle - start).count());
        // No longer the main window before it goes, so that no quit ends the next start's loop.
        CWnd* frame = app.m_pMainWnd;
        app.m_pMainWnd = nullptr;
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
    }
    win::SetProgramPathOverride(std::nullopt);
}
BENCHMARK(WizardStartup)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
