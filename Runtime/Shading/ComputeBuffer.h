#pragma once

#include "Runtime/Core/LinkedList.h"

#include <cstddef>
#include <cstdint>

// Bits of a compute buffer's type that give it a hidden counter another buffer can copy.
constexpr uint32_t kComputeBufferAppend = 2;
constexpr uint32_t kComputeBufferCounter = 4;

// The native record behind a script's compute buffer: element count, stride, type and the
// device's buffer ID, linked into the process-wide list of live buffers. Made and destroyed on
// the main thread, where the device lives.
class ComputeBuffer
{
public:
    ComputeBuffer(uint32_t count, uint32_t stride, uint32_t type);
    ~ComputeBuffer();
    ComputeBuffer(const ComputeBuffer&) = delete;
    ComputeBuffer& operator=(const ComputeBuffer&) = delete;

    uint32_t GetCount() const { return m_Count; }
    uint32_t GetStride() const { return m_Stride; }
    uint32_t GetType() const { return m_Type; }
    uint32_t GetBufferHandle() const { return m_BufferHandle; }

    // At most count x stride bytes, in whole strides; nothing for a null pointer, a zero length,
    // a zero stride or a buffer without device ID.
    void SetData(const void* data, size_t length);
    void GetData(void* destination, size_t length);
    // The bytes SetData and GetData move for a request of `length`.
    size_t ClampedTransferSize(size_t length) const;
    // Copies the source's hidden counter (append and counter types only) into the destination.
    static void CopyCount(ComputeBuffer* source, ComputeBuffer* destination, uint32_t byteOffset);

    static size_t GetLiveCount();

private:
    uint32_t m_Count;
    uint32_t m_Stride;
    uint32_t m_Type;
    uint32_t m_BufferHandle = 0;
    ListNode<ComputeBuffer> m_Link;
};

// Frees the record at once on the main thread; from any other thread (a finaliser) it is handed
// to the main thread, which frees it at its next frame or its next compute buffer call.
void ReleaseComputeBufferOnMainThread(ComputeBuffer* buffer);
// Frees what other threads handed over; main thread only.
void ProcessQueuedComputeBufferReleases();
size_t GetQueuedComputeBufferReleaseCount();
// Empties the process-wide list at shut-down: the remaining records are unlinked.
void ClearComputeBufferList();
