// The dialog manager as Windows behaves: when a modal dialog appears, where the focus goes on
// WM_INITDIALOG, WM_SETFOCUS and WM_ACTIVATE, and what Return, Escape and Tab do in the edits of a
// dialog.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/testing/Driver.h"

namespace {

using testdialogs::DialogTemplateBuilder;
using testdialogs::TemplateInMemory;

constexpr DWORD kManagedChild = WS_CHILD | WS_VISIBLE;

// A dialog procedure a test fills in, reached through the lParam of WM_INITDIALOG; it hears
// WM_CLOSE and the buttons' commands (not the edits' notifications), and answers FALSE for what
// it leaves to DefDlgProc.
struct ManagedProcedure {
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handle;
    std::vector<UINT> heard;  // WM_CLOSE and WM_COMMAND BN_CLICKED, in order

    static INT_PTR Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG)
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<ManagedProcedure*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!self)
            return FALSE;
        if (message == WM_CLOSE || (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED))
            self->heard.push_back(message);
        return self->handle ? self->handle(dialog, message, wParam, lParam) : (message == WM_INITDIALOG);
    }
};

std::string DialogItemText(HWND dialog, int id)
{
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::pair<DWORD, DWORD> Selection(HWND edit)
{
    DWORD start = 99, end = 99;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

TEST(DialogManager, AModalDialogAppearsWhenItsQueueFirstGoesEmpty)
{
    // DialogBoxIndirectParamA: a message posted from WM_INITDIALOG finds the dialog still hidden,
    // with the focus on the first tab stop when WM_INITDIALOG answered TRUE and on no control when
    // it answered FALSE; once the queue is empty the dialog is on the screen, active, and the
    // activation has given the focus to its first tab stop.
    enum { kLabel = 10, kEdit = 11 };
    DialogTemplateBuilder b(false, WS_POPUP | WS_CAPTION, 0, 10, 10, 120, 60, "Modal");
    b.Item(0x82, "", "Label", kLabel, kManagedChild, 0, 0, 40, 8)
        .Item(0x81, "", "", kEdit, kManagedChild | WS_TABSTOP | WS_BORDER, 0, 10, 60, 12)
        .Item(0x80, "", "OK", IDOK, kManagedChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 30, 40, 14);
    struct Case {
        BOOL initAnswer;
        int focusWhenPosted;  // control id, 0 for none
        int focusOnceShown;
    };
    const Case cases[] = {{TRUE, kEdit, kEdit}, {FALSE, 0, kEdit}};
    for (const Case& c : cases) {
        win::testing::Driver driver;
        ManagedProcedure procedure;
        HWND dialog = nullptr;
        bool visibleWhenPosted = true;
        HWND focusWhenPosted = reinterpret_cast<HWND>(1);
        procedure.handle = [&](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG) {
                dialog = d;
                PostMessageA(d, WM_USER, 0, 0);
                return c.initAnswer;
            }
            if (message == WM_USER) {
                visibleWhenPosted = IsWindowVisible(d) != FALSE;
                focusWhenPosted = GetFocus();
            }
            return FALSE;
        };
        driver.Then([&] {
            EXPECT_FALSE(visibleWhenPosted) << "answer " << c.initAnswer;
            EXPECT_EQ(focusWhenPosted, c.focusWhenPosted ? GetDlgItem(dialog, c.focusWhenPosted) : nullptr)
                << "answer " << c.initAnswer;
            EXPECT_TRUE(IsWindowVisible(dialog)) << "answer " << c.initAnswer;
            EXPECT_EQ(GetActiveWindow(), dialog) << "answer " << c.initAnswer;
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.focusOnceShown)) << "answer " << c.initAnswer;
            EndDialog(dialog, 5);
        });
        TemplateInMemory memory(b.Bytes());
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, ManagedProcedure::Dispatch,
                                          reinterpret_cast<LPARAM>(&procedure)),
                  5);
        EXPECT_TRUE(driver.ScriptDone());
    }
}

