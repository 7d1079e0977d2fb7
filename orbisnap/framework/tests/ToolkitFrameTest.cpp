// The toolkit's main frame and its bars, driven headless: placement in the profile, full screen
// with its own bar layout, the frame's commands and prompts, and bars hosting widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/CtvMessageServer.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/ColorRef.h"
#include "framework/CtkControlBar.h"
#include "framework/CtkDockBar.h"
#include "framework/CtkFrameWnd.h"
#include "framework/CtkMouseTracker.h"
#include "framework/CtkMDIFrameWnd.h"
#include "framework/CtkSizingControlBar.h"
#include "framework/CtkToolBar.h"
#include "framework/CtkTranslateMenu.h"
#include "framework/CtqApplication.h"
#include "framework/CtqWnd.h"
#include "mfc/CStatusBar.h"
#include "mfc/CToolBar.h"
#include "testsupport/OutputFolder.h"
#include "widgets/CtwButton.h"
#include "widgets/CtwLayout.h"
#include "widgets/CtwWidget.h"
#include "win/PngWriter.h"
#include "win/WinModule.h"
#include "win/WinProfile.h"
#include "win/TemporaryFolder.h"
#include "win/testing/Driver.h"

namespace toolkit_frame_test {
namespace {

// Drives the toolkit's frame windows on a headless screen of 1280 x 1024 and reads back
// rectangles, profile values, bar states, prompts and pixels. A frame takes its placement from the
// profile when it is made, and writes it on entering full screen or on closing outside it, so
// tests that open a second frame build on what the first one wrote. TestFrame sets up the dock
// bars, bars and pane; TestApplication and CommandPane record the commands that get as far as
// them. A frame deletes itself when its window is destroyed, and the fixture follows its life
// through a pointer and a window handle.
constexpr UINT kFirstBarId = AFX_IDW_CONTROLBAR_FIRST + 16;
// Bars that single tests add take their ids as offsets from these two.
constexpr UINT kSecondBarId = AFX_IDW_CONTROLBAR_FIRST + 17;

// The application, its profile an INI file of a temporary folder; it records the commands that
// reach it.
class TestApplication : public CtqApplication {
public:
    explicit TestApplication(const win::TemporaryFolder& folder) : CtqApplication("Toolkit")
    {
        InitApplication();
        SetName("Toolkit");
        // MFC keeps the profile name as a malloc'd string and frees it itself, so the old one is
        // released here and the new one has to come from strdup.
        std::free(const_cast<char*>(m_pszProfileName));
        m_pszProfileName = strdup(folder.Windows("toolkit.ini").c_str());
    }
    std::vector<UINT> commands;
    std::vector<LONG> idles;
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        // A non-null info means that the caller is just asking who handles the command, so that is
        // not counted. Update requests come with another code and go on to the base class.
        if (id == 900 && code == CN_COMMAND && !info) {
            commands.push_back(id);
            return TRUE;
        }
        return CtqApplication::OnCmdMsg(id, code, extra, info);
    }
    BOOL OnIdle(LONG count) override
    {
        idles.push_back(count);
        return CtqApplication::OnIdle(count);
    }
};

// A widget of a fixed size, as a bar's content.
class BlockWidget : public CtwWidget {
public:
    explicit BlockWidget(int width = 120, int height = 24, bool fails = false)
        : m_width(width), m_height(height), m_fails(fails)
    {
    }
    void GetBlockSize(CtvSize& size) const { size = CtvSize(m_width, m_height); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // An answer of -1 to WM_CREATE makes Windows destroy the window, and its creation fails.
        if (message == WM_CREATE && m_fails)
            return -1;
        LRESULT result = CtwWidget::WindowProc(message, wParam, lParam);
        // Sets the block's own size whatever rectangle the bar created it with, once the base
        // class has handled the creation.
        if (message == WM_CREATE)
            SetWindowPos(nullptr, 0, 0, m_width, m_height, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
        return result;
    }

private:
    int m_width, m_height;
    bool m_fails;
};

// A pane that takes command 900 while it has the focus.
class CommandPane : public CtqWnd {
public:
    std::vector<UINT> commands;
    // The pane works without a tool; it is here for its place in the command routing.
    CtvTool* GetTool() override { return nullptr; }
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override
    {
        if (id == 900 && code == CN_COMMAND && !info) {
            commands.push_back(id);
            return TRUE;
        }
        return CtqWnd::OnCmdMsg(id, code, extra, info);
    }
};

// The frame a program makes: dock bars of the toolkit on every edge, the full-screen tool bar and
// two more bars, and a message bar.
class TestFrame : public CtkFrameWnd {
public:
    CtkToolBar first, second;
    CStatusBar status;
    CommandPane pane;

