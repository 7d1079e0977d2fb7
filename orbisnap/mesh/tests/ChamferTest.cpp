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
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvTopoMeshEditor.h"
#include "mesh/CtvVertex.h"
#include "mesh/MeshAdjacency.h"

namespace {

using Vec = CtvVect3<double>;
using Editor = CtvTopoMeshEditor;
using EdgeChamfer = PoolCheckedTest;

CtvEdge* EdgeBetween(CtvTopoMesh& mesh, const Vec& a, const Vec& b)
{
    return FindEdge(VertexNear(mesh, a), VertexNear(mesh, b));
}

CtvCollection<CtvEdge*> AllEdges(const CtvTopoMesh& mesh)
{
    return mesh.edges;
}

// Every edge at a, away from a's chamfered neighbours, ends up cut at d from a.
struct ExpectedCut {
    Vec from, towards;
};

void BuildSubdividedCube(CtvTopoMesh& mesh)
{
    ASSERT_TRUE(CtvTopoMeshCreator(&mesh).MakeSubdividedBox(2, 2, 2, 2));  // unit cells, [-1, 1]³
}

void ExpectClosedSolid(CtvTopoMesh& mesh, const std::string& what)
{
    EXPECT_EQ(EulerCharacteristic(mesh), 2) << what;
    EXPECT_GT(SignedVolume(mesh), 0) << what;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        EXPECT_FALSE(mesh.edges.ElementAt(i)->IsBorder()) << what << ": edge " << i;
}

}  // namespace

TEST_F(EdgeChamfer, RefusalsLeaveTheMeshAsItWas)
{
    CtvTopoMesh cube;
    BuildSubdividedCube(cube);
    CtvEdge* inner = EdgeBetween(cube, Vec(0, 0, 1), Vec(1, 0, 1));
    ASSERT_NE(inner, nullptr);
    CtvTopoMesh other;
    BuildUnitCube(other);
    Editor editor(&cube);
    struct Case {
        const char* what;
        CtvCollection<CtvEdge*> edges;
        double x;
        int levels;
    };
    const Case cases[] = {
        {"no edge", {}, 0.25, 1},
        {"no level", CollectionOf({inner}), 0.25, 0},
        {"fraction 0", CollectionOf({inner}), 0.0, 1},
        {"fraction 1", CollectionOf({inner}), 1.0, 1},
        {"fraction not a number", CollectionOf({inner}), std::nan(""), 1},
        {"edge twice", CollectionOf({inner, inner}), 0.25, 1},
        {"edge of another mesh", CollectionOf({other.GetEdge(0)}), 0.25, 1},
    };
    for (const Case& c : cases)
        ExpectRefused(cube, Editor::kInvalidArguments, [&] { return editor.ChamferEdges(c.edges, c.x, c.levels); },
            c.what);
    ExpectRefused(cube, Editor::kDone, [&] { return editor.ChamferLevel(CollectionOf({inner}), 0, 1, 0.25); },
        "no level left");

    // A border edge anywhere in the list, even after good ones.
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 2);
    Editor gridEditor(&grid);
    ExpectRefused(grid, Editor::kBorderEdgeInChain,
        [&] { return gridEditor.ChamferEdges(CollectionOf({EdgeOf(grid, 1, 4), EdgeOf(grid, 0, 1)}), 0.25, 2); },
        "border edge");
    // The ring of a lone quad is all border: its chamfer is refused, and that is the answer.
    CtvTopoMesh quad;
    BuildQuadStrip(quad, 1);
    Editor quadEditor(&quad);
    ExpectRefused(quad, Editor::kBorderEdgeInChain,
        [&] { return quadEditor.ChamferFaceEdges(CollectionOf({quad.GetFace(0)}), 0.25); }, "lone quad");
}

