/*
 * Computes smoothed derivatives of a sequence with a recursive filter and combines them into the
 * Laplacian of Gaussian of an image rectangle. ComputeDericheCoefficients turns sigma and a
 * derivative order into recursion coefficients, and BuildDericheFilter lays them out as the taps
 * of a forward and a backward pass. ApplyRecursiveFilter runs both passes over the input and adds
 * them. The image functions check the rectangle first, then size the output, and then filter each
 * channel along rows and columns with an order 0 and an order 2 filter.
 */
#include "RecursiveGaussian.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "image/CtvImageT.h"

namespace {

// Per derivative order: a0, a1, b0, b1, c0, c1, w0, w1 of the fourth-order approximation.
constexpr double kDericheTable[5][8] = {
    {1.68, 3.735, 1.783, 1.723, -0.6803, -0.2598, 0.6318, 1.997},
    {-0.6472, -4.531, 1.527, 1.516, 0.6494, 0.9557, 0.6719, 2.072},
    {-1.331, 3.661, 1.24, 1.314, 0.3225, -1.738, 0.748, 2.166},
    {-2.436, 1.047, 1.12, 0.9279, 2.47, -0.4898, 2.293, 0.9319},
    {3.279, -4.316, 0.9527, 1.134, -0.2754, -3.215, 1.583, -2.84},
};

// The margin below is four times this sigma. A larger sigma makes the filter's response decay more
// slowly, so the two have to be changed together.
constexpr double kLoGSigma = 2.0;
constexpr int kLoGMargin = 8;  // keeps the recursion's start-up out of the stored window

using RecursiveGaussianFloatImage = CtvImageT<CtvGrayT<float>>;

// Fills one group of four taps and leaves their boundary values alone, which is why
// BuildDericheFilter clears those separately.
void SetTaps(FilterTap* taps, const int32_t lags[4], const double coefficients[4])
{
    for (int t = 0; t < 4; ++t) {
        taps[t].lag = lags[t];
        taps[t].coefficient = coefficients[t];
    }
}

// Reads the samples of one channel of the rectangle, row after row. `sample` gives the channel's
// value of a pixel of a row.
template <class P, class Sample>
void LoadRectangle(const CtvImageT<P>& image, int left, int top, int columns, int rows, Sample sample,
    std::vector<double>& buffer)
{
    // No bounds are checked here: PrepareLaplacian must have accepted the rectangle, and the
    // buffer must already hold columns * rows values.
    for (int r = 0; r < rows; ++r) {
        const P* row = image.Row(top + r) + left;
        double* out = buffer.data() + static_cast<size_t>(r) * columns;
        for (int c = 0; c < columns; ++c)
            out[c] = sample(row[c]);
    }
}

// Both buffers must be distinct and already sized. With 3 columns and 2 rows, the value at row 0,
// column 1 moves from index 1 to index 1 * 2 + 0 = 2.
void Transpose(const std::vector<double>& in, std::vector<double>& out, int columns, int rows)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            out[static_cast<size_t>(c) * rows + r] = in[static_cast<size_t>(r) * columns + c];
}

// One channel's LoG: the rectangle is read twice, each time filtered along its rows as one
// sequence, transposed, and filtered along its columns as one sequence.
template <class P, class Sample>
void LaplacianOfChannel(const CtvImageT<P>& image, int x, int y, int width, int height, Sample sample,
    const RecursiveFilter& smooth, const RecursiveFilter& second, RecursiveGaussianFloatImage& out)
{
    const int columns = width + 2 * kLoGMargin;
    const int rows = height + 2 * kLoGMargin;
    const size_t total = static_cast<size_t>(columns) * rows;
    std::vector<double> samples(total);
    std::vector<double> filtered(total);
    auto pass = [&](const RecursiveFilter& alongRows, const RecursiveFilter& alongColumns, bool add) {
        // Loaded anew in each pass, because the transposition below overwrites the samples.
        LoadRectangle(image, x - kLoGMargin, y - kLoGMargin, columns, rows, sample, samples);
        // The end of one row runs straight into the start of the next. The margin on both sides
        // keeps the effect of that seam away from the stored pixels.
        ApplyRecursiveFilter(samples.data(), samples.data() + total, filtered.data(), alongRows);
        Transpose(filtered, samples, columns, rows);
        ApplyRecursiveFilter(samples.data(), samples.data() + total, filtered.data(), alongColumns);
        for (int i = 0; i < height; ++i) {
            CtvGrayT<float>* row = out.Row(i);
            for (int j = 0; j < width; ++j) {
                // The result is still transposed, so the column selects the block of length rows.
                // For height 3, rows is 19, and pixel i = 0, j = 1 is read at 9 * 19 + 8 = 179.
                const double v = filtered[static_cast<size_t>(j + kLoGMargin) * rows + (i + kLoGMargin)];
                row[j].value = add ? static_cast<float>(row[j].value + v) : static_cast<float>(v);
            }
        }
    };
    // The first pass must overwrite, since out may still hold old pixels; the second then adds to
    // it. Swapping the flags would mix those old values into the result.
    pass(second, smooth, false);
    pass(smooth, second, true);
}

