/*
 * Computes the sizes and places of an owner widget's children, either stacked in one line to fit
 * the owner around them or flowed into rows within a width. Measuring and arranging share Flow, so
 * both wrap at the same places; only arranging collects rows and moves widgets. Without an owner,
 * or without a child map on it, the sizes come out as 0 x 0.
 */
#include "CtwLayout.h"

#include <algorithm>
#include <vector>

#include "core/CtvRect.h"
#include "widgets/CtwWidget.h"

namespace {

// The children a layout places, in id order.
std::vector<CtwWidget*> PlacedChildren(const CtwWidget::ChildMap& children)
{
    std::vector<CtwWidget*> placed;
    for (const auto& [id, child] : children) {
        if (child->IsInLayout() && !child->IsScrollBarChild() && !child->HasFlags(CtwWidget::kStyleDefaultClass))
            placed.push_back(child);
    }
    return placed;
}

// A child's size in a flow of the width: a separator is as high as the row it stands in, a
// collapse button lies along the row unless the width cannot hold two of it.
CtvSize FlowSize(CtwWidget* child, int width, int rowHeight)
{
    int spacing = 0;
    if (child->IsSeparator(spacing))
        return CtvSize(spacing, rowHeight);
    CtvSize size;
    if (child->IsCollapseButton(0, size)) {
        // Asks for the lying size only when two upright ones fit: a button 60 wide upright needs a
        // width of 120.
        if (width >= 2 * size.width)
            child->IsCollapseButton(1, size);
        return size;
    }
    child->GetLayoutSize(size);
    return size;
}

}  // namespace

CtwLayout::CtwLayout(int margin, int horizontalSpacing, int verticalSpacing, bool centreRows, bool flowMode)
    : m_margin(margin),
      m_horizontalSpacing(horizontalSpacing),
      m_verticalSpacing(verticalSpacing),
      m_centreRows(centreRows),
      m_flowMode(flowMode)
{
}

CtvSize CtwLayout::ComputeSize(int orientation)
{
    if (!m_owner || !m_owner->GetChildren())
        return CtvSize(0, 0);
    const bool horizontal = orientation == 1;
    int width = 0, height = 0, count = 0;
    for (CtwWidget* child : PlacedChildren(*m_owner->GetChildren())) {
        CtvSize size;
        int spacing = 0;
        // There is no row height to match here, so a separator counts as a square of its spacing
        // in either orientation.
        if (child->IsSeparator(spacing))
            size = CtvSize(spacing, spacing);
        else if (!child->IsCollapseButton(orientation, size))
            child->GetLayoutSize(size);
        if (horizontal) {
            width += size.width + m_horizontalSpacing;
            height = std::max(height, size.height);
        } else {
            width = std::max(width, size.width);
            height += size.height + m_verticalSpacing;
        }
        ++count;
    }
    int edges = 2 * m_margin;
    if (m_owner->HasFrame())
        edges += 2 * m_owner->GetFrameWidth();
    // The spacing lies between children: none follows the last one, and there is none at all
    // without children.
    const int trailing = count == 0 ? 0 : (horizontal ? m_horizontalSpacing : m_verticalSpacing);
    // With margin 4, spacing 2, no frame and children 30 and 50 wide: 8 + (32 + 52) - 2 = 90.
    if (horizontal)
        return CtvSize(edges + width - trailing, height + edges);
    return CtvSize(edges + width, height + edges - trailing);
}

void CtwLayout::FitOwner(int orientation)
{
    // An owner without children keeps its size instead of shrinking to its margins.
    if (!m_owner || !m_owner->GetChildren() || m_owner->GetChildren()->empty())
        return;
    m_owner->Resize(ComputeSize(orientation), true);
}

void CtwLayout::Relayout()
{
    if (!m_owner)
        return;
    CtvRect client;
    m_owner->GetClientRect(client);
    Arrange(std::max(m_owner->GetScrollExtent().width, client.Width()));
}

