/*
 * Base for dialogs that exchange values in units and take in windows of the host, either as pages
 * of a tab control or as one external window standing in for the dialog. Host calls enter through
 * the functions at the end, which switch the module state and call the dialog. JoinTabPage wraps
 * and reparents a page, the tab functions show one page at a time, and CleanUpDlg returns the
 * windows to their former parents. m_angehaengt counts the joined pages and m_eigeneTabs the
 * dialog's own tabs before them, so joined page i sits at tab m_eigeneTabs + i.
 */
#include "hvdlg/core/CHvDialog.h"

#include <algorithm>
#include <cmath>

#include "HvLink/HvLink.h"
#include "hvdlg/core/CHvDlgApp.h"
#include "hvdlg/core/UnitFieldExchange.h"
#include "mfc/AfxModuleState.h"
#include "mfc/CDataExchange.h"
#include "mfc/CImageList.h"
#include "mfc/CTabCtrl.h"
#include "mfc/CWinApp.h"
#include "win/WinCommonControls.h"
#include "win/WinMessage.h"
#include "win/WinWindow.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowTree.h"
#include "win/WinWindowValues.h"

namespace {

constexpr int kTabIconSize = 16;
constexpr int kTabImagesGrow = 10;
constexpr int kTitleLength = 256;  // a joined page's title, terminating zero included
// Where this class reports faults of its own in HvCommon's messages.
constexpr int32_t kDialogNoMemoryLine = 161;
constexpr int32_t kDialogBadControlLine = 219;
// Room the first joined page makes around the tab control's display area; the page's own
// controls move 9 units less, so that they sit inside it.
constexpr int kPageMargin = 15;
constexpr int kPageIndent = 9;

// Moves (and resizes) a window by the given amounts, in its parent's coordinates.
void MoveBy(HWND window, int dx, int dy, int dw, int dh)
{
    RECT box{};
    ::GetWindowRect(window, &box);
    POINT corner{box.left, box.top};
    // SetWindowPos wants parent coordinates for a child but screen coordinates for a top-level
    // window. The style is tested because GetParent also returns the owner of a popup. A child at
    // screen 310,220 in a parent whose client area starts at 300,200 has its corner at 10,20.
    if (HWND parent = ::GetParent(window); parent && (::GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
        ::ScreenToClient(parent, &corner);
    ::SetWindowPos(window, nullptr, corner.x + dx, corner.y + dy, box.right - box.left + dw,
                   box.bottom - box.top + dh, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CHvDialog, CDialog)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CHvDialog::CHvDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

CHvDialog::~CHvDialog()
{
    // A dialog that ended without its clean-up still owns its wrappers.
    for (CWnd*& page : m_pAngehaengt) {
        // Detached before deletion, since a CWnd destroys the window it still holds.
        if (page)
            page->Detach();
        delete page;
        page = nullptr;
    }
    if (m_pExternesFenster)
        m_pExternesFenster->Detach();
    delete m_pExternesFenster;
    delete m_pTabImages;
}

// The base itself takes no page and answers 0; JoinTabPage and its variants do the work for a
// dialog that passes them its tab control.
int32_t CHvDialog::JoinDialog(HWND, HICON, int32_t, int32_t) { return 0; }

int32_t CHvDialog::SetData(uint32_t, uint32_t, const DlgTransferVariant*) { return 0; }

int32_t CHvDialog::GetData(uint32_t, uint32_t, DlgTransferVariant*) { return 0; }

int32_t CHvDialog::ExternalDlgClosed(int32_t result)
{
    // Posted and not sent, so the host's call returns before the dialog starts to close. Any
    // nonzero result counts as OK, and the answer tells whether the message could be posted.
    return ::PostMessageA(m_hWnd, WM_COMMAND, result ? IDOK : IDCANCEL, 0);
}

int32_t CHvDialog::EnableCalculation(int32_t flag)
{
    m_berechnen = flag;
    return 1;
}

namespace {

// Bundles what the shared field functions need to report a fault under this class's name and
// places.
hvdlg::FieldOwner DialogOwner(CHvDialog* dialog)
{
    return {dialog, "CHvDialog", "HvDialog", kDialogNoMemoryLine, kDialogBadControlLine};
}

}  // namespace

int32_t CHvDialog::CStringToDouble(const char* text, double& value, int32_t unitFlag)
{
    return hvdlg::CStringToDouble(DialogOwner(this), text, value, unitFlag);
}

int32_t CHvDialog::GetEditCtrlValue(CDataExchange* exchange, int id, int32_t unitFlag, double& value)
{
    return hvdlg::GetEditCtrlValue(DialogOwner(this), exchange, id, unitFlag, value);
}

int32_t CHvDialog::SetEditCtrlValue(CDataExchange* exchange, int id, double value)
{
    return hvdlg::SetEditCtrlValue(exchange, id, value);
}

void CHvDialog::DDX_Int(CDataExchange* exchange, int id, int& member, int32_t unitFlag)
{
    hvdlg::DDX_Int(DialogOwner(this), exchange, id, member, unitFlag);
}

void CHvDialog::DDX_Long(CDataExchange* exchange, int id, LONG& member, int32_t unitFlag)
{
    // A LONG is as wide as an int on Windows, so both go through the same exchange function.
    hvdlg::DDX_Int(DialogOwner(this), exchange, id, member, unitFlag);
}

void CHvDialog::DDX_Float(CDataExchange* exchange, int id, float& member, int32_t unitFlag)
{
    hvdlg::DDX_Float(DialogOwner(this), exchange, id, member, unitFlag);
}

void CHvDialog::DDX_Double(CDataExchange* exchange, int id, double& member, int32_t unitFlag)
{
    hvdlg::DDX_Double(DialogOwner(this), exchange, id, member, unitFlag);
}

void CHvDialog::DDX_String(CDataExchange* exchange, int id, CString& member) { DDX_Text(exchange, id, member); }

void CHvDialog::DDV_MinMaxFloat(CDataExchange* exchange, float value, float minimum, float maximum, int32_t unitFlag)
{
    // Value and limits widen together, so a value of 0.1f still equals a limit of 0.1f; against a
    // double 0.1 it would be slightly larger.
    hvdlg::DDV_MinMaxDouble(exchange, value, minimum, maximum, unitFlag);
}

void CHvDialog::DDV_MinMaxDouble(CDataExchange* exchange, double value, double minimum, double maximum,
                                 int32_t unitFlag)
{
    hvdlg::DDV_MinMaxDouble(exchange, value, minimum, maximum, unitFlag);
}

void CHvDialog::DDV_MinMaxFail(CDataExchange* exchange, double minimum, double maximum, int32_t unitFlag)
{
    hvdlg::DDV_MinMaxFail(exchange, minimum, maximum, unitFlag);
}

// A nonzero set copies from the record into the member, zero copies the member out and marks the
// record as filled. Reading does not look at lTyp, so the caller must send the type that belongs
// to the field. A null record changes nothing.
void CHvDialog::TransferVariantLong(int32_t& member, DlgTransferVariant* record, int32_t set)
{
    if (!record)
        return;
    if (set) {
        member = record->wert.lWert;
    } else {
        record->lVorhanden = 1;
        record->lTyp = kTransferLong;
        record->wert.lWert = member;
    }
}

void CHvDialog::TransferVariantFloat(float& member, DlgTransferVariant* record, int32_t set)
{
    if (!record)
        return;
    if (set) {
        member = record->wert.fWert;
    } else {
        record->lVorhanden = 1;
        record->lTyp = kTransferFloat;
        record->wert.fWert = member;
    }
}

void CHvDialog::TransferVariantDouble(double& member, DlgTransferVariant* record, int32_t set)
{
    if (!record)
        return;
    if (set) {
        member = record->wert.fWert;
    } else {
        record->lVorhanden = 1;
        record->lTyp = kTransferFloat;
        // The record has no double, so the value goes out with a float's precision: 16777217
        // arrives as 16777216.
        record->wert.fWert = static_cast<float>(member);
    }
}

// Enlarges the dialog once so that the tab control can frame the controls that stood there before.
// With a display area 4 units in from the left and 24 from the top, dx is 19 and dy is 39: tab
// control and dialog grow by that, the controls on the right move 19 across, and the page's own
// controls move 10 and 30. An id in both lists would move twice.
void CHvDialog::MakeRoomForPages(CTabCtrl& tabs, const std::vector<int>& right, const std::vector<int>& page)
{
    RECT frame{};
    ::GetWindowRect(tabs.m_hWnd, &frame);
    // Both rectangles are taken before anything is resized; AdjustRect turns the window's
    // rectangle into the display area inside the tabs.
    RECT display = frame;
    tabs.AdjustRect(FALSE, &display);
    const int dx = display.left - frame.left + kPageMargin;
    const int dy = display.top - frame.top + kPageMargin;
    MoveBy(tabs.m_hWnd, 0, 0, dx, dy);
    MoveBy(m_hWnd, 0, 0, dx, dy);
    for (int id : right)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            MoveBy(control, dx, 0, 0, 0);
    for (int id : page)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            MoveBy(control, dx - kPageIndent, dy - kPageIndent, 0, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int32_t CHvDialog::JoinTabPage(CTabCtrl& tabs, int32_t ownTabs, HWND window, HICON icon, int32_t select,
                               int32_t external)
{
    // Refuses with 0 before anything is changed: no window, an external window already standing
    // in, or no free slot for a page.
    if (!window || m_extern || m_angehaengt >= kMaxJoinedPages)
        return 0;
    m_eigeneTabs = ownTabs;
    if (external) {
        // The host's window stands in for the dialog, which hides while it is there.
        m_extern = 1;
        ::PostMessageA(m_hWnd, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
        // The external window keeps its parent and does not count in m_angehaengt; only this
        // wrapper and m_extern record it.
        m_pExternesFenster = new CWnd;
        m_pExternesFenster->Attach(window);
        ::ShowWindow(window, SW_SHOW);
        ::SetFocus(window);
        lmConDlgActivateWnd(this, window, 0, 1);
        return 1;
    }
    m_pJoinTabs = &tabs;
    // The image list is made with the first page and lives until CleanUpDlg or the destructor.
    if (m_angehaengt == 0 && !m_pTabImages) {
        m_pTabImages = new CImageList;
        m_pTabImages->Create(kTabIconSize, kTabIconSize, ILC_MASK, kMaxJoinedPages, kTabImagesGrow);
        tabs.SetImageList(m_pTabImages);
    }
    const int32_t index = m_angehaengt;
    // Read before SetParent changes it; CleanUpDlg needs it to give the window back.
    m_alteEltern[index] = ::GetParent(window);
    auto* page = new CWnd;
    page->Attach(window);
    m_pAngehaengt[index] = page;
    // The style changes before the parent does, as Windows expects when a popup becomes a child.
    page->ModifyStyle(WS_POPUP | WS_CAPTION, WS_CHILD);
    ::SetParent(window, tabs.m_hWnd);
    char title[kTitleLength] = "";
    ::GetWindowTextA(window, title, kTitleLength);
    RECT area;
    ::GetClientRect(tabs.m_hWnd, &area);
    // Starts from the client rectangle, so the result is already in the tab control's coordinates,
    // which are the page's parent coordinates now.
    tabs.AdjustRect(FALSE, &area);
    ::SetWindowPos(window, nullptr, area.left, area.top, area.right - area.left, area.bottom - area.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    // Keeps the tab control from painting over its pages.
    tabs.ModifyStyle(0, WS_CLIPCHILDREN);

    // With one own tab and two pages joined, the new page becomes tab 3, counted from 0.
    const int tab = static_cast<int>(m_angehaengt + m_eigeneTabs);
    // -1 gives the tab no picture.
    const int image = icon ? m_pTabImages->Add(icon) : -1;
    tabs.InsertItem(tab, title, image);
    // Counted before its tab is selected, so that the tab handling knows the page.
    ++m_angehaengt;
    if (select) {
        tabs.SetCurSel(tab);
        // SetCurSel sends no selection notice, so the pages are switched here by hand.
        OnTabSelected();
    }
    ::SetFocus(m_hWnd);
    if (m_angehaengt == 1)
        tabs.ShowWindow(SW_SHOW);
    return 1;
}

// Joins a page and, when its tab starts another row, enlarges the dialog by the space that row
// took. If the display area's top drops from 24 to 44, dy is 20: tab control and dialog grow by
// 20, the listed controls move down by 20, and the pages are fitted again.
int32_t CHvDialog::JoinTabPageInRows(CTabCtrl& tabs, int32_t ownTabs, HWND window, HICON icon, int32_t external,
                                     const std::vector<int>& moved)
{
    if (!tabs.m_hWnd)
        return 0;
    auto displayArea = [&tabs] {
        RECT area{};
        ::GetClientRect(tabs.m_hWnd, &area);
        tabs.AdjustRect(FALSE, &area);
        return area;
    };
    const int rowsBefore = tabs.GetRowCount();
    // Must be measured before the join, as the difference to the area afterwards gives the growth.
    const RECT before = displayArea();
    if (!JoinTabPage(tabs, ownTabs, window, icon, 0, external))
        return 0;
    // An external window adds no tab, and an unchanged row count leaves the area as it was.
    if (external || tabs.GetRowCount() == rowsBefore)
        return 1;
    RECT after = displayArea();
    const int dx = after.left - before.left;
    const int dy = after.top - before.top;
    auto shift = [](HWND control, int x, int y, int w, int h) {
        RECT box{};
        ::GetWindowRect(control, &box);
        POINT corner{box.left, box.top};
        if (HWND parent = ::GetParent(control); parent && (::GetWindowLongA(control, GWL_STYLE) & WS_CHILD))
            ::ScreenToClient(parent, &corner);
        ::SetWindowPos(control, nullptr, corner.x + x, corner.y + y, box.right - box.left + w, box.bottom - box.top + h,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    };
    shift(tabs.m_hWnd, 0, 0, dx, dy);
    shift(m_hWnd, 0, 0, dx, dy);
    std::vector<int> once = moved;  // a control named twice moves once
    std::sort(once.begin(), once.end());
    once.erase(std::unique(once.begin(), once.end()), once.end());
    for (int id : once)
        if (HWND control = ::GetDlgItem(m_hWnd, id))
            shift(control, dx, dy, 0, 0);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    // Measured again because the tab control has grown; the pages joined earlier need the new area
    // too.
    after = displayArea();
    for (int32_t i = 0; i < m_angehaengt; ++i)
        ::SetWindowPos(m_pAngehaengt[i]->m_hWnd, nullptr, after.left, after.top, after.right - after.left,
                       after.bottom - after.top, SWP_NOZORDER | SWP_NOACTIVATE);
    return 1;
}

int32_t CHvDialog::JoinBesideOwnPage(CTabCtrl& tabs, const std::vector<int>& right, const std::vector<int>& page,
                                     HWND window, HICON icon, int32_t select, int32_t external)
{
    // Repeats JoinTabPage's refusals up front, so that a refused page does not leave the dialog
    // enlarged.
    if (!window || m_extern || m_angehaengt >= kMaxJoinedPages || !tabs.m_hWnd)
        return 0;
    // Only the first page makes room; later ones use the area already gained.
    if (!external && m_angehaengt == 0)
        MakeRoomForPages(tabs, right, page);
    return JoinTabPage(tabs, 1, window, icon, select, external);
}

// Tabs below m_eigeneTabs stand for the dialog's own controls, the others for joined windows.
// Controls in keepHidden are left as they are in both directions, so showing the page does not
// bring them up.
void CHvDialog::ShowTabPage(int32_t index, bool show, const std::vector<int>& page,
                            const std::vector<int>& keepHidden)
{
    if (index < m_eigeneTabs) {
        for (int id : page)
            if (HWND control = ::GetDlgItem(m_hWnd, id);
                control && std::find(keepHidden.begin(), keepHidden.end(), id) == keepHidden.end())
                ::ShowWindow(control, show ? SW_SHOW : SW_HIDE);
        return;
    }
    ShowJoinedPage(index, show);
}

int32_t CHvDialog::SwitchTabPage(CTabCtrl& tabs, int32_t shownTab, const std::vector<int>& page,
                                 const std::vector<int>& keepHidden)
{
    const int32_t selected = tabs.GetCurSel();
    // The old page is hidden before the new one appears, so a repeated choice of the same tab
    // still ends with it shown.
    ShowTabPage(shownTab, false, page, keepHidden);
    m_aktuellerTab = selected;
    ShowTabPage(selected, true, page, keepHidden);
    return selected;
}

// Shows the joined page whose tab is selected and hides the other joined ones. On an own tab all
// of them are hidden; the dialog's own controls are not touched here.
void CHvDialog::OnTabSelected()
{
    if (!m_pJoinTabs)
        return;
    m_aktuellerTab = m_pJoinTabs->GetCurSel();
    for (int32_t i = 0; i < m_angehaengt; ++i)
        ::ShowWindow(m_pAngehaengt[i]->m_hWnd, i + m_eigeneTabs == m_aktuellerTab ? SW_SHOW : SW_HIDE);
}

void CHvDialog::ShowJoinedPage(int32_t tab, bool show)
{
    const int32_t page = tab - m_eigeneTabs;
    // An own tab gives a negative number and a tab beyond the last page one that is too large;
    // both are ignored.
    if (page < 0 || page >= m_angehaengt || !m_pAngehaengt[page])
        return;
    lmConDlgActivateWnd(this, m_pAngehaengt[page]->m_hWnd, 0, show ? 1 : 0);
    ::ShowWindow(m_pAngehaengt[page]->m_hWnd, show ? SW_SHOW : SW_HIDE);
}

// Undoes the joining and then reports the end of the dialog. It has to run while the windows still
// exist, because destroying the tab control would destroy the pages that are its children.
void CHvDialog::CleanUpDlg(int32_t result)
{
    // Goes through every slot and not only up to the count, clearing each so that the destructor
    // finds nothing left.
    for (int32_t i = 0; i < kMaxJoinedPages; ++i) {
        CWnd* page = m_pAngehaengt[i];
        if (!page)
            continue;
        ::ShowWindow(page->m_hWnd, SW_HIDE);
        // After Detach the wrapper can be deleted without destroying the host's window.
        HWND window = page->Detach();
        ::SetParent(window, m_alteEltern[i]);
        delete page;
        m_pAngehaengt[i] = nullptr;
        m_alteEltern[i] = nullptr;
    }
    m_angehaengt = 0;
    m_aktuellerTab = 0;
    m_eigeneTabs = 0;
    if (m_pJoinTabs) {
        m_pJoinTabs->DeleteAllItems();
        if (m_pTabImages) {
            // The control lets go of the image list before its images are destroyed.
            m_pJoinTabs->SetImageList(nullptr);
            m_pTabImages->DeleteImageList();
        }
    }
    delete m_pTabImages;
    m_pTabImages = nullptr;
    if (m_pExternesFenster) {
        // The host's window is the host's: only the wrapper goes.
        m_pExternesFenster->Detach();
        delete m_pExternesFenster;
        m_pExternesFenster = nullptr;
        m_extern = 0;
    }
    // Comes last, when the pages are back with their parents and the counters stand at 0.
    lmConDlgEnd(this, result);
}

void CHvDialog::OnHelp()
{
    // Help goes to the joined page in front, if there is one; otherwise the dialog's own topic is
    // opened.
    if (m_angehaengt > 0 && m_aktuellerTab >= m_eigeneTabs && m_aktuellerTab - m_eigeneTabs < m_angehaengt) {
        lmConDlgHelp(this, m_pAngehaengt[m_aktuellerTab - m_eigeneTabs]->m_hWnd);
        return;
    }
    // MFC's base for dialog topics is 0x20000, so a help id of 200 asks for topic 0x200C8.
    GetHvDlgApp()->WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
}

void CHvDialog::OnShowWindow(BOOL show, UINT status)
{
    if (m_extern && m_pExternesFenster) {
        // The posted message comes back to this handler with show false and SW_PARENTCLOSING, and
        // the branch below then hides the dialog. JoinTabPage starts the same path. The hiding
        // itself arrives with another status and goes to the base class.
        if (show) {
            // The host's window stands in: the dialog hides again and the host's window comes up.
            ::PostMessageA(m_hWnd, WM_SHOWWINDOW, FALSE, SW_PARENTCLOSING);
            // The host can have destroyed its window in the meantime.
            if (::IsWindow(m_pExternesFenster->m_hWnd)) {
                ::PostMessageA(m_pExternesFenster->m_hWnd, WM_SHOWWINDOW, TRUE, 0);
                ::SetFocus(m_pExternesFenster->m_hWnd);
            }
            return;
        }
        if (status == SW_PARENTCLOSING) {
            ::ShowWindow(m_hWnd, SW_HIDE);
            return;
        }
    }
    CDialog::OnShowWindow(show, status);
}

namespace hvdlg {

int32_t HostJoinDialog(void* dialog, HWND window, HICON icon, int32_t select, int32_t external)
{
    // The call comes from the host's module; until the function returns, MFC must use this
    // library's resources and window maps.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The pointer must have been a CHvDialog pointer when it became void*, because the cast back
    // adjusts nothing. Null answers 0.
    return dialog ? static_cast<CHvDialog*>(dialog)->JoinDialog(window, icon, select, external) : 0;
}

int32_t HostSetData(void* dialog, int32_t object, int32_t controlId, const DlgTransferVariant* value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    // The ids change to unsigned here, so -1 from the host arrives as 4294967295.
    return dialog ? static_cast<CHvDialog*>(dialog)->SetData(static_cast<uint32_t>(object),
                                                             static_cast<uint32_t>(controlId), value)
                  : 0;
}

int32_t HostGetData(void* dialog, int32_t object, int32_t controlId, DlgTransferVariant* value)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return dialog ? static_cast<CHvDialog*>(dialog)->GetData(static_cast<uint32_t>(object),
                                                             static_cast<uint32_t>(controlId), value)
                  : 0;
}

int32_t HostExternalDlgClosed(void* dialog, int32_t result)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return dialog ? static_cast<CHvDialog*>(dialog)->ExternalDlgClosed(result) : 0;
}

int32_t HostEnableCalculation(void* dialog, int32_t flag)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return dialog ? static_cast<CHvDialog*>(dialog)->EnableCalculation(flag) : 0;
}

// Built at the first call and kept while the library is loaded, so the host may hold on to its
// address. The functions fill the structure by position and must stay in the order of its fields.
const HvLinkDialogCallbacks& HostConnectionTable()
{
    static const HvLinkDialogCallbacks table{HostJoinDialog, HostSetData, HostGetData, HostExternalDlgClosed,
                                             HostEnableCalculation};
    return table;
}

}  // namespace hvdlg
