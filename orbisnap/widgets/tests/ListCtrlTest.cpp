// The list control driven through the pointer, the keys and the wheel, its rows and selection
// exchanged with a kernel part.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ChoiceKernel.h"
#include "WidgetTestHost.h"
#include "core/CtvDataServer.h"
#include "widgets/CtwListCtrl.h"
#include "widgets/CtwListItem.h"
#include "widgets/CtwScrollBar.h"
#include "win/WinInput.h"

namespace list_ctrl_test {
namespace {

using widget_test::kChildVisible;
using widget_test::Notification;
using widget_test::ProbeWidget;

constexpr int kValueId = 91;
constexpr int kChoicesId = 92;
constexpr int kRowHeight = 14;

class Lists : public widget_test::WidgetFixture {
protected:
    void SetUp() override
    {
        kernel.AttachPart(&part);
        app.SetDataServer(&kernel);
        panel = Make();
        ASSERT_TRUE(panel->Create(kChildVisible, &host, "", CtvRect(0, 0, 400, 300), 1));
        list = new CtwListCtrl;
        ASSERT_TRUE(list->Create(panel, "", CtvRect(10, 10, 170, 150), 2));
        list->Bind(kValueId, kChoicesId, 0);
    }
    void TearDown() override { app.SetDataServer(nullptr); }

    // Rows "Row 0" ... with keys 0, 1, ... from the kernel, and its key.
    void Offer(int count, int key)
    {
        part.rows.clear();
        for (int i = 0; i < count; ++i)
            part.rows[i] = "Row " + std::to_string(i);
        part.key = key;
        app.RefreshWidget(list, CtvWidget::kRefreshList | CtvWidget::kRefreshValue);
    }
    // The middle of a row as seen in the window, while the list is not scrolled.
    POINT RowPoint(int row) const
    {
        CtvRect inner;
        list->GetClientRect(inner);
        return POINT{inner.left + 5, inner.top + row * kRowHeight + kRowHeight / 2};
    }
    int SelectedKey() const
    {
        const auto* row = dynamic_cast<const CtwListItem*>(list->GetFirstSelected());
        return row ? row->GetKey() : -1;
    }
    int Count(int code) const
    {
        int n = 0;
        for (const Notification& notification : panel->notifications)
            n += notification.id == 2 && notification.code == code;
        return n;
    }
    CtwItem* Row(int index) const
    {
        auto it = list->begin();
        std::advance(it, index);
        return *it;
    }

