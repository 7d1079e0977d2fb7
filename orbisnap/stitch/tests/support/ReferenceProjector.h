// The rendering tests' own camera: turns, projection and lens distortion written here, apart from
// the engine's classes, to cut shots out of a panorama and to say where a direction lands in a
// shot. World axes: x right, y down, z forward (the panorama's centre).
#pragma once

#include <memory>

#include "numeric/CtvCameraParameters.h"
#include "image/CtvImageT.h"

namespace stitch_test {

// A pinhole view: turned by yaw (about y, towards +x), then pitch (about x, upwards) and roll
// (about the view axis), angles in radians; square pixels; distortion k on normalised coordinates
// (ideal = observed · (1 + k·|observed|²)).
struct ReferenceView {
    double yaw = 0;
    double pitch = 0;
    double roll = 0;
    double focal = 443.4;
    double ppx = 256;
    double ppy = 192;
    double k = 0;
    int width = 512;
    int height = 384;

    // Row-major world-to-camera rotation.
    void WorldToCamera(double r[3][3]) const;
    // The world direction seen at pixel (px, py), with the rotation of WorldToCamera.
    void PixelToDirection(const double r[3][3], double px, double py, double direction[3]) const;
    void PixelToDirection(double px, double py, double direction[3]) const;
    // Where a world direction lands (false behind the camera); not tested against the image.
    bool DirectionToPixel(const double direction[3], double& px, double& py) const;
    // The engine's parameters of the same camera.
    CtvCameraParameters Parameters() const;
};

// The view cut out of an equirectangular panorama, bilinearly.
std::unique_ptr<CtvImageT<CtvColor>> CutView(const CtvImageT<CtvColor>& panorama, const ReferenceView& view);
// A view of the panorama as the wide-angle lens sees it at angle `theta`: the lens radius of a pixel
// (half-diagonals from the centre) is the sine of its angle to the axis over sin(theta), so the
// pixel sees what a rectilinear view of focal length R / tan(theta) sees at the tangent radius.
std::unique_ptr<CtvImageT<CtvColor>> CutThroughTheLens(const CtvImageT<CtvColor>& panorama, const ReferenceView& view,
    double theta);

// A barrel (k < 0) or pincushion (k > 0) lens of one coefficient, the model lens makers give: a
// direction the ideal view sees at radius r from the centre, in units of the focal length, appears
// at r (1 + k r^2). The ideal radius of an observed one, false where the lens has folded back
// before it (a barrel stops growing at r = 1 / sqrt(-3k)).
bool BarrelLensIdealRadius(double observed, double k, double& ideal);
// The view as such a lens shows it (pixels past the fold black); the view's own k is not used.
std::unique_ptr<CtvImageT<CtvColor>> CutThroughBarrelLens(const CtvImageT<CtvColor>& panorama,
    const ReferenceView& view, double k);
// The engine's coefficient (ideal = observed (1 + c r^2), r observed) that fits such a lens best
// over a width x height view of that focal length: least squares over the observed radii out to
// the corners, each radius weighted by the pixels at it.
double EquivalentDistortion(double k, double focal, int width, int height);

}  // namespace stitch_test
