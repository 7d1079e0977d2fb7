// Correspondences between shots. A point id names one scene point; the same id in the point maps
// of two shots pairs their positions. Ids come from a running counter owned by the caller.
#pragma once

#include <cstdint>
#include <map>

#include "core/CtvVect2.h"

// Point id -> pixel position (x = column, y = row), in ascending id order.
using CtvPointMap = std::map<int32_t, CtvVect2<double>>;
// Shot id -> that shot's point map, in ascending shot id order.
using CtvShotPointMaps = std::map<int32_t, CtvPointMap>;
