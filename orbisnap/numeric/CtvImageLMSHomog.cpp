#include "CtvImageLMSHomog.h"

#include <cmath>

namespace {

// A divisor below this magnitude at any stage of the four-point fit makes it fail.
constexpr double kSmallestDivisor = 1e-10;

bool IsUsableDivisor(double value)
{
    return std::fabs(value) >= kSmallestDivisor;  // false for NaN too
}

// The homography that takes the corners (0, 0), (1, 0), (1, 1), (0, 1) of the unit square onto
// q[0..3], with element (2, 2) = 1. False when q[1], q[2], q[3] are (nearly) on one line.
bool SquareToQuad(const CtvVect2<double>* q, CtvMatrix33& s)
{
    const double sx = q[0].x - q[1].x + q[2].x - q[3].x, sy = q[0].y - q[1].y + q[2].y - q[3].y;
    const double dx1 = q[1].x - q[2].x, dx2 = q[3].x - q[2].x, dy1 = q[1].y - q[2].y, dy2 = q[3].y - q[2].y;
    const double divisor = dx1 * dy2 - dx2 * dy1;
    if (!IsUsableDivisor(divisor))
        return false;
    // g and h bend the square's far corner onto q[2]; they vanish when q is a parallelogram.
    const double g = (sx * dy2 - dx2 * sy) / divisor, h = (dx1 * sy - sx * dy1) / divisor;
    s = CtvMatrix33(q[1].x - q[0].x + g * q[1].x, q[3].x - q[0].x + h * q[3].x, q[0].x, q[1].y - q[0].y + g * q[1].y,
        q[3].y - q[0].y + h * q[3].y, q[0].y, g, h, 1);
    return true;
}

}  // namespace

CtvImageLMSHomog::CtvImageLMSHomog()
{
    sampleSize = 4;
}

CtvImageLMSHomog::CtvImageLMSHomog(int32_t samples, int32_t threshold_, int32_t quantileDivisor_)
    : CtvImageLMSGeneric<CtvMatrix33>(samples, threshold_, quantileDivisor_)
{
    sampleSize = 4;
}

bool CtvImageLMSHomog::Apply(const CtvVect2<double>& p, CtvVect2<double>& out, bool useResult)
{
    const CtvMatrix33& h = useResult ? resultModel : sampleModel;
    const double w = h.m20 * p.x + h.m21 * p.y + h.m22;
    if (w == 0 || std::isnan(w))
        return false;
    return CtvMatrix33::ApplyHomography(h, p, out);
}

// Through the unit square: H = S_second·S_first⁻¹, four stages each with its divisor test (the
// two square maps, the inverse, and the final scaling to h33 = 1).
bool CtvImageLMSHomog::Fit(const std::vector<CtvVect2<double>>& first, const std::vector<CtvVect2<double>>& second,
    bool storeResult)
{
    sampleModel = CtvMatrix33();
    if (first.size() < 4 || second.size() < 4)
        return false;
    CtvMatrix33 fromSquareToFirst, fromSquareToSecond;
    if (!SquareToQuad(first.data(), fromSquareToFirst))
        return false;
    if (!IsUsableDivisor(fromSquareToFirst.Determinant()))
        return false;
    if (!SquareToQuad(second.data(), fromSquareToSecond))
        return false;
    CtvMatrix33 h = fromSquareToSecond * fromSquareToFirst.Inverse();
    if (!IsUsableDivisor(h.m22))
        return false;
    const double scale = 1.0 / h.m22;
    h = CtvMatrix33(h.m00 * scale, h.m01 * scale, h.m02 * scale, h.m10 * scale, h.m11 * scale, h.m12 * scale,
        h.m20 * scale, h.m21 * scale, 1.0);
    sampleModel = h;
    if (storeResult)
        resultModel = sampleModel;
    return true;
}

void CtvImageLMSHomog::GetResult(CtvMatrix33& out)
{
    out = resultModel;
}

std::unique_ptr<CtvImageLMSGeneric<CtvMatrix33>> CtvImageLMSHomog::NewSampleScorer() const
{
    return std::make_unique<CtvImageLMSHomog>(*this);
}
