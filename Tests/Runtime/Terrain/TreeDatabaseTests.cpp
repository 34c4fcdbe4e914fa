// The tree list of a terrain asset: trees stood on the terrain, kept inside it and on existing
// prototypes, removed by place and kind, each change told to the asset's users.
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Terrain/TerrainData.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
class TreeDatabaseTest : public PhysicsTest
{
protected:
    void SetUp() override
    {
        PhysicsTest::SetUp();
        data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        Heightmap& map = data->GetHeightmap();
        ASSERT_TRUE(map.SetResolution(33));
        map.SetSize(Vector3f(64, 20, 64));
        std::vector<float> ramp(33 * 33);
        for (int y = 0; y < 33; ++y)
            for (int x = 0; x < 33; ++x)
                ramp[y * 33 + x] = static_cast<float>(x) / 32.0F * 0.5F;
        ASSERT_TRUE(map.SetHeights(0, 0, 33, 33, ramp.data(), 0));
        GameObject* user = MakeObject("User", Vector3f(0, 0, 0), kStatic);
        data->AddUser(user);
        recorder = RecorderOf(*user);
    }
    void TearDown() override
    {
        DestroyObjectNow(data);
        PhysicsTest::TearDown();
    }

    static TreeInstance Tree(float x, float y, float z, int index)
    {
        TreeInstance tree;
        tree.position = Vector3f(x, y, z);
        tree.index = index;
        return tree;
    }
    void SetPrototypes(int count) { data->GetTreeDatabase().GetTreePrototypes().resize(static_cast<size_t>(count)); }
    std::vector<std::string> Told()
    {
        std::vector<std::string> told = recorder->received;
        recorder->received.clear();
        return told;
    }

    TerrainData* data = nullptr;
    PhysicsMessageRecorder* recorder = nullptr;
};

TEST_F(TreeDatabaseTest, AnAddedTreeStandsOnTheTerrainWhateverItsGivenHeight)
{
    SetPrototypes(1);
    TreeDatabase& trees = data->GetTreeDatabase();
    trees.AddTree(Tree(0.5F, 0.9F, 0.5F, 0));
    const Heightmap& map = data->GetHeightmap();
    ASSERT_EQ(trees.GetInstances().size(), 1U);
    EXPECT_FLOAT_EQ(trees.GetInstances()[0].position.y, map.GetInterpolatedHeight(0.5F, 0.5F) / 20.0F);
    EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 2"});

    // One not on the terrain stands on its edge.
    trees.AddTree(Tree(1.5F, 0.0F, std::numeric_limits<float>::quiet_NaN(), 0));
    EXPECT_EQ(trees.GetInstances()[1].position.x, 1.0F);
    EXPECT_EQ(trees.GetInstances()[1].position.z, 0.0F);
    EXPECT_FLOAT_EQ(trees.GetInstances()[1].position.y, map.GetInterpolatedHeight(1.0F, 0.0F) / 20.0F);
}

TEST_F(TreeDatabaseTest, ValidationKeepsTreesInsideTheTerrainAndOnExistingPrototypes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        TreeInstance given;
        int prototypes;
        Vector3f position;
        int index;
    };
    const Case cases[] = {
        {Tree(1.5F, 0.3F, -0.2F, 0), 1, Vector3f(1, 0.3F, 0), 0},
        {Tree(nan, nan, 0.5F, 0), 1, Vector3f(0, 0, 0.5F), 0},
        {Tree(0.5F, 0.5F, 0.5F, 7), 3, Vector3f(0.5F, 0.5F, 0.5F), 2},
        {Tree(0.5F, 0.5F, 0.5F, -4), 3, Vector3f(0.5F, 0.5F, 0.5F), 0},
        {Tree(0.5F, 0.5F, 0.5F, 5), 0, Vector3f(0.5F, 0.5F, 0.5F), -1},
    };
    for (const Case& c : cases)
    {
        SetPrototypes(c.prototypes);
        TreeDatabase& trees = data->GetTreeDatabase();
        trees.GetInstances() = {c.given};
        trees.UpdateTreeInstances();
        const TreeInstance& tree = trees.GetInstances()[0];
        EXPECT_EQ(tree.position, c.position) << c.given.position.x << " " << c.given.index;
        EXPECT_EQ(tree.index, c.index) << c.given.index << " with " << c.prototypes << " prototypes";
        EXPECT_EQ(Told(), std::vector<std::string>{"OnTerrainChanged 2"});
    }
}

TEST_F(TreeDatabaseTest, TreesGoByPlaceAndKindAndARemovalOfNothingTellsNobody)
{
    SetPrototypes(3);
    TreeDatabase& trees = data->GetTreeDatabase();
    // Kinds 0, 2, 2 and 1; the second exactly on the circle of radius 0.25 around (0.5, 0.5).
    const std::vector<TreeInstance> planted = {Tree(0.5F, 0, 0.5F, 0), Tree(0.75F, 0, 0.5F, 2), Tree(0.6F, 0, 0.4F, 2),
                                               Tree(0.1F, 0, 0.1F, 1)};
    struct Case
    {
        int prototype;
        int removed;
        std::vector<int> kept;
    };
    const Case cases[] = {{-1, 3, {1}}, {2, 2, {0, 1}}, {1, 0, {0, 2, 2, 1}}};
    for (const Case& c : cases)
    {
        trees.GetInstances() = planted;
        EXPECT_EQ(trees.RemoveTrees(Vector2f(0.5F, 0.5F), 0.25F, c.prototype), c.removed) << c.prototype;
        std::vector<int> kept;
        for (const TreeInstance& tree : trees.GetInstances())
            kept.push_back(tree.index);
        EXPECT_EQ(kept, c.kept) << c.prototype;
        EXPECT_EQ(Told().size(), c.removed != 0 ? 1U : 0U) << c.prototype;
    }
}
} // namespace
