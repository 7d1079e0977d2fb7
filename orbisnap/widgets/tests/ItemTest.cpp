// Items, their cells and the item container: marks, keys, row lookups, layout and painting of
// the visible rows only.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "WidgetTestHost.h"
#include "framework/ClfLookAndFeel.h"
#include "framework/Ctq2DDraw.h"
#include "mfc/CDC.h"
#include "widgets/CtwItemContainer.h"
#include "widgets/CtwListItem.h"
#include "widgets/CtwSubItemT.h"
#include "win/RecordingDC.h"
#include "win/WinDC.h"

namespace item_test {
namespace {

// Counts its deletions, and where and in what clip it was painted.
class TracedItem : public CtwListItem {
public:
    // The counter may be null; otherwise it must outlive the item, because the destructor writes
    // to it.
    TracedItem(int key, const char* text, int* deleted) : CtwListItem(key, text), m_deleted(deleted) {}
    ~TracedItem() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    void Paint(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight) override
    {
        // Origin and clip are read before the base class paints, so they are what the caller set
        // up for this row.
        paintedAt = draw->GetOrigin();
        paintedClip = draw->GetClipRegion().GetBoundingRect();
        CtwListItem::Paint(draw, painter, state, rowHeight);
    }
    // Stays empty until the first paint, which is how a test tells a skipped row from one painted
    // at (0, 0).
    std::optional<CtvPoint> paintedAt;
    CtvRect paintedClip;

private:
    int* m_deleted;
};

// A container of n rows with keys 100, 101, ...
std::vector<TracedItem*> Fill(CtwItemContainer& container, int n, int* deleted = nullptr)
{
    std::vector<TracedItem*> items;
    for (int i = 0; i < n; ++i) {
        CtvString text;
        CtvString::Format(text, "Row %d", i);
        // The container takes the item over. The returned pointers own nothing and dangle once the
        // container removes the item or is destroyed.
        items.push_back(new TracedItem(100 + i, text.ToStdString().c_str(), deleted));
        container.AddItem(items.back());
    }
    return items;
}

TEST(Items, OnlyASelectableEnabledItemTakesTheMarkAndAnyLosesIt)
{
    struct Case {
        const char* name;
        bool enabled, selectable, marked;
    };
    const Case cases[] = {
        {"enabled and selectable", true, true, true},
        {"disabled", false, true, false},
        {"not selectable", true, false, false},
    };
    for (const Case& c : cases) {
        CtwListItem item("a");
        // Both flags are set before the mark is requested, since SetSelected checks them at the
        // time of the call.
        item.SetEnabled(c.enabled);
        item.SetSelectable(c.selectable);
        item.SetSelected(true);
        EXPECT_EQ(item.IsSelected(), c.marked) << c.name;
    }
    // A selected item that is disabled afterwards can still be deselected.
    CtwListItem item("a");
    item.SetSelected(true);
    item.SetEnabled(false);
    item.SetSelected(false);
    EXPECT_FALSE(item.IsSelected());
    // Clearing the selectable flag deselects first.
    CtwListItem other("b");
    other.SetSelected(true);
    other.SetSelectable(false);
    EXPECT_FALSE(other.IsSelected());
}

TEST(Items, ListItemsKeepTheirKeyAndTextInColumnsZeroAndOne)
{
    CtwListItem textOnly("Only text");
    // -1 stands for "no key", so a text-only item reports it until SetKey gives it one.
    EXPECT_EQ(textOnly.GetKey(), -1);
    EXPECT_FALSE(textOnly.HasKey());
    textOnly.SetKey(7);
    EXPECT_EQ(textOnly.GetKey(), 7);

    CtwListItem keyed(3, CtvString("Three"));
    EXPECT_EQ(keyed.GetKey(), 3);
    keyed.SetText(CtvString("Drei"));
    EXPECT_EQ(keyed.GetText().ToStdString(), "Drei");
    EXPECT_EQ(keyed.GetCell(CtwListItem::kKeyColumn)->GetKind(), 9);
    EXPECT_EQ(keyed.GetCell(CtwListItem::kTextColumn)->GetKind(), 1);
    EXPECT_FALSE(keyed.SetCell(CtwListItem::kTextColumn, new CtwTextSubItem(CtvString("x"))));  // taken
    // The cast picks the constructor that takes text; a null pointer there gives an empty text.
    EXPECT_TRUE(CtwListItem(static_cast<const char*>(nullptr)).GetText().IsEmpty());
}

TEST(Items, CellsCompareByValueInEitherDirection)
{
    const CtwKeySubItem one(1), two(2);
    const CtwTextSubItem apple(CtvString("apple")), pear(CtvString("pear"));
    // Compare answers whether this cell goes before the other one; the second argument is true for
    // ascending order. Descending order reverses the answer, so 2 goes before 1.
    EXPECT_TRUE(one.Compare(&two, true));
    EXPECT_FALSE(two.Compare(&one, true));
    EXPECT_TRUE(two.Compare(&one, false));
    EXPECT_TRUE(apple.Compare(&pear, true));
    EXPECT_TRUE(pear.Compare(&apple, false));
    EXPECT_TRUE(one.Compare(nullptr, true));
    EXPECT_TRUE(one.Compare(&apple, false));  // another kind counts as none
    EXPECT_EQ(CtwKeySubItem().GetValue(), -1);
}

TEST(ItemContainer, RowLookupsAnswerInBandsWithAGapBelowEachBoundary)
{
    CtwItemContainer container;
    const std::vector<TracedItem*> items = Fill(container, 3);
    struct Case {
        int y;
        int row;  // -1 for none
    };
    // With a row height of 14, row r answers from y = 14r + 2 to 14r + 14, and 14r + 1 is the gap:
    // row 1 has 16 to 28, and 29 finds nothing. By that rule 44 would open row 3, which three
    // items do not have. At the top, y 0 counts as row 0 although the rule leaves it out.
    const Case cases[] = {{0, 0}, {1, -1}, {2, 0}, {14, 0}, {15, -1}, {16, 1}, {28, 1}, {29, -1}, {30, 2}, {42, 2},
                          {44, -1}};
    for (const Case& c : cases) {
        CtwItem* expected = c.row < 0 ? nullptr : items[c.row];
        // The two lookups read opposite edges: ItemAtTop uses the rectangle's top and ItemAtBottom
        // its bottom. The other edge is 100 pixels away, so reading the wrong one would give a
        // different row or none.
        EXPECT_EQ(container.ItemAtTop(14, CtvRect(0, c.y, 50, c.y + 100), 0), expected) << "top y " << c.y;
        if (c.y != 0)
            EXPECT_EQ(container.ItemAtBottom(14, CtvRect(0, c.y - 100, 50, c.y), 0), expected) << "bottom y " << c.y;
    }
    EXPECT_EQ(container.ItemAtBottom(14, CtvRect(0, -100, 50, 0), 0), nullptr);  // y 0 is special at the top only
    EXPECT_EQ(container.ItemAtTop(14, CtvRect(0, 16, 50, 50), 1), items[0]);  // counted from row 1
    EXPECT_EQ(container.ItemAtTop(0, CtvRect(0, 16, 50, 50), 0), nullptr);  // no row height: no row
    EXPECT_EQ(CtwItemContainer().ItemAtTop(14, CtvRect(0, 0, 5, 5), 0), nullptr);
}

TEST(ItemContainer, OwnsItsItemsAndIgnoresOthers)
{
    // Declared before the container, so the counter still exists when the items are destroyed.
    int deleted = 0;
    auto container = std::make_unique<CtwItemContainer>();
    EXPECT_TRUE(container->IsEmpty());
    EXPECT_EQ(container->GetFirst(), nullptr);
    EXPECT_EQ(container->GetWidestItem(), nullptr);
    container->AddItem(nullptr);
    EXPECT_EQ(container->GetCount(), 0);
    const std::vector<TracedItem*> items = Fill(*container, 3, &deleted);
    EXPECT_EQ(items[1]->Previous(), items[0]);
    EXPECT_EQ(items[1]->Next(), items[2]);
    EXPECT_EQ(items[2]->Next(), nullptr);
    EXPECT_EQ(items[0]->PreviousInContainer(), nullptr);
    EXPECT_EQ(container->NextOf(nullptr), nullptr);
    EXPECT_EQ(container->GetLast(), items[2]);

    // The flag is cleared first, so a removal that wrongly asked for a new layout would show.
    container->SetLayoutNeeded(false);
    // This item lives on the stack: a container that deleted what it does not hold would destroy
    // it twice.
    CtwListItem stranger("elsewhere");
    container->RemoveItem(&stranger);
    container->RemoveItem(nullptr);
    EXPECT_FALSE(container->IsLayoutNeeded());
    EXPECT_EQ(container->GetCount(), 3);

    // Removing also deletes, so items[1] must not be used from here on; its neighbours are linked
    // to each other.
    container->RemoveItem(items[1]);
    EXPECT_EQ(deleted, 1);
    EXPECT_TRUE(container->IsLayoutNeeded());
    EXPECT_EQ(items[0]->Next(), items[2]);
    container.reset();
    // One from the removal and two from the container's destruction.
    EXPECT_EQ(deleted, 3);
}

// A drawing context that records, with the application's painter for the cells.
class ItemPainting : public ::testing::Test {
protected:
    ItemPainting()
    {
        // The handle is attached before draw gets the context, and the font is chosen last, on a
        // draw that has a context to measure and paint with.
        dc.Attach(win::CreateRecordingDC(300, 300));
        draw.SetDC(&dc);
        draw.SetStockFont(4);
    }
    ~ItemPainting() override
    {
        // draw lets go of the context before its handle is destroyed. Detach takes the handle away
        // from dc, so it is deleted once, here.
        draw.SetDC(nullptr);
        ::DeleteDC(dc.Detach());
    }
    // Returns copies in drawing order, so back() is the latest call and a result stays valid after
    // the records are cleared.
    std::vector<win::DrawingRecord> Records(const char* call) const
    {
        std::vector<win::DrawingRecord> out;
        for (const win::DrawingRecord& record : win::GetDrawingRecords(dc.m_hDC))
            if (record.call == call)
                out.push_back(record);
        return out;
    }

