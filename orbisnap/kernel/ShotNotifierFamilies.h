// The notifier families of the shot kernel, the block of its data ids and messages.
#pragma once

inline constexpr int kShotNotifierFamily = 4000000;  // shots, camera devices, cameras, overlays
inline constexpr int kShotPolygonNotifierFamily = 4000001;  // the mask contours of shots
