/*
 * Draws small shapes through mesh buffers, dynamic chunks and immediate mode, then checks pixels,
 * counted GL calls, statistics, buffer state and log messages. TopologyCases supplies shapes with
 * the pixels they must and must not cover, MakeVertexData lays them out for a mesh buffer, and
 * DefaultMap connects the channels to shader inputs. A mesh buffer gets its vertex and index data
 * before it is drawn; a chunk goes through GetChunk, writing, ReleaseChunk and DrawChunk in that
 * order. The VertexBufferTest tests run twice, with buffer objects and with client arrays, while
 * those on DrawTest run once.
 */
#include "Runtime/GraphicsDevice/GLES20/GLESCallCounter.h"
#include "Runtime/GraphicsDevice/GLES20/VertexAttribsGLES20.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// 16 bytes without padding, the same as an interleaved vertex of position and colour. Several
// tests copy whole Vertex arrays into chunks and depend on that.
struct Vertex
{
    float x, y, z;
    uint8_t color[4];
};

// A vertex layout: which channels, and whether colour lives in a second stream.
struct Layout
{
    const char* name;
    uint32_t channels;
    bool colorInOwnStream;
};

// Tests further down use entry 0 by index and count on its 16-byte vertex in one stream. Each
// layout needs the vertex and colour channels, because MakeVertexData writes both without checking
// the mask.
const Layout kLayouts[] = {
    {"vertex+colour", GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor), false},
    {"all six channels",
     GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelNormal) |
         GfxChannelBit(kGfxChannelColor) | GfxChannelBit(kGfxChannelTexCoord0) |
         GfxChannelBit(kGfxChannelTexCoord1) | GfxChannelBit(kGfxChannelTangent),
     false},
    {"colour in stream 1", GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor), true},
};

// Owner-side vertex data for the layout: interleaved streams, one byte buffer.
struct OwnedVertices
{
    std::vector<uint8_t> bytes;
    // data.data points into bytes, so the two must stay together and bytes must not be resized.
    // Moving the struct keeps the pointer good; a copy would still point into the original.
    VertexBufferData data;
};

// Works in two passes. The first goes through the channels in index order and gives each the
// running stride of its stream as offset; the second writes position and colour and leaves the
// other channels zero. Position and colour in one stream get offsets 0 and 12 and stride 16; with
// colour apart, the strides are 12 and 4.
OwnedVertices MakeVertexData(const Layout& layout, const std::vector<Vertex>& vertices)
{
    OwnedVertices owned;
    VertexBufferData& data = owned.data;
    int stride0 = 0, stride1 = 0;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
    {
        if (!(layout.channels & GfxChannelBit(channel)))
            continue;
        const bool second = layout.colorInOwnStream && channel == kGfxChannelColor;
        int& stride = second ? stride1 : stride0;
        // The offset is the stride before this channel's size is added to it below.
        data.channels[channel] = {static_cast<uint8_t>(second ? 1 : 0), static_cast<uint8_t>(stride),
                                  static_cast<uint8_t>(GetVertexChannelFormat(channel)),
                                  static_cast<uint8_t>(GetVertexChannelDimension(channel))};
        stride += GetVertexChannelSize(channel);
    }
    const uint32_t count = static_cast<uint32_t>(vertices.size());
    data.streams[0] = {layout.channels & ~(layout.colorInOwnStream ? GfxChannelBit(kGfxChannelColor) : 0u), 0, 0,
                       static_cast<uint8_t>(stride0), 0};
    // The second stream starts right behind the first: with 12-byte positions and 4 vertices, at
    // byte 48.
    if (layout.colorInOwnStream)
        data.streams[1] = {GfxChannelBit(kGfxChannelColor), static_cast<uint32_t>(stride0) * count, 0,
                           static_cast<uint8_t>(stride1), 0};
    owned.bytes.assign(static_cast<size_t>(stride0 + stride1) * count, 0);
    for (uint32_t i = 0; i < count; ++i)
    {
        uint8_t* v0 = owned.bytes.data() + static_cast<size_t>(i) * stride0;
        memcpy(v0 + data.channels[kGfxChannelVertex].offset, &vertices[i].x, 12);
        // In a shared stream the colour is found from the same vertex start as the position; its
        // channel offset makes the difference.
        uint8_t* colorAt = layout.colorInOwnStream ? owned.bytes.data() + data.streams[1].offset + i * stride1 : v0;
        memcpy(colorAt + data.channels[kGfxChannelColor].offset, vertices[i].color, 4);
    }
    // Taken after assign, which allocates the memory.
    data.data = owned.bytes.data();
    data.vertexCount = count;
    return owned;
}

