/*
 * Hands building elements, openings, corner lines and imported polygons to the engine the way a
 * host does, as point lists over safe arrays, and checks what Engine() holds afterwards. The
 * working area comes first, since openings are mirrored and accepted or refused by it. An import
 * takes several calls of one function: mode 1 adds a polygon to the set, mode 2 places the set,
 * mode 3 turns it into a sheet that the user puts down, and mode 0 empties it. Input that cannot
 * be read must leave the state as it was.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <vector>

#include "TileWindowFixture.h"
#include "com/SafeArray.h"
#include "fliesen/EngineState.h"
#include "fliesen/Zudedor.h"
#include "win/WinInput.h"

namespace fliesen::testing {
namespace {

// A host point list over its own one-dimensional array of (x, y) floats.
class HostPoints {
public:
    // An element size other than 8 makes an array of the wrong layout on purpose. `spare` makes
    // the array longer than the count says.
    explicit HostPoints(const std::vector<PointF>& points, ULONG elementSize = 8, ULONG spare = 0)
    {
        const ULONG elements = static_cast<ULONG>(points.size()) + spare;
        array = com::CreateRecordVector(elementSize, 0, elements);
        // Copying is tied to the element size: four points are 32 bytes, but an array of four
        // 4-byte elements has room for 16.
        if (elementSize == sizeof(PointF))
            std::memcpy(array->pvData, points.data(), points.size() * sizeof(PointF));
        list = PointList{static_cast<int32_t>(points.size()), static_cast<int32_t>(elements), array};
    }
    ~HostPoints() { SafeArrayDestroy(array); }
    // A copy would destroy the same array a second time.
    HostPoints(const HostPoints&) = delete;
    HostPoints& operator=(const HostPoints&) = delete;

    SAFEARRAY* array;
    PointList list;
};

// The pointers belong to Engine().areas and are good until the plan is emptied or the area
// removed. Callers use at(0), which throws when no area of the kind was found.
std::vector<CBereich*> OfKind(uint8_t kind)
{
    std::vector<CBereich*> found;
    for (size_t i = 0; i < Engine().areas.Size(); ++i)
        if (Engine().areas.At(i)->kind == kind)
            found.push_back(Engine().areas.At(i));
    return found;
}

class ElementInputTest : public TileWindowTest {};

TEST_F(ElementInputTest, CeilingIsMirroredAndOnlyFloorHolesFollowTheMirror)
{
    HostPoints ceiling(Rect(2, 0, 7, 3));
    // The last argument is the type of element: 2 is a ceiling, 4 further down a floor. The mirror
    // line is the middle of the outline, so x' = 2 + 7 - x, and the box stays at 2 to 7 while the
    // corners change sides.
    ASSERT_EQ(fwSetWorkingArea(&ceiling.list, 11, 2), 1);
    const CBereich& outline = *Engine().workingArea.outline;
    EXPECT_FLOAT_EQ(outline.outline[0].x, 7) << "x' = 9 - x";
    EXPECT_FLOAT_EQ(outline.outline[1].x, 2);
    EXPECT_FLOAT_EQ(outline.boundingBox.minX, 2);
    EXPECT_FLOAT_EQ(outline.boundingBox.maxX, 7);
    EXPECT_EQ(Engine().workingArea.elementId, 11);

    // Openings given in the same unmirrored frame: only the floor hole is mirrored.
    HostPoints hole(Rect(2.5f, 1, 3.5f, 2));
    ASSERT_EQ(fwAddBodenloch(&hole.list), 1);
    // 9 - 3.5 = 5.5 and 9 - 2.5 = 6.5: the edges swap, so the old maximum gives the new minimum.
    EXPECT_FLOAT_EQ(OfKind(kKindFloorHole).at(0)->boundingBox.minX, 5.5f);
    EXPECT_FLOAT_EQ(OfKind(kKindFloorHole).at(0)->boundingBox.maxX, 6.5f);
    ASSERT_EQ(fwAddWandloch(&hole.list), 1);
    EXPECT_FLOAT_EQ(OfKind(kKindWallOpening).at(0)->boundingBox.minX, 2.5f);
    ASSERT_EQ(fwAddFenster(&hole.list), 1);
    EXPECT_FLOAT_EQ(OfKind(kKindWindow).at(0)->boundingBox.minX, 2.5f);
    // The flags are compared as a whole, so an opening that was also movable or fixed would fail.
    for (uint8_t kind : {kKindFloorHole, kKindWallOpening, kKindWindow})
        EXPECT_EQ(OfKind(kind).at(0)->flags, kBereichVisible);

    // A floor is stored as given, and a new element empties the plan.
    HostPoints floor(Rect(2, 0, 7, 3));
    ASSERT_EQ(fwSetWorkingArea(&floor.list, 12, 4), 1);
    EXPECT_FLOAT_EQ(Engine().workingArea.outline->outline[0].x, 2);
    EXPECT_EQ(Engine().areas.Size(), 0u);
}

// An opening wholly outside its element, of any kind, is refused; one touching it is kept.
TEST_F(ElementInputTest, OpeningsOutsideTheWorkingAreaAreDropped)
{
    HostPoints wall(Rect(0, 0, 4, 2.5f));
    ASSERT_EQ(fwSetWorkingArea(&wall.list, 1, 1), 1);
    HostPoints outside(Rect(5, 0, 6, 2));
    // The opening starts at x = 5, one metre beyond the wall's right edge at 4.
    EXPECT_EQ(fwAddWandloch(&outside.list), 0);
    EXPECT_EQ(fwAddBodenloch(&outside.list), 0);
    EXPECT_EQ(fwAddTuer(&outside.list), 0);
    EXPECT_EQ(fwAddFenster(&outside.list), 0);
    EXPECT_EQ(Engine().areas.Size(), 0u);
    HostPoints touching(Rect(4, 0, 5, 1));  // shares the working area's right edge
    EXPECT_EQ(fwAddWandloch(&touching.list), 1);
    EXPECT_EQ(fwAddFenster(&touching.list), 1);
    EXPECT_EQ(OfKind(kKindWindow).size(), 1u);
}

TEST_F(ElementInputTest, UnreadablePointListsAndCornerArraysChangeNothing)
{
    HostPoints wall(Rect(0, 0, 4, 2.5f));
    ASSERT_EQ(fwSetWorkingArea(&wall.list, 1, 1), 1);

    // Each list below breaks one rule. Their points lie at 9 to 10, far outside the wall, so if
    // one of them were taken, the working area's box would show it.
    HostPoints narrow(Rect(9, 9, 10, 10), 4);
    HostPoints overCount(Rect(9, 9, 10, 10));
    overCount.list.count = 5;  // one more than the array holds
    HostPoints negative(Rect(9, 9, 10, 10));
    negative.list.count = -1;
    // Two by two elements are the four that the count claims, so the number of dimensions is all
    // that is wrong here.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    SAFEARRAY* square = com::CreateRecordArray(8, 2, bounds);
    PointList twoDimensional{4, 4, square};
    PointList noArray{4, 4, nullptr};
    struct Case {
        const char* what;
        const PointList* list;
    } cases[] = {{"null list", nullptr},          {"no array", &noArray},
                 {"two dimensions", &twoDimensional}, {"4-byte elements", &narrow.list},
                 {"count above the array", &overCount.list}, {"negative count", &negative.list}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Element 2 as a floor would change the id, the outline and the areas, and the checks
        // below look at all three, so a call that fails halfway is noticed too.
        EXPECT_EQ(fwSetWorkingArea(c.list, 2, 4), 0);
        EXPECT_EQ(fwAddTuer(c.list), 0);
        EXPECT_EQ(fwImportPolygonFromFile(c.list, 0, 1), 0);
        EXPECT_EQ(Engine().workingArea.elementId, 1);
        EXPECT_FLOAT_EQ(Engine().workingArea.outline->boundingBox.maxX, 4);
        EXPECT_EQ(Engine().areas.Size(), 0u);
        EXPECT_TRUE(Engine().areas.ImportedPolygons().empty());
    }
    SafeArrayDestroy(square);

    // Corners: 8-byte records of position and vertical flag.
    SAFEARRAY* corners = com::CreateRecordVector(8, 0, 2);
    // A record has the position as a float at offset 0 and the flag as a 16-bit number at offset
    // 4; the last two bytes are not filled.
    auto* bytes = static_cast<unsigned char*>(corners->pvData);
    const float positions[2] = {1.5f, 2.0f};
    const int16_t vertical[2] = {1, 0};
    for (int i = 0; i < 2; ++i) {
        std::memcpy(bytes + 8 * i, &positions[i], 4);
        std::memcpy(bytes + 8 * i + 4, &vertical[i], 2);
    }
    // Set by hand, so that the check below can see fwSetCorners clear it: new corners make the old
    // result invalid.
    Engine().flags |= kFlagCornersValid;
    ASSERT_EQ(fwSetCorners(2, &corners), 1);
    ASSERT_EQ(Engine().view.cornerLines.size(), 2u);
    EXPECT_FLOAT_EQ(Engine().view.cornerLines[0].position, 1.5f);
    EXPECT_EQ(Engine().view.cornerLines[0].vertical, 1);
    EXPECT_EQ(Engine().view.cornerLines[1].vertical, 0);
    EXPECT_FALSE(Engine().flags & kFlagCornersValid);

    // Twelve bytes an element instead of eight. After the three refusals the two lines read before
    // are still there.
    SAFEARRAY* wide = com::CreateRecordVector(12, 0, 2);
    EXPECT_EQ(fwSetCorners(2, nullptr), 0);
    EXPECT_EQ(fwSetCorners(2, &wide), 0);
    EXPECT_EQ(fwSetCorners(3, &corners), 0) << "count above the array";
    EXPECT_EQ(Engine().view.cornerLines.size(), 2u);
    SafeArrayDestroy(wide);
    SafeArrayDestroy(corners);
}

TEST_F(ElementInputTest, ImportChecksTheSetAndItsSize)
{
    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 0, 2), 0) << "empty set";
    // All points have y = 1, so the set is 5 wide and 0 high. Mode 2 refuses it, while mode 3 with
    // 100 units a metre accepts it, as its scale does not depend on the set's size.
    HostPoints flat({{0, 1}, {2, 1}, {5, 1}});
    ASSERT_EQ(fwImportPolygonFromFile(&flat.list, 0, 1), 1);
    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 0, 2), 0) << "no height";
    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 100, 3), 1);
    ASSERT_NE(Engine().selectedArea, nullptr);
    EXPECT_TRUE(Engine().selectedArea->HasFlag(kBereichSheet));

    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 0, 0), 1);
    EXPECT_TRUE(Engine().areas.ImportedPolygons().empty());
    // The selection pointed at the sheet, so it has to be reset together with it.
    EXPECT_EQ(Engine().selectedArea, nullptr) << "the sheet went with the set";
    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 100, 3), 0) << "nothing to place";

    // The limit is inclusive: five points are refused and four accepted.
    Engine().maxPolyPoints = 4;
    HostPoints five({{0, 0}, {1, 0}, {2, 1}, {1, 2}, {0, 1}});
    EXPECT_EQ(fwImportPolygonFromFile(&five.list, 0, 1), 0);
    HostPoints four(Rect(0, 0, 1, 1));
    EXPECT_EQ(fwImportPolygonFromFile(&four.list, 0, 1), 1);
    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 0, 2), 1);
    EXPECT_EQ(Engine().areas.ImportedPolygons().at(0)->flags, kBereichPenFollowsSelection | kBereichVisible | kBereichMovable);
    EXPECT_EQ(fwImportPolygonFromFile(nullptr, 0, 7), 0) << "unknown mode";
}

TEST_F(ElementInputTest, SheetInCentimetresFollowsThePointerAndDropsTheSet)
{
    Open(400, 300);
    SetRectWorkingArea(0, 0, 8, 6);
    // With 50 pixels a metre a world point lies at pixel (50 x, 300 - 50 y), so (4, 3) comes to
    // (200, 150), the middle of the 400 x 300 window.
    SetView(50, 0, 300);  // world (0, 0) at the lower-left corner; the centre is world (4, 3)
    // In centimetres this is 2 x 1.5 m, with its lower-left corner away from the origin to show
    // that the corner is subtracted.
    HostPoints drawing(Rect(100, 200, 300, 350));
    ASSERT_EQ(fwImportPolygonFromFile(&drawing.list, 0, 1), 1);
    g_events.clear();
    ASSERT_EQ(fwImportPolygonFromFile(nullptr, 100, 3), 1);

    ASSERT_EQ(g_events.size(), 1u);
    // Given a scale, mode 3 reports 2015; without one it reports 2014, as the next test shows.
    EXPECT_EQ(g_events[0].code, 2015);
    const CBereich* polygon = Engine().areas.ImportedPolygons().at(0).get();
    EXPECT_FLOAT_EQ(polygon->boundingBox.maxX, 2) << "centimetres become metres from the set's corner";
    EXPECT_FLOAT_EQ(polygon->boundingBox.maxY, 1.5f);
    const CBereich* sheet = Engine().selectedArea;
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->HasFlag(kBereichSheet));
    EXPECT_FLOAT_EQ(sheet->boundingBox.minX, 4) << "upper-left corner at the window's centre";
    EXPECT_FLOAT_EQ(sheet->boundingBox.maxY, 3);
    POINT cursor;
    GetCursorPos(&cursor);
    ScreenToClient(window, &cursor);
    // The pointer is put on the sheet's upper-left corner, so the drag that follows starts with no
    // offset between the two.
    EXPECT_EQ(cursor.x, 200);
    EXPECT_EQ(cursor.y, 150);

    // The host switches to the sheet mode and the user drops it one metre right and up.
    fwSetMouseMode(136);
    // Step 2 moves and step 3 drops. The upper-left corner goes from (4, 3) to (5, 4), and with a
    // size of 2 x 1.5 the sheet covers 5 to 7 and 2.5 to 4.
    fwMoveSelectedItem(2, 5, 4);
    fwMoveSelectedItem(3, 5, 4);
    EXPECT_TRUE(Engine().areas.ImportedPolygons().empty());
    EXPECT_EQ(Engine().selectedArea, nullptr);
    // Fixed tiled areas are left out, so that what remains was made by the drop.
    std::vector<CBereich*> tiled;
    for (CBereich* area : OfKind(kKindTiled))
        if (!area->HasFlag(kBereichFixed))
            tiled.push_back(area);
    ASSERT_EQ(tiled.size(), 1u);
    EXPECT_FLOAT_EQ(tiled[0]->boundingBox.minX, 5);
    EXPECT_FLOAT_EQ(tiled[0]->boundingBox.minY, 2.5f) << "lower-left corner of the sheet";
    EXPECT_FLOAT_EQ(tiled[0]->boundingBox.maxX, 7);
    EXPECT_FLOAT_EQ(tiled[0]->boundingBox.maxY, 4);
    EXPECT_TRUE(IsDirty());
}

TEST_F(ElementInputTest, SheetRectangleFitsTheSetKeepingItsProportions)
{
    HostPoints drawing(Rect(10, 10, 14, 12));  // 4 x 2
    ASSERT_EQ(fwImportPolygonFromFile(&drawing.list, 0, 1), 1);
    g_events.clear();
    ASSERT_EQ(fwImportPolygonFromFile(nullptr, 0, 3), 1);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].code, 2014);

    CBereichListe& areas = Engine().areas;
    // A refused rectangle must leave the set in place, so that the user can try again.
    EXPECT_FALSE(areas.PlaceSheet(1, 1, 1, 5)) << "no width";
    EXPECT_FALSE(areas.PlaceSheet(1, 1, 5, 1)) << "no height";
    ASSERT_EQ(areas.ImportedPolygons().size(), 1u);
    ASSERT_TRUE(areas.PlaceSheet(3, 4, 1, 1)) << "corners in any order";
    EXPECT_TRUE(areas.ImportedPolygons().empty());
    const std::vector<CBereich*> placed = OfKind(kKindTiled);
    ASSERT_EQ(placed.size(), 1u);
    // f = min(2 / 4, 3 / 2) = 0.5 from the lower-left corner (1, 1).
    EXPECT_FLOAT_EQ(placed[0]->boundingBox.minX, 1);
    EXPECT_FLOAT_EQ(placed[0]->boundingBox.minY, 1);
    EXPECT_FLOAT_EQ(placed[0]->boundingBox.maxX, 3);
    // The height becomes 2 * 0.5 = 1, so the drawing ends at 2 although the rectangle reaches up
    // to 4. Scaling each side by itself would distort it.
    EXPECT_FLOAT_EQ(placed[0]->boundingBox.maxY, 2);
    EXPECT_FALSE(areas.PlaceSheet(3, 4, 1, 1)) << "empty set";
}

}  // namespace
}  // namespace fliesen::testing
