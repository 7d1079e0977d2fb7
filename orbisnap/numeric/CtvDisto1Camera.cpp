/*
 * Maps between pixels, camera rays and world directions for a pinhole with radial distortion, and
 * recovers such cameras from projection matrices. The file-local helpers hold the distortion
 * formulas and build the frame and K; the constructors and Set go through them, so t and k11 stay
 * consistent with the centre and the ratio. The static camera methods only unpack a camera and
 * pass its numbers to the free functions at the end, which also serve callers that have loose
 * parameters. Undistorting is a plain polynomial, while distorting needs a cubic solved.
 */
#include "CtvDisto1Camera.h"

#include <cmath>

namespace {

constexpr double kOneThird = 0.3333333333333333;
constexpr double kSqrt3 = 1.7320508075688772;

double Length(const CtvVect3<double>& v)
{
    return std::sqrt(v.Dot(v));
}

// Real cube root through the power function, odd in its argument.
double CubeRoot(double v)
{
    return v >= 0 ? std::pow(v, kOneThird) : -std::pow(-v, kOneThird);
}

CtvVect2<double> UndistortAboutCentre(double k, const CtvVect2<double>& d)
{
    if (k == 0 || (d.x == 0 && d.y == 0))
        return d;
    return d * (1 + k * (d.x * d.x + d.y * d.y));
}

// The inverse of UndistortAboutCentre: the distorted radius s solves k·s³ + s − r = 0, taken by
// Cardano's formula.
CtvVect2<double> DistortAboutCentre(double k, const CtvVect2<double>& u)
{
    // Without this return, k = 0 would divide by zero in 1 / k, and a point at the centre in s /
    // r.
    if (k == 0 || (u.x == 0 && u.y == 0))
        return u;
    const double r = std::hypot(u.x, u.y);
    const double inverseK = 1 / k;
    // Dividing the cubic by k gives s³ + 3p·s − 2q = 0, hence p = 1/(3k) and q = r/(2k). With k =
    // 1 and r = 2, p = 1/3, q = 1 and the discriminant is 1.037; the cube roots are 1.264 and
    // −0.264, so s = 1, and indeed 1 + 1 = 2.
    const double p = inverseK * kOneThird;
    const double q = r * inverseK / 2;
    const double discriminant = p * p * p + q * q;
    double s = 0;
    // For k > 0 both terms are non-negative, so this branch is taken. For k < 0 it is taken once
    // r² reaches 4/(27·|k|), which for k = −0.1 is r of about 1.217.
    if (discriminant >= 0) {
        // One real root. For k < 0 beyond the largest radius the model reaches it is negative: the
        // point lands on the other side of the centre.
        const double root = std::sqrt(discriminant);
        s = CubeRoot(q + root) + CubeRoot(q - root);
    } else {
        // Three real roots (k < 0 only): the smallest positive one, 2·m^(1/3)·cos(φ + 4π/3), which
        // tends to r as r tends to 0.
        const double t = std::sqrt(-discriminant);
        // Here m = sqrt(−p³), so its cube root is sqrt(−p). As q is negative, φ lies between π/6
        // and π/3, and s grows from 0 to 1/sqrt(3·|k|), the radius where the model turns back.
        const double m = std::hypot(q, t);
        const double phi = std::atan2(t, q) / 3;
        s = CubeRoot(m) * (kSqrt3 * std::sin(phi) - std::cos(phi));
    }
    return u * (s / r);
}

CtvMatrix23 IntrinsicMatrix(double focal, double ratio, double ppx, double ppy)
{
    return CtvMatrix23(focal, 0, ppx, 0, ratio * focal, ppy);
}

// Makes K square so that TransferToCamera can multiply by it and invert it.
CtvMatrix33 WithBottomRow(const CtvMatrix23& k)
{
    CtvMatrix33 k3;
    k.CopyToTopRows(k3);
    return k3;
}

CtvMatrix34 FrameFromPose(const CtvMatrix33& rotation, const CtvVect3<double>& centre)
{
    // A world point x goes to R·(x − c), so the centre itself must land on the origin.
    const CtvVect3<double> rc = rotation * centre;
    return CtvMatrix34(rotation, CtvVect3<double>(-rc.x, -rc.y, -rc.z));
}

}  // namespace

