#include "ExposureCorrection.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CtvComputationProgress_Itf.h"
#include "core/WorkerPool.h"
#include "image/CtvImageT.h"
#include "framework/CtvIntTable.h"
#include "framework/CtvIntTableMap.h"
#include "numeric/CtvMatrix33.h"
#include "numeric/TruncToInt.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int kLevels = 256;
constexpr int kSparseCount = 10;  // a level seen this often or less is too thin to match
constexpr double kTopLevelsFraction = 0.94;  // levels above this share of the range keep their value
constexpr int kSmoothingHalfWidth = 15;  // levels on each side averaged into the curve
constexpr double kRankTolerance = 0.0001;

uint32_t Pack(const CtvColor& pixel)
{
    return uint32_t(pixel.b) | uint32_t(pixel.g) << 8 | uint32_t(pixel.r) << 16;
}

// GetLuminance, where the correction of every rendered pixel can have it without a call.
inline double Luminance(uint32_t packedColour)
{
    const double blue = packedColour & 0xFF, green = (packedColour >> 8) & 0xFF, red = (packedColour >> 16) & 0xFF;
    return 0.587 * green + 0.299 * red + 0.114 * blue;
}

int LevelOf(const CtvColor& pixel)
{
    return std::clamp(TruncToInt(Luminance(Pack(pixel))), 0, kLevels - 1);
}

// The cumulative histogram scaled to 0..l, its last entry l exactly.
std::vector<double> ScaledCumulative(const std::vector<int64_t>& histogram, int64_t samples)
{
    const int l = static_cast<int>(histogram.size()) - 1;
    std::vector<double> cumulative(histogram.size());
    double sum = 0;
    for (int i = 0; i < l; ++i) {
        sum += double(l) * double(histogram[i]) / double(samples);
        cumulative[i] = sum;
    }
    cumulative[l] = l;
    return cumulative;
}

// The curve from the two histograms: rank matching, the top levels kept, then a moving average.
void MatchHistograms(const std::vector<int64_t>& shotHistogram, const std::vector<int64_t>& neighbourHistogram,
    int64_t samples, int32_t* curve)
{
    const int l = kLevels - 1;
    const std::vector<double> shotRanks = ScaledCumulative(shotHistogram, samples);
    const std::vector<double> neighbourRanks = ScaledCumulative(neighbourHistogram, samples);
    std::vector<int> levelMap(kLevels);
    int v = 0;
    for (int u = 0; u <= l; ++u) {
        // Both curves rise, so the search for the next level starts where the last one ended.
        while (v < l && neighbourRanks[v] + kRankTolerance < shotRanks[u])
            ++v;
        levelMap[u] = v;
    }
    // Levels the shot never shows have no rank of their own: below its darkest level the ranks
    // would all send them to the neighbour's level 0, above its brightest to the neighbour's
    // brightest, and the smoothing would bend the ends of a narrow range (a sky's) far off. They
    // keep the offset of the nearest level shown.
    const auto shown = [&](int u) { return shotHistogram[size_t(u)] > 0; };
    int darkest = 0, brightest = l;
    while (darkest < l && !shown(darkest))
        ++darkest;
    while (brightest > 0 && !shown(brightest))
        --brightest;
    if (darkest <= brightest) {
        for (int u = 0; u < darkest; ++u)
            levelMap[u] = std::clamp(levelMap[darkest] - (darkest - u), 0, l);
        for (int u = brightest + 1; u <= l; ++u)
            levelMap[u] = std::clamp(levelMap[brightest] + (u - brightest), 0, l);
    }
    for (int u = l; u > 0 && u > kTopLevelsFraction * l; --u)
        levelMap[u] = u;
    for (int u = 0; u <= l; ++u) {
        const int first = std::max(0, u - kSmoothingHalfWidth), last = std::min(l, u + kSmoothingHalfWidth);
        int sum = 0;
        for (int k = first; k <= last; ++k)
            sum += levelMap[k];
        curve[u] = sum / (last - first + 1);
    }
}

