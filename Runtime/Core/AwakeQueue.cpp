#include "Runtime/Core/AwakeQueue.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"

namespace
{
constexpr int kGameManagerClassID = 9;
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;

bool IsValidBucket(int bucket)
{
    return bucket >= 0 && bucket < AwakeQueue::kBucketCount;
}
} // namespace

int AwakeQueue::BucketOfClass(int classID)
{
    switch (classID)
    {
    case 114:
        return 6;
    case 156:
        return 5;
    case 95:
        return 4;
    case 50:
    case 54:
        return 2;
    default:
        break;
    }
    if (Object::IsDerivedFrom(classID, kGameManagerClassID))
        return 0;
    if (Object::IsDerivedFrom(classID, kGameObjectClassID) || Object::IsDerivedFrom(classID, kComponentClassID))
        return 3;
    return 1;
}

void AwakeQueue::Reserve(size_t count)
{
    for (std::vector<Item>& bucket : m_Buckets)
        bucket.reserve(bucket.size() + count / kBucketCount + 1);
}

void AwakeQueue::Add(Object& object)
{
    int classID = object.GetClassID();
    m_Buckets[BucketOfClass(classID)].push_back({&object, object.GetInstanceID(), classID});
}

void AwakeQueue::RegisterAll()
{
    LockObjectCreation();
    for (std::vector<Item>& bucket : m_Buckets)
        for (Item& item : bucket)
            if (Object::FindLoaded(item.instanceID) != item.object)
                Object::CacheClassIDAndRegister(item.object);
    UnlockObjectCreation();
}

void AwakeQueue::AwakeBucket(int bucket, int awakeMode)
{
    VORTA_FAIL_COND(!IsValidBucket(bucket), "Awake queue has no bucket %d", bucket);
    // Awaking may add or destroy objects; the bucket is walked by index and each entry checked.
    for (size_t i = 0; i < m_Buckets[bucket].size(); ++i)
    {
        Item item = m_Buckets[bucket][i];
        if (Object::FindLoaded(item.instanceID) != item.object)
            continue;
        item.object->AwakeAfterLoad(awakeMode);
    }
}

void AwakeQueue::AwakeAll(int awakeMode)
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeBucket(bucket, awakeMode);
}

void AwakeQueue::ClearBucket(int bucket)
{
    VORTA_FAIL_COND(!IsValidBucket(bucket), "Awake queue has no bucket %d", bucket);
    m_Buckets[bucket].clear();
}

size_t AwakeQueue::BucketSize(int bucket) const
{
    return IsValidBucket(bucket) ? m_Buckets[bucket].size() : 0;
}
