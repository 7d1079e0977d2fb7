#include "RecursiveImageFilters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

#include "image/CtvImageT.h"
#include "core/WorkerPool.h"

namespace {

// Columns filtered side by side in one pass along columns: each recursion step then works on a
// short contiguous run of independent lines instead of striding down a single column.
constexpr int kColumnBlock = 64;
constexpr int kRowBlock = 16;
constexpr int kRowBlocksPerPiece = 4;  // row blocks filtered by one piece of work

// The coefficients as the recursion uses them, rounded to single precision.
struct SingleCoefficients {
    float a0, a1, b0, b1, c0, c1, scale;
    bool odd;
};

SingleCoefficients ToSingle(const RecursiveFilterCoefficients& c, int order)
{
    return {static_cast<float>(c.a0), static_cast<float>(c.a1), static_cast<float>(c.b0), static_cast<float>(c.b1),
        static_cast<float>(c.c0), static_cast<float>(c.c1), static_cast<float>(c.scale), order % 2 == 1};
}

// Filters `lanes` lines of `length` samples side by side. x holds the lines' samples (sample n of
// lane l at n * lanes + l) and receives the result; y1 and y2 are work buffers of the same size.
// Every line is read whole before anything is written back, which is what lets a float pass run
// in place. Each step works on the lanes alone, so a wider vector unit does the same arithmetic
// per lane: the result is the same whichever of the builds below runs.
[[gnu::always_inline]] inline void FilterLinesOf(
    float* x, float* y1, float* y2, int length, int lanes, const SingleCoefficients& c)
{
    if (length <= 0)
        return;
    const size_t stride = static_cast<size_t>(lanes);
    const size_t last = static_cast<size_t>(length - 1) * stride;
    // Causal recursion; samples before the line count as 0.
    for (int l = 0; l < lanes; ++l)
        y1[l] = c.a0 * x[l];
    if (length >= 2)
        for (int l = 0; l < lanes; ++l)
            y1[stride + l] = c.a0 * x[stride + l] + c.a1 * x[l] - c.c0 * y1[l];
    for (int n = 2; n < length; ++n) {
        const size_t k = static_cast<size_t>(n) * stride;
        for (int l = 0; l < lanes; ++l)
            y1[k + l] = c.a0 * x[k + l] + c.a1 * x[k - stride + l] - c.c0 * y1[k - stride + l]
                - c.c1 * y1[k - 2 * stride + l];
    }
    // Anticausal recursion; samples after the line count as 0.
    for (int l = 0; l < lanes; ++l)
        y2[last + l] = 0.0f;
    if (length >= 2)
        for (int l = 0; l < lanes; ++l)
            y2[last - stride + l] = c.b0 * x[last + l];
    for (int n = length - 3; n >= 0; --n) {
        const size_t k = static_cast<size_t>(n) * stride;
        for (int l = 0; l < lanes; ++l)
            y2[k + l] = c.b0 * x[k + stride + l] + c.b1 * x[k + 2 * stride + l] - c.c0 * y2[k + stride + l]
                - c.c1 * y2[k + 2 * stride + l];
    }
    const size_t count = static_cast<size_t>(length) * stride;
    if (c.odd)
        for (size_t k = 0; k < count; ++k)
            x[k] = c.scale * (y1[k] - y2[k]);
    else
        for (size_t k = 0; k < count; ++k)
            x[k] = y1[k] + y2[k];
}

void FilterLinesNarrow(float* x, float* y1, float* y2, int length, int lanes, const SingleCoefficients& c)
{
    FilterLinesOf(x, y1, y2, length, lanes, c);
}

#if defined(__x86_64__)
// Eight lanes a step instead of four (no fused multiply-add: it would round differently).
[[gnu::target("avx2")]] void FilterLinesWide(
    float* x, float* y1, float* y2, int length, int lanes, const SingleCoefficients& c)
{
    FilterLinesOf(x, y1, y2, length, lanes, c);
}
#endif

void FilterLines(float* x, float* y1, float* y2, int length, int lanes, const SingleCoefficients& c)
{
#if defined(__x86_64__)
    static const bool wide = __builtin_cpu_supports("avx2");
    if (wide) {
        FilterLinesWide(x, y1, y2, length, lanes, c);
        return;
    }
#endif
    FilterLinesNarrow(x, y1, y2, length, lanes, c);
}

// The work buffers of one piece of a pass: the lines as read (then as filtered) and the two
// recursions, each `length` steps of `lanes` interleaved lines. They are the thread's own and kept
// from one piece for the next (every sample is written before it is read): fresh memory would cost
// a page fault a page, more than the filtering of it. A piece runs no other work meanwhile, so a
// thread never uses them twice at once; beyond kKeptFloats they go back after the piece.
class LaneBuffers {
public:
    LaneBuffers(int length, int lanes) : m_storage(Storage())
    {
        const size_t one = static_cast<size_t>(length) * static_cast<size_t>(lanes);
        if (m_storage.size() < 3 * one)
            m_storage.resize(3 * one);
        x = m_storage.data();
        y1 = x + one;
        y2 = y1 + one;
    }
    ~LaneBuffers()
    {
        if (m_storage.size() > kKeptFloats)
            std::vector<float>().swap(m_storage);
    }
    LaneBuffers(const LaneBuffers&) = delete;
    LaneBuffers& operator=(const LaneBuffers&) = delete;

