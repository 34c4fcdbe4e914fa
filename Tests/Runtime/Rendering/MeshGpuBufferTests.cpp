// Meshes drawn from their device buffers on the real OpenGL ES 2.0 device: what is uploaded
// when, what a shader's wanted channels add, and what survives lost buffers.
#include "Runtime/Core/Object.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Tests/Runtime/GraphicsDevice/DrawTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

namespace
{
// One bit per vertex channel, so that the wanted channels can be or-ed together and compared with
// the mask that GetUploadedChannels returns.
constexpr uint32_t kPosition = 1u << kVertexChannelPosition;
constexpr uint32_t kNormal = 1u << kVertexChannelNormal;
constexpr uint32_t kColor = 1u << kVertexChannelColor;
constexpr uint32_t kUV0 = 1u << kVertexChannelUV0;
constexpr uint32_t kUV1 = 1u << kVertexChannelUV1;

// Binds each channel whose bit is set to its default shader input. A channel left out stays
// unbound, so a draw with this map does not read it even if the buffer holds it.
VertexChannelMap MapOf(uint32_t channels)
{
    VertexChannelMap map;
    for (int channel = 0; channel < kGfxChannelCount; ++channel)
        if (channels & GfxChannelBit(channel))
            map.Bind(channel, GetVertexChannelDefaultInput(channel));
    return map;
}

// Vertex and index buffer uploads counted by the device.
struct Uploads
{
    int vertices, indices;
    // The comparison and the stream operator below let EXPECT_EQ compare both counts at once and
    // print them when they differ.
    bool operator==(const Uploads&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Uploads& u)
{
    return out << "{" << u.vertices << " vertex, " << u.indices << " index uploads}";
}

class MeshGpuBufferTest : public DrawTest
{
protected:
    // The hooks in place are remembered before the mesh hooks replace them; in the other order
    // TearDown would put back the wrong ones.
    void SetUp() override
    {
        DrawTest::SetUp();
        previousHooks = GetMeshBufferHooks();
        InstallMeshGpuBufferHooks();
    }
    void TearDown() override
    {
        // The meshes go while the device is still open, as destroying a mesh also deletes its
        // device buffer.
        for (Mesh* mesh : m_Meshes)
            DestroyObjectNow(mesh);
        // The start-up installed hooks for every test of the program: they stay.
        SetMeshBufferHooks(previousHooks);
        DrawTest::TearDown();
    }

    MeshBufferHooks* previousHooks = nullptr;

    // A full-screen quad of two triangles, with colours when given.
    Mesh* MakeQuad(const ColorRGBA32* colors = nullptr)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        // Registered as soon as it exists, so TearDown destroys it even when an ASSERT ends the
        // test early.
        m_Meshes.push_back(mesh);
        const Vector3f positions[4] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
        mesh->SetVertices(positions, 4);
        if (colors != nullptr)
            mesh->SetColors32(colors, 4);
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles);
        return mesh;
    }

    // Returns the uploads since the last call or ClearStats and starts the count again. The
    // numbers are copied before clearing because s refers to the device's own statistics.
    Uploads TakeUploads()
    {
        const GfxDeviceStats::DrawStats& s = device->GetFrameStats().GetDrawStats();
        const Uploads uploads{int(s.vboUploads), int(s.ibUploads)};
        ClearStats();
        return uploads;
    }

    // Draws the quad from its buffer (positions and colours) and reads the centre pixel.
    Pixel DrawQuad(VBO& vbo)
    {
        // The reset also wipes the last picture; without it a draw that did nothing would read the
        // colour of the draw before.
        ResetDrawingState();
        // Six indices and four vertices are the counts of MakeQuad, so only a buffer filled from
        // such a quad can be drawn here.
        vbo.DrawVBO(MapOf(kPosition | kColor), 0, 6, kPrimitiveTriangles, 0, 4);
        return ReadPixel(kWidth / 2, kHeight / 2);
    }

    std::vector<Mesh*> m_Meshes;
};
} // namespace

