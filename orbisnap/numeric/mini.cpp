/*
 * Supplies a least-squares minimiser with its progress trace, the parameter covariance at a
 * solution, a few array operations and test random numbers. Both covariance entry points wrap
 * their factor in an accessor and hand it to one template, which inverts the triangle, multiplies
 * it out and undoes the pivoting. Scratch arrays come from malloc and are released by their owning
 * block on each return path. The random functions share a mode and a once-only seeding flag, both
 * atomic, and a repeatable sequence needs the mode set before the seeding call.
 */
#include "mini.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "CrtRandom.h"

namespace {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using DoubleBlock = std::unique_ptr<double[], FreeDeleter>;

// A count of zero still asks for one double, so a null block means exhausted memory and nothing
// else.
DoubleBlock AllocateDoubles(std::size_t count)
{
    return DoubleBlock(static_cast<double*>(std::malloc((count ? count : 1) * sizeof(double))));
}

// Both factors are widened before the multiplication: row 50000 of stride 50000 starts at 2.5e9,
// beyond int32_t.
std::size_t Index(int32_t i, int32_t stride, int32_t j)
{
    return std::size_t(i) * std::size_t(stride) + std::size_t(j);
}

// out = sumsq / (m - n) · P·(R⁻¹R⁻ᵀ)·Pᵀ for an upper-triangular R read through at(i, j); pivots null
// means P = I.
template <class ReadR>
int CovarianceFromFactor(ReadR at, const int* pivots, int32_t m, int32_t n, double sumsq, double* out)
{
    if (n <= 0 || m - n <= 0)
        return 0;
    // Tested before anything is allocated or written, since each diagonal element becomes a
    // divisor below.
    for (int32_t j = 0; j < n; ++j)
        if (at(j, j) == 0.0)
            return 0;
    DoubleBlock inverse = AllocateDoubles(std::size_t(n) * std::size_t(n));
    DoubleBlock product = AllocateDoubles(std::size_t(n) * std::size_t(n));
    if (!inverse || !product)
        return 0;
    // R⁻¹ row by row: each row solves Rinv(j, ·)·R = e_j from left to right.
    std::memset(inverse.get(), 0, std::size_t(n) * std::size_t(n) * sizeof(double));
    // For R = [2 1; 0 4], row 0 gets 1/2 and then -(0.5·1)/4 = -0.125, and row 1 gets 0.25.
    for (int32_t j = 0; j < n; ++j) {
        inverse[Index(j, n, j)] = 1.0 / at(j, j);
        for (int32_t k = j + 1; k < n; ++k) {
            double sum = 0.0;
            for (int32_t l = j; l < k; ++l)
                sum += inverse[Index(j, n, l)] * at(l, k);
            inverse[Index(j, n, k)] = -sum / at(k, k);
        }
    }
    // (RᵀR)⁻¹ = R⁻¹·R⁻ᵀ.
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) {
            double sum = 0.0;
            // With the same R the product is [0.265625 -0.03125; -0.03125 0.0625], the inverse of
            // RᵀR = [4 2; 2 17].
            for (int32_t l = 0; l < n; ++l)
                sum += inverse[Index(i, n, l)] * inverse[Index(j, n, l)];
            product[Index(i, n, j)] = sum;
        }
    const double scale = sumsq / double(m - n);
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = 0; b < n; ++b) {
            // Column a of J·P is column pivots[a] of J, so the entry goes back to the caller's
            // parameter numbers: with pivots {2, 1}, product (0, 0) lands at out (1, 1).
            const int32_t row = pivots ? pivots[a] - 1 : a, col = pivots ? pivots[b] - 1 : b;
            out[Index(row, n, col)] = scale * product[Index(a, n, b)];
        }
    return 1;
}

std::atomic<int> g_randomMode{1};
// Set by the first seeding outside mode 1 and not cleared again, even when the mode changes.
std::atomic<bool> g_seededWithProcessId{false};

}  // namespace

