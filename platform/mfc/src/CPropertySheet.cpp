/*
 * Runs a set of CPropertyPage objects in a system property sheet, modal through DoModal or
 * modeless through Create. Both collect the page descriptions with BuildHeader, hook window
 * creation so the new window is attached to this object, and call PropertySheetA. Before the
 * window exists, changes to pages, title or selection are kept in the members; afterwards they are
 * also sent to it as PSM_ messages. m_bModeless then decides how the sheet closes, handles keys
 * and lays out its buttons. The page objects are kept as plain pointers and not deleted here.
 */
#include "mfc/CPropertySheet.h"

#include <algorithm>

#include "mfc/CPropertyPage.h"
#include "mfc/CWinApp.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CPropertySheet, CWnd)

namespace {

// The sheet being made on this thread, for the callback that gives its window the style asked.
thread_local CPropertySheet* t_sheetCreating = nullptr;

// Used when Create is given a style of -1.
constexpr DWORD kModelessStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CONTEXTHELP | WS_VISIBLE;

}  // namespace

CPropertySheet::CPropertySheet() { Construct(static_cast<LPCSTR>(nullptr)); }

CPropertySheet::CPropertySheet(UINT captionId, CWnd* parent, UINT selectPage)
{
    Construct(captionId, parent, selectPage);
}

CPropertySheet::CPropertySheet(LPCSTR caption, CWnd* parent, UINT selectPage) { Construct(caption, parent, selectPage); }

CPropertySheet::~CPropertySheet()
{
    // The tab control's window belongs to the sheet, so the wrapper lets go of it before the sheet
    // is destroyed.
    if (m_tabCtrl.m_hWnd)
        m_tabCtrl.Detach();
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
}

void CPropertySheet::Construct(UINT captionId, CWnd* parent, UINT selectPage)
{
    CString caption;
    caption.LoadString(captionId);
    Construct(static_cast<LPCSTR>(caption), parent, selectPage);
}

void CPropertySheet::Construct(LPCSTR caption, CWnd* parent, UINT selectPage)
{
    m_strCaption = caption ? caption : "";
    m_pParentWnd = parent;
    m_psh = PROPSHEETHEADERA{};
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags = PSH_PROPSHEETPAGE;
    m_psh.nStartPage = selectPage;
}

CPropertyPage* CPropertySheet::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage* page) const
{
    // A page that is not in the sheet gives -1, which the range checks in SetActivePage and
    // RemovePage turn away.
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    return it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin());
}

int CPropertySheet::GetActiveIndex() const
{
    // Without a window, or when it reports no current page, the answer is the page set to open
    // first.
    if (!m_hWnd)
        return static_cast<int>(m_psh.nStartPage);
    HWND page = reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETCURRENTPAGEHWND, 0, 0));
    return page ? static_cast<int>(::SendMessageA(m_hWnd, PSM_HWNDTOINDEX, reinterpret_cast<WPARAM>(page), 0))
                : static_cast<int>(m_psh.nStartPage);
}

CPropertyPage* CPropertySheet::GetActivePage() const { return GetPage(GetActiveIndex()); }

BOOL CPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return FALSE;
    // Remembered for the next time the sheet is shown.
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(index);
        return TRUE;
    }
    return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_SETCURSEL, static_cast<WPARAM>(index), 0));
}

BOOL CPropertySheet::SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }

void CPropertySheet::AddPage(CPropertyPage* page)
{
    if (!page)
        return;
    m_pages.push_back(page);
    if (m_hWnd) {
        HPROPSHEETPAGE handle = CreatePropertySheetPageA(&page->m_psp);
        // A running sheet owns the handle once it accepts the page. If it refuses, the handle is
        // destroyed here and the page taken off the list again, so m_pages keeps matching the
        // tabs.
        if (!handle || !::SendMessageA(m_hWnd, PSM_ADDPAGE, 0, reinterpret_cast<LPARAM>(handle))) {
            if (handle)
                DestroyPropertySheetPage(handle);
            m_pages.pop_back();
        }
    }
}

