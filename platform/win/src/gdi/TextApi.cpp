// Fonts and text output: ExtTextOut and its relatives, DrawText's layout, measuring.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "FontFace.h"
#include "Raster.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinFont.h"
#include "win/WinText.h"

using namespace win;
using namespace win::gdi;

namespace {

// Goes through UTF-16 and joins surrogate pairs, so that each element of the result is one code
// point and can index advances and underline marks directly. 0xD83D 0xDE00 becomes 0x10000 + (0x3D
// << 10) + 0x200 = 0x1F600. A surrogate without its partner is passed on as it stands.
std::u32string Decode(LPCSTR text, size_t bytes)
{
    const std::u16string utf16 = Utf8ToUtf16(std::string_view(text, bytes));
    std::u32string out;
    out.reserve(utf16.size());
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        out.push_back(c);
    }
    return out;
}

// The inverse of Decode: code points from 0x10000 up are split into a high and a low surrogate
// before the conversion to UTF-8. It serves the recorded text and, in DrawTextCore, the turning of
// a character count back into a byte count.
std::string Encode(const std::u32string& text)
{
    std::u16string utf16;
    for (char32_t c : text) {
        if (c >= 0x10000) {
            utf16.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            utf16.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            utf16.push_back(static_cast<char16_t>(c));
        }
    }
    return Utf16ToUtf8(utf16);
}

// Relies on the context holding a font and on that font's Face() giving a non-null pointer; the
// text functions here get their metrics and glyphs through this reference.
FontFace& FaceOf(DeviceContext& dc)
{
    return *dc.state.font->Face();
}

// Draws characters at target position (x on the pen line, baseline y) in the text colour, limited
// to the drawable area and `clip` (target coordinates).
void DrawGlyphs(DeviceContext& dc, FontFace& face, const std::u32string& text, const std::vector<int>& advances,
                int64_t x, int64_t baseline, const PixelRegion* clip, const std::vector<bool>* underlined = nullptr)
{
    const PixelBuffer t = dc.Target();
    if (!t.Valid())
        return;
    // A glyph pixel must lie in the drawable area and, when one is given, in `clip`. The
    // intersection is made once here, so the loops below test a single region.
    PixelRegion area = dc.DrawableArea();
    if (clip)
        area.Intersect(*clip);
    if (area.Empty())
        return;
    // For a region that is one rectangle, the bounds test in `put` already decides membership, so
    // the costlier Contains call is kept for complex regions.
    const bool simple = area.Kind() == SIMPLEREGION;
    const RECT bounds = area.Bounds();
    const uint32_t value = t.FromColor(dc.ResolveColor(dc.state.textColor));
    auto put = [&](int64_t px, int64_t py) {
        if (px < bounds.left || px >= bounds.right || py < bounds.top || py >= bounds.bottom)
            return;
        if (!simple && !area.Contains(px, py))
            return;
        t.Set(static_cast<int>(px), static_cast<int>(py), value);
    };
    const FontMetrics& m = face.Metrics();
    int64_t pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        const GlyphImage& glyph = face.Glyph(text[i]);
        // glyph.top counts upwards from the baseline to the image's first row, hence the
        // subtraction: baseline 32 and top 10 put that row at y = 22. The pen itself moves by the
        // advance, not by the image width.
        const int64_t left = pen + glyph.left, top = baseline - glyph.top;
        if (left < bounds.right && left + glyph.width > bounds.left && top < bounds.bottom && top + glyph.height > bounds.top) {
            for (int gy = 0; gy < glyph.height; ++gy)
                for (int gx = 0; gx < glyph.width; ++gx)
                    if (glyph.pixels[static_cast<size_t>(gy) * glyph.width + gx])
                        put(left + gx, top + gy);
        }
        // The access-key mark: one pixel row under this character's advance, separate from the
        // font's own underline, which is drawn after the loop once the pen has reached the end of
        // the text.
        if (underlined && i < underlined->size() && (*underlined)[i])
            for (int64_t ux = pen; ux < pen + advances[i]; ++ux)
                put(ux, baseline + m.underlinePosition);
        pen += advances[i];
    }
    // Underline and strike-out run under the whole text.
    for (int thickness = 0; thickness < m.underlineThickness; ++thickness) {
        for (int64_t ux = x; ux < pen; ++ux) {
            if (m.underline)
                put(ux, baseline + m.underlinePosition + thickness);
            if (m.strikeOut)
                put(ux, baseline - m.strikeOutPosition + thickness);
        }
    }
}

// Gives one entry per decoded character, as DrawGlyphs requires, since it reads advances[i] for
// each element of the text. Caller spacing replaces the font's advances entirely and must hold at
// least as many entries as there are code points.
std::vector<int> Advances(FontFace& face, const std::u32string& text, const INT* spacing)
{
    std::vector<int> advances;
    advances.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        advances.push_back(spacing ? spacing[i] : face.Advance(text[i]));
    return advances;
}

// Adds in 64 bits, so that long text or large caller spacing does not overflow an int.
int64_t Sum(const std::vector<int>& values)
{
    int64_t total = 0;
    for (int v : values)
        total += v;
    return total;
}

