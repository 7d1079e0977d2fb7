/*
 * Forwards scrolling and its own client size to one inner area, which exists from construction and
 * passes to the child map once OnCreate has registered it.
 */
#include "CtwScrollArea.h"

#include "widgets/CtwAreaWidget.h"

// m_ownedArea must stay declared before m_area, which is initialised from it.
CtwScrollArea::CtwScrollArea() : m_ownedArea(std::make_unique<CtwAreaWidget>()), m_area(m_ownedArea.get())
{
    SetDoubleBuffered(false);
}

CtwScrollArea::~CtwScrollArea() = default;

CtvPoint CtwScrollArea::ScrollTo(const CtvPoint& position) { return m_area->ScrollTo(position); }

int CtwScrollArea::GetScrollMax(int axis) { return m_area->GetScrollMax(axis); }

void CtwScrollArea::OnCreate()
{
    CtwWidget::OnCreate();
    m_area->Create(this, "area", kAreaId);
    // Once registered, the area is one of the children, which the widget deletes.
    if (m_ownedArea && FindMappedItem(kAreaId) == m_area)
        m_ownedArea.release();
}

void CtwScrollArea::OnSize(int width, int height)
{
    CtvRect inner;
    GetClientRect(inner);
    m_area->Resize(inner.Width(), inner.Height(), true);
    CtwWidget::OnSize(width, height);
}
