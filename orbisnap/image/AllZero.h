#pragma once

#include <cstddef>

// Whether every sample of a run is 0: black rows of a panorama, masks that hide nothing. The
// samples are or-ed together without a branch, which the compiler turns into wide loads.
template <class S>
bool AllZero(const S* samples, size_t count)
{
    S any = 0;
    for (size_t i = 0; i < count; ++i)
        any |= samples[i];
    return any == 0;
}