// Paints with R2_COPYPEN passed explicitly, so the background colour replaces what is there. Does
// nothing when the context has no valid target.
void FillBackground(DeviceContext& dc, const PixelRegion& area)
{
    const PixelBuffer t = dc.Target();
    if (t.Valid())
        PaintArea(dc, area, PaintSource::Solid(t.FromColor(dc.ResolveColor(dc.state.bkColor))), R2_COPYPEN);
}

// A negative count means null-terminated text, so `text` must not be null in that case.
size_t Length(LPCSTR text, int count)
{
    return count < 0 ? std::strlen(text) : static_cast<size_t>(count);
}

// --- DrawText layout ---

struct Line {
    // text, underlined and source run in parallel, one entry per character; code that adds or
    // removes characters has to change all three together.
    std::u32string text;
    std::vector<bool> underlined;
    std::vector<size_t> source;  // where each character came from in the text given
    size_t sourceStart = 0;  // where the line begins in the text given
    int64_t width = 0;
};

// The measuring rules shared by the layout steps. tabWidth is used as a divisor and so must be
// above zero, which DrawTextCore ensures when it builds the layout.
struct Layout {
    FontFace& face;
    UINT format;
    int64_t tabWidth;

    int64_t Width(const std::u32string& text) const
    {
        int64_t x = 0;
        for (char32_t c : text) {
            // A tab goes to the next multiple of tabWidth, and one that starts exactly on a stop
            // moves a whole tab on: with 48, x = 20 goes to 48 and x = 48 goes to 96.
            if (c == '\t' && (format & DT_EXPANDTABS))
                x = (x / tabWidth + 1) * tabWidth;
            else
                x += face.Advance(c);
        }
        return x;
    }
};

// Tabs become spaces wide enough to reach the next stop, so that drawing needs no tab logic.
void ExpandTabs(const Layout& layout, Line& line)
{
    if (!(layout.format & DT_EXPANDTABS))
        return;
    Line out;
    const int64_t space = std::max(1, layout.face.Advance(' '));
    for (size_t i = 0; i < line.text.size(); ++i) {
        if (line.text[i] != '\t') {
            out.text.push_back(line.text[i]);
            out.underlined.push_back(line.underlined[i]);
            out.source.push_back(line.source[i]);
            continue;
        }
        // Measures what has been put out so far, earlier tabs included as spaces. With tabWidth
        // 48, text 20 wide and spaces 4 wide, the stop is 48 and seven spaces are added. Each of
        // them keeps the tab's own source index.
        const int64_t x = layout.Width(out.text);
        const int64_t stop = (x / layout.tabWidth + 1) * layout.tabWidth;
        for (int64_t w = x; w < stop; w += space) {
            out.text.push_back(' ');
            out.underlined.push_back(false);
            out.source.push_back(line.source[i]);
        }
    }
    out.sourceStart = line.sourceStart;
    line = std::move(out);
}

// Shortens a line that is too wide, according to the ellipsis flags, and sets its width. A line
// that fits is left alone, and without an ellipsis flag an overlong line keeps its text. Path
// shortening is tried first; if even that result is too wide, the end is cut as well.
void Ellipsize(const Layout& layout, Line& line, int64_t available)
{
    line.width = layout.Width(line.text);
    if (line.width <= available)
        return;
    const std::u32string dots = U"...";
    const UINT format = layout.format;
    if (format & DT_PATH_ELLIPSIS) {
        // Keep the last path element whole and cut the beginning.
        const size_t slash = line.text.find_last_of(U"\\/");
        if (slash != std::u32string::npos && slash > 0) {
            const std::u32string tail = line.text.substr(slash);
            std::u32string head = line.text.substr(0, slash);
            // Drops characters just before the last separator until the head, the dots and the
            // tail fit. "C:\some\folder\file.txt" may become "C:\so...\file.txt". The tail keeps
            // its separator and is never cut by this loop.
            while (!head.empty() && layout.Width(head + dots + tail) > available)
                head.pop_back();
            if (layout.Width(head + dots + tail) <= available || head.empty()) {
                line.text = head + dots + tail;
                // The characters have moved, so the access-key marks no longer match their
                // positions and are cleared for the whole line.
                line.underlined.assign(line.text.size(), false);
                line.source.resize(line.text.size(), line.sourceStart);
                line.width = layout.Width(line.text);
                if (line.width <= available)
                    return;
            }
        }
    }
    if (!(format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)))
        return;
    std::u32string head = line.text;
    while (!head.empty() && layout.Width(head + dots) > available)
        head.pop_back();
    if (format & DT_WORD_ELLIPSIS) {
        // Goes back to the last space so that no word is cut in half: a head of "open the fi"
        // becomes "open the". Without a space after the first position, the cut stays inside the
        // word.
        const size_t space = head.find_last_of(U' ');
        if (space != std::u32string::npos && space > 0 && head.size() < line.text.size())
            head.resize(space);
    }
    line.underlined.resize(head.size());
    line.text = head + dots;
    line.underlined.resize(line.text.size(), false);
    line.source.resize(line.text.size(), line.sourceStart);
    line.width = layout.Width(line.text);
}

