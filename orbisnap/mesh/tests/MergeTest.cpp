/*
 * Exercises the editor operations that simplify a mesh: merging two faces or a set of them,
 * dissolving the vertex between two edges, and straightening a chain of edges. Successful calls
 * are checked by their return code and by counts worked out from the starting mesh, usually with
 * the invariant check as well. Calls that must be turned down mainly go through ExpectRefused with
 * the code they should return. Merged faces and split-off edges are looked up at the end of the
 * mesh's lists, so these checks depend on that order.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "EditorChecks.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/MeshMeasures.h"
#include "mesh/tests/support/MeshValues.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Editor = CtvTopoMeshEditor;
using Merging = PoolCheckedTest;

// Turns indices into pointers just before a call, as the tests need it: a merge renumbers faces,
// because the merged one goes to the end of the list.
CtvCollection<CtvFace*> MergeFacesAt(CtvTopoMesh& mesh, const std::vector<int>& indices)
{
    CtvCollection<CtvFace*> out;
    for (int i : indices)
        out.Append(mesh.GetFace(i));
    return out;
}

// Vertices in the plane z = 0.
void AddPoints(CtvTopoMesh& mesh, std::initializer_list<std::pair<double, double>> points)
{
    for (const auto& [x, y] : points)
        AddVertexAt(mesh, x, y, 0);
}

// An element is clear when its mark equals the mesh's currentMark, so an operation that leaves
// another value on a face, edge or vertex is reported with its index.
void ExpectAllClear(const CtvTopoMesh& mesh)
{
    for (int i = 0; i < mesh.GetFaceCount(); ++i)
        EXPECT_EQ(mesh.faces.ElementAt(i)->mark, mesh.currentMark) << "face " << i;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        EXPECT_EQ(mesh.edges.ElementAt(i)->mark, mesh.currentMark) << "edge " << i;
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        EXPECT_EQ(mesh.vertices.ElementAt(i)->mark, mesh.currentMark) << "vertex " << i;
}

}  // namespace

TEST_F(Merging, TwoQuadsBecomeAHexagon)
{
    struct Case {
        bool firstSelected, secondSelected, mergedSelected;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}}) {
        CtvTopoMesh grid;
        BuildGrid(grid, 3, 1);  // quads 0 1 2 in a row
        for (int i = 0; i < grid.GetEdgeCount(); ++i)
            grid.GetEdge(i)->sharp = true;
        // The id sets {4, 5} and {5} have 5 in common, which is enough for a merge; the result
        // holds their union, with 5 once.
        grid.GetFace(0)->SetMaterialId(4);
        grid.GetFace(0)->AddMaterialId(5);
        grid.GetFace(1)->SetMaterialId(5);
        grid.SetFaceSelected(0, c.firstSelected);
        grid.SetFaceSelected(1, c.secondSelected);
        CtvVertex* lower = grid.GetVertex(1);
        CtvVertex* upper = grid.GetVertex(5);

        EXPECT_EQ(Editor(&grid).MergeFaces(grid.GetFace(0), grid.GetFace(1)), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(grid), "");
        ASSERT_EQ(grid.GetFaceCount(), 2);
        // The third quad has moved up to index 0 and the merged face stands behind it. Its 4 + 4 -
        // 2 = 6 corners include both ends of the lost edge, although they now lie on straight
        // sides.
        CtvFace* merged = grid.GetFace(1);
        EXPECT_EQ(CornerCount(merged), 6);
        EXPECT_EQ(merged->materialIds.GetCount(), 2);
        EXPECT_TRUE(merged->HasMaterialId(4) && merged->HasMaterialId(5));
        EXPECT_EQ(merged->selected, c.mergedSelected);
        EXPECT_EQ(FindEdge(lower, upper), nullptr);
        EXPECT_GE(grid.GetVertexIndex(lower), 0);
        EXPECT_GE(grid.GetVertexIndex(upper), 0);
        // A 3 by 1 grid has 6 horizontal and 4 vertical edges; only the shared one is gone.
        EXPECT_EQ(grid.GetEdgeCount(), 9);
        // The flat edge beside the third quad lost its crease; the border edges kept theirs.
        EXPECT_FALSE(EdgeOf(grid, 2, 6)->sharp);
        EXPECT_TRUE(EdgeOf(grid, 0, 1)->sharp);
        ExpectAllClear(grid);
    }
}

TEST_F(Merging, SquareInTheNotchOfAnL)
{
    // The outcome must not depend on which of the two faces is passed first.
    for (bool squareFirst : {false, true}) {
        CtvTopoMesh mesh;
        AddPoints(mesh, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}, {2, 2}});
        CtvFace* ell = AddFaceOn(mesh, {0, 1, 2, 3, 4, 5});
        // Shares the edges 2-3 and 3-4 with the L, one unbroken run through vertex 3. Both edges
        // go, and vertex 3 with them, since no other edge holds it: 7 - 1 = 6 vertices and 8 - 2 =
        // 6 edges remain, in the ring 0, 1, 2, 6, 4, 5.
        CtvFace* square = AddFaceOn(mesh, {3, 2, 6, 4});
        CtvVertex* notch = mesh.GetVertex(3);
        Editor editor(&mesh);
        EXPECT_EQ(squareFirst ? editor.MergeFaces(square, ell) : editor.MergeFaces(ell, square), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
        ASSERT_EQ(mesh.GetFaceCount(), 1);
        EXPECT_EQ(CornerCount(mesh.GetFace(0)), 6);
        EXPECT_EQ(mesh.GetVertexCount(), 6);
        EXPECT_EQ(mesh.GetEdgeCount(), 6);
        EXPECT_EQ(mesh.GetVertexIndex(notch), -1);
        EXPECT_EQ(SignedVolume(mesh), 0.0);
    }
}

TEST_F(Merging, MergeFacesRefusals)
{
    {
        // Two faces sharing the edges 0-1 and 2-3, not one after the other.
        CtvTopoMesh mesh;
        AddPoints(mesh, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {2, 0.5}, {-1, 0.5}});
        CtvFace* a = AddFaceOn(mesh, {0, 1, 2, 3});
        // Without 0-1 and 2-3 two loops would be left, 1-2-4 and 3-0-5, which one ring cannot
        // hold.
        CtvFace* b = AddFaceOn(mesh, {1, 0, 5, 3, 2, 4});
        Editor editor(&mesh);
        ExpectRefused(mesh, Editor::kBadArrangement, [&] { return editor.MergeFaces(a, b); }, "split run");
    }
    {
        // Two triangles over the same three edges: nothing would be left of the outline.
        CtvTopoMesh mesh;
        AddPoints(mesh, {{0, 0}, {1, 0}, {0, 1}});
        CtvFace* a = AddFaceOn(mesh, {0, 1, 2});
        CtvFace* b = AddFaceOn(mesh, {0, 2, 1});
        Editor editor(&mesh);
        ExpectRefused(mesh, Editor::kBadArrangement, [&] { return editor.MergeFaces(a, b); }, "all shared");
    }
    struct Case {
        std::vector<int> first, second;
        int code;
    };
    // Two faces go together if they have an id in common or if neither has one; an id on one side
    // only is refused just like two different ids.
    const Case cases[] = {{{1}, {2}, Editor::kMaterialsIncompatible}, {{1}, {}, Editor::kMaterialsIncompatible},
        {{}, {}, Editor::kDone}, {{2, 3}, {3}, Editor::kDone}};
    for (const Case& c : cases) {
        CtvTopoMesh strip;
        BuildQuadStrip(strip, 2);
        for (int id : c.first)
            strip.GetFace(0)->AddMaterialId(id);
        for (int id : c.second)
            strip.GetFace(1)->AddMaterialId(id);
        Editor editor(&strip);
        if (c.code == Editor::kDone) {
            EXPECT_EQ(editor.MergeFaces(strip.GetFace(0), strip.GetFace(1)), Editor::kDone);
            EXPECT_EQ(strip.GetFaceCount(), 1);
        } else {
            ExpectRefused(strip, c.code, [&] { return editor.MergeFaces(strip.GetFace(0), strip.GetFace(1)); }, "materials");
        }
    }
    CtvTopoMesh grid, other;
    BuildGrid(grid, 2, 2);
    BuildQuadStrip(other, 1);
    Editor editor(&grid);
    // Faces 0 and 3 lie diagonally and meet in the middle vertex alone. A face of another mesh
    // gets a different code from faces of this mesh that share no edge.
    ExpectRefused(grid, Editor::kFacesNotConnected, [&] { return editor.MergeFaces(grid.GetFace(0), grid.GetFace(3)); }, "corner only");
    ExpectRefused(grid, Editor::kFacesNotConnected, [&] { return editor.MergeFaces(grid.GetFace(0), grid.GetFace(0)); }, "same face");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.MergeFaces(grid.GetFace(0), other.GetFace(0)); }, "other mesh");
}

TEST_F(Merging, MergeFaceSet)
{
    CtvTopoMesh grid;
    // Faces are numbered by rows: 0 1 2, 3 4 5, 6 7 8. The first set leaves out 0 and 4, so its
    // ends 1 and 3 meet at vertex 5, which the outline would pass twice.
    BuildGrid(grid, 3, 3);
    Editor editor(&grid);
    // A C of faces around the middle whose two ends touch at one corner.
    ExpectRefused(grid, Editor::kOutlineRepeatsVertex,
        [&] { return editor.MergeFaceSet(MergeFacesAt(grid, {1, 2, 5, 8, 7, 6, 3})); }, "touching outline");
    // One face alone and two faces apart count as not connected, while an empty list and a face
    // named twice are invalid arguments.
    ExpectRefused(grid, Editor::kFacesNotConnected, [&] { return editor.MergeFaceSet(MergeFacesAt(grid, {4})); }, "single");
    ExpectRefused(grid, Editor::kFacesNotConnected, [&] { return editor.MergeFaceSet(MergeFacesAt(grid, {0, 8})); }, "apart");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.MergeFaceSet(MergeFacesAt(grid, {})); }, "empty");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.MergeFaceSet(MergeFacesAt(grid, {0, 1, 0})); }, "repeat");
    // Set only now, so the refusals above cannot come from materials. Face 2 keeps the id, but the
    // block merged below leaves that face out.
    grid.GetFace(2)->SetMaterialId(9);
    ExpectRefused(grid, Editor::kMaterialsIncompatible, [&] { return editor.MergeFaceSet(MergeFacesAt(grid, {1, 2})); }, "ids");
    ExpectAllClear(grid);

    EXPECT_EQ(editor.MergeFaceSet(MergeFacesAt(grid, {0, 1, 3, 4})), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    // Nine faces less four plus one make 6, with the merged one last. The outline of the 2 by 2
    // block passes 8 of its 9 vertices; the ninth is dropped, 16 - 1 = 15.
    EXPECT_EQ(grid.GetFaceCount(), 6);
    EXPECT_EQ(CornerCount(grid.GetFace(5)), 8);
    EXPECT_EQ(grid.GetVertexCount(), 15);  // the block's middle vertex is gone
    ExpectAllClear(grid);
}

TEST_F(Merging, MergeFaceSetStopsAtARefusedStep)
{
    // The ring around the middle passes the outline test (two separate outlines), but its last
    // merge would join a face to itself along two runs.
    CtvTopoMesh grid;
    BuildGrid(grid, 3, 3);
    Editor editor(&grid);
    // The refusal comes from a step within the set, so the test asks for the code, a mesh that
    // keeps its invariants and clear marks, but not for a certain number of faces.
    EXPECT_EQ(editor.MergeFaceSet(MergeFacesAt(grid, {0, 1, 2, 5, 8, 7, 6, 3})), Editor::kBadArrangement);
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    ExpectAllClear(grid);
}

TEST_F(Merging, DissolveTheMidpointOfASplitEdge)
{
    CtvTopoMesh strip;
    BuildQuadStrip(strip, 2);
    Editor editor(&strip);
    CtvEdge* middle = EdgeOf(strip, 1, 4);
    ASSERT_EQ(editor.SplitEdge(middle, 0.5f), Editor::kDone);
    // SplitEdge keeps middle as one part and appends the other, so the last edge is the new piece
    // and the vertex they share is the midpoint.
    CtvEdge* piece = strip.GetEdge(strip.GetEdgeCount() - 1);
    CtvVertex* midpoint = GetCommonVertex(middle, piece);
    // Vertex 0 belongs to the left quad alone, which makes that quad recognisable after the edit.
    CtvVertex* corner = strip.GetVertex(0);

    EXPECT_EQ(editor.DissolveVertex(middle, piece), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(strip), "");
    EXPECT_EQ(strip.GetVertexIndex(midpoint), -1);
    EXPECT_NE(EdgeOf(strip, 1, 4), nullptr);
    // The split had given both quads a fifth corner and raised the edges from 7 to 8; dissolving
    // must undo both.
    ASSERT_EQ(strip.GetFaceCount(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CornerCount(strip.GetFace(i)), 4);
    EXPECT_NE(FindFaceHalfEdge(strip.GetFace(0), corner), nullptr) << "the left quad back at index 0";
    EXPECT_EQ(strip.GetEdgeCount(), 7);
}

TEST_F(Merging, DissolveVertexRefusals)
{
    CtvTopoMesh pair;
    BuildTwoTriangles(pair);
    Editor editor(&pair);
    // Without vertex 1 the triangle 0, 1, 2 would be left with two corners.
    ExpectRefused(pair, Editor::kBadArrangement, [&] { return editor.DissolveVertex(EdgeOf(pair, 0, 1), EdgeOf(pair, 1, 2)); }, "triangle");
    ExpectRefused(pair, Editor::kEdgesNotChained, [&] { return editor.DissolveVertex(EdgeOf(pair, 0, 1), EdgeOf(pair, 2, 3)); }, "apart");
    // An edge paired with itself shares both ends, so no single vertex is meant.
    ExpectRefused(pair, Editor::kBadArrangement, [&] { return editor.DissolveVertex(EdgeOf(pair, 0, 1), EdgeOf(pair, 0, 1)); }, "twice");
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);
    Editor gridEditor(&grid);
    // Through the middle vertex the edges lie beside different faces.
    ExpectRefused(grid, Editor::kBadArrangement, [&] { return gridEditor.DissolveVertex(EdgeOf(grid, 1, 4), EdgeOf(grid, 4, 7)); }, "crossing");
}

TEST_F(Merging, StraightenThreeCollinearEdges)
{
    CtvTopoMesh strip;
    BuildQuadStrip(strip, 2);
    Editor editor(&strip);
    CtvEdge* middle = EdgeOf(strip, 1, 4);
    ASSERT_EQ(editor.SplitEdge(middle, 0.25f), Editor::kDone);
    CtvEdge* second = strip.GetEdge(strip.GetEdgeCount() - 1);
    ASSERT_EQ(editor.SplitEdge(second, 0.5f), Editor::kDone);
    // Splitting second puts a piece between middle and third, so these two have no vertex in
    // common.
    CtvEdge* third = strip.GetEdge(strip.GetEdgeCount() - 1);
    ASSERT_EQ(strip.GetVertexCount(), 8);
    ExpectRefused(strip, Editor::kEdgesNotChained,
        [&] { return editor.StraightenEdgeChain(CollectionOf({middle, third})); }, "gap in the chain");

    // Both inner vertices go in one call: 8 - 2 = 6 vertices and 9 - 2 = 7 edges.
    EXPECT_EQ(editor.StraightenEdgeChain(CollectionOf({middle, second, third})), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(strip), "");
    EXPECT_EQ(strip.GetVertexCount(), 6);
    EXPECT_EQ(strip.GetEdgeCount(), 7);
    EXPECT_NE(EdgeOf(strip, 1, 4), nullptr);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(CornerCount(strip.GetFace(i)), 4);
    ExpectAllClear(strip);

    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);
    Editor gridEditor(&grid);
    // Edge 1-4 lies between faces 0 and 1, edge 4-7 between 2 and 3, so one edge cannot stand for
    // both.
    ExpectRefused(grid, Editor::kBadArrangement,
        [&] { return gridEditor.StraightenEdgeChain(CollectionOf({EdgeOf(grid, 1, 4), EdgeOf(grid, 4, 7)})); }, "faces differ");
}
