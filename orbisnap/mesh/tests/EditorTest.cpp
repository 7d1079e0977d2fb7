/*
 * Checks the CtvTopoMeshEditor operations that split edges, connect vertices across a face, make
 * faces and test a face set for connection. The editor works on a mesh it is given by pointer and
 * reports through result codes, booleans or null pointers. Two checks recur: a refused call must
 * leave the MeshSnapshot text identical, and a completed one must satisfy CheckMeshInvariants.
 * Where texture coordinates matter, they are first set from the positions, so the expected
 * interpolated value can be read off the geometry.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
using MeshEditor = PoolCheckedTest;
using Editor = CtvTopoMeshEditor;

}  // namespace

TEST_F(MeshEditor, FacesConnectedThroughSharedEdges)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);  // faces 0 1 / 2 3
    Editor editor(&grid);
    // Moved once for the whole table, not for each case, so later cases run on the marks that
    // earlier ones left behind.
    ++grid.currentMark;
    struct Case {
        std::vector<int> faces;
        bool connected;
    };
    const Case cases[] = {
        {{0}, true},
        {{0, 3}, false},  // they touch at the middle vertex only
        {{0, 1, 3}, true},
        {{3, 0, 2}, true},
        {{}, false},
    };
    // The order of the list must not matter: in {3, 0, 2} faces 3 and 0 share no edge, but each
    // shares one with 2, which comes last. An empty set counts as not connected.
    for (const Case& c : cases) {
        CtvCollection<CtvFace*> set;
        for (int i : c.faces)
            set.Append(grid.GetFace(i));
        EXPECT_EQ(editor.AreFacesConnected(set), c.connected) << "set of " << c.faces.size();
        // Each face of the set must end with its mark equal to currentMark, whether the answer was
        // true or false, or the next walk would start from stale marks.
        for (int i : c.faces)
            EXPECT_EQ(grid.GetFace(i)->mark, grid.currentMark) << "left clear";
    }
}

TEST_F(MeshEditor, MakeFaceRefusesALoopThatBoundsAFace)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 1);  // quad (0 1 3 2)
    Editor editor(&mesh);
    const std::string before = MeshSnapshot(mesh);
    EXPECT_EQ(editor.MakeFace(CollectionOf({EdgeOf(mesh, 0, 1), EdgeOf(mesh, 1, 3), EdgeOf(mesh, 3, 2), EdgeOf(mesh, 2, 0)})), nullptr);
    // The same loop walked the other way round, from 2 through 3, 1 and 0. The direction and the
    // starting edge must not hide that the quad already has this boundary.
    EXPECT_EQ(editor.MakeFace(CollectionOf({EdgeOf(mesh, 2, 3), EdgeOf(mesh, 3, 1), EdgeOf(mesh, 1, 0), EdgeOf(mesh, 0, 2)})), nullptr);
    EXPECT_EQ(MeshSnapshot(mesh), before);

    std::vector<CtvVertex*> v;
    for (const Vec& p : std::vector<Vec>{{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}})
        v.push_back(editor.MakeVertex(p.x, p.y, p.z));
    CtvCollection<CtvEdge*> loop;
    // MakeVertex has put the corners into the mesh, but the edges are made by hand and have to be
    // added here. The modulo closes the loop: the edge for k = 3 runs from v[3] back to v[0].
    for (int k = 0; k < 4; ++k) {
        loop.Append(new CtvEdge(v[k], v[(k + 1) % 4]));
        mesh.AddEdge(loop.ElementAt(k));
    }
    CtvFace* f = editor.MakeFace(loop);
    ASSERT_NE(f, nullptr);
    // Index 1, right after the quad, shows that MakeFace entered the face in the mesh itself. The
    // loop runs counterclockwise seen from +z, and the normal has to follow it.
    EXPECT_EQ(mesh.GetFaceIndex(f), 1);
    EXPECT_TRUE(SamePoint(f->ComputeNormal(), Vec(0, 0, 1)));
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

TEST_F(MeshEditor, WithoutAMeshEverythingIsRefused)
{
    CtvTopoMesh mesh;
    BuildQuadStrip(mesh, 2);
    TextureByPosition(mesh);
    const std::string before = MeshSnapshot(mesh);
    Editor editor(nullptr);
    CtvCollection<CtvEdge*> edges;
    CtvCollection<CtvVertex*> vertices;
    CtvCollection<CtvFace*> faces;
    // The arguments are elements of a real mesh, so the editor's null mesh is what must cause each
    // refusal, and the snapshot at the end shows that the elements were not touched through them.
    EXPECT_EQ(editor.SplitEdge(mesh.GetEdge(0), 0.5f), Editor::kNoMesh);
    EXPECT_EQ(editor.ConnectVertices(mesh.GetVertex(0), mesh.GetVertex(4)), Editor::kNoMesh);
    EXPECT_EQ(editor.ConnectVerticesVia(mesh.GetVertex(0), mesh.GetVertex(4), CollectionOf({Vec(0.5, 0.5, 0)})), Editor::kNoMesh);
    EXPECT_FALSE(editor.SplitEdge(mesh.GetEdge(0), 0.5f, edges, vertices));
    EXPECT_FALSE(editor.SplitFace(mesh.GetFace(0), mesh.GetVertex(0), mesh.GetVertex(4), faces, edges));
    EXPECT_FALSE(editor.AreFacesConnected(CollectionOf({mesh.GetFace(0)})));
    EXPECT_EQ(editor.MakeVertex(0, 0, 0), nullptr);
    CtvFace* f0 = mesh.GetFace(0);
    CtvFace* f1 = mesh.GetFace(1);
    const Vec at(0, 0, 0);
    // The calls in a braced list run in order, from top to bottom, so all of the operations have
    // been tried before the first code is compared.
    const int codes[] = {
        editor.ExtrudeFace(f0, Vec(0, 0, 1)),
        editor.ExtrudeFaces(CollectionOf({f0}), Vec(0, 0, 1), 1.0),
        editor.MergeVertices(mesh.GetVertex(0), mesh.GetVertex(5), &at),
        editor.WeldEdges(mesh.GetEdge(0), mesh.GetEdge(5)),
        editor.JoinFaces(f0, f1),
        editor.MergeFaces(f0, f1),
        editor.DissolveVertex(mesh.GetEdge(0), mesh.GetEdge(1)),
        editor.Subdivide(false),
        editor.ReverseMesh(),
        editor.AppendMesh(&mesh),
        editor.ZipLoops(CollectionOf({mesh.GetVertex(0)}), CollectionOf({mesh.GetVertex(5)}), 0),
        editor.BridgeFaces(f0, f1),
    };
    for (int code : codes)
        EXPECT_EQ(code, Editor::kNoMesh);
    EXPECT_EQ(MeshSnapshot(mesh), before);
}

TEST_F(MeshEditor, SplitEdgeBetweenTwoQuads)
{
    struct Case {
        bool sharp, selected;
    };
    // The two flags go together in both cases; with both set, the test shows that the new piece
    // copies them from the edge it was cut from.
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.sharp);
        CtvTopoMesh strip;
        BuildQuadStrip(strip, 2);  // vertices 0 1 2 / 3 4 5
        TextureByPosition(strip);
        CtvEdge* middle = EdgeOf(strip, 1, 4);
        middle->sharp = c.sharp;
        strip.SetEdgeSelected(strip.GetEdgeIndex(middle), c.selected);
        Editor editor(&strip);

        // The lines below take the last vertex and the last edge to be the new ones, which holds
        // only if the split was done, so a failure has to end the test here.
        ASSERT_EQ(editor.SplitEdge(middle, 0.5f), Editor::kDone);
        CtvVertex* added = strip.GetVertex(strip.GetVertexCount() - 1);
        CtvEdge* piece = strip.GetEdge(strip.GetEdgeCount() - 1);
        EXPECT_EQ(strip.GetVertexCount(), 7);
        EXPECT_TRUE(SamePoint(added->position, Vec(1, 0.5, 0)));
        EXPECT_EQ(GetCommonVertex(piece, middle), added);
        EXPECT_EQ(piece->sharp, c.sharp);
        EXPECT_EQ(piece->selected, c.selected);
        EXPECT_EQ(added->selected, c.selected);
        for (int i = 0; i < 2; ++i) {
            CtvFace* f = strip.GetFace(i);
            // Each quad gains one corner, 4 + 1 = 5, and its texture coordinate list must grow
            // with it, or corners and coordinates would no longer pair up.
            EXPECT_EQ(CornerCount(f), 5);
            EXPECT_EQ(f->texCoords.GetCount(), 5);
            Vec uv;
            // The edge runs from (1, 0) to (1, 1), so its middle is (1, 0.5), and both faces must
            // find that value at their own corner.
            EXPECT_TRUE(SamePoint(GetCornerUVCoords(uv, f, added), Vec(1, 0.5, 0)));
        }
        EXPECT_EQ(CheckMeshInvariants(strip), "");
    }
}

TEST_F(MeshEditor, SplitEdgeAtVerticesCutsThePieceEachTime)
{
    CtvTopoMesh strip;
    BuildQuadStrip(strip, 1);  // quad (0 1 3 2)
    Editor editor(&strip);
    CtvEdge* bottom = EdgeOf(strip, 0, 1);
    CtvVertex* a = editor.MakeVertex(0.25, 0, 0);
    CtvVertex* b = editor.MakeVertex(0.75, 0, 0);
    CtvCollection<CtvEdge*> pieces;
    CtvCollection<CtvVertex*> cuts;
    // The first cut, at a, leaves 0-a and a new piece a-1; the second cuts that piece at b into
    // a-b and b-1. So two cuts give two new pieces, while the bottom edge keeps its record as 0-a.
    // The face goes from 4 corners to 6.
    ASSERT_TRUE(editor.SplitEdgeAtVertices(bottom, CollectionOf({a, b}), pieces, cuts));
    EXPECT_EQ(pieces.GetCount(), 2);
    ASSERT_EQ(cuts.GetCount(), 2);
    EXPECT_EQ(cuts.ElementAt(0), a);
    EXPECT_EQ(cuts.ElementAt(1), b);
    EXPECT_EQ(CornerCount(strip.GetFace(0)), 6);
    // The lists given received the pieces; registering them is the caller's.
    for (int i = 0; i < pieces.GetCount(); ++i)
        strip.AddEdge(pieces.ElementAt(i));
    EXPECT_EQ(CheckMeshInvariants(strip), "");

    // Cutting a piece at its own end is refused.
    const std::string before = MeshSnapshot(strip);
    CtvCollection<CtvEdge*> none;
    CtvCollection<CtvVertex*> noCuts;
    // The first piece runs from a to b, so a cut at b would leave an edge of no length.
    EXPECT_FALSE(editor.SplitEdgeAtVertices(pieces.ElementAt(0), CollectionOf({b}), none, noCuts));
    EXPECT_EQ(MeshSnapshot(strip), before);
}

TEST_F(MeshEditor, ConnectVerticesResults)
{
    struct Case {
        const char* name;
        int quads, v1, v2;
        int result;
    };
    // The single quad runs 0 1 3 2, which makes 0 and 3 opposite and 0 and 1 neighbours. In the
    // strip of two, 0 and 2 are the outer ends of the bottom row and have no face in common.
    const Case cases[] = {
        {"opposite corners", 1, 0, 3, Editor::kDone},
        {"adjacent corners", 1, 0, 1, Editor::kAlreadyJoined},
        {"vertices of different faces", 2, 0, 2, Editor::kNoCommonFace},
        {"one vertex twice", 1, 2, 2, Editor::kSameVertex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CtvTopoMesh strip;
        BuildQuadStrip(strip, c.quads);
        // Selected before the snapshot is taken, so that the comparison covers the flag on a
        // refusal, and so that both halves can be seen to inherit it on success.
        strip.SetFaceSelected(0, true);
        const std::string before = MeshSnapshot(strip);
        EXPECT_EQ(Editor(&strip).ConnectVertices(strip.GetVertex(c.v1), strip.GetVertex(c.v2)), c.result);
        if (c.result != Editor::kDone) {
            EXPECT_EQ(MeshSnapshot(strip), before);
            continue;
        }
        ASSERT_EQ(strip.GetFaceCount(), 2);
        // The 4 sides of the quad plus the new diagonal.
        EXPECT_EQ(strip.GetEdgeCount(), 5);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(CornerCount(strip.GetFace(i)), 3);
            EXPECT_TRUE(strip.GetFace(i)->selected);
            EXPECT_TRUE(SamePoint(strip.GetFace(i)->ComputeNormal(), Vec(0, 0, 1)));
        }
        EXPECT_EQ(CheckMeshInvariants(strip), "");
    }

    // A triangle cannot be split, nor a face between neighbouring corners or at a vertex that is
    // not its corner.
    CtvTopoMesh triangles, quad;
    BuildTwoTriangles(triangles);
    BuildQuadStrip(quad, 1);
    CtvCollection<CtvFace*> faces;
    CtvCollection<CtvEdge*> edges;
    const std::string trianglesBefore = MeshSnapshot(triangles);
    const std::string quadBefore = MeshSnapshot(quad);
    EXPECT_FALSE(Editor(&triangles).SplitFace(triangles.GetFace(0), triangles.GetVertex(0), triangles.GetVertex(2), faces, edges));
    EXPECT_FALSE(Editor(&quad).SplitFace(quad.GetFace(0), quad.GetVertex(0), quad.GetVertex(1), faces, edges));
    EXPECT_FALSE(Editor(&quad).SplitFace(quad.GetFace(0), quad.GetVertex(0), triangles.GetVertex(2), faces, edges));
    EXPECT_EQ(MeshSnapshot(triangles), trianglesBefore);
    EXPECT_EQ(MeshSnapshot(quad), quadBefore);
    // Counts are not negative, so a sum of 0 means that neither output list received anything from
    // the refused calls.
    EXPECT_EQ(faces.GetCount() + edges.GetCount(), 0);
}

TEST_F(MeshEditor, ConnectVerticesViaInterpolatesTextureCoordinates)
{
    CtvTopoMesh square;
    BuildQuadStrip(square, 1);  // (0,0) (1,0) / (0,1) (1,1); the quad runs 0 1 3 2
    TextureByPosition(square);
    const int uvsBefore = square.uvs.GetCount();
    ASSERT_EQ(Editor(&square).ConnectVerticesVia(square.GetVertex(0), square.GetVertex(3), CollectionOf({Vec(0.5, 0.5, 0)})),
        Editor::kDone);
    ASSERT_EQ(square.GetVertexCount(), 5);
    CtvVertex* centre = square.GetVertex(4);
    EXPECT_TRUE(SamePoint(centre->position, Vec(0.5, 0.5, 0)));
    // The new vertex lies on the path between the two halves, with one half-edge leaving it on
    // each side, and each side gets a texture record of its own, hence the uvs count plus 2 below.
    ASSERT_EQ(centre->halfEdges.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        Vec uv;
        ASSERT_TRUE(centre->halfEdges.ElementAt(i)->GetUVCoords(uv));
        // The interpolated coordinate has 1 as its third component, while the corners kept from
        // the quad have 0, as the check at vertex 3 below shows.
        EXPECT_TRUE(SamePoint(uv, Vec(0.5, 0.5, 1))) << uv.x << " " << uv.y << " " << uv.z;
    }
    EXPECT_EQ(square.uvs.GetCount(), uvsBefore + 2);
    EXPECT_EQ(square.GetFaceCount(), 2);
    for (int i = 0; i < 2; ++i) {
        // One half has the corners 0, 1, 3 and the centre, the other 0, the centre, 3 and 2.
        EXPECT_EQ(CornerCount(square.GetFace(i)), 4);
        Vec uv;  // the ends of the path keep the corners' coordinates
        EXPECT_TRUE(SamePoint(GetCornerUVCoords(uv, square.GetFace(i), square.GetVertex(3)), Vec(1, 1, 0)));
    }
    EXPECT_EQ(CheckMeshInvariants(square), "");

    // No points: the same as ConnectVertices.
    CtvTopoMesh viaNothing, direct;
    BuildQuadStrip(viaNothing, 1);
    BuildQuadStrip(direct, 1);
    EXPECT_EQ(Editor(&viaNothing).ConnectVerticesVia(viaNothing.GetVertex(0), viaNothing.GetVertex(3), {}), Editor::kDone);
    EXPECT_EQ(Editor(&direct).ConnectVertices(direct.GetVertex(0), direct.GetVertex(3)), Editor::kDone);
    EXPECT_EQ(MeshSnapshot(viaNothing), MeshSnapshot(direct));
}

TEST_F(MeshEditor, PathAcrossAFaceWithoutAThirdReferenceCornerGetsNoCoordinates)
{
    // Every corner on one line: no corner off the line through the first two, so nothing to
    // interpolate from.
    CtvTopoMesh line;
    for (int i = 0; i < 4; ++i)
        AddVertexAt(line, i, 0, 0);
    AddFaceOn(line, {0, 1, 2, 3});
    TextureByPosition(line);
    const int uvsBefore = line.uvs.GetCount();
    // The point lies on the line like the corners, between vertices 0 and 2. The missing reference
    // must not stop the operation: the face is split and only the coordinates are left out.
    EXPECT_EQ(Editor(&line).ConnectVerticesVia(line.GetVertex(0), line.GetVertex(2), CollectionOf({Vec(1.5, 0, 0)})),
        Editor::kDone);
    CtvVertex* added = line.GetVertex(4);
    for (int i = 0; i < added->halfEdges.GetCount(); ++i)
        EXPECT_EQ(added->halfEdges.ElementAt(i)->GetUV(), nullptr);
    EXPECT_EQ(line.uvs.GetCount(), uvsBefore);
    EXPECT_EQ(CheckMeshInvariants(line), "");
}
