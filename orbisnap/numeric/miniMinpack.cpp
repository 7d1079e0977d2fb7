/*
 * Runs Levenberg-Marquardt least squares by adapting the caller's callbacks to MINPACK's lmder and
 * lmdif. Each public entry fills a context on its own stack and passes it to RunMinimization,
 * which allocates the work arrays, picks the adapter and judges the outcome. MINPACK hands the
 * context back to the adapter at each evaluation, where weights are applied and row-order
 * Jacobians converted. The covariance comes last, because it reads the factor and pivots that
 * MINPACK leaves behind.
 */
#include "miniMinpack.h"

#include <cmath>
#include <cminpack.h>
#include <cstdlib>
#include <memory>

#include "mini.h"

namespace {

// What MINPACK's callbacks need of one minimisation. It travels through MINPACK's user pointer,
// so nested and concurrent minimisations never see each other's callbacks.
struct MinimizationContext {
    miniResidualFn residualFn;  // or, when null, residualDataFn with its object
    miniResidualDataFn residualDataFn;
    void* residualData;
    // Null selects lmdif, whose adapter does not touch this field.
    miniJacobianFn jacobianFn;
    // Not null once built: both entry points that fill a context put miniDefaultTrace in place of
    // a null trace, so the adapters call it untested.
    miniTraceFn traceFn;
    const double* weights;
    double* rowBuffer;  // m x n, row order; only with a row-order Jacobian callback
};

struct MiniMinpackFreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using Block = std::unique_ptr<T[], MiniMinpackFreeDeleter>;

// The memory is uninitialised. The counts used here are at least 1, because RunMinimization has
// already refused n <= 0 and m < n.
template <class T>
Block<T> Allocate(std::size_t count)
{
    return Block<T>(static_cast<T*>(std::malloc(count * sizeof(T))));
}

// Scaling the residual itself makes its weight count squared in the sum: a weight of 0.5 leaves a
// quarter of the residual's contribution.
void WeightResiduals(const MinimizationContext& context, int m, double* fvec)
{
    if (context.weights)
        for (int i = 0; i < m; ++i)
            fvec[i] *= context.weights[i];
}

// The derivative of w·f is w times the derivative of f, so row i takes the factor of residual i.
// Without it MINPACK would compute steps for a different function from the one it evaluates.
void WeightJacobianRows(const MinimizationContext& context, int m, int n, double* fjac, int ldfjac)
{
    if (context.weights)
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < m; ++i)
                fjac[std::size_t(j) * std::size_t(ldfjac) + std::size_t(i)] *= context.weights[i];
}

// Forward differences also evaluate through here, so their Jacobian is already weighted and must
// not be scaled again.
void EvaluateResiduals(const MinimizationContext& context, int m, int n, const double* x, double* fvec)
{
    if (context.residualFn)
        context.residualFn(m, n, x, fvec);
    else
        context.residualDataFn(context.residualData, m, n, x, fvec);
    WeightResiduals(context, m, fvec);
}

// The adapters never answer a negative iflag: a minimisation always ends on one of MINPACK's own
// tests.
int miniLmderAdapter(void* p, int m, int n, const double* x, double* fvec, double* fjac, int ldfjac, int iflag)
{
    const MinimizationContext& context = *static_cast<const MinimizationContext*>(p);
    // MINPACK asks for one thing at a time: 1 for the residuals, 2 for the Jacobian, 0 for a
    // progress report. The residuals must stay untouched on 2 and the Jacobian on 1.
    if (iflag == 1) {
        EvaluateResiduals(context, m, n, x, fvec);
    } else if (iflag == 2) {
        // The callback is given no leading dimension and writes at i + j·m, which fits because
        // RunMinimization passes m as ldfjac.
        context.jacobianFn(m, n, x, fjac);
        WeightJacobianRows(context, m, n, fjac, ldfjac);
    } else if (iflag == 0) {
        context.traceFn(m, n, x, fvec, fjac);
    }
    return 0;
}

