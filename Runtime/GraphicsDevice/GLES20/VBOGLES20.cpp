/*
 * Keeps a mesh's vertices and indices in GL buffers or client memory and issues the indexed draws
 * that read them. UpdateVertexData packs the given streams into one block and then chooses where
 * draws read it from; UpdateIndexData does the same for indices. Both draw entry points settle the
 * element binding and end in DrawCore, which sets the attributes and calls GL. Mapping picks the
 * buffer that later draws use, so m_CurrentBuffer links MapVertexStream, UnmapVertexStream and
 * DrawCore. Binds and deletes go through the caching functions of VertexAttribsGLES20, whose
 * record of the bindings would go stale if GL were called directly.
 */
#include "Runtime/GraphicsDevice/GLES20/VBOGLES20.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/VertexAttribsGLES20.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"

#include <algorithm>
#include <cstring>

namespace
{
// Largest vertex or index block that is drawn from client memory, both ends included: 1024 bytes
// are 512 indices of 16 bits.
constexpr uint32_t kClientArrayLimitBytes = 1024;

// Returns 0 for a format without a GL type. DrawCore reports that value and SetupVertexAttributes
// skips such a channel.
GLenum GLTypeForFormat(int format)
{
    switch (format)
    {
    case kChannelFormatFloat: return GL_FLOAT;
    case kChannelFormatFloat16: return GL_HALF_FLOAT_OES;
    case kChannelFormatColor: return GL_UNSIGNED_BYTE;
    case kChannelFormatByte: return GL_BYTE;
    default: return 0;
    }
}
} // namespace

// Quads fall into the default case, because DrawVBO has turned their indices into triangles before
// the primitive is looked up.
GLenum GetGLPrimitive(int topology)
{
    switch (topology)
    {
    case kTopologyTriangleStrip: return GL_TRIANGLE_STRIP;
    case kTopologyLines: return GL_LINES;
    case kTopologyLineStrip: return GL_LINE_STRIP;
    case kTopologyPoints: return GL_POINTS;
    default: return GL_TRIANGLES;
    }
}

GLES2VBO::GLES2VBO(GfxDeviceGLES20& device) : m_Device(device)
{
}

GLES2VBO::~GLES2VBO()
{
    DeleteBuffers();
}

// One dynamic stream that holds channels makes the whole object dynamic, since all streams share
// the same GL buffer. A dynamic mode on a stream without channels does not count.
bool GLES2VBO::IsDynamic() const
{
    for (int stream = 0; stream < kGfxMaxVertexStreams; ++stream)
        if (m_Streams[stream].channelMask != 0 && m_StreamModes[stream] == kStreamModeDynamic)
            return true;
    return false;
}

// Counts names, not uses: buffers made earlier are still counted while small dynamic data is drawn
// from client memory.
int GLES2VBO::GetVertexBufferCount() const
{
    int count = 0;
    for (GLuint name : m_VertexBuffers)
        count += name != 0 ? 1 : 0;
    return count;
}

// Clearing alone would keep the vector's capacity, so the memory is given back as well.
// m_CPUDataSize and m_CPUVertexCount stay valid: mapping and the next size comparison still need
// them.
void GLES2VBO::FreeCPUCopy()
{
    m_CPUData.clear();
    m_CPUData.shrink_to_fit();
}

