// The toolkit's dialogs (built in memory around a root widget, and from a resource with widget
// controls), the mouse tracker, the launcher and the tooltip, driven headless.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "core/CtvMessageServer.h"
#include "framework/CtkDialog.h"
#include "framework/CtkDialogRoot_Itf.h"
#include "framework/CtkMouseTracker.h"
#include "framework/CtqApplication.h"
#include "framework/CtqDialog.h"
#include "framework/CtqLauncher.h"
#include "framework/CtqToolTip.h"
#include "framework/CtqWnd.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDataExchange.h"
#include "mfc/CMenu.h"
#include "resources/resource.h"
#include "win/TemporaryFolder.h"
#include "win/WinShell.h"
#include "win/testing/Driver.h"

namespace dialog_test {
namespace {

constexpr int kGroupId = 40;
constexpr int kValueId = 41;

// The root widget of the dialogs: a plain child window that records what the dialog asks of it
// and ends the dialog only when the test allows it.
class TestRoot : public CWnd, public CtkDialogRoot_Itf {
public:
    ~TestRoot() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    CWnd* GetRootWindow() override { return this; }
    void SetGroupId(int id) override { groupId = id; }
    // The rectangle is kept before the window is made, so a test can see what the dialog asked
    // for. A null rectangle falls back to a default one, but the parent must exist because its
    // handle is used.
    bool CreateModal(unsigned, CWnd* parent, const CtvRect* rect, int id) override
    {
        const CtvRect r = rect ? *rect : CtvRect();
        created = r;
        return CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, r.left, r.top, r.Width(), r.Height(), parent->m_hWnd,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id))) != FALSE;
    }
    // The request is counted even when it is refused. Ending with true makes DoModal return 0,
    // while CloseIfAllowed ends with false and makes it return 1; the tests rely on that
    // difference.
    void Ok() override
    {
        ++oks;
        if (allowOk)
            dialog->EndModal(true);
    }
    void CloseIfAllowed() override
    {
        ++closes;
        if (allowClose)
            dialog->EndModal(false);
    }

    // Set by the test once the dialog exists. It must be set before allowOk or allowClose is,
    // since both answers go through this pointer.
    CtkDialog* dialog = nullptr;
    int groupId = -1, oks = 0, closes = 0;
    bool allowOk = false, allowClose = false;
    CtvRect created;
};

