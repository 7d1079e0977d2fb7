/*
 * Computes the determinant and inverse of a 4x4 matrix from one shared step, the signed 3x3 minor.
 * Determinant expands along the first row; Inverse divides the transposed cofactors by that
 * determinant.
 */
#include "CtvMatrix44.h"

namespace {

// The determinant of the 3x3 minor of m without row r and column c.
double Minor(const double m[16], int r, int c)
{
    // The indices that remain, in ascending order: for r = 1, rows holds 0, 2, 3. The cofactor
    // sign relies on this order.
    int rows[3], cols[3];
    for (int i = 0, k = 0; i < 4; ++i)
        if (i != r)
            rows[k++] = i;
    for (int j = 0, k = 0; j < 4; ++j)
        if (j != c)
            cols[k++] = j;
    auto at = [&](int i, int j) { return m[4 * rows[i] + cols[j]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) - at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0))
        + at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

// Signs alternate as on a chessboard: (0, 1) takes −1, (1, 1) takes +1.
double Cofactor(const double m[16], int r, int c)
{
    return ((r + c) % 2 == 0 ? 1 : -1) * Minor(m, r, c);
}

}  // namespace

CtvMatrix44::CtvMatrix44() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

CtvMatrix44::CtvMatrix44(const double values[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = values[i];
}

double CtvMatrix44::Determinant() const
{
    double det = 0;
    for (int j = 0; j < 4; ++j)
        det += m[j] * Cofactor(m, 0, j);
    return det;
}

CtvMatrix44 CtvMatrix44::Inverse() const
{
    const double det = Determinant();
    CtvMatrix44 inverse;
    // The adjugate is the transposed cofactor matrix.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            inverse.m[4 * i + j] = Cofactor(m, j, i) / det;
    return inverse;
}
