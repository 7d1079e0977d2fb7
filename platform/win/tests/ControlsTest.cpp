/*
 * Tests the standard Windows controls from their dialog's side: buttons, edit fields, list and
 * combo boxes, scroll bars, labels and group boxes. A test builds a dialog template in memory,
 * makes a Dialog from it, then sends messages as a program would or uses the Driver to click,
 * type, drag and capture as a person would. Notifications arrive in Heard::Procedure and are
 * stored in the test's Heard, which the checks read beside return values and captured pixels. The
 * window keeps a bare pointer to that Heard, so tests declare it before the Dialog and it outlives
 * the window. The frame scroll bar test uses no dialog and puts its own procedure on a window
 * instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "testsupport/OutputFolder.h"
#include "win/PngWriter.h"
#include "win/RecordingDC.h"
#include "win/WinClipboard.h"
#include "win/WinDC.h"
#include "win/WinSysColor.h"
#include "win/WinControlStyles.h"
#include "win/WinDialog.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/testing/Driver.h"

namespace {

using testdialogs::DialogTemplateBuilder;
using testdialogs::TemplateInMemory;

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// What the controls tell their dialog: WM_COMMAND notifications, scroll codes, owner drawing.
struct Heard {
    std::vector<std::pair<int, int>> commands;  // id, notification code
    std::vector<std::pair<UINT, int>> scrolls;  // WM_HSCROLL/WM_VSCROLL, code
    std::vector<UINT> drawnStates;  // itemState of WM_DRAWITEM
    // Counts WM_MEASUREITEM messages. It can be above zero before the test sends anything, since
    // an owner-drawn list asks for its item height while the dialog is being created.
    int measured = 0;

    // Filters by control id and keeps the order of arrival, so a test can compare a whole sequence
    // for one control while others on the dialog also notify. An id that was not heard from gives
    // an empty vector.
    std::vector<int> CodesOf(int id) const
    {
        std::vector<int> codes;
        for (auto [from, code] : commands)
            if (from == id)
                codes.push_back(code);
        return codes;
    }

    // Controls talk to the dialog before WM_INITDIALOG (owner-drawn items are measured as they are
    // made): the dialog being made hears into this.
    static Heard*& Making()
    {
        // A function-local static returned by reference, so the Dialog constructor can assign to
        // it. It is null except during a creation call.
        static Heard* heard = nullptr;
        return heard;
    }

    // Finds the Heard of this window, then files the message in it. TRUE tells the dialog manager
    // that the message was handled; FALSE leaves it to the default dialog handling.
    static INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) {
            // lParam is the last argument of CreateDialogIndirectParamA. From here on the window
            // carries its own pointer, so several dialogs can exist at once without sharing
            // Making(). TRUE lets the dialog manager set the initial focus.
            SetWindowLongPtrA(dialog, DWLP_USER, lParam);
            return TRUE;
        }
        // DWLP_USER reads as zero until WM_INITDIALOG has stored the pointer, so messages sent
        // while the controls are being made fall back on Making().
        auto* heard = reinterpret_cast<Heard*>(GetWindowLongPtrA(dialog, DWLP_USER));
        if (!heard)
            heard = Making();
        // With neither pointer set there is nowhere to record, and the message goes to the default
        // handling.
        if (!heard)
            return FALSE;
        switch (message) {
        // The low word of wParam is the control id and the high word the notification code, the
        // order in which the pair is stored and CodesOf reads it.
        case WM_COMMAND: heard->commands.emplace_back(LOWORD(wParam), HIWORD(wParam)); return TRUE;
        case WM_HSCROLL:
        case WM_VSCROLL: heard->scrolls.emplace_back(message, LOWORD(wParam)); return TRUE;
        case WM_DRAWITEM:
            // Only the state is kept and nothing is painted, so tests of owner drawing look at the
            // flags, not at pixels.
            heard->drawnStates.push_back(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->itemState);
            return TRUE;
        case WM_MEASUREITEM:
            // The height given here is what the list box test later expects back from
            // LB_GETITEMHEIGHT.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 20;
            ++heard->measured;
            return TRUE;
        default: return FALSE;
        }
    }
};

// A visible dialog with the given items, hearing into `heard`.
class Dialog {
public:
    // The template bytes are copied into a member first, and creation reads them from there. The
    // builder is taken by value, so the caller's own stays unchanged.
    Dialog(DialogTemplateBuilder builder, Heard& heard) : m_memory(builder.Bytes())
    {
        // Must be set before the creation call, because controls can send messages before
        // WM_INITDIALOG has run. It is cleared right after, so that a later window cannot report
        // into this Heard by mistake.
        Heard::Making() = &heard;
        m_window = CreateDialogIndirectParamA(nullptr, m_memory.As<DLGTEMPLATE>(), nullptr, Heard::Procedure,
                                              reinterpret_cast<LPARAM>(&heard));
        Heard::Making() = nullptr;
    }
    // Destroying the dialog also destroys its controls. Messages sent during that still reach
    // Heard::Procedure, which is why the Heard has to be alive here.
    ~Dialog() { DestroyWindow(m_window); }
    // Looks the control up by its template id at each use, so `dialog[3]` is the window of the
    // item made with id 3.
    HWND operator[](int id) const { return GetDlgItem(m_window, id); }
    HWND Window() const { return m_window; }

private:
    TemplateInMemory m_memory;
    HWND m_window = nullptr;
};

// The plain dialog shared by tests that do not depend on a typeface. Tests that compare drawn text
// build their own with DS_SETFONT and a named font.
DialogTemplateBuilder Frame() { return DialogTemplateBuilder(false, WS_POPUP | WS_VISIBLE, 0, 10, 10, 220, 160, ""); }

// Runs a table of actions against one dialog. A case names the control to listen to, the exact
// codes it must send and a condition on the state left behind.
TEST(ButtonControl, MessagesAndClicksGiveTheirResultsAndNotifications)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b = Frame();
    // The first argument of an item is the dialog template's number for a standard control class,
    // here Button. The style then chooses push button, check box, radio button or owner drawing.
    // WS_GROUP on 5 and 7 starts a new radio group, so 5 and 6 belong together and 7 does not.
    b.Item(0x80, "", "Push", 1, kChild | WS_TABSTOP, 0, 0, 50, 14)
        .Item(0x80, "", "Off", 2, kChild | WS_DISABLED, 0, 16, 50, 14)
        .Item(0x80, "", "Auto", 3, kChild | BS_AUTOCHECKBOX, 0, 32, 50, 10)
        .Item(0x80, "", "Three", 4, kChild | BS_AUTO3STATE, 0, 44, 50, 10)
        .Item(0x80, "", "A", 5, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 60, 0, 50, 10)
        .Item(0x80, "", "B", 6, kChild | BS_AUTORADIOBUTTON, 60, 12, 50, 10)
        .Item(0x80, "", "Other group", 7, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 60, 24, 50, 10)
        .Item(0x80, "", "Manual", 8, kChild | BS_CHECKBOX, 60, 36, 50, 10)
        .Item(0x80, "", "Drawn", 9, kChild | BS_OWNERDRAW, 120, 0, 50, 14);
    Dialog dialog(b, heard);
    auto check = [&](int id) { return SendMessageA(dialog[id], BM_GETCHECK, 0, 0); };

    struct Case {
        const char* what;
        std::function<void()> act;
        int id;
        std::vector<int> codes;  // what the parent hears from the control
        std::function<bool()> after;
    };
    // The cases run in order on the same controls and some build on earlier ones: box 3 is checked
    // by a click in the third case, and the fourth clears it by message.
    const std::vector<Case> cases = {
        {"BM_CLICK on a push button", [&] { SendMessageA(dialog[1], BM_CLICK, 0, 0); }, 1, {BN_CLICKED},
         [&] { return GetFocus() == dialog[1]; }},
        {"BM_CLICK on a disabled button does nothing", [&] { SendMessageA(dialog[2], BM_CLICK, 0, 0); }, 2, {},
         [&] { return GetFocus() != dialog[2]; }},
        {"a click toggles an auto check box", [&] { driver.Click(dialog[3]); }, 3, {BN_CLICKED},
         [&] { return check(3) == BST_CHECKED && GetFocus() == dialog[3]; }},
        {"BM_SETCHECK is silent", [&] { SendMessageA(dialog[3], BM_SETCHECK, BST_UNCHECKED, 0); }, 3, {},
         [&] { return check(3) == BST_UNCHECKED; }},
        {"an auto three-state box steps through its states",
         [&] {
             // From unchecked, the first click gives checked and the second indeterminate, with
             // one BN_CLICKED for either.
             driver.Click(dialog[4]);
             driver.Click(dialog[4]);
         },
         4, {BN_CLICKED, BN_CLICKED}, [&] { return check(4) == BST_INDETERMINATE; }},
        {"an auto radio click unchecks its group",
         [&] {
             // Both buttons are checked by message, which notifies nobody. The click on 6 must
             // then clear 5, its neighbour in the group, and leave 7 checked because it opens
             // another group.
             SendMessageA(dialog[5], BM_SETCHECK, BST_CHECKED, 0);
             SendMessageA(dialog[7], BM_SETCHECK, BST_CHECKED, 0);
             driver.Click(dialog[6]);
         },
         6, {BN_CLICKED}, [&] { return check(5) == BST_UNCHECKED && check(6) == BST_CHECKED && check(7) == BST_CHECKED; }},
        {"a manual check box only tells of the click", [&] { driver.Click(dialog[8]); }, 8, {BN_CLICKED},
         [&] { return check(8) == BST_UNCHECKED; }},
        {"a press released outside is no click",
         [&] {
             driver.Press(dialog[1]);
             // The mouse goes up far from the button, over the dialog. The state must equal
             // BST_FOCUS exactly: the button keeps the focus it got from the press, but is no
             // longer pushed and has sent no BN_CLICKED.
             driver.Release(dialog.Window(), POINT{300, 200});
         },
         1, {}, [&] { return SendMessageA(dialog[1], BM_GETSTATE, 0, 0) == BST_FOCUS; }},
    };
    for (const Case& c : cases) {
        // Cleared for every case, so that the codes compared below come from this action alone.
        heard.commands.clear();
        c.act();
        EXPECT_EQ(heard.CodesOf(c.id), c.codes) << c.what;
        EXPECT_TRUE(c.after()) << c.what;
    }
    // An owner-drawn button is drawn by its parent, pressed while held.
    heard.drawnStates.clear();
    driver.Press(dialog[9]);
    // The picture is not used. Capturing makes the button paint while it is held down, which sends
    // the WM_DRAWITEM whose state is checked next.
    driver.Capture(dialog[9]);
    ASSERT_FALSE(heard.drawnStates.empty());
    EXPECT_TRUE(heard.drawnStates.back() & ODS_SELECTED);
    EXPECT_TRUE(heard.drawnStates.back() & ODS_FOCUS);
    driver.Release(dialog[9]);
    // The commands were last cleared before the final case, but nothing had clicked button 9 until
    // now, so its one BN_CLICKED is from this press and release.
    EXPECT_EQ(heard.CodesOf(9), std::vector<int>{BN_CLICKED});
}

// The rows [first, last] of `picture` between columns `from` and `to` (exclusive) that hold a
// pixel `match` accepts; {-1, -1} when none does.
template <typename Match>
std::pair<int, int> RowsWith(const win::Surface& picture, int from, int to, Match match)
{
    // `first` is set once, at the first matching row, while `second` follows every later match.
    // Rows between the two may therefore hold no match at all. The break leaves a row at its first
    // hit, since one pixel is enough.
    std::pair<int, int> rows{-1, -1};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = std::max(from, 0); x < std::min(to, picture.Width()); ++x)
            if (match(picture.Row(y)[x], x, y)) {
                if (rows.first < 0)
                    rows.first = y;
                rows.second = y;
                break;
            }
    return rows;
}

TEST(ButtonControl, ACheckBoxCentresItsBoxOnItsTextAndFramesTheTextWithTheFocus)
{
    // A check box taller than its text, as dialogs give room for a second line: the box's middle
    // is the middle of the text's lines, and the focus rectangle runs round the text, not through
    // it. Measured on the pixels: the box's white inside, the text's black ink, and what the focus
    // changes.
    struct Case {
        const char* what;
        DWORD style;
        short cx, cy;  // dialog units
        int lines;  // of text drawn
    };
    // The same text is used throughout: 233 dialog units hold it on one line, while 120 make it
    // wrap onto two. The heights leave spare room, so that centring and top alignment give
    // different results.
    const Case cases[] = {
        {"one line of a multi-line box twice as high", BS_MULTILINE, 233, 18, 1},
        {"a text wrapped onto two lines", BS_MULTILINE, 120, 24, 2},
        {"a single-line box higher than its text", 0, 233, 18, 1},
        {"text at the top", BS_MULTILINE | BS_TOP, 233, 24, 1},
    };
    const char* text = "Recouvrir automatiquement tous les bâtiments d'une toiture";
    for (const Case& c : cases) {
        Heard heard;
        win::testing::Driver driver;
        DialogTemplateBuilder b(false, DS_SETFONT | WS_POPUP | WS_VISIBLE, 0, 10, 10, 260, 60, "");
        // The font is fixed because the row counts and tolerances below are in pixels and depend
        // on the size of the text.
        b.Font(8, "MS Sans Serif");
        b.Item(0x80, "", text, 1, kChild | BS_AUTOCHECKBOX | WS_TABSTOP | c.style, 7, 7, c.cx, c.cy)
            .Item(0x80, "", "OK", 2, kChild | WS_TABSTOP, 7, 40, 50, 14);
        Dialog dialog(b, heard);
        HWND box = dialog[1];
        // The OK button is there to hold the focus, so that the first capture shows the check box
        // without its focus rectangle. The second capture differs only by what the focus adds.
        SetFocus(dialog[2]);
        const win::Surface plain = driver.Capture(box);
        SetFocus(box);
        const win::Surface focused = driver.Capture(box);
        // The case's position in the table goes into the file name, so the four pictures do not
        // overwrite one another.
        EXPECT_TRUE(win::SavePng(focused, test_support::OutputPath("checkbox-focused-" + std::to_string(&c - cases) + ".png")));

        // The box takes the first 13 pixel columns and text is looked for from column 15 on, which
        // keeps the box's own dark edges out of the ink.
        constexpr int kBox = 13, kTextFrom = kBox + 2;
        // Looks at column 6 alone, the middle of the box, where an unchecked box is white inside.
        const auto boxRows = RowsWith(plain, kBox / 2, kBox / 2 + 1, [](uint32_t p, int, int) { return p == 0xFFFFFF; });
        const auto ink = RowsWith(plain, kTextFrom, plain.Width(), [](uint32_t p, int, int) { return p == 0; });
        // These are ASSERTs because {-1, -1} would make the comparisons that follow meaningless.
        ASSERT_GE(boxRows.first, 0) << c.what;
        ASSERT_GE(ink.first, 0) << c.what;
        // Accents and descenders make the ink a little uneven about the line's middle.
        EXPECT_NEAR(boxRows.first + boxRows.second, ink.first + ink.second, 2 * 2) << c.what;
        // Asks for at least 8 rows from the top of the ink to its bottom for one line and 16 for
        // two.
        EXPECT_GE(ink.second - ink.first + 1, c.lines * 8) << c.what << ": lines drawn";
        if (c.style & BS_TOP)
            EXPECT_LE(ink.first, 3) << c.what;

        // Any pixel that changed between the captures counts as focus drawing. Both pictures are
        // of the same control at the same size, so one set of coordinates serves both.
        const auto ring = RowsWith(focused, 0, focused.Width(), [&](uint32_t p, int x, int y) { return p != plain.Row(y)[x]; });
        ASSERT_GE(ring.first, 0) << c.what << ": a focus rectangle is drawn";
        EXPECT_LT(ring.first, ink.first) << c.what << ": above the text";
        EXPECT_GT(ring.second, ink.second) << c.what << ": below the text";
        // Between its edges only its sides change: nothing runs through the text.
        int left = focused.Width(), right = -1, through = 0;
        for (int y = 0; y < focused.Height(); ++y)
            for (int x = 0; x < focused.Width(); ++x)
                if (focused.Row(y)[x] != plain.Row(y)[x]) {
                    // Finds the leftmost and rightmost changed columns. With the first and last
                    // row in `ring` they bound the focus rectangle.
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        // Counts changes strictly inside those bounds, leaving out the four edges. A focus
        // rectangle placed across the text would leave changed pixels here.
        for (int y = ring.first + 1; y < ring.second; ++y)
            for (int x = left + 1; x < right; ++x)
                through += focused.Row(y)[x] != plain.Row(y)[x];
        EXPECT_EQ(through, 0) << c.what;
        int inkLeft = plain.Width();
        for (int y = 0; y < plain.Height(); ++y)
            for (int x = kTextFrom; x < plain.Width(); ++x)
                if (plain.Row(y)[x] == 0)
                    inkLeft = std::min(inkLeft, x);
        // The rectangle's left side has to lie before the first black text pixel, searched from
        // column 15 so that the box does not count.
        EXPECT_LT(left, inkLeft) << c.what << ": round the text's start";
    }
}

// Follows one dialog through a whole editing session. The steps depend on one another: the text of
// field 1 and the contents of the clipboard carry over from one block to the next.
TEST(EditControl, TypingLimitsNumbersClipboardAndUndo)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b = Frame();
    b.Item(0x81, "", "", 1, kChild | WS_BORDER | ES_AUTOHSCROLL, 0, 0, 100, 14)
        .Item(0x81, "", "", 2, kChild | WS_BORDER | ES_NUMBER, 0, 16, 100, 14)
        .Item(0x81, "", "secret", 3, kChild | WS_BORDER | ES_PASSWORD, 0, 32, 100, 14)
        .Item(0x81, "", "fixed", 4, kChild | WS_BORDER | ES_READONLY, 0, 48, 100, 14)
        .Item(0x81, "", "", 5, kChild | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, 0, 64, 100, 40);
    Dialog dialog(b, heard);
    auto text = [&](int id) { return driver.Inspect(dialog[id]).text; };
    // Counts one code of one control since the last clear, so other notifications such as those
    // for focus do not disturb the number.
    auto count = [&](int id, int code) {
        const auto codes = heard.CodesOf(id);
        return std::count(codes.begin(), codes.end(), code);
    };

    // Typing past EM_LIMITTEXT: the field keeps what fits and says EN_MAXTEXT.
    SendMessageA(dialog[1], EM_LIMITTEXT, 5, 0);
    driver.Click(dialog[1]);
    heard.commands.clear();
    // Seven characters against a limit of five: a, b, c, d and é are accepted with an EN_CHANGE
    // each, then f and g are refused with an EN_MAXTEXT each. The é uses up one place like any
    // other letter.
    driver.Type("abcdéfg");
    EXPECT_EQ(text(1), "abcdé");
    EXPECT_EQ(count(1, EN_CHANGE), 5);
    EXPECT_EQ(count(1, EN_MAXTEXT), 2);

    // A number-only field refuses other characters with a beep.
    driver.Click(dialog[2]);
    // Beeps are compared with the number recorded so far, as earlier steps may have caused some.
    // Typing "1a2" adds exactly one, for the a.
    const size_t beeps = driver.Beeps().size();
    driver.Type("1a2");
    EXPECT_EQ(text(2), "12");
    EXPECT_EQ(driver.Beeps().size(), beeps + 1);

    // Cut and paste round-trip through the clipboard; Ctrl+Z takes the last change back.
    driver.Click(dialog[1]);
    driver.PressKey('A', win::testing::kControl);
    driver.PressKey('X', win::testing::kControl);
    EXPECT_EQ(text(1), "");
    driver.PressKey('V', win::testing::kControl);
    driver.PressKey(VK_HOME);
    // Selects "ab" from the start of the text; the paste that succeeds further down adds exactly
    // these two characters.
    driver.PressKey(VK_RIGHT, win::testing::kShift, 1);
    driver.PressKey('C', win::testing::kControl);
    driver.PressKey(VK_END);
    // The field already holds its five characters, so nothing of "ab" fits and the text stays as
    // it was.
    driver.PressKey('V', win::testing::kControl);
    EXPECT_EQ(text(1), "abcdé") << "the limit holds for pasted text too";
    // A limit of 0 lifts the restriction, and the same paste now goes through.
    SendMessageA(dialog[1], EM_LIMITTEXT, 0, 0);
    driver.PressKey('V', win::testing::kControl);
    EXPECT_EQ(text(1), "abcdéab");
    driver.PressKey('Z', win::testing::kControl);
    EXPECT_EQ(text(1), "abcdé");

    // A password shows stars, gives its text to the program and nothing to the clipboard.
    EXPECT_EQ(SendMessageA(dialog[3], EM_GETPASSWORDCHAR, 0, 0), '*');
    driver.Click(dialog[3]);
    driver.PressKey('A', win::testing::kControl);
    // The clipboard must still hold "ab" from field 1 after this. The paste over the whole of
    // field 1 below proves it: had the copy worked, the field would show "secret".
    driver.PressKey('C', win::testing::kControl);
    driver.Click(dialog[1]);
    driver.PressKey('A', win::testing::kControl);
    driver.PressKey('V', win::testing::kControl);
    EXPECT_EQ(text(1), "ab");
    EXPECT_EQ(text(3), "secret");

    // A read-only field takes no typing.
    driver.Click(dialog[4]);
    driver.Type("x");
    driver.PressKey(VK_BACK);
    EXPECT_EQ(text(4), "fixed");

    // Lines of a multi-line field.
    driver.Click(dialog[5]);
    driver.Type("a");
    // ES_WANTRETURN makes Enter start a new line here; without it the dialog would take the key
    // for its default button.
    driver.PressKey(VK_RETURN);
    driver.Type("bc");
    EXPECT_EQ(text(5), "a\r\nbc");
    struct Line {
        UINT message;
        WPARAM wParam;
        LRESULT result;
    };
    const Line lines[] = {{EM_GETLINECOUNT, 0, 2}, {EM_LINEINDEX, 1, 3}, {EM_LINELENGTH, 3, 2},
                          {EM_LINEFROMCHAR, 4, 1}, {EM_LINEINDEX, 2, -1}};
    for (const Line& l : lines)
        EXPECT_EQ(SendMessageA(dialog[5], l.message, l.wParam, 0), l.result) << l.message;

    // WM_SETTEXT of a single-line field tells EN_CHANGE; selection messages.
    heard.commands.clear();
    SetWindowTextA(dialog[1], "hello world");
    EXPECT_EQ(count(1, EN_CHANGE), 1);
    // An end of -1 means the end of the text: "hello world" has 11 characters, so the selection
    // runs from 6 to 11 and covers "world".
    SendMessageA(dialog[1], EM_SETSEL, 6, -1);
    DWORD start = 0, end = 0;
    SendMessageA(dialog[1], EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 11u);
    SendMessageA(dialog[1], EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("there"));
    EXPECT_EQ(text(1), "hello there");
}

// Checks the sorted list by messages and then by user input, the extended selection by clicks with
// modifier keys, and the owner-drawn list by what its parent hears.
TEST(ListBoxControl, SortedInsertionSelectionAndUserChoices)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b = Frame();
    b.Item(0x83, "", "", 1, kChild | WS_BORDER | LBS_SORT | LBS_NOTIFY | WS_VSCROLL, 0, 0, 80, 40)
        .Item(0x83, "", "", 2, kChild | WS_BORDER | LBS_EXTENDEDSEL | LBS_NOTIFY, 90, 0, 80, 80)
        .Item(0x83, "", "", 3, kChild | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, 0, 90, 80, 40);
    Dialog dialog(b, heard);
    HWND sorted = dialog[1];
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* text;
        LRESULT result;
    };
    // Sorted insertion answers the sorted index; searches ignore case.
    const Case cases[] = {
        {LB_ADDSTRING, 0, "pear", 0},        {LB_ADDSTRING, 0, "apple", 0},        {LB_ADDSTRING, 0, "Banana", 1},
        {LB_ADDSTRING, 0, "cherry", 2},      {LB_ADDSTRING, 0, "date", 3},         {LB_ADDSTRING, 0, "fig", 4},
        {LB_GETCOUNT, 0, nullptr, 6},        {LB_FINDSTRING, static_cast<WPARAM>(-1), "BAN", 1},
        {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "ban", LB_ERR},
        {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "PEAR", 5},
        {LB_SETCURSEL, 2, nullptr, 2},       {LB_GETCURSEL, 0, nullptr, 2},        {LB_GETTEXTLEN, 5, nullptr, 4},
        {LB_GETTEXTLEN, 6, nullptr, LB_ERR}, {LB_DELETESTRING, 0, nullptr, 5},     {LB_GETCURSEL, 0, nullptr, 1},
        {LB_SETCURSEL, 9, nullptr, LB_ERR},  {LB_SELECTSTRING, static_cast<WPARAM>(-1), "f", 3},
    };
    heard.commands.clear();
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(sorted, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)), c.result)
            << c.message << " " << (c.text ? c.text : "");
    EXPECT_TRUE(heard.commands.empty()) << "the program's own changes are not notified";
    EXPECT_EQ(driver.Inspect(sorted).items, (std::vector<std::string>{"Banana", "cherry", "date", "fig", "pear"}));

    // A person's choice is notified.
    driver.Pick(sorted, "pear");
    EXPECT_EQ(SendMessageA(sorted, LB_GETCURSEL, 0, 0), 4);
    EXPECT_EQ(heard.CodesOf(1), std::vector<int>{LBN_SELCHANGE});
    driver.PressKey(VK_UP);
    EXPECT_EQ(SendMessageA(sorted, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(heard.CodesOf(1).size(), 2u);

    // Extended selection: a click, Shift+click for a range, Ctrl+click to toggle one.
    HWND extended = dialog[2];
    for (const char* t : {"a", "b", "c", "d", "e"})
        SendMessageA(extended, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // Clicks the middle of an item's rectangle. The modifier keys go down before the click and up
    // after it, so that they are held during it and do not leak into the next one.
    auto clickItem = [&](int index, unsigned modifiers) {
        RECT r{};
        SendMessageA(extended, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
        if (modifiers & win::testing::kShift)
            driver.KeyDown(VK_SHIFT);
        if (modifiers & win::testing::kControl)
            driver.KeyDown(VK_CONTROL);
        driver.Click(extended, POINT{5, (r.top + r.bottom) / 2});
        if (modifiers & win::testing::kShift)
            driver.KeyUp(VK_SHIFT);
        if (modifiers & win::testing::kControl)
            driver.KeyUp(VK_CONTROL);
    };
    // The plain click selects 1 and sets the start of the range, Shift+click on 3 extends it to 1,
    // 2 and 3, and Ctrl+click on 2 takes that one out, leaving 1 and 3.
    clickItem(1, 0);
    clickItem(3, win::testing::kShift);
    clickItem(2, win::testing::kControl);
    EXPECT_EQ(driver.Inspect(extended).selectedItems, (std::vector<int>{1, 3}));
    int chosen[5] = {};
    // Returns how many indices were written, at most the 5 there is room for. Two are selected, so
    // `chosen` starts with 1 and 3.
    EXPECT_EQ(SendMessageA(extended, LB_GETSELITEMS, 5, reinterpret_cast<LPARAM>(chosen)), 2);
    EXPECT_EQ(chosen[1], 3);
    EXPECT_EQ(SendMessageA(extended, LB_GETSELCOUNT, 0, 0), 2);

    // Owner-drawn items are measured once and drawn by the parent.
    EXPECT_EQ(heard.measured, 1);
    SendMessageA(dialog[3], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(SendMessageA(dialog[3], LB_GETITEMHEIGHT, 0, 0), 20);
    heard.drawnStates.clear();
    driver.Capture(dialog[3]);
    // One item in the list means one WM_DRAWITEM for the capture, once the states from earlier
    // painting are cleared.
    EXPECT_EQ(heard.drawnStates.size(), 1u);
}

// Covers selection by message, by the open list, by keys and by typing. Only the last three may
// send notifications.
TEST(ComboBoxControl, OnlyTheUsersChoicesAreNotified)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b = Frame();
    b.Item(0x85, "", "", 1, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 0, 80, 60)
        .Item(0x85, "", "", 2, kChild | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_TABSTOP, 0, 40, 80, 60);
    Dialog dialog(b, heard);
    HWND combo = dialog[1];
    for (const char* t : {"one", "two", "three"})
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    heard.commands.clear();
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* text;
        LRESULT result;
    };
    // "TH" matches "three" at 2, as "two" does not begin that way. Selecting the missing item 7
    // gives CB_ERR and also clears the selection, so the next CB_GETCURSEL gives -1. No item is
    // selected when the pick below begins.
    const Case cases[] = {
        {CB_SETCURSEL, 1, nullptr, 1},         {CB_GETCURSEL, 0, nullptr, 1},  {CB_GETLBTEXTLEN, 2, nullptr, 5},
        {CB_SELECTSTRING, static_cast<WPARAM>(-1), "TH", 2}, {CB_GETCURSEL, 0, nullptr, 2},
        {CB_SETCURSEL, 7, nullptr, CB_ERR},    {CB_GETCURSEL, 0, nullptr, -1}, {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "Two", 1},
        {CB_GETDROPPEDSTATE, 0, nullptr, FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(combo, c.message, c.wParam, reinterpret_cast<LPARAM>(c.text)), c.result) << c.message;
    EXPECT_TRUE(heard.CodesOf(1).empty()) << "CB_SETCURSEL and CB_SELECTSTRING are silent";

    // A pick in the open list: the list is a pop-up window of its own.
    driver.Click(combo);
    ASSERT_TRUE(driver.Inspect(combo).dropped);
    // GetComboBoxInfo needs the structure's size filled in beforehand.
    COMBOBOXINFO info{sizeof info, {}, {}, 0, nullptr, nullptr, nullptr};
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    EXPECT_FALSE(GetWindowLongA(info.hwndList, GWL_STYLE) & WS_CHILD);
    driver.Pick(combo, "two");
    EXPECT_FALSE(driver.Inspect(combo).dropped);
    EXPECT_EQ(driver.Inspect(combo).text, "two");
    // The order matters to dialogs that act on these codes: the list opens, the choice changes,
    // the choice is confirmed, and the list closes.
    EXPECT_EQ(heard.CodesOf(1), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));

    // The arrows choose too; Escape leaves an open list as it was.
    heard.commands.clear();
    // With the list closed, Down goes from "two" at 1 to "three" at 2 and sends CBN_SELCHANGE
    // alone. F4 then opens the list and Escape cancels it, which adds the other three codes and
    // leaves the selection at 2.
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    driver.PressKey(VK_F4);
    driver.PressKey(VK_ESCAPE);
    EXPECT_EQ(heard.CodesOf(1), (std::vector<int>{CBN_SELCHANGE, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);

    // A drop-down combo box's edit: typing is an edit change, the text is the combo box's.
    HWND editable = dialog[2];
    driver.Click(editable);
    heard.commands.clear();
    driver.Type("xy");
    EXPECT_EQ(driver.Inspect(editable).text, "xy");
    // Two characters give two pairs. CBN_EDITUPDATE comes before the changed text is shown and
    // CBN_EDITCHANGE after it.
    EXPECT_EQ(heard.CodesOf(2), (std::vector<int>{CBN_EDITUPDATE, CBN_EDITCHANGE, CBN_EDITUPDATE, CBN_EDITCHANGE}));
}

TEST(ScrollBarControl, ArrowsRepeatWhileHeldAndTheThumbIsDragged)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b = Frame();
    b.Item(0x84, "", "", 1, kChild | SBS_HORZ, 0, 0, 100, 10);
    Dialog dialog(b, heard);
    HWND bar = dialog[1];
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
    };
    // Setting the range or the position answers the previous position. With the range 0 to 10, a
    // position of 20 is held to 10 and -5 to 0.
    const Case cases[] = {{SBM_SETRANGE, 0, 10, 0}, {SBM_SETPOS, 20, TRUE, 0}, {SBM_GETPOS, 0, 0, 10},
                          {SBM_SETPOS, static_cast<WPARAM>(-5), TRUE, 10}, {SBM_GETPOS, 0, 0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(bar, c.message, c.wParam, c.lParam), c.result) << c.message;

    RECT client{};
    GetClientRect(bar, &client);
    // Three pixels in from the right end and halfway down, which is inside the right arrow.
    const POINT rightArrow{client.right - 3, client.bottom / 2};
    driver.Press(bar, rightArrow);
    // The press scrolls at once and the repeats fall at 400, 450 and 500 ms, which makes four
    // SB_LINEDOWN. The release adds SB_ENDSCROLL.
    driver.AdvanceTime(500);  // the first repeat after 400 ms, then every 50 ms
    driver.Release(bar, rightArrow);
    std::vector<int> codes;
    for (auto [message, code] : heard.scrolls) {
        EXPECT_EQ(message, WM_HSCROLL);
        codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<int>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));

    heard.scrolls.clear();
    // The mask leaves out SIF_RANGE, so the two zeros for the range are ignored and 0 to 10 stays.
    // The page of 5 gives the thumb its size.
    SCROLLINFO info{sizeof info, SIF_PAGE | SIF_POS, 0, 0, 5, 0, 0};
    SetScrollInfo(bar, SB_CTL, &info, TRUE);
    // A bar too short for two full arrows shares its length between them, hence the smaller of the
    // two values.
    const int arrow = std::min(GetSystemMetrics(SM_CXHSCROLL), static_cast<int>(client.right) / 2);
    // Starts just past the left arrow, on the thumb at position 0, and ends at the far end of the
    // track.
    driver.Drag(bar, POINT{arrow + 3, client.bottom / 2}, POINT{client.right - arrow, client.bottom / 2});
    // At least one SB_THUMBTRACK, then SB_THUMBPOSITION and SB_ENDSCROLL. The number of tracking
    // messages is left open, and three is the least that lets the second to last be read.
    ASSERT_GE(heard.scrolls.size(), 3u);
    EXPECT_EQ(heard.scrolls.front().second, SB_THUMBTRACK);
    EXPECT_EQ(heard.scrolls[heard.scrolls.size() - 2].second, SB_THUMBPOSITION);
    EXPECT_EQ(heard.scrolls.back().second, SB_ENDSCROLL);
    info.fMask = SIF_TRACKPOS | SIF_POS;
    GetScrollInfo(bar, SB_CTL, &info);
    // Heard::Procedure only notes the scroll codes and does not set a position, so it is still 0
    // after the drag.
    EXPECT_EQ(info.nPos, 0) << "the owner moves the position, not the bar";
}

// Here the bar belongs to the window's frame, not to a control, so its messages go to the window
// itself and a replaced window procedure logs them.
TEST(WindowScrollBars, TheFrameBarsReportAndHideWithNothingToScroll)
{
    win::testing::Driver driver;
    struct Log {
        std::vector<int> codes;
    } log;
    HWND w = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | SS_NOTIFY, 10, 10, 200, 150, nullptr,
                             nullptr, nullptr, nullptr);
    // Has to come before the procedure is replaced: the new one follows this pointer at WM_VSCROLL
    // without checking it.
    SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&log));
    auto procedure = [](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
        if (m == WM_VSCROLL)
            reinterpret_cast<Log*>(GetWindowLongPtrA(h, GWLP_USERDATA))->codes.push_back(LOWORD(wp));
        return DefWindowProcA(h, m, wp, lp);
    };
    // The plus sign turns the lambda, which captures nothing, into an ordinary function pointer
    // that the cast can take.
    SetWindowLongPtrA(w, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+procedure));
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    EXPECT_TRUE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL);
    RECT window{};
    GetWindowRect(w, &window);
    RECT client{};
    GetClientRect(w, &client);
    // The lower arrow of the bar, at the right of the client area.
    driver.Click(w, POINT{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 3});
    EXPECT_EQ(log.codes, (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
    // Returns the old position, which is still 0 because the procedure logged the arrow click
    // without moving anything.
    EXPECT_EQ(SetScrollPos(w, SB_VERT, 200, TRUE), 0);
    // The highest position is the maximum less the page plus one: 99 - 10 + 1 = 90, so the 200
    // asked for becomes 90.
    EXPECT_EQ(GetScrollPos(w, SB_VERT), 90) << "the position stops a page before the end";
    // The range 0 to 5 has 6 units and the page still holds 10, so everything fits and the
    // WS_VSCROLL style is taken away.
    info.nMax = 5;
    SetScrollInfo(w, SB_VERT, &info, TRUE);
    EXPECT_FALSE(GetWindowLongA(w, GWL_STYLE) & WS_VSCROLL) << "nothing to scroll: the bar goes";
    // The window points to the local `log`, so it must go before the function ends. The checks
    // above are EXPECTs, which do not return early and skip this.
    DestroyWindow(w);
}

// A label without SS_NOTIFY is transparent to the mouse, so the click goes to the window beneath
// it. With SS_NOTIFY the label takes the click and sends STN_CLICKED.
TEST(StaticControl, LabelsLetClicksThroughUnlessTheyNotify)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b = Frame();
    // The label and the button have the same rectangle, and the label comes first in the template,
    // which puts it on top.
    b.Item(0x82, "", "over", 1, kChild, 0, 0, 60, 14)
        .Item(0x80, "", "under", 2, kChild, 0, 0, 60, 14)
        .Item(0x82, "", "notify", 3, kChild | SS_NOTIFY, 0, 20, 60, 10);
    Dialog dialog(b, heard);
    driver.Click(dialog[1]);  // the label lies over the button
    driver.Click(dialog[3]);
    EXPECT_EQ(heard.CodesOf(2), std::vector<int>{BN_CLICKED});
    EXPECT_EQ(heard.CodesOf(3), std::vector<int>{STN_CLICKED});
    EXPECT_EQ(SendMessageA(dialog[3], WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// Compares two dialogs pixel by pixel: one whose caption was shortened after it was shown, and one
// made with the short caption from the start.
TEST(GroupBox, ACaptionShortenedAtRunTimeLeavesNoTraceOfTheLongerOne)
{
    // Over the parent's own painting, so that what the old caption covered must be painted again.
    Heard heard;
    win::testing::Driver driver;
    auto make = [](const char* caption) {
        DialogTemplateBuilder b(false, DS_SETFONT | WS_POPUP | WS_VISIBLE, 0, 10, 10, 200, 60, "");
        b.Font(8, "MS Sans Serif");
        b.Item(0x80, "", caption, 1, kChild | BS_GROUPBOX, 7, 7, 180, 40)
            .Item(0x82, "", "Prix", 2, kChild | SS_LEFT, 14, 22, 60, 8);
        return b;
    };
    // The literal is split after \xA9 because a hexadecimal escape takes every hex digit that
    // follows, and the f of the next part is one.
    Dialog changed(make("Description de la table de prix (tarif de r\xC3\xA9" "f\xC3\xA9rence 2004)"), heard);
    // Paints the long caption before it is changed. Without this there would be no old pixels for
    // the shorter one to leave behind.
    driver.Capture(changed.Window());
    SetWindowTextA(changed[1], "Description");
    const win::Surface after = driver.Capture(changed.Window());
    Dialog fresh(make("Description"), heard);
    const win::Surface expected = driver.Capture(fresh.Window());
    // The loops below use the size of `after` to index `expected` too, so the sizes must agree
    // before they run.
    ASSERT_EQ(after.Width(), expected.Width());
    ASSERT_EQ(after.Height(), expected.Height());
    int differing = 0;
    for (int y = 0; y < after.Height(); ++y)
        for (int x = 0; x < after.Width(); ++x)
            differing += after.Row(y)[x] != expected.Row(y)[x];
    EXPECT_EQ(differing, 0) << "pixels unlike a box made with the short caption";
    EXPECT_TRUE(win::SavePng(after, test_support::OutputPath("group-box-shortened.png")));
}

// Œ, œ and Ÿ typed into a field or shown in a label are themselves, not the Æ, æ and Y whose
// copies the classic face's file holds in their places.
TEST(ClassicFaceText, OeAndYDiaeresisAreNotDrawnAsAeAndY)
{
    Heard heard;
    win::testing::Driver driver;
    DialogTemplateBuilder b(false, DS_SETFONT | WS_POPUP | WS_VISIBLE, 0, 10, 10, 120, 50, "");
    b.Font(8, "MS Sans Serif");
    b.Item(0x81, "", "", 1, kChild | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, 7, 7, 100, 14)
        .Item(0x82, "", "", 2, kChild | SS_LEFT, 7, 28, 100, 8);
    Dialog dialog(b, heard);
    // Turns a control showing `text` into a string with one character per pixel, # for black and a
    // dot for the rest. The mask drops the top byte, which is not part of the colour. Pictures of
    // one control have the same size, so the strings can be compared directly.
    auto ink = [&](HWND control, const char* text) {
        SetWindowTextA(control, text);
        const win::Surface shot = driver.Capture(control);
        std::string picture;
        for (int y = 0; y < shot.Height(); ++y)
            for (int x = 0; x < shot.Width(); ++x)
                picture += (shot.Row(y)[x] & 0xFFFFFF) == 0 ? '#' : '.';
        return picture;
    };
    for (const int id : {1, 2}) {
        const std::string french = ink(dialog[id], "\xC5\x92\xC5\x93 \xC5\xB8");  // "Œœ Ÿ"
        EXPECT_TRUE(win::SavePng(driver.Capture(dialog[id]), test_support::OutputPath("oe-" + std::to_string(id) + ".png")));
        const std::string lookAlikes = ink(dialog[id], "\xC3\x86\xC3\xA6 Y");  // "Ææ Y"
        // Makes sure that something was drawn at all: a blank picture would also differ from the
        // look-alikes and pass the next check.
        EXPECT_NE(french.find('#'), std::string::npos) << id;
        EXPECT_NE(french, lookAlikes) << "control " << id;
    }
}

}  // namespace

namespace {

// Every control in each of its states on one dialog, written for a person to look at.
TEST(ControlGallery, EveryControlInEveryStateIsWritten)
{
    Heard heard;
    win::testing::Driver driver(640, 480);
    DialogTemplateBuilder b(false, DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 10, 10, 300, 200,
                            "Galerie des contrôles");
    b.Font(8, "MS Sans Serif");
    b.Item(0x80, "", "Défaut", 1, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 7, 7, 50, 14)
        .Item(0x80, "", "Normal", 2, kChild | WS_TABSTOP, 62, 7, 50, 14)
        .Item(0x80, "", "Enfoncé", 3, kChild | WS_TABSTOP, 117, 7, 50, 14)
        .Item(0x80, "", "Inactif", 4, kChild | WS_DISABLED, 172, 7, 50, 14)
        .Item(0x80, "", "Case vide", 5, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 7, 26, 60, 10)
        .Item(0x80, "", "Case cochée", 6, kChild | BS_AUTOCHECKBOX, 7, 38, 60, 10)
        .Item(0x80, "", "Indéterminée", 7, kChild | BS_AUTO3STATE, 7, 50, 60, 10)
        .Item(0x80, "", "Case inactive", 8, kChild | BS_AUTOCHECKBOX | WS_DISABLED, 7, 62, 60, 10)
        .Item(0x80, "", "Options", 9, kChild | BS_GROUPBOX, 75, 22, 80, 54)
        .Item(0x80, "", "Première", 10, kChild | BS_AUTORADIOBUTTON | WS_GROUP, 81, 33, 60, 10)
        .Item(0x80, "", "Seconde", 11, kChild | BS_AUTORADIOBUTTON, 81, 45, 60, 10)
        .Item(0x80, "", "Inactive", 12, kChild | BS_AUTORADIOBUTTON | WS_DISABLED, 81, 57, 60, 10)
        .Item(0x82, "", "Étiquette &gauche", 13, kChild | SS_LEFT, 165, 26, 70, 8)
        .Item(0x82, "", "à droite", 14, kChild | SS_RIGHT, 165, 36, 70, 8)
        .Item(0x82, "", "", 15, kChild | SS_ETCHEDHORZ, 165, 48, 70, 2)
        .Item(0x82, "", "", 16, kChild | SS_BLACKFRAME, 165, 54, 30, 20)
        .Item(0x82, "", "inactive", 17, kChild | SS_LEFT | WS_DISABLED, 200, 60, 40, 8)
        .Item(0x81, "", "texte choisi", 18, kChild | WS_BORDER | WS_TABSTOP, 7, 82, 90, 14)
        .Item(0x81, "", "secret", 19, kChild | WS_BORDER | ES_PASSWORD, 7, 100, 90, 14)
        .Item(0x81, "", "lecture seule", 20, kChild | WS_BORDER | ES_READONLY, 7, 118, 90, 14)
        .Item(0x81, "", "inactif", 21, kChild | WS_BORDER | WS_DISABLED, 7, 136, 90, 14)
        .Item(0x81, "", "", 22, kChild | WS_BORDER | ES_MULTILINE | WS_VSCROLL, 7, 154, 90, 36)
        .Item(0x85, "", "", 23, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 105, 82, 80, 60)
        .Item(0x85, "", "", 24, kChild | CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP, 105, 100, 80, 60)
        .Item(0x85, "", "", 25, kChild | CBS_DROPDOWNLIST | WS_DISABLED, 105, 118, 80, 60)
        .Item(0x83, "", "", 26, kChild | WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 105, 136, 80, 50)
        .Item(0x83, "", "", 27, kChild | WS_BORDER | LBS_EXTENDEDSEL, 195, 82, 60, 50)
        .Item(0x84, "", "", 28, kChild | SBS_HORZ, 195, 140, 90, 10)
        .Item(0x84, "", "", 29, kChild | SBS_VERT, 270, 82, 10, 50);
    Dialog dialog(b, heard);
    // States that the template cannot express are set by message after creation. BM_SETSTATE shows
    // button 3 pressed without a click or a notification.
    SendMessageA(dialog[6], BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(dialog[7], BM_SETCHECK, BST_INDETERMINATE, 0);
    SendMessageA(dialog[10], BM_SETCHECK, BST_CHECKED, 0);
    SendMessageA(dialog[3], BM_SETSTATE, TRUE, 0);
    SetWindowTextA(dialog[22], "deux\r\nlignes\r\net une troisième");
    for (int combo : {23, 24, 25})
        for (const char* t : {"premier", "deuxième", "troisième"})
            SendMessageA(dialog[combo], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    SendMessageA(dialog[23], CB_SETCURSEL, 1, 0);
    SendMessageA(dialog[24], CB_SETCURSEL, 0, 0);
    SendMessageA(dialog[25], CB_SETCURSEL, 2, 0);
    for (const char* t : {"un", "deux", "trois", "quatre", "cinq", "six", "sept"}) {
        SendMessageA(dialog[26], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
        SendMessageA(dialog[27], LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    }
    SendMessageA(dialog[26], LB_SETCURSEL, 2, 0);
    // The low word is the first item and the high word the last, so items 1 to 3 are selected:
    // deux, trois and quatre.
    SendMessageA(dialog[27], LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3));
    for (int bar : {28, 29}) {
        // The range is 0 to 100, the page 20 and the position 40, so the thumb stands clear of
        // both ends of the track.
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 100, 20, 40, 0};
        SetScrollInfo(dialog[bar], SB_CTL, &info, TRUE);
    }
    SCROLLINFO lines{sizeof lines, SIF_ALL, 0, 10, 3, 0, 0};
    SetScrollInfo(dialog[22], SB_VERT, &lines, TRUE);
    // The focus comes before the selection because an edit field without ES_NOHIDESEL shows its
    // selection only while it has the focus. Characters 0 to 5 are the word "texte".
    SetFocus(dialog[18]);
    SendMessageA(dialog[18], EM_SETSEL, 0, 5);
    const win::Surface picture = driver.Capture(dialog.Window());
    EXPECT_TRUE(win::SavePng(picture, test_support::OutputPath("controls-gallery.png")));

    // The pressed button, the embossed label of the disabled one and the checked box on a
    // recording context.
    HDC recording = win::CreateRecordingDC(100, 30);
    // WM_PRINTCLIENT makes the control draw itself into the given context, which keeps the text
    // and colour of the drawing calls for reading back.
    SendMessageA(dialog[4], WM_PRINTCLIENT, reinterpret_cast<WPARAM>(recording), 0);
    int embossed = 0;
    // A disabled label is drawn twice, once in the highlight colour and once in the shadow colour,
    // which gives the embossed look. Two matching records are therefore expected.
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording))
        if (r.text.find("Inactif") != std::string::npos)
            embossed += r.textColor == GetSysColor(COLOR_BTNHIGHLIGHT) || r.textColor == GetSysColor(COLOR_BTNSHADOW);
    EXPECT_EQ(embossed, 2);
    // Empties the records so that the list box below is judged without those of the button.
    win::ClearDrawingRecords(recording);
    SendMessageA(dialog[26], WM_PRINTCLIENT, reinterpret_cast<WPARAM>(recording), 0);
    bool selectedInHighlight = false;
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording))
        if (r.text == "deux")  // sorted off: the third item is "trois", the second "deux"
            selectedInHighlight = selectedInHighlight || r.textColor == GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_FALSE(selectedInHighlight);
    bool third = false;
    for (const win::DrawingRecord& r : win::GetDrawingRecords(recording))
        if (r.text == "trois")
            third = r.textColor == GetSysColor(COLOR_HIGHLIGHTTEXT);
    EXPECT_TRUE(third) << "the selected item is drawn in the highlight colours";
    DeleteDC(recording);
}

}  // namespace
