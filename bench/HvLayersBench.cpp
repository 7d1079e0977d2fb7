// The stair dialogs read a plan drawing each time the user moves through the plan models: a 20 MB
// drawing of 100,000 polylines must read in well under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HvLayers/HvLayers.h"
#include "win/TemporaryFolder.h"
#include "win/WinPath.h"

namespace {

constexpr int kPolylines = 100'000;
constexpr int kVertices = 6;

// LWPOLYLINEs of kVertices vertices with coordinates of six decimals, as drawing programs write them.
std::string LargeDrawing()
{
    std::string text = "  0\nSECTION\n  2\nENTITIES\n";
    char number[64];
    for (int i = 0; i < kPolylines; ++i) {
        text += "  0\nLWPOLYLINE\n  5\n";
        text += std::to_string(i + 100);
        text += "\n  8\nPLAN\n 90\n" + std::to_string(kVertices) + "\n 70\n" + std::to_string(i % 2) + "\n";
        for (int v = 0; v < kVertices; ++v) {
            std::snprintf(number, sizeof number, " 10\n%.6f\n 20\n%.6f\n", (i % 1000) * 1.5 + v * 0.25, (i / 1000) * 2.5 - v * 0.125);
            text += number;
        }
    }
    return text + "  0\nENDSEC\n  0\nEOF\n";
}

void ReadLargeDrawing(benchmark::State& state)
{
    win::TemporaryFolder folder;
    const std::string text = LargeDrawing();
    const std::string path = folder.Posix("plan.dxf");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file || std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fclose(file) != 0) {
        state.SkipWithError("cannot write the drawing");
        return;
    }
    const std::string windowsPath = win::ToWindowsPath(path);
    for (auto _ : state) {
        if (!ImportReReadAFile(windowsPath.c_str(), 0)) {
            state.SkipWithError("the drawing was refused");
            break;
        }
        HvLayersImportInfo info{};
        ImportGetInfo(&info);
        std::vector<float> points(size_t(info.lPunktWerte));
        std::vector<int32_t> indices(size_t(info.lIndexWerte));
        benchmark::DoNotOptimize(ImportGetLines(points.data(), indices.data(), nullptr));
        ImportReset();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["megabytes"] = double(text.size()) / 1e6;
}
BENCHMARK(ReadLargeDrawing)->Unit(benchmark::kMillisecond);

}  // namespace
