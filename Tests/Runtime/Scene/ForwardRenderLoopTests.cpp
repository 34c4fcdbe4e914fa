// The forward path on the real device: scenes of textured quads built from game objects with
// mesh renderers, materials and a camera, rendered through the cameras' render sequence and read
// back from the framebuffer.
#include "Runtime/Scene/RenderLoop.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GfxDevice.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/LightProbes.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/ObjectRenderSetup.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SkyboxDrawing.h"
#include "Runtime/Scene/SceneCulling.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderKeywords.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/GLES20DeviceTest.h"
#include "Tests/Runtime/Scene/QuarterBlendProbes.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// Depth writing stays on, and the combiner passes the texel through unchanged, so a covered pixel
// reads back as exactly the quad's colour. Culling is off, so the winding of the quad and a
// mirrored scale cannot make it disappear.
const char kOpaqueText[] = "Shader \"Test/Opaque\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                           "SubShader { Pass { Cull Off SetTexture[_MainTex] { combine texture } } } }";
// Depth writing is off, so blended quads cannot hide one another and their picture depends on draw
// order alone. The depth test still applies, so an opaque quad in front of a sprite hides it.
const char kSpriteText[] = "Shader \"Test/Sprite\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } "
                           "SubShader { Tags { \"Queue\" = \"Transparent\" } Pass { Cull Off ZWrite Off "
                           "Blend SrcAlpha OneMinusSrcAlpha SetTexture[_MainTex] { combine texture } } } }";

// Four plain floats without padding, which MaterialFor relies on when it compares colours with
// memcmp.
struct Rgba
{
    float r, g, b, a;
};

// One quad of the scene: where it is, its colour, and how it sorts.
struct Quad
{
    const char* name;
    // The centre in world units and the edge length. The shared mesh is one unit wide, so size is
    // also its x and y scale, and Covers can take half of it on either side of the centre.
    float x, y, z, size;
    Rgba color;
    bool transparent;
    const char* sortingLayer;
    // Compared only between quads of one sorting layer: the sprite scene has a quad of order -5 in
    // the front layer that still draws last.
    int16_t order;
};

// Tests add quads with Add, draw with Render and compare the framebuffer with a picture computed
// on the CPU from the same Quad values. Tests of sorting go through CullAndBuildLists and look at
// the render lists directly. gtest makes a new fixture object for each test, so the material cache
// starts empty and nothing here carries over.
class ForwardRenderLoopTest : public SceneDrawingTest
{
protected:
    // 16 x 8 pixels over x in [-4, 4], y in [-2, 2]: two pixels per unit, so quads placed on
    // half units have their edges between pixel centres.
    static constexpr float kPixelsPerUnit = 2.0F;

    void SetUp() override
    {
        // The qualified call runs this class's SetUp directly. A fatal assertion inside it returns
        // from that function alone, so HasFatalFailure has to be asked before the scene is built
        // on a device that may not be there.
        GLES20DeviceTest::SetUp();
        if (HasFatalFailure())
            return;
        OpenScene(false);

        tags = static_cast<TagManager*>(Object::CreateByClassID(TagManager::kClassID, 0, kMemBaseObject, 0));
        InstallManager(kTagManagerSlot, tags);
        TagManager::StoredData data;
        // The layers are listed from back to front. The sprite scene expects the quad of "Back"
        // first and the quad of "Front" last.
        data.sortingLayers = {{"Back", 5, 11}, {"Default", 0, 0}, {"Front", 7, 12}};
        tags->ApplyStoredData(data);

        opaqueShader = MakeShader(kOpaqueText);
        spriteShader = MakeShader(kSpriteText);
        // One mesh serves every quad made by Add, which gives it its place and size through the
        // transform. That sharing is also what allows sprites of one material to batch into a
        // single draw call.
        quad = CreateObjectFromCode<Mesh>();
        quad->Reset();
        // One unit wide and centred on the origin, so a quad at x = -1.5 with size 2 covers -2.5
        // to -0.5, as Covers computes it.
        const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
        const Vector2f uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
        quad->SetVertices(positions, 4);
        quad->SetUV(0, uvs, 4);
        ASSERT_TRUE(quad->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
        // The bounds come from the vertices, so this follows SetVertices; culling needs them to
        // decide whether a quad is in view.
        quad->RecalculateBounds();

        // The clear colour is the same constant Expected starts from. The camera stands at z = -10
        // looking along +z, as the view depths in the queue 2500 test show: a quad at z = 1 is at
        // depth 11.
        camera = SceneDrawing::AddOrthographicCamera(
            ColorRGBAf(kBackground.r, kBackground.g, kBackground.b, kBackground.a));
    }
    void TearDown() override
    {
        // The scene goes first, while the device it was drawn with still exists: the reverse of
        // the order in SetUp.
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // Clamps before rounding, as an 8-bit target does with colours over 1. Halves round away from
    // zero: 0.5 gives 127.5 and so 128, while 0.2 gives 51.
    static uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F)); }

    // A material over a 2 x 2 texture of one colour; the first made for a key is reused.
    Material* MaterialFor(const Rgba& color, bool transparent)
    {
        // The colour is matched bit for bit together with the transparent flag. The reuse matters
        // to callers: the batching tests count draw calls and need equal colours to give the same
        // material, and the queue test changes a material here that later quads of that colour
        // pick up.
        for (const auto& made : materials)
            if (made.transparent == transparent && std::memcmp(&made.color, &color, sizeof(color)) == 0)
                return made.material;
        Texture2D* texture = SceneDrawing::MakeOneColourTexture(ColorRGBAf(color.r, color.g, color.b, color.a));
        texture->SetFilterMode(kTexFilterNearest);
        Material* material = Material::CreateMaterial(transparent ? spriteShader : opaqueShader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), texture);
        // The pointer is stored beside its key, so a later call with the same colour and flag
        // returns this very material.
        materials.push_back({color, transparent, material});
        return material;
    }

    // The camera's culling of the scene as it stands, and the render lists made from it.
    void CullAndBuildLists(CullResults& results, RenderLoop& loop)
    {
        // Render flushes before it draws as well, so quads added or moved since the last frame are
        // culled at their new places.
        FlushRendererUpdates();
        camera->Cull(results);
        // The second flag is false for ordinary materials; the replacement shader test passes true
        // when the camera has a replacement set.
        loop.PrepareForRender(false, false);
        // The lists come out unsorted, in the order the renderers were added; ForwardDrawOrder
        // computes the draw order from them separately. Their entries hold pointers to renderers,
        // materials and nodes, so tests read them before destroying the quads.
        BuildRenderObjects(loop, results);
    }

    MeshRenderer* Add(const Quad& q)
    {
        // Each call makes a new game object, even for equal quads. A test that runs several cases
        // in one scene destroys its quads after each case, or they would still be drawn and
        // counted in the next.
        MeshRenderer* renderer = SceneDrawing::AddMeshRenderer(q.name, quad, MaterialFor(q.color, q.transparent),
                                                               Vector3f(q.x, q.y, q.z), Vector3f(q.size, q.size, 1));
        renderer->SetSortingLayerName(q.sortingLayer);
        renderer->SetSortingOrder(q.order);
        return renderer;
    }

    // Renders every camera; the draw calls it took.
    int Render()
    {
        FlushRendererUpdates();
        // The counter is cleared right before drawing, so the returned number covers this one call
        // and includes the draws of every camera.
        GetGfxDevice().GetFrameStats().ClearDrawStats();
        RenderAllCameras();
        return static_cast<int>(GetGfxDevice().GetFrameStats().GetDrawStats().calls);
    }

    static bool Covers(const Quad& q, float x, float y)
    {
        // The comparisons are strict, which is harmless because the tests place edges between
        // pixel centres and no sample falls on one.
        const float h = q.size / 2;
        return x > q.x - h && x < q.x + h && y > q.y - h && y < q.y + h;
    }

    // What the device should show: the nearest opaque quad (depth tested and written), then
    // the transparent quads in the order given, each blended by its alpha where it is not
    // behind the opaque surface.
    static Rgba Expected(const std::vector<Quad>& opaque, const std::vector<Quad>& transparentInOrder, float x,
                         float y)
    {
        // Outside every quad the result is the clear colour, at an infinite depth that hides
        // nothing.
        Rgba out = kBackground;
        float depth = std::numeric_limits<float>::infinity();
        // Works like a depth buffer: the smallest z wins whatever the list order, so layer and
        // sorting order of opaque quads play no part. With equal depths the quad listed first
        // would stay.
        for (const Quad& q : opaque)
            if (Covers(q, x, y) && q.z < depth)
            {
                depth = q.z;
                out = q.color;
            }
        // Transparent quads do not lower depth, as their shader does not write it. They are tested
        // with <=, so a sprite at the very depth of an opaque quad still shows.
        for (const Quad& q : transparentInOrder)
            if (Covers(q, x, y) && q.z <= depth)
            {
                const float a = q.color.a;
                // Source alpha over one minus source alpha: red at alpha 0.5 over the background
                // (0.2, 0.3, 0.4) gives (0.6, 0.15, 0.2). The alpha of the result is left alone,
                // since ExpectPixels compares red, green and blue.
                out = {q.color.r * a + out.r * (1 - a), q.color.g * a + out.g * (1 - a),
                       q.color.b * a + out.b * (1 - a), out.a};
            }
        return out;
    }

    // Every pixel against Expected. Blending rounds to 8 bits at every step: two steps of 1/255
    // at most.
    void ExpectPixels(const std::vector<Quad>& opaque, const std::vector<Quad>& transparentInOrder,
                      const std::string& what)
    {
        constexpr int kTolerance = 2;
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                // The world position of the pixel's centre. Pixel 0 is at x = -3.75 and pixel 15
                // at 3.75; row 0 is at y = -1.75, so rows count upwards from the bottom of the
                // view.
                const float x = -4.0F + (static_cast<float>(px) + 0.5F) / kPixelsPerUnit;
                const float y = -2.0F + (static_cast<float>(py) + 0.5F) / kPixelsPerUnit;
                const Rgba want = Expected(opaque, transparentInOrder, x, y);
                // ReadPixels returns row after row, so a pixel's index is its row times the width
                // plus its column.
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                EXPECT_NEAR(got[0], ToByte(want.r), kTolerance) << what << " at " << px << ", " << py;
                EXPECT_NEAR(got[1], ToByte(want.g), kTolerance) << what << " at " << px << ", " << py;
                EXPECT_NEAR(got[2], ToByte(want.b), kTolerance) << what << " at " << px << ", " << py;
            }
    }

    // Three different channel values, so swapped channels would show up in the background itself.
    static constexpr Rgba kBackground{0.2F, 0.3F, 0.4F, 1.0F};

    // One entry of the cache in MaterialFor; colour and flag together are the key.
    struct MadeMaterial
    {
        Rgba color;
        bool transparent;
        Material* material;
    };
    TagManager* tags = nullptr;
    Shader* opaqueShader = nullptr;
    Shader* spriteShader = nullptr;
    Mesh* quad = nullptr;
    Camera* camera = nullptr;
    std::vector<MadeMaterial> materials;
};

// Opaque and transparent quads overlap in one picture, so it is right only if the depth test, the
// layers, the sorting orders and the distances each take effect at their own level of the sort.
TEST_F(ForwardRenderLoopTest, ASpriteSceneDrawsInQueueLayerOrderAndDepthOrder)
{
    // Opaque quads hide each other by depth whatever their order; the transparent ones blend in
    // sorting-layer order, then sorting order, then farther first.
    const std::vector<Quad> opaque = {
        {"red", -2.0F, 0.0F, 2.0F, 2.0F, {1, 0, 0, 1}, false, "", 0},
        {"blue", -1.5F, 0.5F, 1.0F, 2.0F, {0, 0, 1, 1}, false, "", 0},
        {"green in front layer", -1.0F, -0.5F, 3.0F, 2.0F, {0, 1, 0, 1}, false, "Front", 0},
    };
    // Depth disagrees with layer and order on purpose. The quad at z = -5 is the nearest of all
    // but belongs to the back layer, so it is blended first; the front layer's quad lies at z =
    // 1.5, farther than any other sprite, and is blended last.
    const std::vector<Quad> transparent = {
        {"front layer", 0.0F, 0.0F, 1.5F, 2.0F, {1, 0, 0, 0.25F}, true, "Front", -5},
        {"nearer of order 2", 2.0F, 0.0F, -2.0F, 2.0F, {0, 1, 1, 0.5F}, true, "", 2},
        {"farther of order 2", 1.5F, 0.5F, -1.0F, 2.0F, {1, 1, 0, 0.5F}, true, "", 2},
        {"order 1", 2.5F, -0.5F, 0.0F, 2.0F, {1, 0, 1, 0.75F}, true, "", 1},
        {"back layer, nearest", 1.0F, 0.0F, -5.0F, 4.0F, {1, 1, 1, 0.5F}, true, "Back", 0},
    };
    for (const Quad& q : opaque)
        Add(q);
    // Added in exactly the reverse of the expected order, so a loop that drew in creation order
    // would fail.
    for (const Quad& q : transparent)
        Add(q);
    Render();

    // The back layer comes first, then order 1, then the two quads of order 2 with z = -1 before z
    // = -2, and the front layer last. Expected blends in the order given and does no sorting
    // itself.
    const std::vector<Quad> expectedOrder = {transparent[4], transparent[3], transparent[2], transparent[1],
                                             transparent[0]};
    ExpectPixels(opaque, expectedOrder, "sprite scene");
}

