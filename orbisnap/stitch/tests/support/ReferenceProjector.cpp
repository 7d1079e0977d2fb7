#include "ReferenceProjector.h"

#include <cmath>

#include "EquirectangularTexture.h"

namespace stitch_test {

namespace {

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

void ReferenceView::PixelToDirection(const double r[3][3], double px, double py, double direction[3]) const
{
    const double dx = (px - ppx) / focal, dy = (py - ppy) / focal;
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
    if (c[2] <= 0)
        return false;
    const double ux = c[0] / c[2], uy = c[1] / c[2], ideal = std::hypot(ux, uy);
    // The observed radius s solves s·(1 + k·s²) = ideal; Newton from the ideal radius.
    double s = ideal;
    for (int i = 0; i < 50 && k != 0; ++i)
        s -= (s + k * s * s * s - ideal) / (1 + 3 * k * s * s);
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
    rectilinear.focal = halfDiagonal / std::tan(theta);
    auto image = std::make_unique<CtvImageT<CtvColor>>(view.width, view.height, false);
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x) {
            const double nx = (x - view.width / 2.0) / halfDiagonal, ny = (y - view.height / 2.0) / halfDiagonal;
            const double r = std::hypot(nx, ny);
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

}  // namespace stitch_test
