/*
 * Estimates the motion between two images by handing per-pixel colour differences to a
 * least-squares minimiser. Register records which parameters are free, packs them into a vector
 * and sets the sample region. The minimiser then calls RegistrationResiduals, which turns each
 * trial vector into a matrix with BuildTransform and fills the residuals with ComputeResiduals.
 * Both read the flags, indices and region from the object's fields, so these must be set first.
 */
#include "CtvImageRegistration.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include "image/CtvImageT.h"
#include "CtvMatrix33.h"
#include "TruncToInt.h"
#include "miniMinpack.h"

namespace {

// Taken off both ends of a side: without translation, 1000 x 500 images keep 800 x 400 pixels,
// hence 320000 residuals.
constexpr double kBorderFraction = 0.1;  // of each side left out of the sample region
constexpr int32_t kSmallestRegion = 100;  // pixels; a region this small or smaller is refused

}  // namespace

CtvImageRegistration::CtvImageRegistration(const CtvImageT<CtvColor>& first, const CtvImageT<CtvColor>& second)
    : m_first(first), m_second(second)
{
}

void CtvImageRegistration::BuildTransform(const double* parameters, CtvMatrix33& t) const
{
    const double x = txFree != 0.0 ? parameters[txIndex] : tx;
    const double y = tyFree != 0.0 ? parameters[tyIndex] : ty;
    const double a = alphaFree != 0.0 ? parameters[alphaIndex] : alpha;
    // The rotation turns about pixel (0, 0), not the image centre, so a change of alpha also
    // shifts the region. With a = pi/2, pixel (1, 0) lands on (x, y - 1).
    t = CtvMatrix33(std::cos(a), std::sin(a), x, -std::sin(a), std::cos(a), y, 0, 0, 1);
}

double CtvImageRegistration::ComputeResiduals(const CtvMatrix33& t, double* residuals) const
{
    // Pixels skipped below keep this 0. The loop header still advances j for them, so each
    // residual stays tied to its own pixel.
    std::fill(residuals, residuals + m, 0.0);
    const int width = m_second.GetWidth();
    const int height = m_second.GetHeight();
    double sum = 0.0;
    int32_t j = 0;
    for (int y = y0; y < y1; ++y) {
        // Register's bounds keep the region inside the first image, so only the second image needs
        // a range test.
        const CtvColor* first = m_first.Row(y);
        for (int x = x0; x < x1; ++x, ++j) {
            const double u = t.m00 * x + t.m01 * y + t.m02;
            const double v = t.m10 * x + t.m11 * y + t.m12;
            // Written as a negated test so that NaN is rejected too, before the conversion to int.
            if (!(u >= 0 && u <= width - 1 && v >= 0 && v <= height - 1))
                continue;
            const int a = static_cast<int>(std::floor(u));
            const int b = static_cast<int>(std::floor(v));
            const double fx = u - a;
            const double fy = v - b;
            // A neighbour beyond the last column or row has weight 0 and is not read.
            const bool right = a + 1 < width;
            // With height 480 and v = 479, b is 479 and fy is 0: there is no row below, and lower
            // stays null.
            const bool below = b + 1 < height;
            const CtvColor* upper = m_second.Row(b);
            const CtvColor* lower = below ? m_second.Row(b + 1) : nullptr;
            const CtvColor& p00 = upper[a];
            const CtvColor& p1x = right ? upper[a + 1] : p00;
            for (int c = 0; c < 3; ++c) {
                auto channel = [c](const CtvColor& p) { return double(c == 0 ? p.b : c == 1 ? p.g : p.r); };
                const double i00 = channel(p00);
                const double i10 = right ? channel(p1x) : 0.0;
                const double i01 = below ? channel(lower[a]) : 0.0;
                const double i11 = right && below ? channel(lower[a + 1]) : 0.0;
                // Bilinear weights: fx = 0.25 and fy = 0.5 give 0.375 to i00 and i01, and 0.125 to
                // i10 and i11.
                const double s = (1 - fy) * ((1 - fx) * i00 + fx * i10) + fy * ((1 - fx) * i01 + fx * i11);
                // The three channels add up to one residual: differences of 3, -4 and 5 give 12,
                // and the minimiser squares that total.
                residuals[j] += std::fabs(channel(first[x]) - s);
            }
            sum += residuals[j];
        }
    }
    if (verbose)
        std::cout << "oneRes[" << j << "] : " << (j > 0 ? sum / j : 0.0) << std::endl;
    return sum;
}

