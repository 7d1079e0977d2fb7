/*
 * Finds where a window around a point of image A fits best in image B, by the smallest sum of
 * squared differences, first at whole pixels and then at fractions of a pixel. The refinement
 * entry points all lead to Refine, which places a template and a search rectangle, fills working
 * images with colour samples or a LoG where these are needed, and searches them. The cached
 * variants leave those working images in the caller's arrays, so a later call can skip building
 * them. pB goes in as the starting guess and comes out as the match; a call that returns false
 * leaves it unchanged.
 */
#include "SubPixelMatching.h"

#include <algorithm>
#include <cfloat>
#include <type_traits>

#include "image/CtvImageT.h"
#include "RecursiveGaussian.h"
#include "TruncToInt.h"

namespace {

using SubPixelMatchingFloatImage = CtvImageT<CtvGrayT<float>>;
using SubPixelMatchingGray8Image = CtvImageT<CtvGrayT<unsigned char>>;

// Pixels kept free around the template and the search rectangle when the LoG is used; without it
// the margin is 0.
constexpr int kSubPixelMatchingLoGMargin = 8;
constexpr int kFractionalReach = 2;  // the fractional stage looks this far around the best placement

// Scores one whole-pixel placement and, if either step count is at least 2, also picks the best
// fraction (u, v) within that pixel. The fractional path reads one column and one row beyond width
// and height in both images, so the caller must leave room for them.
template <class S>
double Dissimilarity(int channels, const CtvImageT<CtvGrayT<S>>* templates, int tc, int tr,
    const CtvImageT<CtvGrayT<S>>* searches, int sc, int sr, int width, int height, int uSteps, int vSteps,
    double& u, double& v)
{
    u = 0.0;
    v = 0.0;
    // Whole-pixel scoring needs no neighbours, so it stays inside width by height and leaves u and
    // v at 0.
    if (uSteps < 2 && vSteps < 2) {
        double sum = 0.0;
        for (int ch = 0; ch < channels; ++ch)
            for (int r = 0; r < height; ++r) {
                const CtvGrayT<S>* t = templates[ch].Row(tr + r) + tc;
                const CtvGrayT<S>* s = searches[ch].Row(sr + r) + sc;
                for (int c = 0; c < width; ++c) {
                    const double d = double(s[c].value) - double(t[c].value);
                    sum += d * d;
                }
            }
        return sum;
    }
    // The SSD over the fractional offset (u, v) is a polynomial whose coefficients are these sums.
    double ee = 0, ae = 0, be = 0, geab = 0, aa = 0, bb = 0, ga = 0, gb = 0, gg = 0;
    // One residual at offset (u, v) is e + u*a + v*b + u*v*g. Squaring it and collecting powers of
    // u and v gives these nine sums; g*e and a*b share one sum because both belong to the term in
    // u*v.
    auto add = [&](double e, double a, double b, double g) {
        ee += e * e;
        ae += a * e;
        be += b * e;
        geab += g * e + a * b;
        aa += a * a;
        bb += b * b;
        ga += g * a;
        gb += g * b;
        gg += g * g;
    };
    for (int ch = 0; ch < channels; ++ch)
        for (int r = 0; r < height; ++r) {
            const CtvGrayT<S>* t0 = templates[ch].Row(tr + r) + tc;
            const CtvGrayT<S>* t1 = templates[ch].Row(tr + r + 1) + tc;
            const CtvGrayT<S>* s0 = searches[ch].Row(sr + r) + sc;
            const CtvGrayT<S>* s1 = searches[ch].Row(sr + r + 1) + sc;
            for (int c = 0; c < width; ++c) {
                // The template sample against the search window interpolated at (sc + u, s + v).
                const double s00 = s0[c].value, s10 = s0[c + 1].value, s01 = s1[c].value, s11 = s1[c + 1].value;
                // With s00 = 10, s10 = 14, s01 = 10, s11 = 14 and a template sample of 11, e = 1,
                // a = -4 and b = g = 0, so the residual vanishes at u = 0.25.
                add(t0[c].value - s00, s00 - s10, s00 - s01, s01 + s10 - s00 - s11);
                // The same offset modelled by moving the template instead: each pair of windows is
                // compared in both directions.
                const double t00 = t0[c].value, t10 = t0[c + 1].value, t01 = t1[c].value, t11 = t1[c + 1].value;
                // Moving the search window forward by (u, v) equals moving the template back by
                // it, so s11 is compared with the template interpolated at (1 - u, 1 - v), counted
                // from t00. Written from the corner t11, this has the same form in u and v and can
                // share the sums.
                add(s11 - t11, t11 - t01, t11 - t10, t01 + t10 - t11 - t00);
            }
        }
    // An axis with fewer than 2 steps is tried at fraction 0 alone, while the other one is still
    // subdivided.
    const int columnSteps = std::max(uSteps, 1);
    const int rowSteps = std::max(vSteps, 1);
    double best = DBL_MAX;
    for (int j = 0; j < rowSteps; ++j) {
        const double fv = double(j) / rowSteps;
        for (int k = 0; k < columnSteps; ++k) {
            const double fu = double(k) / columnSteps;
            // Each candidate costs one evaluation of the polynomial, however large the window,
            // since no pixel is read again.
            const double e = ee + 2 * fu * ae + 2 * fv * be + 2 * fu * fv * geab + fu * fu * aa + fv * fv * bb
                + 2 * fu * fu * fv * ga + 2 * fu * fv * fv * gb + fu * fu * fv * fv * gg;
            // The fractions stay below 1: four steps try 0, 0.25, 0.5 and 0.75, and the next whole
            // pixel belongs to the next placement. On a tie the first one tried wins.
            if (e < best) {
                best = e;
                u = fu;
                v = fv;
            }
        }
    }
    return best;
}

// Scans the placements from (c0, r0) at whole pixels, then scores the surroundings of the winner
// again with fractions. x and y come out in the coordinates of the search images, not relative to
// c0 and r0.
template <class S>
double Search(int channels, const CtvImageT<CtvGrayT<S>>* templates, int tc, int tr,
    const CtvImageT<CtvGrayT<S>>* searches, int c0, int r0, int columns, int rows, int width, int height,
    int uSteps, int vSteps, double& x, double& y)
{
    double best = DBL_MAX;
    // Keeps the result defined even if no score falls below DBL_MAX.
    x = c0;
    y = r0;
    double u = 0.0;
    double v = 0.0;
    // A search rectangle as large as the template still has its one placement.
    const int placementColumns = std::max(columns, 1);
    const int placementRows = std::max(rows, 1);
    for (int r = r0; r < r0 + placementRows; ++r)
        for (int c = c0; c < c0 + placementColumns; ++c) {
            const double e = Dissimilarity(channels, templates, tc, tr, searches, c, r, width, height, 1, 1, u, v);
            if (e < best) {
                best = e;
                x = c;
                y = r;
            }
        }
    if (uSteps <= 1 && vSteps <= 1)
        return best;
    // x and y still hold the whole-pixel winner here; it is saved because the loops below
    // overwrite them.
    const int hx = TruncToInt(x + 0.5);
    const int hy = TruncToInt(y + 0.5);
    // Fractional windows read one pixel beyond width and height: placements stop where that pixel
    // is the search image's last.
    const int searchWidth = searches[0].GetWidth();
    const int searchHeight = searches[0].GetHeight();
    // The ends are exclusive: a winner at 10 gives columns 8 to 11, hence offsets from 8 to just
    // under 12. The limits are those of the image and not of the rectangle passed in, so the
    // result may lie slightly outside that rectangle.
    const int firstColumn = std::max(0, hx - kFractionalReach);
    const int endColumn = std::min({hx + kFractionalReach, searchWidth, searchWidth - width});
    const int firstRow = std::max(0, hy - kFractionalReach);
    const int endRow = std::min({hy + kFractionalReach, searchHeight, searchHeight - height});
    // Fractional scores add two residuals per pixel and cannot be compared with the first stage's:
    // a constant difference of 1 over 10 by 10 pixels scores 100 there and 200 here. If no
    // placement has room for the extra pixel, the whole-pixel position stands and DBL_MAX is
    // returned.
    double best2 = DBL_MAX;
    for (int r = firstRow; r < endRow; ++r)
        for (int c = firstColumn; c < endColumn; ++c) {
            const double e =
                Dissimilarity(channels, templates, tc, tr, searches, c, r, width, height, uSteps, vSteps, u, v);
            if (e < best2) {
                best2 = e;
                x = c + u;
                y = r + v;
            }
        }
    return best2;
}

// The template's and the search rectangle's place in their images, as a refinement computes them.
struct Rectangles {
    int x0, y0, x1, y1;  // template, both ends included
    int sx0, sy0, sx1, sy1;  // search rectangle, both ends included
};

// Computes both rectangles and refuses those that don't fit; rect is written only on success. The
// template must fit as it is, whereas the search rectangle may be cut at the borders of B.
bool PlaceRectangles(int widthA, int heightA, int widthB, int heightB, CtvVect2<float> pA, CtvVect2<float> pB,
    const SubPixelMatchSettings& s, Rectangles& rect)
{
    // The sums are taken in 64 bits so that extreme points or settings can't overflow before the
    // range checks.
    const int64_t m = s.useLoG ? kSubPixelMatchingLoGMargin : 0;
    const int64_t ax = TruncToInt(pA.x);
    const int64_t ay = TruncToInt(pA.y);
    const int64_t bx = TruncToInt(pB.x);
    const int64_t by = TruncToInt(pB.y);
    const int64_t x0 = ax - s.left, x1 = ax + s.right, y0 = ay - s.top, y1 = ay + s.bottom;
    // With left = 7 and the LoG margin of 8, a point in column 15 is the first accepted, since x0
    // = 8. The extra 1 at the far ends keeps a pixel beyond the margin. Negative extents that turn
    // the rectangle inside out are refused too.
    if (!(x0 - m >= 0 && x1 + m + 1 < widthA && y0 - m >= 0 && y1 + m + 1 < heightA) || x1 < x0 || y1 < y0)
        return false;
    // Each end of the search rectangle is cut separately to B less the margin.
    auto clamp = [m](int64_t value, int size) {
        if (value < m)
            value = m;
        // The upper limit is applied last and so wins when the two conflict. For a size of 100 and
        // a margin of 8, values end up within 8 to 90.
        if (value >= size - m - 1)
            value = size - m - 2;
        return value;
    };
    const int64_t sx0 = clamp(bx - s.left - s.marginLeft, widthB);
    const int64_t sx1 = clamp(bx + s.right + s.marginRight, widthB);
    const int64_t sy0 = clamp(by - s.top - s.marginTop, heightB);
    const int64_t sy1 = clamp(by + s.bottom + s.marginBottom, heightB);
    // Cutting may leave less than the template needs. Equal sizes pass and leave a single
    // whole-pixel placement.
    if (!(sx1 - sx0 >= x1 - x0 && sy1 - sy0 >= y1 - y0))
        return false;
    // An image B too small for its margin would have pushed the rectangle's start before it.
    if (sx0 < m || sy0 < m)
        return false;
    rect = {int(x0), int(y0), int(x1), int(y1), int(sx0), int(sy0), int(sx1), int(sy1)};
    return true;
}

bool HasSize(const SubPixelMatchingFloatImage& image, int width, int height)
{
    return image.GetWidth() == width && image.GetHeight() == height;
}

// Allocates only when the size changes, so cached images are reused; their old samples remain
// until the caller overwrites them.
void SubPixelMatchingSizeTo(SubPixelMatchingFloatImage& image, int width, int height)
{
    if (!HasSize(image, width, height))
        image = SubPixelMatchingFloatImage(width, height, false);
}

// The working images of one rectangle of a colour or gray image: its LoG, or its colour samples.
template <class P>
bool BuildWorkingImages(const CtvImageT<P>& image, int x, int y, int width, int height, bool useLoG,
    SubPixelMatchingFloatImage* images)
{
    // Chosen at compile time, because each branch calls functions for its own pixel type.
    if constexpr (std::is_same_v<P, CtvColor>) {
        return useLoG ? LaplacianOfGaussianColor(image, x, y, images, width, height)
                      : CopyColorWindow(image, x, y, images, width, height);
    } else {
        // useLoG is not looked at for gray: Refine comes here with a gray image only when the LoG
        // is wanted. Only images[0] is filled.
        return LaplacianOfGaussianGray(image, x, y, images[0], width, height);
    }
}

// Returns true once a search has run, however poor the best score was, as the score is not passed
// on.
template <class P>
bool Refine(const CtvImageT<P>& imageA, SubPixelMatchingFloatImage* templates, bool templateReady, const CtvImageT<P>& imageB,
    SubPixelMatchingFloatImage* searches, bool searchReady, CtvVect2<float> pA, CtvVect2<float>& pB,
    const SubPixelMatchSettings& s)
{
    Rectangles rect;
    if (!PlaceRectangles(imageA.GetWidth(), imageA.GetHeight(), imageB.GetWidth(), imageB.GetHeight(), pA, pB, s,
            rect))
        return false;
    const int tw = rect.x1 - rect.x0 + 1;
    const int th = rect.y1 - rect.y0 + 1;
    const int sw = rect.sx1 - rect.sx0 + 1;
    const int sh = rect.sy1 - rect.sy0 + 1;
    constexpr bool kColour = std::is_same_v<P, CtvColor>;
    double ox = 0.0;
    double oy = 0.0;
    if (kColour || s.useLoG) {
        const int channels = kColour ? 3 : 1;
        // A ready image is checked for size alone. The caller must make sure that it was built
        // from the same image, rectangle and LoG setting.
        if (templateReady) {
            for (int ch = 0; ch < channels; ++ch)
                if (!HasSize(templates[ch], tw, th))
                    return false;
        } else if (!BuildWorkingImages(imageA, rect.x0, rect.y0, tw, th, s.useLoG != 0, templates)) {
            return false;
        }
        if (searchReady) {
            for (int ch = 0; ch < channels; ++ch)
                if (!HasSize(searches[ch], sw, sh))
                    return false;
        } else if (!BuildWorkingImages(imageB, rect.sx0, rect.sy0, sw, sh, s.useLoG != 0, searches)) {
            return false;
        }
        // The window is one pixel smaller than the template each way, so the neighbour read by the
        // fractional stage is the template image's own last column or row.
        SearchBestOffset(channels, templates, 0, 0, searches, 0, 0, sw - tw, sh - th, tw - 1, th - 1, s.subdivisions,
            s.subdivisions, ox, oy);
        // The working images start at their rectangles' corners, so sx0 is added back. With pA.x =
        // 20.3, x0 = 13, sx0 = 30 and ox = 4.25 the result is 41.55: the fraction of pA is kept.
        pB.x = static_cast<float>(double(pA.x) + rect.sx0 + ox - rect.x0);
        pB.y = static_cast<float>(double(pA.y) + rect.sy0 + oy - rect.y0);
    } else {
        if constexpr (!kColour) {
            // Plain gray samples are compared in the images themselves.
            SearchBestOffset8(1, &imageA, rect.x0, rect.y0, &imageB, rect.sx0, rect.sy0, sw - tw, sh - th, tw - 1,
                th - 1, s.subdivisions, s.subdivisions, ox, oy);
            // ox already counts from the left edge of image B here, so sx0 must not be added
            // again.
            pB.x = static_cast<float>(double(pA.x) + ox - rect.x0);
            pB.y = static_cast<float>(double(pA.y) + oy - rect.y0);
        }
    }
    return true;
}

}  // namespace

