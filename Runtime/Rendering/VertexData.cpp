/*
 * Keeps the vertices of a mesh in one aligned buffer that is divided into streams of interleaved
 * channels. UpdateStreams turns channel masks, a stream layout and a format table into offsets,
 * strides and a total size; Resize and Transfer both rely on it before they allocate. CopyChannels
 * moves data between two such layouts channel by channel, converting formats where it can.
 * TransformVertices instead reads through cursors and writes tightly packed float vertices. Data
 * that was read keeps its stored size, so IsLayoutInsideData has to be asked before its vertices
 * are used.
 */
#include "Runtime/Rendering/VertexData.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/HalfFloat.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TypeTreeTransfer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <utility>

namespace
{
constexpr std::align_val_t kBufferAlignment{32};
// Spare bytes past the data, so vector code may read whole registers at a stream's end.
constexpr uint32_t kBufferPadding = 16;

// Bytes per component, indexed by format code; a colour counts as one component of four bytes.
const int kFormatSizes[kVertexFormatCount] = {4, 2, 4, 1};

// Position, colour and the two-component UVs are the same in each table except for the UV format;
// only normals, UVs and tangents vary in precision.
VertexChannelFormatTable MakeTable(uint8_t normalFormat, uint8_t normalDimension, uint8_t uvFormat,
                                   uint8_t tangentFormat, uint8_t tangentDimension)
{
    VertexChannelFormatTable table;
    table.channels[kVertexChannelPosition] = {kVertexFormatFloat, 3};
    table.channels[kVertexChannelNormal] = {normalFormat, normalDimension};
    table.channels[kVertexChannelColor] = {kVertexFormatColor, 1};
    table.channels[kVertexChannelUV0] = {uvFormat, 2};
    table.channels[kVertexChannelUV1] = {uvFormat, 2};
    table.channels[kVertexChannelTangent] = {tangentFormat, tangentDimension};
    return table;
}

// With all channels in one stream the strides are 60, 40 and 32 bytes. The smaller formats use
// four components for normals, which keeps each channel a multiple of four bytes long.
const VertexChannelFormatTable kFormatTables[kVertexChannelFormatTableCount] = {
    MakeTable(kVertexFormatFloat, 3, kVertexFormatFloat, kVertexFormatFloat, 4),
    MakeTable(kVertexFormatFloat16, 4, kVertexFormatFloat16, kVertexFormatFloat16, 4),
    MakeTable(kVertexFormatByte, 4, kVertexFormatFloat16, kVertexFormatByte, 4),
};

// Returns null instead of throwing when memory runs out, so callers must test the result. The
// buffer has to go back through FreeAligned, because aligned new needs the matching aligned
// delete.
uint8_t* AllocateAligned(size_t size)
{
    return static_cast<uint8_t*>(::operator new(size, kBufferAlignment, std::nothrow));
}

void FreeAligned(uint8_t* buffer)
{
    if (buffer != nullptr)
        ::operator delete(buffer, kBufferAlignment);
}
} // namespace

const VertexStreamLayout kDefaultVertexStreamLayout = {{kAllVertexChannelsMask, 0, 0, 0}};
// The two masks share no bit and together cover six channels, so each channel lands in exactly one
// of the first two streams.
const VertexStreamLayout kSkinnedVertexStreamLayout = {{0x23, 0x1C, 0, 0}};

// An unknown format code gives 0, which adds nothing to a stride and copies no bytes.
int GetVertexFormatSize(int format)
{
    return format >= 0 && format < kVertexFormatCount ? kFormatSizes[format] : 0;
}

// An index out of range selects table 0, the one with float normals, UVs and tangents.
const VertexChannelFormatTable& GetVertexChannelFormatTable(int index)
{
    return kFormatTables[index >= 0 && index < kVertexChannelFormatTableCount ? index : 0];
}

VertexData::~VertexData()
{
    FreeAligned(m_Buffer);
}

