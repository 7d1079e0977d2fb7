// List boxes as Windows answers them: item heights from the font and from the owner's
// WM_MEASUREITEM, hit tests and selection on lists of items of several heights, and directory
// listings over the layer's drives.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/TemporaryFolder.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinShapes.h"
#include "win/WinVolume.h"
#include "win/WinWindow.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace {

// Control id of the lists made with an id here; owners see it as CtlID in WM_MEASUREITEM, and the
// DlgDirList test gives the id after it, kListId + 1, to the static that shows the folder.
constexpr int kListId = 7;

// Measures the font as GDI realises it, through a memory DC, so the tests compare item heights
// with tmHeight rather than with the size asked of CreateFontA. The old font is selected back
// before the DC goes, which leaves the caller free to delete its own.
int FontHeight(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    return metrics.tmHeight;
}

// Reads the list back as strings by index, for comparison with an expected vector. It suits lists
// that hold strings; on an owner-drawn list without LBS_HASSTRINGS, LB_GETTEXT would give item
// data instead.
std::vector<std::string> Items(HWND list)
{
    std::vector<std::string> items;
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXTLEN leaves out the terminator. LB_GETTEXT writes it all the same, and it lands
        // on the string's own closing null, so no extra byte is needed.
        std::string text(static_cast<size_t>(SendMessageA(list, LB_GETTEXTLEN, i, 0)), '\0');
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        items.push_back(text);
    }
    return items;
}

// One list goes through the whole table, so each row starts from the state the row before it left.
// A refused height must therefore still show the last accepted one: 256 is refused and 255 stays.
TEST(ListBoxItems, TextItemsAreAsTallAsTheFontAndTakeHeightsThatFitInAByte)
{
    win::testing::Driver driver;
    HWND parent = testwindows::Make("parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    HFONT large = CreateFontA(-30, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    HFONT small = CreateFontA(-9, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    // With equal heights the last row could not tell the new font's height from the old one's.
    ASSERT_NE(FontHeight(large), FontHeight(small));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("one"));
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("two"));

    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        int heightAfter;  // LB_GETITEMHEIGHT then
    };
    // The index 5 is out of range for two items, yet 21 is taken, since a list of one height has
    // no per-item heights. MAKELPARAM(0, 30) is 30 * 65536 = 1966080, so the whole lParam is
    // judged, not just its low word.
    const Case cases[] = {
        {"a large font", WM_SETFONT, reinterpret_cast<WPARAM>(large), 0, 0, FontHeight(large)},
        {"a height of its own", LB_SETITEMHEIGHT, 0, 20, 0, 20},
        {"the index is ignored", LB_SETITEMHEIGHT, 5, 21, 0, 21},
        {"the largest height", LB_SETITEMHEIGHT, 0, 255, 0, 255},
        {"too tall", LB_SETITEMHEIGHT, 0, 256, LB_ERR, 255},
        {"a height in the high word", LB_SETITEMHEIGHT, 0, MAKELPARAM(0, 30), LB_ERR, 255},
        {"a small font follows the font again", WM_SETFONT, reinterpret_cast<WPARAM>(small), 0, 0, FontHeight(small)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SendMessageA(list, c.message, c.wParam, c.lParam), c.answer) << c.what;
        EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), c.heightAfter) << c.what;
        // The list is not scrolled, so the second item's top equals one item height. At 255 that
        // lies below the 200-pixel list, and the rectangle is still expected to be reported.
        RECT second{};
        SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
        EXPECT_EQ(second.top, c.heightAfter) << c.what << ": the second item starts below the first";
    }
    // Destroying the parent takes the list with it, so no window still uses the fonts when they
    // are deleted.
    DestroyWindow(parent);
    DeleteObject(large);
    DeleteObject(small);
}

// An owner that measures each item of a variable list by its data, and records what it was asked.
struct Measuring {
    // Copies of the requests as they arrived, with the height the list offered and not the one the
    // owner answered.
    std::vector<MEASUREITEMSTRUCT> asked;
    testwindows::Log log;
    HWND parent = nullptr;

