#include "hvexpldb/CDBFilterPropPage.h"

#include "hvexpldb/HvExplDBResources.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"

IMPLEMENT_DYNAMIC(CDBFilterPropPage, CPropertyPage)

CDBFilterPropPage::CDBFilterPropPage() : CPropertyPage(IDD_FILTER_EMPTY)
{
    // A serif face the font layer finds installed stands in where this one is missing.
    m_font = CreateFontA(30, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_ROMAN, "Times New Roman");
}

CDBFilterPropPage::CDBFilterPropPage(const FilterPageInfo& info)
    : CPropertyPage(info.templateId), m_procedure(info.procedure), m_value(info.value)
{
    m_psp.hInstance = info.instance;
    m_psp.dwFlags |= PSP_USETITLE;
    m_strCaption = info.title;
    m_psp.pszTitle = m_strCaption;
}

CDBFilterPropPage::~CDBFilterPropPage()
{
    if (m_font)
        DeleteObject(m_font);
}

BOOL CDBFilterPropPage::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    if (m_font)
        SendDlgItemMessage(IDC_FILTER_EMPTY_NOTICE, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    return result;
}

LRESULT CDBFilterPropPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
    if (!m_procedure || !m_hWnd)
        return result;
    BOOL handled = FALSE;
    const LRESULT own = m_procedure(m_value, m_hWnd, message, wParam, lParam, &handled);
    return handled ? own : result;
}

void CDBFilterPropPage::SendCommand(WPARAM command)
{
    if (!m_procedure || !m_hWnd)
        return;
    BOOL handled = FALSE;
    m_procedure(m_value, m_hWnd, WM_COMMAND, command, 0, &handled);
}
