// Sub-pixel refinement of a match: a rectangular template around pA in image A is compared with
// every placement inside a larger search rectangle around pB in image B by the sum of squared
// differences; the best integer placement is then refined on a grid of fractional offsets, where
// both windows are interpolated bilinearly and the SSD is a polynomial in the two fractions whose
// coefficients are summed once per placement. Optionally both rectangles are first replaced by
// their Laplacian of Gaussian (sigma 2), which needs a margin of 8 pixels around each.
//
// The refined pB keeps pA's fractional part: the feature is taken to sit at the same place
// relative to the template's top-left pixel in both images.
#pragma once

#include <cstdint>

#include "image/CtvColor.h"
#include "image/CtvGrayT.h"
#include "core/CtvVect2.h"

class CtvImage;
template <class P>
class CtvImageT;

struct SubPixelMatchSettings {
    int32_t subdivisions;  // fractional offsets k / subdivisions; 1 or less: whole pixels only
    // The template reaches these many pixels from (trunc(pA.x), trunc(pA.y)).
    int32_t top, bottom, right, left;
    // How much farther the search rectangle reaches around (trunc(pB.x), trunc(pB.y)).
    int32_t marginTop, marginBottom, marginRight, marginLeft;
    unsigned char useLoG;  // compare LoG responses instead of intensities
};

// Moves pB to the best match of pA's template; false, with pB unchanged, when the template (with
// the LoG margin) does not lie inside A or the search rectangle, cut to B, is smaller than the
// template. Colour refinement weighs the three channels equally.
bool RefineMatchColor(const CtvImageT<CtvColor>& imageA, const CtvImageT<CtvColor>& imageB, CtvVect2<float> pA,
    CtvVect2<float>& pB, const SubPixelMatchSettings& settings);
bool RefineMatchGray(const CtvImageT<CtvGrayT<unsigned char>>& imageA,
    const CtvImageT<CtvGrayT<unsigned char>>& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
    const SubPixelMatchSettings& settings);

// The same with working images that belong to the caller (three for colour, one for gray). With a
// ready flag false the call resizes and fills that array; with it true the array is used as it is
// and must hold exactly the rectangle the call would build. A gray refinement without LoG uses no
// working images.
bool RefineMatchColorCached(const CtvImageT<CtvColor>& imageA, CtvImageT<CtvGrayT<float>> templateImages[3],
    bool templateReady, const CtvImageT<CtvColor>& imageB, CtvImageT<CtvGrayT<float>> searchImages[3],
    bool searchReady, CtvVect2<float> pA, CtvVect2<float>& pB, const SubPixelMatchSettings& settings);
bool RefineMatchGrayCached(const CtvImageT<CtvGrayT<unsigned char>>& imageA,
    CtvImageT<CtvGrayT<float>>* templateImage, bool templateReady, const CtvImageT<CtvGrayT<unsigned char>>& imageB,
    CtvImageT<CtvGrayT<float>>* searchImage, bool searchReady, CtvVect2<float> pA, CtvVect2<float>& pB,
    const SubPixelMatchSettings& settings);
// The colour or the gray refinement by the images' pixel type; false unless both are 8-bit RGB or
// both 8-bit gray.
bool RefineMatchCached(const CtvImage& imageA, CtvImageT<CtvGrayT<float>> templateImages[3], bool templateReady,
    const CtvImage& imageB, CtvImageT<CtvGrayT<float>> searchImages[3], bool searchReady, CtvVect2<float> pA,
    CtvVect2<float>& pB, const SubPixelMatchSettings& settings);

// The two-stage search: the placements (searchColumn + c, searchRow + r), c < columns and
// r < rows, compared by plain SSD over width x height pixels, then fractional offsets around the
// best one over windows one pixel wider and higher. The best placement, in the search images'
// coordinates, goes to (x, y); returns its dissimilarity. With no placement in a direction
// (columns or rows 0) the single placement at the search origin is evaluated.
double SearchBestOffset(int channels, const CtvImageT<CtvGrayT<float>>* templateImages, int templateColumn,
    int templateRow, const CtvImageT<CtvGrayT<float>>* searchImages, int searchColumn, int searchRow, int columns,
    int rows, int width, int height, int uSteps, int vSteps, double& x, double& y);
double SearchBestOffset8(int channels, const CtvImageT<CtvGrayT<unsigned char>>* templateImages, int templateColumn,
    int templateRow, const CtvImageT<CtvGrayT<unsigned char>>* searchImages, int searchColumn, int searchRow,
    int columns, int rows, int width, int height, int uSteps, int vSteps, double& x, double& y);

// The SSD of two windows, or with steps of 2 or more the smallest over the fractional offsets
// (k / uSteps, j / vSteps) of the bilinear model, comparing the template with the moved search
// window and the search window with the moved template; the offset goes to (u, v). The windows
// are read one pixel beyond width and height in the fractional case.
double WindowDissimilarity(int channels, const CtvImageT<CtvGrayT<float>>* templateImages, int templateColumn,
    int templateRow, const CtvImageT<CtvGrayT<float>>* searchImages, int searchColumn, int searchRow, int width,
    int height, int uSteps, int vSteps, double& u, double& v);
double WindowDissimilarity8(int channels, const CtvImageT<CtvGrayT<unsigned char>>* templateImages,
    int templateColumn, int templateRow, const CtvImageT<CtvGrayT<unsigned char>>* searchImages, int searchColumn,
    int searchRow, int width, int height, int uSteps, int vSteps, double& u, double& v);

// The red, green and blue samples of the width x height rectangle at (column, row) into out[0..2]
// (made that size). False, copying nothing, when the rectangle is not inside the image.
bool CopyColorWindow(const CtvImageT<CtvColor>& image, int column, int row, CtvImageT<CtvGrayT<float>> out[3],
    int width, int height);
