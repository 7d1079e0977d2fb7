// Property sheets of the class library: pages that exchange their data, refuse to be left or to
// apply, modeless sheets that hide and come back, and a sheet's end that opens a dialog.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDialog.h"
#include "mfc/CPropertyPage.h"
#include "mfc/CPropertySheet.h"
#include "resources/resource.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

// Both page classes write here, and the list outlives a test, so a test that compares it has to
// clear it first. Being a local static, it is built on first use.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

class NamePage : public CPropertyPage {
public:
    NamePage() : CPropertyPage(IDD_PAGE_NAME) {}
    CString name = "first";
    bool refuseToLeave = false;
    // One line serves both directions: the exchange object says whether the field is filled from
    // the member or the member read from the field.
    void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, IDC_NAME, name); }
    BOOL OnSetActive() override
    {
        Calls().push_back("name active");
        return CPropertyPage::OnSetActive();
    }
    // The call is logged before the decision, so a refused leave shows in the list too. When
    // refusing, the base is not called, and it is the base that reads the fields; name then keeps
    // its old value.
    BOOL OnKillActive() override
    {
        Calls().push_back("name leave");
        return !refuseToLeave && CPropertyPage::OnKillActive();
    }
    // Reached through the base's OnApply, as this page has no OnApply of its own. Logging the
    // value shows that the data had been exchanged by then.
    void OnOK() override { Calls().push_back("name ok " + std::string(static_cast<LPCSTR>(name))); }
    void OnCancel() override { Calls().push_back("name cancel"); }
};

class SizePage : public CPropertyPage {
public:
    // The second argument replaces the template's caption as the tab's title, which the test reads
    // back as "Dimensions".
    SizePage() : CPropertyPage(IDD_PAGE_SIZE, IDS_SIZE_PAGE) {}
    int size = 12;
    bool refuseToApply = false;
    void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, IDC_INT, size); }
    // Logs the moment the page's window is made, which happens when the page is first activated
    // and not when it is added.
    BOOL OnInitDialog() override
    {
        Calls().push_back("size init");
        return CPropertyPage::OnInitDialog();
    }
    // FALSE keeps the sheet open. As with leaving a page, the base is skipped on refusal.
    BOOL OnApply() override
    {
        Calls().push_back("size apply");
        return !refuseToApply && CPropertyPage::OnApply();
    }
    BOOL OnQueryCancel() override
    {
        Calls().push_back("size query cancel");
        return TRUE;
    }
};

HWND Tab(CPropertySheet& sheet) { return sheet.GetTabControl() ? sheet.GetTabControl()->m_hWnd : nullptr; }

// Middle of a tab in the tab control's own coordinates. A tab spanning 50 to 110 across and 2 to
// 22 down gives (80, 12). If the control has no such tab, r stays zero and the result is (0, 0).
POINT TabCentre(CPropertySheet& sheet, int index)
{
    RECT r{};
    ::SendMessageA(Tab(sheet), TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(CPropertySheet, PagesExchangeTheirDataAndMayRefuse)
{
    win::testing::Driver driver;
    TestApp app;
    Calls().clear();
    NamePage name;
    SizePage size;
    CPropertySheet sheet(IDS_SHEET);
    // The flag is read when the sheet's window is built, so it has to be set before DoModal. The
    // first step checks that the Apply button is absent.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.AddPage(&name);
    sheet.AddPage(&size);
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &name);
    name.refuseToLeave = true;
    // The steps are queued before DoModal because that call does not return until the sheet has
    // ended. A step ends with its click, and the following step looks at the outcome.
    driver.Then([&] {
        ASSERT_TRUE(sheet.m_hWnd);
        CString caption;
        sheet.GetWindowText(caption);
        EXPECT_EQ(caption, "Object");
        EXPECT_EQ(driver.Inspect(name.GetDlgItem(IDC_NAME)->m_hWnd).text, "first");
        EXPECT_FALSE(sheet.GetDlgItem(ID_APPLY_NOW));
        TCITEMA item{};
        char title[32] = "";
        item.mask = TCIF_TEXT;
        // The caller supplies the buffer for the title, and cchTextMax limits how much is written
        // to it.
        item.pszText = title;
        item.cchTextMax = sizeof title;
        sheet.GetTabControl()->GetItem(1, &item);
        EXPECT_STREQ(title, "Dimensions") << "the page's caption string names its tab";
        driver.Click(Tab(sheet), TabCentre(sheet, 1));
    });
    driver.Then([&] {
        EXPECT_EQ(sheet.GetActivePage(), &name) << "a refused leave keeps the page";
        EXPECT_FALSE(size.m_hWnd) << "the other page is not made yet";
        name.refuseToLeave = false;
        // Changes just the text in the window; the member still holds "first" until the page is
        // left and its fields are read.
        name.SetDlgItemText(IDC_NAME, "second");
        driver.Click(Tab(sheet), TabCentre(sheet, 1));
    });
    driver.Then([&] {
        EXPECT_EQ(sheet.GetActiveIndex(), 1);
        EXPECT_EQ(name.name, "second") << "leaving the page reads its fields";
        EXPECT_EQ(driver.Inspect(size.GetDlgItem(IDC_INT)->m_hWnd).text, "12");
        // OK applies the name page first and then this one, whose refusal stops the sheet from
        // closing. The name page has already logged its OK by then.
        size.refuseToApply = true;
        driver.Click(sheet.GetDlgItem(IDOK)->m_hWnd);
    });
    driver.Then([&] {
        EXPECT_TRUE(sheet.IsWindowVisible()) << "a refused apply keeps the sheet open";
        size.refuseToApply = false;
        driver.Click(sheet.GetDlgItem(IDOK)->m_hWnd);
    });
    // Runs the four steps. The expected list below follows them: two "name leave" for the refused
    // and the accepted tab click, "size init" on first showing the second page, then the pair
    // "name ok second" and "size apply" twice, for the refused and the accepted OK.
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.m_hWnd, nullptr);
    // Every made page applies, in page order, each time OK is pressed.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"name active", "name leave", "name leave", "size init", "name ok second",
                                                 "size apply", "name ok second", "size apply"}));
}

