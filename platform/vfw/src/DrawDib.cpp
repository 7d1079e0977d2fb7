#include "vfw/DrawDib.h"

#include <cstdint>
#include <memory>
#include <new>

#include "win/HandleTable.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"

namespace {

// A DrawDib context holds nothing between draws; the object only makes its handle one.
class DrawDibObject : public win::KernelObject {
public:
    bool ClosesWithCloseHandle() const override { return false; }  // closed through DrawDibClose
};

bool IsDrawDib(HDRAWDIB drawDib) { return win::LookupHandleAs<DrawDibObject>(drawDib) != nullptr; }

// Where the pixel rows start when they follow the header: after the colour table, or after the
// three colour masks of a 16- or 32-bit BI_BITFIELDS picture with a plain header.
size_t ColourTableBytes(const BITMAPINFOHEADER& header)
{
    if (header.biCompression == BI_BITFIELDS && header.biSize == sizeof(BITMAPINFOHEADER))
        return 3 * sizeof(DWORD);
    if (header.biClrUsed != 0)
        return header.biClrUsed * sizeof(RGBQUAD);
    return header.biBitCount <= 8 ? (size_t{1} << header.biBitCount) * sizeof(RGBQUAD) : 0;
}

}  // namespace

HDRAWDIB DrawDibOpen()
{
    try {
        return win::RegisterHandle(std::make_shared<DrawDibObject>());
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

BOOL DrawDibClose(HDRAWDIB drawDib) { return IsDrawDib(drawDib) && win::ReleaseHandle(drawDib) ? TRUE : FALSE; }

BOOL DrawDibDraw(HDRAWDIB drawDib, HDC dc, int xDst, int yDst, int dxDst, int dyDst, BITMAPINFOHEADER* header,
                 void* bits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT flags)
{
    if (!IsDrawDib(drawDib) || !dc || !header || header->biSize < sizeof(BITMAPINFOHEADER))
        return FALSE;
    // Nothing is kept of an earlier draw to show again.
    if ((flags & DDF_UPDATE) != 0)
        return FALSE;
    const int32_t width = header->biWidth, height = header->biHeight;
    if (width <= 0 || height <= 0)
        return FALSE;
    if (dxSrc == -1)
        dxSrc = width;
    if (dySrc == -1)
        dySrc = height;
    if (dxDst == -1)
        dxDst = width;
    if (dyDst == -1)
        dyDst = height;
    if (xSrc < 0 || ySrc < 0 || dxSrc <= 0 || dySrc <= 0 || int64_t{xSrc} + dxSrc > width ||
        int64_t{ySrc} + dySrc > height)
        return FALSE;
    if ((flags & DDF_DONTDRAW) != 0)
        return TRUE;
    if (!bits) {
        const size_t colours = ColourTableBytes(*header);
        if (colours > 256 * sizeof(RGBQUAD))
            return FALSE;
        bits = reinterpret_cast<unsigned char*>(header) + header->biSize + colours;
    }

    const int mode = (flags & DDF_HALFTONE) != 0 ? HALFTONE : COLORONCOLOR;
    const int previousMode = SetStretchBltMode(dc, mode);
    // The source rectangle counts rows from the picture's top; a bottom-up DIB's from its bottom.
    const int bottomUpY = height - ySrc - dySrc;
    const int drawn = StretchDIBits(dc, xDst, yDst, dxDst, dyDst, xSrc, bottomUpY, dxSrc, dySrc, bits,
                                    reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, SRCCOPY);
    if (previousMode != 0)
        SetStretchBltMode(dc, previousMode);
    return drawn > 0 ? TRUE : FALSE;
}
