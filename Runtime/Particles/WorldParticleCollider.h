#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Particles/ParticleEmitter.h"

// Bounces the legacy particles of the emitter on its game object off the physics scene's
// colliders, once per frame after the animator.
class WorldParticleCollider : public Vorta::Component
{
public:
    static constexpr int kClassID = 76;

    WorldParticleCollider(MemLabelId label, int mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();
    void Reset() override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The collision messages to send (when asked for) are appended to messages, one pair per
    // colliding particle; the emitter sends them once its whole step is done.
    void CollideParticles(LegacyParticleArray& particles, ParticleFrameInfo& info, float deltaTime,
                          std::vector<ParticleCollisionMessage>& messages);

    float m_BounceFactor = 0.5f;
    // Seconds of energy taken per collision.
    float m_CollisionEnergyLoss = 0.0f;
    uint32_t m_CollidesWith = 0xFFFFFFFFu;
    bool m_SendCollisionMessage = false;
    float m_MinKillVelocity = 0.0f;

protected:
    ~WorldParticleCollider() override = default;
};
