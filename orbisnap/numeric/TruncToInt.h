// The one conversion of a real coordinate to an integer pixel index in the numeric and stitching
// code: truncation toward zero. A value with no 32-bit integer part (NaN, an infinity, or beyond
// the range) gives INT32_MIN, the value the original conversion produced for them, instead of the
// undefined behaviour of a plain cast.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t TruncToInt(double value)
{
    // Written so that NaN fails the test.
    if (value > -2147483649.0 && value < 2147483648.0)
        return static_cast<int32_t>(value);
    return std::numeric_limits<int32_t>::min();
}
