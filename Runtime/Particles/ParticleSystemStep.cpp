/*
 * Advances a particle system by one update, either by simulating its particles step by step or, in
 * analytic mode, by rebuilding them from queued batches. Update runs UpdateEmitterTransform, Step
 * and FinishUpdate in that order: the first readies the channels, records and planes that the
 * steps read, and the last frees the temporary ones. StepLoop spends m_State.accumulatedTime in
 * equal steps and keeps the rest for the next update. Sub-emissions can wait in m_StagedParticles
 * until MergeStaging appends them, so that m_Particles does not grow while it is walked.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Sub-emissions one threaded update can queue; the rest are dropped.
constexpr int64_t kMaxSubEmitterEvents = 1024;
} // namespace

float ParticleSystem::GetFixedDelta()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetFixedDeltaTime() : TimeManager::kDefaultFixedDeltaTime;
}

// In fixed mode the step does not depend on delta. Otherwise a delta above 0.03 is split into the
// fewest equal parts that are not longer: 0.1 gives ceil(3.33) = 4 steps of 0.025.
float ParticleSystem::GetStepSize(ParticleStepMode mode, float delta)
{
    if (mode == kParticleStepFixed)
        return GetFixedDelta();
    if (delta <= 0.03f)
        return delta;
    return delta / std::ceil(delta / 0.03f);
}

void ParticleSystem::Update(float delta, ParticleStepMode mode, bool analytic)
{
    // Makes EmitIntoSubEmitter hand each sub-emission to the child at once. It is set before
    // UpdateEmitterTransform, which prepares an event queue when the flag is on.
    m_State.collectEvents = false;
    UpdateEmitterTransform(delta, mode);
    Step(delta, mode, 0, analytic);
    FinishUpdate();
}

void ParticleSystem::UpdateEmitterTransform(float delta, ParticleStepMode mode)
{
    // Read before the matrix is overwritten, since the emitter velocity below is the distance
    // between the old and new positions over delta.
    const Vector3f previous = m_State.localToWorld.GetPosition();
    Vorta::GameObject* gameObject = GetGameObject();
    Transform* transform = gameObject != nullptr ? gameObject->GetTransform() : nullptr;
    if (transform != nullptr)
    {
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        m_State.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
        m_State.emitterScale = transform->GetLossyScale();
    }
    // A paused system or a tiny delta keeps the last velocity. Moving 0.5 units in 0.05 seconds
    // gives 10 units per second; particles that move with the transform need no emitter velocity,
    // so it is zero.
    if (m_State.playing && delta > 0.0001f)
        m_State.emitterVelocity = m_Settings.moveWithTransform
                                      ? Vector3f::zero
                                      : (m_State.localToWorld.GetPosition() - previous) / delta;
    if (m_Rotation->enabled || m_RotationBySpeed->enabled)
    {
        if (!m_Particles.UsesRotationalSpeed())
            m_Particles.EnableRotationalSpeed();
        if (!m_StagedParticles.UsesRotationalSpeed())
            m_StagedParticles.EnableRotationalSpeed();
    }
    if (ParticleSystemRenderer* renderer = GetRenderer(); renderer != nullptr && renderer->GetRenderMode() == 4)
        renderer->EnableAxisOfRotationForDrawnSystems(*this);
    if (m_Sub->enabled)
    {
        const int births = m_Sub->CountSubEmitters(SubModule::kBirth);
        if (births > 0)
        {
            m_Particles.SetAuxiliaryCount(births);
            m_StagedParticles.SetAuxiliaryCount(births);
        }
    }
    // Fills the records that KillParticle and SubModule::Update read during the steps, so it has
    // to come before Step; with the module disabled it only empties them.
    const int subEmitters = PrepareSubEmitters();
    if (m_State.collectEvents && subEmitters > 0)
    {
        m_State.events.clear();
        const int64_t estimate = static_cast<int64_t>(subEmitters) * EstimateEventSteps(delta, mode);
        m_State.eventCapacity = static_cast<size_t>(std::clamp<int64_t>(estimate, 0, kMaxSubEmitterEvents));
        m_State.events.reserve(m_State.eventCapacity);
    }
    if (m_Collision->enabled)
        m_Collision->PreparePlanes(m_Settings, m_State);
    if (m_ExternalForces->enabled)
        ExternalForcesModule::PrepareWindZones(m_State);
}

void ParticleSystem::Step(float delta, ParticleStepMode mode, int raycastBudget, bool analytic)
{
    m_State.raycastBudget = raycastBudget;
    const float scaled = std::max(0.0f, m_Settings.speed) * delta;
    const float step = GetStepSize(mode, scaled);
    // Nothing but the raycast budget has changed at this point, so the bounds stay as they were.
    // The test also keeps StepLoop from dividing by a zero step.
    if (step < 0.00001f)
        return;
    if (m_State.playing)
    {
        m_State.accumulatedTime += scaled;
        // Emission of type 1 is counted once for the whole update, and StepLoop leaves it out.
        // Without analytic mode, the loop then simulates these particles along with the older
        // ones.
        if (m_Emission.m_Type == 1 && m_Emission.enabled && !m_State.stopEmitting)
        {
            float to = m_State.time + m_State.accumulatedTime;
            to = m_Settings.looping ? std::fmod(to, m_Settings.lengthInSec) : std::min(to, m_Settings.lengthInSec);
            int total = 0, rateCount = 0;
            EmissionModule::ComputeEmissionCount(m_State.emissionState, total, rateCount, m_Emission,
                                                 m_State.emitterVelocity, m_State.time, to, scaled,
                                                 m_Settings.lengthInSec);
            EmitParticles(to, scaled, rateCount, total, 0);
        }
        StepLoop(step, analytic);
        if (analytic)
            EmitProceduralBatches();
    }
    ComputeBounds();
}

void ParticleSystem::StepLoop(float step, bool analytic)
{
    if (m_State.delayRemaining > 0.0f)
    {
        // The start delay uses up accumulated time first, and both results need the old value: 0.5
        // accumulated and a delay of 0.2 leave 0.3 to simulate, while a delay of 2 leaves nothing
        // and 1.5 still to wait.
        const float accumulated = m_State.accumulatedTime;
        m_State.accumulatedTime = std::max(0.0f, accumulated - m_State.delayRemaining);
        m_State.delayRemaining = std::max(0.0f, m_State.delayRemaining - accumulated);
    }
    if (m_State.accumulatedTime < step)
        return;
    // Serves only to tell EmitParticles how many steps follow. The loop runs on the time left, and
    // rounding can carry it past n, hence the lower bound of 0 on remaining.
    const int n = static_cast<int>(m_State.accumulatedTime / step);
    for (int i = 0; m_State.accumulatedTime >= step; ++i)
    {
        const float from = m_State.time;
        AdvanceTime(step);
        const float to = m_State.time;
        const int remaining = std::max(0, n - 1 - i);
        // The flag is set before emission is tested, so the step that reaches the end emits
        // nothing more, while the particles already alive are still simulated.
        if (!m_Settings.looping && to >= m_Settings.lengthInSec)
        {
            m_State.needsRestart = true;
            m_State.stopEmitting = true;
        }
        // Older particles advance before new ones are emitted, because StartParticles gives each
        // newborn its own share of this step; in the other order it would advance twice.
        if (analytic)
            for (ProceduralBatch& batch : m_State.proceduralBatches)
                batch.age += step;
        else
            SimulateParticles(m_Particles, 0, step);
        if (m_Emission.m_Type != 1 && !m_State.stopEmitting && m_Emission.enabled)
        {
            int total = 0, rateCount = 0;
            EmissionModule::ComputeEmissionCount(m_State.emissionState, total, rateCount, m_Emission,
                                                 m_State.emitterVelocity, from, to, step, m_Settings.lengthInSec);
            if (analytic)
                QueueProceduralBatch(to, step, rateCount, total);
            else
                EmitParticles(to, step, rateCount, total, remaining);
        }
        m_State.accumulatedTime -= step;
        MergeStaging();
        if (!analytic && m_State.accumulatedTime >= step && m_ExternalForces->enabled)
            ComputeBounds();
    }
}

void ParticleSystem::AdvanceTime(float step)
{
    m_State.time += step;
    // Queued sub-emissions age with the system, so that EmitFromEvent can later simulate their
    // particles for the time passed since they were queued.
    for (SubEmitterEvent& event : m_State.events)
        event.age += step;
    if (m_Settings.looping)
    {
        if (m_State.time > m_Settings.lengthInSec)
        {
            m_State.time -= m_Settings.lengthInSec;
            m_State.loopCount += 1;
        }
    }
    else
    {
        m_State.time = std::min(m_State.time, m_Settings.lengthInSec);
    }
}

// Takes the range [first, end) so that StartParticles can run a single newborn with a shorter dt.
// The clamp follows the velocity and force modules because it has to work on what they left.
void ParticleSystem::UpdateModules(ParticleStore& store, size_t first, size_t end, float dt)
{
    m_Initial.Update(m_Settings, m_State, store, first, end, dt);
    if (m_Rotation->enabled)
        m_Rotation->Update(store, first, end);
    if (m_Velocity->enabled)
        m_Velocity->Update(m_Settings, m_State, store, first, end);
    if (m_Force->enabled)
        m_Force->Update(m_Settings, m_State, store, first, end, dt);
    if (m_ExternalForces->enabled)
        m_ExternalForces->Update(m_Settings, m_State, store, first, end, dt);
    if (m_ClampVelocity->enabled)
        m_ClampVelocity->Update(m_Settings, m_State, store, first, end);
    if (m_RotationBySpeed->enabled)
        m_RotationBySpeed->Update(store, first, end);
}

void ParticleSystem::SimulateParticles(ParticleStore& store, size_t first, float dt)
{
    UpdateModules(store, first, store.Count(), dt);
    AgeAndMove(store, first, dt);
    UpdateEventModules(store, first, dt);
}

void ParticleSystem::UpdateEventModules(ParticleStore& store, size_t first, float dt)
{
    if (m_Sub->enabled)
        SubModule::Update(*this, store, first, store.Count(), dt);
    if (m_Collision->enabled)
        m_Collision->Update(*this, store, first, dt);
}

void ParticleSystem::AgeAndMove(ParticleStore& store, size_t first, float dt)
{
    size_t count = store.Count();
    for (size_t i = first; i < count;)
    {
        // KillParticle refills a dead slot with the last particle, so i stays put and the moved
        // one is aged next. With five particles and a death at 1, particle 4 moves to slot 1 and
        // count becomes 4. A lifetime of exactly 0 survives.
        store.lifetime[i] -= dt;
        if (store.lifetime[i] < 0.0f)
            KillParticle(store, i, count);
        else
            ++i;
    }
    store.Resize(count);
    Vector3f* position = store.position.data();
    const Vector3f* velocity = store.velocity.data();
    const Vector3f* animated = store.animatedVelocity.data();
    for (size_t i = first; i < count; ++i)
        position[i] += (velocity[i] + animated[i]) * dt;
    if (store.UsesRotationalSpeed())
        for (size_t i = first; i < count; ++i)
            store.rotation[i] += store.rotationalSpeed[i] * dt;
}

void ParticleSystem::EmitParticles(float toTime, float dt, int rateCount, int count, int remainingSteps)
{
    if (count <= 0)
        return;
    const size_t old = m_Particles.Count();
    // A store that scripts filled beyond the capacity is left as it is: nothing is emitted
    // until it holds fewer particles than the capacity.
    const size_t size = std::min(old + static_cast<size_t>(count), m_Initial.GetCapacity());
    if (size <= old)
        return;
    // With 990 particles, 20 wanted and a capacity of 1000, 10 are born. StartParticles counts the
    // rate's particles first, so a cut takes those beyond rateCount before them.
    m_Particles.Resize(size);
    const Matrix4x4f matrix = m_Settings.moveWithTransform ? Matrix4x4f() : m_State.localToWorld;
    StartParticles(m_Particles, old, m_State.emissionState, m_State.emitterVelocity, dt, toTime, rateCount,
                   remainingSteps, matrix);
}

void ParticleSystem::StartParticles(ParticleStore& store, size_t first, const float accumulator[2],
                                    const Vector3f& emitterVelocity, float dt, float toTime, int rateCount,
                                    int remainingSteps, const Matrix4x4f& matrix)
{
    m_Initial.Start(m_Settings, store, matrix, first, toTime);
    if (m_Shape.enabled)
        m_Shape.Start(matrix, m_State.emitterScale, store, first);
    size_t count = store.Count();
    const float u = toTime / m_Settings.lengthInSec;
    const Vector3f inherited = emitterVelocity * m_Initial.inheritVelocity;
    for (size_t i = first; i < count; ++i)
    {
        const float speed = m_Initial.startSpeed.Evaluate(
            u, ParticleRandomFloat(store.randomSeed[i], ParticleRandomOffset::kStartSpeed));
        // Multiplied and not set, since the start calls above left a direction here. The inherited
        // part is added last so that the start speed does not scale it.
        store.velocity[i] = store.velocity[i] * speed + inherited;
    }
    const float spacing = accumulator[0];
    const float remainder = accumulator[1];
    int k = 0;
    for (size_t i = first; i < count; ++k)
    {
        // The first rateCount births are spread over the step and the others have lived none of
        // it. A spacing of 0.25 and a remainder of 0.4 give 0.1, 0.35, 0.6 and 0.85 of the step. k
        // counts births and rises even when one dies, whereas i then stays on the refilled slot.
        const float lived = (static_cast<float>(k) + remainder) * spacing;
        const float f = k < rateCount && lived >= 0.0f ? std::min(1.0f, lived) : 0.0f;
        const float fdt = f * dt;
        UpdateModules(store, i, i + 1, fdt);
        // Moves the particle back to where the emitter was at its birth, as the matrix is that of
        // the update's end. With f = 0.5, two steps remaining, dt = 0.02 and 10 units per second,
        // that is 0.05 seconds or 0.5 units.
        store.position[i] -= emitterVelocity * ((f + static_cast<float>(remainingSteps)) * dt);
        store.lifetime[i] -= fdt;
        if (store.lifetime[i] < 0.0f)
        {
            KillParticle(store, i, count);
            continue;
        }
        store.position[i] += (store.velocity[i] + store.animatedVelocity[i]) * fdt;
        if (store.UsesRotationalSpeed())
            store.rotation[i] += store.rotationalSpeed[i] * fdt;
        if (m_Sub->enabled)
            SubModule::Update(*this, store, i, i + 1, fdt);
        ++i;
    }
    store.Resize(count);
}

void ParticleSystem::QueueProceduralBatch(float toTime, float dt, int rateCount, int count)
{
    int queued = 0;
    for (const ProceduralBatch& batch : m_State.proceduralBatches)
        queued += batch.count;
    const int capacity = static_cast<int>(std::min<size_t>(m_Initial.GetCapacity(), INT32_MAX));
    const int batchCount = std::min(queued + count, capacity) - queued;
    // The spacing becomes seconds instead of a share of the step, because the batch outlives the
    // step: 0.25 at dt = 0.02 is stored as 0.005.
    if (batchCount > 0)
        m_State.proceduralBatches.push_back(ProceduralBatch{toTime, 0.0f, m_State.emissionState[1],
                                                            m_State.emissionState[0] * dt, batchCount, rateCount});
}

void ParticleSystem::EmitProceduralBatches()
{
    m_Particles.Resize(0);
    const Matrix4x4f matrix = m_Settings.moveWithTransform ? Matrix4x4f() : m_State.localToWorld;
    const Vector3f g = m_Initial.GetGravity(m_Settings, m_State);
    std::vector<int> batchIndices;
    std::vector<ProceduralBatch>& batches = m_State.proceduralBatches;
    for (size_t b = 0; b < batches.size();)
    {
        const ProceduralBatch batch = batches[b];
        const size_t first = m_Particles.Count();
        m_Initial.StartBatch(m_Settings, m_Particles, matrix, batch.time, batch.age, batch.remainder, batch.spacing,
                             batch.count, batch.rateCount, batchIndices);
        if (m_Particles.Count() == first)
        {
            // Every particle of the batch has died: the last batch takes its place.
            batches[b] = batches.back();
            batches.pop_back();
            continue;
        }
        if (m_Shape.enabled)
            m_Shape.Start(matrix, m_State.emitterScale, m_Particles, first);
        const float u = batch.time / m_Settings.lengthInSec;
        for (size_t i = first; i < m_Particles.Count(); ++i)
        {
            // The particle's number within its batch, which differs from its place in the store
            // once others of the batch have died; its age follows from it.
            const int k = batchIndices[i - first];
            const float speed = m_Initial.startSpeed.Evaluate(
                u, ParticleRandomFloat(m_Particles.randomSeed[i], ParticleRandomOffset::kStartSpeed));
            Vector3f& velocity = m_Particles.velocity[i];
            velocity *= speed;
            const float t = batch.age + (k < batch.rateCount ? (static_cast<float>(k) + batch.remainder) * batch.spacing : 0.0f);
            // Motion under constant gravity in closed form; the position needs the velocity from
            // before gravity, so it comes first. Velocity 4, gravity -10 and t = 0.5 shift it by 2
            // - 1.25 = 0.75 and leave velocity -1.
            m_Particles.position[i] += velocity * t + g * (0.5f * t * t);
            velocity += g * t;
        }
        ++b;
    }
    if (m_Rotation->enabled)
        m_Rotation->UpdateProcedural(m_Particles);
    if (m_Velocity->enabled)
        m_Velocity->UpdateProcedural(m_Settings, m_State, m_Particles);
    if (m_Force->enabled)
        m_Force->UpdateProcedural(m_Settings, m_State, m_Particles);
}

void ParticleSystem::MergeStaging()
{
    const size_t staged = m_StagedParticles.Count();
    if (staged == 0)
        return;
    // Resizes m_Particles, so it belongs between steps or at the end of an update and not inside a
    // loop over the particles.
    const size_t start = m_Particles.Count();
    m_Particles.Resize(start + staged);
    ParticleStore::CopyRange(m_Particles, m_StagedParticles, start, m_Particles.UsesAxisOfRotation(),
                             m_Particles.GetAuxiliaryCount() > 0);
    m_StagedParticles.Resize(0);
}

// Works from the ranges of the curves and the longest lifetime, without reading a particle. Speeds
// of 2 to 5 over a lifetime of 3 reach z = 6 to 15, and including the start point makes that 0 to
// 15.
void ParticleSystem::ComputeProceduralBounds(Vector3f& minimum, Vector3f& maximum)
{
    const float lifetime = m_Initial.startLifetime.GetRange().second;
    const std::pair<float, float> speed = m_Initial.startSpeed.GetRange();
    const float nearDistance = speed.first * lifetime;
    const float farDistance = speed.second * lifetime;
    minimum = Vector3f(0, 0, std::min(0.0f, nearDistance));
    maximum = Vector3f(0, 0, std::max(0.0f, farDistance));
    if (m_Shape.enabled)
    {
        Vector3f shapeMin, shapeMax;
        m_Shape.CalculateProceduralBounds(shapeMin, shapeMax, m_State.emitterScale, nearDistance, farDistance);
        minimum = Min(minimum, shapeMin);
        maximum = Max(maximum, shapeMax);
    }
    const Vector3f fall = m_Initial.GetGravity(m_Settings, m_State) * (0.5f * lifetime * lifetime);
    for (int k = 0; k < 3; ++k)
    {
        // Gravity widens only the side it pulls towards, as a newborn has not fallen yet: -10 on y
        // over a lifetime of 2 lowers the minimum by 20.
        if (fall[k] > 0.0f)
            maximum[k] += fall[k];
        else
            minimum[k] += fall[k];
    }
    Vector3f moduleMin, moduleMax;
    if (m_Velocity->enabled)
    {
        m_Velocity->CalculateProceduralBounds(moduleMin, moduleMax, m_Settings, m_State, lifetime);
        minimum += moduleMin;
        maximum += moduleMax;
    }
    if (m_Force->enabled)
    {
        m_Force->CalculateProceduralBounds(moduleMin, moduleMax, m_Settings, m_State, lifetime);
        minimum += moduleMin;
        maximum += moduleMax;
    }
}

void ParticleSystem::ComputeBounds()
{
    const size_t count = m_Particles.Count();
    if (count == 0)
    {
        m_State.boundsMin = m_State.boundsMax = Vector3f::zero;
        return;
    }
    Vector3f minimum, maximum;
    if (SupportsProcedural())
    {
        ComputeProceduralBounds(minimum, maximum);
    }
    else
    {
        minimum = maximum = m_Particles.position[0];
        for (size_t i = 1; i < count; ++i)
        {
            minimum = Min(minimum, m_Particles.position[i]);
            maximum = Max(maximum, m_Particles.position[i]);
        }
        ParticleSystemRenderer* renderer = GetRenderer();
        if (renderer != nullptr && renderer->GetRenderMode() == 1)
            for (size_t i = 0; i < count; ++i)
            {
                const Vector3f v = m_Particles.velocity[i] + m_Particles.animatedVelocity[i];
                const float speedSquared = SqrMagnitude(v);
                if (!(speedSquared > 0.00001f))
                    continue;
                // Speed 10, velocity scale 0.1, length scale 2 and size 0.5 put the tail 10 * (0.1
                // + 2 * 0.5 / 10) = 2 units behind the particle.
                const Vector3f tail = m_Particles.position[i] -
                                      v * (renderer->GetVelocityScale() +
                                           renderer->GetLengthScale() * m_Particles.size[i] / std::sqrt(speedSquared));
                minimum = Min(minimum, tail);
                maximum = Max(maximum, tail);
            }
    }
    // Uses the largest values of the curves, not the particles' present sizes: a start size up to
    // 2 and a size curve up to 1.5 give 0.71 * 2 * 1.5 = 2.13.
    float margin = 0.71f * m_Initial.startSize.GetRange().second;
    if (m_Size->enabled)
        margin *= m_Size->curve.GetRange().second;
    if (m_SizeBySpeed->enabled)
        margin *= m_SizeBySpeed->curve.GetRange().second;
    margin = std::max(margin, m_State.maxParticleSize);
    const Vector3f grow(margin, margin, margin);
    m_State.boundsMin = minimum - grow;
    m_State.boundsMax = maximum + grow;
}

void ParticleSystem::FinishUpdate()
{
    // Events go first because one may emit into this very system, where KillParticle still reads
    // the records that are freed next.
    ProcessSubEmitterEvents();
    for (std::vector<SubEmitterRecord>& records : m_State.subEmitters)
        std::vector<SubEmitterRecord>().swap(records);
    std::vector<SubEmitterEvent>().swap(m_State.events);
    m_State.eventCapacity = 0;
    CollisionModule::ReleasePlanes(m_State);
    if (m_ExternalForces->enabled)
        ExternalForcesModule::ReleaseWindZones(m_State);
    MergeStaging();
    if (ParticleSystemRenderer* renderer = GetRenderer())
        renderer->SetBoundsFromSystem(*this);
}
