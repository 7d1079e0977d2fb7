/*
 * Exercises selection flags and the face regions grown from a seed, on small meshes whose
 * numbering and geometry can be worked out by hand. Setting a flag on a face or edge spreads it to
 * the records below, and the collectors then read those flags or fill across shared sides. Results
 * are turned into face indices by Indices, so many expectations cover the order of a list as well
 * as its content. Editing the mesh, as the last test does, needs currentMark moved on first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "mesh/tests/support/PoolCheckedTest.h"
#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using MeshSelection = PoolCheckedTest;
using MeshRegions = PoolCheckedTest;

// The flag is passed as a pointer to member, so one function counts selected or tagged on faces,
// edges and vertices alike. Each bool adds 0 or 1.
template <class T>
int CountFlag(const CtvCollection<T*>& list, bool T::*flag)
{
    int count = 0;
    for (int i = 0; i < list.GetCount(); ++i)
        count += list.ElementAt(i)->*flag;
    return count;
}

// Keeps the order given. An index outside the mesh would put a null into the list, because GetFace
// answers null for it.
CtvCollection<CtvFace*> SelectionFaces(CtvTopoMesh& mesh, std::initializer_list<int> indices)
{
    CtvCollection<CtvFace*> faces;
    for (int i : indices)
        faces.Append(mesh.GetFace(i));
    return faces;
}

// Keeps order and duplicates, so a seed that a region lists twice shows up twice. A face that is
// not in the mesh gives -1.
std::vector<int> Indices(const CtvTopoMesh& mesh, const CtvCollection<CtvFace*>& faces)
{
    std::vector<int> indices;
    for (int i = 0; i < faces.GetCount(); ++i)
        indices.push_back(mesh.GetFaceIndex(faces.ElementAt(i)));
    return indices;
}

// The tolerance is absolute and per component, which suits unit normals and the zero vector
// compared here.
bool Near(const Vec& a, const Vec& b)
{
    return std::fabs(a.x - b.x) < 1e-12 && std::fabs(a.y - b.y) < 1e-12 && std::fabs(a.z - b.z) < 1e-12;
}

}  // namespace

TEST_F(MeshSelection, FaceFlagsSpreadToEdgesAndCornersAndBack)
{
    CtvTopoMesh cube;
    BuildUnitCube(cube);  // faces: bottom, top, front (y = 0), ...
    cube.SetFaceSelected(0, true);
    EXPECT_EQ(CountFlag(cube.edges, &CtvEdge::selected), 4);
    EXPECT_EQ(CountFlag(cube.vertices, &CtvVertex::selected), 4);
    EXPECT_EQ(CountFlag(cube.edges, &CtvEdge::tagged), 0);

    cube.SetFaceSelected(2, true);  // shares one edge with the bottom
    // With both quads selected, 7 edges and 6 corners are flagged. Clearing the bottom may only
    // drop what the front does not use, which leaves the front's 4 and 4, the shared edge among
    // them.
    cube.SetFaceSelected(0, false);
    EXPECT_EQ(CountFlag(cube.faces, &CtvFace::selected), 1);
    EXPECT_EQ(CountFlag(cube.edges, &CtvEdge::selected), 4);
    EXPECT_EQ(CountFlag(cube.vertices, &CtvVertex::selected), 4);
    CtvEdge* shared = GetCommonEdge(cube.GetFace(0), cube.GetFace(2));
    EXPECT_TRUE(shared->selected);

    cube.SetFaceSelected(2, false);
    EXPECT_EQ(CountFlag(cube.edges, &CtvEdge::selected), 0);
    EXPECT_EQ(CountFlag(cube.vertices, &CtvVertex::selected), 0);

    // Tags go their own way.
    cube.SetFaceTagged(1, true);
    EXPECT_EQ(CountFlag(cube.edges, &CtvEdge::tagged), 4);
    EXPECT_EQ(CountFlag(cube.edges, &CtvEdge::selected), 0);
    // Clears the selected flags only; the four corners tagged through the top face keep their
    // tags.
    cube.ClearSelection();
    EXPECT_EQ(CountFlag(cube.vertices, &CtvVertex::tagged), 4);

    // An index outside the list changes nothing and the toggle answers false.
    cube.SetFaceSelected(6, true);
    // The cube has faces 0 to 5, so 6 is one past the end and -1 one before the start.
    cube.SetFaceSelected(-1, true);
    EXPECT_FALSE(cube.ToggleFaceSelected(6));
    EXPECT_EQ(CountFlag(cube.faces, &CtvFace::selected), 0);
}

TEST_F(MeshSelection, EdgeFlagsKeepAVertexWhileAnotherEdgeHoldsIt)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 1);  // vertices 0 1 2 / 3 4 5
    const int bottomLeft = grid.GetEdgeIndex(FindEdge(grid.GetVertex(0), grid.GetVertex(1)));
    const int bottomRight = grid.GetEdgeIndex(FindEdge(grid.GetVertex(1), grid.GetVertex(2)));
    grid.SetEdgeSelected(bottomLeft, true);
    grid.SetEdgeSelected(bottomRight, true);
    // Vertex 1 lies on both edges and stays selected through the right one. Vertex 0 has no other
    // selected edge and is cleared.
    grid.SetEdgeSelected(bottomLeft, false);
    EXPECT_FALSE(grid.GetVertex(0)->selected);
    EXPECT_TRUE(grid.GetVertex(1)->selected);
    EXPECT_TRUE(grid.GetVertex(2)->selected);

    // Toggling touches the one record only.
    EXPECT_TRUE(grid.ToggleFaceSelected(0));
    // The one edge counted is bottomRight from above. SetFaceSelected would have spread to the
    // four edges of the quad, while the toggle flips the face alone and returns its new state.
    EXPECT_EQ(CountFlag(grid.edges, &CtvEdge::selected), 1);
    EXPECT_FALSE(grid.ToggleFaceSelected(0));
    EXPECT_TRUE(grid.ToggleVertexSelected(3));
    EXPECT_EQ(CountFlag(grid.edges, &CtvEdge::selected), 1);
}

TEST_F(MeshSelection, CollectionsAreInListOrder)
{
    CtvTopoMesh mesh;
    BuildTwoTriangles(mesh);
    // Whichever order the faces are given in, the corners come out in the mesh's vertex order. The
    // two triangles have six corners between them, but the two shared ones are listed once, which
    // makes four.
    for (const auto& given : {SelectionFaces(mesh, {0, 1}), SelectionFaces(mesh, {1, 0})}) {
        CtvCollection<CtvVertex*> corners;
        mesh.CollectVerticesOfFaces(given, corners);
        ASSERT_EQ(corners.GetCount(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(corners.ElementAt(i), mesh.GetVertex(i));
    }
    CtvCollection<CtvEdge*> edges;
    mesh.CollectEdgesOfFaces(SelectionFaces(mesh, {1}), edges);
    ASSERT_EQ(edges.GetCount(), 3);
    EXPECT_LT(mesh.GetEdgeIndex(edges.ElementAt(0)), mesh.GetEdgeIndex(edges.ElementAt(1)));

    mesh.SetFaceSelected(1, true);
    CtvCollection<int> indices;
    mesh.CollectVertexIndicesOfSelectedFaces(indices);
    ASSERT_EQ(indices.GetCount(), 3);
    EXPECT_EQ(indices.ElementAt(0), 0);
    EXPECT_EQ(indices.ElementAt(1), 2);
    EXPECT_EQ(indices.ElementAt(2), 3);
    CtvCollection<CtvEdge*> touched;
    mesh.CollectEdgesOfSelectedFaces(touched);
    EXPECT_EQ(touched.GetCount(), 3);
}

TEST_F(MeshSelection, SelectionNormals)
{
    // A sheet folded along the x axis at a right angle: one half faces +z, the other +y.
    CtvTopoMesh sheet;
    for (const Vec& p : std::vector<Vec>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}})
        AddVertexAt(sheet, p.x, p.y, p.z);
    AddFaceOn(sheet, {0, 1, 2, 3});
    // Runs along the fold from vertex 1 to 0, against the 0 to 1 of the first face, so both quads
    // are oriented alike and the second normal comes out as +y.
    AddFaceOn(sheet, {1, 0, 4, 5});
    EXPECT_TRUE(Near(sheet.GetSelectedFacesNormal(), Vec(0, 0, 0))) << "nothing selected";
    sheet.SetFaceSelected(0, true);
    sheet.SetFaceSelected(1, true);
    // The normals (0, 0, 1) and (0, 1, 0) add up to (0, 1, 1) with length √2, so each part becomes
    // √0.5, about 0.707. The fold edge gives the same result from its two faces.
    const double half = std::sqrt(0.5);
    EXPECT_TRUE(Near(sheet.GetSelectedFacesNormal(), Vec(0, half, half)));
    sheet.ClearSelection();
    sheet.SetEdgeSelected(sheet.GetEdgeIndex(FindEdge(sheet.GetVertex(0), sheet.GetVertex(1))), true);
    EXPECT_TRUE(Near(sheet.GetSelectedEdgesNormal(), Vec(0, half, half)));
    sheet.ClearSelection();
    sheet.SetVertexSelected(3, true);
    // Vertex 3 lies on the flat quad only, so the other half of the sheet has no say.
    EXPECT_TRUE(Near(sheet.GetSelectedVerticesNormal(), Vec(0, 0, 1)));

    // Opposite faces cancel.
    CtvTopoMesh cube;
    BuildUnitCube(cube);
    cube.SetFaceSelected(0, true);
    cube.SetFaceSelected(1, true);
    // The sum has no length and cannot be scaled to a unit vector; the answer is the zero vector,
    // as with an empty selection.
    EXPECT_TRUE(Near(cube.GetSelectedFacesNormal(), Vec(0, 0, 0)));
}

TEST_F(MeshSelection, GrowAndShrinkByTheBorderFaces)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 3, 3);
    grid.SetFaceSelected(4, true);
    // Growth goes across sides, not corners: the centre quad 4 gains 1, 3, 5 and 7 but not the
    // diagonal 0, 2, 6 and 8. Shrinking drops those four again, since each has an unselected
    // neighbour.
    grid.GrowSelection();
    CtvCollection<CtvFace*> selected;
    grid.CollectSelectedFaces(selected);
    EXPECT_EQ(Indices(grid, selected), (std::vector<int>{1, 3, 4, 5, 7}));
    grid.ShrinkSelection();
    selected.Clear();
    grid.CollectSelectedFaces(selected);
    EXPECT_EQ(Indices(grid, selected), (std::vector<int>{4}));

    for (int i = 0; i < 9; ++i)
        grid.SetFaceSelected(i, true);
    CtvCollection<CtvFace*> border;
    grid.CollectSelectionBorderFaces(border);
    // With all nine quads selected, none has an unselected neighbour. The outer rim of the mesh
    // does not count as a selection border.
    EXPECT_EQ(border.GetCount(), 0);
}

TEST_F(MeshRegions, SmoothRegionErodesAndDilates)
{
    struct Case {
        const char* name;
        std::function<void(CtvTopoMesh&)> build;
        int seed;
        int expected;  // faces in the region; -1: the seed's side of a subdivided cube
    };
    // A 3 × 3 grid whose corner (vertex 0) is lifted: only the corner quad tilts, and its two
    // neighbours both lie in the region.
    auto liftedCorner = [](CtvTopoMesh& m) {
        BuildGrid(m, 3, 3);
        m.GetVertex(0)->position.z = 1;
    };
    // In the second case seed 4 reaches the eight flat quads, and the ninth in the count is the
    // tilted quad 0, brought in by the dilation. From seed 0 no neighbour is close enough in
    // direction, so the region is that quad alone and erosion leaves nothing. The plain cube ends
    // the same way, as its quads meet at right angles.
    const Case cases[] = {
        {"a flat grid is one region", [](CtvTopoMesh& m) { BuildGrid(m, 4, 4); }, 5, 16},
        {"the tilted corner is taken back in by the dilation", liftedCorner, 4, 9},
        {"a seed alone is eroded", liftedCorner, 0, 0},
        {"a cube of six quads has no region", BuildUnitCube, 0, 0},
        {"a subdivided cube gives the seed's side",
            [](CtvTopoMesh& m) { CtvTopoMeshCreator(&m).MakeSubdividedBox(2, 3, 3, 3); }, 4, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh mesh;
        c.build(mesh);
        CtvFace* seed = mesh.GetFace(c.seed);
        CtvCollection<CtvFace*> region;
        mesh.CollectSmoothRegion(seed, 0.01, region);
        if (c.expected >= 0) {
            EXPECT_EQ(region.GetCount(), c.expected);
            continue;
        }
        // Each side of the box has 3 × 3 quads. Nine faces that share the seed's normal are
        // therefore its whole side and nothing from around the corner.
        const Vec normal = seed->ComputeNormal();
        EXPECT_EQ(region.GetCount(), 9);
        for (int i = 0; i < region.GetCount(); ++i)
            EXPECT_TRUE(Near(region.ElementAt(i)->ComputeNormal(), normal));
    }
}

TEST_F(MeshRegions, FloodFillsOfManyFacesNeedNoDeepRecursion)
{
    CtvTopoMesh strip;
    // The strip is flat, so the fill has to visit all 100000 quads; one nested call per quad could
    // exhaust the stack.
    BuildQuadStrip(strip, 100000);
    CtvCollection<CtvFace*> region;
    strip.CollectSmoothRegion(strip.GetFace(0), 0.01, region);
    EXPECT_EQ(region.GetCount(), 100000);
    EXPECT_TRUE(CtvTopoMeshEditor(&strip).AreFacesConnected(region));
}

TEST_F(MeshRegions, RadiusAreaAndCone)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 4, 4);
    CtvFace* seed = grid.GetFace(5);  // centred at (1.5, 1.5)
    // Faces with every corner within 1.6 of the seed's centre: the seed and its four neighbours
    // (within √2.5), in the order of a depth-first fill across the sides below, right, above, left.
    CtvCollection<CtvFace*> list;
    grid.CollectRegionByRadius(seed, 1.6, 0, list);
    // The far corner of a diagonal neighbour is √4.5, about 2.12, from the centre, so quads 0, 2,
    // 8 and 10 stay out.
    EXPECT_EQ(Indices(grid, list), (std::vector<int>{5, 1, 6, 9, 4}));

    // The area form puts the seed first, then the fill (which starts at the seed again).
    grid.CollectRegionByArea(seed, 100, 0, list);
    ASSERT_GE(list.GetCount(), 2);
    EXPECT_EQ(list.ElementAt(0), seed);
    EXPECT_EQ(list.ElementAt(1), seed);
    // The list still holds the previous region and ends up with the seed alone, so the call
    // replaces the content rather than adding to it.
    grid.CollectRegionByArea(seed, -50, 0, list);
    EXPECT_EQ(Indices(grid, list), (std::vector<int>{5})) << "a negative share takes in nothing";

    // On a cube the cone test of 180 degrees takes the sides (at a right angle) but not the top.
    CtvTopoMesh cube;
    BuildUnitCube(cube);
    CtvFace* bottom = cube.GetFace(0);
    // The angle is the full opening of the cone, so 180 allows 90 degrees to either side of the
    // normal. The sides, at exactly 90, pass and the top, at 180, fails. An opening of 179 allows
    // only 89.5, which shuts out the sides too.
    EXPECT_TRUE(AreFacesWithinAngle(bottom, SelectionFaces(cube, {0, 2, 3, 4, 5}), 180));
    // One face outside the cone refuses the whole list, although face 2 alone would pass.
    EXPECT_FALSE(AreFacesWithinAngle(bottom, SelectionFaces(cube, {2, 1}), 180));
    EXPECT_FALSE(AreFacesWithinAngle(bottom, SelectionFaces(cube, {2}), 179));
    // Face 3 is put in beforehand so that a refused call can be seen to leave the list alone.
    list = SelectionFaces(cube, {3});
    cube.CollectRegionByRadius(bottom, 10, 90, list);
    EXPECT_EQ(Indices(cube, list), (std::vector<int>{3})) << "a refused cone keeps the list";

    CtvCollection<CtvFace*> parallel;
    cube.CollectFacesByNormal(bottom, 0.5, parallel);
    // The top is parallel to the bottom but faces the other way, so it is not collected.
    EXPECT_EQ(Indices(cube, parallel), (std::vector<int>{0}));
}

TEST_F(MeshRegions, ErodeFaceSetKeepsFacesWithEnoughSidesInside)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 3, 3);
    CtvFace* seed = grid.GetFace(4);
    CtvCollection<CtvFace*> set = SelectionFaces(grid, {0, 1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_TRUE(ErodeFaceSet(seed, set));
    // A corner quad has 2 neighbours in the set, a quad in the middle of a rim 3 and the centre 4.
    // The corners drop out, so 2 are too few and 3 are enough. The seed is put in front and
    // appears again in its own place.
    EXPECT_EQ(Indices(grid, set), (std::vector<int>{4, 1, 3, 4, 5, 7}));

    CtvCollection<CtvFace*> alone = SelectionFaces(grid, {4});
    // A lone face has no neighbour inside, so nothing would survive. The call then answers false
    // and leaves the set as it was, not empty.
    EXPECT_FALSE(ErodeFaceSet(seed, alone));
    EXPECT_EQ(Indices(grid, alone), (std::vector<int>{4}));
}

TEST_F(MeshRegions, AreaFollowsEdits)
{
    CtvTopoMesh cube;
    BuildUnitCube(cube);
    EXPECT_DOUBLE_EQ(cube.GetArea(), 6);
    // Deletion refuses records that carry the current mark, so the mark is moved on first.
    ++cube.currentMark;
    ASSERT_TRUE(cube.DeleteFace(cube.GetFace(0)));
    EXPECT_DOUBLE_EQ(cube.GetArea(), 5);
    EXPECT_DOUBLE_EQ(cube.area, 5);
}
