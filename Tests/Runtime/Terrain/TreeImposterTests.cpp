// The imposter texture of a terrain's tree prototypes: its width and slots, the billboard angle
// factors, and the pictures painted on the real device, repainted only when the viewing camera
// turns far enough or the texture lost its surfaces.
#include "Runtime/Terrain/TreeImposter.h"

#include "Runtime/Scene/WindZone.h"
#include "Tests/Runtime/Scene/SceneDrawingTest.h"
#include "Tests/Runtime/Terrain/TreeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

using namespace TreeTesting;

namespace
{
// Checks the arithmetic of the imposter texture without a device, then its pictures by reading
// pixels back. The painting fixture puts hand-made prototypes into a terrain's tree database, and
// each test builds its TreeImposter after that, since the slots follow from the prototypes. A test
// then turns the viewing camera, calls UpdateImposters and samples the texture. ReadTexture and
// Smear both leave the display as the render target, so an update starts from the same state each
// time.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0F;

TEST(TreeImposterLayoutTest, TheWidthIsTheNearerPowerOfTwoOfTheSlotsAndEachSlotKeepsATexelMargin)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        std::vector<float> ratios;
        int width;
    };
    // A slot asks for 256 texels times its ratio, the ratio capped at 1, plus one texel: 0.5 gives
    // 129, and 1 and 2 both give 257. Ten square ones need 2570, nearer 2048 than 4096; forty need
    // 10280 and meet the cap of 2048. A ratio of 0 leaves just the one texel. The negative ratio
    // counts as 1 too: 257 + 257 = 514 gives 512, whereas counting it as 0 would give 258 and so
    // 256.
    const Case cases[] = {
        // 129 + 257 + 257 = 643: 643 - 512 = 131 < 1024 - 643.
        {"0.5, 1, 2", {0.5F, 1.0F, 2.0F}, 512},
        {"ten square", std::vector<float>(10, 1.0F), 2048},
        {"forty square, capped", std::vector<float>(40, 1.0F), 2048},
        // 2 x 123 = 246: nearer 256 than 128.
        {"two narrow", {0.476F, 0.476F}, 256},
        {"one thin", {0.0F}, 1},
        // A flat prototype's ratio is infinite, an empty one's not a number: each counts as 1.
        {"flat and empty", {inf, nan}, 512},
        {"negative", {-3.0F, 1.0F}, 512},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Rectf> slots;
        EXPECT_EQ(TreeImposter::ComputeLayout(c.ratios, slots), c.width);
        ASSERT_EQ(slots.size(), c.ratios.size());
        for (const Rectf& slot : slots)
        {
            // An infinite or NaN ratio must not spread into the slots, since one bad width would
            // shift the slots after it.
            EXPECT_TRUE(std::isfinite(slot.x) && std::isfinite(slot.width));
            EXPECT_EQ(slot.y, 0.0F);
            EXPECT_EQ(slot.height, 1.0F);
        }
    }
    std::vector<Rectf> slots;
    TreeImposter::ComputeLayout({0.5F, 1.0F, 2.0F}, slots);
    // Two scales meet here. Slots advance by their share of the 643 texels asked for, 128 for the
    // first and 256 for each of the others, while the margin on either side is one texel of the
    // real 512. The last slot therefore ends at 640 / 643 less one margin.
    EXPECT_FLOAT_EQ(slots[0].x, 1.0F / 512.0F);
    EXPECT_FLOAT_EQ(slots[0].width, 128.0F / 643.0F - 2.0F / 512.0F);
    EXPECT_FLOAT_EQ(slots[1].x, 128.0F / 643.0F + 1.0F / 512.0F);
    EXPECT_FLOAT_EQ(slots[2].x + slots[2].width, 640.0F / 643.0F - 1.0F / 512.0F);
}