// Lays the streams one after another in m_CPUData and records their new offsets in m_CPUStreams.
// The caller's offsets are used only to read the source. Null data leaves the block zeroed at its
// full size, ready to be filled through a map.
void GLES2VBO::BufferAllVertexData(const VertexBufferData& data)
{
    memcpy(m_Channels, data.channels, sizeof(m_Channels));
    uint32_t size = 0;
    for (int stream = 0; stream < kGfxMaxVertexStreams; ++stream)
    {
        if (data.streams[stream].channelMask == 0)
        {
            m_CPUStreams[stream] = VertexStreamInfo{};
            continue;
        }
        m_CPUStreams[stream] = data.streams[stream];
        m_CPUStreams[stream].offset = size;
        // Each stream is rounded up to 16 bytes so that the next one starts aligned. Three
        // vertices with a stride of 20 take 60 bytes, so the next stream starts at 64.
        size += (data.streams[stream].stride * data.vertexCount + 15u) & ~15u;
    }
    // The 16 spare bytes are not counted in m_CPUDataSize. They keep the vector non-empty even for
    // zero vertices, and an empty vector is what marks the copy as freed.
    m_CPUData.assign(size + 16, 0);
    m_CPUDataSize = size;
    m_CPUVertexCount = data.vertexCount;
    if (data.data == nullptr)
        return;
    for (int stream = 0; stream < kGfxMaxVertexStreams; ++stream)
        if (data.streams[stream].channelMask != 0)
            memcpy(m_CPUData.data() + m_CPUStreams[stream].offset, data.data + data.streams[stream].offset,
                   static_cast<size_t>(data.streams[stream].stride) * data.vertexCount);
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& data)
{
    // Read before packing overwrites it. Storage is reallocated when the data grew; data of the
    // same or a smaller size is written into the existing storage.
    const uint32_t oldSize = m_CPUDataSize;
    BufferAllVertexData(data);
    memcpy(m_Streams, m_CPUStreams, sizeof(m_Streams));
    UpdateVertexBuffers(oldSize < m_CPUDataSize);
}

// Brings the GL buffers in line with the CPU copy, which must be present. A missing buffer forces
// new storage for the whole set, because glBufferSubData cannot write to a buffer that has no
// storage yet.
void GLES2VBO::UpdateVertexBuffers(bool recreate)
{
    const bool dynamic = IsDynamic();
    if (m_VertexBuffers[0] == 0)
        recreate = true;
    else if (dynamic && m_VertexBuffers[1] == 0)
        recreate = true;
    else if (!dynamic && m_VertexBuffers[1] != 0)
    {
        // Data that stopped being dynamic needs one buffer, so the second and third are released
        // together. Their names are cleared because a zero name is what means "not created" here.
        DeleteGLBuffers(2, &m_VertexBuffers[1]);
        m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    }
    m_VertexUsage = dynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_UsesVertexBuffers = !(dynamic && g_DeviceCaps.preferClientArrays && m_CPUDataSize <= kClientArrayLimitBytes);
    if (m_UsesVertexBuffers)
    {
        const int count = dynamic ? 3 : 1;
        for (int i = 0; i < count; ++i)
        {
            if (m_VertexBuffers[i] == 0)
            {
                g_GLES.GenBuffers(1, &m_VertexBuffers[i]);
                recreate = true;
            }
        }
        // Dynamic data goes into all three buffers, so whichever one a later map rotates to
        // already holds the streams that map does not rewrite. The statistics count each upload:
        // 2000 bytes of dynamic data add 3 uploads and 6000 bytes.
        for (int i = 0; i < count; ++i)
        {
            BindArrayBuffer(m_VertexBuffers[i]);
            if (recreate)
                g_GLES.BufferData(GL_ARRAY_BUFFER, m_CPUDataSize, m_CPUData.data(), m_VertexUsage);
            else
                g_GLES.BufferSubData(GL_ARRAY_BUFFER, 0, m_CPUDataSize, m_CPUData.data());
            m_Device.GetFrameStats().GetDrawStats().vboUploads += 1;
            m_Device.GetFrameStats().GetDrawStats().vboUploadBytes += m_CPUDataSize;
        }
        // The copy is kept if a stream in use is not static, since MapVertexStream may have to
        // hand out a pointer into it. With static streams alone, the GL buffer holds the data from
        // here on.
        bool keepsCopy = false;
        for (int stream = 0; stream < kGfxMaxVertexStreams; ++stream)
            keepsCopy = keepsCopy || (m_Streams[stream].channelMask != 0 && m_StreamModes[stream] != kStreamModeStatic);
        if (!keepsCopy)
            FreeCPUCopy();
    }
    BindArrayBuffer(0);
    m_CurrentBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& data)
{
    // Null indices give a zeroed list of the requested count, so the range check in DrawVBO still
    // sees the full size.
    if (data.indices != nullptr)
        m_IndexData.assign(data.indices, data.indices + data.count);
    else
        m_IndexData.assign(data.count, 0);
    UpdateIndexBuffer();
}