// Computes the layout only: the buffer is neither allocated nor moved, so between this call and
// the allocation the members describe memory that does not exist yet. The layout and table must
// not alias m_Streams or m_Channels, which are overwritten while they are read.
void VertexData::UpdateStreams(uint32_t channelMask, uint32_t vertexCount, const VertexStreamLayout& layout,
                               const VertexChannelFormatTable& table)
{
    m_CurrentChannels = 0;
    m_VertexCount = vertexCount;
    m_VertexSize = 0;
    uint64_t runningSize = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        StreamInfo& stream = m_Streams[s];
        stream = StreamInfo();
        // Channels that the layout assigns to no stream are dropped here, so m_CurrentChannels may
        // end up smaller than the requested mask.
        stream.channelMask = channelMask & layout.channelMasks[s] & kAllVertexChannelsMask;
        if (stream.channelMask == 0)
            continue;
        m_CurrentChannels |= stream.channelMask;
        uint32_t stride = 0;
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            if ((stream.channelMask & VertexChannelBit(c)) == 0)
                continue;
            const VertexChannelFormatTable::Entry& entry = table.channels[c];
            // The offset is relative to the start of a vertex within its stream, so it is taken
            // before the stride grows by this channel.
            m_Channels[c] = {static_cast<uint8_t>(s), static_cast<uint8_t>(stride), entry.format, entry.dimension};
            stride += static_cast<uint32_t>(GetVertexFormatSize(entry.format)) * entry.dimension;
        }
        stream.stride = static_cast<uint8_t>(stride);
        // Each stream starts on a 16-byte boundary. Example: three vertices in the skinned layout
        // with table 0 give a first stream of 3 * 40 = 120 bytes, so the second starts at 128 and,
        // with 3 * 20 = 60 bytes, the data size is 188.
        const uint64_t offset = (runningSize + 15) & ~uint64_t(15);
        stream.offset = static_cast<uint32_t>(offset);
        runningSize = offset + uint64_t(stride) * vertexCount;
        m_VertexSize += stride;
    }
    // Channels no longer present are reset so that no stale stream or offset from an earlier
    // layout remains.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if ((m_CurrentChannels & VertexChannelBit(c)) == 0)
            m_Channels[c] = ChannelInfo();
    // The sum is kept in 64 bits and clamped, so a huge vertex count cannot wrap around to a small
    // size.
    m_DataSize = static_cast<uint32_t>(std::min<uint64_t>(runningSize, UINT32_MAX));
}

// Replaces the buffer without keeping its contents and without touching m_DataSize. The old buffer
// is freed only once the new one exists, so after a failure it is still in place and the caller
// must decide what to do with it.
bool VertexData::AllocateBuffer(uint32_t dataSize)
{
    uint8_t* buffer = AllocateAligned(size_t(dataSize) + kBufferPadding);
    if (buffer == nullptr)
        return false;
    // The padding is never meaningful, but it is read by vector code: keep it defined.
    memset(buffer + dataSize, 0, kBufferPadding);
    FreeAligned(m_Buffer);
    m_Buffer = buffer;
    return true;
}

// Changes vertex count, channels or layout while keeping the vertices and channels common to both.
// New vertices and newly added channels are left uninitialised, so the caller has to fill them. On
// failure the former layout and buffer stay in force.
bool VertexData::Resize(uint32_t vertexCount, uint32_t channelMask, const VertexStreamLayout& layout,
                        const VertexChannelFormatTable& table)
{
    // UpdateStreams overwrites these members, yet the old layout is needed afterwards, both to
    // read the old buffer and to roll back.
    ChannelInfo oldChannels[kVertexChannelCount];
    StreamInfo oldStreams[kMaxVertexStreams];
    std::copy(std::begin(m_Channels), std::end(m_Channels), oldChannels);
    std::copy(std::begin(m_Streams), std::end(m_Streams), oldStreams);
    const uint32_t oldMask = m_CurrentChannels, oldCount = m_VertexCount, oldSize = m_DataSize,
                   oldVertexSize = m_VertexSize;

    UpdateStreams(channelMask, vertexCount, layout, table);
    uint8_t* buffer = AllocateAligned(size_t(m_DataSize) + kBufferPadding);
    if (buffer == nullptr)
    {
        std::copy(std::begin(oldChannels), std::end(oldChannels), m_Channels);
        std::copy(std::begin(oldStreams), std::end(oldStreams), m_Streams);
        m_CurrentChannels = oldMask;
        m_VertexCount = oldCount;
        m_DataSize = oldSize;
        m_VertexSize = oldVertexSize;
        VORTA_ERROR("Could not allocate %u bytes of vertex data", m_DataSize);
        return false;
    }
    memset(buffer + m_DataSize, 0, kBufferPadding);
    if (m_Buffer != nullptr)
    {
        // One block copy is enough only when every channel sits at the same place in both buffers.
        // With several streams a new vertex count usually moves the later offsets, and then the
        // channels are copied one by one.
        const bool sameLayout = std::equal(std::begin(oldChannels), std::end(oldChannels), m_Channels) &&
                                std::equal(std::begin(oldStreams), std::end(oldStreams), m_Streams);
        if (sameLayout)
            memcpy(buffer, m_Buffer, std::min(oldSize, m_DataSize));
        else
            CopyChannels(std::min(oldCount, vertexCount), oldMask & m_CurrentChannels, oldStreams, oldChannels,
                         m_Buffer, m_Streams, m_Channels, buffer);
    }
    // The old buffer is the source of the copy above, so it can be freed only now.
    FreeAligned(m_Buffer);
    m_Buffer = buffer;
    return true;
}

