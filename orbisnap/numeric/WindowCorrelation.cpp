#include "WindowCorrelation.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

#include "image/CtvImageT.h"
#include "PointMatching.h"

namespace {

using WindowCorrelationImage = CtvImageT<CtvGrayT<float>>;

// A's window less its mean, row by row, with the sums both forms share.
struct CentredWindow {
    std::vector<double> values;
    double deviation = 1.0;  // square root of the sum of squares; 1 for a flat window
    double sum = 0.0;  // of the centred values (near 0, not exactly)
    double absoluteSum = 0.0;
};

void CentreWindow(const WindowCorrelationImage& imageA, const CorrelationWindow& window, int side,
    double inverseCount, CentredWindow& out)
{
    out.values.resize(static_cast<size_t>(side) * side);
    double sumA = 0.0;
    for (int r = 0; r < side; ++r) {
        const CtvGrayT<float>* row = imageA.Row(window.y0 + r) + window.x0;
        for (int c = 0; c < side; ++c)
            sumA += row[c].value;
    }
    const double meanA = sumA * inverseCount;
    double varianceA = 0.0;
    out.sum = 0.0;
    out.absoluteSum = 0.0;
    for (int r = 0; r < side; ++r) {
        const CtvGrayT<float>* row = imageA.Row(window.y0 + r) + window.x0;
        for (int c = 0; c < side; ++c) {
            const double a = row[c].value - meanA;
            out.values[static_cast<size_t>(r) * side + c] = a;
            varianceA += a * a;
            out.sum += a;
            out.absoluteSum += std::fabs(a);
        }
    }
    if (varianceA == 0.0)
        varianceA = 1.0;  // a flat window of A: every correlation is 0
    out.deviation = std::sqrt(varianceA);
}

// One offset in full, its sums in the order of the plain form: false when it is skipped.
bool ExactScore(const WindowCorrelationImage& cache, const CorrelationWindow& window, int dx, int dy, int side,
    double inverseCount, const CentredWindow& a, double& score)
{
    bool outside = false;
    double sumW = 0.0;
    for (int r = 0; r < side; ++r) {
        const CtvGrayT<float>* row = cache.Row(window.y0 + dy + r) + window.x0 + dx;
        for (int c = 0; c < side; ++c) {
            const float value = row[c].value;
            outside = outside || value == kWarpCacheOutside;
            sumW += value;
        }
    }
    if (outside)
        return false;
    const double meanW = sumW * inverseCount;
    double varianceW = 0.0;
    double cross = 0.0;
    for (int r = 0; r < side; ++r) {
        const CtvGrayT<float>* row = cache.Row(window.y0 + dy + r) + window.x0 + dx;
        const double* centred = a.values.data() + static_cast<size_t>(r) * side;
        for (int c = 0; c < side; ++c) {
            const double w = row[c].value - meanW;
            varianceW += w * w;
            cross += centred[c] * w;
        }
    }
    if (varianceW == 0.0)
        return false;
    score = cross / (a.deviation * std::sqrt(varianceW));
    return true;
}

struct ScreeningScratch {
    CentredWindow a;
    std::vector<double> region;  // the cache's (2n + 2S + 1)-square neighbourhood
    std::vector<unsigned char> regionOutside;
    std::vector<double> columnSums, columnSquares;  // per row offset and region column
    std::vector<unsigned char> columnOutside;
    std::vector<double> cross;  // per offset, padded rows
    std::vector<double> windowSums, windowSquares;  // per offset of a row
    std::vector<unsigned char> windowOutside;
    std::vector<double> upper;  // per offset: a bound above its score
    std::vector<unsigned char> state;  // per offset
};

// The cross sums are kept in registers for a block of this many neighbouring offsets of a row,
// over kCrossRows rows of offsets at a time: enough independent sums to keep the processor's
// adders busy, few enough to stay in its registers.
constexpr int kLanes = 4;
constexpr int kCrossVectors = 2;
constexpr int kCrossBlock = kLanes * kCrossVectors;
constexpr int kCrossRows = 2;
// Four offsets' sums side by side: one register with AVX2, two without.
using CrossLanes = double __attribute__((vector_size(kLanes * sizeof(double))));
constexpr float kLargestFloat = 3.4028234663852886e38f;  // the largest finite float

enum OffsetState : unsigned char { kSkipped, kBounded, kUnknown };

}  // namespace

