/*
 * Sets the starting state of new particles and, in Update, applies gravity and clears the
 * velocities that are rebuilt each step. Start fills slots that already exist, whereas StartBatch
 * appends particles that may have lived for part of the step. Both go through DrawStartValues and
 * WriteStartValues, which share one random generator, so the order of draws determines the result
 * for a given seed.
 */
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"

void InitialModule::ResetSeed(const SystemSettings& settings)
{
    // A seed of 0 stands for a fresh one at each reset; any other value makes the sequence
    // repeatable.
    random.SetSeed(settings.randomSeed != 0 ? settings.randomSeed : NextRandomSeed());
}

Vector3f InitialModule::GetGravity(const SystemSettings& settings, const PlaybackState& state) const
{
    // The physics settings' gravity; none without a physics module.
    IPhysics* physics = GetIPhysics();
    Vector3f g = physics != nullptr ? physics->GetGravity() * gravityModifier : Vector3f::zero;
    if (settings.moveWithTransform)
        g = state.worldToLocal.MultiplyVector3(g);
    return g;
}

void InitialModule::Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store,
                           size_t from, size_t to, float dt) const
{
    const Vector3f g = GetGravity(settings, state) * dt;
    // 9.999999e-9: one float step below the float nearest to 1e-8.
    if (SqrMagnitude(g) >= 9.999999e-9f)
        for (size_t i = from; i < to; ++i)
            store.velocity[i] += g;
    for (size_t i = from; i < to; ++i)
        store.animatedVelocity[i] = Vector3f::zero;
    if (store.UsesRotationalSpeed())
        for (size_t i = from; i < to; ++i)
            store.rotationalSpeed[i] = 0.0f;
}

InitialModule::StartValues InitialModule::DrawStartValues(float u)
{
    // One draw feeds colour, size, lifetime and rotation, so their random parts are linked within
    // a particle.
    const uint32_t draw = random.Get();
    const float r = RandomGenerator::ToFloat(draw);
    StartValues values;
    values.color = startColor.Evaluate(u, RandomGenerator::ToByte(draw));
    values.size = startSize.Evaluate(u, r);
    values.lifetime = std::max(startLifetime.Evaluate(u, r), 0.0f);
    values.rotation = startRotation.Evaluate(u, r);
    return values;
}

void InitialModule::WriteStartValues(ParticleStore& store, size_t i, const Matrix4x4f& matrix, const StartValues& values,
                                     float remaining)
{
    store.position[i] = matrix.GetPosition();
    store.velocity[i] = matrix.MultiplyVector3(Vector3f(0, 0, 1));
    store.animatedVelocity[i] = Vector3f::zero;
    // lifetime counts what is left while startLifetime keeps the full span, so a particle made
    // late in its life has the right age from the start.
    store.lifetime[i] = remaining;
    store.startLifetime[i] = values.lifetime;
    store.size[i] = values.size > 0.0f ? values.size : 0.0f;
    store.rotation[i] = values.rotation;
    if (store.UsesRotationalSpeed())
        store.rotationalSpeed[i] = 0.0f;
    store.color[i] = values.color;
    // A second draw, taken only for particles that are really written. One skipped by StartBatch
    // uses up a single draw.
    store.randomSeed[i] = random.Get();
    if (store.UsesAxisOfRotation())
        store.axisOfRotation[i] = Vector3f(0, 0, 1);
    for (int a = 0; a < store.GetAuxiliaryCount(); ++a)
        store.auxiliary[a][i] = 0.0f;
}

void InitialModule::Start(const SystemSettings& settings, ParticleStore& store, const Matrix4x4f& matrix,
                          size_t from, float time)
{
    const float u = time / settings.lengthInSec;
    for (size_t i = from; i < store.Count(); ++i)
    {
        const StartValues values = DrawStartValues(u);
        WriteStartValues(store, i, matrix, values, values.lifetime);
    }
}

void InitialModule::CheckConsistency()
{
    startLifetime.scalar = ClampLoaded(startLifetime.scalar, 0.05f, 100000.0f, 0.05f);
    startLifetime.BuildOptimizedCurves();
    // Turns a not-a-number size into 0 as well as a negative one.
    if (!(startSize.scalar > 0.0f))
        startSize.scalar = 0.0f;
    startSize.BuildOptimizedCurves();
    if (maxNumParticles < 1)
        maxNumParticles = 0;
}

void InitialModule::StartBatch(const SystemSettings& settings, ParticleStore& store, const Matrix4x4f& matrix,
                               float time, float age, float remainder, float spacing, int count, int rateCount,
                               std::vector<int>& batchIndices)
{
    const float u = time / settings.lengthInSec;
    batchIndices.clear();
    for (int i = 0; i < count; ++i)
    {
        const StartValues values = DrawStartValues(u);
        // Particles from the rate are spread over the step, while those from bursts have just the
        // common age. With age 0.1, spacing 0.02 and remainder 0.5, particle 3 has lived 0.1 +
        // 0.02 * 3.5 = 0.17.
        const float lived = age + (i < rateCount ? spacing * (remainder + static_cast<float>(i)) : 0.0f);
        const float remaining = values.lifetime - lived;
        // A particle that would already have died consumes its draw and is not made.
        if (remaining < 0.0f)
            continue;
        const size_t k = store.Count();
        // The store grows one particle at a time because the number that survive is not known
        // beforehand.
        store.Resize(k + 1);
        WriteStartValues(store, k, matrix, values, remaining);
        // Records the position within the batch, so skipped particles leave gaps: if number 1 of
        // three is dropped, the list is 0, 2.
        batchIndices.push_back(i);
    }
}
