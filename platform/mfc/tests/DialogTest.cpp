// Dialogs of the class library: modal from a resource or from memory, nested to any depth,
// modeless ones that end themselves, and the idle protocol of the modal loop.
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogTemplateBuilder.h"
#include "MfcTestSupport.h"
#include "mfc/CCmdUI.h"
#include "mfc/CDialog.h"
#include "win/WinCommonControls.h"
#include "resources/resource.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;
using testdialogs::DialogTemplateBuilder;
using testdialogs::TemplateInMemory;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// A dialog of the program's resources whose "Apply" runs a handler the test gives.
class ApplyDialog : public CDialog {
public:
    explicit ApplyDialog(CWnd* parent = nullptr) : CDialog(IDD_ROUTING, parent) {}
    std::function<void(ApplyDialog&)> onApply;
    void OnApply()
    {
        if (onApply)
            onApply(*this);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ApplyDialog, CDialog)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
END_MESSAGE_MAP()

TEST(ModalDialogs, FromAResourceAndFromMemoryEachAnswerTheirButton)
{
    win::testing::Driver driver;
    TestApp app;
    struct Case {
        int button;
        INT_PTR result;
    };
    for (const Case c : {Case{IDOK, IDOK}, Case{IDCANCEL, IDCANCEL}}) {
        CDialog dialog(IDD_SIMPLE);
        HWND seen = nullptr;
        driver.Then([&] {
            seen = dialog.m_hWnd;
            EXPECT_TRUE(::IsWindowVisible(seen)) << "shown once the loop is idle";
            driver.Click(dialog.GetDlgItem(c.button)->m_hWnd);
        });
        EXPECT_EQ(dialog.DoModal(), c.result);
        EXPECT_FALSE(::IsWindow(seen));
        EXPECT_EQ(dialog.m_hWnd, nullptr);
    }

    // A template a program builds from pixels: 600 x 480 by the 2/3 and 8/13 factors, no font.
    DialogTemplateBuilder b(false, WS_POPUP | WS_CAPTION, 0, 0, 0, 400, 296, "Built");
    b.Item(0x80, "", "OK", IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 10, 10, 50, 14);
    TemplateInMemory memory(b.Bytes());
    CDialog built;
    ASSERT_TRUE(built.InitModalIndirect(memory.As<DLGTEMPLATE>()));
    driver.Then([&] {
        CRect client;
        built.GetClientRect(&client);
        EXPECT_EQ(client.Width(), 600);
        EXPECT_EQ(client.Height(), 481);
        driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(built.DoModal(), IDOK);
    EXPECT_TRUE(driver.ScriptDone());
}

TEST(ModalDialogs, NestedDialogsEndedFromAClickHandlerEachReturnTheirOwnCode)
{
    win::testing::Driver driver;
    TestApp app;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    app.m_pMainWnd = &owner;

    ApplyDialog outer(&owner);
    INT_PTR innerResult = 0;
    outer.onApply = [&](ApplyDialog& self) {
        ApplyDialog inner(&self);
        inner.onApply = [&](ApplyDialog& innerSelf) {
            innerSelf.EndDialog(5);
            self.EndDialog(7);  // the outer loop must wait until the inner one is gone
        };
        driver.Then([&] {
            EXPECT_FALSE(self.IsWindowEnabled()) << "the outer dialog waits for the inner one";
            driver.Click(inner.GetDlgItem(IDC_APPLY)->m_hWnd);
        });
        innerResult = inner.DoModal();
        EXPECT_TRUE(::IsWindow(self.m_hWnd)) << "ended, but its loop has not returned yet";
    };
    driver.Then([&] {
        EXPECT_FALSE(owner.IsWindowEnabled());
        driver.Click(outer.GetDlgItem(IDC_APPLY)->m_hWnd);
    });
    EXPECT_EQ(outer.DoModal(), 7);
    EXPECT_EQ(innerResult, 5);
    EXPECT_TRUE(owner.IsWindowEnabled());
    EXPECT_TRUE(driver.ScriptDone());
    app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}

TEST(ModalDialogs, AfterASubDialogTheParentHasItsControlAndKeysBackAtOnce)
{
    // The button that opened the sub-dialog has the focus again however the sub-dialog ends, and
    // Tab and Return work in the parent without a click first.
    win::testing::Driver driver;
    TestApp app;
    struct Case {
        const char* ending;
        std::function<void(CDialog&)> end;
    };
    const Case cases[] = {
        {"OK clicked", [&](CDialog& inner) { driver.Click(inner.GetDlgItem(IDOK)->m_hWnd); }},
        {"Return", [&](CDialog&) { driver.PressKey(VK_RETURN); }},
        {"Escape", [&](CDialog&) { driver.PressKey(VK_ESCAPE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ending);
        ApplyDialog outer;
        HWND apply = nullptr;
        // Steps run in the order given: those for the parent come once the sub-dialog's is given.
        auto thenInTheParent = [&] {
            driver.Then([&] {
                EXPECT_EQ(::GetActiveWindow(), outer.m_hWnd);
                EXPECT_EQ(::GetFocus(), apply);
                driver.PressKey(VK_TAB);
            });
            driver.Then([&] {
                EXPECT_EQ(::GetFocus(), outer.GetDlgItem(IDC_REFLECTED)->m_hWnd);
                driver.PressKey(VK_TAB);
            });
            driver.Then([&] {
                EXPECT_EQ(::GetFocus(), outer.GetDlgItem(IDC_EDIT)->m_hWnd);
                driver.PressKey(VK_RETURN);  // the default button: OK
            });
        };
        outer.onApply = [&](ApplyDialog& self) {
            CDialog inner(IDD_SIMPLE, &self);
            driver.Then([&] { c.end(inner); });
            thenInTheParent();
            inner.DoModal();
        };
        driver.Then([&] {
            apply = outer.GetDlgItem(IDC_APPLY)->m_hWnd;
            driver.Click(apply);
        });
        EXPECT_EQ(outer.DoModal(), IDOK);
        EXPECT_TRUE(driver.ScriptDone());
    }
}

// A dialog of IDD_SIMPLE (template position 0, 0) that may place itself in OnInitDialog.
class PlacedDialog : public CDialog {
public:
    explicit PlacedDialog(CWnd* parent, std::optional<POINT> place = {}) : CDialog(IDD_SIMPLE, parent), m_place(place) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (m_place)
            SetWindowPos(nullptr, m_place->x, m_place->y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return TRUE;
    }
    std::optional<POINT> m_place;
};

TEST(ModalDialogs, AnUnplacedModalDialogIsCentredOnItsOwner)
{
    win::testing::Driver driver(1024, 768);
    TestApp app;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 300, 200, 400, 300, nullptr, 0));
    struct Case {
        const char* what;
        CWnd* parent;
        std::optional<POINT> place;
        POINT centre;  // of the dialog as it shows
    };
    const Case cases[] = {
        {"owned: centred on the owner", &owner, {}, {500, 350}},
        {"no owner: centred on the screen", nullptr, {}, {512, 384}},
        {"placed by itself: stays", &owner, POINT{40, 30}, {0, 0}},
    };
    for (const Case& c : cases) {
        // Without a parent the dialog would belong to the active window: none is.
        owner.ShowWindow(c.parent ? SW_SHOW : SW_HIDE);
        PlacedDialog dialog(c.parent, c.place);
        RECT shown{};
        driver.Then([&] {
            dialog.GetWindowRect(&shown);
            driver.PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL) << c.what;
        if (c.place) {
            EXPECT_EQ(shown.left, c.place->x) << c.what;
            EXPECT_EQ(shown.top, c.place->y) << c.what;
        } else {
            EXPECT_LE(std::abs((shown.left + shown.right) / 2 - c.centre.x), 1) << c.what;
            EXPECT_LE(std::abs((shown.top + shown.bottom) / 2 - c.centre.y), 1) << c.what;
        }
    }
    owner.DestroyWindow();
}

TEST(ModalDialogs, WithoutAParentTheDialogBelongsToTheModalDialogUp)
{
    // The main window's modal dialog opens another without naming a parent: the new one is owned
    // by the dialog up, which waits disabled, not by the main window.
    win::testing::Driver driver;
    TestApp app;
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, "Static", "main", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    app.m_pMainWnd = &main;
    ApplyDialog outer(&main);
    HWND innerOwner = nullptr, outerWindow = nullptr;
    bool outerEnabled = true;
    outer.onApply = [&](ApplyDialog&) {
        CDialog inner(IDD_SIMPLE);
        driver.Then([&] {
            innerOwner = ::GetWindow(inner.m_hWnd, GW_OWNER);
            outerEnabled = outer.IsWindowEnabled();
            driver.PressKey(VK_ESCAPE);
            driver.Then([&] { driver.PressKey(VK_ESCAPE); });  // then the outer one
        });
        inner.DoModal();
    };
    driver.Then([&] {
        outerWindow = outer.m_hWnd;
        driver.Click(outer.GetDlgItem(IDC_APPLY)->m_hWnd);
    });
    EXPECT_EQ(outer.DoModal(), IDCANCEL);
    EXPECT_EQ(innerOwner, outerWindow);
    EXPECT_FALSE(outerEnabled);
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

// A modeless dialog that deletes itself when its window goes, and opens a modal one as it does.
class SelfEndingDialog : public ApplyDialog {
public:
    explicit SelfEndingDialog(bool* gone, INT_PTR* modalResult) : m_gone(gone), m_modalResult(modalResult) {}
    void PostNcDestroy() override
    {
        CDialog last(IDD_SIMPLE);
        *m_modalResult = last.DoModal();
        *m_gone = true;
        delete this;
    }

private:
    bool* m_gone;
    INT_PTR* m_modalResult;
};

TEST(ModelessDialogs, ADialogDestroyedFromItsOwnHandlerOpensAModalOneAsItGoes)
{
    win::testing::Driver driver;
    TestApp app;
    bool gone = false;
    INT_PTR modalResult = 0;
    auto* dialog = new SelfEndingDialog(&gone, &modalResult);
    dialog->onApply = [](ApplyDialog& self) { self.DestroyWindow(); };
    ASSERT_TRUE(dialog->Create(IDD_ROUTING));
    dialog->ShowWindow(SW_SHOW);
    driver.Then([&] { driver.PressKey(VK_ESCAPE); });  // the modal dialog of PostNcDestroy
    driver.Click(dialog->GetDlgItem(IDC_APPLY)->m_hWnd);
    EXPECT_TRUE(gone);
    EXPECT_EQ(modalResult, IDCANCEL);
    EXPECT_TRUE(driver.ScriptDone());
}

// Counts the idle messages of the modal loop; the dialog wants two rounds of idle time.
class IdleDialog : public CDialog {
public:
    IdleDialog() : CDialog(IDD_SIMPLE) {}
    int kicks = 0;
    LRESULT OnKickIdle(WPARAM, LPARAM count) { return ++kicks, count < 1; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IdleDialog, CDialog)
    ON_MESSAGE(WM_KICKIDLE, OnKickIdle)
END_MESSAGE_MAP()

class IdleOwner : public CWnd {
public:
    int enterIdle = 0;
    void OnEnterIdle(UINT kind, CWnd*)
    {
        if (kind == MSGF_DIALOGBOX)
            ++enterIdle;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(IdleOwner, CWnd)
    ON_WM_ENTERIDLE()
END_MESSAGE_MAP()

TEST(ModalDialogs, IdleMessagesAndAQuitThatEndsTheLoopAndIsPostedAgain)
{
    win::testing::Driver driver;
    TestApp app;
    IdleOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, 0));
    app.m_pMainWnd = &owner;
    IdleDialog dialog;
    driver.Then([] { PostQuitMessage(9); });
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_EQ(owner.enterIdle, 1) << "once, on the first idle pass";
    EXPECT_EQ(dialog.kicks, 2) << "until the dialog answers 0";
    MSG message{};
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 9u);
    EXPECT_TRUE(owner.IsWindowEnabled());
    app.m_pMainWnd = nullptr;
    owner.DestroyWindow();
}

// A dialog with tooltips: its buttons by their string ids, and a strip of its own by a hit test.
class TippedDialog : public CDialog {
public:
    TippedDialog() : CDialog(IDD_ROUTING) {}
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        EnableToolTips();
        return TRUE;
    }
    INT_PTR OnToolHitTest(CPoint point, TTTOOLINFOA* info) const override
    {
        const CRect strip(0, 100, 40, 120);  // below the controls
        if (!strip.PtInRect(point))
            return CDialog::OnToolHitTest(point, info);
        info->hwnd = m_hWnd;
        info->uId = IDS_SHARED;
        info->rect = strip;
        info->lpszText = LPSTR_TEXTCALLBACKA;
        return IDS_SHARED;
    }
};

TEST(ToolTips, ToolsShowTheStringOfTheirId)
{
    win::testing::Driver driver;
    TestApp app;
    TippedDialog dialog;
    HWND tip = nullptr;
    auto tipText = [&] { return ::IsWindowVisible(tip) ? driver.Inspect(tip).text : std::string("<hidden>"); };
    std::vector<std::string> shown;
    auto hover = [&](std::function<void()> move) {
        driver.Then(std::move(move));
        driver.Then([&] { driver.AdvanceTime(600); });
        driver.Then([&] {
            tip = driver.FindTopLevel(TOOLTIPS_CLASSA);
            ASSERT_TRUE(tip);
            shown.push_back(tipText());
        });
    };
    hover([&] { driver.MoveTo(dialog.GetDlgItem(IDC_APPLY)->m_hWnd); });
    hover([&] { driver.MoveTo(dialog.m_hWnd, POINT{20, 110}); });
    hover([&] { driver.MoveTo(dialog.GetDlgItem(IDC_EDIT)->m_hWnd); });  // no string of that id
    driver.Then([&] { driver.Click(dialog.GetDlgItem(IDOK)->m_hWnd); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, (std::vector<std::string>{"Apply now", "text of the program", "<hidden>"}));
}

}  // namespace
