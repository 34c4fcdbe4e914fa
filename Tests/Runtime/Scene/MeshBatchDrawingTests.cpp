// How renderers draw on the real device: the batch queue of the render loops, the mesh
// renderer's run routine (static-batch runs, small-mesh runs, single draws), property blocks on
// the draw, and per-frame meshes queued from code. Draw calls are counted by the device and
// pixels read back from the framebuffer.
#include "Runtime/Scene/BatchRenderer.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/GfxDeviceDrawing.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/MeshGpuBuffers.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/IntermediateRenderer.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// A one-pass shader drawing `_Color`, reading the vertex attributes named (position always).
std::string ColorShaderText(const std::string& extraAttributes = "")
{
    std::string declarations, uses;
    for (const char* name : {"_glesNormal", "_glesColor", "_glesMultiTexCoord0"})
        if (extraAttributes.find(name) != std::string::npos)
        {
            const bool isNormal = std::string(name) == "_glesNormal";
            declarations += std::string("attribute ") + (isNormal ? "vec3 " : "vec4 ") + name + ";\n";
            uses += std::string(" + 0.0 * ") + name + ".x";
        }
    return "Shader \"Test/Color\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { Cull Off "
           "ZTest Always Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n"
           "#ifdef VERTEX\nattribute vec4 _glesVertex;\n" +
           declarations +
           "uniform mat4 glstate_matrix_mvp;\n"
           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; gl_Position.x = gl_Position.x" +
           uses +
           "; }\n#endif\n"
           "#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nvoid main() { gl_FragColor = _Color; }\n#endif\n\" } } "
           "Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";
}

class MeshBatchDrawingTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(false);
        settings = CreateObjectFromCode<BuildSettings>();
        InstallManager(kBuildSettingsSlot, settings);
        colorShader = MakeShader(ColorShaderText());
        quad = MakeQuadMesh(Vector3f::zero, 1.0F);
        // 16 x 8 pixels over x in [-4, 4], y in [-2, 2].
        camera = SceneDrawing::AddOrthographicCamera(ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // A square of the given size around the centre; with subMeshes > 1 each further sub-mesh is
    // another square, one unit further right.
    static Mesh* MakeQuadMesh(const Vector3f& centre, float size, int subMeshes = 1)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        std::vector<Vector3f> positions;
        const float h = size / 2;
        for (int s = 0; s < subMeshes; ++s)
        {
            const Vector3f c = centre + Vector3f(static_cast<float>(s), 0, 0);
            for (const Vector3f& corner : {Vector3f(-h, -h, 0), Vector3f(h, -h, 0), Vector3f(h, h, 0), Vector3f(-h, h, 0)})
                positions.push_back(c + corner);
        }
        mesh->SetVertices(positions.data(), positions.size());
        const std::vector<Vector2f> uvs(positions.size(), Vector2f(0.5F, 0.5F));
        mesh->SetUV(0, uvs.data(), uvs.size());
        mesh->SetSubMeshCount(subMeshes);
        for (int s = 0; s < subMeshes; ++s)
        {
            const int32_t b = 4 * s;
            const int32_t triangles[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            EXPECT_TRUE(mesh->SetIndicesFromScript(triangles, 6, static_cast<size_t>(s), kPrimitiveTriangles));
        }
        mesh->RecalculateBounds();
        return mesh;
    }

    // Triangles of `vertexCount` vertices (a multiple of 3) over a unit square, with normals,
    // colours and UVs.
    static Mesh* MakeTriangleSoup(uint32_t vertexCount)
    {
        Mesh* mesh = CreateObjectFromCode<Mesh>();
        mesh->Reset();
        std::vector<Vector3f> positions, normals;
        std::vector<Vector2f> uvs;
        std::vector<ColorRGBAf> colors;
        std::vector<int32_t> indices;
        for (uint32_t i = 0; i < vertexCount; ++i)
        {
            const float corner = static_cast<float>(i % 3);
            positions.emplace_back(corner == 1 ? 0.5F : -0.5F, corner == 2 ? 0.5F : -0.5F, 0.0F);
            normals.emplace_back(0.0F, 0.0F, -1.0F);
            uvs.emplace_back(0.0F, 0.0F);
            colors.emplace_back(1.0F, 1.0F, 1.0F, 1.0F);
            indices.push_back(static_cast<int32_t>(i));
        }
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetNormals(normals.data(), normals.size());
        mesh->SetUV(0, uvs.data(), uvs.size());
        mesh->SetColors(colors.data(), colors.size());
        EXPECT_TRUE(mesh->SetIndicesFromScript(indices.data(), indices.size(), 0, kPrimitiveTriangles));
        mesh->RecalculateBounds();
        return mesh;
    }

    Material* ColorMaterial(const ColorRGBAf& color, Shader* shader = nullptr)
    {
        Material* material = Material::CreateMaterial(shader != nullptr ? shader : colorShader, 0);
        material->SetColor(FastPropertyName("_Color"), color);
        return material;
    }

    MeshRenderer* AddRenderer(Mesh* mesh, Material* material, const Vector3f& position,
                              const Vector3f& scale = Vector3f(1, 1, 1))
    {
        return SceneDrawing::AddMeshRenderer("drawn", mesh, material, position, scale);
    }

    // Applies the material's pass and the camera's matrices the way the forward loop does; the
    // device's channel map of the pass.
    VertexChannelMap ApplyPass(Material& material)
    {
        GfxDevice& gfx = GetGfxDevice();
        const Matrix4x4f view = camera->GetWorldToCameraMatrix();
        const Matrix4x4f projection = camera->GetProjectionMatrix();
        gfx.SetProjectionMatrix(projection.m_Data);
        gfx.SetViewMatrix(view.m_Data);
        const float black[4] = {0, 0, 0, 1};
        gfx.Clear(kClearAll, black, 1.0F, 0);
        const Glyphon::VertexChannelMap* channels = material.SetPass(0);
        EXPECT_NE(channels, nullptr);
        VertexChannelMap deviceChannels;
        if (channels != nullptr)
            ToDeviceChannelMap(*channels, deviceChannels);
        return deviceChannels;
    }

    static BatchInstance InstanceOf(MeshRenderer& renderer)
    {
        const TransformInfo& info = renderer.GetTransformInfo();
        BatchInstance instance;
        instance.worldMatrix = info.worldMatrix;
        instance.renderer = &renderer;
        instance.subMeshIndex = renderer.GetSubsetIndex(0);
        instance.transformType = static_cast<int>(info.transformType);
        return instance;
    }

    static GfxDeviceStats::DrawStats& Stats() { return GetGfxDevice().GetFrameStats().GetDrawStats(); }

    // Draws the renderers as one run; the draw calls it took.
    int DrawRun(Material& material, const std::vector<MeshRenderer*>& renderers)
    {
        const VertexChannelMap channels = ApplyPass(material);
        std::vector<BatchInstance> instances;
        for (MeshRenderer* renderer : renderers)
            instances.push_back(InstanceOf(*renderer));
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        MeshRenderer::RenderMultiple(instances.data(), instances.size(), channels);
        return static_cast<int>(Stats().calls);
    }

    int RenderCameras()
    {
        FlushRendererUpdates();
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        RenderAllCameras();
        return static_cast<int>(Stats().calls);
    }

    // Pixel of the world point (x, y) in the camera's view.
    static Pixel PixelAt(float x, float y) { return ReadPixel(static_cast<int>((x + 4) * 2), static_cast<int>((y + 2) * 2)); }

    void Destroy(std::vector<MeshRenderer*>& renderers)
    {
        for (MeshRenderer* renderer : renderers)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
        renderers.clear();
    }

    BuildSettings* settings = nullptr;
    Shader* colorShader = nullptr;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
};

