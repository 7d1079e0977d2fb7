/*
 * Turns a macro's elements into GDI calls on a device context, or into calls through the host's
 * callback table with the same geometry. Both walks go through the elements in file order and
 * share the same steps for text: the height is settled, the font selected, the placeholders
 * filled, and the lines measured and placed. Each walk saves the context first and restores it at
 * the end, so nothing it selects or sets stays behind. A context that cannot be saved is refused
 * before anything is drawn or emitted.
 */
#include "TitleMacroPainter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "HvTitleMacro/HvTitleMacro.h"
#include "TitleMacroTable.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinResource.h"
#include "win/WinShapes.h"

namespace {

using Kind = TitleMacroElement::Kind;

// One line of a text, placed: its left and top and its width as measured.
struct PlacedLine {
    int32_t left;
    int32_t top;
    int32_t width;
    std::string text;
};

int32_t Clamped(double value)
{
    // The limit is applied while the value is still a double, because casting a double outside the
    // range of int32_t is undefined.
    return static_cast<int32_t>(std::clamp(value, -static_cast<double>(kTitleMacroCoordinateLimit),
                                           static_cast<double>(kTitleMacroCoordinateLimit)));
}

int32_t TextHeight(const TitleMacroElement& text, const TitleMacroTextMetrics& metrics)
{
    // At least 1, since a height of 0 would let CreateFontA choose a size of its own: a default
    // height of 0.3 rounds to 0 and becomes 1.
    return text.height > 0 ? text.height : std::max(1, Clamped(std::round(metrics.defaultHeight)));
}

// Selects a font of the text's face and height into a context for as long as it lives.
class TextFont {
public:
    TextFont(HDC dc, const TitleMacroElement& text, int32_t height)
        : m_dc(dc),
          m_font(CreateFontA(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FF_SWISS, text.face.c_str())),
          m_previous(SelectObject(dc, m_font))
    {
    }
    ~TextFont()
    {
        // The old font goes back first: a font still selected into a context cannot be deleted.
        SelectObject(m_dc, m_previous);
        DeleteObject(m_font);
    }
    // A copy would restore the context and delete the same font a second time.
    TextFont(const TextFont&) = delete;
    TextFont& operator=(const TextFont&) = delete;

private:
    // Members are initialised in this order, and m_previous needs m_font to exist already.
    HDC m_dc;
    HFONT m_font;
    HGDIOBJ m_previous;
};

// The filled text's lines, each measured in dc (which holds the text's font) and placed by the
// text's alignment; empty lines are left out but keep their place.
std::vector<PlacedLine> PlaceLines(HDC dc, const TitleMacroElement& text, const std::string& filled, int32_t height,
                                   const TitleMacroTextMetrics& metrics)
{
    // The spacing is given for the default height and grows with the text: 12.5 at height 10
    // becomes 10 at height 8.
    const double step = metrics.lineSpacing * height / metrics.defaultHeight;
    std::vector<PlacedLine> lines;
    size_t start = 0;
    // The index also counts empty lines, so in "a\n\nb" the "b" stands two steps below the "a".
    // After the last piece start is size + 1, which ends the loop.
    for (size_t index = 0; start <= filled.size(); ++index) {
        size_t end = filled.find('\n', start);
        if (end == std::string::npos)
            end = filled.size();
        std::string line = filled.substr(start, end - start);
        start = end + 1;
        // Lines may end in CR LF; the CR must be neither measured nor drawn.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        SIZE size{0, 0};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
        // A width of 30 centred on 100 starts at 85; a width of 28 ending at 195 starts at 167.
        const int32_t shift = text.alignment == 1 ? size.cx / 2 : text.alignment == 2 ? size.cx : 0;
        // The subtraction is done in double so that it cannot overflow near the limits. The offset
        // is rounded from the first line each time, so errors do not add up: with a step of 12.5
        // the lines lie 0, 13 and 25 below the anchor.
        lines.push_back(PlacedLine{Clamped(static_cast<double>(text.x1) - shift),
                                   Clamped(text.y1 + std::round(static_cast<double>(index) * step)), size.cx,
                                   std::move(line)});
    }
    return lines;
}

HBITMAP LoadPicture(const TitleMacroElement& picture)
{
    // Sizes of 0 without LR_DEFAULTSIZE keep the file's own dimensions. The caller owns the bitmap
    // and must delete it.
    return static_cast<HBITMAP>(LoadImageA(nullptr, picture.content.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// The whole picture stretched into its rectangle; a file that cannot be read draws nothing.
void DrawPicture(HDC dc, const TitleMacroElement& picture)
{
    const HBITMAP bitmap = LoadPicture(picture);
    if (!bitmap)
        return;
    BITMAP info{};
    GetObjectA(bitmap, sizeof(info), &info);
    const HDC source = CreateCompatibleDC(dc);
    const HGDIOBJ previous = SelectObject(source, bitmap);
    // This mode stays set on dc until DrawTitleMacro restores the context.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, picture.x1, picture.y1, picture.x2 - picture.x1, picture.y2 - picture.y1, source, 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
    // The bitmap has to leave the memory context before it can be deleted.
    SelectObject(source, previous);
    DeleteDC(source);
    DeleteObject(bitmap);
}

}  // namespace

bool DrawTitleMacro(HDC dc, const TitleMacro& macro, COLORREF color, const TitleMacroTextMetrics& metrics)
{
    const int saved = SaveDC(dc);
    if (saved == 0)
        return false;
    const HPEN pen = CreatePen(PS_SOLID, 1, color);
    const HBRUSH fill = CreateSolidBrush(color);
    SelectObject(dc, pen);
    SetTextColor(dc, color);
    SetBkMode(dc, TRANSPARENT);
    // PlaceLines has already applied the alignment, so the positions are left and top whatever the
    // caller had set.
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    for (const TitleMacroElement& element : macro.layout.elements) {
        switch (element.kind) {
        case Kind::Line:
            MoveToEx(dc, element.x1, element.y1, nullptr);
            LineTo(dc, element.x2, element.y2);
            break;
        case Kind::Rectangle:
            // The brush is chosen anew for each rectangle, or an outline after a filled rectangle
            // would be filled too.
            SelectObject(dc, element.filled ? fill : GetStockObject(NULL_BRUSH));
            Rectangle(dc, element.x1, element.y1, element.x2, element.y2);
            break;
        case Kind::Text: {
            const int32_t height = TextHeight(element, metrics);
            const TextFont font(dc, element, height);
            for (const PlacedLine& line : PlaceLines(dc, element, macro.infos.Fill(element.content), height, metrics))
                TextOutA(dc, line.left, line.top, line.text.c_str(), static_cast<int>(line.text.size()));
            break;
        }
        case Kind::Picture: DrawPicture(dc, element); break;
        }
    }
    // Restoring deselects the pen and the brush, which can then be deleted.
    RestoreDC(dc, saved);
    DeleteObject(pen);
    DeleteObject(fill);
    return true;
}

bool ExportTitleMacro(HDC measuringDc, const TitleMacro& macro, void* hostContext, const tSFExportCallBacks& table,
                      const TitleMacroTextMetrics& metrics)
{
    const int saved = SaveDC(measuringDc);
    if (saved == 0)
        return false;
    auto point = [](int32_t x, int32_t y) { return POINT{x, y}; };
    bool colorSent = false;
    // Every element is drawn in one colour: the host is told it once, before the first.
    auto sendColor = [&] {
        // The colour waits for an element that is really emitted: an unreadable picture or a text
        // without visible lines does not send it.
        if (!colorSent && table.SetColor)
            table.SetColor(hostContext, RGB(0, 0, 0));
        colorSent = true;
    };
    for (const TitleMacroElement& element : macro.layout.elements) {
        switch (element.kind) {
        case Kind::Line:
            sendColor();
            if (table.Line)
                table.Line(hostContext, point(element.x1, element.y1), point(element.x2, element.y2));
            break;
        case Kind::Rectangle:
            sendColor();
            if (table.Rectangle)
                table.Rectangle(hostContext, point(element.x1, element.y1), point(element.x2, element.y2), element.filled ? 1 : 0);
            break;
        case Kind::Text: {
            const int32_t height = TextHeight(element, metrics);
            const TextFont font(measuringDc, element, height);
            for (const PlacedLine& line : PlaceLines(measuringDc, element, macro.infos.Fill(element.content), height, metrics)) {
                sendColor();
                // The left is already shifted by the alignment, which is passed along as well. The
                // strings belong to this loop and to the macro, so a host that keeps them must
                // copy them.
                const tSFExportText record{line.left, line.top, height, line.width, 0, element.face.c_str(),
                                           element.alignment, line.text.c_str(), 0};
                if (table.Text)
                    table.Text(hostContext, &record);
            }
            break;
        }
        case Kind::Picture:
            // Loaded only to learn whether it can be read, so that the host gets no picture that
            // DrawPicture would skip.
            if (const HBITMAP bitmap = LoadPicture(element)) {
                DeleteObject(bitmap);
                sendColor();
                if (table.Picture)
                    table.Picture(hostContext, element.content.c_str(), 0, point(element.x1, element.y1),
                                  point(element.x2, element.y2));
            }
            break;
        }
    }
    RestoreDC(measuringDc, saved);
    return true;
}
