/*
 * Scores the likeness of two image patches in two ways. ScoreCorrespondence samples luminance in
 * double precision and finds the second patch through a homography, while ScoreWindowPair compares
 * raw bytes of two upright windows in single precision. Both collect equally long sample vectors,
 * normalise them to zero mean and unit length, and take the dot product as the correlation r,
 * which is then mapped from -1..1 to 0..1. They report failure differently: 0 from the first,
 * which an inverted match can also score, and -1 from the second.
 */
#include "CorrelationScores.h"

#include <cmath>

#include "image/CtvImageT.h"
#include "CtvMatrix33.h"
#include "TruncToInt.h"

namespace {

template <class Colour>
double LuminanceOf(const Colour& pixel)
{
    // The weights add up to 1, so the result stays in the range of the channels: (255, 0, 0) gives
    // 76.245.
    return 0.299 * pixel.r + 0.587 * pixel.g + 0.114 * pixel.b;
}

template <class P>
const P& PixelAt(const CtvImage& image, int column, int row)
{
    // The cast is unchecked: the caller must have matched P to the image's pixel type and kept row
    // and column inside the image.
    return static_cast<const CtvImageT<P>&>(image).Row(row)[column];
}

// Centres the values on their mean and divides them by sqrt(count x variance).
void Normalise(std::vector<double>& values)
{
    const int count = static_cast<int>(values.size());
    double mean = 0.0;
    double variance = 0.0;
    MeanAndVariance(values.data(), count, mean, variance);
    // A constant patch has variance 0, or slightly below through rounding. The floor keeps the
    // square root and the division valid, and the centred values stay at about 0.
    if (variance < static_cast<double>(kCorrelationVarianceFloor))
        variance = kCorrelationVarianceFloor;
    // Makes the squares of the results add up to 1, so a dot product of two such vectors is r
    // itself. For {1, 3} the mean is 2 and the variance 1, giving -0.707 and 0.707.
    const double factor = 1.0 / std::sqrt(count * variance);
    for (double& v : values)
        v = (v - mean) * factor;
}

// The same in single precision for window bytes.
void NormaliseBytes(const unsigned char* bytes, int count, float* out)
{
    float mean = 0.0f;
    float variance = 0.0f;
    MeanAndVarianceBytes(bytes, count, mean, variance);
    if (variance < kCorrelationVarianceFloor)
        variance = kCorrelationVarianceFloor;
    const float factor = 1.0f / std::sqrt(variance * static_cast<float>(count));
    for (int i = 0; i < count; ++i)
        out[i] = (static_cast<float>(bytes[i]) - mean) * factor;
}

}  // namespace

bool ReadLuminance(const CtvImage& image, int column, int row, double& value)
{
    // Has to come before any pixel access, since PixelAt does not check bounds.
    if (column < 0 || row < 0 || column >= image.GetWidth() || row >= image.GetHeight())
        return false;
    switch (image.GetPixelType()) {
    case CtvImage::kGray8:
        value = PixelAt<CtvGrayT<unsigned char>>(image, column, row).value;
        break;
    case CtvImage::kGray16:
        value = PixelAt<CtvGrayT<unsigned short>>(image, column, row).value;
        break;
    case CtvImage::kFloat:
        value = PixelAt<CtvGrayT<float>>(image, column, row).value;
        break;
    case CtvImage::kRGB8:
        value = LuminanceOf(PixelAt<CtvColor>(image, column, row));
        break;
    case CtvImage::kRGB16:
        value = LuminanceOf(PixelAt<CtvColor16>(image, column, row));
        break;
    default:
        break;  // four channels: no luminance is defined, the caller's value stands
    }
    return true;
}

void MeanAndVariance(const double* values, int count, double& mean, double& variance)
{
    if (count <= 0) {
        mean = 0.0;
        variance = 0.0;
        return;
    }
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += values[i];
        squares += values[i] * values[i];
    }
    mean = sum / count;
    // For {1, 3} this is 10 / 2 - 2 * 2 = 1. Nearly constant values can come out slightly negative
    // through rounding, which the callers catch with their floor.
    variance = squares / count - mean * mean;
}

double ScoreCorrespondence(const CtvMatrix33& h, const CtvImage& imageA, const CtvImage& imageB,
    const CtvVect2<double>& point, int radius)
{
    if (radius < 0)
        return 0.0;
    // A radius of 1 gives 3 x 3 = 9 samples, a radius of 0 a single one.
    const int side = 2 * radius + 1;
    const size_t count = static_cast<size_t>(side) * static_cast<size_t>(side);
    std::vector<double> samplesA(count, 0.0);
    std::vector<double> samplesB(count, 0.0);
    size_t read = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const double x = point.x + dx;
            const double y = point.y + dy;
            double a = 0.0;
            // The break leaves only the current row and later rows are still read. That is
            // harmless: a skipped sample keeps the number read below the full count, so the final
            // check returns 0.
            if (!ReadLuminance(imageA, TruncToInt(x + 0.5), TruncToInt(y + 0.5), a))
                break;
            // The mapped position in single precision, as the scores have always been computed.
            const float numX = static_cast<float>(h.m00 * x + h.m01 * y + h.m02);
            const float numY = static_cast<float>(h.m10 * x + h.m11 * y + h.m12);
            const float w = static_cast<float>(h.m20 * x + h.m21 * y + h.m22);
            const float mappedX = numX / w;
            const float mappedY = numY / w;
            // Tested after the division, which in floating point yields infinity or NaN instead of
            // stopping. Such positions must not reach the conversion to int below, where they have
            // no valid result.
            if (w == 0.0f || !std::isfinite(mappedX) || !std::isfinite(mappedY))
                break;  // no image of this sample in B
            double b = 0.0;
            if (!ReadLuminance(imageB, TruncToInt(mappedX + 0.5), TruncToInt(mappedY + 0.5), b))
                break;
            samplesA[read] = a;
            samplesB[read] = b;
            ++read;
        }
    }
    // Only complete patches are scored; a partly filled vector would still hold the zeros it was
    // created with.
    if (read < count)
        return 0.0;
    Normalise(samplesA);
    Normalise(samplesB);
    double r = 0.0;
    for (size_t i = 0; i < count; ++i)
        r += samplesA[i] * samplesB[i];
    // Equals (1 + r) / 2: r = 0.8 becomes 0.9 and r = -1 becomes 0.
    return 1.0 - (1.0 - r) * 0.5;
}

