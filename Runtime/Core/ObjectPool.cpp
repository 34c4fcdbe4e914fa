#include "Runtime/Core/ObjectPool.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ObjectDefines.h"

#include <atomic>
#include <new>

std::atomic<ObjectPool*> ObjectPool::s_Pools[kMaxClassIDCount] = {};

namespace
{
Mutex& CreationMutex()
{
    static Mutex mutex;
    return mutex;
}
} // namespace

ObjectPool::ObjectPool(const std::type_info& type, size_t blockSize, MemLabelId label)
    : m_Type(type), m_Label(label), m_Blocks((blockSize + 15) & ~size_t(15), kChunkSize, label, "ObjectPool")
{
}

void ObjectPool::Deallocate(void* block)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Blocks.Deallocate(block);
}

ObjectPool* ObjectPool::MakeForClass(int classID, const std::type_info& type, size_t objectSize)
{
    VORTA_FAIL_COND_V(classID < 0 || classID >= kMaxClassIDCount, nullptr,
                      "Objects of class ID %d cannot have a pool (class IDs end at %d)", classID,
                      kMaxClassIDCount - 1);
    Mutex::AutoLock lock(CreationMutex());
    ObjectPool* pool = s_Pools[classID].load(std::memory_order_relaxed);
    if (pool != nullptr)
        return pool;
    VORTA_FAIL_COND_V(objectSize > kChunkSize, nullptr, "Objects of %zu bytes are too large for a pool",
                      objectSize);
    // Never freed: see the class comment.
    pool = new (std::nothrow) ObjectPool(type, objectSize, kMemBaseObject);
    VORTA_FAIL_COND_V(pool == nullptr, nullptr, "No memory for the pool of class ID %d", classID);
    s_Pools[classID].store(pool, std::memory_order_release);
    return pool;
}

ObjectPool* ObjectPool::Holding(const Object& object)
{
    if (object.GetMemoryLabel() != kMemBaseObject)
        return nullptr;
    const int classID = object.GetClassID();
    if (classID < 0 || classID >= kMaxClassIDCount)
        return nullptr;
    ObjectPool* pool = s_Pools[classID].load(std::memory_order_acquire);
    // A class derived from a pooled one without a pool of its own may answer with its base's ID.
    return pool != nullptr && pool->GetType() == typeid(object) ? pool : nullptr;
}
