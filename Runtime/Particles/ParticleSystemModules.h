#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Scene/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class IRaycast;
class Mesh;
class ParticleSystem;
class ParticleStore;
struct SystemSettings;

// A stored value brought into its range as it loads. std::clamp passes a NaN through (every
// comparison with it is false), so a NaN takes the given fallback instead.
inline float ClampLoaded(float value, float low, float high, float fallback)
{
    return std::isnan(value) ? fallback : std::clamp(value, low, high);
}
struct PlaybackState;

// The settings of a particle system that every module reads; serialized with the system.
struct SystemSettings
{
    float lengthInSec = 5.0f;
    float startDelay = 0.0f;
    float speed = 1.0f;
    uint32_t randomSeed = 0;
    bool looping = true;
    bool prewarm = false;
    bool playOnAwake = true;
    bool moveWithTransform = true;

    void Clamp()
    {
        lengthInSec = ClampLoaded(lengthInSec, 0.1f, 100000.0f, 5.0f);
        if (!(startDelay >= 0.0f))
            startDelay = 0.0f;
        if (!(speed >= 0.0f))
            speed = 0.0f;
    }
};

// The base of every module record: its switch.
struct ParticleSystemModule
{
    explicit ParticleSystemModule(bool on) : enabled(on) {}
    virtual ~ParticleSystemModule() = default;
    bool enabled;

    template <class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }
};

// One wind zone as the external-forces module sees it during one update (world space).
struct WindZoneSample
{
    Vector3f position;
    Vector3f direction;
    int mode;
    float radius;
    float strength;
};

// The start values of new particles, gravity, capacity and the system's random generator.
struct InitialModule : ParticleSystemModule
{
    InitialModule() : ParticleSystemModule(true) {}

    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation;
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000;
    RandomGenerator random;

    void ResetSeed(const SystemSettings& settings);
    Vector3f GetGravity(const SystemSettings& settings, const PlaybackState& state) const;
    void Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store, size_t from,
                size_t to, float dt) const;
    // Start values for [from, count) at an explicit system time through the emission matrix.
    void Start(const SystemSettings& settings, ParticleStore& store, const Matrix4x4f& matrix, size_t from,
               float time);
    // Appends the particles of an analytic batch that are still alive with their remaining
    // lifetimes; batchIndices receives each created particle's index within the batch.
    void StartBatch(const SystemSettings& settings, ParticleStore& store, const Matrix4x4f& matrix, float time,
                    float age, float remainder, float spacing, int count, int rateCount,
                    std::vector<int>& batchIndices);
    void CheckConsistency();
    // The capacity as a store size: a negative count from a script counts as none.
    size_t GetCapacity() const { return maxNumParticles > 0 ? static_cast<size_t>(maxNumParticles) : 0; }

private:
    // One draw's start values at normalized system time u (the lifetime not below 0).
    struct StartValues
    {
        ColorRGBA32 color;
        float size, lifetime, rotation;
    };
    StartValues DrawStartValues(float u);
    // Writes a new particle at the emitter matrix's origin heading along its forward axis; its
    // seed is the generator's next draw.
    void WriteStartValues(ParticleStore& store, size_t i, const Matrix4x4f& matrix, const StartValues& values,
                          float remaining);

public:

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        enabled = true;
        TransferEnabled(transfer);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(startSpeed, "startSpeed");
        transfer.Transfer(startColor, "startColor");
        transfer.Transfer(startSize, "startSize");
        transfer.Transfer(startRotation, "startRotation");
        transfer.Transfer(gravityModifier, "gravityModifier");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
        enabled = true;
    }
};

// Where new particles are born and in which direction they leave.
struct ShapeModule : ParticleSystemModule
{
    ShapeModule() : ParticleSystemModule(true) {}

    enum Type
    {
        kSphere = 0,
        kSphereShell,
        kHemisphere,
        kHemisphereShell,
        kCone,
        kBox,
        kMesh,
        kConeShell,
        kConeVolume,
        kConeVolumeShell,
    };
    struct MeshVertexSample
    {
        Vector3f position;
        Vector3f normal;
        ColorRGBA32 color;
    };
    struct MeshTriangleSample
    {
        float area;
        uint16_t indices[3];
    };

