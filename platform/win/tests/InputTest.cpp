/*
 * Pins down how mouse, keyboard, focus, activation, capture, cursor, help and file drops turn into
 * window messages. A fixture makes a top-level window with two children whose messages go into a
 * shared log; each test acts through the Driver or a direct call and compares the log's names,
 * parameters and order. Tests that need to react while a message is handled install a handler in
 * the log. The later tests feed the drag functions a recording handler and give DragQueryFileA
 * hand-made blocks, including malformed ones. Most tests clear the log just before the act,
 * because indices into it count from there.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "TestWindows.h"
#include "win/FileDrag.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessageBox.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/testing/Driver.h"

namespace {

using testwindows::Log;
using testwindows::Make;
using Entries = std::vector<std::string>;

// Gives each test the same layout: main at (100, 100) on the screen, with a at (10, 10) and b at
// (150, 10) in its client area, both 100 by 100. Tests work out expected coordinates from these
// numbers, so moving a window here changes many of them.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testwindows::CurrentLog() = &log;
        main = Make("main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
        a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, main, 1);
        b = Make("b", WS_CHILD | WS_VISIBLE, 150, 10, 100, 100, main, 2);
        // The messages of creation and first activation are let through and then dropped, so a
        // test starts with an empty log.
        driver.RunUntilIdle();
        log.Clear();
    }
    // Members are destroyed in reverse order, so the log goes before the driver. Cutting the
    // shared pointer here keeps a late message from being written to a log that is gone.
    void TearDown() override { testwindows::CurrentLog() = nullptr; }

    // The entries of one window only.
    Entries Of(const std::string& name) const
    {
        // rfind with position 0 tests for a prefix. The colon belongs to it, so that "a" does not
        // pick up a window whose name merely begins with a.
        Entries out;
        for (const std::string& e : log.entries)
            if (e.rfind(name + ":", 0) == 0)
                out.push_back(e);
        return out;
    }

    win::testing::Driver driver;
    // Its entries and messages run in step: the name at an index and the MSG at the same index
    // describe one message.
    Log log;
    HWND main = nullptr, a = nullptr, b = nullptr;
};

TEST_F(InputTest, ClicksAndDoubleClicksArriveAsButtonMessages)
{
    struct Case {
        const char* what;
        std::function<void()> act;
        Entries expected;
    };
    // The pause of 600 ms is longer than the default double-click time of 500 ms, so the second
    // press is a plain button down. The pointer has not moved in between, which is why only one
    // mouse move is expected.
    const Case cases[] = {
        {"click", [&] { driver.Click(a, POINT{5, 6}); },
         {"a:WM_MOUSEMOVE", "a:WM_LBUTTONDOWN", "a:WM_LBUTTONUP"}},
        {"double click", [&] { driver.DoubleClick(a); },
         {"a:WM_MOUSEMOVE", "a:WM_LBUTTONDOWN", "a:WM_LBUTTONUP", "a:WM_LBUTTONDBLCLK", "a:WM_LBUTTONUP"}},
        {"two clicks apart in time",
         [&] {
             driver.Click(a);
             driver.AdvanceTime(600);
             driver.Click(a);
         },
         {"a:WM_MOUSEMOVE", "a:WM_LBUTTONDOWN", "a:WM_LBUTTONUP", "a:WM_LBUTTONDOWN", "a:WM_LBUTTONUP"}},
        {"right click", [&] { driver.Click(b, std::nullopt, win::testing::Button::Right); },
         {"b:WM_MOUSEMOVE", "b:WM_RBUTTONDOWN", "b:WM_RBUTTONUP", "b:WM_CONTEXTMENU"}},
    };
    for (const Case& c : cases) {
        // Starting from outside both children makes the first move onto a child show up in every
        // case.
        driver.MoveTo(main, POINT{280, 150});  // away from both children
        log.Clear();
        c.act();
        // The parent hears messages of its own during a click, so they are left out of this
        // comparison.
        Entries children;
        for (const std::string& e : log.entries)
            if (e.rfind("main:", 0) != 0)
                children.push_back(e);
        (void)children;
        EXPECT_EQ(children, c.expected) << c.what;
    }
    // The right click's context menu went up to the parent too, at the screen point.
    EXPECT_EQ(log.entries.back(), "main:WM_CONTEXTMENU");
    // Left edge of main 100, frame 4, b at 150 and the middle of b at 50 make 304 on the screen.
    // This relies on the right click being the last case in the table.
    EXPECT_EQ(GET_X_LPARAM(log.messages.back().lParam), 100 + 4 + 150 + 50);
    // The parent hears of each press on its child, at the point in its own coordinates.
    log.Clear();
    driver.Click(b, POINT{1, 2});
    ASSERT_EQ(log.entries[1], "main:WM_PARENTNOTIFY");
    EXPECT_EQ(log.entries[2], "b:WM_LBUTTONDOWN");
    EXPECT_EQ(LOWORD(log.messages[1].wParam), WM_LBUTTONDOWN);
    // The point (1, 2) in b becomes (150 + 1, 10 + 2) in main.
    EXPECT_EQ(GET_X_LPARAM(log.messages[1].lParam), 151);
    EXPECT_EQ(GET_Y_LPARAM(log.messages[1].lParam), 12);
    // Coordinates and key bits of a press.
    driver.KeyDown(VK_SHIFT);
    log.Clear();
    driver.Click(a, POINT{5, 6});
    driver.KeyUp(VK_SHIFT);
    const MSG& down = log.messages[2];  // after the mouse move and the parent's notice
    EXPECT_EQ(down.message, WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(down.lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(down.lParam), 6);
    EXPECT_EQ(down.wParam, MK_LBUTTON | MK_SHIFT);
}

TEST_F(InputTest, KeysRepeatWithThePreviousStateBitAndTranslateToCharacters)
{
    SetFocus(a);
    log.Clear();
    // Two repeats make three key downs, each followed by its character, and one key up. The even
    // indices 0, 2, 4 and 6 are therefore the key messages.
    driver.PressKey('A', 0, 2);
    EXPECT_EQ(Of("a"), (Entries{"a:WM_KEYDOWN", "a:WM_CHAR", "a:WM_KEYDOWN", "a:WM_CHAR", "a:WM_KEYDOWN",
                                "a:WM_CHAR", "a:WM_KEYUP"}));
    // Bit 30 of lParam tells whether the key was already down: clear for the first press, set for
    // a repeat. Bit 31 is set on release.
    const DWORD bit30 = 1u << 30;
    EXPECT_EQ(log.messages[0].lParam & bit30, 0);
    EXPECT_EQ(static_cast<DWORD>(log.messages[2].lParam) & bit30, bit30);
    EXPECT_EQ(static_cast<DWORD>(log.messages[6].lParam) >> 31, 1u);  // released
    // The key code is the capital 'A', but without Shift or caps lock it translates to the small
    // letter.
    EXPECT_EQ(log.messages[1].wParam, static_cast<WPARAM>('a'));

    log.Clear();
    driver.Type("Hi!");
    std::string typed;
    // Shift is needed for 'H' and '!', and its own key messages are in the log as well, so only
    // the characters are gathered.
    for (const MSG& m : log.messages)
        if (m.message == WM_CHAR)
            typed.push_back(static_cast<char>(m.wParam));
    EXPECT_EQ(typed, "Hi!");

    log.Clear();
    driver.PressKey('F', win::testing::kAlt);
    // With Alt held the keys arrive as system key messages and the character as WM_SYSCHAR, which
    // stands in the log as "other". Two keys go down and two come up.
    EXPECT_EQ(Of("a"), (Entries{"a:WM_SYSKEYDOWN", "a:WM_SYSKEYDOWN", "a:other", "a:WM_SYSKEYUP", "a:WM_SYSKEYUP"}));
}

TEST_F(InputTest, KeyStateFollowsTheMessageBeingHandled)
{
    SetFocus(a);
    SHORT stateDuringKey = 0;
    // The state is read inside the handler because GetKeyState answers for the message being
    // handled; by the time PressKey returns, Control is up again.
    log.handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_KEYDOWN && w == 'C')
            stateDuringKey = GetKeyState(VK_CONTROL);
        return std::nullopt;
    };
    driver.PressKey('C', win::testing::kControl);
    // The high bit means the key is down, the low bit further on that it is toggled.
    EXPECT_TRUE(stateDuringKey & 0x8000);
    EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
    driver.KeyDown(VK_CAPITAL);
    driver.KeyUp(VK_CAPITAL);
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);  // toggled on
    log.Clear();
    driver.PressKey('Q');
    EXPECT_EQ(log.messages[1].wParam, static_cast<WPARAM>('Q'));  // caps lock types capitals
}

TEST_F(InputTest, FocusChangesTellBothWindowsOfTheOther)
{
    EXPECT_EQ(GetFocus(), main);
    SetFocus(a);
    log.Clear();
    // SetFocus returns the window that had the focus before. Each of the two messages names the
    // other window in its wParam.
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(log.entries, (Entries{"a:WM_KILLFOCUS", "b:WM_SETFOCUS"}));
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages[0].wParam), b);
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages[1].wParam), a);
    EXPECT_EQ(GetFocus(), b);

    // A disabled window gives the focus up and cannot take it.
    log.Clear();
    EnableWindow(b, FALSE);
    // The focus is given up before the window hears that it is disabled, and it passes to no other
    // window.
    EXPECT_EQ(log.entries, (Entries{"b:WM_KILLFOCUS", "b:WM_ENABLE"}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(SetFocus(b), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(b, TRUE));  // it was disabled
    EXPECT_FALSE(EnableWindow(b, TRUE));
}

TEST_F(InputTest, ActivationMovesBetweenTopLevelWindows)
{
    // Made without WS_VISIBLE, so activation waits for ShowWindow and falls inside the logged
    // stretch.
    HWND other = Make("other", WS_OVERLAPPEDWINDOW, 500, 100, 100, 100);
    log.Clear();
    ShowWindow(other, SW_SHOW);
    EXPECT_EQ(GetActiveWindow(), other);
    // The old window is deactivated before the new one is activated, and the focus moves only
    // after both. All of it happens between the two position messages of the window being shown.
    const Entries expected{"other:WM_SHOWWINDOW", "other:WM_WINDOWPOSCHANGING", "main:WM_NCACTIVATE",
                           "main:WM_ACTIVATE",    "other:WM_NCACTIVATE",        "other:WM_ACTIVATE",
                           "main:WM_KILLFOCUS",   "other:WM_SETFOCUS",          "other:WM_WINDOWPOSCHANGED"};
    EXPECT_EQ(log.entries, expected);
    EXPECT_EQ(GetTopWindow(nullptr), other);

    // A click in an inactive window activates it first.
    log.Clear();
    driver.Click(a);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(Of("a"), (Entries{"a:WM_MOUSEMOVE", "a:WM_MOUSEACTIVATE", "a:WM_LBUTTONDOWN", "a:WM_LBUTTONUP"}));
    // Looks up the index of the name and takes the message at that place. The low word tells an
    // activation by mouse from one by a call such as ShowWindow.
    EXPECT_EQ(LOWORD(log.messages[std::find(log.entries.begin(), log.entries.end(), "main:WM_ACTIVATE") -
                                  log.entries.begin()]
                         .wParam),
              WA_CLICKACTIVE);

    log.Clear();
    driver.DeactivateApplication();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    // Only the first four messages of main are compared, so what it hears after losing the focus
    // is left open.
    const Entries deactivated = Of("main");
    EXPECT_EQ(Entries(deactivated.begin(), deactivated.begin() + 4),
              (Entries{"main:WM_NCACTIVATE", "main:WM_ACTIVATE", "main:WM_ACTIVATEAPP", "main:WM_KILLFOCUS"}));
}

TEST_F(InputTest, CaptureTakesThePointerUntilReleased)
{
    // Each handler result of nullopt lets the window go on with its normal handling; the capture
    // calls are only an addition to it.
    log.handler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (h == a && m == WM_LBUTTONDOWN)
            SetCapture(a);
        if (h == a && m == WM_LBUTTONUP)
            ReleaseCapture();
        return std::nullopt;
    };
    // The end point (200, 50) in a is (210, 60) in main, which lies inside b. Without the capture
    // b would get the moves and the release.
    driver.Drag(a, POINT{10, 10}, POINT{200, 50});  // ends over b
    EXPECT_EQ(Of("b"), Entries{});
    // The release is the last message but one, since ReleaseCapture runs while it is being handled
    // and sends the capture notice. The notice carries 0 because no window takes over.
    EXPECT_EQ(log.entries.back(), "a:WM_CAPTURECHANGED");
    EXPECT_EQ(log.messages.back().lParam, 0);
    const MSG& up = log.messages[log.messages.size() - 2];
    EXPECT_EQ(up.message, WM_LBUTTONUP);
    EXPECT_EQ(GET_X_LPARAM(up.lParam), 200);  // in a's coordinates, beyond its edge
    EXPECT_EQ(GetCapture(), nullptr);

    SetCapture(a);
    log.Clear();
    SetCapture(b);
    EXPECT_EQ(log.entries, (Entries{"a:WM_CAPTURECHANGED"}));
    // When the capture passes directly to another window, the loser learns its handle from lParam.
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages[0].lParam), b);
    DestroyWindow(b);
    EXPECT_EQ(GetCapture(), nullptr);
}

// A field whose focus-loss check refuses its text with a message box: a person clicks another
// control, lets go while the box comes up, and answers the box with the mouse. The click that
// raised the box has ended; the next click acts where it lands and the keys go where it put the
// caret, whatever control the first click was on.
TEST_F(InputTest, TheClickAfterABoxRaisedAsTheFocusMovedActsWhereItLands)
{
    InitCommonControls();
    struct Case {
        const char* className;
        DWORD style;
        UINT addItem;  // for lists: how an item is added (0: none)
    };
    const Case cases[] = {
        {"Edit", WS_BORDER | ES_AUTOHSCROLL, 0},
        {"Button", BS_PUSHBUTTON, 0},
        {"ListBox", WS_BORDER | LBS_NOTIFY, LB_ADDSTRING},
        {"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL, CB_ADDSTRING},
        {"ScrollBar", SBS_HORZ, 0},
        {WC_LISTVIEWA, LVS_LIST, 0},
        {WC_TREEVIEWA, 0, 0},
        {TRACKBAR_CLASSA, 0, 0},
    };
    for (const Case& c : cases) {
        // The three controls stand at y = 120, below a and b, which end at 110, so the clicks
        // reach them unhindered.
        HWND refusing = CreateWindowExA(0, "Edit", "x95", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 120, 60, 20, main,
                                        reinterpret_cast<HMENU>(10), nullptr, nullptr);
        HWND pressed = CreateWindowExA(0, c.className, "Other", WS_CHILD | WS_VISIBLE | WS_TABSTOP | c.style, 80, 120,
                                       60, 40, main, reinterpret_cast<HMENU>(11), nullptr, nullptr);
        HWND third = CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 150, 120, 60, 20, main,
                                     reinterpret_cast<HMENU>(12), nullptr, nullptr);
        for (const char* item : {"one", "two", "three"})
            if (c.addItem)
                SendMessageA(pressed, c.addItem, 0, reinterpret_cast<LPARAM>(item));
        // std::exchange clears the flag on the first refusal, so the box comes up once and further
        // focus losses of the field in the same round pass quietly.
        bool refuse = true;
        log.handler = [&](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            // WM_COMMAND has the notification code in the high word of wParam and the control in
            // lParam. The control must be compared too, as other edit controls send EN_KILLFOCUS
            // as well.
            if (window == main && message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS &&
                reinterpret_cast<HWND>(lParam) == refusing && std::exchange(refuse, false))
                MessageBoxA(main, "Entry not allowed.", "Check", MB_OK | MB_ICONWARNING);
            return std::nullopt;
        };
        SetFocus(refusing);
        // Queued before the click because MessageBoxA does not return until it is answered: the
        // answer has to run from within the box's own message loop.
        driver.Then([&] { driver.Click(GetDlgItem(driver.FindTopLevel("#32770"), IDOK)); });
        driver.Click(pressed);  // its release comes while the box shows
        EXPECT_TRUE(driver.ScriptDone()) << c.className << ": no box refused the field";
        EXPECT_EQ(GetCapture(), nullptr) << c.className << " holds the pointer after the box";

        driver.Click(third);
        driver.Type("12");
        char text[16] = "";
        GetWindowTextA(third, text, sizeof text);
        // The digits must be in the third field and the refused field must still read "x95", so no
        // key went to the old caret.
        EXPECT_STREQ(text, "12") << c.className;
        GetWindowTextA(refusing, text, sizeof text);
        EXPECT_STREQ(text, "x95") << c.className;
        EXPECT_EQ(GetFocus(), third) << c.className;
        // The handler refers to locals of this round, so it is removed before they go out of scope
        // and before the destroyed windows send their last messages.
        log.handler = nullptr;
        for (HWND w : {refusing, pressed, third})
            DestroyWindow(w);
    }
}

TEST_F(InputTest, TheWheelGoesToTheFocusAndUpToParents)
{
    SetFocus(a);
    log.Clear();
    driver.Wheel(b, -240);
    // The pointer is over b, which gets just the move. The wheel goes to the focus window a, and
    // the default handling passes it to the parent. A delta of -240 is two notches of 120.
    EXPECT_EQ(log.entries, (Entries{"b:WM_MOUSEMOVE", "a:WM_MOUSEWHEEL", "main:WM_MOUSEWHEEL"}));
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(log.messages[1].wParam), -240);
}

TEST_F(InputTest, TrackedWindowsHearWhenThePointerLeaves)
{
    // The pointer must already be in the window when the notice is requested, or the leave would
    // be due at once.
    driver.MoveTo(a);
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, a, 0};
    EXPECT_TRUE(_TrackMouseEvent(&track));
    log.Clear();
    driver.MoveTo(a, POINT{20, 20});
    EXPECT_EQ(Of("a"), (Entries{"a:WM_MOUSEMOVE"}));
    driver.MoveTo(b);
    EXPECT_EQ(Of("a"), (Entries{"a:WM_MOUSEMOVE", "a:WM_MOUSELEAVE"}));
    log.Clear();
    driver.MoveTo(main, POINT{280, 150});
    EXPECT_EQ(Of("a"), Entries{});  // one notice per request

    track.dwFlags = TME_HOVER;
    track.hwndTrack = main;
    track.dwHoverTime = HOVER_DEFAULT;
    EXPECT_TRUE(TrackMouseEvent(&track));
    log.Clear();
    // The default hover time is 400 ms: nothing after 399, and one more millisecond brings the
    // message, logged as "other". The pointer rests in main since the last move.
    driver.AdvanceTime(399);
    EXPECT_EQ(log.entries, Entries{});
    driver.AdvanceTime(1);
    EXPECT_EQ(log.entries, (Entries{"main:other"}));
    EXPECT_EQ(log.messages[0].message, WM_MOUSEHOVER);
}

TEST_F(InputTest, TheSetCursorMessageCarriesTheHitTestCode)
{
    std::vector<int> hits;
    const HCURSOR cross = LoadCursorA(nullptr, IDC_CROSS);
    log.handler = [&](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_SETCURSOR && h == main) {
            // The low word is read as signed because some hit-test codes are negative.
            hits.push_back(static_cast<SHORT>(LOWORD(l)));
            SetCursor(cross);
            // TRUE ends the handling, so neither the default cursor nor the child replaces the
            // cross.
            return TRUE;
        }
        return std::nullopt;
    };
    driver.MoveTo(main, POINT{280, 150});
    driver.MoveTo(a);  // a child asks its parent first
    EXPECT_EQ(GetCursor(), cross);
    // A handle that is no cursor is refused with a null result and the cross stays in place.
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x4321))), nullptr) << "not a cursor";
    EXPECT_EQ(GetCursor(), cross);
    SetWindowPos(main, nullptr, 100, 100, 300, 200, SWP_NOZORDER);
    RECT frame;
    GetWindowRect(main, &frame);
    // The point is found on the screen but MoveTo wants client coordinates. The caption lies above
    // the client area, so y turns negative.
    POINT caption{frame.left + 50, frame.top + 10};
    ScreenToClient(main, &caption);
    driver.MoveTo(main, caption);
    EXPECT_EQ(hits, (std::vector<int>{HTCLIENT, HTCLIENT, HTCAPTION}));
}

// Bit 31 of lParam is clear on a press, so only the press of F3 is stopped by the non-zero result.
// The release and other keys go on to the next hook.
LRESULT SwallowF3(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && wParam == VK_F3 && !(lParam & (1u << 31)))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST_F(InputTest, AKeyboardHookMaySwallowKeys)
{
    SetFocus(a);
    HHOOK hook = SetWindowsHookExA(WH_KEYBOARD, SwallowF3, nullptr, 0);
    log.Clear();
    driver.PressKey(VK_F3);
    driver.PressKey(VK_F4);
    // The first entry is the release of F3, whose press is missing; F4 passes whole.
    EXPECT_EQ(log.entries, (Entries{"a:WM_KEYUP", "a:WM_KEYDOWN", "a:WM_KEYUP"}));
    EXPECT_EQ(log.messages[0].wParam, static_cast<WPARAM>(VK_F3));
    UnhookWindowsHookEx(hook);
}

TEST_F(InputTest, F1AsksForHelpFromTheFocusUpToItsParents)
{
    std::vector<HELPINFO> heard;
    log.handler = [&](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The structure is copied, as the pointer is good only while the message is handled. Only
        // main records, so an entry proves that the request climbed up from b.
        if (message == WM_HELP && window == main)
            heard.push_back(*reinterpret_cast<const HELPINFO*>(lParam));
        return std::nullopt;
    };
    SetFocus(b);
    driver.PressKey(VK_F1);
    driver.PressKey(VK_F1, win::testing::kShift);  // context help mode is the program's own
    log.handler = nullptr;
    // One entry for two presses shows that Shift+F1 sent no help message. The structure still
    // names b and its identifier 2, although main received it.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].iContextType, HELPINFO_WINDOW);
    EXPECT_EQ(heard[0].iCtrlId, 2);
    EXPECT_EQ(heard[0].hItemHandle, b);
}

TEST(Keyboard, VkKeyScanFollowsAUsLayout)
{
    struct Case {
        char c;
        SHORT expected;
    };
    // The low byte is the key and the high byte the modifiers, 1 for Shift and 2 for Control. '%'
    // is therefore 0x100 with the key '5', '\x01' is Control+A, and -1 means that no key is found.
    const Case cases[] = {{'a', 'A'},           {'Z', 0x100 | 'Z'}, {'5', '5'},         {'%', 0x100 | '5'},
                          {' ', VK_SPACE},      {'\r', VK_RETURN},  {'/', VK_OEM_2},    {'?', 0x100 | VK_OEM_2},
                          {'"', 0x100 | VK_OEM_7}, {'\x01', 0x200 | 'A'}, {'\x7f', -1}};
    for (const Case& c : cases)
        EXPECT_EQ(VkKeyScanA(c.c), c.expected) << "character " << static_cast<int>(c.c);
    EXPECT_EQ(MapVirtualKeyA('A', MAPVK_VK_TO_VSC), 0x1Eu);
    EXPECT_EQ(MapVirtualKeyA(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
}

TEST_F(InputTest, DroppedFilesArriveAsWindowsPaths)
{
    DragAcceptFiles(main, TRUE);
    std::vector<std::string> names;
    POINT at{};
    log.handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_DROPFILES) {
            HDROP drop = reinterpret_cast<HDROP>(w);
            // The index 0xFFFFFFFF asks for the number of files instead of a name.
            const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
            for (UINT i = 0; i < count; ++i) {
                char name[260];
                DragQueryFileA(drop, i, name, sizeof name);
                names.push_back(name);
            }
            DragQueryPoint(drop, &at);
            // Frees the block, so the names and the point have to be read first.
            DragFinish(drop);
            return 0;
        }
        return std::nullopt;
    };
    driver.DropFiles(a, {"/tmp/one.jpg", "/home/x/two.png"}, POINT{3, 4});
    // The drop lands on a, which accepts nothing, and reaches main. The root of the file system
    // appears as drive Z: and the slashes are turned round.
    EXPECT_EQ(names, (std::vector<std::string>{"Z:\\tmp\\one.jpg", "Z:\\home\\x\\two.png"}));
    EXPECT_EQ(at.x, 13);  // a lies at (10, 10) in main
    EXPECT_EQ(at.y, 14);
}

// Writes down what it hears and answers `effect`.
class RecordingHandler : public win::DropHandler {
public:
    // The list is kept by reference and must outlive the handler, which the window may hold longer
    // than the caller does.
    explicit RecordingHandler(Entries& heard, DWORD effect = win::kDragCopy) : m_heard(heard), m_effect(effect) {}
    DWORD DragEnter(HWND, const std::vector<std::string>& files, DWORD, POINT, DWORD) override
    {
        m_heard.push_back("enter " + std::to_string(files.size()));
        return m_effect;
    }
    DWORD DragOver(HWND, DWORD, POINT, DWORD) override
    {
        m_heard.push_back("over");
        return m_effect;
    }
    void DragLeave(HWND) override { m_heard.push_back("leave"); }
    DWORD Drop(HWND, const std::vector<std::string>& files, DWORD, POINT, DWORD) override
    {
        // Only the first name is written down; the number of files shows in the "enter" entry.
        m_heard.push_back("drop " + files.front());
        return m_effect;
    }

private:
    Entries& m_heard;
    DWORD m_effect;
};

// The centre of a window on the screen.
POINT Centre(HWND w)
{
    RECT r{};
    GetWindowRect(w, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

const std::vector<std::string> kDragged{"Z:\\tmp\\one.jpg", "Z:\\tmp\\two.jpg"};

TEST_F(InputTest, HandlerHearsEnterOverAndDropAndALeaveWhenThePointerMovesOn)
{
    Entries heard;
    ASSERT_TRUE(win::SetDropHandler(a, std::make_shared<RecordingHandler>(heard)));
    // The first call over a window counts as entering and the next one as "over". Moving to b
    // makes a hear "leave", and coming back enters again. The drop then follows directly, without
    // another "over".
    EXPECT_EQ(win::DragFilesOver(a, Centre(a), kDragged), win::kDragCopy);
    EXPECT_EQ(win::DragFilesOver(a, Centre(a), kDragged), win::kDragCopy);
    EXPECT_EQ(win::DragFilesOver(b, Centre(b), kDragged), win::kDragNone);  // b takes no files
    EXPECT_EQ(win::DragFilesOver(a, Centre(a), kDragged), win::kDragCopy);
    EXPECT_EQ(win::DragFilesDrop(a, Centre(a), kDragged), win::kDragCopy);
    EXPECT_EQ(heard, (Entries{"enter 2", "over", "leave", "enter 2", "drop Z:\\tmp\\one.jpg"}));

    // The handler's answer of no effect turns the drop into a leave.
    Entries refused;
    win::SetDropHandler(b, std::make_shared<RecordingHandler>(refused, win::kDragNone));
    // No drag was under way over b, so the drop itself starts with "enter".
    EXPECT_EQ(win::DragFilesDrop(b, Centre(b), kDragged), win::kDragNone);
    EXPECT_EQ(refused, (Entries{"enter 2", "leave"}));
}

TEST_F(InputTest, AChildWithoutHandlerPassesTheDragToItsParent)
{
    Entries heard;
    win::SetDropHandler(main, std::make_shared<RecordingHandler>(heard));
    // With a null window the target is looked up at the point. That finds b, and as b has no
    // handler the one of main is used.
    EXPECT_EQ(win::DragFilesDrop(nullptr, Centre(b), kDragged), win::kDragCopy);  // found under the point
    EXPECT_EQ(heard, (Entries{"enter 2", "drop Z:\\tmp\\one.jpg"}));
}

TEST_F(InputTest, DestroyingTheTargetReleasesItsHandlerAndEndsTheDrag)
{
    Entries heard;
    auto handler = std::make_shared<RecordingHandler>(heard);
    win::SetDropHandler(a, handler);
    win::DragFilesOver(a, Centre(a), kDragged);
    DestroyWindow(a);
    // A count of 1 means that only the test's own pointer is left, so the window has given up its
    // share.
    EXPECT_EQ(handler.use_count(), 1);
    // The centre of main falls between the two children, x being 146 in its client area, and main
    // takes no files. The list stays at one entry, so the destroyed target heard no "leave".
    EXPECT_EQ(win::DragFilesDrop(nullptr, Centre(main), kDragged), win::kDragNone);
    EXPECT_EQ(heard, (Entries{"enter 2"}));
    EXPECT_FALSE(win::SetDropHandler(a, handler));
}

TEST_F(InputTest, AcceptingWindowGetsDropFilesAndAHandlerWinsOverIt)
{
    DragAcceptFiles(main, TRUE);
    UINT dropped = 0;
    log.handler = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m != WM_DROPFILES)
            return std::nullopt;
        dropped = DragQueryFileA(reinterpret_cast<HDROP>(w), 0xFFFFFFFF, nullptr, 0);
        DragFinish(reinterpret_cast<HDROP>(w));
        return 0;
    };
    EXPECT_EQ(win::DragFilesDrop(a, Centre(a), kDragged), win::kDragCopy);
    // The dropped files arrive as a message, so the queue has to run before the count can be
    // checked.
    driver.RunUntilIdle();
    EXPECT_EQ(dropped, 2u);

    dropped = 0;
    Entries heard;
    win::SetDropHandler(main, std::make_shared<RecordingHandler>(heard));
    win::DragFilesDrop(a, Centre(a), kDragged);
    driver.RunUntilIdle();
    // Main still accepts files, but its handler takes the drop with "enter" and "drop", and no
    // WM_DROPFILES is sent in addition.
    EXPECT_EQ(dropped, 0u);
    EXPECT_EQ(heard.size(), 2u);
}

// An HDROP block made byte by byte: the 20-byte header (name offset, point, non-client, wide),
// then `names` as given.
HDROP InputBlock(uint32_t offset, uint32_t wide, const std::string& names)
{
    // Zeroed memory leaves the point and the non-client flag at 0, so only the offset at byte 0
    // and the wide flag at byte 16 have to be written. The offset is stored unchecked, which lets
    // the cases point it anywhere.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 20 + names.size());
    auto* bytes = static_cast<unsigned char*>(GlobalLock(block));
    std::memcpy(bytes, &offset, 4);
    std::memcpy(bytes + 16, &wide, 4);
    std::memcpy(bytes + 20, names.data(), names.size());
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

TEST(DropFilesBlock, MalformedBlocksGiveOnlyTheNamesTheyHold)
{
    using namespace std::string_literals;
    struct Case {
        const char* what;
        uint32_t offset, wide;
        std::string names;
        Entries expected;
    };
    // The s suffix keeps the nulls inside the strings, where a plain literal would end at the
    // first one. Names may be ended by the block itself, an offset outside the name area yields
    // none, and wide names come back as UTF-8: the unit 0x00E9 turns into the bytes C3 A9.
    const Case cases[] = {
        {"well formed", 20, 0, "a\0bc\0\0"s, {"a", "bc"}},
        {"no list end", 20, 0, "a\0bc"s, {"a", "bc"}},
        {"offset into the header", 4, 0, "a\0\0"s, {}},
        {"offset past the block", 4000, 0, "a\0\0"s, {}},
        {"empty list", 20, 0, "\0\0"s, {}},
        {"wide names", 20, 1, "a\0\xE9\0\0\0b\0\0\0\0\0"s, {"a\xC3\xA9", "b"}},
        {"wide, odd byte at the end", 20, 1, "a\0b"s, {"a"}},
    };
    for (const Case& c : cases) {
        HDROP drop = InputBlock(c.offset, c.wide, c.names);
        const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
        Entries got;
        for (UINT i = 0; i < count; ++i) {
            char name[260];
            DragQueryFileA(drop, i, name, sizeof name);
            got.push_back(name);
        }
        EXPECT_EQ(got, c.expected) << c.what;
        // Indices run from 0 to count - 1, so count itself must give 0.
        EXPECT_EQ(DragQueryFileA(drop, count, nullptr, 0), 0u) << c.what;
        DragFinish(drop);
    }
    EXPECT_EQ(DragQueryFileA(nullptr, 0xFFFFFFFF, nullptr, 0), 0u);
    // Eight bytes cannot hold the 20-byte header, so neither a count nor a point may be read from
    // it.
    HDROP tiny = static_cast<HDROP>(GlobalAlloc(GMEM_ZEROINIT, 8));
    EXPECT_EQ(DragQueryFileA(tiny, 0xFFFFFFFF, nullptr, 0), 0u);
    POINT p{};
    EXPECT_FALSE(DragQueryPoint(tiny, &p));
    DragFinish(tiny);
}

TEST(DropFilesBlock, ANameLongerThanTheBufferIsCutAtAWholeCharacter)
{
    HDROP drop = win::MakeDropFiles({"Z:\\caf\xC3\xA9"}, POINT{0, 0});  // "Z:\café", 8 bytes
    // A null buffer asks for the length in bytes without the final null: 6 for "Z:\caf" and 2 for
    // the accented letter.
    ASSERT_EQ(DragQueryFileA(drop, 0, nullptr, 0), 8u);
    struct Case {
        UINT size;
        std::string expected;
    };
    // Size 9 holds all 8 bytes and the null. Size 8 leaves room for 7, which would split the
    // two-byte letter, so the text stops after 6, the same as with size 7. Size 1 holds nothing
    // but the null.
    const Case cases[] = {{9, "Z:\\caf\xC3\xA9"}, {8, "Z:\\caf"}, {7, "Z:\\caf"}, {2, "Z"}, {1, ""}};
    for (const Case& c : cases) {
        char name[16];
        // The filler makes a stray write visible: the byte just after the stated size must still
        // be 'x'.
        std::memset(name, 'x', sizeof name);
        EXPECT_EQ(DragQueryFileA(drop, 0, name, c.size), c.expected.size()) << c.size;
        EXPECT_EQ(std::string(name), c.expected) << c.size;
        EXPECT_EQ(name[c.size], 'x') << "wrote past the buffer of " << c.size;
    }
    DragFinish(drop);
}

}  // namespace
