#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "core/CtvSimpleMemManager.h"
#include "numeric/CtvTriangulation.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

using Vertex = CtvTriangulationVertex;
using Edge = std::pair<std::pair<double, double>, std::pair<double, double>>;

Vertex* NewVertex(double x, double y, int32_t id)
{
    return new Vertex{x, y, id};
}

std::vector<CtvTriangle*> LiveTriangles(CtvTriangulation& t)
{
    std::vector<CtvTriangle*> all, live;
    t.CollectTriangles(all);
    for (CtvTriangle* triangle : all)
        if (!triangle->IsDead())
            live.push_back(triangle);
    return live;
}

// The one live finite triangle of three points.
CtvTriangle* TheFiniteTriangle(CtvTriangulation& t)
{
    CtvTriangle* finite = nullptr;
    for (CtvTriangle* live : LiveTriangles(t))
        if (live->IsFinite())
            finite = live;
    return finite;
}

// The incircle determinant in long double: > 0 when d is strictly inside the circle through the
// positively oriented a, b, c. Exact for the small integer grids below.
long double InCircle(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d)
{
    const long double adx = a.x - d.x, ady = a.y - d.y, bdx = b.x - d.x, bdy = b.y - d.y, cdx = c.x - d.x,
                      cdy = c.y - d.y;
    return (adx * adx + ady * ady) * (bdx * cdy - cdx * bdy) - (bdx * bdx + bdy * bdy) * (adx * cdy - cdx * ady) +
        (cdx * cdx + cdy * cdy) * (adx * bdy - bdx * ady);
}

long double Orientation(const Vertex& a, const Vertex& b, const Vertex& c)
{
    return (long double)(b.x - a.x) * (c.y - a.y) - (long double)(b.y - a.y) * (c.x - a.x);
}

Edge MakeEdge(const Vertex& a, const Vertex& b)
{
    const std::pair<double, double> p{a.x, a.y}, q{b.x, b.y};
    return p < q ? Edge{p, q} : Edge{q, p};
}

// The finite edges of the live triangles: every edge of a finite triangle, and the one finite edge
// of each triangle with one infinite vertex (a hull edge).
std::multiset<Edge> FiniteEdges(const std::vector<CtvTriangle*>& live)
{
    std::set<Edge> edges;
    for (const CtvTriangle* t : live) {
        const Vertex* const* v = t->vertex;
        if (t->IsFinite()) {
            edges.insert({MakeEdge(*v[0], *v[1]), MakeEdge(*v[1], *v[2]), MakeEdge(*v[2], *v[0])});
        } else if (t->InfiniteCount() == 1) {
            const bool atV1 = t->flags & CtvTriangle::kInfiniteIsV1;
            edges.insert(atV1 ? MakeEdge(*v[2], *v[0]) : MakeEdge(*v[0], *v[1]));
        }
    }
    return std::multiset<Edge>(edges.begin(), edges.end());
}

std::multiset<Edge> ParsePostScript(const std::string& page)
{
    std::istringstream in(page);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "%!");
    std::multiset<Edge> edges;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == "showpage") {
            ended = true;
            continue;
        }
        EXPECT_FALSE(ended) << "after showpage: " << line;
        std::istringstream fields(line);
        Vertex a{}, b{};
        std::string moveto, lineto, stroke;
        fields >> a.x >> a.y >> moveto >> b.x >> b.y >> lineto >> stroke;
        EXPECT_TRUE(moveto == "moveto" && lineto == "lineto" && stroke == "stroke") << line;
        edges.insert(MakeEdge(a, b));
    }
    EXPECT_TRUE(ended);
    return edges;
}

// The invariants of a finished triangulation of `count` distinct points: closed neighbourhoods,
// positive finite triangles, the empty-circle property across every finite edge (which makes the
// whole triangulation Delaunay), as many finite triangles as a triangulation of those points has,
// and a PostScript page listing each finite edge once.
void ExpectValidDelaunay(CtvTriangulation& t, std::size_t count, long double tolerance)
{
    const std::vector<CtvTriangle*> live = LiveTriangles(t);
    std::size_t finite = 0, hull = 0;
    for (CtvTriangle* triangle : live) {
        for (int i = 0; i < 3; ++i) {
            CtvTriangle* n = triangle->neighbour[i];
            ASSERT_NE(n, nullptr);
            ASSERT_FALSE(n->IsDead());
            EXPECT_TRUE(n->neighbour[0] == triangle || n->neighbour[1] == triangle || n->neighbour[2] == triangle);
        }
        hull += triangle->InfiniteCount() == 1;
        if (!triangle->IsFinite())
            continue;
        ++finite;
        const Vertex* const* v = triangle->vertex;
        EXPECT_GT(Orientation(*v[0], *v[1], *v[2]), 0);
        for (int i = 0; i < 3; ++i) {
            const CtvTriangle* n = triangle->neighbour[i];
            if (!n->IsFinite())
                continue;
            for (const Vertex* w : n->vertex) {
                if (w != v[0] && w != v[1] && w != v[2]) {
                    EXPECT_LE(InCircle(*v[0], *v[1], *v[2], *w), tolerance)
                        << "(" << w->x << ", " << w->y << ") inside a circumcircle";
                }
            }
        }
    }
    EXPECT_EQ(t.GetPoints().size(), count);
    // A triangulation of n points with h on the hull (n - 1 hull edges on each side of a line).
    EXPECT_EQ(finite, 2 * count - 2 - hull);

    std::ostringstream page;
    page.precision(17);
    t.WritePostScript(page);
    EXPECT_EQ(ParsePostScript(page.str()), FiniteEdges(live));
}

