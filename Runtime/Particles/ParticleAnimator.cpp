/*
 * Ages, recolours and moves the particles that ParticleEmitter::StepFrame hands over after its
 * emission, and leaves the frame's bounds and largest possible size in ParticleFrameInfo. Animate
 * decides whether to simulate or to schedule the game object's destruction; AnimateParticles does
 * the work in one pass that also drops the dead. Autodestruct goes from off to armed to seen, and
 * destruction waits for an Animate call that finds the array empty.
 */
#include "Runtime/Particles/ParticleAnimator.h"

#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <algorithm>
#include <cmath>

namespace
{
// The colour ramp's parameter stays below its last key.
constexpr float kRampLimit = 4.0f - 1e-5f;
// Due at once: the destruction runs at the delayed-call manager's next pass.
constexpr float kDestroyAtNextPass = -100.0f;

// With f at most 255 a rising channel stops just short of b (10 to 180 ends at 179), while a
// falling one arrives (180 to 10 ends at 10).
uint8_t BlendChannel(uint8_t a, uint8_t b, int f)
{
    // a + floor((b - a) f / 256): an arithmetic shift floors negative differences too.
    return static_cast<uint8_t>(static_cast<int>(a) + (((static_cast<int>(b) - static_cast<int>(a)) * f) >> 8));
}
} // namespace

ParticleRandom& ParticleAnimator::GetRandom()
{
    static ParticleRandom s_Random(2);
    return s_Random;
}

ParticleAnimator::ParticleAnimator(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

void ParticleAnimator::RegisterClass()
{
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "ParticleAnimator", sizeof(ParticleAnimator),
                              ProduceObject<ParticleAnimator>, false);
    ::RegisterTransferFunctions<ParticleAnimator>();
}

void ParticleAnimator::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

template <class TransferFunction>
void ParticleAnimator::Transfer(TransferFunction& transfer)
{
    Vorta::Component::Transfer(transfer);
    transfer.Transfer(m_DoesAnimateColor, "Does Animate Color?");
    transfer.Align();
    static const char* const kNames[kColorKeys] = {"colorAnimation[0]", "colorAnimation[1]", "colorAnimation[2]",
                                                   "colorAnimation[3]", "colorAnimation[4]"};
    for (int i = 0; i < kColorKeys; ++i)
        transfer.Transfer(colorAnimation[i], kNames[i], 0x800);
    transfer.Transfer(worldRotationAxis, "worldRotationAxis");
    transfer.Transfer(localRotationAxis, "localRotationAxis");
    transfer.Transfer(sizeGrow, "sizeGrow", 0x800);
    transfer.Transfer(rndForce, "rndForce", 0x800);
    transfer.Transfer(force, "force", 0x800);
    transfer.Transfer(damping, "damping", 0x800);
    transfer.Transfer(stopSimulation, "stopSimulation", 1);
    // The stored value is a plain bool while the member has three states. A pass with true leaves
    // kArmedAndSeen alone, so writing a live animator does not forget that particles have existed.
    bool autodestruct = m_AutodestructState != kOff;
    transfer.Transfer(autodestruct, "autodestruct");
    if (!autodestruct)
        m_AutodestructState = kOff;
    else if (m_AutodestructState == kOff)
        m_AutodestructState = kArmed;
    // Every pass leaves damping within 0..1 (not a number becomes 1).
    damping = damping >= 0.0f ? std::min(damping, 1.0f) : (damping < 0.0f ? 0.0f : 1.0f);
}

// The template's body is in this source file, so the transfer types used elsewhere are
// instantiated here.
template void ParticleAnimator::Transfer(BinaryReadTransfer&);
template void ParticleAnimator::Transfer(BinaryWriteTransfer&);
template void ParticleAnimator::Transfer(PPtrRemapTransfer&);
template void ParticleAnimator::Transfer(TypeTreeTransfer&);

void ParticleAnimator::GetColorAnimation(ColorRGBAf out[kColorKeys]) const
{
    for (int i = 0; i < kColorKeys; ++i)
        out[i] = ColorRGBAf(colorAnimation[i].r / 255.0f, colorAnimation[i].g / 255.0f, colorAnimation[i].b / 255.0f,
                            colorAnimation[i].a / 255.0f);
}

void ParticleAnimator::SetColorAnimation(const ColorRGBAf colors[kColorKeys])
{
    for (int i = 0; i < kColorKeys; ++i)
        colorAnimation[i] =
            ColorRGBA32(LegacyColorByte(colors[i].r), LegacyColorByte(colors[i].g), LegacyColorByte(colors[i].b), LegacyColorByte(colors[i].a));
}

