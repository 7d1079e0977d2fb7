// Images for the tests of the image analysis: fixtures made by ImageMagick at test time, and
// smooth textures computed here, so that a shifted, turned or scaled copy is known exactly.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "image/CtvColor.h"
#include "image/CtvGrayT.h"
#include "image/CtvImageT.h"
#include "numeric/CtvMatrix33.h"
#include "stitch/CtvPointMap.h"

namespace numeric_test {

using Gray8 = CtvGrayT<unsigned char>;
using Gray8Image = CtvImageT<Gray8>;
using FloatImage = CtvImageT<CtvGrayT<float>>;
using ColorImage = CtvImageT<CtvColor>;

// What `convert <source> -colorspace Gray` makes, read back as 8-bit gray of the given size
// (source: an image generator and its settings, such as "-size 800x600 -seed 7 plasma:").
std::unique_ptr<Gray8Image> MagickGray(const std::string& source, int width, int height);
// The image passed through `convert` with the given operators; the result keeps its size.
std::unique_ptr<Gray8Image> MagickTransform(const Gray8Image& image, const std::string& operators);

// The plasma fractal of ImageMagick with seed 7, made gray.
std::unique_ptr<Gray8Image> PlasmaImage(int width, int height);

// The homography through four point pairs (pixel indices), as ImageMagick's perspective distortion
// applies it when given the same pairs in its own coordinates (pixel centres at +0.5).
CtvMatrix33 HomographyThrough(const CtvVect2<double> from[4], const CtvVect2<double> to[4]);
// The ImageMagick argument of a perspective distortion with those pairs.
std::string PerspectiveArgument(const CtvVect2<double> from[4], const CtvVect2<double> to[4]);

CtvVect2<double> Apply(const CtvMatrix33& h, const CtvVect2<double>& p);

// A plasma image and its copy under a perspective distortion by ImageMagick that moves each
// corner by up to 12 pixels; h maps the first image's pixels to the second's.
struct WarpedPair {
    std::unique_ptr<Gray8Image> a;
    std::unique_ptr<Gray8Image> b;
    CtvMatrix33 h;
};
WarpedPair WarpedPlasma(int width, int height);

// The refined Harris points of the image, searched for `target` of them, as positions.
CtvPointMap HarrisPositions(const CtvImage& image, int target);

// A smooth texture of gray levels between about 30 and 225, with detail on scales of a few pixels
// and of tens of pixels and no symmetry.
double Texture(double x, double y);
// An image whose pixel (x, y) is value(x, y), rounded and clamped to 0..255.
std::unique_ptr<Gray8Image> RenderGray(int width, int height, const std::function<double(double, double)>& value);
// The same in colour: red from value, green and blue from shifted copies of it.
std::unique_ptr<ColorImage> RenderColor(int width, int height, const std::function<double(double, double)>& value);

}  // namespace numeric_test