TEST(CtvTriangulation, ThreePointsKillTheRootAndLeaveOneFiniteTriangle)
{
    CtvTriangulation t;
    t.Insert(NewVertex(0, 0, 1));
    EXPECT_TRUE(t.GetRoot()->IsDead());
    int children = 0;
    for (CtvTriangleLink* link = t.GetRoot()->children; link; link = link->next, ++children)
        EXPECT_EQ(link->triangle->InfiniteCount(), 2);
    EXPECT_EQ(children, 3);

    t.Insert(NewVertex(4, 0, 2)).Insert(NewVertex(0, 3, 3));
    const std::vector<CtvTriangle*> live = LiveTriangles(t);
    int finite = 0;
    for (const CtvTriangle* triangle : live) {
        EXPECT_TRUE(triangle->InfiniteCount() <= 2);
        if (triangle->IsFinite()) {
            ++finite;
            EXPECT_GT(Orientation(*triangle->vertex[0], *triangle->vertex[1], *triangle->vertex[2]), 0);
        }
    }
    EXPECT_EQ(finite, 1);
    ExpectValidDelaunay(t, 3, 0);

    CaptureStdout();
    t.DumpVertices();
    const std::string dump = GetCapturedStdout();
    std::multiset<std::string> lines;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        lines.insert(line);
    EXPECT_EQ(lines, (std::multiset<std::string>{"1 0 0", "2 4 0", "3 0 3"})) << dump;
}

TEST(CtvTriangulation, RefusesRepeatedAndNonFinitePointsKeepingTheirRecords)
{
    CtvTriangulation t;
    Vertex* first = NewVertex(1, 1, 1);
    t.Insert(first).Insert(NewVertex(5, 1, 2)).Insert(NewVertex(3, 4, 3)).Insert(NewVertex(3, 2, 4));
    std::vector<CtvTriangle*> before;
    t.CollectTriangles(before);

    const double inf = std::numeric_limits<double>::infinity();
    Vertex* notANumber = NewVertex(NAN, 2, 6);
    t.Insert(NewVertex(1, 1, 5))  // same position
        .Insert(first)  // same record
        .Insert(notANumber)
        .Insert(notANumber)
        .Insert(NewVertex(2, inf, 7))
        .Insert(nullptr);
    std::vector<CtvTriangle*> after;
    t.CollectTriangles(after);
    EXPECT_EQ(after, before);
    ASSERT_EQ(t.GetPoints().size(), 4u);
    EXPECT_EQ(t.GetPoints()[0], first);
    // A refused record given usable coordinates later is inserted (and freed once).
    notANumber->x = 2;
    t.Insert(notANumber);
    EXPECT_EQ(t.GetPoints().size(), 5u);

    // Zero has two signs; one position.
    CtvTriangulation signs;
    signs.Insert(NewVertex(0.0, 1, 1)).Insert(NewVertex(-0.0, 1, 2));
    EXPECT_EQ(signs.GetPoints().size(), 1u);

    // A grid inserted twice over is the grid: the second copies meet cocircular triangles that are
    // not their twins' own.
    CtvTriangulation grid;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                grid.Insert(NewVertex(i, j, 1 + i * 6 + j));
    ExpectValidDelaunay(grid, 36, 0);
}

TEST(CtvTriangulation, PointOnACircumcircleDestroysTheTriangle)
{
    CtvTriangulation t;
    t.Insert(NewVertex(0, 0, 1)).Insert(NewVertex(2, 0, 2)).Insert(NewVertex(2, 2, 3));
    CtvTriangle* triangle = TheFiniteTriangle(t);
    ASSERT_NE(triangle, nullptr);
    const Vertex onCircle{0, 2, 0}, inside{1, 1.5, 0}, outside{-0.1, 2.1, 0};
    EXPECT_TRUE(triangle->IsInConflict(onCircle));
    EXPECT_TRUE(triangle->IsInConflict(inside));
    EXPECT_FALSE(triangle->IsInConflict(outside));
    t.Insert(NewVertex(0, 2, 4));
    EXPECT_TRUE(triangle->IsDead());
    ExpectValidDelaunay(t, 4, 0);
}

