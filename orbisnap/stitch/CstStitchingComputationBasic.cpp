// The computation itself: which shots overlap, the size level of an image and feature-point
// extraction. The other operations are in the files of their stage: ShotRegistration.cpp,
// FocalDistortionAdjustment.cpp, RotationAveraging.cpp, CameraStitching.cpp,
// RenderingEntryPoints.cpp and CstFocalDistortionSearch.cpp.
#include "CstStitchingComputationBasic.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

#include "numeric/CtvHarrisPoint.h"
#include "image/CtvImageT.h"
#include "CtvMosaic.h"
#include "detail/ExposureComparisons.h"
#include "numeric/HarrisPoints.h"
#include "ShotOverlap.h"
#include "core/WorkerPoolScope.h"

namespace {

// Settings of the feature detector for a shot's matching points.
constexpr int kTargetPoints = 400;
constexpr int kStitchingComputationBasicTolerancePercent = 20;
constexpr int kStitchingComputationBasicMinimumPoints = 200;
constexpr int kStitchingComputationBasicMaximumPoints = 1000;
// Fine points are detected on the image halved from this many pixels on.
constexpr int64_t kHalvingPixels = 1920000;
constexpr int kLargestSizeLevel = 6;

// Square pixels of an overlap as a whole number, saturated: the best overlap is compared at that
// precision.
int64_t TruncateArea(double area)
{
    // The negated comparison also sends NaN to the saturated value. The limit lies just below
    // 2^63, because converting a double outside the range of int64_t is undefined.
    if (!(area < 9.2e18))
        return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(area);
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// ExposureComparisons, and the unique_ptr member needs the complete type to destroy it.
CstStitchingComputationBasic::CstStitchingComputationBasic() = default;

CstStitchingComputationBasic::~CstStitchingComputationBasic() = default;

void CstStitchingComputationBasic::LinksClosed(int) {}

double CstStitchingComputationBasic::ComputeOverlapArea(const CtvMosaic& mosaic, int32_t shot, int32_t other) const
{
    double area = 0.0;
    if (!ComputeSphericalOverlap(mosaic.GetShotCamera(shot), mosaic.GetShotSize(shot), mosaic.GetShotCamera(other),
            mosaic.GetShotSize(other), false, area))
        return 0.0;
    return area;
}

int32_t CstStitchingComputationBasic::FindOverlappingShots(const CtvMosaic& mosaic, int32_t shot, double ratio,
    CstOverlapMap& overlaps, int32_t& count) const
{
    // Both outputs are reset before the shot is looked up, so an absent shot leaves an empty map
    // and a count of 0, not results of an earlier call.
    overlaps.clear();
    count = 0;
    if (!mosaic.HasShot(shot))
        return -1;
    int64_t best = 0;
    int32_t result = -1;
    // One factor is widened before multiplying: 50,000 x 50,000 pixels would overflow 32 bits.
    const double area = double(int64_t(mosaic.GetShotWidth(shot)) * mosaic.GetShotHeight(shot));
    for (auto it = mosaic.Begin(); it != mosaic.End(); ++it) {
        const int32_t other = it->first;
        if (other == shot)
            continue;
        const double overlap = ComputeOverlapArea(mosaic, shot, other);
        if (overlap > 0)
            ++count;
        if (overlap >= area * ratio) {
            overlaps[other] = overlap / area;
            // With overlaps of 1000.7 and then 1000.3, best holds 1000 after the first, so the
            // second wins; an overlap of exactly 1000 would not.
            if (double(best) < overlap) {
                best = TruncateArea(overlap);
                result = other;
            }
        }
    }
    return result;
}

int CstStitchingComputationBasic::GetSizeLevel(int32_t width, int32_t height)
{
    const int64_t pixels = int64_t(width) * height;
    if (pixels <= 0)
        return kLargestSizeLevel;
    // For 1000 x 1000 pixels the limits tried are 240,000, 960,000 and 3,840,000, which gives
    // level 3.
    int64_t limit = 240000;
    for (int level = 1; level < kLargestSizeLevel; ++level, limit *= 4)
        if (pixels <= limit)
            return level;
    return kLargestSizeLevel;
}

bool CstStitchingComputationBasic::ExtractShotPoints(const CtvImageT<CtvGrayT<unsigned char>>& gray, int32_t,
    int sizeLevel, CtvPointMap& coarse, CtvPointMap& fine, int32_t* counter, int32_t* secondCounter, int* progressOut)
{
    // This check must come before the shift that computes k; a refused level reports no progress.
    if (sizeLevel < 1 || sizeLevel > kLargestSizeLevel)
        return false;
    auto report = [this, progressOut] {
        if (progressOut)
            ++*progressOut;
        else
            Advance(1);
    };
    WorkerPoolScope workers(GetRegistrationThreadCount());
    // The reduction factor runs from 1 at level 1 to 32 at level 6.
    const int32_t k = 1 << (sizeLevel - 1);
    const int32_t width = gray.GetWidth(), height = gray.GetHeight();

    // Coarse points, on the image reduced to its size level.
    bool coarseRan = false;
    int coarseRadius = 0;
    if (coarse.empty()) {
        std::unique_ptr<CtvImage> reduced;
        try {
            reduced.reset(gray.Resize(width / k, height / k));
        } catch (const std::bad_alloc&) {
            // Nothing has been stored or counted yet, so the maps and counters are unchanged here.
            return false;
        }
        int32_t id = counter ? *counter : 0;
        CtvHarrisPointMap found;
        ExtractHarrisPoints(*reduced, kTargetPoints, kStitchingComputationBasicTolerancePercent, kStitchingComputationBasicMinimumPoints, kStitchingComputationBasicMaximumPoints, coarseRadius,
            &found, id, false, false);
        // Frees the reduced image before the fine detection allocates its own.
        reduced.reset();
        coarseRan = true;
        // Too few coarse points are not kept: the fine ones stand in for them below.
        if (int64_t(found.size()) >= kStitchingComputationBasicMinimumPoints) {
            for (const auto& [pointId, point] : found)
                coarse[pointId] = CtvVect2<double>(point.x, point.y);
            // The counter moves on only when the points are kept, so the ids of a rejected
            // detection are free for the fine points.
            if (counter)
                *counter = id;
        }
    }
    report();

    // Fine points, at full resolution.
    if (fine.empty()) {
        const bool halved = int64_t(width) * height >= kHalvingPixels;
        std::unique_ptr<CtvImage> half;
        if (halved) {
            try {
                half.reset(gray.Resize(width / 2, height / 2));
            } catch (const std::bad_alloc&) {
                // Unlike the earlier failure, this one can leave coarse points stored, the counter
                // advanced and one unit reported.
                return false;
            }
        }
        const CtvImage& source = halved ? *half : static_cast<const CtvImage&>(gray);
        // The shift is one more than the image's own reduction, so the radius becomes twice the
        // coarse one in full-resolution pixels. At level 3 a radius of 5 becomes 40, then 20 on a
        // halved image. It starts from 0 when the coarse points were supplied.
        int radius = coarseRan ? coarseRadius << sizeLevel : 0;
        if (halved)
            radius /= 2;
        // Without a second counter both maps draw on the same one, so fine ids continue after the
        // coarse ids that were kept.
        int32_t* fineCounter = secondCounter ? secondCounter : counter;
        int32_t id = fineCounter ? *fineCounter : 0;
        CtvHarrisPointMap found;
        ExtractHarrisPoints(source, kTargetPoints, kStitchingComputationBasicTolerancePercent, kStitchingComputationBasicMinimumPoints, kStitchingComputationBasicMaximumPoints, radius, &found,
            id, false, false);
        const double scale = halved ? 2.0 : 1.0;
        // Decided before the loop, which fills the coarse map itself; testing inside it would stop
        // after the first point.
        const bool coarseFromFine = coarse.empty();
        for (const auto& [pointId, point] : found) {
            const CtvVect2<double> position(point.x * scale, point.y * scale);
            fine[pointId] = position;
            if (coarseFromFine)
                coarse[pointId] = CtvVect2<double>(position.x / k, position.y / k);
        }
        if (fineCounter)
            *fineCounter = id;
    }
    // The fine stage counts for two units, reported even when its map was supplied, so every
    // successful call adds up to three.
    report();
    report();
    return true;
}