    float* x;
    float* y1;
    float* y2;

private:
    static constexpr size_t kKeptFloats = size_t{1} << 20;  // 4 MiB a thread
    static std::vector<float>& Storage()
    {
        thread_local std::vector<float> storage;
        return storage;
    }
    std::vector<float>& m_storage;
};

#if defined(__SSE2__)
// Four samples from p on as floats.
inline __m128 LoadFour(const CtvGrayT<float>* p)
{
    return _mm_loadu_ps(&p->value);
}
inline __m128 LoadFour(const CtvGrayT<unsigned char>* p)
{
    int32_t bytes;
    std::memcpy(&bytes, p, sizeof bytes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
}
inline __m128 LoadFour(const CtvGrayT<unsigned short>* p)
{
    const __m128i words = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, _mm_setzero_si128()));
}
#endif

// Rows r0 .. r0 + lanes - 1 of the source as floats, interleaved as lanes: sample n of row
// r0 + l at x[n * lanes + l]. Squares of four rows by four samples are turned in registers; the
// values are those of the plain conversion.
template <class P>
void InterleaveRows(const CtvImageT<P>& source, int r0, int lanes, float* x)
{
    const int width = source.GetWidth();
    int l0 = 0;
#if defined(__SSE2__)
    for (; l0 + 4 <= lanes; l0 += 4) {
        const P* in0 = source.Row(r0 + l0);
        const P* in1 = source.Row(r0 + l0 + 1);
        const P* in2 = source.Row(r0 + l0 + 2);
        const P* in3 = source.Row(r0 + l0 + 3);
        int n = 0;
        for (; n + 4 <= width; n += 4) {
            __m128 a = LoadFour(in0 + n), b = LoadFour(in1 + n), c = LoadFour(in2 + n), d = LoadFour(in3 + n);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            float* at = x + static_cast<size_t>(n) * lanes + l0;
            _mm_storeu_ps(at, a);
            _mm_storeu_ps(at + lanes, b);
            _mm_storeu_ps(at + 2 * lanes, c);
            _mm_storeu_ps(at + 3 * lanes, d);
        }
        for (; n < width; ++n)
            for (int l = l0; l < l0 + 4; ++l)
                x[static_cast<size_t>(n) * lanes + l] = static_cast<float>(source.Row(r0 + l)[n].value);
    }
#endif
    for (int l = l0; l < lanes; ++l) {
        const P* in = source.Row(r0 + l);
        for (int n = 0; n < width; ++n)
            x[static_cast<size_t>(n) * lanes + l] = static_cast<float>(in[n].value);
    }
}

