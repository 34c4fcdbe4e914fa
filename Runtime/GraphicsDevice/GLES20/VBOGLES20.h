#pragma once

#include "Runtime/GraphicsDevice/GLES20/GLESFunctions.h"
#include "Runtime/GraphicsDevice/VBO.h"

#include <vector>

class GfxDeviceGLES20;

// A mesh's buffer on OpenGL ES 2.0: a CPU copy of the vertices packed stream by stream, one
// GL buffer (three, rotated, for dynamic data) and an index buffer. Small dynamic data is drawn
// from the CPU copy on GPUs that prefer client arrays.
class GLES2VBO : public VBO
{
public:
    explicit GLES2VBO(GfxDeviceGLES20& device);
    ~GLES2VBO() override;

    void UpdateVertexData(const VertexBufferData& data) override;
    void UpdateIndexData(const IndexBufferData& data) override;
    void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                           int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& out, int stream) override;
    void UnmapVertexStream(int stream) override;
    bool IsVertexBufferLost() const override { return m_UsesVertexBuffers && m_VertexBuffers[m_CurrentBuffer] == 0; }
    bool IsIndexBufferLost() const override { return m_UsesIndexBuffer && m_IndexBuffer == 0; }
    void MarkBuffersLost() override;
    void DeleteBuffers();

    bool UsesVertexBuffers() const { return m_UsesVertexBuffers; }
    bool UsesIndexBuffer() const { return m_UsesIndexBuffer && m_IndexBuffer != 0; }
    int GetVertexBufferCount() const;
    bool HasCPUCopy() const { return !m_CPUData.empty(); }
    GLuint GetVertexBufferName(int index) const { return m_VertexBuffers[index]; }

private:
    void BufferAllVertexData(const VertexBufferData& data);
    void UpdateVertexBuffers(bool recreate);
    void UpdateIndexBuffer();
    bool IsDynamic() const;
    void FreeCPUCopy();
    void DrawCore(const VertexChannelMap& channels, const void* indices, uint32_t indexCount, int topology,
                  uint32_t vertexCount);

    GfxDeviceGLES20& m_Device;
    VertexChannelInfo m_Channels[kGfxChannelCount] = {};
    VertexStreamInfo m_CPUStreams[kGfxMaxVertexStreams] = {};
    std::vector<uint8_t> m_CPUData;
    uint32_t m_CPUDataSize = 0;
    uint32_t m_CPUVertexCount = 0;
    // The indices as last given: the owner's memory is not read after UpdateIndexData.
    std::vector<uint16_t> m_IndexData;
    GLuint m_VertexBuffers[3] = {0, 0, 0};
    int m_CurrentBuffer = 0;
    GLuint m_IndexBuffer = 0;
    uint32_t m_IndexBufferSize = 0;
    GLenum m_VertexUsage = GL_STATIC_DRAW;
    GLenum m_IndexUsage = GL_STATIC_DRAW;
    bool m_UsesVertexBuffers = false;
    bool m_UsesIndexBuffer = false;
    bool m_HadIndexBuffer = false;
};

// Maps the topology to its GL primitive (quads to triangles).
GLenum GetGLPrimitive(int topology);