    bool Open(const RECT& rect = CFrameWnd::rectDefault)
    {
        if (!Create(nullptr, "Toolkit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect))
            return false;
        // The toolkit's dock bars have to exist before EnableDocking, since CFrameWnd makes a
        // plain CDockBar for an edge that has none.
        for (auto [id, style] : {std::pair{AFX_IDW_DOCKBAR_TOP, CBRS_TOP}, std::pair{AFX_IDW_DOCKBAR_BOTTOM, CBRS_BOTTOM},
                                 std::pair{AFX_IDW_DOCKBAR_LEFT, CBRS_LEFT}, std::pair{AFX_IDW_DOCKBAR_RIGHT, CBRS_RIGHT}}) {
            auto* dockBar = new CtkDockBar;
            // A dock bar made with new deletes itself along with its window.
            dockBar->m_bAutoDelete = TRUE;
            if (!dockBar->Create(this, WS_CHILD | WS_VISIBLE | style, id))
                return false;
        }
        EnableDocking(CBRS_ALIGN_ANY);
        const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_FIXED;
        if (!GetFullScreenToolBar().Create(this, new BlockWidget(200, 28), "Full screen", style, AFX_IDW_TOOLBAR, true) ||
            !first.Create(this, new BlockWidget(), "First", style, kFirstBarId, true) ||
            !second.Create(this, new BlockWidget(60, 40), "Second", style, kSecondBarId, true) ||
            !status.Create(this))
            return false;
        // One separator pane makes pane 0 the place for message texts, which the prompt test
        // reads.
        const UINT indicator = ID_SEPARATOR;
        status.SetIndicators(&indicator, 1);
        // A bar docks on the edges that its own EnableDocking names, so this comes before the
        // DockControlBar calls.
        for (CControlBar* bar : {static_cast<CControlBar*>(&GetFullScreenToolBar()), static_cast<CControlBar*>(&first),
                                 static_cast<CControlBar*>(&second)})
            bar->EnableDocking(CBRS_ALIGN_ANY);
        DockControlBar(&first, AFX_IDW_DOCKBAR_TOP);
        // The full-screen layout test relies on the second bar starting at the left edge.
        DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
        DockControlBar(&GetFullScreenToolBar(), AFX_IDW_DOCKBAR_TOP);
        // Hidden at the start, so that its appearance in full screen is the frame's doing.
        ShowControlBar(&GetFullScreenToolBar(), FALSE, FALSE);
        RecalcLayout();
        return pane.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 300, 200, 50, 50, m_hWnd, nullptr) != FALSE;
    }
};

// Records what an update sets.
class RecordingCmdUI : public CCmdUI {
public:
    // -1 means that the update never set the value, as distinct from 0 for off.
    int enabled = -1, checked = -1;
    void Enable(BOOL on) override
    {
        enabled = on ? 1 : 0;
        // DoUpdate enables or disables an item by whether a handler exists, but not once this flag
        // says that an update handler has already decided.
        m_bEnableChanged = TRUE;
    }
    void SetCheck(int check) override { checked = check; }
};

class ToolkitFrames : public ::testing::Test {
protected:
    ~ToolkitFrames() override
    {
        // A test may end early or have closed the frame already. The window handle is checked so
        // that a frame that has deleted itself is not touched.
        if (frame && ::IsWindow(frameWindow))
            frame->DestroyWindow();  // the frame deletes itself
        // The message server is shared by the whole process, so its texts would reach the next
        // test.
        CtvMessageServer::GetInstance()->Clear();
        CtkClearCommandMessages();
    }
    TestFrame* Open(const RECT& rect = CFrameWnd::rectDefault)
    {
        frame = new TestFrame;
        if (!frame->Open(rect)) {
            ADD_FAILURE() << "the frame could not be made";
            return nullptr;
        }
        frameWindow = frame->m_hWnd;
        return frame;
    }
    // Closes through the frame's own path, which writes the placement, and drops the pointer
    // because the frame is gone after DestroyWindow.
    void Close()
    {
        frame->DestroyWindow();
        frame = nullptr;
    }
    // Entries that are not named keep their old value in the profile.
    void WriteFrame(const std::vector<std::pair<const char*, int>>& values)
    {
        for (const auto& [entry, value] : values)
            app.WriteProfileInt("Frame", entry, value);
    }
    // The odd default makes an entry that was never written stand out from the positions the tests
    // expect.
    int ReadFrame(const char* entry) { return static_cast<int>(app.GetProfileInt("Frame", entry, -12345)); }
    RECT WindowRect() const
    {
        RECT rect{};
        ::GetWindowRect(frameWindow, &rect);
        return rect;
    }
    RecordingCmdUI Update(UINT id)
    {
        RecordingCmdUI ui;
        ui.m_nID = id;
        // TRUE asks for the item to be greyed when nothing handles its command.
        ui.DoUpdate(frame, TRUE);
        return ui;
    }
    UINT DockBarOf(CControlBar& bar) { return bar.m_pDockBar ? bar.m_pDockBar->GetDlgCtrlID() : 0; }

