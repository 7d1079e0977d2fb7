// The framework window and its dispatcher, driven headless as a person would: which window messages
// reach the tool and how, scrolling, cursors and context menus.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "core/CtvMessageServer.h"
#include "framework/CtkTranslateMenu.h"
#include "framework/CtqWnd.h"
#include "framework/Ctq2DDraw.h"
#include "framework/CtvToolController.h"
#include "framework/CtvToolRectTracker.h"
#include "framework/CtvWidgetServer.h"
#include "framework/tests/RecordingTool.h"
#include "framework/tests/resources/resource.h"
#include "mfc/CCmdUI.h"
#include "mfc/CPaintDC.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/WinInput.h"
#include "win/WinModule.h"
#include "win/WinResource.h"
#include "win/testing/Driver.h"

namespace dispatch_test {
namespace {

using framework_test::RecordingTool;
using win::testing::Button;
using Log = std::vector<std::string>;

// A framework window with the test's tool; it paints through its painter and records what it was
// asked to paint and which commands reached it.
class TestWindow : public CtqWnd {
public:
    CtvTool* tool = nullptr;
    bool alwaysDeliverButtonUp = false;
    // Called from OnPaint with a painter that is valid only during the call. While it is empty the
    // window paints nothing.
    std::function<void(Ctv2DDraw&)> paint;
    std::vector<CtvRect> painted;
    std::vector<bool> erased;
    std::vector<int> commands;
    std::vector<CtvRect> tracked;

    ~TestWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    bool Open(int width, int height)
    {
        return CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr) != FALSE;
    }
    bool OpenChild(CWnd& parent, int x, int y, int width, int height)
    {
        return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, x, y, width, height, parent, nullptr) != FALSE;
    }
    int inset = 0;
    // The focus calls in order of arrival, with a note of whether another pane was named on the
    // other side.
    std::vector<std::string> focus;
    int GetInset() override { return inset; }
    void OnGotFocus(CtvPane* previous) override { focus.push_back(previous ? "got from pane" : "got"); }
    void OnLostFocus(CtvPane* next) override { focus.push_back(next ? "lost to pane" : "lost"); }
    void OnChildGotFocus(CtvPane*) override { focus.push_back("child got"); }
    CtvTool* GetTool() override { return tool; }
    bool AlwaysDeliverButtonUp() override { return alwaysDeliverButtonUp; }
    void OnRectTracked(const CtvRect& rect, CtvToolEvent&) override { tracked.push_back(rect); }

protected:
    void OnPaint()
    {
        // Constructing the paint context begins the paint and fills in the update rectangle, so it
        // comes before anything is recorded. The rectangle is what a test uses to see how little
        // was repainted.
        CPaintDC dc(this);
        const RECT& r = dc.m_ps.rcPaint;
        painted.push_back(CtvRect(r.left, r.top, r.right, r.bottom));
        erased.push_back(dc.m_ps.fErase != FALSE);
        Ctq2DDraw draw;
        draw.SetDC(&dc);
        if (paint)
            paint(draw);
        // The painter is taken off the context before the context itself ends with this method.
        draw.SetDC(nullptr);
    }
    // Claiming that the background is done keeps the system from asking for another erase, so the
    // erase flag seen in OnPaint stays false.
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLayout() { commands.push_back(ID_LAYOUT); }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestWindow, CtqWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_LAYOUT, OnLayout)
END_MESSAGE_MAP()

class Dispatch : public ::testing::Test {
protected:
    // The tool is in place before the window opens because the window may ask for it at once.
    // Whatever opening the window logged is cleared, so each test starts from an empty log.
    void SetUp() override
    {
        window.tool = &tool;
        ASSERT_TRUE(window.Open(200, 100));
        driver.RunUntilIdle();
        tool.Clear();
    }

