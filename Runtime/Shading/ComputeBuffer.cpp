/*
 * Creates and frees device compute buffers and moves data between them and memory. Each record
 * links itself into a static list when constructed. Deleting a record calls the device, so records
 * released on other threads wait in a queue under a mutex until the main thread deletes them. An
 * atomic count beside the queue lets the main thread skip the lock when nothing waits.
 */
#include "Runtime/Shading/ComputeBuffer.h"

#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"

#include <atomic>
#include <vector>

namespace
{
List<ComputeBuffer>& LiveBuffers()
{
    static List<ComputeBuffer> s_Buffers;
    return s_Buffers;
}

// Buffers released on another thread. Never destroyed: a finaliser may still queue one while
// the process runs its exit handlers.
Mutex& QueueMutex()
{
    static Mutex* s_Mutex = new Mutex();
    return *s_Mutex;
}

// Touch the vector only while holding QueueMutex.
std::vector<ComputeBuffer*>& Queue()
{
    static std::vector<ComputeBuffer*>* s_Queue = new std::vector<ComputeBuffer*>();
    return *s_Queue;
}

std::atomic<size_t> s_QueuedCount{0};
} // namespace

ComputeBuffer::ComputeBuffer(uint32_t count, uint32_t stride, uint32_t type)
    : m_Count(count), m_Stride(stride), m_Type(type), m_Link(this)
{
    LiveBuffers().PushBack(m_Link);
    // Without a device the handle stays 0, which the transfer and copy calls take as having no
    // buffer.
    if (GfxDevice* device = GetGfxDevicePtr())
    {
        m_BufferHandle = device->CreateComputeBufferID();
        device->CreateComputeBuffer(m_BufferHandle, count, stride, type);
    }
}

ComputeBuffer::~ComputeBuffer()
{
    if (m_BufferHandle != 0)
        if (GfxDevice* device = GetGfxDevicePtr())
        {
            // The buffer goes before its ID, so that the ID is not given back while it still names
            // a buffer.
            device->DestroyComputeBuffer(m_BufferHandle);
            device->FreeComputeBufferID(m_BufferHandle);
        }
    m_BufferHandle = 0;
    m_Link.RemoveFromList();
}

size_t ComputeBuffer::ClampedTransferSize(size_t length) const
{
    if (m_Stride == 0)
        return 0;
    // Computed in 64 bits, as a count and stride of 65536 each would wrap to 0 in 32.
    const uint64_t room = uint64_t(m_Count) * uint64_t(m_Stride);
    const uint64_t bytes = length < room ? length : room;
    // Cuts to whole strides: 10 elements of 16 bytes and a length of 100 give 100 - 4 = 96.
    return static_cast<size_t>(bytes - bytes % m_Stride);
}

void ComputeBuffer::SetData(const void* data, size_t length)
{
    if (data == nullptr || length == 0 || m_BufferHandle == 0)
        return;
    const size_t bytes = ClampedTransferSize(length);
    GfxDevice* device = GetGfxDevicePtr();
    if (bytes != 0 && device != nullptr)
        device->SetComputeBufferData(m_BufferHandle, data, bytes);
}

void ComputeBuffer::GetData(void* destination, size_t length)
{
    if (destination == nullptr || length == 0 || m_BufferHandle == 0)
        return;
    const size_t bytes = ClampedTransferSize(length);
    GfxDevice* device = GetGfxDevicePtr();
    if (bytes != 0 && device != nullptr)
        device->GetComputeBufferData(m_BufferHandle, destination, bytes);
}

void ComputeBuffer::CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t byteOffset)
{
    if (source == nullptr || destination == nullptr || source->m_BufferHandle == 0 ||
        destination->m_BufferHandle == 0)
        return;
    if ((source->m_Type & (kComputeBufferAppend | kComputeBufferCounter)) == 0)
        return;
    if (GfxDevice* device = GetGfxDevicePtr())
        device->CopyComputeBufferCount(source->m_BufferHandle, destination->m_BufferHandle, byteOffset);
}

size_t ComputeBuffer::GetLiveCount()
{
    size_t count = 0;
    List<ComputeBuffer>& list = LiveBuffers();
    for (ListNode<ComputeBuffer>* node = list.Begin(); node != list.End(); node = node->GetNext())
        ++count;
    return count;
}

// Takes over the buffer: the caller must not use it or release it again, or it would be deleted
// twice.
void ReleaseComputeBufferOnMainThread(ComputeBuffer* buffer)
{
    if (buffer == nullptr)
        return;
    if (CurrentThreadIsMainThread())
    {
        ProcessQueuedComputeBufferReleases();
        delete buffer;
        return;
    }
    QueueMutex().Lock();
    Queue().push_back(buffer);
    s_QueuedCount.store(Queue().size(), std::memory_order_release);
    QueueMutex().Unlock();
}

void ProcessQueuedComputeBufferReleases()
{
    // A buffer queued just after this test is not lost; it waits for the next call.
    if (s_QueuedCount.load(std::memory_order_acquire) == 0)
        return;
    std::vector<ComputeBuffer*> releases;
    QueueMutex().Lock();
    // Swapping the vector out lets the destructors, with their device calls, run after the lock is
    // released.
    releases.swap(Queue());
    s_QueuedCount.store(0, std::memory_order_release);
    QueueMutex().Unlock();
    for (ComputeBuffer* buffer : releases)
        delete buffer;
}

size_t GetQueuedComputeBufferReleaseCount()
{
    return s_QueuedCount.load(std::memory_order_acquire);
}

void ClearComputeBufferList()
{
    // Queued records are still linked, so they are deleted first; the others are unlinked but not
    // deleted, as their owners may still release them.
    ProcessQueuedComputeBufferReleases();
    List<ComputeBuffer>& list = LiveBuffers();
    while (ListNode<ComputeBuffer>* node = list.First())
        node->RemoveFromList();
}
