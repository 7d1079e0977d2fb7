/*
 * Pins down how faces, edges and half-edges link up when they are constructed directly. Vertices
 * come first, edges register their two half-edges with them, and a face then threads a ring
 * through the half-edges of a closed edge loop. EdgeLoop builds such loops inside a mesh, and
 * Corners reads a finished ring back for comparison. The remaining tests cover UV records stored
 * per set and the lookups that pick one of an edge's two half-edges.
 */
#include <gtest/gtest.h>

#include <vector>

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

using Records = PoolCheckedTest;

std::vector<CtvVertex*> Corners(const CtvFace* f)
{
    CtvCollection<CtvVertex*> corners;
    f->GetVertices(corners);
    std::vector<CtvVertex*> list;
    for (int i = 0; i < corners.GetCount(); ++i)
        list.push_back(corners.ElementAt(i));
    return list;
}

// A mesh holding the given vertices and the edges between consecutive ones, closing edge last.
struct EdgeLoop {
    CtvTopoMesh mesh;
    std::vector<CtvVertex*> v;
    CtvCollection<CtvEdge*> edges;

    // Edge i joins vertex i to (i + 1) % n, so for n = 3 the edges are 0-1, 1-2 and 2-0. With n =
    // 2 both edges join the same two vertices. The points lie on a parabola, (0, 0), (1, 1), (2,
    // 4), so no three of them are in line. The edges list repeats pointers that the mesh also
    // holds.
    explicit EdgeLoop(int n)
    {
        for (int i = 0; i < n; ++i) {
            v.push_back(new CtvVertex(i, i * i, 0));
            mesh.AddVertex(v.back());
        }
        for (int i = 0; i < n; ++i) {
            CtvEdge* e = new CtvEdge(v[i], v[(i + 1) % n]);
            mesh.AddEdge(e);
            edges.Append(e);
        }
    }
};

}  // namespace

TEST_F(Records, AnEdgeLoopBecomesARingStartingAfterItsFirstCorner)
{
    for (bool threeEdgeForm : {false, true}) {
        EdgeLoop loop(3);
        CtvFace* f = threeEdgeForm
                         ? new CtvFace(loop.edges.ElementAt(0), loop.edges.ElementAt(1), loop.edges.ElementAt(2))
                         : new CtvFace(loop.edges);
        loop.mesh.AddFace(f);
        SCOPED_TRACE(threeEdgeForm ? "three edges" : "loop");
        // A half-edge's vertex is the one it leads to. The ring starts with the half-edge along
        // edge 0 from v0 to v1, so v1 is listed first and v0 last.
        EXPECT_EQ(Corners(f), (std::vector<CtvVertex*>{loop.v[1], loop.v[2], loop.v[0]}));
        EXPECT_EQ(f->halfEdge->twin->vertex, loop.v[0]);  // the half-edge from a to b
        EXPECT_EQ(f->sideCount, 3);
        EXPECT_EQ(f->color, CtvFace::kOpaqueWhite);
        EXPECT_EQ(f->mark, -1);
        EXPECT_EQ(CheckMeshInvariants(loop.mesh), "");
    }
}

TEST_F(Records, LoopsTooShortOrBrokenGiveAFaceWithoutRing)
{
    EdgeLoop quad(4);
    CtvFace* f = new CtvFace(quad.edges);
    quad.mesh.AddFace(f);
    EXPECT_EQ(f->sideCount, 4);
    EXPECT_EQ(Corners(f).size(), 4u);
    EXPECT_EQ(CheckMeshInvariants(quad.mesh), "");

    // Two edges between the same two vertices close a loop but are too few for a ring.
    EdgeLoop pair(2);
    CtvCollection<CtvEdge*> broken;  // the second and fourth edges of a loop share no vertex
    // Gives v0-v1, v2-v3, v1-v2: the first two entries have no vertex in common, so no ring can
    // run through them.
    for (int i : {0, 2, 1})
        broken.Append(quad.edges.ElementAt(i));
    for (const CtvCollection<CtvEdge*>* edges : {&pair.edges, &broken}) {
        CtvFace g(*edges);
        EXPECT_EQ(g.halfEdge, nullptr);
        // The side count is the number of edges given, here 2 and then 3, even though no ring was
        // made. A null halfEdge, not a zero sideCount, marks a face without ring.
        EXPECT_EQ(g.sideCount, edges->GetCount());
        EXPECT_EQ(g.color, CtvFace::kOpaqueWhite);
    }
    // The face g is gone by now, so a half-edge still naming it would point at a destroyed object.
    for (int i = 0; i < pair.edges.GetCount(); ++i)
        EXPECT_EQ(pair.edges.ElementAt(i)->halfEdge->face, nullptr);
    EXPECT_EQ(CheckMeshInvariants(quad.mesh), "");  // the broken loop linked nothing
}

