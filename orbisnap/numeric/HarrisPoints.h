// Harris corner points of a photograph: the corner measure from the recursive gradient filters, a
// separable non-maximum suppression, and a search for the suppression radius that brings the
// number of points near a target. Free functions without state; every image they make is deleted
// before they return.
//
// The response is computed in tiles of at most 512 x 512 pixels, 490 apart, whose 11-pixel edges
// are dropped: the kept interiors abut, and the 11-pixel frame of the whole image stays 0. The
// detector reads 8- and 16-bit gray, RGB and RGBA images; a float image is refused.
#pragma once

#include <cstdint>
#include <vector>

#include "image/CtvGrayT.h"
#include "CtvHarrisPoint.h"
#include "stitch/CtvPointMap.h"

class CtvImage;
class CtvMatrix33;
template <class P>
class CtvImageT;

// The w x h sub-image at (x, y) as a gray image the response can be computed from: the sub-image
// itself for 8- and 16-bit gray, converted to 8-bit gray for RGB and RGBA, to 16-bit gray for their
// 16-bit forms. Null for a float image. The caller owns the result.
CtvImage* GetGrayTile(const CtvImage& image, int x, int y, int w, int h);

// The Harris response of a gray tile into `out`, a float image of the tile's size:
// Sxx Syy - Sxy^2 - 0.04 (Sxx + Syy)^2 over the smoothed gradient products, in single precision.
void ComputeHarrisResponse(const CtvImageT<CtvGrayT<unsigned char>>& tile, CtvImageT<CtvGrayT<float>>& out);
void ComputeHarrisResponse(const CtvImageT<CtvGrayT<unsigned short>>& tile, CtvImageT<CtvGrayT<float>>& out);

// The local maxima of the response that exceed `threshold` and lie at least `radius` pixels from
// every edge: a maximum is not exceeded within 2r + 1 rows and 2r columns (one more to the right
// than to the left); equal maxima are all kept. Each takes the counter's value as its id, then
// the counter grows. With a map, each is stored there at its integer position or, refined, at the
// summit of the quadric through its 3 x 3 neighbourhood (less than a pixel away).
void SelectLocalMaxima(const CtvImageT<CtvGrayT<float>>& response, CtvHarrisPointMap* points, double threshold,
    int radius, int32_t& counter, bool integerPositions);

// Searches the suppression radius that gives `target` points within `tolerancePercent`, with
// more than `minimumCount`: from `radius` when it is 1 or more, else from one computed from the
// image size, scaling it by the ratio of counts, then interpolating between the closest radii
// found on either side (at most 21 counts). Writes the radius chosen into `radius` and returns
// whether it was within the tolerance; the caller goes on with it either way. Counts above
// threshold 0.0 when `zeroThreshold`, else 1.0.
bool FindSuppressionRadius(const CtvImageT<CtvGrayT<float>>& response, int target, int tolerancePercent,
    int minimumCount, int maximumCount, int& radius, bool zeroThreshold);

// Response, radius search (only when the tolerance is 0 or more; a negative one keeps `radius`)
// and the maxima into `points`. False, with nothing found, for an image the detector cannot read.
bool ExtractHarrisPoints(const CtvImage& image, int target, int tolerancePercent, int minimumCount, int maximumCount,
    int& radius, CtvHarrisPointMap* points, int32_t& counter, bool integerPositions, bool zeroThreshold);

// Two sets from one response: set A searched for targetA from a computed radius, set B for targetB
// from set A's radius, with the counts scaled by targetB / targetA. Both draw their ids from the
// counter, so set B's ids follow set A's.
bool ExtractHarrisPointSets(const CtvImage& image, int targetA, int targetB, int tolerancePercent, int minimumCount,
    int maximumCount, CtvHarrisPointMap& pointsA, CtvHarrisPointMap& pointsB, int32_t& counter,
    bool integerPositions);

// Every maximum above 0 at the given radius, at integer positions and numbered from 0: each is
// stored in `positions` and its 11 x 11 square, cut to the mark image (8-bit gray, the source's
// size), is set to 255.
bool ExtractHarrisPointsAndMark(const CtvImage& image, CtvPointMap& positions, int radius,
    CtvImageT<CtvGrayT<unsigned char>>& mark);

// Maps every point through h into the mask: `inside` counts those that land in it, `hits` those
// that land on a non-zero pixel. A point without an image (on the homography's vanishing line)
// counts nowhere.
void CountPointsInMask(const CtvHarrisPointMap& points, const CtvImageT<CtvGrayT<unsigned char>>& mask,
    const CtvMatrix33& h, int& inside, int& hits);
void CountPointsInMask(const CtvPointMap& points, const CtvImageT<CtvGrayT<unsigned char>>& mask,
    const CtvMatrix33& h, int& inside, int& hits);
// The same for points in an array, which a caller counting under many homographies reads faster.
void CountPointsInMask(const std::vector<CtvVect2<double>>& points, const CtvImageT<CtvGrayT<unsigned char>>& mask,
    const CtvMatrix33& h, int& inside, int& hits);
