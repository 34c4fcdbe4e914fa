#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/GraphicsDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Scene/Camera.h"
#include "Runtime/Scene/CameraManager.h"
#include "Runtime/Scene/GUIElement.h"
#include "Runtime/Scene/GUIText.h"
#include "Runtime/Scene/GUITexture.h"
#include "Runtime/Scene/TextMesh.h"
#include "Runtime/Scene/RenderLoop.h"
#include "Runtime/Scene/ViewportMatrices.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Rendering/DrawMeshSubMesh.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Shading/Glyphon/Program.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Runtime/GraphicsDevice/HeadlessDisplaySurface.h"
#include "Tests/Runtime/Scene/PlayerFrameSteps.h"
#include "Tests/Support/LogCapture.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#if defined(VORTA_SANITIZE)
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
#endif

namespace
{
using Pixel = std::array<uint8_t, 4>;

constexpr const char* kTextureShader =
    "Shader \"Test/GUITexture\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { "
    "Cull Off ZWrite Off ZTest Always Blend SrcAlpha OneMinusSrcAlpha "
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord } "
    "SetTexture[_MainTex] { combine texture * primary } } } }";
constexpr const char* kFontShader =
    "Shader \"Test/Font\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } SubShader { Pass { "
    "Cull Off ZWrite Off ZTest Always Blend SrcAlpha OneMinusSrcAlpha "
    "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord } "
    "SetTexture[_MainTex] { combine primary, texture * primary } } } }";

// The real device on a 128 x 64 display with a camera covering it and a GUI layer, and the GUI
// texture shader registered as the built-in "Internal-GUITexture.shader".
class GUIElementTest : public ::testing::Test
{
protected:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 64;

    void SetUp() override
    {
        std::string error;
        m_Surface = HeadlessDisplaySurface::Create(kWidth, kHeight, &error);
        ASSERT_NE(m_Surface, nullptr) << error;
        {
            LogCapture quiet;
            ASSERT_TRUE(InitializeGfxDevice(GfxDeviceSetup{m_Surface.get(), 1024}));
        }
        m_Device = static_cast<GfxDeviceGLES20*>(GetGfxDevicePtr());
        GetCameraManager().SetWindowRect(Rectf{0, 0, kWidth, kHeight});
        m_Shader = MakeShader(kTextureShader);
        BuiltinResourceTable& table = GetBuiltinResourceTable();
        m_SavedTable = table.entries;
        m_SavedRegistered = table.registered;
        table.entries.push_back(BuiltinResourceEntry{"Internal-GUITexture.shader", Shader::kClassID, 9002,
                                                     m_Shader->GetInstanceID()});
        std::sort(table.entries.begin(), table.entries.end(), [](const auto& a, const auto& b) {
            const int c = std::strcmp(a.name, b.name);
            return c != 0 ? c < 0 : a.classID < b.classID;
        });
        table.registered = true;
        Vorta::GameObject* cameraObject = Make("Camera");
        m_Camera = static_cast<Camera*>(AddComponentByClassName(*cameraObject, "Camera", nullptr));
        m_Layer = static_cast<GUILayer*>(AddComponentByClassName(*cameraObject, "GUILayer", nullptr));
    }
    void TearDown() override
    {
        for (size_t i = m_GameObjects.size(); i-- > 0;)
            if (Object::FindLoaded(m_IDs[i]) == m_GameObjects[i])
                DestroyGameObjectHierarchy(*m_GameObjects[i]);
        ClearTextMeshCache();
        for (Object* object : m_Objects)
            DestroyObjectNow(object);
        BuiltinResourceTable& table = GetBuiltinResourceTable();
        table.entries = m_SavedTable;
        table.registered = m_SavedRegistered;
        GetCameraManager().SetCurrentCamera(nullptr);
        DestroyGfxDeviceGLES20();
        m_Surface.reset();
    }

