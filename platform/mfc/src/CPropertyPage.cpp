/*
 * Implements one page of a property sheet as a dialog whose window is created by the system from
 * m_psp. Construction stores the page's address in that description, and PageDialogProcedure uses
 * it to attach the object when WM_INITDIALOG arrives. From then on the sheet's notifications reach
 * OnNotify, which calls the matching On... method and translates its answer. Because the
 * description points to the object, a page must stay at its address while a sheet uses it.
 */
#include "mfc/CPropertyPage.h"

#include "ControlSites.h"
#include "mfc/CWinApp.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CPropertyPage, CDialog)

namespace {

// The pages' dialog procedure: the page object takes its window over when the window starts, as
// the description the window was made from names it.
INT_PTR PageDialogProcedure(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    // FALSE leaves the other messages to the dialog manager's default handling.
    if (message != WM_INITDIALOG)
        return FALSE;
    // For a property page, the lParam of WM_INITDIALOG points to the page's PROPSHEETPAGE, not to
    // the plain value a normal dialog gets.
    const auto* description = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
    auto* page = description ? reinterpret_cast<CPropertyPage*>(description->lParam) : nullptr;
    if (!page)
        return TRUE;
    // A window already attached to this page is not subclassed a second time.
    if (CWnd::FromHandlePermanent(dialog) != page && !page->SubclassWindow(dialog))
        return TRUE;
    if (mfc::detail::g_connectDialogControls)
        mfc::detail::g_connectDialogControls(page);
    return page->OnInitDialog();
}

}  // namespace

CPropertyPage::CPropertyPage() { CommonConstruct(nullptr, 0); }

CPropertyPage::CPropertyPage(UINT templateId, UINT captionId) { Construct(templateId, captionId); }

CPropertyPage::CPropertyPage(LPCSTR templateName, UINT captionId) { Construct(templateName, captionId); }

void CPropertyPage::Construct(UINT templateId, UINT captionId)
{
    Construct(MAKEINTRESOURCEA(templateId), captionId);
}

void CPropertyPage::Construct(LPCSTR templateName, UINT captionId) { CommonConstruct(templateName, captionId); }

void CPropertyPage::CommonConstruct(LPCSTR templateName, UINT captionId)
{
    m_lpszTemplateName = templateName;
    // Template id 102 also becomes help id 102; a null template passes this test too and gives 0.
    if (IS_INTRESOURCE(templateName))
        m_nIDHelp = static_cast<UINT>(reinterpret_cast<uintptr_t>(templateName));
    m_psp = PROPSHEETPAGEA{};
    m_psp.dwSize = sizeof m_psp;
    m_psp.dwFlags = PSP_DEFAULT;
    m_psp.hInstance = AfxGetResourceHandle();
    m_psp.pszTemplate = templateName;
    m_psp.pfnDlgProc = PageDialogProcedure;
    m_psp.lParam = reinterpret_cast<LPARAM>(this);
    if (captionId) {
        m_strCaption.LoadString(captionId);
        // The title points into m_strCaption, so that string must not change while the description
        // is in use.
        m_psp.pszTitle = m_strCaption;
        m_psp.dwFlags |= PSP_USETITLE;
    }
    m_bFirstSetActive = TRUE;
}

void CPropertyPage::SetModified(BOOL changed)
{
    if (HWND sheet = ::GetParent(m_hWnd))
        ::SendMessageA(sheet, changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

LRESULT CPropertyPage::QuerySiblings(WPARAM wParam, LPARAM lParam)
{
    HWND sheet = ::GetParent(m_hWnd);
    return sheet ? ::SendMessageA(sheet, PSM_QUERYSIBLINGS, wParam, lParam) : 0;
}

BOOL CPropertyPage::OnSetActive()
{
    // The first showing was filled by OnInitDialog; later ones show the members again.
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

// If the fields cannot be read into the members, the FALSE returned here keeps the user on the
// page.
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

// Applying runs OnOK and resetting runs OnCancel, so a derived page can override either level.
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnReset() { OnCancel(); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnQueryCancel() { return TRUE; }

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications from the page's own controls can carry codes too, so only those sent by the
    // sheet are translated here.
    if (header && header->hwndFrom && header->hwndFrom == ::GetParent(m_hWnd)) {
        switch (header->code) {
        case PSN_SETACTIVE: *result = OnSetActive() ? 0 : -1; return TRUE;
        // The sheet's convention is reversed here: TRUE refuses to leave the page, so a successful
        // OnKillActive becomes FALSE. PSN_QUERYCANCEL works the same way.
        case PSN_KILLACTIVE: *result = OnKillActive() ? FALSE : TRUE; return TRUE;
        case PSN_APPLY: *result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; return TRUE;
        case PSN_RESET: OnReset(); *result = 0; return TRUE;
        case PSN_QUERYCANCEL: *result = OnQueryCancel() ? FALSE : TRUE; return TRUE;
        case PSN_HELP: SendMessage(WM_COMMAND, ID_HELP); *result = 0; return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, result);
}

BOOL CPropertyPage::PreTranslateMessage(MSG* message)
{
    HWND sheet = ::GetParent(m_hWnd);
    if (!sheet)
        return FALSE;
    // The keys go to the sheet's dialog manager, which reaches into its pages.
    if (CWnd* sheetObject = CWnd::FromHandlePermanent(sheet))
        return sheetObject->PreTranslateMessage(message);
    return FALSE;
}
