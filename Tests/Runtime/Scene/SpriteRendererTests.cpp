/*
 * Checks how a sprite renderer derives its geometry, bounds, colour and shader properties from its
 * sprite, first on the object alone and then in pixels drawn by the device. The base fixture makes
 * game objects, textures and sprites and records them for teardown. The drawing fixture builds on
 * it: it opens a device, then makes the sprite shader, a shared material and a camera, so a test
 * only places sprites, runs a frame and reads pixels back. Batch counts leave the player loop
 * through a callback that copies them into a variable at namespace scope.
 */
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/FastPropertyName.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/CopySerializedObject.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/CullingScene.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/SpriteRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Scene/PlayerLoopDrawing.h"
#include "Tests/Support/BuildPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Lives outside the fixtures because the callback that fills it captures nothing. It holds the
// counts of the last frame run, so read it before running another.
GfxDeviceStats::DrawStats s_FrameStats;

class SpriteRendererTest : public ::testing::Test
{
protected:
    // Teardown goes from users to what they use: the game objects with their renderers first, then
    // the sprites, textures and materials those renderers refer to.
    void TearDown() override
    {
        // A test may already have destroyed an object listed here, which leaves its pointer
        // dangling. The saved ID is looked up and the pointers are only compared, so a dead object
        // is skipped without being read.
        for (size_t i = 0; i < m_GameObjects.size(); ++i)
            if (Object::FindLoaded(m_IDs[i]) == m_GameObjects[i])
                DestroyGameObjectHierarchy(*m_GameObjects[i]);
        // Placed between the two loops so that renderer updates still queued are dealt with before
        // the assets are destroyed.
        UpdateQueuedRenderers();
        // There is no check for life here as there is for game objects. An asset in this list must
        // still exist when the test ends, so a test that destroys one itself has to keep it out of
        // the list.
        for (Object* object : m_Assets)
            DestroyObjectNow(object);
    }

    // The renderer comes back without a sprite and with whatever default material is loaded at
    // that moment. The fixture keeps ownership of its game object.
    SpriteRenderer* MakeRenderer(const Vector3f& position = Vector3f(0, 0, 0))
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Sprite", {});
        // Both lists grow together, since teardown pairs a pointer with its ID by index.
        m_GameObjects.push_back(gameObject);
        m_IDs.push_back(gameObject->GetInstanceID());
        auto* renderer = static_cast<SpriteRenderer*>(AddComponentByClassName(*gameObject, "SpriteRenderer", nullptr));
        gameObject->GetComponent<Transform>()->SetPosition(position);
        return renderer;
    }

    // A w x h texture of one colour.
    Texture2D* MakeTexture(int w, int h, ColorRGBA32 color)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->Reset();
        EXPECT_TRUE(texture->InitTexture(w, h, kTexFormatRGBA32));
        // Widening the width first makes the product a size_t multiplication rather than an int
        // one.
        std::vector<ColorRGBA32> pixels(size_t(w) * h, color);
        texture->SetPixels32(0, pixels.data(), int(pixels.size()));
        texture->AwakeAfterLoad(4);
        m_Assets.push_back(texture);
        return texture;
    }

    // The pivot is the centre of the rectangle, so the sprite lies evenly about its object. A 32 x
    // 16 rectangle at 16 pixels a unit is 2 x 1 units and has extents of 1 and 0.5.
    Sprite* MakeSprite(Texture2D* texture, const Rectf& rect, float pixelsToUnits)
    {
        Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
        sprite->Initialize(texture, rect, Vector2f(0.5f, 0.5f), pixelsToUnits, 0, kSpriteMeshTypeFullRect);
        m_Assets.push_back(sprite);
        return sprite;
    }

    // A quad sprite read back from its stored form with its six indices repeated to `count`.
    Sprite* MakeSpriteWithIndices(Texture2D* texture, size_t count)
    {
        // This plain quad only supplies the bytes to edit. It goes into the asset list too, so two
        // sprites are released for each call.
        Sprite* quad = MakeSprite(texture, Rectf{0, 0, 4, 4}, 4.0f);
        dynamic_array<uint8_t> bytes;
        EXPECT_TRUE(WriteObjectToMemory(*quad, bytes, 0));
        // The six indices are followed by the texture rectangle, its offset and the settings.
        const size_t tail = 16 + 8 + 4;
        // Counted back from the end: 28 bytes of tail, 12 bytes for six 16-bit indices and 4 bytes
        // for their count put the count 44 bytes before the end. A change to what the sprite
        // stores after its vertices must be matched here.
        const size_t countAt = bytes.size() - tail - 12 - 4;
        std::vector<uint8_t> edited(bytes.begin(), bytes.begin() + ptrdiff_t(countAt));
        const uint32_t stored = uint32_t(count);
        edited.insert(edited.end(), reinterpret_cast<const uint8_t*>(&stored), reinterpret_cast<const uint8_t*>(&stored) + 4);
        // Two triangles sharing the edge between vertices 1 and 2. Repeating them draws the same
        // quad over itself, so the index count grows while the picture stays the same. Use
        // multiples of six, or the last quad is cut short.
        static const uint16_t kQuad[6] = {0, 1, 2, 2, 1, 3};
        for (size_t i = 0; i < count; ++i)
        {
            const uint16_t index = kQuad[i % 6];
            edited.insert(edited.end(), reinterpret_cast<const uint8_t*>(&index), reinterpret_cast<const uint8_t*>(&index) + 2);
        }
        // Brings the data back to a four-byte boundary before the tail. Behind an aligned start, 7
        // indices would take 14 bytes and get two zero bytes, while an even count needs none.
        while (edited.size() % 4 != 0)
            edited.push_back(0);
        edited.insert(edited.end(), bytes.end() - ptrdiff_t(tail), bytes.end());
        dynamic_array<uint8_t> source;
        // The new bytes have no defined value until the copy below fills them all.
        source.resize_uninitialized(edited.size());
        std::memcpy(source.data(), edited.data(), edited.size());
        Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
        EXPECT_TRUE(ReadObjectFromMemory(*sprite, source, 0));
        m_Assets.push_back(sprite);
        return sprite;
    }

    std::vector<Vorta::GameObject*> m_GameObjects;
    // Kept apart from the objects because an ID cannot be read from an object that may be gone.
    std::vector<int> m_IDs;
    std::vector<Object*> m_Assets;
};

