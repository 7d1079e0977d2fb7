// A small memory context over a top-down 32-bit DIB section whose pixels a test reads directly.
#pragma once

#include <cstdint>
#include <string>

#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/Surface.h"

namespace gdi_test {

// Owns one bitmap and one context for its whole life. GDI calls on dc() and direct access through
// at() reach the same memory.
class Canvas {
public:
    Canvas(int width, int height, uint32_t fill = 0xFFFFFF) : m_width(width), m_height(height)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        // A negative height stores the top row first. With 4 bytes per pixel the rows need no
        // padding, so pixel (x, y) is simply element y * width + x.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_bits = static_cast<uint32_t*>(bits);
        m_dc = CreateCompatibleDC(nullptr);
        m_previous = SelectObject(m_dc, m_bitmap);
        Fill(fill);
    }
    ~Canvas()
    {
        // The bitmap must leave the context before it can be deleted, hence the saved first
        // selection.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
        DeleteObject(m_bitmap);
    }
    // A copy would delete the same handles a second time.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    HDC dc() const { return m_dc; }
    HBITMAP bitmap() const { return m_bitmap; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // 0x00RRGGBB
    uint32_t& at(int x, int y) { return m_bits[y * m_width + x]; }
    void Fill(uint32_t rgb)
    {
        for (int i = 0; i < m_width * m_height; ++i)
            m_bits[i] = rgb;
    }
    // The canvas as rows of characters: `on` for pixels of colour `rgb`, '.' for the others.
    std::string Picture(uint32_t rgb, char on = '#') const
    {
        // A 2 by 1 canvas with only its first pixel matching gives "#." and a line break.
        std::string out;
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x)
                out += (m_bits[y * m_width + x] & 0xFFFFFF) == rgb ? on : '.';
            out += '\n';
        }
        return out;
    }
    // Pixels of colour `rgb`.
    int Count(uint32_t rgb) const
    {
        int n = 0;
        // The top byte of a pixel is masked off, so `rgb` must have it zero to match.
        for (int i = 0; i < m_width * m_height; ++i)
            n += (m_bits[i] & 0xFFFFFF) == rgb;
        return n;
    }

private:
    int m_width;
    int m_height;
    HBITMAP m_bitmap = nullptr;
    uint32_t* m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

}  // namespace gdi_test
