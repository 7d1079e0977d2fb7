// The wrappers of the common controls: their operations are messages, a few with a record to fill.
#include <cstring>
#include <vector>

#include "mfc/AfxModuleState.h"
#include "mfc/CComboBoxEx.h"
#include "mfc/CHeaderCtrl.h"
#include "mfc/CListCtrl.h"
#include "mfc/CProgressCtrl.h"
#include "mfc/CRichEditCtrl.h"
#include "mfc/CSliderCtrl.h"
#include "mfc/CSpinButtonCtrl.h"
#include "mfc/CStatusBarCtrl.h"
#include "mfc/CTabCtrl.h"
#include "mfc/CToolBarCtrl.h"
#include "mfc/CToolTipCtrl.h"
#include "mfc/CTreeCtrl.h"
#include "win/WinResource.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CComboBoxEx, CComboBox)
IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL AfxInitRichEdit()
{
    InitCommonControls();
    return TRUE;
}

BOOL AfxInitRichEdit2() { return AfxInitRichEdit(); }

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)
IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

int CListCtrl::InsertItem(int index, LPCSTR text, int image)
{
    LVITEMA item{};
    // A negative image leaves LVIF_IMAGE out of the mask, so the iImage set below is ignored.
    item.mask = LVIF_TEXT | (image >= 0 ? LVIF_IMAGE : 0u);
    item.iItem = index;
    // The record serves reading and writing alike, hence the cast; inserting only reads the text.
    item.pszText = const_cast<LPSTR>(text);
    item.iImage = image;
    return InsertItem(&item);
}

int CListCtrl::GetItemText(int index, int subItem, LPSTR text, int length) const
{
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = text;
    item.cchTextMax = length;
    // The row travels in wParam, so iItem stays unset; the answer is the number of characters
    // copied.
    return static_cast<int>(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

CString CListCtrl::GetItemText(int index, int subItem) const
{
    // Grown until the text fits with room to spare.
    for (int size = 256;; size *= 4) {
        std::vector<char> buffer(static_cast<size_t>(size), '\0');
        const int copied = GetItemText(index, subItem, buffer.data(), size);
        // A copy that fills the buffer may have been cut: 255 characters in 256 bytes lead to
        // another try with 1024. The limit ends the loop in any case, the last try being 16 MiB,
        // and what has arrived by then is returned.
        if (copied < size - 1 || size > (1 << 22))
            return CString(buffer.data());
    }
}

BOOL CListCtrl::SetItemText(int index, int subItem, LPCSTR text)
{
    LVITEMA item{};
    item.iSubItem = subItem;
    item.pszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

DWORD_PTR CListCtrl::GetItemData(int index) const
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    // 0 stands both for a failed query and for an item whose data is 0.
    return GetItem(&item) ? static_cast<DWORD_PTR>(item.lParam) : 0;
}

BOOL CListCtrl::SetItemData(int index, DWORD_PTR data)
{
    LVITEMA item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    item.lParam = static_cast<LPARAM>(data);
    return SetItem(&item);
}

BOOL CListCtrl::SetItemState(int index, UINT state, UINT mask)
{
    LVITEMA item{};
    item.state = state;
    // Only the bits in the mask change: state 0 with mask LVIS_SELECTED deselects the item and
    // leaves its focus as it is.
    item.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item)));
}

int CListCtrl::HitTest(POINT point, UINT* flags) const
{
    LVHITTESTINFO info{point, 0, -1, 0};
    const int index = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return index;
}

BOOL CListCtrl::GetItemRect(int index, LPRECT rect, UINT code) const
{
    if (!rect)
        return FALSE;
    // The message reads from left which part of the item is meant and then overwrites it with the
    // answer, so this has to come before the send.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(SendMessage(LVM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA column{};
    // A negative width or subItem leaves its flag out, and the control then ignores the -1 in the
    // record.
    column.mask = LVCF_TEXT | LVCF_FMT | (width >= 0 ? LVCF_WIDTH : 0u) | (subItem >= 0 ? LVCF_SUBITEM : 0u);
    column.pszText = const_cast<LPSTR>(heading);
    column.fmt = format;
    column.cx = width;
    column.iSubItem = subItem;
    return InsertColumn(index, &column);
}

