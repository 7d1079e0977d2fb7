// The flow layout: places the children of its owner widget in rows, left to right in id order,
// wrapping where the owner's width ends.
#pragma once

#include "core/CtvSize.h"

class CtwWidget;

// Only children in layout take part; the built-in scroll bars and children created with the
// class library's default class (style 0x2) never do. Separators and collapse buttons are sized by
// the row they stand in (CtwWidget::IsSeparator, IsCollapseButton).
class CtwLayout {
public:
    CtwLayout(int margin, int horizontalSpacing, int verticalSpacing, bool centreRows, bool flowMode);
    CtwLayout(const CtwLayout&) = delete;
    CtwLayout& operator=(const CtwLayout&) = delete;
    virtual ~CtwLayout() = default;

    void SetMargin(int margin) { m_margin = margin; }
    void SetHorizontalSpacing(int spacing) { m_horizontalSpacing = spacing; }
    void SetVerticalSpacing(int spacing) { m_verticalSpacing = spacing; }
    void SetSpacing(int horizontal, int vertical)
    {
        m_horizontalSpacing = horizontal;
        m_verticalSpacing = vertical;
    }
    void SetCentreRows(bool centre) { m_centreRows = centre; }
    void SetStretchSingleRow(bool stretch) { m_stretchSingleRow = stretch; }
    // Tells the owner's container to re-flow the owner rather than fit it.
    void SetFlowMode(bool flow) { m_flowMode = flow; }
    bool IsFlowMode() const { return m_flowMode; }
    int GetMargin() const { return m_margin; }

    // The children stacked in one line: orientation 1 horizontal, any other vertical.
    CtvSize ComputeSize(int orientation);
    // Resizes the owner to ComputeSize, when it has children.
    void FitOwner(int orientation);
    // The size of the flow within the width; Measure moves nothing, Arrange moves the children.
    CtvSize Measure(int width) { return Flow(width, false); }
    CtvSize Arrange(int width) { return Flow(width, true); }
    // Arrange within the wider of the owner's content and client widths.
    void Relayout();

    void SetOwner(CtwWidget* owner) { m_owner = owner; }
    CtwWidget* GetOwner() const { return m_owner; }

private:
    CtvSize Flow(int width, bool apply);

    int m_margin;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    bool m_centreRows;
    bool m_flowMode;
    bool m_stretchSingleRow = true;
    CtwWidget* m_owner = nullptr;  // not owned
};
