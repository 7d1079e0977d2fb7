/*
 * Scores one candidate lens angle by registering two shrunken, corrected images twice. The size
 * comes from the first image alone and is used for both, and the homography and the points are
 * carried to that size before the first run. Both runs use the same matcher and settings object,
 * the second with a smaller radius and a larger window, and the score is read from the matcher
 * after it. Continue is asked before each run and once more before scoring.
 */
#include "CtvMatchQualityComputer.h"

#include <algorithm>

#include "CorrelationParams.h"
#include "CtvImageAlgoMCM_Impl.h"
#include "image/CtvImageT.h"
#include "CtvMatrix33.h"
#include "framework/CtvPyramid.h"
#include "LensCorrection.h"
#include "TruncToInt.h"

namespace {

constexpr double kReductionFactor = 0.0025;  // the longer side of the reduced images is 400 pixels
constexpr int kSearchRadiusDivisor = 20;
constexpr int kFirstHalfWindow = 3;
constexpr int kSecondHalfWindow = 6;
constexpr float kMinimumScore = 0.6f;
constexpr double kUserValue = 0.1;  // handed to the registration, which has no accept test to read it
constexpr int kRegistrationMode = 1;

}  // namespace

void CtvMatchQualityComputer::ReducedSize(int width, int height, int& reducedWidth, int& reducedHeight)
{
    // For 4000 x 3000 the divisor is 10, giving 400 x 300. The height follows from the rounded
    // width, so one step serves both axes. A 1 x 1000 image rounds to width 0, the step becomes
    // infinite and the height 0, which the caller rejects.
    const int longer = std::max(width, height);
    reducedWidth = TruncToInt(width / (longer * kReductionFactor) + 0.5);
    const double step = static_cast<double>(width) / reducedWidth;
    reducedHeight = TruncToInt(height / step);
}

double CtvMatchQualityComputer::ComputeLensMatchQuality(const CtvImageT<CtvGrayT<unsigned char>>& image1,
    const CtvImageT<CtvGrayT<unsigned char>>& image2, const CtvMatrix33& h, double theta, const CtvPointMap& points)
{
    using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;
    const int width = image1.GetWidth();
    const int height = image1.GetHeight();
    if (width <= 0 || height <= 0 || image2.GetWidth() <= 0 || image2.GetHeight() <= 0)
        return 0.0;  // nothing to register: the statistics' start values score 0
    int reducedWidth = 0;
    int reducedHeight = 0;
    ReducedSize(width, height, reducedWidth, reducedHeight);
    if (reducedWidth <= 0 || reducedHeight <= 0)
        return 0.0;
    const double step = static_cast<double>(width) / reducedWidth;
    // With S = diag(step, step, 1) this is S⁻¹·H·S: translations shrink, perspective terms grow,
    // and the upper left 2x2 block is unchanged.
    CtvMatrix33 reducedH = h;
    reducedH.m02 /= step;
    reducedH.m12 /= step;
    reducedH.m20 *= step;
    reducedH.m21 *= step;

    const int searchRadius = std::max(reducedWidth, reducedHeight) / kSearchRadiusDivisor;
    CorrelationParams settings{searchRadius, kFirstHalfWindow, kMinimumScore};
    auto* reduced1 = new Gray8Image(reducedWidth, reducedHeight, true);
    auto* reduced2 = new Gray8Image(reducedWidth, reducedHeight, true);
    // The pyramids own the reduced images from here on.
    CtvPyramid pyramidA(reduced2, 1, true);
    CtvPyramid pyramidB(reduced1, 1, true);
    CtvImageAnalyzeRadial(image1, theta, *reduced1, true);
    CtvImageAnalyzeRadial(image2, theta, *reduced2, true);
    CtvPointMap mapped;
    CorrectLensPoints(points, mapped, width, height, reducedWidth, reducedHeight, theta, true);
    if (!Continue())
        return kCancelled;

    CtvImageAlgoMCM_Impl matcher;
    CtvPointMap matches;
    matcher.SolvePyramid(reducedH, pyramidA, pyramidB, mapped, matches, &settings, nullptr, kUserValue,
        kRegistrationMode, false, 1);
    if (!Continue())
        return kCancelled;
    matches.clear();
    settings.searchRadius = searchRadius / 2;
    settings.halfWindow = kSecondHalfWindow;
    matcher.SolvePyramid(reducedH, pyramidA, pyramidB, mapped, matches, &settings, nullptr, kUserValue,
        kRegistrationMode, true, 1);
    if (!Continue())
        return kCancelled;
    // With 80 inliers, 20 outliers and a residual of 0.5 the score is 60 / 1.5 = 40. The added 1
    // keeps a zero residual from dividing by zero.
    return static_cast<double>(matcher.inlierCount - matcher.outlierCount) / (matcher.rmsResidual + 1.0);
}
