/*
 * Refines a match position pB in image B for a point pA of image A, either directly or with a
 * template of A resampled under a rotation and a scale about pA. In the rotated mode TemplateFor
 * makes or reuses a patch, RefineMatchCached moves the position and ScoreWindowPair rates it; a
 * score below the threshold starts SearchLevel, called level by level with shrinking steps. The
 * best score carries over from level to level, while the position restarts from the first
 * refinement. The template extents fix both the patch size and the template point inside it, so
 * those two formulas must agree.
 */
#include "CtvMatchRefiner.h"

#include <algorithm>
#include <cmath>

#include "CorrelationScores.h"
#include "image/CtvImageT.h"
#include "TruncToInt.h"

namespace {

using Gray8Image = CtvImageT<CtvGrayT<unsigned char>>;

// The patch reaches this far beyond the template on every side: the LoG margin of 8 and the one
// pixel the interpolation reads.
constexpr int kPatchMargin = 9;
constexpr int32_t kCandidateMargin = 2;  // search margins of every candidate of the search

// Needs 0 <= u < width and 0 <= v < height, which Warp ensures, because the whole-number case
// reads without clamping. In the last column or row there is no neighbour to blend with, so the
// pixel at the truncated position is taken. The blend is truncated, not rounded: 100.9 becomes
// 100.
unsigned char SampleGray(const Gray8Image& image, double u, double v)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int x = static_cast<int>(u);
    const int y = static_cast<int>(v);
    const double fx = u - x;
    const double fy = v - y;
    if (fx == 0 && fy == 0)
        return image.Row(y)[x].value;
    if (x < width - 1 && y < height - 1) {
        const CtvGrayT<unsigned char>* upper = image.Row(y) + x;
        const CtvGrayT<unsigned char>* lower = image.Row(y + 1) + x;
        return static_cast<unsigned char>(((1 - fx) * upper[0].value + fx * upper[1].value) * (1 - fy)
            + fy * (fx * lower[1].value + (1 - fx) * lower[0].value));
    }
    return image.Row(std::min(y, height - 1))[std::min(x, width - 1)].value;
}

// Walks the output and looks up the source, so every output pixel is visited once and no holes
// arise. The bounds are strict: a pixel that lands exactly on u = 0 or v = 0 is not sampled and
// keeps the value the new image started with.
template <class P, class Sample>
CtvImageT<P>* Warp(const CtvImageT<P>& image, int x0, int y0, int width, int height, const double t[6], Sample sample)
{
    auto* out = new CtvImageT<P>(width, height, true);
    for (int m = 0; m < out->GetHeight(); ++m) {
        P* row = out->Row(m);
        for (int i = 0; i < out->GetWidth(); ++i) {
            const double x = x0 + i;
            const double y = y0 + m;
            const double u = t[0] * x + t[1] * y + t[2];
            const double v = t[3] * x + t[4] * y + t[5];
            if (u > 0 && u < image.GetWidth() && v > 0 && v < image.GetHeight())
                row[i] = sample(image, u, v);
        }
    }
    return out;
}

// The transform of a rotation by `angle` and a scale about (cx, cy): (X, Y) goes to
// c + scale R(angle) ((X, Y) - c).
void RotationAbout(double cx, double cy, double angle, double scale, double t[6])
{
    // The translation is the centre minus the turned and scaled centre, which keeps the centre in
    // place. For a quarter turn about (10, 20) at scale 1, c = 0 and s = 1 give t[2] = 30 and t[5]
    // = 10, and (10, 20) maps to (-20 + 30, 10 + 10), itself.
    const double c = scale * std::cos(angle);
    const double s = scale * std::sin(angle);
    t[0] = c;
    t[1] = -s;
    t[2] = (1 - c) * cx + s * cy;
    t[3] = s;
    t[4] = c;
    t[5] = (1 - c) * cy - s * cx;
}

// Keeps the sign of v, so -1.25 gives -0.25. This pairs with the truncation of pA in TemplateFor:
// whole part and fraction add up to the coordinate again.
double Fraction(float v)
{
    return v - std::trunc(v);
}

}  // namespace