CtvDisto1Camera::CtvDisto1Camera() : distortion(0) {}

CtvDisto1Camera::CtvDisto1Camera(const CtvVect3<double>& centre, const CtvMatrix33& rotation, double focal,
    double ratio, double ppx, double ppy, double k)
    : frame(FrameFromPose(rotation, centre)), intrinsics(IntrinsicMatrix(focal, ratio, ppx, ppy)), distortion(k)
{
}

CtvDisto1Camera::CtvDisto1Camera(const CtvMatrix34& frame_, const CtvVect2<double>& principalPoint, double focal,
    double ratio, double k)
    : frame(frame_), intrinsics(IntrinsicMatrix(focal, ratio, principalPoint.x, principalPoint.y)), distortion(k)
{
}

void CtvDisto1Camera::Set(bool hasCentre, const CtvVect3<double>& centre, bool hasRotation,
    const CtvMatrix33& rotation, bool hasFocal, double focal, bool hasRatio, double ratio, bool hasPoint,
    const CtvVect2<double>& principalPoint, bool hasK, double k)
{
    if (hasCentre || hasRotation) {
        // Both parts are read from the old frame before it is replaced. Giving only a rotation
        // therefore keeps the centre, not t, and t is computed again. The transpose turns the
        // camera-to-world rotation back into world to camera.
        const CtvMatrix33 r = hasRotation ? rotation : GetCameraToWorld().GetRotation().Transpose();
        const CtvVect3<double> c = hasCentre ? centre : GetCenter();
        frame = FrameFromPose(r, c);
    }
    if (hasFocal || hasRatio || hasPoint) {
        // The old ratio is taken before K is overwritten, so a new focal length alone carries k11
        // with it: with ratio 1.5, going from 500 to 1000 moves k11 from 750 to 1500. Without a
        // given ratio, the current k00 must not be zero.
        const double a = hasRatio ? ratio : intrinsics.k11 / intrinsics.k00;
        const double f = hasFocal ? focal : intrinsics.k00;
        const CtvVect2<double> pp = hasPoint ? principalPoint : CtvVect2<double>(intrinsics.k02, intrinsics.k12);
        intrinsics = IntrinsicMatrix(f, a, pp.x, pp.y);
    }
    if (hasK)
        distortion = k;
}

CtvMatrix34 CtvDisto1Camera::GetCameraToWorld() const
{
    return frame.Inverse();
}

CtvMatrix23 CtvDisto1Camera::GetIntrinsics() const
{
    return intrinsics;
}

CtvVect2<double> CtvDisto1Camera::Undistort(const CtvVect2<double>& d) const
{
    const CtvVect2<double> centre = GetDistortionCenter();
    return UndistortAboutCentre(distortion, d - centre) + centre;
}

CtvVect2<double> CtvDisto1Camera::Distort(const CtvVect2<double>& u) const
{
    const CtvVect2<double> centre = GetDistortionCenter();
    return DistortAboutCentre(distortion, u - centre) + centre;
}

double CtvDisto1Camera::GetDistortionCoefficient() const
{
    return distortion;
}

CtvVect3<double> CtvDisto1Camera::UnprojectFromImage(const CtvDisto1Camera& camera, const CtvVect2<double>& p)
{
    const CtvMatrix23& k = camera.intrinsics;
    // The ratio is recovered as k11 / k00; a skew in k01 is not taken into account.
    return UnprojectPixel(CtvVect2<double>(k.k02, k.k12), k.k11 / k.k00, k.k00, camera.distortion, p);
}

CtvVect3<double> CtvDisto1Camera::UnprojectToWorld(const CtvDisto1Camera& camera, const CtvVect2<double>& p)
{
    const CtvMatrix23& k = camera.intrinsics;
    return UnprojectPixelToWorld(camera.GetCameraToWorld().GetRotation(), CtvVect2<double>(k.k02, k.k12),
        k.k11 / k.k00, k.k00, camera.distortion, p);
}

CtvMatrix33 CtvDisto1Camera::RotationFromPixels(const CtvDisto1Camera& camera, const CtvVect2<double>& p1,
    const CtvVect2<double>& p2, const CtvVect3<double>& w1, const CtvVect3<double>& w2)
{
    return RotationFromDirectionPairs(UnprojectFromImage(camera, p1), UnprojectFromImage(camera, p2), w1, w2);
}