// The loop keeps its lists from frame to frame and takes the last frame's sorted order again
// while it still holds: quads whose depths change between frames draw in each frame's order.
TEST_F(ForwardRenderLoopTest, TransparentQuadsBlendInTheDepthOrderOfEachFrame)
{
    // All three cover the square from -0.5 to 0.5 in x and y, where the colour depends on the
    // order: the last one drawn keeps weight 1/2, the one before it 1/4 and the first 1/8.
    std::vector<Quad> quads = {
        {"red", -0.5F, 0.0F, 0.0F, 2.0F, {1, 0, 0, 0.5F}, true, "", 0},
        {"green", 0.0F, 0.5F, 0.0F, 2.0F, {0, 1, 0, 0.5F}, true, "", 0},
        {"blue", 0.5F, -0.5F, 0.0F, 2.0F, {0, 0, 1, 0.5F}, true, "", 0},
    };
    std::vector<MeshRenderer*> renderers;
    for (const Quad& q : quads)
        renderers.push_back(Add(q));
    // Frames with the order of the frame before and frames with another.
    const float depths[][3] = {{0, 1, 2}, {0, 1, 2}, {2, 1, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 2}};
    for (size_t frame = 0; frame < std::size(depths); ++frame)
    {
        for (size_t i = 0; i < quads.size(); ++i)
        {
            quads[i].z = depths[frame][i];
            // Only z changes. Under an orthographic camera that leaves each quad's outline in
            // place, so any difference between frames comes from the blend order.
            renderers[i]->GetTransform()->SetPosition(Vector3f(quads[i].x, quads[i].y, quads[i].z));
        }
        Render();
        std::vector<Quad> fartherFirst = quads;
        // The depths of a frame are all different, so the unstable sort has just one possible
        // result.
        std::sort(fartherFirst.begin(), fartherFirst.end(), [](const Quad& a, const Quad& b) { return a.z > b.z; });
        ExpectPixels({}, fartherFirst, "frame " + std::to_string(frame));
    }
}

// A sort starts from the order the last frame's sort found: frames where a few quads change
// places and frames where all of them do (too far from the last order to sort by insertion) draw
// in their own order.
TEST_F(ForwardRenderLoopTest, ManyTransparentQuadsBlendInEachFramesOrderWhetherFewOrAllChangePlaces)
{
    constexpr size_t kQuads = 12;
    const Rgba palette[4] = {{1, 0, 0, 0.5F}, {0, 1, 0, 0.5F}, {0, 0, 1, 0.5F}, {1, 1, 0, 0.5F}};
    std::vector<Quad> quads;
    std::vector<MeshRenderer*> renderers;
    for (size_t i = 0; i < kQuads; ++i)
    {
        const auto at = static_cast<float>(i);
        // Quads are two units wide and half a unit apart, so a pixel column is covered by up to
        // four neighbours in the list, and those four have different palette colours. Swapping any
        // two neighbours therefore changes some pixels.
        quads.push_back({"quad", -3.0F + 0.5F * at, (i % 2 == 0) ? 0.5F : -0.5F, 0.0F, 2.0F, palette[i % 4], true, "", 0});
        renderers.push_back(Add(quads.back()));
    }
    struct Frame
    {
        const char* what;
        // A plain function pointer suffices: the lambdas capture nothing, and kQuads is a
        // compile-time constant they can use without a capture.
        float (*depth)(size_t);
    };
    // Each function gives the twelve quads different depths from 0 to 5.5. In the swapped frame
    // quad 5 gets 3.0 and quad 6 gets 2.5. In the rotated one quad 11 falls to 0 while the others
    // keep their order among themselves.
    const Frame frames[] = {
        {"nearer along the list", [](size_t i) { return 0.5F * static_cast<float>(i); }},
        {"the same again", [](size_t i) { return 0.5F * static_cast<float>(i); }},
        {"two neighbours swapped", [](size_t i) { return 0.5F * static_cast<float>(i == 5 ? 6 : i == 6 ? 5 : i); }},
        {"all reversed", [](size_t i) { return 0.5F * static_cast<float>(kQuads - 1 - i); }},
        {"rotated by one", [](size_t i) { return 0.5F * static_cast<float>((i + 1) % kQuads); }},
        {"nearer along the list again", [](size_t i) { return 0.5F * static_cast<float>(i); }},
    };
    for (const Frame& frame : frames)
    {
        for (size_t i = 0; i < kQuads; ++i)
        {
            quads[i].z = frame.depth(i);
            renderers[i]->GetTransform()->SetPosition(Vector3f(quads[i].x, quads[i].y, quads[i].z));
        }
        Render();
        std::vector<Quad> fartherFirst = quads;
        std::sort(fartherFirst.begin(), fartherFirst.end(), [](const Quad& a, const Quad& b) { return a.z > b.z; });
        ExpectPixels({}, fartherFirst, frame.what);
    }
}

// A script can put a renderer at a NaN coordinate, where no distance can be measured. Such a quad
// sorts as the farthest: the others, more than a sort handles by insertion alone, still blend
// farther first in frames that sort from scratch, repeat the last order or move a few quads.
TEST_F(ForwardRenderLoopTest, AQuadWithoutAMeasurableDistanceSortsFarthestAndTheOthersStillBlendInDepthOrder)
{
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr size_t kQuads = 24;
    const Rgba palette[4] = {{1, 0, 0, 0.5F}, {0, 1, 0, 0.5F}, {0, 0, 1, 0.5F}, {1, 1, 0, 0.5F}};
    struct Case
    {
        const char* what;
        Vector3f position;
    };
    // With a NaN depth alone the quad still has a place on the screen; with three NaN coordinates
    // nothing about its position can be computed.
    const Case cases[] = {
        {"depth NaN", {0.0F, 0.0F, kNaN}},
        {"every coordinate NaN", {kNaN, kNaN, kNaN}},
    };
    struct Frame
    {
        const char* what;
        size_t (*step)(size_t);
    };
    // 7 and 24 have no common divisor, so i * 7 % 24 gives each step exactly once, in scattered
    // order: 0, 7, 14, 21, 4 and so on. In the swapped frame quad 3 gets step 4 and quad 4 gets
    // step 21, the reverse of the frame before.
    const Frame frames[] = {
        {"scattered depths", [](size_t i) { return (i * 7) % kQuads; }},
        {"the same again", [](size_t i) { return (i * 7) % kQuads; }},
        {"two quads swapped", [](size_t i) { return ((i == 3 ? 4 : i == 4 ? 3 : i) * 7) % kQuads; }},
        {"nearer along the list", [](size_t i) { return i; }},
    };
    for (const Case& c : cases)
    {
        std::vector<Quad> quads;
        std::vector<MeshRenderer*> renderers;
        for (size_t i = 0; i < kQuads; ++i)
        {
            // The column repeats after 14 quads to stay inside the view. 14 is even, so quad 14
            // lands on quad 0 in the same row, but with another palette colour, and their order
            // still shows.
            const auto at = static_cast<float>(i % 14);
            quads.push_back({"quad", -3.5F + 0.5F * at, (i % 2 == 0) ? 0.5F : -0.5F, 0.0F, 2.0F, palette[i % 4],
                             true, "", 0});
            renderers.push_back(Add(quads.back()));
        }
        // Fully transparent, so whatever the device makes of its vertices shows nothing; it sits
        // in the middle of the list.
        MeshRenderer* odd = Add({"odd", 0, 0, 0, 2.0F, {1, 1, 1, 0}, true, "", 0});
        // Set after Add, which takes finite coordinates; only the transform is changed, so
        // renderer and material are like those of the other quads.
        odd->GetTransform()->SetPosition(c.position);
        renderers.insert(renderers.begin() + kQuads / 2, odd);
        // A placeholder at the same index keeps quads and renderers parallel. It has size 0 and is
        // left out wherever the renderer at its index is odd, so its values reach neither the
        // scene nor the expected picture.
        quads.insert(quads.begin() + kQuads / 2, Quad{});
        for (const Frame& frame : frames)
        {
            // The index i runs over both vectors while n counts the real quads alone, so the steps
            // 0 to 23 are all handed out and none is lost on the odd quad.
            for (size_t i = 0, n = 0; i < renderers.size(); ++i)
            {
                if (renderers[i] == odd)
                    continue;
                quads[i].z = 0.25F * static_cast<float>(frame.step(n++));
                renderers[i]->GetTransform()->SetPosition(Vector3f(quads[i].x, quads[i].y, quads[i].z));
            }
            CullResults results;
            RenderLoop loop(*camera);
            CullAndBuildLists(results, loop);
            // 24 quads and the odd one: an unmeasurable position must not get the renderer culled,
            // or the sort would never meet it.
            ASSERT_EQ(loop.m_TransparentObjects.size(), renderers.size()) << c.what;
            std::vector<int> order;
            // The flag says whether the list is opaque; false asks for farther first. The result
            // holds indices into the list, which itself stays as it was.
            ForwardDrawOrder(loop.m_TransparentObjects, false, order);
            ASSERT_EQ(order.size(), renderers.size()) << c.what << ", " << frame.what;
            EXPECT_EQ(loop.m_TransparentObjects[static_cast<size_t>(order[0])].renderer, odd)
                << c.what << ", " << frame.what << ": drawn first, as the farthest";

            // The picture is checked as well as the order, because a NaN that broke the
            // comparisons could leave the other quads out of order even with the odd one in first
            // place.
            Render();
            std::vector<Quad> fartherFirst;
            for (size_t i = 0; i < renderers.size(); ++i)
                if (renderers[i] != odd)
                    fartherFirst.push_back(quads[i]);
            std::stable_sort(fartherFirst.begin(), fartherFirst.end(),
                             [](const Quad& a, const Quad& b) { return a.z > b.z; });
            ExpectPixels({}, fartherFirst, std::string(c.what) + ", " + frame.what);
        }
        // This includes the odd quad. The next case adds 25 renderers of its own and asserts the
        // list size, which leftovers would raise.
        for (MeshRenderer* renderer : renderers)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
}

// Two cameras of one frame sort lists of the same length but of other quads, through the same
// kept orders: each camera's quads blend in their own farther-first order, the second camera's
// over the first's, also when one of them cuts its list short and fills it again.
TEST_F(ForwardRenderLoopTest, TwoCamerasWithListsOfOneLengthEachBlendTheirOwnQuadsInTheirOwnOrder)
{
    constexpr size_t kPerCamera = 6;
    constexpr uint32_t kFirstLayer = 8;
    constexpr uint32_t kSecondLayer = 9;
    // Each camera sees a single layer, so each one's list holds its own six quads although all
    // twelve are in one scene.
    camera->SetCullingMask(1U << kFirstLayer);
    Camera* second = SceneDrawing::AddOrthographicCamera(ColorRGBAf(0, 0, 0, 1));
    // Clearing depth alone keeps the first camera's colours, so the second camera's quads blend
    // over a finished picture instead of a new background.
    second->SetClearFlags(kCameraClearDepth);
    // The higher depth makes this camera render after the first; the expected order below depends
    // on that.
    second->SetDepth(1.0F);
    second->SetCullingMask(1U << kSecondLayer);

    const Rgba palette[3] = {{1, 0, 0, 0.5F}, {0, 1, 0, 0.5F}, {0, 0, 1, 0.5F}};
    std::vector<Quad> quads[2];
    std::vector<MeshRenderer*> renderers[2];
    for (size_t c = 0; c < 2; ++c)
        for (size_t i = 0; i < kPerCamera; ++i)
        {
            const auto at = static_cast<float>(i);
            // The rows are one unit apart and the quads two units high, so the two cameras' quads
            // overlap for y from -0.5 to 0.5, and the order of the cameras shows there.
            const float y = c == 0 ? 0.5F : -0.5F;
            // The palette is shifted by the camera's index, so quads at the same x have different
            // colours for the two cameras.
            quads[c].push_back({"quad", -2.5F + at, y, 0.0F, 2.0F, palette[(i + c) % 3], true, "", 0});
            renderers[c].push_back(Add(quads[c].back()));
            renderers[c].back()->GetGameObject()->SetLayer(c == 0 ? kFirstLayer : kSecondLayer);
        }
    // Depth steps of each camera's quads by list index; a quad at step -1 leaves the view.
    struct Frame
    {
        const char* what;
        int first[kPerCamera];
        int second[kPerCamera];
    };
    // In the second and third frames the two cameras exchange orders that are one swap apart, so
    // an order taken from the wrong camera would be nearly right and still give wrong pixels. In
    // the fourth the second list drops to five entries, and in the fifth it is back to six in a
    // new order.
    const Frame frames[] = {
        {"reversed orders", {0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}},
        {"one order, a swap apart", {0, 1, 2, 3, 4, 5}, {0, 1, 3, 2, 4, 5}},
        {"the second's swap in the first", {0, 1, 3, 2, 4, 5}, {0, 1, 2, 3, 4, 5}},
        {"the second's list shorter", {5, 4, 3, 2, 1, 0}, {0, -1, 2, 3, 4, 5}},
        {"the second's list full again", {5, 4, 3, 2, 1, 0}, {2, 0, 1, 5, 4, 3}},
    };
    for (const Frame& frame : frames)
    {
        std::vector<Quad> inOrder;
        for (size_t c = 0; c < 2; ++c)
        {
            const int* steps = c == 0 ? frame.first : frame.second;
            for (size_t i = 0; i < kPerCamera; ++i)
            {
                Quad& q = quads[c][i];
                // x = 100 is far outside the view of -4 to 4, so culling drops the quad. It stays
                // in the expected list, where Covers is false for every pixel and it changes
                // nothing.
                q.x = steps[i] < 0 ? 100.0F : -2.5F + static_cast<float>(i);
                q.z = 0.5F * static_cast<float>(steps[i]);
                renderers[c][i]->GetTransform()->SetPosition(Vector3f(q.x, q.y, q.z));
            }
            std::vector<Quad> fartherFirst = quads[c];
            std::sort(fartherFirst.begin(), fartherFirst.end(), [](const Quad& a, const Quad& b) { return a.z > b.z; });
            // The first camera's quads come first as a block: the order between the cameras does
            // not depend on z, only the order within each does.
            inOrder.insert(inOrder.end(), fartherFirst.begin(), fartherFirst.end());
        }
        Render();
        ExpectPixels({}, inOrder, frame.what);
    }
}

// The second camera is limited to a viewport, and a clear on a device covers the whole target
// unless something restricts it. So the left half is checked for damage, and the scissor state for
// being switched off again afterwards.
TEST_F(ForwardRenderLoopTest, ACameraOverPartOfTheScreenClearsOnlyItsOwnRectangle)
{
    // The fixture's camera fills the screen with its background and a red quad on the left;
    // a second camera over the right half clears as its flags say and draws nothing itself.
    struct Case
    {
        int clearFlags;
        bool rightHalfTakesItsColour;
    };
    // This scene sets no skybox for the camera, and the skybox flag is expected to clear with the
    // background colour just as the solid colour flag does.
    const Case cases[] = {{kCameraClearSolidColor, true}, {kCameraClearSkybox, true}, {kCameraClearDepth, false},
                          {kCameraClearNothing, false}};
    Add({"red", -2.0F, 0.0F, 0.0F, 2.0F, {1, 0, 0, 1}, false, "", 0});
    GameObject* overObject = MakeGameObject("Right half");
    overObject->GetTransform()->SetPosition(Vector3f(0, 0, -10));
    auto* over = static_cast<Camera*>(AddComponentByClassName(*overObject, "Camera", nullptr));
    over->SetOrthographic(true);
    over->SetOrthographicSize(2.0F);
    // One more than the first camera's depth, so it clears over a picture that is already there.
    over->SetDepth(camera->GetDepth() + 1);
    // With an empty culling mask the camera draws no objects, and any change in the right half
    // comes from its clear.
    over->SetCullingMask(0);
    over->SetNormalizedViewportRect(Rectf{0.5F, 0, 0.5F, 1});
    over->SetBackgroundColor(ColorRGBAf(0, 1, 0, 1));
    const Pixel background{ToByte(kBackground.r), ToByte(kBackground.g), ToByte(kBackground.b), 255};
    for (const Case& c : cases)
    {
        over->SetClearFlags(c.clearFlags);
        Render();
        EXPECT_FALSE(GetGfxDevice().IsScissorEnabled()) << c.clearFlags;
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const float x = -4.0F + (static_cast<float>(px) + 0.5F) / kPixelsPerUnit;
                const float y = -2.0F + (static_cast<float>(py) + 0.5F) / kPixelsPerUnit;
                // The red quad spans x from -3 to -1 and y from -1 to 1: pixel columns 2 to 5 and
                // rows 2 to 5, wholly in the left half. Columns 8 to 15 belong to the second
                // camera.
                Pixel want = x > -3.0F && x < -1.0F && y > -1.0F && y < 1.0F ? Pixel{255, 0, 0, 255} : background;
                if (px >= kWidth / 2 && c.rightHalfTakesItsColour)
                    want = Pixel{0, 255, 0, 255};
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(got[channel], want[channel], 1)
                        << "clear flags " << c.clearFlags << " at " << px << ", " << py;
            }
    }
}

