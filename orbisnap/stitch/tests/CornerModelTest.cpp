/*
 * Tests the fitting of a corner, a wedge with an apex and two edges, to a window of a grey image.
 * Synthetic images with a known corner go through Fit, whose last argument selects how far it
 * goes: 0 stops at the first estimate, 1 is used for the local search and 2 for the least-squares
 * refinement. The closed forms for how much of a blurred pixel the wedge covers are checked
 * against each other and against a numeric integral, then used to draw the images that the
 * refinement must recover. Some tests call later stages directly, after Fit has set up the window.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "stitch/CstCornerModel.h"
#include "image/CtvImageT.h"

namespace {

using Gray = CtvImageT<CtvGrayT<unsigned char>>;
constexpr double kPi = 3.141592653589793;

// The callback's result is narrowed to unsigned char, so functions given here have to stay within
// 0 to 255 to avoid wrapping.
Gray MakeImage(int width, int height, const std::function<unsigned char(int, int)>& grey)
{
    Gray image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.Row(y)[x].value = grey(x, y);
    return image;
}

// The coverage integrated numerically, independently of the closed forms: the kernel's
// cumulative distribution across the bisector in closed form, Simpson's rule along it, split at
// the kink of |u|.
double KernelTail(double u, double s)  // integral of K from u (>= 0) to infinity
{
    // Integral of s / 4 * (1 + s * v) * exp(-s * v) for v from u upwards. At u = 0 it is 1/2, so
    // the symmetric kernel adds up to 1.
    return (2 + s * u) * std::exp(-s * u) / 4;
}
// KernelTail takes just non-negative distances, so the left half is obtained by symmetry; both
// branches give 1/2 at 0.
double KernelCdf(double u, double s)
{
    return u >= 0 ? 1 - KernelTail(u, s) : KernelTail(-u, s);
}
// Here h is the pixel's position along the bisector from the apex, m its distance from the
// bisector, l the tangent of half the opening and s the sharpness of the blur. At distance hp from
// the apex the wedge reaches l * hp to either side, so each slice adds the kernel along the
// bisector times the share of the kernel across it that falls within that width.
double NumericCoverage(double h, double m, double l, double s)
{
    const auto f = [&](double hp) {
        const double u = std::fabs(h - hp);
        const double k = s / 4 * (1 + s * u) * std::exp(-s * u);
        return k * (KernelCdf(m + l * hp, s) - KernelCdf(m - l * hp, s));
    };
    const auto simpson = [&](double a, double b) {
        // Has to be even: Simpson's rule weighs the two ends 1, odd points 4 and the other even
        // points 2.
        const int n = 20000;
        const double step = (b - a) / n;
        double sum = f(a) + f(b);
        for (int i = 1; i < n; ++i)
            sum += f(a + i * step) * (i % 2 ? 4 : 2);
        return sum * step / 3;
    };
    // The integral really runs to infinity. At 60 / s past the pixel the kernel has decayed by
    // exp(-60), far below the tolerance of the comparison. The lower limit is 0 because the wedge
    // has no part behind its apex.
    const double end = std::max(h, 0.0) + 60 / s;
    return h > 0 ? simpson(0, h) + simpson(h, end) : simpson(0, end);
}

// Selects the closed form by where the pixel lies; a pixel exactly on an edge counts as inside.
// With l = 0.5 and h = 2 the edge is at m = 1, so m = 0.5 is inside and m = 3 beside. Not for l =
// 1, where the general forms would divide by zero; the right-angle forms take over there.
double Coverage(double h, double m, double l, double s)
{
    if (h >= 0 && l * h >= m)
        return WedgeInside(h, m, l, s);
    if (h >= 0)
        return WedgeBeside(h, m, l, s);
    return WedgeBehind(h, m, l, s);
}

}  // namespace

TEST(CornerModel, RefusesWindowsOutsideTheImageAndBadHalfSizes)
{
    const Gray image = MakeImage(40, 30, [](int x, int) { return x < 20 ? 10 : 200; });
    const Gray empty(0, 0);
    struct Case {
        const Gray* image;
        double x, y;
        int halfSize;
        bool refused;
    };
    // With t = x + 0.5 and u = y + 0.5, a window of half size c is accepted from c up to, but not
    // including, the image's side minus c. For c = 5 and width 40, x = 4.5 gives t = 5 and passes,
    // while x = 34.5 gives t = 35 and is refused.
    const Case cases[] = {
        {&image, 20, 15, 5, false},
        {&image, 4.4, 15, 5, true},  // t = 4.9 < c
        {&image, 4.5, 15, 5, false},  // t = c
        {&image, 34.5, 15, 5, true},  // t = width - c
        {&image, 20, 3, 5, true},
        {&image, 20, 25, 5, true},  // u = height - c
        {&image, 20, 15, 0, true},
        {&image, 20, 15, 128, true},
        {&empty, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        CstCornerModel model;
        // A marker that no accepted fit in this table would be expected to need: if it survives,
        // the refused call left the apex alone.
        model.apexX = -7;
        model.Fit(*c.image, c.x, c.y, static_cast<uint8_t>(c.halfSize), 0);
        EXPECT_EQ(model.refused, c.refused ? 1 : 0) << c.x << ", " << c.y << " c " << c.halfSize;
        if (c.refused) {
            EXPECT_EQ(model.apexX, -7) << "a refused fit changes nothing else";
        }
    }
}

TEST(CornerModel, UniformWindowPutsBothEdgesAtTheFirstBorderPixel)
{
    const Gray image = MakeImage(30, 30, [](int, int) { return 90; });
    CstCornerModel model;
    model.Fit(image, 15, 15, 5, 0);
    ASSERT_EQ(model.refused, 0);
    EXPECT_EQ(model.xMin, 10);
    EXPECT_EQ(model.yMax, 20);
    // Without any contrast no border pixel beats another, so both edges stay at the window's
    // corner (10, 10) and the opening between them is 0.
    EXPECT_EQ(model.firstEdgeX, 10);
    EXPECT_EQ(model.firstEdgeY, 10);
    EXPECT_EQ(model.secondEdgeX, 10);
    EXPECT_EQ(model.secondEdgeY, 10);
    EXPECT_EQ(model.openingAngle, 0);
    // With the last argument 0 the score stays at -1; the local search below gives 0 for a uniform
    // window.
    EXPECT_EQ(model.score, -1);
}

TEST(CornerModel, DarkQuadrantGivesARightAngleOpeningIntoIt)
{
    // Each quadrant dark in turn, its corner at the window's centre (15.5, 15.5), between pixels.
    // The estimate puts each edge point on the border pixel beside the step, half a pixel off.
    struct Case {
        int sx, sy;  // signs of the dark quadrant
        double bisector;
    };
    // Angles run from the x axis towards growing y and are expected within one positive turn, so
    // the quadrant (-1, -1) has 5 pi / 4 and not -3 pi / 4.
    const Case cases[] = {{1, 1, kPi / 4}, {-1, 1, 3 * kPi / 4}, {-1, -1, 5 * kPi / 4}, {1, -1, 7 * kPi / 4}};
    for (const Case& c : cases) {
        const Gray image = MakeImage(31, 31, [&](int x, int y) {
            const bool dark = (x - 15.5) * c.sx > 0 && (y - 15.5) * c.sy > 0;
            return dark ? 20 : 220;
        });
        CstCornerModel model;
        model.Fit(image, 15.5, 15.5, 8, 0);
        ASSERT_EQ(model.refused, 0);
        // Half a pixel at a distance of about 8 turns an edge by roughly 0.06; two edges can add
        // up to about 0.125, which the tolerance of 0.15 allows.
        EXPECT_NEAR(model.openingAngle, kPi / 2, 0.15) << c.sx << c.sy;
        EXPECT_NEAR(model.bisectorAngle, c.bisector, 0.15) << c.sx << c.sy;
        EXPECT_NEAR(model.bisectorX, 15.5 + 10 * std::cos(model.bisectorAngle), 1e-12);
        // Both edge lines pass through the apex and their edge point.
        for (const double* line : {model.firstLine, model.secondLine})
            EXPECT_NEAR(line[0] * model.apexX + line[1] * model.apexY + line[2], 0, 1e-9);
        EXPECT_NEAR(model.firstLine[0] * model.firstEdgeX + model.firstLine[1] * model.firstEdgeY
                + model.firstLine[2],
            0, 1e-9);
    }
}

TEST(CornerModel, AnglesFromEdgePointsKeepTheWedgeOfAtMostHalfATurn)
{
    // Apex at (10, 10); edge points given by their angles.
    struct Case {
        double a1, a2;
        double opening, bisector;
        bool exchanged;
    };
    // Fourth row: d = 5.0 - 0.2 = 4.8 exceeds pi, so the opening is 2 pi - 4.8, about 1.48. The
    // mean angle 2.6 points into the larger wedge and therefore turns by pi.
    const Case cases[] = {
        {0, kPi, kPi, kPi / 2, false},  // opposite edges: d = pi exactly
        {0.5, 1.5, 1.0, 1.0, false},
        {1.5, 0.5, 1.0, 1.0, true},  // d < 0, -d < pi
        {0.2, 5.0, 2 * kPi - 4.8, 2.6 + kPi, true},  // d > pi: the bisector turns
        {kPi, 0, kPi, kPi / 2 + kPi, false},  // d = -pi: the bisector turns, no exchange
    };
    for (const Case& c : cases) {
        CstCornerModel model;
        // The method is fed by hand, without Fit: it needs just the apex and the two edge points.
        // Their distance of 5 does not affect the angles.
        model.apexX = model.apexY = 10;
        model.firstEdgeX = 10 + 5 * std::cos(c.a1);
        model.firstEdgeY = 10 + 5 * std::sin(c.a1);
        model.secondEdgeX = 10 + 5 * std::cos(c.a2);
        model.secondEdgeY = 10 + 5 * std::sin(c.a2);
        // The two edge points differ in x in each case above, so a changed firstEdgeX reveals an
        // exchange.
        const double firstX = model.firstEdgeX;
        model.AnglesFromEdgePoints();
        EXPECT_NEAR(model.openingAngle, c.opening, 1e-9) << c.a1 << " " << c.a2;
        EXPECT_NEAR(model.bisectorAngle, c.bisector, 1e-9) << c.a1 << " " << c.a2;
        EXPECT_EQ(model.firstEdgeX != firstX, c.exchanged) << c.a1 << " " << c.a2;
    }
}

TEST(CornerWedge, ClosedFormsMeetContinuouslyAndTendToTheRightAngle)
{
    const double s = 1.3;
    for (const double l : {0.3, 0.8, 1.7, 3.0}) {
        for (const double h : {0.5, 2.0, 4.5}) {
            // On the wedge's edge itself, where the inside and beside forms must agree.
            const double m = l * h;
            EXPECT_NEAR(WedgeInside(h, m, l, s), WedgeBeside(h, m, l, s), 1e-9) << l << " " << h;
        }
        for (const double m : {0.0, 0.7, 3.0}) {
            EXPECT_NEAR(WedgeBeside(0, m, l, s), WedgeBehind(0, m, l, s), 1e-9) << l << " " << m;
            EXPECT_NEAR(WedgeBeside(0, m, l, s), WedgeBehind(-1e-12, m, l, s), 1e-9) << l << " " << m;
        }
    }
    for (const double m : {0.0, 1.0, 2.5}) {
        EXPECT_NEAR(WedgeInsideRightAngle(m, m, s), WedgeBesideRightAngle(m, m, s), 1e-9);
        EXPECT_NEAR(WedgeBesideRightAngle(0, m, s), WedgeBehindRightAngle(0, m, s), 1e-9);
    }
    // Four right-angle wedges around one apex fill the plane, and the kernel is the same in all
    // four, so each covers a quarter.
    EXPECT_NEAR(WedgeInsideRightAngle(0, 0, s), 0.25, 1e-12);
    EXPECT_NEAR(WedgeBehindRightAngle(0, 0, s), 0.25, 1e-12);
    // Near l = 1 the general forms lose digits to the division by (l^2 - 1)^3, so compare a little
    // away from it.
    const double l = 1.01;
    // One pixel inside, one beside and one behind. The wide tolerance of 0.01 allows for the true
    // difference between l = 1.01 and l = 1.
    for (const auto& [h, m] : {std::pair{2.0, 1.0}, std::pair{1.0, 2.0}, std::pair{-1.0, 0.5}}) {
        EXPECT_NEAR(Coverage(h, m, l, s),
            h < 0 ? WedgeBehindRightAngle(h, m, s)
                  : (h >= m ? WedgeInsideRightAngle(h, m, s) : WedgeBesideRightAngle(h, m, s)),
            0.01)
            << h << " " << m;
    }
}

TEST(CornerWedge, ClosedFormsAgreeWithTheCoverageIntegral)
{
    struct Case {
        double h, m, l, s;
    };
    // For each of l = 0.5, 2 and 1 there is one pixel inside, one beside and one behind the apex,
    // so all six closed forms are used.
    const Case cases[] = {
        {2.0, 0.5, 0.5, 1.0}, {2.0, 3.0, 0.5, 1.0}, {-1.5, 0.4, 0.5, 1.0}, {0.3, 0.1, 2.0, 0.7},
        {1.0, 4.0, 2.0, 0.7}, {-0.5, 2.0, 2.0, 0.7}, {3.0, 1.0, 1.0, 1.5}, {1.0, 3.0, 1.0, 1.5},
        {-2.0, 1.0, 1.0, 1.5},
    };
    for (const Case& c : cases) {
        const bool right = std::fabs(c.l - 1) <= 1e-4;
        double closed;
        if (right)
            closed = c.h < 0 ? WedgeBehindRightAngle(c.h, c.m, c.s)
                             : (c.h >= c.m ? WedgeInsideRightAngle(c.h, c.m, c.s)
                                           : WedgeBesideRightAngle(c.h, c.m, c.s));
        else
            closed = Coverage(c.h, c.m, c.l, c.s);
        EXPECT_NEAR(closed, NumericCoverage(c.h, c.m, c.l, c.s), 1e-4)
            << "h " << c.h << " m " << c.m << " l " << c.l << " s " << c.s;
    }
}

TEST(CornerRefinement, UniformWindowEndsTheLocalSearchAtOnce)
{
    const Gray image = MakeImage(30, 30, [](int, int) { return 77; });
    CstCornerModel model;
    model.Fit(image, 14.2, 14.7, 5, 1);
    ASSERT_EQ(model.refused, 0);
    EXPECT_EQ(model.score, 0);
    // ceil(x + 0.5): one pixel beyond the nearest.
    EXPECT_EQ(model.apexX, 15);
    // 14.7 + 0.5 = 15.2 rounds up to 16, just as 14.2 + 0.5 = 14.7 gives 15 for x.
    EXPECT_EQ(model.apexY, 16);
}

TEST(CornerRefinement, ASplitWithOneEmptySideScoresTheLargestFloat)
{
    const Gray image = MakeImage(30, 30, [](int x, int) { return x < 15 ? 0 : 255; });
    CstCornerModel model;
    model.Fit(image, 15, 15, 5, 0);
    // Edge points on the apex's row: the wedge of opening 0 holds no pixel off that row.
    model.firstEdgeX = model.secondEdgeX = 20;
    model.firstEdgeY = model.secondEdgeY = 15;
    double score, inside, outside;
    // Replaces the 15 set above. The apex's y of 15.5 runs between two pixel rows, so the wedge of
    // zero opening contains no pixel.
    model.firstEdgeY = model.secondEdgeY = 15.5;
    model.ComputeRegionStatistics(15.25, 15.5, score, inside, outside);
    EXPECT_EQ(score, CstCornerModel::kNoScore);
    // Both means are reported as -1, although just one side is empty.
    EXPECT_EQ(inside, -1);
    EXPECT_EQ(outside, -1);
}

TEST(CornerRefinement, ApexOutsideTheWindowGivesTheLargestResiduals)
{
    const Gray image = MakeImage(30, 30, [](int x, int y) { return (x + y) % 256; });
    CstCornerModel model;
    model.Fit(image, 15, 15, 3, 0);
    // The first value puts the apex half a pixel past the window's right border.
    const double p[7] = {model.xMax + 0.5, 15, 0.3, 1.0, 1.0, 100, 50};
    // Half size 3 gives 7 * 7 = 49 pixels. Starting at 0 shows that each residual is really
    // written.
    std::vector<double> r(49, 0.0);
    CornerResiduals(&model, 49, 7, p, r.data());
    for (const double v : r)
        EXPECT_EQ(v, 3.4028234663852886e38);
}

TEST(CornerRefinement, LeastSquaresRefitsABlurredWedge)
{
    const double apexX = 20.3, apexY = 19.6, bisector = 0.9, opening = 1.3, s = 1.2;
    const double inside = 190, outside = 40;
    const double l = std::tan(opening / 2);
    const Gray image = MakeImage(41, 41, [&](int x, int y) {
        const double dx = x - apexX, dy = y - apexY;
        // Turns the pixel's offset from the apex into the coordinates of the closed forms: along
        // the bisector, then its distance from it.
        const double h = dy * std::sin(bisector) + dx * std::cos(bisector);
        const double m = std::fabs(dy * std::cos(bisector) - dx * std::sin(bisector));
        // The added 0.5 makes the cast round to nearest. A coverage of 0.25 gives 40 + 37.5 + 0.5
        // = 78.
        return static_cast<unsigned char>(outside + Coverage(h, m, l, s) * (inside - outside) + 0.5);
    });
    CstCornerModel model;
    model.Fit(image, 20, 20, 8, 2);
    ASSERT_EQ(model.refused, 0);
    EXPECT_NEAR(model.apexX, apexX, 0.1);
    EXPECT_NEAR(model.apexY, apexY, 0.1);
    EXPECT_NEAR(model.openingAngle, opening, 0.02);
    EXPECT_NEAR(model.bisectorAngle, bisector, 0.02);
    EXPECT_NEAR(model.meanInside, inside, 2);
    // The edge points lie on the window border along the fitted edges.
    const double a1 = model.bisectorAngle - model.openingAngle / 2;
    EXPECT_NEAR(std::atan2(model.firstEdgeY - model.apexY, model.firstEdgeX - model.apexX), a1, 1e-9);
    // The first edge leaves at 0.9 - 0.65 = 0.25 from the x axis and meets the right border, x =
    // 28, near y = 21.6, well before the bottom.
    EXPECT_TRUE(model.firstEdgeX == model.xMax || model.firstEdgeY == model.yMax);
}

TEST(CornerRefinement, AnOpeningAboveHalfATurnIsFolded)
{
    // A dark right-angle wedge; the fit starts from the complementary description (opening
    // 3 pi / 2, bisector turned, levels exchanged) and stays there, so the result is folded back.
    const double bisector = 0.7;
    const double l = std::tan(kPi / 4);
    const Gray image = MakeImage(41, 41, [&](int x, int y) {
        const double dx = x - 20.0, dy = y - 20.0;
        const double h = dy * std::sin(bisector) + dx * std::cos(bisector);
        const double m = std::fabs(dy * std::cos(bisector) - dx * std::sin(bisector));
        const double w = h >= 0 ? (l * h >= m ? WedgeInsideRightAngle(h, m, 1) : WedgeBesideRightAngle(h, m, 1))
                                : WedgeBehindRightAngle(h, m, 1);
        // Level 200 outside and 30 inside: a coverage of 0.25, as at the apex, gives 200 - 42.5 +
        // 0.5 = 158.
        return static_cast<unsigned char>(200 + w * (30 - 200) + 0.5);
    });
    CstCornerModel model;
    // Sets up the window and pixels; the parameters of its estimate are then overwritten so that
    // the refinement starts from the other description of the same picture.
    model.Fit(image, 20, 20, 8, 0);
    model.bisectorAngle = bisector + kPi;
    model.openingAngle = 1.5 * kPi;
    model.meanInside = 200;
    model.meanOutside = 30;
    model.RefineByLeastSquares();
    EXPECT_LE(model.openingAngle, kPi);
    // Folding takes 2 pi - 3 pi / 2 = pi / 2, turns the bisector back by pi and exchanges the two
    // levels; all three have to change together to describe the same wedge.
    EXPECT_NEAR(model.openingAngle, kPi / 2, 0.05);
    EXPECT_NEAR(model.bisectorAngle, bisector, 0.05);
    // Folded, the inside is the dark wedge again.
    EXPECT_NEAR(model.meanInside, 30, 3);
    EXPECT_NEAR(model.meanOutside, 200, 3);
}