// Searches the block for the property's name ID and returns a pointer to its first float inside
// the block, or null when the block has no such property. The pointer belongs to the block, and
// the caller must know how many floats follow.
const float* BlockValue(const MaterialPropertyBlockData& block, const char* name)
{
    const FastPropertyName id(name);
    for (const MaterialPropertyBlockData::Entry& entry : block.entries)
        if (entry.nameID == uint32_t(id.index))
            return &block.values[size_t(entry.offset)];
    return nullptr;
}
} // namespace

TEST_F(SpriteRendererTest, ANewRendererIsWhiteCastsNoShadowAndFollowsItsSprite)
{
    SpriteRenderer* renderer = MakeRenderer();
    EXPECT_EQ(renderer->GetClassID(), 212);
    EXPECT_EQ(renderer->GetRendererType(), kRendererSprite);
    EXPECT_EQ(renderer->GetColor(), ColorRGBAf(1, 1, 1, 1));
    EXPECT_FALSE(renderer->GetCastShadows());
    EXPECT_FALSE(renderer->GetReceiveShadows());
    EXPECT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetGeometrySize(), (std::pair<uint32_t, uint32_t>{0, 0}));
    // Without a sprite the bounds are a point at the object.
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetExtent(), Vector3f(0, 0, 0));

    Texture2D* texture = MakeTexture(32, 16, ColorRGBA32(255, 0, 0, 255));
    Sprite* sprite = MakeSprite(texture, Rectf{0, 0, 32, 16}, 16.0f);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    EXPECT_EQ(renderer->GetGeometrySize(), (std::pair<uint32_t, uint32_t>{6, 4}));
    const AABB& local = renderer->GetTransformInfo().localAABB;
    EXPECT_FLOAT_EQ(local.GetExtent().x, 1.0f);
    EXPECT_FLOAT_EQ(local.GetExtent().y, 0.5f);
    EXPECT_FLOAT_EQ(local.GetExtent().z, 0.1f);

    // The texture reaches the shader through the renderer's own block.
    const MaterialPropertyBlockData* block = renderer->GetPropertyBlock();
    ASSERT_NE(block, nullptr);
    const float* mainTex = BlockValue(*block, "_MainTex");
    ASSERT_NE(mainTex, nullptr);
    uint32_t textureID = 0;
    // The block keeps the texture ID as raw bits in a float slot. Copying the bytes recovers it,
    // where converting the float's value would give another number.
    std::memcpy(&textureID, mainTex, 4);
    EXPECT_EQ(textureID, uint32_t(texture->GetTextureID()));
    const float* texel = BlockValue(*block, "_MainTex_TexelSize");
    ASSERT_NE(texel, nullptr);
    // The order is one over the width, one over the height, width, height.
    EXPECT_EQ(std::vector<float>(texel, texel + 4), (std::vector<float>{1.0f / 32, 1.0f / 16, 32, 16}));
    // Kept to show further down that clearing the sprite leaves the block as it was.
    const uint32_t hash = renderer->GetPropertyBlockHash();
    EXPECT_NE(hash, 0u);

    // The same sprite again changes nothing: the bounds are not dirtied, so a sprite remade
    // over a larger rectangle keeps its old bounds until the renderer is told of a change.
    (void)renderer->GetTransformInfo();
    // Halving the pixels per unit from 16 to 8 makes the sprite 4 units wide, an extent of 2, yet
    // the renderer goes on reporting 1 until its bounds are dirtied.
    sprite->Initialize(texture, Rectf{0, 0, 32, 16}, Vector2f(0.5f, 0.5f), 8.0f, 0, kSpriteMeshTypeFullRect);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    EXPECT_FLOAT_EQ(renderer->GetTransformInfo().localAABB.GetExtent().x, 1.0f);
    // Still just the texture and its texel size: setting the sprite again replaces or keeps
    // entries and does not append duplicates.
    EXPECT_EQ(block->entries.size(), 2u);
    renderer->MarkBoundsDirty();
    EXPECT_FLOAT_EQ(renderer->GetTransformInfo().localAABB.GetExtent().x, 2.0f) << "the bounds do follow when dirtied";
    // A sprite that is gone draws nothing and leaves the block alone.
    renderer->SetSprite(PPtr<Sprite>(0));
    EXPECT_EQ(renderer->GetGeometrySize(), (std::pair<uint32_t, uint32_t>{0, 0}));
    EXPECT_EQ(renderer->GetPropertyBlockHash(), hash);
    EXPECT_EQ(renderer->GetTransformInfo().localAABB.GetExtent(), Vector3f(0, 0, 0));
}

