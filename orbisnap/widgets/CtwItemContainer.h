// The rows of a list, in insertion order: added, removed, laid out, painted and hit-tested here.
#pragma once

#include <deque>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"

class ClfLookAndFeel;
class Ctv2DDraw;
class CtwItem;

// Rows stand one row height apart from the origin, whatever their measured heights. The container
// owns its items: removing one deletes it.
class CtwItemContainer {
public:
    using Items = std::deque<CtwItem*>;

    CtwItemContainer() = default;
    CtwItemContainer(const CtwItemContainer&) = delete;
    CtwItemContainer& operator=(const CtwItemContainer&) = delete;
    virtual ~CtwItemContainer();

    virtual int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual void OnItemAdded(CtwItem* /*item*/) {}
    // Before the item leaves the sequence.
    virtual void OnItemRemoved(CtwItem* item) { OnRemoveHook(item); }
    virtual void RemoveAll();
    virtual CtwItem* PreviousOf(CtwItem* item);
    virtual CtwItem* NextOf(CtwItem* item);
    virtual CtwItem* ItemAfter(const CtwItem* item) const;
    virtual CtwItem* ItemBefore(const CtwItem* item) const;
    virtual CtwItem* GetLast() const { return m_items.empty() ? nullptr : m_items.back(); }
    // The row at the rectangle's top (bottom) edge, counting rows of height h from row b: row k
    // answers for y from h·(b+k) + 2 through h·(b+k+1), so the pixel just below each row boundary
    // answers none. At the top, y 0 is the first row.
    virtual CtwItem* ItemAtTop(int rowHeight, const CtvRect& rect, int firstRow) const;
    virtual CtwItem* ItemAtBottom(int rowHeight, const CtvRect& rect, int firstRow) const;
    virtual void OnRemoveHook(CtwItem* /*item*/) {}
    // Each row whose band (width x row height, from the origin) meets the visible rectangle is
    // clipped to that part and painted there; the others are skipped.
    virtual void PaintItems(Ctv2DDraw* draw, ClfLookAndFeel* painter, const CtvRect& visible, int state, int rowHeight,
                            int width);
    virtual void PaintItem(Ctv2DDraw* draw, ClfLookAndFeel* painter, CtwItem* item, int state, int rowHeight);
    // Lays every item out one row height below the previous one; answers the union of their
    // rectangles.
    virtual CtvRect LayoutItems(Ctv2DDraw* draw, ClfLookAndFeel* painter, const CtvRect& visible, int state,
                                int rowHeight, int width, int secondMetric);
    // The first item, in order, that the point hits.
    virtual CtwItem* HitTest(const CtvPoint& point);
    virtual void SetLayoutNeeded(bool needed) { m_layoutNeeded = needed; }

    // Appends the item and takes it; nothing for null.
    void AddItem(CtwItem* item);
    // Removes and deletes an item of this container; nothing for null or another's item.
    void RemoveItem(CtwItem* item);
    bool IsEmpty() const { return m_items.empty(); }
    CtwItem* GetFirst() const { return m_items.empty() ? nullptr : m_items.front(); }
    // The widest rectangle; the earlier item on a tie; null when empty.
    CtwItem* GetWidestItem() const;
    bool IsLayoutNeeded() const { return m_layoutNeeded; }
    Items::const_iterator begin() const { return m_items.begin(); }
    Items::const_iterator end() const { return m_items.end(); }

private:
    Items m_items;
    bool m_layoutNeeded = true;
};
