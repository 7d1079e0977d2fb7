/*
 * Finds where points of image A lie in image B by resampling B through a homography into A's
 * geometry and correlating windows there. Images are first turned into one-channel float copies,
 * and the homography may be derived from a camera. MatchPointSetFloat drops the points that do not
 * fit, fills one warp cache on several threads, then correlates the remaining points in parallel.
 * The order matters, because correlation reads cache pixels that the fill must have finished.
 * MatchPointByCorrelation handles a single point with a cache owned by the caller.
 */
#include "PointMatching.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "CtvDisto1Camera.h"
#include "image/CtvImageFloat.h"
#include "image/CtvImageT.h"
#include "CtvMatrix33.h"
#include "TruncToInt.h"
#include "WindowCorrelation.h"
#include "core/WorkerPool.h"

namespace {

using PointMatchingFloatImage = CtvImageT<CtvGrayT<float>>;
using PointMatchingGray8 = CtvGrayT<unsigned char>;
using PointMatchingGray16 = CtvGrayT<unsigned short>;

// These are the return codes of MatchPointByCorrelation as well as the status of a PointResult, so
// the numbers are part of the interface.
constexpr int kMatched = 0;
constexpr int kLowScore = 1;
constexpr int kDoesNotFit = 2;

// Points handed to one thread at a time, and cache rows filled by one thread at a time: enough
// work per piece that starting the pieces costs little.
constexpr size_t kPointsPerPiece = 16;
constexpr int kCacheRowsPerPiece = 32;

// The samples of a gray image of any sample size as plain numbers, bands of rows side by side.
template <class P>
void CopySamples(const CtvImageT<P>& source, PointMatchingFloatImage& target)
{
    const int height = source.GetHeight(), width = source.GetWidth();
    // Rounded up so that a short last band is kept: 70 rows give (70 + 31) / 32 = 3 bands, the
    // last holding rows 64 to 69.
    const int bands = (height + kCacheRowsPerPiece - 1) / kCacheRowsPerPiece;
    WorkerPool::RunOnCurrent(bands, [&](int band) {
        for (int r = band * kCacheRowsPerPiece; r < std::min(height, (band + 1) * kCacheRowsPerPiece); ++r) {
            const P* in = source.Row(r);
            CtvGrayT<float>* out = target.Row(r);
            for (int c = 0; c < width; ++c)
                out[c].value = static_cast<float>(in[c].value);
        }
    });
}

}  // namespace

// The pixel type decides which static_cast is valid, so a new type needs its own case. Colour
// images go through a temporary gray image that lives until CopySamples returns.
std::unique_ptr<PointMatchingFloatImage> ToFloatGray(const CtvImage& image)
{
    auto out = std::make_unique<PointMatchingFloatImage>(image.GetWidth(), image.GetHeight(), false);
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
        CopySamples(static_cast<const CtvImageT<PointMatchingGray8>&>(image), *out);
        break;
    case CtvImage::kGray16:
        CopySamples(static_cast<const CtvImageT<PointMatchingGray16>&>(image), *out);
        break;
    case CtvImage::kFloat:
        CopySamples(static_cast<const PointMatchingFloatImage&>(image), *out);
        break;
    case CtvImage::kRGB8:
    case CtvImage::kRGBA8:
        CopySamples(CtvImageT<PointMatchingGray8>(image), *out);
        break;
    case CtvImage::kRGB16:
    case CtvImage::kRGBA16:
        CopySamples(CtvImageT<PointMatchingGray16>(image), *out);
        break;
    default:
        // With width 0 no window passes PointFits, so MatchPointSet reports such an image through
        // its rejected count and not through an error.
        return std::make_unique<PointMatchingFloatImage>(0, 0, false);
    }
    return out;
}

