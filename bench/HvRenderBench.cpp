// HvRender's work on the tile plan's paths: tessellating an area with many holes (at most 50 ms
// for 1000 outline points and 20 holes) and rendering one 256 x 256 textured repeat cell (at most
// 2 ms, context to texture).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "HvRender/HvRender.h"

namespace {

void TessellateAreaWithHoles(benchmark::State& state)
{
    constexpr int kOutline = 1000, kHoles = 20, kHolePoints = 8;
    std::vector<lmtessvertex> outline(kOutline);
    for (int i = 0; i < kOutline; ++i) {
        const double a = 2 * M_PI * i / kOutline;
        const double r = 100 + 5 * std::sin(7 * a);  // a wavy outline
        outline[i] = lmtessvertex{static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)), &outline[i]};
    }
    std::vector<std::vector<lmtessvertex>> holes(kHoles, std::vector<lmtessvertex>(kHolePoints));
    for (int h = 0; h < kHoles; ++h)
        for (int i = 0; i < kHolePoints; ++i) {
            const double a = 2 * M_PI * i / kHolePoints;
            // Holes on a ring, each overlapping its neighbour.
            const double cx = 60 * std::cos(2 * M_PI * h / kHoles), cy = 60 * std::sin(2 * M_PI * h / kHoles);
            holes[h][i] = lmtessvertex{static_cast<float>(cx + 12 * std::cos(a)), static_cast<float>(cy + 12 * std::sin(a)),
                                       &holes[h][i]};
        }
    for (auto _ : state) {
        BeginPolygon(kOutline, 0, 0, outline.data());
        for (const auto& hole : holes)
            AddHolePolygon(kHolePoints, hole.data());
        int32_t points = 0, count = 0;
        lmtesspoint* vertices = nullptr;
        lmtesstriangle* triangles = nullptr;
        if (!EndPolygon(&points, &vertices, &count, &triangles))
            state.SkipWithError("the tessellation failed");
        benchmark::DoNotOptimize(triangles);
        DeallocateTesselPntsAndTris(&vertices, &triangles);
    }
}
BENCHMARK(TessellateAreaWithHoles)->Unit(benchmark::kMillisecond);

void RenderTexturedCell(benchmark::State& state)
{
    lmtextyp* texture = nullptr;
    lmMakeEmptyTex(&texture);
    std::vector<uint32_t> texels(512 * 512);
    for (size_t i = 0; i < texels.size(); ++i)
        texels[i] = static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF;
    const uint32_t table[2] = {512, 512};
    static lmpicturetyp record{};
    record.pixels = texels.data();
    record.widthBound = record.heightBound = 512;
    record.format = 1;
    record.tableCount = 2;
    record.table = table;
    RamStructToTex(&record, 2048, 2048, 0, 0, texture, nullptr);
    // A tile turned by 30 degrees over the whole cell.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    lm2DVertex tile[4];
    const double corners[4][2] = {{-128, -128}, {128, -128}, {128, 128}, {-128, 128}};
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i][0] * 1.5, y = corners[i][1] * 1.5;
        tile[i] = lm2DVertex{static_cast<float>(128 + c * x - s * y), static_cast<float>(128 + s * x + c * y),
                             static_cast<float>(i == 1 || i == 2), static_cast<float>(i >= 2)};
    }
    for (auto _ : state) {
        lm2DContext* context = nullptr;
        void* pixels = nullptr;
        lm2DInit(256, 256, 0x808080, &context, &pixels);
        lm2DTexPol(context, 4, tile, texture);
        lm2DColPolLine(context, 4, tile, 0, 1);
        lmtextyp* cell = nullptr;
        lm2DToTex(context, 1, &cell, nullptr);
        benchmark::DoNotOptimize(cell);
        lmDelTex(&cell);
        lm2DFree(&context);
    }
    lmDelTex(&texture);
}
BENCHMARK(RenderTexturedCell)->Unit(benchmark::kMicrosecond);

}  // namespace
