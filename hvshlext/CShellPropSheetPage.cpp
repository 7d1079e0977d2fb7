#include "hvshlext/CShellPropSheetPage.h"

#include <algorithm>

#include "hvshlext/CAboutDlg.h"
#include "hvshlext/HvShlExtServer.h"
#include "win/WinClipboard.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinPath.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinShell.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace {

constexpr char kPageProperty[] = "CShellPropSheetPage";
constexpr int kOpen = 218;
constexpr int kAbout = 219;

}  // namespace

CShellPropSheetPage::CShellPropSheetPage(UINT dialog, UINT icon, const char* title) : m_title(title)
{
    m_page.dwSize = sizeof m_page;
    m_page.dwFlags = PSP_USETITLE | PSP_USEREFPARENT | PSP_USECALLBACK | PSP_USEICONID;
    m_page.hInstance = hvshlext::ResourceModule();
    m_page.pszTemplate = MAKEINTRESOURCEA(dialog);
    m_page.pszIcon = MAKEINTRESOURCEA(icon);
    m_page.pfnDlgProc = &CShellPropSheetPage::DialogProcedure;
    m_page.lParam = reinterpret_cast<LPARAM>(this);
    m_page.pfnCallback = &CShellPropSheetPage::PageCallback;
    m_page.pcRefParent = &m_pageReferences;
}

HRESULT CShellPropSheetPage::Initialize(PCIDLIST_ABSOLUTE, IDataObject* data, HKEY)
{
    if (!data)
        return E_INVALIDARG;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM medium{};
    const HRESULT got = data->GetData(&format, &medium);
    if (FAILED(got))
        return got;
    auto drop = reinterpret_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    HRESULT result = count == 1 ? S_OK : E_FAIL;
    std::vector<std::string> files;
    for (UINT i = 0; i < count && result == S_OK; ++i) {
        // A path too long for the page is refused, never cut to another file's name.
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        if (length >= MAX_PATH) {
            result = E_FAIL;
            break;
        }
        std::string path(length + 1, '\0');
        DragQueryFileA(drop, i, path.data(), length + 1);
        path.resize(length);
        files.push_back(path);
    }
    ReleaseStgMedium(&medium);
    if (result == S_OK)
        m_files.insert(m_files.end(), files.begin(), files.end());
    return result;
}

HRESULT CShellPropSheetPage::AddPages(LPFNADDPROPSHEETPAGE addPage, LPARAM lParam)
{
    if (!addPage)
        return E_INVALIDARG;
    m_page.pszTitle = m_title.c_str();
    // The page holds this reference from here on; its release callback gives it back, also when
    // the page is destroyed below because the sheet refused it.
    AddRef();
    HPROPSHEETPAGE page = CreatePropertySheetPageA(&m_page);
    if (!page) {
        Release();
        return E_FAIL;
    }
    if (!addPage(page, lParam)) {
        DestroyPropertySheetPage(page);
        return E_FAIL;
    }
    return S_OK;
}

UINT CShellPropSheetPage::PageCallback(HWND, UINT message, PROPSHEETPAGEA* page)
{
    if (message == PSPCB_RELEASE && page)
        reinterpret_cast<CShellPropSheetPage*>(page->lParam)->Release();
    return 1;
}

INT_PTR CShellPropSheetPage::DialogProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CShellPropSheetPage* self = nullptr;
    if (message == WM_INITDIALOG) {
        const auto* page = reinterpret_cast<const PROPSHEETPAGEA*>(lParam);
        self = page ? reinterpret_cast<CShellPropSheetPage*>(page->lParam) : nullptr;
        if (!self)
            return FALSE;
        self->m_window = window;
        if (!SetPropA(window, kPageProperty, self))
            return FALSE;
    } else {
        self = static_cast<CShellPropSheetPage*>(GetPropA(window, kPageProperty));
        if (!self)
            return FALSE;
        if (message == WM_NCDESTROY) {
            RemovePropA(window, kPageProperty);
            self->m_window = nullptr;
            return FALSE;
        }
    }
    LRESULT result = 0;
    const bool handled = self->HandleMessage(message, wParam, lParam, result);
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return handled ? TRUE : FALSE;
}

bool CShellPropSheetPage::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_INITDIALOG:
        if (!m_files.empty()) {
            WaitCursor wait;
            SetUp();
        }
        result = TRUE;
        return true;
    case WM_NOTIFY:
        if (lParam && reinterpret_cast<const NMHDR*>(lParam)->code == PSN_APPLY) {
            Apply();
            result = PSNRET_NOERROR;
            return true;
        }
        return false;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kOpen: OpenFile(); return true;
        case kAbout: ShowAbout(); return true;
        default: return Command(LOWORD(wParam));
        }
    default: return false;
    }
}

std::string CShellPropSheetPage::ShownPath() const
{
    if (m_files.empty())
        return {};
    std::string posix;
    return win::ToPosixPath(m_files.front(), posix) ? posix : m_files.front();
}

void CShellPropSheetPage::TellSheet(bool changed) const
{
    SendMessageA(GetParent(m_window), changed ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_window), 0);
}

void CShellPropSheetPage::OpenFile() const
{
    if (!m_files.empty())
        ShellExecuteA(m_window, "open", m_files.front().c_str(), nullptr, nullptr, SW_SHOW);
}

void CShellPropSheetPage::ShowAbout() const
{
    CAboutDlg about;
    about.DoModal(GetActiveWindow());
}

void CShellPropSheetPage::FillList(int id, const std::vector<std::string>& lines) const
{
    HWND list = GetDlgItem(m_window, id);
    if (!list)
        return;
    HDC dc = GetDC(list);
    // The list's own font, which its DC does not start with.
    const auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0));
    const HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    int widest = 0;
    for (const std::string& line : lines) {
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        SIZE extent{};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

WaitCursor::WaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { SetCursor(m_previous); }