TEST(DialogManager, TheFocusOfHiddenDialogsFollowsWindowsRules)
{
    // Hidden dialogs made by CreateDialogIndirectParamA, and then the messages sent to them, in
    // order: where the focus is after each, and the selection of the edit's "Hello world".
    enum { kStatic = 200, kEdit = 201 };
    struct Step {
        const char* what;
        UINT message;  // 0: the creation itself
        WPARAM wParam;
        int focus;  // control id, 0 for none
        DWORD selectionEnd;  // of the edit's whole-text start at 0; unchecked without an edit
    };
    struct Case {
        const char* what;
        DWORD style;
        bool staticTabStop;  // the first control: a static, a tab stop or not
        bool edit;  // then an edit with a tab stop
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"hidden DS_CONTROL dialog",
         WS_POPUP | DS_CONTROL,
         false,
         true,
         {{"made: an invisible DS_CONTROL dialog takes no focus", 0, 0, 0, 0},
          {"WM_SETFOCUS gives the first tab stop the focus, its text selected", WM_SETFOCUS, 0, kEdit, 11},
          {"WM_ACTIVATE with no control to go back to sets none, and selects nothing", WM_ACTIVATE, WA_ACTIVE, 0,
           0}}},
        {"hidden dialog",
         WS_POPUP,
         false,
         true,
         {{"made: WM_INITDIALOG's TRUE focuses the first tab stop, its text selected", 0, 0, kEdit, 11}}},
        {"dialog whose only control is a static",
         WS_POPUP,
         false,
         false,
         {{"made: no tab stop, so the first control takes the focus", 0, 0, kStatic, 0},
          {"WM_ACTIVATE with no control to go back to sets none", WM_ACTIVATE, WA_ACTIVE, 0, 0},
          {"WM_SETFOCUS gives it to the static", WM_SETFOCUS, 0, kStatic, 0}}},
        {"dialog whose first tab stop is a static",
         WS_POPUP | DS_CONTROL,
         true,
         true,
         {{"made: nothing focused", 0, 0, 0, 0},
          {"WM_SETFOCUS gives the focus to the static", WM_SETFOCUS, 0, kStatic, 0}}},
    };
    for (const Case& c : cases) {
        win::testing::Driver driver;
        DialogTemplateBuilder b(false, c.style, 0, 10, 10, 120, 60, "");
        b.Item(0x82, "", "Label", kStatic, kManagedChild | (c.staticTabStop ? WS_TABSTOP : 0), 0, 0, 40, 8);
        if (c.edit)
            b.Item(0x81, "", "", kEdit, kManagedChild | WS_TABSTOP | WS_BORDER, 0, 10, 60, 12);
        ManagedProcedure procedure;
        procedure.handle = [&](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG && c.edit)
                SetDlgItemTextA(d, kEdit, "Hello world");
            return message == WM_INITDIALOG;
        };
        TemplateInMemory memory(b.Bytes());
        HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, ManagedProcedure::Dispatch,
                                                 reinterpret_cast<LPARAM>(&procedure));
        ASSERT_TRUE(dialog) << c.what;
        ASSERT_FALSE(IsWindowVisible(dialog)) << c.what;
        for (const Step& s : c.steps) {
            if (s.message) {
                if (c.edit)
                    SendDlgItemMessageA(dialog, kEdit, EM_SETSEL, 0, 0);
                SetFocus(nullptr);
                SendMessageA(dialog, s.message, s.wParam, 0);
            }
            EXPECT_EQ(GetFocus(), s.focus ? GetDlgItem(dialog, s.focus) : nullptr) << c.what << ": " << s.what;
            if (c.edit)
                EXPECT_EQ(Selection(GetDlgItem(dialog, kEdit)), std::make_pair(DWORD{0}, s.selectionEnd))
                    << c.what << ": " << s.what;
        }
        DestroyWindow(dialog);
    }
}

