#pragma once

#include "Runtime/GraphicsDevice/VertexChannels.h"

#include <cstddef>
#include <cstdint>

// Where one channel lies in the owner's vertex data; dimension 0 means absent.
struct VertexChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};

// One stream of interleaved channels; an empty channel mask means the stream is unused.
struct VertexStreamInfo
{
    uint32_t channelMask;
    uint32_t offset;
    uint16_t frequency;
    uint8_t stride;
    uint8_t dividerOp;
};

constexpr int kGfxMaxVertexStreams = 4;

// The vertices an owner (a mesh) hands its buffer, in the device's own terms (the mesh's vertex
// data lives in a layer above): the buffer copies what it needs.
struct VertexBufferData
{
    VertexChannelInfo channels[kGfxChannelCount] = {};
    VertexStreamInfo streams[kGfxMaxVertexStreams] = {};
    const uint8_t* data = nullptr;
    uint32_t vertexCount = 0;
};

struct IndexBufferData
{
    const uint16_t* indices = nullptr;
    uint32_t count = 0;
};

// A writable mapping of one stream.
struct VertexStreamData
{
    uint8_t* buffer;
    uint32_t channelMask;
    uint32_t stride;
    uint32_t vertexCount;
};

enum VertexStreamMode
{
    kStreamModeStatic = 0,
    kStreamModePersistent = 1,
    kStreamModeDynamic = 2,
};

// The vertices and indices of one mesh on the graphics device.
class VBO
{
public:
    virtual ~VBO() = default;

    virtual void UpdateVertexData(const VertexBufferData& data) = 0;
    // The indices are copied: the owner may change or free its memory afterwards.
    virtual void UpdateIndexData(const IndexBufferData& data) = 0;
    // Draws indexCount indices from byte firstIndexByte of the index data.
    virtual void DrawVBO(const VertexChannelMap& channels, uint32_t firstIndexByte, uint32_t indexCount,
                         int topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    // Draws the caller's indices (read during the call) with this buffer's vertices; quads are
    // not converted.
    virtual void DrawCustomIndexed(const VertexChannelMap& channels, const uint16_t* indices, uint32_t indexCount,
                                   int topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawVertexCount) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& out, int stream) = 0;
    virtual void UnmapVertexStream(int stream) = 0;
    bool IsVertexStreamMapped(int stream) const { return m_IsStreamMapped[stream]; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual void MarkBuffersLost() {}
    void SetVertexStreamMode(int stream, int mode) { m_StreamModes[stream] = static_cast<uint8_t>(mode); }
    void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }

protected:
    VertexStreamInfo m_Streams[kGfxMaxVertexStreams] = {};
    uint8_t m_StreamModes[kGfxMaxVertexStreams] = {};
    bool m_IsStreamMapped[kGfxMaxVertexStreams] = {};
    bool m_IndicesDynamic = false;
};

// Chunk render modes.
enum DynamicVBOMode
{
    kDrawIndexedTriangles = 0,
    kDrawTriangleStrip = 1,
    kDrawQuads = 2,
    kDrawIndexedTriangleStrip = 3,
    kDrawIndexedLines = 4,
    kDrawIndexedPoints = 5,
    kDrawIndexedQuadsAsTriangles = 6,
};

// The device's one buffer for geometry rebuilt every time it is drawn: GetChunk, write,
// ReleaseChunk with the counts written, then DrawChunk once. Chunk vertices are interleaved in
// channel order.
class DynamicVBO
{
public:
    // The most bytes one chunk's vertices or indices may take; a larger request is refused, so
    // that no size computed from it wraps around in 32 bits.
    static constexpr uint64_t kMaxChunkBytes = 0x7FFFFC00;

    virtual ~DynamicVBO() = default;
    // outIndices is written only for indexed modes and when maxIndices is not 0. A chunk whose
    // vertices or indices would take more than kMaxChunkBytes is refused with an error (false).
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, int renderMode,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const VertexChannelMap& channels) = 0;
    virtual void Recreate() = 0;

protected:
    uint32_t m_LastChunkChannels = 0;
    uint32_t m_LastChunkStride = 0;
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
};
