/*
 * Tests the operations that rebuild faces: reversing, appending, subdividing and triangulating.
 * Texture coordinates are first set equal to positions, so afterwards a corner that received
 * another corner's coordinates shows up by comparing the two, even on newly made vertices. Flags
 * and materials are put on chosen indices to see that they reach the right elements of the result.
 * Nearly every edit is followed by the invariant check before the counts and corners are read.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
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
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using Editor = CtvTopoMeshEditor;
using Rebuilds = PoolCheckedTest;
using Subdivision = PoolCheckedTest;

// Every corner's texture coordinates equal its position, as TextureByPosition set them.
void ExpectCornersTexturedByPosition(CtvTopoMesh& mesh)
{
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvCollection<CtvHalfEdge*> ring;
        mesh.GetFace(i)->GetHalfEdges(ring);
        for (int k = 0; k < ring.GetCount(); ++k) {
            Vec uv;
            // This ends only the helper, not the test that called it; the corners after the first
            // one without coordinates go unchecked.
            ASSERT_TRUE(ring.ElementAt(k)->GetUVCoords(uv)) << "face " << i << " corner " << k;
            const Vec d = uv - ring.ElementAt(k)->vertex->position;
            // This is a squared distance, so 1e-12 allows the two points to be about 1e-6 apart.
            EXPECT_NEAR(d.Dot(d), 0.0, 1e-12) << "face " << i;
        }
    }
}

// Marks one edge and one face away from the defaults, so a rebuild that drops these properties or
// moves them to another index is noticed.
void BuildTexturedCube(CtvTopoMesh& cube)
{
    BuildUnitCube(cube);
    TextureByPosition(cube);
    cube.GetEdge(0)->sharp = true;
    cube.GetFace(2)->SetMaterialId(7);
}

}  // namespace

TEST_F(Rebuilds, ReverseMeshTurnsACubeInsideOut)
{
    CtvTopoMesh cube;
    BuildTexturedCube(cube);
    // The normals must be copied before the reversal, which changes the faces they come from.
    std::vector<Vec> normals;
    for (int i = 0; i < cube.GetFaceCount(); ++i)
        normals.push_back(cube.GetFace(i)->ComputeNormal());
    const double volume = SignedVolume(cube);
    Editor editor(&cube);

    EXPECT_EQ(editor.ReverseMesh(), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(cube), "");
    EXPECT_EQ(cube.GetVertexCount(), 8);
    EXPECT_EQ(cube.GetEdgeCount(), 12);
    // Six faces of four corners give 24 records; more would mean that the old ones stayed listed
    // beside the new.
    EXPECT_EQ(cube.uvs.GetCount(), 24);
    ASSERT_EQ(cube.GetFaceCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SamePoint(cube.GetFace(i)->ComputeNormal(), normals[static_cast<size_t>(i)] * -1.0)) << "face " << i;
    EXPECT_EQ(SignedVolume(cube), -volume);
    EXPECT_TRUE(cube.GetEdge(0)->sharp);
    EXPECT_TRUE(cube.GetFace(2)->HasMaterialId(7));
    ExpectCornersTexturedByPosition(cube);

    // Reversing twice must bring back the first normals, index by index.
    EXPECT_EQ(editor.ReverseMesh(), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(cube), "");
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(SamePoint(cube.GetFace(i)->ComputeNormal(), normals[static_cast<size_t>(i)])) << "face " << i;
    ExpectCornersTexturedByPosition(cube);
}

TEST_F(Rebuilds, AppendMeshCopiesIntoAnEmptyMesh)
{
    CtvTopoMesh cube, copy;
    BuildTexturedCube(cube);
    // A record only a half-edge knows drops out of the source's list when it is rebuilt.
    cube.uvs.Append(nullptr);
    EXPECT_EQ(Editor(&copy).AppendMesh(&cube), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(copy), "");
    const MeshSnapshotOptions noMarks{false, false};
    EXPECT_EQ(MeshSnapshot(copy, noMarks), MeshSnapshot(cube, noMarks));
    // The set counts distinct records and the list counts entries: 24 in both means that the empty
    // entry is gone, which would have made 25, and that no record is listed twice.
    std::set<const CtvUV*> listed;
    for (int i = 0; i < cube.uvs.GetCount(); ++i)
        listed.insert(cube.uvs.ElementAt(i));
    EXPECT_EQ(listed.size(), 24u);
    EXPECT_EQ(cube.uvs.GetCount(), 24);

    // Appended behind a mesh, every index moves on by the old length.
    EXPECT_EQ(Editor(&copy).AppendMesh(&cube), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(copy), "");
    // The second copy starts at face 6 and vertex 8, so the source's face 2 is now face 8 and its
    // vertex 7 is now vertex 15.
    EXPECT_EQ(copy.GetFaceCount(), 12);
    EXPECT_TRUE(copy.GetFace(8)->HasMaterialId(7));
    EXPECT_TRUE(SamePoint(copy.GetVertex(15)->position, Vec(1, 1, 1)));
}

// Either side can be missing, the source or the editor's own mesh, and both give the same code.
TEST_F(Rebuilds, MissingMeshes)
{
    CtvTopoMesh cube;
    BuildUnitCube(cube);
    Editor editor(&cube);
    ExpectRefused(cube, Editor::kNoMesh, [&] { return editor.AppendMesh(nullptr); }, "no source");
    Editor none(nullptr);
    ExpectRefused(cube, Editor::kNoMesh, [&] { return none.AppendMesh(&cube); }, "no mesh");
    ExpectRefused(cube, Editor::kNoMesh, [&] { return none.ReverseMesh(); }, "no mesh");
}

TEST_F(Rebuilds, ADuplicateFaceIsLeftOut)
{
    // Two triangles over one loop, back to back: once the first is rebuilt the loop already bounds
    // a face, so the second is refused and left out.
    CtvTopoMesh mesh;
    AddVertexAt(mesh, 0, 0, 0);
    AddVertexAt(mesh, 1, 0, 0);
    AddVertexAt(mesh, 0, 1, 0);
    // The second face runs through the same three vertices the other way round, so the two share
    // all three edges, one on each side.
    AddFaceOn(mesh, {0, 1, 2});
    AddFaceOn(mesh, {0, 2, 1});
    // Leaving a face out does not count as a failure: the code is still done, and only the face
    // count tells.
    EXPECT_EQ(Editor(&mesh).ReverseMesh(), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    EXPECT_EQ(mesh.GetFaceCount(), 1);
}

// Four corners, four edge midpoints and the centre make 9 vertices. Each of the 4 edges splits in
// two and 4 more run to the centre, which makes 12.
TEST_F(Subdivision, ALoneQuadBecomesFour)
{
    CtvTopoMesh quad;
    BuildQuadStrip(quad, 1);
    TextureByPosition(quad);
    quad.GetFace(0)->SetMaterialId(2);
    // Selected although the whole mesh is subdivided, to see that the new quads inherit the
    // selection as they do the material.
    quad.SetFaceSelected(0, true);
    EXPECT_EQ(Editor(&quad).Subdivide(false), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(quad), "");
    EXPECT_EQ(quad.GetVertexCount(), 9);
    EXPECT_EQ(quad.GetEdgeCount(), 12);
    ASSERT_EQ(quad.GetFaceCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const CtvFace* f = quad.GetFace(i);
        EXPECT_EQ(CornerCount(f), 4);
        EXPECT_TRUE(f->HasMaterialId(2));
        EXPECT_TRUE(f->selected);
        EXPECT_DOUBLE_EQ(f->ComputeNormal().z, 1.0);
    }
    ExpectCornersTexturedByPosition(quad);
    // The new vertices and edges must end on the mesh's current mark, as the old ones do.
    for (int i = 0; i < quad.GetVertexCount(); ++i)
        EXPECT_EQ(quad.GetVertex(i)->mark, quad.currentMark);
    for (int i = 0; i < quad.GetEdgeCount(); ++i)
        EXPECT_EQ(quad.GetEdge(i)->mark, quad.currentMark);
}

// Covers a shared edge, a partly selected mesh and a corner without texture coordinates, each on a
// mesh of its own.
TEST_F(Subdivision, NeighboursAndSelection)
{
    {
        CtvTopoMesh strip;
        BuildQuadStrip(strip, 2);
        EXPECT_EQ(Editor(&strip).Subdivide(false), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(strip), "");
        EXPECT_EQ(strip.GetFaceCount(), 8);
        // 6 corners, 7 edge midpoints and 2 centres. Two separate quads would give 18, so 15 shows
        // that the common edge was split only once, with its three vertices shared.
        EXPECT_EQ(strip.GetVertexCount(), 15);
        EXPECT_DOUBLE_EQ(SignedVolume(strip), 0.0);
    }
    {
        CtvTopoMesh strip;
        BuildQuadStrip(strip, 2);
        strip.SetFaceSelected(0, true);
        EXPECT_EQ(Editor(&strip).Subdivide(true), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(strip), "");
        // The unselected quad stays one face and the selected one becomes four. The loop below
        // relies on the neighbour coming first and the new quads after it.
        ASSERT_EQ(strip.GetFaceCount(), 5);
        EXPECT_EQ(CornerCount(strip.GetFace(0)), 5);  // the neighbour, with the shared midpoint
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(CornerCount(strip.GetFace(i)), 4);
    }
    {
        // Half the corners without texture coordinates: the quads beside them get none, the
        // others keep theirs.
        CtvTopoMesh quad;
        BuildQuadStrip(quad, 1);
        TextureByPosition(quad);
        quad.GetFace(0)->halfEdge->uvs.clear();
        EXPECT_EQ(Editor(&quad).Subdivide(false), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(quad), "");
        EXPECT_EQ(quad.GetFaceCount(), 4);
    }
}

// Covers two ways to cut a face into triangles: from one of its corners, and around a vertex
// inside it. The mesh's own lists are passed in, and the counts read afterwards include the new
// faces and edges.
TEST_F(Subdivision, Triangulations)
{
    CtvTopoMesh pentagon;
    AddVertexAt(pentagon, 0, 0, 0);
    AddVertexAt(pentagon, 2, 0, 0);
    AddVertexAt(pentagon, 3, 1, 0);
    AddVertexAt(pentagon, 1, 2, 0);
    AddVertexAt(pentagon, -1, 1, 0);
    CtvFace* face = AddFaceOn(pentagon, {0, 1, 2, 3, 4});
    TextureByPosition(pentagon);
    face->SetMaterialId(5);
    Editor editor(&pentagon);
    EXPECT_TRUE(editor.TriangulateFan(face, pentagon.faces, pentagon.edges));
    EXPECT_EQ(CheckMeshInvariants(pentagon), "");
    // A fan over n corners gives n - 2 triangles and n - 3 new edges: here 3 triangles, and 5 + 2
    // = 7 edges.
    ASSERT_EQ(pentagon.GetFaceCount(), 3);
    EXPECT_EQ(pentagon.GetEdgeCount(), 7);
    // The face passed in is not replaced but becomes the first triangle, so pointers to it stay
    // good.
    EXPECT_EQ(pentagon.GetFace(0), face);
    EXPECT_TRUE(face->HasMaterialId(5));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(CornerCount(pentagon.GetFace(i)), 3);
        EXPECT_GT(pentagon.GetFace(i)->ComputeNormal().z, 0.0);
    }
    ExpectCornersTexturedByPosition(pentagon);
    const std::string before = MeshSnapshot(pentagon);
    // The face is a triangle by now and has nothing left to cut, so the call answers false and
    // must change nothing.
    EXPECT_FALSE(editor.TriangulateFan(face, pentagon.faces, pentagon.edges));
    EXPECT_EQ(MeshSnapshot(pentagon), before);

    CtvTopoMesh quad;
    BuildQuadStrip(quad, 1);
    TextureByPosition(quad);
    CtvVertex* centre = AddVertexAt(quad, 0.5, 0.5, 0);
    Editor quadEditor(&quad);
    // One of the face's own corners cannot serve as the middle. The refusal must leave the quad
    // whole, as the next call cuts the same face.
    EXPECT_FALSE(quadEditor.TriangulateAroundVertex(quad.GetFace(0), quad.GetVertex(0), quad.faces, quad.edges));
    EXPECT_TRUE(quadEditor.TriangulateAroundVertex(quad.GetFace(0), centre, quad.faces, quad.edges));
    EXPECT_EQ(CheckMeshInvariants(quad), "");
    EXPECT_EQ(quad.GetFaceCount(), 4);
    // The 4 sides stay and 4 new edges join the corners to the centre.
    EXPECT_EQ(quad.GetEdgeCount(), 8);
    for (int i = 0; i < 4; ++i)
        EXPECT_GT(quad.GetFace(i)->ComputeNormal().z, 0.0);
}
