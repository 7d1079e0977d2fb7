// The program's dialog font: which dialogs the hook changes, and how each control's font is
// replaced.
#include <gtest/gtest.h>

#include <string>

#include "app/DialogFont.h"
#include "mfc/CGdiObject.h"
#include "win/WinDialog.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinModule.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace dialog_font_test {
namespace {

constexpr int kFiveButtons = 901;
constexpr int kBoldArial = 902;
constexpr int kLowerCaseTahoma = 903;
constexpr int kNested = 904;

HWND s_nested = nullptr;

INT_PTR PlainProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// Makes a dialog nested in it while it initialises, before the hook's walk of its children.
INT_PTR OuterProcedure(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (message != WM_INITDIALOG)
        return FALSE;
    s_nested = ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kNested), dialog, PlainProcedure, 0);
    return TRUE;
}

HWND Open(int id, DLGPROC procedure = PlainProcedure)
{
    return ::CreateDialogParamA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), nullptr, procedure, 0);
}

HFONT FontOf(HWND window) { return reinterpret_cast<HFONT>(::SendMessageA(window, WM_GETFONT, 0, 0)); }

LOGFONTA Describe(HFONT font)
{
    LOGFONTA description{};
    EXPECT_EQ(::GetObjectA(font, sizeof(description), &description), static_cast<int>(sizeof(description)));
    return description;
}

class DialogFont : public ::testing::Test {
protected:
    DialogFont() { InstallDialogFont(); }
    ~DialogFont() override { ReleaseDialogFont(); }

    win::testing::Driver driver;
};

TEST_F(DialogFont, ControlsTakeTheDialogFaceKeepingTheirSizeAndWeight)
{
    ASSERT_NE(GetDialogFont().GetSafeHandle(), nullptr);
    const LOGFONTA dialogFont = Describe(static_cast<HFONT>(GetDialogFont().GetSafeHandle()));
    EXPECT_STREQ(dialogFont.lfFaceName, "Tahoma");

    // A dialog of one icon, one text and five buttons is no message box: its controls, which had
    // no font, get the dialog font.
    HWND five = Open(kFiveButtons);
    ASSERT_NE(five, nullptr);
    for (int id : {10, 11, 15})
        EXPECT_EQ(FontOf(::GetDlgItem(five, id)), GetDialogFont().GetSafeHandle()) << id;

    // Bold Arial becomes bold Tahoma of the same height; the controls of one font share the new one.
    HWND bold = Open(kBoldArial);
    const LOGFONTA original = Describe(FontOf(bold));
    const LOGFONTA changed = Describe(FontOf(::GetDlgItem(bold, 10)));
    EXPECT_STREQ(original.lfFaceName, "Arial");
    EXPECT_STREQ(changed.lfFaceName, "Tahoma");
    EXPECT_EQ(changed.lfWeight, 700);
    EXPECT_EQ(changed.lfHeight, original.lfHeight);
    EXPECT_EQ(FontOf(::GetDlgItem(bold, 11)), FontOf(::GetDlgItem(bold, 10)));

    // The face in other letters is the same face: the control keeps its font.
    HWND same = Open(kLowerCaseTahoma);
    EXPECT_EQ(FontOf(::GetDlgItem(same, 10)), FontOf(same));

    // A nested dialog is left to its own initialisation: it keeps its font, its children change.
    HWND outer = Open(kBoldArial, OuterProcedure);
    ASSERT_NE(s_nested, nullptr);
    EXPECT_STREQ(Describe(FontOf(s_nested)).lfFaceName, "Arial");
    EXPECT_STREQ(Describe(FontOf(::GetDlgItem(s_nested, 20))).lfFaceName, "Tahoma");
    EXPECT_STREQ(Describe(FontOf(::GetDlgItem(outer, 10))).lfFaceName, "Tahoma");

    for (HWND dialog : {five, bold, same, outer})
        ::DestroyWindow(dialog);
}

TEST_F(DialogFont, MessageBoxesWithAnIconKeepTheSystemFont)
{
    struct Case {
        UINT type;
        int answer;
        bool changed;
    };
    const Case cases[] = {
        {MB_OK | MB_ICONEXCLAMATION, IDOK, false},  // as the refused command line is told
        {MB_YESNO | MB_ICONEXCLAMATION, IDYES, false},
        {MB_OK, IDOK, true},  // without an icon it is a dialog like any other
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        HFONT textFont = nullptr;
        driver.Then([&] {
            HWND box = driver.FindTopLevel("#32770");
            textFont = FontOf(driver.FindDescendant(box, "Static", "Erreur de parametre."));
        });
        driver.AnswerMessageBox(c.answer);
        EXPECT_EQ(::MessageBoxA(nullptr, "Erreur de parametre.", "Orbisnap", c.type), c.answer);
        EXPECT_EQ(textFont, c.changed ? GetDialogFont().GetSafeHandle() : nullptr);
    }
}

}  // namespace
}  // namespace dialog_font_test
