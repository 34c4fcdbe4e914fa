/*
 * Drives the life of one particle system on the main thread: loading, waking, play control,
 * fast-forwarding, script access to particles and culling. Waking or Play puts the system on the
 * playing list, from which the threaded update steps it; Pause, Deactivate, Cull and the
 * destructor take it off again. A worker job may be stepping the same stores and state, so the
 * script operations call SyncJobs before they touch them. Play, Stop, Pause and Simulate share the
 * flags playing, needsRestart and stopEmitting, and their combination decides whether a later Play
 * resumes or starts over. Simulate carries both prewarming and the catch-up after culling, and it
 * uses the closed-form path when SupportsProcedural allows it.
 */
#include "Runtime/Particles/ParticleSystem.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// Every module behind a pointer is created here and none is made later on demand, so the rest of
// the class dereferences them without a null check.
ParticleSystem::ParticleSystem(MemLabelId label, int mode)
    : Vorta::Component(label, mode), m_Size(std::make_unique<SizeModule>()),
      m_Rotation(std::make_unique<RotationModule>()), m_Color(std::make_unique<ColorModule>()),
      m_UV(std::make_unique<UVModule>()), m_Velocity(std::make_unique<VelocityModule>()),
      m_Force(std::make_unique<ForceModule>()), m_ExternalForces(std::make_unique<ExternalForcesModule>()),
      m_ClampVelocity(std::make_unique<ClampVelocityModule>()), m_SizeBySpeed(std::make_unique<SizeBySpeedModule>()),
      m_RotationBySpeed(std::make_unique<RotationBySpeedModule>()),
      m_ColorBySpeed(std::make_unique<ColorBySpeedModule>()), m_Collision(std::make_unique<CollisionModule>()),
      m_Sub(std::make_unique<SubModule>())
{
}

ParticleSystem::~ParticleSystem()
{
    // A job may still be stepping this object, so the wait has to come before the list entry and
    // the members go away.
    SyncJobs();
    RemoveFromPlayingList();
}

void ParticleSystem::RegisterClass()
{
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "ParticleSystem", sizeof(ParticleSystem),
                              ProduceObject<ParticleSystem>, false);
    ::RegisterTransferFunctions<ParticleSystem>();
}

void ParticleSystem::InitializeClass()
{
    // The shape module's mesh tells its users of changes; the worker steps read its samples.
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterClassHandler(
        kClassID, kOnDidModifyMesh,
        [](Object* o, int, MessageData&) {
            // The wait comes first because a worker may be reading the cached samples that are
            // about to be rebuilt.
            SyncJobs();
            static_cast<ParticleSystem*>(o)->m_Shape.BuildMeshCaches();
        },
        kOnDidModifyMesh.parameterClass);
    table.RegisterClassHandler(
        kClassID, kOnDidModifyMeshDelete,
        [](Object* o, int, MessageData&) {
            SyncJobs();
            static_cast<ParticleSystem*>(o)->m_Shape.ClearMesh();
        },
        kOnDidModifyMeshDelete.parameterClass);
}

void ParticleSystem::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, nullptr);
}

