/*
 * Checks how VertexData lays out vertex channels in one or two streams and how the bytes survive
 * resizing, format conversion, serialisation and transformation. A channel mask, a vertex count, a
 * stream layout and a format table go in; strides, offsets and data size come out, and the tests
 * compare these with sizes worked out by hand. FillFloats writes known values through a strided
 * cursor, and later reads through typed accessors show whether they stayed with their vertices.
 * Channel bits follow the channel order: position 0x1, normal 0x2, UV0 0x8, tangent 0x20.
 */
#include "Runtime/Rendering/VertexData.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/GraphicsDevice/HalfFloat.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
struct LayoutCase
{
    const char* name;
    uint32_t vertexCount;
    const VertexStreamLayout* layout;
    int table;
    uint32_t strides[2];
    // Stays 0 when everything sits in stream 0. Otherwise it is the end of stream 0 rounded up to
    // 16, so the data size can exceed vertex count times vertex size.
    uint32_t stream1Offset;
    uint32_t dataSize;
};

TEST(VertexDataTest, LayoutIsComputedFromMaskCountLayoutAndTable)
{
    // With table 0 a full vertex is 12 + 12 + 4 + 8 + 8 + 16 = 60 bytes. The skinned layout splits
    // it into 40 (position, normal, tangent) and 20 (colour, two UVs). With three vertices stream
    // 1 starts at 128, and 128 + 3 x 20 gives 188.
    const LayoutCase cases[] = {
        {"default", 4, &kDefaultVertexStreamLayout, 0, {60, 0}, 0, 240},
        {"skinned", 4, &kSkinnedVertexStreamLayout, 0, {40, 20}, 160, 240},
        // 3 x 40 = 120 is rounded up to the next multiple of 16.
        {"skinned, 3 vertices", 3, &kSkinnedVertexStreamLayout, 0, {40, 20}, 128, 188},
        // Half normals and tangents take 8 bytes each, byte ones 4; UVs are half in both.
        {"table 1", 4, &kDefaultVertexStreamLayout, 1, {12 + 8 + 4 + 4 + 4 + 8, 0}, 0, 4 * 40},
        {"table 2", 4, &kDefaultVertexStreamLayout, 2, {12 + 4 + 4 + 4 + 4 + 4, 0}, 0, 4 * 32},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        VertexData data;
        data.UpdateStreams(kAllVertexChannelsMask, c.vertexCount, *c.layout, GetVertexChannelFormatTable(c.table));
        EXPECT_EQ(data.GetStream(0).stride, c.strides[0]);
        EXPECT_EQ(data.GetStream(1).stride, c.strides[1]);
        EXPECT_EQ(data.GetStream(1).offset, c.stream1Offset);
        EXPECT_EQ(data.GetDataSize(), c.dataSize);
        EXPECT_EQ(data.GetChannelMask(), kAllVertexChannelsMask);
        EXPECT_EQ(data.GetVertexSize(), c.strides[0] + c.strides[1]);
    }

    VertexData single;
    single.UpdateStreams(kAllVertexChannelsMask, 4, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(0));
    // Each offset is the sum of the sizes before it: colour at 24 takes 4 bytes, so UV0 starts at
    // 28, and the 16-byte tangent at 44 ends the vertex at 60.
    const uint8_t offsets[kVertexChannelCount] = {0, 12, 24, 28, 36, 44};
    for (int c = 0; c < kVertexChannelCount; ++c)
        EXPECT_EQ(single.GetChannel(c).offset, offsets[c]) << "channel " << c;

    // Channels no stream takes are dropped; absent channels are all zero.
    VertexData partial;
    const VertexStreamLayout onlyPositions = {{1, 0, 0, 0}};
    // The mask asks for positions and normals (0x3), but the layout's only stream takes bit 0, so
    // the resulting mask is 1.
    partial.UpdateStreams(0x3, 2, onlyPositions, GetVertexChannelFormatTable(0));
    EXPECT_EQ(partial.GetChannelMask(), 1u);
    EXPECT_EQ(partial.GetChannel(kVertexChannelNormal), ChannelInfo());
}

void FillFloats(VertexData& data, int channel, const std::vector<float>& values, int dimension)
{
    // The cursor steps by the stream's stride, so the same loop serves interleaved and split
    // layouts. The channel must hold floats of the given dimension, and values must have vertex
    // count times dimension entries, because nothing here checks either.
    StrideIterator<float> cursor = data.GetChannelCursor<float>(channel);
    for (uint32_t v = 0; v < data.GetVertexCount(); ++v)
        memcpy(&cursor[v], &values[v * dimension], dimension * sizeof(float));
}