CorrelationResult CorrelateWindowExhaustive(const WindowCorrelationImage& imageA, const WindowCorrelationImage& cache,
    const CorrelationWindow& window, const CorrelationParams& params)
{
    const int n = params.halfWindow;
    const int s = params.searchRadius;
    const int side = 2 * n + 1;
    const double inverseCount = 1.0 / (double(side) * side);
    CentredWindow a;
    CentreWindow(imageA, window, side, inverseCount, a);

    CorrelationResult result;
    result.best = params.minScore;
    // Neighbouring offsets of a row are summed side by side, kOffsets at a time: each keeps its own
    // sums in the order of a lone offset, and the independent sums let the processor overlap their
    // additions. The offsets are then judged in increasing order.
    constexpr int kOffsets = 4;
    const int offsets = 2 * s + 1;
    for (int dy = 0; dy <= 2 * s; ++dy) {
        for (int dx0 = 0; dx0 < offsets; dx0 += kOffsets) {
            const int count = std::min(kOffsets, offsets - dx0);
            bool outside[kOffsets] = {};
            double sumW[kOffsets] = {};
            for (int r = 0; r < side; ++r) {
                const CtvGrayT<float>* row = cache.Row(window.y0 + dy + r) + window.x0 + dx0;
                for (int c = 0; c < side; ++c)
                    for (int k = 0; k < count; ++k) {
                        const float value = row[c + k].value;
                        outside[k] = outside[k] || value == kWarpCacheOutside;
                        sumW[k] += value;
                    }
            }
            double meanW[kOffsets] = {};
            for (int k = 0; k < count; ++k)
                meanW[k] = sumW[k] * inverseCount;
            double varianceW[kOffsets] = {};
            double cross[kOffsets] = {};
            for (int r = 0; r < side; ++r) {
                const CtvGrayT<float>* row = cache.Row(window.y0 + dy + r) + window.x0 + dx0;
                const double* centred = a.values.data() + static_cast<size_t>(r) * side;
                for (int c = 0; c < side; ++c)
                    for (int k = 0; k < count; ++k) {
                        const double w = row[c + k].value - meanW[k];
                        varianceW[k] += w * w;
                        cross[k] += centred[c] * w;
                    }
            }
            for (int k = 0; k < count; ++k) {
                if (outside[k] || varianceW[k] == 0.0)
                    continue;
                const double r = cross[k] / (a.deviation * std::sqrt(varianceW[k]));
                if (r > result.best) {
                    result.best = r;
                    result.bx = dx0 + k;
                    result.by = dy;
                    result.matched = true;
                }
            }
        }
    }
    return result;
}

