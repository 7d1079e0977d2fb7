/*
 * Checks how a gray 8-bit mask is faded around outlines. Small masks are feathered and their
 * pixels compared with 255 times a Gaussian of the distance to the nearest outline segment, cut to
 * an integer. One test works that distance out by brute force as a reference, another compares the
 * polygon entry point with FeatherMask byte by byte. The line, nearest-point and weight functions
 * are called directly in the last test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "image/CtvImageT.h"
#include "image/MaskFeathering.h"

namespace {

using Mask = CtvImageT<CtvGrayT<unsigned char>>;
constexpr double kSigma = 20;

unsigned char At(const Mask& mask, int x, int y) { return mask.Row(y)[x].value; }

// The distance from a pixel to the nearest segment of the outlines, exactly.
double NearestSegment(const std::vector<FeatherOutline>& outlines, double x, double y)
{
    double best = 1e300;
    for (const FeatherOutline& outline : outlines)
        for (size_t k = 1; k < outline.size(); ++k) {
            const double ax = outline[k - 1].x, ay = outline[k - 1].y, bx = outline[k].x, by = outline[k].y;
            const double l = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
            // Projects the point on the segment and limits it to the ends: for (0,0)-(10,0) and
            // the point (15,-2), 150 / 100 = 1.5 becomes 1, the end (10,0). A segment of zero
            // length takes its first node, as the division would be 0 / 0.
            const double t = l == 0 ? 0 : std::clamp(((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / l, 0.0, 1.0);
            best = std::min(best, std::hypot(ax + t * (bx - ax) - x, ay + t * (by - ay) - y));
        }
    return best;
}

TEST(MaskFeathering, OutsidePixelsFadeWithTheDistanceToTheOutline)
{
    Mask mask(200, 200);
    const std::vector<FeatherOutline> outlines = {{CtvPoint(50, 100), CtvPoint(150, 100)}};
    FeatherMask(mask, kSigma, outlines);
    struct Case {
        int y;
        int expected;
    };
    // Column 100 lies over the middle of the segment, so the distance is the difference in rows.
    // Row 162 is what shows the window: the formula alone would still give 255 exp(-4.805) = 2.09
    // there, not 0.
    const Case cases[] = {
        {100, 255},  // on the outline
        {120, 154},  // sigma away: 255 exp(-1/2)
        {80, 154},
        {140, 34},  // two sigma: 255 exp(-2)
        {160, 2},  // 60: the window ends 3 sigma + 1 beyond the outline
        {162, 0},
        {199, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(mask, 100, c.y), c.expected) << "row " << c.y;
}

TEST(MaskFeathering, PropagationFindsTheNearestSegmentAllRound)
{
    Mask mask(160, 140);
    // A closed outline with a slanted side, and an open one crossing it.
    const std::vector<FeatherOutline> outlines = {
        {CtvPoint(40, 30), CtvPoint(110, 45), CtvPoint(90, 100), CtvPoint(35, 80), CtvPoint(40, 30)},
        {CtvPoint(60, 120), CtvPoint(130, 60)},
    };
    FeatherMask(mask, 12, outlines);
    int off = 0;
    for (int y = 0; y < 140; ++y)
        for (int x = 0; x < 160; ++x) {
            const int expected = static_cast<int>(255 * GaussianWeight(NearestSegment(outlines, x, y), 12));
            const int difference = std::abs(At(mask, x, y) - expected);
            // Sigma 12 puts the window's end at 37 pixels, where the formula has fallen to 255
            // exp(-4.753) = 2.2, so a pixel cut to 0 there is at most 2 off.
            ASSERT_LE(difference, 2) << x << ", " << y;
            off += difference != 0;
        }
    // Off by a level or two: pixels past the window (0 instead of a faint 1 or 2), and a few where
    // the propagated offsets miss the exact nearest point by a fraction of a pixel.
    EXPECT_LT(off, 160 * 140 / 20);
}

// Inside is told by the mask's own value, not by the outline: pixels that are already non-zero
// keep it, even 77 on a node where a zero pixel would become 255.
TEST(MaskFeathering, InsidePixelsKeepTheirValue)
{
    Mask mask(100, 100);
    for (int y = 40; y < 60; ++y)
        for (int x = 40; x < 60; ++x)
            mask.Row(y)[x].value = 77;
    FeatherMask(mask, kSigma, {{CtvPoint(40, 40), CtvPoint(59, 40), CtvPoint(59, 59), CtvPoint(40, 59), CtvPoint(40, 40)}});
    EXPECT_EQ(At(mask, 40, 40), 77);
    EXPECT_EQ(At(mask, 50, 50), 77);
    EXPECT_EQ(At(mask, 50, 39), 254);  // one pixel out
    EXPECT_EQ(At(mask, 50, 20), static_cast<int>(255 * GaussianWeight(20, kSigma)));
}

TEST(MaskFeathering, MaskPolygonsAreClosedAndOnlyGrayMasksOfModeZeroTaken)
{
    // The square's nodes once: its left edge, from the last node back to the first, fades too.
    Mask mask(100, 100);
    ASSERT_TRUE(CtvImageApplyMaskPolygons(mask, 0, kSigma,
        {{CtvPoint(40, 40), CtvPoint(59, 40), CtvPoint(59, 59), CtvPoint(40, 59)}}));
    Mask closed(100, 100);
    FeatherMask(closed, kSigma, {{CtvPoint(40, 40), CtvPoint(59, 40), CtvPoint(59, 59), CtvPoint(40, 59), CtvPoint(40, 40)}});
    for (int y = 0; y < 100; ++y)
        ASSERT_EQ(std::memcmp(mask.Row(y), closed.Row(y), 100), 0) << "row " << y;
    // Without the closing edge the nearest node would be (40,59), 9.06 away, and the value 230
    // instead of 254.
    EXPECT_EQ(At(mask, 39, 50), 254);  // one pixel left of the closing edge

    Mask untouched(20, 20);
    EXPECT_FALSE(CtvImageApplyMaskPolygons(untouched, 1, kSigma, {{CtvPoint(5, 5), CtvPoint(10, 5)}}));
    EXPECT_EQ(At(untouched, 5, 6), 0);
    CtvImageT<CtvColor> colour(20, 20);
    EXPECT_FALSE(CtvImageApplyMaskPolygons(colour, 0, kSigma, {{CtvPoint(5, 5), CtvPoint(10, 5)}}));
}

TEST(MaskFeathering, OutlinesOnTheLeftOrTopBorderGiveAWindowFromZero)
{
    Mask mask(120, 120);
    FeatherMask(mask, kSigma, {{CtvPoint(0, 40), CtvPoint(0, 80)}, {CtvPoint(50, 0), CtvPoint(90, 0)}});
    EXPECT_EQ(At(mask, 0, 60), 255);
    EXPECT_EQ(At(mask, 30, 60), static_cast<int>(255 * GaussianWeight(30, kSigma)));
    EXPECT_EQ(At(mask, 70, 0), 255);
    EXPECT_EQ(At(mask, 70, 20), 154);
}

TEST(MaskFeathering, OutlinesWithoutSegmentsChangeNothing)
{
    Mask original(50, 40);
    for (int y = 10; y < 20; ++y)
        for (int x = 5; x < 30; ++x)
            original.Row(y)[x].value = 200;
    // The lone node lies just below the filled block, on a zero pixel, so treating it as a point
    // of the outline would show up as 255.
    const std::vector<std::vector<FeatherOutline>> cases = {
        {},  // no outline
        {{}, {}},  // outlines without nodes
        {{CtvPoint(20, 20)}},  // one node: no segment, nothing reached
    };
    for (const auto& outlines : cases) {
        Mask mask(original);
        FeatherMask(mask, kSigma, outlines);
        for (int y = 0; y < 40; ++y)
            ASSERT_EQ(std::memcmp(mask.Row(y), original.Row(y), 50), 0) << outlines.size() << " outlines, row " << y;
    }
    Mask mask(original);
    // A sigma of 0 would be divided by in the Gaussian, so even pixel (5,5), right on the outline,
    // stays at 0.
    FeatherMask(mask, 0, {{CtvPoint(0, 0), CtvPoint(10, 10)}});  // no width to fade over
    EXPECT_EQ(At(mask, 5, 5), 0);
}

TEST(MaskFeathering, LinesStepAlongTheirLongerAxis)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<std::pair<int, int>> points;
    };
    // Each line has one point per step of the longer axis, both ends included, and the other
    // coordinate is rounded: from (0,0) to (5,2), x = 2 gives 0.8, so y = 1. Negative coordinates
    // come out unclipped.
    const Case cases[] = {
        {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        {4, -1, 1, -1, {{4, -1}, {3, -1}, {2, -1}, {1, -1}}},
        {7, 7, 7, 7, {{7, 7}}},
    };
    for (const Case& c : cases) {
        std::vector<CtvPoint> points;
        RasteriseLine(c.x0, c.y0, c.x1, c.y1, points);
        std::vector<std::pair<int, int>> got;
        for (const CtvPoint& p : points)
            got.emplace_back(p.x, p.y);
        EXPECT_EQ(got, c.points) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }

    const CtvPoint a(0, 0), b(10, 0);
    struct Nearest {
        double px, py, x, y;
    };
    const Nearest nearest[] = {{-5, 3, 0, 0}, {15, -2, 10, 0}, {4, 7, 4, 0}};
    for (const Nearest& n : nearest) {
        const CtvVect2<double> c = ClosestPointOnSegment(a, b, CtvVect2<double>(n.px, n.py));
        EXPECT_DOUBLE_EQ(c.x, n.x);
        EXPECT_DOUBLE_EQ(c.y, n.y);
    }
    // Both ends equal: dividing by the squared length would give NaN, which fails the comparisons
    // below.
    const CtvVect2<double> still = ClosestPointOnSegment(a, a, CtvVect2<double>(3, 3));
    EXPECT_EQ(still.x, 0);
    EXPECT_EQ(still.y, 0);
    EXPECT_DOUBLE_EQ(GaussianWeight(kSigma, kSigma), std::exp(-0.5));
}

}  // namespace