TEST_F(SpriteRendererTest, NewRenderersTakeTheBuiltInSpriteMaterialOnceGraphicsAreUp)
{
    // The material is looked up when the engine's graphics start, not when the class does.
    EXPECT_TRUE(GlobalCallbacks::Get().initializedGraphics.IsRegistered(&SpriteRenderer::LoadDefaultMaterial));
    // It needs no shader, since only its instance ID is compared.
    Material* builtin = Material::CreateMaterial(nullptr, 0);
    m_Assets.push_back(builtin);
    BuiltinResourceTable& table = GetBuiltinResourceTable();
    // A full copy, because the table is shared by the whole program and has to be put back as it
    // was.
    const BuiltinResourceTable saved = table;
    table.entries.push_back(BuiltinResourceEntry{"Sprites-Default.mat", Material::kClassID, 10754, builtin->GetInstanceID()});
    // Appending broke the table's order, so it is sorted again by name, with the class ID deciding
    // between equal names.
    std::sort(table.entries.begin(), table.entries.end(), [](const auto& a, const auto& b) {
        const int c = std::strcmp(a.name, b.name);
        return c != 0 ? c < 0 : a.classID < b.classID;
    });
    table.registered = true;
    // Has to come before the renderer is made, as a new renderer takes the default loaded by then.
    SpriteRenderer::LoadDefaultMaterial();
    SpriteRenderer* renderer = MakeRenderer();
    ASSERT_EQ(renderer->GetMaterialCount(), 1);
    EXPECT_EQ(renderer->GetMaterialInstanceID(0), builtin->GetInstanceID());

    // Without the resource a new renderer has one empty slot.
    table = saved;
    {
        // Keeps what the failed lookup logs out of the test's output. The second load also drops
        // the default set above, so later renderers do not name a material that teardown destroys.
        LogCapture quiet;
        SpriteRenderer::LoadDefaultMaterial();
    }
    SpriteRenderer* plain = MakeRenderer();
    ASSERT_EQ(plain->GetMaterialCount(), 1);
    EXPECT_EQ(plain->GetMaterialInstanceID(0), 0);
}

