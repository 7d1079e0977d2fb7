/*
 * Exercises the CtvTopoMeshEditor calls that stitch parts of a mesh together: merging two
 * vertices, welding two edges, joining two faces and zipping two vertex loops. A successful case
 * builds a small mesh, runs one operation, expects kDone and then checks the result; a refused
 * case hands the call, the expected code and a label to ExpectRefused. Vertices and faces are
 * addressed by list index, so the order in which a test adds records matters. Every mesh is a
 * local of its test and is gone before the fixture's TearDown compares pool counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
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
using Welding = PoolCheckedTest;

// Keeps the order given, which matters because a loop's direction decides whether it faces the
// other one. An empty list gives an empty collection, as the refusal test needs.
CtvCollection<CtvVertex*> VerticesAt(CtvTopoMesh& mesh, const std::vector<int>& indices)
{
    CtvCollection<CtvVertex*> out;
    for (int i : indices)
        out.Append(mesh.GetVertex(i));
    return out;
}

int WeldCountBorderEdges(const CtvTopoMesh& mesh)
{
    int n = 0;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        n += IsBorderEdge(mesh.edges.ElementAt(i)) ? 1 : 0;
    return n;
}

// Two triangles meeting only at vertex 0, with a gap between their edges 0-2 and 0-3 (2 and 3
// coincide).
void BuildOpenFan(CtvTopoMesh& mesh)
{
    // The faces below name vertices 0 to 4 outright, so the mesh must start empty. The result has
    // 5 vertices and 6 edges, as each triangle makes 3 edges of its own.
    AddVertexAt(mesh, 0, 0, 0);
    AddVertexAt(mesh, 1, 0, 0);
    AddVertexAt(mesh, 1, 1, 0);
    AddVertexAt(mesh, 1, 1, 0);
    AddVertexAt(mesh, 0, 1, 0);
    AddFaceOn(mesh, {0, 1, 2});
    AddFaceOn(mesh, {0, 3, 4});
}

}  // namespace

TEST_F(Welding, MergeVerticesClosesTheGapToACommonNeighbour)
{
    CtvTopoMesh fan;
    BuildOpenFan(fan);
    CtvVertex* keep = fan.GetVertex(2);
    const Vec at(1, 1, 0);
    EXPECT_EQ(Editor(&fan).MergeVertices(keep, fan.GetVertex(3), &at), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(fan), "");
    // 5 - 1 vertices and 6 - 1 edges: once 3 is merged into 2, edges 0-2 and 0-3 have the same
    // ends and must become one edge with a triangle on each side.
    EXPECT_EQ(fan.GetVertexCount(), 4);
    EXPECT_EQ(fan.GetEdgeCount(), 5);
    CtvEdge* joined = FindEdge(fan.GetVertex(0), keep);
    ASSERT_NE(joined, nullptr);
    EXPECT_FALSE(IsBorderEdge(joined));
}

TEST_F(Welding, MergeVerticesRefusals)
{
    CtvTopoMesh mesh;
    BuildGrid(mesh, 2, 2);  // vertex 4 lies inside
    // The grid holds vertices 0 to 8, so the separate triangle starts at index 9. It shares no
    // face with the grid, which keeps kOnCommonFace out of the rows that use it.
    const int lone = mesh.GetVertexCount();
    AddVertexAt(mesh, 5, 5, 0);
    AddVertexAt(mesh, 6, 5, 0);
    AddVertexAt(mesh, 5, 6, 0);
    AddFaceOn(mesh, {lone, lone + 1, lone + 2});
    Editor editor(&mesh);
    const Vec at(0, 0, 0);
    struct Case {
        int keep, remove;
        bool position;
        int code;
    };
    // In the third row the vertex also shares a face with itself, so the row fixes which code
    // wins: kSameVertex.
    const Case cases[] = {
        {4, lone, true, Editor::kInvalidArguments},  // not on the border
        {0, 1, true, Editor::kOnCommonFace},
        {0, 0, true, Editor::kSameVertex},
        {0, lone, false, Editor::kInvalidArguments},
    };
    for (const Case& c : cases)
        ExpectRefused(mesh, c.code,
            [&] { return editor.MergeVertices(mesh.GetVertex(c.keep), mesh.GetVertex(c.remove), c.position ? &at : nullptr); },
            "weld " + std::to_string(c.keep) + "-" + std::to_string(c.remove));
}

TEST_F(Welding, WeldEdgesZipsTwoQuads)
{
    CtvTopoMesh mesh;
    // The second quad gets its own vertices 4 to 7, so edges 1-3 and 4-6 coincide at x = 1 without
    // sharing a record.
    BuildQuadStrip(mesh, 1);  // 0 1 / 2 3
    for (const auto& [x, y] : {std::pair{1.0, 0.0}, {2.0, 0.0}, {1.0, 1.0}, {2.0, 1.0}})
        AddVertexAt(mesh, x, y, 0);
    AddFaceOn(mesh, {4, 5, 7, 6});
    Editor editor(&mesh);
    // Edges 0-1 and 2-3 are opposite sides of the first quad; welding them would collapse that
    // face.
    ExpectRefused(mesh, Editor::kOnCommonFace, [&] { return editor.WeldEdges(EdgeOf(mesh, 0, 1), EdgeOf(mesh, 2, 3)); }, "one face");
    EXPECT_EQ(editor.WeldEdges(EdgeOf(mesh, 1, 3), EdgeOf(mesh, 4, 6)), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // Two vertex pairs and one edge pair fuse: 8 - 2 vertices and 8 - 1 edges. All 8 edges were
    // border edges before; the welded pair leaves the border, so 6 remain.
    EXPECT_EQ(mesh.GetVertexCount(), 6);
    EXPECT_EQ(mesh.GetEdgeCount(), 7);
    EXPECT_EQ(WeldCountBorderEdges(mesh), 6);
}

TEST_F(Welding, JoinFacesOfTwoBoxes)
{
    CtvTopoMesh mesh;
    AddUnitCubeAt(mesh, 0, 0, 0);
    AddUnitCubeAt(mesh, 0, 0, 2);
    // Each cube lists its bottom first and its top second, so face 1 is the lower box's top at z =
    // 1 and face 6 + 0 the upper box's bottom at z = 2.
    CtvFace* top = mesh.GetFace(1);
    CtvFace* bottom = mesh.GetFace(6);
    EXPECT_EQ(Editor(&mesh).JoinFaces(top, bottom), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // Four corner pairs and four edge pairs fuse and both joined faces go: 16 - 4 vertices, 24 - 4
    // edges, 12 - 2 faces.
    EXPECT_EQ(mesh.GetVertexCount(), 12);
    EXPECT_EQ(mesh.GetEdgeCount(), 20);
    EXPECT_EQ(mesh.GetFaceCount(), 10);
    EXPECT_EQ(WeldCountBorderEdges(mesh), 0);
    EXPECT_DOUBLE_EQ(SignedVolume(mesh), 3.0);  // the welds sit halfway, at z = 1.5
}

TEST_F(Welding, JoinFacesDeletesALoneQuad)
{
    CtvTopoMesh mesh, cube;
    AddUnitCubeAt(mesh, 0, 0, 0);
    AddUnitCubeAt(cube, 0, 0, 0);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {0.0, 1.0}, {1.0, 1.0}, {1.0, 0.0}})
        AddVertexAt(mesh, x, y, 2);
    AddFaceOn(mesh, {8, 9, 10, 11});  // facing down onto the cube's top
    EXPECT_EQ(Editor(&mesh).JoinFaces(mesh.GetFace(1), mesh.GetFace(6)), Editor::kDone);
    // The quad's vertices, edges and face must all be gone and the cube's top must stay at z = 1,
    // not move halfway. With the default options, marks and currentMark have to match too.
    EXPECT_EQ(MeshSnapshot(mesh), MeshSnapshot(cube));
}

TEST_F(Welding, JoinFacesRefusals)
{
    CtvTopoMesh mesh;
    AddUnitCubeAt(mesh, 0, 0, 0);
    AddUnitCubeAt(mesh, 0, 0, 2);
    AddVertexAt(mesh, 0, 0, 5);
    AddVertexAt(mesh, 0, 1, 5);
    AddVertexAt(mesh, 1, 0, 5);
    // The two cubes own vertices 0 to 15 and faces 0 to 11, so this triangle is face 12. Facing
    // down above the upper top, it passes the facing rule and fails only on its corner count.
    AddFaceOn(mesh, {16, 17, 18});  // facing down
    Editor editor(&mesh);
    ExpectRefused(mesh, Editor::kAlreadyJoined, [&] { return editor.JoinFaces(mesh.GetFace(1), mesh.GetFace(2)); }, "neighbours");
    ExpectRefused(mesh, Editor::kFacesNotFacing, [&] { return editor.JoinFaces(mesh.GetFace(1), mesh.GetFace(7)); }, "both up");
    ExpectRefused(mesh, Editor::kCornerCountsDiffer, [&] { return editor.JoinFaces(mesh.GetFace(7), mesh.GetFace(12)); }, "3 and 4");
}

TEST_F(Welding, ZipLoopsOfOneVertexEach)
{
    struct Case {
        int mode;
        Vec expected;
    };
    for (const Case& c : {Case{0, Vec(1, 1, 0.5)}, Case{1, Vec(1, 1, 0)}, Case{2, Vec(1, 1, 1)}}) {
        CtvTopoMesh fan;
        BuildOpenFan(fan);
        // Lifting vertex 3 off vertex 2 makes the three modes give different heights: 0.5 at the
        // midpoint, 0 at the first loop, 1 at the second.
        fan.GetVertex(3)->position.z = 1;
        Editor editor(&fan);
        const auto first = VerticesAt(fan, {2});
        const auto second = VerticesAt(fan, {3});
        const int code = c.mode == 0 ? editor.ZipLoopsAtMidpoints(first, second)
            : c.mode == 1              ? editor.ZipLoopsToFirst(first, second)
                                       : editor.ZipLoopsToSecond(first, second);
        EXPECT_EQ(code, Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(fan), "");
        EXPECT_EQ(fan.GetVertexCount(), 4);
        EXPECT_TRUE(SamePoint(fan.GetVertex(2)->position, c.expected)) << "mode " << c.mode;
    }
}

TEST_F(Welding, ZipALoopOfFourToALoopOfEight)
{
    CtvTopoMesh mesh;
    AddUnitCubeAt(mesh, 0, 0, 0);
    mesh.DetachFace(mesh.GetFace(1));  // open at the top: rim 4 5 7 6
    // A 2 × 2 lid above it, its outline of eight vertices.
    const int base = mesh.GetVertexCount();
    // Row r and column c give vertex base + 3r + c, so base + 4 is the lid's centre and the other
    // eight form its outline.
    for (int r = 0; r <= 2; ++r)
        for (int c = 0; c <= 2; ++c)
            AddVertexAt(mesh, 0.5 * c, 0.5 * r, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            AddFaceOn(mesh, {base + 3 * r + c, base + 3 * r + c + 1, base + 3 * r + c + 4, base + 3 * r + c + 3});
    const auto rim = VerticesAt(mesh, {4, 5, 7, 6});
    // Clockwise from a midpoint, as a loop facing the rim runs.
    const auto lid = VerticesAt(mesh, {base + 1, base, base + 3, base + 6, base + 7, base + 8, base + 5, base + 2});

    EXPECT_EQ(Editor(&mesh).ZipLoops(rim, lid, 1), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // 4 bottom corners, 8 on the seam and the lid's centre make 13 vertices. 4 bottom, 4 upright,
    // 8 seam and 4 inner lid edges make 20. The rim therefore has to gain 4 vertices to match the
    // lid's eight.
    EXPECT_EQ(mesh.GetVertexCount(), 13);
    EXPECT_EQ(mesh.GetEdgeCount(), 20);
    EXPECT_EQ(mesh.GetFaceCount(), 9);
    EXPECT_EQ(WeldCountBorderEdges(mesh), 0);
    EXPECT_EQ(EulerCharacteristic(mesh), 2);
}

TEST_F(Welding, ZipLoopsRefusals)
{
    CtvTopoMesh fan;
    BuildOpenFan(fan);
    Editor editor(&fan);
    ExpectRefused(fan, Editor::kInvalidArguments, [&] { return editor.ZipLoops(VerticesAt(fan, {}), VerticesAt(fan, {3}), 0); }, "empty");
    ExpectRefused(fan, Editor::kSameVertex, [&] { return editor.ZipLoops(VerticesAt(fan, {2}), VerticesAt(fan, {2}), 0); }, "twice");
    // One vertex spans no edge to place the longer loop's others on.
    ExpectRefused(fan, Editor::kInvalidArguments,
        [&] { return editor.ZipLoops(VerticesAt(fan, {2}), VerticesAt(fan, {3, 4}), 0); }, "single against two");

    CtvTopoMesh boxes;
    AddUnitCubeAt(boxes, 0, 0, 0);
    AddUnitCubeAt(boxes, 0, 0, 2);
    Editor boxEditor(&boxes);
    // Both loops run counter-clockwise seen from above, like the top faces they outline, so
    // neither faces the other.
    ExpectRefused(boxes, Editor::kFacesNotFacing,
        [&] { return boxEditor.ZipLoops(VerticesAt(boxes, {4, 5, 7, 6}), VerticesAt(boxes, {12, 13, 15, 14}), 0); }, "both up");
}