CtvImage* WarpPatch(const CtvImage& image, int x0, int y0, int width, int height, const double transform[6])
{
    // The pixel type decides the static_cast, so it must agree with the actual class of the image.
    switch (image.GetPixelType()) {
    case CtvImage::kRGB8:
        return Warp(static_cast<const CtvImageT<CtvColor>&>(image), x0, y0, width, height, transform,
            [](const CtvImageT<CtvColor>& source, double u, double v) { return source.GetInterpolatedPixel(u, v); });
    case CtvImage::kGray8:
        return Warp(static_cast<const Gray8Image&>(image), x0, y0, width, height, transform,
            [](const Gray8Image& source, double u, double v) { return CtvGrayT<unsigned char>(SampleGray(source, u, v)); });
    default:
        return nullptr;
    }
}

CtvMatchRefiner::CtvMatchRefiner(int32_t bypass_, int32_t subdivisions_, int32_t top_, int32_t bottom_,
    int32_t right_, int32_t left_, int32_t marginTop_, int32_t marginBottom_, int32_t marginRight_,
    int32_t marginLeft_, unsigned char useLoG_, double angleStep_, int32_t angleCount_, double scaleStep_,
    int32_t scaleCount_, int32_t angleLevels_, int32_t scaleLevels_, double scoreThreshold_)
    : bypass(bypass_), subdivisions(subdivisions_), top(top_), bottom(bottom_), right(right_), left(left_),
      marginTop(marginTop_), marginBottom(marginBottom_), marginRight(marginRight_), marginLeft(marginLeft_),
      useLoG(useLoG_), angleStep(angleStep_), angleCount(angleCount_), scaleStep(scaleStep_), scaleCount(scaleCount_),
      angleLevels(angleLevels_), scaleLevels(scaleLevels_), scoreThreshold(scoreThreshold_)
{
}

CtvMatchRefiner::~CtvMatchRefiner()
{
    ClearCache();
}

void CtvMatchRefiner::ClearCache()
{
    m_cache.clear();
}

SubPixelMatchSettings CtvMatchRefiner::Settings(int32_t margin) const
{
    return {subdivisions, top, bottom, right, left, margin, margin, margin, margin, useLoG};
}

SubPixelMatchSettings CtvMatchRefiner::Settings() const
{
    return {subdivisions, top, bottom, right, left, marginTop, marginBottom, marginRight, marginLeft, useLoG};
}

bool CtvMatchRefiner::Refine(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB)
{
    // Tested before the pixel types, so a bypassed refiner reports success even for images of
    // different types.
    if (bypass != 0)
        return true;
    const int type = imageA.GetPixelType();
    if (type != imageB.GetPixelType())
        return false;
    if (type == CtvImage::kRGB8)
        return RefineMatchColor(static_cast<const CtvImageT<CtvColor>&>(imageA),
            static_cast<const CtvImageT<CtvColor>&>(imageB), pA, pB, Settings());
    if (type == CtvImage::kGray8)
        return RefineMatchGray(static_cast<const Gray8Image&>(imageA), static_cast<const Gray8Image&>(imageB), pA, pB,
            Settings());
    return false;
}

// The returned patch belongs to the cache and stays valid until ClearCache. Adding further
// templates does not move it, since the map holds pointers to separately allocated images.
const CtvImage* CtvMatchRefiner::TemplateFor(const CtvImage& imageA, CtvVect2<float> pA, double angle, double scale)
{
    // A NaN compares as neither less nor greater than another key, which would break the ordering
    // of the map and could return a wrong template.
    if (!std::isfinite(angle) || !std::isfinite(scale))
        return nullptr;
    const std::pair<double, double> key(angle, scale);
    const auto found = m_cache.find(key);
    if (found != m_cache.end())
        return found->second.get();
    double t[6];
    RotationAbout(pA.x, pA.y, angle, scale, t);
    // The patch starts at the truncated pA minus the extent and the margin. With pA.x = 100.25 and
    // left = right = 5 it starts at column 86 and is 29 wide, and pA lies at 5 + 9 + 0.25 = 14.25
    // inside it, the value the callers compute as templatePoint.
    std::unique_ptr<CtvImage> patch(WarpPatch(imageA, TruncToInt(pA.x) - left - kPatchMargin,
        TruncToInt(pA.y) - top - kPatchMargin, left + right + 2 * kPatchMargin + 1,
        top + bottom + 2 * kPatchMargin + 1, t));
    if (!patch)
        return nullptr;
    return m_cache.emplace(key, std::move(patch)).first->second.get();
}

