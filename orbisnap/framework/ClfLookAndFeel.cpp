/*
 * Supplies the default measurements, colours and drawing routines for widgets, and keeps the one
 * painter currently in use. Select replaces that painter; colour lookups ask it for an override
 * first and then fall back to a table of system colours, while metrics come straight from their
 * own table. Most drawing routines take colours by table index and draw through a context whose
 * pen, position and origin carry over from call to call, so the order of calls matters. Labels and
 * edit text share one layout routine, and pictures come from a bitmap cache that each object owns.
 */
#include "ClfLookAndFeel.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ClfSkinLAF.h"
#include "ClfTarvellLAF.h"
#include "ClfWindowsLAF.h"
#include "ColorRef.h"
#include "Ctv2DDraw.h"
#include "CtvBitmap.h"
#include "CtvBitmapInfo.h"
#include "widgets/CtwSliderDrawInfo.h"
#include "win/WinMetrics.h"
#include "win/WinSysColor.h"

namespace {

// The process-wide selection, changed only by Select.
struct CurrentPainter {
    // Owned here: Select deletes it before making another. Null until the first successful
    // selection.
    ClfLookAndFeel* painter = nullptr;
    int kind = -1;
    // Only the pointer is kept and no copy is made, so the string must outlive the selection.
    const char* skinName = nullptr;
};

// A local static is built at the first call, so the selection can be used even while other static
// objects are being initialized.
CurrentPainter& Painter()
{
    static CurrentPainter current;
    return current;
}

// A fixed value, or (when fixed is kFromSystem) the system metric `system`.
constexpr int kFromSystem = -1000;
struct Metric {
    int fixed;
    int system;
};
// The position in the table is the metric's id, so entries must not be moved. SplitScrollBar uses
// 0 and 1, SplitTabControl 13 and 14, and GetComboButtonRect 19 and 20. For example, id 1 is a
// fixed 13 and id 0 asks the system for SM_CYHSCROLL.
constexpr std::array<Metric, 47> kMetrics = {{
    {kFromSystem, SM_CYHSCROLL}, {13, 0}, {kFromSystem, SM_CYHSCROLL}, {kFromSystem, SM_CXVSCROLL},
    {kFromSystem, SM_CYHSCROLL}, {kFromSystem, SM_CXHTHUMB}, {kFromSystem, SM_CYVTHUMB}, {kFromSystem, SM_CXVSCROLL},
    {kFromSystem, SM_CYVTHUMB}, {14, 0}, {16, 0}, {kFromSystem, SM_CXSCREEN},
    {kFromSystem, SM_CYSCREEN}, {16, 0}, {13, 0}, {0, 0},
    {0, 0}, {6, 0}, {6, 0}, {kFromSystem, SM_CXHTHUMB},
    {13, 0}, {10, 0}, {20, 0}, {10, 0},
    {18, 0}, {13, 0}, {13, 0}, {11, 0},
    {11, 0}, {13, 0}, {13, 0}, {10, 0},
    {10, 0}, {4, 0}, {10, 0}, {23, 0},
    {75, 0}, {10, 0}, {20, 0}, {60, 0},
    {20, 0}, {18, 0}, {2, 0}, {24, 0},
    {20, 0}, {20, 0}, {18, 0},
}};

// The system colour behind each look-and-feel colour, and how it is lightened or darkened.
constexpr int kNoColour = -1;
enum Post { kAsIs, kLighter, kDarker };
struct SystemColourEntry {
    int system;
    Post post;
};
// Indexed by colour id, and the drawing code below uses those ids as bare numbers: 3 and 4 are the
// selection's background and text, 7 and 15 the disabled text, 18 and 19 the light and dark edges,
// 12 the button face. Inserting an entry would shift them all.
constexpr std::array<SystemColourEntry, 27> kColours = {{
    {COLOR_WINDOW, kAsIs},        {COLOR_WINDOWFRAME, kAsIs},   {COLOR_WINDOWTEXT, kAsIs},
    {COLOR_HIGHLIGHT, kAsIs},     {COLOR_HIGHLIGHTTEXT, kAsIs}, {kNoColour, kAsIs},
    {kNoColour, kAsIs},           {COLOR_GRAYTEXT, kAsIs},      {kNoColour, kAsIs},
    {COLOR_BTNSHADOW, kAsIs},     {COLOR_3DDKSHADOW, kAsIs},    {COLOR_BTNHIGHLIGHT, kAsIs},
    {COLOR_BTNFACE, kAsIs},       {COLOR_BTNFACE, kLighter},    {COLOR_BTNTEXT, kAsIs},
    {COLOR_GRAYTEXT, kAsIs},      {kNoColour, kAsIs},           {COLOR_3DLIGHT, kAsIs},
    {COLOR_BTNHIGHLIGHT, kAsIs},  {COLOR_BTNSHADOW, kAsIs},     {COLOR_3DDKSHADOW, kAsIs},
    {COLOR_ACTIVECAPTION, kAsIs}, {COLOR_ACTIVECAPTION, kLighter}, {COLOR_ACTIVECAPTION, kAsIs},
    {COLOR_ACTIVECAPTION, kDarker}, {COLOR_3DLIGHT, kLighter},  {COLOR_3DLIGHT, kLighter},
}};

// Halfway to white: 100 becomes 177, 0 becomes 127 and 255 stays 255. The sum is computed as int,
// so it cannot wrap.
unsigned char Lighter(unsigned char c) { return static_cast<unsigned char>((c + 255) / 2); }
// Halfway to black: 100 becomes 50.
unsigned char Darker(unsigned char c) { return static_cast<unsigned char>(c / 2); }

}  // namespace

