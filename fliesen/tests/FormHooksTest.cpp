/*
 * Tests what the engine does with input that goes to the host's form and not to its own window.
 * Opening the tile window subclasses the form and installs a keyboard hook; the two selectors are
 * subclassed on request, and closing the window or CleanupDLL undoes this. A pressed key meets the
 * engine's hook first and then the test's recorder, so g_passedKeys holds what the engine let
 * through, while g_events holds what the host was told. For this order the recorder has to be
 * installed before the window is opened.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "TileWindowFixture.h"
#include "fliesen/CBereich.h"
#include "fliesen/EngineState.h"
#include "fliesen/FormHooks.h"
#include "fliesen/Gestures.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowClass.h"
#include "win/WinWindowValues.h"
#include "win/testing/Driver.h"

namespace fliesen {
namespace {

using testing::g_events;

// Keys that reach the hooks installed before the engine's: what the engine's hook passed on.
std::vector<WPARAM> g_passedKeys;
LRESULT RecordPassedKey(int code, WPARAM wParam, LPARAM lParam)
{
    // Bit 31 of lParam is set when a key goes up, so one press is recorded once. A negative code
    // must be handed on without being looked at.
    if (code >= 0 && !(static_cast<uint32_t>(lParam) & 0x80000000u))
        g_passedKeys.push_back(wParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A window of another program that listens for the answer.
std::vector<UINT> g_listenerMessages;
LRESULT ListenerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Numbers from 0xC000 on are those of registered messages; everything the system itself sends
    // to the window is left out.
    if (message >= 0xC000)
        g_listenerMessages.push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
}

int CountEvents(int32_t code)
{
    int n = 0;
    // The comparison counts as 1 or 0, so the loop adds up the matches.
    for (const auto& e : g_events)
        n += e.code == code;
    return n;
}

class FormHooksTest : public testing::TileWindowTest {
protected:
    void SetUp() override
    {
        TileWindowTest::SetUp();
        g_passedKeys.clear();
        g_listenerMessages.clear();
        formProcedure = GetWindowLongPtrA(form, GWLP_WNDPROC);
        // The hook installed last is called first. Installed here, before a test opens the tile
        // window, the recorder comes after the engine's hook and sees nothing that the engine
        // swallows.
        recorder = SetWindowsHookExA(WH_KEYBOARD, &RecordPassedKey, nullptr, 0);
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(recorder);
        TileWindowTest::TearDown();
    }
    // A 40 x 40 m plan seen at 100 pixels a metre from its middle, the tile window focused.
    void OpenLargePlan()
    {
        Open();
        SetRectWorkingArea(0, 0, 40, 40);
        fwShowAll();
        // This has to follow fwShowAll, which sets a view of its own. World (20, 20) now lies at
        // pixel (100 * 20 - 1800, 2300 - 100 * 20) = (200, 300), with plenty of plan on each side
        // to scroll into.
        SetView(100, -1800, 2300);
        SetFocus(window);
        // Cleared last, so that events sent while the plan is set up are not counted by the tests.
        g_events.clear();
    }
    bool FormSubclassed() const { return GetWindowLongPtrA(form, GWLP_WNDPROC) != formProcedure; }

    LONG_PTR formProcedure = 0;
    HHOOK recorder = nullptr;
};

TEST_F(FormHooksTest, TheTileWindowSubclassesTheFormOnceAndGivesItBack)
{
    Open();
    EXPECT_TRUE(FormSubclassed());
    // The answer is 1 when something changed and 0 when nothing did, in both directions.
    EXPECT_EQ(SubclassFPMainForm(form), 0) << "a second subclassing changes nothing";
    EXPECT_EQ(SubclassFPMainForm(nullptr), 1);
    EXPECT_FALSE(FormSubclassed());
    EXPECT_EQ(SubclassFPMainForm(nullptr), 0);
    EXPECT_EQ(SubclassFPMainForm(form), 1);
    // Destroyed while subclassed, the form gives its procedure back by itself.
    DestroyWindow(form);
    // An answer of 0 shows that nothing is left to give back.
    EXPECT_EQ(SubclassFPMainForm(nullptr), 0);
}

TEST_F(FormHooksTest, ClosingTheWindowRemovesTheHookAndEverySubclass)
{
    Open();
    HWND maker = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD, 0, 0, 10, 10, form, nullptr, nullptr, nullptr);
    HWND series = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD, 0, 0, 10, 10, form, nullptr, nullptr, nullptr);
    const LONG_PTR makerProcedure = GetWindowLongPtrA(maker, GWLP_WNDPROC);
    const LONG_PTR seriesProcedure = GetWindowLongPtrA(series, GWLP_WNDPROC);
    // The host passes window handles as 32-bit numbers. Windows keeps handles within 32 bits, so
    // nothing is lost by the cast.
    int32_t makerValue = static_cast<int32_t>(reinterpret_cast<intptr_t>(maker));
    int32_t seriesValue = static_cast<int32_t>(reinterpret_cast<intptr_t>(series));
    // Value 21 names the manufacturer's selector and 22 the series selector; passing a handle
    // subclasses that window.
    ASSERT_EQ(ExchangeLongValue(21, &makerValue), 1);
    ASSERT_EQ(ExchangeLongValue(22, &seriesValue), 1);
    EXPECT_NE(GetWindowLongPtrA(maker, GWLP_WNDPROC), makerProcedure);
    EXPECT_NE(GetWindowLongPtrA(series, GWLP_WNDPROC), seriesProcedure);
    EXPECT_TRUE(Engine().formHooks.KeyboardHookInstalled());

    // One call has to undo four things: the hook, the form and both selectors. Each is compared
    // with the procedure read before.
    EXPECT_EQ(FPWindowClosed(), 1);
    EXPECT_FALSE(Engine().formHooks.KeyboardHookInstalled());
    EXPECT_FALSE(FormSubclassed());
    EXPECT_EQ(GetWindowLongPtrA(maker, GWLP_WNDPROC), makerProcedure);
    EXPECT_EQ(GetWindowLongPtrA(series, GWLP_WNDPROC), seriesProcedure);
    // Keys go their own way again.
    SetFocus(window);
    // The tile window has the focus, so with the hook still in place this key would be reported to
    // the host.
    driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(CountEvents(kEventEscape), 0);
}

TEST_F(FormHooksTest, CleanupGivesTheFormBackAndRemovesTheHook)
{
    Open();
    // The tile window is still open here, so the clean-up cannot count on FPWindowClosed having
    // been called.
    CleanupDLL();
    EXPECT_FALSE(FormSubclassed());
    EXPECT_FALSE(Engine().formHooks.KeyboardHookInstalled());
}

TEST_F(FormHooksTest, SelectorsReloadTheTileListAndTheManufacturerTellsTheHost)
{
    Open();
    HWND maker = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD, 0, 0, 10, 10, form, nullptr, nullptr, nullptr);
    HWND series = CreateWindowExA(0, "COMBOBOX", "", WS_CHILD, 0, 0, 10, 10, form, nullptr, nullptr, nullptr);
    int32_t makerValue = static_cast<int32_t>(reinterpret_cast<intptr_t>(maker));
    int32_t seriesValue = static_cast<int32_t>(reinterpret_cast<intptr_t>(series));
    ExchangeLongValue(21, &makerValue);
    ExchangeLongValue(22, &seriesValue);
    g_events.clear();
    // The notification code is the high word of wParam, and 1 is CBN_SELCHANGE. The message goes
    // to the selector itself, because it is the selector's procedure that the engine has taken
    // over.
    constexpr WPARAM kSelectionChanged = MAKEWPARAM(0, 1);
    SendMessageA(maker, WM_COMMAND, kSelectionChanged, 0);
    EXPECT_EQ(CountEvents(kEventManufacturerChanged), 1);
    EXPECT_EQ(CountEvents(kEventHostRequest), 2) << "the reload asks for series and manufacturer";
    g_events.clear();
    SendMessageA(series, WM_COMMAND, kSelectionChanged, 0);
    // A new series reloads the list as well, but the manufacturer is the same, so that event must
    // not come.
    EXPECT_EQ(CountEvents(kEventManufacturerChanged), 0);
    EXPECT_EQ(CountEvents(kEventHostRequest), 2);
    g_events.clear();
    SendMessageA(series, WM_COMMAND, MAKEWPARAM(0, 3), 0);  // another notification
    EXPECT_TRUE(g_events.empty());

    // 0 gives the procedure back; a destroyed selector gives it back by itself.
    int32_t none = 0;
    ExchangeLongValue(21, &none);
    SendMessageA(maker, WM_COMMAND, kSelectionChanged, 0);
    EXPECT_TRUE(g_events.empty());
    DestroyWindow(series);
    // Destroying the window has already ended the subclassing, so there is nothing to give back
    // and the answer is 0.
    EXPECT_EQ(Engine().formHooks.Subclass(FormHooks::kSeriesSelector, nullptr), 0);
}

TEST_F(FormHooksTest, TheFormReportsMovesSizesAndRightClicksOnItsChildren)
{
    Open();
    HWND child = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE, 500, 100, 100, 50, form, nullptr, nullptr,
                                 nullptr);
    g_events.clear();
    // Each call changes one thing, so that the reports can be told apart: first the position, then
    // the width from 800 to 700.
    MoveWindow(form, 10, 20, 800, 600, TRUE);
    MoveWindow(form, 10, 20, 700, 600, TRUE);
    driver.Click(child, POINT{5, 7}, win::testing::Button::Right);
    driver.RunUntilIdle();
    std::vector<std::vector<int32_t>> seen;
    for (const auto& e : g_events)
        if (e.code == kEventFormMoved || e.code == kEventFormRightClick)
            seen.push_back({e.code, e.a, e.b});
    // The first number of a form event is the message behind it: 3 is WM_MOVE and 5 is WM_SIZE.
    // The click is reported in the form's coordinates: the child at (500, 100) plus (5, 7) gives
    // (505, 107).
    const std::vector<std::vector<int32_t>> expected = {
        {kEventFormMoved, 3, 0}, {kEventFormMoved, 5, 0}, {kEventFormRightClick, 505, 107}};
    EXPECT_EQ(seen, expected);

    // Suppressed events stay with the engine.
    int32_t on = 1;
    // Value 44 switches the events to the host off. The same kinds of action as before must now
    // leave the list empty.
    ExchangeLongValue(44, &on);
    g_events.clear();
    MoveWindow(form, 30, 20, 700, 600, TRUE);
    driver.Click(child, POINT{5, 7}, win::testing::Button::Right);
    driver.RunUntilIdle();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(FormHooksTest, LeavingTheTileWindowErasesAGuideLinePreview)
{
    OpenLargePlan();
    fwSetMouseMode(kModeHorizontalLine);
    // Drawn directly, without a mouse movement in the tile window, so the preview is there before
    // the pointer goes anywhere.
    DrawRubberBandLine(PointF{19, 21.5f}, kModeHorizontalLine);
    ASSERT_TRUE(Engine().flags & kFlagPreviewDrawn);
    driver.MoveTo(form, POINT{600, 100});  // on the form, right of the tile window
    EXPECT_FALSE(Engine().flags & kFlagPreviewDrawn);
    // The flag alone would not show pixels left on the screen, so the picture is compared with a
    // fresh painting of the same plan.
    EXPECT_TRUE(testing::SamePixels(Picture(), Repainted())) << "no line left behind";
}

TEST_F(FormHooksTest, TheRequestWritesTheQuantitiesAndAnswersTheWindowItNames)
{
    WNDCLASSA listenerClass{};
    // A window class of its own stands for the other program, so that the answer arrives at a
    // procedure the test can watch.
    listenerClass.lpfnWndProc = &ListenerProcedure;
    listenerClass.lpszClassName = "FormHooksTestListener";
    RegisterClassA(&listenerClass);
    HWND listener = CreateWindowExA(0, "FormHooksTestListener", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                    nullptr);
    const char* tmp = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may no longer be good after setenv. Later `tmp` is
    // used just to tell whether the variable was set at all.
    const std::string oldTmp = tmp ? tmp : "";
    // The quantities go into the system's temporary folder. Pointing TMPDIR at the test's folder
    // keeps the file away from others and lets it go with the test.
    setenv("TMPDIR", folder.PosixPath().c_str(), 1);
    const std::string written = folder.Posix("Zudedor.men");
    Open();
    // Registering the same text gives the same number everywhere, which is how the test, the
    // engine and other programs agree on these messages.
    const UINT request = RegisterWindowMessageA("FPMSG_WRITE_FLIESEN_MEN");
    const UINT answer = RegisterWindowMessageA("FPMSG_WRITE_OK");

    // Nothing to write without a working area: no answer either.
    EXPECT_EQ(SendMessageA(form, request, reinterpret_cast<WPARAM>(listener), 0), 0);
    // The answer may still be waiting in the queue, so the queue is emptied before the test says
    // that none has come.
    driver.RunUntilIdle();
    EXPECT_TRUE(g_listenerMessages.empty());
    EXPECT_FALSE(std::filesystem::exists(written));

    SetRectWorkingArea(0, 0, 4, 2.5f);
    // With no window in wParam the file is written all the same and nobody is answered.
    EXPECT_EQ(SendMessageA(form, request, 0, 0), 1);
    driver.RunUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_TRUE(g_listenerMessages.empty());
    // Removed so that the second request has to write the file again; the old one would otherwise
    // pass the check.
    std::filesystem::remove(written);
    EXPECT_EQ(SendMessageA(form, request, reinterpret_cast<WPARAM>(listener), 0), 1);
    driver.RunUntilIdle();
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_EQ(g_listenerMessages, std::vector<UINT>{answer});
    DestroyWindow(listener);
    // A variable that was not set before is removed and not set to an empty text, which would be a
    // different state for later tests.
    if (tmp)
        setenv("TMPDIR", oldTmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(FormHooksTest, NavigationKeysSteerTheTileWindowThroughTheHook)
{
    struct Case {
        int key;
        int dx, dy;    // sign of the change of the view's offset
        float zoom;    // scale after / before
        bool page;     // a page, not a line
    };
    // Left shows more of the plan's left side, so the drawing moves right and offsetX grows. Up
    // moves the drawing down, and as pixels count downwards offsetY grows too. Keypad 7 does both
    // at once. The zoom steps undo each other: 1 / 1.41 = 0.70921987.
    const Case cases[] = {
        {VK_LEFT, 1, 0, 1, false},      {VK_NUMPAD4, 1, 0, 1, false},   {VK_RIGHT, -1, 0, 1, false},
        {VK_NUMPAD6, -1, 0, 1, false},  {VK_UP, 0, 1, 1, false},        {VK_NUMPAD8, 0, 1, 1, false},
        {VK_DOWN, 0, -1, 1, false},     {VK_NUMPAD2, 0, -1, 1, false},  {VK_PRIOR, 0, 1, 1, true},
        {VK_NEXT, 0, -1, 1, true},      {VK_NUMPAD1, 1, -1, 1, false},  {VK_NUMPAD3, -1, -1, 1, false},
        {VK_NUMPAD7, 1, 1, 1, false},   {VK_NUMPAD9, -1, 1, 1, false},  {VK_MULTIPLY, 0, 0, 1.41f, false},
        {VK_ADD, 0, 0, 1.41f, false},   {VK_SUBTRACT, 0, 0, 0.70921987f, false},
        {VK_DIVIDE, 0, 0, 0.70921987f, false},
    };
    // Less than half a pixel counts as no movement, which absorbs rounding.
    auto sign = [](float d) { return std::fabs(d) < 0.5f ? 0 : d > 0 ? 1 : -1; };
    for (const Case& c : cases) {
        // Each key starts from the same view, so the steps do not add up and the limits of the
        // plan are not reached.
        OpenLargePlan();
        const WorldTransform before = Engine().transform;
        g_passedKeys.clear();
        driver.PressKey(c.key);
        const WorldTransform after = Engine().transform;
        EXPECT_TRUE(g_passedKeys.empty()) << "key " << c.key << " is swallowed";
        EXPECT_NEAR(after.scaleX / before.scaleX, c.zoom, 1e-3) << "key " << c.key;
        // For the zoom keys the scale is all that is compared; their direction columns hold no
        // expectation.
        if (c.zoom != 1)
            continue;
        EXPECT_EQ(sign(after.offsetX - before.offsetX), c.dx) << "key " << c.key;
        EXPECT_EQ(sign(after.offsetY - before.offsetY), c.dy) << "key " << c.key;
        // Both directions are added, so a diagonal line step must stay below the 150 pixels as
        // well. That limit separates lines from pages.
        const float moved = std::fabs(after.offsetX - before.offsetX) + std::fabs(after.offsetY - before.offsetY);
        if (c.page)
            EXPECT_GT(moved, 150) << "key " << c.key;
        else
            EXPECT_LT(moved, 150) << "key " << c.key;
    }
    // Home and keypad 0 and 5 show the whole plan; End and the other keypad keys pass.
    for (int key : {VK_HOME, VK_NUMPAD0, VK_NUMPAD5}) {
        OpenLargePlan();
        driver.PressKey(key);
        // The scale was 100. Below 20 pixels a metre the 40 m plan takes less than 800 pixels.
        EXPECT_LT(Engine().transform.scaleX, 20) << "key " << key;
    }
    for (int key : {VK_END, VK_DECIMAL, VK_SEPARATOR}) {
        OpenLargePlan();
        const WorldTransform before = Engine().transform;
        g_passedKeys.clear();
        driver.PressKey(key);
        // Exactly one entry: the key is passed on once, and the view has not moved.
        EXPECT_EQ(g_passedKeys, std::vector<WPARAM>{static_cast<WPARAM>(key)});
        EXPECT_EQ(Engine().transform.offsetX, before.offsetX);
        EXPECT_EQ(Engine().transform.scaleX, before.scaleX);
    }
}

TEST_F(FormHooksTest, ArrowKeysInAHostEditReachTheEditUnchanged)
{
    OpenLargePlan();
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 500, 10, 100, 20, form, nullptr, nullptr,
                                nullptr);
    SetFocus(edit);
    driver.Type("abc");
    // Taken after typing, directly before the arrow key, so the key is the one thing that could
    // change the view.
    const WorldTransform before = Engine().transform;
    driver.PressKey(VK_LEFT);
    driver.Type("X");
    EXPECT_EQ(Engine().transform.offsetX, before.offsetX);
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    // The caret stood behind c; the arrow moved it between b and c, where the X went in. Had the
    // hook kept the key, the text would be abcX.
    EXPECT_STREQ(text, "abXc");
}

TEST_F(FormHooksTest, DeleteActsOncePerPressAndOnlyForTheTileWindow)
{
    OpenLargePlan();
    EngineState& engine = Engine();
    // The squares are two metres apart, so (2, 2) and (6, 6) each pick exactly one of them.
    for (CBereich* area : {engine.areas.AddRectBereich(1, 1, 3, 3, kKindTiled),
                           engine.areas.AddRectBereich(5, 5, 7, 7, kKindTiled)}) {
        area->SetFlags(0x66, true);
        area->RecomputeBoundingBox();
    }
    // Counted now and compared by difference, so areas that the plan already had do not matter.
    const int32_t areas = GetAnzBereiche();
    fwToggleObjektSelAtPoint(2, 2);
    ASSERT_EQ(IsBereichSelected(), 1);

    // A host edit's Delete is the edit's.
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 500, 10, 100, 20, form, nullptr, nullptr,
                                nullptr);
    // An area is selected while the edit has the focus, so a Delete that the hook took by mistake
    // would show in the count.
    SetFocus(edit);
    driver.PressKey(VK_DELETE);
    EXPECT_EQ(GetAnzBereiche(), areas);
    EXPECT_EQ(IsBereichSelected(), 1);

    // Held down: the first key-down deletes; repeats and the key-up leave a new selection alone.
    SetFocus(window);
    driver.KeyDown(VK_DELETE);
    EXPECT_EQ(GetAnzBereiche(), areas - 1);
    // A new selection gives the repeated key-down something to delete, if it were wrongly taken
    // for a fresh press.
    fwToggleObjektSelAtPoint(6, 6);
    ASSERT_EQ(IsBereichSelected(), 1);
    // The key was not released in between, so this counts as a repeat.
    driver.KeyDown(VK_DELETE);
    driver.KeyUp(VK_DELETE);
    EXPECT_EQ(GetAnzBereiche(), areas - 1);
    EXPECT_EQ(IsBereichSelected(), 1);
}

TEST_F(FormHooksTest, EscapeTellsTheHostUnlessEventsAreSuppressed)
{
    OpenLargePlan();
    driver.PressKey(VK_ESCAPE);
    ASSERT_EQ(CountEvents(kEventEscape), 1);
    // The event carries the key code, 27.
    EXPECT_EQ(g_events.back().a, 27);
    // The navigation keys are swallowed, but Escape is reported and still goes on to the hooks
    // behind.
    EXPECT_EQ(g_passedKeys, std::vector<WPARAM>{VK_ESCAPE}) << "Escape is passed on";
    int32_t on = 1;
    ExchangeLongValue(44, &on);
    g_events.clear();
    driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(CountEvents(kEventEscape), 0);
}

TEST_F(FormHooksTest, F3PausesAndResumesSnapping)
{
    OpenLargePlan();
    // Checked first, because F3 flips the flag. A press is a key-down and a key-up, and the flag
    // must change once for the pair, or it would be back where it started.
    ASSERT_FALSE(Engine().flags & kFlagSnapPaused);
    driver.PressKey(VK_F3);
    EXPECT_TRUE(Engine().flags & kFlagSnapPaused);
    driver.PressKey(VK_F3);
    EXPECT_FALSE(Engine().flags & kFlagSnapPaused);
}

}  // namespace
}  // namespace fliesen
