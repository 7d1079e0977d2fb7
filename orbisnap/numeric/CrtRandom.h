// The pseudo-random sequence that the engine's random sampling is defined by: a linear
// congruential generator whose values run from 0 to 32767. Results that depend on random samples
// (robust fitting) are reproducible only with exactly this sequence, so it is used instead of the
// C library's rand(), which yields another sequence and shares its state. Each thread has its own
// state, which starts as if seeded with 1.
#pragma once

#include <cstdint>

class CrtRandom {
public:
    static constexpr int32_t kMax = 32767;

    static void Seed(uint32_t seed);
    // state = state·214013 + 2531011 (mod 2^32); the value is bits 16..30 of the new state.
    static int32_t Next();
};
