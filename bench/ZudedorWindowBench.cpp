// The tile window: one snap search per pointer move over 200 areas of 20 edges and 50 guide lines
// (at most 1 ms), and a full repaint of a 1920 x 1080 client showing 100 tiled areas (at most
// 50 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/SnapTracker.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/TileRecord.h"
#include "fliesen/TileView.h"
#include "fliesen/Zudedor.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"
#include "win/WinPaint.h"
#include "win/WinPath.h"
#include "win/WinWindow.h"

namespace {

using fliesen::Engine;
using fliesen::PointF;

// Measures the tile window at work: one benchmark feeds it pointer positions, the other repaints
// it. Both attach the engine, open the window through OpenWindow and place regular polygons in the
// object list of the shared engine state; the repaint also registers a tile article beforehand and
// lays tiles into every polygon. All of this happens before the timed loop. After the loop the
// form is destroyed first, and CleanupDLL follows.
constexpr int kClientWidth = 1920;
constexpr int kClientHeight = 1080;

// On false the run is already marked as skipped, so a caller only has to return.
bool AttachAndBind(benchmark::State& state)
{
    fliesen::OnProcessAttach(GetModuleHandleA(nullptr), "Z:\\nonexistent\\fp.ini");
    if (!LoadHalvoLibraries(win::ToWindowsPath(HVRENDER_FOLDER).c_str())) {
        state.SkipWithError("the rendering library does not bind");
        return false;
    }
    return true;
}

// A 100 x 50 m working area in a tile window of 1920 x 1080 client pixels, shown whole.
HWND OpenWindow()
{
    const std::vector<PointF> working{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    fliesen::SetWorkingAreaOutline(working.data(), 4, 1, 1);
    FPInitialize(0);
    // The form is 100 pixels larger each way than the client wanted, which leaves room for its own
    // frame and for the 16 extra pixels of the tile window. The caller destroys it.
    HWND form = CreateWindowExA(0, "STATIC", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 100, kClientHeight + 100,
                                nullptr, nullptr, nullptr, nullptr);
    const RECT rect{0, 0, kClientWidth + 16, kClientHeight + 16};  // the scroll bars take their share
    fwCreateTileWindow(form, nullptr, &rect);
    fwShowAll();
    return form;
}

// Leaves the outline open: the first point is not repeated, so the size equals corners.
std::vector<PointF> Polygon(float cx, float cy, float radius, int corners)
{
    std::vector<PointF> points;
    for (int k = 0; k < corners; ++k) {
        const float a = 2 * static_cast<float>(M_PI) * static_cast<float>(k) / static_cast<float>(corners);
        points.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    return points;
}

void SnapSearchPerMove(benchmark::State& state)
{
    if (!AttachAndBind(state))
        return;
    HWND form = OpenWindow();
    fliesen::EngineState& engine = Engine();
    // 200 overlapping 20-gons on a 20 x 10 grid, and 50 guide lines across them.
    for (int i = 0; i < 200; ++i) {
        // Centres are 5 apart both ways, so i = 21 gives (7.5, 7.5); a radius of 3 makes direct
        // neighbours overlap by up to 1.
        const std::vector<PointF> polygon = Polygon(2.5f + 5 * (i % 20), 2.5f + 5 * (i / 20), 3, 20);
        engine.areas.AddPolygonBereich(polygon.data(), 20, fliesen::kKindTiled, 0x26);
    }
    for (int i = 0; i < 50; ++i) {
        const float x = 1 + 2 * static_cast<float>(i);
        // The lines start at x = 1, 3 and so on up to 99, and each leans by 1 over the height of
        // 50.
        engine.guideLines.MakeHilfslinieFromPoints(PointF{x, 0}, PointF{x + 1, 50});
    }
    engine.flags |= fliesen::kFlagGuideLines | fliesen::kFlagGrid;
    engine.view.gridSpacing = 0.5f;
    engine.snapFlags = 0xFFFF;
    fwSetMouseTrack(1, 1, 0);
    // A pointer walking the whole client on a diagonal lattice.
    int step = 0;
    for (auto _ : state) {
        // 37 shares no factor with 1920 and 23 none with 1080, so each coordinate runs through all
        // its values and the pair repeats only after 17,280 moves. Step 52 gives x = 1924 - 1920 =
        // 4 and y = 1196 - 1080 = 116.
        const int x = (step * 37) % kClientWidth, y = (step * 23) % kClientHeight;
        fliesen::OnMouseMoveSnap(x, y, fliesen::kPositionMoveTracked, false);
        ++step;
    }
    state.counters["candidates"] = static_cast<double>(engine.snap.candidates.size());
    DestroyWindow(form);
    CleanupDLL();
}
BENCHMARK(SnapSearchPerMove)->Unit(benchmark::kMicrosecond);

// A 16 x 16 24-bit bitmap of one colour.
bool WriteBitmap(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // A row of 16 pixels takes 48 bytes, already a multiple of 4, so the rows need no padding.
    // With 54 bytes of headers the file has 822 bytes.
    const int size = 16, rowBytes = size * 3, pixels = rowBytes * size;
    auto put16 = [&](int v) { std::fputc(v & 0xFF, file), std::fputc((v >> 8) & 0xFF, file); };
    auto put32 = [&](int v) { put16(v & 0xFFFF), put16((v >> 16) & 0xFFFF); };
    std::fputs("BM", file);
    put32(54 + pixels), put32(0), put32(54);
    put32(40), put32(size), put32(size), put16(1), put16(24), put32(0), put32(pixels), put32(2835), put32(2835),
        put32(0), put32(0);
    for (int i = 0; i < size * size; ++i)
        std::fputc(200, file), std::fputc(120, file), std::fputc(40, file);
    // fclose writes out what is still buffered, so its result also reports a failure at that
    // point.
    return std::fclose(file) == 0;
}

void FullRepaintOfAHundredTiledAreas(benchmark::State& state)
{
    if (!AttachAndBind(state))
        return;
    win::TemporaryFolder folder;
    if (!WriteBitmap(folder.Posix("tile.bmp"))) {
        state.SkipWithError("no texture bitmap");
        return;
    }
    fliesen::TileRecord record = fliesen::MakeRectangleTile(20, 20);
    record.SetTexturFile(folder.Windows("tile.bmp"));
    std::vector<uint8_t> bytes(fliesen::kTileRecordSize);
    fliesen::WriteTileRecord(record, bytes.data());
    fwAddFliesenMetaData(bytes.data(), static_cast<int32_t>(bytes.size()), 1, 0, "tile");
    HWND form = OpenWindow();
    fliesen::EngineState& engine = Engine();
    int tiled = 0;
    for (int i = 0; i < 100; ++i) {
        const std::vector<PointF> polygon = Polygon(2.5f + 5 * (i % 20), 5 + 10 * (i / 20), 3.5f, 20);
        fliesen::CBereich* area = engine.areas.AddPolygonBereich(polygon.data(), 20, fliesen::kKindTiled, 0x26);
        area->RecomputeBoundingBox();
        // Successes are counted so that a single area without tiles rejects the run; otherwise a
        // repaint with less to draw would be timed.
        tiled += fliesen::LayoutTiles(*area, 0, 15, 0.5f, 0xC0C0C0, PointF{0, 0}) ? 1 : 0;
    }
    if (tiled != 100) {
        state.SkipWithError("the areas could not be tiled");
        return;
    }
    HWND window = engine.tileWindow;
    for (auto _ : state) {
        // Marks the whole client as dirty. Without it UpdateWindow would find nothing to paint;
        // with it the paint message is handled before UpdateWindow returns, and so within the
        // timed round.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    RECT client;
    GetClientRect(window, &client);
    state.counters["pixels"] = static_cast<double>(client.right) * client.bottom;
    DestroyWindow(form);
    CleanupDLL();
}
BENCHMARK(FullRepaintOfAHundredTiledAreas)->Unit(benchmark::kMillisecond);

}  // namespace
