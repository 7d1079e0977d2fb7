// The normalised correlation of one square window of image A over a search neighbourhood of the
// warp cache (B resampled into A's geometry), as point matching uses it.
//
// Every offset's score is the same double the plain computation gives: the window's mean is
// removed from both sides, the sums run row by row, column by column. The fast form screens the
// offsets first with cheaper sums of another order and an error bound well above their rounding,
// and computes exactly only the offsets that could be the best one and beat the minimum score;
// it answers exactly as the plain form.
#pragma once

#include "CorrelationParams.h"
#include "image/CtvGrayT.h"

template <class P>
class CtvImageT;

// Where a point's correlation window lies in A: columns x0 .. x0 + 2n, rows y0 .. y0 + 2n. The
// offset (dx, dy), each in 0 .. 2S, compares it with the cache's window at (x0 + dx, y0 + dy).
struct CorrelationWindow {
    int x0, y0;
};

struct CorrelationResult {
    bool matched = false;  // some offset scored strictly above the minimum score
    double best = 0.0;  // the best score, the minimum score when none beat it
    int bx = 0, by = 0;  // the first offset (rows, then columns, in increasing order) scoring `best`
};

// The plain form: every offset in full. An offset whose window holds the cache's outside marker
// or is flat is skipped; a flat window of A scores 0 everywhere.
CorrelationResult CorrelateWindowExhaustive(const CtvImageT<CtvGrayT<float>>& imageA,
    const CtvImageT<CtvGrayT<float>>& cache, const CorrelationWindow& window, const CorrelationParams& params);

// The same answer, screening the offsets first.
CorrelationResult CorrelateWindow(const CtvImageT<CtvGrayT<float>>& imageA, const CtvImageT<CtvGrayT<float>>& cache,
    const CorrelationWindow& window, const CorrelationParams& params);

// The matched offset of `found` with params.subPixel refined below a pixel: the top of the
// quadratic through the scores of the best offset and its eight neighbours, or, where some of
// them lie outside the search or are skipped, of the parabola along each axis that has both its
// neighbours; within half a pixel of the best offset. An axis stays whole where the scores do not
// bend down. Without subPixel, or unmatched, (bx, by) as they are.
void RefinedOffset(const CtvImageT<CtvGrayT<float>>& imageA, const CtvImageT<CtvGrayT<float>>& cache,
    const CorrelationWindow& window, const CorrelationParams& params, const CorrelationResult& found, double& x,
    double& y);