// The key strings and their order are the serialized layout. Modules that have a consistency check
// run it right after their own data is read, so later code sees corrected values; the other
// transfer kinds bring in no new values to correct.
template <class TransferFunction>
void ParticleSystem::Transfer(TransferFunction& transfer)
{
    Vorta::Component::Transfer(transfer);
    transfer.Transfer(m_Settings.lengthInSec, "lengthInSec");
    transfer.Transfer(m_Settings.startDelay, "startDelay");
    transfer.Transfer(m_Settings.speed, "speed");
    transfer.Transfer(m_Settings.randomSeed, "randomSeed");
    transfer.Transfer(m_Settings.looping, "looping");
    transfer.Transfer(m_Settings.prewarm, "prewarm");
    transfer.Transfer(m_Settings.playOnAwake, "playOnAwake");
    transfer.Transfer(m_Settings.moveWithTransform, "moveWithTransform");
    if (transfer.IsReading() || transfer.IsWriting())
        m_Settings.Clamp();
    const bool reading = transfer.IsReading();
    transfer.Transfer(m_Initial, "InitialModule");
    if (reading)
        m_Initial.CheckConsistency();
    transfer.Transfer(m_Shape, "ShapeModule");
    if (reading)
        m_Shape.CheckConsistency();
    transfer.Transfer(m_Emission, "EmissionModule");
    if (reading)
        m_Emission.CheckConsistency();
    transfer.Transfer(*m_Size, "SizeModule");
    transfer.Transfer(*m_Rotation, "RotationModule");
    transfer.Transfer(*m_Color, "ColorModule");
    transfer.Transfer(*m_UV, "UVModule");
    if (reading)
        m_UV->CheckConsistency();
    transfer.Transfer(*m_Velocity, "VelocityModule");
    transfer.Transfer(*m_Force, "ForceModule");
    transfer.Transfer(*m_ExternalForces, "ExternalForcesModule");
    transfer.Transfer(*m_ClampVelocity, "ClampVelocityModule");
    if (reading)
        m_ClampVelocity->CheckConsistency();
    transfer.Transfer(*m_SizeBySpeed, "SizeBySpeedModule");
    if (reading)
        m_SizeBySpeed->CheckConsistency();
    transfer.Transfer(*m_RotationBySpeed, "RotationBySpeedModule");
    if (reading)
        m_RotationBySpeed->CheckConsistency();
    transfer.Transfer(*m_ColorBySpeed, "ColorBySpeedModule");
    if (reading)
        m_ColorBySpeed->CheckConsistency();
    transfer.Transfer(*m_Collision, "CollisionModule");
    if (reading)
        m_Collision->CheckConsistency();
    transfer.Transfer(*m_Sub, "SubModule");
    if (reading)
    {
        // This has to follow all module transfers, because the answer depends on which modules are
        // enabled and on their curves.
        m_State.supportsProcedural = IsProceduralCapable();
        // A loaded system catches up analytically only after its first restart.
        m_State.proceduralInvalid = true;
    }
}

// The template body lives in this source file, so other files can link only against the transfer
// types instantiated here. A new transfer type needs its own line.
template void ParticleSystem::Transfer(BinaryReadTransfer&);
template void ParticleSystem::Transfer(BinaryWriteTransfer&);
template void ParticleSystem::Transfer(PPtrRemapTransfer&);
template void ParticleSystem::Transfer(TypeTreeTransfer&);

// Packs the references that resolve to the front of out and returns how many there are. If only
// slots 0 and 3 resolve, out[0] and out[1] are filled and 2 is returned, so an index in out is not
// a slot number. Entries past the count stay unwritten.
int SubModule::GetSubEmitters(ParticleSystem* out[6]) const
{
    int count = 0;
    for (const PPtr<ParticleSystem>& reference : subEmitters)
        if (ParticleSystem* system = reference.Deref())
            out[count++] = system;
    return count;
}

// A system without a game object counts as inactive, which makes Play and WakeForEmit return
// without effect.
bool ParticleSystem::IsActiveInHierarchy() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActive();
}

ParticleSystemRenderer* ParticleSystem::GetRenderer() const
{
    Vorta::GameObject* gameObject = GetGameObject();
    return gameObject != nullptr
               ? static_cast<ParticleSystemRenderer*>(gameObject->FindComponentExact(ParticleSystemRenderer::kClassID))
               : nullptr;
}

void ParticleSystem::Reset()
{
    Vorta::Component::Reset();
    m_Settings = SystemSettings();
}

// Can be called repeatedly: an existing renderer is kept, and without a game object nothing
// happens. If the component cannot be added, the reason is logged and the system stays without a
// renderer.
void ParticleSystem::EnsureRenderer()
{
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || GetRenderer() != nullptr)
        return;
    std::string error;
    if (auto* renderer = static_cast<ParticleSystemRenderer*>(
            AddComponentByClassName(*gameObject, "ParticleSystemRenderer", &error)))
    {
        if (renderer->GetMaterialCount() > 0)
            renderer->SetMaterial(0, 0);
    }
    else
    {
        VORTA_ERROR("%s", error.c_str());
    }
}

