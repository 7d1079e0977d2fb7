#include "CtvImageFilterer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "AllZero.h"
#include "core/WorkerPool.h"
#include "detail/PixelTraits.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

template <class T>
constexpr double LargestSample()
{
    return static_cast<double>((1u << (8 * sizeof(typename PixelTraits<T>::Sample))) - 1);
}

// Clamped to the sample range and truncated toward zero (branch-free, so that loops of it run in
// vector registers).
template <class T>
typename PixelTraits<T>::Sample ToSample(double v)
{
    using S = typename PixelTraits<T>::Sample;
    const double clamped = std::min(std::max(v, 0.0), LargestSample<T>());
    return static_cast<S>(static_cast<int32_t>(clamped));
}

// The coefficients of the recursion, widened to double as every step computes with them.
struct RecursionWeights {
    double a0, a1, a2, a3, b1, b2;
};

// The lanes of a step that FilterLanes leaves to vector registers: none.
struct LaneByLane {
    template <class S>
    static int Recursion(float*, double, const S*, double, const S*, double, const float*, double, const float*, int)
    {
        return 0;
    }
    template <class T>
    static int Sum(typename PixelTraits<T>::Sample*, const float*, const float*, int)
    {
        return 0;
    }
};

// The recursions of FilterLine over a line of at least 2 positions. `Vectors` works the first
// lanes of each step in vector registers and says how many; the others go one by one here.
template <class T, class Vectors = LaneByLane>
[[gnu::always_inline]] inline void FilterLanes(const typename PixelTraits<T>::Sample* source,
    typename PixelTraits<T>::Sample* target, ptrdiff_t stride, int n, int lanes, float* causal, float* anticausal,
    const RecursionWeights& c)
{
    using S = typename PixelTraits<T>::Sample;
    // The recursions read the line and write only the work buffers, which nothing else reaches:
    // told so, the compiler runs the lanes of a step side by side in vector registers. Every
    // value is still the double-precision expression of a lone lane, stored in single precision.
    const S* __restrict in = source;
    float* __restrict y1 = causal;
    float* __restrict y2 = anticausal;
    const double a0 = c.a0, a1 = c.a1, a2 = c.a2, a3 = c.a3, b1 = c.b1, b2 = c.b2;
    // Causal pass, with zeros before the line.
    for (int k = 0; k < lanes; ++k) {
        y1[k] = static_cast<float>(a0 * in[k]);
        y1[lanes + k] = static_cast<float>(a0 * in[stride + k] + a1 * in[k] - b1 * static_cast<double>(y1[k]));
    }
    for (int i = 2; i < n; ++i) {
        const S* x = in + i * stride;
        const S* xBefore = x - stride;
        float* y = y1 + static_cast<ptrdiff_t>(i) * lanes;
        const float* yBefore = y - lanes;
        const float* yTwoBefore = yBefore - lanes;
        for (int k = Vectors::Recursion(y, a0, x, a1, xBefore, b1, yBefore, b2, yTwoBefore, lanes); k < lanes; ++k)
            y[k] = static_cast<float>(a0 * x[k] + a1 * xBefore[k] - b1 * static_cast<double>(yBefore[k]) -
                                      b2 * static_cast<double>(yTwoBefore[k]));
    }
    // Anticausal pass, with zeros after the line.
    for (int k = 0; k < lanes; ++k) {
        y2[static_cast<ptrdiff_t>(n - 1) * lanes + k] = 0;
        y2[static_cast<ptrdiff_t>(n - 2) * lanes + k] = static_cast<float>(a2 * in[(n - 1) * stride + k]);
    }
    for (int i = n - 3; i >= 0; --i) {
        const S* xAfter = in + (i + 1) * stride;
        const S* xTwoAfter = xAfter + stride;
        float* y = y2 + static_cast<ptrdiff_t>(i) * lanes;
        const float* yAfter = y + lanes;
        const float* yTwoAfter = yAfter + lanes;
        for (int k = Vectors::Recursion(y, a2, xAfter, a3, xTwoAfter, b1, yAfter, b2, yTwoAfter, lanes); k < lanes; ++k)
            y[k] = static_cast<float>(a2 * xAfter[k] + a3 * xTwoAfter[k] - b1 * static_cast<double>(yAfter[k]) -
                                      b2 * static_cast<double>(yTwoAfter[k]));
    }
    // Every sample is read; now the line may be overwritten.
    for (int i = 0; i < n; ++i) {
        S* __restrict o = target + i * stride;
        const float* __restrict u = y1 + static_cast<ptrdiff_t>(i) * lanes;
        const float* __restrict v = y2 + static_cast<ptrdiff_t>(i) * lanes;
        for (int k = Vectors::template Sum<T>(o, u, v, lanes); k < lanes; ++k)
            o[k] = ToSample<T>(static_cast<double>(u[k]) + static_cast<double>(v[k]));
    }
}

