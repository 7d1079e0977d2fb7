// Homogeneous linear least squares: the unit vector x that makes |A·x| smallest.
#pragma once

#include "mthMatrix.h"
#include "mthVector.h"

// x (allocated by the caller with ncols(A) values) receives the unit eigenvector of AᵀA (or, with
// symmetric, of A itself) whose eigenvalue has the least magnitude. Returns -1.0 on failure, with x
// unchanged; otherwise |s / w| for that eigenvalue w and the least signed other eigenvalue s: a
// large ratio means a well-separated null vector.
double mthSolveAxEqualsZero(MthMatrix a, MthVector* x, bool symmetric);

// Minimises |A·x| under |x_N| = 1, N being the unknowns whose entries of v are non-zero on entry;
// the others are free. v receives the solution. 0 on success, -1 on failure.
int mthSolveAxEqualsZeroNormalized(MthMatrix a, MthVector* v);
