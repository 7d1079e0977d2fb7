/*
 * Draws text, shapes, bitmaps and images through GDI on the context attached with SetDC. Shapes
 * pass through DrawFigure or DrawPolygonFigure, which choose outline, fill or both; text and
 * unstretched bitmaps start at the current position and move it on, so that calls in sequence
 * build a line. The object owns the GDI pen, brush and font it makes: the setters select and
 * replace them, the destructor frees them. A change of context does not select them again, so
 * painters set them after SetDC.
 */
#include "Ctq2DDraw.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "ColorRef.h"
#include "CtvBitmap.h"
#include "CtvBitmapList.h"
#include "image/CtvImage.h"
#include "mfc/CDC.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinFont.h"
#include "win/WinGdiObjects.h"
#include "win/WinRegion.h"
#include "win/WinShapes.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Rows of an 8 x 8 one-bit bitmap, each padded to 16 bits: a checker of single pixels.
constexpr uint8_t kCheckerRows[16] = {0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0};

// The point at `degrees` on the ellipse of the (device) rectangle; angles wrap as 16-bit values.
POINT ArcPoint(const CtvRect& r, int degrees)
{
    // The cast wraps first, so 65546 degrees counts as 10.
    const double theta = static_cast<int16_t>(degrees) * kRadiansPerDegree;
    const double width = static_cast<double>(r.right) - r.left;
    const double height = static_cast<double>(r.bottom) - r.top;
    const double x = std::trunc((width * std::cos(theta) + r.left + r.right) * 0.5);
    // Device y grows downwards, so the sine is subtracted and angles run counter-clockwise. On the
    // rectangle (0, 0, 100, 50), 90 degrees gives (50, 0), the middle of the top edge.
    const double y = std::trunc((static_cast<double>(r.top) + r.bottom) * 0.5 - height * std::sin(theta) * 0.5);
    return POINT{ClampToInt(static_cast<int64_t>(x)), ClampToInt(static_cast<int64_t>(y))};
}

DWORD RasterOperation(int mode)
{
    // Modes 0 to 3 are short names for common operations; any other value is passed on as a GDI
    // raster operation code.
    switch (mode) {
    case 0: return SRCCOPY;
    case 1: return SRCAND;
    case 2: return SRCINVERT;
    case 3: return SRCPAINT;
    default: return static_cast<DWORD>(mode);
    }
}

// What a bitmap is drawn from: its image's own section when it has one, else its system bitmap.
HBITMAP DrawableOf(const CtvBitmap& bitmap)
{
    // An image without a section gives null here, with no fallback to the system bitmap; the
    // callers then draw nothing.
    if (const CtvImage* image = bitmap.GetImage())
        return image->GetBitmap();
    return bitmap.GetHandle();
}

}  // namespace

Ctq2DDraw::~Ctq2DDraw() { ReleaseObjects(); }

void Ctq2DDraw::DeselectObjects()
{
    // Ours are selected only into the context attached now: stock objects take their place, so
    // that ours can be deleted when they are replaced.
    if (!m_output)
        return;
    // Each stock object stands in only for a kind we have made, so a context we never selected a
    // pen into keeps the pen it came with.
    if (m_gdiPen)
        SelectObject(m_output, GetStockObject(BLACK_PEN));
    if (m_gdiBrush)
        SelectObject(m_output, GetStockObject(WHITE_BRUSH));
    if (m_gdiFont)
        SelectObject(m_output, GetStockObject(SYSTEM_FONT));
}

void Ctq2DDraw::ReleaseObjects()
{
    // GDI does not delete a pen or brush that is still selected into a context, so deselecting
    // comes before the deletes.
    DeselectObjects();
    if (m_gdiPen)
        DeleteObject(m_gdiPen);
    if (m_gdiBrush)
        DeleteObject(m_gdiBrush);
    if (m_gdiFont)
        DeleteObject(m_gdiFont);
    m_gdiPen = nullptr;
    m_gdiBrush = nullptr;
    m_gdiFont = nullptr;
}

void Ctq2DDraw::SetDC(CDC* dc)
{
    // Handles are compared, not CDC pointers: another CDC around the same handle keeps our objects
    // selected. This must run before m_output changes, because DeselectObjects works on the old
    // handle.
    if (!dc || dc->m_hDC != m_output)
        DeselectObjects();
    m_dc = dc;
    m_output = dc ? dc->m_hDC : nullptr;
    // A CDC without an attribute handle answers questions through its output handle, so the code
    // below can use m_attribute without asking which case it has.
    m_attribute = dc ? (dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC) : nullptr;
}