// Turns the text into finished lines in stages: access-key markers are taken out, line breaks
// split the text into paragraphs, tabs are expanded, paragraphs are wrapped, and overlong lines
// are shortened. The order matters, since wrapping adds up plain character widths and must see
// neither markers nor expandable tabs. Source indices are carried through, so that DrawTextCore
// can tell where each line began in the original text.
std::vector<Line> LayOut(const Layout& layout, const std::u32string& source, int64_t available)
{
    const UINT format = layout.format;
    // Access-key markers: "&x" underlines x, "&&" is a plain '&'.
    Line whole;
    for (size_t i = 0; i < source.size(); ++i) {
        const size_t at = i;
        char32_t c = source[i];
        bool underline = false;
        // A lone '&' at the very end has nothing to mark and stays as text. DT_HIDEPREFIX still
        // removes the marker but leaves the character unmarked, while DT_NOPREFIX keeps every '&'
        // as written.
        if (c == '&' && !(format & DT_NOPREFIX) && i + 1 < source.size()) {
            c = source[++i];
            underline = c != '&' && !(format & DT_HIDEPREFIX);
        }
        whole.text.push_back(c);
        whole.underlined.push_back(underline);
        whole.source.push_back(at);
    }
    // Paragraphs.
    std::vector<Line> paragraphs(1);
    for (size_t i = 0; i < whole.text.size(); ++i) {
        const char32_t c = whole.text[i];
        if (c == '\r' || c == '\n') {
            // Single-line text drops its line breaks without putting a space in their place, so
            // "a\nb" is laid out as "ab".
            if (format & DT_SINGLELINE)
                continue;
            // CR followed by LF counts as one break; without this skip, each such pair would add
            // an empty line.
            if (c == '\r' && i + 1 < whole.text.size() && whole.text[i + 1] == '\n')
                ++i;
            paragraphs.emplace_back();
            // Uses the stored source index rather than `i`, because markers removed earlier make
            // positions in `whole` smaller than those in the original text. `i` is on the LF of a
            // CR LF pair by now, so adding one gives the first character after the break.
            paragraphs.back().sourceStart = whole.source[i] + 1;
            continue;
        }
        paragraphs.back().text.push_back(c);
        paragraphs.back().underlined.push_back(whole.underlined[i]);
        paragraphs.back().source.push_back(whole.source[i]);
    }
    std::vector<Line> lines;
    for (Line& paragraph : paragraphs) {
        ExpandTabs(layout, paragraph);
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) {
            lines.push_back(std::move(paragraph));
            continue;
        }
        // Greedy word wrap: break after the last space that keeps the line inside the width.
        size_t start = 0;
        const std::u32string& text = paragraph.text;
        // The second condition lets an empty paragraph through once, so a blank line in the text
        // still yields a line and takes up height.
        while (start < text.size() || (start == 0 && text.empty())) {
            // Tabs are spaces by now, so widths simply add up.
            size_t end = start, lastBreak = std::u32string::npos;
            int64_t width = 0;
            while (end < text.size()) {
                // The space is noted before its width is tested, so a word that exactly fills the
                // line is kept. With characters 10 wide and 30 available, "abc def" overflows at
                // the space, which is itself the break, and the line is "abc".
                if (text[end] == ' ')
                    lastBreak = end;
                width += layout.face.Advance(text[end]);
                // The `end > start` test takes at least one character per line even when the width
                // is too small, zero or negative; otherwise the loop could never move on.
                if (width > available && end > start)
                    break;
                ++end;
            }
            size_t cut = end;
            size_t next = end;
            if (end < text.size() && lastBreak != std::u32string::npos && lastBreak >= start) {
                cut = lastBreak;
                // `next` starts out on the space; the loop further down skips it and any spaces
                // after it, so the following line starts with a word.
                next = lastBreak;
            } else if (end < text.size() && !(format & DT_EDITCONTROL)) {
                // A word longer than the line stays whole.
                size_t wordEnd = end;
                while (wordEnd < text.size() && text[wordEnd] != ' ')
                    ++wordEnd;
                cut = next = wordEnd;
            }
            Line line;
            line.text = text.substr(start, cut - start);
            line.underlined.assign(paragraph.underlined.begin() + static_cast<ptrdiff_t>(start),
                                   paragraph.underlined.begin() + static_cast<ptrdiff_t>(cut));
            line.source.assign(paragraph.source.begin() + static_cast<ptrdiff_t>(start),
                               paragraph.source.begin() + static_cast<ptrdiff_t>(cut));
            line.sourceStart = start < paragraph.source.size() ? paragraph.source[start] : paragraph.sourceStart;
            // Trailing spaces are removed from the line so that they do not count towards its
            // width, which would shift centred and right-aligned text.
            while (!line.text.empty() && line.text.back() == ' ') {
                line.text.pop_back();
                line.underlined.pop_back();
                line.source.pop_back();
            }
            lines.push_back(std::move(line));
            while (next < text.size() && text[next] == ' ')
                ++next;
            // An empty paragraph leaves here after its single line. Otherwise `next` has to be
            // past `start`, which keeps the loop advancing.
            if (text.empty() || next <= start)
                break;
            start = next;
        }
    }
    // Runs after wrapping, so the flags also apply to a line that is still too wide because it
    // holds one long word.
    for (Line& line : lines)
        Ellipsize(layout, line, available);
    return lines;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* font)
{
    if (!font) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Works on a copy, so the caller's structure is not changed, and closes the name in its last
    // byte: a name that fills the whole array loses its final character instead of running past
    // the end.
    LOGFONTA copy = *font;
    copy.lfFaceName[LF_FACESIZE - 1] = '\0';
    return RegisterAs<Font, HFONT>(std::make_shared<Font>(copy));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR faceName)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfEscapement = escapement;
    font.lfOrientation = orientation;
    font.lfWeight = weight;
    // Compared with zero before narrowing: a plain cast to BYTE would turn a flag such as 256 into
    // 0 and lose it.
    font.lfItalic = static_cast<BYTE>(italic != 0);
    font.lfUnderline = static_cast<BYTE>(underline != 0);
    font.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
    font.lfCharSet = static_cast<BYTE>(charSet);
    font.lfOutPrecision = static_cast<BYTE>(outPrecision);
    font.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    font.lfQuality = static_cast<BYTE>(quality);
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName)
        std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

