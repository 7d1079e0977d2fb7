// Bitmaps, DIBs and block transfers.
#include <algorithm>
#include <cstring>

#include "Bitmap.h"
#include "DeviceContext.h"
#include "DrawingObjects.h"
#include "Raster.h"
#include "RasterOps.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinError.h"

using namespace win;
using namespace win::gdi;

namespace {

// The offset comes from biSize rather than sizeof, so a longer header moves the table along with
// it. The 12 bytes skipped for BI_BITFIELDS are three DWORD masks. The result points into the
// caller's memory and is untyped, because the table holds either RGBQUADs or WORD indices.
const void* ColorTableOf(const BITMAPINFO* info)
{
    const uint8_t* base = reinterpret_cast<const uint8_t*>(info) + info->bmiHeader.biSize;
    // 32-bit DIBs with masks keep them between the header and the (empty) colour table.
    return info->bmiHeader.biCompression == BI_BITFIELDS ? base + 12 : base;
}

// The DIB's colour table in RGB form; DIB_PAL_COLORS indices go through the context's palette.
std::vector<RGBQUAD> DibColors(const BITMAPINFO* info, int count, UINT usage, const DeviceContext* dc)
{
    // Returns a copy, so the colours no longer depend on the caller's BITMAPINFO. `count` must
    // come from IsUsableDibHeader, which caps it at 2, 16 or 256 entries and gives 0 above 8 bits
    // per pixel.
    std::vector<RGBQUAD> colors;
    if (count == 0)
        return colors;
    if (usage == DIB_PAL_COLORS) {
        const WORD* indices = static_cast<const WORD*>(ColorTableOf(info));
        for (int i = 0; i < count; ++i) {
            // The high byte 0x01 marks a COLORREF as a palette index, so index 5 is passed as
            // 0x01000005. Without a context there is no palette to ask and each entry becomes
            // black.
            const COLORREF c = dc ? dc->ResolveColor(0x01000000u | indices[i]) : 0;
            // COLORREF keeps red in its low byte while RGBQUAD starts with blue, hence the
            // reversed order.
            colors.push_back(RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0});
        }
        return colors;
    }
    const RGBQUAD* table = static_cast<const RGBQUAD*>(ColorTableOf(info));
    colors.assign(table, table + count);
    return colors;
}

// Bits per pixel of a bitmap made compatible with `dc`.
int CompatibleDepth(const DeviceContext* dc)
{
    // The bitmap check matters because a memory context may hold none. A 1-bit DIB section does
    // not count as monochrome here: IsMonochromeDevice excludes DIB sections, so the result for it
    // is 32.
    if (dc && dc->kind == DeviceContext::Kind::Memory && dc->state.bitmap && dc->state.bitmap->IsMonochromeDevice())
        return 1;
    return 32;
}

// Maps a logical point to a pixel of the context's target. The target offset is in device units,
// so it is added after DeviceX and DeviceY, not before.
POINT TargetPoint(const DeviceContext& dc, int x, int y)
{
    const POINT offset = dc.TargetOffset();
    return POINT{static_cast<LONG>(dc.DeviceX(x) + offset.x), static_cast<LONG>(dc.DeviceY(y) + offset.y)};
}

// Only the corner goes through DeviceX and DeviceY; width and height are added unchanged. A
// negative size therefore gives right < left or bottom < top, which is how StretchBlt passes on a
// mirrored side. The sums are 64-bit so that they cannot wrap near the ends of the int range.
Rect64 TargetRect(const DeviceContext& dc, int x, int y, int width, int height)
{
    const POINT offset = dc.TargetOffset();
    const int64_t left = dc.DeviceX(x) + offset.x, top = dc.DeviceY(y) + offset.y;
    return Rect64{left, top, left + width, top + height};
}