// The two filters of the LoG, when the rectangle with its margin lies inside the image.
bool PrepareLaplacian(const CtvImage& image, int x, int y, int width, int height, RecursiveFilter& smooth,
    RecursiveFilter& second)
{
    // Widened to 64 bits so that extreme coordinates cannot overflow. In an image 100 wide, x must
    // be at least 8 and x + width at most 92. An empty rectangle is accepted if its margin fits.
    const bool inside = width >= 0 && height >= 0 && int64_t(x) - kLoGMargin >= 0 && int64_t(y) - kLoGMargin >= 0
        && int64_t(x) + width + kLoGMargin <= image.GetWidth() && int64_t(y) + height + kLoGMargin <= image.GetHeight();
    return inside && BuildDericheFilter(kLoGSigma, 0, smooth) && BuildDericheFilter(kLoGSigma, 2, second);
}

// An image that already has the right size keeps its buffer and its old contents, which saves an
// allocation on repeated calls.
void SizeTo(RecursiveGaussianFloatImage& image, int width, int height)
{
    if (image.GetWidth() != width || image.GetHeight() != height)
        image = RecursiveGaussianFloatImage(width, height, false);
}

}  // namespace

// Sigma must be greater than zero, as it is a divisor throughout and is not checked here.
bool ComputeDericheCoefficients(double sigma, int order, double n[4], double m[5], double d[5])
{
    if (order < 0 || order > 4)
        return false;
    const double* row = kDericheTable[order];
    // The scale ends up as 1 / (sigma^(order + 1) * sqrt(2 pi)). For sigma 2 and order 2 it starts
    // near 0.1995 and is halved twice to about 0.0499.
    double s = 1.0 / (sigma * std::sqrt(2.0 * std::numbers::pi));
    for (int k = 0; k < order; ++k)
        s *= 1.0 / sigma;
    const double a0 = s * row[0];
    const double a1 = s * row[1];
    const double c0 = s * row[4];
    const double c1 = s * row[5];
    const double cw0 = std::cos(row[6] / sigma);
    const double sw0 = std::sin(row[6] / sigma);
    const double cw1 = std::cos(row[7] / sigma);
    const double sw1 = std::sin(row[7] / sigma);
    // The decay rates in the table are positive, so for a positive sigma both factors lie between
    // 0 and 1 and the recursion dies out instead of growing.
    const double e0 = std::exp(-row[2] / sigma);
    const double e1 = std::exp(-row[3] / sigma);

    n[0] = a0 + c0;
    n[1] = e0 * (a1 * sw0 - (2 * c0 + a0) * cw0) + e1 * (c1 * sw1 - (2 * a0 + c0) * cw1);
    n[2] = 2 * e0 * e1 * ((a0 + c0) * cw1 * cw0 - a1 * cw1 * sw0 - c1 * cw0 * sw1) + c0 * e0 * e0 + a0 * e1 * e1;
    n[3] = e0 * e1 * e1 * (a1 * sw0 - a0 * cw0) + e1 * e0 * e0 * (c1 * sw1 - c0 * cw1);
    // The denominator is the product of two quadratics, 1 - 2 e0 cw0 z + e0^2 z^2 and the same
    // with e1 and cw1. Its leading coefficient is 1 and is left implicit.
    d[1] = -2 * e1 * cw1 - 2 * e0 * cw0;
    d[2] = 4 * e0 * e1 * cw1 * cw0 + e1 * e1 + e0 * e0;
    d[3] = -2 * e0 * e1 * e1 * cw0 - 2 * e1 * e0 * e0 * cw1;
    d[4] = e0 * e0 * e1 * e1;
    // Odd derivatives are antisymmetric: the backward numerator changes sign.
    const double sign = order % 2 == 0 ? 1.0 : -1.0;
    // Subtracting d[k] * n[0] removes the current sample from the backward response. The forward
    // pass already counts it, and the sum of both passes would otherwise count it twice. There is
    // no n[4], so m[4] has only the second term.
    m[1] = sign * (n[1] - d[1] * n[0]);
    m[2] = sign * (n[2] - d[2] * n[0]);
    m[3] = sign * (n[3] - d[3] * n[0]);
    m[4] = sign * (-d[4] * n[0]);
    return true;
}

bool BuildDericheFilter(double sigma, int order, RecursiveFilter& filter)
{
    double n[4];
    double m[5];
    double d[5];
    if (!ComputeDericheCoefficients(sigma, order, n, m, d))
        return false;
    ClearBoundaryValues(filter.forward);
    ClearBoundaryValues(filter.backward);
    // The forward pass reads the current input sample and three earlier ones. The backward pass
    // starts one sample away, matching the numerator m that leaves out the current one.
    const int32_t forwardLags[4] = {0, -1, -2, -3};
    const int32_t backLags[4] = {-1, -2, -3, -4};
    const double forwardInput[4] = {n[0], n[1], n[2], n[3]};
    const double backwardInput[4] = {m[1], m[2], m[3], m[4]};
    // Negated because the denominator terms move to the other side of the recursion: output[k] is
    // the weighted input minus d[1] * output[k - 1] and so on.
    const double output[4] = {-d[1], -d[2], -d[3], -d[4]};
    SetTaps(filter.forward.taps, forwardLags, forwardInput);
    SetTaps(filter.forward.taps + 4, backLags, output);
    SetTaps(filter.backward.taps, backLags, backwardInput);
    SetTaps(filter.backward.taps + 4, backLags, output);
    return true;
}

