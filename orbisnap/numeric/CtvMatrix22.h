// 2x2 matrix [a b; c d].
#pragma once

class CtvMatrix22 {
public:
    double a, b, c, d;

    CtvMatrix22() : a(1), b(0), c(0), d(1) {}
    CtvMatrix22(double a_, double b_, double c_, double d_) : a(a_), b(b_), c(c_), d(d_) {}

    double Determinant() const { return a * d - b * c; }
    // No test of the determinant: a singular matrix gives non-finite elements.
    CtvMatrix22 Inverse() const
    {
        const double det = a * d - b * c;
        return CtvMatrix22(d / det, -b / det, -c / det, a / det);
    }
};
