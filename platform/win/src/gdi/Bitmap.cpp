#include "Bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/mman.h>

namespace win::gdi {

namespace {

constexpr int64_t kMaxPixelBytes = 0x7FFFFFFF;  // what a 32-bit size field can describe
constexpr size_t kHugePage = size_t(2) << 20;  // bitmaps of this size and more may get mappings of their own
constexpr size_t kHeapBitmapLimit = size_t(16) << 20;  // larger bitmaps always do

const RGBQUAD kMonochrome[2] = {{0, 0, 0, 0}, {255, 255, 255, 0}};

bool IsSupportedDepth(int bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

void Bitmap::FreeBits::operator()(uint8_t* bits) const
{
    if (mappedBytes)
        munmap(bits, mappedBytes);
    else
        std::free(bits);
}

std::unique_ptr<uint8_t[], Bitmap::FreeBits> Bitmap::AllocateZeroedBits(size_t bytes)
{
    // A bitmap of up to a few huge pages takes the heap's memory when the heap holds that much
    // free below its top: pages the process has touched before, which cost no first touch,
    // cleared by calloc on one thread. (The top may be address space the heap took ahead and
    // never touched.) A larger one, or one the heap would mostly have to extend for (fresh pages),
    // takes whole huge pages on a huge page boundary, which the system may then fault in 2 MiB at
    // a time instead of 4 KiB (first touches of fresh pages are much of the cost of a large
    // image), and which the caller may fault in on several threads.
    const auto heapFreeBelowTop = [] {
        const struct mallinfo2 heap = mallinfo2();
        return heap.fordblks - std::min(heap.keepcost, heap.fordblks);
    };
    if (bytes < kHugePage || (bytes <= kHeapBitmapLimit && heapFreeBelowTop() >= bytes))
        return std::unique_ptr<uint8_t[], FreeBits>(static_cast<uint8_t*>(std::calloc(bytes, 1)), FreeBits{0});
    const size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return std::unique_ptr<uint8_t[], FreeBits>(nullptr, FreeBits{0});
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start)
        munmap(raw, aligned - start);
    const uintptr_t end = start + length + kHugePage;
    if (end > aligned + length)
        munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    auto* bits = reinterpret_cast<uint8_t*>(aligned);
    madvise(bits, length, MADV_HUGEPAGE);  // advice only: without it the pages stay small
    return std::unique_ptr<uint8_t[], FreeBits>(bits, FreeBits{length});
}

bool Bitmap::Allocate(int width, int height, int bitsPerPixel, bool topDown)
{
    if (width <= 0 || height <= 0 || !IsSupportedDepth(bitsPerPixel))
        return false;
    const int64_t rowBytes = DibStride(width, bitsPerPixel);
    if (rowBytes > kMaxPixelBytes / height)
        return false;
    const int64_t total = rowBytes * height;
    m_bits = AllocateZeroedBits(static_cast<size_t>(total));
    if (!m_bits)
        return false;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_rowBytes = static_cast<ptrdiff_t>(rowBytes);
    m_topDown = topDown;
    return true;
}

std::shared_ptr<Bitmap> Bitmap::CreateDevice(int width, int height, int bitsPerPixel)
{
    if (bitsPerPixel != 1 && bitsPerPixel != 32)
        return nullptr;
    std::shared_ptr<Bitmap> bitmap(new Bitmap);
    if (!bitmap->Allocate(width, height, bitsPerPixel, true))
        return nullptr;
    if (bitsPerPixel == 1)
        bitmap->m_colors.assign(kMonochrome, kMonochrome + 2);
    return bitmap;
}

std::shared_ptr<Bitmap> Bitmap::CreateDibSection(const BITMAPINFOHEADER& header, std::vector<RGBQUAD> colors)
{
    std::shared_ptr<Bitmap> bitmap(new Bitmap);
    const int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    if (header.biHeight == INT32_MIN || !bitmap->Allocate(header.biWidth, height, header.biBitCount, header.biHeight < 0))
        return nullptr;
    bitmap->m_dibSection = true;
    bitmap->m_header = header;
    bitmap->m_header.biSize = sizeof(BITMAPINFOHEADER);
    bitmap->m_header.biSizeImage = static_cast<DWORD>(bitmap->m_rowBytes * height);
    bitmap->m_header.biClrUsed = static_cast<DWORD>(colors.size());
    bitmap->m_colors = std::move(colors);
    return bitmap;
}

PixelBuffer Bitmap::Pixels() const
{
    PixelBuffer p;
    p.width = m_width;
    p.height = m_height;
    p.bitsPerPixel = m_bitsPerPixel;
    p.stride = m_topDown ? m_rowBytes : -m_rowBytes;
    p.top = m_topDown ? m_bits.get() : m_bits.get() + m_rowBytes * (m_height - 1);
    p.colors = m_colors.empty() ? nullptr : m_colors.data();
    p.colorCount = static_cast<int>(m_colors.size());
    p.monochromeDevice = IsMonochromeDevice();
    return p;
}

void Bitmap::Describe(BITMAP& out) const
{
    out.bmType = 0;
    out.bmWidth = m_width;
    out.bmHeight = m_height;
    // Device bitmaps report rows padded to whole words, as GetBitmapBits would hand them out.
    out.bmWidthBytes = m_dibSection ? static_cast<LONG>(m_rowBytes)
                                    : static_cast<LONG>(((static_cast<int64_t>(m_width) * m_bitsPerPixel + 15) / 16) * 2);
    out.bmPlanes = 1;
    out.bmBitsPixel = static_cast<WORD>(m_bitsPerPixel);
    out.bmBits = m_dibSection ? m_bits.get() : nullptr;
}

bool IsUsableDibHeader(const BITMAPINFOHEADER& header, int& colorCount)
{
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biWidth <= 0 || header.biHeight == 0 ||
        header.biHeight == INT32_MIN || !IsSupportedDepth(header.biBitCount))
        return false;
    if (header.biPlanes != 1 && header.biPlanes != 0)
        return false;
    if (header.biCompression != BI_RGB) {
        // The masks follow the header; only the layout that equals plain RGB is understood.
        if (header.biCompression != BI_BITFIELDS || header.biBitCount != 32)
            return false;
        // A header of odd size puts the masks at any address: copied, not read in place.
        DWORD masks[3];
        std::memcpy(masks, reinterpret_cast<const uint8_t*>(&header) + header.biSize, sizeof masks);
        if (masks[0] != 0xFF0000 || masks[1] != 0xFF00 || masks[2] != 0xFF)
            return false;
    }
    const int64_t height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
    if (DibStride(header.biWidth, header.biBitCount) > kMaxPixelBytes / height)
        return false;
    colorCount = 0;
    if (header.biBitCount <= 8) {
        const int maximum = 1 << header.biBitCount;
        colorCount = header.biClrUsed == 0 || header.biClrUsed > static_cast<DWORD>(maximum) ? maximum
                                                                                                : static_cast<int>(header.biClrUsed);
    }
    return true;
}

PixelBuffer DibPixels(const BITMAPINFOHEADER& header, const void* bits, const RGBQUAD* colors, int colorCount)
{
    PixelBuffer p;
    p.width = header.biWidth;
    p.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    p.bitsPerPixel = header.biBitCount;
    const ptrdiff_t rowBytes = static_cast<ptrdiff_t>(DibStride(header.biWidth, header.biBitCount));
    uint8_t* base = static_cast<uint8_t*>(const_cast<void*>(bits));
    if (header.biHeight < 0) {
        p.top = base;
        p.stride = rowBytes;
    } else {
        p.top = base + rowBytes * (p.height - 1);
        p.stride = -rowBytes;
    }
    p.colors = colors;
    p.colorCount = colorCount;
    return p;
}

}  // namespace win::gdi
