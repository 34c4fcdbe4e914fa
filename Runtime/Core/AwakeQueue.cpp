#include "Runtime/Core/AwakeQueue.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/ScriptingHost.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kGameManagerClassID = 9;
constexpr int kRigidbody2DClassID = 50;
constexpr int kRigidbodyClassID = 54;
constexpr int kAnimatorClassID = 95;
constexpr int kMonoBehaviourClassID = 114;
constexpr int kTerrainDataClassID = 156;
constexpr int kScriptBucket = 6;

bool IsValidBucket(int bucket)
{
    return bucket >= 0 && bucket < AwakeQueue::kBucketCount;
}

// Each record is looked up again just before its step: an earlier step may have destroyed it.
void AwakeItems(const AwakeQueue::Item* items, size_t count, int awakeMode)
{
    for (size_t i = 0; i < count; ++i)
    {
        Object* object = PPtr<Object>(items[i].instanceID).Deref();
        if (object != nullptr)
            CallAwakeAfterLoad(*object, awakeMode);
    }
}

// A copy of the bucket, so that objects queued or destroyed by the steps cannot disturb the walk.
std::vector<AwakeQueue::Item> CopyOf(const dynamic_array<AwakeQueue::Item>& bucket)
{
    return std::vector<AwakeQueue::Item>(bucket.begin(), bucket.end());
}
} // namespace

AwakeQueue::AwakeQueue(MemLabelId label) : m_Label(label)
{
    for (dynamic_array<Item>& bucket : m_Buckets)
        bucket = dynamic_array<Item>(label);
}

int AwakeQueue::BucketOf(int classID)
{
    switch (classID)
    {
    case kAnimatorClassID:
        return 4;
    case kMonoBehaviourClassID:
        return 6;
    case kTerrainDataClassID:
        return 5;
    case kGameObjectClassID:
        return 3;
    case kRigidbody2DClassID:
    case kRigidbodyClassID:
        return 2;
    default:
        break;
    }
    if (Object::IsDerivedFrom(classID, kComponentClassID))
        return 3;
    if (Object::IsDerivedFrom(classID, kGameManagerClassID))
        return 0;
    return 1;
}

void AwakeQueue::Reserve(size_t count)
{
    for (int bucket = 1; bucket < kBucketCount; ++bucket)
        m_Buckets[bucket].reserve(m_Buckets[bucket].size() + count);
}

void AwakeQueue::Add(Object& object)
{
    const int classID = object.GetClassID();
    if (!m_Buckets[BucketOf(classID)].push_back({&object, object.GetInstanceID(), classID}))
        VORTA_ERROR("Out of memory queueing %s for its awake step", object.GetName());
}

void AwakeQueue::RegisterAll()
{
    // A queued object read on the loading thread may have been read again on the main thread
    // while it waited here (a dereference before the load was activated): the loaded one keeps
    // the ID, and the copy, which nothing can reach, is freed and not awoken.
    std::vector<Object*> copies;
    LockObjectCreation();
    for (dynamic_array<Item>& bucket : m_Buckets)
    {
        size_t kept = 0;
        for (size_t i = 0; i < bucket.size(); ++i)
        {
            Item& item = bucket[i];
            if (Object::FindLoaded(item.instanceID) != item.object && !Object::CacheClassIDAndRegister(item.object))
            {
                copies.push_back(item.object);
                continue;
            }
            bucket[kept++] = item;
        }
        bucket.resize_uninitialized(kept);
    }
    UnlockObjectCreation();
    for (Object* copy : copies)
    {
        VORTA_ERROR("The object with instance ID %d read on the loading thread is loaded already; the copy is "
                    "discarded",
                    copy->GetInstanceID());
        DestroyObjectNowLocked(copy);
    }
}

void AwakeQueue::AwakeBucket(int bucket, int awakeMode)
{
    VORTA_FAIL_COND(!IsValidBucket(bucket), "Awake queue has no bucket %d", bucket);
    std::vector<Item> items = CopyOf(m_Buckets[bucket]);
    AwakeItems(items.data(), items.size(), awakeMode);
}

void AwakeQueue::AwakeBucketByInstanceID(int bucket, int awakeMode)
{
    VORTA_FAIL_COND(!IsValidBucket(bucket), "Awake queue has no bucket %d", bucket);
    std::sort(m_Buckets[bucket].begin(), m_Buckets[bucket].end(),
              [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    std::vector<Item> items = CopyOf(m_Buckets[bucket]);
    AwakeItems(items.data(), items.size(), awakeMode);
}

void AwakeQueue::AwakeAllByInstanceID(int awakeMode)
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        AwakeBucketByInstanceID(bucket, awakeMode);
}

void AwakeQueue::AwakeAll(int awakeMode)
{
    for (int bucket = 0; bucket < kScriptBucket; ++bucket)
        AwakeBucket(bucket, awakeMode);

    // Earlier buckets may have loaded scripts; the orders are taken only now.
    std::vector<std::pair<int, Item>> behaviours;
    behaviours.reserve(m_Buckets[kScriptBucket].size());
    for (const Item& item : m_Buckets[kScriptBucket])
        behaviours.emplace_back(ScriptExecutionOrderOf(item.instanceID), item);
    std::stable_sort(behaviours.begin(), behaviours.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return a.second.instanceID > b.second.instanceID;
    });
    for (size_t i = 0; i < behaviours.size(); ++i)
        m_Buckets[kScriptBucket][i] = behaviours[i].second;
    std::vector<Item> items = CopyOf(m_Buckets[kScriptBucket]);
    AwakeItems(items.data(), items.size(), awakeMode);
}

void AwakeQueue::ClearBucket(int bucket)
{
    VORTA_FAIL_COND(!IsValidBucket(bucket), "Awake queue has no bucket %d", bucket);
    dynamic_array<Item> empty(m_Label);
    m_Buckets[bucket].swap(empty);
}

void AwakeQueue::Clear()
{
    for (int bucket = 0; bucket < kBucketCount; ++bucket)
        ClearBucket(bucket);
}

size_t AwakeQueue::BucketSize(int bucket) const
{
    return IsValidBucket(bucket) ? m_Buckets[bucket].size() : 0;
}

void CallAwakeAfterLoad(Object& object, int awakeMode)
{
    // What a file holds may be inconsistent (an old writer, a hand-edited scene): an object just
    // read repairs it before it wakes up and acts on it.
    if ((awakeMode & (kAwakeReadFromFile | kAwakeReadThreaded)) != 0)
        object.CheckConsistency();
    object.AwakeAfterLoad(awakeMode);
}

int ScriptExecutionOrderOf(int instanceID)
{
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr || !object->IsDerivedFromClass(kMonoBehaviourClassID))
        return 0;
    ScriptingHost* host = GetScriptingHost();
    if (host == nullptr)
        return 0;
    Object* script = host->GetBehaviourScript(static_cast<Vorta::Component*>(object));
    return script != nullptr ? host->GetScriptExecutionOrder(script) : 0;
}
