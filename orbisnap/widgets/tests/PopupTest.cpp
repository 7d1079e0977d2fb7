// Pop-ups next to an anchor, the combo box's arrow and the numeric field's spin button, driven
// through the pointer, the keys and the clock.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WidgetTestHost.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtkMouseTracker.h"
#include "framework/CtvToolEvent.h"
#include "mfc/CCmdUI.h"
#include "widgets/CtwComboBoxButton.h"
#include "widgets/CtwEditButton.h"
#include "widgets/CtwEditButtonOwner.h"
#include "widgets/CtwPopup.h"
#include "win/WinInput.h"

namespace popup_test {
namespace {

using widget_test::Notification;
using widget_test::ProbeWidget;

constexpr unsigned kChildVisible = CtwWidget::kStyleChild | CtwWidget::kStyleVisible;

// Place is static and gets the screen size as arguments, so no window is needed. Placement 0 asks
// for below the anchor and 1 for beside it. Each axis is corrected on its own when the pop-up
// would cross the screen's edge, and a coordinate that would still be negative becomes 0.
TEST(PopupPlacement, OpensWhereItFitsOnTheScreen)
{
    struct Case {
        const char* name;
        RECT anchor;
        int placement, width, height;
        POINT expected;
    };
    // The last row shows both corrections: 30 + 1000 passes 1024 and 60 - 1000 is negative, so x
    // is 0; 720 + 100 passes 768, so the pop-up goes above, at 700 - 100 = 600.
    const Case cases[] = {
        {"below", {100, 100, 180, 120}, 0, 150, 90, {100, 120}},
        // At the screen's bottom-right corner: above, its right edge at the anchor's.
        {"corner, below", {944, 748, 1024, 768}, 0, 150, 90, {874, 658}},
        {"beside", {100, 100, 180, 120}, 1, 150, 90, {180, 100}},
        // Beside, without room: to the left of the anchor, ending at its bottom.
        {"corner, beside", {944, 748, 1024, 768}, 1, 150, 90, {794, 678}},
        {"larger than the screen", {10, 10, 20, 20}, 0, 2000, 1000, {0, 0}},
        // Too wide on either side of the anchor: at the screen's left edge.
        {"wider than the room left of the anchor", {30, 700, 60, 720}, 0, 1000, 100, {0, 600}},
    };
    for (const Case& c : cases) {
        const POINT at = CtwPopup::Place(c.anchor, c.placement, c.width, c.height, 1024, 768);
        EXPECT_EQ(at.x, c.expected.x) << c.name;
        EXPECT_EQ(at.y, c.expected.y) << c.name;
    }
}

// A widget that keeps the keys that reach it.
class KeyProbe : public ProbeWidget {
public:
    std::vector<int> keys;
    // Records the key and does not call the base class, so a key the pop-up takes for itself is
    // simply missing from the list.
    void OnKeyDown(CtvToolEvent& event) override { keys.push_back(event.GetKey()); }
};

class Popups : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        anchor = Make();
        ASSERT_TRUE(anchor->Create(kChildVisible, panel, "", CtvRect(20, 30, 120, 50), 2));
        // Make leaves the widget in owned, so without this release it would be deleted twice. It
        // must come before another Make, because it takes the last entry.
        owned.back().release();  // the panel owns it
        owned.pop_back();
        content = new KeyProbe;
        // Created without the visible style, so that being visible after Open is the pop-up's
        // doing.
        ASSERT_TRUE(content->Create(CtwWidget::kStyleChild, panel, "", CtvRect(0, 0, 90, 60), 3));
    }
    ProbeWidget* panel = nullptr;
    ProbeWidget* anchor = nullptr;
    KeyProbe* content = nullptr;
};

// The widget itself moves: Open makes it a child of the pop-up's frame, and closing hands it back
// to the panel, hidden again.
TEST_F(Popups, OpenMovesTheWidgetBelowTheAnchorAndEscapeClosesIt)
{
    auto* popup = new CtwPopup;
    ASSERT_TRUE(popup->Open(content, anchor));
    // The handle is copied out because the later checks ask about the window after it has closed,
    // without going through the pop-up object.
    HWND frame = popup->m_hWnd;
    EXPECT_EQ(::GetParent(content->m_hWnd), frame);
    EXPECT_TRUE(content->IsWindowVisible());
    RECT placed{};
    ::GetWindowRect(frame, &placed);
    // GetWindowRect reports the frame in screen coordinates, so the anchor's client rectangle has
    // to be converted before the edges can be compared.
    CtvRect under;
    anchor->GetClientRect(under);
    anchor->CtvPane::ClientToScreen(under);
    EXPECT_EQ(placed.left, under.left);
    EXPECT_EQ(placed.top, under.bottom);
    EXPECT_EQ(placed.right - placed.left, 90);

    // Keys reach the pop-up through the class library's pump, as in the program's loop.
    driver.Then([&] {
        // The content needs the focus first, or the Space would not be delivered to it.
        content->TakeFocus();
        driver.PressKey(VK_SPACE);
        driver.PressKey(VK_ESCAPE);
    });
    // RunModalLoop does not return until the loop is ended, so all the steps are queued before it
    // and this last one ends it.
    driver.Then([&] { panel->EndModalLoop(0); });
    panel->RunModalLoop(0);
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(content->keys, std::vector<int>{VK_SPACE});  // Escape went no further
    EXPECT_EQ(::GetParent(content->m_hWnd), panel->m_hWnd);
    EXPECT_FALSE(content->IsWindowVisible());

    // A second pop-up can take the same widget once the first has given it back. This one is
    // closed by a direct call instead of a key.
    auto* again = new CtwPopup;
    ASSERT_TRUE(again->Open(content, anchor));
    again->Close();
    EXPECT_EQ(::GetParent(content->m_hWnd), panel->m_hWnd);
}

