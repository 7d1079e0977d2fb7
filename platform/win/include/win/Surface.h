// The pixels that windows are drawn into, and the device contexts that draw into them.
//
// The window manager owns one surface per top-level window (children draw into their top-level's
// surface, at an offset, clipped to what of them is visible); GDI draws through a device context
// that knows only the surface, its origin on it and its visible parts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "win/WinDC.h"
#include "win/WinTypes.h"

namespace win {

// 32 bits per pixel, 0x00RRGGBB, rows top-down.
class Surface {
public:
    Surface() = default;
    Surface(int width, int height) { Resize(width, height); }

    // Keeps the pixels that lie in both sizes; new pixels are black.
    void Resize(int width, int height);
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Row(int y) { return m_pixels.get() + static_cast<size_t>(y) * m_width; }
    const uint32_t* Row(int y) const { return m_pixels.get() + static_cast<size_t>(y) * m_width; }

private:
    struct FreePixels {
        void operator()(uint32_t* pixels) const { std::free(pixels); }
    };

    int m_width = 0;
    int m_height = 0;
    // From calloc: a large block comes as fresh zeroed pages of the system, touched only where
    // something draws, so that a surface nothing draws on (the desktop's, behind a screen context
    // that only makes compatible bitmaps) costs neither time nor memory.
    std::unique_ptr<uint32_t[], FreePixels> m_pixels;
};

// A device context drawing into a surface: `origin` is where the context's (0,0) lies on the
// surface; `visibleParts` (surface coordinates) bound every pixel it may touch. Release it with
// DeleteDC. Null when the surface is null.
HDC CreateSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, std::vector<RECT> visibleParts);

}  // namespace win
