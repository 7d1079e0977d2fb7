// One cell of a list row: the look and feel measures and paints it.
#pragma once

#include "core/CtvRect.h"

class ClfLookAndFeel;
class Ctv2DDraw;

// Cells are painted and measured at the drawing context's current origin; measuring moves the
// origin past the cell, as painting does.
class CtwSubItem {
public:
    explicit CtwSubItem(int kind) : m_kind(kind) {}
    CtwSubItem(const CtwSubItem&) = delete;
    CtwSubItem& operator=(const CtwSubItem&) = delete;
    virtual ~CtwSubItem() = default;

    virtual void Paint(Ctv2DDraw* /*draw*/, ClfLookAndFeel* /*painter*/, int /*state*/, int /*rowHeight*/) {}
    // The cell's rectangle, from the origin at entry; empty for a cell that takes no room.
    virtual CtvRect Measure(Ctv2DDraw* /*draw*/, ClfLookAndFeel* /*painter*/, int /*state*/, int /*rowHeight*/)
    {
        return CtvRect();
    }
    // Whether this cell sorts before `other` (after it when descending); true without another
    // cell of the same kind to compare with.
    virtual bool Compare(const CtwSubItem* other, bool ascending) const = 0;

    int GetKind() const { return m_kind; }

private:
    int m_kind;
};