// The expected number of calls is the number of runs of equal material in draw order, not the
// number of materials: the same two materials cost two calls in two runs and six when they
// alternate.
TEST_F(ForwardRenderLoopTest, EqualStateBatchesIntoOneDrawCallAndEveryStateChangeStartsAnother)
{
    const Rgba white{1, 1, 1, 0.5F}, black{0, 0, 0, 0.5F};
    struct Case
    {
        const char* what;
        std::vector<Rgba> colors;
        int calls;
    };
    // Six sprites side by side at increasing depth (so their back-to-front order is fixed).
    const Case cases[] = {
        {"one material", {white, white, white, white, white, white}, 1},
        {"two materials in two runs", {white, white, white, black, black, black}, 2},
        {"two materials alternating", {white, black, white, black, white, black}, 6},
    };
    for (const Case& c : cases)
    {
        std::vector<MeshRenderer*> made;
        for (size_t i = 0; i < c.colors.size(); ++i)
        {
            const float x = -3.5F + static_cast<float>(i);
            // z falls from 5 to 0 along the list, so the farther-first order is the list order and
            // the colours in a case can be read as the draw order.
            made.push_back(Add({"sprite", x, 0.0F, 5.0F - static_cast<float>(i), 1.0F, c.colors[i], true, "", 0}));
        }
        EXPECT_EQ(Render(), c.calls) << c.what;
        // The batch draws what separate draws would: each sprite's own colour over the clear.
        const std::vector<Pixel> row = ReadPixels(0, kHeight / 2, kWidth, 1);
        for (size_t i = 0; i < c.colors.size(); ++i)
        {
            // Sprite i covers x from -4 + i to -3 + i, which is pixels 2i and 2i + 1; the right
            // one is read. For a white sprite red is 0.5 + 0.2 * 0.5 = 0.6, or 153.
            const Pixel& got = row[2 * i + 1];
            const float a = c.colors[i].a;
            EXPECT_NEAR(got[0], ToByte(c.colors[i].r * a + kBackground.r * (1 - a)), 2) << c.what << " " << i;
            EXPECT_NEAR(got[2], ToByte(c.colors[i].b * a + kBackground.b * (1 - a)), 2) << c.what << " " << i;
        }
        // Without this the sprites of one case would be drawn again in the next and raise its call
        // count.
        for (MeshRenderer* renderer : made)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
}

namespace
{
// A property block of one float under the given name.
MaterialPropertyBlockData OneFloatBlock(uint32_t name, float value)
{
    // Name and value are kept in separate arrays: two blocks can hold equal values while their
    // entries differ, which is the situation the next test builds.
    MaterialPropertyBlockData block;
    block.entries = {{name, 1, 1, 0}};
    block.values = {value};
    return block;
}
} // namespace

// A comparison of the values alone would take the two blocks for equal and merge all six sprites
// into one call, drawing half of them with a property under the wrong name.
TEST_F(ForwardRenderLoopTest, PropertyBlocksWithEqualValuesUnderOtherNamesDoNotShareADraw)
{
    const MaterialPropertyBlockData first = OneFloatBlock(101, 0.5F), second = OneFloatBlock(202, 0.5F);
    const Rgba white{1, 1, 1, 0.5F};
    for (int i = 0; i < 6; ++i)
    {
        MeshRenderer* renderer =
            Add({"sprite", -3.5F + static_cast<float>(i), 0.0F, 5.0F - static_cast<float>(i), 1.0F, white, true, "", 0});
        // z decreases along the list, so the three sprites with the first block are drawn before
        // the three with the second: two runs, two calls.
        renderer->SetPropertyBlock(i < 3 ? &first : &second);
    }
    EXPECT_EQ(Render(), 2);

    // The same block under the same name does batch.
    MeshRenderer* renderer = Add({"sprite", 2.5F, 1.5F, -3.0F, 1.0F, white, true, "", 0});
    renderer->SetPropertyBlock(&second);
    EXPECT_EQ(Render(), 2);
}

// Batched sprites share one set of device state, so anything set per renderer or per node has to
// end the batch when it changes. In each case the last three sprites differ from the first three
// in at most one such property.
TEST_F(ForwardRenderLoopTest, SpritesOfOneMaterialBatchOnlyWhileTheirRendererAndNodeStateStaysEqual)
{
    const MaterialPropertyBlockData half = OneFloatBlock(101, 0.5F), threeQuarters = OneFloatBlock(101, 0.75F);
    struct Case
    {
        const char* what;
        // Applied to each of the six sprites; secondHalf for the last three.
        void (*change)(MeshRenderer& renderer, bool secondHalf, const MaterialPropertyBlockData& first,
                       const MaterialPropertyBlockData& second);
        // 1 when the halves may share a draw call, 2 when the batch must break once, between the
        // third and the fourth sprite.
        int calls;
    };
    // One material throughout: what tells the halves apart is their renderers' or nodes' own
    // state, which the draw loop reads beside the material.
    const Case cases[] = {
        {"nothing differs", [](MeshRenderer&, bool, const MaterialPropertyBlockData&,
                               const MaterialPropertyBlockData&) {}, 1},
        {"equal property blocks",
         [](MeshRenderer& r, bool, const MaterialPropertyBlockData& first, const MaterialPropertyBlockData&) {
             r.SetPropertyBlock(&first);
         },
         1},
        {"property block values under one name",
         [](MeshRenderer& r, bool second, const MaterialPropertyBlockData& a, const MaterialPropertyBlockData& b) {
             r.SetPropertyBlock(second ? &b : &a);
         },
         2},
        {"lightmap tiling",
         [](MeshRenderer& r, bool second, const MaterialPropertyBlockData&, const MaterialPropertyBlockData&) {
             if (second)
                 r.SetLightmapTilingOffset(Vector4f(0.5F, 0.5F, 0.25F, 0));
         },
         2},
        {"lightmap index",
         [](MeshRenderer& r, bool second, const MaterialPropertyBlockData&, const MaterialPropertyBlockData&) {
             if (second)
                 r.SetLightmapIndex(3);
         },
         2},
        {"uniform scale",
         [](MeshRenderer& r, bool second, const MaterialPropertyBlockData&, const MaterialPropertyBlockData&) {
             // Add gave the sprite scale 1 on each axis. Here the second half shrinks to 0.5
             // evenly, so the scale factor is what differs and not the shape.
             if (second)
                 r.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(0.5F, 0.5F, 0.5F));
         },
         2},
        {"mirrored",
         [](MeshRenderer& r, bool second, const MaterialPropertyBlockData&, const MaterialPropertyBlockData&) {
             // A negative x scale turns the winding of the triangles around while their size stays
             // the same. The shader culls nothing, yet the batch is still expected to break.
             if (second)
                 r.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(-1, 1, 1));
         },
         2},
    };
    const Rgba white{1, 1, 1, 0.5F};
    for (const Case& c : cases)
    {
        std::vector<MeshRenderer*> made;
        for (int i = 0; i < 6; ++i)
        {
            const float x = -3.5F + static_cast<float>(i);
            MeshRenderer* renderer = Add({"sprite", x, 0.0F, 5.0F - static_cast<float>(i), 1.0F, white, true, "", 0});
            // The change is made before the first render of these sprites, so the batches are
            // formed from the final state. The six are drawn in list order, as z falls from 5 to
            // 0.
            c.change(*renderer, i >= 3, half, threeQuarters);
            made.push_back(renderer);
        }
        EXPECT_EQ(Render(), c.calls) << c.what;
        for (MeshRenderer* renderer : made)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
}

