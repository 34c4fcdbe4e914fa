/*
 * Streams short-lived vertex and index data to OpenGL ES 2.0 and draws it, either through rings of
 * GL buffers or, when the device prefers client arrays, straight from CPU memory. A chunk goes
 * through GetChunk, which hands out writable memory, ReleaseChunk, which uploads it and works out
 * the channel addresses, and DrawChunk, which binds and draws. The m_Last fields carry the chunk
 * between these steps, so one chunk is live at a time. Temporary buffers use an acquire and commit
 * pair on the same rings or client memory.
 */
#include "Runtime/GraphicsDevice/GLES20/DynamicVBOGLES20.h"

#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GLES20/VertexAttribsGLES20.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Core/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t kQuadCount = DynamicGLES2VBO::kMaxQuadVertices / 4;

uint32_t RoundUp(uint32_t value, uint32_t multiple)
{
    return (value + multiple - 1) / multiple * multiple;
}

// True when the caller supplies the indices. Quads are drawn with indices too, but from the shared
// buffer of GetQuadIndexBuffer, so GetChunk reserves no index memory for them.
bool UsesIndices(int mode)
{
    return mode != kDrawTriangleStrip && mode != kDrawQuads;
}

// Indexed by channel number. Each entry must describe as many bytes as GetVertexChannelSize gives
// for that channel, or attributes would read into their neighbour.
const GLint kChunkComponents[kGfxChannelCount] = {3, 3, 4, 2, 2, 4};
const GLenum kChunkTypes[kGfxChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE, GL_FLOAT, GL_FLOAT, GL_FLOAT};
} // namespace

DynamicBufferRing::DynamicBufferRing(GLenum target, int count, uint32_t size) : m_Target(target)
{
    size = RoundUp(size, 8);
    m_Staging.assign(size, 0);
    m_Sizes.assign(static_cast<size_t>(count), size);
    m_Buffers.assign(static_cast<size_t>(count), 0);
    Recreate();
}

DynamicBufferRing::~DynamicBufferRing()
{
    if (!m_Buffers.empty())
        DeleteGLBuffers(static_cast<GLsizei>(m_Buffers.size()), m_Buffers.data());
}

// Overwrites the names without deleting the old ones, so it fits first creation and a lost
// context, not a live ring. Each buffer gets its recorded size, growth included, but undefined
// contents until Commit fills it.
void DynamicBufferRing::Recreate()
{
    g_GLES.GenBuffers(static_cast<GLsizei>(m_Buffers.size()), m_Buffers.data());
    for (size_t i = 0; i < m_Buffers.size(); ++i)
    {
        BindBufferTarget(m_Target, m_Buffers[i]);
        g_GLES.BufferData(m_Target, m_Sizes[i], nullptr, GL_STREAM_DRAW);
    }
    BindBufferTarget(m_Target, 0);
}

// Hands out the one staging block the whole ring shares. A second Acquire before Commit returns
// the same memory, or moves it when it must grow.
void* DynamicBufferRing::Acquire(uint32_t bytes)
{
    m_Pending = bytes;
    if (m_Staging.size() < bytes)
        m_Staging.resize(RoundUp(bytes, 8));
    return m_Staging.data();
}

GLuint DynamicBufferRing::Commit(uint32_t bytes)
{
    if (bytes == 0)
        bytes = m_Pending;
    // The ring moves on even when nothing is uploaded. With 32 buffers index 31 is followed by 0,
    // so a buffer is rewritten after 31 other commits.
    const int index = m_Next;
    m_Next = (m_Next + 1) % static_cast<int>(m_Buffers.size());
    m_Last = index;
    BindBufferTarget(m_Target, m_Buffers[index]);
    if (m_Sizes[index] < bytes)
    {
        g_GLES.BufferData(m_Target, bytes, m_Staging.data(), GL_STREAM_DRAW);
        m_Sizes[index] = bytes;
    }
    else if (bytes > 0)
        g_GLES.BufferSubData(m_Target, 0, bytes, m_Staging.data());
    // Left bound: the chunk's draw binds it next, and every draw binds what it reads from
    // (buffer 0 for client memory) through the same binding cache.
    m_Pending = 0;
    return m_Buffers[index];
}

