/*
 * Steps the active legacy emitters once per frame and offers scripts direct access to their
 * particles. UpdateLegacyParticleEmitters walks a shared registration list and calls StepFrame,
 * which emits, animates, collides, flags the renderer and last sends the collision messages.
 * Emission runs from EmitForFrame, which turns rates into a count, through EmitCount, which grows
 * the array, to SpawnParticles, which gets the index of the first new entry. The two stored
 * emitter positions supply the velocity inherited from the emitter's motion, so they are made
 * equal wherever old movement must not count.
 */
#include "Runtime/Particles/ParticleEmitter.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDescriptor.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Particles/MeshParticleEmitter.h"
#include "Runtime/Particles/ParticleAnimator.h"
#include "Runtime/Particles/WorldParticleCollider.h"
#include "Runtime/Scene/Renderer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kParticleRendererClassID = 26;
// Applied both to the frame's maxEnergy and to each drawn lifetime, so that the two agree.
constexpr float kMaxEnergy = 1e20f;

// The emitters stepped every frame, oldest registration first.
std::vector<ParticleEmitter*>& RegisteredEmitters()
{
    // Plain pointers that own nothing: Deactivate and the destructor have to take an emitter out.
    static std::vector<ParticleEmitter*> s_Emitters;
    return s_Emitters;
}

// A count from a float that may be negative, not a number or beyond the cap: 0 for nothing.
size_t ClampedCount(float value, size_t cap)
{
    // Written as a negation so that not a number, which fails every ordered comparison, also lands
    // here.
    if (!(value >= 1.0f))
        return 0;
    // Tested before the cast, because converting a float too large for the integer type is
    // undefined.
    if (value >= static_cast<float>(cap))
        return cap;
    return static_cast<size_t>(value);
}
} // namespace

ParticleRandom& ParticleEmitter::GetRandom()
{
    static ParticleRandom s_Random(5);
    return s_Random;
}

// Runs at class initialization and again after each level load, so a level starts from the same
// random sequences whatever ran before. The seeds match those the generators are constructed with.
void ParticleEmitter::SeedGenerators()
{
    GetRandom().SetSeed(5);
    ParticleAnimator::GetRandom().SetSeed(2);
    EllipsoidParticleEmitter::GetRandom().SetSeed(3);
    MeshParticleEmitter::GetRandom().SetSeed(4);
}

ParticleEmitter::ParticleEmitter(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

// Without this the list would keep a dangling pointer for the next frame's walk.
ParticleEmitter::~ParticleEmitter()
{
    SyncUpdateRegistration(false);
}

void ParticleEmitter::RegisterClass()
{
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "ParticleEmitter", sizeof(ParticleEmitter), nullptr,
                              true);
}

void ParticleEmitter::InitializeClass()
{
    SeedGenerators();
    GlobalCallbacks::Get().didLoadLevel.Register(SeedGenerators);
}

void ParticleEmitter::CleanupClass()
{
    GlobalCallbacks::Get().didLoadLevel.Unregister(SeedGenerators);
    RegisteredEmitters().clear();
}

void ParticleEmitter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, InitializeClass, nullptr, CleanupClass);
}

template <class TransferFunction>
void ParticleEmitter::Transfer(TransferFunction& transfer)
{
    Vorta::Component::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_Emit, "m_Emit", 0x800);
    transfer.Align();
    transfer.Transfer(minSize, "minSize", 0x800);
    transfer.Transfer(maxSize, "maxSize", 0x800);
    transfer.Transfer(minEnergy, "minEnergy", 0x800);
    transfer.Transfer(maxEnergy, "maxEnergy", 0x800);
    transfer.Transfer(minEmission, "minEmission", 0x800);
    transfer.Transfer(maxEmission, "maxEmission", 0x800);
    transfer.Transfer(worldVelocity, "worldVelocity", 0x800);
    transfer.Transfer(localVelocity, "localVelocity", 0x800);
    transfer.Transfer(rndVelocity, "rndVelocity", 0x800);
    transfer.Transfer(emitterVelocityScale, "emitterVelocityScale");
    transfer.Transfer(tangentVelocity, "tangentVelocity");
    transfer.Transfer(angularVelocity, "angularVelocity", 0x800);
    transfer.Transfer(rndAngularVelocity, "rndAngularVelocity", 0x800);
    transfer.Transfer(rndRotation, "rndRotation", 0x800);
    transfer.Transfer(m_UseWorldSpace, "Simulate in Worldspace?");
    transfer.Transfer(m_OneShot, "m_OneShot");
}