void CPropertySheet::RemovePage(CPropertyPage* page) { RemovePage(GetPageIndex(page)); }

void CPropertySheet::RemovePage(int index)
{
    if (index < 0 || index >= GetPageCount())
        return;
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_REMOVEPAGE, static_cast<WPARAM>(index), 0);
    m_pages.erase(m_pages.begin() + index);
}

CTabCtrl* CPropertySheet::GetTabControl()
{
    if (!m_hWnd)
        return nullptr;
    // Attached on first request and kept until the window or this object goes.
    if (!m_tabCtrl.m_hWnd)
        m_tabCtrl.Attach(reinterpret_cast<HWND>(::SendMessageA(m_hWnd, PSM_GETTABCONTROL, 0, 0)));
    return m_tabCtrl.m_hWnd ? &m_tabCtrl : nullptr;
}

void CPropertySheet::SetTitle(LPCSTR title, UINT style)
{
    m_strCaption = title ? title : "";
    // Kept in the header as well, so a window made later gets the same kind of title.
    if (style & PSH_PROPTITLE)
        m_psh.dwFlags |= PSH_PROPTITLE;
    else
        m_psh.dwFlags &= ~PSH_PROPTITLE;
    if (m_hWnd)
        ::SendMessageA(m_hWnd, PSM_SETTITLEA, style, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strCaption)));
}

BOOL CPropertySheet::PressButton(int button)
{
    if (!m_hWnd)
        return FALSE;
    ::SendMessageA(m_hWnd, PSM_PRESSBUTTON, static_cast<WPARAM>(button), 0);
    return TRUE;
}

// The header ends up pointing into the caller's vector, so that vector must live until
// PropertySheetA returns. The entries are copies, but their lParam and title still refer to the
// page objects.
void CPropertySheet::BuildHeader(std::vector<PROPSHEETPAGEA>& pages)
{
    pages.clear();
    for (CPropertyPage* page : m_pages)
        pages.push_back(page->m_psp);
    m_psh.dwSize = sizeof m_psh;
    m_psh.dwFlags |= PSH_PROPSHEETPAGE | PSH_USECALLBACK;
    m_psh.hInstance = AfxGetResourceHandle();
    m_psh.pszCaption = m_strCaption;
    m_psh.nPages = static_cast<UINT>(pages.size());
    m_psh.ppsp = pages.empty() ? nullptr : pages.data();
    m_psh.pfnCallback = SheetCallback;
}

int CPropertySheet::SheetCallback(HWND, UINT message, LPARAM lParam)
{
    // Before the window is made, lParam points to its dialog template, which can still be changed.
    // A stored style of 0, as DoModal sets, leaves the template as it is. The style is replaced,
    // while the extended style is only added to.
    if (message == PSCB_PRECREATE && t_sheetCreating && t_sheetCreating->m_createStyle) {
        auto* head = reinterpret_cast<DLGTEMPLATE*>(lParam);
        head->style = t_sheetCreating->m_createStyle;
        head->dwExtendedStyle |= t_sheetCreating->m_createExStyle;
    }
    return 0;
}

INT_PTR CPropertySheet::DoModal()
{
    std::vector<PROPSHEETPAGEA> pages;
    BuildHeader(pages);
    // The owner, as a dialog's: the parent's top-level window, else the main window.
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWnd* main = AfxGetMainWnd();
        owner = main ? main->m_hWnd : ::GetActiveWindow();
    }
    // The owner must be a top-level window, so a parent that is a child control is replaced by the
    // window at its root.
    m_psh.hwndParent = owner ? ::GetAncestor(owner, GA_ROOT) : nullptr;
    m_psh.dwFlags &= ~PSH_MODELESS;
    m_bModeless = FALSE;
    m_createStyle = 0;
    m_createExStyle = 0;
    // A page of this sheet may open another sheet before PropertySheetA returns, so the previous
    // value is saved and restored instead of being reset to null.
    CPropertySheet* outer = t_sheetCreating;
    t_sheetCreating = this;
    AfxHookWindowCreate(this);
    const INT_PTR result = PropertySheetA(&m_psh);
    AfxUnhookWindowCreate();
    t_sheetCreating = outer;
    // A failure (-1) stays -1, 0 becomes IDCANCEL, and a positive result such as 1 is passed on
    // unchanged.
    m_nModalResult = result < 0 ? -1 : result == 0 ? IDCANCEL : static_cast<int>(result);
    return m_nModalResult;
}