    // Members are destroyed from the last to the first: the application goes before the folder
    // that holds its profile, and the driver goes last.
    win::testing::Driver driver{1280, 1024};
    win::TemporaryFolder folder;
    TestApplication app{folder};
    TestFrame* frame = nullptr;
    HWND frameWindow = nullptr;
};

TEST_F(ToolkitFrames, APlacementIsScaledToTheScreenAndKeptOnIt)
{
    struct Case {
        const char* what;
        int left, top, right, bottom, screenWidth, screenHeight;
        RECT expected;
    };
    // Widths scale by 1280/1024 and heights by 1024/768, so 100 becomes 125 and 60 becomes 80. The
    // left edge stays at least 32 pixels inside the screen and the size is kept: 1020 to 1200
    // scales to 1275 to 1500, and is then moved to 1248 to 1473. A top of 1000 moves to 992 in the
    // same way.
    const Case cases[] = {
        {"written at 1024 x 768", 100, 60, 612, 444, 1024, 768, {125, 80, 765, 592}},
        {"left edge past the screen", 1020, 60, 1200, 444, 1024, 768, {1248, 80, 1473, 592}},
        {"top edge past the screen", 100, 1000, 612, 1100, 1280, 1024, {100, 992, 612, 1092}},
        // A screen size that was never written leaves that axis as it was, still on the screen.
        {"no screen width", 100, 60, 612, 444, 0, 768, {100, 80, 612, 592}},
        {"no screen height", 1400, 60, 1600, 444, 1024, 0, {1248, 60, 1498, 444}},
    };
    for (const Case& c : cases) {
        WriteFrame({{"Status", SW_SHOWNORMAL}, {"Left", c.left}, {"Top", c.top}, {"Right", c.right},
                    {"Bottom", c.bottom}, {"ScreenCX", c.screenWidth}, {"ScreenCY", c.screenHeight}});
        ASSERT_TRUE(Open());
        const RECT rect = WindowRect();
        EXPECT_EQ(rect.left, c.expected.left) << c.what;
        EXPECT_EQ(rect.top, c.expected.top) << c.what;
        EXPECT_EQ(rect.right, c.expected.right) << c.what;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.what;
        // The stored status becomes the application's show command.
        EXPECT_EQ(app.m_nCmdShow, SW_SHOWNORMAL);
        frame->SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOSIZE);  // written again on closing
        Close();
    }
}

TEST_F(ToolkitFrames, AMissingOrPartialPlacementLeavesTheFrameBaseDefaults)
{
    // The temporary profile is still empty here, so the caller's rectangle counts.
    ASSERT_TRUE(Open(RECT{10, 20, 410, 320}));
    EXPECT_EQ(WindowRect().left, 10);
    EXPECT_EQ(WindowRect().right, 410);
    Close();

    // Only four of the five values: the rectangle the caller gave stays.
    ::WritePrivateProfileStringA("Frame", nullptr, nullptr, app.m_pszProfileName);
    // Status is the value left out. The section is deleted first because closing the frame above
    // wrote a complete set, and its Status would otherwise still be there.
    WriteFrame({{"Left", 500}, {"Top", 500}, {"Right", 900}, {"Bottom", 900}, {"ScreenCX", 1280}, {"ScreenCY", 1024}});
    // Set by hand beforehand, so that a change by the frame would show.
    app.m_nCmdShow = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(Open(RECT{10, 20, 410, 320}));
    EXPECT_EQ(WindowRect().left, 10);
    EXPECT_EQ(WindowRect().bottom, 320);
    EXPECT_EQ(app.m_nCmdShow, SW_SHOWMAXIMIZED) << "the show command stays too";
}

TEST_F(ToolkitFrames, ClosingWritesThePlacementExceptInFullScreen)
{
    ASSERT_TRUE(Open(RECT{40, 50, 640, 550}));
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    ASSERT_TRUE(frame->IsFullScreen());
    EXPECT_EQ(ReadFrame("Left"), 40) << "entering full screen writes the placement";
    EXPECT_EQ(ReadFrame("Bottom"), 550);
    EXPECT_EQ(ReadFrame("ScreenCX"), 1280);
    EXPECT_EQ(ReadFrame("ScreenCY"), 1024);
    const RECT full = WindowRect();
    // The window may reach past the screen, so the checks ask for at least full cover and not for
    // an exact rectangle.
    EXPECT_LE(full.left, 0);
    EXPECT_GE(full.right, 1280);
    EXPECT_FALSE(frame->GetStyle() & WS_CAPTION);
    Close();
    EXPECT_EQ(ReadFrame("Left"), 40) << "closed in full screen: the values of entering stay";
    EXPECT_EQ(ReadFrame("Right"), 640);

    // Back from full screen the window is where it was, and closing writes where it is then.
    ASSERT_TRUE(Open());
    // Opened without a rectangle, so 40 comes from the profile. The screen size is the same as
    // when it was written, and nothing is scaled.
    EXPECT_EQ(WindowRect().left, 40);
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    EXPECT_EQ(WindowRect().left, 40);
    EXPECT_EQ(WindowRect().bottom, 550);
    EXPECT_TRUE(frame->GetStyle() & WS_CAPTION);
    // Moves the window outside full screen, so that closing has a new placement to write in place
    // of 40 and 50.
    frame->SetWindowPos(nullptr, 70, 80, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    Close();
    EXPECT_EQ(ReadFrame("Left"), 70);
    EXPECT_EQ(ReadFrame("Top"), 80);
}

TEST_F(ToolkitFrames, TheFullScreenCommandsAndTheirStates)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    EXPECT_EQ(Update(CtkFrameWnd::kShowFullScreenToolBar).enabled, 0) << "greyed outside full screen";
    EXPECT_EQ(Update(CtkFrameWnd::kToggleFullScreen).checked, 0);
    // The item is enabled because a handler for its command exists.
    EXPECT_EQ(Update(CtkFrameWnd::kToggleFullScreen).enabled, 1) << "the frame carries it out";

    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    EXPECT_EQ(Update(CtkFrameWnd::kToggleFullScreen).checked, 1);
    EXPECT_TRUE(frame->GetFullScreenToolBar().IsVisible());
    RecordingCmdUI shown = Update(CtkFrameWnd::kShowFullScreenToolBar);
    EXPECT_EQ(shown.enabled, 1);
    EXPECT_EQ(shown.checked, 1);

    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kShowFullScreenToolBar);
    // The layout is worked out again before the bar is looked at, so that a change of visibility
    // that was put off takes effect.
    frame->RecalcLayout();
    EXPECT_FALSE(frame->GetFullScreenToolBar().IsVisible());
    EXPECT_EQ(Update(CtkFrameWnd::kShowFullScreenToolBar).checked, 0);
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kShowFullScreenToolBar);
    frame->RecalcLayout();
    EXPECT_TRUE(frame->GetFullScreenToolBar().IsVisible());

