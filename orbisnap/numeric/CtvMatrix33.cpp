/*
 * Builds rotations from angles, reads angles back, and differentiates the matrix by its angles,
 * for six axis orders and for rotation vectors. The code picks the order from one table, shared by
 * SetFromAngles and GetAnglesDerivative, while GetAngles spells out one extraction per code, so a
 * change to the table needs a matching change there. An angle belongs to its axis and not to its
 * place in the product: angles.x turns about x in every order. The rest applies homographies,
 * measures the angle between rotations and builds a rotation from pairs of directions.
 */
#include "CtvMatrix33.h"

#include <algorithm>
#include <cmath>

#include "CtvQuaternion.h"

namespace {

// Below this |cos| of the middle angle the outer two angles are no longer separable (gimbal lock).
constexpr double kGimbalCosine = 1e-10;
constexpr double kPi = 3.141592653589793;
// π − 1e-10: an angle above it is taken as π when forming the second Z-Y-X solution.
constexpr double kAlmostPi = 3.141592653489793;

// Elements are listed row by row. A positive angle turns y towards z; RotationY turns z towards x
// and RotationZ x towards y.
CtvMatrix33 RotationX(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return CtvMatrix33(1, 0, 0, 0, c, -s, 0, s, c);
}

CtvMatrix33 RotationY(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return CtvMatrix33(c, 0, s, 0, 1, 0, -s, 0, c);
}

CtvMatrix33 RotationZ(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return CtvMatrix33(c, -s, 0, s, c, 0, 0, 0, 1);
}

// Derivatives of the elementary rotations by their angle.
CtvMatrix33 RotationXDerivative(double a)
{
    // The constant entries, including the 1 on the axis, differentiate to 0, so this is not a
    // rotation and must not be inverted by transposing.
    const double c = std::cos(a), s = std::sin(a);
    return CtvMatrix33(0, 0, 0, 0, -s, -c, 0, c, -s);
}

CtvMatrix33 RotationYDerivative(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return CtvMatrix33(-s, 0, c, 0, 0, 0, -c, 0, -s);
}

CtvMatrix33 RotationZDerivative(double a)
{
    const double c = std::cos(a), s = std::sin(a);
    return CtvMatrix33(-s, -c, 0, c, -s, 0, 0, 0, 0);
}

double AngleOf(const CtvVect3<double>& angles, int axis)
{
    return axis == 0 ? angles.x : axis == 1 ? angles.y : angles.z;
}

CtvMatrix33 Elementary(int axis, double angle)
{
    return axis == 0 ? RotationX(angle) : axis == 1 ? RotationY(angle) : RotationZ(angle);
}

CtvMatrix33 ElementaryDerivative(int axis, double angle)
{
    return axis == 0 ? RotationXDerivative(angle) : axis == 1 ? RotationYDerivative(angle) : RotationZDerivative(angle);
}

// The axes (0 x, 1 y, 2 z) of the three elementary rotations of codes 1..6, leftmost first.
constexpr int kCompositionOrder[7][3] = {
    {0, 0, 0},  // code 0 is a rotation vector
    {2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2},
};

double Matrix33Length(const CtvVect3<double>& v)
{
    return std::sqrt(v.Dot(v));
}

double Component(const CtvVect3<double>& v, int i)
{
    return i == 0 ? v.x : i == 1 ? v.y : v.z;
}

void SetComponent(CtvVect3<double>& v, int i, double value)
{
    (i == 0 ? v.x : i == 1 ? v.y : v.z) = value;
}

// The product of this matrix with a vector v is w × v.
CtvMatrix33 CrossMatrix(const CtvVect3<double>& w)
{
    return CtvMatrix33(0, -w.z, w.y, w.z, 0, -w.x, -w.y, w.x, 0);
}

CtvMatrix33 Sum(const CtvMatrix33& a, const CtvMatrix33& b)
{
    return CtvMatrix33(a.m00 + b.m00, a.m01 + b.m01, a.m02 + b.m02, a.m10 + b.m10, a.m11 + b.m11, a.m12 + b.m12,
        a.m20 + b.m20, a.m21 + b.m21, a.m22 + b.m22);
}

CtvMatrix33 Scaled(const CtvMatrix33& a, double s)
{
    return CtvMatrix33(s * a.m00, s * a.m01, s * a.m02, s * a.m10, s * a.m11, s * a.m12, s * a.m20, s * a.m21,
        s * a.m22);
}

void StoreDerivative(const CtvMatrix33& d, int parameter, double derivatives[27])
{
    // Each of the nine elements, row by row, owns three consecutive slots, one per parameter. The
    // derivative of m12 (element 5) by y (parameter 1) lands at 3 * 5 + 1 = 16.
    const double elements[9] = {d.m00, d.m01, d.m02, d.m10, d.m11, d.m12, d.m20, d.m21, d.m22};
    for (int k = 0; k < 9; ++k)
        derivatives[3 * k + parameter] = elements[k];
}

// Derivatives of Rodrigues' formula R = I + A·[ω]× + B·[ω]×², A = sin θ/θ, B = (1 − cos θ)/θ².
// ω = 0 is not handled: the powers of 1/θ make every entry non-finite.
void RotationVectorDerivative(const CtvVect3<double>& w, double derivatives[27])
{
    const double theta = Matrix33Length(w);
    const double i1 = 1 / theta, i2 = i1 * i1, i3 = i2 * i1, i4 = i2 * i2;
    const double sine = std::sin(theta), cosine = std::cos(theta);
    const double a = sine * i1;
    const double b = (1 - cosine) * i2;
    const double aSlope = cosine * i2 - sine * i3;  // dA/dωi = ωi·aSlope
    const double bSlope = sine * i3 - 2 * (1 - cosine) * i4;  // dB/dωi = ωi·bSlope
    const CtvMatrix33 k = CrossMatrix(w);
    const CtvMatrix33 k2 = k * k;
    const CtvVect3<double> units[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int p = 0; p < 3; ++p) {
        const double wp = Component(w, p);
        const CtvMatrix33 dk = CrossMatrix(units[p]);
        // Product rule on both terms of the formula: the slope of each coefficient times its
        // matrix, plus the coefficient times the slope of the matrix. The square needs dk * k as
        // well as k * dk, since the two do not commute.
        CtvMatrix33 d = Sum(Scaled(k, wp * aSlope), Scaled(dk, a));
        d = Sum(d, Scaled(k2, wp * bSlope));
        d = Sum(d, Scaled(Sum(dk * k, k * dk), b));
        StoreDerivative(d, p, derivatives);
    }
}

}  // namespace

