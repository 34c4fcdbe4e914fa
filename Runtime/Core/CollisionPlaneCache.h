#pragma once

#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstddef>
#include <cstdint>

// Remembers, per voxel cell of space and dominant direction of motion, the plane a ray cast hit
// there and the two integers the cast reported with it, so that a particle system can skip most
// casts. Cells are voxelSize wide and deep and four times as tall. Entries live as long as the
// cache; nothing is removed. Owned by one collision module and used from its update only: the
// cache takes no lock.
class CollisionPlaneCache
{
public:
    CollisionPlaneCache();
    ~CollisionPlaneCache();
    CollisionPlaneCache(const CollisionPlaneCache&) = delete;
    CollisionPlaneCache& operator=(const CollisionPlaneCache&) = delete;

    // True with the stored plane and integers when the pair is present; otherwise false with the
    // out-parameters left as they were.
    bool Find(const Vector3f& position, const Vector3f& direction, Plane& plane, int& first,
              int& second, float voxelSize) const;
    // Stores the entry, or overwrites the plane and integers of the same cell and direction.
    // False, with the cache unchanged, when memory runs out or the position lies beyond 2^31
    // voxels on every axis with motion along +x (that key marks empty buckets).
    bool Set(const Vector3f& position, const Vector3f& direction, const Plane& plane, int first,
             int second, float voxelSize);

    // The hash of the cell XORed with the direction index (0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z).
    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float voxelSize);

    size_t GetBucketCount() const { return m_BucketCount; }
    size_t GetElementCount() const { return m_ElementCount; }

private:
    struct Entry
    {
        uint64_t key;
        Plane plane;
        int32_t first;
        int32_t second;
    };
    static_assert(sizeof(Entry) == 32, "cache entries are 32 bytes");

    size_t FindBucket(const Entry* buckets, size_t bucketCount, uint64_t key) const;
    Entry* AllocateEmptyBuckets(size_t count) const;
    bool Grow(size_t elementsWanted);
    void SetThresholds();

    Entry* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_ElementCount = 0;
    size_t m_GrowThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    Entry m_EmptyEntry;
    bool m_ReportedUnstorableKey = false;
};