TEST_F(MeshBatchDrawingTest, RunsOfSmallMeshesBatchWithinTheirLimitsAndDrawWhatSingleDrawsDraw)
{
    Material* material = ColorMaterial(ColorRGBAf(1, 0, 0, 1));
    Shader* threeChannels = MakeShader(ColorShaderText("_glesNormal _glesMultiTexCoord0"));
    Shader* fourChannels = MakeShader(ColorShaderText("_glesNormal _glesColor _glesMultiTexCoord0"));
    Mesh* soup300 = MakeTriangleSoup(300);
    Mesh* soup303 = MakeTriangleSoup(303);
    Mesh* compressed = MakeQuadMesh(Vector3f::zero, 1.0F);
    compressed->SetStreamCompression(1);
    struct Case
    {
        const char* what;
        Mesh* mesh;
        Shader* shader;
        std::vector<Vector3f> scales;
        bool dynamicBatching;
        int calls;
    };
    const Vector3f one(1, 1, 1), two(2, 2, 2), stretched(1, 2, 1);
    const Case cases[] = {
        {"two quads", quad, nullptr, {one, one}, true, 1},
        {"five quads", quad, nullptr, {one, one, one, one, one}, true, 1},
        {"one entry", quad, nullptr, {one}, true, 1},
        {"dynamic batching off", quad, nullptr, {one, one}, false, 2},
        {"scale kinds differ", quad, nullptr, {one, two}, true, 2},
        {"uniform scale alike", quad, nullptr, {two, two}, true, 1},
        {"non-uniform, drawn as scaled copies", quad, nullptr, {stretched, stretched, one}, true, 2},
        {"compressed streams", compressed, nullptr, {one, one}, true, 2},
        {"300 vertices, 3 channels", soup300, threeChannels, {one, one}, true, 1},
        {"300 vertices, 4 channels", soup300, fourChannels, {one, one}, true, 2},
        {"303 vertices", soup303, nullptr, {one, one}, true, 2},
    };
    for (const Case& c : cases)
    {
        settings->enableDynamicBatching = c.dynamicBatching;
        Material* drawWith = c.shader != nullptr ? ColorMaterial(ColorRGBAf(1, 0, 0, 1), c.shader) : material;
        std::vector<MeshRenderer*> renderers;
        for (size_t i = 0; i < c.scales.size(); ++i)
            renderers.push_back(AddRenderer(c.mesh, drawWith, Vector3f(-3.0F + 1.5F * static_cast<float>(i), 0, 0), c.scales[i]));
        EXPECT_EQ(DrawRun(*drawWith, renderers), c.calls) << c.what;
        if (c.calls == 1 && c.scales.size() > 1)
        {
            EXPECT_EQ(Stats().batches, 1U) << c.what;
            EXPECT_EQ(Stats().batchedCalls, c.scales.size()) << c.what;
            EXPECT_EQ(Stats().batchedVertices, c.scales.size() * c.mesh->GetVertexCount()) << c.what;
        }
        Destroy(renderers);
    }
}