// Follows one mesh and its one buffer through a series of changes, comparing at each step the
// number of uploads and the colour drawn.
TEST_F(MeshGpuBufferTest, UploadsOnlyWhatChangedSinceTheLastRequest)
{
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    const ColorRGBA32 green[4] = {{0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}, {0, 255, 0, 255}};
    Mesh* mesh = MakeQuad(red);
    // Drops what building the quad may have counted, so the next count belongs to the first
    // request alone.
    TakeUploads();
    VBO* vbo = GetMeshSharedVBO(*mesh, kPosition | kColor);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(TakeUploads(), (Uploads{1, 1}));
    EXPECT_EQ(DrawQuad(*vbo), (Pixel{255, 0, 0, 255}));

    // The steps run in order on the same mesh and build on each other: once the second has made
    // the colours green, the later ones expect green too.
    struct Step
    {
        const char* what;
        std::function<void()> change;
        Uploads expected;
        Pixel drawn;
    } steps[] = {
        {"nothing changed", [] {}, {0, 0}, {255, 0, 0, 255}},
        {"colours changed", [&] { mesh->SetColors32(green, 4); }, {1, 0}, {0, 255, 0, 255}},
        {"indices changed", [&] {
             // The same two triangles with their corners in another order: the index data changes
             // while the picture stays the same.
             const int32_t triangles[6] = {0, 2, 1, 0, 3, 2};
             mesh->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles);
         }, {0, 1}, {0, 255, 0, 255}},
        {"buffers lost", [&] { vbo->MarkBuffersLost(); }, {1, 1}, {0, 255, 0, 255}},
    };
    for (const Step& step : steps)
    {
        step.change();
        // Discards what the change itself may have counted, so that the expectation covers only
        // the request that follows.
        TakeUploads();
        VBO* again = GetMeshSharedVBO(*mesh, kPosition | kColor);
        // The buffer has to be refilled in place. The pointer is used again by the draw below and
        // by the step that marks the buffers lost, so a new object would leave it stale.
        ASSERT_EQ(again, vbo) << step.what;
        EXPECT_EQ(TakeUploads(), step.expected) << step.what;
        EXPECT_EQ(DrawQuad(*vbo), step.drawn) << step.what;
    }
}

// The uploaded channels are the union of all requests so far: position and UV0, then position and
// normal, gives position, normal and UV0.
TEST_F(MeshGpuBufferTest, WantedChannelsWidenTheUploadAndNeverShrinkIt)
{
    Mesh* mesh = MakeQuad();
    const Vector3f normals[4] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetNormals(normals, 4);
    mesh->SetUV(0, uvs, 4);
    ASSERT_NE(GetMeshSharedVBO(*mesh, kPosition | kUV0), nullptr);
    EXPECT_EQ(mesh->GetUploadedChannels(), kPosition | kUV0);
    TakeUploads();
    GetMeshSharedVBO(*mesh, kPosition | kNormal);
    EXPECT_EQ(mesh->GetUploadedChannels(), kPosition | kNormal | kUV0);
    // A wider vertex layout needs the vertices sent again, in one upload, but leaves the index
    // buffer as it was.
    EXPECT_EQ(TakeUploads(), (Uploads{1, 0}));
    // Fewer channels than uploaded: nothing to send.
    GetMeshSharedVBO(*mesh, kPosition);
    EXPECT_EQ(TakeUploads(), (Uploads{0, 0}));
    // No channels asked for means the positions.
    GetMeshSharedVBO(*mesh, 0);
    EXPECT_EQ(TakeUploads(), (Uploads{0, 0}));
}

// Asking for colours adds the channel to the mesh itself, not only to the upload, so a request can
// change the mesh's vertex data.
TEST_F(MeshGpuBufferTest, ColoursWantedFromAMeshWithoutThemAreOpaqueWhiteAndStay)
{
    Mesh* mesh = MakeQuad();
    ASSERT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelColor));
    VBO* vbo = GetMeshSharedVBO(*mesh, kPosition | kColor);
    ASSERT_NE(vbo, nullptr);
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kVertexChannelColor));
    EXPECT_EQ(DrawQuad(*vbo), (Pixel{255, 255, 255, 255}));
    // GetColors32 writes one colour per vertex into the caller's memory, so the vector needs the
    // quad's four entries beforehand.
    std::vector<ColorRGBA32> colors(4);
    mesh->GetColors32(colors.data());
    EXPECT_EQ(colors[3], ColorRGBA32(255, 255, 255, 255));
}