POINT Ctq2DDraw::DeviceOfLogicalOrigin() const
{
    POINT p{0, 0};
    // With one-to-one mapping and a window origin of (30, 40) the result is (-30, -40); detached,
    // it stays (0, 0).
    if (m_attribute)
        LPtoDP(m_attribute, &p, 1);
    return p;
}

void Ctq2DDraw::DrawBitmapStretched(const CtvBitmap& bitmap, const CtvRect& source, const CtvRect& destination,
                                    bool transparent)
{
    HBITMAP drawable = DrawableOf(bitmap);
    // Empty or inverted rectangles are dropped here, so mirrored drawing through negative sizes is
    // not available.
    if (!drawable || !m_output || source.Width() <= 0 || source.Height() <= 0 || destination.Width() <= 0 ||
        destination.Height() <= 0)
        return;
    const CtvRect to = ToDevice(destination);
    HDC memory = CreateCompatibleDC(m_output);
    // The bitmap belongs to the caller. The memory context's first bitmap is remembered and
    // selected back at the end, so that the caller's is free again before the context is deleted.
    HGDIOBJ previous = SelectObject(memory, drawable);
    if (transparent) {
        TransparentBlt(m_output, to.left, to.top, to.Width(), to.Height(), memory, source.left, source.top,
                       source.Width(), source.Height(), ToColorRef(bitmap.GetTransparentColor()));
    } else if (source.Width() == to.Width() && source.Height() == to.Height()) {
        // The comparison uses the size after ToDevice, so a plain copy is made only when no pixel
        // has to be scaled.
        BitBlt(m_output, to.left, to.top, to.Width(), to.Height(), memory, source.left, source.top, SRCCOPY);
    } else {
        // Colour pictures lose whole rows and columns when shrunk rather than mixing them bitwise.
        const int mode = SetStretchBltMode(m_output, COLORONCOLOR);
        StretchBlt(m_output, to.left, to.top, to.Width(), to.Height(), memory, source.left, source.top, source.Width(),
                   source.Height(), SRCCOPY);
        // SetStretchBltMode answers 0 on failure, and then there is no earlier mode to put back.
        if (mode)
            SetStretchBltMode(m_output, mode);
    }
    SelectObject(memory, previous);
    DeleteDC(memory);
}

void Ctq2DDraw::SetTextColor(const CtvColor& color) { ::SetTextColor(m_output, ToColorRef(color)); }

CtvColor Ctq2DDraw::GetTextColor() { return FromColorRef(::GetTextColor(m_attribute)); }

CtvSize Ctq2DDraw::GetTextExtent(const CtvString& text)
{
    const std::string bytes = text.ToStdString();
    SIZE size{0, 0};
    // If the call fails, the size stays at the zeros set above.
    GetTextExtentPoint32A(m_attribute, bytes.c_str(), static_cast<int>(bytes.size()), &size);
    return CtvSize(size.cx, size.cy);
}

void Ctq2DDraw::DrawText(const CtvString& text, int horizontal, int vertical)
{
    // FillSolidRect leaves its colour as the background colour; transparent mode keeps that colour
    // from showing behind the letters.
    SetBkMode(m_output, TRANSPARENT);
    const std::string bytes = text.ToStdString();
    SIZE size{0, 0};
    GetTextExtentPoint32A(m_attribute, bytes.c_str(), static_cast<int>(bytes.size()), &size);
    POINT position{0, 0};
    GetCurrentPositionEx(m_attribute, &position);
    // The offset is added to the current position. At (100, 20), with a text 40 wide and an offset
    // of (-20, -8), the text is drawn at (80, 12) and the position moves to (120, 20).
    const CtvPoint offset = GetAlignOffset(size.cx, size.cy, horizontal, vertical);
    const int x = ClampToInt(int64_t{position.x} + offset.x);
    const int y = ClampToInt(int64_t{position.y} + offset.y);
    TextOutA(m_output, x, y, bytes.c_str(), static_cast<int>(bytes.size()));
    // The next text or bitmap continues on the same line.
    const int nextX = ClampToInt(int64_t{x} + size.cx);
    // The y written back is the one from before alignment, so vertical offsets do not add up along
    // a line.
    MoveToEx(m_output, nextX, position.y, nullptr);
    if (m_attribute != m_output)
        MoveToEx(m_attribute, nextX, position.y, nullptr);
}

