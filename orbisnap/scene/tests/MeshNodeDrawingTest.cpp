// The mesh node on screen: when its drawers build and when they draw from their arrays, what each
// pass draws, the selection pass's colours, the front-facing marks, and picking faces, edges and
// vertices through GL's selection mode.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "mesh/CtvEdge.h"
#include "mesh/CtvFace.h"
#include "mesh/CtvTopoMesh.h"
#include "mesh/CtvTopoMeshCreator.h"
#include "mesh/CtvVertex.h"
#include "mesh/tests/support/MeshFixtures.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgGroup.h"
#include "scene/CsgMaterial.h"
#include "scene/CsgMesh.h"
#include "scene/tests/support/GlTestSupport.h"

namespace {

using Vect = CtvVect3<double>;

constexpr int kSide = 128;

// Every record's mark: none may stay at the front mark after a drawing or a pick.
bool AnyFrontMarkLeft(CsgMesh& node)
{
    CtvTopoMesh& mesh = node.GetTopoMesh();
    for (int i = 0; i < mesh.GetVertexCount(); ++i)
        if (mesh.GetVertex(i)->mark == CsgMesh::kFrontMark)
            return true;
    for (int i = 0; i < mesh.GetEdgeCount(); ++i)
        if (mesh.GetEdge(i)->mark == CsgMesh::kFrontMark)
            return true;
    for (int i = 0; i < mesh.GetFaceCount(); ++i)
        if (mesh.GetFace(i)->mark == CsgMesh::kFrontMark)
            return true;
    return false;
}

// A square view looking down -Z from (1, 0.5, 4): a quad strip of two unit quads in z = 0 fills
// about 37 pixels per unit around the middle.
class MeshScene : public scenetest::GlFixture {
protected:
    MeshScene() : GlFixture(kSide, kSide) {}

    void SetUp() override
    {
        GlFixture::SetUp();
        m_view.GetTransformValues().SetTranslation(Vect(1, 0.5, 4));
        m_context = std::make_unique<CsgDrawContext>(&m_view);
        m_context->SetViewportSize(kSide, kSide);
        m_context->SetPort(&Display());
        m_context->SetPickRadius(1);
        m_context->SetFrontOnly(false);
        m_savedSelection = CsgDrawContext::GetSelectionColour();
        m_savedWire = CsgDrawContext::GetWireColour();
    }

    void TearDown() override
    {
        CsgDrawContext::SetSelectionColour(m_savedSelection);
        CsgDrawContext::SetWireColour(m_savedWire);
        m_context.reset();
        GlFixture::TearDown();
    }

    void Frame(CsgMesh& node, CsgMaterial* pass)
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_view.LoadView();
        node.Draw(m_context.get(), pass);
    }

    // The viewport pixel where a world point shows.
    CtvPoint PixelOf(const Vect& p)
    {
        const double v[4] = {p.x, p.y, p.z, 1};
        return m_context->ProjectToPixel(v);
    }

    CsgCamera m_view;
    std::unique_ptr<CsgDrawContext> m_context;
    CsgDrawContext::Colour m_savedSelection;
    CsgDrawContext::Colour m_savedWire;
};

TEST_F(MeshScene, DrawersBuildOnceWithTheCacheAndEveryFrameWithout)
{
    struct Case {
        const char* what;
        bool contextAllows, nodeAllows;
        int buildsAfterThreeFrames;
    };
    const Case cases[] = {
        {"context allows", true, false, 2},  // smooth and edge drawer, once
        {"node allows", false, true, 2},
        {"nobody allows", false, false, 6},
    };
    for (const Case& c : cases) {
        CsgMesh node;
        BuildQuadStrip(node.GetTopoMesh(), 2);
        node.SetCacheAllowed(c.nodeAllows);
        m_context->SetCacheForced(c.contextAllows);
        for (int frame = 0; frame < 3; ++frame)
            Frame(node, nullptr);
        EXPECT_EQ(node.GetDrawerBuildCount(), c.buildsAfterThreeFrames) << c.what;
        EXPECT_EQ(scenetest::ReadPixel(46, 64), 0xFFFFFFu) << c.what << ": the faces in the current colour";
        EXPECT_FALSE(node.IsGeometryChanged());

        // A change is drawn from new arrays at the next frame.
        const int before = node.GetDrawerBuildCount();
        node.DeleteFace(1);
        Frame(node, nullptr);
        EXPECT_EQ(node.GetDrawerBuildCount(), before + 2) << c.what;
        EXPECT_EQ(scenetest::ReadPixel(82, 64), 0x000000u) << c.what << ": the deleted face is gone";
    }
    m_context->SetCacheForced(false);
}

