// The shot camera editor (binding a camera to a shot, keeping its window inside the image) and the
// free camera editor (gestures from a saved state, looking, framing, image planes from files).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/CtvDatabase.h"
#include "scene/CsgBox.h"
#include "scene/CsgCamera.h"
#include "scene/CsgDrawContext.h"
#include "scene/CsgFreeCamEditor.h"
#include "scene/CsgShotCamEditor.h"
#include "scene/tests/CameraTestSupport.h"
#include "scene/tests/SceneExpect.h"

namespace {

using Vect = CtvVect3<double>;
using scenetest::ExpectNear;

struct Frustum {
    double l, r, b, t;
};

// The window lies on the near plane, so its values scale with the near distance: a half-height of
// 0.3 seen at distance 1 reads as 0.3 times near here. Near and far are fetched only because the
// call returns all six values.
Frustum GetWindow(const CsgCamera& camera)
{
    Frustum f;
    double n, far;
    camera.GetFrustum(f.l, f.r, f.b, f.t, n, far);
    return f;
}

// Maps the node's local origin through its whole world transform, so the result also covers
// rotation about a pivot, which the translation value alone would not show.
Vect Origin(CsgCamera& camera)
{
    return camera.TransformPoint(Vect(0, 0, 0), CsgTransformed::kWorld);
}

class ShotCameras : public ::testing::Test {
protected:
    // The lens keeps its default focal length of 200 pixels, and MakeShot puts the principal point
    // at (80, 60), the middle of the 160 x 120 image. The expected values 60 / 200 and 80 / 200
    // below come from these numbers. The three unequal angles make a swapped axis or a transposed
    // rotation show up.
    std::unique_ptr<CtvShot> Shot(const Vect& centre, double k = 0)
    {
        scenetest::ShotLens lens;
        lens.centre = centre;
        lens.angles = Vect(0.05, 0.1, -0.2);
        lens.k = k;
        return scenetest::MakeShot(m_path, lens, 160, 120);
    }