// The rightmost factor acts first on a vector: x, then y, then z.
void CtvMatrix33::SetFromAnglesZYX(double x, double y, double z)
{
    *this = RotationZ(z) * RotationY(y) * RotationX(x);
}

void CtvMatrix33::GetAnglesZYX(double& x, double& y, double& z) const
{
    const double c = std::sqrt(m00 * m00 + m10 * m10);  // |cos y|
    // With cos y near 0 the elements m00, m10, m21 and m22 vanish and only a combination of x and
    // z can be recovered. z is set to 0, which leaves Ry·Rx, and x is read from its middle row.
    if (c <= kGimbalCosine) {
        x = std::atan2(-m12, m11);
        y = std::atan2(-m20, c);
        z = 0;
        return;
    }
    const double x1 = std::atan2(m21, m22);
    const double y1 = std::atan2(-m20, c);
    const double z1 = std::atan2(m10, m00);
    // The same rotation with cos y < 0; the smaller sum of magnitudes wins, ties keep the first.
    const double x2 = x1 > kAlmostPi ? x1 - kPi : x1 + kPi;
    // (x + π, π − y, z + π) describes the same rotation. For (-3, 0.1, -3) the magnitudes add up
    // to 6.1, and the alternative (0.14, 3.04, 0.14) adds up to about 3.32 and is chosen, so y can
    // leave the range ±π/2. An x or z of π becomes 0 rather than 2π.
    const double y2 = y1 < -kAlmostPi ? -kPi - y1 : kPi - y1;
    const double z2 = z1 > kAlmostPi ? z1 - kPi : z1 + kPi;
    if (std::fabs(x1) + std::fabs(y1) + std::fabs(z1) <= std::fabs(x2) + std::fabs(y2) + std::fabs(z2)) {
        x = x1;
        y = y1;
        z = z1;
    } else {
        x = x2;
        y = y2;
        z = z2;
    }
}

void CtvMatrix33::SetFromAnglesXYZ(double a, double b, double c)
{
    *this = RotationX(a) * RotationY(b) * RotationZ(c);
}

