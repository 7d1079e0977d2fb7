// Dense double-precision matrices of the numeric library: the record, its allocation, element
// access, construction from arrays, release and printing.
//
// A record owns nothing by itself: the block it points to is released with mthMatFree (through any
// one of the copies that share it). Every failure is one line on stderr beginning with the
// operation's name, and a nil record, a null pointer or 0.
#pragma once

#include <cstdint>
#include <cstdio>

// The denoted matrix is the stored array itself (transposed = 0, row order) or its transpose
// (transposed = 1, column order). Stored element (r, c) is values[r·storedCols + c], so flipping
// the flag transposes the matrix without touching the values.
struct MthMatrix {
    int32_t storedRows;
    int32_t storedCols;
    int32_t transposed;
    double* values;
};

// A record is nil when it has no values.
inline constexpr MthMatrix MTH_MAT_NIL = {0, 0, 0, nullptr};

// Rows and columns of the denoted matrix.
inline int32_t mthMatRows(const MthMatrix& m)
{
    return m.transposed ? m.storedCols : m.storedRows;
}
inline int32_t mthMatCols(const MthMatrix& m)
{
    return m.transposed ? m.storedRows : m.storedCols;
}

// {count1, count2, 0, new block}, zero-filled when zeroFill is non-zero.
MthMatrix mthMatAlloc(int32_t count1, int32_t count2, int zeroFill);
MthMatrix mthMatAllocZero(int32_t count1, int32_t count2);
// Copies count1·count2 doubles: read in row order (C) or as a column-order matrix of count2 rows
// and count1 columns (F).
MthMatrix mthMatFromCArray(const double* array, int32_t count1, int32_t count2);
MthMatrix mthMatFromFArray(const double* array, int32_t count1, int32_t count2);
// Records around the caller's array, which stays the caller's.
MthMatrix mthMatWrapCArray(double* array, int32_t count1, int32_t count2);
MthMatrix mthMatWrapFArray(double* array, int32_t count1, int32_t count2);
// Address of element (i, j) of the denoted matrix, 0-based (Coeff) or 1-based (Coeff77).
double* mthMatCoeff(MthMatrix m, int32_t i, int32_t j);
double* mthMatCoeff77(MthMatrix m, int32_t i, int32_t j);
// Frees the block and zeroes the record; returns 0.
int mthMatFree(MthMatrix* m);
// "Dimensions: RxC (transposed=F)", then one line per row, each element through format.
void mthMatFormatFprintf(FILE* stream, const char* format, MthMatrix m);
void mthMatFprintf(FILE* stream, MthMatrix m);
void mthMatDisplay(MthMatrix m);