bool Ctq2DDraw::SetPen(const CtvPen& pen)
{
    // Reapplying the stored pen after a change of context passes m_pen itself, which needs no
    // copy.
    if (&pen != &m_pen)
        m_pen = pen;
    // PS_INSIDEFRAME keeps a wide outline within the bounding rectangle of a closed shape instead
    // of centring it on the edge.
    HPEN made = CreatePen(PS_INSIDEFRAME, m_pen.GetWidth(), ToColorRef(m_pen.GetColor()));
    // Selecting the new pen pushes the old one out of the context, and only then can the old one
    // be deleted. SetBrush and SetFont keep the same order.
    SelectObject(m_output, made);
    if (m_gdiPen)
        DeleteObject(m_gdiPen);
    m_gdiPen = made;
    return true;
}

bool Ctq2DDraw::SetBrush(const CtvBrush& brush)
{
    if (&brush != &m_brush)
        m_brush = brush;
    const COLORREF color = ToColorRef(m_brush.GetColor());
    HBRUSH made = nullptr;
    switch (m_brush.GetStyle()) {
    case CtvBrush::kHatchRising: made = CreateHatchBrush(HS_BDIAGONAL, color); break;
    case CtvBrush::kHatchFalling: made = CreateHatchBrush(HS_FDIAGONAL, color); break;
    case CtvBrush::kChecker: {
        HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kCheckerRows);
        // The brush keeps its own copy of the pattern, so the bitmap can go at once. A one-bit
        // pattern is painted in the context's text and background colours, not in the brush's
        // colour.
        made = CreatePatternBrush(pattern);
        DeleteObject(pattern);
        break;
    }
    default:
        // Styles beyond the four known ones are drawn solid in their colour, not left unmade.
        made = CreateSolidBrush(color);
        break;
    }
    SelectObject(m_output, made);
    if (m_gdiBrush)
        DeleteObject(m_gdiBrush);
    m_gdiBrush = made;
    return true;
}

bool Ctq2DDraw::SetFont(const CtvFont& font)
{
    LOGFONTA description{};
    // Tenths of a point; 8-point Tahoma is drawn at 8.5 points, the size the face is made for.
    const std::string name = font.GetName().ToStdString();
    // A 10-point font becomes 100, and 8-point Tahoma 85 instead of 80. The height is turned into
    // device units by CreatePointFontIndirect.
    description.lfHeight = name == "Tahoma" && font.GetSize() == 8 ? 85 : ClampToInt(int64_t{font.GetSize()} * 10);
    // The description starts zeroed and at most LF_FACESIZE - 1 characters are copied, so the name
    // stays null-terminated; a longer name is cut.
    name.copy(description.lfFaceName, LF_FACESIZE - 1);
    description.lfWeight = font.IsBold() ? 700 : 400;
    description.lfItalic = font.IsItalic() ? 1 : 0;
    description.lfUnderline = font.IsUnderline() ? 1 : 0;
    CDC attribute;  // the resolution the font is made for
    attribute.m_hAttribDC = m_attribute;
    CFont made;
    // On failure nothing has changed yet: the earlier font stays selected and m_font still
    // describes it.
    if (!made.CreatePointFontIndirect(&description, &attribute))
        return false;
    // Detach takes the handle away from the local CFont, whose destructor would otherwise delete
    // the font in use.
    HFONT handle = static_cast<HFONT>(made.Detach());
    SelectObject(m_output, handle);
    if (m_gdiFont)
        DeleteObject(m_gdiFont);
    m_gdiFont = handle;
    if (&font != &m_font)
        m_font = font;
    return true;
}

bool Ctq2DDraw::SetStockFont(int kind) { return SetFont(CtvFont(kind)); }

int Ctq2DDraw::SetDrawMode(int mode)
{
    // 0 and 1 are our own numbers for copy and XOR; other values go to SetROP2 as they are.
    SetROP2(m_output, mode == 0 ? R2_COPYPEN : mode == 1 ? R2_XORPEN : mode);
    // The answer is in the same numbering as the argument, so a caller can restore the mode by
    // passing it back. The mode is set on the attached context only; SetDC does not carry it over
    // to the next.
    const int previous = m_drawMode;
    m_drawMode = mode;
    return previous;
}