TEST(TreeImposterLayoutTest, TheAngleFactorsFollowThePitchWrappedIntoPlusMinus90)
{
    struct Case
    {
        float pitchDegrees, k1, k2;
    };
    // The first factor is 1 - cos(pitch), the same for up and down; 330 degrees wraps to -30 and
    // 270 to -90. The second is 0.1 at the pitches up to 30 degrees, 0.5 at 65 and 1 at 90. The
    // last two fit a rise of 0.02 a degree, which would meet 0.1 at 45.
    const Case cases[] = {
        {-30.0F, 1.0F - std::cos(30.0F * kDegree), 0.1F},
        {330.0F, 1.0F - std::cos(30.0F * kDegree), 0.1F},
        {65.0F, 1.0F - std::cos(65.0F * kDegree), 0.5F},
        {350.0F, 1.0F - std::cos(10.0F * kDegree), 0.1F},
        {0.0F, 0.0F, 0.1F},
        {90.0F, 1.0F, 1.0F},
        {270.0F, 1.0F, 1.0F},
    };
    for (const Case& c : cases)
    {
        const Vector2f factors = TreeImposter::ComputeBillboardFactors(c.pitchDegrees * kDegree);
        EXPECT_NEAR(factors.x, c.k1, 1e-5F) << c.pitchDegrees;
        EXPECT_NEAR(factors.y, c.k2, 1e-5F) << c.pitchDegrees;
    }
    // Plain numbers as well, so the check does not rest only on the cosine formula used in the
    // table.
    EXPECT_NEAR(TreeImposter::ComputeBillboardFactors(-30.0F * kDegree).x, 0.134F, 0.001F);
    EXPECT_NEAR(TreeImposter::ComputeBillboardFactors(350.0F * kDegree).x, 0.015F, 0.001F);
}

// The clear colour of the imposter texture as bytes: 0.2 x 255 = 51, with alpha 0 where no tree is
// painted.
const Pixel kBackground = {51, 51, 51, 0};

class TreeImposterPaintTest : public SceneDrawingTest
{
protected:
    void SetUp() override
    {
        GLES20DeviceTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the scene would be built with no working device.
        if (HasFatalFailure())
            return;
        OpenScene(false);
        data = MakeFlatTerrainData(Vector3f(100, 20, 100));
        shader = MakeShader(ColourShaderText());
        // Two trees 4 high and 1.9 wide whose pictures are a red and a green rectangle half their
        // width and height; a third kind without imposter materials keeps its slot empty.
        AddPrototype(ColorRGBAf(1, 0, 0, 1));
        AddPrototype(ColorRGBAf(0, 1, 0, 1));
        // Its material lists stay empty, but it has bounds and a mesh, so it takes part in the
        // layout like the other two.
        TreeDatabase::Prototype bare = PrototypeOfBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        bare.mesh = PPtr<Mesh>(MakeQuadMesh(-0.5F, 0.5F, 1.0F, 3.0F));
        data->GetTreeDatabase().GetPrototypes().push_back(bare);
        viewer = SceneDrawing::AddCamera(Vector3f(0, 5, 0), ColorRGBAf(0, 0, 0, 1));
    }
    void TearDown() override
    {
        // The imposter goes first, while the database it was built from and the device holding its
        // texture still exist.
        imposter.reset();
        // The asset destroys the material copies its prototypes own.
        DestroyObjectNow(data);
        CloseScene();
        GLES20DeviceTest::TearDown();
    }

    // The three lists run in parallel, one entry per material, so they must grow together. The
    // quad has a single sub-mesh and needs one entry in each.
    void AddPrototype(const ColorRGBAf& colour)
    {
        TreeDatabase::Prototype prototype = PrototypeOfBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));
        prototype.mesh = PPtr<Mesh>(MakeQuadMesh(-0.5F, 0.5F, 1.0F, 3.0F));
        prototype.imposterMaterials.push_back(Material::CreateMaterial(shader, 0));
        prototype.materialColors.push_back(colour);
        prototype.inverseAlphaCutoff.push_back(1.0F);
        data->GetTreeDatabase().GetPrototypes().push_back(prototype);
    }
    // Angles are absolute, not added to the last turn. Callers give degrees; the quaternion is
    // made from radians.
    void Turn(float pitchDegrees, float yawDegrees)
    {
        viewer->GetGameObject()->GetTransform()->SetRotation(
            EulerToQuaternion(Vector3f(pitchDegrees * kDegree, yawDegrees * kDegree, 0)));
    }
    // Reads the whole texture back, row after row, in the layout At() indexes. The imposter must
    // exist by then.
    std::vector<Pixel> ReadTexture()
    {
        RenderTexture::SetActive(imposter->GetTexture());
        std::vector<Pixel> pixels = ReadPixels(0, 0, imposter->GetTextureWidth(), TreeImposter::kTextureHeight);
        RenderTexture::SetActive(nullptr);
        return pixels;
    }
    // Paints the whole texture blue, as a sign a later update did not paint.
    void Smear()
    {
        RenderTexture::SetActive(imposter->GetTexture());
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        RenderTexture::SetActive(nullptr);
    }
    // Pixels lie in rows of the texture's width, so the list must come from ReadTexture of the
    // current imposter.
    Pixel At(const std::vector<Pixel>& pixels, int x, int y) const
    {
        return pixels[static_cast<size_t>(y) * imposter->GetTextureWidth() + x];
    }

    TerrainData* data = nullptr;
    Shader* shader = nullptr;
    Camera* viewer = nullptr;
    // Built by each test rather than in SetUp, because a test may change the prototypes first.
    std::unique_ptr<TreeImposter> imposter;
};

