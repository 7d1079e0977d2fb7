// Camera nodes: their defaults, the distortion cameras, when they are drawn, picking their glyph
// through GL's selection mode, image pixels and the textured image plane.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "scene/CoglTextureRecord.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgFreeCamEditor.h"
#include "scene/CsgGroup.h"
#include "scene/CsgMaterial.h"
#include "scene/CsgShotCamEditor.h"
#include "scene/tests/CameraTestSupport.h"
#include "scene/tests/SceneExpect.h"
#include "scene/tests/support/GlTestSupport.h"
#include "win/Surface.h"

namespace {

using Vect = CtvVect3<double>;
using scenetest::ExpectNear;

TEST(Cameras, ANewCameraLooksDownZFromTen)
{
    CsgCamera camera;
    EXPECT_EQ(camera.GetName(), CtvString("Camera"));
    ExpectNear(camera.TransformPoint(Vect(0, 0, 0), CsgTransformed::kWorld), Vect(0, 0, 10), 0);
    ExpectNear(camera.TransformDirection(Vect(0, 0, -1), CsgTransformed::kWorld), Vect(0, 0, -1), 0);
    // The point lies one centre-of-interest distance ahead of the eye, so this also fixes the
    // default distance at 10.
    ExpectNear(camera.GetCentreOfInterest(), Vect(0, 0, 0), 1e-12);
    double l, r, b, t, n, f;
    camera.GetFrustum(l, r, b, t, n, f);
    EXPECT_EQ(n, 0.01);
    EXPECT_EQ(f, 5000.0);
    EXPECT_NEAR(t, 0.003259, 1e-6);
    // The default window is square, with an aspect ratio of 1, until an editor sets another one.
    EXPECT_EQ(l, -t);
    EXPECT_EQ(r, t);
    EXPECT_EQ(b, -t);
    // The stored angle does not give the default window directly: 0.01 times the tangent of half
    // of it is about 0.004345, and the top edge checked above is three quarters of that.
    EXPECT_EQ(camera.GetFieldOfView(), 46.9732);
    EXPECT_FALSE(camera.IsLocked());
}

TEST(Cameras, TheSameDistortionValueChangesNothing)
{
    CsgCamera camera;
    camera.GetGridEntry(0, 0);  // computes the grid
    ASSERT_FALSE(camera.IsGridStale());
    CtvDisto1Camera lens(Vect(1, 2, 3), CtvMatrix33(), 500, 1, 50, 40, 0.0);
    // An unchanged distortion value skips the whole update, including the new focal length of 500,
    // so the computed grid stays valid. A caller who changes only the other lens values has no
    // effect through this call.
    camera.SetDistortionCamera(0.0, lens);
    EXPECT_FALSE(camera.IsGridStale());
    EXPECT_NE(camera.GetPosedCamera().intrinsics.k00, 500);

    lens.distortion = 0.1;
    camera.SetDistortionCamera(0.1, lens);
    // The grid depends on the distortion, so a new value must mark it for recomputing; a grid left
    // as valid would still describe the old lens.
    EXPECT_TRUE(camera.IsGridStale());
    EXPECT_EQ(camera.GetPosedCamera().intrinsics.k00, 500);
    EXPECT_EQ(camera.GetFrameCamera().intrinsics.k00, 500);
    EXPECT_EQ(camera.GetFrameCamera().distortion, 0.1);
    // The frame camera takes the intrinsics and distortion but not the place (1, 2, 3) of the
    // lens: the translation column of its frame stays zero.
    ExpectNear(camera.GetFrameCamera().frame.GetColumn(3), Vect(0, 0, 0), 0);
}

TEST(Cameras, WhenACameraIsDrawn)
{
    CsgCamera view, other;
    CsgDrawContext context(&view);
    EXPECT_FALSE(view.ShouldDraw(&context));  // the viewing camera itself
    EXPECT_TRUE(other.ShouldDraw(&context));

    // The file does not exist, yet the camera counts as having an image: SetImage records the
    // path, plane and size, and the drawing decision depends on that record and not on pixels.
    other.SetImage("Z:\\nowhere.jpg", -1, 1, -1, 1, 4, 4, 3, &context);
    EXPECT_FALSE(other.ShouldDraw(&context));  // an image, not shown with it
    other.SetShowsWithImage(true);
    EXPECT_TRUE(other.ShouldDraw(&context));

    context.SetCamerasOnlyWithoutImage(true);
    EXPECT_TRUE(other.ShouldDraw(&context));
    // This setting looks at the viewing camera's image, not at that of the camera to be drawn,
    // which has had one since the SetImage call above.
    view.SetHasImage(true);
    EXPECT_FALSE(other.ShouldDraw(&context));
    // Switched off again so that the next refusal can only come from SetDrawsCameras, which
    // overrides the other settings.
    context.SetCamerasOnlyWithoutImage(false);
    context.SetDrawsCameras(false);
    EXPECT_FALSE(other.ShouldDraw(&context));
}

TEST(Cameras, NormalisedCoordinatesGoBothWaysAndStayFinite)
{
    CsgCamera camera;
    camera.GetTransformValues().SetRotation(Vect(0.1, 0.2, 0.3));
    double v[4] = {1, 2, -3, 1};
    // Both calls work in place on homogeneous coordinates. The result is compared without a
    // division by w, so NDCToWorld must already have divided. A far-to-near ratio of 5000 / 0.01
    // makes the depth very uneven, which costs digits on the way back.
    camera.WorldToNDC(v);
    camera.NDCToWorld(v);
    ExpectNear(Vect(v[0], v[1], v[2]), Vect(1, 2, -3), 1e-6);

    // The eye's own plane maps to w = 0; neither direction may give non-finite values.
    const Vect eye = camera.TransformPoint(Vect(1, 0, 0), CsgTransformed::kWorld);
    double onEyePlane[4] = {eye.x, eye.y, eye.z, 1};
    camera.WorldToNDC(onEyePlane);
    double atInfinity[4] = {0.5, 0.5, 1, 0};
    camera.NDCToWorld(atInfinity);
    for (double e : {onEyePlane[0], onEyePlane[1], atInfinity[0], atInfinity[1], atInfinity[2]})
        EXPECT_TRUE(std::isfinite(e));
}

TEST(Cameras, ImagePixelsGoThroughTheWorldAndBack)
{
    win::TemporaryFolder folder;
    const std::string path = scenetest::MakeJpeg(folder, "shot.jpg", 160, 120);
    scenetest::ShotLens lens;
    lens.centre = Vect(1, 2, 3);
    lens.angles = Vect(0.1, -0.05, 0.2);
    lens.k = 0.08;
    auto shot = scenetest::MakeShot(path, lens, 160, 120);
    CsgCamera camera;
    CsgShotCamEditor(&camera).SetFromShot(nullptr, shot.get());
    // If the distortion had not arrived, the round trip below would pass without testing the lens
    // at all, so the test stops here in that case.
    ASSERT_EQ(camera.GetDistortionValue(), 0.08);
    ASSERT_EQ(camera.GetImageWidth(), 160);
    // The points are a corner, the principal point, where radial distortion vanishes, a point near
    // the right edge and one between pixels. Going back needs the inverse of the distortion, so
    // small errors are largest far from the centre.
    for (const CtvVect2<double> p : {CtvVect2<double>(0, 0), CtvVect2<double>(80, 60), CtvVect2<double>(159, 7),
             CtvVect2<double>(13.25, 119.5)}) {
        const CtvVect2<double> back = camera.WorldToImagePixel(camera.ImagePixelToWorld(p));
        EXPECT_NEAR(back.x, p.x, 1e-6);
        EXPECT_NEAR(back.y, p.y, 1e-6);
    }
}

// A 320 x 240 view through a camera at (0, 0, 10).
class CameraScenes : public scenetest::GlFixture {
protected:
    CameraScenes() : GlFixture(320, 240) {}