DynamicGLES2VBO::DynamicGLES2VBO(GfxDeviceGLES20& device)
    : m_Device(device), m_ClientArrays(g_DeviceCaps.preferClientArrays)
{
    if (m_ClientArrays)
    {
        m_ClientVertices.resize(8096);
        m_ClientIndices.resize(4096);
        return;
    }
    m_Rings[0] = new DynamicBufferRing(GL_ARRAY_BUFFER, 32, 8096);
    m_Rings[1] = new DynamicBufferRing(GL_ARRAY_BUFFER, 32, 32768);
    m_Rings[2] = new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 16, 4096);
    m_Rings[3] = new DynamicBufferRing(GL_ELEMENT_ARRAY_BUFFER, 32, 16384);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    for (DynamicBufferRing* ring : m_Rings)
        delete ring;
    if (m_QuadIndexBuffer != 0)
        DeleteGLBuffers(1, &m_QuadIndexBuffer);
}

// The sizes compared are those of the next buffer in each ring. Fresh vertex rings give 8096 * 2 =
// 16192, below 32768 / 2 = 16384, so 15360 bytes go to small and 16384 to large. Once the next
// small buffer has grown to 15360, its double fails the second test and even a small request goes
// to large.
DynamicBufferRing* DynamicGLES2VBO::ChooseRing(DynamicBufferRing* small, DynamicBufferRing* large, uint32_t bytes)
{
    const uint32_t twiceSmall = small->GetNextBufferSize() * 2;
    if (twiceSmall < bytes || twiceSmall >= large->GetNextBufferSize() / 2)
        return large;
    return small;
}

bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                               void** outVertices, void** outIndices)
{
    const uint32_t stride = static_cast<uint32_t>(GetVertexStrideForChannels(channelMask));
    if (maxVertices == 0)
        maxVertices = 8;
    const bool indexed = maxIndices != 0 && UsesIndices(renderMode);
    const uint64_t wantedVertexBytes = uint64_t(stride) * maxVertices;
    const uint64_t wantedIndexBytes = indexed ? uint64_t(maxIndices) * 2 : 0;
    // Tested in 64 bits, so the products cannot wrap, and before any member changes, so a refused
    // chunk leaves the previous one drawable. The output pointers are not written then.
    if (wantedVertexBytes > kMaxChunkBytes || wantedIndexBytes > kMaxChunkBytes)
    {
        VORTA_ERROR("Dynamic vertex buffer chunk of %u vertices and %u indices is too large (%llu and %llu bytes, "
                    "at most %llu each)",
                    maxVertices, maxIndices, static_cast<unsigned long long>(wantedVertexBytes),
                    static_cast<unsigned long long>(wantedIndexBytes), static_cast<unsigned long long>(kMaxChunkBytes));
        return false;
    }
    m_LastRenderMode = renderMode;
    m_LastChunkChannels = channelMask;
    m_LastChunkStride = stride;
    const uint32_t vertexBytes = RoundUp(static_cast<uint32_t>(wantedVertexBytes), 1024);
    // Cleared for each chunk: otherwise ReleaseChunk would commit an earlier chunk's index ring
    // for a chunk without indices.
    m_IndexRing = nullptr;
    if (m_ClientArrays)
    {
        if (m_ClientVertices.size() < vertexBytes)
            m_ClientVertices.assign(vertexBytes, 0);
        *outVertices = m_ClientVertices.data();
    }
    else
    {
        m_VertexRing = ChooseRing(m_Rings[0], m_Rings[1], vertexBytes);
        m_LastVertexRing = m_VertexRing == m_Rings[0] ? 0 : 1;
        *outVertices = m_VertexRing->Acquire(vertexBytes);
    }
    if (indexed)
    {
        const uint32_t indexBytes = RoundUp(static_cast<uint32_t>(wantedIndexBytes), 1024);
        if (m_ClientArrays)
        {
            if (m_ClientIndices.size() < indexBytes)
                m_ClientIndices.assign(indexBytes, 0);
            *outIndices = m_ClientIndices.data();
        }
        else
        {
            m_IndexRing = ChooseRing(m_Rings[2], m_Rings[3], indexBytes);
            *outIndices = m_IndexRing->Acquire(indexBytes);
        }
    }
    return true;
}

