// The mesh node's own state: copies, change reports reaching the drawers, the selection drawers,
// deletes through the node, triangle files and merging in world space.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "core/CtvString.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvVertex.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "mesh/tests/support/MeshInvariants.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgMesh.h"
#include "win/TemporaryFolder.h"

namespace {

using Vect = CtvVect3<double>;

// The copy takes the mesh, the flags and the transform, but its drawers start empty. Face 2 is
// therefore selected in the copy while the selection drawer holds nothing for it yet.
TEST(MeshNode, CloneCopiesMeshAndFlagsWithEmptyDrawers)
{
    CsgMesh node;
    BuildUnitCube(node.GetTopoMesh());
    node.GetTransformValues().SetTranslation(Vect(1, 2, 3));
    node.SetCacheAllowed(true);
    node.SetContentReset(false);
    node.SetFaceSelected(2, true);
    // The source's drawer has to hold something first, or the empty drawer of the copy below would
    // prove nothing.
    EXPECT_GT(node.GetSelectedFacesDrawer().GetTriangleFloatCount() + node.GetSelectedFacesDrawer().GetQuadFloatCount(), 0);

    // The caller owns what Clone returns. The cast gives null if the clone is not a mesh node,
    // which the assertion catches before the copy is used.
    std::unique_ptr<CsgMesh> copy(dynamic_cast<CsgMesh*>(node.Clone()));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetFaceCount(), 6);
    EXPECT_EQ(copy->GetVertexCount(), 8);
    EXPECT_EQ(CheckMeshInvariants(copy->GetTopoMesh()), "");
    EXPECT_TRUE(copy->GetFace(2)->selected);
    EXPECT_TRUE(copy->IsCacheAllowed());
    EXPECT_FALSE(copy->IsContentReset());
    EXPECT_TRUE(copy->IsGeometryChanged());
    EXPECT_EQ(copy->GetTransformValues().GetTranslation().x, 1.0);
    EXPECT_EQ(copy->GetSelectedFacesDrawer().GetTriangleFloatCount() + copy->GetSelectedFacesDrawer().GetQuadFloatCount(), 0);
    EXPECT_FALSE(copy->GetSmoothDrawer().IsValid());
    // The copy has face records of its own, so a change to one mesh does not reach the other
    // through a shared face.
    EXPECT_NE(copy->GetFace(0), node.GetFace(0));
}

// Two separate states are followed here: a new node already counts as having changed geometry, yet
// has no change pending. TakeChangePending reads the pending state and resets it, so a second call
// in a row returns false.
TEST(MeshNode, ChangeReportsAndCache)
{
    CsgMesh node;
    EXPECT_TRUE(node.IsGeometryChanged());
    EXPECT_FALSE(node.TakeChangePending());
    BuildUnitCube(node.GetTopoMesh());
    node.Changed(0);
    EXPECT_TRUE(node.TakeChangePending());
    EXPECT_FALSE(node.TakeChangePending());
    // A changed geometry is never drawn from old arrays, whoever allows the cache.
    node.SetCacheAllowed(true);
    // The cache is allowed by now, but the cube was never drawn since its geometry changed, and
    // that alone is enough to refuse it.
    EXPECT_FALSE(node.CanUseCache(nullptr));
    node.Clear();
    EXPECT_EQ(node.GetFaceCount(), 0);
    EXPECT_EQ(node.GetVertexCount(), 0);
    EXPECT_TRUE(node.IsContentReset());
    // The earlier report was already taken above, so this one is new.
    EXPECT_TRUE(node.TakeChangePending());
}

// Adds up all three arrays, so the tests need not know whether a face is stored as triangles, a
// quad or a polygon.
int SelectedFloats(const CsgMesh& node)
{
    const CglFaceDrawer& d = node.GetSelectedFacesDrawer();
    return d.GetTriangleFloatCount() + d.GetQuadFloatCount() + d.GetPolygonFloatCount();
}