    // The handler captures this and CurrentLog() keeps a pointer to the log member, so the object
    // must stay where it was made. Both are in place before the parent window exists.
    Measuring()
    {
        log.handler = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_MEASUREITEM)
                return std::nullopt;
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // The copy has to come before the next line, which overwrites the offered height that
            // the tests look at.
            asked.push_back(*measure);
            // The item's data is its height: an item added with lParam 25 becomes 25 pixels tall.
            // Tests thus choose heights simply by what they add.
            measure->itemHeight = static_cast<UINT>(measure->itemData);
            return TRUE;
        };
        testwindows::CurrentLog() = &log;
        parent = testwindows::Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    }
    // The window goes first, while the log can still take its last messages; then the pointer is
    // cleared, because the log dies with this object.
    ~Measuring()
    {
        DestroyWindow(parent);
        testwindows::CurrentLog() = nullptr;
    }
    // Makes the list a child of the measuring window, which is where its WM_MEASUREITEM goes. It
    // has no border style, so the height given is also the client height that the hit tests and
    // scrolling sums count on.
    HWND List(DWORD style, int height = 100)
    {
        return CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | style, 0, 0, 150, height, parent,
                               reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    }
};

TEST(ListBoxItems, AVariableListMeasuresEachItemByItsOwnersAnswer)
{
    // Declared before the owner so that it is destroyed after it, when the owner's windows are
    // already gone.
    win::testing::Driver driver;
    Measuring owner;
    HWND list = owner.List(LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, 150);
    HFONT font = CreateFontA(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "DejaVu Sans");
    // The font must be set before items are added: each is measured as it is added, and the height
    // offered to the owner is checked against this font.
    SendMessageA(list, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    const int heights[] = {10, 25, 15, 40};
    for (int h : heights)
        SendMessageA(list, LB_ADDSTRING, 0, h);  // without LBS_HASSTRINGS the data is the item

    // This has to stop the test on failure, since the loop below indexes the four-element heights
    // array by the number of requests.
    ASSERT_EQ(owner.asked.size(), 4u) << "one WM_MEASUREITEM per item";
    for (size_t i = 0; i < owner.asked.size(); ++i) {
        const MEASUREITEMSTRUCT& m = owner.asked[i];
        EXPECT_EQ(m.CtlType, static_cast<UINT>(ODT_LISTBOX));
        EXPECT_EQ(m.CtlID, static_cast<UINT>(kListId));
        EXPECT_EQ(m.itemID, i);
        EXPECT_EQ(m.itemData, static_cast<ULONG_PTR>(heights[i]));
        EXPECT_EQ(m.itemHeight, static_cast<UINT>(FontHeight(font))) << "offered: the font's height";
    }

    // message -> answer, then the heights read back.
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
    };
    // The rows build on each other. The third item goes from 15 to 33, and the refused 300 must
    // leave the first at 10; the item tops checked next depend on both.
    const Case cases[] = {
        {"the second item", LB_GETITEMHEIGHT, 1, 0, 25},
        {"the last item", LB_GETITEMHEIGHT, 3, 0, 40},
        {"no such item", LB_GETITEMHEIGHT, 4, 0, LB_ERR},
        {"a new height for the third", LB_SETITEMHEIGHT, 2, 33, 0},
        {"read back", LB_GETITEMHEIGHT, 2, 0, 33},
        {"the first keeps its own", LB_GETITEMHEIGHT, 0, 0, 10},
        {"no such item to set", LB_SETITEMHEIGHT, 9, 12, LB_ERR},
        {"too tall", LB_SETITEMHEIGHT, 0, 300, LB_ERR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(list, c.message, c.wParam, c.lParam), c.answer) << c.what;

    // Items stack by their own heights: 10, 25, 33, 40.
    const int tops[] = {0, 10, 35, 68};
    for (int i = 0; i < 4; ++i) {
        RECT r{};
        EXPECT_EQ(SendMessageA(list, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r)), 1);
        EXPECT_EQ(r.top, tops[i]) << "item " << i;
    }

    // The expected answer of LB_ITEMFROMPOINT in its two halves: the nearest item in the low word,
    // and in the high word 1 when the point lies outside the items or the list.
    struct Point {
        int x, y;
        WORD item;
        WORD outside;
    };
    // The points sit on both sides of each boundary: 9 and 10, 34 and 35, 67 and 68. The last item
    // covers 68 to 107, so 120 is inside the 150-pixel list but below its items. At x = 500 the
    // row is still found from y = 12.
    const Point points[] = {
        {5, 0, 0, 0},     {5, 9, 0, 0},      {5, 10, 1, 0},  {5, 34, 1, 0}, {5, 35, 2, 0},
        {5, 67, 2, 0},    {5, 68, 3, 0},     {5, 107, 3, 0},    {5, 120, 3, 1},  // below the last item: the last, outside
        {500, 12, 1, 1},  // right of the list
    };
    for (const Point& p : points)
        EXPECT_EQ(SendMessageA(list, LB_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y)), MAKELONG(p.item, p.outside))
            << "at " << p.x << "," << p.y;

    // Selection: by message and by a click on the tall item.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 2, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(list, LB_GETSEL, 2, 0), 1);
    EXPECT_EQ(SendMessageA(list, LB_SETSEL, TRUE, 1), LB_ERR) << "a single-selection list";
    // The fourth item starts at 68, so y = 70 is just inside it; a list that took one common
    // height would find another row.
    driver.Click(list, POINT{20, 70});
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 9, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR) << "an index out of range clears the selection";
    DeleteObject(font);
}

