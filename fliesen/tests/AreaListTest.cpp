/*
 * Tests the plan's area list: stacking order, outlines, layer ids, cutting areas into visible
 * pieces, deletion with host events, and the drag preview. Most tests set a working area, add
 * areas to the engine's own list and check positions, pieces or answers; index 0 is the topmost
 * area. Exported functions and list methods act on the same Engine() state, so the selection,
 * flags and callback set in a test affect the calls after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "fliesen/CBereichListe.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"

namespace fliesen {
namespace {

using AreaList = testing::EngineTest;

using testing::Rect;

// Goes through the list's own insertion, so stacking place and layer id are the list's choice. The
// returned pointer is borrowed: the list keeps the area.
CBereich* Add(CBereichListe& list, const std::vector<PointF>& points, uint8_t kind, uint16_t flags = 0)
{
    return list.AddPolygonBereich(points.data(), static_cast<int>(points.size()), kind, flags);
}

// Each piece is a flat list of triangles, three points apiece. Half the absolute cross product is
// a triangle's area whatever its winding: (0, 0), (2, 0), (0, 1) gives |2 * 1 - 0 * 0| / 2 = 1.
// Overlapping triangles would count twice and show up as too large a sum.
float PiecesArea(const CBereich& area)
{
    float sum = 0;
    for (const std::vector<PointF>& piece : area.pieces)
        for (size_t t = 0; t + 2 < piece.size(); t += 3) {
            const PointF a = piece[t], b = piece[t + 1], c = piece[t + 2];
            sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
    return sum;
}

TEST_F(AreaList, ZOrderOfInsertionsAndMoves)
{
    const auto working = Rect(0, 0, 10, 10);
    ASSERT_TRUE(SetWorkingAreaOutline(working.data(), 4, 7, 1));
    CBereichListe& list = Engine().areas;
    list.CreateWorkingArea(Engine().workingArea.outline.get());
    CBereich* first = Add(list, Rect(1, 1, 3, 3), kKindTiled, kBereichMovable);
    CBereich* second = Add(list, Rect(2, 2, 4, 4), kKindTiled, kBereichMovable);
    CBereich* opening = Add(list, Rect(5, 5, 6, 6), kKindWallOpening);

    EXPECT_EQ(list.At(0), opening) << "an opening inserted later lies above every tiled area";
    EXPECT_EQ(list.At(1), second) << "the second tiled area lies above the first";
    EXPECT_EQ(list.At(2), first);
    EXPECT_TRUE(list.At(3)->HasFlag(kBereichFixed)) << "the whole-surface area stays last";
    // Four entries, yet three counted: the opening is the one left out, since the deletion test
    // below still counts 1 when the fixed area alone remains.
    EXPECT_EQ(list.GetAnzBereiche(), 3);

    EXPECT_EQ(list.ChangeZOrder(second, false), 1);
    EXPECT_EQ(list.At(2), second) << "to the back stops above the whole-surface area";
    EXPECT_TRUE(list.At(3)->HasFlag(kBereichFixed));
    EXPECT_EQ(list.ChangeZOrder(second, false), 1) << "already there: nothing moves";
    EXPECT_EQ(list.At(2), second);
    // To the front has a limit too: the area returns to index 1, below the opening at 0.
    EXPECT_EQ(list.ChangeZOrder(second, true), 1);
    EXPECT_EQ(list.At(1), second);
    EXPECT_EQ(list.ChangeZOrder(list.FixedObject(), true), 0) << "the fixed area never moves";

    // The exported function takes no area but works on the engine's selection, so clearing that is
    // what makes it refuse.
    Engine().selectedArea = nullptr;
    EXPECT_EQ(ChangeZOrderOfBereich(1), 0) << "nothing selected";
}

TEST_F(AreaList, OutlinesAndPointTests)
{
    CBereich closed(kKindTiled, 0);
    const std::vector<PointF> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}};
    EXPECT_EQ(closed.SetPolygon(square.data(), 5), 5) << "a closed outline gets no second closing point";
    EXPECT_EQ(closed.SetPolygon(square.data(), 4), 5) << "an open one is closed";
    EXPECT_EQ(closed.SetPolygon(square.data(), 0), 0);
    EXPECT_EQ(closed.outline.size(), 5u) << "a refused outline changes nothing";
    // The first point recurs: dropping it keeps the outline closed on the point that is first now.
    const std::vector<PointF> bowtie{{0, 0}, {2, 0}, {0, 0}, {0, 2}};
    // In the expected ring the leading (0, 0) is gone, the later one and a closing (0, 0) remain,
    // and (2, 0) closes it anew: four points in, five out.
    EXPECT_EQ(closed.SetPolygon(bowtie.data(), 4), 5);
    EXPECT_EQ(closed.outline, (std::vector<PointF>{{2, 0}, {0, 0}, {0, 2}, {0, 0}, {2, 0}}));

    // An L with a notch at the upper right.
    CBereich l(kKindTiled, 0);
    const std::vector<PointF> shape{{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 4}, {0, 4}};
    l.SetPolygon(shape.data(), 6);
    struct Case {
        PointF point;
        bool inside;
    };
    const Case cases[] = {
        {{1, 1}, true},    // inside
        {{3, 0.5f}, true}, // inside the foot
        {{3, 3}, false},   // in the notch
        {{4, 0.5f}, true}, // on an edge
        {{2, 3}, true},    // on the inner edge
        {{3, 1}, true},    // on the foot's top edge
        {{3, 2}, false},   // in the notch, on no edge
        {{5, 5}, false},   // outside the box
    };
    // ContainsPoint answers -1 on an edge, as the U below expects, and 0 outside. Comparing with 0
    // therefore counts edge points as inside.
    for (const Case& c : cases)
        EXPECT_EQ(l.ContainsPoint(c.point) != 0, c.inside) << c.point.x << ", " << c.point.y;
    // A U: points on the lines of its edges beyond their ends lie outside.
    const std::vector<PointF> notch{{0, 0}, {4, 0}, {4, 4}, {3, 4}, {3, 2}, {2, 2}, {2, 4}, {0, 4}};
    CBereich u(kKindTiled, 0);
    u.SetPolygon(notch.data(), 8);
    EXPECT_EQ(u.ContainsPoint({2.5f, 2}), -1) << "on the notch's floor";
    EXPECT_EQ(u.ContainsPoint({2, 3}), -1) << "on the notch's wall";
    EXPECT_EQ(u.ContainsPoint({2.5f, 3}), 0) << "in the notch";
    EXPECT_EQ(u.ContainsPoint({3, 4.0f}), -1);
    EXPECT_EQ(u.ContainsPoint({2.5f, 4}), 0) << "on the line of the top edges, between them";

    // The orientation is judged at the vertex of minimum x, also when it is the last one.
    struct Turn {
        std::vector<PointF> points;
        bool clockwise;
    };
    // Third row: at (0, 1) the edge arriving from (3, 6) is (-3, -5) and the one leaving to (2, 0)
    // is (2, -1). Their cross product, (-3)(-1) - (-5)(2) = 13, is positive, so the outline runs
    // counter-clockwise. The fourth row is the same outline reversed.
    const Turn turns[] = {
        {{{0, 0}, {1, 0}, {1, 1}}, false},
        {{{0, 0}, {1, 1}, {1, 0}}, true},
        {{{2, 0}, {4, 8}, {3, 6}, {0, 1}}, false},  // minimum x last, vertex 1 above its previous one
        {{{0, 1}, {3, 6}, {4, 8}, {2, 0}}, true},
    };
    for (const Turn& t : turns) {
        CBereich area(kKindTiled, 0);
        // SetPolygon keeps the direction it is given; turning a clockwise outline is left to
        // RecalcZOrder, as the next test but one shows.
        area.SetPolygon(t.points.data(), static_cast<int>(t.points.size()));
        EXPECT_EQ(area.OrientationTest(), t.clockwise) << t.points[1].x << ", " << t.points[1].y;
    }
}

TEST_F(AreaList, LayerIdsKeptWhileLoading)
{
    CBereichListe& list = Engine().areas;
    // While this is set, Insert keeps the ids the areas bring along. It must be cleared before the
    // adds below, which rely on the list to number them.
    list.loading = true;
    for (uint16_t id : {5, 2}) {
        auto area = std::make_unique<CBereich>(kKindTiled, 0);
        const auto r = Rect(0, 0, 1, 1);
        area->SetPolygon(r.data(), 4);
        area->layerId = id;
        list.Insert(std::move(area));
    }
    list.loading = false;
    EXPECT_EQ(list.At(0)->layerId, 2);
    EXPECT_EQ(list.At(1)->layerId, 5);
    // With 2 and 5 taken the gaps are filled from below: first 1, then 3.
    EXPECT_EQ(Add(list, Rect(0, 0, 1, 1), kKindTiled)->layerId, 1) << "the smallest free id";
    EXPECT_EQ(Add(list, Rect(0, 0, 1, 1), kKindTiled)->layerId, 3);
}

TEST_F(AreaList, PiecesCutByOpeningsAndMasks)
{
    Bind();
    const auto working = Rect(0, 0, 10, 10);
    ASSERT_TRUE(SetWorkingAreaOutline(working.data(), 4, 1, 1));
    CBereichListe& list = Engine().areas;
    CBereich* covered = Add(list, Rect(5, 5, 6, 6), kKindTiled);
    CBereich* area = Add(list, Rect(1, 1, 5, 4), kKindTiled);
    Add(list, Rect(2, 2, 3, 3), kKindWallOpening);
    Add(list, Rect(4.5f, 4.5f, 7, 7), kKindTiled);  // above `covered`, covering it whole
    CBereich* outside = Add(list, Rect(8, 8, 12, 12), kKindTiled);  // half outside the working area

    // A clockwise outline is turned counter-clockwise first.
    const std::vector<PointF> clockwise{{1, 1}, {1, 4}, {5, 4}, {5, 1}};
    area->SetPolygon(clockwise.data(), 4);
    // The outline was replaced directly on the area, so the pieces are worked out again before
    // they are checked.
    list.RecalcZOrder();
    EXPECT_FALSE(area->OrientationTest());
    EXPECT_NEAR(PiecesArea(*area), 11, 1e-4) << "4 x 3 under 1 x 1";
    // An opening inside the area does not split it: the triangles go round the hole and stay one
    // piece.
    EXPECT_EQ(area->pieces.size(), 1u);
    EXPECT_TRUE(covered->pieces.empty()) << "completely covered";
    // Of the 4 x 4 square only x and y from 8 to 10 lie in the working area, which leaves 2 x 2.
    EXPECT_NEAR(PiecesArea(*outside), 4, 1e-4) << "cut to the working area";

    // A wall splitting an area leaves two pieces.
    Add(list, Rect(2.9f, 0, 3.1f, 10), kKindWallOpening);
    // The strip from x 2.9 to 3.1 runs the full height and parts the area into 1 to 2.9 and 3.1 to
    // 5. The older opening merely notches the left part, so there are two pieces, not three.
    list.RecalcZOrder();
    EXPECT_EQ(area->pieces.size(), 2u);

    // Degenerate outlines give no pieces and no crash.
    CBereich* flat = Add(list, {{1, 1}, {2, 2}, {3, 3}}, kKindTiled);
    CBereich* point = Add(list, {{1, 1}}, kKindTiled);
    list.RecalcZOrder();
    EXPECT_TRUE(flat->pieces.empty());
    EXPECT_TRUE(point->pieces.empty());
}

// Outline and masks must complement each other: every sampled point lies in the outline or in at
// least one mask, but not in both. Both directions of the outline are tried, as the masks must not
// depend on it.
TEST_F(AreaList, ExteriorMasksCoverTheOutsideOfAnLShape)
{
    for (bool clockwise : {false, true}) {
        std::vector<PointF> shape{{0, 0}, {4, 0}, {4, 1}, {2, 1}, {2, 4}, {0, 4}};
        if (clockwise)
            std::reverse(shape.begin(), shape.end());
        ASSERT_TRUE(SetWorkingAreaOutline(shape.data(), 6, 1, 1));
        const WorkingArea& working = Engine().workingArea;
        // Starting at -2.05 with steps of 0.25 keeps the samples off the outline's coordinates 0,
        // 1, 2 and 4. On an edge both sides could answer non-zero and the comparison would fail.
        for (float x = -2.05f; x < 6; x += 0.25f)
            for (float y = -2.05f; y < 6; y += 0.25f) {
                const PointF p{x, y};
                const bool inside = working.outline->ContainsPoint(p) != 0;
                const bool masked = working.upperMask->ContainsPoint(p) || working.lowerMask->ContainsPoint(p);
                EXPECT_NE(inside, masked) << x << ", " << y << (clockwise ? " clockwise" : "");
            }
    }
    const std::vector<PointF> line{{0, 0}, {1, 1}, {2, 2}};
    EXPECT_FALSE(SetWorkingAreaOutline(line.data(), 3, 2, 2)) << "collinear points enclose nothing";
}

TEST_F(AreaList, DeleteSelectedKeepsTheFixedAreaAndTellsTheHost)
{
    static int events;
    // The callback is a plain function pointer and cannot capture, hence the static counter; it
    // outlives the test and is reset for a repeated run.
    events = 0;
    SetFunctionPointer(reinterpret_cast<void*>(+[](int32_t code, int32_t, int32_t) -> int32_t {
                           events += code == 2000;
                           return 0;
                       }),
                       2);
    const auto working = Rect(0, 0, 10, 10);
    ASSERT_TRUE(SetWorkingAreaOutline(working.data(), 4, 1, 1));
    CBereichListe& list = Engine().areas;
    FPInitialize(0);
    CBereich* area = Add(list, Rect(1, 1, 2, 2), kKindTiled);
    // Exactly 1 also shows that setting the working area and initialising raised no such event.
    EXPECT_EQ(events, 1) << "inserting a tiled area";
    EXPECT_EQ(IsDirty(), 1);
    area->SetSelected(true);
    // The fixed area is selected too, so the answer of 1 below proves that deletion passes over
    // it.
    list.FixedObject()->SetSelected(true);
    Engine().selectedArea = area;
    EXPECT_EQ(list.DeleteSelected(), 1);
    EXPECT_EQ(events, 2);
    EXPECT_EQ(IsBereichSelected(), 0);
    EXPECT_EQ(list.GetAnzBereiche(), 1);

    Engine().flags |= kFlagEventsSuppressed;
    Add(list, Rect(1, 1, 2, 2), kKindTiled);
    EXPECT_EQ(events, 2) << "no event while events are suppressed";

    const uint16_t id = list.At(0)->layerId;
    // The id travels in the upper 16 bits: id 2 is passed as 131072. Initialising selects that
    // area and also clears the dirty state left by the adds.
    EXPECT_EQ(FPInitialize(static_cast<int32_t>(id) << 16), 1);
    EXPECT_EQ(IsBereichSelected(), 1) << "the start layer id in the upper half";
    EXPECT_EQ(Engine().selectedArea, list.At(0));
    EXPECT_EQ(IsDirty(), 0);
}

// The preview remembers the pixels it drew in `drawn`, so the next call can invert exactly those
// again before drawing at the new place. Step 0 erases without drawing.
TEST_F(AreaList, DragPreviewDrawsInvertedAndErasesItself)
{
    HDC dc = win::CreateRecordingDC(200, 200);
    const WorldTransform transform{10, -10, 0, 100};  // 10 pixels a metre, y up
    CBereich area(kKindTiled, 0);
    const auto r = Rect(1, 1, 3, 2);
    area.SetPolygon(r.data(), 4);

    DragPreview preview;
    preview.start = {10, 90};
    preview.current = {15, 80};
    area.DrawDragPreview(dc, transform, preview, 1);
    ASSERT_EQ(preview.drawn.size(), 5u);
    EXPECT_EQ(preview.drawn[0].x, 15);  // (1, 1) is pixel (10, 90), moved by (5, -10)
    EXPECT_EQ(preview.drawn[0].y, 80);
    preview.current = {20, 80};
    area.DrawDragPreview(dc, transform, preview, 1);
    area.DrawDragPreview(dc, transform, preview, 0);
    EXPECT_TRUE(preview.drawn.empty());
    std::vector<std::string> polygons;
    for (const win::DrawingRecord& record : win::GetDrawingRecords(dc)) {
        EXPECT_EQ(record.rop2, R2_NOT) << record.Describe();
        polygons.push_back(record.Describe());
    }
    // One polygon from the first call, two from the second (old place, new place) and one from the
    // last. Equal neighbours mean each outline was erased by an identical one.
    ASSERT_EQ(polygons.size(), 4u) << "drawn, erased and drawn anew, erased";
    EXPECT_EQ(polygons[0], polygons[1]);
    EXPECT_EQ(polygons[2], polygons[3]);

    // Step 2 takes the vertex before the stored one as the start: vertex 2 is (3, 1), pixel (30, 90).
    preview.vertex = 3;
    preview.current = {32, 90};
    area.DrawDragPreview(dc, transform, preview, 2);
    EXPECT_EQ(preview.start.x, 30);
    // The start is now (30, 90), so the shift to (32, 90) is 2 and the first corner goes from 10
    // to 12. With the former start at x 10 it would have landed at 32.
    EXPECT_EQ(preview.drawn[0].x, 12);
    DeleteDC(dc);
}

}  // namespace
}  // namespace fliesen
