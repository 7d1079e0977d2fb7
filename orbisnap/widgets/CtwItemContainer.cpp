/*
 * Holds a list's items in order, owns them, and treats them as rows of one fixed height. Painting
 * and the band lookups find a row by arithmetic on its index, while HitTest and GetWidestItem read
 * the rectangles that LayoutItems had the items store. Adding or removing items therefore marks
 * the layout as needed. Coordinates are computed in 64 bits and clamped, so that long lists don't
 * overflow int.
 */
#include "CtwItemContainer.h"

#include <algorithm>
#include <cstdint>

#include "framework/Ctv2DDraw.h"
#include "widgets/CtwItem.h"

namespace {

// The band rows answer for starts this far below each row boundary.
constexpr int kBandOffset = 2;

}  // namespace

// The derived part is already destroyed here, so a hook overridden in a subclass is not reached
// for the items deleted now.
CtwItemContainer::~CtwItemContainer() { RemoveAll(); }

// The container takes ownership and will delete the item, so the same item must not be added twice
// or to a second container. Its container is set before the hook runs.
void CtwItemContainer::AddItem(CtwItem* item)
{
    if (!item)
        return;
    item->SetContainer(this);
    m_items.push_back(item);
    OnItemAdded(item);
    SetLayoutNeeded(true);
}

void CtwItemContainer::RemoveItem(CtwItem* item)
{
    if (!item)
        return;
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end())
        return;
    // The hook sees the item alive and still in the sequence. It may take the item out but must
    // not delete it, because the delete below happens either way. An item that isn't held here was
    // left untouched above.
    OnItemRemoved(item);
    // The hook may have changed the sequence: the item is looked up again.
    found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end())
        m_items.erase(found);
    delete item;
    SetLayoutNeeded(true);
}

void CtwItemContainer::RemoveAll()
{
    // Taking the front afresh each time keeps the loop valid when the hook changes the sequence.
    while (!m_items.empty())
        RemoveItem(m_items.front());
    SetLayoutNeeded(true);
}

CtwItem* CtwItemContainer::PreviousOf(CtwItem* item) { return item ? item->Previous() : nullptr; }

CtwItem* CtwItemContainer::NextOf(CtwItem* item) { return item ? item->Next() : nullptr; }

CtwItem* CtwItemContainer::ItemAfter(const CtwItem* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end() || std::next(found) == m_items.end())
        return nullptr;
    return *std::next(found);
}

CtwItem* CtwItemContainer::ItemBefore(const CtwItem* item) const
{
    const auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found == m_items.end() || found == m_items.begin())
        return nullptr;
    return *std::prev(found);
}

namespace {

// The first item sits in row firstRow. With rowHeight 20 and firstRow 0, y from 2 to 20 gives item
// 0 and 22 to 40 gives item 1; y = 21 divides to row 0 but lies past its boundary at 20, so it
// gives null, as does y below 2.
CtwItem* ItemInBand(const CtwItemContainer::Items& items, int rowHeight, int y, int firstRow)
{
    if (rowHeight <= 0)
        return nullptr;
    const int64_t from = int64_t{y} - kBandOffset - int64_t{rowHeight} * firstRow;
    if (from < 0)
        return nullptr;
    const int64_t row = from / rowHeight;
    // The band of row k ends at the next row's boundary, edge included.
    if (int64_t{y} > int64_t{rowHeight} * (firstRow + row + 1) || row >= static_cast<int64_t>(items.size()))
        return nullptr;
    return items[static_cast<size_t>(row)];
}

}  // namespace

CtwItem* CtwItemContainer::ItemAtTop(int rowHeight, const CtvRect& rect, int firstRow) const
{
    if (m_items.empty())
        return nullptr;
    // The bands start below 0, so the very top needs its own answer: the first item, whatever
    // firstRow is.
    if (rect.top == 0)
        return m_items.front();
    return ItemInBand(m_items, rowHeight, rect.top, firstRow);
}

CtwItem* CtwItemContainer::ItemAtBottom(int rowHeight, const CtvRect& rect, int firstRow) const
{
    return ItemInBand(m_items, rowHeight, rect.bottom, firstRow);
}

void CtwItemContainer::PaintItems(Ctv2DDraw* draw, ClfLookAndFeel* painter, const CtvRect& visible, int state,
                                  int rowHeight, int width)
{
    if (!draw || rowHeight <= 0 || m_items.empty())
        return;
    const CtvPoint start = draw->GetOrigin();
    draw->PushState();
    // Rows are a fixed height apart: the ones above the visible rectangle are skipped unseen.
    int64_t row = 0;
    // With the origin at 0, rows of 20 and a visible top of 50, painting starts at row 2, whose
    // top is 40 and which is partly shown.
    if (visible.top > start.y)
        row = (int64_t{visible.top} - start.y) / rowHeight;
    const auto count = static_cast<int64_t>(m_items.size());
    for (; row < count; ++row) {
        const int top = ClampToInt(start.y + row * rowHeight);
        if (top >= visible.bottom)
            break;
        const CtvRect band(start.x, top, ClampToInt(int64_t{start.x} + width), ClampToInt(int64_t{top} + rowHeight));
        const CtvRect shown = band.Intersect(visible);
        if (shown.Width() <= 0 || shown.Height() <= 0)
            continue;
        draw->SetOrigin(start.x, top);
        // The clip rectangle counts from the row's own origin: a row at 40 shown from 50 to 60 is
        // clipped to 10..20. A cell can't paint outside its row or the visible part.
        draw->SetClipRect(CtvRect(shown.left - start.x, shown.top - top, shown.right - start.x, shown.bottom - top));
        PaintItem(draw, painter, m_items[static_cast<size_t>(row)], state, rowHeight);
    }
    draw->PopState();
}

void CtwItemContainer::PaintItem(Ctv2DDraw* draw, ClfLookAndFeel* painter, CtwItem* item, int state, int rowHeight)
{
    if (item)
        item->Paint(draw, painter, state, rowHeight);
}

CtvRect CtwItemContainer::LayoutItems(Ctv2DDraw* draw, ClfLookAndFeel* painter, const CtvRect& visible, int state,
                                      int rowHeight, int width, int secondMetric)
{
    CtvRect all;
    if (!draw)
        return all;
    const CtvPoint start = draw->GetOrigin();
    int64_t top = start.y;
    // Items outside the visible rectangle are laid out too, because hit tests and the widest item
    // need every rectangle.
    for (CtwItem* item : m_items) {
        draw->SetOrigin(start.x, ClampToInt(top));
        item->Layout(draw, painter, visible, state, rowHeight, width, secondMetric);
        all = all.Union(item->GetRect());
        top += rowHeight;
    }
    draw->SetOrigin(start.x, start.y);
    return all;
}

CtwItem* CtwItemContainer::HitTest(const CtvPoint& point)
{
    // Neighbouring rectangles may share an edge; a point on it goes to the earlier item.
    for (CtwItem* item : m_items) {
        if (CtwItem* hit = item->HitTest(point))
            return hit;
    }
    return nullptr;
}

CtwItem* CtwItemContainer::GetWidestItem() const
{
    CtwItem* widest = nullptr;
    for (CtwItem* item : m_items) {
        // The strict comparison keeps the first of equally wide items: widths 40, 60, 60 give the
        // second item. An empty container gives null.
        if (!widest || item->GetRect().Width() > widest->GetRect().Width())
            widest = item;
    }
    return widest;
}
