/*
 * Checks how CtvEdge splits, decides whether it is sharp, and answers questions about its normal,
 * ends and sides, on meshes small enough to work out by hand. Split hands back the second piece
 * without entering it in the mesh, so the tests register it, and the new vertex where the split
 * made one, before they run CheckMeshInvariants. For texture coordinates each corner first gets
 * its own x and y, so a value interpolated along an edge must match the position of the new
 * corner.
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
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using EdgeOperations = PoolCheckedTest;

void ExpectVector(const Vec& actual, const Vec& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-12);
    EXPECT_NEAR(actual.y, expected.y, 1e-12);
    EXPECT_NEAR(actual.z, expected.z, 1e-12);
}

int RingLength(const CtvFace* f)
{
    // Counts corners by collecting the half-edges of the face's ring, so a triangle gives 3, and 4
    // once one of its edges has been split.
    CtvCollection<CtvHalfEdge*> ring;
    f->GetHalfEdges(ring);
    return ring.GetCount();
}

// Calls visit (face index, corner index, half-edge) for each corner of each face.
template <class Visit>
void ForEachCorner(CtvTopoMesh& mesh, Visit visit)
{
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvCollection<CtvHalfEdge*> ring;
        mesh.GetFace(i)->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k)
            visit(i, k, ring.ElementAt(k));
    }
}

// Gives every face corner a UV record of its own whose coordinates are the corner's x and y, so
// that interpolated coordinates can be checked against positions.
void GivePositionalUVs(CtvTopoMesh& mesh)
{
    ForEachCorner(mesh, [&](int, int, CtvHalfEdge* h) {
        CtvUV* uv = new CtvUV(Vec(h->vertex->position.x, h->vertex->position.y, 0));
        // A vertex shared by two faces gets one record for each of them, so a split cannot reuse
        // the coordinate of one side for the other.
        mesh.AddUV(uv);
        h->SetUV(0, uv);
    });
}

// Checks that each face corner's UV still equals its position's x and y.
void ExpectPositionalUVs(CtvTopoMesh& mesh)
{
    ForEachCorner(mesh, [](int i, int k, const CtvHalfEdge* h) {
        // The third component starts at -1 while 0 is expected, so a call that reported success
        // without writing the vector would still fail below.
        Vec uv(-1, -1, -1);
        EXPECT_TRUE(h->GetUVCoords(uv)) << "face " << i << " corner " << k;
        ExpectVector(uv, Vec(h->vertex->position.x, h->vertex->position.y, 0));
    });
}

// Registers what a split made with the mesh, as the editor does.
void Register(CtvTopoMesh& mesh, CtvEdge* second)
{
    CtvVertex *n, *v2;
    // The second piece runs from the new vertex to the old V2, so its first end is the vertex to
    // add; V2 is in the mesh already.
    second->GetVertices(n, v2);
    mesh.AddVertex(n);
    mesh.AddEdge(second);
}

}  // namespace

TEST_F(EdgeOperations, SplitParameterPlacesTheNewVertex)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float t;
        Vec expected;
    };
    // V1 = (1, 2, 3), V2 = (5, 6, 7); the point at t is (1 - t)·V2 + t·V1.
    const Case cases[] = {
        {1.5f, {3, 4, 5}}, {-0.1f, {3, 4, 5}}, {nan, {3, 4, 5}}, {0, {5, 6, 7}}, {1, {1, 2, 3}}, {0.25f, {4, 5, 6}},
    };
    // Values outside 0 to 1 and NaN fall back to the midpoint (3, 4, 5). For 0.25 the x is 0.75·5
    // + 0.25·1 = 4: t is the weight of V1, and t = 0 puts the new vertex on V2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        CtvTopoMesh mesh;
        CtvVertex* v1 = AddVertexAt(mesh, 1, 2, 3);
        CtvVertex* v2 = AddVertexAt(mesh, 5, 6, 7);
        CtvEdge* e = new CtvEdge(v1, v2);
        mesh.AddEdge(e);
        CtvCollection<CtvUV*> made;
        CtvEdge* second = e->Split(c.t, made);
        ASSERT_NE(second, nullptr);
        Register(mesh, second);

        CtvVertex *a, *n, *m, *b;
        e->GetVertices(a, n);
        second->GetVertices(m, b);
        EXPECT_EQ(a, v1);
        EXPECT_EQ(m, n);
        EXPECT_EQ(b, v2);
        ExpectVector(n->position, c.expected);
        EXPECT_EQ(made.GetCount(), 0);  // a free edge has no corners
        // V2 must now be listed with the second piece alone; a count of 2 would mean that the
        // shortened edge was still attached to it.
        EXPECT_EQ(v2->halfEdges.GetCount(), 1);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}

TEST_F(EdgeOperations, SplitGivesBothRingsACornerWithInterpolatedCoordinates)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    GivePositionalUVs(mesh);
    CtvEdge* shared = EdgeOf(mesh, 0, 2);
    CtvVertex *v1, *v2;
    shared->GetVertices(v1, v2);
    // Taken before the split, because this side starts at V2 now and must start at the new vertex
    // afterwards. V2 has to drop it both from its list and from its halfEdge pointer.
    CtvHalfEdge* repointed = shared->halfEdge->twin;
    const int uvCount = mesh.uvs.GetCount();

    // Passing mesh.uvs as the output list puts the new records straight into the mesh, one for
    // each face, hence the count plus 2.
    Register(mesh, shared->Split(0.25f, mesh.uvs));
    EXPECT_EQ(mesh.uvs.GetCount(), uvCount + 2);
    EXPECT_EQ(RingLength(mesh.GetFace(0)), 4);
    EXPECT_EQ(RingLength(mesh.GetFace(1)), 4);
    CtvVertex *first, *n;
    shared->GetVertices(first, n);
    EXPECT_EQ(first, v1);  // the split edge keeps its record and its first vertex
    ExpectVector(n->position, v2->position * 0.75 + v1->position * 0.25);
    EXPECT_EQ(v2->halfEdges.Find(repointed), -1);
    EXPECT_NE(v2->halfEdge, repointed);
    ExpectPositionalUVs(mesh);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(EdgeOperations, SplitOfABorderEdgeLinksOnlyTheSideWithAFace)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    GivePositionalUVs(mesh);
    CtvEdge* border = EdgeOf(mesh, 0, 1);
    // A separate list shows that just one record is made, for the one face on this edge; the test
    // then has to add it to the mesh itself.
    CtvCollection<CtvUV*> made;
    Register(mesh, border->Split(0.5f, made));
    EXPECT_EQ(made.GetCount(), 1);
    mesh.AddUV(made.ElementAt(0));
    EXPECT_EQ(RingLength(mesh.GetFace(0)), 4);
    EXPECT_EQ(RingLength(mesh.GetFace(1)), 3);
    ExpectPositionalUVs(mesh);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(EdgeOperations, SplitAtAVertexKeepsItInPlaceAndTakesMidpointCoordinates)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    GivePositionalUVs(mesh);
    CtvVertex* v = AddVertexAt(mesh, 0.7, 0.2, 0.5);
    CtvEdge* shared = EdgeOf(mesh, 0, 2);
    // The given vertex is already in the mesh, so only the edge is added; Register would add the
    // vertex a second time.
    mesh.AddEdge(shared->Split(v, mesh.uvs));
    ExpectVector(v->position, {0.7, 0.2, 0.5});
    for (int i : {0, 1}) {
        // The corner coordinates come from the middle of the edge, (0.5, 0.5), and not from the x
        // and y of the vertex, (0.7, 0.2), which lies off the edge.
        Vec uv;
        GetCornerUVCoords(uv, mesh.GetFace(i), v);
        ExpectVector(uv, {0.5, 0.5, 0});
    }
    EXPECT_EQ(CheckMeshInvariants(mesh), "");

    // With a null vertex the split makes its own at the midpoint, so here the vertex does need
    // registering and ends up last in the mesh.
    Register(mesh, EdgeOf(mesh, 2, 3)->Split(static_cast<CtvVertex*>(nullptr), mesh.uvs));
    ExpectVector(mesh.GetVertex(mesh.GetVertexCount() - 1)->position, {0.5, 1, 0});
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(EdgeOperations, SharpnessFollowsTheAngleBetweenTheFaces)
{
    struct Case {
        const char* name;
        bool cube;  // else the two triangles
        int a, b;
        bool before, after;
    };
    // The first two rows start from the opposite of the expected value, so an UpdateSharp that did
    // nothing would fail. With the limit at 30, an angle of 0 clears the flag and 90 sets it; a
    // border has no second face to compare with and leaves the flag as it was.
    const Case cases[] = {
        {"coplanar faces", false, 0, 2, true, false},
        {"faces at right angles", true, 0, 1, false, true},
        {"border edge keeps set", false, 0, 1, true, true},
        {"border edge keeps clear", false, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        c.cube ? BuildUnitCube(mesh) : BuildTwoTriangles(mesh);
        CtvEdge* e = EdgeOf(mesh, c.a, c.b);
        e->sharp = c.before;
        e->UpdateSharp(30);
        EXPECT_EQ(e->sharp, c.after);
    }
}

TEST_F(EdgeOperations, FacesFoldedFlatKeepTheirCrease)
{
    // Two faces back to back: their normals are opposite, and for this triangle rounding puts the
    // cosine of their angle just below -1.
    CtvTopoMesh pillow;
    AddVertexAt(pillow, 0.1, 0.3, 0.7);
    AddVertexAt(pillow, 1.3, 0.2, 0.1);
    AddVertexAt(pillow, 0.4, 1.7, 0.3);
    AddFaceOn(pillow, {0, 1, 2});
    AddFaceOn(pillow, {0, 2, 1});
    for (int i = 0; i < pillow.GetEdgeCount(); ++i) {
        // The angle is 180 degrees, just over the limit. The acos of a value below -1 is NaN, and
        // a greater-than test on NaN is false, so a cosine used unclamped that way would lose the
        // crease.
        pillow.GetEdge(i)->UpdateSharp(179);
        EXPECT_TRUE(pillow.GetEdge(i)->sharp) << "edge " << i;
    }
}

TEST_F(EdgeOperations, NormalsEndsAndSidesOfAnEdge)
{
    CtvTopoMesh mesh;
    BuildUnitCube(mesh);
    // The unit normals (0, 0, -1) and (0, -1, 0) add up to a vector of length √2, so scaling the
    // sum back to unit length leaves -k in y and z.
    const double k = 1 / std::sqrt(2.0);
    ExpectVector(EdgeOf(mesh, 0, 1)->GetNormal(), {0, -k, -k});  // bottom and front
    ExpectVector(EdgeOf(mesh, 0, 1)->GetMiddle(), {0.5, 0, 0});

    CtvTopoMesh triangles;
    BuildTwoTriangles(triangles);
    CtvEdge* border = EdgeOf(triangles, 0, 1);
    ExpectVector(border->GetNormal(), {0, 0, 1});
    EXPECT_TRUE(border->IsBorder());
    CtvVertex* free1 = AddVertexAt(triangles, 5, 5, 5);
    CtvVertex* free2 = AddVertexAt(triangles, 6, 5, 5);
    CtvEdge* free = new CtvEdge(free1, free2);
    triangles.AddEdge(free);
    ExpectVector(free->GetNormal(), {0, 0, 0});

    // An argument that is neither end nor side gives the half-edge's own vertex and face.
    CtvEdge* shared = EdgeOf(triangles, 0, 2);
    EXPECT_EQ(shared->GetOtherVertex(free1), shared->halfEdge->vertex);
    EXPECT_EQ(shared->GetOtherVertex(shared->halfEdge->vertex), shared->halfEdge->twin->vertex);
    EXPECT_EQ(shared->GetOtherFace(triangles.GetFace(0)), triangles.GetFace(1));
    EXPECT_EQ(shared->GetOtherFace(nullptr), shared->halfEdge->face);

    // An edge with no vertices and no half-edges: the calls must answer null or false instead of
    // following a half-edge that is not there.
    CtvEdge bare;
    CtvCollection<CtvUV*> made;
    EXPECT_EQ(bare.Split(0.5f, made), nullptr);
    EXPECT_FALSE(bare.IsBorder());
    EXPECT_EQ(bare.GetOtherVertex(free1), nullptr);
}