namespace {

// The success flag of ApplyHomography is not passed on. Code that must recognise a failed mapping
// calls ApplyHomography itself, as FillWarpCache does.
CtvVect2<double> Map(const CtvMatrix33& h, double x, double y)
{
    CtvVect2<double> out(0.0, 0.0);
    CtvMatrix33::ApplyHomography(h, CtvVect2<double>(x, y), out);
    return out;
}

// The window and prediction tests of one point: true when its window lies inside A and the
// corners of its search neighbourhood, mapped through H, lie strictly inside B less one pixel on
// the right and bottom.
bool PointFits(const CtvVect2<double>& point, const CtvMatrix33& h, int widthA, int heightA, int widthB,
    int heightB, const CorrelationParams& params, CorrelationWindow& window)
{
    const int n = params.halfWindow;
    const int s = params.searchRadius;
    window.x0 = TruncToInt(point.x - n);
    window.y0 = TruncToInt(point.y - n);
    // The window covers columns x0 to x0 + 2n, and the last must stay below the width: with n = 5
    // and a width of 100, x0 may be at most 89. The sum is made in 64 bits so that a large
    // halfWindow cannot overflow it.
    if (window.x0 < 0 || window.y0 < 0 || window.x0 + int64_t(2) * n >= widthA
        || window.y0 + int64_t(2) * n >= heightA)
        return false;
    const double d = std::abs(n - s);
    const double cornerX[4] = {point.x - d, point.x - d, point.x + d, point.x + d};
    const double cornerY[4] = {point.y - d, point.y + d, point.y - d, point.y + d};
    for (int k = 0; k < 4; ++k) {
        const CtvVect2<double> q = Map(h, cornerX[k], cornerY[k]);
        // Written so that a position that is not a number fails.
        if (!(q.x > 0 && q.x < widthB - 1 && q.y > 0 && q.y < heightB - 1))
            return false;
    }
    return true;
}

// The default status lets a point that never reaches correlation count as rejected without
// anything being written for it.
struct PointResult {
    int status = kDoesNotFit;
    float score = 0.0f;
    CtvVect2<double> position;
};

// Must be checked before windows or the cache are sized, because a negative radius would make the
// cache smaller than A. Zero is accepted for both settings.
bool SettingsUsable(const CorrelationParams& params)
{
    return params.searchRadius >= 0 && params.halfWindow >= 0;
}

}  // namespace

// The determinant is twice the signed area of the triangle formed by the images of the point and
// its right and lower neighbours. The identity gives 1 and a left-right mirroring gives -1. A
// triangle collapsed to a line gives 0 and also counts as not preserved.
bool IsOrientationPreserved(const CtvVect2<double>& point, const CtvMatrix33& h)
{
    const CtvVect2<double> p0 = Map(h, point.x, point.y);
    const CtvVect2<double> p1 = Map(h, point.x + 1, point.y);
    const CtvVect2<double> p2 = Map(h, point.x, point.y + 1);
    const CtvMatrix33 frame(p0.x, p1.x, p2.x, p0.y, p1.y, p2.y, 1, 1, 1);
    return frame.Determinant() > 0;
}

// Column and row numbers are A's and may be as low as -searchRadius; adding the radius turns them
// into cache indices. The range is not clamped, so the caller must keep it inside the cache.
// Concurrent calls must work on separate cache pixels, as the test and the write are not locked.
void FillWarpCache(PointMatchingFloatImage& cache, const PointMatchingFloatImage& imageB, int firstColumn, int firstRow, int lastColumn,
    int lastRow, const CtvMatrix33& h, int searchRadius)
{
    const int widthB = imageB.GetWidth();
    const int heightB = imageB.GetHeight();
    for (int r = firstRow; r <= lastRow; ++r) {
        CtvGrayT<float>* row = cache.Row(r + searchRadius);
        for (int c = firstColumn; c <= lastColumn; ++c) {
            float& pixel = row[c + searchRadius].value;
            // The cache has to be filled with kWarpCacheUnset before its first use, otherwise
            // leftover values pass for computed ones. Pixels marked outside are skipped here too.
            if (pixel != kWarpCacheUnset)
                continue;
            CtvVect2<double> q(0.0, 0.0);
            // A position on the vanishing line, or one that is not a number, has no image in B.
            if (!CtvMatrix33::ApplyHomography(h, CtvVect2<double>(c, r), q) || !std::isfinite(q.x)
                || !std::isfinite(q.y) || q.x < 0 || q.y < 0 || q.x >= widthB - 1 || q.y >= heightB - 1) {
                pixel = kWarpCacheOutside;
                continue;
            }
            // The checks above leave q finite and non-negative, so the cast rounds down. They also
            // keep x + 1 and y + 1 inside B: with a width of 100, q.x = 98.7 reads columns 98 and
            // 99.
            const int x = static_cast<int>(q.x);
            const int y = static_cast<int>(q.y);
            const double fx = q.x - x;
            const double fy = q.y - y;
            const CtvGrayT<float>* upper = imageB.Row(y) + x;
            const CtvGrayT<float>* lower = imageB.Row(y + 1) + x;
            // With fx = 0.25, fy = 0.5, upper samples 10 and 20 and lower samples 30 and 40, the
            // rows give 12.5 and 32.5 and the pixel becomes 22.5.
            pixel = static_cast<float>(((1 - fx) * lower[0].value + fx * lower[1].value) * fy
                + (1 - fy) * (fx * upper[1].value + (1 - fx) * upper[0].value));
        }
    }
}

