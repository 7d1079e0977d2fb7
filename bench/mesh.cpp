// The mesh record pools under a mixed load of allocations and releases, and the one-by-one deletion
// of every face of a grid (the container's list removals are linear, so this grows with the square
// of the mesh size).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>
#include <random>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvVertex.h"

namespace {

// Vertices from their pool, and the same records from the general heap for comparison.
struct FromPool {
    static CtvVertex* Make(int i) { return new CtvVertex(i, 0, 0); }
    static void Free(CtvVertex* v) { delete v; }
};
struct FromHeap {
    static CtvVertex* Make(int i) { return ::new (::operator new(sizeof(CtvVertex))) CtvVertex(i, 0, 0); }
    static void Free(CtvVertex* v)
    {
        v->~CtvVertex();
        ::operator delete(v);
    }
};

// `count` vertex allocations, each followed by a release of a random live vertex two times out of
// five, then the release of all that are left, in random order. The random releases touch records
// all over memory, so cache misses weigh more than the allocator itself.
template <class Allocator>
void MixedOrder(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::mt19937 random(11);
        std::vector<CtvVertex*> live;
        live.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            live.push_back(Allocator::Make(i));
            if (random() % 5 < 2) {
                const size_t k = random() % live.size();
                Allocator::Free(live[k]);
                live[k] = live.back();
                live.pop_back();
            }
        }
        std::shuffle(live.begin(), live.end(), random);
        for (CtvVertex* v : live)
            Allocator::Free(v);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// Deletes the faces of a side × side grid one by one, in random order, each as a top-level delete.
void DeleteGridFaces(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CtvTopoMesh mesh;
        BuildGrid(mesh, side, side);
        std::vector<CtvFace*> order;
        for (int i = 0; i < mesh.GetFaceCount(); ++i)
            order.push_back(mesh.faces.ElementAt(i));
        std::shuffle(order.begin(), order.end(), std::mt19937(5));
        state.ResumeTiming();
        for (CtvFace* f : order) {
            ++mesh.currentMark;
            benchmark::DoNotOptimize(mesh.DeleteFace(f));
        }
        if (mesh.GetFaceCount() + mesh.GetVertexCount() != 0)
            state.SkipWithError("the grid was not deleted whole");
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

}  // namespace

BENCHMARK(MixedOrder<FromPool>)->Name("PoolMixedOrder")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedOrder<FromHeap>)->Name("HeapMixedOrder")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteGridFaces)->Arg(100)->Unit(benchmark::kMillisecond);
