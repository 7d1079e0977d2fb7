// The image operations that touch every pixel of a panorama: resampling a photograph to half its
// size, turning a deep colour image into grey, and the half turn of the review page's flip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "image/CtvImageT.h"

namespace {

constexpr int kFiftyMegapixelWidth = 10000;
constexpr int kFiftyMegapixelHeight = 5000;

// Samples that vary across the image, so that no branch or cache sees a flat field.
template <class P>
std::unique_ptr<CtvImageT<P>> Patterned(int width, int height)
{
    auto image = std::make_unique<CtvImageT<P>>(width, height, false);
    for (int r = 0; r < height; ++r) {
        auto* bytes = reinterpret_cast<unsigned char*>(image->Row(r));
        for (size_t i = 0; i < sizeof(P) * static_cast<size_t>(width); ++i)
            bytes[i] = static_cast<unsigned char>(i * 7 + r * 13);
    }
    return image;
}

// To half the size, and at a ratio that mixes at almost every pixel: 800 x 600 photographs to the
// stitch's 640 x 480.
void ResizeRgb8(benchmark::State& state)
{
    const auto source = Patterned<CtvColor>(8000, 4000);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::unique_ptr<CtvImageT<CtvColor>> reduced(source->Resize(width, height));
        benchmark::DoNotOptimize(reduced->GetBits());
    }
    state.SetItemsProcessed(state.iterations() * width * height);
}
BENCHMARK(ResizeRgb8)->Args({4000, 2000})->Args({6400, 3200})->Unit(benchmark::kMillisecond);

void ConvertRgb16ToGray8(benchmark::State& state)
{
    const auto source = Patterned<CtvColor16>(kFiftyMegapixelWidth, kFiftyMegapixelHeight);
    for (auto _ : state) {
        CtvImageT<CtvGrayT<unsigned char>> grey(*source);
        benchmark::DoNotOptimize(grey.GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kFiftyMegapixelWidth * kFiftyMegapixelHeight);
}
BENCHMARK(ConvertRgb16ToGray8)->Unit(benchmark::kMillisecond);

void HalfTurnRgb8(benchmark::State& state)
{
    const auto source = Patterned<CtvColor>(kFiftyMegapixelWidth, kFiftyMegapixelHeight);
    for (auto _ : state) {
        std::unique_ptr<CtvImageT<CtvColor>> turned(source->Reorient(4));
        benchmark::DoNotOptimize(turned->GetBits());
    }
    state.SetItemsProcessed(state.iterations() * kFiftyMegapixelWidth * kFiftyMegapixelHeight);
}
BENCHMARK(HalfTurnRgb8)->Unit(benchmark::kMillisecond);

}  // namespace
