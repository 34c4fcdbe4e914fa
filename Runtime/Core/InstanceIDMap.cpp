/*
 * Looks up objects by integer key in one flat bucket array, with probing that steps 1, 2, 3 and so
 * on past occupied buckets. Erased buckets stay in place as markers, so m_Elements counts them
 * along with live entries until a rebuild drops them. Insert and Reserve are where the table
 * changes size: they settle a shrink left pending by Erase, then grow if needed, and both go
 * through Rebuild. Each probe loop ends only on a match or an empty bucket, so the table must keep
 * some buckets empty.
 */
#include "Runtime/Core/InstanceIDMap.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"

namespace
{
// The result is strict: half the size must exceed the count, so 15 gives 32 but 16 gives 64. A
// table sized this way still has room for an insert before its grow threshold is passed.
size_t SmallestPowerOfTwoHolding(size_t count)
{
    size_t size = InstanceIDMap::kMinBuckets;
    while (size / 2 <= count) // size x 0.5 must exceed the count
        size *= 2;
    return size;
}

InstanceIDMap::Bucket* AllocateBuckets(size_t count)
{
    auto* buckets = static_cast<InstanceIDMap::Bucket*>(
        VORTA_MALLOC(kMemSTL, count * sizeof(InstanceIDMap::Bucket)));
    if (buckets == nullptr)
        return nullptr;
    // Bucket counts are powers of two from 32, so they fill four at a time: the loop's count and
    // branch are paid once for four buckets.
    const InstanceIDMap::Bucket empty{InstanceIDMap::kEmptyKey, nullptr};
    for (size_t i = 0; i < count; i += 4)
    {
        buckets[i] = empty;
        buckets[i + 1] = empty;
        buckets[i + 2] = empty;
        buckets[i + 3] = empty;
    }
    return buckets;
}
} // namespace

InstanceIDMap::InstanceIDMap(size_t minimumBuckets)
{
    // The argument counts buckets, not entries: 100 gives 128 buckets, which take 64 entries
    // before growing.
    size_t count = kMinBuckets;
    while (count < minimumBuckets)
        count *= 2;
    m_Buckets = AllocateBuckets(count);
    m_BucketCount = m_Buckets != nullptr ? count : 0;
    if (m_Buckets == nullptr)
    {
        // A map without buckets would make every lookup loop; keep the minimum instead.
        m_Buckets = AllocateBuckets(kMinBuckets);
        m_BucketCount = kMinBuckets;
    }
    SetThresholds();
}

InstanceIDMap::~InstanceIDMap()
{
    VORTA_FREE(kMemSTL, m_Buckets);
}

void InstanceIDMap::SetThresholds()
{
    // With 64 buckets the map grows past 32 used buckets and may shrink below 12 live entries. The
    // gap between the two keeps a table from growing and shrinking in turn around one size.
    m_GrowThreshold = m_BucketCount / 2;
    m_ShrinkThreshold = m_BucketCount / 5;
}

bool InstanceIDMap::Contains(int key) const
{
    size_t mask = m_BucketCount - 1;
    size_t index = Hash(static_cast<uint32_t>(key)) & mask;
    for (size_t step = 1;; ++step)
    {
        if (m_Buckets[index].key == key)
            return true;
        if (m_Buckets[index].key == kEmptyKey)
            return false;
        // The growing step gives offsets 0, 1, 3, 6, 10 and so on, which reach every bucket when
        // the count is a power of two.
        index = (index + step) & mask;
    }
}

void InstanceIDMap::ShrinkIfPending()
{
    if (!m_ShrinkPending)
        return;
    size_t live = m_Elements - m_Deleted;
    if (live < m_ShrinkThreshold && m_BucketCount > kMinBuckets)
    {
        // Halving goes on while the table would still be under a fifth full. With 256 buckets and
        // 20 live entries, 128 is too large (20 < 25.6) and 64 is kept (20 >= 12.8).
        size_t size = m_BucketCount / 2;
        while (size > kMinBuckets && static_cast<double>(live) < static_cast<double>(size) * 0.2)
            size /= 2;
        Rebuild(size);
    }
    m_ShrinkPending = false;
}

