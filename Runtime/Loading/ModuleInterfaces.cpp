/*
 * Holds the one pointer per module through which the engine reaches physics, audio, terrain and
 * animation, and adds helpers for batched ray casts. The setters just store the pointer: they take
 * no ownership, and a later call replaces the earlier value. No lock guards the holders.
 */
#include "Runtime/Loading/ModuleInterfaces.h"

#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Loading/PlayerSettings.h"

#include <limits>

namespace
{
IPhysics* s_Physics = nullptr;
IRaycast* s_Raycast = nullptr;
ITerrainManager* s_TerrainManager = nullptr;
IAudio* s_Audio = nullptr;
IAnimation* s_Animation = nullptr;
IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = nullptr;
} // namespace

// Kept outside the unnamed namespace because other sources read it directly, without a getter.
IPhysics2D* gIPhysics2D = nullptr;

IPhysics* GetIPhysics()
{
    return s_Physics;
}

IRaycast* GetIRaycast()
{
    return s_Raycast;
}

ITerrainManager* GetITerrainManager()
{
    return s_TerrainManager;
}

IAudio* GetIAudio()
{
    return s_Audio;
}

IAnimation* GetIAnimation()
{
    return s_Animation;
}

IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return s_AnimationStateNetworkProvider;
}

void SetIPhysics(IPhysics* physics)
{
    s_Physics = physics;
}

void SetIRaycast(IRaycast* raycast)
{
    s_Raycast = raycast;
}

void SetITerrainManager(ITerrainManager* terrain)
{
    s_TerrainManager = terrain;
}

void SetIAudio(IAudio* audio)
{
    s_Audio = audio;
}

void SetIPhysics2D(IPhysics2D* physics2D)
{
    gIPhysics2D = physics2D;
}

void SetIAnimation(IAnimation* animation)
{
    s_Animation = animation;
}

void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider)
{
    s_AnimationStateNetworkProvider = provider;
}

int32_t GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? settings->GetActiveColorSpace() : -1;
}

SegmentBatchBounds ComputeSegmentBatchBounds(const BatchedSegment* segments, size_t count)
{
    // Starting from inverted infinities lets the first point replace both corners without a
    // special case.
    const float infinity = std::numeric_limits<float>::infinity();
    SegmentBatchBounds bounds{Vector3f(infinity, infinity, infinity), Vector3f(-infinity, -infinity, -infinity)};
    for (size_t i = 0; i < count; ++i)
    {
        bounds.minimum = Min(Min(bounds.minimum, segments[i].start), segments[i].end);
        bounds.maximum = Max(Max(bounds.maximum, segments[i].start), segments[i].end);
    }
    return bounds;
}

bool SegmentOverlapsAnyBox(const BatchedSegment& segment, const AABB* boxes, int count)
{
    // Centre and half size of the segment's box: from (4, 0, 0) to (0, 2, 0) they are (2, 1, 0)
    // and (2, 1, 0). Abs keeps the half size positive whichever way the segment runs.
    AABB segmentBox((segment.start + segment.end) * 0.5F, Abs(segment.end - segment.start) * 0.5F);
    for (int i = 0; i < count; ++i)
    {
        // A coarse test: a diagonal segment can miss a box that its bounding box touches, so true
        // means a possible hit.
        if (IntersectAABBAABBInclusive(segmentBox, boxes[i]))
            return true;
    }
    return false;
}
