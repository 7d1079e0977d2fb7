/*
 * Compares two RGB images sample by sample under an optional mask. SumOverMarked checks the
 * inputs, walks the marked pixels and hands each channel difference to a callable; the two
 * measures differ only in what they accumulate and how they finish.
 */
#include "ImageComparison.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "image/CtvImageT.h"

namespace stitch_test {

namespace {

// Without a mask every pixel counts. Any type other than kGray16 is read as 8-bit gray, so the
// caller must pass one of these two.
bool Marked(const CtvImage* mask, int x, int y)
{
    if (!mask)
        return true;
    if (mask->GetPixelType() == CtvImage::kGray16)
        return static_cast<const CtvImageT<CtvGrayT<unsigned short>>*>(mask)->Row(y)[x].value != 0;
    return static_cast<const CtvImageT<CtvGrayT<unsigned char>>*>(mask)->Row(y)[x].value != 0;
}

// Sums f(difference) over the channels of the marked pixels; returns the number of samples.
template <class F>
long long SumOverMarked(const CtvImage& a, const CtvImage& b, const CtvImage* mask, F f)
{
    // Must precede the casts below, which are unchecked, and the loops, which use the size of `a`
    // for all three images.
    if (a.GetPixelType() != CtvImage::kRGB8 || b.GetPixelType() != CtvImage::kRGB8 || a.GetWidth() != b.GetWidth() ||
        a.GetHeight() != b.GetHeight() || (mask && (mask->GetWidth() != a.GetWidth() || mask->GetHeight() != a.GetHeight())))
        throw std::invalid_argument("images to compare differ in type or size");
    const auto& ta = static_cast<const CtvImageT<CtvColor>&>(a);
    const auto& tb = static_cast<const CtvImageT<CtvColor>&>(b);
    long long samples = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            if (!Marked(mask, x, y))
                continue;
            const CtvColor &p = ta.Row(y)[x], &q = tb.Row(y)[x];
            f(double(p.r) - q.r);
            f(double(p.g) - q.g);
            f(double(p.b) - q.b);
            samples += 3;
        }
    return samples;
}

}  // namespace

double MaskedPsnr(const CtvImage& a, const CtvImage& b, const CtvImage* mask)
{
    double squares = 0;
    const long long samples = SumOverMarked(a, b, mask, [&](double d) { squares += d * d; });
    // Tested before the zero sum, because an empty selection also leaves `squares` at 0 and would
    // otherwise pass for identical images.
    if (samples == 0)
        return std::numeric_limits<double>::quiet_NaN();
    if (squares == 0)
        return std::numeric_limits<double>::infinity();
    // A difference of 1 in every sample gives a mean square of 1 and about 48.13 dB.
    return 10 * std::log10(255.0 * 255.0 / (squares / samples));
}

double MeanAbsoluteDifference(const CtvImage& a, const CtvImage& b, const CtvImage* mask)
{
    double sum = 0;
    const long long samples = SumOverMarked(a, b, mask, [&](double d) { sum += std::fabs(d); });
    return samples == 0 ? std::numeric_limits<double>::quiet_NaN() : sum / samples;
}

long long CountMarked(const CtvImage& mask)
{
    long long count = 0;
    for (int y = 0; y < mask.GetHeight(); ++y)
        for (int x = 0; x < mask.GetWidth(); ++x)
            count += Marked(&mask, x, y);
    return count;
}

}  // namespace stitch_test
