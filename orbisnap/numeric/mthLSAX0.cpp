/*
 * Solves A·x = 0 in the least-squares sense, either under |x| = 1 or with only a chosen part of x
 * held to unit length. The plain solve takes the eigenvector of AᵀA with the eigenvalue nearest
 * zero, because |A·x|² = xᵀ(AᵀA)x. The constrained solve eliminates the free unknowns by
 * projection, gives the remaining small symmetric matrix to the plain solve, and then recovers the
 * free unknowns from its answer. Both write the caller's vector only after the last step that can
 * fail.
 */
#include "mthLSAX0.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "detail/LapackBlas.h"
#include "mthAlphaMtM.h"
#include "detail/mthInternal.h"
#include "mthMatMult.h"
#include "mthMatTrp.h"
#include "mthMatVect.h"

namespace {

// Systems up to this many unknowns are solved without the heap.
constexpr int kSmallSystem = 8;

}  // namespace

// Valid ratios are absolute values, so a negative return is an unambiguous failure, which is how
// the constrained solve tests it.
double mthSolveAxEqualsZero(MthMatrix a, MthVector* x, bool symmetric)
{
    if (!a.values) {
        mthReportNilMatrix("mthSolveAxEqualsZero");
        return -1.0;
    }
    if (!x || !x->values) {
        mthReportNilVector("mthSolveAxEqualsZero");
        return -1.0;
    }
    const int n = x->dimension;
    if (mthMatCols(a) != n) {
        std::fprintf(stderr, "mthSolveAxEqualsZero: bad sizes \n");
        return -1.0;
    }
    // Small systems (the rotations' 4 x 4 ones, solved thousands of times a stitch by as many
    // threads) work on the stack: from the heap, every thread queued on the allocator's lock.
    const std::size_t count = mthBlockCount(n, n);
    // dsyev needs at least 3n - 1 doubles; the stack array of 10·kSmallSystem covers the largest
    // small system.
    const int workCount = 10 * n;
    const bool small = n <= kSmallSystem;
    // smallZ starts at zero, as calloc does for the heap block, because mthSymmetricRankUpdate
    // expects a zeroed block and fills just one triangle.
    double smallEigenvalues[kSmallSystem], smallZ[kSmallSystem * kSmallSystem] = {}, smallWork[10 * kSmallSystem];
    double* eigenvalues =
        small ? smallEigenvalues : static_cast<double*>(std::malloc(std::size_t(n) * sizeof(double)));
    if (!eigenvalues) {
        std::fprintf(stderr, "mthSolveAxEqualsZero: eigenvalues is NULL (maybe memory allocation failed)\n");
        return -1.0;
    }
    double* z = small ? smallZ : static_cast<double*>(std::calloc(count, sizeof(double)));
    // Stack arrays must not reach free, so the cleanup depends on the same flag that chose them.
    // It may run with z null, which free accepts.
    auto release = [&]() {
        if (!small) {
            std::free(z);
            std::free(eigenvalues);
        }
    };
    if (!z) {
        std::fprintf(stderr, "mthSolveAxEqualsZero: eigenvectors is NULL (maybe memory allocation failed)\n");
        release();
        return -1.0;
    }
    auto fail = [&]() {
        release();
        return -1.0;
    };
    if (symmetric) {
        if (mthMatRows(a) != n) {
            std::fprintf(stderr, "mthSolveAxEqualsZero: bad sizes for symmetric matrix\n");
            return fail();
        }
        // Copied without regard to storage order, since a symmetric matrix reads the same both
        // ways. The copy is needed because dsyev overwrites its input.
        std::memcpy(z, a.values, count * sizeof(double));
    } else {
        mthSymmetricRankUpdate(a, 1.0, z);
    }
    double* work = small ? smallWork : static_cast<double*>(std::malloc(std::size_t(workCount) * sizeof(double)));
    if (!work) {
        std::fprintf(stderr, "mthSolveAxEqualsZero: work is NULL (maybe memory allocation failed)\n");
        return fail();
    }
    // 'U' must match the triangle that mthSymmetricRankUpdate fills; the other one holds zeros in
    // the AᵀA case.
    const char jobz = 'V', uplo = 'U';
    int info = 0;
    // On success z holds the unit eigenvectors, one per column, and the eigenvalues are in
    // ascending order.
    dsyev_(&jobz, &uplo, &n, z, &n, eigenvalues, work, &workCount, &info, 1, 1);
    // Freed ahead of the checks, so the failure path has only z and the eigenvalues to release.
    if (!small)
        std::free(work);
    if (info < 0) {
        std::fprintf(stderr, "mthSolveAxEqualsZero: argument %d incorrect in dsyev_\n", -info);
        return fail();
    }
    if (info > 0) {
        std::fprintf(stderr,
            "mthSolveAxEqualsZero: the algorithm failed to converge; %d off-diagonal elements of an intermediate "
            "tridiagonal form did not converge to zero.\n",
            info);
        return fail();
    }
    // A value that is not finite does not always stop the eigen-solver; its results are no answer.
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(eigenvalues[i])) {
            std::fprintf(stderr, "mthSolveAxEqualsZero: matrix holds values that are not finite\n");
            return fail();
        }
    }
    // The eigenvalue of least magnitude; on equal magnitudes the later one.
    int k = 0;
    // Magnitude matters because a symmetric input can have negative eigenvalues, and rounding can
    // push a zero one of AᵀA slightly below zero. For -5, 0.1 and 3 the choice is 0.1, not the
    // first of the ascending list.
    double least = std::fabs(eigenvalues[0]);
    for (int i = 1; i < n; ++i) {
        if (std::fabs(eigenvalues[i]) <= least) {
            k = i;
            least = std::fabs(eigenvalues[i]);
        }
    }
    // The other eigenvalue is the least by sign, not by magnitude: with -5, 0.1 and 3 it is -5,
    // and the ratio is 50. For a single unknown it stays infinite, and so does the result.
    double second = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i)
        if (i != k && eigenvalues[i] < second)
            second = eigenvalues[i];
    // Eigenvector k is column k of a column-order block, so it starts k·n values in.
    std::memcpy(x->values, z + mthBlockCount(k, n), std::size_t(n) * sizeof(double));
    const double w = std::fabs(eigenvalues[k]);
    release();
    // An exact zero eigenvalue would divide by zero. It counts as perfectly separated unless the
    // other eigenvalue is zero too, when the null vector is not unique and the ratio is 1.
    if (w != 0.0)
        return std::fabs(second / w);
    return second != 0.0 ? std::numeric_limits<double>::infinity() : 1.0;
}