ClfLookAndFeel::~ClfLookAndFeel() = default;

// Null before the first selection and after an unknown kind, so callers have to check it.
ClfLookAndFeel* ClfLookAndFeel::Current() { return Painter().painter; }

int ClfLookAndFeel::CurrentKind() { return Painter().kind; }

const char* ClfLookAndFeel::CurrentSkinName() { return Painter().skinName; }

// Returns true only if a new painter was made. False means either that the selection was already
// in force or that the kind is unknown; Current() is null in the second case.
bool ClfLookAndFeel::Select(int kind, const char* skinName)
{
    CurrentPainter& current = Painter();
    // The skin name is compared by address, not by its text. Without a painter the shortcut is not
    // taken, so a selection that failed can be tried again.
    if (current.painter && kind == current.kind && skinName == current.skinName)
        return false;
    // The old painter goes first, and with it the pointer: an unknown kind leaves none rather than
    // a destroyed one.
    delete current.painter;
    // Cleared before the new painter is built, so that if a constructor throws, Current() gives
    // null and not the deleted object.
    current.painter = nullptr;
    current.kind = kind;
    switch (kind) {
    case kWindows: current.painter = new ClfWindowsLAF; break;
    case kSkin:
        current.skinName = skinName;
        current.painter = new ClfSkinLAF(skinName);
        break;
    case kTarvell: current.painter = new ClfTarvellLAF; break;
    default: return false;
    }
    return true;
}

// An id outside the table gives -1 and false. Since valid entries may be 0, test the result and
// not the value for zero.
bool ClfLookAndFeel::GetMetric(int id, int& value)
{
    if (id < 0 || id >= static_cast<int>(kMetrics.size())) {
        value = -1;
        return false;
    }
    const Metric& metric = kMetrics[static_cast<size_t>(id)];
    // System metrics are read at each call and not stored, so a change in the system settings
    // takes effect at the next lookup.
    value = metric.fixed == kFromSystem ? GetSystemMetrics(metric.system) : metric.fixed;
    return true;
}

int ClfLookAndFeel::GetMetric(int id)
{
    int value = -1;
    GetMetric(id, value);
    return value;
}

bool ClfLookAndFeel::GetColour(int id, CtvColor& colour)
{
    // The painter is asked before the range check, so it can also supply colours for ids that the
    // table lacks or marks as having none.
    if (ClfLookAndFeel* painter = Current(); painter && painter->GetColourOverride(id, colour))
        return true;
    // Ids 5, 6, 8 and 16 have no system colour. Like ids out of range they give black and false,
    // so the output is set on every path.
    if (id < 0 || id >= static_cast<int>(kColours.size()) || kColours[static_cast<size_t>(id)].system == kNoColour) {
        colour = CtvColor(0, 0, 0);
        return false;
    }
    const SystemColourEntry& entry = kColours[static_cast<size_t>(id)];
    colour = FromColorRef(GetSysColor(entry.system));
    if (entry.post == kLighter)
        colour = CtvColor(Lighter(colour.r), Lighter(colour.g), Lighter(colour.b));
    else if (entry.post == kDarker)
        colour = CtvColor(Darker(colour.r), Darker(colour.g), Darker(colour.b));
    return true;
}

