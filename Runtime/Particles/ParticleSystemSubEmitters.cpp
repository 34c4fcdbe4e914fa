// Sub-emitters: which systems a system emits into, when, and how one sub-emission becomes
// particles of the child (at once on the main thread, or queued by a threaded update).

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The time span and cycle of a death sub-emission: bursts at 0 count, the rate adds nothing.
constexpr float kDeathSubEmissionSpan = 0.0001f;
// A system that is its own death sub-emitter, with particles that die as they are born, would
// emit into itself without end: sub-emissions nested deeper than this are dropped.
constexpr int kMaxNestedSubEmissions = 8;
// Counted per thread and across all systems, so a chain of sub-emissions through several systems
// is limited just like one into itself.
thread_local int t_NestedSubEmissions = 0;
} // namespace

// Gives the matrix from the module's space to the simulation's and returns whether the two differ.
// World simulation with a local module takes localToWorld, the opposite case its inverse; if there
// is no inverse, out is identity and the result is still true.
bool GetSpaceTransform(bool worldSimulation, bool worldModule, const Matrix4x4f& localToWorld, Matrix4x4f& out)
{
    if (worldSimulation == worldModule)
    {
        out.SetIdentity();
        return false;
    }
    if (worldSimulation)
        out = localToWorld;
    else if (!InvertAffineMatrix(localToWorld, out))
        out.SetIdentity();
    return true;
}

// forward leads from the module's space to the simulation's and backward the other way; when the
// spaces agree, both stay identity.
void GetSpaceTransforms(bool worldSimulation, bool worldModule, const Matrix4x4f& localToWorld, Matrix4x4f& forward,
                        Matrix4x4f& backward)
{
    forward.SetIdentity();
    backward.SetIdentity();
    if (worldSimulation == worldModule)
        return;
    Matrix4x4f inverse;
    if (!InvertAffineMatrix(localToWorld, inverse))
        inverse.SetIdentity();
    forward = worldSimulation ? localToWorld : inverse;
    backward = worldSimulation ? inverse : localToWorld;
}

void GetParticleWorldPositionAndVelocity(const SystemSettings& settings, const PlaybackState& state,
                                         const ParticleStore& store, size_t index, Vector3f& position,
                                         Vector3f& velocity)
{
    position = store.position[index];
    velocity = store.velocity[index] + store.animatedVelocity[index];
    // Particles that move with the transform are stored in the emitter's space. The velocity is
    // converted as a vector, so the translation does not enter it.
    if (settings.moveWithTransform)
    {
        position = state.localToWorld.MultiplyPoint3(position);
        velocity = state.localToWorld.MultiplyVector3(velocity);
    }
}

int SubModule::GetSubEmittersOfKind(int kind, ParticleSystem* out[2]) const
{
    if (kind < kBirth || kind > kDeath)
        return 0;
    int count = 0;
    // Each kind owns two neighbouring slots, kind 1 for example 2 and 3. Empty slots are skipped,
    // so a system's place in out, which records and events use as their index, can differ from its
    // slot.
    for (int slot = 2 * kind; slot < 2 * kind + 2; ++slot)
        if (ParticleSystem* system = subEmitters[slot].Deref())
            out[count++] = system;
    return count;
}

int SubModule::CountSubEmitters(int kind) const
{
    ParticleSystem* systems[2];
    return GetSubEmittersOfKind(kind, systems);
}

void SubModule::Update(ParticleSystem& system, ParticleStore& store, size_t from, size_t to, float dt)
{
    const std::vector<SubEmitterRecord>& births = system.GetState().subEmitters[kBirth];
    const int count = std::min<int>(static_cast<int>(births.size()), store.GetAuxiliaryCount());
    for (int k = 0; k < count; ++k)
    {
        const SubEmitterRecord& record = births[static_cast<size_t>(k)];
        for (size_t i = from; i < std::min(to, store.Count()); ++i)
        {
            // The lifetime has already been reduced by dt, so subtracting dt gives the age at the
            // start of the step. With a start lifetime of 5, 4.9 left and dt = 0.02 the age is
            // 0.08; a start delay of 0.05 makes tau 0.03.
            const float age = std::max(0.0f, (store.startLifetime[i] - store.lifetime[i]) - dt);
            const float tau = age - record.startDelay;
            if (!(tau >= 0.0f && tau < record.duration))
                continue;
            // The fraction of a particle still owed is kept per parent particle and sub-emitter
            // and written back after the call; without it, low rates would lose their remainder at
            // each step.
            float accumulator[2] = {0.0f, store.auxiliary[k][i]};
            system.EmitIntoSubEmitter(accumulator, kBirth, k, store, i, tau, dt, record.duration);
            store.auxiliary[k][i] = accumulator[1];
        }
    }
}

