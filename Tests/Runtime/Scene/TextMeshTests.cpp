#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GameTime.h"
#include "Runtime/GraphicsDevice/GraphicsCaps.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/Rendering/TextMeshCache.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Scene/TextMesh.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
int s_Frame = 1;
int FrameCount()
{
    return s_Frame;
}

// A static font with made-up metrics (advance 10, line spacing 12, pixel scale 0.1), so that the
// text block's size is known: "ab" is 20 x 12 font pixels.
class TextMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGameTimeHooks(GameTimeHooks{nullptr, FrameCount});
        m_Font = CreateObjectFromCode<Font>();
        m_Font->Reset();
        m_Font->SetFontSize(10);
        m_Font->SetLineSpacingValue(12);
        m_Font->SetPixelScale(0.1f);
        std::vector<CharacterInfo> rects;
        for (unsigned int c = 'a'; c <= 'z'; ++c)
        {
            CharacterInfo info;
            info.index = c;
            info.width = 10;
            info.vert = Rectf{0, 0, 10, -12};
            rects.push_back(info);
        }
        m_Font->SetCharacterRects(rects);
    }
    void TearDown() override
    {
        for (Vorta::GameObject* gameObject : m_GameObjects)
            DestroyGameObjectHierarchy(*gameObject);
        ClearTextMeshCache();
        DestroyObjectNow(m_Font);
        SetGameTimeHooks(GameTimeHooks{});
    }

    TextMesh* Make(bool withRenderer = true)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents("Text", {});
        m_GameObjects.push_back(gameObject);
        auto* text = static_cast<TextMesh*>(AddComponentByClassName(*gameObject, "TextMesh", nullptr));
        if (withRenderer)
            AddComponentByClassName(*gameObject, "MeshRenderer", nullptr);
        text->SetFont(m_Font->GetInstanceID());
        return text;
    }
    static std::vector<Vector3f> Vertices(TextMesh& text)
    {
        std::vector<Vector3f> out(text.GetMesh()->GetVertexCount());
        text.GetMesh()->GetVertices(out.data());
        return out;
    }

    Font* m_Font = nullptr;
    std::vector<Vorta::GameObject*> m_GameObjects;
};

TEST_F(TextMeshTest, AnchorsAndAlignmentsPlaceTheBlockScaledAndFlipped)
{
    struct Case
    {
        int16_t anchor, alignment;
        Vector3f translation; // of the block's origin, with k = 0.2 (character size 2 x scale 0.1)
    };
    const float k = 0.2f, w = 20, h = 12;
    const Case cases[] = {
        {0, 0, {0, 0, 0.5f}},
        {8, 0, {-w * k, h * k, 0.5f}},
        {4, 1, {0, h * k / 2, 0.5f}},
        {2, 2, {0, 0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.anchor) + " " + std::to_string(c.alignment));
        TextMesh* text = Make();
        text->SetCharacterSize(2);
        text->SetOffsetZ(0.5f);
        text->SetAnchor(c.anchor);
        text->SetAlignment(c.alignment);
        text->SetText("ab");
        const std::vector<Vector3f> v = Vertices(*text);
        ASSERT_EQ(v.size(), 12u);
        // The first glyph's top-left corner sits at the pen of its line, x shifted by the
        // alignment of the line inside the block; y is flipped so lines go down.
        const float lineShift = c.alignment == 1 ? -w / 2 : c.alignment == 2 ? -w : 0;
        EXPECT_NEAR(v[0].x, c.translation.x + lineShift * k, 1e-5f);
        EXPECT_NEAR(v[0].y, c.translation.y, 1e-5f);
        EXPECT_NEAR(v[0].z, 0.5f, 1e-6f);
        EXPECT_NEAR(v[3].y, c.translation.y - 12 * k, 1e-5f); // the glyph hangs down
        EXPECT_NEAR(v[5].x - v[4].x, 10 * k, 1e-5f);
        auto* renderer = static_cast<MeshRenderer*>(text->GetGameObject()->FindComponentExact(MeshRenderer::kClassID));
        EXPECT_EQ(renderer->GetSharedMeshID(), text->GetMesh()->GetInstanceID());
    }
}