    // The calls of the tool, without moves and keys: what a click or drag made of it.
    Log Calls() const
    {
        Log calls;
        for (const std::string& call : tool.Log())
            if (call.find("OnMove") == std::string::npos && call.find("OnKey") == std::string::npos)
                calls.push_back(call);
        return calls;
    }
    // The event of the first call named so (the log and the events run in step for mouse and key
    // calls).
    const CtvToolEvent& EventOf(const std::string& call) const
    {
        // The position in the log is used as the index into the events. This works only while no
        // call has been logged without an event; for a call that never came, at() throws instead
        // of reading past the end.
        const auto found = std::find(tool.Log().begin(), tool.Log().end(), "tool " + call);
        return tool.events.at(static_cast<size_t>(found - tool.Log().begin()));
    }
    int Count(const std::string& call) const
    {
        return static_cast<int>(std::count(tool.Log().begin(), tool.Log().end(), "tool " + call));
    }

    // The members are destroyed from the bottom up: the window goes first, while its tool and the
    // driver it runs on still exist.
    win::testing::Driver driver;
    RecordingTool tool;
    CtvToolController controller;  // outlives the window, which may still ask for its tool
    TestWindow window;
};

TEST_F(Dispatch, AMoveToTheSameScreenPointReachesNoTool)
{
    // The messages are sent straight to the window so that exactly three moves arrive. The second
    // repeats the first point and is dropped; the third is one pixel to the right, hence a delta
    // of 1.
    window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(11, 10));
    EXPECT_EQ(Count("OnMove"), 2);
    ASSERT_EQ(tool.events.size(), 2u);
    EXPECT_EQ(tool.events[1].GetDelta().x, 1);
}

TEST_F(Dispatch, APlainRightClickAsksForTheContextMenuAndWithCtrlIsAPress)
{
    driver.Click(window, POINT{20, 20}, Button::Right);
    // A plain right click becomes a question for a menu, and no press or release reaches the tool.
    EXPECT_EQ(Calls(), Log{"tool GetContextMenu"});

    tool.Clear();
    driver.AdvanceTime(1000);  // not a double click
    driver.KeyDown(VK_CONTROL);
    driver.Click(window, POINT{20, 20}, Button::Right);
    driver.KeyUp(VK_CONTROL);
    EXPECT_EQ(Calls(), (Log{"tool OnPress", "tool OnButtonDown", "tool OnButtonUp"}));
    // The state is compared as a whole, so no flag other than the right button and Ctrl may be
    // set.
    EXPECT_EQ(EventOf("OnPress").GetState(), CtvToolEvent::kRightButton | CtvToolEvent::kCtrl);
}

TEST_F(Dispatch, ASecondButtonDuringADragIsSwallowedWithItsRelease)
{
    driver.Press(window, POINT{10, 10});
    driver.MoveTo(window, POINT{30, 20});
    // The left button already holds the drag. The right press and its release leave no call, and
    // the later left release still ends the drag in the normal way.
    driver.Press(window, POINT{30, 20}, Button::Right);
    driver.Release(window, POINT{30, 20}, Button::Right);
    driver.Release(window, POINT{30, 20});
    EXPECT_EQ(Calls(), (Log{"tool OnPress", "tool OnButtonDown", "tool OnDrag", "tool OnButtonUp"}));
    // Both kinds of hold must end with the drag: the system's capture and the pane class's own
    // record of who holds the mouse.
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(CtvPane::GetMouseHolder(), nullptr);
}

TEST_F(Dispatch, AfterADoubleClickTheReleaseReachesTheToolOnlyWhenTheWindowAsks)
{
    // Auto-repeat is on so that a timer left running after the double click would show up as
    // OnRepeat.
    tool.SetAutoRepeat(true);
    for (bool always : {false, true}) {
        window.alwaysDeliverButtonUp = always;
        tool.Clear();
        driver.DoubleClick(window, POINT{30, 30});
        // The second press calls OnDoubleClick where a single click has OnButtonDown. Its release
        // is left out unless the window asks for it.
        Log expected{"tool OnPress", "tool OnButtonDown", "tool OnButtonUp", "tool OnPress", "tool OnDoubleClick"};
        if (always)
            expected.push_back("tool OnButtonUp");
        EXPECT_EQ(Calls(), expected) << always;
        EXPECT_EQ(::GetCapture(), nullptr) << "the capture ends";
        // 500 ms is well beyond the 200 ms after which a held button first repeats.
        driver.AdvanceTime(500);
        EXPECT_EQ(Count("OnRepeat"), 0) << "and so do the repeat timers";
    }
}

