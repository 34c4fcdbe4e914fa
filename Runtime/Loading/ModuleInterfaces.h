#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// The optional modules publish one interface object each; the engine reaches a module only
// through its holder and skips the call where the holder is null. A module sets its holder in
// its initialiser and clears it in its cleanup; the object stays owned by the module. The
// operations of each interface belong to the module that implements it.

class CapsuleCollider;
class SkinnedCloth;
class Collider;
class Matrix4x4f;
class MemoryStream;
class Mesh;
class MeshCollider;
class Rigidbody;
struct ContactPair2D;
struct ContactRecord;
typedef struct _MonoObject MonoObject;
namespace Vorta
{
class Component;
}
namespace PhysicsKit
{
class HeightField;
struct HeightFieldDesc;
} // namespace PhysicsKit

// A rigid body's pose and velocities, as network state synchronisation reads and writes them.
struct RigidbodyState
{
    Vector3f position = Vector3f(0.0F, 0.0F, 0.0F);
    Quaternionf rotation = Quaternionf::identity();
    Vector3f velocity = Vector3f(0.0F, 0.0F, 0.0F);
    Vector3f angularVelocity = Vector3f(0.0F, 0.0F, 0.0F);
};

// Kit meshes are opaque handles outside the physics module: a convex or a triangle mesh of the
// physics kit, null for none.
using KitMeshHandle = void*;

// How the engine reaches 3-D physics without depending on it. Without the physics kit ("no
// SDK") cooking and kit objects answer null or false; the rest works on the components' fields.
class IPhysics
{
public:
    virtual ~IPhysics() = default;

    virtual void SetRigidbodyState(Rigidbody& rigidbody, const RigidbodyState& state) = 0;
    virtual RigidbodyState GetRigidbodyState(const Rigidbody& rigidbody) = 0;
    virtual Vector3f GetRigidbodyVelocity(const Rigidbody& rigidbody) = 0;
    // The physics settings' gravity.
    virtual Vector3f GetGravity() = 0;

    // A kit convex mesh (convex true) or triangle mesh from a cooked stream; null for a bad or
    // foreign stream. The caller releases it with the matching call below.
    virtual KitMeshHandle CreateKitMeshFromStream(bool convex, MemoryStream& stream) = 0;
    virtual void ReleaseTriangleMesh(KitMeshHandle mesh) = 0;
    virtual void ReleaseConvexMesh(KitMeshHandle mesh) = 0;
    virtual void SetCapsuleHeight(CapsuleCollider& collider, float height) = 0;
    // The managed Collision of a collision message's record, for the side it currently goes to;
    // null while scripting or its Collision class is absent. Main thread.
    virtual MonoObject* ConvertContactRecordToCollision(const ContactRecord& record) = 0;
    // Instance ID of the collider's material, 0 for none.
    virtual int GetColliderMaterial(const Collider& collider) = 0;
    // Instance ID of the mesh collider's mesh, 0 for none.
    virtual int GetMeshColliderMesh(const MeshCollider& collider) = 0;

    // Cooking, on any thread. The transform flags' bit 2 turns the triangles round; any flag
    // applies the matrix to the points first.
    virtual bool CookMeshIntoStream(const Mesh& mesh, bool convex, const Matrix4x4f& matrix, int transformFlags,
                                    MemoryStream& stream) = 0;
    virtual KitMeshHandle CookAndCreateKitMesh(const Mesh& mesh, bool convex, const Matrix4x4f& matrix,
                                               int transformFlags) = 0;
    // The caller owns the stream, also when cooking failed (it is then empty or partly written),
    // and deletes it with DeleteMemoryStream.
    virtual MemoryStream* CookMeshIntoNewStream(const Mesh& mesh, bool convex) = 0;
    virtual void DeleteMemoryStream(MemoryStream* stream) = 0;

    virtual void ReleaseHeightField(PhysicsKit::HeightField* heightField) = 0;
    virtual PhysicsKit::HeightField* CreateHeightField(const PhysicsKit::HeightFieldDesc& desc) = 0;
    // The kit's reload and rectangle write of a height field; false without the kit.
    virtual bool ReloadHeightField(PhysicsKit::HeightField& heightField, const PhysicsKit::HeightFieldDesc& desc) = 0;
    virtual bool ModifyHeightFieldSamples(PhysicsKit::HeightField& heightField, uint32_t firstRow,
                                          uint32_t firstColumn, uint32_t rowCount, uint32_t columnCount,
                                          const int16_t* heights, const uint8_t* materials) = 0;

    // A skinned mesh renderer's freshly skinned vertices for the skinned cloth (a SkinnedCloth) it carries: one
    // entry per mesh vertex in buffers of the given byte stride (normals and tangents may be
    // null). The cloth's step later writes the simulated vertices back into the same buffers,
    // which must stay until the cloth stage ends. Main thread.
    virtual void SetSkinnedClothVertices(Vorta::Component& cloth, uint8_t* positions, uint8_t* normals,
                                         uint8_t* tangents, int stride) = 0;
};

