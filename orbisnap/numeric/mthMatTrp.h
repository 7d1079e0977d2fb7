// Transposition and storage order of the numeric library's matrices.
#pragma once

#include "mthMatrix.h"

// The transpose in a new block: the same counts and values, the flag flipped.
MthMatrix mthMatTranspose(MthMatrix m);
// Flips the flag: the record now denotes the transpose.
void mthMatTransposeInPlace(MthMatrix* m);
// The transpose with the same flag: counts (storedCols, storedRows), the stored array physically
// transposed.
MthMatrix mthMatForceTranspose(MthMatrix m);
// Rewrites a column-order record in row order (Cify) or a row-order record in column order
// (Fortranify); the denoted matrix stays the same. 1, or 0 with the record unchanged.
int mthMatCify(MthMatrix* m);
int mthMatFortranify(MthMatrix* m);
