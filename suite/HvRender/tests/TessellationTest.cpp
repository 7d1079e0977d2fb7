/*
 * Feeds outlines with holes to the polygon tessellator and measures the triangles that come back.
 * Contours owns the input points, makes the begin, add-hole and end calls in order, and frees the
 * results. The tests then compare area, edge flags and crossing vertices with values worked out by
 * hand. Returned vertices are recognised by the address of the input point they came from, so
 * those points must stay where they are while results are read. The calls pass no polygon handle,
 * so the polygon under construction is state they share.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "HvRender/HvRender.h"

namespace {

struct Point {
    float x, y;
};

// The caller's points stand behind every tessellation vertex; their addresses are what comes back.
class Contours {
public:
    explicit Contours(std::vector<std::vector<Point>> contours) : m_points(std::move(contours)) {}

    bool Tessellate()
    {
        // The first contour is the outer boundary and each later one is added as a hole, so the
        // order given to the constructor matters.
        for (size_t c = 0; c < m_points.size(); ++c) {
            const auto count = static_cast<int32_t>(m_points[c].size());
            lmtessvertex* buffer = nullptr;
            if (!AllocateTesselPol(count + 1, &buffer))
                return false;
            for (int32_t i = 0; i < count; ++i)
                buffer[i] = lmtessvertex{m_points[c][i].x, m_points[c][i].y, &m_points[c][i]};
            const int begun = c == 0 ? BeginPolygon(count, 0, 0, buffer) : AddHolePolygon(count, buffer);
            // The buffer is released before the result is tested, so a refused contour does not
            // leak it. EndPolygon runs after every buffer is gone and so cannot depend on them.
            DeallocateTesselPol(&buffer);
            if (!begun)
                return false;
        }
        return EndPolygon(&pointCount, &points, &triangleCount, &triangles) != 0;
    }
    // Before a successful Tessellate both pointers may still be null, and the release call has to
    // accept that.
    ~Contours() { DeallocateTesselPntsAndTris(&points, &triangles); }

    Point Position(const lmtesspoint& p) const
    {
        if (p.source)
            return *static_cast<const Point*>(p.source);
        // Without a source the vertex is a crossing and lies at the given fraction of the way
        // along an input edge. On the edge from (4, 2) to (4, 4), a fraction of 0.5 gives (4, 3).
        const auto* a = static_cast<const Point*>(p.edgeFrom);
        const auto* b = static_cast<const Point*>(p.edgeTo);
        return Point{a->x + p.fraction * (b->x - a->x), a->y + p.fraction * (b->y - a->y)};
    }
    double Area(const lmtesstriangle& t) const
    {
        const Point a = Position(points[t.index0]), b = Position(points[t.index1]), c = Position(points[t.index2]);
        // Half the cross product of two sides; the absolute value makes the winding irrelevant.
        // For (0, 0), (4, 0), (4, 3) it is |4 * 3 - 4 * 0| / 2 = 6.
        return std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    // Whether a and b are neighbours on one input contour.
    bool IsInputEdge(const void* a, const void* b) const
    {
        // Compares addresses, not coordinates, in either direction; the modulo joins the last
        // point to the first.
        for (const auto& contour : m_points)
            for (size_t i = 0; i < contour.size(); ++i) {
                const void* p = &contour[i];
                const void* q = &contour[(i + 1) % contour.size()];
                if ((a == p && b == q) || (a == q && b == p))
                    return true;
            }
        return false;
    }

    int32_t pointCount = 0, triangleCount = 0;
    lmtesspoint* points = nullptr;
    lmtesstriangle* triangles = nullptr;

private:
    std::vector<std::vector<Point>> m_points;
};

TEST(Tessellation, ARectangleWithAHoleGivesItsAreaAndFlagsExactlyTheInputEdges)
{
    Contours shape({{{0, 0}, {4, 0}, {4, 3}, {0, 3}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}});
    ASSERT_TRUE(shape.Tessellate());
    double area = 0;
    std::set<std::pair<const void*, const void*>> flagged;
    for (int32_t t = 0; t < shape.triangleCount; ++t) {
        const lmtesstriangle& triangle = shape.triangles[t];
        area += shape.Area(triangle);
        const uint16_t corners[3] = {triangle.index0, triangle.index1, triangle.index2};
        for (int k = 0; k < 3; ++k) {
            const void* a = shape.points[corners[k]].source;
            const void* b = shape.points[corners[(k + 1) % 3]].source;
            ASSERT_NE(a, nullptr) << "no contours cross: every vertex is a caller point";
            // Flag k belongs to the edge from corner k to the next corner, wrapping from 2 to 0.
            // It has to be set on contour edges and clear on the diagonals added inside.
            EXPECT_EQ(triangle.edgeFlags[k] != 0, shape.IsInputEdge(a, b)) << "triangle " << t << " edge " << k;
            if (triangle.edgeFlags[k])
                flagged.insert(std::minmax(a, b));
        }
    }
    // The 4 x 3 rectangle less the 1 x 1 hole: 12 - 1 = 11.
    EXPECT_NEAR(area, 11.0, 1e-5);
    EXPECT_EQ(flagged.size(), 8u);
}

TEST(Tessellation, OverlappingHolesGiveNewVerticesOnTheEdgesWhereTheyCross)
{
    // Two 2 x 2 holes overlapping in a unit square; the second runs the other way round.
    Contours shape({{{0, 0}, {10, 0}, {10, 10}, {0, 10}},
                    {{2, 2}, {4, 2}, {4, 4}, {2, 4}},
                    {{3, 3}, {3, 5}, {5, 5}, {5, 3}}});
    ASSERT_TRUE(shape.Tessellate());
    double area = 0;
    for (int32_t t = 0; t < shape.triangleCount; ++t)
        area += shape.Area(shape.triangles[t]);
    // Each hole covers 4 and they share a 1 x 1 square, so 4 + 4 - 1 = 7 is removed.
    EXPECT_NEAR(area, 100.0 - 7.0, 1e-4) << "the overlap is cut out once";
    // The hole outlines cross at (4, 3) and (3, 4).
    int crossings = 0;
    for (int32_t i = 0; i < shape.pointCount; ++i) {
        const lmtesspoint& p = shape.points[i];
        if (p.source)
            continue;
        ++crossings;
        ASSERT_NE(p.edgeFrom, nullptr);
        const Point at = shape.Position(p);
        const bool known = (std::fabs(at.x - 4) < 1e-5 && std::fabs(at.y - 3) < 1e-5) ||
                           (std::fabs(at.x - 3) < 1e-5 && std::fabs(at.y - 4) < 1e-5);
        EXPECT_TRUE(known) << at.x << "," << at.y;
        EXPECT_TRUE(shape.IsInputEdge(p.edgeFrom, p.edgeTo));
    }
    EXPECT_EQ(crossings, 2);
}

TEST(Tessellation, MisuseIsRefused)
{
    lmtessvertex two[2] = {{0, 0, nullptr}, {1, 0, nullptr}};
    EXPECT_EQ(BeginPolygon(2, 0, 0, two), 0) << "two points make no polygon";
    EXPECT_EQ(AddHolePolygon(3, nullptr), 0);
    int32_t n = 0, m = 0;
    lmtesspoint* points = nullptr;
    lmtesstriangle* triangles = nullptr;
    // Also shows that the refused BeginPolygon above left no polygon open.
    EXPECT_EQ(EndPolygon(&n, &points, &m, &triangles), 0) << "nothing begun";
    EXPECT_EQ(points, nullptr);
    lmtessvertex* buffer = nullptr;
    EXPECT_EQ(AllocateTesselPol(0, &buffer), 0);
    // Fixes the record size at compile time: a changed member or padding stops the build.
    static_assert(sizeof(lmtesstriangle) == 24);
}

}  // namespace
