/*
 * Exercises the joining of two face outlines by a band of new faces, then a wider set of editor
 * operations on meshes without extent. Most meshes start as two unit cubes one above the other,
 * with the gap between z = 1 and z = 2 to be bridged. Successful operations are judged by their
 * result code and the mesh invariants, and the bridges also by counts and border edges. Refused
 * ones go through a helper that takes the mesh, the expected code and the call. Faces and vertices
 * are picked by index, so the tests depend on the order in which the cubes list them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EditorChecks.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/MeshMeasures.h"
#include "mesh/tests/support/MeshSnapshot.h"
#include "mesh/tests/support/MeshValues.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using Editor = CtvTopoMeshEditor;
using Bridging = PoolCheckedTest;
using DegenerateInput = PoolCheckedTest;

// Counts the edges that lack a face on one side; a closed mesh gives 0.
int CountBorderEdges(const CtvTopoMesh& mesh)
{
    int n = 0;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        n += IsBorderEdge(mesh.edges.ElementAt(i)) ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(Bridging, TwoFacingQuadsBecomeATube)
{
    CtvTopoMesh mesh;
    AddUnitCubeAt(mesh, 0, 0, 0);
    AddUnitCubeAt(mesh, 0, 0, 2);
    EXPECT_EQ(Editor(&mesh).BridgeFaces(mesh.GetFace(1), mesh.GetFace(6)), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    EXPECT_EQ(mesh.GetVertexCount(), 16);
    // The cubes bring 24 edges and 12 faces. The band adds four edges across the gap and four
    // quads, while the two bridged faces disappear: 28 edges and 12 - 2 + 4 = 14 faces, with no
    // new vertex.
    EXPECT_EQ(mesh.GetEdgeCount(), 28);
    EXPECT_EQ(mesh.GetFaceCount(), 14);
    EXPECT_EQ(CountBorderEdges(mesh), 0);
    // Two cubes of volume 1 and the bridged gap of volume 1 make 3. A band face turned inwards
    // would count with the opposite sign and spoil the sum.
    EXPECT_DOUBLE_EQ(SignedVolume(mesh), 3.0);  // the band faces outwards
    // Ten of the twelve original faces remain, so the band's quads stand at 10 to 13.
    for (int i = 10; i < 14; ++i)
        EXPECT_EQ(CornerCount(mesh.GetFace(i)), 4);
}

TEST_F(Bridging, LoopsOfFourAndEight)
{
    CtvTopoMesh mesh;
    AddUnitCubeAt(mesh, 0, 0, 0);
    mesh.DetachFace(mesh.GetFace(1));  // open at the top: rim 4 5 7 6
    // An octagon above the rim, facing down onto it.
    const int base = mesh.GetVertexCount();
    // The points run clockwise as seen from above, which turns the normal towards -z and so
    // towards the rim. The assertion below confirms this before the bridge relies on it.
    const double ring[8][2] = {{0, 0}, {0, 0.5}, {0, 1}, {0.5, 1}, {1, 1}, {1, 0.5}, {1, 0}, {0.5, 0}};
    std::vector<int> corners;
    for (int i = 0; i < 8; ++i) {
        AddVertexAt(mesh, ring[i][0], ring[i][1], 2);
        corners.push_back(base + i);
    }
    CtvFace* octagon = AddFaceOn(mesh, corners);
    ASSERT_LT(octagon->ComputeNormal().z, 0.0);
    CtvCollection<CtvVertex*> rim, top;
    for (int i : {4, 5, 7, 6})
        rim.Append(mesh.GetVertex(i));
    octagon->GetVertices(top);

    EXPECT_EQ(Editor(&mesh).BridgeVertexLoops(rim, top), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // Five faces are left of the opened cube and the band contributes eight; the octagon itself is
    // no longer among them.
    EXPECT_EQ(mesh.GetFaceCount(), 5 + 8);
    EXPECT_EQ(CountBorderEdges(mesh), 8);  // the octagon's outline stays open
    // Tries every pair of rim vertices and passes over those without an edge; the edges found must
    // have the band on the side that was open.
    for (int i : {4, 5, 7, 6})
        for (int j : {4, 5, 7, 6})
            if (CtvEdge* e = EdgeOf(mesh, i, j); e != nullptr) {
                EXPECT_FALSE(IsBorderEdge(e)) << i << "-" << j;
            }
    // Bridging must not leave vertices with differing marks behind, as later operations compare
    // marks to tell vertices apart.
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_EQ(mesh.GetVertex(i)->mark, mesh.currentMark);
}

TEST_F(Bridging, Refusals)
{
    CtvTopoMesh mesh;
    AddUnitCubeAt(mesh, 0, 0, 0);
    AddUnitCubeAt(mesh, 0, 0, 2);
    Editor editor(&mesh);
    // Faces 1 and 7 are the tops of the two cubes, so their normals agree instead of opposing each
    // other.
    ExpectRefused(mesh, Editor::kFacesNotFacing, [&] { return editor.BridgeFaces(mesh.GetFace(1), mesh.GetFace(7)); }, "both up");
    ExpectRefused(mesh, Editor::kAlreadyJoined, [&] { return editor.BridgeFaces(mesh.GetFace(1), mesh.GetFace(2)); }, "neighbours");
    CtvCollection<CtvVertex*> loop;
    mesh.GetFace(1)->GetVertices(loop);
    // Here all vertices are repeated too, yet the answer is the joined code, so that condition
    // takes precedence over the repeated vertex tested next.
    ExpectRefused(mesh, Editor::kAlreadyJoined, [&] { return editor.BridgeVertexLoops(loop, loop); }, "one face");
    CtvCollection<CtvVertex*> overlapping;
    // Vertex 4 already belongs to the first loop; the other three come from the top of the second
    // cube.
    for (int i : {4, 13, 15, 14})
        overlapping.Append(mesh.GetVertex(i));
    ExpectRefused(mesh, Editor::kSameVertex, [&] { return editor.BridgeVertexLoops(loop, overlapping); }, "twice");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.BridgeVertexLoops(loop, CtvCollection<CtvVertex*>()); }, "empty");
    Editor none(nullptr);
    ExpectRefused(mesh, Editor::kNoMesh, [&] { return none.BridgeFaces(mesh.GetFace(1), mesh.GetFace(6)); }, "no mesh");
}

// Everything collapsed onto one point: no operation may produce a position that is not a number
// or loop for ever.
TEST_F(DegenerateInput, CollapsedMeshes)
{
    // Builds sound cubes first and only then moves all 16 vertices to the origin, so the
    // connectivity stays intact while lengths, areas and normals vanish.
    auto collapsed = [](CtvTopoMesh& mesh) {
        AddUnitCubeAt(mesh, 0, 0, 0);
        AddUnitCubeAt(mesh, 0, 0, 2);
        for (int i = 0; i < mesh.GetVertexCount(); ++i)
            mesh.GetVertex(i)->position = CtvVect3<double>();
    };
    {
        CtvTopoMesh mesh;
        collapsed(mesh);
        Editor editor(&mesh);
        // Without usable normals no two faces can face each other, and no direction leaves a
        // face's plane. The refusals come first, while the face indices are still those of the
        // cubes; the operations after them need only connectivity and succeed.
        ExpectRefused(mesh, Editor::kFacesNotFacing, [&] { return editor.JoinFaces(mesh.GetFace(1), mesh.GetFace(6)); }, "join");
        ExpectRefused(mesh, Editor::kFacesNotFacing, [&] { return editor.BridgeFaces(mesh.GetFace(1), mesh.GetFace(6)); }, "bridge");
        ExpectRefused(mesh, Editor::kDirectionInFacePlane, [&] { return editor.ExtrudeFace(mesh.GetFace(1), Vec(0, 0, 1)); }, "extrude");
        CtvCollection<CtvFace*> pair;
        pair.Append(mesh.GetFace(0));
        pair.Append(mesh.GetFace(2));
        ExpectRefused(mesh, Editor::kDirectionInFacePlane, [&] { return editor.ExtrudeFaces(pair, Vec(), 1.0); }, "extrude set");
        EXPECT_EQ(editor.MergeFaces(mesh.GetFace(0), mesh.GetFace(2)), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
        EXPECT_EQ(editor.ReverseMesh(), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
        EXPECT_EQ(editor.Subdivide(false), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
    {
        CtvTopoMesh mesh;
        collapsed(mesh);
        Editor editor(&mesh);
        mesh.DetachFace(mesh.GetFace(1));
        // Detaching face 1 moves the later faces down by one, so the second cube's bottom, face 6
        // before, is now 5.
        mesh.DetachFace(mesh.GetFace(5));
        CtvCollection<CtvVertex*> a, b;
        for (int i : {4, 5, 7, 6})
            a.Append(mesh.GetVertex(i));
        for (int i : {8, 9, 11, 10})
            b.Append(mesh.GetVertex(i));
        // Every distance between the two loops is zero, so no vertex is a nearer partner than
        // another and the zip must still end with a consistent mesh.
        EXPECT_EQ(editor.ZipLoops(a, b, 0), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
    {
        CtvTopoMesh mesh;
        collapsed(mesh);
        Editor editor(&mesh);
        CtvFace* face = mesh.GetFace(0);
        EXPECT_TRUE(editor.TriangulateFan(face, mesh.faces, mesh.edges));
        // The face is looked up after the fan has worked on the mesh's own lists, so index 1
        // refers to the list as it then stands.
        EXPECT_TRUE(editor.SubdivideFace(mesh.GetFace(1)));
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
    }
}
