/*
 * Tests the editor's tile list from both sides: the exported functions that feed it records, and
 * the owner-draw list box that shows them. A record enters through fwAddFliesenMetaData or the
 * fixture's AddTile, is kept as an entry in Engine().tileList, and becomes a row when Reload
 * filters the entries by the manufacturer and series it is answered. Window tests call OpenForm
 * first, then Reload, and act through a simulated mouse and keyboard. Results are read from the
 * list box, the engine's areas, captured pixels and the shared event log.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TileFixture.h"
#include "com/Bstr.h"
#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/TileLayouter.h"
#include "win/ByteOrder.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinBitmap.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinShapes.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

using testing::Events;

// The editor form forwards the list's owner-draw messages, as its subclassing does.
LRESULT FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows sends an owner-draw control's messages to its parent, not to the control. Without
    // this forwarding the list could neither state its row height nor draw a row.
    if (message == WM_MEASUREITEM || message == WM_DRAWITEM)
        return Engine().tileList.OnOwnerDraw(message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

// Makes a bitmap for each test but windows only on demand: form stays null until OpenForm, and the
// record and loader tests run without one. Destroying the form also ends its child windows, so
// list needs no cleanup of its own.
class TileList : public testing::TileTest {
protected:
    void SetUp() override
    {
        TileTest::SetUp();
        blue = MakeBitmap("blue.bmp", "blue");
    }
    void TearDown() override
    {
        if (form)
            DestroyWindow(form);
    }

    // A form of 400 x 300 with the tile window on its left 300 pixels (100 pixels a metre, a
    // working area of 3 x 3 m) and the shown tile list on the right.
    void OpenForm()
    {
        // A window class stays registered for the whole process and a second registration of the
        // name fails, while the fixture is built anew for each test; hence a static flag, not a
        // member.
        static bool registered = false;
        if (!registered) {
            WNDCLASSA form{};
            form.lpfnWndProc = &FormProcedure;
            form.lpszClassName = "TileListTestForm";
            ASSERT_NE(RegisterClassA(&form), 0);
            registered = true;
        }
        form = CreateWindowExA(0, "TileListTestForm", "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                               nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(form, nullptr);
        EngineState& engine = Engine();
        engine.tileWindow = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 300, 300, form, nullptr,
                                            nullptr, nullptr);
        // World y points up: the scale of -100 with the offset of 300 puts y = 0 at pixel 300 and
        // y = 3 at pixel 0. Pixel (150, 150) is therefore the world point (1.5, 1.5).
        engine.transform = WorldTransform{100, -100, 0, 300};
        const PointF outline[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
        ASSERT_TRUE(SetWorkingAreaOutline(outline, 4, 1, 1));
        ASSERT_TRUE(engine.tileList.Create(form));
        list = engine.tileList.Window();
        MoveWindow(list, 300, 0, 100, 300, TRUE);
        ShowWindow(list, SW_SHOW);
        engine.flags |= kFlagTileList;
    }
    int Rows() const { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }

    win::testing::Driver driver;
    std::string blue;
    HWND form = nullptr;
    HWND list = nullptr;
};

// Each refused record is a good one with a single departure, and the same good bytes are accepted
// further down, so a refusal can only come from that departure.
TEST_F(TileList, RecordsTheListRefuses)
{
    const std::vector<uint8_t> good = Bytes(MakeRectangleTile(10, 10), blue);
    struct Case {
        const char* what;
        size_t offset;
        uint32_t value;
        // Number of bytes overwritten at the offset: 1, 2 or 4. With 0 the record stays as it is
        // and only the size passed to the call differs.
        int width;
        int32_t size;
    };
    const Case cases[] = {
        {"version 2", 8, 2, 2, 376},
        {"a short record", 0, 0, 0, 375},
        {"a size the list ignores", 0, 0, 0, 9},
        {"another tag", 0, 'X', 1, 376},
        {"a stated size of 200", 4, 200, 4, 376},
        {"no outline points", 14, 0, 2, 376},
        {"no texture size", 288, 0, 4, 376},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.width == 1)
            bytes[c.offset] = static_cast<uint8_t>(c.value);
        else if (c.width == 2)
            win::WriteLittleEndian16(bytes.data() + c.offset, static_cast<uint16_t>(c.value));
        else if (c.width == 4)
            win::WriteLittleEndian32(bytes.data() + c.offset, c.value);
        EXPECT_EQ(fwAddFliesenMetaData(bytes.data(), c.size, 1, 1, nullptr), 0) << c.what;
    }
    EXPECT_EQ(GetAnzFliesenInList(), 0);
    EXPECT_TRUE(Events().empty());

    // The id 4 is given twice, with series 1 and 2. A repeated id is accepted as a new entry, so
    // the three calls fill the indexes 0, 1 and 2.
    EXPECT_EQ(fwAddFliesenMetaData(good.data(), 376, 4, 1, nullptr), 1);
    EXPECT_EQ(fwAddFliesenMetaData(good.data(), 376, 5, 1, "second"), 1);
    EXPECT_EQ(fwAddFliesenMetaData(good.data(), 376, 4, 2, "again"), 1);
    ASSERT_EQ(Events().size(), 1u) << "only the first article is announced";
    EXPECT_EQ(Events()[0].code, 2000);
    EXPECT_EQ(Events()[0].a, 1);
    EXPECT_EQ(Engine().tileList.At(0)->description, "");
    EXPECT_EQ(Engine().tileList.FindFlieseById(4), 2) << "the later of two entries";
    EXPECT_EQ(Engine().tileList.FindFlieseById(6), -1);
}

TEST_F(TileList, LoaderStartsOnceAndClearingStopsIt)
{
    for (int i = 0; i < 50; ++i)
        AddTile(MakeRectangleTile(10, 10), blue, i);
    EngineState& engine = Engine();
    // A size of -2 with no record starts the loader, and -1 below clears the list. Both return 0,
    // just as a refused record does, so the loader's own counters have to show what happened.
    EXPECT_EQ(fwAddFliesenMetaData(nullptr, -2, 0, 0, nullptr), 0);
    ASSERT_TRUE(engine.loader.Started());
    // The loader runs beside the test, so its count is final only after Join.
    engine.loader.Join();
    const size_t visited = engine.loader.EntriesVisited();
    EXPECT_EQ(visited, 50u);
    EXPECT_EQ(fwAddFliesenMetaData(nullptr, -2, 0, 0, nullptr), 0);
    engine.loader.Join();
    EXPECT_EQ(engine.loader.EntriesVisited(), visited) << "no second loader";
    EXPECT_EQ(fwAddFliesenMetaData(nullptr, -1, 0, 0, nullptr), 0);
    EXPECT_EQ(GetAnzFliesenInList(), 0);
    EXPECT_GT(engine.loader.StopCount(), 0) << "clearing asks a loader to stop before the entries go";
}

TEST_F(TileList, AddingStopsARunningLoader)
{
    for (int i = 0; i < 200; ++i)
        AddTile(MakeRectangleTile(10, 10), blue, i);
    EngineState& engine = Engine();
    // No Join follows, which is what lets the add meet a loader still on its way through the 200
    // entries. The total of 201 shows that stopping it loses neither an old entry nor the new one.
    EXPECT_EQ(fwAddFliesenMetaData(nullptr, -2, 0, 0, nullptr), 0);
    AddTile(MakeRectangleTile(10, 10), blue, 999);  // while the loader may still walk the entries
    EXPECT_GT(engine.loader.StopCount(), 0);
    EXPECT_EQ(GetAnzFliesenInList(), 201);
}

TEST_F(TileList, ReloadFiltersByManufacturerAndSeries)
{
    OpenForm();
    // Gives the ids 11, 12, 13 and 12 again. Series 2 thus holds two entries, which is why
    // filtering for it gives two rows.
    for (int32_t series : {1, 2, 3, 2})
        AddTile(MakeRectangleTile(10, 10), blue, 10 + series, series);
    struct Case {
        int32_t manufacturer, series;
        std::set<int32_t> seriesSet;
        int rows;
    };
    const Case cases[] = {
        {-1, 7, {}, 4},      // every article
        {3, 2, {}, 2},       // the current series
        {3, -1, {1, 3}, 2},  // the manufacturer's series
        {3, -1, {}, 0},      // a manufacturer without series
    };
    for (const Case& c : cases) {
        // Reload asks for the manufacturer and the series, and the fixture gives these as the
        // answers. They stay in force until changed, so each case sets both, and the series set
        // too.
        testing::AnsweredManufacturer() = c.manufacturer;
        testing::AnsweredSeries() = c.series;
        Engine().tileList.SeriesSet() = c.seriesSet;
        Engine().tileList.Reload();
        EXPECT_EQ(Rows(), c.rows) << c.manufacturer << " " << c.series;
        EXPECT_EQ(Engine().tileList.CurrentSeries(), c.series);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.rows ? 0 : -1);
    }
    // The last case left -1 as the answered series, so a current series of 0 shows that the answer
    // was not used.
    Engine().flags |= kFlagEventsSuppressed;
    Engine().tileList.Reload();
    EXPECT_EQ(Engine().tileList.CurrentSeries(), 0) << "no answers while events are suppressed";
    EXPECT_EQ(Rows(), 0);
}

// Laid out at a height, the list is 100 pixels wide for its rows, and as wide again as its scroll
// bar when that height shows one: whatever the height it was laid out at before (the form
// restored after a maximize that showed every row).
TEST_F(TileList, LayoutLeavesTheRowsTheirWidthBesideTheScrollBar)
{
    OpenForm();
    // Rows are 100 pixels high, so five need 500: at a height of 900 all of them fit, at 300 only
    // three do and the scroll bar appears.
    for (int32_t id = 1; id <= 5; ++id)
        AddTile(MakeRectangleTile(10, 10), blue, id);
    Engine().tileList.Reload();
    const int bar = GetSystemMetrics(SM_CYHSCROLL);
    struct Step {
        int height;
        int width;  // of the list, and what it takes off the tile window
    };
    const std::vector<std::vector<Step>> runs = {
        {{900, 100}, {300, 100 + bar}},  // every row shown, then restored
        {{300, 100 + bar}, {900, 100}, {300, 100 + bar}},
    };
    for (const std::vector<Step>& run : runs) {
        for (const Step& step : run) {
            // Layout takes the list's width off the rectangle it is given, so each step starts
            // from a fresh one. At a height of 900 the right edge goes from 400 to 300.
            RECT area{0, 0, 400, step.height};
            Engine().tileList.Layout(area, 5);
            RECT box{};
            GetWindowRect(list, &box);
            EXPECT_EQ(box.right - box.left, step.width) << "at " << step.height;
            EXPECT_EQ(area.right, 400 - step.width) << "at " << step.height;
        }
    }
}

// Reopened on a tiled element, the list shows the article laid there, not its first row.
TEST_F(TileList, ReloadSelectsTheArticleLaidOnTheElement)
{
    OpenForm();
    AddTile(MakeRectangleTile(10, 10), blue, 41);
    AddTile(MakeRectangleTile(10, 10), blue, 42);
    AddTile(MakeRectangleTile(10, 10), blue, 43, 2);
    CBereich* whole = Engine().areas.AddRectBereich(0, 0, 3, 3, kKindTiled);
    CBereich* top = Engine().areas.AddRectBereich(1, 1, 2, 2, kKindTiled);
    // An area added later goes to index 0, the topmost place; the third case below rests on this
    // order.
    ASSERT_EQ(Engine().areas.At(0), top);
    struct Case {
        // Index of the article laid on each area, -1 for none. While every article is listed, the
        // row number equals that index.
        int32_t wholeTile, topTile;
        CBereich* selected;
        int row;
    };
    const Case cases[] = {
        {-1, -1, nullptr, 0},  // nothing laid: the first row
        {1, -1, nullptr, 1},   // the only tiled area
        {1, 2, nullptr, 2},    // the topmost tiled area
        {1, 2, whole, 1},      // the selected area first
    };
    for (const Case& c : cases) {
        whole->layout.tileIndex = c.wholeTile;
        top->layout.tileIndex = c.topTile;
        Engine().selectedArea = c.selected;
        Engine().tileList.Reload();
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.row) << c.wholeTile << " " << c.topTile;
    }
    // A laid article that the series does not list leaves the first row selected.
    testing::AnsweredManufacturer() = 3;
    // Series 2 lists article 43 alone. The area whole, still selected from the last case, carries
    // index 1, which is article 42 and has no row now.
    testing::AnsweredSeries() = 2;
    Engine().tileList.Reload();
    EXPECT_EQ(Rows(), 1);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
    Engine().selectedArea = nullptr;
}

TEST_F(TileList, DragFromTheListTilesTheAreaUnderTheDrop)
{
    OpenForm();
    AddTile(MakeRectangleTile(10, 10), blue, 31);
    Engine().tileList.Reload();
    CBereich* area = Engine().areas.AddRectBereich(1, 1, 2, 2, kKindTiled);
    Events().clear();

    driver.Drag(list, POINT{50, 50}, POINT{60, 150});
    EXPECT_EQ(area->layout.tileTexture, nullptr) << "a drop on the list itself does nothing";
    EXPECT_TRUE(Events().empty());

    driver.AdvanceTime(1000);  // not a double click
    // Points are in the list's client coordinates. The list starts 300 pixels into the form, so x
    // = -150 falls on the tile window near its pixel (150, 150), which is inside the area.
    driver.Drag(list, POINT{50, 50}, POINT{-150, 150});
    POINT drop{-150, 150};
    MapWindowPoints(list, Engine().tileWindow, &drop, 1);
    const PointF dropped = Engine().transform.ToWorld(drop);
    ASSERT_NE(area->layout.tileTexture, nullptr);
    EXPECT_EQ(area->layout.tileIndex, 0);
    EXPECT_FLOAT_EQ(area->layout.originX, dropped.x) << "a new area's origin is the drop point";
    EXPECT_FLOAT_EQ(area->layout.originY, dropped.y);
    EXPECT_FLOAT_EQ(area->layout.jointWidth, Engine().defaultJointWidth);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back().code, 2000);

    // Another article applied to the tiled area keeps its layout values.
    AddTile(MakeRectangleTile(20, 10), blue, 32);
    Engine().tileList.Reload();
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // Gives the area an angle of 15, a joint of 0.25 and a colour of 255, which the drop of the
    // second article must leave as they are.
    ASSERT_TRUE(LayoutTiles(*area, 0, 15, 0.25f, 255, PointF{1.5f, 1.5f}));
    Events().clear();
    ASSERT_TRUE(Engine().tileList.StartDrag()) << "the tile window's preview corner starts a drag this way";
    driver.Release(list, POINT{-150, 150});
    EXPECT_EQ(area->layout.tileIndex, 1);
    EXPECT_FLOAT_EQ(area->layout.angle, 15);
    EXPECT_FLOAT_EQ(area->layout.jointWidth, 0.25f);
    EXPECT_EQ(area->layout.jointColour, 255u);
    EXPECT_FLOAT_EQ(area->layout.originX, 1.5f);
    // The cell follows the new article while the joint stays: a width of 20 plus 0.25 gives 20.25.
    EXPECT_FLOAT_EQ(area->layout.cellWidth, 20.25f);
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().back().code, 2000);
    win::SavePng(driver.Capture(form), test_support::OutputPath("tile-list-drag.png"));  // for a person to look at
}

// A click chooses a tile (and takes the mouse for a drag); the arrow keys go on from it, the
// list scrolled only as far as the next row needs.
TEST_F(TileList, ArrowKeysGoOnFromTheClickedTile)
{
    OpenForm();
    for (int32_t id = 1; id <= 6; ++id)
        AddTile(MakeRectangleTile(10, 10), blue, id);
    Engine().tileList.Reload();
    // Three rows are visible at a time, so with row 2 at the top, y = 150 falls on the second
    // visible one, which is row 3.
    SendMessageA(list, LB_SETTOPINDEX, 2, 0);
    driver.Click(list, POINT{50, 150});  // the fourth tile
    ASSERT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    struct Step {
        int key;
        int row;
    };
    // Rows 2 to 4 are in view at first, so the first three keys need no scrolling. VK_END needs
    // row 3 at the top to show row 5, and row 4 is then visible as well, so the top row has no
    // reason to fall below 2.
    for (const Step step : {Step{VK_DOWN, 4}, Step{VK_UP, 3}, Step{VK_UP, 2}, Step{VK_END, 5}, Step{VK_UP, 4}}) {
        driver.PressKey(step.key);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), step.row) << "key " << step.key;
        EXPECT_GE(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 2) << "key " << step.key << ": scrolled to the top";
    }
}

TEST_F(TileList, RowsMenuAndProperties)
{
    OpenForm();
    AddTile(MakeRectangleTile(10, 10), blue, 41);
    AddTile(MakeHexagonTile(5), blue, 42);
    Engine().tileList.Reload();
    const win::Surface picture = driver.Capture(list);
    RECT frame, client;
    GetWindowRect(list, &frame);
    GetClientRect(list, &client);
    POINT origin{0, 0};
    ClientToScreen(list, &origin);
    const int dx = origin.x - frame.left, dy = origin.y - frame.top;  // the client inside the picture
    auto pixel = [&](int x, int y) { return picture.Row(y + dy)[x + dx] & 0xFFFFFF; };
    // Compares channel by channel with a tolerance of 8. These colours have red in the high byte,
    // whereas the values GetPixel returns in the next test have blue there.
    auto near = [](uint32_t colour, uint32_t expected) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((colour >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 8)
                return false;
        return true;
    };
    EXPECT_TRUE(near(pixel(3, 3), 0x800000)) << std::hex << pixel(3, 3) << " dark red behind the selected row";
    EXPECT_TRUE(near(pixel(3, 103), 0xC0C0C0)) << std::hex << pixel(3, 103) << " grey behind the others";
    EXPECT_TRUE(near(pixel(50, 150), 0x0000FF)) << std::hex << pixel(50, 150) << " the tile's texture";

    Events().clear();
    // The choice has to be given before the message that opens the menu. WM_CONTEXTMENU carries
    // screen coordinates: with the form at x = 0, 350 lies over the list.
    driver.ChooseMenuItem(2201);
    SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(350, 50));
    driver.RunUntilIdle();
    ASSERT_FALSE(driver.PopupMenus().empty());
    EXPECT_EQ(driver.PopupMenus().back().items,
              (std::vector<std::string>{"&Masquer la liste", "&Caractéristiques..."}));
    driver.ChooseMenuItem(2200);
    SendMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), MAKELPARAM(350, 50));
    driver.RunUntilIdle();
    driver.DoubleClick(list, POINT{50, 150});
    // Item 2201 gives code 2004 with the article's id, item 2200 gives 2006, and the double click
    // gives 2004 again, now for the second row.
    ASSERT_EQ(Events().size(), 3u);
    EXPECT_EQ(Events()[0].code, 2004);
    EXPECT_EQ(Events()[0].a, 41);
    EXPECT_EQ(Events()[1].code, 2006);
    EXPECT_EQ(Events()[1].a, 16);
    EXPECT_EQ(Events()[1].b, 0);
    EXPECT_EQ(Events()[2].code, 2004);
    EXPECT_EQ(Events()[2].a, 42) << "the double-clicked row";
}

TEST_F(TileList, PropertyPagePictureAndStatus)
{
    AddTile(MakeRectangleTile(10, 10), blue, 51);
    HWND page = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPEDWINDOW, 0, 0, 220, 220, nullptr, nullptr, nullptr,
                                nullptr);
    RECT client;
    GetClientRect(page, &client);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, client.right, client.bottom);
    ReleaseDC(nullptr, screen);
    const HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH white = CreateSolidBrush(0xFFFFFF);
    FillRect(dc, &client, white);
    EXPECT_EQ(PaintFlieseInPropPage(page, dc, 99), 0) << "no such article";
    // The frame runs from client.right - 103 to client.right - 1, with its middle at client.right
    // - 52. For the unknown id the place of its left edge is still white.
    EXPECT_EQ(GetPixel(dc, client.right - 103, 50), 0xFFFFFFu);
    EXPECT_EQ(PaintFlieseInPropPage(page, dc, 51), 1);
    EXPECT_EQ(GetPixel(dc, client.right - 103, 50), 0u) << "the black frame";
    EXPECT_EQ(GetPixel(dc, client.right - 1, 50), 0u);
    // The mask keeps the top five bits of blue, so a small rounding difference in the drawing does
    // not matter.
    EXPECT_EQ(GetPixel(dc, client.right - 52, 50) & 0xF80000, 0xF80000u) << "the blue tile in its middle";
    EXPECT_EQ(GetPixel(dc, client.right - 104, 50), 0xFFFFFFu) << "nothing left of the frame";
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(white);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DestroyWindow(page);

    BSTR status = fwGetTileStatus();
    // SysStringLen gives 0 for a null pointer too, so the pointer is checked on its own. The
    // string is the caller's to free.
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(SysStringLen(status), 0u);
    SysFreeString(status);
    char buffer[260] = "kept";
    EXPECT_EQ(GetCurrentToolbarPicture(buffer), 0);
    EXPECT_STREQ(buffer, "kept");
}

}  // namespace
}  // namespace fliesen
