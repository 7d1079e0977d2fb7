// Editing through the mesh node: codes passed on, the change reported, fallbacks and refusals, and
// the face-set queries.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "scene/CsgMesh.h"

namespace {

using Editor = CtvTopoMeshEditor;

// Gathers pointers in the order of the given indices, because the editing calls take faces rather
// than index numbers.
CtvCollection<CtvFace*> Faces(CsgMesh& node, std::initializer_list<int> indices)
{
    CtvCollection<CtvFace*> out;
    for (int i : indices)
        out.Append(node.GetFace(i));
    return out;
}

TEST(MeshNodeEditing, ForwardersPassTheCodeOnAndReportTheChange)
{
    CsgMesh node;
    BuildGrid(node.GetTopoMesh(), 3, 1);
    // Taking the flag also clears it, so each check below sees only what the call just before it
    // raised.
    node.TakeChangePending();
    CtvVertex* v = node.GetVertex(0);
    // The editor turns this down, yet the node still reports a change: these forwarders raise the
    // flag whatever code comes back.
    EXPECT_EQ(node.ConnectVertices(v, v), Editor::kSameVertex);
    EXPECT_TRUE(node.TakeChangePending());
    // In a strip of three, face 1 lies between faces 0 and 2, so the two share no edge.
    EXPECT_EQ(node.MergeFaceSet(Faces(node, {0, 2})), Editor::kFacesNotConnected);
    EXPECT_TRUE(node.TakeChangePending());
    CtvCollection<CtvVertex*> corner;
    corner.Append(v);
    EXPECT_EQ(node.ChamferVertices(corner, 1.5), Editor::kInvalidArguments);
    EXPECT_TRUE(node.TakeChangePending());
    EXPECT_FALSE(node.SplitFace(node.GetFace(0), v, v));
    EXPECT_EQ(node.ReverseMesh(), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(node.GetTopoMesh()), "");
}

TEST(MeshNodeEditing, FacesMeetingAtAVertexExtrudeEachAlone)
{
    CsgMesh node;
    BuildGrid(node.GetTopoMesh(), 2, 2);  // faces 0 and 3 share only the middle vertex
    EXPECT_EQ(node.ExtrudeFaces(Faces(node, {0, 3}), 1.5), Editor::kDone);
    // Each extruded face keeps its place as the cap and gains four side faces, so 4 becomes 12.
    EXPECT_EQ(node.GetFaceCount(), 4 + 2 * 4);
    EXPECT_EQ(CheckMeshInvariants(node.GetTopoMesh()), "");
    // Two caps of four corners each: moved as one region they would share the middle vertex.
    int lifted = 0;
    // The absolute value accepts a lift to either side of the grid's plane.
    for (int i = 0; i < node.GetVertexCount(); ++i)
        lifted += std::abs(node.GetVertex(i)->position.z) == 1.5;
    EXPECT_EQ(lifted, 8);
    EXPECT_EQ(node.GetVertexCount(), 9 + 8);
}

TEST(MeshNodeEditing, ExtrudingAFaceWithoutNormalIsRefused)
{
    CsgMesh node;
    CtvTopoMesh& mesh = node.GetTopoMesh();
    AddVertexAt(mesh, 0, 0, 0);
    AddVertexAt(mesh, 1, 0, 0);
    AddVertexAt(mesh, 2, 0, 0);
    // The topology accepts the face, but its edges are parallel, so their cross product is zero
    // and gives no direction to extrude along.
    ASSERT_TRUE(AddFaceOn(mesh, {0, 1, 2}));  // all corners on one line
    node.TakeChangePending();
    EXPECT_EQ(node.ExtrudeFace(node.GetFace(0), 1.0), Editor::kInvalidArguments);
    EXPECT_EQ(node.ExtrudeFace(nullptr, 1.0), Editor::kInvalidArguments);
    EXPECT_EQ(node.GetFaceCount(), 1);
    EXPECT_EQ(node.GetVertexCount(), 3);
    // Unlike the forwarders that only pass a code on, a refused extrusion leaves the flag down.
    EXPECT_FALSE(node.TakeChangePending());
}

TEST(MeshNodeEditing, DeletesSucceedAfterChamferAndCut)
{
    CsgMesh chamfered;
    BuildUnitCube(chamfered.GetTopoMesh());
    CtvCollection<CtvEdge*> edge;
    edge.Append(chamfered.GetEdge(0));
    ASSERT_EQ(chamfered.ChamferEdges(edge, 0.2, 1), Editor::kDone);
    EXPECT_TRUE(chamfered.DeleteEdge(chamfered.GetEdgeCount() - 1));
    EXPECT_EQ(CheckMeshInvariants(chamfered.GetTopoMesh()), "");

    CsgMesh cut;
    BuildGrid(cut.GetTopoMesh(), 3, 3);  // vertex 4r + c at (c, r)
    CtvCollection<CtvEdge*> chain;
    // Joins vertices 1-5, 5-9 and 9-13, the line x = 1 from one border of the grid to the other.
    for (int r = 0; r < 3; ++r)
        chain.Append(EdgeOf(cut.GetTopoMesh(), 4 * r + 1, 4 * r + 5));
    ASSERT_EQ(Editor(&cut.GetTopoMesh()).CutAlongEdges(chain, 0.2), Editor::kDone);
    // Looks for a face that carries the mesh's current mark after the cut and deletes the first
    // one found; the break matters because deleting changes the list being walked.
    for (int f = 0; f < cut.GetFaceCount(); ++f)
        if (cut.GetFace(f)->mark == cut.GetTopoMesh().currentMark) {
            EXPECT_TRUE(cut.DeleteFace(f));
            break;
        }
    EXPECT_TRUE(cut.DeleteFace(0));
    EXPECT_EQ(CheckMeshInvariants(cut.GetTopoMesh()), "");
}

TEST(MeshNodeEditing, FaceSetQueriesLeaveMarksAsTheyWere)
{
    CsgMesh node;
    BuildGrid(node.GetTopoMesh(), 3, 3);  // face 3r + c
    const int mark = node.GetTopoMesh().currentMark;
    CtvCollection<CtvFace*> border;
    node.CollectSetBorderFaces(Faces(node, {0, 1, 3, 4}), border);
    // Face 1 borders 2, face 3 borders 6, and face 4 borders 5 and 7.
    ASSERT_EQ(border.GetCount(), 3);  // face 0 has only set faces and the open border around it
    EXPECT_EQ(border.ElementAt(0), node.GetFace(1));
    CtvCollection<CtvFace*> around;
    node.CollectSetNeighbourFaces(Faces(node, {0, 1, 3, 4}), around);
    EXPECT_EQ(around.GetCount(), 4);  // 2, 5, 6, 7 once each
    // Face 8 touches the set only at a corner of face 4, so neither query reaches it and it still
    // reads -1.
    for (int f = 0; f < 9; ++f)
        EXPECT_EQ(node.GetFace(f)->mark, f == 8 ? -1 : mark) << f;

    EXPECT_DOUBLE_EQ(node.GetSurfaceArea(), 9.0);
    node.GetFace(4)->AddMaterialId(7);
    node.GetFace(5)->AddMaterialId(3);
    node.GetFace(5)->AddMaterialId(7);
    node.CollectUsedMaterialIds();
    // Ids come in the order first met, walking the faces: 0 from the faces given none, 7 from face
    // 4, then 3 from face 5, whose own 7 is a repeat.
    ASSERT_EQ(node.GetUsedMaterialIds().GetCount(), 3);
    EXPECT_EQ(node.GetUsedMaterialIds().ElementAt(0), 0);
    EXPECT_EQ(node.GetUsedMaterialIds().ElementAt(1), 7);
    EXPECT_EQ(node.GetUsedMaterialIds().ElementAt(2), 3);
    EXPECT_TRUE(node.HasUsedMaterialId(3));
    EXPECT_FALSE(node.HasUsedMaterialId(4));
}

}  // namespace
