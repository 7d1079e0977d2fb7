// The tile engine's object list and texture cache: the visible pieces of 100 tiled areas of 20
// points under 10 openings (RecalcZOrder, at most 200 ms) and 10,000 texture cache lookups by
// names of mixed case (at most 5 ms).
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <mutex>
#include <string>
#include <vector>

#include "HvRender/HvRender.h"
#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"
#include "win/WinModule.h"
#include "win/WinPath.h"

namespace {

using fliesen::Engine;
using fliesen::PointF;

// Times two parts of the tile engine on data built through its own calls. Each benchmark attaches
// the engine, binds the rendering library, fills one member of the state shared through Engine(),
// runs its timed loop and ends with CleanupDLL. A failed bind marks the run as skipped, and the
// timed loop then makes no rounds. The benchmark library may call a function several times to
// settle the number of rounds, so attaching and filling are repeated in each call, outside the
// timing.
void AttachAndBind(benchmark::State& state)
{
    fliesen::OnProcessAttach(GetModuleHandleA(nullptr), "Z:\\nonexistent\\fp.ini");
    if (!LoadHalvoLibraries(win::ToWindowsPath(HVRENDER_FOLDER).c_str()))
        state.SkipWithError("the rendering library does not bind");
}

void RecalcZOrderOfAHundredAreas(benchmark::State& state)
{
    AttachAndBind(state);
    const std::vector<PointF> working{{0, 0}, {100, 0}, {100, 50}, {0, 50}};
    fliesen::SetWorkingAreaOutline(working.data(), 4, 1, 1);
    fliesen::CBereichListe& list = Engine().areas;
    for (int i = 0; i < 100; ++i) {
        // Overlapping 20-gons on a 20 x 5 grid.
        std::vector<PointF> polygon;
        // Centres lie 5 apart across and 10 apart down: i = 21 gives (7.5, 15). With a radius of
        // 4, neighbours in a row overlap by up to 3, while the rows stay 2 apart.
        const float cx = 2.5f + 5 * (i % 20), cy = 5 + 10 * (i / 20);
        for (int k = 0; k < 20; ++k) {
            const float a = 2 * static_cast<float>(M_PI) * k / 20;
            polygon.push_back({cx + 4 * std::cos(a), cy + 4 * std::sin(a)});
        }
        list.AddPolygonBereich(polygon.data(), 20, fliesen::kKindTiled, 0);
    }
    for (int i = 0; i < 10; ++i) {
        // The openings span y = 20 to 28, so they meet only the row centred on y = 25, which
        // reaches from 21 to 29.
        const float x = 3 + 10 * i;
        list.AddRectBereich(x, 20, x + 3, 28, fliesen::kKindWindow);
    }
    for (auto _ : state)
        list.RecalcZOrder();
    size_t pieces = 0;
    for (size_t i = 0; i < list.Size(); ++i)
        pieces += list.At(i)->pieces.size();
    state.counters["pieces"] = static_cast<double>(pieces);
    if (pieces < 100)
        state.SkipWithError("the areas got no pieces");
    CleanupDLL();
}
BENCHMARK(RecalcZOrderOfAHundredAreas)->Unit(benchmark::kMillisecond);

void TenThousandCacheLookups(benchmark::State& state)
{
    AttachAndBind(state);
    fliesen::CTexturCache& cache = Engine().textures;
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "C:\\Halvo\\Texturen\\Fliese" + std::to_string(i) + ".bmp";
        lmtextyp* texture = nullptr;
        lmMakeEmptyTex(&texture);
        cache.Add(name, texture, BITMAPINFOHEADER{});
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Odd entries are looked up in capitals, so half the lookups differ in case from the
        // stored name.
        names.push_back(i % 2 ? upper : name);
    }
    for (auto _ : state) {
        // Taken once a round, so the 10,000 lookups share the cost of a single locking.
        std::lock_guard lock(cache.Lock());
        for (int i = 0; i < 10000; ++i) {
            lmtextyp* texture = nullptr;
            cache.LoadTextur(names[static_cast<size_t>(i) % names.size()], nullptr, &texture);
            benchmark::DoNotOptimize(texture);
        }
    }
    CleanupDLL();
}
BENCHMARK(TenThousandCacheLookups)->Unit(benchmark::kMillisecond);

}  // namespace