// Binds each channel in the mask to its own default shader input, so the mask should be the one
// the vertices were built with.
VertexChannelMap DefaultMap(uint32_t channels)
{
    VertexChannelMap map;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        if (channels & GfxChannelBit(channel))
            map.Bind(channel, GetVertexChannelDefaultInput(channel));
    return map;
}

const uint8_t kRed[4] = {255, 0, 0, 255};

// The geometry of one topology and the pixels it must cover: a full-screen cover for the
// triangle kinds, row 4 for lines, and two single pixels for points.
struct TopologyCase
{
    const char* name;
    int topology;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    // Pixels that must read opaque red; those in uncovered must read 0, 0, 0, 0, the cleared
    // display.
    std::vector<std::pair<int, int>> covered;
    std::vector<std::pair<int, int>> uncovered;
};

Vertex V(float x, float y)
{
    return {x, y, 0.0f, {kRed[0], kRed[1], kRed[2], kRed[3]}};
}

// Pixel centres in clip space of the 16 x 8 display.
float PixelX(int x)
{
    // Clip space spans 2 units over 16 columns, so column 3 is centred at 3.5 / 8 - 1 = -0.5625.
    return (x + 0.5f) / 8.0f - 1.0f;
}
float PixelY(int y)
{
    return (y + 0.5f) / 4.0f - 1.0f;
}

std::vector<TopologyCase> TopologyCases()
{
    // The four corners and a middle pixel, so that a cover missing either of its triangles fails:
    // (15, 0) lies in the lower right one and (0, 7) in the upper left.
    const std::vector<std::pair<int, int>> corners = {{0, 0}, {15, 0}, {0, 7}, {15, 7}, {8, 4}};
    return {
        {"triangles", kTopologyTriangles, {V(-1, -1), V(1, -1), V(1, 1), V(-1, 1)}, {0, 1, 2, 0, 2, 3}, corners, {}},
        {"triangle strip", kTopologyTriangleStrip, {V(-1, -1), V(1, -1), V(-1, 1), V(1, 1)}, {0, 1, 2, 3}, corners, {}},
        {"quads", kTopologyQuads, {V(-1, -1), V(1, -1), V(1, 1), V(-1, 1)}, {0, 1, 2, 3}, corners, {}},
        {"lines", kTopologyLines, {V(-1, PixelY(4)), V(1, PixelY(4))}, {0, 1}, {{0, 4}, {15, 4}}, {{0, 3}, {0, 5}}},
        {"line strip", kTopologyLineStrip, {V(-1, PixelY(2)), V(0, PixelY(2)), V(1, PixelY(2))}, {0, 1, 2},
         {{1, 2}, {14, 2}}, {{1, 3}}},
        {"points", kTopologyPoints, {V(PixelX(3), PixelY(1)), V(PixelX(12), PixelY(6))}, {0, 1},
         {{3, 1}, {12, 6}}, {{4, 1}, {3, 2}}},
    };
}
} // namespace

// The device on llvmpipe (buffer objects), or told it runs on a GPU that prefers client arrays.
class VertexBufferTest : public DrawTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The renderer name has to be overridden before DrawTest::SetUp, where the device settles its
    // capabilities. The assertion stops a run in which the device did not take the mode that the
    // parameter asks for.
    void SetUp() override
    {
        if (GetParam())
            SetGLRendererNameOverride("Mali-400 MP");
        DrawTest::SetUp();
        ASSERT_EQ(g_DeviceCaps.preferClientArrays, GetParam());
    }

    void ExpectCovered(const TopologyCase& c, const std::string& what)
    {
        for (const auto& [x, y] : c.covered)
            EXPECT_EQ(ReadPixel(x, y), (Pixel{255, 0, 0, 255})) << what << " at " << x << ", " << y;
        for (const auto& [x, y] : c.uncovered)
            EXPECT_EQ(ReadPixel(x, y), (Pixel{0, 0, 0, 0})) << what << " at " << x << ", " << y;
    }
};