namespace {

// The fast form's work, written once and compiled for any x86-64 processor and for those with AVX2,
// whose wider registers take more offsets' sums at once. Its scores are the plain form's either way:
// the sums that choose are computed in the plain order, without fused multiply-adds.
[[gnu::always_inline]] inline CorrelationResult ScreenAndCorrelate(const WindowCorrelationImage& imageA,
    const WindowCorrelationImage& cache, const CorrelationWindow& window, const CorrelationParams& params,
    ScreeningScratch& scratch)
{
    const int n = params.halfWindow;
    const int s = params.searchRadius;
    const int side = 2 * n + 1;
    const int offsets = 2 * s + 1;
    const int span = side + 2 * s;  // the region's side
    const double count = double(side) * side;
    const double inverseCount = 1.0 / count;
    CentredWindow& a = scratch.a;
    CentreWindow(imageA, window, side, inverseCount, a);

    // The region as doubles, its outside markers and its largest magnitude; a value that is not a
    // finite number leaves no bound to screen by. Rows are padded with zeros for the cross sums,
    // which read a few columns past the region, and rows of zeros follow for their last block of
    // rows.
    const int regionStride = span + kCrossBlock;
    const int regionRows = span + kCrossRows - 1;
    const size_t regionSize = static_cast<size_t>(regionRows) * regionStride;
    scratch.region.resize(regionSize);
    scratch.regionOutside.resize(regionSize);
    double largest = 0.0;
    bool finite = true;
    bool anyOutside = false;  // mostly none: the markers' sums are then left out
    for (int r = 0; r < span; ++r) {
        const CtvGrayT<float>* row = cache.Row(window.y0 + r) + window.x0;
        double* values = scratch.region.data() + static_cast<size_t>(r) * regionStride;
        unsigned char* outside = scratch.regionOutside.data() + static_cast<size_t>(r) * regionStride;
        // Per row in registers, so that the loop carries no dependence through memory.
        bool rowFinite = true;
        bool rowOutside = false;
        float rowLargest = 0.0f;
        for (int c = 0; c < span; ++c) {
            const float value = row[c].value;
            const float magnitude = std::fabs(value);
            rowFinite &= magnitude <= kLargestFloat;  // false for infinities and NaN
            rowLargest = std::max(rowLargest, magnitude);
            values[c] = value;
            outside[c] = value == kWarpCacheOutside;
            rowOutside |= value == kWarpCacheOutside;
        }
        anyOutside = anyOutside || rowOutside;
        std::fill(values + span, values + regionStride, 0.0);
        finite = finite && rowFinite;
        largest = std::max(largest, static_cast<double>(rowLargest));
    }
    if (!finite)
        return CorrelateWindowExhaustive(imageA, cache, window, params);
    std::fill(scratch.region.begin() + static_cast<std::ptrdiff_t>(span) * regionStride, scratch.region.end(), 0.0);

    // Sums over the window at every offset, columns first: of the values, of their squares, and
    // whether an outside marker lies in it.
    const size_t columns = static_cast<size_t>(offsets) * span;
    scratch.columnSums.assign(columns, 0.0);
    scratch.columnSquares.assign(columns, 0.0);
    scratch.columnOutside.assign(columns, 0);
    // The markers apart from the sums, so that each loop runs on whole registers of its type.
    for (int dy = 0; dy < offsets; ++dy) {
        double* __restrict sums = scratch.columnSums.data() + static_cast<size_t>(dy) * span;
        double* __restrict squares = scratch.columnSquares.data() + static_cast<size_t>(dy) * span;
        unsigned char* __restrict outside = scratch.columnOutside.data() + static_cast<size_t>(dy) * span;
        for (int r = 0; r < side; ++r) {
            const double* __restrict values = scratch.region.data() + static_cast<size_t>(dy + r) * regionStride;
            for (int c = 0; c < span; ++c) {
                sums[c] += values[c];
                squares[c] += values[c] * values[c];
            }
        }
        for (int r = 0; r < side && anyOutside; ++r) {
            const unsigned char* __restrict marks =
                scratch.regionOutside.data() + static_cast<size_t>(dy + r) * regionStride;
            for (int c = 0; c < span; ++c)
                outside[c] |= marks[c];
        }
    }

    // The cross sums of A's centred window with the raw region, kCrossBlock neighbouring offsets of
    // kCrossRows rows at a time in registers.
    const int stride = (offsets + kCrossBlock - 1) / kCrossBlock * kCrossBlock;
    const int crossRows = (offsets + kCrossRows - 1) / kCrossRows * kCrossRows;
    scratch.cross.resize(static_cast<size_t>(crossRows) * stride);
    // A block of `vectors` registers of offsets: the last block of a row takes one register when
    // one holds the offsets left (11 offsets: 8 + 4 sums instead of 8 + 8).
    auto crossBlock = [&](int dy, int dx0, auto vectors) {
        constexpr int kVectors = decltype(vectors)::value;
        CrossLanes sums[kCrossRows][kVectors] = {};
        for (int r = 0; r < side; ++r) {
            const double* centred = a.values.data() + static_cast<size_t>(r) * side;
            const double* values = scratch.region.data() + static_cast<size_t>(dy + r) * regionStride + dx0;
            for (int c = 0; c < side; ++c) {
                const CrossLanes factor = CrossLanes{} + centred[c];
                for (int j = 0; j < kCrossRows; ++j)
                    for (int v = 0; v < kVectors; ++v) {
                        CrossLanes lanes;
                        std::memcpy(&lanes, values + static_cast<size_t>(j) * regionStride + c + v * kLanes,
                            sizeof lanes);
                        sums[j][v] += factor * lanes;
                    }
            }
        }
        for (int j = 0; j < kCrossRows; ++j)
            std::memcpy(scratch.cross.data() + static_cast<size_t>(dy + j) * stride + dx0, sums[j], sizeof sums[j]);
    };
    for (int dy = 0; dy < offsets; dy += kCrossRows) {
        for (int dx0 = 0; dx0 < offsets; dx0 += kCrossBlock) {
            if (offsets - dx0 <= kLanes)
                crossBlock(dy, dx0, std::integral_constant<int, 1>());
            else
                crossBlock(dy, dx0, std::integral_constant<int, kCrossVectors>());
        }
    }

    // Bounds on what the plain form computes. Its sums and these differ only by rounding, at most
    // a few units of 2^-53 per term times the number of terms; the bounds allow 10^4 times that.
    // An offset whose variance cannot be told from 0 is left to the plain computation.
    const double magnitude = largest + 1.0;
    const double crossError = 1e-11 * count * a.absoluteSum * magnitude;
    const double varianceError = 1e-11 * count * count * magnitude * magnitude;
    const size_t offsetCount = static_cast<size_t>(offsets) * offsets;
    scratch.upper.resize(offsetCount);
    scratch.state.resize(offsetCount);
    scratch.windowSums.resize(static_cast<size_t>(offsets));
    scratch.windowSquares.resize(static_cast<size_t>(offsets));
    scratch.windowOutside.resize(static_cast<size_t>(offsets));
    double lowestBest = -HUGE_VAL;  // the best score is at least this
    for (int dy = 0; dy < offsets; ++dy) {
        const double* sums = scratch.columnSums.data() + static_cast<size_t>(dy) * span;
        const double* squares = scratch.columnSquares.data() + static_cast<size_t>(dy) * span;
        const unsigned char* outside = scratch.columnOutside.data() + static_cast<size_t>(dy) * span;
        const double* cross = scratch.cross.data() + static_cast<size_t>(dy) * stride;
        // The window sums of the row's offsets side by side, each over its columns in order.
        double* __restrict windowSums = scratch.windowSums.data();
        double* __restrict windowSquares = scratch.windowSquares.data();
        unsigned char* __restrict windowOutside = scratch.windowOutside.data();
        for (int dx = 0; dx < offsets; ++dx) {
            windowSums[dx] = 0.0;
            windowSquares[dx] = 0.0;
            windowOutside[dx] = 0;
        }
        for (int c = 0; c < side; ++c)
            for (int dx = 0; dx < offsets; ++dx) {
                windowSums[dx] += sums[dx + c];
                windowSquares[dx] += squares[dx + c];
            }
        for (int c = 0; c < side && anyOutside; ++c)
            for (int dx = 0; dx < offsets; ++dx)
                windowOutside[dx] |= outside[dx + c];
        for (int dx = 0; dx < offsets; ++dx) {
            const size_t i = static_cast<size_t>(dy) * offsets + dx;
            if (windowOutside[dx]) {
                scratch.state[i] = kSkipped;  // as the plain form skips it
                continue;
            }
            const double sum = windowSums[dx], squareSum = windowSquares[dx];
            const double mean = sum / count;
            const double variance = squareSum - sum * mean;
            const double centredCross = cross[dx] - mean * a.sum;
            const double lowVariance = variance - varianceError;
            if (!(lowVariance > 0.0)) {
                scratch.state[i] = kUnknown;
                continue;
            }
            const double highVariance = variance + varianceError;
            const double highCross = centredCross + crossError, lowCross = centredCross - crossError;
            double upper = highCross / (a.deviation * std::sqrt(highCross > 0 ? lowVariance : highVariance));
            upper += 1e-9 * (1.0 + std::fabs(upper));
            scratch.upper[i] = upper;
            scratch.state[i] = kBounded;
            // The lower bound is below the upper one: it cannot raise a best it does not exceed.
            if (!(upper > lowestBest))
                continue;
            double lower = lowCross / (a.deviation * std::sqrt(lowCross > 0 ? highVariance : lowVariance));
            lower -= 1e-9 * (1.0 + std::fabs(lower));
            if (lower > lowestBest)
                lowestBest = lower;
        }
    }

    // Only an offset that may beat both the minimum score and the best score's lower bound can be
    // the first best: the others are never chosen by the plain form either.
    CorrelationResult result;
    result.best = params.minScore;
    for (int dy = 0; dy < offsets; ++dy)
        for (int dx = 0; dx < offsets; ++dx) {
            const size_t i = static_cast<size_t>(dy) * offsets + dx;
            const OffsetState state = static_cast<OffsetState>(scratch.state[i]);
            if (state == kSkipped)
                continue;
            if (state == kBounded && !(scratch.upper[i] > result.best && scratch.upper[i] >= lowestBest))
                continue;
            double score = 0.0;
            if (!ExactScore(cache, window, dx, dy, side, inverseCount, a, score))
                continue;
            if (score > result.best) {
                result.best = score;
                result.bx = dx;
                result.by = dy;
                result.matched = true;
            }
        }
    return result;
}

#if defined(__x86_64__)
[[gnu::target("avx2")]] CorrelationResult ScreenAndCorrelateWide(const WindowCorrelationImage& imageA,
    const WindowCorrelationImage& cache, const CorrelationWindow& window, const CorrelationParams& params,
    ScreeningScratch& scratch)
{
    return ScreenAndCorrelate(imageA, cache, window, params, scratch);
}
#endif

}  // namespace