CtvRegion Ctq2DDraw::GetClipRegion()
{
    CtvRegion region(false);
    // GetClipRgn answers 1 only when the context has a clip region, and fills in the handle then.
    if (m_output && GetClipRgn(m_output, region.GetHandle()) == 1) {
        const POINT device = DeviceOfLogicalOrigin();
        // Clip regions are in device units; this undoes the two offsets of SetClipRegion. With a
        // device origin of -30 and m_originX of 10 the shift is +20, so device x 100 becomes
        // content x 120.
        region.Offset(ClampToInt(-(int64_t{device.x} + m_originX)), ClampToInt(-(int64_t{device.y} + m_originY)));
    }
    return region;
}

void Ctq2DDraw::SetClipRegion(const CtvRegion& region)
{
    if (region.IsUnbounded()) {
        SelectClipRgn(m_output, nullptr);
        return;
    }
    // Offset moves a region in place, so the work is done on a clone and the caller's region stays
    // where it was.
    CtvRegion device = region.Clone();
    device.Offset(m_originX, m_originY);
    // The limit is applied between the two offsets, so m_limitRegion is in logical coordinates:
    // after m_originX and m_originY, before the context's own mapping.
    if (!m_limitRegion.IsUnbounded())
        device = device.Intersect(m_limitRegion);
    const POINT origin = DeviceOfLogicalOrigin();
    device.Offset(origin.x, origin.y);
    // GDI copies the region it is given, so the local one may be destroyed on return.
    SelectClipRgn(m_output, device.GetHandle());
}

void Ctq2DDraw::MoveTo(int x, int y)
{
    const CtvPoint p = ToDevice(x, y);
    MoveToEx(m_output, p.x, p.y, nullptr);
    // DrawText and CopyBitmap read the current position from the attribute handle, so it has to
    // follow when the two handles differ.
    if (m_attribute != m_output)
        MoveToEx(m_attribute, p.x, p.y, nullptr);
}

void Ctq2DDraw::LineTo(int x, int y)
{
    const CtvPoint p = ToDevice(x, y);
    ::LineTo(m_output, p.x, p.y);
    // Drawing the line has already moved the output handle's position; only a separate attribute
    // handle still needs it.
    if (m_attribute != m_output)
        MoveToEx(m_attribute, p.x, p.y, nullptr);
}

// Callers must select the returned pen back, or later outlines stay invisible. The stock object
// itself is never deleted.
HGDIOBJ Ctq2DDraw::SelectNullPen() { return SelectObject(m_output, GetStockObject(NULL_PEN)); }

HGDIOBJ Ctq2DDraw::SelectNullBrush() { return SelectObject(m_output, GetStockObject(NULL_BRUSH)); }

namespace {

// These values travel through DrawFigure's int parameter, since the header does not know this
// enum.
enum Shape { kRectangle, kRoundRect, kEllipse, kArc, kPie };

}  // namespace

// The meaning of a and b depends on the kind: corner ellipse width and height for a round
// rectangle, start angle and sweep in degrees for an arc or pie, unused otherwise.
void Ctq2DDraw::DrawFigure(Figure figure, const CtvRect& rect, int kind, int a, int b)
{
    const CtvRect r = ToDevice(rect);
    HGDIOBJ previous = nullptr;
    // Outline hides the interior and Fill hides the edge; Paint changes nothing, so previous stays
    // null and nothing is restored.
    if (figure == Figure::Outline)
        previous = SelectNullBrush();
    else if (figure == Figure::Fill)
        previous = SelectNullPen();
    switch (kind) {
    case kRectangle: Rectangle(m_output, r.left, r.top, r.right, r.bottom); break;
    case kRoundRect: RoundRect(m_output, r.left, r.top, r.right, r.bottom, a, b); break;
    case kEllipse: Ellipse(m_output, r.left, r.top, r.right, r.bottom); break;
    case kArc:
    case kPie: {
        const POINT start = ArcPoint(r, a);
        // GDI wants two points, not a sweep, so the end angle is the sum. A start of 350 and a
        // sweep of 20 give 370, the same point as 10.
        const POINT end = ArcPoint(r, static_cast<int16_t>(a) + static_cast<int16_t>(b));
        if (kind == kArc)
            Arc(m_output, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
        else
            Pie(m_output, r.left, r.top, r.right, r.bottom, start.x, start.y, end.x, end.y);
        break;
    }
    }
    if (previous)
        SelectObject(m_output, previous);
}

void Ctq2DDraw::DrawPolygonFigure(Figure figure, const CtvPoint* points, int count)
{
    if (!points || count <= 0)
        return;
    // Polygon reads POINTs in the context's coordinates, so the points are converted into a copy
    // and the caller's array is left alone.
    std::vector<POINT> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const CtvPoint p = ToDevice(points[i]);
        device[static_cast<size_t>(i)] = POINT{p.x, p.y};
    }
    HGDIOBJ previous = figure == Figure::Outline ? SelectNullBrush() : figure == Figure::Fill ? SelectNullPen() : nullptr;
    // Polygon joins the last point to the first, so callers need not repeat the first one.
    Polygon(m_output, device.data(), count);
    if (previous)
        SelectObject(m_output, previous);
}