bool ParticleAnimator::ShouldSelfDestruct(const ParticleFrameInfo& info) const
{
    if (m_AutodestructState == kOff)
        return false;
    // Particles have existed and the caller found none left, so a still emitting emitter does not
    // matter.
    if (m_AutodestructState == kArmedAndSeen)
        return true;
    // No particle seen yet: an emitter that has not started, or is still emitting, gets more time.
    return info.hasEmitted && !info.isEmitting;
}

void ParticleAnimator::Animate(LegacyParticleArray& particles, ParticleFrameInfo& info, float deltaTime)
{
    if (particles.empty())
    {
        if (ShouldSelfDestruct(info))
            DestroyObjectDelayed(GetGameObject(), kDestroyAtNextPass);
        return;
    }
    // Noted before the stopSimulation test, so frozen particles count as seen too.
    if (m_AutodestructState == kArmed)
        m_AutodestructState = kArmedAndSeen;
    if (stopSimulation)
        return;
    info.MakeEmpty();
    AnimateParticles(particles, info, deltaTime);
    // An upper bound, not a measured maximum: maxEmitSize 2, sizeGrow 1 and maxEnergy 3 give 2 *
    // 2^3 = 16. Shrinking particles are largest at birth.
    info.maxParticleSize =
        sizeGrow < 0.0f ? info.maxEmitSize : info.maxEmitSize * std::pow(1.0f + sizeGrow, info.maxEnergy);
}

void ParticleAnimator::AnimateParticles(LegacyParticleArray& particles, ParticleFrameInfo& info, float deltaTime)
{
    const float dt = deltaTime;
    // Raising to dt keeps the decay independent of the frame rate: damping 0.25 over 0.5 s keeps
    // half the velocity.
    const float dampingFactor = std::pow(damping, dt);
    const float growFactor = std::pow(1.0f + sizeGrow, dt);
    const Vector3f forceStep = force * dt;
    const Vector3f rndStep = rndForce * dt;
    Vorta::GameObject* owner = GetGameObject();
    Transform* transform = owner != nullptr ? owner->GetTransform() : nullptr;
    const Quaternionf rotation = transform != nullptr ? transform->GetRotation() : Quaternionf::identity();
    // Both axes are brought into the space the particles live in: the local axis is turned out to
    // world space, or the world axis into local space.
    const Vector3f axis = info.useWorldSpace ? worldRotationAxis + RotateVectorByQuat(rotation, localRotationAxis)
                                             : localRotationAxis + RotateVectorByQuat(Inverse(rotation), worldRotationAxis);
    const Vector3f axisStep = axis * dt;
    ParticleRandom& random = GetRandom();
    size_t count = particles.size();
    for (size_t i = 0; i < count;)
    {
        LegacyParticle& p = particles[i];
        p.energy -= dt;
        if (p.energy <= 0.0f)
        {
            // The last live particle fills the gap and i stays put, since the moved one has not
            // been aged yet. Order is not preserved.
            p = particles[count - 1];
            --count;
            continue;
        }
        if (m_DoesAnimateColor)
        {
            // t falls from about 4 at birth to 0 at death, so the keys are read backwards: energy
            // 1 of 4 gives t = 1, k = 1, f = 0, which is colorAnimation[3]. The limit keeps k at 3
            // or less, so 3 - k stays a valid index even when energy exceeds startEnergy or
            // startEnergy is 0.
            const float t = std::min(p.energy * 4.0f / p.startEnergy, kRampLimit);
            const unsigned k = t > 0.0f ? static_cast<unsigned>(t) : 0u;
            const int f = static_cast<int>(static_cast<unsigned>((t - static_cast<float>(k)) * 255.0f + 0.5f));
            const ColorRGBA32 a = colorAnimation[4 - k];
            const ColorRGBA32 b = colorAnimation[3 - k];
            p.color = ColorRGBA32(BlendChannel(a.r, b.r, f), BlendChannel(a.g, b.g, f), BlendChannel(a.b, b.b, f),
                                  BlendChannel(a.a, b.a, f));
        }
        // Damping acts on the old velocity before this step's forces are added; the position below
        // then uses the new velocity.
        p.velocity = p.velocity * dampingFactor + forceStep;
        p.velocity.x += random.Ranged(-rndStep.x, rndStep.x);
        p.velocity.y += random.Ranged(-rndStep.y, rndStep.y);
        p.velocity.z += random.Ranged(-rndStep.z, rndStep.z);
        p.velocity += Cross(axisStep, p.velocity);
        p.position += p.velocity * dt;
        p.size *= growFactor;
        info.Widen(p.position);
        p.rotation += p.angularVelocity * dt;
        ++i;
    }
    particles.resize(count);
}
