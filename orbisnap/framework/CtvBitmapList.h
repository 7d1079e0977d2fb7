// A horizontal strip of equal frames in one bitmap: tool-bar pictures, button states.
#pragma once

#include "CtvBitmap.h"

class CtvBitmapList : public CtvBitmap {
public:
    CtvBitmapList(int resourceId, int frameWidth, bool mapped);
    CtvBitmapList(int resourceId, int frameWidth, const CtvColor& transparentColor, bool mapped);
    CtvBitmapList(const CtvString& fileName, int frameWidth);
    CtvBitmapList(const CtvString& fileName, int frameWidth, const CtvColor& transparentColor);
    // Shares the bitmap's record; the frame width is its GetWidth (its own frame width when it is
    // a strip, else its whole width).
    explicit CtvBitmapList(const CtvBitmap& bitmap);
    CtvBitmapList& operator=(const CtvBitmap& bitmap);
    CtvBitmapList(const CtvBitmapList& other) = default;
    CtvBitmapList& operator=(const CtvBitmapList& other) = default;

    int GetWidth() const override { return m_frameWidth; }
    int GetFullWidth() const { return GetBitmapWidth(); }
    // 0 for a frame width that is not positive.
    int GetFrameCount() const;
    int GetFrameOffset(int frame) const;
    int GetFrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(int frameWidth) { m_frameWidth = frameWidth; }

private:
    int m_frameWidth;
};