TEST(DialogManager, WMActivateGivesTheFocusBackWithoutSelecting)
{
    // The control that had the focus when the dialog was deactivated has it again on WM_ACTIVATE,
    // its selection as the person left it.
    win::testing::Driver driver;
    DialogTemplateBuilder b(false, WS_POPUP | WS_VISIBLE, 0, 10, 10, 120, 60, "");
    b.Item(0x81, "", "", 1, kManagedChild | WS_TABSTOP | WS_BORDER, 0, 0, 60, 12)
        .Item(0x81, "", "", 2, kManagedChild | WS_TABSTOP | WS_BORDER, 0, 20, 60, 12);
    TemplateInMemory memory(b.Bytes());
    HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    HWND second = GetDlgItem(dialog, 2);
    SetWindowTextA(second, "Hello world");
    SetFocus(second);
    SendMessageA(second, EM_SETSEL, 2, 4);
    SendMessageA(dialog, WM_ACTIVATE, WA_INACTIVE, 0);
    SetFocus(nullptr);
    SendMessageA(dialog, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(Selection(second), std::make_pair(DWORD{2}, DWORD{4}));
    DestroyWindow(dialog);
}

TEST(DialogManager, AfterAModalSubDialogTheOwnersButtonHasTheFocusAndTheKeys)
{
    // A button of a dialog opens a modal one (DialogBox); however that ends, the button has the
    // focus again and Tab moves it on at once.
    enum { kOpen = 31, kNext = 32 };
    win::testing::Driver driver;
    DialogTemplateBuilder owner(false, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 160, 60, "Owner");
    owner.Item(0x80, "", "Open", kOpen, kManagedChild | WS_TABSTOP, 5, 5, 50, 14)
        .Item(0x80, "", "Next", kNext, kManagedChild | WS_TABSTOP, 60, 5, 50, 14);
    DialogTemplateBuilder sub(false, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 30, 30, 100, 40, "Sub");
    sub.Item(0x80, "", "OK", IDOK, kManagedChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 5, 20, 40, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, kManagedChild | WS_TABSTOP, 50, 20, 40, 14);
    TemplateInMemory ownerMemory(owner.Bytes()), subMemory(sub.Bytes());
    ManagedProcedure subProcedure;
    subProcedure.handle = [](HWND d, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
            return EndDialog(d, LOWORD(wParam));
        return message == WM_INITDIALOG;
    };
    ManagedProcedure ownerProcedure;
    ownerProcedure.handle = [&](HWND d, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == kOpen)
            DialogBoxIndirectParamA(nullptr, subMemory.As<DLGTEMPLATE>(), d, ManagedProcedure::Dispatch,
                                    reinterpret_cast<LPARAM>(&subProcedure));
        if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
            return EndDialog(d, IDCANCEL);
        return message == WM_INITDIALOG;
    };
    for (int key : {VK_RETURN, VK_ESCAPE}) {
        SCOPED_TRACE(key == VK_RETURN ? "OK by Return" : "Cancel by Escape");
        HWND dialog = nullptr;
        driver.Then([&] {
            dialog = driver.FindTopLevel("#32770", "Owner");
            driver.Click(GetDlgItem(dialog, kOpen));
        });
        driver.Then([&driver, key] { driver.PressKey(key); });  // in the sub-dialog
        driver.Then([&] {
            EXPECT_EQ(GetActiveWindow(), dialog);
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kOpen));
            driver.PressKey(VK_TAB);
        });
        driver.Then([&] {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kNext));
            driver.PressKey(VK_ESCAPE);
        });
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, ownerMemory.As<DLGTEMPLATE>(), nullptr, ManagedProcedure::Dispatch,
                                          reinterpret_cast<LPARAM>(&ownerProcedure)),
                  IDCANCEL);
        EXPECT_TRUE(driver.ScriptDone());
    }
}

