#include "Runtime/Particles/ParticleSystemModules.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
// The counts of successive steps of dt over a cycle of length L (wrapping when looping).
std::vector<int> Counts(const EmissionModule& module, float dt, int steps, float length, bool looping,
                        const Vector3f& velocity = Vector3f::zero)
{
    std::vector<int> counts;
    float acc[2] = {0, 0};
    float time = 0.0f;
    for (int i = 0; i < steps; ++i)
    {
        const float from = time;
        time += dt;
        if (looping && time > length)
            time -= length;
        if (!looping)
            time = std::min(time, length);
        int total = 0, rateCount = 0;
        EmissionModule::ComputeEmissionCount(acc, total, rateCount, module, velocity, from, time, dt, length);
        counts.push_back(total);
    }
    return counts;
}

int Sum(const std::vector<int>& counts)
{
    int sum = 0;
    for (int count : counts)
        sum += count;
    return sum;
}

TEST(EmissionModule, RatesCarryTheirFractionFromStepToStep)
{
    EmissionModule module;
    module.rate.SetScalar(10.0f);
    const std::vector<int> tenPerSecond = Counts(module, 0.05f, 20, 5.0f, true);
    EXPECT_EQ(std::vector<int>(tenPerSecond.begin(), tenPerSecond.begin() + 4), (std::vector<int>{0, 1, 0, 1}));
    EXPECT_EQ(Sum(tenPerSecond), 10);

    module.rate.SetScalar(0.3f);
    EXPECT_EQ(Counts(module, 1.0f, 4, 5.0f, true), (std::vector<int>{0, 0, 0, 1}));

    // A two-constant rate between 5 and 20 always emits at the maximum.
    module.rate.minMaxState = kMMCTwoConstants;
    module.rate.scalar = 1.0f;
    module.rate.minCurve.GetKeysForEditing()[0].value = 5.0f;
    module.rate.maxCurve.GetKeysForEditing()[0].value = 20.0f;
    EXPECT_EQ(Sum(Counts(module, 0.05f, 20, 5.0f, true)), 20);
}

TEST(EmissionModule, BurstsFireOncePerCycleAtTheirTimes)
{
    EmissionModule module;
    module.rate.SetScalar(0.0f);
    module.m_BurstCount = 1;
    module.time[0] = 0.0f;
    module.cnt[0] = 7;
    // Looping 5 s cycle in 1 s steps over three cycles: the first step and every wrap.
    const std::vector<int> looping = Counts(module, 1.0f, 15, 5.0f, true);
    std::vector<int> fired;
    for (size_t i = 0; i < looping.size(); ++i)
        if (looping[i] > 0)
            fired.push_back(static_cast<int>(i));
    EXPECT_EQ(fired, (std::vector<int>{0, 5, 10}));

    // At exactly 5 s: each wrapping step fires it; the last step of a non-looping cycle does not.
    module.time[0] = 5.0f;
    const std::vector<int> atEnd = Counts(module, 1.0f, 11, 5.0f, true);
    EXPECT_EQ(atEnd[5], 7);
    EXPECT_EQ(atEnd[10], 7);
    EXPECT_EQ(Sum(Counts(module, 1.0f, 5, 5.0f, false)), 0);

    // By distance nothing bursts and a stationary emitter emits nothing.
    module.m_Type = 1;
    module.rate.SetScalar(100.0f);
    module.time[0] = 0.0f;
    EXPECT_EQ(Sum(Counts(module, 0.1f, 10, 5.0f, true)), 0);
    EXPECT_EQ(Sum(Counts(module, 0.1f, 10, 5.0f, true, Vector3f(2, 0, 0))), 200);
}

TEST(EmissionModule, ARateBeyondWhatAStepCanHoldIsCut)
{
    const struct
    {
        float rate;
        int total;
    } cases[] = {{3e38f, 16777216}, {std::numeric_limits<float>::infinity(), 16777216}, {1000.0f, 1000}};
    for (const auto& c : cases)
    {
        EmissionModule module;
        module.rate.SetScalar(c.rate);
        float acc[2] = {0, 0};
        int total = 0, rateCount = 0;
        EmissionModule::ComputeEmissionCount(acc, total, rateCount, module, Vector3f::zero, 0.0f, 1.0f, 1.0f, 5.0f);
        EXPECT_EQ(total, c.total) << c.rate;
    }
}

TEST(EmissionModule, LoadedValuesAreClamped)
{
    EmissionModule module;
    module.rate.scalar = -3.0f;
    module.m_BurstCount = 2;
    module.time[1] = -1.0f;
    const std::vector<uint8_t> bytes = WriteField(module);
    EmissionModule read;
    ASSERT_TRUE(ReadField(bytes, read));
    read.CheckConsistency();
    EXPECT_EQ(read.rate.scalar, 0.0f);
    EXPECT_EQ(read.time[1], 0.0f);
    // enabled + align, type, the curve, four counts, four times, the burst count + align.
    EXPECT_EQ(bytes.size(), 4u + 4 + WriteField(module.rate).size() + 8 + 16 + 4);
}
} // namespace
