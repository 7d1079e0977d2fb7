/*
 * Connects the framework's page interface with the class library's property sheet. Pages cross
 * from one side to the other by a dynamic cast to CtqPage, which is both kinds of page; a failed
 * cast ends in null, false or no action.
 */
#include "CtqPageContainer.h"

#include "CtqPage.h"
#include "CtvLabel.h"

IMPLEMENT_DYNAMIC(CtqPageContainer, CPropertySheet)

CtqPage* CtqPageContainer::AsFrameworkPage(CPropertyPage* page) { return dynamic_cast<CtqPage*>(page); }

CtvPage* CtqPageContainer::GetActivePage() { return AsFrameworkPage(CPropertySheet::GetActivePage()); }

CtvPage* CtqPageContainer::GetPage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return nullptr;
    return AsFrameworkPage(CPropertySheet::GetPage(index));
}

bool CtqPageContainer::SetActivePage(CtvPage* page)
{
    auto* framePage = dynamic_cast<CtqPage*>(page);
    return framePage && CPropertySheet::SetActivePage(framePage) != FALSE;
}

void CtqPageContainer::AddPage(CtvPage* page)
{
    auto* framePage = dynamic_cast<CtqPage*>(page);
    if (!framePage)
        return;
    // A sheet that already has its window makes the tab during AddPage, so a later label would not
    // reach it.
    framePage->UpdateLabel();
    CPropertySheet::AddPage(framePage);
}

void CtqPageContainer::RemovePage(CtvPage* page)
{
    if (auto* framePage = dynamic_cast<CtqPage*>(page))
        CPropertySheet::RemovePage(framePage);
}

void CtqPageContainer::SetLabel(const CtvString& text)
{
    CtvString title = text;
    CtvStripAmpersands(title);
    SetTitle(title.GetMultiByte());
}