void ParticleSystem::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    // Seeds and the shape are set up on every awake, even for an inactive object, because the
    // early return below skips only the part that starts playback.
    m_Initial.ResetSeed(m_Settings);
    m_Shape.Awake(this);
    m_Shape.ResetSeed(m_Settings);
    Vorta::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr || awakeMode == kAwakeDefault || !gameObject->IsActive())
        return;
    if (Transform* transform = gameObject->GetTransform())
    {
        // The matrices are fetched before Play, since a prewarming system simulates inside that
        // call.
        m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
        m_State.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
    }
    m_State.maxParticleSize = 0.0f;
    m_State.proceduralInvalid = false;
    if (m_Settings.playOnAwake)
        Play(true);
    // Covers systems that Play did not list, such as one that was deactivated with living
    // particles or while playing: Deactivate only unlists it and leaves particles and flags in
    // place.
    if (m_Particles.Count() > 0 || m_State.playing)
        AddToPlayingList();
}

void ParticleSystem::Deactivate(int deactivateMode)
{
    Vorta::Component::Deactivate(deactivateMode);
    SyncJobs();
    RemoveFromPlayingList();
}

// Starts, restarts or resumes. After Pause needsRestart is false, so time, loop count and
// accumulators carry on; after Stop it is true and they begin again at zero. Sub-emitters are
// refused here.
void ParticleSystem::Play(bool autoPrewarm)
{
    SyncJobs();
    if (!IsActiveInHierarchy() || m_State.isSubEmitter)
        return;
    m_State.stopEmitting = false;
    m_State.playing = true;
    if (m_State.needsRestart)
    {
        // A prewarming system skips its start delay. Simulate passes autoPrewarm as false, which
        // ends the cycle Play, AutoPrewarm, Simulate, Play.
        if (!m_Settings.prewarm)
            m_State.delayRemaining = m_Settings.startDelay;
        else if (autoPrewarm)
            AutoPrewarm();
        // Needed again because Simulate leaves playing false. Resetting time to 0 fits a prewarm
        // too, as it simulates up to the start of a cycle.
        m_State.playing = true;
        m_State.time = 0.0f;
        m_State.loopCount = 0;
        m_State.proceduralInvalid = false;
        m_State.accumulatedTime = 0.0f;
        m_State.emissionState[0] = m_State.emissionState[1] = 0.0f;
    }
    // A culled system stays off the playing list. Culling it again renews cullTime, so Uncull
    // counts the elapsed time from this Play.
    if (m_State.culled && SupportsProcedural())
        Cull();
    else
        AddToPlayingList();
}

void ParticleSystem::AutoPrewarm()
{
    // Simulating to time 0 fills the system with the particles that earlier cycles would have left
    // alive. This makes sense only for a loop, as a one-shot effect has no earlier cycle.
    if (m_Settings.prewarm && m_Settings.looping)
        Simulate(0.0f, true);
}

// Ends emission but leaves playing set, so particles already alive can live out their time. Clear
// is what drops them at once.
void ParticleSystem::Stop()
{
    SyncJobs();
    m_State.needsRestart = true;
    m_State.stopEmitting = true;
}

void ParticleSystem::Pause()
{
    SyncJobs();
    m_State.playing = false;
    // This flag separates paused from stopped: IsPaused expects it false, and the next Play then
    // continues instead of restarting.
    m_State.needsRestart = false;
    RemoveFromPlayingList();
}

void ParticleSystem::Clear(bool updateBounds)
{
    SyncJobs();
    m_Particles.Resize(0);
    m_StagedParticles.Resize(0);
    // Births still queued for a catch-up would otherwise come back as particles when it ends.
    m_State.proceduralBatches.clear();
    // With emission stopped and no particles left there is nothing more to step, so playback ends
    // here. A system that still emits keeps playing and refills.
    if (m_State.stopEmitting)
    {
        m_State.playing = false;
        RemoveFromPlayingList();
    }
    if (updateBounds)
    {
        ComputeBounds();
        FinishUpdate();
    }
}