    // In full screen the window may grow to the full-screen rectangle and no further.
    MINMAXINFO info{};
    // The structure starts out as zeros, so sizes that equal the window's come from the answer to
    // the message.
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.x, WindowRect().right - WindowRect().left);
    EXPECT_EQ(info.ptMaxTrackSize.y, WindowRect().bottom - WindowRect().top);
}

TEST_F(ToolkitFrames, FullScreenKeepsABarLayoutOfItsOwn)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    ASSERT_EQ(DockBarOf(frame->second), AFX_IDW_DOCKBAR_LEFT);
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    // Moves the bar while in full screen. Each toggle then stores the layout being left and brings
    // back the other: left in the normal window, bottom in full screen.
    frame->DockControlBar(&frame->second, AFX_IDW_DOCKBAR_BOTTOM);
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    EXPECT_EQ(DockBarOf(frame->second), AFX_IDW_DOCKBAR_LEFT) << "the normal layout is back";
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    EXPECT_EQ(DockBarOf(frame->second), AFX_IDW_DOCKBAR_BOTTOM) << "and the full-screen one";
}

TEST_F(ToolkitFrames, CommandsReachTheFocusedPaneBeforeTheApplication)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    frame->SendMessage(WM_COMMAND, 900);
    EXPECT_EQ(app.commands.size(), 1u);
    // With the focus in the pane, the pane answers the command with TRUE and the routing ends
    // there, so the application's count stays at 1.
    frame->pane.SetFocus();
    frame->SendMessage(WM_COMMAND, 900);
    EXPECT_EQ(frame->pane.commands.size(), 1u);
    EXPECT_EQ(app.commands.size(), 1u);
}

