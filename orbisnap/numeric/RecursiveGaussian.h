// Fourth-order recursive approximation of the Gaussian and its derivatives: a generic eight-tap
// recursive filter run forward and backward over a sequence of doubles, at eight multiply-adds per
// sample and pass whatever sigma is, and the Laplacian of Gaussian (sigma 2) of an image rectangle
// built from it.
#pragma once

#include <cstdint>

#include "image/CtvColor.h"
#include "image/CtvGrayT.h"

template <class P>
class CtvImageT;

// One term of a recursive filter.
struct FilterTap {
    int32_t lag = 0;  // <= 0: the sample read, relative to the one computed, against the pass's direction
    double coefficient = 0.0;
    double boundary = 0.0;  // read in place of a sample before the start of the sequence
};

// Taps 0 to 3 read the input sequence, taps 4 to 7 the pass's own output.
struct FilterPass {
    FilterTap taps[8];
};

// The forward (causal) pass and the backward (anti-causal) pass; the filter's output is their sum.
struct RecursiveFilter {
    FilterPass forward;
    FilterPass backward;
};

// The coefficients of the recursion for `sigma` and derivative `order` (0 to 4): the forward
// numerator n[0..3], the backward numerator m[1..4] and the common denominator d[1..4] (m[0] and
// d[0] are not written). False for another order.
bool ComputeDericheCoefficients(double sigma, int order, double n[4], double m[5], double d[5]);

// The filter of that sigma and order, boundaries 0. False, with the filter untouched, for an
// order outside 0 to 4.
bool BuildDericheFilter(double sigma, int order, RecursiveFilter& filter);

void ClearBoundaryValues(FilterPass& pass);

// The sum of coefficients[i] times *samples[i], i from 0 to 7 in this order.
double RecursiveTapSum(const double coefficients[8], const double* const samples[8]);

// The passes over output[0 .. end - first): forward from the first sample on, backward from the
// last one down, reading the input of the same length.
void FilterForward(double* first, double* end, const double* input, const FilterPass& pass);
void FilterBackward(double* first, double* end, const double* input, const FilterPass& pass);

// Filters the sequence [first, end) into `output` (its length, not overlapping it): the backward
// pass plus the forward pass.
void ApplyRecursiveFilter(const double* first, const double* end, double* output, const RecursiveFilter& filter);

// The Laplacian of Gaussian, sigma 2, of the width x height rectangle at (x, y) into `out` (made that
// size): the sum of the second derivatives across columns and across rows, each smoothed along
// the other direction. The rectangle is filtered with a margin of 8 pixels on every side, as one
// sequence per direction (rows one after another, then columns). False, reading nothing, when the
// rectangle with its margin does not lie inside the image or the size is negative.
bool LaplacianOfGaussianGray(const CtvImageT<CtvGrayT<unsigned char>>& image, int x, int y,
    CtvImageT<CtvGrayT<float>>& out, int width, int height);
// The same for red, green and blue into out[0], out[1] and out[2].
bool LaplacianOfGaussianColor(const CtvImageT<CtvColor>& image, int x, int y, CtvImageT<CtvGrayT<float>> out[3],
    int width, int height);
