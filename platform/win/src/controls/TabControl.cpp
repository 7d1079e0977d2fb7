// "SysTabControl32": tabs with text, image and a value; the page below is the caller's.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonControlClasses.h"
#include "ControlSupport.h"
#include "win/WinCommonControls.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinInput.h"
#include "win/WinMessage.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

namespace win::detail {

namespace {

// Keeps a list of tabs, arranges them in one or more rows, paints them over a raised page frame
// and tells the parent when the selection changes. TabControlProcedure receives the messages and
// works on the TabState kept with the window. TabControlLayout turns texts, images, fixed sizes
// and padding into rectangles, which painting, hit testing and the page area then read, so it has
// to run after a change and before its results are used. Clicks, arrow keys and TCM_SETCURFOCUS go
// through TabControlChoose, which asks the parent; TCM_SETCURSEL sets the selection without
// asking.
constexpr int kPaddingX = 6;
constexpr int kPaddingY = 3;
constexpr int kRaise = 2;  // how far the selected tab stands out

struct Tab {
    std::string text;
    // A negative index means no image: layout then reserves no width and painting skips it.
    int image = -1;
    LPARAM param = 0;
    DWORD state = 0;
    // In client coordinates, valid as of the last TabControlLayout.
    RECT rect{};  // laid out
    // The row in tab order, before the selected row is moved against the page; rect already
    // includes that move.
    int row = 0;
};

struct TabState : ClassState {
    std::vector<Tab> tabs;
    // Either -1 or a valid index into tabs. TabControlLayout indexes with it unchecked, so code
    // that inserts or removes tabs must correct it before laying out.
    int selected = -1;
    int focused = -1;
    HIMAGELIST images = nullptr;
    // A width or height of zero or less means that dimension is measured from the text, font and
    // image.
    SIZE fixed{0, 0};  // TCM_SETITEMSIZE
    SIZE padding{kPaddingX, kPaddingY};
    int rows = 1;
    int tabHeight = 0;
};

// Measures the text in the control's own font; the old font goes back into the DC before the DC is
// released.
int TabControlTextWidth(Window& w, const std::string& text)
{
    HDC dc = GetDC(w.handle);
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(w.handle, dc);
    return size.cx;
}

// Places the tabs in rows from the top (rows counted from the page upward once laid out).
void TabControlLayout(Window& w, TabState& s)
{
    const RECT client = ClientArea(w);
    int imageWidth = 0, imageHeight = 0;
    if (s.images)
        ImageList_GetIconSize(s.images, &imageWidth, &imageHeight);
    // A fixed height wins. Otherwise, with a font height of 13, images 16 high and a vertical
    // padding of 3, the tab is 16 + 2 * 3 + 2 = 24 high.
    s.tabHeight = s.fixed.cy > 0 ? s.fixed.cy : std::max(ControlFontHeight(w), imageHeight) + 2 * s.padding.cy + 2;
    // Leaves kRaise free on both sides, because the selected tab is painted that much wider than
    // its rectangle. The minimum of 1 covers a client area too narrow for this.
    const int available = std::max<int>(1, client.right - client.left - 2 * kRaise);
    std::vector<int> widths;
    for (Tab& t : s.tabs) {
        // Text 40 wide with a padding of 6 gives 52, and a 16 wide image makes it 52 + 16 + 3 =
        // 71. A fixed width ignores both text and image.
        int width = s.fixed.cx > 0 ? s.fixed.cx : TabControlTextWidth(w, t.text) + 2 * s.padding.cx;
        if (s.fixed.cx <= 0 && t.image >= 0 && s.images)
            width += imageWidth + 3;
        widths.push_back(width);
    }
    // Rows in order; a single-line control keeps one row however wide.
    int row = 0, x = 0;
    for (size_t i = 0; i < s.tabs.size(); ++i) {
        // With 200 available and widths 90, 80 and 60, the third tab would end at 230 and so
        // starts row 1. The test for x > 0 lets a tab wider than the whole row stay in it instead
        // of leaving an empty row behind.
        if ((w.style & TCS_MULTILINE) && x > 0 && x + widths[i] > available) {
            ++row;
            x = 0;
        }
        s.tabs[i].row = row;
        s.tabs[i].rect = RECT{kRaise + x, 0, kRaise + x + widths[i], s.tabHeight};
        x += widths[i];
    }
    // An empty control still counts one row, so the page area keeps its place below a tab strip.
    s.rows = s.tabs.empty() ? 1 : row + 1;
    // The selection's row lies against the page; the others stack above it in order.
    const int selectedRow = s.selected >= 0 ? s.tabs[static_cast<size_t>(s.selected)].row : s.rows - 1;
    for (Tab& t : s.tabs) {
        // Rows after the selected one move up by one to fill its gap. With three rows and row 0
        // selected, row 0 goes to place 2, row 1 to place 0 and row 2 to place 1. Without a
        // selection the last row counts as selected, and the order stays as it is.
        int place = t.row == selectedRow ? s.rows - 1 : (t.row > selectedRow ? t.row - 1 : t.row);
        const int top = kRaise + place * s.tabHeight;
        t.rect.top = top;
        t.rect.bottom = top + s.tabHeight;
    }
}

// Tests the rectangles of the last layout and does not refresh them; -1 means the point is on no
// tab.
int TabAt(const TabState& s, POINT p)
{
    for (size_t i = 0; i < s.tabs.size(); ++i)
        if (Contains(s.tabs[i].rect, p))
            return static_cast<int>(i);
    return -1;
}

// Shrinks a rectangle of the whole control to the page inside it. One row of 24 high tabs takes 2
// + 24 = 26 off the top and 2 off each other side.
RECT PageArea(const TabState& s, RECT r)
{
    r.top += kRaise + s.rows * s.tabHeight;
    r.left += 2;
    r.right -= 2;
    r.bottom -= 2;
    return r;
}

// A person's choice: asked of the parent first.
void TabControlChoose(HWND handle, int index)
{
    auto w = Find(handle);
    if (!w)
        return;
    TabState& s = ControlState<TabState>(*w);
    // Choosing the tab that is already selected ends here, so the parent hears nothing about it.
    if (index < 0 || static_cast<size_t>(index) >= s.tabs.size() || index == s.selected)
        return;
    NMHDR notice{};
    // A nonzero answer to TCN_SELCHANGING refuses the change. The handler may also have destroyed
    // the control, so the handle is looked up again before the state is touched.
    if (SendNotify(*w, notice, TCN_SELCHANGING) || !Find(handle))
        return;
    // The selection is stored and laid out before TCN_SELCHANGE, so a parent that asks for
    // TCM_GETCURSEL in its handler gets the new tab.
    s.selected = s.focused = index;
    TabControlLayout(*w, s);
    InvalidateClient(*w, nullptr, true, false);
    SendNotify(*w, notice, TCN_SELCHANGE);
}

void PaintTabs(Window& w, HDC dc)
{
    TabState& s = ControlState<TabState>(w);
    TabControlLayout(w, s);
    RECT client = ClientArea(w);
    FillRect(dc, &client, ControlColors(w, WM_CTLCOLORSTATIC, dc));
    RECT page = PageArea(s, client);
    // Widens the page area again to the frame around it. In a client of 200 by 100 with one row of
    // 24 high tabs, the area 2, 26, 198, 98 becomes the frame 0, 24, 200, 100.
    page = RECT{page.left - 2, page.top - 2, page.right + 2, page.bottom + 2};
    DrawEdge(dc, &page, EDGE_RAISED, BF_RECT);
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    // The other tabs stand on the page's edge; the selected one, drawn last over its neighbours,
    // stands out above and beside them and runs over that edge into the page.
    std::vector<size_t> order;
    for (size_t i = 0; i < s.tabs.size(); ++i)
        if (static_cast<int>(i) != s.selected)
            order.push_back(i);
    if (s.selected >= 0 && static_cast<size_t>(s.selected) < s.tabs.size())
        order.push_back(static_cast<size_t>(s.selected));
    for (const size_t i : order) {
        const Tab& t = s.tabs[i];
        RECT r = t.rect;
        const bool selected = static_cast<int>(i) == s.selected;
        // Tab rectangles reach 2 pixels below the top of the frame; cutting them there leaves the
        // frame's edge visible under the unselected tabs.
        r.bottom = std::min(r.bottom, page.top);
        if (selected)
            r = RECT{r.left - kRaise, r.top - kRaise, r.right + kRaise, page.top + 2};
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
        // No bottom edge is drawn, so the selected tab, whose fill covers the frame's edge, runs
        // openly into the page.
        DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
        RECT label = r;
        label.left += s.padding.cx;
        if (t.image >= 0 && s.images) {
            int iw = 0, ih = 0;
            ImageList_GetIconSize(s.images, &iw, &ih);
            ImageList_Draw(s.images, t.image, dc, label.left, (r.top + r.bottom - ih) / 2, ILD_TRANSPARENT);
            label.left += iw + 3;
        }
        SetTextColor(dc, GetSysColor(IsEnabled(w) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawTextA(dc, t.text.c_str(), static_cast<int>(t.text.size()), &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (selected && GetFocus() == w.handle) {
            RECT focus = RECT{r.left + 3, r.top + 3, r.right - 3, r.bottom - 2};
            DrawFocusRect(dc, &focus);
        }
    }
    SelectObject(dc, oldFont);
}

void CopyItemOut(const Tab& t, TCITEMA& item)
{
    if (item.mask & TCIF_TEXT)
        CopyTextTo(t.text, item.pszText, item.cchTextMax);
    if (item.mask & TCIF_IMAGE)
        item.iImage = t.image;
    if (item.mask & TCIF_PARAM)
        item.lParam = t.param;
    // Bits outside the caller's dwStateMask come back as zero.
    if (item.mask & TCIF_STATE)
        item.dwState = t.state & item.dwStateMask;
}

// Changes just the fields named in the mask. A new tab therefore keeps its defaults, such as image
// -1, and TCM_SETITEMA keeps the old values for the rest.
void CopyItemIn(Tab& t, const TCITEMA& item)
{
    if ((item.mask & TCIF_TEXT) && item.pszText)
        t.text = item.pszText;
    if (item.mask & TCIF_IMAGE)
        t.image = item.iImage;
    if (item.mask & TCIF_PARAM)
        t.param = item.lParam;
    // Replaces the bits under the mask and keeps the others: state 01 with mask 10 and dwState 11
    // becomes 11.
    if (item.mask & TCIF_STATE)
        t.state = (t.state & ~item.dwStateMask) | (item.dwState & item.dwStateMask);
}

}  // namespace

LRESULT TabControlProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    TabState& s = ControlState<TabState>(*w);
    // The index is unsigned, so a -1 passed in wParam becomes a huge number and is refused.
    const auto valid = [&](WPARAM index) { return index < s.tabs.size(); };
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintTabs(*w, dc); });
    // PaintTabs fills the whole client area itself; reporting the background as erased avoids a
    // second fill and its flicker.
    case WM_ERASEBKGND: return 1;
    case WM_NCHITTEST: {
        // The tabs and the pages placed into the control take the mouse; the rest of the page area
        // goes to the sibling controls that dialogs place over it.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // WM_NCHITTEST carries screen coordinates, while the tab rectangles are in client
        // coordinates.
        ScreenToClient(handle, &point);
        // Returns the control's own handle where no child lies under the point, hence the
        // comparison with handle below.
        const HWND child = ChildWindowFromPointEx(handle, point, CWP_SKIPINVISIBLE);
        const bool own = TabAt(s, point) >= 0 || (child && child != handle);
        return own ? DefWindowProcA(handle, message, wParam, lParam) : HTTRANSPARENT;
    }
    case WM_SIZE:
        TabControlLayout(*w, s);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {  // a quick second click on another tab chooses it too
        const int at = TabAt(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (at >= 0 && !(w->style & TCS_FOCUSNEVER))
            SetFocus(handle);
        // SetFocus sends messages whose handlers may destroy the control, so it is looked up once
        // more.
        if (at >= 0 && Find(handle))
            TabControlChoose(handle, at);
        return 0;
    }
    case WM_LBUTTONUP: {
        NMHDR notice{};
        SendNotify(*w, notice, NM_CLICK);
        return 0;
    }
    case WM_RBUTTONUP: {
        NMHDR notice{};
        SendNotify(*w, notice, NM_RCLICK);
        return 0;
    }
    case WM_KEYDOWN:
        if (wParam == VK_LEFT || wParam == VK_RIGHT) {
            const int step = wParam == VK_LEFT ? -1 : 1;
            // The clamp stops at the ends instead of wrapping: with three tabs and the last
            // selected, Right gives clamp(3, 0, 2) = 2, which TabControlChoose ignores as already
            // selected.
            TabControlChoose(handle, std::clamp(s.selected + step, 0, static_cast<int>(s.tabs.size()) - 1));
        }
        return 0;
    case WM_SETFOCUS:
    // The focus rectangle is drawn just while the control has the focus, so both changes need a
    // repaint.
    case WM_KILLFOCUS: InvalidateClient(*w, nullptr, true, false); return 0;
    // Keeps a dialog from using the arrow keys to move between controls; they arrive as WM_KEYDOWN
    // instead.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TCM_GETITEMCOUNT: return static_cast<LRESULT>(s.tabs.size());
    case TCM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
        if (!item)
            return -1;
        // An index past the end appends the tab.
        const size_t at = std::min<size_t>(wParam, s.tabs.size());
        Tab t;
        CopyItemIn(t, *item);
        s.tabs.insert(s.tabs.begin() + static_cast<long>(at), t);
        // Keeps the same tab selected when one is inserted at or before it: with tab 1 selected,
        // an insertion at 1 makes the selection 2.
        if (s.selected >= static_cast<int>(at))
            ++s.selected;
        if (s.selected < 0)
            s.selected = s.focused = 0;  // the first tab is chosen
        TabControlLayout(*w, s);
        InvalidateClient(*w, nullptr, true, false);
        return static_cast<LRESULT>(at);
    }
    case TCM_GETITEMA:
        if (!valid(wParam) || !lParam)
            return FALSE;
        CopyItemOut(s.tabs[wParam], *reinterpret_cast<TCITEMA*>(lParam));
        return TRUE;
    case TCM_SETITEMA:
        if (!valid(wParam) || !lParam)
            return FALSE;
        CopyItemIn(s.tabs[wParam], *reinterpret_cast<const TCITEMA*>(lParam));
        TabControlLayout(*w, s);
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    case TCM_DELETEITEM:
        if (!valid(wParam))
            return FALSE;
        s.tabs.erase(s.tabs.begin() + static_cast<long>(wParam));
        // Deleting the selected tab leaves none selected, and deleting an earlier one shifts the
        // index: with 3 selected, deleting 1 gives 2. This must come before the layout, which
        // reads the selected tab's row.
        if (s.selected == static_cast<int>(wParam))
            s.selected = -1;
        else if (s.selected > static_cast<int>(wParam))
            --s.selected;
        TabControlLayout(*w, s);
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    case TCM_DELETEALLITEMS:
        s.tabs.clear();
        s.selected = s.focused = -1;
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    case TCM_GETCURSEL: return s.selected;
    case TCM_SETCURSEL: {
        if (!valid(wParam))
            return -1;
        // The previous index is the result, or -1 if there was none. The parent is not notified on
        // this path.
        const int old = s.selected;
        s.selected = s.focused = static_cast<int>(wParam);
        TabControlLayout(*w, s);
        InvalidateClient(*w, nullptr, true, false);
        return old;
    }
    case TCM_GETCURFOCUS: return s.focused;
    case TCM_SETCURFOCUS: TabControlChoose(handle, static_cast<int>(wParam)); return 0;
    case TCM_GETITEMRECT:
        if (!valid(wParam) || !lParam)
            return FALSE;
        // The stored rectangles may be out of date, for example after TCM_SETPADDING, which does
        // not lay out by itself.
        TabControlLayout(*w, s);
        *reinterpret_cast<RECT*>(lParam) = s.tabs[wParam].rect;
        return TRUE;
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        TabControlLayout(*w, s);
        const int at = TabAt(s, info->pt);
        info->flags = at < 0 ? TCHT_NOWHERE : TCHT_ONITEM;
        return at;
    }
    case TCM_ADJUSTRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return 0;
        TabControlLayout(*w, s);
        const int top = kRaise + s.rows * s.tabHeight;
        // A nonzero wParam goes from page to whole control, zero the other way. With one row of 24
        // high tabs, the page 2, 26, 198, 98 grows to 0, 0, 200, 100, and PageArea reverses
        // exactly that.
        if (wParam) {
            r->top -= top;
            r->left -= 2;
            r->right += 2;
            r->bottom += 2;
        } else {
            *r = PageArea(s, *r);
        }
        return 0;
    }
    case TCM_GETROWCOUNT:
        TabControlLayout(*w, s);
        return s.rows;
    case TCM_SETITEMSIZE: {
        const LRESULT old = MAKELONG(static_cast<WORD>(s.fixed.cx), static_cast<WORD>(s.fixed.cy));
        // Width is in the low word and height in the high word, both read as signed. A zero
        // returns that dimension to measured sizes at the layout below.
        s.fixed = SIZE{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                       static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
        TabControlLayout(*w, s);
        return old;
    }
    case TCM_SETPADDING:
        s.padding = SIZE{static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))),
                         static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam)))};
        return 0;
    case TCM_SETIMAGELIST: {
        // The previous list goes back to the caller; nothing here destroys either list.
        HIMAGELIST old = s.images;
        s.images = reinterpret_cast<HIMAGELIST>(lParam);
        TabControlLayout(*w, s);
        return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s.images);
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