// Unlike MatchPointSetFloat, this does not test the orientation of H. A cache may be reused for
// further points only while H, B and the search radius stay the same, since computed pixels are
// not refreshed.
int MatchPointByCorrelation(const CtvVect2<double>& point, const CtvMatrix33& h, const PointMatchingFloatImage& imageA,
    const PointMatchingFloatImage& imageB, CtvVect2<double>& position, PointMatchingFloatImage& cache, const CorrelationParams& params,
    float& score)
{
    CorrelationWindow window;
    if (!SettingsUsable(params)
        || !PointFits(point, h, imageA.GetWidth(), imageA.GetHeight(), imageB.GetWidth(), imageB.GetHeight(),
            params, window))
        return kDoesNotFit;
    const int n = params.halfWindow;
    const int s = params.searchRadius;
    // The window grown by s on each side is filled. For n = 7, s = 3 and x0 = 40 that is A's
    // columns 37 to 57, stored in cache columns 40 to 60. PointFits has already ensured that this
    // lies inside the cache.
    FillWarpCache(cache, imageB, window.x0 - s, window.y0 - s, window.x0 + 2 * n + s, window.y0 + 2 * n + s, h, s);
    const CorrelationResult found = CorrelateWindow(imageA, cache, window, params);
    if (found.matched) {
        double x = 0.0, y = 0.0;
        RefinedOffset(imageA, cache, window, params, found, x, y);
        // Offsets count from the corner of the search range, so s means no shift: with s = 3, an
        // offset of 4.5 moves the point by 1.5 pixels in A before H maps it to B.
        position = Map(h, point.x + x - s, point.y + y - s);
    }
    score = static_cast<float>(found.best);
    return found.matched ? kMatched : kLowScore;
}

PointMatchStats MatchPointSetFloat(const CtvPointMap& points, const CtvMatrix33& h, const PointMatchingFloatImage& imageA,
    const PointMatchingFloatImage& imageB, const CorrelationParams& params, CtvPointMap& matched)
{
    PointMatchStats stats{0, 0, 0, 0.0f};
    // Cleared before points is read, so the two must be different maps.
    matched.clear();
    const int s = params.searchRadius;
    const int n = params.halfWindow;
    // Pointers to the map's entries give access by index, which the parallel pieces need. They
    // stay valid because points is not changed during the call.
    std::vector<const CtvPointMap::value_type*> entries;
    entries.reserve(points.size());
    for (const auto& entry : points)
        entries.push_back(&entry);
    // One slot per entry, in map order: each piece writes only the slots of its own points, so no
    // lock is needed.
    std::vector<PointResult> results(entries.size());
    std::vector<CorrelationWindow> windows(entries.size());
    std::vector<size_t> fitting;
    // With unusable settings the list of fitting points stays empty, no cache is made and every
    // point ends up rejected.
    if (SettingsUsable(params)) {
        for (size_t k = 0; k < entries.size(); ++k) {
            const CtvVect2<double>& p = entries[k]->second;
            if (IsOrientationPreserved(p, h)
                && PointFits(p, h, imageA.GetWidth(), imageA.GetHeight(), imageB.GetWidth(), imageB.GetHeight(),
                    params, windows[k]))
                fitting.push_back(k);
        }
    }
    if (!fitting.empty()) {
        // Each cache pixel depends only on H and B, so the cache is filled band by band on several
        // threads before any point is correlated, and the points are then correlated side by side;
        // every point reads exactly the pixels it would have filled itself.
        // Each band marks its own rows unset first: the first touch of the pages is spread too.
        CtvImageFloat cache(imageA.GetWidth() + 2 * s, imageA.GetHeight() + 2 * s, false);
        const int side = 2 * n + 2 * s + 1;  // a point's region, in cache pixels
        const int cacheRows = cache.GetHeight();
        const size_t bands = static_cast<size_t>((cacheRows + kCacheRowsPerPiece - 1) / kCacheRowsPerPiece);
        WorkerPool::RunOnCurrent(static_cast<int>(bands), [&](int band) {
            const int bandTop = static_cast<int>(band) * kCacheRowsPerPiece;
            const int bandBottom = std::min(cacheRows, bandTop + kCacheRowsPerPiece) - 1;
            for (int r = bandTop; r <= bandBottom; ++r)
                std::fill(cache.Row(r), cache.Row(r) + cache.GetWidth(), CtvGrayT<float>(kWarpCacheUnset));
            // Each band goes through all fitting points but fills only the part of their regions
            // within its own rows, so two bands never write the same pixel.
            for (size_t k : fitting) {
                // For y0 = 25 and a side of 21 the region covers cache rows 25 to 45: band 0 fills
                // rows 25 to 31 and band 1 rows 32 to 45. Subtracting s below turns cache rows
                // back into A's rows.
                const int top = std::max(windows[k].y0, bandTop);  // cache row of the region's top
                const int bottom = std::min(windows[k].y0 + side - 1, bandBottom);
                if (top <= bottom)
                    FillWarpCache(cache, imageB, windows[k].x0 - s, top - s, windows[k].x0 + side - 1 - s, bottom - s,
                        h, s);
            }
        });
        // Rounded up: 40 points make 3 pieces, the last with 8 points.
        const size_t pieces = (fitting.size() + kPointsPerPiece - 1) / kPointsPerPiece;
        WorkerPool::RunOnCurrent(static_cast<int>(pieces), [&](int piece) {
            const size_t end = std::min(fitting.size(), (piece + 1) * kPointsPerPiece);
            for (size_t f = piece * kPointsPerPiece; f < end; ++f) {
                const size_t k = fitting[f];
                const CtvVect2<double>& p = entries[k]->second;
                PointResult& result = results[k];
                const CorrelationResult found = CorrelateWindow(imageA, cache, windows[k], params);
                result.status = found.matched ? kMatched : kLowScore;
                result.score = static_cast<float>(found.best);
                if (found.matched) {
                    double x = 0.0, y = 0.0;
                    RefinedOffset(imageA, cache, windows[k], params, found, x, y);
                    result.position = Map(h, p.x + x - s, p.y + y - s);
                }
            }
        });
    }
    // Summed on one thread in map order, so the rounding of the float mean does not depend on how
    // the pieces were scheduled.
    float sum = 0.0f;
    for (size_t k = 0; k < entries.size(); ++k) {
        const PointResult& result = results[k];
        if (result.status == kMatched) {
            ++stats.matched;
            sum += result.score;
            matched[entries[k]->first] = result.position;
        } else if (result.status == kLowScore) {
            ++stats.lowScore;
        } else {
            ++stats.rejected;
        }
    }
    stats.meanScore = stats.matched > 0 ? sum / static_cast<float>(stats.matched) : 0.0f;
    return stats;
}

