// Where a correspondence stops being one the cameras explain and becomes a stray: the joint
// adjustment leaves such matches out, and the check of a finished stitch measures each link
// without them, so that both judge a link by the same matches. Included only by this folder's
// sources.
#pragma once

#include <algorithm>
#include <vector>

// Correspondences further off than this many robust deviations of all, and at least this many
// pixels, are strays.
inline constexpr double kStrayDeviations = 5.0;
inline constexpr double kLeastStrayDistance = 4.0;

// The robust deviation of the distances (pixels) by which correspondences miss: 1.4826 times
// their median, the standard deviation of normally spread misses. 0 without any.
inline double RobustDeviation(std::vector<double> distances)
{
    if (distances.empty())
        return 0;
    std::nth_element(distances.begin(), distances.begin() + distances.size() / 2, distances.end());
    return 1.4826 * distances[distances.size() / 2];
}

// The distance beyond which one of these correspondences is a stray.
inline double StrayLimit(const std::vector<double>& distances, double least = kLeastStrayDistance)
{
    return std::max(least, kStrayDeviations * RobustDeviation(distances));
}
