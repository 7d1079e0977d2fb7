/*
 * Keeps contour pointers by frame and id, and draws a frame's polygons into a new gray image whose
 * sample type follows the bit depth. Contours that are not two-dimensional polygons are passed
 * over.
 */
#include "CtvMaskContour.h"

#include <memory>

#include "image/CtvImageT.h"
#include "CtvPolygon2D.h"

CtvMaskContour::CtvMaskContour(int maskWidth, int maskHeight, int sampleBits)
    : width(maskWidth), height(maskHeight), bitsPerSample(sampleBits)
{
}

const CtvMaskContour::FrameContours& CtvMaskContour::FindContours(int frame) const
{
    // One shared empty map, so that the returned reference stays valid after the call.
    static const FrameContours kNone;
    const auto found = contours.find(frame);
    return found == contours.end() ? kNone : found->second;
}

void CtvMaskContour::RemoveContour(int id, int frame)
{
    const auto found = contours.find(frame);
    if (found != contours.end())
        found->second.erase(id);
}

CtvImage* CtvMaskContour::BuildMask(int frame)
{
    std::unique_ptr<CtvImage> image;
    int maskValue = 0;
    if (bitsPerSample == 8) {
        image = std::make_unique<CtvImageT<CtvGrayT<unsigned char>>>(width, height, true, nullptr);
        maskValue = 255;
    } else if (bitsPerSample == 16) {
        image = std::make_unique<CtvImageT<CtvGrayT<unsigned short>>>(width, height, true, nullptr);
        maskValue = 65535;
    } else {
        return nullptr;
    }
    // Uses find rather than GetContours, so building a mask adds no frame; a frame without
    // contours yields the cleared image.
    const auto found = contours.find(frame);
    if (found == contours.end())
        return image.release();
    // Masks hold two-dimensional polygons only; anything else would need a camera to be drawn.
    for (const auto& [id, contour] : found->second) {
        if (auto* polygon = dynamic_cast<CtvPolygon2D*>(contour)) {
            // This writes to the project's own polygon, which keeps the value afterwards.
            polygon->fillValue = maskValue;
            polygon->Rasterize(image.get(), false, nullptr);
        }
    }
    return image.release();
}