TEST(DialogManager, KeysInAPageActOnTheDialogItLiesIn)
{
    // A dialog with OK (its default button) and Cancel holds a page (a DS_CONTROL child dialog)
    // whose first control is a push button, which took the focus when the page was made. Keys in
    // the page go through IsDialogMessage of the page, as a class library's pre-translation does.
    enum { kPageButton = 41, kPageEdit = 42 };
    struct Case {
        const char* what;
        int focus;  // in the page
        int key;
        std::vector<UINT> dialogHeard, pageHeard;  // the command ids
    };
    const Case cases[] = {
        {"Return in the page's edit is the dialog's OK", kPageEdit, VK_RETURN, {IDOK}, {}},
        {"Escape in the page's edit is the dialog's Cancel", kPageEdit, VK_ESCAPE, {IDCANCEL}, {}},
        {"Return on the page's focused button presses it", kPageButton, VK_RETURN, {}, {kPageButton}},
    };
    DialogTemplateBuilder outer(false, WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 10, 10, 200, 120, "Outer");
    outer.Item(0x80, "", "OK", IDOK, kManagedChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 100, 50, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, kManagedChild | WS_TABSTOP, 145, 100, 50, 14);
    DialogTemplateBuilder page(false, DS_CONTROL | WS_CHILD | WS_VISIBLE, 0, 5, 5, 190, 90, "");
    page.Item(0x80, "", "Colour...", kPageButton, kManagedChild | WS_TABSTOP, 5, 5, 50, 14)
        .Item(0x81, "", "", kPageEdit, kManagedChild | WS_TABSTOP | WS_BORDER, 60, 5, 60, 12);
    TemplateInMemory outerMemory(outer.Bytes()), pageMemory(page.Bytes());
    auto wearsFrame = [](HWND button) { return (GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; };
    for (const Case& c : cases) {
        win::testing::Driver driver;
        std::vector<UINT> dialogHeard, pageHeard;
        auto recorder = [](std::vector<UINT>& heard) {
            return [&heard](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
                if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED)
                    heard.push_back(LOWORD(wParam));
                return message == WM_INITDIALOG;
            };
        };
        ManagedProcedure outerProcedure, pageProcedure;
        outerProcedure.handle = recorder(dialogHeard);
        pageProcedure.handle = recorder(pageHeard);
        HWND dialog = CreateDialogIndirectParamA(nullptr, outerMemory.As<DLGTEMPLATE>(), nullptr,
                                                 ManagedProcedure::Dispatch, reinterpret_cast<LPARAM>(&outerProcedure));
        ASSERT_TRUE(dialog);
        HWND child = CreateDialogIndirectParamA(nullptr, pageMemory.As<DLGTEMPLATE>(), dialog,
                                                ManagedProcedure::Dispatch, reinterpret_cast<LPARAM>(&pageProcedure));
        ASSERT_TRUE(child);
        // The default-button frame follows the focus over the whole: on the page's button while it
        // has the focus, back on OK once another control of the page has it.
        HWND ok = GetDlgItem(dialog, IDOK), pageButton = GetDlgItem(child, kPageButton);
        SendMessageA(child, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pageButton), TRUE);
        EXPECT_TRUE(wearsFrame(pageButton) && !wearsFrame(ok)) << c.what;
        SendMessageA(child, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(child, kPageEdit)), TRUE);
        EXPECT_TRUE(wearsFrame(ok) && !wearsFrame(pageButton)) << c.what;
        SetFocus(GetDlgItem(child, c.focus));  // a click, which no dialog hears of
        MSG key{GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(c.key), 0, 0, {}};
        EXPECT_TRUE(IsDialogMessageA(child, &key)) << c.what;
        EXPECT_EQ(dialogHeard, c.dialogHeard) << c.what;
        EXPECT_EQ(pageHeard, c.pageHeard) << c.what;
        DestroyWindow(dialog);
    }
}

// The dialog of the keyboard tests: a multi-line edit with ES_WANTRETURN, one without, a
// single-line edit and a default button.
enum { kWantReturn = 21, kMultiLine = 22, kSingleLine = 23 };

std::vector<BYTE> EditsDialogTemplate()
{
    const DWORD edit = kManagedChild | WS_TABSTOP | WS_BORDER;
    DialogTemplateBuilder b(false, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 10, 10, 200, 120, "Edits");
    b.Item(0x81, "", "", kWantReturn, edit | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 5, 5, 120, 30)
        .Item(0x81, "", "", kMultiLine, edit | ES_MULTILINE | ES_AUTOVSCROLL, 5, 40, 120, 30)
        .Item(0x81, "", "", kSingleLine, edit | ES_AUTOHSCROLL, 5, 75, 120, 12)
        .Item(0x80, "", "OK", IDOK, kManagedChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 140, 5, 50, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, kManagedChild | WS_TABSTOP, 140, 25, 50, 14);
    return b.Bytes();
}

