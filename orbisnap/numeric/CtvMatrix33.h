// 3x3 matrix of doubles stored row by row: a rotation, a homography or an intrinsic matrix.
// Rotations act on column vectors (M·v) and follow the right-hand rule.
#pragma once

#include "core/CtvVect2.h"
#include "CtvVect3.h"

class CtvMatrix33 {
public:
    double m00, m01, m02;
    double m10, m11, m12;
    double m20, m21, m22;

    CtvMatrix33() : m00(1), m01(0), m02(0), m10(0), m11(1), m12(0), m20(0), m21(0), m22(1) {}
    CtvMatrix33(double a00, double a01, double a02, double a10, double a11, double a12, double a20,
        double a21, double a22)
        : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12), m20(a20), m21(a21), m22(a22)
    {
    }

    CtvMatrix33 operator*(const CtvMatrix33& n) const
    {
        return CtvMatrix33(m00 * n.m00 + m01 * n.m10 + m02 * n.m20, m00 * n.m01 + m01 * n.m11 + m02 * n.m21,
            m00 * n.m02 + m01 * n.m12 + m02 * n.m22, m10 * n.m00 + m11 * n.m10 + m12 * n.m20,
            m10 * n.m01 + m11 * n.m11 + m12 * n.m21, m10 * n.m02 + m11 * n.m12 + m12 * n.m22,
            m20 * n.m00 + m21 * n.m10 + m22 * n.m20, m20 * n.m01 + m21 * n.m11 + m22 * n.m21,
            m20 * n.m02 + m21 * n.m12 + m22 * n.m22);
    }
    CtvVect3<double> operator*(const CtvVect3<double>& v) const
    {
        return CtvVect3<double>(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
            m20 * v.x + m21 * v.y + m22 * v.z);
    }
    // Mᵀ·v without forming the transpose.
    CtvVect3<double> TransposeTimes(const CtvVect3<double>& v) const
    {
        return CtvVect3<double>(m00 * v.x + m10 * v.y + m20 * v.z, m01 * v.x + m11 * v.y + m21 * v.z,
            m02 * v.x + m12 * v.y + m22 * v.z);
    }
    CtvMatrix33 Transpose() const { return CtvMatrix33(m00, m10, m20, m01, m11, m21, m02, m12, m22); }
    double Determinant() const
    {
        return m00 * m11 * m22 - m00 * m12 * m21 - m22 * m01 * m10 + m12 * m01 * m20 + m21 * m02 * m10
            - m02 * m11 * m20;
    }
    // Cofactors over the determinant; a singular matrix gives non-finite elements.
    CtvMatrix33 Inverse() const
    {
        const double det = Determinant();
        return CtvMatrix33((m11 * m22 - m12 * m21) / det, -(m01 * m22 - m02 * m21) / det,
            (m01 * m12 - m02 * m11) / det, -(m10 * m22 - m12 * m20) / det, (m00 * m22 - m02 * m20) / det,
            -(m00 * m12 - m02 * m10) / det, (m10 * m21 - m11 * m20) / det, -(m00 * m21 - m01 * m20) / det,
            (m00 * m11 - m01 * m10) / det);
    }

    // Euler angles. The builders take their angles in the order x, y, z; the readers write them in
    // that order. ZYX is Rz(z)·Ry(y)·Rx(x); XYZ is Rx(a)·Ry(b)·Rz(c).
    void SetFromAnglesZYX(double x, double y, double z);
    void GetAnglesZYX(double& x, double& y, double& z) const;
    void SetFromAnglesXYZ(double a, double b, double c);
    // The angles of the transpose: for M = Rz(z)·Ry(y)·Rx(x), GetInverseAnglesZYX gives (−x, −y, −z)
    // with Mᵀ = SetFromAnglesXYZ of them; the other two likewise for their orders.
    void GetInverseAnglesZYX(double& a, double& b, double& c) const;
    void GetInverseAnglesXYZ(double& a, double& b, double& c) const;
    void GetInverseAnglesZXY(double& a, double& b, double& c) const;

    // Angle sets by order code: 0 rotation vector, 1 Rz·Ry·Rx, 2 Ry·Rz·Rx, 3 Rz·Rx·Ry, 4 Rx·Rz·Ry,
    // 5 Ry·Rx·Rz, 6 Rx·Ry·Rz. Other codes leave every output as it was.
    void SetFromAngles(int code, const CtvVect3<double>& angles);
    void GetAngles(int code, CtvVect3<double>& angles) const;
    // The 9x3 Jacobian of the matrix of a code with respect to its angles: value 3·k + p is the
    // derivative of element k (3·row + column) by angle p (0 x, 1 y, 2 z).
    static void GetAnglesDerivative(int code, const CtvVect3<double>& angles, double derivatives[27]);

    // Maps p through the homography h; false, with out untouched, when p lies on the line w = 0.
    static bool ApplyHomography(const CtvMatrix33& h, const CtvVect2<double>& p, CtvVect2<double>& out);
};

// The rotation with columns â, n̂ × â, n̂, n̂ the normal of the plane of a and b: its first axis
// is a and b lies on the positive side of its second axis.
CtvMatrix33 FrameFromDirections(const CtvVect3<double>& a, const CtvVect3<double>& b);

// The angle of the rotation that takes rotation b to rotation a, from the trace of a b^T (radians,
// 0 to pi); of a itself with b the identity.
double AngleBetweenRotations(const CtvMatrix33& a, const CtvMatrix33& b);

// The rotation that carries a2 onto a1 and the plane of (a2, b2) onto that of (a1, b1).
CtvMatrix33 RotationFromDirectionPairs(const CtvVect3<double>& a1, const CtvVect3<double>& b1,
    const CtvVect3<double>& a2, const CtvVect3<double>& b2);
