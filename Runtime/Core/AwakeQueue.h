#pragma once

#include "Runtime/Core/MemoryLabels.h"

#include <cstddef>
#include <vector>

class Object;

// Objects waiting for AwakeAfterLoad, filed in seven buckets by class so that managers wake
// before assets, assets before rigid bodies, those before game objects and components, then
// the animator, class 156 and script behaviours last.
class AwakeQueue
{
public:
    static constexpr int kBucketCount = 7;

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit AwakeQueue(MemLabelId label = kMemTempAlloc) : m_Label(label) {}

    static int BucketOfClass(int classID);

    void Reserve(size_t count);
    void Add(Object& object);
    // Registers every queued object in the instance-ID map under the object-creation lock.
    void RegisterAll();
    // Awakes bucket 0 to 6 in turn; entries whose object no longer resolves are skipped.
    void AwakeAll(int awakeMode);
    void AwakeBucket(int bucket, int awakeMode);
    void ClearBucket(int bucket);

    size_t BucketSize(int bucket) const;
    const std::vector<Item>& Bucket(int bucket) const { return m_Buckets[bucket]; }

private:
    std::vector<Item> m_Buckets[kBucketCount];
    MemLabelId m_Label;
};
