// The pixels of a bitmap as tests compare them with what an independent decoder gives.
#pragma once

#include <string>

#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"

namespace shell_fixtures {

struct Pixels {
    int width = 0;
    int height = 0;
    std::string rgb;  // rows top-down, R, G, B
};

// Read back through GetDIBits as a bottom-up 24-bit DIB, as any caller of the readers gets them.
inline Pixels PixelsOf(HBITMAP bitmap)
{
    Pixels pixels;
    BITMAP shape{};
    if (!bitmap || !GetObjectA(bitmap, sizeof shape, &shape))
        return pixels;
    pixels.width = shape.bmWidth;
    pixels.height = shape.bmHeight;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = shape.bmWidth;
    info.bmiHeader.biHeight = shape.bmHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    const size_t stride = (static_cast<size_t>(shape.bmWidth) * 3 + 3) / 4 * 4;
    std::string bottomUp(stride * static_cast<size_t>(shape.bmHeight), '\0');
    HDC dc = CreateCompatibleDC(nullptr);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(shape.bmHeight), bottomUp.data(), &info, DIB_RGB_COLORS);
    DeleteDC(dc);
    for (int y = shape.bmHeight - 1; y >= 0; --y) {
        const char* row = bottomUp.data() + stride * static_cast<size_t>(y);
        for (int x = 0; x < shape.bmWidth; ++x) {
            pixels.rgb += row[3 * x + 2];
            pixels.rgb += row[3 * x + 1];
            pixels.rgb += row[3 * x];
        }
    }
    return pixels;
}

// Three bytes R, G, B, as Pixels::rgb holds them.
inline std::string Rgb(int r, int g, int b)
{
    return {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
}

inline std::string PixelAt(const Pixels& pixels, int x, int y)
{
    return pixels.rgb.substr(3 * (static_cast<size_t>(y) * static_cast<size_t>(pixels.width) + static_cast<size_t>(x)), 3);
}

}  // namespace shell_fixtures
