/*
 * Serves the managed random class from one shared generator, so each draw moves the sequence on
 * for all later callers. Shapes and rotations are built from several uniform draws, and both their
 * number and their order are part of the result: changing either gives different values for the
 * same seed.
 */
#include "Runtime/Bindings/ScriptRandom.h"

#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <cmath>

// VortaEngine.Random: every member draws from the scripts' one generator, in the order the
// values are computed here.

namespace
{
constexpr float kTwoPi = 6.28318530717958647692F;
constexpr float kCubeRootExponent = 0.33333334F;
constexpr float kMinimumRotationLength = 0.00001F;

ScriptRandom& Generator()
{
    return GetScriptRandom();
}

// Reads the x word of the live state and draws nothing.
int Random_get_seed()
{
    return static_cast<int>(Generator().GetState().x);
}

// The cast wraps negative seeds: -1 becomes 4294967295.
void Random_set_seed(int seed)
{
    SeedScriptRandom(static_cast<uint32_t>(seed));
}

float Random_Range(float min, float max)
{
    return Generator().Range(min, max);
}

int Random_RandomRangeInt(int min, int max)
{
    return Generator().RangeInt(min, max);
}

float Random_get_value()
{
    return Generator().NextUnit();
}

// Even z and even angle give points spread evenly over the sphere's area. z must lie in -1..1 or
// the root is NaN; z = 0.6 gives a ring of radius 0.8.
Vector3f OnUnitSphere(float z, float angle)
{
    const float r = std::sqrt(1.0F - z * z);
    return Vector3f(r * std::cos(angle), r * std::sin(angle), z);
}

Vector3f Random_get_onUnitSphere()
{
    // Drawn in separate statements because C++ leaves the order of function arguments open.
    const float z = Generator().Range(-1.0F, 1.0F);
    const float angle = Generator().Range(0.0F, kTwoPi);
    return OnUnitSphere(z, angle);
}

Vector3f Random_get_insideUnitSphere()
{
    const float z = Generator().Range(-1.0F, 1.0F);
    const float angle = Generator().Range(0.0F, kTwoPi);
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding at the
    // centre: a draw of 0.125 gives radius 0.5.
    const float radius = std::pow(Generator().NextUnit(), kCubeRootExponent);
    const Vector3f point = OnUnitSphere(z, angle);
    return Vector3f(point.x * radius, point.y * radius, point.z * radius);
}

void Random_GetRandomUnitCircle(Vector2f* output)
{
    const float angle = Generator().Range(0.0F, kTwoPi);
    // Area grows with the square of the radius, hence the square root: 0.25 gives 0.5.
    const float radius = std::sqrt(Generator().Range(0.0F, 1.0F));
    *output = Vector2f(radius * std::cos(angle), radius * std::sin(angle));
}

// q and -q are the same rotation; this picks the one with w not below zero.
Quaternionf WithNonNegativeW(Quaternionf q)
{
    if (q.w < 0.0F)
        return Quaternionf(-q.x, -q.y, -q.z, -q.w);
    return q;
}

Quaternionf Random_get_rotation()
{
    Quaternionf q;
    q.x = Generator().Range(-1.0F, 1.0F);
    q.y = Generator().Range(-1.0F, 1.0F);
    q.z = Generator().Range(-1.0F, 1.0F);
    q.w = Generator().Range(-1.0F, 1.0F);
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // Avoids dividing by a length near zero. It does not draw again, so a call always uses four
    // draws.
    if (length < kMinimumRotationLength)
        return Quaternionf();
    return WithNonNegativeW(Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length));
}

// Needs no normalising, as s² + c² = 1: u = 0.36 gives s = 0.8 and c = 0.6.
Quaternionf Random_get_rotationUniform()
{
    const float u = Generator().Range(0.0F, 1.0F);
    const float a1 = Generator().Range(0.0F, kTwoPi);
    const float a2 = Generator().Range(0.0F, kTwoPi);
    const float s = std::sqrt(1.0F - u);
    const float c = std::sqrt(u);
    return WithNonNegativeW(Quaternionf(s * std::sin(a1), s * std::cos(a1), c * std::sin(a2), c * std::cos(a2)));
}

using InternalCalls::Add;
} // namespace

void RegisterRandomBindings()
{
    Add("VortaEngine.Random::get_seed", reinterpret_cast<const void*>(&Random_get_seed));
    Add("VortaEngine.Random::set_seed", reinterpret_cast<const void*>(&Random_set_seed));
    Add("VortaEngine.Random::Range", reinterpret_cast<const void*>(&Random_Range));
    Add("VortaEngine.Random::RandomRangeInt", reinterpret_cast<const void*>(&Random_RandomRangeInt));
    Add("VortaEngine.Random::get_value", reinterpret_cast<const void*>(&Random_get_value));
    Add("VortaEngine.Random::get_insideUnitSphere", reinterpret_cast<const void*>(&Random_get_insideUnitSphere));
    Add("VortaEngine.Random::GetRandomUnitCircle", reinterpret_cast<const void*>(&Random_GetRandomUnitCircle));
    Add("VortaEngine.Random::get_onUnitSphere", reinterpret_cast<const void*>(&Random_get_onUnitSphere));
    Add("VortaEngine.Random::get_rotation", reinterpret_cast<const void*>(&Random_get_rotation));
    Add("VortaEngine.Random::get_rotationUniform", reinterpret_cast<const void*>(&Random_get_rotationUniform));
}
