// Frames with docking bars, floating bars and remembered layouts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "MfcTestSupport.h"
#include "mfc/CDockBar.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CGdiObject.h"
#include "mfc/CListBox.h"
#include "mfc/CListView.h"
#include "mfc/CMiniDockFrameWnd.h"
#include "mfc/CMiniFrameWnd.h"
#include "mfc/CSizingControlBar.h"
#include "mfc/CSplitterWnd.h"
#include "mfc/CStatusBar.h"
#include "mfc/CToolBar.h"
#include "mfc/CTreeView.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

// Tests frame windows with their tool bars, status bar, sizing panel and splitter by moving things
// as a person would and measuring where the windows end up. TestFrame builds the whole set while
// its window is created, and FrameWithBars gives a test a fresh one. LayoutOf and Describe turn a
// frame's layout into text, which the save and restore tests compare between two frames made one
// after the other. Further tests use plain frames with small bars or mini frames of their own to
// watch a single part of the protocol.
constexpr UINT kToolsBar = AFX_IDW_TOOLBAR;
// The id after kToolsBar is left out because the framework gives it to the status bar by default.
constexpr UINT kEditBar = AFX_IDW_TOOLBAR + 2;
// This comes to 59395, the number that stands in the section name "Bars-SizingBar59395" of the
// stored sizes.
constexpr UINT kPanelBar = AFX_IDW_TOOLBAR + 3;
constexpr UINT ID_CUT = 57635;
constexpr UINT ID_COPY = 57634;
constexpr UINT ID_PASTE = 57637;
constexpr UINT ID_NEW = 57600;
constexpr UINT ID_OPEN = 57601;
constexpr UINT ID_SAVE = 57603;
constexpr UINT ID_INDICATOR_CAPS = 59137;

// A strip of 16 x 15 button images, each a colour of its own.
void MakeStrip(CBitmap& strip, int count)
{
    std::vector<uint32_t> pixels(static_cast<size_t>(16 * count * 15));
    const uint32_t colours[] = {0xC00000, 0x00A000, 0x0000C0, 0xC0C000, 0x00C0C0};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 16 * count; ++x) {
            // The grey edge is two pixels wide on each side, which leaves columns 2 to 13 and rows
            // 2 to 12 of an image in colour.
            const bool edge = x % 16 < 2 || x % 16 > 13 || y < 2 || y > 12;
            // x / 16 is the number of the image. Image 0 gets 0xC00000, the colour the picture
            // test looks for in the first button.
            pixels[static_cast<size_t>(y * 16 * count + x)] = edge ? 0xC0C0C0 : colours[(x / 16) % 5];
        }
    // A failed ASSERT returns from this function only; the caller carries on.
    ASSERT_TRUE(strip.CreateBitmap(16 * count, 15, 1, 32, pixels.data()));
}

// A panel with one list inside it, which follows the panel's size.
class PanelBar : public CSizingControlBar {
public:
    CListBox list;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        // The base class sets up the bar first. Answering -1 makes the creation of the window
        // fail.
        if (CSizingControlBar::OnCreate(create) == -1)
            return -1;
        // The list starts with no size at all; OnSize gives it its room.
        list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 0, 0), this, 1);
        list.AddString("First layer");
        list.AddString("Second layer");
        return 0;
    }
    afx_msg void OnSize(UINT, int cx, int cy)
    {
        CRect inside(0, 0, cx, cy);
        // Takes the bar's own borders and gripper off the rectangle, so the list does not cover
        // the strip by which the panel is dragged.
        CalcInsideRect(inside, IsHorz());
        // Until OnCreate has made the list there is no window to move.
        if (list.m_hWnd)
            list.MoveWindow(&inside);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(PanelBar, CSizingControlBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

// Hears the idle round of command updates.
class IdleProbe : public CWnd {
public:
    int rounds = 0;

protected:
    afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        ++rounds;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IdleProbe, CWnd)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

// The program's frame: two tool bars, a status bar, a sizing panel and a splitter of a tree and
// a list.
class TestFrame : public CFrameWnd {
public:
    CToolBar tools;
    CToolBar edit;
    CStatusBar status;
    PanelBar panel;
    CSplitterWnd splitter;
    IdleProbe probe;
    CBitmap strip;
    int cuts = 0;
    int news = 0;

    // The frame is made with new because a frame window deletes itself when its window is
    // destroyed. Callers end it with DestroyWindow, never with delete.
    static TestFrame* Make()
    {
        auto* frame = new TestFrame;
        // OnCreate and OnCreateClient run inside this call, so a frame that is returned already
        // has its bars and panes. The window is 640 by 480.
        if (!frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 660, 500)))
            return nullptr;
        return frame;
    }

protected:
    BOOL OnCreateClient(LPCREATESTRUCTA, CCreateContext* context) override
    {
        if (!splitter.CreateStatic(this, 1, 2))
            return FALSE;
        // The tree is 150 wide. The width given for the list hardly matters, since the last column
        // takes what is left.
        return splitter.CreateView(0, 0, RUNTIME_CLASS(CTreeView), CSize(150, 100), context) &&
               splitter.CreateView(0, 1, RUNTIME_CLASS(CListView), CSize(100, 100), context);
    }
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        // The base call makes the client area through OnCreateClient, so the splitter exists
        // before the bars are added.
        if (CFrameWnd::OnCreate(create) == -1)
            return -1;
        MakeStrip(strip, 5);
        // The separator takes a place in the bar but no image: ID_SAVE is the fourth entry and
        // shows the third image.
        const UINT fileIds[] = {ID_NEW, ID_OPEN, ID_SEPARATOR, ID_SAVE};
        const UINT editIds[] = {ID_CUT, ID_COPY, ID_PASTE};
        // Pane 0 is the separator, which serves as the message pane; pane 1 is the caps indicator.
        // The tests read the panes by these numbers.
        const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
        if (!tools.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER, kToolsBar) || !tools.SetBitmap(strip) ||
            !tools.SetButtons(fileIds, 4) ||
            !edit.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS, kEditBar) || !edit.SetBitmap(strip) ||
            !edit.SetButtons(editIds, 3) || !status.Create(this) || !status.SetIndicators(indicators, 2) ||
            !panel.Create("Layers", this, CSize(150, 120), TRUE, kPanelBar))
            return -1;
        tools.SetWindowText("File");
        edit.SetWindowText("Edit");
        // Created without WS_VISIBLE: the probe is there to show that a hidden child gets the idle
        // round as well.
        probe.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 0, 0), this, 1);
        // The frame needs its dock bars before a bar can be docked, and a bar must allow docking
        // itself, so these four calls come before DockControlBar.
        EnableDocking(CBRS_ALIGN_ANY);
        tools.EnableDocking(CBRS_ALIGN_ANY);
        edit.EnableDocking(CBRS_ALIGN_ANY);
        panel.EnableDocking(CBRS_ALIGN_ANY);
        // The order matters: docked without a rectangle, each bar starts a new row, so tools gets
        // the top row and edit the one below it.
        DockControlBar(&tools, AFX_IDW_DOCKBAR_TOP);
        DockControlBar(&edit, AFX_IDW_DOCKBAR_TOP);
        DockControlBar(&panel, AFX_IDW_DOCKBAR_LEFT);
        return 0;
    }
    afx_msg void OnCut() { ++cuts; }
    afx_msg void OnNew() { ++news; }
    // The frame has no command handler for paste. This update handler is what decides the state of
    // its button.
    afx_msg void OnUpdatePaste(CCmdUI* state) { state->Enable(FALSE); }
    afx_msg void OnUpdateCaps(CCmdUI* state) { state->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestFrame, CFrameWnd)
    ON_WM_CREATE()
    ON_COMMAND(ID_CUT, OnCut)
    ON_COMMAND(ID_NEW, OnNew)
    ON_UPDATE_COMMAND_UI(ID_PASTE, OnUpdatePaste)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateCaps)
