// The window tree as Windows answers for it: what EnumChildWindows and EnumWindows visit and
// answer, the smallest size WM_GETMINMAXINFO offers by style, and windows of the system's MDI
// client and menu classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/Surface.h"
#include "win/WinError.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Make;

// Handed to the enumeration through its LPARAM, so the callback can record names in the order of
// the visits and decide when to stop.
struct Visit {
    std::vector<std::string> names;
    size_t stopAfter = 0;  // 0: never stop
};

// The name is recorded before the decision to stop, so the window that ends the walk is in the
// list too. With stopAfter 2 the first visit compares 1 < 2 and goes on, the second compares 2 < 2
// and answers FALSE.
BOOL Visiting(HWND window, LPARAM param)
{
    auto* visit = reinterpret_cast<Visit*>(param);
    char text[32] = "";
    GetWindowTextA(window, text, sizeof text);
    visit->names.push_back(text);
    return visit->stopAfter == 0 || visit->names.size() < visit->stopAfter;
}

// The names are compared as ordered lists, so a missing window, an extra one or a changed order
// each fail. Windows are made parent first, since Make needs the parent's handle.
TEST(EnumChildWindows, VisitsEachDescendantAfterItsParentAndAnswersWhetherItRanThrough)
{
    win::testing::Driver driver;
    HWND top = Make("top", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top);
    Make("a1", WS_CHILD, 0, 0, 10, 10, a);  // hidden ones too
    Make("a2", WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0, 10, 10, a);
    Make("b", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, top);
    HWND lone = Make("lone", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    // WS_POPUP turns the window argument into an owner, so this one must be absent from the visits
    // below top and turn up among the top-level windows instead.
    Make("popup", WS_POPUP, 0, 0, 10, 10, top);  // owned, not a child

    struct Case {
        const char* what;
        HWND parent;
        size_t stopAfter;
        // FALSE has two causes here: the callback stopped the walk, or there was nothing to visit,
        // as with lone.
        BOOL answer;
        std::vector<std::string> visited;
    };
    const Case cases[] = {
        {"the whole tree, depth first", top, 0, TRUE, {"a", "a1", "a2", "b"}},
        {"below a child", a, 0, TRUE, {"a1", "a2"}},
        {"stopped by the callback", top, 2, FALSE, {"a", "a1"}},
        {"no children", lone, 0, FALSE, {}},
    };
    for (const Case& c : cases) {
        Visit visit{{}, c.stopAfter};
        EXPECT_EQ(EnumChildWindows(c.parent, Visiting, reinterpret_cast<LPARAM>(&visit)), c.answer) << c.what;
        EXPECT_EQ(visit.names, c.visited) << c.what;
    }
    // Goes with the bad handle only; its list staying empty shows that the callback was never
    // reached.
    Visit none;
    EXPECT_FALSE(EnumChildWindows(top, nullptr, 0));
    EXPECT_FALSE(EnumChildWindows(reinterpret_cast<HWND>(static_cast<uintptr_t>(0xDEAD)), Visiting,
                                  reinterpret_cast<LPARAM>(&none)));
    EXPECT_TRUE(none.names.empty());

    // No parent: the top-level windows, as EnumWindows visits them.
    Visit tops, all;
    EXPECT_TRUE(EnumChildWindows(nullptr, Visiting, reinterpret_cast<LPARAM>(&tops)));
    EXPECT_TRUE(EnumWindows(Visiting, reinterpret_cast<LPARAM>(&all)));
    EXPECT_EQ(tops.names, all.names);
    // Counted rather than compared with a full list, so other top-level windows on the desktop do
    // not matter.
    EXPECT_EQ(std::count(all.names.begin(), all.names.end(), "popup"), 1);
    EXPECT_EQ(std::count(all.names.begin(), all.names.end(), "a"), 0);
    Visit first{{}, 1};
    EXPECT_FALSE(EnumWindows(Visiting, reinterpret_cast<LPARAM>(&first))) << "stopped at once";
    EXPECT_EQ(first.names.size(), 1u);
}

TEST(MinMaxInfo, TheSmallestSizeIsTheCaptionsOrElseTheFramesAlone)
{
    win::testing::Driver driver;
    HWND parent = Make("parent", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400);
    const POINT captioned{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    // Grows an empty client rectangle by the frame of the given style, so the result is the
    // borders of both sides and no client area. FALSE means no menu bar.
    auto frameOnly = [](DWORD style, DWORD exStyle) {
        RECT r{0, 0, 0, 0};
        AdjustWindowRectEx(&r, style, FALSE, exStyle);
        return POINT{r.right - r.left, r.bottom - r.top};
    };
    struct Case {
        const char* what;
        DWORD style, exStyle;
        bool child;
        POINT minimum;
    };
    const Case cases[] = {
        {"sizable child", WS_CHILD | WS_THICKFRAME, 0, true, frameOnly(WS_CHILD | WS_THICKFRAME, 0)},
        {"sizable child with an edge", WS_CHILD | WS_THICKFRAME, WS_EX_CLIENTEDGE, true,
         frameOnly(WS_CHILD | WS_THICKFRAME, WS_EX_CLIENTEDGE)},
        {"sizable child with a caption", WS_CHILD | WS_CAPTION | WS_THICKFRAME, 0, true, captioned},
        {"sizable pop-up", WS_POPUP | WS_THICKFRAME, 0, false, frameOnly(WS_POPUP | WS_THICKFRAME, 0)},
        {"overlapped", WS_OVERLAPPEDWINDOW, 0, false, captioned},
    };
    for (const Case& c : cases) {
        testwindows::Log log;
        std::vector<MINMAXINFO> offered;
        // Copies the structure as it arrives, because lParam points to memory that is good only
        // while the message is handled. The first copy therefore holds the sizes offered before
        // any answer.
        log.handler = [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
            if (m == WM_GETMINMAXINFO)
                offered.push_back(*reinterpret_cast<MINMAXINFO*>(lp));
            return std::nullopt;
        };
        // Set only while the window is made. It is cleared before the ASSERT lines, which leave
        // the test on failure and would otherwise leave a pointer to a log that has gone out of
        // scope.
        testwindows::CurrentLog() = &log;
        // Asks for 1 by 1, below every minimum in the table, so the size the window ends up with
        // is the minimum itself.
        HWND w = Make("w", c.style, 0, 0, 1, 1, c.child ? parent : nullptr, 0, c.exStyle);
        testwindows::CurrentLog() = nullptr;
        ASSERT_NE(w, nullptr) << c.what;
        ASSERT_FALSE(offered.empty()) << c.what << ": a sizable window asks as it is made";
        EXPECT_EQ(offered.front().ptMinTrackSize.x, c.minimum.x) << c.what;
        EXPECT_EQ(offered.front().ptMinTrackSize.y, c.minimum.y) << c.what;
        RECT r{};
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, c.minimum.x) << c.what << ": made no smaller than that";
        EXPECT_EQ(r.bottom - r.top, c.minimum.y) << c.what;
        DestroyWindow(w);
    }
}

TEST(SystemClassWindows, MdiClientAndMenuWindowsCanBeMade)
{
    win::testing::Driver driver;
    HWND frame = Make("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    struct Case {
        // Either a string or an atom carried in the pointer's value, so it must not be printed as
        // text; the failure messages use name instead.
        LPCSTR className;
        DWORD style;
        HWND parent;
        const char* name;  // as GetClassNameA gives it
        int background;  // system colour painted
    };
    // Class names are matched without regard to case, but GetClassNameA gives the registered
    // spelling, so both MDI rows expect the same name. The string "#32768" and the atom 32768 are
    // two ways to ask for one class.
    const Case cases[] = {
        {"MDIClient", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, frame, "MDIClient", COLOR_APPWORKSPACE},
        {"mdiclient", WS_CHILD | WS_VISIBLE, frame, "MDIClient", COLOR_APPWORKSPACE},
        {"#32768", WS_POPUP | WS_VISIBLE | WS_BORDER, nullptr, "#32768", COLOR_MENU},
        {MAKEINTATOM(32768), WS_POPUP | WS_VISIBLE, nullptr, "#32768", COLOR_MENU},
    };
    for (const Case& c : cases) {
        HWND w = CreateWindowExA(0, c.className, "", c.style, 10, 10, 120, 80, c.parent, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr) << c.name;
        char name[32] = "";
        GetClassNameA(w, name, sizeof name);
        EXPECT_STREQ(name, c.name);
        const win::Surface picture = driver.Capture(w);
        const COLORREF colour = GetSysColor(c.background);
        // A COLORREF keeps red in its low byte, while the picture's pixels have blue there, so the
        // channels are swapped: RGB(1, 2, 3) is 0x030201 as a COLORREF and 0x010203 here.
        const uint32_t expected = static_cast<uint32_t>(GetRValue(colour)) << 16 | GetGValue(colour) << 8 | GetBValue(colour);
        // Column 60 of row 40 is the middle of a 120 by 80 window, well away from any border. The
        // mask drops the top byte, which is no part of the colour.
        EXPECT_EQ(picture.Row(40)[60] & 0xFFFFFF, expected) << c.name << ": its background";
        DestroyWindow(w);
    }
}

}  // namespace
