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
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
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

bool IsFinite(const AABB& bounds)
{
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(bounds.GetCenter()[i]) || !std::isfinite(bounds.GetExtent()[i]) || bounds.GetExtent()[i] < 0)
            return false;
    return true;
}

struct FloatSetting
{
    const char* name;
    void (TextMesh::*set)(float);
    float (TextMesh::*get)() const;
    float defaultValue;
};
const FloatSetting kFloatSettings[] = {
    {"offsetZ", &TextMesh::SetOffsetZ, &TextMesh::GetOffsetZ, 0.0f},
    {"characterSize", &TextMesh::SetCharacterSize, &TextMesh::GetCharacterSize, 1.0f},
    {"lineSpacing", &TextMesh::SetLineSpacing, &TextMesh::GetLineSpacing, 1.0f},
    {"tabSize", &TextMesh::SetTabSize, &TextMesh::GetTabSize, 4.0f},
};
const float kNonFinite[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};

// Every float setting against NaN and both infinities: refused with a warning, the old value and
// the text's bounds kept. A negative font size lays out as the font's own size.
TEST_F(TextMeshTest, SettingsThatAreNotFiniteAreRefusedAndANegativeFontSizeIsTheFontsOwn)
{
    TextMesh* text = Make();
    text->SetText("ab\tc\nd");
    for (const FloatSetting& setting : kFloatSettings)
        (text->*setting.set)(2.5f);
    const AABB kept = text->GetMesh()->GetBounds();
    ASSERT_TRUE(IsFinite(kept));
    for (const FloatSetting& setting : kFloatSettings)
        for (float value : kNonFinite)
        {
            SCOPED_TRACE(std::string(setting.name) + " = " + std::to_string(value));
            LogCapture log;
            (text->*setting.set)(value);
            EXPECT_EQ((text->*setting.get)(), 2.5f);
            const std::string spelled = std::isnan(value) ? "NaN" : value > 0 ? "Infinity" : "-Infinity";
            EXPECT_TRUE(log.Contains("TextMesh." + std::string(setting.name) + " can't be set to " + spelled +
                                     "; it stays 2.5"))
                << log.Text();
            EXPECT_TRUE(IsFinite(text->GetMesh()->GetBounds()));
            EXPECT_EQ(text->GetMesh()->GetBounds().GetExtent(), kept.GetExtent());
        }

    const AABB ownSize = text->GetMesh()->GetBounds();
    for (int size : {-1, -12, std::numeric_limits<int>::min()})
    {
        SCOPED_TRACE(size);
        text->SetFontSize(size);
        EXPECT_TRUE(IsFinite(text->GetMesh()->GetBounds()));
        EXPECT_EQ(text->GetMesh()->GetBounds().GetCenter(), ownSize.GetCenter());
        EXPECT_EQ(text->GetMesh()->GetBounds().GetExtent(), ownSize.GetExtent());
    }
}

// A stored text mesh whose float settings are not finite loads with their defaults, each named
// in a warning; the finite ones keep their stored values.
TEST_F(TextMeshTest, StoredSettingsThatAreNotFiniteLoadAsTheirDefaults)
{
    const float stored[] = {0.125f, 3.5f, 2.75f, 6.5f};
    for (size_t replaced = 0; replaced < std::size(kFloatSettings); ++replaced)
        for (float value : kNonFinite)
        {
            const FloatSetting& setting = kFloatSettings[replaced];
            SCOPED_TRACE(std::string(setting.name) + " = " + std::to_string(value));
            TextMesh* original = Make();
            original->SetText("ab");
            for (size_t k = 0; k < std::size(kFloatSettings); ++k)
            {
                // Through a reference: the compiler's bounds check misreads an indexed member pointer call.
                const FloatSetting& each = kFloatSettings[k];
                (original->*each.set)(stored[k]);
            }
            std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { original->Transfer(t); });
            // The stored value's bytes, found by its pattern, become the value that is not finite.
            uint8_t pattern[4], bad[4];
            std::memcpy(pattern, &stored[replaced], 4);
            std::memcpy(bad, &value, 4);
            auto at = std::search(bytes.begin(), bytes.end(), std::begin(pattern), std::end(pattern));
            ASSERT_NE(at, bytes.end());
            std::copy(std::begin(bad), std::end(bad), at);

            TextMesh* copy = Make();
            ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
            LogCapture log;
            copy->AwakeAfterLoad(kAwakeReadFromFile);
            for (size_t k = 0; k < std::size(kFloatSettings); ++k)
            {
                const FloatSetting& each = kFloatSettings[k];
                EXPECT_EQ((copy->*each.get)(), k == replaced ? each.defaultValue : stored[k]) << each.name;
            }
            EXPECT_TRUE(log.Contains("the stored " + std::string(setting.name) + " is ")) << log.Text();
            EXPECT_TRUE(IsFinite(copy->GetMesh()->GetBounds()));
        }
}
} // namespace
