// A bitmap object: a device bitmap (32 bits per pixel or monochrome) or a DIB section.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "GdiObject.h"
#include "PixelBuffer.h"
#include "win/WinBitmap.h"

namespace win {
class DeviceContext;
}

namespace win::gdi {

class Bitmap : public GdiObject {
public:
    // Null when the size is impossible or the memory cannot be had. Every bit starts at 0.
    static std::shared_ptr<Bitmap> CreateDevice(int width, int height, int bitsPerPixel);
    // `header` checked by the caller; colours: the table to keep (8 bits per pixel and fewer).
    static std::shared_ptr<Bitmap> CreateDibSection(const BITMAPINFOHEADER& header, std::vector<RGBQUAD> colors);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int BitsPerPixel() const { return m_bitsPerPixel; }
    bool IsDibSection() const { return m_dibSection; }
    bool IsMonochromeDevice() const { return !m_dibSection && m_bitsPerPixel == 1; }
    ptrdiff_t RowBytes() const { return m_rowBytes; }
    uint8_t* Bits() const { return m_bits.get(); }
    const BITMAPINFOHEADER& DibHeader() const { return m_header; }
    std::vector<RGBQUAD>& Colors() { return m_colors; }
    PixelBuffer Pixels() const;
    void Describe(BITMAP& out) const;

    // The memory context the bitmap is selected into; a bitmap is in one context at a time.
    DeviceContext* selectedInto = nullptr;

private:
    Bitmap() : GdiObject(OBJ_BITMAP) {}
    bool Allocate(int width, int height, int bitsPerPixel, bool topDown);

    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    bool m_dibSection = false;
    bool m_topDown = true;
    ptrdiff_t m_rowBytes = 0;
    // Fresh pages the system has zeroed (calloc, or a mapping of its own for a large bitmap), so a
    // bitmap costs nothing until its pixels are written, and then only where and by whom they are
    // written. `mappedBytes` is the length of such a mapping, 0 for calloc's memory.
    struct FreeBits {
        size_t mappedBytes;  // value-initialised to 0 where the pointer holds nothing
        void operator()(uint8_t* bits) const;
    };
    std::unique_ptr<uint8_t[], FreeBits> m_bits;
    // Null when the memory cannot be had.
    static std::unique_ptr<uint8_t[], FreeBits> AllocateZeroedBits(size_t bytes);
    BITMAPINFOHEADER m_header{};
    std::vector<RGBQUAD> m_colors;
};

// Checks a DIB header as every DIB function must: plain RGB (or the standard 32-bit masks),
// 1, 4, 8, 16, 24 or 32 bits per pixel, a positive width, a non-zero height and at most 2 GiB of
// pixels. `colorCount` receives the length of the colour table that follows the header.
bool IsUsableDibHeader(const BITMAPINFOHEADER& header, int& colorCount);
// A view of caller-owned DIB pixels; `colors` receives the table in RGB form (DIB_PAL_COLORS
// indices are resolved by the caller beforehand).
PixelBuffer DibPixels(const BITMAPINFOHEADER& header, const void* bits, const RGBQUAD* colors, int colorCount);

}  // namespace win::gdi