// The first list has items of 12, 30, 12 and 30 pixels, with tops at 0, 12, 42 and 54. The second
// half of the test swaps the owner's handler and looks at lists of one height.
TEST(ListBoxItems, AVariableListSelectsManyAndAFixedListIsMeasuredOnce)
{
    win::testing::Driver driver;
    Measuring owner;
    HWND multiple = owner.List(LBS_OWNERDRAWVARIABLE | LBS_EXTENDEDSEL);
    for (int h : {12, 30, 12, 30})
        SendMessageA(multiple, LB_ADDSTRING, 0, h);
    // Both ends of the range count, so 1 to 2 selects two items.
    EXPECT_EQ(SendMessageA(multiple, LB_SELITEMRANGEEX, 1, 2), 0);
    EXPECT_EQ(SendMessageA(multiple, LB_GETSELCOUNT, 0, 0), 2);
    int selected[4] = {};
    EXPECT_EQ(SendMessageA(multiple, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(selected)), 2);
    EXPECT_EQ(selected[0], 1);
    EXPECT_EQ(selected[1], 2);
    // An index of -1 means the whole list, so this clears both selected items at once.
    EXPECT_EQ(SendMessageA(multiple, LB_SETSEL, FALSE, -1), 0);
    EXPECT_EQ(SendMessageA(multiple, LB_GETSELCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageA(multiple, LB_SETCURSEL, 1, 0), LB_ERR) << "a list of many selections";
    driver.Click(multiple, POINT{20, 50});  // 12 + 30 = 42: the third item
    EXPECT_EQ(SendMessageA(multiple, LB_GETSEL, 2, 0), 1);
    // A click moves the caret as well as the selection; the keyboard starts from the caret.
    EXPECT_EQ(SendMessageA(multiple, LB_GETCARETINDEX, 0, 0), 2);

    // A fixed list asks once, as it is made, and every item takes the answer.
    owner.asked.clear();
    // Replaced before the list is created, because a fixed list asks during its creation. The
    // answer is a constant here, as there is no item yet whose data could give a height.
    owner.log.handler = [&owner](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_MEASUREITEM)
            return std::nullopt;
        owner.asked.push_back(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 17;
        return TRUE;
    };
    HWND fixed = owner.List(LBS_OWNERDRAWFIXED);
    for (int i = 0; i < 3; ++i)
        SendMessageA(fixed, LB_ADDSTRING, 0, i);
    EXPECT_EQ(owner.asked.size(), 1u);
    EXPECT_EQ(SendMessageA(fixed, LB_GETITEMHEIGHT, 0, 0), 17);
    EXPECT_EQ(SendMessageA(fixed, LB_GETITEMHEIGHT, 2, 0), 17);
    // Items of 17 pixels put the third at 34 to 50, so y = 40 falls on index 2.
    EXPECT_EQ(SendMessageA(fixed, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 40)), MAKELONG(2, 0));

    HWND empty = owner.List(0);
    EXPECT_EQ(SendMessageA(empty, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 5)), MAKELONG(0xFFFF, 1)) << "no item at all";
}

