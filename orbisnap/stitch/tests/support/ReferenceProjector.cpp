/*
 * Converts between pixels and world directions for a turned pinhole camera, and cuts images from a
 * panorama through that camera or through two lens models. The cutting functions go from output
 * pixel to direction to SampleEquirectangular, so each pixel is computed on its own.
 * ReferenceView::k turns observed radii into ideal ones, while the barrel lens's k works from
 * ideal to observed; BarrelLensIdealRadius inverts the latter and EquivalentDistortion fits the
 * former to it.
 */
#include "ReferenceProjector.h"

#include <algorithm>
#include <cmath>

#include "EquirectangularTexture.h"

namespace stitch_test {

namespace {

// `out` must be a different array from `a` and `b`, which are still being read while it is
// written.
void Multiply(const double a[3][3], const double b[3][3], double out[3][3])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

}  // namespace

void ReferenceView::WorldToCamera(double r[3][3]) const
{
    // Camera to world: Ry(yaw) · Rx(pitch) · Rz(roll); the transpose goes the other way.
    const double cy = std::cos(yaw), sy = std::sin(yaw), cp = std::cos(pitch), sp = std::sin(pitch);
    const double cr = std::cos(roll), sr = std::sin(roll);
    const double ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
    const double rx[3][3] = {{1, 0, 0}, {0, cp, -sp}, {0, sp, cp}};  // +pitch looks up (towards -y)
    const double rz[3][3] = {{cr, -sr, 0}, {sr, cr, 0}, {0, 0, 1}};
    double yawPitch[3][3], toWorld[3][3];
    Multiply(ry, rx, yawPitch);
    Multiply(yawPitch, rz, toWorld);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = toWorld[j][i];
}

// Multiplies by the transpose of r, which takes the camera ray back to the world; the result is
// not unit length. A loop over pixels can compute r once and pass it in.
void ReferenceView::PixelToDirection(const double r[3][3], double px, double py, double direction[3]) const
{
    const double dx = (px - ppx) / focal, dy = (py - ppy) / focal;
    // With k = 0.1, an observed radius of 0.5 becomes an ideal one of 0.5 * 1.025 = 0.5125.
    const double g = 1 + k * (dx * dx + dy * dy);
    const double ray[3] = {dx * g, dy * g, 1};
    for (int i = 0; i < 3; ++i)
        direction[i] = r[0][i] * ray[0] + r[1][i] * ray[1] + r[2][i] * ray[2];
}

void ReferenceView::PixelToDirection(double px, double py, double direction[3]) const
{
    double r[3][3];
    WorldToCamera(r);
    PixelToDirection(r, px, py, direction);
}

bool ReferenceView::DirectionToPixel(const double direction[3], double& px, double& py) const
{
    double r[3][3];
    WorldToCamera(r);
    double c[3];
    for (int i = 0; i < 3; ++i)
        c[i] = r[i][0] * direction[0] + r[i][1] * direction[1] + r[i][2] * direction[2];
    // Rejects directions behind or beside the camera before the division by depth.
    if (c[2] <= 0)
        return false;
    const double ux = c[0] / c[2], uy = c[1] / c[2], ideal = std::hypot(ux, uy);
    // The observed radius s solves s·(1 + k·s²) = ideal; Newton from the ideal radius.
    double s = ideal;
    for (int i = 0; i < 50 && k != 0; ++i)
        s -= (s + k * s * s * s - ideal) / (1 + 3 * k * s * s);
    // On the axis both radii are 0, so the ratio is replaced by 1.
    const double scale = ideal > 0 ? s / ideal : 1;
    px = ppx + focal * ux * scale;
    py = ppy + focal * uy * scale;
    return true;
}

CtvCameraParameters ReferenceView::Parameters() const
{
    double r[3][3];
    WorldToCamera(r);
    return CtvCameraParameters(ppx, ppy, focal, k,
        CtvMatrix33(r[0][0], r[0][1], r[0][2], r[1][0], r[1][1], r[1][2], r[2][0], r[2][1], r[2][2]));
}

std::unique_ptr<CtvImageT<CtvColor>> CutView(const CtvImageT<CtvColor>& panorama, const ReferenceView& view)
{
    auto shot = std::make_unique<CtvImageT<CtvColor>>(view.width, view.height, false);
    double r[3][3];
    view.WorldToCamera(r);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            double direction[3], rgb[3];
            view.PixelToDirection(r, x, y, direction);
            SampleEquirectangular(panorama, direction, rgb);
            shot->Row(y)[x] = CtvColor(static_cast<unsigned char>(rgb[0] + 0.5), static_cast<unsigned char>(rgb[1] + 0.5),
                static_cast<unsigned char>(rgb[2] + 0.5));
        }
    return shot;
}