double WindowDissimilarity(int channels, const SubPixelMatchingFloatImage* templateImages, int templateColumn, int templateRow,
    const SubPixelMatchingFloatImage* searchImages, int searchColumn, int searchRow, int width, int height, int uSteps, int vSteps,
    double& u, double& v)
{
    return Dissimilarity(channels, templateImages, templateColumn, templateRow, searchImages, searchColumn, searchRow,
        width, height, uSteps, vSteps, u, v);
}

double WindowDissimilarity8(int channels, const SubPixelMatchingGray8Image* templateImages, int templateColumn, int templateRow,
    const SubPixelMatchingGray8Image* searchImages, int searchColumn, int searchRow, int width, int height, int uSteps, int vSteps,
    double& u, double& v)
{
    return Dissimilarity(channels, templateImages, templateColumn, templateRow, searchImages, searchColumn, searchRow,
        width, height, uSteps, vSteps, u, v);
}

double SearchBestOffset(int channels, const SubPixelMatchingFloatImage* templateImages, int templateColumn, int templateRow,
    const SubPixelMatchingFloatImage* searchImages, int searchColumn, int searchRow, int columns, int rows, int width, int height,
    int uSteps, int vSteps, double& x, double& y)
{
    return Search(channels, templateImages, templateColumn, templateRow, searchImages, searchColumn, searchRow, columns,
        rows, width, height, uSteps, vSteps, x, y);
}

