// The focal length of a lens found from the photographs alone. Shots taken from one point relate
// by rotations about the optical centre, and only under the true focal length does one rotation
// carry every correspondence of a pair onto its partner; round a full turn, only under the true
// focal length do the rotations of the pairs compose to the identity. Lens distortion is taken as
// it is given by EstimateFocalLength; round a full turn EstimateLens also finds it, since only
// under the true distortion does one rotation carry a pair's correspondences near the image edges
// as well as near the centre.
#pragma once

#include <vector>

#include "core/CtvVect2.h"

// The correspondences of one pair of shots, positions in pixels of each image.
struct CstPairCorrespondences {
    std::vector<CtvVect2<double>> first, second;
};

struct CstFocalEstimate {
    bool found = false;
    double focal = 0;  // pixels
    int pairsAgreeing = 0;  // pairs whose own best focal length lies near it
    bool fromLoop = false;  // the closing of the turn decided it
    // How far the pairs' rotations turn round the axis they share under the focal length found
    // (radians, whichever way round), and with a loop, whether that is about once round, whether
    // or not they compose to none.
    double turn = 0;
    bool goesRound = false;
    double distortion = 0;  // the coefficient it holds under (EstimateLens)
};

// `pairs` in the order of a chain of shots; with `loop`, the last pair joins the last shot of the
// chain to the first and the chain is a full turn. Focal lengths are looked for between the fields
// of view `widestDegrees` and `narrowestDegrees` across `width` pixels; every shot has its
// principal point at `principalPoint` and distortion coefficient `distortion`. Not found when no
// pair shows a clear best focal length and no loop closes.
CstFocalEstimate EstimateFocalLength(const std::vector<CstPairCorrespondences>& pairs, bool loop, double width,
    const CtvVect2<double>& principalPoint, double distortion, double widestDegrees, double narrowestDegrees);

// EstimateFocalLength under `distortion`; when the turn closes, the distortion coefficient is
// searched as well, each candidate with the focal length that closes the turn under it, and kept
// when one rotation a pair then carries the pairs' correspondences clearly better than under
// `distortion` (a lens without distortion keeps it, to the last bit).
CstFocalEstimate EstimateLens(const std::vector<CstPairCorrespondences>& pairs, bool loop, double width,
    const CtvVect2<double>& principalPoint, double distortion, double widestDegrees, double narrowestDegrees);

// The root mean square, in pixels of the second image, of the pair's correspondences under the
// rotation that best carries the first image's rays onto the second's with this focal length;
// infinite when no rotation can be solved.
double PairRotationResidual(const CstPairCorrespondences& pair, double focal, const CtvVect2<double>& principalPoint,
    double distortion);