TEST_F(Dispatch, WheelStepsAreTruncatedTowardZero)
{
    // Wheel messages go to the window with the focus, not to the one under the pointer.
    window.SetFocus();
    struct Case {
        int delta, steps;
    };
    // One step is 120 units. For -200 the quotient -1.67 becomes -1, not -2, and 60 becomes 0, yet
    // the tool is still called with zero steps.
    const Case cases[] = {{120, 1}, {-120, -1}, {240, 2}, {60, 0}, {-200, -1}};
    for (const Case& c : cases) {
        tool.Clear();
        driver.Wheel(window, c.delta, POINT{40, 40});
        ASSERT_EQ(Calls(), Log{"tool OnWheel " + std::to_string(c.steps)}) << c.delta;
        const CtvToolEvent& e = tool.events.back();
        EXPECT_TRUE(e.GetState() & CtvToolEvent::kWheel);
        POINT screen{40, 40};
        ::ClientToScreen(window, &screen);
        EXPECT_EQ(e.GetPoint().x, screen.x) << "the wheel keeps the screen position";
    }
}

TEST_F(Dispatch, AHeldButtonRepeatsAfterTheDelayThenAtTheIntervalUntilTheRelease)
{
    tool.SetAutoRepeat(true);
    driver.Press(window, POINT{10, 10});
    struct Step {
        uint64_t advance;
        int repeats;
    };
    // The advances add up to 199, 200, 249, 250 and 350 ms. The first repeat comes at 200 and the
    // next at 250, and the last 100 ms bring two more, which fits a delay of 200 and an interval
    // of 50.
    const Step steps[] = {{199, 0}, {1, 1}, {49, 1}, {1, 2}, {100, 4}};
    for (const Step& step : steps) {
        driver.AdvanceTime(step.advance);
        EXPECT_EQ(Count("OnRepeat"), step.repeats) << "after " << step.advance;
    }
    driver.Release(window, POINT{10, 10});
    driver.AdvanceTime(300);
    EXPECT_EQ(Count("OnRepeat"), 4);
}

TEST_F(Dispatch, DeactivatingTheApplicationEndsADragWithoutAButtonUp)
{
    driver.Press(window, POINT{10, 10});
    driver.MoveTo(window, POINT{20, 20});
    EXPECT_EQ(CtvPane::GetMouseHolder(), static_cast<CtvPane*>(&window));
    driver.DeactivateApplication();
    EXPECT_EQ(CtvPane::GetMouseHolder(), nullptr);
    EXPECT_EQ(::GetCapture(), nullptr);
    // The button comes up after the drag has already been ended, so the tool has nothing to
    // release and sees no OnButtonUp.
    driver.Release(window, POINT{20, 20});
    EXPECT_EQ(Calls(), (Log{"tool OnPress", "tool OnButtonDown", "tool OnDrag", "tool OnAppDeactivate"}));

    // The next click is a press of its own, not a second button of the ended one.
    tool.Clear();
    driver.Click(window, POINT{30, 30});
    EXPECT_EQ(Calls(), (Log{"tool OnPress", "tool OnButtonDown", "tool OnButtonUp"}));
}