double SearchBestOffset8(int channels, const SubPixelMatchingGray8Image* templateImages, int templateColumn, int templateRow,
    const SubPixelMatchingGray8Image* searchImages, int searchColumn, int searchRow, int columns, int rows, int width, int height,
    int uSteps, int vSteps, double& x, double& y)
{
    return Search(channels, templateImages, templateColumn, templateRow, searchImages, searchColumn, searchRow, columns,
        rows, width, height, uSteps, vSteps, x, y);
}

bool CopyColorWindow(const CtvImageT<CtvColor>& image, int column, int row, SubPixelMatchingFloatImage out[3], int width, int height)
{
    // The sums are widened so that a large column or width can't wrap around and pass the check.
    // On failure the output images keep their size and samples.
    if (width < 0 || height < 0 || column < 0 || row < 0 || int64_t(column) + width > image.GetWidth()
        || int64_t(row) + height > image.GetHeight())
        return false;
    for (int ch = 0; ch < 3; ++ch)
        SubPixelMatchingSizeTo(out[ch], width, height);
    for (int i = 0; i < height; ++i) {
        const CtvColor* in = image.Row(row + i) + column;
        CtvGrayT<float>* red = out[0].Row(i);
        CtvGrayT<float>* green = out[1].Row(i);
        CtvGrayT<float>* blue = out[2].Row(i);
        for (int j = 0; j < width; ++j) {
            red[j].value = in[j].r;
            green[j].value = in[j].g;
            blue[j].value = in[j].b;
        }
    }
    return true;
}