// Passes on to ExtTextOutA without a rectangle, options or spacing. A negative count becomes zero,
// so it does not mean null-terminated text here as it does in DrawTextA.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count)
{
    return ExtTextOutA(dc, x, y, 0, nullptr, text, count < 0 ? 0 : static_cast<UINT>(count), nullptr);
}

// `count` is in bytes of UTF-8. The function first works out the reference point and alignment in
// logical units, then either records the call or converts to target coordinates and paints the
// rectangle, the cell background and the glyphs, in that order. Null text with a count of zero is
// valid and is how a plain rectangle gets filled.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* spacing)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return FALSE;
    if (!text && count > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const std::u32string chars = text ? Decode(text, count) : std::u32string();
    FontFace& face = FaceOf(*context);
    const std::vector<int> advances = Advances(face, chars, spacing);
    const int64_t width = Sum(advances);
    const UINT align = context->state.textAlign;
    const bool updatePosition = (align & TA_UPDATECP) != 0;
    const POINT reference = updatePosition ? context->state.currentPosition : POINT{x, y};
    int64_t left = reference.x;
    // The alignment values share bits: TA_CENTER is 6 and contains TA_RIGHT, which is 2. Centring
    // must therefore be tested first and by equality, or centred text would be taken as
    // right-aligned. The same holds below for TA_BASELINE (24) and TA_BOTTOM (8).
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    // The current position moves past the text; centred text leaves it where it was.
    if (updatePosition && (align & TA_CENTER) != TA_CENTER)
        context->state.currentPosition.x = static_cast<LONG>((align & TA_RIGHT) ? left : left + width);
    const FontMetrics& m = face.Metrics();
    // By default `y` is the top of the character cell. With ascent 12, descent 3 and y = 20, the
    // baseline is at 32; with TA_BOTTOM it is at 17, and with TA_BASELINE at 20.
    int64_t baseline = reference.y + m.ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = reference.y;
    else if (align & TA_BOTTOM)
        baseline = reference.y - m.descent;
    // A recording context stores the cell's top-left corner in device coordinates, the options and
    // the text, then returns without painting. The rectangle's four edges are appended only when
    // one was given, so the number of arguments tells the two cases apart.
    if (context->IsRecording()) {
        context->Record("ExtTextOut", {context->DeviceX(left), context->DeviceY(baseline - m.ascent), static_cast<int64_t>(options)},
                        Encode(chars));
        if (rect) {
            auto& arguments = context->records.back().arguments;
            arguments.insert(arguments.end(), {context->DeviceX(rect->left), context->DeviceY(rect->top),
                                               context->DeviceX(rect->right), context->DeviceY(rect->bottom)});
        }
        return TRUE;
    }
    const POINT offset = context->TargetOffset();
    auto targetX = [&](int64_t v) { return context->DeviceX(v) + offset.x; };
    auto targetY = [&](int64_t v) { return context->DeviceY(v) + offset.y; };
    PixelRegion rectArea;
    if (rect) {
        // The rectangle is taken in either order of its edges, as callers that fill one-pixel
        // lines leftwards or upwards (a width of -1) rely on.
        const int64_t x1 = targetX(rect->left), x2 = targetX(rect->right);
        const int64_t y1 = targetY(rect->top), y2 = targetY(rect->bottom);
        rectArea = PixelRegion(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    }
    if (rect && (options & ETO_OPAQUE))
        FillBackground(*context, rectArea);
    const bool clipped = rect && (options & ETO_CLIPPED);
    // The cell behind the text is filled only in OPAQUE mode, and not when ETO_OPAQUE has already
    // filled the rectangle in the same colour. ETO_CLIPPED limits this fill just as it limits the
    // glyphs.
    if (context->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE))) {
        PixelRegion cell(targetX(left), targetY(baseline - m.ascent), targetX(left + width), targetY(baseline + m.descent));
        if (clipped)
            cell.Intersect(rectArea);
        FillBackground(*context, cell);
    }
    DrawGlyphs(*context, face, chars, advances, targetX(left), targetY(baseline), clipped ? &rectArea : nullptr);
    return TRUE;
}

