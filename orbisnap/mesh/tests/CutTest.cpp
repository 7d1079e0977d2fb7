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

CtvVertex* VertexAt(CtvTopoMesh& mesh, const Vec& p)
{
    for (int i = 0; i < mesh.GetVertexCount(); ++i) {
        const Vec d = mesh.vertices.ElementAt(i)->position - p;
        if (std::sqrt(d.Dot(d)) < 1e-6)
            return mesh.vertices.ElementAt(i);
    }
    return nullptr;
}

int CountBorderEdges(const CtvTopoMesh& mesh)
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
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.CutOutEdge(EdgeOf(grid, 10, 11)); }, "border end");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.CutOutEdge(EdgeOf(grid, 0, 1)); }, "border edge");
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return editor.CutOutEdge(nullptr); }, "no edge");

    EXPECT_EQ(editor.CutOutEdge(EdgeOf(grid, 11, 12)), Editor::kDone);  // (1, 2) - (2, 2)
    EXPECT_EQ(CheckMeshInvariants(grid), "");
    EXPECT_EQ(VertexAt(grid, Vec(1, 2, 0)), nullptr);
    EXPECT_EQ(VertexAt(grid, Vec(2, 2, 0)), nullptr);
    // The opening: a hexagon through the outer neighbours and the four points a tenth of an edge
    // above and below the removed vertices.
    const Vec ring[] = {Vec(0, 2, 0), Vec(1, 2.1, 0), Vec(2, 2.1, 0), Vec(3, 2, 0), Vec(2, 1.9, 0), Vec(1, 1.9, 0)};
    for (int i = 0; i < 6; ++i) {
        CtvEdge* side = FindEdge(VertexAt(grid, ring[i]), VertexAt(grid, ring[(i + 1) % 6]));
        ASSERT_NE(side, nullptr) << i;
        EXPECT_TRUE(side->IsBorder()) << i;
    }
    EXPECT_EQ(CountBorderEdges(grid), 16 + 6);
    ExpectUsableAfter(grid, "cut out");
}
