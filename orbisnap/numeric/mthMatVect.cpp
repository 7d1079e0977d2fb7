/*
 * Computes matrix-vector products through the BLAS routine dgemv and gathers vectors into the
 * columns of a new matrix. The Ref functions check for missing operands first, then both
 * dimensions, and only then multiply, so a failed call leaves the result as it was. The allocating
 * forms pass the wanted dimension and the matching Ref call to mthNewVectorResult.
 */
#include "mthMatVect.h"

#include <cstdio>

#include "detail/LapackBlas.h"
#include "detail/mthInternal.h"

namespace {

// y = op(M)·x through dgemv, which sees M's values as a storedCols x storedRows column-order
// array: that array is Mᵀ for a row-order record and M for a column-order one.
void MultiplyByBlas(const MthMatrix& m, bool transposeMatrix, const MthVector& x, MthVector& y)
{
    const bool arrayIsTranspose = m.transposed == 0;
    // The array has to be transposed when exactly one of the two conditions holds. A 2x3 row-order
    // M is seen as a 3x2 column-order array: 'T' maps 3 values to 2 for M·x, and 'N' maps 2 values
    // to 3 for Mᵀ·x.
    const char trans = arrayIsTranspose != transposeMatrix ? 'T' : 'N';
    const int rows = m.storedCols, cols = m.storedRows, lda = m.storedCols, increment = 1;
    // With beta equal to 0 dgemv does not read y, so a result with uninitialised values is
    // acceptable.
    const double alpha = 1.0, beta = 0.0;
    dgemv_(&trans, &rows, &cols, &alpha, m.values, &lda, x.values, &increment, &beta, y.values, &increment, 1);
}

bool HasOperands(const char* operation, const MthMatrix& m, const MthVector& v, const MthVector* result)
{
    if (!m.values) {
        mthReportNilMatrix(operation);
        return false;
    }
    if (!v.values || !result || !result->values) {
        mthReportNilVector(operation);
        return false;
    }
    return true;
}

}  // namespace

// The result must not share its values with v: dgemv writes y while it still reads x.
int mthMatVectMultRef(MthMatrix m, MthVector v, MthVector* result)
{
    if (!HasOperands("mthMatVectMultRef", m, v, result))
        return 0;
    if (mthMatCols(m) != v.dimension) {
        std::fprintf(stderr, "mthMatVectMultRef: incompatible dimensions, ncols(M)=%d != dim(v)=%d\n", mthMatCols(m),
            v.dimension);
        return 0;
    }
    if (mthMatRows(m) != result->dimension) {
        std::fprintf(stderr, "mthMatVectMultRef: incompatible dimensions, nrows(M)=%d != dim(result)=%d\n",
            mthMatRows(m), result->dimension);
        return 0;
    }
    MultiplyByBlas(m, false, v, *result);
    return 1;
}

// Its messages carry the name of the matrix-vector product: they are the texts users know.
int mthVectMatMultRef(MthVector v, MthMatrix m, MthVector* result)
{
    if (!HasOperands("mthVectMatMultRef", m, v, result))
        return 0;
    // The product uses Mᵀ, so rows and columns swap roles compared with mthMatVectMultRef: v
    // matches the rows and the result matches the columns.
    if (mthMatRows(m) != v.dimension) {
        std::fprintf(stderr, "mthMatVectMultRef: incompatible dimensions, nrows(M)=%d != dim(v)=%d\n", mthMatRows(m),
            v.dimension);
        return 0;
    }
    if (mthMatCols(m) != result->dimension) {
        std::fprintf(stderr, "mthMatVectMultRef: incompatible dimensions, ncols(M)=%d != dim(result)=%d\n",
            mthMatCols(m), result->dimension);
        return 0;
    }
    MultiplyByBlas(m, true, v, *result);
    return 1;
}

MthVector mthMatVectMult(MthMatrix m, MthVector v)
{
    return mthNewVectorResult(
        "mthMatVectMult", mthMatRows(m), [&](MthVector* r) { return mthMatVectMultRef(m, v, r); });
}

MthVector mthVectMatMult(MthVector v, MthMatrix m)
{
    return mthNewVectorResult(
        "mthVectMatMult", mthMatCols(m), [&](MthVector* r) { return mthVectMatMultRef(v, m, r); });
}

MthMatrix mthVectToMatCol(const MthVector* vectors, int32_t count)
{
    if (!vectors || count <= 0) {
        mthReportNilMatrix("mthVectToMatCol");
        return MTH_MAT_NIL;
    }
    // Reading the first vector relies on the count check above; its dimension is the one the
    // others must match.
    const int32_t dimension = vectors[0].dimension;
    // The vectors are all checked before the allocation, so these early returns have no block to
    // release.
    for (int32_t k = 0; k < count; ++k) {
        if (vectors[k].dimension != dimension)
            return MTH_MAT_NIL;
        if (!vectors[k].values) {
            mthReportNilVector("mthVectToMatCol");
            return MTH_MAT_NIL;
        }
    }
    MthMatrix m = mthMatAlloc(dimension, count, 1);
    if (!m.values) {
        mthReportNilMatrix("mthVectToMatCol");
        return MTH_MAT_NIL;
    }
    // Row i holds element i of each vector in turn. With count 3, element 2 of vector 1 goes to
    // index 2·3+1 = 7.
    for (int32_t k = 0; k < count; ++k)
        for (int32_t i = 0; i < dimension; ++i)
            m.values[mthBlockCount(i, count) + static_cast<std::size_t>(k)] = vectors[k].values[i];
    return m;
}
