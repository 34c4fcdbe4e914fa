/*
 * Checks which objects live in a class pool and which in heap blocks, and how a pool obtains and
 * returns its memory. ObjectPool::Holding tells the two apart, answering the pool or null. What
 * selects the pool is the exact type together with the label, not the class ID.
 */
#include "Runtime/Core/ObjectPool.h"

#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
// Not pooled itself, and answering with its base's class ID: its memory is a heap block.
class UnpooledGameObject : public Vorta::GameObject
{
public:
    using Vorta::GameObject::GameObject;
};

template <typename T>
void ExpectPooledAndReused()
{
    T* first = NewObject<T>();
    ASSERT_NE(first, nullptr);
    ObjectPool* pool = ObjectPool::Holding(*first);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->GetType(), typeid(T));
    EXPECT_EQ(pool->GetLabel(), kMemBaseObject);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(first->GetMemoryLabel(), kMemBaseObject);

    // Kept as a plain address, because first must not be used once the object is deleted.
    void* block = first;
    Object::DeleteWithLabel(first);
    T* second = NewObject<T>();
    EXPECT_EQ(static_cast<void*>(second), block) << "a freed block serves the next object of the class";
    EXPECT_EQ(ObjectPool::Holding(*second), pool);
    Object::DeleteWithLabel(second);
}
} // namespace

class ObjectPoolTest : public ObjectTest
{
};

TEST_F(ObjectPoolTest, GameObjectsAndTransformsComeFromTheirClassPool)
{
    ExpectPooledAndReused<Vorta::GameObject>();
    ExpectPooledAndReused<Transform>();
}

TEST_F(ObjectPoolTest, OtherLabelsAndUnpooledSubclassesUseHeapBlocks)
{
    Vorta::GameObject* labelled = NewObject<Vorta::GameObject>(kMemDefault);
    ASSERT_NE(labelled, nullptr);
    EXPECT_EQ(ObjectPool::Holding(*labelled), nullptr);
    EXPECT_EQ(labelled->GetMemoryLabel(), kMemDefault);

    UnpooledGameObject* derived = NewObject<UnpooledGameObject>();
    ASSERT_NE(derived, nullptr);
    // Both classes answer the same ID, so the ID cannot select the pool: a larger subclass would
    // land in blocks cut for its base.
    ASSERT_EQ(derived->GetClassID(), Vorta::GameObject::kClassID);
    EXPECT_EQ(ObjectPool::Holding(*derived), nullptr);

    // Each goes back where it came from: a heap block put into the pool would be handed out
    // again while the heap also owns it.
    const size_t before = GetMemoryManager().GetAllocator(kMemDefault)->GetUsedBytes();
    Object::DeleteWithLabel(labelled);
    EXPECT_LT(GetMemoryManager().GetAllocator(kMemDefault)->GetUsedBytes(), before);
    Object::DeleteWithLabel(derived);
}

TEST_F(ObjectPoolTest, ChunksAreCountedUnderThePoolsLabelUntilThePoolGoes)
{
    BaseAllocator& allocator = *GetMemoryManager().GetAllocator(kMemBaseObject);
    const size_t before = allocator.GetUsedBytes();
    // Whole chunks, beside which the pool keeps only its short list of them.
    auto chunksCounted = [&] {
        // The remainder is the pool's own bookkeeping, which has to stay small for the division to
        // give the number of chunks.
        const size_t used = allocator.GetUsedBytes() - before;
        EXPECT_LT(used % ObjectPool::kChunkSize, 4096u);
        return used / ObjectPool::kChunkSize;
    };
    {
        ObjectPool pool(typeid(UnpooledGameObject), 40, kMemBaseObject);
        // 40 is rounded up to the next multiple of 16.
        EXPECT_EQ(pool.GetBlockSize(), 48u);
        void* first = pool.Allocate();
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(chunksCounted(), 1u);
        const size_t blocksPerChunk = ObjectPool::kChunkSize / pool.GetBlockSize();
        // Starts at 1, as first already took a block. After the loop the chunk is full and the
        // next request needs a second one.
        for (size_t i = 1; i < blocksPerChunk; ++i)
            ASSERT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(chunksCounted(), 1u);
        ASSERT_NE(pool.Allocate(), nullptr);
        EXPECT_EQ(chunksCounted(), 2u);
        // The second chunk still has free blocks, yet the block freed last is handed out next.
        pool.Deallocate(first);
        EXPECT_EQ(pool.Allocate(), first);
    }
    // Blocks still handed out do not hold the memory: the destructor returns whole chunks, so
    // nothing may use a block after its pool is gone.
    EXPECT_EQ(allocator.GetUsedBytes(), before);
}
