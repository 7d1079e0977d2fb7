// The one least-squares minimiser of the engine: Levenberg-Marquardt over MINPACK, with an
// analytic Jacobian (lmder) when the caller gives one and forward differences (lmdif) otherwise.
//
// Each call carries its callbacks and weights to MINPACK's adapters itself, so a callback may start
// another minimisation, to any depth and on any thread.
#pragma once

#include <cstdint>

// Writes the m residuals f(0)..f(m-1) for the n parameters x.
using miniResidualFn = void (*)(int32_t m, int32_t n, const double* x, double* fvec);
// The same for a residual function of an object: `data` is the pointer given to
// miniMinimizeWithData, handed back at every call.
using miniResidualDataFn = void (*)(void* data, int32_t m, int32_t n, const double* x, double* fvec);
// Writes the derivative of f(i) by x(j) as element (i, j) of jac: at i + j·m (miniMinimize) or at
// i·n + j (miniMinimizeRowJacobian).
using miniJacobianFn = void (*)(int32_t m, int32_t n, const double* x, double* jac);
// Progress: the parameters, the current weighted residuals and, with an analytic Jacobian, the
// current weighted Jacobian in the caller's layout (null under forward differences).
using miniTraceFn = void (*)(int32_t m, int32_t n, const double* x, const double* fvec, const double* jac);

// Minimises the sum over i of (weights[i]·f(i))² over x (m >= n).
//   x: starting point in, solution out (MINPACK's last parameters whatever its stopping test).
//   weights: m factors applied to residuals and Jacobian rows, or null.
//   fvec: m doubles receiving the weighted residuals at the solution, or null.
//   covariance: n x n doubles, row order, receiving the parameter covariance, or null.
//   jacobianFn: null selects forward differences. traceFn: null selects miniDefaultTrace.
//   xtol: relative step tolerance; <= 0 selects 2^-26. nprint: trace every nprint-th iteration,
//   never when <= 0.
// Returns 1 when MINPACK ran to one of its stopping tests (convergence, evaluation limit or
// tolerances too small), 0 on bad input, exhausted memory, residuals that are not finite at the
// end, or a covariance that cannot be formed.
int miniMinimize(int32_t m, int32_t n, double* x, const double* weights, double* fvec, double* covariance,
    miniResidualFn residualFn, miniJacobianFn jacobianFn, miniTraceFn traceFn, double xtol, int32_t nprint);
// The same with the Jacobian written in row order.
int miniMinimizeRowJacobian(int32_t m, int32_t n, double* x, const double* weights, double* fvec,
    double* covariance, miniResidualFn residualFn, miniJacobianFn jacobianFn, miniTraceFn traceFn, double xtol,
    int32_t nprint);
// The common body of the two.
int miniLeastSquares(int32_t m, int32_t n, double* x, const double* weights, double* fvec, double* covariance,
    miniResidualFn residualFn, miniJacobianFn jacobianFn, miniTraceFn traceFn, double xtol, int32_t nprint,
    bool rowOrderJacobian);
// miniMinimize with forward differences, no weights and no covariance, for residuals that belong
// to an object: the object travels with this minimisation only, so none of it is global.
int miniMinimizeWithData(int32_t m, int32_t n, double* x, double* fvec, miniResidualDataFn residualFn, void* data,
    miniTraceFn traceFn, double xtol, int32_t nprint);