// Looks at the record that describes the vertices to the device, without creating a buffer.
TEST_F(MeshGpuBufferTest, TheSecondTextureCoordinatesReadTheFirstWhenAbsent)
{
    Mesh* mesh = MakeQuad();
    VertexBufferData record;
    GetMeshVertexBufferData(*mesh, record, kPosition);
    EXPECT_EQ(record.channels[kVertexChannelUV1].dimension, 0) << "no UV0: nothing aliased";
    const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->SetUV(0, uvs, 4);
    GetMeshVertexBufferData(*mesh, record, kPosition | kUV1);
    const VertexChannelInfo& uv0 = record.channels[kVertexChannelUV0];
    const VertexChannelInfo& uv1 = record.channels[kVertexChannelUV1];
    // The second coordinates get no memory of their own: their entry names the same stream, offset
    // and dimension as the first.
    EXPECT_EQ(uv1.dimension, uv0.dimension);
    EXPECT_EQ(uv1.offset, uv0.offset);
    EXPECT_EQ(uv1.stream, uv0.stream);
    // The stream's mask has to name UV1 as well as the channel entry, so that the two descriptions
    // agree.
    EXPECT_NE(record.streams[uv0.stream].channelMask & kUV1, 0u);
    EXPECT_FALSE(mesh->GetVertexData().HasChannel(kVertexChannelUV1)) << "the mesh itself is unchanged";
    EXPECT_EQ(record.vertexCount, 4u);
    // The record points into the mesh's own vertex memory and holds no copy, so it is good only
    // until that memory is replaced.
    EXPECT_EQ(record.data, mesh->GetVertexData().GetBuffer());
}

TEST_F(MeshGpuBufferTest, AMeshWithoutIndicesHasNoBuffer)
{
    Mesh* mesh = MakeQuad();
    ASSERT_NE(GetMeshSharedVBO(*mesh, kPosition), nullptr);
    // Zero indices empties the index buffer while the four vertices stay.
    mesh->SetIndicesFromScript(nullptr, 0, 0, kPrimitiveTriangles);
    ASSERT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_EQ(GetMeshSharedVBO(*mesh, kPosition), nullptr);
    // The buffer made before is dropped as well, not merely withheld from the caller; the record
    // that held it remains, with a null pointer.
    EXPECT_EQ(mesh->GetGpuBuffer()->vbo, nullptr);
    VBO* other = device->CreateVBO();
    // Copying reports the missing indices by returning false. The target buffer still belongs to
    // the caller, who deletes it.
    EXPECT_FALSE(CopyMeshToVBO(*mesh, kPosition, *other));
    device->DeleteVBO(other);
}