namespace {

// DrawText and DrawTextEx: the text laid out in `given` less the margins (logical units), tabs every
// `tabCharacters` average character widths; `lengthDrawn` receives how many characters of the text
// were taken, up to the first line that falls below the rectangle.
int DrawTextCore(HDC dc, LPCSTR text, int count, LPRECT given, UINT format, int tabCharacters, int leftMargin,
                 int rightMargin, UINT* lengthDrawn)
{
    auto context = FindDeviceContext(dc);
    if (!context || !given || (!text && count != 0)) {
        if (context)
            SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Preset to the full byte length: the value stands if every line is taken, and is lowered in
    // the drawing loop when one falls below the rectangle.
    const size_t bytes = text ? Length(text, count) : 0;
    if (lengthDrawn)
        *lengthDrawn = static_cast<UINT>(bytes);
    const std::u32string source = text ? Decode(text, bytes) : std::u32string();
    FontFace& face = FaceOf(*context);
    const FontMetrics& m = face.Metrics();
    // The inner and outer max calls keep the tab width at one or more, since it is a divisor.
    // Eight characters of average width 6 give stops every 48 units.
    const Layout layout{face, format, std::max<int64_t>(1, static_cast<int64_t>(std::max(1, tabCharacters)) * std::max(1, m.averageWidth))};
    RECT inner{given->left + leftMargin, given->top, given->right - rightMargin, given->bottom};
    RECT* rect = &inner;
    const int64_t available = static_cast<int64_t>(rect->right) - rect->left;
    std::vector<Line> lines = LayOut(layout, source, available);
    const int64_t lineHeight = face.Height() + ((format & DT_EXTERNALLEADING) ? m.externalLeading : 0);
    int64_t widest = 0;
    for (Line& line : lines) {
        // Measured again after the layout, because shortening may have changed the text; alignment
        // and the calculated rectangle both use this width.
        line.width = layout.Width(line.text);
        widest = std::max(widest, line.width);
    }
    const int64_t textHeight = lineHeight * static_cast<int64_t>(lines.size());
    // Only measures: right and bottom of the caller's rectangle are replaced, left and top stay.
    // The right margin is added back because `rect` is the inner rectangle: left 10, margins of 5
    // and a widest line of 40 give right = 60.
    if (format & DT_CALCRECT) {
        given->right = static_cast<LONG>(rect->left + widest + rightMargin);
        given->bottom = static_cast<LONG>(rect->top + textHeight);
        return static_cast<int>(textHeight);
    }
    int64_t top = rect->top;
    const bool single = (format & DT_SINGLELINE) != 0;
    if (single && (format & DT_VCENTER))
        top = rect->top + (static_cast<int64_t>(rect->bottom) - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - lineHeight;
    // For centred or bottom-aligned single lines the result is the distance from the rectangle's
    // top to the bottom of the text, otherwise the height of all lines. In a rectangle 50 high
    // with a line of 20, centring gives 15 + 20 = 35 and bottom alignment gives 50.
    const int result = static_cast<int>(single && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + lineHeight : textHeight);
    if (context->IsRecording()) {
        context->Record("DrawText", {context->DeviceX(rect->left), context->DeviceY(rect->top), context->DeviceX(rect->right),
                                     context->DeviceY(rect->bottom), static_cast<int64_t>(format)},
                        Encode(source));
        return result;
    }
    const POINT offset = context->TargetOffset();
    auto targetX = [&](int64_t v) { return context->DeviceX(v) + offset.x; };
    auto targetY = [&](int64_t v) { return context->DeviceY(v) + offset.y; };
    const PixelRegion clip(targetX(rect->left), targetY(rect->top), targetX(rect->right), targetY(rect->bottom));
    const PixelRegion* limit = (format & DT_NOCLIP) ? nullptr : &clip;
    for (const Line& line : lines) {
        // A line that starts above the bottom edge is still drawn, cut by the clip. With DT_NOCLIP
        // no line is dropped. The returned height was computed before and still counts the lines
        // left out here.
        if (!(format & DT_NOCLIP) && top >= rect->bottom) {
            // This line and those after it fall below the rectangle: they are not taken.
            if (lengthDrawn)
                *lengthDrawn = static_cast<UINT>(Encode(source.substr(0, line.sourceStart)).size());
            break;
        }
        int64_t x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (available - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - line.width;
        if (!(format & DT_PREFIXONLY)) {
            if (context->state.bkMode == OPAQUE) {
                PixelRegion cell(targetX(x), targetY(top), targetX(x + line.width), targetY(top + face.Height()));
                if (limit)
                    cell.Intersect(*limit);
                FillBackground(*context, cell);
            }
        }
        // Taken from the real characters even for DT_PREFIXONLY, so that the marks drawn with
        // blanks fall where the letters would be.
        const std::vector<int> advances = Advances(face, line.text, nullptr);
        if (format & DT_PREFIXONLY) {
            // Only the access-key underlines: draw spaces with the marks.
            const std::u32string blanks(line.text.size(), U' ');
            DrawGlyphs(*context, face, blanks, advances, targetX(x), targetY(top + m.ascent), limit, &line.underlined);
        } else {
            DrawGlyphs(*context, face, line.text, advances, targetX(x), targetY(top + m.ascent), limit, &line.underlined);
        }
        top += lineHeight;
    }
    return result;
}

}  // namespace

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format)
{
    // With DT_TABSTOP the second byte of the format is the tab length, not flags.
    int tabCharacters = 8;
    if (format & DT_TABSTOP) {
        // Format 0x0480 means a tab length of 4. The byte has to be cleared afterwards, because
        // 0x0400 would otherwise be read as DT_CALCRECT and nothing would be drawn. A length of
        // zero becomes one.
        tabCharacters = std::max<int>(1, (format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    return DrawTextCore(dc, text, count, rect, format, tabCharacters, 0, 0, nullptr);
}

int DrawTextExA(HDC dc, LPSTR text, int count, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params)
{
    if (params && params->cbSize != sizeof(DRAWTEXTPARAMS)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The tab length comes from the structure here, so the second byte of the format keeps its
    // meaning as flags, unlike in DrawTextA.
    const int tabCharacters = params && (format & DT_TABSTOP) ? params->iTabLength : 8;
    // Stays zero when DrawTextCore rejects its arguments, so uiLengthDrawn then reports that
    // nothing was taken.
    UINT drawn = 0;
    const int height = DrawTextCore(dc, text, count, rect, format, tabCharacters, params ? params->iLeftMargin : 0,
                                    params ? params->iRightMargin : 0, &drawn);
    if (params)
        params->uiLengthDrawn = drawn;
    return height;
}

namespace {

// The tab stops of GetTabbedTextExtentA and TabbedTextOutA, as distances from the tab origin: the
// stops given, every `stops[0]` when one is given, and every eight average characters when none
// is (or past the last one).
class TabStops {
public:
    // A single stop that is zero or negative is ignored and the default spacing stays. In a list,
    // negative stops count by their distance; widening to 64 bits before std::abs keeps the
    // smallest int from overflowing.
    TabStops(FontFace& face, int count, const INT* stops)
        : m_every(8 * static_cast<int64_t>(std::max(1, face.Metrics().averageWidth)))
    {
        if (stops && count == 1 && stops[0] > 0)
            m_every = stops[0];
        else if (stops && count > 1)
            for (int i = 0; i < count; ++i)
                m_fixed.push_back(std::abs(static_cast<int64_t>(stops[i])));
    }
    // Where a tab at `x` takes the text: the first stop past it.
    int64_t After(int64_t x) const
    {
        // Searches in the order given, so the stops are expected in ascending order. The
        // comparison is strict: text that ends exactly on a stop moves to the next one.
        auto next = std::find_if(m_fixed.begin(), m_fixed.end(), [&](int64_t stop) { return stop > x; });
        if (next != m_fixed.end())
            return *next;
        // Past the last stop, the default positions count from the tab origin, not from that stop.
        // A negative `x` goes to the origin: division truncates towards zero, so with 48 the
        // formula would send -10 to 48 and skip it.
        return x < 0 ? 0 : (x / m_every + 1) * m_every;
    }

private:
    int64_t m_every;
    std::vector<int64_t> m_fixed;
};

// Walks `text` from `start` (relative to the tab origin): each run between tabs goes to `run`
// with the position it starts at. The position after the last character.
int64_t LayOutTabbed(FontFace& face, std::string_view text, const TabStops& tabs, int64_t start,
                     const std::function<void(std::string_view, int64_t)>& run)
{
    int64_t x = start;
    for (size_t from = 0;;) {
        const size_t tab = text.find('\t', from);
        // Cutting at tab bytes cannot split a character, since in UTF-8 the tab's byte value never
        // occurs inside a multi-byte sequence. Each piece can thus be decoded on its own.
        const std::string_view piece = text.substr(from, tab == std::string_view::npos ? std::string_view::npos : tab - from);
        if (!piece.empty()) {
            // An empty `run` turns the walk into pure measuring. Measuring and drawing share this
            // loop, so both place text and tabs alike.
            if (run)
                run(piece, x);
            x += Sum(Advances(face, Decode(piece.data(), piece.size()), nullptr));
        }
        if (tab == std::string_view::npos)
            return x;
        x = tabs.After(x);
        // After a trailing tab this equals the text's size, which substr accepts: the next piece
        // is empty and the position after the tab is returned.
        from = tab + 1;
    }
}

// The context of a call on `count` characters of `text`: none for a handle that is no context, and
// none with ERROR_INVALID_PARAMETER when the text cannot hold the count.
std::shared_ptr<DeviceContext> ContextForText(HDC dc, LPCSTR text, int count)
{
    auto context = FindDeviceContext(dc);
    if (context && (count < 0 || (!text && count > 0))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return context;
}

// Width goes in the low word and height in the high word: 100 by 16 gives 0x00100064. The width is
// clamped first, so 70000 reports 65535 instead of wrapping round to 4464.
DWORD DimensionsWord(int64_t width, int height)
{
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(std::clamp<int64_t>(width, 0, 0xFFFF)), static_cast<WORD>(height)));
}

}  // namespace

DWORD GetTabbedTextExtentA(HDC dc, LPCSTR text, int count, int stopCount, const INT* stops)
{
    auto context = ContextForText(dc, text, count);
    if (!context)
        return 0;
    // Returns before the text is used, since `text` may be null when the count is zero.
    if (count == 0)
        return 0;
    FontFace& face = FaceOf(*context);
    const int64_t width = LayOutTabbed(face, std::string_view(text, static_cast<size_t>(count)),
                                       TabStops(face, stopCount, stops), 0, nullptr);
    return DimensionsWord(width, face.Height());
}

LONG TabbedTextOutA(HDC dc, int x, int y, LPCSTR text, int count, int stopCount, const INT* stops, int tabOrigin)
{
    auto context = ContextForText(dc, text, count);
    if (!context)
        return 0;
    if (count == 0)
        return 0;
    // With TA_UPDATECP the text starts at the current position and moves it to its end; the
    // runs themselves are drawn where they fall.
    const UINT align = GetTextAlign(dc);
    if (align & TA_UPDATECP) {
        POINT current{};
        GetCurrentPositionEx(dc, &current);
        x = current.x;
        y = current.y;
        // ExtTextOutA would ignore the x and y passed to it while this flag is set, so it is
        // switched off during the drawing and put back at the end. The other alignment bits stay
        // in force.
        SetTextAlign(dc, align & ~TA_UPDATECP);
    }
    FontFace& face = FaceOf(*context);
    const int height = face.Height();
    const bool opaque = GetBkMode(dc) == OPAQUE;
    // How far the line has been painted, in the caller's coordinates. A run that starts beyond it
    // was preceded by a tab, whose gap has no glyph cell to paint its background.
    int64_t drawnTo = x;
    // The walk works relative to the tab origin, so the origin is subtracted from the start and
    // added back to the positions that come out. With x = 30 and origin 10 it starts at 20, and a
    // stop at 48 is drawn at 58.
    const int64_t end = LayOutTabbed(
        face, std::string_view(text, static_cast<size_t>(count)), TabStops(face, stopCount, stops), x - tabOrigin,
        [&](std::string_view piece, int64_t at) {
            const int left = static_cast<int>(at + tabOrigin);
            if (opaque && left > drawnTo) {  // the gap a tab left takes the background too
                const RECT gap{static_cast<LONG>(drawnTo), y, left, y + height};
                ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
            }
            ExtTextOutA(dc, left, y, 0, nullptr, piece.data(), static_cast<UINT>(piece.size()), nullptr);
            drawnTo = left + Sum(Advances(face, Decode(piece.data(), piece.size()), nullptr));
        }) + tabOrigin;
    // Tabs at the end of the text have no following run, so their background is filled here.
    if (opaque && end > drawnTo) {
        const RECT gap{static_cast<LONG>(drawnTo), y, static_cast<LONG>(end), y + height};
        ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &gap, nullptr, 0, nullptr);
    }
    if (align & TA_UPDATECP) {
        // The flag is restored first, then the position moves to the end of the text, trailing
        // tabs included.
        SetTextAlign(dc, align);
        MoveToEx(dc, static_cast<int>(end), y, nullptr);
    }
    return static_cast<LONG>(DimensionsWord(end - x, height));
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size)
{
    auto context = ContextForText(dc, text, count);
    if (context && !size)
        SetLastError(ERROR_INVALID_PARAMETER);
    if (!context || !size)
        return FALSE;
    FontFace& face = FaceOf(*context);
    // Null text with a zero count succeeds, giving a width of zero and the full font height.
    const std::u32string chars = text ? Decode(text, static_cast<size_t>(count)) : std::u32string();
    const int64_t width = Sum(Advances(face, chars, nullptr));
    size->cx = static_cast<LONG>(std::min<int64_t>(width, INT32_MAX));
    size->cy = face.Height();
    return TRUE;
}

BOOL GetTextMetricsA(HDC dc, LPTEXTMETRICA metrics)
{
    auto context = FindDeviceContext(dc);
    if (!context || !metrics)
        return FALSE;
    FontFace& face = FaceOf(*context);
    const FontMetrics& m = face.Metrics();
    TEXTMETRICA tm{};
    tm.tmHeight = m.ascent + m.descent;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.averageWidth;
    tm.tmMaxCharWidth = m.maxWidth;
    tm.tmWeight = m.weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m.italic ? 0xFF : 0;
    tm.tmUnderlined = m.underline ? 0xFF : 0;
    tm.tmStruckOut = m.strikeOut ? 0xFF : 0;
    // Despite its name, TMPF_FIXED_PITCH is set for variable-pitch fonts, hence the inverted test.
    // The family, in the upper four bits, comes from the font as requested and not from the face
    // found for it.
    tm.tmPitchAndFamily = static_cast<BYTE>((m.fixedPitch ? 0 : TMPF_FIXED_PITCH) | (m.outline ? TMPF_VECTOR | TMPF_TRUETYPE : 0) |
                                            (context->state.font->logical.lfPitchAndFamily & 0xF0));
    tm.tmCharSet = context->state.font->logical.lfCharSet;
    *metrics = tm;
    return TRUE;
}

BOOL GetCharWidthA(HDC dc, UINT first, UINT last, LPINT widths)
{
    auto context = FindDeviceContext(dc);
    // The order test comes before the subtraction, which would wrap for a reversed range. Both
    // ends are inclusive, so `widths` must have room for last - first + 1 values.
    if (!context || !widths || last < first || last - first > 0x10FFFF) {
        if (context)
            SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    FontFace& face = FaceOf(*context);
    // Ends on equality instead of looping while c <= last, since that condition would always hold
    // if `last` were the largest UINT.
    for (UINT c = first;; ++c) {
        widths[c - first] = face.Advance(static_cast<char32_t>(c));
        if (c == last)
            break;
    }
    return TRUE;
}

BOOL GetCharWidth32A(HDC dc, UINT first, UINT last, LPINT widths)
{
    return GetCharWidthA(dc, first, last, widths);
}

// Reports the name the font was created with, not the face chosen for it. The size query includes
// the terminator while a copy does not count it: for "System" the query gives 7, and a buffer of 4
// receives "Sys" and returns 3.
int GetTextFaceA(HDC dc, int count, LPSTR faceName)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return 0;
    const char* name = context->state.font->logical.lfFaceName;
    const int length = static_cast<int>(strnlen(name, LF_FACESIZE));
    if (!faceName)
        return length + 1;
    if (count <= 0)
        return 0;
    const int copied = std::min(length, count - 1);
    std::memcpy(faceName, name, static_cast<size_t>(copied));
    faceName[copied] = '\0';
    return copied;
}

DWORD GetGlyphOutlineA(HDC dc, UINT character, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize,
                       LPVOID buffer, const MAT2* transformation)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return GDI_ERROR;
    // Glyphs are returned just as the face renders them, so a matrix other than the identity is
    // refused, as are formats other than metrics and one-bit bitmaps.
    const auto isIdentity = [](const MAT2& m) {
        return m.eM11.value == 1 && m.eM11.fract == 0 && m.eM22.value == 1 && m.eM22.fract == 0 &&
               m.eM12.value == 0 && m.eM12.fract == 0 && m.eM21.value == 0 && m.eM21.fract == 0;
    };
    if (!metrics || !transformation || !isIdentity(*transformation) || (format != GGO_METRICS && format != GGO_BITMAP) ||
        character > 0x10FFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return GDI_ERROR;
    }
    FontFace& face = FaceOf(*context);
    const int advance = face.Advance(static_cast<char32_t>(character));
    const GlyphImage& glyph = face.Glyph(static_cast<char32_t>(character));
    // A character without an image, such as a space, reports a 1 x 1 box at the origin along with
    // its real advance, and returns zero because there are no bitmap bytes.
    const bool empty = glyph.width <= 0 || glyph.height <= 0;
    metrics->gmBlackBoxX = empty ? 1 : static_cast<UINT>(glyph.width);
    metrics->gmBlackBoxY = empty ? 1 : static_cast<UINT>(glyph.height);
    metrics->gmptGlyphOrigin = {empty ? 0 : glyph.left, empty ? 0 : glyph.top};
    metrics->gmCellIncX = static_cast<short>(advance);
    metrics->gmCellIncY = 0;
    if (format == GGO_METRICS || empty)
        return 0;
    // Rows are padded to whole 32-bit units: a glyph 9 wide takes 4 bytes per row and one 33 wide
    // takes 8. Twelve rows of the first need 48 bytes.
    const size_t stride = ((static_cast<size_t>(glyph.width) + 31) / 32) * 4;
    const DWORD needed = static_cast<DWORD>(stride * static_cast<size_t>(glyph.height));
    // A call without a buffer asks for the size. The metrics have been filled in by now, here as
    // well as when the buffer proves too small.
    if (!buffer || bufferSize == 0)
        return needed;
    if (bufferSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return GDI_ERROR;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    // Clearing comes first because the loop only sets bits, and the padding has to be zero too.
    // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in the row's second
    // byte.
    std::memset(out, 0, needed);
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            if (glyph.pixels[static_cast<size_t>(y) * glyph.width + x])
                out[static_cast<size_t>(y) * stride + static_cast<size_t>(x) / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return needed;
}
