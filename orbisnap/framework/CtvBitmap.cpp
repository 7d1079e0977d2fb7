/*
 * Loads a picture from a program resource or a file into a reference-counted CtvBitmapData that
 * copies share. A resource fills the record's system bitmap, a file its image, and ToImage adds an
 * image made from the system bitmap. Size queries ask the system bitmap first, then the image.
 * BlendWithMask works on images only, so a resource bitmap and its mask both need ToImage before
 * it. A change to the record made through one copy shows in the others.
 */
#include "CtvBitmap.h"

#include <cstring>

#include "CtvBitmapData.h"
#include "image/CtvImageLoaderList.h"
#include "image/CtvImageT.h"
#include "mfc/AfxModuleState.h"
#include "win/WinBitmap.h"
#include "win/WinDC.h"
#include "win/WinGdiObjects.h"
#include "win/WinResource.h"

namespace {

// The size of a system bitmap; false for a handle that is not one.
bool BitmapSize(HBITMAP handle, int& width, int& height)
{
    BITMAP description{};
    if (!handle || GetObjectA(handle, sizeof(description), &description) == 0)
        return false;
    width = description.bmWidth;
    height = description.bmHeight;
    return true;
}

}  // namespace

CtvBitmap::CtvBitmap(int resourceId, bool mapped) : m_data(new CtvBitmapData)
{
    // This is the reference that Release gives back in the destructor or in an assignment.
    m_data->AddRef();
    Load(resourceId, mapped);
}

CtvBitmap::CtvBitmap(int resourceId, const CtvColor& transparentColor, bool mapped) : m_data(new CtvBitmapData)
{
    m_data->AddRef();
    m_data->transparentColor = transparentColor;
    Load(resourceId, mapped);
}

CtvBitmap::CtvBitmap(const CtvString& fileName) : m_data(new CtvBitmapData)
{
    m_data->AddRef();
    LoadFile(fileName);
}

CtvBitmap::CtvBitmap(const CtvString& fileName, const CtvColor& transparentColor) : m_data(new CtvBitmapData)
{
    m_data->AddRef();
    m_data->transparentColor = transparentColor;
    LoadFile(fileName);
}

CtvBitmap::CtvBitmap(const CtvBitmap& other) : m_data(other.m_data) { m_data->AddRef(); }

CtvBitmap& CtvBitmap::operator=(const CtvBitmap& other)
{
    // The other record first: assigning a copy to itself or to a sharer keeps the record alive.
    CtvBitmapData* shared = other.m_data;
    shared->AddRef();
    Release();
    m_data = shared;
    return *this;
}

CtvBitmap::~CtvBitmap() { Release(); }

// The caller must set m_data again or be done with the object, as the other methods use the
// pointer unchecked.
void CtvBitmap::Release()
{
    if (m_data->Release() == 0)
        delete m_data;
    m_data = nullptr;
}

void CtvBitmap::Load(int resourceId, bool mapped)
{
    // Resource ids are 16 bits wide, so higher bits are dropped: 65537 loads resource 1.
    const WORD id = static_cast<WORD>(resourceId & 0xFFFF);
    m_data->handle = mapped ? CreateMappedBitmap(AfxGetInstanceHandle(), id, 0, nullptr, 0)
                            : LoadBitmapA(AfxGetInstanceHandle(), MAKEINTRESOURCEA(id));
}

void CtvBitmap::LoadFile(const CtvString& fileName)
{
    CtvImageLoaderList loaders;
    m_data->image = loaders.LoadImage(fileName);
}

int CtvBitmap::GetWidth() const { return GetBitmapWidth(); }

int CtvBitmap::GetBitmapWidth() const
{
    int width = 0, height = 0;
    if (BitmapSize(m_data->handle, width, height))
        return width;
    return m_data->image ? m_data->image->GetWidth() : -1;
}

int CtvBitmap::GetHeight() const
{
    int width = 0, height = 0;
    if (BitmapSize(m_data->handle, width, height))
        return height;
    return m_data->image ? m_data->image->GetHeight() : -1;
}

HBITMAP CtvBitmap::GetHandle() const { return m_data->handle; }

CtvImage* CtvBitmap::GetImage() const { return m_data->image; }

const CtvColor& CtvBitmap::GetTransparentColor() const { return m_data->transparentColor; }

void CtvBitmap::ToImage()
{
    int width = 0, height = 0;
    if (!BitmapSize(m_data->handle, width, height) || width <= 0 || height <= 0)
        return;
    auto* image = new CtvImageT<CtvColor>(width, height, true);
    HDC source = CreateCompatibleDC(nullptr);
    HDC target = CreateCompatibleDC(nullptr);
    // The bitmaps selected at first go back in before the contexts are deleted, which leaves both
    // pictures free to be selected elsewhere.
    HGDIOBJ oldSource = SelectObject(source, m_data->handle);
    HGDIOBJ oldTarget = SelectObject(target, image->GetBitmap());
    BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SelectObject(source, oldSource);
    SelectObject(target, oldTarget);
    DeleteDC(source);
    DeleteDC(target);
    // The former image goes only after the copy is done. The system bitmap stays in the record and
    // keeps its pixels when the image is blended.
    delete m_data->image;
    m_data->image = image;
}

void CtvBitmap::BlendWithMask(const CtvBitmap& mask, const CtvColor& color)
{
    CtvImage* image = m_data->image;
    const CtvImage* maskImage = mask.m_data->image;
    // The pixel types must be checked before the casts below, and equal sizes let one x and y
    // address both images.
    if (!image || !maskImage || image->GetPixelType() != CtvImage::kRGB8 || maskImage->GetPixelType() != CtvImage::kRGB8 ||
        image->GetWidth() != maskImage->GetWidth() || image->GetHeight() != maskImage->GetHeight())
        return;
    const auto* pixels = static_cast<const CtvImageT<CtvColor>*>(image);
    const auto* maskPixels = static_cast<const CtvImageT<CtvColor>*>(maskImage);
    // With v 200, m 128 and c 100 this is (25600 + 12800) >> 8 = 150. A mask of 0 gives c exactly;
    // 255 still mixes in 1/256 of c. The largest sum, 255 * 256 = 65280, shifts to 255 and fits
    // the byte.
    const auto mix = [](unsigned value, unsigned m, unsigned c) {
        return static_cast<unsigned char>((value * m + c * (256 - m)) >> 8);
    };
    for (int y = 0; y < image->GetHeight(); ++y) {
        CtvColor* row = pixels->Row(y);
        const CtvColor* maskRow = maskPixels->Row(y);
        for (int x = 0; x < image->GetWidth(); ++x) {
            row[x].b = mix(row[x].b, maskRow[x].b, color.b);
            row[x].g = mix(row[x].g, maskRow[x].g, color.g);
            row[x].r = mix(row[x].r, maskRow[x].r, color.r);
        }
    }
}