    Shader* MakeShader(const char* text)
    {
        Shader* shader = CreateObjectFromCode<Shader>();
        m_Objects.push_back(shader);
        EXPECT_TRUE(shader->SetScript(LabeledString(text)));
        return shader;
    }
    Vorta::GameObject* Make(const char* name)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents(name, {"Transform"});
        m_GameObjects.push_back(gameObject);
        m_IDs.push_back(gameObject->GetInstanceID());
        return gameObject;
    }
    // A texture of one colour with a border ring of another, made on the device.
    Texture2D* MakeTexture(int size, Pixel inside, Pixel border)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>(kMemTexture);
        texture->Reset();
        m_Objects.push_back(texture);
        texture->InitTexture(size, size, kTexFormatRGBA32, 0, 1, 0);
        uint8_t* data = texture->GetRawImageData();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const bool edge = x == 0 || y == 0 || x == size - 1 || y == size - 1;
                std::memcpy(data + (y * size + x) * 4, (edge ? border : inside).data(), 4);
            }
        texture->SetFilterMode(0);
        texture->UpdateImageData();
        return texture;
    }
    // A 2 x 2 texture: red at the bottom left, green at the bottom right, blue at the top left,
    // white at the top right (rows from the bottom, as the texture stores them).
    Texture2D* MakeQuadrantTexture()
    {
        Texture2D* texture = MakeTexture(2, {0, 0, 0, 255}, {0, 0, 0, 255});
        const Pixel texels[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
        std::memcpy(texture->GetRawImageData(), texels, sizeof(texels));
        texture->UpdateImageData();
        return texture;
    }
    GUITexture* MakeGUITexture(Texture* texture, const Vector3f& position, const Vector3f& scale, const Rectf& inset,
                               ColorRGBAf color = {1, 1, 1, 1})
    {
        Vorta::GameObject* gameObject = Make("Element");
        gameObject->GetComponent<Transform>()->SetPosition(position);
        gameObject->GetComponent<Transform>()->SetLocalScale(scale);
        auto* element = static_cast<GUITexture*>(AddComponentByClassName(*gameObject, "GUITexture", nullptr));
        element->SetTexture(texture);
        element->SetPixelInset(inset);
        element->SetColor(color);
        return element;
    }
    // A dynamic font of the system's Liberation Sans with its atlas and a material of the font
    // shader drawing it.
    Font* MakeLiberationFont(int size, float ascent, float lineSpacing)
    {
        Font* font = CreateObjectFromCode<Font>();
        font->Reset();
        m_Objects.insert(m_Objects.begin(), font);
        Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
        atlas->Reset();
        m_Objects.push_back(atlas);
        font->SetConvertCase(Font::kDynamicFont);
        font->SetFontSize(size);
        font->SetAscent(ascent);
        font->SetLineSpacingValue(lineSpacing);
        font->SetTextureID(atlas->GetInstanceID());
        font->SetStoredFontNames({"Liberation Sans"});
        SetSystemFontFolders({"/usr/share/fonts/truetype/liberation2"});
        font->AwakeAfterLoad(1);
        Material* material = Material::CreateMaterial(MakeShader(kFontShader), 0);
        m_Objects.push_back(material);
        material->SetTexture(FastPropertyName("_MainTex"), atlas);
        font->SetMaterialID(material->GetInstanceID());
        return font;
    }
    std::vector<Pixel> Draw()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        glViewport(0, 0, kWidth, kHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        m_Device->InvalidateState();
        m_Device->SetViewport(0, 0, kWidth, kHeight);
        m_Layer->Render();
        std::vector<Pixel> pixels(size_t(kWidth) * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    static Pixel At(const std::vector<Pixel>& pixels, int x, int y) { return pixels[size_t(y) * kWidth + x]; }
    // The box of pixels that are not clear: x0, y0, x1, y1 (exclusive); empty when none.
    static std::array<int, 4> LitBox(const std::vector<Pixel>& pixels)
    {
        std::array<int, 4> box{kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (At(pixels, x, y)[0] != 0 || At(pixels, x, y)[1] != 0 || At(pixels, x, y)[2] != 0)
                    box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x + 1), std::max(box[3], y + 1)};
        return box;
    }

    std::unique_ptr<HeadlessDisplaySurface> m_Surface;
    GfxDeviceGLES20* m_Device = nullptr;
    Shader* m_Shader = nullptr;
    Camera* m_Camera = nullptr;
    GUILayer* m_Layer = nullptr;
    std::vector<BuiltinResourceEntry> m_SavedTable;
    bool m_SavedRegistered = false;
    std::vector<Vorta::GameObject*> m_GameObjects;
    std::vector<int> m_IDs;
    std::vector<Object*> m_Objects;
};

TEST_F(GUIElementTest, GUITextureRectanglesNineSliceAndTint)
{
    Texture2D* white = MakeTexture(4, {255, 255, 255, 255}, {255, 255, 255, 255});
    // Position (0.5, 0.5), scale 0 and an inset of 32 x 16 centred: a 32 x 16 pixel rectangle.
    GUITexture* element = MakeGUITexture(white, {0.5f, 0.5f, 0}, {0, 0, 0}, {-16, -8, 32, 16}, {1, 0, 0, 1});
    const Rectf rect = element->GetScreenRect(Rectf{0, 0, kWidth, kHeight});
    EXPECT_EQ(rect, (Rectf{48, 24, 32, 16}));
    std::vector<Pixel> pixels = Draw();
    EXPECT_EQ(LitBox(pixels), (std::array<int, 4>{48, 24, 80, 40}));
    EXPECT_EQ(At(pixels, 60, 30), (Pixel{255, 0, 0, 255}));

    // The whole camera for scale 1 at the centre; rectangles are relative to the viewport.
    Vorta::GameObject* gameObject = element->GetGameObject();
    gameObject->GetComponent<Transform>()->SetLocalScale(Vector3f(1, 1, 1));
    element->SetPixelInset(Rectf{});
    EXPECT_EQ(element->GetScreenRect(Rectf{0, 0, 320, 480}), (Rectf{0, 0, 320, 480}));
    EXPECT_EQ(element->GetScreenRect(Rectf{10, 10, 320, 480}), (Rectf{0, 0, 320, 480}));

    // Nine-slice: an 8 x 8 texture with a green one-pixel ring, borders of 1 pixel, drawn over
    // 64 x 32 pixels: the ring stays one pixel wide, the inside stretches.
    Texture2D* ringed = MakeTexture(8, {0, 0, 255, 255}, {0, 255, 0, 255});
    element->SetTexture(ringed);
    element->SetColor(ColorRGBAf{1, 1, 1, 1});
    gameObject->GetComponent<Transform>()->SetLocalScale(Vector3f(0, 0, 0));
    element->SetPixelInset(Rectf{-32, -16, 64, 32});
    element->SetBorders(1, 1, 1, 1);
    pixels = Draw();
    EXPECT_EQ(At(pixels, 32, 20), (Pixel{0, 255, 0, 255}));  // left column
    EXPECT_EQ(At(pixels, 33, 20), (Pixel{0, 0, 255, 255}));  // inside from the second column
    EXPECT_EQ(At(pixels, 95, 20), (Pixel{0, 255, 0, 255}));  // right column
    EXPECT_EQ(At(pixels, 50, 16), (Pixel{0, 255, 0, 255}));  // bottom row
    EXPECT_EQ(At(pixels, 50, 47), (Pixel{0, 255, 0, 255}));  // top row
    EXPECT_EQ(At(pixels, 50, 46), (Pixel{0, 0, 255, 255}));

    // The default tint is half grey at half alpha: vertex bytes 128.
    element->SetBorders(0, 0, 0, 0);
    element->SetTexture(white);
    element->SetColor(ColorRGBAf{0.5f, 0.5f, 0.5f, 0.5f});
    pixels = Draw();
    const Pixel tinted = At(pixels, 64, 32);
    EXPECT_NEAR(tinted[0], 64, 2); // 128 x 128/255 blended at alpha 0.5 over black
}

TEST_F(GUIElementTest, TheLayerDrawsByDepthAndHitTestsAsTheLastDrawLeftTheSet)
{
    Texture2D* red = MakeTexture(4, {255, 0, 0, 255}, {255, 0, 0, 255});
    Texture2D* green = MakeTexture(4, {0, 255, 0, 255}, {0, 255, 0, 255});
    GUITexture* near = MakeGUITexture(green, {0.5f, 0.5f, 2}, {0, 0, 0}, {-8, -8, 16, 16});
    GUITexture* far = MakeGUITexture(red, {0.5f, 0.5f, 1}, {0, 0, 0}, {-4, -8, 16, 16});
    std::vector<Pixel> pixels = Draw();
    EXPECT_EQ(At(pixels, 64, 32), (Pixel{0, 255, 0, 255})); // greater depth draws later
    EXPECT_EQ(At(pixels, 74, 32), (Pixel{255, 0, 0, 255}));

    struct Case
    {
        Vector2f point;
        GUIElement* expected;
    };
    // Left and bottom edges are inside, right and top edges outside.
    const Case cases[] = {{{56, 24}, near},  {{71.9f, 39.9f}, near}, {{72, 30}, far},
                          {{76, 30}, nullptr}, {{64, 40}, nullptr},   {{10, 10}, nullptr}};
    for (const Case& c : cases)
        EXPECT_EQ(m_Layer->HitTest(c.point), c.expected) << c.point.x << ", " << c.point.y;
    EXPECT_EQ(m_Layer->HitTest(Vector2f(kWidth, 30)), nullptr); // viewport coordinate 1

    // Layer 2 draws but is never hit; a layer the camera does not cull in neither.
    near->GetGameObject()->SetLayer(2);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), far);
    near->GetGameObject()->SetLayer(5);
    m_Camera->SetCullingMask(~(1u << 5));
    pixels = Draw();
    EXPECT_EQ(At(pixels, 60, 30), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), far);
    m_Camera->SetCullingMask(~0u);
    near->GetGameObject()->SetLayer(0);

    // Equal depths: the smaller instance ID (the later made at run time) wins.
    near->GetGameObject()->GetComponent<Transform>()->SetPosition(Vector3f(0.5f, 0.5f, 1));
    GUIElement* smaller = near->GetInstanceID() < far->GetInstanceID() ? static_cast<GUIElement*>(near) : far;
    EXPECT_EQ(m_Layer->HitTest(Vector2f(66, 30)), smaller);

    // The set changes only when a layer draws: enabled since is not hit, disabled since still is,
    // a destroyed one is skipped.
    GUITexture* late = MakeGUITexture(green, {0.5f, 0.5f, 9}, {0, 0, 0}, {-8, -8, 16, 16});
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), smaller);
    Draw();
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), late);
    late->SetEnabled(false);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), late);
    DestroyGameObjectHierarchy(*late->GetGameObject());
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), smaller);
    Draw();
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), smaller);

    // A disabled layer's camera draws nothing of it.
    m_Layer->SetEnabled(false);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Device->InvalidateState();
    m_Camera->RenderGUILayer();
    std::vector<Pixel> after(size_t(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, after.data());
    EXPECT_EQ(LitBox(after)[2], 0);
}

