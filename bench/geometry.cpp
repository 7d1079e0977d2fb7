// Cost per call of the geometry that runs per pixel (camera projections), per shot pair (spherical
// overlap) and per face (tesselator). Heap allocations are counted by replacing the global
// operator new; the per-pixel operations must show none.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvQuaternion.h"
#include "numeric/CtvTesselator.h"
#include "stitch/ShotOverlap.h"

namespace {

// Times geometry routines on inputs drawn from fixed seeds, so that runs can be compared. The
// camera and rotation benchmarks hand a lambda to RunPerPixel, which cycles through 1024 random
// pixels and reads g_allocations before and after its loop; the replaced operator new supplies
// that count. The overlap and tesselator benchmarks run their own loops and report no allocations.
// The counter is shared by the whole process, so whatever else allocates between the two readings
// is counted too.
std::atomic<long long> g_allocations{0};

}  // namespace

// The replacements are kept out of line: inlined into their callers, malloc and free would look
// to the compiler like a mismatch with the new and delete expressions around them.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    // malloc(0) may return null, which would be taken for exhaustion below, so a request for no
    // bytes asks for one.
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

// The compiler may pick this sized form for a delete expression; it has to end in free as well,
// since the memory came from malloc.
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

constexpr int kPoints = 1024;

// The 1200, 1024 and 768 reappear in BM_Project, which uses them to turn a pixel into a point at
// depth 1; change them together.
CtvDisto1Camera BenchCamera(double k)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(0.1, 0.4, -0.2);
    return CtvDisto1Camera(CtvVect3<double>(0), r, 1200, 1, 1024, 768, k);
}

std::vector<CtvVect2<double>> Pixels()
{
    std::mt19937 random(1);
    std::uniform_real_distribution<double> x(0, 2048), y(0, 1536);
    std::vector<CtvVect2<double>> pixels;
    // The order in which the two arguments draw from the generator is unspecified, so another
    // compiler may pair the numbers differently.
    for (int i = 0; i < kPoints; ++i)
        pixels.emplace_back(x(random), y(random));
    return pixels;
}

// Runs op over the pixels and reports the allocations per call.
template <class Op>
void RunPerPixel(benchmark::State& state, Op op)
{
    const std::vector<CtvVect2<double>> pixels = Pixels();
    // Read after Pixels() has returned, so that the growth of its vector is not charged to op.
    const long long before = g_allocations.load();
    long long calls = 0;
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(op(pixels[i]));
        i = (i + 1) % pixels.size();
        ++calls;
    }
    // Needs at least one pass of the loop, or this divides by zero.
    state.counters["allocs/call"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(calls);
}

// Arg 0: no distortion; 1: k = −0.08.
double DistortionOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? 0 : -0.08;
}

void BM_Project(benchmark::State& state)
{
    const CtvDisto1Camera camera = BenchCamera(DistortionOf(state));
    const CtvLinearCameraInterface& asInterface = camera;
    RunPerPixel(state, [&](const CtvVect2<double>& p) {
        // A pixel at x = 2048 becomes (2048 - 1024) / 1200 = 0.853, one at x = 0 becomes -0.853.
        return asInterface.Project(CtvVect3<double>((p.x - 1024) / 1200, (p.y - 768) / 1200, 1));
    });
}
BENCHMARK(BM_Project)->Arg(0)->Arg(1);

void BM_Unproject(benchmark::State& state)
{
    const CtvDisto1Camera camera = BenchCamera(DistortionOf(state));
    const CtvLinearCameraInterface& asInterface = camera;
    RunPerPixel(state, [&](const CtvVect2<double>& p) { return asInterface.Unproject(p); });
}
BENCHMARK(BM_Unproject)->Arg(0)->Arg(1);

void BM_UnprojectFromImage(benchmark::State& state)
{
    const CtvDisto1Camera camera = BenchCamera(DistortionOf(state));
    RunPerPixel(state, [&](const CtvVect2<double>& p) { return CtvDisto1Camera::UnprojectFromImage(camera, p); });
}
BENCHMARK(BM_UnprojectFromImage)->Arg(0)->Arg(1);

