/*
 * Tests dialogs made from templates, from creation to the end of a modal loop, and the reading of
 * the program's version resource. Most tests write a template as bytes, put it in a block of
 * exactly that size and pass it to CreateDialogIndirectParamA or DialogBoxIndirectParamA. Tests
 * that watch messages pass the address of a state object as the creation lParam; the procedure
 * stores it in DWLP_USER at WM_INITDIALOG and finds it there for later messages, so that object
 * has to outlive the dialog. A modal call returns only when its dialog ends, so the input for it
 * is queued on the Driver beforehand and runs inside the modal loop.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "resources/resource.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinFile.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinResource.h"
#include "win/WinVersion.h"
#include "win/testing/Driver.h"

namespace {

using testdialogs::DialogTemplateBuilder;
using testdialogs::TemplateInMemory;

// The builder writes an item's style as given and adds nothing, so each item has to carry these
// bits itself.
constexpr DWORD kDialogChild = WS_CHILD | WS_VISIBLE;

// A dialog procedure that a test fills in; the dialog's lParam at WM_INITDIALOG points to it.
struct Procedure {
    // May stay empty: Dispatch then answers TRUE to WM_INITDIALOG and FALSE to the rest.
    std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handle;
    // WM_COMMAND messages in order of arrival, recorded before the handler sees them. The second
    // value is the wParam, with the control id in the low word and the notification code in the
    // high word.
    std::vector<std::pair<UINT, WPARAM>> commands;

    // Serves any number of dialogs, since the state comes from the window and not from a global.
    // The Procedure passed as lParam must stay alive until the dialog is destroyed.
    static INT_PTR Dispatch(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Stored before the lookup below, so that WM_INITDIALOG itself already reaches the
        // handler.
        if (message == WM_INITDIALOG)
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        auto* self = reinterpret_cast<Procedure*>(GetWindowLongPtrA(dialog, DWLP_USER));
        // Messages sent before WM_INITDIALOG find no pointer yet and are left to the default
        // handling.
        if (!self)
            return FALSE;
        if (message == WM_COMMAND)
            self->commands.emplace_back(message, wParam);
        return self->handle ? self->handle(dialog, message, wParam, lParam) : (message == WM_INITDIALOG);
    }
};

// What two dialogs must agree on, control by control. The window handle is left out because it
// differs for each window.
struct WindowDescription {
    std::string className, text;
    int id;
    DWORD style, exStyle;
    // In client coordinates of the dialog, so two dialogs at different places on the screen still
    // compare equal.
    RECT rect;
    bool operator==(const WindowDescription& o) const
    {
        return className == o.className && text == o.text && id == o.id && style == o.style && exStyle == o.exStyle &&
               rect.left == o.rect.left && rect.top == o.rect.top && rect.right == o.rect.right &&
               rect.bottom == o.rect.bottom;
    }
};

// Lists the direct children in sibling order, which lets two dialogs be compared index by index.
// Text beyond 127 characters would be cut before the comparison.
std::vector<WindowDescription> Describe(HWND dialog)
{
    std::vector<WindowDescription> tree;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[64] = "", text[128] = "";
        GetClassNameA(child, name, sizeof name);
        GetWindowTextA(child, text, sizeof text);
        RECT r{};
        GetWindowRect(child, &r);
        // The RECT is passed as two points, top left and bottom right, and both go from screen to
        // client coordinates.
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
        tree.push_back({name, text, GetDlgCtrlID(child), static_cast<DWORD>(GetWindowLongA(child, GWL_STYLE)),
                        static_cast<DWORD>(GetWindowLongA(child, GWL_EXSTYLE)), r});
    }
    return tree;
}

// The all-controls dialog of the test resources, written as a DIALOG template in memory.
DialogTemplateBuilder AllControlsInMemory(bool extended)
{
    // Twenty items that cover the class ordinals 0x80 to 0x85, plus one item that gives its class
    // by name. The ids, styles and order have to match the IDD_ALL_CONTROLS resource, because the
    // test compares the windows in sequence.
    const DWORD tab = WS_TABSTOP;
    DialogTemplateBuilder b(extended, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            WS_EX_CONTROLPARENT, 10, 10, 240, 200, "Tous les contrôles");
    // DS_SETFONT in the style announces these bytes, and they belong between the title and the
    // first item. Without this call the first item would be read as a font.
    b.Font(8, "MS Sans Serif");
    b.Item(0x82, "", "&Nom :", IDC_LABEL, kDialogChild | SS_LEFT | WS_GROUP, 7, 9, 30, 8)
        .Item(0x81, "", "", IDC_EDIT, kDialogChild | WS_BORDER | tab | ES_AUTOHSCROLL, 40, 7, 100, 14)
        .Item(0x82, "", "droite", IDC_RIGHT, kDialogChild | SS_RIGHT | WS_GROUP, 150, 9, 40, 8)
        .Item(0x82, "", "centre", IDC_CENTER, kDialogChild | SS_CENTER | WS_GROUP, 150, 20, 40, 8)
        .Item(0x80, "", "OK", IDOK, kDialogChild | BS_DEFPUSHBUTTON | tab, 183, 7, 50, 14)
        .Item(0x80, "", "Annuler", IDCANCEL, kDialogChild | BS_PUSHBUTTON | tab, 183, 24, 50, 14)
        .Item(0x80, "", "&Pousser", IDC_PUSH, kDialogChild | BS_PUSHBUTTON | tab, 183, 41, 50, 14)
        .Item(0x80, "", "Case", IDC_CHECK, kDialogChild | BS_CHECKBOX | tab, 7, 30, 60, 10)
        .Item(0x80, "", "&Auto", IDC_AUTOCHECK, kDialogChild | BS_AUTOCHECKBOX | tab, 7, 42, 60, 10)
        .Item(0x80, "", "Trois", IDC_STATE3, kDialogChild | BS_3STATE | tab, 7, 54, 60, 10)
        .Item(0x80, "", "Trois auto", IDC_AUTO3, kDialogChild | BS_AUTO3STATE | tab, 7, 66, 60, 10)
        .Item(0x80, "", "Groupe", IDC_GROUP, kDialogChild | BS_GROUPBOX, 80, 28, 90, 52)
        .Item(0x80, "", "Radio", IDC_RADIO, kDialogChild | BS_RADIOBUTTON | tab | WS_GROUP, 86, 40, 60, 10)
        .Item(0x80, "", "Un", IDC_RADIO1, kDialogChild | BS_AUTORADIOBUTTON | tab, 86, 52, 60, 10)
        .Item(0x80, "", "Deux", IDC_RADIO2, kDialogChild | BS_AUTORADIOBUTTON | tab, 86, 64, 60, 10)
        .Item(0x85, "", "", IDC_COMBO, kDialogChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_GROUP | tab, 7, 84, 100, 60)
        .Item(0x83, "", "", IDC_LIST, kDialogChild | LBS_NOTIFY | LBS_SORT | WS_BORDER | WS_VSCROLL | tab, 120, 84, 60, 50)
        .Item(0x84, "", "", IDC_SCROLL, kDialogChild | SBS_HORZ, 7, 140, 100, 10)
        .Item(0x82, "", "", IDC_PICTURE, kDialogChild | SS_ICON, 190, 84, 20, 20, 0, IDI_MAIN)
        .Item(0, "Button", "Personnalisé", IDC_CUSTOM, kDialogChild | BS_AUTOCHECKBOX | tab, 7, 160, 80, 10);
    return b;
}

// Creates the dialog once from the resource and once from each memory layout, then compares their
// children and outer sizes. No dialog procedure is given, so what is compared comes from the
// templates alone.
TEST(DialogTemplates, ScriptAndMemoryTemplatesBuildTheSameWindows)
{
    win::testing::Driver driver;
    HWND fromScript = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(IDD_ALL_CONTROLS), nullptr, nullptr, 0);
    ASSERT_TRUE(fromScript);
    for (bool extended : {false, true}) {
        // The builder is a temporary that dies at the end of this statement; the block has its own
        // copy of the bytes by then.
        TemplateInMemory memory(AllControlsInMemory(extended).Bytes());
        HWND fromMemory = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
        ASSERT_TRUE(fromMemory) << (extended ? "DIALOGEX" : "DIALOG");
        const auto expected = Describe(fromScript);
        const auto actual = Describe(fromMemory);
        // Checked against a fixed number as well as against the other dialog, so two equally
        // incomplete dialogs would not pass.
        ASSERT_EQ(actual.size(), 20u);
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_TRUE(actual[i] == expected[i]) << "control " << i << ": " << actual[i].className << " \""
                                                  << actual[i].text << "\" against " << expected[i].className;
        // Only the sizes of the outer windows are compared, not their positions on the screen.
        RECT a{}, b{};
        GetWindowRect(fromMemory, &a);
        GetWindowRect(fromScript, &b);
        EXPECT_EQ(a.right - a.left, b.right - b.left);
        EXPECT_EQ(a.bottom - a.top, b.bottom - b.top);
        DestroyWindow(fromMemory);
    }
    // The controls are placed in the units of 8-point "MS Sans Serif": 6 x 13 pixels per 4 x 8.
    RECT units{0, 0, 4, 8};
    // MapDialogRect uses the font of the dialog it is given: 4 units across become 6 pixels and 8
    // units down become 13.
    ASSERT_TRUE(MapDialogRect(fromScript, &units));
    EXPECT_EQ(units.right, 6);
    EXPECT_EQ(units.bottom, 13);
    RECT edit{};
    GetWindowRect(GetDlgItem(fromScript, IDC_EDIT), &edit);
    // 100 * 6 / 4 = 150 exactly, while 14 * 13 / 8 = 22.75 is rounded to 23.
    EXPECT_EQ(edit.right - edit.left, 150);  // 100 units
    EXPECT_EQ(edit.bottom - edit.top, 23);  // 14 units
    EXPECT_TRUE(SendDlgItemMessageA(fromScript, IDC_PICTURE, STM_GETICON, 0, 0)) << "the icon static loads its icon";
}

// Without DS_SETFONT the template names no font, and the units fall back to 6 by 13 pixels. The
// last case checks that a size of zero still makes a dialog, with an empty client area.
TEST(DialogTemplates, AFontlessTemplateHasTheUnitsOfSixByThirteenPixels)
{
    win::testing::Driver driver;
    struct Case {
        short cx, cy;
        LONG width, height;
    };
    // 600 x 480 pixels taken to units by 2/3 and 8/13 come back at 600 x 481.
    const Case cases[] = {{400, 246, 600, 400}, {400, 296, 600, 481}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        TemplateInMemory memory(DialogTemplateBuilder(false, WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, 0, 0, c.cx, c.cy, "")
                                    .Bytes());
        HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
        ASSERT_TRUE(dialog);
        RECT client{};
        // The template's size is that of the client area, so the caption and frame do not reduce
        // it. 246 units down give 246 * 13 / 8 = 399.75, rounded to 400; 296 give exactly 481.
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, c.width) << c.cx << " units";
        EXPECT_EQ(client.bottom, c.height) << c.cy << " units";
        DestroyWindow(dialog);
    }
    // The low word is the horizontal unit and the high word the vertical one.
    EXPECT_EQ(GetDialogBaseUnits(), static_cast<LONG>(MAKELONG(6, 13)));
}

// Goes through every shorter length of a valid template in both layouts, then through templates of
// full length whose contents do not add up. Both must yield no dialog at all, not one with some of
// its controls.
TEST(DialogTemplates, CutOrInconsistentTemplatesFailWithoutReadingPastTheirEnd)
{
    win::testing::Driver driver;
    for (bool extended : {false, true}) {
        // Copied into a vector of its own, since Bytes() returns a reference into a builder that
        // is gone after this statement.
        const std::vector<BYTE> whole = AllControlsInMemory(extended).Bytes();
        // Every prefix: a block of exactly that many bytes, so a read past it is caught.
        for (size_t size = 0; size < whole.size(); ++size) {
            // At size 0 the block still has one byte, as the wrapper asks for at least that much,
            // so the pointer handed over is not null.
            TemplateInMemory memory(whole, size);
            HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
            EXPECT_FALSE(dialog) << size << " of " << whole.size() << " bytes";
            if (dialog)
                DestroyWindow(dialog);
        }
        // The full length succeeds, which shows that the failures above come from the cut and not
        // from the template.
        TemplateInMemory memory(whole);
        HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
        EXPECT_TRUE(dialog);
        DestroyWindow(dialog);
    }
    struct Case {
        const char* what;
        // Held by value: Item and SetCount return references to the builder they are called on,
        // which here is a temporary.
        DialogTemplateBuilder builder;
    };
    auto twoButtons = [] {
        DialogTemplateBuilder b(false, WS_POPUP, 0, 0, 0, 100, 50, "");
        b.Item(0x80, "", "A", 1, kDialogChild, 0, 0, 10, 10).Item(0x80, "", "B", 2, kDialogChild, 0, 20, 10, 10);
        return b;
    };
    // Item keeps the count in step by itself, so twoButtons() has a count of 2; SetCount(3) then
    // announces a third item where the bytes have already ended. 0x86 is the first ordinal after
    // 0x85, the last predefined class.
    std::vector<Case> cases{{"one item more than written", twoButtons().SetCount(3)},
                            {"a class nobody registered",
                             DialogTemplateBuilder(false, WS_POPUP, 0, 0, 0, 100, 50, "")
                                 .Item(0, "NoSuchClass", "", 1, kDialogChild, 0, 0, 10, 10)},
                            {"an unknown class ordinal",
                             DialogTemplateBuilder(false, WS_POPUP, 0, 0, 0, 100, 50, "")
                                 .Item(0x86, "", "", 1, kDialogChild, 0, 0, 10, 10)}};
    for (const Case& c : cases) {
        TemplateInMemory memory(c.builder.Bytes());
        HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
        EXPECT_FALSE(dialog) << c.what;
        if (dialog)
            DestroyWindow(dialog);
        // -1 is how the modal call reports that no dialog could be made; no loop is run, so no
        // script is needed to end it.
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0), -1) << c.what;
    }
    // The same failure for a resource id that is not found.
    EXPECT_FALSE(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, nullptr, 0));
    // A count below the items written makes a dialog of the items counted: what follows them is
    // never read.
    TemplateInMemory fewer(twoButtons().SetCount(1).Bytes());
    HWND dialog = CreateDialogIndirectParamA(nullptr, fewer.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
    ASSERT_TRUE(dialog);
    // The one item counted is the first one written, so button 1 exists and button 2 does not.
    EXPECT_TRUE(GetDlgItem(dialog, 1));
    EXPECT_FALSE(GetDlgItem(dialog, 2));
    DestroyWindow(dialog);
}

TEST(DialogTemplates, ATemplateInPlainMemoryIsReadToItsLastAnnouncedByteAndNoFurther)
{
    // Templates in memory the layer knows nothing of (a heap block of exactly their size, so a
    // read past its end is caught), each ending right after what its header announces: 24 bytes
    // of a DLGTEMPLATE without controls, 32 of a DLGTEMPLATEEX, and templates whose last item ends
    // off a 4-byte boundary. CreateDialogIndirectParamA and DialogBoxIndirectParamA both make the
    // dialog with the controls counted.
    win::testing::Driver driver;
    struct Case {
        const char* what;
        DialogTemplateBuilder builder;
        // Counted by hand from the layout. For the DLGTEMPLATE with "AB": a 24-byte header, 18
        // bytes of fixed item fields, 4 for the class ordinal, 6 for the text with its terminator
        // and 2 for the creation data make 54. The extended one with "ABC" is 32 + 24 + 4 + 8 + 2
        // = 70.
        size_t size;
        int controls;
    };
    // The texts are chosen so that both totals, 54 and 70, leave a remainder of 2 when divided by
    // 4. A reader that aligns to 4 bytes after the last item would step past the end.
    auto oneItem = [](bool extended, const char* text) {
        DialogTemplateBuilder b(extended, WS_POPUP, 0, 0, 0, 100, 50, "");
        b.Item(0x80, "", text, 7, kDialogChild, 0, 0, 40, 12);
        return b;
    };
    const Case cases[] = {
        {"DLGTEMPLATE, no controls", DialogTemplateBuilder(false, WS_POPUP, 0, 0, 0, 100, 50, ""), 24, 0},
        {"DLGTEMPLATEEX, no controls", DialogTemplateBuilder(true, WS_POPUP, 0, 0, 0, 100, 50, ""), 32, 0},
        {"DLGTEMPLATE, one control", oneItem(false, "AB"), 54, 1},
        {"DLGTEMPLATEEX, one control", oneItem(true, "ABC"), 70, 1},
    };
    for (const Case& c : cases) {
        const std::vector<BYTE>& bytes = c.builder.Bytes();
        // Guards the premise of the test: if the builder's output changed length, the cases would
        // no longer end where they claim to.
        ASSERT_EQ(bytes.size(), c.size) << c.what;
        // A vector may have spare capacity behind its last element, where a stray read would go
        // unnoticed; this array has none.
        std::unique_ptr<BYTE[]> block(new BYTE[bytes.size()]);
        std::memcpy(block.get(), bytes.data(), bytes.size());
        const auto* dialogTemplate = reinterpret_cast<const DLGTEMPLATE*>(block.get());

        HWND dialog = CreateDialogIndirectParamA(nullptr, dialogTemplate, nullptr, nullptr, 0);
        ASSERT_TRUE(dialog) << c.what;
        int controls = 0;
        for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            ++controls;
        EXPECT_EQ(controls, c.controls) << c.what;
        DestroyWindow(dialog);

        // Ends the modal dialog from WM_INITDIALOG, so no input is needed. The code tells whether
        // item 7 was there at that moment: 77 if it was, 70 if not.
        Procedure procedure;
        procedure.handle = [&](HWND d, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message == WM_INITDIALOG)
                EndDialog(d, GetDlgItem(d, 7) ? 77 : 70);
            return FALSE;
        };
        EXPECT_EQ(DialogBoxIndirectParamA(nullptr, dialogTemplate, nullptr, Procedure::Dispatch,
                                          reinterpret_cast<LPARAM>(&procedure)),
                  c.controls ? 77 : 70)
            << c.what;
    }
}

// Runs the same template with both answers to WM_INITDIALOG. With TRUE the focus goes to the first
// control that can take it: the label 10 is no tab stop and edit 11 is disabled, so edit 12 gets
// it. With FALSE the focus stays where the handler put it.
TEST(DialogFocus, InitDialogTrueFocusesTheFirstTabStopWithItsTextSelected)
{
    DialogTemplateBuilder b(false, WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 60, "");
    b.Item(0x82, "", "Label", 10, kDialogChild, 0, 0, 40, 8)
        .Item(0x81, "", "", 11, kDialogChild | WS_TABSTOP | WS_DISABLED, 0, 10, 40, 12)
        .Item(0x81, "", "", 12, kDialogChild | WS_TABSTOP, 0, 25, 40, 12)
        .Item(0x80, "", "OK", IDOK, kDialogChild | WS_TABSTOP, 50, 25, 40, 12);
    TemplateInMemory memory(b.Bytes());
    for (bool answer : {true, false}) {
        Procedure procedure;
        // Declared after the procedure and so destroyed before it, with a new Driver for each
        // answer.
        win::testing::Driver driver;
        procedure.handle = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
            if (message != WM_INITDIALOG)
                return FALSE;
            // Set before the handler returns, so the text is already there when the dialog selects
            // it.
            SetDlgItemTextA(dialog, 12, "abc");
            if (!answer)
                SetFocus(GetDlgItem(dialog, IDOK));  // the dialog chose the focus itself
            return answer;
        };
        HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, Procedure::Dispatch,
                                                 reinterpret_cast<LPARAM>(&procedure));
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(IsWindowVisible(dialog));
        if (answer) {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 12));
            // Seeded with a value that is not expected, so a message that writes nothing fails the
            // checks. All of "abc" selected is the range 0 to 3.
            DWORD start = 9, end = 9;
            SendDlgItemMessageA(dialog, 12, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, 3u);
        } else {
            EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
        }
        DestroyWindow(dialog);
    }
}

// Checks that what the procedure stores or returns reaches the sender of a message, and that the
// default button and the focus move with the dialog messages.
TEST(DialogMessages, DefaultIdMessageResultAndColoursFollowTheDialogProcedure)
{
    Procedure procedure;
    win::testing::Driver driver;
    DialogTemplateBuilder b(false, WS_POPUP | WS_VISIBLE, 0, 0, 0, 100, 60, "");
    b.Item(0x80, "", "A", 21, kDialogChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0, 0, 40, 12)
        .Item(0x80, "", "B", 22, kDialogChild | WS_TABSTOP, 0, 20, 40, 12)
        .Item(0x82, "", "text", 23, kDialogChild, 0, 40, 40, 10);
    TemplateInMemory memory(b.Bytes());
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    procedure.handle = [&](HWND dialog, UINT message, WPARAM, LPARAM) -> INT_PTR {
        if (message == WM_USER + 7) {
            // The procedure's own return value only says that the message was handled; the result
            // for the sender goes through DWLP_MSGRESULT.
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1234);
            return TRUE;
        }
        // The colour messages are an exception to that: the brush is returned directly.
        if (message == WM_CTLCOLORSTATIC)
            return reinterpret_cast<INT_PTR>(red);
        return message == WM_INITDIALOG;
    };
    HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, Procedure::Dispatch,
                                             reinterpret_cast<LPARAM>(&procedure));
    ASSERT_TRUE(dialog);
    // The high word DC_HASDEFID tells a real default id from no default at all.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(21, DC_HASDEFID));
    SendMessageA(dialog, DM_SETDEFID, 22, 0);
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(22, DC_HASDEFID));
    // Moving the default id also swaps the button styles: 22 becomes the default push button and
    // 21 an ordinary one.
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 22), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_DEFPUSHBUTTON));
    EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, 21), GWL_STYLE) & BS_TYPEMASK, static_cast<LONG>(BS_PUSHBUTTON));
    EXPECT_EQ(SendMessageA(dialog, WM_USER + 7, 0, 0), 1234);
    // WM_NEXTDLGCTL by handle and by direction.
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 22)), TRUE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 22));
    // With FALSE, wParam 0 asks for the next tab stop. After 22 comes only the static, which is no
    // tab stop, so the search wraps round to 21.
    SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 21));
    // The static asks its dialog for its colours.
    const win::Surface picture = driver.Capture(GetDlgItem(dialog, 23));
    // Taken near the right edge of the 60-pixel static, away from the left-aligned text, so it
    // shows the background. The mask drops the top byte; the surface keeps red in bits 16 to 23,
    // unlike a COLORREF, which has it in the lowest byte.
    EXPECT_EQ(picture.Row(1)[picture.Width() - 2] & 0xFFFFFF, 0xFF0000u);
    DestroyWindow(dialog);
    // Deleted only after the dialog is gone, since the handler gives this brush out whenever the
    // static is painted.
    DeleteObject(red);
}

// The order of the items is what the keys follow. Label 30 comes right before edit 31, which its
// access key therefore reaches. The radio group starts at 34 and ends before 37, as both carry
// WS_GROUP. Button 38 is the default one that Enter presses.
std::vector<BYTE> NavigationTemplate()
{
    DialogTemplateBuilder b(false, WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 120, "Navigation");
    b.Item(0x82, "", "&Name", 30, kDialogChild, 0, 0, 40, 8)
        .Item(0x81, "", "", 31, kDialogChild | WS_TABSTOP | WS_BORDER, 45, 0, 60, 12)
        .Item(0x81, "", "", 32, (kDialogChild & ~WS_VISIBLE) | WS_TABSTOP, 45, 15, 60, 12)  // hidden
        .Item(0x81, "", "", 33, kDialogChild | WS_TABSTOP | WS_DISABLED, 45, 30, 60, 12)  // disabled
        .Item(0x80, "", "&One", 34, kDialogChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0, 50, 50, 10)
        .Item(0x80, "", "Two", 35, kDialogChild | BS_AUTORADIOBUTTON, 0, 62, 50, 10)
        .Item(0x80, "", "Three", 36, kDialogChild | BS_AUTORADIOBUTTON, 0, 74, 50, 10)
        .Item(0x80, "", "&Check", 37, kDialogChild | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 60, 50, 50, 10)
        .Item(0x80, "", "Go", 38, kDialogChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 120, 90, 40, 14)
        .Item(0x80, "", "Cancel", IDCANCEL, kDialogChild | WS_TABSTOP, 160, 90, 40, 14);
    return b.Bytes();
}

// Queues the whole script first, then opens the modal dialog that plays it. A step presses a key
// and a later one looks at the effect, which leaves the dialog's loop room to handle the key in
// between. The last step posts command 99, which ends the dialog with that code.
TEST(DialogNavigation, KeysMoveTheFocusAndPressButtonsAsAPersonExpects)
{
    Procedure procedure;
    // Filled in at WM_INITDIALOG. The steps read it through a reference when they run, as the
    // dialog does not exist while they are being queued.
    HWND dialog = nullptr;
    procedure.handle = [&](HWND d, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_INITDIALOG)
            dialog = d;
        // 99 is no control's id, so only the message posted by the last step ends the dialog this
        // way.
        if (message == WM_COMMAND && LOWORD(wParam) == 99)
            EndDialog(d, 99);
        return message == WM_INITDIALOG;
    };
    win::testing::Driver driver;
    auto item = [&](int id) { return GetDlgItem(dialog, id); };
    auto step = [&](std::function<void()> action) { driver.Then(std::move(action)); };
    step([&] {
        ASSERT_EQ(GetFocus(), item(31));
        driver.PressKey(VK_TAB);  // skips the hidden and the disabled edit
    });
    step([&] {
        EXPECT_EQ(GetFocus(), item(34));
        // Going back from 34 passes over the disabled 33 and the hidden 32, as going forward did.
        driver.PressKey(VK_TAB, win::testing::kShift);
    });
    step([&] {
        EXPECT_EQ(GetFocus(), item(31));
        driver.PressKey(VK_TAB);
    });
    // The arrows move through the radio group, checking each auto radio button they reach.
    step([&] { driver.PressKey(VK_DOWN); });
    step([&] {
        EXPECT_EQ(GetFocus(), item(35));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 35), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 34), BST_UNCHECKED);
        driver.PressKey(VK_DOWN);
    });
    // From 36, the last of the group, the arrow goes back to 34 and not on to the check box 37.
    step([&] { driver.PressKey(VK_DOWN); });  // wraps within the group
    step([&] {
        EXPECT_EQ(GetFocus(), item(34));
        EXPECT_EQ(IsDlgButtonChecked(dialog, 34), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(dialog, 36), BST_UNCHECKED);
        SetFocus(item(31));
        // Cleared after the focus has moved, so that commands sent by the radio buttons or by the
        // change of focus are not counted with the two expected below.
        procedure.commands.clear();
        driver.PressKey(VK_RETURN);  // Enter in the edit presses the default button
    });
    step([&] { driver.PressKey(VK_ESCAPE); });
    step([&] {
        ASSERT_EQ(procedure.commands.size(), 2u);
        // Enter and Escape arrive as ordinary clicks, from the default button 38 and from
        // IDCANCEL.
        EXPECT_EQ(procedure.commands[0].second, MAKEWPARAM(38, BN_CLICKED));
        EXPECT_EQ(procedure.commands[1].second, MAKEWPARAM(IDCANCEL, BN_CLICKED));
        // Access keys: a label hands the focus to its field, a check box is clicked.
        SetFocus(item(38));
        driver.PressKey('N', win::testing::kAlt);
    });
    step([&] {
        EXPECT_EQ(GetFocus(), item(31));
        // Only the check box marks C as its access key; "Cancel" has no ampersand and does not
        // compete for it.
        driver.PressKey('C', win::testing::kAlt);
    });
    step([&] {
        EXPECT_EQ(IsDlgButtonChecked(dialog, 37), BST_CHECKED);
        EXPECT_EQ(GetFocus(), item(37));
        driver.Type("c");  // a check box takes no text: the plain letter is its access key too
    });
    step([&] {
        // The second click turns the automatic check box off again, which shows that the plain
        // letter was taken as a click.
        EXPECT_EQ(IsDlgButtonChecked(dialog, 37), BST_UNCHECKED);
        // Posted and not sent, so the dialog's loop receives it after this step has returned.
        PostMessageA(dialog, WM_COMMAND, 99, 0);
    });
    TemplateInMemory memory(NavigationTemplate());
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, Procedure::Dispatch,
                                      reinterpret_cast<LPARAM>(&procedure)),
              99);
    // Shows that no step was left in the queue, since checks that never ran would otherwise pass
    // silently.
    EXPECT_TRUE(driver.ScriptDone());
}

INT_PTR CALLBACK_Nested(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shared by all levels through their lParam.
struct Nesting {
    // In order of opening, so the index is the nesting level. Entries stay after their dialog has
    // ended, and the size therefore counts the dialogs opened so far.
    std::vector<HWND> dialogs;
    // In order of return: the innermost nested loop comes first. The outermost dialog's result is
    // not here, as the test receives it directly.
    std::vector<INT_PTR> results;
    // The template each level is built from; the vector belongs to the test and has to outlive the
    // outermost dialog.
    const std::vector<BYTE>* bytes = nullptr;
};

// The procedure of every level. Button 50 opens the next level, or on the third dialog ends levels
// 2 and 0; button 51 ends its own dialog with 200.
INT_PTR CALLBACK_Nested(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        reinterpret_cast<Nesting*>(lParam)->dialogs.push_back(dialog);
        return TRUE;
    }
    auto* nesting = reinterpret_cast<Nesting*>(GetWindowLongPtrA(dialog, DWLP_USER));
    if (message == WM_COMMAND && LOWORD(wParam) == 50 && nesting) {
        if (nesting->dialogs.size() < 3) {
            // A click opens the next dialog from inside the handler.
            testdialogs::TemplateInMemory memory(*nesting->bytes);
            // The result is appended only once the nested loop has returned, so deeper levels
            // append theirs before this one. The current dialog is the owner of the next.
            nesting->results.push_back(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), dialog,
                                                               CALLBACK_Nested, reinterpret_cast<LPARAM>(nesting)));
        } else {
            // The innermost ends itself and the outermost: each loop answers with its own code.
            EndDialog(nesting->dialogs[0], 100);
            // Ending level 0 first only marks it: its loop is still waiting for the handler that
            // opened level 1, so its 100 comes out last of all.
            EndDialog(dialog, 300);
        }
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 51 && nesting) {
        EndDialog(dialog, 200);
        return TRUE;
    }
    return FALSE;
}

// Opens three dialogs inside one another and ends them out of order. Level 2 returns 300 to level
// 1, level 1 goes on until its own click and returns 200 to level 0, and only then does the
// outermost call return the 100 set long before.
TEST(DialogBoxes, NestedModalLoopsEachEndWithTheirOwnCode)
{
    win::testing::Driver driver;
    DialogTemplateBuilder b(false, WS_POPUP | WS_CAPTION, 0, 10, 10, 120, 60, "Level");
    b.Item(0x80, "", "Deeper", 50, kDialogChild | WS_TABSTOP, 0, 0, 50, 14).Item(0x80, "", "Done", 51, kDialogChild | WS_TABSTOP, 60, 0, 50, 14);
    const std::vector<BYTE> bytes = b.Bytes();
    Nesting nesting;
    nesting.bytes = &bytes;
    HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    auto click = [&](size_t level, int id) {
        // The level and id are copied because the step runs after this lambda has returned; the
        // rest refers to locals of the test. The dialog's handle is looked up only when the step
        // runs, as the dialog is opened by an earlier click.
        driver.Then([&, level, id] {
            // Left out for the last click, when level 0 has already been told to end.
            if (id == 50) {
                EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner waits while the dialogs run";
            }
            driver.Click(GetDlgItem(nesting.dialogs.at(level), id));
        });
    };
    click(0, 50);  // opens level 1
    click(1, 50);  // opens level 2
    click(2, 50);  // ends level 2 (300) and level 0 (100)
    click(1, 51);  // ends level 1 (200)
    TemplateInMemory memory(bytes);
    const INT_PTR outer = DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), owner, CALLBACK_Nested,
                                                  reinterpret_cast<LPARAM>(&nesting));
    EXPECT_EQ(outer, 100);
    ASSERT_EQ(nesting.results.size(), 2u);
    EXPECT_EQ(nesting.results[0], 300);
    EXPECT_EQ(nesting.results[1], 200);
    EXPECT_TRUE(IsWindowEnabled(owner));
    for (HWND d : nesting.dialogs)
        EXPECT_FALSE(IsWindow(d));
    EXPECT_TRUE(driver.ScriptDone());
    DestroyWindow(owner);
}

// A WM_QUIT that arrives in a modal loop ends the dialog with 0 and must still reach the caller's
// own message loop, with its exit code 7 unchanged.
TEST(DialogBoxes, QuitEndsTheLoopAndIsPostedAgainForTheLoopOutside)
{
    win::testing::Driver driver;
    TemplateInMemory memory(DialogTemplateBuilder(false, WS_POPUP, 0, 0, 0, 50, 50, "").Bytes());
    int idleMessages = 0;
    HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    // The counter travels in the window because a lambda that captures cannot become a window
    // procedure. It is set before the procedure is replaced, so the procedure never finds it null.
    SetWindowLongPtrA(owner, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&idleMessages));
    auto counting = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_ENTERIDLE && wp == MSGF_DIALOGBOX)
            ++*reinterpret_cast<int*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        return DefWindowProcA(w, m, wp, lp);
    };
    SetWindowLongPtrA(owner, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+counting));
    driver.Then([] { PostQuitMessage(7); });
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), owner, nullptr, 0), 0);
    EXPECT_GT(idleMessages, 0) << "the owner hears WM_ENTERIDLE while the dialog waits";
    MSG message{};
    // Also takes the message out of the queue, so that it does not end a loop that runs later.
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
    DestroyWindow(owner);
}

// The handler destroys its dialog while the click on a child button is still being processed, so
// the calls underneath return to windows that no longer exist.
TEST(DialogBoxes, AModelessDialogDestroyedFromItsOwnHandlerIsSafe)
{
    Procedure procedure;
    win::testing::Driver driver;
    DialogTemplateBuilder b(false, WS_POPUP | WS_VISIBLE, 0, 0, 0, 80, 40, "");
    b.Item(0x80, "", "Close", 60, kDialogChild | WS_TABSTOP, 0, 0, 50, 14);
    TemplateInMemory memory(b.Bytes());
    bool after = false;
    procedure.handle = [&](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
        if (message == WM_COMMAND && LOWORD(wParam) == 60) {
            DestroyWindow(dialog);
            // Noted inside the handler: the handle has to be invalid as soon as DestroyWindow
            // returns, not only after the click is finished.
            after = !IsWindow(dialog);
            return TRUE;
        }
        return message == WM_INITDIALOG;
    };
    HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, Procedure::Dispatch,
                                             reinterpret_cast<LPARAM>(&procedure));
    // There is no modal loop here, so the click is made directly and the checks follow it.
    driver.Click(GetDlgItem(dialog, 60));
    EXPECT_TRUE(after);
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(EndDialog(dialog, 1)) << "a stale dialog handle";
}

// Reads and writes numbers through the edit 70 and checks one radio button of a range, all by
// control id.
TEST(DialogItems, NumbersAndChecksOfControlsById)
{
    win::testing::Driver driver;
    DialogTemplateBuilder b(false, WS_POPUP, 0, 0, 0, 100, 60, "");
    b.Item(0x81, "", "", 70, kDialogChild, 0, 0, 40, 12)
        .Item(0x80, "", "a", 71, kDialogChild | BS_AUTORADIOBUTTON, 0, 20, 40, 10)
        .Item(0x80, "", "b", 72, kDialogChild | BS_AUTORADIOBUTTON, 0, 30, 40, 10);
    TemplateInMemory memory(b.Bytes());
    HWND dialog = CreateDialogIndirectParamA(nullptr, memory.As<DLGTEMPLATE>(), nullptr, nullptr, 0);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Covers the limits of both readings: 4294967295 is the largest unsigned value and the next
    // one fails, while 2147483648 is one too many for a signed int. Spaces around the number are
    // accepted; a trailing letter, an empty text or a minus sign in the unsigned reading is not,
    // and the value is then 0.
    const Case cases[] = {{" 42 ", TRUE, TRUE, 42},          {"-7", TRUE, TRUE, static_cast<UINT>(-7)},
                          {"-7", FALSE, FALSE, 0},           {"4294967295", FALSE, TRUE, 4294967295u},
                          {"4294967296", FALSE, FALSE, 0},   {"2147483648", TRUE, FALSE, 0},
                          {"12a", TRUE, FALSE, 0},           {"", TRUE, FALSE, 0}};
    for (const Case& c : cases) {
        SetDlgItemTextA(dialog, 70, c.text);
        // Starts as the opposite of what is expected, so a call that leaves it alone fails the
        // check.
        BOOL translated = !c.translated;
        EXPECT_EQ(GetDlgItemInt(dialog, 70, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    // The value passes through an unsigned parameter; TRUE has it written as the signed -15.
    SetDlgItemInt(dialog, 70, static_cast<UINT>(-15), TRUE);
    char text[16];
    GetDlgItemTextA(dialog, 70, text, sizeof text);
    EXPECT_STREQ(text, "-15");
    // Checks 72 and clears the others in the range from 71 to 72.
    CheckRadioButton(dialog, 71, 72, 72);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 72), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 71), BST_UNCHECKED);
    DestroyWindow(dialog);
}

// Reads the version block of the running test program itself, so the expected values are those
// linked into it as a resource.
TEST(VersionResources, TheProgramsVersionAndTextsAreQueried)
{
    char path[MAX_PATH];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
    // Starts at 1 to show that the call sets it to 0.
    DWORD handle = 1;
    const DWORD size = GetFileVersionInfoSizeA(path, &handle);
    ASSERT_GT(size, 0u);
    EXPECT_EQ(handle, 0u);
    std::vector<BYTE> block(size);
    ASSERT_TRUE(GetFileVersionInfoA(path, 0, size, block.data()));
    void* value = nullptr;
    UINT length = 0;
    // A single backslash asks for the root of the block, the fixed part. The pointer returned
    // leads into the block, which has to stay alive while it is used.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", &value, &length));
    ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
    VS_FIXEDFILEINFO fixed;
    // Copied out, so the fields are read from a properly aligned structure whatever the address
    // inside the block.
    std::memcpy(&fixed, value, sizeof fixed);
    EXPECT_EQ(fixed.dwSignature, 0xFEEF04BDu);
    // The high word is the major number: MAKELONG(1, 2) is 2.1 and MAKELONG(7, 0) is 0.7, together
    // 2.1.0.7.
    EXPECT_EQ(fixed.dwFileVersionMS, MAKELONG(1, 2));
    EXPECT_EQ(fixed.dwFileVersionLS, MAKELONG(7, 0));
    // The name of the table is the language and the code page in hexadecimal: 040c is French and
    // 04b0 is 1200, Unicode.
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\StringFileInfo\\040c04b0\\ProductName", &value, &length));
    EXPECT_STREQ(static_cast<const char*>(value), "Orbisnap");
    // Eight letters and the terminator, which the length includes.
    EXPECT_EQ(length, 9u);
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", &value, &length));
    // One pair of 16-bit values, a language and a code page.
    EXPECT_EQ(length, 4u);
    EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo\\040c04b0\\Missing", &value, &length));
    EXPECT_EQ(GetFileVersionInfoSizeA("Z:\\no\\such\\module.dll", nullptr), 0u);
}

}  // namespace
