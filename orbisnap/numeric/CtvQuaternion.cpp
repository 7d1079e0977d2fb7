/*
 * Converts rotations between quaternions, matrices, axis-angle pairs and rotation vectors, and
 * composes and scales them. ToRotationVector and ScaleAngle both go through ToAxisAngle, which
 * folds the angle into [0, π]. Conversions out of a quaternion expect unit length, which += and *=
 * do not keep.
 */
#include "CtvQuaternion.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <ostream>

#include "CtvMatrix33.h"

namespace {

// Below it, a product of lengths or a squared cross product counts as zero.
constexpr double kTinyLength = 1e-10;
// Above this scalar part the arc sine of the vector part gives the angle more precisely.
constexpr double kArcSineScalarLimit = 0.7;

double QuaternionComponent(const CtvVect3<double>& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

}  // namespace

double CtvQuaternion::Norm() const
{
    return std::sqrt(x * x + y * y + z * z + w * w);
}

CtvQuaternion& CtvQuaternion::operator+=(const CtvQuaternion& p)
{
    x += p.x;
    y += p.y;
    z += p.z;
    w += p.w;
    return *this;
}

CtvQuaternion& CtvQuaternion::operator*=(double s)
{
    x *= s;
    y *= s;
    z *= s;
    w *= s;
    return *this;
}

// For unit quaternions the matrix of this·p is ToMatrix() times p.ToMatrix(), so on column vectors
// p's rotation acts first.
CtvQuaternion CtvQuaternion::Multiply(const CtvQuaternion& p) const
{
    return CtvQuaternion(w * p.x + x * p.w + y * p.z - z * p.y, w * p.y - x * p.z + y * p.w + z * p.x,
        w * p.z + x * p.y - y * p.x + z * p.w, w * p.w - (x * p.x + y * p.y + z * p.z));
}

CtvMatrix33 CtvQuaternion::ToMatrix() const
{
    return CtvMatrix33(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * z * w, 2 * x * z + 2 * y * w,
        2 * x * y + 2 * z * w, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * x * w, 2 * x * z - 2 * y * w,
        2 * y * z + 2 * x * w, 1 - 2 * x * x - 2 * y * y);
}

void CtvQuaternion::SetFromMatrix(const CtvMatrix33& m)
{
    // Shepperd: divide by the largest of the four possible square roots, for precision.
    const double trace = m.m00 + m.m11 + m.m22;
    // For a rotation the trace is 4w² − 1, so this branch has |w| above 1/2 and s = 2w is well
    // away from zero. The identity has trace 3: s = 2, w = 1, and the differences give x = y = z =
    // 0.
    if (trace > 0) {
        const double s = std::sqrt(trace + 1), c = 0.5 / s;
        w = s / 2;
        x = (m.m21 - m.m12) * c;
        y = (m.m02 - m.m20) * c;
        z = (m.m10 - m.m01) * c;
        return;
    }
    // The largest diagonal element marks the largest of |x|, |y|, |z|. A half turn about z has
    // diagonal (−1, −1, 1): s = 2, z = 1, w = 0. In these branches w can come out negative.
    const bool yLargest = m.m11 > m.m00;
    const double largest = yLargest ? m.m11 : m.m00;
    if (m.m22 > largest) {
        const double s = std::sqrt(m.m22 - m.m00 - m.m11 + 1), c = 0.5 / s;
        z = s / 2;
        w = (m.m10 - m.m01) * c;
        x = (m.m20 + m.m02) * c;
        y = (m.m21 + m.m12) * c;
    } else if (!yLargest) {
        const double s = std::sqrt(m.m00 - m.m11 - m.m22 + 1), c = 0.5 / s;
        x = s / 2;
        w = (m.m21 - m.m12) * c;
        y = (m.m10 + m.m01) * c;
        z = (m.m20 + m.m02) * c;
    } else {
        const double s = std::sqrt(m.m11 - m.m00 - m.m22 + 1), c = 0.5 / s;
        y = s / 2;
        w = (m.m02 - m.m20) * c;
        x = (m.m10 + m.m01) * c;
        z = (m.m21 + m.m12) * c;
    }
}

void CtvQuaternion::SetFromAxisAngle(const CtvVect3<double>& axis, double theta)
{
    const double s = std::sin(theta / 2) / std::sqrt(axis.Dot(axis));
    x = s * axis.x;
    y = s * axis.y;
    z = s * axis.z;
    w = std::cos(theta / 2);
}

void CtvQuaternion::ToAxisAngle(CtvVect3<double>& axis, double& theta) const
{
    // q and −q are the same rotation; the one with w >= 0 has its angle in [0, π].
    const double sign = w < 0 ? -1 : 1;
    const CtvVect3<double> v(sign * x, sign * y, sign * z);
    const double scalar = sign * w;
    const double s = std::sqrt(v.Dot(v));
    // Near 1 the arc cosine magnifies rounding errors and gives NaN just above 1, hence the arc
    // sine there. Below 0.7 a unit quaternion has s above 0.71, so the division needs no test for
    // zero.
    if (scalar < kArcSineScalarLimit) {
        axis = v / s;
        theta = 2 * std::acos(scalar);
    } else if (s != 0) {
        axis = v / s;
        theta = 2 * std::asin(s);
    } else {
        // The identity has no axis of its own; any unit vector serves with a zero angle.
        axis = CtvVect3<double>(1, 0, 0);
        theta = 0;
    }
}

void CtvQuaternion::SetFromRotationVector(const CtvVect3<double>& omega)
{
    const double theta = std::sqrt(omega.Dot(omega));
    // Avoids 0/0 for the zero vector; any finite factor would do, since it multiplies zeros and w
    // becomes 1.
    const double s = theta == 0 ? 1 : std::sin(theta / 2) / theta;
    x = s * omega.x;
    y = s * omega.y;
    z = s * omega.z;
    w = std::cos(theta / 2);
}

CtvVect3<double> CtvQuaternion::ToRotationVector() const
{
    CtvVect3<double> axis;
    double theta = 0;
    ToAxisAngle(axis, theta);
    return axis * theta;
}

// Scaling applies to the shorter turn: 270° about n is read as 90° about −n, so t = 0.5 gives 45°
// about −n, not 135° about n.
void CtvQuaternion::ScaleAngle(double t)
{
    CtvVect3<double> axis;
    double theta = 0;
    ToAxisAngle(axis, theta);
    SetFromAxisAngle(axis, t * theta);
}

void CtvQuaternion::SetFromTwoVectors(const CtvVect3<double>& u, const CtvVect3<double>& v)
{
    const double lengths = std::sqrt(u.Dot(u)) * std::sqrt(v.Dot(v));
    // A vector of almost no length has no direction, so the result is the identity.
    if (std::fabs(lengths) <= kTinyLength) {
        *this = CtvQuaternion();
        return;
    }
    double c = u.Dot(v) / lengths;
    const CtvVect3<double> p = u.Cross(v);
    // The squared length of u × v, that is (|u|·|v|·sin θ)²; it nears zero for both equal and
    // opposite directions, which the sign of c tells apart further down.
    const double m = p.Dot(p);
    if (m > kTinyLength) {
        // Rounding can push the cosine slightly past ±1, where the arc cosine is NaN.
        c = std::clamp(c, -1.0, 1.0);
        const double theta = std::acos(c);
        double s = std::sin(theta / 2);
        // p has length √m, so this makes the axis unit; it is skipped when m is already 1 within
        // the tolerance.
        if (std::fabs(m - 1) > kTinyLength)
            s /= std::sqrt(m);
        *this = CtvQuaternion(s * p.x, s * p.y, s * p.z, std::cos(theta / 2));
        return;
    }
    if (c > 0) {  // same direction
        *this = CtvQuaternion();
        return;
    }
    // Opposite directions: a half turn about an axis perpendicular to u, taken in the plane of u's
    // largest component (the later one on ties) and the next.
    int i = 0;
    for (int k = 1; k < 3; ++k)
        if (std::fabs(QuaternionComponent(u, k)) >= std::fabs(QuaternionComponent(u, i)))
            i = k;
    const int j = (i + 1) % 3;
    double r[3] = {0, 0, 0};
    // Swapping two components and negating one makes r perpendicular to u. For u = (0, 0, 2), i =
    // 2 and j = 0 give r = (−2, 0, 0) and the quaternion (−1, 0, 0, 0). Taking the largest
    // component as i keeps the length from being zero.
    r[j] = -QuaternionComponent(u, i);
    r[i] = QuaternionComponent(u, j);
    const double length = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    *this = CtvQuaternion(r[0] / length, r[1] / length, r[2] / length, 0);
}

void CtvQuaternion::Write(std::ostream& stream) const
{
    // The stream's default of six significant digits rounds the values; set its precision to 17
    // beforehand for an exact round trip.
    stream << x << ' ' << y << ' ' << z << ' ' << w;
}

void CtvQuaternion::Read(std::istream& stream)
{
    // Parsed into a local array first, so that a failure at the third number cannot leave x and y
    // already changed.
    double values[4];
    if (stream >> values[0] >> values[1] >> values[2] >> values[3])
        *this = CtvQuaternion(values[0], values[1], values[2], values[3]);
}