TEST_F(MeshBatchDrawingTest, ABatchedRunShowsTheSamePixelsAsTheSameDrawsOneByOne)
{
    Material* material = ColorMaterial(ColorRGBAf(0, 1, 0, 1));
    std::vector<MeshRenderer*> renderers;
    const float xs[] = {-3.5F, -2.0F, 0.25F, 2.5F};
    for (float x : xs)
        renderers.push_back(AddRenderer(quad, material, Vector3f(x, 0.5F, 0)));
    ASSERT_EQ(DrawRun(*material, renderers), 1);
    const std::vector<Pixel> batched = ReadPixels(0, 0, kWidth, kHeight);
    settings->enableDynamicBatching = false;
    ASSERT_EQ(DrawRun(*material, renderers), 4);
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), batched);
    int green = 0;
    for (const Pixel& p : batched)
        green += p == Pixel{0, 255, 0, 255} ? 1 : 0;
    EXPECT_EQ(green, 4 * 2 * 2);
}

// The batch copies each mesh's colours from where that mesh keeps them (after its normals when it
// has normals the pass does not read), gives a mesh without colours opaque white ones, and marks
// every mesh it read as in use by the GPU until the batch's sync point is passed. Meshes laid out
// alike follow one another, so that each is read from its own vertices, and a mesh without colours
// follows one that was given them.
TEST_F(MeshBatchDrawingTest, EveryMeshOfABatchShowsItsOwnColoursAndWaitsForTheBatch)
{
    Material* material = Material::CreateMaterial(
        MakeShader("Shader \"Test/VertexColor\" { SubShader { Pass { Cull Off ZTest Always Program \"vp\" { "
                   "SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                   "attribute vec4 _glesColor;\nvarying lowp vec4 v_Color;\nuniform mat4 glstate_matrix_mvp;\n"
                   "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_Color = _glesColor; }\n#endif\n"
                   "#ifdef FRAGMENT\nvarying lowp vec4 v_Color;\nvoid main() { gl_FragColor = v_Color; }\n#endif\n\" } "
                   "} Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }"),
        0);
    struct Case
    {
        bool normals;
        bool colors;
        Pixel shown;
    };
    const Case cases[] = {
        {false, true, Pixel{255, 0, 0, 255}},
        {false, true, Pixel{0, 0, 255, 255}},
        {true, true, Pixel{0, 255, 0, 255}},
        {true, false, Pixel{255, 255, 255, 255}},
        {true, false, Pixel{255, 255, 255, 255}},
        {false, true, Pixel{255, 0, 0, 255}},
    };
    auto centre = [](size_t i) { return -3.5F + 1.4F * static_cast<float>(i); };
    std::vector<MeshRenderer*> renderers;
    std::vector<Mesh*> meshes;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        Mesh* mesh = MakeQuadMesh(Vector3f::zero, 1.0F);
        const uint32_t count = mesh->GetVertexCount();
        if (cases[i].normals)
        {
            const std::vector<Vector3f> normals(count, Vector3f(0, 0, -1));
            mesh->SetNormals(normals.data(), normals.size());
        }
        if (cases[i].colors)
        {
            const Pixel& p = cases[i].shown;
            const std::vector<ColorRGBAf> colors(count, ColorRGBAf(p[0] / 255.0F, p[1] / 255.0F, p[2] / 255.0F, 1));
            mesh->SetColors(colors.data(), colors.size());
        }
        meshes.push_back(mesh);
        renderers.push_back(AddRenderer(mesh, material, Vector3f(centre(i), 0, 0)));
    }
    ASSERT_EQ(DrawRun(*material, renderers), 1);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(PixelAt(centre(i), 0), cases[i].shown) << "mesh " << i;
        EXPECT_TRUE(meshes[i]->IsBatchSyncPending()) << "mesh " << i;
    }
    const std::vector<Pixel> batched = ReadPixels(0, 0, kWidth, kHeight);
    settings->enableDynamicBatching = false;
    ASSERT_EQ(DrawRun(*material, renderers), static_cast<int>(std::size(cases)));
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), batched);
    Destroy(renderers);
}

