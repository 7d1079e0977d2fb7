/*
 * Adds a frame width to a shared bitmap, so that GetWidth answers for one frame while GetFullWidth
 * measures the whole strip. The frame width belongs to the object, not to the shared record, so
 * copies can divide one bitmap differently.
 */
#include "CtvBitmapList.h"

#include "Ctv2DDraw.h"

CtvBitmapList::CtvBitmapList(int resourceId, int frameWidth, bool mapped)
    : CtvBitmap(resourceId, mapped), m_frameWidth(frameWidth)
{
}

CtvBitmapList::CtvBitmapList(int resourceId, int frameWidth, const CtvColor& transparentColor, bool mapped)
    : CtvBitmap(resourceId, transparentColor, mapped), m_frameWidth(frameWidth)
{
}

CtvBitmapList::CtvBitmapList(const CtvString& fileName, int frameWidth) : CtvBitmap(fileName), m_frameWidth(frameWidth) {}

CtvBitmapList::CtvBitmapList(const CtvString& fileName, int frameWidth, const CtvColor& transparentColor)
    : CtvBitmap(fileName, transparentColor), m_frameWidth(frameWidth)
{
}

CtvBitmapList::CtvBitmapList(const CtvBitmap& bitmap) : CtvBitmap(bitmap), m_frameWidth(bitmap.GetWidth()) {}

CtvBitmapList& CtvBitmapList::operator=(const CtvBitmap& bitmap)
{
    const int frameWidth = bitmap.GetWidth();  // before the record changes: `bitmap` may be this
    CtvBitmap::operator=(bitmap);
    m_frameWidth = frameWidth;
    return *this;
}

// A partial last frame is not counted: 100 pixels at 24 per frame make 4 frames.
int CtvBitmapList::GetFrameCount() const
{
    // An integer division by a frame width of 0 or less would trap or count backwards.
    return m_frameWidth > 0 ? GetFullWidth() / m_frameWidth : 0;
}

// The product is formed in 64 bits, so it can't overflow before it is narrowed; frame 3 at 24
// pixels starts at 72.
int CtvBitmapList::GetFrameOffset(int frame) const { return ClampToInt(int64_t{frame} * m_frameWidth); }
