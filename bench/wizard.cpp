// The panorama wizard's stitch run, driven as a person drives it: twelve views of 1024 x 768 from
// the stitching tests' scene, added on the panorama load page, then "Process >" until the review
// page shows the result. Reports the whole run, the time outside the kernels (before their first
// report and after their last: page changes, the review page's crop, sharpening and cylinder) and
// the longest gap between two turns of the message queue, which is what a person feels as a frozen
// window.
//
//   wizard [--display] [Google Benchmark options]
//
// Headless by default. With --display the wizard shows through the X11 presenter on an Xvfb the
// program starts itself, and the run also reports the longest time between two frames reaching the
// X server (the display brought up to date). Both runs go by the real clock.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "VirtualDisplay.h"

#include "app/CstimApp.h"
#include "app/CstimDlg.h"
#include "app/CstimModalWidget.h"
#include "app/CstimPage.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageWelcome.h"
#include "app/tests/MessageFile.h"
#include "core/CtvSubscriber.h"
#include "image/CtvJPGSaver.h"
#include "kernel/KernelNotifierFamilies.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "mosaic/MosaicNotifierFamilies.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "widgets/CtwWidgetSet.h"
#include "win/TemporaryFolder.h"
#include "win/WinFile.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"
#include "win/WinTime.h"
#include "win/WinWindowClass.h"
#include "win/X11Presenter.h"
#include "win/testing/Driver.h"
#include "win/testing/ScopedEnvironment.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kViews = 12;
constexpr int kViewWidth = 1024, kViewHeight = 768;
constexpr double kViewFocal = 886.8;  // 60 degrees across, as the standard scene's views
constexpr UINT kQueueMarker = WM_USER + 85;

bool g_onDisplay = false;  // --display

// The X server of the display run and the presenter on it, for the program's life.
struct OwnDisplay {
    x11test::VirtualDisplay server;
    win::X11Presenter presenter;
    std::string error;
    OwnDisplay()
    {
        if (!server.Running())
            error = "Xvfb could not be started";
        else if (!presenter.Open(server.Name().c_str()))
            error = presenter.Error();
    }
};

// The times the display was brought up to date, as the presenter reports them.
class Frames {
public:
    void Start()
    {
        m_longest = {};
        m_count = 0;
        m_last = Clock::now();
    }
    void Sent()
    {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        ++m_count;
    }
    Clock::duration Longest() const { return m_longest; }
    int Count() const { return m_count; }

private:
    Clock::time_point m_last;
    Clock::duration m_longest{};
    int m_count = 0;
};

// Turns of the message queue, seen through a marker message: each kernel report posts one when
// the last was taken, and whoever pumps the queue next takes it.
class QueueTurns : public CtvSubscriber {
public:
    QueueTurns()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &QueueTurns::WindowProcedure;
        windowClass.lpszClassName = "WizardBenchQueueMarker";
        ::RegisterClassA(&windowClass);
        m_window = ::CreateWindowExA(0, "WizardBenchQueueMarker", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        s_turns = this;
        Subscribe(kProgressNotifierFamily);
        Subscribe(kAutoStitchNotifierFamily);
        Subscribe(kRenderNotifierFamily);
    }
    ~QueueTurns() override
    {
        s_turns = nullptr;
        if (m_window)
            ::DestroyWindow(m_window);
    }
    void Start()
    {
        m_longest = {};
        m_first = m_last = {};
        m_reports = 0;
        m_lastTurn = Clock::now();
        Post();
    }
    void Notify(const CtvNotifier&) override
    {
        const Clock::time_point now = Clock::now();
        if (m_reports++ == 0)
            m_first = now;
        m_last = now;
        if (!m_posted)
            Post();
    }
    Clock::duration Longest() const { return m_longest; }
    Clock::time_point FirstReport() const { return m_first; }
    Clock::time_point LastReport() const { return m_last; }

private:
    void Post()
    {
        m_posted = ::PostMessageA(m_window, kQueueMarker, 0, 0) != FALSE;
    }
    void Taken()
    {
        const Clock::time_point now = Clock::now();
        m_longest = std::max(m_longest, now - m_lastTurn);
        m_lastTurn = now;
        m_posted = false;
    }
    static LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kQueueMarker && s_turns) {
            s_turns->Taken();
            return 0;
        }
        return ::DefWindowProcA(window, message, wParam, lParam);
    }

    static inline QueueTurns* s_turns = nullptr;
    HWND m_window = nullptr;
    bool m_posted = false;
    int m_reports = 0;
    Clock::time_point m_lastTurn, m_first, m_last;
    Clock::duration m_longest{};
};