TEST_F(TreeImposterPaintTest, EachPrototypeIsPaintedInsideItsSlotOverTheClearColour)
{
    imposter = std::make_unique<TreeImposter>(data->GetTreeDatabase());
    ASSERT_TRUE(imposter->IsValid());
    ASSERT_NE(imposter->GetTexture(), nullptr);
    EXPECT_STREQ(imposter->GetTexture()->GetName(), "Tree Imposter Texture");
    EXPECT_EQ(imposter->GetTexture()->GetHideFlags(), 4);
    EXPECT_FALSE(imposter->GetCamera()->GetEnabled());
    // Three slots of 0.475 each: 3 x 122.6 = 367.8, nearer 256 than 512.
    ASSERT_EQ(imposter->GetTextureWidth(), 256);
    Turn(0, 0);
    imposter->UpdateImposters(*viewer);
    EXPECT_EQ(imposter->GetLastPitch(), 0.0F);
    // Painted outside a camera's drawing: the display is the target again, and the imposter's
    // camera does not stay current (a later update would make its texture the target again).
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(GetCameraManager().GetCurrentCamera(), nullptr);

    const std::vector<Pixel> pixels = ReadTexture();
    const int width = imposter->GetTextureWidth();
    // The third kind has no imposter materials, so its slot must show the clear colour throughout.
    // The search for stray pixels below skips it, as that colour also fills the rest of the
    // texture.
    const Pixel colours[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, kBackground};
    for (int slot = 0; slot < 3; ++slot)
    {
        SCOPED_TRACE(slot);
        const Rectf& rect = imposter->GetSlots()[slot];
        // Rounded inwards, to texels wholly inside the slot. The first slot starts at texel 1 and
        // ends at about 83.6, which gives left = 1, right = 82 and middle = 41.
        const int left = static_cast<int>(std::ceil(rect.x * width));
        const int right = static_cast<int>(std::floor((rect.x + rect.width) * width)) - 1;
        const int middle = (left + right) / 2;
        // The picture spans half the slot's width and half its height, centred: the tree is seen
        // from the front, its full height filling the slot's 256 rows.
        EXPECT_EQ(At(pixels, middle, 128), colours[slot]);
        // The tree is 4 high over 256 rows, 64 rows a unit, and its quad reaches from 1 to 3, so
        // it covers about rows 64 to 192. Rows 10 and 245 lie well outside.
        EXPECT_EQ(At(pixels, middle, 10), kBackground);
        EXPECT_EQ(At(pixels, middle, 245), kBackground);
        EXPECT_EQ(At(pixels, left + 2, 128), kBackground);
        EXPECT_EQ(At(pixels, right - 2, 128), kBackground);
        // Nothing of the picture leaves the slot.
        for (int y = 0; y < TreeImposter::kTextureHeight; ++y)
            for (int x = 0; x < width; ++x)
                if (At(pixels, x, y) == colours[slot] && slot < 2)
                    ASSERT_TRUE(x >= left - 1 && x <= right + 1) << x << ',' << y;
    }
}