PointMatchStats MatchPointSet(const CtvPointMap& points, const CtvMatrix33& h, const CtvImage& imageA,
    const CtvImage& imageB, const CorrelationParams& params, CtvPointMap& matched)
{
    const std::unique_ptr<PointMatchingFloatImage> floatA = ToFloatGray(imageA);
    const std::unique_ptr<PointMatchingFloatImage> floatB = ToFloatGray(imageB);
    return MatchPointSetFloat(points, h, *floatA, *floatB, params, matched);
}

namespace {

// Builds a reference camera with the same principal point and distortion coefficient but zero
// off-diagonal terms, and returns the transfer from it to the given camera. k11 must not be zero,
// as it is a divisor.
CtvMatrix33 HomographyOfCamera(const CtvDisto1Camera& camera)
{
    const CtvMatrix23 k = camera.GetIntrinsics();
    CtvDisto1Camera reference;
    reference.intrinsics = CtvMatrix23(k.k00, 0.0, k.k02, 0.0, k.k00 * k.k00 / k.k11, k.k12);
    reference.distortion = camera.GetDistortionCoefficient();
    return CtvDisto1Camera::TransferToCamera(reference, camera);
}

}  // namespace

// The points are taken as pixels of the reference camera built by HomographyOfCamera, so A has to
// be in that camera's geometry.
PointMatchStats MatchPointSetWithCamera(const CtvPointMap& points, const CtvDisto1Camera& camera,
    const CtvImage& imageA, const CtvImage& imageB, const CorrelationParams& params, CtvPointMap& matched)
{
    return MatchPointSet(points, HomographyOfCamera(camera), imageA, imageB, params, matched);
}

PointMatchStats MatchPointSetFloatWithCamera(const CtvPointMap& points, const CtvDisto1Camera& camera,
    const PointMatchingFloatImage& imageA, const PointMatchingFloatImage& imageB, const CorrelationParams& params, CtvPointMap& matched)
{
    return MatchPointSetFloat(points, HomographyOfCamera(camera), imageA, imageB, params, matched);
}
