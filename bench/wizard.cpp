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
//
//   wizard DIR
// runs the wizard once, headless, the same way on the images of a folder (in name order, as the
// load page sorts them) and prints what stitchtool prints of a stitch: "result N (what it means)"
// with the code of the mosaic kernel's automatic stitch that the run made (stitchtool --help
// lists them; 2 also when the wizard did not start the stitch), then one line per image with its
// camera as the wizard's project holds it (angles in degrees about the horizon the images turn
// round, focal length in pixels of the image, rotation row by row) or "unplaced". The time of the
// run and of the automatic stitch inside it, and of the images' loading before it, go to standard
// error; so do the message a failed run showed and why the stitch failed, and the exit status is
// then 1. `wizard --help` prints the usage (kUsage below).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "VirtualDisplay.h"

#include "app/CstimApp.h"
#include "app/CstimDlg.h"
#include "app/CstimDoc.h"
#include "app/CstimModalWidget.h"
#include "app/CstimPage.h"
#include "app/CstimPageLoad.h"
#include "app/CstimPageWelcome.h"
#include "app/tests/MessageFile.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvNotifier.h"
#include "core/CtvSubscriber.h"
#include "image/CtvImageLoaderList.h"
#include "mosaic/CstkKernel.h"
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

#include "StitchReport.h"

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

BENCHMARK(WizardProcess)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// When the automatic stitch starts and ends, as its notifiers say.
class StitchWatch : public CtvSubscriber {
public:
    StitchWatch() { Subscribe(kAutoStitchNotifierFamily); }
    void Notify(const CtvNotifier& notifier) override
    {
        if (notifier.GetCode() == 0)
            start = Clock::now();
        end = Clock::now();
    }
    Clock::time_point start, end;
};

