/*
 * Finishes a rendered panorama. CropAndSharpen cuts it to the rectangle derived from its mask and
 * sharpens the result, and PadPanorama sets a cropped picture back into an image of the former
 * width. The croppedWidth that the first reports is what the second takes to restore that width.
 * Both leave their input as it is and return a new image that the caller owns.
 */
#include "RenderedPanorama.h"

#include <algorithm>

#include "core/CtvPoint.h"
#include "core/CtvRect.h"
#include "image/CtvColor.h"
#include "image/CtvColor16.h"
#include "image/CtvImageFilterer.h"
#include "image/CtvRGBA.h"
#include "image/CtvRGBA16.h"
#include "image/CtvImageT.h"
#include "stitch/CstAutoCrop.h"
#include "stitch/CtvComputationProgress_Itf.h"

namespace {

// The normal sharpening of the renders (level 1): the unsharp mask's smoothing and amount.
constexpr float kRenderedSharpenAlpha = 1.0f;
constexpr float kRenderedSharpenAmount = 0.5f;

// Sharpens for a caller whose work can be stopped: between bands it asks the caller's progress
// whether to go on. The bands are not the caller's job and move no bar.
template <class T>
class AskingFilterer : public CtvImageFilterer<T> {
public:
    // The progress is borrowed, may be null, and has to outlive the filterer.
    explicit AskingFilterer(CtvComputationProgress_Itf* progress) : m_progress(progress) {}
    bool Continue() override { return !m_progress || m_progress->Continue(); }
    void Advance(int) override {}
    void BeginPhase(int) override {}
    void EndPhase() override {}

private:
    CtvComputationProgress_Itf* m_progress;
};

// The cast is unchecked, so T must match the image's pixel type; the switch in CropAndSharpen sees
// to that.
template <class T>
bool SharpenAs(CtvImage& image, CtvComputationProgress_Itf* progress)
{
    return AskingFilterer<T>(progress).Sharpen(static_cast<CtvImageT<T>&>(image), kRenderedSharpenAlpha,
                                               kRenderedSharpenAmount);
}

}  // namespace

CtvImage* CropAndSharpen(const CtvImage& image, const CtvImage* mask, bool autoCrop, int& croppedWidth,
                         double& factorX, double& factorY, CtvComputationProgress_Itf* progress, int* croppedTop)
{
    // Set before anything can return, so that an uncropped or early result reads as no crop.
    croppedWidth = 0;
    factorX = factorY = 1;
    if (croppedTop)
        *croppedTop = 0;
    if (progress && !progress->Continue())
        return nullptr;
    CtvImage* result = nullptr;
    if (autoCrop && mask && image.GetWidth() > 0 && image.GetHeight() > 0) {
        const CtvRect crop = CstAutoCrop(*mask, CtvPoint(-1, -1), progress);
        if (progress && !progress->Continue())
            return nullptr;
        // The rectangle is clipped to the image, right and bottom being exclusive. In an image 800
        // wide, a crop from 50 to 750 keeps 700 columns, so croppedWidth is 100 and factorX 0.875.
        const int width = std::min(crop.right, image.GetWidth()) - std::max(crop.left, 0);
        const int height = std::min(crop.bottom, image.GetHeight()) - std::max(crop.top, 0);
        if (width > 0 && height > 0) {
            result = image.GetSubImage(std::max(crop.left, 0), std::max(crop.top, 0), width, height);
            if (result) {
                factorX = static_cast<double>(width) / image.GetWidth();
                factorY = static_cast<double>(height) / image.GetHeight();
                croppedWidth = image.GetWidth() - width;
                if (croppedTop)
                    *croppedTop = std::max(crop.top, 0);
            }
        }
    }
    // Reached without a crop, whether none was asked for, the rectangle was empty or the cut
    // failed; the full picture is copied and the outputs still say uncropped.
    if (!result)
        result = static_cast<CtvImage*>(image.Clone());
    if (!result)
        return nullptr;
    bool sharpened = true;
    switch (result->GetPixelType()) {
    case CtvImage::kRGB8: sharpened = SharpenAs<CtvColor>(*result, progress); break;
    case CtvImage::kRGBA8: sharpened = SharpenAs<CtvRGBA>(*result, progress); break;
    case CtvImage::kRGB16: sharpened = SharpenAs<CtvColor16>(*result, progress); break;
    case CtvImage::kRGBA16: sharpened = SharpenAs<CtvRGBA16>(*result, progress); break;
    default: break;  // grey and float renders stay as they are
    }
    // A stop leaves the picture partly sharpened, so it is discarded. The crop outputs may already
    // be filled by then, so the returned pointer has to be checked first.
    if (!sharpened) {
        delete result;
        return nullptr;
    }
    return result;
}

CtvImage* PadPanorama(const CtvImage& image, int croppedWidth)
{
    // A negative croppedWidth adds no columns.
    const int width = image.GetWidth() + std::max(croppedWidth, 0);
    auto* wide = new CtvImageT<CtvColor>(width, image.GetHeight(), true);
    const CtvImageT<CtvColor> source(image);
    // Half goes to the left, rounded down: for 101 removed columns, 50 are added on the left and
    // 51 on the right.
    const int offset = croppedWidth / 2;
    for (int y = 0; y < source.GetHeight(); ++y) {
        const CtvColor* from = source.Row(y);
        CtvColor* to = wide->Row(y);
        // For a croppedWidth of zero or more the test below always holds; a negative one makes the
        // offset negative, and the test keeps the writes inside the row.
        for (int x = 0; x < source.GetWidth(); ++x)
            if (x + offset >= 0 && x + offset < width)
                to[x + offset] = from[x];
    }
    return wide;
}