// The lanes back into rows r0 .. r0 + lanes - 1 of the destination.
void SeparateRows(const float* x, int lanes, CtvImageT<CtvGrayT<float>>& destination, int r0)
{
    const int width = destination.GetWidth();
    int l0 = 0;
#if defined(__SSE2__)
    for (; l0 + 4 <= lanes; l0 += 4) {
        float* out0 = &destination.Row(r0 + l0)->value;
        float* out1 = &destination.Row(r0 + l0 + 1)->value;
        float* out2 = &destination.Row(r0 + l0 + 2)->value;
        float* out3 = &destination.Row(r0 + l0 + 3)->value;
        int n = 0;
        for (; n + 4 <= width; n += 4) {
            const float* at = x + static_cast<size_t>(n) * lanes + l0;
            __m128 a = _mm_loadu_ps(at), b = _mm_loadu_ps(at + lanes), c = _mm_loadu_ps(at + 2 * lanes),
                   d = _mm_loadu_ps(at + 3 * lanes);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            _mm_storeu_ps(out0 + n, a);
            _mm_storeu_ps(out1 + n, b);
            _mm_storeu_ps(out2 + n, c);
            _mm_storeu_ps(out3 + n, d);
        }
        for (; n < width; ++n)
            for (int l = l0; l < l0 + 4; ++l)
                destination.Row(r0 + l)[n].value = x[static_cast<size_t>(n) * lanes + l];
    }
#endif
    for (int l = l0; l < lanes; ++l) {
        CtvGrayT<float>* out = destination.Row(r0 + l);
        for (int n = 0; n < width; ++n)
            out[n].value = x[static_cast<size_t>(n) * lanes + l];
    }
}

template <class P>
void RunFilterPass(const CtvImageT<P>& source, int order, int direction, CtvImageT<CtvGrayT<float>>& destination,
    double alpha)
{
    const int width = source.GetWidth();
    const int height = source.GetHeight();
    if (direction != 0 && direction != 1)
        return;
    if (destination.GetWidth() != width || destination.GetHeight() != height || width <= 0 || height <= 0)
        return;
    RecursiveFilterCoefficients coefficients;
    if (!ComputeRecursiveFilterCoefficients(order, alpha, coefficients))
        return;
    const SingleCoefficients c = ToSingle(coefficients, order);

    // Lines are filtered apart from each other, so blocks of them run side by side on the current
    // pool, each piece with work buffers of its own; a pass in place reads and writes only its own
    // lines.
    if (direction == 0) {
        // Rows too go side by side, a block of them interleaved as lanes: each lane's recursion is
        // the same arithmetic as a row's alone, but the steps of a block run together.
        const int lanesMax = std::min(kRowBlock, height);
        const int blocks = (height + kRowBlock - 1) / kRowBlock;
        const int pieces = (blocks + kRowBlocksPerPiece - 1) / kRowBlocksPerPiece;
        WorkerPool::RunOnCurrent(pieces, [&](int piece) {
            LaneBuffers buffers(width, lanesMax);
            float* const x = buffers.x;
            const int firstRow = piece * kRowBlocksPerPiece * kRowBlock;
            const int endRow = std::min(height, firstRow + kRowBlocksPerPiece * kRowBlock);
            for (int r0 = firstRow; r0 < endRow; r0 += kRowBlock) {
                const int lanes = std::min(kRowBlock, height - r0);
                InterleaveRows(source, r0, lanes, x);
                FilterLines(x, buffers.y1, buffers.y2, width, lanes, c);
                SeparateRows(x, lanes, destination, r0);
            }
        });
        return;
    }
    const int lanesMax = std::min(kColumnBlock, width);
    const int blocks = (width + kColumnBlock - 1) / kColumnBlock;
    WorkerPool::RunOnCurrent(blocks, [&](int block) {
        LaneBuffers buffers(height, lanesMax);
        float* const x = buffers.x;
        const int j0 = block * kColumnBlock;
        const int lanes = std::min(kColumnBlock, width - j0);
        for (int n = 0; n < height; ++n) {
            const P* in = source.Row(n) + j0;
            float* line = x + static_cast<size_t>(n) * lanes;
            for (int l = 0; l < lanes; ++l)
                line[l] = static_cast<float>(in[l].value);
        }
        FilterLines(x, buffers.y1, buffers.y2, height, lanes, c);
        for (int n = 0; n < height; ++n) {
            CtvGrayT<float>* out = destination.Row(n) + j0;
            const float* line = x + static_cast<size_t>(n) * lanes;
            for (int l = 0; l < lanes; ++l)
                out[l].value = line[l];
        }
    });
}

}  // namespace