void CtvImageRegistration::RegistrationResiduals(void* registration, int32_t, int32_t, const double* x,
    double* residuals)
{
    // The two unnamed counts are not needed, since ComputeResiduals takes the count from the
    // object's own m.
    const CtvImageRegistration& self = *static_cast<const CtvImageRegistration*>(registration);
    CtvMatrix33 t;
    self.BuildTransform(x, t);
    const double sum = self.ComputeResiduals(t, residuals);
    if (self.verbose) {
        if (self.txFree != 0.0)
            std::cout << "Tx = " << x[self.txIndex] << std::endl;
        if (self.tyFree != 0.0)
            std::cout << "Ty = " << x[self.tyIndex] << std::endl;
        if (self.alphaFree != 0.0)
            std::cout << "Alpha = " << x[self.alphaIndex] << std::endl;
        std::cout << "oneRes = " << sum << std::endl;
    }
}

void CtvImageRegistration::RegistrationTrace(int32_t m, int32_t, const double*, const double* residuals,
    const double*)
{
    double squares = 0.0;
    for (int32_t i = 0; i < m; ++i)
        squares += residuals[i] * residuals[i];
    // Not the same measure as averageResidual, which is a plain mean: residuals 3 and 4 print
    // about 3.54 here but average 3.5.
    std::cerr << "Average residual: " << std::sqrt(squares / m) << std::endl;
}

bool CtvImageRegistration::Register(double tx0, bool freeTx, double ty0, bool freeTy, double alpha0, bool freeAlpha)
{
    // Cleared first so that a parameter freed by an earlier call does not stay free.
    txFree = 0.0;
    tyFree = 0.0;
    alphaFree = 0.0;
    averageResidual = 0.0;
    double parameters[3];
    int32_t n = 0;
    // Free parameters are packed without gaps in the order tx, ty, alpha. With only ty and alpha
    // free, tyIndex is 0, alphaIndex is 1 and n is 2.
    if (freeTx) {
        txIndex = n;
        parameters[n++] = tx0;
        txFree = 1.0;
    }
    if (freeTy) {
        tyIndex = n;
        parameters[n++] = ty0;
        tyFree = 1.0;
    }
    if (freeAlpha) {
        alphaIndex = n;
        parameters[n++] = alpha0;
        alphaFree = 1.0;
    }
    // Must precede the minimiser, because BuildTransform reads the fixed parameters from these
    // fields.
    tx = tx0;
    ty = ty0;
    alpha = alpha0;
    const int width = m_first.GetWidth();
    const int height = m_first.GetHeight();
    if (width != m_second.GetWidth() || height != m_second.GetHeight())
        return false;
    // The region leaves a tenth of each side out, and what the starting translation moves outside.
    const int64_t shiftX = TruncToInt(tx0);
    const int64_t shiftY = TruncToInt(ty0);
    // For width 1000, tx0 = 50 gives columns 100 to 850, and tx0 = -50 gives 150 to 900. The
    // starting rotation plays no part.
    const double startX = kBorderFraction * width + std::max<int64_t>(0, -shiftX);
    const double endX = std::min<int64_t>(width, width - shiftX) - kBorderFraction * width;
    const double startY = kBorderFraction * height + std::max<int64_t>(0, -shiftY);
    const double endY = std::min<int64_t>(height, height - shiftY) - kBorderFraction * height;
    x0 = TruncToInt(startX);
    x1 = TruncToInt(endX);
    y0 = TruncToInt(startY);
    y1 = TruncToInt(endY);
    if (x1 <= x0 || y1 <= y0)
        return false;
    const int64_t count = (int64_t(y1) - y0) * (int64_t(x1) - x0);
    if (count <= kSmallestRegion)
        return false;
    m = static_cast<int32_t>(count);
    std::vector<double> residuals(static_cast<size_t>(m));
    // No element of parameters has been set in this case, and none is read, because all three
    // flags are 0.
    if (n == 0) {
        // Nothing to estimate: the residuals of the given motion.
        RegistrationResiduals(this, m, n, parameters, residuals.data());
    } else if (!miniMinimizeWithData(m, n, parameters, residuals.data(), RegistrationResiduals, this,
                   RegistrationTrace, xtol, nprint)
        || !std::all_of(parameters, parameters + n, [](double p) { return std::isfinite(p); })) {
        return false;  // no motion was found: the fields keep the starting values
    }
    // Only free parameters have a slot in the vector; the index of a fixed one may be left from an
    // earlier call.
    if (freeTx)
        tx = parameters[txIndex];
    if (freeTy)
        ty = parameters[tyIndex];
    if (freeAlpha)
        alpha = parameters[alphaIndex];
    if (verbose) {
        std::cout << "Tx = " << tx << std::endl;
        std::cout << "Ty = " << ty << std::endl;
        std::cout << "Alpha = " << alpha << std::endl;
    }
    double sum = 0.0;
    for (double r : residuals)
        sum += r;
    // Pixels that fell outside the second image count as 0: with m = 200, 50 outside and the
    // others at 8, the mean is 6.
    averageResidual = sum / m;
    return true;
}