// True when each stream holds no channel that the layout would put elsewhere; channels the layout
// has but the data lacks do not matter.
bool VertexData::StreamsCompatible(const VertexStreamLayout& layout) const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
        if ((m_Streams[s].channelMask & ~layout.channelMasks[s]) != 0)
            return false;
    return true;
}

// Absent channels are skipped, since their reset format says nothing about the data.
bool VertexData::FormatsMatch(const VertexChannelFormatTable& table) const
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!HasChannel(c))
            continue;
        if (m_Channels[c].format != table.channels[c].format || m_Channels[c].dimension != table.channels[c].dimension)
            return false;
    }
    return true;
}

// Together with GetChannelFormats this gives back the arguments UpdateStreams needs to rebuild the
// present layout. Both return copies, so they stay valid while UpdateStreams rewrites the members.
VertexStreamLayout VertexData::GetStreamLayout() const
{
    VertexStreamLayout layout;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        layout.channelMasks[s] = m_Streams[s].channelMask;
    return layout;
}

VertexChannelFormatTable VertexData::GetChannelFormats() const
{
    VertexChannelFormatTable table;
    for (int c = 0; c < kVertexChannelCount; ++c)
        table.channels[c] = {m_Channels[c].format, m_Channels[c].dimension};
    return table;
}

// Exchanges buffer ownership along with the complete layout; a member left out here would describe
// the other object's buffer.
void VertexData::Swap(VertexData& other)
{
    std::swap(m_Channels, other.m_Channels);
    std::swap(m_Streams, other.m_Streams);
    std::swap(m_VertexSize, other.m_VertexSize);
    std::swap(m_Buffer, other.m_Buffer);
    std::swap(m_CurrentChannels, other.m_CurrentChannels);
    std::swap(m_VertexCount, other.m_VertexCount);
    std::swap(m_DataSize, other.m_DataSize);
}

// The temporary takes over the old buffer and frees it when it goes out of scope, leaving this
// object in its default state.
void VertexData::Clear()
{
    VertexData empty;
    Swap(empty);
}

// Checks a layout against the stored data size, which after a read need not be the computed one.
// Vertices without a buffer also fail.
bool VertexData::IsLayoutInsideData() const
{
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& stream = m_Streams[s];
        if (stream.channelMask == 0)
            continue;
        // Widened to 64 bits, because stride times a large vertex count could wrap in 32 bits and
        // pass the test.
        if (uint64_t(stream.offset) + uint64_t(stream.stride) * m_VertexCount > m_DataSize)
            return false;
    }
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if (!HasChannel(c))
            continue;
        // A format code outside the table has size 0 and would make every read meaningless.
        if (m_Channels[c].format >= kVertexFormatCount || m_Channels[c].dimension > 4)
            return false;
    }
    return m_VertexCount == 0 || m_Buffer != nullptr;
}

