#pragma once

#include "Runtime/Core/Prefetch.h"

#include <cstddef>
#include <cstdint>

class Object;

// Open-addressing map from instance ID to loaded object. Keys -1 (empty) and -2 (erased) are
// never instance IDs. The bucket count is a power of two, never below 32; the map is kept at
// most half full and shrinks lazily, on the insert that follows a removal.
class InstanceIDMap
{
public:
    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;

    struct Bucket
    {
        int key;
        Object* object;
    };

    explicit InstanceIDMap(size_t minimumBuckets = kMinBuckets);
    ~InstanceIDMap();
    InstanceIDMap(const InstanceIDMap&) = delete;
    InstanceIDMap& operator=(const InstanceIDMap&) = delete;

    static uint32_t Hash(uint32_t a)
    {
        a = (a + 0x7ed55d16u) + (a << 12);
        a = (a ^ 0xc761c23cu) ^ (a >> 19);
        a = (a + 0x165667b1u) + (a << 5);
        a = (a + 0xd3a2646cu) ^ (a << 9);
        a = (a + 0xfd7046c5u) + (a << 3);
        a = (a ^ 0xb55a4f09u) ^ (a >> 16);
        return a;
    }

    // Starts bringing the bucket a lookup of the key begins at into the cache, for a lookup
    // soon after; changes nothing.
    VORTA_PREFETCH_INLINE void Prefetch(int key) const
    {
        __builtin_prefetch(&m_Buckets[Hash(static_cast<uint32_t>(key)) & (m_BucketCount - 1)]);
    }

    Object* Find(int key) const
    {
        size_t mask = m_BucketCount - 1;
        size_t index = Hash(static_cast<uint32_t>(key)) & mask;
        for (size_t step = 1;; ++step)
        {
            const Bucket& bucket = m_Buckets[index];
            if (bucket.key == key)
                return bucket.object;
            if (bucket.key == kEmptyKey)
                return nullptr;
            index = (index + step) & mask;
        }
    }
    bool Contains(int key) const;

    // The earlier object stays when the key is already present; the duplicate is reported and
    // false returned, since the second object could otherwise never be found.
    bool Insert(int key, Object* object);
    bool Erase(int key);
    // The resize check of an insert, made once for count more entries: a pending shrink first,
    // then, when the entries would not fit below the grow threshold, one rebuild at the size
    // that holds them, instead of one at every doubling while they are inserted.
    void Reserve(size_t count);

    size_t BucketCount() const { return m_BucketCount; }
    size_t Size() const { return m_Elements - m_Deleted; }
    size_t DeletedCount() const { return m_Deleted; }
    const Bucket* Buckets() const { return m_Buckets; }

    // Calls f(key, object) for every live entry in bucket order.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (size_t i = 0; i < m_BucketCount; ++i)
            if (m_Buckets[i].key != kEmptyKey && m_Buckets[i].key != kDeletedKey)
                f(m_Buckets[i].key, m_Buckets[i].object);
    }

private:
    static bool IsValidKey(int key) { return key != kEmptyKey && key != kDeletedKey; }
    void ResizeForOneMore();
    void ShrinkIfPending();
    void Rebuild(size_t bucketCount);
    void SetThresholds();

    Bucket* m_Buckets = nullptr;
    size_t m_BucketCount = 0;
    size_t m_Elements = 0; // live entries plus erased buckets
    size_t m_Deleted = 0;
    size_t m_GrowThreshold = 0;
    size_t m_ShrinkThreshold = 0;
    bool m_ShrinkPending = false;
};
