// Fixed-point numbers.
#pragma once

#include "quicktime/QTTypes.h"

// numerator / denominator in 16.16; the largest value of its sign for a zero denominator.
inline Fixed FixRatio(int16_t numerator, int16_t denominator)
{
    if (denominator == 0)
        return numerator < 0 ? static_cast<Fixed>(0x80000001) : 0x7FFFFFFF;
    return static_cast<Fixed>((int64_t{numerator} << 16) / denominator);
}
