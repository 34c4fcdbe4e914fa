/*
 * Successive seeds come from one plain static, so a reset replays them.
 */
#include "Runtime/Particles/ParticleRandom.h"

namespace
{
uint32_t s_SeedCounter = 4919;
} // namespace

uint32_t NextRandomSeed()
{
    return ++s_SeedCounter;
}

void ResetRandomSeedCounter()
{
    s_SeedCounter = 4919;
}
