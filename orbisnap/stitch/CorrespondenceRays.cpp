/*
 * Pairs the points two maps hold under the same id and turns each pair into camera rays, so that
 * raysA[k] and raysB[k] belong to one correspondence.
 */
#include "detail/CorrespondenceRays.h"

#include "numeric/CtvDisto1Camera.h"

void CollectCorrespondenceRays(const CtvPointMap& a, const CtvDisto1Camera& cameraA, const CtvPointMap& b,
    const CtvDisto1Camera& cameraB, std::vector<CtvVect3<double>>& raysA, std::vector<CtvVect3<double>>& raysB)
{
    raysA.clear();
    raysB.clear();
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        // Both maps run in ascending id order, so the smaller id has no partner.
        if (i->first < j->first) {
            ++i;
        } else if (j->first < i->first) {
            ++j;
        } else {
            raysA.push_back(CtvDisto1Camera::UnprojectFromImage(cameraA, i->second));
            raysB.push_back(CtvDisto1Camera::UnprojectFromImage(cameraB, j->second));
            ++i;
            ++j;
        }
    }
}
