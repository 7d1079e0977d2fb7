// The marker database: bulk loading (Append, then one Sort of every line order) and the walk over
// one shot's markers (one Query, a binary search per call, then a short linear walk).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/CtvMarker.h"
#include "core/CtvMarkerDatabase.h"

namespace {

constexpr int kMarkersPerShot = 50;

// `count` markers spread over shots of kMarkersPerShot each, in both classes, appended in a
// shuffled order as a project reader or the stitching would hand them over.
void Fill(CtvMarkerDatabase& markers, int count)
{
    std::vector<int> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        order[static_cast<size_t>(i)] = i;
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    CtvMarker marker;
    for (int i : order) {
        marker.x = i;
        marker.residual = i % 7;
        markers.Append(marker, (i % 2) * 4, 0, 0x01000000 | (i / kMarkersPerShot), i);
    }
}

void AppendAndSort(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CtvMarkerDatabase markers;
        Fill(markers, count);
        benchmark::DoNotOptimize(markers.Sort());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(AppendAndSort)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Should stay roughly flat from 10^4 to 10^6 markers: only the binary search grows, with log N.
void QueryShotLine(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CtvMarkerDatabase markers;
    Fill(markers, count);
    markers.Sort();
    const int shots = count / kMarkersPerShot;
    std::mt19937 random(11);
    std::uniform_int_distribution<int> shotOf(0, shots - 1);
    for (auto _ : state) {
        double sum = 0;
        for (auto it = markers.QueryNumbers(4, 0, 0x01000000 | shotOf(random), 0); it.Matches(); it.Next())
            sum += it.GetItem().residual;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(QueryShotLine)->Arg(10000)->Arg(100000)->Arg(1000000);

}  // namespace
