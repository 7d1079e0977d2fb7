// Where windows are: what SetWindowPos refuses, the client area the procedure answers, the size
// limits asked before creation, minimizing and restoring, and system commands on disabled windows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/WinError.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;

// Connects the recording window procedure to this fixture's log for the length of one test.
// Members are destroyed in reverse order, so `log` goes before `driver`; TearDown clears the
// pointer first, and a message sent while the driver shuts down finds no dead log.
class WindowPositionTest : public ::testing::Test {
protected:
    void SetUp() override { testwindows::CurrentLog() = &log; }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }
    // Searches the messages recorded since the last Clear. The window is compared too, so the same
    // message sent to a parent or child does not count.
    bool Heard(HWND w, UINT message) const
    {
        for (const MSG& m : log.messages)
            if (m.hwnd == w && m.message == message)
                return true;
        return false;
    }
    win::testing::Driver driver;
    Log log;
};

// Returns the screen rectangle by value, so that a reading from before a call can be compared with
// one from after it.
RECT WindowRect(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

// A window can be placed only behind a sibling, so the insert-after handle must share its parent.
// Each row breaks this rule, passes a dead handle, or tries to move the desktop.
TEST_F(WindowPositionTest, RefusedCallsMoveNothingAndSayWhy)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HWND other = Make("other", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HWND a = Make("a", WS_CHILD, 0, 0, 20, 20, main, 1);
    // Created after `a` and therefore below it. The checks at the end of the loop use this pair to
    // see that the Z order has not changed.
    HWND b = Make("b", WS_CHILD, 30, 0, 20, 20, main, 2);
    HWND cousin = Make("cousin", WS_CHILD, 0, 0, 20, 20, other, 3);
    HWND gone = Make("gone", WS_CHILD, 0, 0, 20, 20, main, 4);
    DestroyWindow(gone);
    struct Case {
        const char* what;
        HWND window, insertAfter;
        DWORD error;
    };
    const Case cases[] = {
        {"after a child of another parent", a, cousin, ERROR_INVALID_PARAMETER},
        {"after a top-level window", a, other, ERROR_INVALID_PARAMETER},
        {"a top-level window after a child", other, a, ERROR_INVALID_PARAMETER},
        {"after a destroyed window", a, gone, ERROR_INVALID_WINDOW_HANDLE},
        {"the desktop", GetDesktopWindow(), HWND_TOP, ERROR_ACCESS_DENIED},
    };
    // The request asks for another position, size and place in the Z order at once, so a call that
    // applied any part of it before refusing would be noticed.
    for (const Case& c : cases) {
        const RECT before = WindowRect(c.window);
        log.Clear();
        SetLastError(0);
        EXPECT_FALSE(SetWindowPos(c.window, c.insertAfter, 100, 100, 50, 50, SWP_NOACTIVATE)) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
        EXPECT_EQ(WindowRect(c.window), before) << c.what;
        EXPECT_TRUE(log.entries.empty()) << c.what;  // not even WM_WINDOWPOSCHANGING
        EXPECT_EQ(GetWindow(main, GW_CHILD), a) << c.what;
        EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b) << c.what;
    }
}

