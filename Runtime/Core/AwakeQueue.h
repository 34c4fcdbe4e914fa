#pragma once

#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstddef>

class Object;

// Objects that were loaded or cloned together and still wait for AwakeAfterLoad, filed in seven
// buckets by class so that later buckets may rely on earlier ones: managers (0), assets (1),
// rigid bodies (2), game objects and other components (3), animators (4), terrain data (5) and
// script behaviours (6). Main thread only, except Add and Reserve, which the persistent manager
// calls on the loading thread while it owns the queue.
class AwakeQueue
{
public:
    static constexpr int kBucketCount = 7;

    struct Item
    {
        Object* object; // never null
        int instanceID;
        int classID;
    };

    // A queue that another thread fills must not take the temporary label: temporary memory
    // belongs to the thread that allocates it.
    explicit AwakeQueue(MemLabelId label = kMemTempAlloc);
    AwakeQueue(const AwakeQueue&) = delete;
    AwakeQueue& operator=(const AwakeQueue&) = delete;

    static int BucketOf(int classID);

    // Room for count more records in each of buckets 1 to 6.
    void Reserve(size_t count);
    void Add(Object& object);
    // Enters every queued object in the instance-ID map under the object-creation lock.
    void RegisterAll();

    // Buckets 0 to 5 in insertion order, bucket 6 by the execution order of each behaviour's
    // script (lower first, ties: higher instance ID first).
    void AwakeAll(int awakeMode);
    // Buckets 0 to 6, each sorted by ascending instance ID first.
    void AwakeAllByInstanceID(int awakeMode);
    void AwakeBucket(int bucket, int awakeMode);
    void AwakeBucketByInstanceID(int bucket, int awakeMode);

    // Empty the bucket(s) and free their storage.
    void ClearBucket(int bucket);
    void Clear();

    size_t BucketSize(int bucket) const;
    const dynamic_array<Item>& Bucket(int bucket) const { return m_Buckets[bucket]; }

private:
    dynamic_array<Item> m_Buckets[kBucketCount];
    MemLabelId m_Label;
};

// The after-load step of one object: an object read from a file (an awake mode with a read bit)
// first runs its consistency check, then its AwakeAfterLoad.
void CallAwakeAfterLoad(Object& object, int awakeMode);

// The execution order of the script of the script behaviour with that ID (the script is loaded
// when needed); 0 when the ID names no script behaviour or the behaviour has no script.
int ScriptExecutionOrderOf(int instanceID);