TEST_F(MeshScene, APreparedDrawerThatDrawsNothingIsRebuiltOnce)
{
    CsgMesh node;  // no faces: every build leaves empty arrays
    node.SetCacheAllowed(true);
    Frame(node, nullptr);
    EXPECT_EQ(node.GetDrawerBuildCount(), 2);
    Frame(node, nullptr);
    EXPECT_EQ(node.GetDrawerBuildCount(), 4) << "one rebuild, no loop";

    node.SetCacheAllowed(true);
    m_context->SetShadingMode(0, false);
    CsgSelectionMaterial selection;
    Frame(node, &selection);  // the wire, built
    const int before = node.GetDrawerBuildCount();
    Frame(node, &selection);  // prepared and empty: rebuilt through a second call, once
    EXPECT_EQ(node.GetDrawerBuildCount(), before + 2);
    m_context->SetShadingMode(2, false);
}

TEST_F(MeshScene, MaterialPassesDrawFacesOnlyWhenShaded)
{
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 2);
    CsgCameraMaterial ownMaterial;  // any material that is no pass kind of the mesh
    ownMaterial.SetId(0x07000005);
    glColor3ub(0, 255, 0);
    m_context->SetShadingMode(0, false);
    Frame(node, &ownMaterial);
    EXPECT_EQ(node.GetDrawerBuildCount(), 0);
    EXPECT_EQ(scenetest::ReadPixel(46, 64), 0x000000u);

    // Shaded: the faces through the material's own drawer (none carry it, so nothing shows), and
    // under the default material the faces without material.
    m_context->SetShadingMode(2, false);
    Frame(node, &ownMaterial);
    EXPECT_EQ(node.GetDrawerBuildCount(), 1);
    EXPECT_FALSE(ownMaterial.IsFacesChanged());
    CsgDefaultMaterial defaultMaterial;
    Frame(node, &defaultMaterial);
    EXPECT_EQ(node.GetDrawerBuildCount(), 2);
    EXPECT_EQ(scenetest::ReadPixel(46, 64), 0x00FF00u);

    // A material's arrays follow the geometry even when nobody raised its flag.
    node.GetTopoMesh().GetFace(0)->AddMaterialId(5);
    node.GeometryChanged();
    Frame(node, &ownMaterial);
    EXPECT_EQ(node.GetDrawerBuildCount(), 3);
    EXPECT_EQ(scenetest::ReadPixel(46, 64), 0x00FF00u);
    EXPECT_EQ(scenetest::ReadPixel(82, 64), 0x000000u);

    // The wireframe pass with shading off draws faces only for front-only views (hidden lines).
    CsgWireframeMaterial wire;
    m_context->SetShadingMode(0, false);
    const int before = node.GetDrawerBuildCount();
    Frame(node, &wire);
    EXPECT_EQ(node.GetDrawerBuildCount(), before);
    m_context->SetFrontOnly(true);
    Frame(node, &wire);
    EXPECT_EQ(node.GetDrawerBuildCount(), before + 2);
    m_context->SetShadingMode(2, false);
}