// Measures the drawers in floats. The six faces of the cube are alike, so if two selected faces
// take a certain count, half of it stands for exactly one face.
TEST(MeshNode, SelectionAndTagsKeepTheirDrawers)
{
    CsgMesh node;
    BuildUnitCube(node.GetTopoMesh());
    node.SetFaceSelected(0, true);
    node.SetFaceSelected(1, true);
    const int two = SelectedFloats(node);
    EXPECT_GT(two, 0);
    node.SetFaceSelected(1, true);  // already selected: the drawer is left alone
    EXPECT_EQ(SelectedFloats(node), two);
    node.SetFaceSelected(0, false);
    EXPECT_EQ(SelectedFloats(node), two / 2);
    // The cube's faces are 0 to 5, so -1 and 6 lie just outside on either side. Both are ignored
    // without touching the drawer.
    node.SetFaceSelected(-1, true);
    node.SetFaceSelected(6, true);
    EXPECT_EQ(SelectedFloats(node), two / 2);

    // Tagged faces have a drawer of their own. Tagging 3 and 4 and then untagging 3 must take out
    // the floats of face 3 alone, leaving one face's worth.
    node.SetFaceTagged(3, true);
    node.SetFaceTagged(4, true);
    node.SetFaceTagged(3, false);
    const CglFaceDrawer& tagged = node.GetTaggedFacesDrawer();
    EXPECT_EQ(tagged.GetQuadFloatCount() + tagged.GetTriangleFloatCount(), two / 2);
    EXPECT_TRUE(node.GetFace(4)->tagged);
    EXPECT_FALSE(node.GetFace(3)->tagged);

    // Toggling keeps the drawer in step as well.
    EXPECT_FALSE(node.ToggleFaceSelected(1));
    EXPECT_EQ(SelectedFloats(node), 0);
    EXPECT_FALSE(node.HasSelectedFaces());
    EXPECT_TRUE(node.ToggleFaceSelected(2));
    EXPECT_EQ(SelectedFloats(node), two / 2);
    EXPECT_TRUE(node.HasSelectedFaces());
    // No vertex was selected by itself; selecting face 2 is enough for this to be true.
    EXPECT_TRUE(node.HasSelectedVertices());
    // For an index out of range false is the answer too, so it does not always mean that a face
    // was deselected.
    EXPECT_FALSE(node.ToggleFaceSelected(-1));

    node.ClearSelection();
    EXPECT_EQ(SelectedFloats(node), 0);
    EXPECT_FALSE(node.HasSelectedEdges());
    // A change of geometry builds the selected faces' arrays again from the flags.
    node.SetFaceSelected(5, true);
    // The drawer already holds face 5 from the call before. Rebuilding must replace those floats,
    // not add to them, or the count would be that of two faces.
    node.GeometryChanged();
    EXPECT_EQ(SelectedFloats(node), two / 2);
}

// Gives all faces the mesh's current mark, as if an operation had just visited them. A delete that
// compared marks without starting a new one could take untouched faces for visited ones, so the
// counts and the mesh's links are checked afterwards.
TEST(MeshNode, DeletesStartAFreshMark)
{
    CsgMesh node;
    BuildUnitCube(node.GetTopoMesh());
    CtvTopoMesh& mesh = node.GetTopoMesh();
    // An earlier operation left every record carrying the current mark.
    ++mesh.currentMark;
    for (int i = 0; i < mesh.GetFaceCount(); ++i)
        mesh.GetFace(i)->mark = mesh.currentMark;
    EXPECT_TRUE(node.DeleteFace(0));
    EXPECT_EQ(node.GetFaceCount(), 5);
    EXPECT_TRUE(node.DeleteEdge(0));
    // The count is read only now, because the deletes before it may have removed vertices and
    // shifted the last index.
    EXPECT_TRUE(node.DeleteVertex(node.GetVertexCount() - 1));
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
    // One index below the range and one far above the counts of a cube. Deletes answer false, the
    // face lookup gives null, and the index of a null vertex is -1.
    for (int bad : {-1, 1000}) {
        EXPECT_FALSE(node.DeleteFace(bad));
        EXPECT_FALSE(node.DeleteEdge(bad));
        EXPECT_FALSE(node.DeleteVertex(bad));
        EXPECT_EQ(node.GetFace(bad), nullptr);
        EXPECT_EQ(node.GetVertexIndex(nullptr), -1);
    }
    // Checked once more, since a refused delete must leave the mesh as it was.
    EXPECT_EQ(CheckMeshInvariants(mesh), "");
}