CtvColor ClfLookAndFeel::GetColour(int id)
{
    CtvColor colour(0, 0, 0);
    GetColour(id, colour);
    return colour;
}

// Drops the cached bitmaps that hold an image, so that the next request builds them anew. Pointers
// handed out earlier for those entries are invalid afterwards. Entries without a bitmap or an
// image stay.
void ClfLookAndFeel::OnSysColorChange()
{
    std::erase_if(m_bitmaps, [](const auto& entry) { return entry.second && entry.second->GetImage() != nullptr; });
}

// The cache keeps ownership, so callers must neither delete the result nor keep it past
// OnSysColorChange. The result is null if the bitmap could not be made.
CtvBitmap* ClfLookAndFeel::GetCachedBitmap(CtvBitmapInfo& info)
{
    const auto key = info.GetKey();
    auto found = m_bitmaps.find(key);
    if (found != m_bitmaps.end())
        return found->second.get();
    CtvBitmap* made = info.CreateBitmap();
    // A null result is stored too, so a bitmap that failed once is not tried again under the same
    // key.
    m_bitmaps.emplace(key, std::unique_ptr<CtvBitmap>(made));
    return made;
}

// Leaves the pen set and the position at the end of the line; DrawProgress relies on both to
// continue its frame.
void ClfLookAndFeel::Line(Ctv2DDraw* ctx, const CtvColor& colour, int x1, int y1, int x2, int y2)
{
    ctx->SetPen(CtvPen(1, colour));
    ctx->MoveTo(x1, y1);
    ctx->LineTo(x2, y2);
}

void ClfLookAndFeel::FillColour(Ctv2DDraw* ctx, const CtvRect& rect, int colourId)
{
    ctx->FillSolidRect(rect, GetColour(colourId));
}

// Right and bottom lie just outside the frame. For 0, 0, 10, 10 the first pen goes from (0, 9) up
// to (0, 0) and across to (9, 0); the second continues from there down to (9, 9) and back to (-1,
// 9). Going one past the left edge covers the corner pixel, as the end point of a line is not
// drawn.
void ClfLookAndFeel::DrawEdges(Ctv2DDraw* ctx, int l, int t, int r, int b, int topLeft, int bottomRight)
{
    ctx->SetPen(CtvPen(1, GetColour(topLeft)));
    ctx->MoveTo(l, b - 1);
    ctx->LineTo(l, t);
    ctx->LineTo(r - 1, t);
    ctx->SetPen(CtvPen(1, GetColour(bottomRight)));
    ctx->LineTo(r - 1, b - 1);
    ctx->LineTo(l - 1, b - 1);
}

// Two nested one-pixel rings, the inner one inset by a pixel on each side, which makes a frame two
// pixels thick.
void ClfLookAndFeel::DrawFrame3D(Ctv2DDraw* ctx, const CtvRect& r, int outerTopLeft, int outerBottomRight,
                                 int innerTopLeft, int innerBottomRight)
{
    DrawEdges(ctx, r.left, r.top, r.right, r.bottom, outerTopLeft, outerBottomRight);
    DrawEdges(ctx, r.left + 1, r.top + 1, r.right - 1, r.bottom - 1, innerTopLeft, innerBottomRight);
}

// False means no override, which sends GetColour on to the system colour table.
bool ClfLookAndFeel::GetColourOverride(int, CtvColor&) { return false; }

bool ClfLookAndFeel::UsesWidgetBackgrounds() { return true; }

int ClfLookAndFeel::GetBorderWidth(int state) { return (state & ClfStateFlat) ? 1 : 2; }