BOOL CPropertySheet::Create(CWnd* parent, DWORD style, DWORD exStyle)
{
    std::vector<PROPSHEETPAGEA> pages;
    BuildHeader(pages);
    if (parent)
        m_pParentWnd = parent;
    m_psh.hwndParent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    m_psh.dwFlags |= PSH_MODELESS;
    m_bModeless = TRUE;
    m_createStyle = style == static_cast<DWORD>(-1) ? kModelessStyle : style;
    m_createExStyle = exStyle;
    CPropertySheet* outer = t_sheetCreating;
    t_sheetCreating = this;
    AfxHookWindowCreate(this);
    const INT_PTR window = PropertySheetA(&m_psh);
    // Reports whether the hook caught a window; without that this object has no window attached,
    // and Create fails.
    const bool made = AfxUnhookWindowCreate();
    t_sheetCreating = outer;
    if (window <= 0 || !made)
        return FALSE;
    // The system shows the sheet by itself, so a caller who left out WS_VISIBLE gets it hidden
    // afterwards.
    if (!(m_createStyle & WS_VISIBLE))
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CPropertySheet::EndDialog(int result)
{
    m_nModalResult = result;
    // A modeless sheet has no modal loop to end, so its window is destroyed directly.
    if (m_bModeless)
        DestroyWindow();
    else
        ::EndDialog(m_hWnd, result);
}

BOOL CPropertySheet::PreTranslateMessage(MSG* message)
{
    // The keys of a modeless sheet and its pages go through the sheet's dialog manager.
    if (!m_hWnd || !m_bModeless)
        return FALSE;
    const UINT m = message->message;
    // Only keyboard and mouse messages are offered to the sheet; others, such as WM_TIMER, go on
    // to normal dispatch.
    if ((m < WM_KEYFIRST || m > WM_KEYLAST) && (m < WM_MOUSEFIRST || m > WM_MOUSELAST))
        return FALSE;
    return static_cast<BOOL>(::SendMessageA(m_hWnd, PSM_ISDIALOGMESSAGE, 0, reinterpret_cast<LPARAM>(message)));
}

BOOL CPropertySheet::OnInitDialog()
{
    if (!m_bModeless)
        return TRUE;
    // A modeless sheet has no OK, Cancel, Apply or Help: its window ends above where they were.
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    RECT button{};
    // The new height runs from the window's top to the top of the OK button: with tops at 100 and
    // 400 it is 300. The width stays the same.
    if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) {
        ::GetWindowRect(ok, &button);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, window.right - window.left, button.top - window.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Hiding alone would leave the buttons enabled and within reach of the keyboard, so they are
    // disabled as well.
    for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW, IDHELP}) {
        if (HWND standard = ::GetDlgItem(m_hWnd, id)) {
            ::ShowWindow(standard, SW_HIDE);
            ::EnableWindow(standard, FALSE);
        }
    }
    return TRUE;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        // The sheet's own initialisation has to run first, because OnInitDialog measures and hides
        // the buttons it sets up. The value returned by OnInitDialog is not used.
        const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
        OnInitDialog();
        return result;
    }
    // Child windows are already gone when WM_NCDESTROY arrives, so the wrapper must drop its
    // handle; GetTabControl can then attach afresh if the sheet is shown again.
    if (message == WM_NCDESTROY && m_tabCtrl.m_hWnd)
        m_tabCtrl.Detach();
    return CWnd::WindowProc(message, wParam, lParam);
}
