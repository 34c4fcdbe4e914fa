// Prints the particle random streams and the start values of a seeded batch, one record a line,
// for particle_streams.py to compare with its own transcription.
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <cstdio>
#include <cstring>

namespace
{
// Copies the float's 32 bits into an integer, so values are compared bit for bit and no decimal
// rounding can hide a difference; 1.0f prints as 1065353216.
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Overwrites the value of the first key in each curve, so both curves must already hold at least
// one key. BuildOptimizedCurves follows the edits so that what it builds comes from the new
// values.
void SetTwoConstants(MinMaxCurve& curve, float low, float high)
{
    curve.minMaxState = kMMCTwoConstants;
    curve.minCurve.GetKeysForEditing()[0].value = low;
    curve.maxCurve.GetKeysForEditing()[0].value = high;
    curve.BuildOptimizedCurves();
}
} // namespace

int main()
{
    const uint32_t seeds[] = {0u, 1u, 4920u, 4921u, 123456789u, 0xFFFFFFFFu};
    for (uint32_t seed : seeds)
    {
        // The state is printed before the first draw. A seeding mismatch therefore shows in the
        // state line, while a wrong step shows only in the draws.
        RandomGenerator generator(seed);
        std::printf("state %u %u %u %u %u\n", seed, generator.x, generator.y, generator.z, generator.w);
        std::printf("draws %u", seed);
        for (int i = 0; i < 8; ++i)
            std::printf(" %u", generator.Get());
        std::printf("\n");
    }
    const struct
    {
        const char* name;
        uint32_t offset;
    } offsets[] = {
        {"startSpeed", ParticleRandomOffset::kStartSpeed}, {"clampVelocity", ParticleRandomOffset::kClampVelocity},
        {"force", ParticleRandomOffset::kForce},           {"velocity", ParticleRandomOffset::kVelocity},
        {"rotation", ParticleRandomOffset::kRotation},     {"rotationBySpeed", ParticleRandomOffset::kRotationBySpeed},
        {"size", ParticleRandomOffset::kSize},             {"sizeBySpeed", ParticleRandomOffset::kSizeBySpeed},
        {"color", ParticleRandomOffset::kColor},           {"colorBySpeed", ParticleRandomOffset::kColorBySpeed},
        {"uvFrame", ParticleRandomOffset::kUVFrame},       {"uvRow", ParticleRandomOffset::kUVRow},
    };
    // 0xFFFFFFF0 is 16 below 2^32, so adding an offset of 16 or more wraps round to a small seed.
    // Unsigned addition defines that wrap, and the script has to reproduce it.
    const uint32_t particleSeeds[] = {0u, 12345u, 0xFFFFFFF0u};
    for (uint32_t seed : particleSeeds)
        for (const auto& entry : offsets)
        {
            RandomGenerator generator(seed + entry.offset);
            std::printf("offset %s %u", entry.name, seed);
            for (int i = 0; i < 3; ++i)
                std::printf(" %u", Bits(generator.GetFloat()));
            std::printf(" %u %u\n", ParticleRandomByte(seed, entry.offset),
                        Bits(ParticleRandomFloat(seed, entry.offset)));
        }

    // A batch of six particles from a system seeded with 4920, at 1 s of a 5 s cycle.
    SystemSettings settings;
    settings.randomSeed = 4920;
    InitialModule initial;
    SetTwoConstants(initial.startLifetime, 2.0f, 4.0f);
    SetTwoConstants(initial.startSize, 0.5f, 1.5f);
    SetTwoConstants(initial.startSpeed, 1.0f, 3.0f);
    initial.startRotation.scalar = 0.25f;
    initial.startColor.minMaxState = kMMGRandomBetweenTwoColors;
    initial.startColor.minColor = ColorRGBA32(10, 200, 30, 40);
    initial.startColor.maxColor = ColorRGBA32(200, 150, 100, 255);
    // Takes the seed from the settings, so it has to follow the assignment of randomSeed and come
    // before Start.
    initial.ResetSeed(settings);
    ParticleStore store;
    store.Resize(6);
    initial.Start(settings, store, Matrix4x4f(), 0, 1.0f);
    for (size_t i = 0; i < store.Count(); ++i)
    {
        // 0.2 is the start time as a fraction of the cycle, 1 s / 5 s. The speed is evaluated
        // again here from the particle's own seed.
        const float speed =
            initial.startSpeed.Evaluate(0.2f, ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kStartSpeed));
        const ColorRGBA32 c = store.color[i];
        std::printf("particle %zu %u %u %u %u %u %u %u %u %u %u\n", i, store.randomSeed[i], Bits(store.lifetime[i]),
                    Bits(store.startLifetime[i]), Bits(store.size[i]), Bits(store.rotation[i]), c.r, c.g, c.b, c.a,
                    Bits(speed));
    }
    // The legacy generator: 1,000 draws of each class seed, its first floats and the ends of its
    // float scale.
    for (uint32_t seed = 2; seed <= 5; ++seed)
    {
        ParticleRandom random(seed);
        std::printf("legacy %u", seed);
        for (int i = 0; i < 1000; ++i)
            std::printf(" %u", random.Get());
        std::printf("\n");
        // Seeds again so that the floats start from the first draw instead of the 1,001st.
        random.SetSeed(seed);
        std::printf("legacyfloat %u", seed);
        for (int i = 0; i < 8; ++i)
            std::printf(" %u", Bits(random.Float()));
        std::printf("\n");
        random.SetSeed(seed);
        // The two calls are separate statements because C++ leaves the evaluation order of
        // function arguments open, and the draws must come in this order.
        const float first = random.Ranged(-2.0f, 3.0f);
        const float second = random.Ranged(0.0f, 6.2831855f);
        std::printf("legacyranged %u %u %u\n", seed, Bits(first), Bits(second));
    }
    // 0x7FFFFF has the low 23 bits set and 0xFFFFFFFF also the nine above them, so the pair shows
    // whether those upper bits affect the float.
    std::printf("legacyends %u %u %u\n", Bits(ParticleRandom::ToFloat(0u)), Bits(ParticleRandom::ToFloat(0x7FFFFFu)),
                Bits(ParticleRandom::ToFloat(0xFFFFFFFFu)));
    return 0;
}