    void SetUp() override
    {
        // The base class comes first: the display used as the context's port must be set up before
        // it is handed over. The viewport size has to match the fixture's 320 x 240, or projected
        // pixels and picks would be scaled wrongly.
        GlFixture::SetUp();
        m_context = std::make_unique<CsgDrawContext>(&m_view);
        m_context->SetViewportSize(320, 240);
        m_context->SetPort(&Display());
        m_context->SetPickRadius(4);
    }

    void TearDown() override
    {
        // The context refers to the fixture's display, so it goes before the base class takes the
        // display down.
        m_context.reset();
        GlFixture::TearDown();
    }

    // Projects a world point through the context's view and rounds to whole pixels, so the result
    // can be half a pixel off on each axis. The pick checks keep a pixel away from the radius for
    // that reason.
    CtvPoint PixelOf(const Vect& world) const
    {
        const double v[4] = {world.x, world.y, world.z, 1};
        const CtvVect2<double> p = m_context->ProjectToViewport(v);
        return CtvPoint(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    CsgCamera m_view;
    std::unique_ptr<CsgDrawContext> m_context;
};

TEST_F(CameraScenes, TheGlyphIsPickedThroughSelectionWhateverThePickKind)
{
    // Far off, the glyph shrinks below a pixel: picking then measures the pick square alone.
    CsgCamera far;
    far.GetTransformValues().SetTranslation(Vect(-300, 100, -1000));
    const CtvPoint at = PixelOf(Vect(-300, 100, -1000));
    const int radius = m_context->GetPickRadius();
    for (int kind : {CsgTransformed::kPickObjects, 1, 3}) {
        // With the radius of 4, offsets of 0 and 3 pixels must hit and 5 must miss; 4 itself is
        // left open because of the rounding. The kind is varied since the glyph must answer to
        // each of them.
        EXPECT_TRUE(far.Pick(at, m_context.get(), nullptr, kind, nullptr)) << kind;
        EXPECT_TRUE(far.Pick(CtvPoint(at.x + radius - 1, at.y), m_context.get(), nullptr, kind, nullptr)) << kind;
        EXPECT_FALSE(far.Pick(CtvPoint(at.x + radius + 1, at.y), m_context.get(), nullptr, kind, nullptr)) << kind;
        EXPECT_FALSE(far.Pick(CtvPoint(at.x, at.y - radius - 1), m_context.get(), nullptr, kind, nullptr)) << kind;
    }
    // The centre of the view is ten units in front of the viewing camera itself, which is not
    // drawn and so must not be found either.
    EXPECT_FALSE(m_view.Pick(PixelOf(Vect(0, 0, 0)), m_context.get(), nullptr, CsgTransformed::kPickObjects, nullptr));
    EXPECT_TRUE(far.IsInRect(CtvRect(at.x - 2, at.y - 2, at.x + 2, at.y + 2), m_context.get(), 1, nullptr));
    // A rectangle gets no pick radius around it: starting 3 pixels to the right it misses,
    // although a click 3 pixels away hits above.
    EXPECT_FALSE(far.IsInRect(CtvRect(at.x + 3, at.y - 2, at.x + 9, at.y + 2), m_context.get(), 1, nullptr));
    // GL keeps an error until it is read, so one check at the end covers the selection passes
    // above, such as an unbalanced name stack.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CameraScenes, ANewTextureSizeReloadsTheImagePlane)
{
    win::TemporaryFolder folder;
    const std::string path = scenetest::MakeJpeg(folder, "plane.jpg", 64, 48);
    CsgCamera camera;
    CsgFreeCamEditor(&camera).SetImageFromFile(m_context.get(), path.c_str(), 21);
    ASSERT_TRUE(camera.HasImage());
    // The view's matrices have to be loaded before the plane is drawn. Drawing is also what brings
    // the texture into GL, so the record is looked up only afterwards.
    m_view.LoadView();
    camera.DrawImagePlane(m_context.get());
    CoglTextureRecord* record = Display().FindTexture(21);
    ASSERT_NE(record, nullptr);
    EXPECT_NE(record->glName, 0u);
    EXPECT_EQ(record->requestedSize, 0);  // 4096 needs no reduction
    EXPECT_EQ(camera.GetLoadedTextureSize(), 4096);

    // The size is a static setting shared by all contexts. The camera compares it with the size it
    // loaded at and reloads on the next draw; the value goes back to 4096 below so that other
    // tests see the usual one.
    CsgDrawContext::SetTextureSize(32);
    camera.DrawImagePlane(m_context.get());
    // The reload releases the old texture under the same key, so the record must be looked up
    // again; the earlier pointer may no longer be valid.
    record = Display().FindTexture(21);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->requestedSize, 32);
    EXPECT_EQ(record->refCount, 1);  // the old one was released, not kept beside it
    EXPECT_EQ(camera.GetLoadedTextureSize(), 32);
    CsgDrawContext::SetTextureSize(4096);

    // SetImage releases the texture; an unreadable file leaves the plane undrawn and is retried.
    camera.SetImage(CtvString(folder.Windows("missing.jpg")), -1, 1, -1, 1, 4, 4, 22, m_context.get());
    EXPECT_FALSE(Display().HasTexture(21));
    camera.DrawImagePlane(m_context.get());
    EXPECT_FALSE(Display().HasTexture(22));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(CameraScenes, GalleryOfCamerasWithGlyphsLabelsAndAnImagePlane)
{
    win::TemporaryFolder folder;
    const std::string path = scenetest::MakeJpeg(folder, "gallery.jpg", 160, 120);
    scenetest::ShotLens lens;
    lens.k = 0.3;
    lens.focal = 150;
    auto shot = scenetest::MakeShot(path, lens, 160, 120);

    // The view looks through the shot's camera: its photograph fills the view, its label sits in
    // the corner, and the glyphs of three other cameras stand in front.
    CsgShotCamEditor(&m_view).SetFromShot(m_context.get(), shot.get());
    // The image and the viewport are both 4:3, so a window reset to the image fills the view
    // without bars or cropping.
    CsgShotCamEditor(&m_view).ResetToImage();
    CsgGroup scene;
    CsgCamera cameras[3];
    for (int i = 0; i < 3; ++i) {
        // The cameras stand at x = -2.5, 0 and 2.5, each half a unit higher than the last. Their
        // turns about Y, from 2.5 to 3.5 radians, lie around half a turn, so each glyph shows a
        // different side.
        cameras[i].GetTransformValues().SetTranslation(Vect(-2.5 + 2.5 * i, 0.5 * i - 0.5, 9));
        cameras[i].GetTransformValues().SetRotation(Vect(0.3, 2.5 + 0.5 * i, 0));
        scene.AddChild(&cameras[i]);
    }
    cameras[1].SetSelected(true);

    glClearColor(0.15f, 0.2f, 0.25f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_view.LoadView();
    // The plane is drawn in the camera's own space, so the camera's world matrix goes on top of
    // the view first. The push and pop keep it away from the glyphs, which apply their own
    // transforms.
    glPushMatrix();
    glMultMatrixd(m_view.GetWorldMatrix().m);
    m_view.DrawImagePlane(m_context.get());
    glPopMatrix();
    // Texturing has to be off for the line passes, or the glyphs would be coloured by a bound
    // texture instead of the colour set below.
    glDisable(GL_TEXTURE_2D);
    glLineWidth(2);
    CsgCameraMaterial cameraPass;
    CsgSelectionMaterial selectionPass;
    glColor3d(1, 1, 0.6);
    scene.Draw(m_context.get(), &cameraPass);
    scene.Draw(m_context.get(), &selectionPass);
    Display().SetCurrentFont(Display().CreateFont("Arial", 12));
    m_view.DrawLabel(m_context.get());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    win::Surface picture(320, 240);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            picture.Row(239 - y)[x] = 0xFF000000u | scenetest::ReadPixel(x, y);
    const std::string written = scenetest::KeepCapture(picture, "scene-cameras");
    // The test checks GL errors and that the picture was written; the pixels themselves are not
    // compared.
    EXPECT_TRUE(std::filesystem::exists(written));
}

}  // namespace
