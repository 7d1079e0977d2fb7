/*
 * Builds, multiplies and inverts the scene's transforms and carries points and directions through
 * them. Element (row i, column j) is m[i * 4 + j], and since vectors stand on the left, a product
 * a · b applies a first and b second. Every method here relies on that layout, so a change of
 * order in one of them has to be made in all.
 */
#include "CsgMatrix44.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kPivotThreshold = 1e-15;

}  // namespace

CsgMatrix44::CsgMatrix44() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}

const CsgMatrix44& CsgMatrix44::Identity()
{
    static const CsgMatrix44 identity;
    return identity;
}

// With t = (10, 0, 0) the point (1, 2, 3) becomes (11, 2, 3), because its w of 1 picks up row 3.
CsgMatrix44 CsgMatrix44::Translation(const CtvVect3<double>& t)
{
    CsgMatrix44 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

CsgMatrix44 CsgMatrix44::Rotation(const CtvMatrix33& r)
{
    CsgMatrix44 out;
    // A quarter turn about z has m10 = 1 and m01 = -1, which land in elements 1 and 4, so the row
    // vector (1, 0, 0) goes to (0, 1, 0) just as the column vector does under r.
    out.m[0] = r.m00, out.m[1] = r.m10, out.m[2] = r.m20;
    out.m[4] = r.m01, out.m[5] = r.m11, out.m[6] = r.m21;
    out.m[8] = r.m02, out.m[9] = r.m12, out.m[10] = r.m22;
    return out;
}

void CsgMatrix44::Multiply(const CsgMatrix44& a, const CsgMatrix44& b, CsgMatrix44& result)
{
    // The loop order is chosen by aliasing: this branch may overwrite a row by row, the one below
    // may overwrite b column by column.
    if (&result != &b) {
        // Row i of the result depends only on row i of a, which is read whole before it is written.
        for (int i = 0; i < 4; ++i) {
            const double row[4] = {a.m[i * 4], a.m[i * 4 + 1], a.m[i * 4 + 2], a.m[i * 4 + 3]};
            for (int k = 0; k < 4; ++k)
                result.m[i * 4 + k] = row[0] * b.m[k] + row[1] * b.m[4 + k] + row[2] * b.m[8 + k] + row[3] * b.m[12 + k];
        }
        return;
    }
    // Column k of the result depends only on column k of b.
    for (int k = 0; k < 4; ++k) {
        const double column[4] = {b.m[k], b.m[4 + k], b.m[8 + k], b.m[12 + k]};
        for (int i = 0; i < 4; ++i)
            result.m[i * 4 + k] = a.m[i * 4] * column[0] + a.m[i * 4 + 1] * column[1] + a.m[i * 4 + 2] * column[2] +
                                  a.m[i * 4 + 3] * column[3];
    }
}

CsgMatrix44 CsgMatrix44::operator*(const CsgMatrix44& b) const
{
    CsgMatrix44 r;
    Multiply(*this, b, r);
    return r;
}

CsgMatrix44 CsgMatrix44::Inverse() const
{
    double a[4][4];
    double inv[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a[i][j] = m[i * 4 + j];
            inv[i][j] = i == j ? 1.0 : 0.0;
        }
    for (int c = 0; c < 4; ++c) {
        int best = c;
        for (int r = c + 1; r < 4; ++r)
            if (a[r][c] * a[r][c] > a[best][c] * a[best][c])  // on equal squares the upper row stays
                best = r;
        if (best != c)
            for (int j = 0; j < 4; ++j) {
                std::swap(a[best][j], a[c][j]);
                // The inverse must go through the same row operations as a, swaps included.
                std::swap(inv[best][j], inv[c][j]);
            }
        // A column without a usable pivot is skipped here and again when the rows are scaled,
        // which avoids dividing by zero: diag(2, 2, 0, 1) gives diag(0.5, 0.5, 1, 1).
        if (std::fabs(a[c][c]) <= kPivotThreshold)
            continue;
        for (int r = c + 1; r < 4; ++r) {
            // Taken before the loop, which overwrites a[r][c] when j reaches c.
            const double f = a[r][c] / a[c][c];
            if (f == 0.0)
                continue;
            for (int j = 0; j < 4; ++j) {
                a[r][j] -= f * a[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    }
    for (int r = 0; r < 4; ++r) {
        const double d = a[r][r];
        if (std::fabs(d) <= kPivotThreshold)
            continue;
        for (int j = 0; j < 4; ++j) {
            a[r][j] /= d;
            inv[r][j] /= d;
        }
    }
    // Right to left, so that row c is already cleared to the right of its pivot when it is
    // subtracted from the rows above.
    for (int c = 3; c > 0; --c)
        for (int r = c - 1; r >= 0; --r) {
            const double f = a[r][c];
            if (f == 0.0)
                continue;
            for (int j = 0; j < 4; ++j) {
                a[r][j] -= f * a[c][j];
                inv[r][j] -= f * inv[c][j];
            }
        }
    CsgMatrix44 out;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out.m[i * 4 + j] = inv[i][j];
    return out;
}

bool CsgMatrix44::operator==(const CsgMatrix44& other) const
{
    // Exact comparison without tolerance: matrices that differ only by rounding are unequal.
    for (int i = 0; i < 16; ++i)
        if (m[i] != other.m[i])
            return false;
    return true;
}

void CsgMatrix44::TransformVector4(double v[4]) const
{
    // All four inputs are copied first because v is overwritten as the loop runs.
    const double x = v[0], y = v[1], z = v[2], w = v[3];
    for (int k = 0; k < 4; ++k)
        v[k] = x * m[k] + y * m[4 + k] + z * m[8 + k] + w * m[12 + k];
}

CtvVect3<double> CsgMatrix44::TransformPoint(const CtvVect3<double>& p) const
{
    return CtvVect3<double>(p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
        p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]);
}

// The length is not restored, and under a non-uniform scale a surface normal sent through here
// does not stay perpendicular to its surface.
CtvVect3<double> CsgMatrix44::TransformDirection(const CtvVect3<double>& d) const
{
    return CtvVect3<double>(d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
        d.x * m[2] + d.y * m[6] + d.z * m[10]);
}

// Any scale in the block comes along; nothing is normalised.
CtvMatrix33 CsgMatrix44::GetRotationPart() const
{
    return CtvMatrix33(m[0], m[4], m[8], m[1], m[5], m[9], m[2], m[6], m[10]);
}
