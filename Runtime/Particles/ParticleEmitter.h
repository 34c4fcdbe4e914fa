#pragma once

#include "Runtime/Core/Component.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix3x3.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Particles/ParticleRandom.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

// One legacy particle, held by value in its emitter's array. Positions and velocities are in
// world space when the emitter simulates in world space, else in its local space.
struct LegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    // Full edge length of the quad.
    float size;
    // Radians, and radians per second.
    float rotation;
    float angularVelocity;
    // Remaining life and the life given at emission, in seconds.
    float energy;
    float startEnergy;
    ColorRGBA32 color;
};

// What an emitter tells its animator, collider and renderer about the current frame.
struct ParticleFrameInfo
{
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    Vector3f boundsMin{kInfinity, kInfinity, kInfinity};
    Vector3f boundsMax{-kInfinity, -kInfinity, -kInfinity};
    float maxEmitSize = 0.0f;
    float maxParticleSize = 0.0f;
    float maxEnergy = 0.0f;
    bool useWorldSpace = true;
    bool hasEmitted = false;
    bool isEmitting = false;

    void MakeEmpty()
    {
        boundsMin = Vector3f(kInfinity, kInfinity, kInfinity);
        boundsMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
    }
    void Widen(const Vector3f& p)
    {
        boundsMin = Min(boundsMin, p);
        boundsMax = Max(boundsMax, p);
    }
};

using LegacyParticleArray = std::vector<LegacyParticle>;

// 2 pi as the legacy particle code rounds it.
constexpr float kLegacyTwoPi = 6.2831855f;
// A script colour channel as a byte: clamped to 0..1, times 255, rounded.
inline uint8_t LegacyColorByte(float value)
{
    const float clamped = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

// A pair of game objects (instance IDs) to tell of a particle collision: the emitter's, then the
// collider's.
using ParticleCollisionMessage = std::pair<int, int>;

// The script form of a legacy particle: 15 floats (position, velocity, size, rotation and angular
// velocity in degrees, energy, start energy, colour 0..1).
struct ManagedLegacyParticle
{
    Vector3f position;
    Vector3f velocity;
    float size;
    float rotation;
    float angularVelocity;
    float energy;
    float startEnergy;
    float color[4];
};
static_assert(sizeof(ManagedLegacyParticle) == 60);

// The abstract legacy emitter: creates particles every frame (at a rate, or in one burst when
// empty), has the animator and the collider of its game object work on them and queues its
// renderer. Where new particles start is its subclasses' shape. Main thread only.
class ParticleEmitter : public Vorta::Component
{
public:
    static constexpr int kClassID = 88;
    // No path adds particles beyond this.
    static constexpr size_t kMaxParticles = 16250;

    ParticleEmitter(MemLabelId label, int mode);

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();
    static void EnrolClass();

    void AwakeAfterLoad(int awakeMode) override;
    void Deactivate(int deactivateMode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One frame: emission, animator, collider, renderer notice, then the collision messages.
    void StepFrame(float deltaTime);
    void EmitForFrame(float deltaTime);
    // Appends up to count particles (16250 at most in all) and has the shape start them.
    void EmitCount(size_t count, float inverseDeltaTime);
    void ComputeEmitterMotion(Vector3f& baseVelocity, Matrix3x3f& rotation, float inverseDeltaTime);
    void InitParticleEnergy(LegacyParticle& particle, ParticleRandom& random, float deltaTime) const;
    void SnapEmitterPosition();
    void SyncUpdateRegistration(bool active);
    bool IsRegistered() const;

    // Script-facing operations.
    void SetEmit(bool emit);
    bool GetEmit() const { return m_Emit; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool GetEnabled() const { return m_Enabled; }
    void ClearParticles();
    // Rotation in degrees, angular velocity in degrees per second.
    void EmitParticle(const Vector3f& position, const Vector3f& velocity, float size, float energy,
                      const ColorRGBA32& color, float rotationDegrees, float angularVelocityDegrees);
    // Emit from a script: a count of 0 or less emits nothing.
    void EmitFromScript(int count);
    // False, with the error logged, when [first, first + count) is outside the particles.
    bool ReadParticles(ManagedLegacyParticle* destination, int first, int count) const;
    void WriteParticles(const ManagedLegacyParticle* source, size_t count);

    LegacyParticleArray& GetParticles() { return m_Particles; }
    const LegacyParticleArray& GetParticles() const { return m_Particles; }
    ParticleFrameInfo& GetFrameInfo() { return m_FrameInfo; }
    const ParticleFrameInfo& GetFrameInfo() const { return m_FrameInfo; }
    const Vector3f& GetEmitterPosition() const { return m_EmitterPosition; }
    const Vector3f& GetPreviousEmitterPosition() const { return m_PreviousEmitterPosition; }
    float GetEmissionRemainder() const { return m_EmissionRemainder; }

    // The serialized settings, public for the shapes, the bindings and the data builder.
    bool m_Enabled = true;
    bool m_Emit = true;
    float minSize = 0.1f;
    float maxSize = 0.1f;
    float minEnergy = 3.0f;
    float maxEnergy = 3.0f;
    float minEmission = 50.0f;
    float maxEmission = 50.0f;
    Vector3f worldVelocity = Vector3f::zero;
    Vector3f localVelocity = Vector3f::zero;
    Vector3f rndVelocity = Vector3f::zero;
    float emitterVelocityScale = 0.05f;
    Vector3f tangentVelocity = Vector3f::zero;
    float angularVelocity = 0.0f;
    float rndAngularVelocity = 0.0f;
    bool rndRotation = false;
    bool m_UseWorldSpace = true;
    bool m_OneShot = false;

    // The generator of this class, shared by every emitter.
    static ParticleRandom& GetRandom();
    // Seeds the four legacy generators (the emitter's, the shapes' and the animator's) anew, so
    // that every loaded level sees the same sequences.
    static void SeedGenerators();

protected:
    ~ParticleEmitter() override;
    // Starts the records [firstIndex, end) of the array, which arrive zero-filled.
    virtual void SpawnParticles(LegacyParticleArray& particles, const Vector3f& baseVelocity,
                                const Matrix3x3f& rotation, size_t firstIndex) = 0;
    // The time manager's frame delta (the shapes' view of the frame, also under a script's Simulate).
    static float FrameDeltaTime();

private:
    // Looks both game objects up again before each send: a receiver may destroy any of them.
    static void SendCollisionMessages(const std::vector<ParticleCollisionMessage>& messages);

    LegacyParticleArray m_Particles;
    ParticleFrameInfo m_FrameInfo;
    Vector3f m_EmitterPosition = Vector3f::zero;
    Vector3f m_PreviousEmitterPosition = Vector3f::zero;
    float m_EmissionRemainder = 0.0f;
    bool m_FirstEmission = true;
};

// Steps every registered emitter once (the player loop, once per frame). Emitters that leave the
// list during the walk are not stepped after leaving; those that join wait for the next frame.
void UpdateLegacyParticleEmitters();
