// The geometric operations of CtvImageT: sub-image, resampling, turns, reorientation, the
// vertical mirror and bilinear sampling.
#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "ColorInterpolation.h"
#include "CtvImageT.h"
#include "detail/PixelTraits.h"

namespace {

// The bilinear mix of four pixels, channel by channel, with real weights: the value is truncated
// toward zero to an integer sample, kept as it is in a float one.
template <class P>
struct BilinearMix {
    using S = typename PixelTraits<P>::Sample;
    static constexpr int kChannels = PixelTraits<P>::kChannels;

    BilinearMix(double x, double y) : fx(x), fy(y) {}

    void operator()(const S* p00, const S* p01, const S* p10, const S* p11, S* out) const
    {
        for (int c = 0; c < kChannels; ++c) {
            const double v = ((1 - fx) * p00[c] + fx * p01[c]) * (1 - fy) + fy * ((1 - fx) * p10[c] + fx * p11[c]);
            out[c] = static_cast<S>(v);
        }
    }

    double fx;
    double fy;
};

// RGB8, the type of photographs and previews, mixes with 8-bit fixed-point weights.
template <>
struct BilinearMix<CtvColor> {
    BilinearMix(double fx, double fy) : wx(ColorMixWeight(fx)), wy(ColorMixWeight(fy)) {}

    void operator()(const unsigned char* p00, const unsigned char* p01, const unsigned char* p10,
                    const unsigned char* p11, unsigned char* out) const
    {
        MixColorSamples(wx, wy, p00, p01, p10, p11, out);
    }

    int wx;
    int wy;
};

// Where result position l of a resampling along one side reads its source: the offset of its
// first pixel (in samples a pixel apart, `kStride` each), the step to the pixel beside it (0 at the
// last one), the fraction between the two and its fixed-point weight. Columns and rows step alike.
struct ResampledPosition {
    int offset;
    int next;
    double fraction;
    int weight;
};

template <int kStride>
std::vector<ResampledPosition> ResampledPositions(int sourceLength, int resultLength, float step)
{
    std::vector<ResampledPosition> positions(static_cast<size_t>(resultLength));
    int index = 0;
    double fraction = 0;
    int beside = sourceLength == 1 ? 0 : 1;  // a pixel beside is read even at a weight of 0
    for (ResampledPosition& position : positions) {
        position = {index * kStride, beside * kStride, fraction, ColorMixWeight(fraction)};
        fraction += step;
        while (fraction >= 1) {
            fraction -= 1;
            ++index;
        }
        if (index >= sourceLength - 1) {
            index = sourceLength - 1;
            beside = 0;
        }
    }
    return positions;
}

// Source pixel (sx, sy) for result pixel (c, r) of the quarter turns and diagonal mirrors, whose
// result is H wide and W high: sx runs with the result row, sy with the result column.
template <class P>
CtvImageT<P>* Transposed(const CtvImageT<P>& source, bool mirrorColumns, bool mirrorRows)
{
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    auto* result = new CtvImageT<P>(h, w, false, nullptr);
    for (int r = 0; r < w; ++r) {
        const int sx = mirrorColumns ? w - 1 - r : r;
        P* out = result->Row(r);
        for (int c = 0; c < h; ++c)
            out[c] = source.Row(mirrorRows ? h - 1 - c : c)[sx];
    }
    return result;
}

// Rows mirrored left to right, and taken bottom first when `halfTurn`.
template <class P>
CtvImageT<P>* Mirrored(const CtvImageT<P>& source, bool halfTurn)
{
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    auto* result = new CtvImageT<P>(w, h, false, nullptr);
    for (int r = 0; r < h; ++r) {
        const P* in = source.Row(halfTurn ? h - 1 - r : r);
        P* out = result->Row(r);
        for (int c = 0; c < w; ++c)
            out[c] = in[w - 1 - c];
    }
    return result;
}

}  // namespace