#if defined(__x86_64__)
// The lanes of a step four at a time in a register of 256 bits, each lane's value the
// double-precision expression of a lone lane, stored in single precision: no fused multiply-add
// is allowed, so every value is bit for bit the one of a lone lane.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256d LoadFour(const unsigned char* samples)
{
    int32_t four;
    std::memcpy(&four, samples, sizeof four);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256d LoadFour(const unsigned short* samples)
{
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples))));
}

[[gnu::target("avx2"), gnu::always_inline]] inline __m256d LoadFour(const float* values)
{
    return _mm256_cvtps_pd(_mm_loadu_ps(values));
}

// ToSample of four values, which are finite: the same clamp and truncation.
[[gnu::target("avx2"), gnu::always_inline]] inline void StoreFour(unsigned char* samples, __m256d v)
{
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(255.0));
    const __m128i words = _mm_packus_epi32(_mm256_cvttpd_epi32(clamped), _mm_setzero_si128());
    const int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(words, _mm_setzero_si128()));
    std::memcpy(samples, &four, sizeof four);
}

[[gnu::target("avx2"), gnu::always_inline]] inline void StoreFour(unsigned short* samples, __m256d v)
{
    const __m256d clamped = _mm256_min_pd(_mm256_max_pd(v, _mm256_setzero_pd()), _mm256_set1_pd(65535.0));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(samples),
        _mm_packus_epi32(_mm256_cvttpd_epi32(clamped), _mm_setzero_si128()));
}

// Not forced inline: only FilterLanesWide, itself compiled for these vectors, can take them in.
struct FourLanes {
    // p·x + q·xNext − b1·y − b2·yNext, left to right as a lone lane adds.
    template <class S>
    [[gnu::target("avx2")]] static int Recursion(float* out, double p, const S* x, double q, const S* xNext,
        double b1, const float* y, double b2, const float* yNext, int lanes)
    {
        const __m256d vp = _mm256_set1_pd(p), vq = _mm256_set1_pd(q), vb1 = _mm256_set1_pd(b1),
                      vb2 = _mm256_set1_pd(b2);
        const int vectorLanes = lanes - lanes % 4;
        for (int k = 0; k < vectorLanes; k += 4) {
            const __m256d sum = _mm256_sub_pd(_mm256_sub_pd(_mm256_add_pd(_mm256_mul_pd(vp, LoadFour(x + k)),
                                                                _mm256_mul_pd(vq, LoadFour(xNext + k))),
                                                  _mm256_mul_pd(vb1, LoadFour(y + k))),
                _mm256_mul_pd(vb2, LoadFour(yNext + k)));
            _mm_storeu_ps(out + k, _mm256_cvtpd_ps(sum));
        }
        return vectorLanes;
    }
    template <class T>
    [[gnu::target("avx2")]] static int Sum(
        typename PixelTraits<T>::Sample* out, const float* u, const float* v, int lanes)
    {
        const int vectorLanes = lanes - lanes % 4;
        for (int k = 0; k < vectorLanes; k += 4)
            StoreFour(out + k, _mm256_add_pd(LoadFour(u + k), LoadFour(v + k)));
        return vectorLanes;
    }
};

