// "SysHeader32": column titles that can be clicked and whose dividers can be dragged.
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

// Keeps a row of column titles: paints them, turns mouse input into clicks and divider drags, and
// answers the HDM_ messages that edit the columns. HeaderProcedure receives every message and
// works on the HeaderState attached to the window. Positions are not stored; ItemRect derives them
// from the widths for both painting and hit testing, so a changed width shifts all columns to its
// right. A press that starts a drag or holds a title is recorded in the state and captures the
// mouse, and the later moves and release act on that record. Notifications go out through Tell,
// and a nonzero answer to HDN_BEGINTRACKA or HDN_ITEMCHANGINGA cancels the step.
constexpr int kDividerGrip = 4;  // pixels either side of a divider that take a drag

// The defaults matter on insertion: CopyIn writes just the fields named in the mask, so an item
// inserted with text alone becomes a left-aligned column 50 pixels wide.
struct Column {
    std::string text;
    int width = 50;
    int format = HDF_LEFT | HDF_STRING;
    LPARAM param = 0;
    int image = -1;
};

struct HeaderState : ClassState {
    std::vector<Column> columns;
    // Column index, or -1 when no title is held; PaintHeader draws the title with this index
    // sunken.
    int pressed = -1;  // the title held down
    // Column index, or -1 when no drag is under way. It is checked against the column count before
    // use, because columns can be deleted while the button is down.
    int tracking = -1;  // the column whose divider is dragged
    // Pointer position and column width at the start of the drag. Each move computes the width
    // afresh from these two, so a refused or clamped step leaves no error behind in later ones.
    int trackStartX = 0;
    int trackStartWidth = 0;
};

// Adds up the widths before the column: with widths 50, 80 and 30, index 2 spans 130 to 160. The
// index must be below the column count; nothing is checked here.
RECT ItemRect(const Window& w, const HeaderState& s, size_t index)
{
    int left = 0;
    for (size_t i = 0; i < index; ++i)
        left += s.columns[i].width;
    return RECT{left, 0, left + s.columns[index].width, ClientArea(w).bottom};
}