// Without restart it advances the present state by t. With restart it rebuilds the state at t
// seconds after the start, simulating only the stretch that can still matter. Either way the
// system ends up off the playing list, so the frame update does not advance it further until it is
// played again.
void ParticleSystem::Simulate(float t, bool restart)
{
    SyncJobs();
    if (!restart)
    {
        m_State.playing = true;
        Update(t, kParticleStepFixed);
        m_State.playing = false;
        m_State.needsRestart = false;
    }
    else
    {
        m_Initial.ResetSeed(m_Settings);
        m_Shape.ResetSeed(m_Settings);
        // Both flags are set before Clear and Play: stopEmitting makes Clear end playback, and
        // needsRestart sends Play through its restart branch, which zeroes the clock and
        // accumulators.
        m_State.needsRestart = true;
        m_State.stopEmitting = true;
        Clear(true);
        Play(false);
        // The start delay is paid out of t first. With a delay of 2, t = 5 leaves 3 seconds to
        // simulate and no delay, while t = 1 leaves 0 seconds and a delay of 1.
        if (m_State.delayRemaining > 0.0f)
        {
            const float delay = m_State.delayRemaining;
            m_State.delayRemaining = std::max(0.0f, delay - t);
            t = std::max(0.0f, t - delay);
        }
        float window = 0.0f;
        // On false the system is left empty and stopped instead of paused at t.
        if (!ComputeSimulationWindow(t, window))
        {
            m_State.needsRestart = true;
            m_State.stopEmitting = true;
            Clear(true);
        }
        else
        {
            // SupportsProcedural is asked only now because the restart in Play clears
            // proceduralInvalid, which would otherwise rule out the closed form.
            Update(window, kParticleStepFixed, SupportsProcedural());
            m_State.playing = false;
            m_State.needsRestart = false;
        }
    }
    RemoveFromPlayingList();
}

// Finds the last stretch before t that has to be simulated, since particles born earlier are dead
// by t. It stores the cycle time and emission remainder at the start of that stretch. For a loop
// of length 5 with lifetime 3, step 0.02, no prewarm and t = 12.01, the window is 3.01, the start
// is 9 and the cycle time is 4.
bool ParticleSystem::ComputeSimulationWindow(float t, float& window)
{
    const float step = GetFixedDelta();
    const float length = m_Settings.lengthInSec;
    const float maxLifetime = m_Initial.startLifetime.GetRange().second;
    if (!m_Settings.looping && length + maxLifetime < t)
        return false;
    const float subLifetime = m_Sub->enabled ? GetMaxSubEmitterLifetime(maxLifetime) : 0.0f;
    const float life = std::max(subLifetime, maxLifetime);
    // Adding the part of t beyond whole steps makes the start the same for all t within one step,
    // so births do not shift as t moves a little.
    const float frac = std::fmod(t, step);
    window = life + frac;
    float start = t - window;
    float span, sign;
    // Without prewarm nothing exists before time 0. With lifetime 3 and t = 1 the window shrinks
    // from about 3 to 1 and the start becomes 0.
    if (!m_Settings.prewarm)
    {
        window = std::min(window, t);
        start = std::max(0.0f, start);
        span = start;
        sign = 1.0f;
    }
    else
    {
        // With prewarm the start may lie before time 0 and is wrapped into the cycle. For t = 0,
        // length 5 and lifetime 3 it is -3, so span is 3 and start becomes 2; simulating 3 seconds
        // from there ends exactly at the cycle's end. The length must be above zero for the loop
        // to finish.
        span = std::fabs(start);
        sign = start >= 0.0f ? 1.0f : -1.0f;
        while (start < 0.0f)
            start += length;
    }
    m_State.time = std::fmod(start, length);
    // If a float is so large that adding one step does not change it, the loop below would never
    // advance. Near 1,048,576 floats are 0.125 apart, so adding 0.02 is lost. The negated
    // comparisons also reject NaN.
    if (!(start + step > start) || !(start + span + step > start + span))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Precision issue while prewarming particle system - 'Duration' or 'Start "
                                            "Lifetime' is likely a too large value.");
        return false;
    }
    // Runs only the emission counter over the span and discards the counts; what matters is the
    // remainder left in scratch[1]. The small tolerance in the loop keeps rounding from adding an
    // extra step.
    float scratch[2] = {0.0f, 0.0f};
    for (float s = start; s + 0.0001f < start + span; s += step)
    {
        int total = 0, rateCount = 0;
        EmissionModule::ComputeEmissionCount(scratch, total, rateCount, m_Emission, Vector3f::zero,
                                             std::fmod(s, length), std::fmod(s + step, length), step, length);
    }
    // For a start before time 0 the remainder is mirrored, because the count ran over the time up
    // to 0 and the window has still to cover it. A remainder of 0.3 becomes 0.7 and is stored as
    // 0.7001.
    float a = scratch[1];
    if (sign < 0.0f)
        a = 1.0f - a;
    m_State.emissionState[1] = a + 0.0001f;
    return true;
}