// A focused child of the root that asks for every key, as an edit field would, and keeps them.
class KeyTaker : public CWnd {
public:
    std::vector<WPARAM> keys;
    ~KeyTaker() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // This answer tells the dialog manager to leave every key to the control. Without it a
        // Return pressed in the field could be used up as the default button and not arrive as
        // WM_KEYDOWN.
        if (message == WM_GETDLGCODE)
            return DLGC_WANTALLKEYS;
        if (message == WM_KEYDOWN)
            keys.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A toolkit dialog that counts its idle calls and the icons it announces.
class TestDialog : public CtkDialog {
public:
    using CtkDialog::CtkDialog;
    int idles = 0;
    std::vector<std::pair<WPARAM, LPARAM>> icons;
    void OnModalIdle() override { ++idles; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The message is noted as it passes and still goes to the base class, so the dialog
        // behaves as it would without the recording.
        if (message == WM_SETICON)
            icons.emplace_back(wParam, lParam);
        return CtkDialog::WindowProc(message, wParam, lParam);
    }
};

TEST(ToolkitDialog, PixelRectanglesBecomeUnitsOfTheFontlessTemplate)
{
    win::testing::Driver driver;
    struct Case {
        CtvRect rect;
        DWORD style;
        int x, y, cx, cy;  // units
        int width, height;  // the client area, pixels
        uint32_t expectedStyle;
    };
    // The numbers fit 6 x 13 pixels for 4 x 8 units. A width of 600 becomes 400 units and comes
    // back as 600. A height of 400 becomes 246 units, and 246 * 13 / 8 = 399.75 comes back as 400.
    // A height of 480 becomes 296 units and comes back as 481, so whole units can cost a pixel. A
    // style of 0 selects the default; any other is kept.
    const Case cases[] = {
        {CtvRect(10, 20, 610, 420), 0, 7, 12, 400, 246, 600, 400, 0x90C80080},
        // The wizard's size and style.
        {CtvRect(0, 0, 600, 480), 0x90CA0080, 0, 0, 400, 296, 600, 481, 0x90CA0080},
    };
    for (const Case& c : cases) {
        auto* root = new TestRoot;
        CtkDialog dialog(kGroupId, root, c.rect, c.style, nullptr);
        const CtkDialog::TemplateHeader& h = dialog.GetTemplateHeader();
        EXPECT_EQ((std::vector<int>{h.x, h.y, h.cx, h.cy}), (std::vector<int>{c.x, c.y, c.cx, c.cy}));
        EXPECT_EQ(h.style, c.expectedStyle);
        EXPECT_EQ(h.extendedStyle, 1u);
        // The root learns its group from the dialog's constructor, before any window has been
        // made.
        EXPECT_EQ(root->groupId, kGroupId);
        ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Caption")), TRUE);
        CRect client;
        dialog.GetClientRect(&client);
        EXPECT_EQ(client.Width(), c.width);
        EXPECT_EQ(client.Height(), c.height);
        // The root widget covers the client area as the dialog's child 1.
        const CtvRect& r = root->created;
        EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{0, 0, c.width, c.height}));
        EXPECT_EQ(root->GetDlgCtrlID(), 1);
        // These dialogs are created but never run, so no modal loop takes their window down; the
        // test does.
        dialog.DestroyWindow();
    }
    // Without a rectangle the template is 300 x 300 units, and its style differs from the default
    // used when a rectangle is given.
    CtkDialog plain(kGroupId, nullptr, nullptr);
    EXPECT_EQ(plain.GetTemplateHeader().style, 0x90C00080u);
    EXPECT_EQ(plain.GetTemplateHeader().cx, 300);
    EXPECT_EQ(plain.GetTemplateHeader().cy, 300);
}

TEST(ToolkitDialog, AnEmptyCaptionStillMakesAValidTemplate)
{
    win::testing::Driver driver;
    CtkDialog dialog(kGroupId, new TestRoot, CtvRect(0, 0, 200, 100), 0, nullptr);
    ASSERT_EQ(dialog.CreateFromTemplate(CtvString("")), TRUE);
    char title[8] = "x";
    // The return value is the number of characters copied, which is zero for an empty caption.
    EXPECT_EQ(dialog.GetWindowText(title, sizeof title), 0);
    dialog.DestroyWindow();
}

TEST(ToolkitDialog, EscapeClosesOnlyThroughTheRootWidgetsCheck)
{
    win::testing::Driver driver;
    auto* root = new TestRoot;
    TestDialog dialog(kGroupId, root, CtvRect(0, 0, 300, 200), 0, nullptr);
    root->dialog = &dialog;
    ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Escape")), TRUE);
    // DoModal does not return until the dialog ends, so the steps are queued before it and run
    // inside its loop. They run in order, and the second sees what the first key did.
    driver.Then([&] {
        root->SetFocus();
        driver.PressKey(VK_ESCAPE);
    });
    driver.Then([&] {
        EXPECT_EQ(root->closes, 1);
        EXPECT_TRUE(dialog.IsWindowVisible());  // refused: still open
        root->allowClose = true;
        driver.PressKey(VK_ESCAPE);
    });
    // The root ends the dialog with false, and the result of that is 1. The refused first Escape
    // ended nothing.
    EXPECT_EQ(dialog.DoModal(), 1);
    // The root is read after the dialog's window is gone, so the counters depend on the root
    // object outliving its window.
    EXPECT_EQ(root->closes, 2);
    EXPECT_EQ(root->oks, 0);
    EXPECT_GT(dialog.idles, 0);
    EXPECT_EQ(dialog.GetSafeHwnd(), nullptr);  // destroyed after the run
}

