// The parts of a Windows bitmap file that both picture classes read: the 14-byte file header, the
// 40-byte info header and the 12-byte core header, and the checks that keep a picture's sizes
// within the bytes that hold it. Used only inside this folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "win/ByteOrder.h"
#include "win/WinTypes.h"

namespace hvdlg {

constexpr uint16_t kBitmapDateiTyp = 0x4D42;  // "BM"
constexpr uint32_t kDateiKopfGroesse = 14;
constexpr uint32_t kInfoKopfGroesse = 40;
constexpr uint32_t kCoreKopfGroesse = 12;
// Beyond this a side is taken as a damaged header: no picture of the suite comes near it, and
// rows of such widths would overflow the size arithmetic.
constexpr int64_t kGroessteSeite = 1 << 20;

struct DateiKopf {
    uint16_t typ = 0;
    uint32_t groesse = 0;  // bfSize
    uint32_t pixelOffset = 0;  // bfOffBits
};

inline DateiKopf LiesDateiKopf(const unsigned char* bytes)
{
    return {win::ReadLittleEndian16(bytes), win::ReadLittleEndian32(bytes + 2), win::ReadLittleEndian32(bytes + 10)};
}

inline BITMAPINFOHEADER LiesInfoKopf(const unsigned char* bytes)
{
    BITMAPINFOHEADER h{};
    h.biSize = win::ReadLittleEndian32(bytes);
    h.biWidth = static_cast<LONG>(win::ReadLittleEndian32(bytes + 4));
    h.biHeight = static_cast<LONG>(win::ReadLittleEndian32(bytes + 8));
    h.biPlanes = win::ReadLittleEndian16(bytes + 12);
    h.biBitCount = win::ReadLittleEndian16(bytes + 14);
    h.biCompression = win::ReadLittleEndian32(bytes + 16);
    h.biSizeImage = win::ReadLittleEndian32(bytes + 20);
    h.biXPelsPerMeter = static_cast<LONG>(win::ReadLittleEndian32(bytes + 24));
    h.biYPelsPerMeter = static_cast<LONG>(win::ReadLittleEndian32(bytes + 28));
    h.biClrUsed = win::ReadLittleEndian32(bytes + 32);
    h.biClrImportant = win::ReadLittleEndian32(bytes + 36);
    return h;
}

// The 12-byte core header as a 40-byte info header: width and height are 16-bit there.
inline BITMAPINFOHEADER InfoKopfAusCoreKopf(const unsigned char* bytes)
{
    BITMAPINFOHEADER h{};
    h.biSize = kInfoKopfGroesse;
    h.biWidth = win::ReadLittleEndian16(bytes + 4);
    h.biHeight = win::ReadLittleEndian16(bytes + 6);
    h.biPlanes = win::ReadLittleEndian16(bytes + 8);
    h.biBitCount = win::ReadLittleEndian16(bytes + 10);
    return h;
}

inline void SchreibeInfoKopf(unsigned char* bytes, const BITMAPINFOHEADER& h)
{
    win::WriteLittleEndian32(bytes, h.biSize);
    win::WriteLittleEndian32(bytes + 4, static_cast<uint32_t>(h.biWidth));
    win::WriteLittleEndian32(bytes + 8, static_cast<uint32_t>(h.biHeight));
    win::WriteLittleEndian16(bytes + 12, h.biPlanes);
    win::WriteLittleEndian16(bytes + 14, h.biBitCount);
    win::WriteLittleEndian32(bytes + 16, h.biCompression);
    win::WriteLittleEndian32(bytes + 20, h.biSizeImage);
    win::WriteLittleEndian32(bytes + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
    win::WriteLittleEndian32(bytes + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
    win::WriteLittleEndian32(bytes + 32, h.biClrUsed);
    win::WriteLittleEndian32(bytes + 36, h.biClrImportant);
}

// Colour-table length: biClrUsed when set, else 2, 16 or 256 for 1, 4 or 8 bits, else none.
inline uint32_t FarbenNachBitzahl(uint32_t bitCount)
{
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

inline uint32_t FarbTabellenLaenge(const BITMAPINFOHEADER& h)
{
    return h.biClrUsed ? h.biClrUsed : FarbenNachBitzahl(h.biBitCount);
}

// Bytes of the uncompressed rows of a picture, rows padded to 4 bytes; -1 when the width,
// height or bit count cannot be a picture (zero, negative or beyond kGroessteSeite: a
// negative height, a top-down picture, is refused too, as the classes draw bottom-up rows).
inline int64_t ZeilenBytes(const BITMAPINFOHEADER& h)
{
    const int64_t width = h.biWidth, height = h.biHeight;
    if (width <= 0 || height <= 0 || width > kGroessteSeite || height > kGroessteSeite)
        return -1;
    switch (h.biBitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return -1;
    }
    return (width * h.biBitCount + 31) / 32 * 4 * height;
}

// Whether `pixelBytes` can hold the picture's rows: uncompressed rows must all be there; the
// run-length forms only need some bytes.
inline bool PixelGroessePasst(const BITMAPINFOHEADER& h, int64_t pixelBytes)
{
    const int64_t rows = ZeilenBytes(h);
    if (rows < 0 || pixelBytes <= 0)
        return false;
    if (h.biCompression == BI_RLE8 || h.biCompression == BI_RLE4)
        return true;
    return pixelBytes >= rows;
}

}  // namespace hvdlg
