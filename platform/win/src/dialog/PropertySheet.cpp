// Property sheets: a dialog holding a tab control, the pages' child dialogs in the tab's page
// area, and OK, Cancel, Apply and Help below. The pages are asked before the sheet changes page
// (PSN_KILLACTIVE), applies (PSN_APPLY) or is cancelled (PSN_QUERYCANCEL, PSN_RESET).
#include "win/WinPropertySheet.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PageDialog.h"
#include "SystemText.h"
#include "win/HandleTable.h"
#include "win/WinControlStyles.h"
#include "win/WinError.h"
#include "win/WinInput.h"
#include "win/WinMemory.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinResource.h"
#include "win/WinSystem.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"

namespace win::detail {

namespace {

// Builds a property sheet from page descriptions and runs it, modal or modeless. PropertySheetA
// gathers the pages into a Sheet and creates an empty dialog; WM_INITDIALOG registers the Sheet by
// window, Build lays out tab and buttons, and Activate shows a page, making its window through
// EnsurePage the first time. Buttons, tab notices and PSM_ messages all reach the same Sheet
// through SheetProcedure. Page code runs inside nearly every step and may add or remove pages, so
// the functions hold on to page records and look their index up again after each such call.
// WM_DESTROY releases the pages.
constexpr int kPropertySheetMargin = 7;  // pixels around the tab control and below the buttons
constexpr int kPropertySheetButtonWidth = 75;
constexpr int kPropertySheetButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kMinimumPageWidth = 120;
constexpr int kMinimumPageHeight = 60;
constexpr size_t kMaxTitle = 256;

// What a page handle names: the caller's description, copied whole (its dwSize bytes).
class PageRecord : public KernelObject {
public:
    explicit PageRecord(const PROPSHEETPAGEA& page)
    {
        const size_t size = std::max<size_t>(page.dwSize, sizeof(PROPSHEETPAGEA));
        // Zero-filled to at least the full structure, so a caller with a shorter one gets null for
        // the fields it does not have, and the tests on pcRefParent and pfnCallback fail for them.
        m_bytes.assign(size, 0);
        std::memcpy(m_bytes.data(), &page, std::min<size_t>(page.dwSize, size));
        // The copy now states its real size, which may be larger than the caller's.
        Description().dwSize = static_cast<DWORD>(size);
        if ((page.dwFlags & PSP_USEREFPARENT) && page.pcRefParent)
            ++*page.pcRefParent;
        // The callback gets the copy, not the caller's structure. The same address comes back in
        // PSPCB_CREATE and PSPCB_RELEASE.
        if ((page.dwFlags & PSP_USECALLBACK) && page.pfnCallback)
            page.pfnCallback(nullptr, PSPCB_ADDREF, &Description());
    }
    ~PageRecord() override { Release(); }
    bool ClosesWithCloseHandle() const override { return false; }

    PROPSHEETPAGEA& Description() { return *reinterpret_cast<PROPSHEETPAGEA*>(m_bytes.data()); }

    // Tells the page's owner once that the page is gone.
    void Release()
    {
        if (m_released)
            return;
        // Set before the callback, so a nested call or the later destructor does not lower the
        // count or notify a second time.
        m_released = true;
        PROPSHEETPAGEA& d = Description();
        if ((d.dwFlags & PSP_USEREFPARENT) && d.pcRefParent)
            --*d.pcRefParent;
        if ((d.dwFlags & PSP_USECALLBACK) && d.pfnCallback)
            d.pfnCallback(nullptr, PSPCB_RELEASE, &d);
    }

private:
    std::vector<BYTE> m_bytes;  // from operator new: aligned for the description
    bool m_released = false;
};

struct SheetPage {
    HPROPSHEETPAGE handle = nullptr;
    // The page's identity: indexes shift when pages come and go, the record does not.
    std::shared_ptr<PageRecord> record;
    // Null until the page is first shown; Apply and Cancel use that to pass over pages the user
    // never saw.
    HWND window = nullptr;
    std::string title;
    SIZE size{0, 0};  // pixels
    bool failed = false;  // its window could not be made
};

struct Sheet {
    HWND window = nullptr;
    DWORD flags = 0;
    HINSTANCE instance = nullptr;
    std::string caption;
    UINT startPage = 0;
    std::string startTitle;
    PFNPROPSHEETCALLBACK callback = nullptr;
    std::vector<SheetPage> pages;
    // Index into pages, or -1 while no page is shown.
    int current = -1;
    HWND tab = nullptr;
    RECT pageArea{};  // sheet client coordinates
    // Windows of the pages that reported a change; Apply is enabled while this is not empty.
    std::set<HWND> changed;
    // Set by End. A modeless sheet keeps its window after that, so this flag is what stops OK and
    // Cancel from acting again.
    bool ended = false;
    INT_PTR result = -1;
};

std::map<HWND, std::shared_ptr<Sheet>>& Sheets()
{
    // Shared ownership lets a message handler hold its Sheet while a nested call destroys the
    // window and erases the entry.
    static std::map<HWND, std::shared_ptr<Sheet>> sheets;
    return sheets;
}

std::shared_ptr<Sheet> SheetOf(HWND window)
{
    auto it = Sheets().find(window);
    return it == Sheets().end() ? nullptr : it->second;
}

std::shared_ptr<PageRecord> RecordOf(HPROPSHEETPAGE page)
{
    // Gives null for a handle that names no page, which callers treat as a refusal.
    return LookupHandleAs<PageRecord>(reinterpret_cast<HANDLE>(page));
}

// A text or a string id of the module.
std::string TextOrString(HINSTANCE instance, LPCSTR text)
{
    if (!text)
        return std::string();
    if (!IS_INTRESOURCE(text))
        return text;
    // Starts empty, so a missing string id gives an empty text. Longer strings are cut to 255
    // characters.
    char buffer[kMaxTitle] = "";
    LoadStringA(instance, static_cast<UINT>(reinterpret_cast<uintptr_t>(text)), buffer, sizeof buffer);
    return buffer;
}

std::string CaptionOf(const std::string& text, bool propertiesTitle)
{
    return propertiesTitle ? TextWith(SystemText::PropertiesTitle, text) : text;
}

LRESULT PropertySheetNotify(Sheet& sheet, HWND page, UINT code, LPARAM lParam = 0)
{
    // A page without a window answers 0, which means agreement, so it cannot block leaving,
    // applying or closing.
    if (!page || !IsWindow(page))
        return 0;
    PSHNOTIFY notice{};
    notice.hdr.hwndFrom = sheet.window;
    notice.hdr.idFrom = 0;
    notice.hdr.code = code;
    notice.lParam = lParam;
    // The page's answer travels back through this slot. Clearing it keeps an earlier refusal from
    // being read again when the page handles a notice without setting a result.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
    return SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notice));
}