CtvSize CtwLayout::Flow(int width, bool apply)
{
    if (!m_owner || !m_owner->GetChildren())
        return CtvSize(0, 0);

    struct Placed {
        CtwWidget* child;
        CtvRect rect;
        bool sizedByRow;  // a separator or collapse button takes the size the row gives it
    };
    // Placing waits until the row is complete, because centring needs the height of its tallest
    // child, which may come last.
    std::vector<Placed> row;
    const CtvPoint scroll = m_owner->GetScrollPosition();
    auto placeRow = [&](int rowHeight) {
        for (Placed& placed : row) {
            CtvRect rect = placed.rect;
            if (m_centreRows && rect.Height() < rowHeight) {
                // Rounds up: a child 10 high in a row of 21 moves down (11 + 1) / 2 = 6.
                const int down = (rowHeight - rect.Height() + 1) / 2;
                rect.top += down;
                rect.bottom += down;
            }
            if (placed.sizedByRow)
                placed.child->Resize(std::max(0, rect.Width()), std::max(0, rect.Height()), false);
            const int margin = placed.child->GetOuterMargin();
            // The flow counts from the content's corner, so the scroll position is taken off to
            // get the place in the client area.
            placed.child->MoveTo(rect.left + margin - scroll.x, rect.top + margin - scroll.y, true);
        }
        row.clear();
    };

    const std::vector<CtwWidget*> children = PlacedChildren(*m_owner->GetChildren());
    int x = m_margin, rowTop = m_margin, rowHeight = 0;
    int bottom = m_margin, right = m_margin, lines = 1;
    for (size_t i = 0; i < children.size(); ++i) {
        CtwWidget* child = children[i];
        int spacing = 0;
        const bool separator = child->IsSeparator(spacing);
        CtvSize unused;
        const bool sizedByRow = separator || child->IsCollapseButton(0, unused);
        CtvSize size = FlowSize(child, width, rowHeight);
        // A separator never ends a row alone: it wraps with the child after it.
        const int following =
            separator && i + 1 < children.size() ? FlowSize(children[i + 1], width, rowHeight).width : 0;
        // x already holds the left margin and the spacing after the previous child. With width
        // 100, margin 4, spacing 2 and children 30 wide, the third starts at x 68, and 68 + 30 + 4
        // = 102 exceeds 100, so it opens a new row.
        if (width < following + size.width + x + m_margin) {
            if (apply)
                placeRow(rowHeight);
            rowTop = bottom + m_verticalSpacing;
            x = m_margin;
            rowHeight = 0;
            ++lines;
            // A wrapped separator becomes a line across the whole row, as high as its spacing; the
            // child after it then wraps to a row below.
            if (separator)
                size = CtvSize(width - 2 * m_margin, spacing);
        }
        if (apply)
            row.push_back(Placed{child, CtvRect(x, rowTop, x + size.width, rowTop + size.height), sizedByRow});
        rowHeight = std::max(rowHeight, size.height);
        bottom = std::max(bottom, rowTop + size.height);
        x += size.width + m_horizontalSpacing;
        if (!separator)
            right = std::max(right, x);
    }
    if (apply) {
        // Only the centring sees this height: the size returned still comes from bottom.
        if (lines == 1 && m_stretchSingleRow) {
            CtvRect client;
            m_owner->GetClientRect(client);
            rowHeight = client.Height() - 2 * m_margin;
        }
        placeRow(rowHeight);
    }
    // right includes the spacing after the last child of the widest row, so it is taken off: one
    // child 30 wide with margin 4 and spacing 2 gives 36 + 4 - 2 = 38.
    CtvSize result(right + m_margin - m_horizontalSpacing, bottom + m_margin);
    if (m_owner->HasFrame()) {
        result.width += 2 * m_owner->GetFrameWidth();
        result.height += 2 * m_owner->GetFrameWidth();
    }
    return result;
}