TEST_F(Popups, LosingTheActivationClosesIt)
{
    auto* popup = new CtwPopup;
    ASSERT_TRUE(popup->Open(content, anchor));
    HWND frame = popup->m_hWnd;
    // The pop-up has to hold the activation first, otherwise the click outside would prove nothing
    // about losing it.
    ASSERT_EQ(::GetActiveWindow(), frame);
    driver.Click(host.m_hWnd, POINT{300, 250});  // a click outside
    EXPECT_FALSE(::IsWindow(frame));
    EXPECT_EQ(::GetParent(content->m_hWnd), panel->m_hWnd);
}

// Neither content has a window to move: one is a null pointer, the other a widget on which Create
// was not called.
TEST_F(Popups, OpeningNothingFails)
{
    EXPECT_FALSE((new CtwPopup)->Open(nullptr, anchor));  // and the pop-up is gone
    auto* windowless = Make();
    EXPECT_FALSE((new CtwPopup)->Open(windowless, anchor));
}

// A numeric field as the spin button's owner, with what it was asked.
class NumberField : public ProbeWidget, public CtwEditButtonOwner {
public:
    // With step and factor both 1, one pixel of a drag is worth one unit of the value.
    double value = 10, step = 1, factor = 1, lowest = -1000, highest = 1000;
    bool checksRange = false, focusesAfterSpin = false;
    int commits = 0;
    double GetSpinValue() override { return value; }
    void SetSpinValue(double v) override { value = v; }
    double GetSpinStep() override { return step; }
    double GetDragFactor() override { return factor; }
    // The upper bound is applied last, so highest wins if the two bounds are ever crossed.
    double ClampSpinValue(double v) override { return std::min(std::max(v, lowest), highest); }
    bool ChecksRange() override { return checksRange; }
    bool FocusesAfterSpin() override { return focusesAfterSpin; }
    void CommitSpinValue() override { ++commits; }
};

class SpinButtons : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        field = Make<NumberField>();
        ASSERT_TRUE(field->Create(kChildVisible, &host, "", CtvRect(10, 10, 110, 40), 1));
        spin = new CtwEditButton;
        // The button is 20 pixels high, so its halves meet at y = 10: a press at y = 3 steps up
        // and one at y = 15 steps down.
        ASSERT_TRUE(spin->Create(field, "", CtvRect(80, 5, 96, 25), 2));
        // A hidden window without size is enough, as it is only there to receive the idle message
        // from PointAt.
        ASSERT_TRUE(tracker.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 0, 0, host.m_hWnd, nullptr));
    }
    void TearDown() override { tracker.DestroyWindow(); }
    // Sends the idle message after the move, as an MFC program's loop does when it runs out of
    // input, so that the tracker can take note of the new position.
    void PointAt(CWnd& window, POINT point)
    {
        driver.MoveTo(window.m_hWnd, point);
        tracker.SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    }
    NumberField* field = nullptr;
    CtwEditButton* spin = nullptr;
    CtkMouseTracker tracker;
};

// The value falls at the press and at 200, 280, 360 and 440 ms, from 10 to 5, with one commit for
// each step.
TEST_F(SpinButtons, APressInTheLowerHalfStepsDownAtOnceThenEvery80MsAfter200Ms)
{
    PointAt(*spin, {8, 15});
    driver.Press(spin->m_hWnd, POINT{8, 15});
    EXPECT_EQ(field->value, 9);
    EXPECT_EQ(field->commits, 1);
    driver.AdvanceTime(199);
    EXPECT_EQ(field->value, 9);
    driver.AdvanceTime(1);
    EXPECT_EQ(field->value, 8);
    driver.AdvanceTime(80);
    EXPECT_EQ(field->value, 7);
    // Level with the press, off the button: no drag, and the stepping goes on.
    PointAt(*field, {40, 20});
    // The button stands at (80, 5) in the field, so the press at its (8, 15) is (88, 20) there.
    // The pointer moved sideways only, and two more steps fall due in these 160 ms.
    driver.AdvanceTime(160);
    EXPECT_EQ(field->value, 5);
    driver.Release(field->m_hWnd, POINT{40, 20});
    driver.AdvanceTime(500);
    EXPECT_EQ(field->value, 5);
    EXPECT_EQ(field->commits, 5);
    // The upper half steps up.
    driver.Click(spin->m_hWnd, POINT{8, 3});
    EXPECT_EQ(field->value, 6);
}