TEST_F(MeshGpuBufferTest, AwakeUploadsUnskinnedMeshesAndUploadMeshDataDropsReadability)
{
    const ColorRGBA32 blue[4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    Mesh* mesh = MakeQuad(blue);
    // No request is made first: waking the mesh is enough to upload it, with exactly the channels
    // it has.
    mesh->AwakeAfterLoad(0);
    ASSERT_NE(mesh->GetGpuBuffer(), nullptr);
    ASSERT_NE(mesh->GetGpuBuffer()->vbo, nullptr);
    EXPECT_EQ(mesh->GetUploadedChannels(), kPosition | kColor);
    EXPECT_TRUE(mesh->IsReadable());

    // With true the mesh stops being readable once it is uploaded.
    GetMeshBufferHooks()->UploadMeshData(*mesh, true);
    EXPECT_FALSE(mesh->IsReadable());
    // The data stays for the engine: the mesh still draws from its buffer.
    EXPECT_EQ(DrawQuad(*GetMeshSharedVBO(*mesh, kPosition | kColor)), (Pixel{0, 0, 255, 255}));

    // A skinned mesh is uploaded by the renderer that skins it, not at awake.
    Mesh* skinned = MakeQuad(blue);
    // Four influences, one per vertex, are enough to make the mesh count as skinned; their values
    // do not matter here.
    skinned->GetSkin().resize(4);
    skinned->AwakeAfterLoad(0);
    // Having no record at all and having a record without a buffer both mean that nothing was
    // uploaded.
    EXPECT_TRUE(skinned->GetGpuBuffer() == nullptr || skinned->GetGpuBuffer()->vbo == nullptr);
}

TEST_F(MeshGpuBufferTest, DynamicMeshesAndCopiesDrawTheSameAndSyncPointsAreWaitedOnOnce)
{
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    Mesh* mesh = MakeQuad(red);
    // Marked before the first request, so the buffer is created for a mesh already known as
    // dynamic.
    MarkMeshDynamic(*mesh);
    EXPECT_TRUE(IsMeshDynamic(*mesh));
    VBO* vbo = GetMeshSharedVBO(*mesh, kPosition | kColor);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(DrawQuad(*vbo), (Pixel{255, 0, 0, 255}));

    // The copy is a separate buffer that the test creates and deletes itself; the mesh keeps its
    // shared one.
    VBO* copy = device->CreateVBO();
    ASSERT_TRUE(CopyMeshToVBO(*mesh, kPosition | kColor, *copy));
    EXPECT_EQ(DrawQuad(*copy), (Pixel{255, 0, 0, 255}));
    device->DeleteVBO(copy);

    // Recording a sync point leaves the mesh pending, and one wait clears that, so a second wait
    // would have nothing left to wait for.
    RecordMeshSyncPoint(*mesh);
    EXPECT_TRUE(mesh->IsBatchSyncPending());
    mesh->WaitOnRenderThreadUse();
    EXPECT_FALSE(mesh->IsBatchSyncPending());
}

// Three sub-meshes, one per third of the screen from the left: an index past the end or below
// zero draws the last one.
TEST_F(MeshGpuBufferTest, SubMeshDrawsClampTheIndexToTheLastSubMesh)
{
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    m_Meshes.push_back(mesh);
    std::vector<Vector3f> positions;
    for (int third = 0; third < 3; ++third)
    {
        // The screen runs from -1 to 1, so each third is 2/3 wide; the middle one spans -1/3 to
        // 1/3.
        const float left = -1.0f + third * (2.0f / 3.0f), right = left + 2.0f / 3.0f;
        for (const Vector3f& p : {Vector3f(left, -1, 0), Vector3f(right, -1, 0), Vector3f(right, 1, 0), Vector3f(left, 1, 0)})
            positions.push_back(p);
    }
    mesh->SetVertices(positions.data(), positions.size());
    const std::vector<ColorRGBA32> colors(positions.size(), ColorRGBA32{255, 255, 255, 255});
    mesh->SetColors32(colors.data(), colors.size());
    mesh->SetSubMeshCount(3);
    for (int third = 0; third < 3; ++third)
    {
        // Each third owns four vertices in a row, so the last one, with b = 8, uses vertices 8 to
        // 11.
        const int32_t b = third * 4;
        const int32_t triangles[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        ASSERT_TRUE(mesh->SetIndicesFromScript(triangles, 6, size_t(third), kPrimitiveTriangles));
    }
    const VertexChannelMap channels = MapOf(kPosition | kColor);
    // The cleared background is black with alpha 0, which tells an untouched pixel from one drawn
    // in opaque black.
    const Pixel white{255, 255, 255, 255}, black{0, 0, 0, 0};
    struct Case
    {
        int index;
        int drawnThird;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {7, 2}, {-1, 2}, {-2, 2}};
    for (const Case& c : cases)
    {
        // Each case starts from an empty picture, or a third drawn by the case before would still
        // be seen.
        ResetDrawingState();
        DrawMeshSubMesh(channels, *mesh, c.index);
        for (int third = 0; third < 3; ++third)
        {
            // The middle column of the third: with a width of 60 the columns are 10, 30 and 50,
            // well away from the edges between the thirds.
            const int x = third * kWidth / 3 + kWidth / 6;
            EXPECT_EQ(ReadPixel(x, kHeight / 2), third == c.drawnThird ? white : black)
                << "index " << c.index << ", third " << third;
        }
    }

    // Without indices the mesh has no buffer and nothing is drawn.
    Mesh* empty = MakeQuad();
    empty->SetIndicesFromScript(nullptr, 0, 0, kPrimitiveTriangles);
    ResetDrawingState();
    ClearStats();
    DrawMeshSubMesh(channels, *empty, 0);
    // The call count is checked along with the pixel, as a draw that covers nothing would leave
    // the pixel black too.
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 0u);
    EXPECT_EQ(ReadPixel(kWidth / 2, kHeight / 2), black);

    // A mesh without sub-meshes draws nothing from a buffer either.
    Mesh* none = CreateObjectFromCode<Mesh>();
    m_Meshes.push_back(none);
    none->SetSubMeshCount(0);
    ASSERT_EQ(none->GetSubMeshCount(), 0u);
    // The buffer comes from the three-part mesh while the sub-meshes come from the empty one.
    // Clamping to the last of zero sub-meshes would give -1, so the count has to be tested before
    // any sub-mesh is read.
    VBO* vbo = GetMeshSharedVBO(*mesh, kPosition | kColor);
    ASSERT_NE(vbo, nullptr);
    ResetDrawingState();
    ClearStats();
    DrawMeshSubMeshWithVBO(*vbo, *none, channels, 0);
    EXPECT_EQ(device->GetFrameStats().GetDrawStats().calls, 0u);
}

TEST_F(MeshGpuBufferTest, DestroyingAMeshDeletesItsBufferWhateverHooksAreInstalled)
{
    const struct
    {
        const char* what;
        MeshBufferHooks* hooks;
    } cases[] = {{"the mesh hooks", GetMeshBufferHooks()}, {"no hooks", nullptr}};
    for (const auto& c : cases)
    {
        // The live count is compared with its value before the mesh existed, so buffers of other
        // meshes do not matter.
        const size_t before = device->GetLiveVBOCount();
        // Kept out of m_Meshes because the test destroys this mesh itself; TearDown would
        // otherwise destroy it a second time.
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        const Vector3f positions[3] = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
        const int32_t triangle[3] = {0, 1, 2};
        mesh->SetVertices(positions, 3);
        mesh->SetIndicesFromScript(triangle, 3, 0, kPrimitiveTriangles);
        ASSERT_NE(GetMeshSharedVBO(*mesh, kPosition), nullptr) << c.what;
        EXPECT_EQ(device->GetLiveVBOCount(), before + 1) << c.what;
        // The hooks are swapped only around the destruction and put back before the check, so a
        // failed expectation leaves nothing changed for the next case.
        SetMeshBufferHooks(c.hooks);
        DestroyObjectNow(mesh);
        SetMeshBufferHooks(previousHooks);
        EXPECT_EQ(device->GetLiveVBOCount(), before) << c.what;
    }
}

TEST_F(MeshGpuBufferTest, AMeshDrawnOnADeviceThatWentGetsABufferOfTheNewDevice)
{
    const ColorRGBA32 red[4] = {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}};
    Mesh* mesh = MakeQuad(red);
    ASSERT_NE(GetMeshSharedVBO(*mesh, kPosition | kColor), nullptr);
    ASSERT_EQ(device->GetLiveVBOCount(), 1u);

    // The mesh outlives the device it was uploaded to, so its pointer to the old buffer has to be
    // cleared, or the next request would use a buffer that is gone.
    ReopenDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(mesh->GetGpuBuffer()->vbo, nullptr) << "the old device's buffer went with it";
    // Only positions are asked for. The colours return because the mesh remembers which channels
    // it had uploaded, and the red pixel below depends on them.
    VBO* vbo = GetMeshSharedVBO(*mesh, kPosition);
    ASSERT_NE(vbo, nullptr);
    EXPECT_EQ(device->GetLiveVBOCount(), 1u);
    EXPECT_EQ(mesh->GetUploadedChannels() & (kPosition | kColor), kPosition | kColor)
        << "what was uploaded before is uploaded again";
    EXPECT_EQ(DrawQuad(*vbo), (Pixel{255, 0, 0, 255}));
}