CorrelationResult CorrelateWindow(const WindowCorrelationImage& imageA, const WindowCorrelationImage& cache,
    const CorrelationWindow& window, const CorrelationParams& params)
{
    // Scratch kept per thread: the pair loops call this for every point.
    thread_local ScreeningScratch scratch;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        return ScreenAndCorrelateWide(imageA, cache, window, params, scratch);
#endif
    return ScreenAndCorrelate(imageA, cache, window, params, scratch);
}

namespace {

// Where the parabola through (-1, below), (0, peak), (1, above) has its top; 0 when it does not
// bend down. A peak that is the best of the three lands within half a pixel.
double ParabolaTop(double below, double peak, double above)
{
    const double bend = below - 2.0 * peak + above;
    if (!(bend < 0.0))
        return 0.0;
    return std::clamp(0.5 * (below - above) / bend, -0.5, 0.5);
}

}  // namespace

void RefinedOffset(const WindowCorrelationImage& imageA, const WindowCorrelationImage& cache,
    const CorrelationWindow& window, const CorrelationParams& params, const CorrelationResult& found, double& x,
    double& y)
{
    x = found.bx;
    y = found.by;
    if (!params.subPixel || !found.matched)
        return;
    const int side = 2 * params.halfWindow + 1;
    const int last = 2 * params.searchRadius;
    const double inverseCount = 1.0 / (double(side) * side);
    CentredWindow a;
    CentreWindow(imageA, window, side, inverseCount, a);
    // The scores of the 3 x 3 offsets around the best one, f[1][1] the best; known[j][i] false
    // where an offset lies outside the search or is skipped.
    double f[3][3] = {};
    bool known[3][3] = {};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const int dx = found.bx + i - 1, dy = found.by + j - 1;
            known[j][i] = dx >= 0 && dy >= 0 && dx <= last && dy <= last
                && ExactScore(cache, window, dx, dy, side, inverseCount, a, f[j][i]);
        }
    f[1][1] = found.best;
    known[1][1] = true;
    bool all = true;
    for (const auto& row : known)
        for (bool k : row)
            all = all && k;
    if (all) {
        // The quadratic through the nine scores by least squares: its slopes, bends and twist. A
        // peak stretched across the axes needs the twist, which parabolas along each axis miss.
        const double gx = (f[1][2] - f[1][0]) / 2.0, gy = (f[2][1] - f[0][1]) / 2.0;
        const double xx = f[1][2] - 2.0 * f[1][1] + f[1][0], yy = f[2][1] - 2.0 * f[1][1] + f[0][1];
        const double xy = (f[2][2] - f[2][0] - f[0][2] + f[0][0]) / 4.0;
        const double determinant = xx * yy - xy * xy;
        if (xx < 0.0 && determinant > 0.0) {
            x += std::clamp((xy * gy - yy * gx) / determinant, -0.5, 0.5);
            y += std::clamp((xy * gx - xx * gy) / determinant, -0.5, 0.5);
            return;
        }
    }
    if (known[1][0] && known[1][2])
        x += ParabolaTop(f[1][0], f[1][1], f[1][2]);
    if (known[0][1] && known[2][1])
        y += ParabolaTop(f[0][1], f[1][1], f[2][1]);
}
