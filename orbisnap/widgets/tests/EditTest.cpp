// The edit fields typed into through the driver, their values exchanged with a kernel part.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "WidgetTestHost.h"
#include "core/CtvDataControl.h"
#include "core/CtvDataServer.h"
#include "core/CtvDataServerPart.h"
#include "framework/CtvToolEvent.h"
#include "widgets/CtwEditButton.h"
#include "widgets/CtwEditInteger.h"
#include "widgets/CtwEditString.h"
#include "win/WinClipboard.h"
#include "win/WinMemory.h"
#include "win/WinMenu.h"
#include "win/WinModule.h"

namespace edit_test {
namespace {

using widget_test::kChildVisible;
using widget_test::ProbeWidget;

constexpr int kNumberId = 70;
constexpr int kTextId = 71;

class KernelPart : public CtvDataServerPart {
public:
    void DeclareIds() override
    {
        RegisterValue(kNumberId);
        RegisterValue(kTextId);
    }
    void GetValue(CtvDataControl* c) override
    {
        if (c->GetData() == kTextId) {
            c->SetString(CtvString(text));
            return;
        }
        c->SetInt(number);
        if (ranged)
            c->SetRange(0, 10);
        if (readOnlyAnswer >= 0)
            c->SetVisible(readOnlyAnswer == 1);
    }
    void SetValue(CtvDataControl* c) override
    {
        if (c->GetData() == kTextId)
            texts.push_back(c->GetString().ToStdString());
        else
            numbers.push_back(c->GetInt());
    }
    int number = 9;
    bool ranged = true;
    int readOnlyAnswer = -1;  // -1: the answer says nothing of it
    std::string text = "abc";
    std::vector<int> numbers;
    std::vector<std::string> texts;
};

class Edits : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        number = new CtwEditInteger;
        ASSERT_TRUE(number->Create(panel, "", CtvRect(10, 10, 110, 30), 2));
        number->BindData(kNumberId, 0);
        text = new CtwEditString;
        ASSERT_TRUE(text->Create(panel, "", CtvRect(10, 40, 210, 60), 3));
        text->BindData(kTextId, 0);
        app.RefreshWidget(number, CtvWidget::kRefreshAll);
        app.RefreshWidget(text, CtvWidget::kRefreshAll);
    }
    void TearDown() override { app.SetDataServer(nullptr); }

    // Focuses the field and puts the caret at the end.
    void FocusAtEnd(CtwEdit* edit)
    {
        edit->TakeFocus();
        driver.PressKey(VK_END);
    }
    // The modifier is held through the key's whole handling: the dispatcher reads the keyboard's
    // state when it handles the key, not when the key was pushed.
    void PressWith(int modifier, int key)
    {
        driver.KeyDown(modifier);
        driver.PressKey(key);
        driver.KeyUp(modifier);
    }
    std::string Text(CtwEdit* edit) { return edit->GetText().ToStdString(); }
    // A point of the window on the field's middle line where the draw's x lands: the draw's
    // origin lies inside the frame.
    static POINT At(int x) { return POINT{x + 2, 10}; }

    KernelPart part;
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
    CtwEditInteger* number = nullptr;
    CtwEditString* text = nullptr;
};

TEST_F(Edits, ClicksLandOnTheNearerBoundaryAndShiftRightSelectsOneCharacter)
{
    ASSERT_EQ(Text(text), "abc");
    ASSERT_EQ(text->GetFrameWidth(), 2);
    const int one = text->CaretX(1), two = text->CaretX(2);
    ASSERT_LT(one + 2, two);
    const int middle = (one + two) / 2;
    driver.Click(text->m_hWnd, At(middle - 1));
    EXPECT_EQ(text->GetCaret(), 1);
    driver.Click(text->m_hWnd, At(middle + 2));
    EXPECT_EQ(text->GetCaret(), 2);
    driver.Click(text->m_hWnd, At(180));  // past the end
    EXPECT_EQ(text->GetCaret(), 3);

    driver.Click(text->m_hWnd, At(one));
    ASSERT_EQ(text->GetCaret(), 1);
    PressWith(VK_SHIFT, VK_RIGHT);
    EXPECT_EQ(text->GetSelectionAnchor(), 1);
    EXPECT_EQ(text->GetSelectionEnd(), 2);
    EXPECT_EQ(text->GetCaret(), 2);
    // A drag from the first boundary to the last selects the whole text.
    driver.Drag(text->m_hWnd, At(text->CaretX(0)), At(text->CaretX(3)));
    EXPECT_EQ(text->GetSelectionAnchor(), 0);
    EXPECT_EQ(text->GetSelectionEnd(), 3);
}

