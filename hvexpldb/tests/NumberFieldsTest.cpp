/*
 * Tests numeric entry from plain text functions up to live controls, and also a colour swatch and
 * a naming dialog. The HostNumbers tests cover reading, writing and stepping numbers as text. The
 * fixture tests put an edit field, an up-down control and a second edit in a real window, because
 * the fields act on gaining or losing the focus and on selection messages. The expected steps rely
 * on this program exporting the number reader and writer but no spin functions, so that the
 * built-in digit steps are used.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "hvexpldb/CBmpName.h"
#include "hvexpldb/CCalcEdit.h"
#include "hvexpldb/CColPreView.h"
#include "hvexpldb/CSpinCalcEdit.h"
#include "hvexpldb/HostNumbers.h"
#include "mfc/AfxHelp.h"
#include "mfc/AfxModuleState.h"
#include "win/Surface.h"
#include "win/WinCommonControls.h"
#include "win/WinControlStyles.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

constexpr int kFieldId = 100, kOtherId = 300;

// Provides the parent window and a second edit that exists to take the focus away from the field
// under test. m_spin is the up-down control of the latest Field call; an earlier one loses its
// handle here but remains in the window.
class NumberFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The up-down window class must be registered before Field can create a control of it.
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&classes);
        m_parent.CreateEx(0, AfxRegisterWndClass(0), "fields", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200),
                          nullptr, 0);
        ASSERT_TRUE(m_parent.GetSafeHwnd());
        m_other.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 50, 150, 70), &m_parent, kOtherId);
    }
    // Destroying the parent also destroys the child windows that are still in it.
    void TearDown() override { m_parent.DestroyWindow(); }

    // A field of `edit`'s class holding `text`, with an up-down control as its buddy.
    HWND Field(CEdit& edit, const char* text, int id = kFieldId)
    {
        edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 150, 30), &m_parent, id);
        edit.SetWindowText(text);
        // The up-down control takes the id after the field's, so two fields in one test need ids
        // at least two apart.
        m_spin = CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT, 0, 0, 10, 20,
                                 m_parent.GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)), nullptr, nullptr);
        SendMessageA(m_spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit.GetSafeHwnd()), 0);
        SendMessageA(m_spin, UDM_SETRANGE32, 0, 100);  // upward: a positive delta is the upper arrow
        EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(m_spin, UDM_GETBUDDY, 0, 0)), edit.GetSafeHwnd());
        return edit.GetSafeHwnd();
    }
    static std::string Text(HWND window)
    {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
    static std::pair<int, int> Selection(HWND edit)
    {
        DWORD start = 0, end = 0;
        // Passing pointers yields full 32-bit positions; the message's return value holds only 16
        // bits for each.
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {static_cast<int>(start), static_cast<int>(end)};
    }

    win::testing::Driver m_driver;
    CWnd m_parent;
    CEdit m_other;
    HWND m_spin = nullptr;
};

TEST(HostNumbers, PlainNumbersReadAndWriteInTheCLocale)
{
    struct ReadCase {
        const char* text;
        bool reads;
        double value;
    };
    // Surrounding blanks, a sign and an exponent are accepted, but the whole text must be one
    // finite number. "2+3" is refused because this reader does not evaluate formulas.
    const ReadCase reads[] = {
        {"12.5", true, 12.5}, {" -3 ", true, -3}, {"+4", true, 4}, {"1e3", true, 1000},
        {"12,5", false, 0},  // no decimal comma, whatever the locale
        {"", false, 0}, {"2+3", false, 0}, {"abc", false, 0}, {"inf", false, 0},
    };
    for (const ReadCase& c : reads) {
        const std::optional<double> value = ReadPlainNumber(c.text);
        EXPECT_EQ(value.has_value(), c.reads) << c.text;
        // The optional is dereferenced only when it holds a value, so a wrong refusal shows up as
        // a failed check and not as undefined behaviour.
        if (value && c.reads)
            EXPECT_DOUBLE_EQ(*value, c.value) << c.text;
    }
    struct WriteCase {
        double value;
        int digits, decimals;
        const char* text;
    };
    // The first count limits the significant digits and the second sets the least number of
    // decimals. 1234.5678 with six digits becomes 1234.57, 14 is padded to 14.0, and 0.125 keeps
    // all three decimals.
    const WriteCase writes[] = {
        {14, 7, 1, "14.0"}, {0.125, 7, 1, "0.125"}, {1234.5678, 6, 1, "1234.57"}, {-2, 6, 2, "-2.00"}, {3, 7, 0, "3"},
    };
    for (const WriteCase& c : writes)
        EXPECT_EQ(WritePlainNumber(c.value, c.digits, c.decimals), c.text) << c.value;
}

TEST(HostNumbers, MissingSpinFunctionsFallBackToDigitSteps)
{
    // This program exports the reader and writer but none of the three spin functions.
    const HostNumberPresence present = HostNumbersPresent();
    EXPECT_TRUE(present.stringToDouble && present.doubleToString);
    EXPECT_FALSE(present.digitStep || present.repeatFactor || present.changeValue);

    struct StepCase {
        const char* text;
        int caret;
        double step;
    };
    // The step is the place value of the digit right after the caret: in "123.45", caret 0 gives
    // 100 and caret 4, just past the point, gives 0.1. Empty or unreadable text gives 1.
    const StepCase steps[] = {
        {"123.45", 0, 100}, {"123.45", 2, 1}, {"123.45", 3, 1},  // at the point: the digit before it
        {"123.45", 4, 0.1}, {"123.45", 6, 0.01},  // at the end: the last digit
        {"-7", 1, 1}, {"", 0, 1}, {"abc", 1, 1},
    };
    for (const StepCase& c : steps)
        EXPECT_DOUBLE_EQ(HostDigitStep(c.text, c.caret, c.caret), c.step) << c.text << " at " << c.caret;
    EXPECT_DOUBLE_EQ(HostRepeatFactor(1), 1.0);

    // Caret 1 in "12.5" is before the units digit, so one step adds 1.
    const SteppedText up = HostChangeValue("12.5", 1, 1, -100, 100, 1);
    EXPECT_EQ(up.text, "13.5");
    EXPECT_EQ(up.selectionStart, 1);
    // Caret 0 is on the tens, so ten steps would add 100 and reach 199; the maximum cuts this to
    // 100.
    EXPECT_EQ(HostChangeValue("99.0", 0, 0, -100, 100, 10).text, "100.0") << "kept within the maximum";
    EXPECT_EQ(HostChangeValue("9.5", 0, 0, -100, 100, -1).text, "8.5");
    // Unreadable text comes back unchanged with its selection start, so typing can go on where it
    // was.
    const SteppedText kept = HostChangeValue("abc", 2, 3, -100, 100, 1);
    EXPECT_EQ(kept.text, "abc");
    EXPECT_EQ(kept.selectionStart, 2);
}

TEST_F(NumberFields, LeavingAFieldWritesTheHostsValueOfAFormula)
{
    CCalcEdit field;
    // The formula is worked out when the field loses the focus, so each half of this test enters
    // the field and then moves to the other edit.
    HWND edit = Field(field, "2+3.5");
    ::SetFocus(edit);
    ::SetFocus(m_other.GetSafeHwnd());
    EXPECT_EQ(Text(edit), "5.5");

    SetWindowTextA(edit, "deux");
    ::SetFocus(edit);
    ::SetFocus(m_other.GetSafeHwnd());
    EXPECT_EQ(Text(edit), "deux") << "a text the host does not read stays as typed";
}

TEST_F(NumberFields, EnteringAFieldPutsTheCaretBeforeTheDecimalPoint)
{
    CCalcEdit field;
    HWND edit = Field(field, "125.75");
    // A caret at 0 with nothing selected is the state in which entering moves it. In "125.75" it
    // goes to 3, right before the point.
    SendMessageA(edit, EM_SETSEL, 0, 0);
    ::SetFocus(edit);
    EXPECT_EQ(Selection(edit), std::make_pair(3, 3));

    ::SetFocus(m_other.GetSafeHwnd());
    // The caret is placed when the focus arrives, so the focus has to leave the field before the
    // next case can be tried.
    SetWindowTextA(edit, "40");
    SendMessageA(edit, EM_SETSEL, 0, 0);
    ::SetFocus(edit);
    EXPECT_EQ(Selection(edit), std::make_pair(2, 2)) << "no point: the end";

    ::SetFocus(m_other.GetSafeHwnd());
    SendMessageA(edit, EM_SETSEL, 0, 1);
    ::SetFocus(edit);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 1)) << "a selection is kept";
}

TEST_F(NumberFields, SpinStepsOnlyNumberFieldsAndSwallowsTheNextSelection)
{
    CEdit plain;
    HWND plainEdit = Field(plain, "12.5");
    EXPECT_FALSE(CSpinCalcEdit::StepBuddy(m_spin, 1)) << "a plain edit is left to the spin button";
    EXPECT_EQ(Text(plainEdit), "12.5");

    CSpinCalcEdit field;
    field.SetRange(0, 50);
    HWND edit = Field(field, "12.5", 200);
    // The field makes itself known by answering 17 when both parameters are 23; with 0 as the
    // second it answers 0.
    EXPECT_EQ(SendMessageA(edit, kMsgIdentifyField, 23, 23), 17);
    EXPECT_EQ(SendMessageA(edit, kMsgIdentifyField, 23, 0), 0);
    SendMessageA(edit, EM_SETSEL, 0, 0);  // the caret on the tens
    // With the caret before the tens digit, one step adds 10 and turns 12.5 into 22.5.
    ASSERT_TRUE(CSpinCalcEdit::StepBuddy(m_spin, 1));
    EXPECT_EQ(Text(edit), "22.5");
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0));
    // The same request is sent twice: the first is dropped because a step came before it, and the
    // second takes effect.
    SendMessageA(edit, EM_SETSEL, 1, 4);
    EXPECT_EQ(Selection(edit), std::make_pair(0, 0)) << "the request after a step is swallowed";
    SendMessageA(edit, EM_SETSEL, 1, 4);
    EXPECT_EQ(Selection(edit), std::make_pair(1, 4)) << "only once";

    SendMessageA(edit, EM_SETSEL, 0, 0);
    // From 22.5 the steps give 32.5 and 42.5, and the third, 52.5, is cut to the maximum of 50.
    for (int step = 0; step < 3; ++step)
        ASSERT_TRUE(CSpinCalcEdit::StepBuddy(m_spin, 1));
    EXPECT_EQ(Text(edit), "50.0") << "kept within the field's range";

    // A control whose range was never set runs downward: its upper arrow's negative delta still
    // raises the value.
    SendMessageA(m_spin, UDM_SETRANGE32, 100, 0);
    SetWindowTextA(edit, "12.5");
    SendMessageA(edit, EM_SETSEL, 0, 0);
    ASSERT_TRUE(CSpinCalcEdit::StepBuddy(m_spin, -1));
    EXPECT_EQ(Text(edit), "22.5");
}

TEST_F(NumberFields, SpinFieldMadeAtRunTimeGoesWithItsWindow)
{
    // TRUE makes the object delete itself along with its window. It must therefore come from new,
    // and neither be deleted here nor used after DestroyWindow.
    auto* field = new CSpinCalcEdit(TRUE);
    HWND edit = Field(*field, "1.0");
    ::DestroyWindow(edit);  // the sanitizer reports the object if it stays
    EXPECT_FALSE(IsWindow(edit));
}

TEST_F(NumberFields, ColourSwatchPaintsItsWholeArea)
{
    CColPreView swatch;
    swatch.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(200, 10, 240, 40), &m_parent, 300);
    swatch.SetColor(RGB(200, 30, 60), TRUE);
    const win::Surface picture = m_driver.Capture(swatch.GetSafeHwnd());
    ASSERT_EQ(picture.Width(), 40);
    // The first pixel, the last pixel of the 40 x 30 area and one in the middle. The picture holds
    // red in the high byte, so 200, 30, 60 reads as C8 1E 3C, whereas a COLORREF has red lowest.
    for (POINT p : {POINT{0, 0}, POINT{39, 29}, POINT{20, 15}})
        EXPECT_EQ(picture.Row(p.y)[p.x], 0xC81E3Cu) << p.x << "," << p.y;
}

TEST_F(NumberFields, NamingDialogReturnsTheEditedNameAndF1GivesItsTopic)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    std::vector<mfc::HelpRequest> helps;
    // The observer is a plain function pointer, so the lambda captures nothing and gets the vector
    // through its context argument.
    mfc::SetHelpObserver(
        [](const mfc::HelpRequest& r, void* c) { static_cast<std::vector<mfc::HelpRequest>*>(c)->push_back(r); }, &helps);
    // DoModal blocks, so all answers are queued beforehand and in the order they are needed: F1 in
    // the dialog, OK in the message box that follows, then the new name and OK.
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel("#32770", "Mon dossier");
        ASSERT_TRUE(dialog) << "the caption replaces the title";
        HWND edit = m_driver.FindControl(dialog, IDC_BMP_NAME);
        EXPECT_EQ(Text(edit), "Ancien");
        m_driver.PressKey(VK_F1);
    });
    m_driver.AnswerMessageBox(IDOK);  // the help file is not installed beside the test
    m_driver.Then([&] {
        HWND dialog = m_driver.FindTopLevel("#32770", "Mon dossier");
        SetWindowTextA(m_driver.FindControl(dialog, IDC_BMP_NAME), "Nouveau");
        m_driver.Click(m_driver.FindControl(dialog, IDOK));
    });
    CBmpName dialog(&m_parent, "Mon dossier", "Ancien");
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // The window is gone by now, so the edited text must have been copied into the member when OK
    // was pressed.
    EXPECT_EQ(std::string(dialog.m_name), "Nouveau");
    // Removed before helps goes out of scope, because the observer holds its address.
    mfc::SetHelpObserver(nullptr, nullptr);
    ASSERT_EQ(helps.size(), 1u);
    EXPECT_EQ(helps[0].data, 0x2281Cu);
}

}  // namespace
