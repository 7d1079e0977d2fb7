// One face of a display render of a cube, or the news that a display render failed.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CtvImage;

// Code 3. A failed render is announced with failed set and no image, whatever was rendered: a
// subscriber that sees it reads no other field.
class CmosCubeSideRenderedNotifier : public CtvNotifier {
public:
    CmosCubeSideRenderedNotifier(bool failed, int face, const CtvImage* image, const CtvImage* mask)
        : CtvNotifier(kRenderNotifierFamily, 3), m_failed(failed), m_face(face), m_image(image), m_mask(mask)
    {
    }

    bool IsFailed() const { return m_failed; }
    int GetFace() const { return m_face; }  // 2 front, 3 right, 4 back, 5 left, 6 top, 7 bottom
    const CtvImage* GetImage() const { return m_image; }
    const CtvImage* GetMask() const { return m_mask; }

private:
    bool m_failed;
    int m_face;
    const CtvImage* m_image;
    const CtvImage* m_mask;
};