// The header window belongs to the list view, so the wrapper lets go of it here instead of taking
// it along when m_header is destroyed.
CListCtrl::~CListCtrl()
{
    if (m_header.m_hWnd)
        m_header.Detach();
}

// Attaches m_header on first use and hands out that same object each time. The pointer is good
// only while this CListCtrl lives and must not be deleted by the caller.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    HWND header = reinterpret_cast<HWND>(SendMessage(LVM_GETHEADER));
    if (!header)
        return nullptr;
    // The handle differs when the list view has a new header window; the old one is detached
    // first, since a wrapper holds one handle at a time.
    if (m_header.m_hWnd != header) {
        if (m_header.m_hWnd)
            m_header.Detach();
        if (!m_header.Attach(header))
            return nullptr;
    }
    return &m_header;
}

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text);
    return InsertItem(&insert);
}

HTREEITEM CTreeCtrl::InsertItem(LPCSTR text, int image, int selectedImage, HTREEITEM parent, HTREEITEM after)
{
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    // All three flags are set whatever the numbers are, unlike CListCtrl::InsertItem, which leaves
    // out a negative image.
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    return InsertItem(&insert);
}

CString CTreeCtrl::GetItemText(HTREEITEM item) const
{
    // Room for 1023 characters and the closing zero; longer text is cut, as there is no second try
    // here. A failed query gives an empty string.
    std::vector<char> text(1024, '\0');
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text.data();
    data.cchTextMax = static_cast<int>(text.size());
    return GetItem(&data) ? CString(text.data()) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, LPCSTR text)
{
    TVITEMA data{};
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = const_cast<LPSTR>(text);
    return SetItem(&data);
}

DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM item) const
{
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    // As in the list control, 0 may mean a failed query or data that is 0.
    return GetItem(&data) ? static_cast<DWORD_PTR>(data.lParam) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM item, DWORD_PTR value)
{
    TVITEMA data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    data.lParam = static_cast<LPARAM>(value);
    return SetItem(&data);
}

BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask)
{
    TVITEMA data{};
    data.mask = TVIF_STATE;
    data.hItem = item;
    data.state = state;
    // Bits outside the mask keep their value, so one state can be changed without reading the
    // others first.
    data.stateMask = mask;
    return SetItem(&data);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selectedImage) const
{
    TVITEMA data{};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    // On failure the caller's two numbers stay untouched.
    if (!GetItem(&data))
        return FALSE;
    image = data.iImage;
    selectedImage = data.iSelectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    TVITEMA data{};
    data.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    data.hItem = item;
    data.iImage = image;
    data.iSelectedImage = selectedImage;
    return SetItem(&data);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, LPRECT rect, BOOL textOnly) const
{
    if (!rect)
        return FALSE;
    // Copied as bytes because a RECT need not be aligned for a handle. It must come before the
    // send, which replaces it with the rectangle.
    std::memcpy(rect, &item, sizeof item);  // the item goes in where the answer comes out
    return static_cast<BOOL>(SendMessage(TVM_GETITEMRECT, static_cast<WPARAM>(textOnly), reinterpret_cast<LPARAM>(rect)));
}

HTREEITEM CTreeCtrl::HitTest(POINT point, UINT* flags) const
{
    TVHITTESTINFO info{point, 0, nullptr};
    SendMessage(TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
    if (flags)
        *flags = info.flags;
    return info.hItem;
}

IMPLEMENT_DYNAMIC(CStatusBarCtrl, CWnd)

int CStatusBarCtrl::GetTextLength(int part, int* type) const
{
    // One answer carries two values: 0x01000005 means five characters and type 0x0100.
    const LRESULT answer = SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(part));
    if (type)
        *type = HIWORD(answer);
    return LOWORD(answer);
}