// The first samples of an unsharp row, four at a time: gain·original + loss·blurred in double
// precision, clamped and truncated as ToSample does; says how many it wrote.
template <class S>
[[gnu::target("avx2")]] int UnsharpWide(S* out, const S* original, const S* blurred, int samples, double gain,
    double loss)
{
    const __m256d vg = _mm256_set1_pd(gain), vl = _mm256_set1_pd(loss);
    const int vectorSamples = samples - samples % 4;
    for (int j = 0; j < vectorSamples; j += 4)
        StoreFour(out + j,
            _mm256_add_pd(_mm256_mul_pd(vg, LoadFour(original + j)), _mm256_mul_pd(vl, LoadFour(blurred + j))));
    return vectorSamples;
}

// FilterLanes on processors with 256-bit vectors.
template <class T>
[[gnu::target("avx2")]] void FilterLanesWide(const typename PixelTraits<T>::Sample* source,
    typename PixelTraits<T>::Sample* target, ptrdiff_t stride, int n, int lanes, float* causal, float* anticausal,
    const RecursionWeights& c)
{
    FilterLanes<T, FourLanes>(source, target, stride, n, lanes, causal, anticausal, c);
}
#endif

}  // namespace

template <class T>
typename CtvImageFilterer<T>::Coefficients CtvImageFilterer<T>::ComputeSmoothingCoefficients(float alpha)
{
    const double a = alpha;
    const float e = static_cast<float>(std::exp(-a));
    const float e2 = e * e;
    const double k = (1.0 - e) * (1.0 - e) / (1.0 + 2.0 * a * e - e2);
    Coefficients c;
    c.a0 = static_cast<float>(k);
    c.a1 = static_cast<float>(k * e * (a - 1.0));
    c.a2 = static_cast<float>(k * e * (a + 1.0));
    c.a3 = static_cast<float>(-k * e2);
    c.b1 = static_cast<float>(-2.0 * e);
    c.b2 = e2;
    return c;
}

template <class T>
void CtvImageFilterer<T>::FilterLine(const void* source, void* target, ptrdiff_t stride, int length, int lanes,
                                     float* causal, float* anticausal, const Coefficients& c)
{
    using S = typename PixelTraits<T>::Sample;
    if (length < 2) {
        // Too short for the recursion: the line stays as it is.
        if (length == 1 && source != target)
            std::memcpy(target, source, sizeof(S) * static_cast<size_t>(lanes));
        return;
    }
    const RecursionWeights w{c.a0, c.a1, c.a2, c.a3, c.b1, c.b2};
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        FilterLanesWide<T>(static_cast<const S*>(source), static_cast<S*>(target), stride, length, lanes, causal,
                           anticausal, w);
        return;
    }
#endif
    FilterLanes<T>(static_cast<const S*>(source), static_cast<S*>(target), stride, length, lanes, causal, anticausal,
                   w);
}

