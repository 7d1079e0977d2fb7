// The correspondences of two shots as pairs of camera rays. Included only by this folder's sources.
#pragma once

#include <vector>

#include "stitch/CtvPointMap.h"
#include "numeric/CtvVect3.h"

class CtvDisto1Camera;

// One merge walk of two point maps: for every id present in both, the camera ray of its position
// in a through camera a goes to raysA and that of its position in b through camera b to raysB.
// Both lists are emptied first.
void CollectCorrespondenceRays(const CtvPointMap& a, const CtvDisto1Camera& cameraA, const CtvPointMap& b,
    const CtvDisto1Camera& cameraB, std::vector<CtvVect3<double>>& raysA, std::vector<CtvVect3<double>>& raysB);