// A press whose tool asks a question: the box's loop takes the button's release. The click after
// the answer is a press of its own, not a second button of the press the box ended.
TEST_F(Dispatch, AClickAfterAQuestionThePressAskedIsAClick)
{
    struct AskingTool : RecordingTool {
        HWND owner = nullptr;
        bool ask = true;
        void OnButtonDown(CtvToolEvent& e) override
        {
            RecordingTool::OnButtonDown(e);
            // The flag is cleared before the box opens. The box runs its own message loop inside
            // this call, so a press arriving then, or the later click, cannot open a second box.
            if (std::exchange(ask, false))
                ::MessageBoxA(owner, "Sure?", "Question", MB_OK);
        }
    } asking;
    asking.owner = window.GetSafeHwnd();
    window.tool = &asking;
    // These steps run inside the loop of the message box, which is why they are queued before the
    // press. The release goes to that loop, and Return then answers the question.
    driver.Then([&] {
        driver.Release(window, POINT{10, 10});
        driver.PressKey(VK_RETURN);
    });
    driver.Press(window, POINT{10, 10});
    driver.RunUntilIdle();
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    asking.Clear();
    driver.Click(window, POINT{30, 30});
    // Exactly one release and one press are expected. If the first press were still thought to be
    // held, this click would count as a second button and be swallowed.
    EXPECT_EQ(std::count(asking.Log().begin(), asking.Log().end(), "tool OnButtonUp"), 1);
    EXPECT_EQ(std::count(asking.Log().begin(), asking.Log().end(), "tool OnButtonDown"), 1);
    // The asking tool is a local of this test while the window belongs to the fixture, so the
    // pointer must not be left behind.
    window.tool = &tool;
}

TEST_F(Dispatch, EventsWithoutAToolAreDropped)
{
    window.tool = nullptr;
    driver.Click(window, POINT{10, 10});
    driver.Wheel(window, 120);
    EXPECT_TRUE(tool.Log().empty());
    TestWindow unmade;
    unmade.tool = &tool;
    // A pane that was never created refuses the event even though it has a tool, and its position
    // reads as zero.
    EXPECT_FALSE(unmade.Dispatch(&unmade, nullptr, WM_LBUTTONDOWN, MK_LBUTTON, 0));
    EXPECT_EQ(unmade.GetPosition().x, 0);
}

TEST_F(Dispatch, ScrollingMovesThePixelsAndRepaintsOnlyTheUncoveredStrip)
{
    // Rows of the content in colours that tell them apart.
    window.paint = [this](Ctv2DDraw& draw) {
        // The position is read while painting, so a strip painted after scrolling gets the colours
        // of the rows it now shows.
        const int top = window.GetScrollPosition().y;
        for (int y = 0; y < 100; ++y)
            draw.FillSolidRect(CtvRect(0, y, 200, y + 1), CtvColor(static_cast<unsigned char>(y + top), 0, 0));
    };
    // The client area is 200 x 100. This extent leaves no room to scroll sideways and 250 - 100 =
    // 150 rows downwards.
    window.SetScrollExtent(200, 250);
    window.InvalidateAll();
    driver.RunUntilIdle();
    window.painted.clear();
    window.erased.clear();

    // ScrollTo returns how far the pixels moved, not the new position: going down by 10 moves the
    // content up, which gives -10. The repaint has happened by the time it returns, as no idle
    // pass follows before the check.
    const CtvPoint applied = window.ScrollTo(CtvPoint(0, 10));
    EXPECT_EQ(applied.y, -10);
    ASSERT_EQ(window.painted.size(), 1u);
    EXPECT_EQ(window.painted[0].top, 90);
    EXPECT_EQ(window.painted[0].bottom, 100);
    EXPECT_FALSE(window.erased[0]);
    const win::Surface picture = driver.Capture(window);
    // Rows 0, 50 and 89 were moved and rows 95 and 99 were painted anew, yet all must show content
    // row y + 10. Row 89 shows 99, which is red 0x63.
    for (int y : {0, 50, 89, 95, 99})
        EXPECT_EQ(picture.Row(y)[5] & 0xFFFFFF, static_cast<uint32_t>((y + 10) << 16)) << "row " << y;

    // Positions are clamped to the extent.
    EXPECT_EQ(window.ScrollTo(CtvPoint(-5, 1000)).y, 10 - 150);
    // The request for 1000 stops at the lower limit of 150, and the one for -5 stops at 0. Client
    // row 4 is therefore content row 154.
    EXPECT_EQ(window.GetScrollPosition().y, 150);
    EXPECT_EQ(window.GetScrollPosition().x, 0);
    EXPECT_EQ(window.ClientToContent(CtvPoint(3, 4)).y, 154);
}