// Checks the split between the lists and the index order within each without drawing anything.
TEST_F(ForwardRenderLoopTest, RenderObjectsSplitAtQueue2500AndSortOpaqueNearFirstTransparentFarFirst)
{
    // The cached material for opaque white. The quads below are added with the same colour and
    // flag, so they get this very material and with it the custom queue.
    Material* material = MaterialFor({1, 1, 1, 1}, false);
    struct Case
    {
        int customQueue;
        bool opaque;
    };
    // The custom queue decides the list; 2500 is the last opaque one.
    for (const Case c : {Case{2500, true}, Case{2501, false}, Case{-1, true}})
    {
        material->SetCustomRenderQueue(c.customQueue);
        std::vector<MeshRenderer*> made = {Add({"near", 0, 0, 1, 1, {1, 1, 1, 1}, false, "", 0}),
                                           Add({"far", 0, 0, 4, 1, {1, 1, 1, 1}, false, "", 0}),
                                           Add({"mid", 0, 0, 2, 1, {1, 1, 1, 1}, false, "", 0})};
        CullResults results;
        RenderLoop loop(*camera);
        CullAndBuildLists(results, loop);
        const dynamic_array<RenderObjectData>& list = c.opaque ? loop.m_OpaqueObjects : loop.m_TransparentObjects;
        ASSERT_EQ(list.size(), 3U) << c.customQueue;
        EXPECT_EQ((c.opaque ? loop.m_TransparentObjects : loop.m_OpaqueObjects).size(), 0U);
        // Orthographic: the view depth is the distance along the view axis.
        std::vector<float> depths;
        for (const RenderObjectData& o : list)
            depths.push_back(o.viewDepth);
        // The camera is at z = -10, so z = 1, 4 and 2 give depths 11, 14 and 12. They stand in the
        // order the quads were added: the list is not sorted yet.
        EXPECT_EQ(depths, (std::vector<float>{11, 14, 12}));

        std::vector<int> order;
        ForwardDrawOrder(list, c.opaque, order);
        // Indices into the list above. Near first takes depths 11, 12, 14, which are entries 0, 2,
        // 1; far first is the exact reverse.
        EXPECT_EQ(order, c.opaque ? (std::vector<int>{0, 2, 1}) : (std::vector<int>{1, 2, 0})) << c.customQueue;
        for (MeshRenderer* renderer : made)
            DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
    material->SetCustomRenderQueue(-1);
}

// One renderer with three material slots has to become three render objects that differ in
// material and sub-mesh but repeat the renderer's own sorting key, lightmap index and batch key.
// Nothing is rendered, so it does not matter that the mesh was given indices for sub-mesh 0 alone.
TEST_F(ForwardRenderLoopTest, EachMaterialSlotIsListedWithItsOwnMaterialSubMeshAndTheRenderersKeys)
{
    const Rgba colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    struct Case
    {
        const char* what;
        // Empty: no sub-mesh indices (slot i draws sub-mesh i, no static batch).
        std::vector<uint32_t> subsets;
    };
    for (const Case& c : {Case{"own sub-meshes", {}}, Case{"statically batched", {2, 0, 1}}})
    {
        MeshRenderer* renderer = Add({"multi", 0, 0, 1, 1, colors[0], false, "Front", 3});
        renderer->SetMaterialCount(3);
        // MaterialFor hands out the cached material for a colour, so the same call further down
        // gives the very pointer the render object must hold.
        for (int i = 0; i < 3; ++i)
            renderer->SetMaterial(MaterialFor(colors[i], false)->GetInstanceID(), i);
        // Does nothing for the case with an empty list, so that renderer never becomes part of a
        // static batch.
        for (size_t i = 0; i < c.subsets.size(); ++i)
            renderer->SetSubsetIndex(static_cast<int>(i), static_cast<int>(c.subsets[i]));
        renderer->SetLightmapIndex(4);
        CullResults results;
        RenderLoop loop(*camera);
        CullAndBuildLists(results, loop);

        const dynamic_array<RenderObjectData>& list = loop.m_OpaqueObjects;
        ASSERT_EQ(list.size(), 3U) << c.what;
        // The key is the mesh's instance ID for a batched renderer and 0 for any other, so
        // renderers batched into one mesh share a key.
        const int staticBatchKey = c.subsets.empty() ? 0 : quad->GetInstanceID();
        EXPECT_EQ(renderer->GetStaticBatchKey(), staticBatchKey) << c.what;
        for (int i = 0; i < 3; ++i)
        {
            const RenderObjectData& o = list[static_cast<size_t>(i)];
            EXPECT_EQ(o.material, MaterialFor(colors[i], false)) << c.what << " slot " << i;
            EXPECT_EQ(o.materialIndex, i) << c.what;
            // With subsets {2, 0, 1} slot 0 draws sub-mesh 2 while its materialIndex stays 0: slot
            // and sub-mesh are separate numbers once a renderer is batched.
            EXPECT_EQ(o.subsetIndex, c.subsets.empty() ? i : static_cast<int>(c.subsets[static_cast<size_t>(i)]))
                << c.what << " slot " << i;
            EXPECT_EQ(o.staticBatchKey, staticBatchKey) << c.what << " slot " << i;
            EXPECT_EQ(o.lightmapIndex, 4) << c.what;
            EXPECT_EQ(o.sortingKey, renderer->GetSortingKey()) << c.what;
            EXPECT_EQ(o.renderer, renderer) << c.what;
            EXPECT_EQ(o.node->renderer, renderer) << c.what;
        }
        DestroyObjectImmediateChecked(renderer->GetGameObject(), true);
    }
}

// A skybox shader of n passes, pass i in the i-th colour.
std::string SkyboxText(const std::vector<Rgba>& passColors)
{
    // All passes go into one subshader in the order of the colours. A material with six passes has
    // one per cube face, while one with a single pass has its pass drawn for the whole cube.
    std::string text = "Shader \"Test/Sky\" { SubShader { Tags { \"Queue\" = \"Background\" } ";
    for (const Rgba& c : passColors)
    {
        char pass[200];
        std::snprintf(pass, sizeof(pass),
                      "Pass { Cull Off ZWrite Off SetTexture [_Dummy] { constantColor (%g,%g,%g,1) combine constant } } ",
                      c.r, c.g, c.b);
        text += pass;
    }
    return text + "} }";
}

// Turns the camera to look straight at each face, so the centre pixel tells which pass drew it;
// then checks that geometry hides the sky and that drawing the sky leaves the device's matrices
// alone.
TEST_F(ForwardRenderLoopTest, TheSkyboxFillsWhatNothingCoversWithTheFaceItsPassDraws)
{
    const Rgba faces[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    const std::vector<Rgba> sixSided(std::begin(faces), std::end(faces));
    const Rgba grey{0.5F, 0.5F, 0.5F, 1};
    Shader* sixShader = MakeShader(SkyboxText(sixSided).c_str());
    Shader* oneShader = MakeShader(SkyboxText({grey}).c_str());
    Material* six = Material::CreateMaterial(sixShader, 0);
    Material* one = Material::CreateMaterial(oneShader, 0);

    GameObject* cameraObject = camera->GetGameObject();
    auto* skybox = static_cast<Skybox*>(AddComponentByClassName(*cameraObject, "Skybox", nullptr));
    // Under a perspective projection each pixel has a view direction of its own, which is what
    // picks the part of the sky it shows.
    camera->SetOrthographic(false);
    camera->SetClearFlags(kCameraClearSkybox);
    cameraObject->GetTransform()->SetPosition(Vector3f::zero);
    // An opaque quad in front keeps its pixels; the sky is behind everything.
    Add({"in front", -3.0F, 0.0F, 5.0F, 1.0F, {1, 1, 1, 1}, false, "", 0});

    constexpr float kHalfPi = 1.57079633F;
    struct Case
    {
        const char* what;
        Material* material;
        Vector3f axis;
        float angle;
        Rgba centre;
    };
    // The passes serve the faces in the order +z, -z, +x, -x, up, down. A positive quarter turn
    // about y takes the view from +z to +x, and a negative one about x turns it upwards. The last
    // case looks along -z with a one-pass material, so that single pass must reach that face too.
    const Case cases[] = {
        {"looking +z", six, {0, 1, 0}, 0, faces[0]},
        {"looking -z", six, {0, 1, 0}, 2 * kHalfPi, faces[1]},
        {"looking +x", six, {0, 1, 0}, kHalfPi, faces[2]},
        {"looking -x", six, {0, 1, 0}, -kHalfPi, faces[3]},
        {"looking up", six, {1, 0, 0}, -kHalfPi, faces[4]},
        {"looking down", six, {1, 0, 0}, kHalfPi, faces[5]},
        {"one pass, whole cube", one, {0, 1, 0}, 2 * kHalfPi, grey},
    };
    for (const Case& c : cases)
    {
        skybox->SetMaterialInstanceID(c.material->GetInstanceID());
        cameraObject->GetTransform()->SetRotation(AxisAngleToQuaternion(c.axis, c.angle));
        Render();
        const Pixel centre = ReadPixel(kWidth / 2, kHeight / 2);
        EXPECT_NEAR(centre[0], ToByte(c.centre.r), 1) << c.what;
        EXPECT_NEAR(centre[1], ToByte(c.centre.g), 1) << c.what;
        EXPECT_NEAR(centre[2], ToByte(c.centre.b), 1) << c.what;
    }
    // Looking +z the quad covers its own pixels over the sky.
    cameraObject->GetTransform()->SetRotation(Quaternionf::identity());
    skybox->SetMaterialInstanceID(six->GetInstanceID());
    Render();
    // The quad is at x = -3 and z = 5, off the centre, so the middle pixel still shows the +z
    // face.
    EXPECT_EQ(ReadPixel(kWidth / 2, kHeight / 2), (Pixel{255, 0, 0, 255}));
    int seenQuad = 0;
    // None of the six faces is white, so a white pixel can come from the quad alone. A sky drawn
    // over the geometry would leave none.
    for (const Pixel& p : ReadPixels(0, 0, kWidth, kHeight))
        seenQuad += p == Pixel{255, 255, 255, 255} ? 1 : 0;
    EXPECT_GT(seenQuad, 0);

    // Drawing leaves the device's matrices as they were; no material draws nothing.
    Matrix4x4f view, projection, world;
    // Three different matrices, none of them the identity, so one that is reset or exchanged with
    // another after drawing is noticed.
    view.SetTranslate(Vector3f(1, 2, 3));
    projection.SetOrtho(-1, 1, -1, 1, 0, 10);
    world.SetTranslate(Vector3f(4, 5, 6));
    GfxDevice& device = GetGfxDevice();
    device.SetViewMatrix(view.m_Data);
    device.SetProjectionMatrix(projection.m_Data);
    device.SetWorldMatrix(world.m_Data);
    const std::vector<Pixel> before = ReadPixels(0, 0, kWidth, kHeight);
    RenderSkybox(nullptr, *camera);
    EXPECT_EQ(ReadPixels(0, 0, kWidth, kHeight), before);
    RenderSkybox(six, *camera);
    // Compared byte for byte: the old matrices must come back as exact copies, since values
    // recomputed with rounding would fail here.
    EXPECT_EQ(std::memcmp(device.GetViewMatrix(), view.m_Data, sizeof(view.m_Data)), 0);
    EXPECT_EQ(std::memcmp(device.GetProjectionMatrix(), projection.m_Data, sizeof(projection.m_Data)), 0);
    EXPECT_EQ(std::memcmp(device.GetWorldMatrix(), world.m_Data, sizeof(world.m_Data)), 0);
}

// The sky seen through every pixel is the face of the cube its view direction leaves by, for
// the camera's own projection and for projections a script sets.
TEST_F(ForwardRenderLoopTest, TheSkyboxIsSeenThroughTheProjectionTheCameraRendersWith)
{
    // +z, -z, +x, -x, +y, -y.
    const Rgba faces[6] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};
    Material* sky = Material::CreateMaterial(MakeShader(SkyboxText(std::vector<Rgba>(faces, faces + 6)).c_str()), 0);
    GameObject* cameraObject = camera->GetGameObject();
    auto* skybox = static_cast<Skybox*>(AddComponentByClassName(*cameraObject, "Skybox", nullptr));
    skybox->SetMaterialInstanceID(sky->GetInstanceID());
    camera->SetOrthographic(false);
    camera->SetClearFlags(kCameraClearSkybox);
    // Away from the origin, because the sky has to look the same from any place: only the rotation
    // may count.
    cameraObject->GetTransform()->SetPosition(Vector3f(2, -1, 5));
    // Turned 30 degrees towards +x, so the +z and +x faces share the view.
    cameraObject->GetTransform()->SetRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.5235988F));

    Matrix4x4f wide, offCentre, squareFar;
    wide.SetPerspective(120.0F, 2.0F, 0.3F, 1000.0F);
    offCentre.SetPerspective(60.0F, 2.0F, 0.3F, 1000.0F);
    // In this column-major matrix elements 8 and 9 multiply z in the x and y rows. With w = -z
    // they move the whole image sideways and upwards by a constant amount, which a sky drawn from
    // the field of view alone would miss.
    offCentre.m_Data[8] = 0.9F;
    offCentre.m_Data[9] = -0.6F;
    // An aspect of 1 on a target twice as wide as high stretches the picture, and the near and far
    // planes differ from the other cases, so a sky tied to particular planes or to the target's
    // own aspect would show.
    squareFar.SetPerspective(100.0F, 1.0F, 2.0F, 50.0F);
    struct Case
    {
        const char* what;
        const Matrix4x4f* projection;
    };
    const Case cases[] = {
        {"the camera's own", nullptr},
        {"a wider field of view", &wide},
        {"off centre", &offCentre},
        {"square, other planes", &squareFar},
    };
    for (const Case& c : cases)
    {
        if (c.projection != nullptr)
            camera->SetProjectionMatrix(*c.projection);
        else
            camera->ResetProjectionMatrix();
        Render();
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        // Read back from the camera after the render, so that one calculation serves both its own
        // projection and those set here.
        const Matrix4x4f p = camera->GetProjectionMatrix();
        const Matrix4x4f cameraToWorld = camera->GetCameraToWorldMatrix();
        int compared = 0, wrong = 0;
        bool seen[6] = {};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                // The camera-space direction through the pixel centre: clip x = p0 x + p8 z over
                // w = -z, at z = -1.
                const float nx = (x + 0.5F) * 2.0F / kWidth - 1.0F, ny = (y + 0.5F) * 2.0F / kHeight - 1.0F;
                // Solving nx = p0 x - p8 for x gives (nx + p8) / p0, and y follows in the same
                // way. In the off-centre case the middle of the image therefore looks along x =
                // 0.9 / p0 instead of straight ahead.
                const Vector3f view((nx + p.m_Data[8]) / p.m_Data[0], (ny + p.m_Data[9]) / p.m_Data[5], -1.0F);
                const Vector3f d = cameraToWorld.MultiplyVector3(view);
                const float a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
                // A ray from the centre of a cube leaves through the face of its largest component
                // by size; its sign chooses between the two opposite faces.
                const int axis = a[0] >= a[1] && a[0] >= a[2] ? 0 : a[1] >= a[2] ? 1 : 2;
                const float second = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
                // Pixels on an edge between faces could go either way.
                if (second > 0.95F * a[axis])
                    continue;
                const float component = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
                // Maps the axis to the order of the colours: z to 0 and 1, x to 2 and 3, y to 4
                // and 5, with the odd number for the negative side. A direction of (-0.9, 0.1,
                // 0.3) has axis 0 and a negative component, so it is face 3.
                const int face = (axis == 2 ? 0 : axis == 0 ? 2 : 4) + (component < 0 ? 1 : 0);
                seen[face] = true;
                const Pixel expected{ToByte(faces[face].r), ToByte(faces[face].g), ToByte(faces[face].b), 255};
                ++compared;
                // Counted rather than asserted per pixel, so a wrong projection gives one message
                // with a total instead of a hundred failures.
                wrong += pixels[static_cast<size_t>(y * kWidth + x)] == expected ? 0 : 1;
            }
        EXPECT_EQ(wrong, 0) << c.what << ", of " << compared << " pixels";
        // A view inside a single face would look right under almost any projection; the position
        // of an edge between faces is what tells projections apart.
        EXPECT_GE(std::count(std::begin(seen), std::end(seen), true), 2) << c.what << ": the view crosses an edge";
    }
    camera->ResetProjectionMatrix();
}