TEST_F(ToolkitFrames, MessageBarPromptsComeFromTheMessageServer)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    CtvMessageServer::GetInstance()->Add(100005, "Waiting for you");
    // The text for 100007 is added after this call and is still found below, so a prompt is looked
    // up when it is shown and not when it is registered.
    CtkRegisterCommandMessages();
    CtvMessageServer::GetInstance()->Add(100007, "&Full Screen\nToggles Full Screen mode on and off\nToggle");

    // Planted so that the message has a known earlier id to return.
    frame->m_nIDLastMessage = 815;
    const LRESULT previous = frame->SendMessage(WM_SETMESSAGESTRING, 57345);
    EXPECT_EQ(previous, 815);
    // The bar shows for 57345 the text that the server holds under 100005; for 815 it shows the
    // one under 100007.
    EXPECT_EQ(std::string(frame->status.GetPaneText(0)), "Waiting for you");
    EXPECT_EQ(frame->m_nIDLastMessage, 57345u);
    EXPECT_EQ(frame->m_nIDTracking, 57345u);

    // A menu item being tracked shows its prompt while the menu waits.
    frame->m_nIDTracking = 815;
    frame->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
    // The text has three lines, and the message bar takes the middle one.
    EXPECT_EQ(std::string(frame->status.GetPaneText(0)), "Toggles Full Screen mode on and off");
    EXPECT_EQ(frame->m_nIDLastMessage, 815u);
    // An id of 0 means that nothing is being tracked, and the message bar is blanked.
    frame->m_nIDTracking = 0;
    frame->SendMessage(WM_ENTERIDLE, MSGF_MENU, 0);
    EXPECT_EQ(std::string(frame->status.GetPaneText(0)), "");
    EXPECT_TRUE(app.idles.empty());

    // A dialog box waiting runs the application's idle work.
    frame->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
    // One idle call with a count of 0. The two menu waits before it ran none.
    EXPECT_EQ(app.idles, std::vector<LONG>{0});
}

TEST_F(ToolkitFrames, TheFrameShowsTheProgramsCursorExceptOnItsSizingEdges)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    HCURSOR program = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(CtqWnd::kDefaultCursorResource));
    ASSERT_TRUE(program);
    // The cursor is cleared before each hit, so the one found afterwards was set by this message.
    for (UINT hit : {HTCLIENT, HTCAPTION, HTBORDER, HTCLOSE}) {
        ::SetCursor(nullptr);
        EXPECT_TRUE(frame->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frameWindow), MAKELPARAM(hit, WM_MOUSEMOVE)));
        EXPECT_EQ(::GetCursor(), program) << hit;
    }
    ::SetCursor(nullptr);
    // HTLEFT is a sizing edge and must not get the program's cursor.
    frame->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(frameWindow), MAKELPARAM(HTLEFT, WM_MOUSEMOVE));
    EXPECT_NE(::GetCursor(), program);
}

