// Least-median-of-squares fitting of a model T that carries points of a first image onto their
// partners in a second image, when many of the correspondences may be wrong.
//
// The model is fitted exactly to many small samples of the correspondences (every subset when
// there are few, reproducible random ones otherwise); each fit is scored by a low quantile of the
// squared transfer errors of all correspondences, and the best sample wins. Optionally the
// correspondences are then classified against a squared-error threshold and the outliers erased
// from the second image's points.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/CtvVect2.h"

// Samples of correspondence indices: sample s holds indices[s·sampleSize .. s·sampleSize +
// sampleSize - 1], ascending.
struct CtvImageLMSSampleTable {
    int32_t sampleSize = 0;
    int32_t storedCount = 0;
    std::vector<int32_t> indices;
};

template <class T>
class CtvImageLMSGeneric {
public:
    // Point id -> position in pixels; the correspondences are the ids present in both maps.
    using PointMap = std::map<int32_t, CtvVect2<double>>;

    int32_t sampleSize;  // correspondences per sample: 2, 3 or 4
    int32_t sampleCount;  // samples requested
    double threshold;  // squared transfer error, in square pixels, from which a point is an outlier
    int32_t quantileDivisor;  // the score is the error of rank N / quantileDivisor (0 = smallest)
    // Results of the last classification.
    int32_t inlierCount;
    int32_t outlierCount;
    double rmsResidual;

    // 1000 samples, threshold 9, the median.
    CtvImageLMSGeneric();
    CtvImageLMSGeneric(int32_t samples, int32_t threshold, int32_t quantileDivisor);
    virtual ~CtvImageLMSGeneric() = default;

    // Maps a first-image point through the sample model or, with useResult, the result model; false
    // when the point has no image.
    virtual bool Apply(const CtvVect2<double>& p, CtvVect2<double>& out, bool useResult) = 0;
    // Fits the sample model exactly to the first sampleSize entries of the two lists; with
    // storeResult the result model becomes a copy of it.
    virtual bool Fit(const std::vector<CtvVect2<double>>& first, const std::vector<CtvVect2<double>>& second,
        bool storeResult) = 0;
    virtual void GetResult(T& out) = 0;
    // A copy whose sample model another thread may fit and apply, leaving this one's alone; null
    // (the default) scores the samples one after the other on the calling thread.
    virtual std::unique_ptr<CtvImageLMSGeneric> NewSampleScorer() const { return nullptr; }

    // The best sample's fit becomes the result model. With classify, the outliers are erased from
    // second and the statistics are recorded; second is left alone otherwise. False, with both maps
    // untouched, when the sample size is not supported, first holds fewer points than a sample, or
    // no sample gives a fit with a finite score.
    bool Compute(const PointMap& first, PointMap& second, bool classify);
    // Fills the table with min(count, C) distinct samples of table.sampleSize indices below n, C
    // being the number of such subsets: all of them in a fixed order when count >= C, otherwise
    // random ones drawn from CrtRandom reseeded with 42, so that equal inputs give equal samples.
    void GenerateSamples(int32_t count, CtvImageLMSSampleTable& table, int32_t n);
};

// The two models in use are compiled once, in CtvImageLMSGeneric.cpp.
class CtvMatrix33;
class CtvDisto1Camera;
extern template class CtvImageLMSGeneric<CtvMatrix33>;
extern template class CtvImageLMSGeneric<CtvDisto1Camera>;
