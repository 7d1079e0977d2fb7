// The classic 3D decorations, drawn through the public drawing functions in system colours.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "DeviceContext.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinDecoration.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinIcon.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"
#include "win/WinSysColor.h"

using namespace win;

namespace {

// Gives back a shifted copy of the same size, so that ScrollArrow can draw one glyph twice, a
// pixel apart, from a single rectangle.
RECT Moved(const RECT& r, LONG dx, LONG dy)
{
    return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// The right and bottom coordinates are exclusive, as in FillRect: a one-pixel column at x is
// passed as left x and right x + 1.
void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, HBRUSH brush)
{
    const RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
}

// Takes a COLOR_ index instead of a brush. The system owns the brush that GetSysColorBrush
// returns, so it is not deleted here.
void Fill(HDC dc, LONG left, LONG top, LONG right, LONG bottom, int color)
{
    Fill(dc, left, top, right, bottom, GetSysColorBrush(color));
}

// One ring of an edge: the top and left lines in one colour, the bottom and right in another;
// the bottom-right lines run the full length, the top-left ones stop short of them.
void Ring(HDC dc, const RECT& r, UINT sides, int topLeft, int bottomRight)
{
    if (sides & BF_TOP)
        Fill(dc, r.left, r.top, r.right - 1, r.top + 1, topLeft);
    if (sides & BF_LEFT)
        Fill(dc, r.left, r.top, r.left + 1, r.bottom - 1, topLeft);
    if (sides & BF_BOTTOM)
        Fill(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (sides & BF_RIGHT)
        Fill(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
}

// Gives the area left inside a Ring drawn with the same `sides`: an edge moves in by one pixel
// only where a line was asked for. The result can be empty, so DrawEdge tests the size again
// before it draws further in.
RECT Shrink(const RECT& r, UINT sides)
{
    return RECT{r.left + ((sides & BF_LEFT) ? 1 : 0), r.top + ((sides & BF_TOP) ? 1 : 0),
                r.right - ((sides & BF_RIGHT) ? 1 : 0), r.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

// The largest square inside `r`, centred.
RECT CentredSquare(const RECT& r)
{
    const LONG side = std::min(r.right - r.left, r.bottom - r.top);
    // An odd spare pixel falls to the right or the bottom. A 20 by 13 rectangle at the origin
    // gives side 13 and left 7 / 2 = 3, so the square spans 3 to 16 with three pixels free on the
    // left and four on the right.
    const LONG left = r.left + (r.right - r.left - side) / 2, top = r.top + (r.bottom - r.top - side) / 2;
    return RECT{left, top, left + side, top + side};
}

// The mark has a fixed size and is only centred on the box; a larger box gets the same seven
// pixels.
void CheckMark(HDC dc, const RECT& box, HBRUSH brush)
{
    // A seven-pixel tick, three pixels thick, lowest at its third column.
    const LONG x0 = (box.left + box.right) / 2 - 3, y0 = (box.top + box.bottom) / 2 - 3;
    // The top row of each column's three-pixel bar, counted from y0. The third column starts at
    // row 4 and reaches row 6, the last starts at row 0, so the whole mark is seven rows high.
    static const int lows[7] = {2, 3, 4, 3, 2, 1, 0};
    for (int i = 0; i < 7; ++i)
        Fill(dc, x0 + i, y0 + lows[i], x0 + i + 1, y0 + lows[i] + 3, brush);
}

// A triangle pointing in `direction` (0 up, 1 down, 2 left, 3 right) centred in `r`.
void Arrow(HDC dc, const RECT& r, int direction, HBRUSH brush)
{
    const LONG size = std::min(r.right - r.left, r.bottom - r.top);
    // The glyph has half + 1 rows, which grow by two pixels each. A size of 12 gives half = 2 and
    // rows of 1, 3 and 5 pixels; the lower limit of 1 keeps a two-row triangle in very small
    // rectangles.
    const LONG half = std::max<LONG>(1, (size - 6) / 3);
    const LONG cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    for (LONG i = 0; i <= half; ++i) {
        // Shifts the rows so that the triangle straddles the centre: with half = 2, `along` runs
        // from -1 at the tip to 1 at the base.
        const LONG along = i - (half + 1) / 2;  // rows from the tip
        // Up and left use `along` as it is, down and right negate it to mirror the shape. The
        // horizontal pair swaps the axes, so its rows become columns.
        switch (direction) {
        case 0: Fill(dc, cx - i, cy + along, cx + i + 1, cy + along + 1, brush); break;
        case 1: Fill(dc, cx - i, cy - along, cx + i + 1, cy - along + 1, brush); break;
        case 2: Fill(dc, cx + along, cy - i, cx + along + 1, cy + i + 1, brush); break;
        default: Fill(dc, cx - along, cy - i, cx - along + 1, cy + i + 1, brush); break;
        }
    }
}

void RadioButton(HDC dc, const RECT& box, UINT state)
{
    // Three nested ellipses, each one pixel further in. Subtracting one from the next leaves the
    // one-pixel rings that form the round edge.
    HRGN outer = CreateEllipticRgn(box.left, box.top, box.right, box.bottom);
    HRGN inner = CreateEllipticRgn(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
    HRGN core = CreateEllipticRgn(box.left + 2, box.top + 2, box.right - 2, box.bottom - 2);
    // The upper-left half of the box, above the diagonal from bottom-left to top-right.
    const POINT half[3] = {{box.left, box.top}, {box.right, box.top}, {box.left, box.bottom}};
    HRGN upperLeft = CreatePolygonRgn(half, 3, ALTERNATE);
    // Scratch regions for the lambda below. CombineRgn needs a destination handle that already
    // exists, so they start as empty rectangles and are overwritten on each call.
    HRGN ring = CreateRectRgn(0, 0, 0, 0);
    HRGN part = CreateRectRgn(0, 0, 0, 0);
    // Cuts the ring between `a` and `b` along the diagonal and paints one part. RGN_AND keeps the
    // upper-left part and RGN_DIFF the rest, so a call with true and one with false cover the ring
    // without overlap.
    auto paint = [&](HRGN a, HRGN b, bool upper, int color) {
        CombineRgn(ring, a, b, RGN_DIFF);
        CombineRgn(part, ring, upperLeft, upper ? RGN_AND : RGN_DIFF);
        FillRgn(dc, part, GetSysColorBrush(color));
    };
    const bool flat = (state & DFCS_FLAT) != 0;
    // The normal colours match the sunken edge of DrawEdge: dark at the upper left, light at the
    // lower right. Flat gives each ring a single colour, so only the outer one shows as a frame.
    paint(outer, inner, true, COLOR_3DSHADOW);
    paint(outer, inner, false, flat ? COLOR_3DSHADOW : COLOR_3DHILIGHT);
    paint(inner, core, true, flat ? COLOR_WINDOW : COLOR_3DDKSHADOW);
    paint(inner, core, false, flat ? COLOR_WINDOW : COLOR_3DLIGHT);
    FillRgn(dc, core, GetSysColorBrush((state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW));
    if (state & DFCS_CHECKED) {
        // The dot is a third of the box wide, but at least two pixels. A box from 0 to 13 gives
        // side 4 and centre 6, so the dot spans 4 to 8.
        const LONG side = std::max<LONG>(2, (box.right - box.left) / 3);
        const LONG cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
        // The far edges are computed as near edge plus `side`, which keeps the full size when
        // `side` is odd and the halving rounds down.
        HRGN dot = CreateEllipticRgn(cx - side / 2, cy - side / 2, cx - side / 2 + side, cy - side / 2 + side);
        FillRgn(dc, dot, GetSysColorBrush((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
        DeleteObject(dot);
    }
    // FillRgn and CombineRgn leave ownership with the caller, so all six regions must be released
    // here.
    for (HRGN r : {outer, inner, core, upperLeft, ring, part})
        DeleteObject(r);
}

void CheckBox(HDC dc, const RECT& box, UINT state)
{
    RECT r = box;
    // BF_ADJUST makes DrawEdge write the interior back into `r`, which the fill and the mark below
    // rely on. A 13-pixel box leaves 9 pixels inside, or 11 when flat or mono, because those
    // styles have no inner ring.
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0) | ((state & DFCS_MONO) ? BF_MONO : 0));
    // The interior is filled here rather than through BF_MIDDLE, because its colour depends on the
    // pushed and inactive states.
    Fill(dc, r.left, r.top, r.right, r.bottom, (state & (DFCS_PUSHED | DFCS_INACTIVE)) ? COLOR_3DFACE : COLOR_WINDOW);
    if (state & DFCS_CHECKED) {
        // The third state of a three-state box is a grey mark.
        const bool grey = (state & DFCS_INACTIVE) || (state & 0xFF) == DFCS_BUTTON3STATE;
        CheckMark(dc, r, GetSysColorBrush(grey ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    }
}

// `r` is a copy, so the adjusting and shifting below do not reach the caller's rectangle. An
// unknown part returns false before anything is drawn.
bool ScrollArrow(HDC dc, RECT r, UINT state)
{
    int direction = 0;
    switch (state & 0xFF) {
    case DFCS_SCROLLUP: direction = 0; break;
    case DFCS_SCROLLDOWN:
    case DFCS_SCROLLCOMBOBOX: direction = 1; break;
    case DFCS_SCROLLLEFT: direction = 2; break;
    case DFCS_SCROLLRIGHT: direction = 3; break;
    default: return false;
    }
    const bool pushed = (state & DFCS_PUSHED) != 0;
    if (state & DFCS_FLAT || pushed) {
        // Flat and pushed arrows have a one-pixel shadow frame; a pushed glyph moves down-right.
        DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_FLAT | BF_MIDDLE | BF_ADJUST);
        if (pushed)
            r = Moved(r, 1, 1);
    } else {
        DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    }
    // An inactive arrow looks engraved: a highlight copy one pixel down and right, then the shadow
    // copy over it. The order matters, since the highlight would otherwise cover part of the
    // arrow.
    if (state & DFCS_INACTIVE) {
        Arrow(dc, Moved(r, 1, 1), direction, GetSysColorBrush(COLOR_3DHILIGHT));
        Arrow(dc, r, direction, GetSysColorBrush(COLOR_3DSHADOW));
    } else {
        Arrow(dc, r, direction, GetSysColorBrush(COLOR_BTNTEXT));
    }
    return true;
}

// Menu glyphs are masks: black on white, for the caller to colour (DrawStateA with DSS_MONO).
bool MenuGlyph(HDC dc, const RECT& r, UINT state)
{
    const UINT part = state & 0xFF;
    if (part != DFCS_MENUARROW && part != DFCS_MENUCHECK)
        return false;
    // The whole rectangle is made white first, so that every pixel of the mask is defined and only
    // the glyph is black.
    Fill(dc, r.left, r.top, r.right, r.bottom, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    if (part == DFCS_MENUCHECK)
        CheckMark(dc, CentredSquare(r), black);
    else
        Arrow(dc, r, 3, black);
    return true;
}

// A picture's shape is its dark part, as a one-bit display shows it: white, the button face and
// the other light colours that pictures are drawn on leave no mark, so that a picture on a grey
// ground keeps its lines rather than becoming one grey square.
void WhitenLightPixels(uint32_t* pixels, size_t count)
{
    // Between the classic shadow grey (128), which stays, and the classic face grey (192), which goes.
    constexpr uint32_t kLightLevel = 160;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t red = (pixels[i] >> 16) & 0xFF, green = (pixels[i] >> 8) & 0xFF, blue = pixels[i] & 0xFF;
        // The brightness weights add up to 1000, so scaling the limit by 1000 avoids a division.
        // Grey 128 gives 128000 and stays, grey 192 gives 192000 and turns white; the largest sum,
        // 255000, fits easily in 32 bits. Pixels that stay keep their colour, since only white or
        // not white matters later.
        if (red * 299 + green * 587 + blue * 114 >= kLightLevel * 1000)
            pixels[i] = 0xFFFFFF;
    }
}

}  // namespace

// Works from the outside in: outer ring, inner ring, then the middle, with `r` holding what is
// left after each step. While recording, nothing is painted but `r` still shrinks, so BF_ADJUST
// gives the caller the same rectangle either way.
BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    auto context = LookupDeviceContext(dc);
    if (!context || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (context->IsRecording()) {
        context->Record("DrawEdge", {context->DeviceX(rect->left), context->DeviceY(rect->top), context->DeviceX(rect->right),
                                     context->DeviceY(rect->bottom), static_cast<int64_t>(edge), static_cast<int64_t>(flags)});
    }
    const UINT sides = flags & BF_RECT;
    // Either part may be zero, which means that ring is neither drawn nor counted in the
    // shrinking.
    const UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    int outerTopLeft = outer == BDR_RAISEDOUTER ? COLOR_3DLIGHT : COLOR_3DSHADOW;
    int outerBottomRight = outer == BDR_RAISEDOUTER ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT;
    int innerTopLeft = inner == BDR_RAISEDINNER ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW;
    int innerBottomRight = inner == BDR_RAISEDINNER ? COLOR_3DSHADOW : COLOR_3DLIGHT;
    // Only the top-left colours change places. This has to come before the mono and flat cases,
    // which overwrite the colours; mono wins if both are set.
    if (flags & BF_SOFT) {
        // Soft edges put the brighter highlight outside.
        std::swap(outerTopLeft, innerTopLeft);
    }
    if (flags & BF_MONO) {
        outerTopLeft = outerBottomRight = COLOR_WINDOWFRAME;
        innerTopLeft = innerBottomRight = COLOR_WINDOW;
    } else if (flags & BF_FLAT) {
        outerTopLeft = outerBottomRight = COLOR_3DSHADOW;
        innerTopLeft = innerBottomRight = COLOR_3DFACE;
    }
    RECT r = *rect;
    if (!context->IsRecording()) {
        if (outer && r.right > r.left && r.bottom > r.top)
            Ring(dc, r, sides, outerTopLeft, outerBottomRight);
    }
    // Kept outside the recording test on purpose: the interior must not depend on whether pixels
    // were drawn.
    if (outer)
        r = Shrink(r, sides);
    // The size is tested again because the outer ring may have used up the rectangle: a 2 by 2 one
    // with all four sides is empty by now.
    if (!context->IsRecording() && inner && !(flags & (BF_FLAT | BF_MONO)) && r.right > r.left && r.bottom > r.top)
        Ring(dc, r, sides, innerTopLeft, innerBottomRight);
    // With all sides and both rings, 0,0,20,20 becomes 2,2,18,18. Flat and mono skip the inner
    // ring and stop at 1,1,19,19.
    if (inner && !(flags & (BF_FLAT | BF_MONO)))
        r = Shrink(r, sides);
    if (!context->IsRecording() && (flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        Fill(dc, r.left, r.top, r.right, r.bottom, (flags & BF_MONO) ? COLOR_WINDOW : COLOR_3DFACE);
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

// Checks the kind and part before recording or drawing, so an unsupported pair fails in the same
// way in both modes.
BOOL DrawFrameControl(HDC dc, LPRECT rect, UINT kind, UINT state)
{
    auto context = LookupDeviceContext(dc);
    if (!context || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The low byte selects the glyph or button; the higher bits are modifiers such as pushed, flat
    // or inactive.
    const UINT part = state & 0xFF;
    const bool known = (kind == DFC_BUTTON && (part == DFCS_BUTTONCHECK || part == DFCS_BUTTONRADIO ||
                                               part == DFCS_BUTTON3STATE || part == DFCS_BUTTONPUSH)) ||
                       (kind == DFC_SCROLL && (part <= DFCS_SCROLLRIGHT || part == DFCS_SCROLLCOMBOBOX)) ||
                       (kind == DFC_MENU && (part == DFCS_MENUARROW || part == DFCS_MENUCHECK));
    if (!known) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (context->IsRecording()) {
        context->Record("DrawFrameControl", {context->DeviceX(rect->left), context->DeviceY(rect->top),
                                             context->DeviceX(rect->right), context->DeviceY(rect->bottom),
                                             static_cast<int64_t>(kind), static_cast<int64_t>(state)});
        // Returning here keeps the control a single record; the helpers below would otherwise
        // reach DrawEdge, which records on its own.
        return TRUE;
    }
    if (kind == DFC_SCROLL)
        return ScrollArrow(dc, *rect, state) ? TRUE : FALSE;
    if (kind == DFC_MENU)
        return MenuGlyph(dc, *rect, state) ? TRUE : FALSE;
    switch (part) {
    case DFCS_BUTTONPUSH: {
        RECT r = *rect;
        // A checked push button is drawn sunken, just like one being held down.
        const UINT edge = (state & (DFCS_PUSHED | DFCS_CHECKED)) ? EDGE_SUNKEN : EDGE_RAISED;
        // Transparent leaves out the middle, so what lies under the button's face stays visible.
        UINT flags = BF_RECT | BF_ADJUST | ((state & DFCS_TRANSPARENT) ? 0 : BF_MIDDLE);
        flags |= (state & DFCS_FLAT) ? BF_FLAT : 0;
        flags |= (state & DFCS_MONO) ? BF_MONO : 0;
        flags |= edge == EDGE_RAISED ? BF_SOFT : 0;
        DrawEdge(dc, &r, edge, flags);
        if (state & DFCS_ADJUSTRECT)
            *rect = r;
        return TRUE;
    }
    case DFCS_BUTTONRADIO: RadioButton(dc, CentredSquare(*rect), state); return TRUE;
    // Only the check box and the three-state box get here, since other parts were refused or
    // handled above.
    default: CheckBox(dc, CentredSquare(*rect), state); return TRUE;
    }
}

// Inverts the frame's pixels, so a second call with the same rectangle removes it. Each pixel must
// therefore be touched only once per call, which the size tests below ensure.
BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    auto context = LookupDeviceContext(dc);
    if (!context || !rect) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (context->IsRecording()) {
        context->Record("DrawFocusRect", {context->DeviceX(rect->left), context->DeviceY(rect->top),
                                          context->DeviceX(rect->right), context->DeviceY(rect->bottom)});
        return TRUE;
    }
    // Every other pixel of the frame, inverted: a checker brush, white dots on black, XORed in.
    static const WORD checker[8] = {0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, checker);
    HBRUSH brush = CreatePatternBrush(pattern);
    // A one-bit pattern brush takes its two colours from the DC's text and background colours.
    // Black leaves the target unchanged under XOR and white inverts it, so both are set here and
    // put back at the end.
    const COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
    const COLORREF background = SetBkColor(dc, RGB(255, 255, 255));
    HGDIOBJ old = SelectObject(dc, brush);
    const LONG w = rect->right - rect->left, h = rect->bottom - rect->top;
    if (w > 0 && h > 0) {
        PatBlt(dc, rect->left, rect->top, w, 1, PATINVERT);
        // A frame one pixel high has the same top and bottom row; inverting it twice would erase
        // it.
        if (h > 1)
            PatBlt(dc, rect->left, rect->bottom - 1, w, 1, PATINVERT);
        if (h > 2) {
            // The sides leave out the corner rows already inverted. A 10 by 5 frame uses rows 0
            // and 4 for the horizontal lines and rows 1 to 3 for the vertical ones.
            PatBlt(dc, rect->left, rect->top + 1, 1, h - 2, PATINVERT);
            if (w > 1)
                PatBlt(dc, rect->right - 1, rect->top + 1, 1, h - 2, PATINVERT);
        }
    }
    // The brush must be out of the DC before it is deleted below.
    SelectObject(dc, old);
    SetTextColor(dc, text);
    SetBkColor(dc, background);
    DeleteObject(brush);
    DeleteObject(pattern);
    return TRUE;
}

// Without DSS_DISABLED or DSS_MONO the content goes straight to `dc`. Otherwise it is drawn into a
// buffer, reduced to a one-bit shape, and that shape is painted on `dc` with a brush, once or
// twice.
BOOL DrawStateA(HDC dc, HBRUSH brush, DRAWSTATEPROC draw, LPARAM data, WPARAM wData, int x, int y, int cx, int cy,
                UINT flags)
{
    auto context = LookupDeviceContext(dc);
    if (!context) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const UINT kind = flags & 0xF;
    const char* text = reinterpret_cast<const char*>(data);
    int length = 0;
    if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
        if (!text)
            return FALSE;
        // A zero `wData` means the text is null-terminated; otherwise it is the length in
        // characters.
        length = wData ? static_cast<int>(wData) : static_cast<int>(std::strlen(text));
    }
    // The content's own size when none is given.
    if (cx == 0 || cy == 0) {
        SIZE size{0, 0};
        if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
            RECT measure{0, 0, 0, 0};
            // DT_CALCRECT only measures. The prefix flag must match the one used for drawing
            // below, because an ampersand takes up width only in plain DST_TEXT.
            DrawTextA(dc, text, length, &measure, DT_CALCRECT | DT_SINGLELINE | (kind == DST_TEXT ? DT_NOPREFIX : 0));
            size = SIZE{measure.right, measure.bottom};
        } else if (kind == DST_BITMAP) {
            BITMAP b{};
            if (!GetObjectA(reinterpret_cast<HGDIOBJ>(data), sizeof(b), &b))
                return FALSE;
            size = SIZE{b.bmWidth, b.bmHeight};
        } else if (kind == DST_ICON) {
            ICONINFO info{};
            if (!GetIconInfo(reinterpret_cast<HICON>(data), &info))
                return FALSE;
            BITMAP b{};
            GetObjectA(info.hbmMask, sizeof(b), &b);
            // An icon without a colour bitmap stacks its two masks in one bitmap of double height,
            // so a 32 by 64 mask means a 32 by 32 icon.
            size = SIZE{b.bmWidth, info.hbmColor ? b.bmHeight : b.bmHeight / 2};
            // GetIconInfo hands over new bitmaps that the caller must delete.
            DeleteObject(info.hbmMask);
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
        }
        // Only a zero dimension is replaced; a size given by the caller is kept.
        if (cx == 0)
            cx = size.cx;
        if (cy == 0)
            cy = size.cy;
    }
    // DST_COMPLEX has no size of its own, so a zero dimension ends here with success and the
    // callback is not run.
    if (cx <= 0 || cy <= 0)
        return TRUE;
    if (context->IsRecording()) {
        context->Record("DrawState", {context->DeviceX(x), context->DeviceY(y), cx, cy, static_cast<int64_t>(flags)},
                        text && (kind == DST_TEXT || kind == DST_PREFIXTEXT) ? std::string(text, static_cast<size_t>(length)) : std::string());
        return TRUE;
    }
    // Draw the content black on white into a colour buffer, the same size as the result, whose
    // pixels (0x00RRGGBB, top row first) can be read.
    HDC buffer = CreateCompatibleDC(dc);
    BITMAPINFO layout{};
    layout.bmiHeader.biSize = sizeof layout.bmiHeader;
    layout.bmiHeader.biWidth = cx;
    // A negative height puts the top row first in memory.
    layout.bmiHeader.biHeight = -cy;
    layout.bmiHeader.biPlanes = 1;
    layout.bmiHeader.biBitCount = 32;
    layout.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bits = CreateDIBSection(dc, &layout, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bits) {
        DeleteDC(buffer);
        return FALSE;
    }
    HGDIOBJ oldBits = SelectObject(buffer, bits);
    // White stands for no mark, so every pixel the content leaves untouched has to start out white
    // or it would become part of the shape.
    PatBlt(buffer, 0, 0, cx, cy, WHITENESS);
    const bool plain = (flags & (DSS_DISABLED | DSS_MONO)) == 0;
    HDC content = plain ? dc : buffer;
    const int ox = plain ? x : 0, oy = plain ? y : 0;
    if (!plain) {
        // A new memory DC has the default font; the text must use the target's font, with which it
        // was measured.
        SelectObject(buffer, GetCurrentObject(dc, OBJ_FONT));
        SetTextColor(buffer, RGB(0, 0, 0));
    }
    switch (kind) {
    case DST_TEXT:
    case DST_PREFIXTEXT: {
        RECT r{ox, oy, ox + cx, oy + cy};
        const int mode = SetBkMode(content, TRANSPARENT);
        DrawTextA(content, text, length, &r, DT_SINGLELINE | (kind == DST_TEXT ? DT_NOPREFIX : 0));
        SetBkMode(content, mode);
        break;
    }
    case DST_BITMAP: {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, reinterpret_cast<HGDIOBJ>(data));
        BitBlt(content, ox, oy, cx, cy, source, 0, 0, SRCCOPY);
        // The caller's bitmap has to be released from the temporary DC, as a bitmap can be
        // selected into only one DC at a time.
        SelectObject(source, old);
        DeleteDC(source);
        break;
    }
    case DST_ICON: DrawIconEx(content, ox, oy, reinterpret_cast<HICON>(data), cx, cy, 0, nullptr, DI_NORMAL); break;
    case DST_COMPLEX:
        if (draw) {
            POINT previous{};
            // Moves the origin so that the callback can draw from 0,0 whether it gets the target
            // or the buffer; the old origin is restored afterwards.
            OffsetViewportOrgEx(content, ox, oy, &previous);
            draw(content, data, wData, cx, cy);
            SetViewportOrgEx(content, previous.x, previous.y, nullptr);
        }
        break;
    default: break;
    }
    // Only pictures need this. Text is already black on white, and a callback's output is taken as
    // drawn, with any colour but white counting as shape.
    if (!plain && (kind == DST_BITMAP || kind == DST_ICON))
        WhitenLightPixels(static_cast<uint32_t*>(pixels), static_cast<size_t>(cx) * static_cast<size_t>(cy));
    if (!plain) {
        // The shape: every pixel that is not white. The 0x00B8074A operation paints the
        // selected brush where the mask is black and keeps the target where it is white.
        HDC maskDc = CreateCompatibleDC(dc);
        HBITMAP mask = CreateBitmap(cx, cy, 1, 1, nullptr);
        HGDIOBJ oldMask = SelectObject(maskDc, mask);
        // In a blit from colour to one bit, source pixels equal to the source DC's background
        // colour become white and the others black. That makes this colour decide what is shape.
        SetBkColor(buffer, RGB(255, 255, 255));
        BitBlt(maskDc, 0, 0, cx, cy, buffer, 0, 0, SRCCOPY);
        // Going back from one bit to colour, the mask's two values take the target's text and
        // background colours. They must be pure black and white for the raster operation to select
        // correctly.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
        auto paint = [&](int px, int py, HBRUSH with) {
            HGDIOBJ previous = SelectObject(dc, with);
            BitBlt(dc, px, py, cx, cy, maskDc, 0, 0, 0x00B8074A);
            SelectObject(dc, previous);
        };
        if (flags & DSS_DISABLED) {
            // The highlight goes down first, one pixel lower and to the right, so that the shadow
            // copy lies on top and the content looks engraved.
            paint(x + 1, y + 1, GetSysColorBrush(COLOR_3DHILIGHT));
            paint(x, y, GetSysColorBrush(COLOR_3DSHADOW));
        } else {
            // `brush` is used only for DSS_MONO without DSS_DISABLED; a null one falls back to the
            // window text colour.
            paint(x, y, brush ? ResolveBrushHandle(brush) : GetSysColorBrush(COLOR_WINDOWTEXT));
        }
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBack);
        SelectObject(maskDc, oldMask);
        DeleteObject(mask);
        DeleteDC(maskDc);
    }
    // The bitmap leaves the DC before it is deleted, and `pixels` is invalid from then on.
    SelectObject(buffer, oldBits);
    DeleteObject(bits);
    DeleteDC(buffer);
    return TRUE;
}
