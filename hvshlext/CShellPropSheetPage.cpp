/*
 * Ties a selected file to a page of its Properties sheet and runs that page. Initialize takes the
 * path from the shell's drop list, AddPages creates the page with this object's address in it, and
 * DialogProcedure links the page's window to the object at WM_INITDIALOG and sends messages on to
 * HandleMessage. That in turn calls the derived page's SetUp, Apply and Command. Opening the file
 * goes on beside the window: a callback stores the opener's exit status, and a timer on the page
 * looks for it. The page's reference keeps the object alive until the release callback.
 */
#include "hvshlext/CShellPropSheetPage.h"

#include <sys/stat.h>

#include <algorithm>

#include "hvshlext/CAboutDlg.h"
#include "hvshlext/HvShlExtServer.h"
#include "hvshlext/HvShlExtText.h"
#include "win/FileUriList.h"
#include "win/WinClipboard.h"
#include "win/WinControlStyles.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMessageBox.h"
#include "win/WinPath.h"
#include "win/WinPaint.h"
#include "win/WinResource.h"
#include "win/WinShell.h"
#include "win/WinTime.h"
#include "win/WinTimer.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace {

constexpr char kPageProperty[] = "CShellPropSheetPage";
constexpr int kOpen = 218;
constexpr int kAbout = 219;

// The opener looks for the file's program and then runs it until it ends: a status is known at
// once when it finds none, much later when it does.
constexpr UINT_PTR kOpenerWatch = kOpen;  // the page's timer
constexpr UINT kOpenerWatchInterval = 200;  // milliseconds
// 30 seconds, as GetTickCount64 counts milliseconds; about 150 ticks of the timer.
constexpr uint64_t kOpenerPatience = 30000;  // an opener still running by then has found a program
constexpr int kOpenerRunning = 0x100;  // no exit status is that large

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
    // The sheet counts its pages through this pointer, so the counter must outlive them; the
    // reference taken in AddPages sees to that.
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
        // MAX_PATH is 260 with the terminator, so a length of 259 passes and 260 is refused.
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
    // m_files changes only when the drop list was accepted, so a refused call leaves it as it was.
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
        // No page means no release callback, so the reference is returned here. Doing the same
        // after DestroyPropertySheetPage would return it twice.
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
    // This may be the last reference and delete the object, so nothing of it is used afterwards.
    // The 1 returned lets the page be created on PSPCB_CREATE.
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
        // The property has to be removed before the window is gone, and PageWindow answers null
        // from here on.
        if (message == WM_NCDESTROY) {
            RemovePropA(window, kPageProperty);
            self->m_window = nullptr;
            return FALSE;
        }
    }
    LRESULT result = 0;
    const bool handled = self->HandleMessage(message, wParam, lParam, result);
    // The procedure's own return value says only whether the message was handled; the sheet reads
    // answers such as PSNRET_NOERROR from DWLP_MSGRESULT.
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
    case WM_TIMER:
        if (wParam != kOpenerWatch)
            return false;
        if (OpenerDone())
            KillTimer(m_window, kOpenerWatch);
        return true;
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

void CShellPropSheetPage::OpenFile()
{
    if (m_files.empty())
        return;
    // The opener is given the file's address, never the file itself: a document whose permission
    // bits say "executable" (as every file of some mounted disks) must not be started as a program.
    std::string posix;
    struct stat info;
    if (!win::ToPosixPath(m_files.front(), posix) || stat(posix.c_str(), &info) != 0) {
        TellNotOpened(kHvStringFileMissing);
        return;
    }
    // The callback keeps its own share of the status, so it can still write after this page has
    // gone or another opener has replaced this one.
    auto status = std::make_shared<std::atomic<int>>(kOpenerRunning);
    if (!win::OpenAddress(win::FileUriOfPosixPath(posix), [status](int exitStatus) { *status = exitStatus; })) {
        TellNotOpened(kHvStringNoProgram);
        return;
    }
    m_opener = std::move(status);
    m_openerStarted = GetTickCount64();
    // Looks once straight away, so that a failure already known is told without waiting for the
    // timer.
    if (!OpenerDone())
        SetTimer(m_window, kOpenerWatch, kOpenerWatchInterval, nullptr);
}

bool CShellPropSheetPage::OpenerDone()
{
    if (!m_opener)
        return true;
    const int status = *m_opener;
    // Still running after 5000 ms gives false and the timer goes on; from 30000 ms the wait ends
    // without a message. An exit status of 3 is told as a failure, 0 is success.
    if (status == kOpenerRunning && GetTickCount64() - m_openerStarted < kOpenerPatience)
        return false;
    // Cleared before the message box, whose message loop lets timer ticks in here again; they find
    // no opener and cannot tell the failure twice.
    m_opener.reset();
    if (status != kOpenerRunning && status != 0)
        TellNotOpened(kHvStringNoProgram);
    return true;
}

void CShellPropSheetPage::TellNotOpened(UINT id) const
{
    const std::string path = ShownPath();
    // Both separators are looked for, since ShownPath may give either form of path. Without one,
    // npos + 1 is 0 and the whole text is the name.
    const std::string name = path.substr(path.find_last_of("\\/") + 1);
    const std::string text = HvShlExtLoadString(id) + "\n" + path;
    MessageBoxA(m_window, text.c_str(), name.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void CShellPropSheetPage::ShowAbout() const
{
    CAboutDlg about;
    // The page is a child window, so the thread's active window serves as the owner, disabled
    // while the dialog runs.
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
        // For lines of 40, 95 and 60 pixels the extent becomes 95; a list box does not work this
        // out by itself.
        widest = std::max(widest, static_cast<int>(extent.cx));
    }
    if (oldFont)
        SelectObject(dc, oldFont);
    ReleaseDC(list, dc);
    SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
}

// SetCursor returns the cursor it replaces, which the destructor puts back.
WaitCursor::WaitCursor() : m_previous(SetCursor(LoadCursorA(nullptr, IDC_WAIT))) {}

WaitCursor::~WaitCursor() { SetCursor(m_previous); }