template <class T>
CtvImageT<T>* CtvImageFilterer<T>::Smooth(const CtvImageT<T>& image, float alpha)
{
    using S = typename PixelTraits<T>::Sample;
    constexpr int channels = PixelTraits<T>::kChannels;
    // Columns are filtered side by side in blocks of this many pixels, row after row, which
    // reads memory in the order it is laid out.
    constexpr int kColumnBlock = 16;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    // Rows are filtered a block at a time, interleaved so that the block's samples of one pixel
    // lie side by side as lanes: each lane does the arithmetic of a lone row, but the recursion
    // steps of the block run together instead of one dependent step after the other.
    constexpr int kRowBlock = 8;
    std::unique_ptr<CtvImageT<T>> smoothed(new CtvImageT<T>(width, height, true));
    // Work buffers for one block of rows, or for one block of columns; every float is written
    // before it is read.
    const size_t work =
        std::max(static_cast<size_t>(width) * kRowBlock, static_cast<size_t>(height) * kColumnBlock) * channels;
    const std::unique_ptr<float[]> causal(new float[work]);
    const std::unique_ptr<float[]> anticausal(new float[work]);

    Coefficients c = ComputeSmoothingCoefficients(alpha);
    std::vector<S> gathered(static_cast<size_t>(width) * kRowBlock * channels);
    std::vector<S> filtered(gathered.size());
    const size_t rowSamples = static_cast<size_t>(width) * channels;
    for (int r0 = 0; r0 < height; r0 += kRowBlock) {
        const int rows = std::min(kRowBlock, height - r0);
        const int lanes = rows * channels;
        // A block of black rows stays black, as the smoothed image already is: the smoothing of a
        // line of zeros is zeros (every term of the recursion is +0 or -0, both stored as 0).
        bool black = true;
        for (int i = 0; i < rows && black; ++i)
            black = AllZero(SampleRow(image, r0 + i), rowSamples);
        if (black)
            continue;
        // A pixel at a time, its samples as one piece: the block's pixels of a column lie side by
        // side in the lanes.
        constexpr size_t kPixelBytes = sizeof(S) * channels;
        const S* in[kRowBlock];
        S* out[kRowBlock];
        for (int i = 0; i < rows; ++i) {
            in[i] = SampleRow(image, r0 + i);
            out[i] = SampleRow(*smoothed, r0 + i);
        }
        for (int x = 0; x < width; ++x) {
            S* lane = gathered.data() + static_cast<size_t>(x) * lanes;
            for (int i = 0; i < rows; ++i)
                std::memcpy(lane + i * channels, in[i] + static_cast<size_t>(x) * channels, kPixelBytes);
        }
        FilterLine(gathered.data(), filtered.data(), lanes, width, lanes, causal.get(), anticausal.get(), c);
        for (int x = 0; x < width; ++x) {
            const S* lane = filtered.data() + static_cast<size_t>(x) * lanes;
            for (int i = 0; i < rows; ++i)
                std::memcpy(out[i] + static_cast<size_t>(x) * channels, lane + i * channels, kPixelBytes);
        }
    }
    if (height > 0) {
        c = ComputeSmoothingCoefficients(alpha);
        // Rows are equally spaced: the step from row 0 to row 1 walks down a column.
        const ptrdiff_t rowStride = height > 1 ? SampleRow(*smoothed, 1) - SampleRow(*smoothed, 0) : 0;
        for (int x = 0; x < width; x += kColumnBlock) {
            S* columns = SampleRow(*smoothed, 0) + static_cast<ptrdiff_t>(x) * channels;
            const int lanes = std::min(kColumnBlock, width - x) * channels;
            bool black = true;
            for (int r = 0; r < height && black; ++r)
                black = AllZero(columns + r * rowStride, static_cast<size_t>(lanes));
            if (black)
                continue;
            FilterLine(columns, columns, rowStride, height, lanes, causal.get(), anticausal.get(), c);
        }
    }
    return smoothed.release();
}

template <class T>
int CtvImageFilterer<T>::GetBandRows(const CtvImageT<T>& image, int minimumRows, int budget) const
{
    return GetBandRows(image.GetWidth(), image.GetHeight(), minimumRows, budget);
}

template <class T>
int CtvImageFilterer<T>::GetBandRows(int width, int height, int minimumRows, int budget) const
{
    if (budget == -1)
        budget = kDefaultBandBudget;
    const double rows = width > 0 ? std::trunc(static_cast<double>(budget) / width) : 1.0;
    int result = rows < 1.0 ? 1 : rows > height ? height : static_cast<int>(rows);
    if (result < 1)
        result = 1;
    return std::max(result, minimumRows);
}

namespace {

// The image's rows as a picture.
template <class T>
CtvPictureRows<T> PictureOf(const CtvImageT<T>& image)
{
    return {image.GetWidth(), image.GetHeight(),
        [](const void* holder, int r) -> const T* { return static_cast<const CtvImageT<T>*>(holder)->Row(r); },
        &image};
}

template <class T>
const typename PixelTraits<T>::Sample* SampleRow(const CtvPictureRows<T>& picture, int r)
{
    return reinterpret_cast<const typename PixelTraits<T>::Sample*>(picture.Row(r));
}

}  // namespace