TEST_F(ToolkitFrames, AResizableBarPaintsInTheLookAndFeelsColours)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    CtkSizingControlBar bar;
    ASSERT_TRUE(bar.Create("Sizing", frame, CSize(100, 100), FALSE, kSecondBarId + 7));
    // The bar has to allow docking before DockControlBar puts it on the right edge.
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
    frame->RecalcLayout();
    const CRect edge = bar.GetSizingEdge();
    ASSERT_FALSE(edge.IsRectEmpty());
    // Lets the waiting paint messages run; the capture would otherwise miss the bar's painting.
    driver.RunUntilIdle();
    const win::Surface picture = driver.Capture(frameWindow);
    RECT window{}, placed{};
    frame->GetWindowRect(&window);
    bar.GetWindowRect(&placed);
    auto at = [&](int x, int y) {
        // The picture starts at the frame's window corner, so the bar's screen position is taken
        // relative to that. Its pixels have red in the high byte and a COLORREF has it in the low
        // one, hence the repacking.
        const uint32_t pixel = picture.Row(placed.top - window.top + y)[placed.left - window.left + x];
        return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    };
    auto colour = [](int id) { return ToColorRef(ClfLookAndFeel::GetColour(id)); };
    EXPECT_EQ(at(edge.right + 20, 40), colour(CtkSizingControlBar::kFaceColour));
    EXPECT_EQ(at(edge.left, 40), colour(CtkSizingControlBar::kEdgeLightColour));
    // The right side of a rectangle is exclusive, so the last column of the edge is right - 1.
    EXPECT_EQ(at(edge.right - 1, 40), colour(CtkSizingControlBar::kEdgeDarkColour));
    // The bar is a local object whose window belongs to the frame, so it is destroyed before it
    // goes out of scope.
    bar.DestroyWindow();
}

TEST_F(ToolkitFrames, ABarOfItsOwnRowIsAsWideAsTheFrame)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    frame->second.SetNewRow(true);
    frame->second.SetRowSize(CtvSize(100, 30));
    frame->DockControlBar(&frame->second, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    // The sizing frame is 4 pixels thick: 800 - 2 * 4 + 4 = 796. The stored row size of 100 is not
    // used while the bar is docked.
    EXPECT_EQ(frame->second.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | LM_STRETCH).cx, 796)
        << "800 less twice the sizing frame, plus 4";
    RECT first{}, second{};
    frame->first.GetWindowRect(&first);
    frame->second.GetWindowRect(&second);
    EXPECT_GE(second.top, first.bottom) << "a row of its own";

    // Floating, it takes its stored row size.
    frame->FloatControlBar(&frame->second, CPoint(300, 300));
    const CSize floating = frame->second.CalcDynamicLayout(-1, LM_HORZ);
    // The stored width of 100 plus the bar's borders, which have to stay under 20 pixels.
    EXPECT_GE(floating.cx, 100);
    EXPECT_LT(floating.cx, 120);
}

TEST_F(ToolkitFrames, ABarWhoseWidgetCannotBeMadeIsNotMade)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    // Counted beforehand, because a failed bar left in the frame's list would be used by a later
    // layout.
    const size_t bars = frame->m_listControlBars.size();
    CtkControlBar failing;
    // The widget answers its own WM_CREATE with -1, so the bar has to give up its window as well.
    EXPECT_FALSE(failing.Create(frame, new BlockWidget(10, 10, true), "Broken", WS_CHILD | WS_VISIBLE | CBRS_TOP,
                                kFirstBarId + 10, true));
    EXPECT_FALSE(failing.m_hWnd);
    CtkControlBar empty;
    // A null widget is refused in the same way.
    EXPECT_FALSE(empty.Create(frame, nullptr, "Empty", WS_CHILD | WS_VISIBLE | CBRS_TOP, kFirstBarId + 11, false));
    EXPECT_EQ(frame->m_listControlBars.size(), bars) << "neither joined the frame";
}