TEST_F(Dispatch, CursorIdsPickTheProgramsCursorsOrTheSystems)
{
    HMODULE program = GetModuleHandleA(nullptr);
    HCURSOR arrow = LoadCursorA(program, MAKEINTRESOURCEA(10005));
    HCURSOR band = LoadCursorA(program, MAKEINTRESOURCEA(10018));
    ASSERT_NE(arrow, nullptr) << "the framework's resources are in the program";
    ASSERT_NE(band, nullptr);
    struct Case {
        int id;
        HCURSOR expected;  // null: unchanged
    };
    // Both -1 and 1000001 give the program's own arrow. The entry 65536 + 10018 shows that the
    // upper bits are dropped before the lookup.
    const Case cases[] = {
        {10018, band},
        {-1, arrow},
        {1000001, arrow},
        {1000002, LoadCursorA(nullptr, IDC_IBEAM)},
        {1000003, LoadCursorA(nullptr, IDC_WAIT)},
        {1000004, nullptr},
        {65536 + 10018, band},  // the low 16 bits
        {4444, nullptr},  // the program has no such cursor
    };
    for (const Case& c : cases) {
        ::SetCursor(LoadCursorA(nullptr, IDC_CROSS));
        // The cross was set just before, and no case uses it. Finding it afterwards proves that
        // the id left the cursor alone.
        window.SetCursor(c.id);
        EXPECT_EQ(::GetCursor(), c.expected ? c.expected : LoadCursorA(nullptr, IDC_CROSS)) << c.id;
    }
}

TEST_F(Dispatch, FocusMovingBetweenPanesTellsBothAndTheParent)
{
    TestWindow first, second;
    first.tool = second.tool = &tool;
    ASSERT_TRUE(first.OpenChild(window, 0, 0, 50, 50));
    ASSERT_TRUE(second.OpenChild(window, 60, 0, 50, 50));
    first.SetFocus();
    // Giving the focus to `first` has already told the top window about a child. That entry is
    // cleared so that only the move between the two children is left.
    window.focus.clear();
    second.SetFocus();
    EXPECT_EQ(first.focus, (std::vector<std::string>{"got from pane", "lost to pane"})) << "the top window had it";
    EXPECT_EQ(second.focus, std::vector<std::string>{"got from pane"});
    EXPECT_EQ(window.focus, std::vector<std::string>{"child got"});
    EXPECT_EQ(second.GetParentPane(), static_cast<CtvPane*>(&window));

    // A pane that does not accept the focus does not take it on a press.
    second.SetFocusable(false);
    driver.Click(first, POINT{5, 5});
    driver.Click(second, POINT{5, 5});
    EXPECT_EQ(::GetFocus(), first.m_hWnd);
}

TEST_F(Dispatch, MovingAPaneKeepsItsPositionApartFromItsInset)
{
    TestWindow child;
    child.tool = &tool;
    child.inset = 2;
    ASSERT_TRUE(child.OpenChild(window, 10, 10, 40, 30));
    // MoveTo sets the position without the inset, and GetPosition gives the same 30 and 20 back.
    // The window itself stands at 30 + 2 = 32, and its size is unchanged.
    child.MoveTo(30, 20, false);
    EXPECT_EQ(child.GetPosition().x, 30);
    EXPECT_EQ(child.GetPosition().y, 20);
    CtvRect inParent;
    child.GetRectInParent(inParent);
    EXPECT_EQ(inParent.left, 32) << "the window stands at the position plus the inset";
    EXPECT_EQ(inParent.Width(), 40);
    // The rectangle is shifted by the inset in the same way: left 0 becomes 2, while the size is
    // taken as it is given.
    child.SetWindowRect(CtvRect(0, 0, 20, 10), false);
    child.GetRectInParent(inParent);
    EXPECT_EQ(inParent.left, 2);
    EXPECT_EQ(inParent.Height(), 10);
}