TEST(ToolkitDialog, ReturnRunsTheRootWidgetsOkAndIsPassedOn)
{
    win::testing::Driver driver;
    auto* root = new TestRoot;
    CtkDialog dialog(kGroupId, root, CtvRect(0, 0, 300, 200), 0, nullptr);
    root->dialog = &dialog;
    ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Return")), TRUE);
    KeyTaker field;
    // The field is a child of the root's window, which exists only once the dialog has been
    // created from its template. Its own window goes with the dialog's, before the field object is
    // destroyed.
    ASSERT_TRUE(field.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 50, 20, root->m_hWnd,
                               nullptr));
    driver.Then([&] {
        field.SetFocus();
        driver.PressKey(VK_RETURN);
    });
    driver.Then([&] {
        // The root's Ok refused (a group that cannot be applied): the dialog manager's own IDOK
        // does not end the dialog behind its back.
        EXPECT_EQ(root->oks, 1);
        EXPECT_TRUE(dialog.IsWindowVisible());
        root->allowOk = true;
        driver.PressKey(VK_RETURN);
    });
    // The root ended the dialog with true, which DoModal reports as 0.
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(root->oks, 2);
    // Both presses also reached the focused field. The dialog reacts to Return without taking it
    // away from the control.
    EXPECT_EQ(field.keys, (std::vector<WPARAM>{VK_RETURN, VK_RETURN}));
}