TEST_F(MeshScene, SelectedFacesShowInTheSelectionColourTaggedInHalf)
{
    CsgDrawContext::SetSelectionColour(CsgDrawContext::Colour::Rgb(255, 64, 0));
    CsgDrawContext::SetWireColour(CsgDrawContext::Colour::Rgb(0, 0, 255));
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 2);
    node.SetFaceSelected(0, true);
    node.SetFaceTagged(1, true);
    m_context->SetComponentMode(3);
    m_context->SetShowsComponents(true);
    m_context->SetFrontOnly(true);
    CsgSelectionMaterial selection;
    struct Case {
        int shading;
        int alpha;
    };
    for (const Case& c : {Case{2, 100}, Case{0, 200}}) {
        m_context->SetShadingMode(c.shading, false);
        Frame(node, &selection);
        GLfloat colour[4] = {};
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(std::lround(colour[3] * 255), c.alpha) << "shading " << c.shading;
        EXPECT_EQ(std::lround(colour[0] * 255), 127) << "the tagged colour is the last one set";
        EXPECT_EQ(scenetest::ReadPixel(46, 64), 0xFF4000u) << "selected face, shading " << c.shading;
        EXPECT_EQ(scenetest::ReadPixel(82, 64), 0x7F2000u) << "tagged face, shading " << c.shading;
        EXPECT_FALSE(AnyFrontMarkLeft(node));
    }
    m_context->SetShadingMode(2, false);
}

TEST_F(MeshScene, FrontMarksAreRestoredAfterEveryDrawAndPick)
{
    CsgMesh node;
    BuildUnitCube(node.GetTopoMesh());
    node.GetTopoMesh().currentMark = 7;
    m_context->SetFrontOnly(true);
    m_context->SetShowsComponents(true);
    CsgSelectionMaterial selection;
    for (int mode = 1; mode <= 5; ++mode) {
        m_context->SetComponentMode(mode);
        Frame(node, &selection);
        EXPECT_FALSE(AnyFrontMarkLeft(node)) << "mode " << mode;
    }
    for (int kind : {0, 5, 6}) {
        int index = -1;
        Vect hit;
        node.Pick(CtvPoint(64, 64), m_context.get(), &hit, kind, &index);
        CtvCollection<int> names;
        node.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), kind, &names);
        EXPECT_FALSE(AnyFrontMarkLeft(node)) << "kind " << kind;
    }
    // The faces that were marked carry the current mark again.
    int restored = 0;
    for (int i = 0; i < node.GetFaceCount(); ++i)
        restored += node.GetFace(i)->mark == 7;
    EXPECT_GT(restored, 0);
    EXPECT_LT(restored, 6) << "faces turned away were never marked";
}

TEST_F(MeshScene, MarkingSeesTheCameraThroughTheParents)
{
    // The node's own transform is the identity; only its parent moves it behind the camera's
    // back, where the strip's front (+Z) faces away.
    CsgGroup parent;
    parent.GetTransformValues().SetTranslation(Vect(0, 0, 10));
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 1);
    parent.AddChild(&node);
    node.MarkFrontFacing(m_context.get());
    EXPECT_NE(node.GetFace(0)->mark, CsgMesh::kFrontMark);
    parent.GetTransformValues().SetTranslation(Vect(0, 0, 0));
    node.MarkFrontFacing(m_context.get());
    EXPECT_EQ(node.GetFace(0)->mark, CsgMesh::kFrontMark);
    node.RestoreMarks(m_context.get());
    EXPECT_FALSE(AnyFrontMarkLeft(node));
    parent.RemoveAllChildren();
}

TEST_F(MeshScene, PickingAFaceGivesItsIndexAndThePointUnderThePixel)
{
    // Scaled and moved: face 1 covers x 2..4 at z -2 in the world, under a camera at (3.3, 0.3, 4)
    // (off both diagonals of the quad).
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 2);
    node.GetTransformValues().SetScale(Vect(2, 1, 1));
    node.GetTransformValues().SetTranslation(Vect(0, 0, -2));
    m_view.GetTransformValues().SetTranslation(Vect(3.3, 0.3, 4));
    int index = -1;
    Vect hit(9, 9, 9);
    ASSERT_TRUE(node.Pick(CtvPoint(kSide / 2, kSide / 2), m_context.get(), &hit, 0, &index));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(hit.x, 3.3, 1e-6);
    EXPECT_NEAR(hit.y, 0.3, 1e-6);
    EXPECT_NEAR(hit.z, -2, 1e-6);

    // An oblique ray: the point is where it crosses the face's plane.
    const CtvPoint pixel(kSide / 2 - 20, kSide / 2 + 10);
    double o[4];
    Vect u;
    m_context->UnprojectPixel(pixel, o, u);
    const double s = (-2 - o[2]) / u.z;
    ASSERT_TRUE(node.Pick(pixel, m_context.get(), &hit, 3, &index));
    EXPECT_EQ(index, 1);
    EXPECT_NEAR(hit.x, o[0] + s * u.x, 1e-6);
    EXPECT_NEAR(hit.y, o[1] + s * u.y, 1e-6);
    EXPECT_NEAR(hit.z, -2, 1e-6);

    // Nothing under the pixel: false, and the outputs are left alone.
    index = -5;
    hit = Vect(9, 9, 9);
    EXPECT_FALSE(node.Pick(CtvPoint(2, 2), m_context.get(), &hit, 0, &index));
    EXPECT_EQ(index, -5);
    EXPECT_EQ(hit.x, 9);
}