    int32_t type = kCone;
    float radius = 1.0f;
    float angle = 25.0f;
    float length = 5.0f;
    float boxX = 1.0f, boxY = 1.0f, boxZ = 1.0f;
    int32_t placementMode = 0;
    PPtr<Mesh> m_Mesh;
    bool randomDirection = false;
    // The resolved mesh, while it lives; the samples and bounds are copies of it, rebuilt when
    // it changes. Through the link the mesh tells the owning system of changes and deletion.
    Mesh* mesh = nullptr;
    ListNode<Object> meshLink;
    dynamic_array<MeshVertexSample> vertexSamples{kMemDynamicArray};
    dynamic_array<MeshTriangleSample> triangleSamples{kMemDynamicArray};
    float totalArea = 0.0f;
    // The mesh's bounds when its samples were taken (for analytic bounds).
    AABB meshBounds{Vector3f::zero, Vector3f::zero};
    RandomGenerator random;

    // Resolves the mesh and builds its samples; with an owner, joins the mesh's users for it.
    void Awake(Object* owner = nullptr);
    void ResetSeed(const SystemSettings& settings);
    void BuildMeshCaches();
    // The mesh is gone: placement falls back to the emitter's origin, the bounds to none.
    void ClearMesh();
    void Start(const Matrix4x4f& matrix, const Vector3f& scale, ParticleStore& store, size_t from);
    // The box [min, max] that birth places and start directions over the two distances cover.
    void CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const Vector3f& scale, float nearDistance,
                                   float farDistance) const;
    void CheckConsistency();

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        transfer.Transfer(radius, "radius");
        transfer.Transfer(angle, "angle");
        transfer.Transfer(length, "length");
        transfer.Transfer(boxX, "boxX");
        transfer.Transfer(boxY, "boxY");
        transfer.Transfer(boxZ, "boxZ");
        transfer.Transfer(placementMode, "placementMode");
        transfer.Transfer(m_Mesh, "m_Mesh");
        transfer.Transfer(randomDirection, "randomDirection");
        transfer.Align();
    }

private:
    void PlaceParticle(const Matrix4x4f& matrix, const Vector3f& scale, ParticleStore& store, size_t i,
                       Vector3f offset, Vector3f direction, bool useRandomDirection);
    bool SampleMesh(MeshVertexSample& sample);
    // A random point of the unit disc from two draws (the cones' own random direction).
    void RandomDiscPoint(float& x, float& y);
};

// How many particles a step emits: a rate over system time or emitter travel plus four bursts.
struct EmissionModule : ParticleSystemModule
{
    EmissionModule() : ParticleSystemModule(true) {}

    int32_t m_Type = 0;
    MinMaxCurve rate;
    float time[4] = {0, 0, 0, 0};
    uint16_t cnt[4] = {30, 30, 30, 30};
    uint8_t m_BurstCount = 0;

    void CheckConsistency();
    int CountBursts(float from, float to) const;
    // acc: spacing then remainder. Returns the total through total and the continuous part
    // through rateCount.
    static void ComputeEmissionCount(float acc[2], int& total, int& rateCount, const EmissionModule& module,
                                     const Vector3f& velocity, float t0, float t1, float dt, float length);

    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(rate, "rate");
        static const char* const kCounts[4] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimes[4] = {"time0", "time1", "time2", "time3"};
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(cnt[i], kCounts[i]);
        for (int i = 0; i < 4; ++i)
            transfer.Transfer(time[i], kTimes[i]);
        transfer.Transfer(m_BurstCount, "m_BurstCount");
        transfer.Align();
    }
};

// The stored form the size and rotation modules share: a curve (over age, or over speed mapped
// from range into 0..1 for the by-speed forms).
struct CurveModuleRecord : ParticleSystemModule
{
    CurveModuleRecord() : ParticleSystemModule(false) {}
    MinMaxCurve curve;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(curve, "curve");
    }
};

// A by-speed range as it loads: a NaN bound takes its default before the bounds are kept apart.
inline void ReplaceNaNSpeedBounds(Vector2f& range)
{
    if (std::isnan(range.x))
        range.x = 0.0f;
    if (std::isnan(range.y))
        range.y = 1.0f;
}

struct CurveBySpeedRecord : CurveModuleRecord
{
    Vector2f range{0.0f, 1.0f};
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        CurveModuleRecord::Transfer(transfer);
        transfer.Transfer(range, "range");
    }
};

// The look modules over age: applied to the values prepared for drawing.
struct SizeModule : CurveModuleRecord
{
    void Update(const ParticleStore& store, float* sizes, size_t from, size_t to) const;
    static const char* GetTypeString() { return "SizeModule"; }
};

struct RotationModule : CurveModuleRecord
{
    void Update(ParticleStore& store, size_t from, size_t to) const;
    void UpdateProcedural(ParticleStore& store) const;
    static const char* GetTypeString() { return "RotationModule"; }
};

