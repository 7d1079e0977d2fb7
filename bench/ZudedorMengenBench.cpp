// The tile engine's quantities file: Zudedor.men for a building of 500 elements, each of 8 tiled
// areas of 12 points and a whole-surface area, from the current plan image merged with the
// edited element, built as text and written (at most 100 ms).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/MengenFile.h"
#include "fliesen/PlanImage.h"
#include "fliesen/Zudedor.h"
#include "win/TemporaryFolder.h"
#include "win/WinModule.h"

namespace {

using fliesen::PointF;

// Builds a synthetic building, stores it as the engine's current plan image, selects its last
// element for editing and times the writing of the quantities file. Element and Polygon supply the
// areas, and the string table filled before the image is written names the tiles 1 to 40 that they
// use. The output goes to a temporary folder by way of TMPDIR, and its size is checked after the
// loop, so that a file with too little in it fails the run.
constexpr int kElements = 500;
constexpr int kAreasPerElement = 8;
constexpr int kPointsPerArea = 12;

// Closes the outline by repeating the first point, so 12 corners give 13 points.
std::vector<PointF> Polygon(float cx, float cy)
{
    std::vector<PointF> points;
    for (int k = 0; k < kPointsPerArea; ++k) {
        const float a = 2 * static_cast<float>(M_PI) * k / kPointsPerArea;
        points.push_back({cx + 0.2f * std::cos(a), cy + 0.2f * std::sin(a)});
    }
    points.push_back(points.front());
    return points;
}

fliesen::PlanElement Element(uint32_t id)
{
    fliesen::PlanElement element;
    element.id = id;
    element.key = 1;
    element.box = fliesen::BoxF{0, 0, 4, 2.5f};
    for (int i = 0; i < kAreasPerElement; ++i) {
        fliesen::PlanArea area;
        area.layerId = static_cast<uint32_t>(i + 1);
        area.flags = fliesen::kBereichVisible | fliesen::kBereichMovable;
        area.jointWidth = 0.5f;
        area.jointColour = 12632256;
        area.angle = 15.0f * static_cast<float>(i);
        area.originX = 0.5f * static_cast<float>(i);
        area.originY = 0.25f;
        area.cellWidth = area.cellHeight = 20.5f;
        // Centres run from x = 0.25 to 3.75 in steps of 0.5; with a radius of 0.2 the areas stay
        // apart and inside the 4 x 2.5 box.
        area.outline = Polygon(0.5f * static_cast<float>(i) + 0.25f, 1.25f);
        // Wraps into 1 to 40, the ids that get strings below: element 39 starts with tile 40,
        // element 40 with tile 1.
        area.tileIds = {static_cast<uint32_t>(1 + (id + static_cast<uint32_t>(i)) % 40)};
        element.areas.push_back(area);
    }
    fliesen::PlanArea whole;
    whole.flags = fliesen::kBereichFixed | fliesen::kBereichVisible;
    whole.outline = {{0, 0}, {4, 0}, {4, 2.5f}, {0, 2.5f}, {0, 0}};
    whole.tileIds = {0};
    element.areas.push_back(whole);
    return element;
}

void QuantitiesFileOfFiveHundredElements(benchmark::State& state)
{
    win::TemporaryFolder folder;
    // Set before the file is written, so that Zudedor.men lands in this folder, where its size is
    // read later.
    setenv("TMPDIR", folder.PosixPath().c_str(), 1);
    fliesen::OnProcessAttach(GetModuleHandleA(nullptr), "Z:\\nonexistent\\fp.ini");
    fliesen::PlanContent building;
    for (uint32_t id = 1; id <= kElements; ++id)
        building.elements.push_back(Element(id));
    for (uint32_t tile = 1; tile <= 40; ++tile)
        building.strings[tile] = "Fliese " + std::to_string(tile) + "\tfliese" + std::to_string(tile) + ".bmp";
    fliesen::Engine().planImage = fliesen::WritePlanImage(building);

    // The edited element is the last of the building, with its areas in the object list.
    const PointF working[] = {{0, 0}, {4, 0}, {4, 2.5f}, {0, 2.5f}};
    fliesen::SetWorkingAreaOutline(working, 4, kElements, 1);
    FPInitialize(0);
    size_t bytes = 0;
    for (auto _ : state) {
        if (!fliesen::WriteMengenFile()) {
            state.SkipWithError("Zudedor.men was not written");
            break;
        }
    }
    std::error_code error;
    bytes = static_cast<size_t>(std::filesystem::file_size(folder.Posix("Zudedor.men"), error));
    state.counters["bytes"] = static_cast<double>(bytes);
    // The bound is 500 x 8 x 100 = 400,000 bytes, an average of 100 for each tiled area; the
    // whole-surface areas are left out of the sum.
    if (bytes < 500 * kAreasPerElement * 100)
        state.SkipWithError("the file lacks areas");
    CleanupDLL();
    unsetenv("TMPDIR");
}
BENCHMARK(QuantitiesFileOfFiveHundredElements)->Unit(benchmark::kMillisecond);

}  // namespace
