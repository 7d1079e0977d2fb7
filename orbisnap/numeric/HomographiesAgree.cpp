/*
 * Compares two homographies by where they send the same points: each usable pair of images adds
 * its squared distance to a running sum, and the verdict is taken on the mean.
 */
#include "HomographiesAgree.h"

#include "CtvMatrix33.h"

namespace {

constexpr double kMaxMeanSquaredDistance = 225;  // 15 pixels

bool InsideImage(const CtvVect2<double>& p, int32_t width, int32_t height)
{
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

}  // namespace

bool HomographiesAgree(const CtvMatrix33& h1, const CtvMatrix33& h2,
    const std::map<int32_t, CtvVect2<double>>& points, int32_t width, int32_t height)
{
    double sum = 0;
    int counted = 0;
    for (const auto& [id, p] : points) {
        CtvVect2<double> q1, q2;
        // A point on the horizon of either homography has no image to compare.
        if (!CtvMatrix33::ApplyHomography(h1, p, q1) || !CtvMatrix33::ApplyHomography(h2, p, q2))
            continue;
        if (!InsideImage(q1, width, height) || !InsideImage(q2, width, height))
            continue;
        const CtvVect2<double> d = q1 - q2;
        sum += d.Dot(d);
        ++counted;
    }
    // Testing the count first avoids 0 / 0 and makes a set without usable points count as
    // disagreement.
    return counted > 0 && sum / counted < kMaxMeanSquaredDistance;
}
