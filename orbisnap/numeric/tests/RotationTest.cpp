/*
 * Checks conversions between rotation matrices, angle triples, quaternions and axis-angle form,
 * along with small matrix inverses and a double-to-int truncation. Many expectations come from a
 * second route to the same result: quaternion products for the angle codes, central differences
 * for the derivatives, or a round trip to the starting matrix. Where two answers describe one
 * rotation, as q and -q do, the random round trips compare matrices. Random inputs use fixed
 * seeds, and the tests share no state, so their order does not matter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "numeric/CtvMatrix22.h"
#include "numeric/CtvMatrix23.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/CtvMatrix34.h"
#include "numeric/CtvMatrix44.h"
#include "numeric/CtvQuaternion.h"
#include "numeric/tests/support/ExpectMatrixNear.h"
#include "numeric/TruncToInt.h"

namespace {

constexpr double kRotationPi = 3.141592653589793;

void ExpectAnglesNear(const CtvVect3<double>& a, const CtvVect3<double>& b, double tolerance, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Arguments come in axis order x, y, z, but the product is Rz * Ry * Rx, so the x turn acts on a
// vector first.
CtvMatrix33 ZYX(double x, double y, double z)
{
    CtvMatrix33 m;
    m.SetFromAnglesZYX(x, y, z);
    return m;
}

// The rotation about a coordinate axis (0 x, 1 y, 2 z) as a quaternion: an independent way to
// compose the elementary rotations.
CtvQuaternion AboutAxis(int axis, double angle)
{
    CtvQuaternion q;
    q.SetFromAxisAngle(CtvVect3<double>(axis == 0, axis == 1, axis == 2), angle);
    return q;
}

// Axes of the three factors of codes 1..6, leftmost first.
constexpr int kOrder[7][3] = {{0, 0, 0}, {2, 1, 0}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};

double Angle(const CtvVect3<double>& a, int axis)
{
    return axis == 0 ? a.x : axis == 1 ? a.y : a.z;
}

// Angles are looked up by axis, not by position in the product: code 3 has axes {2, 0, 1} and
// gives Rz(a.z) * Rx(a.x) * Ry(a.y). The code must be 1 to 6, as row 0 of kOrder is only a filler
// and larger values run off the table.
CtvMatrix33 ComposedByQuaternions(int code, const CtvVect3<double>& a)
{
    const int* axes = kOrder[code];
    return AboutAxis(axes[0], Angle(a, axes[0])).Multiply(AboutAxis(axes[1], Angle(a, axes[1])))
        .Multiply(AboutAxis(axes[2], Angle(a, axes[2])))
        .ToMatrix();
}

TEST(CtvMatrix33, ZyxReaderPicksTheSmallerOfTwoSolutions)
{
    struct Case {
        CtvVect3<double> set, expected;
    };
    // The triples (x, y, z) and (x + π, π - y, z + π) build the same matrix. In the first row -3
    // becomes π - 3 = 0.1416 and 0.1 becomes 3.0416, and this second triple is the expected one.
    // With +3 in both outer places the triple is expected back as it was set.
    const Case cases[] = {
        {{-3, 0.1, -3}, {kRotationPi - 3, kRotationPi - 0.1, kRotationPi - 3}},
        {{3, 0.1, 3}, {3, 0.1, 3}},
        {{0.4, -1.2, 2.5}, {0.4, -1.2, 2.5}},
    };
    for (const Case& c : cases) {
        CtvVect3<double> got;
        ZYX(c.set.x, c.set.y, c.set.z).GetAnglesZYX(got.x, got.y, got.z);
        ExpectAnglesNear(got, c.expected, 1e-12, "ZYX");
    }
    // Gimbal lock: the whole turn about the outer axes goes to x.
    CtvMatrix33 gimbal;
    gimbal.SetFromAnglesZYX(0.3, kRotationPi / 2, 0);
    // With y at π/2 the product depends only on x - z, so x and z cannot be told apart. Here x - z
    // is 0.3, which must come back as x = 0.3 and z = 0.
    const CtvMatrix33 product = ZYX(0, kRotationPi / 2, 0) * ZYX(0.3, 0, 0);
    CtvVect3<double> got;
    product.GetAnglesZYX(got.x, got.y, got.z);
    ExpectAnglesNear(got, CtvVect3<double>(0.3, kRotationPi / 2, 0), 1e-12, "gimbal");
}

TEST(CtvMatrix33, EveryCodeBuildsItsProductAndReadsItBack)
{
    std::mt19937 random(7);
    // Each range avoids an ambiguity: ±3 stays inside ±π so the outer angles need no wrapping,
    // ±1.5 stays short of the gimbal lock at π/2 = 1.5708, and components up to 1.7 give a
    // rotation vector no longer than 1.7 * √3 = 2.94, below a half turn.
    std::uniform_real_distribution<double> outer(-3.0, 3.0), middle(-1.5, 1.5), vector(-1.7, 1.7);
    for (int trial = 0; trial < 50; ++trial) {
        for (int code = 1; code <= 6; ++code) {
            CtvVect3<double> a(outer(random), outer(random), outer(random));
            // The middle factor's angle stays within ±π/2.
            const int middleAxis = kOrder[code][1];
            (middleAxis == 0 ? a.x : middleAxis == 1 ? a.y : a.z) = middle(random);
            CtvMatrix33 m;
            m.SetFromAngles(code, a);
            ExpectMatrixNear(m, ComposedByQuaternions(code, a), 1e-12, "code " + std::to_string(code));
            CtvVect3<double> back;
            m.GetAngles(code, back);
            if (code == 1) {  // the two-solution rule may choose the other one; the matrix is the same
                CtvMatrix33 again;
                again.SetFromAngles(1, back);
                ExpectMatrixNear(again, m, 1e-12, "code 1");
            } else {
                ExpectAnglesNear(back, a, 1e-9, "code " + std::to_string(code));
            }
        }
        // Code 0 is no product of three turns: its vector points along the axis and its length is
        // the angle, so it is tested apart from kOrder.
        const CtvVect3<double> omega(vector(random), vector(random), vector(random));
        CtvMatrix33 m;
        m.SetFromAngles(0, omega);
        CtvVect3<double> back;
        m.GetAngles(0, back);
        if (std::sqrt(omega.Dot(omega)) < kRotationPi)
            ExpectAnglesNear(back, omega, 1e-9, "rotation vector");
    }
}

TEST(CtvMatrix33, GimbalLockZeroesTheAngleEachCodeDrops)
{
    // At a middle angle of ±π/2 the reader sets one outer angle to 0 and gives the other the
    // combined turn; the matrix is unchanged.
    struct Case {
        int code;
        int zeroed;  // axis whose angle reads back as 0
    };
    // Codes 1, 4 and 5 drop the angle of the leftmost factor, codes 2, 3 and 6 that of the
    // rightmost. Code 1, for example, is Z * Y * X and zeroes z, axis 2.
    const Case cases[] = {{1, 2}, {2, 0}, {3, 1}, {4, 0}, {5, 1}, {6, 2}};
    for (const Case& c : cases) {
        // The two signs combine the outer angles differently. For code 1 with x = 0.4 and z = 0.2,
        // x reads back as 0.4 - 0.2 = 0.2 at +π/2 and as 0.4 + 0.2 = 0.6 at -π/2.
        for (double sign : {1.0, -1.0}) {
            CtvVect3<double> a(0.4, -0.3, 0.2);
            const int middleAxis = kOrder[c.code][1];
            (middleAxis == 0 ? a.x : middleAxis == 1 ? a.y : a.z) = sign * kRotationPi / 2;
            CtvMatrix33 m;
            m.SetFromAngles(c.code, a);
            CtvVect3<double> back;
            m.GetAngles(c.code, back);
            const std::string what = "code " + std::to_string(c.code) + " sign " + std::to_string(sign);
            EXPECT_EQ(Angle(back, c.zeroed), 0) << what;
            // The sine is flat near ±π/2, so an error of 1e-16 in a matrix entry can move an angle
            // recovered from its sine by about 1.4e-8, hence the wide tolerance.
            EXPECT_NEAR(Angle(back, middleAxis), sign * kRotationPi / 2, 1e-7) << what;
            CtvMatrix33 again;
            again.SetFromAngles(c.code, back);
            ExpectMatrixNear(again, m, 1e-9, what);
        }
    }
}

TEST(CtvMatrix33, InverseAngleReadersDescribeTheTranspose)
{
    const double x = 0.3, y = -0.5, z = 1.1;
    CtvVect3<double> got;
    // Transposing Rz(z) * Ry(y) * Rx(x) reverses the factors and negates the angles, giving Rx(-x)
    // * Ry(-y) * Rz(-z). The inverse reader returns those three angles, here (-0.3, 0.5, -1.1).
    ZYX(x, y, z).GetInverseAnglesZYX(got.x, got.y, got.z);
    ExpectAnglesNear(got, CtvVect3<double>(-x, -y, -z), 1e-12, "ZYX");

    CtvMatrix33 xyz;
    xyz.SetFromAnglesXYZ(x, y, z);
    xyz.GetInverseAnglesXYZ(got.x, got.y, got.z);
    ExpectAnglesNear(got, CtvVect3<double>(-x, -y, -z), 1e-12, "XYZ");

    CtvMatrix33 zxy;
    zxy.SetFromAngles(3, CtvVect3<double>(x, y, z));
    zxy.GetInverseAnglesZXY(got.x, got.y, got.z);
    ExpectAnglesNear(got, CtvVect3<double>(-x, -y, -z), 1e-12, "ZXY");

    CtvMatrix33 transposed;
    transposed.SetFromAnglesXYZ(-x, -y, -z);
    ExpectMatrixNear(transposed, ZYX(x, y, z).Transpose(), 1e-15, "XYZ of the negated angles");
    CtvMatrix33 code6;
    code6.SetFromAngles(6, CtvVect3<double>(x, y, z));
    ExpectMatrixNear(code6, xyz, 1e-15, "code 6");
}

TEST(CtvMatrix33, UnknownCodesChangeNothing)
{
    const CtvMatrix33 start = ZYX(0.1, 0.2, 0.3);
    for (int code : {-1, 7, 100}) {
        CtvMatrix33 m = start;
        m.SetFromAngles(code, CtvVect3<double>(1, 2, 3));
        ExpectMatrixNear(m, start, 0, "set");
        CtvVect3<double> angles(9);
        start.GetAngles(code, angles);
        EXPECT_EQ(angles.x, 9);
        double derivatives[27];
        // A marker value in the whole array reveals a write. Index 13 = 3 * 4 + 1, checked below,
        // is the derivative of m11 by the y angle.
        std::fill(std::begin(derivatives), std::end(derivatives), 5.0);
        CtvMatrix33::GetAnglesDerivative(code, CtvVect3<double>(1, 2, 3), derivatives);
        EXPECT_EQ(derivatives[13], 5.0);
    }
}

TEST(CtvMatrix33, AngleDerivativesMatchCentralDifferences)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> angle(-1.2, 1.2);
    // The step balances two errors: the truncation of a central difference shrinks with h * h,
    // about 1e-10 here, while rounding grows as 1e-16 / h, about 1e-11. Both lie far below the
    // 1e-6 tolerance.
    const double h = 1e-5;
    for (int code = 0; code <= 6; ++code) {
        for (int trial = 0; trial < 5; ++trial) {
            const CtvVect3<double> a(angle(random), angle(random), angle(random));
            double analytic[27];
            CtvMatrix33::GetAnglesDerivative(code, a, analytic);
            for (int p = 0; p < 3; ++p) {
                CtvVect3<double> plus = a, minus = a;
                (p == 0 ? plus.x : p == 1 ? plus.y : plus.z) += h;
                (p == 0 ? minus.x : p == 1 ? minus.y : minus.z) -= h;
                CtvMatrix33 mp, mm;
                mp.SetFromAngles(code, plus);
                mm.SetFromAngles(code, minus);
                const double up[9] = {mp.m00, mp.m01, mp.m02, mp.m10, mp.m11, mp.m12, mp.m20, mp.m21, mp.m22};
                const double down[9] = {mm.m00, mm.m01, mm.m02, mm.m10, mm.m11, mm.m12, mm.m20, mm.m21, mm.m22};
                for (int k = 0; k < 9; ++k) {
                    const double numeric = (up[k] - down[k]) / (2 * h);
                    // The derivatives by the three angles lie side by side for each element: k = 5
                    // (m12) and p = 2 (z) give index 17. The tolerance is relative for slopes
                    // above 1 and absolute below.
                    EXPECT_NEAR(analytic[3 * k + p], numeric, 1e-6 * std::max(1.0, std::fabs(numeric)))
                        << "code " << code << " element " << k << " angle " << p;
                }
            }
        }
    }
}

TEST(CtvMatrix33, InversesOfTheFixedMatrices)
{
    const CtvMatrix33 m(2, 1, 0.5, -1, 3, 0.25, 0.5, -2, 4);
    ExpectMatrixNear(m * m.Inverse(), CtvMatrix33(), 1e-15, "3x3");
    EXPECT_NEAR(ZYX(0.3, 0.2, 0.1).Determinant(), 1, 1e-15);
    const CtvVect3<double> v(1, 2, 3);
    const CtvVect3<double> a = m.TransposeTimes(v), b = m.Transpose() * v;
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.z, b.z);

    // A rigid frame's inverse is the opposite frame.
    const CtvMatrix34 frame(ZYX(0.3, -0.1, 0.8), CtvVect3<double>(1, -2, 5));
    const CtvMatrix34 inverse = frame.Inverse();
    ExpectMatrixNear(inverse.GetRotation(), frame.GetRotation().Transpose(), 1e-15, "frame rotation");
    // The inverse of (R, t) is (Rᵀ, -Rᵀt), so it must carry the frame's own translation, column 3,
    // back to the origin.
    const CtvVect3<double> back = inverse.GetRotation() * frame.GetColumn(3) + inverse.GetColumn(3);
    EXPECT_NEAR(back.x, 0, 1e-15);
    EXPECT_NEAR(back.z, 0, 1e-15);
    double row[4];
    frame.GetRow(1, row);
    EXPECT_EQ(row[3], -2);

    const CtvMatrix22 small(4, 7, 2, 6);
    EXPECT_EQ(small.Determinant(), 10);
    const CtvMatrix22 smallInverse = small.Inverse();
    EXPECT_NEAR(smallInverse.a * 4 + smallInverse.b * 2, 1, 1e-15);
    EXPECT_NEAR(smallInverse.c * 4 + smallInverse.d * 2, 0, 1e-15);

    const double values[16] = {2, 0, 1, 3, 1, 1, 0, 2, 0, 3, 1, 1, 4, 1, 2, 5};
    const CtvMatrix44 big(values);
    const CtvMatrix44 bigInverse = big.Inverse();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += big.m[4 * i + k] * bigInverse.m[4 * k + j];
            EXPECT_NEAR(sum, i == j ? 1 : 0, 1e-13) << i << "," << j;
        }
    // Determinant of a block-triangular matrix: the product of its diagonal blocks' determinants.
    const double blocks[16] = {2, 1, 7, 8, 1, 3, 9, 4, 0, 0, 4, 1, 0, 0, 2, 3};
    // Upper left 2 * 3 - 1 * 1 = 5, lower right 4 * 3 - 1 * 2 = 10. The values 7, 8, 9, 4 do not
    // count because the block below the diagonal is zero.
    EXPECT_NEAR(CtvMatrix44(blocks).Determinant(), 5.0 * 10.0, 1e-12);

    CtvMatrix33 target(0, 0, 0, 0, 0, 0, 7, 8, 9);
    CtvMatrix23(1, 2, 3, 4, 5, 6).CopyToTopRows(target);
    ExpectMatrixNear(target, CtvMatrix33(1, 2, 3, 4, 5, 6, 7, 8, 9), 0, "top rows");
}

TEST(CtvQuaternion, ShepperdTakesTheBranchOfTheLargestDiagonal)
{
    struct Case {
        const char* name;
        CtvMatrix33 m;
        CtvQuaternion expected;
    };
    const double h = std::sqrt(0.5);
    // For a half turn w is 0, so the other components cannot be found by dividing by it. In the
    // m22 tie the diagonal is (0, -1, 0): x = √(1 + 0 + 1 - 0) / 2 = 0.7071 = h, and z follows
    // from m02 + m20 = -2 as -2 / (4 * h) = -h. Starting from z would give the opposite signs.
    const Case cases[] = {
        {"identity", CtvMatrix33(), {0, 0, 0, 1}},
        {"half turn about z", ZYX(0, 0, kRotationPi), {0, 0, 1, 0}},
        {"half turn about x", ZYX(kRotationPi, 0, 0), {1, 0, 0, 0}},
        {"half turn about y", ZYX(0, kRotationPi, 0), {0, 1, 0, 0}},
        // Ties: m22 equal to m00 goes to the x branch, m11 equal to m00 too.
        {"m22 ties m00", CtvMatrix33(0, 0, -1, 0, -1, 0, -1, 0, 0), {h, 0, -h, 0}},
        {"m11 ties m00", CtvMatrix33(0, -1, 0, -1, 0, 0, 0, 0, -1), {h, -h, 0, 0}},
    };
    for (const Case& c : cases) {
        CtvQuaternion q;
        q.SetFromMatrix(c.m);
        EXPECT_NEAR(q.x, c.expected.x, 1e-15) << c.name;
        EXPECT_NEAR(q.y, c.expected.y, 1e-15) << c.name;
        EXPECT_NEAR(q.z, c.expected.z, 1e-15) << c.name;
        EXPECT_NEAR(q.w, c.expected.w, 1e-15) << c.name;
    }
    // A tie with w ≠ 0 shows the branch in the signs: the x branch keeps x positive.
    const double n = 1 / std::sqrt(2.09), c = std::cos(2.5), s = std::sin(2.5);
    // The axis (1, 0.3, -1) has squared length 2.09, so n makes it a unit vector. Equal magnitudes
    // of x and z make m00 and m22 equal, and the angle 2.5 leaves w = cos(1.25) = 0.32 smaller
    // than x = 0.66.
    const double ax = n, ay = 0.3 * n, az = -n;
    const CtvMatrix33 tied(c + ax * ax * (1 - c), ax * ay * (1 - c) - az * s, ax * az * (1 - c) + ay * s,
        ay * ax * (1 - c) + az * s, c + ay * ay * (1 - c), ay * az * (1 - c) - ax * s,
        az * ax * (1 - c) - ay * s, az * ay * (1 - c) + ax * s, c + az * az * (1 - c));
    ASSERT_EQ(tied.m00, tied.m22);
    CtvQuaternion q;
    q.SetFromMatrix(tied);
    EXPECT_GT(q.x, 0);
    EXPECT_LT(q.z, 0);
    // q and -q give the same matrix, so this confirms the rotation while the two sign checks
    // confirm the branch.
    ExpectMatrixNear(q.ToMatrix(), tied, 1e-15, "tied");
}

TEST(CtvQuaternion, AxisAngleCases)
{
    struct Case {
        CtvQuaternion q;
        CtvVect3<double> axis;
        double angle;
    };
    // In the last row w is negative, so the whole quaternion is negated to (0, 0, -0.8, 0.6). That
    // turns the axis to -z and gives the angle 2 * acos(0.6) = 1.855, below a half turn.
    const Case cases[] = {
        {{0, 0, 0, -1}, {1, 0, 0}, 0},  // no rotation
        {{0, 0, std::sin(0.05), std::cos(0.05)}, {0, 0, 1}, 0.1},  // arc-sine branch
        {{0, 0, 0.8, -0.6}, {0, 0, -1}, 2 * std::acos(0.6)},  // negated first
    };
    for (const Case& c : cases) {
        CtvVect3<double> axis;
        double angle = -1;
        c.q.ToAxisAngle(axis, angle);
        ExpectAnglesNear(axis, c.axis, 1e-15, "axis");
        EXPECT_NEAR(angle, c.angle, 1e-15);
    }
    CtvQuaternion q(0.5, 0.5, 0.5, 0.5);
    q.SetFromRotationVector(CtvVect3<double>(0));
    EXPECT_EQ(q.w, 1);
    EXPECT_EQ(q.x, 0);

    // Halving the angle twice over gives back the rotation: the axis is kept.
    CtvQuaternion r;
    r.SetFromAxisAngle(CtvVect3<double>(1, 2, -2), 1.3);
    CtvQuaternion half = r;
    half.ScaleAngle(0.5);
    ExpectMatrixNear(half.Multiply(half).ToMatrix(), r.ToMatrix(), 1e-15, "half turn twice");
}

TEST(CtvQuaternion, TwoVectorsSpecialCases)
{
    struct Case {
        CtvVect3<double> u, v;
        CtvQuaternion expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {-1, 0, 0}, {0, -1, 0, 0}},  // opposite: half turn across the largest component
        {{0, 2, 2}, {0, -1, -1}, {-1, 0, 0, 0}},  // a tie between y and z goes to z
        {{1, 0, 0}, {2, 0, 0}, {0, 0, 0, 1}},  // same direction
        {{0, 0, 0}, {1, 2, 3}, {0, 0, 0, 1}},  // zero vector
    };
    for (const Case& c : cases) {
        // Starting from nines, the zero-vector case passes only if the identity is really written.
        CtvQuaternion q(9, 9, 9, 9);
        q.SetFromTwoVectors(c.u, c.v);
        EXPECT_NEAR(q.x, c.expected.x, 1e-15);
        EXPECT_NEAR(q.y, c.expected.y, 1e-15);
        EXPECT_NEAR(q.z, c.expected.z, 1e-15);
        EXPECT_NEAR(q.w, c.expected.w, 1e-15);
    }
    // In general u is turned onto the direction of v, whatever their lengths.
    const CtvVect3<double> u(3, -1, 2), v(0.5, 2, -1);
    CtvQuaternion q;
    q.SetFromTwoVectors(u, v);
    const CtvVect3<double> turned = q.ToMatrix() * u;
    // Turning keeps the length of u, so v is stretched by |u| / |v| = √(14 / 5.25) = 1.633 before
    // the two are compared.
    const double scale = std::sqrt(u.Dot(u) / v.Dot(v));
    ExpectAnglesNear(turned, v * scale, 1e-12, "turned");
}

TEST(CtvQuaternion, FramesFromDirections)
{
    // Parallel directions span no plane to build a frame from, and the exact identity is expected
    // instead.
    ExpectMatrixNear(FrameFromDirections(CtvVect3<double>(1, 0, 0), CtvVect3<double>(1, 0, 0)), CtvMatrix33(), 0,
        "parallel");
    const CtvVect3<double> a(1, 2, 0.5), b(-1, 0.3, 2);
    ExpectMatrixNear(RotationFromDirectionPairs(a, b, a, b), CtvMatrix33(), 1e-15, "same pairs");
    // The direction of a2 goes exactly onto that of a1, b2 into the plane of (a1, b1).
    const CtvMatrix33 turn = ZYX(0.4, -0.7, 1.9);
    const CtvVect3<double> a1 = turn * a, b1 = turn * b;
    ExpectMatrixNear(RotationFromDirectionPairs(a1, b1, a, b), turn, 1e-14, "recovered turn");
    const CtvMatrix33 frame = FrameFromDirections(a, b);
    EXPECT_NEAR(frame.Determinant(), 1, 1e-15);
}

TEST(CtvQuaternion, RandomRotationsSurviveEveryConversion)
{
    std::mt19937 random(3);
    std::normal_distribution<double> gauss;
    for (int i = 0; i < 1000; ++i) {
        CtvQuaternion q(gauss(random), gauss(random), gauss(random), gauss(random));
        q *= 1 / q.Norm();
        const CtvMatrix33 m = q.ToMatrix();
        CtvQuaternion back;
        back.SetFromMatrix(m);
        // SetFromMatrix may return -q for q, so the matrices are compared.
        ExpectMatrixNear(back.ToMatrix(), m, 1e-12, "quaternion");
        CtvQuaternion fromVector;
        fromVector.SetFromRotationVector(back.ToRotationVector());
        ExpectMatrixNear(fromVector.ToMatrix(), m, 1e-12, "rotation vector");
    }
}

TEST(CtvQuaternion, TextFormRoundTripsAndRejectsMalformedText)
{
    const CtvQuaternion q(0.25, -0.5, 0.125, 0.75);
    std::ostringstream out;
    q.Write(out);
    EXPECT_EQ(out.str(), "0.25 -0.5 0.125 0.75");
    std::istringstream in(out.str());
    CtvQuaternion read;
    read.Read(in);
    EXPECT_TRUE(in);
    EXPECT_EQ(read.y, -0.5);
    EXPECT_EQ(read.w, 0.75);

    for (const char* text : {"1 2 three 4", "1 2 3", ""}) {
        std::istringstream bad(text);
        // The read is all or nothing: in the first text 1 and 2 parse before the word stops it,
        // yet x must still be 0.1.
        CtvQuaternion kept(0.1, 0.2, 0.3, 0.4);
        kept.Read(bad);
        EXPECT_TRUE(bad.fail()) << text;
        EXPECT_EQ(kept.x, 0.1) << text;
        EXPECT_EQ(kept.w, 0.4) << text;
    }
}

TEST(TruncToInt, TruncatesTowardZeroAndMapsTheUnrepresentable)
{
    const int32_t lowest = std::numeric_limits<int32_t>::min();
    struct Case {
        double value;
        int32_t expected;
    };
    // The fraction is dropped before the range counts: 2147483647.9 still fits, 2147483648.0 does
    // not, and -2147483648.9 truncates to the smallest int32_t itself. A caller therefore cannot
    // tell that true result from the one for values that do not fit.
    const Case cases[] = {
        {2.7, 2}, {-2.7, -2}, {-0.5, 0}, {2147483647.9, 2147483647}, {-2147483648.9, lowest},
        {2147483648.0, lowest}, {-2147483649.0, lowest}, {1e300, lowest},
        {std::numeric_limits<double>::infinity(), lowest}, {-std::numeric_limits<double>::infinity(), lowest},
        {std::numeric_limits<double>::quiet_NaN(), lowest},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TruncToInt(c.value), c.expected) << c.value;
}

}  // namespace