int RunFolder(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file()) {
            CtvImageLoaderList loaders;
            const std::string path = std::filesystem::absolute(entry.path()).string();
            if (std::unique_ptr<CtvImage>(loaders.LoadImage(CtvString(win::ToWindowsPath(path)))))
                files.push_back(path);
        }
    if (error || files.empty()) {
        std::fprintf(stderr, "wizard: no image in %s\n", folder.c_str());
        return 1;
    }
    std::sort(files.begin(), files.end());

    win::testing::Driver driver;
    win::TemporaryFolder program, config, work;
    win::testing::ScopedEnvironment environment;
    environment.Set("HALVO_CONFIG_DIR", config.PosixPath().c_str());
    win::SetProgramPathOverride(program.Posix("orbisnap"));
    if (::chdir(work.PosixPath().c_str()) != 0)
        return 1;
    wizard_test::WriteMessageFile(program.Posix("Orbisnap.strings"));

    CstimApp app;
    app.InitApplication();
    mfc::SetCommandLine({program.Posix("orbisnap"), "-hwnd", "12", work.Posix("out.bmp")});
    StitchWatch watch;
    Clock::time_point adding, start, shown;
    bool assembled = false;
    std::vector<std::pair<std::string, std::optional<CtvCameraParameters>>> shots;
    driver.Then([&] { Click(driver, CstimPageWelcome::kNextId); });
    driver.Then([&] {
        adding = Clock::now();
        Click(driver, CstimPageLoad::kAddId);
    });
    driver.AnswerFileDialog(files);
    bool processOffered = false;
    driver.Then([&] {
        start = Clock::now();
        const HWND process = Page(CurrentPage())->FindMappedItem(CstimPageLoad::kProcessId)->GetSafeHwnd();
        processOffered = ::IsWindowEnabled(process) != FALSE;
        Click(driver, CstimPageLoad::kProcessId);
    });
    // Either the review page, or a message over the load page (the warning that the panorama
    // could not be assembled, or the kernel's own on the way). The steps after it are scripted
    // here, once it is known which: a message waits for its answer before anything else.
    std::string failure;
    int result = -1;  // the kernel's automatic stitch's, -1 while none ran
    auto verdict = CstStitchingComputationAuto::Verdict::kTrusted;
    std::vector<std::string> concerned;  // the images the reason of a failure is about
    const auto quit = [&] {
        driver.Then([&] { Click(driver, Page(CurrentPage())->GetQuitButtonId()); });
        driver.AnswerMessageBox(IDYES);
    };
    std::function<void()> look = [&] {
        shown = Clock::now();
        const CmosKernel& kernel = CstimApp::GetDocument()->GetKernel().Mosaic();
        result = kernel.GetLastAutoStitchResult();
        verdict = kernel.GetLastAutoStitchVerdict();
        concerned = ShotFileNames(CstimApp::GetDocument()->GetKernel().GetDatabase(), kernel.GetLastAutoStitchShots());
        const auto& boxes = driver.MessageBoxes();
        if (!boxes.empty() && boxes.back().answer == 0) {
            failure = boxes.back().text;
            driver.AnswerMessageBox(IDOK);
            driver.Then(look);
            return;
        }
        if (!failure.empty()) {
            quit();
            return;
        }
        assembled = CurrentPage() == 5;
        CtvDatabase& database = CstimApp::GetDocument()->GetKernel().GetDatabase();
        CtvStitch* stitch = CstimApp::GetDocument()->GetKernel().Seamer().GetCurrentStitch();
        for (auto it = database.GetShotIterator(); !it.IsAtEnd(); it.Next()) {
            const std::string name = ShotFileNames(database, {it.GetId()}).front();
            CtvCameraParameters camera;
            if (stitch && stitch->shots.contains(it.GetId()) && it.Get()->GetMark() != 0
                && it.Get()->GetCamera().GetParameters(camera, -1))
                shots.emplace_back(name, camera);
            else
                shots.emplace_back(name, std::nullopt);
        }
        quit();
    };
    driver.Then(look);
    app.InitInstance();
    CWnd* frame = app.m_pMainWnd;
    app.m_pMainWnd = nullptr;
    if (frame && frame->GetSafeHwnd())
        frame->DestroyWindow();

    if (!failure.empty())
        std::fprintf(stderr, "wizard: %s\n", failure.c_str());
    // A wizard that did not start the stitch failed as well.
    if (result == -1)
        result = 2;
    PrintStitchResult(result);
    if (shots.empty())
        for (const std::string& file : files)
            shots.emplace_back(std::filesystem::path(file).filename(), std::nullopt);
    std::vector<CtvMatrix33> placed;
    for (const auto& [name, camera] : shots)
        if (camera)
            placed.push_back(camera->rotation);
    const CtvMatrix33 horizon = FindHorizonFrame(placed);
    for (const auto& [name, camera] : shots) {
        if (camera)
            PrintPlacedShot(name, *camera, horizon);
        else
            PrintUnplacedShot(name);
    }
    std::fflush(stdout);
    const int imageCount = static_cast<int>(files.size());
    if (!processOffered)
        std::fprintf(stderr, "wizard: the load page did not offer \"Process >\": %s\n",
            DescribeStitchFailure(verdict, imageCount, concerned).c_str());
    else if (result == 2)
        std::fprintf(stderr, "wizard: the stitch failed with result 2: %s\n",
            DescribeStitchFailure(verdict, imageCount, concerned).c_str());
    else if (!assembled)
        std::fprintf(stderr, "wizard: the run did not reach the review page\n");
    std::fprintf(stderr,
        "load: %.3f s (Add to the images on the load page)\nrun: %.3f s (Process to the review page)\n"
        "stitch: %.3f s (automatic stitch)\n",
        std::chrono::duration<double>(start - adding).count(), std::chrono::duration<double>(shown - start).count(),
        std::chrono::duration<double>(watch.end - watch.start).count());
    return assembled ? 0 : 1;
}

}  // namespace

constexpr char kUsage[] =
    "usage: wizard [--display] [benchmark options]\n"
    "       wizard DIR\n"
    "       wizard --help\n"
    "Without DIR, runs the benchmark of the panorama wizard's stitch: twelve synthetic views added\n"
    "on the load page, then \"Process >\" to the review page, three times, headless (with\n"
    "--display, on an Xvfb the program starts); it reports the time of the run, the time outside\n"
    "the kernels and the longest wait between two turns of the message queue (and between two\n"
    "frames, on the display). The benchmark options are Google Benchmark's (--benchmark_filter,\n"
    "--benchmark_format, ...).\n"
    "With DIR, runs the wizard once, headless, on the images of the folder in name order, and\n"
    "prints what stitchtool prints of a stitch (stitchtool --help tells the lines and the result\n"
    "codes; 2 also when the wizard did not start the stitch); the times of the run and why a stitch\n"
    "failed go to standard error.\n"
    "exit status: 0 the run reached the review page (DIR) or the benchmark ran; 1 otherwise.\n";

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("%s", kUsage);
            return 0;
        }
    if (argc == 2 && argv[1][0] != '-')
        return RunFolder(argv[1]);
    std::fprintf(stderr, "wizard: no image folder given: running the benchmark (wizard --help tells more)\n");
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