// Returns the width actually drawn: 1 for the flat black frame. In any other state nothing is
// drawn here and the result is 0.
int ClfLookAndFeel::DrawBorder(Ctv2DDraw* ctx, int x, int y, int w, int h, int state)
{
    if (!(state & ClfStateFlat))
        return 0;
    ctx->SetPen(CtvPen(1, CtvColor(0, 0, 0)));
    ctx->DrawRect(CtvRect(x, y, x + w, y + h));
    return GetBorderWidth(state);
}

// The given colour applies only to an enabled label; a disabled one takes the grey of entry 15.
void ClfLookAndFeel::DrawLabel(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int state,
                               CtvBitmapInfo* bitmap, int layout, const CtvColor& colour)
{
    ctx->SetTextColor((state & ClfStateEnabled) ? colour : GetColour(15));
    DrawContent(ctx, layout, rect.left, rect.top, rect.Width(), rect.Height(), 0, bitmap, text);
}

void ClfLookAndFeel::DrawProgress(Ctv2DDraw* ctx, const CtvRect& rect, int, double value, double minimum,
                                  double maximum, int orientation, int)
{
    // A one-pixel sunken frame.
    Line(ctx, GetColour(19), rect.left, rect.bottom - 1, rect.left, rect.top);
    // Continues with the pen and position that Line left at the top left corner.
    ctx->LineTo(rect.right - 1, rect.top);
    ctx->SetPen(CtvPen(1, GetColour(18)));
    ctx->LineTo(rect.right - 1, rect.bottom - 1);
    ctx->LineTo(rect.left - 1, rect.bottom - 1);

    // The room for a full bar inside the frame. A rectangle 104 wide at 0 gives 2 to 101, so 99
    // pixels; half the range rounds 49.5 up to 50 and the bar ends at 52.
    CtvRect bar(rect.left + 2, rect.top + 2, rect.right - 3, rect.bottom - 2);
    // An empty range has no filled part (rather than a division by zero).
    const float fraction = maximum != minimum ? static_cast<float>((value - minimum) / (maximum - minimum)) : 0.0f;
    // Written as a negation so that a fraction that is not a number also ends here.
    if (!(fraction > 0.0f))
        return;  // at or below the minimum: an empty bar
    // Rounds to the nearest pixel. The cap comes before the cast because converting a float beyond
    // the int range is undefined.
    const auto round = [](float v) { return static_cast<int>(std::min(v + 0.5f, 2.0e9f)); };
    // A horizontal bar grows from the left, a vertical one up from the bottom. The sums are
    // 64-bit, and a value above the maximum stops at the full bar.
    if (orientation == 1)
        bar.right = std::min<int>(bar.right, static_cast<int>(std::min<int64_t>(int64_t{bar.left} + round(fraction * bar.Width()), INT32_MAX)));
    else
        bar.top = std::max<int>(bar.top, static_cast<int>(std::max<int64_t>(int64_t{bar.bottom} - round(fraction * bar.Height()), INT32_MIN)));
    // A rectangle too small for its frame leaves no room, or a negative one, for the bar.
    if (bar.Width() <= 0 || bar.Height() <= 0)
        return;
    FillColour(ctx, bar, 3);
}

// Draws the whole text first and then paints the selection over it, with the selected part drawn
// again in the highlight text colour. The selection shows only when the field is enabled, focused
// and the selection is not empty.
void ClfLookAndFeel::DrawEditText(Ctv2DDraw* ctx, const CtvRect& rect, const CtvString& text, int offset, int state,
                                  int selStart, int selEnd, int layout)
{
    const bool enabled = (state & ClfStateEnabled) != 0;
    ctx->SetTextColor(GetColour(enabled ? 2 : 7));
    DrawContent(ctx, layout, rect.left + offset, rect.top, rect.Width(), rect.Height(), 0, nullptr, text);
    if (!enabled || !(state & ClfStateFocused) || selStart == selEnd)
        return;
    // The selection may have been made backwards, so its ends are put in order before measuring
    // and cutting the text.
    const int start = std::min(selStart, selEnd);
    const int end = std::max(selStart, selEnd);
    const int x1 = GetTextPrefixWidth(ctx, text, 0, start);
    const int x2 = GetTextPrefixWidth(ctx, text, 0, end);
    const CtvRect highlight(x1, rect.top + 1, x2 + 1, rect.bottom - 1);
    FillColour(ctx, highlight, 3);
    ctx->SetTextColor(GetColour(4));
    // The minus one takes back the extra pixel that GetTextPrefixWidth adds.
    DrawContent(ctx, layout, x1 + offset - 1, rect.top, highlight.Width(), rect.Height(), 0, nullptr,
                text.Mid(start, end - start));
}

