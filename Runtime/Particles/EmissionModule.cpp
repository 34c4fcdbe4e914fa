/*
 * Works out how many particles a step emits, from a rate over time or distance plus timed bursts.
 * The caller's two-element accumulator carries the unspent fraction from one step to the next.
 */
#include "Runtime/Particles/ParticleSystemModules.h"

#include <algorithm>

namespace
{
constexpr float kMaxStepEmission = 16777216.0f;
} // namespace

void EmissionModule::CheckConsistency()
{
    if (!(rate.scalar > 0.0f))
        rate.scalar = 0.0f;
    rate.BuildOptimizedCurves();
    for (int i = 0; i < std::min<int>(m_BurstCount, 4); ++i)
        if (!(time[i] >= 0.0f))
            time[i] = 0.0f;
}

int EmissionModule::CountBursts(float from, float to) const
{
    int total = 0;
    // The end of the interval is left out, so a burst exactly on the border of two steps fires
    // once, in the later one.
    for (int i = 0; i < std::min<int>(m_BurstCount, 4); ++i)
        if (from <= time[i] && time[i] < to)
            total += cnt[i];
    return total;
}

void EmissionModule::ComputeEmissionCount(float acc[2], int& total, int& rateCount, const EmissionModule& module,
                                          const Vector3f& velocity, float t0, float t1, float dt, float length)
{
    float amount;
    float a = 0.0f, b = 0.0f;
    if (module.m_Type == 1)
    {
        amount = std::max(0.0f, module.rate.Evaluate(t1 / length, 1.0f)) * dt * Magnitude(velocity);
    }
    else
    {
        a = std::max(0.0f, t0);
        b = std::max(0.0f, t1);
        // When b is below a, the step wrapped around the cycle. With length 5, a = 4.8 and b =
        // 0.1, it covers 0.1 of the new cycle and 0.2 of the old.
        if (b >= a)
            amount = std::max(0.0f, module.rate.Evaluate(b / length, 1.0f)) * (b - a);
        else
            amount = std::max(0.0f, module.rate.Evaluate(b / length, 1.0f)) * b +
                     std::max(0.0f, module.rate.Evaluate(1.0f, 1.0f)) * (length - a);
    }
    // The spacing between emissions as a fraction of the step: an amount of 4 gives 0.25.
    acc[0] = amount < 1e-4f ? 1.0f : 1.0f / amount;
    acc[1] += amount;
    // A rate read from a file can ask for more than an int holds (or for not-a-number): no step
    // emits more than kMaxStepEmission, which is beyond any store's capacity anyway.
    if (!(acc[1] < kMaxStepEmission))
        acc[1] = acc[1] != acc[1] ? 0.0f : kMaxStepEmission;
    const int n = static_cast<int>(acc[1]);
    acc[1] -= static_cast<float>(n);
    rateCount = n;
    total = n;
    if (module.m_Type != 1)
    {
        // Emission by distance has no bursts. The margin after a wrap includes a burst set exactly
        // at the cycle's end.
        if (b >= a)
            total += module.CountBursts(a, b);
        else
            total += module.CountBursts(0.0f, b) + module.CountBursts(a, length + 1e-4f);
    }
}
