/*
 * Stores camera records by frame number and checks how they are read back, changed and replaced.
 * Set creates or overwrites a record, and the field setters and SetParameters then work on a frame
 * that already has one. Getters that take a frame report success as a bool and write an output
 * argument, while the shortcut getters without a frame return a value read from the lowest frame.
 * Lookups also move a cache that GetCached exposes, so the order of calls matters to its result.
 */
#include <gtest/gtest.h>

#include "core/CtvCamera.h"
#include "numeric/CtvDisto1Camera.h"

namespace {

// Every field except focal keeps the record's default, so the tests can tell records apart by
// focal alone.
CtvCameraParameters ParametersWithFocal(double focal)
{
    CtvCameraParameters parameters;
    parameters.focal = focal;
    return parameters;
}

// The comparison is exact, which suits a matrix set from constants. A matrix computed by
// multiplication could miss it through rounding.
bool IsIdentity(const CtvMatrix33& m)
{
    return m.m00 == 1 && m.m01 == 0 && m.m02 == 0 && m.m10 == 0 && m.m11 == 1 && m.m12 == 0 && m.m20 == 0
        && m.m21 == 0 && m.m22 == 1;
}

TEST(CtvCamera, NewCameraAnswersFalseAndFixedShortcutValues)
{
    const CtvCamera camera;
    // The starting values differ from what the shortcut getters answer (0, false, identity), so a
    // getter that wrote a fallback before returning false would be noticed.
    const double sentinel = -7;
    double value = sentinel;
    bool flag = true;
    CtvVect2<double> point(-7, -7);
    CtvVect3<double> centre(-7, -7, -7);
    CtvMatrix33 rotation(2, 2, 2, 2, 2, 2, 2, 2, 2);
    CtvCameraParameters parameters = ParametersWithFocal(sentinel);
    CtvDisto1Camera disto;
    // With no records, -1 has no lowest frame to stand for, so it fails just like an ordinary
    // frame number.
    for (int frame : {-1, 0, 3}) {
        EXPECT_FALSE(camera.HasParameters(frame));
        EXPECT_FALSE(camera.GetParameters(parameters, frame));
        EXPECT_FALSE(camera.GetDisto1Camera(disto, frame));
        EXPECT_FALSE(camera.GetFocal(value, frame));
        EXPECT_FALSE(camera.GetRadialDistortion(value, frame));
        EXPECT_FALSE(camera.GetPixelRatio(value, frame));
        EXPECT_FALSE(camera.GetFlag(flag, frame));
        EXPECT_FALSE(camera.GetPrincipalPoint(point, frame));
        EXPECT_FALSE(camera.GetCentre(centre, frame));
        EXPECT_FALSE(camera.GetRotation(rotation, frame));
    }
    // The outputs were left untouched.
    EXPECT_EQ(value, sentinel);
    EXPECT_TRUE(flag);
    EXPECT_EQ(point.x, -7);
    EXPECT_EQ(centre.z, -7);
    EXPECT_EQ(rotation.m00, 2);
    EXPECT_EQ(parameters.focal, sentinel);

    // The shortcuts return by value and cannot report a missing record, so an empty camera answers
    // zeros, with the identity as its rotation.
    EXPECT_EQ(camera.GetFocal(), 0);
    EXPECT_FALSE(camera.GetFlag());
    EXPECT_EQ(camera.GetRadialDistortion(), 0);
    EXPECT_EQ(camera.GetPixelRatio(), 0);  // not the record's default of 1
    EXPECT_EQ(camera.GetPrincipalPoint().x, 0);
    EXPECT_EQ(camera.GetPrincipalPoint().y, 0);
    EXPECT_EQ(camera.GetCentre().x, 0);
    EXPECT_EQ(camera.GetCentre().z, 0);
    EXPECT_TRUE(IsIdentity(camera.GetRotation()));
    EXPECT_EQ(camera.GetCameraDeviceId(), 0);
}

TEST(CtvCamera, FrameMinusOneIsTheLowestFrame)
{
    CtvCamera camera;
    camera.Set(7, ParametersWithFocal(700));
    camera.Set(3, ParametersWithFocal(300));

    struct Case {
        int frame;
        bool found;
        double focal;
    };
    // Frame 5 lies between the stored frames and 8 lies beyond them. Neither falls back to a
    // neighbour, because apart from -1 a frame must match exactly.
    const Case cases[] = {{-1, true, 300}, {3, true, 300}, {7, true, 700}, {5, false, 0}, {8, false, 0}};
    for (const Case& c : cases) {
        // Reset for each case, so the expected 0 of a missing frame shows that the output was not
        // written.
        double focal = 0;
        EXPECT_EQ(camera.GetFocal(focal, c.frame), c.found) << c.frame;
        EXPECT_EQ(focal, c.focal) << c.frame;
    }
    EXPECT_EQ(camera.GetFocal(), 300);

    // A failed lookup leaves the cache on the last frame found.
    double focal = 0;
    ASSERT_TRUE(camera.GetFocal(focal, 7));
    ASSERT_FALSE(camera.GetFocal(focal, 5));
    EXPECT_EQ(camera.GetCached().focal, 700);
}

TEST(CtvCamera, SettersChangeOnlyFramesThatHaveParameters)
{
    CtvCamera camera;
    // A setter does not create a record: after the refusal neither frame 2 nor the lowest frame
    // exists.
    EXPECT_FALSE(camera.SetFocal(900, 2));
    EXPECT_FALSE(camera.HasParameters(2));
    EXPECT_FALSE(camera.HasParameters(-1));

    camera.Set(2, CtvCameraParameters());
    EXPECT_TRUE(camera.SetFocal(900, 2));
    // Frame 2 is the only record, so -1 resolves to it and the flag is read back from frame 2
    // below.
    EXPECT_TRUE(camera.SetFlag(true, -1));
    EXPECT_TRUE(camera.SetRadialDistortion(-0.1, 2));
    EXPECT_TRUE(camera.SetPixelRatio(1.25, 2));
    EXPECT_TRUE(camera.SetPrincipalPoint(CtvVect2<double>(320, 240), 2));
    EXPECT_TRUE(camera.SetCentre(CtvVect3<double>(1, 2, 3), 2));
    // The matrix is not symmetric, so checking m01 for -1 would reveal a transposed copy, which
    // would hold 1 there.
    const CtvMatrix33 quarterTurn(0, -1, 0, 1, 0, 0, 0, 0, 1);
    EXPECT_TRUE(camera.SetRotation(quarterTurn, 2));
    EXPECT_FALSE(camera.SetRotation(quarterTurn, 4));

    CtvCameraParameters stored;
    ASSERT_TRUE(camera.GetParameters(stored, 2));
    EXPECT_EQ(stored.focal, 900);
    EXPECT_TRUE(stored.flag);
    EXPECT_EQ(stored.radialDistortion, -0.1);
    EXPECT_EQ(stored.pixelRatio, 1.25);
    EXPECT_EQ(stored.principalPoint.x, 320);
    EXPECT_EQ(stored.centre.y, 2);
    EXPECT_EQ(stored.rotation.m01, -1);
    EXPECT_EQ(camera.GetPixelRatio(), 1.25);
    EXPECT_EQ(camera.GetCentre().z, 3);

    // The working camera is the one the parameters describe.
    CtvDisto1Camera disto;
    ASSERT_TRUE(camera.GetDisto1Camera(disto, 2));
    const CtvDisto1Camera expected = stored.GetDisto1Camera();
    // The direction is off the axis with unequal x and y, so a difference in focal, distortion,
    // pixel ratio or rotation would shift the pixel.
    const CtvVect2<double> seen = disto.Project(CtvVect3<double>(0.1, -0.2, 1));
    const CtvVect2<double> wanted = expected.Project(CtvVect3<double>(0.1, -0.2, 1));
    EXPECT_EQ(seen.x, wanted.x);
    EXPECT_EQ(seen.y, wanted.y);

    // SetParameters replaces the whole record, so the flag set earlier drops back to the default
    // false.
    CtvCameraParameters replacement = ParametersWithFocal(111);
    EXPECT_TRUE(camera.SetParameters(replacement, -1));
    EXPECT_EQ(camera.GetFocal(), 111);
    EXPECT_FALSE(camera.GetFlag());
}

TEST(CtvCamera, SetWithMinusOneAddsThatKeyAsTheLowestFrame)
{
    CtvCamera camera;
    camera.Set(0, ParametersWithFocal(100));
    camera.Set(1, ParametersWithFocal(101));
    // Set takes -1 literally as a key, while lookups read it as the lowest frame. The two agree
    // afterwards because -1 sorts below 0 and 1.
    camera.Set(-1, ParametersWithFocal(99));
    EXPECT_EQ(camera.GetCached().focal, 99);

    double focal = 0;
    ASSERT_TRUE(camera.GetFocal(focal, -1));
    EXPECT_EQ(focal, 99);
    EXPECT_EQ(camera.GetFocal(), 99);
    ASSERT_TRUE(camera.GetFocal(focal, 0));
    EXPECT_EQ(focal, 100);

    camera.Set(-1, ParametersWithFocal(98));  // now an overwrite
    EXPECT_EQ(camera.GetFocal(), 98);
}

TEST(CtvCamera, KeepsItsCameraDeviceId)
{
    CtvCamera camera;
    // The id belongs to the camera and not to a frame, so Clear drops the records but keeps the
    // id.
    camera.SetCameraDeviceId(0x03000002);
    EXPECT_EQ(camera.GetCameraDeviceId(), 0x03000002);
    camera.Set(0, CtvCameraParameters());
    camera.Clear();
    EXPECT_EQ(camera.GetCameraDeviceId(), 0x03000002);
}

}  // namespace
