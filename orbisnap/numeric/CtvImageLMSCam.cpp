/*
 * Gives the least-median-of-squares base its rotation model. Fit turns two point pairs into a
 * rotated copy of the reference camera, and Apply sends a pixel out as a ray and back through the
 * sample or result camera. Compute in the base scores sample fits, then calls Fit once more with
 * storeResult to keep the winner.
 */
#include "CtvImageLMSCam.h"

CtvImageLMSCam::CtvImageLMSCam()
{
    // The base's default constructor leaves 0 here, which Compute refuses.
    sampleSize = 2;
}

CtvImageLMSCam::CtvImageLMSCam(int32_t samples, int32_t threshold_, const CtvDisto1Camera& camera)
    : CtvImageLMSGeneric<CtvDisto1Camera>(samples, threshold_, 2), resultCamera(camera), sampleCamera(camera),
      referenceCamera(camera)
{
    sampleSize = 2;
}

bool CtvImageLMSCam::Apply(const CtvVect2<double>& p, CtvVect2<double>& out, bool useResult)
{
    const CtvDisto1Camera& camera = useResult ? resultCamera : sampleCamera;
    // The first image's ray, in the model camera's own axes, turned by the model's rotation.
    out = camera.DirectionToPixel(CtvDisto1Camera::UnprojectFromImage(camera, p));
    return true;
}

bool CtvImageLMSCam::Fit(const std::vector<CtvVect2<double>>& first, const std::vector<CtvVect2<double>>& second,
    bool storeResult)
{
    if (first.size() < 2 || second.size() < 2)
        return false;
    const CtvDisto1Camera& c = referenceCamera;
    const CtvVect3<double> r1 = CtvDisto1Camera::UnprojectFromImage(c, first[0]);
    const CtvVect3<double> r2 = CtvDisto1Camera::UnprojectFromImage(c, first[1]);
    const CtvMatrix33 rotation = CtvDisto1Camera::RotationFromPixels(c, second[0], second[1], r1, r2);
    const CtvMatrix23& k = c.intrinsics;
    // The fourth argument is a ratio: k00 = 1000 and k11 = 1010 give 1.01.
    sampleCamera = CtvDisto1Camera(CtvMatrix34(rotation, CtvVect3<double>()), CtvVect2<double>(k.k02, k.k12), k.k00,
        k.k11 / k.k00, c.distortion);
    if (storeResult)
        resultCamera = sampleCamera;
    return true;
}

void CtvImageLMSCam::GetResult(CtvDisto1Camera& out)
{
    out = resultCamera;
}