// The prefix of a name gives the figure: Draw uses the pen alone, Fill the brush alone, Paint
// both.
void Ctq2DDraw::DrawRect(const CtvRect& rect) { DrawFigure(Figure::Outline, rect, kRectangle, 0, 0); }
void Ctq2DDraw::DrawRoundRect(const CtvRect& rect, int w, int h) { DrawFigure(Figure::Outline, rect, kRoundRect, w, h); }
void Ctq2DDraw::DrawEllipse(const CtvRect& rect) { DrawFigure(Figure::Outline, rect, kEllipse, 0, 0); }
void Ctq2DDraw::DrawArc(const CtvRect& rect, int start, int sweep) { DrawFigure(Figure::Outline, rect, kArc, start, sweep); }
void Ctq2DDraw::DrawPolygon(const CtvPoint* points, int count) { DrawPolygonFigure(Figure::Outline, points, count); }
void Ctq2DDraw::FillRect(const CtvRect& rect) { DrawFigure(Figure::Fill, rect, kRectangle, 0, 0); }
void Ctq2DDraw::FillRoundRect(const CtvRect& rect, int w, int h) { DrawFigure(Figure::Fill, rect, kRoundRect, w, h); }
void Ctq2DDraw::FillEllipse(const CtvRect& rect) { DrawFigure(Figure::Fill, rect, kEllipse, 0, 0); }
void Ctq2DDraw::FillPie(const CtvRect& rect, int start, int sweep) { DrawFigure(Figure::Fill, rect, kPie, start, sweep); }
void Ctq2DDraw::FillPolygon(const CtvPoint* points, int count) { DrawPolygonFigure(Figure::Fill, points, count); }
void Ctq2DDraw::PaintRect(const CtvRect& rect) { DrawFigure(Figure::Paint, rect, kRectangle, 0, 0); }
void Ctq2DDraw::PaintRoundRect(const CtvRect& rect, int w, int h) { DrawFigure(Figure::Paint, rect, kRoundRect, w, h); }
void Ctq2DDraw::PaintEllipse(const CtvRect& rect) { DrawFigure(Figure::Paint, rect, kEllipse, 0, 0); }
void Ctq2DDraw::PaintPie(const CtvRect& rect, int start, int sweep) { DrawFigure(Figure::Paint, rect, kPie, start, sweep); }
void Ctq2DDraw::PaintPolygon(const CtvPoint* points, int count) { DrawPolygonFigure(Figure::Paint, points, count); }

