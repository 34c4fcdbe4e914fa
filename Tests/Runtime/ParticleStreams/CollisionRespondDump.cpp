// Prints the collision response of 1,000 seeded particles, inputs and results as float bits, one
// particle a line, then the voxel-cache cells and direction classes of 1,000 seeded rays, for
// collision_respond.py to recompute in float32 and compare.
#include "Runtime/Particles/ParticleSystemModules.h"

#include <cstdio>
#include <cstring>

namespace
{
uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

Vector3f Draw(RandomGenerator& generator, float low, float high)
{
    Vector3f v;
    for (int k = 0; k < 3; ++k)
        v[k] = low + (high - low) * generator.GetFloat();
    return v;
}

void Print(const Vector3f& v)
{
    std::printf(" %u %u %u", Bits(v.x), Bits(v.y), Bits(v.z));
}
} // namespace

int main()
{
    for (uint32_t seed = 1; seed <= 1000; ++seed)
    {
        RandomGenerator generator(seed);
        const Vector3f position = Draw(generator, -1.0f, 1.0f);
        const Vector3f velocity = Draw(generator, -5.0f, 5.0f);
        const Vector3f contact = Draw(generator, -1.0f, 1.0f);
        Vector3f normal = Draw(generator, -1.0f, 1.0f);
        const float length = Magnitude(normal);
        normal = length > 0.001f ? normal / length : Vector3f(0, 1, 0);
        const float dampen = generator.GetFloat();
        const float bounce = 2.0f * generator.GetFloat();
        Vector3f outPosition, outVelocity;
        CollisionModule::Respond(position, velocity, contact, normal, dampen, bounce, outPosition, outVelocity);
        std::printf("%u", seed);
        Print(position);
        Print(velocity);
        Print(contact);
        Print(normal);
        std::printf(" %u %u", Bits(dampen), Bits(bounce));
        Print(outPosition);
        Print(outVelocity);
        std::printf("\n");
    }
    const float voxelSizes[] = {0.5f, 0.25f, 1.3f};
    for (uint32_t seed = 1; seed <= 1000; ++seed)
    {
        RandomGenerator generator(seed + 5000u);
        const Vector3f start = Draw(generator, -20.0f, 20.0f);
        Vector3f direction = Draw(generator, -1.0f, 1.0f);
        // Some rays along an axis or with two equal components, where the tie rules decide.
        if (seed % 7 == 0)
            direction.y = direction.x;
        if (seed % 11 == 0)
            direction.z = -direction.y;
        if (seed % 13 == 0)
            direction = Vector3f::zero;
        const float voxelSize = voxelSizes[seed % 3];
        int64_t cell[3];
        CollisionVoxelCache::Cell(voxelSize, start, cell);
        std::printf("key");
        Print(start);
        Print(direction);
        std::printf(" %u %lld %lld %lld %d\n", Bits(voxelSize), static_cast<long long>(cell[0]),
                    static_cast<long long>(cell[1]), static_cast<long long>(cell[2]),
                    CollisionVoxelCache::DirectionClass(direction));
    }
    return 0;
}