    widget_test::ChoiceKernelPart part{kValueId, kChoicesId};
    CtvDataServer kernel;
    ProbeWidget* panel = nullptr;
    CtwListCtrl* list = nullptr;
};

TEST_F(Lists, TheKernelsRowsAndKeyFillTheList)
{
    part.rows = {{3, "three"}, {1, "one"}, {2, "two"}};
    part.key = 2;
    app.RefreshWidget(list, CtvWidget::kRefreshList | CtvWidget::kRefreshValue);
    std::vector<std::string> texts;
    for (CtwItem* item : *list)
        texts.push_back(static_cast<CtwListItem*>(item)->GetText().ToStdString());
    EXPECT_EQ(texts, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(SelectedKey(), 2);
    EXPECT_EQ(list->GetSelectionCount(), 1);
    // The content reaches the widest row, and the frame on both sides.
    list->EnsureLayout();
    EXPECT_EQ(list->GetScrollExtent(),
              CtvSize(list->GetWidestItem()->GetRect().right + 2 * list->GetFrameWidth(), 3 * kRowHeight));

    part.key = 9;  // a key no row carries
    app.RefreshWidget(list, CtvWidget::kRefreshValue);
    EXPECT_EQ(list->GetSelectionCount(), 0);

    part.rows.clear();  // an empty item map
    app.RefreshWidget(list, CtvWidget::kRefreshList | CtvWidget::kRefreshValue);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_EQ(list->GetSelectionCount(), 0);
    EXPECT_TRUE(part.committed.empty());  // refreshes send nothing
}

TEST_F(Lists, APressMovesTheSelectionAndAPressOnTheSelectedRowSendsNothing)
{
    Offer(5, -1);
    // Each click a single one: the clock moves on past the double-click time between them.
    const auto click = [&](int row) {
        driver.AdvanceTime(1000);
        driver.Click(list->m_hWnd, RowPoint(row));
    };
    click(1);
    EXPECT_EQ(SelectedKey(), 1);
    EXPECT_EQ(Count(CtwListCtrl::kNotifySelectionChanged), 1);
    EXPECT_EQ(part.committed, std::vector<int>{1});

    click(1);
    EXPECT_EQ(Count(CtwListCtrl::kNotifySelectionChanged), 1);
    EXPECT_EQ(part.committed, std::vector<int>{1});

    click(3);
    EXPECT_EQ(SelectedKey(), 3);
    EXPECT_EQ(list->GetSelectionCount(), 1);
    EXPECT_EQ(part.committed, (std::vector<int>{1, 3}));

    click(8);  // below the rows
    EXPECT_EQ(SelectedKey(), 3);

    driver.AdvanceTime(1000);
    driver.DoubleClick(list->m_hWnd, RowPoint(0));
    EXPECT_EQ(Count(CtwListCtrl::kNotifyItemActivated), 1);
    EXPECT_EQ(SelectedKey(), 0);
}

TEST_F(Lists, WithoutASelectionTheValueSentIsMinusOne)
{
    Offer(3, 1);
    list->CommitValue();
    // The selected row removed: nothing is selected any more, and that is what is sent.
    list->RemoveItem(list->GetFirstSelected());
    EXPECT_EQ(list->GetCurrent(), nullptr);
    list->CommitValue();
    Offer(3, -1);
    list->CommitValue();
    EXPECT_EQ(part.committed, (std::vector<int>{1, -1, -1}));
}

TEST_F(Lists, KeysMoveTheSelectionAndScrollItIntoView)
{
    Offer(100, -1);
    list->TakeFocus();
    driver.PressKey(VK_END);
    EXPECT_EQ(SelectedKey(), 99);
    const CtvRect view = list->GetVisibleRect();
    EXPECT_EQ(Row(99)->GetRect().bottom, view.bottom);  // at the bottom edge
    driver.PressKey(VK_DOWN);  // no row after the last: nothing happens
    EXPECT_EQ(SelectedKey(), 99);
    EXPECT_EQ(part.committed, std::vector<int>{99});

    driver.PressKey(VK_UP);
    EXPECT_EQ(SelectedKey(), 98);
    EXPECT_EQ(list->GetSelectionCount(), 1);

    // A row above the view comes to 4 pixels below its top edge.
    list->EnsureVisible(Row(40));
    EXPECT_EQ(Row(40)->GetRect().top - list->GetVisibleRect().top, 4);

    driver.PressKey(VK_HOME);
    EXPECT_EQ(SelectedKey(), 0);
    EXPECT_EQ(list->GetScrollPosition().y, 0);

    driver.PressKey(VK_NEXT);  // a page down lands on a row further down, wholly in view
    const int paged = SelectedKey();
    EXPECT_GT(paged, 1);
    const CtvRect pagedView = list->GetVisibleRect();
    EXPECT_GE(Row(paged)->GetRect().top, pagedView.top);
    EXPECT_LE(Row(paged)->GetRect().bottom, pagedView.bottom);
    driver.PressKey(VK_PRIOR);
    EXPECT_LT(SelectedKey(), paged);
}

TEST_F(Lists, KeysGoOnFromTheRowTheKernelChose)
{
    Offer(10, 6);
    list->TakeFocus();
    driver.PressKey(VK_DOWN);
    EXPECT_EQ(SelectedKey(), 7);
    EXPECT_EQ(list->GetSelectionCount(), 1);
    EXPECT_EQ(part.committed, std::vector<int>{7});
}

TEST_F(Lists, ARefillWithFewerRowsIsShownFromTheTop)
{
    Offer(100, 99);
    driver.RunUntilIdle();
    ASSERT_GT(list->GetScrollPosition().y, 0);
    // The rows are laid out again by the next paint, which finds the old position past the end.
    Offer(3, -1);
    driver.RunUntilIdle();
    EXPECT_EQ(list->GetScrollPosition().y, 0);
    EXPECT_EQ(list->GetScrollBar(CtwWidget::kVerticalBar)->GetBarPosition(), 0.0);
    EXPECT_FALSE(list->IsLayoutNeeded());
}

TEST_F(Lists, TheWheelScrollsThreeRowsAStep)
{
    Offer(100, -1);
    list->EnsureLayout();
    list->TakeFocus();  // the wheel turns the window with the focus
    list->ScrollTo(CtvPoint(0, 200));
    driver.Wheel(list->m_hWnd, WHEEL_DELTA, RowPoint(1));
    EXPECT_EQ(list->GetScrollPosition().y, 200 - 3 * kRowHeight);
    driver.Wheel(list->m_hWnd, -2 * WHEEL_DELTA, RowPoint(1));
    EXPECT_EQ(list->GetScrollPosition().y, 200 + 3 * kRowHeight);
}

TEST_F(Lists, SelectionOperationsTakeNullAndForeignItems)
{
    Offer(3, -1);
    EXPECT_FALSE(list->Select(nullptr));
    EXPECT_FALSE(list->Deselect(nullptr));
    EXPECT_FALSE(list->ClearSelection());
    EXPECT_EQ(list->SelectByKey(-1), nullptr);  // no row carries -1
    list->EnsureVisible(nullptr);
    list->SetCurrent(nullptr);
    CtwListItem stranger("elsewhere");
    EXPECT_FALSE(list->Deselect(&stranger));
    EXPECT_TRUE(list->Select(Row(2)));
    EXPECT_FALSE(list->Select(Row(2)));  // already selected
    EXPECT_TRUE(list->Deselect(Row(2)));
    EXPECT_EQ(list->GetSelectionCount(), 0);

    // A disabled row is taken into the selection unmarked.
    Row(0)->SetEnabled(false);
    EXPECT_TRUE(list->Select(Row(0)));
    EXPECT_FALSE(Row(0)->IsSelected());
    EXPECT_FALSE(list->ClearSelection());  // none of them was marked
}

}  // namespace
}  // namespace list_ctrl_test