// Answers the column under the point, or -1, and says through flags which part was hit. With two
// columns of width 50, x from 46 to 54 is the divider of column 0, 55 is the title of column 1,
// and 104 still grabs the last divider although it lies past the last title.
int HitTest(const Window& w, const HeaderState& s, POINT p, UINT& flags)
{
    flags = HHT_NOWHERE;
    if (p.y < 0 || p.y >= ClientArea(w).bottom)
        return -1;
    for (size_t i = 0; i < s.columns.size(); ++i) {
        const RECT r = ItemRect(w, s, i);
        // Tested before the title, since the grip overlaps the titles on both sides. Where two
        // grips overlap, the lower index wins because the loop returns at the first match.
        if (std::abs(p.x - r.right) <= kDividerGrip) {
            flags = HHT_ONDIVIDER;
            return static_cast<int>(i);
        }
        if (p.x >= r.left && p.x < r.right) {
            flags = HHT_ONHEADER;
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Answers the receiver's result, which callers treat as a veto when nonzero. The data pointer is
// passed on as it is, so the receiver sees the caller's own HDITEMA.
LRESULT Tell(Window& w, UINT code, int item, HDITEMA* data = nullptr, int button = 0)
{
    NMHEADERA notice{};
    notice.iItem = item;
    notice.iButton = button;
    notice.pitem = data;
    return SendNotify(w, notice.hdr, code);
}

// Fills just the fields the mask asks for and leaves the rest of the caller's item untouched. For
// text the caller must supply the buffer and its size in cchTextMax.
void CopyOut(const Column& c, HDITEMA& item)
{
    if (item.mask & HDI_WIDTH)
        item.cxy = c.width;
    if (item.mask & HDI_TEXT)
        CopyTextTo(c.text, item.pszText, item.cchTextMax);
    if (item.mask & HDI_FORMAT)
        item.fmt = c.format;
    if (item.mask & HDI_LPARAM)
        item.lParam = c.param;
    if (item.mask & HDI_IMAGE)
        item.iImage = c.image;
}

void CopyIn(Column& c, const HDITEMA& item)
{
    // A negative width becomes 0, which keeps the running sums in ItemRect from going backwards.
    if (item.mask & HDI_WIDTH)
        c.width = std::max(0, item.cxy);
    // A null pointer or the callback marker is no string to copy, so the column keeps the text it
    // had.
    if ((item.mask & HDI_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKA)
        c.text = item.pszText;
    if (item.mask & HDI_FORMAT)
        c.format = item.fmt;
    if (item.mask & HDI_LPARAM)
        c.param = item.lParam;
    if (item.mask & HDI_IMAGE)
        c.image = item.iImage;
}

void PaintHeader(Window& w, HDC dc)
{
    HeaderState& s = ControlState<HeaderState>(w);
    RECT client = ClientArea(w);
    // Covers the whole client area, including the part right of the last column; WM_ERASEBKGND
    // relies on this when it reports the background as done.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    for (size_t i = 0; i < s.columns.size(); ++i) {
        RECT r = ItemRect(w, s, i);
        DrawEdge(dc, &r, static_cast<int>(i) == s.pressed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_SOFT);
        RECT label{r.left + 6, r.top, r.right - 6, r.bottom};
        // The low two bits of the format hold the alignment; the others, such as HDF_STRING, must
        // be masked off before comparing.
        const int align = s.columns[i].format & 3;
        const UINT format = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX |
                            (align == HDF_RIGHT ? DT_RIGHT : align == HDF_CENTER ? DT_CENTER : DT_LEFT);
        DrawTextA(dc, s.columns[i].text.c_str(), static_cast<int>(s.columns[i].text.size()), &label, format);
    }
    // The font must be out of the DC again before the caller goes on using or releasing it.
    SelectObject(dc, oldFont);
}

}  // namespace

LRESULT HeaderProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    if (HandleFontMessage(*w, message, wParam, lParam, result))
        return result;
    HeaderState& s = ControlState<HeaderState>(*w);
    // The index is unsigned, so a negative one cast to WPARAM turns into a huge number and fails
    // the same single comparison.
    const auto valid = [&](WPARAM index) { return index < s.columns.size(); };
    switch (message) {
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintHeader(*w, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        UINT flags = 0;
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const int at = HitTest(*w, s, p, flags);
        if (at < 0)
            return 0;
        // A drag needs the left button; a right press on a divider falls through to the title
        // branches below.
        if (message == WM_LBUTTONDOWN && flags == HHT_ONDIVIDER) {
            HDITEMA item{HDI_WIDTH, s.columns[static_cast<size_t>(at)].width, nullptr, nullptr, 0, 0, 0, 0, 0};
            if (Tell(*w, HDN_BEGINTRACKA, at, &item))
                return 0;
            s.tracking = at;
            s.trackStartX = p.x;
            s.trackStartWidth = s.columns[static_cast<size_t>(at)].width;
        } else if (w->style & HDS_BUTTONS) {
            s.pressed = at;
            InvalidateClient(*w, nullptr, true, false);
        } else {
            // Without HDS_BUTTONS nothing is held down, so the click is reported at once on the
            // press and the mouse is not captured.
            Tell(*w, HDN_ITEMCLICKA, at, nullptr, message == WM_RBUTTONDOWN ? 1 : 0);
            return 0;
        }
        // Keeps moves and the release coming here when the pointer leaves the header during a drag
        // or a held press.
        SetCapture(handle);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s.tracking >= 0 && valid(static_cast<WPARAM>(s.tracking))) {
            // A drag begun at x 100 on a column 50 wide gives 70 at x 120, and 0 at x 40 or
            // anywhere further left.
            const int width = std::max(0, s.trackStartWidth + GET_X_LPARAM(lParam) - s.trackStartX);
            HDITEMA item{HDI_WIDTH, width, nullptr, nullptr, 0, 0, 0, 0, 0};
            Tell(*w, HDN_TRACKA, s.tracking, &item);
            // Asked before the width is stored, so a refusal leaves the column as it was. The
            // stored value is the local width; edits the receiver makes to the item are not read
            // back.
            if (Tell(*w, HDN_ITEMCHANGINGA, s.tracking, &item))
                return 0;
            s.columns[static_cast<size_t>(s.tracking)].width = width;
            InvalidateClient(*w, nullptr, true, false);
            Tell(*w, HDN_ITEMCHANGEDA, s.tracking, &item);
        }
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
        // The state is copied and reset before the capture is released and the notifications go
        // out, so messages arriving in between find no drag or press.
        const int tracked = s.tracking, pressed = s.pressed;
        s.tracking = s.pressed = -1;
        if (GetCapture() == handle)
            ReleaseCapture();
        if (tracked >= 0 && valid(static_cast<WPARAM>(tracked))) {
            HDITEMA item{HDI_WIDTH, s.columns[static_cast<size_t>(tracked)].width, nullptr, nullptr, 0, 0, 0, 0, 0};
            Tell(*w, HDN_ENDTRACKA, tracked, &item);
        }
        if (pressed >= 0) {
            InvalidateClient(*w, nullptr, true, false);
            UINT flags = 0;
            // Releasing over another title cancels the click. The flags are ignored, so a release
            // on the pressed column's own divider still counts.
            if (HitTest(*w, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags) == pressed)
                Tell(*w, HDN_ITEMCLICKA, pressed, nullptr, message == WM_RBUTTONUP ? 1 : 0);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        UINT flags = 0;
        const int at = HitTest(*w, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, flags);
        if (at >= 0 && flags == HHT_ONDIVIDER)
            Tell(*w, HDN_DIVIDERDBLCLICKA, at);
        return 0;
    }
    case HDM_GETITEMCOUNT: return static_cast<LRESULT>(s.columns.size());
    case HDM_INSERTITEMA: {
        const auto* item = reinterpret_cast<const HDITEMA*>(lParam);
        if (!item)
            return -1;
        // An index past the end appends: with 3 columns, index 10 inserts at 3, and 3 is answered.
        const size_t at = std::min<size_t>(wParam, s.columns.size());
        Column c;
        CopyIn(c, *item);
        s.columns.insert(s.columns.begin() + static_cast<long>(at), c);
        InvalidateClient(*w, nullptr, true, false);
        return static_cast<LRESULT>(at);
    }
    case HDM_DELETEITEM:
        if (!valid(wParam))
            return FALSE;
        s.columns.erase(s.columns.begin() + static_cast<long>(wParam));
        InvalidateClient(*w, nullptr, true, false);
        return TRUE;
    case HDM_GETITEMA:
        if (!valid(wParam) || !lParam)
            return FALSE;
        CopyOut(s.columns[wParam], *reinterpret_cast<HDITEMA*>(lParam));
        return TRUE;
    case HDM_SETITEMA: {
        if (!valid(wParam) || !lParam)
            return FALSE;
        auto* item = reinterpret_cast<HDITEMA*>(lParam);
        // The receiver sees the item before CopyIn reads it, and can refuse the change with a
        // nonzero answer.
        if (Tell(*w, HDN_ITEMCHANGINGA, static_cast<int>(wParam), item))
            return FALSE;
        CopyIn(s.columns[wParam], *item);
        InvalidateClient(*w, nullptr, true, false);
        Tell(*w, HDN_ITEMCHANGEDA, static_cast<int>(wParam), item);
        return TRUE;
    }
    case HDM_GETITEMRECT:
        if (!valid(wParam) || !lParam)
            return FALSE;
        *reinterpret_cast<RECT*>(lParam) = ItemRect(*w, s, wParam);
        return TRUE;
    case HDM_HITTEST: {
        auto* info = reinterpret_cast<HDHITTESTINFO*>(lParam);
        if (!info)
            return -1;
        info->iItem = HitTest(*w, s, info->pt, info->flags);
        return info->iItem;
    }
    case HDM_LAYOUT: {
        auto* layout = reinterpret_cast<HDLAYOUT*>(lParam);
        if (!layout || !layout->prc || !layout->pwpos)
            return FALSE;
        // Nothing is moved here; the caller gets a proposed position and the area left over. With
        // a font height of 16 the strip is 24 high, and an area starting at 0 then starts at 24.
        // The position must be written first, since it uses the old top.
        const int height = ControlFontHeight(*w) + 8;
        RECT& area = *layout->prc;
        *layout->pwpos = WINDOWPOS{handle, nullptr, area.left, area.top, area.right - area.left, height, 0};
        area.top += height;
        return TRUE;
    }
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
