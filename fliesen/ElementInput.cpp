// The element's geometry as the host hands it over: the working-area outline, the wall-corner
// lines and the openings, and polygons imported from a drawing that the user places as a sheet.
// Ceilings are mirrored in x so that the plan shows them as seen from below.
#include <algorithm>
#include <cstring>
#include <vector>

#include "com/SafeArray.h"
#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/Zudedor.h"
#include "win/WinInput.h"
#include "win/WinPaint.h"
#include "win/WinWindowGeometry.h"

using namespace fliesen;

namespace {

constexpr int32_t kKeyCeiling = 2;
constexpr uint16_t kOpeningFlags = kBereichVisible;
constexpr uint16_t kImportedFlags = kBereichPenFollowsSelection | kBereichVisible | kBereichMovable;
constexpr ULONG kPointSize = 8;   // two 32-bit floats
constexpr ULONG kCornerSize = 8;  // float position, 16-bit flag, padding

// Access to the data of a one-dimensional array of `count` elements of `elementSize` bytes,
// released on every path. Not valid for a null or multi-dimensional array, another element size,
// a count outside the array, or an array whose data cannot be reached.
class ArrayAccess {
public:
    ArrayAccess(SAFEARRAY* array, int32_t count, ULONG elementSize)
    {
        if (!array || SafeArrayGetDim(array) != 1 || SafeArrayGetElemsize(array) != elementSize || count < 0 ||
            static_cast<ULONG>(count) > array->rgsabound[0].cElements)
            return;
        void* data = nullptr;
        if (SafeArrayAccessData(array, &data) < 0)
            return;
        m_array = array;
        m_data = data;
    }
    ~ArrayAccess()
    {
        if (m_array)
            SafeArrayUnaccessData(m_array);
    }
    ArrayAccess(const ArrayAccess&) = delete;
    ArrayAccess& operator=(const ArrayAccess&) = delete;

    bool Valid() const { return m_array != nullptr; }
    const void* Data() const { return m_data; }

private:
    SAFEARRAY* m_array = nullptr;
    const void* m_data = nullptr;
};

// The points of a point list; false for a list the engine cannot read, and, with the reason traced,
// for one with a point that a plan cannot hold.
bool ReadPoints(const PointList* list, std::vector<PointF>& points, const char* caller)
{
    if (!list)
        return false;
    ArrayAccess access(list->points, list->count, kPointSize);
    if (!access.Valid())
        return false;
    const auto* first = static_cast<const PointF*>(access.Data());
    if (!ArePlanPoints(first, static_cast<size_t>(list->count))) {
        DebugTrace("%s: refused: a point is not a number or lies beyond %.0f m\n", caller,
                   static_cast<double>(kPlanLargestValue));
        return false;
    }
    points.assign(first, first + list->count);
    return true;
}

bool BoxesOverlap(const BoxF& a, const BoxF& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

int32_t AddBauteilOutline(const PointList* list, uint8_t kind)
{
    std::vector<PointF> points;
    if (!ReadPoints(list, points, "opening") || points.empty())
        return 0;
    EngineState& engine = Engine();
    if (engine.workingArea.elementKey == kKeyCeiling && kind == kKindFloorHole)
        for (PointF& p : points)
            p.x = engine.mirrorSum - p.x;
    // Openings are not stored, but they cut the stored pieces of the areas below them.
    if (!ArePlanPoints(points.data(), points.size()))
        return 0;
    CBereich* added = engine.areas.AddPolygonBereich(points.data(), static_cast<int>(points.size()), kind, kOpeningFlags);
    if (!added)
        return 0;
    if (kind == kKindWallOpening || kind == kKindFloorHole) {
        const CBereich* working = engine.workingArea.outline.get();
        if (!working || !BoxesOverlap(added->boundingBox, working->boundingBox)) {
            engine.areas.Remove(added);
            return 0;
        }
    }
    return 1;
}

// Normalises the imported set to its lower-left corner at the origin and divides it by `scale`.
void ScaleImportedSet(float scale)
{
    CBereichListe& areas = Engine().areas;
    const BoxF box = areas.ImportedBox();
    for (const auto& member : areas.ImportedPolygons()) {
        for (PointF& p : member->outline)
            p = PointF{(p.x - box.minX) / scale, (p.y - box.minY) / scale};
        member->RecomputeBoundingBox();
    }
}

// Creates the sheet over the scaled set, puts its upper-left corner under the pointer in the
// middle of the tile window and starts moving it there.
void StartSheetMove()
{
    EngineState& engine = Engine();
    CBereichListe& areas = engine.areas;
    if (engine.selectedArea) {
        engine.selectedArea->SetSelected(false);
        engine.selectedArea = nullptr;
        SendEvent(kEventSelectionChanged);
    }
    const BoxF box = areas.ImportedBox();
    auto sheet = std::make_unique<CBereich>(kKindTiled, kBereichSheet);
    const PointF corners[4] = {{box.minX, box.minY}, {box.maxX, box.minY}, {box.maxX, box.maxY}, {box.minX, box.maxY}};
    sheet->SetPolygon(corners, 4);

    RECT client{0, 0, 0, 0};
    if (engine.tileWindow)
        GetClientRect(engine.tileWindow, &client);
    POINT centre{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
    const PointF world = engine.transform.ToWorld(centre);
    if (engine.tileWindow) {
        POINT screen = centre;
        ClientToScreen(engine.tileWindow, &screen);
        SetCursorPos(screen.x, screen.y);
    }
    sheet->Translate(world.x - box.minX, world.y - box.maxY);
    sheet->RecomputeBoundingBox();
    sheet->SetSelected(true);
    engine.selectedArea = sheet.get();
    areas.ImportedPolygons().push_back(std::move(sheet));
    SendEvent(kEventSheetMove);
    if (engine.tileWindow)
        UpdateWindow(engine.tileWindow);
    // The sheet is not movable by itself: only the sheet mode lets the move start, so the engine
    // enters it here rather than leaving a move that never began to the caller's later switch.
    engine.workingMode = kModeSheetMove;
    fwMoveSelectedItem(kPhaseStart, world.x, world.y);
    fwMoveSelectedItem(kPhaseDrag, world.x, world.y);
}

}  // namespace

int32_t fwSetWorkingArea(const PointList* pointList, int32_t elementId, int32_t elementKey)
{
    std::vector<PointF> points;
    // The whole-surface area is stored with a copy of this outline.
    if (!ReadPoints(pointList, points, "fwSetWorkingArea") || points.empty() ||
        points.size() >= kPlanLargestPointCount)
        return 0;
    float mirrorSum = 0;
    if (elementKey == kKeyCeiling) {
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](PointF a, PointF b) { return a.x < b.x; });
        mirrorSum = low->x + high->x;
        for (PointF& p : points)
            p.x = mirrorSum - p.x;
        // Rounding may carry a point on the bound a hair beyond it.
        if (!ArePlanPoints(points.data(), points.size()))
            return 0;
    }
    if (!SetWorkingAreaOutline(points.data(), static_cast<int>(points.size()), elementId, elementKey))
        return 0;
    EngineState& engine = Engine();
    if (elementKey == kKeyCeiling)
        engine.mirrorSum = mirrorSum;
    engine.view.cornerLines.clear();
    engine.hoveredArea = nullptr;
    engine.areas.Clear();
    engine.guideLines.Clear();
    engine.selectedArea = nullptr;
    engine.selectedGuideLine = -1;
    return 1;
}

