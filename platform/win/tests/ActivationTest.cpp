// Activation and focus: which window SetWindowPos and SetActiveWindow make active, the order in
// which the windows hear of it, and what the focus and the mouse capture do meanwhile.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

// Points the shared log at this fixture's own log for the length of one test. TearDown runs before
// the members are destroyed, so the shared pointer is null again before the log it named goes
// away.
class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override { testwindows::CurrentLog() = &log; }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }
    // The activation and focus messages of the log, in order.
    std::vector<MSG> ActivationMessages() const
    {
        // Position, paint and other messages are dropped here and the order is kept, so a test can
        // compare the result entry by entry.
        std::vector<MSG> out;
        for (const MSG& m : log.messages)
            if (m.message == WM_NCACTIVATE || m.message == WM_ACTIVATE || m.message == WM_ACTIVATEAPP ||
                m.message == WM_SETFOCUS || m.message == WM_KILLFOCUS)
                out.push_back(m);
        return out;
    }
    win::testing::Driver driver;
    Log log;
};

// SWP_NOACTIVATE is left out on purpose: with move, size and z-order all switched off, activation
// is what remains for the call to do, and the zero coordinates passed with it are ignored.
constexpr UINT kStay = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;

TEST_F(ActivationTest, SetWindowPosActivatesAndTheWindowsHearItInWindowsOrder)
{
    HWND first = Make("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND second = Make("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 200, 100);
    // The window made last is the active one. The test needs this start, since otherwise the call
    // below would have no activation to move.
    ASSERT_EQ(GetActiveWindow(), second);
    // Creating the windows logged messages too; from here the log holds those of the one
    // SetWindowPos call.
    log.Clear();
    EXPECT_TRUE(SetWindowPos(first, nullptr, 0, 0, 0, 0, kStay));
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetTopWindow(nullptr), first);  // activating brings the window to the top

    // The window losing the activation hears first, then the one gaining it; the focus follows.
    struct Expected {
        HWND window;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    // In WM_ACTIVATE the lParam names the other window of the pair, while in the focus messages
    // the wParam does: second loses the focus to first, so its WM_KILLFOCUS carries first.
    const Expected expected[] = {
        {second, WM_NCACTIVATE, FALSE, 0},
        {second, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(first)},
        {first, WM_NCACTIVATE, TRUE, 0},
        {first, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(second)},
        {second, WM_KILLFOCUS, reinterpret_cast<WPARAM>(first), 0},
        {first, WM_SETFOCUS, reinterpret_cast<WPARAM>(second), 0},
    };
    const std::vector<MSG> got = ActivationMessages();
    // This must stop the test on a mismatch, because the loop indexes expected by the positions of
    // got. It also shows that no WM_ACTIVATEAPP was sent: the filter lets it through, but the
    // table has none.
    ASSERT_EQ(got.size(), std::size(expected));
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].hwnd, expected[i].window) << i;
        EXPECT_EQ(got[i].message, expected[i].message) << i;
        EXPECT_EQ(got[i].wParam, expected[i].wParam) << i;
        // The lParam of WM_NCACTIVATE is not compared, so the 0 in its table rows is only a
        // filler.
        if (expected[i].message != WM_NCACTIVATE) {
            EXPECT_EQ(got[i].lParam, expected[i].lParam) << i;
        }
    }
    // All of it while the window moves: between WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
    EXPECT_EQ(log.entries.front(), "first:WM_WINDOWPOSCHANGING");
    EXPECT_EQ(log.entries.back(), "first:WM_WINDOWPOSCHANGED");
}

