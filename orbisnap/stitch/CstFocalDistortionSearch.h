// The search for the focal length and distortion coefficient that all shots of a mosaic share: a
// Levenberg-Marquardt minimisation of the residual measure first, and when that ends outside the
// plausible range, an exhaustive scan, coarse then fine. Every candidate is applied to the mosaic
// (the rotations solved again) and scored, so the mosaic ends with the parameters found, or with
// the starting ones when nothing plausible was found.
//
// One search lives for one AutoAdjust call. The minimiser hands the search to its residual
// function as its context, so searches share nothing.
#pragma once

#include <cstdint>

#include "CtvPointMap.h"

class CstStitchingComputationBasic;
class CtvMosaic;

class CstFocalDistortionSearch {
public:
    // xtol -1, no trace, nothing searched until the flags are set.
    CstFocalDistortionSearch(CstStitchingComputationBasic& computation, CtvMosaic& mosaic,
        const CtvShotPointMaps& links);

    // `done`: a previous search succeeded already, so the coarse scan is skipped. 0 success (the
    // parameters found are applied), 2 failure (the starting ones are), 7 the focal length found
    // was below the 10 mm equivalent and was raised to it, distortion left as it was.
    int Run(bool done);
    // The minimisation from (focal, distortion); true when it ends at plausible values.
    bool Minimise(double focal, double distortion);
    // Takes where the minimisation ended (n parameters in p): a negative focal length is made
    // positive, the parameters are applied, and true when they are plausible.
    bool TakeMinimum(double* p, int32_t n);
    // The scan around (focal, distortion); true when it found plausible values (then applied).
    bool Scan(double focal, double distortion, bool done);
    // One residual per shot for the parameters p (the focal length first when it is searched,
    // then the coefficient): applied to every shot and scored. When they cannot be applied (the
    // mosaic is then as it was), every residual is a penalty that grows with |p[0]|.
    void Residuals(int32_t m, int32_t n, const double* p, double* residuals);

    CstStitchingComputationBasic& computation;
    CtvMosaic& mosaic;
    const CtvShotPointMaps& links;
    double xtol = -1.0;  // the minimiser's relative step tolerance
    int32_t traceInterval = -1;  // never trace
    bool adjustFocal = false;
    bool adjustDistortion = false;

private:
    // The parameter vector of (focal, distortion); returns its length.
    int32_t Parameters(double focal, double distortion, double p[2]) const;
    // Sum of the residuals times the focal length: lower is better.
    double Score(double focal, double distortion);
    void Apply(double focal, double distortion);
};