// WM_NCCALCSIZE lets the window procedure choose its client area. The test answers with uneven
// margins, so that a mixed-up edge cannot give the right numbers by chance.
TEST_F(WindowPositionTest, FrameChangedTakesTheClientAreaTheProcedureAnswers)
{
    // A plain pop-up has no frame. Its window rectangle is {10, 10, 210, 110}, and the margins
    // below are the only thing that can shrink its client area.
    HWND w = Make("w", WS_POPUP, 10, 10, 200, 100);
    RECT oldWindow{}, newWindow{};
    bool gotPosition = false;
    log.handler = [&](HWND h, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
        // Only when wParam is nonzero does lParam point to NCCALCSIZE_PARAMS; otherwise it is a
        // single RECT, and reading rgrc[1] would run past it.
        if (h != w || m != WM_NCCALCSIZE || !wp)
            return std::nullopt;
        auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
        // On entry the first rectangle is the proposed window and the second the present one. Both
        // are copied before the first is overwritten with the answer.
        newWindow = params->rgrc[0];
        oldWindow = params->rgrc[1];
        gotPosition = params->lppos && params->lppos->hwnd == w;
        // The first rectangle is also the reply, the client area in the same coordinates. With
        // margins of 5, 7, 11 and 13, {10, 10, 210, 110} becomes {15, 17, 199, 97}.
        params->rgrc[0] = RECT{params->rgrc[0].left + 5, params->rgrc[0].top + 7, params->rgrc[0].right - 11,
                               params->rgrc[0].bottom - 13};
        return 0;
    };
    log.Clear();
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_FALSE(Heard(w, WM_NCCALCSIZE));  // nothing changed, nothing asked
    // SWP_FRAMECHANGED forces the question though neither position nor size changes, which is why
    // the old and new rectangles come out equal.
    SetWindowPos(w, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_TRUE(Heard(w, WM_NCCALCSIZE));
    EXPECT_TRUE(gotPosition);
    EXPECT_EQ(newWindow, (RECT{10, 10, 210, 110}));
    EXPECT_EQ(oldWindow, (RECT{10, 10, 210, 110}));
    RECT client{};
    GetClientRect(w, &client);
    // The margins take 5 + 11 = 16 from the width and 7 + 13 = 20 from the height, leaving 184 by
    // 80, counted from the client area's own origin.
    EXPECT_EQ(client, (RECT{0, 0, 200 - 16, 100 - 20}));
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 15);
    EXPECT_EQ(origin.y, 17);
    // A new size is asked the same way, with the old rectangle beside the new one.
    SetWindowPos(w, nullptr, 0, 0, 300, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The new rectangle is 10 + 300 = 310 wide to the right edge and 10 + 150 = 160 to the bottom;
    // the old one still shows the former size.
    EXPECT_EQ(newWindow, (RECT{10, 10, 310, 160}));
    EXPECT_EQ(oldWindow, (RECT{10, 10, 210, 110}));
    GetClientRect(w, &client);
    EXPECT_EQ(client, (RECT{0, 0, 300 - 16, 150 - 20}));
}

// Creates windows with sizes outside their limits. Those with a sizing frame, and overlapped ones,
// are asked through WM_GETMINMAXINFO and clamped; plain pop-ups and children keep what they asked
// for.
TEST_F(WindowPositionTest, SizableWindowsAskTheirLimitsBeforeCreationAndStartWithinThem)
{
    const int minX = GetSystemMetrics(SM_CXMINTRACK), minY = GetSystemMetrics(SM_CYMINTRACK);
    HWND parent = Make("parent", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400);
    // Without a caption a window can shrink to its frame alone.
    RECT frame{0, 0, 0, 0};
    // Growing an empty rectangle by the frame leaves exactly the frame's own width and height.
    AdjustWindowRectEx(&frame, WS_CHILD | WS_THICKFRAME, FALSE, 0);
    const SIZE frameOnly{frame.right - frame.left, frame.bottom - frame.top};
    // With a frame of no width, the row for the sizable child would expect the 0 it asked for and
    // so prove nothing.
    ASSERT_GT(frameOnly.cx, 0);
    struct Case {
        const char* what;
        DWORD style;
        bool child;
        SIZE asked;
        POINT answerMin, answerMax;  // {0, 0}: the procedure leaves the defaults
        bool asks;
        SIZE made;
    };
    // A minimum of 200 by 150 raises a request for 10 by 10, and a maximum of 400 by 300 cuts one
    // for 5000 by 5000. The plain pop-up has the same minimum ready but stays at 0 by 0, because
    // it is never asked.
    const Case cases[] = {
        {"overlapped, too small", WS_OVERLAPPED, false, {10, 10}, {200, 150}, {0, 0}, true, {200, 150}},
        {"sizable pop-up, too large", WS_POPUP | WS_THICKFRAME, false, {5000, 5000}, {0, 0}, {400, 300}, true, {400, 300}},
        {"sizable child of no size", WS_CHILD | WS_THICKFRAME, true, {0, 0}, {0, 0}, {0, 0}, true, frameOnly},
        {"sizable child with a caption", WS_CHILD | WS_CAPTION | WS_THICKFRAME, true, {0, 0}, {0, 0}, {0, 0}, true,
         {minX, minY}},
        {"plain pop-up", WS_POPUP, false, {0, 0}, {200, 150}, {0, 0}, false, {0, 0}},
        {"plain child", WS_CHILD, true, {3, 4}, {200, 150}, {0, 0}, false, {3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<UINT> first;
        log.handler = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
            // Two messages are enough to show that the limits are asked before WM_NCCREATE, the
            // first message of a window that is not asked.
            if (first.size() < 2)
                first.push_back(m);
            if (m == WM_GETMINMAXINFO) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lp);
                // The structure arrives filled with the defaults, so a row with {0, 0} must not
                // write to it, or it would replace them with zero limits.
                if (c.answerMin.x)
                    info->ptMinTrackSize = c.answerMin;
                if (c.answerMax.x)
                    info->ptMaxTrackSize = c.answerMax;
                return 0;
            }
            return std::nullopt;
        };
        HWND w = Make("w", c.style, 0, 0, c.asked.cx, c.asked.cy, c.child ? parent : nullptr, 0);
        ASSERT_NE(w, nullptr) << c.what;
        if (c.asks) {
            EXPECT_EQ(first, (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE})) << c.what;
        } else {
            EXPECT_EQ(first.front(), WM_NCCREATE) << c.what;
        }
        const RECT r = WindowRect(w);
        EXPECT_EQ(r.right - r.left, c.made.cx) << c.what;
        EXPECT_EQ(r.bottom - r.top, c.made.cy) << c.what;
        // The handler refers to `first` and `c`, which end with this pass of the loop. It is
        // removed before it can be called without them.
        log.handler = nullptr;
        DestroyWindow(w);
    }
}

