// A picture to draw: a system bitmap from the resources, or an image read from a file. Copies
// share one CtvBitmapData, so the system bitmap is freed once, by the last copy.
#pragma once

#include "core/CtvString.h"
#include "image/CtvColor.h"
#include "win/WinTypes.h"

class CtvBitmapData;
class CtvImage;

class CtvBitmap {
public:
    // A bitmap resource of the program; mapped: its standard black, greys and white become the
    // current button colours of the system. A failed load leaves the bitmap empty.
    CtvBitmap(int resourceId, bool mapped);
    CtvBitmap(int resourceId, const CtvColor& transparentColor, bool mapped);
    // An image file (Windows path); a file the loaders refuse leaves the bitmap empty.
    explicit CtvBitmap(const CtvString& fileName);
    CtvBitmap(const CtvString& fileName, const CtvColor& transparentColor);
    CtvBitmap(const CtvBitmap& other);
    CtvBitmap& operator=(const CtvBitmap& other);
    virtual ~CtvBitmap();

    // Pixels; -1 for an empty bitmap. A strip answers its frame width.
    virtual int GetWidth() const;
    int GetHeight() const;

    // Copies the system bitmap into a new 24-bit image kept with it (drawing then uses the
    // image). Nothing without a system bitmap.
    void ToImage();
    // Mixes each channel v of the image with the colour's c by the mask's m: (v m + c (256 - m)) / 256.
    // Both images must be 24-bit colour of one size; otherwise nothing changes.
    void BlendWithMask(const CtvBitmap& mask, const CtvColor& color);

    HBITMAP GetHandle() const;
    CtvImage* GetImage() const;  // still owned by the bitmap
    const CtvColor& GetTransparentColor() const;
    bool IsEmpty() const { return !GetHandle() && !GetImage(); }

protected:
    // The whole bitmap's width, whatever GetWidth answers.
    int GetBitmapWidth() const;

private:
    void Load(int resourceId, bool mapped);
    void LoadFile(const CtvString& fileName);
    void Release();

    CtvBitmapData* m_data;
};
