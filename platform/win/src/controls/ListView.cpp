// "SysListView32": items with sub-items in icon, small-icon, list and report views; the report
// view keeps a header of its columns.
#include <algorithm>
#include <utility>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "LabelEdit.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinMetrics.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinText.h"
#include "win/WinWindowGeometry.h"
#include "win/WinWindowValues.h"

namespace win::detail {

namespace {

// Keeps the items, columns and view settings of one list window, and draws, hit-tests and scrolls
// them from a layout worked out anew on each use. ListViewProcedure passes messages to helpers
// that share the window's ListViewState; Bounds and PartsOf give painting, hit testing and the
// rectangle messages the same geometry. State changes by mouse or key go through SetState, which
// asks the parent first and tells it afterwards. A notification can run parent code that destroys
// the window or changes the items, so many helpers take the handle and look the window up again.
constexpr int kHeaderId = 0;
constexpr int kIconCellWidth = 76;  // the icon view's grid
constexpr int kSmallCellWidth = 120;  // small-icon and list views
constexpr size_t kCallbackText = 260;  // the buffer a LVN_GETDISPINFO answer may fill

// A label or sub-item text. With `callback` set, `text` is empty and TextOf asks the parent each
// time the text is needed.
struct Text {
    std::string text;
    bool callback = false;
};

// One row or cell of the list. Its position in ListViewState::items is its index in messages, so
// inserting, deleting or sorting changes the index of other items.
struct Item {
    Text label;
    int image = 0;
    LPARAM param = 0;
    // LVIS_* bits. Bits 12 to 15 hold the one-based state image; for check boxes 1 is unchecked
    // and 2 is checked.
    UINT state = 0;
    int indent = 0;
    // Grows only when a sub-item text is set, so it may be shorter than the column count; TextOf
    // gives empty text for the rest.
    std::vector<Text> subItems;  // index 0 is sub-item 1
};

// A report column. The header child holds the same width, text and format at the same position, so
// a change here has to be sent there too.
struct ListViewColumn {
    int format = LVCFMT_LEFT;
    int width = 60;
    std::string text;
    // Which text of an item the column shows. It need not equal the column's position, for
    // instance after a column is inserted in front. The first column is painted with the label
    // regardless.
    int subItem = 0;
};

struct ListViewState : ClassState {
    std::vector<Item> items;
    std::vector<ListViewColumn> columns;
    // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE (0, 1, 2). The handles are the
    // caller's; nothing here destroys them.
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    HWND header = nullptr;
    DWORD extended = 0;
    UINT callbackMask = 0;
    int top = 0;  // first row shown (report and small-icon rows, list columns)
    // Index of the item with LVIS_FOCUSED, or -1. SetState keeps the bit and this index in step,
    // so the bit should not be set directly.
    int focus = -1;
    int mark = -1;  // where a Shift selection starts
    // CLR_DEFAULT is stored as it is and turned into a system colour at the time of use, so a
    // change of the system colours is followed.
    COLORREF background = CLR_DEFAULT;
    COLORREF text = CLR_DEFAULT;
    // CLR_DEFAULT here means that no background is filled behind the text of an unselected item.
    COLORREF textBackground = CLR_DEFAULT;
    // A press that may become a drag.
    int pressedItem = -1;
    POINT pressedAt{0, 0};
    bool dragStarted = false;
    bool askItems = false;  // the parent asked for NM_CUSTOMDRAW per item in this paint
    int editPending = -1;  // a click on the selected item's label renames it unless a double click follows
    SIZE iconSpacing{-1, -1};  // the icon view's grid as set; -1 where the default holds
};

constexpr UINT_PTR kEditTimer = 1;

// The view is a number in the type bits, not a set of flags, and LVS_ICON is 0: compare the result
// with ==, never test it with &.
DWORD View(const Window& w) { return w.style & LVS_TYPEMASK; }

// Height taken from the top of the client area by the header. It is 0 when the header is missing
// or hidden, so the row arithmetic needs no case for that.
int HeaderHeight(const ListViewState& s)
{
    if (!s.header || !IsWindowVisible(s.header))
        return 0;
    RECT r{};
    GetWindowRect(s.header, &r);
    return r.bottom - r.top;
}

// Height of a row in the views other than the icon view: the larger of the font height plus 2 and
// the small or state image height plus 1. With a font of 13 and images of 16 that is max(15, 17) =
// 17.
int RowHeight(Window& w, const ListViewState& s)
{
    int height = ControlFontHeight(w) + 2;
    for (int list : {LVSIL_SMALL, LVSIL_STATE}) {
        int cx = 0, cy = 0;
        if (s.images[list] && ImageList_GetIconSize(s.images[list], &cx, &cy))
            height = std::max(height, cy + 1);
    }
    return height;
}

// Size of a grid cell in the icon view; a spacing set by the caller replaces each default on its
// own. With 32 by 32 icons and a font height of 13 the default is max(76, 40) = 76 wide and 32 +
// 26 + 10 = 68 high, room for two lines of label.
SIZE IconCell(Window& w, const ListViewState& s)
{
    int cx = 32, cy = 32;
    if (s.images[LVSIL_NORMAL])
        ImageList_GetIconSize(s.images[LVSIL_NORMAL], &cx, &cy);
    return SIZE{s.iconSpacing.cx > 0 ? s.iconSpacing.cx : std::max(kIconCellWidth, cx + 8),
                s.iconSpacing.cy > 0 ? s.iconSpacing.cy : cy + 2 * ControlFontHeight(w) + 10};
}

int TotalColumnWidth(const ListViewState& s)
{
    int width = 0;
    for (const ListViewColumn& c : s.columns)
        width += c.width;
    return width;
}

// How many rows (report) or items per column (list) fit, at least one.
int VisibleRows(Window& w, const ListViewState& s)
{
    const RECT client = ClientArea(w);
    // A row that shows only in part is not counted: a client height of 200, a header of 20 and
    // rows of 17 give 180 / 17 = 10. The minimum of 1 matters because callers divide by this
    // value.
    return std::max(1, (client.bottom - HeaderHeight(s)) / RowHeight(w, s));
}

// Items side by side in the icon and small-icon views. At least one, however narrow the window,
// since the result is used as a divisor.
int PerRow(Window& w, const ListViewState& s)
{
    const RECT client = ClientArea(w);
    const int cell = View(w) == LVS_ICON ? IconCell(w, s).cx : kSmallCellWidth;
    return std::max(1, static_cast<int>(client.right) / cell);
}

// Rectangle of an item in client coordinates, from its index, the view and the scroll position. It
// does not check the index or clip: items scrolled out get coordinates outside the client area,
// which PaintItem uses to skip them.
RECT Bounds(Window& w, const ListViewState& s, int index)
{
    const int row = RowHeight(w, s);
    switch (View(w)) {
    case LVS_REPORT: {
        const int y = HeaderHeight(s) + (index - s.top) * row;
        return RECT{0, y, std::max(TotalColumnWidth(s), 1), y + row};
    }
    case LVS_LIST: {
        const int perColumn = VisibleRows(w, s);
        // `top` counts whole columns in this view. With 10 items per column and top 1, item 23
        // lies in column 23 / 10 - 1 = 1, row 3, so its left edge is at 120.
        const int column = index / perColumn - s.top;
        const int y = (index % perColumn) * row;
        return RECT{column * kSmallCellWidth, y, (column + 1) * kSmallCellWidth, y + row};
    }
    case LVS_SMALLICON: {
        const int perRow = PerRow(w, s);
        const int y = (index / perRow - s.top) * row;
        const int x = (index % perRow) * kSmallCellWidth;
        return RECT{x, y, x + kSmallCellWidth, y + row};
    }
    default: {
        const SIZE cell = IconCell(w, s);
        const int perRow = PerRow(w, s);
        // `top` counts rows of cells here, not items, so it is subtracted after the division.
        const int y = (index / perRow - s.top) * cell.cy;
        const int x = (index % perRow) * cell.cx;
        return RECT{x, y, x + cell.cx, y + cell.cy};
    }
    }
}

// The parts of an item: the state image, the icon and the label.
struct Parts {
    RECT state{}, icon{}, label{};
};

// Splits the bounds of an item into its parts. Painting, hit testing and label editing all use
// this, so a change of layout here moves all three together. A part that is absent stays an empty
// rectangle.
Parts PartsOf(Window& w, const ListViewState& s, int index)
{
    Parts p;
    const RECT b = Bounds(w, s, index);
    if (View(w) == LVS_ICON) {
        int cx = 32, cy = 32;
        if (s.images[LVSIL_NORMAL])
            ImageList_GetIconSize(s.images[LVSIL_NORMAL], &cx, &cy);
        // The icon is centred across the cell: a 32 wide icon in a cell from 0 to 76 runs from 22
        // to 54. The label takes the rest of the height, and the state image is a 16 pixel square
        // left of the icon's lower edge.
        p.icon = RECT{(b.left + b.right - cx) / 2, b.top + 2, (b.left + b.right + cx) / 2, b.top + 2 + cy};
        p.label = RECT{b.left + 2, p.icon.bottom + 2, b.right - 2, b.bottom};
        p.state = RECT{p.icon.left - 16, p.icon.bottom - 16, p.icon.left, p.icon.bottom};
        return p;
    }
    int x = b.left + 2;
    // The space for the state image is a square of the row height. It is kept for every item once
    // there is a state list or check boxes, so that the labels line up even where an item has no
    // state image.
    if (s.images[LVSIL_STATE] || (s.extended & LVS_EX_CHECKBOXES)) {
        const int size = b.bottom - b.top;
        p.state = RECT{x, b.top, x + size, b.bottom};
        x += size;
    }
    int cx = 0, cy = 0;
    if (s.images[LVSIL_SMALL])
        ImageList_GetIconSize(s.images[LVSIL_SMALL], &cx, &cy);
    p.icon = RECT{x, b.top, x + cx, b.bottom};
    x += cx + (cx ? 2 : 0);
    // In the report view the label ends with the first column; the max below keeps the rectangle
    // from turning inside out when that column is narrower than the images.
    const int labelRight = View(w) == LVS_REPORT && !s.columns.empty() ? b.left + s.columns[0].width : b.right;
    p.label = RECT{x, b.top, std::max(x, labelRight), b.bottom};
    return p;
}

// The texts and image of an item as the parent gives them for callback items.
std::string TextOf(Window& w, ListViewState& s, int index, int subItem)
{
    Item& item = s.items[static_cast<size_t>(index)];
    // Sub-item n is stored at n - 1. A negative number becomes huge in the cast and fails the size
    // test, so it gives empty text like one never set. The item index itself must be valid.
    const Text* t = subItem == 0 ? &item.label
                                 : (static_cast<size_t>(subItem) <= item.subItems.size() ? &item.subItems[static_cast<size_t>(subItem - 1)] : nullptr);
    if (!t)
        return std::string();
    if (!t->callback)
        return t->text;
    // The parent may fill this buffer or point pszText at a string of its own; both are accepted
    // below. The buffer starts out zeroed, so an unanswered request reads as empty text.
    char buffer[kCallbackText] = "";
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_TEXT;
    info.item.iItem = index;
    info.item.iSubItem = subItem;
    info.item.pszText = buffer;
    info.item.cchTextMax = static_cast<int>(sizeof buffer);
    info.item.lParam = item.param;
    SendNotify(w, info.hdr, LVN_GETDISPINFOA);
    // An answer that points nowhere usable draws empty text.
    if (!info.item.pszText || info.item.pszText == LPSTR_TEXTCALLBACKA)
        return std::string();
    // The parent may have filled the whole buffer without a terminating zero, so the length is
    // bounded by the buffer size.
    if (info.item.pszText == buffer)
        return std::string(buffer, strnlen(buffer, sizeof buffer));
    return std::string(info.item.pszText);
}

// Image index of an item, asked from the parent for I_IMAGECALLBACK. The request starts at -1, so
// without an answer PaintItem draws no image.
int ImageOf(Window& w, ListViewState& s, int index)
{
    Item& item = s.items[static_cast<size_t>(index)];
    if (item.image != I_IMAGECALLBACK)
        return item.image;
    NMLVDISPINFOA info{};
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = index;
    info.item.iImage = -1;
    info.item.lParam = item.param;
    SendNotify(w, info.hdr, LVN_GETDISPINFOA);
    return info.item.iImage;
}

// Sends an NMLISTVIEW and returns the parent's answer, which SetState reads as a refusal. The
// item's param is added when the index exists; notices about the whole list or a column pass -1
// and carry 0.
LRESULT NotifyItem(Window& w, UINT code, int index, int subItem = 0, UINT newState = 0, UINT oldState = 0,
                   UINT changed = 0, POINT at = POINT{0, 0})
{
    NMLISTVIEW notice{};
    notice.iItem = index;
    notice.iSubItem = subItem;
    notice.uNewState = newState;
    notice.uOldState = oldState;
    notice.uChanged = changed;
    notice.ptAction = at;
    auto& s = ControlState<ListViewState>(w);
    if (index >= 0 && static_cast<size_t>(index) < s.items.size())
        notice.lParam = s.items[static_cast<size_t>(index)].param;
    return SendNotify(w, notice.hdr, code);
}

// Repaints one item. An index outside the list is ignored, so a caller may pass -1.
void InvalidateItem(Window& w, ListViewState& s, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= s.items.size())
        return;
    RECT r = Bounds(w, s, index);
    // The area is stretched to the right edge of the client area, so whatever is drawn beyond the
    // item's own bounds on that line is renewed as well.
    r.right = std::max<LONG>(r.right, ClientArea(w).right);
    InvalidateClient(w, &r, true, true);
}

// Changes an item's state under `mask`, asking the parent first; false when refused.
bool SetState(HWND handle, int index, UINT state, UINT mask)
{
    auto w = Find(handle);
    if (!w)
        return false;
    ListViewState& s = ControlState<ListViewState>(*w);
    // The index is used unchecked here; callers have to pass one that exists.
    Item& item = s.items[static_cast<size_t>(index)];
    const UINT old = item.state;
    // Only the bits in `mask` change: a selected and focused item given state 0 with mask
    // LVIS_SELECTED stays focused. When nothing changes, the function succeeds without telling the
    // parent.
    const UINT next = (old & ~mask) | (state & mask);
    if (next == old)
        return true;
    // A nonzero answer to LVN_ITEMCHANGING refuses the change. The parent may also destroy the
    // window or delete items while it handles the notice, hence the checks of handle and index
    // before anything is written.
    if (NotifyItem(*w, LVN_ITEMCHANGING, index, 0, next, old, LVIF_STATE) || !Find(handle))
        return false;
    if (index >= static_cast<int>(s.items.size()))
        return false;
    s.items[static_cast<size_t>(index)].state = next;
    if ((next & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) {
        if (s.focus >= 0 && s.focus != index && static_cast<size_t>(s.focus) < s.items.size()) {
            const int before = s.focus;
            // Set before the nested call on purpose: that call takes the focus bit from the old
            // item and would reset s.focus to -1 if it still named that item. The nested call only
            // clears the bit, so it goes no deeper.
            s.focus = index;
            SetState(handle, before, 0, LVIS_FOCUSED);
        }
        s.focus = index;
    } else if (!(next & LVIS_FOCUSED) && s.focus == index) {
        s.focus = -1;
    }
    InvalidateItem(*w, s, index);
    NotifyItem(*w, LVN_ITEMCHANGED, index, 0, next, old, LVIF_STATE);
    return true;
}

// Applies a state to the items that do not have it yet, each with its own pair of notifications.
// The size is read again on each pass because the parent can delete items meanwhile.
void SetStateOfAll(HWND handle, UINT state, UINT mask)
{
    auto w = Find(handle);
    if (!w)
        return;
    ListViewState& s = ControlState<ListViewState>(*w);
    for (size_t i = 0; i < s.items.size(); ++i)
        if (((s.items[i].state & mask) != (state & mask)))
            SetState(handle, static_cast<int>(i), state, mask);
}

// Scrolls by the smallest amount that brings the item fully into the page. Index, `top` and page
// are first brought to the unit of the view: rows in a report, columns in a list, rows of cells
// otherwise.
void EnsureVisible(Window& w, ListViewState& s, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= s.items.size())
        return;
    int line = index, page = VisibleRows(w, s);
    if (View(w) == LVS_LIST) {
        line = index / VisibleRows(w, s);
        page = std::max(1, static_cast<int>(ClientArea(w).right) / kSmallCellWidth);
    } else if (View(w) != LVS_REPORT) {
        const int cellHeight = View(w) == LVS_ICON ? IconCell(w, s).cy : RowHeight(w, s);
        line = index / PerRow(w, s);
        page = std::max(1, static_cast<int>(ClientArea(w).bottom) / cellHeight);
    }
    const int before = s.top;
    if (line < s.top)
        s.top = line;
    else if (line >= s.top + page)
        s.top = line - page + 1;
    if (s.top != before)
        InvalidateClient(w, nullptr, true, true);
}

// Index of the item under a client point, or -1, with the part that was hit in `flags`. Empty
// space inside a cell is not a hit: the point must lie on the state image, the icon or the label.
int ListViewHitTest(Window& w, ListViewState& s, POINT p, UINT& flags)
{
    flags = LVHT_NOWHERE;
    if (p.y < HeaderHeight(s))
        return -1;
    int first = 0, last = static_cast<int>(s.items.size()) - 1;
    if (View(w) == LVS_REPORT) {
        // Rows of a report have equal height, so the one candidate follows from the y coordinate.
        // The other views test the items one by one.
        first = s.top + (p.y - HeaderHeight(s)) / RowHeight(w, s);
        last = first;
    }
    for (int i = std::max(first, 0); i <= last && static_cast<size_t>(i) < s.items.size(); ++i) {
        const Parts parts = PartsOf(w, s, i);
        // With full-row selection a point in any other column counts as the label. Without it only
        // the parts in the first column can be hit.
        const bool fullRow = View(w) == LVS_REPORT && (s.extended & LVS_EX_FULLROWSELECT);
        if (Contains(parts.state, p))
            flags = LVHT_ONITEMSTATEICON;
        else if (Contains(parts.icon, p))
            flags = LVHT_ONITEMICON;
        else if (Contains(parts.label, p) || (fullRow && Contains(Bounds(w, s, i), p)))
            flags = LVHT_ONITEMLABEL;
        if (flags != LVHT_NOWHERE)
            return i;
    }
    return -1;
}

// The high bit of GetKeyState tells that the key is down; the low bit is the toggle state and is
// ignored.
bool Modifier(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// Selection by a click or a key on `index`, with Ctrl and Shift as they are held.
void SelectFrom(HWND handle, int index, bool control, bool shift)
{
    auto w = Find(handle);
    if (!w)
        return;
    ListViewState& s = ControlState<ListViewState>(*w);
    if (index < 0 || static_cast<size_t>(index) >= s.items.size())
        return;
    const bool single = (w->style & LVS_SINGLESEL) != 0;
    // A plain click leaves just this item selected. A single-selection list takes this way even
    // with Ctrl or Shift held. The others are cleared first, so the parent sees the deselections
    // before the new selection.
    if (single || (!control && !shift)) {
        for (size_t i = 0; i < s.items.size(); ++i)
            if (static_cast<int>(i) != index && (s.items[i].state & LVIS_SELECTED))
                SetState(handle, static_cast<int>(i), 0, LVIS_SELECTED);
        SetState(handle, index, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        s.mark = index;
    } else if (shift) {
        // The range runs between the mark and the item in either direction: mark 5 and index 2
        // select 2 to 5. Without a mark it starts at item 0. The mark is not moved, so further
        // Shift clicks extend from the same place.
        const int from = std::min(std::max(s.mark, 0), index), to = std::max(std::max(s.mark, 0), index);
        for (size_t i = 0; i < s.items.size(); ++i) {
            const bool inside = static_cast<int>(i) >= from && static_cast<int>(i) <= to;
            // With Ctrl held too, the range is added and the items outside it keep their state;
            // with Shift alone they are deselected.
            if (inside || !control)
                SetState(handle, static_cast<int>(i), inside ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        SetState(handle, index, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        // Ctrl alone toggles this item, leaves the others as they are and makes it the start of
        // the next Shift range.
        const UINT now = s.items[static_cast<size_t>(index)].state & LVIS_SELECTED;
        SetState(handle, index, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        s.mark = index;
    }
    if (auto again = Find(handle))
        EnsureVisible(*again, ControlState<ListViewState>(*again), index);
}

// Places the header along the top and shows it only in a report without LVS_NOCOLUMNHEADER. Call
// it after a change of size, style, font or columns, since HeaderHeight reads the position set
// here.
void LayoutHeader(Window& w, ListViewState& s)
{
    if (!s.header)
        return;
    const bool shown = View(w) == LVS_REPORT && !(w.style & LVS_NOCOLUMNHEADER);
    RECT area = ClientArea(w);
    WINDOWPOS place{};
    HDLAYOUT layout{&area, &place};
    // The header writes its wanted position into `place` through the pointers in `layout`, so both
    // have to be filled in before the send. The width is then raised to the sum of the columns
    // where they are wider than the window.
    SendMessageA(s.header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
    SetWindowPos(s.header, nullptr, place.x, place.y, std::max(place.cx, TotalColumnWidth(s)), place.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE | (shown ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

// Sets the vertical bar from the item count, the page and `top`. Inserting and deleting do not
// call this; they invalidate, and the paint that follows brings the bar up to date.
void ListViewUpdateScrollBar(Window& w, ListViewState& s)
{
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
    int lines = static_cast<int>(s.items.size()), page = VisibleRows(w, s);
    if (View(w) == LVS_LIST) {
        return;  // a list view scrolls sideways by whole columns, with the keys
    } else if (View(w) != LVS_REPORT) {
        const int perRow = PerRow(w, s);
        // Rounds up, so that a last row with few items counts: 10 items at 4 per row give (10 + 3)
        // / 4 = 3 lines.
        lines = (lines + perRow - 1) / perRow;
        const int cellHeight = View(w) == LVS_ICON ? IconCell(w, s).cy : RowHeight(w, s);
        page = std::max(1, static_cast<int>(ClientArea(w).bottom) / cellHeight);
    }
    // The maximum of a scroll range is itself a position, so 100 lines give a range from 0 to 99.
    info.nMax = std::max(0, lines - 1);
    info.nPage = static_cast<UINT>(page);
    info.nPos = s.top;
    SetScrollInfo(w.handle, SB_VERT, &info, TRUE);
}

void PaintItem(Window& w, ListViewState& s, HDC dc, int index, const RECT& client)
{
    const Item& item = s.items[static_cast<size_t>(index)];
    const RECT bounds = Bounds(w, s, index);
    if (bounds.bottom <= 0 || bounds.top >= client.bottom || bounds.right <= 0 || bounds.left >= client.right)
        return;
    const bool focused = GetFocus() == w.handle;
    // The highlight is left out while another window has the focus, unless LVS_SHOWSELALWAYS is
    // set. The item's state itself does not change.
    const bool selected = (item.state & LVIS_SELECTED) && (focused || (w.style & LVS_SHOWSELALWAYS));
    NMLVCUSTOMDRAW draw{};
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.hdc = dc;
    draw.nmcd.rc = bounds;
    draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(index);
    draw.nmcd.uItemState = (selected ? CDIS_SELECTED : 0) | (index == s.focus ? CDIS_FOCUS : 0);
    draw.nmcd.lItemlParam = item.param;
    // The colours are settled before the parent is asked, because it may overwrite them in `draw`
    // while handling NM_CUSTOMDRAW. The drawing below has to read them from `draw` and not from
    // the list's state.
    draw.clrText = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : (s.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.text);
    draw.clrTextBk = selected ? GetSysColor(COLOR_HIGHLIGHT) : (s.textBackground == CLR_DEFAULT ? CLR_NONE : s.textBackground);
    const LRESULT answer = s.askItems ? SendNotify(w, draw.nmcd.hdr, NM_CUSTOMDRAW) : CDRF_DODEFAULT;
    if (answer & CDRF_SKIPDEFAULT)
        return;
    const Parts parts = PartsOf(w, s, index);
    // The state image: a check box, or the caller's state list.
    const UINT stateImage = (item.state & LVIS_STATEIMAGEMASK) >> 12;
    // State images count from 1 and 0 means none, while image lists count from 0, hence the - 1.
    if (s.images[LVSIL_STATE] && stateImage > 0) {
        ImageList_Draw(s.images[LVSIL_STATE], static_cast<int>(stateImage) - 1, dc, parts.state.left, parts.state.top,
                       ILD_TRANSPARENT);
    } else if (s.extended & LVS_EX_CHECKBOXES) {
        RECT box{parts.state.left + 2, parts.state.top + 2, parts.state.right - 2, parts.state.bottom - 2};
        DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (stateImage == 2 ? DFCS_CHECKED : 0));
    }
    const int list = View(w) == LVS_ICON ? LVSIL_NORMAL : LVSIL_SMALL;
    if (s.images[list]) {
        // Asked only when there is an image list to draw from, which spares the parent a callback.
        const int image = ImageOf(w, s, index);
        if (image >= 0)
            ImageList_Draw(s.images[list], image, dc, parts.icon.left, parts.icon.top, selected ? ILD_SELECTED : ILD_TRANSPARENT);
    }
    // This rectangle is the area that is filled and framed. With full-row selection it reaches
    // across all columns, so it has to be filled before the texts of the other columns are drawn
    // on it.
    RECT label = parts.label;
    if (View(w) == LVS_REPORT && (s.extended & LVS_EX_FULLROWSELECT))
        label.right = bounds.right;
    const std::string text = TextOf(w, s, index, 0);
    if (draw.clrTextBk != CLR_NONE) {
        FillWithColour(dc, label, draw.clrTextBk);
    }
    SetTextColor(dc, draw.clrText);
    // A whole row's highlight still keeps the label's text in its own column.
    RECT textArea{label.left + 2, label.top, parts.label.right - 2, label.bottom};
    const UINT format = View(w) == LVS_ICON ? DT_CENTER | DT_WORDBREAK | DT_END_ELLIPSIS | DT_NOPREFIX
                                            : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &textArea, format);
    if (View(w) == LVS_REPORT) {
        // The remaining columns start where the first one ends. Each looks up its text by its own
        // sub-item number, not by its position.
        int x = s.columns.empty() ? bounds.right : s.columns[0].width;
        for (size_t c = 1; c < s.columns.size(); ++c) {
            RECT cell{x + 6, bounds.top, x + s.columns[c].width - 6, bounds.bottom};
            const std::string sub = TextOf(w, s, index, s.columns[c].subItem);
            // A highlight that covers only the label leaves the other cells on the normal
            // background, so they keep the normal text colour unless the whole row is highlighted.
            SetTextColor(dc, (s.extended & LVS_EX_FULLROWSELECT) && selected ? draw.clrText
                                                                             : (s.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.text));
            // The two low bits of the format hold the justification: left 0, right 1, centre 2.
            // Other flags in the format must not take part in the comparison.
            const int align = s.columns[c].format & 3;
            DrawTextA(dc, sub.c_str(), static_cast<int>(sub.size()), &cell,
                      DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                          (align == LVCFMT_RIGHT ? DT_RIGHT : align == LVCFMT_CENTER ? DT_CENTER : DT_LEFT));
            x += s.columns[c].width;
        }
    }
    if (index == s.focus && focused)
        DrawFocusRect(dc, &label);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        draw.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        SendNotify(w, draw.nmcd.hdr, NM_CUSTOMDRAW);
    }
}

// Draws the whole control into `dc`: the custom-draw opening, the visible items, the grid lines
// over them and the closing notice. The parent can take over the drawing entirely at the first
// step.
void PaintList(Window& w, HDC dc)
{
    ListViewState& s = ControlState<ListViewState>(w);
    const RECT client = ClientArea(w);
    const LRESULT answer = BeginCustomDraw(w, dc, s.background);
    if (answer & CDRF_SKIPDEFAULT)
        return;
    // Remembered for PaintItem, which notifies the parent per item only when it has asked for that
    // in this paint.
    s.askItems = (answer & CDRF_NOTIFYITEMDRAW) != 0;
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    // Only the items that can show are visited.
    int first = 0, last = static_cast<int>(s.items.size()) - 1;
    if (View(w) == LVS_REPORT) {
        first = s.top;
        // `last` is inclusive, so this visits one row more than fits in full and thereby covers a
        // row cut off at the bottom. PaintItem drops it when it lies outside.
        last = std::min(last, s.top + VisibleRows(w, s));
    } else if (View(w) == LVS_LIST) {
        first = s.top * VisibleRows(w, s);
        // One column is added for the one cut off at the right: a client width of 250 holds 250 /
        // 120 = 2 whole columns, and a third can show in part.
        last = std::min(last, first + VisibleRows(w, s) * (static_cast<int>(client.right) / kSmallCellWidth + 1));
    } else {
        const int perRow = PerRow(w, s);
        const int cellHeight = View(w) == LVS_ICON ? IconCell(w, s).cy : RowHeight(w, s);
        first = s.top * perRow;
        last = std::min(last, first + perRow * (static_cast<int>(client.bottom) / cellHeight + 1));
    }
    for (int i = first; i <= last; ++i)
        PaintItem(w, s, dc, i, client);
    if (View(w) == LVS_REPORT && (s.extended & LVS_EX_GRIDLINES)) {
        HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        const int row = RowHeight(w, s);
        // The line is drawn on the last pixel of each row and continues below the last item down
        // to the window's edge.
        for (int y = HeaderHeight(s) + row - 1; y < client.bottom; y += row) {
            MoveToEx(dc, 0, y, nullptr);
            LineTo(dc, TotalColumnWidth(s), y);
        }
        int x = 0;
        for (const ListViewColumn& c : s.columns) {
            x += c.width;
            MoveToEx(dc, x - 1, HeaderHeight(s), nullptr);
            LineTo(dc, x - 1, client.bottom);
        }
        // The pen has to be out of the device context before it is deleted.
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
    SelectObject(dc, oldFont);
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMCUSTOMDRAW draw{};
        draw.dwDrawStage = CDDS_POSTPAINT;
        draw.hdc = dc;
        draw.rc = client;
        SendNotify(w, draw.hdr, NM_CUSTOMDRAW);
    }
}

// Copies a text given by the caller; null becomes empty text. LPSTR_TEXTCALLBACKA is a marker and
// not a readable address, so it has to be tested before the pointer is used.
Text TextFrom(LPSTR text)
{
    if (text == LPSTR_TEXTCALLBACKA)
        return Text{std::string(), true};
    return Text{text ? std::string(text) : std::string(), false};
}

bool ListViewSetItem(Window& w, ListViewState& s, const LVITEMA& in)
{
    if (in.iItem < 0 || static_cast<size_t>(in.iItem) >= s.items.size() || in.iSubItem < 0)
        return false;
    Item& item = s.items[static_cast<size_t>(in.iItem)];
    // A sub-item holds nothing but text, so a request without LVIF_TEXT fails. Setting sub-item 3
    // of an item that has one grows the vector to three and leaves the second empty.
    if (in.iSubItem > 0) {
        if (!(in.mask & LVIF_TEXT))
            return false;
        if (item.subItems.size() < static_cast<size_t>(in.iSubItem))
            item.subItems.resize(static_cast<size_t>(in.iSubItem));
        item.subItems[static_cast<size_t>(in.iSubItem - 1)] = TextFrom(in.pszText);
    } else {
        if (in.mask & LVIF_TEXT)
            item.label = TextFrom(in.pszText);
        if (in.mask & LVIF_IMAGE)
            item.image = in.iImage;
        if (in.mask & LVIF_PARAM)
            item.param = in.lParam;
        if (in.mask & LVIF_INDENT)
            item.indent = in.iIndent;
    }
    InvalidateItem(w, s, in.iItem);
    // State comes last and goes through SetState, so the parent can refuse it. The result is then
    // false, although the other fields are already stored.
    if ((in.mask & LVIF_STATE) && in.iSubItem == 0)
        return SetState(w.handle, in.iItem, in.state, in.stateMask);
    return true;
}

// Fills in the fields named by the mask. For text the caller supplies the buffer and its size;
// callback texts and images are asked from the parent at this point.
bool ListViewGetItem(Window& w, ListViewState& s, LVITEMA& out)
{
    if (out.iItem < 0 || static_cast<size_t>(out.iItem) >= s.items.size() || out.iSubItem < 0)
        return false;
    const Item& item = s.items[static_cast<size_t>(out.iItem)];
    if (out.mask & LVIF_TEXT)
        CopyTextTo(TextOf(w, s, out.iItem, out.iSubItem), out.pszText, out.cchTextMax);
    if (out.mask & LVIF_IMAGE)
        out.iImage = ImageOf(w, s, out.iItem);
    if (out.mask & LVIF_PARAM)
        out.lParam = item.param;
    if (out.mask & LVIF_STATE)
        out.state = item.state & out.stateMask;
    if (out.mask & LVIF_INDENT)
        out.iIndent = item.indent;
    return true;
}

// Adds an item and returns the index it got, which can differ from the one asked for: a position
// past the end appends, and a sorting style picks the place. Sub-items cannot be inserted, only
// set afterwards.
int ListViewInsert(Window& w, ListViewState& s, const LVITEMA& in)
{
    if (in.iSubItem != 0 || in.iItem < 0)
        return -1;
    Item item;
    if (in.mask & LVIF_TEXT)
        item.label = TextFrom(in.pszText);
    if (in.mask & LVIF_IMAGE)
        item.image = in.iImage;
    if (in.mask & LVIF_PARAM)
        item.param = in.lParam;
    if (in.mask & LVIF_INDENT)
        item.indent = in.iIndent;
    // The focus bit is dropped because s.focus would not follow it; giving an item the focus is
    // left to SetState.
    if (in.mask & LVIF_STATE)
        item.state = in.state & in.stateMask & ~LVIS_FOCUSED;
    // State image 1 is the empty check box. A state image given by the caller is kept.
    if ((s.extended & LVS_EX_CHECKBOXES) && !(item.state & LVIS_STATEIMAGEMASK))
        item.state |= INDEXTOSTATEIMAGEMASK(1);
    size_t at = std::min<size_t>(static_cast<size_t>(in.iItem), s.items.size());
    // A callback label has no text stored to compare, so such an item goes to the requested
    // position even in a sorted list.
    if ((w.style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !item.label.callback) {
        const bool down = (w.style & LVS_SORTDESCENDING) != 0;
        const std::string key = FoldCase(item.label.text);
        at = 0;
        while (at < s.items.size()) {
            const std::string other = FoldCase(s.items[at].label.text);
            // The scan stops at the first item that belongs strictly after the new one, so an
            // equal label is passed and the new item lands behind it: "b" put into a, b, c gets
            // index 2.
            if (down ? other < key : other > key)
                break;
            ++at;
        }
    }
    s.items.insert(s.items.begin() + static_cast<long>(at), std::move(item));
    // Items from the insertion point on moved up by one, so the focus and the mark move with their
    // items.
    if (s.focus >= static_cast<int>(at))
        ++s.focus;
    if (s.mark >= static_cast<int>(at))
        ++s.mark;
    InvalidateClient(w, nullptr, true, true);
    NotifyItem(w, LVN_INSERTITEM, static_cast<int>(at));
    return static_cast<int>(at);
}

// Removes an item after telling the parent, which can still read it during LVN_DELETEITEM. The
// handler may destroy the window or delete items itself, so both are checked again before the
// erase.
bool Delete(HWND handle, int index)
{
    auto w = Find(handle);
    if (!w)
        return false;
    ListViewState& s = ControlState<ListViewState>(*w);
    if (index < 0 || static_cast<size_t>(index) >= s.items.size())
        return false;
    NotifyItem(*w, LVN_DELETEITEM, index);
    if (!Find(handle) || static_cast<size_t>(index) >= s.items.size())
        return false;
    s.items.erase(s.items.begin() + index);
    // Keeps the indices on the same items: with the focus on 5, deleting 3 moves it to 4, and
    // deleting 5 leaves no focus.
    if (s.focus == index)
        s.focus = -1;
    else if (s.focus > index)
        --s.focus;
    if (s.mark >= index)
        s.mark = s.mark == index ? -1 : s.mark - 1;
    s.top = std::min(s.top, std::max(0, static_cast<int>(s.items.size()) - 1));
    InvalidateClient(*w, nullptr, true, true);
    return true;
}

// Next item after `start` that has all the wanted states, or -1. The start item itself is not
// tested. Without state flags each item matches, so the call simply walks the list.
int NextItem(Window& w, const ListViewState& s, int start, UINT flags)
{
    const int count = static_cast<int>(s.items.size());
    UINT wanted = 0;
    if (flags & LVNI_FOCUSED)
        wanted |= LVIS_FOCUSED;
    if (flags & LVNI_SELECTED)
        wanted |= LVIS_SELECTED;
    if (flags & LVNI_CUT)
        wanted |= LVIS_CUT;
    if (flags & LVNI_DROPHILITED)
        wanted |= LVIS_DROPHILITED;
    int step = 1;
    // A direction turns the search into steps of fixed size. In an icon view with 4 per row,
    // LVNI_BELOW from 5 looks at 9, then 13; in a list view left and right step by a whole column.
    // Here `start` must be an existing item, while the plain search takes -1 for the beginning.
    if (flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
        const bool rows = View(w) == LVS_ICON || View(w) == LVS_SMALLICON;
        const int across = rows ? PerRow(const_cast<Window&>(w), s) : 1;
        if (View(w) == LVS_LIST)
            step = (flags & (LVNI_TOLEFT | LVNI_TORIGHT)) ? VisibleRows(const_cast<Window&>(w), s) : 1;
        else
            step = (flags & (LVNI_ABOVE | LVNI_BELOW)) ? across : 1;
        if (flags & (LVNI_ABOVE | LVNI_TOLEFT))
            step = -step;
        if (start < 0 || start >= count)
            return -1;
        for (int i = start + step; i >= 0 && i < count; i += step)
            if ((s.items[static_cast<size_t>(i)].state & wanted) == wanted)
                return i;
        return -1;
    }
    for (int i = start < 0 ? 0 : start + 1; i < count; ++i)
        if ((s.items[static_cast<size_t>(i)].state & wanted) == wanted)
            return i;
    return -1;
}

// Searches after `start` for a param or a label, ignoring case. LVFI_PARAM wins over the text
// flags, and LVFI_PARTIAL matches the beginning of the label. Callback labels are asked from the
// parent for each item tried.
int FindItem(Window& w, ListViewState& s, int start, const LVFINDINFOA& find)
{
    const int count = static_cast<int>(s.items.size());
    const std::string wanted = find.psz ? FoldCase(find.psz) : std::string();
    auto matches = [&](int i) {
        if (find.flags & LVFI_PARAM)
            return s.items[static_cast<size_t>(i)].param == find.lParam;
        if (find.flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const std::string text = FoldCase(TextOf(w, s, i, 0));
            return (find.flags & LVFI_PARTIAL) ? text.compare(0, wanted.size(), wanted) == 0 : text == wanted;
        }
        return false;
    };
    const int from = start < 0 ? 0 : start + 1;
    for (int i = from; i < count; ++i)
        if (matches(i))
            return i;
    if (find.flags & LVFI_WRAP)
        for (int i = 0; i < std::min(from, count); ++i)
            if (matches(i))
                return i;
    return -1;
}

// Sorts with the caller's function, which gets either the params or, with `byIndex`, the indices
// from before the sort. Items that compare equal keep their order.
void Sort(Window& w, ListViewState& s, PFNLVCOMPARE compare, LPARAM value, bool byIndex)
{
    if (!compare)
        return;
    // Indices are sorted instead of items. The items stay in place while the caller's function
    // runs, so the indices it is given still name the right ones if it queries the list.
    std::vector<size_t> order(s.items.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const LPARAM left = byIndex ? static_cast<LPARAM>(a) : s.items[a].param;
        const LPARAM right = byIndex ? static_cast<LPARAM>(b) : s.items[b].param;
        return compare(left, right, value) < 0;
    });
    std::vector<Item> sorted;
    sorted.reserve(s.items.size());
    int focus = -1, mark = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        // order[i] is the old index of the item now at i. With the order 2, 0, 1 and the focus on
        // 0, the focus goes to 1.
        if (static_cast<int>(order[i]) == s.focus)
            focus = static_cast<int>(i);
        if (static_cast<int>(order[i]) == s.mark)
            mark = static_cast<int>(i);
        sorted.push_back(std::move(s.items[order[i]]));
    }
    s.items = std::move(sorted);
    s.focus = focus;
    s.mark = mark;
    InvalidateClient(w, nullptr, true, true);
}

// Keys: LVN_KEYDOWN first, then moves of the focus and selection.
// Puts an edit over the item's label, unless the parent refuses; the parent decides at the end
// whether the typed text becomes the label.
HWND EditLabel(HWND handle, int index)
{
    auto w = Find(handle);
    if (!w)
        return nullptr;
    ListViewState& s = ControlState<ListViewState>(*w);
    if (index < 0 || static_cast<size_t>(index) >= s.items.size())
        return nullptr;
    // Scrolled into view first, because the edit is placed over the label's rectangle as it is on
    // the screen.
    EnsureVisible(*w, s, index);
    std::string text = TextOf(*w, s, index, 0);
    const LPARAM param = s.items[static_cast<size_t>(index)].param;
    NMLVDISPINFOA begin{};
    begin.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    begin.item.iItem = index;
    begin.item.pszText = text.data();
    begin.item.cchTextMax = static_cast<int>(text.size()) + 1;
    begin.item.state = s.items[static_cast<size_t>(index)].state;
    begin.item.lParam = param;
    // A nonzero answer refuses the edit. The window and the item are checked again, since the
    // handler may have removed either.
    if (SendNotify(*w, begin.hdr, LVN_BEGINLABELEDITA) || !(w = Find(handle)) ||
        static_cast<size_t>(index) >= s.items.size())
        return nullptr;
    // The function passed here runs when the edit ends, possibly much later. It therefore holds
    // the handle, the index and the param, and no references to the window or its state.
    return BeginLabelEdit(handle, PartsOf(*w, s, index).label, text, [handle, index, param](bool cancelled,
                                                                                        const std::string& typed) {
        auto w = Find(handle);
        if (!w)
            return;
        std::string buffer = typed;
        NMLVDISPINFOA end{};
        end.item.mask = LVIF_TEXT | LVIF_PARAM;
        end.item.iItem = index;
        // A null text tells the parent that the edit was cancelled.
        end.item.pszText = cancelled ? nullptr : buffer.data();
        end.item.cchTextMax = static_cast<int>(buffer.size()) + 1;
        end.item.lParam = param;
        const LRESULT taken = SendNotify(*w, end.hdr, LVN_ENDLABELEDITA);
        // The typed text becomes the label only when the parent answers nonzero. A callback label
        // then turns into a stored text.
        if (cancelled || !taken || !(w = Find(handle)))
            return;
        ListViewState& s = ControlState<ListViewState>(*w);
        if (static_cast<size_t>(index) >= s.items.size() || s.items[static_cast<size_t>(index)].param != param)
            return;  // the item went while it was edited
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = buffer.data();
        ListViewSetItem(*w, s, item);
    });
}

void ListViewKeyDown(HWND handle, int key)
{
    auto w = Find(handle);
    if (!w)
        return;
    if (key == VK_F2 && (w->style & LVS_EDITLABELS)) {
        EditLabel(handle, ControlState<ListViewState>(*w).focus);
        return;
    }
    NMLVKEYDOWN notice{};
    notice.wVKey = static_cast<WORD>(key);
    SendNotify(*w, notice.hdr, LVN_KEYDOWN);
    if (!(w = Find(handle)))
        return;
    ListViewState& s = ControlState<ListViewState>(*w);
    const int count = static_cast<int>(s.items.size());
    if (count == 0)
        return;
    // Without a focused item the keys start from item 0.
    const int from = s.focus < 0 ? 0 : s.focus;
    int to = from;
    const bool rows = View(*w) == LVS_ICON || View(*w) == LVS_SMALLICON;
    // Distance between neighbours across the item order: a row of cells in the icon views, a
    // column in the list view.
    const int across = rows ? PerRow(*w, s) : (View(*w) == LVS_LIST ? VisibleRows(*w, s) : count);
    switch (key) {
    case VK_UP: to = rows ? from - across : from - 1; break;
    case VK_DOWN: to = rows ? from + across : from + 1; break;
    case VK_LEFT: to = View(*w) == LVS_REPORT ? from : (rows ? from - 1 : from - across); break;
    case VK_RIGHT: to = View(*w) == LVS_REPORT ? from : (rows ? from + 1 : from + across); break;
    // A page move is one row shorter than the page, so that one row stays in sight, but at least
    // one.
    case VK_PRIOR: to = from - std::max(1, VisibleRows(*w, s) - 1); break;
    case VK_NEXT: to = from + std::max(1, VisibleRows(*w, s) - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    // With Ctrl the space key toggles the selection; without it, it toggles the check box if there
    // is one. Neither moves the focus to another item.
    case VK_SPACE:
        if (Modifier(VK_CONTROL))
            SelectFrom(handle, from, true, false);
        else if (s.extended & LVS_EX_CHECKBOXES) {
            const UINT checked = ((s.items[static_cast<size_t>(from)].state & LVIS_STATEIMAGEMASK) >> 12) == 2;
            SetState(handle, from, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
        }
        return;
    case VK_RETURN: {
        NMITEMACTIVATE activate{};
        activate.iItem = from;
        SendNotify(*w, activate.hdr, LVN_ITEMACTIVATE);
        return;
    }
    default: return;
    }
    // A move past either end stops at the last item in that direction: with 10 items, 4 per row,
    // Down from 8 aims at 12 and ends at 9.
    to = std::clamp(to, 0, count - 1);
    if (Modifier(VK_CONTROL) && !Modifier(VK_SHIFT)) {
        SetState(handle, to, LVIS_FOCUSED, LVIS_FOCUSED);  // the focus moves alone
        if (auto again = Find(handle))
            EnsureVisible(*again, ControlState<ListViewState>(*again), to);
        return;
    }
    SelectFrom(handle, to, Modifier(VK_CONTROL), Modifier(VK_SHIFT));
}

void MouseDown(HWND handle, POINT p, bool right, bool doubleClick)
{
    auto w = Find(handle);
    if (!w)
        return;
    ListViewState& s = ControlState<ListViewState>(*w);
    // Taking the focus sends messages and notifications that can end in the window's destruction,
    // so it is looked up again before the hit test.
    SetFocus(handle);
    if (!(w = Find(handle)))
        return;
    UINT flags = 0;
    const int at = ListViewHitTest(*w, s, p, flags);
    // Read before the selection changes below. The first click on an item only selects it; a later
    // click on its label can start a rename.
    const bool wasChosen = at >= 0 && at == s.focus && (s.items[static_cast<size_t>(at)].state & LVIS_SELECTED);
    // Any new press calls off a rename that was waiting, which includes the second press of a
    // double click.
    KillTimer(handle, kEditTimer);
    s.editPending = !doubleClick && !right && wasChosen && (flags & LVHT_ONITEMLABEL) && (w->style & LVS_EDITLABELS) &&
                            !Modifier(VK_CONTROL) && !Modifier(VK_SHIFT)
                        ? at
                        : -1;
    // A click on a check box changes the check alone; selection and focus stay where they are.
    if (at >= 0 && flags == LVHT_ONITEMSTATEICON && (s.extended & LVS_EX_CHECKBOXES) && !right) {
        const bool checked = ((s.items[static_cast<size_t>(at)].state & LVIS_STATEIMAGEMASK) >> 12) == 2;
        SetState(handle, at, INDEXTOSTATEIMAGEMASK(checked ? 1 : 2), LVIS_STATEIMAGEMASK);
    } else if (at >= 0) {
        const bool control = Modifier(VK_CONTROL), shift = Modifier(VK_SHIFT);
        // A right click or a press on a selected item keeps a multiple selection (it may be dragged).
        if (!(s.items[static_cast<size_t>(at)].state & LVIS_SELECTED) || control || shift)
            SelectFrom(handle, at, control, shift);
        else
            SetState(handle, at, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (!Modifier(VK_CONTROL) && !Modifier(VK_SHIFT)) {
        SetStateOfAll(handle, 0, LVIS_SELECTED);
    }
    if (!(w = Find(handle)))
        return;
    s.pressedItem = at;
    s.pressedAt = p;
    s.dragStarted = false;
    NMITEMACTIVATE click{};
    click.iItem = at;
    click.ptAction = p;
    click.uKeyFlags = (Modifier(VK_CONTROL) ? 1u : 0u) | (Modifier(VK_SHIFT) ? 2u : 0u);
    if (doubleClick) {
        SendNotify(*w, click.hdr, right ? NM_RDBLCLK : NM_DBLCLK);
        // A left double click on an item also activates it, as Enter does, if the window outlived
        // the first notice. No capture is taken on this path, so the release that follows reports
        // no click.
        if (!right && at >= 0 && Find(handle)) {
            NMITEMACTIVATE activate = click;
            SendNotify(*w, activate.hdr, LVN_ITEMACTIVATE);
        }
        return;
    }
    // With the capture the release arrives here even outside the window; the handling of moves and
    // releases takes it as the sign that a press is under way.
    SetCapture(handle);
}

}  // namespace

LRESULT ListViewProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    ListViewState& s = ControlState<ListViewState>(*w);
    if (HandleFontMessage(*w, message, wParam, lParam, result)) {
        // The header gets the same font message, and its height may change with it, so it is laid
        // out again afterwards.
        if (s.header)
            SendMessageA(s.header, message, wParam, lParam);
        LayoutHeader(*w, s);
        return result;
    }
    // An index of -1 turns into a huge number in the cast and fails this test like one past the
    // end.
    const auto valid = [&](WPARAM index) { return static_cast<size_t>(index) < s.items.size(); };
    switch (message) {
    case WM_CREATE:
        s.header = CreateWindowExA(0, WC_HEADERA, "", WS_CHILD | ((w->style & LVS_NOSORTHEADER) ? 0 : HDS_BUTTONS), 0, 0, 0,
                                   0, handle, reinterpret_cast<HMENU>(static_cast<intptr_t>(kHeaderId)), nullptr, nullptr);
        LayoutHeader(*w, s);
        return 0;
    case WM_SIZE:
        LayoutHeader(*w, s);
        ListViewUpdateScrollBar(*w, s);
        return 0;
    case WM_STYLECHANGED:
        LayoutHeader(*w, s);
        InvalidateClient(*w, nullptr, true, true);
        return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT: {
        // Done before each paint because changes to the items only invalidate the list.
        ListViewUpdateScrollBar(*w, s);
        return PaintControl(*w, wParam, [&](HDC dc) {
            // The header is a child the list's own repaints do not tell: its place is left to it.
            const int saved = SaveDC(dc);
            if (s.header && IsWindowVisible(s.header)) {
                RECT place{};
                GetWindowRect(s.header, &place);
                // The header's rectangle is in screen coordinates, while clipping in `dc` needs
                // the list's own.
                MapWindowPoints(nullptr, handle, reinterpret_cast<POINT*>(&place), 2);
                ExcludeClipRect(dc, place.left, place.top, place.right, place.bottom);
            }
            PaintList(*w, dc);
            RestoreDC(dc, saved);
        });
    }
    // Reports the background as erased; its colour is handed to BeginCustomDraw during the paint.
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        InvalidateClient(*w, nullptr, true, true);
        NMHDR notice{};
        SendNotify(*w, notice, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    }
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN: ListViewKeyDown(handle, static_cast<int>(wParam)); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
        MouseDown(handle, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                  message == WM_RBUTTONDOWN || message == WM_RBUTTONDBLCLK,
                  message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK);
        return 0;
    case WM_MOUSEMOVE:
        if (GetCapture() == handle && s.pressedItem >= 0 && !s.dragStarted) {
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // The pointer has to go beyond the system's drag distance in one direction: with a
            // distance of 4, a move of 4 is still a click and 5 is a drag. The notice names the
            // item and the point of the press, not the current position.
            if (std::abs(p.x - s.pressedAt.x) > GetSystemMetrics(SM_CXDRAG) ||
                std::abs(p.y - s.pressedAt.y) > GetSystemMetrics(SM_CYDRAG)) {
                s.dragStarted = true;
                ReleaseCapture();  // the parent's drag takes the pointer from here
                const bool right = (wParam & MK_RBUTTON) != 0;
                NotifyItem(*w, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, s.pressedItem, 0, 0, 0, 0, s.pressedAt);
            }
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        const bool wasHeld = GetCapture() == handle;
        if (wasHeld)
            ReleaseCapture();
        // A click is reported only for a press that held the capture until now; a drag has already
        // given it up.
        if (wasHeld && !s.dragStarted) {
            NMITEMACTIVATE click{};
            click.iItem = s.pressedItem;
            click.ptAction = s.pressedAt;
            SendNotify(*w, click.hdr, message == WM_RBUTTONUP ? NM_RCLICK : NM_CLICK);
            // The rename waits for the double-click time, so that a second press can still cancel
            // it in MouseDown.
            if (Find(handle) && s.editPending >= 0 && message == WM_LBUTTONUP)
                SetTimer(handle, kEditTimer, GetDoubleClickTime(), nullptr);
        }
        s.pressedItem = -1;
        return 0;
    }
    case WM_TIMER:
        if (wParam == kEditTimer) {
            // Timers repeat, so this one is stopped at its first tick, and the pending index is
            // cleared before the edit begins.
            KillTimer(handle, kEditTimer);
            const int pending = std::exchange(s.editPending, -1);
            if (pending >= 0)
                EditLabel(handle, pending);
        }
        return 0;
    case WM_DESTROY: EndLabelEdit(handle, true); return 0;
    case LVM_EDITLABELA:
        if (static_cast<int>(wParam) == -1) {
            EndLabelEdit(handle, true);
            return 0;
        }
        return reinterpret_cast<LRESULT>(EditLabel(handle, static_cast<int>(wParam)));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(LabelEditOf(handle));
    case LVM_CANCELEDITLABEL: EndLabelEdit(handle, true); return 0;
    case WM_VSCROLL: {
        SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
        GetScrollInfo(handle, SB_VERT, &info);
        int top = s.top;
        switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= static_cast<int>(std::max(1u, info.nPage)); break;
        case SB_PAGEDOWN: top += static_cast<int>(std::max(1u, info.nPage)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = info.nTrackPos; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = info.nMax; break;
        default: return 0;
        }
        top = std::clamp(top, 0, std::max(0, info.nMax - static_cast<int>(info.nPage) + 1));
        if (top != s.top) {
            s.top = top;
            InvalidateClient(*w, nullptr, true, true);
        }
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const int notches = static_cast<SHORT>(HIWORD(wParam)) / 120;
        // Three lines for each notch, sent as scroll messages so that the limits of WM_VSCROLL
        // apply: a delta of 240 is two notches and scrolls up six lines.
        for (int i = 0; i < std::abs(notches) * 3; ++i)
            SendMessageA(handle, WM_VSCROLL, notches > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHEADERA*>(lParam);
        if (!header || header->hdr.hwndFrom != s.header)
            return 0;
        if (header->hdr.code == HDN_ITEMCLICKA && header->iButton == 0) {
            // The column travels as the sub-item, with -1 as the item, because the click concerns
            // no single row.
            NotifyItem(*w, LVN_COLUMNCLICK, -1, header->iItem);
        } else if (header->hdr.code == HDN_ITEMCHANGEDA && header->pitem && (header->pitem->mask & HDI_WIDTH) &&
                   static_cast<size_t>(header->iItem) < s.columns.size()) {
            // The user dragged a divider: the new width is copied from the header so that the
            // cells stay under their titles.
            s.columns[static_cast<size_t>(header->iItem)].width = header->pitem->cxy;
            InvalidateClient(*w, nullptr, true, true);
        }
        return 0;
    }
    case LVM_GETITEMCOUNT: return static_cast<LRESULT>(s.items.size());
    case LVM_SETITEMCOUNT:
        // Only memory is reserved; the number of items does not change. The cap of 4194304 keeps
        // an excessive count from claiming memory.
        s.items.reserve(std::min<size_t>(wParam, 1u << 22));
        return TRUE;
    case LVM_INSERTITEMA: return lParam ? ListViewInsert(*w, s, *reinterpret_cast<const LVITEMA*>(lParam)) : -1;
    case LVM_SETITEMA: return lParam && ListViewSetItem(*w, s, *reinterpret_cast<const LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_GETITEMA: return lParam && ListViewGetItem(*w, s, *reinterpret_cast<LVITEMA*>(lParam)) ? TRUE : FALSE;
    case LVM_DELETEITEM: return Delete(handle, static_cast<int>(wParam)) ? TRUE : FALSE;
    case LVM_DELETEALLITEMS: {
        // Sent while the items still exist, so the parent can read them to release its own data.
        // It may also destroy the window.
        NotifyItem(*w, LVN_DELETEALLITEMS, -1);
        if (!Find(handle))
            return FALSE;
        s.items.clear();
        s.focus = s.mark = -1;
        s.top = 0;
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    }
    case LVM_SETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item || !valid(wParam))
            return FALSE;
        LVITEMA copy = *item;
        copy.mask = LVIF_TEXT;
        copy.iItem = static_cast<int>(wParam);
        return ListViewSetItem(*w, s, copy) ? TRUE : FALSE;
    }
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        if (!item || !valid(wParam))
            return 0;
        return CopyTextTo(TextOf(*w, s, static_cast<int>(wParam), item->iSubItem), item->pszText, item->cchTextMax);
    }
    case LVM_SETITEMSTATE: {
        const auto* item = reinterpret_cast<const LVITEMA*>(lParam);
        if (!item)
            return FALSE;
        if (static_cast<int>(wParam) == -1) {
            SetStateOfAll(handle, item->state, item->stateMask);
            return TRUE;
        }
        return valid(wParam) && SetState(handle, static_cast<int>(wParam), item->state, item->stateMask) ? TRUE : FALSE;
    }
    case LVM_GETITEMSTATE: return valid(wParam) ? s.items[wParam].state & static_cast<UINT>(lParam) : 0;
    case LVM_GETNEXTITEM: return NextItem(*w, s, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
        return std::count_if(s.items.begin(), s.items.end(), [](const Item& i) { return (i.state & LVIS_SELECTED) != 0; });
    case LVM_FINDITEMA:
        return lParam ? FindItem(*w, s, static_cast<int>(wParam), *reinterpret_cast<const LVFINDINFOA*>(lParam)) : -1;
    case LVM_SORTITEMS:
    case LVM_SORTITEMSEX:
        Sort(*w, s, reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), message == LVM_SORTITEMSEX);
        return TRUE;
    case LVM_GETITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || !valid(wParam))
            return FALSE;
        const Parts parts = PartsOf(*w, s, static_cast<int>(wParam));
        // The caller passes the wanted part in r->left, so it has to be read before the rectangle
        // is overwritten.
        switch (r->left) {
        case LVIR_ICON: *r = parts.icon; break;
        case LVIR_LABEL: *r = parts.label; break;
        case LVIR_SELECTBOUNDS: *r = Union(parts.icon, parts.label); break;
        default: *r = Bounds(*w, s, static_cast<int>(wParam)); break;
        }
        return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        // Here r->top brings in the column number. A report without columns still accepts 0, which
        // then spans the width of the item's bounds.
        if (!r || !valid(wParam) || View(*w) != LVS_REPORT || r->top < 0 || static_cast<size_t>(r->top) >= std::max<size_t>(s.columns.size(), 1))
            return FALSE;
        RECT b = Bounds(*w, s, static_cast<int>(wParam));
        int x = 0;
        for (int c = 0; c < r->top; ++c)
            x += s.columns[static_cast<size_t>(c)].width;
        *r = RECT{x, b.top, x + (s.columns.empty() ? b.right : s.columns[static_cast<size_t>(r->top)].width), b.bottom};
        return TRUE;
    }
    case LVM_HITTEST:
    case LVM_SUBITEMHITTEST: {
        auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iItem = ListViewHitTest(*w, s, info->pt, info->flags);
        info->iSubItem = 0;
        if (message == LVM_SUBITEMHITTEST && View(*w) == LVS_REPORT) {
            int x = 0;
            for (size_t c = 0; c < s.columns.size(); ++c) {
                if (info->pt.x >= x && info->pt.x < x + s.columns[c].width) {
                    info->iSubItem = static_cast<int>(c);
                    // The ordinary hit test may find nothing outside the first column, so the row
                    // is worked out from y. With top 3, a header of 20 and rows of 17, y 60 gives
                    // 3 + 40 / 17 = 5.
                    if (c > 0 && info->iItem < 0) {
                        const int row = s.top + (info->pt.y - HeaderHeight(s)) / RowHeight(*w, s);
                        if (info->pt.y >= HeaderHeight(s) && row < static_cast<int>(s.items.size())) {
                            info->iItem = row;
                            info->flags = LVHT_ONITEMLABEL;
                        }
                    }
                }
                x += s.columns[c].width;
            }
        }
        return info->iItem;
    }
    case LVM_ENSUREVISIBLE: EnsureVisible(*w, s, static_cast<int>(wParam)); return valid(wParam) ? TRUE : FALSE;
    // `top` is turned into an item index: it is one already in a report, while in a list view it
    // counts columns and is multiplied by the items in each.
    case LVM_GETTOPINDEX: return View(*w) == LVS_REPORT || View(*w) == LVS_LIST ? s.top * (View(*w) == LVS_LIST ? VisibleRows(*w, s) : 1) : 0;
    case LVM_GETCOUNTPERPAGE: return VisibleRows(*w, s);
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE: InvalidateClient(*w, nullptr, true, true); return TRUE;
    case LVM_GETITEMSPACING: {
        const SIZE cell = wParam ? SIZE{kSmallCellWidth, RowHeight(*w, s)} : IconCell(*w, s);
        return MAKELONG(cell.cx, cell.cy);
    }
    case LVM_SETICONSPACING: {
        const SIZE before = IconCell(*w, s);
        const auto cx = static_cast<SHORT>(LOWORD(lParam)), cy = static_cast<SHORT>(HIWORD(lParam));
        // A value that is not positive restores the default for that direction. The spacing used
        // until now is returned, width in the low word and height in the high word.
        s.iconSpacing = SIZE{cx > 0 ? cx : -1, cy > 0 ? cy : -1};
        ListViewUpdateScrollBar(*w, s);
        InvalidateClient(*w, nullptr, true, true);
        return MAKELONG(before.cx, before.cy);
    }
    case LVM_INSERTCOLUMNA: {
        const auto* in = reinterpret_cast<const LVCOLUMNA*>(lParam);
        if (!in)
            return -1;
        const size_t at = std::min<size_t>(wParam, s.columns.size());
        ListViewColumn c;
        if (in->mask & LVCF_FMT)
            c.format = in->fmt;
        if (in->mask & LVCF_WIDTH)
            c.width = in->cx;
        if ((in->mask & LVCF_TEXT) && in->pszText)
            c.text = in->pszText;
        // Without a sub-item number the column shows the text that matches its position at the
        // time of insertion.
        c.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : static_cast<int>(at);
        s.columns.insert(s.columns.begin() + static_cast<long>(at), c);
        // The header gets the column at the same position, since later messages and notifications
        // match the two by index alone.
        HDITEMA item{HDI_WIDTH | HDI_TEXT | HDI_FORMAT, c.width, const_cast<LPSTR>(c.text.c_str()), nullptr, 0,
                     c.format | HDF_STRING, 0, 0, 0};
        SendMessageA(s.header, HDM_INSERTITEMA, at, reinterpret_cast<LPARAM>(&item));
        LayoutHeader(*w, s);
        InvalidateClient(*w, nullptr, true, true);
        return static_cast<LRESULT>(at);
    }
    case LVM_DELETECOLUMN:
        if (wParam >= s.columns.size())
            return FALSE;
        // Only the column goes. The texts of the items stay stored, and the other columns keep
        // their sub-item numbers and so their contents.
        s.columns.erase(s.columns.begin() + static_cast<long>(wParam));
        SendMessageA(s.header, HDM_DELETEITEM, wParam, 0);
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    case LVM_GETCOLUMNA:
    case LVM_SETCOLUMNA: {
        auto* col = reinterpret_cast<LVCOLUMNA*>(lParam);
        if (!col || wParam >= s.columns.size())
            return FALSE;
        ListViewColumn& c = s.columns[wParam];
        if (message == LVM_GETCOLUMNA) {
            if (col->mask & LVCF_FMT)
                col->fmt = c.format;
            if (col->mask & LVCF_WIDTH)
                col->cx = c.width;
            if (col->mask & LVCF_TEXT)
                CopyTextTo(c.text, col->pszText, col->cchTextMax);
            if (col->mask & LVCF_SUBITEM)
                col->iSubItem = c.subItem;
            return TRUE;
        }
        if (col->mask & LVCF_FMT)
            c.format = col->fmt;
        if (col->mask & LVCF_WIDTH)
            c.width = col->cx;
        if ((col->mask & LVCF_TEXT) && col->pszText)
            c.text = col->pszText;
        if (col->mask & LVCF_SUBITEM)
            c.subItem = col->iSubItem;
        HDITEMA item{HDI_WIDTH | HDI_TEXT | HDI_FORMAT, c.width, const_cast<LPSTR>(c.text.c_str()), nullptr, 0,
                     c.format | HDF_STRING, 0, 0, 0};
        SendMessageA(s.header, HDM_SETITEMA, wParam, reinterpret_cast<LPARAM>(&item));
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    }
    case LVM_GETCOLUMNWIDTH:
        if (View(*w) == LVS_LIST)
            return kSmallCellWidth;
        return wParam < s.columns.size() ? s.columns[wParam].width : 0;
    case LVM_SETCOLUMNWIDTH: {
        if (wParam >= s.columns.size())
            return FALSE;
        LVCOLUMNA col{};
        col.mask = LVCF_WIDTH;
        col.cx = std::max(0, static_cast<int>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)))));
        // Goes through LVM_SETCOLUMNA so that the header and the repaint follow in one place.
        return SendMessageA(handle, LVM_SETCOLUMNA, wParam, reinterpret_cast<LPARAM>(&col));
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s.header);
    case LVM_SETIMAGELIST:
    case LVM_GETIMAGELIST: {
        if (wParam > LVSIL_STATE)
            return 0;
        // Both messages return the list held before the call, so a caller that replaces one gets
        // the old handle back.
        HIMAGELIST old = s.images[wParam];
        if (message == LVM_SETIMAGELIST) {
            s.images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
            InvalidateClient(*w, nullptr, true, true);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
        const DWORD old = s.extended;
        // A mask of 0 means all bits. Otherwise the styles outside the mask stay: full-row
        // selection (0x20) with mask and value 0x4 gives 0x24.
        const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
        s.extended = (s.extended & ~mask) | (static_cast<DWORD>(lParam) & mask);
        // When check boxes are switched on, items without a state image get the empty box. This
        // writes the state directly and sends no notification.
        if ((s.extended & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
            for (Item& item : s.items)
                if (!(item.state & LVIS_STATEIMAGEMASK))
                    item.state |= INDEXTOSTATEIMAGEMASK(1);
        InvalidateClient(*w, nullptr, true, true);
        return static_cast<LRESULT>(old);
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return static_cast<LRESULT>(s.extended);
    case LVM_SETCALLBACKMASK: s.callbackMask = static_cast<UINT>(wParam); return TRUE;
    case LVM_GETCALLBACKMASK: return static_cast<LRESULT>(s.callbackMask);
    case LVM_GETSELECTIONMARK: return s.mark;
    case LVM_SETSELECTIONMARK: {
        const int old = s.mark;
        s.mark = static_cast<int>(lParam);
        return old;
    }
    case LVM_SETBKCOLOR: s.background = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETBKCOLOR: return static_cast<LRESULT>(s.background == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s.background);
    case LVM_SETTEXTCOLOR: s.text = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETTEXTCOLOR: return static_cast<LRESULT>(s.text == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : s.text);
    case LVM_SETTEXTBKCOLOR: s.textBackground = static_cast<COLORREF>(lParam); return TRUE;
    case LVM_GETTEXTBKCOLOR: return static_cast<LRESULT>(s.textBackground);
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
