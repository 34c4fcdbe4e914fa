#pragma once

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/ObjectDefines.h"

#include <atomic>
#include <cstddef>
#include <typeinfo>

// Memory for the objects of one class: blocks of the class's size carved from chunks taken under
// the object label, so that a level's thousands of game objects and transforms are made and freed
// without a trip through the general heap each. The chunks' bytes are counted under the label like
// any other allocation; a freed object's block stays with the pool for the next object of the
// class. Any thread may use it. Pools live until the process ends, since an object may be freed
// after any shut-down step.
class ObjectPool
{
public:
    static constexpr size_t kChunkSize = 64 * 1024;

    // blockSize: the class's size, rounded up to 16 so that every block is 16-byte aligned.
    ObjectPool(const std::type_info& type, size_t blockSize, MemLabelId label);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Null when no memory could be had. Inline: every pooled object is made through it.
    void* Allocate()
    {
        Mutex::AutoLock lock(m_Mutex);
        return m_Blocks.Allocate();
    }
    void Deallocate(void* block);

    // The exact class whose objects the pool holds.
    const std::type_info& GetType() const { return m_Type; }
    MemLabelId GetLabel() const { return m_Label; }
    size_t GetBlockSize() const { return m_Blocks.GetBlockSize(); }

    // The pool of the class, made on first use (null, logged, when it cannot be made). Only
    // NewObject asks, for the classes that opt in, with a constant class ID: once the pool
    // exists the answer is one load.
    static ObjectPool* ForClass(int classID, const std::type_info& type, size_t objectSize)
    {
        if (IsValidClassID(classID))
            if (ObjectPool* pool = s_Pools[classID].load(std::memory_order_acquire))
                return pool;
        return MakeForClass(classID, type, objectSize);
    }
    // The pool holding the object when its memory came from one, else null. Asked before the
    // object is destroyed: its exact class decides.
    static ObjectPool* Holding(const class Object& object);

private:
    static ObjectPool* MakeForClass(int classID, const std::type_info& type, size_t objectSize);

    // Written once per class under the pools' creation mutex, read without it.
    static std::atomic<ObjectPool*> s_Pools[kMaxClassIDCount];

    const std::type_info& m_Type;
    MemLabelId m_Label;
    Mutex m_Mutex;
    FixedBlockPool m_Blocks;
};
