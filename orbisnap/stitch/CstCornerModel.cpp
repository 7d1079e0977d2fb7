// The corner model's fit and its estimate from the window border.
#include "CstCornerModel.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/CtvImageT.h"

namespace {

// Fits a two-edge wedge to a corner of a gray image. Fit checks the window, stores its bounds, and
// lets EstimateFromBorder find the two strongest grey-level changes around the window's border.
// Those border points and the apex then give the angles, the bisector point and the edge lines.
// The refinement modes start from that estimate, so it has to be complete before they run. All
// results are left in the model's fields.
constexpr double kCornerModelPi = 3.141592653589793;
constexpr double kCornerModelTwoPi = 2 * kCornerModelPi;
// Distance of the bisector point from the apex, in pixels.
constexpr double kCornerModelBisectorPointDistance = 10.0;

// One correction is enough: atan2 gives at least -pi, and a bisector turned by pi stays below 3
// pi.
double CornerModelIntoFullTurn(double angle)
{
    if (angle < 0)
        angle += kCornerModelTwoPi;
    else if (angle >= kCornerModelTwoPi)
        angle -= kCornerModelTwoPi;
    return angle;
}

}  // namespace

void CstCornerModel::Fit(const GrayImage& source, double x, double y, uint8_t c, int mode)
{
    const double t = x + 0.5, u = y + 0.5;
    const int32_t width = source.GetWidth(), height = source.GetHeight();
    if (width == 0 || height == 0 || c == 0 || c > 127 || t < c || t >= width - c || u < c || u >= height - c) {
        refused = 1;
        return;
    }
    image = &source;
    imageWidth = width;
    imageHeight = height;
    halfSize = c;
    apexX = x;
    apexY = y;
    // Adding 0.5 and truncating centres the window on the nearest pixel: x = 20.3 with c = 5 gives
    // t = 20.8 and bounds 15 to 25.
    xMin = static_cast<uint16_t>(t - c);
    yMin = static_cast<uint16_t>(u - c);
    xMax = static_cast<uint16_t>(t + c);
    yMax = static_cast<uint16_t>(u + c);
    score = -1;
    EstimateFromBorder();

    switch (mode) {
    case 1:
    case 3:
        // ceil, not floor: one pixel beyond the nearest for every position that is not a half.
        apexX = std::ceil(apexX + 0.5);
        apexY = std::ceil(apexY + 0.5);
        // The local search accepts only strictly lower scores, so it needs a real starting score;
        // no sum of variances could beat the -1 set above.
        ComputeRegionStatistics(apexX, apexY, score, meanInside, meanOutside);
        RefineApexByLocalSearch();
        if (mode == 3)
            RefineByLeastSquares();
        break;
    case 2:
        ComputeRegionStatistics(apexX, apexY, score, meanInside, meanOutside);
        RefineByLeastSquares();
        break;
    default:
        break;
    }
    refused = 0;
}

