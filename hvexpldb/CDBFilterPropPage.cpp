/*
 * Supplies both kinds of page for the filter dialog: the constructor without arguments makes a
 * large font, which OnInitDialog hands to the notice control, while the one taking a
 * FilterPageInfo leaves the font null.
 */
#include "hvexpldb/CDBFilterPropPage.h"

#include "hvexpldb/HvExplDBResources.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"

IMPLEMENT_DYNAMIC(CDBFilterPropPage, CDBPropertyPage)

CDBFilterPropPage::CDBFilterPropPage() : CDBPropertyPage(IDD_FILTER_EMPTY, nullptr, nullptr, 0, nullptr)
{
    // A serif face the font layer finds installed stands in where this one is missing.
    m_font = CreateFontA(30, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, "Times New Roman");
}

CDBFilterPropPage::CDBFilterPropPage(const FilterPageInfo& info)
    : CDBPropertyPage(info.templateId, info.instance, info.procedure, info.value, info.title)
{
}

CDBFilterPropPage::~CDBFilterPropPage()
{
    // A control does not take over the font it gets with WM_SETFONT, so the page keeps it and
    // deletes it here.
    if (m_font)
        DeleteObject(m_font);
}

BOOL CDBFilterPropPage::OnInitDialog()
{
    const BOOL result = CDBPropertyPage::OnInitDialog();
    if (m_font)
        SendDlgItemMessage(IDC_FILTER_EMPTY_NOTICE, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    return result;
}