struct ColorModule : ParticleSystemModule
{
    ColorModule() : ParticleSystemModule(false) {}
    MinMaxGradient gradient;
    void Update(const ParticleStore& store, ColorRGBA32* colors, size_t from, size_t to) const;
    static const char* GetTypeString() { return "ColorModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
    }
};

// Texture-sheet animation: each particle's value in [0, 1) picks a tile of the sheet.
struct UVModule : ParticleSystemModule
{
    UVModule() : ParticleSystemModule(false) {}
    MinMaxCurve frameOverTime;
    int32_t tilesX = 1;
    int32_t tilesY = 1;
    int32_t animationType = 0;
    int32_t rowIndex = 0;
    float cycles = 1.0f;
    bool randomRow = true;
    // The frame values of [from, to) into frames.
    void Update(const ParticleStore& store, float* frames, size_t from, size_t to) const;
    void GetTiles(int& x, int& y) const
    {
        x = tilesX;
        y = tilesY;
    }
    void CheckConsistency();
    static const char* GetTypeString() { return "UVModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(frameOverTime, "frameOverTime");
        transfer.Transfer(tilesX, "tilesX");
        transfer.Transfer(tilesY, "tilesY");
        transfer.Transfer(animationType, "animationType");
        transfer.Transfer(rowIndex, "rowIndex");
        transfer.Transfer(cycles, "cycles");
        transfer.Transfer(randomRow, "randomRow");
        transfer.Align();
    }
};

// The matrix that takes a module's vectors into simulation space, when they differ.
bool GetModuleSpaceMatrix(bool moduleInWorldSpace, const SystemSettings& settings, const PlaybackState& state,
                          Matrix4x4f& out);

struct VelocityModule : ParticleSystemModule
{
    VelocityModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    void Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store, size_t from,
                size_t to) const;
    // The closed form over a particle's life so far, for every particle.
    void UpdateProcedural(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store) const;
    // The box of the displacements over a life of up to the longest lifetime, in simulation space.
    void CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const SystemSettings& settings,
                                   const PlaybackState& state, float longestLifetime) const;
    static const char* GetTypeString() { return "VelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
    }
};

struct ForceModule : ParticleSystemModule
{
    ForceModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    RandomGenerator random;
    void Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store, size_t from,
                size_t to, float dt);
    void UpdateProcedural(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store) const;
    void CalculateProceduralBounds(Vector3f& minimum, Vector3f& maximum, const SystemSettings& settings,
                                   const PlaybackState& state, float longestLifetime) const;
    static const char* GetTypeString() { return "ForceModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Transfer(randomizePerFrame, "randomizePerFrame");
        transfer.Align();
    }
};

struct ExternalForcesModule : ParticleSystemModule
{
    ExternalForcesModule() : ParticleSystemModule(false) {}
    float multiplier = 1.0f;
    // Samples the active wind zones into the state (main thread).
    static void PrepareWindZones(PlaybackState& state);
    static void ReleaseWindZones(PlaybackState& state);
    void Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store, size_t from,
                size_t to, float dt) const;
    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(multiplier, "multiplier");
    }
};

struct ClampVelocityModule : ParticleSystemModule
{
    ClampVelocityModule() : ParticleSystemModule(false) {}
    MinMaxCurve x, y, z, magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;
    void Update(const SystemSettings& settings, const PlaybackState& state, ParticleStore& store, size_t from,
                size_t to) const;
    void CheckConsistency() { dampen = ClampLoaded(dampen, 0.0f, 1.0f, 1.0f); }
    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(magnitude, "magnitude");
        transfer.Transfer(separateAxis, "separateAxis");
        transfer.Transfer(inWorldSpace, "inWorldSpace");
        transfer.Align();
        transfer.Transfer(dampen, "dampen");
    }
};

// The by-speed modules: the parameter is the speed mapped from range into 0..1.
struct SizeBySpeedModule : CurveBySpeedRecord
{
    void Update(const ParticleStore& store, float* sizes, size_t from, size_t to) const;
    void CheckConsistency()
    {
        ReplaceNaNSpeedBounds(range);
        range.x = std::min(range.x, range.y - 0.001f);
    }
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
};

struct RotationBySpeedModule : CurveBySpeedRecord
{
    void Update(ParticleStore& store, size_t from, size_t to) const;
    void CheckConsistency()
    {
        ReplaceNaNSpeedBounds(range);
        range.y = std::max(range.y, range.x + 0.001f);
    }
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
};