// The button is the rightmost 13 pixels at full height; the field's own rectangle is left as it
// was.
void ClfLookAndFeel::GetEditButtonRect(CtvRect& out, CtvRect& rect, int)
{
    out = CtvRect(rect.right - 13, rect.top, rect.right, rect.bottom);
}

// Measures from the beginning of the text; the unnamed start index has no effect here. One pixel
// is added to the measured width.
int ClfLookAndFeel::GetTextPrefixWidth(Ctv2DDraw* ctx, const CtvString& text, int, int count)
{
    return ctx->GetTextExtent(text.Left(count)).width + 1;
}

// The points are relative to the rectangle's own corner, since left and top are not added. A 13 by
// 20 button gives (7, 4) and (7, 9).
void ClfLookAndFeel::GetSpinArrowPoints(const CtvRect& rect, CtvPoint& upper, CtvPoint& lower, int)
{
    const int w = rect.Width();
    const int h = rect.Height();
    upper = CtvPoint(w / 2 + 1, (h + 3) / 2 - 7);
    lower = CtvPoint(w / 2 + 1, h / 2 - 1);
}

// A dark line with a light one right beside it looks engraved. Both stop two pixels short of each
// end, and the pair is centred across the rectangle: with a height of 10 they lie at 4 and 5 below
// the top.
void ClfLookAndFeel::DrawSeparator(Ctv2DDraw* ctx, const CtvRect& rect, int, int orientation)
{
    const int w = rect.Width();
    const int h = rect.Height();
    if (orientation == 1) {
        const int y = rect.top + (h - 1) / 2;
        Line(ctx, GetColour(19), rect.left + 2, y, rect.left + 2 + w - 4, y);
        Line(ctx, GetColour(18), rect.left + 2, y + 1, rect.left + 2 + w - 4, y + 1);
    } else {
        const int x = rect.left + (w - 1) / 2;
        Line(ctx, GetColour(19), x, rect.top + 2, x, rect.top + 2 + h - 4);
        Line(ctx, GetColour(18), x + 1, rect.top + 2, x + 1, rect.top + 2 + h - 4);
    }
}

void ClfLookAndFeel::GetTextExtent(CtvSize& out, Ctv2DDraw* ctx, const CtvString& text, int)
{
    out = ctx->GetTextExtent(text);
}

// The square lies outside the client area, touching its bottom right corner, where the two scroll
// bars would meet.
void ClfLookAndFeel::DrawScrollCorner(Ctv2DDraw* ctx, const CtvRect& clientRect, int size)
{
    FillColour(ctx, CtvRect(clientRect.right, clientRect.bottom, clientRect.right + size, clientRect.bottom + size), 12);
}

// Draws one item at the context's origin and then moves the origin right past it, so that
// consecutive items line up without the caller tracking positions. The cell is the text plus three
// pixels on either side.
void ClfLookAndFeel::DrawItemText(Ctv2DDraw* ctx, const CtvString& text, int state, int height)
{
    const bool enabled = (state & ClfStateEnabled) != 0;
    const bool selected = (state & ClfStateSelected) != 0;
    const bool current = (state & ClfStateCurrent) != 0;
    const bool focused = (state & ClfStateFocused) != 0;
    if (!enabled)
        ctx->SetTextColor(GetColour(15));
    const int textWidth = ctx->GetTextExtent(text).width;
    if (enabled && (selected || current || focused)) {
        const CtvRect cell(0, 0, textWidth + 6, height);
        // A current item, or a selected one with focus, gets a filled cell; a selected one without
        // focus only gets an outline. An item both current and selected but without focus gets
        // both, and the fill must come first.
        if ((selected && focused) || current) {
            ctx->SetTextColor(GetColour(4));
            FillColour(ctx, cell, 3);
        }
        if (selected && !focused) {
            ctx->SetPen(CtvPen(1, GetColour(3)));
            ctx->DrawRect(cell);
        }
        if (current)
            DrawFocusRect(ctx, 0, 0, textWidth + 6, height);
    }
    ctx->MoveTo(3, 1);
    ctx->DrawText(text, 0, 0);
    ctx->OffsetOrigin(textWidth + 6, 0);
    // Entry 1 is set after every state that may have changed the text colour, so it does not carry
    // over to the next item. A plain enabled item leaves the caller's colour alone.
    if (selected || current || focused || !enabled)
        ctx->SetTextColor(GetColour(1));
}