void miniDefaultTrace(int32_t m, int32_t n, const double* x, const double* fvec, const double* jac)
{
    if (!jac) {
        std::printf("Solution: ");
        for (int32_t j = 0; j < n; ++j)
            std::printf("%g ", x[j]);
        std::printf("\n Sumsq: %g\n", miniDot(fvec, fvec, m));
        return;
    }
    DoubleBlock gradient = AllocateDoubles(std::size_t(n));
    if (!gradient)
        return;
    miniGradient(m, n, fvec, jac, m, gradient.get());
    std::printf("*Solution: ");
    for (int32_t j = 0; j < n; ++j)
        std::printf("%12.5e ", x[j]);
    std::printf("\n Gradient: ");
    for (int32_t j = 0; j < n; ++j)
        std::printf("%12.5e ", gradient[j]);
    std::printf("\n Sumsq: %g\n", miniDot(fvec, fvec, m));
}

int miniCovariance(const double* fjac, const int* ipvt, int32_t m, int32_t n, double sumsq, double* out)
{
    // MINPACK's factor is in column order, so element (i, j) sits at j·m + i, the swapped index of
    // the accessor below.
    auto at = [fjac, m](int32_t i, int32_t j) { return fjac[Index(j, m, i)]; };
    return CovarianceFromFactor(at, ipvt, m, n, sumsq, out);
}

int miniCovarianceFromR(int32_t n, const double* r, int32_t m, double sumsq, double* out)
{
    auto at = [r, n](int32_t i, int32_t j) { return r[Index(i, n, j)]; };
    return CovarianceFromFactor(at, nullptr, m, n, sumsq, out);
}

void miniGradient(int32_t m, int32_t n, const double* fvec, const double* jac, int32_t ldjac, double* out)
{
    for (int32_t j = 0; j < n; ++j)
        out[j] = 2.0 * miniDot(fvec, jac + Index(j, ldjac, 0), m);
}

double miniDot(const double* a, const double* b, int32_t count)
{
    double sum = 0.0;
    for (int32_t i = 0; i < count; ++i)
        sum += a[i] * b[i];
    return sum;
}

void miniRowToColumnOrder(const double* src, double* dst, int32_t rows, int32_t cols)
{
    const std::size_t count = std::size_t(rows) * std::size_t(cols);
    DoubleBlock copy;
    // Writing in place would overwrite elements still to be read, so a shared array is read from a
    // copy. A 2 x 3 block 1 2 3 4 5 6 becomes 1 4 2 5 3 6.
    if (src == dst) {
        copy = AllocateDoubles(count);
        if (!copy)
            return;
        std::memcpy(copy.get(), src, count * sizeof(double));
        src = copy.get();
    }
    for (int32_t i = 0; i < rows; ++i)
        for (int32_t j = 0; j < cols; ++j)
            dst[Index(j, rows, i)] = src[Index(i, cols, j)];
}

void miniSetRandomMode(int mode)
{
    g_randomMode = mode;
}

void miniSeedRandom()
{
    // The exchange lets one caller alone see false, so threads arriving together seed from the
    // process id just once.
    if (g_randomMode == 1)
        CrtRandom::Seed(42);
    else if (!g_seededWithProcessId.exchange(true))
        CrtRandom::Seed(static_cast<uint32_t>(getpid()));
}

double miniRandomUniform(double a, double b)
{
    return a + CrtRandom::Next() / double(CrtRandom::kMax) * (b - a);
}

double miniRandomGaussian(double mean, double sigma)
{
    // Each uniform value has variance 1/12, so 48 of them have mean 24 and standard deviation
    // sqrt(48/12) = 2. Subtracting 24 and halving gives mean 0 and deviation 1, with results
    // confined to 12 sigma either side of the mean.
    double sum = 0.0;
    for (int i = 0; i < 48; ++i)
        sum += CrtRandom::Next() / double(CrtRandom::kMax);
    return mean + sigma * 0.5 * (sum - 24.0);
}
