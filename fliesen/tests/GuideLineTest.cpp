/*
 * Checks guide lines through the host's byte records and through the table's own methods, from
 * slot reuse and hit tests to pens and pixel geometry. The fixture sets the scale, and with it the
 * snap distance, so the distances used in the tests can be worked out by hand. A line gets a slot
 * index when it is created, and updates, hit tests, selection and deletion then refer to it by
 * that index. Pen defaults, the visibility flag and the dirty mark sit in the engine state that
 * the table works on.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

#include "EngineFixture.h"
#include "fliesen/EngineState.h"
#include "fliesen/TileView.h"
#include "win/ByteOrder.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"

namespace fliesen {
namespace {

class GuideLines : public testing::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // 100 pixels a metre: the snap distance of 4 pixels is 0.04 m.
        Engine().transform = WorldTransform{100, -100, 0, 400};
        // The snap distance is derived from the transform, so this call has to follow the
        // assignment; made earlier, it would work with the former scale.
        RecomputeSnapDistance();
    }
    static HilfslinieRecord Line(float x1, float y1, float x2, float y2, bool unbounded = true)
    {
        HilfslinieRecord record;
        record.kind = kLineThroughPoints;
        record.x1 = x1, record.y1 = y1, record.x2 = x2, record.y2 = y2;
        record.unbounded = unbounded ? 1 : 0;
        return record;
    }
    int32_t Create(HilfslinieRecord record, bool keepPen = true)
    {
        return Engine().guideLines.Create(record, keepPen);
    }
    CHilfslinienListe& Table() { return Engine().guideLines; }
};

TEST_F(GuideLines, HostRecordsCreateDeleteAndReuseSlots)
{
    uint8_t record[kGuideLineRecordSize] = {};
    win::WriteLittleEndian32(record + 0, 77);       // any index: the engine writes its own
    win::WriteLittleEndian32(record + 4, kLineVertical);
    win::WriteLittleEndian32(record + 12, 0x123456);
    // Both defaults differ from the record (colour 0x123456, style 0), so the values read back
    // must have come from the engine.
    Engine().guideLineColour = 0xABCDEF;
    Engine().guideLineStyle = 2;
    EXPECT_EQ(fwCreateGuideLine(record, 0), 0);
    EXPECT_EQ(win::ReadLittleEndian32(record + 0), 0u) << "the slot index is written back";
    EXPECT_EQ(win::ReadLittleEndian32(record + 4), 4u) << "without keep pen: an unbounded kind-4 line";
    EXPECT_EQ(win::ReadLittleEndian32(record + 8), 2u);
    EXPECT_EQ(win::ReadLittleEndian32(record + 12), 0xABCDEFu);
    EXPECT_EQ(win::ReadLittleEndian16(record + 32), 1);
    EXPECT_TRUE(Engine().dirty);
    EXPECT_EQ(GetAnzHilfslinien(), 1);

    EXPECT_EQ(fwDeleteGuideLine(record), 1);
    EXPECT_EQ(GetAnzHilfslinien(), 0);
    EXPECT_EQ(fwCreateGuideLine(record, 1), 0) << "the freed slot is taken again";
    EXPECT_EQ(GetAnzHilfslinien(), 1);
    // Two creations with a deletion between them need only one slot, so an index can come to name
    // a different line once its first one is deleted.
    EXPECT_EQ(Table().SlotCount(), 1u);

    win::WriteLittleEndian32(record + 0, 1);
    EXPECT_EQ(fwUpdateGuideLine(record), 0) << "an index beyond the table";
    EXPECT_EQ(fwDeleteGuideLine(record), 0);
    win::WriteLittleEndian32(record + 0, static_cast<uint32_t>(-1));
    EXPECT_EQ(fwDeleteGuideLine(record), 0);
}

TEST_F(GuideLines, TemporaryLinesAreNeitherCountedNorHit)
{
    // A temporary line takes a slot but is passed over by the count and both searches. The probe
    // point is only 0.01 m from it, inside the 0.04 m limit, so distance cannot explain the
    // misses.
    HilfslinieRecord drawing = Line(0, 0, 1, 0);
    drawing.temporary = 1;
    const int32_t temporary = Create(drawing);
    EXPECT_EQ(GetAnzHilfslinien(), 0);
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 0.01f}, 0), -1);
    EXPECT_EQ(Table().NearestLine(PointF{0.5f, 0.01f}, nullptr).index, -1);
    drawing.temporary = 0;
    // Update finds the slot by the index inside the record, so it has to be filled in first.
    drawing.index = temporary;
    EXPECT_EQ(Table().Update(drawing), 1);
    EXPECT_EQ(GetAnzHilfslinien(), 1);
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 0.01f}, 0), temporary);
}

TEST_F(GuideLines, HiddenLinesAreHitButNotDrawn)
{
    const int32_t line = Create(Line(0, 1, 2, 1));
    HDC dc = win::CreateRecordingDC(400, 400);
    const GuideLineView view{RECT{0, 0, 400, 400}, BoxF{0, 0, 4, 4}, Engine().transform};
    // The flag stops DrawAll alone. The hit point lies 0.03 m above the line, inside the snap
    // distance, and is found while the flag is off.
    Engine().flags &= ~kFlagGuideLines;
    Table().DrawAll(dc, view);
    EXPECT_TRUE(win::GetDrawingRecords(dc).empty());
    EXPECT_EQ(Table().HitTest(PointF{1, 1.03f}, 0), line) << "hidden lines are still hit";
    Engine().flags |= kFlagGuideLines;
    Table().DrawAll(dc, view);
    EXPECT_FALSE(win::GetDrawingRecords(dc).empty());
    DeleteDC(dc);
}

TEST_F(GuideLines, HitTestOrder)
{
    const int32_t first = Create(Line(0, 1, 1, 1));
    const int32_t second = Create(Line(0, 1.02f, 1, 1.02f));
    // Both lines are in reach, the first at 0.019 m and the second at 0.001 m. Without flags the
    // lower slot wins although it is farther away; with 0x800 the distance decides.
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 1.019f}, 0), first) << "the first in table order";
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 1.019f}, 0x800), second) << "the nearest";
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 1.05f}, 0x800), second);
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 1.07f}, 0), -1) << "beyond the snap distance";
    EXPECT_EQ(Table().HitTest(PointF{50, 1.0f}, 0), first) << "lines are unbounded for the hit test";
    EXPECT_EQ(Table().HitTest(PointF{FLT_MAX, FLT_MAX}, 0), -1);
    Table().Select(second, true);
    EXPECT_EQ(IsHilfslinieSelected(), 1);
    // The first line is nearer, 0.005 m against 0.015 m, yet the selected one goes before table
    // order. With 0x800 selection gives no precedence.
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 1.005f}, 0), second) << "the selected line first";
    EXPECT_EQ(Table().HitTest(PointF{0.5f, 1.005f}, 0x800), first);
    EXPECT_EQ(Table().DeleteSelected(), 1);
    EXPECT_EQ(IsHilfslinieSelected(), 0);
    EXPECT_EQ(GetAnzHilfslinien(), 1);
}

TEST_F(GuideLines, NearestLineAndSnapCandidates)
{
    Create(Line(0, 0, 1, 0, false));  // a segment
    Create(Line(2, -1, 2, 1));        // an unbounded vertical line through two points
    std::vector<Piece> candidates;
    // The point is past the segment's end (1, 0), so the distance is hypot(0.3, 0.3), about 0.424
    // m, while the vertical line is 0.7 m away. The segment is reported although it is out of snap
    // range, but a candidate has to be within 0.04 m.
    auto nearest = Table().NearestLine(PointF{1.3f, 0.3f}, &candidates);
    EXPECT_NEAR(nearest.distance, std::hypot(0.3f, 0.3f), 1e-6) << "beyond the segment: its end";
    EXPECT_EQ(nearest.foot, (PointF{1, 0}));
    EXPECT_TRUE(candidates.empty());
    nearest = Table().NearestLine(PointF{2.03f, 5}, &candidates);
    EXPECT_EQ(nearest.index, 1);
    EXPECT_NEAR(nearest.distance, 0.03f, 1e-6);
    EXPECT_NEAR(nearest.foot.x, 2, 1e-6);
    EXPECT_NEAR(nearest.foot.y, 5, 1e-5);
    // Which way the direction points along the line is left open, so only its size is checked.
    EXPECT_NEAR(std::fabs(nearest.direction.y), 1, 1e-6);
    ASSERT_EQ(candidates.size(), 1u) << "only lines within the snap distance";
    EXPECT_EQ(candidates[0].first, (PointF{2, -1}));
    Table().Clear();
    EXPECT_FLOAT_EQ(Table().NearestLine(PointF{0, 0}, nullptr).distance, 1e30f);
}

TEST_F(GuideLines, PointSegmentDistanceRules)
{
    struct Case {
        PointF a, b;
        bool unbounded;
        PointF p;
        float distance;
        PointF nearest;
    };
    // Past b the foot is held at the end: from (3, 1) to (2, 0) is sqrt(1 + 1). Unbounded, the
    // foot moves on to (3, 0) and the distance is 1. Two equal points give no direction, so the
    // distance is taken to the point itself.
    const Case cases[] = {
        {{0, 0}, {2, 0}, false, {1, 1}, 1, {1, 0}},        // over the segment
        {{0, 0}, {2, 0}, false, {3, 1}, std::sqrt(2.0f), {2, 0}},  // beyond b
        {{0, 0}, {2, 0}, true, {3, 1}, 1, {3, 0}},         // unbounded
        {{1, 1}, {1, 1}, true, {1, 3}, 2, {1, 1}},         // degenerate
        {{0, 0}, {2, 0}, false, {1, 0}, 0, {1, 0}},
        {{-1, 0}, {1, 0}, false, {0, 5}, 5, {0, 0}},
    };
    for (const Case& c : cases) {
        PointF nearest;
        EXPECT_NEAR(PointSegmentDistance(c.a, c.b, c.unbounded, c.p, &nearest), c.distance, 1e-6);
        EXPECT_NEAR(nearest.x, c.nearest.x, 1e-6);
        EXPECT_NEAR(nearest.y, c.nearest.y, 1e-6);
    }
    PointF nearest;
    EXPECT_FLOAT_EQ(PointSegmentDistance({0, 0}, {2, 0}, false, {1, -3}, &nearest), 3);
    EXPECT_EQ(PointSegmentDistance({0, 0}, {0, 0}, false, {0, 1}, &nearest), 1.0f);
}

TEST_F(GuideLines, NewPensAreWhatThePlanSaves)
{
    const int32_t a = Create(Line(0, 0, 1, 1));
    const int32_t b = Create(Line(0, 1, 1, 0));
    Table().Select(b, true);
    // Cleared here so that the check below shows the pen change itself setting the mark.
    Engine().dirty = false;
    // With these switches b takes the pen and a does not. The second call reverses all three and
    // reaches both lines and the defaults.
    SetGuideLineValues(0x0000FF, 3, 0, 1, 0);
    EXPECT_EQ(Table().Slot(static_cast<size_t>(b)).record.colour, 0x0000FFu) << "the selected line's slot follows";
    EXPECT_EQ(Table().Slot(static_cast<size_t>(b)).record.style, 3);
    EXPECT_NE(Table().Slot(static_cast<size_t>(b)).pen, nullptr);
    EXPECT_NE(Table().Slot(static_cast<size_t>(a)).record.colour, 0x0000FFu);
    EXPECT_TRUE(Engine().dirty);
    SetGuideLineValues(0x00FF00, 1, 1, 0, 1);
    for (int32_t index : {a, b})
        EXPECT_EQ(Table().Slot(static_cast<size_t>(index)).record.colour, 0x00FF00u) << index;
    EXPECT_EQ(Engine().guideLineColour, 0x00FF00u) << "and the default for new lines";
    EXPECT_EQ(Engine().guideLineStyle, 1);
    EXPECT_EQ(Table().SetPen(9, 0, 0), 2) << "a refused index answers the slot count";
}

TEST_F(GuideLines, ScreenGeometryAndBands)
{
    // Both rectangles describe the same view: y = 4 maps to 400 - 400 = 0 and y = 1 to 400 - 100 =
    // 300.
    const GuideLineView view{RECT{0, 0, 400, 300}, BoxF{0, 1, 4, 4}, Engine().transform};
    POINT from, to;
    HilfslinieRecord vertical;
    vertical.kind = kLineVertical;
    vertical.x1 = 1;
    ASSERT_TRUE(CHilfslinienListe::ScreenLine(vertical, view, from, to));
    EXPECT_EQ(from.x, 100);
    EXPECT_EQ(from.y, 0);
    EXPECT_EQ(to.y, 300);
    // The line is at x = 100. A RECT's right edge is exclusive, so 98 to 103 covers two columns on
    // either side of it.
    const RECT band = CHilfslinienListe::Band(vertical, view);
    EXPECT_EQ(band.left, 98);
    EXPECT_EQ(band.right, 103);
    EXPECT_EQ(band.bottom, 300);

    // A diagonal through (0, 0) and (1, 1) enters the visible rectangle at (1, 1), leaves at (4, 4).
    ASSERT_TRUE(CHilfslinienListe::ScreenLine(Line(0, 0, 1, 1), view, from, to));
    const POINT enter = view.transform.ToPixel(PointF{1, 1}), leave = view.transform.ToPixel(PointF{4, 4});
    EXPECT_TRUE((from.x == enter.x && from.y == enter.y && to.x == leave.x && to.y == leave.y) ||
                (to.x == enter.x && to.y == enter.y && from.x == leave.x && from.y == leave.y));
    EXPECT_FALSE(CHilfslinienListe::ScreenLine(Line(-10, 0, -9, 1), view, from, to)) << "misses the view";
    // The segment runs from x = 100 to 200 and its band adds 5 pixels at each end. Unbounded, the
    // same points stretch the band to the view's edge.
    const RECT segment = CHilfslinienListe::Band(Line(1, 1, 2, 2, false), view);
    EXPECT_EQ(segment.left, 95);
    EXPECT_EQ(segment.right, 205);
    const RECT whole = CHilfslinienListe::Band(Line(1, 1, 2, 2), view);
    EXPECT_EQ(whole.right, 400);
}

}  // namespace
}  // namespace fliesen
