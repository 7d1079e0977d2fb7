// The tool-bar picture and the function that makes one from a bitmap.
#include <cstring>

#include "HvMacroUtil/HvMacroUtil.h"
#include "com/ComObject.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"

namespace {

// Owns the bitmap handle it is given and deletes it on destruction, so the creator must not delete
// it once the object exists.
class HalvoPicture final : public com::ComObject<IHalvoPicture> {
public:
    HalvoPicture(HBITMAP bitmap, LONG width, LONG height) : m_bitmap(bitmap), m_width(width), m_height(height) {}
    ~HalvoPicture() override { DeleteObject(m_bitmap); }

    // Both pointers are required; if either is null, neither is written.
    HRESULT GetSize(LONG* width, LONG* height) override
    {
        if (!width || !height)
            return E_POINTER;
        *width = m_width;
        *height = m_height;
        return S_OK;
    }
    // Lends the handle: it stays the picture's and is valid only as long as the picture lives.
    HBITMAP GetBitmap() override { return m_bitmap; }

private:
    HBITMAP m_bitmap;
    LONG m_width, m_height;
};

BITMAPINFO TopDown32BitFormat(LONG width, LONG height)
{
    BITMAPINFO format;
    std::memset(&format, 0, sizeof format);
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    // A negative height means the top row comes first in memory; a bitmap 16 high gets -16.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    return format;
}

// A 32-bit DIB section holding the bitmap's pixels as GetDIBits converts them; null on failure.
HBITMAP CopyPixels(HBITMAP source, LONG width, LONG height)
{
    BITMAPINFO format = TopDown32BitFormat(width, height);
    void* bits = nullptr;
    const HBITMAP copy = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!copy)
        return nullptr;
    const HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBits returns the number of rows it copied, so anything short of the full height counts
    // as failure.
    const bool copied = dc && GetDIBits(dc, source, 0, UINT(height), bits, &format, DIB_RGB_COLORS) == height;
    if (dc)
        DeleteDC(dc);
    if (!copied) {
        DeleteObject(copy);
        return nullptr;
    }
    return copy;
}

}  // namespace

extern "C" {

// Gives 1 and a picture, or 0 with *picture set to null. The caller keeps its bitmap, as the
// picture holds a copy.
HVMACROUTIL_API int32_t HalvoPictureFromBitmap(HBITMAP bitmap, IUnknown** picture)
{
    if (!picture)
        return 0;
    *picture = nullptr;
    BITMAP size{};
    // The type is checked first because GetObjectA fills a different structure for other kinds of
    // object.
    if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP || GetObjectA(bitmap, sizeof size, &size) == 0 ||
        size.bmWidth <= 0 || size.bmHeight <= 0)
        return 0;
    const HBITMAP copy = CopyPixels(bitmap, size.bmWidth, size.bmHeight);
    if (!copy)
        return 0;
    HalvoPicture* made = com::NewObject<HalvoPicture>(copy, size.bmWidth, size.bmHeight);
    if (!made) {
        // No picture took ownership, so the copy is released here.
        DeleteObject(copy);
        return 0;
    }
    *picture = static_cast<IHalvoPicture*>(made);
    return 1;
}

}  // extern "C"
