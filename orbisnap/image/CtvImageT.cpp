/*
 * Gives images of each pixel type their storage: allocation, copying, release, row tables, and
 * wrapping in a GWorld. Sized constructors, copies and assignment go through Create, which
 * overwrites the pointer fields without freeing them, so Release must run first on an image that
 * holds something. Create lays rows out bottom-up and builds a table whose entry 0 is the top row,
 * while wrapped float memory is read top-down and gets a table only from GetRows. The ownsPixels
 * and ownsRows flags decide what Release and ReleaseRows may free.
 */
#include "CtvImageT.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/CtvPoolHeap.h"
#include "detail/PixelTraits.h"
#include "core/OnFailure.h"
#include "quicktime/GWorld.h"
#include "win/WinBitmap.h"
#include "win/WinGdiObjects.h"

template <class P>
CtvImageT<P>::CtvImageT(int w, int h, bool clear, CtvPoolHeap* heap) : CtvImage(w, h, PixelTraits<P>::kBitmapBits)
{
    Create(w, h, clear, heap);
}

template <class P>
CtvImageT<P>::CtvImageT(const CtvImageT& source, CtvPoolHeap* heap) : CtvImage(source)
{
    Create(source.width, source.height, false, heap);
    CopyPixelsFrom(source);
}

template <class P>
CtvImageT<P>::CtvImageT()
    requires(kIsFloat)
    : CtvImage(0, 0, 0)
{
}

// ownsPixels stays 0, so Release leaves the caller's memory alone; that memory must outlive the
// image.
template <class P>
CtvImageT<P>::CtvImageT(int w, int h, size_t stride, void* memory)
    requires(kIsFloat)
    : CtvImage(0, 0, 0)
{
    if (w > 0 && h > 0) {
        width = w;
        height = h;
    }
    rowBytes = stride;
    pixels = static_cast<unsigned char*>(memory);
}

template <class P>
CtvImageT<P>::CtvImageT(const CtvImageT& source, int x, int y, int w, int h, CtvPoolHeap* heap)
    requires(kIsFloat)
    : CtvImage(w, h, 0)
{
    // The sums are taken in 64 bits because x + w could overflow an int. A negative size can pass
    // the test (x = 5, w = -3 gives right = 2), but Create then makes the image 0 x 0 and the loop
    // copies nothing.
    const int64_t right = int64_t{x} + w;
    const int64_t bottom = int64_t{y} + h;
    if (x < 0 || x > source.width || y < 0 || y > source.height || right < 0 || right > source.width || bottom < 0 ||
        bottom > source.height) {
        Create(0, 0, false, nullptr);
        return;
    }
    Create(w, h, false, heap);
    for (int i = 0; i < height; ++i)
        std::memcpy(Row(i), source.Row(y + i) + x, sizeof(P) * static_cast<size_t>(width));
}

template <class P>
CtvImageT<P>& CtvImageT<P>::operator=(const CtvImageT& source)
    requires(kIsFloat)
{
    // Without this test, Release would free the very pixels about to be copied.
    if (this == &source)
        return *this;
    CtvImage::operator=(source);
    // The memory comes from this image's own pool, not the source's. The old pixels go before the
    // new ones are allocated, so when Create throws the image is left empty, not with its former
    // contents.
    CtvPoolHeap* const heap = pool;
    Release();
    Create(source.width, source.height, false, heap);
    CopyPixelsFrom(source);
    return *this;
}

template <class P>
CtvImageT<P>::~CtvImageT()
{
    Release();
}

