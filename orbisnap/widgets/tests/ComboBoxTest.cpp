// The combo box driven through the pointer, the wheel and the keys: its drop-down list, the value
// it sends, the flags it shares with its children and what it paints.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ChoiceKernel.h"
#include "WidgetTestHost.h"
#include "core/CtvDataServer.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/CtvToolEvent.h"
#include "mfc/CDC.h"
#include "widgets/CtwComboBox.h"
#include "widgets/CtwComboBoxButton.h"
#include "widgets/CtwComboBoxListCtrl.h"
#include "widgets/CtwListItem.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"
#include "win/WinInput.h"

namespace combo_box_test {
namespace {

using widget_test::kChildVisible;
using widget_test::ProbeWidget;

// Runs a combo box through its whole cycle: rows and key come from a kernel part, the user changes
// the selection, and the chosen key goes back to that part. Offer sets up the kernel's side and
// refreshes the box, the tests then send input, and SelectedKey and the part's commit log show the
// result. The two are compared separately because they may differ: in the open list hovering and
// arrow keys move the selection without a commit, whereas on the closed box a step commits at
// once.
constexpr int kValueId = 93;
constexpr int kChoicesId = 94;

class ComboBoxes : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        combo = new CtwComboBox;
        ASSERT_TRUE(combo->Create(panel, "", CtvRect(20, 20, 170, 42), 2));
        combo->Bind(kValueId, kChoicesId, 0);
    }
    // The app must forget the server before the fixture's members are destroyed, as kernel is one
    // of them.
    void TearDown() override { app.SetDataServer(nullptr); }

    // Choices "Choice 0" ... with keys 10, 11, ... and the kernel's key.
    void Offer(int count, int key)
    {
        // Offer may run several times in one test, so rows left from a longer list have to go:
        // after 8 items, an offer of 1 must leave only key 10.
        part.rows.clear();
        for (int i = 0; i < count; ++i)
            part.rows[10 + i] = "Choice " + std::to_string(i);
        part.key = key;
        // The refresh makes the box read from the part, so rows and key must both be in place by
        // now. It asks for the list as well as the value, as the key can only select a row that is
        // there.
        app.RefreshWidget(combo, CtvWidget::kRefreshList | CtvWidget::kRefreshValue);
    }
    int SelectedKey() const
    {
        // Gives -1 both for no selection and for an item that is not a CtwListItem. Offered keys
        // start at 10, so -1 cannot be mistaken for one of them.
        const auto* row = dynamic_cast<const CtwListItem*>(combo->GetSelectedItem());
        return row ? row->GetKey() : -1;
    }
    // Gives a point in the list's client coordinates, 5 from the left and 6 below the top of the
    // row, counted from 0. It takes no account of scrolling, so it suits lists short enough to
    // show every row.
    POINT ListRow(int row) const
    {
        CtvRect inner;
        combo->GetList()->GetClientRect(inner);
        return POINT{inner.left + 5, inner.top + row * combo->GetList()->GetRowHeight() + 6};
    }

    widget_test::ChoiceKernelPart part{kValueId, kChoicesId};
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
    CtwComboBox* combo = nullptr;
};

TEST_F(ComboBoxes, TheListDropsDownUnderTheBoxShowingAtMostFiveRows)
{
    struct Case {
        int items, height;
    };
    // The heights fit 15 per row less 1: three rows give 44 and one gives 14. Eight items give 74,
    // the height of five rows, which shows the limit at work.
    const Case cases[] = {{3, 44}, {8, 74}, {1, 14}};
    for (const Case& c : cases) {
        Offer(c.items, 10);
        driver.AdvanceTime(1000);  // each click a single one, not the second of a double click
        driver.Click(combo->m_hWnd, POINT{10, 10});
        ASSERT_TRUE(combo->IsDroppedDown()) << c.items << " items";
        EXPECT_EQ(combo->GetList()->GetClientSize().height, c.height) << c.items << " items";
        EXPECT_TRUE(combo->GetStateFlags() & ClfStateDown);
        RECT box{}, popup{};
        ::GetWindowRect(combo->m_hWnd, &box);
        ::GetWindowRect(::GetParent(combo->GetList()->m_hWnd), &popup);
        EXPECT_EQ(popup.top, box.bottom - 2);  // under the box's client area, inside its border
        // Closing here lets the next round start from a closed box. It also ends each round
        // without a pick, which is why the commit log is still empty after the loop.
        combo->GetList()->ClosePopup();
        EXPECT_FALSE(combo->IsDroppedDown());
    }
    EXPECT_TRUE(part.committed.empty());
}

