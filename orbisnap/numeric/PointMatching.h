// Matching of points of image A into image B when a homography H from A's pixels to B's is known
// approximately: B is resampled through H into A's geometry around each point, A's square window
// slides over that neighbourhood within the search radius, and the offset of the highest
// normalised correlation, mapped through H, is the point's position in B.
//
// The resampled B is kept in a warp cache shared by every point of one call, so each pixel is
// interpolated at most once however many windows overlap it.
#pragma once

#include <memory>

#include "CorrelationParams.h"
#include "image/CtvGrayT.h"
#include "stitch/CtvPointMap.h"

class CtvDisto1Camera;
class CtvImage;
class CtvMatrix33;
template <class P>
class CtvImageT;

// Cache pixels not computed yet, and pixels that fall outside B. Samples of converted 8- and
// 16-bit images are never negative, so they never equal a marker.
constexpr float kWarpCacheUnset = -10.0f;
constexpr float kWarpCacheOutside = -20.0f;

// Matches the points (positions in A) into `matched` (cleared first; positions in B under the same
// ids). A and B may be of any pixel type but float with one, three or four channels: colour images
// are matched on their gray conversion. Each image is copied into a float image of its own size.
PointMatchStats MatchPointSet(const CtvPointMap& points, const CtvMatrix33& h, const CtvImage& imageA,
    const CtvImage& imageB, const CorrelationParams& params, CtvPointMap& matched);

// The float gray copy of an image that MatchPointSet correlates: one-channel samples as they are
// (0..255, 0..65535 or the float), colour and RGBA images through their gray conversion of the
// same depth; 0 x 0 for another pixel type. Callers matching one image several times convert it
// once and use MatchPointSetFloat.
std::unique_ptr<CtvImageT<CtvGrayT<float>>> ToFloatGray(const CtvImage& image);

// The same on float gray images.
PointMatchStats MatchPointSetFloat(const CtvPointMap& points, const CtvMatrix33& h,
    const CtvImageT<CtvGrayT<float>>& imageA, const CtvImageT<CtvGrayT<float>>& imageB,
    const CorrelationParams& params, CtvPointMap& matched);

// One point: 0 matched (position and score written), 1 low score (score written), 2 the window does
// not fit A or the predicted neighbourhood does not lie inside B (nothing written). `cache` is the
// warp cache of the call: (A width + 2S) x (A height + 2S) pixels, pixel (u, v) standing for A's
// position (u - S, v - S).
int MatchPointByCorrelation(const CtvVect2<double>& point, const CtvMatrix33& h,
    const CtvImageT<CtvGrayT<float>>& imageA, const CtvImageT<CtvGrayT<float>>& imageB, CtvVect2<double>& position,
    CtvImageT<CtvGrayT<float>>& cache, const CorrelationParams& params, float& score);

// Whether H keeps the orientation of the image around the point (a mirroring H does not).
bool IsOrientationPreserved(const CtvVect2<double>& point, const CtvMatrix33& h);

// Computes the cache pixels of A's columns firstColumn .. lastColumn and rows firstRow .. lastRow
// (both ends included) that are not computed yet: B sampled bilinearly at their image through H,
// or the outside marker.
void FillWarpCache(CtvImageT<CtvGrayT<float>>& cache, const CtvImageT<CtvGrayT<float>>& imageB, int firstColumn,
    int firstRow, int lastColumn, int lastRow, const CtvMatrix33& h, int searchRadius);

// The same matchings with H derived from a camera: the homography from a reference camera (identity
// pose, the camera's focal length and principal point) to the given one.
PointMatchStats MatchPointSetWithCamera(const CtvPointMap& points, const CtvDisto1Camera& camera,
    const CtvImage& imageA, const CtvImage& imageB, const CorrelationParams& params, CtvPointMap& matched);
PointMatchStats MatchPointSetFloatWithCamera(const CtvPointMap& points, const CtvDisto1Camera& camera,
    const CtvImageT<CtvGrayT<float>>& imageA, const CtvImageT<CtvGrayT<float>>& imageB,
    const CorrelationParams& params, CtvPointMap& matched);