template void ParticleEmitter::Transfer(BinaryReadTransfer&);
template void ParticleEmitter::Transfer(BinaryWriteTransfer&);
template void ParticleEmitter::Transfer(PPtrRemapTransfer&);
template void ParticleEmitter::Transfer(TypeTreeTransfer&);

void ParticleEmitter::AwakeAfterLoad(int awakeMode)
{
    Vorta::Component::AwakeAfterLoad(awakeMode);
    Vorta::GameObject* owner = GetGameObject();
    const bool active = owner != nullptr && owner->IsActive();
    // The emitter may have been placed elsewhere since its last step; that jump must not become
    // particle velocity.
    if (active)
        SnapEmitterPosition();
    // A one-shot emitter bursts only into an empty array, so clearing lets it fire again.
    if (m_OneShot)
        ClearParticles();
    SyncUpdateRegistration(active);
}

void ParticleEmitter::Deactivate(int deactivateMode)
{
    Vorta::Component::Deactivate(deactivateMode);
    // An armed animator that has seen no particle then waits for a new emission instead of acting
    // on an old one.
    m_FrameInfo.hasEmitted = false;
    SyncUpdateRegistration(false);
}

// Lets UpdateLegacyParticleEmitters skip an emitter that an earlier step of the same frame took
// off the list.
bool ParticleEmitter::IsRegistered() const
{
    const std::vector<ParticleEmitter*>& list = RegisteredEmitters();
    return std::find(list.begin(), list.end(), this) != list.end();
}

// Can be repeated freely: an emitter is listed at most once, and removal keeps the order of the
// rest. Being listed depends on activity alone; m_Enabled is tested in StepFrame.
void ParticleEmitter::SyncUpdateRegistration(bool active)
{
    std::vector<ParticleEmitter*>& list = RegisteredEmitters();
    const auto found = std::find(list.begin(), list.end(), this);
    if (active && found == list.end())
        list.push_back(this);
    else if (!active && found != list.end())
        list.erase(found);
}

float ParticleEmitter::FrameDeltaTime()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetDeltaTime() : 0.0f;
}

// Equal positions mean no travel, hence no inherited velocity at the next ComputeEmitterMotion.
// Local-space particles do not use the travel, so zero serves there.
void ParticleEmitter::SnapEmitterPosition()
{
    Vorta::GameObject* owner = GetGameObject();
    Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    if (m_UseWorldSpace && transform != nullptr)
        m_EmitterPosition = transform->GetPosition();
    else
        m_EmitterPosition = Vector3f::zero;
    m_PreviousEmitterPosition = m_EmitterPosition;
}

void ParticleEmitter::StepFrame(float deltaTime)
{
    Vorta::GameObject* owner = GetGameObject();
    if (owner == nullptr || !owner->IsActive() || !m_Enabled)
        return;
    // The animator reads maxEmitSize and maxEnergy to work out its own maxParticleSize; without an
    // animator, maxSize stands.
    m_FrameInfo.maxEmitSize = m_FrameInfo.maxParticleSize = maxSize;
    m_FrameInfo.maxEnergy = maxEnergy < 0.0f ? 0.0f : std::min(maxEnergy, kMaxEnergy);
    m_FrameInfo.useWorldSpace = m_UseWorldSpace;
    // Stays set after emission is switched off, which is how an armed animator knows that the
    // emitter has finished; Deactivate resets it.
    if (m_Emit)
        m_FrameInfo.hasEmitted = true;
    m_FrameInfo.isEmitting = m_Emit;

    auto* animator = static_cast<ParticleAnimator*>(owner->FindComponentDerived(ParticleAnimator::kClassID));
    if (m_Emit)
    {
        // A new burst would fill the array before Animate could find it empty, and an
        // autodestructing one-shot would repeat without end. As m_Emit is true here,
        // ShouldSelfDestruct agrees only in the kArmedAndSeen state, so the first burst still goes
        // out.
        const bool burstWithheld =
            animator != nullptr && m_OneShot && m_Particles.empty() && animator->ShouldSelfDestruct(m_FrameInfo);
        if (!burstWithheld)
            EmitForFrame(deltaTime);
    }
    if (animator != nullptr)
        animator->Animate(m_Particles, m_FrameInfo, deltaTime);

    // Collected in a local vector, so the list outlives this emitter if a receiver destroys it.
    std::vector<ParticleCollisionMessage> messages;
    if (auto* collider =
            static_cast<WorldParticleCollider*>(owner->FindComponentDerived(WorldParticleCollider::kClassID)))
        collider->CollideParticles(m_Particles, m_FrameInfo, deltaTime, messages);
    if (auto* renderer = dynamic_cast<Renderer*>(owner->FindComponentDerived(kParticleRendererClassID)))
        renderer->SetQueuedForUpdate(true);
    // Receivers may destroy this emitter: nothing of it is touched once they run.
    if (!messages.empty())
        SendCollisionMessages(messages);
}