// The order of the calls defines the serialized layout, and the byte count must precede the bytes.
// When reading, offsets and strides are computed again from the masks and formats instead of being
// taken from the stream records.
template <class TransferFunction>
void VertexData::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_CurrentChannels, "m_CurrentChannels");
    transfer.Transfer(m_VertexCount, "m_VertexCount");

    // The arrays travel as vectors, whose length may differ after a read; they are copied back
    // only if it matches the fixed array size.
    std::vector<ChannelInfo> channels(m_Channels, m_Channels + kVertexChannelCount);
    std::vector<StreamInfo> streams(m_Streams, m_Streams + kMaxVertexStreams);
    transfer.Transfer(channels, "m_Channels");
    transfer.Transfer(streams, "m_Streams");

    uint32_t size = m_DataSize;
    transfer.TransferTypeless(size, "m_DataSize", kAlignBytesMetaFlag);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        if (channels.size() == kVertexChannelCount)
            std::copy(channels.begin(), channels.end(), m_Channels);
        if (streams.size() == kMaxVertexStreams)
            std::copy(streams.begin(), streams.end(), m_Streams);
        else
            std::fill(std::begin(m_Streams), std::end(m_Streams), StreamInfo());

        uint32_t streamMask = 0;
        VertexStreamLayout layout = GetStreamLayout();
        for (uint32_t mask : layout.channelMasks)
            streamMask |= mask;
        // Without any stream mask the channel mask alone decides: everything goes into one stream
        // with the formats of table 0.
        if (streamMask != 0)
            UpdateStreams(streamMask, m_VertexCount, layout, GetChannelFormats());
        else
            UpdateStreams(m_CurrentChannels, m_VertexCount, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(0));

        // The stored count replaces the computed size; whether the two agree is for the owner to
        // check (IsLayoutInsideData) before any vertex is touched.
        m_DataSize = size;
        if (!AllocateBuffer(size))
        {
            VORTA_ERROR("Could not allocate %u bytes of vertex data", size);
            // AllocateBuffer leaves the former buffer in place when it fails, but that buffer does
            // not fit the layout just read. It is dropped, and with a nonzero vertex count
            // IsLayoutInsideData then returns false.
            m_DataSize = 0;
            FreeAligned(m_Buffer);
            m_Buffer = nullptr;
            transfer.TransferTypelessData(size, nullptr);
            return;
        }
        transfer.TransferTypelessData(size, m_Buffer);
        // A failed read may have filled only part of the fresh buffer; zeroing it avoids exposing
        // uninitialised bytes as vertices.
        if (transfer.HasFailed())
            memset(m_Buffer, 0, size);
    }
    else
    {
        transfer.TransferTypelessData(size, m_Buffer);
    }
}

template void VertexData::Transfer(BinaryReadTransfer&);
template void VertexData::Transfer(BinaryWriteTransfer&);
template void VertexData::Transfer(PPtrRemapTransfer&);
template void VertexData::Transfer(TypeTreeTransfer&);

// Copies the masked channels that are valid on both sides, stepping through each buffer with its
// own stride. The buffers must not overlap and must hold vertexCount vertices in every copied
// channel, as nothing is checked here.
void CopyChannels(uint32_t vertexCount, uint32_t channelMask, const StreamInfo* sourceStreams,
                  const ChannelInfo* sourceChannels, const uint8_t* sourceBuffer, const StreamInfo* destinationStreams,
                  const ChannelInfo* destinationChannels, uint8_t* destinationBuffer)
{
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        if ((channelMask & VertexChannelBit(c)) == 0)
            continue;
        const ChannelInfo& from = sourceChannels[c];
        const ChannelInfo& to = destinationChannels[c];
        if (!from.IsValid() || !to.IsValid())
            continue;
        const uint8_t* source = sourceBuffer + sourceStreams[from.stream].offset + from.offset;
        uint8_t* destination = destinationBuffer + destinationStreams[to.stream].offset + to.offset;
        const size_t sourceStride = sourceStreams[from.stream].stride;
        const size_t destinationStride = destinationStreams[to.stream].stride;
        const int shared = std::min(from.dimension, to.dimension);
        if (from.format == to.format)
        {
            // Copying the source's dimension into a narrower destination would spill into the
            // next channel; only the components both hold are copied.
            const size_t bytes = size_t(GetVertexFormatSize(from.format)) * shared;
            for (uint32_t v = 0; v < vertexCount; ++v)
                memcpy(destination + v * destinationStride, source + v * sourceStride, bytes);
        }
        else if (to.format == kVertexFormatFloat && (from.format == kVertexFormatFloat16 || from.format == kVertexFormatByte))
        {
            // Expands half floats and bytes to floats. Bytes map 0..255 to -1..1: 0 gives -1, 255
            // gives 1 and 128 gives about 0.004. Components the source lacks become 0, and surplus
            // ones, such as the fourth of a normal going into three floats, are dropped.
            for (uint32_t v = 0; v < vertexCount; ++v)
            {
                const uint8_t* in = source + v * sourceStride;
                float out[4] = {};
                for (int i = 0; i < shared; ++i)
                {
                    if (from.format == kVertexFormatFloat16)
                    {
                        uint16_t half;
                        memcpy(&half, in + 2 * i, 2);
                        out[i] = HalfToFloat(half);
                    }
                    else
                        out[i] = in[i] / 255.0F * 2.0F - 1.0F;
                }
                // The local array has four floats, so the destination dimension must not exceed 4.
                memcpy(destination + v * destinationStride, out, 4 * size_t(to.dimension));
            }
        }
        else
            VORTA_ERROR("Unsupported conversion of vertex formats");
    }
}

