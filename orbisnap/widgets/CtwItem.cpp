/*
 * Lays out, paints and hit-tests one row of cells. Layout and painting both walk the cells in
 * ascending column order and let each cell advance the drawing origin for the next, then put the
 * origin back for the caller. Layout leaves behind the rectangle that HitTest reads, so hits are
 * right only after a layout. Neighbours are looked up through the container, since the item
 * doesn't know its own position.
 */
#include "CtwItem.h"

#include "framework/ClfLookAndFeel.h"
#include "framework/Ctv2DDraw.h"
#include "widgets/CtwItemContainer.h"

CtwItem::~CtwItem() = default;

CtwItem* CtwItem::Previous() const { return m_container ? m_container->ItemBefore(this) : nullptr; }

CtwItem* CtwItem::Next() const { return m_container ? m_container->ItemAfter(this) : nullptr; }

CtwItem* CtwItem::PreviousInContainer() const { return m_container ? m_container->ItemBefore(this) : nullptr; }

CtwItem* CtwItem::NextInContainer() const { return m_container ? m_container->ItemAfter(this) : nullptr; }

// The caller's selected bit is replaced by the item's own, but the enabled bit can only be
// removed. State 0xB for an enabled, unselected item becomes 0x3 with keepFocus and 0x2 without.
int CtwItem::CellState(int state, bool keepFocus) const
{
    int cell = state & ~(ClfStateSelected | (keepFocus ? 0 : ClfStateFocused));
    if (IsSelected())
        cell |= ClfStateSelected;
    if (!IsEnabled())
        cell &= ~ClfStateEnabled;
    return cell;
}

void CtwItem::PaintCells(Ctv2DDraw* draw, ClfLookAndFeel* painter, int cellState, int rowHeight)
{
    for (const auto& [column, cell] : m_cells)
        cell->Paint(draw, painter, cellState, rowHeight);
}

void CtwItem::Paint(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight)
{
    if (!draw)
        return;
    const CtvPoint origin = draw->GetOrigin();
    const int clipHeight = draw->GetClipRegion().GetBoundingRect().Height();
    // A row 16 high in a clip box 20 high starts 2 pixels lower; a row as high as the box or
    // higher stays at the origin.
    if (rowHeight < clipHeight)
        draw->OffsetOrigin(0, (clipHeight - rowHeight) / 2);
    PaintCells(draw, painter, CellState(state, true), rowHeight);
    draw->SetOrigin(origin.x, origin.y);
}

void CtwItem::Layout(Ctv2DDraw* draw, ClfLookAndFeel* painter, const CtvRect& /*visible*/, int state, int rowHeight,
                     int /*width*/, int /*secondMetric*/)
{
    if (!draw)
        return;
    const int cellState = CellState(state, false);
    const CtvPoint start = draw->GetOrigin();
    CtvRect row;
    for (const auto& [column, cell] : m_cells) {
        // A cell's rectangle counts from where it starts, which is where the previous cell left
        // the origin.
        const CtvPoint at = draw->GetOrigin();
        CtvRect measured = cell->Measure(draw, painter, cellState, rowHeight);
        if (measured.IsEmpty())
            continue;
        // Cell rectangles are first made relative to the row's start: with the row at x 10 and a
        // cell at x 40, a measured 0..20 becomes 30..50. The start is added back once, after the
        // loop, giving 40..60.
        const int dx = at.x - start.x, dy = at.y - start.y;
        measured.Set(measured.left + dx, measured.top + dy, measured.right + dx, measured.bottom + dy);
        row = row.Union(measured);
    }
    draw->SetOrigin(start.x, start.y);
    m_rect.Set(row.left + start.x, row.top + start.y, row.right + start.x, row.bottom + start.y);
}

CtwItem* CtwItem::HitTest(const CtvPoint& point) { return m_rect.Contains(point) ? this : nullptr; }

void CtwItem::SetSelectable(bool selectable)
{
    if (!selectable)
        SetSelected(false);
    m_selectable = selectable;
}

void CtwItem::SetSelected(bool selected)
{
    // Clearing always works: an item disabled while selected must not keep its mark for good.
    if (!selected || (m_selectable && IsEnabled()))
        ForceSelected(selected);
}

void CtwItem::ForceSelected(bool selected)
{
    m_flags = selected ? (m_flags | kSelectedFlag) : (m_flags & ~kSelectedFlag);
}

// Disabling leaves the selected mark in place; it just can't be set again through SetSelected
// until the item is enabled.
void CtwItem::SetEnabled(bool enabled)
{
    m_flags = enabled ? (m_flags | kEnabledFlag) : (m_flags & ~kEnabledFlag);
}

bool CtwItem::SetCell(int column, CtwSubItem* cell)
{
    std::unique_ptr<CtwSubItem> owned(cell);
    if (!owned)
        return false;
    // An existing cell stays as it is and the new one is deleted, so the caller must not use its
    // pointer after false.
    return m_cells.emplace(column, std::move(owned)).second;
}

CtwSubItem* CtwItem::GetCell(int column) const
{
    const auto found = m_cells.find(column);
    return found == m_cells.end() ? nullptr : found->second.get();
}

// Moves only the stored rectangle; the next Layout computes it afresh from the drawing origin.
void CtwItem::Offset(int dx, int dy) { m_rect.Set(m_rect.left + dx, m_rect.top + dy, m_rect.right + dx, m_rect.bottom + dy); }