// Rebuilds the index storage from m_IndexData, which is kept afterwards: quad conversion, client
// memory draws and Recreate all read it.
void GLES2VBO::UpdateIndexBuffer()
{
    m_IndexUsage = m_IndicesDynamic ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    const uint32_t bytes = static_cast<uint32_t>(m_IndexData.size() * sizeof(uint16_t));
    if (m_IndicesDynamic && g_DeviceCaps.preferClientArrays && bytes <= kClientArrayLimitBytes)
    {
        // The GL buffer is dropped when the indices move to client memory. With m_UsesIndexBuffer
        // false, DrawVBO passes a real address instead of a byte offset.
        if (m_IndexBuffer != 0)
            DeleteGLBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
        m_UsesIndexBuffer = false;
        return;
    }
    if (m_IndexBuffer == 0)
        g_GLES.GenBuffers(1, &m_IndexBuffer);
    BindElementBuffer(m_IndexBuffer);
    g_GLES.BufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_IndexData.empty() ? nullptr : m_IndexData.data(), m_IndexUsage);
    BindElementBuffer(0);
    m_Device.GetFrameStats().GetDrawStats().ibUploads += 1;
    m_Device.GetFrameStats().GetDrawStats().ibUploadBytes += bytes;
    m_IndexBufferSize = bytes;
    m_UsesIndexBuffer = true;
    // Stays set even if the indices later move to client memory. Recreate then calls
    // UpdateIndexBuffer, which makes the choice again.
    m_HadIndexBuffer = true;
}

void GLES2VBO::DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount, int topology,
                       uint32_t firstVertex, uint32_t vertexCount)
{
    const uint32_t available = static_cast<uint32_t>(m_IndexData.size() * sizeof(uint16_t));
    // The start is tested first so that the subtraction cannot wrap below zero. With 12 indices
    // (24 bytes) and a start at byte 12, at most (24 - 12) / 2 = 6 indices may be drawn.
    VORTA_FAIL_COND(firstIndexByte > available || indexCount > (available - firstIndexByte) / 2,
                    "Index range %u+%u is outside the %u indices of the buffer", firstIndexByte / 2, indexCount,
                    static_cast<unsigned>(m_IndexData.size()));
    if (topology == kTopologyQuads)
    {
        // The quads become two triangles each, read from client memory for this draw.
        const uint16_t* quads = m_IndexData.data() + firstIndexByte / 2;
        std::vector<uint16_t> triangles;
        triangles.reserve(indexCount / 4 * 6);
        // Corners 0 1 2 3 become triangles 0 1 2 and 0 2 3, so 8 indices turn into 12. A remainder
        // of fewer than four indices is dropped.
        for (uint32_t q = 0; q + 3 < indexCount; q += 4)
            for (int corner : {0, 1, 2, 0, 2, 3})
                triangles.push_back(quads[q + corner]);
        // With an element buffer bound, GL would take the address of the temporary list as an
        // offset into that buffer. The list has to live until DrawCore returns, which it does as a
        // local of this block.
        BindElementBuffer(0);
        DrawCore(channels, triangles.data(), static_cast<uint32_t>(triangles.size()), kTopologyQuads, vertexCount);
        return;
    }
    // GL reads this argument as a byte offset when an element buffer is bound and as an address
    // when none is, so the choice here must match the binding made below.
    const void* indices = m_UsesIndexBuffer && m_IndexBuffer != 0
                              ? reinterpret_cast<const void*>(static_cast<uintptr_t>(firstIndexByte))
                              : static_cast<const void*>(reinterpret_cast<const uint8_t*>(m_IndexData.data()) + firstIndexByte);
    BindElementBuffer(m_UsesIndexBuffer ? m_IndexBuffer : 0);
    DrawCore(channels, indices, indexCount, topology, vertexCount);
    (void)firstVertex;
}

