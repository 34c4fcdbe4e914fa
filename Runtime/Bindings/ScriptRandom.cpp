/*
 * Feeds scripts random numbers from one static generator with four 32-bit words of state.
 * GetScriptRandom and SeedScriptRandom share the seeded flag: an explicit seed raises it, so a
 * later GetScriptRandom leaves that sequence alone. The float and integer draws go through Next,
 * which moves the state on by one step.
 */
#include "Runtime/Bindings/ScriptRandom.h"

#include "Runtime/Core/LogAssert.h"

#include <bit>
#include <cerrno>
#include <sys/random.h>

namespace
{
constexpr uint32_t kSeedMultiplier = 1812433253u;
// 0x34000001: a hair above 2^-23, so that 0x7FFFFF scales to exactly 1.0.
const float kUnitScale = std::bit_cast<float>(0x34000001u);

ScriptRandom s_ScriptRandom;
bool s_Seeded = false;
} // namespace

void ScriptRandom::SetSeed(uint32_t seed)
{
    m_State.x = seed;
    // The added 1 keeps the state from being all zero, which xorshift could never leave: seed 0
    // gives y = 1.
    m_State.y = m_State.x * kSeedMultiplier + 1u;
    m_State.z = m_State.y * kSeedMultiplier + 1u;
    m_State.w = m_State.z * kSeedMultiplier + 1u;
}

bool ScriptRandom::SeedFromEntropy()
{
    uint32_t seed = 0;
    ssize_t got = 0;
    do
        got = getrandom(&seed, sizeof(seed), 0);
    while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof(seed)))
        return false;
    SetSeed(seed);
    return true;
}

uint32_t ScriptRandom::Next()
{
    const uint32_t t = m_State.x ^ (m_State.x << 11);
    m_State.x = m_State.y;
    m_State.y = m_State.z;
    m_State.z = m_State.w;
    m_State.w = m_State.w ^ (m_State.w >> 19) ^ t ^ (t >> 8);
    return m_State.w;
}

float ScriptRandom::NextUnit()
{
    return static_cast<float>(Next() & 0x7FFFFFu) * kUnitScale;
}

float ScriptRandom::Range(float min, float max)
{
    // The weight u falls on min, so a larger draw lands nearer min: Range(0, 10) with u = 0.25
    // gives 7.5.
    const float u = NextUnit();
    const float fromMin = min * u;
    const float fromMax = max * (1.0F - u);
    return fromMin + fromMax;
}

int32_t ScriptRandom::RangeInt(int32_t min, int32_t max)
{
    if (min == max)
        return min;
    const uint64_t span = min < max ? static_cast<uint64_t>(static_cast<int64_t>(max) - min)
                                    : static_cast<uint64_t>(static_cast<int64_t>(min) - max);
    // With different ends, max is never returned: RangeInt(5, 2) has span 3, offsets 0 to 2 and
    // results 5, 4 or 3.
    const uint64_t offset = Next() % span;
    const int64_t result = min < max ? static_cast<int64_t>(min) + static_cast<int64_t>(offset)
                                     : static_cast<int64_t>(min) - static_cast<int64_t>(offset);
    return static_cast<int32_t>(result);
}

ScriptRandom& GetScriptRandom()
{
    if (!s_Seeded)
    {
        // Raised before seeding, so a failed attempt is not repeated and the fallback seed stays.
        s_Seeded = true;
        if (!s_ScriptRandom.SeedFromEntropy())
        {
            // Without entropy every run would repeat the same sequence: say so.
            VORTA_WARNING("The system gave no entropy to seed Random; scripts get a fixed sequence.");
            s_ScriptRandom.SetSeed(0);
        }
    }
    return s_ScriptRandom;
}

void SeedScriptRandom(uint32_t seed)
{
    s_Seeded = true;
    s_ScriptRandom.SetSeed(seed);
}