void ParticleEmitter::SendCollisionMessages(const std::vector<ParticleCollisionMessage>& messages)
{
    auto gameObject = [](int id) { return dynamic_cast<Vorta::GameObject*>(Object::FindLoaded(id)); };
    for (const auto& [emitterObject, colliderObject] : messages)
    {
        Vorta::GameObject* own = gameObject(emitterObject);
        Vorta::GameObject* other = gameObject(colliderObject);
        if (own == nullptr || other == nullptr)
            continue;
        MessageData toOwn = MessageData::Object(Vorta::GameObject::kClassID, other);
        own->SendMessageToComponents(kOnParticleCollision, toOwn);
        // Looked up again by ID, because the receivers just called may have destroyed either
        // object.
        own = gameObject(emitterObject);
        other = gameObject(colliderObject);
        if (own == nullptr || other == nullptr)
            continue;
        MessageData toOther = MessageData::Object(Vorta::GameObject::kClassID, own);
        other->SendMessageToComponents(kOnParticleCollision, toOther);
    }
}

void ParticleEmitter::EmitForFrame(float deltaTime)
{
    // Settings read from a file or set by a script may be negative or not a number: the
    // capacity target and the counts are taken in float, clamped at 0 before any conversion.
    const float target = m_OneShot ? std::min(maxEmission, static_cast<float>(kMaxParticles)) + 0.5f
                                   : std::min(maxEmission * maxEnergy, static_cast<float>(kMaxParticles)) + 0.99999994f;
    // 16250 + 0.99999994 rounds up to 16251 in single precision: the reserve stays at the cap.
    const size_t capacity = target >= 1.0f ? std::min(static_cast<size_t>(target), kMaxParticles) : 0;
    // The target of a continuous emitter is its steady population: 2.5 a second living 3 s gives
    // 7.5, rounded up to 8. The room below is measured against the capacity, so this also limits
    // how many can be alive.
    if (m_Particles.capacity() < capacity)
        m_Particles.reserve(capacity);
    float rate = GetRandom().Ranged(minEmission, maxEmission);
    rate = std::min(rate, static_cast<float>(capacity));
    size_t count = 0;
    if (m_OneShot)
    {
        if (m_Particles.empty())
            count = ClampedCount(rate + 0.5f, kMaxParticles);
    }
    else
    {
        // The fraction is carried over so that slow rates still emit: at a steady 10 a second and
        // 0.25 s steps, v is 2.5, emitting 2 and keeping 0.5; the next step gets 3.0 and emits 3.
        // A negative v or not a number emits nothing and leaves the remainder alone.
        const float v = rate * deltaTime + m_EmissionRemainder;
        if (v >= 0.0f)
        {
            count = ClampedCount(v, kMaxParticles);
            // Taken before the count is cut to the room, so particles that do not fit are dropped,
            // not postponed.
            m_EmissionRemainder = v - static_cast<float>(count);
        }
    }
    const size_t room = m_Particles.capacity() > m_Particles.size() ? m_Particles.capacity() - m_Particles.size() : 0;
    count = std::min(count, room);
    if (m_UseWorldSpace)
    {
        // Shifted even when nothing is emitted, so the travel always covers one step and not the
        // time since the last particle.
        m_PreviousEmitterPosition = m_EmitterPosition;
        Vorta::GameObject* owner = GetGameObject();
        if (Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr)
            m_EmitterPosition = transform->GetPosition();
    }
    else
    {
        m_PreviousEmitterPosition = m_EmitterPosition = Vector3f::zero;
    }
    // The fallback of 1 keeps a tiny or zero delta from blowing up the inherited velocity.
    if (count >= 1)
        EmitCount(count, deltaTime > 1e-5f ? 1.0f / deltaTime : 1.0f);
}