bool CtvMatchRefiner::RefineRotated(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA,
    CtvVect2<float>& pB, bool searchAngle, double& angle, bool searchScale, double& scale,
    const SubPixelMatchSettings& settings, float& score)
{
    // These values stay in the object for later calls, Refine included. The search steps, counts,
    // levels and threshold are not part of `settings` and keep their values.
    subdivisions = settings.subdivisions;
    top = settings.top;
    bottom = settings.bottom;
    right = settings.right;
    left = settings.left;
    marginTop = settings.marginTop;
    marginBottom = settings.marginBottom;
    marginRight = settings.marginRight;
    marginLeft = settings.marginLeft;
    useLoG = settings.useLoG;
    return RefineRotated(imageA, imageB, pA, pB, searchAngle, angle, searchScale, scale, score);
}

// Does not look at bypass. First refines and scores with the given angle and scale, then runs the
// search levels if they are needed.
bool CtvMatchRefiner::RefineRotated(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA,
    CtvVect2<float>& pB, bool searchAngle, double& angle, bool searchScale, double& scale, float& score)
{
    // Emptied only here, before a patch pointer is taken, and not during the search, where `patch`
    // still points into the cache. With the default counts and levels a search over both
    // parameters tries 5 x 96 = 480 candidates, so the cache can grow well past the limit within
    // one call.
    if (m_cache.size() > kMaximumCachedTemplates)
        ClearCache();
    const CtvImage* patch = TemplateFor(imageA, pA, angle, scale);
    if (!patch)
        return false;
    // The template point inside the patch.
    const CtvVect2<float> templatePoint(static_cast<float>(left + kPatchMargin + Fraction(pA.x)),
        static_cast<float>(top + kPatchMargin + Fraction(pA.y)));
    FloatImage templates[3];
    FloatImage searches[3];
    // Works on a copy, so a failed first refinement leaves the caller's pB alone.
    CtvVect2<float> position = pB;
    if (!RefineMatchCached(*patch, templates, false, imageB, searches, false, templatePoint, position, Settings()))
        return false;
    pB = position;
    // The extents go in as left, top, right, bottom here, whereas SubPixelMatchSettings lists them
    // as top, bottom, right, left.
    float best = ScoreWindowPair(*patch, templatePoint, imageB, pB, left, top, right, bottom);
    bool result = true;
    if (best < scoreThreshold && (searchAngle || searchScale)) {
        const int levels = std::max(angleLevels, scaleLevels);
        const CtvVect2<float> first = pB;
        CtvVect2<float> final = first;
        double angleStepNow = angleStep;
        double scaleStepNow = scaleStep;
        // Runs levels + 1 times, the last without shrinking afterwards. With the defaults the
        // angle step goes from 0.017 to about 0.0024 after the first level; six such steps reach
        // 0.0146, which fills the gap up to the neighbouring angle of the level before.
        for (int level = 0; level <= levels; ++level) {
            bool improved = false;
            if (!SearchLevel(imageA, imageB, pA, pB, searchAngle, angle, searchScale, scale, angleStepNow, scaleStepNow,
                    best, improved, templates, searches)) {
                // SearchLevel writes angle and scale only when it completes, so they still hold
                // the previous level's result, but `best` may already include candidates of the
                // failed level.
                pB = first;
                result = false;
                break;
            }
            // A level without improvement returns pB at its start, the first refinement's
            // position. Copying that would lose the better position an earlier level found.
            if (improved)
                final = pB;
            if (level < levels) {
                // Every level starts from the first refinement's position, around the angle and
                // scale the last one left.
                pB = first;
                // The two steps stop shrinking independently. With angleLevels 2 and scaleLevels 4
                // the angle step is divided after levels 0, 1 and 2 and then stays, while the
                // scale step goes on shrinking.
                if (level <= angleLevels)
                    angleStepNow /= angleCount;
                if (level <= scaleLevels)
                    scaleStepNow /= scaleCount;
            }
        }
        if (result)
            pB = final;
    }
    score = best;
    return result;
}

