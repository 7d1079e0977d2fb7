// The image processing of a finished panorama: sharpening a large render band by band, cutting
// a spherical panorama into cube faces, and the pyramid that registration builds of a photograph.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>

#include "image/CtvImageFilterer_Impl.h"
#include "image/CtvImageT.h"
#include "framework/CtvPyramid.h"
#include "image/PanoramaResampling.h"

namespace {

// A smooth pattern with some texture, as in a photograph.
template <class P>
std::unique_ptr<CtvImageT<P>> Patterned(int width, int height)
{
    auto image = std::make_unique<CtvImageT<P>>(width, height, false);
    for (int r = 0; r < height; ++r) {
        auto* bytes = reinterpret_cast<unsigned char*>(image->Row(r));
        for (size_t i = 0; i < sizeof(P) * static_cast<size_t>(width); ++i)
            bytes[i] = static_cast<unsigned char>(128 + 60 * std::sin(0.01 * double(i) + 0.013 * r) + (i * 7 + r * 13) % 17);
    }
    return image;
}

// The process's largest resident size so far, in bytes.
double PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) * 1024;
}

void SharpenRgb8Panorama(benchmark::State& state)
{
    constexpr int width = 16000, height = 8000;
    auto image = Patterned<CtvColor>(width, height);
    CtvImageFilterer_Impl<CtvColor> filterer;
    const int rows = filterer.GetBandRows(*image, CtvImageFilterer<CtvColor>::kMinimumBandRows, -1);
    const double bandBytes = double(width + 14) * (rows + 14) * 3;
    const double before = PeakResidentBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(filterer.Sharpen(*image, 0.8f, 0.9f));
    // The image itself was resident before; what the sharpening added on top is its bands.
    state.counters["peak_extra_MB"] = (PeakResidentBytes() - before) / 1e6;
    state.counters["band_MB"] = bandBytes / 1e6;
    state.SetItemsProcessed(state.iterations() * int64_t{width} * height);
}
BENCHMARK(SharpenRgb8Panorama)->Unit(benchmark::kMillisecond)->Iterations(1);

void SphereToCubeOf32Megapixels(benchmark::State& state)
{
    const auto panorama = Patterned<CtvColor>(8000, 4000);
    for (auto _ : state) {
        CtvImageT<CtvColor> *front, *left, *back, *right, *up, *down;
        SphereToCube(*panorama, &front, &left, &back, &right, &up, &down, false);
        benchmark::DoNotOptimize(front->GetBits());
        for (CtvImageT<CtvColor>* face : {front, left, back, right, up, down})
            delete face;
    }
}
BENCHMARK(SphereToCubeOf32Megapixels)->Unit(benchmark::kMillisecond);

void PyramidOfFiveLevelsOf24Megapixels(benchmark::State& state)
{
    const auto photograph = Patterned<CtvColor>(6000, 4000);
    for (auto _ : state) {
        CtvPyramid pyramid(photograph.get(), 5, false);
        benchmark::DoNotOptimize(pyramid.GetLevel(4)->GetBits());
    }
    state.SetItemsProcessed(state.iterations() * 6000 * 4000);
}
BENCHMARK(PyramidOfFiveLevelsOf24Megapixels)->Unit(benchmark::kMillisecond);

}  // namespace
