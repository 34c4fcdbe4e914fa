#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/SerializeTraits.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Matrix4x4f;

enum VertexChannel
{
    kVertexChannelPosition = 0,
    kVertexChannelNormal = 1,
    kVertexChannelColor = 2,
    kVertexChannelUV0 = 3,
    kVertexChannelUV1 = 4,
    kVertexChannelTangent = 5,
};
constexpr int kVertexChannelCount = 6;
constexpr int kMaxVertexStreams = 4;
constexpr uint32_t kAllVertexChannelsMask = (1u << kVertexChannelCount) - 1;

constexpr uint32_t VertexChannelBit(int channel)
{
    return 1u << channel;
}

enum VertexChannelFormat
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    kVertexFormatColor = 2,
    kVertexFormatByte = 3,
};
constexpr int kVertexFormatCount = 4;

// Bytes per component; 0 for a code outside the table.
int GetVertexFormatSize(int format);

static_assert(sizeof(ColorRGBA32) == 4);
constexpr uint8_t kOpaqueWhiteByte = 255;
inline ColorRGBA32 OpaqueWhite32()
{
    return ColorRGBA32(kOpaqueWhiteByte, kOpaqueWhiteByte, kOpaqueWhiteByte, kOpaqueWhiteByte);
}

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0; // 0: the channel is absent

    bool IsValid() const { return dimension != 0; }
    uint32_t GetSize() const { return static_cast<uint32_t>(GetVertexFormatSize(format)) * dimension; }
    friend bool operator==(const ChannelInfo&, const ChannelInfo&) = default;

    static const char* GetTypeString() { return "ChannelInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(stream, "stream");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(format, "format");
        transfer.Transfer(dimension, "dimension");
    }
};

struct StreamInfo
{
    uint32_t channelMask = 0;
    uint32_t offset = 0;
    uint16_t frequency = 0;
    uint8_t stride = 0;
    uint8_t dividerOp = 0;

    friend bool operator==(const StreamInfo&, const StreamInfo&) = default;

    static const char* GetTypeString() { return "StreamInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(channelMask, "channelMask");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(stride, "stride");
        transfer.Transfer(dividerOp, "dividerOp");
        transfer.Transfer(frequency, "frequency");
    }
};

struct VertexStreamLayout
{
    uint32_t channelMasks[kMaxVertexStreams] = {};
};
extern const VertexStreamLayout kDefaultVertexStreamLayout;
extern const VertexStreamLayout kSkinnedVertexStreamLayout;

struct VertexChannelFormatTable
{
    struct Entry
    {
        uint8_t format = kVertexFormatFloat;
        uint8_t dimension = 0;
    };
    Entry channels[kVertexChannelCount];
};
// Table 0 (all floats), 1 (half normals, UVs and tangents), 2 (byte normals and tangents).
constexpr int kVertexChannelFormatTableCount = 3;
const VertexChannelFormatTable& GetVertexChannelFormatTable(int index);

// A channel's value for vertex 0 and the step to the next vertex; null when the channel is
// absent.
template <class T>
struct StrideIterator
{
    uint8_t* pointer = nullptr;
    size_t stride = 0;

    bool IsValid() const { return pointer != nullptr; }
    T& operator[](size_t vertex) const { return *reinterpret_cast<T*>(pointer + vertex * stride); }
};

// A mesh's vertices: up to six channels in up to four streams of one buffer. The layout is
// always computed from a channel mask, a vertex count, a stream layout and a format table,
// never taken from data.
class VertexData
{
public:
    VertexData() = default;
    ~VertexData();
    VertexData(const VertexData&) = delete;
    VertexData& operator=(const VertexData&) = delete;