HWND PropertySheetButton(const Sheet& sheet, int id) { return GetDlgItem(sheet.window, id); }

void EnableApply(Sheet& sheet)
{
    // The button is missing under PSH_NOAPPLYNOW.
    HWND apply = PropertySheetButton(sheet, ID_APPLY_NOW);
    if (!apply)
        return;
    const bool enable = !sheet.changed.empty();
    // Apply disabled under the focus would leave the keyboard nowhere (Escape and Return unheard):
    // the focus goes on to OK, the sheet's default button.
    HWND ok = PropertySheetButton(sheet, IDOK);
    if (!enable && GetFocus() == apply && ok)
        SendMessageA(sheet.window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
    EnableWindow(apply, enable ? TRUE : FALSE);
}

bool AddPage(Sheet& sheet, HPROPSHEETPAGE handle)
{
    auto record = RecordOf(handle);
    if (!record)
        return false;
    SheetPage page;
    page.handle = handle;
    page.record = record;
    const PROPSHEETPAGEA& d = record->Description();
    const bool indirect = (d.dwFlags & PSP_DLGINDIRECT) != 0;
    DialogTemplate t;
    if (ReadDialogTemplate(d.hInstance, indirect ? nullptr : d.pszTemplate, indirect ? d.pResource : nullptr, t)) {
        const LONG units = GetDialogBaseUnits();
        // Dialog units to pixels: a quarter of the base width and an eighth of the base height per
        // unit. With base units 6 and 13, a page of 200 by 80 becomes 300 by 130. If the template
        // cannot be read the size stays 0 and Build's minimum applies.
        page.size = SIZE{MulDiv(t.cx, LOWORD(units), 4), MulDiv(t.cy, HIWORD(units), 8)};
        page.title = t.title;
    }
    // The description's title wins over the caption in the template.
    if (d.dwFlags & PSP_USETITLE)
        page.title = TextOrString(d.hInstance, d.pszTitle);
    sheet.pages.push_back(page);
    // Before Build there is no tab control yet, and Build inserts the items itself. A page added
    // later gets its tab here, but the page area keeps the size Build chose.
    if (sheet.tab) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(sheet.pages.back().title.c_str());
        SendMessageA(sheet.tab, TCM_INSERTITEMA, sheet.pages.size() - 1, reinterpret_cast<LPARAM>(&item));
    }
    return true;
}

// The page's window, made on its first showing.
bool EnsurePage(Sheet& sheet, int index)
{
    SheetPage& page = sheet.pages[static_cast<size_t>(index)];
    if (page.window && IsWindow(page.window))
        return true;
    // A page that failed once is not tried again.
    if (page.failed)
        return false;
    // The page's callback and its WM_INITDIALOG can change the vector and leave the page reference
    // dangling. This copy keeps the description alive and identifies the page afterwards.
    std::shared_ptr<PageRecord> record = page.record;
    PROPSHEETPAGEA& d = record->Description();
    // PSPCB_CREATE answering 0 means the page does not want to be made.
    if ((d.dwFlags & PSP_USECALLBACK) && d.pfnCallback && !d.pfnCallback(nullptr, PSPCB_CREATE, &d)) {
        sheet.pages[static_cast<size_t>(index)].failed = true;
        return false;
    }
    const bool indirect = (d.dwFlags & PSP_DLGINDIRECT) != 0;
    // The page's WM_INITDIALOG receives the address of the stored description as its lParam, so
    // that pointer stays valid as long as the record does.
    HWND window = CreateChildDialog(d.hInstance, indirect ? nullptr : d.pszTemplate, indirect ? d.pResource : nullptr,
                                    sheet.window, d.pfnDlgProc, reinterpret_cast<LPARAM>(&d));
    // The page's own start may have changed the sheet's pages: find it again by its record.
    auto it = std::find_if(sheet.pages.begin(), sheet.pages.end(), [&](const SheetPage& p) { return p.record == record; });
    // The page was removed while it was being made, so no entry is left to own the window.
    if (it == sheet.pages.end()) {
        if (window)
            DestroyWindow(window);
        return false;
    }
    if (!window) {
        it->failed = true;
        return false;
    }
    it->window = window;
    const RECT& area = sheet.pageArea;
    // Every page is stretched to the common area. It stays hidden until Activate has sent
    // PSN_SETACTIVE.
    SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                 SWP_NOACTIVATE | SWP_HIDEWINDOW);
    return true;
}

