// Cost of the search of a pair's rotation from its images alone, on one thread: two neighbouring
// 640 x 480 views of the tests' synthetic panorama through a 60-degree lens, searched over every
// lens (20 to 130 degrees) as for a pair whose corners gave nothing, and with the lens known.
#include <benchmark/benchmark.h>

#include <memory>

#include "image/CtvImageT.h"
#include "stitch/PairRotationSearch.h"
#include "stitch/tests/support/PanoramaScene.h"

namespace {

using Gray = CtvImageT<CtvGrayT<unsigned char>>;

struct Pair {
    std::unique_ptr<Gray> first, second;
};

const Pair& Views()
{
    static const Pair pair = [] {
        // 320 pixels half across a 60-degree view.
        const stitch_test::PanoramaScene scene(2048, 1024, 640, 480, 320 / 0.57735026918962576, 12, 3);
        Pair p;
        p.first = std::make_unique<Gray>(static_cast<const CtvImage&>(*scene.ShotById(1).image));
        p.second = std::make_unique<Gray>(static_cast<const CtvImage&>(*scene.ShotById(2).image));
        return p;
    }();
    return pair;
}

void BM_SearchPairRotation(benchmark::State& state)
{
    const Pair& pair = Views();
    const bool known = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            SearchPairRotation(*pair.first, *pair.second, known ? 60 : 130, known ? 60 : 20).size());
}
BENCHMARK(BM_SearchPairRotation)->ArgName("lens_known")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