int miniLmderRowAdapter(void* p, int m, int n, const double* x, double* fvec, double* fjac, int ldfjac, int iflag)
{
    const MinimizationContext& context = *static_cast<const MinimizationContext*>(p);
    if (iflag == 1) {
        EvaluateResiduals(context, m, n, x, fvec);
    } else if (iflag == 2) {
        // The callback's layout differs from MINPACK's, so it writes to the side buffer. Weighting
        // follows the conversion because WeightJacobianRows indexes by column.
        context.jacobianFn(m, n, x, context.rowBuffer);
        miniRowToColumnOrder(context.rowBuffer, fjac, m, n);
        WeightJacobianRows(context, m, n, fjac, ldfjac);
    } else if (iflag == 0) {
        // miniDefaultTrace takes its gradient from a column-order Jacobian, so it gets MINPACK's
        // array directly. Other traces see the layout their Jacobian callback writes.
        if (context.traceFn == miniDefaultTrace) {
            context.traceFn(m, n, x, fvec, fjac);
        } else {
            // MINPACK's column-order m x n array read as a row-order n x m one, turned to row order.
            miniRowToColumnOrder(fjac, context.rowBuffer, n, m);
            // The buffer can be reused here because its last Jacobian was already copied into
            // fjac.
            context.traceFn(m, n, x, fvec, context.rowBuffer);
        }
    }
    return 0;
}

int miniLmdifAdapter(void* p, int m, int n, const double* x, double* fvec, int iflag)
{
    const MinimizationContext& context = *static_cast<const MinimizationContext*>(p);
    // lmdif passes 1 for an ordinary evaluation and 2 for one at a shifted parameter. Both need
    // just the residuals, so one branch serves them.
    if (iflag == 0)
        context.traceFn(m, n, x, fvec, nullptr);
    else
        EvaluateResiduals(context, m, n, x, fvec);
    return 0;
}

// The minimisation itself, whichever kind of residual callback the context carries.
int RunMinimization(MinimizationContext& context, int32_t m, int32_t n, double* x, double* fvec,
    double* covariance, double xtol, int32_t nprint, bool rowOrderJacobian)
{
    // MINPACK itself rejects n <= 0, but would still call the trace; nothing runs here instead.
    if (m < n || n <= 0 || !x)
        return 0;
    const miniJacobianFn jacobianFn = context.jacobianFn;

    const std::size_t rows = std::size_t(m), cols = std::size_t(n);
    // The residuals are needed for the final sum of squares even when the caller does not want
    // them.
    Block<double> ownFvec;
    if (!fvec) {
        ownFvec = Allocate<double>(rows);
        if (!ownFvec)
            return 0;
        fvec = ownFvec.get();
    }
    Block<double> fjac = Allocate<double>(rows * cols);
    if (!fjac)
        return 0;
    Block<double> rowBuffer;
    if (jacobianFn && rowOrderJacobian) {
        rowBuffer = Allocate<double>(rows * cols);
        if (!rowBuffer)
            return 0;
        context.rowBuffer = rowBuffer.get();
    }
    Block<int> ipvt = Allocate<int>(cols);
    // One block holds five arrays of n values and, at the end, wa4 with m values. For m = 10 and n
    // = 3 that is 25 doubles, with wa4 starting at 15.
    Block<double> work = Allocate<double>(rows + 5 * cols);
    if (!ipvt || !work)
        return 0;
    double* diag = work.get();
    double* qtf = diag + cols;
    double* wa1 = qtf + cols;
    double* wa2 = wa1 + cols;
    double* wa3 = wa2 + cols;
    double* wa4 = wa3 + cols;

    const double ftol = std::sqrt(dpmpar(1));  // 2^-26
    if (xtol <= 0.0)
        xtol = ftol;
    // A zero kGtol leaves the gradient test to succeed only on exact orthogonality, so ftol and
    // xtol normally decide. A zero kEpsfcn makes lmdif base its difference step on machine
    // precision.
    constexpr double kGtol = 0.0, kFactor = 100.0, kEpsfcn = 0.0;
    constexpr int kMode = 1;  // variables scaled from the Jacobian's column norms
    int nfev = 0, njev = 0, info = 0;
    // lmdif counts the n evaluations behind each difference Jacobian, while lmder counts residual
    // calls alone, so lmdif gets twice the limit: 800 against 400 for n = 3.
    if (jacobianFn) {
        info = lmder(rowOrderJacobian ? miniLmderRowAdapter : miniLmderAdapter, &context, m, n, x, fvec, fjac.get(),
            m, ftol, xtol, kGtol, 100 * (n + 1), diag, kMode, kFactor, nprint, &nfev, &njev, ipvt.get(), qtf, wa1,
            wa2, wa3, wa4);
    } else {
        info = lmdif(miniLmdifAdapter, &context, m, n, x, fvec, ftol, xtol, kGtol, 200 * (n + 1), kEpsfcn, diag, kMode,
            kFactor, nprint, &nfev, fjac.get(), m, ipvt.get(), qtf, wa1, wa2, wa3, wa4);
    }
    // Zero is MINPACK's answer to improper input. By now x and fvec may have been changed, so a
    // return of 0 does not promise the starting point back.
    if (info <= 0)
        return 0;
    const double sumsq = miniDot(fvec, fvec, m);
    // MINPACK stops on NaN residuals through its evaluation limit, which it reports as an ordinary
    // end; such an end is no solution.
    if (!std::isfinite(sumsq))
        return 0;
    // fjac now holds R in its upper triangle and ipvt the column order. The sum and the factor are
    // both weighted, so the covariance is that of the weighted problem. Asking for one with m == n
    // returns 0, although x already holds MINPACK's result.
    if (covariance && !miniCovariance(fjac.get(), ipvt.get(), m, n, sumsq, covariance))
        return 0;
    return 1;
}

}  // namespace