TEST_F(SpriteRendererTest, AUniformlyScaledRendererKeepsItsWholeMatrix)
{
    SpriteRenderer* renderer = MakeRenderer(Vector3f(1, 2, 0));
    Texture2D* texture = MakeTexture(16, 16, ColorRGBA32(255, 255, 255, 255));
    renderer->SetSprite(PPtr<Sprite>(MakeSprite(texture, Rectf{0, 0, 16, 16}, 16.0f)));
    for (float scale : {1.0f, 3.0f})
    {
        renderer->GetGameObject()->GetComponent<Transform>()->SetLocalScale(Vector3f(scale, scale, scale));
        const TransformInfo& info = renderer->GetTransformInfo();
        // The low two bits hold the kind of scaling. They read 2 at scale 1 as well as at 3, so an
        // unscaled renderer is not treated as a separate case.
        EXPECT_EQ(info.transformType & 3u, 2u) << scale;
        EXPECT_FLOAT_EQ(info.worldMatrix.Get(0, 0), scale);
        // 16 pixels at 16 a unit give an extent of 0.5, which becomes 1.5 at scale 3. The centre
        // stays at y 2 because the pivot is in the middle.
        EXPECT_FLOAT_EQ(info.worldAABB.GetExtent().x, 0.5f * scale);
        EXPECT_FLOAT_EQ(info.worldAABB.GetCenter().y, 2.0f);
    }
}

TEST_F(SpriteRendererTest, TheDeviceColourFollowsTheColourSpace)
{
    SpriteRenderer* renderer = MakeRenderer();
    PlayerSettings* settings = CreateObjectFromCode<PlayerSettings>();
    PlayerSettingsGraphicsQueries queries;
    queries.hasColorSpaceCapability = [] { return true; };
    SetPlayerSettingsGraphicsQueries(queries);
    ManagerTable::SetManager(kPlayerSettingsSlot, settings);
    // In space 0 a channel is clamped and scaled: 0.5 x 255 rounds to 128. In space 1 red, green
    // and blue go from sRGB to linear first, so 0.5 becomes about 0.214 and then 55, while alpha
    // stays 128. Out of range input ends at 0 or 255.
    struct Case
    {
        int colorSpace;
        ColorRGBAf color;
        ColorRGBA32 bytes;
    } cases[] = {
        {0, {0.5f, 0.5f, 0.5f, 0.5f}, {128, 128, 128, 128}},
        {1, {0.5f, 0.5f, 0.5f, 0.5f}, {55, 55, 55, 128}},
        {0, {1.5f, -0.2f, 0.0f, 1.0f}, {255, 0, 0, 255}},
        {1, {1.5f, -0.2f, 1.0f, 2.0f}, {255, 0, 255, 255}},
    };
    for (const Case& c : cases)
    {
        settings->m_ActiveColorSpace = c.colorSpace;
        renderer->SetColor(c.color);
        EXPECT_EQ(renderer->GetColor(), c.color) << "stored as given";
        EXPECT_EQ(renderer->GetDeviceColor(), c.bytes) << c.colorSpace << " " << c.color.r;
    }
    // Unregistered before it is destroyed, so the manager table does not keep a pointer to a dead
    // object. The checks above do not stop the test, so this cleanup is reached even when one
    // fails.
    ManagerTable::SetManager(kPlayerSettingsSlot, nullptr);
    SetPlayerSettingsGraphicsQueries(PlayerSettingsGraphicsQueries());
    DestroyObjectNow(settings);
}

TEST_F(SpriteRendererTest, TheStoredFormKeepsTheSpriteAndColour)
{
    SpriteRenderer* renderer = MakeRenderer();
    Texture2D* texture = MakeTexture(16, 16, ColorRGBA32(255, 255, 255, 255));
    Sprite* sprite = MakeSprite(texture, Rectf{0, 0, 16, 16}, 16.0f);
    renderer->SetSprite(PPtr<Sprite>(sprite));
    // Two channels lie outside 0 to 1 on purpose: storing must not clamp them, since clamping
    // belongs to the device colour.
    renderer->SetColor(ColorRGBAf(0.25f, 2.0f, -1.0f, 0.5f));
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToMemory(*renderer, bytes, 0));
    SpriteRenderer* copy = MakeRenderer();
    ASSERT_TRUE(ReadObjectFromMemory(*copy, bytes, 0));
    // Reading only fills the stored fields. This step builds what is derived from them, such as
    // the property block checked below.
    copy->AwakeAfterLoad(1);
    EXPECT_EQ(copy->GetSprite().GetInstanceID(), sprite->GetInstanceID());
    EXPECT_EQ(copy->GetColor(), ColorRGBAf(0.25f, 2.0f, -1.0f, 0.5f));
    ASSERT_NE(copy->GetPropertyBlock(), nullptr) << "the texture properties are made after loading";
    EXPECT_FLOAT_EQ(copy->GetTransformInfo().localAABB.GetExtent().x, 0.5f);
}

