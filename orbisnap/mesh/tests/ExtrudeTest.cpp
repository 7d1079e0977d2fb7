/*
 * Checks the pushing out of one face, of a set of faces, and of a set along a path of points. The
 * expected counts follow from the shape: the outline of the set stays, the faces move as caps, and
 * each outline edge gets a wall. Refusals go through ExpectRefused, which compares the mesh before
 * and after. The path tests find their caps through the selection, which the caps take over from
 * the faces, and finish with ExpectUsableAfter, which deletes a face and so has to come last.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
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

using Vec = CtvVect3<double>;
using Editor = CtvTopoMeshEditor;
using Extrusion = PoolCheckedTest;

CtvCollection<CtvFace*> FacesAt(CtvTopoMesh& mesh, const std::vector<int>& indices)
{
    // Keeps the order and any repeated index, which the refusal of a set naming a face twice
    // depends on.
    CtvCollection<CtvFace*> out;
    for (int i : indices)
        out.Append(mesh.GetFace(i));
    return out;
}

int CountSharp(const CtvTopoMesh& mesh)
{
    int n = 0;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        n += mesh.edges.ElementAt(i)->sharp ? 1 : 0;
    return n;
}

}  // namespace

TEST_F(Extrusion, ALoneQuadBecomesAnOpenBox)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 1);
    TextureByPosition(mesh);
    // Material and selection are set beforehand to show where they go: the cap must take both, and
    // the walls must not be selected.
    mesh.GetFace(0)->SetMaterialId(3);
    mesh.SetFaceSelected(0, true);
    CtvFace* quad = mesh.GetFace(0);
    // Read before the extrusion, because the face at this place is replaced: afterwards indices 0
    // to 3 are the walls and the cap comes last.
    const Vec normal = quad->ComputeNormal();

    EXPECT_EQ(Editor(&mesh).ExtrudeFace(quad, normal * 2.0), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // 4 old and 4 raised corners; 4 edges below, 4 above and 4 upright; 4 walls and the cap.
    // Nothing closes the bottom, so there are 5 faces and not 6.
    EXPECT_EQ(mesh.GetVertexCount(), 8);
    EXPECT_EQ(mesh.GetEdgeCount(), 12);
    EXPECT_EQ(CountSharp(mesh), 12);
    ASSERT_EQ(mesh.GetFaceCount(), 5);
    CtvFace* cap = mesh.GetFace(4);
    EXPECT_TRUE(SamePoint(cap->ComputeNormal(), normal));
    EXPECT_TRUE(cap->HasMaterialId(3));
    EXPECT_TRUE(cap->selected);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(mesh.GetFace(i)->selected);
        EXPECT_EQ(mesh.GetFace(i)->ComputeNormal().Dot(normal), 0.0) << "side " << i;
    }
    // The cap's corners carry the old corners' texture coordinates.
    CtvCollection<CtvVertex*> corners;
    cap->GetVertices(corners);
    for (int k = 0; k < corners.GetCount(); ++k) {
        Vec uv;
        GetCornerUVCoords(uv, cap, corners.ElementAt(k));
        // The coordinates were set from the old positions, so taking the offset off a cap corner
        // gives the value it must still carry.
        EXPECT_TRUE(SamePoint(uv, corners.ElementAt(k)->position - normal * 2.0));
    }
}

TEST_F(Extrusion, RefusalsLeaveTheMeshAlone)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 2);
    CtvTopoMesh other;
    BuildQuadStrip(other, 1);
    Editor editor(&mesh);
    CtvFace* quad = mesh.GetFace(0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The quad lies in the plane z = 0, so an offset along x has no part along its normal and the
    // walls would lie flat in that plane.
    ExpectRefused(mesh, Editor::kDirectionInFacePlane, [&] { return editor.ExtrudeFace(quad, Vec(1, 0, 0)); }, "in plane");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ExtrudeFace(quad, Vec(0, 0, nan)); }, "NaN offset");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ExtrudeFace(other.GetFace(0), Vec(0, 0, 1)); }, "other mesh");
    ExpectRefused(mesh, Editor::kDirectionInFacePlane,
        [&] { return editor.ExtrudeFaces(FacesAt(mesh, {0, 1}), Vec(0, 1, 0), 1.0); }, "set in plane");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ExtrudeFaces(FacesAt(mesh, {}), Vec(0, 0, 1), 1.0); }, "empty");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ExtrudeFaces(FacesAt(mesh, {0, 1, 0}), Vec(0, 0, 1), 1.0); }, "repeat");
    ExpectRefused(mesh, Editor::kInvalidArguments,
        [&] { return editor.ExtrudeFaces(FacesAt(mesh, {0}), Vec(0, 0, 1), std::numeric_limits<double>::infinity()); }, "endless");

    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);
    Editor gridEditor(&grid);
    // Faces 0 and 3 of the grid touch only at the middle vertex, and a shared corner does not
    // connect a set.
    ExpectRefused(grid, Editor::kFacesNotConnected, [&] { return gridEditor.ExtrudeFaces(FacesAt(grid, {0, 3}), Vec(), 1.0); }, "corner");
}

TEST_F(Extrusion, TwoQuadsAlongTheirNormal)
{
    CtvTopoMesh strip;
    BuildQuadStrip(strip, 2);
    strip.GetFace(1)->SetMaterialId(6);
    // With a zero direction the set goes along its own normal, here +z, by the distance given, so
    // the raised vertices 6 to 11 must lie at z = 2.
    EXPECT_EQ(Editor(&strip).ExtrudeFaces(FacesAt(strip, {0, 1}), Vec(), 2.0), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(strip), "");
    EXPECT_EQ(strip.GetVertexCount(), 12);
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(strip.GetVertex(i)->position.z, 2.0);
    EXPECT_EQ(strip.GetEdgeCount(), 6 + 7 + 6);  // the old shared edge went
    EXPECT_EQ(EdgeOf(strip, 1, 4), nullptr);
    // 6 walls around the outline and 2 caps. The edge between the two quads gets no wall, because
    // both of its faces move together.
    ASSERT_EQ(strip.GetFaceCount(), 8);
    EXPECT_TRUE(strip.GetFace(1)->HasMaterialId(6));
    EXPECT_EQ(CountSharp(strip), 19);  // every edge made or bounding the extruded part
}

TEST_F(Extrusion, BlockDropsItsInnerVertexAndEdges)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);
    CtvVertex* centre = grid.GetVertex(4);
    // All four faces move, so the old centre vertex and the 4 edges that met there would be left
    // without a face and have to go.
    EXPECT_EQ(Editor(&grid).ExtrudeFaces(FacesAt(grid, {0, 1, 2, 3}), Vec(0, 0, 1), 0.5), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    EXPECT_EQ(grid.GetVertexIndex(centre), -1);
    // 8 old vertices on the outline and 9 raised ones. Below, the edges are 8 on the old outline,
    // 12 raised and 8 upright, and the faces are 4 caps and 8 walls.
    EXPECT_EQ(grid.GetVertexCount(), 8 + 9);
    EXPECT_EQ(grid.GetEdgeCount(), 8 + 12 + 8);
    EXPECT_EQ(grid.GetFaceCount(), 4 + 8);
    for (int i = 0; i < grid.GetVertexCount(); ++i)
        EXPECT_EQ(grid.GetVertex(i)->mark, grid.currentMark);
}

TEST_F(Extrusion, ARingGetsWallsOnBothOutlines)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 3, 3);
    // Removing the middle face makes a hole, and the other eight move up to indices 0 to 7.
    grid.DetachFace(grid.GetFace(4));
    EXPECT_EQ(Editor(&grid).ExtrudeFaces(FacesAt(grid, {0, 1, 2, 3, 4, 5, 6, 7}), Vec(0, 0, 1), 1.0), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    // 8 caps, 12 walls on the outer outline and 4 around the hole.
    EXPECT_EQ(grid.GetFaceCount(), 8 + 12 + 4);
    // The vertices are 16 + 16 = 32, the edges 16 on the two old outlines, 24 raised and 16
    // upright, 56 in all, and the faces 24: 32 - 56 + 24 = 0.
    EXPECT_EQ(EulerCharacteristic(grid), 0);  // still a ring: a tube with two open ends
}

TEST_F(Extrusion, NormalsThatCancelGiveNoDirection)
{
    // Two triangles folded flat onto each other along the edge 0-1: at 0 and 1 their normals cancel.
    CtvTopoMesh folded;
    AddVertexAt(folded, 0, 0, 0);
    AddVertexAt(folded, 1, 0, 0);
    AddVertexAt(folded, 0.5, 1, 0);
    // Same place as the vertex before it but a separate record, so the triangles share the edge
    // 0-1 and nothing else. One faces +z and the other -z, and the sum at 0 and 1 is zero.
    AddVertexAt(folded, 0.5, 1, 0);
    AddFaceOn(folded, {0, 1, 2});
    AddFaceOn(folded, {1, 0, 3});
    Editor editor(&folded);
    ExpectRefused(folded, Editor::kDirectionInFacePlane, [&] { return editor.ExtrudeFaces(FacesAt(folded, {0, 1}), Vec(), 1.0); }, "cancel");

    // A face collapsed to a point has no normal: nothing to push along.
    CtvTopoMesh point;
    // Four separate vertices in one place, so that the face is a proper ring of four corners with
    // no area.
    for (int i = 0; i < 4; ++i)
        AddVertexAt(point, 0, 0, 0);
    AddFaceOn(point, {0, 1, 2, 3});
    Editor pointEditor(&point);
    ExpectRefused(point, Editor::kDirectionInFacePlane, [&] { return pointEditor.ExtrudeFace(point.GetFace(0), Vec(0, 0, 1)); }, "point");
    ExpectRefused(point, Editor::kDirectionInFacePlane, [&] { return pointEditor.ExtrudeFaces(FacesAt(point, {0}), Vec(), 1.0); }, "point set");
}

namespace {

using PathExtrusion = PoolCheckedTest;

Vec CentreOfSelection(const CtvTopoMesh& mesh)
{
    CtvCollection<CtvFace*> caps;
    mesh.CollectSelectedFaces(caps);
    Vec sum;
    for (int i = 0; i < caps.GetCount(); ++i)
        sum = sum + caps.ElementAt(i)->GetCenter();
    // Averages the face centres with equal weight, whatever the size of the faces. With nothing
    // selected it gives the zero vector instead of dividing by zero.
    return caps.GetCount() ? sum * (1.0 / caps.GetCount()) : sum;
}

void ExpectNear(const Vec& a, const Vec& b, double tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

}  // namespace

TEST_F(PathExtrusion, Refusals)
{
    CtvTopoMesh strip, other;
    BuildQuadStrip(strip, 2);
    BuildQuadStrip(other, 1);
    Editor editor(&strip);
    // This set and the path below are both valid, so each row of the table breaks exactly one of
    // the two arguments. Two points are the shortest path accepted.
    const CtvCollection<CtvFace*> face = FacesAt(strip, {0});
    const CtvCollection<Vec> path = CollectionOf({Vec(0, 0, 0), Vec(0, 0, 1)});
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        CtvCollection<CtvFace*> faces;
        CtvCollection<Vec> path;
    };
    const Case cases[] = {
        {"no point", face, {}},
        {"one point", face, CollectionOf({Vec(0, 0, 0)})},
        {"no face", {}, path},
        {"null face", CollectionOf<CtvFace*>({nullptr}), path},
        {"face of another mesh", CollectionOf({other.GetFace(0)}), path},
        {"point not finite", face, CollectionOf({Vec(0, 0, 0), Vec(0, 0, inf)})},
    };
    for (const Case& c : cases)
        ExpectRefused(strip, Editor::kInvalidArguments, [&] { return editor.ExtrudeFacesAlongPath(c.faces, c.path); },
            c.what);
}

TEST_F(PathExtrusion, CapsFollowThePath)
{
    const double kTurn = 2 * std::acos(-1.0);
    // Ten points, 30 degrees apart on a circle of radius 1, rising 0.4 each time. Taking 1 off the
    // cosine makes the path start at the origin.
    std::vector<Vec> helix;
    for (int i = 0; i < 10; ++i)
        helix.push_back(Vec(std::cos(i * kTurn / 12) - 1, std::sin(i * kTurn / 12), 0.4 * i));
    struct Case {
        const char* what;
        std::vector<Vec> path;
        int faces;
        Vec capNormal;  // zero: not checked
    };
    // The step along +x is 90 degrees from the normal, so half way is 45, an eighth of a turn; the
    // diagonal step is 45 degrees away and gives 22.5, a sixteenth. Each step adds 4 walls to the
    // one cap: three steps make 13 faces, and the path with the repeated point counts as two steps
    // and makes 9.
    const Case cases[] = {
        // The face turns half way from its normal (+z) to the step (+x) before it moves.
        {"one step", {Vec(0, 0, 0), Vec(1, 0, 0)}, 5, Vec(std::sin(kTurn / 8), 0, std::cos(kTurn / 8))},
        {"one diagonal step", {Vec(0, 0, 0), Vec(1, 0, 1)}, 5, Vec(std::sin(kTurn / 16), 0, std::cos(kTurn / 16))},
        // Along the normal nothing turns: three extrusions straight up.
        {"straight", {Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 0, 2), Vec(0, 0, 3)}, 13, Vec(0, 0, 1)},
        // A repeated point adds no step.
        {"repeated point", {Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 0, 1), Vec(0, 0, 2)}, 9, Vec(0, 0, 1)},
        {"helix", helix, 1 + 9 * 4, Vec()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtvTopoMesh quad;
        BuildQuadStrip(quad, 1);
        // The cap takes over the selection, which is how it is found again after the extrusion.
        quad.SetFaceSelected(0, true);
        // Read now, because after the extrusion index 0 need not be the face that moved.
        const Vec centre = quad.GetFace(0)->GetCenter();
        EXPECT_EQ(Editor(&quad).ExtrudeFacesAlongPath(FacesAt(quad, {0}), CollectionOf(c.path)), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(quad), "");
        EXPECT_EQ(quad.GetFaceCount(), c.faces);
        // Turning is about the cap's own centre, so the cap ends where the path does.
        ExpectNear(CentreOfSelection(quad), centre + (c.path.back() - c.path.front()), 1e-9, "cap centre");
        CtvCollection<CtvFace*> caps;
        quad.CollectSelectedFaces(caps);
        ASSERT_EQ(caps.GetCount(), 1);
        // A normal has length 1, so a zero vector in the table can serve as the sign to skip this
        // check.
        if (c.capNormal.Dot(c.capNormal) > 0)
            ExpectNear(caps.ElementAt(0)->ComputeNormal(), c.capNormal, 1e-9, "cap normal");
        EXPECT_GT(SignedVolume(quad, 1), 0);
        ExpectUsableAfter(quad, c.what);
    }
}

TEST_F(PathExtrusion, UnconnectedFacesGoEachAloneAndKeepTheFirstFacesSelection)
{
    // Face 2 is not selected in either round, yet its cap must be selected when face 0 was: the
    // first face given decides for all of them.
    for (bool selected : {true, false}) {
        CtvTopoMesh grid;
        BuildGrid(grid, 3, 1);
        grid.SetFaceSelected(0, selected);
        grid.SetFaceSelected(1, true);  // not given: cleared
        EXPECT_EQ(Editor(&grid).ExtrudeFacesAlongPath(FacesAt(grid, {0, 2}), CollectionOf({Vec(0, 0, 0), Vec(0, 0, 1), Vec(0, 0, 2)})),
            Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(grid), "");
        // The 3 faces stay in number, and each of the 2 columns gets 4 walls in each of 2 steps, 3
        // + 16 = 19. Face 1 does not move, so the two faces given do not touch.
        EXPECT_EQ(grid.GetFaceCount(), 3 + 2 * 2 * 4);
        CtvCollection<CtvFace*> picked;
        grid.CollectSelectedFaces(picked);
        // Either both caps are selected or none; face 1, which was selected but not given, must
        // not be counted.
        EXPECT_EQ(picked.GetCount(), selected ? 2 : 0);
        for (int i = 0; i < picked.GetCount(); ++i)
            EXPECT_EQ(picked.ElementAt(i)->GetCenter().z, 2.0);
        ExpectUsableAfter(grid, "two apart");
    }
}