TEST_F(MeshScene, FlattenedNodesAndDegenerateFacesGiveNoNaN)
{
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 2);
    AddVertexAt(node.GetTopoMesh(), 0.5, 0.5, 0.001);  // a sliver standing on face 0's middle
    AddVertexAt(node.GetTopoMesh(), 0.5, 0.5, 0.002);
    AddVertexAt(node.GetTopoMesh(), 0.5, 0.5, 0.003);
    AddFaceOn(node.GetTopoMesh(), {6, 7, 8});
    for (const Vect& scale : {Vect(1, 1, 1), Vect(0, 1, 1), Vect(1, 0, 1), Vect(0, 0, 0)}) {
        node.GetTransformValues().SetScale(scale);
        for (int x = 30; x < 100; x += 7) {
            Vect hit(9, 9, 9);
            int index = -1;
            if (node.Pick(CtvPoint(x, 64), m_context.get(), &hit, 0, &index)) {
                EXPECT_GE(index, 0);
                EXPECT_TRUE(std::isfinite(hit.x) && std::isfinite(hit.y) && std::isfinite(hit.z))
                    << "scale " << scale.x << " " << scale.y << " pixel " << x;
            }
        }
    }
}

TEST_F(MeshScene, RectanglesCollectComponentNamesInHitOrder)
{
    CsgMesh node;
    BuildQuadStrip(node.GetTopoMesh(), 2);
    CtvCollection<int> names;
    ASSERT_TRUE(node.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), 6, &names));
    ASSERT_EQ(names.GetCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names.ElementAt(i), i);

    // Only the right half: the second face and the edges and vertices there.
    names.Clear();
    const CtvPoint right = PixelOf(Vect(1.5, 0.5, 0));
    ASSERT_TRUE(node.IsInRect(CtvRect(right.x - 3, right.y - 3, right.x + 3, right.y + 3), m_context.get(), 4, &names));
    ASSERT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names.ElementAt(0), 1);
    EXPECT_FALSE(node.IsInRect(CtvRect(0, 0, 3, 3), m_context.get(), 5, &names));

    // The entity form answers whether anything is there; kind 7 tests the pivot.
    CtvCollection<const CtvEntity*> entities;
    EXPECT_TRUE(node.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), 5, &entities));
    EXPECT_EQ(entities.GetCount(), 0);
    EXPECT_TRUE(node.IsInRect(CtvRect(0, 0, kSide, kSide), m_context.get(), CsgTransformed::kPickObjects, &entities));
}

