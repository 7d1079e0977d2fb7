/*
 * Resamples an image to remove wide-angle lens distortion. CtvImageAnalyzeRadial chooses the pixel
 * type and calls Correct, which walks a quarter of the destination, maps each position back to the
 * lens image and reads an interpolated source pixel there. That mapping runs from corrected to
 * lens radius, while LensFitScale uses the opposite one to size the step.
 */
#include "RadialCorrection.h"

#include <algorithm>
#include <cmath>

#include "CtvColor.h"
#include "CtvGrayT.h"
#include "CtvImageT.h"

namespace {

double HalfDiagonal(int width, int height)
{
    return std::sqrt(double(width) * width + double(height) * height) / 2;
}

// lo when v < lo or v is not a number, else the smaller of v and hi.
double Clamped(double v, double lo, double hi)
{
    // Comparisons with NaN are false, so it needs its own test to stay out of the pixel
    // coordinates.
    if (v < lo || std::isnan(v))
        return lo;
    return std::min(v, hi);
}

template <class P>
bool Correct(const CtvImageT<P>& source, double theta, CtvImageT<P>& destination, bool fit)
{
    const int w = source.GetWidth();
    const int h = source.GetHeight();
    const int w2 = destination.GetWidth();
    const int h2 = destination.GetHeight();
    if (w <= 0 || h <= 0 || w2 <= 0 || h2 <= 0)
        return false;
    const double half = HalfDiagonal(w, h);
    const double f = fit ? LensFitScale(w, h, theta) : 1.0;
    const double t = f * w / w2;  // destination pixel step, in source pixels of the corrected plane
    // Puts destination column w2 / 2 on source column w / 2: with w = 800, w2 = 400 and f = 1, t
    // is 2 and x0 is 400 - 200 x 2 = 0. Rows use the same t, so the proportions of the picture are
    // kept.
    const double x0 = (w / 2) - (w2 / 2) * t;
    double y = (h / 2) - (h2 / 2) * t;
    // The bound is inclusive so that the middle row of an odd height is covered; with an even
    // height the rows next to the middle are written twice.
    for (int i = 0; i <= h2 / 2; ++i, y += t) {
        double x = x0;
        for (int j = 0; j <= w2 / 2; ++j, x += t) {
            double nx = (x - w / 2.0) / half;
            double ny = (y - h / 2.0) / half;
            const double r = std::sqrt(nx * nx + ny * ny);
            // At the centre r is 0 and mapped / r would be 0 / 0, so that point stays where it is.
            if (theta >= kSmallestLensAngle && r != 0.0) {
                const double mapped = RectilinearToLensRadius(r, theta);
                nx = nx * mapped / r;
                ny = ny * mapped / r;
            }
            const double sx = nx * half + w / 2.0;
            const double sy = ny * half + h / 2.0;
            const double cx = Clamped(sx, 0, w - 1);
            const double cy = Clamped(sy, 0, h - 1);
            const double mx = Clamped(w - 1 - sx, 0, w - 1);
            const double my = Clamped(h - 1 - sy, 0, h - 1);
            // The model is symmetric about the centre: one evaluation serves four pixels.
            destination.Row(i)[j] = source.GetInterpolatedPixel(cx, cy);
            destination.Row(i)[w2 - 1 - j] = source.GetInterpolatedPixel(mx, cy);
            destination.Row(h2 - 1 - i)[j] = source.GetInterpolatedPixel(cx, my);
            destination.Row(h2 - 1 - i)[w2 - 1 - j] = source.GetInterpolatedPixel(mx, my);
        }
    }
    return true;
}

}  // namespace

double LensToRectilinearRadius(double r, double theta)
{
    // Keeps a theta of 0 from dividing by tan(0).
    if (theta < kSmallestLensAngle)
        return r;
    return std::tan(std::asin(r * std::sin(theta))) / std::tan(theta);
}

double RectilinearToLensRadius(double r, double theta)
{
    if (theta < kSmallestLensAngle)
        return r;
    return std::sin(std::atan(r * std::tan(theta))) / std::sin(theta);
}

double LensFitScale(int width, int height, double theta)
{
    if (theta < kSmallestLensAngle)
        return 1.0;
    const double half = HalfDiagonal(width, height);
    // The middle of an edge, e from the centre, goes to e x r' / r with r = e.
    auto scale = [theta](double e) { return std::fabs(e * LensToRectilinearRadius(e, theta) / e / e); };
    // For 800 x 600 the half-diagonal is 500, so the edge middles lie at 0.8 and 0.6. The ratio r'
    // / r grows with r, so the shorter side gives the smaller scale.
    return std::min(scale(width / (2 * half)), scale(height / (2 * half)));
}

bool CtvImageAnalyzeRadial(const CtvImage& source, double coefficient, CtvImage& destination, bool fit)
{
    using Gray8 = CtvImageT<CtvGrayT<unsigned char>>;
    using Color8 = CtvImageT<CtvColor>;
    const int type = source.GetPixelType();
    // The casts below apply one pixel type to both images, so the types must match.
    if (type != destination.GetPixelType())
        return false;
    if (type == CtvImage::kGray8)
        return Correct(static_cast<const Gray8&>(source), coefficient, static_cast<Gray8&>(destination), fit);
    if (type == CtvImage::kRGB8)
        return Correct(static_cast<const Color8&>(source), coefficient, static_cast<Color8&>(destination), fit);
    return false;
}