TEST_F(ToolkitFrames, ABarTakesItsWidgetsSizeAndLayout)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    // A fixed widget: its own size within the borders.
    const CSize size = frame->first.CalcFixedLayout(FALSE, TRUE);
    EXPECT_EQ(frame->first.GetBarStyle() & CBRS_FLYBY, 0u);
    RECT widget{};
    frame->first.GetControl()->GetWindowRect(&widget);
    // The widget keeps its 120 pixels, and the bar adds its borders around them.
    EXPECT_EQ(widget.right - widget.left, 120);
    EXPECT_GT(size.cx, 120);
    EXPECT_EQ(frame->GetFullScreenToolBar().GetBarStyle() & CBRS_HIDE_INPLACE, CBRS_HIDE_INPLACE)
        << "the standard tool bar hides in place";

    // A widget with a flow layout: three children of 50 x 20 flow into the length given.
    auto* flowing = new BlockWidget(10, 10);
    CtkToolBar bar;
    ASSERT_TRUE(bar.Create(frame, flowing, "Flow", WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC,
                           kSecondBarId + 5, true));
    // The layout is set once the bar exists. From then on the children decide the size, not the
    // block's own 10 x 10.
    flowing->SetLayout(new CtwLayout(0, 0, 0, false, true));
    for (int id = 1; id <= 3; ++id)
        (new BlockWidget(50, 20))->Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible, flowing, "",
                                           CtvRect(0, 0, 50, 20), id);
    const CSize one = bar.CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK);
    const CSize narrow = bar.CalcDynamicLayout(110, LM_HORZ);
    // Three children of 50 make 150 x 20 in one row, and what is left of the bar's size is its
    // borders. At a length of 110 two children fit in a row and the third wraps, which makes the
    // height 40.
    const CSize borders = one - CSize(150, 20);
    EXPECT_EQ(one.cy - borders.cy, 20) << "docked: the natural size in one row";
    EXPECT_EQ(narrow.cy - borders.cy, 40) << "two rows within 110 pixels";
    // The local bar has to leave the frame before it goes out of scope.
    bar.DestroyWindow();
}

TEST_F(ToolkitFrames, APictureOfTheFrameInFullScreen)
{
    ASSERT_TRUE(Open(RECT{0, 0, 800, 600}));
    // Buttons on the full-screen tool bar, and a widget as the frame's view.
    CtwWidget* tools = frame->GetFullScreenToolBar().GetControl();
    const char* names[] = {"Back", "Full screen", "Next"};
    // The buttons run from 2 to 66, 68 to 132 and 134 to 198, which fits them into the 200 x 28
    // block.
    for (int i = 0; i < 3; ++i)
        (new CtwButton)->Create(tools, names[i], CtvRect(2 + 66 * i, 2, 66 * (i + 1), 26), i + 1);
    CtwWidget view;
    // AFX_IDW_PANE_FIRST makes this the pane that the frame fits into the space left by its bars,
    // so the 100 x 100 given here does not last.
    ASSERT_TRUE(view.Create(CtwWidget::kStyleChild | CtwWidget::kStyleVisible | CtwWidget::kStyleSunken, frame, "",
                            CtvRect(0, 0, 100, 100), AFX_IDW_PANE_FIRST));
    frame->SendMessage(WM_COMMAND, CtkFrameWnd::kToggleFullScreen);
    frame->SetMessageText("Full screen");
    driver.RunUntilIdle();
    const win::Surface picture = driver.Capture(frame->m_hWnd);
    // Writes the picture to the output folder; the check here is that it could be saved.
    ASSERT_TRUE(win::SavePng(picture, test_support::OutputPath("toolkit-frame-full-screen.png")));
    RECT bar{};
    frame->GetFullScreenToolBar().GetWindowRect(&bar);
    EXPECT_GT(bar.right - bar.left, 200);
    EXPECT_TRUE(frame->GetFullScreenToolBar().IsVisible());
    // The view is a local child of the frame, so the frame is destroyed while the view still
    // exists. The null pointer then keeps the fixture from closing the frame again.
    frame->DestroyWindow();
    frame = nullptr;
}

TEST(ToolkitMDIFrame, TheSecondFrameBaseKeepsItsPlacementToo)
{
    win::testing::Driver driver{1280, 1024};
    win::TemporaryFolder folder;
    TestApplication app{folder};
    app.WriteProfileInt("Frame", "Status", SW_SHOWNORMAL);
    // The values were written for 1024 x 768, so on this screen a left of 512 becomes 640 and a
    // bottom of 768 becomes 1024.
    for (auto [entry, value] : {std::pair{"Left", 512}, {"Top", 384}, {"Right", 1024}, {"Bottom", 768},
                                std::pair{"ScreenCX", 1024}, {"ScreenCY", 768}})
        app.WriteProfileInt("Frame", entry, value);
    auto* frame = new CtkMDIFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CFrameWnd::rectDefault));
    RECT rect{};
    frame->GetWindowRect(&rect);
    EXPECT_EQ(rect.left, 640);
    EXPECT_EQ(rect.bottom, 1024);
    // The frame has to have made its mouse tracker along with its own window.
    EXPECT_TRUE(frame->GetMouseTracker() && frame->GetMouseTracker()->m_hWnd);
    frame->DestroyWindow();
}

}  // namespace
}  // namespace toolkit_frame_test
