// The geometry functions against values worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "HvCommon/HvCommonTest.h"
#include "hvdlg/core/Geometrie.h"

namespace {

// Tolerance handed to the geometry functions themselves. Near compares results with its own, much
// tighter default of 1e-9, so the two can be changed independently.
constexpr double kEps = 1e-6;

// One case per row: a name and a check that returns "" when it holds, else what went wrong.
struct Case {
    // Streamed after a failed expectation, so it is what identifies the row in the test output.
    const char* name;
    std::function<std::string()> check;
};

// Returns "" on a match so that several checks can be joined with + and the sum is empty only if
// all of them hold. The tolerance is inclusive, and a NaN fails because its comparison is false.
// The message shows six decimals, so a miss of 1e-8 can print two equal-looking numbers.
std::string Near(double got, double want, double tolerance = 1e-9)
{
    return std::fabs(got - want) <= tolerance ? "" : "got " + std::to_string(got) + ", want " + std::to_string(want);
}

std::string Equal(int got, int want)
{
    return got == want ? "" : "got " + std::to_string(got) + ", want " + std::to_string(want);
}

TEST(Geometrie, EdgeCasesOfThePlaneAndSpaceFunctions)
{
    // The lambdas capture nothing and work on their own locals, so rows can be added, removed or
    // reordered without affecting one another.
    const Case cases[] = {
        {"offset to the right of a segment",
         [] {
             geoPunkt2D a{}, b{};
             // Walking along +x, the right-hand side is -y, so a distance of 2 moves both ends
             // from y = 0 to y = -2.
             const int r = geoParallelStrecke2D({0, 0}, {10, 0}, 2, kEps, &a, &b);
             return Equal(r, 1) + Near(a.x, 0) + Near(a.y, -2) + Near(b.x, 10) + Near(b.y, -2);
         }},
        {"offset of a segment shorter than eps writes nothing",
         [] {
             // The 7s are sentinels: they are still there afterwards only if the function returned
             // 0 without writing its outputs. The segment is 1e-7 long, below kEps.
             geoPunkt2D a{7, 7}, b{7, 7};
             const int r = geoParallelStrecke2D({0, 0}, {0, 1e-7}, 2, kEps, &a, &b);
             return Equal(r, 0) + Near(a.x, 7) + Near(b.y, 7);
         }},
        {"vertical and horizontal lines cross",
         [] {
             double x = 0, y = 0;
             const int r = geoSchnittGeraden2D({3, 0}, {3, 1}, {0, 5}, {1, 5}, &x, &y, kEps);
             return Equal(r, 1) + Near(x, 3) + Near(y, 5);
         }},
        {"two vertical lines do not cross",
         [] {
             double x = 9, y = 9;
             // The lines x = 3 and x = 4 are parallel, so the result is 0 and the preset 9s must
             // survive.
             const int r = geoSchnittGeraden2D({3, 0}, {3, 1}, {4, 0}, {4, 1}, &x, &y, kEps);
             return Equal(r, 0) + Near(x, 9) + Near(y, 9);
         }},
        {"two sloped lines cross",
         [] {
             double x = 0, y = 0;
             // The lines are y = x and y = 2 - x, which gives x = 1, y = 1. Neither is vertical or
             // horizontal, unlike the pair in the earlier crossing case.
             const int r = geoSchnittGeraden2D({0, 0}, {1, 1}, {0, 2}, {1, 1}, &x, &y, kEps);
             return Equal(r, 1) + Near(x, 1) + Near(y, 1);
         }},
        {"segments meeting at an end of the second do not count",
         [] { return Equal(geoSchnittStrecken2D({0, 0}, {10, 0}, {5, 0}, {5, 5}, kEps), 0); }},
        {"crossing segments", [] { return Equal(geoSchnittStrecken2D({0, 0}, {10, 0}, {5, -5}, {5, 5}, kEps), 1); }},
        {"collinear overlapping segments",
         [] { return Equal(geoSchnittStrecken2D({0, 0}, {10, 0}, {5, 0}, {15, 0}, kEps), 2); }},
        {"parallel segments apart", [] { return Equal(geoSchnittStrecken2D({0, 0}, {10, 0}, {0, 1}, {10, 1}, kEps), -1); }},
        {"lines crossing beyond the segments",
         [] { return Equal(geoSchnittStrecken2D({0, 0}, {10, 0}, {20, -5}, {20, 5}, kEps), 0); }},
        {"clockwise square",
         [] {
             // The path goes up, right and down; its shoelace sum is -2, a signed area of -1,
             // hence clockwise. The first point is not repeated at the end.
             const double xs[] = {0, 0, 1, 1}, ys[] = {0, 1, 1, 0};
             return Equal(geoIstImUhrzeigersinn2D(xs, ys, 4), 1);
         }},
        {"counter-clockwise square",
         [] {
             const double xs[] = {1, 1, 0, 0}, ys[] = {0, 1, 1, 0};
             return Equal(geoIstImUhrzeigersinn2D(xs, ys, 4), 0);
         }},
        {"three collinear points count as clockwise",
         [] {
             // The enclosed area is zero here, so neither orientation applies; callers get 1, the
             // same answer as for a clockwise ring.
             const double xs[] = {0, 1, 2}, ys[] = {0, 1, 2};
             return Equal(geoIstImUhrzeigersinn2D(xs, ys, 3), 1);
         }},
        {"no orientation for fewer than three points",
         [] {
             const double xs[] = {0}, ys[] = {0};
             return Equal(geoIstImUhrzeigersinn2D(xs, ys, 0), 0) + Equal(geoIstImUhrzeigersinn2D(xs, ys, 1), 0);
         }},
        {"orienting a counter-clockwise ring clockwise keeps point 0 and the duplicate",
         [] {
             // The ring is (0,0), (1,0), (1,1), (0,1), (0,0). Reversed around its fixed start it
             // becomes (0,0), (0,1), (1,1), (1,0), (0,0), so points 1 and 3 swap while point 2
             // stays in the middle.
             double xs[] = {0, 1, 1, 0, 0}, ys[] = {0, 0, 1, 1, 0};
             const int r = geoRichtePolygonAus2D(1, xs, ys, 5);
             return Equal(r, 1) + Near(xs[1], 0) + Near(ys[1], 1) + Near(xs[3], 1) + Near(ys[3], 0) + Near(xs[4], 0) +
                    Near(ys[4], 0) + Equal(geoIstImUhrzeigersinn2D(xs, ys, 5), 1);
         }},
        {"clean-up drops a point on the line of its neighbours and the closing duplicate",
         [] {
             double xs[] = {0, 5, 10, 10, 0, 0}, ys[] = {0, 0, 0, 10, 10, 0};
             // The count goes in as 6 and comes back as 4: (5,0) and the final (0,0) drop out and
             // the remaining points move up, so (10,0) ends at index 1 and (0,10) at index 3.
             int n = 6;
             geoBereinigePolygon2D(xs, ys, &n, kEps);
             return Equal(n, 4) + Near(xs[1], 10) + Near(ys[1], 0) + Near(xs[3], 0) + Near(ys[3], 10);
         }},
        {"marking gives the same decision",
         [] {
             const double xs[] = {0, 5, 10, 10, 0, 0}, ys[] = {0, 0, 0, 10, 10, 0};
             // Presetting 9 shows that the function writes both values itself, 1 for keep and 0
             // for drop, and does not rely on the caller clearing the array.
             int flags[6] = {9, 9, 9, 9, 9, 9};
             geoMarkierePolygonpunkte2D(xs, ys, flags, 6, kEps);
             std::string s;
             const int want[] = {1, 0, 1, 1, 1, 0};
             for (int i = 0; i < 6; ++i)
                 s += Equal(flags[i], want[i]);
             return s;
         }},
        {"angle with a zero vector", [] { return Near(geoWinkelZwischenVektoren({0, 0, 0}, {1, 0, 0}), 500); }},
        {"angle between axes",
         [] { return Near(geoWinkelZwischenVektoren({1, 0, 0}, {0, 2, 0}), std::numbers::pi / 2); }},
        {"rising vertical segment",
         [] {
             double length = 0, tilt = 0, azimuth = 0;
             const int r = geoRichtungUndLaenge3D({1, 1, 0}, {1, 1, 3}, &length, &tilt, &azimuth);
             // Going up gives a negative tilt, -90 rather than +90. A vertical segment has no
             // direction in plan, and the azimuth is then pinned to 90.
             return Equal(r, 1) + Near(length, 3) + Near(tilt, -90) + Near(azimuth, 90);
         }},
        {"zero segment has no direction",
         [] {
             double length = 0, tilt = 0, azimuth = 0;
             return Equal(geoRichtungUndLaenge3D({1, 1, 1}, {1, 1, 1}, &length, &tilt, &azimuth), 0);
         }},
        {"angle in [0, 2 pi)",
         [] { return Near(geoWinkel0bis2Pi(-1, 0), 1.5 * std::numbers::pi) + Near(geoWinkel0bis2Pi(0, 1), 0); }},
        {"signed distance from a line, left positive",
         [] {
             // The line runs along +x, so left is +y and the sign follows the side of the point.
             // In the last check both line points coincide; the result is then the plain distance
             // from (1,1) to (4,5), the 3-4-5 triangle.
             return Near(geoAbstandPunktGerade2D({0, 0}, {10, 0}, {3, 4}), 4) +
                    Near(geoAbstandPunktGerade2D({0, 0}, {10, 0}, {3, -4}), -4) +
                    Near(geoAbstandPunktGerade2D({1, 1}, {1, 1}, {4, 5}), 5);
         }},
        {"perpendicular foot outside the segment",
         [] {
             geoPunkt2D f{};
             double d = 0;
             // Starts at 1 so that the expected 0 can only come from the function. The foot (12,
             // 0) lies on the infinite line but past the end at x = 10, and foot and distance are
             // still delivered.
             int inside = 1;
             geoLotfusspunkt2D({12, 3}, {0, 0}, {10, 0}, kEps, &f, &d, &inside);
             return Near(f.x, 12) + Near(f.y, 0) + Near(d, 3) + Equal(inside, 0);
         }},
        {"point on a segment", [] { return Equal(geoPunktAufStrecke2D({5, 0}, {0, 0}, {10, 0}, kEps), 1); }},
        {"rotating by 90 degrees is exact",
         [] {
             geoPunkt2D p[] = {{1, 0}};
             geoDrehePunkte2D(p, 1, 90);
             // Compared with == on purpose: a plain cosine of pi/2 in floating point is about
             // 6e-17, not 0, and Near would let that through.
             return Equal(p[0].x == 0 && p[0].y == 1, 1);
         }},
        {"reversing a polygon of fewer than three points leaves it",
         [] {
             double xs[] = {1, 2}, ys[] = {3, 4}, zs[] = {5, 6};
             return Equal(geoKehrePolygonUm3D(xs, ys, zs, 2), 0) + Near(xs[0], 1) + Near(xs[1], 2);
         }},
        {"reversing an open polygon of five points",
         [] {
             // Point 0 stays the start and only points 1 to 4 are reversed, so 0 1 2 3 4 becomes 0
             // 4 3 2 1.
             double xs[] = {0, 1, 2, 3, 4}, ys[5] = {}, zs[5] = {};
             geoKehrePolygonUm3D(xs, ys, zs, 5);
             return Near(xs[0], 0) + Near(xs[1], 4) + Near(xs[2], 3) + Near(xs[3], 2) + Near(xs[4], 1);
         }},
        {"extending an end point away from its neighbour",
         [] {
             geoPunkt3D out{};
             // The plan direction to the neighbour is (0.6, 0.8), from a plan length of 5. A
             // negative distance points away from the neighbour, so -5 gives x = -3 and y = -4.
             const int r = geoVerlaengereEndpunkt3D({0, 0, 0}, {3, 4, 5}, -5, &out);
             return Equal(r, 1) + Near(out.x, -3) + Near(out.y, -4) + Near(out.z, 5);
         }},
        {"no plan direction to extend along",
         [] {
             // Unlike the offset and line-crossing functions above, this one does write its output
             // when it returns 0: the 9s are replaced by the unchanged start point.
             geoPunkt3D out{9, 9, 9};
             const int r = geoVerlaengereEndpunkt3D({1, 2, 3}, {1, 2, 8}, 4, &out);
             return Equal(r, 0) + Near(out.x, 1) + Near(out.y, 2) + Near(out.z, 3);
         }},
        {"line through a plane",
         [] {
             geoPunkt3D out{};
             // The line is x = 1, y = 2 and the plane is z = 0.5, given by a point and its normal,
             // so only z has to be solved for.
             const int r = geoSchnittGeradeEbene({1, 2, -1}, {1, 2, 1}, {0, 0, 0.5}, {0, 0, 1}, &out);
             return Equal(r, 1) + Near(out.x, 1) + Near(out.y, 2) + Near(out.z, 0.5);
         }},
        {"line parallel to a plane",
         [] {
             geoPunkt3D out{};
             return Equal(geoSchnittGeradeEbene({0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, 1}, &out), 0);
         }},
        {"overlapping and contained 3D segments",
         [] {
             // Both functions work with a tolerance of 0.01. A parallel segment 1 away does not
             // overlap, and 5 to 15 overlaps 0 to 10 but is not contained in it, which separates
             // the two functions.
             return Equal(geoStreckenUeberlappen3D({0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, 0.01), 1) +
                    Equal(geoStreckenUeberlappen3D({0, 0, 0}, {10, 0, 0}, {5, 1, 0}, {15, 1, 0}, 0.01), 0) +
                    Equal(geoStreckeEnthaeltStrecke3D({0, 0, 0}, {10, 0, 0}, {2, 0, 0}, {8, 0, 0}, 0.01), 1) +
                    Equal(geoStreckeEnthaeltStrecke3D({0, 0, 0}, {10, 0, 0}, {5, 0, 0}, {15, 0, 0}, 0.01), 0);
         }},
        {"singular linear part has no inverse",
         [] {
             // The second row is twice the first, so the determinant of the upper three rows is 0.
             // The fourth row is the translation and does not help.
             geoMatrix m{{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {5, 5, 5}}}, out{};
             return Equal(geoInverseMatrix(&m, &out), 0);
         }},
    };
    // EXPECT rather than ASSERT, so one failing row does not keep the rest from running.
    for (const Case& c : cases)
        EXPECT_EQ(c.check(), "") << c.name;
}

TEST(Geometrie, OffsetPolylineMeetsAtTheCornersAndExtendsItsEnds)
{
    // An L in plan, rising by 1 per point, offset by 1 to the right, lifted by 2, start extended by 1.
    const geoPunkt3D points[] = {{0, 0, 0}, {10, 0, 1}, {10, 10, 2}};
    geoPunkt3D out[3] = {};
    // A return of 1 is required before the points are read. The arguments are offset, lift,
    // extension at the start, extension at the end, then the count and the arrays.
    ASSERT_EQ(geoParallelPolylinie3D(1, 2, 1, 0, 3, points, out), 1);
    // The first segment moves right to y = -1, and the extension pulls its start back from x = 0
    // to x = -1.
    EXPECT_NEAR(out[0].x, -1, 1e-9);
    EXPECT_NEAR(out[0].y, -1, 1e-9);
    // The second segment runs along +y, so its right is +x and it moves to x = 11. The corner is
    // where the lines y = -1 and x = 11 meet; its height is the original 1 plus the lift of 2.
    EXPECT_NEAR(out[1].x, 11, 1e-9);
    EXPECT_NEAR(out[1].y, -1, 1e-9);
    EXPECT_NEAR(out[1].z, 3, 1e-9);
    EXPECT_NEAR(out[2].x, 11, 1e-9);
    EXPECT_NEAR(out[2].y, 10, 1e-9);
    EXPECT_NEAR(out[2].z, 4, 1e-9);

    // A straight run: the corner falls back on the end of the first offset segment.
    const geoPunkt3D straight[] = {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}};
    ASSERT_EQ(geoParallelPolylinie3D(1, 0, 0, 0, 3, straight, out), 1);
    EXPECT_NEAR(out[1].x, 5, 1e-9);
    EXPECT_NEAR(out[1].y, -1, 1e-9);

    // A single point has no segment to offset.
    EXPECT_EQ(geoParallelPolylinie3D(1, 0, 0, 0, 1, points, out), 0);
    // The first two points coincide, so that segment has no direction and the whole call is
    // refused with 0.
    const geoPunkt3D repeated[] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(geoParallelPolylinie3D(1, 0, 0, 0, 3, repeated, out), 0);
}

TEST(Geometrie, LoopOfASelfCrossingRingIsCut)
{
    // Edge 1 (x = 10) is crossed by edge 3, which closes a small loop through (10, 10) and (12, 8).
    double xs[] = {0, 10, 10, 12, 8, 0}, ys[] = {0, 0, 10, 8, 6, 10};
    // 1 marks a point that stays. Edge 3 runs from (12, 8) to (8, 6) and meets x = 10 at y = 7, so
    // point 2 is flagged out and point 3 is moved onto the crossing. The ring then goes (10, 0),
    // (10, 7), (8, 6).
    int flags[6] = {1, 1, 1, 1, 1, 1};
    // A value other than 0, so that the check below proves the function reported success itself.
    int error = 9;
    geoKappeUeberschneidungenPolygon2D(xs, ys, flags, 6, kEps, &error);
    EXPECT_EQ(error, 0);
    const int want[] = {1, 1, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(flags[i], want[i]) << "point " << i;
    EXPECT_NEAR(xs[3], 10, 1e-9);
    EXPECT_NEAR(ys[3], 7, 1e-9);

    // Too few points: nothing is touched.
    int few[3] = {5, 5, 5};
    geoKappeUeberschneidungenLinie2D(xs, ys, few, 3, kEps, &error);
    EXPECT_EQ(few[1], 5);
}

TEST(Geometrie, InverseTimesTransformIsIdentity)
{
    geoMatrix m{}, inverse{}, product{};
    geoMatrixAusVerschiebungUndWinkelnZYX(12.5, -3, 700, 30, -20, 75, &m);
    // For a pure rotation the transposed matrix would already be the inverse. Scaling one entry
    // and shifting another means only a general inversion can pass.
    m.m[0][0] *= 2.5;  // not a pure rotation any more
    m.m[1][2] += 0.3;
    ASSERT_EQ(geoInverseMatrix(&m, &inverse), 1);
    geoMatrixProdukt(&m, &inverse, &product);
    geoMatrix identity{};
    geoEinheitsMatrix(&identity);
    // Four rows by three columns: the first three rows are the linear part and row 3 the
    // translation, so the translation has to cancel as well.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(product.m[r][c], identity.m[r][c], 1e-9) << r << "," << c;

    // A point goes there and back.
    geoPunkt3D p{1, 2, 3}, q{}, back{};
    geoTransformierePunkt(p, &m, &q);
    geoTransformierePunkt(q, &inverse, &back);
    EXPECT_NEAR(back.x, 1, 1e-9);
    EXPECT_NEAR(back.y, 2, 1e-9);
    EXPECT_NEAR(back.z, 3, 1e-9);
}

TEST(Geometrie, RotationsComposeInTheirOrder)
{
    // X by 90 then Z by 90: (0, 1, 0) -> (0, 0, 1) -> (0, 0, 1); (1, 0, 0) -> (1, 0, 0) -> (0, -1, 0)
    // with the row-vector convention, and the translation added last.
    geoMatrix m{};
    geoMatrixAusWinkelnXYZ(90, 0, 90, 1, 2, 3, &m);
    geoPunkt3D out{};
    geoTransformierePunkt({1, 0, 0}, &m, &out);
    // This is (0, -1, 0) plus the translation (1, 2, 3). Turning about Z first and X second would
    // give (0, 0, -1) and so (1, 2, 2), which is how the test tells the orders apart.
    EXPECT_NEAR(out.x, 1, 1e-9);
    EXPECT_NEAR(out.y, 1, 1e-9);
    EXPECT_NEAR(out.z, 3, 1e-9);
}

TEST(Geometrie, ImplausibleCoordinatesAreReportedAndKept)
{
    // The messages are collected outside this test, so they are cleared first to make the count
    // below independent of what ran before.
    HvCommonTest_ClearMessages();
    geoMatrix t{}, product{};
    geoVerschiebungsMatrix(2e30, 0, 0, &t);
    EXPECT_EQ(t.m[3][0], 2e30);
    geoMatrixProdukt(&t, &t, &product);
    // The two translations add up. Exact comparison is fine because doubling a floating-point
    // number does not round.
    EXPECT_EQ(product.m[3][0], 4e30);
    geoPunkt3D out{};
    geoTransformierePunkt({0, 0, 0}, &t, &out);
    EXPECT_EQ(out.x, 2e30);
    // One message for each of the three calls above. ASSERT stops here on a different count,
    // before messages are read by index.
    ASSERT_EQ(HvCommonTest_MessageCount(), 3);
    // The texts are compared literally, including the numbers in brackets, so rewording or
    // renumbering a message breaks this test.
    EXPECT_STREQ(HvCommonTest_Message(0), "btLib\\geo(738): Unrealistische Abmessung");
    EXPECT_STREQ(HvCommonTest_Message(1), "btLib\\geo(859): Unrealistische Abmessung in einer Transformationsmatrix !");
    EXPECT_STREQ(HvCommonTest_Message(2), "btLib\\geo(888): Unrealistische Abmessungen");

    HvCommonTest_ClearMessages();
    // A magnitude of 1e30 is still accepted, with either sign; 2e30 above was reported.
    geoVerschiebungsMatrix(1e30, -1e30, 0, &t);
    EXPECT_EQ(HvCommonTest_MessageCount(), 0);
}

}  // namespace
