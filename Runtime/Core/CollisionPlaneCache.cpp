/*
 * Hashes the voxel cell of a position, mixes in a direction index, and uses the result as the key
 * of an open-addressing table of ray cast results. Find and Set build the key the same way and
 * share one probing routine, which Grow also uses to move entries into a larger table. One
 * reserved key marks empty buckets, so both refuse that key before they probe. The cell size is
 * not stored, so callers must pass Find the same voxelSize they gave Set.
 */
#include "Runtime/Core/CollisionPlaneCache.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/MurmurHash.h"

#include <cmath>
#include <memory>
#include <cstring>
#include <limits>

namespace
{
constexpr uint64_t kKeySeed = (uint64_t{0xdeadbeef} << 32) | 0x186726FEu;
// Must stay a power of two: FindBucket masks with the count minus one, and Grow only doubles from
// here.
constexpr size_t kMinimumBucketCount = 32;

// Saturates at both ends of the integer range; NaN gives 0, as the device's conversion does.
int32_t CellCoordinate(float value)
{
    // Rounding down keeps cells equally wide across zero: -0.5 gives cell -1 and 0.5 gives cell 0,
    // where a plain cast would put both in cell 0.
    const float cell = std::floor(value);
    if (!(cell == cell))
        return 0;
    // The float constant is exactly 2^31, one past the largest int32_t. NaN and the range are
    // tested before the cast, because converting such a value is undefined.
    if (cell >= 2147483648.0F)
        return std::numeric_limits<int32_t>::max();
    if (cell < -2147483648.0F)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(cell);
}

uint64_t HashCell(int32_t cx, int32_t cy, int32_t cz)
{
    uint8_t bytes[12];
    const int32_t cell[3] = {cx, cy, cz};
    for (int axis = 0; axis < 3; ++axis)
    {
        const uint32_t value = static_cast<uint32_t>(cell[axis]);
        for (int b = 0; b < 4; ++b)
            bytes[axis * 4 + b] = static_cast<uint8_t>(value >> (8 * b));
    }
    return MurmurHash64A(bytes, sizeof(bytes), kKeySeed);
}

// Ties go to x before y and y before z; a zero component counts as negative.
uint32_t DirectionIndex(const Vector3f& d)
{
    const float ax = std::fabs(d.x);
    const float ay = std::fabs(d.y);
    const float az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0F ? 0 : 1;
    // x is ruled out by now, so only y and z compete: (0.2, -0.9, 0.3) gives 3.
    if (ay >= az)
        return d.y > 0.0F ? 2 : 3;
    return d.z > 0.0F ? 4 : 5;
}

// The key of the cell saturated on all three axes, with direction 0. No unsaturated cell has these
// coordinates, since the largest float below 2^31 is 2147483520.
uint64_t EmptyKey()
{
    constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
    return HashCell(kFar, kFar, kFar);
}
} // namespace

CollisionPlaneCache::CollisionPlaneCache()
{
    std::memset(static_cast<void*>(&m_EmptyEntry), 0, sizeof(m_EmptyEntry));
    // Must be set before the allocation below, which copies this entry into each bucket.
    m_EmptyEntry.key = EmptyKey();
    m_Buckets = AllocateEmptyBuckets(kMinimumBucketCount);
    if (m_Buckets != nullptr)
        m_BucketCount = kMinimumBucketCount;
    // Without buckets both thresholds stay 0 and the first Set tries again.
    SetThresholds();
}

CollisionPlaneCache::~CollisionPlaneCache()
{
    VORTA_FREE(kMemSTL, m_Buckets);
}

uint64_t CollisionPlaneCache::ComputeKey(const Vector3f& position, const Vector3f& direction,
                                         float voxelSize)
{
    const int32_t cx = CellCoordinate(position.x / voxelSize);
    const int32_t cy = CellCoordinate(position.y / (voxelSize * 4.0F));
    const int32_t cz = CellCoordinate(position.z / voxelSize);
    // The index changes only the lowest three bits, while FindBucket starts from bit 32 upwards,
    // so the six directions of a cell share one probe path.
    return HashCell(cx, cy, cz) ^ DirectionIndex(direction);
}