CString CStatusBarCtrl::GetText(int part, int* type) const
{
    // SB_GETTEXTA is given no buffer size, so the length is asked for first and the buffer made to
    // fit, with one byte more for the closing zero. An empty part still gets a buffer of one byte.
    std::vector<char> text(static_cast<size_t>(GetTextLength(part)) + 1, '\0');
    const LRESULT answer = SendMessage(SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(text.data()));
    if (type)
        *type = HIWORD(answer);
    return CString(text.data());
}

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style)
{
    // Registers the tooltip window class, without which CreateEx would find nothing to create.
    InitCommonControls();
    return CreateEx(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                    parent ? parent->GetSafeHwnd() : nullptr, nullptr);
}

// A tool without a rectangle is the whole window, known by its handle.
void CToolTipCtrl::FillTool(TTTOOLINFOA& tool, CWnd* window, const RECT* rect, UINT_PTR id) const
{
    // Cleared as a whole, so callers need to set only what goes beyond naming the tool, and only
    // after this call.
    tool = TTTOOLINFOA{};
    tool.cbSize = sizeof tool;
    HWND handle = window ? window->GetSafeHwnd() : nullptr;
    // Both are needed for a rectangle tool; a rectangle without an id, or an id without a
    // rectangle, ends up as the whole-window form.
    if (rect && id) {
        tool.hwnd = handle;
        tool.uId = id;
        tool.rect = *rect;
    } else {
        tool.uFlags = TTF_IDISHWND;
        // A whole-window tool is filed under its parent, with its own handle as uId. A window
        // without a parent is filed under itself.
        tool.hwnd = handle ? ::GetParent(handle) : nullptr;
        if (!tool.hwnd)
            tool.hwnd = handle;
        tool.uId = reinterpret_cast<UINT_PTR>(handle);
    }
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCSTR text, const RECT* rect, UINT_PTR id)
{
    TTTOOLINFOA tool;
    FillTool(tool, window, rect, id);
    // Set after FillTool, which would clear it.
    tool.lpszText = const_cast<LPSTR>(text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
}

BOOL CToolTipCtrl::AddTool(CWnd* window, UINT textId, const RECT* rect, UINT_PTR id)
{
    TTTOOLINFOA tool;
    FillTool(tool, window, rect, id);
    tool.hinst = AfxGetResourceHandle();
    // The string's id takes the place of the pointer, and hinst says which module's resources hold
    // it: those current at the time of this call.
    tool.lpszText = MAKEINTRESOURCEA(textId);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id)
{
    TTTOOLINFOA tool;
    // A tool is found by its hwnd and uId, so it must be named just as AddTool named it. The
    // record's own rectangle is passed only to be non-null and so choose the rectangle form: id 7
    // gives uId 7, while id 0 gives the window's handle. Its contents play no part, as FillTool
    // clears them first.
    FillTool(tool, window, id ? &tool.rect : nullptr, id);
    SendMessage(TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CToolTipCtrl::UpdateTipText(LPCSTR text, CWnd* window, UINT_PTR id)
{
    TTTOOLINFOA tool;
    // The same choice of form as in DelTool: a non-zero id means a rectangle tool, 0 the whole
    // window.
    FillTool(tool, window, id ? &tool.rect : nullptr, id);
    tool.lpszText = const_cast<LPSTR>(text);
    SendMessage(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, const RECT* rect)
{
    TTTOOLINFOA tool;
    // The new rectangle reaches the record only together with a non-zero id; with id 0 the record
    // names the whole-window tool and its rectangle stays empty.
    FillTool(tool, window, rect, id);
    SendMessage(TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
}

int CToolBarCtrl::AddBitmap(int count, UINT bitmapId)
{
    // Names the bitmap by the current resource module and its id, while count says how many button
    // images it holds.
    TBADDBITMAP add{AfxGetResourceHandle(), bitmapId};
    return static_cast<int>(SendMessage(TB_ADDBITMAP, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(&add)));
}