// Two quads at depths 8 and 16 give two samples on each fog curve, enough to tell a wrong formula
// from a wrong parameter.
TEST_F(ForwardRenderLoopTest, FogBlendsTowardsTheFogColourByEachModesFactorOfDepth)
{
    RenderSettings* settings = InstallRenderSettings();
    const Rgba surface{0.1F, 0.3F, 0.9F, 1}, fog{0.9F, 0.5F, 0.1F, 1};
    settings->SetFogColor(ColorRGBAf(fog.r, fog.g, fog.b, 1));
    settings->SetLinearFogStart(5.0F);
    settings->SetLinearFogEnd(25.0F);
    settings->SetFogDensity(0.05F);

    // A perspective camera at the origin looking +z; a near quad on the left, a far one on the
    // right.
    camera->SetOrthographic(false);
    camera->GetGameObject()->GetTransform()->SetPosition(Vector3f::zero);
    // Spans x from -8 to 0 at depth 8, while the far quad spans 0 to 18 at depth 16. They meet on
    // the camera's axis, so the left half of the image shows one and the right half the other.
    Add({"near", -4, 0, 8, 8, surface, false, "", 0});
    Add({"far", 9, 0, 16, 18, surface, false, "", 0});
    // The device fogs by the view-space depth: the distance along the camera's axis.

    struct Case
    {
        const char* what;
        bool on;
        int mode;
        // The share of the surface's own colour that is left at a depth: 1 is no fog, 0 is fog
        // alone.
        float (*factor)(float z);
    };
    // At depths 8 and 16 the linear factors are 17/20 = 0.85 and 9/20 = 0.45, the exponential ones
    // about 0.67 and 0.45, the squared ones about 0.85 and 0.53. The first case sets a mode but
    // leaves fog off, so the mode alone must have no effect.
    const Case cases[] = {
        {"off", false, 3, [](float) { return 1.0F; }},
        {"linear", true, 1, [](float z) { return std::clamp((25.0F - z) / 20.0F, 0.0F, 1.0F); }},
        {"exponential", true, 2, [](float z) { return std::exp(-0.05F * z); }},
        {"exponential squared", true, 3, [](float z) { return std::exp(-(0.05F * z) * (0.05F * z)); }},
    };
    for (const Case& c : cases)
    {
        settings->SetUseFog(c.on);
        settings->SetFogMode(c.mode);
        Render();
        const std::pair<int, float> samples[2] = {{3, 8.0F}, {12, 16.0F}};
        for (const auto& [px, distance] : samples)
        {
            const float f = c.factor(distance);
            const Pixel got = ReadPixel(px, kHeight / 2);
            // Near red with linear fog is 0.1 * 0.85 + 0.9 * 0.15 = 0.22, or 56.
            EXPECT_NEAR(got[0], ToByte(surface.r * f + fog.r * (1 - f)), 2) << c.what << " at " << distance;
            EXPECT_NEAR(got[1], ToByte(surface.g * f + fog.g * (1 - f)), 2) << c.what << " at " << distance;
            EXPECT_NEAR(got[2], ToByte(surface.b * f + fog.b * (1 - f)), 2) << c.what << " at " << distance;
        }
    }
    settings->SetUseFog(false);
}

// Cube map faces are stored in the order +x, -x, +y, -y, +z, -z, unlike the six-pass skybox above,
// which starts with z. Each face has a colour of its own, so a swapped or wrongly numbered face is
// seen at once.
TEST_F(ForwardRenderLoopTest, ACubeSkyboxShowsTheFaceOfTheDirectionTheCameraLooks)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kMemTexture);
    cube->Reset();
    ASSERT_TRUE(cube->InitCubemap(2, 2, kTexFormatRGBA32, 0));
    // +x, -x, +y, -y, +z, -z.
    const Pixel faces[6] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},
                            {255, 255, 0, 255}, {255, 0, 255, 255}, {0, 255, 255, 255}};
    for (int face = 0; face < 6; ++face)
        for (int i = 0; i < 4; ++i)
            std::memcpy(cube->GetRawImageData(face) + i * 4, faces[face].data(), 4);
    cube->SetFilterMode(kTexFilterNearest);
    // The texels were written to the image data in memory, so they have to be applied before the
    // texture is drawn.
    cube->Apply(false, false);
    Shader* shader = MakeShader("Shader \"Test/CubeSky\" { Properties { _Tex (\"c\", Cube) = \"white\" {} } "
                                "SubShader { Tags { \"Queue\" = \"Background\" } Pass { Cull Off ZWrite Off "
                                "SetTexture [_Tex] { combine texture } } } }");
    Material* material = Material::CreateMaterial(shader, 0);
    material->SetTexture(FastPropertyName("_Tex"), cube);

    GameObject* cameraObject = camera->GetGameObject();
    auto* skybox = static_cast<Skybox*>(AddComponentByClassName(*cameraObject, "Skybox", nullptr));
    skybox->SetMaterialInstanceID(material->GetInstanceID());
    camera->SetOrthographic(false);
    camera->SetClearFlags(kCameraClearSkybox);
    cameraObject->GetTransform()->SetPosition(Vector3f(3, -2, 7));

    constexpr float kHalfPi = 1.57079633F;
    struct Case
    {
        const char* what;
        Vector3f axis;
        float angle;
        int face;
    };
    // The last number indexes the faces above in storage order: looking along +z must show face 4
    // and looking along +x face 0.
    const Case cases[] = {
        {"looking +z", {0, 1, 0}, 0, 4},          {"looking -z", {0, 1, 0}, 2 * kHalfPi, 5},
        {"looking +x", {0, 1, 0}, kHalfPi, 0},    {"looking -x", {0, 1, 0}, -kHalfPi, 1},
        {"looking up", {1, 0, 0}, -kHalfPi, 2},   {"looking down", {1, 0, 0}, kHalfPi, 3},
    };
    for (const Case& c : cases)
    {
        cameraObject->GetTransform()->SetRotation(AxisAngleToQuaternion(c.axis, c.angle));
        Render();
        EXPECT_EQ(ReadPixel(kWidth / 2, kHeight / 2), faces[c.face]) << c.what;
    }
}

// A fixed-function shader of one constant colour, with an optional "RenderType" tag and queue.
std::string ConstantShaderText(const char* name, const char* renderType, const Rgba& c, const char* queue = nullptr)
{
    // Stays empty when neither tag is given, so the subshader then has no Tags block at all
    // instead of an empty one.
    std::string tags;
    if (renderType != nullptr || queue != nullptr)
    {
        tags = "Tags { ";
        if (renderType != nullptr)
            tags += std::string("\"RenderType\" = \"") + renderType + "\" ";
        if (queue != nullptr)
            tags += std::string("\"Queue\" = \"") + queue + "\" ";
        tags += "} ";
    }
    char pass[200];
    // Only the pass, whose length is bounded, goes through the fixed buffer; name and tags are
    // joined as strings of any length.
    std::snprintf(pass, sizeof(pass),
                  "Pass { Cull Off SetTexture [_Dummy] { constantColor (%g,%g,%g,1) combine constant } } ", c.r, c.g,
                  c.b);
    return std::string("Shader \"") + name + "\" { SubShader { " + tags + pass + "} }";
}