// The shot's axis towards the neighbour: from the corner projection farthest from the neighbour to
// the one nearest it, along the line from the shot's centre through the neighbour's mapped centre.
bool MeasureAxis(int width, int height, int neighbourWidth, int neighbourHeight, const CtvMatrix33& h,
    CtvIntTable& table)
{
    const double cx = width / 2.0, cy = height / 2.0;
    const double nx = neighbourWidth / 2.0, ny = neighbourHeight / 2.0;
    const double w = h.m20 * nx + h.m21 * ny + h.m22;
    if (w == 0)
        return false;
    double ux = (h.m00 * nx + h.m01 * ny + h.m02) / w - cx;
    double uy = (h.m10 * nx + h.m11 * ny + h.m12) / w - cy;
    const double distance = std::hypot(ux, uy);
    // A neighbour centred on the shot gives no direction.
    if (!(distance > 0) || !std::isfinite(distance))
        return false;
    ux /= distance;
    uy /= distance;
    const double corners[4][2] = {{0, 0}, {double(width), 0}, {0, double(height)}, {double(width), double(height)}};
    double smallest = 0, largest = 0;
    for (int k = 0; k < 4; ++k) {
        const double s = (corners[k][0] - cx) * ux + (corners[k][1] - cy) * uy;
        if (k == 0 || s < smallest)
            smallest = s;
        if (k == 0 || s > largest)
            largest = s;
    }
    const double length = largest - smallest;
    if (!(length > 0))
        return false;
    table.startX = cx + ux * smallest;
    table.startY = cy + uy * smallest;
    table.segmentLength = length;
    table.directionX = ux;
    table.directionY = uy;
    table.imageWidth = width;
    table.imageHeight = height;
    return true;
}

unsigned char RoundToByte(double value)
{
    if (!(value >= 0))  // NaN too
        return 0;
    if (value > 255)
        return 255;
    return static_cast<unsigned char>(value + 0.5);
}

}  // namespace

double GetLuminance(uint32_t packedColour)
{
    return Luminance(packedColour);
}