    // The folder must stay declared before the path: members are initialised in order of
    // declaration, and MakeJpeg writes into the folder. Each test gets its own fixture, and so its
    // own folder and image.
    win::TemporaryFolder m_folder;
    std::string m_path = scenetest::MakeJpeg(m_folder, "shot.jpg", 160, 120);
};

TEST_F(ShotCameras, ACameraAtTheShotsOwnCentreIsNotDrawnAndIsLocked)
{
    CsgCamera view;
    CsgDrawContext context(&view);
    // Both centres give a camera with an image, and the viewing camera is a different node, so
    // only the centre can decide the drawing. Exactly (0, 0, 0) hides the glyph, while a shift of
    // 0.001 along Z is enough to show it.
    for (const Vect& centre : {Vect(0, 0, 0), Vect(0, 0, 1e-3)}) {
        auto shot = Shot(centre, 0.05);
        CsgCamera camera;
        CsgShotCamEditor editor(&camera);
        editor.SetFromShot(&context, shot.get());
        EXPECT_TRUE(camera.HasImage());
        EXPECT_TRUE(camera.IsLocked());
        EXPECT_EQ(camera.GetLabel(), CtvString("label"));
        EXPECT_EQ(editor.GetShotId(), shot->GetId());
        EXPECT_EQ(camera.GetImagePath(), CtvString(m_path));
        EXPECT_EQ(camera.ShouldDraw(&context), centre.z != 0) << centre.z;
        ExpectNear(Origin(camera), centre, 1e-12);
    }
}

TEST_F(ShotCameras, TheNodeLooksWhereTheShotCameraLooks)
{
    auto shot = Shot(Vect(1, 2, 3));
    CsgCamera camera;
    CsgShotCamEditor(&camera).UpdateFromShot(shot.get());
    // The shot camera looks down its +Z with Y down; the node down its -Z with Y up.
    const CtvMatrix33 worldToCamera = shot->GetCamera().GetRotation();
    // The rotation takes world to camera, so its transpose, which is the inverse of a rotation,
    // brings the shot camera's axes back into world space, where the node's directions can be
    // compared with them.
    const Vect shotView = worldToCamera.TransposeTimes(Vect(0, 0, 1));
    const Vect shotDown = worldToCamera.TransposeTimes(Vect(0, 1, 0));
    ExpectNear(camera.TransformDirection(Vect(0, 0, -1), CsgTransformed::kWorld), shotView, 1e-12);
    ExpectNear(camera.TransformDirection(Vect(0, -1, 0), CsgTransformed::kWorld), shotDown, 1e-12);

    // The image plane spans the image seen through the focal length at the plane's distance.
    double xmin, xmax, ymin, ymax;
    camera.GetImagePlaneWindow(xmin, xmax, ymin, ymax);
    // Half the image height is 60 pixels and the focal length is 200, so the plane reaches 0.3 of
    // its distance upwards and, with 80 pixels of half-width, 0.4 of it sideways.
    EXPECT_NEAR(ymax, camera.GetImagePlaneDistance() * 60 / 200, 1e-9);
    EXPECT_NEAR(xmax, camera.GetImagePlaneDistance() * 80 / 200, 1e-9);
    // The principal point is the image centre, so the two sides must be exact negatives of each
    // other; no tolerance is given.
    EXPECT_EQ(xmin, -xmax);
    const Frustum f = GetWindow(camera);
    EXPECT_NEAR(f.t, camera.GetNear() * 60 / 200, 1e-12);  // the field of view of the image
}

TEST_F(ShotCameras, PansStopAtTheImageBorderAndWideWindowsAreCentred)
{
    auto shot = Shot(Vect(1, 0, 0));
    CsgCamera camera;
    CsgShotCamEditor editor(&camera);
    editor.SetFromShot(nullptr, shot.get());
    // This is the proportion of the 160 x 120 image, so the window and the image have the same
    // shape in the first half of the test and the clamping is not mixed up with a change of
    // aspect.
    editor.SetAspectRatio(4.0 / 3);
    double xmin, xmax, ymin, ymax;
    camera.GetImagePlaneWindow(xmin, xmax, ymin, ymax);

    // A window of a quarter of the image, panned far to the top right, stops in that corner.
    const double s = camera.GetNear() / camera.GetImagePlaneDistance();
    editor.SetFrustumClamped(xmin * s / 4, xmax * s / 4, ymin * s / 4, ymax * s / 4);
    // The pan overshoots the image on both axes. The clamp must then move the window back as a
    // whole: the right and top edges meet the border, while width and height stay at a quarter of
    // the image's, as the four checks below demand.
    editor.PanImage(xmax * 10, ymax * 10);
    Frustum f = GetWindow(camera);
    EXPECT_NEAR(f.r, xmax * s, 1e-12);
    EXPECT_NEAR(f.t, ymax * s, 1e-12);
    EXPECT_NEAR(f.r - f.l, (xmax - xmin) * s / 4, 1e-12);
    EXPECT_NEAR(f.t - f.b, (ymax - ymin) * s / 4, 1e-12);

    // Taller than the image: cut to its height. Wider than the image: centred on its axis.
    editor.ResetToImage();
    f = GetWindow(camera);
    EXPECT_NEAR(f.b, ymin * s, 1e-12);
    EXPECT_NEAR(f.t, ymax * s, 1e-12);
    editor.SetAspectRatio(3.0);
    // SetWindow takes left, top, right, bottom, unlike the left, right, bottom, top of
    // SetFrustumClamped. With aspect 3 and the full image height, the half-width at distance 1 is
    // 0.9 against the image's 0.4, so no position can keep the window inside. The 0.001 shift
    // would remain visible in l and r if the window were not centred.
    editor.SetWindow(xmin * s + 0.001, ymax * s, xmax * s + 0.001, ymin * s);
    f = GetWindow(camera);
    EXPECT_NEAR(f.l, -f.r, 1e-15);
    EXPECT_NEAR(f.r - f.l, 3 * (ymax - ymin) * s, 1e-12);
}

TEST_F(ShotCameras, FittingAPointBoxGivesTheSmallestWindow)
{
    auto shot = Shot(Vect(0, 0, 0));
    CsgCamera camera;
    CsgShotCamEditor editor(&camera);
    editor.SetFromShot(nullptr, shot.get());
    // The camera looks down its own -Z, so this point is on the view axis five units ahead,
    // whatever the shot's angles are. The fitted window must therefore be centred on zero.
    const Vect ahead = camera.TransformPoint(Vect(0, 0, -5), CsgTransformed::kWorld);
    editor.FitBox(CsgBox(ahead, Vect(0, 0, 0)));
    const Frustum f = GetWindow(camera);
    // A box without size would give a window of zero width and height, from which no projection
    // can be built. The half-size stops at 0.0001 on the near plane, on both axes alike.
    EXPECT_NEAR(f.l, -0.0001, 1e-12);
    EXPECT_NEAR(f.r, 0.0001, 1e-12);
    EXPECT_NEAR(f.b, -0.0001, 1e-12);
    EXPECT_NEAR(f.t, 0.0001, 1e-12);
}

TEST_F(ShotCameras, CamerasAndShotsFindEachOther)
{
    CtvDatabase database(false);
    // The temporary unique_ptr has to give up the shot here; otherwise it would delete the shot at
    // the end of this statement, before the database gets the pointer.
    auto* shot = Shot(Vect(1, 1, 1)).release();
    database.AddShot(shot, false);
    auto* camera = new CsgCamera;
    auto* other = new CsgCamera;
    // The unbound camera goes in first, so a search that took the first camera in the database,
    // without comparing shot ids, would return the wrong one.
    database.AddEntity(other, false);
    database.AddEntity(camera, false);
    CsgShotCamEditor(camera).SetFromShot(nullptr, shot);
    EXPECT_EQ(CsgShotCamEditor::FindCameraOfShot(shot->GetId(), database), camera);
    EXPECT_EQ(CsgShotCamEditor::FindCameraOfShot(shot->GetId() + 1, database), nullptr);
    EXPECT_EQ(CsgShotCamEditor::FindShotOfCamera(*camera, database), shot);

    // This camera was never given a shot by the editor. The lookup must answer null for it and not
    // fall back to the one shot in the database.
    CsgCamera unbound;
    unbound.SetImage("", 0, 0, 0, 0, 0, 0, -1, nullptr);
    EXPECT_EQ(CsgShotCamEditor::FindShotOfCamera(unbound, database), nullptr);
}

TEST(FreeCameras, DollyStopsHalfAUnitFromTheCentreOfInterest)
{
    CsgCamera camera;
    CsgFreeCamEditor editor(&camera);
    // Dolly works on the saved state, so a gesture has to begin with SaveState. The amount is a
    // fraction of the saved distance: -0.5 takes 10 to 5, and -1 would take it to 0, where the
    // view direction is lost, so it is held at 0.5.
    editor.SaveState();
    editor.Dolly(-0.5);
    EXPECT_NEAR(camera.GetDistanceToCentreOfInterest(), 5, 1e-12);
    editor.Dolly(-1);  // from the saved state again
    EXPECT_NEAR(camera.GetDistanceToCentreOfInterest(), 0.5, 1e-12);
    ExpectNear(Origin(camera), Vect(0, 0, 0.5), 1e-12);
    ExpectNear(camera.GetCentreOfInterest(), Vect(0, 0, 0), 1e-12);
    editor.RestoreState();
    // The tolerance is 0: restoring must bring back the saved values themselves and not undo the
    // movement by calculation, which could leave a rounding error.
    ExpectNear(Origin(camera), Vect(0, 0, 10), 0);
}

TEST(FreeCameras, OrbitTurnsAboutTheCentreOfInterest)
{
    CsgCamera camera;
    camera.GetTransformValues().SetTranslation(Vect(1, 2, 10));
    CsgFreeCamEditor editor(&camera);
    editor.SaveState();
    const CsgMatrix44 before = camera.GetWorldMatrix();
    // An orbit of nothing still moves the rotate pivot to the centre of interest. The world matrix
    // must be the same before and after, or the camera would jump when a gesture starts.
    editor.Orbit(0, 0);
    const CsgMatrix44 after = camera.GetWorldMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(after.m[i], before.m[i], 1e-9);
    // The pivot is in the camera's own space: ten units ahead of (1, 2, 10) is the world point (1,
    // 2, 0).
    ExpectNear(camera.GetTransformValues().GetRotatePivot(), Vect(0, 0, -10), 1e-9);

    const double quarter = std::acos(-1.0) / 2;
    // The eye stands at (0, 0, 10) from the centre (1, 2, 0). A quarter turn about Y carries that
    // offset to (10, 0, 0), which puts the eye at (11, 2, 0).
    editor.Orbit(quarter, 0);  // about world Y
    ExpectNear(camera.GetCentreOfInterest(), Vect(1, 2, 0), 1e-9);
    ExpectNear(Origin(camera), Vect(11, 2, 0), 1e-9);
    editor.Orbit(quarter, 0.3);  // the same turn again from the saved state, tilted
    ExpectNear(camera.GetCentreOfInterest(), Vect(1, 2, 0), 1e-9);
    EXPECT_NEAR(camera.GetDistanceToCentreOfInterest(), 10, 1e-9);
}

TEST(FreeCameras, LookAtPointsTheViewAtTheTarget)
{
    struct Case {
        Vect position;
        Vect target;
        Vect up;
    };
    // A zero up vector asks for the camera's own up. In the last two cases up is parallel to the
    // view, so their cross product is zero and normalising it would divide by zero; the finite
    // check below catches that. The last up also has length 3, so unit length is not required.
    const Case cases[] = {
        {Vect(0, 0, 10), Vect(3, -2, 1), Vect(0, 0, 0)},  // the camera's own up
        {Vect(4, 5, 6), Vect(0, 0, 0), Vect(0, 0, 1)},
        {Vect(0, 10, 0), Vect(0, 0, 0), Vect(0, 1, 0)},  // up along the view
        {Vect(0, 0, 10), Vect(0, 0, -10), Vect(0, 0, 3)},  // up along the view again
    };
    for (const Case& c : cases) {
        CsgCamera camera;
        camera.GetTransformValues().SetTranslation(c.position);
        CsgFreeCamEditor(&camera).LookAt(c.target, c.up);
        const Vect r = camera.GetTransformValues().GetRotation();
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.z));
        // This holds only if both the direction and the distance are right. In the first case the
        // offset is (3, -2, -9), so the distance must become the root of 94, about 9.70.
        ExpectNear(camera.GetCentreOfInterest(), c.target, 1e-9);
        const Vect d = c.target - c.position;
        EXPECT_NEAR(camera.GetCentreOfInterestDistance(), std::sqrt(d.Dot(d)), 1e-9);
    }

    // Its own position: the camera first steps aside by (5, 5, 5).
    CsgCamera camera;
    // A new camera stands at (0, 0, 10), so the target gives no direction to look along. After the
    // step aside the distance is the root of 75, about 8.66, and the view can be aimed normally.
    CsgFreeCamEditor(&camera).LookAt(Vect(0, 0, 10), Vect(0, 0, 0));
    ExpectNear(Origin(camera), Vect(5, 5, 15), 1e-12);
    ExpectNear(camera.GetCentreOfInterest(), Vect(0, 0, 10), 1e-9);
}

