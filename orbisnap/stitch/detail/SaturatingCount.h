// Work and pixel counts of large panoramas pass any 32-bit range: they are 64-bit and stop at the
// largest value instead of wrapping. Included only by this folder's sources.
#pragma once

#include <cstdint>
#include <limits>

// counter += amount (amount >= 0), held at the largest value.
inline void AddSaturating(int64_t* counter, int64_t amount)
{
    if (amount > std::numeric_limits<int64_t>::max() - *counter)
        *counter = std::numeric_limits<int64_t>::max();
    else
        *counter += amount;
}
