// Cost of the numerical engines under the stitcher: Delaunay insertion and location (the mesh
// alignment builds one triangulation per shot and locates every probe), least-median-of-squares
// homography fitting (run at every pyramid level of every registration), the homogeneous
// least-squares solver at the sizes the engine uses, and the minimiser's overhead per evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "numeric/CtvImageLMSHomog.h"
#include "numeric/CtvTriangulation.h"
#include "numeric/miniMinpack.h"
#include "numeric/mthLSAX0.h"
#include "numeric/mthMatrix.h"
#include "numeric/mthVector.h"

namespace {

constexpr int kTriangulationPoints = 100000;

// The caller's seed fixes the sequence, so the same count and seed give the same points in each
// run. The benchmarks insert the points of seed 1 and probe with those of seed 2, so the probes
// are not the inserted points themselves.
std::vector<CtvTriangulationVertex> RandomPositions(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> coordinate(0, 4096);
    std::vector<CtvTriangulationVertex> positions(count);
    for (int i = 0; i < count; ++i)
        positions[i] = {coordinate(random), coordinate(random), i + 1};
    return positions;
}

void BM_DelaunayInsert(benchmark::State& state)
{
    const std::vector<CtvTriangulationVertex> positions = RandomPositions(kTriangulationPoints, 1);
    for (auto _ : state) {
        auto triangulation = std::make_unique<CtvTriangulation>();
        // Insert gets a new heap copy of each point, because the positions serve the next
        // iteration too; the copying is part of the measured time.
        for (const CtvTriangulationVertex& p : positions)
            triangulation->Insert(new CtvTriangulationVertex(p));
        benchmark::DoNotOptimize(triangulation->GetRoot());
        state.PauseTiming();  // freeing the history is not part of the insertions
        triangulation.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kTriangulationPoints);
}
BENCHMARK(BM_DelaunayInsert)->Unit(benchmark::kMillisecond);

void BM_DelaunayLocate(benchmark::State& state)
{
    CtvTriangulation triangulation;
    for (const CtvTriangulationVertex& p : RandomPositions(kTriangulationPoints, 1))
        triangulation.Insert(new CtvTriangulationVertex(p));
    const std::vector<CtvTriangulationVertex> probes = RandomPositions(kTriangulationPoints, 2);
    for (auto _ : state) {
        // Counting the non-null results makes use of each lookup, so the compiler cannot drop the
        // loop; a probe located nowhere adds 0.
        int found = 0;
        for (const CtvTriangulationVertex& p : probes)
            found += triangulation.LocateFinite(p) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kTriangulationPoints);
}
BENCHMARK(BM_DelaunayLocate)->Unit(benchmark::kMillisecond);

void BM_LMedSHomography(benchmark::State& state)
{
    const CtvMatrix33 h(1.05, 0.02, 30, -0.01, 0.98, -12, 1e-5, 2e-5, 1);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coordinate(0, 1024), noise(-40, 40);
    std::map<int32_t, CtvVect2<double>> first, second;
    for (int32_t id = 0; id < 400; ++id) {
        const CtvVect2<double> p(coordinate(random), coordinate(random));
        CtvVect2<double> q;
        CtvMatrix33::ApplyHomography(h, p, q);
        // Ids 0, 4, 8 and so on up to 396 are displaced, 100 of the 400 pairs, by up to 40 on each
        // axis; the other 300 follow h without noise.
        if (id % 4 == 0)
            q = q + CtvVect2<double>(noise(random), noise(random));  // a quarter of outliers
        first[id] = p;
        second[id] = q;
    }
    for (auto _ : state) {
        CtvImageLMSHomog lms(1000, 9, 2);
        // A fresh copy lets each fit start from the same pairs, whatever Compute does to its
        // second argument; it is timed with the fit.
        std::map<int32_t, CtvVect2<double>> target = second;
        benchmark::DoNotOptimize(lms.Compute(first, target, true));
    }
}
BENCHMARK(BM_LMedSHomography)->Unit(benchmark::kMillisecond);

void BM_SolveAxEqualsZero(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::mt19937 random(4);
    std::uniform_real_distribution<double> value(-1, 1);
    // Twice as many equations as unknowns: for n = 9, 18 rows of 9, or 162 values.
    std::vector<double> a(std::size_t(2 * n) * n);
    for (double& v : a)
        v = value(random);
    const MthMatrix m = mthMatWrapCArray(a.data(), 2 * n, n);
    std::vector<double> x(n);
    MthVector v = mthVectWrapArray(x.data(), n);
    for (auto _ : state)
        benchmark::DoNotOptimize(mthSolveAxEqualsZero(m, &v, false));
}
BENCHMARK(BM_SolveAxEqualsZero)->Arg(4)->Arg(9)->Unit(benchmark::kMicrosecond);

// Three parameters, as the rigid registration has, over 50 cheap residuals.
constexpr int kResiduals = 50;
// The callback has no argument for user data, so its count lives in a global that the benchmark
// resets and reads.
long long g_evaluations = 0;
// Fits a quadratic in t, for t from 0 to 4.9, to another quadratic plus a small sine. The sine
// cannot be matched, so the residuals do not all vanish at the minimum. From the zero start the
// first residual is 0 - 1 = -1.
void CheapResiduals(int32_t m, int32_t, const double* x, double* f)
{
    ++g_evaluations;
    for (int i = 0; i < m; ++i) {
        const double t = 0.1 * i;
        f[i] = x[0] + x[1] * t + x[2] * t * t - (1 + 0.5 * t - 0.25 * t * t + 0.01 * std::sin(7 * t));
    }
}

void BM_MinimiserPerEvaluation(benchmark::State& state)
{
    // The library may call this function several times with different iteration counts; without
    // the reset, evaluations of earlier calls would be added in.
    g_evaluations = 0;
    for (auto _ : state) {
        // Set anew in each iteration, so that no minimisation starts from the previous one's
        // solution.
        double x[3] = {0, 0, 0};
        benchmark::DoNotOptimize(
            miniMinimize(kResiduals, 3, x, nullptr, nullptr, nullptr, CheapResiduals, nullptr, nullptr, 0, 0));
    }
    state.counters["evaluations"] = double(g_evaluations);
    // The rate is evaluations per second and the inversion makes it seconds per evaluation:
    // 1,000,000 evaluations in 2 s read as 2 microseconds.
    state.counters["time_per_evaluation"] =
        benchmark::Counter(double(g_evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MinimiserPerEvaluation)->Unit(benchmark::kMicrosecond);

}  // namespace
