// Least-median-of-squares fitting of a plane homography, exactly through four correspondences.
#pragma once

#include "CtvImageLMSGeneric.h"
#include "CtvMatrix33.h"

class CtvImageLMSHomog : public CtvImageLMSGeneric<CtvMatrix33> {
public:
    CtvMatrix33 sampleModel;  // identity until a fit succeeds
    CtvMatrix33 resultModel;

    CtvImageLMSHomog();
    CtvImageLMSHomog(int32_t samples, int32_t threshold, int32_t quantileDivisor);

    // False on the homography's vanishing line (w = 0, or not a number).
    bool Apply(const CtvVect2<double>& p, CtvVect2<double>& out, bool useResult) override;
    // The homography with h33 = 1 that carries the four first points exactly onto the four second
    // ones. Fails, leaving the sample model the identity, when the points are too degenerate for
    // it (coincident, or three on one line).
    bool Fit(const std::vector<CtvVect2<double>>& first, const std::vector<CtvVect2<double>>& second,
        bool storeResult) override;
    void GetResult(CtvMatrix33& out) override;
    std::unique_ptr<CtvImageLMSGeneric<CtvMatrix33>> NewSampleScorer() const override;
};
