#include "Runtime/GraphicsDevice/VertexChannels.h"
#include "Runtime/Physics/ClothRenderer.h"
#include "Runtime/Physics/InteractiveCloth.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Runtime/Loading/DrivenTimeManager.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Scene/PlayerLoopDrawing.h"

#include <gtest/gtest.h>

#include <utility>

namespace
{
// A cloth drawn by the real device through the real player loop: an orthographic camera at
// z = -10 sees x and y -4..4 as 32 x 32 pixels (4 a unit) on black.
class ClothRendererTest : public PhysicsTest
{
protected:
    static constexpr int kSize = 32;

    void SetUp() override
    {
        PhysicsTest::SetUp();
        const std::string error = m_Drawing.Open(kSize, kSize);
        ASSERT_EQ(error, "");
        // Vertex colours over black, both faces; the pass also asks for texture coordinates.
        m_Shader = CreateObjectFromCode<Shader>(kMemShader);
        m_Shader->Reset();
        ASSERT_TRUE(m_Shader->SetScript(LabeledString(
            "Shader \"Test/ClothColour\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { "
            "Cull Off ZWrite Off "
            "BindChannels { Bind \"Vertex\", vertex Bind \"Color\", color Bind \"TexCoord\", texcoord } "
            "SetTexture[_MainTex] { combine primary } } } }")));
        m_Material = Material::CreateMaterial(m_Shader, 0);
        PlayerLoopDrawing::MakeCamera(4, ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        // Every object the test made goes here, the camera, material and shader included.
        PhysicsTest::TearDown();
        m_Drawing.Close();
    }

    // A 2 x 2 sheet of 2 x 2 quads in the x-y plane around (0, 1), facing the camera, without
    // texture coordinates, as an interactive cloth drawn by a cloth renderer.
    ClothRenderer* MakeDrawnCloth(bool gravity)
    {
        std::vector<Vector3f> positions, normals;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
            {
                positions.push_back(Vector3f(x - 1.0F, y, 0));
                normals.push_back(Vector3f(0, 0, -1));
            }
        std::vector<int32_t> triangles;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                const int a = y * 3 + x, b = a + 1, c = a + 3, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        Mesh* mesh = MakeTestMesh(positions, triangles);
        mesh->SetNormals(normals.data(), normals.size());
        Vorta::GameObject* gameObject = MakeGameObject("Curtain");
        auto* cloth = Add<InteractiveCloth>(*gameObject, "InteractiveCloth");
        cloth->SetUseGravity(gravity);
        cloth->SetMesh(PPtr<Mesh>(mesh));
        auto* renderer = Add<ClothRenderer>(*gameObject, "ClothRenderer");
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(m_Material->GetInstanceID(), 0);
        return renderer;
    }

    const std::vector<uint8_t>& Frame()
    {
        m_Time.Frame(0.02);
        return m_Drawing.LastFrame();
    }
    // The lit stretch (units) of pixel column px from its lowest to its highest y; first > second
    // when nothing in it is lit.
    static std::pair<float, float> LitSpanOfColumn(const std::vector<uint8_t>& frame, int px)
    {
        int first = kSize, last = -1;
        for (int py = 0; py < kSize; ++py)
            if (frame[(size_t(py) * kSize + px) * 4] > 128)
            {
                first = std::min(first, py);
                last = py;
            }
        return {first / 4.0F - 4.0F, (last + 1) / 4.0F - 4.0F};
    }

    PlayerLoopDrawing m_Drawing;
    DrivenTimeManager m_Time;
    Shader* m_Shader = nullptr;
    Material* m_Material = nullptr;
};

TEST_F(ClothRendererTest, TheClothIsDrawnWhereItIsInWhiteWithoutTheChannelsItLacks)
{
    ClothRenderer* renderer = MakeDrawnCloth(false);
    const std::vector<uint8_t>& frame = Frame();
    ASSERT_EQ(frame.size(), size_t(kSize) * kSize * 4);
    const std::pair<float, float> middle = LitSpanOfColumn(frame, 16);
    EXPECT_NEAR(middle.first, 0.0F, 0.26F);
    EXPECT_NEAR(middle.second, 2.0F, 0.26F);
    const size_t centre = (size_t(4 * 5) * kSize + 16) * 4;
    EXPECT_EQ(frame[centre + 0], 255) << "white: the cloth has no colours";
    EXPECT_EQ(frame[centre + 1], 255);
    EXPECT_EQ(frame[centre + 2], 255);
    EXPECT_GT(LitSpanOfColumn(frame, 1).first, LitSpanOfColumn(frame, 1).second) << "nothing beyond x = -1";

    const uint32_t position = GfxChannelBit(kGfxChannelVertex), colour = GfxChannelBit(kGfxChannelColor),
                   uv = GfxChannelBit(kGfxChannelTexCoord0);
    EXPECT_EQ(renderer->GetFilledChannels(), position | colour);
    EXPECT_EQ(renderer->GetMissingChannels(), uv) << "the pass's texture coordinates are missing";
    // The world bounds are the cloth's box.
    const AABB& bounds = renderer->GetClothBounds();
    EXPECT_NEAR(bounds.GetCenter().y, 1.0F, 1e-4F);
    EXPECT_NEAR(bounds.GetExtent().x, 1.0F, 1e-4F);
    EXPECT_NEAR(bounds.GetExtent().z, 0.0F, 1e-4F);
}

TEST_F(ClothRendererTest, NewSimulationOutputIsDrawnAsItArrives)
{
    MakeDrawnCloth(true);
    const std::pair<float, float> before = LitSpanOfColumn(Frame(), 16);
    for (int i = 0; i < 30; ++i)
        Frame();
    const std::pair<float, float> after = LitSpanOfColumn(Frame(), 16);
    // Free fall for 0.6 s takes it about 1.8 units down.
    EXPECT_LT(after.second, before.second - 1.0F);
    EXPECT_LT(after.first, before.first - 1.0F);
}

TEST_F(ClothRendererTest, AnUnseenRendererPausesItsClothOnlyWhenAskedTo)
{
    for (bool pause : {true, false})
    {
        SCOPED_TRACE(pause ? "pauses when not visible" : "never pauses");
        ClothRenderer* renderer = MakeDrawnCloth(true);
        renderer->SetPauseWhenNotVisible(pause);
        auto* cloth = renderer->GetGameObject()->GetComponent<InteractiveCloth>();
        ASSERT_NE(cloth->GetKitCloth(), nullptr);
        renderer->RendererBecameInvisible();
        renderer->RendererBecameInvisible();
        EXPECT_EQ(cloth->GetPauseCount(), pause ? 1 : 0) << "one pause however often it is told";
        EXPECT_EQ(cloth->GetKitCloth()->IsSleeping(), pause);
        EXPECT_EQ(renderer->IsPausedByInvisibility(), pause);
        renderer->RendererBecameVisible();
        EXPECT_EQ(cloth->GetPauseCount(), 0);
        EXPECT_FALSE(renderer->IsPausedByInvisibility());
        DestroyGameObjectHierarchy(*renderer->GetGameObject());
    }
}
} // namespace
