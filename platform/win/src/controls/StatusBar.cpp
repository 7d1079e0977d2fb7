// "msctls_statusbar32": parts of text along the bottom of the parent, or one simple text.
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
#include "win/WinMessage.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"
#include "win/WinWindowGeometry.h"

namespace win::detail {

namespace {

// Keeps a row of text parts and one separate simple text, and paints whichever the isSimple flag
// selects. StatusBarProcedure stores what the SB_ messages bring in StatusState and asks for a
// repaint; PaintStatus reads that state and passes what is shown to DrawPart. Place fits the bar
// to its parent and runs again on creation, size, font and minimum-height messages, since these
// can change the result. PartRect serves both painting and SB_GETRECT, so the two agree.
constexpr int kMaxParts = 256;

struct StatusBarPart {
    int right = -1;  // right edge, -1 to the end
    std::string text;
    // Holds the drawing flags from the high byte of SB_SETTEXTA's wParam, still in bits 8 to 15,
    // so they compare directly with the SBT_ constants.
    UINT type = 0;
};

struct StatusState : ClassState {
    // There is at least one part at all times: it starts with one and SB_SETPARTS refuses zero.
    // WM_CREATE and WM_SETTEXT rely on this when they use parts[0] unchecked.
    std::vector<StatusBarPart> parts = std::vector<StatusBarPart>(1);
    // Kept apart from the parts so that switching modes loses neither text.
    StatusBarPart simple;
    bool isSimple = false;
    int minHeight = 0;
};

// A font 13 high gives 13 + 6 = 19; a minimum height of 25 would raise that to 25, while one of 10
// changes nothing.
int BarHeight(Window& w, const StatusState& s) { return std::max(ControlFontHeight(w) + 6, s.minHeight); }

// Along the parent's bottom (or top), full width, unless the styles say otherwise.
void Place(Window& w, StatusState& s)
{
    if (!w.parent || (w.style & CCS_NORESIZE))
        return;
    RECT parent{};
    GetClientRect(w.parent->handle, &parent);
    const int height = BarHeight(w, s);
    // CCS_BOTTOM is a two-bit mask that contains the CCS_TOP bit, so both bits must be compared;
    // testing CCS_TOP alone would also match a bottom bar. With a parent 400 high and a bar of 19,
    // y is 381.
    const int y = (w.style & CCS_BOTTOM) == CCS_TOP ? 0 : parent.bottom - height;
    if (w.style & CCS_NOPARENTALIGN)
        return;
    SetWindowPos(w.handle, nullptr, 0, y, parent.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A part begins at the right edge of the one before it and stops 2 short of its own edge, which
// leaves the gap. Edges 100, 200 and -1 in a client 300 wide give 0 to 98, 100 to 198 and 200 to
// 298. The index must be below parts.size(); callers check that.
RECT PartRect(const Window& w, const StatusState& s, size_t index)
{
    const RECT client = ClientArea(w);
    const int left = index == 0 ? 0 : s.parts[index - 1].right;
    const int right = s.parts[index].right < 0 ? client.right : s.parts[index].right;
    return RECT{left, client.top + 2, std::max(left, right) - 2, client.bottom};
}

void DrawPart(Window& w, HDC dc, RECT r, const StatusBarPart& p, int id)
{
    // The rectangle is a copy, and BF_ADJUST shrinks it by the border, so text and owner drawing
    // stay inside the edge.
    if (!(p.type & SBT_NOBORDERS))
        DrawEdge(dc, &r, (p.type & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    if (p.type & SBT_OWNERDRAW) {
        if (w.parent) {
            DRAWITEMSTRUCT item{0, static_cast<UINT>(w.id), static_cast<UINT>(id), ODA_DRAWENTIRE, 0, w.handle, dc, r,
                                reinterpret_cast<ULONG_PTR>(p.text.data())};
            Send(*w.parent, WM_DRAWITEM, static_cast<WPARAM>(w.id), reinterpret_cast<LPARAM>(&item));
        }
        return;
    }
    r.left += 3;
    // Tabs split a text into left, centred and right-aligned pieces.
    const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    // "a\tb" draws a at the left and b centred; "\t\tc" puts c at the right after two empty
    // pieces. The third piece takes the rest, further tabs included. Without a tab, start ends one
    // past the size and the loop stops after one piece.
    size_t start = 0;
    for (int piece = 0; piece < 3 && start <= p.text.size(); ++piece) {
        size_t tab = p.text.find('\t', start);
        if (tab == std::string::npos || piece == 2)
            tab = p.text.size();
        const std::string text = p.text.substr(start, tab - start);
        // The pieces share one rectangle and differ only in alignment, which works because
        // PaintStatus made the text background transparent.
        DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, aligns[piece] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        start = tab + 1;
    }
}

void PaintStatus(Window& w, HDC dc)
{
    StatusState& s = ControlState<StatusState>(w);
    RECT client = ClientArea(w);
    // The whole client area is filled here because WM_ERASEBKGND reports success without erasing.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, ControlFont(w));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    if (s.isSimple) {
        RECT r{client.left, client.top + 2, client.right, client.bottom};
        // The simple text spans the full width and identifies itself to an owner-drawing parent as
        // SB_SIMPLEID instead of a part index.
        DrawPart(w, dc, r, s.simple, SB_SIMPLEID);
    } else {
        for (size_t i = 0; i < s.parts.size(); ++i)
            DrawPart(w, dc, PartRect(w, s, i), s.parts[i], static_cast<int>(i));
    }
    SelectObject(dc, old);
}

}  // namespace

LRESULT StatusBarProcedure(HWND handle, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto w = Find(handle);
    if (!w)
        return 0;
    LRESULT result = 0;
    StatusState& s = ControlState<StatusState>(*w);
    if (HandleFontMessage(*w, message, wParam, lParam, result)) {
        // The bar height depends on the font height, so the bar is placed again after a font
        // message.
        Place(*w, s);
        return result;
    }
    switch (message) {
    case WM_CREATE:
        if (const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam); create && create->lpszName)
            s.parts[0].text = create->lpszName;
        Place(*w, s);
        return 0;
    case WM_SIZE: Place(*w, s); return 0;  // the parent forwards its own WM_SIZE
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintControl(*w, wParam, [&](HDC dc) { PaintStatus(*w, dc); });
    case WM_ERASEBKGND: return 1;
    case WM_SETTEXT:
        DefWindowProcA(handle, message, wParam, lParam);
        // The window text doubles as the text of part 0, even while the simple text is showing.
        s.parts[0].text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    case SB_SETTEXTA: {
        // The low byte picks the part and the high byte the drawing type: 0x0102 means part 2 with
        // type 0x0100.
        const UINT part = static_cast<UINT>(wParam) & 0xFF;
        StatusBarPart* target = part == SB_SIMPLEID ? &s.simple : (part < s.parts.size() ? &s.parts[part] : nullptr);
        if (!target)
            return FALSE;
        // Set before the text, because the type decides whether lParam is a string or an opaque
        // value.
        target->type = static_cast<UINT>(wParam) & 0xFF00;
        if (target->type & SBT_OWNERDRAW)
            target->text.assign(reinterpret_cast<const char*>(&lParam), sizeof lParam);  // the caller's value
        else
            target->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    }
    case SB_GETTEXTA:
    case SB_GETTEXTLENGTHA: {
        const UINT part = static_cast<UINT>(wParam) & 0xFF;
        const StatusBarPart* source = part == SB_SIMPLEID ? &s.simple : (part < s.parts.size() ? &s.parts[part] : nullptr);
        if (!source)
            return 0;
        // The copy includes the terminating zero, so the caller's buffer needs the text length
        // plus one; SB_GETTEXTLENGTHA returns the same result without copying.
        if (message == SB_GETTEXTA && lParam)
            std::copy(source->text.c_str(), source->text.c_str() + source->text.size() + 1, reinterpret_cast<char*>(lParam));
        // The length goes in the low word, capped at 0xFFFF so it can't wrap, and the type in the
        // high word. "Ready" with type 0x0100 gives 0x01000005.
        return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<size_t>(source->text.size(), 0xFFFF)),
                                             static_cast<WORD>(source->type)));
    }
    case SB_SETPARTS: {
        const auto* edges = reinterpret_cast<const int*>(lParam);
        if (!edges || wParam == 0 || wParam > kMaxParts)
            return FALSE;
        // Parts that survive the resize keep their text and type; added ones start empty and
        // dropped ones lose theirs.
        s.parts.resize(wParam);
        for (size_t i = 0; i < wParam; ++i)
            s.parts[i].right = edges[i];
        InvalidateClient(*w, nullptr, true, true);
        return TRUE;
    }
    case SB_GETPARTS: {
        auto* edges = reinterpret_cast<int*>(lParam);
        // Copies no more edges than the caller asked for or the bar has. The result is the full
        // count either way, so a null pointer can be used to query it.
        if (edges)
            for (size_t i = 0; i < std::min<size_t>(wParam, s.parts.size()); ++i)
                edges[i] = s.parts[i].right;
        return static_cast<LRESULT>(s.parts.size());
    }
    case SB_GETRECT: {
        auto* r = reinterpret_cast<RECT*>(lParam);
        if (!r || wParam >= s.parts.size())
            return FALSE;
        *r = PartRect(*w, s, wParam);
        return TRUE;
    }
    case SB_GETBORDERS:
        if (auto* borders = reinterpret_cast<int*>(lParam)) {
            // These figures repeat the spacing built into PartRect: nothing at the sides, 2 above
            // and 2 between parts. Change them together.
            borders[0] = 0;
            borders[1] = 2;
            borders[2] = 2;
        }
        return TRUE;
    case SB_SETMINHEIGHT:
        // This is only a lower limit; BarHeight still picks the font-based height when that is
        // larger.
        s.minHeight = static_cast<int>(wParam);
        Place(*w, s);
        return 0;
    case SB_SIMPLE:
        // Only the flag changes. Text sent to the hidden mode is stored and appears once that mode
        // is switched on.
        s.isSimple = wParam != 0;
        InvalidateClient(*w, nullptr, true, true);
        return 0;
    case SB_ISSIMPLE: return s.isSimple ? TRUE : FALSE;
    default: return DefWindowProcA(handle, message, wParam, lParam);
    }
}

}  // namespace win::detail