int miniMinimize(int32_t m, int32_t n, double* x, const double* weights, double* fvec, double* covariance,
    miniResidualFn residualFn, miniJacobianFn jacobianFn, miniTraceFn traceFn, double xtol, int32_t nprint)
{
    return miniLeastSquares(m, n, x, weights, fvec, covariance, residualFn, jacobianFn, traceFn, xtol, nprint, false);
}

int miniMinimizeRowJacobian(int32_t m, int32_t n, double* x, const double* weights, double* fvec,
    double* covariance, miniResidualFn residualFn, miniJacobianFn jacobianFn, miniTraceFn traceFn, double xtol,
    int32_t nprint)
{
    return miniLeastSquares(m, n, x, weights, fvec, covariance, residualFn, jacobianFn, traceFn, xtol, nprint, true);
}

int miniLeastSquares(int32_t m, int32_t n, double* x, const double* weights, double* fvec, double* covariance,
    miniResidualFn residualFn, miniJacobianFn jacobianFn, miniTraceFn traceFn, double xtol, int32_t nprint,
    bool rowOrderJacobian)
{
    if (!residualFn)
        return 0;
    // The null members are the object residual and its data, which makes EvaluateResiduals take
    // the plain callback; rowBuffer is filled in later if needed.
    MinimizationContext context{
        residualFn, nullptr, nullptr, jacobianFn, traceFn ? traceFn : miniDefaultTrace, weights, nullptr};
    return RunMinimization(context, m, n, x, fvec, covariance, xtol, nprint, rowOrderJacobian);
}

int miniMinimizeWithData(int32_t m, int32_t n, double* x, double* fvec, miniResidualDataFn residualFn, void* data,
    miniTraceFn traceFn, double xtol, int32_t nprint)
{
    if (!residualFn)
        return 0;
    // The null residualFn is what routes evaluations to the object's function, and the null
    // jacobianFn is what selects lmdif.
    MinimizationContext context{
        nullptr, residualFn, data, nullptr, traceFn ? traceFn : miniDefaultTrace, nullptr, nullptr};
    return RunMinimization(context, m, n, x, fvec, nullptr, xtol, nprint, false);
}
