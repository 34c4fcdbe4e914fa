#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstddef>
#include <cstdint>

// The particle record scripts exchange with the engine: 84 bytes, little-endian, field for field
// the managed ParticleSystem.Particle.
struct ManagedParticle
{
    Vector3f position;
    Vector3f velocity;
    Vector3f animatedVelocity;
    Vector3f axisOfRotation;
    float rotation;
    float rotationalSpeed;
    float size;
    ColorRGBA32 color;
    uint32_t randomSeed;
    float lifetime;
    float startLifetime;
    float auxiliary[2];
};
static_assert(sizeof(ManagedParticle) == 84);

// One world-collision event recorded for scripts: point, normal, velocity (world space), the
// instance ID handed to scripts and the instance ID of the collider component that was hit.
struct ParticleCollisionEvent
{
    Vector3f intersection;
    Vector3f normal;
    Vector3f velocity;
    int32_t colliderInstanceID;
    int32_t componentInstanceID;
};
static_assert(sizeof(ParticleCollisionEvent) == 44);

// The two event lists of a store: the one being filled this frame and the last completed one.
class ParticleCollisionEvents
{
public:
    // The bytes of one event scripts receive: point, normal, velocity and their instance ID.
    static constexpr size_t kScriptRecordSize = 40;
    void Add(const ParticleCollisionEvent& event) { m_Lists[m_Filling].push_back(event); }
    void Swap();
    void Clear();
    // Orders the list being filled by collider component, ascending (equal keys in no order).
    void Sort();
    // Sends OnParticleCollision once per collider of the completed list, first to the system's
    // game object (the collider's as argument), then to the collider's (the system's). Both are
    // looked up again before each send: receivers may destroy either, or the system itself.
    void SendMessages(int systemInstanceID) const;
    // The script records (the leading 40 bytes) of the completed events against the game object,
    // up to capacity; returns how many were copied.
    size_t CopyForGameObject(int gameObjectInstanceID, void* out, size_t capacity) const;
    size_t GetCompletedCount() const { return m_Lists[1 - m_Filling].size(); }
    const dynamic_array<ParticleCollisionEvent>& GetCompleted() const { return m_Lists[1 - m_Filling]; }

private:
    dynamic_array<ParticleCollisionEvent> m_Lists[2];
    int m_Filling = 0;
};

// The particles of one system as parallel arrays, all of the particle count's length. Removal
// moves the last particle into the hole, so particles have no identity beyond their index.
// Capacities never shrink.
class ParticleStore
{
public:
    static constexpr int kMaxAuxiliary = 2;

    size_t Count() const { return position.size(); }
    // Every active array to n; a too small capacity grows to exactly n.
    void Resize(size_t n);
    void Swap(size_t i, size_t j);
    void CopyParticle(size_t destination, size_t source);
    void AddParticle(const ManagedParticle& particle);
    // Indices 0..n-1 from and to script records; the store already has n particles.
    void ReadManaged(const ManagedParticle* records, size_t n);
    void WriteManaged(ManagedParticle* records, size_t n) const;
    // Copies every particle of source into destination from start on (destination has the room).
    static void CopyRange(ParticleStore& destination, const ParticleStore& source, size_t start, bool axis,
                          bool auxiliary);

    // Every active array from one block laid out array after array: positions, velocities,
    // animated velocities, rotations, rotational speeds (when active), sizes, colours, seeds,
    // lifetimes, start lifetimes, axes of rotation (when active), then the active auxiliary
    // arrays; the store gets n particles. The block holds GetBlockSize(n) bytes.
    void AssignFromBlock(const void* block, size_t n);
    size_t GetBlockSize(size_t n) const;

    void EnableAxisOfRotation();
    void EnableRotationalSpeed();
    bool UsesAxisOfRotation() const { return usesAxisOfRotation; }
    bool UsesRotationalSpeed() const { return usesRotationalSpeed; }
    void SetUsesCollisionEvents(bool uses);
    bool UsesCollisionEvents() const { return usesCollisionEvents; }
    void SetAuxiliaryCount(int n);
    int GetAuxiliaryCount() const { return auxiliaryCount; }

    dynamic_array<Vector3f> position{kMemDynamicArray};
    dynamic_array<Vector3f> velocity{kMemDynamicArray};
    dynamic_array<Vector3f> animatedVelocity{kMemDynamicArray};
    dynamic_array<Vector3f> axisOfRotation{kMemDynamicArray};
    dynamic_array<float> rotation{kMemDynamicArray};
    dynamic_array<float> rotationalSpeed{kMemDynamicArray};
    dynamic_array<float> size{kMemDynamicArray};
    dynamic_array<ColorRGBA32> color{kMemDynamicArray};
    dynamic_array<uint32_t> randomSeed{kMemDynamicArray};
    dynamic_array<float> lifetime{kMemDynamicArray};
    dynamic_array<float> startLifetime{kMemDynamicArray};
    dynamic_array<float> auxiliary[kMaxAuxiliary] = {dynamic_array<float>(kMemDynamicArray),
                                                     dynamic_array<float>(kMemDynamicArray)};
    ParticleCollisionEvents collisionEvents;

private:
    bool usesAxisOfRotation = false;
    bool usesRotationalSpeed = false;
    bool usesCollisionEvents = false;
    int auxiliaryCount = 0;
};
