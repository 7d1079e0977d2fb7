/*
 * Checks the mesh's neighbour lookups and geometric predicates on small meshes whose numbering is
 * known by hand: two triangles sharing a diagonal, a grid of two by two quads, single faces and
 * loose segments. A test builds its mesh, picks vertices, edges and faces by index, and compares
 * what a query returns with the expected record, null or truth value. Inputs of one kind sit in a
 * table run through by one loop. The crossing tests preload the output point with 7, so that a
 * refused query can be seen to leave it alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"
#include "mesh/MeshPredicates.h"

namespace {

using Vec = CtvVect3<double>;
using Adjacency = PoolCheckedTest;

// Turns a path of vertex indices into the edges between its neighbours, so n indices give n - 1
// edges: {3, 0, 1} gives 3-0 and then 0-1. The path is not closed, and one index or none gives an
// empty chain.
CtvCollection<CtvEdge*> Chain(CtvTopoMesh& mesh, const std::vector<int>& path)
{
    CtvCollection<CtvEdge*> chain;
    for (size_t i = 1; i < path.size(); ++i)
        chain.Append(EdgeOf(mesh, path[i - 1], path[i]));
    return chain;
}

// Lists the vertices in the order given without asking whether edges join them, which lets a test
// pass {0, 1, 4} although the grid has no edge 4-0. The first vertex is not repeated at the end.
CtvCollection<CtvVertex*> Loop(CtvTopoMesh& mesh, const std::vector<int>& corners)
{
    CtvCollection<CtvVertex*> loop;
    for (int i : corners)
        loop.Append(mesh.GetVertex(i));
    return loop;
}

}  // namespace

// The triangles have the corners 0, 1, 2 and 0, 2, 3, so the diagonal 0-2 is the one edge with a
// face on both sides. Vertices 1 and 3 are opposite corners with neither an edge nor a face in
// common, which is why they serve for the negative answers.
TEST_F(Adjacency, RecordLookups)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    CtvVertex* lone = AddVertexAt(mesh, 5, 5, 0);
    CtvVertex* v0 = mesh.GetVertex(0);

    EXPECT_EQ(FindEdge(v0, v0), v0->halfEdges.ElementAt(0)->edge);  // the first edge at a
    // A vertex without edges has no first edge to give, so the same-vertex query that succeeds for
    // v0 answers null here.
    EXPECT_EQ(FindEdge(lone, lone), nullptr);
    EXPECT_EQ(FindEdge(mesh.GetVertex(1), mesh.GetVertex(3)), nullptr);
    EXPECT_EQ(FindEdge(nullptr, v0), nullptr);
    EXPECT_EQ(GetCommonVertex(EdgeOf(mesh, 0, 1), EdgeOf(mesh, 1, 2)), mesh.GetVertex(1));
    EXPECT_EQ(GetCommonVertex(EdgeOf(mesh, 0, 1), EdgeOf(mesh, 2, 3)), nullptr);
    EXPECT_EQ(GetCommonVertex(nullptr, EdgeOf(mesh, 2, 3)), nullptr);
    EXPECT_EQ(GetCommonEdge(mesh.GetFace(0), mesh.GetFace(1)), EdgeOf(mesh, 0, 2));
    EXPECT_EQ(GetCommonFace(mesh.GetVertex(1), mesh.GetVertex(2)), mesh.GetFace(0));
    EXPECT_EQ(GetCommonFace(mesh.GetVertex(1), mesh.GetVertex(3)), nullptr);
    EXPECT_EQ(GetHalfEdgeOn(mesh.GetFace(1), EdgeOf(mesh, 0, 1)), nullptr);
    // An edge has a half-edge on each of its sides, so the one returned is checked to belong to
    // the face asked about.
    EXPECT_EQ(GetHalfEdgeOn(mesh.GetFace(0), EdgeOf(mesh, 0, 1))->face, mesh.GetFace(0));

    EXPECT_TRUE(VerticesShareFace(mesh.GetVertex(1), mesh.GetVertex(2)));
    EXPECT_FALSE(VerticesShareFace(mesh.GetVertex(1), mesh.GetVertex(3)));
    EXPECT_TRUE(EdgesShareFace(EdgeOf(mesh, 0, 1), EdgeOf(mesh, 0, 2)));
    EXPECT_FALSE(EdgesShareFace(EdgeOf(mesh, 0, 1), EdgeOf(mesh, 2, 3)));
    EXPECT_TRUE(FacesShareEdge(mesh.GetFace(0), mesh.GetFace(1)));
    EXPECT_TRUE(EdgesShareVertex(EdgeOf(mesh, 0, 1), EdgeOf(mesh, 3, 0)));
    EXPECT_TRUE(IsBorderEdge(EdgeOf(mesh, 0, 1)));
    EXPECT_FALSE(IsBorderEdge(EdgeOf(mesh, 0, 2)));
    // Vertex 0 also ends the inner diagonal, yet its border edges 0-1 and 3-0 are enough to make
    // it a border vertex.
    EXPECT_TRUE(IsBorderVertex(v0));
    EXPECT_TRUE(HasBorderEdge(mesh.GetFace(0)));
    EXPECT_FALSE(IsIsolatedFace(mesh.GetFace(0)));
    EXPECT_FALSE(IsIsolatedFace(nullptr));
}

TEST_F(Adjacency, ChainsAndLoopsFindTheFaceTheyBound)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);  // inner vertex 4; face 0 is (0 1 4 3)
    CtvFace* lower = grid.GetFace(0);
    struct Case {
        const char* name;
        std::vector<int> path;
        CtvFace* expected;
    };
    // Edges 3-0 and 0-1 both have face 0 as their only face, so it is the answer. Edges 0-1 and
    // 1-2 border different faces, and 1-4 and 4-7 have two faces each, so neither pair settles on
    // one. A single edge gives null even though 0-1 has just one face.
    const Case chains[] = {
        {"one edge", {0, 1}, nullptr},
        {"along the border of one face", {3, 0, 1}, lower},
        {"border edges of two faces", {0, 1, 2}, nullptr},
        {"edges with faces on both sides", {1, 4, 7}, nullptr},
    };
    for (const Case& c : chains) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindChainFace(Chain(grid, c.path)), c.expected);
    }

    // The face may lie on either side of each edge: 0-2 was made before the face, which lies on
    // its first side, and on the second side of 0-1.
    CtvTopoMesh single;
    AddVertexAt(single, 0, 0, 0);
    AddVertexAt(single, 1, 0, 0);
    AddVertexAt(single, 0, 1, 0);
    single.AddEdge(new CtvEdge(single.GetVertex(0), single.GetVertex(2)));  // before the face
    CtvFace* triangle = AddFaceOn(single, {0, 1, 2});
    // The same two edges are read from either end, since the answer must not depend on the
    // direction of the chain.
    EXPECT_EQ(FindChainFace(Chain(single, {1, 0, 2})), triangle);
    EXPECT_EQ(FindChainFace(Chain(single, {2, 0, 1})), triangle);

    EXPECT_EQ(FindLoopFace(Loop(grid, {0, 1, 4, 3})), nullptr);  // its inner edges have two faces
    EXPECT_EQ(FindLoopFace(Loop(grid, {0, 1, 4})), nullptr);  // no edge 4-0
    // With one face in the mesh all three edges lie on the border, so this loop leads to its face
    // where the grid loop did not.
    EXPECT_EQ(FindLoopFace(Loop(single, {0, 1, 2})), triangle);
    EXPECT_EQ(FindLoopFace(CtvCollection<CtvVertex*>()), nullptr);
}

TEST_F(Adjacency, CollectVertexEdgesTurnsThroughFacesAndStopsAtABorder)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);
    CtvCollection<CtvEdge*> around;
    CollectVertexEdges(grid.GetVertex(4), around);
    // The edges to 1, 3, 5 and 7 each have a face on both sides, so the turn comes round to its
    // start with all four collected.
    EXPECT_EQ(around.GetCount(), 4);

    // At border vertex 1 (edges 0-1, 1-2 on the border, 1-4 inside) the turn ends at the border,
    // wherever it starts.
    CtvVertex* border = grid.GetVertex(1);
    for (CtvEdge* start : {EdgeOf(grid, 0, 1), EdgeOf(grid, 1, 2), EdgeOf(grid, 1, 4)}) {
        // The vertex's own halfEdge decides where the turn begins, so it is replaced by the
        // half-edge of the chosen edge that ends at this vertex.
        border->halfEdge = start->GetHalfEdgeTo(border);
        CtvCollection<CtvEdge*> edges;
        CollectVertexEdges(border, edges);
        // How many of the three edges are reached depends on the start and on the direction of
        // turning, so only bounds are checked: at least the start, at most all three.
        EXPECT_GE(edges.GetCount(), 1);
        EXPECT_LE(edges.GetCount(), 3);
        EXPECT_EQ(edges.ElementAt(0), start);
    }
    CollectVertexEdges(nullptr, around);
    // A null vertex neither adds to the collection nor clears it, so the four edges found around
    // vertex 4 remain.
    EXPECT_EQ(around.GetCount(), 4);
}

TEST_F(Adjacency, FacesShareMaterial)
{
    struct Case {
        std::vector<int> f, g;
        bool expected;
    };
    // Two faces without ids count as sharing, but a face without ids does not share with one that
    // has some. Otherwise one common id is enough wherever it stands: {1, 2} and {3, 2} share 2.
    const Case cases[] = {
        {{}, {}, true}, {{1}, {}, false}, {{}, {1}, false}, {{1, 2}, {3, 2}, true}, {{1}, {3}, false},
    };
    for (const Case& c : cases) {
        CtvFace f, g;
        for (int id : c.f)
            f.AddMaterialId(id);
        for (int id : c.g)
            g.AddMaterialId(id);
        EXPECT_EQ(FacesShareMaterial(&f, &g), c.expected) << c.f.size() << " ids against " << c.g.size();
    }
}

TEST(MeshPredicates, SegmentIntersections)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Vec p0, p1, q0, q1;
        bool open, closed;
        Vec point;
    };
    // In the xz row the directions (4, 0, 2) and (4, 0, -2) have a cross product without z
    // component, which forces the solution into the xz plane. The two touching rows separate the
    // open from the closed form: in the second, q0 lies at parameter 0.5 of p but has parameter 0
    // on its own segment. The lines beyond the ends meet at (1.5, 1.5, 0), at parameter 1.5 of
    // both segments.
    const Case cases[] = {
        {"crossing in the xy plane", {0, 0, 0}, {2, 2, 0}, {0, 2, 0}, {2, 0, 0}, true, true, {1, 1, 0}},
        {"crossing in the xz plane", {0, 0, 0}, {4, 0, 2}, {0, 0, 2}, {4, 0, 0}, true, true, {2, 0, 1}},
        {"crossing in the yz plane", {0, 0, 0}, {0, 2, 4}, {0, 2, 0}, {0, 0, 4}, true, true, {0, 1, 2}},
        {"meeting at a shared end", {0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, false, true, {1, 0, 0}},
        {"touching inside the other", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1, 0}, false, true, {1, 0, 0}},
        {"parallel and overlapping", {0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, false, {}},
        {"parallel apart", {0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}, false, false, {}},
        {"lines cross beyond the ends", {0, 0, 0}, {1, 1, 0}, {3, 0, 0}, {2, 1, 0}, false, false, {}},
        {"zero length", {1, 1, 1}, {1, 1, 1}, {0, 0, 0}, {2, 2, 2}, false, false, {}},
        {"not a number", {0, 0, 0}, {nan, 2, 0}, {0, 2, 0}, {2, 0, 0}, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected point has 7 as its x, so a 7 found afterwards shows that the call did not
        // write.
        Vec open(7, 7, 7), closed(7, 7, 7);
        EXPECT_EQ(IntersectSegments(c.p0, c.p1, c.q0, c.q1, open), c.open);
        EXPECT_EQ(IntersectSegmentsClosed(c.p0, c.p1, c.q0, c.q1, closed), c.closed);
        if (c.closed) {
            EXPECT_NEAR(closed.x, c.point.x, 1e-12);
            EXPECT_NEAR(closed.y, c.point.y, 1e-12);
            EXPECT_NEAR(closed.z, c.point.z, 1e-12);
        } else {
            EXPECT_EQ(closed.x, 7);  // untouched
        }
    }
}

TEST_F(Adjacency, EdgeCutBySegment)
{
    // The flat square: every vertex normal is +z, so edge 0-1 along x is cut by the plane y = 0.
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    CtvVertex* a = mesh.GetVertex(0);
    CtvVertex* b = mesh.GetVertex(1);
    CtvVertex* lone = AddVertexAt(mesh, 0.5, 0.5, 3);
    CtvVertex* twin = AddVertexAt(mesh, 0, 0, 0);  // where a is
    struct Case {
        const char* name;
        const CtvVertex *from, *to;
        Vec c, d;
        bool cut;
        Vec point;
    };
    // The slanted segment reaches y = 0 halfway, at (0.4, 0, 0), and its large z values cancel
    // there. Beyond b the plane is met at x = 1.5, but the edge covers only 0 to 1. A segment
    // lying in the plane has no single crossing, and coincident ends leave the edge without a
    // direction.
    const Case cases[] = {
        {"across the edge", a, b, {0.3, -1, 0}, {0.3, 1, 0}, true, {0.3, 0, 0}},
        {"slanted", a, b, {0.2, -1, 5}, {0.6, 1, -5}, true, {0.4, 0, 0}},
        {"ending on the plane", a, b, {0.3, -1, 0}, {0.6, 0, 0}, true, {0.6, 0, 0}},
        {"exactly at a", a, b, {0, -1, 0}, {0, 1, 0}, true, {0, 0, 0}},
        {"exactly at b", a, b, {1, -1, 0}, {1, 1, 0}, true, {1, 0, 0}},
        {"staying on one side", a, b, {0.3, -1, 0}, {0.3, -0.5, 0}, false, {}},
        {"beyond b", a, b, {1.5, -1, 0}, {1.5, 1, 0}, false, {}},
        {"before a", a, b, {-0.5, -1, 0}, {-0.5, 1, 0}, false, {}},
        {"lying in the plane", a, b, {0.2, 0, 0}, {0.6, 0, 0}, false, {}},
        {"coincident ends", a, twin, {0.3, -1, 0}, {0.3, 1, 0}, false, {}},
        {"ends without normals", lone, lone, {0.3, -1, 0}, {0.3, 1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec out(7, 7, 7);
        EXPECT_EQ(IntersectEdgeWithSegment(c.from, c.to, c.c, c.d, out), c.cut);
        // A refused cut must leave out as it was, so the preloaded point becomes the expected one
        // and the same three comparisons serve both outcomes.
        const Vec expected = c.cut ? c.point : Vec(7, 7, 7);
        EXPECT_NEAR(out.x, expected.x, 1e-12);
        EXPECT_NEAR(out.y, expected.y, 1e-12);
        EXPECT_NEAR(out.z, expected.z, 1e-12);
    }
}

TEST_F(Adjacency, PointsInsideAFace)
{
    CtvTopoMesh square;
    BuildQuadStrip(square, 1);
    // A triangle facing (2, 2, 1): the tie between |x| and |y| projects it onto the xy plane, so a
    // point far off its plane still counts as inside when its x and y are.
    CtvTopoMesh tilted;
    AddVertexAt(tilted, 1, 0, 0);
    AddVertexAt(tilted, 0, 1, 0);
    AddVertexAt(tilted, 0, 0, 2);
    AddFaceOn(tilted, {0, 1, 2});
    struct Case {
        const char* name;
        CtvTopoMesh* mesh;
        Vec p;
        bool inside;
    };
    // The square is projected along z and the distance from its plane is not tested, so z = 9
    // above the centre is still inside. Seen in xy the tilted triangle has the corners (1, 0), (0,
    // 1) and (0, 0): 0.25 + 0.25 is below 1 and inside, 0.75 + 0.75 is above 1 and outside.
    const Case cases[] = {
        {"centre", &square, {0.5, 0.5, 0}, true},
        {"on an edge", &square, {0.5, 0, 0}, false},
        {"on the closing edge", &square, {0, 0.5, 0}, false},
        {"at a corner", &square, {1, 1, 0}, false},
        {"outside", &square, {1.5, 0.5, 0}, false},
        {"above the centre", &square, {0.5, 0.5, 9}, true},
        {"tie: inside in xy", &tilted, {0.25, 0.25, 5}, true},
        {"tie: outside in xy", &tilted, {0.75, 0.75, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPointInFace(c.p, c.mesh->GetFace(0)), c.inside);
    }
    const CtvFace ringless;
    // A face without a ring has no corners to enclose anything, so the answer is false.
    EXPECT_FALSE(IsPointInFace({0, 0, 0}, &ringless));
}