TEST_F(TextMeshTest, SettersRebuildOnlyOnChangeAndARendererAddedLaterShowsTheText)
{
    TextMesh* text = Make(false);
    text->SetText("abc");
    const std::vector<Vector3f> before = Vertices(*text);
    // An unchanged value asks the cache for nothing: the entry's last use stays.
    s_Frame = 1;
    CachedTextMesh* entry = GetCachedTextMesh(UTF16String("abc"), m_Font, 0, 0, 0, 4, 1, true, false,
                                              {255, 255, 255, 255}, 0, 0);
    s_Frame = 2;
    text->SetText("abc");
    text->SetColor({255, 255, 255, 255});
    text->SetCharacterSize(1);
    EXPECT_EQ(entry->lastUsedFrame, 1);
    text->SetText("abcd");
    EXPECT_EQ(text->GetMesh()->GetVertexCount(), 20u);

    AddComponentByClassName(*text->GetGameObject(), "MeshRenderer", nullptr);
    auto* renderer = static_cast<MeshRenderer*>(text->GetGameObject()->FindComponentExact(MeshRenderer::kClassID));
    EXPECT_EQ(renderer->GetSharedMeshID(), text->GetMesh()->GetInstanceID());
    EXPECT_EQ(before.size(), 16u);

    // Without a font of its own the built-in one serves (none exists in this program).
    text->SetFont(0);
    EXPECT_EQ(text->GetFont(), GetDefaultFont());
}

TEST_F(TextMeshTest, AnAtlasRebuildDuringGenerationRefreshesEveryTextMeshSafely)
{
    // No device here: the atlas may grow to 1024.
    const int savedLimit = GetGraphicsCaps().maxTextureSize;
    GetGraphicsCaps().maxTextureSize = 1024;
    // A dynamic font whose atlas fills: its rebuild clears the cache and refreshes every text
    // mesh from inside the generation of another.
    Font* dynamic = CreateObjectFromCode<Font>();
    dynamic->Reset();
    Texture2D* atlas = CreateObjectFromCode<Texture2D>(kMemTexture);
    atlas->Reset();
    dynamic->SetConvertCase(Font::kDynamicFont);
    dynamic->SetFontSize(16);
    dynamic->SetTextureID(atlas->GetInstanceID());
    dynamic->SetStoredFontNames({"Liberation Sans"});
    SetSystemFontFolders({"/usr/share/fonts/truetype/liberation2"});
    dynamic->AwakeAfterLoad(1);

    TextMesh* first = Make();
    first->SetFont(dynamic->GetInstanceID());
    first->SetText("Zo\xc3\xab \xce\xa9\xce\xb1 \xd0\x96\xd0\xb0");
    TextMesh* second = Make();
    second->SetFont(dynamic->GetInstanceID());
    std::string many;
    for (int c = 0x21; c < 0x7F; ++c)
        many.push_back(static_cast<char>(c));
    second->SetFontSize(60);
    second->SetText(many); // does not fit at 60 px: rebuilt, then grown
    EXPECT_GT(dynamic->GetAtlasHeight(), 256u);
    // Both meshes hold their own quads after the rebuild.
    EXPECT_EQ(first->GetMesh()->GetVertexCount(), (9u + 1) * 4);
    EXPECT_EQ(second->GetMesh()->GetVertexCount(), (many.size() + 1) * 4);
    EXPECT_TRUE(dynamic->HasCharacterInfo(0x03A9, 0, 0)); // re-added for the refreshed first text

    for (Vorta::GameObject* gameObject : m_GameObjects)
        DestroyGameObjectHierarchy(*gameObject);
    m_GameObjects.clear();
    ClearTextMeshCache();
    DestroyObjectNow(dynamic);
    DestroyObjectNow(atlas);
    SetSystemFontFolders({});
    GetGraphicsCaps().maxTextureSize = savedLimit;
}
} // namespace
