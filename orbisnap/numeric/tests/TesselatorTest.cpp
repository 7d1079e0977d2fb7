/*
 * Tests the splitting of a polygon loop into triangles by clipping corners. A recording subclass
 * collects what the base class hands to its two virtual methods: single triangles, or a convex
 * loop offered whole. The tests fill the vertex list, call Tesselate and judge the recorded
 * indices by count, order or area; a simple loop of n vertices has to give n - 2 triangles that
 * cover its area. Broken and non-finite loops are held to valid indices or a false result. The
 * last tests turn to a class that stores the triangles itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "numeric/CtvMatrix33.h"
#include "numeric/CtvTesselator.h"
#include "numeric/CtvTesselator2.h"

namespace {

using Triangle = std::array<int, 3>;

// Keeps the callbacks of Tesselate for inspection. AddAll replaces the vertices but not the
// recorded lists, so a test that reuses an object and counts again has to empty them itself.
class RecordingTesselator : public CtvTesselator {
public:
    bool takeConvex = false;
    std::vector<Triangle> triangles;
    std::vector<std::vector<int32_t>> convexOffers;

    void EmitTriangle(int i, int j, int k) override { triangles.push_back({i, j, k}); }
    // The return value decides what follows: true takes the loop and no triangles are emitted for
    // it, false lets the clipping go on. The indices are copied so that they can be checked after
    // the call.
    bool EmitConvexPolygon(const int32_t* loop, int count) override
    {
        convexOffers.emplace_back(loop, loop + count);
        return takeConvex;
    }

    void Add(double x, double y, double z = 0)
    {
        Vertex v;
        v.x = x;
        v.y = y;
        v.z = z;
        vertices.push_back(v);
    }
    void AddAll(const std::vector<CtvVect3<double>>& points)
    {
        Clear();
        Reserve(static_cast<int>(points.size()));
        for (const CtvVect3<double>& p : points)
            Add(p.x, p.y, p.z);
    }
    CtvVect3<double> At(int i) const { return {vertices[i].x, vertices[i].y, vertices[i].z}; }
    double TriangleArea(const Triangle& t) const
    {
        const CtvVect3<double> n = (At(t[1]) - At(t[0])).Cross(At(t[2]) - At(t[0]));
        return std::sqrt(n.Dot(n)) / 2;
    }
    // Set against the polygon's area, this shows what a count misses: gaps make the sum too small,
    // overlaps make it too large.
    double TotalArea() const
    {
        double sum = 0;
        for (const Triangle& t : triangles)
            sum += TriangleArea(t);
        return sum;
    }
    bool IndicesValid() const
    {
        const int n = static_cast<int>(vertices.size());
        for (const Triangle& t : triangles)
            for (int i : t)
                if (i < 0 || i >= n)
                    return false;
        return true;
    }
};

// Area of a planar polygon in the x-y plane by the shoelace formula, whatever its orientation.
double PolygonAreaXY(const std::vector<CtvVect3<double>>& p)
{
    double sum = 0;
    // j trails i and starts at the last vertex, so the closing edge is included. With an empty
    // list p.size() - 1 wraps around, but the loop body does not run.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        sum += p[j].x * p[i].y - p[i].x * p[j].y;
    return std::fabs(sum) / 2;
}

// Strictly inside triangle (a, b, c) in the x-y plane.
bool StrictlyInside(const CtvVect3<double>& q, const CtvVect3<double>& a, const CtvVect3<double>& b,
    const CtvVect3<double>& c)
{
    auto side = [](const CtvVect3<double>& p0, const CtvVect3<double>& p1, const CtvVect3<double>& p) {
        return (p1.x - p0.x) * (p.y - p0.y) - (p1.y - p0.y) * (p.x - p0.x);
    };
    const double s1 = side(a, b, q), s2 = side(b, c, q), s3 = side(c, a, q);
    // A point on an edge or corner has a side value of 0 and does not count as inside, so
    // triangles that use the tested vertex as a corner pass. Accepting both sign patterns makes
    // the winding irrelevant.
    return (s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0);
}

TEST(CtvTesselator, SmallAndFlatPolygons)
{
    RecordingTesselator t;
    t.AddAll({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(t.Tesselate());

    t.AddAll({{5, 5, 5}, {5, 5, 5}, {5, 5, 5}});  // a triangle is emitted without a look at it
    EXPECT_TRUE(t.Tesselate());
    ASSERT_EQ(t.triangles.size(), 1u);
    EXPECT_EQ(t.triangles[0], (Triangle{0, 1, 2}));

    t.triangles.clear();
    // Unlike three points, four are examined: on one line they span no area and define no plane,
    // so the loop is refused.
    t.AddAll({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}});  // four points on a line
    EXPECT_FALSE(t.Tesselate());
    EXPECT_TRUE(t.triangles.empty());
}

TEST(CtvTesselator, SquareIsClippedAtItsFirstCorner)
{
    RecordingTesselator t;
    t.AddAll({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_TRUE(t.Tesselate());
    EXPECT_EQ(t.convexOffers.size(), 1u);
    ASSERT_EQ(t.triangles.size(), 2u);
    // The four corners are equal at 90 degrees, and the tie goes to vertex 0. A clipped triangle
    // lists previous, corner, next, so (3, 0, 1) comes first and 1, 2, 3 remain.
    EXPECT_EQ(t.triangles[0], (Triangle{3, 0, 1}));
    EXPECT_EQ(t.triangles[1], (Triangle{1, 2, 3}));
}

TEST(CtvTesselator, ConvexLoopGoesWholeToADerivedClassThatWantsIt)
{
    // A quad whose sharpest corner is vertex 2.
    const std::vector<CtvVect3<double>> quad = {{0, 0, 0}, {4, 0, 0}, {6, 1, 0}, {0, 3, 0}};
    RecordingTesselator taker;
    taker.takeConvex = true;
    taker.AddAll(quad);
    EXPECT_TRUE(taker.Tesselate());
    EXPECT_TRUE(taker.triangles.empty());
    ASSERT_EQ(taker.convexOffers.size(), 1u);
    EXPECT_EQ(taker.convexOffers[0], (std::vector<int32_t>{0, 1, 2, 3}));

    RecordingTesselator clipper;
    clipper.AddAll(quad);
    EXPECT_TRUE(clipper.Tesselate());
    ASSERT_EQ(clipper.triangles.size(), 2u);
    // The angle at vertex 2 is 45 degrees, against 90, 153 and 72 at vertices 0, 1 and 3, so its
    // corner goes first.
    EXPECT_EQ(clipper.triangles[0], (Triangle{1, 2, 3}));
}

TEST(CtvTesselator, ConcavePolygonsKeepTheirReflexVertexOutOfEveryTriangle)
{
    // An L-shaped hexagon, reflex at vertex 3, flat, tilted out of every coordinate plane, and
    // given clockwise.
    const std::vector<CtvVect3<double>> flat = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    CtvMatrix33 tilt;
    tilt.SetFromAnglesZYX(0.7, -0.4, 0.3);
    std::vector<CtvVect3<double>> tilted, clockwise(flat.rbegin(), flat.rend());
    for (const CtvVect3<double>& p : flat)
        tilted.push_back(tilt * p + CtvVect3<double>(1, 2, 3));
    struct Case {
        const char* name;
        std::vector<CtvVect3<double>> points;
        std::vector<CtvVect3<double>> plane;  // the same vertices laid flat, for the containment check
        int reflex;
    };
    // Reversing six vertices moves index 3 to 5 - 3 = 2, the reflex index of the clockwise case.
    // The tilted case is checked against the flat points, because StrictlyInside looks only at x
    // and y.
    const Case cases[] = {{"flat", flat, flat, 3}, {"tilted", tilted, flat, 3}, {"clockwise", clockwise, clockwise, 2}};
    for (const Case& c : cases) {
        RecordingTesselator t;
        t.AddAll(c.points);
        EXPECT_TRUE(t.Tesselate()) << c.name;
        ASSERT_EQ(t.triangles.size(), 4u) << c.name;
        EXPECT_NEAR(t.TotalArea(), 3, 1e-12) << c.name;
        for (const Triangle& tri : t.triangles)
            EXPECT_FALSE(StrictlyInside(c.plane[c.reflex], c.plane[tri[0]], c.plane[tri[1]], c.plane[tri[2]]))
                << c.name;
    }
}

TEST(CtvTesselator, RepeatedVertexIsClippedFirstAndKeepsTheLoopFromTheConvexOffer)
{
    RecordingTesselator t;
    t.AddAll({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_TRUE(t.Tesselate());
    ASSERT_EQ(t.triangles.size(), 3u);
    // Vertices 1 and 2 coincide, so this first triangle has no area. It still counts towards the 5
    // - 2 = 3 triangles, and the other two cover the square.
    EXPECT_EQ(t.triangles[0], (Triangle{1, 2, 3}));
    EXPECT_TRUE(t.convexOffers.empty());
    EXPECT_NEAR(t.TotalArea(), 1, 1e-15);
}

TEST(CtvTesselator, LargeStarShapedPolygonsCoverTheirArea)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> radius(0.5, 1.0), unit(0.0, 1.0);
    for (int trial = 0; trial < 3; ++trial) {
        const int n = 1000;
        std::vector<double> angles(n);
        for (double& a : angles)
            a = unit(random) * 2 * 3.141592653589793;
        // Sorted angles lead the boundary once around the origin, so the varying radii do not make
        // it cross itself.
        std::sort(angles.begin(), angles.end());
        std::vector<CtvVect3<double>> points;
        for (double a : angles) {
            const double r = radius(random);
            points.emplace_back(r * std::cos(a), r * std::sin(a), 0);
        }
        RecordingTesselator t;
        t.AddAll(points);
        EXPECT_TRUE(t.Tesselate());
        EXPECT_EQ(t.triangles.size(), static_cast<size_t>(n - 2));
        EXPECT_NEAR(t.TotalArea(), PolygonAreaXY(points), 1e-9);
    }
}

TEST(CtvTesselator, BrokenLoopsEmitOnlyValidIndices)
{
    // Self-crossing loops with stacked vertices: false or a partial result, never an index out of
    // range.
    std::mt19937 random(9);
    std::uniform_int_distribution<int> coordinate(0, 4), size(3, 12);
    for (int trial = 0; trial < 300; ++trial) {
        std::vector<CtvVect3<double>> points;
        const int n = size(random);
        for (int i = 0; i < n; ++i)
            points.emplace_back(coordinate(random), coordinate(random), 0);
        RecordingTesselator t;
        t.AddAll(points);
        // The return value is ignored, as either answer is acceptable for such loops; only the
        // indices and the upper bound of n - 2 triangles are checked.
        t.Tesselate();
        EXPECT_TRUE(t.IndicesValid());
        EXPECT_LE(t.triangles.size(), static_cast<size_t>(n - 2));
    }
    const double huge = std::numeric_limits<double>::infinity();
    RecordingTesselator nonFinite;
    nonFinite.AddAll({{0, 0, 0}, {1, 0, 0}, {huge, 1, 0}, {0, 1, 0}});
    EXPECT_FALSE(nonFinite.Tesselate());
    nonFinite.AddAll({{0, 0, 0}, {1e300, 0, 0}, {1e300, 1e300, 0}, {0, 1e300, 0}, {std::nan(""), 0, 0}});
    EXPECT_FALSE(nonFinite.Tesselate());
    EXPECT_TRUE(nonFinite.triangles.empty());

    RecordingTesselator bowTie;
    // The two halves cancel: the cross products of successive vertices sum to -4 + 4 = 0, so no
    // direction is left for a normal.
    bowTie.AddAll({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}});  // crosses itself, area 0
    EXPECT_FALSE(bowTie.Tesselate());
}

}  // namespace

namespace {

void SetContour(CtvTesselator& t, const std::vector<CtvVect3<double>>& points)
{
    t.Clear();
    for (const CtvVect3<double>& p : points) {
        CtvTesselator::Vertex v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        t.vertices.push_back(v);
    }
}

}  // namespace

TEST(CtvTesselator2, CollectsEveryTriangleAsIndexTriples)
{
    CtvTesselator2 t;
    // A convex pentagon is never taken whole: it becomes three triangles covering its area.
    SetContour(t, {{0, 0, 0}, {2, 0, 0}, {3, 2, 0}, {1, 3, 0}, {-1, 2, 0}});
    ASSERT_TRUE(t.Tesselate());
    ASSERT_EQ(t.triangles.size(), 3u);
    std::vector<CtvVect3<double>> corners;
    for (const CtvTesselator::Vertex& v : t.vertices)
        corners.push_back({v.x, v.y, v.z});
    double area = 0;
    for (const std::array<int, 3>& triangle : t.triangles)
        area += PolygonAreaXY({corners[triangle[0]], corners[triangle[1]], corners[triangle[2]]});
    // The cross products of successive corners sum to 4 + 7 + 5 = 16, so the area is 8. Small
    // whole coordinates keep the sums exact.
    EXPECT_DOUBLE_EQ(area, PolygonAreaXY(corners));

    SetContour(t, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    t.triangles.clear();
    ASSERT_TRUE(t.Tesselate());
    ASSERT_EQ(t.triangles.size(), 1u);
    EXPECT_EQ(t.triangles[0], (std::array<int, 3>{0, 1, 2}));
}

TEST(CtvTesselator2, ClearEmptiesBothListsAndReserveLeavesTheContour)
{
    CtvTesselator2 t;
    SetContour(t, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    ASSERT_TRUE(t.Tesselate());
    t.Clear();
    EXPECT_TRUE(t.vertices.empty());
    EXPECT_TRUE(t.triangles.empty());

    // Capacity is compared because both lists are empty after Clear and reserving adds no
    // elements, so size could not show which list grew.
    const size_t contourCapacity = t.vertices.capacity();
    t.Reserve(500);
    EXPECT_EQ(t.vertices.capacity(), contourCapacity);
    EXPECT_GE(t.triangles.capacity(), 500u);
}