template <class T>
CtvImageT<T>* CtvImageFilterer<T>::PadBand(const CtvImageT<T>& image, int s, int r, int m)
{
    return PadBand(PictureOf(image), s, r, m);
}

template <class T>
CtvImageT<T>* CtvImageFilterer<T>::PadBand(const CtvPictureRows<T>& picture, int s, int r, int m)
{
    const int width = picture.width;
    const int height = picture.height;
    if (s > height)
        return nullptr;
    r = std::min(r, height - s);
    auto* band = new CtvImageT<T>(width + 2 * m, r + 2 * m, true);
    const size_t rowBytes = sizeof(T) * static_cast<size_t>(width);
    // Rows near tiny images are kept inside the image.
    auto imageRow = [&](int row) { return picture.Row(std::clamp(row, 0, height - 1)); };
    if (height > 0) {
        for (int i = 0; i < r; ++i)
            std::memcpy(band->Row(m + i) + m, picture.Row(s + i), rowBytes);
        for (int j = 0; j < m; ++j)
            std::memcpy(band->Row(j) + m, imageRow(s == 0 ? m - 1 - j : s - m + j), rowBytes);
        for (int j = 0; j < m; ++j)
            std::memcpy(band->Row(m + r + j) + m, imageRow(s + r == height ? height - 1 - j : s + r + j), rowBytes);
    }
    for (int row = 0; row < r + 2 * m; ++row) {
        T* pixels = band->Row(row);
        for (int k = 1; k <= m; ++k) {
            pixels[m - k] = pixels[m + k];
            pixels[m + width - 1 + k] = pixels[m + width - 1 - k];
        }
    }
    return band;
}

template <class T>
void CtvImageFilterer<T>::SharpenBand(const CtvPictureRows<T>& picture, CtvImageT<T>& band, int s, int m,
    float alpha, float amount, CtvImageT<T>* target, int targetFirst)
{
    using S = typename PixelTraits<T>::Sample;
    constexpr int channels = PixelTraits<T>::kChannels;
    const std::unique_ptr<CtvImageT<T>> smooth(Smooth(band, alpha));
    const double gain = static_cast<float>(1.0f + amount);
    const double loss = static_cast<float>(-amount);
    const int samples = picture.width * channels;
    for (int i = 0; i < band.GetHeight() - 2 * m; ++i) {
        // Three images, three rows that never overlap.
        const S* __restrict original = SampleRow(picture, s + i);
        const S* __restrict blurred = SampleRow(*smooth, m + i) + m * channels;
        S* __restrict out = target ? SampleRow(*target, s + i - targetFirst) : SampleRow(band, m + i) + m * channels;
        int j = 0;
#if defined(__x86_64__)
        static const bool wide = __builtin_cpu_supports("avx2");
        if (wide)
            j = UnsharpWide(out, original, blurred, samples, gain, loss);
#endif
        for (; j < samples; ++j)
            out[j] = ToSample<T>(gain * original[j] + loss * blurred[j]);
    }
}

namespace {

// Whether rows `from` to `to` - 1 of the picture, cut to the picture, are all black.
template <class T>
bool IsBlack(const CtvPictureRows<T>& picture, int from, int to)
{
    const size_t samples = static_cast<size_t>(picture.width) * PixelTraits<T>::kChannels;
    for (int r = std::max(from, 0); r < std::min(to, picture.height); ++r)
        if (!AllZero(SampleRow(picture, r), samples))
            return false;
    return true;
}

}  // namespace