// Batched meshes are read from memory and get no buffer of their own; drawn singly, the mesh is
// uploaded. Stretched renderers whose pass reads no normals draw their shared mesh under the
// stretch in the matrix: no scaled copy is made, and the one mesh's buffer serves them all.
// A pass reading the second UV set shows it the same batched as drawn singly: from the first set
// on a mesh without a second, past the first set on a mesh with both (the batch copies its
// channels as one block, so such meshes are drawn singly rather than with the wrong set).
TEST_F(MeshBatchDrawingTest, ThePassesSecondUVSetIsTheSameBatchedAsDrawnSingly)
{
    Material* material = Material::CreateMaterial(
        MakeShader("Shader \"Test/SecondUV\" { SubShader { Pass { Cull Off ZTest Always Program \"vp\" { "
                   "SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nattribute vec4 _glesVertex;\n"
                   "attribute vec4 _glesColor;\nattribute vec4 _glesMultiTexCoord1;\nvarying lowp vec4 v_Color;\n"
                   "uniform mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; "
                   "v_Color = vec4(_glesMultiTexCoord1.xy, 0.0, _glesColor.a); }\n#endif\n"
                   "#ifdef FRAGMENT\nvarying lowp vec4 v_Color;\nvoid main() { gl_FragColor = v_Color; }\n#endif\n\" } "
                   "} Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }"),
        0);
    struct Case
    {
        const char* what;
        bool secondSet;
    };
    const Case cases[] = {{"the first set only", false}, {"both sets", true}};
    for (const Case& c : cases)
    {
        std::vector<MeshRenderer*> renderers;
        for (float x : {-2.5F, 0.0F, 2.5F})
        {
            Mesh* mesh = MakeQuadMesh(Vector3f::zero, 1.0F);
            const uint32_t count = mesh->GetVertexCount();
            // Red from the set the pass should read, green from the other.
            const std::vector<Vector2f> red(count, Vector2f(1, 0)), green(count, Vector2f(0, 1));
            mesh->SetUV(0, c.secondSet ? green.data() : red.data(), count);
            if (c.secondSet)
                mesh->SetUV(1, red.data(), count);
            renderers.push_back(AddRenderer(mesh, material, Vector3f(x, 0, 0)));
        }
        DrawRun(*material, renderers);
        for (float x : {-2.5F, 0.0F, 2.5F})
            EXPECT_EQ(PixelAt(x, 0), (Pixel{255, 0, 0, 255})) << c.what << " at " << x;
        const std::vector<Pixel> batched = ReadPixels(0, 0, kWidth, kHeight);
        settings->enableDynamicBatching = false;
        DrawRun(*material, renderers);
        EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), batched) << c.what;
        settings->enableDynamicBatching = true;
        Destroy(renderers);
    }
}

TEST_F(MeshBatchDrawingTest, OnlyMeshesDrawnSinglyGetABufferOfTheirOwn)
{
    Material* material = ColorMaterial(ColorRGBAf(0, 0, 1, 1));
    std::vector<MeshRenderer*> renderers;
    for (float x : {-2.0F, 1.0F})
        renderers.push_back(AddRenderer(quad, material, Vector3f(x, 0, 0), Vector3f(1, 2, 1)));
    auto buffered = [](const Mesh& mesh) { return mesh.GetGpuBuffer() != nullptr && mesh.GetGpuBuffer()->vbo != nullptr; };
    ASSERT_EQ(DrawRun(*material, renderers), 1);
    const std::vector<Pixel> batched = ReadPixels(0, 0, kWidth, kHeight);
    EXPECT_FALSE(buffered(*quad));
    settings->enableDynamicBatching = false;
    ASSERT_EQ(DrawRun(*material, renderers), 2);
    EXPECT_TRUE(buffered(*quad));
    for (MeshRenderer* renderer : renderers)
        EXPECT_FALSE(renderer->HasScaledCopy());
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), batched);
    Destroy(renderers);
}

