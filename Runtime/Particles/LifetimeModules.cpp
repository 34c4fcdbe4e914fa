/*
 * Applies size, colour, rotation and texture-frame modules to particles from index from up to but
 * not including to. A curve or gradient is read at the particle's age, or at its speed mapped to
 * 0..1, and blended by a value taken from the particle's stored seed. Sizes, colours and
 * rotational speeds build on the value already there, so modules stack, while UVModule overwrites
 * its output.
 */
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemModules.h"

#include <cmath>

namespace
{
// Speed mapped from range (x0, x1) into 0..1.
struct SpeedParameter
{
    // Example: range (2, 6) gives c = 0.25 and d = -0.5, so speed 4 maps to 0.5 and speed 1 to
    // -0.25, which the clamp raises to 0.
    float c, d;
    explicit SpeedParameter(const Vector2f& range)
    {
        c = 1.0f / (range.y - range.x);
        d = -range.x * c;
    }
    float operator()(const ParticleStore& store, size_t i) const
    {
        const float speed = Magnitude(store.velocity[i] + store.animatedVelocity[i]);
        return std::clamp(speed * c + d, 0.0f, 1.0f);
    }
};

float Age(const ParticleStore& store, size_t i)
{
    return NormalizedAge(store.lifetime[i], store.startLifetime[i]);
}

void ScaleSize(float& size, float v)
{
    // Testing v > 0 also sends a NaN from the curve to size 0, just like a negative value.
    size = v > 0.0f ? size * v : 0.0f;
}
} // namespace

void SizeModule::Update(const ParticleStore& store, float* sizes, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
        ScaleSize(sizes[i], curve.Evaluate(Age(store, i), ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kSize)));
}

void SizeBySpeedModule::Update(const ParticleStore& store, float* sizes, size_t from, size_t to) const
{
    const SpeedParameter parameter(range);
    for (size_t i = from; i < to; ++i)
        ScaleSize(sizes[i], curve.Evaluate(parameter(store, i),
                                           ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kSizeBySpeed)));
}

void ColorModule::Update(const ParticleStore& store, ColorRGBA32* colors, size_t from, size_t to) const
{
    for (size_t i = from; i < to; ++i)
        colors[i] = ModulateColor(
            gradient.Evaluate(Age(store, i), ParticleRandomByte(store.randomSeed[i], ParticleRandomOffset::kColor)),
            colors[i]);
}

void ColorBySpeedModule::Update(const ParticleStore& store, ColorRGBA32* colors, size_t from, size_t to) const
{
    const SpeedParameter parameter(range);
    for (size_t i = from; i < to; ++i)
        colors[i] = ModulateColor(gradient.Evaluate(parameter(store, i), ParticleRandomByte(store.randomSeed[i],
                                                                                           ParticleRandomOffset::kColorBySpeed)),
                                  colors[i]);
}

void RotationModule::Update(ParticleStore& store, size_t from, size_t to) const
{
    if (!store.UsesRotationalSpeed())
        return;
    for (size_t i = from; i < to; ++i)
        store.rotationalSpeed[i] +=
            curve.Evaluate(Age(store, i), ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kRotation));
}

void RotationBySpeedModule::Update(ParticleStore& store, size_t from, size_t to) const
{
    if (!store.UsesRotationalSpeed())
        return;
    const SpeedParameter parameter(range);
    for (size_t i = from; i < to; ++i)
        store.rotationalSpeed[i] += curve.Evaluate(
            parameter(store, i), ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kRotationBySpeed));
}

void UVModule::Update(const ParticleStore& store, float* frames, size_t from, size_t to) const
{
    // Drops the whole part so that the animation repeats: 2 cycles at curve value 0.75 give 1.5,
    // hence 0.5. A whole product wraps to 0.
    auto fraction = [&](size_t i) {
        const float x = cycles * frameOverTime.Evaluate(Age(store, i), ParticleRandomFloat(store.randomSeed[i],
                                                                                          ParticleRandomOffset::kUVFrame));
        return x - std::floor(x);
    };
    if (animationType == 0)
    {
        for (size_t i = from; i < to; ++i)
            frames[i] = fraction(i);
        return;
    }
    // rowShare equals 1 / tilesY. With 4 by 2 tiles and row 1, start is 0.5, and a fraction of
    // 0.25 gives 0.5 * 0.75 + 1.0 * 0.25 = 0.625, a quarter into that row.
    const float rowShare = static_cast<float>(tilesX) * (1.0f / (static_cast<float>(tilesX) * static_cast<float>(tilesY)));
    const float fixedRow = std::floor(static_cast<float>(tilesY) * (rowShare * static_cast<float>(rowIndex)));
    for (size_t i = from; i < to; ++i)
    {
        const float row = randomRow ? std::floor(static_cast<float>(tilesY) *
                                                 ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kUVRow))
                                    : fixedRow;
        const float start = rowShare * row;
        const float f = fraction(i);
        frames[i] = start * (1.0f - f) + (start + rowShare) * f;
    }
}

void UVModule::CheckConsistency()
{
    animationType = std::clamp(animationType, 0, 1);
    if (tilesX < 2)
        tilesX = 1;
    if (tilesY < 2)
        tilesY = 1;
    // A value of 2.7 becomes 2; anything below 2, and NaN, becomes 1.
    cycles = std::trunc(cycles);
    if (!(cycles >= 2.0f))
        cycles = 1.0f;
    // tilesY must already be at least 1 here, or the clamp's upper bound would fall below 0.
    rowIndex = std::clamp(rowIndex, 0, tilesY - 1);
    frameOverTime.scalar = ClampLoaded(frameOverTime.scalar, 0.0f, 1.0f, 0.0f);
    // Comes last because the scalar is multiplied into the coefficients built here.
    frameOverTime.BuildOptimizedCurves();
}

void RotationModule::UpdateProcedural(ParticleStore& store) const
{
    // The integral over the age, times the start lifetime, is the whole turn so far: a constant 2
    // with lifetime 4 at age 0.5 adds 4 * 2 * 0.5 = 4. It shares Update's seed offset, so both use
    // the same blend.
    const IntegratedCurve integral(curve, false);
    for (size_t i = 0; i < store.Count(); ++i)
        store.rotation[i] += store.startLifetime[i] *
                             integral.Evaluate(Age(store, i), ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kRotation));
}
