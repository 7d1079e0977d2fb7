// 3x4 matrix [A, t] stored row by row: a rigid frame X' = R·X + t, or a projection matrix.
#pragma once

#include "CtvMatrix33.h"
#include "CtvVect3.h"

class CtvMatrix34 {
public:
    double a00, a01, a02, t0;
    double a10, a11, a12, t1;
    double a20, a21, a22, t2;

    CtvMatrix34() : CtvMatrix34(CtvMatrix33(), CtvVect3<double>()) {}
    CtvMatrix34(const CtvMatrix33& r, const CtvVect3<double>& t)
        : a00(r.m00), a01(r.m01), a02(r.m02), t0(t.x), a10(r.m10), a11(r.m11), a12(r.m12), t1(t.y), a20(r.m20),
          a21(r.m21), a22(r.m22), t2(t.z)
    {
    }
    CtvMatrix34(double b00, double b01, double b02, double u0, double b10, double b11, double b12, double u1,
        double b20, double b21, double b22, double u2)
        : a00(b00), a01(b01), a02(b02), t0(u0), a10(b10), a11(b11), a12(b12), t1(u1), a20(b20), a21(b21),
          a22(b22), t2(u2)
    {
    }

    CtvMatrix33 GetRotation() const { return CtvMatrix33(a00, a01, a02, a10, a11, a12, a20, a21, a22); }
    // Column j, 0..3; the last is t.
    CtvVect3<double> GetColumn(int j) const
    {
        switch (j) {
        case 0: return CtvVect3<double>(a00, a10, a20);
        case 1: return CtvVect3<double>(a01, a11, a21);
        case 2: return CtvVect3<double>(a02, a12, a22);
        default: return CtvVect3<double>(t0, t1, t2);
        }
    }
    // Row i, 0..2, as four doubles.
    void GetRow(int i, double row[4]) const
    {
        const double values[3][4] = {{a00, a01, a02, t0}, {a10, a11, a12, t1}, {a20, a21, a22, t2}};
        for (int j = 0; j < 4; ++j)
            row[j] = values[i][j];
    }
    // [A⁻¹, −A⁻¹·t]; for a rigid frame [R, t] the opposite frame [Rᵀ, −Rᵀ·t].
    CtvMatrix34 Inverse() const
    {
        const CtvMatrix33 inverse = GetRotation().Inverse();
        const CtvVect3<double> t = inverse * CtvVect3<double>(t0, t1, t2);
        return CtvMatrix34(inverse, CtvVect3<double>(-t.x, -t.y, -t.z));
    }
};