// A script can give an element a NaN depth; it draws behind the others (the hit test never picks
// it either) and leaves the others in their depth order.
TEST_F(GUIElementTest, AnElementOfNaNDepthDrawsBehindTheOthersInTheirDepthOrder)
{
    Texture2D* red = MakeTexture(4, {255, 0, 0, 255}, {255, 0, 0, 255});
    Texture2D* green = MakeTexture(4, {0, 255, 0, 255}, {0, 255, 0, 255});
    Texture2D* blue = MakeTexture(4, {0, 0, 255, 255}, {0, 0, 255, 255});
    // Made back to front, so the layer lists them front to back (in ascending instance ID).
    MakeGUITexture(red, {0.5f, 0.5f, 0}, {0, 0, 0}, {-16, -8, 16, 16});
    MakeGUITexture(blue, {0.5f, 0.5f, std::numeric_limits<float>::quiet_NaN()}, {0, 0, 0}, {-24, -8, 40, 16});
    GUITexture* front = MakeGUITexture(green, {0.5f, 0.5f, 1}, {0, 0, 0}, {-8, -8, 16, 16});
    const std::vector<Pixel> pixels = Draw();
    EXPECT_EQ(At(pixels, 60, 32), (Pixel{0, 255, 0, 255})) << "the greatest depth in front";
    EXPECT_EQ(At(pixels, 50, 32), (Pixel{255, 0, 0, 255})) << "depth 0 over the NaN one";
    EXPECT_EQ(At(pixels, 42, 32), (Pixel{0, 0, 255, 255})) << "the NaN one where nothing else is";
    EXPECT_EQ(m_Layer->HitTest(Vector2f(60, 30)), front);
}