void ParticleEmitter::EmitCount(size_t count, float inverseDeltaTime)
{
    if (count == 0)
        return;
    // Until now the stored positions may not describe any real movement, so the first batch
    // inherits none.
    if (m_FirstEmission)
    {
        SnapEmitterPosition();
        m_FirstEmission = false;
    }
    const size_t oldCount = m_Particles.size();
    // The inner minimum comes first so that a huge count cannot overflow the sum.
    const size_t newCount = std::min(oldCount + std::min(count, kMaxParticles), kMaxParticles);
    if (newCount <= oldCount)
        return;
    m_Particles.resize(newCount, LegacyParticle{});
    Vector3f baseVelocity;
    Matrix3x3f rotation;
    ComputeEmitterMotion(baseVelocity, rotation, inverseDeltaTime);
    SpawnParticles(m_Particles, baseVelocity, rotation, oldCount);
}

// Snapping and the zero inverse delta each cancel the inherited velocity: a script may call at any
// moment, with no step to measure travel over. The count is limited by kMaxParticles, not by the
// reserved capacity.
void ParticleEmitter::EmitFromScript(int count)
{
    if (count <= 0)
        return;
    SnapEmitterPosition();
    EmitCount(static_cast<size_t>(count), 0.0f);
}

void ParticleEmitter::ComputeEmitterMotion(Vector3f& baseVelocity, Matrix3x3f& rotation, float inverseDeltaTime)
{
    Vorta::GameObject* owner = GetGameObject();
    Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    const Quaternionf worldRotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    if (m_UseWorldSpace)
    {
        if (transform != nullptr)
            m_EmitterPosition = transform->GetPosition();
        rotation = QuaternionToMatrix3x3(worldRotation);
        // Travel times inverse delta is the emitter's speed: 0.5 units in 0.25 s is 0.5 * 4 = 2 a
        // second, and a scale of 0.5 passes on 1.
        baseVelocity = rotation.MultiplyVector3(localVelocity) + worldVelocity +
                       (m_EmitterPosition - m_PreviousEmitterPosition) * emitterVelocityScale * inverseDeltaTime;
    }
    else
    {
        rotation.SetIdentity();
        // The particles live in the emitter's own space, so it is the world velocity that must be
        // turned, by the inverse rotation.
        baseVelocity = localVelocity + RotateVectorByQuat(Inverse(worldRotation), worldVelocity);
    }
}

void ParticleEmitter::InitParticleEnergy(LegacyParticle& particle, ParticleRandom& random, float deltaTime) const
{
    float e = random.Ranged(minEnergy, maxEnergy);
    e = e < 0.0f ? 0.0f : std::min(e, kMaxEnergy);
    // The animator takes the frame's delta off again in the same frame: a particle always lives
    // through the frame it was born in.
    particle.energy = e + deltaTime + 0.001f;
    // Excludes the additions above, so energy may exceed startEnergy at birth; the animator's ramp
    // limit absorbs that.
    particle.startEnergy = e;
}

void ParticleEmitter::SetEmit(bool emit)
{
    if (emit == m_Emit)
        return;
    m_Emit = emit;
    Vorta::GameObject* owner = GetGameObject();
    SyncUpdateRegistration(owner != nullptr && owner->IsActive());
    // Movement made while emission was off must not be passed on to the first new particles.
    if (emit)
        SnapEmitterPosition();
}

void ParticleEmitter::ClearParticles()
{
    m_Particles.clear();
    Vorta::GameObject* owner = GetGameObject();
    SyncUpdateRegistration(owner != nullptr && owner->IsActive());
}

