// The mesh node's geometry: triangulating a face, normals through the scale, the box and the
// proxy box.
#include <gtest/gtest.h>

#include <cmath>

#include "mesh/CtvFace.h"
#include "mesh/CtvHalfEdge.h"
#include "mesh/CtvUV.h"
#include "mesh/CtvVertex.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "scene/CsgMesh.h"

namespace {

using Vect = CtvVect3<double>;

// Walks the face's ring of corners once and answers for all of them or for at least one. Asking
// both ways tells a mixed face from the rest: with UVs on two of three corners, all = true gives
// false and all = false gives true. The face needs a half-edge, and its next links must lead back
// to it.
bool CornerHasUV(const CtvFace* face, bool all)
{
    const CtvHalfEdge* h = face->halfEdge;
    bool any = false;
    bool every = true;
    do {
        const bool has = h->GetUV() != nullptr;
        any = any || has;
        every = every && has;
        h = h->next;
    } while (h != face->halfEdge);
    return all ? every : any;
}

// Compares vertex pointers, not positions, so the vertex record has to be the same one before and
// after the face is cut.
bool HasCorner(const CtvFace* face, const CtvVertex* v)
{
    const CtvHalfEdge* h = face->halfEdge;
    do {
        if (h->vertex == v)
            return true;
        h = h->next;
    } while (h != face->halfEdge);
    return false;
}

// Cuts a selected, textured pentagon with two materials, once as it is and once with the UV of
// vertex 0 set to zero. In the second run the triangles that touch vertex 0 are expected to have
// no UV at all, while the others keep all three.
TEST(MeshNodeGeometry, TriangulatingKeepsMaterialsSelectionAndTexture)
{
    for (bool zeroFirstCorner : {false, true}) {
        SCOPED_TRACE(zeroFirstCorner ? "first corner at UV (0, 0, 0)" : "every corner textured");
        CsgMesh node;
        CtvTopoMesh& mesh = node.GetTopoMesh();
        // A convex pentagon in the plane z = 0, so cutting it gives 5 - 2 = 3 triangles.
        for (const Vect& p : {Vect(1, 1, 0), Vect(3, 1, 0), Vect(4, 2, 0), Vect(2, 3, 0), Vect(1, 2, 0)})
            AddVertexAt(mesh, p.x, p.y, p.z);
        ASSERT_TRUE(AddFaceOn(mesh, {0, 1, 2, 3, 4}));
        TextureByPosition(mesh);
        // Taken before the cut and compared with the triangles' corners after it, which works
        // because the vertices themselves stay.
        CtvVertex* first = node.GetVertex(0);
        if (zeroFirstCorner)
            for (int i = 0; i < first->halfEdges.GetCount(); ++i)
                if (CtvUV* uv = first->halfEdges.ElementAt(i)->GetUV())
                    uv->Set(0, 0, 0);
        node.GetFace(0)->AddMaterialId(5);
        node.GetFace(0)->AddMaterialId(9);
        node.SetFaceSelected(0, true);

        ASSERT_TRUE(node.TriangulateFace(node.GetFace(0)));
        // Asserted, not just expected, because the loop below reads faces 0 to 2. The vertex count
        // stays at 5: the cuts run between existing corners.
        ASSERT_EQ(node.GetFaceCount(), 3);
        EXPECT_EQ(node.GetVertexCount(), 5);
        EXPECT_EQ(CheckMeshInvariants(mesh), "");
        for (int f = 0; f < 3; ++f) {
            const CtvFace* face = node.GetFace(f);
            EXPECT_TRUE(face->selected) << f;
            // Both ids must be there before they are read, and they keep the order in which they
            // were added, 5 before 9.
            ASSERT_EQ(face->materialIds.GetCount(), 2) << f;
            EXPECT_EQ(face->materialIds.ElementAt(0), 5);
            EXPECT_EQ(face->materialIds.ElementAt(1), 9);
            const bool textured = !(zeroFirstCorner && HasCorner(face, first));
            // The two calls together demand all or nothing. A triangle with a UV on only some of
            // its corners fails one of them, whichever value is expected.
            EXPECT_EQ(CornerHasUV(face, true), textured) << f;
            EXPECT_EQ(CornerHasUV(face, false), textured) << f;
        }
        // Three triangles of three corners of three floats each.
        EXPECT_EQ(node.GetSelectedFacesDrawer().GetTriangleFloatCount(), 27);
    }
}

// A face without area and a null face are both refused with false, and the refusal leaves the face
// count and the mesh's links as they were.
TEST(MeshNodeGeometry, FacesThatCannotBeCutStay)
{
    CsgMesh node;
    CtvTopoMesh& mesh = node.GetTopoMesh();
    for (int i = 0; i < 4; ++i)
        AddVertexAt(mesh, i, 0, 0);  // on one line: no area
    ASSERT_TRUE(AddFaceOn(mesh, {0, 1, 2, 3}));
    EXPECT_FALSE(node.TriangulateFace(node.GetFace(0)));
    EXPECT_FALSE(node.TriangulateFace(nullptr));
    EXPECT_EQ(node.GetFaceCount(), 1);
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

// The scale differs per axis, so the normal of the unscaled triangle is wrong here. Its corners
// give (1, 0, 1) x (0, 1, 1) = (-1, -1, 1); after the scale they give (2, 0, 3) x (0, 0.5, 3) =
// (-1.5, -6, 1), before the rotation. An even scale would hide the difference.
TEST(MeshNodeGeometry, CorrectedNormalPointsAlongTheScaledFace)
{
    CsgMesh node;
    CtvTopoMesh& mesh = node.GetTopoMesh();
    AddVertexAt(mesh, 0, 0, 0);
    AddVertexAt(mesh, 1, 0, 1);
    AddVertexAt(mesh, 0, 1, 1);
    ASSERT_TRUE(AddFaceOn(mesh, {0, 1, 2}));
    node.GetTransformValues().SetScale(Vect(2, 0.5, 3));
    node.GetTransformValues().SetRotation(Vect(0.4, 0.2, -0.3));
    Vect n;
    ASSERT_TRUE(node.GetCorrectedFaceNormal(node.GetFace(0), n));
    // The normal of the triangle's world corners, against the corrected normal carried to world.
    const Vect a = node.TransformPoint(node.GetVertex(0)->position, CsgTransformed::kWorld);
    const Vect b = node.TransformPoint(node.GetVertex(1)->position, CsgTransformed::kWorld);
    const Vect c = node.TransformPoint(node.GetVertex(2)->position, CsgTransformed::kWorld);
    Vect expected = (b - a).Cross(c - a);
    // Both vectors are brought to length 1, so only direction counts. The sign still matters: a
    // normal pointing to the back of the face fails.
    expected = expected * (1.0 / std::sqrt(expected.Dot(expected)));
    Vect world = node.TransformDirection(n, CsgTransformed::kWorld);
    world = world * (1.0 / std::sqrt(world.Dot(world)));
    EXPECT_NEAR(world.x, expected.x, 1e-12);
    EXPECT_NEAR(world.y, expected.y, 1e-12);
    EXPECT_NEAR(world.z, expected.z, 1e-12);
    EXPECT_FALSE(node.GetCorrectedFaceNormal(nullptr, n));

    // With a single face selected, the normal of the selection has to agree with that face's
    // corrected normal.
    node.SetFaceSelected(0, true);
    Vect selected;
    node.GetSelectedFacesNormal(selected);
    EXPECT_NEAR(selected.x, n.x, 1e-12);

    // A flattened axis: the surface faces along it, and nothing turns into NaN.
    node.GetTransformValues().SetScale(Vect(1, 1, 0));
    node.GetCorrectedFaceNormal(node.GetFace(0), n);
    // Exact comparison also catches NaN, which equals nothing, itself included.
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.y, 0.0);
    EXPECT_EQ(n.z, 1.0);
    node.GetTransformValues().SetScale(Vect(0, 0, 0));
    node.GetCorrectedFaceNormal(node.GetFace(0), n);
    EXPECT_EQ(n.x, 0.0);
    EXPECT_EQ(n.z, 0.0);
}

TEST(MeshNodeGeometry, BoxesOfVerticesAndChildren)
{
    CsgMesh node;
    CsgBox box;
    node.GetBoundingBox(box, true);
    // Without vertices or children the result is the default box.
    EXPECT_TRUE(box == CsgBox());

    CsgMesh child;
    BuildUnitCube(child.GetTopoMesh());
    child.GetTransformValues().SetTranslation(Vect(5, 0, 0));
    node.AddChild(&child);
    // The flag decides whether children count. The unit cube spans 0 to 1, so moved by 5 its box
    // has the centre (5.5, 0.5, 0.5) and the size 1; with false the node has no vertices of its
    // own and the box is the default one again.
    node.GetBoundingBox(box, true);
    EXPECT_TRUE(box == CsgBox(Vect(5.5, 0.5, 0.5), Vect(1, 1, 1)));
    node.GetBoundingBox(box, false);
    EXPECT_TRUE(box == CsgBox());
    // The child is a local that is destroyed before the node, so the node lets go of it first.
    node.RemoveAllChildren();

    // Far beyond a million on every axis, both ways.
    AddVertexAt(node.GetTopoMesh(), -3e6, 2e6, 1e7);
    AddVertexAt(node.GetTopoMesh(), -1e6, 4e6, 3e7);
    // The box holds centre and size: x from -3e6 to -1e6 gives -2e6 and 2e6. A search that began
    // at fixed limits of a million would stretch y down to 1e6 instead of 2e6.
    node.GetBoundingBox(box, false);
    EXPECT_TRUE(box == CsgBox(Vect(-2e6, 3e6, 2e7), Vect(2e6, 2e6, 2e7)));
}

TEST(MeshNodeGeometry, ProxyBoxMovesEveryTargetVertex)
{
    CsgMesh node;
    BuildUnitCube(node.GetTopoMesh());
    node.GetTransformValues().SetScale(Vect(3, 3, 3));  // the box is the node's own, unscaled
    CtvTopoMesh target;
    AddVertexAt(target, 0, 0, 0);
    // Adds the eight corners of the node's box to the target and shifts all its vertices by the
    // box centre, the one already there included: (0, 0, 0) ends at 0.5 on each axis. With the
    // node's scale applied the centre would be 1.5.
    node.BuildProxyMesh(target);
    ASSERT_EQ(target.GetVertexCount(), 1 + 8);
    EXPECT_EQ(target.GetVertex(0)->position.x, 0.5);
    EXPECT_EQ(target.GetVertex(0)->position.z, 0.5);
    // Starts at 1 because vertex 0 is the target's own; the eight after it are the box corners,
    // each coordinate at 0 or 1.
    for (int i = 1; i < 9; ++i) {
        const Vect& p = target.GetVertex(i)->position;
        EXPECT_TRUE(p.x == 0.0 || p.x == 1.0) << i;
        EXPECT_TRUE(p.y == 0.0 || p.y == 1.0) << i;
        EXPECT_TRUE(p.z == 0.0 || p.z == 1.0) << i;
    }
    target.DeleteRecords();
}

}  // namespace