TEST_F(GUIElementTest, GUITextDrawsWhereItMeasuresForEveryAnchor)
{
    Font* font = MakeLiberationFont(16, 13, 18);

    Vorta::GameObject* gameObject = Make("Text");
    gameObject->GetComponent<Transform>()->SetPosition(Vector3f(0.5f, 0.5f, 0));
    auto* text = static_cast<GUIText*>(AddComponentByClassName(*gameObject, "GUIText", nullptr));
    text->SetFont(font);
    text->SetText("HEH\nHH");
    for (bool pixelCorrect : {true, false})
        for (int16_t anchor = 0; anchor < 9; ++anchor)
            for (int16_t alignment : {int16_t(0), int16_t(1)})
            {
                SCOPED_TRACE(std::to_string(anchor) + " " + std::to_string(alignment) + " " +
                             std::to_string(pixelCorrect));
                text->SetPixelCorrect(pixelCorrect);
                if (!pixelCorrect)
                    gameObject->GetComponent<Transform>()->SetLocalScale(Vector3f(0.5f, 0.5f, 1));
                text->SetAnchor(anchor);
                text->SetAlignment(alignment);
                const Rectf rect = text->GetScreenRect(Rectf{0, 0, kWidth, kHeight});
                const std::array<int, 4> lit = LitBox(Draw());
                ASSERT_LT(lit[0], lit[2]);
                // The glyphs lie inside the measured block (a pixel of rounding allowed).
                EXPECT_GE(lit[0], rect.x - 1);
                EXPECT_LE(lit[2], rect.x + rect.width + 1);
                EXPECT_GE(lit[1], rect.y - 1);
                EXPECT_LE(lit[3], rect.y + rect.height + 1);
                // The anchor's point of the block sits at the centre of the screen.
                const float anchorX = rect.x + rect.width * (anchor % 3) / 2.0f;
                const float anchorY = rect.y + rect.height * (2 - anchor / 3) / 2.0f;
                EXPECT_NEAR(anchorX, kWidth / 2, 1.0f);
                EXPECT_NEAR(anchorY, kHeight / 2, 1.0f);
            }
    // An empty text draws nothing and measures nothing.
    text->SetText("");
    EXPECT_EQ(text->GetScreenRect(Rectf{0, 0, kWidth, kHeight}), Rectf{});
    EXPECT_EQ(LitBox(Draw())[2], 0);
    // The pixel offset moves pixel-correct text by whole pixels.
    text->SetText("H");
    text->SetPixelCorrect(true);
    text->SetAnchor(0);
    const Rectf before = text->GetScreenRect(Rectf{0, 0, kWidth, kHeight});
    text->SetPixelOffset(Vector2f(3, -2));
    const Rectf after = text->GetScreenRect(Rectf{0, 0, kWidth, kHeight});
    EXPECT_EQ(after.x - before.x, 3);
    EXPECT_EQ(after.y - before.y, -2);
    SetSystemFontFolders({});
}

