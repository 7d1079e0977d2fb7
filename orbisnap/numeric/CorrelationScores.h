// How well a point of image A corresponds to a point of image B: the zero-mean normalised
// correlation r of two equally sized sample vectors, reported as (1 + r) / 2, so 1 is a perfect
// linear match, 0.5 no relation and 0 an inverted one. Each vector is centred on its mean and
// divided by sqrt(N x variance), the variance raised to 1e-10 when smaller, so a flat window
// scores 0.5 against anything.
#pragma once

#include <cstdint>
#include <vector>

#include "core/CtvVect2.h"

class CtvImage;
class CtvMatrix33;

// The variance floor, in single precision.
constexpr float kCorrelationVarianceFloor = 1e-10f;

// The (2 radius + 1)^2 luminance samples around `point` in A against those of B at the same places
// mapped through h (A to B), each position rounded to the nearest pixel. Exactly 0 when any sample
// of either image cannot be read (outside, or mapped onto the homography's vanishing line).
double ScoreCorrespondence(const CtvMatrix33& h, const CtvImage& imageA, const CtvImage& imageB,
    const CtvVect2<double>& point, int radius);

// The luminance of one pixel as a plain number: the sample of a gray image (0..255, 0..65535 or the
// float), 0.299 R + 0.587 G + 0.114 B of an RGB image. False outside the image. An RGBA image gives
// true and leaves `value` as the caller set it.
bool ReadLuminance(const CtvImage& image, int column, int row, double& value);

// Mean and population variance (mean of squares minus squared mean), in double.
void MeanAndVariance(const double* values, int count, double& mean, double& variance);

// The raw 8-bit samples of two axis-aligned windows, columns centre - left .. centre + right and
// rows centre - top .. centre + bottom around each rounded centre: all three channels of an RGB
// image, the one of a gray image. -1 when a window does not fit its image, when the two hold
// different numbers of samples (colour against gray) or none, or for another pixel type.
float ScoreWindowPair(const CtvImage& imageA, CtvVect2<float> centreA, const CtvImage& imageB,
    CtvVect2<float> centreB, int left, int top, int right, int bottom);

// The samples of one such window, rows from the top and columns from the left, R, G, B for a
// colour pixel; `bytes` is resized to hold them. False when the window does not fit the image or
// the image is neither 8-bit RGB nor 8-bit gray.
bool ExtractWindowBytes(const CtvImage& image, CtvVect2<float> centre, int left, int top, int right, int bottom,
    std::vector<unsigned char>& bytes, int& count);

// Mean and population variance of bytes, summed in single precision.
void MeanAndVarianceBytes(const unsigned char* bytes, int count, float& mean, float& variance);