// Does nothing if either side has no buffer, and limits the count to what both sides hold, which
// supplies the bounds CopyChannels expects.
void CopyChannelsBetween(uint32_t vertexCount, uint32_t channelMask, const VertexData& source,
                         VertexData& destination)
{
    if (source.GetBuffer() == nullptr || destination.GetBuffer() == nullptr)
        return;
    vertexCount = std::min({vertexCount, source.GetVertexCount(), destination.GetVertexCount()});
    CopyChannels(vertexCount, channelMask, source.GetStreams(), source.GetChannels(), source.GetBuffer(),
                 destination.GetStreams(), destination.GetChannels(), destination.GetBuffer());
}

namespace
{
// Output bytes per channel in TransformVertices: float vectors of three, three, two, two and four
// components, and a four-byte colour.
constexpr size_t kTransformedChannelSize[kVertexChannelCount] = {12, 12, 4, 8, 8, 16};
}

// Gives the distance between two vertices written by TransformVertices, so the two must agree on
// sizes. All six channels make 60 bytes; position, colour and one UV make 12 + 4 + 8 = 24.
size_t TransformedVertexSize(const VertexChannelCursors& cursors)
{
    size_t size = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (cursors.pointers[c] != nullptr)
            size += kTransformedChannelSize[c];
    return size;
}

// A null pointer in the result marks an absent channel; TransformedVertexSize and
// TransformVertices both test for it.
VertexChannelCursors GetVertexChannelCursors(const VertexData& data)
{
    VertexChannelCursors cursors;
    for (int c = 0; c < kVertexChannelCount; ++c)
    {
        StrideIterator<uint8_t> cursor = data.GetChannelCursor<uint8_t>(c);
        cursors.pointers[c] = cursor.pointer;
        cursors.strides[c] = cursor.stride;
    }
    return cursors;
}

// Writes position, normal, colour, UVs and tangent without gaps, skipping absent channels.
// Position is read without a test, so it must be present, and the source must hold the float
// formats, because fixed byte counts are read whatever the channel's format. The destination needs
// vertexCount times TransformedVertexSize bytes. The last parameter is ignored.
void TransformVertices(const VertexChannelCursors& cursors, void* destination, const Matrix4x4f& matrix,
                       uint32_t vertexCount, bool)
{
    // One general loop serves every channel combination and stream arrangement.
    Matrix4x4f normalMatrix = matrix;
    // The length of the X axis stands for the scale of all three axes, so the matrix is expected
    // to scale uniformly. Dividing by it keeps directions at their length: with a scale of 2 a
    // unit normal stays a unit normal. A scale near zero is left alone to avoid dividing by it.
    const float scale = Magnitude(matrix.GetAxisX());
    if (scale > 1e-6F)
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                normalMatrix.Get(row, column) /= scale;
    uint8_t* out = static_cast<uint8_t*>(destination);
    for (uint32_t v = 0; v < vertexCount; ++v)
    {
        auto in = [&](int c) { return cursors.pointers[c] + size_t(v) * cursors.strides[c]; };
        Vector3f value;
        memcpy(&value, in(kVertexChannelPosition), 12);
        value = matrix.MultiplyPoint3(value);
        memcpy(out, &value, 12);
        out += 12;
        if (cursors.pointers[kVertexChannelNormal] != nullptr)
        {
            memcpy(&value, in(kVertexChannelNormal), 12);
            value = normalMatrix.MultiplyVector3(value);
            memcpy(out, &value, 12);
            out += 12;
        }
        // These channels do not depend on the matrix, so their bytes are copied as they are.
        for (int c : {kVertexChannelColor, kVertexChannelUV0, kVertexChannelUV1})
        {
            if (cursors.pointers[c] == nullptr)
                continue;
            memcpy(out, in(c), kTransformedChannelSize[c]);
            out += kTransformedChannelSize[c];
        }
        if (cursors.pointers[kVertexChannelTangent] != nullptr)
        {
            float tangent[4];
            memcpy(tangent, in(kVertexChannelTangent), 16);
            value = normalMatrix.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
            memcpy(out, &value, 12);
            // The fourth tangent component is not part of the direction and passes through
            // unchanged.
            memcpy(out + 12, &tangent[3], 4);
            out += 16;
        }
    }
}