int CompareExposure(const CtvImageT<CtvColor>& shot, const CtvImageT<CtvColor>& neighbour,
    const CtvMatrix33& h, CtvIntTable& table, int step, int marginX, int marginY, CtvComputationProgress_Itf& progress)
{
    const int width = shot.GetWidth(), height = shot.GetHeight();
    if (neighbour.GetWidth() != width || neighbour.GetHeight() != height)
        return kExposureFailed;
    if (table.count != kLevels || !table.values || step < 1)
        return kExposureFailed;
    marginX = std::max(0, marginX);
    marginY = std::max(0, marginY);

    // The sampled rows in runs, worked side by side on the current pool into histograms of their
    // own and added in the runs' order (counts: any order adds to the same). The question whether
    // to go on comes once per row once they are done.
    constexpr int64_t kRowsPerRun = 16;
    const int64_t sampledRows = height - marginY > marginY ? (height - marginY - marginY + step - 1) / step : 0;
    const int runs = static_cast<int>((sampledRows + kRowsPerRun - 1) / kRowsPerRun);
    struct Counts {
        std::vector<int64_t> shot, neighbour;
        int64_t samples = 0;
    };
    std::vector<Counts> counts(static_cast<size_t>(runs));
    WorkerPool::RunOnCurrent(runs, [&](int run) {
        Counts& c = counts[size_t(run)];
        c.shot.assign(kLevels, 0);
        c.neighbour.assign(kLevels, 0);
        const int64_t first = marginY + run * kRowsPerRun * step;
        const int64_t end = std::min<int64_t>(height - marginY, first + kRowsPerRun * step);
        for (int64_t y = first; y < end; y += step) {
            // The homography's sums advance along the row; the division is made per sample.
            double sx = h.m00 * marginX + h.m01 * double(y) + h.m02;
            double sy = h.m10 * marginX + h.m11 * double(y) + h.m12;
            double sw = h.m20 * marginX + h.m21 * double(y) + h.m22;
            const CtvColor* neighbourRow = neighbour.Row(static_cast<int>(y));
            for (int64_t x = marginX; x < width - marginX; x += step) {
                const double xs = sx / sw, ys = sy / sw;
                if (marginX < xs && xs < width - marginX && marginY < ys && ys < height - marginY) {
                    ++c.neighbour[LevelOf(neighbourRow[x])];
                    ++c.shot[LevelOf(shot.Row(static_cast<int>(ys))[static_cast<int>(xs)])];
                    ++c.samples;
                }
                sx += step * h.m00;
                sy += step * h.m10;
                sw += step * h.m20;
            }
        }
    });
    std::vector<int64_t> shotHistogram(kLevels), neighbourHistogram(kLevels);
    int64_t samples = 0;
    for (const Counts& c : counts) {
        for (int level = 0; level < kLevels; ++level) {
            shotHistogram[size_t(level)] += c.shot[size_t(level)];
            neighbourHistogram[size_t(level)] += c.neighbour[size_t(level)];
        }
        samples += c.samples;
    }
    for (int64_t row = 0; row < sampledRows; ++row)
        if (!progress.Continue())
            return kExposureCancelled;

    // An overlap too thin to fill the histograms leaves the curve as it came. It is told by its
    // samples, fewer than fill half the levels beyond the sparse count: a photograph of a sky and
    // a field has most levels empty however large the overlap, and counting those would leave
    // every such pair as it came, unequalised.
    if (samples >= int64_t(kLevels / 2) * (kSparseCount + 1)) {
        if (!progress.Continue())
            return kExposureCancelled;
        MatchHistograms(shotHistogram, neighbourHistogram, samples, table.values.get());
        if (!progress.Continue())
            return kExposureCancelled;
    }

    if (!MeasureAxis(width, height, neighbour.GetWidth(), neighbour.GetHeight(), h, table))
        return kExposureFailed;
    return kExposureCompared;
}

namespace {

bool IsApplied(const CtvIntTable* table)
{
    return table && table->values && table->count != 0 && table->segmentLength > 0;
}

ExposureTables::Table FlatTable(const CtvIntTable& table)
{
    return ExposureTables::Table{table.values.get(), static_cast<int>(table.count) - 1, table.startX, table.startY,
        table.directionX, table.directionY, table.segmentLength};
}

// Every table's proposal for the pixel, weighted by the pixel's place along the table's axis,
// mixed with the pixel as it is by `strength`. `forEach` hands each applied table, in the map's
// order, to the function it is given.
template <class ForEach>
void Correct(ForEach&& forEach, CtvColor& pixel, double strength, int x, int y)
{
    const double red = pixel.r, green = pixel.g, blue = pixel.b;
    const double luminance = Luminance(Pack(pixel));
    double weightSum = 0;
    double sum[3] = {0, 0, 0};
    forEach([&](const ExposureTables::Table& table) {
        // 0 on the shot's side away from the neighbour, 1 on the side facing it.
        const double t =
            ((x - table.startX) * table.directionX + (y - table.startY) * table.directionY) / table.segmentLength;
        weightSum += t;
        const int last = table.last;
        const int i = std::clamp(TruncToInt(luminance), 0, last);
        const double low = table.values[i];
        const double high = table.values[std::min(i + 1, last)];
        const double offset = low + (high - low) * (luminance - i) - luminance;
        sum[0] += t * (red + offset);
        sum[1] += t * (green + offset);
        sum[2] += t * (blue + offset);
    });
    if (!(weightSum > 0))
        return;
    const double inverse = 1 / weightSum;
    pixel.r = RoundToByte(sum[0] * strength * inverse + (1 - strength) * red);
    pixel.g = RoundToByte(sum[1] * strength * inverse + (1 - strength) * green);
    pixel.b = RoundToByte(sum[2] * strength * inverse + (1 - strength) * blue);
}

// The 16-bit form: the corrections of the 8-bit values just below and just above each channel,
// mixed by the channel's low byte.
template <class Apply8>
void Correct16(Apply8&& apply8, CtvColor16& pixel)
{
    uint16_t* channels[3] = {&pixel.r, &pixel.g, &pixel.b};
    unsigned char lower[3], upper[3];
    bool top[3];
    for (int c = 0; c < 3; ++c) {
        const int high = *channels[c] >> 8;
        lower[c] = static_cast<unsigned char>(high);
        // At the top the upper neighbour level is 256, which a byte cannot hold: 255 stands for it.
        top[c] = high == 255;
        upper[c] = static_cast<unsigned char>(top[c] ? 255 : high + 1);
    }
    CtvColor below(lower[0], lower[1], lower[2]), above(upper[0], upper[1], upper[2]);
    apply8(below);
    apply8(above);
    const unsigned char correctedBelow[3] = {below.r, below.g, below.b};
    const unsigned char correctedAbove[3] = {above.r, above.g, above.b};
    for (int c = 0; c < 3; ++c) {
        const double f = (*channels[c] & 0xFF) / 256.0;
        const double value =
            (1 - f) * (correctedBelow[c] * 256.0) + f * (correctedAbove[c] * 256.0 + (top[c] ? 256.0 : 0.0));
        *channels[c] = static_cast<uint16_t>(std::clamp(value, 0.0, 65535.0));
    }
}

}  // namespace

