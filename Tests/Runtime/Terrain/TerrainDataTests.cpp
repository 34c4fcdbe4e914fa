// The terrain asset: its stored form, as a transcription of the layout writes it, and its users,
// told of every change in ascending instance-ID order.
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
class TerrainDataTest : public PhysicsTest
{
protected:
    static TerrainData* MakeData()
    {
        auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        EXPECT_TRUE(data->GetHeightmap().SetResolution(0));
        data->AwakeAfterLoad(kAwakeCreatedAtRuntime);
        return data;
    }

    // A game object whose recorder logs the flags it is told, as "<tag> <flags>".
    GameObject* MakeUser(const std::string& tag, std::vector<std::string>& log)
    {
        GameObject* gameObject = MakeGameObject(tag.c_str());
        auto* recorder = static_cast<PhysicsMessageRecorder*>(
            AddComponentByClassName(*gameObject, "PhysicsMessageRecorder", nullptr));
        recorder->onMessage = [recorder, tag, &log](const std::string&) {
            log.push_back(tag + " " + recorder->received.back().substr(sizeof("OnTerrainChanged")));
        };
        return gameObject;
    }
};

std::vector<uint8_t> WrittenByTheLayoutTranscription()
{
    TemporaryFolder folder;
    const std::string path = folder / "Hills.terrain";
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Terrain/terrain_data_writer.py " + path;
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

TEST_F(TerrainDataTest, AStoredAssetLoadsAsWrittenAndWritesBackByteForByte)
{
    const std::vector<uint8_t> bytes = WrittenByTheLayoutTranscription();
    ASSERT_FALSE(bytes.empty());
    LocationPersistentManager files;
    auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    ASSERT_TRUE(ReadObject(*data, bytes, kReadWriteFromSerializedFile));
    EXPECT_STREQ(data->GetName(), "Hills");

    const SplatDatabase& splats = data->GetSplatDatabase();
    ASSERT_EQ(splats.GetSplatPrototypes().size(), 2U);
    EXPECT_EQ(splats.GetSplatPrototypes()[1].tileSize, Vector2f(7.5F, 4.0F));
    EXPECT_EQ(splats.GetSplatPrototypes()[1].tileOffset, Vector2f(1.0F, 2.0F));
    EXPECT_EQ(splats.GetSplatPrototypes()[1].normalMap.GetInstanceID(), 0);
    EXPECT_EQ(splats.GetAlphaTextures().size(), 1U);
    EXPECT_EQ(splats.GetAlphamapResolution(), 256);
    EXPECT_EQ(splats.GetBaseMapResolution(), 128);

    DetailDatabase& details = data->GetDetailDatabase();
    ASSERT_EQ(details.GetPatches().size(), 1U);
    EXPECT_EQ(details.GetPatches()[0].layerIndices, std::vector<uint8_t>{0});
    EXPECT_EQ(details.GetPatches()[0].numberOfObjects.size(), 64U);
    EXPECT_EQ(details.GetPatches()[0].numberOfObjects[5], 1);
    ASSERT_EQ(details.GetDetailPrototypes().size(), 1U);
    EXPECT_EQ(details.GetDetailPrototypes()[0].noiseSpread, 10.0F);
    EXPECT_EQ(details.GetPatchCount(), 1);
    EXPECT_EQ(details.GetPatchSamples(), 8);

    const std::vector<TreeInstance>& trees = data->GetTreeDatabase().GetInstances();
    ASSERT_EQ(trees.size(), 2U);
    EXPECT_EQ(trees[0].position.z, 0.75F);
    EXPECT_EQ(trees[0].heightScale, 2.0F);
    EXPECT_EQ(trees[0].color, ColorRGBA32(0xC0, 0x40, 0x80, 0xFF));
    EXPECT_EQ(trees[1].lightmapColor, ColorRGBA32(0x80, 0x80, 0x80, 0x80));
    ASSERT_EQ(data->GetTreeDatabase().GetTreePrototypes().size(), 1U);
    EXPECT_EQ(data->GetTreeDatabase().GetTreePrototypes()[0].bendFactor, 0.75F);

    const Heightmap& map = data->GetHeightmap();
    EXPECT_EQ(map.GetWidth(), 33);
    EXPECT_EQ(map.GetLevels(), 1);
    ASSERT_EQ(map.GetRawHeights().size(), 1089U);
    EXPECT_EQ(map.GetRawHeights()[33], 997) << "sample (1, 0): x is the slow index";
    EXPECT_EQ(map.GetPrecomputedErrors()[4], 0.125F);
    EXPECT_EQ(map.GetScale(), Vector3f(6.25F, 30.0F, 6.25F));
    EXPECT_NE(map.GetDefaultPhysicMaterial().GetInstanceID(), 0);

    EXPECT_EQ(WriteObject(*data, kReadWriteFromSerializedFile), bytes);
    DestroyObjectNow(data);
}

// The mutation's messages go to the users present, in ascending instance-ID order; a user added
// twice and removed once is gone.
TEST_F(TerrainDataTest, UsersAreToldInAscendingInstanceIDOrderAndOnceEach)
{
    std::vector<std::string> log;
    TerrainData* data = MakeData();
    ASSERT_TRUE(data->GetUsers().empty());
    const std::vector<float> bump(1, 0.5F);
    ASSERT_TRUE(data->GetHeightmap().SetHeights(2, 3, 1, 1, bump.data(), 0)) << "no users: nothing to tell";

    GameObject* first = MakeUser("first", log);
    GameObject* second = MakeUser("second", log);
    GameObject* gone = MakeUser("gone", log);
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID()) << "run-time IDs count down";
    for (GameObject* user : {first, second, gone, first})
        data->AddUser(user);
    data->RemoveUser(gone);
    data->AddUser(gone);
    data->RemoveUser(gone);
    EXPECT_FALSE(data->HasUser(gone));
    EXPECT_TRUE(data->HasUser(first));
    EXPECT_EQ(data->GetUsers().size(), 2U);

    ASSERT_TRUE(data->GetHeightmap().SetHeights(2, 3, 1, 1, bump.data(), 1));
    EXPECT_EQ(log, (std::vector<std::string>{"second 4", "first 4"}));

    log.clear();
    DestroyObjectNow(data);
    EXPECT_EQ(log, (std::vector<std::string>{"second 256", "first 256"})) << "told before the asset goes";
}

// A loaded user unloaded and loaded again keeps its instance ID; it is no longer a user, so the
// next change does not reach it.
TEST_F(TerrainDataTest, AUserThatNoLongerResolvesIsDroppedAndNotToldOnceLoadedAgain)
{
    ScopedPersistentManager files;
    const int stored = files.manager.Store("level", 1, GameObject::kClassID);
    auto* loaded = dynamic_cast<GameObject*>(PPtr<Object>(stored).Deref());
    ASSERT_NE(loaded, nullptr);
    TerrainData* data = MakeData();
    data->AddUser(loaded);
    ASSERT_TRUE(data->HasUser(loaded));
    // Unloaded as unused assets are: the file keeps the object.
    DestroyObjectNowLocked(loaded);
    data->NotifyUsers(kTerrainHeightsChanged);
    EXPECT_TRUE(data->GetUsers().empty());

    GameObject* again = dynamic_cast<GameObject*>(PPtr<Object>(stored).Deref());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInstanceID(), stored);
    EXPECT_FALSE(data->HasUser(again));
    DestroyObjectNow(again);
    DestroyObjectNow(data);
}
} // namespace
