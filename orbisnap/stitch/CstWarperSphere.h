// The warper of sphere (equirectangular) and cylinder outputs: output x is the longitude, output y
// the latitude on the sphere or the height on the cylinder, both turned by the output camera's
// rotation.
#pragma once

#include "CstWarper.h"

// Single-precision π, as the longitudes and latitudes of the output are measured with it.
constexpr double kSinglePrecisionPi = static_cast<double>(3.1415927f);

class CstWarperSphere : public CstWarper {
public:
    ~CstWarperSphere() override;

    // The transpose of the output camera's rotation: output-camera directions to world ones.
    void GetOutputFrame(CtvMatrix33& frame, const CstRenderingData& settings) const override;
    // Bounds the shot by the cone round its axis that holds every direction landing on it (the
    // lens distortion included) and the region by the longitudes and latitudes its positions
    // span: false only when the two cannot meet.
    bool MayCoverRegion(const CtvVect2<double>& shotSize, const CtvDisto1Camera& outputCamera,
        const CtvDisto1Camera& shotCamera, const CstRenderingData& settings, const CstRegion& region) const override;
    // Render type 4 is the sphere, 2 the cylinder; other types map nothing.
    bool MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera, const CtvDisto1Camera& outputCamera,
        const CstRenderingData& settings, const CtvMatrix33& frame, CtvVect2<double>& out,
        const CtvVect2<double>* shotSize = nullptr) const override;
    // Bilinear interpolation between the four corner positions.
    bool WarpCell(const CtvVect2<double> corners[4], const CtvVect2<double> positions[4], const CstShotSource& shot,
        CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region, CstWarpProgress& progress) override;
};
