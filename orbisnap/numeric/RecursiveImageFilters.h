// Separable recursive smoothing and derivative filters for gray images: an exponential smoothing
// and its first and second derivatives, each one causal and one anticausal second-order recursion
// per line, at a fixed cost per pixel whatever the width of the filter. The impulse response
// decays as exp(-alpha * distance): a larger alpha smooths less.
//
// A pass runs along one direction: 0 along rows (each row is a line: the result is the smoothing
// or derivative in x), 1 along columns. Values beyond the ends of a line count as 0, so a smoothed
// constant falls off towards both ends.
#pragma once

#include "image/CtvGrayT.h"

template <class P>
class CtvImageT;

// One filter: causal numerator a0, a1 (weights of x[n], x[n-1]), anticausal numerator b0, b1
// (weights of x[n+1], x[n+2]), the shared denominator c0, c1 (weights of the previous one and two
// outputs, subtracted) and the factor of odd-order results. Computed in double, run in single
// precision.
struct RecursiveFilterCoefficients {
    double a0, a1;
    double b0, b1;
    double c0, c1;
    double scale;
};

// Order 0 (smoothing: gain 1 on a constant line), 1 (first derivative: 1 on the ramp x[n] = n) or
// 2 (second derivative: 1 on x[n] = n^2 / 2). False, with `out` untouched, for any other order.
bool ComputeRecursiveFilterCoefficients(int order, double alpha, RecursiveFilterCoefficients& out);

// One pass of the filter of `order` over the whole source along `direction` into `destination`, a
// float image of the source's size made by the caller. A direction other than 0 and 1, an order
// other than 0, 1 and 2, or a destination of another size leaves the destination untouched. The
// float pass may filter an image in place.
void RecursiveFilterGray8(const CtvImageT<CtvGrayT<unsigned char>>& source, int order, int direction,
    CtvImageT<CtvGrayT<float>>& destination, double alpha);
void RecursiveFilterGray16(const CtvImageT<CtvGrayT<unsigned short>>& source, int order, int direction,
    CtvImageT<CtvGrayT<float>>& destination, double alpha);
void RecursiveFilterFloat(const CtvImageT<CtvGrayT<float>>& source, int order, int direction,
    CtvImageT<CtvGrayT<float>>& destination, double alpha);

// Smoothing along rows from the 8-bit source into the destination, then along its columns in place.
void SmoothGrayToFloat(const CtvImageT<CtvGrayT<unsigned char>>& source, CtvImageT<CtvGrayT<float>>& destination,
    double alpha);
