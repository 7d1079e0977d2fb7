/*
 * Exercises the Win32 menu calls from two sides: as data (items, ids, states, ownership) and as
 * something a person operates with pointer and keys. A win::testing::Driver plays the person, and
 * a Log reached through testwindows::CurrentLog() collects the messages the windows receive.
 * TrackPopupMenu blocks until its menu ends, so a test first queues its choice or its steps on the
 * driver, then tracks, then checks the result. Posted messages such as WM_COMMAND reach the log
 * once RunUntilIdle has run. The simpler tests answer with a scripted choice, while the fixture
 * turns on real menu windows, whose rectangles, pixels and message order are checked.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>

#include "TestWindows.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinSysColor.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;

// Reads an item's text; flags decides whether item is a command id or a position. The buffer
// leaves room for 63 characters and the terminator, so a longer text would come back cut short.
std::string MenuItemText(HMENU menu, UINT item, UINT flags)
{
    char text[64];
    GetMenuStringA(menu, item, text, sizeof text, flags);
    return text;
}

// Builds a bar with one submenu and checks it as data, with no window. Searches by command id that
// start at the bar go down into the submenu, whereas positions count within the given menu alone.
TEST(Menu, ItemsAreAddedChangedAndFoundBySubmenuCommand)
{
    win::testing::Driver driver;
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(file, MF_STRING, 100, "&Open...\tCtrl+O"));
    ASSERT_TRUE(AppendMenuA(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(file, MF_STRING | MF_GRAYED, 101, "&Save"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&Fichier"));
    // Goes in front of the three items already appended, so the order becomes 99, 100, separator,
    // 101 and the count below is 4.
    ASSERT_TRUE(InsertMenuA(file, 0, MF_BYPOSITION | MF_STRING, 99, "&New"));

    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetMenuItemCount(file), 4);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a submenu
    EXPECT_EQ(GetMenuItemID(file, 0), 99u);
    EXPECT_EQ(GetMenuItemID(file, 2), 0u);  // the separator
    EXPECT_EQ(MenuItemText(bar, 100, MF_BYCOMMAND), "&Open...\tCtrl+O");  // found in the submenu
    EXPECT_EQ(MenuItemText(bar, 0, MF_BYPOSITION), "&Fichier");

    // The return value is the state before the call. Item 101 was appended greyed, so MF_GRAYED
    // comes back although the call enables it, and the search again starts at the bar.
    EXPECT_EQ(EnableMenuItem(bar, 101, MF_BYCOMMAND | MF_ENABLED), static_cast<DWORD>(MF_GRAYED));
    // MF_BYCOMMAND is zero, so leaving it out still means that 100 is a command id.
    EXPECT_EQ(CheckMenuItem(file, 100, MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
    EXPECT_EQ(GetMenuState(file, 100, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    // No item has the id 555; -1 tells that apart from a previous state of 0, which would mean
    // enabled.
    EXPECT_EQ(EnableMenuItem(file, 555, MF_GRAYED), static_cast<DWORD>(-1));
    // The second 100 is the new id. Modifying replaces the id along with the text, so it is passed
    // again to keep the item findable.
    EXPECT_TRUE(ModifyMenuA(file, 100, MF_BYCOMMAND | MF_STRING, 100, "&Ouvrir...\tCtrl+O"));
    EXPECT_EQ(MenuItemText(file, 100, MF_BYCOMMAND), "&Ouvrir...\tCtrl+O");
    EXPECT_TRUE(DeleteMenu(file, 99, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(file), 3);

    // The submenu was attached with MF_POPUP, so it is destroyed along with the bar and needs no
    // DestroyMenu of its own.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file));  // submenus go with their menu
    EXPECT_EQ(GetMenuItemCount(file), -1);
    EXPECT_FALSE(AppendMenuA(file, MF_STRING, 1, "x"));
}

// Covers both ways a choice is delivered: as the return value with TPM_RETURNCMD, or as a
// WM_COMMAND posted to the owner without it. ChooseMenuItem has to come before the tracking call,
// which takes the scripted choice as its answer.
TEST(Menu, TrackPopupMenuReturnsOrPostsTheScriptedCommand)
{
    win::testing::Driver driver;
    Log log;
    testwindows::CurrentLog() = &log;
    HWND owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 815, "&Full Screen");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 802, "Full screen toolbar");
    // Lets the messages from creating the window pass before the menu is tracked.
    driver.RunUntilIdle();

    driver.ChooseMenuItem(815);
    // With TPM_RETURNCMD the result is the command id itself, not a success flag.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 10, 20, 0, owner, nullptr), 815);
    ASSERT_EQ(driver.PopupMenus().size(), 1u);
    EXPECT_EQ(driver.PopupMenus()[0].items, (std::vector<std::string>{"&Full Screen", "Full screen toolbar"}));
    EXPECT_EQ(driver.PopupMenus()[0].at.y, 20);

    log.Clear();
    driver.ChooseMenuItem(815);
    // Here the result just says that tracking succeeded. The command is posted, so the queue has
    // to run before the log can show it.
    EXPECT_TRUE(TrackPopupMenu(menu, 0, 10, 20, 0, owner, nullptr));
    driver.RunUntilIdle();
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(log.entries.front(), "owner:WM_ENTERMENULOOP");
    EXPECT_EQ(log.entries[1], "owner:WM_INITMENUPOPUP");
    // The command comes last because it is posted, while the menu loop's own messages have already
    // been sent by then.
    EXPECT_EQ(log.messages.back().message, WM_COMMAND);
    EXPECT_EQ(LOWORD(log.messages.back().wParam), 815);

    // Without a choice the menu is dismissed; a greyed item cannot be chosen.
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
    // The driver reports a test failure when the scripted command is greyed. The macro expects
    // exactly one failure with the given text, so the inner comparison with 0 has to hold as well;
    // a wrong return value would add a second failure.
    driver.ChooseMenuItem(802);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0),
                            "no enabled command 802");
    DestroyMenu(menu);
    // The pointer refers to the local log, which is destroyed before the driver, so it is cleared
    // while the log still exists.
    testwindows::CurrentLog() = nullptr;
}

// Checks which windows accept a menu bar, how the bar reduces the client area, and that a window
// keeps the handle of a bar destroyed under it.
TEST(Menu, MenuBarsBelongToTopLevelWindowsAndOutliveDestroyMenu)
{
    win::testing::Driver driver;
    HWND popup = Make("popup", WS_POPUP, 0, 0, 200, 100);
    // For a child window the menu argument carries the control id, here 7. That is why a refused
    // SetMenu must leave the id unchanged.
    HWND child = Make("child", WS_CHILD, 0, 0, 50, 50, popup, 7);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");

    // Clears the thread's last error, so the code read below must come from the SetMenu call.
    SetLastError(0);
    EXPECT_FALSE(SetMenu(child, bar));
    EXPECT_EQ(GetLastError(), ERROR_CHILD_WINDOW_MENU);
    EXPECT_EQ(GetDlgCtrlID(child), 7);  // its slot still holds the id
    EXPECT_FALSE(SetMenu(popup, reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xBAD0))));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);

    EXPECT_TRUE(SetMenu(popup, bar));
    EXPECT_EQ(GetMenu(popup), bar);
    RECT client{};
    GetClientRect(popup, &client);
    // A plain WS_POPUP window has neither caption nor border, so without a bar the client area
    // would be the full 100 pixels high; the bar's height is the whole difference.
    EXPECT_EQ(client.bottom, 100 - GetSystemMetrics(SM_CYMENU));  // the bar takes the top of the window

    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_EQ(GetMenu(popup), bar);  // the window is not told
    // Destroying the window meets a menu handle that is already dead. This must neither fail nor
    // leave an error code behind.
    SetLastError(0);
    EXPECT_TRUE(DestroyWindow(popup));
    EXPECT_EQ(GetLastError(), 0u);
}

// A menu a person picks from: without the driver's chooser the menu window opens, and the steps
// the test scripts act on it as a person would.
struct MenuWindowTest : ::testing::Test {
    // Builds a menu of seven items, one of which opens a submenu of three. The tests rely on these
    // positions, ids, greyed items and access keys: "&Close" and "&Copy" share a key on purpose,
    // and "p" means a greyed item in the top menu but an enabled one in the submenu.
    void SetUp() override
    {
        testwindows::CurrentLog() = &log;
        // Has to come before any tracking, so that TrackPopupMenuEx opens windows and waits for
        // the queued steps instead of asking the chooser.
        driver.UseMenuWindows();
        owner = Make("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 380, 280);
        menu = CreatePopupMenu();
        sub = CreatePopupMenu();
        AppendMenuA(sub, MF_STRING, 200, "&JPEG image");
        AppendMenuA(sub, MF_STRING | MF_GRAYED, 201, "&QuickTime movie");
        AppendMenuA(sub, MF_STRING, 202, "&Panorama\tCtrl+P");
        AppendMenuA(menu, MF_STRING, 100, "&Open...\tCtrl+O");  // 0
        AppendMenuA(menu, MF_STRING | MF_CHECKED, 101, "&Save");  // 1
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);  // 2
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 102, "&Print");  // 3
        AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "E&xport");  // 4
        AppendMenuA(menu, MF_STRING, 103, "&Close");  // 5
        AppendMenuA(menu, MF_STRING, 104, "&Copy");  // 6
        // Drains and then discards the messages of the set-up, so a test finds in the log just
        // what it caused itself.
        driver.RunUntilIdle();
        log.Clear();
    }

    void TearDown() override
    {
        // Takes the submenu along, as it is attached at position 4. A test that destroys the menu
        // has to put a new one in its place.
        DestroyMenu(menu);
        testwindows::CurrentLog() = nullptr;
    }

    // Blocks until the menu ends, so steps must be queued beforehand. By default it gives the
    // picked id, or 0 when the menu is dismissed; without TPM_RETURNCMD the result is a success
    // flag instead.
    UINT Track(UINT flags = TPM_RETURNCMD, POINT at = {40, 50})
    {
        return static_cast<UINT>(TrackPopupMenuEx(menu, flags, at.x, at.y, owner, nullptr));
    }

    // The screen rectangle of an open menu's window.
    RECT MenuWindowRect(HMENU which)
    {
        RECT item{}, window{};
        // With a null window the call answers in screen coordinates for an open popup and fails
        // for a closed one. An empty rectangle then goes back along with the recorded failure.
        if (!GetMenuItemRect(nullptr, which, 0, &item)) {
            ADD_FAILURE() << "the menu is not open";
            return window;
        }
        // Finds the window through the corner of the first item, so that corner must not lie under
        // another window.
        GetWindowRect(WindowFromPoint(POINT{item.left, item.top}), &window);
        return window;
    }

    // The screen is 400 by 300 pixels, and the placement tests count on these edges. Being
    // declared before the log, the driver is destroyed after it.
    win::testing::Driver driver{400, 300};
    Log log;
    HWND owner = nullptr;
    HMENU menu = nullptr;
    HMENU sub = nullptr;
};

using MenuStep = std::function<void(MenuWindowTest&)>;

// Runs a table of scripts against the same menu. A case is a list of steps and the id Track should
// return, with 0 for a dismissed menu.
TEST_F(MenuWindowTest, PointerAndKeysPickOrDismiss)
{
    using win::testing::Button;
    // The helpers build steps that run later, so they capture their arguments by value and look up
    // the menus in the fixture at the time they run.
    const auto click = [](bool inSub, UINT position, Button button = Button::Left) -> MenuStep {
        return [=](MenuWindowTest& t) { t.driver.ClickMenuItem(inSub ? t.sub : t.menu, position, button); };
    };
    const auto hover = [](bool inSub, UINT position) -> MenuStep {
        return [=](MenuWindowTest& t) { t.driver.MoveToMenuItem(inSub ? t.sub : t.menu, position); };
    };
    const auto key = [](int vk) -> MenuStep { return [=](MenuWindowTest& t) { t.driver.PressKey(vk); }; };
    const auto type = [](const char* text) -> MenuStep { return [=](MenuWindowTest& t) { t.driver.Type(text); }; };
    const auto wait = [](uint64_t ms) -> MenuStep { return [=](MenuWindowTest& t) { t.driver.AdvanceTime(ms); }; };
    const auto submenuOpen = [](bool open) -> MenuStep {
        return [=](MenuWindowTest& t) {
            RECT r{};
            // An item of a popup has a rectangle just while its window is open, so success of the
            // call serves as the test for being open.
            EXPECT_EQ(GetMenuItemRect(nullptr, t.sub, 0, &r) != FALSE, open) << "the submenu's window";
            EXPECT_TRUE(GetMenuItemRect(nullptr, t.menu, 0, &r)) << "the top menu stays";
        };
    };
    // The point is in the owner's client coordinates and has to stay clear of both the menu and
    // its submenu.
    const MenuStep clickOutside = [](MenuWindowTest& t) { t.driver.Click(t.owner, POINT{330, 200}); };

    struct Case {
        const char* name;
        UINT flags;
        std::vector<MenuStep> steps;
        UINT expected;
    };
    // Down from no selection visits positions 0, 1, 3, 4 and 5: the separator at 2 is skipped, but
    // greyed "&Print" at 3 is a stop. Five presses and Enter therefore give 103, while three
    // presses rest on the greyed item, Enter does nothing and Escape is needed to end. Up from no
    // selection goes 6, 5, 4, so three presses reach the submenu item. Typing "c" twice goes from
    // "&Close" to "&Copy", giving 104. Wherever a step leaves the menu open, a later one must end
    // it, or Track would not return.
    const Case cases[] = {
        {"click on an item", TPM_RETURNCMD, {click(false, 0)}, 100},
        {"Escape", TPM_RETURNCMD, {key(VK_ESCAPE)}, 0},
        {"click outside", TPM_RETURNCMD, {clickOutside}, 0},
        {"arrows skip the separator, Enter picks", TPM_RETURNCMD, {key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)}, 103},
        {"Up from nothing wraps to the last", TPM_RETURNCMD, {key(VK_UP), key(VK_RETURN)}, 104},
        {"a greyed item is not picked by a click", TPM_RETURNCMD, {click(false, 3), submenuOpen(false), key(VK_ESCAPE)}, 0},
        {"nor by Enter", TPM_RETURNCMD, {key(VK_DOWN), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN), key(VK_ESCAPE)}, 0},
        {"nor by its access key", TPM_RETURNCMD, {type("p"), key(VK_ESCAPE)}, 0},
        {"a click opens a submenu", TPM_RETURNCMD, {click(false, 4), submenuOpen(true), click(true, 0)}, 200},
        {"greyed in a submenu", TPM_RETURNCMD, {click(false, 4), click(true, 1), key(VK_ESCAPE), key(VK_ESCAPE)}, 0},
        {"Right opens a submenu on its first item", TPM_RETURNCMD, {key(VK_UP), key(VK_UP), key(VK_UP), key(VK_RIGHT), key(VK_RETURN)}, 200},
        {"keys pass over a greyed item in a submenu", TPM_RETURNCMD, {key(VK_UP), key(VK_UP), key(VK_UP), key(VK_RETURN), key(VK_DOWN), key(VK_DOWN), key(VK_RETURN)}, 202},
        {"Escape closes one level", TPM_RETURNCMD, {click(false, 4), key(VK_ESCAPE), submenuOpen(false), key(VK_DOWN), key(VK_RETURN)}, 103},
        {"Left closes a submenu", TPM_RETURNCMD, {click(false, 4), key(VK_LEFT), submenuOpen(false), key(VK_ESCAPE)}, 0},
        {"resting on a submenu item opens it", TPM_RETURNCMD, {hover(false, 0), hover(false, 4), submenuOpen(false), wait(500), submenuOpen(true), click(true, 2)}, 202},
        {"resting on another item closes it", TPM_RETURNCMD, {click(false, 4), hover(false, 5), wait(500), submenuOpen(false), key(VK_RETURN)}, 103},
        {"a click outside the submenu closes both", TPM_RETURNCMD, {click(false, 4), clickOutside}, 0},
        {"an access key picks", TPM_RETURNCMD, {type("s")}, 101},
        {"access keys ignore case", TPM_RETURNCMD, {type("O")}, 100},
        {"an access key opens a submenu, whose own keys work", TPM_RETURNCMD, {type("x"), submenuOpen(true), type("p")}, 202},
        {"a shared access key moves between its items", TPM_RETURNCMD, {type("c"), type("c"), key(VK_RETURN)}, 104},
        {"a key no item has beeps", TPM_RETURNCMD, {type("z"), [](MenuWindowTest& t) { EXPECT_EQ(t.driver.Beeps().size(), 1u); }, key(VK_ESCAPE)}, 0},
        {"the right button picks nothing", TPM_RETURNCMD, {click(false, 0, Button::Right), key(VK_ESCAPE)}, 0},
        {"unless TPM_RIGHTBUTTON", TPM_RETURNCMD | TPM_RIGHTBUTTON, {click(false, 0, Button::Right)}, 100},
        {"the right button outside dismisses", TPM_RETURNCMD, {[](MenuWindowTest& t) { t.driver.Click(t.owner, POINT{330, 200}, Button::Right); }}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Queues the whole script before Track blocks. Steps are captured by reference, which
        // holds because the table outlives the loop.
        for (const MenuStep& step : c.steps)
            driver.Then([this, step] { step(*this); });
        EXPECT_EQ(Track(c.flags), c.expected) << c.name;
        // Catches a menu that ended too early; steps left over would otherwise run in the next
        // case.
        EXPECT_TRUE(driver.ScriptDone()) << c.name << ": the menu ended before its steps";
        // "#32768" is the system's window class for menus. Finding none, and no mouse capture
        // below, shows that the case left nothing behind for the next.
        EXPECT_EQ(driver.FindTopLevel("#32768"), nullptr) << c.name << ": the menu windows are gone";
        EXPECT_EQ(GetCapture(), nullptr) << c.name;
        driver.RunUntilIdle();
    }
}

// Picks "&Panorama" from the submenu and compares the owner's menu messages, in order and with
// their parameters, against a full list; then repeats the pick with TPM_NONOTIFY.
TEST_F(MenuWindowTest, OwnerHearsTheMenuLoopAndTheCommand)
{
    driver.Then([this] { driver.ClickMenuItem(menu, 4); });
    driver.Then([this] {
        // A second menu cannot open while this one is up.
        HMENU other = CreatePopupMenu();
        AppendMenuA(other, MF_STRING, 1, "x");
        // Runs as a step, hence while the first menu is still tracking. The refused call must
        // return at once and leave that menu open for the next step.
        SetLastError(0);
        EXPECT_FALSE(TrackPopupMenuEx(other, TPM_RETURNCMD, 0, 0, owner, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_POPUP_ALREADY_ACTIVE);
        DestroyMenu(other);
    });
    driver.Then([this] { driver.ClickMenuItem(sub, 2); });
    EXPECT_TRUE(Track(TPM_RIGHTBUTTON));  // no TPM_RETURNCMD: the command is posted
    driver.RunUntilIdle();

    // Keeps just the owner's messages of these six kinds, so other traffic in the log cannot shift
    // the comparison.
    std::vector<MSG> heard;
    for (const MSG& m : log.messages)
        if (m.hwnd == owner && (m.message == WM_ENTERMENULOOP || m.message == WM_EXITMENULOOP ||
                                m.message == WM_INITMENUPOPUP || m.message == WM_UNINITMENUPOPUP ||
                                m.message == WM_MENUSELECT || m.message == WM_COMMAND))
            heard.push_back(m);
    struct Expected {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const auto handle = [](HMENU m) { return reinterpret_cast<uintptr_t>(m); };
    // The submenu closes before the top menu, and the command follows WM_EXITMENULOOP because it
    // is posted. In WM_MENUSELECT the high word holds the flags: for the submenu item 0x10 | 0x80
    // | 0x8000 is 0x8090, so wParam is 0x80900004. A high word of 0xFFFF with a null menu
    // announces that the menu has closed.
    const Expected expected[] = {
        {WM_ENTERMENULOOP, TRUE, 0},
        {WM_INITMENUPOPUP, handle(menu), MAKELPARAM(0, FALSE)},
        // A submenu is named by its position, with its flags.
        {WM_MENUSELECT, MAKEWPARAM(4, MF_POPUP | MF_HILITE | MF_MOUSESELECT), static_cast<LPARAM>(handle(menu))},
        {WM_INITMENUPOPUP, handle(sub), MAKELPARAM(4, FALSE)},
        // A command by its id.
        {WM_MENUSELECT, MAKEWPARAM(202, MF_HILITE | MF_MOUSESELECT), static_cast<LPARAM>(handle(sub))},
        {WM_UNINITMENUPOPUP, handle(sub), 0},
        {WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0},
        {WM_UNINITMENUPOPUP, handle(menu), 0},
        {WM_EXITMENULOOP, TRUE, 0},
        {WM_COMMAND, MAKEWPARAM(202, 0), 0},
    };
    // Stops the test on a mismatch, since the loop below indexes both lists by the same count.
    ASSERT_EQ(heard.size(), std::size(expected));
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].message, expected[i].message) << "message " << i;
        EXPECT_EQ(heard[i].wParam, expected[i].wParam) << "message " << i;
        EXPECT_EQ(heard[i].lParam, expected[i].lParam) << "message " << i;
    }

    // TPM_NONOTIFY: the owner hears nothing, not even the command.
    log.Clear();
    driver.Then([this] { driver.ClickMenuItem(menu, 4); });
    driver.Then([this] { driver.ClickMenuItem(sub, 2); });
    // Tracking still succeeds with the same pick; what changes is that nothing is sent or posted
    // about it.
    EXPECT_TRUE(Track(TPM_NONOTIFY));
    driver.RunUntilIdle();
    for (const MSG& m : log.messages)
        EXPECT_NE(m.message, WM_COMMAND);
    EXPECT_EQ(std::count_if(log.messages.begin(), log.messages.end(),
                            [](const MSG& m) { return m.message == WM_INITMENUPOPUP || m.message == WM_MENUSELECT; }),
              0);
}

// Measures the menu once, then derives the expected corners from that size, so the test does not
// depend on the font or item height.
TEST_F(MenuWindowTest, AlignmentFlagsPlaceTheMenuAndTheScreenKeepsIt)
{
    // The menu's size, from a menu opened where it fits.
    SIZE size{};
    // The window exists just while Track is blocking, so it is measured inside a step; Escape then
    // lets Track return.
    driver.Then([&] {
        const RECT r = MenuWindowRect(menu);
        size = SIZE{r.right - r.left, r.bottom - r.top};
        driver.PressKey(VK_ESCAPE);
    });
    Track();
    ASSERT_GT(size.cx, 0);
    const int w = size.cx, h = size.cy;
    struct Case {
        const char* name;
        UINT flags;
        POINT at;
        POINT expected;  // the window's top-left corner
    };
    // Flags of 0 mean left and top aligned. At x = 390 a menu wider than 10 pixels would cross the
    // edge at 400, so it flips and ends at the point. Right-aligned at x = 5 it would start at 5 -
    // w, below zero, so it flips to start at 5. A centred menu has no other side to flip to and is
    // moved to 0.
    const Case cases[] = {
        {"left, top", TPM_LEFTALIGN | TPM_TOPALIGN, {40, 50}, {40, 50}},
        {"right", TPM_RIGHTALIGN, {300, 50}, {300 - w, 50}},
        {"centre", TPM_CENTERALIGN, {200, 50}, {200 - w / 2, 50}},
        {"bottom", TPM_BOTTOMALIGN, {40, 280}, {40, 280 - h}},
        {"vertical centre", TPM_VCENTERALIGN, {40, 150}, {40, 150 - h / 2}},
        {"past the right edge: on the left of the point", 0, {390, 50}, {390 - w, 50}},
        {"past the bottom: above the point", 0, {40, 290}, {40, 290 - h}},
        {"right-aligned past the left edge: on the right", TPM_RIGHTALIGN, {5, 50}, {5, 50}},
        {"centred past the left edge: pushed inside", TPM_CENTERALIGN, {2, 50}, {0, 50}},
    };
    for (const Case& c : cases) {
        RECT placed{};
        // The locals captured by reference stay valid, because Track does not return before this
        // step has sent Escape.
        driver.Then([&] {
            placed = MenuWindowRect(menu);
            driver.PressKey(VK_ESCAPE);
        });
        Track(TPM_RETURNCMD | c.flags, c.at);
        EXPECT_EQ(placed.left, c.expected.x) << c.name;
        EXPECT_EQ(placed.top, c.expected.y) << c.name;
    }

    // A submenu opens beside its item: on the right, or on the left where the screen ends.
    for (const POINT at : {POINT{40, 50}, POINT{390, 50}}) {
        // Opened at x = 390 the parent itself flips and ends there, leaving 10 pixels on its
        // right, so the submenu has to go to the left.
        RECT parent{}, child{}, item{};
        driver.Then([&] { driver.ClickMenuItem(menu, 4); });
        driver.Then([&] {
            parent = MenuWindowRect(menu);
            child = MenuWindowRect(sub);
            GetMenuItemRect(nullptr, menu, 4, &item);
            // Two presses are needed: the first closes the submenu, the second the top menu.
            driver.PressKey(VK_ESCAPE);
            driver.PressKey(VK_ESCAPE);
        });
        Track(TPM_RETURNCMD, at);
        if (at.x < 200)
            EXPECT_LT(child.left, parent.right) << "they overlap by the frame";
        if (at.x < 200)
            EXPECT_GT(child.left, parent.left + (parent.right - parent.left) / 2);
        else
            EXPECT_LT(child.right, parent.left + (parent.right - parent.left) / 2);
        // The submenu may start up to 4 pixels above its parent item, which leaves room for its
        // frame above its own first item.
        EXPECT_LE(child.top, item.top) << "level with its item";
        EXPECT_GE(child.top, item.top - 4);
    }
}

// Captures the screen with both menus open and compares single pixels with the system colours,
// using item rectangles taken in the same step.
TEST_F(MenuWindowTest, OpenMenuLooksLikeTheSystemsAndIsKeptAsPng)
{
    win::Surface picture;
    RECT top{}, exportItem{}, saveItem{}, separator{};
    driver.Then([this] { driver.ClickMenuItem(menu, 4); });
    driver.Then([&] {
        // The picture and the rectangles must be taken before Escape, while the windows are still
        // up; the checks then run after Track has returned.
        picture = driver.CaptureScreen();
        top = MenuWindowRect(menu);
        GetMenuItemRect(nullptr, menu, 4, &exportItem);
        GetMenuItemRect(nullptr, menu, 1, &saveItem);
        GetMenuItemRect(nullptr, menu, 2, &separator);
        driver.PressKey(VK_ESCAPE);
    });
    driver.Then([this] { driver.PressKey(VK_ESCAPE); });
    EXPECT_EQ(Track(), 0u);
    // Without a picture the pixel reads below would have no rows to read, so the test stops here.
    ASSERT_GT(picture.Width(), 0);
    EXPECT_TRUE(win::SavePng(picture, test_support::OutputPath("popup-menu-with-submenu.png")));

    const auto rgb = [](int index) {
        // A COLORREF keeps red in its lowest byte, while the picture's pixels keep it in the
        // third. Pure red, 0x0000FF as a COLORREF, becomes 0xFF0000 here.
        const COLORREF c = GetSysColor(index);
        return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
    };
    const auto at = [&](int x, int y) { return picture.Row(y)[x] & 0xFFFFFF; };
    // The selected item is highlighted (here in its empty check column), the others lie on the
    // menu's ground inside a raised edge.
    EXPECT_EQ(at(exportItem.left + 2, (exportItem.top + exportItem.bottom) / 2), rgb(COLOR_HIGHLIGHT));
    EXPECT_EQ(at(top.left + 3, (saveItem.top + saveItem.bottom) / 2 - 5), rgb(COLOR_MENU));
    // Opposite corners of the window show the two outer colours of the raised edge, light at the
    // top left and dark at the bottom right.
    EXPECT_EQ(at(top.left, top.top), rgb(COLOR_3DLIGHT));
    EXPECT_EQ(at(top.right - 1, top.bottom - 1), rgb(COLOR_3DDKSHADOW));
    // The check mark of "Save" in the text colour, the separator's etched line.
    int checkPixels = 0;
    // Counts text-coloured pixels in the item's first 18 columns, where the check mark is drawn,
    // so the label does not add to the count.
    for (int y = saveItem.top; y < saveItem.bottom; ++y)
        for (int x = saveItem.left; x < saveItem.left + 18; ++x)
            checkPixels += at(x, y) == rgb(COLOR_MENUTEXT);
    EXPECT_GE(checkPixels, 21);
    // The etched line is two rows high, dark over light, around the middle: for a separator from
    // 60 to 68 these are rows 63 and 64.
    const int middle = (separator.top + separator.bottom) / 2;
    EXPECT_EQ(at(separator.left + 10, middle - 1), rgb(COLOR_3DSHADOW));
    EXPECT_EQ(at(separator.left + 10, middle), rgb(COLOR_3DHILIGHT));
}

// Hangs the fixture's menu on a bar in the owner, checks where the items lie and how they are
// drawn, then opens or picks them by pointer and by Alt key.
TEST_F(MenuWindowTest, MenuBarShowsItsItemsAndOpensEachMenuBelowIt)
{
    HMENU bar = CreateMenu();
    HMENU view = CreatePopupMenu();
    AppendMenuA(view, MF_STRING, 300, "&Grille");
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), "&Fichier");
    AppendMenuA(bar, MF_POPUP | MF_GRAYED, reinterpret_cast<UINT_PTR>(view), "&Vue");
    AppendMenuA(bar, MF_STRING, 301, "&Aide");
    ASSERT_TRUE(SetMenu(owner, bar));
    driver.RunUntilIdle();

    // The items lie side by side in the band between the caption and the client area.
    RECT window{}, client{}, items[3]{};
    GetWindowRect(owner, &window);
    GetClientRect(owner, &client);
    // Converts the rectangle as two points from client to screen coordinates, to match the item
    // rectangles, which are also in screen coordinates.
    MapWindowPoints(owner, nullptr, reinterpret_cast<POINT*>(&client), 2);
    for (UINT i = 0; i < 3; ++i) {
        ASSERT_TRUE(GetMenuItemRect(owner, bar, i, &items[i])) << i;
        EXPECT_EQ(items[i].bottom, client.top) << i;
        EXPECT_EQ(items[i].bottom - items[i].top, GetSystemMetrics(SM_CYMENU)) << i;
        EXPECT_GT(items[i].right, items[i].left) << i;
        if (i > 0)
            EXPECT_EQ(items[i].left, items[i - 1].right) << i;
    }
    // Position 3 is one past the last item, so there is no rectangle to give.
    RECT none{};
    EXPECT_FALSE(GetMenuItemRect(owner, bar, 3, &none));

    // Their texts show: dark for the items a person may open, grey for the greyed one.
    const win::Surface picture = driver.Capture(owner);
    const auto rgb = [](int index) {
        const COLORREF c = GetSysColor(index);
        return static_cast<uint32_t>(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
    };
    // Counts an item's pixels of one system colour. The picture starts at the window's corner, so
    // the window's origin is subtracted from the screen coordinates.
    const auto count = [&](const RECT& item, int colour) {
        int n = 0;
        for (int y = item.top; y < item.bottom; ++y)
            for (int x = item.left; x < item.right; ++x)
                n += (picture.Row(y - window.top)[x - window.left] & 0xFFFFFF) == rgb(colour);
        return n;
    };
    EXPECT_GT(count(items[0], COLOR_MENUTEXT), 20);
    EXPECT_EQ(count(items[1], COLOR_MENUTEXT), 0);
    EXPECT_GT(count(items[1], COLOR_GRAYTEXT), 10);
    EXPECT_TRUE(win::SavePng(picture, test_support::OutputPath("menu-bar.png")));

    // A press on "&Fichier" opens its menu below it, and the item picked there is the window's
    // command.
    const auto inClient = [&](const RECT& item) {
        // The bar lies above the client area, so y comes out negative: in a band 20 pixels high,
        // the middle is at -10.
        return POINT{(item.left + item.right) / 2 - client.left, (item.top + item.bottom) / 2 - client.top};
    };
    RECT opened{};
    // Queued before the press, because the menu's loop needs a step that ends it. Position 5 is
    // "&Close", whose id 103 is expected as the command.
    driver.Then([&] {
        EXPECT_TRUE(GetMenuItemRect(nullptr, menu, 0, &opened));
        driver.ClickMenuItem(menu, 5);
    });
    log.Clear();
    driver.Click(owner, inClient(items[0]));
    driver.RunUntilIdle();
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_GE(opened.top, items[0].bottom);
    EXPECT_LT(opened.top, items[0].bottom + 8);
    EXPECT_NEAR(opened.left, items[0].left, 8);
    // Reads the log anew at each call, so after log.Clear() it reports just the later commands.
    const auto commands = [&] {
        std::vector<WPARAM> heard;
        for (const MSG& m : log.messages)
            if (m.hwnd == owner && m.message == WM_COMMAND)
                heard.push_back(m.wParam);
        return heard;
    };
    EXPECT_EQ(commands(), std::vector<WPARAM>{MAKEWPARAM(103, 0)});

    // Alt and the access key open it too; the greyed item opens nothing; an item without a menu
    // is a command itself.
    log.Clear();
    driver.Then([&] {
        EXPECT_TRUE(GetMenuItemRect(nullptr, menu, 0, &opened));
        driver.PressKey(VK_ESCAPE);
    });
    // The step queued above closes the menu with Escape, so this opening adds no command to the
    // log.
    driver.PressKey('F', win::testing::kAlt);
    driver.RunUntilIdle();
    EXPECT_TRUE(driver.ScriptDone());
    // No step is queued for this press: the greyed item must not start a menu loop, which would
    // have nothing to end it.
    driver.Click(owner, inClient(items[1]));
    EXPECT_FALSE(GetMenuItemRect(nullptr, view, 0, &opened));
    driver.Click(owner, inClient(items[2]));
    driver.RunUntilIdle();
    // A single command shows that neither the menu dismissed with Escape nor the greyed item
    // produced one.
    EXPECT_EQ(commands(), std::vector<WPARAM>{MAKEWPARAM(301, 0)});

    // Takes the bar off the window before it is destroyed, as the window would otherwise keep the
    // dead handle.
    SetMenu(owner, nullptr);
    RemoveMenu(bar, 0, MF_BYPOSITION);  // the fixture's menu stays the fixture's
    // Destroys the bar and the view menu still attached to it; the fixture's menu has been
    // detached and is left for TearDown.
    DestroyMenu(bar);
}

// Covers menus that end without a pick: one with no items, one destroyed by the owner's handler
// while open, and one whose owner window is destroyed.
TEST_F(MenuWindowTest, MenusThatCannotStayUpEndWithNothing)
{
    // An empty menu shows nothing: no loop waits for a step.
    HMENU empty = CreatePopupMenu();
    EXPECT_EQ(TrackPopupMenuEx(empty, TPM_RETURNCMD, 40, 50, owner, nullptr), 0);
    EXPECT_EQ(driver.FindTopLevel("#32768"), nullptr);
    DestroyMenu(empty);

    // The owner's handler destroys the menu; then the owner goes while the menu is up.
    log.handler = [this](HWND, UINT m, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // A high word of 0xFFFF marks the message sent as a menu closes, so the handler acts on a
        // real selection and not on the closing one.
        if (m == WM_MENUSELECT && HIWORD(wParam) != 0xFFFF)
            DestroyMenu(menu);
        return std::nullopt;
    };
    // Down selects the first item, which sends the WM_MENUSELECT that makes the handler destroy
    // the menu. No further step is queued, so Track has to return by itself.
    driver.Then([this] { driver.PressKey(VK_DOWN); });
    EXPECT_EQ(Track(), 0u);
    EXPECT_FALSE(IsMenu(menu));
    // The handler looks up the fixture's current menu, so left in place it would destroy the
    // replacement as soon as an item was selected.
    log.handler = nullptr;

    // Replaces the destroyed menu, which took its submenu along, for the second half and for
    // TearDown.
    menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 100, "&Open");
    // With the owner gone, tracking must end, return 0 and remove the menu's window without any
    // key or click.
    driver.Then([this] { DestroyWindow(owner); });
    EXPECT_EQ(Track(), 0u);
    EXPECT_EQ(driver.FindTopLevel("#32768"), nullptr);
}
}  // namespace