void BM_UnprojectToWorld(benchmark::State& state)
{
    const CtvDisto1Camera camera = BenchCamera(DistortionOf(state));
    RunPerPixel(state, [&](const CtvVect2<double>& p) { return CtvDisto1Camera::UnprojectToWorld(camera, p); });
}
BENCHMARK(BM_UnprojectToWorld)->Arg(0)->Arg(1);

void BM_AnglesZyxRoundTrip(benchmark::State& state)
{
    RunPerPixel(state, [](const CtvVect2<double>& p) {
        CtvMatrix33 m;
        // p.y stays below 1536, so the middle angle stays below 1.536, short of the quarter turn
        // (1.571) where ZYX angles are no longer unique.
        m.SetFromAnglesZYX(p.x * 1e-3, p.y * 1e-3, 0.3);
        CtvVect3<double> angles;
        m.GetAnglesZYX(angles.x, angles.y, angles.z);
        return angles;
    });
}
BENCHMARK(BM_AnglesZyxRoundTrip);

void BM_QuaternionRoundTrip(benchmark::State& state)
{
    RunPerPixel(state, [](const CtvVect2<double>& p) {
        CtvMatrix33 m;
        m.SetFromAnglesZYX(p.x * 1e-3, p.y * 1e-3, 0.3);
        CtvQuaternion q;
        q.SetFromMatrix(m);
        return q.ToRotationVector();
    });
}
BENCHMARK(BM_QuaternionRoundTrip);

void BM_SphericalOverlap(benchmark::State& state)
{
    const CtvVect2<double> size(640, 480);
    const CtvCameraParameters first(320, 240, 600, 0, CtvMatrix33());
    std::vector<CtvCameraParameters> others;
    for (int i = 0; i < 16; ++i) {
        CtvMatrix33 r;
        // The angles run from 0 to 0.3 and from 0 to 1.5, so the reported time is a mean over 16
        // quite different pairs.
        r.SetFromAnglesZYX(0.02 * i, 0.1 * i, 0);
        others.emplace_back(320, 240, 600, -0.05, r);
    }
    size_t i = 0;
    for (auto _ : state) {
        double area = 0;
        benchmark::DoNotOptimize(ComputeSphericalOverlap(first, size, others[i], size, false, area));
        benchmark::DoNotOptimize(area);
        i = (i + 1) % others.size();
    }
}
BENCHMARK(BM_SphericalOverlap);

// Drops the indices and only counts, so that storing triangles adds nothing to the time.
class CountingTesselator : public CtvTesselator {
public:
    long long triangles = 0;
    void EmitTriangle(int, int, int) override { ++triangles; }
};

void BM_TesselateStarPolygon(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::mt19937 random(2);
    std::uniform_real_distribution<double> radius(0.5, 1.0);
    CountingTesselator tesselator;
    // Building the polygon, with its random radii, sines and cosines, is inside the timed loop.
    for (auto _ : state) {
        tesselator.Clear();
        tesselator.Reserve(n);
        for (int i = 0; i < n; ++i) {
            // The angle only grows and the radius stays between 0.5 and 1, so the outline circles
            // the origin once without crossing itself.
            const double angle = 2 * 3.141592653589793 * i / n;
            // The generator is not reseeded between iterations, so each one gets a new polygon.
            const double r = radius(random);
            CtvTesselator::Vertex v;
            v.x = r * std::cos(angle);
            v.y = r * std::sin(angle);
            tesselator.vertices.push_back(v);
        }
        benchmark::DoNotOptimize(tesselator.Tesselate());
    }
    // The count adds up over all iterations, hence the division. A simple polygon of n corners
    // splits into n - 2 triangles when no points are added: 9998 for 10000.
    state.counters["triangles"] = static_cast<double>(tesselator.triangles) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TesselateStarPolygon)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
