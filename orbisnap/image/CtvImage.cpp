#include "CtvImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kHeaderBytes = sizeof(BITMAPINFOHEADER);  // 40

// BITMAPINFO declares one colour entry: a block never falls short of the structure.
BITMAPINFO* AllocateBitmapInfo(size_t bytes)
{
    return static_cast<BITMAPINFO*>(::operator new(std::max(bytes, sizeof(BITMAPINFO))));
}

void FreeBitmapInfo(BITMAPINFO* info) { ::operator delete(info); }

// Header and palette bytes of a block: 40, plus 4 x 2^bits for 8 bits per pixel or fewer.
size_t BitmapInfoBytes(const BITMAPINFO& info)
{
    const int bits = info.bmiHeader.biBitCount;
    return kHeaderBytes + (bits <= 8 ? size_t{4} << bits : 0);
}

BITMAPINFO* CopyBitmapInfo(const BITMAPINFO* source)
{
    if (!source)
        return nullptr;
    const size_t bytes = BitmapInfoBytes(*source);
    BITMAPINFO* copy = AllocateBitmapInfo(bytes);
    std::memcpy(copy, source, bytes);
    return copy;
}

}  // namespace

CtvImage::CtvImage(int w, int h, int bitsPerPixel) : width(w), height(h)
{
    if (bitsPerPixel != 8 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return;
    const int colors = bitsPerPixel == 8 ? 256 : 0;
    bitmapInfo = AllocateBitmapInfo(kHeaderBytes + 4 * size_t(colors));
    BITMAPINFOHEADER& header = bitmapInfo->bmiHeader;
    header.biSize = kHeaderBytes;
    header.biWidth = w;
    header.biHeight = h;  // positive: rows bottom-up
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bitsPerPixel);
    header.biCompression = BI_RGB;
    // 0, which uncompressed bitmaps allow, when the size has no meaning or does not fit.
    const int64_t stride = (int64_t{w} * bitsPerPixel / 8 + 3) & ~int64_t{3};
    const int64_t imageBytes = w > 0 && h > 0 ? stride * h : 0;
    header.biSizeImage = imageBytes <= UINT32_MAX ? static_cast<DWORD>(imageBytes) : 0;
    header.biXPelsPerMeter = 0;
    header.biYPelsPerMeter = 0;
    header.biClrUsed = static_cast<DWORD>(colors);
    header.biClrImportant = 0;
    // The palette follows the header; BITMAPINFO declares only its first entry.
    auto* palette = reinterpret_cast<RGBQUAD*>(reinterpret_cast<unsigned char*>(bitmapInfo) + kHeaderBytes);
    for (int i = 0; i < colors; ++i) {
        const auto grey = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{grey, grey, grey, 0};
    }
}

CtvImage::CtvImage(const CtvImage& source)
    : CtvCachedObject(source), CtvClonable(source), bitmapInfo(CopyBitmapInfo(source.bitmapInfo)),
      width(source.width), height(source.height)
{
}

CtvImage& CtvImage::operator=(const CtvImage& source)
{
    if (this == &source)
        return *this;
    BITMAPINFO* copy = CopyBitmapInfo(source.bitmapInfo);
    FreeBitmapInfo(bitmapInfo);
    bitmapInfo = copy;
    if (bitmapInfo) {
        width = source.width;
        height = source.height;
    }
    return *this;
}

CtvImage::~CtvImage() { FreeBitmapInfo(bitmapInfo); }

int64_t CtvImage::GetMemorySize() const
{
    int64_t bytes = sizeof(CtvImage);
    if (bitmapInfo)
        bytes += int64_t{kHeaderBytes} + 4 * int64_t{bitmapInfo->bmiHeader.biClrUsed};
    return bytes;
}
