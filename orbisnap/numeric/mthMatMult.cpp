/*
 * Multiplies, inverts and takes determinants of dense matrices through BLAS and LAPACK. Those
 * routines assume column order, so the code either tells them which operands they see transposed
 * or relies on results that hold for a matrix and its transpose alike. The Ref functions check
 * operands and write into a caller's matrix, while the plain forms allocate the result and give
 * back nil when the Ref function fails. Determinant and inverse both begin with the LU
 * factorisation of a copy, so the input is not modified.
 */
#include "mthMatMult.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "detail/LapackBlas.h"
#include "detail/mthInternal.h"

namespace {

// dgemm reads every values block as a column-order array with storedCols as leading dimension:
// a row-order record is then seen transposed.
constexpr const char* kSingularText =
    "mthMatInverse: The matrix is singular. Cannot invert matrices which are not of full rank\n";

// A row-order matrix is seen transposed, so using it as it is takes 'T' and using its transpose
// takes 'N'; a column-order one is the other way round.
char LetterFor(const MthMatrix& m, bool wantTranspose)
{
    const bool seenTransposed = m.transposed == 0;
    return seenTransposed != wantTranspose ? 'T' : 'N';
}

}  // namespace

// R must not share its values with A or B, because dgemm writes R while it still reads them.
int mthMatMultRef(MthMatrix a, MthMatrix b, MthMatrix* r)
{
    // Each nil operand gets its own message, so two nil operands print the line twice.
    if (!a.values || !b.values) {
        if (!a.values)
            mthReportNilMatrix("mthMatMultRef");
        if (!b.values)
            mthReportNilMatrix("mthMatMultRef");
        return 0;
    }
    if (mthMatCols(a) != mthMatRows(b)) {
        std::fprintf(stderr, "%s: matrices have incompatible dimensions for multiplication\n", "mthMatMultRef");
        return 0;
    }
    if (!r || !r->values) {
        mthReportNilMatrix("mthMatMultRef");
        return 0;
    }
    if (mthMatRows(*r) != mthMatRows(a) || mthMatCols(*r) != mthMatCols(b)) {
        std::fprintf(stderr, "mthMatMultRef: result is of dimensions %dx%d instead of %dx%d\n", mthMatRows(*r),
            mthMatCols(*r), mthMatRows(a), mthMatCols(b));
        return 0;
    }
    // With beta zero dgemm ignores the old contents of R, so the caller need not clear it.
    const double alpha = 1.0, beta = 0.0;
    const int k = mthMatCols(a), lda = a.storedCols, ldb = b.storedCols, ldr = r->storedCols;
    if (r->transposed == 0) {
        // A row-order R is (A·B)ᵀ in column order: computed as Bᵀ·Aᵀ.
        const int rows = mthMatCols(b), cols = mthMatRows(a);
        // For row-order A (2 x 3) and B (3 x 4), both letters are 'N' and dgemm forms a 4 x 2
        // column-order block, which is the 2 x 4 result in row order.
        const char letterB = LetterFor(b, true), letterA = LetterFor(a, true);
        dgemm_(&letterB, &letterA, &rows, &cols, &k, &alpha, b.values, &ldb, a.values, &lda, &beta, r->values, &ldr,
            1, 1);
    } else {
        const int rows = mthMatRows(a), cols = mthMatCols(b);
        const char letterA = LetterFor(a, false), letterB = LetterFor(b, false);
        dgemm_(&letterA, &letterB, &rows, &cols, &k, &alpha, a.values, &lda, b.values, &ldb, &beta, r->values, &ldr,
            1, 1);
    }
    return 1;
}

MthMatrix mthMatMult(MthMatrix a, MthMatrix b)
{
    return mthNewMatrixResult("mthMatMult", a.values && b.values, mthMatRows(a), mthMatCols(b),
        [&](MthMatrix* r) { return mthMatMultRef(a, b, r); });
}

// The result is 0.0 for a singular matrix and also for each failure; only the failures print a
// message.
double mthMatDeterminant(MthMatrix m)
{
    if (!m.values) {
        mthReportNilMatrix("mthMatDeterminant");
        return 0.0;
    }
    // Squareness can be tested on the stored sizes because exchanging rows and columns does not
    // affect it.
    if (m.storedRows != m.storedCols) {
        std::fprintf(stderr, "%s : matrix is not square\n", "mthMatDeterminant");
        return 0.0;
    }
    const int n = m.storedRows;
    int* pivots = static_cast<int*>(std::malloc(std::size_t(n) * sizeof(int)));
    if (!pivots) {
        std::fprintf(stderr, "mthMatDeterminant: ipiv is NULL (maybe memory allocation failed)\n");
        return 0.0;
    }
    const std::size_t count = mthBlockCount(n, n);
    double* lu = static_cast<double*>(std::malloc(count * sizeof(double)));
    if (!lu) {
        std::fprintf(stderr, "mthMatDeterminant: a is NULL (maybe memory allocation failed)\n");
        std::free(pivots);
        return 0.0;
    }
    // dgetrf replaces its input with the L and U factors, so it works on a copy.
    std::memcpy(lu, m.values, count * sizeof(double));
    // det(Mᵀ) = det(M), so the storage order does not matter. A singular matrix leaves a zero
    // pivot on the diagonal, which makes the product zero: info needs no test.
    int info = 0;
    dgetrf_(&n, &n, lu, &n, pivots, &info);
    double determinant = 1.0;
    for (int i = 0; i < n; ++i) {
        // Diagonal elements lie n + 1 apart: 0, 4 and 8 for n = 3. The unit diagonal of L is not
        // stored, so these are the pivots of U.
        determinant *= lu[std::size_t(i) * std::size_t(n + 1)];
        // Pivots count from 1, so i + 1 means that row i stayed in place. For [0 1; 1 0] they are
        // {2, 2}: one exchange, and the determinant is -1.
        if (pivots[i] != i + 1)
            determinant = -determinant;  // each row exchange flips the sign
    }
    std::free(lu);
    std::free(pivots);
    return determinant;
}