TEST(FreeCameras, TrackRollFrameAndTheFrustumSettings)
{
    CsgCamera camera;
    CsgFreeCamEditor editor(&camera);
    editor.Track(1, 2);
    ExpectNear(Origin(camera), Vect(1, 2, 10), 1e-12);
    // Rolling turns the camera about its view axis, so the view direction and the position stay as
    // they were. A positive angle turns the camera's right axis from +X towards -Y.
    editor.Roll(0.25);
    ExpectNear(camera.TransformDirection(Vect(0, 0, -1), CsgTransformed::kWorld), Vect(0, 0, -1), 1e-12);
    ExpectNear(camera.TransformDirection(Vect(1, 0, 0), CsgTransformed::kWorld), Vect(std::cos(0.25), -std::sin(0.25), 0),
        1e-12);
    ExpectNear(Origin(camera), Vect(1, 2, 10), 1e-12);

    // Framing a box of size 2 fits twice its size into the window's height.
    CsgCamera framed;
    CsgFreeCamEditor framer(&framed);
    framer.Frame(CsgBox(Vect(1, 1, 1), Vect(2, 1, 1)));
    const Frustum f = GetWindow(framed);
    // At distance d the window shows d times t / near above its centre. Setting that to 2 makes
    // the full height 4, twice the box's largest side. With a new camera's 0.003259 / 0.01 the
    // distance is about 6.14.
    const double distance = 2 / (f.t / framed.GetNear());
    ExpectNear(framed.GetCentreOfInterest(), Vect(1, 1, 1), 1e-9);
    EXPECT_NEAR(framed.GetDistanceToCentreOfInterest(), distance, 1e-9);

    // The angle is in degrees and covers the full height: half of 90 is 45, whose tangent is 1, so
    // the top edge equals the near distance.
    editor.SetFieldOfView(90);
    Frustum w = GetWindow(camera);
    EXPECT_NEAR(w.t, camera.GetNear(), 1e-15);
    editor.SetAspectRatio(2);
    w = GetWindow(camera);
    EXPECT_NEAR(w.r, 2 * w.t, 1e-15);
    // The focal length in pixels is half the height over the tangent of the half angle: 240 / 1
    // for a height of 480. The call below takes the same pair back to an angle.
    EXPECT_NEAR(editor.GetFocalForHeight(480), 240, 1e-9);
    editor.SetFieldOfViewFromFocal(240, 480);
    EXPECT_NEAR(GetWindow(camera).t, camera.GetNear(), 1e-15);
}