template <class P>
void CtvImageT<P>::Create(int w, int h, bool clear, CtvPoolHeap* heap)
{
    using Traits = PixelTraits<P>;
    if (w <= 0 || h <= 0)
        w = h = 0;
    width = w;
    height = h;
    pool = heap;
    pixels = rawPixels = nullptr;
    rows = nullptr;
    bitmap = nullptr;
    ownsPixels = 0;
    ownsRows = 0;
    // Whatever was had goes back when a step fails, and the image is left empty.
    OnFailure undo([this] {
        // A constructor that throws never reaches its own destructor, so this is what frees a
        // block or section already obtained.
        Release();
        width = height = 0;
    });
    size_t stride = 0;
    size_t bytes = 0;
    size_t tableBytes = 0;
    if (!Traits::RowBytes(static_cast<size_t>(w), stride) ||
        __builtin_mul_overflow(stride, static_cast<size_t>(h), &bytes) ||
        __builtin_mul_overflow(sizeof(P*), static_cast<size_t>(h), &tableBytes))
        throw std::bad_alloc();
    rowBytes = stride;

    // A section only for the size its header describes; the window system may refuse it
    // (it takes no more than 2 GiB), and heap memory then serves instead.
    if (bitmapInfo && w > 0 && bitmapInfo->bmiHeader.biWidth == w && bitmapInfo->bmiHeader.biHeight == h) {
        // A positive biHeight means a bottom-up section, with the bottom row at the lowest
        // address, which is the order the row table below expects.
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, bitmapInfo, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap && bits) {
            pixels = static_cast<unsigned char*>(bits);
        } else if (bitmap) {
            DeleteObject(bitmap);
            bitmap = nullptr;
        }
    }
    if (!pixels) {
        // Float rows start on 16-byte boundaries whatever the allocator returns.
        constexpr size_t slack = kIsFloat ? 15 : 0;
        if (bytes > SIZE_MAX - slack)
            throw std::bad_alloc();
        auto* block = static_cast<unsigned char*>(CtvPoolAlloc(bytes + slack, pool));
        // Null is a failure only when bytes were asked for; an empty image may request none.
        if (!block && bytes + slack != 0)
            throw std::bad_alloc();
        // Recorded before the row table is allocated, so that a failure there still frees the
        // block. For floats, a block at 0x1008 gives pixels at 0x1010, and only rawPixels can be
        // handed back to the pool.
        ownsPixels = 1;
        rawPixels = block;
        pixels = kIsFloat ? reinterpret_cast<unsigned char*>((reinterpret_cast<uintptr_t>(block) + 15) &
                                                             ~uintptr_t{15})
                          : block;
    }

    rows = static_cast<P**>(CtvPoolAlloc(tableBytes, pool));
    if (!rows && tableBytes != 0)
        throw std::bad_alloc();
    ownsRows = 1;
    // With h = 3, rows[2] is at pixels and rows[0] at pixels + 2 * stride.
    for (int k = 0; k < h; ++k)
        rows[h - 1 - k] = reinterpret_cast<P*>(pixels + static_cast<size_t>(k) * stride);
    if (clear && bytes != 0)
        std::memset(pixels, 0, bytes);
}

template <class P>
void CtvImageT<P>::Release()
{
    // A table that GetRows built and nobody released goes too: it points into these pixels.
    if (rows)
        CtvPoolFree(rows, pool);
    if (ownsPixels && rawPixels)
        CtvPoolFree(rawPixels, pool);
    if (bitmap)
        DeleteObject(bitmap);  // frees pixels that live in the section
    pixels = rawPixels = nullptr;
    rows = nullptr;
    bitmap = nullptr;
    ownsPixels = 0;
    ownsRows = 0;
}

template <class P>
void CtvImageT<P>::CopyPixelsFrom(const CtvImageT& source)
{
    // Strides differ when the source wraps memory with its own row size. Five floats packed in 20
    // bytes go into a 32-byte row: 20 bytes are copied and the other 12 zeroed.
    const size_t common = std::min(rowBytes, source.rowBytes);
    for (int r = 0; r < height; ++r) {
        auto* target = reinterpret_cast<unsigned char*>(Row(r));
        std::memcpy(target, source.Row(r), common);
        if (rowBytes > common)
            std::memset(target + common, 0, rowBytes - common);
    }
}

