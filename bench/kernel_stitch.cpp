// The interactive stitch through the mosaic kernel's actions: 12 views of 1024 x 768 cut from a
// procedural 4096 x 2048 panorama, each placed by hand about 2 degrees off its true yaw, added to
// the stitch and stitched one after another with the stitch command. Reports the wall time per
// stitch and splits it into the kernel's share (the two snapshots of markers and links the
// action takes, and the marker writes of the stitch, each replayed on the same data) and the
// engine's (the rest).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "core/CtvDatabase.h"
#include "core/CtvMarker.h"
#include "core/CtvShot.h"
#include "core/CtvStitch.h"
#include "core/ElementIds.h"
#include "mosaic/tests/support/MosaicTestKernel.h"
#include "stitch/tests/support/PanoramaScene.h"

namespace {

using Clock = std::chrono::steady_clock;

const stitch_test::PanoramaScene& Scene()
{
    static const stitch_test::PanoramaScene scene(4096, 2048, 1024, 768, 886.8, 12, 7);
    return scene;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// What the stitch action copies: every marker and the link table, before and after.
double ReplaySnapshots(CtvDatabase& database, const CtvStitch& stitch)
{
    const auto start = Clock::now();
    for (int copy = 0; copy < 2; ++copy) {
        CtvMarkerDatabase markers = database.GetMarkerDatabase();
        CtvStitch::LinkMap links = stitch.links;
        benchmark::DoNotOptimize(markers.GetCount());
        benchmark::DoNotOptimize(links.size());
    }
    return Seconds(start);
}

// The markers a stitch added, written again into a copy of the store.
double ReplayMarkerWrites(CtvDatabase& database, int added)
{
    CtvMarkerDatabase store = database.GetMarkerDatabase();
    const auto start = Clock::now();
    CtvMarker marker;
    for (int i = 0; i < added; ++i)
        store.Insert(marker, 4, 0, 0x7ffffff0, i);
    store.Sort();
    return Seconds(start);
}

void InteractiveStitch(benchmark::State& state)
{
    const auto& scene = Scene();
    for (auto _ : state) {
        MosaicTestKernel kernel;
        CtvStitch* stitch = kernel.AddSelectedStitch(886.8);
        std::vector<int> shots;
        for (const auto& view : scene.Shots()) {
            const int id = kernel.AddShot(view.image.get(), 886.8);
            stitch_test::ReferenceView guess = view.view;
            guess.yaw += 0.035;  // about 2 degrees
            kernel.GetDatabase().FindShot(id)->GetCamera().SetParameters(guess.Parameters(), -1);
            shots.push_back(id);
        }
        kernel.GetDatabase().ClearSelection(kShotElement);
        for (int shot : shots)
            kernel.GetDatabase().Select(shot);
        kernel.Command(5000063);

        double total = 0, kernelShare = 0;
        int stitched = 0;
        for (int shot : shots) {
            kernel.SelectShots({shot});
            const int markersBefore = kernel.GetDatabase().GetMarkerDatabase().GetCount();
            const auto start = Clock::now();
            kernel.Command(5000065);
            total += Seconds(start);
            const int added = kernel.GetDatabase().GetMarkerDatabase().GetCount() - markersBefore;
            kernelShare += ReplaySnapshots(kernel.GetDatabase(), *stitch) + ReplayMarkerWrites(kernel.GetDatabase(), added);
            stitched += kernel.GetDatabase().FindShot(shot)->GetMark() != 0;
        }
        const double perStitch = total / shots.size();
        state.counters["stitched"] = stitched;
        state.counters["per_stitch_ms"] = perStitch * 1000;
        state.counters["kernel_ms"] = kernelShare / shots.size() * 1000;
        state.counters["engine_ms"] = (total - kernelShare) / shots.size() * 1000;
        state.counters["kernel_percent"] = 100 * kernelShare / total;
    }
}

}  // namespace

BENCHMARK(InteractiveStitch)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_MAIN();