TEST_F(ActivationTest, OnlyShownEnabledTopLevelWindowsAreActivatedBySetWindowPos)
{
    struct Case {
        const char* what;
        DWORD style;
        UINT flags;
        bool becomesActive;
    };
    // Each row varies the style at creation or the flags of the call. The two rows with
    // SWP_SHOWWINDOW and SWP_HIDEWINDOW show that the visibility after the call decides: hidden at
    // first but shown by it gives true, the reverse gives false.
    const Case cases[] = {
        {"shown", WS_VISIBLE, kStay, true},
        {"shown, z-order asked too", WS_VISIBLE, SWP_NOMOVE | SWP_NOSIZE, true},
        {"SWP_NOACTIVATE", WS_VISIBLE, kStay | SWP_NOACTIVATE, false},
        {"hidden", 0, kStay, false},
        {"shown by the call", 0, kStay | SWP_SHOWWINDOW, true},
        {"hidden by the call", WS_VISIBLE, kStay | SWP_HIDEWINDOW, false},
        {"disabled", WS_VISIBLE | WS_DISABLED, kStay, false},
    };
    for (const Case& c : cases) {
        HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
        HWND w = Make("w", WS_POPUP | c.style, 0, 0, 100, 100);
        // Creating w may already have activated it, so the activation is put back on other;
        // without this a row expecting true could pass with SetWindowPos doing nothing.
        SetActiveWindow(other);
        SetWindowPos(w, nullptr, 0, 0, 0, 0, c.flags);
        EXPECT_EQ(GetActiveWindow(), c.becomesActive ? w : other) << c.what;
        EXPECT_EQ(GetFocus(), c.becomesActive ? w : other) << c.what;
        // Both windows go before the next row, so that no leftover window can take the activation
        // there.
        DestroyWindow(w);
        DestroyWindow(other);
    }
    // A child window is not activated; its top-level window keeps what it had.
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    // Made after main so that main is not active. If the call on the child activated its parent,
    // the check below would find main instead of other.
    HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main, 1);
    SetWindowPos(child, nullptr, 0, 0, 0, 0, kStay);
    EXPECT_EQ(GetActiveWindow(), other);
}

TEST_F(ActivationTest, SetActiveWindowAnswersThePreviouslyActiveWindow)
{
    HWND first = Make("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND second = Make("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND disabled = Make("disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED, 0, 0, 200, 100);
    HWND hidden = Make("hidden", WS_POPUP, 0, 0, 20, 20);
    // The answer is second although two windows were made after it: neither the disabled nor the
    // hidden one took the activation on creation.
    EXPECT_EQ(SetActiveWindow(first), second);
    EXPECT_EQ(SetActiveWindow(first), first);
    // Null is also the answer when no window was active before, so the next line checks that first
    // is still active to tell a refusal from a success.
    EXPECT_EQ(SetActiveWindow(disabled), nullptr);  // refused
    EXPECT_EQ(GetActiveWindow(), first);
    log.Clear();
    EXPECT_EQ(SetActiveWindow(nullptr), first);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // With no window gaining the activation, only the losing half of the sequence is sent, and the
    // focus goes with it.
    EXPECT_EQ(log.entries, (Entries{"first:WM_NCACTIVATE", "first:WM_ACTIVATE", "first:WM_KILLFOCUS"}));
    EXPECT_EQ(SetActiveWindow(nullptr), nullptr);
    EXPECT_EQ(SetActiveWindow(second), nullptr);
    EXPECT_EQ(GetActiveWindow(), second);
    // A dialog sets its focus before it shows: a hidden window may be made active.
    EXPECT_EQ(SetActiveWindow(hidden), second);
    EXPECT_EQ(GetActiveWindow(), hidden);
}

TEST_F(ActivationTest, MinimizingHandsTheActivationOnAndAMinimizedWindowHasNoFocus)
{
    HWND first = Make("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    HWND second = Make("second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
    ShowWindow(second, SW_MINIMIZE);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    // This minimizes without touching the activation, so first stays active even as a minimized
    // window.
    ShowWindow(first, SW_SHOWMINNOACTIVE);
    EXPECT_EQ(GetActiveWindow(), first);
    ShowWindow(second, SW_SHOWMINIMIZED);  // activated, minimized: no window has the focus
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(ActivationTest, AButtonHoldingTheMouseLetsGoWhenItLosesTheFocus)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    // For a child window the menu argument carries the control id, here 1.
    HWND button = CreateWindowExA(0, "Button", "Hold", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, main,
                                  reinterpret_cast<HMENU>(1), nullptr, nullptr);
    HWND other = Make("other", WS_CHILD | WS_VISIBLE, 100, 10, 80, 24, main, 2);
    driver.Press(button);
    // The press has to give the button both capture and focus first, or the checks after SetFocus
    // would prove nothing.
    ASSERT_EQ(GetCapture(), button);
    ASSERT_EQ(GetFocus(), button);
    EXPECT_TRUE(SendMessageA(button, BM_GETSTATE, 0, 0) & 0x0004);  // pushed
    SetFocus(other);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_FALSE(SendMessageA(button, BM_GETSTATE, 0, 0) & 0x0004);
    // Limits the check below to what the release causes. A click would reach the parent, main, as
    // WM_COMMAND.
    log.Clear();
    driver.Release(button);  // the release no longer clicks it
    for (const MSG& m : log.messages)
        EXPECT_NE(m.message, WM_COMMAND);
}

}  // namespace
