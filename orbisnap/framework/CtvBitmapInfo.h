// How to make a widget's bitmap: from the resources or a file, whole or one frame of a strip,
// with a transparent colour or blended through a mask. The look and feel keeps bitmaps made from
// descriptions in a cache under GetKey.
#pragma once

#include <utility>

#include "core/CtvString.h"
#include "image/CtvColor.h"

class CtvBitmap;

class CtvBitmapInfo {
public:
    // A resource bitmap drawn as it is, or blended with the mask resource (-1: none).
    CtvBitmapInfo(int resourceId, int frameWidth, int frameIndex, int maskId);
    // A resource bitmap with a transparent colour.
    CtvBitmapInfo(int resourceId, const CtvColor& color, int frameWidth, int frameIndex);
    // A file with a transparent colour; for a strip, frameSize is the number of frames.
    CtvBitmapInfo(int resourceId, const CtvString& fileName, const CtvColor& color, int frameSize, int frameIndex);
    // A file drawn as it is.
    CtvBitmapInfo(int resourceId, const CtvString& fileName, int frameSize, int frameIndex,
                  const CtvString& secondFileName);
    CtvBitmapInfo(const CtvBitmapInfo& other) = default;
    CtvBitmapInfo& operator=(const CtvBitmapInfo& other) = default;
    virtual ~CtvBitmapInfo() = default;

    void Assign(const CtvBitmapInfo& other) { *this = other; }
    bool operator==(const CtvBitmapInfo& other) const;
    bool operator!=(const CtvBitmapInfo& other) const { return !(*this == other); }

    // A look-and-feel colour index whose colour replaces the stored one; -1 for none.
    void SetColorIndex(int index) { m_colorIndex = index; }
    int GetColorIndex() const { return m_colorIndex; }
    CtvColor GetColor() const;
    void SetColor(const CtvColor& color) { m_color = color; }

    // (resource id, colour key): the stored colour as the system's colour number, or the colour
    // index with bit 24 set, so that the two never meet.
    std::pair<int, int> GetKey() const;

    // A new CtvBitmap, or a CtvBitmapList for a frame of a strip, owned by the caller. A file
    // strip's frame size (its number of frames) becomes its frame width here.
    CtvBitmap* CreateBitmap();

    int GetFrameIndex() const { return m_frameIndex; }
    void SetFrameIndex(int frameIndex) { m_frameIndex = frameIndex; }
    int GetResourceId() const { return m_resourceId; }
    int GetFrameSize() const { return m_frameSize; }
    void SetFrameSize(int frameSize) { m_frameSize = frameSize; }
    bool IsTransparent() const { return m_transparent != 0; }
    const CtvString& GetFileName() const { return m_fileName; }
    const CtvString& GetSecondFileName() const { return m_secondFileName; }
    int GetMaskId() const { return m_maskId; }

private:
    int m_frameIndex;  // -1: the whole bitmap
    int m_resourceId;
    int m_frameSize;
    int m_transparent;
    CtvString m_fileName;  // empty: the resources
    CtvString m_secondFileName;  // kept and compared only
    int m_maskId = -1;
    CtvColor m_color{0, 0, 0};
    int m_colorIndex = -1;
};