CtvMatrix33 CtvDisto1Camera::TransferToCamera(const CtvDisto1Camera& camera1, const CtvDisto1Camera& camera2)
{
    const CtvMatrix33 r1 = camera1.GetCameraToWorld().GetRotation().Transpose();
    const CtvMatrix33 r2 = camera2.GetCameraToWorld().GetRotation().Transpose();
    // Read from right to left: pixel of camera 1 to ray, ray to world, world to camera 2, ray to
    // pixel. The result is defined up to scale, so callers divide by the third coordinate.
    return WithBottomRow(camera2.GetIntrinsics()) * r2 * r1.Transpose() * WithBottomRow(camera1.GetIntrinsics()).Inverse();
}

CtvVect2<double> CtvDisto1Camera::DirectionResidual(const CtvDisto1Camera& camera, const CtvVect2<double>& p,
    const CtvVect3<double>& w)
{
    const CtvMatrix23& k = camera.intrinsics;
    return ComputeDirectionResidual(camera.frame.GetRotation(), k.k00, k.k11 / k.k00, camera.distortion,
        CtvVect2<double>(k.k02, k.k12), p, w);
}

CtvVect2<double> CtvDisto1Camera::PointResidual(const CtvDisto1Camera& camera, const CtvVect2<double>& p,
    const CtvVect3<double>& point)
{
    const CtvMatrix23& k = camera.intrinsics;
    const CtvMatrix33 r = camera.frame.GetRotation();
    // Solves t = −R·c for the centre, c = −Rᵀ·t, which holds only while the frame's rotation is
    // orthonormal.
    const CtvVect3<double> rt = r.TransposeTimes(camera.frame.GetColumn(3));
    const CtvVect3<double> centre(-rt.x, -rt.y, -rt.z);
    return ComputePointResidual(r, centre, k.k00, k.k11 / k.k00, camera.distortion, CtvVect2<double>(k.k02, k.k12),
        p, point);
}

CtvDisto1Camera CtvDisto1Camera::FromProjectionMatrix(const CtvMatrix34& p)
{
    const CtvMatrix33 a = p.GetRotation();
    const CtvVect3<double> q2(a.m10, a.m11, a.m12);
    const CtvVect3<double> q3(a.m20, a.m21, a.m22);
    // P is known only up to a factor, and the third row of A is that factor times r3; normalising
    // removes its size but keeps its sign.
    const CtvVect3<double> r3 = q3 / Length(q3);
    CtvVect3<double> r2 = r3.Cross(q2).Cross(r3);  // the part of q2 across r3
    r2 = r2 / Length(r2);
    const CtvVect3<double> r1 = r2.Cross(r3);
    const CtvVect3<double> centre = p.Inverse().GetColumn(3);
    // The axes stand in the columns, making this the camera-to-world rotation; with the centre as
    // last column, its inverse is the frame.
    const CtvMatrix33 columns(r1.x, r2.x, r3.x, r1.y, r2.y, r3.y, r1.z, r2.z, r3.z);
    const CtvMatrix34 worldToCamera = CtvMatrix34(columns, centre).Inverse();
    // A is a multiple of K·R, so multiplying by Rᵀ leaves that multiple of K. Dividing by the
    // bottom right element fixes the scale before the focal length and principal point are read.
    CtvMatrix33 k = a * columns;
    const double scale = k.m22;
    k.m00 /= scale;
    k.m01 /= scale;
    k.m02 /= scale;
    k.m10 /= scale;
    k.m11 /= scale;
    k.m12 /= scale;
    return CtvDisto1Camera(worldToCamera, CtvVect2<double>(k.m02, k.m12), k.m00, k.m11 / k.m00, 0);
}

CtvVect3<double> UnprojectPixel(const CtvVect2<double>& pp, double a, double f, double k, const CtvVect2<double>& p)
{
    const double xn = (p.x - pp.x) / f;
    const double yn = (p.y - pp.y) / (a * f);
    // Same polynomial as UndistortAboutCentre, on coordinates divided by the focal lengths. With f
    // = 500, xn = 250/500 = 0.5, yn = 0 and k = 0.1, g is 1.025 and x becomes 0.5125.
    const double g = 1 + k * (xn * xn + yn * yn);
    const double x = xn * g, y = yn * g;
    return CtvVect3<double>(x, y, 1) / std::sqrt(x * x + y * y + 1);
}

