/*
 * Applies the velocity, force, wind and speed-limit modules to the particles in a store. Velocity
 * curves go into animatedVelocity, while forces and wind change the lasting velocity; the limit
 * acts on the sum of both. Update works step by step, whereas UpdateProcedural computes the whole
 * effect since birth from integrated curves. Both take the same seeded draws for a particle, and
 * GetModuleSpaceMatrix decides for them whether a module's vectors must be turned into the
 * simulation's space. Wind zones have to be sampled into the playback state before their Update
 * runs.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Scene/WindZone.h"

#include <cmath>
#include <limits>

namespace
{
// Draws 1 to 3 of a particle's stream.
struct ThreeDraws
{
    float r[3];
    ThreeDraws(uint32_t seed, uint32_t offset)
    {
        // Rebuilt from the particle's seed each time, so a particle gets the same three numbers in
        // every step and keeps its place between a curve's limits. The offset separates the
        // streams of the different modules.
        RandomGenerator generator(seed + offset);
        for (float& value : r)
            value = generator.GetFloat();
    }
};
} // namespace

// Returns false and an identity matrix when the module and the simulation use the same space, so
// callers can skip the multiplication. A world-space module in a system that moves with its
// transform gets worldToLocal, and the opposite case gets localToWorld.
bool GetModuleSpaceMatrix(bool moduleInWorldSpace, const SystemSettings& settings, const PlaybackState& state,
                          Matrix4x4f& out)
{
    const bool simulationInWorldSpace = !settings.moveWithTransform;
    if (moduleInWorldSpace == simulationInWorldSpace)
    {
        out.SetIdentity();
        return false;
    }
    out = moduleInWorldSpace ? state.worldToLocal : state.localToWorld;
    return true;
}

namespace
{
// The per-axis ranges of the three curves' integrals (or double integrals) times the scale; in
// simulation space, a module in the other space having its box's corners turned into it.
void DisplacementBounds(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool doubled,
                        float scale, bool moduleInWorldSpace, const SystemSettings& settings,
                        const PlaybackState& state, Vector3f& minimum, Vector3f& maximum)
{
    const MinMaxCurve* const curves[3] = {&x, &y, &z};
    for (int k = 0; k < 3; ++k)
    {
        const std::pair<float, float> range =
            doubled ? curves[k]->GetDoubleIntegratedRange() : curves[k]->GetIntegratedRange();
        // The curves run over normalized age, so their integrals must be scaled by the lifetime,
        // and double integrals by its square, to become distances.
        minimum[k] = range.first * scale;
        maximum[k] = range.second * scale;
    }
    Matrix4x4f space;
    if (!GetModuleSpaceMatrix(moduleInWorldSpace, settings, state, space))
        return;
    // Displacements: the matrix turns them, its translation plays no part.
    const float inf = std::numeric_limits<float>::infinity();
    // Starting from inverted infinities lets the first corner set both ends.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    // A turned box is no longer aligned with the axes, so two opposite corners would not be
    // enough. The bits of the index choose the ends: corner 5 takes the largest x and z and the
    // smallest y.
    for (int corner = 0; corner < 8; ++corner)
    {
        const Vector3f p((corner & 1) ? maximum.x : minimum.x, (corner & 2) ? maximum.y : minimum.y,
                         (corner & 4) ? maximum.z : minimum.z);
        const Vector3f turned = space.MultiplyVector3(p);
        lo = Min(lo, turned);
        hi = Max(hi, turned);
    }
    minimum = lo;
    maximum = hi;
}
} // namespace

void VelocityModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const SystemSettings& settings,
                                               const PlaybackState& state, float longestLifetime) const
{
    DisplacementBounds(x, y, z, false, longestLifetime, inWorldSpace, settings, state, minimum, maximum);
}

void ForceModule::CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const SystemSettings& settings,
                                            const PlaybackState& state, float longestLifetime) const
{
    // A force acts through two integrations over time, hence the squared lifetime.
    DisplacementBounds(x, y, z, true, longestLifetime * longestLifetime, inWorldSpace, settings, state, minimum,
                       maximum);
}

// Adds to animatedVelocity and leaves velocity alone, so the curve's value at this age does not
// build up in the lasting velocity from step to step.
void VelocityModule::Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store,
                            size_t from, size_t to) const
{
    Matrix4x4f space;
    const bool convert = GetModuleSpaceMatrix(inWorldSpace, settings, state, space);
    for (size_t i = from; i < to; ++i)
    {
        const float t = NormalizedAge(store.lifetime[i], store.startLifetime[i]);
        const ThreeDraws draws(store.randomSeed[i], ParticleRandomOffset::kVelocity);
        Vector3f v(x.Evaluate(t, draws.r[0]), y.Evaluate(t, draws.r[1]), z.Evaluate(t, draws.r[2]));
        if (convert)
            v = space.MultiplyVector3(v);
        store.animatedVelocity[i] += v;
    }
}

// Not const, because per-frame randomness advances the module's own generator. In that mode the
// draws depend on how many particles came before; otherwise they come from the particle's seed and
// stay the same.
void ForceModule::Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store,
                         size_t from, size_t to, float dt)
{
    Matrix4x4f space;
    const bool convert = GetModuleSpaceMatrix(inWorldSpace, settings, state, space);
    for (size_t i = from; i < to; ++i)
    {
        const float t = NormalizedAge(store.lifetime[i], store.startLifetime[i]);
        float r[3];
        if (randomizePerFrame)
        {
            for (float& value : r)
                value = random.GetFloat();
        }
        else
        {
            const ThreeDraws draws(store.randomSeed[i], ParticleRandomOffset::kForce);
            std::copy(draws.r, draws.r + 3, r);
        }
        Vector3f f(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert)
            f = space.MultiplyVector3(f);
        // Scaled by the step, so a constant force of 2 over 0.5 seconds adds 1 whatever the number
        // of steps.
        store.velocity[i] += f * dt;
    }
}

// Copies what Update needs out of the scene's wind zones, so that Update reads only these samples
// and no scene objects. Zones without a game object or transform are left out.
void ExternalForcesModule::PrepareWindZones(PlaybackState& state)
{
    state.windZones.clear();
    const TimeManager* time = GetTimeManagerPtr();
    const double seconds = time != nullptr ? time->GetTimeSinceLevelLoad() : 0.0;
    const WindZoneList& zones = GetWindZoneList();
    for (const ListNode<WindZone>* node = zones.Begin(); node != zones.End(); node = node->GetNext())
    {
        const WindZone& zone = *node->GetOwner();
        Transform* transform = zone.GetGameObject() != nullptr ? zone.GetGameObject()->GetTransform() : nullptr;
        if (transform == nullptr)
            continue;
        Matrix4x4f localToWorld;
        transform->GetLocalToWorldMatrix(localToWorld);
        const double alpha = seconds * 3.14159265358979323846 * zone.GetWindPulseFrequency();
        // Three cosines of different frequency add up to between -3 and 3, and the factor 0.333
        // brings that back to about -1 to 1. At time 0 the sum is 3, so a main strength of 1 with
        // a pulse magnitude of 0.5 gives about 1.5.
        const double pulse = std::cos(alpha) + std::cos(0.05 * alpha) + std::cos(0.375 * alpha);
        const double strength = zone.GetWindMain() * (1.0 + zone.GetWindPulseMagnitude() * pulse * 0.333);
        state.windZones.push_back(WindZoneSample{transform->GetPosition(), localToWorld.GetAxisZ(), zone.GetMode(),
                                                 zone.GetRadius(), static_cast<float>(strength)});
    }
}

void ExternalForcesModule::ReleaseWindZones(PlaybackState& state)
{
    state.windZones.clear();
}

void ExternalForcesModule::Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store,
                                  size_t from, size_t to, float dt) const
{
    // Zones are sampled in world space; a system that moves with its transform needs them in its
    // local space, where its particle positions are.
    const Matrix4x4f m = settings.moveWithTransform ? state.worldToLocal : Matrix4x4f();
    const Vector3f center = (state.boundsMin + state.boundsMax) * 0.5f;
    const Vector3f extent = (state.boundsMax - state.boundsMin) * 0.5f;
    for (const WindZoneSample& zone : state.windZones)
    {
        const Vector3f p = m.MultiplyPoint3(zone.position);
        const float s = zone.strength * multiplier;
        if (zone.mode == 0)
        {
            // The same for all particles, so it is worked out once outside the loop.
            const Vector3f d = m.MultiplyVector3(zone.direction) * (s * dt);
            for (size_t i = from; i < to; ++i)
                store.velocity[i] += d;
        }
        else if (zone.mode == 1)
        {
            // Only a sphere that reaches the system's box acts.
            float distanceSquared = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                // The distance from the zone's centre to the box along one axis, or 0 inside it.
                // With the box centre at 0, an extent of 2 and the zone at 5 it is 3, and a radius
                // of exactly 3 does not act.
                const float outside = std::max(0.0f, std::fabs(p[k] - center[k]) - extent[k]);
                distanceSquared += outside * outside;
            }
            // A radius of 0 fails this test too, so the division by the radius below cannot be by
            // zero.
            if (!(distanceSquared < zone.radius * zone.radius))
                continue;
            for (size_t i = from; i < to; ++i)
            {
                // Points from the particle to the zone, so a positive strength draws particles
                // towards the centre. One lying at the centre has no direction and is not moved.
                const Vector3f e = p - store.position[i];
                const float distance = Magnitude(e);
                const Vector3f n = distance > 1e-5f ? e / distance : Vector3f::zero;
                // The pull fades with the square of the distance: three quarters remain at half
                // the radius and nothing at the edge or beyond.
                const float f = std::clamp(distance / zone.radius, 0.0f, 1.0f);
                store.velocity[i] += n * (s * (1.0f - f * f) * dt);
            }
        }
    }
}

// Limits the total of both velocities but can only write the lasting one, so the animated part is
// subtracted again at the end. The damping is applied once per call and is not scaled by a time
// step.
void ClampVelocityModule::Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store,
                                 size_t from, size_t to) const
{
    if (!separateAxis)
    {
        for (size_t i = from; i < to; ++i)
        {
            const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
            float m = Magnitude(v);
            const Vector3f n = m > 1e-5f ? v / m : Vector3f::zero;
            const float t = NormalizedAge(store.lifetime[i], store.startLifetime[i]);
            const float limit =
                magnitude.Evaluate(t, ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kClampVelocity));
            // Moves the speed part of the way to the limit: 10 with a limit of 4 and dampen 0.5
            // becomes 7. If 2 of it was animated velocity in the same direction, 5 is stored. A
            // dampen of 1 cuts straight to the limit, and 0 does nothing.
            if (limit < m)
                m = m * (1.0f - dampen) + limit * dampen;
            store.velocity[i] = n * m - store.animatedVelocity[i];
        }
        return;
    }
    Matrix4x4f toSimulation;
    const bool convert = GetModuleSpaceMatrix(inWorldSpace, settings, state, toSimulation);
    Matrix4x4f toModule;
    // The limits are per axis of the module's space, so the velocity must be turned there and
    // back. The helper gives only the way to simulation space, hence the inverse.
    if (convert)
        InvertAffineMatrix(toSimulation, toModule);
    for (size_t i = from; i < to; ++i)
    {
        Vector3f v = store.velocity[i] + store.animatedVelocity[i];
        if (convert)
            v = toModule.MultiplyVector3(v);
        const float t = NormalizedAge(store.lifetime[i], store.startLifetime[i]);
        const ThreeDraws draws(store.randomSeed[i], ParticleRandomOffset::kClampVelocity);
        const float limits[3] = {x.Evaluate(t, draws.r[0]), y.Evaluate(t, draws.r[1]), z.Evaluate(t, draws.r[2])};
        for (int k = 0; k < 3; ++k)
        {
            const float a = std::fabs(v[k]);
            // Compares absolute values and puts the sign back, so one limit serves both
            // directions: -10 with a limit of 4 and dampen 1 becomes -4.
            if (a > limits[k])
                v[k] = std::copysign(a * (1.0f - dampen) + limits[k] * dampen, v[k]);
        }
        if (convert)
            v = toSimulation.MultiplyVector3(v);
        store.velocity[i] = v - store.animatedVelocity[i];
    }
}

// Adds the whole displacement since birth, so store.position must hold the starting point
// beforehand; a second call on the same store would add it twice.
void VelocityModule::UpdateProcedural(const SystemSettings& settings, const PlaybackState& state,
                                      ParticleStore& store) const
{
    Matrix4x4f space;
    const bool convert = GetModuleSpaceMatrix(inWorldSpace, settings, state, space);
    const IntegratedCurve ix(x, false), iy(y, false), iz(z, false);
    for (size_t i = 0; i < store.Count(); ++i)
    {
        const float t = NormalizedAge(store.lifetime[i], store.startLifetime[i]);
        const float lifetime = store.startLifetime[i];
        const ThreeDraws draws(store.randomSeed[i], ParticleRandomOffset::kVelocity);
        Vector3f moved(ix.Evaluate(t, draws.r[0]), iy.Evaluate(t, draws.r[1]), iz.Evaluate(t, draws.r[2]));
        // The integral is over normalized age, so the lifetime turns it into a distance: a
        // constant 2 at a quarter of a 4-second life gives 0.5, times 4 is 2, the same as one
        // second at speed 2.
        moved *= lifetime;
        Vector3f v(x.Evaluate(t, draws.r[0]), y.Evaluate(t, draws.r[1]), z.Evaluate(t, draws.r[2]));
        if (convert)
        {
            moved = space.MultiplyVector3(moved);
            v = space.MultiplyVector3(v);
        }
        store.position[i] += moved;
        store.animatedVelocity[i] += v;
    }
}

// Unlike Update, this takes the seeded draws even when randomizePerFrame is set, since the result
// is computed from the age alone and not from single frames.
void ForceModule::UpdateProcedural(const SystemSettings& settings, const PlaybackState& state,
                                   ParticleStore& store) const
{
    Matrix4x4f space;
    const bool convert = GetModuleSpaceMatrix(inWorldSpace, settings, state, space);
    // The single integrals give the velocity gained and the double ones the distance moved. They
    // are built once, before the loop, because they do not depend on the particle.
    const IntegratedCurve ix(x, false), iy(y, false), iz(z, false);
    const IntegratedCurve iix(x, true), iiy(y, true), iiz(z, true);
    for (size_t i = 0; i < store.Count(); ++i)
    {
        const float t = NormalizedAge(store.lifetime[i], store.startLifetime[i]);
        const float lifetime = store.startLifetime[i];
        const ThreeDraws draws(store.randomSeed[i], ParticleRandomOffset::kForce);
        Vector3f moved(iix.Evaluate(t, draws.r[0]), iiy.Evaluate(t, draws.r[1]), iiz.Evaluate(t, draws.r[2]));
        // Two integrations need the lifetime twice. A constant force of 2 at half of a 3-second
        // life gives 0.25, times 9 is 2.25, which matches half of 2 times 1.5 squared; the
        // velocity gained is 1 times 3.
        moved *= lifetime * lifetime;
        Vector3f gained(ix.Evaluate(t, draws.r[0]), iy.Evaluate(t, draws.r[1]), iz.Evaluate(t, draws.r[2]));
        gained *= lifetime;
        if (convert)
        {
            moved = space.MultiplyVector3(moved);
            gained = space.MultiplyVector3(gained);
        }
        store.position[i] += moved;
        store.velocity[i] += gained;
    }
}
