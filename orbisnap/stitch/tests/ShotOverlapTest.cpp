/*
 * Checks how much of one shot's image another shot covers, computed on the sphere or through a
 * homography, and the polygon helpers for such work. Spherical areas are compared with fixed
 * figures and with a count that casts a ray through sampled pixels, then bounded for random
 * cameras. Homography areas are worked out by hand, including corners that fall behind the
 * horizon. In both computations a last flag of true asks only whether there is overlap, and the
 * area must then stay at its preset -1.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "stitch/ShotOverlap.h"

namespace {

const CtvVect2<double> kShotSize(640, 480);

CtvCameraParameters Shot(double turnAboutY)
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(0, turnAboutY, 0);
    return CtvCameraParameters(320, 240, 600, 0, r);
}

// The overlap counted pixel by pixel: the area of shot 1's image whose rays shot 2 sees inside its
// own image.
double SampledOverlap(const CtvCameraParameters& params1, const CtvCameraParameters& params2)
{
    const CtvDisto1Camera camera1 = params1.GetDisto1Camera(), camera2 = params2.GetDisto1Camera();
    // Samples sit at the centres of 2 x 2 pixel cells and each counts for 4 square pixels. Full
    // coverage therefore gives 320 * 240 * 4 = 307,200, exactly the image's area.
    const double step = 2;
    double area = 0;
    for (double y = step / 2; y < kShotSize.y; y += step)
        for (double x = step / 2; x < kShotSize.x; x += step) {
            const CtvVect3<double> direction = camera1.PixelToDirection(CtvVect2<double>(x, y));
            const CtvVect3<double> inCamera2 = camera2.frame.GetRotation() * direction;
            // A direction behind camera 2 must be dropped before projecting: dividing by a
            // negative z could mirror it into the image and count it as seen.
            if (inCamera2.z <= 0)
                continue;
            const CtvVect2<double> p = camera2.Project(inCamera2);
            if (p.x >= 0 && p.x < kShotSize.x && p.y >= 0 && p.y < kShotSize.y)
                area += step * step;
        }
    return area;
}

TEST(ShotOverlap, SphericalOverlapShrinksAsTheSecondShotTurnsAway)
{
    struct Case {
        double turn;
        double expected;  // square pixels
        bool overlaps;
    };
    const Case cases[] = {
        {0.0, 640 * 480, true},  // identical cameras: the whole image
        {0.2, 230000, true},
        {0.5, 142000, true},
        {1.0, 0, false},  // beyond the horizontal field of view of about 0.98
    };
    for (const Case& c : cases) {
        // Preset to -1 so that the last case proves a 0 is written when the shots do not meet.
        double area = -1;
        EXPECT_EQ(ComputeSphericalOverlap(Shot(0), kShotSize, Shot(c.turn), kShotSize, false, area), c.overlaps)
            << c.turn;
        // Half a percent of the expected area, 1150 square pixels for 230,000. Where 0 is expected
        // the relative part vanishes and only 1e-6 is allowed.
        EXPECT_NEAR(area, c.expected, 0.005 * c.expected + 1e-6) << c.turn;
        // The corner quads are straight in longitude and latitude, so the area is close to, not
        // equal to, the one counted pixel by pixel.
        EXPECT_NEAR(area, SampledOverlap(Shot(0), Shot(c.turn)), 0.05 * c.expected + 1e-6) << c.turn;
        double untouched = -1;
        EXPECT_EQ(ComputeSphericalOverlap(Shot(0), kShotSize, Shot(c.turn), kShotSize, true, untouched), c.overlaps)
            << c.turn;
        EXPECT_EQ(untouched, -1);
    }
}

TEST(ShotOverlap, SphericalOverlapStaysInItsBuffersForAnyCameras)
{
    // Under the address sanitizer: random poses, focal lengths (fields of view up to nearly half a
    // turn), sizes and distortion. Measured on either shot, the overlap lies between 0 and that
    // shot's area: the search divides it by that area.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> angle(-3.1, 3.1), focal(50, 3000), side(10, 4000), k(-0.3, 0.3);
    for (int trial = 0; trial < 2000; ++trial) {
        CtvMatrix33 r1, r2;
        // The middle angle is halved to stay within 1.55, just short of a quarter turn; the outer
        // two cover nearly the full circle.
        r1.SetFromAnglesZYX(angle(random), angle(random) / 2, angle(random));
        r2.SetFromAnglesZYX(angle(random), angle(random) / 2, angle(random));
        const CtvVect2<double> size1(side(random), side(random)), size2(side(random), side(random));
        const CtvCameraParameters p1(size1.x / 2, size1.y / 2, focal(random), k(random), r1);
        const CtvCameraParameters p2(size2.x / 2, size2.y / 2, focal(random), k(random), r2);
        // Each pair is measured both ways round, because the area is in pixels of the first shot
        // and so has a different upper bound after the swap.
        for (bool swapped : {false, true}) {
            const CtvCameraParameters& first = swapped ? p2 : p1;
            const CtvVect2<double>& firstSize = swapped ? size2 : size1;
            double area = -1;
            const bool overlaps = ComputeSphericalOverlap(first, firstSize, swapped ? p1 : p2,
                swapped ? size1 : size2, false, area);
            EXPECT_GE(area, 0) << "trial " << trial << (swapped ? ", swapped" : "");
            EXPECT_LE(area, firstSize.x * firstSize.y) << "trial " << trial << (swapped ? ", swapped" : "");
            EXPECT_EQ(overlaps, area > 0) << "trial " << trial << (swapped ? ", swapped" : "");
            double untouched = -1;
            ComputeSphericalOverlap(first, firstSize, swapped ? p1 : p2, swapped ? size1 : size2, true, untouched);
            EXPECT_EQ(untouched, -1);
        }
    }
}

TEST(ShotOverlap, HomographyOverlapClipsToTheImage)
{
    double area = -1;
    const CtvMatrix33 identity;
    EXPECT_TRUE(ComputeHomographyOverlap(CtvVect2<double>(100, 100), CtvVect2<double>(0, 0),
        CtvVect2<double>(100, 100), identity, false, area));
    // Both sides run from 0.5 to 100.5 and are cut at 100, leaving 99.5 each.
    EXPECT_DOUBLE_EQ(area, 99.5 * 99.5);  // the square shifted by half a pixel, clipped

    // Shifted half out of the image.
    const CtvMatrix33 shift(1, 0, 49.5, 0, 1, 0, 0, 0, 1);
    EXPECT_TRUE(ComputeHomographyOverlap(CtvVect2<double>(100, 100), CtvVect2<double>(0, 0),
        CtvVect2<double>(100, 100), shift, false, area));
    // With the same half pixel, x starts at 49.5 + 0.5 = 50 and is cut at 100, so 50 columns
    // remain.
    EXPECT_DOUBLE_EQ(area, 50 * 99.5);

    // Every corner behind: nothing survives the horizon, and area is left alone.
    const CtvMatrix33 behind(1, 0, 0, 0, 1, 0, 0, 0, -1);
    area = -1;
    EXPECT_FALSE(ComputeHomographyOverlap(CtvVect2<double>(100, 100), CtvVect2<double>(0, 0),
        CtvVect2<double>(100, 100), behind, false, area));
    EXPECT_FALSE(ComputeHomographyOverlap(CtvVect2<double>(100, 100), CtvVect2<double>(0, 0),
        CtvVect2<double>(100, 100), behind, true, area));
    EXPECT_EQ(area, -1);

    // Half the corners behind: the horizon crossings keep the part in front.
    const CtvMatrix33 straddling(1, 0, 0, 0, 1, 0, -0.02, 0, 1);  // w = 1 − x/50
    // The left corners have w = 1 and the right ones w = -1, so the horizon crosses at x = 50. The
    // flag is true, so the area keeps the -1 set above.
    EXPECT_TRUE(ComputeHomographyOverlap(CtvVect2<double>(1000, 1000), CtvVect2<double>(0, 0),
        CtvVect2<double>(100, 100), straddling, true, area));
    EXPECT_EQ(area, -1);
}

TEST(ShotOverlap, HomographyBetweenCamerasFollowsTheRays)
{
    const CtvCameraParameters first = Shot(0), second = Shot(0.3);
    // Without distortion a turn between two cameras maps pixels by a 3 x 3 matrix exactly, so the
    // homography must agree with going out along the ray and back to within rounding.
    const CtvMatrix33 h = HomographyBetweenCameras(first, second);
    const CtvVect2<double> p(500, 100);
    CtvVect2<double> mapped;
    ASSERT_TRUE(CtvMatrix33::ApplyHomography(h, p, mapped));
    const CtvVect2<double> expected =
        second.GetDisto1Camera().DirectionToPixel(first.GetDisto1Camera().PixelToDirection(p));
    EXPECT_NEAR(mapped.x, expected.x, 1e-9);
    EXPECT_NEAR(mapped.y, expected.y, 1e-9);
}

TEST(ShotOverlap, PolygonHelpers)
{
    CtvVect2<double> points[3] = {{-3.0, 0.1}, {3.0, 0.2}, {2.0, 0.3}};
    // Longitudes move by a full turn to lie near the reference. From 3.0, the point at -3.0 is 6
    // away and becomes about 3.283, only 0.283 away; 3.0 itself stays.
    UnwrapLongitudes(CtvVect2<double>(3.0, 0), points, 3);
    EXPECT_DOUBLE_EQ(points[0].x, -3.0 + 6.283185307179586);
    EXPECT_EQ(points[1].x, 3.0);
    UnwrapLongitudes(CtvVect2<double>(-3.0, 0), points + 1, 1);
    EXPECT_DOUBLE_EQ(points[1].x, 3.0 - 6.283185307179586);

    const CtvVect2<double> square[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same square in the opposite order: the area must come out positive whichever way the
    // corners run.
    const CtvVect2<double> clockwise[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    EXPECT_EQ(PolygonArea(square, 4), 1);
    EXPECT_EQ(PolygonArea(clockwise, 4), 1);
    EXPECT_EQ(PolygonArea(square, 0), 0);
    EXPECT_TRUE(PointInPolygon(CtvVect2<double>(0.5, 0.5), square, 4));
    EXPECT_FALSE(PointInPolygon(CtvVect2<double>(2, 0.5), square, 4));
    EXPECT_FALSE(PointInPolygon(CtvVect2<double>(0.5, -1), square, 4));

    struct Case {
        CtvVect3<double> h;
        CtvVect2<double> expected;
    };
    // Half a unit is added before dividing by the size of w, whatever its sign: (3 + 0.5) / 2 =
    // 1.75. With w = 0 each coordinate goes to 100000 if positive and to -100000 otherwise, zero
    // included.
    const Case cases[] = {
        {{3, 5, 2}, {1.75, 2.75}},
        {{3, 5, -2}, {1.75, 2.75}},
        {{3, -5, 0}, {100000, -100000}},
        {{0, 0, 0}, {-100000, -100000}},
    };
    for (const Case& c : cases) {
        const CtvVect2<double> p = DehomogenizePoint(c.h);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
    }
}

TEST(ShotOverlap, QuadClipKeepsTheCommonPart)
{
    const CtvVect2<double> quad[4] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const CtvVect2<double> shifted[4] = {{2, 1}, {6, 1}, {6, 3}, {2, 3}};  // half of it inside
    // Eight entries suffice: cutting a convex quad along four edges adds at most one corner per
    // edge, 4 + 4.
    CtvVect2<double> out[8];
    const int n = ClipPolygonByQuad(quad, shifted, 4, out);
    // The common part runs from 2 to 4 in x and from 1 to 3 in y.
    EXPECT_NEAR(PolygonArea(out, n), 4, 1e-12);
    const CtvVect2<double> away[4] = {{10, 10}, {11, 10}, {11, 11}, {10, 11}};
    EXPECT_EQ(ClipPolygonByQuad(quad, away, 4, out), 0);
}

}  // namespace
