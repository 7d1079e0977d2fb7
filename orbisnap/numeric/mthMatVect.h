// Matrix-vector products of the numeric library, and vectors gathered into a matrix.
// The Ref operations write into a result the caller allocated and return 1, or 0 on failure.
#pragma once

#include <cstdint>

#include "mthMatrix.h"
#include "mthVector.h"

// result = M·v.
int mthMatVectMultRef(MthMatrix m, MthVector v, MthVector* result);
MthVector mthMatVectMult(MthMatrix m, MthVector v);
// result = Mᵀ·v (the row vector vᵀ·M).
int mthVectMatMultRef(MthVector v, MthMatrix m, MthVector* result);
MthVector mthVectMatMult(MthVector v, MthMatrix m);
// A row-order dimension x count matrix whose column k is vectors[k]; nil, without a message, when
// the vectors differ in dimension.
MthMatrix mthVectToMatCol(const MthVector* vectors, int32_t count);