int IndexOfRecord(const Sheet& sheet, const std::shared_ptr<PageRecord>& record)
{
    for (size_t i = 0; i < sheet.pages.size(); ++i)
        if (sheet.pages[i].record == record)
            return static_cast<int>(i);
    return -1;
}

// Shows page `index`; with `askCurrent`, the page shown now may refuse to be left.
bool Activate(Sheet& sheet, int index, bool askCurrent)
{
    if (index < 0 || index >= static_cast<int>(sheet.pages.size()))
        return false;
    // Choosing the page already shown succeeds without sending it any notice.
    if (index == sheet.current)
        return true;
    // Everything below can run page code, so the target is remembered by record and its index is
    // looked up again after each call.
    const std::shared_ptr<PageRecord> target = sheet.pages[static_cast<size_t>(index)].record;
    // A nonzero answer to PSN_KILLACTIVE refuses. Callers pass false when the page has already
    // been asked or is gone.
    if (askCurrent && sheet.current >= 0 && PropertySheetNotify(sheet, sheet.pages[static_cast<size_t>(sheet.current)].window, PSN_KILLACTIVE))
        return false;  // the page keeps the sheet on it
    index = IndexOfRecord(sheet, target);
    if (index < 0 || !IsWindow(sheet.window) || !EnsurePage(sheet, index))
        return false;
    index = IndexOfRecord(sheet, target);
    if (index < 0)
        return false;
    HWND window = sheet.pages[static_cast<size_t>(index)].window;
    // Sent while the page is still hidden, so it can fill its controls before the user sees them.
    PropertySheetNotify(sheet, window, PSN_SETACTIVE);
    index = IndexOfRecord(sheet, target);
    if (index < 0 || !IsWindow(window))
        return false;
    // The range is checked again because the notices above may have removed the page that was
    // current.
    const HWND previous =
        sheet.current >= 0 && sheet.current < static_cast<int>(sheet.pages.size()) ? sheet.pages[static_cast<size_t>(sheet.current)].window : nullptr;
    sheet.current = index;
    // TCM_SETCURSEL sends no TCN_SELCHANGING or TCN_SELCHANGE, so this does not lead back into
    // Activate.
    SendMessageA(sheet.tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    // The new page is raised and shown before the old one is hidden, so the area is not left bare
    // between the two.
    SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    if (previous && previous != window)
        ShowWindow(previous, SW_HIDE);
    // Help follows the page now shown; a sheet with PSH_HASHELP keeps it enabled on every page.
    if (HWND help = PropertySheetButton(sheet, IDHELP))
        EnableWindow(help, (sheet.pages[static_cast<size_t>(index)].record->Description().dwFlags & PSP_HASHELP) ||
                               (sheet.flags & PSH_HASHELP));
    return true;
}

void End(Sheet& sheet, INT_PTR result)
{
    sheet.ended = true;
    sheet.result = result;
    // A modeless sheet is only marked as ended. Its owner sees that from PSM_GETCURRENTPAGEHWND
    // answering 0, reads PSM_GETRESULT and destroys the window itself.
    if (!(sheet.flags & PSH_MODELESS))
        EndDialog(sheet.window, result);
}

// Apply and OK: the page shown must let go, then every page made so far applies.
bool Apply(Sheet& sheet, bool ok)
{
    if (sheet.current >= 0 && PropertySheetNotify(sheet, sheet.pages[static_cast<size_t>(sheet.current)].window, PSN_KILLACTIVE))
        return false;
    // A list of records rather than a walk over the pages, since a page may add or remove others
    // while it applies. One that has gone by its turn is skipped.
    std::vector<std::shared_ptr<PageRecord>> records;
    for (const SheetPage& page : sheet.pages)
        if (page.window)
            records.push_back(page.record);
    for (const auto& record : records) {
        const int index = IndexOfRecord(sheet, record);
        if (index < 0)
            continue;
        // lParam tells the page whether the sheet is closing with OK (TRUE) or stays open after
        // Apply (FALSE).
        const LRESULT answer = PropertySheetNotify(sheet, sheet.pages[static_cast<size_t>(index)].window, PSN_APPLY, ok ? TRUE : FALSE);
        // The refusing page is brought to the front and the sheet stays open. Pages asked before
        // it have already applied.
        if (answer == PSNRET_INVALID) {
            Activate(sheet, IndexOfRecord(sheet, record), false);
            return false;
        }
        // This refusal stops the sheet in the same way but leaves the shown page where it is.
        if (answer == PSNRET_INVALID_NOCHANGEPAGE)
            return false;
    }
    // Reached only when no page refused; after a refusal the marks stay and Apply remains enabled.
    sheet.changed.clear();
    EnableApply(sheet);
    return true;
}

void Cancel(Sheet& sheet)
{
    // Only the page shown can veto the cancel; afterwards every page with a window hears
    // PSN_RESET.
    if (sheet.current >= 0 && PropertySheetNotify(sheet, sheet.pages[static_cast<size_t>(sheet.current)].window, PSN_QUERYCANCEL))
        return;  // the page keeps the sheet open
    // Handles are copied because a page may change the list while it resets. PropertySheetNotify
    // passes over windows that are gone by then.
    std::vector<HWND> made;
    for (const SheetPage& page : sheet.pages)
        if (page.window)
            made.push_back(page.window);
    for (HWND page : made)
        PropertySheetNotify(sheet, page, PSN_RESET);
    End(sheet, 0);
}

void RemovePage(Sheet& sheet, int index)
{
    if (index < 0 || index >= static_cast<int>(sheet.pages.size()))
        return;
    // The copy keeps the record and handle usable after the entry is erased.
    SheetPage page = sheet.pages[static_cast<size_t>(index)];
    sheet.pages.erase(sheet.pages.begin() + index);
    SendMessageA(sheet.tab, TCM_DELETEITEM, static_cast<WPARAM>(index), 0);
    sheet.changed.erase(page.window);
    const bool wasCurrent = index == sheet.current;
    // Keeps pointing at the same page: with page 3 shown, removing page 1 makes it index 2.
    if (index < sheet.current)
        --sheet.current;
    // Activate must not take the page that slides into this index for the one already shown.
    if (wasCurrent)
        sheet.current = -1;
    if (page.window && IsWindow(page.window))
        DestroyWindow(page.window);
    // Called explicitly because someone may still hold the record, which would put off the
    // destructor and with it the owner's notice.
    page.record->Release();
    ReleaseHandle(reinterpret_cast<HANDLE>(page.handle));
    // The following page takes over, or the new last one: removing index 1 of three shows the
    // former page 2, removing index 2 shows index 1. The removed page is not asked.
    if (wasCurrent && !sheet.pages.empty())
        Activate(sheet, std::min(index, static_cast<int>(sheet.pages.size()) - 1), false);
}

HWND MakeButton(HWND sheet, int id, const char* text, DWORD style)
{
    // Position is left at 0,0; Build moves each button once the tab's final size is known.
    return CreateWindowExA(0, "Button", text, WS_CHILD | WS_TABSTOP | style, 0, 0, kPropertySheetButtonWidth, kPropertySheetButtonHeight, sheet,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

// The tab control around the largest page, the buttons in a row below it, the sheet around both.
void Build(Sheet& sheet)
{
    HWND window = sheet.window;
    // The least page area, used for a sheet without pages or with very small ones.
    SIZE page{kMinimumPageWidth, kMinimumPageHeight};
    for (const SheetPage& p : sheet.pages) {
        page.cx = std::max(page.cx, p.size.cx);
        page.cy = std::max(page.cy, p.size.cy);
    }
    sheet.tab = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP | TCS_MULTILINE,
                                kPropertySheetMargin, kPropertySheetMargin, page.cx, page.cy, window,
                                reinterpret_cast<HMENU>(static_cast<intptr_t>(AFX_IDC_TAB_CONTROL)), nullptr, nullptr);
    SendMessageA(sheet.tab, WM_SETFONT, SendMessageA(window, WM_GETFONT, 0, 0), FALSE);
    for (size_t i = 0; i < sheet.pages.size(); ++i) {
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = const_cast<LPSTR>(sheet.pages[i].title.c_str());
        SendMessageA(sheet.tab, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    // The tab control grows until its page area holds the largest page (its rows depend on its width).
    RECT tabRect{kPropertySheetMargin, kPropertySheetMargin, kPropertySheetMargin + page.cx, kPropertySheetMargin + page.cy};
    // With TRUE, TCM_ADJUSTRECT turns a page area into the tab size around it; with FALSE it does
    // the reverse. If the tabs wrap into an extra row and the area comes out 20 pixels short,
    // page.cy grows by 20 and the next pass tries again. Three passes bound the search.
    for (int pass = 0; pass < 3; ++pass) {
        RECT outer{0, 0, page.cx, page.cy};
        SendMessageA(sheet.tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&outer));
        tabRect = RECT{kPropertySheetMargin, kPropertySheetMargin, kPropertySheetMargin + (outer.right - outer.left), kPropertySheetMargin + (outer.bottom - outer.top)};
        MoveWindow(sheet.tab, tabRect.left, tabRect.top, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top, FALSE);
        RECT inner{0, 0, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top};
        SendMessageA(sheet.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
        if (inner.right - inner.left >= page.cx && inner.bottom - inner.top >= page.cy)
            break;
        page.cx += std::max(0, page.cx - static_cast<int>(inner.right - inner.left));
        page.cy += std::max(0, page.cy - static_cast<int>(inner.bottom - inner.top));
    }
    // Measured once more from the final tab rectangle, because the loop's own result goes out of
    // scope and its last pass may have ended without a fit.
    RECT inner{0, 0, tabRect.right - tabRect.left, tabRect.bottom - tabRect.top};
    SendMessageA(sheet.tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&inner));
    // The inner rectangle is relative to the tab's corner, so that corner is added to reach sheet
    // coordinates, which the page windows are placed in.
    sheet.pageArea = RECT{tabRect.left + inner.left, tabRect.top + inner.top, tabRect.left + inner.right,
                          tabRect.top + inner.bottom};

    // OK, Cancel, Apply and Help, right-aligned under the tab control; Help is made in any case
    // (a sheet may show it later) but shown only for PSH_HASHELP.
    const bool help = (sheet.flags & PSH_HASHELP) != 0;
    const bool apply = !(sheet.flags & PSH_NOAPPLYNOW);
    std::vector<std::pair<int, const char*>> buttons{{IDOK, Text(SystemText::Ok)}, {IDCANCEL, Text(SystemText::Cancel)}};
    if (apply)
        buttons.emplace_back(ID_APPLY_NOW, Text(SystemText::Apply));
    buttons.emplace_back(IDHELP, Text(SystemText::Help));
    // Help is always in the list, so it is taken off the count when hidden.
    const int shown = static_cast<int>(buttons.size()) - (help ? 0 : 1);
    const int top = tabRect.bottom + kPropertySheetMargin;
    // For three buttons the row is 3 * 75 + 2 * 6 = 237 wide. With the tab ending at 307 they
    // start at 70, 151 and 232, and the last one ends at 307 too.
    int x = tabRect.right - shown * kPropertySheetButtonWidth - (shown - 1) * kButtonGap;
    const WPARAM font = static_cast<WPARAM>(SendMessageA(window, WM_GETFONT, 0, 0));
    for (const auto& [id, text] : buttons) {
        const bool visible = id != IDHELP || help;
        HWND button = MakeButton(window, id, text, (visible ? WS_VISIBLE : 0u) | (id == IDOK ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
        // A hidden Help is parked in the rightmost place and takes no room in the row.
        MoveWindow(button, visible ? x : tabRect.right - kPropertySheetButtonWidth, top, kPropertySheetButtonWidth, kPropertySheetButtonHeight, FALSE);
        SendMessageA(button, WM_SETFONT, font, FALSE);
        if (visible)
            x += kPropertySheetButtonWidth + kButtonGap;
    }
    // Return presses OK unless another button has the focus.
    SendMessageA(window, DM_SETDEFID, IDOK, 0);
    // No page has reported a change yet, so this starts Apply disabled.
    EnableApply(sheet);

    // A client rectangle with the margin to the right and below, widened by the frame for the
    // window's actual styles, which the caller's callback may have altered.
    RECT frame{0, 0, tabRect.right + kPropertySheetMargin, top + kPropertySheetButtonHeight + kPropertySheetMargin};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT around{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(window, GW_OWNER);
    // Centred over a visible owner, otherwise on the screen.
    if (owner && IsWindowVisible(owner))
        GetWindowRect(owner, &around);
    // The sum of both edges minus the width, halved: an owner from 100 to 700 and a width of 400
    // give (800 - 400) / 2 = 200. The lower bound keeps the corner on the screen when the sheet is
    // larger than what it is centred on.
    const int left = std::max(0, static_cast<int>(around.left + around.right - width) / 2);
    const int topEdge = std::max(0, static_cast<int>(around.top + around.bottom - height) / 2);
    // A sheet embedded as a child keeps the position its parent gave it and only takes the new
    // size.
    if (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)
        SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    else
        SetWindowPos(window, nullptr, left, topEdge, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextA(window, CaptionOf(sheet.caption, (sheet.flags & PSH_PROPTITLE) != 0).c_str());
}

int StartIndex(const Sheet& sheet)
{
    // Matches the resolved page title, so AddPage must have run for all pages first. Neither an
    // unknown title nor a start index out of range is an error: both give the first page.
    if (sheet.flags & PSH_USEPSTARTPAGE) {
        for (size_t i = 0; i < sheet.pages.size(); ++i)
            if (sheet.pages[i].title == sheet.startTitle)
                return static_cast<int>(i);
        return 0;
    }
    return sheet.startPage < sheet.pages.size() ? static_cast<int>(sheet.startPage) : 0;
}

INT_PTR PropertySheetAnswer(HWND window, LRESULT value)
{
    // A dialog procedure's return value only says whether it handled the message; the sender of a
    // PSM_ message gets the value stored here.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, value);
    return TRUE;
}

int PropertySheetIndexOf(const Sheet& sheet, WPARAM index, LPARAM handle)
{
    // A page handle takes precedence over the index. A handle that is unknown or belongs to
    // another sheet gives -1, which callers treat as no page.
    if (handle) {
        auto record = RecordOf(reinterpret_cast<HPROPSHEETPAGE>(handle));
        return record ? IndexOfRecord(sheet, record) : -1;
    }
    return static_cast<int>(index) < static_cast<int>(sheet.pages.size()) ? static_cast<int>(index) : -1;
}

INT_PTR SheetMessage(HWND window, Sheet& sheet, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case PSM_SETCURSEL: return PropertySheetAnswer(window, Activate(sheet, PropertySheetIndexOf(sheet, wParam, lParam), true));
    case PSM_SETCURSELID:
        for (size_t i = 0; i < sheet.pages.size(); ++i) {
            const PROPSHEETPAGEA& d = sheet.pages[i].record->Description();
            // For a page given by a template in memory the same field holds a pointer, so it must
            // not be compared with a resource id.
            if (!(d.dwFlags & PSP_DLGINDIRECT) && d.pszTemplate == MAKEINTRESOURCEA(static_cast<WORD>(lParam)))
                return PropertySheetAnswer(window, Activate(sheet, static_cast<int>(i), true));
        }
        return PropertySheetAnswer(window, FALSE);
    case PSM_ADDPAGE: return PropertySheetAnswer(window, AddPage(sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)));
    case PSM_REMOVEPAGE: RemovePage(sheet, PropertySheetIndexOf(sheet, wParam, lParam)); return PropertySheetAnswer(window, 0);
    case PSM_CHANGED:
        // Kept as a set, so repeated reports from one page count once and a single PSM_UNCHANGED
        // undoes them.
        sheet.changed.insert(reinterpret_cast<HWND>(wParam));
        EnableApply(sheet);
        return PropertySheetAnswer(window, 0);
    case PSM_UNCHANGED:
        sheet.changed.erase(reinterpret_cast<HWND>(wParam));
        // Apply goes off only when no other page still has a change.
        EnableApply(sheet);
        return PropertySheetAnswer(window, 0);
    case PSM_APPLY: return PropertySheetAnswer(window, Apply(sheet, false));
    case PSM_PRESSBUTTON: {
        // Indexed by the PSBTN_ value: 3 is OK, 4 Apply, 5 Cancel, 6 Help. The first three belong
        // to wizards and have no button here, so they do nothing.
        const int ids[] = {-1, -1, -1, IDOK, ID_APPLY_NOW, IDCANCEL, IDHELP};
        // Posted, not sent: the page asking for it returns from its own handler before the sheet
        // acts, which may close it.
        if (wParam < std::size(ids) && ids[wParam] > 0)
            PostMessageA(window, WM_COMMAND, MAKEWPARAM(ids[wParam], BN_CLICKED), 0);
        return PropertySheetAnswer(window, 0);
    }
    case PSM_SETTITLEA:
        SetWindowTextA(window, CaptionOf(TextOrString(sheet.instance, reinterpret_cast<LPCSTR>(lParam)),
                                         (wParam & PSH_PROPTITLE) != 0)
                                   .c_str());
        return PropertySheetAnswer(window, 0);
    case PSM_CANCELTOCLOSE:
        // For changes that can no longer be undone: only closing is left.
        if (HWND cancel = PropertySheetButton(sheet, IDCANCEL))
            EnableWindow(cancel, FALSE);
        if (HWND ok = PropertySheetButton(sheet, IDOK))
            SetWindowTextA(ok, Text(SystemText::Close));
        return PropertySheetAnswer(window, 0);
    case PSM_QUERYSIBLINGS: {
        // Copied because a page may alter the list while answering. The first nonzero answer ends
        // the round and is returned.
        std::vector<HWND> made;
        for (const SheetPage& page : sheet.pages)
            if (page.window)
                made.push_back(page.window);
        for (HWND page : made)
            if (IsWindow(page))
                if (LRESULT answer = SendMessageA(page, PSM_QUERYSIBLINGS, wParam, lParam))
                    return PropertySheetAnswer(window, answer);
        return PropertySheetAnswer(window, 0);
    }
    case PSM_GETTABCONTROL: return PropertySheetAnswer(window, reinterpret_cast<LRESULT>(sheet.tab));
    case PSM_GETCURRENTPAGEHWND:
        // The 0 after the end is the signal for a modeless owner's message loop to destroy the
        // sheet.
        return PropertySheetAnswer(window, sheet.ended || sheet.current < 0
                                  ? 0
                                  : reinterpret_cast<LRESULT>(sheet.pages[static_cast<size_t>(sheet.current)].window));
    case PSM_ISDIALOGMESSAGE: return PropertySheetAnswer(window, IsDialogMessageA(window, reinterpret_cast<MSG*>(lParam)));
    case PSM_HWNDTOINDEX:
        for (size_t i = 0; i < sheet.pages.size(); ++i)
            if (sheet.pages[i].window && sheet.pages[i].window == reinterpret_cast<HWND>(wParam))
                return PropertySheetAnswer(window, static_cast<LRESULT>(i));
        return PropertySheetAnswer(window, -1);
    case PSM_INDEXTOHWND: {
        const int index = PropertySheetIndexOf(sheet, wParam, 0);
        return PropertySheetAnswer(window, index < 0 ? 0 : reinterpret_cast<LRESULT>(sheet.pages[static_cast<size_t>(index)].window));
    }
    case PSM_PAGETOINDEX: return PropertySheetAnswer(window, PropertySheetIndexOf(sheet, 0, lParam));
    case PSM_INDEXTOPAGE: {
        const int index = PropertySheetIndexOf(sheet, wParam, 0);
        return PropertySheetAnswer(window, index < 0 ? 0 : reinterpret_cast<LRESULT>(sheet.pages[static_cast<size_t>(index)].handle));
    }
    // Stays -1 until End has run; then 1 for OK or 0 for Cancel.
    case PSM_GETRESULT: return PropertySheetAnswer(window, sheet.ended ? sheet.result : -1);
    case PSM_RESTARTWINDOWS:
    case PSM_REBOOTSYSTEM: return PropertySheetAnswer(window, 0);
    default: return FALSE;
    }
}

INT_PTR SheetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* pending = reinterpret_cast<std::shared_ptr<Sheet>*>(lParam);
        // lParam points at a shared_ptr local to PropertySheetA, valid only during creation, so a
        // share is taken here and kept in the map.
        std::shared_ptr<Sheet> sheet = *pending;
        sheet->window = window;
        // Messages before this point find no sheet and go to the default handling; those caused by
        // Build are already answered.
        Sheets()[window] = sheet;
        Build(*sheet);
        if (sheet->callback)
            sheet->callback(window, PSCB_INITIALIZED, 0);
        // The first page that can be made is shown.
        const int start = StartIndex(*sheet);
        // Starts at the wanted page and wraps round: start 2 of four pages tries 2, 3, 0, 1. The
        // IsWindow test covers a callback or page that closes the sheet meanwhile.
        for (size_t tried = 0; tried < sheet->pages.size() && IsWindow(window); ++tried)
            if (Activate(*sheet, static_cast<int>((start + tried) % sheet->pages.size()), false))
                break;
        return TRUE;
    }
    // Holding a share keeps the Sheet alive to the end of this call, even if page code destroys
    // the window in the middle of it.
    std::shared_ptr<Sheet> sheet = SheetOf(window);
    if (!sheet)
        return FALSE;
    if (message >= PSM_SETCURSEL && message <= PSM_GETRESULT)
        return SheetMessage(window, *sheet, message, wParam, lParam);
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // A refused Apply leaves the sheet open.
            if (!sheet->ended && Apply(*sheet, true))
                End(*sheet, 1);
            return TRUE;
        case IDCANCEL:
            if (!sheet->ended)
                Cancel(*sheet);
            return TRUE;
        case ID_APPLY_NOW: Apply(*sheet, false); return TRUE;
        case IDHELP:
            if (sheet->current >= 0)
                PropertySheetNotify(*sheet, sheet->pages[static_cast<size_t>(sheet->current)].window, PSN_HELP);
            return TRUE;
        default: return FALSE;
        }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (!header || header->hwndFrom != sheet->tab)
            return FALSE;
        if (header->code == TCN_SELCHANGING) {
            // Leaving the page is asked here; a refusal keeps the tab as it is.
            const bool refused = sheet->current >= 0 &&
                                 PropertySheetNotify(*sheet, sheet->pages[static_cast<size_t>(sheet->current)].window, PSN_KILLACTIVE);
            // TRUE tells the tab control to keep its selection.
            return PropertySheetAnswer(window, refused ? TRUE : FALSE);
        }
        if (header->code == TCN_SELCHANGE) {
            const int chosen = static_cast<int>(SendMessageA(sheet->tab, TCM_GETCURSEL, 0, 0));
            // The old page has agreed in TCN_SELCHANGING and is not asked twice. If the chosen
            // page cannot be shown, the tab goes back to the one that still is.
            if (!Activate(*sheet, chosen, false))
                SendMessageA(sheet->tab, TCM_SETCURSEL, static_cast<WPARAM>(sheet->current), 0);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY: {
        // Every page goes with the sheet, and its owner hears of it once.
        std::vector<SheetPage> pages = std::move(sheet->pages);
        sheet->pages.clear();
        sheet->current = -1;
        for (SheetPage& page : pages) {
            if (page.window && IsWindow(page.window))
                DestroyWindow(page.window);
            page.record->Release();
            ReleaseHandle(reinterpret_cast<HANDLE>(page.handle));
        }
        // Erased last, so the sheet can still be found while its pages are destroyed.
        Sheets().erase(window);
        return FALSE;
    }
    default: return FALSE;
    }
}

// A sheet's dialog template: no items, the frame asked for; the sheet lays itself out. Zeroed
// whole before use (no menu, the dialog class, no title).
struct alignas(4) SheetTemplate {
    // The three words after it are the empty menu, class and title a template must carry even
    // without items.
    DLGTEMPLATE head;
    WORD menu;
    WORD windowClass;
    WORD title;
    WORD padding;
};

}  // namespace

}  // namespace win::detail

