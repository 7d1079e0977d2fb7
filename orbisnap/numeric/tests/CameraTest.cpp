/*
 * Tests the camera parameters and the camera with one distortion coefficient: pose, intrinsics,
 * distortion, rays, residuals and recovery from a projection matrix. Many cases start from
 * SomeCamera and compare a result with one derived by another route, or run an operation and its
 * inverse. Exact comparisons are used where a value must pass through unchanged, tolerances where
 * rounding enters.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "numeric/CtvCameraParameters.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/tests/support/ExpectMatrixNear.h"

namespace {

// Three unequal angles give a rotation without symmetry, so a transposed matrix does not pass for
// the right one.
CtvMatrix33 SomeRotation()
{
    CtvMatrix33 r;
    r.SetFromAnglesZYX(0.3, -0.2, 0.7);
    return r;
}

// A camera with every part set: pose, focal length, pixel ratio, off-centre principal point, k.
CtvDisto1Camera SomeCamera(double k)
{
    // Focal length 700 and pixel ratio 1.1 make the vertical scale 770, a number that recurs in
    // the expectations below.
    return CtvDisto1Camera(CtvVect3<double>(1, 2, 3), SomeRotation(), 700, 1.1, 330, 250, k);
}

TEST(CtvCameraParameters, DefaultsGiveTheStandardCamera)
{
    const CtvDisto1Camera camera = CtvCameraParameters().GetDisto1Camera();
    const CtvMatrix23 k = camera.GetIntrinsics();
    EXPECT_DOUBLE_EQ(k.k00, 622.222);
    EXPECT_EQ(k.k01, 0);
    EXPECT_EQ(k.k02, 0);
    EXPECT_EQ(k.k10, 0);
    EXPECT_DOUBLE_EQ(k.k11, 622.222);
    EXPECT_EQ(k.k12, 0);
    EXPECT_EQ(camera.GetDistortionCoefficient(), 0);
    ExpectMatrixNear(camera.frame.GetRotation(), CtvMatrix33(), 0);
    EXPECT_EQ(camera.frame.t0, 0);
    // A point on the optical axis must land on the principal point, here (0, 0).
    const CtvVect2<double> origin = camera.Project(CtvVect3<double>(0, 0, 1));
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    // With x/z = 1 the pixel offset equals the focal length.
    const CtvVect2<double> p = camera.Project(CtvVect3<double>(1, 0, 1));
    EXPECT_DOUBLE_EQ(p.x, 622.222);
    EXPECT_EQ(p.y, 0);
}

TEST(CtvCameraParameters, PoseAndIntrinsicsReachTheWorkingCamera)
{
    CtvCameraParameters params(330, 250, 700, 0.05, SomeRotation());
    params.centre = CtvVect3<double>(1, 2, 3);
    params.pixelRatio = 1.1;
    const CtvDisto1Camera camera = params.GetDisto1Camera();
    // A world point in front of the camera lands where the frame [R, −R·c] and K put it.
    const CtvVect3<double> world(2, 1, 9);
    // The expected camera coordinates come straight from R·(world − centre), independently of the
    // translation stored in the camera's frame.
    const CtvVect3<double> xc = SomeRotation() * (world - params.centre);
    const CtvVect2<double> pixel = camera.Project(camera.frame.GetRotation() * world + camera.frame.GetColumn(3));
    // Undoes K by hand to get the observed point in normalised coordinates; the vertical scale is
    // 1.1·700 = 770.
    const CtvVect2<double> observed((pixel.x - 330) / 700, (pixel.y - 250) / (1.1 * 700));
    // The distortion model takes the observed point to the ideal one: ideal = observed·(1 + k·r²),
    // with r the observed radius. Multiplying by this factor must therefore give x/z and y/z.
    const double g = 1 + 0.05 * (observed.x * observed.x + observed.y * observed.y);
    EXPECT_NEAR(observed.x * g, xc.x / xc.z, 1e-12);
    EXPECT_NEAR(observed.y * g, xc.y / xc.z, 1e-12);

    CtvCameraParameters copy = params;
    EXPECT_TRUE(copy == params);
    copy.flag = true;
    EXPECT_FALSE(copy == params);
    copy = params;
    // One step to the neighbouring double must already break equality, so the comparison is exact
    // and has no tolerance.
    copy.rotation.m21 = std::nextafter(copy.rotation.m21, 1.0);
    EXPECT_FALSE(copy == params);
}

TEST(CtvDisto1Camera, DistortSolvesTheCubicOnEveryBranch)
{
    struct Case {
        double k, x, expected;
    };
    // Each expected value d solves k·d³ + d = x. For k = 0.1 and d = 0.488353 that is 0.011647 +
    // 0.488353 = 0.5. For k = −0.1 the largest ideal radius is 2/(3·√0.3) ≈ 1.217, so x = 1 lies
    // within it and x = 3 beyond it; there d = −4.150639 gives 7.150639 − 4.150639 = 3.
    const Case cases[] = {
        {0.1, 0.5, 0.488353},  // one real root
        {-0.1, 1, 1.153467},  // negative discriminant: the smallest positive of three roots
        {-0.1, 3, -4.150639},  // beyond the model's largest radius: the only, negative, root
    };
    for (const Case& c : cases) {
        CtvDisto1Camera camera;
        camera.distortion = c.k;
        const CtvVect2<double> d = camera.Distort(CtvVect2<double>(c.x, 0));
        EXPECT_NEAR(d.x, c.expected, 1e-6) << "k " << c.k << " x " << c.x;
        EXPECT_EQ(d.y, 0);
        // Putting the root back into the cubic checks it far more tightly than the six printed
        // decimals can.
        EXPECT_NEAR(c.k * d.x * d.x * d.x + d.x - c.x, 0, 1e-12);
        EXPECT_NEAR(camera.Undistort(d).x, c.x, 1e-12);
    }
}

TEST(CtvDisto1Camera, NoDistortionOrTheCentreLeavesPointsUnchanged)
{
    CtvDisto1Camera camera;
    const CtvVect2<double> p(0.3, -0.7);
    EXPECT_EQ(camera.Distort(p).x, p.x);
    EXPECT_EQ(camera.Distort(p).y, p.y);
    EXPECT_EQ(camera.Undistort(p).x, p.x);
    EXPECT_EQ(camera.Undistort(p).y, p.y);
    // The radius is 0 here, so a scale formed as a ratio of radii would be 0/0. Comparing with 0
    // also excludes NaN, which is unequal to everything.
    for (double k : {-0.3, 0.2, 5.0}) {
        camera.distortion = k;
        EXPECT_EQ(camera.Distort(CtvVect2<double>(0, 0)).x, 0);
        EXPECT_EQ(camera.Undistort(CtvVect2<double>(0, 0)).y, 0);
    }
}

TEST(CtvDisto1Camera, UndistortInvertsDistortWithinTheModelsReach)
{
    // The bound is slightly above 0.3 so that rounding in the repeated additions does not drop the
    // last value. The same rounding can leave a tiny non-zero number in place of k = 0, hence the
    // skip by magnitude.
    for (double k = -0.3; k <= 0.3001; k += 0.05) {
        if (std::fabs(k) < 1e-9)
            continue;
        // For k < 0 the ideal radius cannot exceed (2/3)/√(−3k).
        const double reach = k < 0 ? 2 / (3 * std::sqrt(-3 * k)) : 2.0;
        CtvDisto1Camera camera;
        camera.distortion = k;
        // The ideal radius r = d + k·d³ peaks at d = 1/√(−3k), where its slope is zero and
        // inversion loses precision, so the radii stop at 95 % of the reach. For k = −0.3 the
        // reach is about 0.703 and the last radius tried is 0.65.
        for (double r = 0.05; r < 0.95 * reach; r += 0.05) {
            for (double angle = 0; angle < 6.28; angle += 0.7) {
                const CtvVect2<double> u(r * std::cos(angle), r * std::sin(angle));
                const CtvVect2<double> back = camera.Undistort(camera.Distort(u));
                EXPECT_NEAR(back.x, u.x, 1e-9) << "k " << k << " r " << r;
                EXPECT_NEAR(back.y, u.y, 1e-9) << "k " << k << " r " << r;
            }
        }
    }
}

TEST(CtvDisto1Camera, SetChangesOnlyTheFlaggedParts)
{
    CtvDisto1Camera camera = SomeCamera(0.02);
    camera.intrinsics.k01 = 5;  // a skew, which any change of the intrinsics drops
    camera.intrinsics.k10 = 3;
    const CtvVect3<double> none(0);
    const CtvVect2<double> noPoint(0);

    CtvDisto1Camera ratio = camera;
    // Each flag is followed by the value it enables, in the order centre, rotation, focal length,
    // pixel ratio, principal point, k; a value behind a false flag must be ignored. Ratio 2 on the
    // kept focal length 700 gives k11 = 1400.
    ratio.Set(false, none, false, CtvMatrix33(), false, 0, true, 2.0, false, noPoint, false, 0);
    EXPECT_EQ(ratio.intrinsics.k00, 700);
    EXPECT_EQ(ratio.intrinsics.k11, 1400);
    EXPECT_EQ(ratio.intrinsics.k02, 330);
    EXPECT_EQ(ratio.intrinsics.k12, 250);
    EXPECT_EQ(ratio.intrinsics.k01, 0);
    EXPECT_EQ(ratio.intrinsics.k10, 0);
    EXPECT_EQ(ratio.distortion, 0.02);

    CtvDisto1Camera k = camera;
    // A change of k alone is not a change of the intrinsics, so the skew of 5 must survive.
    k.Set(false, none, false, CtvMatrix33(), false, 0, false, 0, false, noPoint, true, -0.1);
    EXPECT_EQ(k.distortion, -0.1);
    EXPECT_EQ(k.intrinsics.k01, 5);
    EXPECT_EQ(k.frame.t1, camera.frame.t1);

    CtvDisto1Camera moved = camera;
    // Moving the centre while keeping the rotation requires a new translation −R·c. GetCenter
    // derives the centre from the frame, so it shows whether that was done.
    moved.Set(true, CtvVect3<double>(-4, 0, 2), false, CtvMatrix33(), false, 0, false, 0, false, noPoint, false, 0);
    ExpectMatrixNear(moved.frame.GetRotation(), SomeRotation(), 1e-14);
    const CtvVect3<double> centre = moved.GetCenter();
    EXPECT_NEAR(centre.x, -4, 1e-12);
    EXPECT_NEAR(centre.y, 0, 1e-12);
    EXPECT_NEAR(centre.z, 2, 1e-12);
    EXPECT_EQ(moved.intrinsics.k01, 5);

    CtvDisto1Camera focal = camera;
    // The old ratio is 770/700 = 1.1, so halving the focal length must bring k11 to 385.
    focal.Set(false, none, false, CtvMatrix33(), true, 350, false, 0, false, noPoint, false, 0);
    EXPECT_EQ(focal.intrinsics.k00, 350);
    EXPECT_NEAR(focal.intrinsics.k11, 350 * 1.1, 1e-12);  // the ratio is kept
    EXPECT_EQ(focal.intrinsics.k02, 330);
}

TEST(CtvDisto1Camera, CentreAndTransferFollowThePose)
{
    const CtvDisto1Camera camera = SomeCamera(0.03);
    const CtvVect3<double> centre = camera.GetCenter();
    EXPECT_NEAR(centre.x, 1, 1e-12);
    EXPECT_NEAR(centre.y, 2, 1e-12);
    EXPECT_NEAR(centre.z, 3, 1e-12);
    // The transfer from a camera to itself is the identity.
    ExpectMatrixNear(CtvDisto1Camera::TransferToCamera(camera, camera), CtvMatrix33(), 1e-12);
    ExpectMatrixNear(camera.GetCameraToWorldRotation(), SomeRotation().Transpose(), 1e-15);

    // Between two cameras on one centre, the transfer carries a pixel to where the second camera
    // sees the first one's ray (no distortion).
    const CtvDisto1Camera first = SomeCamera(0);
    CtvMatrix33 turn;
    turn.SetFromAnglesZYX(0.1, 0.25, -0.05);
    // The centre is the same as that of the first camera. Without this, a pixel's place in the
    // second image would depend on the depth of the point and no single 3x3 matrix could map it.
    const CtvDisto1Camera second(CtvVect3<double>(1, 2, 3), turn * SomeRotation(), 500, 1, 320, 240, 0);
    const CtvVect2<double> p(100, 400);
    CtvVect2<double> mapped;
    // ASSERT ends the test here on failure, because mapped holds no meaningful point for the
    // comparisons that follow.
    ASSERT_TRUE(CtvMatrix33::ApplyHomography(CtvDisto1Camera::TransferToCamera(first, second), p, mapped));
    const CtvVect2<double> expected = second.DirectionToPixel(first.PixelToDirection(p));
    EXPECT_NEAR(mapped.x, expected.x, 1e-9);
    EXPECT_NEAR(mapped.y, expected.y, 1e-9);
}

TEST(CtvDisto1Camera, PixelsAndRaysRoundTrip)
{
    for (double k : {0.0, 0.08, -0.08}) {
        const CtvDisto1Camera camera = SomeCamera(k);
        // The principal point minus itself is exactly zero, so the ray is the optical axis without
        // rounding, whatever k is.
        const CtvVect3<double> axis = CtvDisto1Camera::UnprojectFromImage(camera, CtvVect2<double>(330, 250));
        EXPECT_EQ(axis.x, 0);
        EXPECT_EQ(axis.y, 0);
        EXPECT_EQ(axis.z, 1);
        // For k = −0.08 the distortion curve turns back at an observed radius of 1/√0.24 ≈ 2.04.
        // The farthest of these pixels, (0, 0), lies at about 0.57, so the round trip stays on the
        // invertible part.
        for (const CtvVect2<double>& p : {CtvVect2<double>(0, 0), CtvVect2<double>(640, 20), CtvVect2<double>(123.5, 480)}) {
            const CtvVect2<double> back = camera.DirectionToPixel(camera.PixelToDirection(p));
            EXPECT_NEAR(back.x, p.x, 1e-9) << "k " << k;
            EXPECT_NEAR(back.y, p.y, 1e-9) << "k " << k;
            // The closed-form world ray agrees with the one through the interfaces.
            const CtvVect3<double> direction = camera.PixelToDirection(p);
            const CtvVect3<double> unit = CtvDisto1Camera::UnprojectToWorld(camera, p);
            // UnprojectToWorld gives a unit vector while PixelToDirection need not, so the latter
            // is normalised before comparing.
            const CtvVect3<double> expected = direction / std::sqrt(direction.Dot(direction));
            EXPECT_NEAR(unit.x, expected.x, 1e-12);
            EXPECT_NEAR(unit.y, expected.y, 1e-12);
            EXPECT_NEAR(unit.z, expected.z, 1e-12);
        }
    }
}

TEST(CtvDisto1Camera, LinearInterfaceIgnoresDistortion)
{
    // Through the linear interface's own operations the camera is a plain pinhole.
    const CtvDisto1Camera camera = SomeCamera(0.2);
    const CtvLinearCameraInterface& linear = camera;
    const CtvVect3<double> v(0.2, -0.1, 2);
    // The qualified name switches off virtual dispatch and runs the base class's own Project, even
    // though the object is a CtvDisto1Camera. The point (0.2, −0.1, 2) becomes (0.1, −0.05) after
    // division by z, hence pixel (400, 211.5).
    const CtvVect2<double> pixel = linear.CtvLinearCameraInterface::Project(v);
    EXPECT_NEAR(pixel.x, 330 + 700 * 0.1, 1e-12);
    EXPECT_NEAR(pixel.y, 250 + 770 * -0.05, 1e-12);
    // Unproject returns the ray scaled to z = 1, so it gives (0.1, −0.05, 1) and not the original
    // vector.
    const CtvVect3<double> ray = linear.CtvLinearCameraInterface::Unproject(pixel);
    EXPECT_NEAR(ray.x, 0.1, 1e-12);
    EXPECT_NEAR(ray.y, -0.05, 1e-12);
    EXPECT_NEAR(ray.z, 1, 1e-15);
    // With k > 0 the observed point lies closer to the principal point than the ideal one.
    const CtvVect2<double> distorted = camera.Project(v);
    EXPECT_LT(std::fabs(distorted.x - 330), std::fabs(pixel.x - 330));
}

TEST(CtvDisto1Camera, ResidualsVanishAtTheProjection)
{
    const CtvDisto1Camera camera = SomeCamera(0.05);
    const CtvVect3<double> point(2, 1, 9);
    // The direction runs from the camera centre to the point, (2,1,9) − (1,2,3) = (1, −1, 6).
    // PointResidual takes the world point itself and DirectionResidual this difference; both must
    // describe the same ray.
    const CtvVect3<double> direction = point - camera.GetCenter();
    const CtvVect2<double> seen = camera.DirectionToPixel(direction);
    const CtvVect2<double> atPoint = CtvDisto1Camera::PointResidual(camera, seen, point);
    const CtvVect2<double> atDirection = CtvDisto1Camera::DirectionResidual(camera, seen, direction);
    EXPECT_NEAR(atPoint.x, 0, 1e-9);
    EXPECT_NEAR(atPoint.y, 0, 1e-9);
    EXPECT_NEAR(atDirection.x, 0, 1e-9);
    EXPECT_NEAR(atDirection.y, 0, 1e-9);
    // Without distortion a pixel off in x is a residual of that pixel.
    const CtvDisto1Camera pinhole = SomeCamera(0);
    // Moving the seen pixel by +1 in x must give +1, which fixes the sign as seen minus predicted.
    const CtvVect2<double> off = pinhole.DirectionToPixel(direction) + CtvVect2<double>(1, 0);
    EXPECT_NEAR(CtvDisto1Camera::DirectionResidual(pinhole, off, direction).x, 1, 1e-9);
}

TEST(CtvDisto1Camera, RotationFromPixelsCarriesWorldDirectionsOntoRays)
{
    const CtvDisto1Camera camera = SomeCamera(0);
    const CtvVect2<double> p1(100, 100), p2(500, 300);
    const CtvVect3<double> w1(0, 0, 1), w2(1, 0.2, 1);
    // The two world directions are about 46° apart but the two rays only about 35°, so no rotation
    // can carry both pairs exactly. The first pair is the one matched exactly, and the only one
    // checked.
    const CtvMatrix33 r = CtvDisto1Camera::RotationFromPixels(camera, p1, p2, w1, w2);
    const CtvVect3<double> ray = CtvDisto1Camera::UnprojectFromImage(camera, p1);
    const CtvVect3<double> turned = r * w1;
    // A rotation keeps lengths and w1 has length 1, so these comparisons also require the ray to
    // be a unit vector.
    EXPECT_NEAR(turned.x, ray.x, 1e-12);
    EXPECT_NEAR(turned.y, ray.y, 1e-12);
    EXPECT_NEAR(turned.z, ray.z, 1e-12);
}

TEST(CtvDisto1Camera, ProjectionMatrixGivesBackTheCamera)
{
    // P = K·[R, t] of a known camera, scaled: the camera comes back with no distortion.
    const CtvDisto1Camera camera = SomeCamera(0);
    const CtvMatrix23& k = camera.intrinsics;
    // The 2x3 intrinsics are completed with the row (0, 0, 1) so that they can multiply the
    // rotation and the translation.
    const CtvMatrix33 k3(k.k00, k.k01, k.k02, k.k10, k.k11, k.k12, 0, 0, 1);
    const CtvMatrix33 a = k3 * camera.frame.GetRotation();
    const CtvVect3<double> t = k3 * camera.frame.GetColumn(3);
    // A projection matrix is defined only up to a factor. The third row of its left 3x3 part is s
    // times a row of R, so its length, 2.5, reveals the factor to divide out.
    const double s = 2.5;
    const CtvMatrix34 p(s * a.m00, s * a.m01, s * a.m02, s * t.x, s * a.m10, s * a.m11, s * a.m12, s * t.y,
        s * a.m20, s * a.m21, s * a.m22, s * t.z);
    const CtvDisto1Camera back = CtvDisto1Camera::FromProjectionMatrix(p);
    EXPECT_NEAR(back.intrinsics.k00, 700, 1e-9);
    EXPECT_NEAR(back.intrinsics.k11, 770, 1e-9);
    EXPECT_NEAR(back.intrinsics.k02, 330, 1e-9);
    EXPECT_NEAR(back.intrinsics.k12, 250, 1e-9);
    ExpectMatrixNear(back.frame.GetRotation(), SomeRotation(), 1e-12);
    const CtvVect3<double> centre = back.GetCenter();
    EXPECT_NEAR(centre.x, 1, 1e-12);
    EXPECT_NEAR(centre.z, 3, 1e-12);

    // −P: the same centre, the camera turned half a turn about its x axis.
    CtvMatrix34 negated = p;
    for (double* v : {&negated.a00, &negated.a01, &negated.a02, &negated.t0, &negated.a10, &negated.a11,
             &negated.a12, &negated.t1, &negated.a20, &negated.a21, &negated.a22, &negated.t2})
        *v = -*v;
    // Negating all three rows of R would give determinant −1, which is no rotation. Negating only
    // the second and third keeps +1, and that is the half turn about x expected here.
    const CtvDisto1Camera flipped = CtvDisto1Camera::FromProjectionMatrix(negated);
    EXPECT_NEAR(flipped.GetCenter().y, 2, 1e-12);
    ExpectMatrixNear(flipped.frame.GetRotation(), CtvMatrix33(1, 0, 0, 0, -1, 0, 0, 0, -1) * SomeRotation(), 1e-12);
}

TEST(CtvDisto1Camera, DecompositionRecoversSkewedIntrinsics)
{
    const double alphaU = 800, alphaV = 760, theta = 1.5, uc = 310, vc = 255;
    // Theta is the angle between the pixel axes in radians; at π/2 the skew term would vanish.
    // With 1.5 the skew is −800/tan(1.5) ≈ −56.7 and the second diagonal entry 760/sin(1.5) ≈
    // 761.9.
    const CtvMatrix33 k(alphaU, -alphaU / std::tan(theta), uc, 0, alphaV / std::sin(theta), vc, 0, 0, 1);
    const CtvMatrix33 r = SomeRotation();
    const CtvVect3<double> t(0.5, -1, 4);
    const CtvMatrix33 a = k * r;
    const CtvVect3<double> kt = k * t;
    const CtvMatrix34 p(a.m00, a.m01, a.m02, kt.x, a.m10, a.m11, a.m12, kt.y, a.m20, a.m21, a.m22, kt.z);

    CtvMatrix34 frame;
    double gotAlphaU = 0, ratio = 0, gotTheta = 0;
    CtvVect2<double> centre;
    DecomposeProjectionMatrix(p, frame, gotAlphaU, ratio, gotTheta, centre);
    EXPECT_NEAR(gotAlphaU, alphaU, 1e-9);
    // The ratio is alphaV/alphaU = 0.95, not the quotient of the diagonal entries, which is about
    // 0.952 because of the division by sin(theta).
    EXPECT_NEAR(ratio, alphaV / alphaU, 1e-12);
    EXPECT_NEAR(gotTheta, theta, 1e-12);
    EXPECT_NEAR(centre.x, uc, 1e-9);
    EXPECT_NEAR(centre.y, vc, 1e-9);
    ExpectMatrixNear(frame.GetRotation(), r, 1e-12);
    EXPECT_NEAR(frame.t0, t.x, 1e-12);
    EXPECT_NEAR(frame.t1, t.y, 1e-12);
    EXPECT_NEAR(frame.t2, t.z, 1e-12);
}

TEST(CtvDisto1Camera, DegenerateInputsGiveNonFiniteValuesQuietly)
{
    const CtvDisto1Camera camera = SomeCamera(0);
    // The depth is 0, so the perspective division has no finite result. isfinite is false for
    // infinities and NaN alike, so the test leaves open which of them appears.
    const CtvVect2<double> atInfinity = camera.Project(CtvVect3<double>(1, 1, 0));
    EXPECT_FALSE(std::isfinite(atInfinity.x));
    const CtvVect3<double> ray = UnprojectPixel(CtvVect2<double>(0, 0), 1, 0, 0, CtvVect2<double>(3, 4));
    EXPECT_FALSE(std::isfinite(ray.x));
    CtvDisto1Camera singular;
    // An all-zero rotation part has no inverse, so no finite centre exists; the call must return
    // normally and show this through its values.
    singular.frame = CtvMatrix34(CtvMatrix33(0, 0, 0, 0, 0, 0, 0, 0, 0), CtvVect3<double>(0));
    EXPECT_FALSE(std::isfinite(singular.GetCenter().x));
}

}  // namespace