void GLES2VBO::DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                 int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                 uint32_t drawVertexCount)
{
    // The indices come from the caller's memory, so no element buffer may be bound while GL reads
    // them.
    BindElementBuffer(0);
    DrawCore(channels, indices, indexCount, topology == kTopologyQuads ? kTopologyTriangles : topology, drawVertexCount);
    (void)vertexRangeBegin;
    (void)vertexRangeEnd;
}

// Common end of all draws. The caller has already bound the element buffer, or none, to match what
// `indices` means.
void GLES2VBO::DrawCore(const VertexChannelMap& channels, const void* indices, uint32_t indexCount, int topology,
                        uint32_t vertexCount)
{
    // Channels the shader map reads but no stream supplies. The device is told that vertex colours
    // are bound only if the colour input reads the colour channel and that channel is present.
    uint32_t present = 0;
    for (const VertexStreamInfo& stream : m_Streams)
        present |= stream.channelMask;
    const uint32_t missing = channels.m_SourceMap & ~present;
    m_Device.SetVertexColorsBound(channels.GetSourceForInput(kShaderInputColor) == kGfxChannelColor &&
                                  !(missing & GfxChannelBit(kGfxChannelColor)));

    const bool fromBuffer = m_UsesVertexBuffers;
    // Must come before the attributes are set: GL ties each attribute pointer to the array buffer
    // bound at the time of the call.
    BindArrayBuffer(fromBuffer ? m_VertexBuffers[m_CurrentBuffer] : 0);
    VertexChannelSource sources[kGfxChannelCount] = {};
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
    {
        const VertexChannelInfo& info = m_Channels[channel];
        // The entry stays zeroed, and its type of 0 keeps the channel out of the draw.
        if (info.dimension == 0)
            continue;
        const VertexStreamInfo& stream = m_Streams[info.stream];
        const uintptr_t offset = stream.offset + info.offset;
        VertexChannelSource& source = sources[channel];
        source.address = fromBuffer ? reinterpret_cast<const void*>(offset)
                                    : static_cast<const void*>(m_CPUData.data() + offset);
        source.stride = stream.stride;
        // A packed colour is read as four bytes whatever its stated dimension.
        source.components = info.format == kChannelFormatColor ? 4 : info.dimension;
        source.type = GLTypeForFormat(info.format);
        if (source.type == 0)
            VORTA_ERROR("Vertex channel has invalid type for GLES");
    }
    SetupVertexAttributes(m_Device, channels, missing, sources);
    // The topology and the attributes are in place before PrepareDraw, and the GL draw call
    // follows it.
    m_Device.SetCurrentPrimitiveType(topology);
    m_Device.PrepareDraw(false);
    g_GLES.DrawElements(GetGLPrimitive(topology), static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, indices);
    GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    stats.calls += 1;
    // Converted quads arrive as a triangle list under the quad topology, so they are counted by
    // threes: two quads give 12 indices and 4 triangles.
    const int primitives = topology == kTopologyQuads ? static_cast<int>(indexCount) / 3
                                                      : GetPrimitiveCount(static_cast<int>(indexCount), topology);
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += static_cast<int>(vertexCount);
}

