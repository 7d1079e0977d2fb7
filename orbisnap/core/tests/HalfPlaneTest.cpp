/*
 * Checks a plane kept as a normal and an offset, and the side on which points lie: Side gives 0
 * for negative, 1 for positive and 2 for on the plane. The constructors turn the normal so that a
 * reference point does not end on the positive side, or so that it follows a given direction. The
 * s in the comments is the signed value behind Side.
 */
#include <gtest/gtest.h>

#include "core/CtvHalfPlane.h"

namespace {

using V = CtvVect3<double>;

TEST(CtvHalfPlane, ReferencePointEndsOnTheNonPositiveSide)
{
    // The reference point has s = 5 with the normal as given, so the normal is turned to (0, 0,
    // -1) and s becomes -z.
    const CtvHalfPlane plane(V(0, 0, 0), V(0, 0, 1), V(0, 0, 5));
    // Comparing with 0 also accepts the negative zero that turning a normal can leave.
    EXPECT_EQ(plane.GetNormal().x, 0);
    EXPECT_EQ(plane.GetNormal().y, 0);
    EXPECT_EQ(plane.GetNormal().z, -1);
    EXPECT_EQ(plane.GetOffset(), 0);
    EXPECT_EQ(plane.Side(V(0, 0, 2)), 0);
    EXPECT_EQ(plane.Side(V(0, 0, -2)), 1);
    EXPECT_EQ(plane.Side(V(3, -4, 0)), 2);

    // The same plane from the other side, and off the origin: s(q) <= 0 in every case.
    struct Case {
        V p, n, q;
    };
    const Case cases[] = {
        {V(0, 0, 0), V(0, 0, 1), V(0, 0, -5)},
        {V(1, 2, 3), V(1, 1, 0), V(10, 10, 10)},
        {V(1, 2, 3), V(1, 1, 0), V(-10, 0, 0)},
        {V(1, 2, 3), V(1, 1, 0), V(2, 1, 7)},  // on the plane
    };
    for (const Case& c : cases) {
        const CtvHalfPlane oriented(c.p, c.n, c.q);
        // Not "equals 0", because the last q lies on the plane and gives 2.
        EXPECT_NE(oriented.Side(c.q), 1);
        EXPECT_EQ(oriented.Side(c.p), 2);
    }
}

TEST(CtvHalfPlane, SpannedFormsOrientByPointOrByDirection)
{
    // u x w = (0, 0, 1): the plane z = 1.
    const V p(0, 0, 1), u(1, 0, 0), w(0, 1, 0);
    const CtvHalfPlane byPoint(p, u, w, V(0, 0, 9));
    EXPECT_EQ(byPoint.Side(V(0, 0, 9)), 0);
    EXPECT_EQ(byPoint.Side(V(5, 5, 0)), 1);

    // With the flag the last vector is a direction that the normal follows, rather than a point it
    // turns away from, so the sides are the reverse of those above.
    const CtvHalfPlane byDirection(p, u, w, V(0, 0, 9), true);
    EXPECT_EQ(byDirection.Side(V(0, 0, 9)), 1);
    EXPECT_EQ(byDirection.Side(V(5, 5, 0)), 0);
    const CtvHalfPlane alongPlane(p, u, w, V(1, 1, 0), true);  // no side to point to: -N
    EXPECT_EQ(alongPlane.Side(V(0, 0, 9)), 0);
}

TEST(CtvHalfPlane, ToleranceBandCountsAsOnThePlane)
{
    const CtvHalfPlane plane(V(0, 0, 0), V(0, 0, -1), V(0, 0, -1));  // normal (0, 0, 1): s = z
    struct Case {
        double z;
        int side;
    };
    // The ends of the band lie outside it: 0.5 is already positive and -0.5 negative, while 0.4
    // and -0.49 count as on the plane.
    const Case cases[] = {{0.4, 2}, {0.5, 1}, {-0.5, 0}, {-0.49, 2}, {3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(plane.Side(V(1, 1, c.z), 0.5), c.side) << c.z;
}

TEST(CtvHalfPlane, IntersectionAndDistance)
{
    const CtvHalfPlane plane(V(0, 0, 2), V(0, 0, -1), V(0, 0, 0));  // z = 2, s = z - 2
    // The whole line counts, not just the stretch between the points: z = 2 is reached at twice
    // the step from the first to the second.
    const V hit = plane.Intersection(V(1, 1, 0), V(1, 1, 1));  // beyond the segment
    EXPECT_DOUBLE_EQ(hit.x, 1);
    EXPECT_DOUBLE_EQ(hit.y, 1);
    EXPECT_DOUBLE_EQ(hit.z, 2);
    // Both points have z = 5, so the line never meets the plane and the zero vector is returned.
    const V parallel = plane.Intersection(V(1, 1, 5), V(4, -2, 5));
    EXPECT_EQ(parallel.x, 0);
    EXPECT_EQ(parallel.y, 0);
    EXPECT_EQ(parallel.z, 0);

    const CtvHalfPlane scaled(V(0, 0, 2), V(0, 0, -3), V(0, 0, 0));  // the normal's length divides out
    // The stored normal has length 3, so s = 3 * (5 - 2) = 9; squared and divided by 9 this gives
    // 9, the square of the true distance 3.
    EXPECT_DOUBLE_EQ(CtvHalfPlane::DistanceSquared(scaled, V(7, 7, 5)), 9.0);
}

TEST(CtvHalfPlane, DefaultPlanePutsEveryPointOnTheNegativeSide)
{
    // A zero normal with a zero offset would put every point on the plane, so the default must
    // differ from that, and by enough to clear the tolerance of 0.5.
    const CtvHalfPlane plane;
    for (const V& v : {V(0, 0, 0), V(1e9, -1e9, 3), V(-1, -1, -1)}) {
        EXPECT_EQ(plane.Side(v), 0);
        EXPECT_EQ(plane.Side(v, 0.5), 0);
    }
}

}  // namespace