END_MESSAGE_MAP()

// Where each bar and pane stands: what a person sees of the layout.
struct Placement {
    bool visible = false;
    bool floating = false;
    // Id of the dock bar that holds the bar; 0 for a floating bar, for one outside any dock bar
    // and for a pane.
    UINT dockBar = 0;
    RECT rect{};  // screen
    bool operator==(const Placement& o) const
    {
        return visible == o.visible && floating == o.floating && dockBar == o.dockBar &&
               std::memcmp(&rect, &o.rect, sizeof rect) == 0;
    }
};

std::map<std::string, Placement> LayoutOf(TestFrame& frame)
{
    std::map<std::string, Placement> layout;
    auto note = [&](const char* name, CWnd& window, CControlBar* bar) {
        Placement p;
        p.visible = window.IsWindowVisible();
        window.GetWindowRect(&p.rect);
        if (bar) {
            p.floating = bar->IsFloating();
            // A floating bar has a dock bar too, the one inside its small frame. Its id is left
            // out so that 0 means "not docked at an edge".
            p.dockBar = bar->m_pDockBar && !p.floating ? static_cast<UINT>(bar->m_pDockBar->GetDlgCtrlID()) : 0;
        }
        layout[name] = p;
    };
    note("tools", frame.tools, &frame.tools);
    note("edit", frame.edit, &frame.edit);
    note("panel", frame.panel, &frame.panel);
    note("status", frame.status, &frame.status);
    // A pane is no control bar, so null is passed and only its visibility and rectangle are noted.
    note("tree", *frame.splitter.GetPane(0, 0), nullptr);
    note("list", *frame.splitter.GetPane(0, 1), nullptr);
    return layout;
}

// Makes one line per window, in the map's order by name. Tests compare this text instead of the
// structures, so a failure prints both layouts in full.
std::string Describe(const std::map<std::string, Placement>& layout)
{
    std::string text;
    for (const auto& [name, p] : layout)
        text += name + (p.visible ? " shown" : " hidden") + (p.floating ? " floating" : "") + " dock " +
                std::to_string(p.dockBar) + " (" + std::to_string(p.rect.left) + "," + std::to_string(p.rect.top) +
                ")-(" + std::to_string(p.rect.right) + "," + std::to_string(p.rect.bottom) + ")\n";
    return text;
}

// Gives the whole window's rectangle, borders included, in the client coordinates of frame. Any
// window can serve as frame; some tests pass a panel or the splitter.
CRect ClientRectOf(CWnd& frame, CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect;
}

// An application whose profile is an INI file in a folder of the test's own.
struct ProfiledApp : TestApp {
    win::TemporaryFolder folder;
    ProfiledApp()
    {
        // The application owns this name as malloc memory. The old one is freed here, and the new
        // one comes from strdup so that it can be released the same way.
        std::free(const_cast<char*>(m_pszProfileName));
        m_pszProfileName = strdup(folder.Windows("bars.ini").c_str());
    }
};

