#include "PairGridRegistration.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "image/CtvImageT.h"
#include "numeric/CtvImageLMSHomog.h"
#include "numeric/PointMatching.h"

namespace {

// Windows every this many pixels, this far from the image's edges, whose contrast (standard
// deviation, gray levels) is at least this. An image with fewer windows than this that show some
// contrast (a grass field: too few of them in a narrow overlap) gets windows twice as dense, as
// long as their ids stay within the caller's block.
constexpr int kGridStep = 20;
constexpr int kDenseGridStep = 10;
constexpr size_t kDenseGridBelow = 200;
constexpr int64_t kMostGridIds = int64_t(1) << 16;
constexpr int kGridMargin = 16;
constexpr double kLeastContrast = 3.0;
// The wide matching looks this far around the near homography, the narrow one this far around
// the fitted one; both correlate windows of 2 x 5 + 1 pixels and need this correlation.
constexpr int32_t kWideRadius = 10;
constexpr int32_t kNarrowRadius = 3;
constexpr int32_t kGridHalfWindow = 5;
constexpr float kLeastScore = 0.75f;
// The fit: samples, outliers beyond 2 pixels; it holds with so many agreeing matches, being at
// least this part of all.
constexpr int32_t kFitSamples = 1000;
constexpr int32_t kFitThreshold = 4;
constexpr int32_t kQuantileDivisor = 2;
constexpr int32_t kLeastInliers = 30;
constexpr double kLeastInlierShare = 0.5;

using GridGray = CtvImageT<CtvGrayT<unsigned char>>;

CtvPointMap GridPoints(const GridGray& image, int32_t firstId, int step)
{
    CtvPointMap points;
    int32_t id = firstId;
    const int radius = kGridHalfWindow;
    for (int y = kGridMargin; y + kGridMargin < image.GetHeight(); y += step) {
        for (int x = kGridMargin; x + kGridMargin < image.GetWidth(); x += step) {
            double sum = 0, squares = 0;
            int n = 0;
            for (int j = -radius; j <= radius; ++j) {
                const auto* row = image.Row(y + j);
                for (int i = -radius; i <= radius; ++i) {
                    const double v = row[x + i].value;
                    sum += v;
                    squares += v * v;
                    ++n;
                }
            }
            const double variance = squares / n - (sum / n) * (sum / n);
            if (variance >= kLeastContrast * kLeastContrast)
                points.emplace(id, CtvVect2<double>(x, y));
            --id;
        }
    }
    return points;
}

CtvPointMap GridPoints(const GridGray& image, int32_t firstId)
{
    CtvPointMap points = GridPoints(image, firstId, kGridStep);
    const int64_t denseIds = int64_t((image.GetWidth() - 2 * kGridMargin) / kDenseGridStep + 1)
        * ((image.GetHeight() - 2 * kGridMargin) / kDenseGridStep + 1);
    if (points.size() < kDenseGridBelow && denseIds <= kMostGridIds)
        points = GridPoints(image, firstId, kDenseGridStep);
    return points;
}

}  // namespace

std::optional<CstGridRegistration> RegisterPairByGrid(const GridGray& first, const GridGray& second,
    const CtvMatrix33& near, int32_t firstId)
{
    const CtvPointMap points = GridPoints(first, firstId);
    if (static_cast<int32_t>(points.size()) < kLeastInliers)
        return std::nullopt;
    const std::unique_ptr<CtvImageT<CtvGrayT<float>>> a = ToFloatGray(first), b = ToFloatGray(second);
    CtvMatrix33 h = near;
    CtvPointMap matched;
    for (const int32_t radius : {kWideRadius, kNarrowRadius}) {
        matched.clear();
        MatchPointSetFloat(points, h, *a, *b, CorrelationParams{radius, kGridHalfWindow, kLeastScore}, matched);
        const size_t found = matched.size();
        if (static_cast<int32_t>(found) < kLeastInliers)
            return std::nullopt;
        CtvImageLMSHomog fit(kFitSamples, kFitThreshold, kQuantileDivisor);
        if (!fit.Compute(points, matched, true))
            return std::nullopt;
        if (fit.inlierCount < kLeastInliers || fit.inlierCount < kLeastInlierShare * double(found))
            return std::nullopt;
        h = fit.resultModel;
    }
    CstGridRegistration registration;
    registration.homography = h;
    registration.second = matched;
    for (const auto& [id, position] : matched)
        registration.first.emplace(id, points.at(id));
    return registration;
}
