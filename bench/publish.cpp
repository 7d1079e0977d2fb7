// Publications through the mosaic kernel, and one whole job through the top kernel.
//
// SixFaces and CylinderAsJpeg: six 2048 x 2048 cube faces and an 8000-pixel-wide cylinder saved as
// JPEG, from 12 views of 1024 x 768 stitched with their true cameras. Reports the time of each
// phase (the preparation with its allocation, the rendering, the saving, the cleaning up) and the
// peak resident memory after the preparation and after the render, against the size of one
// output image: the output, its mask and the tiles, with no second full-size copy. Peaks only
// grow within a process, so the smaller publication runs first; run one alone with
// --benchmark_filter for a figure of its own.
//
// WholeJob: the kernels' test set (15 JPEG views of 640 x 480) through a real top kernel, as the
// wizard runs it: load, stitch and close, equalise, render for the display, save a JPEG, export
// the project, publish a cylindrical QuickTime VR movie. Reports the time of each step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "PeakMemory.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/CtvSubscriber.h"
#include "kernel/CtvStatusNotifier.h"
#include "kernel/KernelNotifierFamilies.h"
#include "kernel/tests/KernelTestSupport.h"
#include "mosaic/CstkKernel.h"
#include "mosaic/tests/support/KernelSet.h"
#include "mosaic/tests/support/MosaicTestKernel.h"
#include "publish/CtvPreferencesKernel.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"
#include "win/WinTime.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFocal = 886.8;
constexpr double kMegabyte = 1024.0 * 1024.0;