// A list scrolled to its last item while it was small scrolls back as it grows, as far as its
// items fill it: no space below the last item, none of the first hidden without need.
TEST(ListBoxItems, AGrownListShowsNoSpacePastItsLastItem)
{
    win::testing::Driver driver;
    Measuring owner;
    struct Case {
        const char* what;
        DWORD style;
        std::vector<int> heights;
        int grownHeight, topAfter;
    };
    // The top index follows from how many whole items fit counting back from the end. In 70 pixels
    // three of 20 fit, so 6 - 3 = 3. In 75 pixels 30 + 30 + 10 = 70 fits and another 10 would make
    // 80, so the top is index 2. Four of 20 fit whole in 100, so the top is 0.
    const Case cases[] = {
        {"all fit", LBS_OWNERDRAWVARIABLE, {20, 20, 20, 20}, 100, 0},
        {"the last three fit", LBS_OWNERDRAWVARIABLE, {20, 20, 20, 20, 20, 20}, 70, 3},
        {"items of several heights", LBS_OWNERDRAWVARIABLE, {40, 10, 10, 30, 30}, 75, 2},
    };
    for (const Case& c : cases) {
        HWND list = owner.List(c.style, 20);
        for (int h : c.heights)
            SendMessageA(list, LB_ADDSTRING, 0, h);
        const int last = static_cast<int>(c.heights.size()) - 1;
        // Selecting an item scrolls it into view, which in a list 20 pixels tall leaves the last
        // item at the top.
        SendMessageA(list, LB_SETCURSEL, last, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), last) << c.what << ": only the last one shows";
        SetWindowPos(list, nullptr, 0, 0, 150, c.grownHeight, SWP_NOMOVE | SWP_NOZORDER);
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), c.topAfter) << c.what;
        // Nor can it be scrolled past that.
        SendMessageA(list, LB_SETTOPINDEX, last, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), c.topAfter) << c.what;
        DestroyWindow(list);
    }
}