// A test with the program's frame made and shown, and gone at the end.
class FrameWithBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = TestFrame::Make();
        ASSERT_NE(frame, nullptr);
        // The handle is kept because the frame object deletes itself with its window; asking
        // frame->m_hWnd afterwards would read freed memory.
        window = frame->m_hWnd;
    }
    void TearDown() override
    {
        // Cleared first, so that the frame does not go as the main window, whose end posts
        // WM_QUIT.
        app.m_pMainWnd = nullptr;
        if (::IsWindow(window))
            frame->DestroyWindow();
    }

    win::testing::Driver driver;
    TestApp app;
    TestFrame* frame = nullptr;
    HWND window = nullptr;
};

TEST_F(FrameWithBars, BarsTakeTheEdgesAndThePanesTheRest)
{
    CRect client;
    frame->GetClientRect(&client);

    const CRect tools = ClientRectOf(*frame, frame->tools);
    const CRect edit = ClientRectOf(*frame, frame->edit);
    const CRect status = ClientRectOf(*frame, frame->status);
    const CRect panel = ClientRectOf(*frame, frame->panel);
    const CRect tree = ClientRectOf(*frame, *frame->splitter.GetPane(0, 0));
    const CRect list = ClientRectOf(*frame, *frame->splitter.GetPane(0, 1));
    EXPECT_EQ(tools.TopLeft(), CPoint(0, 0));
    // The top row belongs to tools, because OnCreate docks it first.
    EXPECT_EQ(edit.top, tools.bottom) << "each docked without a place starts a row of its own";
    EXPECT_GT(tools.Width(), 3 * 23) << "three buttons, a separator, borders and a gripper";
    EXPECT_LT(tools.Width(), client.Width()) << "a tool bar is as long as its buttons";
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(status.Width(), client.Width());
    EXPECT_EQ(panel.left, 0);
    EXPECT_EQ(panel.top, edit.bottom) << "the side dock bars fit between the top and bottom ones";
    EXPECT_EQ(panel.bottom, status.top);
    // The width given to Create: the panel keeps its width at a side edge, while its height
    // stretches from the edit bar to the status bar.
    EXPECT_EQ(panel.Width(), 150);
    EXPECT_EQ(tree.left, panel.right);
    EXPECT_EQ(tree.top, edit.bottom);
    EXPECT_EQ(tree.Width(), 150);
    // The gap between the two panes is exactly the splitter's bar.
    EXPECT_EQ(list.left, tree.right + frame->splitter.m_cxSplitter);
    EXPECT_EQ(list.right, client.right);
    EXPECT_EQ(list.bottom, status.top);
}

