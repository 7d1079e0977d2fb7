// One shot's small picture in the image strip and its place there.
#pragma once

#include <memory>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"

class CtvImage;

// The rectangle is in unscaled strip coordinates; the centre follows it. The image is 32-bit RGBA
// once built.
class CtvThumbnail {
public:
    CtvThumbnail();
    virtual ~CtvThumbnail();
    CtvThumbnail(const CtvThumbnail&) = delete;
    CtvThumbnail& operator=(const CtvThumbnail&) = delete;

    void SetRect(int left, int top, int right, int bottom);
    void SetRect(const CtvRect& rect) { SetRect(rect.left, rect.top, rect.right, rect.bottom); }
    const CtvRect& GetRect() const { return m_rect; }
    const CtvPoint& GetCentre() const { return m_centre; }
    CtvImage* GetImage() const { return m_image.get(); }
    bool HasImage() const { return m_image != nullptr; }

    // Every coordinate times the factor, truncated.
    void Scale(double factor);
    // Shrinks the source (the thumbnail's own image when none is given) so that its larger side is
    // size, converts it to RGBA and, for a new source, turns it by the shot orientation. False
    // without a source, for a source without area and for pixel types that cannot be resized.
    bool Build(const CtvImage* source, int size, int orientation);
    // Turns the image by a shot orientation (1 a quarter turn clockwise, 2 counter-clockwise, 3 a
    // half turn), or back when inverse.
    bool ApplyOrientation(int orientation, bool inverse);
    void ReleaseImage() { m_image.reset(); }

private:
    CtvRect m_rect;
    CtvPoint m_centre;
    std::unique_ptr<CtvImage> m_image;
};