template <class T>
bool CtvImageFilterer<T>::Sharpen(CtvImageT<T>& image, float alpha, float amount, int budget)
{
    const int rows = GetBandRows(image, kMinimumBandRows, budget);
    const int bands = image.GetHeight() / rows;
    const size_t rowBytes = sizeof(T) * static_cast<size_t>(image.GetWidth());
    const CtvPictureRows<T> picture = PictureOf(image);
    // A band is written back only once the next one is made, so that every band's margins come
    // from unsharpened rows (a band is at least as high as a margin). That lets the bands of a
    // batch, as many as the current pool has threads, be made side by side; the progress is told
    // and asked band by band on this thread.
    WorkerPool* pool = WorkerPool::GetCurrent();
    const int batch = pool ? std::max(1, pool->GetThreadCount()) : 1;
    std::vector<std::unique_ptr<CtvImageT<T>>> made(static_cast<size_t>(batch));
    std::unique_ptr<CtvImageT<T>> previous;
    int previousFirst = 0;
    auto writeBack = [&](std::unique_ptr<CtvImageT<T>>& band, int first) {
        if (!band)
            return;
        for (int i = 0; i < band->GetHeight() - 2 * kMargin; ++i)
            std::memcpy(image.Row(first + i), band->Row(kMargin + i) + kMargin, rowBytes);
        band.reset();
    };
    for (int b0 = 0; b0 <= bands; b0 += batch) {
        const int count = std::min(batch, bands + 1 - b0);
        WorkerPool::RunOnCurrent(count, [&](int i) {
            const int first = (b0 + i) * rows;
            // A band whose rows and margins are all black sharpens to black: it is left as it is.
            if (IsBlack(picture, first - kMargin, first + rows + kMargin)) {
                made[static_cast<size_t>(i)].reset();
                return;
            }
            made[static_cast<size_t>(i)].reset(PadBand(picture, first, rows, kMargin));
            if (made[static_cast<size_t>(i)])
                SharpenBand(picture, *made[static_cast<size_t>(i)], first, kMargin, alpha, amount);
        });
        // Band i of the batch is written back when band i + 1 is made: the previous batch's last
        // band and every band of this one but its last, which the next batch's first band still
        // reads above it. Progress is told and asked band by band first; on a stop the bands
        // before the stopping one are written back all the same.
        int kept = 0;
        bool stopped = false;
        for (; kept < count; ++kept) {
            Advance(image.GetWidth());
            if (!Continue()) {
                stopped = true;
                break;
            }
        }
        const int written = kept == count ? count - 1 : kept;
        WorkerPool::RunOnCurrent(written + 1, [&](int i) {
            if (i == 0) {
                if (previous)
                    writeBack(previous, previousFirst);
            } else {
                writeBack(made[static_cast<size_t>(i - 1)], (b0 + i - 1) * rows);
            }
        });
        if (stopped)
            return false;
        previous = std::move(made[static_cast<size_t>(count - 1)]);
        previousFirst = (b0 + count - 1) * rows;
    }
    if (previous)
        writeBack(previous, previousFirst);
    return true;
}

template <class T>
bool CtvImageFilterer<T>::SharpenBands(const CtvPictureRows<T>& picture, int rows, int first, int count,
    CtvImageT<T>& target, int targetFirst, float alpha, float amount)
{
    if (rows < 1 || count <= 0)
        return true;
    const size_t rowBytes = sizeof(T) * static_cast<size_t>(picture.width);
    // The target holds no row a band reads: every band is sharpened straight into it, all of them
    // side by side, and the progress told and asked band by band afterwards.
    WorkerPool::RunOnCurrent(count, [&](int i) {
        const int s = (first + i) * rows;
        if (s >= picture.height)
            return;
        const int r = std::min(rows, picture.height - s);
        if (IsBlack(picture, s - kMargin, s + rows + kMargin)) {
            for (int k = 0; k < r; ++k)
                std::memset(static_cast<void*>(target.Row(s + k - targetFirst)), 0, rowBytes);
            return;
        }
        const std::unique_ptr<CtvImageT<T>> band(PadBand(picture, s, r, kMargin));
        if (band)
            SharpenBand(picture, *band, s, kMargin, alpha, amount, &target, targetFirst);
    });
    for (int i = 0; i < count; ++i) {
        Advance(picture.width);
        if (!Continue())
            return false;
    }
    return true;
}

template class CtvImageFilterer<CtvColor>;
template class CtvImageFilterer<CtvColor16>;
template class CtvImageFilterer<CtvRGBA>;
template class CtvImageFilterer<CtvRGBA16>;