void MeanAndVarianceBytes(const unsigned char* bytes, int count, float& mean, float& variance)
{
    if (count <= 0) {
        mean = 0.0f;
        variance = 0.0f;
        return;
    }
    float sum = 0.0f;
    float squares = 0.0f;
    for (int i = 0; i < count; ++i) {
        // Squares reach 65025, and a float holds whole numbers exactly only up to 2^24. Beyond 258
        // bytes of 255 the sum of squares therefore starts to round.
        const float v = bytes[i];
        sum += v;
        squares += v * v;
    }
    mean = sum / static_cast<float>(count);
    variance = squares / static_cast<float>(count) - mean * mean;
}

bool ExtractWindowBytes(const CtvImage& image, CtvVect2<float> centre, int left, int top, int right, int bottom,
    std::vector<unsigned char>& bytes, int& count)
{
    // Cleared first, so each failing return leaves a count of 0; the byte vector is then left as
    // it was.
    count = 0;
    // Held in 64 bits so that adding or subtracting the margins cannot overflow.
    const int64_t cx = TruncToInt(static_cast<double>(centre.x) + 0.5);
    const int64_t cy = TruncToInt(static_cast<double>(centre.y) + 0.5);
    // The last column read is cx + right, so in an image 100 wide with right = 5 the centre may be
    // at most 94.
    if (cx - left < 0 || cy - top < 0 || cx + right + 1 > image.GetWidth() || cy + bottom + 1 > image.GetHeight())
        return false;
    // Margins may be negative as long as something remains: left = -2 and right = 4 give 3
    // columns, all to the right of the centre.
    if (left + right + 1 <= 0 || top + bottom + 1 <= 0)
        return false;
    const int type = image.GetPixelType();
    if (type != CtvImage::kRGB8 && type != CtvImage::kGray8)
        return false;
    const int channels = type == CtvImage::kRGB8 ? 3 : 1;
    const int columns = left + right + 1;
    const int rows = top + bottom + 1;
    bytes.resize(static_cast<size_t>(columns) * static_cast<size_t>(rows) * static_cast<size_t>(channels));
    size_t k = 0;
    for (int row = static_cast<int>(cy) - top; row <= cy + bottom; ++row) {
        for (int column = static_cast<int>(cx) - left; column <= cx + right; ++column) {
            if (channels == 3) {
                const CtvColor& pixel = PixelAt<CtvColor>(image, column, row);
                // Each channel counts as a sample of its own, so a 3 x 3 window gives 27 bytes in
                // colour and 9 in gray. This is why ScoreWindowPair rejects a mixed pair by
                // comparing counts.
                bytes[k++] = pixel.r;
                bytes[k++] = pixel.g;
                bytes[k++] = pixel.b;
            } else {
                bytes[k++] = PixelAt<CtvGrayT<unsigned char>>(image, column, row).value;
            }
        }
    }
    count = static_cast<int>(k);
    return true;
}

float ScoreWindowPair(const CtvImage& imageA, CtvVect2<float> centreA, const CtvImage& imageB,
    CtvVect2<float> centreB, int left, int top, int right, int bottom)
{
    std::vector<unsigned char> bytesA;
    std::vector<unsigned char> bytesB;
    int countA = 0;
    int countB = 0;
    // The left operand is evaluated first, so the second window is not extracted when the first
    // one fails.
    if (!ExtractWindowBytes(imageA, centreA, left, top, right, bottom, bytesA, countA)
        || !ExtractWindowBytes(imageB, centreB, left, top, right, bottom, bytesB, countB) || countA != countB
        || countA == 0)
        return -1.0f;
    std::vector<float> normalisedA(static_cast<size_t>(countA));
    std::vector<float> normalisedB(static_cast<size_t>(countB));
    NormaliseBytes(bytesA.data(), countA, normalisedA.data());
    NormaliseBytes(bytesB.data(), countB, normalisedB.data());
    // Adds the single precision products in long double, so the sum itself loses little over a
    // large window.
    long double r = 0.0L;
    for (int i = 0; i < countA; ++i)
        r += static_cast<long double>(normalisedA[i]) * normalisedB[i];
    return static_cast<float>(1.0L - (1.0L - r) * 0.5L);
}