struct ColorBySpeedModule : ParticleSystemModule
{
    ColorBySpeedModule() : ParticleSystemModule(false) {}
    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};
    void Update(const ParticleStore& store, ColorRGBA32* colors, size_t from, size_t to) const;
    void CheckConsistency()
    {
        ReplaceNaNSpeedBounds(range);
        range.x = std::min(range.x, range.y - 0.001f);
    }
    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(gradient, "gradient");
        transfer.Transfer(range, "range");
    }
};

// One collision plane n . p + d = 0 in simulation space, |n| = 1.
struct CollisionPlane
{
    Vector3f normal;
    float distance;
};

// What one particle hit in the current collision update.
struct CollisionResult
{
    static constexpr float kNoCollision = 3.4028235e38f;
    Vector3f normal = Vector3f::zero;
    float distance = kNoCollision;
    // The result came from a ray of this update, not from the cache.
    bool rayHit = false;
    // -1 when none, 0 for plane hits.
    int32_t colliderInstanceID = -1;
    int32_t bodyInstanceID = -1;
};

// The world-mode cache of hit planes: keyed by the cell of a ray's start (cells four times taller
// than wide) and its dominant direction. Entries are overwritten, never evicted.
class CollisionVoxelCache
{
public:
    explicit CollisionVoxelCache(float voxelSize = 0.5f) : m_VoxelSize(voxelSize) {}
    // The key of a ray starting at start heading along direction: the cell in the low 54 bits
    // (18 bits per axis, wrapping) and the direction class (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z)
    // in the top bits.
    uint64_t Key(const Vector3f& start, const Vector3f& direction) const;
    static void Cell(float voxelSize, const Vector3f& start, int64_t cell[3]);
    static int DirectionClass(const Vector3f& direction);
    void Store(const Vector3f& start, const Vector3f& direction, const CollisionResult& result);
    const CollisionResult* Find(const Vector3f& start, const Vector3f& direction) const;
    void SetVoxelSize(float voxelSize);
    size_t Size() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    float m_VoxelSize;
    std::unordered_map<uint64_t, CollisionResult> m_Entries;
};

// Particles bounce off up to six planes of scene transforms, or off the 3-D physics scene.
struct CollisionModule : ParticleSystemModule
{

    CollisionModule() : ParticleSystemModule(false) {}
    int32_t type = 0;
    PPtr<Transform> planes[6];
    float dampen = 0.0f;
    float bounce = 1.0f;
    float energyLossOnCollision = 0.0f;
    float minKillSpeed = 0.0f;
    float particleRadius = 0.01f;
    uint32_t collidesWith = 0xFFFFFFFFu;
    int32_t quality = 0;
    float voxelSize = 0.5f;
    bool collisionMessages = false;
    CollisionVoxelCache voxelCache;

    // The planes of this update into the state (main thread).
    void PreparePlanes(const SystemSettings& settings, PlaybackState& state) const;
    static void ReleasePlanes(PlaybackState& state);
    // Collides the particles of the system's store from index from on after a step of dt.
    void Update(ParticleSystem& system, ParticleStore& store, size_t from, float dt);
    // The response to one collision at contact point P on the plane with normal n: the new
    // position and total velocity (velocity + animated velocity in, the same out).
    static void Respond(const Vector3f& x, const Vector3f& v, const Vector3f& contact, const Vector3f& n,
                        float dampenFraction, float bounceFactor, Vector3f& outPosition, Vector3f& outTotalVelocity)
    {
        const float keep = 1.0f - dampenFraction;
        const float lose = 1.0f - bounceFactor;
        const Vector3f e = x - contact;
        const Vector3f mirrored = e - n * (2.0f * Dot(e, n));
        const Vector3f damped = mirrored * keep;
        outPosition = contact + damped - n * (lose * Dot(damped, n));
        const Vector3f w = (v - n * (2.0f * Dot(v, n))) * keep;
        outTotalVelocity = w - n * (lose * Dot(w, n));
    }
    // Planes mode in one pass: each particle from index from on is tested against the planes in
    // list order and answered at once by the first within reach. Returns whether any was in reach.
    bool CollidePlanes(ParticleSystem& system, ParticleStore& store, size_t from);
    // Returns the number of rays cast; anyHit tells whether a ray or the cache found a plane.
    int QueryWorld(const SystemSettings& settings, const PlaybackState& state, const ParticleStore& store,
                   size_t from, size_t start, int budget, float dt, IRaycast& raycast,
                   std::vector<CollisionResult>& results, bool& anyHit);
    void ApplyCollisions(ParticleSystem& system, ParticleStore& store, size_t from, float dt,
                         std::vector<CollisionResult>& results);
    // Moves particle i off its contact point, runs its collision sub-emitters, takes its energy
    // loss and records its event; returns whether it died (then it was removed, count is one less).
    bool Answer(ParticleSystem& system, ParticleStore& store, size_t i, size_t& count, const CollisionResult& result,
                const Vector3f& x, const Vector3f& v, const Vector3f& contact);

