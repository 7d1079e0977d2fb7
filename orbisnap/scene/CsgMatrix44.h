// A 4x4 matrix of the scene graph in row-vector order: a point (x, y, z, w) is multiplied from the
// left, so the translation sits in elements 12, 13 and 14. The array is the one glLoadMatrixd and
// glMultMatrixd take, so a matrix goes to OpenGL unchanged.
#pragma once

#include "numeric/CtvMatrix33.h"
#include "numeric/CtvVect3.h"

class CsgMatrix44 {
public:
    double m[16];

    CsgMatrix44();  // the identity
    static const CsgMatrix44& Identity();
    static CsgMatrix44 Translation(const CtvVect3<double>& t);
    // The rotation r (which turns column vectors) as a row-vector factor: its transpose.
    static CsgMatrix44 Rotation(const CtvMatrix33& r);

    // result = a · b. The result may be a or b, not both: squaring in place needs a separate result.
    static void Multiply(const CsgMatrix44& a, const CsgMatrix44& b, CsgMatrix44& result);
    CsgMatrix44 operator*(const CsgMatrix44& b) const;
    // Gauss-Jordan with partial pivoting; a singular matrix gives a finite result without a report.
    CsgMatrix44 Inverse() const;
    bool operator==(const CsgMatrix44& other) const;
    bool operator!=(const CsgMatrix44& other) const { return !(*this == other); }

    // (x, y, z, w) times the matrix, in place.
    void TransformVector4(double v[4]) const;
    // (x, y, z, 1) times the matrix; the resulting w is dropped, never divided by.
    CtvVect3<double> TransformPoint(const CtvVect3<double>& p) const;
    // The upper 3x3 block only.
    CtvVect3<double> TransformDirection(const CtvVect3<double>& d) const;
    CtvVect3<double> GetTranslation() const { return CtvVect3<double>(m[12], m[13], m[14]); }
    // The upper 3x3 block as a column-vector matrix (the transpose of the block).
    CtvMatrix33 GetRotationPart() const;
};