// An owner-drawn list (of pictures, say) scrolled to its end ends at its last item: what the whole
// items leave of the list's height goes above them, where the item before shows in part, rather
// than blank below the last. Each way of reaching the end, for items of one height and of several;
// checked on the pixels, the owner painting its items grey over the list's white.
TEST(ListBoxItems, AnOwnerDrawnListScrolledToItsEndEndsAtItsLastItem)
{
    win::testing::Driver driver;
    Measuring owner;
    constexpr COLORREF kItemColour = RGB(128, 128, 128);
    // A copy of the handler, held by value in the new one, so that measuring goes on working after
    // log.handler is overwritten.
    auto measure = owner.log.handler;
    owner.log.handler = [measure](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_DRAWITEM)
            return measure(window, message, wParam, lParam);
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        HBRUSH grey = CreateSolidBrush(kItemColour);
        FillRect(item->hDC, &item->rcItem, grey);
        DeleteObject(grey);
        return TRUE;
    };
    // The ways to reach the end take different routes through the list: bringing a selection into
    // view, resizing, and scrolling line by line.
    enum class Way { SelectLast, Grow, ScrollWithTheArrow };
    struct Case {
        const char* what;
        DWORD style;
        std::vector<int> heights;  // of a fixed list: one, for all its items
        Way way;
    };
    // From the end, 40 + 100 + 80 + 30 = 250 fits in 295 and the next 100 does not. The top index
    // is then 3, with 45 pixels of item 2 showing above it.
    const std::vector<int> several{60, 45, 100, 30, 80, 100, 40};
    const Case cases[] = {
        {"one height, the last selected", LBS_OWNERDRAWFIXED, {100}, Way::SelectLast},
        {"one height, grown", LBS_OWNERDRAWFIXED, {100}, Way::Grow},
        {"one height, scrolled with the arrow", LBS_OWNERDRAWFIXED, {100}, Way::ScrollWithTheArrow},
        {"several heights, the last selected", LBS_OWNERDRAWVARIABLE, several, Way::SelectLast},
        {"several heights, grown", LBS_OWNERDRAWVARIABLE, several, Way::Grow},
        {"several heights, scrolled with the arrow", LBS_OWNERDRAWVARIABLE, several, Way::ScrollWithTheArrow},
    };
    // The height is deliberately no multiple of the fixed 100: two whole items take 200, and the
    // remaining 95 pixels must show part of the item before them.
    constexpr int kHeight = 295, kItems = 7;
    SetWindowPos(owner.parent, nullptr, 0, 0, 300, kHeight + 100, SWP_NOMOVE | SWP_NOZORDER);  // room for the list
    for (const Case& c : cases) {
        HWND list = owner.List(c.style | WS_VSCROLL, c.way == Way::Grow ? 20 : kHeight);
        // A fixed list is measured at its creation, before any item carries data, so the handler's
        // answer from itemData cannot give the height; it is set here.
        if (c.style & LBS_OWNERDRAWFIXED)
            SendMessageA(list, LB_SETITEMHEIGHT, 0, c.heights[0]);
        // The remainder repeats the single height of a fixed list for its seven items; a list of
        // several heights is walked straight through.
        for (int i = 0; i < kItems; ++i)
            SendMessageA(list, LB_ADDSTRING, 0, c.heights[static_cast<size_t>(i) % c.heights.size()]);
        switch (c.way) {
        case Way::SelectLast: SendMessageA(list, LB_SETCURSEL, kItems - 1, 0); break;
        case Way::Grow:
            SendMessageA(list, LB_SETCURSEL, kItems - 1, 0);
            SetWindowPos(list, nullptr, 0, 0, 150, kHeight, SWP_NOMOVE | SWP_NOZORDER);
            break;
        case Way::ScrollWithTheArrow:
            // Seven steps are more than either list needs, so the surplus ones also check that
            // scrolling stops at the end.
            for (int i = 0; i < kItems; ++i)
                SendMessageA(list, WM_VSCROLL, SB_LINEDOWN, 0);
            break;
        }
        RECT client{}, last{};
        GetClientRect(list, &client);
        // The sums above need the full height as client area; the vertical scroll bar may take
        // width only.
        ASSERT_EQ(client.bottom, kHeight) << c.what;
        SendMessageA(list, LB_GETITEMRECT, kItems - 1, reinterpret_cast<LPARAM>(&last));
        EXPECT_EQ(last.bottom, client.bottom) << c.what;
        const win::Surface picture = driver.Capture(list);
        int blank = 0;
        // One pixel per row, in the middle column, is enough, because the owner fills an item's
        // whole rectangle with grey.
        for (int y = 0; y < client.bottom; ++y)
            blank += picture.Row(y)[client.right / 2] != kItemColour;
        EXPECT_EQ(blank, 0) << c.what << ": rows with no item";
        // A click where the item before shows selects it, scrolled whole into view.
        const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
        // The top index names the first whole item, so y = 2 lies in the partly shown one before
        // it, whose strip is 95 or 45 pixels tall.
        driver.Click(list, POINT{10, 2});
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), top - 1) << c.what;
        RECT chosen{};
        SendMessageA(list, LB_GETITEMRECT, top - 1, reinterpret_cast<LPARAM>(&chosen));
        EXPECT_EQ(chosen.top, 0) << c.what;
        DestroyWindow(list);
    }
}

// The list's own procedure as a drag source does it: a press on a list with a selected row takes
// the mouse before the list handles the press.
WNDPROC g_listProcedure = nullptr;
// Stands in for the list's window procedure and passes each message on, so the list still handles
// the press, now with the capture already set. It tests the caret row, which lists of one and of
// many selections both have.
LRESULT CapturingOnPress(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONDOWN && SendMessageA(list, LB_GETCARETINDEX, 0, 0) >= 0)
        SetCapture(list);
    return CallWindowProcA(g_listProcedure, list, message, wParam, lParam);
}