int ParticleSystem::PrepareSubEmitters()
{
    for (std::vector<SubEmitterRecord>& records : m_State.subEmitters)
        records.clear();
    if (!m_Sub->enabled)
        return 0;
    int total = 0;
    for (int kind = SubModule::kBirth; kind <= SubModule::kDeath; ++kind)
    {
        ParticleSystem* systems[2];
        const int n = m_Sub->GetSubEmittersOfKind(kind, systems);
        for (int k = 0; k < n; ++k)
        {
            ParticleSystem& child = *systems[k];
            SubEmitterRecord record;
            record.emission = child.m_Emission;
            record.startLifetime = child.m_Initial.startLifetime.GetScalar();
            record.startDelay = child.m_Settings.startDelay;
            // A looping child has no end, so the largest float keeps the tau < duration test in
            // SubModule::Update true.
            record.duration = child.m_Settings.looping ? std::numeric_limits<float>::max() : child.m_Settings.lengthInSec;
            record.system = &child;
            m_State.subEmitters[kind].push_back(record);
            // From here on the child's own steps emit nothing; its particles come from the
            // parent's sub-emissions.
            child.m_State.stopEmitting = true;
            child.m_State.proceduralInvalid = true;
            child.m_State.isSubEmitter = true;
            ++total;
        }
    }
    return total;
}

int ParticleSystem::EstimateEventSteps(float delta, ParticleStepMode mode)
{
    // ComputeEmissionCount advances the emission state, and this is only a trial run of the coming
    // steps, so the state is saved here and restored afterwards.
    const float saved[2] = {m_State.emissionState[0], m_State.emissionState[1]};
    const float scaled = std::max(0.0f, m_Settings.speed) * delta;
    const float step = GetStepSize(mode, scaled);
    int64_t running = static_cast<int64_t>(m_Particles.Count());
    int64_t sum = 0;
    if (step >= 0.00001f && m_Emission.enabled)
    {
        float time = m_State.time;
        const int steps = static_cast<int>(std::min(1e6f, (m_State.accumulatedTime + scaled) / step));
        for (int i = 0; i < steps && sum < (int64_t{1} << 40); ++i)
        {
            const float from = time;
            time += step;
            if (m_Settings.looping && time > m_Settings.lengthInSec)
                time -= m_Settings.lengthInSec;
            int total = 0, rateCount = 0;
            EmissionModule::ComputeEmissionCount(m_State.emissionState, total, rateCount, m_Emission,
                                                 m_State.emitterVelocity, from, time, step, m_Settings.lengthInSec);
            // Each living particle may emit in each step, so the running count is summed and
            // deaths are ignored. Ten particles and three steps of two births give 12 + 14 + 16 =
            // 42, and the estimate is 16 + 42 + 5 = 63.
            running += total;
            sum += running;
        }
    }
    m_State.emissionState[0] = saved[0];
    m_State.emissionState[1] = saved[1];
    const int64_t estimate = running + sum + 5;
    return static_cast<int>(std::min<int64_t>(estimate, INT32_MAX));
}

// Emits the death sub-emissions while the particle's data is still in place, then overwrites it
// with the last one. Only the caller's count drops: the caller has to look at the same index again
// and resize the store when its loop is done.
void ParticleSystem::KillParticle(ParticleStore& store, size_t index, size_t& count)
{
    const size_t deaths = m_State.subEmitters[SubModule::kDeath].size();
    for (size_t k = 0; k < deaths; ++k)
    {
        float accumulator[2] = {0.0f, 0.0f};
        EmitIntoSubEmitter(accumulator, SubModule::kDeath, static_cast<int>(k), store, index, 0.0f, kDeathSubEmissionSpan,
                           1.0f);
    }
    store.CopyParticle(index, count - 1);
    --count;
}

int ParticleSystem::EmitIntoSubEmitter(float accumulator[2], int kind, int index, const ParticleStore& store,
                                       size_t particle, float t0, float dt, float cycle)
{
    if (kind < SubModule::kBirth || kind > SubModule::kDeath)
        return 0;
    const std::vector<SubEmitterRecord>& records = m_State.subEmitters[kind];
    if (index < 0 || static_cast<size_t>(index) >= records.size())
        return 0;
    const SubEmitterRecord& record = records[static_cast<size_t>(index)];
    SubEmitterEvent event;
    GetParticleWorldPositionAndVelocity(m_Settings, m_State, store, particle, event.position, event.velocity);
    int total = 0, rateCount = 0;
    EmissionModule::ComputeEmissionCount(accumulator, total, rateCount, record.emission, event.velocity, t0,
                                         std::min(cycle, t0 + dt), dt, cycle);
    if (total <= 0)
        return 0;
    // Copied after the count was computed, since StartParticles reads the updated spacing and
    // remainder to spread the births.
    event.accumulator[0] = accumulator[0];
    event.accumulator[1] = accumulator[1];
    event.kind = kind;
    event.index = index;
    event.count = total;
    event.rateCount = rateCount;
    event.dt = dt;
    event.t0 = t0;
    event.age = 0.0f;
    // At once, the particles go into the child's staged store, because the child may be this
    // system, whose particles are being walked. When collecting, the child is left alone and
    // events beyond the capacity are dropped, though total is still returned.
    if (!m_State.collectEvents)
        record.system->EmitFromEvent(event, true);
    else if (m_State.events.size() < m_State.eventCapacity)
        m_State.events.push_back(event);
    return total;
}

