// The tile engine's plan image: merging the element being edited into the plan image of a
// building of 500 elements (at most 100 ms), as UpdateFP does after every edit session.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "fliesen/EngineState.h"
#include "fliesen/PlanImage.h"
#include "fliesen/PlanStore.h"
#include "fliesen/Zudedor.h"
#include "win/WinModule.h"

namespace {

using fliesen::PointF;

constexpr int kElements = 500;
constexpr int kAreasPerElement = 4;

// A closed 20-gon around (cx, cy).
std::vector<PointF> Polygon(float cx, float cy)
{
    std::vector<PointF> points;
    for (int k = 0; k <= 20; ++k) {
        const float a = 2 * static_cast<float>(M_PI) * static_cast<float>(k % 20) / 20;
        points.push_back({cx + std::cos(a), cy + std::sin(a)});
    }
    return points;
}

// A building of 500 walls, each with four tiled areas of 20 points cut into ten triangles and
// two guide lines, every wall using two of 50 articles.
fliesen::PlanContent Building()
{
    fliesen::PlanContent building;
    for (int e = 0; e < kElements; ++e) {
        fliesen::PlanElement element;
        element.id = static_cast<uint32_t>(1000 + e);
        element.key = 1;
        element.box = {0, 0, 10, 2.5f};
        for (int a = 0; a < kAreasPerElement; ++a) {
            fliesen::PlanArea area;
            area.layerId = static_cast<uint32_t>(a + 1);
            area.outline = Polygon(1.5f + 2 * a, 1.25f);
            area.tileIds = {static_cast<uint32_t>(1 + (e + a % 2) % 50)};
            area.pieces.assign(1, std::vector<PointF>(area.outline.begin(), area.outline.begin() + 18));
            area.cellWidth = area.cellHeight = 20.5f;
            element.areas.push_back(area);
        }
        element.guideLines.resize(2);
        building.elements.push_back(element);
    }
    for (uint32_t id = 1; id <= 50; ++id)
        building.strings[id] = "Article " + std::to_string(id) + "\tarticle.bmp";
    return building;
}

void MergeAnElementIntoFiveHundred(benchmark::State& state)
{
    fliesen::OnProcessAttach(GetModuleHandleA(nullptr), "Z:\\nonexistent\\fp.ini");
    fliesen::EngineState& engine = fliesen::Engine();
    const std::vector<uint8_t> building = fliesen::WritePlanImage(Building());
    // The element being edited: one of the building's walls, with its areas.
    const std::vector<PointF> working{{0, 0}, {10, 0}, {10, 2.5f}, {0, 2.5f}};
    fliesen::SetWorkingAreaOutline(working.data(), 4, 1250, 1);
    for (int a = 0; a < kAreasPerElement; ++a) {
        const std::vector<PointF> outline = Polygon(1.5f + 2 * a, 1.25f);
        engine.areas.AddPolygonBereich(outline.data(), static_cast<int>(outline.size()), fliesen::kKindTiled, 0x26);
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine.planImage = building;
        state.ResumeTiming();
        fliesen::ReplaceElementInPlan(fliesen::CurrentElementPlan());
    }
    fliesen::PlanContent merged;
    if (!fliesen::ReadCurrentPlan(merged) || merged.elements.size() != kElements ||
        merged.elements.back().id != 1250)
        state.SkipWithError("the merge lost or misplaced an element");
    state.counters["image_bytes"] = static_cast<double>(engine.planImage.size());
    CleanupDLL();
}
BENCHMARK(MergeAnElementIntoFiveHundred)->Unit(benchmark::kMillisecond);

}  // namespace
