// 2x3 matrix stored row by row; a camera's intrinsic matrix K maps (x, y, 1) to pixels.
#pragma once

#include "CtvMatrix33.h"
#include "core/CtvVect2.h"

class CtvMatrix23 {
public:
    double k00, k01, k02;
    double k10, k11, k12;

    CtvMatrix23() : k00(1), k01(0), k02(0), k10(0), k11(1), k12(0) {}
    CtvMatrix23(double b00, double b01, double b02, double b10, double b11, double b12)
        : k00(b00), k01(b01), k02(b02), k10(b10), k11(b11), k12(b12)
    {
    }

    CtvVect2<double> GetColumn(int j) const
    {
        return j == 0 ? CtvVect2<double>(k00, k10) : j == 1 ? CtvVect2<double>(k01, k11) : CtvVect2<double>(k02, k12);
    }
    CtvMatrix23 operator*(double s) const { return CtvMatrix23(s * k00, s * k01, s * k02, s * k10, s * k11, s * k12); }
    // Writes the six values into rows 0 and 1 of n; row 2 keeps what it held.
    void CopyToTopRows(CtvMatrix33& n) const
    {
        n.m00 = k00;
        n.m01 = k01;
        n.m02 = k02;
        n.m10 = k10;
        n.m11 = k11;
        n.m12 = k12;
    }
};