TEST_F(MeshScene, FrontOnlyPickingSkipsVerticesOfFacesTurnedAway)
{
    // A triangle facing the camera and, beside it, one turned away; no vertex shared.
    CsgMesh node;
    CtvTopoMesh& mesh = node.GetTopoMesh();
    for (const Vect& p : {Vect(0, 0, 0), Vect(0.8, 0, 0), Vect(0, 0.8, 0), Vect(1.2, 0, 0), Vect(2, 0, 0), Vect(2, 0.8, 0)})
        AddVertexAt(mesh, p.x, p.y, p.z);
    AddFaceOn(mesh, {0, 1, 2});
    AddFaceOn(mesh, {3, 5, 4});  // clockwise from the camera
    const CtvPoint away = PixelOf(Vect(2, 0.8, 0));
    m_context->SetPickRadius(2);
    int index = -1;
    Vect hit;
    ASSERT_TRUE(node.Pick(away, m_context.get(), &hit, 6, &index));
    EXPECT_EQ(index, 5);
    EXPECT_NEAR(hit.x, 2, 1e-9);
    m_context->SetFrontOnly(true);
    EXPECT_FALSE(node.Pick(away, m_context.get(), &hit, 6, &index));
    EXPECT_TRUE(node.Pick(PixelOf(Vect(0, 0.8, 0)), m_context.get(), &hit, 6, &index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(AnyFrontMarkLeft(node));
}

TEST_F(MeshScene, EdgesGiveTheirPointNearestTheRay)
{
    // Edge 0 runs along the view axis (parallel to the centre ray), edge 1 across the view.
    CsgMesh node;
    CtvTopoMesh& mesh = node.GetTopoMesh();
    CtvTopoMeshCreator creator(&mesh);
    creator.MakeEdge(new CtvVertex(1, 0.5, 0), new CtvVertex(1, 0.5, -1));
    creator.MakeEdge(new CtvVertex(0, -0.5, 0), new CtvVertex(2, -0.5, -1));
    m_context->SetPickRadius(2);
    int index = -1;
    Vect hit(9, 9, 9);
    ASSERT_TRUE(node.Pick(CtvPoint(kSide / 2, kSide / 2), m_context.get(), &hit, 5, &index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(hit.x, 0);
    EXPECT_EQ(hit.y, 0);
    EXPECT_EQ(hit.z, 0);

    // Across: the point of the edge's line nearest the ray, found here by minimising the distance.
    const CtvPoint pixel = PixelOf(Vect(1, -0.5, -0.5));
    ASSERT_TRUE(node.Pick(pixel, m_context.get(), &hit, 5, &index));
    EXPECT_EQ(index, 1);
    double o[4];
    Vect u;
    m_context->UnprojectPixel(pixel, o, u);
    const Vect origin(o[0], o[1], o[2]);
    auto distanceToRay = [&](const Vect& p) {
        const Vect w = p - origin;
        const Vect across = w - u * w.Dot(u);
        return std::sqrt(across.Dot(across));
    };
    const Vect a(0, -0.5, 0), e(2, 0, -1);
    double best = 1e9, bestT = 0;
    for (int k = 0; k <= 200000; ++k) {
        const double t = k / 200000.0;
        const double d = distanceToRay(a + e * t);
        if (d < best)
            best = d, bestT = t;
    }
    const Vect expected = a + e * bestT;
    EXPECT_NEAR(hit.x, expected.x, 1e-4);
    EXPECT_NEAR(hit.y, expected.y, 1e-4);
    EXPECT_NEAR(hit.z, expected.z, 1e-4);

    // Kind 7 is the base node's pivot test.
    EXPECT_TRUE(node.Pick(PixelOf(Vect(0, 0, 0)), m_context.get(), &hit, CsgTransformed::kPickObjects, &index));
    EXPECT_EQ(index, 1) << "the base test names no component";
}

TEST(MeshNodeGeometry, LinesMeetPlanesUnlessParallel)
{
    Vect out(7, 7, 7);
    // The plane z = 2 (normal +Z, offset -2) and the line from the origin along (1, 1, 1).
    ASSERT_TRUE(CsgMesh::IntersectLinePlane(Vect(0, 0, 1), -2, Vect(0, 0, 0), Vect(1, 1, 1), out));
    EXPECT_NEAR(out.x, 2, 1e-12);
    EXPECT_NEAR(out.z, 2, 1e-12);
    EXPECT_FALSE(CsgMesh::IntersectLinePlane(Vect(0, 0, 1), -2, Vect(0, 0, 0), Vect(1, 0, 1e-11), out));
    EXPECT_EQ(out.x, 2) << "left alone";
    EXPECT_TRUE(CsgMesh::IntersectLinePlane(Vect(0, 0, 1), -2, Vect(0, 0, 0), Vect(1, 0, 1e-9), out));
}

}  // namespace
