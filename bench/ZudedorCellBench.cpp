// The tile engine's rendered repeat cell: one tile texture and one contour texture of 256 x 256
// pixels for a square tile with joints and for a hexagon (at most 5 ms a cell).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/TileLayouter.h"
#include "fliesen/TileRecord.h"
#include "fliesen/Zudedor.h"
#include "win/ByteOrder.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace {

using fliesen::Engine;

// A 64 x 64 24-bit bitmap of stripes, written where the bench runs.
std::string WriteStripes()
{
    constexpr int kSide = 64;
    const std::string path = "/tmp/zudedor-cell-bench.bmp";
    std::vector<unsigned char> file(54 + kSide * kSide * 3);
    file[0] = 'B', file[1] = 'M';
    win::WriteLittleEndian32(&file[2], static_cast<uint32_t>(file.size()));
    win::WriteLittleEndian32(&file[10], 54);
    win::WriteLittleEndian32(&file[14], 40);
    win::WriteLittleEndian32(&file[18], kSide);
    win::WriteLittleEndian32(&file[22], kSide);
    win::WriteLittleEndian16(&file[26], 1);
    win::WriteLittleEndian16(&file[28], 24);
    for (int i = 0; i < kSide * kSide; ++i)
        file[54 + 3 * i] = static_cast<unsigned char>((i / 8) % 2 ? 200 : 40);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return {};
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);
    return win::ToWindowsPath(path);
}

void RenderCell(benchmark::State& state, const fliesen::TileRecord& shape, float joint)
{
    fliesen::OnProcessAttach(GetModuleHandleA(nullptr), "Z:\\nonexistent\\fp.ini");
    if (!LoadHalvoLibraries(win::ToWindowsPath(HVRENDER_FOLDER).c_str())) {
        state.SkipWithError("the rendering library does not bind");
        return;
    }
    fliesen::TileRecord record = shape;
    record.SetTexturFile(WriteStripes());
    uint8_t bytes[fliesen::kTileRecordSize];
    fliesen::WriteTileRecord(record, bytes);
    if (fwAddFliesenMetaData(bytes, sizeof bytes, 1, 1, "bench") != 1) {
        state.SkipWithError("the tile article was refused");
        return;
    }
    // Each round a joint colour of its own, so that every round renders (as areas of several
    // colours would); the cache is emptied now and then, outside the timing.
    COLORREF colour = 0;
    for (auto _ : state) {
        fliesen::TileLayout layout;
        if (!fliesen::BuildTileTextures(layout, 0, joint, ++colour, static_cast<int>(state.range(0)))) {
            state.SkipWithError("the cell was not rendered");
            break;
        }
        benchmark::DoNotOptimize(layout.tileTexture);
        if (colour % 64 == 0) {
            state.PauseTiming();
            Engine().renderedTextures.Clear();
            state.ResumeTiming();
        }
    }
    CleanupDLL();
}

void SquareCellWithJoints(benchmark::State& state) { RenderCell(state, fliesen::MakeRectangleTile(10, 10), 0.5f); }
// Argument: 1 the tile texture alone, 3 the tile and the contour texture.
BENCHMARK(SquareCellWithJoints)->Arg(fliesen::kBuildTileTexture)->Arg(fliesen::kBuildBothTextures)->Unit(benchmark::kMillisecond);

void HexagonCellWithJoints(benchmark::State& state) { RenderCell(state, fliesen::MakeHexagonTile(5), 0.3f); }
BENCHMARK(HexagonCellWithJoints)->Arg(fliesen::kBuildTileTexture)->Arg(fliesen::kBuildBothTextures)->Unit(benchmark::kMillisecond);

}  // namespace