// R's values double as the workspace, so a failure after the copy leaves partial factors in them.
// The checks before it leave R untouched.
int mthMatInverseRef(MthMatrix m, MthMatrix* r)
{
    if (!m.values) {
        mthReportNilMatrix("mthMatInverseRef");
        return 0;
    }
    if (m.storedRows != m.storedCols) {
        std::fprintf(stderr, "%s : matrix is not square\n", "mthMatInverseRef");
        return 0;
    }
    if (!r || !r->values) {
        mthReportNilMatrix("mthMatInverseRef");
        return 0;
    }
    if (mthMatRows(*r) != mthMatRows(m) || mthMatCols(*r) != mthMatCols(m)) {
        std::fprintf(stderr, "mthMatInverseRef: result is of dimensions %dx%d instead of %dx%d\n", mthMatRows(*r),
            mthMatCols(*r), mthMatRows(m), mthMatCols(m));
        return 0;
    }
    const int n = m.storedRows;
    int* pivots = static_cast<int*>(std::malloc(std::size_t(n) * sizeof(int)));
    if (!pivots) {
        std::fprintf(stderr, "mthMatInverseRef: ipiv is NULL (maybe memory allocation failed)\n");
        return 0;
    }
    // The values are copied in M's storage order whatever order R had; R is square, so its sizes
    // suit both, and its flag is brought into line at the end.
    std::memcpy(r->values, m.values, mthBlockCount(n, n) * sizeof(double));
    int info = 0;
    dgetrf_(&n, &n, r->values, &n, pivots, &info);
    // A value that is not finite passes the factorisation unnoticed and spreads through the
    // inverse: such a matrix has no inverse either.
    for (int i = 0; i < n && info == 0; ++i)
        if (!std::isfinite(r->values[std::size_t(i) * std::size_t(n + 1)]))
            info = i + 1;
    // A positive value means either a zero pivot found by dgetrf or a non-finite one found by the
    // loop above; both end with the singular message.
    if (info != 0) {
        if (info < 0)
            std::fprintf(stderr, "mthMatInverse: %d argument illegal in dgetrf\n", -info);
        else
            std::fprintf(stderr, "%s", kSingularText);
        std::free(pivots);
        return 0;
    }
    // dgetri accepts n doubles but runs faster with more. The product is formed in long long and
    // capped because the length is passed as an int: n = 30000000 would ask for 3e9.
    const int workCount = int(std::min<long long>(100LL * n, INT_MAX));
    double* work = static_cast<double*>(std::malloc(std::size_t(workCount) * sizeof(double)));
    if (!work) {
        std::fprintf(stderr, "mthMatInverseRef: work is NULL (maybe memory allocation failed)\n");
        std::free(pivots);
        return 0;
    }
    // Turns the factors into the inverse in place, using the row exchanges that dgetrf recorded,
    // so the pivots must live until this call returns.
    dgetri_(&n, r->values, &n, pivots, work, &workCount, &info);
    std::free(work);
    std::free(pivots);
    // dgetri checks the diagonal of U for exact zeros itself, so its positive result is reported
    // as singularity too.
    if (info != 0) {
        if (info < 0)
            std::fprintf(stderr, "mthMatInverse: %d argument illegal in dgetri\n", -info);
        else
            std::fprintf(stderr, "%s", kSingularText);
        return 0;
    }
    // The routines inverted the array they saw, the transpose of M for a row-order record; keeping
    // M's order makes R denote M⁻¹ either way.
    r->transposed = m.transposed;
    return 1;
}

// Here a singular matrix yields nil, not a partly written result, because the shared helper frees
// the matrix when the Ref function returns 0.
MthMatrix mthMatInverse(MthMatrix m)
{
    return mthNewMatrixResult("mthMatInverse", m.values != nullptr, mthMatRows(m), mthMatCols(m),
        [&](MthMatrix* r) { return mthMatInverseRef(m, r); });
}

MthMatrix mthMatAdjoint(MthMatrix)
{
    std::fprintf(stderr, "mthMatAdjoint: not yet implemented, are you volunteer ?\n");
    return MTH_MAT_NIL;
}