TEST_F(ComboBoxes, AClickOnARowCommitsItsKeyAndClosesTheList)
{
    Offer(4, 10);
    driver.Click(combo->GetButton()->m_hWnd, POINT{3, 3});
    ASSERT_TRUE(combo->IsDroppedDown());
    CtwComboBoxListCtrl* list = combo->GetList();
    // The pointer move and the click are checked apart: the move alone selects key 12 but sends
    // nothing, and only the click commits it.
    PointAt(*list, ListRow(2));
    EXPECT_EQ(SelectedKey(), 12);  // hover selects
    EXPECT_TRUE(part.committed.empty());
    driver.Click(list->m_hWnd, ListRow(2));
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(part.committed, std::vector<int>{12});
    // Closing the list also resets the drop-down button's check and gives the focus back to the
    // box.
    EXPECT_EQ(combo->GetButton()->GetCheck(), 0);
    EXPECT_TRUE(combo->HasFocus());
}

TEST_F(ComboBoxes, EscapeRestoresTheOpeningSelectionAndCommitsNothing)
{
    // The kernel's key 13 is the selection to return to. The pointer passes over 12 and 10 and the
    // down key goes on to 11, so Escape has to undo several steps and not just the last.
    Offer(4, 13);
    driver.Click(combo->m_hWnd, POINT{10, 10});
    CtwComboBoxListCtrl* list = combo->GetList();
    ASSERT_TRUE(list->HasFocus());
    PointAt(*list, ListRow(2));
    PointAt(*list, ListRow(0));
    EXPECT_EQ(SelectedKey(), 10);
    driver.PressKey(VK_DOWN);  // keys go on from the hovered row, without sending anything
    EXPECT_EQ(SelectedKey(), 11);
    driver.PressKey(VK_ESCAPE);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(SelectedKey(), 13);
    // One selected row means that the rows visited on the way were deselected, not merely that 13
    // was selected again beside them.
    EXPECT_EQ(list->GetSelectionCount(), 1);
    EXPECT_TRUE(part.committed.empty());
    EXPECT_TRUE(combo->HasFocus());
}

TEST_F(ComboBoxes, ABoxDestroyedWhileDroppedClosesItsListFirst)
{
    Offer(4, 11);
    driver.Click(combo->m_hWnd, POINT{10, 10});
    ASSERT_TRUE(combo->IsDroppedDown());
    // The popup is the parent window of the list. Its handle is fetched now because the list can
    // no longer be asked once the box is deleted.
    HWND popup = ::GetParent(combo->GetList()->m_hWnd);
    // Hovering over key 13 leaves a selection that differs from the kernel's 11, so the destructor
    // has a change at hand that it must not commit.
    PointAt(*combo->GetList(), ListRow(3));
    delete combo;
    combo = nullptr;
    EXPECT_FALSE(::IsWindow(popup));
    EXPECT_TRUE(part.committed.empty());
    // Handles whatever is still queued, now that the box is gone.
    driver.RunUntilIdle();
}

TEST_F(ComboBoxes, TheWheelStepsThroughTheItemsAndStopsAtTheEnds)
{
    // Key -1 matches none of the offered keys 10 to 12, so the wheel starts without a selection.
    Offer(3, -1);
    combo->TakeFocus();
    driver.Wheel(combo->m_hWnd, WHEEL_DELTA, POINT{10, 10});  // up, nothing selected: the last
    EXPECT_EQ(SelectedKey(), 12);
    driver.Wheel(combo->m_hWnd, -WHEEL_DELTA, POINT{10, 10});  // down at the last: nothing
    driver.Wheel(combo->m_hWnd, WHEEL_DELTA, POINT{10, 10});
    EXPECT_EQ(SelectedKey(), 11);
    // Three wheel steps lead to two commits: the one against the end left the selection at 12 and
    // therefore sent nothing.
    EXPECT_EQ(part.committed, (std::vector<int>{12, 11}));
}

TEST_F(ComboBoxes, ArrowKeysOnTheClosedBoxCommitFromTheKernelsChoice)
{
    // Starting at 12, down gives 13 and Home gives 10. The two keys after that change nothing, so
    // the log ends with 10.
    Offer(5, 12);
    combo->TakeFocus();
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(SelectedKey(), 13);
    EXPECT_EQ(combo->GetList()->GetSelectionCount(), 1);
    driver.PressKey(VK_HOME);
    driver.PressKey(VK_UP);  // at the first: nothing changes, nothing is sent
    driver.PressKey(VK_SPACE);  // not the list's key
    EXPECT_EQ(part.committed, (std::vector<int>{13, 10}));
}

TEST_F(ComboBoxes, ADisabledBoxIgnoresTheWheelAndKeys)
{
    Offer(3, 10);
    combo->TakeFocus();
    // The parent is disabled, not the box, so the box has to respect the state of its ancestors.
    // The events are built by hand and passed straight to the handlers, since Windows would keep
    // real input from a disabled window and the handlers' own check would go untested.
    panel->EnableWindow(FALSE);
    CtvToolEvent wheel(combo, 0, CtvPoint(5, 5), static_cast<int16_t>(-1));
    combo->OnWheel(wheel);
    CtvToolEvent down(combo, 0, VK_DOWN, CtvPoint(0, 0));
    combo->OnKeyDown(down);
    EXPECT_EQ(SelectedKey(), 10);
    EXPECT_TRUE(part.committed.empty());
}

