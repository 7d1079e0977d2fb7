#pragma once

// Turning degrees into radians without each file writing pi out again.
inline constexpr double kPiRadians = 3.14159265358979323846;
inline constexpr double kRadiansPerDegree = kPiRadians / 180;