TEST(CtvTriangulation, CollinearPointsAreInsertedLikeAnyOthers)
{
    CtvTriangulation t;
    for (int i = 0; i < 8; ++i)
        t.Insert(NewVertex((i * 5) % 8, 0.5 * ((i * 5) % 8), i + 1));  // on y = x / 2, out of order
    // No finite triangle yet: the seven segments between neighbouring points, each bordered by a
    // half-plane on either side.
    ExpectValidDelaunay(t, 8, 0);
    const std::multiset<Edge> segments = FiniteEdges(LiveTriangles(t));
    ASSERT_EQ(segments.size(), 7u);
    for (const Edge& e : segments)
        EXPECT_EQ(e.second.first - e.first.first, 1) << e.first.first;
    // Leaving the line makes a proper triangulation of them all.
    t.Insert(NewVertex(3, 5, 9)).Insert(NewVertex(4, -3, 10));
    ExpectValidDelaunay(t, 10, 0);
}

TEST(CtvTriangle, ContainsInsideAndOnEdgesButNotAtVerticesOrOutside)
{
    CtvTriangulation t;
    t.Insert(NewVertex(0, 0, 1)).Insert(NewVertex(4, 0, 2)).Insert(NewVertex(0, 4, 3));
    CtvTriangle* triangle = TheFiniteTriangle(t);
    ASSERT_NE(triangle, nullptr);
    struct Case {
        Vertex p;
        bool contained;
    };
    const Case cases[] = {
        {{1, 1, 0}, true},
        {{2, 0, 0}, true},  // on an edge
        {{2, 2, 0}, true},  // on the long edge
        {{2, -1e-7, 0}, true},  // within the band about an edge line
        {{0, 0, 0}, false},  // a vertex
        {{4, 0, 0}, false},
        {{3, 3, 0}, false},
        {{-1, 1, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(triangle->Contains(c.p), c.contained) << c.p.x << ", " << c.p.y;

    struct Orient {
        Vertex p, q, r;
        int side;
    };
    const Orient orientations[] = {
        {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}, -1},
        {{0, -1, 0}, {0, 0, 0}, {1, 0, 0}, 1},
        {{5, 0, 0}, {0, 0, 0}, {1, 0, 0}, 0},
        {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 2},
        {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, 3},
        {{7, 7, 0}, {1, 1, 0}, {1, 1, 0}, 0},
    };
    for (const Orient& o : orientations)
        EXPECT_EQ(OrientPoint(o.p, o.q, o.r), o.side) << o.p.x << ", " << o.p.y;

    const Vertex centre = triangle->GetCircumcentre(), centroid = triangle->GetCentroid();
    EXPECT_DOUBLE_EQ(centre.x, 2);
    EXPECT_DOUBLE_EQ(centre.y, 2);
    EXPECT_DOUBLE_EQ(centroid.x, 4.0 / 3);
    EXPECT_DOUBLE_EQ(centroid.y, 4.0 / 3);

    // A triangle whose count of infinite vertices makes no sense is treated as in conflict.
    CtvTriangle broken = *triangle;
    broken.flags = 5;
    CaptureStdout();
    EXPECT_TRUE(broken.IsInConflict(Vertex{100, 100, 0}));
    EXPECT_EQ(GetCapturedStdout(), "conflict() problems\n");
}

TEST(CtvTriangulation, ManyRandomPointsFormADelaunayTriangulationThatLocatesPoints)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> coordinate(-500, 500);
    CtvTriangulation t;
    constexpr int kCount = 10000;
    for (int i = 0; i < kCount; ++i)
        t.Insert(NewVertex(coordinate(random), coordinate(random), i + 1));
    ExpectValidDelaunay(t, kCount, 1e-6L);

    std::uniform_real_distribution<double> inner(-400, 400);
    for (int i = 0; i < 200; ++i) {
        const Vertex p{inner(random), inner(random), 0};
        CtvTriangle* found = t.LocateFinite(p);
        ASSERT_NE(found, nullptr) << p.x << ", " << p.y;
        EXPECT_TRUE(found->IsFinite());
        EXPECT_FALSE(found->IsDead());
        const Vertex* const* v = found->vertex;
        EXPECT_GE(Orientation(*v[0], *v[1], p), -1e-9L);
        EXPECT_GE(Orientation(*v[1], *v[2], p), -1e-9L);
        EXPECT_GE(Orientation(*v[2], *v[0], p), -1e-9L);
        // The renderers' two steps reach a triangle containing it too.
        CtvTriangle* start = t.Locate(p);
        ASSERT_NE(start, nullptr);
        CtvTriangle* walked = start->Locate(p);
        ASSERT_NE(walked, nullptr);
        EXPECT_TRUE(walked->Contains(p));
    }
    for (const Vertex& p : {Vertex{600, 0, 0}, Vertex{-3000, 2500, 0}, Vertex{0, 501, 0}, Vertex{NAN, 0, 0}})
        EXPECT_EQ(t.LocateFinite(p), nullptr) << p.x << ", " << p.y;
}

TEST(CtvTriangulation, CocircularGridStaysDelaunayAndTraversalsSeeEveryTriangleOnce)
{
    CtvTriangulation t;
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            t.Insert(NewVertex((i * 7) % 32, (j * 13) % 32, 1 + i * 32 + j));  // rows and columns shuffled
    ExpectValidDelaunay(t, 1024, 0);

    // Every vertex of the grid against every live finite triangle.
    for (const CtvTriangle* triangle : LiveTriangles(t)) {
        if (!triangle->IsFinite())
            continue;
        for (const Vertex* w : t.GetPoints())
            ASSERT_LE(InCircle(*triangle->vertex[0], *triangle->vertex[1], *triangle->vertex[2], *w), 0);
    }

    std::vector<CtvTriangle*> triangles;
    t.CollectTriangles(triangles);
    EXPECT_EQ(std::set<CtvTriangle*>(triangles.begin(), triangles.end()).size(), triangles.size());
    t.GetRoot()->stamp = -7;  // a stamp no triangle carries yet
    CtvTriangleLink* history = nullptr;
    t.GetRoot()->CollectHistory(history);
    std::size_t links = 0;
    while (history) {
        CtvTriangleLink* next = history->next;
        delete history;
        history = next;
        ++links;
    }
    EXPECT_EQ(links, triangles.size());

    // The nearby search finds the triangle of a point a few steps away.
    CtvTriangle* from = t.LocateFinite(Vertex{10.25, 10.5, 0});
    ASSERT_NE(from, nullptr);
    CtvTriangle* near = from->SearchNear(Vertex{11.25, 10.5, 0});
    ASSERT_NE(near, nullptr);
    EXPECT_TRUE(near->Contains(Vertex{11.25, 10.5, 0}));
}

TEST(CtvTriangulation, InAnArenaBuildsTheSameMeshAndGoesWithTheArenaAlone)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> coordinate(0, 1000);
    std::vector<Vertex> positions;
    for (int i = 0; i < 2000; ++i)
        positions.push_back(Vertex{coordinate(random), coordinate(random), i + 1});
    positions.push_back(positions[7]);  // a repeat, refused in both

    CtvTriangulation onHeap;
    for (const Vertex& p : positions)
        onHeap.Insert(new Vertex(p));

    // Small blocks, so that the mesh spans many of them. The triangulation itself, its vertices
    // and its tables live in the arena and are never destroyed one by one: the leak checker of
    // the sanitizer build sees anything that escaped to the heap.
    CtvSimpleMemManager arena(64 * 1024);
    auto* inArena = new (CtvSimpleMemAlloc(sizeof(CtvTriangulation), &arena)) CtvTriangulation(&arena);
    for (const Vertex& p : positions)
        inArena->Insert(new (CtvSimpleMemAlloc(sizeof(Vertex), &arena)) Vertex(p));
    EXPECT_GT(arena.GetBlockCount(), 10u);
    EXPECT_TRUE(inArena->GetPoints().empty());

    EXPECT_EQ(FiniteEdges(LiveTriangles(*inArena)), FiniteEdges(LiveTriangles(onHeap)));
    for (int i = 0; i < 200; ++i) {
        const Vertex p{coordinate(random), coordinate(random), 0};
        CtvTriangle* a = onHeap.LocateFinite(p);
        CtvTriangle* b = inArena->LocateFinite(p);
        ASSERT_EQ(a == nullptr, b == nullptr);
        if (a) {
            EXPECT_EQ(MakeEdge(*a->vertex[0], *a->vertex[1]), MakeEdge(*b->vertex[0], *b->vertex[1]));
        }
    }
    const Vertex* found = inArena->FindVertex(Vertex{positions[42].x, positions[42].y, 0});
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 43);
    EXPECT_EQ(inArena->FindVertex(Vertex{positions[42].x + 0.5, positions[42].y, 0}), nullptr);

    arena.FreeAll();
    EXPECT_EQ(arena.GetBlockCount(), 0u);
}

}  // namespace