// A text mesh of accented, Greek and Cyrillic letters drawn on the device with its font's
// material: every lit pixel lies on one of the mesh's glyph quads, and every quad with ink lights
// pixels.
TEST_F(GUIElementTest, ATextMeshDrawsItsGlyphsInsideItsQuads)
{
    Font* font = MakeLiberationFont(20, 18, 23);
    font->SetPixelScale(1);
    Material* material = font->GetMaterial();

    Vorta::GameObject* gameObject = Make("Name");
    auto* text = static_cast<TextMesh*>(AddComponentByClassName(*gameObject, "TextMesh", nullptr));
    text->SetFont(font->GetInstanceID());
    text->SetText("Zo\xc3\xab \xce\xa9\xce\xb1 \xd0\x96\xd0\xb0");
    Mesh* mesh = text->GetMesh();
    std::vector<Vector3f> vertices(mesh->GetVertexCount());
    mesh->GetVertices(vertices.data());

    // One font pixel is one screen pixel; the block's top-left corner at (6, 50).
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Device->InvalidateState();
    m_Device->SetViewport(0, 0, kWidth, kHeight);
    LoadPixelMatrix(*m_Device, Rectf{0, 0, kWidth, kHeight}, true, false);
    Matrix4x4f world;
    world.SetTranslate(Vector3f(6, 50, 0));
    m_Device->SetWorldMatrix(world.m_Data);
    const Glyphon::VertexChannelMap* channels = material->SetPass(0);
    ASSERT_NE(channels, nullptr);
    ::VertexChannelMap deviceChannels;
    ToDeviceChannelMap(*channels, deviceChannels);
    DrawMeshSubMesh(deviceChannels, *mesh, 0);
    std::vector<Pixel> pixels(size_t(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());

    struct Quad
    {
        float x0, y0, x1, y1;
        int lit = 0;
    };
    std::vector<Quad> quads;
    for (size_t q = 0; q + 3 < vertices.size(); q += 4)
    {
        Quad quad{1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t k = 0; k < 4; ++k)
        {
            quad.x0 = std::min(quad.x0, vertices[q + k].x + 6);
            quad.x1 = std::max(quad.x1, vertices[q + k].x + 6);
            quad.y0 = std::min(quad.y0, vertices[q + k].y + 50);
            quad.y1 = std::max(quad.y1, vertices[q + k].y + 50);
        }
        quads.push_back(quad);
    }
    int stray = 0, litTotal = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            if (At(pixels, x, y)[3] == 0)
                continue;
            ++litTotal;
            bool inside = false;
            for (Quad& quad : quads)
                if (x + 0.5f >= quad.x0 - 1 && x + 0.5f <= quad.x1 + 1 && y + 0.5f >= quad.y0 - 1 && y + 0.5f <= quad.y1 + 1)
                {
                    inside = true;
                    ++quad.lit;
                }
            stray += inside ? 0 : 1;
        }
    EXPECT_GT(litTotal, 100);
    EXPECT_EQ(stray, 0);
    // Z o e-diaeresis, Omega alpha, Zhe a: the glyph quads (characters 0-2, 4-5, 7-8) all lit.
    for (int c : {0, 1, 2, 4, 5, 7, 8})
        EXPECT_GT(quads[c].lit, 0) << "character " << c;
    SetSystemFontFolders({});
}