CstimPage* Page(int number) { return CstimApp::GetWizard()->GetModalWidget()->GetPage(number); }
int CurrentPage() { return CstimApp::GetWizard()->GetModalWidget()->GetPages()->GetCurrentPage(); }

// A click as a person makes it: the pointer at rest over the button first.
void Click(win::testing::Driver& driver, int id)
{
    CstimPage* page = Page(CurrentPage());
    HWND button = page->FindMappedItem(id)->GetSafeHwnd();
    driver.MoveTo(button);
    CstimApp::GetWizard()->TrackHoverView();
    driver.Click(button);
}

void WizardProcess(benchmark::State& state)
{
    win::testing::Driver driver;
    // A person's time: the driver's virtual clock would let every wait and timer pass at once.
    win::SetMonotonicClock(nullptr);
    static std::unique_ptr<OwnDisplay> display;  // started once, stopped as the program ends
    Frames frames;
    if (g_onDisplay) {
        if (!display)
            display = std::make_unique<OwnDisplay>();
        if (!display->error.empty()) {
            state.SkipWithError(display->error.c_str());
            return;
        }
        display->presenter.SetFrameObserver([&frames] { frames.Sent(); });
    }
    win::TemporaryFolder program, config, work;
    win::testing::ScopedEnvironment environment;
    environment.Set("HALVO_CONFIG_DIR", config.PosixPath().c_str());
    win::SetProgramPathOverride(program.Posix("orbisnap"));
    if (::chdir(work.PosixPath().c_str()) != 0) {
        state.SkipWithError("no current folder");
        return;
    }
    wizard_test::WriteMessageFile(program.Posix("Orbisnap.strings"));
    const stitch_test::PanoramaScene scene(4096, 2048, kViewWidth, kViewHeight, kViewFocal, kViews, 1);
    std::vector<std::string> files;
    for (const auto& shot : scene.Shots()) {
        const std::string path = work.Posix("view" + std::to_string(100 + shot.id).substr(1) + ".jpg");
        CtvJPGSaver saver;
        saver.quality = 95;
        if (!saver.Save(shot.image.get(), CtvString(win::ToWindowsPath(path)))) {
            state.SkipWithError("cannot write the views");
            return;
        }
        files.push_back(path);
    }

    QueueTurns turns;
    double outside = 0, longestGap = 0, longestFrameGap = 0;
    bool reached = true;
    for (auto _ : state) {
        CstimApp app;
        app.InitApplication();
        mfc::SetCommandLine({program.Posix("orbisnap"), "-hwnd", "12", work.Posix("out.bmp")});
        Clock::time_point start, shown;
        driver.Then([&] { Click(driver, CstimPageWelcome::kNextId); });
        driver.Then([&] { Click(driver, CstimPageLoad::kAddId); });
        driver.AnswerFileDialog(files);
        driver.Then([&] {
            turns.Start();
            frames.Start();
            start = Clock::now();
            Click(driver, CstimPageLoad::kProcessId);
        });
        // The review page, painted once the wizard's loop turns idle (and, on the display, shown).
        driver.Then([&] {
            if (g_onDisplay)
                display->presenter.Present();
            shown = Clock::now();
            reached = reached && CurrentPage() == 5;
            longestFrameGap = std::max(longestFrameGap, std::chrono::duration<double>(frames.Longest()).count());
        });
        driver.Then([&] { Click(driver, Page(CurrentPage())->GetQuitButtonId()); });
        driver.AnswerMessageBox(IDYES);
        app.InitInstance();
        const double total = std::chrono::duration<double>(shown - start).count();
        state.SetIterationTime(total);
        outside += std::chrono::duration<double>((turns.FirstReport() - start) + (shown - turns.LastReport())).count();
        longestGap = std::max(longestGap, std::chrono::duration<double>(turns.Longest()).count());
        CWnd* frame = app.m_pMainWnd;
        app.m_pMainWnd = nullptr;
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
    }
    if (!reached)
        state.SkipWithError("the run did not reach the review page");
    state.counters["outside_kernels_ms"] = benchmark::Counter(outside * 1000 / state.iterations());
    state.counters["longest_queue_gap_ms"] = benchmark::Counter(longestGap * 1000);
    if (g_onDisplay) {
        state.counters["longest_frame_gap_ms"] = benchmark::Counter(longestFrameGap * 1000);
        display->presenter.SetFrameObserver(nullptr);
    }
}

}  // namespace

BENCHMARK(WizardProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    // --display is the program's own; the rest go to Google Benchmark.
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--display") == 0)
            g_onDisplay = true;
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
