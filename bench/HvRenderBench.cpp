// HvRender's work on the tile plan's paths: tessellating an area with many holes (at most 50 ms
// for 1000 outline points and 20 holes) and rendering one 256 x 256 textured repeat cell (at most
// 2 ms, context to texture); and on the previews' path: a 20,000-triangle object drawn shaded into
// an 800 x 600 image off-screen (at most 100 ms with Mesa's software renderer).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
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

// A wavy 101 x 101-vertex sheet: 100 x 100 cells of two triangles each.
lmobjtyp* TwentyThousandTriangles()
{
    constexpr int kCells = 100;
    std::vector<lmvertextyp> vertices;
    for (int y = 0; y <= kCells; ++y)
        for (int x = 0; x <= kCells; ++x) {
            const float fx = -1 + 2.0f * x / kCells, fy = -1 + 2.0f * y / kCells;
            vertices.push_back(lmvertextyp{fx, fy, 0.1f * std::sin(6 * fx) * std::cos(6 * fy), fx, fy});
        }
    std::vector<lmfacetyp> faces;
    for (int y = 0; y < kCells; ++y)
        for (int x = 0; x < kCells; ++x) {
            const uint32_t a = y * (kCells + 1) + x, b = a + 1, c = a + kCells + 2, d = a + kCells + 1;
            faces.push_back(lmfacetyp{{a, b, c, kLmNoIndex}, 1, 0, 0});
            faces.push_back(lmfacetyp{{a, c, d, kLmNoIndex}, 1, 0, 0});
        }
    lmmaterialtyp material{};
    material.diffuse[0] = 0.8f, material.diffuse[1] = 0.7f, material.diffuse[2] = 0.6f;
    material.ambientFactor = 1;
    material.diffuseFactor = 1;
    lmobjtyp* object = nullptr;
    lmGenMeshObj(static_cast<int32_t>(vertices.size()), static_cast<int32_t>(faces.size()), vertices.data(),
                 faces.data(), 1, &material, nullptr, &object, nullptr);
    return object;
}

void DrawTwentyThousandTriangles(benchmark::State& state)
{
    // The same GL driver whatever the machine's GPU: set before the program's first EGL call.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    lmobjtyp* object = TwentyThousandTriangles();
    lmiobjtyp* instance = nullptr;
    if (!object || !lmMakeIObj(object, 0, nullptr, 0, 0, 0, 0, nullptr, &instance)) {
        state.SkipWithError("the object could not be made");
        return;
    }
    lmworldtyp view{};
    view.eye[0] = 2, view.eye[1] = -3, view.eye[2] = 2;
    view.up[2] = 1;
    view.windowLeft = -1.2f, view.windowRight = 1.2f, view.windowBottom = -0.9f, view.windowTop = 0.9f;
    view.perspective = 1;
    lmworldhandle* world = nullptr;
    lmNewWorld(&view, &world);
    lmzbuffertyp* image = nullptr;
    lmNewFZBuffer(800, 600, 2, &image);
    const float position[3] = {3, -2, 4}, colour[3] = {1, 1, 1};
    lstyp* light = nullptr;
    lmAddLs(0, position, colour, 1, &light);
    lmiobjtyp* list[2] = {instance, nullptr};
    lmrendercontext context{nullptr, world, image, 3, 0, 0, 0, 0, 0};
    // The first draw of a size makes the GL context the later draws reuse: not part of a draw's time.
    lmDrawIObjList(&context, list, nullptr, 0);
    for (auto _ : state) {
        lmFillFZBuffer(image, nullptr);
        if (!lmDrawIObjList(&context, list, nullptr, 0))
            state.SkipWithError("the draw failed");
    }
    // The sheet fills the middle of the picture; a draw that left it clear measured nothing.
    if (lmGetFZBufferPixel(image, 400, 300) == 0)
        state.SkipWithError("the sheet was not drawn");
    lmDeleteLs(&light);
    lmDelFZBuffer(&image);
    lmDelWorld(&world);
    lmDelIObj(&instance);
    lmDelObj(&object);
}
BENCHMARK(DrawTwentyThousandTriangles)->Unit(benchmark::kMillisecond);

}  // namespace
