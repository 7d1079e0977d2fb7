// The raster of every part of the program: photographs, previews, rendered panoramas and the
// float working images of the stitching engine.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CtvCachedObject.h"
#include "CtvClonable.h"
#include "win/WinTypes.h"

class CtvPoolHeap;
struct CGrafPort;

// The abstract image: width, height and, for the types kept in window-system bitmap sections, the
// BITMAPINFO that describes them. CtvImageT<P> holds the pixels; callers ask GetPixelType and cast
// to the matching CtvImageT<P>.
//
// Rows are stored bottom-up for every pixel type: row r (0 = top) starts (height - 1 - r) rows
// after the first pixel byte, and the row table gives each row's address. Byte counts are size_t:
// a row stride times the height may pass 4 GiB.
class CtvImage : public CtvCachedObject, public CtvClonable {
public:
    // Pixel type codes: single bits, so that sets of types are masks.
    enum : int {
        kGray8 = 1,
        kRGB8 = 2,
        kRGBA8 = 4,
        kGray16 = 8,
        kRGB16 = 16,
        kRGBA16 = 32,
        kFloat = 64,
    };

    ~CtvImage() override;

    // The object, its BITMAPINFO and (in CtvImageT) its pixel bytes.
    int64_t GetMemorySize() const override;
    virtual int GetChannels() const = 0;
    virtual int GetBitsPerChannel() const = 0;
    virtual size_t GetRowBytes() const = 0;
    virtual int GetPixelType() const = 0;
    // The row table (an array of `height` pointers to the row type of the image, top row first).
    // An image without one (a float image over caller memory) gets one built on demand, reading the
    // memory top-down, from `pool` when given; ReleaseRows frees such a table.
    virtual void* GetRows(CtvPoolHeap* pool = nullptr) = 0;
    virtual void ReleaseRows() = 0;
    // New images of the same pixel type, owned by the caller.
    virtual CtvImage* GetSubImage(int x, int y, int width, int height, CtvPoolHeap* pool = nullptr) const = 0;
    virtual CtvImage* Resize(int width, int height, CtvPoolHeap* pool = nullptr) const = 0;
    virtual CtvImage* RotateLeft() const = 0;  // a quarter turn counter-clockwise
    virtual CtvImage* RotateRight() const = 0;  // a quarter turn clockwise
    virtual CtvImage* Reorient(int code) const = 0;
    // Mirrors the image top to bottom in place.
    virtual void FlipVertical() = 0;
    virtual void* GetBits() const = 0;  // the first pixel byte: the bottom row
    virtual HBITMAP GetBitmap() const = 0;  // null for the 16-bit and float types
    // An offscreen world over the image's own pixels (8-, 24- and 32-bit types; null for the
    // others and for sizes its 16-bit bounds cannot hold). The image must outlive it; its caller
    // disposes of it.
    virtual CGrafPort* NewGWorld() = 0;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    const BITMAPINFO* GetBitmapInfo() const { return bitmapInfo; }

    // Replaces *holder by a converted copy unless its type is in `acceptedMask` (the masks the
    // readers and writers of the program use; any other mask keeps the image). False only for a
    // null holder or image. Exhausted memory throws std::bad_alloc and leaves the holder as it was.
    static bool ConvertToAcceptedType(CtvImage** holder, int acceptedMask);

protected:
    // For 8, 24 and 32 bits per pixel, a BITMAPINFO of a bottom-up uncompressed bitmap (with a
    // grey palette for 8 bits); none for any other value. It keeps the sizes as given, also
    // non-positive ones.
    CtvImage(int width, int height, int bitsPerPixel);
    CtvImage(const CtvImage& source);
    CtvImage& operator=(const CtvImage& source);

    BITMAPINFO* bitmapInfo = nullptr;
    int32_t width;
    int32_t height;
};