void CstCornerModel::EstimateFromBorder()
{
    const int c = halfSize;
    // The four loops below add 2c + 1, 2c, 2c and 2c - 1 pixels, so each border pixel appears once
    // and the indices can wrap as a ring.
    const int n = 8 * c;
    // The border walked once from (x min, y min): down the left column, along the bottom row, up
    // the right column and back along the top row.
    std::vector<int> profile;
    profile.reserve(n);
    const auto at = [this](int px, int py) { return static_cast<int>(image->Row(py)[px].value); };
    for (int py = yMin; py <= yMax; ++py)
        profile.push_back(at(xMin, py));
    for (int px = xMin + 1; px <= xMax; ++px)
        profile.push_back(at(px, yMax));
    for (int py = yMax - 1; py >= yMin; --py)
        profile.push_back(at(xMax, py));
    for (int px = xMax - 1; px >= xMin + 1; --px)
        profile.push_back(at(px, yMin));

    const auto wrap = [n](int k) { return ((k % n) + n) % n; };
    std::vector<int> smoothed(n), gradient(n);
    // The 1-2-1 weights are left undivided because strengths are only compared with each other.
    for (int k = 0; k < n; ++k)
        smoothed[k] = profile[wrap(k - 1)] + 2 * profile[k] + profile[wrap(k + 1)];
    for (int k = 0; k < n; ++k)
        gradient[k] = std::abs(smoothed[wrap(k + 1)] - smoothed[wrap(k - 1)]);
    const auto second = [&](int k) { return smoothed[wrap(k + 2)] - 2 * smoothed[k] + smoothed[wrap(k - 2)]; };

    int best = 0, runnerUp = 0;
    int bestStrength = -1, runnerUpStrength = -1;
    for (int k = 0; k < n; ++k) {
        const int g = gradient[k], left = gradient[wrap(k - 1)], right = gradient[wrap(k + 1)];
        // A sharp step gives two equal gradients, and the negative second difference picks one.
        // For 0, 0, 0, 100, 100, 100 both middle pixels have 300, with second differences 200 and
        // -200, so the first bright pixel is the peak.
        const bool peak = (left < g && g > right) || (left < g && g == right && second(k) < 0)
            || (left == g && second(k) < 0);
        if (!peak)
            continue;
        // Strict comparison keeps the earlier of equal peaks as best. On a uniform border nothing
        // peaks and both indices stay 0, the window's top-left pixel.
        if (g > bestStrength) {
            runnerUp = best;
            runnerUpStrength = bestStrength;
            best = k;
            bestStrength = g;
        } else if (g > runnerUpStrength) {
            runnerUp = k;
            runnerUpStrength = g;
        }
    }

    // Inverse of the walk that filled the profile, so both must keep the same order. With c = 5, k
    // = 12 is the bottom-row pixel at xMin + 2.
    const auto borderPoint = [&](int k, double& px, double& py) {
        if (k <= 2 * c) {
            px = xMin;
            py = yMin + k;
        } else if (k <= 4 * c) {
            px = xMin + k - 2 * c;
            py = yMax;
        } else if (k <= 6 * c) {
            px = xMax;
            py = yMax - (k - 4 * c);
        } else {
            px = xMax - (k - 6 * c);
            py = yMin;
        }
    };
    borderPoint(best, firstEdgeX, firstEdgeY);
    borderPoint(runnerUp, secondEdgeX, secondEdgeY);
    // Must come first: it may exchange the edge points and it sets the bisector angle, which the
    // next two calls read.
    AnglesFromEdgePoints();
    ComputeBisectorPoint();
    ComputeEdgeLines();
}

void CstCornerModel::AnglesFromEdgePoints()
{
    const double a1 = CornerModelIntoFullTurn(std::atan2(firstEdgeY - apexY, firstEdgeX - apexX));
    const double a2 = CornerModelIntoFullTurn(std::atan2(secondEdgeY - apexY, secondEdgeX - apexX));
    const double d = a2 - a1;
    openingAngle = d;
    bisectorAngle = (a1 + a2) / 2;
    const auto exchange = [this] {
        std::swap(firstEdgeX, secondEdgeX);
        std::swap(firstEdgeY, secondEdgeY);
    };
    // The direct sweep exceeds half a turn, so the wedge is the other side. Edges at 10 and 350
    // degrees become an opening of 20, exchanged, with the bisector turned from 180 to 0.
    if (d > kCornerModelPi) {
        openingAngle = kCornerModelTwoPi - d;
        exchange();
        bisectorAngle = CornerModelIntoFullTurn(bisectorAngle + kCornerModelPi);
    } else if (d > 0) {
        // already the wedge of opening pi or less
    } else if (-d < kCornerModelPi) {
        openingAngle = -d;
        exchange();
    } else {
        // The sweep from first to second edge passes through angle 0, so the order is already
        // right: 350 and 10 degrees give opening 20 and bisector 0.
        openingAngle = kCornerModelTwoPi + d;
        bisectorAngle = CornerModelIntoFullTurn(bisectorAngle + kCornerModelPi);
    }
}

void CstCornerModel::ComputeEdgeLines()
{
    // The coefficients are not normalised: a x + b y + c is the distance from the line times the
    // apex-to-edge-point length, positive towards increasing angle.
    const auto line = [this](double ex, double ey, double* abc) {
        abc[0] = -(ey - apexY);
        abc[1] = ex - apexX;
        abc[2] = (ey - apexY) * apexX - apexY * (ex - apexX);
    };
    line(firstEdgeX, firstEdgeY, firstLine);
    line(secondEdgeX, secondEdgeY, secondLine);
}

void CstCornerModel::ComputeBisectorPoint()
{
    bisectorX = apexX + kCornerModelBisectorPointDistance * std::cos(bisectorAngle);
    bisectorY = apexY + kCornerModelBisectorPointDistance * std::sin(bisectorAngle);
}
