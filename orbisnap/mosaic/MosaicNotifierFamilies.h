// The notifier families of the mosaic kernel: one per kind of announcement or question.
#pragma once

inline constexpr int kStitchNotifierFamily = 5000000;
inline constexpr int kShotEqualizedNotifierFamily = 5000001;
inline constexpr int kSpecialModeNotifierFamily = 5000002;
inline constexpr int kRenderNotifierFamily = 5000003;
inline constexpr int kForceStitchNotifierFamily = 5000004;
inline constexpr int kHotSpotNotifierFamily = 5000005;
inline constexpr int kAutoStitchNotifierFamily = 5000006;