CtvVect3<double> UnprojectPixelToWorld(const CtvMatrix33& m, const CtvVect2<double>& pp, double a, double f, double k,
    const CtvVect2<double>& p)
{
    return m * UnprojectPixel(pp, a, f, k, p);
}

CtvVect2<double> ComputeDirectionResidual(const CtvMatrix33& r, double f, double a, double k,
    const CtvVect2<double>& pp, const CtvVect2<double>& p, const CtvVect3<double>& w)
{
    const double dx = p.x - pp.x;
    const double ey = (p.y - pp.y) / a;
    // Both offsets are in horizontal focal pixels, so the squared radius is divided by f² to suit
    // k. With dx = 250, ey = 0, f = 500 and k = 0.1, g is 0.025 and the undistorted offset 256.25.
    const double g = k * (dx * dx + ey * ey) / (f * f);
    const CtvVect3<double> xc = r * w;
    // The sign of xc cancels in the division, so a direction behind the camera gives the same
    // residual as its opposite; xc.z = 0 gives a non-finite one.
    return CtvVect2<double>(dx * (1 + g) - f * xc.x / xc.z, ey * (1 + g) - f * xc.y / xc.z);
}

CtvVect2<double> ComputePointResidual(const CtvMatrix33& r, const CtvVect3<double>& c, double f, double a, double k,
    const CtvVect2<double>& pp, const CtvVect2<double>& p, const CtvVect3<double>& x)
{
    // The length of x − c cancels in the projection, so it needs no normalising.
    return ComputeDirectionResidual(r, f, a, k, pp, p, x - c);
}

// P = K·[R, t] with K = [αu, −αu·cot θ, uc; 0, αv/sin θ, vc; 0, 0, 1], so that the rows q1, q2, q3
// of A are αu·r1 − αu·cot θ·r2 + uc·r3, (αv/sin θ)·r2 + vc·r3 and r3.
void DecomposeProjectionMatrix(const CtvMatrix34& p, CtvMatrix34& frame, double& alphaU, double& ratio,
    double& theta, CtvVect2<double>& principalPoint)
{
    const CtvVect3<double> q1(p.a00, p.a01, p.a02), q2(p.a10, p.a11, p.a12), q3(p.a20, p.a21, p.a22);
    // r1 and r2 are orthogonal to r3, so these products leave uc and vc, provided q3 has unit
    // length.
    const double uc = q1.Dot(q3), vc = q2.Dot(q3);
    const CtvVect3<double> c13 = q1.Cross(q3), c23 = q2.Cross(q3);
    const double l13 = Length(c13), l23 = Length(c23);
    // c13 is −αu·r2 − αu·cot θ·r1 and c23 is (αv/sin θ)·r1, so their normalised product is −cos θ.
    // Without skew it is 0 and θ is π/2. The lengths are αu/sin θ and αv/sin θ, which is why both
    // are multiplied by the sine below.
    const double cosine = -c13.Dot(c23) / (l13 * l23);
    theta = std::acos(cosine);
    const double sine = std::sin(theta);
    alphaU = l13 * sine;
    const double alphaV = l23 * sine;
    ratio = alphaV / alphaU;
    principalPoint = CtvVect2<double>(uc, vc);

    const CtvVect3<double> r3 = q3;
    const CtvVect3<double> r1 = c23 / l23;  // q2 × q3 = (αv/sin θ)·r1
    const CtvVect3<double> r2 = r3.Cross(r1);
    // K is upper triangular, so t is solved from the bottom: ty needs tz, and tx needs both.
    const double tz = p.t2;
    const double ty = (p.t1 - vc * tz) * sine / alphaV;
    const double tx = (p.t0 - uc * tz + alphaU * (cosine / sine) * ty) / alphaU;
    frame = CtvMatrix34(r1.x, r1.y, r1.z, tx, r2.x, r2.y, r2.z, ty, r3.x, r3.y, r3.z, tz);
}
