// Publications through the mosaic kernel: an 8000-pixel-wide cylinder saved as JPEG and six
// 2048 x 2048 cube faces, from 12 views of 1024 x 768 stitched with their true cameras. Reports
// the time of the preparation and of the render with its saves, and the peak resident memory
// after each: the output, its mask and the tiles, with no second full-size copy.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "PeakMemory.h"
#include "core/CtvDatabase.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "mosaic/tests/support/MosaicTestKernel.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFocal = 886.8;

const stitch_test::PanoramaScene& Scene()
{
    static const stitch_test::PanoramaScene scene(4096, 2048, 1024, 768, kFocal, 12, 7);
    return scene;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

void Publish(benchmark::State& state, int publishFormat, int width)
{
    const auto& scene = Scene();
    win::TemporaryFolder folder;
    win::SetDriveRoot('D', folder.PosixPath());
    for (auto _ : state) {
        MosaicTestKernel kernel;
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

        const double before = PeakResidentMegabytes();
        auto start = Clock::now();
        kernel.Mosaic().PreparePublish(false);
        state.counters["prepare_s"] = Seconds(start);
        state.counters["prepared_peak_MB"] = PeakResidentMegabytes();
        start = Clock::now();
        kernel.Mosaic().Render(false, false);
        state.counters["render_and_save_s"] = Seconds(start);
        state.counters["peak_MB"] = PeakResidentMegabytes();
        state.counters["peak_growth_MB"] = PeakResidentMegabytes() - before;
        state.counters["succeeded"] = kernel.Mosaic().IsRenderPrepared() ? 1 : 0;
    }
    win::SetDriveRoot('D', "");
}

void CylinderAsJpeg(benchmark::State& state) { Publish(state, 8, 8000); }
void SixFaces(benchmark::State& state) { Publish(state, 6, 2048); }

}  // namespace

BENCHMARK(CylinderAsJpeg)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(SixFaces)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
