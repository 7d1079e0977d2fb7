#include "CtwWidgetSet.h"

#include "core/CtvDataControl.h"
#include "framework/Ctv2DDraw.h"

CtvSize CtwWidgetSet::GetPageSize() const
{
    CtvRect inner;
    GetClientRect(inner);
    return CtvSize(inner.Width(), inner.Height());
}

bool CtwWidgetSet::AddPage(CtwWidget* page, int id)
{
    // The page covers the set inside its frame and bars; a child's coordinates start inside the
    // frame already.
    const CtvSize size = GetPageSize();
    return page->Create(kStyleChild, this, "", CtvRect(0, 0, size.width, size.height), id);
}

bool CtwWidgetSet::ShowPage(int id)
{
    if (id == m_currentPage)
        return false;
    CtwWidget* page = FindMappedItem(id);
    if (!page)
        return false;
    if (CtwWidget* current = FindMappedItem(m_currentPage)) {
        current->OnHide();
        current->SetShown(false);
    }
    m_currentPage = id;
    // Pages cover the set inside its frame and bars, as they were added: a page as large as the
    // whole client area would hide a framed set's right and bottom edges.
    const CtvSize size = GetPageSize();
    const CtvSize pageSize = page->GetClientSize();
    if (pageSize.width != size.width || pageSize.height != size.height)
        page->Resize(size, false);
    page->SetShown(true);
    page->OnShow();
    return true;
}

void CtwWidgetSet::UpdateValue()
{
    const CtvDataControl& control = GetValueData();
    if (control.IsUndefined())
        return;
    if (control.HasListSelection())
        ShowPage(control.GetListSelection());
    else if (control.HasIntValue2())
        ShowPage(control.GetIntValue2());
}

bool CtwWidgetSet::StoreValue()
{
    GetValueData().SetListSelection(m_currentPage);
    return true;
}

void CtwWidgetSet::OnAfterInit() { SetDoubleBuffered(false); }

void CtwWidgetSet::OnResize(int /*width*/, int /*height*/)
{
    if (CtwWidget* page = FindMappedItem(m_currentPage))
        page->Resize(GetPageSize(), true);
}

void CtwWidgetSet::EraseBackground(const CtvRect& rect)
{
    // Nothing of the set shows where its page covers it.
    if (!m_draw.GetClipRegion().IsUnbounded())
        CtwWidget::EraseBackground(rect);
}
