// Smoothing and sharpening of colour images of one pixel type.
#pragma once

#include <cstddef>

#include "stitch/CtvComputationProgress_Itf.h"

template <class P>
class CtvImageT;

// A picture whose rows a caller holds in pieces (a band of a render and the rows kept from the
// band before it): Row(r) is row r of a picture of `width` by `height`, for the rows a call reads.
template <class T>
struct CtvPictureRows {
    int width = 0;
    int height = 0;
    const T* (*rowOf)(const void* holder, int r) = nullptr;
    const void* holder = nullptr;
    const T* Row(int r) const { return rowOf(holder, r); }
};

// Smoothing is a separable recursive exponential filter of parameter alpha, run along every row,
// then down every column; the filter sees black outside the image. Sharpening is an unsharp mask
// computed band by band, each band padded with a mirrored margin, so that a large panorama never
// needs a second full-size copy; between bands it reports progress and may be stopped.
//
// Exists for CtvColor, CtvColor16, CtvRGBA and CtvRGBA16; alpha is filtered like the colours.
// Progress goes to the computation object the filterer is part of (the interface is a virtual
// base); CtvImageFilterer_Impl stands alone.
template <class T>
class CtvImageFilterer : public virtual CtvComputationProgress_Itf {
public:
    static constexpr int kMargin = 7;
    static constexpr int kDefaultBandBudget = 200000;  // pixels of a band, margins aside
    static constexpr int kMinimumBandRows = 7;

    virtual ~CtvImageFilterer() = default;

    // A smoothed copy of the same size, owned by the caller.
    CtvImageT<T>* Smooth(const CtvImageT<T>& image, float alpha);
    // Unsharp mask of the whole image in place; budget -1 means kDefaultBandBudget. False when
    // the progress interface asked to stop: the bands before the current one are sharpened, the
    // rest of the image is as it was.
    bool Sharpen(CtvImageT<T>& image, float alpha, float amount, int budget = -1);
    int GetMargin() const { return kMargin; }
    // Rows of each band: the budget over the width, at least 1 and at most the height, then at
    // least minimumRows (so a short image may get more rows than it has).
    int GetBandRows(const CtvImageT<T>& image, int minimumRows, int budget) const;
    int GetBandRows(int width, int height, int minimumRows, int budget) const;
    // The unsharp mask of bands `first` to `first + count - 1` of a picture cut as Sharpen cuts it
    // into bands of `rows` rows (the last cut to the picture), each made from the picture's
    // unsharpened rows of the band and of its margins, into `target`, whose row 0 is the picture's
    // row `targetFirst`: the same pixels as Sharpen gives those rows. The bands are made side by
    // side on the current pool; then progress is told and asked band by band, as Sharpen does.
    // False when asked to stop (the target's rows of every band are written all the same).
    bool SharpenBands(const CtvPictureRows<T>& picture, int rows, int first, int count, CtvImageT<T>& target,
        int targetFirst, float alpha, float amount);

protected:
    // Single precision, as the recursion stores them: a0, a1 of the causal pass, a2, a3 of the
    // anticausal pass, b1, b2 of the recursion.
    struct Coefficients {
        float a0, a1, a2, a3, b1, b2;
    };
    static Coefficients ComputeSmoothingCoefficients(float alpha);
    // Filters `lanes` independent lines side by side: `length` positions, each `stride` samples
    // after the one before, each holding `lanes` neighbouring samples (the channels of one pixel
    // along a row, or those of several neighbouring pixels down their columns). From `source`
    // into `target`, which may be the same: every sample is read before any is written. The work
    // buffers hold length x lanes floats each.
    static void FilterLine(const void* source, void* target, ptrdiff_t stride, int length, int lanes, float* causal,
                           float* anticausal, const Coefficients& c);
    // Rows s to s + r - 1 of the image, cut to the image, inside a margin of m pixels on every
    // side: the first and last image rows repeated across the top and bottom of the image, other
    // rows above and below the band taken from the image, the columns mirrored about the first and
    // last column. Null when s is past the image.
    static CtvImageT<T>* PadBand(const CtvImageT<T>& image, int s, int r, int m);
    static CtvImageT<T>* PadBand(const CtvPictureRows<T>& picture, int s, int r, int m);
    // The unsharp mask of the band's interior rows (rows s and on of the picture), written into
    // the band, or into `target` (its row 0 the picture's row `targetFirst`) when one is given.
    void SharpenBand(const CtvPictureRows<T>& picture, CtvImageT<T>& band, int s, int m, float alpha, float amount,
        CtvImageT<T>* target = nullptr, int targetFirst = 0);
};
