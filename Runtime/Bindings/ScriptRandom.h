#pragma once

#include <cstdint>

// The scripts' one pseudo-random generator (xorshift-128). Process-wide and unlocked: scripts
// draw from it on the main thread only.
//
// It is seeded from the system's entropy before the first draw, so that two runs do not repeat
// each other and the odds cannot be worked out from the clock; a run that must repeat (tests,
// the player's "-random-seed N") seeds it explicitly, and an explicit seed always gives the
// same sequence.
class ScriptRandom
{
public:
    struct State
    {
        uint32_t x = 0, y = 0, z = 0, w = 0;
    };

    // x = seed, and each following word 1812433253 times the previous plus 1 (modulo 2^32).
    void SetSeed(uint32_t seed);
    // False (and the state untouched) when the system gives no entropy.
    bool SeedFromEntropy();

    // One step; the result is the new w.
    uint32_t Next();
    // The low 23 bits of one step scaled to [0, 1], both ends included.
    float NextUnit();
    // min * U + max * (1 - U) for one unit draw U.
    float Range(float min, float max);
    // min + draw mod (max - min) for min < max, min - draw mod (min - max) for min > max, min
    // without a draw for min == max; the span is taken in 64 bits, so the extremes of int work.
    int32_t RangeInt(int32_t min, int32_t max);

    const State& GetState() const { return m_State; }

private:
    State m_State;
};

// The scripts' generator; the first call seeds it from entropy unless a seed was set before.
ScriptRandom& GetScriptRandom();
// Fixes the scripts' sequence (the player's "-random-seed" flag).
void SeedScriptRandom(uint32_t seed);