float ParticleSystem::GetMaxSubEmitterLifetime(float parentLifetime)
{
    // The chain begins with this system, so a sub-emitter that refers back to it is skipped.
    std::vector<const ParticleSystem*> chain{this};
    return MaxSubEmitterLifetime(parentLifetime, chain);
}

// Returns the longest sum of maximum start lifetimes along any path of sub-emitters, counted from
// the birth of the top particle. With a parent of 2, a child of 1 and a grandchild of 3, the child
// gives 3 and the grandchild 6, so the result is 6. Without children it is 0.
float ParticleSystem::MaxSubEmitterLifetime(float parentLifetime, std::vector<const ParticleSystem*>& chain)
{
    float result = 0.0f;
    for (const PPtr<ParticleSystem>& reference : m_Sub->subEmitters)
    {
        ParticleSystem* child = reference.Deref();
        // A chain that leads back to a system already on it would sum without end.
        if (child == nullptr || std::find(chain.begin(), chain.end(), child) != chain.end())
            continue;
        const float lifetime = parentLifetime + child->m_Initial.startLifetime.GetRange().second;
        // The child is on the chain only while its own branch is followed, so a system shared by
        // two branches is counted in both.
        chain.push_back(child);
        result = std::max({result, lifetime, child->MaxSubEmitterLifetime(lifetime, chain)});
        chain.pop_back();
    }
    return result;
}

// A paused system counts as alive even without particles, because its needsRestart is false.
bool ParticleSystem::IsAlive()
{
    SyncJobs();
    return m_State.playing || !m_State.needsRestart || m_Particles.Count() > 0;
}

bool ParticleSystem::IsPlaying()
{
    SyncJobs();
    return m_State.playing;
}

bool ParticleSystem::IsPaused()
{
    SyncJobs();
    return !m_State.playing && !m_State.needsRestart;
}

// A system that has never played is stopped, as needsRestart starts out true. After Stop this
// stays false for as long as playing is still set.
bool ParticleSystem::IsStopped()
{
    SyncJobs();
    return !m_State.playing && m_State.needsRestart;
}

size_t ParticleSystem::GetParticleCount()
{
    SyncJobs();
    return m_Particles.Count();
}

void ParticleSystem::WakeForEmit()
{
    if (!IsActiveInHierarchy())
        return;
    m_State.playing = true;
    m_State.stopEmitting = true;
    AddToPlayingList();
}

void ParticleSystem::Emit(int count)
{
    SyncJobs();
    if (count <= 0)
        return;
    WakeForEmit();
    // The state holds the transform of the last update, while a script expects particles at the
    // object's present place. The current transform is swapped in for this one emission and the
    // stored one is put back afterwards.
    const Matrix4x4f savedLocalToWorld = m_State.localToWorld;
    const Matrix4x4f savedWorldToLocal = m_State.worldToLocal;
    const Vector3f savedScale = m_State.emitterScale;
    if (Vorta::GameObject* gameObject = GetGameObject())
        if (Transform* transform = gameObject->GetTransform())
        {
            m_State.localToWorld = transform->GetLocalToWorldMatrixNoScale();
            m_State.worldToLocal = transform->GetWorldToLocalMatrixNoScale();
            m_State.emitterScale = transform->GetLossyScale();
        }
    // A step and rate count of 0 make this a pure burst at the current time. It also runs for an
    // inactive object, which gets the particles without being listed.
    EmitParticles(m_State.time, 0.0f, 0, count, 0);
    m_State.localToWorld = savedLocalToWorld;
    m_State.worldToLocal = savedWorldToLocal;
    m_State.emitterScale = savedScale;
}

void ParticleSystem::EmitParticle(const ManagedParticle& given)
{
    SyncJobs();
    // A particle made by a script cannot be recreated from the emission settings, so the closed
    // form is ruled out until the next restart.
    m_State.proceduralInvalid = true;
    ManagedParticle particle = given;
    // The remaining lifetime may not exceed the start lifetime, or the particle's age would be
    // negative.
    particle.lifetime = std::min(particle.lifetime, particle.startLifetime);
    m_State.maxParticleSize = std::max(m_State.maxParticleSize, particle.size);
    if (!(particle.lifetime > 0.0f))
        return;
    WakeForEmit();
    m_Particles.AddParticle(particle);
    // WakeForEmit sets playing on an active object, so this branch means an inactive one, where no
    // listed update will follow to refresh the bounds.
    if (!m_State.playing)
        ComputeBounds();
}