TEST_F(FrameWithBars, ToolBarButtonsAreCommandsAndIdleUpdatesReachEveryBar)
{
    // The idle round starts from the main window, so without this line OnIdle would not reach the
    // frame.
    app.m_pMainWnd = frame;
    // One bar floats in a small frame of its own: it is no child of the frame, yet hears the round.
    frame->FloatControlBar(&frame->edit, CPoint(700, 100));
    ASSERT_TRUE(frame->edit.IsFloating());
    CToolBarCtrl& editButtons = frame->edit.GetToolBarCtrl();
    CToolBarCtrl& fileButtons = frame->tools.GetToolBarCtrl();
    // The buttons start out enabled, so the ones found disabled further down were disabled by the
    // idle round.
    for (UINT id : {ID_CUT, ID_COPY, ID_PASTE})
        EXPECT_TRUE(editButtons.IsButtonEnabled(static_cast<int>(id)));

    // Count 0 is the first idle pass, the one that sends out the command updates.
    app.OnIdle(0);
    EXPECT_EQ(frame->probe.rounds, 1) << "a hidden child of the frame hears the idle round";
    struct Case {
        CToolBarCtrl* buttons;
        UINT id;
        bool enabled;
        const char* why;
    };
    const Case cases[] = {
        {&editButtons, ID_CUT, true, "the frame carries it out"},
        {&editButtons, ID_COPY, false, "nobody carries it out"},
        {&editButtons, ID_PASTE, false, "its update handler disables it"},
        {&fileButtons, ID_NEW, true, "the frame carries it out"},
        {&fileButtons, ID_OPEN, false, "nobody carries it out"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.buttons->IsButtonEnabled(static_cast<int>(c.id)) != 0, c.enabled) << c.id << ": " << c.why;
    EXPECT_STREQ(frame->status.GetPaneText(1), "CAP") << "a disabled indicator keeps its text for later";
    char buffer[32] = "";
    // Asks the status bar control what it shows, whereas GetPaneText reads the text that the bar
    // keeps.
    frame->status.SendMessage(SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(buffer));
    EXPECT_STREQ(buffer, "") << "...but shows none";

    // A click on a button is the frame's command, from a docked and from a floating bar.
    RECT button{};
    // Item 0 is ID_NEW in this bar and ID_CUT in the edit bar, which is why news and cuts are
    // counted.
    fileButtons.GetItemRect(0, &button);
    driver.Click(fileButtons.m_hWnd, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    EXPECT_EQ(frame->news, 1);
    editButtons.GetItemRect(0, &button);
    driver.Click(editButtons.m_hWnd, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    EXPECT_EQ(frame->cuts, 1);
}

TEST_F(FrameWithBars, AToolBarButtonsTipIsTheSecondLineOfItsCommandsString)
{
    // Of the two tool bars only edit is created with CBRS_TOOLTIPS, so this test has to use it.
    CToolBarCtrl& buttons = frame->edit.GetToolBarCtrl();
    HWND tip = buttons.GetToolTipsHandle();
    ASSERT_NE(tip, nullptr);
    RECT button{};
    buttons.GetItemRect(0, &button);
    driver.MoveTo(buttons.m_hWnd, POINT{(button.left + button.right) / 2, (button.top + button.bottom) / 2});
    // Moves the driver's clock past the delay before a tip shows; the test itself does not wait.
    driver.AdvanceTime(1000);
    EXPECT_TRUE(IsWindowVisible(tip));
    EXPECT_EQ(driver.Inspect(tip).text, "Cut");
}

TEST_F(FrameWithBars, RestingOnAButtonShowsItsPromptUntilThePointerLeaves)
{
    // The flag is added to the current style, since SetBarStyle replaces the whole style and would
    // otherwise drop the edge and the tips.
    frame->edit.SetBarStyle(frame->edit.GetBarStyle() | CBRS_FLYBY);
    RECT button{};
    frame->edit.GetItemRect(0, &button);
    const POINT onCut{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    driver.MoveTo(frame->edit.m_hWnd, onCut);
    EXPECT_STREQ(frame->status.GetPaneText(0), "") << "not at once";
    driver.AdvanceTime(400);
    EXPECT_STREQ(frame->status.GetPaneText(0), "Cut the selection");
    driver.MoveTo(frame->splitter.m_hWnd, POINT{300, 100});
    // Leaving is noticed with time as well, so the clock has to move on before the idle prompt is
    // back.
    driver.AdvanceTime(400);
    EXPECT_STREQ(frame->status.GetPaneText(0), "Ready") << "the idle prompt once the pointer left";
    // Held down on a button, the bar shows no hint.
    driver.Press(frame->edit.m_hWnd, onCut);
    // One pixel further is still the same button: it is a move that would bring up the prompt if
    // the mouse button were not held down.
    driver.MoveTo(frame->edit.m_hWnd, POINT{onCut.x + 1, onCut.y});
    driver.AdvanceTime(400);
    EXPECT_STREQ(frame->status.GetPaneText(0), "Ready");
    driver.MoveTo(frame->splitter.m_hWnd, POINT{300, 100});
    // Let go outside the bar, so that the press does not end as a click on Cut.
    driver.Release(frame->splitter.m_hWnd, POINT{300, 100});
}

TEST_F(FrameWithBars, ABarDraggedByItsGripperDocksOrFloatsWhereItIsDropped)
{
    auto dockBarOf = [](CControlBar& bar) {
        // A floating bar counts as 0, for the same reason as in LayoutOf.
        return bar.m_pDockBar && !bar.IsFloating() ? static_cast<UINT>(bar.m_pDockBar->GetDlgCtrlID()) : 0u;
    };
    CRect client;
    frame->GetClientRect(&client);
    const CRect status = ClientRectOf(*frame, frame->status);
    // The tool bar's gripper lies left of its buttons, outside the control's client area.
    CPoint target(300, status.top - 5);  // the (empty) bottom edge
    frame->ClientToScreen(&target);
    // Drag takes both points relative to the window it is given, so a place in the frame goes to
    // the screen first and then into the bar's own client area.
    frame->tools.ScreenToClient(&target);
    driver.Drag(frame->tools.m_hWnd, POINT{-6, 10}, target);
    EXPECT_EQ(dockBarOf(frame->tools), AFX_IDW_DOCKBAR_BOTTOM);
    EXPECT_EQ(ClientRectOf(*frame, frame->tools).bottom, status.top);

    // The panel's gripper is the strip along its top; dropped on the right edge it docks there.
    target = CPoint(client.right - 4, 200);
    frame->ClientToScreen(&target);
    // The panel still stands at the left here. The conversion uses its present position, so it has
    // to be done anew for each drag.
    frame->panel.ScreenToClient(&target);
    driver.Drag(frame->panel.m_hWnd, POINT{40, 5}, target);
    EXPECT_EQ(dockBarOf(frame->panel), AFX_IDW_DOCKBAR_RIGHT);
    EXPECT_EQ(ClientRectOf(*frame, frame->panel).right, client.right);

    // Dropped over the panes, it floats where it was let go.
    target = CPoint(300, 200);
    frame->ClientToScreen(&target);
    // The screen position is kept before target is turned into panel coordinates, because the
    // panel moves with the drag and the point could not be converted back.
    const CPoint screenTarget = target;
    frame->panel.ScreenToClient(&target);
    driver.Drag(frame->panel.m_hWnd, POINT{40, 5}, target);
    EXPECT_TRUE(frame->panel.IsFloating());
    CRect floating;
    // The panel's parent is a dock bar, and that dock bar's parent is the small frame around it.
    frame->panel.GetParent()->GetParent()->GetWindowRect(&floating);
    EXPECT_TRUE(floating.PtInRect(screenTarget));
}

TEST(CToolBar, LoadsItsButtonsAndImagesFromResources)
{
    win::testing::Driver driver;
    TestApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    // The bar lives on the stack, so the frame's window, and the bar's with it, must be destroyed
    // before the function ends.
    CToolBar bar;
    ASSERT_TRUE(bar.Create(frame));
    ASSERT_TRUE(bar.LoadToolBar(701));
    const UINT expected[] = {ID_NEW, ID_SEPARATOR, ID_OPEN, ID_SAVE};
    ASSERT_EQ(bar.GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bar.GetItemID(i), expected[i]) << i;
    // The index counts separators too: new 0, separator 1, open 2, save 3.
    EXPECT_EQ(bar.CommandToIndex(ID_SAVE), 3);
    EXPECT_EQ(bar.CommandToIndex(4242), -1);
    // An index past the end answers -1, which reads as the largest UINT because the method returns
    // an unsigned id.
    EXPECT_EQ(bar.GetItemID(9), static_cast<UINT>(-1));
    UINT id = 0, style = 0;
    int image = -1;
    bar.GetButtonInfo(3, id, style, image);
    // Images are counted without the separator: new 0, open 1, save 2.
    EXPECT_EQ(image, 2) << "the third button's image: separators take none";
    EXPECT_EQ(LOWORD(bar.GetToolBarCtrl().SendMessage(TB_GETBUTTONSIZE)), 8) << "the image and a margin";
    EXPECT_FALSE(bar.LoadToolBar(702)) << "no such tool bar";
    frame->DestroyWindow();
}

TEST_F(FrameWithBars, TheMessageBarShowsPromptsAndTheIdlePrompt)
{
    // Given an id, the frame loads the string and shows only its first line; the second line is
    // the tool bar's tip.
    frame->SetMessageText(ID_CUT);
    EXPECT_STREQ(frame->status.GetPaneText(0), "Cut the selection") << "the first line of the command's string";
    EXPECT_EQ(frame->m_nIDTracking, ID_CUT);
    // Sent by id through wParam, with no text in lParam. The answer is the id of the message that
    // was shown before.
    const LRESULT previous = frame->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(previous, static_cast<LRESULT>(ID_CUT)) << "the message shown before";
    EXPECT_STREQ(frame->status.GetPaneText(0), "Ready");
    EXPECT_EQ(frame->m_nIDLastMessage, AFX_IDS_IDLEMESSAGE);
    frame->SetMessageText("Stitching 3 of 12");
    EXPECT_STREQ(frame->status.GetPaneText(0), "Stitching 3 of 12");
    // Plain text has no id, so the last message is remembered as 0.
    EXPECT_EQ(frame->m_nIDLastMessage, 0u);
}

class RecordingBar : public CControlBar {
public:
    std::vector<std::pair<int, DWORD>> calls;
    // CBRS_SIZE_DYNAMIC lets a person change the bar's shape while it floats, which the last case
    // of the layout test depends on.
    BOOL Create(CWnd* parent) { return CreateBar(parent, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, 0xE830); }
    CSize CalcDynamicLayout(int length, DWORD mode) override
    {
        calls.emplace_back(length, mode);
        // The two shapes mirror each other: 60 by 24 lying along the top or floating, 24 by 60
        // standing at a side.
        return (mode & (LM_HORZ | LM_HORZDOCK)) ? CSize(60, 24) : CSize(24, 60);
    }
};

TEST(CControlBar, ABarMadeOnAClassOfItsOwnJoinsItsFrame)
{
    // As a program's bar that registers its own class and makes its window with CWnd::CreateEx.
    struct OwnBar : CControlBar {
        int updates = 0;
        void OnUpdateCmdUI(CFrameWnd*, BOOL) override { ++updates; }
        // A stretched width of 32767 means "as wide as there is room". The frame cuts it down, so
        // the bar ends up at client.right.
        CSize CalcFixedLayout(BOOL stretch, BOOL) override { return CSize(stretch ? 32767 : 80, 30); }
    };
    win::testing::Driver driver;
    TestApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    OwnBar bar;
    // CreateEx knows nothing of bar styles, so the edge has to be set by hand before the window is
    // made. The frame reads it to place the bar.
    bar.m_dwStyle = CBRS_TOP;
    ASSERT_TRUE(bar.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "Own", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame,
                             0xE840));
    EXPECT_EQ(frame->GetControlBar(0xE840), &bar);
    EXPECT_EQ(bar.GetDockingFrame(), frame);
    // The bar was created with an empty rectangle; this call is what gives it its place.
    frame->RecalcLayout();
    CRect placed;
    bar.GetWindowRect(&placed);
    frame->ScreenToClient(&placed);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(placed, CRect(0, 0, client.right, 30)) << "a bar on the top edge, without dock bars";
    // The first TRUE is the message's wParam; the last two ask for children at any depth and for
    // permanent window objects only.
    frame->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(bar.updates, 1);
    frame->DestroyWindow();
    // The bar object outlives its window here, and its handle must be null once the frame has
    // taken the window along.
    EXPECT_EQ(bar.m_hWnd, nullptr);
}

TEST(CControlBar, CalcDynamicLayoutHearsTheModeOfWhereTheBarIs)
{
    win::testing::Driver driver;
    TestApp app;
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    RecordingBar bar;
    ASSERT_TRUE(bar.Create(frame));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    bar.EnableDocking(CBRS_ALIGN_ANY);

    struct Case {
        const char* where;
        std::function<void()> move;
        DWORD mode;
        // The length the bar should be asked for. -1 is the value passed when no length is given,
        // while -2 is this test's own mark for "any length above 0".
        int length;
    };
    const Case cases[] = {
        {"docked at the top", [&] { frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP); }, LM_HORZ | LM_HORZDOCK, -1},
        {"docked at the left", [&] { frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT); }, LM_VERTDOCK, -1},
        {"floating", [&] { frame->FloatControlBar(&bar, CPoint(600, 50)); }, LM_HORZ | LM_MRUWIDTH, -1},
        {"its small frame sized by the person",
         [&] {
             // Works only after the case before it, which left the bar floating: bar, then dock
             // bar, then small frame.
             CWnd* floating = bar.GetParent()->GetParent();
             floating->SetWindowPos(nullptr, 0, 0, 180, 60, SWP_NOMOVE | SWP_NOZORDER);
         },
         LM_HORZ | LM_COMMIT, -2},
    };
    for (const Case& c : cases) {
        // Emptied before each move, so that a call from an earlier case cannot satisfy this one.
        bar.calls.clear();
        c.move();
        ASSERT_FALSE(bar.calls.empty()) << c.where;
        bool seen = false;
        // One move can ask for the layout several times in different modes, so a single matching
        // call is enough.
        for (const auto& [length, mode] : bar.calls)
            if (mode == c.mode && (c.length == -2 ? length > 0 : length == c.length))
                seen = true;
        EXPECT_TRUE(seen) << c.where << ": first call mode " << bar.calls.front().second;
    }
    // Every bit reaches the bar as it was given.
    bar.calls.clear();
    const DWORD all = LM_STRETCH | LM_HORZ | LM_MRUWIDTH | LM_HORZDOCK | LM_VERTDOCK | LM_LENGTHY | LM_COMMIT;
    // The call goes through the base class, as the frame makes it, and still has to land in the
    // override with both arguments unchanged.
    static_cast<CControlBar&>(bar).CalcDynamicLayout(77, all);
    ASSERT_EQ(bar.calls.size(), 1u);
    EXPECT_EQ(bar.calls[0], std::make_pair(77, all));
    // Seven flags of one bit each fill the lowest seven bits: 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
    EXPECT_EQ(all, 0x7Fu);
    frame->DestroyWindow();
}

TEST_F(FrameWithBars, TheSizingBarsInnerEdgeSizesItAndThePanesFollow)
{
    const CRect edge = frame->panel.GetSizingEdge();
    ASSERT_FALSE(edge.IsRectEmpty());
    // The panel is measured in its own client coordinates, so its width is also the position of
    // its right edge.
    EXPECT_EQ(edge.right, ClientRectOf(frame->panel, frame->panel).Width()) << "docked left: the right edge";
    const POINT from{edge.CenterPoint().x, 60};
    driver.Drag(frame->panel.m_hWnd, from, POINT{from.x + 70, 60});
    // 150 to start with, plus the 70 pixels of the drag.
    EXPECT_EQ(ClientRectOf(*frame, frame->panel).Width(), 220);
    EXPECT_EQ(ClientRectOf(*frame, *frame->splitter.GetPane(0, 0)).left, 220) << "the panes moved aside";
    // The bar never grows past the frame, nor below its least size.
    driver.Drag(frame->panel.m_hWnd, POINT{217, 60}, POINT{-400, 60});
    // At 220 wide, x = 217 is on the sizing edge. Dragging it 617 pixels to the left would give a
    // negative width, and the least size stops it.
    EXPECT_EQ(frame->panel.m_szVert.cx, frame->panel.m_szMin.cx);
}

TEST(CFrameWnd, ClosedAndReopenedTheFrameShowsTheSameLayout)
{
    struct Case {
        const char* change;
        std::function<void(TestFrame&, win::testing::Driver&)> apply;
    };
    const Case cases[] = {
        {"a tool bar moved to the bottom, the panel made wider, the status bar hidden",
         [](TestFrame& f, win::testing::Driver& d) {
             f.DockControlBar(&f.edit, AFX_IDW_DOCKBAR_BOTTOM);
             // The edge is read from the panel at this moment, so the drag starts on it whatever
             // the docking above did to the layout.
             const CRect edge = f.panel.GetSizingEdge();
             d.Drag(f.panel.m_hWnd, POINT{edge.CenterPoint().x, 50}, POINT{edge.CenterPoint().x + 70, 50});
             f.ShowControlBar(&f.status, FALSE, FALSE);
         }},
        {"both tool bars in one row, the panel docked at the right",
         [](TestFrame& f, win::testing::Driver&) {
             CRect beside;
             f.tools.GetWindowRect(&beside);
             // Ten pixels to the right of the tools bar at the same height: the rectangle is what
             // puts the edit bar into that row instead of a new one.
             beside.OffsetRect(beside.Width() + 10, 0);
             f.DockControlBar(&f.edit, AFX_IDW_DOCKBAR_TOP, &beside);
             f.DockControlBar(&f.panel, AFX_IDW_DOCKBAR_RIGHT);
         }},
        {"a tool bar floating, a hidden tool bar",
         [](TestFrame& f, win::testing::Driver&) {
             f.FloatControlBar(&f.edit, CPoint(700, 120));
             f.ShowControlBar(&f.tools, FALSE, FALSE);
         }},
    };
    for (const Case& c : cases) {
        win::testing::Driver driver;
        // A new application for each case has a folder and INI file of its own, so no case reads
        // what another one saved.
        ProfiledApp app;
        TestFrame* first = TestFrame::Make();
        ASSERT_NE(first, nullptr);
        const auto defaults = LayoutOf(*first);
        c.apply(*first, driver);
        const auto changed = LayoutOf(*first);
        // A change that changed nothing would make the comparison at the end pass without testing
        // the restore.
        ASSERT_NE(Describe(changed), Describe(defaults)) << c.change;
        // The layout is stored in two parts: where the bars are, and the sizes of the sizing bars.
        // Both are written while the first frame still exists.
        first->SaveBarState("Bars");
        CSizingControlBar::SaveStates(first, "Bars");
        first->DestroyWindow();

        TestFrame* second = TestFrame::Make();
        ASSERT_NE(second, nullptr);
        // Before anything is loaded the new frame has to stand as the first one did, or the last
        // comparison could succeed by chance.
        EXPECT_EQ(Describe(LayoutOf(*second)), Describe(defaults)) << c.change;
        // The sizes are loaded first, so that they are in place when LoadBarState arranges the
        // bars.
        CSizingControlBar::LoadStates(second, "Bars");
        second->LoadBarState("Bars");
        EXPECT_EQ(Describe(LayoutOf(*second)), Describe(changed)) << c.change;
        second->DestroyWindow();
    }
}

// The index of the stored entry of a bar.
int StoredIndexOf(CWinApp& app, UINT id)
{
    // A profile without the entry gives 0, the loop does not run, and the answer is -1.
    const int count = static_cast<int>(app.GetProfileInt("Bars-Summary", "Bars", 0));
    for (int i = 0; i < count; ++i)
        if (app.GetProfileInt(("Bars-Bar" + std::to_string(i)).c_str(), "BarID", 0) == id)
            return i;
    return -1;
}

TEST(CFrameWnd, ADamagedStoredLayoutLeavesTheDefaultLayout)
{
    struct Case {
        const char* damage;
        std::function<void(CWinApp&)> apply;
    };
    // Looks the section up in the stored profile when a case runs, since a bar's number is known
    // only after the layout has been saved.
    auto section = [](CWinApp& app, UINT id) { return "Bars-Bar" + std::to_string(StoredIndexOf(app, id)); };
    const Case cases[] = {
        {"a count of bars out of range", [](CWinApp& a) { a.WriteProfileInt("Bars-Summary", "Bars", 100000); }},
        {"a negative count", [](CWinApp& a) { a.WriteProfileInt("Bars-Summary", "Bars", -3); }},
        {"a flag that is neither 0 nor 1",
         [&](CWinApp& a) { a.WriteProfileInt(section(a, kEditBar).c_str(), "Visible", 7); }},
        {"a bar without an id", [&](CWinApp& a) { a.WriteProfileString(section(a, kEditBar).c_str(), "BarID", "x"); }},
        {"a dock bar naming an unknown bar",
         [&](CWinApp& a) { a.WriteProfileInt(section(a, AFX_IDW_DOCKBAR_BOTTOM).c_str(), "Bar#0", 4321); }},
        {"a bar in two dock bars",
         [&](CWinApp& a) {
             const std::string top = section(a, AFX_IDW_DOCKBAR_TOP);
             a.WriteProfileInt(top.c_str(), "Bars", 3);
             a.WriteProfileInt(top.c_str(), "Bar#1", 0);
             // The edit bar was docked at the bottom before saving and is still in that list, so
             // naming it here as well puts it into two.
             a.WriteProfileInt(top.c_str(), "Bar#2", static_cast<int>(kEditBar));
         }},
        {"a dock bar's list longer than what is stored",
         [&](CWinApp& a) { a.WriteProfileInt(section(a, AFX_IDW_DOCKBAR_LEFT).c_str(), "Bars", 40); }},
        {"the same bar stored twice",
         [&](CWinApp& a) { a.WriteProfileInt(section(a, kToolsBar).c_str(), "BarID", static_cast<int>(kEditBar)); }},
        {"a sizing bar with absurd sizes",
         [](CWinApp& a) {
             // One value is below zero and the other far too large. Both belong to the panel,
             // whose id is 59395.
             a.WriteProfileInt("Bars-SizingBar59395", "VertCX", -5);
             a.WriteProfileInt("Bars-SizingBar59395", "HorzCY", 900000);
             // With no bars in the stored layout LoadBarState has nothing to move, so this case is
             // about the sizes alone.
             a.WriteProfileInt("Bars-Summary", "Bars", 0);
         }},
    };
    for (const Case& c : cases) {
        win::testing::Driver driver;
        ProfiledApp app;
        TestFrame* first = TestFrame::Make();
        ASSERT_NE(first, nullptr);
        // Taken before any change: this is the layout the second frame must still have after it
        // has refused the stored one.
        const auto defaults = Describe(LayoutOf(*first));
        first->DockControlBar(&first->edit, AFX_IDW_DOCKBAR_BOTTOM);
        // Sets the width directly instead of dragging; it takes effect with the RecalcLayout
        // below.
        first->panel.m_szVert.cx = 260;
        first->RecalcLayout();
        first->SaveBarState("Bars");
        CSizingControlBar::SaveStates(first, "Bars");
        first->DestroyWindow();
        // The damage is done after the first frame is gone, so nothing the frame does as it closes
        // can write over it.
        c.apply(app);

        TestFrame* second = TestFrame::Make();
        ASSERT_NE(second, nullptr);
        // Only this case loads the sizes. In the others the stored width of 260 is sound, and
        // loading it would move the panes away from the default layout.
        if (std::string(c.damage) == "a sizing bar with absurd sizes") {
            CSizingControlBar::LoadStates(second, "Bars");
            // The stored -5 is refused and the 150 from Create stays.
            EXPECT_EQ(second->panel.m_szVert.cx, 150) << c.damage;
        }
        second->LoadBarState("Bars");
        // A damaged layout is refused as a whole: had just the sound entries been applied, the
        // edit bar could have ended up at the bottom.
        EXPECT_EQ(Describe(LayoutOf(*second)), defaults) << c.damage;
        second->DestroyWindow();
    }
}

TEST_F(FrameWithBars, DraggingTheSplitterBarSharesTheWidthBetweenThePanes)
{
    CSplitterWnd& splitter = frame->splitter;
    EXPECT_EQ(splitter.GetRowCount(), 1);
    EXPECT_EQ(splitter.GetColumnCount(), 2);
    EXPECT_TRUE(splitter.GetPane(0, 0)->IsKindOf(RUNTIME_CLASS(CTreeView)));
    EXPECT_TRUE(splitter.GetPane(0, 1)->IsKindOf(RUNTIME_CLASS(CListView)));
    // Row 1 and column 2 are each one past the end; they answer null instead of failing.
    EXPECT_EQ(splitter.GetPane(1, 0), nullptr);
    EXPECT_EQ(splitter.GetPane(0, 2), nullptr);
    CRect client;
    splitter.GetClientRect(&client);

    // The tree is 150 wide, so x = 153 lies on the splitter bar. Moving it 80 to the right makes
    // the column 230; the 5 pixels down change nothing.
    driver.Drag(splitter.m_hWnd, POINT{153, 40}, POINT{233, 45});
    int current = 0, minimum = 0;
    splitter.GetColumnInfo(0, current, minimum);
    EXPECT_EQ(current, 230);
    EXPECT_EQ(ClientRectOf(splitter, *splitter.GetPane(0, 0)).Width(), 230);
    const CRect list = ClientRectOf(splitter, *splitter.GetPane(0, 1));
    EXPECT_EQ(list.left, 230 + splitter.m_cxSplitter);
    EXPECT_EQ(list.right, client.right) << "the last pane takes the rest";

    struct Case {
        int ideal, minimum, width;
    };
    const Case cases[] = {
        {120, 50, 120},  // as asked
        {30, 50, 0},  // below its least size: collapsed
        {0, 0, 0},  // a column that starts closed
        {5000, 0, client.Width() - splitter.m_cxSplitter},  // no more than there is
    };
    for (const Case& c : cases) {
        splitter.SetColumnInfo(0, c.ideal, c.minimum);
        // SetColumnInfo only notes the wish. The width that GetColumnInfo gives back is settled
        // here.
        splitter.RecalcLayout();
        splitter.GetColumnInfo(0, current, minimum);
        EXPECT_EQ(current, c.width) << "ideal " << c.ideal << " least " << c.minimum;
        // The least size is kept as it was set, even for a column that has collapsed to 0.
        EXPECT_EQ(minimum, c.minimum);
    }
}

TEST(CMiniFrameWnd, ASyncActiveMiniFrameShowsActiveWithItsOwner)
{
    win::testing::Driver driver;
    TestApp app;
    auto* owner = new CFrameWnd;
    ASSERT_TRUE(owner->Create(nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 200)));
    auto* other = new CFrameWnd;
    ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(400, 0, 700, 200)));
    auto* synced = new CMiniFrameWnd;
    ASSERT_TRUE(synced->Create(nullptr, "Tools", WS_CAPTION | WS_SYSMENU | WS_VISIBLE | MFS_SYNCACTIVE,
                               CRect(50, 250, 200, 350), owner));
    auto* plain = new CMiniFrameWnd;
    ASSERT_TRUE(plain->Create(nullptr, "Palette", WS_CAPTION | WS_VISIBLE, CRect(250, 250, 400, 350), owner));
    EXPECT_TRUE(synced->GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(synced->GetStyle() & WS_CHILD);

    owner->SetActiveWindow();
    // The owner is the active window, not the mini frame. Its caption shows active only because of
    // MFS_SYNCACTIVE, which the plain one lacks.
    EXPECT_TRUE(synced->IsCaptionActive());
    EXPECT_FALSE(plain->IsCaptionActive());
    other->SetActiveWindow();
    EXPECT_FALSE(synced->IsCaptionActive());
    owner->SetActiveWindow();
    EXPECT_TRUE(synced->IsCaptionActive());
    // Kept for the last check, because the mini frame object deletes itself together with its
    // window.
    const HWND syncedWindow = synced->m_hWnd;
    other->DestroyWindow();
    owner->DestroyWindow();
    EXPECT_FALSE(::IsWindow(syncedWindow)) << "the owned mini frames went with their owner";
}