    // Members are built in this order and destroyed in reverse, so the driver and the application
    // outlive the drawing objects.
    win::testing::Driver driver;
    widget_test::TestApplication app;
    CDC dc;
    Ctq2DDraw draw;
};

TEST_F(ItemPainting, LayoutPutsRowsOneRowHeightApartAsWideAsTheirText)
{
    CtwItemContainer container;
    const std::vector<TracedItem*> items = Fill(container, 3);
    // The widest row is in the middle, so neither the first nor the last item would pass as the
    // widest by accident.
    items[1]->SetText(CtvString("A much longer row"));
    auto* keyOnly = new CtwListItem;
    keyOnly->SetKey(5);
    container.AddItem(keyOnly);
    const CtvRect all =
        container.LayoutItems(&draw, ClfLookAndFeel::Current(), CtvRect(0, 0, 100, 100), ClfStateEnabled, 14, 100, 17);
    for (int i = 0; i < 3; ++i) {
        // The width is measured with the same draw and font as the layout, so the expected value
        // does not depend on the fonts installed. The rectangle is 6 pixels wider than the text.
        const int textWidth = draw.GetTextExtent(items[i]->GetText()).width;
        EXPECT_EQ(items[i]->GetRect(), CtvRect(0, 14 * i, textWidth + 6, 14 * i + 14)) << "row " << i;
    }
    EXPECT_TRUE(keyOnly->GetRect().IsEmpty());  // a key takes no room
    // Three rows of 14 make 42; the fourth item has only a key and adds no height.
    EXPECT_EQ(all.bottom, 42);
    EXPECT_EQ(container.GetWidestItem(), items[1]);
    // The layout must leave the origin where it was, or later drawing would be shifted.
    EXPECT_EQ(draw.GetOrigin(), CtvPoint(0, 0));
}

TEST_F(ItemPainting, OnlyTheRowsInTheVisibleRectangleArePainted)
{
    CtwItemContainer container;
    const std::vector<TracedItem*> items = Fill(container, 100);
    // Rows 10 to 12 meet the rectangle; row 12 only in its top 7 pixels.
    container.PaintItems(&draw, ClfLookAndFeel::Current(), CtvRect(0, 140, 80, 175), ClfStateEnabled, 14, 80);
    // 140 / 14 = 10 is the first row. Row 12 covers 168 to 182, so a bottom of 175 leaves it 7
    // pixels, and row 13 begins below the rectangle.
    for (int i = 0; i < 100; ++i) {
        const bool shown = i >= 10 && i <= 12;
        EXPECT_EQ(items[i]->paintedAt.has_value(), shown) << "row " << i;
    }
    // The origin moves to the row's top left, so the clip is in the row's own coordinates and
    // starts at 0 instead of 140.
    EXPECT_EQ(*items[10]->paintedAt, CtvPoint(0, 140));
    EXPECT_EQ(items[10]->paintedClip, CtvRect(0, 0, 80, 14));
    EXPECT_EQ(items[12]->paintedClip, CtvRect(0, 0, 80, 7));
    // One text call per painted row: the key cell draws no text.
    EXPECT_EQ(Records("ExtTextOut").size(), 3u);
    EXPECT_EQ(draw.GetOrigin(), CtvPoint(0, 0));
}

TEST_F(ItemPainting, TheSelectionIsFilledWithTheFocusAndOutlinedWithout)
{
    // The colours are asked from the look and feel, so the test follows its scheme: 3 is expected
    // for the outline and 4 for the text on the filled selection.
    const CtvColor selection = ClfLookAndFeel::GetColour(3);
    const COLORREF selectionRef = RGB(selection.r, selection.g, selection.b);
    const CtvColor highlighted = ClfLookAndFeel::GetColour(4);
    CtwListItem item(1, "Chosen");
    item.SetSelected(true);
    // There is no container here to set a clip, so the test gives the item its 60 x 14 area
    // itself.
    draw.SetClipRect(CtvRect(0, 0, 60, 14));

    item.Paint(&draw, ClfLookAndFeel::Current(), ClfStateEnabled | ClfStateFocused, 14);
    // Must stop the test when there are no records, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(Records("ExtTextOut").empty());
    EXPECT_EQ(Records("ExtTextOut").back().textColor, RGB(highlighted.r, highlighted.g, highlighted.b));
    EXPECT_TRUE(Records("Rectangle").empty());

    // Without this, the text of the focused paint would still be among the records examined after
    // the second one.
    win::ClearDrawingRecords(dc.m_hDC);
    item.Paint(&draw, ClfLookAndFeel::Current(), ClfStateEnabled, 14);
    const std::vector<win::DrawingRecord> outlines = Records("Rectangle");
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(outlines[0].penColor, selectionRef);
    // Only the first four arguments, the rectangle's edges, are compared. The bottom is 13, one
    // less than the row height of 14.
    EXPECT_EQ(std::vector<int64_t>(outlines[0].arguments.begin(), outlines[0].arguments.begin() + 4),
              (std::vector<int64_t>{0, 0, 60, 13}));
    EXPECT_NE(Records("ExtTextOut").back().textColor, RGB(highlighted.r, highlighted.g, highlighted.b));
    EXPECT_TRUE(item.IsSelected());  // marked again after the paint
}

}  // namespace
}  // namespace item_test