struct BatchedSegment;
struct Ray;

// What the raycast interface's single ray finds: the hit, its collider's instance ID and the
// instance ID of the collider's rigid body (the collider's own when it has none).
struct RayHitRecord
{
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    int32_t rigidbodyOrColliderInstanceID = 0;
};

// The nearest hit of one segment of a batch.
struct SegmentHitRecord
{
    int32_t segmentIndex = 0;
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID = 0;
    int32_t rigidbodyOrColliderInstanceID = 0;
};

class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // Each segment from its start to its end against the solid colliders of the mask (static
    // ones only when asked): one record for every segment that hits, in segment order, into
    // outHits (room for count records). Returns the number written. Safe on job workers.
    virtual size_t BatchIntersect(const BatchedSegment* segments, size_t count, SegmentHitRecord* outHits,
                                  uint32_t layerMask, bool staticOnly) = 0;
    // The closest hit of the ray within the distance (main thread).
    virtual bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHitRecord& outHit) = 0;
};

class Heightmap;
class Object;
class TerrainInstance;
struct SceneNode;
template <class T>
class dynamic_array;

// The terrain module's answers to the camera, the physics and navigation: heights and kit height
// fields of terrain data, the per-camera terrain pass and the list of enabled terrains. Main thread.
class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;

    // The height map's kit height field, made on first request; null without the physics module.
    virtual PhysicsKit::HeightField* GetHeightField(Heightmap& heightmap) = 0;
    // The kit material index of the height map's default material, 0 without one.
    virtual int GetDefaultMaterialIndex(const Heightmap& heightmap) = 0;
    // World size: (spacing x * (width - 1), height scale, spacing z * (height - 1)).
    virtual Vector3f GetTerrainSize(const Heightmap& heightmap) = 0;
    // Over the terrain data (anything else answers false) placed at the terrain position: true and
    // the world height when the world point lies over it, its far edges included.
    virtual bool GetInterpolatedHeight(const Object* terrainData, const Vector3f& terrainPosition,
                                       const Vector3f& worldPosition, float& outHeight) = 0;
    // The current camera's terrain pass: the enabled terrains on the mask's layers queue their
    // patches (and, once they exist, trees and details) as the camera's intermediate renderers.
    virtual void CullAllTerrains(uint32_t cullingMask) = 0;
    virtual void SetLightmapIndexOnAllTerrains(int lightmapIndex) = 0;
    // Adds the terrain once and makes it the active terrain in any case.
    virtual void AddTerrainAndSetActive(TerrainInstance& terrain) = 0;
    // The active terrain becomes none when it is the one removed.
    virtual void RemoveTerrain(TerrainInstance& terrain) = 0;
    virtual TerrainInstance* GetActiveTerrain() = 0;
    // Enabled terrains, in the order they were enabled.
    virtual const dynamic_array<TerrainInstance*>& GetActiveTerrains() = 0;
    // Every patch vertex buffer of every enabled terrain goes back to the device; the next draw
    // rebuilds them.
    virtual void UnloadTerrainsFromGfxDevice() = 0;
    virtual void ReloadTerrainsToGfxDevice() = 0;
    // Appends the scene nodes and bounds of the mesh trees of the current camera's terrains.
    virtual void CollectTreeRenderers(dynamic_array<SceneNode>& nodes, dynamic_array<AABB>& bounds) = 0;
};

class AudioDownload;
class MonoBehaviour;
class Object;
struct AudioCustomFilter;
struct KitDSP;

// The audio module's operations for the player loop, the host, downloads and the scripting host.
class IAudio
{
public:
    virtual ~IAudio() = default;
    virtual void SetPause(bool) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void StopVideoTextures() {}
    virtual void UpdateVideoTextures() {}
    virtual void PauseVideoTextures() {}
    // A new runtime clip, or null (the clip destroyed at once) when the download cannot make one.
    virtual Object* CreateAudioClipFromDownload(AudioDownload*, bool, int, int) { return nullptr; }
    virtual Object* CreateOggVorbisClipFromDownload(AudioDownload* download) { return nullptr; }
    virtual bool IsKnownNonOggExtension(const char* extension) { return false; }
    virtual KitDSP* GetCustomFilterDSP(AudioCustomFilter* filter) { return nullptr; }
    // Owned by the behaviour, which hands it to DestroyCustomFilter when it goes.
    virtual AudioCustomFilter* CreateCustomFilter(MonoBehaviour& behaviour) { return nullptr; }
    virtual KitDSP* GetCustomFilterDSPIfAny(AudioCustomFilter* filter) { return nullptr; }
    virtual void SetDSPBypass(KitDSP* dsp, bool bypass) {}
    virtual void AwakeAudioManager(int awakeMode) {}
    // The behaviour's filter follows its enabled state; a disabled one passes its input through.
    virtual void SetCustomFilterEnabled(AudioCustomFilter* filter, bool enabled) {}
    virtual void DestroyCustomFilter(AudioCustomFilter* filter) {}
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
    // Once per fixed step, after the 3-D physics step.
    virtual void FixedUpdate() {}
    // Once per frame after the fixed steps, after the 3-D interpolation.
    virtual void Interpolate() {}
    // Once per frame before the first fixed step.
    virtual void ResetInterpolatedTransforms() {}
    // The managed Collision2D of a 2-D collision message's record, for the side it currently
    // goes to; null while scripting or its Collision2D class is absent. Main thread.
    virtual MonoObject* MakeCollision2D(const ContactPair2D& /*record*/) { return nullptr; }
};