bool RefineMatchColorCached(const CtvImageT<CtvColor>& imageA, SubPixelMatchingFloatImage templateImages[3], bool templateReady,
    const CtvImageT<CtvColor>& imageB, SubPixelMatchingFloatImage searchImages[3], bool searchReady, CtvVect2<float> pA,
    CtvVect2<float>& pB, const SubPixelMatchSettings& settings)
{
    return Refine(imageA, templateImages, templateReady, imageB, searchImages, searchReady, pA, pB, settings);
}

// Without the LoG the images are compared directly, and the working images and both ready flags
// are ignored.
bool RefineMatchGrayCached(const SubPixelMatchingGray8Image& imageA, SubPixelMatchingFloatImage* templateImage, bool templateReady,
    const SubPixelMatchingGray8Image& imageB, SubPixelMatchingFloatImage* searchImage, bool searchReady, CtvVect2<float> pA, CtvVect2<float>& pB,
    const SubPixelMatchSettings& settings)
{
    return Refine(imageA, templateImage, templateReady, imageB, searchImage, searchReady, pA, pB, settings);
}

bool RefineMatchColor(const CtvImageT<CtvColor>& imageA, const CtvImageT<CtvColor>& imageB, CtvVect2<float> pA,
    CtvVect2<float>& pB, const SubPixelMatchSettings& settings)
{
    SubPixelMatchingFloatImage templates[3];
    SubPixelMatchingFloatImage searches[3];
    return Refine(imageA, templates, false, imageB, searches, false, pA, pB, settings);
}

