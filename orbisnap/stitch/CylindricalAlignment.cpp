// The offset between two shots measured on a cylinder: each shot's image projected onto a
// cylinder around its camera, then the two projections aligned by rigid registrations, coarse to
// fine.
#include <algorithm>
#include <cmath>
#include <memory>

#include "CstStitchingComputationAuto.h"
#include "numeric/CtvDisto1Camera.h"
#include "numeric/CtvImageRegistration.h"
#include "image/CtvImageT.h"
#include "detail/ShotImageLoan.h"

namespace {

using Colour = CtvImageT<CtvColor>;

// Smoothing before the block means of the coarse and middle registrations.
constexpr float kCoarseSmoothing = 0.25f;
constexpr float kFineSmoothing = 0.5f;
// The final registration must fit at least this well (mean residual per pixel).
constexpr double kGoodResidual = 20.0;

// Per channel, the mean of each s x s block (integer divisions by s twice).
std::unique_ptr<Colour> BlockMeans(const Colour& image, int s)
{
    const int width = image.GetWidth() / s, height = image.GetHeight() / s;
    auto out = std::make_unique<Colour>(width, height, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < s; ++j) {
                const CtvColor* row = image.Row(s * y + j) + s * x;
                for (int i = 0; i < s; ++i) {
                    r += row[i].r;
                    g += row[i].g;
                    b += row[i].b;
                }
            }
            out->Row(y)[x] = CtvColor(static_cast<unsigned char>(r / s / s), static_cast<unsigned char>(g / s / s),
                static_cast<unsigned char>(b / s / s));
        }
    return out;
}

}  // namespace

Colour* CstStitchingComputationAuto::ResampleToCylinder(int32_t shot)
{
    // The lens comes from the current automatic stitch: outside a run there is none to project with.
    if (!focal || !distortion)
        return nullptr;
    std::unique_ptr<Colour> source;
    {
        ShotImageLoan loan(*this);
        if (!loan.Borrow(shot))
            return nullptr;
        source = std::make_unique<Colour>(*loan.Image());
    }
    const int w = source->GetWidth(), h = source->GetHeight();
    auto out = std::make_unique<Colour>(w, h, true);
    const double f = w * *focal / std::max(w, h);
    const double field = 2 * std::atan((w / 2) / f);
    const CtvDisto1Camera camera(CtvVect3<double>(0.0), CtvMatrix33(), f, 1.0, w / 2, h / 2, *distortion);
    for (int r = 0; r < h; ++r) {
        // Height on a cylinder of radius 1.
        const double y = (r - h / 2.0) * field / w;
        CtvColor* row = out->Row(r);
        for (int i = 0; i < w; ++i) {
            const double a = (2.0 * i / w - 1) * field / 2;
            const CtvVect2<double> p = camera.DirectionToPixel(CtvVect3<double>(std::sin(a), y, std::cos(a)));
            const double t = p.x, u = p.y;
            if (!(t >= 0 && t < w && u >= 0 && u < h))
                continue;
            const int tx = static_cast<int>(t), uy = static_cast<int>(u);
            if (t < w - 1 && u < h - 1) {
                // Bilinear with weights in 256ths.
                const int fx = static_cast<int>((t - tx) * 256 + 0.5), fy = static_cast<int>((u - uy) * 256 + 0.5);
                const CtvColor& p00 = source->Row(uy)[tx];
                const CtvColor& p10 = source->Row(uy)[tx + 1];
                const CtvColor& p01 = source->Row(uy + 1)[tx];
                const CtvColor& p11 = source->Row(uy + 1)[tx + 1];
                const auto mix = [fx, fy](int c00, int c10, int c01, int c11) {
                    return static_cast<unsigned char>(
                        (((256 - fx) * c00 + fx * c10) * (256 - fy) + ((256 - fx) * c01 + fx * c11) * fy) >> 16);
                };
                row[i] = CtvColor(mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
                    mix(p00.b, p10.b, p01.b, p11.b));
            } else {
                row[i] = source->Row(std::min(uy, h - 1))[std::min(tx, w - 1)];
            }
        }
    }
    return out.release();
}

void CstStitchingComputationAuto::AlignShotsOnCylinder(int32_t a, int32_t b, double& p, double& q, double& alpha)
{
    const std::unique_ptr<Colour> cylinderA(ResampleToCylinder(a));
    const std::unique_ptr<Colour> cylinderB(ResampleToCylinder(b));
    if (!cylinderA || !cylinderB)
        return;
    const int m = std::max(cylinderA->GetWidth(), cylinderA->GetHeight());
    const double field = 2 * std::atan((m * 0.5) / *focal);
    const double tx0 = -(m * q / field), ty0 = m * p / field;
    const int s = 1 << std::max(fineLevelCount, 0);

    std::unique_ptr<Colour> coarseA, coarseB;
    {
        const std::unique_ptr<Colour> smoothA(CtvImageFilterer<CtvColor>::Smooth(*cylinderA, kCoarseSmoothing));
        const std::unique_ptr<Colour> smoothB(CtvImageFilterer<CtvColor>::Smooth(*cylinderB, kCoarseSmoothing));
        coarseA = BlockMeans(*smoothA, s);
        coarseB = BlockMeans(*smoothB, s);
    }
    const std::unique_ptr<Colour> fineA(CtvImageFilterer<CtvColor>::Smooth(*cylinderA, kFineSmoothing));
    const std::unique_ptr<Colour> fineB(CtvImageFilterer<CtvColor>::Smooth(*cylinderB, kFineSmoothing));
    const std::unique_ptr<Colour> middleA = BlockMeans(*fineA, s), middleB = BlockMeans(*fineB, s);

    CtvImageRegistration first(*coarseA, *coarseB);
    first.Register(tx0 / s, true, ty0 / s, true, alpha, true);
    CtvImageRegistration second(*middleA, *middleB);
    second.Register(first.tx, true, first.ty, true, first.alpha, true);
    CtvImageRegistration third(*fineA, *fineB);
    // A refused registration has measured nothing, however small its residual reads.
    if (!third.Register(second.tx * s, true, second.ty * s, true, second.alpha, true))
        return;
    if (third.averageResidual < kGoodResidual) {
        p = third.ty * field / m;
        q = -(third.tx * field / m);
        alpha = third.alpha;
    }
}