bool ComputeRecursiveFilterCoefficients(int order, double alpha, RecursiveFilterCoefficients& out)
{
    const double e = std::exp(-alpha);
    const double bigE = std::exp(alpha);
    RecursiveFilterCoefficients c;
    c.c0 = -2.0 * e;
    c.c1 = e * e;
    switch (order) {
    case 0: {
        const double k = (1.0 - e) * (1.0 - e) / (1.0 + 2.0 * alpha * e - e * e);
        c.a0 = k;
        c.a1 = k * e * (alpha - 1.0);
        c.b0 = k * e * (alpha + 1.0);
        c.b1 = -k * e * e;
        c.scale = 1.0;
        break;
    }
    case 1: {
        const double z = bigE * (bigE + 1.0) * (bigE + 1.0) / ((bigE - 1.0) * (bigE - 1.0) * (bigE - 1.0))
            + bigE / (bigE - 1.0) - 2.0 * bigE * bigE / ((bigE - 1.0) * (bigE - 1.0));
        c.a0 = 0.0;
        c.a1 = 1.0;
        c.b0 = 1.0;
        c.b1 = 0.0;
        c.scale = -e / z;
        break;
    }
    case 2: {
        const double q = (1.0 - e * e) / (2.0 * alpha * e);
        const double g = 2.0 * (bigE - 1.0) * (bigE - 1.0) * (bigE - 1.0) / ((bigE + 1.0) * (bigE + 1.0) * (bigE + 1.0));
        c.a0 = -g;
        c.a1 = e * g * (1.0 + alpha * q);
        c.b0 = e * g * (alpha * q - 1.0);
        c.b1 = e * e * g;
        c.scale = 1.0;
        break;
    }
    default:
        return false;
    }
    out = c;
    return true;
}

void RecursiveFilterGray8(const CtvImageT<CtvGrayT<unsigned char>>& source, int order, int direction,
    CtvImageT<CtvGrayT<float>>& destination, double alpha)
{
    RunFilterPass(source, order, direction, destination, alpha);
}

void RecursiveFilterGray16(const CtvImageT<CtvGrayT<unsigned short>>& source, int order, int direction,
    CtvImageT<CtvGrayT<float>>& destination, double alpha)
{
    RunFilterPass(source, order, direction, destination, alpha);
}

void RecursiveFilterFloat(const CtvImageT<CtvGrayT<float>>& source, int order, int direction,
    CtvImageT<CtvGrayT<float>>& destination, double alpha)
{
    RunFilterPass(source, order, direction, destination, alpha);
}

void SmoothGrayToFloat(const CtvImageT<CtvGrayT<unsigned char>>& source, CtvImageT<CtvGrayT<float>>& destination,
    double alpha)
{
    RecursiveFilterGray8(source, 0, 0, destination, alpha);
    RecursiveFilterFloat(destination, 0, 1, destination, alpha);
}