// Gives the bucket that holds the key, or else the empty one where it belongs; callers compare
// keys to tell which. With 32 buckets, a start at 30 probes 30, 31, 1, 4.
size_t CollisionPlaneCache::FindBucket(const Entry* buckets, size_t bucketCount, uint64_t key) const
{
    // Triangular probing visits every bucket of a power-of-two table, and the table is never more
    // than half full, so an empty bucket always ends the search.
    const size_t mask = bucketCount - 1;
    size_t index = static_cast<size_t>(key >> 32) & mask;
    for (size_t probe = 1; buckets[index].key != key && buckets[index].key != m_EmptyEntry.key; ++probe)
        index = (index + probe) & mask;
    return index;
}

CollisionPlaneCache::Entry* CollisionPlaneCache::AllocateEmptyBuckets(size_t count) const
{
    Entry* buckets = static_cast<Entry*>(VORTA_MALLOC_ALIGNED(kMemSTL, count * sizeof(Entry), 16));
    if (buckets == nullptr)
        return nullptr;
    std::uninitialized_fill_n(buckets, count, m_EmptyEntry);
    return buckets;
}

void CollisionPlaneCache::SetThresholds()
{
    m_GrowThreshold = m_BucketCount / 2;
    m_ShrinkThreshold = m_BucketCount / 5;
}

bool CollisionPlaneCache::Grow(size_t elementsWanted)
{
    size_t newCount = kMinimumBucketCount;
    // Half the new table must exceed the number wanted: 17 entries pass over 32 buckets, whose
    // half is 16, and get 64.
    while (newCount / 2 <= elementsWanted)
        newCount *= 2;

    Entry* newBuckets = AllocateEmptyBuckets(newCount);
    if (newBuckets == nullptr)
    {
        VORTA_ERROR("Collision plane cache could not grow to %zu buckets", newCount);
        return false;
    }
    // The mask has changed, so each entry is probed afresh instead of copied to its old index.
    for (size_t i = 0; i < m_BucketCount; ++i)
    {
        const Entry& entry = m_Buckets[i];
        if (entry.key != m_EmptyEntry.key)
            newBuckets[FindBucket(newBuckets, newCount, entry.key)] = entry;
    }
    VORTA_FREE(kMemSTL, m_Buckets);
    m_Buckets = newBuckets;
    m_BucketCount = newCount;
    SetThresholds();
    return true;
}

bool CollisionPlaneCache::Find(const Vector3f& position, const Vector3f& direction, Plane& plane,
                               int& first, int& second, float voxelSize) const
{
    const uint64_t key = ComputeKey(position, direction, voxelSize);
    if (m_Buckets == nullptr || key == m_EmptyEntry.key)
        return false;
    const Entry& entry = m_Buckets[FindBucket(m_Buckets, m_BucketCount, key)];
    if (entry.key != key)
        return false;
    plane = entry.plane;
    first = entry.first;
    second = entry.second;
    return true;
}

bool CollisionPlaneCache::Set(const Vector3f& position, const Vector3f& direction, const Plane& plane,
                              int first, int second, float voxelSize)
{
    const uint64_t key = ComputeKey(position, direction, voxelSize);
    if (key == m_EmptyEntry.key)
    {
        // Storing it would turn every empty bucket into a hit; report once, not per particle.
        if (!m_ReportedUnstorableKey)
            VORTA_ERROR("Collision plane cache cannot store a position beyond 2^31 voxels on every axis");
        m_ReportedUnstorableKey = true;
        return false;
    }
    if (m_ElementCount + 1 > m_GrowThreshold && !Grow(m_ElementCount + 1))
        return false;

    // Looked up only after any growth, because Grow frees the old buckets.
    Entry& entry = m_Buckets[FindBucket(m_Buckets, m_BucketCount, key)];
    if (entry.key != key)
    {
        entry.key = key;
        ++m_ElementCount;
    }
    entry.plane = plane;
    entry.first = first;
    entry.second = second;
    return true;
}