// The default colour tables handed out for indexed DIBs of a true-colour bitmap.
std::vector<RGBQUAD> DefaultColors(int bitsPerPixel)
{
    std::vector<RGBQUAD> colors;
    if (bitsPerPixel == 1)
        return {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    if (bitsPerPixel == 4) {
        // Entries are written as red, green, blue and swapped into RGBQUAD order below. {128, 0,
        // 0} is dark red and becomes RGBQUAD{0, 0, 128, 0}.
        static const BYTE vga[16][3] = {{0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128},
                                        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},
                                        {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        for (const auto& c : vga)
            colors.push_back(RGBQUAD{c[2], c[1], c[0], 0});
        return colors;
    }
    // 8 bits: a 6 x 6 x 6 colour cube followed by greys.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                colors.push_back(RGBQUAD{static_cast<BYTE>(b * 51), static_cast<BYTE>(g * 51), static_cast<BYTE>(r * 51), 0});
    // The cube fills 216 entries, with colour (r, g, b) at index r * 36 + g * 6 + b, so 215 is
    // white. The remaining 40 greys run from 8 to 8 + 39 * 6 = 242, which fits a BYTE.
    for (int i = 0; colors.size() < 256; ++i) {
        const BYTE v = static_cast<BYTE>(8 + i * 6);
        colors.push_back(RGBQUAD{v, v, v, 0});
    }
    return colors;
}

// Scan line `scan` of a DIB of `height` rows as a row of its top-down view.
int ScanToRow(const BITMAPINFOHEADER& header, int64_t scan, int height)
{
    // With 100 rows, scan 0 of a bottom-up DIB is row 99 and scan 100 is row -1. The result may
    // lie outside the view, so callers check it before touching a row.
    return static_cast<int>(header.biHeight > 0 ? height - 1 - scan : scan);
}

// Shared path of BitBlt, StretchBlt, TransparentBlt and PatBlt: look up the contexts, then either
// record the call or build a BlitRequest for Blit. `stretch` decides whether the source has a size
// of its own, and `call` is the name written to a recording.
bool BlitBetween(HDC destDc, int x, int y, int width, int height, HDC sourceDc, int sourceX, int sourceY,
                 int sourceWidth, int sourceHeight, DWORD rop, bool stretch, std::optional<COLORREF> transparent,
                 const char* call)
{
    auto dest = FindDeviceContext(destDc);
    if (!dest)
        return false;
    const uint8_t table = Rop3Table(rop);
    std::shared_ptr<DeviceContext> source;
    // The source handle is looked up only when the raster operation reads it or a transparent
    // colour must be compared with it. PatBlt can thus pass null, and BitBlt ignores its source
    // handle for a pattern-only operation. A recording context is refused as a source.
    if (Rop3UsesSource(table) || transparent) {
        source = FindDeviceContext(sourceDc);
        if (!source || source->IsRecording())
            return false;
    }
    // Recording comes before the empty-size test, so a BitBlt of zero width is still recorded.
    // Positions are stored in device units without the target offset; sizes are stored as given.
    if (dest->IsRecording()) {
        const POINT sp = source ? POINT{static_cast<LONG>(source->DeviceX(sourceX)), static_cast<LONG>(source->DeviceY(sourceY))}
                                : POINT{0, 0};
        // The last recorded value is the transparent colour when there is one, otherwise the
        // raster operation.
        if (stretch)
            dest->Record(call, {dest->DeviceX(x), dest->DeviceY(y), width, height, sp.x, sp.y, sourceWidth, sourceHeight,
                                transparent ? static_cast<int64_t>(*transparent) : static_cast<int64_t>(rop)});
        else
            dest->Record(call, {dest->DeviceX(x), dest->DeviceY(y), width, height, sp.x, sp.y, static_cast<int64_t>(rop)});
        return true;
    }
    // An empty or negative unstretched transfer succeeds without drawing. Stretched ones go on
    // with their signs intact, and PatBlt has already turned negative sizes round.
    if (!stretch && (width <= 0 || height <= 0))
        return true;
    // The request keeps a pointer to blitSource, so both live here until Blit returns.
    BlitSource blitSource;
    BlitRequest request;
    request.dest = TargetRect(*dest, x, y, width, height);
    request.rop = rop;
    request.stretchMode = dest->state.stretchMode;
    request.transparent = transparent;
    if (source) {
        blitSource.pixels = source->Target();
        blitSource.background = source->ResolveColor(source->state.bkColor);
        request.source = &blitSource;
        const POINT s = TargetPoint(*source, sourceX, sourceY);
        // Without stretching the source takes the destination's size, and sourceWidth and
        // sourceHeight are ignored.
        request.sourceRect = Rect64{s.x, s.y, static_cast<int64_t>(s.x) + (stretch ? sourceWidth : width),
                                    static_cast<int64_t>(s.y) + (stretch ? sourceHeight : height)};
    }
    return Blit(*dest, request);
}

// Draws DIB pixels given by the caller (StretchDIBits and SetDIBitsToDevice).
int BlitDib(HDC dc, const Rect64& logicalDest, const Rect64& source, const void* bits, const BITMAPINFO* info,
            UINT usage, DWORD rop, int linesInBuffer, int64_t firstScan, const char* call)
{
    // Both rectangles arrive with exclusive right and bottom edges: the destination in logical
    // units, the source in pixels and scan lines of the whole DIB. `bits` holds `linesInBuffer`
    // rows starting at scan `firstScan`, which may be just a band of the DIB that the header
    // describes.
    auto context = FindDeviceContext(dc);
    int colorCount = 0;
    // The error code is set here only if the context was found; a failed lookup sets none in this
    // function.
    if (!context || !bits || !info || !IsUsableDibHeader(info->bmiHeader, colorCount)) {
        if (context)
            SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (context->IsRecording()) {
        context->Record(call, {context->DeviceX(logicalDest.left), context->DeviceY(logicalDest.top),
                               logicalDest.right - logicalDest.left, logicalDest.bottom - logicalDest.top, source.left,
                               source.top, source.right - source.left, source.bottom - source.top, static_cast<int64_t>(rop)});
        // The return value counts source rows, not destination rows, and is positive for a
        // mirrored source too.
        return static_cast<int>(std::abs(source.bottom - source.top));
    }
    // The pixel view below points into this vector, so it has to outlive the Blit call.
    const std::vector<RGBQUAD> colors = DibColors(info, colorCount, usage, context.get());
    BITMAPINFOHEADER band = info->bmiHeader;
    // DibPixels finds the top row from the header's height, so the copy gets the band's height.
    // With the full height of a 100-row bottom-up DIB and only 10 rows in the buffer, the top row
    // would be sought 99 rows into it. The sign is kept because it carries the row order.
    band.biHeight = info->bmiHeader.biHeight > 0 ? linesInBuffer : -linesInBuffer;
    BlitSource blitSource;
    blitSource.pixels = DibPixels(band, bits, colors.empty() ? nullptr : colors.data(), colorCount);
    // DIB pixels have no context of their own, so the destination's background colour is used,
    // where BlitBetween takes the source's.
    blitSource.background = context->ResolveColor(context->state.bkColor);
    // Source rows are counted from the bottom of a bottom-up DIB; turn them into rows of the band,
    // counted from its top.
    Rect64 s = source;
    if (info->bmiHeader.biHeight > 0) {
        const int64_t bandBottom = firstScan;  // scan line of the band's last row
        // Example: 10 lines starting at scan 20, source scans 22 to 25 (exclusive). The top
        // becomes 10 - (25 - 20) = 5 and the bottom 10 - (22 - 20) = 8, so rows 5 to 7. The two
        // edges swap roles because scans count upwards and rows downwards.
        s.top = linesInBuffer - (source.bottom - bandBottom);
        s.bottom = linesInBuffer - (source.top - bandBottom);
    } else {
        s.top = source.top - firstScan;
        s.bottom = source.bottom - firstScan;
    }
    BlitRequest request;
    const POINT offset = context->TargetOffset();
    // Both corners are mapped, so the drawn size follows the context's mapping, unlike TargetRect,
    // which maps one corner and adds the size.
    request.dest = Rect64{context->DeviceX(logicalDest.left) + offset.x, context->DeviceY(logicalDest.top) + offset.y,
                          context->DeviceX(logicalDest.right) + offset.x, context->DeviceY(logicalDest.bottom) + offset.y};
    request.source = &blitSource;
    request.sourceRect = s;
    request.rop = rop;
    request.stretchMode = context->state.stretchMode;
    if (!Blit(*context, request))
        return 0;
    return static_cast<int>(std::abs(source.bottom - source.top));
}

}  // namespace

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    // Planes and bits per pixel only matter as a product, which must be 1 or 32. CreateDevice also
    // returns null for a zero or negative size, and the caller sees the same error for each cause.
    const UINT depth = planes * bitsPerPixel;
    auto bitmap = (depth == 1 || depth == 32) ? Bitmap::CreateDevice(width, height, static_cast<int>(depth)) : nullptr;
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (bits) {
        // Rows come padded to whole 16-bit words.
        const size_t rowBytes = static_cast<size_t>(((static_cast<int64_t>(width) * depth + 15) / 16) * 2);
        // Only bytes that hold pixels are copied, while the source advances by the padded length.
        // A monochrome row 20 pixels wide has (20 + 15) / 16 * 2 = 4 bytes, of which (20 + 7) / 8
        // = 3 are copied. The bitmap's own rows have a different stride, which rules out one copy
        // of the whole block.
        const size_t copyBytes = static_cast<size_t>((static_cast<int64_t>(width) * depth + 7) / 8);
        const PixelBuffer p = bitmap->Pixels();
        for (int y = 0; y < height; ++y) {
            std::memcpy(p.Row(y), static_cast<const uint8_t*>(bits) + rowBytes * y, copyBytes);
            if (depth == 32)
                for (int x = 0; x < width; ++x)
                    p.Set(x, y, p.Get(x, y));  // keeps colour bits only
        }
    }
    return RegisterAs<Bitmap, HBITMAP>(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    auto context = FindDeviceContext(dc);
    if (!context)
        return nullptr;
    // A null context was turned away above, so the depth depends on what is selected: a memory
    // context holding a monochrome device bitmap gives 1, others give 32.
    auto bitmap = Bitmap::CreateDevice(width, height, CompatibleDepth(context.get()));
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return RegisterAs<Bitmap, HBITMAP>(std::move(bitmap));
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset)
{
    (void)offset;
    // Cleared before the first check so that the caller finds null after each failure below.
    if (bits)
        *bits = nullptr;
    std::shared_ptr<DeviceContext> context;
    if (dc && !(context = FindDeviceContext(dc)))
        return nullptr;
    int colorCount = 0;
    // A file mapping is refused, since the pixels are allocated by the bitmap itself; `offset` has
    // no meaning without one.
    if (!info || section || (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) ||
        !IsUsableDibHeader(info->bmiHeader, colorCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto bitmap = Bitmap::CreateDibSection(info->bmiHeader, DibColors(info, colorCount, usage, context.get()));
    if (!bitmap) {
        // The header, including its total size, has passed IsUsableDibHeader, so what remains to
        // fail is the allocation.
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Must be read before the bitmap is moved into RegisterAs. The bitmap keeps ownership: the
    // pointer is valid only as long as the bitmap lives, and the caller must not free it.
    if (bits)
        *bits = bitmap->Bits();
    return RegisterAs<Bitmap, HBITMAP>(std::move(bitmap));
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage)
{
    std::shared_ptr<DeviceContext> context;
    if (!header || (dc && !(context = FindDeviceContext(dc)))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The header supplies the size but hardly the depth: a 24-bit header still gives a 32-bit
    // bitmap. Monochrome needs a 1-bit header without a context, or a context that is itself
    // monochrome.
    const int depth = header->biBitCount == 1 && !context ? 1 : CompatibleDepth(context.get());
    auto bitmap = Bitmap::CreateDevice(header->biWidth, std::abs(header->biHeight), depth);
    if (!bitmap) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Registration comes first because SetDIBits finds the bitmap by its handle. That is why a
    // failed fill has to delete the object again; copying zero scan lines counts as failure.
    HBITMAP handle = RegisterAs<Bitmap, HBITMAP>(bitmap);
    if ((init & CBM_INIT) && bits && info &&
        SetDIBits(dc, handle, 0, static_cast<UINT>(std::abs(info->bmiHeader.biHeight)), bits, info, usage) == 0) {
        DeleteObject(handle);
        return nullptr;
    }
    return handle;
}

int GetDIBits(HDC dc, HBITMAP bitmapHandle, UINT startScan, UINT lines, LPVOID bits, BITMAPINFO* info, UINT usage)
{
    auto context = FindDeviceContext(dc);
    auto bitmap = LookupObject<Bitmap>(bitmapHandle);
    if (!context || !bitmap || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    BITMAPINFOHEADER& h = info->bmiHeader;
    const PixelBuffer from = bitmap->Pixels();
    // First kind of query: no buffer and a zero bit count fill in the header from the bitmap,
    // leaving biSize and the colour table alone.
    if (!bits && h.biBitCount == 0) {
        h.biWidth = from.width;
        h.biHeight = from.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(from.bitsPerPixel);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(from.width, from.bitsPerPixel) * from.height);
        h.biClrUsed = 0;
        h.biClrImportant = 0;
        return from.height;
    }
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biBitCount == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The header describes output here, so a compression the function cannot produce is replaced
    // by BI_RGB instead of being rejected.
    h.biCompression = h.biCompression == BI_BITFIELDS && h.biBitCount == 32 ? BI_BITFIELDS : BI_RGB;
    int colorCount = 0;
    if (!IsUsableDibHeader(h, colorCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The colour table: the bitmap's own when it has one of this depth, else a default one.
    std::vector<RGBQUAD> colors;
    if (colorCount > 0) {
        // A bitmap's table is useful only at equal depth, since its indices are then copied with
        // their meaning intact.
        if (from.bitsPerPixel == h.biBitCount && from.colorCount > 0)
            colors.assign(from.colors, from.colors + from.colorCount);
        else
            colors = DefaultColors(h.biBitCount);
        // The table is padded with black to its full length, 256 entries at 8 bits, and biClrUsed
        // = 0 announces just that. The caller must have room for all of them, whatever biClrUsed
        // said before.
        colors.resize(static_cast<size_t>(1) << h.biBitCount, RGBQUAD{0, 0, 0, 0});
        h.biClrUsed = 0;
        if (usage == DIB_RGB_COLORS)
            std::memcpy(info->bmiColors, colors.data(), colors.size() * sizeof(RGBQUAD));
        colorCount = static_cast<int>(colors.size());
    }
    if (h.biCompression == BI_BITFIELDS) {
        DWORD* masks = reinterpret_cast<DWORD*>(reinterpret_cast<uint8_t*>(info) + h.biSize);
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    }
    const int height = std::abs(h.biHeight);
    h.biSizeImage = static_cast<DWORD>(DibStride(h.biWidth, h.biBitCount) * height);
    // Second kind of query: with a bit count but no buffer, the caller gets the colour table and
    // biSizeImage and can allocate from them.
    if (!bits)
        return height;
    // The caller's buffer holds only the requested scan lines, starting at startScan.
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(DibStride(h.biWidth, h.biBitCount));
    PixelBuffer band = DibPixels(h, bits, colors.empty() ? nullptr : colors.data(), colorCount);
    // DibPixels assumed a buffer of the header's full height, so top and stride are set again for
    // `lines` rows. With 4 lines of 12 bytes, a bottom-up band has its top row at byte 36 and a
    // stride of -12.
    band.top = static_cast<uint8_t*>(bits) + (h.biHeight > 0 ? rowBytes * (static_cast<int64_t>(lines) - 1) : 0);
    band.stride = h.biHeight > 0 ? -rowBytes : rowBytes;
    // The narrower side limits the copy; pixels of a wider buffer beyond the bitmap's width are
    // not converted.
    const int width = std::min(from.width, band.width);
    int copied = 0;
    for (int64_t scan = startScan; scan < static_cast<int64_t>(startScan) + lines && scan < height; ++scan) {
        // Scans are matched against the bitmap's height, not the header's, so scan 0 of a
        // bottom-up DIB is the bitmap's last row even if the heights differ. Scans that miss the
        // bitmap are skipped and not counted.
        const int bitmapRow = ScanToRow(h, scan, from.height);
        if (bitmapRow < 0 || bitmapRow >= from.height)
            continue;
        // For startScan 10 and 4 lines, scan 10 of a bottom-up DIB is band row 3, the first row in
        // the buffer's memory.
        const int bandRow = h.biHeight > 0 ? static_cast<int>(lines - 1 - (scan - startScan)) : static_cast<int>(scan - startScan);
        ConvertRow(from, bitmapRow, band, bandRow, width);
        ++copied;
    }
    return copied;
}

int SetDIBits(HDC dc, HBITMAP bitmapHandle, UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage)
{
    // Mirror image of GetDIBits, with the same band arithmetic and the rows converted the other
    // way. The context is optional and serves only to resolve DIB_PAL_COLORS; a handle that is
    // given but not found still fails.
    std::shared_ptr<DeviceContext> context;
    if (dc && !(context = FindDeviceContext(dc)))
        return 0;
    auto bitmap = LookupObject<Bitmap>(bitmapHandle);
    int colorCount = 0;
    if (!bitmap || !bits || !info || !IsUsableDibHeader(info->bmiHeader, colorCount)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const std::vector<RGBQUAD> colors = DibColors(info, colorCount, usage, context.get());
    const PixelBuffer to = bitmap->Pixels();
    const int height = std::abs(h.biHeight);
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(DibStride(h.biWidth, h.biBitCount));
    PixelBuffer band = DibPixels(h, bits, colors.empty() ? nullptr : colors.data(), colorCount);
    // The buffer begins with scan startScan, not scan 0, so the view is rebuilt for `lines` rows
    // as in GetDIBits.
    band.top = static_cast<uint8_t*>(const_cast<void*>(bits)) + (h.biHeight > 0 ? rowBytes * (static_cast<int64_t>(lines) - 1) : 0);
    band.stride = h.biHeight > 0 ? -rowBytes : rowBytes;
    const int width = std::min(to.width, band.width);
    int copied = 0;
    for (int64_t scan = startScan; scan < static_cast<int64_t>(startScan) + lines && scan < height; ++scan) {
        const int bitmapRow = ScanToRow(h, scan, to.height);
        if (bitmapRow < 0 || bitmapRow >= to.height)
            continue;
        const int bandRow = h.biHeight > 0 ? static_cast<int>(lines - 1 - (scan - startScan)) : static_cast<int>(scan - startScan);
        ConvertRow(band, bandRow, to, bitmapRow, width);
        ++copied;
    }
    return copied;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop)
{
    return BlitBetween(dest, x, y, width, height, source, sourceX, sourceY, width, height, rop, false, std::nullopt, "BitBlt");
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                int sourceHeight, DWORD rop)
{
    return BlitBetween(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, rop, true,
                       std::nullopt, "StretchBlt");
}

BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, UINT transparent)
{
    // Mirroring by negative sizes, which StretchBlt allows, is refused here. Zero sizes pass.
    if (width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return BlitBetween(dest, x, y, width, height, source, sourceX, sourceY, sourceWidth, sourceHeight, SRCCOPY, true,
                       transparent, "TransparentBlt");
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    // There is no source context to read, so operations that need one are refused before
    // BlitBetween would look up a null handle.
    if (Rop3UsesSource(Rop3Table(rop))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A negative size extends the rectangle the other way from (x, y).
    if (width < 0)
        x += width, width = -width;
    // Example: y = 10 with height -4 becomes y = 6 with height 4, covering rows 6 to 9.
    // BlitBetween would otherwise skip a negative size as empty.
    if (height < 0)
        y += height, height = -height;
    return BlitBetween(dc, x, y, width, height, nullptr, 0, 0, 0, 0, rop, false, std::nullopt, "PatBlt");
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop)
{
    // Checked here because the height is read before BlitDib makes its own checks. The buffer
    // holds the whole DIB, so the band starts at scan 0 and has all its lines.
    if (!info)
        return 0;
    const int lines = std::abs(info->bmiHeader.biHeight);
    return BlitDib(dc, Rect64{x, y, static_cast<int64_t>(x) + width, static_cast<int64_t>(y) + height},
                   Rect64{sourceX, sourceY, static_cast<int64_t>(sourceX) + sourceWidth, static_cast<int64_t>(sourceY) + sourceHeight},
                   bits, info, usage, rop, lines, 0, "StretchDIBits");
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sourceX, int sourceY, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage)
{
    // The limits let width and height be treated as signed values; zero lines leave nothing to
    // draw.
    if (!info || lines == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return 0;
    const int64_t w = width, h = height;
    const int drawn = BlitDib(dc, Rect64{x, y, x + w, y + h}, Rect64{sourceX, sourceY, sourceX + w, sourceY + h}, bits,
                              info, usage, SRCCOPY, static_cast<int>(lines), startScan, "SetDIBitsToDevice");
    // Success reports the scan lines supplied, not the rows drawn: 10 lines passed for a 4-row
    // area return 10.
    return drawn > 0 ? static_cast<int>(lines) : 0;
}
