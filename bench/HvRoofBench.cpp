// The roof dialogs keep up to a hundred live copies of a roof (undo and redo) and validate the roof
// after every change: both must stay well under a millisecond for a 20-face roof with 5 dormers.
#include <benchmark/benchmark.h>

#include "HvRoof/HvRoof.h"
#include "HvRoof/HvRoofTest.h"

namespace {

void CopyRoof(benchmark::State& state)
{
    DACH_Struktur* roof = HvRoofTest_MakeBenchmarkRoof(5);
    for (auto _ : state) {
        DACH_Struktur* copy = nullptr;
        Dach32CopyHandle(roof, &copy);
        benchmark::DoNotOptimize(copy);
        Dach32FreeHandle(&copy);
    }
    Dach32FreeHandle(&roof);
}
BENCHMARK(CopyRoof)->Unit(benchmark::kMicrosecond);

void ValidateRoof(benchmark::State& state)
{
    DACH_Struktur* roof = HvRoofTest_MakeBenchmarkRoof(5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(Dach32AusmittlungMansarddachVieleck(1, roof));
        benchmark::DoNotOptimize(Dach32lVaterFlaechenAktualisieren(roof));
        benchmark::DoNotOptimize(Dach32bTestGaubeAnpassen(roof));
    }
    Dach32FreeHandle(&roof);
}
BENCHMARK(ValidateRoof)->Unit(benchmark::kMicrosecond);

}  // namespace