TEST_F(Edits, TheCaretBlinksAsALineBeforeItsCharacter)
{
    text->TakeFocus();
    driver.Click(text->m_hWnd, At(text->CaretX(2)));
    ASSERT_EQ(text->GetCaret(), 2);
    const win::Surface before = driver.Capture(text->m_hWnd);
    text->OnTimer(CtwEdit::kCaretTimer);
    const win::Surface shown = driver.Capture(text->m_hWnd);
    CtvRect client;
    text->GetClientRect(client);
    int changed = 0;
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x)
            if ((before.Row(y)[x] & 0xFFFFFF) != (shown.Row(y)[x] & 0xFFFFFF)) {
                ++changed;
                EXPECT_EQ(x, At(text->CaretX(2)).x);
                EXPECT_GE(y - 2, client.top + 1);  // the draw's origin lies inside the frame
                EXPECT_LT(y - 2, client.bottom - 2);
            }
    EXPECT_GT(changed, 0);
    // The next tick takes it away again; without the focus nothing blinks.
    text->OnTimer(CtwEdit::kCaretTimer);
    const win::Surface hidden = driver.Capture(text->m_hWnd);
    number->TakeFocus();
    const win::Surface unfocused = driver.Capture(text->m_hWnd);
    text->OnTimer(CtwEdit::kCaretTimer);
    const win::Surface still = driver.Capture(text->m_hWnd);
    for (int y = 0; y < before.Height(); ++y)
        for (int x = 0; x < before.Width(); ++x) {
            ASSERT_EQ(before.Row(y)[x] & 0xFFFFFF, hidden.Row(y)[x] & 0xFFFFFF) << x << ", " << y;
            ASSERT_EQ(unfocused.Row(y)[x] & 0xFFFFFF, still.Row(y)[x] & 0xFFFFFF) << x << ", " << y;
        }
}

// A value that the kernel sends to a field without the focus repaints it without a caret: a caret
// there would tell a person typing elsewhere that the keys go to this field.
TEST_F(Edits, ANewValueShowsNoCaretInAFieldWithoutTheFocus)
{
    text->TakeFocus();
    part.number = 4;
    app.RefreshWidget(number, CtvWidget::kRefreshAll);
    ASSERT_EQ(Text(number), "4");
    const win::Surface updated = driver.Capture(number->m_hWnd);
    number->InvalidateAll();
    driver.RunUntilIdle();
    const win::Surface painted = driver.Capture(number->m_hWnd);
    for (int y = 0; y < painted.Height(); ++y)
        for (int x = 0; x < painted.Width(); ++x)
            ASSERT_EQ(updated.Row(y)[x] & 0xFFFFFF, painted.Row(y)[x] & 0xFFFFFF) << x << ", " << y;
}

TEST_F(Edits, TypingReplacesTheSelectionAndBackspaceRemovesOnlyTheSelection)
{
    FocusAtEnd(text);
    PressWith(VK_SHIFT, VK_LEFT);
    PressWith(VK_SHIFT, VK_LEFT);
    driver.Type("XY");
    EXPECT_EQ(Text(text), "aXY");
    EXPECT_EQ(text->GetCaret(), 3);
    PressWith(VK_SHIFT, VK_HOME);  // selects back to 0
    EXPECT_EQ(text->GetSelectionEnd(), 0);
    driver.PressKey(VK_RIGHT);  // clears the selection, caret one right
    PressWith(VK_SHIFT, VK_RIGHT);
    driver.PressKey(VK_BACK);
    EXPECT_EQ(Text(text), "aY");
    driver.PressKey(VK_BACK);
    EXPECT_EQ(Text(text), "Y");
    driver.PressKey(VK_DELETE);
    EXPECT_EQ(Text(text), "");
    EXPECT_TRUE(part.texts.empty());  // nothing commits while typing

    // A selection outside the text is held to it.
    text->SetText(CtvString("xyz"));
    text->SetSelection(-5, 99);
    EXPECT_EQ(text->GetSelectionAnchor(), 0);
    EXPECT_EQ(text->GetSelectionEnd(), 3);
    EXPECT_EQ(text->GetCaret(), 3);
}