// A stretched renderer whose pass reads normals draws its scaled copy, remade whenever the scale
// moves, alone or in a batch; when the pass reads no normals or tangents the draw's matrix or the
// batch scales the mesh itself and no copy is made. Batched and single draws must show the same
// pixels, frame after frame, as the scales change.
TEST_F(MeshBatchDrawingTest, StretchedMeshesInABatchDrawWhatTheirScaledCopiesDraw)
{
    Mesh* litQuad = MakeQuadMesh(Vector3f::zero, 1.0F);
    const std::vector<Vector3f> normals(litQuad->GetVertexCount(), Vector3f(0, 0, -1));
    litQuad->SetNormals(normals.data(), normals.size());
    Shader* readsNormals = MakeShader(ColorShaderText("_glesNormal"));
    struct Case
    {
        const char* what;
        Mesh* mesh;
        Shader* shader;
        bool batchMakesCopies;
    };
    const Case cases[] = {
        {"positions only: the matrix or the batch applies the scale", quad, nullptr, false},
        {"normals read: the batch draws the scaled copies", litQuad, readsNormals, true},
    };
    const Vector3f tall(1, 2, 1), wide(2, 1, 1);
    for (const Case& c : cases)
    {
        Material* material = ColorMaterial(ColorRGBAf(0, 1, 0, 1), c.shader);
        std::vector<MeshRenderer*> renderers = {AddRenderer(c.mesh, material, Vector3f(-3, 0, 0), tall),
                                                AddRenderer(c.mesh, material, Vector3f(-1, 0, 0), wide)};
        for (int frame = 0; frame < 2; ++frame)
        {
            settings->enableDynamicBatching = true;
            EXPECT_EQ(RenderCameras(), 1) << c.what << " frame " << frame;
            const std::vector<Pixel> batched = ReadPixels(0, 0, kWidth, kHeight);
            if (frame == 0)
            {
                for (MeshRenderer* renderer : renderers)
                    EXPECT_EQ(renderer->HasScaledCopy(), c.batchMakesCopies) << c.what;
                // Inside the stretched squares, outside where unstretched ones would end.
                EXPECT_EQ(PixelAt(-3, 0.75F), (Pixel{0, 255, 0, 255})) << c.what;
                EXPECT_EQ(PixelAt(-1.75F, 0), (Pixel{0, 255, 0, 255})) << c.what;
                EXPECT_EQ(PixelAt(-1, 0.75F), (Pixel{0, 0, 0, 255})) << c.what;
            }
            settings->enableDynamicBatching = false;
            EXPECT_EQ(RenderCameras(), 2) << c.what << " frame " << frame;
            EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), batched) << c.what << " frame " << frame;
            for (MeshRenderer* renderer : renderers)
                EXPECT_EQ(renderer->HasScaledCopy(), c.batchMakesCopies) << c.what << " drawn singly";
            // The next frame swaps the scales.
            renderers[0]->GetTransform()->SetLocalScale(wide);
            renderers[1]->GetTransform()->SetLocalScale(tall);
        }
        Destroy(renderers);
    }
}

// A mirrored stretch drawn singly with face culling on (the test square shows the camera its
// back, so culling front faces keeps it drawn only while the culling turns with the mirror): the
// stretch in the draw's matrix (no normals read) and in a scaled copy (normals read) show the
// same square.
TEST_F(MeshBatchDrawingTest, AMirroredStretchDrawnSinglyShowsWhatItsScaledCopyShows)
{
    Mesh* litQuad = MakeQuadMesh(Vector3f::zero, 1.0F);
    const std::vector<Vector3f> normals(litQuad->GetVertexCount(), Vector3f(0, 0, -1));
    litQuad->SetNormals(normals.data(), normals.size());
    auto cullingFront = [](std::string text) { return text.replace(text.find("Cull Off"), 8, "Cull Front"); };
    struct Case
    {
        const char* what;
        Shader* shader;
        bool makesCopy;
    };
    const Case cases[] = {
        {"positions only", MakeShader(cullingFront(ColorShaderText())), false},
        {"normals read", MakeShader(cullingFront(ColorShaderText("_glesNormal"))), true},
    };
    std::vector<Pixel> shown[2];
    for (int i = 0; i < 2; ++i)
    {
        Material* material = ColorMaterial(ColorRGBAf(0, 1, 0, 1), cases[i].shader);
        std::vector<MeshRenderer*> renderers = {AddRenderer(litQuad, material, Vector3f(-1, 0, 0), Vector3f(-1, 2, 1))};
        EXPECT_EQ(RenderCameras(), 1) << cases[i].what;
        EXPECT_EQ(renderers[0]->HasScaledCopy(), cases[i].makesCopy) << cases[i].what;
        shown[i] = ReadPixels(0, 0, kWidth, kHeight);
        EXPECT_EQ(PixelAt(-1, 0.75F), (Pixel{0, 255, 0, 255})) << cases[i].what;
        EXPECT_EQ(PixelAt(-1, 1.25F), (Pixel{0, 0, 0, 255})) << cases[i].what;
        Destroy(renderers);
    }
    EXPECT_EQ(shown[0], shown[1]);
}

