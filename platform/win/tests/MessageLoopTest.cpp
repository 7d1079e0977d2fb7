/*
 * Tests the message side of the layer: hooks, the order in which the queue gives messages out,
 * windows destroyed in the middle of their own messages, nested modal loops and thread ids.
 * Windows made with Make write what they receive to the current Log as "name:MESSAGE", and a test
 * may set log.handler to answer a message itself or return nullopt to let it take its usual
 * course. Posted messages arrive when the driver runs the queue, sent ones at once. Steps given to
 * driver.Then run inside a modal loop, which would otherwise have nothing to wait for.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestWindows.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPaint.h"
#include "win/WinThread.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

// The current log is a pointer to the member `log`, so TearDown clears it before the members are
// destroyed; a message arriving after that finds no log instead of a dead one.
class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp() override { testwindows::CurrentLog() = &log; }
    void TearDown() override { testwindows::CurrentLog() = nullptr; }
    win::testing::Driver driver;
    Log log;
};

// Hook procedures are plain functions without a data argument, so the list they write to and the
// handles they need for CallNextHookEx are globals that a test sets before any message can reach
// the hook.
std::vector<std::string>* g_hookSaw = nullptr;
HHOOK g_hooks[2] = {};

LRESULT CallWndProcHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // lParam is read as a CWPSTRUCT only after the code is known to be HC_ACTION; the order of the
    // two tests matters.
    if (code == HC_ACTION && call->message == WM_INITDIALOG)
        g_hookSaw->push_back("hook:WM_INITDIALOG");
    return CallNextHookEx(g_hooks[0], code, wParam, lParam);
}

TEST_F(MessageLoopTest, ACallWndProcHookSeesSentMessagesBeforeTheWindow)
{
    HWND w = Make("dialog", WS_POPUP, 0, 0, 50, 50);
    // Creating the window has already logged messages; they are dropped so that the list compared
    // below starts with the sent one.
    log.Clear();
    g_hookSaw = &log.entries;  // one list shows the order of hook and window
    g_hooks[0] = SetWindowsHookExA(WH_CALLWNDPROC, CallWndProcHook, nullptr, 0);
    ASSERT_NE(g_hooks[0], nullptr);
    SendMessageA(w, WM_INITDIALOG, 0, 0);
    PostMessageA(w, WM_INITDIALOG, 0, 0);  // posted messages are not the hook's
    driver.RunUntilIdle();
    // Three entries for two messages: the sent one shows the hook and then the window, the posted
    // one only the window.
    EXPECT_EQ(log.entries, (Entries{"hook:WM_INITDIALOG", "dialog:WM_INITDIALOG", "dialog:WM_INITDIALOG"}));
    EXPECT_TRUE(UnhookWindowsHookEx(g_hooks[0]));
    // A handle is good for one unhooking; the second attempt must fail.
    EXPECT_FALSE(UnhookWindowsHookEx(g_hooks[0]));
    log.Clear();
    SendMessageA(w, WM_INITDIALOG, 0, 0);
    EXPECT_EQ(log.entries, (Entries{"dialog:WM_INITDIALOG"}));
    EXPECT_EQ(SetWindowsHookExA(99, CallWndProcHook, nullptr, 0), nullptr);  // a kind of hook this layer lacks
}

std::vector<int>* g_order = nullptr;

// Installed first and so run last. It changes the message in place, and the window must receive
// the changed one.
LRESULT FirstGetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* message = reinterpret_cast<MSG*>(lParam);
    if (message->message == WM_USER + 1) {
        g_order->push_back(1);
        message->wParam = 99;  // a GetMessageA hook may change the message
    }
    return CallNextHookEx(g_hooks[0], code, wParam, lParam);
}

// Installed last and so run first. Without CallNextHookEx the older hook would never run, leaving
// `order` at {2} and wParam at 1.
LRESULT SecondGetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (reinterpret_cast<MSG*>(lParam)->message == WM_USER + 1)
        g_order->push_back(2);
    return CallNextHookEx(g_hooks[1], code, wParam, lParam);
}

TEST_F(MessageLoopTest, HooksRunNewestFirstAndPassTheMessageOn)
{
    std::vector<int> order;
    g_order = &order;
    HWND w = Make("w", WS_POPUP, 0, 0, 50, 50);
    g_hooks[0] = SetWindowsHookExA(WH_GETMESSAGE, FirstGetMessageHook, nullptr, 0);
    g_hooks[1] = SetWindowsHookExA(WH_GETMESSAGE, SecondGetMessageHook, nullptr, 0);
    log.Clear();
    PostMessageA(w, WM_USER + 1, 1, 0);
    driver.RunUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    ASSERT_EQ(log.messages.size(), 1u);
    // Posted with 1, it arrives with the 99 that FirstGetMessageHook wrote into it.
    EXPECT_EQ(log.messages[0].wParam, 99u);
    // The hooks go before the test ends, as g_order points to a local vector.
    UnhookWindowsHookEx(g_hooks[0]);
    UnhookWindowsHookEx(g_hooks[1]);
}

TEST_F(MessageLoopTest, TheQueueGivesPostsThenPaintsThenTimers)
{
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    // Handles what creating and showing the window left behind, so that only the messages made
    // below are in the queue.
    driver.RunUntilIdle();
    SetTimer(w, 1, 10, nullptr);
    driver.AdvanceTime(0);
    InvalidateRect(w, nullptr, FALSE);
    PostMessageA(w, WM_USER, 0, 0);
    log.Clear();
    MSG m;
    // Peeking leaves the message; a filter takes what matches.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER);
    // The filter from WM_PAINT to WM_PAINT reaches past the WM_USER that stands before it, which
    // stays for the next unfiltered call.
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    // Taking WM_PAINT out doesn't settle it: it comes back as long as the window has an invalid
    // area. Without this line the last peek would find a paint instead of an empty queue.
    ValidateRect(w, nullptr);
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));  // the timer is not due yet
    // Names are compared without regard to case, registered numbers start at 0xC000, and an empty
    // name fails with 0.
    EXPECT_EQ(RegisterWindowMessageA("FPMSG_WRITE_OK"), RegisterWindowMessageA("fpmsg_write_ok"));
    EXPECT_GE(RegisterWindowMessageA("FPMSG_WRITE_OK"), 0xC000u);
    EXPECT_NE(RegisterWindowMessageA("FPMSG_WRITE_OK"), RegisterWindowMessageA("FPMSG_WRITE_FLIESEN_MEN"));
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

// Covers two ways a window goes: destroyed with a post still waiting, and destroyed by its own
// procedure while the rest of that procedure has yet to run.
TEST_F(MessageLoopTest, ADestroyedWindowLosesItsPostsAndMayDestroyItselfInItsHandler)
{
    HWND w = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = Make("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, 1);
    PostMessageA(child, WM_USER, 0, 0);
    DestroyWindow(child);
    log.Clear();
    driver.RunUntilIdle();
    EXPECT_TRUE(log.entries.empty() || log.entries.front() != "child:WM_USER");
    for (const std::string& e : log.entries)
        EXPECT_NE(e, "child:WM_USER");

    // The window goes in the middle of its own procedure; what follows the call still runs safely.
    log.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_USER) {
            DestroyWindow(h);
            EXPECT_FALSE(IsWindow(h));
            SendMessageA(h, WM_USER + 2, 0, 0);  // to a dead window: nothing
            SetWindowTextA(h, "late");
            return 5;
        }
        return std::nullopt;
    };
    // Both are posted before either is handled. The first destroys the window, so the second must
    // be dropped along with it.
    PostMessageA(w, WM_USER, 0, 0);
    PostMessageA(w, WM_USER + 1, 0, 0);
    // Clear empties the entries but leaves the handler in place.
    log.Clear();
    driver.RunUntilIdle();
    EXPECT_FALSE(IsWindow(w));
    EXPECT_EQ(log.entries.front(), "w:WM_USER");
    EXPECT_EQ(log.entries.back(), "w:WM_NCDESTROY");
    for (const std::string& e : log.entries)
        EXPECT_NE(e, "w:other");  // neither WM_USER + 1 nor WM_USER + 2 arrived
}

TEST_F(MessageLoopTest, NestedModalLoopsEndByTheirOwnWindowAndTheOuterGoesOn)
{
    HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    HWND outer = Make("outer", WS_POPUP | WS_VISIBLE, 400, 10, 200, 200, main);
    // Set only once the outer loop has been clicked. Handler and steps capture it by reference, so
    // the second step sees the handle that exists when it runs, not this null.
    HWND inner = nullptr;
    std::vector<std::string> results;
    log.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_LBUTTONUP)
            return std::nullopt;
        if (h == main) {
            results.push_back("outer ends with " + std::to_string(win::RunModalLoop(outer)));
        } else if (h == outer) {
            inner = Make("inner", WS_POPUP | WS_VISIBLE, 400, 300, 100, 100, outer);
            results.push_back("inner ends with " + std::to_string(win::RunModalLoop(inner)));
            DestroyWindow(inner);
            results.push_back("outer goes on at depth " + std::to_string(win::ModalLoopDepth()));
        } else if (h == inner) {
            EXPECT_EQ(win::ModalLoopDepth(), 2);
            EXPECT_FALSE(win::EndModalLoop(main, 1));  // main runs no loop
            win::EndModalLoop(inner, 7);
        }
        return 0;
    };
    // The three steps run at different depths of the one Click(main) below: the first in the outer
    // loop, the second in the inner one, the third in the outer one again. Each result is stored
    // after its RunModalLoop returns, so the inner loop's 7 comes before the outer loop's 3.
    driver.Then([&] { driver.Click(outer); });  // inside the outer loop: opens the inner one
    driver.Then([&] { driver.Click(inner); });  // inside the inner loop: ends it
    driver.Then([&] { win::EndModalLoop(outer, 3); });
    driver.Click(main);
    EXPECT_EQ(results, (Entries{"inner ends with 7", "outer goes on at depth 1", "outer ends with 3"}));
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(win::ModalLoopDepth(), 0);
}

TEST_F(MessageLoopTest, AModalLoopEndsWhenItsWindowIsDestroyedOrQuitArrives)
{
    HWND dialog = Make("dialog", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    driver.Then([&] { DestroyWindow(dialog); });
    // A loop that ends without EndModalLoop has no result to return: -1 if its window is destroyed
    // or null, 0 if a quit arrives.
    EXPECT_EQ(win::RunModalLoop(dialog), -1);

    HWND second = Make("second", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    driver.Then([] { PostQuitMessage(4); });
    EXPECT_EQ(win::RunModalLoop(second), 0);
    driver.RunUntilIdle();
    EXPECT_EQ(driver.QuitCode(), 4);  // the quit went on to the loop outside
    EXPECT_EQ(win::RunModalLoop(nullptr), -1);
}

// With no step left to end the loop, the driver throws out of it. The message has to name the
// waiting window, and the depth must be back at 0 although the loop was left by an exception.
TEST_F(MessageLoopTest, AModalLoopWaitingWithNothingScriptedFailsClearly)
{
    HWND dialog = Make("Wizard", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    try {
        win::RunModalLoop(dialog);
        FAIL() << "the loop should not have returned";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"Wizard\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("scripted none"), std::string::npos) << e.what();
    }
    EXPECT_EQ(win::ModalLoopDepth(), 0);
}

}  // namespace

namespace {

TEST_F(MessageLoopTest, AWindowMayDestroyItselfInAnyMessageOfAClick)
{
    const UINT messages[] = {WM_SETCURSOR, WM_MOUSEACTIVATE, WM_PARENTNOTIFY, WM_NCACTIVATE,   WM_ACTIVATE,
                             WM_SETFOCUS,  WM_MOUSEMOVE,     WM_LBUTTONDOWN,  WM_LBUTTONUP,    WM_CAPTURECHANGED};
    for (UINT message : messages) {
        HWND other = Make("other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 0, 100, 100);
        HWND main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
        HWND child = Make("child", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main, 1);
        // If main were active already, the click would not bring the activation messages in the
        // list, and those rounds would never destroy it.
        SetActiveWindow(other);  // the click activates main again
        driver.MoveTo(other);
        driver.RunUntilIdle();
        log.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Taking the capture on the press and releasing it on the release brings about
            // WM_CAPTURECHANGED, the last message in the list.
            if (h == child && m == WM_LBUTTONDOWN)
                SetCapture(child);
            if (h == child && m == WM_LBUTTONUP)
                ReleaseCapture();
            // Destroying main sends further messages through this handler, so it checks that main
            // still exists before destroying it.
            if (m == message && IsWindow(main) && (h == main || h == child))
                DestroyWindow(main);
            return std::nullopt;
        };
        driver.Click(child);
        EXPECT_FALSE(IsWindow(main)) << testwindows::MessageName(message);
        EXPECT_FALSE(IsWindow(child));
        // The handler refers to this round's locals, so it is removed before they go out of scope
        // and before the next round creates windows.
        log.handler = nullptr;
        DestroyWindow(other);
    }
}

}  // namespace

// Checks that a thread's id is not 0, stays the same from call to call and differs from that of a
// second thread.
TEST(ThreadId, StaysWithItsThreadAndDiffersFromAnother)
{
    const DWORD here = GetCurrentThreadId();
    EXPECT_NE(here, 0u);
    EXPECT_EQ(GetCurrentThreadId(), here);
    DWORD there = 0;
    // join waits for the thread, so `there` is written before it is read.
    std::thread([&] { there = GetCurrentThreadId(); }).join();
    EXPECT_NE(there, 0u);
    EXPECT_NE(there, here);
}