void ParticleEmitter::EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                                   const ColorRGBA32& color, float rotationDegrees, float angularVelocityDegrees)
{
    if (m_Particles.size() >= kMaxParticles)
        return;
    LegacyParticle particle{};
    particle.position = position;
    particle.velocity = velocity;
    particle.size = size;
    particle.color = color;
    particle.rotation = rotationDegrees / 360.0f * kLegacyTwoPi;
    particle.angularVelocity = angularVelocityDegrees / 360.0f * kLegacyTwoPi;
    particle.energy = particle.startEnergy = energy;
    m_Particles.push_back(particle);
    // Widened at once, so the bounds cover the particle before the next step recomputes them.
    m_FrameInfo.Widen(position);
    Vorta::GameObject* owner = GetGameObject();
    SyncUpdateRegistration(owner != nullptr && owner->IsActive());
}

bool ParticleEmitter::ReadParticles(ManagedLegacyParticle* destination, int first, int count) const
{
    // Negative values are rejected before the casts, and adding as size_t avoids int overflow. On
    // failure the destination is left untouched; otherwise it must hold count entries.
    if (first < 0 || count < 0 || static_cast<size_t>(first) + static_cast<size_t>(count) > m_Particles.size())
    {
        VORTA_ERROR("Reading out of bounds particles");
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        const LegacyParticle& p = m_Particles[static_cast<size_t>(first + i)];
        ManagedLegacyParticle& out = destination[i];
        out.position = p.position;
        out.velocity = p.velocity;
        out.size = p.size;
        out.rotation = p.rotation * 0.5f / 3.1415927f * 360.0f;
        out.angularVelocity = p.angularVelocity * 0.5f / 3.1415927f * 360.0f;
        out.energy = p.energy;
        out.startEnergy = p.startEnergy;
        out.color[0] = p.color.r / 255.0f;
        out.color[1] = p.color.g / 255.0f;
        out.color[2] = p.color.b / 255.0f;
        out.color[3] = p.color.a / 255.0f;
    }
    return true;
}

void ParticleEmitter::WriteParticles(const ManagedLegacyParticle* source, size_t count)
{
    if (count > kMaxParticles)
    {
        VORTA_ERROR("You are assigning more than %d particles", static_cast<int>(kMaxParticles));
        count = kMaxParticles;
    }
    m_FrameInfo.MakeEmpty();
    m_Particles.resize(count);
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const ManagedLegacyParticle& in = source[i];
        LegacyParticle& p = m_Particles[kept];
        p.position = in.position;
        m_FrameInfo.Widen(in.position);
        p.velocity = in.velocity;
        p.size = in.size;
        p.rotation = in.rotation / 360.0f * kLegacyTwoPi;
        p.angularVelocity = in.angularVelocity / 360.0f * kLegacyTwoPi;
        p.energy = in.energy;
        // Keeps energy / startEnergy at 1 or below, the range the animator's colour ramp expects.
        p.startEnergy = std::max(in.startEnergy, in.energy);
        p.color = ColorRGBA32(LegacyColorByte(in.color[0]), LegacyColorByte(in.color[1]), LegacyColorByte(in.color[2]),
                              LegacyColorByte(in.color[3]));
        // A dead entry does not advance kept, so the next one overwrites its slot: energies 1, 0,
        // 2 end up as two particles, 1 and 2, and the final resize cuts the rest.
        if (p.energy > 0.0f)
            ++kept;
    }
    m_Particles.resize(kept);
}

void UpdateLegacyParticleEmitters()
{
    const TimeManager* time = GetTimeManagerPtr();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // A paused or nearly stopped clock leaves all emitters as they are, with no emission or
    // ageing.
    if (deltaTime < 1e-4f)
        return;
    // A step may destroy, deactivate or add any emitter (script receivers of its collisions, a
    // self-destructing animator): walk the instance IDs listed now, skipping those gone or unlisted.
    std::vector<int> listed;
    listed.reserve(RegisteredEmitters().size());
    for (ParticleEmitter* emitter : RegisteredEmitters())
        listed.push_back(emitter->GetInstanceID());
    for (int id : listed)
    {
        // The ID may no longer resolve to an emitter, and a live one may have been deactivated.
        // Emitters registered during this walk wait for the next frame.
        auto* emitter = dynamic_cast<ParticleEmitter*>(Object::FindLoaded(id));
        if (emitter != nullptr && emitter->IsRegistered())
            emitter->StepFrame(deltaTime);
    }
}
