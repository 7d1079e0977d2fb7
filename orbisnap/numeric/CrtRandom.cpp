/*
 * Steps a per-thread state; seeded with 1, Next gives 2745024 >> 16 = 41.
 */
#include "CrtRandom.h"

namespace {

thread_local uint32_t t_state = 1;

}  // namespace

void CrtRandom::Seed(uint32_t seed)
{
    t_state = seed;
}

int32_t CrtRandom::Next()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int32_t>((t_state >> 16) & 32767u);
}
