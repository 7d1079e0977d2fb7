// Rendering of a panorama from its shots, against ground truth: 12 views of 1024 x 768 cut from a
// procedural 4096 x 2048 panorama E with their true cameras (so rotation and focal errors are 0 by
// construction). Renders the full-resolution sphere in 520-pixel tiles in cell mode and in exact
// per-pixel mode, one cube face and a plane, each with 1, 2 and 4 threads, and reports the output
// rate, the peak resident memory and the PSNR against E (over the covered pixels).
//
// Each render runs twice: the first render in a process also pays for the pages of the per-tile
// working images, which the allocator hands back to the system between tiles until a larger block
// has been freed; the minimum is the steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <memory>
#include <vector>

#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/ImageComparison.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "PeakMemory.h"
#include "stitch/tests/support/RenderEngine.h"

namespace {

using stitch_test::PanoramaScene;
using stitch_test::ReferenceView;
using stitch_test::RenderEngine;

constexpr int kTile = 520;
constexpr double kPi = 3.14159265358979323846;

void Configure(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Repetitions(2)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    benchmark->ReportAggregatesOnly(true);
}

const PanoramaScene& Scene()
{
    static const PanoramaScene scene(4096, 2048, 1024, 768, 886.8, 12, 7);
    return scene;
}


// Takes the peak memory before the ground truth is made for the comparison.
void Report(benchmark::State& state, const CstRenderingData& settings, double seconds,
    const std::function<std::unique_ptr<CtvImage>()>& makeTruth)
{
    const double pixels = double(settings.output->GetWidth()) * settings.output->GetHeight();
    state.counters["Mpixel_per_s"] = pixels / 1e6 / seconds;
    state.counters["output_Mpixel"] = pixels / 1e6;
    state.counters["peak_MB"] = PeakResidentMegabytes();
    const std::unique_ptr<CtvImage> truth = makeTruth();
    state.counters["output_and_mask_MB"] = pixels * 4 / 1e6;
    // What the benchmark holds besides: the panorama E and the shots it lends.
    double sceneBytes = 3.0 * Scene().Texture().GetWidth() * Scene().Texture().GetHeight();
    for (const PanoramaScene::Shot& shot : Scene().Shots())
        sceneBytes += 3.0 * shot.view.width * shot.view.height;
    state.counters["scene_MB"] = sceneBytes / 1e6;
    state.counters["psnr_dB"] = stitch_test::MaskedPsnr(*settings.output, *truth, settings.mask);
}

// Times one render: the benchmark's manual time, as the ground truth is made outside it.
template <class Render>
double Timed(Render&& render)
{
    const auto start = std::chrono::steady_clock::now();
    render();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FullResolutionSphere(benchmark::State& state, int warpMode)
{
    CtvMosaic mosaic;
    Scene().FillMosaic(mosaic);
    RenderEngine engine(static_cast<int>(state.range(0)));
    Scene().LendTo(engine);
    CstRenderingData settings;
    settings.renderType = 4;
    settings.width = 4096;
    settings.height = 2048;
    settings.warpMode = warpMode;
    settings.alignmentOff = 1;
    int32_t width = 0, height = 0;
    if (!engine.CstWarperSphere::GetFullResolutionSize(mosaic, settings, width, height)) {
        state.SkipWithError("no full-resolution size");
        return;
    }
    settings.width = width;
    settings.height = height;
    settings.AllocateOutput(true);
    double seconds = 0;
    for (auto _ : state) {
        seconds = Timed([&] {
            settings.tileEnabled = true;
            for (int x = 0; x < width; x += kTile)
                for (int y = 0; y < height; y += kTile) {
                    settings.tileX = x;
                    settings.tileY = y;
                    settings.tileWidth = settings.tileHeight = kTile;
                    engine.Render(mosaic, settings);
                }
        });
        state.SetIterationTime(seconds);
    }
    Report(state, settings, seconds, [&] {
        return std::unique_ptr<CtvImage>(stitch_test::ResampleEquirectangular(Scene().Texture(), width, height));
    });
}

void SphereInCells(benchmark::State& state)
{
    FullResolutionSphere(state, 0);
}
BENCHMARK(SphereInCells)->Apply(Configure);

void SphereExactPerPixel(benchmark::State& state)
{
    FullResolutionSphere(state, 1);
}
BENCHMARK(SphereExactPerPixel)->Apply(Configure);

// A pinhole output of the given view: a cube face or a plane.
void Pinhole(benchmark::State& state, int renderType, const ReferenceView& view)
{
    CtvMosaic mosaic;
    Scene().FillMosaic(mosaic);
    RenderEngine engine(static_cast<int>(state.range(0)));
    Scene().LendTo(engine);
    CstRenderingData settings;
    settings.renderType = renderType;
    settings.width = view.width;
    settings.height = view.height;
    settings.alignmentOff = 1;
    settings.outputCamera = view.Parameters();
    settings.AllocateOutput(true);
    double seconds = 0;
    for (auto _ : state) {
        seconds = Timed([&] { engine.Render(mosaic, settings); });
        state.SetIterationTime(seconds);
    }
    Report(state, settings, seconds, [&] { return std::unique_ptr<CtvImage>(stitch_test::CutView(Scene().Texture(), view)); });
}

void CubeFrontFace(benchmark::State& state)
{
    ReferenceView face;
    face.width = face.height = 1400;  // about the shots' resolution at their centre
    face.focal = 700;
    face.ppx = face.ppy = 700;
    Pinhole(state, 3, face);
}
BENCHMARK(CubeFrontFace)->Apply(Configure);

void PlaneBetweenTwoShots(benchmark::State& state)
{
    ReferenceView plane = Scene().ShotById(2).view;
    plane.yaw -= 15 * kPi / 180;  // across the seam of shots 1 and 2
    plane.width = 2048;
    plane.height = 1536;
    plane.focal *= 2;
    plane.ppx = 1024;
    plane.ppy = 768;
    Pinhole(state, 1, plane);
}
BENCHMARK(PlaneBetweenTwoShots)->Apply(Configure);

}  // namespace
