// Alignment of two colour images of one size by a 2D rigid motion (translation tx, ty and rotation
// alpha) that minimises the per-pixel colour differences between the first image and the second
// resampled through the motion, over a central region, by least squares with finite-difference
// derivatives. Any of the three parameters can be held fixed.
#pragma once

#include <cstdint>

class CtvMatrix33;
struct CtvColor;
template <class P>
class CtvImageT;

class CtvImageRegistration {
public:
    double xtol = 0.001;  // step tolerance of the minimiser
    int32_t nprint = -1;  // trace interval of the minimiser; never when <= 0
    double tx = 0.0;  // pixels, along columns
    double ty = 0.0;  // pixels, along rows
    double alpha = 0.0;  // radians
    // 1.0 when the parameter is estimated by the current registration, else 0.0.
    double txFree = 0.0;
    double tyFree = 0.0;
    double alphaFree = 0.0;
    double averageResidual = 0.0;  // mean of the final per-pixel residuals
    // Place of each free parameter in the minimiser's parameter vector.
    int32_t txIndex = 0;
    int32_t tyIndex = 0;
    int32_t alphaIndex = 0;
    // The sample region (end column and end row exclusive) and its residual count.
    int32_t x0 = 0;
    int32_t x1 = 0;
    int32_t y0 = 0;
    int32_t y1 = 0;
    int32_t m = 0;
    bool verbose = false;  // print the parameters and residual sums as the minimiser goes

    // The images stay the caller's and must outlive the object.
    CtvImageRegistration(const CtvImageT<CtvColor>& first, const CtvImageT<CtvColor>& second);
    virtual ~CtvImageRegistration() = default;

    // Estimates the free parameters from the given values; fixed ones keep theirs. Results in tx,
    // ty, alpha and averageResidual. False when the images differ in size, when the region that the
    // starting translation leaves holds 100 pixels or fewer, or when the minimiser fails. With no
    // free parameter the residuals are evaluated once at the given values.
    bool Register(double tx0, bool freeTx, double ty0, bool freeTy, double alpha0, bool freeAlpha);

    // The motion of a parameter vector: free parameters from it, fixed ones from the fields.
    // T maps a first-image pixel (x, y) to the second-image position (T00 x + T01 y + T02,
    // T10 x + T11 y + T12).
    void BuildTransform(const double* parameters, CtvMatrix33& t) const;
    // Fills the m residuals (the summed absolute colour differences of each region pixel; 0 where
    // the motion leaves the second image) and returns their sum.
    double ComputeResiduals(const CtvMatrix33& t, double* residuals) const;

    // The minimiser's callbacks: residuals of the registration `registration` points to, and the
    // trace (the RMS residual on the standard error stream).
    static void RegistrationResiduals(void* registration, int32_t m, int32_t n, const double* x, double* residuals);
    static void RegistrationTrace(int32_t m, int32_t n, const double* x, const double* residuals,
        const double* jacobian);

private:
    const CtvImageT<CtvColor>& m_first;
    const CtvImageT<CtvColor>& m_second;
};
