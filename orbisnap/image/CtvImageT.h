// Images of one pixel type, with their layout, construction and typed operations.
#pragma once

#include <type_traits>

#include "CtvColor.h"
#include "CtvColor16.h"
#include "CtvGrayT.h"
#include "CtvImage.h"
#include "CtvRGBA.h"
#include "CtvRGBA16.h"

// Exists for the seven pixel types: CtvGrayT<unsigned char> (type 1), CtvColor (2), CtvRGBA (4),
// CtvGrayT<unsigned short> (8), CtvColor16 (16), CtvRGBA16 (32) and CtvGrayT<float> (64).
//
// The 8-, 24- and 32-bit types keep their pixels in a DIB section, so that views can blit them
// without a copy; the others, and those types when the section cannot be made, in memory from the
// image's pool or the run-time heap. Row strides are rounded up to 4 bytes, to 16 for the float
// type, whose first row also starts on a 16-byte boundary.
//
// Allocation failures, and sizes whose bytes cannot be counted, throw std::bad_alloc.
template <class P>
class CtvImageT : public CtvImage {
public:
    static constexpr bool kIsFloat = std::is_same_v<P, CtvGrayT<float>>;
    using Pixel = P;

    // Non-positive sizes give an image of 0 x 0. `clear` sets every byte, padding included, to 0.
    CtvImageT(int width, int height, bool clear = true, CtvPoolHeap* pool = nullptr);
    // A copy with its own memory from `pool`.
    CtvImageT(const CtvImageT& source, CtvPoolHeap* pool = nullptr);
    // A conversion from an image of any pixel type.
    explicit CtvImageT(const CtvImage& source, CtvPoolHeap* pool = nullptr);
    // Float images can also be empty, wrap memory of the caller without copying it (rows of
    // `rowBytes` bytes, without a row table until GetRows), or copy a rectangle of another.
    CtvImageT()
        requires(kIsFloat);
    CtvImageT(int width, int height, size_t rowBytes, void* pixels)
        requires(kIsFloat);
    CtvImageT(const CtvImageT& source, int x, int y, int width, int height, CtvPoolHeap* pool = nullptr)
        requires(kIsFloat);
    // Takes the source's size and a copy of its pixels, in memory from this image's pool.
    CtvImageT& operator=(const CtvImageT& source)
        requires(kIsFloat);
    ~CtvImageT() override;

    int64_t GetMemorySize() const override;
    int GetChannels() const override;
    int GetBitsPerChannel() const override;
    size_t GetRowBytes() const override { return rowBytes; }
    int GetPixelType() const override;
    void* GetRows(CtvPoolHeap* pool = nullptr) override;
    void ReleaseRows() override;
    // A rectangle that does not lie inside the image gives an image of 0 x 0.
    CtvImageT* GetSubImage(int x, int y, int width, int height, CtvPoolHeap* pool = nullptr) const override;
    // Bilinear resampling from the top-left pixel in steps of the size ratio (no averaging over
    // the pixels a reduction steps over). An empty image, or a non-positive size, gives 0 x 0.
    CtvImageT* Resize(int width, int height, CtvPoolHeap* pool = nullptr) const override;
    CtvImageT* RotateLeft() const override;
    CtvImageT* RotateRight() const override;
    // 0 a quarter turn clockwise, 1 a transpose, 2 a quarter turn counter-clockwise, 3 the mirror
    // about the other diagonal, 4 and 7 a half turn, 5 a mirror left to right, 6 a copy. Other
    // codes give an image of 0 x 0.
    CtvImageT* Reorient(int code) const override;
    void FlipVertical() override;
    void* GetBits() const override { return pixels; }
    HBITMAP GetBitmap() const override { return bitmap; }
    CGrafPort* NewGWorld() override;
    CtvClonable* Clone() const override;

    // The pixel at real coordinates by bilinear mixing; black outside the image, and the nearest
    // pixel without mixing in the last row and column.
    P GetInterpolatedPixel(double x, double y) const
        requires(!kIsFloat);
    // Sets every byte, padding included.
    void Fill(unsigned char value)
        requires std::is_same_v<P, CtvGrayT<unsigned char>>;

    // Row r, 0 being the top row.
    P* Row(int r) const
    {
        return rows ? rows[r] : reinterpret_cast<P*>(pixels + static_cast<size_t>(r) * rowBytes);
    }
    P** Rows() const { return rows; }  // null while a wrapped float image has no table
    CtvPoolHeap* GetPool() const { return pool; }
    bool OwnsRows() const { return ownsRows != 0; }

protected:
    // Allocates the pixels and the row table of an image whose fields hold nothing.
    void Create(int width, int height, bool clear, CtvPoolHeap* pool);
    // Frees the pixels, the row table and the bitmap section; the image then holds nothing.
    void Release();
    // Copies the pixels of an image of the same size row by row (padding included when the
    // strides agree).
    void CopyPixelsFrom(const CtvImageT& source);

    unsigned char* pixels = nullptr;  // the bottom row
    unsigned char* rawPixels = nullptr;  // float type: the block as allocated, before alignment
    P** rows = nullptr;
    size_t rowBytes = 0;
    int32_t ownsPixels = 0;  // 1 when the pixels came from the pool or the heap
    unsigned char ownsRows = 0;  // 1 when the row table was built with the pixels
    HBITMAP bitmap = nullptr;
    CtvPoolHeap* pool = nullptr;
};