TEST_F(Records, SetRingRebuildsTheRingAndKeepsMaterialsAndCoordinates)
{
    EdgeLoop loop(3);
    CtvFace* f = new CtvFace;
    loop.mesh.AddFace(f);
    f->AddMaterialId(7);
    f->texCoords.Append(CtvVect3<double>(1, 2, 3));
    // The mark and both flags get values other than a new face's, so that the reset by SetRing
    // shows. Materials and texture coordinates have to survive the same call.
    f->mark = 5;
    f->selected = f->tagged = true;
    f->SetRing(loop.edges);
    EXPECT_EQ(Corners(f).size(), 3u);
    EXPECT_EQ(f->sideCount, 3);
    EXPECT_EQ(f->mark, -1);
    EXPECT_FALSE(f->selected || f->tagged);
    EXPECT_TRUE(f->HasMaterialId(7));
    EXPECT_EQ(f->texCoords.GetCount(), 1);
    EXPECT_EQ(CheckMeshInvariants(loop.mesh), "");
}

TEST_F(Records, AnEdgeRegistersItsHalfEdgesWithTheirVertices)
{
    CtvTopoMesh mesh;
    CtvVertex* a = new CtvVertex;
    CtvVertex* b = new CtvVertex(1, 0, 0);
    mesh.AddVertex(a);
    mesh.AddVertex(b);
    CtvEdge* first = new CtvEdge(a, b);
    // Runs the other way from the first edge, so its halfEdge leads to b and the twin to a. That
    // is why the list of a holds the twin of this edge.
    CtvEdge* second = new CtvEdge(b, a);
    mesh.AddEdge(first);
    mesh.AddEdge(second);

    // The first half-edge of an edge leads to the first constructor argument, so it runs from b to
    // a.
    EXPECT_EQ(first->halfEdge->vertex, a);
    EXPECT_EQ(first->halfEdge->twin->vertex, b);
    EXPECT_EQ(first->halfEdge->edge, first);
    EXPECT_EQ(first->halfEdge->twin->edge, first);
    ASSERT_EQ(a->halfEdges.GetCount(), 2);
    EXPECT_EQ(a->halfEdges.ElementAt(0), first->halfEdge);  // creation order
    EXPECT_EQ(a->halfEdges.ElementAt(1), second->halfEdge->twin);
    EXPECT_EQ(a->halfEdge, first->halfEdge);  // the first ever created
    EXPECT_EQ(b->halfEdge, first->halfEdge->twin);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(Records, HalfEdgesKeepOneUVRecordPerSet)
{
    // Declared before the half-edges and therefore destroyed after them, so the half-edges do not
    // outlive the records they point to.
    CtvUV a(CtvVect3<double>(0.25, 0.5, 0)), b;
    CtvHalfEdge h, other;
    CtvVect3<double> out(9, 9, 9);
    EXPECT_EQ(h.GetUV(), nullptr);
    EXPECT_FALSE(h.GetUVCoords(out));
    EXPECT_EQ(out.x, 9);  // left as it was

    h.SetUV(0, &a);
    h.SetUV(0, &b);
    EXPECT_EQ(h.GetUV(0), &b);
    EXPECT_EQ(h.uvs.size(), 1u);

    h.CopyUVFrom(&other);  // other has none: nothing changes
    EXPECT_EQ(h.GetUV(), &b);
    other.SetUV(1, &a);
    // GetUV without an argument and CopyUVFrom read the current set, which starts as 0. Left at 0,
    // the record in set 1 would not be found and nothing would be copied.
    other.uvSet = 1;
    h.CopyUVFrom(&other);  // the other's current set, stored under set 0 and shared
    EXPECT_EQ(h.GetUV(0), &a);
    ASSERT_TRUE(h.GetUVCoords(out));
    EXPECT_EQ(out.y, 0.5);
    EXPECT_EQ(GetNextHalfEdge(nullptr), nullptr);
    EXPECT_EQ(GetPrevHalfEdge(nullptr), nullptr);
    EXPECT_EQ(GetTwinHalfEdge(&h), nullptr);
}

TEST_F(Records, HalfEdgeLookupsOfAnEdge)
{
    CtvTopoMesh mesh;
    CtvVertex* a = new CtvVertex;
    CtvVertex* b = new CtvVertex(1, 0, 0);
    CtvVertex* foreign = new CtvVertex(5, 5, 5);
    for (CtvVertex* v : {a, b, foreign})
        mesh.AddVertex(v);
    CtvEdge* e = new CtvEdge(a, b);
    mesh.AddEdge(e);

    EXPECT_EQ(e->GetHalfEdgeTo(a), e->halfEdge);
    EXPECT_EQ(e->GetHalfEdgeTo(b), e->halfEdge->twin);
    // The member answers with the twin for a vertex that is not an end of the edge, so its caller
    // has to know the vertex belongs there. The free function checks both ends and gives null
    // instead.
    EXPECT_EQ(e->GetHalfEdgeTo(foreign), e->halfEdge->twin);  // untested form
    EXPECT_EQ(GetHalfEdgeTo(e, foreign), nullptr);  // tested form
    EXPECT_EQ(GetHalfEdgeTo(e, nullptr), nullptr);
    EXPECT_EQ(e->GetHalfEdgeOn(nullptr), e->halfEdge);  // neither side has a face: the first
    EXPECT_EQ(GetHalfEdgeOn(nullptr, e), nullptr);
}