// The keys move from the row a click chose, in owner-drawn lists that want the keyboard and whose
// owner leaves the keys to the list (as every window procedure that lets DefWindowProc answer).
TEST(ListBoxItems, KeysMoveFromTheRowAClickChose)
{
    win::testing::Driver driver;
    Measuring owner;
    SetWindowPos(owner.parent, nullptr, 0, 0, 300, 400, SWP_NOMOVE | SWP_NOZORDER);
    constexpr int kItems = 8, kFixedHeight = 30;
    const std::vector<int> variable{20, 35, 25, 40, 30, 20, 35, 25};
    struct Case {
        const char* what;
        DWORD style;
        int clicked;  // scrolled to the end first when it is the last row
        int key;
        int expected;
    };
    const Case cases[] = {
        {"Down", 0, 3, VK_DOWN, 4},   {"Up", 0, 3, VK_UP, 2},       {"Home", 0, 3, VK_HOME, 0},
        {"End", 0, 3, VK_END, 7},     {"Up from the last", 0, 7, VK_UP, 6},
        {"Down, extended", LBS_EXTENDEDSEL, 3, VK_DOWN, 4},
        {"Up, extended", LBS_EXTENDEDSEL, 3, VK_UP, 2},
        {"Home, extended", LBS_EXTENDEDSEL, 3, VK_HOME, 0},
        {"End, extended", LBS_EXTENDEDSEL, 3, VK_END, 7},
        {"Up from the last, extended", LBS_EXTENDEDSEL, 7, VK_UP, 6},
    };
    // Each case runs for both kinds of owner-drawn list, as rows are found by division in one and
    // by adding up heights in the other.
    for (const bool fixed : {true, false}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (fixed ? ", one height" : ", several heights");
            HWND list = owner.List(c.style | WS_VSCROLL | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY |
                                       (fixed ? LBS_OWNERDRAWFIXED : LBS_OWNERDRAWVARIABLE),
                                   120);
            if (fixed)
                SendMessageA(list, LB_SETITEMHEIGHT, 0, kFixedHeight);
            for (int i = 0; i < kItems; ++i)
                SendMessageA(list, LB_ADDSTRING, 0, fixed ? i : variable[static_cast<size_t>(i)]);
            // A first selection at row 0 exposes keys that start from the old row: Down after a
            // click on row 3 would then give 1, not 4. Extended lists refuse LB_SETCURSEL and
            // start with none.
            if (!(c.style & LBS_EXTENDEDSEL))
                SendMessageA(list, LB_SETCURSEL, 0, 0);
            // The previous procedure is kept for CapturingOnPress to call. It is fetched anew for
            // each list, after the items are in.
            g_listProcedure = reinterpret_cast<WNDPROC>(
                SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CapturingOnPress)));
            // Row 3 starts at 90 or 80 pixels and shows in the 120-pixel list unscrolled; the last
            // row does not and must be brought into view before it can be clicked.
            if (c.clicked == kItems - 1)
                SendMessageA(list, LB_SETTOPINDEX, kItems - 1, 0);
            RECT row{};
            SendMessageA(list, LB_GETITEMRECT, c.clicked, reinterpret_cast<LPARAM>(&row));
            driver.Click(list, POINT{10, row.top + 3});
            // If the click missed its row, the key's result would mean nothing, so the test ends
            // here.
            ASSERT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), c.clicked) << what << ": the click";
            const int top = static_cast<int>(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
            driver.PressKey(c.key);
            EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), c.expected) << what;
            // The key must move the selection, not add to it, so the expected row is the sole one
            // selected in extended lists too.
            for (int i = 0; i < kItems; ++i)
                EXPECT_EQ(SendMessageA(list, LB_GETSEL, i, 0), i == c.expected ? 1 : 0) << what << ": row " << i;
            // A step of one row may scroll the list by one at most. Home and End are left out,
            // since they rightly scroll far.
            if (c.key == VK_DOWN || c.key == VK_UP)
                EXPECT_NEAR(SendMessageA(list, LB_GETTOPINDEX, 0, 0), top, 1) << what << ": the list jumped";
            DestroyWindow(list);
        }
    }
}

