// F1 in the class library's windows: a window with help of its own gives it; a dialog, a property
// sheet or a frame without asks the main window's help command, and a dialog of a module without
// a main window asks its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "MfcTestSupport.h"
#include "mfc/CDialog.h"
#include "mfc/CFrameWnd.h"
#include "mfc/CPropertyPage.h"
#include "mfc/CPropertySheet.h"
#include "resources/resource.h"
#include "win/testing/Driver.h"

namespace {

using mfctest::TestApp;

constexpr DWORD kDialogTopic = 0x12345;
constexpr DWORD kPageTopic = 0x23456;

// The main window: it counts the requests for its help command.
class MainFrame : public CFrameWnd {
public:
    int helpAsked = 0;

protected:
    afx_msg void OnHelp() { ++helpAsked; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MainFrame, CFrameWnd)
    ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

// A dialog with a topic of its own for F1.
class HelpedDialog : public CDialog {
public:
    HelpedDialog() : CDialog(IDD_ROUTING) {}

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO*)
    {
        AfxGetApp()->WinHelp(kDialogTopic);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpedDialog, CDialog)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

// A page with a topic of its own for F1, and one without.
class HelpedPage : public CPropertyPage {
public:
    HelpedPage() : CPropertyPage(IDD_PAGE_NAME) {}

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO*)
    {
        AfxGetApp()->WinHelp(kPageTopic);
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HelpedPage, CPropertyPage)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

class HelpKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::free(const_cast<char*>(app.m_pszHelpFilePath));
        app.m_pszHelpFilePath = strdup("Z:\\Halvo\\Halvo.hlp");
        mfc::SetHelpObserver(
            [](const mfc::HelpRequest& r, void* c) { static_cast<std::vector<mfc::HelpRequest>*>(c)->push_back(r); },
            &requests);
        // A frame deletes itself with its window.
        main = new MainFrame;
        ASSERT_TRUE(main->Create(nullptr, "Main"));
        app.m_pMainWnd = main;
    }
    void TearDown() override
    {
        mfc::SetHelpObserver(nullptr, nullptr);
        app.m_pMainWnd = nullptr;
        main->DestroyWindow();
    }

    // Presses F1 with the keyboard on `control`.
    void PressF1On(HWND control)
    {
        ::SetFocus(control);
        driver.PressKey(VK_F1);
    }
    // The help file is not installed: a topic shown brings up the box that says so.
    void AnswerTheBox() { driver.AnswerMessageBox(IDOK, "Cannot find the Z:\\Halvo\\Halvo.hlp file."); }

    win::testing::Driver driver;
    TestApp app;
    MainFrame* main = nullptr;
    std::vector<mfc::HelpRequest> requests;
};

TEST_F(HelpKey, ADialogGivesItsOwnTopicElseAsksTheMainWindow)
{
    HelpedDialog helped;
    HWND shown = nullptr;
    driver.Then([&] {
        shown = helped.m_hWnd;
        PressF1On(helped.GetDlgItem(IDC_EDIT)->m_hWnd);
    });
    AnswerTheBox();
    driver.Then([&] { helped.EndDialog(IDOK); });
    helped.DoModal();
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, kDialogTopic);
    EXPECT_EQ(requests[0].window, shown) << "the box belongs to the dialog";
    EXPECT_EQ(main->helpAsked, 0);

    CDialog plain(IDD_ROUTING);
    driver.Then([&] { PressF1On(plain.GetDlgItem(IDC_EDIT)->m_hWnd); });
    driver.Then([&] { plain.EndDialog(IDOK); });
    plain.DoModal();
    EXPECT_TRUE(driver.ScriptDone());
    EXPECT_EQ(main->helpAsked, 1) << "the main window's help command";
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(HelpKey, WithoutAMainWindowADialogAsksItsOwnHelpCommand)
{
    // As a library's dialogs: the command goes the dialog's way to the application, which opens
    // the dialog's topic.
    app.m_pMainWnd = nullptr;
    CDialog plain(IDD_ROUTING);
    driver.Then([&] { PressF1On(plain.GetDlgItem(IDC_EDIT)->m_hWnd); });
    AnswerTheBox();
    driver.Then([&] { plain.EndDialog(IDOK); });
    plain.DoModal();
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, HID_BASE_RESOURCE + IDD_ROUTING);
    EXPECT_EQ(requests[0].command, HELP_CONTEXT);
}

TEST_F(HelpKey, AFrameWithoutHelpOfItsOwnAsksTheMainWindow)
{
    auto* frame = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "Other"));
    CWnd child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 40, 20), frame, 7));
    PressF1On(child.m_hWnd);
    driver.RunUntilIdle();
    EXPECT_EQ(main->helpAsked, 1);
    // In the main window itself, its own command.
    CWnd mainChild;
    ASSERT_TRUE(mainChild.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 40, 20), main, 8));
    PressF1On(mainChild.m_hWnd);
    driver.RunUntilIdle();
    EXPECT_EQ(main->helpAsked, 2);
    EXPECT_TRUE(requests.empty());
    frame->DestroyWindow();
}

TEST_F(HelpKey, APropertyPageGivesItsOwnTopicElseTheSheetAsksTheMainWindow)
{
    HelpedPage helped;
    CPropertyPage plain(IDD_PAGE_SIZE);
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&helped);
    sheet.AddPage(&plain);
    driver.Then([&] { PressF1On(helped.GetDlgItem(IDC_NAME)->m_hWnd); });
    AnswerTheBox();
    driver.Then([&] { sheet.SetActivePage(1); });
    driver.Then([&] {
        EXPECT_EQ(main->helpAsked, 0);
        PressF1On(plain.GetDlgItem(IDC_INT)->m_hWnd);
    });
    driver.Then([&] { sheet.PressButton(PSBTN_CANCEL); });
    sheet.DoModal();
    EXPECT_TRUE(driver.ScriptDone());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].data, kPageTopic);
    EXPECT_EQ(main->helpAsked, 1) << "the page without help leaves F1 to the sheet";
}

}  // namespace