    void CheckConsistency()
    {
        dampen = ClampLoaded(dampen, 0.0f, 1.0f, 0.0f);
        energyLossOnCollision = ClampLoaded(energyLossOnCollision, 0.0f, 1.0f, 0.0f);
        bounce = ClampLoaded(bounce, 0.0f, 2.0f, 1.0f);
        if (std::isnan(minKillSpeed))
            minKillSpeed = 0.0f;
        if (!(particleRadius >= 0.01f))
            particleRadius = 0.01f;
        if (std::isnan(voxelSize))
            voxelSize = 0.5f;
    }
    static const char* GetTypeString() { return "CollisionModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(type, "type");
        static const char* const kPlanes[6] = {"plane0", "plane1", "plane2", "plane3", "plane4", "plane5"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(planes[i], kPlanes[i]);
        transfer.Transfer(dampen, "dampen");
        transfer.Transfer(bounce, "bounce");
        transfer.Transfer(energyLossOnCollision, "energyLossOnCollision");
        transfer.Transfer(minKillSpeed, "minKillSpeed");
        transfer.Transfer(particleRadius, "particleRadius");
        transfer.Align();
        BitField layers;
        layers.m_Bits = collidesWith;
        transfer.Transfer(layers, "collidesWith");
        collidesWith = layers.m_Bits;
        transfer.Transfer(quality, "quality");
        transfer.Align();
        transfer.Transfer(voxelSize, "voxelSize");
        transfer.Transfer(collisionMessages, "collisionMessages");
    }
};

// Sub-emitters: other systems that emit at this system's particles when they are born (while
// they live), collide and die.
struct SubModule : ParticleSystemModule
{
    enum Kind
    {
        kBirth = 0,
        kCollision = 1,
        kDeath = 2,
    };
    SubModule() : ParticleSystemModule(false) {}
    PPtr<ParticleSystem> subEmitters[6];
    // The resolved systems of every slot (birth, collision, death; empty and missing skipped).
    int GetSubEmitters(ParticleSystem* out[6]) const;
    // The resolved systems of one kind, in field order (at most two).
    int GetSubEmittersOfKind(int kind, ParticleSystem* out[2]) const;
    int GetBirthSubEmitters(ParticleSystem* out[2]) const { return GetSubEmittersOfKind(kBirth, out); }
    int GetCollisionSubEmitters(ParticleSystem* out[2]) const { return GetSubEmittersOfKind(kCollision, out); }
    int GetDeathSubEmitters(ParticleSystem* out[2]) const { return GetSubEmittersOfKind(kDeath, out); }
    int CountSubEmitters(int kind) const;
    // The birth sub-emissions of the particles [from, to) over a step of dt.
    static void Update(ParticleSystem& system, ParticleStore& store, size_t from, size_t to, float dt);
    static const char* GetTypeString() { return "SubModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        static const char* const kNames[6] = {"subEmitterBirth",     "subEmitterBirth1", "subEmitterCollision",
                                              "subEmitterCollision1", "subEmitterDeath",  "subEmitterDeath1"};
        for (int i = 0; i < 6; ++i)
            transfer.Transfer(subEmitters[i], kNames[i]);
    }
};

// A particle's normalized age: (start lifetime - lifetime) / start lifetime.
inline float NormalizedAge(float lifetime, float startLifetime)
{
    return startLifetime > 0.0f ? (startLifetime - lifetime) / startLifetime : 1.0f;
}

// The matrix between a module's space and the simulation space: with exactly one of the flags
// set, the local-to-world matrix when worldSimulation is set and its inverse when worldModule
// is; otherwise the identity, and false (no transform needed).
bool GetSpaceTransform(bool worldSimulation, bool worldModule, const Matrix4x4f& localToWorld, Matrix4x4f& out);
// Both directions at once: forward as GetSpaceTransform gives it, backward its inverse.
void GetSpaceTransforms(bool worldSimulation, bool worldModule, const Matrix4x4f& localToWorld, Matrix4x4f& forward,
                        Matrix4x4f& backward);
// A particle's world position and total velocity (velocity + animated velocity).
void GetParticleWorldPositionAndVelocity(const SystemSettings& settings, const PlaybackState& state,
                                         const ParticleStore& store, size_t index, Vector3f& position,
                                         Vector3f& velocity);