INSTANTIATE_TEST_SUITE_P(BufferAndClientArrays, VertexBufferTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ClientArrays" : "Buffers"; });

// Three layouts, static and dynamic, with six topologies make 36 draws for each parameter value,
// each from a buffer of its own.
TEST_P(VertexBufferTest, MeshBuffersDrawEveryTopologyAndLayout)
{
    for (const Layout& layout : kLayouts)
        for (bool dynamic : {false, true})
            for (const TopologyCase& c : TopologyCases())
            {
                // Uncovered pixels are expected to be zero, so the picture of the case before must
                // be gone.
                ResetDrawingState();
                VBO* vbo = device->CreateVBO();
                OwnedVertices owned = MakeVertexData(layout, c.vertices);
                if (dynamic)
                    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
                vbo->SetIndicesDynamic(dynamic);
                vbo->UpdateVertexData(owned.data);
                std::vector<uint16_t> indices = c.indices;
                vbo->UpdateIndexData({indices.data(), static_cast<uint32_t>(indices.size())});
                // The owner's memory changes after the update; the buffer kept its own copies.
                std::fill(indices.begin(), indices.end(), 0xFFFF);
                // If the draw still read the owner's memory, it would find indices of 0xFFFF and
                // vertices without position or colour, and the covered pixels would not be red.
                std::fill(owned.bytes.begin(), owned.bytes.end(), 0);
                vbo->DrawVBO(DefaultMap(layout.channels), 0, static_cast<uint32_t>(c.indices.size()), c.topology, 0,
                             static_cast<uint32_t>(c.vertices.size()));
                ExpectCovered(c, std::string(c.name) + ", " + layout.name + (dynamic ? ", dynamic" : ""));
                EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                device->DeleteVBO(vbo);
            }
}

TEST_P(VertexBufferTest, DynamicChunksDrawEveryRenderModeAndLayout)
{
    DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
    struct ModeCase
    {
        int mode;
        int topology; // the topology case whose geometry and pixels it shares
        bool indexed;
    };
    // Modes without indices pass a count of 0 and take the vertices in order.
    // kDrawIndexedQuadsAsTriangles borrows the triangle case because its caller supplies triangle
    // indices already: 0, 1, 2, 0, 2, 3 for one quad.
    const ModeCase modes[] = {
        {kDrawIndexedTriangles, kTopologyTriangles, true},   {kDrawTriangleStrip, kTopologyTriangleStrip, false},
        {kDrawQuads, kTopologyQuads, false},                 {kDrawIndexedTriangleStrip, kTopologyTriangleStrip, true},
        {kDrawIndexedLines, kTopologyLines, true},           {kDrawIndexedPoints, kTopologyPoints, true},
        {kDrawIndexedQuadsAsTriangles, kTopologyTriangles, true},
    };
    for (const Layout& layout : kLayouts)
    {
        if (layout.colorInOwnStream)
            continue; // chunks are one interleaved stream
        for (const ModeCase& mode : modes)
        {
            TopologyCase c;
            for (const TopologyCase& candidate : TopologyCases())
                if (candidate.topology == mode.topology)
                    c = candidate;
            ResetDrawingState();
            void* vertices = nullptr;
            void* indices = nullptr;
            ASSERT_TRUE(dynamic.GetChunk(layout.channels, static_cast<uint32_t>(c.vertices.size()),
                                         mode.indexed ? static_cast<uint32_t>(c.indices.size()) : 0, mode.mode, &vertices,
                                         &indices));
            const int stride = GetVertexStrideForChannels(layout.channels);
            uint8_t* out = static_cast<uint8_t*>(vertices);
            for (const Vertex& v : c.vertices)
            {
                // Channels the test does not fill, such as normals, are cleared rather than left
                // with whatever the chunk's memory held.
                memset(out, 0, static_cast<size_t>(stride));
                memcpy(out, &v.x, 12);
                // A chunk's channels lie in the same order as in MakeVertexData: colour follows
                // the 12-byte position, or the normal if there is one, so it starts at 12 or 24.
                const int colorOffset = 12 + ((layout.channels & GfxChannelBit(kGfxChannelNormal)) ? 12 : 0);
                memcpy(out + colorOffset, v.color, 4);
                out += stride;
            }
            if (mode.indexed)
                memcpy(indices, c.indices.data(), c.indices.size() * 2);
            // States how much was really written; the counts given to GetChunk reserve the space.
            dynamic.ReleaseChunk(static_cast<uint32_t>(c.vertices.size()),
                                 mode.indexed ? static_cast<uint32_t>(c.indices.size()) : 0);
            dynamic.DrawChunk(DefaultMap(layout.channels));
            ExpectCovered(c, std::string("mode ") + std::to_string(mode.mode) + ", " + layout.name);
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        }
    }
}

// Immediate mode takes no indices, so the loop sends the vertex behind each index: the triangle
// case turns its 4 vertices into 6 calls, the quad case sends 4.
TEST_P(VertexBufferTest, ImmediateModeDrawsEveryPrimitiveKind)
{
    struct Case
    {
        int mode;
        int topology;
    };
    for (const Case mode : {Case{kImmediateTriangles, kTopologyTriangles}, Case{kImmediateTriangleStrip, kTopologyTriangleStrip},
                            Case{kImmediateQuads, kTopologyQuads}, Case{kImmediateLines, kTopologyLines}})
    {
        TopologyCase c;
        for (const TopologyCase& candidate : TopologyCases())
            if (candidate.topology == mode.topology)
                c = candidate;
        ResetDrawingState();
        GLESCallCounter counter;
        device->ImmediateBegin(mode.mode);
        device->ImmediateColor(1, 0, 0, 1);
        for (uint16_t index : c.indices)
            device->ImmediateVertex(c.vertices[index].x, c.vertices[index].y, 0);
        device->ImmediateEnd();
        ExpectCovered(c, "immediate mode " + std::to_string(mode.mode));
        // With client arrays, triangles, strips and lines must upload nothing. Quads make exactly
        // one upload, as ES has no quad primitive and they are drawn through indices.
        if (GetParam())
            EXPECT_EQ(counter.Count("glBufferSubData") + counter.Count("glBufferData"), mode.mode == kImmediateQuads ? 1u : 0u)
                << "client memory needs no vertex upload: " << counter.Describe();
    }
}

TEST_P(VertexBufferTest, AQuadsChunkAboveTheSharedIndicesIsDrawnInPieces)
{
    // 16384 quads: the last four lie beyond the 16380 the shared quad indices cover.
    constexpr uint32_t kQuads = 16384;
    DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
    void* memory = nullptr;
    void* unused = nullptr;
    const uint32_t channels = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor);
    // 16384 x 4 = 65536 vertices, as many as 16-bit indices can tell apart. The shared indices end
    // after 16380 x 4 = 65520, so the second piece has to start at vertex 65520.
    ASSERT_TRUE(dynamic.GetChunk(channels, kQuads * 4, 0, kDrawQuads, &memory, &unused));
    auto* out = static_cast<Vertex*>(memory);
    for (uint32_t q = 0; q < kQuads; ++q)
    {
        // Every quad but the last is degenerate, off to the side; the last covers pixel (8, 4).
        const bool last = q == kQuads - 1;
        // The last quad reaches 0.05 across and 0.1 up from the pixel centre, 0.4 of a pixel each
        // way, so it covers that one centre. It is green and comes at the very end, so the pixel
        // check fails if the second piece is lost or reads from the wrong vertex.
        const float x0 = last ? PixelX(8) - 0.05f : -2.0f, y0 = last ? PixelY(4) - 0.1f : -2.0f;
        const float x1 = last ? PixelX(8) + 0.05f : -2.0f, y1 = last ? PixelY(4) + 0.1f : -2.0f;
        const Vertex corners[4] = {{x0, y0, 0, {0, 255, 0, 255}}, {x1, y0, 0, {0, 255, 0, 255}},
                                   {x1, y1, 0, {0, 255, 0, 255}}, {x0, y1, 0, {0, 255, 0, 255}}};
        memcpy(out + 4 * q, corners, sizeof(corners));
    }
    dynamic.ReleaseChunk(kQuads * 4, 0);
    // Cleared just before the draw, so the two calls and 32768 triangles are this chunk's alone.
    ClearStats();
    dynamic.DrawChunk(DefaultMap(channels));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(ReadPixel(8, 4), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(Stats().calls, 2);
    EXPECT_EQ(Stats().triangles, static_cast<int>(kQuads * 2));
}

namespace
{
// Index counts of the glDrawElements calls made while it lives.
class DrawElementsRecorder
{
public:
    // Puts Record in the device's entry-point table in place of the real function. A GL entry
    // point carries no object, so the real pointer and the counts are static; recorders must
    // therefore not overlap, and a new one starts with an empty list.
    DrawElementsRecorder() : m_Saved(g_GLES.DrawElements)
    {
        s_Real = m_Saved;
        s_Counts.clear();
        g_GLES.DrawElements = &Record;
    }
    ~DrawElementsRecorder() { g_GLES.DrawElements = m_Saved; }
    const std::vector<GLsizei>& Counts() const { return s_Counts; }
    void Reset() { s_Counts.clear(); }

private:
    // Passes the call on after noting its count, so the picture is still drawn and can be read
    // back.
    static void GL_APIENTRY Record(GLenum mode, GLsizei count, GLenum type, const void* indices)
    {
        s_Counts.push_back(count);
        s_Real(mode, count, type, indices);
    }
    static inline PFNGLDRAWELEMENTSPROC s_Real = nullptr;
    static inline std::vector<GLsizei> s_Counts;
    PFNGLDRAWELEMENTSPROC m_Saved;
};
} // namespace

TEST_P(VertexBufferTest, QuadsThatAreNotWholeDrawTwoTrianglesPerWholeQuadOnly)
{
    // Eight vertices first: a quad over the left half and one over the right half, so that the
    // memory behind a later list's sixth vertex holds the right quad's corners. Then six: the
    // left quad again and two vertices of a quad that never ends, which must draw nothing.
    const Vertex eight[8] = {V(-1, -1), V(0, -1), V(0, 1), V(-1, 1), V(0, -1), V(1, -1), V(1, 1), V(0, 1)};
    // Clip-space x = 0 is the border between columns 7 and 8, so the left quad covers columns 0 to
    // 7 and the right one 8 to 15.
    const std::vector<std::pair<int, int>> left = {{0, 0}, {7, 7}, {3, 4}}, right = {{8, 0}, {15, 7}, {12, 1}, {15, 0}};
    auto drawImmediate = [&](int count) {
        device->ImmediateBegin(kImmediateQuads);
        device->ImmediateColor(1, 0, 0, 1);
        for (int i = 0; i < count; ++i)
            device->ImmediateVertex(eight[i].x, eight[i].y, 0);
        device->ImmediateEnd();
    };
    DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
    const uint32_t channels = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor);
    auto drawChunk = [&](int count) {
        void* memory = nullptr;
        void* unused = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(channels, uint32_t(count), 0, kDrawQuads, &memory, &unused));
        memcpy(memory, eight, sizeof(Vertex) * size_t(count));
        dynamic.ReleaseChunk(uint32_t(count), 0);
        dynamic.DrawChunk(DefaultMap(channels));
    };
    for (const bool immediate : {true, false})
    {
        // The two lambdas have different types; wrapping one in std::function gives both branches
        // a common type.
        const std::function<void(int)> draw = immediate ? std::function<void(int)>(drawImmediate) : drawChunk;
        const std::string what = immediate ? "immediate mode" : "dynamic chunk";
        // Fills the vertex memory with both quads. The display is cleared afterwards and the
        // recorder made after that, so neither sees this draw.
        draw(8);
        ResetDrawingState();
        ClearStats();
        DrawElementsRecorder recorder;
        draw(6);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << what;
        // Rounding the index count up, or taking 6 x 6 / 4 = 9, would read into the unfinished
        // quad.
        EXPECT_EQ(recorder.Counts(), std::vector<GLsizei>{6}) << what << ": one whole quad, six indices";
        EXPECT_EQ(Stats().triangles, 2) << what;
        // The vertex statistic counts all that were given, including the two that form no quad.
        EXPECT_EQ(Stats().vertices, 6) << what;
        for (const auto& [x, y] : left)
            EXPECT_EQ(ReadPixel(x, y), (Pixel{255, 0, 0, 255})) << what << " at " << x << ", " << y;
        for (const auto& [x, y] : right)
            EXPECT_EQ(ReadPixel(x, y), (Pixel{0, 0, 0, 0})) << what << " at " << x << ", " << y;

        // Fewer than four vertices are no quad at all.
        recorder.Reset();
        ClearStats();
        draw(3);
        EXPECT_TRUE(recorder.Counts().empty()) << what;
        EXPECT_EQ(Stats().triangles, 0) << what;
    }
}

