// The sub-pixel window matcher with its settings in one object, and a second mode for images
// turned or scaled against each other: the template around pA is resampled with a rotation and a
// scale about pA, matched into B and scored by normalised correlation; below a score threshold a
// coarse-to-fine grid search over the angle, the scale or both looks for the rotation and scale
// that score best, refining the match position for every candidate.
//
// Resampled templates are cached by (angle, scale), compared exactly. A cache holds templates of
// one image A and one point pA only: a refiner serves one point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>

#include "image/CtvGrayT.h"
#include "core/CtvVect2.h"
#include "SubPixelMatching.h"

class CtvImage;
template <class P>
class CtvImageT;

class CtvMatchRefiner {
public:
    // A refiner's cache is emptied when a rotated refinement starts with more templates than this.
    static constexpr size_t kMaximumCachedTemplates = 500;

    int32_t bypass = 0;  // non-zero: Refine succeeds at once, leaving pB as it is
    int32_t subdivisions = 8;
    int32_t top = 5, bottom = 5, right = 5, left = 5;  // template extents
    // Search margins of the plain refinement and of the first rotated one (the search's candidates
    // use 2 on every side).
    int32_t marginTop = 10, marginBottom = 10, marginRight = 10, marginLeft = 10;
    unsigned char useLoG = 1;
    double angleStep = 0.017;  // radians, at the first level of the search
    int32_t angleCount = 7;  // offsets -(count - 1) .. count - 1 steps; the step shrinks by count per level
    double scaleStep = 0.01;
    int32_t scaleCount = 5;
    int32_t angleLevels = 4;  // the last level after which the angle step still shrinks
    int32_t scaleLevels = 4;
    // A first score at or above it ends a rotated refinement without search. Scores never exceed 1,
    // so the default always searches.
    double scoreThreshold = 2.0;

    CtvMatchRefiner() = default;
    CtvMatchRefiner(int32_t bypass, int32_t subdivisions, int32_t top, int32_t bottom, int32_t right, int32_t left,
        int32_t marginTop, int32_t marginBottom, int32_t marginRight, int32_t marginLeft, unsigned char useLoG,
        double angleStep, int32_t angleCount, double scaleStep, int32_t scaleCount, int32_t angleLevels,
        int32_t scaleLevels, double scoreThreshold);
    ~CtvMatchRefiner();
    CtvMatchRefiner(const CtvMatchRefiner&) = delete;
    CtvMatchRefiner& operator=(const CtvMatchRefiner&) = delete;

    // The plain sub-pixel refinement with this object's settings; false for images of different or
    // unsupported pixel types (8-bit RGB and 8-bit gray are refined) and when the refinement fails.
    bool Refine(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB);

    // Refines with the template turned by `angle` and scaled by `scale` about pA, then, when the
    // score is below the threshold and a search is asked, searches the angle (at scale 1), the scale
    // (at angle 0) or both. On success pB, the searched parameters and the score hold the best found.
    // A failed first refinement leaves everything as it was; a candidate that fails during the search
    // ends it with false, pB at the first refinement's position, the score the best so far, and the
    // angle and scale of the last completed level.
    bool RefineRotated(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
        bool searchAngle, double& angle, bool searchScale, double& scale, float& score);
    // The same after storing the extents, margins, subdivisions and LoG choice of `settings`.
    bool RefineRotated(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
        bool searchAngle, double& angle, bool searchScale, double& scale, const SubPixelMatchSettings& settings,
        float& score);

    void ClearCache();
    size_t GetCachedTemplateCount() const { return m_cache.size(); }

private:
    using FloatImage = CtvImageT<CtvGrayT<float>>;

    SubPixelMatchSettings Settings(int32_t margin) const;
    SubPixelMatchSettings Settings() const;
    // The template patch of A around pA for (angle, scale), from the cache or made and cached.
    // Null when A's pixel type cannot be resampled or the key is not a number.
    const CtvImage* TemplateFor(const CtvImage& imageA, CtvVect2<float> pA, double angle, double scale);
    bool SearchLevel(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
        bool searchAngle, double& angle, bool searchScale, double& scale, double angleStep_, double scaleStep_,
        float& best, bool& improved, FloatImage* templates, FloatImage* searches);

    std::map<std::pair<double, double>, std::unique_ptr<CtvImage>> m_cache;
};

// A new image of the source's pixel type (8-bit RGB or 8-bit gray; null for another) of
// width x height pixels: output pixel (i, m) is the source sampled bilinearly at
// (T0 X + T1 Y + T2, T3 X + T4 Y + T5) with X = x0 + i, Y = y0 + m, black where that lies outside
// the open rectangle (0, width) x (0, height) of the source. The caller owns the result.
CtvImage* WarpPatch(const CtvImage& image, int x0, int y0, int width, int height, const double transform[6]);

// A refiner with these settings (bypass 0) for one refinement: the rotated one when an angle or a
// scale search is asked (writing the score), the plain one otherwise.
bool RefineMatchOnce(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
    bool searchAngle, double& angle, bool searchScale, double& scale, int32_t subdivisions, int32_t top,
    int32_t bottom, int32_t right, int32_t left, int32_t marginTop, int32_t marginBottom, int32_t marginRight,
    int32_t marginLeft, unsigned char useLoG, double angleStep, int32_t angleCount, double scaleStep,
    int32_t scaleCount, int32_t angleLevels, int32_t scaleLevels, double scoreThreshold, float& score);