TEST_F(MeshBatchDrawingTest, RenderersOfOneStaticBatchDrawTheirSubMeshesOfTheCombinedMeshInOneCall)
{
    // Three squares in one combined mesh; the renderers draw sub-meshes 0 and 2, 1 alone.
    Mesh* combined = MakeQuadMesh(Vector3f(-2, 0, 0), 1.0F, 3);
    Mesh* other = MakeQuadMesh(Vector3f(2, -1, 0), 1.0F, 1);
    Material* material = ColorMaterial(ColorRGBAf(0, 0, 1, 1));
    struct Case
    {
        const char* what;
        std::vector<int> subMeshes;
        bool otherBatchBetween;
        bool dynamicBatching;
        int calls;
    };
    const Case cases[] = {
        {"one batch", {0, 2}, false, true, 1},
        {"all three", {0, 1, 2}, false, false, 1},
        {"another batch between", {0, 2}, true, true, 3},
        {"a single member", {1}, false, true, 1},
    };
    for (const Case& c : cases)
    {
        settings->enableDynamicBatching = c.dynamicBatching;
        std::vector<MeshRenderer*> renderers;
        for (int subMesh : c.subMeshes)
        {
            MeshRenderer* renderer = AddRenderer(combined, material, Vector3f(5, 5, 0));
            renderer->SetSubsetIndex(0, subMesh);
            renderers.push_back(renderer);
            if (c.otherBatchBetween && renderers.size() == 1)
            {
                MeshRenderer* between = AddRenderer(other, material, Vector3f::zero);
                between->SetSubsetIndex(0, 0);
                renderers.push_back(between);
            }
        }
        EXPECT_EQ(DrawRun(*material, renderers), c.calls) << c.what;
        // Members draw with the identity (no batch root), where the combined mesh has them.
        for (int s = 0; s < 3; ++s)
        {
            const bool drawn = std::find(c.subMeshes.begin(), c.subMeshes.end(), s) != c.subMeshes.end();
            EXPECT_EQ(PixelAt(-2.0F + static_cast<float>(s), 0), drawn ? (Pixel{0, 0, 255, 255}) : (Pixel{0, 0, 0, 255}))
                << c.what << " sub-mesh " << s;
        }
        Destroy(renderers);
    }
}

TEST_F(MeshBatchDrawingTest, TheQueueDrawsRunsPerKindAndChannelMapAndUnbatchableObjectsAtOnce)
{
    Material* red = ColorMaterial(ColorRGBAf(1, 0, 0, 1));
    std::vector<MeshRenderer*> renderers = {AddRenderer(quad, red, Vector3f(-1, 0, 0)),
                                            AddRenderer(quad, red, Vector3f(1, 0, 0))};
    const VertexChannelMap channels = ApplyPass(*red);
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    {
        BatchRenderer batch;
        for (MeshRenderer* renderer : renderers)
        {
            const BatchInstance instance = InstanceOf(*renderer);
            batch.Add(*renderer, 0, channels, instance.worldMatrix, instance.transformType);
        }
        EXPECT_EQ(batch.GetQueuedCount(), 2U);
        EXPECT_EQ(Stats().calls, 0U);

        // Another renderer kind ends the run: the queued quads are drawn (one batch), then the
        // per-frame renderer, which has no run routine, is drawn at once over the first quad.
        Matrix4x4f at;
        at.SetTranslate(Vector3f(-1, 0, 0));
        MeshIntermediateRenderer* intermediate =
            MeshIntermediateRenderer::Create(at, quad, quad->GetBounds(), red->GetInstanceID(), 0, true, true, 0);
        ASSERT_NE(intermediate, nullptr);
        MaterialPropertyBlockData green;
        green.entries = {{static_cast<uint32_t>(FastPropertyName("_Color").index), 1, 4, 0}};
        green.values = {0, 1, 0, 1};
        intermediate->SetPropertyBlock(&green);
        batch.Add(*intermediate, 0, channels, at, 0);
        EXPECT_EQ(Stats().calls, 2U);
        EXPECT_EQ(Stats().batchedCalls, 2U);
        EXPECT_EQ(batch.GetQueuedCount(), 0U);
        EXPECT_EQ(PixelAt(-1, 0), (Pixel{0, 255, 0, 255}));
        EXPECT_EQ(PixelAt(1, 0), (Pixel{255, 0, 0, 255}));
        delete intermediate;

        // Another channel map ends the run: the first renderer alone is drawn at the change.
        VertexChannelMap moreChannels = channels;
        moreChannels.Bind(kGfxChannelTexCoord0, kShaderInputTexCoord0);
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        const BatchInstance first = InstanceOf(*renderers[0]), second = InstanceOf(*renderers[1]);
        batch.Add(*renderers[0], 0, channels, first.worldMatrix, first.transformType);
        batch.Add(*renderers[1], 0, moreChannels, second.worldMatrix, second.transformType);
        EXPECT_EQ(Stats().calls, 1U);
        EXPECT_EQ(batch.GetQueuedCount(), 1U);
        // A map without the position input is never queued.
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        batch.Flush();
        VertexChannelMap noPosition = channels;
        noPosition.Unbind(kShaderInputVertex);
        batch.Add(*renderers[0], 0, noPosition, first.worldMatrix, first.transformType);
        EXPECT_EQ(batch.GetQueuedCount(), 0U);
    }
    {
        // A queue on storage the caller keeps starts empty whatever the storage held, and draws
        // what it queued by the time it ends.
        std::vector<BatchInstance> storage = {InstanceOf(*renderers[0])};
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        {
            BatchRenderer batch(storage);
            EXPECT_EQ(batch.GetQueuedCount(), 0U);
            const BatchInstance second = InstanceOf(*renderers[1]);
            batch.Add(*renderers[1], 0, channels, second.worldMatrix, second.transformType);
            EXPECT_EQ(batch.GetQueuedCount(), 1U);
        }
        EXPECT_EQ(Stats().calls, 1U);
        EXPECT_TRUE(storage.empty());
    }
    Destroy(renderers);

    // Coordinates generated from object positions: every object is drawn at once, unqueued.
    Shader* texGen = MakeShader("Shader \"Test/TexGen\" { Properties { _MainTex (\"t\", 2D) = \"white\" { TexGen "
                                "ObjectLinear } } SubShader { Pass { Cull Off ZTest Always SetTexture[_MainTex] { "
                                "combine texture } } } }");
    Material* generated = Material::CreateMaterial(texGen, 0);
    Texture2D* white = SceneDrawing::MakeOneColourTexture(ColorRGBAf(1, 1, 1, 1));
    generated->SetTexture(FastPropertyName("_MainTex"), white);
    renderers = {AddRenderer(quad, generated, Vector3f(-1, 0, 0)), AddRenderer(quad, generated, Vector3f(1, 0, 0))};
    const VertexChannelMap texGenChannels = ApplyPass(*generated);
    ASSERT_TRUE(GetGfxDevice().TexGenUsesPositionsOnAnyUnit());
    GetGfxDevice().GetFrameStats().ClearDrawStats();
    BatchRenderer batch;
    for (MeshRenderer* renderer : renderers)
    {
        const BatchInstance instance = InstanceOf(*renderer);
        batch.Add(*renderer, 0, texGenChannels, instance.worldMatrix, instance.transformType);
        EXPECT_EQ(batch.GetQueuedCount(), 0U);
    }
    EXPECT_EQ(Stats().calls, 2U);
    EXPECT_EQ(PixelAt(-1, 0), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(1, 0), (Pixel{255, 255, 255, 255}));
    Destroy(renderers);
}