bool CtvMatchRefiner::SearchLevel(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA,
    CtvVect2<float>& pB, bool searchAngle, double& angle, bool searchScale, double& scale, double angleStep_,
    double scaleStep_, float& best, bool& improved, FloatImage* templates, FloatImage* searches)
{
    // Every candidate refines its own copy of this position, so the result of one does not
    // influence the start of the next.
    const CtvVect2<float> start = pB;
    CtvVect2<float> bestPosition = start;
    double bestAngle = angle;
    double bestScale = scale;
    const CtvVect2<float> templatePoint(static_cast<float>(left + kPatchMargin + Fraction(pA.x)),
        static_cast<float>(top + kPatchMargin + Fraction(pA.y)));
    const SubPixelMatchSettings candidateSettings = Settings(kCandidateMargin);
    auto candidate = [&](double a, double s) {
        const CtvImage* patch = TemplateFor(imageA, pA, a, s);
        CtvVect2<float> position = start;
        if (!patch
            || !RefineMatchCached(*patch, templates, false, imageB, searches, false, templatePoint, position,
                candidateSettings))
            return false;
        const float sc = ScoreWindowPair(*patch, templatePoint, imageB, position, left, top, right, bottom);
        // Strictly greater: among equal scores the first one found wins. `best` comes from the
        // caller, so a candidate must also beat the earlier levels to set `improved`.
        if (sc > best) {
            best = sc;
            bestPosition = position;
            bestAngle = a;
            bestScale = s;
            improved = true;
        }
        return true;
    };
    // The row and the column through the current values are not tried again.
    if (searchAngle && searchScale) {
        // With counts 7 and 5 this tries 12 x 8 = 96 pairs. If either count is 1 the grid is empty
        // and the level succeeds without trying anything.
        for (int i = -(angleCount - 1); i <= angleCount - 1; ++i)
            for (int j = -(scaleCount - 1); j <= scaleCount - 1; ++j)
                if (i != 0 && j != 0 && !candidate(angle + i * angleStep_, scale + j * scaleStep_))
                    return false;
    } else if (searchAngle) {
        for (int i = -(angleCount - 1); i <= angleCount - 1; ++i)
            if (i != 0 && !candidate(angle + i * angleStep_, 1.0))
                return false;
    } else if (searchScale) {
        for (int j = -(scaleCount - 1); j <= scaleCount - 1; ++j)
            if (j != 0 && !candidate(0.0, scale + j * scaleStep_))
                return false;
    }
    // Written only after the loops, because they compute each candidate from `angle` and `scale`;
    // an earlier update would shift the centre of the grid midway.
    pB = bestPosition;
    if (searchAngle)
        angle = bestAngle;
    if (searchScale)
        scale = bestScale;
    return true;
}

bool RefineMatchOnce(const CtvImage& imageA, const CtvImage& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
    bool searchAngle, double& angle, bool searchScale, double& scale, int32_t subdivisions, int32_t top,
    int32_t bottom, int32_t right, int32_t left, int32_t marginTop, int32_t marginBottom, int32_t marginRight,
    int32_t marginLeft, unsigned char useLoG, double angleStep, int32_t angleCount, double scaleStep,
    int32_t scaleCount, int32_t angleLevels, int32_t scaleLevels, double scoreThreshold, float& score)
{
    // The refiner lives for this call only, so the cache cannot carry templates over to another
    // point or image.
    CtvMatchRefiner refiner(0, subdivisions, top, bottom, right, left, marginTop, marginBottom, marginRight, marginLeft,
        useLoG, angleStep, angleCount, scaleStep, scaleCount, angleLevels, scaleLevels, scoreThreshold);
    if (searchAngle || searchScale)
        return refiner.RefineRotated(imageA, imageB, pA, pB, searchAngle, angle, searchScale, scale, score);
    // The plain refinement leaves `angle`, `scale` and `score` as the caller passed them.
    return refiner.Refine(imageA, imageB, pA, pB);
}