void ClearBoundaryValues(FilterPass& pass)
{
    for (FilterTap& tap : pass.taps)
        tap.boundary = 0.0;
}

// The order of addition is fixed because floating-point rounding depends on it; reordering the
// taps could change the last bits of results.
double RecursiveTapSum(const double coefficients[8], const double* const samples[8])
{
    double sum = 0.0;
    for (int i = 0; i < 8; ++i)
        sum += coefficients[i] * *samples[i];
    return sum;
}

// The output must not overlap the input, since earlier input samples are still read after the
// output at their index has been written.
void FilterForward(double* first, double* end, const double* input, const FilterPass& pass)
{
    const int64_t count = end - first;
    double coefficients[8];
    for (int t = 0; t < 8; ++t)
        coefficients[t] = pass.taps[t].coefficient;
    const double* samples[8];
    for (int64_t k = 0; k < count; ++k) {
        for (int t = 0; t < 8; ++t) {
            // Positions outside the sequence read the tap's boundary value instead: at k = 1 a lag
            // of -3 gives -2.
            const int64_t at = k + pass.taps[t].lag;
            const double* sequence = t < 4 ? input : first;
            samples[t] = at >= 0 && at < count ? sequence + at : &pass.taps[t].boundary;
        }
        first[k] = RecursiveTapSum(coefficients, samples);
    }
}

// Runs downwards because taps 4 to 7 read the outputs at k + 1 to k + 4, which have to be finished
// first.
void FilterBackward(double* first, double* end, const double* input, const FilterPass& pass)
{
    const int64_t count = end - first;
    double coefficients[8];
    for (int t = 0; t < 8; ++t)
        coefficients[t] = pass.taps[t].coefficient;
    const double* samples[8];
    for (int64_t k = count - 1; k >= 0; --k) {
        for (int t = 0; t < 8; ++t) {
            // The lag is subtracted, so the same non-positive lags point ahead here. With 10
            // samples, k = 9 and lag -1 give 10, past the end, and the boundary value is used.
            const int64_t at = k - pass.taps[t].lag;
            const double* sequence = t < 4 ? input : first;
            samples[t] = at >= 0 && at < count ? sequence + at : &pass.taps[t].boundary;
        }
        first[k] = RecursiveTapSum(coefficients, samples);
    }
}

void ApplyRecursiveFilter(const double* first, const double* end, double* output, const RecursiveFilter& filter)
{
    if (end <= first)
        return;
    const size_t count = static_cast<size_t>(end - first);
    // The forward pass needs its own buffer: both passes feed on their own earlier output, so they
    // can be added only once both are complete.
    std::vector<double> forward(count, 0.0);
    FilterForward(forward.data(), forward.data() + count, first, filter.forward);
    FilterBackward(output, output + count, first, filter.backward);
    for (size_t k = 0; k < count; ++k)
        output[k] += forward[k];
}

// On failure out keeps its size and contents, because it is resized only after the check.
bool LaplacianOfGaussianGray(const CtvImageT<CtvGrayT<unsigned char>>& image, int x, int y, RecursiveGaussianFloatImage& out,
    int width, int height)
{
    RecursiveFilter smooth;
    RecursiveFilter second;
    if (!PrepareLaplacian(image, x, y, width, height, smooth, second))
        return false;
    SizeTo(out, width, height);
    LaplacianOfChannel(image, x, y, width, height, [](const CtvGrayT<unsigned char>& p) { return double(p.value); },
        smooth, second, out);
    return true;
}

// The pair of filters is built once and shared by the three channels. The output images must be
// distinct, since each channel is written in full before the next one starts.
bool LaplacianOfGaussianColor(const CtvImageT<CtvColor>& image, int x, int y, RecursiveGaussianFloatImage out[3], int width,
    int height)
{
    RecursiveFilter smooth;
    RecursiveFilter second;
    if (!PrepareLaplacian(image, x, y, width, height, smooth, second))
        return false;
    for (int channel = 0; channel < 3; ++channel)
        SizeTo(out[channel], width, height);
    LaplacianOfChannel(image, x, y, width, height, [](const CtvColor& p) { return double(p.r); }, smooth, second,
        out[0]);
    LaplacianOfChannel(image, x, y, width, height, [](const CtvColor& p) { return double(p.g); }, smooth, second,
        out[1]);
    LaplacianOfChannel(image, x, y, width, height, [](const CtvColor& p) { return double(p.b); }, smooth, second,
        out[2]);
    return true;
}
