// The automatic stitch against ground truth: 12 views of 1024 x 768 cut from a procedural
// 4096 x 2048 panorama E, started 10% off the focal length, stitched by AutoStitch in a 360-degree
// project, every shot equalised and the full-resolution sphere rendered in tiles with sharpening.
// Reports the wall time of each phase, the peak resident memory, the shots placed, the largest and
// mean error of the relative yaw of neighbouring shots (degrees), the focal error (%) and the PSNR
// of the sphere against E, the output rotation taken from shot 1's true camera. The argument is the
// thread count of the shots' preparation, the pair rating and the warpers; the results are the same
// for every argument.
//
// The phases inside AutoStitch are told apart by what the run does: preparation ends with the
// last shot prepared, the rating with the first image borrowed for matching points, the pair
// stitching (closings on the way included) with the last shot placed; the rest of the run is the
// final closing and adjustment.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

#include "stitch/tests/support/AutoStitchingEngine.h"
#include "stitch/CstRenderingData.h"
#include "image/CtvImageT.h"
#include "stitch/CtvMosaic.h"
#include "stitch/tests/support/EquirectangularTexture.h"
#include "stitch/tests/support/ImageComparison.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "PeakMemory.h"

namespace {

using Clock = std::chrono::steady_clock;
using stitch_test::PanoramaScene;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTrueFocal = 886.8;
constexpr int kTile = 520;

const PanoramaScene& Scene()
{
    static const PanoramaScene scene(4096, 2048, 1024, 768, kTrueFocal, 12, 7);
    return scene;
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// Marks the moments that separate the phases of a run.
class TimedEngine : public stitch_test::AutoStitchingEngine {
public:
    Clock::time_point lastPrepared, firstLoan, lastPlaced;
    bool prepared = false;
    int preparedCount = 0;
    int shotCount = 0;

    void ShotPrepared(int32_t shot) override
    {
        AutoStitchingEngine::ShotPrepared(shot);
        lastPrepared = Clock::now();
        prepared = ++preparedCount == shotCount;
    }
    void ShotPlaced(int32_t shot, const CtvCameraParameters& camera) override
    {
        AutoStitchingEngine::ShotPlaced(shot, camera);
        lastPlaced = Clock::now();
    }
    CtvImage* GetShotImage(int shot, int flag) override
    {
        if (prepared && firstLoan == Clock::time_point())
            firstLoan = Clock::now();
        return AutoStitchingEngine::GetShotImage(shot, flag);
    }
};


void AutoStitchAndRender(benchmark::State& state)
{
    const PanoramaScene& scene = Scene();
    for (auto _ : state) {
        TimedEngine engine;
        engine.shotCount = 12;
        scene.LendTo(engine);
        engine.CstWarperPlane::SetThreadCount(static_cast<int>(state.range(0)));
        engine.CstWarperSphere::SetThreadCount(static_cast<int>(state.range(0)));
        engine.SetAnalysisThreadCount(static_cast<int>(state.range(0)));
        engine.SetRegistrationThreadCount(static_cast<int>(state.range(0)));
        CstInputShotMap input;
        for (const auto& shot : scene.Shots())
            input[shot.id] = 0;
        CtvMosaic mosaic;
        CtvShotPointMaps coarse, fine;
        double focal = kTrueFocal * 1.1, k = 0;

        const Clock::time_point start = Clock::now();
        const int result = engine.AutoStitch(mosaic, input, coarse, fine, {}, true, &focal, &k);
        const Clock::time_point stitched = Clock::now();
        for (const auto& shot : scene.Shots())
            if (mosaic.HasShot(shot.id))
                engine.EqualizeShot(mosaic, shot.id, -1, 0, 0);
        const Clock::time_point equalised = Clock::now();

        // The found frame turned onto the true one by shot 1.
        if (mosaic.HasShot(1)) {
            const CtvMatrix33 turn =
                mosaic.GetShotCamera(1).rotation.Transpose() * scene.ShotById(1).view.Parameters().rotation;
            for (auto it = mosaic.Begin(); it != mosaic.End(); ++it)
                mosaic.GetShotCamera(it->first).rotation = it->second->camera.rotation * turn;
        }
        CstRenderingData settings;
        settings.renderType = 4;
        settings.width = 4096;
        settings.height = 2048;
        settings.alignmentOff = 1;
        settings.sharpenLevel = 1;
        settings.AllocateOutput(true);
        engine.RenderTiled(mosaic, settings, kTile, kTile, nullptr, false);
        const Clock::time_point rendered = Clock::now();

        state.SetIterationTime(Seconds(start, rendered));
        state.counters["result"] = result;
        state.counters["preparation_s"] = Seconds(start, engine.lastPrepared);
        state.counters["rating_s"] = Seconds(engine.lastPrepared, engine.firstLoan);
        state.counters["pair_stitching_s"] = Seconds(engine.firstLoan, engine.lastPlaced);
        state.counters["closing_adjustment_s"] = Seconds(engine.lastPlaced, stitched);
        state.counters["equalisation_s"] = Seconds(stitched, equalised);
        state.counters["sphere_render_s"] = Seconds(equalised, rendered);
        state.counters["peak_MB"] = PeakResidentMegabytes();
        state.counters["placed"] = mosaic.CountStitchedShots();

        double maxYaw = 0, sumYaw = 0;
        int pairs = 0;
        for (int id = 1; id <= 12; ++id) {
            const int next = id % 12 + 1;
            if (!mosaic.HasShot(id) || !mosaic.HasShot(next))
                continue;
            const CtvMatrix33 found = mosaic.GetShotCamera(next).rotation * mosaic.GetShotCamera(id).rotation.Transpose();
            const CtvMatrix33 truth = scene.ShotById(next).view.Parameters().rotation
                * scene.ShotById(id).view.Parameters().rotation.Transpose();
            double fx, fy, fz, tx, ty, tz;
            found.GetAnglesZYX(fx, fy, fz);
            truth.GetAnglesZYX(tx, ty, tz);
            const double error = std::fabs(fy - ty) * 180 / kPi;
            maxYaw = std::max(maxYaw, error);
            sumYaw += error;
            ++pairs;
        }
        state.counters["yaw_error_max_deg"] = maxYaw;
        state.counters["yaw_error_mean_deg"] = pairs ? sumYaw / pairs : NAN;
        state.counters["focal_error_pct"] = (focal - kTrueFocal) / kTrueFocal * 100;
        const std::unique_ptr<CtvImage> truth = stitch_test::ResampleEquirectangular(scene.Texture(), 4096, 2048);
        state.counters["psnr_dB"] = stitch_test::MaskedPsnr(*settings.output, *truth, settings.mask);
    }
}

}  // namespace

BENCHMARK(AutoStitchAndRender)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