// A sheet that hides on its close commands, as tool palettes do, and notes when it is gone.
class PaletteSheet : public CPropertySheet {
public:
    PaletteSheet() : CPropertySheet("Palette") {}
    // Starts as true, so a false afterwards can only have been set by PostNcDestroy.
    bool attachedAtEnd = true;
    int ends = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Windows uses the low four bits of wParam for itself, so they are masked off before
        // comparing: 0xF063 becomes 0xF060, which is SC_CLOSE. Returning 0 without calling the
        // base keeps the command from becoming a WM_CLOSE.
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) {
            ShowWindow(SW_HIDE);
            return 0;
        }
        return CPropertySheet::WindowProc(message, wParam, lParam);
    }
    // Does not delete the object, as modeless windows often do here: the test keeps the sheet on
    // the stack and reads these members afterwards.
    void PostNcDestroy() override
    {
        ++ends;
        attachedAtEnd = m_hWnd != nullptr;
    }
};

TEST(CPropertySheet, ModelessSheetsHideAndComeBack)
{
    win::testing::Driver driver;
    TestApp app;
    Calls().clear();
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    NamePage name;
    SizePage size;
    PaletteSheet sheet;
    sheet.AddPage(&name);
    ASSERT_TRUE(sheet.Create(&owner, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_TRUE(sheet.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(::IsWindowVisible(sheet.GetDlgItem(IDOK)->m_hWnd)) << "a modeless sheet has no OK";
    sheet.AddPage(&size);  // a page added while the sheet is shown gets its tab
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 2);
    // Switching asks the active page for leave first, so this relies on name.refuseToLeave still
    // being false.
    EXPECT_TRUE(sheet.SetActivePage(&size));
    sheet.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_FALSE(sheet.IsWindowVisible());
    EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
    sheet.ShowWindow(SW_SHOW);
    EXPECT_TRUE(sheet.IsWindowVisible());
    EXPECT_EQ(sheet.GetActivePage(), &size) << "it comes back on the page it showed";
    sheet.RemovePage(&name);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 1);
    EXPECT_FALSE(name.m_hWnd) << "a removed page's window goes";
    sheet.DestroyWindow();
    EXPECT_EQ(sheet.ends, 1);
    EXPECT_FALSE(sheet.attachedAtEnd) << "PostNcDestroy comes after the object let go of its window";
    EXPECT_EQ(sheet.m_hWnd, nullptr);
}

// A sheet whose end opens a dialog of its own.
class AskingSheet : public CPropertySheet {
public:
    AskingSheet() : CPropertySheet("Asking") {}
    // 0 is no button's id, so it would show that the question was never answered.
    INT_PTR answer = 0;

protected:
    // Starts a second modal loop while the sheet's own DoModal has yet to return. The sheet has
    // already let go of its window, so the question cannot rely on it.
    void PostNcDestroy() override
    {
        CDialog question(IDD_SIMPLE);
        answer = question.DoModal();
    }
};

TEST(CPropertySheet, AModalDialogOpenedAsTheSheetEndsRuns)
{
    win::testing::Driver driver;
    TestApp app;
    NamePage name;
    AskingSheet sheet;
    sheet.AddPage(&name);
    driver.Then([&] { driver.Click(sheet.GetDlgItem(IDCANCEL)->m_hWnd); });
    driver.Then([&] {
        // The dialog is a local of PostNcDestroy and out of the test's reach, so it is found by
        // the standard dialog class and its caption.
        HWND question = driver.FindTopLevel("#32770", "Simple");
        ASSERT_TRUE(question);
        driver.Click(::GetDlgItem(question, IDOK));
    });
    // The two dialogs end with different buttons on purpose: the inner IDOK must not overwrite the
    // sheet's IDCANCEL.
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.answer, IDOK);
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
