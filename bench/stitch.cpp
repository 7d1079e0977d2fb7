// The manual stitching road against ground truth: 12 views of 1024 x 768 cut from a procedural
// 4096 x 2048 panorama E, every camera turned off the truth by up to 3 degrees about each axis and
// the focal length 10% long. Feature points of every shot, the whole-mosaic stitch, the focal
// search, the equalisation of every shot and the full-resolution sphere in 520-pixel tiles with
// sharpening. Reports the wall time of each phase, the peak resident memory, the largest and the
// mean error of the relative rotations of linked pairs (degrees), the focal error (%) and the
// PSNR of the sphere against E. The argument is the thread count of the warpers and of the
// registrations of a shot with its neighbours; the results are the same for every argument.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "stitch/CstRenderingData.h"
#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "numeric/CtvQuaternion.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/ImageComparison.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "PeakMemory.h"
#include "stitch/StitchResultCodes.h"
#include "stitch/tests/support/StitchingEngine.h"

namespace {

using stitch_test::PanoramaScene;
using stitch_test::StitchingEngine;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180;
constexpr int kLevels = 5;  // size level of the points and depth of the registration pyramids
constexpr int kTile = 512;

const PanoramaScene& Scene()
{
    static const PanoramaScene scene(4096, 2048, 1024, 768, 886.8, 12, 7);
    return scene;
}

double AngleBetween(const CtvMatrix33& a, const CtvMatrix33& b)
{
    CtvQuaternion q;
    q.SetFromMatrix(a * b.Transpose());
    return 2 * std::acos(std::min(1.0, std::fabs(q.w) / q.Norm())) / kDegree;
}


class PhaseClock {
public:
    double Lap()
    {
        const auto now = std::chrono::steady_clock::now();
        const double seconds = std::chrono::duration<double>(now - m_last).count();
        m_last = now;
        m_total += seconds;
        return seconds;
    }
    double Total() const { return m_total; }

private:
    std::chrono::steady_clock::time_point m_last = std::chrono::steady_clock::now();
    double m_total = 0;
};

void StitchingRoad(benchmark::State& state)
{
    const PanoramaScene& scene = Scene();
    for (auto _ : state) {
        StitchingEngine engine;
        engine.CstWarperPlane::SetThreadCount(int(state.range(0)));
        engine.CstWarperSphere::SetThreadCount(int(state.range(0)));
        engine.SetRegistrationThreadCount(int(state.range(0)));
        scene.LendTo(engine);
        CtvMosaic mosaic;
        uint32_t seed = 17;
        auto within3Degrees = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (double((seed >> 8) % 2001) / 1000.0 - 1.0) * 3 * kDegree;
        };
        for (const PanoramaScene::Shot& shot : scene.Shots()) {
            CtvCameraParameters camera = shot.view.Parameters();
            CtvMatrix33 turn;
            const double x = within3Degrees(), y = within3Degrees(), z = within3Degrees();
            turn.SetFromAnglesZYX(x, y, z);
            camera.rotation = camera.rotation * turn;
            camera.focal *= 1.1;
            mosaic.AddShot(CtvVect2<double>(shot.view.width, shot.view.height), shot.id, 0, 0, nullptr, 1.0f,
                kLevels, camera);
        }

        PhaseClock clock;
        CtvShotPointMaps seeds, points, synthetic, perShot;
        int32_t counter = 0;
        for (const PanoramaScene::Shot& shot : scene.Shots()) {
            const CtvImageT<CtvGrayT<unsigned char>> gray(*shot.image);
            engine.ExtractShotPoints(gray, shot.id, kLevels, seeds[shot.id], points[shot.id], &counter, nullptr);
        }
        state.counters["points_s"] = clock.Lap();

        const int stitched = engine.StitchAll(mosaic, seeds, points, synthetic, perShot, nullptr);
        state.counters["stitch_s"] = clock.Lap();
        state.counters["stitch_result"] = stitched;
        state.counters["forced_shots"] = double(synthetic.size());

        CtvShotPointMaps links = perShot;
        for (const auto& [shot, map] : points)
            for (const auto& [id, position] : map)
                links[shot][id] = position;
        bool done = false;
        state.counters["adjust_result"] = engine.AutoAdjust(mosaic, true, false, links, done);
        state.counters["adjust_s"] = clock.Lap();

        for (const PanoramaScene::Shot& shot : scene.Shots())
            engine.EqualizeShot(mosaic, shot.id, -1, 0, 0);
        state.counters["equalize_s"] = clock.Lap();

        CstRenderingData settings;
        settings.renderType = 4;
        settings.alignmentOff = 1;
        settings.sharpenLevel = 1;
        settings.width = 4096;  // a first size; the full resolution replaces it
        settings.height = 2048;
        int32_t width = 0, height = 0;
        if (!engine.GetFullResolutionSize(mosaic, settings, width, height)) {
            state.SkipWithError("no full-resolution size");
            return;
        }
        settings.width = width;
        settings.height = height;
        settings.AllocateOutput(true);
        engine.RenderTiled(mosaic, settings, kTile, kTile, nullptr, false);
        state.counters["render_s"] = clock.Lap();
        state.SetIterationTime(clock.Total());
        state.counters["peak_MB"] = PeakResidentMegabytes();

        double worst = 0, sum = 0;
        int pairs = 0;
        for (auto a = mosaic.Begin(); a != mosaic.End(); ++a)
            for (auto b = mosaic.Begin(); b != mosaic.End(); ++b) {
                if (!mosaic.AreShotsLinked(a->first, b->first))
                    continue;
                const CtvMatrix33 found = a->second->camera.rotation * b->second->camera.rotation.Transpose();
                const CtvMatrix33 truth = scene.ShotById(a->first).view.Parameters().rotation *
                    scene.ShotById(b->first).view.Parameters().rotation.Transpose();
                const double error = AngleBetween(found, truth);
                worst = std::max(worst, error);
                sum += error;
                ++pairs;
            }
        state.counters["rotation_max_deg"] = worst;
        state.counters["rotation_mean_deg"] = pairs > 0 ? sum / pairs : 0;
        const double focal = scene.Shots().front().view.focal;
        state.counters["focal_error_pct"] = 100 * std::fabs(mosaic.GetShotCamera(1).focal - focal) / focal;
        state.counters["sphere_Mpixel"] = double(width) * height / 1e6;
        // The world frame is shot 1's camera, up to 3 degrees off the truth, so the PSNR against E
        // also pays for that turn of the whole sphere.
        if (settings.output && settings.output->GetWidth() == width && settings.output->GetHeight() == height) {
            const std::unique_ptr<CtvImage> truth =
                stitch_test::ResampleEquirectangular(scene.Texture(), width, height);
            state.counters["psnr_dB"] = stitch_test::MaskedPsnr(*settings.output, *truth, settings.mask);
        }
    }
}

BENCHMARK(StitchingRoad)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
