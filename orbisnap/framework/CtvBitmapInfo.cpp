/*
 * Turns a stored description into a bitmap and gives it a cache key. CreateBitmap tries three
 * sources in order: a file name, then a mask blend of two resources, then a plain resource. In
 * each, a frame index of -1 makes a whole CtvBitmap and any other value a CtvBitmapList. A colour
 * index overrides the stored colour in GetColor and GetKey, while the transparent colour handed to
 * new bitmaps is the stored one.
 */
#include "CtvBitmapInfo.h"

#include "ClfLookAndFeel.h"
#include "ColorRef.h"
#include "CtvBitmap.h"
#include "CtvBitmapList.h"

namespace {

constexpr int kColorIndexKey = 1 << 24;  // keeps colour-index keys apart from colour numbers

}  // namespace

// No colour is taken here, so a mask blend uses black until SetColor or SetColorIndex is called.
CtvBitmapInfo::CtvBitmapInfo(int resourceId, int frameWidth, int frameIndex, int maskId)
    : m_frameIndex(frameIndex), m_resourceId(resourceId), m_frameSize(frameWidth), m_transparent(0), m_maskId(maskId)
{
}

CtvBitmapInfo::CtvBitmapInfo(int resourceId, const CtvColor& color, int frameWidth, int frameIndex)
    : m_frameIndex(frameIndex), m_resourceId(resourceId), m_frameSize(frameWidth), m_transparent(1), m_color(color)
{
}

CtvBitmapInfo::CtvBitmapInfo(int resourceId, const CtvString& fileName, const CtvColor& color, int frameSize,
                             int frameIndex)
    : m_frameIndex(frameIndex), m_resourceId(resourceId), m_frameSize(frameSize), m_transparent(1),
      m_fileName(fileName), m_color(color)
{
}

CtvBitmapInfo::CtvBitmapInfo(int resourceId, const CtvString& fileName, int frameSize, int frameIndex,
                             const CtvString& secondFileName)
    : m_frameIndex(frameIndex), m_resourceId(resourceId), m_frameSize(frameSize), m_transparent(0),
      m_fileName(fileName), m_secondFileName(secondFileName)
{
}

bool CtvBitmapInfo::operator==(const CtvBitmapInfo& other) const
{
    return m_frameIndex == other.m_frameIndex && m_resourceId == other.m_resourceId &&
           m_frameSize == other.m_frameSize && m_transparent == other.m_transparent &&
           m_fileName == other.m_fileName && m_secondFileName == other.m_secondFileName &&
           m_maskId == other.m_maskId && SameColor(m_color, other.m_color) && m_colorIndex == other.m_colorIndex;
}

CtvColor CtvBitmapInfo::GetColor() const
{
    if (m_colorIndex == -1)
        return m_color;
    CtvColor color(0, 0, 0);
    ClfLookAndFeel::GetColour(m_colorIndex, color);
    return color;
}

// A colour number takes 24 bits at most, so index 5 becomes 16777216 + 5 = 16777221, beyond them.
// File name, frame and mask are not part of the key; operator== does compare them.
std::pair<int, int> CtvBitmapInfo::GetKey() const
{
    if (m_colorIndex == -1)
        return {m_resourceId, static_cast<int>(ToColorRef(m_color))};
    return {m_resourceId, m_colorIndex + kColorIndexKey};
}

CtvBitmap* CtvBitmapInfo::CreateBitmap()
{
    const bool transparent = m_transparent == 1;
    if (!m_fileName.IsEmpty()) {
        if (m_frameIndex == -1)
            return transparent ? new CtvBitmap(m_fileName, m_color) : new CtvBitmap(m_fileName);
        // The frame size passed here is still a count and stands in as a width only until
        // SetFrameWidth below.
        auto* strip = transparent ? new CtvBitmapList(m_fileName, m_frameSize, m_color)
                                  : new CtvBitmapList(m_fileName, m_frameSize);
        // The file strip was described by its number of frames.
        const int frameWidth = m_frameSize > 0 ? strip->GetFullWidth() / m_frameSize : 0;
        // A strip 96 pixels wide described as 4 frames gets a frame width of 24.
        strip->SetFrameWidth(frameWidth);
        m_frameSize = frameWidth;
        return strip;
    }
    if (m_maskId != -1) {
        CtvBitmap* bitmap = nullptr;
        CtvBitmap* mask = nullptr;
        if (m_frameIndex == -1) {
            bitmap = new CtvBitmap(m_resourceId, false);
            mask = new CtvBitmap(m_maskId, false);
        } else {
            bitmap = new CtvBitmapList(m_resourceId, m_frameSize, false);
            mask = new CtvBitmapList(m_maskId, m_frameSize, false);
        }
        // Resources load as system bitmaps, and the blend needs images on both sides. If the sizes
        // differ, the bitmap comes back unblended.
        bitmap->ToImage();
        mask->ToImage();
        bitmap->BlendWithMask(*mask, GetColor());
        delete mask;
        return bitmap;
    }
    if (m_frameIndex == -1)
        return transparent ? new CtvBitmap(m_resourceId, m_color, false) : new CtvBitmap(m_resourceId, false);
    return transparent ? new CtvBitmapList(m_resourceId, m_frameSize, m_color, false)
                       : new CtvBitmapList(m_resourceId, m_frameSize, false);
}
