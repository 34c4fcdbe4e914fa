#pragma once

#include "Runtime/Particles/ParticleRandom.h"

// The xorshift-128 generator the detail layout draws from, seeded as the particles' (x = seed;
// y, z and w each 1812433253 times the previous word plus 1). Re-seeded for every detail sample,
// so a patch is laid out the same whatever order patches are built in.
class Xorshift128Random : public RandomGenerator
{
public:
    // The low 23 bits of one step times a scale just above 2^-23 (bits 0x34000001): 0 and 1 can
    // both come out. (The base's GetFloat stops short of 1.)
    float GetFloat() { return ParticleRandom::ToFloat(Get()); }
};
