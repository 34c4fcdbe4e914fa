/*
 * Starts legacy particles inside an ellipsoid, with velocity, spin, size and colour drawn around
 * the emitter's settings. SpawnParticles passes the new tail of the array through SpawnOne and
 * widens the frame's bounds by each position. Offsets and random velocities are made in the
 * emitter's local axes and then rotated, while the base velocity is added as it comes. All
 * emitters of this class share one random generator, so the order in which they spawn affects what
 * each one gets.
 */
#include "Runtime/Particles/EllipsoidParticleEmitter.h"

#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <cmath>

namespace
{
constexpr float kOneThird = 0.33333334f;
} // namespace

Vector3f NormalizedOrZero(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f::zero;
}

// A uniform height with a uniform angle spreads directions evenly over the sphere. The cube root
// then spreads points evenly through the volume: a draw of 0.125 gives radius 0.5, and a ball of
// half the radius holds an eighth of the volume.
Vector3f RandomBallPoint(ParticleRandom& random)
{
    const float h = 1.0f - 2.0f * random.Float();
    const float angle = random.Ranged(0.0f, kLegacyTwoPi);
    const float k = std::pow(random.Float(), kOneThird);
    const float s = std::sqrt(1.0f - h * h);
    return Vector3f(s * std::cos(angle) * k, s * std::sin(angle) * k, h * k);
}

ParticleRandom& EllipsoidParticleEmitter::GetRandom()
{
    static ParticleRandom s_Random(3);
    return s_Random;
}

EllipsoidParticleEmitter::EllipsoidParticleEmitter(MemLabelId label, int mode) : ParticleEmitter(label, mode) {}

void EllipsoidParticleEmitter::RegisterClass()
{
    // The abstract base first, when it is not registered yet.
    EnsureClassTypeRegistered(ParticleEmitter::kClassID);
    Object::RegisterClassType(kClassID, ParticleEmitter::kClassID, "EllipsoidParticleEmitter",
                              sizeof(EllipsoidParticleEmitter), ProduceObject<EllipsoidParticleEmitter>, false);
    ::RegisterTransferFunctions<EllipsoidParticleEmitter>();
}

void EllipsoidParticleEmitter::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

template <class TransferFunction>
void EllipsoidParticleEmitter::Transfer(TransferFunction& transfer)
{
    ParticleEmitter::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_Ellipsoid, "m_Ellipsoid", 0x800);
    transfer.Transfer(m_MinEmitterRange, "m_MinEmitterRange");
}

// The template's body is in this source file, so each transfer type used from elsewhere needs an
// instantiation here in order to link.
template void EllipsoidParticleEmitter::Transfer(BinaryReadTransfer&);
template void EllipsoidParticleEmitter::Transfer(BinaryWriteTransfer&);
template void EllipsoidParticleEmitter::Transfer(PPtrRemapTransfer&);
template void EllipsoidParticleEmitter::Transfer(TypeTreeTransfer&);

void EllipsoidParticleEmitter::SpawnParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity,
                                              const Matrix3x3f& rotation, size_t firstIndex)
{
    const float deltaTime = FrameDeltaTime();
    for (size_t i = firstIndex; i < particles.size(); ++i)
    {
        SpawnOne(particles[i], baseVelocity, rotation, deltaTime);
        GetFrameInfo().Widen(particles[i].position);
    }
}

void EllipsoidParticleEmitter::SpawnOne(LegacyParticle& particle, const Vector3f& baseVelocity,
                                        const Matrix3x3f& rotation, float deltaTime)
{
    ParticleRandom& random = GetRandom();
    InitParticleEnergy(particle, random, deltaTime);
    const Vector3f previous = GetPreviousEmitterPosition();
    const Vector3f current = GetEmitterPosition();
    // A random moment of the past frame along the emitter's path, travelled with the base velocity.
    particle.position = previous + baseVelocity * random.Ranged(0.0f, deltaTime);
    particle.position += (current - previous) * random.Float();

    const float h = 1.0f - 2.0f * random.Float();
    const float angle = random.Ranged(0.0f, kLegacyTwoPi);
    // The lower bound applies before the cube root: a range of 0.125 keeps the inner half of each
    // semi-axis empty.
    const float k = std::pow(random.Ranged(m_MinEmitterRange, 1.0f), kOneThird);
    const float s = std::sqrt(1.0f - h * h);
    const Vector3f q(s * std::cos(angle) * k * m_Ellipsoid.x, s * std::sin(angle) * k * m_Ellipsoid.y,
                     h * k * m_Ellipsoid.z);
    particle.position += rotation.MultiplyVector3(q);

    // The ball point is stretched along the local axes before it is rotated, so an rndVelocity of
    // (2, 0, 0) scatters along the emitter's own x axis alone.
    particle.velocity = baseVelocity + rotation.MultiplyVector3(Scale(RandomBallPoint(random), rndVelocity));
    particle.rotation = rndRotation ? random.Ranged(0.0f, kLegacyTwoPi) : 0.0f;
    // Converts degrees to radians: 90 becomes a quarter of a full turn.
    particle.angularVelocity =
        (angularVelocity + random.Ranged(-rndAngularVelocity, rndAngularVelocity)) / 360.0f * kLegacyTwoPi;

    // Horizontal and at right angles to the offset: q = (1, 0, 0) gives (0, 0, -1). An offset on
    // the vertical axis yields zero here, so it adds no speed.
    const Vector3f around = NormalizedOrZero(Vector3f(q.z, 0.0f, -q.x));
    const Vector3f across = NormalizedOrZero(Vector3f(q.x, 0.0f, -q.y));
    const Vector3f outwards = NormalizedOrZero(q);
    particle.velocity += rotation.MultiplyVector3(around * tangentVelocity.x);
    particle.velocity += rotation.MultiplyVector3(across * tangentVelocity.y);
    particle.velocity += rotation.MultiplyVector3(outwards * tangentVelocity.z);
    particle.color = ColorRGBA32(255, 255, 255, 255);
    particle.size = random.Ranged(minSize, maxSize);
}