// A folder of files with each attribute the listings filter on, reachable as drive D: too.
class DirectoryListing : public ::testing::Test {
protected:
    // Names with a leading dot count as hidden, and a file without write permission as read-only.
    // The mode is changed after the file is written, as it could not be opened for writing
    // afterwards.
    void SetUp() override
    {
        for (const char* name : {"a.txt", "b.txt", "r.txt", ".h.txt", "c.dat"})
            std::ofstream(m_folder.Posix(name)) << name;
        ASSERT_EQ(chmod(m_folder.Posix("r.txt").c_str(), 0444), 0);
        ASSERT_EQ(mkdir(m_folder.Posix("sub").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(m_folder.Posix(".hidden").c_str(), 0755), 0);
        ASSERT_TRUE(win::SetDriveRoot('D', m_folder.PosixPath()));
        // The drives as listed: every drive of the layer, "[-x-]" in small letters.
        std::string roots(GetLogicalDriveStringsA(0, nullptr), '\0');
        // The first call, with no buffer, gives the size needed including the final null; the
        // second gives the length without it, and the string is cut to that.
        roots.resize(GetLogicalDriveStringsA(static_cast<DWORD>(roots.size()), roots.data()));
        // The drive roots follow one another, each closed by a null. The loop takes the first
        // letter of each and jumps past its null, so a root for D becomes "[-d-]".
        for (size_t at = 0; at < roots.size() && roots[at]; at = roots.find('\0', at) + 1)
            m_drives.push_back(std::string("[-") + static_cast<char>(std::tolower(roots[at])) + "-]");
        ASSERT_GE(m_drives.size(), 2u);
        char current[4096];
        // DlgDirListA changes the process's current folder, so the one in force before the test is
        // kept for TearDown.
        ASSERT_NE(getcwd(current, sizeof current), nullptr);
        m_current = current;
    }
    // Drive roots and the current folder belong to the process, not the fixture, and would leak
    // into later tests. This runs before the members are destroyed, so the temporary folder is no
    // longer the current one when m_folder goes.
    void TearDown() override
    {
        win::ClearDriveRoots();
        ASSERT_EQ(chdir(m_current.c_str()), 0);
    }

    // Builds an expected listing with the drives after the files and folders, the order in which
    // the list is to hold them.
    std::vector<std::string> With(std::vector<std::string> names, bool drives) const
    {
        if (drives)
            names.insert(names.end(), m_drives.begin(), m_drives.end());
        return names;
    }

    // First among the members, so destroyed last, after the folder.
    win::testing::Driver m_driver;
    win::TemporaryFolder m_folder;
    std::vector<std::string> m_drives;
    std::string m_current;
};

TEST_F(DirectoryListing, LbDirListsWhatTheAttributesAskFor)
{
    HWND parent = testwindows::Make("parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300);
    HWND list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, parent, nullptr, nullptr,
                                nullptr);
    const std::string all = m_folder.Windows("*"), texts = m_folder.Windows("*.txt");
    struct Case {
        const char* what;
        UINT attributes;
        std::string fileSpec;
        std::vector<std::string> items;
    };
    // Without DDL_EXCLUSIVE the plain read-write files come along with whatever is asked for; with
    // it, just the entries with a named attribute do. Names sort without their brackets, so
    // "[sub]" follows "c.dat". Asking for hidden folders also brings the hidden file ".h.txt", and
    // "." itself is not listed.
    const Case cases[] = {
        {"read-write files", DDL_READWRITE, texts, {"a.txt", "b.txt"}},
        {"and read-only ones", DDL_READONLY, texts, {"a.txt", "b.txt", "r.txt"}},
        {"read-only ones alone", DDL_READONLY | DDL_EXCLUSIVE, texts, {"r.txt"}},
        {"hidden ones alone", DDL_HIDDEN | DDL_EXCLUSIVE, texts, {".h.txt"}},
        {"folders and files", DDL_DIRECTORY, all, {"[..]", "a.txt", "b.txt", "c.dat", "[sub]"}},
        {"folders alone", DDL_DIRECTORY | DDL_EXCLUSIVE, all, {"[..]", "[sub]"}},
        {"hidden folders too", DDL_DIRECTORY | DDL_HIDDEN | DDL_EXCLUSIVE, all, {"[..]", ".h.txt", "[.hidden]", "[sub]"}},
        {"drives alone", DDL_DRIVES | DDL_EXCLUSIVE, all, With({}, true)},
        {"files and drives", DDL_DRIVES, texts, With({"a.txt", "b.txt"}, true)},
        {"through a drive letter", DDL_READWRITE, "D:\\*.dat", {"c.dat"}},
        {"a pattern no name matches", DDL_READWRITE, m_folder.Windows("*.none"), {}},
        {"a folder that is not there", DDL_READWRITE, m_folder.Windows("none\\*"), {}},
    };
    for (const Case& c : cases) {
        // LB_DIR adds to what the list holds, so each case needs an emptied one.
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        const LRESULT last = SendMessageA(list, LB_DIR, c.attributes, reinterpret_cast<LPARAM>(c.fileSpec.c_str()));
        EXPECT_EQ(Items(list), c.items) << c.what;
        // The answer is the index of the last name, one less than the count: five names give 4.
        // When nothing was added it is LB_ERR.
        EXPECT_EQ(last, c.items.empty() ? LB_ERR : static_cast<LRESULT>(c.items.size()) - 1) << c.what;
    }
    // Added after what is there; the answer is the index of the last name added.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("first"));
    // "first" holds index 0, so "a.txt" and "b.txt" take 1 and 2.
    EXPECT_EQ(SendMessageA(list, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(texts.c_str())), 2);
    EXPECT_EQ(SendMessageA(list, LB_DIR, DDL_READWRITE, 0), LB_ERR) << "no path";
    DestroyWindow(parent);
}

TEST_F(DirectoryListing, DlgDirListFillsTheListShowsTheFolderAndKeepsThePattern)
{
    HWND dialog = testwindows::Make("dialog", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300);
    CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE, 0, 0, 200, 200, dialog,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId)), nullptr, nullptr);
    CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 210, 200, 20, dialog,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kListId + 1)), nullptr, nullptr);
    HWND list = GetDlgItem(dialog, kListId);
    struct Case {
        const char* what;
        std::string fileSpec;
        UINT attributes;
        int answer;
        std::string fileSpecAfter;
        std::vector<std::string> items;
    };
    // The order matters: "*.dat" has no folder and finds "c.dat" because the earlier successful
    // calls made the temporary folder current. A success cuts the buffer down to the pattern, "*"
    // if there was none; a failure leaves the buffer as it was and the list empty.
    const Case cases[] = {
        {"a folder and a pattern", m_folder.Windows("*.txt"), DDL_READWRITE, TRUE, "*.txt", {"a.txt", "b.txt"}},
        {"a folder alone", m_folder.WindowsPath(), DDL_DIRECTORY | DDL_EXCLUSIVE, TRUE, "*", {"[..]", "[sub]"}},
        {"a pattern in the current folder", "*.dat", DDL_READWRITE, TRUE, "*.dat", {"c.dat"}},
        {"a name without a wildcard", m_folder.Windows("a.txt"), DDL_READWRITE, FALSE, m_folder.Windows("a.txt"), {}},
        {"a folder that is not there", m_folder.Windows("none\\*.txt"), DDL_READWRITE, FALSE,
         m_folder.Windows("none\\*.txt"), {}},
    };
    for (const Case& c : cases) {
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        // The call writes the remaining pattern back into its argument, so it gets a writable copy
        // and the table keeps the original.
        char fileSpec[1024];
        std::snprintf(fileSpec, sizeof fileSpec, "%s", c.fileSpec.c_str());
        EXPECT_EQ(DlgDirListA(dialog, fileSpec, kListId, kListId + 1, c.attributes), c.answer) << c.what;
        EXPECT_EQ(std::string(fileSpec), c.fileSpecAfter) << c.what;
        EXPECT_EQ(Items(list), c.items) << c.what;
        if (c.answer) {
            char shown[1024] = "";
            GetDlgItemTextA(dialog, kListId + 1, shown, sizeof shown);
            char current[4096];
            ASSERT_NE(getcwd(current, sizeof current), nullptr);
            EXPECT_EQ(std::string(current), m_folder.PosixPath()) << c.what << ": the folder is the current one";
            std::string shownPosix;
            EXPECT_TRUE(win::ToPosixPath(shown, shownPosix)) << shown;
            // The shown path may end in a slash once converted, while PosixPath() is compared
            // without one; cutting after the last other character makes "/tmp/x/" into "/tmp/x".
            EXPECT_EQ(shownPosix.substr(0, shownPosix.find_last_not_of('/') + 1), m_folder.PosixPath()) << c.what;
        }
    }
    // A single byte holds the terminator and nothing more, so writing back "*", which takes two,
    // would overrun it. The static's id of 0 means no control is to show the folder.
    char tiny[1] = "";
    EXPECT_EQ(DlgDirListA(dialog, tiny, kListId, 0, DDL_READWRITE), TRUE) << "an empty file pattern lists \"*\"";
    EXPECT_EQ(tiny[0], '\0') << "nothing written past a one-byte buffer";
    DestroyWindow(dialog);
}

}  // namespace