void CtvMatrix33::GetInverseAnglesZYX(double& a, double& b, double& c) const
{
    // For a matrix Rz(z)·Ry(y)·Rx(x) with cos y > 0 this gives (-x, -y, -z), so SetFromAnglesXYZ
    // with the results builds the inverse. There is no gimbal branch and no choice between two
    // solutions here.
    a = std::atan2(-m21, m22);
    b = std::atan2(m20, std::sqrt(m00 * m00 + m10 * m10));
    c = std::atan2(-m10, m00);
}

void CtvMatrix33::GetInverseAnglesXYZ(double& a, double& b, double& c) const
{
    // The counterpart for a matrix Rx·Ry·Rz: the negated angles, from which SetFromAnglesZYX
    // builds the inverse.
    a = std::atan2(m12, m22);
    b = std::atan2(-m02, std::sqrt(m00 * m00 + m01 * m01));
    c = std::atan2(m01, m00);
}

void CtvMatrix33::GetInverseAnglesZXY(double& a, double& b, double& c) const
{
    // For a matrix Rz·Rx·Ry the element m21 is sin x. The results are the negated angles, and
    // SetFromAngles with code 5 builds the inverse from them.
    a = -std::asin(m21);
    b = std::atan2(m20, m22);
    c = std::atan2(m01, m11);
}

void CtvMatrix33::SetFromAngles(int code, const CtvVect3<double>& angles)
{
    if (code == 0) {
        CtvQuaternion q;
        q.SetFromRotationVector(angles);
        *this = q.ToMatrix();
        return;
    }
    // An unknown code leaves the matrix as it was.
    if (code < 1 || code > 6)
        return;
    const int* axes = kCompositionOrder[code];
    *this = Elementary(axes[0], AngleOf(angles, axes[0])) * Elementary(axes[1], AngleOf(angles, axes[1]))
        * Elementary(axes[2], AngleOf(angles, axes[2]));
}

void CtvMatrix33::GetAngles(int code, CtvVect3<double>& angles) const
{
    double& x = angles.x;
    double& y = angles.y;
    double& z = angles.z;
    // For codes 2 to 6, c is the magnitude of the middle angle's cosine. Being non-negative, it
    // keeps that angle within ±π/2. When c is too small, one outer angle is set to 0 and the other
    // takes up the whole remaining turn.
    double c = 0;
    switch (code) {
    case 0: {
        CtvQuaternion q;
        q.SetFromMatrix(*this);
        angles = q.ToRotationVector();
        return;
    }
    case 1:
        GetAnglesZYX(x, y, z);
        return;
    case 2:  // Ry·Rz·Rx
        c = std::sqrt(m11 * m11 + m12 * m12);
        if (c > kGimbalCosine) {
            x = std::atan2(-m12, m11);
            y = std::atan2(-m20, m00);
        } else {
            // At z = π/2 only the sum of x and y matters: (0.2, 0.3, π/2) is read back as (0, 0.5,
            // π/2), which gives the same matrix.
            x = 0;
            y = std::atan2(m02, m22);
        }
        z = std::atan2(m10, c);
        return;
    case 3:  // Rz·Rx·Ry
        c = std::sqrt(m01 * m01 + m11 * m11);
        x = std::atan2(m21, c);
        if (c > kGimbalCosine) {
            y = std::atan2(-m20, m22);
            z = std::atan2(-m01, m11);
        } else {
            y = 0;
            z = std::atan2(m10, m00);
        }
        return;
    case 4:  // Rx·Rz·Ry
        c = std::sqrt(m11 * m11 + m21 * m21);
        if (c > kGimbalCosine) {
            x = std::atan2(m21, m11);
            y = std::atan2(m02, m00);
        } else {
            x = 0;
            y = std::atan2(-m20, m22);
        }
        z = std::atan2(-m01, c);
        return;
    case 5:  // Ry·Rx·Rz
        c = std::sqrt(m10 * m10 + m11 * m11);
        x = std::atan2(-m12, c);
        if (c > kGimbalCosine) {
            y = std::atan2(m02, m22);
            z = std::atan2(m10, m11);
        } else {
            y = 0;
            z = -std::atan2(m01, m00);
        }
        return;
    case 6:  // Rx·Ry·Rz
        c = std::sqrt(m00 * m00 + m01 * m01);
        if (c > kGimbalCosine) {
            x = std::atan2(-m12, m22);
            z = std::atan2(-m01, m00);
        } else {
            x = std::atan2(m21, m11);
            z = 0;
        }
        y = std::atan2(m02, c);
        return;
    default:
        return;
    }
}