TEST_F(ShotCameras, AFreeCopyOfAShotCameraIsUnlockedWithoutImage)
{
    auto shot = Shot(Vect(1, 2, 3));
    CsgCamera bound;
    CsgShotCamEditor(&bound).SetFromShot(nullptr, shot.get());
    CsgCamera copy;
    CsgFreeCamEditor(&copy).CopyFromCamera(bound, shot.get());
    EXPECT_EQ(copy.GetName(), CtvString("label (Unlocked)"));
    EXPECT_FALSE(copy.HasImage());
    EXPECT_FALSE(copy.IsLocked());
    ExpectNear(Origin(copy), Vect(1, 2, 3), 1e-12);

    CsgCamera plain;
    // The copy is reused on purpose of the check: its earlier name must be replaced, not extended.
    // Without a shot the name comes from the source node, here the default "Camera".
    CsgFreeCamEditor(&copy).CopyFromCamera(plain, nullptr);
    EXPECT_EQ(copy.GetName(), CtvString("Camera (Unlocked)"));

    CsgFreeCamEditor(&copy).SetPoseFromCamera(shot->GetCamera());
    ExpectNear(Origin(copy), Vect(1, 2, 3), 1e-12);
}

TEST_F(ShotCameras, ImagesFromFilesSetThePlaneOrChangeNothing)
{
    CsgCamera camera;
    CsgFreeCamEditor editor(&camera);
    for (const std::string& path : {std::string(), m_folder.Windows("missing.jpg"), m_folder.Windows("bad.jpg")}) {
        // The file is made just before its turn. ImageMagick's TXT output is a text listing of
        // pixels, so the file exists under a .jpg name but cannot be decoded as a JPEG, unlike the
        // missing one.
        if (path.find("bad") != std::string::npos)
            image_test::Convert("-size 4x4 xc:red TXT:'" + m_folder.Posix("bad.jpg") + "'");
        editor.SetImageFromFile(nullptr, path.c_str(), 5);
        EXPECT_FALSE(camera.HasImage()) << path;
        EXPECT_TRUE(camera.GetImagePath().IsEmpty());
        // Key 5 was passed in, but a failed load must leave the old key along with the old path,
        // so a camera never holds the key of an image it does not have.
        EXPECT_EQ(camera.GetTextureKey(), 0);
    }
    editor.SetImageFromFile(nullptr, m_path.c_str(), 5);
    ASSERT_TRUE(camera.HasImage());
    EXPECT_EQ(camera.GetImageWidth(), 160);
    EXPECT_EQ(camera.GetTextureKey(), 5);
    double xmin, xmax, ymin, ymax;
    camera.GetImagePlaneWindow(xmin, xmax, ymin, ymax);
    const Frustum f = GetWindow(camera);
    // With no shot there is no focal length to size the plane. Its height comes from the current
    // window, extended from the near plane to the plane's distance, and its width follows from the
    // pixel proportions, 160 / 120.
    EXPECT_NEAR(ymax, f.t * camera.GetImagePlaneDistance() / camera.GetNear(), 1e-9);
    EXPECT_NEAR(xmax, ymax * 160 / 120, 1e-9);
}

}  // namespace
