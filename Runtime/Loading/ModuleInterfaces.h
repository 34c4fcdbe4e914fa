#pragma once

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// The optional modules publish one interface object each; the engine reaches a module only
// through its holder and skips the call where the holder is null. A module sets its holder in
// its initialiser and clears it in its cleanup; the object stays owned by the module. The
// operations of each interface belong to the module that implements it.

class IPhysics
{
public:
    virtual ~IPhysics() = default;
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

class ITerrainManager
{
public:
    virtual ~ITerrainManager() = default;
};

class IAudio
{
public:
    virtual ~IAudio() = default;
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() = default;
};

class IAnimation
{
public:
    virtual ~IAnimation() = default;
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() = default;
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
