/*
 * Exercises CtvTopoMeshCreator, from single edges and faces to fans, bridges, resampled paths,
 * copies, mirrors and extrusions. Vertices come either from the creator, which lists them in the
 * mesh at once, or from their constructor, which leaves them outside until an edge takes them in;
 * a test must delete those that stay outside. After the call, element counts, neighbours, facing
 * and coordinates are compared with values worked out by hand, and CheckMeshInvariants is expected
 * to return an empty string. Elements are often fetched by index, so the order in which the
 * creator lists them is tested too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/MeshMeasures.h"
#include "mesh/tests/support/MeshSnapshot.h"
#include "mesh/tests/support/MeshValues.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/tests/support/PoolUsage.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using MeshCreator = PoolCheckedTest;

// Free vertices made with the constructor that no edge took into the mesh.
void FreeUnlisted(const std::vector<CtvVertex*>& vertices)
{
    // A set halfEdge means that an edge holds the vertex, so deleting it here would leave the mesh
    // pointing at freed memory.
    for (CtvVertex* v : vertices)
        if (!v->halfEdge)
            delete v;
}

// The chain over the points in the builders' convention: each edge made from its later point to
// its earlier one, listed in the mesh; closed adds (p0, pn-1) first.
CtvCollection<CtvEdge*> MakeChain(CtvTopoMesh& mesh, const std::vector<CtvVertex*>& points, bool closed)
{
    CtvCollection<CtvEdge*> chain;
    const size_t n = points.size();
    // With four points, a closed chain gives (p0, p3), (p1, p0), (p2, p1), (p3, p2). An open one
    // starts at k = 1 and so leaves out the first of these, three edges in all. No points give an
    // empty chain either way.
    for (size_t k = closed ? 0 : 1; k < n; ++k) {
        CtvEdge* e = new CtvEdge(points[k], points[(k + n - 1) % n]);
        mesh.AddEdge(e);
        chain.Append(e);
    }
    return chain;
}

// Points listed in the mesh (so their edges come from the edge constructor).
std::vector<CtvVertex*> MakePoints(CtvTopoMeshCreator& creator, const std::vector<Vec>& positions)
{
    std::vector<CtvVertex*> points;
    for (const Vec& p : positions)
        points.push_back(creator.MakeVertex(p.x, p.y, p.z));
    return points;
}

// Corners in steps of 60 degrees on the unit circle, anticlockwise seen from +z. Hexagons at two
// heights correspond corner by corner, so a bridge between them has straight vertical connectors.
std::vector<Vec> Hexagon(double z)
{
    std::vector<Vec> points;
    for (int k = 0; k < 6; ++k)
        points.push_back(Vec(std::cos(k * M_PI / 3), std::sin(k * M_PI / 3), z));
    return points;
}

int FacesBeside(const CtvEdge* e)
{
    // Both pointers start uninitialised, so the count relies on GetFaces setting each of them,
    // with null for a side that has no face.
    CtvFace *f1, *f2;
    e->GetFaces(f1, f2);
    return (f1 != nullptr) + (f2 != nullptr);
}

}  // namespace

TEST_F(MeshCreator, EdgesAreReusedOnlyWhereTheNeededSideIsFree)
{
    struct Case {
        const char* name;
        // The last four arguments are the vertices a, b, v and d. They are not in the mesh when
        // the case starts, so the expected vertex count covers just those that an edge took in.
        std::function<void(CtvTopoMesh&, CtvTopoMeshCreator&, CtvVertex*, CtvVertex*, CtvVertex*, CtvVertex*)> run;
        int vertices, edges, faces;
    };
    const Case cases[] = {
        {"the same pair twice gives one edge",
            [](CtvTopoMesh&, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex*, CtvVertex*) {
                CtvEdge* e = c.MakeEdge(a, b);
                EXPECT_NE(e, nullptr);
                EXPECT_EQ(c.MakeEdge(a, b), e);
                // Asking with the ends swapped has to find the same edge: an edge serves both
                // directions, and the counts below would show a second one.
                EXPECT_EQ(c.MakeEdge(b, a), e);
            },
            2, 1, 0},
        {"a face again, or its reverse, is refused",
            [](CtvTopoMesh&, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex* v, CtvVertex*) {
                EXPECT_NE(c.MakeFace(CollectionOf({a, b, v})), nullptr);
                EXPECT_EQ(c.MakeFace(CollectionOf({a, b, v})), nullptr);
                // The reversed ring would run along the sides that the first face left free, so a
                // test for free sides alone would let it through and give two faces back to back
                // on the same three edges.
                EXPECT_EQ(c.MakeFace(CollectionOf({v, b, a})), nullptr);
            },
            3, 3, 1},
        {"a neighbour reuses the shared edge from its free side",
            [](CtvTopoMesh&, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex* v, CtvVertex* d) {
                CtvFace* first = c.MakeFace(CollectionOf({a, b, v}));
                // The first face runs from a to b, the second from b to a, so each takes its own
                // side of one edge. Two triangles then need 3 + 3 - 1 = 5 edges.
                CtvFace* second = c.MakeFace(CollectionOf({b, a, d}));
                ASSERT_NE(second, nullptr);
                CtvFace *f1, *f2;
                FindEdge(a, b)->GetFaces(f1, f2);
                // Either order is accepted, because the test does not depend on which side of the
                // edge GetFaces reports first.
                EXPECT_TRUE((f1 == first && f2 == second) || (f1 == second && f2 == first));
            },
            4, 5, 2},
        {"duplicate edges when the mesh allows them",
            [](CtvTopoMesh& m, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex* v, CtvVertex*) {
                // Must be set before the faces are made. The second face finds its sides taken and
                // gets three edges of its own, hence 6 edges on the same 3 vertices.
                m.allowDuplicateEdges = true;
                EXPECT_NE(c.MakeFace(CollectionOf({a, b, v})), nullptr);
                EXPECT_NE(c.MakeFace(CollectionOf({a, b, v})), nullptr);
            },
            3, 6, 2},
        {"a vertex is listed once, when its first edge is made",
            [](CtvTopoMesh& m, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex* v, CtvVertex*) {
                c.MakeFace(CollectionOf({a, b, v}));
                // The ring a, b, v is expected to list its vertices in ring order, although each
                // of them belongs to two of the edges.
                EXPECT_EQ(m.GetVertex(0), a);
                EXPECT_EQ(m.GetVertex(1), b);
                EXPECT_EQ(m.GetVertex(2), v);
                EXPECT_EQ(a->halfEdge, m.GetEdge(0)->halfEdge);  // the edge (a, b) ends its halfEdge at a
            },
            3, 3, 1},
        {"a refused side in MakeTriangle keeps the edges made",
            [](CtvTopoMesh&, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex* v, CtvVertex* d) {
                c.MakeFace(CollectionOf({b, v, d}));  // takes the side from b to v
                // The triangle needs the side from b to v, which is gone. The edges (a, b) and (v,
                // a) stay in the mesh without a face, so the count is 3 + 2 = 5 edges and still
                // one face.
                EXPECT_EQ(c.MakeTriangle(a, b, v), nullptr);
                EXPECT_NE(FindEdge(a, b), nullptr);
                EXPECT_NE(FindEdge(v, a), nullptr);
            },
            4, 5, 1},
        {"a triangle over existing edges, not over them twice",
            [](CtvTopoMesh&, CtvTopoMeshCreator& c, CtvVertex* a, CtvVertex* b, CtvVertex* v, CtvVertex*) {
                CtvEdge* ab = c.MakeEdge(a, b);
                CtvEdge* bv = c.MakeEdge(b, v);
                CtvEdge* va = c.MakeEdge(v, a);
                CtvFace* f = c.MakeTriangleFromEdges(ab, bv, va);
                ASSERT_NE(f, nullptr);
                EXPECT_EQ(f->halfEdge->vertex, b);  // ends where the first two edges meet
                // Giving the edges in the opposite order asks for the triangle facing the other
                // way. It is refused even though the outer sides of all three edges are free.
                EXPECT_EQ(c.MakeTriangleFromEdges(va, bv, ab), nullptr);  // the reverse
                EXPECT_EQ(c.MakeTriangleFromEdges(ab, bv, va), nullptr);  // sides taken
            },
            3, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        CtvTopoMeshCreator creator(&mesh);
        // d lies below the edge from a to b and v above it, so the faces (a, b, v) and (b, a, d)
        // sit side by side and both face +z.
        const std::vector<CtvVertex*> v = {
            new CtvVertex(0, 0, 0), new CtvVertex(1, 0, 0), new CtvVertex(0, 1, 0), new CtvVertex(1, -1, 0)};
        // A failed ASSERT inside run leaves the lambda only, so the counts are still compared and
        // the unused vertices still freed.
        c.run(mesh, creator, v[0], v[1], v[2], v[3]);
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh.GetEdgeCount(), c.edges);
        EXPECT_EQ(mesh.GetFaceCount(), c.faces);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
        // Reads halfEdge of all four vertices, including those the mesh has taken, so it has to
        // run before the mesh goes out of scope.
        FreeUnlisted(v);
    }
}

TEST_F(MeshCreator, TexturedFacesCarryTheirCornerCoordinates)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    const std::vector<CtvVertex*> r = {new CtvVertex(0, 0, 0), new CtvVertex(1, 0, 0), new CtvVertex(1, 1, 0),
        new CtvVertex(0, 1, 0)};
    std::vector<CtvUV*> u;
    // Each corner gets different coordinates, such as (2, 12) for corner 2, so that a shifted or
    // swapped assignment cannot pass unnoticed.
    for (int k = 0; k < 4; ++k)
        u.push_back(new CtvUV(Vec(k, 10 + k, 0)));
    CtvFace* quad = creator.MakeTexturedFace(CollectionOf({r[0], r[1], r[2], r[3]}), CollectionOf({u[0], u[1], u[2], u[3]}));
    ASSERT_NE(quad, nullptr);
    // The half-edge that ends at a corner carries its UV, and it must be the very record passed
    // in, not an equal copy.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(FindFaceHalfEdge(quad, r[k])->GetUV(), u[k]) << "corner " << k;
    ASSERT_EQ(quad->texCoords.GetCount(), 4);
    // The face's own list starts one corner later than the ring it was built from: entry 0 holds
    // u[1], and entry 3 wraps round to u[0].
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(SamePoint(quad->texCoords.ElementAt(k), u[(k + 1) % 4]->coords)) << "entry " << k;

    // Three new records that the uvs list takes in only when it is rebuilt.
    CtvVertex* top = new CtvVertex(0.5, 2, 0);
    // The quad runs from r[2] to r[3], so the triangle goes from r[3] to r[2] to use the free side
    // of that edge. Otherwise it would be refused.
    CtvFace* triangle = creator.MakeTexturedTriangle(r[3], Vec(0, 1, 0), r[2], Vec(1, 1, 0), top, Vec(0.5, 2, 0));
    ASSERT_NE(triangle, nullptr);
    EXPECT_EQ(mesh.uvs.GetCount(), 0);
    Vec corner;
    EXPECT_TRUE(SamePoint(GetCornerUVCoords(corner, triangle, top), Vec(0.5, 2, 0)));
    EXPECT_EQ(triangle->texCoords.GetCount(), 3);
    mesh.CollectUVs();
    // Four records from the quad and three from the triangle. The two shared corners count twice,
    // since each face has its own record there.
    EXPECT_EQ(mesh.uvs.GetCount(), 7);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

// Each refused call has to leave the mesh, the pools and the loose vertex d as they were, so a
// builder must check its input before it makes or lists anything.
TEST_F(MeshCreator, InputNoFaceCanBeBuiltOnChangesNothing)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    CtvVertex* a = new CtvVertex(0, 0, 0);
    CtvVertex* b = new CtvVertex(1, 0, 0);
    CtvVertex* c = new CtvVertex(0, 1, 0);
    // This triangle takes one side of ab, bc and ca. The cases below that fail on taken sides
    // depend on it.
    CtvFace* abc = creator.MakeFace(CollectionOf({a, b, c}));
    ASSERT_NE(abc, nullptr);
    CtvVertex* d = new CtvVertex(1, 1, 0);  // not in the mesh
    CtvVertex* e = new CtvVertex(2, 1, 0);
    CtvVertex* f = new CtvVertex(3, 1, 0);
    CtvEdge* ab = FindEdge(a, b);
    CtvEdge* bc = FindEdge(b, c);
    CtvEdge* ca = FindEdge(c, a);
    CtvUV uv;

    struct Case {
        const char* name;
        // Returns true if the creator refused, that is, returned null or false.
        std::function<bool()> refused;
    };
    const Case cases[] = {
        {"a ring of two", [&] { return !creator.MakeFace(CollectionOf({a, d})); }},
        {"a ring repeating a vertex", [&] { return !creator.MakeFace(CollectionOf({b, d, d})); }},
        {"a ring repeating a vertex apart", [&] { return !creator.MakeFace(CollectionOf({d, b, d, a})); }},
        {"a null corner", [&] { return !creator.MakeFace(CollectionOf<CtvVertex*>({d, nullptr, b})); }},
        {"an edge from a vertex to itself", [&] { return !creator.MakeEdge(d, d) && !creator.MakeEdge(a, a); }},
        {"a triangle on one vertex twice", [&] { return !creator.MakeTriangle(d, b, d); }},
        {"fewer UVs than corners", [&] { return !creator.MakeTexturedFace(CollectionOf({b, a, d}), CollectionOf({&uv, &uv})); }},
        {"two edges", [&] { return !creator.MakeFaceFromEdges(CollectionOf({ab, bc})); }},
        {"edges that do not close", [&] { return !creator.MakeFaceFromEdges(CollectionOf({ab, bc, bc})); }},
        {"sides already taken", [&] { return !creator.MakeTriangleFromEdges(ab, bc, ca); }},
        {"a null edge", [&] { return !creator.MakeTriangleFromEdges(ab, nullptr, ca); }},
        {"a fan over two edges", [&] { return !creator.MakeClosedFan(d, CollectionOf({ab, bc})); }},
        {"a fan over taken sides", [&] { return !creator.MakeClosedFan(d, CollectionOf({ab, bc, ca})); }},
        {"a fan whose centre is on the loop", [&] { return !creator.MakeClosedFan(a, CollectionOf({ca, ab, bc})); }},
        {"bridges of differing counts", [&] { return !creator.BridgeClosedLoops(CollectionOf({ca, ab, bc}), CollectionOf({ab, bc})); }},
        {"bridges over shared points", [&] { return !creator.BridgeOpenChains(CollectionOf({ab, bc, ca}), CollectionOf({ca, ab, bc})); }},
        {"rows of two", [&] { return !creator.BridgeVertexRows(CollectionOf({a, b}), CollectionOf({c, d})); }},
        {"rows already in the mesh", [&] { return !creator.BridgeVertexRows(CollectionOf({a, b, c}), CollectionOf({d, e, f})); }},
        {"a point before the path", [&] {
             // Starts at a value other than 0, so that the zero afterwards proves that the call
             // wrote to it although it made no point.
             double remaining = 5;
             return !creator.MakePointOnPath(CollectionOf({ab, bc}), 2, -0.5, remaining) && remaining == 0;
         }},
        {"bridged paths of one step", [&] { return !creator.BridgePaths(CollectionOf({ab, bc, ca}), CollectionOf({ab, bc, ca}), 1); }},
        {"bridged paths of negative steps", [&] { return !creator.BridgePaths(CollectionOf({ab, bc, ca}), CollectionOf({ab, bc, ca}), -3); }},
        {"a mirror without normal", [&] { return !creator.AddMirroredCopy(mesh, Vec(0, 0, 0), Vec(0, 0, 0)); }},
        {"an extrusion in the face's plane", [&] { return !creator.ExtrudeFace(abc, Vec(1, 1, 0)); }},
        {"an extrusion by nothing", [&] { return !creator.ExtrudeFace(abc, Vec(0, 0, 0)); }},
    };
    const std::string before = MeshSnapshot(mesh);
    const PoolUsage pools = CurrentPoolUsage();
    // The comparison comes after each case rather than once at the end, so that a change is
    // reported under the name of the case that caused it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.refused());
        EXPECT_EQ(MeshSnapshot(mesh), before);
        // Finds objects that a call made and then abandoned, which a snapshot of the mesh would
        // not show.
        EXPECT_EQ(CurrentPoolUsage(), pools);
        // d is outside the mesh, so half-edges left hanging on it have to be looked for
        // separately.
        EXPECT_EQ(d->halfEdges.GetCount(), 0);
    }
    // No edge ever took these three in, so they still belong to the test.
    for (CtvVertex* v : {d, e, f})
        delete v;

    // A creator without a mesh must answer with null or false instead of reaching through the null
    // pointer.
    CtvTopoMeshCreator unbound(nullptr);
    EXPECT_EQ(unbound.MakeVertex(0, 0, 0), nullptr);
    EXPECT_EQ(unbound.MakeFace(CollectionOf({a, b, c})), nullptr);
    EXPECT_FALSE(unbound.AddCopies(CollectionOf({&mesh})));
    EXPECT_EQ(MeshSnapshot(mesh), before);
}

TEST_F(MeshCreator, ClosedFanOverASquare)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    const std::vector<CtvVertex*> p = MakePoints(creator, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // The loop runs anticlockwise seen from +z. The fan's triangles follow its direction, which is
    // why they are expected to face +z further down.
    const CtvCollection<CtvEdge*> loop = MakeChain(mesh, p, true);
    CtvVertex* centre = creator.MakeVertex(0.5, 0.5, 0);

    ASSERT_TRUE(creator.MakeClosedFan(centre, loop));
    // Four loop edges and one spoke for each of the four points. The spokes take the indices 4 to
    // 7.
    EXPECT_EQ(mesh.GetEdgeCount(), 8);
    ASSERT_EQ(mesh.GetFaceCount(), 4);
    CtvVertex *first, *second;
    mesh.GetEdge(7)->GetVertices(first, second);
    EXPECT_TRUE(first == centre && second == p[3]) << "the spoke to the last point comes last";
    for (int k = 0; k < 4; ++k) {
        // The fan uses the inner side of each loop edge and must leave the outer one free for
        // other faces.
        EXPECT_EQ(FacesBeside(loop.ElementAt(k)), 1);
        EXPECT_TRUE(SamePoint(mesh.GetFace(k)->ComputeNormal(), Vec(0, 0, 1))) << "triangle " << k;
        // Triangle k runs pk-1, pk, centre.
        CtvCollection<CtvVertex*> corners;
        mesh.GetFace(k)->GetVertices(corners);
        // This half-edge ends at the centre, so the one before it ends at pk and the one after it
        // at pk-1. For triangle 0 that is p[3], as (0 + 3) % 4 = 3.
        const CtvHalfEdge* toCentre = FindFaceHalfEdge(mesh.GetFace(k), centre);
        EXPECT_EQ(toCentre->previous->vertex, p[k]);
        EXPECT_EQ(toCentre->next->vertex, p[(k + 3) % 4]);
    }
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(MeshCreator, BridgesOfLoopsAndChains)
{
    {
        CtvTopoMesh mesh;
        CtvTopoMeshCreator creator(&mesh);
        const CtvCollection<CtvEdge*> a = MakeChain(mesh, MakePoints(creator, Hexagon(0)), true);
        const CtvCollection<CtvEdge*> b = MakeChain(mesh, MakePoints(creator, Hexagon(1)), true);
        ASSERT_TRUE(creator.BridgeClosedLoops(a, b));
        // 6 + 6 loop edges come first, followed by 6 connectors at the indices 12 to 17. The band
        // closes on itself, so each connector has a quad on both sides.
        EXPECT_EQ(mesh.GetEdgeCount(), 18);
        EXPECT_EQ(mesh.GetFaceCount(), 6);
        for (int i = 12; i < 18; ++i)
            EXPECT_EQ(FacesBeside(mesh.GetEdge(i)), 2) << "connector " << i;
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
    {
        CtvTopoMesh mesh;
        CtvTopoMeshCreator creator(&mesh);
        const CtvCollection<CtvEdge*> a = MakeChain(mesh, MakePoints(creator, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false);
        const CtvCollection<CtvEdge*> b = MakeChain(mesh, MakePoints(creator, {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 0}}), false);
        ASSERT_TRUE(creator.BridgeOpenChains(a, b));
        // Chains of 3 edges have 4 points each, so there are 3 + 3 + 4 = 10 edges and 3 quads. The
        // connectors start at index 6, and the first and last have just one quad because an open
        // bridge does not wrap round.
        EXPECT_EQ(mesh.GetEdgeCount(), 10);
        EXPECT_EQ(mesh.GetFaceCount(), 3);
        const int beside[] = {1, 2, 2, 1};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(FacesBeside(mesh.GetEdge(6 + i)), beside[i]) << "connector " << i;
        for (int i = 0; i < 3; ++i)  // ak-1, ak, bk, bk-1 from a row along +x to one along +y
            EXPECT_TRUE(SamePoint(mesh.GetFace(i)->ComputeNormal(), Vec(0, 0, 1)));
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}

// The second and third points coincide, so one edge has length 0. Dividing by that length would
// give no usable fraction, and t = 0.25 falls exactly on it.
TEST_F(MeshCreator, PointsOnAPathWithAnEdgeOfNoLength)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    // Edge lengths 1, 0 and 3.
    const CtvCollection<CtvEdge*> path =
        MakeChain(mesh, MakePoints(creator, {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {4, 0, 0}}), false);
    struct Case {
        double t;
        bool made;
        double x, remaining;
    };
    // The whole path is 1 + 0 + 3 = 4 long. For t = 0.5 the point lies at distance 2, which is 1
    // into the last edge of length 3, so 2/3 of that edge remains.
    const Case cases[] = {
        {0, true, 0, 1},  // the start: the whole first edge lies ahead
        {0.25, true, 1, 1},  // the end of the first edge, as the near end of the last
        {0.5, true, 2, 2.0 / 3},
        {1, true, 4, 0},
        {1.5, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // -1 is not an expected result, so a call that leaves the value alone fails, even for t =
        // 1.5, where no point is made and 0 has to be written.
        double remaining = -1;
        CtvVertex* v = creator.MakePointOnPath(path, 4, c.t, remaining);
        ASSERT_EQ(v != nullptr, c.made);
        EXPECT_DOUBLE_EQ(remaining, c.remaining);
        if (!v)
            continue;
        EXPECT_DOUBLE_EQ(v->position.x, c.x);
        EXPECT_EQ(v->halfEdge, nullptr);
        // The point is made but not listed and has no edge, so the caller owns it and has to
        // delete it.
        EXPECT_EQ(mesh.GetVertexIndex(v), -1);
        delete v;
    }
}

TEST_F(MeshCreator, BridgedPathsAreResampledAtEqualFractions)
{
    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    const CtvCollection<CtvEdge*> a =
        MakeChain(mesh, MakePoints(creator, {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}}), false);
    const CtvCollection<CtvEdge*> b =
        MakeChain(mesh, MakePoints(creator, {{0, 2, 0}, {2, 2, 0}, {6, 2, 0}, {8, 2, 0}}), false);
    ASSERT_TRUE(creator.BridgePaths(a, b, 4));
    // Four steps need 5 points on each path, giving 10 new vertices. The 13 new edges are 4 along
    // each row and 5 across; the original 8 vertices and 6 edges stay.
    EXPECT_EQ(mesh.GetVertexCount(), 8 + 10);
    EXPECT_EQ(mesh.GetEdgeCount(), 6 + 13);
    EXPECT_EQ(mesh.GetFaceCount(), 4);
    // Rows a0, b0, a1, b1, ...: quarters of 4 and of 8.
    for (int k = 0; k <= 4; ++k) {
        // The original points of the first path lie at x = 0, 1, 3 and 4, so the sample at 2 falls
        // inside an edge. At k = 1 the rows are at 1 and 2, a quarter of each length.
        EXPECT_DOUBLE_EQ(mesh.GetVertex(8 + 2 * k)->position.x, k);
        EXPECT_DOUBLE_EQ(mesh.GetVertex(9 + 2 * k)->position.x, 2 * k);
    }
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(MeshCreator, CopiesCarrySharpEdgesUVsAndMaterials)
{
    CtvTopoMesh cube;
    BuildUnitCube(cube);
    for (int i = 0; i < cube.GetFaceCount(); ++i) {
        CtvCollection<CtvHalfEdge*> ring;
        cube.GetFace(i)->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k) {
            // Face index and corner number make each UV unique, so a copy that mixes up faces or
            // corners gives a different snapshot.
            CtvUV* uv = new CtvUV(Vec(i, k, 0));
            cube.AddUV(uv);
            ring.ElementAt(k)->SetUV(0, uv);
        }
        // Runs after all corners of the face have their UV, so that the face's own list is brought
        // up to date with the full set.
        cube.GetFace(i)->UpdateTexCoords();
        cube.GetFace(i)->AddMaterialId(100 + i);
    }
    cube.GetEdge(3)->sharp = true;
    cube.GetEdge(7)->sharp = true;
    cube.GetFace(2)->selected = true;  // selection is not copied

    CtvTopoMesh target;
    CtvTopoMeshCreator creator(&target);
    // The null entry has to be skipped without failing the whole call.
    ASSERT_TRUE(creator.AddCopies(CollectionOf<CtvTopoMesh*>({&cube, nullptr})));
    cube.GetFace(2)->selected = false;
    const MeshSnapshotOptions noMarks{false, false};
    EXPECT_EQ(MeshSnapshot(target, noMarks), MeshSnapshot(cube, noMarks));
    EXPECT_EQ(CheckMeshInvariants(target), "");

    // A copy of the creator's own mesh shares no vertex with its source.
    ASSERT_TRUE(creator.AddCopies(CollectionOf({&target})));
    EXPECT_EQ(target.GetVertexCount(), 16);
    EXPECT_EQ(target.GetEdgeCount(), 24);
    ASSERT_EQ(target.GetFaceCount(), 12);
    // Faces 6 to 11 are the copies, and their corners must be among the new vertices, which start
    // at index 8.
    for (int i = 6; i < 12; ++i) {
        CtvCollection<CtvVertex*> corners;
        target.GetFace(i)->GetVertices(corners);
        for (int k = 0; k < corners.GetCount(); ++k)
            EXPECT_GE(target.GetVertexIndex(corners.ElementAt(k)), 8);
    }
    // Two unit cubes in the same place add up to 2. Were the copy turned inside out, the volumes
    // would cancel to 0.
    EXPECT_NEAR(SignedVolume(target), 2, 1e-12);
    EXPECT_EQ(CheckMeshInvariants(target), "");
}

TEST_F(MeshCreator, MirroredCopyFacesTheOtherWay)
{
    CtvTopoMesh source;
    CtvTopoMeshCreator sourceCreator(&source);
    CtvFace* triangle = sourceCreator.MakeTexturedTriangle(new CtvVertex(0, 0, 0), Vec(0, 0, 0),
        new CtvVertex(1, 0, 0), Vec(1, 0, 0), new CtvVertex(0, 1, 0), Vec(0, 1, 0));
    ASSERT_NE(triangle, nullptr);
    triangle->AddMaterialId(9);

    CtvTopoMesh mesh;
    CtvTopoMeshCreator creator(&mesh);
    // The plane goes through (0, 0, 1) with the normal (0, 0, 2), so z = 0 maps to 2 * 1 - 0 = 2.
    // The normal is not of unit length on purpose of the check: its length must not affect the
    // result.
    ASSERT_TRUE(creator.AddMirroredCopy(source, Vec(0, 0, 1), Vec(0, 0, 2)));
    ASSERT_EQ(mesh.GetFaceCount(), 1);
    const Vec expected[] = {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SamePoint(mesh.GetVertex(i)->position, expected[i])) << "vertex " << i;
    CtvFace* mirrored = mesh.GetFace(0);
    // Mirroring in z leaves x and y alone, so the same corner order would still face +z. The ring
    // has to be reversed for the copy to face -z.
    EXPECT_TRUE(SamePoint(mirrored->ComputeNormal(), Vec(0, 0, -1)));
    EXPECT_TRUE(mirrored->HasMaterialId(9));
    for (int i = 0; i < 3; ++i) {  // each corner keeps its coordinates, which equal the source's position
        Vec uv;
        GetCornerUVCoords(uv, mirrored, mesh.GetVertex(i));
        EXPECT_TRUE(SamePoint(uv, source.GetVertex(i)->position)) << "corner " << i;
    }
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(MeshCreator, ExtrudedFaceMakesAClosedPrism)
{
    struct Case {
        double dz;
        // The cap that faces the same way as the square, +z, takes over its data. Extruding up by
        // 2 puts that cap at z = 2; extruding down gives a prism from -2 to 0, whose upper cap is
        // at 0.
        double capZ;  // where the cap with the face's coordinates and material lies
    };
    for (const Case& c : {Case{2, 2}, Case{-2, 0}}) {
        SCOPED_TRACE(c.dz);
        CtvTopoMesh mesh;
        CtvTopoMeshCreator creator(&mesh);
        const std::vector<Vec> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        CtvCollection<CtvVertex*> ring;
        CtvCollection<CtvUV*> uvs;
        for (const Vec& p : corners) {
            ring.Append(new CtvVertex(p.x, p.y, p.z));
            uvs.Append(new CtvUV(p));
        }
        CtvFace* square = creator.MakeTexturedFace(ring, uvs);
        ASSERT_NE(square, nullptr);
        square->AddMaterialId(7);

        ASSERT_TRUE(creator.ExtrudeFace(square, Vec(0, 0, c.dz)));
        // The prism shares nothing with the square: 8 vertices, 12 edges and 6 faces are added to
        // the square's 4, 4 and 1.
        EXPECT_EQ(mesh.GetVertexCount(), 4 + 8);
        EXPECT_EQ(mesh.GetEdgeCount(), 4 + 12);
        ASSERT_EQ(mesh.GetFaceCount(), 1 + 6);
        // Counting from face 1 leaves out the square itself. The volume must be +2 for both
        // directions, which holds only if the faces point outwards when extruding down as well.
        EXPECT_NEAR(SignedVolume(mesh, 1), 2, 1e-12);
        int capsWithMaterial = 0;
        for (int i = 1; i < 7; ++i) {
            CtvFace* f = mesh.GetFace(i);
            if (!f->HasMaterialId(7))
                continue;
            ++capsWithMaterial;
            EXPECT_DOUBLE_EQ(f->GetCenter().z, c.capZ);
            CtvCollection<CtvVertex*> capCorners;
            f->GetVertices(capCorners);
            for (int k = 0; k < 4; ++k) {
                Vec uv;
                const Vec p = capCorners.ElementAt(k)->position;
                // The UVs were made from the square's positions, so a cap corner at (1, 0, 2) must
                // carry (1, 0, 0).
                EXPECT_TRUE(SamePoint(GetCornerUVCoords(uv, f, capCorners.ElementAt(k)), Vec(p.x, p.y, 0)));
            }
        }
        // The opposite cap and the four side faces must not get the material.
        EXPECT_EQ(capsWithMaterial, 1);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}
