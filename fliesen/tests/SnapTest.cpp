/*
 * Drives the pointer over a small plan and checks which point the position callback receives: the
 * raw one, or one pulled to a grid point, an edge, a guide line or a crossing. The fixture fixes
 * the scale and turns on all the snap sources used here, so a test chooses among them by what it
 * adds to the plan. Results arrive in the shared g_positions, which has to be cleared before the
 * move that is being judged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>

#include "TileWindowFixture.h"
#include "fliesen/CHilfslinie.h"
#include "fliesen/SnapTracker.h"
#include "win/WinInput.h"

namespace fliesen {
namespace {

using testing::g_positions;
using testing::TileWindowTest;

class Snapping : public TileWindowTest {
protected:
    void SetUp() override
    {
        TileWindowTest::SetUp();
        SetRectWorkingArea(-5, -5, 5, 5);
        Open(400, 300);
        Engine().view.extent = PlanExtent{-6, 6, 6, -6};
        // 20 pixels per metre with world (0, 0) at (200, 150): the snap distance is 4 / 20 = 0.2.
        SetView(20, 200, 150);
        fwSetMouseTrack(1, 1, 0);
        Engine().flags |= kFlagGuideLines;
        Engine().snapFlags = kSnapEnabled | kSnapGuideLines | kSnapTiledEdges | kSnapGrid;
    }
    // Snaps the window point of world (x, y) and answers what the callback received.
    PointF SnapAt(float x, float y)
    {
        // Clearing first makes the count below that of this move alone. One pixel is 0.05 in the
        // world, so finer differences in x and y are lost in Pixel.
        g_positions.clear();
        const POINT p = Pixel(x, y);
        OnMouseMoveSnap(p.x, p.y, kPositionMoveTracked, true);
        EXPECT_EQ(g_positions.size(), 1u);
        return g_positions.empty() ? PointF{} : PointF{g_positions.back().x, g_positions.back().y};
    }
    void AddLine(PointF a, PointF b) { Engine().guideLines.MakeHilfslinieFromPoints(a, b); }
    CBereich* AddRect(float x1, float y1, float x2, float y2)
    {
        CBereich* area = Engine().areas.AddRectBereich(x1, y1, x2, y2, kKindTiled);
        area->SetFlags(0x66, true);
        return area;
    }
};

TEST_F(Snapping, GridPointsRoundAwayFromZero)
{
    fwSetRaster(0.25f, 1);
    // Window (193, 147) is world (-0.35, 0.15): the grid point (-0.25, 0.25) lies 0.14 away.
    g_positions.clear();
    OnMouseMoveSnap(193, 147, kPositionMoveTracked, false);
    ASSERT_EQ(g_positions.size(), 1u);
    // In grid steps x is -0.35 / 0.25 = -1.4, which goes to -1, and y is 0.15 / 0.25 = 0.6, which
    // goes to 1.
    EXPECT_FLOAT_EQ(g_positions[0].x, -0.25f);
    EXPECT_FLOAT_EQ(g_positions[0].y, 0.25f);
    float direction[2] = {9, 9};
    EXPECT_EQ(fwGetSnapDirection(direction), 0) << "a grid point has no direction";
    EXPECT_EQ(direction[0], 9);
    EXPECT_EQ(Engine().snap.marker.x, Pixel(-0.25f, 0.25f).x) << "the marker stands at the snapped point";
}

TEST_F(Snapping, CrossingOfTwoGuideLinesWinsOverANearerEdge)
{
    AddLine(PointF{1, -10}, PointF{1, 10});
    // This line stops at 1.05, short of the rectangle's edge. If it reached x = 1.12 it would
    // cross the edge 0.10 from the pointer, nearer than the 0.14 to (1, 1), and the test would
    // expect the wrong point.
    AddLine(PointF{-10, 1}, PointF{1.05f, 1});
    AddRect(1.12f, -4, 4, 4);  // its left edge is 0.02 from the pointer, and crosses no line
    const PointF snapped = SnapAt(1.1f, 1.1f);
    EXPECT_NEAR(snapped.x, 1, 1e-5);
    EXPECT_NEAR(snapped.y, 1, 1e-5);
    float direction[2];
    // The rectangle's edge is vertical, so its direction has a y part of 1 or -1.
    EXPECT_EQ(fwGetSnapDirection(direction), 1) << "the edge's direction stays";
    EXPECT_NEAR(std::fabs(direction[1]), 1, 1e-5);
}

TEST_F(Snapping, CrossingOfTwoObliqueEdgesIsFound)
{
    // Two tiled triangles whose slanted edges cross at (1, 1).
    const PointF first[3] = {{0, 0}, {2, 2}, {2, 0}};
    const PointF second[3] = {{0, 2}, {2, 0.0f}, {0, 0.5f}};
    Engine().areas.AddPolygonBereich(first, 3, kKindTiled, 0x26);
    Engine().areas.AddPolygonBereich(second, 3, kKindTiled, 0x26);
    // Either slanted edge alone would give a point near (1.04, 1.04) or (1.04, 0.96), which the
    // tolerance rejects, so the result has to be the crossing.
    const PointF snapped = SnapAt(1.08f, 1.0f);
    EXPECT_NEAR(snapped.x, 1, 1e-5);
    EXPECT_NEAR(snapped.y, 1, 1e-5);
}

TEST_F(Snapping, RawPointsWhenSnappingIsOffOrPaused)
{
    AddLine(PointF{0, -10}, PointF{0, 10});
    struct Case {
        const char* name;
        uint32_t setFlags;
        int32_t snapFlags;
        bool tracking;
    };
    const Case cases[] = {
        {"paused (F3)", kFlagSnapPaused, kSnapEnabled | kSnapGuideLines, true},
        {"snapping off in the flags", 0, kSnapGuideLines, true},
        {"tracking off", 0, kSnapEnabled | kSnapGuideLines, false},
    };
    for (const Case& c : cases) {
        // The pointer is 0.1 from the line, well within reach, so a row passes because its one
        // switch is off. The last check snaps from the same point with all of them on.
        Engine().flags = kFlagGuideLines | c.setFlags | (c.tracking ? static_cast<uint32_t>(kFlagTracking) : 0u);
        Engine().snapFlags = c.snapFlags;
        const PointF snapped = SnapAt(0.1f, 1);
        EXPECT_NEAR(snapped.x, 0.1f, 1e-5) << c.name;
        EXPECT_EQ(Engine().snap.marker.x, INT_MAX) << c.name << ": no marker";
    }
    Engine().flags = kFlagGuideLines | kFlagTracking;
    Engine().snapFlags = kSnapEnabled | kSnapGuideLines;
    EXPECT_NEAR(SnapAt(0.1f, 1).x, 0, 1e-6) << "snapping again";
}

TEST_F(Snapping, ExactlyTheSnapDistanceSnapsAndBeyondDoesNot)
{
    AddRect(0, -4, 4, 4);
    EXPECT_NEAR(SnapAt(-0.2f, 0).x, 0, 1e-6) << "4 pixels from the edge";
    EXPECT_NEAR(SnapAt(-0.25f, 0).x, -0.25f, 1e-6) << "5 pixels from the edge";
}

TEST_F(Snapping, TheSameWindowPixelIsReportedOnlyWhenAsked)
{
    AddLine(PointF{0, -10}, PointF{0, 10});
    // Pixels 201 and 202 are 0.05 and 0.1 to the right of the line, and both snap to x = 0.
    OnMouseMoveSnap(201, 150, kPositionMoveTracked, false);
    g_positions.clear();
    OnMouseMoveSnap(202, 150, kPositionMoveTracked, false);  // snaps to the same point on the line
    EXPECT_TRUE(g_positions.empty());
    OnMouseMoveSnap(202, 150, kPositionLeftDownTracked, true);
    ASSERT_EQ(g_positions.size(), 1u);
    EXPECT_EQ(g_positions[0].kind, kPositionLeftDownTracked);
    EXPECT_NEAR(g_positions[0].x, 0, 1e-6) << "the stored point";
}

TEST_F(Snapping, MarkerIsACyanCrossDrawnInXor)
{
    AddLine(PointF{0, -10}, PointF{0, 10});
    const win::Surface before = Repainted();
    SnapAt(0.1f, 0);
    const win::Surface marked = Picture();
    const POINT at = Pixel(0, 0);
    // Five pixels right of the centre lies on the cross's horizontal arm. XOR with 0x00FFFF flips
    // green and blue and keeps red, so drawing the same cross again brings back the old pixels.
    const uint32_t original = before.Row(at.y)[at.x + 5] & 0xFFFFFF;
    EXPECT_EQ(marked.Row(at.y)[at.x + 5] & 0xFFFFFF, original ^ 0x00FFFF) << "cyan, XOR";
    ToggleSnapMarker(false);
    EXPECT_TRUE(testing::SamePixels(Picture(), before)) << "removing the marker restores the window";
}

TEST_F(Snapping, WindowReportsOnlyTheSixPositionKinds)
{
    fwSetMouseTrack(0, 0, 0);
    g_positions.clear();
    driver.MoveTo(window, POINT{50, 50});
    driver.Click(window, POINT{60, 50});
    fwSetMouseTrack(1, 0, 0);
    driver.MoveTo(window, POINT{70, 50});
    driver.Click(window, POINT{80, 50});
    driver.Click(window, POINT{90, 50}, win::testing::Button::Right);  // its menu is dismissed
    // A set, since neither order nor repeats matter, gathered under both tracking settings.
    std::set<int32_t> kinds;
    for (const auto& p : g_positions)
        kinds.insert(p.kind);
    EXPECT_EQ(kinds, (std::set<int32_t>{2, 3, 6, 7, 8, 9}));
}

TEST_F(Snapping, HoveredEdgeIsHighlightedAndCleared)
{
    CBereich* area = AddRect(0, -4, 4, 4);
    const win::Surface before = Repainted();
    EXPECT_TRUE(HoverHighlight(0.05f, 0));
    EXPECT_EQ(Engine().hoveredArea, area);
    const win::Surface lit = Picture();
    // The pixel tested is a metre along the edge from the pointer, so the highlight has to cover
    // more than the spot under it. Two pixels from the centre is the rim of a line five wide.
    const POINT on = Pixel(0, 1);
    EXPECT_NE(lit.Row(on.y)[on.x + 2], before.Row(on.y)[on.x + 2]) << "5 pixels wide";
    EXPECT_FALSE(HoverHighlight(FLT_MAX, FLT_MAX));
    EXPECT_EQ(Engine().hoveredArea, nullptr);
    EXPECT_TRUE(testing::SamePixels(Picture(), before));
}

}  // namespace
}  // namespace fliesen
