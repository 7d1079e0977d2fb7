#include "CstWarperSphere.h"

#include <cmath>

#include "CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"

CstWarperSphere::~CstWarperSphere() = default;

void CstWarperSphere::GetOutputFrame(CtvMatrix33& frame, const CstRenderingData& settings) const
{
    frame = settings.outputCamera.rotation.Transpose();
}

bool CstWarperSphere::MayCoverRegion(const CtvVect2<double>&, const CtvDisto1Camera&, const CtvDisto1Camera&,
    const CstRegion&) const
{
    return true;
}

bool CstWarperSphere::MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera,
    const CtvDisto1Camera&, const CstRenderingData& settings, const CtvMatrix33& frame, CtvVect2<double>& out) const
{
    // u = 0.5, v = 0.5 looks along the output camera's axis; u grows to the right, v downwards.
    const double longitude = (2 * u - 1) * kSinglePrecisionPi;
    CtvVect3<double> e;
    if (settings.renderType == 4) {
        const double polar = v * kSinglePrecisionPi;  // 0 straight up
        e = CtvVect3<double>(std::sin(polar) * std::sin(longitude), -std::cos(polar),
            std::sin(polar) * std::cos(longitude));
    } else if (settings.renderType == 2) {
        // One output pixel spans the same angle across and up the cylinder.
        e = CtvVect3<double>(std::sin(longitude),
            2 * kSinglePrecisionPi * (v - 0.5) * settings.height / settings.width, std::cos(longitude));
    } else {
        return false;
    }
    return DirectionToShot(frame * e, shotCamera, out);
}

bool CstWarperSphere::WarpCell(const CtvVect2<double>[4], const CtvVect2<double> positions[4],
    const CstShotSource& shot, CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region,
    CstWarpProgress& progress)
{
    const CtvVect2<double>&p0 = positions[0], &p1 = positions[1], &p2 = positions[2], &p3 = positions[3];
    for (int32_t k = 0; k < kWarpCellSize && cx + k < region.x1; ++k) {
        const double s = k / double(kWarpCellSize);
        for (int32_t j = 0; j < kWarpCellSize && cy + j < region.y1; ++j) {
            const double t = j / double(kWarpCellSize);
            const CtvVect2<double> p =
                p0 * ((1 - s) * (1 - t)) + p1 * (s * (1 - t)) + p2 * (s * t) + p3 * ((1 - s) * t);
            BlendCellPixel(p.x, p.y, cx + k, cy + j, shot, sums, region);
            ++progress.advance;
        }
        ++progress.continues;
    }
    return true;
}