template <class P>
CtvImageT<P>* CtvImageT<P>::GetSubImage(int x, int y, int w, int h, CtvPoolHeap* heap) const
{
    if constexpr (kIsFloat) {
        return new CtvImageT(*this, x, y, w, h, heap);
    } else {
        const int64_t right = int64_t{x} + w;
        const int64_t bottom = int64_t{y} + h;
        if (x < 0 || x > width || y < 0 || y > height || right < 0 || right > width || bottom < 0 || bottom > height)
            return new CtvImageT(0, 0, false, nullptr);
        auto* result = new CtvImageT(w, h, false, heap);
        for (int i = 0; i < result->height; ++i)
            std::memcpy(result->Row(i), Row(y + i) + x, sizeof(P) * static_cast<size_t>(result->width));
        return result;
    }
}

template <class P>
CtvImageT<P>* CtvImageT<P>::Resize(int newWidth, int newHeight, CtvPoolHeap* heap) const
{
    using S = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    if (width == 0 || height == 0)
        return new CtvImageT(0, 0, false, heap);
    std::unique_ptr<CtvImageT> result(new CtvImageT(newWidth, newHeight, false, heap));
    if (result->width == 0)
        return result.release();

    // The steps are single-precision values; the running fractions are kept in double. Every row
    // steps through the same columns, so they are stepped through once.
    const float stepX = static_cast<float>(static_cast<double>(width) / result->width);
    const float stepY = static_cast<float>(static_cast<double>(height) / result->height);
    const std::vector<ResampledPosition> columns = ResampledPositions<kChannels>(width, result->width, stepX);
    const std::vector<ResampledPosition> rows = ResampledPositions<1>(height, result->height, stepY);
    for (int j = 0; j < result->height; ++j) {
        const ResampledPosition& row = rows[static_cast<size_t>(j)];
        const S* upper = SampleRow(*this, row.offset);
        const S* lower = SampleRow(*this, row.offset + row.next);
        S* out = SampleRow(*result, j);
        const double fy = row.fraction;
        if constexpr (std::is_same_v<P, CtvColor>) {
            // A weight of 0 takes nothing from the pixel beside: whole positions need no branch of
            // their own, the mix gives the pixel itself. A row at a whole position mixes across
            // only, and a pixel at whole positions both ways is a copy.
            const int wy = row.weight;
            if (wy == 0) {
                for (const ResampledPosition& column : columns) {
                    const S* p00 = upper + column.offset;
                    if (column.weight == 0)
                        std::memcpy(out, p00, sizeof(P));
                    else
                        MixColorSamples(column.weight, 0, p00, p00 + column.next, p00, p00 + column.next, out);
                    out += kChannels;
                }
            } else {
                for (const ResampledPosition& column : columns) {
                    const S* p00 = upper + column.offset;
                    const S* p10 = lower + column.offset;
                    MixColorSamples(column.weight, wy, p00, p00 + column.next, p10, p10 + column.next, out);
                    out += kChannels;
                }
            }
        } else {
            for (const ResampledPosition& column : columns) {
                const S* p00 = upper + column.offset;
                const double fx = column.fraction;
                if (fx == 0 && fy == 0) {
                    std::memcpy(out, p00, sizeof(P));
                } else {
                    const S* p01 = fx == 0 ? p00 : p00 + column.next;
                    const S* p10 = fy == 0 ? p00 : lower + column.offset;
                    const S* p11 = fy == 0 ? p01 : fx == 0 ? p10 : p10 + column.next;
                    BilinearMix<P>(fx, fy)(p00, p01, p10, p11, out);
                }
                out += kChannels;
            }
        }
    }
    return result.release();
}

template <class P>
CtvImageT<P>* CtvImageT<P>::RotateLeft() const
{
    return Transposed(*this, true, false);
}

template <class P>
CtvImageT<P>* CtvImageT<P>::RotateRight() const
{
    return Transposed(*this, false, true);
}

