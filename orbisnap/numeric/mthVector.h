// Vectors of the numeric library: the record, its allocation, element access, release, printing.
#pragma once

#include <cstdint>
#include <cstdio>

struct MthVector {
    int32_t dimension;
    double* values;
};

inline constexpr MthVector MTH_VECT_NIL = {0, nullptr};

MthVector mthVectorAlloc(int32_t dimension, int zeroFill);
MthVector mthVectorAllocZero(int32_t dimension);
// The dimension is followed by that many doubles (pass 1.0, not 1: they are read as doubles).
MthVector mthVectFromList(int32_t dimension, ...);
MthVector mthVectFromArray(const double* array, int32_t dimension);
// A record around the caller's array, which stays the caller's.
MthVector mthVectWrapArray(double* array, int32_t dimension);
// Address of element i, 0-based (Coeff) or 1-based (Coeff77).
double* mthVectCoeff(MthVector v, int32_t i);
double* mthVectCoeff77(MthVector v, int32_t i);
void mthVectFree(MthVector* v);
void mthVectFprintf(FILE* stream, MthVector v);
void mthVectDisplay(MthVector v);