// A kernel with one command, enabled, that counts its runs.
class CommandPart : public CtvDataServerPart {
public:
    static constexpr int kCommand = 700;
    void DeclareIds() override { RegisterCommand(kCommand); }
    void Execute(CtvDataControl*) override { ++runs; }
    // The kernel asks for the state on every update, so changing the field is enough to change
    // what the next update reports.
    void UpdateCommand(CtvDataControl* c) override { c->SetEnabled(enabled); }
    int runs = 0;
    bool enabled = true;
};

TEST_F(Dispatch, MappedCommandsAndTheirUpdatesReachTheKernelBeforeTheMessageMap)
{
    CommandPart part;
    CtvDataServer kernel;
    kernel.AttachPart(&part);
    CtvWidgetServer widgets;
    widgets.SetDataServer(&kernel);
    widgets.ResetWidget(&window);
    // Ties the window's command id to the kernel's command 700. Ids without such a tie keep going
    // through the message map, as ID_LAYOUT does below.
    window.MapCommand(ID_ZOOM_IN, CommandPart::kCommand, false, 0);

    window.SendMessage(WM_COMMAND, ID_ZOOM_IN);
    window.SendMessage(WM_COMMAND, ID_LAYOUT);
    EXPECT_EQ(part.runs, 1);
    EXPECT_EQ(window.commands, std::vector<int>{ID_LAYOUT}) << "an unmapped command goes on to the message map";

    for (bool enabled : {true, false}) {
        part.enabled = enabled;
        // Starts as the opposite of the expected state, so the check fails if Enable is never
        // called.
        bool shown = !enabled;
        struct Recording : CCmdUI {
            bool* shown;
            void Enable(BOOL on) override
            {
                *shown = on != FALSE;
                // The replaced Enable would have set this mark, by which DoUpdate knows that
                // somebody has decided on the state.
                m_bEnableChanged = TRUE;
            }
        } ui;
        ui.shown = &shown;
        ui.m_nID = ID_ZOOM_IN;
        EXPECT_TRUE(ui.DoUpdate(&window, TRUE));
        EXPECT_EQ(shown, enabled);
    }
    // The widget server and the kernel are locals and end before the fixture's window, so the
    // window is taken out first.
    widgets.UnregisterWidget(&window);
}

class ContextMenu : public Dispatch {
protected:
    void SetUp() override
    {
        Dispatch::SetUp();
        CtvMessageServer& messages = *CtvMessageServer::GetInstance();
        // The server is shared by the whole process, so leftovers from another test are removed
        // before the texts are added, and TearDown removes these again.
        messages.Clear();
        messages.Add(100006, "Full screen toolbar\nShows or hides the full screen toolbar\nFull screen toolbar");
        messages.Add(ID_LAYOUT, "&Layout plan\nLays the plan out");
    }
    void TearDown() override { CtvMessageServer::GetInstance()->Clear(); }
};

TEST_F(ContextMenu, TheToolsMenuShowsTheMessageTextsAndItsChoiceGoesToTheOwner)
{
    tool.contextMenu = IDM_CONTEXT;
    // The choice is arranged in advance because the menu runs its own loop inside the click.
    driver.ChooseMenuItem(ID_LAYOUT);
    driver.Click(window, POINT{20, 30}, Button::Right);
    ASSERT_EQ(driver.PopupMenus().size(), 1u);
    const win::testing::PopupMenuRecord& menu = driver.PopupMenus()[0];
    // The texts come from the message server by command id. For the layout command only the first
    // line is used, and the shortcut after the tab stays. "Keep" has no message and keeps its own
    // text.
    EXPECT_EQ(menu.items, (std::vector<std::string>{
                              "Full screen toolbar\nShows or hides the full screen toolbar\nFull screen toolbar",
                              "&Layout plan\tF3", "", "Keep\tCtrl+K"}));
    EXPECT_EQ(menu.at.x, 20);
    EXPECT_EQ(menu.at.y, 30);
    EXPECT_EQ(menu.chosen, static_cast<UINT>(ID_LAYOUT));
    EXPECT_EQ(window.commands, std::vector<int>{ID_LAYOUT}) << "the program has no main window: the view's takes it";

    // A menu id that is not a resource shows nothing, and -1 asks for none.
    for (int id : {4444, -1}) {
        // Neither id opens a menu, so the count stays at the one from the first click.
        tool.contextMenu = id;
        driver.Click(window, POINT{20, 30}, Button::Right);
        EXPECT_EQ(driver.PopupMenus().size(), 1u) << id;
    }
}

