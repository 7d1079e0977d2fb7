/*
 * Projects a flat output image into a shot, either one position at a time through both cameras
 * (MapOutputToShot) or a whole cell at once through a homography fitted to corner positions the
 * caller supplies (WarpCell). The class adds no state of its own to the base warper.
 */
#include "CstWarperPlane.h"

#include <vector>

#include "CstRenderingData.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvImageLMSHomog.h"
#include "ShotOverlap.h"

CstWarperPlane::~CstWarperPlane() = default;

void CstWarperPlane::GetOutputFrame(CtvMatrix33& frame, const CstRenderingData&) const
{
    frame = CtvMatrix33();
}

bool CstWarperPlane::MayCoverRegion(const CtvVect2<double>& shotSize, const CtvDisto1Camera& outputCamera,
    const CtvDisto1Camera& shotCamera, const CstRenderingData&, const CstRegion& region) const
{
    const CtvMatrix33 h = CtvDisto1Camera::TransferToCamera(outputCamera, shotCamera);
    // Only filled because the overlap call requires it; the answer is the call's return value.
    double area = 0;
    return ComputeHomographyOverlap(shotSize, CtvVect2<double>(region.x0, region.y0),
        CtvVect2<double>(region.x1, region.y1), h, true, area);
}

bool CstWarperPlane::MapOutputToShot(double u, double v, const CtvDisto1Camera& shotCamera,
    const CtvDisto1Camera& outputCamera, const CstRenderingData& settings, const CtvMatrix33&,
    CtvVect2<double>& out, const CtvVect2<double>* shotSize) const
{
    // Turns the fractions back into output pixels: u = 0.25 at a width of 4000 gives x = 1000. The
    // unprojection already yields a world direction, so the frame is not needed.
    const CtvVect2<double> p(u * settings.width, v * settings.height);
    return DirectionToShot(CtvDisto1Camera::UnprojectToWorld(outputCamera, p), shotCamera, out, shotSize);
}

bool CstWarperPlane::WarpCell(const CtvVect2<double> corners[4], const CtvVect2<double> positions[4],
    const CstShotSource& shot, CstWarpSums& sums, int32_t cx, int32_t cy, const CstRegion& region,
    CstWarpProgress& progress)
{
    CtvImageLMSHomog fitter;
    // Failing here, before any sum or progress count changes, lets the caller blend the cell pixel
    // by pixel without counting it twice.
    if (!fitter.Fit(std::vector<CtvVect2<double>>(corners, corners + 4),
            std::vector<CtvVect2<double>>(positions, positions + 4), false))
        return false;
    const CtvMatrix33& h = fitter.sampleModel;
    // The region's edge cuts the loop, not the fit: with cx = 100 and x1 = 110, ten columns are
    // blended from corners still 20 apart.
    for (int32_t x = cx; x < cx + kWarpCellSize && x < region.x1; ++x) {
        // Numerators and denominator advance down the column by the homography's second column.
        double nx = h.m00 * x + h.m01 * cy + h.m02;
        double ny = h.m10 * x + h.m11 * cy + h.m12;
        double w = h.m20 * x + h.m21 * cy + h.m22;
        for (int32_t y = cy; y < cy + kWarpCellSize && y < region.y1; ++y) {
            // The division is made at each pixel because nx, ny and w are linear in y but their
            // quotients are not.
            const float sx = static_cast<float>(nx / w), sy = static_cast<float>(ny / w);
            BlendCellPixel(sx, sy, x, y, shot, sums, region);
            ++progress.advance;
            nx += h.m01;
            ny += h.m11;
            w += h.m21;
        }
        // A full cell thus reports 400 units of advance and 20 continues.
        ++progress.continues;
    }
    return true;
}
