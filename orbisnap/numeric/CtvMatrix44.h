// 4x4 matrix stored row by row: element (i, j) is m[4·i + j].
#pragma once

class CtvMatrix44 {
public:
    double m[16];

    CtvMatrix44();  // identity
    explicit CtvMatrix44(const double values[16]);

    double Determinant() const;
    // Adjugate over determinant, each element from its 3x3 minor; no test of the determinant.
    CtvMatrix44 Inverse() const;
};