TEST_P(VertexBufferTest, ChunksWithNothingWrittenDrawNothing)
{
    DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Room for indices is handed out even though no vertices are asked for.
    ASSERT_TRUE(dynamic.GetChunk(GfxChannelBit(kGfxChannelVertex), 0, 6, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_NE(indices, nullptr);
    // Four vertices but no indices: an indexed chunk then has nothing to draw, and the draw must
    // not make a single GL call, not even to set state.
    dynamic.ReleaseChunk(4, 0);
    GLESCallCounter counter;
    dynamic.DrawChunk(DefaultMap(GfxChannelBit(kGfxChannelVertex)));
    EXPECT_EQ(counter.Total(), 0u) << counter.Describe();

    void* noIndices = nullptr;
    ASSERT_TRUE(dynamic.GetChunk(GfxChannelBit(kGfxChannelVertex), 4, 6, kDrawTriangleStrip, &vertices, &noIndices));
    EXPECT_EQ(noIndices, nullptr) << "a strip chunk has no indices";
}

TEST_P(VertexBufferTest, ChunksTooLargeForThirtyTwoBitSizesAreRefused)
{
    DynamicVBO& dynamic = *device->GetDynamicVBOPtr();
    const uint32_t strip = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor) |
                           GfxChannelBit(kGfxChannelTexCoord0); // 24 bytes a vertex
    void* vertices = nullptr;
    void* indices = nullptr;
    // kMaxChunkBytes / 24 rounds down, so one vertex more is the smallest count whose bytes pass
    // the limit. The first and last cases would look small if the product were taken in 32 bits.
    struct Case
    {
        const char* what;
        uint32_t vertices;
        uint32_t indices;
        int mode;
    };
    // 24 x 200,000,000 wraps to 505,032,704 in 32 bits; 2 x 2^31 indices wraps to 0.
    const Case cases[] = {
        {"vertices past the limit", 200000000u, 0, kDrawTriangleStrip},
        {"vertices just past the limit", uint32_t(DynamicVBO::kMaxChunkBytes / 24 + 1), 0, kDrawTriangleStrip},
        {"indices past the limit", 4, 0x80000000u, kDrawIndexedTriangles},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(dynamic.GetChunk(strip, c.vertices, c.indices, c.mode, &vertices, &indices)) << c.what;
        EXPECT_TRUE(log.Contains("is too large")) << c.what << ": " << log.Text();
    }
    // A refusal leaves the buffer working.
    ASSERT_TRUE(dynamic.GetChunk(strip, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
    EXPECT_NE(vertices, nullptr);
    EXPECT_NE(indices, nullptr);
    // Closes the chunk with nothing written, as this test draws nothing.
    dynamic.ReleaseChunk(0, 0);
}

TEST_F(DrawTest, ChunkStatisticsAndRingsFollowTheirRules)
{
    // The cast gives access to the rings and to IsClientArrayMode, which this test needs beyond
    // the DynamicVBO interface.
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(*device->GetDynamicVBOPtr());
    ASSERT_FALSE(dynamic.IsClientArrayMode());
    const uint32_t channels = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor);
    void* vertices = nullptr;
    void* indices = nullptr;
    // 400 vertices are 100 quads, so 200 triangles; the vertex count stays at 400, not the 600
    // indices drawn.
    ASSERT_TRUE(dynamic.GetChunk(channels, 400, 0, kDrawQuads, &vertices, &indices));
    memset(vertices, 0, 400 * 16);
    dynamic.ReleaseChunk(400, 0);
    ClearStats();
    dynamic.DrawChunk(DefaultMap(channels));
    EXPECT_EQ(Stats().triangles, 200);
    EXPECT_EQ(Stats().vertices, 400);

    // Each small chunk takes the next buffer of ring 0, even if it is released without being
    // drawn. After 32 chunks the index is back where it began, wherever that was, so earlier
    // chunks do not disturb the check.
    const int start = dynamic.GetRing(0)->GetNextIndex();
    for (int i = 0; i < 32; ++i)
    {
        ASSERT_TRUE(dynamic.GetChunk(channels, 10, 0, kDrawTriangleStrip, &vertices, &indices));
        dynamic.ReleaseChunk(10, 0);
        EXPECT_EQ(dynamic.GetLastVertexRing(), 0);
    }
    EXPECT_EQ(dynamic.GetRing(0)->GetNextIndex(), start) << "the 33rd small chunk reuses the first buffer";
}

// A chunk binds each of its two buffers once: the ring leaves the buffer it filled bound, and
// the draw finds it there. The next chunk, in the rings' next buffers, draws its own vertices.
TEST_F(DrawTest, AnIndexedChunkBindsEachOfItsBuffersOnce)
{
    DynamicGLES2VBO& dynamic = static_cast<DynamicGLES2VBO&>(*device->GetDynamicVBOPtr());
    ASSERT_FALSE(dynamic.IsClientArrayMode());
    const uint32_t channels = GfxChannelBit(kGfxChannelVertex) | GfxChannelBit(kGfxChannelColor);
    const VertexChannelMap map = DefaultMap(channels);
    // Draws a square 0.8 of a pixel wide and high around one pixel centre, so it colours that
    // pixel alone. The green value tells the two squares apart.
    auto drawSquareAt = [&](int px, int py, uint8_t green) {
        void* vertices = nullptr;
        void* indices = nullptr;
        ASSERT_TRUE(dynamic.GetChunk(channels, 4, 6, kDrawIndexedTriangles, &vertices, &indices));
        const float x0 = PixelX(px) - 0.05f, x1 = PixelX(px) + 0.05f, y0 = PixelY(py) - 0.1f, y1 = PixelY(py) + 0.1f;
        const Vertex corners[4] = {{x0, y0, 0, {0, green, 0, 255}}, {x1, y0, 0, {0, green, 0, 255}},
                                   {x1, y1, 0, {0, green, 0, 255}}, {x0, y1, 0, {0, green, 0, 255}}};
        memcpy(vertices, corners, sizeof(corners));
        const uint16_t triangles[6] = {0, 1, 2, 0, 2, 3};
        memcpy(indices, triangles, sizeof(triangles));
        dynamic.ReleaseChunk(4, 6);
        dynamic.DrawChunk(map);
    };
    GLESCallCounter counter;
    drawSquareAt(8, 4, 255);
    // One bind for the vertices and one for the indices, counted over the whole path from GetChunk
    // to DrawChunk.
    EXPECT_EQ(counter.Count("glBindBuffer"), 2u) << counter.Describe();
    drawSquareAt(3, 2, 128);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(ReadPixel(8, 4), (Pixel{0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(3, 2), (Pixel{0, 128, 0, 255}));
}

TEST_F(DrawTest, MeshBufferEdgeCases)
{
    // 8 quads: 48 indices as triangles, 16 triangles counted.
    std::vector<Vertex> vertices(32, V(0, 0));
    std::vector<uint16_t> indices(32);
    for (uint16_t i = 0; i < 32; ++i)
        indices[i] = i;
    VBO* vbo = device->CreateVBO();
    OwnedVertices owned = MakeVertexData(kLayouts[0], vertices);
    vbo->UpdateVertexData(owned.data);
    vbo->UpdateIndexData({indices.data(), 32});
    ClearStats();
    // The 32 indices form 8 quads of 2 triangles each.
    vbo->DrawVBO(DefaultMap(kLayouts[0].channels), 0, 32, kTopologyQuads, 0, 32);
    EXPECT_EQ(Stats().triangles, 16);

    // A range outside the indices is refused, not read.
    {
        LogCapture log;
        ClearStats();
        // Drawing 32 from a start of 40 runs past the 32 indices stored. The refusal must make no
        // draw call and log a single message.
        vbo->DrawVBO(DefaultMap(kLayouts[0].channels), 40, 32, kTopologyTriangles, 0, 32);
        EXPECT_EQ(Stats().calls, 0);
        EXPECT_EQ(log.Messages().size(), 1u);
    }

    // A channel format without a GL type is left out of the draw, with its error.
    {
        LogCapture log;
        OwnedVertices bad = MakeVertexData(kLayouts[0], vertices);
        // Alters the description after it was built; the vertex bytes stay valid, so the colour
        // format is the one thing wrong with the draw.
        bad.data.channels[kGfxChannelColor].format = 7;
        vbo->UpdateVertexData(bad.data);
        vbo->DrawVBO(DefaultMap(kLayouts[0].channels), 0, 6, kTopologyTriangles, 0, 32);
        EXPECT_TRUE(log.Contains("Vertex channel has invalid type for GLES")) << log.Text();
        // The earlier draw from this buffer used colour, so the attribute must also be switched
        // off here, not just left alone. Bit 1 is the colour attribute.
        EXPECT_EQ(GetEnabledVertexAttributes() & 2u, 0u) << "the colour attribute is not enabled";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
    device->DeleteVBO(vbo);

    // Dynamic data: three buffers, back to one when the stream turns static.
    auto* dynamicVBO = static_cast<GLES2VBO*>(device->CreateVBO());
    std::vector<Vertex> many(125, V(0, 0)); // 2000 bytes
    OwnedVertices big = MakeVertexData(kLayouts[0], many);
    dynamicVBO->SetVertexStreamMode(0, kStreamModeDynamic);
    dynamicVBO->UpdateVertexData(big.data);
    EXPECT_EQ(dynamicVBO->GetVertexBufferCount(), 3);
    dynamicVBO->SetVertexStreamMode(0, kStreamModeStatic);
    dynamicVBO->UpdateVertexData(big.data);
    EXPECT_EQ(dynamicVBO->GetVertexBufferCount(), 1);
    EXPECT_FALSE(dynamicVBO->HasCPUCopy()) << "a static buffer drops its CPU copy";
    device->DeleteVBO(dynamicVBO);
}

TEST_F(DrawTest, SmallDynamicDataDrawsFromClientMemoryOnGPUsThatPreferIt)
{
    // The name has to be set before the device is opened again, since the choice of client memory
    // is made from it.
    SetGLRendererNameOverride("Adreno (TM) 320");
    ReopenDevice();
    auto* vbo = static_cast<GLES2VBO*>(device->CreateVBO());
    std::vector<Vertex> small(62, V(0, 0)); // 992 bytes
    OwnedVertices owned = MakeVertexData(kLayouts[0], small);
    vbo->SetVertexStreamMode(0, kStreamModeDynamic);
    vbo->UpdateVertexData(owned.data);
    // 992 bytes stay in client memory, while the 125 x 16 = 2000 bytes below go into buffers. With
    // no buffer there is nothing to lose, so the buffer does not report itself lost either.
    EXPECT_FALSE(vbo->UsesVertexBuffers());
    EXPECT_FALSE(vbo->IsVertexBufferLost());
    std::vector<Vertex> large(125, V(0, 0));
    OwnedVertices big = MakeVertexData(kLayouts[0], large);
    vbo->UpdateVertexData(big.data);
    EXPECT_TRUE(vbo->UsesVertexBuffers());
    EXPECT_EQ(vbo->GetVertexBufferCount(), 3);
    vbo->MarkBuffersLost();
    EXPECT_TRUE(vbo->IsVertexBufferLost());
    device->DeleteVBO(vbo);
}

TEST(VertexChannelMapTest, DefaultnessFollowsBindAndUnbind)
{
    VertexChannelMap map;
    // TexCoord2 is the tangent's default input, so this binding keeps the map default. Texture
    // coordinate 0 on the input of the second set does not, and unbinding that input makes the map
    // default again, because what counts is the bindings still in place.
    map.Bind(kGfxChannelTangent, kShaderInputTexCoord2);
    EXPECT_TRUE(map.m_IsDefault);
    map.Bind(kGfxChannelTexCoord0, kShaderInputTexCoord1);
    EXPECT_FALSE(map.m_IsDefault);
    // Unbind takes the shader input, not the channel that was bound to it.
    map.Unbind(kShaderInputTexCoord1);
    EXPECT_TRUE(map.m_IsDefault);
    EXPECT_TRUE(map.m_SourceMap & GfxChannelBit(kGfxChannelTexCoord0)) << "the source bit stays";
    EXPECT_EQ(GetVertexChannelIndexFromName("texcoord1"), 4);
    EXPECT_EQ(GetVertexChannelIndexFromName("Tangent"), 5);
    EXPECT_EQ(GetVertexChannelIndexFromName("POSITION"), -1);
}

TEST_P(VertexBufferTest, ARepeatedDrawSetsNoBufferOrLayoutAgain)
{
    VBO* vbo = device->CreateVBO();
    // Entry 0 is the triangle case; the 6 indices and 4 vertices in the draws below are its
    // counts.
    const TopologyCase c = TopologyCases()[0];
    OwnedVertices owned = MakeVertexData(kLayouts[0], c.vertices);
    vbo->UpdateVertexData(owned.data);
    vbo->UpdateIndexData({c.indices.data(), static_cast<uint32_t>(c.indices.size())});
    const VertexChannelMap map = DefaultMap(kLayouts[0].channels);
    vbo->DrawVBO(map, 0, 6, kTopologyTriangles, 0, 4);
    // Made after the first draw, which has to set the state up; the second is the same in map,
    // range and topology, so it needs nothing but the draw call.
    GLESCallCounter counter;
    vbo->DrawVBO(map, 0, 6, kTopologyTriangles, 0, 4);
    EXPECT_EQ(counter.Count("glBindBuffer") + counter.Count("glVertexAttribPointer") +
                  counter.Count("glEnableVertexAttribArray") + counter.Count("glUseProgram"),
              0u)
        << counter.Describe();
    EXPECT_EQ(counter.Count("glDrawElements"), 1u);

    // A buffer made after another was deleted may get its name back: it is bound and pointed at anew.
    device->DeleteVBO(vbo);
    VBO* again = device->CreateVBO();
    // The owner's vertex bytes are still alive and unchanged, so the same description serves the
    // second buffer.
    again->UpdateVertexData(owned.data);
    again->UpdateIndexData({c.indices.data(), static_cast<uint32_t>(c.indices.size())});
    ResetDrawingState();
    again->DrawVBO(map, 0, 6, kTopologyTriangles, 0, 4);
    ExpectCovered(c, "after a buffer was deleted");
    device->DeleteVBO(again);
}