// A minimized window has two rectangles: the one on screen and the one to restore. Moves and sizes
// made in that state go to the second.
TEST_F(WindowPositionTest, AMinimizedWindowKeepsItsRestoredRectangle)
{
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 100);
    // Reads the placement afresh at each call. `length` must hold the structure's size beforehand,
    // as the API requires.
    auto normal = [&] {
        WINDOWPLACEMENT p{};
        p.length = sizeof p;
        GetWindowPlacement(w, &p);
        return p;
    };
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(normal().showCmd, static_cast<UINT>(SW_SHOWMINIMIZED));
    EXPECT_EQ(normal().rcNormalPosition, (RECT{10, 20, 210, 120}));
    // Kept to show that the MoveWindow below leaves the window's place on screen alone.
    const RECT icon = WindowRect(w);
    EXPECT_EQ(icon.right - icon.left, GetSystemMetrics(SM_CXMINIMIZED));

    // Moved and sized while minimized: only the restored rectangle changes.
    EXPECT_TRUE(MoveWindow(w, 30, 40, 300, 150, TRUE));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_EQ(WindowRect(w), icon);
    EXPECT_EQ(normal().rcNormalPosition, (RECT{30, 40, 330, 190}));
    // SWP_NOMOVE keeps the corner of the restored rectangle, not that of the icon: 30 + 250 = 280
    // and 40 + 120 = 160.
    SetWindowPos(w, nullptr, 0, 0, 250, 120, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(normal().rcNormalPosition, (RECT{30, 40, 280, 160}));

    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsIconic(w));
    EXPECT_EQ(WindowRect(w), (RECT{30, 40, 280, 160}));
    // While maximized the window fills the screen, yet the rectangle reported after minimizing
    // must be the normal one from before.
    ShowWindow(w, SW_MAXIMIZE);
    ShowWindow(w, SW_MINIMIZE);
    EXPECT_EQ(normal().rcNormalPosition, (RECT{30, 40, 280, 160}));
    ShowWindow(w, SW_RESTORE);
    EXPECT_EQ(WindowRect(w), (RECT{30, 40, 280, 160}));
}

// Sends each command to a disabled and to an enabled window. The enabled run matters as much,
// since it shows that the commands work when nothing holds them back.
TEST_F(WindowPositionTest, SystemCommandsLeaveADisabledWindowAlone)
{
    struct Case {
        WPARAM command;
        const char* name;
    };
    const Case cases[] = {{SC_MINIMIZE, "SC_MINIMIZE"}, {SC_MAXIMIZE, "SC_MAXIMIZE"}, {SC_CLOSE, "SC_CLOSE"}};
    for (bool disabled : {true, false})
        for (const Case& c : cases) {
            // A new window for each combination, because a command that works leaves it minimized,
            // maximized or destroyed.
            HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE | (disabled ? WS_DISABLED : 0), 0, 0, 200, 100);
            log.Clear();
            SendMessageA(w, WM_SYSCOMMAND, c.command, 0);
            // Each command shows its effect in another way, and any of them counts. IsWindow comes
            // first because SC_CLOSE leaves no window to ask about.
            const bool acted = !IsWindow(w) || IsIconic(w) || IsZoomed(w);
            EXPECT_EQ(acted, !disabled) << c.name << (disabled ? " disabled" : " enabled");
            // Minimizing and maximizing must not send WM_CLOSE, and neither may a close command
            // that is ignored.
            EXPECT_EQ(Heard(w, WM_CLOSE), c.command == SC_CLOSE && !disabled) << c.name;
            if (IsWindow(w))
                DestroyWindow(w);
        }
}

TEST_F(WindowPositionTest, AltF4InAChildClosesItsTopLevelWindow)
{
    HWND top = Make("top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, top, 1);
    log.Clear();
    // Bit 29 of lParam says that ALT is down, which makes this key message Alt+F4. It is sent
    // straight to the child, as if the child had the focus.
    SendMessageA(child, WM_SYSKEYDOWN, VK_F4, 1 << 29);
    // Lets anything the key press put in the queue run its course before the log is read.
    driver.RunUntilIdle();
    EXPECT_TRUE(Heard(top, WM_CLOSE));
    EXPECT_FALSE(Heard(child, WM_CLOSE)) << "the child is not closed on its own";
    EXPECT_FALSE(IsWindow(top));
}

}  // namespace