TEST_F(Edits, TheCaretIsScrolledIntoViewAndHomeScrollsBack)
{
    FocusAtEnd(text);
    driver.Type(std::string(60, 'w'));
    CtvRect client;
    text->GetClientRect(client);
    const int scroll = text->GetScrollPosition().x;
    EXPECT_GT(scroll, 0);
    const int caret = text->CaretX(text->GetCaret());
    EXPECT_GE(caret, scroll);
    EXPECT_LT(caret, scroll + client.Width());
    driver.PressKey(VK_HOME);
    EXPECT_EQ(text->GetScrollPosition().x, 0);
    EXPECT_EQ(text->GetCaret(), 0);
    driver.PressKey(VK_END);
    EXPECT_EQ(text->GetScrollPosition().x, scroll);
    // A click then lands on the character under the pointer, scrolled as it is.
    driver.Click(text->m_hWnd, At(text->CaretX(62) - scroll));
    EXPECT_EQ(text->GetCaret(), 62);
}

TEST_F(Edits, EnterCommitsThenSelectsAllAndAgainSendsNothing)
{
    FocusAtEnd(text);
    driver.Type("d");
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(part.texts, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(text->GetSelectionAnchor(), 0);
    EXPECT_EQ(text->GetSelectionEnd(), 4);
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(part.texts.size(), 1u);
}

// Tab that finds no other field comes back to this one: the focus stays, so nothing else commits
// what was typed.
TEST_F(Edits, TabBackToTheSameFieldCommitsItAndSelectsAll)
{
    number->SetTabStop(false);
    text->SetTabStop(true);
    FocusAtEnd(text);
    driver.Type("d");
    driver.PressKey(VK_TAB);
    EXPECT_EQ(::GetFocus(), text->m_hWnd);
    EXPECT_EQ(part.texts, (std::vector<std::string>{"abcd"}));
    EXPECT_EQ(text->GetSelectionAnchor(), 0);
    EXPECT_EQ(text->GetSelectionEnd(), 4);
}

TEST_F(Edits, CommitOnChangeSendsEveryChange)
{
    text->SetCommitOnChange(true);
    FocusAtEnd(text);
    driver.Type("de");
    EXPECT_EQ(part.texts, (std::vector<std::string>{"abcd", "abcde"}));
}

TEST_F(Edits, IntegerKeysStepWithinTheRangeAndTypedTextCommitsOnLeaving)
{
    ASSERT_EQ(Text(number), "9");
    FocusAtEnd(number);
    driver.PressKey(VK_UP);
    EXPECT_EQ(Text(number), "10");
    EXPECT_EQ(part.numbers, (std::vector<int>{10}));
    driver.PressKey(VK_UP);
    EXPECT_EQ(Text(number), "10");
    EXPECT_EQ(part.numbers.size(), 1u);
    driver.PressKey(VK_NEXT);  // Page Down
    EXPECT_EQ(Text(number), "0");
    driver.PressKey(VK_PRIOR);  // Page Up
    EXPECT_EQ(Text(number), "10");
    EXPECT_EQ(part.numbers, (std::vector<int>{10, 0, 10}));

    // Typed text is not held to the range; leaving the field commits it.
    driver.PressKey(VK_BACK);
    driver.PressKey(VK_BACK);
    driver.Type("15");
    EXPECT_EQ(part.numbers.size(), 3u);
    text->TakeFocus();
    EXPECT_EQ(part.numbers.back(), 15);
}

TEST_F(Edits, TypedTextCommitsItsLeadingIntegerSaturatedTo32Bits)
{
    struct Case {
        const char* typed;
        int committed;
    };
    const Case cases[] = {
        {"abc", 0},
        {"-7x", -7},
        {"+42", 42},
        {"99999999999", INT_MAX},  // beyond 32 bits: the nearer limit, not a wrapped value
        {"-99999999999", INT_MIN},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
    };
    number->TakeFocus();
    for (const Case& c : cases) {
        PressWith(VK_CONTROL, 'A');
        driver.Type(c.typed);
        driver.PressKey(VK_RETURN);
        ASSERT_FALSE(part.numbers.empty()) << c.typed;
        EXPECT_EQ(part.numbers.back(), c.committed) << c.typed;
        part.numbers.clear();
    }
    EXPECT_EQ(CtwEditInteger::ParseInt(CtvString("  \t12 3")), 12);
    EXPECT_EQ(CtwEditInteger::ParseInt(CtvString("")), 0);
    EXPECT_EQ(CtwEditInteger::ParseInt(CtvString("-")), 0);
}

TEST_F(Edits, WithoutARangePageKeysDoNothingAndSteppingIsUnbounded)
{
    part.ranged = false;
    number->SetRange(-1.0, -1.0);
    app.RefreshWidget(number, CtvWidget::kRefreshAll);
    EXPECT_FALSE(number->HasRange());
    FocusAtEnd(number);
    driver.PressKey(VK_PRIOR);
    driver.PressKey(VK_NEXT);
    EXPECT_EQ(Text(number), "9");
    EXPECT_TRUE(part.numbers.empty());
    driver.PressKey(VK_UP);
    driver.PressKey(VK_UP);
    EXPECT_EQ(Text(number), "11");
    // Stepping past the int range saturates instead of wrapping.
    number->SetNumericValue(1e12);
    EXPECT_EQ(Text(number), "2147483647");
    number->SetNumericValue(-1e12);
    EXPECT_EQ(Text(number), "-2147483648");
}

TEST_F(Edits, AReadOnlyUpdateHidesTheSpinButtonAndIgnoresModifyingKeys)
{
    CtwWidget* spin = number->GetSpinButton();
    ASSERT_NE(spin, nullptr);
    EXPECT_TRUE(spin->IsShown());
    EXPECT_EQ(text->GetSpinButton(), nullptr);  // a string field has none

    part.readOnlyAnswer = 1;
    app.RefreshWidget(number, CtvWidget::kRefreshAll);
    EXPECT_TRUE(number->IsReadOnly());
    EXPECT_FALSE(spin->IsShown());
    FocusAtEnd(number);
    driver.Type("5");
    driver.PressKey(VK_BACK);
    driver.PressKey(VK_UP);
    driver.PressKey(VK_PRIOR);
    EXPECT_EQ(Text(number), "9");
    EXPECT_TRUE(part.numbers.empty());
    // Copy still works.
    PressWith(VK_CONTROL, 'A');
    PressWith(VK_CONTROL, 'C');
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), "9");
    GlobalUnlock(data);
    CloseClipboard();

    part.readOnlyAnswer = 0;
    app.RefreshWidget(number, CtvWidget::kRefreshAll);
    EXPECT_FALSE(number->IsReadOnly());
    EXPECT_TRUE(spin->IsShown());
}

