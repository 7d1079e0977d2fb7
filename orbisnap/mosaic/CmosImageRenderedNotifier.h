// A display render's result: the image (and its coverage mask) with the mode to show it in.
#pragma once

#include "MosaicNotifierFamilies.h"
#include "core/CtvNotifier.h"

class CtvImage;

// The code is the display mode: 1 flat image, 2 cylinder, 3 cube, 4 sphere. The images belong to
// the kernel; a subscriber copies what it keeps before returning.
class CmosImageRenderedNotifier : public CtvNotifier {
public:
    CmosImageRenderedNotifier(int mode, const CtvImage* image, const CtvImage* mask)
        : CtvNotifier(kRenderNotifierFamily, mode), m_image(image), m_mask(mask)
    {
    }

    const CtvImage* GetImage() const { return m_image; }
    const CtvImage* GetMask() const { return m_mask; }  // null without a mask

private:
    const CtvImage* m_image;
    const CtvImage* m_mask;
};