// Loading adds to the mesh already in the node, and a file that cannot be used changes nothing: no
// face, no vertex, no change report. Only the message tells why.
TEST(MeshNode, TriangleFilesAddFacesOrLeaveTheMesh)
{
    win::TemporaryFolder folder;
    // Writes through the folder's Posix path and returns the Windows path of the same file, which
    // is the form the node is given. Binary mode keeps the line ends as written.
    auto write = [&](const std::string& name, const std::string& text) {
        std::FILE* file = std::fopen(folder.Posix(name).c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
        return CtvString(folder.Windows(name).c_str());
    };
    CsgMesh node;
    BuildTwoTriangles(node.GetTopoMesh());
    // Drops any earlier report, so the one taken after the load comes from the load.
    node.TakeChangePending();
    // Vertex 5 is used by no triangle and stays out of the mesh.
    EXPECT_TRUE(node.LoadTriangleFile(write("a.obj", "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\nv 9 9 9\nf 1 2 3\nf 1 3 4\n")));
    EXPECT_TRUE(node.TakeChangePending());
    // Two faces were there and two are read; four vertices were there and four of the file's five
    // are used, which makes eight.
    EXPECT_EQ(node.GetFaceCount(), 4);
    EXPECT_EQ(node.GetVertexCount(), 8);
    // Loaded vertices follow the existing ones, so index 4 is the file's first vertex, (0, 0, 1).
    EXPECT_EQ(node.GetVertex(4)->position.z, 1.0);
    EXPECT_EQ(CheckMeshInvariants(node.GetTopoMesh()), "");

    // Four ways to fail: a face naming vertex 4 of only three, an index of 150 digits that fits no
    // integer type, a folder in place of a file, and a file that does not exist.
    for (const CtvString& bad : {write("b.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n"),
             write("c.obj", "v 0 0 0\nf 1 2 " + std::string(150, '1') + "\n"), CtvString(folder.WindowsPath().c_str()),
             CtvString(folder.Windows("absent.obj").c_str())}) {
        EXPECT_FALSE(node.LoadTriangleFile(bad));
        EXPECT_FALSE(node.GetLoadMessage().empty());
        EXPECT_FALSE(node.TakeChangePending());
        EXPECT_EQ(node.GetFaceCount(), 4);
        EXPECT_EQ(node.GetVertexCount(), 8);
    }
}

// Exact on purpose. It checks that sources get back the very positions they had, which undoing a
// transform with rounding would not guarantee.
bool Same(const Vect& a, const Vect& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// For positions that went through a transform, where rounding makes exact comparison too strict.
void ExpectNear(const Vect& a, const Vect& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Merging places the sources' vertices in world space, in the order of the list: 0 to 3 come from
// a, 4 to 11 from b. The sources themselves must come out unchanged.
TEST(MeshNode, MergingPlacesSourcesInWorldAndRestoresThem)
{
    CsgMesh a;
    CsgMesh b;
    BuildTwoTriangles(a.GetTopoMesh());
    BuildUnitCube(b.GetTopoMesh());
    a.GetTransformValues().SetTranslation(Vect(10, 0, 0));
    a.GetTransformValues().SetScale(Vect(2, 2, 2));
    b.GetTransformValues().SetRotation(Vect(0.3, -0.7, 1.1));
    b.GetTransformValues().SetTranslation(Vect(0, -5, 2));
    CtvCollection<CsgMesh*> sources;
    sources.Append(&a);
    sources.Append(&b);

    CsgMesh merged(sources);
    ASSERT_EQ(merged.GetVertexCount(), 4 + 8);
    EXPECT_EQ(merged.GetFaceCount(), 2 + 6);
    EXPECT_TRUE(merged.IsContentReset());
    EXPECT_EQ(CheckMeshInvariants(merged.GetTopoMesh()), "");
    // Built the same way as the sources but never merged. Comparing with the sources' own
    // positions would miss a merge that left them moved.
    CsgMesh pristineA;
    CsgMesh pristineB;
    BuildTwoTriangles(pristineA.GetTopoMesh());
    BuildUnitCube(pristineB.GetTopoMesh());
    for (int i = 0; i < 4; ++i) {
        const Vect p = pristineA.GetVertex(i)->position;
        ExpectNear(merged.GetVertex(i)->position, a.TransformPoint(p, CsgTransformed::kWorld), 1e-9);
        EXPECT_TRUE(Same(a.GetVertex(i)->position, p)) << i;
    }
    for (int i = 0; i < 8; ++i) {
        const Vect p = pristineB.GetVertex(i)->position;
        ExpectNear(merged.GetVertex(4 + i)->position, b.TransformPoint(p, CsgTransformed::kWorld), 1e-9);
        EXPECT_TRUE(Same(b.GetVertex(i)->position, p)) << i;
    }

    // Into a node of its own transform: the copies land where the sources stand in the world.
    CsgMesh target;
    target.GetTransformValues().SetTranslation(Vect(1, 1, 1));
    target.GetTransformValues().SetScale(Vect(4, 4, 4));
    EXPECT_TRUE(target.Merge(sources));
    ASSERT_EQ(target.GetVertexCount(), 12);
    // The positions in merged were checked above to be world positions, so they serve as the
    // reference for the target's vertices once those are carried to world.
    for (int i = 0; i < 12; ++i)
        ExpectNear(target.TransformPoint(target.GetVertex(i)->position, CsgTransformed::kWorld),
            merged.GetVertex(i)->position, 1e-9);
    EXPECT_TRUE(target.TakeChangePending());

    // A source flattened to a plane by its scale still gets its own positions back.
    b.GetTransformValues().SetScale(Vect(1, 0, 1));
    CtvCollection<CsgMesh*> flat;
    flat.Append(&b);
    // A scale of zero has no inverse. Positions brought back by undoing the transform would have
    // lost y, so the original values have to survive the merge in some other way.
    CsgMesh squashed(flat);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(Same(b.GetVertex(i)->position, pristineB.GetVertex(i)->position)) << i;
}

// The node gets the mirrored cube, takes over the other's translation and ends up under the same
// parent, though it was never added there by hand.
TEST(MeshNode, MirroredCopyTakesTheOthersPlace)
{
    CsgGroup parent;
    CsgMesh other;
    BuildUnitCube(other.GetTopoMesh());
    other.GetTransformValues().SetTranslation(Vect(0, 7, 0));
    parent.AddChild(&other);
    CsgMesh node;
    // The mirror plane goes through (-1, 0, 0) across the X axis, so x becomes -2 - x: 0 goes to
    // -2 and 1 to -3. The direction is given with length 2, not 1.
    EXPECT_TRUE(node.AddMirroredCopy(other, Vect(-1, 0, 0), Vect(2, 0, 0)));
    EXPECT_EQ(node.GetFaceCount(), 6);
    EXPECT_EQ(CheckMeshInvariants(node.GetTopoMesh()), "");
    for (int i = 0; i < node.GetVertexCount(); ++i)
        EXPECT_LE(node.GetVertex(i)->position.x, -2.0) << i;  // x in [0, 1] reflected about -1
    EXPECT_EQ(node.GetTransformValues().GetTranslation().y, 7.0);
    EXPECT_EQ(node.GetParent(), &parent);
    // The children are locals destroyed before the parent, so it lets go of them first.
    parent.RemoveAllChildren();
}

}  // namespace