namespace
{
// Both calls only add storage, so a store that already has the axis arrays and two or more
// auxiliary values is left as it is.
void PrepareForScriptParticles(ParticleStore& store)
{
    if (!store.UsesAxisOfRotation())
        store.EnableAxisOfRotation();
    if (store.GetAuxiliaryCount() < 2)
        store.SetAuxiliaryCount(2);
}
} // namespace

void ParticleSystem::SetParticles(const ManagedParticle* particles, size_t count)
{
    SyncJobs();
    m_State.proceduralInvalid = true;
    PrepareForScriptParticles(m_Particles);
    m_Particles.Resize(count);
    // The caller's records are const, so lifetimes are limited in a copy.
    std::vector<ManagedParticle> clamped(particles, particles + count);
    for (ManagedParticle& particle : clamped)
    {
        particle.lifetime = std::min(particle.lifetime, particle.startLifetime);
        m_State.maxParticleSize = std::max(m_State.maxParticleSize, particle.size);
    }
    m_Particles.ReadManaged(clamped.data(), count);
    size_t live = count;
    // KillParticle moves the last live particle into slot i and lowers live, so i must stay to
    // test the newcomer. With three particles and the first one dead, particle 2 lands in slot 0
    // and is checked next. The order of the records may therefore change.
    for (size_t i = 0; i < live;)
    {
        if (m_Particles.lifetime[i] < 0.0f)
            KillParticle(m_Particles, i, live);
        else
            ++i;
    }
    m_Particles.Resize(live);
    if (!m_State.playing)
        ComputeBounds();
}

size_t ParticleSystem::GetParticles(ManagedParticle* out, size_t capacity)
{
    SyncJobs();
    PrepareForScriptParticles(m_Particles);
    const size_t n = std::min(capacity, m_Particles.Count());
    m_Particles.WriteManaged(out, n);
    return n;
}

// Like the four setters below, this rules out the closed form: it would recompute living particles
// with the new value although they were born under the old one. A restart through Play allows it
// again.
void ParticleSystem::SetEnableEmission(bool value)
{
    Synced().m_Emission.enabled = value;
    m_State.proceduralInvalid = true;
}

void ParticleSystem::SetEmissionRate(float value)
{
    Synced().m_Emission.rate.SetScalar(value);
    m_State.proceduralInvalid = true;
}

void ParticleSystem::SetStartSpeed(float value)
{
    Synced().m_Initial.startSpeed.SetScalar(value);
    m_State.proceduralInvalid = true;
}

void ParticleSystem::SetStartLifetime(float value)
{
    Synced().m_Initial.startLifetime.SetScalar(value);
    m_State.proceduralInvalid = true;
}

void ParticleSystem::SetGravityModifier(float value)
{
    Synced().m_Initial.gravityModifier = value;
    m_State.proceduralInvalid = true;
}

namespace
{
// Constants need no polynomial form for the closed forms; curves need their fast one.
bool HasFastForm(const MinMaxCurve& curve)
{
    return curve.minMaxState == kMMCScalar || curve.minMaxState == kMMCTwoConstants || curve.IsOptimized();
}
} // namespace

// Tells whether a particle's state can be computed directly from its birth, without going through
// the steps between. One enabled feature that breaks this is enough for false.
bool ParticleSystem::IsProceduralCapable() const
{
    // Particles simulated in world space depend on where the emitter was at each birth, and that
    // path is not recorded.
    if (!m_Settings.moveWithTransform)
        return false;
    // With a scalar or a single curve, particles born at the same cycle time share one lifetime;
    // two constants would give each its own.
    const int16_t lifetimeMode = m_Initial.startLifetime.minMaxState;
    if (lifetimeMode != kMMCScalar && lifetimeMode != kMMCCurve)
        return false;
    if (m_Emission.m_Type == 1)
        return false;
    if (m_ExternalForces->enabled || m_ClampVelocity->enabled || m_RotationBySpeed->enabled || m_Collision->enabled ||
        m_Sub->enabled)
        return false;
    if (m_Rotation->enabled && !HasFastForm(m_Rotation->curve))
        return false;
    if (m_Velocity->enabled && !(HasFastForm(m_Velocity->x) && HasFastForm(m_Velocity->y) && HasFastForm(m_Velocity->z)))
        return false;
    // A force drawn anew each frame depends on the frames that passed, so it has no closed form
    // even when its curves do.
    if (m_Force->enabled &&
        (!(HasFastForm(m_Force->x) && HasFastForm(m_Force->y) && HasFastForm(m_Force->z)) || m_Force->randomizePerFrame))
        return false;
    return true;
}