TEST(ToolkitDialog, TheCloseBoxAsksTheRootWidgetAndWithoutOneCancels)
{
    win::testing::Driver driver;
    auto* root = new TestRoot;
    CtkDialog dialog(kGroupId, root, CtvRect(0, 0, 300, 200), 0, nullptr);
    root->dialog = &dialog;
    // The root agrees from the start, so a single close request is enough to end the loop.
    root->allowClose = true;
    ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Close")), TRUE);
    driver.Then([&] { dialog.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(dialog.DoModal(), 1);
    EXPECT_EQ(root->closes, 1);

    // With no root widget there is nobody to ask, and the dialog closes by itself with the same
    // result, 1.
    CtkDialog bare(kGroupId, nullptr, CtvRect(0, 0, 300, 200), 0, nullptr);
    ASSERT_EQ(bare.CreateFromTemplate(CtvString("Bare")), TRUE);
    driver.Then([&] { bare.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(bare.DoModal(), 1);
}

TEST(ToolkitDialog, MaximizeAndSizeAreGreyedWithoutAMaximizeBox)
{
    win::testing::Driver driver;
    // The same style is tried with and without the maximize box, so the box is the only thing that
    // can account for a difference in the menu.
    for (const DWORD style : {DWORD{0x90C80080}, DWORD{0x90C80080 | WS_MAXIMIZEBOX}}) {
        CtkDialog dialog(kGroupId, nullptr, CtvRect(0, 0, 200, 100), style, nullptr);
        ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Menu")), TRUE);
        CMenu bar, commands;
        bar.CreateMenu();
        commands.CreatePopupMenu();
        commands.AppendMenu(MF_STRING, SC_SIZE, "Size");
        commands.AppendMenu(MF_STRING, SC_MAXIMIZE, "Maximize");
        commands.AppendMenu(MF_STRING, SC_CLOSE, "Close");
        // The commands sit in a popup below the bar, and the bar is what WM_INITMENU hands to the
        // dialog. The greying therefore has to reach into the submenu, where the state is read
        // back.
        bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(commands.GetSafeHmenu()), "System");
        dialog.SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(bar.GetSafeHmenu()), 0);
        const bool greyed = !(style & WS_MAXIMIZEBOX);
        for (const UINT command : {UINT(SC_SIZE), UINT(SC_MAXIMIZE)})
            EXPECT_EQ((::GetMenuState(commands, command, MF_BYCOMMAND) & MF_GRAYED) != 0, greyed) << command;
        // Close stays available with either style; only the two size commands depend on the box.
        EXPECT_EQ(::GetMenuState(commands, UINT(SC_CLOSE), MF_BYCOMMAND) & MF_GRAYED, 0u);
        dialog.DestroyWindow();
    }
}

TEST(ToolkitDialog, AMissingIconFileStillAnnouncesEmptyIcons)
{
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    TestDialog dialog(kGroupId, nullptr, CtvRect(0, 0, 200, 100), 0, nullptr);
    // The path lies in a fresh temporary folder, so no such file can exist. It is set before
    // creation because the icons are announced while the window is being made.
    dialog.SetIconFile(CtvString(folder.Windows("missing.ico").c_str()));
    ASSERT_EQ(dialog.CreateFromTemplate(CtvString("Icon")), TRUE);
    // A null handle is sent for the big icon first and then for the small one. A dialog that was
    // given no icon file sends neither message.
    const std::vector<std::pair<WPARAM, LPARAM>> expected{{ICON_BIG, 0}, {ICON_SMALL, 0}};
    EXPECT_EQ(dialog.icons, expected);
    dialog.DestroyWindow();

    TestDialog none(kGroupId, nullptr, CtvRect(0, 0, 200, 100), 0, nullptr);
    ASSERT_EQ(none.CreateFromTemplate(CtvString("No icon")), TRUE);
    EXPECT_TRUE(none.icons.empty());
    none.DestroyWindow();
}

// A kernel part with one value and the dialog's group.
class KernelPart : public CtvDataServerPart {
public:
    // The ids are declared to the data server, which then directs the value and the group to this
    // part.
    void DeclareIds() override
    {
        RegisterValue(kValueId);
        RegisterGroup(kGroupId);
    }
    void GetValue(CtvDataControl* c) override { c->SetInt(17); }
    void ApplyGroup(int id) override { applied.push_back(id); }
    bool CanApplyGroup(int) override { return canApply; }
    std::vector<int> applied;
    // Starts as false so that the first OK is refused. The test switches it on before the second.
    bool canApply = false;
};

// The application as widget server, recording the group refreshes.
class TestApplication : public CtqApplication {
public:
    explicit TestApplication(const win::TemporaryFolder& folder) : CtqApplication("Orbisnap")
    {
        InitApplication();
        // The settings name is replaced so that the application reads and writes in the test's
        // temporary folder. The old text is released with free and the new one comes from strdup,
        // so it can be released in the same way later.
        std::free(const_cast<char*>(m_pszProfileName));
        m_pszProfileName = strdup(folder.Windows("settings.ini").c_str());
    }
    // The refresh is noted and then carried out by the base class, because the widget must really
    // receive its value.
    void RefreshGroup(int groupId, int flags) override
    {
        refreshes.emplace_back(groupId, flags);
        CtqApplication::RefreshGroup(groupId, flags);
    }
    std::vector<std::pair<int, int>> refreshes;
};

// A dialog control turned into a widget, showing the values it receives.
class ValueWidget : public CtqWnd {
public:
    std::vector<int> values;
    int idleUpdates = 0;
    CtvTool* GetTool() override { return nullptr; }
    void SetEnabled(bool) override {}
    void SetShown(bool) override {}
    // Each delivery from the kernel is kept, so the last entry is what the widget would be
    // showing.
    void UpdateValue() override { values.push_back(GetValueData().GetInt()); }
    void OnIdleUpdate() override { ++idleUpdates; }
};

class WidgetDialog : public CtqDialog {
public:
    WidgetDialog() : CtqDialog(IDD_WIDGET_DIALOG) {}
    int GetGroupId() override { return kGroupId; }
    // The exchange attaches the widget object to the control from the resource. BindControls then
    // names the kernel value that the same control shows.
    void DoDataExchange(CDataExchange* exchange) override { ExchangeControl(exchange, IDC_WIDGET, widget); }
    void BindControls() override { BindControl(IDC_WIDGET, kValueId, 0); }
    ValueWidget widget;
};

TEST(ResourceDialog, RefreshesItsGroupWhenShownAndAppliesItOnOk)
{
    win::testing::Driver driver;
    win::TemporaryFolder folder;
    TestApplication app(folder);
    KernelPart part;
    CtvDataServer kernel;
    kernel.AttachPart(&part);
    app.SetDataServer(&kernel);
    CtvMessageServer::GetInstance()->Add(CtqDialog::kDefaultOkCaptionId, "&OK");
    CtvMessageServer::GetInstance()->Add(CtqDialog::kDefaultCancelCaptionId, "&Annuler");

    WidgetDialog dialog;
    driver.Then([&] {
        // The list is searched instead of compared whole, because other refreshes may be recorded
        // too. What matters is that the dialog's group was asked for with all 16 low bits set.
        EXPECT_NE(std::find(app.refreshes.begin(), app.refreshes.end(), std::make_pair(kGroupId, 0xFFFF)),
                  app.refreshes.end());
        EXPECT_FALSE(dialog.widget.values.empty());
        // 17 is what KernelPart::GetValue sets, so the value has come all the way from the kernel
        // to the control.
        EXPECT_EQ(dialog.widget.values.back(), 17);
        char caption[32] = "";
        ::GetWindowTextA(::GetDlgItem(dialog.m_hWnd, IDCANCEL), caption, sizeof caption);
        EXPECT_STREQ(caption, "&Annuler");
        // Every half second the panes among the controls update themselves.
        driver.AdvanceTime(1000);
    });
    driver.Then([&] {
        // The clock was advanced by 1000 ms, which holds two half-second updates.
        EXPECT_EQ(dialog.widget.idleUpdates, 2);
        dialog.SendMessage(WM_COMMAND, IDOK, 0);  // the group cannot be applied: stays
    });
    driver.Then([&] {
        EXPECT_TRUE(dialog.IsWindowVisible());
        // The part was asked whether the group can be applied and refused, so ApplyGroup was not
        // called and the dialog stayed open.
        EXPECT_TRUE(part.applied.empty());
        part.canApply = true;
        dialog.SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(part.applied, std::vector<int>{kGroupId});
    // The kernel is declared after the application and is therefore destroyed before it. The
    // application must let go of it first.
    app.SetDataServer(nullptr);
    // The message server is shared by the whole process, so the captions are removed before
    // another test looks at them.
    CtvMessageServer::GetInstance()->Clear();
}

// A view that records the pointer's visits.
class TrackedView : public CtqWnd {
public:
    std::vector<std::string> log;
    ~TrackedView() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
    CtvTool* GetTool() override { return nullptr; }
    void SetEnabled(bool) override {}
    void SetShown(bool) override {}
    void OnMouseEnter(const CtvPoint& p) override { log.push_back("enter " + Text(p)); }
    void OnMouseHover(const CtvPoint& p) override { log.push_back("hover " + Text(p)); }
    void OnMouseLeave() override { log.push_back("leave"); }

private:
    static std::string Text(const CtvPoint& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
};

TEST(MouseTracker, TellsViewsWhenThePointerEntersHoversAndLeaves)
{
    win::testing::Driver driver;
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr));
    TrackedView a, b;
    CWnd plain;
    ASSERT_TRUE(a.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(b.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 100, 0, 100, 100, frame.m_hWnd, nullptr));
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 200, 0, 100, 100, frame.m_hWnd, nullptr));
    CtkMouseTracker tracker;
    ASSERT_TRUE(tracker.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 0, 0, frame.m_hWnd, nullptr));
    // The tracker looks at the pointer when this message arrives, not when the mouse moves. Each
    // call therefore stands for one idle pass, and the number of calls decides how many log
    // entries there can be.
    auto idle = [&] { tracker.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0); };

    driver.MoveTo(a, POINT{5, 6});
    idle();
    idle();
    driver.MoveTo(a, POINT{7, 8});
    idle();
    driver.MoveTo(b, POINT{1, 2});
    idle();
    // One idle pass over `b` has happened, so it has been entered but not yet hovered.
    EXPECT_EQ(CtkMouseTracker::GetTrackedView(), static_cast<CtvView*>(&b));
    driver.MoveTo(plain, POINT{3, 3});
    idle();
    // The second pass over a window that is not a view adds nothing: the leave is reported once.
    idle();
    // The first pass enters at (5, 6). The second finds the pointer at rest on the same view and
    // hovers there, the third hovers at the new point, and the move to `b` brings the leave.
    EXPECT_EQ(a.log, (std::vector<std::string>{"enter 5,6", "hover 5,6", "hover 7,8", "leave"}));
    EXPECT_EQ(b.log, (std::vector<std::string>{"enter 1,2", "leave"}));
    EXPECT_EQ(CtkMouseTracker::GetTrackedView(), nullptr);

    // A view that went away while remembered is not told that the pointer left.
    {
        TrackedView gone;
        ASSERT_TRUE(gone.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, 300, 0, 100, 100, frame.m_hWnd, nullptr));
        driver.MoveTo(gone, POINT{4, 4});
        idle();
        // The view is destroyed at the end of this block while the tracker still remembers it. The
        // next pass must find the new view without calling the old one.
        ASSERT_EQ(gone.log, std::vector<std::string>{"enter 4,4"});
    }
    driver.MoveTo(a, POINT{2, 2});
    idle();
    EXPECT_EQ(a.log.back(), "enter 2,2");
    tracker.DestroyWindow();
    plain.DestroyWindow();
    // The views `a` and `b` are children of the frame, so their windows go with it.
    frame.DestroyWindow();
}