template <class P>
int64_t CtvImageT<P>::GetMemorySize() const
{
    // Swaps the base object's size for that of the whole object, then adds the pixel rows with
    // their padding.
    int64_t bytes = CtvImage::GetMemorySize() - int64_t{sizeof(CtvImage)} + int64_t{sizeof(CtvImageT)};
    return bytes + static_cast<int64_t>(rowBytes) * height;
}

template <class P>
int CtvImageT<P>::GetChannels() const
{
    return PixelTraits<P>::kChannels;
}

template <class P>
int CtvImageT<P>::GetBitsPerChannel() const
{
    return PixelTraits<P>::kBitsPerChannel;
}

template <class P>
int CtvImageT<P>::GetPixelType() const
{
    return PixelTraits<P>::kTypeCode;
}

template <class P>
void* CtvImageT<P>::GetRows(CtvPoolHeap* heap)
{
    if (rows || height == 0)
        return rows;
    // Changing the pool is possible here because only an image that does not own its pixels gets
    // this far without a table; Release would otherwise return pixels to the wrong pool.
    if (heap)
        pool = heap;
    auto* table = static_cast<P**>(CtvPoolAlloc(sizeof(P*) * static_cast<size_t>(height), pool));
    if (!table)
        throw std::bad_alloc();
    for (int r = 0; r < height; ++r)
        table[r] = reinterpret_cast<P*>(pixels + static_cast<size_t>(r) * rowBytes);
    rows = table;
    // Marks the table as one that ReleaseRows may free.
    ownsRows = 0;
    return rows;
}

template <class P>
void CtvImageT<P>::ReleaseRows()
{
    // A table from Create must stay: without it Row counts upwards from pixels, which would turn a
    // bottom-up image upside down. For a table from GetRows, that arithmetic gives the same
    // addresses.
    if (ownsRows || !rows)
        return;
    CtvPoolFree(rows, pool);
    rows = nullptr;
}

template <class P>
CGrafPort* CtvImageT<P>::NewGWorld()
{
    OSType format = 0;
    switch (PixelTraits<P>::kTypeCode) {
    case kGray8:
        format = k8IndexedPixelFormat;
        break;
    case kRGB8:
        format = k24BGRPixelFormat;  // CtvColor keeps blue, green, red
        break;
    case kRGBA8:
        format = k32BGRAPixelFormat;
        break;
    default:
        break;
    }
    // Rect holds 16-bit coordinates, so an image 40000 pixels wide gets null.
    if (width > INT16_MAX || height > INT16_MAX || rowBytes > INT32_MAX)
        return nullptr;
    const Rect bounds{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    GWorldPtr world = nullptr;
    // The world draws directly in this image's pixels, so it must not be used after the image is
    // gone. If the call fails, world is still null.
    NewGWorldFromPtr(&world, format, &bounds, nullptr, nullptr, 0, reinterpret_cast<Ptr>(pixels),
                     static_cast<int32_t>(rowBytes));
    return world;
}

template <class P>
CtvClonable* CtvImageT<P>::Clone() const
{
    // The clone takes no pool, so it does not depend on the lifetime of this image's pool. The
    // caller owns it.
    return new CtvImageT(*this, nullptr);
}

template <class P>
void CtvImageT<P>::Fill(unsigned char value)
    requires std::is_same_v<P, CtvGrayT<unsigned char>>
{
    for (int r = 0; r < height; ++r)
        std::memset(Row(r), value, rowBytes);
}

// The member bodies are in a source file, so other units link against the instantiations made
// here. Members with a requires clause are instantiated only for the types that satisfy it.
#define CTV_INSTANTIATE_IMAGE(P) template class CtvImageT<P>;
CTV_FOR_EACH_PIXEL_TYPE(CTV_INSTANTIATE_IMAGE)
