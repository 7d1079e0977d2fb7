// The mesh record pools under a mixed load of allocations and releases, the one-by-one deletion of
// every face of a grid (the container's list removals are linear, so this grows with the square of
// the mesh size), the creator's large grids and spheres, the smooth region of a large grid, and the
// editor's subdivision and reversal of a whole grid, the chamfer of every edge of a subdivided box
// and a cut across a grid.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvTopoMeshEditor.h"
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

// A side × side grid of quads through the creator (expected well under a second at 300).
void MakeRectGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto mesh = std::make_unique<CtvTopoMesh>();
        CtvTopoMeshCreator(mesh.get()).MakeRectGrid(10, side, side);
        if (mesh->GetFaceCount() != side * side)
            state.SkipWithError("the grid is not whole");
        state.PauseTiming();  // destroying the mesh is not the creator's time
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// A closed sphere of segments × rings (expected well under a second at 256 × 128).
void MakeSphere(benchmark::State& state)
{
    const int segments = static_cast<int>(state.range(0));
    const int rings = static_cast<int>(state.range(1));
    for (auto _ : state) {
        auto mesh = std::make_unique<CtvTopoMesh>();
        CtvTopoMeshCreator(mesh.get()).MakeSphere(1, static_cast<float>(2 * M_PI), segments, rings);
        if (mesh->GetFaceCount() != segments * rings)
            state.SkipWithError("the sphere is not whole");
        state.PauseTiming();
        mesh.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * segments * rings);
}

// The smooth region from a corner of a flat side × side grid: the whole grid.
void SmoothRegion(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    CtvTopoMesh mesh;
    CtvTopoMeshCreator(&mesh).MakeRectGrid(10, side, side);
    for (auto _ : state) {
        CtvCollection<CtvFace*> region;
        mesh.CollectSmoothRegion(mesh.GetFace(0), 0.01, region);
        if (region.GetCount() != side * side)
            state.SkipWithError("the region is not the whole grid");
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Subdivides every quad of a side × side grid.
void SubdivideGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CtvTopoMesh mesh;
        BuildGrid(mesh, side, side);
        state.ResumeTiming();
        CtvTopoMeshEditor(&mesh).Subdivide(false);
        if (mesh.GetFaceCount() != 4 * side * side)
            state.SkipWithError("not every quad was subdivided");
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Turns a side × side grid of quads inside out.
void ReverseGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CtvTopoMesh mesh;
        BuildGrid(mesh, side, side);
        state.ResumeTiming();
        CtvTopoMeshEditor(&mesh).ReverseMesh();
        if (mesh.GetFaceCount() != side * side)
            state.SkipWithError("faces were lost");
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// Chamfers every edge of a subdivided box of side × side × side cells by one level.
void ChamferBox(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CtvTopoMesh mesh;
        CtvTopoMeshCreator(&mesh).MakeSubdividedBox(2, side, side, side);
        const int faces = mesh.GetFaceCount();
        const CtvCollection<CtvEdge*> edges = mesh.edges;
        state.ResumeTiming();
        if (CtvTopoMeshEditor(&mesh).ChamferEdges(edges, 0.25, 1) != CtvTopoMeshEditor::kDone ||
            mesh.GetFaceCount() <= faces)
            state.SkipWithError("the chamfer did not run");
    }
    state.SetItemsProcessed(state.iterations() * 6 * side * side);
}

// Cuts a side × side grid in two along the chain across its middle row.
void CutGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        CtvTopoMesh mesh;
        BuildGrid(mesh, side, side);
        CtvCollection<CtvEdge*> chain;
        const int row = side / 2 * (side + 1);
        for (int c = 0; c < side; ++c)
            chain.Append(EdgeOf(mesh, row + c, row + c + 1));
        state.ResumeTiming();
        if (CtvTopoMeshEditor(&mesh).CutAlongEdges(chain, 0.1) != CtvTopoMeshEditor::kDone)
            state.SkipWithError("the cut was refused");
    }
    state.SetItemsProcessed(state.iterations() * side);
}

}  // namespace

BENCHMARK(MixedOrder<FromPool>)->Name("PoolMixedOrder")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedOrder<FromHeap>)->Name("HeapMixedOrder")->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(DeleteGridFaces)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeRectGrid)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(MakeSphere)->Args({256, 128})->Unit(benchmark::kMillisecond);
BENCHMARK(SmoothRegion)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(SubdivideGrid)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(ReverseGrid)->Arg(317)->Unit(benchmark::kMillisecond);  // about 100,000 faces
BENCHMARK(ChamferBox)->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(CutGrid)->Arg(50)->Unit(benchmark::kMillisecond);