TEST_F(SpinButtons, DraggingChangesTheValueInWholeStepsAfterTwoPixels)
{
    // A half is exact in binary, so the doubles can be compared with EXPECT_EQ.
    field->step = 0.5;
    driver.Press(spin->m_hWnd, POINT{8, 5});
    EXPECT_EQ(field->value, 10.5);
    driver.MoveTo(spin->m_hWnd, POINT{8, 4});  // one pixel: nothing
    EXPECT_EQ(field->value, 10.5);
    EXPECT_FALSE(spin->IsDragging());
    driver.MoveTo(spin->m_hWnd, POINT{8, 0});  // four pixels up: 10 + 4 x 0.5, in whole steps
    EXPECT_TRUE(spin->IsDragging());
    EXPECT_EQ(spin->GetHoverHalf(), CtwEditButton::kHoverBoth);
    EXPECT_EQ(field->value, 12);
    driver.AdvanceTime(500);  // a drag does not repeat
    EXPECT_EQ(field->value, 12);
    driver.Release(spin->m_hWnd, POINT{8, 0});
    EXPECT_FALSE(spin->IsDragging());
}

// Counting whole steps by dividing by a zero step could yield NaN, which compares unequal even to
// itself; the second check names that case in the failure output.
TEST_F(SpinButtons, ADragWithStepZeroChangesNothing)
{
    field->step = 0;
    driver.Press(spin->m_hWnd, POINT{8, 5});
    driver.MoveTo(spin->m_hWnd, POINT{8, 15});
    driver.MoveTo(spin->m_hWnd, POINT{8, 0});
    driver.Release(spin->m_hWnd, POINT{8, 0});
    EXPECT_EQ(field->value, 10);
    EXPECT_FALSE(std::isnan(field->value));
}

TEST_F(SpinButtons, TheRangeHoldsTheDragAndTheFieldMayTakeTheFocus)
{
    field->checksRange = true;
    field->highest = 11;
    field->focusesAfterSpin = true;
    driver.Press(spin->m_hWnd, POINT{8, 10});
    driver.MoveTo(spin->m_hWnd, POINT{8, -40});  // far beyond the range
    // At y = -40 the value is held at 11, and ten pixels down from there give 11 - 10 = 1.
    // Measured from the press at y = 10, the pointer would still be 40 pixels up and the value
    // would stay at 11.
    driver.MoveTo(spin->m_hWnd, POINT{8, -30});  // back down ten pixels from the clamped value
    EXPECT_EQ(field->value, 1);
    driver.Release(spin->m_hWnd, POINT{8, -30});
    EXPECT_TRUE(field->HasFocus());
}

TEST_F(SpinButtons, TheStateWordIsTheSpinButtonsOwn)
{
    driver.Press(spin->m_hWnd, POINT{8, 3});
    unsigned state = spin->GetStateFlags();
    EXPECT_TRUE(state & ClfStateDown);
    EXPECT_FALSE(state & (ClfStateUp | ClfStateFocused | ClfStateDefault));
    driver.Release(spin->m_hWnd, POINT{8, 3});
    EXPECT_TRUE(spin->GetStateFlags() & ClfStateUp);
    EXPECT_FALSE(spin->GetStateFlags() & ClfStateSmall);
    // The small style is set on the field, not on the button, whose state word still picks it up.
    field->ModifyFlags(0, CtwWidget::kStyleSmall);
    EXPECT_TRUE(spin->GetStateFlags() & ClfStateSmall);
}

// The arrow repeats its press notification to its parent, first after 200 ms and then every 50 ms,
// faster than the spin button's 80.
TEST_F(SpinButtons, TheComboArrowIsDownWhilePressedAndRepeatsItsPress)
{
    auto* arrow = new CtwComboBoxButton;
    ASSERT_TRUE(arrow->Create(field, "", CtvRect(60, 5, 76, 25), 3));
    PointAt(*arrow, {5, 5});
    driver.Press(arrow->m_hWnd, POINT{5, 5});
    EXPECT_EQ(arrow->GetCheck(), 1);
    EXPECT_TRUE(arrow->GetStateFlags() & ClfStateDown);
    driver.AdvanceTime(300);  // 200, 250 and 300 ms
    int presses = 0;
    // The field is the parent and keeps the notifications, so they are filtered by the arrow's id,
    // 3. The press itself and the three repeats make 4.
    for (const Notification& n : field->notifications)
        presses += n.id == 3 && n.code == CtwWidget::kNotifyPress;
    EXPECT_EQ(presses, 4);
    driver.Release(arrow->m_hWnd, POINT{5, 5});
    // The check is read once the pointer has left the arrow, which spans x from 60 to 76 in the
    // field.
    PointAt(*field, {5, 5});
    EXPECT_EQ(arrow->GetCheck(), 0);
    EXPECT_FALSE(arrow->GetStateFlags() & ClfStateDown);
}

}  // namespace
}  // namespace popup_test