int32_t fwSetCorners(int32_t count, SAFEARRAY** cornerArray)
{
    if (!cornerArray)
        return 0;
    ArrayAccess access(*cornerArray, count, kCornerSize);
    if (!access.Valid())
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(access.Data());
    // The lines are drawn at their positions: one beyond any plan is refused with the array.
    for (int32_t i = 0; i < count; ++i) {
        float position;
        std::memcpy(&position, bytes + i * kCornerSize, sizeof position);
        if (!IsPlanValue(position))
            return 0;
    }
    EngineState& engine = Engine();
    engine.view.cornerLines.clear();
    for (int32_t i = 0; i < count; ++i) {
        float position;
        int16_t vertical;
        std::memcpy(&position, bytes + i * kCornerSize, sizeof position);
        std::memcpy(&vertical, bytes + i * kCornerSize + 4, sizeof vertical);
        CornerLine line;
        line.position = position;
        line.vertical = vertical != 0;
        engine.view.cornerLines.push_back(line);
    }
    engine.flags &= ~kFlagCornersValid;
    return 1;
}

int32_t fwAddWandloch(const PointList* pointList) { return AddBauteilOutline(pointList, kKindWallOpening); }
int32_t fwAddBodenloch(const PointList* pointList) { return AddBauteilOutline(pointList, kKindFloorHole); }
int32_t fwAddFenster(const PointList* pointList) { return AddBauteilOutline(pointList, kKindWindow); }
int32_t fwAddTuer(const PointList* pointList) { return AddBauteilOutline(pointList, kKindDoor); }

int32_t fwImportPolygonFromFile(const PointList* pointList, float scale, int32_t mode)
{
    EngineState& engine = Engine();
    CBereichListe& areas = engine.areas;
    switch (mode) {
    case 0:
        areas.ClearImported();
        return 1;
    case 1: {
        std::vector<PointF> points;
        // The outline keeps room for its closing point within what a plan's count holds.
        if (!pointList || pointList->count > engine.maxPolyPoints ||
            static_cast<size_t>(pointList->count) >= kPlanLargestPointCount ||
            !ReadPoints(pointList, points, "fwImportPolygonFromFile") || points.empty())
            return 0;
        auto polygon = std::make_unique<CBereich>(kKindTiled, kImportedFlags);
        polygon->SetPolygon(points.data(), static_cast<int>(points.size()));
        areas.ImportedPolygons().push_back(std::move(polygon));
        return 1;
    }
    case 2: {
        const BoxF box = areas.ImportedBox();
        return box.maxX - box.minX > 0 && box.maxY - box.minY > 0 ? 1 : 0;
    }
    case 3:
        if (scale > 0) {
            // Nothing to place: a sheet over an empty set would have no extent.
            const BoxF box = areas.ImportedBox();
            if (box.minX > box.maxX)
                return 0;
            // A scale that blows the set up beyond what a plan holds places nothing.
            if (!IsPlanValue((box.maxX - box.minX) / scale) || !IsPlanValue((box.maxY - box.minY) / scale)) {
                DebugTrace("fwImportPolygonFromFile: refused: at the scale %g the drawing exceeds %.0f m\n",
                           static_cast<double>(scale), static_cast<double>(kPlanLargestValue));
                return 0;
            }
            ScaleImportedSet(scale);
            StartSheetMove();
        } else {
            SendEvent(kEventSheetRectangle);
        }
        return 1;
    default: return 0;
    }
}
