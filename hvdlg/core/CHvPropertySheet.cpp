/*
 * Answers kPageInPlace by moving the active page into m_seitenRechteck, which has to be set before
 * the message arrives, as it starts out empty.
 */
#include "hvdlg/core/CHvPropertySheet.h"

#include "mfc/CPropertyPage.h"
#include "win/WinWindowGeometry.h"

BEGIN_MESSAGE_MAP(CHvPropertySheet, CPropertySheet)
    ON_MESSAGE(kPageInPlace, OnPageInPlace)
END_MESSAGE_MAP()

CHvPropertySheet::CHvPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage)
{
}

LRESULT CHvPropertySheet::OnPageInPlace(WPARAM, LPARAM)
{
    // A sheet can be without an active page, and a page without a window.
    if (CPropertyPage* page = GetActivePage(); page && page->m_hWnd)
        ::MoveWindow(page->m_hWnd, m_seitenRechteck.left, m_seitenRechteck.top,
                     m_seitenRechteck.right - m_seitenRechteck.left, m_seitenRechteck.bottom - m_seitenRechteck.top,
                     TRUE);
    return 0;
}