TEST_F(EdgeChamfer, OneEdgeCutsItsNeighboursAtTheWidth)
{
    struct Case {
        const char* what;
        std::vector<std::pair<Vec, Vec>> chamfered;
        double x, d;
        std::vector<ExpectedCut> cuts;
    };
    const Case cases[] = {
        // Every adjacent edge is 1 long: d = 1 · x.
        {"one edge", {{Vec(0, 0, 1), Vec(1, 0, 1)}}, 0.25, 0.25,
            {{Vec(0, 0, 1), Vec(-1, 0, 1)}, {Vec(0, 0, 1), Vec(0, 1, 1)}, {Vec(0, 0, 1), Vec(0, -1, 1)},
                {Vec(1, 0, 1), Vec(1, 1, 1)}, {Vec(1, 0, 1), Vec(1, -1, 1)}, {Vec(1, 0, 1), Vec(1, 0, 0)}}},
        // Two opposite sides of a cell: the cell's other two sides join chamfered vertices, count
        // half (0.5) and are cut from both ends.
        {"two opposite sides", {{Vec(0, 0, 1), Vec(1, 0, 1)}, {Vec(0, 1, 1), Vec(1, 1, 1)}}, 0.4, 0.2,
            {{Vec(1, 0, 1), Vec(1, 1, 1)}, {Vec(1, 1, 1), Vec(1, 0, 1)}, {Vec(0, 0, 1), Vec(0, 1, 1)},
                {Vec(0, 1, 1), Vec(0, 0, 1)}, {Vec(0, 0, 1), Vec(-1, 0, 1)}, {Vec(1, 1, 1), Vec(1, 1, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtvTopoMesh cube;
        BuildSubdividedCube(cube);
        CtvCollection<CtvEdge*> edges;
        for (const auto& [a, b] : c.chamfered)
            edges.Append(EdgeBetween(cube, a, b));
        const int facesBefore = cube.GetFaceCount();
        EXPECT_EQ(Editor(&cube).ChamferEdges(edges, c.x, 1), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(cube), "");
        ExpectClosedSolid(cube, c.what);
        EXPECT_GT(cube.GetFaceCount(), facesBefore);
        for (const ExpectedCut& cut : c.cuts) {
            const Vec direction = cut.towards - cut.from;
            const Vec at = cut.from + direction * (c.d / std::sqrt(direction.Dot(direction)));
            EXPECT_NE(VertexNear(cube, at), nullptr) << at.x << " " << at.y << " " << at.z;
        }
        for (const auto& [a, b] : c.chamfered) {
            EXPECT_EQ(VertexNear(cube, a), nullptr) << "chamfered vertex kept";
            EXPECT_EQ(VertexNear(cube, b), nullptr) << "chamfered vertex kept";
        }
        // The band's two long sides are the new selection.
        CtvCollection<CtvEdge*> picked;
        cube.CollectSelectedEdges(picked);
        EXPECT_EQ(picked.GetCount(), 2 * static_cast<int>(c.chamfered.size()));
        ExpectUsableAfter(cube, c.what);
    }
}

TEST_F(EdgeChamfer, EveryEdgeOfABoxOverOneToThreeLevels)
{
    struct Case {
        int levels, vertices, faces;
    };
    // Each level turns every vertex into a face, every edge into a band and insets every face.
    const Case cases[] = {{1, 24, 26}, {2, 96, 98}, {3, 384, 386}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        CtvTopoMesh box;
        ASSERT_TRUE(CtvTopoMeshCreator(&box).MakeBox(2, 2, 2));
        EXPECT_EQ(Editor(&box).ChamferEdges(AllEdges(box), 0.5, c.levels), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(box), "");
        ExpectClosedSolid(box, "box");
        EXPECT_EQ(box.GetVertexCount(), c.vertices);
        EXPECT_EQ(box.GetFaceCount(), c.faces);
        EXPECT_LT(SignedVolume(box), 8.0);
        // The first level's width: half the shortest edge, limited to 0.99 of the face's
        // centre-to-side distance (1), times x, of which the first of n levels takes
        // 2^(n-1) / (2^n - 1). Each face's plane keeps an inner face at that inset or closer.
        const double d = 0.99 * 0.5 * std::ldexp(1.0, c.levels - 1) / (std::ldexp(1.0, c.levels) - 1);
        double nearest = 0;
        for (int i = 0; i < box.GetVertexCount(); ++i) {
            const Vec& p = box.vertices.ElementAt(i)->position;
            if (p.x == 1.0)
                nearest = std::max(nearest, p.y);
        }
        if (c.levels == 1)
            EXPECT_NEAR(nearest, 1 - d, 1e-12);
        else
            EXPECT_LT(nearest, 1 - d);
        CtvCollection<CtvEdge*> picked;
        box.CollectSelectedEdges(picked);
        EXPECT_GT(picked.GetCount(), 0);
        ExpectUsableAfter(box, "box");
    }
}

TEST_F(EdgeChamfer, FaceEdgesOfOneSideOfACube)
{
    CtvTopoMesh cube;
    BuildSubdividedCube(cube);
    CtvFace* side = cube.GetFace(0);
    EXPECT_EQ(Editor(&cube).ChamferFaceEdges(CollectionOf({side}), 0.5), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(cube), "");
    ExpectClosedSolid(cube, "one side");
    ExpectUsableAfter(cube, "one side");
}

namespace {

using VertexChamfer = PoolCheckedTest;

}  // namespace

TEST_F(VertexChamfer, RefusedFractionsAndRecords)
{
    CtvTopoMesh grid, other;
    BuildGrid(grid, 3, 2);
    BuildQuadStrip(other, 1);
    CtvVertex* v = grid.GetVertex(5);  // (1, 1), four quads around it
    CtvVertex* neighbour = grid.GetVertex(6);  // (2, 1)
    Editor editor(&grid);
    struct Case {
        const char* what;
        CtvCollection<CtvVertex*> vertices;
        double x;
    };
    const Case cases[] = {
        {"fraction 0", CollectionOf({v}), 0.0},
        {"fraction 1", CollectionOf({v}), 1.0},
        {"negative fraction", CollectionOf({v}), -0.25},
        {"fraction not a number", CollectionOf({v}), std::nan("")},
        // The shared edge would be cut at the same point from both ends.
        {"half between neighbours", CollectionOf({v, neighbour}), 0.5},
        {"more than half between neighbours", CollectionOf({v, neighbour}), 0.75},
        {"vertex twice", CollectionOf({v, v}), 0.25},
        {"null vertex", CollectionOf<CtvVertex*>({nullptr}), 0.25},
        {"vertex of another mesh", CollectionOf({other.GetVertex(0)}), 0.25},
    };
    for (const Case& c : cases)
        ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.ChamferVertices(c.vertices, c.x); }, c.what);
    ExpectRefused(grid, Editor::kDone, [&] { return editor.ChamferVertices({}, 0.25); }, "no vertex");
}

TEST_F(VertexChamfer, CornersBecomeFacesThroughTheCutPoints)
{
    struct Case {
        const char* what;
        int columns, rows;
        std::vector<int> vertices;
        double x;
        int faces;
        std::vector<Vec> cuts;
    };
    const Case cases[] = {
        // Four quads: one square face through the four quarter points replaces the corner.
        {"inner vertex", 2, 2, {4}, 0.25, 5, {Vec(1.25, 1, 0), Vec(1, 1.25, 0), Vec(0.75, 1, 0), Vec(1, 0.75, 0)}},
        // The edge between two listed vertices is cut from both ends.
        {"neighbours", 3, 2, {5, 6}, 0.25, 8,
            {Vec(0.75, 1, 0), Vec(1.25, 1, 0), Vec(1, 1.25, 0), Vec(1, 0.75, 0), Vec(1.75, 1, 0), Vec(2.25, 1, 0),
                Vec(2, 1.25, 0), Vec(2, 0.75, 0)}},
        // The open side is closed by one border edge between the two border cut points.
        {"border vertex", 2, 2, {1}, 0.25, 5, {Vec(0.75, 0, 0), Vec(1.25, 0, 0), Vec(1, 0.25, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CtvTopoMesh grid;
        BuildGrid(grid, c.columns, c.rows);
        CtvCollection<CtvVertex*> vertices;
        std::vector<Vec> removed;
        for (int i : c.vertices) {
            vertices.Append(grid.GetVertex(i));
            removed.push_back(grid.GetVertex(i)->position);
        }
        EXPECT_EQ(Editor(&grid).ChamferVertices(vertices, c.x), Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(grid), "");
        EXPECT_EQ(grid.GetFaceCount(), c.faces);
        for (const Vec& p : removed)
            EXPECT_EQ(VertexNear(grid, p), nullptr) << "kept " << p.x << " " << p.y;
        for (const Vec& p : c.cuts)
            EXPECT_NE(VertexNear(grid, p), nullptr) << "no cut at " << p.x << " " << p.y;
        // The corner faces: one through the cut points around each listed vertex.
        int corners = 0;
        for (int i = 0; i < grid.GetFaceCount(); ++i) {
            CtvCollection<CtvVertex*> ring;
            grid.GetFace(i)->GetVertices(ring);
            bool allCuts = true;
            for (int r = 0; r < ring.GetCount(); ++r) {
                bool isCut = false;
                for (const Vec& p : c.cuts)
                    isCut = isCut || VertexNear(grid, p) == ring.ElementAt(r);
                allCuts = allCuts && isCut;
            }
            corners += allCuts ? 1 : 0;
        }
        EXPECT_EQ(corners, static_cast<int>(c.vertices.size()));
        ExpectUsableAfter(grid, c.what);
    }
}
