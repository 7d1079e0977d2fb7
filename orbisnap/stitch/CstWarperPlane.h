// The warper of plane and cube-face outputs: a pinhole output camera, whose focal length, pixel
// ratio, principal point and distortion all shape the projection.
#pragma once

#include "CstWarper.h"

class CstWarperPlane : public CstWarper {
public:
    ~CstWarperPlane() override;

    // The identity: output-camera directions are found through the camera itself.
    void GetOutputFrame(CtvMatrix33& frame, const CstRenderingData& settings) const override;
    // Whether any of the region, carried into the shot by the homography between the two cameras,
    // lies in front of the shot camera.
    bool MayCoverRegion(const CtvVect2<double>& shotSize, const CtvDisto1Camera& outputCamera,
        const CtvDisto1Camera& shotCamera, const CstRenderingData& settings, const CstRegion& region) const override;
    bool MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera, const CtvDisto1Camera& outputCamera,
        const CstRenderingData& settings, const CtvMatrix33& frame, CtvVect2<double>& out,
        const CtvVect2<double>* shotSize = nullptr) const override;
    // The homography through the four corner positions, evaluated incrementally down each column.
    bool WarpCell(const CtvVect2<double> corners[4], const CtvVect2<double> positions[4], const CstShotSource& shot,
        CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region, CstWarpProgress& progress) override;
};
