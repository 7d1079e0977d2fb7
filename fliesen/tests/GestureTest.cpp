/*
 * Plays the mouse and keyboard gestures of the tile window and checks what they create, move,
 * select or report. Most tests call the gesture functions directly with a step number and a world
 * position; a few send clicks, menu choices or dialog input through the driver. Results are read
 * from the engine's areas and guide lines, from the recorded events and from the window's pixels.
 * The steps of a gesture build on each other through engine state, so their order matters. After a
 * gesture the window is usually compared with a full repaint, because previews are drawn straight
 * onto it and must be removed again.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "TileWindowFixture.h"
#include "fliesen/CHilfslinie.h"
#include "fliesen/Gestures.h"
#include "fliesen/PlanRefusal.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinDialog.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinWindowValues.h"

namespace fliesen {
namespace {

using testing::Event;
using testing::g_events;
using testing::SamePixels;
using testing::TileWindowTest;

// Holds or lets go of a key or mouse button as GetKeyState reports it.
void Hold(int virtualKey, bool down)
{
    // The whole table is read first, so that the other keys keep their state when it is written
    // back.
    BYTE keys[256];
    GetKeyboardState(keys);
    // GetKeyState reports a held key through the high bit, which is 0x80 in this table.
    keys[virtualKey] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

// Opens a 400 by 300 window on a working area of 10 by 8 metres with a fixed view, so that
// expected pixels and snap distances can be worked out by hand: world (x, y) lies at pixel (50 +
// 25x, 250 - 25y).
class Gestures : public TileWindowTest {
protected:
    void SetUp() override
    {
        TileWindowTest::SetUp();
        SetRectWorkingArea(0, 0, 10, 8);
        Open(400, 300);
        // One metre of margin around the working area on each side.
        Engine().view.extent = PlanExtent{-1, 9, 11, -1};
        // 25 pixels per metre, world (0, 0) at (50, 250): the snap distance is 0.16.
        SetView(25, 50, 250);
        Engine().flags |= kFlagGuideLines;
        // Taken last, after the view and the flags are set, so that it matches what the tests
        // start from.
        initial = Repainted();
    }
    // A failed ASSERT can leave a test between pressing and releasing. Letting go here keeps a
    // held key from leaking into the next test.
    void TearDown() override
    {
        Hold(VK_CONTROL, false);
        Hold(VK_LBUTTON, false);
        TileWindowTest::TearDown();
    }
    CBereich* AddMovableRect(float x1, float y1, float x2, float y2)
    {
        CBereich* area = Engine().areas.AddRectBereich(x1, y1, x2, y2, kKindTiled);
        // The flags include 0x20, the bit that makes an area movable; without it the move gestures
        // would refuse the area.
        area->SetFlags(0x66, true);
        area->RecomputeBoundingBox();
        return area;
    }
    // The window shows no preview left over: what a full repaint shows.
    void ExpectNoLeftovers(const char* what)
    {
        // Pending paint messages are handled first; otherwise a repaint still waiting would look
        // like a leftover.
        driver.RunUntilIdle();
        // The picture must be taken before Repainted, which would wipe out the very leftovers
        // being looked for.
        const win::Surface now = Picture();
        EXPECT_TRUE(SamePixels(now, Repainted())) << what << " left a preview on the window";
    }
    // Counts everything recorded since g_events was last cleared, so a test clears it before the
    // step it measures.
    int CountEvents(int32_t code) const
    {
        int count = 0;
        for (const Event& e : g_events)
            count += e.code == code;
        return count;
    }

    // The window as SetUp left it, for showing that a preview has changed something.
    win::Surface initial;
};

TEST_F(Gestures, RubberBandCreatesARectangleArea)
{
    const int before = GetAnzBereiche();
    fwSetMouseMode(kModeRectFirst);
    // Step 1 starts the band, 2 moves its free corner, 3 finishes it and 4 cancels it. The mode
    // changes from first corner to dragging in between.
    fwDrawSelRect(1, 1, 1);
    fwSetMouseMode(kModeRectDrag);
    fwDrawSelRect(2, 2, 2);
    EXPECT_FALSE(SamePixels(Picture(), initial)) << "the rubber band shows";
    fwDrawSelRect(2, 3, 2.5f);
    fwDrawSelRect(3, 3, 2.5f);
    EXPECT_EQ(GetAnzBereiche(), before + 1);
    // Index 0 is the front of the stacking order, where a new area is placed.
    const CBereich* area = Engine().areas.At(0);
    EXPECT_EQ(area->kind, kKindTiled);
    EXPECT_EQ(area->flags & 0x66, 0x66);
    EXPECT_FLOAT_EQ(area->boundingBox.maxX, 3);
    EXPECT_FLOAT_EQ(area->boundingBox.maxY, 2.5f);
    ExpectNoLeftovers("a rectangle");

    // Degenerate bands create nothing; a cancelled band leaves the window as it was.
    fwDrawSelRect(1, 5, 5);
    // From (5, 5) to (5, 7) the band has height but no width, so no area may result.
    fwDrawSelRect(3, 5, 7);
    fwDrawSelRect(1, 5, 5);
    fwDrawSelRect(2, 6, 6);
    fwDrawSelRect(4, 6, 6);
    EXPECT_EQ(GetAnzBereiche(), before + 1);
    ExpectNoLeftovers("a cancelled rubber band");
}

TEST_F(Gestures, ZoomRectangleMode)
{
    const int before = GetAnzBereiche();
    fwSetMouseMode(kModeZoomRect);
    fwDrawSelRect(1, 2, 2);
    // The button counts as held during the move and is released before the finishing step, as in a
    // real drag.
    Hold(VK_LBUTTON, true);
    fwDrawSelRect(2, 6, 4);
    Hold(VK_LBUTTON, false);
    fwDrawSelRect(3, 6, 4);
    // The band is 4 by 2 metres, which allows 100 pixels per metre across and 150 down. The
    // smaller scale keeps the whole band in view.
    EXPECT_FLOAT_EQ(Engine().transform.scaleX, 100);  // min(400 / 4, 300 / 2)
    EXPECT_EQ(GetAnzBereiche(), before) << "no area in zoom mode";
}

TEST_F(Gestures, PolygonClosedByAClickNearItsFirstVertex)
{
    fwSetMouseMode(kModePolygon);
    const int before = GetAnzBereiche();
    struct Click {
        float x, y;
    };
    for (const Click c : {Click{1, 1}, Click{4, 1}, Click{4, 4}}) {
        // Step 2 moves the pointer and step 1 clicks. A click returns 1 while the polygon stays
        // open and 0 once it has closed it.
        fwDrawSelPolygon(2, c.x, c.y);
        EXPECT_EQ(fwDrawSelPolygon(1, c.x, c.y), 1);
    }
    fwDrawSelPolygon(2, 1.006f, 1);
    EXPECT_EQ(fwDrawSelPolygon(1, 1.006f, 1), 1) << "0.006 away adds a vertex";
    EXPECT_EQ(Engine().gesture.polygon.size(), 4u);
    // An offset of 0.003 in both directions is 0.0042 away in a straight line, while the click
    // before was 0.006 away. The closing distance lies between the two.
    fwDrawSelPolygon(2, 1.003f, 1.003f);
    EXPECT_EQ(fwDrawSelPolygon(1, 1.003f, 1.003f), 0) << "0.004 away closes it";
    EXPECT_EQ(GetAnzBereiche(), before + 1);
    // Three corners and the vertex added close to the first; the closing click itself adds none.
    EXPECT_EQ(Engine().areas.At(0)->RealVertexCount(), 4);
    EXPECT_EQ(Engine().areas.At(0)->flags & 0x20, 0x20) << "movable";
    ExpectNoLeftovers("a polygon");

    // Two vertices finish into nothing.
    fwDrawSelPolygon(1, 6, 6);
    fwDrawSelPolygon(2, 7, 6);
    fwDrawSelPolygon(1, 7, 6);
    fwDrawSelPolygon(2, 7, 7);
    // Step 3 finishes the polygon without a closing click. Two vertices enclose nothing, so they
    // are dropped and the list is emptied for the next polygon.
    fwDrawSelPolygon(3, 7, 7);
    EXPECT_EQ(GetAnzBereiche(), before + 1);
    EXPECT_TRUE(Engine().gesture.polygon.empty());
    ExpectNoLeftovers("a polygon of two vertices");
}

TEST_F(Gestures, PerpendicularLineOnAClickWithoutMovement)
{
    AddMovableRect(2, 2, 6, 6);
    fwSetMouseMode(kModePerpendicularLine);
    // The left edge is at x = 2, so the pointer is 0.05 away and well within the snap distance of
    // 0.16.
    fwDrawSpecialHLine(2, 2.05f, 4);  // hovering near the left edge
    fwDrawSpecialHLine(1, 2.05f, 4);
    // Step 3 is the release. Nothing moved since the click, so this is where the line is made.
    fwDrawSpecialHLine(3, 2.05f, 4);
    ASSERT_EQ(GetAnzHilfslinien(), 1);
    const HilfslinieRecord& line = Engine().guideLines.Slot(0).record;
    EXPECT_FLOAT_EQ(line.y1, 4);
    EXPECT_FLOAT_EQ(line.y2, 4) << "perpendicular to the vertical edge";
    // The line starts where the click was, not at the edge's x = 2.
    EXPECT_FLOAT_EQ(line.x1, 2.05f);
    ExpectNoLeftovers("a perpendicular line");

    // A click dragged with the button held makes none.
    fwDrawSpecialHLine(2, 2.05f, 5);
    fwDrawSpecialHLine(1, 2.05f, 5);
    // Step 2 also reports plain hovering, so the key state has to show the button down for this
    // move to count as a drag.
    Hold(VK_LBUTTON, true);
    fwDrawSpecialHLine(2, 2.1f, 5.2f);
    Hold(VK_LBUTTON, false);
    fwDrawSpecialHLine(3, 2.1f, 5.2f);
    EXPECT_EQ(GetAnzHilfslinien(), 1);
    ExpectNoLeftovers("a dragged perpendicular click");
}

TEST_F(Gestures, HorizontalAndVerticalLines)
{
    fwSetMouseMode(kModeHorizontalLine);
    fwDrawSpecialHLine(2, 3, 2);
    // For these two modes the click alone makes the line; no release step follows.
    fwDrawSpecialHLine(1, 3, 2);
    fwSetMouseMode(kModeVerticalLine);
    fwDrawSpecialHLine(2, 5, 1);
    fwDrawSpecialHLine(1, 5, 1);
    ASSERT_EQ(GetAnzHilfslinien(), 2);
    // Guide lines are kept in the order they were made, so slot 0 is the horizontal one.
    const HilfslinieRecord& horizontal = Engine().guideLines.Slot(0).record;
    const HilfslinieRecord& vertical = Engine().guideLines.Slot(1).record;
    EXPECT_EQ(horizontal.y1, horizontal.y2);
    EXPECT_EQ(vertical.x1, vertical.x2);
    EXPECT_EQ(vertical.x1, 5);
    ExpectNoLeftovers("horizontal and vertical lines");
}

TEST_F(Gestures, ParallelLineAtASignedDistance)
{
    struct Case {
        const char* typed;  // centimetres
        float expectedY;    // the base runs at y = 4, the pointer stands at y = 5
    };
    // 50 centimetres are 0.5 metres: a positive distance goes from the base at 4 towards the
    // pointer, giving 4.5, and a negative one to the other side, giving 3.5.
    const Case cases[] = {{"50", 4.5f}, {"-50", 3.5f}};
    for (const Case& c : cases) {
        // Each case starts with the base as the only line, so that the parallel ends up in slot 1.
        Engine().guideLines.Clear();
        Engine().guideLines.MakeHilfslinieFromPoints(PointF{0, 4}, PointF{10, 4});
        fwSetMouseMode(kModeParallelLine);
        fwDrawSpecialHLine(2, 5, 4.05f);  // picks the base
        fwDrawSpecialHLine(1, 5, 4.05f);
        EXPECT_TRUE(Engine().flags & kFlagParallelBasePicked);
        driver.MoveTo(window, Pixel(5, 5));
        fwDrawSpecialHLine(2, 5, 5);
        // The dialog opens inside the next click call, which does not return until it is closed.
        // Its answers therefore have to be queued beforehand.
        driver.Then([&] {
            HWND dialog = driver.FindTopLevel(nullptr, "Intervalle entre lignes parallèles");
            ASSERT_NE(dialog, nullptr);
            SetWindowTextA(GetDlgItem(dialog, 1001), c.typed);
            driver.Click(GetDlgItem(dialog, IDOK));
        });
        fwDrawSpecialHLine(1, 5, 5);
        // Shows that the queued dialog steps really ran, rather than the click returning without
        // asking.
        EXPECT_TRUE(driver.ScriptDone());
        ASSERT_EQ(GetAnzHilfslinien(), 2) << c.typed;
        const HilfslinieRecord& line = Engine().guideLines.Slot(1).record;
        EXPECT_NEAR(line.y1, c.expectedY, 1e-5) << c.typed;
        EXPECT_NEAR(line.y2, c.expectedY, 1e-5) << c.typed;
        // With the flag cleared, the next click picks a base again instead of asking for another
        // distance.
        EXPECT_FALSE(Engine().flags & kFlagParallelBasePicked);
        ExpectNoLeftovers("a parallel line");
    }
}

TEST_F(Gestures, MovingWithCtrlLeavesTheOriginalAndSelectsTheCopy)
{
    CBereich* area = AddMovableRect(2, 2, 4, 4);
    fwToggleObjektSelAtPoint(3, 3);
    ASSERT_EQ(Engine().selectedArea, area);
    driver.RunUntilIdle();  // the selection is painted before the preview starts
    const int before = GetAnzBereiche();
    EXPECT_EQ(fwMoveSelectedItem(1, 3, 3), 1);
    const win::Surface selected = Picture();
    fwMoveSelectedItem(2, 4, 3);
    EXPECT_FALSE(SamePixels(Picture(), selected)) << "the outline follows";
    // Ctrl is held only for the drop, so it is the key state at that moment that turns the move
    // into a copy.
    Hold(VK_CONTROL, true);
    fwMoveSelectedItem(3, 5, 3.5f);
    Hold(VK_CONTROL, false);
    EXPECT_EQ(GetAnzBereiche(), before + 1);
    EXPECT_FLOAT_EQ(area->boundingBox.minX, 2) << "the original stays";
    const CBereich* copy = Engine().selectedArea;
    ASSERT_NE(copy, area);
    // The pointer went from (3, 3) to (5, 3.5), so the copy is shifted by (2, 0.5): its left edge
    // goes from 2 to 4 and its lower edge from 2 to 2.5.
    EXPECT_FLOAT_EQ(copy->boundingBox.minX, 4);
    EXPECT_FLOAT_EQ(copy->boundingBox.minY, 2.5f);
    EXPECT_FALSE(area->HasFlag(kBereichSelected));
    ExpectNoLeftovers("a copying move");

    // The copy is selected now, so this second move acts on it and shifts it by one metre.
    fwMoveSelectedItem(1, 5, 3);
    fwMoveSelectedItem(2, 6, 3);
    fwMoveSelectedItem(3, 6, 3);
    EXPECT_FLOAT_EQ(copy->boundingBox.minX, 5) << "without Ctrl the area itself moves";
    EXPECT_EQ(GetAnzBereiche(), before + 1);
    EXPECT_EQ(IsDirty(), 1);
    ExpectNoLeftovers("a move");
}

TEST_F(Gestures, KeyboardMoveHangsTheOutlineOnItsVertices)
{
    AddMovableRect(2, 2, 4, 4);
    fwToggleObjektSelAtPoint(3, 3);
    driver.RunUntilIdle();
    // The start lies 0.14 from the corner (4, 4), which is vertex 2 of the outline.
    fwMoveSelectedItem(1, 3.9f, 3.9f);
    fwMoveSelectedItem(2, 5, 5);
    // Step 5 is the keyboard's. The first one hangs the outline on the vertex nearest to the
    // start, and the next moves on from 2 to 1.
    fwMoveSelectedItem(5, 5, 5);
    EXPECT_EQ(Engine().gesture.referenceVertex, 2) << "the vertex nearest to the start";
    fwMoveSelectedItem(5, 5, 5);
    EXPECT_EQ(Engine().gesture.referenceVertex, 1);
    fwMoveSelectedItem(3, 5, 5);
    // After a keyboard step the drop aligns the chosen vertex with the pointer, not the point
    // where the move began.
    EXPECT_FLOAT_EQ(Engine().selectedArea->outline[1].x, 5) << "vertex 1 lands on the pointer";
    EXPECT_FLOAT_EQ(Engine().selectedArea->outline[1].y, 5);
    ExpectNoLeftovers("a keyboard move");
}

TEST_F(Gestures, CornerDrags)
{
    CBereich* area = AddMovableRect(2, 2, 4, 4);
    fwToggleObjektSelAtPoint(3, 3);
    driver.RunUntilIdle();
    // A copy, because the drag may change the area's own outline.
    const std::vector<PointF> original = area->outline;
    struct Case {
        PointF drop;
        bool changes;
    };
    // The first drop would squeeze the rectangle to nothing and is ignored, so the second case
    // still starts from the corner (4, 4).
    for (const Case& c : {Case{{2, 2}, false}, Case{{5, 6}, true}}) {
        // Step 1 takes a snapped position on a corner as the sign to resize instead of moving the
        // whole area.
        Engine().snap.lastSnapped = PointF{4, 4};  // the pointer on the corner (4, 4)
        fwMoveSelectedItem(1, 4, 4);
        EXPECT_TRUE(Engine().flags & kFlagCornerDrag);
        fwMoveSelectedItem(2, 3, 3);
        fwMoveSelectedItem(3, c.drop.x, c.drop.y);
        EXPECT_FALSE(Engine().flags & kFlagCornerDrag);
        if (!c.changes) {
            EXPECT_EQ(area->outline, original) << "onto the opposite corner: unchanged";
        } else {
            // The corner opposite the dragged one stays at (2, 2), so the new box runs from there
            // to the drop at (5, 6).
            EXPECT_FLOAT_EQ(area->boundingBox.minX, 2);
            EXPECT_FLOAT_EQ(area->boundingBox.maxX, 5);
            EXPECT_FLOAT_EQ(area->boundingBox.maxY, 6);
        }
        ExpectNoLeftovers("a corner drag");
    }
}

TEST_F(Gestures, VertexDragOfAPolygon)
{
    const PointF triangle[3] = {{2, 2}, {6, 2}, {4, 5}};
    // These flags contain the movable bit 0x20 but not 0x40, which the rectangles here carry.
    // Grabbing a corner starts a vertex drag rather than a corner drag.
    CBereich* area = Engine().areas.AddPolygonBereich(triangle, 3, kKindTiled, 0x26);
    area->RecomputeBoundingBox();
    fwToggleObjektSelAtPoint(4, 3);
    ASSERT_EQ(Engine().selectedArea, area);
    driver.RunUntilIdle();
    Engine().snap.lastSnapped = PointF{2, 2};
    fwMoveSelectedItem(1, 2, 2);
    EXPECT_TRUE(Engine().flags & kFlagVertexDrag);
    fwMoveSelectedItem(2, 1.5f, 1);
    fwMoveSelectedItem(3, 1, 1);
    EXPECT_FALSE(Engine().flags & kFlagVertexDrag);
    // The outline repeats its first vertex at the end, so dragging that vertex has to change both
    // entries or the polygon would come open.
    EXPECT_EQ(area->outline.front(), (PointF{1, 1}));
    EXPECT_EQ(area->outline.back(), (PointF{1, 1})) << "stays closed";
    EXPECT_FLOAT_EQ(area->boundingBox.minX, 1);
    ExpectNoLeftovers("a vertex drag");
}

TEST_F(Gestures, MovingWithoutAMovableSelectionIsRefused)
{
    EXPECT_EQ(fwMoveSelectedItem(1, 1, 1), 0);
    // The point lies outside the working area, so nothing gets selected and the move step is
    // refused as well.
    fwToggleObjektSelAtPoint(-3, -3);
    EXPECT_EQ(fwMoveSelectedItem(2, 1, 1), 0);
}

TEST_F(Gestures, SelectionSendsEventsUnlessSuppressed)
{
    AddMovableRect(2, 2, 4, 4);
    // Drops whatever opening the window and adding the area have reported, so that only the
    // selection is counted.
    g_events.clear();
    fwToggleObjektSelAtPoint(3, 3);
    EXPECT_EQ(CountEvents(2000), 1);
    fwToggleObjektSelAtPoint(8, 7);
    EXPECT_EQ(Engine().selectedArea, nullptr) << "the untiled working area cannot be selected";
    // The flag silences only the event; the selection itself must still change.
    Engine().flags |= kFlagEventsSuppressed;
    g_events.clear();
    fwToggleObjektSelAtPoint(3, 3);
    EXPECT_NE(Engine().selectedArea, nullptr);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(Gestures, DoubleClickAsksForOptions)
{
    AddMovableRect(2, 2, 4, 4);
    Engine().guideLines.MakeHilfslinieFromPoints(PointF{0, 6}, PointF{10, 6});
    g_events.clear();
    driver.DoubleClick(window, Pixel(3, 3));
    EXPECT_EQ(CountEvents(2003), 1);
    // This point is on the guide line and outside the rectangle, so the event for the line is sent
    // and no area stays selected.
    driver.DoubleClick(window, Pixel(7, 6));
    EXPECT_EQ(CountEvents(2012), 1);
    EXPECT_EQ(Engine().selectedArea, nullptr);
}

TEST_F(Gestures, PopupCommandsAndCheckMarks)
{
    struct ModeCheck {
        uint16_t mode;
        int checked;
    };
    // Modes 120 and 121 share one menu entry, as do 122 and 123, so the check mark stays put while
    // such a tool passes from one mode to the other.
    for (const ModeCheck m : {ModeCheck{124, 2214}, ModeCheck{120, 2213}, ModeCheck{121, 2213}, ModeCheck{122, 2211},
                              ModeCheck{123, 2211}, ModeCheck{126, 2212}, ModeCheck{129, 2215}}) {
        fwSetMouseMode(m.mode);
        HMENU menu = BuildPopupMenu();
        for (const int id : {2211, 2212, 2213, 2214, 2215})
            EXPECT_EQ((GetMenuState(menu, id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == m.checked)
                << "mode " << m.mode << " item " << id;
        DestroyMenu(menu);
    }
    fwSetMouseMode(kModeSelect);

    struct Command {
        int id;
        Event expected;
    };
    // These choices are passed on as event 2006. Where its first value is 17, the second is the
    // mode asked for, for example 122 for item 2211.
    const Command requests[] = {
        {2204, {2006, 16, 1}}, {2210, {2006, 19, 1}}, {2216, {2006, 13, 1}}, {2211, {2006, 17, 122}},
        {2212, {2006, 17, 126}}, {2213, {2006, 17, 120}}, {2215, {2006, 17, 129}},
    };
    for (const Command& c : requests) {
        g_events.clear();
        OnPopupCommand(c.id);
        ASSERT_EQ(g_events.size(), 1u) << c.id;
        EXPECT_EQ(g_events[0].code, c.expected.code) << c.id;
        EXPECT_EQ(g_events[0].a, c.expected.a) << c.id;
        EXPECT_EQ(g_events[0].b, c.expected.b) << c.id;
    }
    g_events.clear();
    OnPopupCommand(2214);
    EXPECT_TRUE(g_events.empty()) << "already selecting";

    // With an area selected: its own entries, and the commands that act on it.
    AddMovableRect(2, 2, 4, 4);
    AddMovableRect(1, 1, 3, 3);
    // The point lies in both rectangles, and the one in front, added last, is selected.
    fwToggleObjektSelAtPoint(2.5f, 2.5f);
    CBereich* top = Engine().selectedArea;
    HMENU menu = BuildPopupMenu();
    EXPECT_TRUE(GetMenuState(menu, 2206, MF_BYCOMMAND) & MF_GRAYED) << "no tile yet";
    // GetMenuState returns -1 for an entry that does not exist, which tells a left out entry from
    // one that is merely greyed.
    EXPECT_EQ(GetMenuState(menu, 2217, MF_BYCOMMAND), static_cast<UINT>(-1)) << "only with a tile";
    EXPECT_NE(GetMenuState(menu, 2205, MF_BYCOMMAND), static_cast<UINT>(-1));
    DestroyMenu(menu);
    OnPopupCommand(2209);
    EXPECT_NE(Engine().areas.At(0), top) << "sent to the back";
    g_events.clear();
    OnPopupCommand(2201);
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].code, 2003);
    const int before = GetAnzBereiche();
    OnPopupCommand(2205);
    EXPECT_EQ(GetAnzBereiche(), before - 1) << "deleted";

    // Through the window: the right click cancels the current action first, then the choice acts.
    g_events.clear();
    // The choice is queued before the click, because the menu runs inside the handling of the
    // right click.
    driver.ChooseMenuItem(2210);
    driver.Click(window, Pixel(8, 7), win::testing::Button::Right);
    ASSERT_FALSE(driver.PopupMenus().empty());
    EXPECT_EQ(driver.PopupMenus().back().items.front(), "&Afficher la liste des dalles");
    EXPECT_EQ(CountEvents(2007), 1);
    EXPECT_EQ(CountEvents(2006), 1);
}

TEST_F(Gestures, ExchangeOfTheSelectedAreasLayoutValues)
{
    // Word 0 holds the joint colour. The other four hold the bits of floats: joint width, angle,
    // origin x and origin y.
    uint32_t record[5] = {};
    EXPECT_EQ(fwExchangeBereichData(record, 1), 0) << "nothing selected";
    CBereich* area = AddMovableRect(2, 2, 4, 4);
    area->layout.angle = 30;
    area->layout.originX = 2.5f;
    fwToggleObjektSelAtPoint(3, 3);
    // A second argument of 1 reads the values of the selected area into the record, and 0 applies
    // the record to it.
    ASSERT_EQ(fwExchangeBereichData(record, 1), 1);
    float values[4];
    std::memcpy(values, record + 1, sizeof values);
    // The test set only the angle and the origin x, so colour and joint width are still the
    // engine's defaults.
    EXPECT_EQ(record[0], Engine().defaultJointColour);
    EXPECT_FLOAT_EQ(values[0], Engine().defaultJointWidth);
    EXPECT_FLOAT_EQ(values[1], 30);
    EXPECT_FLOAT_EQ(values[2], 2.5f);
    // Setting lays the tiles out again with the values; without a tile the values are kept.
    const float changed[4] = {0.25f, 45, 3, 3.5f};
    record[0] = 255;
    std::memcpy(record + 1, changed, sizeof changed);
    EXPECT_EQ(fwExchangeBereichData(record, 0), 1);
    EXPECT_EQ(area->layout.jointColour, 255u);
    EXPECT_FLOAT_EQ(area->layout.angle, 45);
    EXPECT_FLOAT_EQ(area->layout.originY, 3.5f);
}

// A record with a value the area cannot take changes none of the others: the first value refused
// is named as the last error, traced, and told in the person's words.
TEST_F(Gestures, ARefusedLayoutRecordChangesNothingAndNamesTheValue)
{
    CBereich* area = AddMovableRect(2, 2, 4, 4);
    fwToggleObjektSelAtPoint(3, 3);
    const float kept[4] = {0.5f, 15, 0.1f, 0.2f};
    uint32_t record[5] = {RGB(1, 2, 3)};
    std::memcpy(record + 1, kept, sizeof kept);
    // Stores a valid record first, so that the refused ones have known values to leave untouched.
    ASSERT_EQ(fwExchangeBereichData(record, 0), 1);
    const std::string plan = " dépasse les limites de -1000000 à 1000000 ";
    struct Case {
        float width, angle, x, y;
        DWORD which;
        std::string traced, forPerson;
    };
    // Some records hold two bad values to fix the order of the checks: with both angle and x out
    // of range the angle is named, and a bad joint width comes before x. For an infinite value the
    // person's text leaves out the number.
    const Case cases[] = {
        {1, 30, 2e6f, 0.2f, kAreaOriginXRefused, "the texture origin x 2000000 m lies beyond -1000000 to 1000000 m",
         "l'origine x 2000000 m" + plan + "m"},
        {1, 30, 0.1f, 1e30f, kAreaOriginYRefused, "the texture origin y 1e+30 m lies beyond",
         "l'origine y 1e+30 m" + plan + "m"},
        {1, 30, 0.1f, -INFINITY, kAreaOriginYRefused, "the texture origin y -inf m lies beyond",
         "l'origine y" + plan + "m"},
        {1, -2e6f, 2e6f, 0.2f, kAreaAngleRefused, "the texture angle -2000000 degrees lies beyond",
         "l'angle de rotation -2000000 degrés" + plan + "degrés"},
        {120, 30, 2e6f, 0.2f, kAreaJointWidthRefused, "the joint width 120 cm lies beyond 0 to 100 cm",
         "la largeur du joint 120 cm dépasse les limites de 0 à 100 cm"},
        {NAN, 30, 0.1f, 0.2f, kAreaJointWidthRefused, "the joint width nan cm is not a number",
         "la largeur du joint nan cm n'est pas un nombre"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.forPerson);
        const float values[4] = {c.width, c.angle, c.x, c.y};
        record[0] = RGB(200, 0, 0);
        std::memcpy(record + 1, values, sizeof values);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(fwExchangeBereichData(record, 0), 0);
        // Read straight after the call, before collecting the captured output can make calls that
        // set the error anew.
        const DWORD which = GetLastError();
        const std::string traced = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(which, c.which);
        EXPECT_NE(traced.find("fwExchangeBereichData: refused: " + c.traced), std::string::npos) << traced;
        char forPerson[260] = {};
        GetLastRefusal(forPerson);
        EXPECT_EQ(forPerson, c.forPerson);
        // The new colour was valid in itself. That the old one is still there shows that the whole
        // record is checked before anything is stored.
        EXPECT_EQ(area->layout.jointColour, RGB(1, 2, 3));
        EXPECT_EQ(area->layout.jointWidth, kept[0]);
        EXPECT_EQ(area->layout.angle, kept[1]);
        EXPECT_EQ(area->layout.originX, kept[2]);
        EXPECT_EQ(area->layout.originY, kept[3]);
    }

    // Nothing selected: nothing to apply the record to, and no value to blame.
    area->SetSelected(false);
    // The selection is kept twice, as a flag on the area and as the engine's pointer, so both are
    // cleared.
    Engine().selectedArea = nullptr;
    // An old refusal is planted to show that the call replaces it and does not leave a stale value
    // to be reported.
    SetLastError(kAreaOriginXRefused);
    EXPECT_EQ(fwExchangeBereichData(record, 0), 0);
    EXPECT_EQ(GetLastError(), kPlanRefusalNone);
    char forPerson[260] = {};
    GetLastRefusal(forPerson);
    EXPECT_STREQ(forPerson, "aucune surface n'est sélectionnée");
}

// A selected rectangle, a triangle beside it, a guide line and the grid in one picture (kept in the
// build folder for a person to look at): each shows as it must.
TEST_F(Gestures, SelectionGuideLineAndGridShowTogether)
{
    fwSetRaster(0.5f, 1);
    AddMovableRect(1, 1, 4, 3);
    const PointF triangle[3] = {{5, 1}, {9, 1}, {7, 5}};
    Engine().areas.AddPolygonBereich(triangle, 3, kKindTiled, 0x26)->RecomputeBoundingBox();
    Engine().guideLines.SetGuideLineValues(RGB(0, 160, 0), PS_SOLID, true, false, false);
    Engine().guideLines.MakeHilfslinieFromPoints(PointF{0, 6.5f}, PointF{10, 6.5f});
    fwToggleObjektSelAtPoint(2, 2);
    const win::Surface shown = Repainted();
    win::SavePng(shown, test_support::OutputPath("tile-window-gestures.png"));
    // Reads the pixel at a world point, moved by whole rows where needed, and masks off the top
    // byte so that only the colour is compared.
    auto colour = [&](float x, float y, int down = 0) {
        const POINT p = Pixel(x, y);
        return shown.Row(p.y + down)[p.x] & 0xFFFFFFu;
    };
    // The picture stores red in the highest of the three colour bytes, whereas RGB puts it in the
    // lowest. Green stays in the middle, so 160 appears as 0x00A000.
    constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00A000, kBlack = 0, kWhite = 0xFFFFFF;  // as captured
    // The selected rectangle's edge is three pixels wide, the triangle's one.
    for (int down : {-1, 0, 1})
        EXPECT_EQ(colour(2.3f, 1, down), kBlue) << "selected edge, row " << down;
    EXPECT_EQ(colour(6.3f, 1), kBlue) << "the triangle's edge";
    EXPECT_EQ(colour(6.3f, 1, 1), kWhite) << "below the triangle's edge";
    EXPECT_EQ(colour(2.3f, 6.5f), kGreen) << "the guide line in its default colour";
    // Both coordinates are multiples of 0.5. The point at x = 2.2 in the same row is 5 pixels
    // further right and falls between two grid points.
    EXPECT_EQ(colour(2, 5), kBlack) << "a point of the half-metre grid";
    EXPECT_EQ(colour(2.2f, 5), kWhite) << "between grid points";
}

}  // namespace
}  // namespace fliesen