TEST(VertexDataTest, ResizeKeepsSharedChannelsAndVerticesAcrossLayouts)
{
    VertexData data;
    // 0x9 is position plus UV0, both interleaved in stream 0. The next resize moves UV0 to stream
    // 1, so its values have to be copied channel by channel rather than as one block.
    ASSERT_TRUE(data.Resize(3, 0x9, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(0)));
    FillFloats(data, kVertexChannelPosition, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 3);
    FillFloats(data, kVertexChannelUV0, {0.5F, 0.25F, 1, 2, 3, 4}, 2);

    // Grow into two streams and add normals: positions and UVs of the three old vertices stay.
    ASSERT_TRUE(data.Resize(5, 0xB, kSkinnedVertexStreamLayout, GetVertexChannelFormatTable(0)));
    EXPECT_EQ(data.GetPositions()[2], Vector3f(7, 8, 9));
    EXPECT_EQ(data.GetUV(0)[0], Vector2f(0.5F, 0.25F));
    EXPECT_EQ(data.GetUV(0)[2], Vector2f(3, 4));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data.GetBuffer()) % 32, 0u);

    // Same layout, fewer vertices.
    ASSERT_TRUE(data.Resize(2, 0xB, kSkinnedVertexStreamLayout, GetVertexChannelFormatTable(0)));
    EXPECT_EQ(data.GetPositions()[1], Vector3f(4, 5, 6));
    EXPECT_EQ(data.GetUV(0)[1], Vector2f(1, 2));
}

TEST(VertexDataTest, HalfAndByteChannelsConvertIntoFloats)
{
    EXPECT_EQ(HalfToFloat(0x3C00), 1.0F);
    // Negative zero compares equal to 0, so this check alone would miss a lost sign; the signbit
    // check after it covers that.
    EXPECT_EQ(HalfToFloat(0x8000), 0.0F);
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    // The smallest subnormal half is 2^-24, which a float holds exactly, so exact equality is
    // valid.
    EXPECT_EQ(HalfToFloat(0x0001), std::ldexp(1.0F, -24));
    EXPECT_EQ(HalfToFloat(0x7C00), INFINITY);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
    EXPECT_EQ(HalfToFloat(0xC000), -2.0F);

    // Half normals (dimension 4) into float normals (dimension 3); byte tangents into floats.
    VertexData half, floats;
    half.Resize(1, 0x23, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(1));
    floats.Resize(1, 0x23, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(0));
    // These halves are 1, -1, 0.5 and 1. The fourth has no place in a three-component normal and
    // is dropped.
    const uint16_t normal[4] = {0x3C00, 0xBC00, 0x3800, 0x3C00};
    memcpy(half.GetChannelCursor<uint8_t>(kVertexChannelNormal).pointer, normal, 8);
    CopyChannelsBetween(1, VertexChannelBit(kVertexChannelNormal), half, floats);
    EXPECT_EQ(floats.GetNormals()[0], Vector3f(1, -1, 0.5F));

    VertexData bytes;
    bytes.Resize(1, 0x23, kDefaultVertexStreamLayout, GetVertexChannelFormatTable(2));
    // Bytes 0 to 255 spread over -1 to 1: 255 gives 1, 0 gives -1, and 128 gives 128 / 255 x 2 -
    // 1, about 0.0039. No byte lands exactly on 0, hence the tolerance for z.
    const uint8_t tangent[4] = {255, 0, 128, 255};
    memcpy(bytes.GetChannelCursor<uint8_t>(kVertexChannelTangent).pointer, tangent, 4);
    CopyChannelsBetween(1, VertexChannelBit(kVertexChannelTangent), bytes, floats);
    const Vector4f t = floats.GetTangents()[0];
    EXPECT_EQ(t.x, 1.0F);
    EXPECT_EQ(t.y, -1.0F);
    EXPECT_NEAR(t.z, 0.0039F, 1e-4F);

    // Float into half is not supported: logged, the destination left as it was, other channels copied.
    FillFloats(floats, kVertexChannelPosition, {7, 8, 9}, 3);
    // The 0xAB fill is a marker: if the refused conversion wrote to the normal, its first byte
    // would change.
    memset(half.GetChannelCursor<uint8_t>(kVertexChannelNormal).pointer, 0xAB, 8);
    ObjectLog log;
    // 0x3 asks for both positions and normals, so one call shows that a refused channel does not
    // stop the supported one.
    CopyChannelsBetween(1, 0x3, floats, half);
    EXPECT_TRUE(log.Contains("Unsupported conversion of vertex formats"));
    EXPECT_EQ(half.GetChannelCursor<uint8_t>(kVertexChannelNormal)[0], 0xAB);
    EXPECT_EQ(half.GetPositions()[0], Vector3f(7, 8, 9));
}

