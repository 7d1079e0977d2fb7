// Cost of finding the lens from the pairs' correspondences, as the automatic stitch does once or
// more a run: ten neighbouring 640 x 480 views round a turn through a 65-degree lens, each pair
// with about a hundred correspondences of a tenth of a pixel's noise, the closing of the turn
// telling the focal length and the distortion searched with it; with a lens without distortion and
// with the engine's own coefficient of 0.04. On one thread and on all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "core/WorkerPool.h"
#include "core/WorkerPoolScope.h"
#include "stitch/FocalLengthEstimate.h"
#include "stitch/tests/support/PanoramaScene.h"
#include "stitch/tests/support/ReferenceProjector.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kViews = 10;

double Focal()
{
    return kWidth / 2.0 / std::tan(65.0 / 2 * 3.14159265358979323846 / 180);
}

// Correspondences of each view with the next on a grid of the first view's pixels.
std::vector<CstPairCorrespondences> Pairs(double k)
{
    std::vector<stitch_test::ReferenceView> views = stitch_test::PanoramaScene::Views(kWidth, kHeight, Focal(), kViews);
    for (stitch_test::ReferenceView& view : views)
        view.k = k;
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 0.1);
    std::vector<CstPairCorrespondences> pairs;
    for (int i = 0; i < kViews; ++i) {
        const stitch_test::ReferenceView& a = views[size_t(i)];
        const stitch_test::ReferenceView& b = views[size_t((i + 1) % kViews)];
        CstPairCorrespondences& pair = pairs.emplace_back();
        for (int y = 12; y < kHeight; y += 40)
            for (int x = 12; x < kWidth; x += 40) {
                double direction[3], px, py;
                a.PixelToDirection(x, y, direction);
                if (!b.DirectionToPixel(direction, px, py) || px < 0 || py < 0 || px >= kWidth || py >= kHeight)
                    continue;
                pair.first.emplace_back(x + noise(random), y + noise(random));
                pair.second.emplace_back(px + noise(random), py + noise(random));
            }
    }
    return pairs;
}

void BM_EstimateLens(benchmark::State& state)
{
    static const std::vector<CstPairCorrespondences> straight = Pairs(0), barrel = Pairs(0.04);
    const std::vector<CstPairCorrespondences>& pairs = state.range(0) != 0 ? barrel : straight;
    WorkerPoolScope workers(state.range(1) != 0 ? WorkerPool::AutomaticThreadCount() : 1);
    double found = 0;
    for (auto _ : state)
        found = EstimateLens(pairs, true, kWidth, CtvVect2<double>(kWidth / 2.0, kHeight / 2.0), 0, 150, 5).focal;
    state.counters["focal_error_%"] = (found / Focal() - 1) * 100;
}

}  // namespace

BENCHMARK(BM_EstimateLens)
    ->ArgNames({"barrel", "all_threads"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
