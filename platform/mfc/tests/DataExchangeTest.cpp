// Data exchange: numbers read in the C locale whatever the process's locale, range and length
// checks told with the class library's messages, and a refused value keeping the dialog open on
// its control.
#include <string>

#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "mfc/CDataExchange.h"
#include "mfc/CDialog.h"
#include "resources/resource.h"
#include "win/testing/Driver.h"
#include "win/testing/GlobalLocale.h"

namespace {

using mfctest::TestApp;

// The defaults all pass the checks below, so an untouched dialog can be read back without a
// message.
class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(IDD_EXCHANGE) {}
    int m_int = 50;
    UINT m_uint = 0;
    double m_double = 0.1;
    float m_float = 0.25f;
    short m_short = 0;
    CString m_name;
    int m_radio = 1;
    int m_check = 0;

    // The same calls run both ways: members to controls when filling, controls to members when
    // reading. Each DDV_ check must directly follow the DDX_ call of its control, because a
    // refusal returns the focus to the control exchanged last. A refusal also leaves the function,
    // so later fields are not read.
    void DoDataExchange(CDataExchange* exchange) override
    {
        DDX_Text(exchange, IDC_INT, m_int);
        DDV_MinMaxInt(exchange, m_int, 1, 100);
        DDX_Text(exchange, IDC_UINT, m_uint);
        DDX_Text(exchange, IDC_DOUBLE, m_double);
        DDX_Text(exchange, IDC_FLOAT, m_float);
        DDX_Text(exchange, IDC_SHORT, m_short);
        DDX_Text(exchange, IDC_NAME, m_name);
        DDV_MaxChars(exchange, m_name, 40);
        // The member holds the position of the checked button in the group that starts at
        // IDC_RADIO_A: 0, 1 or 2, and -1 for none.
        DDX_Radio(exchange, IDC_RADIO_A, m_radio);
        DDX_Check(exchange, IDC_CHECK, m_check);
    }
};

CString Text(CWnd& dialog, int id)
{
    CString text;
    dialog.GetDlgItemText(id, text);
    return text;
}

TEST(DataExchange, TextsAreReadOrRefusedWithTheFrameworksMessages)
{
    win::testing::Driver driver;
    TestApp app;
    struct Case {
        int id;
        const char* text;
        const char* message;  // null: accepted
    };
    // The table keeps pointers into this string, so it has to outlive the table.
    const std::string fortyOne(41, 'n');
    // "-0" is a whole number and fails only the range, while "12a" already fails the reading,
    // hence the two messages. 4294967295 is the largest 32-bit unsigned value and 32768 is one
    // above the largest short. Starting one character into `fortyOne` leaves exactly the 40 that
    // are allowed.
    const Case cases[] = {
        {IDC_INT, " 12 ", nullptr},
        {IDC_INT, "-0", "Please enter a whole number between 1 and 100."},
        {IDC_INT, "12a", "Please enter a whole number."},
        {IDC_INT, "1 2", "Please enter a whole number."},
        {IDC_INT, "101", "Please enter a whole number between 1 and 100."},
        {IDC_UINT, "4294967295", nullptr},
        {IDC_UINT, "4294967296", "Please enter a whole number."},
        {IDC_UINT, "-1", "Please enter a whole number."},
        {IDC_SHORT, "32768", "Please enter a whole number."},
        {IDC_DOUBLE, "2,5", "Please enter a number."},
        {IDC_DOUBLE, " 2.5e3 ", nullptr},
        {IDC_NAME, fortyOne.c_str(), "Please enter no more than 40 characters."},
        {IDC_NAME, fortyOne.c_str() + 1, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh dialog for each case leaves the other controls at their valid defaults, so only
        // the text under test can be refused.
        ExchangeDialog dialog;
        ASSERT_TRUE(dialog.Create(IDD_EXCHANGE));
        // The edit's length limit applies to typing, not to text set by program, so 41 characters
        // do reach the check.
        dialog.SetDlgItemText(c.id, c.text);
        // The answer is queued before `UpdateData`, which does not return until the message box is
        // closed.
        if (c.message)
            driver.AnswerMessageBox(IDOK, c.message);
        EXPECT_EQ(dialog.UpdateData(TRUE), c.message == nullptr) << c.text;
        EXPECT_TRUE(driver.ScriptDone()) << c.text;
        if (c.message) {
            HWND edit = dialog.GetDlgItem(c.id)->m_hWnd;
            EXPECT_EQ(::GetFocus(), edit) << "back on the refused control: " << c.text;
            DWORD start = 0;
            DWORD end = 0;
            ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            // The selection covers the text as entered, so typing replaces all of it.
            EXPECT_EQ(end, std::string(c.text).size()) << "its text selected: " << c.text;
        }
        dialog.DestroyWindow();
    }
    EXPECT_EQ(driver.MessageBoxes().back().caption, "Test Application");
}

TEST(DataExchange, MembersRoundTripInTheCLocaleWhateverTheProcessLocale)
{
    win::testing::Driver driver;
    TestApp app;
    win::testing::GlobalLocale french("fr_FR.UTF-8");
    ExchangeDialog dialog;
    dialog.m_radio = -1;
    // Above 2147483647, so treating it as signed at any point would change it.
    dialog.m_uint = 4000000000u;
    ASSERT_TRUE(dialog.Create(IDD_EXCHANGE));  // OnInitDialog fills the controls
    EXPECT_EQ(Text(dialog, IDC_DOUBLE), "0.1");
    EXPECT_EQ(Text(dialog, IDC_FLOAT), "0.25");
    EXPECT_EQ(Text(dialog, IDC_UINT), "4000000000");
    for (int id : {IDC_RADIO_A, IDC_RADIO_B, IDC_RADIO_C})
        EXPECT_EQ(dialog.IsDlgButtonChecked(id), 0u) << "-1 checks no radio";
    EXPECT_EQ(dialog.GetDlgItem(IDC_NAME)->SendMessage(EM_GETLIMITTEXT), 40) << "the edit takes no more";

    // Both members are overwritten, so the values checked next can only come from the controls. No
    // radio is checked, which turns the 5 into -1.
    dialog.m_double = 0;
    dialog.m_radio = 5;
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_double, 0.1);
    EXPECT_EQ(dialog.m_uint, 4000000000u);
    EXPECT_EQ(dialog.m_radio, -1);
    // The third button of the group reads as position 2.
    dialog.CheckDlgButton(IDC_RADIO_C, BST_CHECKED);
    ASSERT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_radio, 2);
    dialog.DestroyWindow();
}

