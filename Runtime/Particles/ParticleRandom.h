#pragma once

#include <cstdint>

// The xorshift128 generator every particle random value comes from. A module that needs values
// for one particle seeds a local generator with the particle's seed plus the module's offset
// (below) and takes its draws in order, so a particle sees the same values in every step.
class RandomGenerator
{
public:
    RandomGenerator() { SetSeed(0); }
    explicit RandomGenerator(uint32_t seed) { SetSeed(seed); }

    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits of one draw over 2^23: [0, 1).
    static float ToFloat(uint32_t draw) { return static_cast<float>(draw & 0x7FFFFFu) * (1.0f / 8388608.0f); }
    // Bits 15 to 22 of one draw: floor(256 x ToFloat(draw)).
    static uint8_t ToByte(uint32_t draw) { return static_cast<uint8_t>((draw & 0x7FFFFFu) >> 15); }
    float GetFloat() { return ToFloat(Get()); }

    uint32_t x, y, z, w;
};

// The legacy particles' generator: the same xorshift128 and seeding, but a float draw scales the
// low 23 bits by 1.1920930e-07 (bits 0x34000001, just above 2^-23), so 1 can come out as well as 0.
class ParticleRandom
{
public:
    static constexpr float kFloatScale = 1.1920930e-07f;

    explicit ParticleRandom(uint32_t seed = 0) : m_Generator(seed) {}
    void SetSeed(uint32_t seed) { m_Generator.SetSeed(seed); }
    uint32_t Get() { return m_Generator.Get(); }
    static float ToFloat(uint32_t draw) { return static_cast<float>(draw & 0x7FFFFFu) * kFloatScale; }
    float Float() { return ToFloat(Get()); }
    // t x min + (1 - t) x max for one draw t: a draw of 0 gives max.
    float Ranged(float min, float max)
    {
        const float t = Float();
        return t * min + (1.0f - t) * max;
    }
    const RandomGenerator& GetState() const { return m_Generator; }

private:
    RandomGenerator m_Generator;
};

// The value between a and b taken with draw r, r weighting the first bound.
inline float RandomBetween(float a, float b, float r)
{
    return a * r + b * (1.0f - r);
}

// The offsets added to a particle's seed for each user of its random stream.
namespace ParticleRandomOffset
{
constexpr uint32_t kStartSpeed = 0x96AA4DE3u;
constexpr uint32_t kClampVelocity = 0x13371337u;
constexpr uint32_t kForce = 0x12460F3Bu;
constexpr uint32_t kVelocity = 0xE0FBD834u;
constexpr uint32_t kRotation = 0x6AED452Eu;
constexpr uint32_t kRotationBySpeed = 0xDEC4AEA1u;
constexpr uint32_t kSize = 0x8D2C8431u;
constexpr uint32_t kSizeBySpeed = 0xF3857F6Fu;
constexpr uint32_t kColor = 0x591BC05Cu;
constexpr uint32_t kColorBySpeed = 0x40EB95E4u;
constexpr uint32_t kUVFrame = 0x13740583u;
constexpr uint32_t kUVRow = 0xAF502044u;
} // namespace ParticleRandomOffset

// The first draw of a particle's stream for a module offset, as a float and as a byte.
inline float ParticleRandomFloat(uint32_t particleSeed, uint32_t offset)
{
    RandomGenerator generator(particleSeed + offset);
    return generator.GetFloat();
}
inline uint8_t ParticleRandomByte(uint32_t particleSeed, uint32_t offset)
{
    RandomGenerator generator(particleSeed + offset);
    return RandomGenerator::ToByte(generator.Get());
}

// The process-wide seed counter for systems whose random seed is 0: starts at 4919, each call
// returns the next value (the first is 4920). Main thread only.
uint32_t NextRandomSeed();
// Puts the counter back to its start (tests).
void ResetRandomSeedCounter();
