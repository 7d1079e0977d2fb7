/*
 * Checks the radial lens model, the calibration that recovers it from curved lines, and the
 * scoring of a candidate lens angle against an overlapping pair of shots. Expected values come
 * from a separately written formula, RectilinearRadius, which also drives the synthetic images, so
 * the code under test is not measured against itself. The drawn images carry known straight lines
 * or a known offset, are passed through the correction or the score, and the result is judged by
 * measured straightness or by where the score peaks. Radii are in units of the half-diagonal, so a
 * corner has radius 1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "image/CtvImageT.h"
#include "numeric/CtvMatchQualityComputer.h"
#include "numeric/CtvMatrix33.h"
#include "stitch/tests/support/FakeProgress.h"
#include "numeric/LensCorrection.h"
#include "TestImages.h"

namespace {

using namespace numeric_test;

// The model as it is defined, written out independently: the rectilinear radius of a lens radius.
double RectilinearRadius(double r, double theta)
{
    // The division by tan(theta) pins the corner: r = 1 gives tan(theta) / tan(theta) = 1. Inside,
    // the result is smaller than r: r = 0.5 at theta 0.8 gives about 0.373. Theta must not be 0,
    // since both tangents would vanish.
    return std::tan(std::asin(r * std::sin(theta))) / std::tan(theta);
}

TEST(LensModel, MapsAreInverseAndKeepTheCentreAndTheCornerRadius)
{
    struct Case {
        double x, y, theta;
    };
    const Case cases[] = {
        {0.3, -0.2, 0.6}, {0.6, 0.8, 0.9}, {-0.1, 0.05, 1.2}, {0.0, 0.0, 0.6}, {0.5, 0.5, 0.00009}, {0.7, 0.1, 0.0001},
    };
    for (const Case& c : cases) {
        const CtvRadialPoint p(c.x, c.y, true);
        const CtvRadialPoint rect = LensToRectilinear(p, c.theta);
        // The way back starts from a point rebuilt out of x and y alone, so nothing else that the
        // forward result holds can help the inverse.
        const CtvRadialPoint back = RectilinearToLens(CtvRadialPoint(rect.x, rect.y, true), c.theta);
        EXPECT_NEAR(back.x, c.x, 1e-12) << c.theta;
        EXPECT_NEAR(back.y, c.y, 1e-12) << c.theta;
        // Below the smallest angle the map has to hand the coordinates through unchanged, hence
        // exact equality instead of a tolerance.
        if (c.theta < kSmallestLensAngle) {
            EXPECT_EQ(rect.x, c.x);
            EXPECT_EQ(rect.y, c.y);
        } else if (p.r > 0) {
            const double r = std::hypot(rect.x, rect.y);
            EXPECT_NEAR(r, RectilinearRadius(p.r, c.theta), 1e-12);
            EXPECT_NEAR(std::atan2(rect.y, rect.x), std::atan2(c.y, c.x), 1e-12);  // radial
        } else {
            // At the centre the radius is 0 and there is no direction to compare, so the point is
            // required to stay exactly where it is.
            EXPECT_EQ(rect.x, 0.0);
            EXPECT_EQ(rect.y, 0.0);
        }
    }
    for (double theta : {0.3, 0.8, 1.3}) {
        // (0.6, 0.8) has length 1, a corner, and has to stay at radius 1 for each angle; (0.3,
        // 0.4) is half as far out and has to shrink.
        const CtvRadialPoint corner = LensToRectilinear(CtvRadialPoint(0.6, 0.8, true), theta);
        EXPECT_NEAR(std::hypot(corner.x, corner.y), 1.0, 1e-12);
        const CtvRadialPoint inner = LensToRectilinear(CtvRadialPoint(0.3, 0.4, true), theta);
        EXPECT_LT(std::hypot(inner.x, inner.y), 0.5);  // interior points move towards the centre
    }
}

TEST(LensModel, NormalisationClampAndCollinearity)
{
    // The half-diagonal of 800 x 600 is hypot(400, 300) = 500, and coordinates are taken from the
    // centre: (800 - 400) / 500 = 0.8 and (600 - 300) / 500 = 0.6.
    const CtvRadialPoint corner = NormalizeToHalfDiagonal(CtvRadialPoint(800, 600, false), 800, 600);
    EXPECT_NEAR(corner.x, 0.8, 1e-15);
    EXPECT_NEAR(corner.y, 0.6, 1e-15);
    EXPECT_NEAR(corner.r, 1.0, 1e-15);
    EXPECT_NEAR(corner.r7, 1.0, 1e-14);
    const CtvRadialPoint pixel = DenormalizeFromHalfDiagonal(corner, 800, 600);
    EXPECT_NEAR(pixel.x, 800, 1e-12);

    // A NaN compares false with both bounds, so the order of the tests inside the clamp matters;
    // the lower bound is the expected answer.
    EXPECT_EQ(ClampValue(std::numeric_limits<double>::quiet_NaN(), 2, 5), 2.0);
    EXPECT_EQ(ClampValue(-1, 2, 5), 2.0);
    EXPECT_EQ(ClampValue(7, 2, 5), 5.0);
    EXPECT_EQ(ClampValue(3, 2, 5), 3.0);

    const CtvRadialPoint a(0, 0, true), b(1, 1, true), c(2, 2, true), d(2, 0, true);
    // Two points form no triple, and the mean over no triples has to be 0 and not 0 / 0.
    EXPECT_EQ(MeanCollinearity({a, b}), 0.0);
    EXPECT_EQ(MeanCollinearity({a, b, c}), 0.0);
    EXPECT_EQ(Collinearity(a, b, d), 2.0);  // twice the triangle's area
    // Four points give four triples: abc is straight (0), abd gives 2, acd 4 and bcd 2, so the
    // mean is 8 / 4 = 2.
    EXPECT_NEAR(MeanCollinearity({a, b, c, d}), (0 + 2 + 4 + 2) / 4.0, 1e-12);
    EXPECT_NEAR(TotalCollinearity({{a, b, d}, {a, b, c}}), 2.0, 1e-12);
}

TEST(LensCorrection, PointsGoBackAndForthAndPointsThatLeaveAreDropped)
{
    // The grid is 17 rows of 20 points, 340 in all. The ids link a corrected point to its
    // original, which still works after some points have been dropped.
    CtvPointMap points;
    int id = 0;
    for (double y = 0; y < 600; y += 37)
        for (double x = 0; x < 800; x += 41)
            points[id++] = CtvVect2<double>(x + 0.3, y + 0.7);
    for (bool fit : {true, false}) {
        CtvPointMap corrected;
        corrected[-1] = CtvVect2<double>(5, 5);  // kept: the map is added to, not emptied
        CorrectLensPoints(points, corrected, 800, 600, 400, 300, 0.6, fit);
        EXPECT_EQ(corrected.count(-1), 1u);
        corrected.erase(-1);
        if (fit)
            EXPECT_LT(corrected.size(), points.size());  // the corners leave the fitted image
        else
            EXPECT_EQ(corrected.size(), points.size());  // without fit the corrected image holds them all
        CtvPointMap back;
        // Takes the same sizes, angle and fit flag as the forward call; a different fit would
        // scale the points differently and they would not return.
        UncorrectLensPoints(corrected, back, 800, 600, 400, 300, 0.6, fit);
        ASSERT_EQ(back.size(), corrected.size());
        for (const auto& [k, p] : back) {
            EXPECT_NEAR(p.x, points.at(k).x, 1e-6) << "fit " << fit;
            EXPECT_NEAR(p.y, points.at(k).y, 1e-6) << "fit " << fit;
        }
    }
    // Below the smallest angle only the scale changes.
    CtvPointMap halved;
    // Point 0 is (0.3, 0.7), and an 800 x 600 image taken to 400 x 300 halves it to (0.15, 0.35).
    CorrectLensPoints(points, halved, 800, 600, 400, 300, 0.00005, true);
    EXPECT_NEAR(halved.at(0).x, 0.15, 1e-9);
    EXPECT_NEAR(halved.at(0).y, 0.35, 1e-9);
}

// A lens image of dark straight lines on white: each pixel is dark when its rectilinear position
// (by the model with the fit scale) lies within half a pixel of one of the rows or columns
// 30, 75 and 120 of a 200 x 150 rectilinear image.
std::unique_ptr<Gray8Image> LinesThroughTheLens(double theta)
{
    const int w = 200, h = 150;
    const double halfDiagonal = 125.0;
    const double ex = 100 / halfDiagonal;
    const double ey = 75 / halfDiagonal;
    // The fit scale is the smaller of the factors at half the width (radius 100 / 125 = 0.8) and
    // half the height (75 / 125 = 0.6). At theta 0.6 these are about 0.925 and 0.877, so the
    // height decides: the middle of the top and bottom edges stays put, while the corners move out
    // by 1 / 0.877.
    const double f = std::min(RectilinearRadius(ex, theta) / ex, RectilinearRadius(ey, theta) / ey);
    return RenderGray(w, h, [&](double x, double y) {
        const double nx = (x - 100) / halfDiagonal;
        const double ny = (y - 75) / halfDiagonal;
        const double r = std::hypot(nx, ny);
        // At the centre the quotient would be 0 / 0; nx and ny are 0 there, so any finite scale
        // gives the same position.
        const double scale = r > 0 ? RectilinearRadius(r, theta) / r / f : 1.0 / f;
        const double px = nx * scale * halfDiagonal + 100;
        const double py = ny * scale * halfDiagonal + 75;
        // The 25 added for columns puts them at 55, 100 and 145, evenly about the centre x = 100,
        // as the rows 30, 75 and 120 are about y = 75.
        for (double line : {30.0, 75.0, 120.0})
            if (std::fabs(py - line) < 1.0 || std::fabs(px - line - 25) < 1.0)
                return 0.0;
        return 255.0;
    });
}

// The mean distance of a line's dark-pixel centroids (one per column for a horizontal line, one
// per row for a vertical one) from the straight line through them.
double MeanDeviation(const Gray8Image& image, bool horizontal, double around)
{
    std::vector<CtvVect2<double>> centroids;
    const int along = horizontal ? image.GetWidth() : image.GetHeight();
    // Ten pixels are left out at each end, away from the image border.
    for (int k = 10; k < along - 10; ++k) {
        double sum = 0, weight = 0;
        for (int d = -12; d <= 12; ++d) {
            // There is no bounds check: the line must lie at least 12 pixels inside the image. Row
            // 120 of 150 reads 108 to 132.
            const int across = static_cast<int>(around) + d;
            const int value = horizontal ? image.Row(across)[k].value : image.Row(k)[across].value;
            sum += (255 - value) * double(across);
            // Darkness is the weight, so white background adds nothing. Where a crossing line
            // darkens the whole window, the centroid falls on its middle, `around`, and barely
            // disturbs the fit.
            weight += 255 - value;
        }
        if (weight > 0)
            centroids.emplace_back(k, sum / weight);
    }
    // Least-squares line across = a + b along.
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const auto& c : centroids) {
        sx += c.x;
        sy += c.y;
        sxx += c.x * c.x;
        sxy += c.x * c.y;
    }
    // If no dark pixel was found, n is 0 and the result becomes NaN, which fails EXPECT_LT and
    // EXPECT_GT alike, so a vanished line cannot pass as a straight one.
    const double n = centroids.size();
    const double b = (n * sxy - sx * sy) / (n * sxx - sx * sx);
    const double a = (sy - b * sx) / n;
    double deviation = 0;
    for (const auto& c : centroids)
        deviation += std::fabs(c.y - (a + b * c.x));
    return deviation / n;
}

TEST(LensCorrection, StraightLinesThroughTheModelComeOutStraight)
{
    // The same angle draws the bent lines and corrects them. Only the outer lines are measured,
    // because a line through the centre stays straight under any radial map and would prove
    // nothing.
    const auto lens = LinesThroughTheLens(0.6);
    Gray8Image corrected(200, 150, true);
    ASSERT_TRUE(CtvImageAnalyzeRadial(*lens, 0.6, corrected, true));
    EXPECT_GT(MeanDeviation(*lens, true, 30), 1.0);  // curved before
    for (double line : {30.0, 120.0}) {
        EXPECT_LT(MeanDeviation(corrected, true, line), 0.5) << "row " << line;
        EXPECT_LT(MeanDeviation(corrected, false, line + 25), 0.5) << "column " << line + 25;
    }

    // The colour correction maps the same way.
    const CtvImageT<CtvColor> colourLens(*lens);
    CtvImageT<CtvColor> colourCorrected(200, 150, true);
    ASSERT_TRUE(CtvImageAnalyzeRadial(colourLens, 0.6, colourCorrected, true));
    EXPECT_LT(MeanDeviation(Gray8Image(colourCorrected), true, 30), 0.5);

    // Below the smallest angle the destination is the source resampled: of the same size, the
    // very same pixels.
    Gray8Image copy(200, 150, true);
    ASSERT_TRUE(CtvImageAnalyzeRadial(*lens, 0.0, copy, true));
    for (int r = 0; r < 150; ++r)
        for (int c = 0; c < 200; ++c)
            ASSERT_EQ(copy.Row(r)[c].value, lens->Row(r)[c].value) << c << "," << r;
    Gray8Image empty(0, 0, true);
    EXPECT_FALSE(CtvImageAnalyzeRadial(*lens, 0.6, empty, true));
    EXPECT_FALSE(CtvImageAnalyzeRadial(*lens, 0.6, colourCorrected, true));  // gray into colour
}

TEST(LensCalibration, AngleAndPolynomialFromLinesOfTheModel)
{
    // Points on three straight lines of the rectilinear plane, taken to the lens image at 0.5.
    CtvRadialPolylines lines;
    for (double offset : {-0.3, 0.1, 0.4}) {
        CtvRadialPolyline& line = lines.emplace_back();
        // The bound 0.41 instead of 0.4 keeps the fifth point despite rounding in the repeated
        // addition of 0.2.
        for (double t = -0.4; t <= 0.41; t += 0.2) {
            const CtvRadialPoint rect(t, offset + 0.2 * t, true);
            const CtvRadialPoint lens = RectilinearToLens(rect, 0.5);
            line.emplace_back(lens.x, lens.y, true);
        }
    }
    EXPECT_NEAR(CalibrateLensAngleFromLines(lines, 800, 600), 0.5, 0.011);

    const PolynomialLensCoefficients k = CalibratePolynomialFromLines(lines);
    // At the corner every power of r is 1, so a sum of 1 keeps the corner radius in place.
    EXPECT_NEAR(k.k1 + k.k2 + k.k3 + k.k4, 1.0, 1e-4);
    CtvRadialPolylines mapped;
    MapPolylinesPolynomial(lines, k, mapped);
    // Collinearity is an area and grows with the square of the scale. Dividing by k1 squared stops
    // a polynomial that merely shrinks the picture from counting as one that straightens it.
    EXPECT_LT(TotalCollinearity(mapped) / (k.k1 * k.k1), 0.2 * TotalCollinearity(lines));

    EXPECT_EQ(PolynomialLensDistance(k, k), 0.0);
    // The first polynomial is r itself and the second is 0, so the squared difference is r^2.
    // Summed over r = 0.01 to 0.99 and weighted by 0.01 this is 0.01 * 32.835 = 0.32835.
    EXPECT_NEAR(PolynomialLensDistance({1, 0, 0, 0}, {0, 0, 0, 0}), 0.32835, 1e-9);  // 0.01 sum of r^2
    PolynomialLensCoefficients simpler;
    // The simpler polynomial must keep the coefficient sum of 1, lean less on the highest term and
    // still stay close to the given curve.
    SimplifyPolynomialLens({0.9, 0.05, 0.0, 0.05}, simpler);
    EXPECT_NEAR(simpler.k1 + simpler.k2 + simpler.k3 + simpler.k4, 1.0, 1e-8);
    EXPECT_LT(std::fabs(simpler.k4), 0.05);
    EXPECT_LT(PolynomialLensDistance({0.9, 0.05, 0.0, 0.05}, simpler), 0.00001);
}

TEST(LensCorrection, PolynomialWarpOfTheIdentityIsACopy)
{
    const auto colour = RenderColor(60, 40, Texture);
    CtvImageT<CtvColor> out(60, 40, true);
    // Coefficients {1, 0, 0, 0} leave each radius as it is, and the sizes agree, so every pixel
    // should be sampled at its own place.
    WarpColorPolynomial(*colour, {1, 0, 0, 0}, out, true);
    for (int r = 0; r < 40; ++r)
        for (int c = 0; c < 60; ++c)
            ASSERT_EQ(out.Row(r)[c].r, colour->Row(r)[c].r) << c << "," << r;
}

// Two cuts of one rectilinear image, 60 and 20 pixels apart, each seen through the lens at `theta`.
struct LensPair {
    std::unique_ptr<Gray8Image> first;
    std::unique_ptr<Gray8Image> second;
};

LensPair CutsThroughTheLens(double theta)
{
    const int w = 400, h = 300;
    const double halfDiagonal = 250;
    // No fit scale is applied here, unlike in LinesThroughTheLens: both cuts keep the plain model,
    // so their rectilinear positions differ by exactly the origins.
    auto through = [&](double originX, double originY) {
        return RenderGray(w, h, [&, originX, originY](double x, double y) {
            const double nx = (x - 200) / halfDiagonal;
            const double ny = (y - 150) / halfDiagonal;
            const double r = std::hypot(nx, ny);
            const double scale = r > 0 ? RectilinearRadius(r, theta) / r : 1.0;
            return Texture(originX + nx * scale * halfDiagonal + 200, originY + ny * scale * halfDiagonal + 150);
        });
    };
    return {through(0, 0), through(60, 20)};
}

TEST(LensMatchQuality, PeaksAtTheAngleTheShotsWereTakenWith)
{
    const LensPair pair = CutsThroughTheLens(0.5);
    // The second shot's pixels to the first's: 60 and 20 pixels on.
    const CtvMatrix33 h(1, 0, 60, 0, 1, 20, 0, 0, 1);
    CtvPointMap points;
    int id = 0;
    for (int y = 30; y < 270; y += 24)
        for (int x = 30; x < 330; x += 24)
            points[id++] = CtvVect2<double>(x, y);
    // One object is both the computer and its progress, so the test can count the questions the
    // computer asks and answer a chosen one with a cancel.
    struct Quality : CtvMatchQualityComputer, FakeProgress {
    } quality;
    double bestScore = -1e9;
    double bestTheta = -1;
    // Nine angles, 0.3 to 0.7; the bound 0.71 lets the last one in despite rounding. The peak may
    // sit one step from 0.5.
    for (double theta = 0.3; theta < 0.71; theta += 0.05) {
        const double score = quality.ComputeLensMatchQuality(*pair.first, *pair.second, h, theta, points);
        if (score > bestScore) {
            bestScore = score;
            bestTheta = theta;
        }
    }
    EXPECT_NEAR(bestTheta, 0.5, 0.05 + 1e-9);
    EXPECT_GT(bestScore, 0.0);
    // Each completed call asks three times whether to go on, 27 in all. This has to be checked
    // before the calls below add to the count.
    EXPECT_EQ(quality.ContinueCalls(), 9 * 3);

    // Unrelated shots: both registrations fail and the statistics' start values score 0.
    Gray8Image flat(400, 300, true);
    EXPECT_EQ(quality.ComputeLensMatchQuality(flat, flat, h, 0.5, points), 0.0);
    EXPECT_EQ(quality.ComputeLensMatchQuality(*pair.first, *pair.second, h, 0.5, CtvPointMap()), 0.0);
    EXPECT_EQ(quality.ComputeLensMatchQuality(Gray8Image(0, 0, true), *pair.second, h, 0.5, points), 0.0);

    // A cancel at any of the three questions ends the call with -1.
    for (int at : {1, 2, 3}) {
        // CancelAt counts from the object's first question, so the questions already asked are
        // added to reach the first, second or third of this call.
        quality.CancelAt(quality.ContinueCalls() + at);
        EXPECT_EQ(quality.ComputeLensMatchQuality(*pair.first, *pair.second, h, 0.5, points), -1.0) << at;
    }
}

TEST(LensMatchQuality, ReducedImagesHaveALongerSideOf400)
{
    struct Case {
        int width, height, reducedWidth, reducedHeight;
    };
    // The last case shows the rounding: 333 * 400 / 1000 = 133.2 becomes 133. A 400 x 300 image
    // keeps its size.
    const Case cases[] = {{1600, 1200, 400, 300}, {1200, 1600, 300, 400}, {400, 300, 400, 300}, {1000, 333, 400, 133}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        CtvMatchQualityComputer::ReducedSize(c.width, c.height, w, h);
        EXPECT_EQ(w, c.reducedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.reducedHeight) << c.width << "x" << c.height;
    }
}

}  // namespace