TEST_F(TreeImposterPaintTest, OnlyATurnOfATenthOfADegreeOrALostTextureRepaints)
{
    imposter = std::make_unique<TreeImposter>(data->GetTreeDatabase());
    ASSERT_TRUE(imposter->IsValid());
    const Rectf& slot = imposter->GetSlots()[0];
    // The middle column of the first slot, where the red quad is seen at the small turns used
    // here.
    const int x = static_cast<int>((slot.x + slot.width / 2) * imposter->GetTextureWidth());
    // Reads the texture anew at each call. Red means the last update painted; the blue left by
    // Smear means it did not.
    const auto painted = [&] { return At(ReadTexture(), x, 128) == (Pixel{255, 0, 0, 255}); };

    Turn(10, 20);
    imposter->UpdateImposters(*viewer);
    EXPECT_TRUE(painted());
    EXPECT_NEAR(imposter->GetLastYaw(), 20 * kDegree, 1e-5F);

    struct Step
    {
        const char* name;
        float pitch, yaw;
        bool lose, repaints;
    };
    // The steps build on each other, as a turn is measured from the angles last painted. The first
    // paint is at (10, 20), and turns of 0.05 leave it standing. Yaw 20.2 repaints and becomes the
    // new mark; pitch 9.8 is then 0.2 below 10, so a turn downwards counts too. The last step
    // shows that recovering a lost texture does not cause a further repaint.
    const Step steps[] = {
        {"yaw 0.05 degree", 10, 20.05F, false, false},
        {"pitch 0.05 degree", 10.05F, 20, false, false},
        {"yaw 0.2 degree", 10, 20.2F, false, true},
        {"pitch 0.2 degree back", 9.8F, 20.2F, false, true},
        {"unturned, texture lost", 9.8F, 20.2F, true, true},
        {"unturned", 9.8F, 20.2F, false, false},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        // Smeared at each step, since otherwise the red of an earlier step would pass for a new
        // paint.
        Smear();
        if (step.lose)
            imposter->GetTexture()->Release();
        Turn(step.pitch, step.yaw);
        imposter->UpdateImposters(*viewer);
        EXPECT_EQ(painted(), step.repaints);
    }
}
} // namespace

namespace
{
TEST_F(TreeImposterPaintTest, APassAskingForSoftVegetationIsPaintedOnlyWhenTheQualityLevelHasIt)
{
    // Pass 0 paints red; pass 1, for soft vegetation only, paints green over it.
    const std::string pass = "Pass { Cull Off ZTest LEqual %s Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef "
                             "VERTEX\nattribute vec4 _glesVertex;\nuniform mat4 glstate_matrix_mvp;\nvoid main() { "
                             "gl_Position = glstate_matrix_mvp * _glesVertex; }\n#endif\n#ifdef FRAGMENT\nvoid main() { "
                             "gl_FragColor = vec4(%s); }\n#endif\n\" } } Program \"fp\" { SubProgram \"gles \" { "
                             "\"!!GLES\" } } }";
    // Works on a copy of the template. Each find takes the first mark still left, so the tags must
    // be filled in before the colour.
    const auto fill = [&](const char* tags, const char* colour) {
        std::string text = pass;
        text.replace(text.find("%s"), 2, tags);
        text.replace(text.find("%s"), 2, colour);
        return text;
    };
    Shader* twoPasses = MakeShader("Shader \"Test/TwoPassTree\" { SubShader { " + fill("", "1.0, 0.0, 0.0, 1.0") +
                                   fill("Tags { \"RequireOptions\" = \"SoftVegetation\" }", "0.0, 1.0, 0.0, 1.0") +
                                   " } }");
    // Changed before the imposter is built below. Only the first kind gets the two-pass shader,
    // and only its slot is sampled.
    TreeDatabase::Prototype& first = data->GetTreeDatabase().GetPrototypes()[0];
    first.imposterMaterials[0] = Material::CreateMaterial(twoPasses, 0);
    QualitySettings* quality = InstallQualitySettings();
    // The lambda builds the imposter before its slot is taken. The reference stays good because
    // the imposter lives on in the fixture until TearDown.
    const Rectf& slot = [&]() -> const Rectf& {
        imposter = std::make_unique<TreeImposter>(data->GetTreeDatabase());
        return imposter->GetSlots()[0];
    }();
    const int x = static_cast<int>((slot.x + slot.width / 2) * imposter->GetTextureWidth());
    for (bool soft : {false, true})
    {
        SCOPED_TRACE(soft);
        quality->m_QualitySettings[0].softVegetation = soft;
        // The camera also turns for the second round, so that the update repaints; the test does
        // not depend on a quality change alone causing it.
        Turn(soft ? 30.0F : 0.0F, 0);
        imposter->UpdateImposters(*viewer);
        EXPECT_EQ(At(ReadTexture(), x, 128), soft ? (Pixel{0, 255, 0, 255}) : (Pixel{255, 0, 0, 255}));
    }
}
} // namespace