template <class P>
CtvImageT<P>* CtvImageT<P>::Reorient(int code) const
{
    switch (code) {
    case 0:
        return Transposed(*this, false, true);
    case 1:
        return Transposed(*this, false, false);
    case 2:
        return Transposed(*this, true, false);
    case 3:
        return Transposed(*this, true, true);
    case 4:
    case 7:  // a half turn too: the top-to-bottom mirror is FlipVertical
        return Mirrored(*this, true);
    case 5:
        return Mirrored(*this, false);
    case 6: {
        auto* copy = new CtvImageT(width, height, false, nullptr);
        copy->CopyPixelsFrom(*this);
        return copy;
    }
    default:
        return new CtvImageT(0, 0, false, nullptr);
    }
}

template <class P>
void CtvImageT<P>::FlipVertical()
{
    std::unique_ptr<unsigned char[]> temporary(new unsigned char[rowBytes]);
    for (int i = 0; i < height / 2; ++i) {
        unsigned char* top = reinterpret_cast<unsigned char*>(Row(i));
        unsigned char* bottom = reinterpret_cast<unsigned char*>(Row(height - 1 - i));
        std::memcpy(temporary.get(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, temporary.get(), rowBytes);
    }
}

template <class P>
P CtvImageT<P>::GetInterpolatedPixel(double x, double y) const
    requires(!kIsFloat)
{
    if constexpr (std::is_same_v<P, CtvColor>)
        return InterpolatedColor(*this, x, y);
    using S = typename PixelTraits<P>::Sample;
    constexpr int kChannels = PixelTraits<P>::kChannels;
    P result;
    std::memset(&result, 0, sizeof result);
    if (!(x >= 0 && x < width && y >= 0 && y < height))
        return result;
    const int xi = static_cast<int>(x);
    const int yi = static_cast<int>(y);
    if (xi < width - 1 && yi < height - 1) {
        const double fx = x - xi;
        const double fy = y - yi;
        if (fx == 0 && fy == 0)
            return Row(yi)[xi];
        const S* upper = SampleRow(*this, yi) + xi * kChannels;
        const S* lower = SampleRow(*this, yi + 1) + xi * kChannels;
        S mixed[kChannels];
        BilinearMix<P>(fx, fy)(upper, upper + kChannels, lower, lower + kChannels, mixed);
        std::memcpy(&result, mixed, sizeof result);
        return result;
    }
    return Row(std::min(yi, height - 1))[std::min(xi, width - 1)];
}

#define CTV_INSTANTIATE_OPERATIONS(P)                                                          \
    template CtvImageT<P>* CtvImageT<P>::GetSubImage(int, int, int, int, CtvPoolHeap*) const; \
    template CtvImageT<P>* CtvImageT<P>::Resize(int, int, CtvPoolHeap*) const;               \
    template CtvImageT<P>* CtvImageT<P>::RotateLeft() const;                                 \
    template CtvImageT<P>* CtvImageT<P>::RotateRight() const;                                \
    template CtvImageT<P>* CtvImageT<P>::Reorient(int) const;                                \
    template void CtvImageT<P>::FlipVertical();
CTV_FOR_EACH_PIXEL_TYPE(CTV_INSTANTIATE_OPERATIONS)

#define CTV_INSTANTIATE_INTERPOLATION(P) template P CtvImageT<P>::GetInterpolatedPixel(double, double) const;
CTV_INSTANTIATE_INTERPOLATION(CtvGrayT<unsigned char>)
CTV_INSTANTIATE_INTERPOLATION(CtvColor)
CTV_INSTANTIATE_INTERPOLATION(CtvRGBA)
CTV_INSTANTIATE_INTERPOLATION(CtvGrayT<unsigned short>)
CTV_INSTANTIATE_INTERPOLATION(CtvColor16)
CTV_INSTANTIATE_INTERPOLATION(CtvRGBA16)
