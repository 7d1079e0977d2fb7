/*
 * Checks the matrix and vector records and the algebra built on them against a plain row-major
 * matrix, Dense, multiplied by simple loops. Record stores the same Dense in row or column order
 * and ExpectDenotes compares what a record stands for, whatever its storage, so one reference
 * serves both orders. Failures are tested through the return value, the exact text on stderr and
 * results that must stay untouched. Records that own storage are freed by the tests or by a
 * holder, while those wrapped around local arrays are not.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numeric/CtvMthMatrix.h"
#include "numeric/CtvMthVector.h"
#include "numeric/mthAlphaMtM.h"
#include "numeric/mthLSAX0.h"
#include "numeric/mthMatMult.h"
#include "numeric/mthMatTrp.h"
#include "numeric/mthMatVect.h"
#include "numeric/mthMatrix.h"
#include "numeric/mthVector.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A plain row-major matrix: the independent reference the records are checked against.
struct Dense {
    int rows = 0, cols = 0;
    std::vector<double> a;
    // Row i starts at i * cols; the widening to size_t comes before the product. Indices are not
    // checked.
    double& operator()(int i, int j) { return a[std::size_t(i) * cols + j]; }
    double operator()(int i, int j) const { return a[std::size_t(i) * cols + j]; }
};

// The engine is taken by reference, so successive calls draw different matrices, while the fixed
// seeds in the tests repeat the same run each time.
Dense RandomDense(int rows, int cols, std::mt19937& random)
{
    std::uniform_real_distribution<double> value(-2, 2);
    Dense d{rows, cols, std::vector<double>(std::size_t(rows) * cols)};
    for (double& v : d.a)
        v = value(random);
    return d;
}

// Needs x.cols == y.rows and does not check it. The result starts at zero because the inner loop
// only adds.
Dense Multiply(const Dense& x, const Dense& y)
{
    Dense r{x.rows, y.cols, std::vector<double>(std::size_t(x.rows) * y.cols, 0.0)};
    for (int i = 0; i < x.rows; ++i)
        for (int j = 0; j < y.cols; ++j)
            for (int k = 0; k < x.cols; ++k)
                r(i, j) += x(i, k) * y(k, j);
    return r;
}

Dense Transposed(const Dense& x)
{
    Dense t{x.cols, x.rows, std::vector<double>(x.a.size())};
    for (int i = 0; i < x.rows; ++i)
        for (int j = 0; j < x.cols; ++j)
            t(j, i) = x(i, j);
    return t;
}

// A new record denoting d, stored in row order (flag 0) or column order (flag 1).
MthMatrix Record(const Dense& d, int flag)
{
    // For column order the stored counts are the swapped ones: a 3 x 4 matrix is held as 4 stored
    // rows of 3. Once the flag is set, mthMatCoeff takes the indices of the denoted matrix, so one
    // loop fills both layouts. The caller frees the record.
    MthMatrix m = flag ? mthMatAlloc(d.cols, d.rows, 0) : mthMatAlloc(d.rows, d.cols, 0);
    m.transposed = flag;
    for (int i = 0; i < d.rows; ++i)
        for (int j = 0; j < d.cols; ++j)
            *mthMatCoeff(m, i, j) = d(i, j);
    return m;
}

// The size checks are ASSERTs because a wrong size would lead to mthMatCoeff returning null, which
// the loop dereferences. A failed ASSERT leaves only this helper; the calling test goes on. A
// tolerance of 0 asks for exact equality.
void ExpectDenotes(const MthMatrix& m, const Dense& d, double tolerance, const std::string& what)
{
    ASSERT_EQ(mthMatRows(m), d.rows) << what;
    ASSERT_EQ(mthMatCols(m), d.cols) << what;
    for (int i = 0; i < d.rows; ++i)
        for (int j = 0; j < d.cols; ++j)
            EXPECT_NEAR(*mthMatCoeff(m, i, j), d(i, j), tolerance) << what << " element " << i << "," << j;
}

std::string PrintedBy(void (*print)(FILE*, MthMatrix), const MthMatrix& m)
{
    // The printers write to a FILE*, so the text goes through a temporary file that is rewound
    // before reading and disappears when closed.
    FILE* file = std::tmpfile();
    print(file, m);
    std::rewind(file);
    std::string text;
    // The character is kept as an int, so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(file)) != EOF;)
        text += char(c);
    std::fclose(file);
    return text;
}

TEST(MthMatrix, ColumnOrderRecordDenotesTheTransposeOfItsStoredArray)
{
    double values[6] = {0, 1, 2, 3, 4, 5};
    const MthMatrix m = mthMatWrapFArray(values, 2, 3);  // (2, 3, 1): a 3 x 2 matrix
    EXPECT_EQ(mthMatRows(m), 3);
    EXPECT_EQ(mthMatCols(m), 2);
    // Element (2,1) of the 3 x 2 matrix is stored row 1, column 2, at index 1 * 3 + 2 = 5.
    // Comparing addresses also shows that wrapping does not copy the array. The 77 variant counts
    // from 1, so (3,2) names the same element.
    EXPECT_EQ(mthMatCoeff(m, 2, 1), &values[1 * 3 + 2]);
    EXPECT_EQ(mthMatCoeff77(m, 3, 2), &values[1 * 3 + 2]);

    // The messages are compared as one string, so their number and order are checked along with
    // their wording.
    CaptureStderr();
    EXPECT_EQ(mthMatCoeff(m, 3, 2), nullptr);
    EXPECT_EQ(mthMatCoeff77(m, 0, 1), nullptr);
    EXPECT_EQ(mthMatCoeff(MTH_MAT_NIL, 0, 0), nullptr);
    EXPECT_EQ(GetCapturedStderr(),
        "mthMatCoeff: element (3,2) out of bounds (dimensions = 3x2)\n"
        "mthMatCoeff77: element (0,1) out of bounds (dimensions = 3x2)\n"
        "mthMatCoeff : matrix is MTH_MAT_NIL\n");

    // The holder addresses the same storage the same way.
    CtvMthMatrix holder(2, 3);
    for (int k = 0; k < 6; ++k)
        holder.record.values[k] = k;
    // With the flag clear, At(1, 2) reads index 1 * 3 + 2 = 5. Setting the flag moves no value but
    // swaps the roles of the indices, so At(2, 1) must find the same one.
    const double untransposed = holder.At(1, 2);
    holder.record.transposed = 1;
    EXPECT_EQ(holder.At(2, 1), untransposed);
}

TEST(MthMatrix, BadCountsPrintAndGiveNilRecordsThatFreeHarmlessly)
{
    CaptureStderr();
    MthMatrix m = mthMatAlloc(0, 3, 1);
    MthVector v = mthVectorAlloc(-2, 0);
    MthVector fromArray = mthVectFromArray(nullptr, 3);
    EXPECT_EQ(mthVectCoeff(v, 0), nullptr);
    double three[3] = {1, 2, 3};
    // The 77 index runs from 1 to 3 for three elements, so 4 is the first one beyond the end.
    EXPECT_EQ(mthVectCoeff77(mthVectWrapArray(three, 3), 4), nullptr);
    EXPECT_EQ(GetCapturedStderr(),
        "mthMatAlloc: bad dimensions 0x3\n"
        "mthVectorAlloc: bad dimension (-2)\n"
        "mthVectFromArray : vector is MTH_VECT_NIL\n"
        "mthVectCoeff : vector is MTH_VECT_NIL\n"
        "mthVectCoeff77: element (4) out of bound (dimension = 3)\n");
    EXPECT_EQ(m.values, nullptr);
    EXPECT_EQ(v.values, nullptr);
    EXPECT_EQ(fromArray.values, nullptr);
    // Freeing a record without storage has to be harmless, so callers can clean up without first
    // asking whether the allocation succeeded.
    EXPECT_EQ(mthMatFree(&m), 0);
    mthVectFree(&v);
    EXPECT_EQ(m.storedRows, 0);
}

TEST(MthMatrix, PrintsDimensionsThenOneLinePerRow)
{
    double values[6] = {1, 2, 3, 4, 5, 6};
    // The stored rows are 1 2 3 and 4 5 6; in column order they are the columns of a 3 x 2 matrix,
    // so the printed rows are 1 4, 2 5 and 3 6.
    EXPECT_EQ(PrintedBy(mthMatFprintf, mthMatWrapFArray(values, 2, 3)),
        "Dimensions: 3x2 (transposed=1)\n1 4 \n2 5 \n3 6 \n");
    CaptureStderr();
    EXPECT_EQ(PrintedBy(mthMatFprintf, MTH_MAT_NIL), "");
    EXPECT_EQ(GetCapturedStderr(), "mthMatDisplay: bad dimensions (0x0)\n");

    MthVector v = mthVectFromList(3, 1.5, -2.0, 4.0);
    // PrintedBy takes a matrix printer only, so the vector's text is read back here by hand.
    FILE* file = std::tmpfile();
    mthVectFprintf(file, v);
    std::rewind(file);
    char line[64] = {};
    std::string text;
    while (std::fgets(line, sizeof line, file))
        text += line;
    std::fclose(file);
    EXPECT_EQ(text, "Dimension: 3\n1.5 -2 4 \n");
    mthVectFree(&v);
}

TEST(MthMatTrp, TransposesByFlagOrByStorageAndConvertsOrderKeepingTheMatrix)
{
    std::mt19937 random(7);
    const Dense d = RandomDense(2, 3, random);
    MthMatrix m = Record(d, 0);

    // Only the flag changes: the stored counts remain 2 x 3 and the record now denotes the 3 x 2
    // transpose.
    MthMatrix byFlag = mthMatTranspose(m);
    EXPECT_EQ(byFlag.storedRows, 2);
    EXPECT_EQ(byFlag.storedCols, 3);
    EXPECT_EQ(byFlag.transposed, 1);
    ExpectDenotes(byFlag, Transposed(d), 0, "transpose");

    // Here the values are rearranged instead: the stored counts become 3 x 2 and the flag stays 0.
    // Both ways must denote the same matrix.
    MthMatrix byStorage = mthMatForceTranspose(m);
    EXPECT_EQ(byStorage.storedRows, 3);
    EXPECT_EQ(byStorage.storedCols, 2);
    EXPECT_EQ(byStorage.transposed, 0);
    ExpectDenotes(byStorage, Transposed(d), 0, "force transpose");

    // Column order to row order and back: the counts swap, the matrix stays.
    EXPECT_EQ(mthMatCify(&byFlag), 1);
    EXPECT_EQ(byFlag.storedRows, 3);
    EXPECT_EQ(byFlag.storedCols, 2);
    EXPECT_EQ(byFlag.transposed, 0);
    ExpectDenotes(byFlag, Transposed(d), 0, "cify");
    // Works on the record in place, as mthMatCify does, so byFlag is back in column order and
    // still denotes the transpose.
    EXPECT_EQ(mthMatFortranify(&byFlag), 1);
    EXPECT_EQ(byFlag.transposed, 1);
    ExpectDenotes(byFlag, Transposed(d), 0, "fortranify");

    CaptureStderr();
    MthMatrix nil = MTH_MAT_NIL;
    EXPECT_EQ(mthMatCify(&nil), 0);
    EXPECT_EQ(mthMatTranspose(nil).values, nullptr);
    EXPECT_EQ(GetCapturedStderr(), "mthMatCify : matrix is MTH_MAT_NIL\nmthMatTranspose : matrix is MTH_MAT_NIL\n");
    // The three records are freed one by one, which requires that neither transpose shares its
    // storage with m.
    for (MthMatrix* r : {&m, &byFlag, &byStorage})
        mthMatFree(r);
}

TEST(MthMatMult, ProductsAgreeWithPlainLoopsForEveryStorageOrder)
{
    std::mt19937 random(11);
    const Dense a = RandomDense(3, 4, random), b = RandomDense(4, 2, random), x = RandomDense(4, 1, random),
                y = RandomDense(3, 1, random);
    // The references are computed once, outside the loops, since they do not depend on how a
    // record is stored.
    const Dense ab = Multiply(a, b), ax = Multiply(a, x), aty = Multiply(Transposed(a), y),
                ata = Multiply(Transposed(a), a);
    for (int fa = 0; fa < 2; ++fa) {
        MthMatrix ma = Record(a, fa);
        const std::string order = "A order " + std::to_string(fa);
        for (int fb = 0; fb < 2; ++fb)
            for (int fr = 0; fr < 2; ++fr) {
                MthMatrix mb = Record(b, fb);
                // The result record must already have the right size, 3 x 2, and may be in either
                // order; the product has to respect the order it finds. Together with A and B this
                // makes eight combinations.
                MthMatrix r = Record(Dense{3, 2, std::vector<double>(6, 0.0)}, fr);
                EXPECT_EQ(mthMatMultRef(ma, mb, &r), 1);
                ExpectDenotes(r, ab, 1e-12, order + " B " + std::to_string(fb) + " R " + std::to_string(fr));
                mthMatFree(&mb);
                mthMatFree(&r);
            }
        // These vectors are freed below although the data belongs to x and y, so mthVectFromArray
        // has to copy. Wrapped arrays would not be freed.
        MthVector vx = mthVectFromArray(x.a.data(), 4), vy = mthVectFromArray(y.a.data(), 3);
        MthVector mx = mthMatVectMult(ma, vx), my = mthVectMatMult(vy, ma);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(mx.values[i], ax.a[i], 1e-12) << order;
        // A row vector times A has the same elements as the transpose of A times that vector, so
        // aty serves as the reference.
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(my.values[j], aty.a[j], 1e-12) << order;
        MthMatrix normal = mthAlphaMtM(ma, -0.5);
        // Exact equality, not a tolerance: the two halves must be mirror images to the last bit.
        // Symmetry also makes the direct index i * 4 + j right for either storage order.
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                EXPECT_EQ(normal.values[i * 4 + j], normal.values[j * 4 + i]) << order;  // every element written
        Dense scaled = ata;
        for (double& v : scaled.a)
            v *= -0.5;
        ExpectDenotes(normal, scaled, 1e-12, order + " alpha MtM");
        for (MthVector* v : {&vx, &vy, &mx, &my})
            mthVectFree(v);
        mthMatFree(&normal);
        mthMatFree(&ma);
    }

    // Vectors gathered as columns.
    double c0[2] = {1, 2}, c1[2] = {3, 4};
    const MthVector columns[2] = {mthVectWrapArray(c0, 2), mthVectWrapArray(c1, 2)};
    MthMatrix gathered = mthVectToMatCol(columns, 2);
    // The vectors (1, 2) and (3, 4) become columns, so the matrix reads 1 3 over 2 4 in row order.
    ExpectDenotes(gathered, Dense{2, 2, {1, 3, 2, 4}}, 0, "columns");
    mthMatFree(&gathered);
    // Vectors of different lengths cannot form a matrix, and a nil record is expected.
    const MthVector uneven[2] = {mthVectWrapArray(c0, 2), mthVectWrapArray(c1, 1)};
    EXPECT_EQ(mthVectToMatCol(uneven, 2).values, nullptr);
}

TEST(MthMatMult, DimensionErrorsPrintTheirTextAndLeaveTheResultUntouched)
{
    // The results start at 7 and 9, so a write by a rejected call would show.
    double a[6] = {1, 2, 3, 4, 5, 6}, r[4] = {7, 7, 7, 7}, v[3] = {1, 1, 1}, out[3] = {9, 9, 9};
    MthMatrix ma = mthMatWrapCArray(a, 2, 3), mr = mthMatWrapCArray(r, 2, 2);
    // Both result vectors lie over the same array and differ only in length, so a check of `out`
    // covers either.
    MthVector vv = mthVectWrapArray(v, 3), result2 = mthVectWrapArray(out, 2), result3 = mthVectWrapArray(out, 3);
    CaptureStderr();
    EXPECT_EQ(mthMatMultRef(ma, ma, &mr), 0);
    EXPECT_EQ(mthMatMultRef(ma, mthMatWrapFArray(a, 2, 3), &mr), 1);  // 2x3 · 3x2 is 2x2
    EXPECT_EQ(mthMatMultRef(MTH_MAT_NIL, ma, &mr), 0);
    // result2 serves as the operand: its 2 elements do not match the 3 columns. The next call has
    // the right operand but a result of 3 elements where 2 are needed.
    EXPECT_EQ(mthMatVectMultRef(ma, result2, &result2), 0);
    EXPECT_EQ(mthMatVectMultRef(ma, vv, &result3), 0);
    EXPECT_EQ(mthVectMatMultRef(vv, ma, &result3), 0);
    // For a 2 x 3 matrix the product of transpose and matrix is 3 x 3, so the 2 x 2 result is
    // refused; the message carries the name mthMatMultRef.
    EXPECT_EQ(mthAlphaMtMRef(ma, 1.0, &mr), 0);
    // A determinant of 0 is also what a singular matrix gives; only the text on stderr tells the
    // two apart.
    EXPECT_EQ(mthMatDeterminant(ma), 0.0);
    EXPECT_EQ(mthMatInverseRef(mr, &ma), 0);
    EXPECT_EQ(mthMatAdjoint(mr).values, nullptr);
    EXPECT_EQ(GetCapturedStderr(),
        "mthMatMultRef: matrices have incompatible dimensions for multiplication\n"
        "mthMatMultRef : matrix is MTH_MAT_NIL\n"
        "mthMatVectMultRef: incompatible dimensions, ncols(M)=3 != dim(v)=2\n"
        "mthMatVectMultRef: incompatible dimensions, nrows(M)=2 != dim(result)=3\n"
        "mthMatVectMultRef: incompatible dimensions, nrows(M)=2 != dim(v)=3\n"
        "mthMatMultRef: result is of dimensions 2x2 instead of 3x3\n"
        "mthMatDeterminant : matrix is not square\n"
        "mthMatInverseRef: result is of dimensions 2x3 instead of 2x2\n"
        "mthMatAdjoint: not yet implemented, are you volunteer ?\n");
    // The second product had the right sizes: it is the only one that wrote.
    EXPECT_EQ(r[0], 1 * 1 + 2 * 2 + 3 * 3);
    EXPECT_EQ(out[0], 9);
}

TEST(MthMatMult, DeterminantCountsRowExchangesAndInverseRejectsSingularMatrices)
{
    struct Case {
        std::vector<double> values;
        double determinant;
    };
    const Case cases[] = {
        {{0, 1, 1, 0}, -1},  // one exchange
        {{0, 2, 0, 3, 0, 0, 0, 0, 4}, -24},
        {{2, 0, 0, 0, 3, 0, 0, 0, 4}, 24},  // none
        {{1, 2, 2, 4}, 0},  // singular
    };
    for (const Case& c : cases) {
        const int n = c.values.size() == 4 ? 2 : 3;
        // The wrapper wants a plain double*, hence the cast. The record only points into the
        // vector, which outlives the call, so nothing is freed.
        EXPECT_NEAR(mthMatDeterminant(mthMatWrapCArray(const_cast<double*>(c.values.data()), n, n)), c.determinant,
            1e-12);
    }

    std::mt19937 random(3);
    const Dense d = RandomDense(4, 4, random);
    Dense identity{4, 4, std::vector<double>(16, 0.0)};
    for (int i = 0; i < 4; ++i)
        identity(i, i) = 1;
    for (int flag = 0; flag < 2; ++flag) {
        MthMatrix m = Record(d, flag);
        MthMatrix inverse = mthMatInverse(m);
        // The product is compared with the identity instead of comparing the inverse with
        // reference values; this works for both storage orders.
        MthMatrix product = mthMatMult(m, inverse);
        ExpectDenotes(product, identity, 1e-10, "M·M⁻¹, order " + std::to_string(flag));
        for (MthMatrix* r : {&m, &inverse, &product})
            mthMatFree(r);
    }

    double singular[4] = {1, 2, 2, 4}, notANumber[4] = {1, NAN, 3, 4};
    CaptureStderr();
    EXPECT_EQ(mthMatInverse(mthMatWrapCArray(singular, 2, 2)).values, nullptr);
    // A NaN entry has to be refused like a missing pivot and with the same message, so that no
    // inverse full of NaN is returned.
    EXPECT_EQ(mthMatInverse(mthMatWrapCArray(notANumber, 2, 2)).values, nullptr);
    const std::string singularText =
        "mthMatInverse: The matrix is singular. Cannot invert matrices which are not of full rank\n";
    EXPECT_EQ(GetCapturedStderr(), singularText + singularText);
}

TEST(MthSolveAxEqualsZero, FindsTheNullVectorAndRatesHowWellItStandsOut)
{
    // Rank 2 with null space (1, 1, 1).
    double a[9] = {1, -1, 0, 0, 1, -1, 2, -1, -1};
    CtvMthVector x(3);
    const double ratio = mthSolveAxEqualsZero(mthMatWrapCArray(a, 3, 3), &x.record, false);
    EXPECT_GT(ratio, 1e10);
    // A null vector is determined only up to its sign, so the result is flipped to be positive
    // before it is compared with 1 / sqrt(3).
    const double sign = x.record.values[0] > 0 ? 1 : -1;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(sign * x.record.values[i], 1 / std::sqrt(3.0), 1e-12);

    double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The identity shrinks no direction more than another, so the rating is 1, its worst case.
    // With a single unknown below there is no rival direction, and the rating is infinite.
    EXPECT_EQ(mthSolveAxEqualsZero(mthMatWrapCArray(identity, 3, 3), &x.record, true), 1.0);
    double one[1] = {3};
    CtvMthVector x1(1);
    EXPECT_EQ(mthSolveAxEqualsZero(mthMatWrapCArray(one, 1, 1), &x1.record, false), INFINITY);

    double wide[6] = {1, 2, 3, 4, 5, 6}, notANumber[4] = {1, NAN, NAN, 1};
    CtvMthVector x2(2);
    // The value 5 marks the vector, so that a refused call that still wrote its result would be
    // noticed.
    x2.record.values[0] = x2.record.values[1] = 5;
    CaptureStderr();
    EXPECT_EQ(mthSolveAxEqualsZero(mthMatWrapCArray(wide, 2, 3), &x2.record, false), -1.0);
    EXPECT_EQ(mthSolveAxEqualsZero(mthMatWrapCArray(wide, 3, 2), &x2.record, true), -1.0);
    EXPECT_EQ(mthSolveAxEqualsZero(mthMatWrapCArray(notANumber, 2, 2), &x2.record, true), -1.0);
    const std::string text = GetCapturedStderr();
    // A find position of 0 means that the text begins with these three messages; anything printed
    // after them is tolerated.
    EXPECT_EQ(text.find("mthSolveAxEqualsZero: bad sizes \n"
                         "mthSolveAxEqualsZero: bad sizes for symmetric matrix\n"
                         "mthSolveAxEqualsZero: matrix holds values that are not finite\n"),
        0u)
        << text;
    EXPECT_EQ(x2.record.values[0], 5);
}

TEST(MthSolveAxEqualsZeroNormalized, MinimisesOverTheFreeUnknownsWithUnitNormalisedOnes)
{
    std::mt19937 random(5);
    const Dense a = RandomDense(6, 4, random);
    MthMatrix ma = Record(a, 0);

    CtvMthVector v(4);
    // The vector carries input and output: on entry a 1 marks an unknown whose subvector gets unit
    // length and a 0 a free one, and on return the solution has replaced the marks.
    const double marks[4] = {1, 0, 1, 0};  // N = {0, 2}, F = {1, 3}
    std::copy(marks, marks + 4, v.record.values);
    ASSERT_EQ(mthSolveAxEqualsZeroNormalized(ma, &v.record), 0);
    const double* x = v.record.values;
    EXPECT_NEAR(x[0] * x[0] + x[2] * x[2], 1.0, 1e-12);

    auto residual = [&](const double* candidate) {
        double sum = 0;
        for (int i = 0; i < 6; ++i) {
            double r = 0;
            for (int j = 0; j < 4; ++j)
                r += a(i, j) * candidate[j];
            sum += r * r;
        }
        return std::sqrt(sum);
    };
    // For any other unit x_N, even with its own best x_F (normal equations of the 2 free columns),
    // |A·x| is no smaller.
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    for (int trial = 0; trial < 20; ++trial) {
        const double t = angle(random), xn[2] = {std::cos(t), std::sin(t)};
        double g[2][2] = {}, h[2] = {};
        for (int i = 0; i < 6; ++i) {
            const double fixed = a(i, 0) * xn[0] + a(i, 2) * xn[1], f[2] = {a(i, 1), a(i, 3)};
            for (int p = 0; p < 2; ++p) {
                // Minimising |F * xF + fixed| leads to the equations (F^T F) xF = -F^T fixed,
                // which is why h is subtracted into while g is added to.
                h[p] -= f[p] * fixed;
                for (int q = 0; q < 2; ++q)
                    g[p][q] += f[p] * f[q];
            }
        }
        const double det = g[0][0] * g[1][1] - g[0][1] * g[1][0];
        // The 2 x 2 system is solved by Cramer's rule, in keeping with a reference that uses none
        // of the library's solvers.
        const double xf0 = (g[1][1] * h[0] - g[0][1] * h[1]) / det, xf1 = (g[0][0] * h[1] - g[1][0] * h[0]) / det;
        // The parts are put back in column order: normalised unknowns at 0 and 2, free ones at 1
        // and 3.
        const double candidate[4] = {xn[0], xf0, xn[1], xf1};
        EXPECT_LE(residual(x), residual(candidate) + 1e-12) << "trial " << trial;
    }

    // All unknowns normalised: the plain solver, and 0 for success.
    for (int j = 0; j < 4; ++j)
        v.record.values[j] = 1;
    CaptureStderr();
    EXPECT_EQ(mthSolveAxEqualsZeroNormalized(ma, &v.record), 0);
    // The marks have to be written again before each call because the solution overwrote them. All
    // zeros leave nothing to normalise, and x = 0 would be a trivial answer, so -1 is expected.
    for (int j = 0; j < 4; ++j)
        v.record.values[j] = 0;
    EXPECT_EQ(mthSolveAxEqualsZeroNormalized(ma, &v.record), -1);
    EXPECT_EQ(GetCapturedStderr(),
        "WARNING: mthSolveAxEqualsZeroNormalized calling mthSolveAxEqualsZero\n"
        "mthSolveAxEqualsZeroNormalized: normalization subvector should have nonzero dimension\n");
    mthMatFree(&ma);
}

}  // namespace