TEST_F(Edits, ClipboardRoundTripsWithAStandardEditControl)
{
    HWND other = CreateWindowExA(0, "EDIT", "from outside", WS_CHILD | WS_VISIBLE, 10, 100, 200, 20, host.m_hWnd,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SendMessageA(other, EM_SETSEL, 0, 4);
    SendMessageA(other, WM_COPY, 0, 0);
    FocusAtEnd(text);
    PressWith(VK_CONTROL, 'V');
    EXPECT_EQ(Text(text), "abcfrom");

    // Cut the first three characters into the standard control.
    driver.PressKey(VK_HOME);
    PressWith(VK_SHIFT, VK_RIGHT);
    PressWith(VK_SHIFT, VK_RIGHT);
    PressWith(VK_SHIFT, VK_RIGHT);
    PressWith(VK_CONTROL, 'X');
    EXPECT_EQ(Text(text), "from");
    SetWindowTextA(other, "");
    SendMessageA(other, WM_PASTE, 0, 0);
    char pasted[32] = {};
    GetWindowTextA(other, pasted, sizeof pasted);
    EXPECT_STREQ(pasted, "abc");

    // Non-ASCII text travels as UTF-8 both ways.
    text->SetText(CtvString("é€"));
    text->SelectAll();
    text->Copy();
    text->SetText(CtvString(""));
    text->Paste();
    EXPECT_EQ(Text(text), "é€");
    DestroyWindow(other);
}

TEST_F(Edits, AClipboardThatCannotBeOpenedOrHoldsNoTextPastesNothing)
{
    FocusAtEnd(text);
    // No text on the clipboard.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    PressWith(VK_CONTROL, 'V');
    EXPECT_EQ(Text(text), "abc");

    // Another window holds the clipboard open: paste does nothing, cut still deletes.
    ASSERT_TRUE(OpenClipboard(host.m_hWnd));
    text->SetSelection(0, 1);
    PressWith(VK_CONTROL, 'X');
    EXPECT_EQ(Text(text), "bc");
    PressWith(VK_SHIFT, VK_INSERT);
    EXPECT_EQ(Text(text), "bc");
    CloseClipboard();
    // Once free, what was cut is still not there: the cut could not place it.
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

TEST_F(Edits, TheEditCommandsAndTheirStates)
{
    // The context menu's items.
    CtvToolEvent event(text, 0, CtvPoint(5, 5));
    ASSERT_EQ(text->GetContextMenu(event), CtwEdit::kContextMenu);
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(CtwEdit::kContextMenu));
    ASSERT_NE(menu, nullptr);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_NE(popup, nullptr);
    const UINT expected[] = {CtwEdit::kCutCommand, CtwEdit::kCopyCommand, CtwEdit::kPasteCommand,
                             CtwEdit::kClearCommand, 0, CtwEdit::kSelectAllCommand};
    ASSERT_EQ(GetMenuItemCount(popup), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(GetMenuItemID(popup, i), expected[i]) << i;
    DestroyMenu(menu);

    // The commands reach the field routed to its window.
    text->SendMessage(WM_COMMAND, CtwEdit::kSelectAllCommand, 0);
    EXPECT_EQ(text->GetSelectionEnd(), 3);
    text->SendMessage(WM_COMMAND, CtwEdit::kCopyCommand, 0);
    text->SendMessage(WM_COMMAND, CtwEdit::kClearCommand, 0);
    EXPECT_EQ(Text(text), "");
    text->SendMessage(WM_COMMAND, CtwEdit::kPasteCommand, 0);
    EXPECT_EQ(Text(text), "abc");

    // Their states: nothing selected disables clear, cut and copy.
    struct Ui : CCmdUI {
        bool enabled = true;
        void Enable(BOOL on) override { enabled = on != FALSE; }
    };
    auto enabled = [&](int command) {
        Ui ui;
        ui.m_nID = static_cast<UINT>(command);
        text->OnCmdMsg(static_cast<UINT>(command), CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.enabled;
    };
    EXPECT_FALSE(enabled(CtwEdit::kCutCommand));
    EXPECT_FALSE(enabled(CtwEdit::kCopyCommand));
    EXPECT_TRUE(enabled(CtwEdit::kPasteCommand));
    EXPECT_TRUE(enabled(CtwEdit::kSelectAllCommand));
    text->SelectAll();
    EXPECT_TRUE(enabled(CtwEdit::kCutCommand));
    EXPECT_TRUE(enabled(CtwEdit::kClearCommand));
    text->SetReadOnly(true);
    EXPECT_FALSE(enabled(CtwEdit::kCutCommand));
    EXPECT_FALSE(enabled(CtwEdit::kPasteCommand));
    EXPECT_TRUE(enabled(CtwEdit::kCopyCommand));
}

TEST_F(Edits, TheSpinButtonStepsTheValueOnPressAndDrag)
{
    auto* spin = dynamic_cast<CtwEditButton*>(number->GetSpinButton());
    ASSERT_NE(spin, nullptr);
    RECT r = widget_test::PlaceInParent(spin->m_hWnd);
    EXPECT_GT(r.right - r.left, 0);
    const int half = (r.bottom - r.top) / 2;
    part.number = 5;
    app.RefreshWidget(number, CtvWidget::kRefreshAll);
    ASSERT_EQ(Text(number), "5");
    driver.Click(spin->m_hWnd, POINT{4, half + 3});  // the lower half steps down
    EXPECT_EQ(Text(number), "4");
    EXPECT_EQ(part.numbers, (std::vector<int>{4}));
    driver.Press(spin->m_hWnd, POINT{4, 2});
    EXPECT_EQ(Text(number), "5");
    // Dragged four pixels up: four steps from the value the press started from.
    driver.MoveTo(spin->m_hWnd, POINT{4, -2});
    driver.Release(spin->m_hWnd, POINT{4, -2});
    EXPECT_EQ(Text(number), "8");
    EXPECT_EQ(part.numbers, (std::vector<int>{4, 5, 8}));
    // The range holds the drag (a while later, so that the press is no double click).
    driver.AdvanceTime(1000);
    driver.Press(spin->m_hWnd, POINT{4, 2});
    driver.MoveTo(spin->m_hWnd, POINT{4, -40});
    driver.Release(spin->m_hWnd, POINT{4, -40});
    EXPECT_EQ(Text(number), "10");
    EXPECT_FALSE(number->HasFocus());  // the field does not take the focus by default
    number->SetFocusesAfterSpin(true);
    driver.Click(spin->m_hWnd, POINT{4, half + 3});
    EXPECT_TRUE(number->HasFocus());
}

}  // namespace
}  // namespace edit_test
