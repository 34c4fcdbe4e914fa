/*
 * Sweeps legacy particles against the physics scene along the path each covered in the frame, then
 * reflects, slows, ages or removes those that hit. CollideParticles edits the array in place and
 * expects positions already advanced by velocity times deltaTime. Its settings come from the
 * fields that Reset and Transfer fill, and collision messages are only collected for the caller.
 */
#include "Runtime/Particles/WorldParticleCollider.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Scene/Camera.h"

#include <cmath>

namespace
{
// A bounced particle sits just over half its quad in front of the surface.
constexpr float kSurfaceOffset = 0.51f;
} // namespace

WorldParticleCollider::WorldParticleCollider(MemLabelId label, int mode) : Vorta::Component(label, mode) {}

void WorldParticleCollider::RegisterClass()
{
    Object::RegisterClassType(kClassID, Vorta::Component::kClassID, "WorldParticleCollider",
                              sizeof(WorldParticleCollider), ProduceObject<WorldParticleCollider>, false);
    ::RegisterTransferFunctions<WorldParticleCollider>();
}

void WorldParticleCollider::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void WorldParticleCollider::Reset()
{
    Vorta::Component::Reset();
    m_BounceFactor = 0.5f;
    m_CollisionEnergyLoss = 0.0f;
    m_CollidesWith = 0xFFFFFFFFu;
    m_SendCollisionMessage = false;
    m_MinKillVelocity = 0.0f;
}

template <class TransferFunction>
void WorldParticleCollider::Transfer(TransferFunction& transfer)
{
    Vorta::Component::Transfer(transfer);
    transfer.Transfer(m_BounceFactor, "m_BounceFactor");
    transfer.Transfer(m_CollisionEnergyLoss, "m_CollisionEnergyLoss");
    // The mask travels as a BitField; copying it back afterwards is what brings a value that was
    // read into the field.
    BitField layers;
    layers.m_Bits = m_CollidesWith;
    transfer.Transfer(layers, "m_CollidesWith");
    m_CollidesWith = layers.m_Bits;
    transfer.Transfer(m_SendCollisionMessage, "m_SendCollisionMessage");
    // Pads after the bool so that the float behind it starts aligned. This call and the field
    // order are part of the stored layout.
    transfer.Align();
    transfer.Transfer(m_MinKillVelocity, "m_MinKillVelocity");
}

template void WorldParticleCollider::Transfer(BinaryReadTransfer&);
template void WorldParticleCollider::Transfer(BinaryWriteTransfer&);
template void WorldParticleCollider::Transfer(PPtrRemapTransfer&);
template void WorldParticleCollider::Transfer(TypeTreeTransfer&);

void WorldParticleCollider::CollideParticles(LegacyParticleArray& particles, ParticleFrameInfo& info, float deltaTime,
                                             std::vector<ParticleCollisionMessage>& messages)
{
    IRaycast* raycast = GetIRaycast();
    Vorta::GameObject* owner = GetGameObject();
    if (raycast == nullptr || owner == nullptr)
        return;
    Transform* transform = owner->GetTransform();
    // Local particles are turned and shifted into world space for the ray and back again
    // afterwards. The Transform's scale is not applied.
    const bool local = !info.useWorldSpace && transform != nullptr;
    const Vector3f origin = local ? transform->GetPosition() : Vector3f::zero;
    const Quaternionf rotation = local ? transform->GetRotation() : Quaternionf::identity();
    const Quaternionf inverse = Inverse(rotation);
    size_t count = particles.size();
    for (size_t i = 0; i < count;)
    {
        LegacyParticle& p = particles[i];
        Vector3f position = p.position;
        Vector3f velocity = p.velocity;
        if (local)
        {
            position = RotateVectorByQuat(rotation, position) + origin;
            velocity = RotateVectorByQuat(rotation, velocity);
        }
        const Vector3f step = velocity * deltaTime;
        const float length = Magnitude(step);
        RayHitRecord hit;
        // The ray starts where the particle was before this step and reaches half its size past
        // where it is now. Testing the length first keeps step / length from dividing by zero when
        // the particle or time stands still.
        if (length < 1e-5f ||
            !raycast->Raycast(Ray(position - step, step / length), length + 0.5f * p.size, m_CollidesWith, hit))
        {
            ++i;
            continue;
        }
        // Mirrors the velocity about the surface, then scales it: (3, -4, 0) on normal (0, 1, 0)
        // becomes (3, 4, 0), and (1.5, 2, 0) at factor 0.5.
        velocity = (velocity - hit.normal * (2.0f * Dot(velocity, hit.normal))) * m_BounceFactor;
        position = hit.point + hit.normal * (kSurfaceOffset * p.size);
        if (local)
        {
            position = RotateVectorByQuat(inverse, position - origin);
            velocity = RotateVectorByQuat(inverse, velocity);
        }
        p.position = position;
        p.velocity = velocity;
        // Queued before the kill test, so a particle that dies from this hit is still reported.
        if (m_SendCollisionMessage)
        {
            auto* collider = dynamic_cast<Vorta::Component*>(Object::FindLoaded(hit.colliderInstanceID));
            if (Vorta::GameObject* other = collider != nullptr ? collider->GetGameObject() : nullptr)
                messages.emplace_back(owner->GetInstanceID(), other->GetInstanceID());
        }
        p.energy -= m_CollisionEnergyLoss;
        // The comparison is strict, so a minimum of 0 removes no particle for being slow.
        if (p.energy <= 0.0f || SqrMagnitude(p.velocity) < m_MinKillVelocity * m_MinKillVelocity)
        {
            // The last live particle fills the gap and i stays put, so that one is tested next.
            // Particle order is not kept.
            p = particles[count - 1];
            --count;
            continue;
        }
        info.Widen(p.position);
        ++i;
    }
    particles.resize(count);
}
