// A row of a list: cells by column, a rectangle from the last layout, and the enabled, selected
// and selectable marks.
#pragma once

#include <map>
#include <memory>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "widgets/CtwSubItem.h"

class ClfLookAndFeel;
class Ctv2DDraw;
class CtwItemContainer;

// An item is not a window: a container (the list) holds it, lays it out and paints it. The item
// owns its cells.
class CtwItem {
public:
    CtwItem() = default;
    CtwItem(const CtwItem&) = delete;
    CtwItem& operator=(const CtwItem&) = delete;
    virtual ~CtwItem();

    // The neighbours in the container's order; null at either end and without a container.
    virtual CtwItem* Previous() const;
    virtual CtwItem* Next() const;
    virtual CtwItem* PreviousInContainer() const;
    virtual CtwItem* NextInContainer() const;
    // Paints the cells at the drawing context's origin, centred in the clip box when the row is
    // lower than it.
    virtual void Paint(Ctv2DDraw* draw, ClfLookAndFeel* painter, int state, int rowHeight);
    // Measures the cells from the origin and keeps their union, shifted by the origin, as the
    // item's rectangle.
    virtual void Layout(Ctv2DDraw* draw, ClfLookAndFeel* painter, const CtvRect& visible, int state, int rowHeight,
                        int width, int secondMetric);
    // The item when the point lies in its rectangle, edges included; else null.
    virtual CtwItem* HitTest(const CtvPoint& point);

    // Clearing it deselects the item first.
    void SetSelectable(bool selectable);
    bool IsSelectable() const { return m_selectable; }
    // Only a selectable, enabled item takes the mark; any item loses it.
    void SetSelected(bool selected);
    bool IsSelected() const { return (m_flags & kSelectedFlag) != 0; }
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return (m_flags & kEnabledFlag) != 0; }

    // Inserts the cell for a column that has none (the item owns it); false, deleting the cell,
    // when the column has one already or the cell is null.
    bool SetCell(int column, CtwSubItem* cell);
    CtwSubItem* GetCell(int column) const;
    bool HasCell(int column) const { return GetCell(column) != nullptr; }

    const CtvRect& GetRect() const { return m_rect; }
    void Offset(int dx, int dy);

    CtwItemContainer* GetContainer() const { return m_container; }
    void SetContainer(CtwItemContainer* container) { m_container = container; }

protected:
    static constexpr unsigned kEnabledFlag = 0x2;
    static constexpr unsigned kSelectedFlag = 0x8;

    // The state handed to the cells: bit 3 from the item's mark, bit 1 only when enabled, and
    // bit 0 (the list's focus) kept only when asked.
    int CellState(int state, bool keepFocus) const;
    // The cells' painting alone, each at the origin the previous one left.
    void PaintCells(Ctv2DDraw* draw, ClfLookAndFeel* painter, int cellState, int rowHeight);
    // Sets or clears the mark whatever the item's other marks say, for a paint that shows it
    // unselected.
    void ForceSelected(bool selected);

private:
    CtwItemContainer* m_container = nullptr;
    bool m_selectable = true;
    unsigned m_flags = kEnabledFlag;
    CtvRect m_rect;  // content coordinates of the list
    std::map<int, std::unique_ptr<CtwSubItem>> m_cells;
};