void Ctq2DDraw::FillSolidRect(const CtvRect& rect, const CtvColor& color)
{
    const CtvRect r = ToDevice(rect);
    SetBkColor(m_output, ToColorRef(color));
    // With ETO_OPAQUE and no text, GDI fills the rectangle with the background colour, so the
    // current brush is neither used nor replaced. The background colour stays changed afterwards.
    ExtTextOutA(m_output, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

bool Ctq2DDraw::DrawImage(int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                          int sourceHeight, const CtvImage* image, int mode)
{
    if (!image || !image->GetBitmap() || !m_output)
        return false;
    // Only the corner goes through ToDevice; width and height are used as given.
    const CtvPoint at = ToDevice(x, y);
    const DWORD rop = RasterOperation(mode);
    HDC memory = CreateCompatibleDC(m_output);
    HGDIOBJ previous = SelectObject(memory, image->GetBitmap());
    BOOL done = FALSE;
    if (sourceWidth == width && sourceHeight == height)
        done = BitBlt(m_output, at.x, at.y, width, height, memory, sourceX, sourceY, rop);
    else
        done = StretchBlt(m_output, at.x, at.y, width, height, memory, sourceX, sourceY, sourceWidth, sourceHeight, rop);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return done != FALSE;
}

void Ctq2DDraw::CopyBitmap(const CtvBitmap& bitmap, int sourceX, int horizontal, int vertical, bool transparent)
{
    HBITMAP drawable = DrawableOf(bitmap);
    if (!drawable || !m_output)
        return;  // nothing to draw: the position stays
    const int width = bitmap.GetWidth();
    const int height = bitmap.GetHeight();
    POINT position{0, 0};
    GetCurrentPositionEx(m_attribute, &position);
    const CtvPoint offset = GetAlignOffset(width, height, horizontal, vertical);
    const int x = ClampToInt(int64_t{position.x} + offset.x);
    const int y = ClampToInt(int64_t{position.y} + offset.y);

    HDC source = CreateCompatibleDC(m_output);
    // The memory context takes the target's mapping mode, so that width and height mean the same
    // on both sides of the copy.
    SetMapMode(source, GetMapMode(m_attribute));
    HGDIOBJ previousSource = SelectObject(source, drawable);
    if (!transparent) {
        BitBlt(m_output, x, y, width, height, source, sourceX, 0, SRCCOPY);
    } else {
        const COLORREF background = GetBkColor(m_output);
        const COLORREF text = ::GetTextColor(m_output);
        // Copying a one-bit mask to a colour context turns 1 into the background colour and 0 into
        // the text colour. White and black make these all ones and all zeros, as the AND below
        // needs; the caller's colours are put back afterwards.
        SetBkColor(m_output, RGB(255, 255, 255));
        ::SetTextColor(m_output, RGB(0, 0, 0));
        // The mask is 1 where the bitmap has its transparent colour, 0 elsewhere.
        HDC maskDC = CreateCompatibleDC(m_output);
        // A size below 1 is raised to 1, so a mask bitmap is still asked for when the bitmap is
        // empty.
        HBITMAP mask = CreateBitmap(width > 0 ? width : 1, height > 0 ? height : 1, 1, 1, nullptr);
        HGDIOBJ previousMask = SelectObject(maskDC, mask);
        // When a colour bitmap is copied to a one-bit one, pixels equal to the source's background
        // colour become 1 and the others 0.
        SetBkColor(source, ToColorRef(bitmap.GetTransparentColor()));
        BitBlt(maskDC, 0, 0, width, height, source, sourceX, 0, SRCCOPY);
        // target ^ bitmap, masked to keep only the transparent places, ^ bitmap again: the target
        // where the mask is set, the bitmap elsewhere.
        BitBlt(m_output, x, y, width, height, source, sourceX, 0, SRCINVERT);
        // For a target byte 0x5A and a bitmap byte 0x0F the first step leaves 0x55. Where the mask
        // is ones it stays 0x55 and the last step gives 0x5A back; where it is zeros it becomes 0
        // and the last step gives 0x0F.
        BitBlt(m_output, x, y, width, height, maskDC, 0, 0, SRCAND);
        BitBlt(m_output, x, y, width, height, source, sourceX, 0, SRCINVERT);
        // The mask can be deleted only when it is no longer selected, hence this order.
        SelectObject(maskDC, previousMask);
        DeleteDC(maskDC);
        DeleteObject(mask);
        SetBkColor(m_output, background);
        ::SetTextColor(m_output, text);
    }
    SelectObject(source, previousSource);
    DeleteDC(source);
    const int nextX = ClampToInt(int64_t{x} + width);
    // As in DrawText, x moves past what was drawn and y keeps its value from before alignment.
    MoveToEx(m_output, nextX, position.y, nullptr);
    if (m_attribute != m_output)
        MoveToEx(m_attribute, nextX, position.y, nullptr);
}

void Ctq2DDraw::DrawBitmapFrame(const CtvBitmapList& bitmap, int frame, int horizontal, int vertical)
{
    // A frame is chosen by its horizontal offset alone; CopyBitmap reads from row 0.
    CopyBitmap(bitmap, bitmap.GetFrameOffset(frame), horizontal, vertical, false);
}

void Ctq2DDraw::DrawBitmap(const CtvBitmap& bitmap, int horizontal, int vertical)
{
    CopyBitmap(bitmap, 0, horizontal, vertical, false);
}

void Ctq2DDraw::DrawTransparentBitmapFrame(const CtvBitmapList& bitmap, int frame, int horizontal, int vertical)
{
    CopyBitmap(bitmap, bitmap.GetFrameOffset(frame), horizontal, vertical, true);
}

void Ctq2DDraw::DrawTransparentBitmap(const CtvBitmap& bitmap, int horizontal, int vertical)
{
    CopyBitmap(bitmap, 0, horizontal, vertical, true);
}