// The textured rectangles the immediate-mode GUI and the managed texture drawing draw, read back:
// y runs downwards from the top of the 128 x 64 display.
TEST_F(GUIElementTest, DrawGUITextureDrawsRectanglesInGUICoordinates)
{
    Texture2D* quadrants = MakeQuadrantTexture();
    Texture2D* ringed = MakeTexture(8, {0, 0, 255, 255}, {0, 255, 0, 255});
    // Draws the texture's own colours, ignoring the vertex colour.
    Material* own = Material::CreateMaterial(
        MakeShader("Shader \"Test/TextureOnly\" { Properties { _MainTex (\"Texture\", 2D) = \"white\" {} } "
                   "SubShader { Pass { Cull Off ZWrite Off ZTest Always "
                   "BindChannels { Bind \"Vertex\", vertex Bind \"TexCoord\", texcoord } "
                   "SetTexture[_MainTex] { combine texture } } } }"),
        0);
    m_Objects.push_back(own);

    constexpr Pixel kClear{0, 0, 0, 0}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
        kWhite{255, 255, 255, 255};
    struct Probe
    {
        int x, y; // GUI pixel: from the left and from the top
        Pixel expected;
    };
    struct Case
    {
        const char* name;
        Texture2D* texture;
        Rectf rect;
        Rectf source;
        int borders; // the same on all four sides
        ColorRGBA32 color;
        Material* material;
        std::vector<Probe> probes;
    };
    const ColorRGBA32 white(255, 255, 255, 255);
    const Case cases[] = {
        // The texture's top row at the rectangle's top: the quadrants as the texture shows them.
        {"whole texture with the shared GUI material",
         quadrants, {16, 8, 32, 16}, {0, 0, 1, 1}, 0, white, nullptr,
         {{20, 10, kBlue}, {44, 10, kWhite}, {20, 22, kRed}, {44, 22, kGreen},
          {15, 10, kClear}, {48, 10, kClear}, {20, 7, kClear}, {20, 24, kClear}}},
        {"a source rectangle of the bottom-right quarter",
         quadrants, {16, 8, 32, 16}, {0.5f, 0, 0.5f, 0.5f}, 0, white, nullptr,
         {{17, 9, kGreen}, {46, 22, kGreen}}},
        // Half grey at half alpha (the vertex bytes 128) through the shared material: the texel
        // times 128/255, blended at alpha 128/255 over black.
        {"the colour tints through the shared material",
         quadrants, {16, 8, 32, 16}, {0, 0, 1, 1}, 0, ColorRGBA32(128, 128, 128, 128), nullptr,
         {{20, 22, {64, 0, 0, 0}}, {44, 22, {0, 64, 0, 0}}}},
        {"a given material draws in place of the shared one",
         quadrants, {16, 8, 32, 16}, {0, 0, 1, 1}, 0, ColorRGBA32(0, 0, 0, 255), own,
         {{20, 22, kRed}, {44, 10, kWhite}}},
        // Edges round half up: 10.5 to 11 and 15.5 to 16.
        {"edges round half up",
         quadrants, {10.5f, 30, 5, 4}, {0, 0, 0.5f, 0.5f}, 0, white, nullptr,
         {{10, 31, kClear}, {11, 31, kRed}, {15, 31, kRed}, {16, 31, kClear}}},
        // Without borders the one-texel ring is stretched to eight pixels; with borders of one
        // pixel it stays one pixel wide on every side.
        {"no borders stretch the ring",
         ringed, {32, 16, 64, 32}, {0, 0, 1, 1}, 0, white, nullptr,
         {{32, 30, kGreen}, {39, 30, kGreen}, {40, 30, kBlue}}},
        {"borders keep the ring",
         ringed, {32, 16, 64, 32}, {0, 0, 1, 1}, 1, white, nullptr,
         {{32, 30, kGreen}, {33, 30, kBlue}, {94, 30, kBlue}, {95, 30, kGreen}, {50, 16, kGreen},
          {50, 17, kBlue}, {50, 46, kBlue}, {50, 47, kGreen}, {96, 30, kClear}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        m_Device->InvalidateState();
        m_Device->SetViewport(0, 0, kWidth, kHeight);
        // The pixel matrix of GUI coordinates: y = 0 at the top.
        LoadPixelMatrix(*m_Device, Rectf{0, kHeight, kWidth, -kHeight}, true, true);
        m_Device->SetWorldMatrix(Matrix4x4f().GetPtr());
        DrawGUITexture(c.rect, c.texture, c.source, c.borders, c.borders, c.borders, c.borders, c.color, c.material);
        std::vector<Pixel> pixels(size_t(kWidth) * kHeight);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        for (const Probe& probe : c.probes)
        {
            const Pixel got = At(pixels, probe.x, kHeight - 1 - probe.y);
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_NEAR(got[channel], probe.expected[channel], 2)
                    << "at " << probe.x << ", " << probe.y << " channel " << channel;
        }
    }

    // No texture: the error, and nothing drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    LogCapture log;
    DrawGUITextureWhole(Rectf{0, 0, kWidth, kHeight}, nullptr, white, nullptr);
    EXPECT_EQ(log.Count("DrawGUITexture: texture is null"), 1);
    std::vector<Pixel> pixels(size_t(kWidth) * kHeight);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(LitBox(pixels)[2], 0);
}

// The GUI layer as the player runs it: every frame of the player loop renders the camera, whose
// render draws the GUI elements over its picture; the frame presented is read back.
TEST_F(GUIElementTest, EachFrameOfThePlayerLoopDrawsTheLayerOverTheCamerasPicture)
{
    InstallForwardRenderPath();
    ScopedPlayerFrameSteps steps;
    m_Surface->Host().SetKeepsPresentedFrames(true);
    m_Camera->SetClearFlags(kCameraClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    auto frame = [&] {
        PlayerLoop();
        const std::vector<uint8_t>& bytes = m_Surface->Host().GetLastPresentedFrame();
        std::vector<Pixel> pixels(bytes.size() / 4);
        std::memcpy(pixels.data(), bytes.data(), bytes.size());
        return pixels;
    };
    constexpr Pixel kBackground{0, 0, 255, 255};

    Texture2D* red = MakeTexture(4, {255, 0, 0, 255}, {255, 0, 0, 255});
    Texture2D* green = MakeTexture(4, {0, 255, 0, 255}, {0, 255, 0, 255});
    // A fresh element keeps its default tint: half grey at half alpha.
    Vorta::GameObject* plainObject = Make("Plain");
    plainObject->GetComponent<Transform>()->SetPosition(Vector3f(0.25f, 0.5f, 0));
    plainObject->GetComponent<Transform>()->SetLocalScale(Vector3f(0, 0, 0));
    auto* plain = static_cast<GUITexture*>(AddComponentByClassName(*plainObject, "GUITexture", nullptr));
    plain->SetTexture(red);
    plain->SetPixelInset(Rectf{-4, -4, 8, 8});
    GUITexture* near = MakeGUITexture(green, {0.5f, 0.5f, 2}, {0, 0, 0}, {-8, -8, 16, 16});
    GUITexture* far = MakeGUITexture(red, {0.5f, 0.5f, 1}, {0, 0, 0}, {-4, -8, 16, 16});
    EXPECT_EQ(m_Layer->HitTest(Vector2f(64, 32)), nullptr); // nothing drawn yet

    std::vector<Pixel> pixels = frame();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(At(pixels, 10, 10), kBackground);
    EXPECT_EQ(At(pixels, 64, 32), (Pixel{0, 255, 0, 255})); // the nearer element over the farther
    EXPECT_EQ(At(pixels, 74, 32), (Pixel{255, 0, 0, 255}));
    // Red times 128/255 at alpha 128/255 over the blue picture.
    const Pixel tinted = At(pixels, 32, 32);
    EXPECT_NEAR(tinted[0], 64, 2);
    EXPECT_NEAR(tinted[2], 127, 2);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(64, 32)), near);
    EXPECT_EQ(m_Layer->HitTest(Vector2f(74, 32)), far);

    // An element added between frames is drawn and hit only from the next frame on.
    GUITexture* late = MakeGUITexture(red, {0.5f, 0.5f, 9}, {0, 0, 0}, {-2, -2, 4, 4});
    EXPECT_EQ(m_Layer->HitTest(Vector2f(64, 32)), near);
    pixels = frame();
    EXPECT_EQ(At(pixels, 64, 32), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(m_Layer->HitTest(Vector2f(64, 32)), late);

    // A disabled layer leaves the camera's picture alone; enabled again, it draws again.
    m_Layer->SetEnabled(false);
    pixels = frame();
    EXPECT_EQ(At(pixels, 64, 32), kBackground);
    EXPECT_EQ(At(pixels, 74, 32), kBackground);
    m_Layer->SetEnabled(true);
    EXPECT_EQ(At(frame(), 74, 32), (Pixel{255, 0, 0, 255}));
    // A disabled camera renders nothing, its layer neither: the display keeps what it had.
    m_Camera->SetEnabled(false);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Surface->GetFramebuffer());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    m_Device->InvalidateState();
    EXPECT_EQ(LitBox(frame())[2], 0);
    m_Camera->SetEnabled(true);
    UninstallForwardRenderPath();
    DestroyPreloadManager();
}
} // namespace
