// The scaled normal matrix alpha·MᵀM of the numeric library.
#pragma once

#include "mthMatrix.h"

// R = alpha·MᵀM, every element filled; R must be ncols(M) x ncols(M). 1, or 0 with R untouched.
int mthAlphaMtMRef(MthMatrix m, double alpha, MthMatrix* r);
MthMatrix mthAlphaMtM(MthMatrix m, double alpha);
