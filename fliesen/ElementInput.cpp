// The element's geometry as the host hands it over: the working-area outline, the wall-corner
// lines and the openings, and polygons imported from a drawing that the user places as a sheet.
// Ceilings are mirrored in x so that the plan shows them as seen from below.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "com/SafeArray.h"
#include "fliesen/EngineState.h"
#include "fliesen/Gestures.h"
#include "fliesen/PlanBounds.h"
#include "fliesen/TileView.h"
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
static_assert(kSmallestPlacedDrawing == 1.0f / kZoomMaxScale, "a placed drawing keeps a pixel at the closest zoom");

// Access to the data of a one-dimensional array of `count` elements of `elementSize` bytes,
// released on every path. Not valid, with the reason in Why(), for a null or multi-dimensional
// array, another element size, a count outside the array, or an array whose data cannot be reached.
class ArrayAccess {
public:
    ArrayAccess(SAFEARRAY* array, int32_t count, ULONG elementSize)
    {
        if (!array) {
            m_why = "no array";
            return;
        }
        if (SafeArrayGetDim(array) != 1) {
            m_why = "the array has " + std::to_string(SafeArrayGetDim(array)) + " dimensions; it needs 1";
            return;
        }
        if (SafeArrayGetElemsize(array) != elementSize) {
            m_why = "the array's elements have " + std::to_string(SafeArrayGetElemsize(array)) + " bytes; they need " +
                    std::to_string(elementSize);
            return;
        }
        if (count < 0 || static_cast<ULONG>(count) > array->rgsabound[0].cElements) {
            m_why = "the count " + std::to_string(count) + " lies outside the array's 0 to " +
                    std::to_string(array->rgsabound[0].cElements) + " elements";
            return;
        }
        void* data = nullptr;
        if (SafeArrayAccessData(array, &data) < 0) {
            m_why = "the array's data cannot be reached";
            return;
        }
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
    const std::string& Why() const { return m_why; }

private:
    SAFEARRAY* m_array = nullptr;
    const void* m_data = nullptr;
    std::string m_why;
};

// Why the engine refused: for its trace, and in the person's words (empty for a refusal that only
// a host's mistake can bring about).
struct Reason {
    std::string trace;
    std::string person;
};

// The words a point list's reading refuses it with: what its points are called, in the trace's and
// the person's words, and their unit ("" for a drawing's own units).
struct PointWords {
    const char* name;
    const char* nameForPerson;
    const char* unit;
};
constexpr PointWords kOutlinePoint{"point", "le point", "m"};
constexpr PointWords kMirroredPoint{"mirrored for the ceiling, point", "mis en miroir pour le plafond, le point", "m"};
constexpr PointWords kDrawingPoint{"point", "le point", ""};

// The points of a point list; false, with the reason in `why`, for a list the engine cannot read
// or one with a point that a plan cannot hold.
bool ReadPoints(const PointList* list, const PointWords& words, std::vector<PointF>& points, Reason& why)
{
    if (!list) {
        why = {"no point list", ""};
        return false;
    }
    ArrayAccess access(list->points, list->count, kPointSize);
    if (!access.Valid()) {
        why = {"the point list cannot be read: " + access.Why(), ""};
        return false;
    }
    const auto* first = static_cast<const PointF*>(access.Data());
    const size_t count = static_cast<size_t>(list->count);
    why.trace = PlanPointsRefusal(words.name, first, count, words.unit);
    if (!why.trace.empty()) {
        why.person = PlanPointsRefusalForPerson(words.nameForPerson, first, count, words.unit);
        return false;
    }
    points.assign(first, first + list->count);
    return true;
}

// The points of an outline: a point list as ReadPoints takes it, with at least one point.
bool ReadOutline(const PointList* list, const PointWords& words, std::vector<PointF>& points, Reason& why)
{
    if (!ReadPoints(list, words, points, why))
        return false;
    if (points.empty()) {
        why = {"the outline has no points", "le contour n'a aucun point"};
        return false;
    }
    return true;
}

std::string Box(const BoxF& box)
{
    return "x " + RefusalNumber(box.minX) + " to " + RefusalNumber(box.maxX) + " m, y " + RefusalNumber(box.minY) +
           " to " + RefusalNumber(box.maxY) + " m";
}

std::string BoxForPerson(const BoxF& box)
{
    return "x de " + RefusalNumber(box.minX) + " à " + RefusalNumber(box.maxX) + " m, y de " +
           RefusalNumber(box.minY) + " à " + RefusalNumber(box.maxY) + " m";
}

// The largest outline the engine keeps: a plan counts its points in 16 bits, with room for the
// closing point.
Reason TooManyPoints(size_t count)
{
    return {"the outline has " + std::to_string(count) + " points; a plan holds outlines of fewer than " +
                std::to_string(kPlanLargestPointCount),
            "le contour a " + std::to_string(count) + " points ; un calepinage tient des contours de moins de " +
                std::to_string(kPlanLargestPointCount) + " points"};
}

bool BoxesOverlap(const BoxF& a, const BoxF& b)
{
    return a.minX <= b.maxX && b.minX <= a.maxX && a.minY <= b.maxY && b.minY <= a.maxY;
}

int32_t AddBauteilOutline(const PointList* list, uint8_t kind, const char* caller)
{
    std::vector<PointF> points;
    Reason why;
    auto refuse = [caller](const Reason& reason) {
        TraceRefusal(caller, reason.trace, reason.person);
        return 0;
    };
    if (!ReadOutline(list, kOutlinePoint, points, why))
        return refuse(why);
    EngineState& engine = Engine();
    if (engine.workingArea.elementKey == kKeyCeiling && kind == kKindFloorHole)
        for (PointF& p : points)
            p.x = engine.mirrorSum - p.x;
    // Openings are not stored, but they cut the stored pieces of the areas below them.
    const std::string mirrored = PlanPointsRefusal(kMirroredPoint.name, points.data(), points.size(), "m");
    if (!mirrored.empty())
        return refuse({mirrored, PlanPointsRefusalForPerson(kMirroredPoint.nameForPerson, points.data(),
                                                            points.size(), "m")});
    CBereich* added = engine.areas.AddPolygonBereich(points.data(), static_cast<int>(points.size()), kind, kOpeningFlags);
    if (!added)
        return refuse({"the outline cannot be made", "le contour ne peut pas être formé"});
    // An opening that lies wholly outside its element belongs to another one: it would cut
    // nothing here and only stand in the plan's way.
    const CBereich* working = engine.workingArea.outline.get();
    if (!working || !BoxesOverlap(added->boundingBox, working->boundingBox)) {
        const BoxF box = added->boundingBox;
        engine.areas.Remove(added);
        if (!working)
            return refuse({"no working area is set", "aucune surface à daller n'est donnée"});
        return refuse({"the opening (" + Box(box) + ") lies outside the working area (" + Box(working->boundingBox) + ")",
                       "l'ouverture (" + BoxForPerson(box) + ") se trouve hors de la surface à daller (" +
                           BoxForPerson(working->boundingBox) + ")"});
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
    Reason why;
    auto refuse = [](const Reason& reason) {
        TraceRefusal("fwSetWorkingArea", reason.trace, reason.person);
        return 0;
    };
    // The whole-surface area is stored with a copy of this outline.
    if (!ReadOutline(pointList, kOutlinePoint, points, why))
        return refuse(why);
    if (points.size() >= kPlanLargestPointCount)
        return refuse(TooManyPoints(points.size()));
    float mirrorSum = 0;
    if (elementKey == kKeyCeiling) {
        const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                     [](PointF a, PointF b) { return a.x < b.x; });
        mirrorSum = low->x + high->x;
        for (PointF& p : points)
            p.x = mirrorSum - p.x;
        // Rounding may carry a point on the bound a hair beyond it.
        why.trace = PlanPointsRefusal(kMirroredPoint.name, points.data(), points.size(), "m");
        if (!why.trace.empty())
            return refuse({why.trace, PlanPointsRefusalForPerson(kMirroredPoint.nameForPerson, points.data(),
                                                                 points.size(), "m")});
    }
    if (!SetWorkingAreaOutline(points.data(), static_cast<int>(points.size()), elementId, elementKey, &why.trace,
                               &why.person))
        return refuse(why);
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
    auto refuse = [](const std::string& reason) {
        TraceRefusal("fwSetCorners", reason);
        return 0;
    };
    if (!cornerArray)
        return refuse("no array");
    ArrayAccess access(*cornerArray, count, kCornerSize);
    if (!access.Valid())
        return refuse("the corner lines cannot be read: " + access.Why());
    const auto* bytes = static_cast<const unsigned char*>(access.Data());
    // The lines are drawn at their positions: one beyond any plan is refused with the array.
    for (int32_t i = 0; i < count; ++i) {
        float position;
        std::memcpy(&position, bytes + i * kCornerSize, sizeof position);
        const std::string why = PlanValueRefusal("corner line " + std::to_string(i + 1) + " at", position, "m");
        if (!why.empty())
            return refuse(why);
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

int32_t fwAddWandloch(const PointList* list) { return AddBauteilOutline(list, kKindWallOpening, "fwAddWandloch"); }
int32_t fwAddBodenloch(const PointList* list) { return AddBauteilOutline(list, kKindFloorHole, "fwAddBodenloch"); }
int32_t fwAddFenster(const PointList* list) { return AddBauteilOutline(list, kKindWindow, "fwAddFenster"); }
int32_t fwAddTuer(const PointList* list) { return AddBauteilOutline(list, kKindDoor, "fwAddTuer"); }

int32_t fwImportPolygonFromFile(const PointList* pointList, float scale, int32_t mode)
{
    EngineState& engine = Engine();
    CBereichListe& areas = engine.areas;
    auto refuse = [mode](const Reason& reason) {
        TraceRefusal("fwImportPolygonFromFile", "mode " + std::to_string(mode) + ": " + reason.trace, reason.person);
        return 0;
    };
    switch (mode) {
    case 0:
        areas.ClearImported();
        return 1;
    case 1: {
        std::vector<PointF> points;
        Reason why;
        if (!pointList)
            return refuse({"no point list", ""});
        if (pointList->count > engine.maxPolyPoints)
            return refuse({"the polygon has " + std::to_string(pointList->count) + " points; MaxPolyPoints allows " +
                               std::to_string(engine.maxPolyPoints),
                           "le polygone a " + std::to_string(pointList->count) + " points ; MaxPolyPoints en permet " +
                               std::to_string(engine.maxPolyPoints)});
        // The outline keeps room for its closing point within what a plan's count holds.
        if (pointList->count >= 0 && static_cast<size_t>(pointList->count) >= kPlanLargestPointCount)
            return refuse(TooManyPoints(static_cast<size_t>(pointList->count)));
        if (!ReadOutline(pointList, kDrawingPoint, points, why))
            return refuse(why);
        auto polygon = std::make_unique<CBereich>(kKindTiled, kImportedFlags);
        polygon->SetPolygon(points.data(), static_cast<int>(points.size()));
        areas.ImportedPolygons().push_back(std::move(polygon));
        return 1;
    }
    case 2: {
        const BoxF box = areas.ImportedBox();
        if (box.minX > box.maxX)
            return refuse({"no polygon was imported", "aucun polygone n'a été importé"});
        if (!(box.maxX - box.minX > 0 && box.maxY - box.minY > 0))
            return refuse({"the drawing (" + Box(box) + ") has no width or no height",
                           "le dessin (" + BoxForPerson(box) + ") n'a pas de largeur ou pas de hauteur"});
        return 1;
    }
    case 3:
        if (std::isnan(scale))
            return refuse({"the scale nan is not a number", "l'échelle nan n'est pas un nombre"});
        if (scale > 0) {
            // Nothing to place: a sheet over an empty set would have no extent.
            const BoxF box = areas.ImportedBox();
            if (box.minX > box.maxX)
                return refuse({"no polygon was imported", "aucun polygone n'a été importé"});
            // A scale that blows the set up beyond what a plan holds, or shrinks it below what the
            // tile window can show at its closest (a pixel), places nothing.
            const float width = (box.maxX - box.minX) / scale, height = (box.maxY - box.minY) / scale;
            if (!IsPlanValue(width) || !IsPlanValue(height) || std::max(width, height) < kSmallestPlacedDrawing) {
                const std::string drawing = RefusalNumber(box.maxX - box.minX) + " x " +
                                            RefusalNumber(box.maxY - box.minY);
                const std::string scaled = RefusalNumber(width) + " x " + RefusalNumber(height) + " m";
                const std::string smallest = RefusalNumber(kSmallestPlacedDrawing);
                const std::string largest = RefusalNumber(kPlanLargestValue);
                return refuse({"at the scale " + RefusalNumber(scale) + " the drawing of " + drawing +
                                   " units would measure " + scaled + "; a plan takes drawings of " + smallest +
                                   " to " + largest + " m a side",
                               "à l'échelle " + RefusalNumber(scale) + ", le dessin de " + drawing +
                                   " unités mesurerait " + scaled + " ; un calepinage prend des dessins de " + smallest +
                                   " à " + largest + " m de côté"});
            }
            ScaleImportedSet(scale);
            StartSheetMove();
        } else {
            SendEvent(kEventSheetRectangle);
        }
        return 1;
    default: return refuse({"the mode is none of 0 to 3", ""});
    }
}
