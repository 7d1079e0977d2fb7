// A view of pixels in one of the raster formats GDI draws into, with the conversions between
// colours and the values stored in that format.
//
// A "value" is what raster operations combine: 0x00RRGGBB for 24 and 32 bits per pixel, the
// 5-5-5 word for 16 bits, the colour-table index for 8 bits and fewer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/WinTypes.h"

namespace win::gdi {

struct PixelBuffer {
    uint8_t* top = nullptr;  // first byte of the top row
    ptrdiff_t stride = 0;  // from one row to the one below (negative for bottom-up storage)
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    const RGBQUAD* colors = nullptr;  // colour table, 8 bits per pixel and fewer
    int colorCount = 0;
    // A monochrome device bitmap: colours convert to and from it through the background and text
    // colours of the contexts involved, not through its colour table.
    bool monochromeDevice = false;

    bool Valid() const { return top != nullptr && width > 0 && height > 0; }
    uint8_t* Row(int y) const { return top + stride * y; }
    uint32_t ValueMask() const;
    uint32_t Get(int x, int y) const;
    void Set(int x, int y, uint32_t value) const;
    // The value nearest to an RGB colour (COLORREF layout, 0x00BBGGRR).
    uint32_t FromColor(COLORREF color) const;
    COLORREF ToColor(uint32_t value) const;
};

// Copies `width` pixels of row fromY into row toY of another buffer, converting by colour (the
// nearest colour where the target has a colour table).
void ConvertRow(const PixelBuffer& from, int fromY, const PixelBuffer& to, int toY, int width);

// Bytes of one row of a DIB: whole 32-bit words.
inline int64_t DibStride(int64_t width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

inline uint32_t ColorToRgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
inline COLORREF RgbToColor(uint32_t v) { return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF); }

}  // namespace win::gdi
