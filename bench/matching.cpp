// Cost of the image analysis before shots are placed: the Harris response and its non-maximum
// suppression on a large photograph, the search for a suppression radius that gives 400 points,
// correlation matching of 400 points, and one coarse-to-fine registration of a pair. Each runs on a
// pool of one thread per processor, as the engine's operations do with their default setting. The
// correlation of one window over its search, what the matching does per point, runs on one thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "numeric/CtvImageAlgoMCM_Impl.h"
#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "framework/CtvPyramid.h"
#include "numeric/HarrisPoints.h"
#include "numeric/PointMatching.h"
#include "numeric/WindowCorrelation.h"
#include "core/WorkerPoolScope.h"

namespace {

using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;

// Value noise of four octaves: random levels on grids of 64, 32, 16 and 8 pixels, blended
// bilinearly, so that the image has corners at several scales like a photograph.
std::unique_ptr<Gray8Image> NoiseImage(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<float> sum(static_cast<size_t>(width) * height, 0.0f);
    float amplitude = 80.0f;
    for (int cell : {64, 32, 16, 8}) {
        const int columns = width / cell + 2;
        const int rows = height / cell + 2;
        std::vector<float> grid(static_cast<size_t>(columns) * rows);
        std::uniform_real_distribution<float> level(-amplitude, amplitude);
        for (float& g : grid)
            g = level(random);
        for (int y = 0; y < height; ++y) {
            const int gy = y / cell;
            const float fy = float(y % cell) / cell;
            for (int x = 0; x < width; ++x) {
                const int gx = x / cell;
                const float fx = float(x % cell) / cell;
                const float* g0 = &grid[size_t(gy) * columns + gx];
                const float* g1 = g0 + columns;
                sum[size_t(y) * width + x] +=
                    (1 - fy) * ((1 - fx) * g0[0] + fx * g0[1]) + fy * ((1 - fx) * g1[0] + fx * g1[1]);
            }
        }
        amplitude *= 0.6f;
    }
    auto image = std::make_unique<Gray8Image>(width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->Row(y)[x].value =
                static_cast<unsigned char>(std::clamp(128.0f + sum[size_t(y) * width + x], 0.0f, 255.0f));
    return image;
}

// The image seen through h (first image's pixels to the second's), sampled bilinearly.
std::unique_ptr<Gray8Image> Warped(const Gray8Image& source, const CtvMatrix33& h)
{
    const CtvMatrix33 back = h.Inverse();
    auto out = std::make_unique<Gray8Image>(source.GetWidth(), source.GetHeight(), true);
    for (int y = 0; y < source.GetHeight(); ++y)
        for (int x = 0; x < source.GetWidth(); ++x) {
            CtvVect2<double> p;
            if (CtvMatrix33::ApplyHomography(back, CtvVect2<double>(x, y), p))
                out->Row(y)[x] = source.GetInterpolatedPixel(p.x, p.y);
        }
    return out;
}

const CtvMatrix33 kPairHomography(1.01, 0.02, 9.0, -0.015, 0.995, -6.0, 1e-6, -2e-6, 1.0);

CtvPointMap HarrisPositions(const Gray8Image& image, int target)
{
    CtvHarrisPointMap found;
    int32_t counter = 0;
    int radius = 0;
    ExtractHarrisPoints(image, target, 20, target / 2, 3 * target, radius, &found, counter, false, false);
    CtvPointMap positions;
    for (const auto& [id, p] : found)
        positions[id] = CtvVect2<double>(p.x, p.y);
    return positions;
}

void BM_HarrisResponseAndSuppression(benchmark::State& state)
{
    const WorkerPoolScope pool(WorkerPool::AutomaticThreadCount());
    const auto image = NoiseImage(3000, 2000, 1);
    for (auto _ : state) {
        CtvHarrisPointMap points;
        int32_t counter = 0;
        int radius = 15;
        ExtractHarrisPoints(*image, 0, -1, 0, 0, radius, &points, counter, false, false);
        benchmark::DoNotOptimize(points.size());
    }
}
BENCHMARK(BM_HarrisResponseAndSuppression)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HarrisRadiusSearchFor400(benchmark::State& state)
{
    const WorkerPoolScope pool(WorkerPool::AutomaticThreadCount());
    const auto image = NoiseImage(3000, 2000, 1);
    for (auto _ : state) {
        CtvHarrisPointMap points;
        int32_t counter = 0;
        int radius = 0;
        ExtractHarrisPoints(*image, 400, 20, 200, 1000, radius, &points, counter, false, false);
        benchmark::DoNotOptimize(points.size());
    }
}
BENCHMARK(BM_HarrisRadiusSearchFor400)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MatchPointSet400(benchmark::State& state)
{
    const WorkerPoolScope pool(WorkerPool::AutomaticThreadCount());
    const auto a = NoiseImage(1600, 1200, 2);
    const auto b = Warped(*a, kPairHomography);
    const CtvPointMap points = HarrisPositions(*a, 400);
    const CtvMatrix33 start = CtvMatrix33(1, 0, 2, 0, 1, -2, 0, 0, 1) * kPairHomography;
    for (auto _ : state) {
        CtvPointMap matched;
        const PointMatchStats stats = MatchPointSet(points, start, *a, *b, {5, 6, 0.7f}, matched);
        benchmark::DoNotOptimize(stats.matched);
    }
    state.counters["points"] = static_cast<double>(points.size());
}
BENCHMARK(BM_MatchPointSet400)->Unit(benchmark::kMillisecond)->UseRealTime();

// Windows of 11 x 11 over searches of 5 and 10 pixels (the registrations' narrow and wide ones),
// every window of a textured pair shifted by a few pixels.
void BM_CorrelateWindow(benchmark::State& state)
{
    const int radius = static_cast<int>(state.range(0));
    const CorrelationParams params{radius, 5, 0.7f};
    const auto a = NoiseImage(256, 256, 4);
    const auto b = Warped(*a, CtvMatrix33(1, 0, 3, 0, 1, -2, 0, 0, 1));
    CtvImageT<CtvGrayT<float>> imageA(a->GetWidth(), a->GetHeight(), false);
    CtvImageT<CtvGrayT<float>> cache(b->GetWidth(), b->GetHeight(), false);
    for (int y = 0; y < a->GetHeight(); ++y)
        for (int x = 0; x < a->GetWidth(); ++x) {
            imageA.Row(y)[x].value = a->Row(y)[x].value;
            cache.Row(y)[x].value = b->Row(y)[x].value;
        }
    std::vector<CorrelationWindow> windows;
    const int reach = 2 * radius + 2 * params.halfWindow + 1;
    for (int y = 0; y + reach < a->GetHeight(); y += 7)
        for (int x = 0; x + reach < a->GetWidth(); x += 7)
            windows.push_back({x, y});
    for (auto _ : state)
        for (const CorrelationWindow& window : windows)
            benchmark::DoNotOptimize(CorrelateWindow(imageA, cache, window, params).best);
    state.counters["windows"] = static_cast<double>(windows.size());
}
BENCHMARK(BM_CorrelateWindow)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_SolvePyramidThreeLevels(benchmark::State& state)
{
    const WorkerPoolScope pool(WorkerPool::AutomaticThreadCount());
    const auto a = NoiseImage(1600, 1200, 3);
    const auto b = Warped(*a, kPairHomography);
    CtvPyramid pyramidA(a.get(), 3, false);
    CtvPyramid pyramidB(b.get(), 3, false);
    CtvPointMap coarse;
    for (const auto& [id, p] : HarrisPositions(*a, 400))
        coarse[id] = p * 0.25;
    CtvMatrix33 start = CtvMatrix33(1, 0, 6, 0, 1, -5, 0, 0, 1) * kPairHomography;
    start.m02 /= 4;
    start.m12 /= 4;
    start.m20 *= 4;
    start.m21 *= 4;
    double score = 0;
    for (auto _ : state) {
        CtvMatrix33 h = start;
        CtvImageAlgoMCM_Impl matcher;
        CtvPointMap matches;
        score = matcher.SolvePyramid(h, pyramidA, pyramidB, coarse, matches, nullptr, nullptr, 0.0, 1, false, 3);
        benchmark::DoNotOptimize(score);
    }
    state.counters["score"] = score;
}
BENCHMARK(BM_SolvePyramidThreeLevels)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