void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    if (!m_ClientArrays)
    {
        // 100 vertices of stride 24 upload 2400 bytes of the 3072 acquired. Commit takes 0 as the
        // whole acquired size, so an empty release still uploads and advances the ring.
        m_VertexRing->Commit(actualVertices * m_LastChunkStride);
        if (m_IndexRing != nullptr)
            m_IndexRing->Commit(actualIndices * 2);
    }
    if (actualVertices == 0 || (UsesIndices(m_LastRenderMode) && actualIndices == 0))
    {
        m_LastChunkChannels = 0;
        return;
    }
    // Channels are interleaved in channel order without padding: channels 0, 2 and 3 (12, 4 and 8
    // bytes) sit at 0, 12 and 16. In client mode these are real addresses, so the memory must not
    // move before the draw.
    uintptr_t address = m_ClientArrays ? reinterpret_cast<uintptr_t>(m_ClientVertices.data()) : 0;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
    {
        if (m_LastChunkChannels & GfxChannelBit(channel))
        {
            m_ChannelAddresses[channel] = address;
            address += static_cast<uintptr_t>(GetVertexChannelSize(channel));
        }
        else
            m_ChannelAddresses[channel] = 0;
    }
}

// Quad 1 becomes 5, 6, 4 and 6, 7, 4; the last of the 16380 quads ends at vertex 65519, which fits
// 16 bits. The CPU copy is kept, so after Recreate has zeroed the name only the upload is
// repeated.
GLuint DynamicGLES2VBO::GetQuadIndexBuffer()
{
    if (m_QuadIndices.empty())
    {
        m_QuadIndices.reserve(kQuadCount * 6);
        for (uint32_t quad = 0; quad < kQuadCount; ++quad)
        {
            const uint16_t v = static_cast<uint16_t>(quad * 4);
            for (uint16_t index : {uint16_t(v + 1), uint16_t(v + 2), v, uint16_t(v + 2), uint16_t(v + 3), v})
                m_QuadIndices.push_back(index);
        }
    }
    if (m_QuadIndexBuffer == 0)
    {
        g_GLES.GenBuffers(1, &m_QuadIndexBuffer);
        BindElementBuffer(m_QuadIndexBuffer);
        g_GLES.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_QuadIndices.size() * 2),
                          m_QuadIndices.data(), GL_STATIC_DRAW);
    }
    return m_QuadIndexBuffer;
}

// firstVertexOffset is in bytes. Channels the map asks for but the chunk lacks go in a separate
// mask, their sources left zero. In ring mode the addresses are offsets into the array buffer,
// which must be bound first.
void DynamicGLES2VBO::SetupChunkAttributes(const VertexChannelMap& channels, uintptr_t firstVertexOffset)
{
    VertexChannelSource sources[kGfxChannelCount] = {};
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
    {
        if (!(m_LastChunkChannels & GfxChannelBit(channel)))
            continue;
        sources[channel] = {reinterpret_cast<const void*>(m_ChannelAddresses[channel] + firstVertexOffset),
                            static_cast<GLsizei>(m_LastChunkStride), kChunkComponents[channel], kChunkTypes[channel]};
    }
    SetupVertexAttributes(m_Device, channels, channels.m_SourceMap & ~m_LastChunkChannels, sources);
}