// Gives write access to one stream, either in the GL buffer or in the CPU copy. Returns false if
// there is nothing to write to. The caller must finish with UnmapVertexStream before a draw reads
// the data.
bool GLES2VBO::MapVertexStream(VertexStreamData& out, int stream)
{
    // Dynamic data moves on 0, 1, 2, 0, so that new vertices are not written into the buffer the
    // latest draws read from.
    m_CurrentBuffer = IsDynamic() ? (m_CurrentBuffer + 1) % 3 : 0;
    const VertexStreamInfo& info = m_Streams[stream];
    const bool canMap = g_DeviceCaps.hasMapBufferRange || g_DeviceCaps.hasMapBuffer;
    // Without GL buffers or without a way to map them, the caller writes into the CPU copy. That
    // copy must still exist, and a static stream is refused.
    if (!m_UsesVertexBuffers || !canMap)
    {
        if (m_StreamModes[stream] == kStreamModeStatic || m_CPUData.empty())
            return false;
        out = {m_CPUData.data() + info.offset, info.channelMask, info.stride, m_CPUVertexCount};
        m_IsStreamMapped[stream] = true;
        return true;
    }
    BindArrayBuffer(m_VertexBuffers[m_CurrentBuffer]);
    // Only the stream's own range is given up: the buffer's other streams keep their contents.
    const GLsizeiptr streamBytes = static_cast<GLsizeiptr>(info.stride) * m_CPUVertexCount;
    uint8_t* mapped = nullptr;
    if (g_DeviceCaps.hasMapBufferRange)
        mapped = static_cast<uint8_t*>(g_GLES.MapBufferRangeEXT(GL_ARRAY_BUFFER, info.offset, streamBytes,
                                                                GL_MAP_WRITE_BIT_EXT | GL_MAP_INVALIDATE_RANGE_BIT_EXT));
    else if (void* whole = g_GLES.MapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES))
        mapped = static_cast<uint8_t*>(whole) + info.offset;
    // A mapping belongs to the buffer object, not to the binding, so the pointer stays valid after
    // the unbind.
    BindArrayBuffer(0);
    if (mapped == nullptr)
        return false;
    out = {mapped, info.channelMask, info.stride, m_CPUVertexCount};
    // The caller's writes go to GL memory and would not reach the CPU copy, so the outdated copy
    // is dropped. Recreate then has no vertices to upload.
    FreeCPUCopy();
    m_IsStreamMapped[stream] = true;
    return true;
}

void GLES2VBO::UnmapVertexStream(int stream)
{
    m_IsStreamMapped[stream] = false;
    // Draws read the CPU copy directly in this case, so the writes are already where they are
    // needed.
    if (!m_UsesVertexBuffers)
        return;
    // Relies on m_CurrentBuffer still naming the buffer chosen by the map. For dynamic data
    // another map in between would have moved it on.
    BindArrayBuffer(m_VertexBuffers[m_CurrentBuffer]);
    // Without mapping support the caller wrote into the CPU copy. All of it is uploaded, which
    // also brings the other streams of the current buffer up to date.
    if (g_DeviceCaps.hasMapBufferRange || g_DeviceCaps.hasMapBuffer)
        g_GLES.UnmapBufferOES(GL_ARRAY_BUFFER);
    else if (!m_CPUData.empty())
        g_GLES.BufferSubData(GL_ARRAY_BUFFER, 0, m_CPUDataSize, m_CPUData.data());
    BindArrayBuffer(0);
}

// Forgets the names without deleting them: after a context loss the objects are gone, and the same
// numbers may belong to other buffers in a new context.
void GLES2VBO::MarkBuffersLost()
{
    m_VertexBuffers[0] = m_VertexBuffers[1] = m_VertexBuffers[2] = 0;
    m_IndexBuffer = 0;
    if (!m_UsesVertexBuffers)
    {
        // Data drawn from client memory is dropped and flagged as buffered, so that
        // IsVertexBufferLost reports true until UpdateVertexData supplies the vertices again.
        FreeCPUCopy();
        m_UsesVertexBuffers = true;
    }
    m_UsesIndexBuffer = true;
}

void GLES2VBO::Recreate()
{
    const bool hadIndexBuffer = m_HadIndexBuffer;
    MarkBuffersLost();
    // Vertices can be restored only if the CPU copy was kept. Otherwise the object stays marked as
    // lost and its owner has to upload again.
    if (m_CPUDataSize >= 1 && !m_CPUData.empty())
        UpdateVertexBuffers(true);
    if (hadIndexBuffer)
        UpdateIndexBuffer();
}

// Can be called repeatedly, since the names are zeroed. The usage flags are left alone, so an
// object that used GL buffers reports them as lost afterwards.
void GLES2VBO::DeleteBuffers()
{
    for (GLuint& name : m_VertexBuffers)
    {
        if (name != 0)
            DeleteGLBuffers(1, &name);
        name = 0;
    }
    if (m_IndexBuffer != 0)
        DeleteGLBuffers(1, &m_IndexBuffer);
    m_IndexBuffer = 0;
    BindArrayBuffer(0);
    BindElementBuffer(0);
}