namespace {

// The matrices of the constrained solve, freed together whatever path the solve takes.
struct NormalizedSolveWork {
    // All members start nil, so an early return leaves none uninitialised when the destructor
    // walks over them.
    MthMatrix free = MTH_MAT_NIL, normalized = MTH_MAT_NIL, normal = MTH_MAT_NIL, inverse = MTH_MAT_NIL;
    MthMatrix freeTransposed = MTH_MAT_NIL, w1 = MTH_MAT_NIL, q = MTH_MAT_NIL, qn = MTH_MAT_NIL, s = MTH_MAT_NIL;
    MthVector xn = MTH_VECT_NIL, anxn = MTH_VECT_NIL, xf = MTH_VECT_NIL;

    ~NormalizedSolveWork()
    {
        for (MthMatrix* m : {&free, &normalized, &normal, &inverse, &freeTransposed, &w1, &q, &qn, &s})
            mthMatFree(m);
        for (MthVector* v : {&xn, &anxn, &xf})
            mthVectFree(v);
    }
};

}  // namespace

// On entry the values of v serve only as a pattern of zero and non-zero; their sizes have no
// influence. On failure v keeps that pattern.
int mthSolveAxEqualsZeroNormalized(MthMatrix a, MthVector* v)
{
    int32_t normalizedCount = 0;
    if (v && v->values)
        for (int32_t i = 0; i < v->dimension; ++i)
            normalizedCount += v->values[i] != 0.0;
    if (!v || v->dimension <= 0 || normalizedCount == 0) {
        std::fprintf(stderr,
            "mthSolveAxEqualsZeroNormalized: normalization subvector should have nonzero dimension\n");
        return -1;
    }
    if (!a.values) {
        mthReportNilMatrix("mthSolveAxEqualsZeroNormalized");
        return -1;
    }
    if (mthMatCols(a) != v->dimension) {
        std::fprintf(stderr, "mthSolveAxEqualsZeroNormalized: bad sizes \n");
        return -1;
    }
    // With no free unknown there is no A_F to eliminate, and the constraint becomes |x| = 1, which
    // the plain solve handles.
    if (normalizedCount == v->dimension) {
        std::fprintf(stderr, "WARNING: mthSolveAxEqualsZeroNormalized calling mthSolveAxEqualsZero\n");
        return mthSolveAxEqualsZero(a, v, false) < 0.0 ? -1 : 0;
    }
    const int32_t rows = mthMatRows(a), freeCount = v->dimension - normalizedCount;
    NormalizedSolveWork work;
    // Split A's columns, in their order, into A_F (v zero) and A_N (v non-zero).
    work.free = mthMatAlloc(rows, freeCount, 0);
    work.normalized = mthMatAlloc(rows, normalizedCount, 0);
    if (!work.free.values || !work.normalized.values)
        return -1;
    // For v = (1, 0, 0, 1), columns 1 and 2 of A become columns 0 and 1 of A_F, and columns 0 and
    // 3 those of A_N.
    for (int32_t j = 0, f = 0, p = 0; j < v->dimension; ++j) {
        const bool isNormalized = v->values[j] != 0.0;
        MthMatrix& target = isNormalized ? work.normalized : work.free;
        const int32_t column = isNormalized ? p++ : f++;
        for (int32_t i = 0; i < rows; ++i)
            *mthMatCoeff(target, i, column) = *mthMatCoeff(a, i, j);
    }
    // W1 = -(A_FᵀA_F)⁻¹A_Fᵀ, so that x_F = W1·A_N·x_N is the best x_F for a given x_N.
    work.normal = mthAlphaMtM(work.free, -1.0);
    // The factor -1 travels through the inversion, so W1 comes out negative without a separate
    // sign change.
    if (!work.normal.values)
        return -1;
    // Free columns that depend on each other make this matrix singular; a nil inverse then ends
    // the solve, as x_F would not be unique.
    work.inverse = mthMatInverse(work.normal);
    work.freeTransposed = mthMatTranspose(work.free);
    if (!work.inverse.values || !work.freeTransposed.values)
        return -1;
    work.w1 = mthMatMult(work.inverse, work.freeTransposed);
    if (!work.w1.values)
        return -1;
    // Q = I + A_F·W1 projects onto the complement of A_F's columns.
    work.q = mthMatMult(work.free, work.w1);
    if (!work.q.values)
        return -1;
    // For A_F = (1, 1)ᵀ, W1 is (-0.5, -0.5) and Q becomes [0.5 -0.5; -0.5 0.5], which sends A_F to
    // zero.
    for (int32_t i = 0; i < rows; ++i)
        *mthMatCoeff(work.q, i, i) += 1.0;
    // S = (Q·A_N)ᵀ·A_N.
    work.qn = mthMatMult(work.q, work.normalized);
    if (!work.qn.values)
        return -1;
    // Q is symmetric and equal to its own square, so x_NᵀS·x_N is |Q·A_N·x_N|², the squared
    // residual once x_F is at its best.
    mthMatTransposeInPlace(&work.qn);
    work.s = mthMatMult(work.qn, work.normalized);
    work.xn = mthVectorAlloc(normalizedCount, 0);
    if (!work.s.values || !work.xn.values)
        return -1;
    // S is already the quadratic form, hence the symmetric flag: forming SᵀS would square its
    // eigenvalues. The unit eigenvector supplies |x_N| = 1.
    if (mthSolveAxEqualsZero(work.s, &work.xn, true) < 0.0)
        return -1;
    work.anxn = mthMatVectMult(work.normalized, work.xn);
    if (!work.anxn.values)
        return -1;
    work.xf = mthMatVectMult(work.w1, work.anxn);
    if (!work.xf.values)
        return -1;
    // Each entry is tested before it is replaced, and the test and counters repeat those of the
    // column split, so each value returns to its own unknown.
    for (int32_t j = 0, f = 0, p = 0; j < v->dimension; ++j)
        v->values[j] = v->values[j] != 0.0 ? work.xn.values[p++] : work.xf.values[f++];
    return 0;
}
