// The splat layers' alphamap textures: made for the layers after a load, weights read and written
// by rectangle (refused outside the alphamap), their resolution and count following the layers.
#include "Runtime/Terrain/SplatDatabase.h"

#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{
class SplatDatabaseTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        ASSERT_TRUE(data->GetHeightmap().SetResolution(33));
    }
    void TearDown() override
    {
        for (const PPtr<Texture2D>& texture : Splats().GetAlphaTextures())
            DestroyObjectNow(texture.Deref());
        DestroyObjectNow(data);
        PhysicsTest::TearDown();
    }
    SplatDatabase& Splats() { return data->GetSplatDatabase(); }
    // Layers without textures, the alphamaps at the resolution.
    void MakeLayers(int count, int resolution)
    {
        Splats().SetAlphamapResolutionForBuilding(resolution);
        Splats().GetSplatPrototypes().assign(static_cast<size_t>(count), SplatPrototype());
        Splats().AwakeFromLoad(kAwakeReadFromFile);
    }

    TerrainData* data = nullptr;
};

TEST_F(SplatDatabaseTest, EveryStartedGroupOfFourLayersGetsAnAlphamapWeightingLayerZero)
{
    Splats().GetSplatPrototypes().assign(5, SplatPrototype());
    Splats().SetAlphamapResolutionForBuilding(16);
    Splats().AwakeFromLoad(kAwakeReadThreaded);
    EXPECT_TRUE(Splats().GetAlphaTextures().empty()) << "nothing on the loading thread";
    Splats().AwakeFromLoad(kAwakeReadFromFile);
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 2U);
    EXPECT_STREQ(Splats().GetAlphamapTexture(0)->GetName(), "SplatAlpha 0");
    EXPECT_STREQ(Splats().GetAlphamapTexture(1)->GetName(), "SplatAlpha 1");
    EXPECT_EQ(Splats().GetAlphamapTexture(1)->GetDataWidth(), 16);
    EXPECT_EQ(Splats().GetAlphamapTexture(2), nullptr);
    EXPECT_EQ(Splats().GetAlphamapTexture(-1), nullptr);
    std::vector<float> weights(5);
    ASSERT_TRUE(Splats().GetAlphamaps(3, 7, 1, 1, weights.data()));
    EXPECT_EQ(weights, (std::vector<float>{1, 0, 0, 0, 0}));
    EXPECT_TRUE(Splats().IsBasemapDirty());
}

TEST_F(SplatDatabaseTest, WeightsGoByRectangleLayerFourInTheSecondTexturesFirstChannel)
{
    MakeLayers(5, 16);
    const int width = 3, height = 2;
    std::vector<float> written(width * height * 5);
    for (size_t i = 0; i < written.size(); ++i)
        written[i] = static_cast<float>((i * 37) % 256) / 255.0F;
    ASSERT_TRUE(Splats().SetAlphamaps(4, 9, width, height, written.data()));
    std::vector<float> read(written.size(), -1.0F);
    ASSERT_TRUE(Splats().GetAlphamaps(4, 9, width, height, read.data()));
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_NEAR(read[i], written[i], 0.5F / 255.0F) << i;
    // Texel (row 1, column 2), layer 4: channel 0 of the second texture.
    EXPECT_NEAR(Splats().GetAlphamapTexture(1)->GetPixel(0, 6, 10).r, written[(1 * width + 2) * 5 + 4], 0.5F / 255.0F);
}

TEST_F(SplatDatabaseTest, RectanglesOutsideTheAlphamapAreRefusedAndWriteNothing)
{
    MakeLayers(1, 16);
    struct Case
    {
        int x, y, width, height;
        bool inside;
    };
    const Case cases[] = {{-1, 0, 2, 2, false},     {0, -1, 2, 2, false},     {0, 0, -1, 2, false},
                          {INT_MAX, 0, 2, 2, false}, {1, 0, INT_MAX, 1, false}, {15, 0, 2, 1, false},
                          {0, 15, 1, 2, false},      {0, 0, 16, 16, true},      {16, 16, 0, 0, true}};
    for (const Case& c : cases)
    {
        const size_t texels = c.width > 0 && c.height > 0 && c.width <= 16 && c.height <= 16 ? size_t(c.width) * c.height : 1;
        std::vector<float> values(texels, 0.25F);
        LogCapture log;
        EXPECT_EQ(Splats().SetAlphamaps(c.x, c.y, c.width, c.height, values.data()), c.inside) << c.x << " " << c.width;
        EXPECT_EQ(Splats().GetAlphamaps(c.x, c.y, c.width, c.height, values.data()), c.inside);
        if (!c.inside)
        {
            EXPECT_TRUE(log.AnyMessageContains("lies outside the 16 x 16 alphamap.")) << log.Text();
            std::vector<float> corner(1);
            ASSERT_TRUE(Splats().GetAlphamaps(0, 0, 1, 1, corner.data()));
            EXPECT_EQ(corner[0], 1.0F) << "nothing written";
        }
        Splats().SetAlphamapResolution(16);
    }
}

TEST_F(SplatDatabaseTest, TheResolutionIsClampedAndResetsTheWeightsAndTexturesFollowTheLayers)
{
    MakeLayers(8, 16);
    std::vector<float> bump(8, 0.0F);
    bump[5] = 1.0F;
    ASSERT_TRUE(Splats().SetAlphamaps(2, 2, 1, 1, bump.data()));
    for (const auto& [given, stored] : {std::pair{8, 16}, std::pair{5000, 2048}, std::pair{32, 32}})
    {
        Splats().SetAlphamapResolution(given);
        EXPECT_EQ(Splats().GetAlphamapResolution(), stored);
        EXPECT_EQ(Splats().GetAlphamapTexture(1)->GetDataWidth(), stored);
    }
    std::vector<float> weights(8);
    ASSERT_TRUE(Splats().GetAlphamaps(2, 2, 1, 1, weights.data()));
    EXPECT_EQ(weights, (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 0})) << "all weight back on layer 0";

    const int second = Splats().GetAlphaTextures()[1].GetInstanceID();
    Splats().SetSplatPrototypes(std::vector<SplatPrototype>(3));
    EXPECT_EQ(Splats().GetAlphaTextures().size(), 1U);
    EXPECT_EQ(Object::FindLoaded(second), nullptr) << "the second texture is destroyed";
    Splats().SetSplatPrototypes(std::vector<SplatPrototype>(6));
    ASSERT_EQ(Splats().GetAlphaTextures().size(), 2U);
    std::vector<float> six(6);
    ASSERT_TRUE(Splats().GetAlphamaps(0, 0, 1, 1, six.data()));
    EXPECT_EQ(six, (std::vector<float>{1, 0, 0, 0, 0, 0})) << "a texture added to a list holds no weight";
}
} // namespace