TEST_F(ComboBoxes, WithoutItemsNothingIsPickedAndTheSizeStays)
{
    Offer(0, 10);
    EXPECT_TRUE(combo->IsEmpty());
    // This is still the size from SetUp, 170 - 20 by 42 - 20: an empty list does not shrink the
    // box.
    EXPECT_EQ(combo->GetClientSize(), CtvSize(150, 22));
    driver.Wheel(combo->m_hWnd, WHEEL_DELTA, POINT{10, 10});
    EXPECT_EQ(combo->GetSelectedItem(), nullptr);
    EXPECT_TRUE(part.committed.empty());
}

TEST_F(ComboBoxes, FitsTheWidestItemBesideItsButton)
{
    Offer(3, 10);
    // Goes straight into the box without passing through the kernel part. It must not be followed
    // by a list refresh, because the part does not know key 40.
    combo->AddItem(new CtwListItem(40, "A considerably wider choice"));
    combo->FitToContent();
    CtwItem* widest = combo->GetList()->GetWidestItem();
    EXPECT_EQ(static_cast<CtwListItem*>(widest)->GetKey(), 40);
    // The width is the widest item plus metrics 19 and 21, while the height is metric 22 alone and
    // does not depend on the items.
    EXPECT_EQ(combo->GetClientSize(), CtvSize(widest->GetRect().Width() + ClfLookAndFeel::GetMetric(19) +
                                                  ClfLookAndFeel::GetMetric(21),
                                              ClfLookAndFeel::GetMetric(22)));
    CtvRect inner;
    combo->GetClientRect(inner);
    // Metric 19 is the button's share of that width: the button starts this far from the right
    // inner edge.
    EXPECT_EQ(widget_test::PlaceInParent(combo->GetButton()->m_hWnd).left,
              inner.right - ClfLookAndFeel::GetMetric(19));
}

TEST_F(ComboBoxes, SmallAndScrollBarStylesGoToTheChildren)
{
    const unsigned bars = CtwWidget::kStyleHorizontalBar | CtwWidget::kStyleVerticalBar;
    EXPECT_TRUE(combo->GetList()->HasFlags(CtwWidget::kStyleVerticalBar));
    // The first argument takes flags away and the second adds them. A change made on the box has
    // to reach the list and the button too.
    combo->ModifyFlags(bars, 0);
    EXPECT_FALSE(combo->GetList()->HasFlags(bars));
    EXPECT_FALSE(combo->GetButton()->HasFlags(bars));
    combo->ModifyFlags(0, CtwWidget::kStyleSmall);
    EXPECT_TRUE(combo->GetList()->HasFlags(CtwWidget::kStyleSmall));
    EXPECT_TRUE(combo->GetButton()->HasFlags(CtwWidget::kStyleSmall));
    EXPECT_TRUE(combo->HasFlags(CtwWidget::kStyleSmall | CtwWidget::kStyleSunken));
}

TEST_F(ComboBoxes, TheSelectedItemIsPaintedHighlightedOnlyWithTheFocus)
{
    Offer(3, 11);
    const CtvColor highlight = ClfLookAndFeel::GetColour(4);
    const COLORREF highlighted = RGB(highlight.r, highlight.g, highlight.b);
    // Paints the box into a recording DC and returns only the text calls. ExtTextOut with an empty
    // string is a common way to fill a rectangle, so such records are dropped and one drawn
    // caption counts as one entry.
    auto paint = [&] {
        CDC dc;
        dc.Attach(win::CreateRecordingDC(200, 40));
        combo->SetDC(&dc);
        combo->Paint(combo->GetDraw());
        // The DC lives only inside this lambda, so the box must let go of it before it is deleted.
        combo->Ctq2DDisplay::SetDC(nullptr);
        std::vector<win::DrawingRecord> texts;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC))
            if (record.call == "ExtTextOut" && !record.text.empty())
                texts.push_back(record);
        ::DeleteDC(dc.Detach());
        return texts;
    };
    std::vector<win::DrawingRecord> texts = paint();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Choice 1");
    EXPECT_NE(texts[0].textColor, highlighted);
    // The item is selected in both paints. Only the focus changes between them, so the text colour
    // must depend on it.
    EXPECT_TRUE(combo->GetSelectedItem()->IsSelected());

    combo->TakeFocus();
    texts = paint();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].textColor, highlighted);
}

}  // namespace
}  // namespace combo_box_test
