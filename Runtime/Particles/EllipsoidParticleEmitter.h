#pragma once

#include "Runtime/Particles/ParticleEmitter.h"

// A legacy emitter whose particles start in an ellipsoid around it.
class EllipsoidParticleEmitter final : public ParticleEmitter
{
public:
    static constexpr int kClassID = 15;

    EllipsoidParticleEmitter(MemLabelId label, int mode);
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One new particle: draws in a fixed order from the class generator.
    void SpawnOne(LegacyParticle& particle, const Vector3f& baseVelocity, const Matrix3x3f& rotation, float deltaTime);

    static ParticleRandom& GetRandom();

    // Semi-axes in the emitter's local axes, and the hollow inside as a fraction 0..1.
    Vector3f m_Ellipsoid{1.0f, 1.0f, 1.0f};
    float m_MinEmitterRange = 0.0f;

protected:
    ~EllipsoidParticleEmitter() override = default;
    void SpawnParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity, const Matrix3x3f& rotation,
                        size_t firstIndex) override;
};

// The unit vector of v, or zero when v is not longer than 1e-5.
Vector3f NormalizedOrZero(const Vector3f& v);
// Three draws of a generator: a point in the unit ball.
Vector3f RandomBallPoint(ParticleRandom& random);
