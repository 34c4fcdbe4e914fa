/*
 * Draws the same objects once by plain separate calls and once through the device's batching or
 * skinning, then requires both frames to match pixel for pixel. Small helpers build quads,
 * describe them as vertex buffers and place them; the fixture's Frame resets state and counters,
 * runs a drawing function and returns the display with its call count. A batch is opened with its
 * channels, topology and limits, filled mesh by mesh and then ended, in that order. Limits and bad
 * input are tested through the logged message and through counters that must not move.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Core/Math/SkinningKernels.h"
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/SkinMeshInfo.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
// Sixteen bytes with no padding: the floats fill bytes 0 to 11 and the colour bytes 12 to 15.
// MeshData hard-codes the colour offset of 12, so the two must change together.
struct ColoredVertex
{
    float x, y, z;
    uint8_t color[4];
};

const uint8_t kWhite[4] = {255, 255, 255, 255};
constexpr uint32_t kChannels = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor);

// Describes the vertices without copying them: the result points into the given vector, which must
// stay alive and must not be resized while the description is in use.
VertexBufferData MeshData(const std::vector<ColoredVertex>& vertices)
{
    VertexBufferData data;
    data.channels[kGfxChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kGfxChannelColor] = {0, 12, kChannelFormatColor, 1};
    data.streams[0] = {kChannels, 0, 0, sizeof(ColoredVertex), 0};
    data.data = reinterpret_cast<const uint8_t*>(vertices.data());
    data.vertexCount = static_cast<uint32_t>(vertices.size());
    return data;
}

VertexChannelMap Map()
{
    VertexChannelMap map;
    map.Bind(kGfxChannelVertex, kShaderInputVertex);
    map.Bind(kGfxChannelColor, kShaderInputColor);
    return map;
}

// A small quad mesh around the origin in its own colour; objects place it by their matrix.
std::vector<ColoredVertex> QuadMesh(uint8_t r, uint8_t g, uint8_t b)
{
    const float s = 0.1f;
    return {{-s, -s, 0, {r, g, b, 255}}, {s, -s, 0, {r, g, b, 255}}, {s, s, 0, {r, g, b, 255}}, {-s, s, 0, {r, g, b, 255}}};
}

// Lays the objects out in rows of 16, for example i = 17 is column 1 of row 1, at (-0.78, -0.4).
// The columns are 0.12 apart but a quad is 0.2 wide, so neighbours overlap and a batch that
// changed the object order would show it in the pixels.
Matrix4x4f Placement(int i)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(-0.9f + 0.12f * static_cast<float>(i % 16), -0.8f + 0.4f * static_cast<float>(i / 16), 0));
    return matrix;
}
} // namespace

class BatchingTest : public DrawTest
{
protected:
    static constexpr int kObjects = 48;

    void SetUp() override
    {
        DrawTest::SetUp();
        // Gives each object its own colour, so that a mixed-up mesh is visible. With 48 objects
        // red ends at 40 + 4 * 47 = 228 and green at 255 - 5 * 47 = 20; more than 52 objects would
        // wrap green round.
        for (int i = 0; i < kObjects; ++i)
            meshes.push_back(QuadMesh(static_cast<uint8_t>(40 + 4 * i), static_cast<uint8_t>(255 - 5 * i), 128));
    }

    // The whole display after drawing, and the draw calls it took.
    std::pair<std::vector<Pixel>, int> Frame(const std::function<void()>& draw)
    {
        // Both resets come before the drawing, so neither state nor counts from an earlier frame
        // reach this one.
        ResetDrawingState();
        ClearStats();
        draw();
        // The counters are left as they are afterwards, so a test can go on reading Stats() for
        // its latest Frame. The next Frame wipes them, which is why the tests look at the batched
        // frame last.
        return {ReadPixels(0, 0, kWidth, kHeight), Stats().calls};
    }

    // The reference for the batches: each object has its own buffer, its own world matrix and one
    // draw, so a frame costs exactly kObjects calls.
    void DrawUnbatched(int topology, const std::vector<uint16_t>& indices)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            VBO* vbo = device->CreateVBO();
            vbo->UpdateVertexData(MeshData(meshes[i]));
            vbo->UpdateIndexData({indices.data(), static_cast<uint32_t>(indices.size())});
            device->SetWorldMatrix(Placement(i).m_Data);
            vbo->DrawVBO(Map(), 0, static_cast<uint32_t>(indices.size()), topology, 0, 4);
            device->DeleteVBO(vbo);
        }
    }

    // Filled once in SetUp. Vertex descriptions and sprite colours point straight into these
    // vectors, so they must not grow or shrink during a test.
    std::vector<std::vector<ColoredVertex>> meshes;
};

TEST(AppendStripIndicesTest, StripsAreJoinedByDegenerateIndicesAndPaddedToEvenLength)
{
    uint16_t list[16] = {};
    const uint16_t first[4] = {1, 2, 3, 4}, second[3] = {5, 6, 7};
    // The cursor is the number of indices already in the list; each call writes behind it and
    // returns the new count.
    uint32_t cursor = AppendStripIndices(list, 0, first, 4, true);
    // The join repeats the last index of the first strip and the first index of the second (4 and
    // 5), and the odd length gets one more 7: 4 + 2 + 3 + 1 = 10. Keeping the length even
    // preserves the winding of whatever strip follows.
    cursor = AppendStripIndices(list, cursor, second, 3, true);
    ASSERT_EQ(cursor, 10u);
    const uint16_t expected[10] = {1, 2, 3, 4, 4, 5, 5, 6, 7, 7};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list[i], expected[i]) << i;
    EXPECT_EQ(AppendStripIndices(list, 0, second, 3, false), 3u) << "lists are copied as they are";
}

TEST_F(BatchingTest, DynamicBatchesDrawTheSamePixelsAsSeparateDrawsInOneCall)
{
    for (int topology : {kTopologyTriangles, kTopologyQuads, kTopologyTriangleStrip})
    {
        // The quad's corners run round its outline, so the strip has to cross over with 0, 1, 3, 2
        // to cover the same area as the two triangles.
        const std::vector<uint16_t> indices = topology == kTopologyTriangles ? std::vector<uint16_t>{0, 1, 2, 0, 2, 3}
                                              : topology == kTopologyQuads   ? std::vector<uint16_t>{0, 1, 2, 3}
                                                                             : std::vector<uint16_t>{0, 1, 3, 2};
        const auto [unbatched, unbatchedCalls] = Frame([&] { DrawUnbatched(topology, indices); });
        const auto [batched, batchedCalls] = Frame([&] {
            // Eight indices per object leave room for the largest case: the strips need 48 * 4 +
            // 47 * 2 = 286 and the two triangles per quad need 288, both below 384. A failed
            // ASSERT only leaves the lambda; the comparisons below still run.
            ASSERT_TRUE(device->BeginDynamicBatching(Map(), kChannels, kObjects * 4, kObjects * 8, topology));
            const uint16_t* indexData = indices.data();
            for (int i = 0; i < kObjects; ++i)
                device->DynamicBatchMesh(Placement(i), MeshData(meshes[i]), 0, 4, &indexData, 0,
                                         static_cast<uint32_t>(indices.size()));
            device->EndDynamicBatching(0);
        });
        EXPECT_EQ(unbatchedCalls, kObjects);
        EXPECT_EQ(batchedCalls, 1) << "topology " << topology;
        // These are the counters of the batched frame, as Frame cleared them before drawing it.
        EXPECT_EQ(Stats().batchedCalls, kObjects);
        // A strip of 286 indices has 284 triangles: 96 real ones plus 4 degenerate ones for each
        // of the 47 joins. The other topologies have no joins and give just the 96.
        EXPECT_EQ(Stats().batchedTriangles, 2 * kObjects + (topology == kTopologyTriangleStrip ? 4 * (kObjects - 1) : 0));
        EXPECT_EQ(batched, unbatched) << "topology " << topology;
        // Two blank frames would be equal as well, so one pixel must show that something was
        // drawn.
        EXPECT_NE(unbatched[0], (Pixel{0, 0, 0, 0}));
    }
}

TEST_F(BatchingTest, StaticBatchesDrawTheSamePixelsAsTheirSubMeshesInOneCall)
{
    // One combined buffer with every object's vertices already in world space.
    std::vector<ColoredVertex> combined;
    std::vector<uint16_t> indices;
    for (int i = 0; i < kObjects; ++i)
        for (int v = 0; v < 4; ++v)
        {
            ColoredVertex vertex = meshes[i][v];
            // A static batch takes a single matrix for all of its meshes, so each object's
            // placement has to be applied to the vertices beforehand.
            const Vector3f world = Placement(i).MultiplyPoint3(Vector3f(vertex.x, vertex.y, vertex.z));
            vertex.x = world.x;
            vertex.y = world.y;
            vertex.z = world.z;
            combined.push_back(vertex);
        }
    // All objects share one buffer, so the corners of object i start at vertex 4 * i; the last
    // object uses 188 to 191.
    for (int i = 0; i < kObjects; ++i)
        for (int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<uint16_t>(4 * i + corner));
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(MeshData(combined));
    vbo->UpdateIndexData({indices.data(), static_cast<uint32_t>(indices.size())});
    const Matrix4x4f identity;

    // The index position is given in bytes, not in indices: 6 indices of 2 bytes make 12 per
    // object. No world matrix is set, since the vertices are already placed, so these draws use
    // what Frame's reset leaves.
    const auto [separate, separateCalls] = Frame([&] {
        for (int i = 0; i < kObjects; ++i)
            vbo->DrawVBO(Map(), static_cast<uint32_t>(12 * i), 6, kTopologyTriangles, static_cast<uint32_t>(4 * i), 4);
    });
    const auto [batched, batchedCalls] = Frame([&] {
        // The vertex buffer is named only in EndStaticBatching, so every range added before it has
        // to refer to that one buffer.
        device->BeginStaticBatching(Map(), kTopologyTriangles);
        const uint16_t* indexData = indices.data();
        for (int i = 0; i < kObjects; ++i)
            device->StaticBatchMesh(static_cast<uint32_t>(4 * i), 4, &indexData, static_cast<uint32_t>(12 * i), 6);
        device->EndStaticBatching(*vbo, identity.m_Data, 0);
    });
    EXPECT_EQ(separateCalls, kObjects);
    EXPECT_EQ(batchedCalls, 1);
    EXPECT_EQ(Stats().batchedTriangles, 2 * kObjects);
    EXPECT_EQ(Stats().batchedVertices, 4 * kObjects);
    EXPECT_EQ(batched, separate);
    device->DeleteVBO(vbo);
}

// Adds the same four vertices again and again, because only the number of indices matters for the
// limit.
TEST_F(BatchingTest, AStaticBatchOfTrianglesFillsItsWholeIndexListAndRefusesMore)
{
    VBO* vbo = device->CreateVBO();
    vbo->UpdateVertexData(MeshData(meshes[0]));
    const std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    vbo->UpdateIndexData({indices.data(), static_cast<uint32_t>(indices.size())});
    const uint16_t* indexData = indices.data();
    const Matrix4x4f identity;
    ClearStats();
    LogCapture log;
    device->BeginStaticBatching(Map(), kTopologyTriangles);
    // 8192 objects of 6 indices: exactly the 49152 the list holds.
    for (int i = 0; i < 8192; ++i)
        device->StaticBatchMesh(0, 4, &indexData, 0, 6);
    // Checked before the extra mesh is added, so that a limit reached too early is not mistaken
    // for the right one.
    EXPECT_FALSE(log.Contains("Static batch is full"));
    device->StaticBatchMesh(0, 4, &indexData, 0, 6);
    EXPECT_TRUE(log.Contains("Static batch is full"));
    device->EndStaticBatching(*vbo, identity.m_Data, 0);
    // The refused mesh adds nothing to the counters, and the batch collected before it is still
    // ended normally.
    EXPECT_EQ(Stats().batchedCalls, 8192);
    EXPECT_EQ(Stats().batchedTriangles, 2 * 8192);
    device->DeleteVBO(vbo);
}

TEST_F(BatchingTest, QuadMeshesAreRebasedAndAFullBatchRefusesMore)
{
    ResetDrawingState();
    // Eight indices are enough for two quads of 4, although 12 are drawn once each quad has become
    // two triangles.
    ASSERT_TRUE(device->BeginDynamicBatching(Map(), kChannels, 8, 8, kTopologyQuads));
    const std::vector<uint16_t> quad = {0, 1, 2, 3};
    const uint16_t* indexData = quad.data();
    ClearStats();
    device->DynamicBatchMesh(Placement(0), MeshData(meshes[0]), 0, 4, &indexData, 0, 4);
    // Both meshes come with indices 0 to 3. The second one's must turn into 4 to 7, or the first
    // quad would be drawn twice and the second not at all.
    device->DynamicBatchMesh(Placement(1), MeshData(meshes[1]), 0, 4, &indexData, 0, 4);
    device->EndDynamicBatching(0);
    EXPECT_EQ(Stats().batchedTriangles, 4) << "2 quads give 12 indices";
    // Pixel (2, 0) lies in the second quad only: drawn in its colour through its rebased indices.
    EXPECT_EQ(ReadPixel(2, 0), (Pixel{44, 250, 128, 255}));
    EXPECT_EQ(Stats().triangles, 4);

    LogCapture log;
    // Room for exactly one quad, so the second mesh breaks both the vertex and the index limit.
    ASSERT_TRUE(device->BeginDynamicBatching(Map(), kChannels, 4, 6, kTopologyTriangles));
    const std::vector<uint16_t> triangles = {0, 1, 2, 0, 2, 3};
    const uint16_t* triangleData = triangles.data();
    device->DynamicBatchMesh(Placement(0), MeshData(meshes[0]), 0, 4, &triangleData, 0, 6);
    device->DynamicBatchMesh(Placement(1), MeshData(meshes[1]), 0, 4, &triangleData, 0, 6);
    EXPECT_TRUE(log.Contains("Dynamic batch is full")) << "a mesh beyond the batch's limits is refused, not overrun";
    // The batch is ended after a refusal too, so that the device is not left with an open one.
    device->EndDynamicBatching(0);
}

TEST_F(BatchingTest, CpuSkinningIntoTheBufferDrawsWhatSkinningHereComputes)
{
    // Created before any skinning and destroyed on the last line. The checks in between are
    // EXPECTs, which carry on after a failure, so a failed check does not skip the clean-up.
    CreateJobScheduler();
    // A strip of 8 quads bent by two bones: bone 0 in place, bone 1 moved up and right.
    struct SkinVertex
    {
        float position[3];
        float normal[3];
    };
    std::vector<SkinVertex> source;
    std::vector<BoneInfluence2> influences;
    // Nine columns of a lower and an upper vertex, 18 in all, stored in the order a strip needs.
    // The weight of bone 1 grows from 0 to 1 along x; column 4 has 0.5 of each bone and so moves
    // by (0.05, 0.45).
    for (int i = 0; i <= 8; ++i)
        for (float y : {-0.9f, -0.5f})
        {
            const float x = -0.9f + 0.2f * static_cast<float>(i);
            source.push_back({{x, y, 0}, {0, 0, 1}});
            const float w = static_cast<float>(i) / 8.0f;
            influences.push_back({{1 - w, w}, {0, 1}});
        }
    alignas(16) Matrix4x4f bones[2];
    // Bone 0 keeps the identity it was constructed with.
    bones[1].SetTranslate(Vector3f(0.1f, 0.9f, 0));

    // The buffer: stream 0 skinned positions and normals, stream 1 the colour.
    const uint32_t count = static_cast<uint32_t>(source.size());
    // The streams lie one after the other: 18 * 24 = 432 bytes of positions and normals, then 72
    // bytes of colours. The offset of stream 1 below relies on this.
    std::vector<uint8_t> bytes(count * (24 + 4));
    memcpy(bytes.data(), source.data(), count * 24);
    for (uint32_t i = 0; i < count; ++i)
        memcpy(bytes.data() + count * 24 + i * 4, kWhite, 4);
    VertexBufferData data;
    data.channels[kGfxChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kGfxChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.channels[kGfxChannelColor] = {1, 0, kChannelFormatColor, 1};
    data.streams[0] = {GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelNormal), 0, 0, 24, 0};
    data.streams[1] = {GfxChannelBit(kGfxChannelColor), count * 24, 0, 4, 0};
    data.data = bytes.data();
    data.vertexCount = count;
    std::vector<uint16_t> strip(count);
    for (uint16_t i = 0; i < count; ++i)
        strip[i] = i;

    VBO* skinned = device->CreateVBO();
    // Skinning rewrites only stream 0, so only that stream is made dynamic; the colours stay as
    // uploaded.
    skinned->SetVertexStreamMode(0, kStreamModeDynamic);
    skinned->UpdateVertexData(data);
    skinned->UpdateIndexData({strip.data(), count});
    SkinMeshInfo skin;
    skin.source = source.data();
    skin.vertexCount = static_cast<int>(count);
    skin.sourceStride = skin.destinationStride = 24;
    skin.hasNormals = true;
    skin.normalOffset = 12;
    skin.bonesPerVertex = 2;
    skin.influences = influences.data();
    skin.boneCount = 2;
    skin.matrices = bones;
    const auto [byDevice, deviceCalls] = Frame([&] {
        // Skinning has to be ended before the draw, because the draw reads the stream that
        // SkinMesh fills.
        device->BeginSkinning(1);
        EXPECT_TRUE(device->SkinMesh(skin, skinned));
        device->EndSkinning();
        skinned->DrawVBO(Map(), 0, count, kTopologyTriangleStrip, 0, count);
    });

    // The same blend written out here, drawn from a static buffer.
    std::vector<uint8_t> expectedBytes = bytes;
    // The weights add up to 1 and bone 0 is the identity, so the blend comes down to moving each
    // point by w1 times the offset of bone 1. The normals stay unskinned here, which cannot show,
    // as Map() does not bind them.
    for (uint32_t i = 0; i < count; ++i)
    {
        const float* p = source[i].position;
        const float w1 = influences[i].weight[1];
        const float moved[3] = {p[0] + w1 * 0.1f, p[1] + w1 * 0.9f, p[2]};
        memcpy(expectedBytes.data() + i * 24, moved, 12);
    }
    data.data = expectedBytes.data();
    VBO* reference = device->CreateVBO();
    reference->UpdateVertexData(data);
    reference->UpdateIndexData({strip.data(), count});
    const auto [byHand, handCalls] = Frame([&] { reference->DrawVBO(Map(), 0, count, kTopologyTriangleStrip, 0, count); });
    EXPECT_EQ(byDevice, byHand);
    // Counts the strip's white pixels, since two empty frames would pass the comparison.
    int lit = 0;
    for (const Pixel& pixel : byHand)
        lit += pixel[0] == 255 ? 1 : 0;
    EXPECT_GT(lit, 10) << "the strip covers part of the display";
    device->DeleteVBO(skinned);
    device->DeleteVBO(reference);
    DestroyJobScheduler();
}

TEST_F(BatchingTest, SpritesBatchIntoThePixelsOfSeparateDrawsInOneCall)
{
    const std::vector<uint16_t> triangles{0, 1, 2, 0, 2, 3};
    const auto [unbatched, unbatchedCalls] = Frame([&] { DrawUnbatched(kTopologyTriangles, triangles); });
    // The batch carries UVs, but Map() binds only position and colour, so its pixels can be
    // compared with the untextured draws.
    constexpr uint32_t kSpriteChannels = kChannels | GfxChannelBit(kGfxChannelTexCoord0);
    const auto [batched, batchedCalls] = Frame([&] {
        ASSERT_TRUE(device->BeginDynamicBatching(Map(), kSpriteChannels, kObjects * 4, kObjects * 6, kTopologyTriangles));
        for (int i = 0; i < kObjects; ++i)
        {
            // Every other sprite comes already placed, without a matrix.
            const Matrix4x4f placement = Placement(i);
            SpriteVertex sprite[4];
            for (int v = 0; v < 4; ++v)
            {
                Vector3f p(meshes[i][v].x, meshes[i][v].y, meshes[i][v].z);
                if (i % 2 == 1)
                    p = placement.MultiplyPoint3(p);
                sprite[v] = {{p.x, p.y, p.z}, {0.5f, 0.5f}};
            }
            // A null matrix means that the positions are used as they are. SpriteVertex has no
            // colour of its own, so one colour is passed for the whole sprite.
            device->DynamicBatchSprite(i % 2 == 0 ? &placement : nullptr, sprite, 4, triangles.data(), 6,
                                       meshes[i][0].color);
        }
        device->EndDynamicBatching(0);
    });
    EXPECT_EQ(batchedCalls, 1);
    EXPECT_EQ(Stats().batchedCalls, kObjects);
    EXPECT_EQ(batched, unbatched);

    // A batch without the sprite channels, and a sprite index past its vertices, are refused.
    const SpriteVertex sprite[4] = {{{-1, -1, 0}, {0, 0}}, {{1, -1, 0}, {1, 0}}, {{1, 1, 0}, {1, 1}}, {{-1, 1, 0}, {0, 1}}};
    // The last index is one past the vertices 0 to 3.
    const uint16_t outside[6] = {0, 1, 2, 0, 2, 4};
    struct Case
    {
        const char* what;
        uint32_t channels;
        const uint16_t* indices;
        const char* message;
    } cases[] = {
        {"no UV channel", kChannels, triangles.data(), "Sprites are batched only with position, colour and UV channels"},
        {"index past the vertices", kSpriteChannels, outside, "Sprite index 4 is outside its 4 vertices"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        const auto [frame, calls] = Frame([&] {
            ASSERT_TRUE(device->BeginDynamicBatching(Map(), c.channels, 4, 6, kTopologyTriangles));
            device->DynamicBatchSprite(nullptr, sprite, 4, c.indices, 6, kWhite);
            device->EndDynamicBatching(0);
        });
        EXPECT_TRUE(log.Contains(c.message)) << c.what << ": " << log.Text();
        EXPECT_EQ(Stats().batchedTriangles, 0) << c.what;
        // The white sprite spans -1 to 1 in both directions, so if it had been drawn, this pixel
        // would not be zero.
        EXPECT_EQ(frame[0], (Pixel{0, 0, 0, 0})) << c.what;
    }
}