bool ParticleSystem::SupportsProcedural()
{
    if (ParticleSystemRenderer* renderer = GetRenderer(); renderer != nullptr && renderer->GetRenderMode() == 1)
        return false;
    // Asked of the modules as they are now: modules changed from code after loading count too.
    m_State.supportsProcedural = IsProceduralCapable();
    return m_State.supportsProcedural && !m_State.proceduralInvalid;
}

void ParticleSystem::CullIfPossible()
{
    // An already culled system is left alone, since culling it again would overwrite cullTime and
    // lose the time spent hidden.
    if (!m_State.culled && SupportsProcedural())
        Cull();
}

// Drops the particles and remembers the moment, so that a hidden system costs no updates. The
// clock, loop count and, while it still emits, the playing flag survive the Clear, and Uncull
// rebuilds the particles from them.
void ParticleSystem::Cull()
{
    m_State.culled = true;
    Clear(false);
    const TimeManager* time = GetTimeManagerPtr();
    m_State.cullTime = time != nullptr ? time->GetCurTime() : 0.0;
    RemoveFromPlayingList();
}

void ParticleSystem::Uncull()
{
    if (!m_State.culled)
        return;
    m_State.culled = false;
    // Paused, stopped or no longer emitting systems are not fast-forwarded; they only lose the
    // culled flag.
    if (m_State.playing && !m_State.stopEmitting && SupportsProcedural())
    {
        const TimeManager* time = GetTimeManagerPtr();
        const double now = time != nullptr ? time->GetCurTime() : 0.0;
        // Time played before culling plus time spent culled. With a length of 5, two finished
        // loops, a clock of 1 and 4 seconds hidden this gives 1 + 10 + 4 = 15.
        const float elapsed = static_cast<float>(m_State.time + m_State.loopCount * m_Settings.lengthInSec +
                                                 (now - m_State.cullTime));
        Simulate(elapsed, true);
        // Simulate has taken the system off the playing list, and this call puts it back.
        Play(true);
    }
}

// Both stores are switched together because staged particles are later merged into the main one.
void ParticleSystem::EnableAxisOfRotationArrays()
{
    if (!m_Particles.UsesAxisOfRotation())
        m_Particles.EnableAxisOfRotation();
    if (!m_StagedParticles.UsesAxisOfRotation())
        m_StagedParticles.EnableAxisOfRotation();
}

void ParticleSystem::GetTextureSheetTiles(int& tilesX, int& tilesY) const
{
    tilesX = 1;
    tilesY = 1;
    if (m_UV->enabled)
        m_UV->GetTiles(tilesX, tilesY);
}

// Fills the output arrays at the particles' own indices, not from zero: a range of 100 to 200
// writes entries 100 to 199, so each array must reach up to end. The store stays unchanged.
void ParticleSystem::UpdateRenderData(const ParticleStore& store, ColorRGBA32* colors, float* sizes, float* frames,
                                      size_t first, size_t end) const
{
    std::copy(store.size.begin() + first, store.size.begin() + end, sizes + first);
    std::copy(store.color.begin() + first, store.color.begin() + end, colors + first);
    // The stored start values are copied first, then the enabled modules work on the output in
    // turn, so the by-speed modules build on the result of the lifetime ones.
    if (m_Color->enabled)
        m_Color->Update(store, colors, first, end);
    if (m_ColorBySpeed->enabled)
        m_ColorBySpeed->Update(store, colors, first, end);
    if (m_Size->enabled)
        m_Size->Update(store, sizes, first, end);
    if (m_SizeBySpeed->enabled)
        m_SizeBySpeed->Update(store, sizes, first, end);
    if (frames == nullptr)
        return;
    if (m_UV->enabled)
        m_UV->Update(store, frames, first, end);
    else
        std::fill(frames + first, frames + end, 0.0f);
}