const stitch_test::PanoramaScene& Scene()
{
    static const stitch_test::PanoramaScene scene(4096, 2048, 1024, 768, kFocal, 12, 7);
    return scene;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The mosaic kernel with its saves timed apart from the rendering around them.
class TimedKernel : public MosaicTestKernel {
public:
    double saveSeconds = 0;

protected:
    bool SaveImage(const CtvImage& image) override
    {
        const auto start = Clock::now();
        const bool saved = MosaicTestKernel::SaveImage(image);
        saveSeconds += Seconds(start);
        return saved;
    }
};

// The moment the render starts cleaning up, from its status.
class CleanUpWatch : public CtvSubscriber {
public:
    CleanUpWatch() { Subscribe(kProgressNotifierFamily); }
    void Notify(const CtvNotifier& notifier) override
    {
        const auto* status = dynamic_cast<const CtvStatusNotifier*>(&notifier);
        if (status && status->IsStatusTextSet() && status->GetStatusText() == CtvString("Cleaning up"))
            cleaningUp = Clock::now();
    }
    Clock::time_point cleaningUp;
};

void Publish(benchmark::State& state, int publishFormat, int width)
{
    const auto& scene = Scene();
    DefaultMessagesInServer messages;
    win::TemporaryFolder folder;
    win::SetDriveRoot('D', folder.PosixPath());
    for (auto _ : state) {
        TimedKernel kernel;
        CtvStitch* stitch = kernel.AddSelectedStitch(kFocal);
        for (const auto& view : scene.Shots()) {
            const int id = kernel.AddShot(view.image.get(), kFocal);
            CtvShot* shot = kernel.GetDatabase().FindShot(id);
            shot->GetCamera().SetParameters(view.view.Parameters(), -1);
            shot->SetMark(1);
            stitch->shots[id] = shot;
        }
        CtvCameraParameters reference = scene.Shots().front().view.Parameters();
        kernel.Mosaic().SetRenderCamera(1024, 768, reference);
        CtvSeamerRenderParams& settings = kernel.GetDatabase().GetRenderParams();
        settings.publishFormat = publishFormat;
        settings.imageFormat = 2;
        settings.outputFolder = CtvString("D:\\");
        settings.outputFileName = CtvString("bench");
        settings.fxFlag = true;
        settings.camFlag = false;
        settings.sharpenLevel = 0;
        settings.width = width;
        kernel.Mosaic().ApplyPublishFormat(settings, false);
        kernel.Mosaic().SetAllocateMask(true);

        CleanUpWatch watch;
        const double before = PeakResidentMegabytes();
        auto start = Clock::now();
        kernel.Mosaic().PreparePublish(false);
        state.counters["prepare_s"] = Seconds(start);
        const CtvSeamerRenderParams& prepared = kernel.Mosaic().GetRenderSettings();
        state.counters["output_MB"] = double(prepared.width) * prepared.height * 3 / kMegabyte;
        state.counters["prepared_peak_growth_MB"] = PeakResidentMegabytes() - before;
        start = Clock::now();
        kernel.Mosaic().Render(false, false);
        const Clock::time_point end = Clock::now();
        const double renderAndSave = std::chrono::duration<double>(watch.cleaningUp - start).count();
        state.counters["render_s"] = renderAndSave - kernel.saveSeconds;
        state.counters["save_s"] = kernel.saveSeconds;
        state.counters["clean_up_s"] = std::chrono::duration<double>(end - watch.cleaningUp).count();
        state.counters["peak_growth_MB"] = PeakResidentMegabytes() - before;
        state.counters["peak_MB"] = PeakResidentMegabytes();
        state.counters["succeeded"] = kernel.Mosaic().IsRenderPrepared() ? 1 : 0;
    }
    win::SetDriveRoot('D', "");
}

void SixFaces(benchmark::State& state) { Publish(state, 6, 2048); }
void CylinderAsJpeg(benchmark::State& state) { Publish(state, 8, 8000); }

// Times one step of the job into the counter of its name.
class StepTimer {
public:
    explicit StepTimer(benchmark::State& state) : m_state(state) {}
    template <class Step>
    void operator()(const char* name, Step step)
    {
        const auto start = Clock::now();
        step();
        m_state.counters[name] = Seconds(start);
    }

private:
    benchmark::State& m_state;
};

void WholeJob(benchmark::State& state)
{
    const std::vector<CtvString>& files = mosaic_test::KernelSet::Get().Files();
    DefaultMessagesInServer messages;
    win::VirtualClock clock;  // the view's animation towards each placed shot is screen time
    win::SetMonotonicClock(&clock);
    for (auto _ : state) {
        win::TemporaryFolder folder;
        win::SetDriveRoot('D', folder.PosixPath());
        CtvPreferencesKernel preferences;
        preferences.SetPreferencesFile(CtvString("D:\\preferences.tvml"));
        auto kernel = std::make_unique<CstkKernel>(&preferences);
        kernel->SetHistoryLimit(0);
        StepTimer step(state);
        CtvStitch* stitch = nullptr;
        step("1_load_s", [&] {
            kernel->EmptyDatabase();
            kernel->LoadImages(files, 0, false);
            stitch = kernel->Seamer().GetCurrentStitch();
        });
        if (!stitch) {
            state.SkipWithError("no stitch after loading");
            break;
        }
        step("2_stitch_s", [&] {
            kernel->Mosaic().SetStitchMode(stitch, 0);
            kernel->Mosaic().AutoStitch(stitch, true);
        });
        step("3_equalize_s", [&] { kernel->Mosaic().RequestEqualize(stitch); });
        step("4_display_s", [&] {
            kernel->Mosaic().SetDefaultSharpening(0);
            kernel->Mosaic().SetAllocateMask(false);
            kernel->Mosaic().PrepareRender(7, 800, true);
            std::vector<int32_t> steps;
            kernel->Mosaic().ComputeRenderSteps(steps);
            kernel->Progress().BeginJobWithSteps(steps, true);
            kernel->Mosaic().Render(true, true);
            kernel->Mosaic().ResetRenderCopy();
        });
        CtvSeamerRenderParams& settings = kernel->GetDatabase().GetRenderParams();
        settings.outputFolder = CtvString("D:\\");
        settings.outputFileName = CtvString("pano");
        settings.fxFlag = true;
        settings.camFlag = false;
        bool succeeded = true;
        step("5_save_jpeg_s", [&] {
            settings.publishFormat = 7;
            settings.imageFormat = 2;
            settings.width = 2000;
            kernel->Mosaic().ApplyPublishFormat(settings, false);
            kernel->Mosaic().PreparePublish(false);
            kernel->Mosaic().Render(false, false);
        });
        succeeded = succeeded && kernel->Mosaic().IsRenderPrepared();
        step("6_export_tvml_s", [&] {
            kernel->SetSoftwareVersion(CtvString("Orbisnap"), 1, 0, 0, 0);
            kernel->SaveAs(CtvString("D:\\pano.tvml"));
        });
        // The review page's view: the camera a cylinder's height follows.
        kernel->Mosaic().SetRenderCamera(mosaic_test::KernelSet::kWidth, mosaic_test::KernelSet::kHeight,
            stitch->referenceCamera);
        step("7_publish_qtvr_s", [&] {
            settings.publishFormat = 1;
            settings.width = 2400;
            kernel->Mosaic().ApplyPublishFormat(settings, false);
            kernel->Mosaic().PreparePublish(false);
            kernel->Mosaic().Render(false, false);
        });
        succeeded = succeeded && kernel->Mosaic().IsRenderPrepared();
        state.counters["succeeded"] = succeeded ? 1 : 0;
        kernel.reset();
        win::SetDriveRoot('D', "");
    }
    win::SetMonotonicClock(nullptr);
}

}  // namespace

BENCHMARK(SixFaces)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(CylinderAsJpeg)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(WholeJob)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