void InstanceIDMap::ResizeForOneMore()
{
    ShrinkIfPending();
    if (m_BucketCount > 0 && m_Elements + 1 <= m_GrowThreshold)
        return;
    size_t needed = SmallestPowerOfTwoHolding(m_Elements + 1);
    if (needed <= m_BucketCount)
        return;
    // Erased buckets are left out of the new size, so a table crowded by them is rebuilt without
    // growing: 16 used buckets of 32, 5 of them erased, need room for 12 and stay at 32.
    Rebuild(SmallestPowerOfTwoHolding(m_Elements + 1 - m_Deleted));
}

void InstanceIDMap::Reserve(size_t count)
{
    ShrinkIfPending();
    if (m_Elements + count <= m_GrowThreshold)
        return;
    // Reserving 100 entries in an empty map gives 256 buckets, since half of 128 is too few.
    Rebuild(SmallestPowerOfTwoHolding(m_Elements - m_Deleted + count));
}

void InstanceIDMap::Rebuild(size_t bucketCount)
{
    if (bucketCount < kMinBuckets)
        bucketCount = kMinBuckets;
    // The old table is untouched until the new one is filled, so both exist for a while and a
    // failed allocation leaves the map as it was.
    Bucket* buckets = AllocateBuckets(bucketCount);
    VORTA_FAIL_COND(buckets == nullptr, "InstanceIDMap: out of memory rebuilding at %zu buckets",
                    bucketCount);
    size_t mask = bucketCount - 1;
    size_t live = 0;
    // The old buckets are mostly empty when a shrink or a grow is due: the walk takes them four
    // at a time (their count is a power of two from 32) so that skipping one costs its test only.
    for (size_t i = 0; i < m_BucketCount; i += 4)
    {
#pragma GCC unroll 4
        for (size_t j = i; j < i + 4; ++j)
        {
            const Bucket& old = m_Buckets[j];
            if (!IsValidKey(old.key))
                continue;
            size_t index = Hash(static_cast<uint32_t>(old.key)) & mask;
            // Keys in the old table are unique and the new one has no erased markers, so the first
            // empty bucket is the right one and no keys are compared.
            for (size_t step = 1; buckets[index].key != kEmptyKey; ++step)
                index = (index + step) & mask;
            buckets[index] = old;
            ++live;
        }
    }
    // Pointers obtained from Buckets() are invalid from here on.
    VORTA_FREE(kMemSTL, m_Buckets);
    m_Buckets = buckets;
    m_BucketCount = bucketCount;
    m_Elements = live;
    m_Deleted = 0;
    SetThresholds();
}

bool InstanceIDMap::Insert(int key, Object* object)
{
    VORTA_FAIL_COND_V(!IsValidKey(key), false, "InstanceIDMap: %d is not a valid instance ID", key);
    // Most inserts fit without a shrink or a growth: the call is made only when one may be due.
    if (m_ShrinkPending || m_Elements + 1 > m_GrowThreshold)
        ResizeForOneMore();
    // The mask is taken after the resize check, which may have changed the bucket count.
    size_t mask = m_BucketCount - 1;
    size_t index = Hash(static_cast<uint32_t>(key)) & mask;
    Bucket* firstDeleted = nullptr;
    for (size_t step = 1;; ++step)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.key == key)
        {
            VORTA_ERROR_OBJECT(key,
                               "Instance ID %d is already registered; the object registered "
                               "first keeps it",
                               key);
            return false;
        }
        // The first erased bucket is only remembered: the key may still lie further along, and
        // that is known only once an empty bucket is reached.
        if (bucket.key == kDeletedKey && firstDeleted == nullptr)
            firstDeleted = &bucket;
        if (bucket.key == kEmptyKey)
        {
            if (firstDeleted != nullptr)
            {
                *firstDeleted = {key, object};
                // m_Elements stays the same because the erased bucket was already counted in it.
                --m_Deleted;
            }
            else
            {
                bucket = {key, object};
                ++m_Elements;
            }
            return true;
        }
        index = (index + step) & mask;
    }
}

bool InstanceIDMap::Erase(int key)
{
    if (!IsValidKey(key))
        return false;
    size_t mask = m_BucketCount - 1;
    size_t index = Hash(static_cast<uint32_t>(key)) & mask;
    for (size_t step = 1;; ++step)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.key == key)
        {
            // Marking the bucket empty instead would cut the probe path of keys stored beyond it,
            // and they could no longer be found.
            bucket = {kDeletedKey, nullptr};
            ++m_Deleted;
            m_ShrinkPending = true;
            return true;
        }
        if (bucket.key == kEmptyKey)
            return false;
        index = (index + step) & mask;
    }
}
