#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/VBO.h"

#include <memory>
#include <vector>

class GfxDeviceGLES20;

// A ring of GL buffers filled one after the other from staging memory, so that a buffer is
// rewritten only after the others have been drawn.
class DynamicBufferRing
{
public:
    DynamicBufferRing(GLenum target, int count, uint32_t size);
    ~DynamicBufferRing();
    void* Acquire(uint32_t bytes);
    // Uploads bytes (0: what was acquired) into the next buffer; returns its name.
    GLuint Commit(uint32_t bytes);
    GLuint GetLastBuffer() const { return m_Last >= 0 ? m_Buffers[m_Last] : 0; }
    uint32_t GetNextBufferSize() const { return m_Sizes[m_Next]; }
    int GetNextIndex() const { return m_Next; }
    // New names, filled again from the staging memory (the old ones died with the context).
    void Recreate();

private:
    GLenum m_Target;
    std::vector<GLuint> m_Buffers;
    std::vector<uint32_t> m_Sizes;
    int m_Next = 0;
    int m_Last = -1;
    std::vector<uint8_t> m_Staging;
    uint32_t m_Pending = 0;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    // The largest quads chunk one draw covers: the size of the shared quad index buffer.
    static constexpr uint32_t kMaxQuadVertices = 65520;

    explicit DynamicGLES2VBO(GfxDeviceGLES20& device);
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const VertexChannelMap& channels) override;
    void Recreate() override;

    // Writable memory for a vertex buffer's temporary data: the client buffer (client-array mode
    // without forceBuffer) or the staging memory of the ring chosen for the size.
    void* AcquireTemporaryBuffer(GLenum target, uint32_t bytes, bool forceBuffer);
    // 0 for client memory; else commits the acquired ring and returns the buffer just filled.
    GLuint CommitTemporaryBuffer(uint32_t bytes, bool forceBuffer);

    bool IsClientArrayMode() const { return m_ClientArrays; }
    // Which ring of four took the last chunk's vertices: 0 small, 1 large; -1 in client mode.
    int GetLastVertexRing() const { return m_LastVertexRing; }
    const DynamicBufferRing* GetRing(int index) const { return m_Rings[index]; }

private:
    DynamicBufferRing* ChooseRing(DynamicBufferRing* small, DynamicBufferRing* large, uint32_t bytes);
    GLuint GetQuadIndexBuffer();
    void SetupChunkAttributes(const VertexChannelMap& channels, uintptr_t firstVertexOffset);

    GfxDeviceGLES20& m_Device;
    bool m_ClientArrays;
    uintptr_t m_ChannelAddresses[kGfxChannelCount] = {};
    int m_LastRenderMode = 0;
    // small vertex, large vertex, small index, large index; empty in client mode.
    DynamicBufferRing* m_Rings[4] = {nullptr, nullptr, nullptr, nullptr};
    DynamicBufferRing* m_VertexRing = nullptr;
    DynamicBufferRing* m_IndexRing = nullptr;
    DynamicBufferRing* m_TemporaryRing = nullptr;
    // Rings for forced temporary buffers in client-array mode, made on first need.
    std::unique_ptr<DynamicBufferRing> m_ForcedRings[2];
    int m_LastVertexRing = -1;
    std::vector<uint16_t> m_QuadIndices;
    GLuint m_QuadIndexBuffer = 0;
    std::vector<uint8_t> m_ClientVertices;
    std::vector<uint8_t> m_ClientIndices;
};