// A grey field with a blue block; the band of the controller's rubber-band tool over it.
TEST_F(Dispatch, ARubberBandIsDrawnOverTheWindowAndLeavesNoTrace)
{
    controller.AddMatchTool(new CtvToolRectTracker);
    window.tool = &controller;
    EXPECT_EQ(window.GetToolController(), &controller);
    window.paint = [&](Ctv2DDraw& draw) {
        CtvTool* overlay = controller.GetPaintTool(&window);
        // The content is filled in when there is no overlay or when the overlay is meant to lie on
        // freshly painted content. An overlay that keeps to its own drawing must find the old
        // pixels untouched, so the two fills are skipped for it.
        if (!overlay || overlay->DrawsOverContent()) {
            draw.FillSolidRect(CtvRect(0, 0, 200, 100), CtvColor(160, 160, 160));
            draw.FillSolidRect(CtvRect(60, 20, 140, 80), CtvColor(40, 80, 200));
        }
        if (overlay)
            overlay->Draw(&draw);
    };
    window.InvalidateAll();
    const win::Surface before = driver.Capture(window);

    // Shift and Alt must both be down before the press for the rubber-band tool to take it. The
    // band's cursor right after the press shows that it did.
    driver.KeyDown(VK_SHIFT);
    driver.KeyDown(VK_MENU);
    driver.Press(window, POINT{170, 85});
    EXPECT_EQ(::GetCursor(), LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(10018)));
    // The band is first drawn to (100, 50) and then to (30, 10). The second move has to remove the
    // first band, which is checked at its old corner.
    driver.MoveTo(window, POINT{100, 50});
    driver.MoveTo(window, POINT{30, 10});
    const win::Surface during = driver.Capture(window);
    win::SavePng(during, test_support::OutputPath("rubber-band.png"));
    // The pixel at (100, 10) is on the band's top edge and above the blue block, which starts at
    // row 20. Grey 160 is 0xA0, and 0xFF - 0xA0 = 0x5F.
    EXPECT_EQ(during.Row(10)[100] & 0xFFFFFF, 0x5F5F5Fu) << "the top edge: grey inverted";
    EXPECT_EQ(during.Row(50)[100] & 0xFFFFFF, before.Row(50)[100] & 0xFFFFFF) << "the first band went";
    EXPECT_EQ(during.Row(30)[100] & 0xFFFFFF, before.Row(30)[100] & 0xFFFFFF) << "inside the band";

    driver.Release(window, POINT{30, 10});
    driver.KeyUp(VK_MENU);
    driver.KeyUp(VK_SHIFT);
    ASSERT_EQ(window.tracked.size(), 1u);
    // The rectangle runs from the press to the release and is not put in order, so left may be
    // greater than right. Whoever receives it must allow for that.
    EXPECT_EQ(window.tracked[0].left, 170);
    EXPECT_EQ(window.tracked[0].right, 30) << "dragged backwards";
    const win::Surface after = driver.Capture(window);
    // All 200 pixels of each row are compared with the picture taken before the drag, so a single
    // pixel left inverted is found.
    for (int y = 0; y < 100; ++y)
        ASSERT_TRUE(std::equal(after.Row(y), after.Row(y) + 200, before.Row(y))) << "row " << y;
}

}  // namespace
}  // namespace dispatch_test