TEST(VertexDataTest, TransferRecomputesTheLayoutAndDefaultsWithoutStreams)
{
    VertexData data;
    data.Resize(2, 0x9, kSkinnedVertexStreamLayout, GetVertexChannelFormatTable(0));
    FillFloats(data, kVertexChannelPosition, {1, 2, 3, 4, 5, 6}, 3);
    FillFloats(data, kVertexChannelUV0, {7, 8, 9, 10}, 2);
    std::vector<uint8_t> bytes = WriteField(data);
    // 4 + 4 + (4 + 24) + (4 + 48) + 4 + data size (rounded to 4).
    EXPECT_EQ(bytes.size(), 92u + ((data.GetDataSize() + 3) & ~3u));

    VertexData read;
    ASSERT_TRUE(ReadField(bytes, read));
    EXPECT_EQ(read.GetStreamLayout().channelMasks[1], 0x8u);
    EXPECT_EQ(read.GetPositions()[1], Vector3f(4, 5, 6));
    EXPECT_EQ(read.GetUV(0)[1], Vector2f(9, 10));
    EXPECT_TRUE(read.IsLayoutInsideData());

    // Stored offsets and strides are never used: damage them, the layout comes out the same.
    bytes[8 + 4 + 4 * kVertexChannelCount + 4 + 4] = 200;
    VertexData damaged;
    ASSERT_TRUE(ReadField(bytes, damaged));
    EXPECT_EQ(damaged.GetStream(0).offset, 0u);

    // No stream information: the single default stream from m_CurrentChannels and table 0.
    LayoutBytes old;
    old.U32(0x1).U32(1).U32(6);
    for (int i = 0; i < 6; ++i)
        old.U32(0);
    // Zero streams, then 12 data bytes holding the floats 1, 2 and 3, which is one position.
    old.U32(0).U32(12).U32(0x3F800000).U32(0x40000000).U32(0x40400000);
    VertexData legacy;
    ASSERT_TRUE(ReadField(old.Get(), legacy));
    EXPECT_EQ(legacy.GetStream(0).channelMask, 1u);
    EXPECT_EQ(legacy.GetPositions()[0], Vector3f(1, 2, 3));

    // A byte count too small for the layout is read, and caught before use.
    LayoutBytes shortData;
    // 100 vertices of 12-byte positions need 1200 bytes, but only 12 are stored. Reading still
    // succeeds, so callers have to ask IsLayoutInsideData before touching vertices.
    shortData.U32(0x1).U32(100).U32(0).U32(0).U32(12).U32(0).U32(0).U32(0);
    VertexData tooShort;
    ASSERT_TRUE(ReadField(shortData.Get(), tooShort));
    EXPECT_FALSE(tooShort.IsLayoutInsideData());
}

TEST(VertexDataTest, TransformVerticesWritesPackedChannelsWithUnscaledNormals)
{
    VertexData data;
    data.Resize(1, kAllVertexChannelsMask, kSkinnedVertexStreamLayout, GetVertexChannelFormatTable(0));
    data.GetPositions()[0] = Vector3f(1, 2, 3);
    data.GetNormals()[0] = Vector3f(0, 1, 0);
    data.GetColors()[0] = ColorRGBA32(1, 2, 3, 4);
    data.GetUV(0)[0] = Vector2f(0.5F, 0.75F);
    data.GetUV(1)[0] = Vector2f(0.25F, 0.125F);
    data.GetTangents()[0] = Vector4f(1, 0, 0, -1);

    Matrix4x4f matrix;
    // Scale 2 and then a shift of 10 along x take (1, 2, 3) to (12, 4, 6). The normal still comes
    // out with length 1, and the tangent keeps its w of -1.
    matrix.SetScale(Vector3f(2, 2, 2));
    matrix.Get(0, 3) = 10;
    const VertexChannelCursors cursors = GetVertexChannelCursors(data);
    // 60 bytes are exactly the 15 floats of the output array; a larger vertex would run past its
    // end, so the test stops here on a mismatch.
    ASSERT_EQ(TransformedVertexSize(cursors), 60u);
    float out[15];
    TransformVertices(cursors, out, matrix, 1, true);
    const float expected[15] = {12, 4, 6, 0, 1, 0, 0, 0.5F, 0.75F, 0.25F, 0.125F, 1, 0, 0, -1};
    // Slot 6 holds the four packed colour bytes, which mean nothing as a float. It is skipped here
    // and compared as a colour afterwards.
    for (int i = 0; i < 15; ++i)
        if (i != 6)
        {
            EXPECT_EQ(out[i], expected[i]) << "float " << i;
        }
    ColorRGBA32 color;
    memcpy(static_cast<void*>(&color), &out[6], 4);
    EXPECT_EQ(color, ColorRGBA32(1, 2, 3, 4));
}
} // namespace