std::unique_ptr<CtvImageT<CtvColor>> CutThroughTheLens(const CtvImageT<CtvColor>& panorama,
    const ReferenceView& view, double theta)
{
    const double halfDiagonal = std::hypot(view.width, view.height) / 2;
    ReferenceView rectilinear = view;
    // At 512 x 384 the half-diagonal is 320, so this focal length puts the corners at angle theta
    // from the axis. The rest of the view, its k included, is kept.
    rectilinear.focal = halfDiagonal / std::tan(theta);
    auto image = std::make_unique<CtvImageT<CtvColor>>(view.width, view.height, false);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const double nx = (x - view.width / 2.0) / halfDiagonal, ny = (y - view.height / 2.0) / halfDiagonal;
            const double r = std::hypot(nx, ny);
            // The corner (r = 1) stays in place and inner pixels move towards the centre: at theta
            // = 60 degrees, r = 0.5 gives a scale of about 0.555, so 160 pixels become about 89.
            const double scale = r > 0 ? std::tan(std::asin(r * std::sin(theta))) / std::tan(theta) / r : 1.0;
            double direction[3], rgb[3];
            rectilinear.PixelToDirection(rectilinear.ppx + nx * scale * halfDiagonal,
                rectilinear.ppy + ny * scale * halfDiagonal, direction);
            SampleEquirectangular(panorama, direction, rgb);
            image->Row(y)[x] = CtvColor(static_cast<unsigned char>(rgb[0] + 0.5),
                static_cast<unsigned char>(rgb[1] + 0.5), static_cast<unsigned char>(rgb[2] + 0.5));
        }
    return image;
}

// Solves for the radius before the lens: observed 0.9 with k = -0.1 gives 1, as 1 * (1 - 0.1) =
// 0.9. `ideal` is meaningful only when the result is true.
bool BarrelLensIdealRadius(double observed, double k, double& ideal)
{
    ideal = observed;
    if (k == 0 || observed == 0)
        return true;
    // The largest radius a barrel can show, reached at the fold: for k = -0.1 the fold is at 1.826
    // and appears at 1.217.
    if (k < 0 && observed >= 2 / (3 * std::sqrt(-3 * k)))
        return false;
    // Newton's steps on r (1 + k r^2) = observed, from the observed radius.
    for (int i = 0; i < 50; ++i) {
        // The slope is the divisor of the step, and it reaches zero at the fold.
        const double slope = 1 + 3 * k * ideal * ideal;
        if (slope <= 0)
            return false;
        const double step = (ideal * (1 + k * ideal * ideal) - observed) / slope;
        ideal -= step;
        if (std::fabs(step) < 1e-14 * std::max(1.0, ideal))
            break;
    }
    return ideal > 0;
}

std::unique_ptr<CtvImageT<CtvColor>> CutThroughBarrelLens(const CtvImageT<CtvColor>& panorama,
    const ReferenceView& view, double k)
{
    ReferenceView ideal = view;
    // Cleared so that PixelToDirection does not apply a second distortion on top of the lens.
    ideal.k = 0;
    double r[3][3];
    ideal.WorldToCamera(r);
    auto image = std::make_unique<CtvImageT<CtvColor>>(view.width, view.height, true);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const double dx = (x - view.ppx) / view.focal, dy = (y - view.ppy) / view.focal;
            const double observed = std::hypot(dx, dy);
            double radius = 0;
            // Skipped pixels are never written and keep what the image was constructed with.
            if (!BarrelLensIdealRadius(observed, k, radius))
                continue;
            const double scale = observed > 0 ? radius / observed : 1.0;
            double direction[3], rgb[3];
            ideal.PixelToDirection(r, view.ppx + dx * scale * view.focal, view.ppy + dy * scale * view.focal, direction);
            SampleEquirectangular(panorama, direction, rgb);
            image->Row(y)[x] = CtvColor(static_cast<unsigned char>(rgb[0] + 0.5),
                static_cast<unsigned char>(rgb[1] + 0.5), static_cast<unsigned char>(rgb[2] + 0.5));
        }
    return image;
}

double EquivalentDistortion(double k, double focal, int width, int height)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr int kSteps = 2000;
    const double halfWidth = width / 2.0, halfHeight = height / 2.0;
    const double corner = std::hypot(halfWidth, halfHeight) / focal;
    double numerator = 0, denominator = 0;
    for (int i = 1; i <= kSteps; ++i) {
        // Midpoints of the steps, so d is never 0 and u / d is defined.
        const double d = corner * (i - 0.5) / kSteps;
        double u = 0;
        // Once one radius is past the fold, all larger ones are too.
        if (!BarrelLensIdealRadius(d, k, u))
            break;
        // The share of the circle of this radius that lies inside the view.
        const double pixels = d * focal;
        // Each pair of opposite sides cuts off two arcs. At 512 x 384, a radius of 256 pixels
        // loses 2 * acos(192 / 256) / pi = 0.46 of the circle, leaving 0.54; at the corner nothing
        // is left.
        double inside = 1;
        if (pixels > halfWidth)
            inside -= 2 * std::acos(halfWidth / pixels) / kPi;
        if (pixels > halfHeight)
            inside -= 2 * std::acos(halfHeight / pixels) / kPi;
        // The factor d accounts for the circumference, which grows with the radius.
        const double weight = std::max(0.0, inside) * d;
        // u / d - 1 = c d^2, in least squares.
        numerator += weight * (u / d - 1) * d * d;
        denominator += weight * d * d * d * d;
    }
    // The ratio minimises the weighted squared error in c; a barrel, where u exceeds d, gives a
    // positive result.
    return denominator > 0 ? numerator / denominator : 0;
}

}  // namespace stitch_test
