// Least-median-of-squares fitting of a pure rotation between two views taken with one camera
// (same intrinsics and distortion), exactly through two correspondences.
#pragma once

#include "CtvDisto1Camera.h"
#include "CtvImageLMSGeneric.h"

class CtvImageLMSCam : public CtvImageLMSGeneric<CtvDisto1Camera> {
public:
    CtvDisto1Camera resultCamera;
    CtvDisto1Camera sampleCamera;
    // Supplies the intrinsics and distortion of both views; its orientation is not used.
    CtvDisto1Camera referenceCamera;

    CtvImageLMSCam();
    // Quantile divisor 2; all three cameras start as copies of camera.
    CtvImageLMSCam(int32_t samples, int32_t threshold, const CtvDisto1Camera& camera);

    // The second-image pixel that sees the same direction as first-image pixel p. Always true.
    bool Apply(const CtvVect2<double>& p, CtvVect2<double>& out, bool useResult) override;
    // The rotation that turns the rays of the two first points onto those of the two second
    // points (the first exactly, the second into its plane). Always true.
    bool Fit(const std::vector<CtvVect2<double>>& first, const std::vector<CtvVect2<double>>& second,
        bool storeResult) override;
    // Frame, intrinsics and distortion of the result camera.
    void GetResult(CtvDisto1Camera& out) override;
};