bool RefineMatchGray(const SubPixelMatchingGray8Image& imageA, const SubPixelMatchingGray8Image& imageB, CtvVect2<float> pA, CtvVect2<float>& pB,
    const SubPixelMatchSettings& settings)
{
    SubPixelMatchingFloatImage templateImage;
    SubPixelMatchingFloatImage searchImage;
    return Refine(imageA, &templateImage, false, imageB, &searchImage, false, pA, pB, settings);
}

bool RefineMatchCached(const CtvImage& imageA, SubPixelMatchingFloatImage templateImages[3], bool templateReady,
    const CtvImage& imageB, SubPixelMatchingFloatImage searchImages[3], bool searchReady, CtvVect2<float> pA, CtvVect2<float>& pB,
    const SubPixelMatchSettings& settings)
{
    // The pixel type decides the casts below, so both images must report the same one; types other
    // than RGB8 and Gray8 are refused.
    const int type = imageA.GetPixelType();
    if (type != imageB.GetPixelType())
        return false;
    if (type == CtvImage::kRGB8)
        return RefineMatchColorCached(static_cast<const CtvImageT<CtvColor>&>(imageA), templateImages, templateReady,
            static_cast<const CtvImageT<CtvColor>&>(imageB), searchImages, searchReady, pA, pB, settings);
    if (type == CtvImage::kGray8)
        return RefineMatchGrayCached(static_cast<const SubPixelMatchingGray8Image&>(imageA), templateImages, templateReady,
            static_cast<const SubPixelMatchingGray8Image&>(imageB), searchImages, searchReady, pA, pB, settings);
    return false;
}