    void UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const VertexStreamLayout& layout,
                       const VertexChannelFormatTable& table);
    // Keeps the values of the channels and vertices both layouts share; new vertices and
    // channels are left uninitialised. False (nothing changed) when memory runs out.
    bool Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamLayout& layout,
                const VertexChannelFormatTable& table);

    bool StreamsCompatible(const VertexStreamLayout& layout) const;
    bool FormatsMatch(const VertexChannelFormatTable& table) const;
    VertexStreamLayout GetStreamLayout() const;
    VertexChannelFormatTable GetChannelFormats() const;

    void Swap(VertexData& other);
    // Frees the buffer and forgets every channel.
    void Clear();

    uint32_t GetChannelMask() const { return m_CurrentChannels; }
    bool HasChannel(int channel) const { return (m_CurrentChannels & VertexChannelBit(channel)) != 0; }
    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetDataSize() const { return m_DataSize; }
    uint32_t GetVertexSize() const { return m_VertexSize; }
    uint8_t* GetBuffer() const { return m_Buffer; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    const StreamInfo& GetStream(int stream) const { return m_Streams[stream]; }
    const ChannelInfo* GetChannels() const { return m_Channels; }
    const StreamInfo* GetStreams() const { return m_Streams; }

    // Whether every stream and channel lies inside the buffer for every vertex. A read layout
    // is recomputed, but the stored byte count comes from the file.
    bool IsLayoutInsideData() const;

    template <class T>
    StrideIterator<T> GetChannelCursor(int channel) const
    {
        if (m_Buffer == nullptr || !HasChannel(channel))
            return {};
        const ChannelInfo& info = m_Channels[channel];
        const StreamInfo& stream = m_Streams[info.stream];
        return {m_Buffer + stream.offset + info.offset, stream.stride};
    }
    StrideIterator<Vector3f> GetPositions() const { return GetChannelCursor<Vector3f>(kVertexChannelPosition); }
    StrideIterator<Vector3f> GetNormals() const { return GetChannelCursor<Vector3f>(kVertexChannelNormal); }
    StrideIterator<Vector4f> GetTangents() const { return GetChannelCursor<Vector4f>(kVertexChannelTangent); }
    StrideIterator<Vector2f> GetUV(int set) const
    {
        return GetChannelCursor<Vector2f>(set == 0 ? kVertexChannelUV0 : kVertexChannelUV1);
    }
    StrideIterator<ColorRGBA32> GetColors() const { return GetChannelCursor<ColorRGBA32>(kVertexChannelColor); }

    static const char* GetTypeString() { return "VertexData"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    bool AllocateBuffer(uint32_t dataSize);

    ChannelInfo m_Channels[kVertexChannelCount];
    StreamInfo m_Streams[kMaxVertexStreams];
    uint32_t m_VertexSize = 0;
    uint8_t* m_Buffer = nullptr;
    uint32_t m_CurrentChannels = 0;
    uint32_t m_VertexCount = 0;
    uint32_t m_DataSize = 0;
};

// Copies the channels of the mask for vertexCount vertices from one layout into another,
// converting half and byte formats into floats. Another pair of formats logs "Unsupported
// conversion of vertex formats" and leaves that destination channel as it was.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceBuffer, const StreamInfo* destinationStreams,
                  const ChannelInfo* destinationChannels, uint8_t* destinationBuffer);
void CopyChannelsBetween(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                         VertexData& destination);

// Dynamic batching: each vertex written tightly packed in channel order, position (M x p),
// normal (M's 3x3 divided by its first column's length), colour, UV0, UV1, tangent (as the
// normal, w copied). Cursors of absent channels are null; the position must be present.
struct VertexChannelCursors
{
    const uint8_t* pointers[kVertexChannelCount] = {};
    size_t strides[kVertexChannelCount] = {};
};
// Bytes one destination vertex takes for the channels present in the cursors.
size_t TransformedVertexSize(const VertexChannelCursors& cursors);
void TransformVertices(const VertexChannelCursors& cursors, void* destination, const Matrix4x4f& matrix,
                       uint32_t vertexCount, bool channelsOutsideStream0);
VertexChannelCursors GetVertexChannelCursors(const VertexData& data);
