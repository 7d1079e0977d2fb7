// How well two shots match once both are corrected with a candidate lens angle: the distortion
// calibration scans the angle and keeps the one that scores best. Reports to the progress
// interface of the computation it is part of (a virtual base, shared with its other roles).
#pragma once

#include "stitch/CtvComputationProgress_Itf.h"
#include "image/CtvGrayT.h"
#include "stitch/CtvPointMap.h"

class CtvMatrix33;
template <class P>
class CtvImageT;

class CtvMatchQualityComputer : public virtual CtvComputationProgress_Itf {
public:
    static constexpr double kCancelled = -1.0;

    virtual ~CtvMatchQualityComputer() = default;

    // Both images are reduced so that the longer side of the first is 400 pixels and corrected
    // with `theta`; H (as the pyramid registration takes it: pixels of the second image's pyramid
    // to the first's) and the points (pixels of image 1) are carried to the reduced size, and two
    // registrations on the reduced pair (search radius the longer side / 20, then half that) give
    // the score (inliers - outliers) / (RMS residual + 1). 0 when the registrations found nothing,
    // kCancelled when Continue answered false. The caller's H and points are not changed.
    double ComputeLensMatchQuality(const CtvImageT<CtvGrayT<unsigned char>>& image1,
        const CtvImageT<CtvGrayT<unsigned char>>& image2, const CtvMatrix33& h, double theta,
        const CtvPointMap& points);

    // The size both reduced images get for a first image of width x height.
    static void ReducedSize(int width, int height, int& reducedWidth, int& reducedHeight);
};