TEST_F(MeshBatchDrawingTest, PropertyBlocksColourTheirRendererOnlyAndKeepItOutOfOthersBatches)
{
    // Five quads share one material: the first two with one block, the third with another, the
    // fourth with none, the fifth with the first block again.
    Material* material = ColorMaterial(ColorRGBAf(1, 1, 1, 1));
    auto block = [](float r, float g, float b) {
        MaterialPropertyBlockData data;
        data.entries = {{static_cast<uint32_t>(FastPropertyName("_Color").index), 1, 4, 0}};
        data.values = {r, g, b, 1};
        return data;
    };
    const MaterialPropertyBlockData red = block(1, 0, 0), blue = block(0, 0, 1);
    const struct
    {
        float x;
        const MaterialPropertyBlockData* block;
        Pixel expected;
    } quads[] = {
        {-3.5F, &red, {255, 0, 0, 255}},      {-2.0F, &red, {255, 0, 0, 255}},
        {-0.5F, &blue, {0, 0, 255, 255}},     {1.0F, nullptr, {255, 255, 255, 255}},
        {2.5F, &red, {255, 0, 0, 255}},
    };
    std::vector<MeshRenderer*> renderers;
    for (const auto& q : quads)
    {
        MeshRenderer* renderer = AddRenderer(quad, material, Vector3f(q.x, 0, 0));
        renderer->SetPropertyBlock(q.block);
        renderers.push_back(renderer);
    }
    // Drawn in list order (blocks are no sort key): the two reds share a draw, every block
    // change starts another.
    EXPECT_EQ(RenderCameras(), 4);
    for (const auto& q : quads)
        EXPECT_EQ(PixelAt(q.x, 0), q.expected) << q.x;
    // The material is untouched by the blocks.
    EXPECT_EQ(material->GetColor(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));

    // A pass without a program takes its colour from the material's sheet: the block lies over
    // the material while the pass is applied, then the material has its own colour again.
    Shader* fixedFunction = MakeShader("Shader \"Test/Constant\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } "
                                       "SubShader { Pass { Cull Off ZTest Always SetTexture[_Dummy] { constantColor "
                                       "[_Color] combine constant } } } }");
    Material* constant = ColorMaterial(ColorRGBAf(1, 1, 1, 1), fixedFunction);
    for (size_t i = 0; i < renderers.size(); ++i)
        renderers[i]->SetMaterial(constant->GetInstanceID(), 0);
    EXPECT_EQ(RenderCameras(), 4);
    for (const auto& q : quads)
        EXPECT_EQ(PixelAt(q.x, 0), q.expected) << "without a program " << q.x;
    EXPECT_EQ(constant->GetColor(FastPropertyName("_Color")), ColorRGBAf(1, 1, 1, 1));
    for (size_t i = 0; i < renderers.size(); ++i)
        renderers[i]->SetMaterial(material->GetInstanceID(), 0);

    // In a run handed to the mesh routine every draw gets the block, batched or not: a mesh too
    // big to batch first, then two batched quads.
    std::vector<MeshRenderer*> run = {AddRenderer(MakeTriangleSoup(303), material, Vector3f(-3, 0, 0)),
                                      AddRenderer(quad, material, Vector3f(-1, 0, 0)),
                                      AddRenderer(quad, material, Vector3f(1, 0, 0))};
    for (MeshRenderer* renderer : run)
        renderer->SetPropertyBlock(&blue);
    EXPECT_EQ(DrawRun(*material, run), 2);
    EXPECT_EQ(PixelAt(-1, 0), (Pixel{0, 0, 255, 255}));
    EXPECT_EQ(PixelAt(1, 0), (Pixel{0, 0, 255, 255}));
    Destroy(run);

    // Without the blocks everything shares one draw in the material's colour.
    for (MeshRenderer* renderer : renderers)
        renderer->SetPropertyBlock(nullptr);
    EXPECT_EQ(RenderCameras(), 1);
    for (const auto& q : quads)
        EXPECT_EQ(PixelAt(q.x, 0), (Pixel{255, 255, 255, 255})) << q.x;
    Destroy(renderers);
}