void ClfLookAndFeel::DrawItemInteger(Ctv2DDraw* ctx, int value, int state, int height)
{
    CtvString text;
    DrawItemText(ctx, CtvString::Format(text, "%d", value), state, height);
}

// Six decimals are written, so 1.5 appears as 1.500000.
void ClfLookAndFeel::DrawItemReal(Ctv2DDraw* ctx, double value, int state, int height)
{
    CtvString text;
    DrawItemText(ctx, CtvString::Format(text, "%f", value), state, height);
}

void ClfLookAndFeel::DrawItemBitmap(Ctv2DDraw* ctx, CtvBitmapInfo* bitmap, int, int height)
{
    // Without a picture nothing is drawn and the origin stays, so the item takes no room.
    CtvBitmap* picture = bitmap ? GetCachedBitmap(*bitmap) : nullptr;
    if (!picture)
        return;
    const int bitmapHeight = picture->GetHeight();
    // Centred vertically, rounding down: 15 in a height of 20 starts at 3. A picture taller than
    // the item starts at 0 and not above it.
    ctx->MoveTo(1, std::max(0, (height - bitmapHeight + 1) / 2));
    ctx->DrawBitmapDescribed(*picture, *bitmap, 0, 0);
    ctx->OffsetOrigin(picture->GetWidth() + 2, 0);
}

void ClfLookAndFeel::MeasureItemText(CtvRect& out, Ctv2DDraw* ctx, const CtvString& text, int, int height)
{
    const int textWidth = ctx->GetTextExtent(text).width;
    ctx->OffsetOrigin(textWidth + 2, 0);
    out = CtvRect(0, 0, textWidth + 6, height);
}

// Uses the same format as DrawItemInteger, so that the measured text is the text drawn.
void ClfLookAndFeel::MeasureItemInteger(CtvRect& out, Ctv2DDraw* ctx, int value, int state, int height)
{
    CtvString text;
    MeasureItemText(out, ctx, CtvString::Format(text, "%d", value), state, height);
}

void ClfLookAndFeel::MeasureItemReal(CtvRect& out, Ctv2DDraw* ctx, double value, int state, int height)
{
    CtvString text;
    MeasureItemText(out, ctx, CtvString::Format(text, "%f", value), state, height);
}

void ClfLookAndFeel::MeasureItemBitmap(CtvRect& out, Ctv2DDraw* ctx, CtvBitmapInfo* bitmap, int, int)
{
    CtvBitmap* picture = bitmap ? GetCachedBitmap(*bitmap) : nullptr;
    const int width = picture ? picture->GetWidth() : 0;
    const int height = picture ? picture->GetHeight() : 0;
    ctx->OffsetOrigin(width, 0);
    out = CtvRect(1, 0, width + 1, height + 1);
}

// Derives the lit and shaded sides from the one colour: a channel of 100 gives 177 and 50.
void ClfLookAndFeel::DrawRidge(Ctv2DDraw* ctx, int x, int y, int length, int orientation, const CtvColor& colour)
{
    const CtvColor light(Lighter(colour.r), Lighter(colour.g), Lighter(colour.b));
    const CtvColor dark(Darker(colour.r), Darker(colour.g), Darker(colour.b));
    DrawRidgeColours(ctx, x, y, length, orientation, colour, light, dark);
}