void ApplyExposureCorrection(const CtvIntTableMap* tables, CtvColor& pixel, double strength, int x, int y)
{
    if (!tables)
        return;
    auto forEach = [tables](auto&& use) {
        for (const auto& [id, table] : *tables)
            if (IsApplied(table))
                use(FlatTable(*table));
    };
    Correct(forEach, pixel, strength, x, y);
}

void ApplyExposureCorrection16(const CtvIntTableMap* tables, CtvColor16& pixel, double strength, int x, int y)
{
    if (!tables)
        return;
    Correct16([&](CtvColor& p) { ApplyExposureCorrection(tables, p, strength, x, y); }, pixel);
}

ExposureTables::ExposureTables(const CtvIntTableMap* tables)
{
    if (!tables)
        return;
    for (const auto& [id, table] : *tables)
        if (IsApplied(table))
            m_tables.push_back(FlatTable(*table));
}

void ExposureTables::Apply(CtvColor& pixel, double strength, int x, int y) const
{
    auto forEach = [this](auto&& use) {
        for (const Table& table : m_tables)
            use(table);
    };
    Correct(forEach, pixel, strength, x, y);
}

namespace {

#if defined(__x86_64__)
// Correct for the first pixels, four at a time in 256-bit registers: each lane computes in double
// precision what Correct computes for its pixel, in the same order (no fused multiply-add), so
// each pixel comes out the same. Says how many pixels it corrected.
[[gnu::target("avx2")]] int CorrectFour(const std::vector<ExposureTables::Table>& tables, CtvColor* pixels,
    const int32_t* x, const int32_t* y, int count, double strength)
{
    const int vectorCount = count - count % 4;
    const __m256d zero = _mm256_setzero_pd();
    const __m256d vStrength = _mm256_set1_pd(strength), keep = _mm256_set1_pd(1 - strength);
    for (int i = 0; i < vectorCount; i += 4) {
        alignas(16) int32_t channels[3][4];
        for (int l = 0; l < 4; ++l) {
            channels[0][l] = pixels[i + l].r;
            channels[1][l] = pixels[i + l].g;
            channels[2][l] = pixels[i + l].b;
        }
        __m256d colour[3];
        for (int c = 0; c < 3; ++c)
            colour[c] = _mm256_cvtepi32_pd(_mm_load_si128(reinterpret_cast<const __m128i*>(channels[c])));
        const __m256d luminance =
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(0.587), colour[1]),
                              _mm256_mul_pd(_mm256_set1_pd(0.299), colour[0])),
                _mm256_mul_pd(_mm256_set1_pd(0.114), colour[2]));
        const __m128i level = _mm256_cvttpd_epi32(luminance);  // 0 to 255
        const __m256d px = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)));
        const __m256d py = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i)));
        __m256d weightSum = zero, sum[3] = {zero, zero, zero};
        for (const ExposureTables::Table& table : tables) {
            const __m256d t = _mm256_div_pd(
                _mm256_add_pd(_mm256_mul_pd(_mm256_sub_pd(px, _mm256_set1_pd(table.startX)),
                                  _mm256_set1_pd(table.directionX)),
                    _mm256_mul_pd(_mm256_sub_pd(py, _mm256_set1_pd(table.startY)), _mm256_set1_pd(table.directionY))),
                _mm256_set1_pd(table.segmentLength));
            weightSum = _mm256_add_pd(weightSum, t);
            const __m128i last = _mm_set1_epi32(table.last);
            const __m128i index = _mm_min_epi32(_mm_max_epi32(level, _mm_setzero_si128()), last);
            const __m128i next = _mm_min_epi32(_mm_add_epi32(index, _mm_set1_epi32(1)), last);
            const __m256d low = _mm256_cvtepi32_pd(_mm_i32gather_epi32(table.values, index, 4));
            const __m256d high = _mm256_cvtepi32_pd(_mm_i32gather_epi32(table.values, next, 4));
            const __m256d offset = _mm256_sub_pd(
                _mm256_add_pd(low, _mm256_mul_pd(_mm256_sub_pd(high, low),
                                       _mm256_sub_pd(luminance, _mm256_cvtepi32_pd(index)))),
                luminance);
            for (int c = 0; c < 3; ++c)
                sum[c] = _mm256_add_pd(sum[c], _mm256_mul_pd(t, _mm256_add_pd(colour[c], offset)));
        }
        // Lanes without a positive weight keep their pixel; RoundToByte of the others: 0 below 0
        // (and for NaN), 255 above 255, else rounded half up.
        const int corrected = _mm256_movemask_pd(_mm256_cmp_pd(weightSum, zero, _CMP_GT_OQ));
        if (corrected == 0)
            continue;
        const __m256d inverse = _mm256_div_pd(_mm256_set1_pd(1.0), weightSum);
        alignas(16) int32_t rounded[3][4];
        for (int c = 0; c < 3; ++c) {
            const __m256d v = _mm256_add_pd(
                _mm256_mul_pd(_mm256_mul_pd(sum[c], vStrength), inverse), _mm256_mul_pd(keep, colour[c]));
            const __m256d clamped = _mm256_add_pd(_mm256_min_pd(v, _mm256_set1_pd(255.0)), _mm256_set1_pd(0.5));
            const __m256d taken = _mm256_and_pd(clamped, _mm256_cmp_pd(v, zero, _CMP_GE_OQ));
            _mm_store_si128(reinterpret_cast<__m128i*>(rounded[c]), _mm256_cvttpd_epi32(taken));
        }
        for (int l = 0; l < 4; ++l) {
            if (!(corrected & (1 << l)))
                continue;
            pixels[i + l].r = static_cast<unsigned char>(rounded[0][l]);
            pixels[i + l].g = static_cast<unsigned char>(rounded[1][l]);
            pixels[i + l].b = static_cast<unsigned char>(rounded[2][l]);
        }
    }
    return vectorCount;
}
#endif

}  // namespace

void ExposureTables::ApplyEach(CtvColor* pixels, const int32_t* x, const int32_t* y, int count, double strength) const
{
    auto forEach = [this](auto&& use) {
        for (const Table& table : m_tables)
            use(table);
    };
    int i = 0;
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide)
        i = CorrectFour(m_tables, pixels, x, y, count, strength);
#endif
    for (; i < count; ++i)
        Correct(forEach, pixels[i], strength, x[i], y[i]);
}

void ExposureTables::Apply16(CtvColor16& pixel, double strength, int x, int y) const
{
    Correct16([&](CtvColor& p) { Apply(p, strength, x, y); }, pixel);
}
