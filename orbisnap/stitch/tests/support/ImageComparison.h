// Measures of how close two 8-bit RGB images are, over the pixels a mask marks (non-zero) or over
// all of them.
#pragma once

class CtvImage;

namespace stitch_test {

// 10·log10(255² / MSE), the squared errors averaged over the three channels of the pixels counted;
// infinity for identical images, NaN when no pixel counts. Both images must be 8-bit RGB of one
// size; a mask, when given, is 8- or 16-bit gray of that size.
double MaskedPsnr(const CtvImage& a, const CtvImage& b, const CtvImage* mask = nullptr);
// The mean absolute difference of the channels over the pixels counted.
double MeanAbsoluteDifference(const CtvImage& a, const CtvImage& b, const CtvImage* mask = nullptr);
// How many pixels the mask marks.
long long CountMarked(const CtvImage& mask);

}  // namespace stitch_test
