// The z-order: children in creation order, top-level windows in ranks (topmost ones first) with
// every owned window above its owner, after each creation and each SetWindowPos.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Make;

// Windows from the top of the z-order down, checked against the walk from the bottom up.
std::vector<HWND> Stack(HWND first)
{
    std::vector<HWND> down;
    for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT))
        down.push_back(w);
    std::vector<HWND> up;
    // Starts from the last sibling and puts each window in front, so both lists read from the top
    // down and can be compared directly. With no windows both stay empty and agree.
    for (HWND w = down.empty() ? nullptr : GetWindow(down.front(), GW_HWNDLAST); w; w = GetWindow(w, GW_HWNDPREV))
        up.insert(up.begin(), w);
    EXPECT_EQ(down, up) << "the z-order reads the same both ways";
    return down;
}

// One change to the windows and the whole order expected after it. Steps build on each other, so a
// new step in the middle alters what the later ones must expect.
struct Step {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;  // names from the top down
};

class ZOrderTest : public ::testing::Test {
protected:
    std::vector<std::string> Names(const std::vector<HWND>& windows)
    {
        std::vector<std::string> names;
        for (HWND w : windows) {
            char text[32] = {};
            GetWindowTextA(w, text, sizeof text);
            names.push_back(text);
        }
        return names;
    }
    // Asks first() again after each act, because the step may have put another window on top or
    // destroyed the old one. A failed step does not end the run, so its wrong order can make later
    // steps fail as well.
    void Run(const std::vector<Step>& steps, const std::function<HWND()>& first)
    {
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(Names(Stack(first())), step.expected) << step.what;
        }
    }
    win::testing::Driver driver;
};

// Leaves position, size and activation alone, so the zeros passed as coordinates have no effect
// and only the order can change.
constexpr UINT kOnlyOrder = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

TEST_F(ZOrderTest, ChildrenStayInCreationOrderUntilMoved)
{
    HWND parent = Make("parent", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    // Filled in by the steps as they run. The lambdas capture these by reference, since the table
    // is built before any of the windows exists.
    HWND a = nullptr, b = nullptr, c = nullptr;
    auto child = [&](const char* name) { return Make(name, WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent); };
    // Where a window is placed after one it already follows, or after itself, the order must stay
    // put: a is under b already, so b, a, c is expected twice more.
    const std::vector<Step> steps = {
        {"first child", [&] { a = child("a"); }, {"a"}},
        {"later children go below", [&] { b = child("b"), c = child("c"); }, {"a", "b", "c"}},
        {"HWND_TOP", [&] { SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, kOnlyOrder); }, {"c", "a", "b"}},
        {"HWND_BOTTOM", [&] { SetWindowPos(c, HWND_BOTTOM, 0, 0, 0, 0, kOnlyOrder); }, {"a", "b", "c"}},
        {"after a sibling", [&] { SetWindowPos(a, b, 0, 0, 0, 0, kOnlyOrder); }, {"b", "a", "c"}},
        {"after the one above it", [&] { SetWindowPos(a, b, 0, 0, 0, 0, kOnlyOrder); }, {"b", "a", "c"}},
        {"after itself", [&] { SetWindowPos(c, c, 0, 0, 0, 0, kOnlyOrder); }, {"b", "a", "c"}},
        {"no topmost rank among children", [&] { SetWindowPos(c, HWND_TOPMOST, 0, 0, 0, 0, kOnlyOrder); },
         {"c", "b", "a"}},
        {"SWP_NOZORDER", [&] { SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, kOnlyOrder | SWP_NOZORDER); }, {"c", "b", "a"}},
        {"a new child after moves", [&] { child("d"); }, {"c", "b", "a", "d"}},
        {"a destroyed child leaves its place", [&] { DestroyWindow(b); }, {"c", "a", "d"}},
    };
    // GW_CHILD gives the child at the top of the order, where the walk down has to begin.
    Run(steps, [&] { return GetWindow(parent, GW_CHILD); });
}

// The lists name every top-level window, so the test needs a desktop that holds no others.
TEST_F(ZOrderTest, TopmostWindowsRankFirstAndOwnedWindowsStayAboveTheirOwners)
{
    HWND a = nullptr, b = nullptr, t = nullptr, o = nullptr;
    auto top = [](const char* name, HWND owner = nullptr, DWORD ex = 0) {
        return Make(name, WS_POPUP, 0, 0, 20, 20, owner, 0, ex);
    };
    // Reads the style bit itself, since a window's place in the order does not show whether it is
    // marked topmost.
    auto topmost = [](HWND w) { return (GetWindowLongA(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; };
    // Owner and owned move as a pair: raising A in T, O, B, A also lifts O, giving T, O, A, B.
    // With SWP_NOOWNERZORDER, B is raised first to give T, B, O, A, then A goes up alone, leaving
    // O at the bottom. The next step, moving O, brings the pair together again.
    const std::vector<Step> steps = {
        {"a new window comes on top", [&] { a = top("A"), b = top("B"); }, {"B", "A"}},
        {"a topmost window ranks first", [&] { t = top("T", nullptr, WS_EX_TOPMOST); }, {"T", "B", "A"}},
        {"a plain window stays under it", [&] { o = top("O", a); }, {"T", "O", "B", "A"}},
        {"an owner brings its owned window along", [&] { SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, kOnlyOrder); },
         {"T", "O", "A", "B"}},
        {"SWP_NOOWNERZORDER leaves it behind",
         [&] { SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, kOnlyOrder), SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, kOnlyOrder | SWP_NOOWNERZORDER); },
         {"T", "A", "B", "O"}},
        {"an owned window cannot go under its owner", [&] { SetWindowPos(o, HWND_BOTTOM, 0, 0, 0, 0, kOnlyOrder); },
         {"T", "O", "A", "B"}},
        {"nor after a window under its owner", [&] { SetWindowPos(o, b, 0, 0, 0, 0, kOnlyOrder); }, {"T", "O", "A", "B"}},
        {"HWND_TOPMOST", [&] { SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, kOnlyOrder); }, {"B", "T", "O", "A"}},
        {"HWND_NOTOPMOST", [&] { SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, kOnlyOrder); }, {"T", "B", "O", "A"}},
        {"a topmost owner makes its owned windows topmost", [&] { SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, kOnlyOrder); },
         {"O", "A", "T", "B"}},
        {"an owned window leaving the rank takes its owner", [&] { SetWindowPos(o, HWND_NOTOPMOST, 0, 0, 0, 0, kOnlyOrder); },
         {"T", "O", "A", "B"}},
        {"windows made for a topmost owner are topmost", [&] { top("P", t); }, {"P", "T", "O", "A", "B"}},
        {"placed after a topmost window it joins the rank", [&] { SetWindowPos(b, t, 0, 0, 0, 0, kOnlyOrder); },
         {"P", "T", "B", "O", "A"}},
        {"HWND_BOTTOM ends the topmost rank", [&] { SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, kOnlyOrder); },
         {"P", "T", "O", "A", "B"}},
    };
    Run(steps, [] { return GetTopWindow(nullptr); });
    // Checks the marks left by the last steps: A and O lost theirs when O was made HWND_NOTOPMOST,
    // and B when it went to HWND_BOTTOM.
    EXPECT_TRUE(topmost(t));
    EXPECT_FALSE(topmost(o));
    EXPECT_FALSE(topmost(a));
    EXPECT_FALSE(topmost(b));
}

}  // namespace