// Three quads whose shaders answer "Opaque", "Other" and nothing at all for the tag are drawn with
// a replacement set on the camera, with one given for a single render, and with the two direct
// functions, for nodes and for render objects. The matching must come out the same in each.
TEST_F(ForwardRenderLoopTest, AReplacementShaderDrawsEachObjectWithTheSubshaderOfItsTagValue)
{
    const Rgba own{1, 1, 1, 1}, first{0, 1, 0, 1}, second{1, 0, 0, 1};
    Shader* opaqueTagged = MakeShader(ConstantShaderText("Test/Opaque", "Opaque", own).c_str());
    Shader* otherTagged = MakeShader(ConstantShaderText("Test/Other", "Other", own).c_str());
    Shader* untagged = MakeShader(ConstantShaderText("Test/Untagged", nullptr, own).c_str());
    // Subshader 0 answers "Transparent", subshader 1 "Opaque" (and draws in the transparent queue).
    char text[600];
    std::snprintf(text, sizeof(text),
                  "Shader \"Test/Replacement\" { "
                  "SubShader { Tags { \"RenderType\" = \"Transparent\" } Pass { Cull Off SetTexture [_Dummy] { "
                  "constantColor (%g,%g,%g,1) combine constant } } } "
                  "SubShader { Tags { \"RenderType\" = \"Opaque\" \"Queue\" = \"Transparent\" } Pass { Cull Off "
                  "SetTexture [_Dummy] { "
                  "constantColor (%g,%g,%g,1) combine constant } } } }",
                  first.r, first.g, first.b, second.r, second.g, second.b);
    Shader* replacement = MakeShader(text);
    Shader* shaders[3] = {opaqueTagged, otherTagged, untagged};
    for (int i = 0; i < 3; ++i)
    {
        MeshRenderer* renderer = Add({"quad", -2.5F + 2.5F * static_cast<float>(i), 0, 1, 2, own, false, "", 0});
        // Takes the place of the material Add gave the quad. All three draw white by themselves,
        // so any other colour must come from the replacement.
        renderer->SetMaterial(Material::CreateMaterial(shaders[i], 0)->GetInstanceID(), 0);
    }
    // Columns 3, 8 and 13 are at x = -2.25, 0.25 and 2.75, each inside its quad; the quads are two
    // units wide and centred at -2.5, 0 and 2.5.
    auto colourAt = [&](int quad) { return ReadPixel(3 + 5 * quad, kHeight / 2); };
    auto pixel = [](const Rgba& c) { return Pixel{ToByte(c.r), ToByte(c.g), ToByte(c.b), 255}; };
    const Pixel white = pixel(own);
    Render();
    // The corner lies outside all three quads, so this is the clear colour exactly as the device
    // stores it.
    const Pixel background = ReadPixel(0, 0);

    struct Case
    {
        const char* what;
        int shader;
        const char* tag;
        Pixel quads[3];
    };
    // With the tag only the first quad finds a subshader with its value, and it is the red
    // subshader 1; the other two are not drawn at all rather than drawn with their own shaders.
    const Case cases[] = {
        {"tag RenderType: only the matching value draws, with subshader 1", replacement->GetInstanceID(),
         "RenderType", {pixel(second), background, background}},
        {"no tag: every object with subshader 0", replacement->GetInstanceID(), "", {pixel(first), pixel(first),
                                                                                       pixel(first)}},
        {"reset: every object with its own shader", 0, "", {white, white, white}},
    };
    for (const Case& c : cases)
    {
        camera->SetReplacementShader(c.shader, c.tag);
        Render();
        for (int q = 0; q < 3; ++q)
            EXPECT_EQ(colourAt(q), c.quads[q]) << c.what << ", quad " << q;
    }

    // A render from script with its own shader and tag uses them once; the camera's own (none
    // now) comes back for the next render.
    camera->RenderWithShader(kRenderFlagSetRenderTarget, replacement->GetInstanceID(), "RenderType");
    EXPECT_EQ(colourAt(0), pixel(second));
    EXPECT_EQ(colourAt(1), background);
    Render();
    EXPECT_EQ(colourAt(1), white);

    // The direct replacement drawing of culled nodes matches the same way.
    CullResults results;
    camera->Cull(results);
    // The direct functions draw with whatever the device holds, so the camera is made current and
    // its view set up here, and the target is cleared by hand.
    GetCameraManager().SetCurrentCamera(camera);
    camera->SetupRender(kRenderFlagSetRenderTarget);
    const float clear[4] = {kBackground.r, kBackground.g, kBackground.b, 1};
    GetGfxDevice().Clear(kClearAll, clear, 1.0F, 0);
    RenderNodesWithReplacement(results.visibleNodes, *replacement, "RenderType");
    EXPECT_EQ(colourAt(0), pixel(second));
    EXPECT_EQ(colourAt(1), background);
    EXPECT_EQ(colourAt(2), background);
    RenderNodesWithReplacement(results.visibleNodes, *replacement, "");
    EXPECT_EQ(colourAt(2), pixel(first));

    // And of a render-object list.
    RenderLoop loop(*camera);
    loop.PrepareForRender(false, false);
    BuildRenderObjects(loop, results);
    ASSERT_EQ(loop.m_OpaqueObjects.size(), 3U);
    // Wipes the green quads of the draw before, which would otherwise still stand where background
    // is expected.
    GetGfxDevice().Clear(kClearAll, clear, 1.0F, 0);
    RenderObjectsWithReplacement(loop.m_OpaqueObjects, *replacement, "RenderType");
    EXPECT_EQ(colourAt(0), pixel(second));
    EXPECT_EQ(colourAt(1), background);
    EXPECT_EQ(colourAt(2), background);
    // With the camera's replacement the lists hold the matched objects with the replacement's
    // subshader, in the queue that subshader names.
    camera->SetReplacementShader(replacement->GetInstanceID(), "RenderType");
    // Culled anew, since the first results were made without a replacement on the camera.
    CullResults replaced;
    camera->Cull(replaced);
    loop.PrepareForRender(false, true);
    BuildRenderObjects(loop, replaced);
    EXPECT_EQ(loop.m_OpaqueObjects.size(), 0U);
    // Without the replacement the opaque list held three objects. Now the one match moves to the
    // transparent list, because the queue of subshader 1 counts and not that of the object's own
    // shader.
    ASSERT_EQ(loop.m_TransparentObjects.size(), 1U);
    EXPECT_EQ(loop.m_TransparentObjects[0].subShaderIndex, 1);
    EXPECT_EQ(loop.m_TransparentObjects[0].queue, 3000);
    EXPECT_EQ(loop.m_TransparentObjects[0].shader, replacement);
    camera->ResetReplacementShader();
}

// In each case the first object is worse on the keys that come later, so the test passes only if
// the earlier key decides by itself.
TEST(ReplacementObjectOrderTest, LayerAndOrderFirstThenSubshaderThenNearerFirst)
{
    auto key = [](int16_t layer, int16_t order) {
        // The layer sits in the low 16 bits and the order in the high 16. key(-3, 5) is 0x0005FFFD
        // and key(2, 0) is 0x00000002, so comparing whole keys as numbers would put layer -3 last:
        // each half must be read as a signed number.
        return static_cast<uint32_t>(static_cast<uint16_t>(layer)) |
               (static_cast<uint32_t>(static_cast<uint16_t>(order)) << 16);
    };
    struct Case
    {
        const char* what;
        ReplacementObject first, second;
    };
    auto object = [](uint32_t sortingKey, int subShader, float distance) {
        ReplacementObject o;
        o.sortingKey = sortingKey;
        o.subShaderIndex = subShader;
        // Larger means nearer here, the opposite of viewDepth in the render lists.
        o.sortDistance = distance;
        return o;
    };
    const Case cases[] = {
        {"lower layer first, even when negative", object(key(-3, 5), 1, -10), object(key(2, 0), 0, 10)},
        {"lower order within a layer", object(key(1, -2), 1, -10), object(key(1, 4), 0, 10)},
        {"subshader 0 before 1 whatever the distance", object(key(0, 0), 0, -50), object(key(0, 0), 1, 50)},
        {"then nearer (larger) first", object(key(0, 0), 1, 5), object(key(0, 0), 1, -5)},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(ReplacementObjectLess(c.first, c.second)) << c.what;
        // Both directions are checked, since a comparison that is true both ways is no ordering
        // and must not be given to a sort.
        EXPECT_FALSE(ReplacementObjectLess(c.second, c.first)) << c.what;
    }
}

// Records each invocation with the draw calls made so far in the frame.
class CountingRenderable : public Renderable
{
public:
    void RenderRenderable(const CullResults&) override
    {
        // Render clears the counter at its start, so this is the number of objects already drawn
        // in the same frame.
        drawsBefore.push_back(static_cast<int>(GetGfxDevice().GetFrameStats().GetDrawStats().calls));
    }
    // One entry per invocation: empty shows that it was never called, and two entries that it was
    // called twice.
    std::vector<int> drawsBefore;
};