void DynamicGLES2VBO::DrawChunk(const VertexChannelMap& channels)
{
    if (m_LastChunkChannels == 0)
        return;
    const int mode = m_LastRenderMode;
    // This is the buffer the ring filled last, so no other commit to the same ring may come
    // between ReleaseChunk and DrawChunk.
    const GLuint vertexBuffer = m_ClientArrays ? 0 : m_VertexRing->GetLastBuffer();
    GLuint indexBuffer = 0;
    const void* indices = nullptr;
    if (mode == kDrawQuads)
        indexBuffer = GetQuadIndexBuffer();
    else if (UsesIndices(mode))
    {
        if (m_ClientArrays)
            indices = m_ClientIndices.data();
        else if (m_IndexRing != nullptr)
            indexBuffer = m_IndexRing->GetLastBuffer();
    }
    BindArrayBuffer(vertexBuffer);
    BindElementBuffer(indexBuffer);
    const int topology = mode == kDrawTriangleStrip || mode == kDrawIndexedTriangleStrip ? kTopologyTriangleStrip
                         : mode == kDrawIndexedLines                                    ? kTopologyLines
                         : mode == kDrawIndexedPoints                                   ? kTopologyPoints
                                                                                        : kTopologyTriangles;
    m_Device.SetCurrentPrimitiveType(topology);
    m_Device.SetVertexColorsBound((m_LastChunkChannels & GfxChannelBit(kGfxChannelColor)) != 0);
    m_Device.PrepareDraw(false);

    const GLsizei count = static_cast<GLsizei>(m_LastChunkIndices);
    int primitives = 0;
    int draws = 1;
    switch (mode)
    {
    case kDrawTriangleStrip:
        SetupChunkAttributes(channels, 0);
        g_GLES.DrawArrays(GL_TRIANGLE_STRIP, 0, static_cast<GLsizei>(m_LastChunkVertices));
        primitives = GetPrimitiveCount(static_cast<int>(m_LastChunkVertices), kTopologyTriangleStrip);
        break;
    case kDrawQuads:
    {
        // The shared quad indices cover 65520 vertices: a larger chunk is drawn in pieces, the
        // vertex pointers moved to each piece's first vertex. Vertices after the last whole quad
        // draw nothing.
        draws = 0;
        // 70002 vertices give 70000 in whole quads: one draw of 65520 with 98280 indices, one of
        // 4480 with 6720, and 35000 triangles counted. Fewer than 4 vertices make no draw call.
        const uint32_t wholeQuadVertices = m_LastChunkVertices / 4 * 4;
        for (uint32_t first = 0; first < wholeQuadVertices; first += kMaxQuadVertices)
        {
            const uint32_t vertices = std::min(kMaxQuadVertices, wholeQuadVertices - first);
            SetupChunkAttributes(channels, static_cast<uintptr_t>(first) * m_LastChunkStride);
            g_GLES.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
            ++draws;
        }
        primitives = static_cast<int>(wholeQuadVertices / 2);
        break;
    }
    default:
    {
        SetupChunkAttributes(channels, 0);
        const GLenum primitive = mode == kDrawIndexedTriangleStrip ? GL_TRIANGLE_STRIP
                                 : mode == kDrawIndexedLines      ? GL_LINES
                                 : mode == kDrawIndexedPoints     ? GL_POINTS
                                                                  : GL_TRIANGLES;
        g_GLES.DrawElements(primitive, count, GL_UNSIGNED_SHORT, indices);
        primitives = mode == kDrawIndexedTriangleStrip ? GetPrimitiveCount(count, kTopologyTriangleStrip)
                     : mode == kDrawIndexedLines       ? count / 2
                     : mode == kDrawIndexedPoints      ? count
                                                       : count / 3;
        break;
    }
    }
    GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    stats.calls += draws;
    stats.triangles += primitives;
    stats.primitives += primitives;
    stats.vertices += static_cast<int>(m_LastChunkVertices);
}

// In client mode without forceBuffer this is the memory GetChunk hands out, so writing to it
// overwrites a chunk not yet drawn, and growing it moves that chunk. The matching commit must get
// the same forceBuffer.
void* DynamicGLES2VBO::AcquireTemporaryBuffer(GLenum target, uint32_t bytes, bool forceBuffer)
{
    const bool vertices = target == GL_ARRAY_BUFFER;
    if (m_ClientArrays && !forceBuffer)
    {
        std::vector<uint8_t>& memory = vertices ? m_ClientVertices : m_ClientIndices;
        if (memory.size() < bytes)
            memory.assign(bytes, 0);
        return memory.data();
    }
    if (m_ClientArrays)
    {
        std::unique_ptr<DynamicBufferRing>& ring = m_ForcedRings[vertices ? 0 : 1];
        if (!ring)
            ring = std::make_unique<DynamicBufferRing>(target, vertices ? 32 : 16, vertices ? 8096 : 4096);
        m_TemporaryRing = ring.get();
    }
    else
        m_TemporaryRing = vertices ? ChooseRing(m_Rings[0], m_Rings[1], bytes) : ChooseRing(m_Rings[2], m_Rings[3], bytes);
    return m_TemporaryRing->Acquire(bytes);
}

GLuint DynamicGLES2VBO::CommitTemporaryBuffer(uint32_t bytes, bool forceBuffer)
{
    if (m_ClientArrays && !forceBuffer)
        return 0;
    if (m_TemporaryRing == nullptr)
        return 0;
    const GLuint name = m_TemporaryRing->Commit(bytes);
    // Forgotten so that a second commit without an acquire returns 0 instead of sending old
    // staging data.
    m_TemporaryRing = nullptr;
    return name;
}

// The quad buffer's name is dropped, not deleted, and GetQuadIndexBuffer makes it again when next
// needed. The null tests cover client mode, which has no ordinary rings and makes forced ones on
// demand.
void DynamicGLES2VBO::Recreate()
{
    m_QuadIndexBuffer = 0;
    for (DynamicBufferRing* ring : m_Rings)
        if (ring != nullptr)
            ring->Recreate();
    for (std::unique_ptr<DynamicBufferRing>& ring : m_ForcedRings)
        if (ring)
            ring->Recreate();
}
