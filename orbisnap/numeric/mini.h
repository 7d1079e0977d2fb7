// Helpers of the least-squares minimiser: its default trace, the covariance at a solution, small
// vector operations, and random numbers for testing it.
#pragma once

#include <cstdint>

// On stdout. Forward differences (jac null): "Solution: " and the parameters as "%g ", then
// "\n Sumsq: %g\n". Analytic Jacobian (column order, m rows): "*Solution: " and the parameters as
// "%12.5e ", "\n Gradient: " and 2·Jᵀf as "%12.5e ", then "\n Sumsq: %g\n".
void miniDefaultTrace(int32_t m, int32_t n, const double* x, const double* fvec, const double* jac);

// sumsq / (m - n) · (JᵀJ)⁻¹ into out (n x n, row order), from MINPACK's factor J·P = Q·R: R is the
// upper triangle of fjac (column order, m rows), P given by the 1-based pivots ipvt. Returns 0, with
// out untouched, when there is no degree of freedom left (m <= n), R has a zero pivot, or memory
// runs out; 1 otherwise.
int miniCovariance(const double* fjac, const int* ipvt, int32_t m, int32_t n, double sumsq, double* out);
// The same from a plain upper-triangular factor r (n x n, row order) without pivoting.
int miniCovarianceFromR(int32_t n, const double* r, int32_t m, double sumsq, double* out);

// out[j] = 2·Σ fvec[i]·jac[i + j·ldjac]: the gradient of the sum of squares.
void miniGradient(int32_t m, int32_t n, const double* fvec, const double* jac, int32_t ldjac, double* out);
double miniDot(const double* a, const double* b, int32_t count);
// dst[j·rows + i] = src[i·cols + j]: a row-order rows x cols array to column order (or a
// column-order cols x rows array to row order). src and dst may be the same array.
void miniRowToColumnOrder(const double* src, double* dst, int32_t rows, int32_t cols);

// Random numbers for tests of the minimiser, from CrtRandom. Mode 1 (the initial one) reseeds with
// 42 at every miniSeedRandom; any other mode seeds once per process with the process id.
void miniSetRandomMode(int mode);
void miniSeedRandom();
// a + r / 32767 · (b - a).
double miniRandomUniform(double a, double b);
// mean + sigma · 0.5 · (s - 24), s the sum of 48 uniform values in [0, 1]: about normal.
double miniRandomGaussian(double mean, double sigma);
