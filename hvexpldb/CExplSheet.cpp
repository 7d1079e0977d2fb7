/*
 * A property sheet that steps in before the base class in two places: a cancel is put to the host
 * first, and a request for help goes to the page shown first. What neither settles takes the base
 * sheet's normal path.
 */
#include "hvexpldb/CExplSheet.h"

#include "hvexpldb/CExploreApp.h"
#include "mfc/AfxHelp.h"
#include "mfc/CPropertyPage.h"
#include "win/WinDialog.h"
#include "win/WinMessage.h"

namespace {
constexpr UINT kHelpCommand = 9;  // the sheet's help button
}  // namespace

IMPLEMENT_DYNAMIC(CExplSheet, CPropertySheet)

CExplSheet::CExplSheet(LPCSTR caption, CWnd* parent, UINT selectPage) : CPropertySheet(caption, parent, selectPage) {}

CExplSheet::~CExplSheet()
{
    // Pages added directly to the base sheet stay their owners'.
    for (auto page = m_ownedPages.rbegin(); page != m_ownedPages.rend(); ++page)
        delete *page;
}

void CExplSheet::AddOwnedPage(CPropertyPage* page)
{
    // The page must come from new and belong to nobody else, since the destructor deletes it.
    AddPage(page);
    m_ownedPages.push_back(page);
}

BOOL CExplSheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDCANCEL) {
        const CatalogHostCallbacks* slots = HostSlots();
        // Returning TRUE marks the command as handled, so the base never sees the cancel. Without
        // a callback the cancel goes ahead.
        if (slots && slots->sheetCancelling && slots->sheetCancelling() == 0)
            return TRUE;
    }
    return CPropertySheet::OnCommand(wParam, lParam);
}

LRESULT CExplSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool helpAsked = message == WM_HELP || message == WM_COMMANDHELP ||
                           (message == WM_COMMAND && LOWORD(wParam) == kHelpCommand);
    // A page answering 0, or no active page, leaves the message to the base.
    if (helpAsked)
        if (CPropertyPage* page = GetActivePage(); page && page->SendMessage(WM_COMMANDHELP, 0, 0))
            return TRUE;
    return CPropertySheet::WindowProc(message, wParam, lParam);
}