// Sprites drawn by the real device through the real player loop: an orthographic camera at
// z = -10 sees x -8..8 and y -4..4 as 64 x 32 pixels on blue.
class SpriteDrawingTest : public SpriteRendererTest
{
protected:
    // 64 pixels across 16 units and 32 across 8 make 4 pixels a unit both ways. World x lands in
    // column (x + 8) x 4 and world y in row (y + 4) x 4.
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 32;

    void SetUp() override
    {
        ASSERT_EQ(m_Drawing.Open(kWidth, kHeight), "");
        // The frame's counts, taken in the loop's last step before they are reset.
        GetPlayerLoopSubsystemCalls().deliverGameCenterCallback = [] {
            s_FrameStats = GetGfxDevice().GetFrameStats().GetDrawStats();
        };

        // The built-in sprite shader: the texture the renderer's block names, times the colour.
        std::ifstream file(std::string(ContentFolder()) + "/Shaders/Sprite.shader");
        std::stringstream text;
        text << file.rdbuf();
        m_Shader = CreateObjectFromCode<Shader>(kMemShader);
        m_Shader->Reset();
        {
            // Its fallback, the engine's default shader, is not made here.
            LogCapture quiet;
            ASSERT_TRUE(m_Shader->SetScript(LabeledString(text.str())));
        }
        // One material serves all the sprites drawn here, which lets neighbouring sprites share a
        // batch.
        m_Material = Material::CreateMaterial(m_Shader, 0);

        Vorta::GameObject* cameraObject = PlayerLoopDrawing::MakeCamera(4, ColorRGBAf(0, 0, 1, 1));
        // Listed with the sprites' objects so that the base teardown destroys the camera too.
        m_GameObjects.push_back(cameraObject);
        m_IDs.push_back(cameraObject->GetInstanceID());
    }
    void TearDown() override
    {
        // The base teardown runs first because its renderers use the material, the material uses
        // the shader, and the device has to stay open until they are all released.
        SpriteRendererTest::TearDown();
        // Teardown also runs when an assertion stops the setup early, and then these pointers may
        // still be null.
        if (m_Material != nullptr)
            DestroyObjectNow(m_Material);
        if (m_Shader != nullptr)
            DestroyObjectNow(m_Shader);
        m_Drawing.Close();
    }

    SpriteRenderer* MakeDrawn(Sprite* sprite, const Vector3f& position)
    {
        SpriteRenderer* renderer = MakeRenderer(position);
        renderer->SetMaterial(m_Material->GetInstanceID(), 0);
        renderer->SetSprite(PPtr<Sprite>(sprite));
        return renderer;
    }

    // The result refers to the frame kept by the drawing helper, so finish reading it before
    // running the next one.
    const std::vector<uint8_t>& RunFrame()
    {
        PlayerLoop();
        return m_Drawing.LastFrame();
    }
    // Pixel (px, py) from the bottom left.
    static ColorRGBA32 Pixel(const std::vector<uint8_t>& frame, int px, int py)
    {
        // Rows follow each other from the bottom, four bytes a pixel: pixel (16, 16) starts at
        // byte (16 x 64 + 16) x 4 = 4160. The position is not checked against the frame.
        const uint8_t* p = &frame[(size_t(py) * kWidth + px) * 4];
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    }

