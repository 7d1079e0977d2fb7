/*
 * Makes the small RGBA picture of a shot and keeps it beside a rectangle and its centre. Build
 * checks the source, resizes, converts and then turns the result through ApplyOrientation. Each
 * new image is finished before it replaces m_image, so a failed resize or turn leaves the image
 * that was there.
 */
#include "CtvThumbnail.h"

#include <algorithm>

#include "image/CtvImage.h"
#include "image/CtvImageT.h"
#include "image/CtvRGBA.h"

namespace {

// The pixel types a thumbnail is made from: 8- and 16-bit grey, colour and RGBA.
constexpr int kResizableTypes = CtvImage::kGray8 | CtvImage::kRGB8 | CtvImage::kRGBA8 | CtvImage::kGray16 |
                                CtvImage::kRGB16 | CtvImage::kRGBA16;

// The image library's reorientation codes: 0 a quarter turn clockwise, 2 counter-clockwise, 4 a
// half turn, 5 a left-right mirror, 6 a plain copy.
int ReorientationCode(int orientation, bool inverse)
{
    // Inverse only swaps the two quarter turns; a half turn and a mirror undo themselves.
    switch (orientation) {
    case 1: return inverse ? 2 : 0;
    case 2: return inverse ? 0 : 2;
    case 3: return 4;
    case 4: return 5;
    case 5: return 6;
    default: return -1;
    }
}

}  // namespace

CtvThumbnail::CtvThumbnail() : m_rect(0, 0, 0, 0), m_centre(0, 0) {}

CtvThumbnail::~CtvThumbnail() = default;

void CtvThumbnail::SetRect(int left, int top, int right, int bottom)
{
    m_rect = CtvRect(left, top, right, bottom);
    m_centre = CtvPoint((left + right) / 2, (top + bottom) / 2);
}

void CtvThumbnail::Scale(double factor)
{
    // Edges are truncated one by one, so sizes can drift: 3 to 6 at factor 0.5 becomes 1 to 3, a
    // width of 2.
    SetRect(static_cast<int>(m_rect.left * factor), static_cast<int>(m_rect.top * factor),
            static_cast<int>(m_rect.right * factor), static_cast<int>(m_rect.bottom * factor));
}

bool CtvThumbnail::Build(const CtvImage* source, int size, int orientation)
{
    const bool rebuild = source == nullptr;
    if (rebuild)
        source = m_image.get();
    if (!source || size <= 0)
        return false;
    const int width = source->GetWidth(), height = source->GetHeight();
    if (width <= 0 || height <= 0 || (source->GetPixelType() & kResizableTypes) == 0)
        return false;
    // A 4096 x 2048 source at size 128 gives 1/32 and so 128 x 64; at 4096 x 20 the height of
    // 0.625 is raised to 1.
    const double f = static_cast<double>(size) / std::max(width, height);
    // A very narrow picture keeps one pixel across rather than none.
    const int newWidth = std::max(1, static_cast<int>(width * f));
    const int newHeight = std::max(1, static_cast<int>(height * f));
    std::unique_ptr<CtvImage> resized(source->Resize(newWidth, newHeight));
    if (!resized)
        return false;
    if (resized->GetPixelType() == CtvImage::kRGBA8)
        m_image = std::move(resized);
    else
        m_image = std::make_unique<CtvImageT<CtvRGBA>>(*resized);
    // The thumbnail's own image is already turned, so a rebuild must not turn it again. An
    // orientation without a code, such as 0, leaves the image as resized and Build still succeeds.
    if (!rebuild)
        ApplyOrientation(orientation, false);
    return true;
}

bool CtvThumbnail::ApplyOrientation(int orientation, bool inverse)
{
    const int code = ReorientationCode(orientation, inverse);
    if (code < 0 || !m_image)
        return false;
    std::unique_ptr<CtvImage> turned(m_image->Reorient(code));
    if (!turned)
        return false;
    m_image = std::move(turned);
    return true;
}