namespace kinetra::skeleton
{
struct SkeletonPose;
}

// The skinning job's record (filled by the renderer, read by the job): the bone matrices of a
// mesh skinned from an Animator's global skeleton pose.
struct AnimatorSkinRequest
{
    const kinetra::skeleton::SkeletonPose* globalPose = nullptr;
    // One skeleton node index a bind pose (from GetBoneIndices).
    const uint16_t* skeletonIndices = nullptr;
    // Column-major: the deformation matrices are root x boneWorld(i) x bindPoses[i].
    float root[16] = {};
    int boneCount = 0;
    const Matrix4x4f* bindPoses = nullptr;
    Matrix4x4f* destination = nullptr;
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;

    // The Animator side of skinning meshes whose Animator keeps no transform hierarchy. The default
    // answers are those of a module without Animator skeletons: no pose, nothing found, no job.
    // The Animator's global skeleton pose of this frame, or null before one was evaluated.
    virtual const kinetra::skeleton::SkeletonPose* GetGlobalSkeletonPose(Vorta::Component& /*animator*/)
    {
        return nullptr;
    }
    // The world matrices of the given skeleton nodes; false when there is no skeleton to take them from.
    virtual bool GetBoneMatrices(Vorta::Component& /*animator*/, const uint16_t* /*skeletonIndices*/, int /*count*/,
                                 Matrix4x4f* /*out*/)
    {
        return false;
    }
    // The job computing one AnimatorSkinRequest's matrices (its user data); null when there is none.
    using SkinningJob = uint32_t (*)(void* request);
    virtual SkinningJob GetSkinningJob() { return nullptr; }
    // Fills one skeleton node index per bone name hash; false when the Animator cannot find them all.
    virtual bool GetBoneIndices(Vorta::Component& /*animator*/, const uint32_t* /*nameHashes*/, int /*count*/,
                                uint16_t* /*skeletonIndices*/)
    {
        return false;
    }
};

// One animation state as networking synchronises it.
struct AnimationStateNetworkRecord
{
    bool enabled;
    float weight;
    float time;
};

// Reads and writes the states of an Animation component (the component as its base class).
class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
    // Builds the component's states and gives their number.
    virtual int GetStateCount(Vorta::Component& animation) = 0;
    virtual void GetStates(Vorta::Component& animation, AnimationStateNetworkRecord* records, int count) = 0;
    // False, with an error and nothing applied, when count exceeds the component's states or a
    // record holds a weight or time that is no finite number.
    virtual bool SetStates(Vorta::Component& animation, const AnimationStateNetworkRecord* records, int count) = 0;
};

// Null until the module's initialiser runs and after its cleanup.
IPhysics* GetIPhysics();
IRaycast* GetIRaycast();
ITerrainManager* GetITerrainManager();
IAudio* GetIAudio();
IAnimation* GetIAnimation();
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();

// Users of the 2-D physics module read its holder directly.
extern IPhysics2D* gIPhysics2D;

void SetIPhysics(IPhysics* physics);
void SetIRaycast(IRaycast* raycast);
void SetITerrainManager(ITerrainManager* terrain);
void SetIAudio(IAudio* audio);
void SetIPhysics2D(IPhysics2D* physics2D);
void SetIAnimation(IAnimation* animation);
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);

// -1 while there are no player settings, else their active colour space (0 without the device
// capability it needs).
int32_t GetActiveColorSpace();

// One segment of a batched ray cast.
struct BatchedSegment
{
    uint32_t tag;
    Vector3f start;
    Vector3f end;
};

struct SegmentBatchBounds
{
    Vector3f minimum;
    Vector3f maximum;
};

// The box around every segment's start and end point. An empty batch gives minimum +infinity
// and maximum -infinity on every axis.
SegmentBatchBounds ComputeSegmentBatchBounds(const BatchedSegment* segments, size_t count);
// True when the segment's bounding box overlaps (touching counts) one of the count boxes.
bool SegmentOverlapsAnyBox(const BatchedSegment& segment, const AABB* boxes, int count);
