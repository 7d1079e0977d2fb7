// Matrix product, determinant, inverse and adjoint of the numeric library.
#pragma once

#include "mthMatrix.h"

// R = A·B; R must already have nrows(A) x ncols(B) values. 1, or 0 with R untouched.
int mthMatMultRef(MthMatrix a, MthMatrix b, MthMatrix* r);
// A new zero-filled row-order product.
MthMatrix mthMatMult(MthMatrix a, MthMatrix b);
// 0.0 on failure; a singular matrix gives 0.0 too.
double mthMatDeterminant(MthMatrix m);
// R = M⁻¹; R must be as large as M and takes M's storage order. On failure R holds a partial
// factorisation.
int mthMatInverseRef(MthMatrix m, MthMatrix* r);
MthMatrix mthMatInverse(MthMatrix m);
// Not provided: prints so and returns nil.
MthMatrix mthMatAdjoint(MthMatrix m);
