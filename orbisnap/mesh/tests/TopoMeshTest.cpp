/*
 * Covers the life of a mesh's records: lookup by index, deletion with everything that becomes
 * unused, UV listing, copying and final release. Deletions depend on marks: a record whose mark
 * equals currentMark is refused, so the tests raise currentMark before they edit. Text snapshots
 * taken before and after a call show that a refusal changed nothing, and CheckMeshInvariants looks
 * at the links after edits. UV records are shared between half-edges, which is why listing,
 * copying and freeing have to treat each record once.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/MeshSnapshot.h"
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
using TopoMesh = PoolCheckedTest;

// Follows the vertex list, so comparing the result also shows that a deletion keeps the remaining
// vertices in order.
std::vector<Vec> Positions(const CtvTopoMesh& mesh)
{
    std::vector<Vec> positions;
    for (int i = 0; i < mesh.vertices.GetCount(); ++i)
        positions.push_back(mesh.vertices.ElementAt(i)->position);
    return positions;
}

}  // namespace

TEST_F(TopoMesh, IndexLookupsAndTheirCursor)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    // Puts the cursor at a known place. A negative index then leaves it there, while index 2, one
    // past the last face, moves it to 2 although the answer is null.
    mesh.faces.GetAt(1);
    EXPECT_EQ(mesh.GetFace(-1), nullptr);
    EXPECT_EQ(mesh.faces.GetCursor(), 1);
    EXPECT_EQ(mesh.GetFace(2), nullptr);
    EXPECT_EQ(mesh.faces.GetCursor(), 2);
    EXPECT_EQ(mesh.GetFace(0), mesh.faces.ElementAt(0));
    EXPECT_EQ(mesh.faces.GetCursor(), 0);
    EXPECT_EQ(mesh.GetVertexIndex(mesh.GetVertex(3)), 3);
    EXPECT_EQ(mesh.GetEdgeIndex(nullptr), -1);

    CtvFace* f = mesh.GetFace(1);
    // Removal only takes the face off the list, so the second try finds nothing and answers false.
    // The face still exists and needs to be added again for the mesh to free it.
    EXPECT_TRUE(mesh.RemoveFace(f));  // not destroyed: it goes back to the list
    EXPECT_FALSE(mesh.RemoveFace(f));
    EXPECT_EQ(mesh.GetFaceIndex(f), -1);
    mesh.AddFace(f);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(TopoMesh, DeleteCascades)
{
    struct Case {
        const char* name;
        std::function<void(CtvTopoMesh&)> build;
        std::function<bool(CtvTopoMesh&)> remove;
        int vertices, edges, faces;
        std::vector<Vec> kept;  // the positions of the vertices left, in list order
    };
    // A deleted face takes along edges that no face uses any more, and then vertices without an
    // edge. In the first case the triangles share edge 0-2, so 0-1, 1-2 and vertex 1 go, leaving 3
    // vertices and 3 edges. A strip of three has vertices 0 to 3 below and 4 to 7 above; edge 1-5
    // lies between quads 0 and 1, so only the quad on 2, 3, 6 and 7 stays. The middle vertex of
    // the 2 × 2 grid touches all four quads, and nothing is left.
    const Case cases[] = {
        {"one of two triangles: its outer edges and its lone corner go", BuildTwoTriangles,
            [](CtvTopoMesh& m) { return m.DeleteFace(m.GetFace(0)); }, 3, 3, 1, {{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"keeping vertices", BuildTwoTriangles, [](CtvTopoMesh& m) { return m.DeleteFaceKeepVertices(m.GetFace(0)); },
            4, 3, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"detaching keeps every edge", BuildTwoTriangles, [](CtvTopoMesh& m) { return m.DetachFace(m.GetFace(0)); },
            4, 5, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"the shared edge takes everything", BuildTwoTriangles,
            [](CtvTopoMesh& m) { return m.DeleteEdge(EdgeOf(m, 0, 2)); }, 0, 0, 0, {}},
        {"middle edge of a strip of two", [](CtvTopoMesh& m) { BuildQuadStrip(m, 2); },
            [](CtvTopoMesh& m) { return m.DeleteEdge(EdgeOf(m, 1, 4)); }, 0, 0, 0, {}},
        {"inner edge of a strip of three: both quads go", [](CtvTopoMesh& m) { BuildQuadStrip(m, 3); },
            [](CtvTopoMesh& m) { return m.DeleteEdge(EdgeOf(m, 1, 5)); }, 4, 4, 1,
            {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}}},
        {"border edge: the end that keeps an edge stays", [](CtvTopoMesh& m) { BuildQuadStrip(m, 2); },
            [](CtvTopoMesh& m) { return m.DeleteEdge(EdgeOf(m, 1, 2)); }, 4, 4, 1,
            {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}},
        {"vertex between two quads of three", [](CtvTopoMesh& m) { BuildQuadStrip(m, 3); },
            [](CtvTopoMesh& m) { return m.DeleteVertex(m.GetVertex(1)); }, 4, 4, 1,
            {{2, 0, 0}, {3, 0, 0}, {2, 1, 0}, {3, 1, 0}}},
        {"inner vertex of a grid", [](CtvTopoMesh& m) { BuildGrid(m, 2, 2); },
            [](CtvTopoMesh& m) { return m.DeleteVertex(m.GetVertex(4)); }, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        c.build(mesh);
        // Makes sure that no record still carries the current mark, which would have the deletion
        // refused.
        ++mesh.currentMark;
        EXPECT_TRUE(c.remove(mesh));
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh.GetEdgeCount(), c.edges);
        EXPECT_EQ(mesh.GetFaceCount(), c.faces);
        const std::vector<Vec> kept = Positions(mesh);
        // Stops here on a mismatch, because the loop below reads both lists with the same index.
        ASSERT_EQ(kept.size(), c.kept.size());
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(kept[i].x == c.kept[i].x && kept[i].y == c.kept[i].y && kept[i].z == c.kept[i].z)
                << "vertex " << i;
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}

TEST_F(TopoMesh, MarkedRecordsAreRefusedUntilTheMarkMoves)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 2);
    ++mesh.currentMark;
    CtvVertex* v = mesh.GetVertex(0);
    v->mark = mesh.currentMark;  // as a mark-based query leaves it
    const std::string before = MeshSnapshot(mesh);
    EXPECT_FALSE(mesh.DeleteVertex(v));
    EXPECT_EQ(MeshSnapshot(mesh), before);
    // Raising the counter makes the old mark stale without touching the vertex, and the same call
    // now succeeds. Vertex 0 lies on the first quad only, so the second one stays.
    ++mesh.currentMark;
    EXPECT_TRUE(mesh.DeleteVertex(v));
    EXPECT_EQ(mesh.GetFaceCount(), 1);

    // After ResetMarks every record carries the current mark.
    mesh.ResetMarks();
    const std::string reset = MeshSnapshot(mesh);
    CtvFace* f = mesh.GetFace(0);
    EXPECT_FALSE(mesh.DeleteFace(f));
    EXPECT_FALSE(mesh.DeleteFaceKeepVertices(f));
    EXPECT_FALSE(mesh.DeleteEdge(mesh.GetEdge(0)));
    EXPECT_FALSE(mesh.DeleteVertex(mesh.GetVertex(0)));
    EXPECT_EQ(MeshSnapshot(mesh), reset);
    ++mesh.currentMark;
    // This was the last face, so its edges and corners go with it and the mesh ends up empty.
    EXPECT_TRUE(mesh.DeleteFace(f));
    EXPECT_EQ(mesh.GetVertexCount(), 0);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(TopoMesh, BadRecordsChangeNothing)
{
    CtvTopoMesh mesh, other;
    BuildTwoTriangles(mesh);
    BuildTwoTriangles(other);
    // A face without ring and an edge without ends are listed like others, but deletion has no
    // links to follow from them and refuses.
    CtvFace* ringless = new CtvFace;
    mesh.AddFace(ringless);
    CtvEdge* bare = new CtvEdge;
    mesh.AddEdge(bare);
    // Both marks are moved on, so the refusals below come from the records themselves and not from
    // a current mark.
    ++mesh.currentMark;
    ++other.currentMark;
    const std::string before = MeshSnapshot(mesh);
    const std::string otherBefore = MeshSnapshot(other);

    EXPECT_FALSE(mesh.DeleteFace(nullptr));
    EXPECT_FALSE(mesh.DeleteEdge(nullptr));
    EXPECT_FALSE(mesh.DeleteVertex(nullptr));
    EXPECT_FALSE(mesh.DetachFace(nullptr));
    EXPECT_FALSE(mesh.DeleteFace(ringless));
    EXPECT_FALSE(mesh.DetachFace(ringless));
    EXPECT_FALSE(mesh.DeleteEdge(bare));
    // Records of another mesh are not this mesh's to delete.
    EXPECT_FALSE(mesh.DeleteFace(other.GetFace(0)));
    EXPECT_FALSE(mesh.DeleteFaceKeepVertices(other.GetFace(0)));
    EXPECT_FALSE(mesh.DetachFace(other.GetFace(0)));
    EXPECT_FALSE(mesh.DeleteEdge(other.GetEdge(0)));
    EXPECT_FALSE(mesh.DeleteVertex(other.GetVertex(0)));
    EXPECT_EQ(MeshSnapshot(mesh), before);
    EXPECT_EQ(MeshSnapshot(other), otherBefore);
    EXPECT_EQ(CheckMeshInvariants(other), "");
}

TEST_F(TopoMesh, VerticesStayWhileSomethingStillUsesThem)
{
    // Corner 1 lies on one triangle only and has a loose edge: the triangle goes, the corner and
    // its loose edge stay.
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    CtvVertex* corner = mesh.GetVertex(1);
    CtvVertex* outside = AddVertexAt(mesh, 2, -1, 0);
    mesh.AddEdge(new CtvEdge(corner, outside));
    ++mesh.currentMark;
    // Edges 0-1 and 1-2 go with the triangle. Corner 1 would follow, but the loose edge still uses
    // it.
    EXPECT_TRUE(mesh.DeleteFace(mesh.GetFace(0)));
    EXPECT_NE(mesh.GetVertexIndex(corner), -1);
    EXPECT_NE(FindEdge(corner, outside), nullptr);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");

    // Deleting that corner takes its loose edge and the far end along.
    ++mesh.currentMark;
    EXPECT_TRUE(mesh.DeleteVertex(corner));
    EXPECT_EQ(mesh.GetVertexIndex(outside), -1);
    // Of the five vertices, the corner and the far end of its loose edge are gone, which leaves 0,
    // 2 and 3 with the second triangle.
    EXPECT_EQ(mesh.GetVertexCount(), 3);
    EXPECT_EQ(mesh.GetFaceCount(), 1);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");

    // A face around the vertex that is refused keeps the vertex.
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 1);
    CtvVertex* shared = grid.GetVertex(1);
    ++grid.currentMark;
    // Vertex 1 lies on both quads and only the second is marked. The first is deleted before the
    // call gives up, so false from DeleteVertex does not mean that the mesh is unchanged.
    grid.GetFace(1)->mark = grid.currentMark;
    EXPECT_FALSE(grid.DeleteVertex(shared));
    EXPECT_EQ(grid.GetFaceCount(), 1);
    EXPECT_NE(grid.GetVertexIndex(shared), -1);
    EXPECT_EQ(CheckMeshInvariants(grid), "");
}

TEST_F(TopoMesh, CollectUVsListsEachUsedRecordOnce)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    // Listing the UVs uses up one mark even when there are none, so marks compared with
    // currentMark before the call are stale after it.
    const int mark = mesh.currentMark;
    EXPECT_TRUE(mesh.CollectUVs());
    EXPECT_EQ(mesh.uvs.GetCount(), 0);
    EXPECT_EQ(mesh.currentMark, mark + 1);

    // One record per vertex, shared by its corners; one unused record and one set without listing.
    std::vector<CtvUV*> perVertex;
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        perVertex.push_back(new CtvUV(Vec(i, 0, 0)));
        mesh.AddUV(perVertex.back());
    }
    // No half-edge refers to this record, so the rebuilt list leaves it out.
    mesh.AddUV(new CtvUV);
    CtvUV* unlisted = new CtvUV(Vec(9, 9, 9));
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvCollection<CtvHalfEdge*> ring;
        mesh.GetFace(i)->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k) {
            CtvHalfEdge* h = ring.ElementAt(k);
            // Each half-edge of a ring gets the record of the vertex it leads to, so vertices 0
            // and 2, which lie on both triangles, have their record shared.
            h->SetUV(0, perVertex[mesh.GetVertexIndex(h->vertex)]);
        }
    }
    // The first triangle runs from 0 to 1, so the half-edge leading back to 0 has no face and was
    // not reached through the rings above.
    EdgeOf(mesh, 0, 1)->GetHalfEdgeTo(mesh.GetVertex(0))->SetUV(0, unlisted);  // the free side
    EXPECT_TRUE(mesh.CollectUVs());
    // Vertex 0 first lists the free side of edge 0-1, then its corners.
    const std::vector<CtvUV*> expected = {unlisted, perVertex[0], perVertex[1], perVertex[2], perVertex[3]};
    std::vector<CtvUV*> listed;
    for (int i = 0; i < mesh.uvs.GetCount(); ++i)
        listed.push_back(mesh.uvs.ElementAt(i));
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // The record that left the list, and the one set without listing, are freed with the mesh.
}

TEST_F(TopoMesh, CopyFromGivesAMeshEqualToItsSource)
{
    CtvTopoMesh source;
    BuildUnitCube(source);
    std::vector<CtvUV*> perVertex;
    for (int i = 0; i < source.GetVertexCount(); ++i) {
        perVertex.push_back(new CtvUV(Vec(i * 0.125, 1 - i * 0.125, 0)));
        source.AddUV(perVertex.back());
    }
    // Going through the edges and both their sides reaches all 24 half-edges of the cube's 12
    // edges, so none is left without a record.
    for (int i = 0; i < source.GetEdgeCount(); ++i) {
        const CtvEdge* e = source.GetEdge(i);
        for (CtvHalfEdge* h : {e->halfEdge, e->halfEdge->twin})
            h->SetUV(0, perVertex[source.GetVertexIndex(h->vertex)]);
    }
    EdgeOf(source, 0, 1)->sharp = true;
    EdgeOf(source, 3, 7)->selected = true;
    source.GetVertex(5)->selected = true;
    source.GetVertex(6)->GetNormal();
    source.GetFace(2)->AddMaterialId(4);
    source.GetFace(2)->AddMaterialId(2);
    source.GetFace(4)->selected = true;
    source.GetFace(4)->tagged = true;  // not copied
    source.currentMark = 41;

    CtvTopoMesh copy;
    // The target starts with records of its own, so the comparison fails if any of them are left
    // over.
    BuildTwoTriangles(copy);  // replaced
    copy.CopyFrom(source);
    // Marks stay out of the comparison; currentMark is checked on its own below.
    const MeshSnapshotOptions withoutMarks{false, false};
    EXPECT_EQ(MeshSnapshot(copy, withoutMarks), MeshSnapshot(source, withoutMarks));
    EXPECT_EQ(copy.uvs.GetCount(), 8);  // one copy per shared record, in the source's list order
    // CollectUVs raises the mark by one, which takes the 41 set above to 42.
    EXPECT_EQ(copy.currentMark, 42);  // the source's, after its UV list was rebuilt
    EXPECT_FALSE(copy.GetFace(4)->tagged);
    EXPECT_EQ(copy.GetFace(2)->texCoords.GetCount(), 4);
    // The start has to lie in the copy's own first face; a pointer into the source would dangle
    // once the source is gone.
    EXPECT_EQ(copy.startHalfEdge, copy.GetFace(0)->halfEdge);
    EXPECT_EQ(CheckMeshInvariants(copy), "");

    const std::string unchanged = MeshSnapshot(copy);
    // Copying onto itself has to change nothing. Clearing the target first would destroy the very
    // records to be copied.
    copy.CopyFrom(copy);
    EXPECT_EQ(MeshSnapshot(copy), unchanged);
}

TEST_F(TopoMesh, DeleteRecordsEmptiesTheListsAndFreesEveryRecord)
{
    CtvTopoMesh mesh;
    BuildGrid(mesh, 3, 2);
    CtvUV* listed = new CtvUV;
    mesh.AddUV(listed);
    mesh.AddUV(listed);  // listed twice, freed once
    mesh.GetEdge(0)->halfEdge->SetUV(0, listed);
    // This record is in no list and can be reached through its half-edge only, so it has to be
    // found before the edges are destroyed.
    mesh.GetEdge(1)->halfEdge->SetUV(0, new CtvUV);  // never listed
    mesh.AddVertex(mesh.GetVertex(0));  // listed twice, destroyed once
    mesh.startHalfEdge = mesh.GetFace(0)->halfEdge;
    mesh.DeleteRecords();
    // Counts cannot be negative, so a sum of zero means that each of the four lists is empty.
    EXPECT_EQ(mesh.GetVertexCount() + mesh.GetEdgeCount() + mesh.GetFaceCount() + mesh.uvs.GetCount(), 0);
    EXPECT_EQ(mesh.startHalfEdge, nullptr);
    // Clearing a mesh that is already empty has to work as well, with no record left to free a
    // second time.
    mesh.RemoveAll();
}
