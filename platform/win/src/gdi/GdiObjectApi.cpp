// Selection, deletion and description of GDI objects; pens and brushes.
#include <cstddef>
#include <cstring>
#include <limits>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "StockObjects.h"
#include "win/WinDC.h"
#include "win/WinError.h"
#include "win/WinGdiObjects.h"

using namespace win;
using namespace win::gdi;

namespace win::gdi {
int SelectClipRegion(DeviceContext& dc, const PixelRegion* region, int mode);
}

namespace {

// The descriptions that Windows cuts to a short buffer (brushes, fonts, palettes): at most
// `bufferSize` bytes, and how many were written.
template <class T>
int GdiObjectApiCopyOut(const T& value, int bufferSize, LPVOID buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    const int n = bufferSize < static_cast<int>(sizeof(T)) ? bufferSize : static_cast<int>(sizeof(T));
    // A zero or negative size ends here; cast to size_t, a negative one would become a huge
    // length. On a 64-bit build a LOGBRUSH has 16 bytes, so a buffer of 8 receives the style and
    // colour and the result is 8.
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

// The descriptions that Windows writes whole or not at all (pens, bitmaps): 0 for a short buffer.
template <class T>
int GdiObjectApiCopyWhole(const T& value, int bufferSize, LPVOID buffer)
{
    if (!buffer)
        return static_cast<int>(sizeof(T));
    if (bufferSize < static_cast<int>(sizeof(T)))
        return 0;
    std::memcpy(buffer, &value, sizeof(T));
    return static_cast<int>(sizeof(T));
}

// A plain pen's LOGPEN. The null pen answers a buffer of exactly an EXTLOGPEN's size with one (a
// width of 0, a solid brush), as Windows does.
int DescribePen(const Pen& pen, int bufferSize, LPVOID buffer)
{
    // The size has to match exactly: with any other size, or no buffer, the null pen is described
    // as a LOGPEN below. The zeroed structure supplies the width of 0 and the count of no style
    // entries.
    if (buffer && pen.Style() == PS_NULL && bufferSize == static_cast<int>(sizeof(EXTLOGPEN))) {
        EXTLOGPEN described{};
        described.elpPenStyle = pen.logical.lopnStyle;
        described.elpBrushStyle = BS_SOLID;
        described.elpColor = pen.logical.lopnColor;
        return GdiObjectApiCopyWhole(described, bufferSize, buffer);
    }
    return GdiObjectApiCopyWhole(pen.logical, bufferSize, buffer);
}

HGDIOBJ GdiObjectApiFail(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

// EXTLOGPEN with its style entries (none: the structure up to them); 0 for a buffer too short.
int DescribeExtendedPen(const Pen& pen, int bufferSize, LPVOID buffer)
{
    const size_t entries = pen.userStyle.size();
    // The structure declares one style entry at its end, so the length is counted from that
    // entry's offset, not from sizeof. With a 64-bit ULONG_PTR the offset is 28: three entries
    // need 28 + 3 * 4 = 40 bytes, a pen without entries 28.
    const int needed = static_cast<int>(offsetof(EXTLOGPEN, elpStyleEntry) + entries * sizeof(DWORD));
    if (!buffer)
        return needed;
    if (bufferSize < needed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    EXTLOGPEN head{};
    head.elpPenStyle = pen.fullStyle;
    head.elpWidth = static_cast<DWORD>(pen.logical.lopnWidth.x);
    head.elpBrushStyle = pen.brush ? pen.brush->logical.lbStyle : BS_SOLID;
    head.elpColor = pen.brush ? pen.brush->logical.lbColor : pen.logical.lopnColor;
    head.elpHatch = pen.brush ? pen.brush->logical.lbHatch : 0;
    head.elpNumEntries = static_cast<DWORD>(entries);
    auto* out = static_cast<uint8_t*>(buffer);
    // The copy stops before elpStyleEntry, because a buffer of just `needed` bytes can be smaller
    // than the whole structure.
    std::memcpy(out, &head, offsetof(EXTLOGPEN, elpStyleEntry));
    if (entries)
        std::memcpy(out + offsetof(EXTLOGPEN, elpStyleEntry), pen.userStyle.data(), entries * sizeof(DWORD));
    return needed;
}

// The pixels of a packed DIB (header, masks, colour table, rows) as a brush pattern in RGB.
std::shared_ptr<BrushPattern> PatternOfPackedDib(const void* packedDib, UINT usage)
{
    // No length comes with the pointer, so the caller has to supply a complete packed DIB: the
    // table and rows are read at offsets worked out from the header. Each refusal here is a plain
    // null, and MakeBrush sets the error.
    if (!packedDib || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
        return nullptr;
    const auto* info = static_cast<const BITMAPINFO*>(packedDib);
    int colorCount = 0;
    if (!IsUsableDibHeader(info->bmiHeader, colorCount))
        return nullptr;
    const auto* base = static_cast<const uint8_t*>(packedDib);
    // Three 4-byte masks stand before the table when the compression is BI_BITFIELDS: after a
    // 40-byte header the table starts at byte 40, or at 52 with masks.
    const uint8_t* table = base + info->bmiHeader.biSize + (info->bmiHeader.biCompression == BI_BITFIELDS ? 12 : 0);
    std::vector<RGBQUAD> colors;
    if (usage == DIB_PAL_COLORS) {
        // Indices into the palette in use when the brush is made: the default one.
        auto palette = Stock<Palette>(DEFAULT_PALETTE);
        const auto* indices = reinterpret_cast<const WORD*>(table);
        for (int i = 0; i < colorCount && !palette->entries.empty(); ++i) {
            // An index past the end wraps round: 25 in a palette of 20 entries picks entry 5.
            const PALETTEENTRY e = palette->entries[indices[i] % palette->entries.size()];
            colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
        }
    } else {
        const auto* quads = reinterpret_cast<const RGBQUAD*>(table);
        colors.assign(quads, quads + colorCount);
    }
    // The rows begin right after the table, whose entries are 2-byte indices or 4-byte quads: 256
    // colours take 512 or 1024 bytes.
    const uint8_t* bits = table + static_cast<size_t>(colorCount) * (usage == DIB_PAL_COLORS ? sizeof(WORD) : sizeof(RGBQUAD));
    const PixelBuffer pixels = DibPixels(info->bmiHeader, bits, colors.data(), colorCount);
    auto pattern = std::make_shared<BrushPattern>();
    pattern->width = pixels.width;
    pattern->height = pixels.height;
    pattern->values.reserve(static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height));
    // Rows are stored one after another from y = 0, so pixel (x, y) ends up at y * width + x.
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pattern->values.push_back(ColorToRgb(pixels.ToColor(pixels.Get(x, y))));
    return pattern;
}

// A brush object of a description, not yet given a handle; null (with the reason set) when the
// description is refused.
std::shared_ptr<Brush> MakeBrush(const LOGBRUSH& given)
{
    auto made = std::make_shared<Brush>(given);
    switch (given.lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
        // Windows takes the solid-colour hatch values as a solid brush and refuses the rest
        // without a reason.
        if (given.lbHatch >= static_cast<ULONG_PTR>(HS_API_MAX))
            return nullptr;
        // HS_DIAGCROSS is 5 and HS_API_MAX is 12, so 0 to 5 stay hatches and 6 to 11 become solid.
        // A negative value from CreateHatchBrush turns into a huge ULONG_PTR and is already
        // refused above.
        if (given.lbHatch > static_cast<ULONG_PTR>(HS_DIAGCROSS))
            made->logical = LOGBRUSH{BS_SOLID, given.lbColor, 0};
        break;
    case BS_PATTERN: {
        auto bitmap = LookupObject<Bitmap>(reinterpret_cast<HGDIOBJ>(given.lbHatch));
        if (!bitmap) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // The pixel values are copied into the pattern, so the brush doesn't need the bitmap
        // afterwards and its handle is cleared from lbHatch below. A monochrome bitmap keeps its
        // raw pixel values, others are stored as RGB; the `monochrome` flag tells which.
        auto pattern = std::make_shared<BrushPattern>();
        const PixelBuffer pixels = bitmap->Pixels();
        pattern->width = pixels.width;
        pattern->height = pixels.height;
        pattern->monochrome = pixels.monochromeDevice;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                pattern->values.push_back(pattern->monochrome ? pixels.Get(x, y) : ColorToRgb(pixels.ToColor(pixels.Get(x, y))));
        made->pattern = std::move(pattern);
        made->logical.lbHatch = 0;
        break;
    }
    case BS_DIBPATTERNPT: {
        // For this style lbColor carries the DIB usage instead of a colour, and lbHatch the
        // pointer to the packed DIB.
        const UINT usage = LOWORD(given.lbColor);
        made->pattern = PatternOfPackedDib(reinterpret_cast<const void*>(given.lbHatch), usage);
        if (!made->pattern) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        made->logical = LOGBRUSH{BS_DIBPATTERN, usage, given.lbHatch};
        break;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
    return made;
}

}  // namespace

HGDIOBJ GetStockObject(int object)
{
    // The default bitmap isn't handed out: asking for its index gives null, just as when no stock
    // object is found.
    auto stock = StockObject(object);
    return stock && object != kDefaultBitmap ? stock->Handle() : nullptr;
}

BOOL DeleteObject(HGDIOBJ object)
{
    auto found = LookupObject<GdiObject>(object);
    if (!found || found->Type() == OBJ_DC || found->Type() == OBJ_MEMDC) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // This test comes before the selection count, so deleting a stock object reports success even
    // while it is selected, and its handle stays registered. CreatePenIndirect and
    // CreateBrushIndirect return stock objects for the null styles, so a caller can delete what it
    // got without ending the shared object.
    if (found->IsStock())
        return TRUE;
    if (found->selectionCount > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    ReleaseHandle(object);
    return TRUE;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    auto context = LookupDeviceContext(dc);
    auto found = LookupObject<GdiObject>(object);
    if (!context || !found)
        return GdiObjectApiFail(ERROR_INVALID_HANDLE);
    // A region replaces the clip region, and no previous object is returned. The result is the
    // region kind cast to a handle, or HGDI_ERROR, so it mustn't be selected back like an old pen
    // or brush.
    if (found->Type() == OBJ_REGION) {
        const int kind = SelectClipRegion(*context, &std::static_pointer_cast<Region>(found)->pixels, RGN_COPY);
        return kind == ERROR ? HGDI_ERROR : reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    // The current object has to be read before Select puts the new one in its place. Types without
    // a case below, palettes among them, are refused before the context changes.
    std::shared_ptr<GdiObject> previous;
    switch (found->Type()) {
    case OBJ_PEN:
    case OBJ_EXTPEN: previous = context->state.pen; break;
    case OBJ_BRUSH: previous = context->state.brush; break;
    case OBJ_FONT: previous = context->state.font; break;
    case OBJ_BITMAP: previous = context->state.bitmap; break;
    default: return GdiObjectApiFail(ERROR_INVALID_PARAMETER);
    }
    if (!context->Select(found))
        return GdiObjectApiFail(ERROR_INVALID_PARAMETER);
    return previous ? previous->Handle() : nullptr;
}

int GetObjectA(HGDIOBJ object, int bufferSize, LPVOID buffer)
{
    auto found = LookupObject<GdiObject>(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (found->Type()) {
    case OBJ_PEN: return DescribePen(*std::static_pointer_cast<Pen>(found), bufferSize, buffer);
    case OBJ_EXTPEN: return DescribeExtendedPen(*std::static_pointer_cast<Pen>(found), bufferSize, buffer);
    case OBJ_BRUSH: return GdiObjectApiCopyOut(std::static_pointer_cast<Brush>(found)->logical, bufferSize, buffer);
    case OBJ_FONT: return GdiObjectApiCopyOut(std::static_pointer_cast<Font>(found)->logical, bufferSize, buffer);
    case OBJ_PAL: {
        const WORD count = static_cast<WORD>(std::static_pointer_cast<Palette>(found)->entries.size());
        return GdiObjectApiCopyOut(count, bufferSize, buffer);
    }
    case OBJ_BITMAP: {
        auto bitmap = std::static_pointer_cast<Bitmap>(found);
        DIBSECTION section{};
        bitmap->Describe(section.dsBm);
        // The full DIBSECTION goes only to a buffer that can hold it. With a smaller one, or a
        // null buffer asking for the size, a DIB section answers with a BITMAP like any other
        // bitmap, so the size query doesn't reveal the larger form.
        if (bitmap->IsDibSection() && buffer && bufferSize >= static_cast<int>(sizeof(DIBSECTION))) {
            section.dsBmih = bitmap->DibHeader();
            if (bitmap->BitsPerPixel() == 32 && section.dsBmih.biCompression == BI_BITFIELDS) {
                // Red, green and blue masks of a 32-bit pixel laid out as 0x00RRGGBB; in other
                // cases the three fields stay zero.
                section.dsBitfields[0] = 0xFF0000, section.dsBitfields[1] = 0xFF00, section.dsBitfields[2] = 0xFF;
            }
            return GdiObjectApiCopyWhole(section, bufferSize, buffer);
        }
        return GdiObjectApiCopyWhole(section.dsBm, bufferSize, buffer);
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}

DWORD GetObjectType(HGDIOBJ object)
{
    auto found = LookupObject<GdiObject>(object);
    if (!found) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->Type();
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type)
{
    auto context = LookupDeviceContext(dc);
    if (!context)
        return GdiObjectApiFail(ERROR_INVALID_HANDLE);
    std::shared_ptr<GdiObject> current;
    // The pen is asked for as OBJ_PEN; OBJ_EXTPEN is refused even when the selected pen has that
    // type.
    switch (type) {
    case OBJ_PEN: current = context->state.pen; break;
    case OBJ_BRUSH: current = context->state.brush; break;
    case OBJ_FONT: current = context->state.font; break;
    case OBJ_PAL: current = context->state.palette; break;
    case OBJ_BITMAP: current = context->state.bitmap; break;
    default: return GdiObjectApiFail(ERROR_INVALID_PARAMETER);
    }
    return current ? current->Handle() : nullptr;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    const LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (pen->lopnStyle == static_cast<UINT>(PS_NULL))
        return static_cast<HPEN>(GetStockObject(NULL_PEN));
    LOGPEN copy = *pen;
    const LONG width = copy.lopnWidth.x;
    constexpr LONG kWidest = std::numeric_limits<LONG>::max();
    // A negative width counts by its magnitude: -5 becomes 5. The lowest LONG has no positive
    // counterpart and negating it would overflow, so it becomes kWidest. The y part is set to 0.
    copy.lopnWidth = POINT{width >= 0 ? width : width < -kWidest ? kWidest : -width, 0};
    switch (copy.lopnStyle) {
    case PS_SOLID:
    case PS_DASH:
    case PS_DOT:
    case PS_DASHDOT:
    case PS_DASHDOTDOT:
    case PS_INSIDEFRAME: break;
    default: copy.lopnStyle = PS_SOLID; break;  // the extended styles and unknown ones
    }
    return RegisterAs<Pen, HPEN>(std::make_shared<Pen>(copy));
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    const LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    const LOGBRUSH brush{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    const LOGBRUSH brush{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (brush->lbStyle == BS_NULL)
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));  // every hollow brush is the stock one
    // MakeBrush has set the error code where there is one to give, so a null is passed on as it
    // is. Registering comes last, and a refused description never gets a handle.
    auto made = MakeBrush(*brush);
    return made ? RegisterAs<Brush, HBRUSH>(std::move(made)) : nullptr;
}

HBRUSH CreateDIBPatternBrushPt(const void* packedDib, UINT usage)
{
    const LOGBRUSH brush{BS_DIBPATTERNPT, usage, reinterpret_cast<ULONG_PTR>(packedDib)};
    return CreateBrushIndirect(&brush);
}

HPEN ExtCreatePen(DWORD penStyle, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* style)
{
    constexpr DWORD kMostStyleEntries = 16;
    const DWORD type = penStyle & PS_TYPE_MASK;
    const DWORD line = penStyle & PS_STYLE_MASK;
    const DWORD endCap = penStyle & PS_ENDCAP_MASK;
    const DWORD join = penStyle & PS_JOIN_MASK;
    const bool geometric = type == PS_GEOMETRIC;
    // The verdict is built up in steps, and each later test looks at the brush only while `sound`
    // is true, which implies that it isn't null. The width limit keeps the cast to LONG further
    // down from turning negative.
    bool sound = brush && (type == PS_COSMETIC || geometric) && line <= PS_ALTERNATE &&
                 (penStyle & ~(PS_TYPE_MASK | PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK)) == 0 &&
                 endCap <= PS_ENDCAP_FLAT && join <= PS_JOIN_MITER && width <= 0x7FFFFFFF;
    // A null pen of either type is the stock one, whatever its width.
    if (sound && (line == PS_NULL || (geometric && brush->lbStyle == BS_NULL)) && styleCount == 0 && !style)
        return static_cast<HPEN>(GetStockObject(NULL_PEN));
    // Cosmetic pens are one pixel in a solid colour; the alternate style is theirs alone, the
    // inside frame the geometric pens'.
    if (sound && !geometric)
        sound = width == 1 && brush->lbStyle == BS_SOLID && line != PS_INSIDEFRAME;
    if (sound && geometric)
        sound = line != PS_ALTERNATE;
    std::vector<DWORD> entries;
    if (sound && line == PS_USERSTYLE) {
        sound = style && styleCount >= 1 && styleCount <= kMostStyleEntries;
        if (sound) {
            entries.assign(style, style + styleCount);
            // The sum needs 64 bits: two entries of 0x80000000 would add up to 0 in 32. Single
            // entries may be zero, but not all of them, since the pattern would then have no
            // length.
            uint64_t total = 0;
            for (DWORD e : entries)
                total += e;
            sound = total > 0 && total <= 0x7FFFFFFF;
        }
    } else if (sound) {
        // The other line styles take no entries, so a count or pointer given with them is refused,
        // not ignored.
        sound = styleCount == 0 && !style;
    }
    if (!sound) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::shared_ptr<Brush> paint;
    if (geometric) {
        // A geometric pen takes the brush styles MakeBrush accepts. When it refuses, the error it
        // set stands, such as ERROR_INVALID_HANDLE for a pattern whose bitmap isn't found.
        paint = MakeBrush(*brush);
        if (!paint)
            return nullptr;
    } else {
        paint = std::make_shared<Brush>(LOGBRUSH{BS_SOLID, brush->lbColor, 0});
    }
    // The LOGPEN gets the line style alone, without the type, cap and join bits; the full style
    // word is handed to the pen beside it.
    const LOGPEN plain{line, POINT{static_cast<LONG>(width), 0}, brush->lbColor};
    return RegisterAs<Pen, HPEN>(std::make_shared<Pen>(plain, penStyle, std::move(paint), std::move(entries)));
}
