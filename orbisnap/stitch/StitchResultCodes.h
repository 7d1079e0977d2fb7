// The results with which stitching a shot against its neighbours reports success or why it
// failed.
#pragma once

#include <cstdint>

constexpr int32_t kStitchSucceeded = 0;
constexpr int32_t kStitchCancelled = 1;
constexpr int32_t kStitchFailed = 2;  // no more precise reason
constexpr int32_t kStitchNoOverlap = 3;  // no other shot overlaps the shot
constexpr int32_t kStitchOverlapsTooSmall = 4;
constexpr int32_t kStitchTooFewPoints = 5;  // an overlap holds too few matched points
constexpr int32_t kStitchAlreadyLinked = 6;  // already stitched with every shot it overlaps
constexpr int32_t kStitchFocalTooSmall = 7;  // below the 10 mm equivalent