TEST_F(FrameWithBars, APictureOfTheFrameWithItsBars)
{
    frame->SetMessageText("Ready");
    CTreeCtrl& tree = static_cast<CTreeView*>(frame->splitter.GetPane(0, 0))->GetTreeCtrl();
    HTREEITEM objects = tree.InsertItem("Objects");
    tree.InsertItem("Chairs", objects);
    tree.InsertItem("Tables", objects);
    tree.InsertItem("Textures");
    tree.Expand(objects, TVE_EXPAND);
    CListCtrl& list = static_cast<CListView*>(frame->splitter.GetPane(0, 1))->GetListCtrl();
    for (const char* name : {"armchair.hvo", "stool.hvo", "bench.hvo"})
        list.InsertItem(list.GetItemCount(), name);
    // Lets pending painting finish, so that the picture shows the new items.
    driver.RunUntilIdle();
    const win::Surface picture = driver.Capture(frame->m_hWnd);
    // The file is for a person to look at; the test itself checks one pixel only.
    ASSERT_TRUE(win::SavePng(picture, test_support::OutputPath("frame-with-bars.png")));
    // The first button's image sits inside the tool bar.
    RECT button{};
    frame->tools.GetToolBarCtrl().GetItemRect(0, &button);
    POINT centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    ::MapWindowPoints(frame->tools.GetToolBarCtrl().m_hWnd, frame->m_hWnd, &centre, 1);
    RECT window{};
    frame->GetWindowRect(&window);
    POINT origin{0, 0};
    // Gives the screen position of the client area's corner. Its distance from the window's corner
    // is the width of the frame's border and the height of the caption.
    frame->ClientToScreen(&origin);
    // The picture starts at the window's corner, while centre counts from the client area, so that
    // distance is added.
    const int x = centre.x + origin.x - window.left;
    const int y = centre.y + origin.y - window.top;
    // Checked first, so that the row read below is inside the picture.
    ASSERT_LT(y, picture.Height());
    // The mask drops the top byte and leaves the colour. 0xC00000 is the inner colour of image 0
    // from MakeStrip, so the right image was drawn in the right place.
    EXPECT_EQ(picture.Row(y)[x] & 0xFFFFFF, 0xC00000u);
}

}  // namespace