void ClfLookAndFeel::DrawDottedLine(Ctv2DDraw* ctx, int x, int y, int length, int orientation)
{
    // The first dot depends on the parity of the position: from (0, 0) with length 5 the dots fall
    // at 1, 3 and 5, from (1, 1) at 0, 2 and 4.
    const int start = (x % 2 == 0 || y % 2 == 0) ? 1 : 0;
    // The counter is 64-bit so that stepping by two cannot overflow when the length is close to
    // the largest int; the coordinates are clamped for the same reason.
    for (int64_t i = start; i <= length; i += 2) {
        const int px = orientation == 1 ? ClampToInt(x + i) : x;
        const int py = orientation == 1 ? y : ClampToInt(y + i);
        ctx->MoveTo(px, py);
        ctx->LineTo(ClampToInt(int64_t{px} + 1), py);
    }
}

// Places a picture and a text by anchor points. Layouts 0 to 3 put them against the left, top,
// right or bottom edge, with the picture nearest the edge; any other value centres them. The
// alignment codes say which side of the item sits on the anchor: 0 left or top, 1 right or bottom,
// 2 the middle.
void ClfLookAndFeel::DrawContent(Ctv2DDraw* ctx, int layout, int x, int y, int w, int h, int margin,
                                 CtvBitmapInfo* bitmap, const CtvString& text)
{
    CtvBitmap* picture = bitmap ? GetCachedBitmap(*bitmap) : nullptr;
    if (picture && picture->IsEmpty())
        picture = nullptr;
    const int right = x + w;
    const int bottom = y + h;
    const int cx = (x + right) / 2;
    const int cy = (y + bottom) / 2;
    // A missing picture counts as zero in size, so the text moves up to the edge. In layout 0 with
    // x 10 and margin 4, a picture 16 wide goes to 14 and the text to 30; without it the text goes
    // to 14.
    const int bw = picture ? picture->GetWidth() : 0;
    const int bh = picture ? picture->GetHeight() : 0;
    CtvPoint bitmapAt;
    CtvPoint textAt;
    int horizontal = 2;
    int vertical = 2;
    switch (layout) {
    case 0: bitmapAt = CtvPoint(x + margin, cy); textAt = CtvPoint(x + margin + bw, cy); horizontal = 0; break;
    case 1: bitmapAt = CtvPoint(cx, y + margin); textAt = CtvPoint(cx, y + margin + bh); vertical = 0; break;
    case 2: bitmapAt = CtvPoint(right - margin, cy); textAt = CtvPoint(right - margin - bw, cy); horizontal = 1; break;
    case 3: bitmapAt = CtvPoint(cx, bottom - margin); textAt = CtvPoint(cx, bottom - margin - bh); vertical = 1; break;
    default:
        // With both present the picture is centred horizontally at the top with the text one pixel
        // below; a single item is centred in both directions.
        if (picture && !text.IsEmpty()) {
            bitmapAt = CtvPoint(cx, y + margin);
            textAt = CtvPoint(cx, y + margin + bh + 1);
            vertical = 0;
        } else {
            bitmapAt = textAt = CtvPoint(cx, cy);
        }
        break;
    }
    if (!picture)
        textAt = bitmapAt;
    if (!text.IsEmpty()) {
        ctx->MoveTo(textAt);
        ctx->DrawText(text, horizontal, vertical);
    }
    if (picture) {
        ctx->MoveTo(bitmapAt);
        ctx->DrawBitmapDescribed(*picture, *bitmap, horizontal, vertical);
    }
}

// Gives the thumb's size at the start of the track, without regard to the slider's value; the two
// int references are left untouched. Across the track it fills the space between the margins,
// along it half of that but at most 12: y 0, h 20 and margin 2 give 8 wide, from 2 to 18.
void ClfLookAndFeel::GetSliderThumbRect(CtvRect& out, int&, int&, int x, int y, int w, int h,
                                        const CtwSliderDrawInfo& info)
{
    const int m2 = 2 * info.margin;
    if (info.orientation == 1) {
        const int f = (h - m2) / 2;
        const int top = (y + h) / 2 - f;
        out = CtvRect(x, top, x + std::min(f, 12), top + h - m2);
    } else {
        const int f = (w - m2) / 2;
        const int left = (x + w) / 2 - f;
        out = CtvRect(left, y, left + w - m2, y + std::min(f, 12));
    }
}