TEST(DialogManager, ReturnAndEscapeInTheEditsOfADialogAsWindowsHandlesThem)
{
    // A person types "ab" in one edit of a modal dialog and presses a key: what the dialog hears,
    // how it ends and what the edit holds. OK and Cancel end the dialog with their ids; a dialog
    // still open is ended by the test with 55.
    struct Case {
        const char* what;
        int edit;
        int key;
        INT_PTR result;
        std::string text;
        std::vector<UINT> heard;
    };
    const Case cases[] = {
        {"Return in the multi-line edit with ES_WANTRETURN breaks the line", kWantReturn, VK_RETURN, 55, "ab\r\n", {}},
        {"Return in the multi-line edit without it presses the default button", kMultiLine, VK_RETURN, IDOK, "ab",
         {WM_COMMAND}},
        {"Return in the single-line edit presses the default button", kSingleLine, VK_RETURN, IDOK, "ab",
         {WM_COMMAND}},
        {"Escape in the multi-line edit with ES_WANTRETURN closes the dialog", kWantReturn, VK_ESCAPE, IDCANCEL, "ab",
         {WM_CLOSE, WM_COMMAND}},
        {"Escape in the multi-line edit without it closes the dialog", kMultiLine, VK_ESCAPE, IDCANCEL, "ab",
         {WM_CLOSE, WM_COMMAND}},
        {"Escape in the single-line edit is Cancel", kSingleLine, VK_ESCAPE, IDCANCEL, "ab", {WM_COMMAND}},
    };
    const std::vector<BYTE> bytes = EditsDialogTemplate();
    for (const Case& c : cases) {
        win::testing::Driver driver;
        ManagedProcedure procedure;
        HWND dialog = nullptr;
        std::string textAtEnd = "(not ended by a button)";
        procedure.handle = [&](HWND d, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG)
                dialog = d;
            if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
                textAtEnd = DialogItemText(d, c.edit);
                EndDialog(d, LOWORD(wParam));
                return TRUE;
            }
            return message == WM_INITDIALOG;
        };
        driver.Then([&] {
            driver.Click(GetDlgItem(dialog, c.edit));
            driver.Type("ab");
            driver.PressKey(c.key);
        });
        if (c.result == 55)
            driver.Then([&] {
                EXPECT_TRUE(IsWindowVisible(dialog)) << c.what;
                EXPECT_EQ(GetFocus(), GetDlgItem(dialog, c.edit)) << c.what;
                textAtEnd = DialogItemText(dialog, c.edit);
                EndDialog(dialog, 55);
            });
        TemplateInMemory memory(bytes);
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, ManagedProcedure::Dispatch,
                                          reinterpret_cast<LPARAM>(&procedure)),
                  c.result)
            << c.what;
        EXPECT_EQ(textAtEnd, c.text) << c.what;
        EXPECT_EQ(procedure.heard, c.heard) << c.what;
        EXPECT_TRUE(driver.ScriptDone()) << c.what;
    }
}

TEST(DialogManager, TabInAMultiLineEditOfADialogMovesTheFocusOn)
{
    // The multi-line edits take every key, Tab too: they move the focus on as the dialog would,
    // Shift+Tab back, and insert no tab.
    win::testing::Driver driver;
    ManagedProcedure procedure;
    HWND dialog = nullptr;
    procedure.handle = [&](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG)
            dialog = d;
        return message == WM_INITDIALOG;
    };
    driver.Then([&] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kWantReturn));
        driver.PressKey(VK_TAB);
    });
    driver.Then([&] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kMultiLine));
        driver.PressKey(VK_TAB);
    });
    driver.Then([&] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kSingleLine));
        driver.PressKey(VK_TAB, win::testing::kShift);
    });
    driver.Then([&] {
        EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kMultiLine));
        EXPECT_EQ(DialogItemText(dialog, kWantReturn), "");
        EXPECT_EQ(DialogItemText(dialog, kMultiLine), "");
        EndDialog(dialog, 9);
    });
    TemplateInMemory memory(EditsDialogTemplate());
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, ManagedProcedure::Dispatch,
                                      reinterpret_cast<LPARAM>(&procedure)),
              9);
    EXPECT_TRUE(driver.ScriptDone());
}

}  // namespace
