/*
 * Draws closed outlines on flat faces and checks what imprinting and extruding them does to the
 * mesh. Both operations come in two forms, one for a named face and one that takes candidate faces
 * and can cross the edge between them. Results are found again by position rather than by index,
 * so the tests do not depend on where new elements stand in the lists. Successful edits must pass
 * the invariant check and then ExpectUsableAfter.
 */
#include <gtest/gtest.h>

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
using Outlines = PoolCheckedTest;

// One face over the square [0, 10]² facing +z.
CtvFace* BuildLargeQuad(CtvTopoMesh& mesh)
{
    AddVertexAt(mesh, 0, 0, 0);
    AddVertexAt(mesh, 10, 0, 0);
    AddVertexAt(mesh, 10, 10, 0);
    AddVertexAt(mesh, 0, 10, 0);
    return AddFaceOn(mesh, {0, 1, 2, 3});
}

// The face whose corners are exactly these points, in any order.
CtvFace* FaceThrough(CtvTopoMesh& mesh, const std::vector<Vec>& points)
{
    // A face matches if it has as many corners as there are points and the vertex at each point is
    // in its ring, so a larger face that merely includes them is passed over. The points must
    // differ: with one given twice, a ring with a foreign corner would match as well.
    for (int i = 0; i < mesh.GetFaceCount(); ++i) {
        CtvCollection<CtvVertex*> ring;
        mesh.GetFace(i)->GetVertices(ring);
        if (ring.GetCount() != static_cast<int>(points.size()))
            continue;
        bool all = true;
        for (const Vec& p : points)
            all = all && ring.Find(VertexNear(mesh, p)) >= 0;
        if (all)
            return mesh.GetFace(i);
    }
    return nullptr;
}

const std::vector<Vec> kSquare = {Vec(4, 4, 0), Vec(6, 4, 0), Vec(6, 6, 0), Vec(4, 6, 0)};

}  // namespace

TEST_F(Outlines, RefusalsBeforeAnyChange)
{
    CtvTopoMesh mesh;
    CtvFace* quad = BuildLargeQuad(mesh);
    Editor editor(&mesh);
    CtvCollection<Vec> none;
    CtvCollection<Vec> square = CollectionOf(kSquare);
    // A missing face and a list without points are told apart by their codes, kBadArrangement and
    // kInvalidArguments.
    ExpectRefused(mesh, Editor::kBadArrangement, [&] { return editor.ImprintOutlineInFace(square, nullptr); }, "no face");
    ExpectRefused(mesh, Editor::kBadArrangement, [&] { return editor.ExtrudeOutlineInFace(square, nullptr, 1); }, "no face");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ImprintOutlineInFace(none, quad); }, "no point");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ExtrudeOutlineInFace(none, quad, 1); }, "no point");
    const CtvCollection<CtvFace*> faces = CollectionOf({quad});
    std::vector<Vec> outside = kSquare;
    // Only the third point leaves the quad, whose side is 10; one such point is enough to refuse
    // the outline.
    outside[2] = Vec(16, 6, 0);
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ImprintOutline(CollectionOf(outside), faces); },
        "point in no face");
    ExpectRefused(mesh, Editor::kInvalidArguments, [&] { return editor.ExtrudeOutline(CollectionOf(outside), faces, 1); },
        "point in no face");
    // A point on the edge two quads share lies in neither.
    CtvTopoMesh grid;
    BuildGrid(grid, 2, 1);
    Editor gridEditor(&grid);
    const CtvCollection<CtvFace*> both = CollectionOf({grid.GetFace(0), grid.GetFace(1)});
    // The middle point has x = 1, where the two quads meet; the other two lie inside the left one.
    const CtvCollection<Vec> onEdge = CollectionOf({Vec(0.5, 0.25, 0), Vec(1, 0.5, 0), Vec(0.5, 0.75, 0)});
    ExpectRefused(grid, Editor::kInvalidArguments, [&] { return gridEditor.ExtrudeOutline(onEdge, both, 1); }, "on edge");
}

