/*
 * Runs the window API end to end against a test driver: message order over a window's life, the
 * window tree, coordinates, subclassing, text and properties, bad handles, the last error, classes
 * and system values. Most tests create windows whose recording procedure writes each message to
 * the fixture's log, then make a call and compare the log or the returned state. Clearing the log
 * just before the call under test keeps creation messages out of the comparison. Painting waits in
 * the queue until the driver runs it, so tests that compare exact sequences let it go idle first.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestWindows.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMenu.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinPaint.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

// The log is attached before the test body and detached before the members are destroyed. As `log`
// is declared after `driver` it is destroyed first, and the recorder must not write to it from
// then on.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { testwindows::CurrentLog() = &log; }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }
    win::testing::Driver driver;
    Log log;
};

// Plays one window through a series of actions and compares the complete message sequence of each.
// An additional, absent or swapped message fails the step.
TEST_F(WindowTest, WindowsHearTheMessagesOfTheirLifeInOrder)
{
    // Filled by the first step and captured by reference, so that the later steps, written down
    // before the window exists, act on it.
    HWND main = nullptr;
    struct Step {
        const char* what;
        std::function<void()> act;
        Entries expected;
    };
    // The steps build on one another and cannot be reordered: painting needs the shown window, and
    // hiding deactivates the one that creation activated. A change of size asks for the client
    // area again through WM_NCCALCSIZE, while a pure move does not.
    const Step steps[] = {
        {"create a visible top-level window",
         [&] { main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150); },
         {"main:WM_NCCREATE", "main:WM_NCCALCSIZE", "main:WM_CREATE", "main:WM_SIZE", "main:WM_MOVE",
          "main:WM_SHOWWINDOW", "main:WM_WINDOWPOSCHANGING", "main:WM_ACTIVATEAPP", "main:WM_NCACTIVATE",
          "main:WM_ACTIVATE", "main:WM_SETFOCUS", "main:WM_WINDOWPOSCHANGED"}},
        {"first paint", [&] { driver.RunUntilIdle(); }, {"main:WM_PAINT", "main:WM_NCPAINT", "main:WM_ERASEBKGND"}},
        {"size",
         [&] { SetWindowPos(main, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {"main:WM_WINDOWPOSCHANGING", "main:WM_NCCALCSIZE", "main:WM_WINDOWPOSCHANGED", "main:WM_SIZE"}},
        {"move",
         [&] { SetWindowPos(main, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); },
         {"main:WM_WINDOWPOSCHANGING", "main:WM_WINDOWPOSCHANGED", "main:WM_MOVE"}},
        {"one paint for three invalidations",
         [&] {
             // The preceding steps may have left painting to do. It is finished and its messages
             // dropped here, so that the step records only what its own three invalidations cause.
             driver.RunUntilIdle();
             log.Clear();
             RECT a{0, 0, 10, 10}, b{50, 50, 60, 60};
             // This is the one call of the three that asks for erasing. The request survives the
             // later calls with FALSE, so the single WM_PAINT still brings a WM_ERASEBKGND.
             InvalidateRect(main, &a, TRUE);
             InvalidateRect(main, &b, FALSE);
             InvalidateRect(main, &a, FALSE);
             driver.RunUntilIdle();
         },
         {"main:WM_PAINT", "main:WM_ERASEBKGND"}},
        {"hide", [&] { ShowWindow(main, SW_HIDE); },
         {"main:WM_SHOWWINDOW", "main:WM_WINDOWPOSCHANGING", "main:WM_WINDOWPOSCHANGED", "main:WM_NCACTIVATE",
          "main:WM_ACTIVATE", "main:WM_ACTIVATEAPP", "main:WM_KILLFOCUS"}},
    };
    // Clearing before each action makes the log hold that step's messages alone.
    for (const Step& step : steps) {
        log.Clear();
        step.act();
        EXPECT_EQ(log.entries, step.expected) << step.what;
    }
}

// Destroys a window that has both a child and an owned pop-up, and checks the order in which the
// three hear of it. A parent gets WM_DESTROY while its children still exist, and WM_NCDESTROY once
// they are gone.
TEST_F(WindowTest, DestroyingSendsDestroyToParentFirstAndNcDestroyToChildrenFirst)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, main, 7);
    HWND owned = Make("owned", WS_POPUP, 0, 0, 20, 20, main);
    EXPECT_EQ(GetParent(owned), main);  // the owner of a pop-up
    // Gets the first paint out of the way, so that the log below starts with the destruction.
    driver.RunUntilIdle();
    log.Clear();
    EXPECT_TRUE(DestroyWindow(main));
    // The owned window goes first and completely. Then `main` is hidden and loses activation and
    // focus, and only then does the destruction of `main` and its child begin. The pop-up was
    // never shown, so it has no hiding messages.
    const Entries expected{"owned:WM_DESTROY",        "owned:WM_NCDESTROY",   "main:WM_WINDOWPOSCHANGING",
                           "main:WM_WINDOWPOSCHANGED", "main:WM_NCACTIVATE",   "main:WM_ACTIVATE",
                           "main:WM_ACTIVATEAPP",     "main:WM_KILLFOCUS",    "main:WM_DESTROY",
                           "child:WM_DESTROY",        "child:WM_NCDESTROY",   "main:WM_NCDESTROY"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_FALSE(IsWindow(main));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(owned));
    // No other window is left to take over, so focus and activation must be empty rather than name
    // a destroyed window.
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

// Builds `main` with children `a` and `b`, and `c` inside `b`, then checks the tree by links, by
// identifier, by enumeration and by point, before and after the order changes.
TEST_F(WindowTest, ChildCreationNotifiesTheParentAndTheTreeKeepsZOrder)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 300);
    log.Clear();
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, main, 1);
    // The parent hears of the child after the child's own creation messages. The low word of
    // wParam names the event and the high word carries the child's identifier.
    EXPECT_EQ(log.entries.back(), "main:WM_PARENTNOTIFY");
    EXPECT_EQ(LOWORD(log.messages.back().wParam), WM_CREATE);
    EXPECT_EQ(HIWORD(log.messages.back().wParam), 1);
    log.Clear();
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, main, 2, WS_EX_NOPARENTNOTIFY);
    EXPECT_EQ(log.entries.back(), "b:WM_WINDOWPOSCHANGED");  // no notice for this one
    // A grandchild of `main`: it tells the questions that look at any depth from those that look
    // at direct children.
    HWND c = Make("c", WS_CHILD, 0, 0, 10, 10, b, 3);

    // Children keep their creation order, the first on top.
    EXPECT_EQ(GetTopWindow(main), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(main, GW_CHILD), a);
    EXPECT_EQ(GetParent(c), b);
    // IsChild accepts a descendant at any depth, so `c` counts for `main`, but not for `a`, which
    // is merely its parent's sibling.
    EXPECT_TRUE(IsChild(main, c));
    EXPECT_FALSE(IsChild(a, c));
    EXPECT_EQ(GetAncestor(c, GA_ROOT), main);
    EXPECT_EQ(GetDlgItem(main, 2), b);
    EXPECT_EQ(GetDlgCtrlID(a), 1);
    EXPECT_EQ(GetDlgItem(main, 3), nullptr);  // only direct children

    std::vector<HWND> seen;
    // The callback cannot capture, because it has to convert to a plain function pointer, so the
    // vector travels in the LPARAM. Returning TRUE asks for the next window.
    EnumChildWindows(
        main, [](HWND w, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(w); return TRUE; },
        reinterpret_cast<LPARAM>(&seen));
    // `c` is listed as well, so enumeration goes below the direct children.
    EXPECT_EQ(seen, (std::vector<HWND>{a, b, c}));

    // Where a and b overlap the upper one has the point.
    POINT overlap{60, 60};
    // `a` covers 0 to 100 and `b` 50 to 150 in both directions, so (60, 60) lies in both and the Z
    // order decides.
    EXPECT_EQ(ChildWindowFromPoint(main, overlap), a);
    // Without SWP_NOZORDER the second argument counts: `b` goes to the top of its siblings while
    // keeping its place and size.
    SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(main), b);
    EXPECT_EQ(ChildWindowFromPoint(main, overlap), b);
    // A point inside the client area but on no child gives the parent itself; one outside it, such
    // as (-5, 5), gives null.
    EXPECT_EQ(ChildWindowFromPoint(main, POINT{250, 250}), main);
    EXPECT_EQ(ChildWindowFromPoint(main, POINT{-5, 5}), nullptr);
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(ChildWindowFromPoint(main, overlap), b);  // hidden windows count unless skipped
    EXPECT_EQ(ChildWindowFromPointEx(main, overlap, CWP_SKIPINVISIBLE), a);

    // Re-parenting moves a window between lists; a window cannot go under its own descendant.
    EXPECT_EQ(SetParent(c, main), b);
    EXPECT_EQ(GetParent(c), main);
    // `c` is now a child of `main`, so this would make each the parent of the other. The refusal
    // answers null.
    EXPECT_EQ(SetParent(main, c), nullptr);
}

// Follows points from a child through its border, its parent and the parent's frame to the screen
// and back, with every offset written out as a sum.
TEST_F(WindowTest, CoordinatesConvertThroughFramesAndParents)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 400, 300);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 20, 100, 80, main, 1);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(frame.left, -4);
    // The top is the sizing frame of 4 plus the caption of 19. With 4 at the bottom the frame
    // takes 27 from the height, and 4 on both sides takes 8 from the width.
    EXPECT_EQ(frame.top, -23);  // sizing frame and caption
    RECT client;
    GetClientRect(main, &client);
    EXPECT_EQ(client.right, 400 - 8);
    EXPECT_EQ(client.bottom, 300 - 27);
    POINT p{0, 0};
    ClientToScreen(child, &p);
    // Window position 100, frame 4, child position 10 and child border 1 make 115; downwards 50 +
    // 23 + 20 + 1 makes 94.
    EXPECT_EQ(p.x, 100 + 4 + 10 + 1);
    EXPECT_EQ(p.y, 50 + 23 + 20 + 1);
    ScreenToClient(main, &p);
    // The client origin of `main` is at (104, 73) on the screen, and 115 - 104 = 11 and 94 - 73 =
    // 21.
    EXPECT_EQ(p.x, 11);
    EXPECT_EQ(p.y, 21);
    POINT q{5, 5};
    // The return value packs the shift, x in the low word and y in the high one. The child's
    // client origin is 11 to the right of its parent's, so 5 becomes 16.
    const int moved = MapWindowPoints(child, main, &q, 1);
    EXPECT_EQ(q.x, 16);
    EXPECT_EQ(static_cast<SHORT>(LOWORD(moved)), 11);
    RECT onScreen;
    GetWindowRect(child, &onScreen);
    // The window rectangle includes the border, so its left edge is 100 + 4 + 10 = 114, one less
    // than the client origin found above.
    EXPECT_EQ(onScreen.left, 114);
    EXPECT_EQ(onScreen.right, 214);
    // On screen the child covers 114 to 214 across and 93 to 173 down. The first point falls
    // inside it, the second only inside `main`.
    EXPECT_EQ(WindowFromPoint(POINT{120, 100}), child);
    EXPECT_EQ(WindowFromPoint(POINT{300, 200}), main);
    EnableWindow(child, FALSE);
    EXPECT_EQ(WindowFromPoint(POINT{120, 100}), main);  // a disabled child leaves the point to its parent

    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    ShowWindow(main, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(main));
    GetWindowPlacement(main, &placement);
    EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // While maximized, the placement still holds the normal rectangle, from 100 to 100 + 400 =
    // 500.
    EXPECT_EQ(placement.rcNormalPosition.left, 100);
    EXPECT_EQ(placement.rcNormalPosition.right, 500);
    GetClientRect(main, &client);
    // The maximized client area is as wide as the screen, so the sizing frame takes nothing from
    // it.
    EXPECT_EQ(client.right, GetSystemMetrics(SM_CXSCREEN));
    ShowWindow(main, SW_RESTORE);
    GetWindowRect(main, &onScreen);
    EXPECT_EQ(onScreen.left, 100);
    // Restoring brings back the original rectangle, whose bottom is 50 + 300 = 350.
    EXPECT_EQ(onScreen.bottom, 350);
}

// Replaces a window's procedure and passes its messages on to the old one, then checks the
// neighbouring window data: pointer-sized values, style and class name.
TEST_F(WindowTest, SubclassingChainsThroughCallWindowProc)
{
    // Both variables are static because the subclass procedure has to be a plain function pointer,
    // and a lambda that captures cannot become one. Statics can be used without capturing.
    static WNDPROC previous = nullptr;
    static std::vector<std::string>* calls = nullptr;
    std::vector<std::string> seen;
    calls = &seen;
    HWND w = Make("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    WNDPROC subclass = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_USER)
            calls->push_back("subclass");
        // Forwards every message, WM_USER included. Without this call the recorder would hear
        // nothing more, and default handling would stop too.
        return CallWindowProcA(previous, h, m, wp, lp);
    };
    // Installing a procedure returns the one it replaces, which the subclass needs for forwarding.
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(subclass)));
    EXPECT_EQ(previous, &testwindows::RecordingProcedure);
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), subclass);
    log.Clear();
    log.handler = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            seen.push_back("class");
            return 42;
        }
        return std::nullopt;
    };
    // The 42 comes from the recorder's handler and travels back through CallWindowProcA and the
    // subclass to the sender.
    EXPECT_EQ(SendMessageA(w, WM_USER, 0, 0), 42);
    EXPECT_EQ(seen, (std::vector<std::string>{"subclass", "class"}));

    // Pointer-sized values refuse the 32-bit accessors instead of cutting the pointer in two.
    EXPECT_EQ(SetWindowLongA(w, GWL_WNDPROC, 1234), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);
    // The refused call has not put 1234 in place of the procedure; the next message would
    // otherwise jump to that address.
    EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(w, GWLP_WNDPROC)), subclass);

    // Style, user data and extra bytes.
    SetWindowLongPtrA(w, GWLP_USERDATA, 0x1234567890LL);
    EXPECT_EQ(GetWindowLongPtrA(w, GWLP_USERDATA), 0x1234567890LL);
    log.Clear();
    // Adds a bit to the current style instead of replacing it. The change is announced before and
    // after, and causes no other message.
    SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_VSCROLL);
    EXPECT_EQ(log.entries, (Entries{"w:WM_STYLECHANGING", "w:WM_STYLECHANGED"}));
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(GetWindowLongA(w, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_INDEX);  // the class has no extra bytes
    char name[32];
    // The count leaves out the terminating null: "TestRecorder" has 12 characters.
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 12);
    EXPECT_STREQ(name, "TestRecorder");
}

// Checks how text is measured and cut, and that property names ignore case.
TEST_F(WindowTest, TextAndPropertiesBelongToTheWindow)
{
    HWND w = Make("first", WS_POPUP, 0, 0, 10, 10);
    char text[8];
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 5);
    EXPECT_STREQ(text, "first");
    SetWindowTextA(w, "a longer title");
    EXPECT_EQ(GetWindowTextLengthA(w), 14);
    // The buffer of 8 takes 7 characters and the terminating null. The return value is the number
    // copied, not the full length of 14.
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 7);  // cut to the buffer
    EXPECT_STREQ(text, "a longe");
    // The search compares the current title, so it must find the text set above rather than the
    // one from creation.
    EXPECT_EQ(FindWindowA(testwindows::kClass, "a longer title"), w);
    EXPECT_TRUE(SetPropA(w, "Key", reinterpret_cast<HANDLE>(5)));
    EXPECT_EQ(GetPropA(w, "KEY"), reinterpret_cast<HANDLE>(5));
    // Removal returns the stored value, and the lookup after it finds nothing.
    EXPECT_EQ(RemovePropA(w, "key"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropA(w, "Key"), nullptr);
}

// Passes a destroyed window's handle and a made-up number to a wide range of calls. Each must
// return its own failure value without crashing.
TEST_F(WindowTest, StaleAndInvalidHandlesFailQuietly)
{
    HWND stale = Make("gone", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10);
    DestroyWindow(stale);
    const HWND forged = reinterpret_cast<HWND>(static_cast<uintptr_t>(0xDEAD0));
    for (HWND bad : {stale, forged}) {
        RECT r{1, 2, 3, 4};
        POINT p{1, 1};
        // Starts out non-empty, so that the later comparison with "" shows that GetWindowTextA
        // ends the buffer even when it fails.
        char text[8] = "x";
        MSG m;
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
        EXPECT_EQ(SendMessageA(bad, WM_USER, 0, 0), 0);
        EXPECT_FALSE(PostMessageA(bad, WM_USER, 0, 0));
        EXPECT_FALSE(SetWindowPos(bad, nullptr, 0, 0, 1, 1, 0));
        EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
        EXPECT_FALSE(GetClientRect(bad, &r));
        EXPECT_FALSE(GetWindowRect(bad, &r));
        EXPECT_FALSE(ClientToScreen(bad, &p));
        EXPECT_EQ(GetParent(bad), nullptr);
        EXPECT_EQ(SetParent(bad, nullptr), nullptr);
        EXPECT_EQ(GetWindow(bad, GW_CHILD), nullptr);
        EXPECT_EQ(GetWindowLongPtrA(bad, GWLP_USERDATA), 0);
        // The value 1 is not a usable procedure address, so storing it anywhere would do harm as
        // soon as a message arrived.
        EXPECT_EQ(SetWindowLongPtrA(bad, GWLP_WNDPROC, 1), 0);
        EXPECT_EQ(GetWindowTextA(bad, text, sizeof text), 0);
        EXPECT_STREQ(text, "");
        EXPECT_FALSE(SetWindowTextA(bad, "y"));
        EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
        EXPECT_FALSE(UpdateWindow(bad));
        EXPECT_EQ(SetFocus(bad), nullptr);
        EXPECT_EQ(SetCapture(bad), nullptr);
        // A null window would be allowed here and make a timer without a window. A bad handle must
        // fail instead of being taken for null.
        EXPECT_EQ(SetTimer(bad, 1, 100, nullptr), 0u);
        EXPECT_EQ(GetDlgItem(bad, 1), nullptr);
        EXPECT_EQ(GetMenu(bad), nullptr);
        // GetMessageA has three kinds of answer, and an error is -1, not 0. A loop that only tests
        // for nonzero would go on running.
        EXPECT_EQ(GetMessageA(&m, bad, 0, 0), -1);
        EXPECT_FALSE(PeekMessageA(&m, bad, 0, 0, PM_REMOVE));
        // WS_CHILD needs a valid parent, so no window is made.
        EXPECT_EQ(CreateWindowExA(0, testwindows::kClass, "", WS_CHILD, 0, 0, 1, 1, bad, nullptr, nullptr, nullptr),
                  nullptr);
    }
    // Here the handles are in order and the class name alone is unknown, which gives an error of
    // its own.
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
}

// Callers often read the last error after a return value that may mean either failure or a plain
// zero. This works only if successful calls do not disturb it.
TEST_F(WindowTest, SucceedingCallsLeaveTheLastErrorAlone)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, main, 3);
    // Not visible at first: the ShowWindow row below expects FALSE, which reports that the window
    // was hidden before, not that the call failed.
    HWND popup = Make("popup", WS_POPUP, 0, 0, 50, 50, main);
    POINT p{1, 2};
    RECT r{};
    char text[16];
    struct Case {
        const char* what;
        std::function<bool()> call;  // true when the call succeeded
    };
    // The rows share three windows and depend on their order. User data must be read as zero
    // before 5 is written, `main` must be active until the pop-up takes over, and the pop-up is
    // destroyed last.
    const Case cases[] = {
        {"MapWindowPoints", [&] { return MapWindowPoints(child, main, &p, 1) != 0; }},
        {"MapWindowPoints of no move", [&] { return MapWindowPoints(main, main, &p, 1) == 0; }},
        {"MapWindowPoints to the screen", [&] { return MapWindowPoints(child, nullptr, &p, 1) != 0; }},
        {"ClientToScreen", [&] { return ClientToScreen(child, &p) != FALSE; }},
        {"ScreenToClient", [&] { return ScreenToClient(child, &p) != FALSE; }},
        {"GetWindowRect", [&] { return GetWindowRect(child, &r) != FALSE; }},
        {"GetClientRect", [&] { return GetClientRect(child, &r) != FALSE; }},
        {"GetParent of a top-level window", [&] { return GetParent(main) == nullptr; }},
        {"GetAncestor", [&] { return GetAncestor(child, GA_ROOTOWNER) == main; }},
        {"GetWindow without an answer", [&] { return GetWindow(child, GW_HWNDNEXT) == nullptr; }},
        {"GetWindowLongPtr of a zero", [&] { return GetWindowLongPtrA(main, GWLP_USERDATA) == 0; }},
        {"SetWindowLongPtr over a zero", [&] { return SetWindowLongPtrA(main, GWLP_USERDATA, 5) == 0; }},
        {"SetWindowPos", [&] { return SetWindowPos(child, HWND_BOTTOM, 1, 1, 40, 40, SWP_NOACTIVATE) != FALSE; }},
        {"MoveWindow", [&] { return MoveWindow(popup, 3, 3, 30, 30, TRUE) != FALSE; }},
        {"ShowWindow", [&] { return ShowWindow(popup, SW_SHOWNA) == FALSE; }},
        {"SetParent", [&] { return SetParent(popup, nullptr) == GetDesktopWindow(); }},
        {"SetWindowText and GetWindowText",
         [&] { return SetWindowTextA(child, "x") && GetWindowTextA(child, text, sizeof text) == 1; }},
        {"GetDlgItem", [&] { return GetDlgItem(main, 3) == child; }},
        {"SetActiveWindow", [&] { return SetActiveWindow(popup) == main; }},
        {"SetFocus", [&] { return SetFocus(child) && GetFocus() == child; }},
        {"EnableWindow", [&] { return EnableWindow(popup, FALSE) == FALSE; }},
        {"InvalidateRect and UpdateWindow", [&] { return InvalidateRect(main, nullptr, TRUE) && UpdateWindow(main); }},
        {"IsChild", [&] { return IsChild(main, child) != FALSE; }},
        {"DestroyWindow", [&] { return DestroyWindow(popup) != FALSE; }},
    };
    for (const Case& c : cases) {
        // Set anew before each row, so a row that changes the last error cannot hide or cause a
        // failure in the next.
        SetLastError(0xBEEF);
        EXPECT_TRUE(c.call()) << c.what;
        EXPECT_EQ(GetLastError(), 0xBEEFu) << c.what;
    }
}

// Follows one class from registration through use by its atom to removal, with the refusals along
// the way.
TEST_F(WindowTest, RegisteringAClassTwiceFailsAndAtomsNameIt)
{
    WNDCLASSA c{};
    c.lpfnWndProc = DefWindowProcA;
    c.lpszClassName = "Twice";
    const ATOM atom = RegisterClassA(&c);
    ASSERT_NE(atom, 0);
    EXPECT_EQ(RegisterClassA(&c), 0);
    EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
    // The atom is passed in place of the name pointer, and creation has to tell the two apart.
    HWND w = CreateWindowExA(0, MAKEINTATOM(atom), "by atom", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    // The class was registered as "Twice"; the lower-case spelling finds it too, as the success
    // after the window's destruction shows.
    EXPECT_FALSE(UnregisterClassA("twice", nullptr));  // a window still uses it
    DestroyWindow(w);
    EXPECT_TRUE(UnregisterClassA("twice", nullptr));
    // The name is free again by now, so this refusal comes from the absent procedure and not from
    // a duplicate.
    c.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassA(&c), 0);
}

// Uses no fixture, because the driver must be built with a chosen screen size for the expected
// numbers to hold.
TEST(SystemValues, MetricsColoursAndVersionHaveTheClassicValues)
{
    win::testing::Driver driver(800, 600);
    struct Case {
        int index, value;
    };
    // The first two rows follow from the driver's 800 by 600 screen. The last two use indexes
    // outside the known range, which answer 0.
    const Case metrics[] = {{SM_CXSCREEN, 800}, {SM_CYSCREEN, 600}, {SM_CXVSCROLL, 16}, {SM_CYHSCROLL, 16},
                            {SM_CYCAPTION, 19}, {SM_CXFRAME, 4},    {SM_CXDLGFRAME, 3}, {SM_CXEDGE, 2},
                            {SM_CXICON, 32},    {SM_CXSMICON, 16},  {SM_CYMENU, 19},    {SM_CXDOUBLECLK, 4},
                            {-1, 0},            {999, 0}};
    for (const Case& c : metrics)
        EXPECT_EQ(GetSystemMetrics(c.index), c.value) << "metric " << c.index;
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    // An unknown colour index gives 0, which is also the value of black, so the result alone does
    // not show the failure.
    EXPECT_EQ(GetSysColor(200), 0u);
    RECT work{};
    EXPECT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    // The work area is as large as the screen: nothing is set aside along its right or bottom
    // edge.
    EXPECT_EQ(work.right, 800);
    EXPECT_EQ(work.bottom, 600);
    // The low byte of the version number is the major version.
    EXPECT_EQ(LOBYTE(GetVersion()), 5);
    EXPECT_FALSE(GetVersion() & 0x80000000u);  // an NT system
}

}  // namespace