// The thumb's share of the channel is the page's share of range plus page: a channel of 200, a
// range of 90 and a page of 10 give 20. The caller passes the position in x and y; only the length
// is computed here.
void ClfLookAndFeel::GetScrollThumbRect(CtvRect& out, int x, int y, int w, int h, const CtwSliderDrawInfo& info,
                                        const CtvRect& channelRect)
{
    const bool horizontal = info.orientation == 1;
    const int channel = horizontal ? channelRect.Width() : channelRect.Height();
    const double span = info.maximum - info.minimum + info.pageStep;
    int length = 0;
    // A range and page that add up to nothing leave no room for a thumb (rather than dividing by 0).
    if (span != 0.0) {
        const double exact = channel * info.pageStep / span;
        // Infinite or undefined quotients become 0 and the rest is clamped before the cast, which
        // would otherwise be undefined for values beyond int.
        length = std::isfinite(exact) ? static_cast<int>(std::clamp(exact, -1.0e9, 1.0e9)) : 0;
        // At least 8 pixels so that the thumb can be grabbed, but none at all if the channel is
        // shorter than that.
        length = std::max(length, 8);
        if (channel < length)
            length = 0;
    }
    out = horizontal ? CtvRect(x, y, x + length, y + h) : CtvRect(x, y, x + w, y + length);
}

// The two arrows and the channel cover the rectangle without gap or overlap.
void ClfLookAndFeel::SplitScrollBar(CtvRect& arrow1, CtvRect& arrow2, CtvRect& channel, const CtvRect& rect,
                                    int orientation, bool small)
{
    int s = GetMetric(small ? 1 : 0);
    const int L = rect.left, T = rect.top, W = rect.Width(), H = rect.Height();
    if (orientation == 1) {
        // Too short for two full arrows: they share the length and the channel shrinks to nothing
        // or one pixel. With an arrow size of 13, a width of 21 gives 10, 1 and 10.
        if (W < 2 * s)
            s = W / 2;
        arrow1 = CtvRect(L, T, L + s, T + H);
        arrow2 = CtvRect(L + W - s, T, L + W, T + H);
        channel = CtvRect(L + s, T, L + W - s, T + H);
    } else {
        if (H < 2 * s)
            s = H / 2;
        arrow1 = CtvRect(L, T, L + W, T + s);
        arrow2 = CtvRect(L, T + H - s, L + W, T + H);
        channel = CtvRect(L, T + s, L + W, T + H - s);
    }
}

// The button takes the right end at full height; its width is metric 20, a fixed 13, when small,
// otherwise the system's thumb width.
void ClfLookAndFeel::GetComboButtonRect(CtvRect& out, const CtvRect& rect, int state)
{
    out = rect;
    out.left = rect.right - GetMetric((state & ClfStateSmall) ? 20 : 19);
}

// Side 0 puts the tabs on the left, 1 on top, 2 on the right, and any other value at the bottom; m
// is the gap around the page.
void ClfLookAndFeel::SplitTabControl(CtvRect& strip, CtvRect& page, const CtvRect& rect, int side, int m, bool small)
{
    // The strip's depth has room for the overlap on both sides: a small tab of 13 with an overlap
    // of 2 gives 17. For side 1, a 200 by 100 rectangle at 0 and m of 2, the page then runs from
    // (2, 19) to (198, 98).
    const int tab = GetMetric(small ? 14 : 13) + 2 * GetTabOverlap();
    const int L = rect.left, T = rect.top, W = rect.Width(), H = rect.Height();
    // Some right or bottom values are plain widths or heights, as the tab controls expect them.
    switch (side) {
    case 0: strip = CtvRect(L, T, tab, H); page = CtvRect(L + tab + m, T + m, W - m, H - m); break;
    case 1: strip = CtvRect(L, T, W, tab); page = CtvRect(L + m, T + tab + m, W - m, H - m); break;
    case 2: strip = CtvRect(L + W - tab, T, L + W, H); page = CtvRect(L + m, T + m, W - tab - m, H - m); break;
    default: strip = CtvRect(L, T + H - tab, W, T + H); page = CtvRect(L + m, T + m, W - m, H - tab - m); break;
    }
}