using namespace win::detail;

HPROPSHEETPAGE CreatePropertySheetPageA(LPCPROPSHEETPAGEA page)
{
    // Everything before pfnCallback is required. Later fields may be absent and are read as zero
    // by PageRecord.
    if (!page || page->dwSize < offsetof(PROPSHEETPAGEA, pfnCallback)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The handle table keeps the record until ReleaseHandle. A page handed to a sheet is released
    // by that sheet and must not be destroyed by the caller as well.
    return reinterpret_cast<HPROPSHEETPAGE>(win::RegisterHandle(std::make_shared<PageRecord>(*page)));
}

BOOL DestroyPropertySheetPage(HPROPSHEETPAGE page)
{
    auto record = RecordOf(page);
    if (!record) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The owner is told now, even if another share of the record lives on; the destructor will not
    // repeat it.
    record->Release();
    win::ReleaseHandle(reinterpret_cast<HANDLE>(page));
    return TRUE;
}

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header)
{
    // A sheet without pages may leave the array null; with pages, the array that PSH_PROPSHEETPAGE
    // selects must be there.
    if (!header || header->dwSize < offsetof(PROPSHEETHEADERA, pfnCallback) ||
        (header->nPages > 0 && !(header->dwFlags & PSH_PROPSHEETPAGE ? static_cast<const void*>(header->ppsp)
                                                                       : static_cast<const void*>(header->phpage)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    InitCommonControls();  // the sheet is made of them
    auto sheet = std::make_shared<Sheet>();
    sheet->flags = header->dwFlags;
    sheet->instance = header->hInstance;
    sheet->caption = TextOrString(header->hInstance, header->pszCaption);
    if (header->dwFlags & PSH_USEPSTARTPAGE)
        sheet->startTitle = TextOrString(header->hInstance, header->pStartPage);
    else
        sheet->startPage = header->nStartPage;
    // An older, shorter header does not reach as far as pfnCallback, so it is read only when the
    // size covers the whole structure.
    if ((header->dwFlags & PSH_USECALLBACK) && header->dwSize >= sizeof(PROPSHEETHEADERA))
        sheet->callback = header->pfnCallback;
    for (UINT i = 0; i < header->nPages; ++i) {
        // The array holds either page descriptions, turned into handles here, or ready handles. In
        // both cases the sheet takes the pages over.
        HPROPSHEETPAGE page = (header->dwFlags & PSH_PROPSHEETPAGE) ? CreatePropertySheetPageA(&header->ppsp[i])
                                                                    : header->phpage[i];
        // A handle that names no page is left out, so the sheet can have fewer pages than nPages.
        AddPage(*sheet, page);
    }

    SheetTemplate t;
    // Padding included: the dialog manager refuses a template with stray bytes after its items.
    std::memset(&t, 0, sizeof t);
    // No position or size is given, since Build sets both.
    t.head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_3DLOOK | DS_CONTEXTHELP | WS_CLIPCHILDREN;
    t.head.dwExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
    // The callback may change the template's styles, so this has to run before the template is
    // copied into the block.
    if (sheet->callback)
        sheet->callback(nullptr, PSCB_PRECREATE, reinterpret_cast<LPARAM>(&t.head));
    const bool modeless = (header->dwFlags & PSH_MODELESS) != 0;
    if (modeless)
        t.head.style &= ~WS_VISIBLE;  // shown once the sheet has laid itself out
    auto pending = sheet;
    // In a block of its own size, so that the dialog manager reads it within its bytes.
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, sizeof t);
    if (!block)
        return -1;
    std::memcpy(block, &t, sizeof t);
    const auto* bytes = static_cast<LPCDLGTEMPLATEA>(block);
    if (modeless) {
        HWND window = CreateDialogIndirectParamA(header->hInstance, bytes, header->hwndParent, SheetProcedure,
                                                 reinterpret_cast<LPARAM>(&pending));
        GlobalFree(block);
        if (!window) {
            // Pages still listed here were not reached by WM_DESTROY, which empties the list;
            // releasing them now ends the sheet's hold on them.
            for (SheetPage& page : sheet->pages) {
                page.record->Release();
                win::ReleaseHandle(reinterpret_cast<HANDLE>(page.handle));
            }
            return -1;
        }
        ShowWindow(window, SW_SHOW);
        return reinterpret_cast<INT_PTR>(window);
    }
    const INT_PTR result = DialogBoxIndirectParamA(header->hInstance, bytes, header->hwndParent, SheetProcedure,
                                                   reinterpret_cast<LPARAM>(&pending));
    GlobalFree(block);
    // The window field is set in WM_INITDIALOG and never cleared, so null means the dialog did not
    // get that far and WM_DESTROY had no Sheet to release.
    if (!sheet->window) {  // never made: the pages it took are let go here
        for (SheetPage& page : sheet->pages) {
            page.record->Release();
            win::ReleaseHandle(reinterpret_cast<HANDLE>(page.handle));
        }
    }
    // End's value comes through: 1 after OK, 0 after Cancel.
    return result < 0 ? -1 : result;
}