    PlayerLoopDrawing m_Drawing;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(SpriteDrawingTest, SpritesDrawTheirTextureTintedWhereTheirTransformPutsThem)
{
    Texture2D* red = MakeTexture(8, 8, ColorRGBA32(255, 0, 0, 255));
    Texture2D* white = MakeTexture(8, 8, ColorRGBA32(255, 255, 255, 255));
    // Two units square each (8 pixels at 4 a unit): left at x -4, right at x 4 tinted green.
    MakeDrawn(MakeSprite(red, Rectf{0, 0, 8, 8}, 4.0f), Vector3f(-4, 0, 0));
    SpriteRenderer* tinted = MakeDrawn(MakeSprite(white, Rectf{0, 0, 8, 8}, 4.0f), Vector3f(4, 0, 0));
    tinted->SetColor(ColorRGBAf(0, 1, 0, 1));
    const std::vector<uint8_t>& frame = RunFrame();
    ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
    // x -4 is column 16; the sprite covers columns 12..19 and rows 12..19.
    EXPECT_EQ(Pixel(frame, 16, 16), ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(Pixel(frame, 12, 12), ColorRGBA32(255, 0, 0, 255));
    // Column 11 and row 20 are the first ones outside the sprite, so these two checks catch a
    // shift or growth of a single pixel.
    EXPECT_EQ(Pixel(frame, 11, 16), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(Pixel(frame, 16, 20), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(Pixel(frame, 48, 16), ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(Pixel(frame, 32, 16), ColorRGBA32(0, 0, 255, 255));
}

// A sprite rectangle reaching 8 pixels past every side of its 32 x 16 texture, drawn a texel a
// screen pixel: each texel lands where the whole rectangle puts it (texel (u, v) at pixel
// (u + 16, v + 8)), with the full quad and with the tight mesh alike.
TEST_F(SpriteDrawingTest, ARectanglePastTheTextureDrawsEachTexelWhereTheRectanglePutsIt)
{
    constexpr int kTexWidth = 32, kTexHeight = 16;
    // The colour tells the texel; the top-right 8 x 4 texels are transparent, so the tight mesh
    // is no plain quad.
    const auto transparent = [](int u, int v) { return u >= 24 && v >= 12; };
    // The largest values are 20 + 7 x 31 = 237 and 20 + 14 x 15 = 230, so neither channel wraps
    // and no two texels share a colour.
    const auto texel = [&](int u, int v) {
        return ColorRGBA32(uint8_t(20 + 7 * u), uint8_t(20 + 14 * v), 0, transparent(u, v) ? 0 : 255);
    };
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
    texture->Reset();
    ASSERT_TRUE(texture->InitTexture(kTexWidth, kTexHeight, kTexFormatRGBA32));
    std::vector<ColorRGBA32> pixels;
    for (int v = 0; v < kTexHeight; ++v)
        for (int u = 0; u < kTexWidth; ++u)
            pixels.push_back(texel(u, v));
    texture->SetPixels32(0, pixels.data(), int(pixels.size()));
    texture->AwakeAfterLoad(4);
    m_Assets.push_back(texture);

    // The camera's clear colour, expected wherever no opaque texel lands. The texture fills
    // columns 16 to 47 and rows 8 to 23, so columns 15 and 48 and rows 7 and 24 are the first
    // outside it.
    const ColorRGBA32 background(0, 0, 255, 255);
    for (int meshType : {kSpriteMeshTypeFullRect, kSpriteMeshTypeTight})
    {
        SCOPED_TRACE(meshType == kSpriteMeshTypeTight ? "tight mesh" : "full quad");
        Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
        m_Assets.push_back(sprite);
        // The middle of this rectangle is texel position (16, 8), which the centred pivot puts at
        // the origin, pixel (32, 16). That gives the offsets of 16 and 8, and 4 pixels a unit
        // matches the camera's scale.
        sprite->Initialize(texture, Rectf{-8, -8, 48, 32}, Vector2f(0.5f, 0.5f), 4.0f, 0, meshType);
        if (meshType == kSpriteMeshTypeTight)
            ASSERT_GT(sprite->GetRenderData().vertices.size(), 4u) << "the tight mesh follows the transparent corner";
        SpriteRenderer* renderer = MakeDrawn(sprite, Vector3f(0, 0, 0));
        const std::vector<uint8_t>& frame = RunFrame();
        ASSERT_EQ(frame.size(), size_t(kWidth) * kHeight * 4);
        // The samples take in the texture's edges and both sides of the transparent corner, which
        // begins at u 24 and v 12.
        for (int u : {0, 1, 5, 15, 16, 23, 24, 30, 31})
            for (int v : {0, 1, 6, 11, 12, 15})
            {
                const ColorRGBA32 seen = Pixel(frame, u + 16, v + 8);
                const ColorRGBA32 expected = transparent(u, v) ? background : texel(u, v);
                EXPECT_NEAR(seen.r, expected.r, 2) << "texel " << u << ", " << v;
                EXPECT_NEAR(seen.g, expected.g, 2) << "texel " << u << ", " << v;
                EXPECT_NEAR(seen.b, expected.b, 2) << "texel " << u << ", " << v;
            }
        // The tight mesh covers only the texture's pixels; the quad repeats the texture there.
        if (meshType == kSpriteMeshTypeTight)
            for (const auto& [px, py] : {std::pair{15, 12}, std::pair{48, 12}, std::pair{30, 7}, std::pair{20, 24}})
                EXPECT_EQ(Pixel(frame, px, py), background) << px << ", " << py;
        // Removed before the next mesh type is drawn, or the two sprites would cover each other
        // and hide a fault in one.
        DestroyGameObjectHierarchy(*renderer->GetGameObject());
    }
}

TEST_F(SpriteDrawingTest, RunsOfSpritesAreCutAtTwoThousandFortyEightIndices)
{
    Texture2D* red = MakeTexture(4, 4, ColorRGBA32(255, 0, 0, 255));
    struct Case
    {
        const char* what;
        std::vector<size_t> indexCounts;
        // Three runs of 600 make 1800 indices and fit under the limit, while 1200 + 1200 = 2400
        // does not, so each of those starts a new batch. A sprite of 3000 exceeds the limit alone
        // and is still drawn. The second number counts sprites, whatever their grouping.
        uint32_t batches, batchedCalls;
    } cases[] = {
        {"three of 1200 indices are three batches of one", {1200, 1200, 1200}, 3, 3},
        {"three of 600 indices are one batch", {600, 600, 600}, 1, 3},
        {"one of 3000 indices is drawn alone", {3000, 600}, 2, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<SpriteRenderer*> renderers;
        for (size_t k = 0; k < c.indexCounts.size(); ++k)
            renderers.push_back(
                MakeDrawn(MakeSpriteWithIndices(red, c.indexCounts[k]), Vector3f(-6.0f + 4.0f * float(k), 0, 0)));
        const std::vector<uint8_t>& frame = RunFrame();
        const GfxDeviceStats::DrawStats& stats = s_FrameStats;
        EXPECT_EQ(stats.batches, c.batches);
        EXPECT_EQ(stats.batchedCalls, c.batchedCalls);
        // Sprite k stands at x = -6 + 4k, which is column 8 + 16k, so the one-unit sprites do not
        // touch and each can be checked alone.
        for (size_t k = 0; k < renderers.size(); ++k)
            EXPECT_EQ(Pixel(frame, 8 + 16 * int(k), 16), ColorRGBA32(255, 0, 0, 255)) << k;
        // Cleared away so that the next case counts only its own sprites.
        for (SpriteRenderer* renderer : renderers)
            DestroyGameObjectHierarchy(*renderer->GetGameObject());
    }
}

TEST_F(SpriteDrawingTest, DestroyingADrawnSpriteWaitsForItsBatch)
{
    Texture2D* red = MakeTexture(4, 4, ColorRGBA32(255, 0, 0, 255));
    // Made directly and not through the fixture's helper, because the test destroys it and
    // teardown would otherwise destroy it a second time.
    Sprite* sprite = CreateObjectFromCode<Sprite>(kMemSprites);
    sprite->Initialize(red, Rectf{0, 0, 4, 4}, Vector2f(0.5f, 0.5f), 4.0f, 0, kSpriteMeshTypeFullRect);
    // Two renderers, so that they are drawn as a batch.
    SpriteRenderer* renderer = MakeDrawn(sprite, Vector3f(0, 0, 0));
    MakeDrawn(sprite, Vector3f(4, 0, 0));
    // The picture is not needed. The frame has to run so that the sprite is used in a batch before
    // it is destroyed.
    RunFrame();
    EXPECT_TRUE(sprite->HasPendingFence()) << "the batch recorded its sync point";
    DestroyObjectNow(sprite);
    // The renderer finds its sprite gone and draws nothing.
    const std::vector<uint8_t>& frame = RunFrame();
    // The centre of the screen, where the first sprite stood, shows the clear colour again.
    EXPECT_EQ(Pixel(frame, 32, 16), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(renderer->GetGeometrySize(), (std::pair<uint32_t, uint32_t>{0, 0}));
}