TEST_F(Outlines, SquareInsideOneQuad)
{
    struct Case {
        const char* what;
        bool extrude, acrossFaces;
    };
    // For a single face both forms must give the same result, so each operation runs through both
    // and shares its checks.
    for (const Case c : {Case{"imprint", false, false}, Case{"imprint by candidates", false, true},
             Case{"extrude", true, false}, Case{"extrude by candidates", true, true}}) {
        SCOPED_TRACE(c.what);
        CtvTopoMesh mesh;
        CtvFace* quad = BuildLargeQuad(mesh);
        Editor editor(&mesh);
        CtvCollection<Vec> outline = CollectionOf(kSquare);
        const CtvCollection<CtvFace*> candidates = CollectionOf({quad});
        int code;
        if (c.extrude)
            code = c.acrossFaces ? editor.ExtrudeOutline(outline, candidates, 2) : editor.ExtrudeOutlineInFace(outline, quad, 2);
        else
            code = c.acrossFaces ? editor.ImprintOutline(outline, candidates) : editor.ImprintOutlineInFace(outline, quad);
        EXPECT_EQ(code, Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
        if (!c.extrude) {
            // The square and the two faces between it and the ring, joined by the two bridges.
            EXPECT_EQ(mesh.GetFaceCount(), 3);
            EXPECT_NE(FaceThrough(mesh, kSquare), nullptr);
            for (int i = 0; i < mesh.GetVertexCount(); ++i)
                EXPECT_EQ(mesh.vertices.ElementAt(i)->position.z, 0.0);
            // Four corners of the quad and four of the square: the bridges join existing corners
            // and add no vertex.
            EXPECT_EQ(mesh.GetVertexCount(), 8);
        } else {
            std::vector<Vec> raised;
            for (const Vec& p : kSquare)
                raised.push_back(p + Vec(0, 0, 2));
            CtvFace* top = FaceThrough(mesh, raised);
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(top->ComputeNormal().z, 1.0);  // it rose: facing up, as the quad does
            // The 3 faces of the imprint, less the square, plus the raised top and a wall for each
            // of its 4 sides make 7.
            EXPECT_EQ(mesh.GetFaceCount(), 3 - 1 + 5);
        }
        ExpectUsableAfter(mesh, c.what);
    }
}

TEST_F(Outlines, AcrossTheSharedEdgeOfTwoQuads)
{
    const std::vector<Vec> counterClockwise = {Vec(0.5, 0.25, 0), Vec(1.5, 0.25, 0), Vec(1.5, 0.75, 0), Vec(0.5, 0.75, 0)};
    // The same corners run backwards: the block must rise towards +z whichever way round the
    // outline is given.
    const std::vector<Vec> clockwise(counterClockwise.rbegin(), counterClockwise.rend());
    for (const auto& points : {counterClockwise, clockwise}) {
        CtvTopoMesh grid;
        BuildGrid(grid, 2, 1);
        Editor editor(&grid);
        EXPECT_EQ(editor.ExtrudeOutline(CollectionOf(points), CollectionOf({grid.GetFace(0), grid.GetFace(1)}), 0.5),
            Editor::kDone);
        EXPECT_EQ(CheckMeshInvariants(grid), "");
        // The shared edge is split where the outline crosses it, twice.
        EXPECT_NE(VertexNear(grid, Vec(1, 0.25, 0)), nullptr);
        EXPECT_NE(VertexNear(grid, Vec(1, 0.75, 0)), nullptr);
        // What the outline encloses in both quads rose together.
        for (const Vec& p : counterClockwise)
            EXPECT_NE(VertexNear(grid, p + Vec(0, 0, 0.5)), nullptr) << p.x << " " << p.y;
        // The crossing at (1, 0.25) is not a point of the outline, yet it needs a raised
        // counterpart too, because the top spans both quads.
        EXPECT_NE(VertexNear(grid, Vec(1, 0.25, 0.5)), nullptr);
        // Together with the raised corners found above, the maximum shows that nothing went beyond
        // the height of 0.5.
        double highest = 0;
        for (int i = 0; i < grid.GetVertexCount(); ++i)
            highest = std::max(highest, grid.vertices.ElementAt(i)->position.z);
        EXPECT_EQ(highest, 0.5);
        // The outer parts of the quads stayed down: their corners are still there, flat.
        EXPECT_NE(VertexNear(grid, Vec(0, 0, 0)), nullptr);
        ExpectUsableAfter(grid, "across");
    }
}

TEST_F(Outlines, APointOnTheRingIsTiedToItsEdge)
{
    CtvTopoMesh mesh;
    CtvFace* quad = BuildLargeQuad(mesh);
    // The first point lies on the lower side of the quad itself. The form for a named face accepts
    // this, whereas a point on the edge between two candidates is refused.
    CtvCollection<Vec> outline = CollectionOf({Vec(5, 0, 0), Vec(7, 3, 0), Vec(3, 3, 0)});
    EXPECT_EQ(Editor(&mesh).ExtrudeOutlineInFace(outline, quad, 1), Editor::kDone);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    CtvVertex* touching = VertexNear(mesh, Vec(5, 0, 0));
    ASSERT_NE(touching, nullptr);
    // The side from x = 0 to x = 10 must be divided at 5; an edge to either of its ends is enough
    // here.
    EXPECT_TRUE(FindEdge(touching, VertexNear(mesh, Vec(0, 0, 0))) || FindEdge(touching, VertexNear(mesh, Vec(10, 0, 0))));
    ExpectUsableAfter(mesh, "on ring");
}
