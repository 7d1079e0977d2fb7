/*
 * Lets a procedure supplied from outside answer a property page's messages: the class library
 * handles a message first, then the procedure sees it, and its result replaces the library's only
 * if it sets the handled flag.
 */
#include "hvexpldb/CDBPropertyPage.h"

IMPLEMENT_DYNAMIC(CDBPropertyPage, CPropertyPage)

CDBPropertyPage::CDBPropertyPage(const CatPropertyPageRecord& record)
    : CDBPropertyPage(record.templateId, record.instance, record.procedure, record.userValue, record.title)
{
}

CDBPropertyPage::CDBPropertyPage(UINT templateId, HINSTANCE instance, CatPageProc procedure, LPARAM value,
                                 const char* title)
    : CPropertyPage(templateId), m_procedure(procedure), m_value(value)
{
    if (instance)
        m_psp.hInstance = instance;
    if (title) {
        m_psp.dwFlags |= PSP_USETITLE;
        // m_psp stores only a pointer, so it must point at the page's own copy of the title; the
        // caller's string may be gone later.
        m_strCaption = title;
        m_psp.pszTitle = m_strCaption;
    }
}

LRESULT CDBPropertyPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
    if (!m_procedure || !m_hWnd)
        return result;
    BOOL handled = FALSE;
    const LRESULT own = m_procedure(m_value, m_hWnd, message, wParam, lParam, &handled);
    return handled ? own : result;
}

BOOL CDBPropertyPage::OnInitDialog()
{
    const BOOL result = CPropertyPage::OnInitDialog();
    if (!m_procedure || !m_hWnd)
        return result;
    BOOL handled = FALSE;
    // Passes the page's own PROPSHEETPAGE as lParam, as a page's dialog procedure gets with
    // WM_INITDIALOG.
    const LRESULT own = m_procedure(m_value, m_hWnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&m_psp), &handled);
    return handled ? static_cast<BOOL>(own) : result;
}

void CDBPropertyPage::SendCommand(WPARAM command)
{
    if (!m_procedure || !m_hWnd)
        return;
    BOOL handled = FALSE;
    m_procedure(m_value, m_hWnd, WM_COMMAND, command, 0, &handled);
}
