// Helpers shared by the units of the matrix library, and by nothing else.
#pragma once

#include <cstddef>
#include <cstdio>

#include "numeric/mthMatrix.h"
#include "numeric/mthVector.h"

inline void mthReportNilMatrix(const char* operation)
{
    std::fprintf(stderr, "%s : matrix is MTH_MAT_NIL\n", operation);
}

inline void mthReportNilVector(const char* operation)
{
    std::fprintf(stderr, "%s : vector is MTH_VECT_NIL\n", operation);
}

// Element count of a rows x cols block, without int overflow.
inline std::size_t mthBlockCount(int rows, int cols)
{
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
}

// alpha·MᵀM through dsyrk into the upper triangle of the zeroed column-order n x n block out
// (n = ncols(M)); the lower triangle stays zero.
void mthSymmetricRankUpdate(const MthMatrix& m, double alpha, double* out);

// The plain form of a Ref operation: a new result (a zero-filled row-order rows x cols matrix, or a
// vector of `dimension` values) handed to fill, which is the Ref operation. Nil, with the nil
// message under `operation`, when there are no operands or no memory; nil when fill fails.
template <class Fill>
MthMatrix mthNewMatrixResult(const char* operation, bool haveOperands, int rows, int cols, Fill fill)
{
    MthMatrix r = haveOperands ? mthMatAlloc(rows, cols, 1) : MTH_MAT_NIL;
    if (!r.values) {
        mthReportNilMatrix(operation);
        return MTH_MAT_NIL;
    }
    if (!fill(&r))
        mthMatFree(&r);
    return r;
}

template <class Fill>
MthVector mthNewVectorResult(const char* operation, int dimension, Fill fill)
{
    MthVector r = mthVectorAlloc(dimension, 0);
    if (!r.values) {
        mthReportNilVector(operation);
        return MTH_VECT_NIL;
    }
    if (!fill(&r))
        mthVectFree(&r);
    return r;
}