void ParticleSystem::ProcessSubEmitterEvents()
{
    if (m_State.events.empty())
        return;
    // The children may be this system itself: carry out a copy, the list is emptied first.
    std::vector<SubEmitterEvent> events;
    events.swap(m_State.events);
    ParticleSystem* lists[3][2] = {};
    int counts[3] = {0, 0, 0};
    for (int kind = SubModule::kBirth; kind <= SubModule::kDeath; ++kind)
        counts[kind] = m_Sub->GetSubEmittersOfKind(kind, lists[kind]);
    for (const SubEmitterEvent& event : events)
    {
        if (event.kind < SubModule::kBirth || event.kind > SubModule::kDeath)
            continue;
        // The sub-emitters are looked up anew here, so an index beyond those present now is
        // skipped.
        if (event.index < 0 || event.index >= counts[event.kind])
            continue;
        if (ParticleSystem* child = lists[event.kind][event.index])
            child->EmitFromEvent(event, false);
    }
}

void ParticleSystem::EmitFromEvent(const SubEmitterEvent& event, bool intoStaging)
{
    if (event.count <= 0 || t_NestedSubEmissions >= kMaxNestedSubEmissions)
        return;
    // Its destructor lowers the counter on each way out, including the early return below.
    struct Nesting
    {
        Nesting() { ++t_NestedSubEmissions; }
        ~Nesting() { --t_NestedSubEmissions; }
    } nesting;
    Vector3f direction = event.velocity;
    const float length = Magnitude(direction);
    direction = length > 0.00001f ? direction / length : Vector3f::zero;
    // Picks an up vector that is not parallel to the direction: flying along z gives c = 1 and up
    // = y, flying along x gives c = 0 and up = z.
    const float c = std::fabs(Dot(direction, Vector3f(0, 0, 1)));
    const Vector3f up = Vector3f(0, 0, 1) * (1.0f - c) + Vector3f(0, 1, 0) * c;
    Quaternionf rotation = Quaternionf::identity();
    Matrix4x4f matrix;
    if (LookRotationToQuaternion(direction, up, rotation))
        matrix.SetTR(event.position, rotation);
    else
        matrix.SetTR(event.position, Quaternionf::identity());
    Vector3f velocity = event.velocity;
    // Events carry world-space values, so a child simulating in its own space needs both matrix
    // and velocity converted.
    if (m_Settings.moveWithTransform)
    {
        matrix = m_State.worldToLocal * matrix;
        velocity = m_State.worldToLocal.MultiplyVector3(velocity);
    }
    float time = event.t0;
    if (m_Settings.looping)
        time = std::fmod(time, m_Settings.lengthInSec);
    ParticleStore& store = intoStaging ? m_StagedParticles : m_Particles;
    const size_t before = store.Count();
    // The staged particles join the others at the next merge: both stores together stay within
    // the capacity.
    const size_t other = intoStaging ? m_Particles.Count() : m_StagedParticles.Count();
    const size_t capacity = m_Initial.GetCapacity() > other ? m_Initial.GetCapacity() - other : 0;
    // With a capacity of 1000, 700 particles in the other store and 250 in this one, the limit is
    // 300, so an event of 100 yields 50.
    const size_t size = std::min(before + static_cast<size_t>(event.count), capacity);
    if (size <= before)
        return;
    store.Resize(size);
    StartParticles(store, before, event.accumulator, velocity, event.dt, time, event.rateCount, 0, matrix);
    if (before == 0)
        WakeForEmit();
    const float step = GetFixedDelta();
    float age = event.age;
    // Catches up on the time an event spent queued, in whole fixed steps: an age of 0.05 with a
    // step of 0.02 runs two and drops the last 0.01. Simulation starts at before, so older
    // particles are not advanced again, and it ends early once the new ones have died.
    while (step > 0.0001f && age >= step && store.Count() > before)
    {
        age -= step;
        SimulateParticles(store, before, step);
    }
}
