/*
 * Tests the cuts of CtvTopoMeshEditor: taking out an inner edge, cutting along a chain of edges
 * and cutting round a group of faces. Meshes are built in a fixed order so that edges and faces
 * can be chosen by index; after a cut, vertices are looked up by position instead. The helpers
 * count border edges, connected pieces and vertices on a plane to show where the surface came
 * apart. Bad input goes through ExpectRefused with the code expected, and successful cuts are
 * followed by ExpectUsableAfter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "EditorChecks.h"
#include "mesh/tests/support/MeshFixtures.h"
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
using Cutting = PoolCheckedTest;

// An opening in a closed-off part of the surface adds its whole outline to this number, so the
// count shows both that a hole exists and how many sides it has.
int CutCountBorderEdges(const CtvTopoMesh& mesh)
{
    int n = 0;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        n += mesh.edges.ElementAt(i)->IsBorder() ? 1 : 0;
    return n;
}

// The number of pieces: groups of faces reached from one another across shared edges.
int CountPieces(const CtvTopoMesh& mesh)
{
    std::vector<const CtvFace*> pending;
    std::vector<const CtvFace*> seen;
    int pieces = 0;
    auto isSeen = [&](const CtvFace* f) { return std::find(seen.begin(), seen.end(), f) != seen.end(); };
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        if (isSeen(mesh.faces.ElementAt(i)))
            continue;
        // A face not reached so far cannot be connected to any earlier piece, so it starts a new
        // one, and the loop below collects everything connected to it.
        ++pieces;
        pending.push_back(mesh.faces.ElementAt(i));
        seen.push_back(mesh.faces.ElementAt(i));
        while (!pending.empty()) {
            const CtvFace* f = pending.back();
            pending.pop_back();
            CtvCollection<CtvFace*> around;
            f->GetAdjacentFaces(around);
            for (int k = 0; k < around.GetCount(); ++k)
                if (!isSeen(around.ElementAt(k))) {
                    // Marked when pushed, not when popped; otherwise a face with two neighbours in
                    // the piece could be pushed twice.
                    seen.push_back(around.ElementAt(k));
                    pending.push_back(around.ElementAt(k));
                }
        }
    }
    return pieces;
}

}  // namespace

TEST_F(Cutting, CutOutAnInnerEdgeOfAQuadGrid)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 4, 4);  // vertex 5 r + c at (c, r)
    Editor editor(&grid);
    // Vertex 10 is at (0, 2) on the border. An edge that merely touches the border is refused,
    // just like one that lies on it.
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.CutOutEdge(EdgeOf(grid, 10, 11)); }, "border end");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.CutOutEdge(EdgeOf(grid, 0, 1)); }, "border edge");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.CutOutEdge(nullptr); }, "no edge");

    EXPECT_EQ(editor.CutOutEdge(EdgeOf(grid, 11, 12)), Editor::kDone);  // (1, 2) - (2, 2)
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    EXPECT_EQ(VertexNear(grid, Vec(1, 2, 0)), nullptr);
    EXPECT_EQ(VertexNear(grid, Vec(2, 2, 0)), nullptr);
    // The opening: a hexagon through the outer neighbours and the four points a tenth of an edge
    // above and below the removed vertices.
    const Vec ring[] = {Vec(0, 2, 0), Vec(1, 2.1, 0), Vec(2, 2.1, 0), Vec(3, 2, 0), Vec(2, 1.9, 0), Vec(1, 1.9, 0)};
    for (int i = 0; i < 6; ++i) {
        CtvEdge* side = FindEdge(VertexNear(grid, ring[i]), VertexNear(grid, ring[(i + 1) % 6]));
        ASSERT_NE(side, nullptr) << i;
        EXPECT_TRUE(side->IsBorder()) << i;
    }
    // The 4 by 4 grid has 16 outer edges, and the hexagonal opening adds its 6 sides.
    EXPECT_EQ(CutCountBorderEdges(grid), 16 + 6);
    ExpectUsableAfter(grid, "cut out");
}

namespace {

// A tube of quads about the z axis: rings + 1 rings of `segments` vertices at z = 0, 1, ...,
// radius 2, each quad facing outwards. Vertex k of ring r is r segments + k.
void BuildTube(CtvTopoMesh& mesh, int segments, int rings)
{
    const double turn = 2 * std::acos(-1.0);
    // All vertices are added before the first face, because the faces refer to them by index.
    for (int r = 0; r <= rings; ++r)
        for (int k = 0; k < segments; ++k)
            AddVertexAt(mesh, 2 * std::cos(turn * k / segments), 2 * std::sin(turn * k / segments), r);
    for (int r = 0; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            // Wraps the last quad of a ring back to vertex 0: with 8 segments, k = 7 is followed
            // by 0.
            const int next = (k + 1) % segments;
            // Goes along the lower ring first and then back along the upper one, which makes the
            // quad face away from the axis.
            AddFaceOn(mesh, {r * segments + k, r * segments + next, (r + 1) * segments + next, (r + 1) * segments + k});
        }
}

// n indices give n - 1 edges, and neighbouring indices must be joined by an edge. For a closed
// loop the first index is repeated at the end.
CtvCollection<CtvEdge*> ChainOf(CtvTopoMesh& mesh, const std::vector<int>& points)
{
    CtvCollection<CtvEdge*> chain;
    for (size_t i = 0; i + 1 < points.size(); ++i)
        chain.Append(EdgeOf(mesh, points[i], points[i + 1]));
    return chain;
}

// Vertices with the coordinate (0 x, 1 y, 2 z) within 1e-9 of the value.
int CountAt(const CtvTopoMesh& mesh, int axis, double value)
{
    int n = 0;
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const Vec& p = mesh.vertices.ElementAt(i)->position;
        n += std::abs((axis == 0 ? p.x : axis == 1 ? p.y : p.z) - value) < 1e-9 ? 1 : 0;
    }
    return n;
}

}  // namespace

TEST_F(Cutting, AlongAChainRefusals)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 4, 4);  // vertex 5 r + c at (c, r)
    Editor editor(&grid);
    struct Case {
        const char* what;
        CtvCollection<CtvEdge*> chain;
        double factor;
        int code;
    };
    // Rows y = 1 and y = 3: each is a proper chain, but they have no vertex in common.
    CtvCollection<CtvEdge*> twoPieces = ChainOf(grid, {6, 7, 8});
    twoPieces.Append(EdgeOf(grid, 16, 17));
    twoPieces.Append(EdgeOf(grid, 17, 18));
    // Three chosen edges meet at vertex 12, so there is no single way to follow the chain through
    // it.
    CtvCollection<CtvEdge*> branch = ChainOf(grid, {11, 12, 13});
    branch.Append(EdgeOf(grid, 12, 17));
    branch.Append(EdgeOf(grid, 17, 22));
    const Case cases[] = {
        {"no edge", {}, 0.1, Editor::kInvalidArguments},
        {"factor 0", ChainOf(grid, {10, 11, 12, 13, 14}), 0.0, Editor::kInvalidArguments},
        {"factor not a number", ChainOf(grid, {10, 11, 12, 13, 14}), std::nan(""), Editor::kInvalidArguments},
        {"edge meeting three others", branch, 0.1, Editor::kInvalidArguments},
        {"two open pieces", twoPieces, 0.1, Editor::kInvalidArguments},
        {"ending inside", ChainOf(grid, {10, 11, 12}), 0.1, Editor::kBorderEdgeInChain},
        {"border edge", ChainOf(grid, {0, 1}), 0.1, Editor::kBorderEdgeInChain},
        {"through a border vertex", ChainOf(grid, {6, 1, 7}), 0.1, Editor::kInvalidArguments},
    };
    for (const Case& c : cases)
        ExpectRefused(grid, c.code, [&] { return editor.CutAlongEdges(c.chain, c.factor); }, c.what);

    CtvTopoMesh big;
    BuildGrid(big, 6, 6);
    Editor bigEditor(&big);
    auto faces = [&](const std::vector<int>& indices) {
        CtvCollection<CtvFace*> out;
        for (int i : indices)
            out.Append(big.GetFace(i));
        return out;
    };
    // With six faces to a row, 14 and 21 are diagonal neighbours. Sharing a corner does not
    // connect them; that takes a shared edge.
    ExpectRefused(big, Editor::kFacesNotConnected, [&] { return bigEditor.CutOutFaces(faces({14, 21})); }, "apart");
    ExpectRefused(big, Editor::kInvalidArguments, [&] { return bigEditor.CutOutFaces(faces({0, 1})); }, "on border");
    // Two diagonal faces joined the long way round: their shared corner carries four outline edges.
    ExpectRefused(big, Editor::kInvalidArguments,
        [&] { return bigEditor.CutOutFaces(faces({14, 13, 19, 25, 26, 27, 21})); }, "outline touching itself");
}

TEST_F(Cutting, ALoopAroundATubeCutsItInTwo)
{
    CtvTopoMesh tube;
    // Three rings of eight vertices, so the indices 8 to 15 form the middle ring at z = 1, which
    // is the loop cut below.
    BuildTube(tube, 8, 2);
    EXPECT_EQ(Editor(&tube).CutAlongEdges(ChainOf(tube, {8, 9, 10, 11, 12, 13, 14, 15, 8}), 0.1), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(tube), "");
    EXPECT_EQ(CountPieces(tube), 2);
    // The vertical edges are the shortest (1): d = 0.1 on either side of the loop, all the way round.
    EXPECT_EQ(CountAt(tube, 2, 1.0), 0);
    // The horizontal edges are about 1.53 long, 4 sin(22.5 degrees), so the vertical ones set the
    // distance. Each of the 8 loop vertices gives way to one vertex below and one above.
    EXPECT_EQ(CountAt(tube, 2, 0.9), 8);
    EXPECT_EQ(CountAt(tube, 2, 1.1), 8);
    ExpectUsableAfter(tube, "tube");
}

TEST_F(Cutting, OpenChainsFromBorderToBorder)
{
    struct Case {
        const char* what;
        double factor;
        std::vector<Vec> cuts;  // the border edges' cuts at each end
    };
    const Case cases[] = {
        {"d = 0.1 on unit squares", 0.1, {Vec(0, 1.9, 0), Vec(0, 2.1, 0), Vec(4, 1.9, 0), Vec(4, 2.1, 0)}},
        // Beyond a whole edge, a cut falls back to the edge's midpoint.
        {"factor above 1", 3, {Vec(0, 1.5, 0), Vec(0, 2.5, 0), Vec(4, 1.5, 0), Vec(4, 2.5, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtvTopoMesh grid;
        BuildGrid(grid, 4, 4);
        // The chain is the row y = 2 from border to border. With factor 3 the distance would be 3
        // on edges of length 1, hence the midpoints 1.5 and 2.5.
        EXPECT_EQ(Editor(&grid).CutAlongEdges(ChainOf(grid, {10, 11, 12, 13, 14}), c.factor), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(grid), "");
        EXPECT_EQ(CountPieces(grid), 2);
        // No vertex may stay on the old line, since one left there could still hold the halves
        // together.
        EXPECT_EQ(CountAt(grid, 1, 2.0), 0);
        for (const Vec& p : c.cuts)
            EXPECT_NE(VertexNear(grid, p), nullptr) << p.y;
        ExpectUsableAfter(grid, c.what);
    }

    // The diagonal of two triangles becomes two edges on either side of it.
    CtvTopoMesh square;
    BuildTwoTriangles(square);
    EXPECT_EQ(Editor(&square).CutAlongEdges(ChainOf(square, {0, 2}), 0.1), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(square), "");
    // Each triangle loses the strip along the diagonal but remains one face: the lower one now has
    // the corners (0.1, 0), (1, 0) and (1, 0.9).
    EXPECT_EQ(square.GetFaceCount(), 2);
    EXPECT_EQ(CountPieces(square), 2);
    EXPECT_EQ(VertexNear(square, Vec(0, 0, 0)), nullptr);
    EXPECT_EQ(VertexNear(square, Vec(1, 1, 0)), nullptr);
    EXPECT_NE(FindEdge(VertexNear(square, Vec(0.1, 0, 0)), VertexNear(square, Vec(1, 0.9, 0))), nullptr);
    EXPECT_NE(FindEdge(VertexNear(square, Vec(0, 0.1, 0)), VertexNear(square, Vec(0.9, 1, 0))), nullptr);
    ExpectUsableAfter(square, "diagonal");
}

TEST_F(Cutting, CutOutARegionAlongItsOutline)
{
    CtvTopoMesh grid;
    BuildGrid(grid, 4, 4);
    CtvCollection<CtvFace*> block;
    // The middle four of the 16 faces, from (1, 1) to (3, 3), so the outline does not touch the
    // border of the grid.
    for (int i : {5, 6, 9, 10})
        block.Append(grid.GetFace(i));
    EXPECT_EQ(Editor(&grid).CutOutFaces(block), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    // The chosen faces are not deleted: the block remains as a piece of its own inside the
    // surrounding ring.
    EXPECT_EQ(CountPieces(grid), 2);
    EXPECT_EQ(CountAt(grid, 0, 1.0) , 2);  // only the outer border's (1, 0) and (1, 4) stay on x = 1
    ExpectUsableAfter(grid, "block");
}