TEST(Launcher, OpensWithTheShellsOpenVerbAndReportsItsAnswer)
{
    {
        // While it lives, the recorder answers in place of the shell and no program is started. It
        // says yes until its answer is changed.
        win::ShellRequestRecorder recorder;
        EXPECT_TRUE(CtqLauncher::Open(CtvString("https://example.org/help")));
        recorder.answer = false;
        EXPECT_FALSE(CtqLauncher::Open(CtvString("mailto:help@example.org")));
        ASSERT_EQ(recorder.requests.size(), 2u);
        const win::ShellOpenRequest& r = recorder.requests[0];
        EXPECT_EQ(r.verb, "open");
        EXPECT_EQ(r.file, "https://example.org/help");
        EXPECT_EQ(r.parameters, "");
        EXPECT_EQ(r.directory, "");
        EXPECT_EQ(r.showCommand, SW_SHOWNORMAL);
    }
    // A document that does not exist is refused before any program is asked.
    win::TemporaryFolder folder;
    EXPECT_FALSE(CtqLauncher::Open(CtvString(folder.Windows("absent.pdf").c_str())));
}

TEST(ToolTip, RegistersTextsAndMessagesForTheWholePane)
{
    win::testing::Driver driver;
    TrackedView pane;
    ASSERT_TRUE(pane.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr));
    // This view never gets a window, which a tooltip needs, so Create must refuse it.
    TrackedView windowless;
    CtqToolTip tip;
    EXPECT_FALSE(tip.Create(&windowless));
    ASSERT_TRUE(tip.Create(&pane));
    EXPECT_EQ(tip.GetPane(), static_cast<CtvPane*>(&pane));
    EXPECT_TRUE(::GetWindowLongA(tip.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);

    CtvMessageServer::GetInstance()->Add(900, "Zoom");
    // The cast selects the overload that takes a text. A null text registers nothing, as the count
    // of 0 below confirms.
    EXPECT_FALSE(tip.AddTool(static_cast<const char*>(nullptr)));
    EXPECT_FALSE(tip.AddTool(901));  // no such message
    EXPECT_EQ(tip.GetToolCount(), 0);
    // The number is looked up in the message server, and 900 was added just above. A tool is
    // registered only when its text is found.
    EXPECT_TRUE(tip.AddTool(900));
    EXPECT_EQ(tip.GetToolCount(), 1);
    tip.DelTool();
    EXPECT_EQ(tip.GetToolCount(), 0);
    EXPECT_TRUE(tip.AddTool(&pane, "Pan"));
    EXPECT_EQ(tip.GetToolCount(), 1);
    CtvMessageServer::GetInstance()->Clear();
}

}  // namespace
}  // namespace dialog_test