// Each object costs one draw call, so the count a renderable records tells between which two
// objects it was invoked.
TEST_F(ForwardRenderLoopTest, QueueRenderablesAreInvokedOnceByTheLoopOfTheirQueueBeforeTheFirstHigherQueue)
{
    // Opaque objects at 2000 and 2450; transparent ones at 2501 and 3000; one draw call each,
    // on the forward path and on the vertex-lit one (their passes serve both).
    const struct
    {
        const char* queue;
        Rgba color;
        float z;
    } objects[] = {{"Geometry", {1, 0, 0, 1}, 1}, {"Geometry+450", {0, 1, 0, 1}, 2},
                   {"Geometry+501", {0, 0, 1, 1}, 3}, {"Transparent", {1, 1, 0, 1}, 4}};
    for (const auto& o : objects)
    {
        MeshRenderer* renderer = Add({"quad", 0, 0, o.z, 1, o.color, false, "", 0});
        Shader* shader = MakeShader(ConstantShaderText("Test/Queued", nullptr, o.color, o.queue).c_str());
        renderer->SetMaterial(Material::CreateMaterial(shader, 0)->GetInstanceID(), 0);
    }
    struct Case
    {
        const char* what;
        int queue;
        int drawsBefore;
    };
    // Four draws happen at queues 2000, 2450, 2501 and 3000. A renderable at 2100 runs after the
    // first of them, so it records 1. The one at 2501 is not invoked ahead of the object at its
    // own queue but ahead of the one at 3000, so it records 3, the same as the renderable at 3000.
    const Case cases[] = {
        {"at the first opaque queue: before anything", 2000, 0},
        {"between the opaque objects", 2100, 1},
        {"opaque, above every opaque object: at the end of the opaque loop", 2500, 2},
        {"at the first transparent object's own queue: only when a higher one comes", 2501, 3},
        {"at the last transparent object's queue: before it", 3000, 3},
        {"above everything: at the end of the transparent loop", 4000, 4},
        {"beyond the queues: never", 5000, -1},
    };
    // Created at full size before any address is registered: growing the vector later would move
    // the elements and leave the manager with stale pointers.
    std::vector<CountingRenderable> renderables(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        GetCameraManager().AddRenderable(cases[i].queue, &renderables[i]);
    for (const int path : {1, 0})
    {
        camera->SetRenderingPath(path);
        ASSERT_EQ(camera->GetActualRenderingPath(), path);
        // The second frame shows that an invocation is once per frame, not once for as long as the
        // renderable is registered.
        for (int frame = 0; frame < 2; ++frame)
        {
            EXPECT_EQ(Render(), 4) << "path " << path;
            for (size_t i = 0; i < std::size(cases); ++i)
            {
                // A negative count stands for no invocation, so the list to compare with is empty
                // and not a list holding -1.
                const std::vector<int> expected =
                    cases[i].drawsBefore < 0 ? std::vector<int>{} : std::vector<int>{cases[i].drawsBefore};
                EXPECT_EQ(renderables[i].drawsBefore, expected)
                    << cases[i].what << ", path " << path << ", frame " << frame;
                renderables[i].drawsBefore.clear();
            }
        }
    }
    for (CountingRenderable& renderable : renderables)
        GetCameraManager().RemoveRenderable(&renderable);
    EXPECT_TRUE(GetCameraManager().GetRenderables().empty());
}

// The fade is written to a builtin vector on each call, while the keyword is on only for values
// strictly between not fading and fully shown.
TEST_F(ForwardRenderLoopTest, TheLODFadeGoesToTheObjectScaleVectorAndSwitchesItsKeywordOnlyWhileFading)
{
    GfxDevice& device = GetGfxDevice();
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    struct Case
    {
        float fade;
        bool keywordOn;
    };
    // Culling gives 0 to every node: not fading.
    for (const Case c : {Case{0.0F, false}, Case{0.5F, true}, Case{0.998F, true}, Case{0.999F, false},
                         Case{1.0F, false}})
    {
        SetLODFade(device, c.fade, 0.25F);
        const BuiltinVector4& scale = device.GetBuiltinParamValues().instanceScale;
        // z takes the fade and w the last argument; x and y are expected to be 0.
        EXPECT_EQ(std::vector<float>({scale.x, scale.y, scale.z, scale.w}), std::vector<float>({0, 0, c.fade, 0.25F}))
            << c.fade;
        EXPECT_EQ(g_ShaderKeywords.IsEnabled(keyword), c.keywordOn) << c.fade;
    }
    // Keywords are global state, so the fade is switched off again before going on.
    SetLODFade(device, 0.0F, 1.0F);

    // After the engine's shutdown has emptied the keyword table, a second start names other
    // keywords first: the fade still switches its own keyword and none of theirs.
    CleanupShaderKeywords();
    std::vector<int> others;
    // Names as many keywords as it takes to cover the index the fade had before, so that index now
    // belongs to another keyword. A fade that kept its old index would switch one of these.
    for (int i = 0; i <= keyword; ++i)
        others.push_back(GetShaderKeywordIndex(("AFTER_RESTART_" + std::to_string(i)).c_str()));
    SetLODFade(device, 0.5F, 1.0F);
    EXPECT_TRUE(g_ShaderKeywords.IsEnabled(GetShaderKeywordIndex("ENABLE_LOD_FADE")));
    for (int other : others)
        EXPECT_FALSE(g_ShaderKeywords.IsEnabled(other)) << GetShaderKeywordName(other);
    SetLODFade(device, 0.0F, 1.0F);
}

// The shader adds the two lightmaps, so whatever is bound for a missing second one shows in the
// result, and black is the one colour that leaves the first unchanged.
TEST_F(ForwardRenderLoopTest, EachObjectSamplesTheLightmapsOfItsOwnIndexAndBlackForAMissingSecondOne)
{
    // The black texture that stands in for a missing lightmap is one of the builtin ones, so they
    // have to exist before the scene is drawn.
    InitializeBuiltinTextures(GetBuiltinTextureOptionsForDevice());
    const char text[] = R"(Shader "Test/Lightmapped" {
SubShader { Pass { Cull Off
    Program "vp" { SubProgram "gles " { Bind "vertex" Vertex Bind "texcoord" TexCoord0 "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec2 uv;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision mediump float;
uniform sampler2D vorta_Lightmap;
uniform sampler2D vorta_LightmapInd;
varying vec2 uv;
void main () { gl_FragColor = vec4(texture2D(vorta_Lightmap, uv).rgb + texture2D(vorta_LightmapInd, uv).rgb, 1.0); }
#endif
" } }
    Program "fp" { SubProgram "gles " { "!!GLES" } }
} }
Fallback Off
})";
    auto solid = [&](const Rgba& c) { return SceneDrawing::MakeOneColourTexture(ColorRGBAf(c.r, c.g, c.b, 1)); };
    LightmapSettings* lightmaps = CreateObjectFromCode<LightmapSettings>();
    std::vector<LightmapData> entries(2);
    // Entry 0 gets only its first lightmap, red. Entry 1 gets blue and, as its second, green. Each
    // texture has a channel to itself, so the pixel shows which of them were sampled.
    entries[0].m_Lightmap = PPtr<Texture2D>(solid({0.5F, 0, 0, 1})->GetInstanceID());
    entries[1].m_Lightmap = PPtr<Texture2D>(solid({0, 0, 0.75F, 1})->GetInstanceID());
    entries[1].m_IndirectLightmap = PPtr<Texture2D>(solid({0, 0.25F, 0, 1})->GetInstanceID());
    lightmaps->SetLightmaps(entries);
    InstallManager(kLightmapSettingsSlot, lightmaps);
    Material* material = Material::CreateMaterial(MakeShader(text), 0);
    for (int i = 0; i < 2; ++i)
    {
        MeshRenderer* renderer = Add({"lightmapped", -2.0F + 4.0F * static_cast<float>(i), 0, 1, 2, {1, 1, 1, 1}, false,
                                      "", 0});
        renderer->SetMaterial(material->GetInstanceID(), 0);
        // The two quads share one material, so the index is the only thing that can give them
        // different lightmaps.
        renderer->SetLightmapIndex(i);
    }
    Render();
    // Column 4 is at x = -1.75, inside the left quad. Drawn after or before the other, it must
    // show no green, or a second lightmap from entry 1 has leaked into it.
    EXPECT_EQ(ReadPixel(4, kHeight / 2), (Pixel{ToByte(0.5F), 0, 0, 255})) << "entry 0: no second lightmap";
    EXPECT_EQ(ReadPixel(12, kHeight / 2), (Pixel{0, ToByte(0.25F), ToByte(0.75F), 255})) << "entry 1: both";
    CleanupBuiltinTextures();
}

// The first pass asks for nothing and is the control; the second names the option as a
// requirement.
TEST_F(ForwardRenderLoopTest, APassNeedingSoftVegetationIsEnabledOnlyByALevelThatHasIt)
{
    Material* material = Material::CreateMaterial(
        MakeShader("Shader \"Test/Options\" { SubShader { Pass { Cull Off } "
                   "Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } Cull Off } } }"),
        0);
    EXPECT_TRUE(IsPassEnabledByQuality(0, *material)) << "no quality settings";
    // Without quality settings the option counts as absent, so the pass that requires it stays off
    // instead of being let through.
    EXPECT_FALSE(IsPassEnabledByQuality(1, *material)) << "no quality settings";
    QualitySettings* quality = InstallQualitySettings();
    for (const bool soft : {false, true})
    {
        // The level is changed in place and asked again with the same material, so the answer must
        // follow the current setting rather than one remembered from before.
        quality->m_QualitySettings[0].softVegetation = soft;
        EXPECT_TRUE(IsPassEnabledByQuality(0, *material)) << soft;
        EXPECT_EQ(IsPassEnabledByQuality(1, *material), soft);
    }
    // Indices on either side of the subshader's two passes answer false, so a caller need not
    // check the range first.
    EXPECT_FALSE(IsPassEnabledByQuality(2, *material)) << "a pass the subshader lacks";
    EXPECT_FALSE(IsPassEnabledByQuality(-1, *material));
}

// No light is added, so the picture consists of the ambient term alone. The shared quad mesh was
// given no normals, which does not matter here because ambient light has no direction.
TEST_F(ForwardRenderLoopTest, LitObjectsWithoutLightsShowTheScenesAmbientLight)
{
    RenderSettings* settings = InstallRenderSettings();
    // The device lights with half the scene's ambient (as it does lights of intensity 1); the
    // lit shaders double the lit colour in their combiner to show it whole.
    struct Case
    {
        const char* what;
        const char* combine;
        float factor;
    };
    // With an ambient red of 0.4 the plain combiner shows 0.2, or 51, and the doubling one 0.4, or
    // 102.
    const Case cases[] = {
        {"lit colour as it is", "combine primary", 0.5F},
        {"lit colour doubled", "combine primary Double", 1.0F},
    };
    const ColorRGBAf ambients[2] = {ColorRGBAf(0.4F, 0.2F, 0.6F, 1.0F), ColorRGBAf(0.8F, 0.6F, 0.2F, 1.0F)};
    // One renderer serves both cases; its material is replaced in the loop, so the one Add chose
    // is never drawn.
    MeshRenderer* renderer = Add({"lit", 0, 0, 1, 4, {1, 1, 1, 1}, false, "", 0});
    for (const Case& c : cases)
    {
        const std::string text = std::string("Shader \"Test/Lit\" { SubShader { Pass { Cull Off Lighting On "
                                             "Material { Ambient (1,1,1,1) Diffuse (1,1,1,1) } "
                                             "SetTexture [_Dummy] { ") +
                                 c.combine + " } } } }";
        Material* material = Material::CreateMaterial(MakeShader(text.c_str()), 0);
        renderer->SetMaterial(material->GetInstanceID(), 0);
        for (const ColorRGBAf& ambient : ambients)
        {
            settings->SetAmbientLight(ambient);
            Render();
            const Pixel centre = ReadPixel(kWidth / 2, kHeight / 2);
            EXPECT_NEAR(centre[0], ToByte(ambient.r * c.factor), 2) << c.what;
            EXPECT_NEAR(centre[1], ToByte(ambient.g * c.factor), 2) << c.what;
            EXPECT_NEAR(centre[2], ToByte(ambient.b * c.factor), 2) << c.what;
        }
    }
}

// A lit surface facing the camera (normal -z): the base pass adds the main directional light,
// the ambient of the spherical harmonics and the four vertex lights; each additive pass adds one
// point light fading to nothing at its range (through the light matrix).
const char kLitText[] = R"(Shader "Test/ForwardLit" {
Properties { _Color ("Colour", Color) = (1, 1, 1, 1) }
SubShader {
    Pass {
        Tags { "LightMode" = "ForwardBase" }
        Cull Off
        Program "vp" { SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 worldPos;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform vec4 _WorldSpaceLightPos0;
uniform vec4 vorta_SHAr;
uniform vec4 vorta_SHAg;
uniform vec4 vorta_SHAb;
uniform vec4 vorta_4LightPosX0;
uniform vec4 vorta_4LightPosY0;
uniform vec4 vorta_4LightPosZ0;
uniform vec4 vorta_4LightAtten0;
uniform vec4 vorta_LightColor0;
uniform vec4 vorta_LightColor1;
uniform vec4 vorta_LightColor2;
uniform vec4 vorta_LightColor3;
varying highp vec3 worldPos;
vec3 vertexLight(int i, vec4 color) {
    vec3 toLight = vec3(vorta_4LightPosX0[i], vorta_4LightPosY0[i], vorta_4LightPosZ0[i]) - worldPos;
    float ndotl = max(0.0, dot(vec3(0.0, 0.0, -1.0), normalize(toLight)));
    return color.rgb * ndotl / (1.0 + dot(toLight, toLight) * vorta_4LightAtten0[i]);
}
void main () {
    vec4 n = vec4(0.0, 0.0, -1.0, 1.0);
    vec3 light = _LightColor0.rgb * max(0.0, dot(n.xyz, _WorldSpaceLightPos0.xyz));
    light += vec3(dot(vorta_SHAr, n), dot(vorta_SHAg, n), dot(vorta_SHAb, n));
    light += vertexLight(0, vorta_LightColor0) + vertexLight(1, vorta_LightColor1);
    light += vertexLight(2, vorta_LightColor2) + vertexLight(3, vorta_LightColor3);
    gl_FragColor = vec4(_Color.rgb * light, 1.0);
}
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
    Pass {
        Tags { "LightMode" = "ForwardAdd" }
        Cull Off ZWrite Off Blend One One
        Program "vp" { SubProgram "gles " { Bind "vertex" Vertex "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _Object2World;
varying highp vec3 worldPos;
void main () { gl_Position = glstate_matrix_mvp * _glesVertex; worldPos = (_Object2World * _glesVertex).xyz; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform vec4 _Color;
uniform vec4 _LightColor0;
uniform mat4 _LightMatrix0;
uniform float _AddConstant;
varying highp vec3 worldPos;
void main () {
    vec3 inLight = (_LightMatrix0 * vec4(worldPos, 1.0)).xyz;
    float atten = max(_AddConstant, 1.0 - dot(inLight, inLight));
    gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * atten, 1.0);
}
#endif
" } }
        Program "fp" { SubProgram "gles " { "!!GLES" } }
    }
}
Fallback Off
})";

// Adds a surface over the whole view, and tests place lights before it. The lit shader and the
// lambdas in the tests compute the same formulas, one on the device and one on the CPU, so a
// change to either has to be made in both.
class ForwardLightingTest : public ForwardRenderLoopTest
{
protected:
    void SetUp() override
    {
        ForwardRenderLoopTest::SetUp();
        if (HasFatalFailure())
            return;
        settings = InstallRenderSettings();
        // The ambient colour is part of every expected picture, and its three channels differ so
        // that a swap would be seen.
        settings->SetAmbientLight(ColorRGBAf(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        quality = InstallQualitySettings();
        litShader = MakeShader(kLitText);
        lit = Material::CreateMaterial(litShader, 0);
        lit->SetColor(FastPropertyName("_Color"), ColorRGBAf(kAlbedo.r, kAlbedo.g, kAlbedo.b, 1));
        // One square surface over the whole view (uniform scale, so light ranges stay spheres).
        MeshRenderer* renderer = Add({"surface", 0, 0, 0, 8, {1, 1, 1, 1}, false, "", 0});
        renderer->SetMaterial(lit->GetInstanceID(), 0);
        surface = renderer;
    }
    struct LightDesc
    {
        int type;
        Vector3f position;
        Rgba color;
        float intensity;
        // Used for point lights. Directional ones are given a value too, but the expected pictures
        // do not depend on it.
        float range;
    };
    Light* AddLight(const LightDesc& desc, const Quaternionf& rotation = Quaternionf::identity())
    {
        GameObject* gameObject = MakeGameObject("light");
        gameObject->GetTransform()->SetPosition(desc.position);
        // Matters for directional lights, which shine along their object's +z axis; with the
        // identity that is straight at the surface.
        gameObject->GetTransform()->SetRotation(rotation);
        auto* light = static_cast<Light*>(AddComponentByClassName(*gameObject, "Light", nullptr));
        light->SetType(desc.type);
        light->SetColor(ColorRGBAf(desc.color.r, desc.color.g, desc.color.b, 1));
        light->SetIntensity(desc.intensity);
        light->SetRange(desc.range);
        return light;
    }

    // z is 0 because the surface lies in that plane. Pixel (4, 4) is at (-1.75, 0.25, 0).
    static Vector3f WorldAt(int px, int py)
    {
        return Vector3f(-4.0F + (static_cast<float>(px) + 0.5F) / kPixelsPerUnit,
                        -2.0F + (static_cast<float>(py) + 0.5F) / kPixelsPerUnit, 0.0F);
    }

    // Every pixel against the colour the function gives for its world position.
    template <class F>
    void ExpectPicture(const char* what, F&& expected, int tolerance)
    {
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const Rgba want = expected(WorldAt(px, py));
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                EXPECT_NEAR(got[0], ToByte(want.r), tolerance) << what << " at " << px << ", " << py;
                EXPECT_NEAR(got[1], ToByte(want.g), tolerance) << what << " at " << px << ", " << py;
                EXPECT_NEAR(got[2], ToByte(want.b), tolerance) << what << " at " << px << ", " << py;
            }
    }

    static constexpr Rgba kAmbient{0.1F, 0.15F, 0.05F, 1};
    static constexpr Rgba kAlbedo{0.8F, 0.6F, 1.0F, 1};
    RenderSettings* settings = nullptr;
    QualitySettings* quality = nullptr;
    Shader* litShader = nullptr;
    Material* lit = nullptr;
    MeshRenderer* surface = nullptr;
};

// The first picture is the control: with probes in the scene but not used by the renderer, only
// the ambient light may appear. The probe light is then added to the ambient, not put in its
// place.
TEST_F(ForwardLightingTest, AProbeLitSurfaceAddsTheProbesLightAtItsCentreToTheAmbient)
{
    // Four probes around the surface's centre, each weighing a quarter there.
    InstallManager(kLightmapSettingsSlot, QuarterBlendProbes::MakeLightmapSettingsWithProbes());

    auto ambientOnly = [&](const Vector3f&) {
        // Red is 0.8 * 0.1 = 0.08, or 20, and green 0.6 * 0.15 = 0.09, or 23.
        return Rgba{kAlbedo.r * kAmbient.r, kAlbedo.g * kAmbient.g, kAlbedo.b * kAmbient.b, 1};
    };
    Render();
    ExpectPicture("a surface that does not use probes", ambientOnly, 2);

    surface->SetUseLightProbes(true);
    Render();
    // The surface faces -z: the light of the quarter blend, plus the ambient.
    float light[3];
    QuarterBlendProbes::LightFacingMinusZ(light);
    auto probeLit = [&](const Vector3f&) {
        // Clamped at 1 because the framebuffer cannot hold more; the probe light may push a
        // channel over it.
        return Rgba{std::min(1.0F, kAlbedo.r * (kAmbient.r + light[0])), std::min(1.0F, kAlbedo.g * (kAmbient.g + light[1])),
                    std::min(1.0F, kAlbedo.b * (kAmbient.b + light[2])), 1};
    };
    ExpectPicture("probe-lit", probeLit, 2);
    EXPECT_EQ(surface->GetLastLightProbeTetIndex(), 0) << "the query remembers its cell";

    // An anchor moves the probe position: at probe Y only its light counts.
    GameObject* anchor = MakeGameObject("anchor");
    anchor->GetTransform()->SetPosition(QuarterBlendProbes::Positions()[2]);
    // The anchor is named by the instance ID of its transform, not of its game object. The surface
    // itself stays where it was, so only the point at which the probes are sampled moves.
    surface->SetLightProbeAnchor(anchor->GetTransform()->GetInstanceID());
    Render();
    float atProbe[3];
    QuarterBlendProbes::LightFacingMinusZ(atProbe, 2);
    auto atY = [&](const Vector3f&) {
        return Rgba{std::min(1.0F, kAlbedo.r * (kAmbient.r + atProbe[0])),
                    std::min(1.0F, kAlbedo.g * (kAmbient.g + atProbe[1])),
                    std::min(1.0F, kAlbedo.b * (kAmbient.b + atProbe[2])), 1};
    };
    ExpectPicture("anchored at probe Y", atY, 2);
}

// Three lights with a pixel light limit of 2: the directional one is taken into the base pass, and
// each point light gets an additive pass of its own.
TEST_F(ForwardLightingTest, TheMainLightAndAmbientLightTheBasePassAndEachPixelLightAddsItsOwnPass)
{
    quality->m_QualitySettings[0].pixelLightCount = 2;
    // The main light shines along +z turned 60 degrees about x: it meets the surface at cos 60.
    const LightDesc sun{kDirectionalLight, {0, 0, -5}, {1, 0.5F, 0.25F, 1}, 0.5F, 10};
    const LightDesc red{kPointLight, {-2, 0, -1}, {1, 0, 0, 1}, 1.0F, 3};
    const LightDesc blue{kPointLight, {2, 0.5F, -1}, {0, 0.3F, 1, 1}, 0.8F, 2.5F};
    // 1.0472 radians is 60 degrees. Turned away from the surface's normal by that much, the light
    // counts with cos 60 = 0.5, the constant used in the expected colour.
    AddLight(sun, AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.04719755F));
    AddLight(red);
    AddLight(blue);

    // One base pass, one additive pass per point light.
    EXPECT_EQ(Render(), 3);
    const float cosine = 0.5F;
    auto expected = [&](const Vector3f& p) {
        // Red is 0.1 + 1 * 0.5 * 0.5 = 0.35 of light, times the albedo 0.8: 0.28 from the base
        // pass before any point light is added.
        Rgba light{kAmbient.r + sun.color.r * sun.intensity * cosine, kAmbient.g + sun.color.g * sun.intensity * cosine,
                   kAmbient.b + sun.color.b * sun.intensity * cosine, 1};
        Rgba out{std::min(1.0F, kAlbedo.r * light.r), std::min(1.0F, kAlbedo.g * light.g),
                 std::min(1.0F, kAlbedo.b * light.b), 1};
        for (const LightDesc* point : {&red, &blue})
        {
            // The light matrix scales positions so that the range becomes 1, and the shader then
            // takes one minus the squared distance. Straight opposite the red light, one unit away
            // with range 3, that is 1 - 1/9 = 0.89.
            const float d2 = SqrMagnitude(p - point->position) / (point->range * point->range);
            const float atten = std::max(0.0F, 1.0F - d2) * point->intensity;
            // Clamped after each light, since each additive pass writes to the framebuffer and
            // saturates there before the next one is added.
            out.r = std::min(1.0F, out.r + kAlbedo.r * point->color.r * atten);
            out.g = std::min(1.0F, out.g + kAlbedo.g * point->color.g * atten);
            out.b = std::min(1.0F, out.b + kAlbedo.b * point->color.b * atten);
        }
        return out;
    };
    // Three passes, each rounded to 8 bits.
    ExpectPicture("two pixel lights", expected, 3);
}

// The same two point lights as in the test before, now with no pixel lights allowed. They must not
// vanish but move into the vertex light slots the base pass reads.
TEST_F(ForwardLightingTest, WithoutPixelLightsPointLightsBecomeVertexLightsOfTheBasePass)
{
    quality->m_QualitySettings[0].pixelLightCount = 0;
    const LightDesc red{kPointLight, {-2, 0, -1}, {1, 0, 0, 1}, 1.0F, 3};
    const LightDesc blue{kPointLight, {2, 0.5F, -1}, {0, 0.3F, 1, 1}, 0.8F, 2.5F};
    AddLight(red);
    AddLight(blue);

    EXPECT_EQ(Render(), 1) << "no additive pass without pixel lights";
    auto expected = [&](const Vector3f& p) {
        Rgba light = kAmbient;
        for (const LightDesc* point : {&red, &blue})
        {
            const Vector3f toLight = point->position - p;
            const float d2 = SqrMagnitude(toLight);
            // The normal is (0, 0, -1), so the dot product is -z of the unit direction. Both
            // lights stand at z = -1, on the camera's side, so it is positive and needs no clamp.
            const float ndotl = -toLight.z / std::sqrt(d2);
            // The falloff of vertex lights differs from that of the additive pass: at a distance
            // equal to the range it is still 1/26 and not zero.
            const float atten = 1.0F / (1.0F + d2 * 25.0F / (point->range * point->range));
            // A vertex light comes with twice its intensity. Straight opposite the red light d2 is
            // 1, the falloff 1 / (1 + 25/9) = 0.26 and the scale 0.53.
            const float scale = 2.0F * point->intensity * ndotl * atten;
            light.r += point->color.r * scale;
            light.g += point->color.g * scale;
            light.b += point->color.b * scale;
        }
        return Rgba{std::min(1.0F, kAlbedo.r * light.r), std::min(1.0F, kAlbedo.g * light.g),
                    std::min(1.0F, kAlbedo.b * light.b), 1};
    };
    ExpectPicture("two vertex lights", expected, 2);
}

// Drawing the additive pass only where the light can reach must not change the scissor a caller
// has set, so each case starts from a known state and compares it afterwards.
TEST_F(ForwardLightingTest, AdditivePassesAreScissoredToTheLightsScreenRectangleAndTheScissorComesBack)
{
    quality->m_QualitySettings[0].pixelLightCount = 1;
    // This light adds a constant inside its range's screen rectangle: world x in [1, 3], y in
    // [-0.5, 1.5], pixels x 10..13 and y 3..6.
    lit->SetFloat(FastPropertyName("_AddConstant"), 1.0F);
    // Range 1 around x = 2 gives 1 to 3, and around y = 0.5 gives -0.5 to 1.5. At two pixels per
    // unit from the corner (-4, -2) that is columns 10 up to 14 and rows 3 up to 7, the ends not
    // included.
    const LightDesc white{kPointLight, {2, 0.5F, -0.5F}, {1, 1, 1, 1}, 0.25F, 1};
    AddLight(white);
    GfxDevice& device = GetGfxDevice();
    struct Case
    {
        const char* what;
        bool scissorOn;
    };
    for (const Case c : {Case{"scissor off before", false}, Case{"scissor on before", true}})
    {
        if (c.scissorOn)
            device.SetScissorRect(0, 0, kWidth, kHeight);
        else
            device.DisableScissor();
        EXPECT_EQ(Render(), 2) << c.what;
        EXPECT_EQ(device.IsScissorEnabled(), c.scissorOn) << c.what;
        if (c.scissorOn)
        {
            int rect[4];
            device.GetScissorRect(rect);
            // Being enabled again is not enough: the rectangle has to be the caller's and not the
            // light's.
            EXPECT_EQ(std::vector<int>(rect, rect + 4), (std::vector<int>{0, 0, kWidth, kHeight})) << c.what;
        }
        const std::vector<Pixel> pixels = ReadPixels(0, 0, kWidth, kHeight);
        for (int py = 0; py < kHeight; ++py)
            for (int px = 0; px < kWidth; ++px)
            {
                const bool inside = px >= 10 && px <= 13 && py >= 3 && py <= 6;
                const Pixel& got = pixels[static_cast<size_t>(py * kWidth + px)];
                const float add = inside ? 0.25F : 0.0F;
                // Inside the rectangle red is 0.8 * (0.1 + 0.25) = 0.28, or 71; outside it is
                // 0.08, or 20.
                EXPECT_NEAR(got[0], ToByte(kAlbedo.r * (kAmbient.r + add)), 2) << c.what << " " << px << ", " << py;
                EXPECT_NEAR(got[2], ToByte(kAlbedo.b * (kAmbient.b + add)), 2) << c.what << " " << px << ", " << py;
            }
    }
    device.DisableScissor();
}
TEST_F(ForwardLightingTest, AFixedFunctionLitShaderTakesTheObjectsLightsAsVertexLights)
{
    // The fixed-function pass lights with half the ambient and the lights' colours; its
    // combiner doubles the result.
    Mesh* facing = CreateObjectFromCode<Mesh>();
    facing->Reset();
    const Vector3f positions[4] = {{-0.5F, -0.5F, 0}, {0.5F, -0.5F, 0}, {0.5F, 0.5F, 0}, {-0.5F, 0.5F, 0}};
    const Vector3f normals[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    const int32_t triangles[6] = {0, 1, 2, 0, 2, 3};
    facing->SetVertices(positions, 4);
    facing->SetNormals(normals, 4);
    ASSERT_TRUE(facing->SetIndicesFromScript(triangles, 6, 0, kPrimitiveTriangles));
    facing->RecalculateBounds();
    Material* material = Material::CreateMaterial(
        MakeShader("Shader \"Test/VertexLit\" { SubShader { Pass { Cull Off Lighting On "
                   "Material { Ambient (1,1,1,1) Diffuse (0.8,0.6,1,1) } "
                   "SetTexture [_Dummy] { combine primary Double } } } }"),
        0);
    // Half a unit nearer than the fixture's surface and just as large, so it covers that one
    // completely.
    MeshRenderer* renderer = Add({"vertex lit", 0, 0, -0.5F, 8, {1, 1, 1, 1}, false, "", 0});
    renderer->SetMaterial(material->GetInstanceID(), 0);
    // Add always uses the shared mesh, so the one with normals is put in its place before the
    // first render.
    renderer->GetGameObject()->GetComponent<MeshFilter>()->SetMesh(facing);

    struct Directional
    {
        // The turn about x in radians. At 0 the light shines straight onto the surface and counts
        // in full.
        float angle;
        Rgba color;
        float intensity;
    };
    struct Case
    {
        const char* what;
        std::vector<Directional> lights;
    };
    const Case cases[] = {
        {"ambient only", {}},
        {"one light at 60 degrees", {{1.04719755F, {1, 0.5F, 0.25F, 1}, 0.5F}}},
        {"two lights", {{1.04719755F, {1, 0.5F, 0.25F, 1}, 0.5F}, {0.0F, {0, 0.25F, 0.5F, 1}, 0.4F}}},
    };
    std::vector<Light*> made;
    for (const Case& c : cases)
    {
        // Lights from the case before would still light the surface, so they go before the new
        // ones are added.
        for (Light* light : made)
            DestroyObjectImmediateChecked(light->GetGameObject(), true);
        made.clear();
        // Only half the ambient is entered here, because the doubling at the end applies to the
        // whole sum.
        Rgba lit{kAmbient.r / 2, kAmbient.g / 2, kAmbient.b / 2, 1};
        for (const Directional& d : c.lights)
        {
            made.push_back(AddLight({kDirectionalLight, {0, 0, -5}, d.color, d.intensity, 10},
                                    AxisAngleToQuaternion(Vector3f(1, 0, 0), d.angle)));
            const float ndotl = std::cos(d.angle);
            // The diffuse colour of the material, 0.8, 0.6 and 1, appears here channel by channel.
            // One light at 60 degrees adds 0.5 * 0.8 * 1 * 0.5 = 0.2 to the 0.05 of ambient red.
            lit.r += std::min(1.0F, ndotl * 0.8F * d.color.r * d.intensity);
            lit.g += std::min(1.0F, ndotl * 0.6F * d.color.g * d.intensity);
            lit.b += std::min(1.0F, ndotl * 1.0F * d.color.b * d.intensity);
        }
        Render();
        const Pixel got = ReadPixel(kWidth / 2, kHeight / 2);
        // The lit colour saturates at 1 before the combiner doubles it, and ToByte clamps again
        // afterwards. For the one light red is 2 * 0.25 = 0.5, or 128.
        EXPECT_NEAR(got[0], ToByte(2 * std::min(1.0F, lit.r)), 2) << c.what;
        EXPECT_NEAR(got[1], ToByte(2 * std::min(1.0F, lit.g)), 2) << c.what;
        EXPECT_NEAR(got[2], ToByte(2 * std::min(1.0F, lit.b)), 2) << c.what;
    }
}
} // namespace