TEST_F(MeshBatchDrawingTest, MeshesQueuedFromCodeAreDrawnByTheCameraTheyWereQueuedFor)
{
    Material* green = ColorMaterial(ColorRGBAf(0, 1, 0, 1));
    Mesh* twoSquares = MakeQuadMesh(Vector3f::zero, 1.0F, 2);
    struct Case
    {
        const char* what;
        bool forCamera;
        int subMesh;
        bool destroyMesh;
        std::vector<float> greenXs;
    };
    const Case cases[] = {
        {"every camera, sub-mesh 1", false, 1, false, {-1.0F}},
        {"this camera, sub-mesh 0", true, 0, false, {-2.0F}},
        {"an index past the sub-meshes draws sub-mesh 0", true, 7, false, {-2.0F}},
        {"mesh destroyed before the frame", false, 0, true, {}},
    };
    for (const Case& c : cases)
    {
        Mesh* mesh = c.destroyMesh ? MakeQuadMesh(Vector3f::zero, 1.0F, 2) : twoSquares;
        Matrix4x4f at;
        at.SetTranslate(Vector3f(-2, 0, 0));
        DrawMeshIntermediate(at, mesh, green->GetInstanceID(), 0, true, true, c.subMesh,
                             c.forCamera ? camera : nullptr);
        if (c.destroyMesh)
            DestroyObjectImmediateChecked(mesh, true);
        RenderCameras();
        for (float x : {-2.0F, -1.0F})
        {
            const bool drawn = std::find(c.greenXs.begin(), c.greenXs.end(), x) != c.greenXs.end();
            EXPECT_EQ(PixelAt(x, 0), drawn ? (Pixel{0, 255, 0, 255}) : (Pixel{0, 0, 0, 255})) << c.what << " " << x;
        }
        ClearAllIntermediateRenderers();
        // Gone after the frame: nothing is drawn again.
        RenderCameras();
        EXPECT_EQ(PixelAt(-2, 0), (Pixel{0, 0, 0, 255})) << c.what;
    }
}
} // namespace

namespace
{
TEST_F(MeshBatchDrawingTest, AScriptRendersARendererWithThePassItAppliedAndTheMatricesComeBack)
{
    Material* material = ColorMaterial(ColorRGBAf(1, 1, 0, 1));
    MeshRenderer* renderer = AddRenderer(quad, material, Vector3f(1, 0, 0));
    MaterialPropertyBlockData cyan;
    cyan.entries = {{static_cast<uint32_t>(FastPropertyName("_Color").index), 1, 4, 0}};
    cyan.values = {0, 1, 1, 1};
    ApplyPass(*material);
    GfxDevice& gfx = GetGfxDevice();
    const Matrix4x4f view(gfx.GetViewMatrix());
    Matrix4x4f world;
    world.SetTranslate(Vector3f(7, 8, 9));
    gfx.SetWorldMatrix(world.m_Data);

    struct Case
    {
        const char* what;
        bool applyPass;
        const MaterialPropertyBlockData* block;
        Pixel expected;
    };
    const Case cases[] = {
        {"with the material's pass", true, nullptr, {255, 255, 0, 255}},
        {"with its property block", true, &cyan, {0, 255, 255, 255}},
        {"after a pass that could not be applied", false, nullptr, {0, 0, 0, 255}},
    };
    for (const Case& c : cases)
    {
        const float black[4] = {0, 0, 0, 1};
        gfx.Clear(kClearAll, black, 1.0F, 0);
        renderer->SetPropertyBlock(c.block);
        // An index past the passes fails and leaves no pass applied.
        EXPECT_EQ(material->SetPass(c.applyPass ? 0 : 5) != nullptr, c.applyPass) << c.what;
        ObjectLog log;
        renderer->RenderFromScript(0);
        EXPECT_EQ(log.Contains("Render requires material.SetPass before!"), !c.applyPass) << c.what;
        EXPECT_EQ(PixelAt(1, 0), c.expected) << c.what;
        EXPECT_EQ(PixelAt(-1, 0), (Pixel{0, 0, 0, 255})) << c.what;
        EXPECT_EQ(std::memcmp(gfx.GetViewMatrix(), view.m_Data, sizeof(view.m_Data)), 0) << c.what;
        EXPECT_EQ(std::memcmp(gfx.GetWorldMatrix(), world.m_Data, sizeof(world.m_Data)), 0) << c.what;
    }
}
} // namespace