TEST(DataExchange, ARefusedValueKeepsTheDialogOpenOnItsControl)
{
    win::testing::Driver driver;
    TestApp app;
    ExchangeDialog dialog;
    HWND edit = nullptr;
    // Queued before `DoModal` and run inside it. Control+A selects the initial "50", so the typed
    // text replaces it, and Return starts the exchange that is refused.
    driver.Then([&] {
        edit = dialog.GetDlgItem(IDC_INT)->m_hWnd;
        ::SetFocus(edit);
        driver.PressKey('A', win::testing::kControl);
        driver.Type("12a");
        driver.PressKey(VK_RETURN);
    });
    driver.AnswerMessageBox(IDOK, "Please enter a whole number.");
    driver.Then([&] {
        EXPECT_TRUE(::IsWindowVisible(dialog.m_hWnd)) << "the dialog stays";
        EXPECT_EQ(::GetFocus(), edit);
        driver.Type("7");  // replaces the selected text
        driver.PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_int, 7);
    EXPECT_TRUE(driver.ScriptDone());
}

TEST(DataExchange, AMissingControlFailsWithAMessageNamingIt)
{
    // Exchanges with id 4242, which the simple dialog's template is expected not to contain.
    struct MissingDialog : CDialog {
        MissingDialog() : CDialog(IDD_SIMPLE) {}
        int value = 3;
        void DoDataExchange(CDataExchange* exchange) override { DDX_Text(exchange, 4242, value); }
    };
    win::testing::Driver driver;
    TestApp app;
    MissingDialog dialog;
    // Queued without an expected text; what the box said is examined afterwards.
    driver.AnswerMessageBox(IDOK);
    EXPECT_EQ(dialog.DoModal(), -1) << "OnInitDialog's exchange failed";
    ASSERT_EQ(driver.MessageBoxes().size(), 1u);
    EXPECT_NE(driver.MessageBoxes()[0].text.find("4242"), std::string::npos) << driver.MessageBoxes()[0].text;
    // The failed exchange must leave the member as it was.
    EXPECT_EQ(dialog.value, 3);
}

}  // namespace