void CtvMatrix33::GetAnglesDerivative(int code, const CtvVect3<double>& angles, double derivatives[27])
{
    if (code == 0) {
        RotationVectorDerivative(angles, derivatives);
        return;
    }
    // An unknown code returns without writing to `derivatives`.
    if (code < 1 || code > 6)
        return;
    const int* axes = kCompositionOrder[code];
    CtvMatrix33 factors[3], slopes[3];
    for (int i = 0; i < 3; ++i) {
        factors[i] = Elementary(axes[i], AngleOf(angles, axes[i]));
        slopes[i] = ElementaryDerivative(axes[i], AngleOf(angles, axes[i]));
    }
    // Each angle appears in exactly one factor: the product rule leaves one term per angle.
    StoreDerivative(slopes[0] * factors[1] * factors[2], axes[0], derivatives);
    // The column is chosen by axis, not by place in the product. For code 3, whose order is z, x,
    // y, the first slope goes to column 2 and this one to column 0.
    StoreDerivative(factors[0] * slopes[1] * factors[2], axes[1], derivatives);
    StoreDerivative(factors[0] * factors[1] * slopes[2], axes[2], derivatives);
}

bool CtvMatrix33::ApplyHomography(const CtvMatrix33& h, const CtvVect2<double>& p, CtvVect2<double>& out)
{
    const double w = h.m20 * p.x + h.m21 * p.y + h.m22;
    // Only an exact zero is refused, and `out` then keeps its value; a tiny or negative w is still
    // divided by. The new point is complete before it is assigned, so `out` may be the same object
    // as `p`.
    if (w == 0)
        return false;
    out = CtvVect2<double>((h.m00 * p.x + h.m01 * p.y + h.m02) / w, (h.m10 * p.x + h.m11 * p.y + h.m12) / w);
    return true;
}

double AngleBetweenRotations(const CtvMatrix33& a, const CtvMatrix33& b)
{
    const CtvMatrix33 difference = a * b.Transpose();
    // The trace of a rotation by θ is 1 + 2 cos θ: a quarter turn has trace 1, which gives acos(0)
    // = π/2. Rounding can push the cosine slightly past ±1, where acos would return NaN, hence the
    // clamp. The result lies in 0..π and has no sign.
    return std::acos(std::clamp((difference.m00 + difference.m11 + difference.m22 - 1) / 2, -1.0, 1.0));
}

// The columns are a's unit vector, the unit vector perpendicular to it on b's side, and the normal
// of their plane, a right-handed orthonormal frame. Neither input may be zero, since both are
// divided by their length.
CtvMatrix33 FrameFromDirections(const CtvVect3<double>& a, const CtvVect3<double>& b)
{
    const CtvVect3<double> u = a / Matrix33Length(a);
    const CtvVect3<double> bUnit = b / Matrix33Length(b);
    CtvVect3<double> n = u.Cross(bUnit);
    if (Matrix33Length(n) < 1e-15) {
        // Parallel directions: any normal of a will do; take one from a turned a quarter turn in the
        // plane of its largest component and the next.
        int l = 0;
        for (int i = 1; i < 3; ++i)
            if (std::fabs(Component(u, i)) > std::fabs(Component(u, l)))
                l = i;
        // For u = (0, 0, 1) the largest component is z and the next is x, so w = (1, 0, 0) and n =
        // (0, 1, 0). Starting from the largest component keeps the cross product clearly away from
        // zero.
        const int next = (l + 1) % 3;
        CtvVect3<double> w = u;
        SetComponent(w, l, -Component(u, next));
        SetComponent(w, next, Component(u, l));
        n = u.Cross(w);
    }
    n = n / Matrix33Length(n);
    const CtvVect3<double> second = n.Cross(u);
    return CtvMatrix33(u.x, second.x, n.x, u.y, second.y, n.y, u.z, second.z, n.z);
}

CtvMatrix33 RotationFromDirectionPairs(const CtvVect3<double>& a1, const CtvVect3<double>& b1,
    const CtvVect3<double>& a2, const CtvVect3<double>& b2)
{
    // The transpose undoes the second frame and the first frame is then applied, so the result
    // turns the direction of a2 onto that of a1. b2 lands in the half-plane of a1 that contains
    // b1, and meets b1's direction only if both pairs enclose the same angle.
    return FrameFromDirections(a1, b1) * FrameFromDirections(a2, b2).Transpose();
}
