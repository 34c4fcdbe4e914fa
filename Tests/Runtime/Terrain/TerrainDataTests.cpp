// The terrain asset: its stored form, as a transcription of the layout writes it, and its users,
// told of every change in ascending instance-ID order.
#include "Runtime/Terrain/TerrainData.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Terrain/TerrainChangedFlags.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"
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
// Builds on the physics fixture because the users registered with the asset log through a
// PhysicsMessageRecorder component.
class TerrainDataTest : public PhysicsTest
{
protected:
    // Gives an asset that the calling test owns and destroys with DestroyObjectNow. A resolution
    // of 0 is accepted and still leaves a grid large enough for the later write at sample (2, 3).
    static TerrainData* MakeData()
    {
        auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        // The resolution is set before AwakeAfterLoad, so the asset already has its height samples
        // when it wakes.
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
        // The log is captured by reference and must outlive the messages; the tag is copied.
        // sizeof counts the terminating null, so it is 17 for the 16 letters of the message name,
        // and substr skips the name and the one separator after it: "OnTerrainChanged 4" leaves
        // "4".
        recorder->onMessage = [recorder, tag, &log](const std::string&) {
            log.push_back(tag + " " + recorder->received.back().substr(sizeof("OnTerrainChanged")));
        };
        return gameObject;
    }
};

// Counts messages, not occurrences: a message holding the piece twice adds one. That lets a test
// demand exactly one error, where Contains would also pass on a repeated one.
int MessagesContaining(const LogCapture& log, const std::string& piece)
{
    int count = 0;
    for (const std::string& text : log.Texts())
        count += text.find(piece) != std::string::npos ? 1 : 0;
    return count;
}

// The writer's options change single stored values ("--alphamap-resolution 8").
std::vector<uint8_t> WrittenByTheLayoutTranscription(const std::string& options = "")
{
    // The folder is local to this function, so the bytes are read into the returned vector before
    // it goes out of scope.
    TemporaryFolder folder;
    const std::string path = folder / "Hills.terrain";
    // The options are appended unquoted and split by the shell, so one string can carry several of
    // them, as in "--detail-patch-samples 4 --detail-counts 16".
    const std::string command = std::string("/usr/bin/python3 ") + SourceFolder() +
                                "/Tests/Runtime/Terrain/terrain_data_writer.py " + path + " " + options;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void. If the script leaves no file, the caller gets an empty vector.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    // Binary mode keeps the bytes untranslated, which the byte-for-byte comparison depends on.
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Field checks across the splat, detail, tree and height data show that values land in the right
// members. The final write then covers the fields that are not checked one by one.
TEST_F(TerrainDataTest, AStoredAssetLoadsAsWrittenAndWritesBackByteForByte)
{
    const std::vector<uint8_t> bytes = WrittenByTheLayoutTranscription();
    ASSERT_FALSE(bytes.empty());
    LocationPersistentManager files;
    auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    ASSERT_TRUE(ReadObject(*data, bytes, kReadWriteFromSerializedFile));
    EXPECT_STREQ(data->GetName(), "Hills");

    const SplatDatabase& splats = data->GetSplatDatabase();
    // Fatal, as are the other size checks here, because the lines after it index into the vector.
    ASSERT_EQ(splats.GetSplatPrototypes().size(), 2U);
    EXPECT_EQ(splats.GetSplatPrototypes()[1].tileSize, Vector2f(7.5F, 4.0F));
    EXPECT_EQ(splats.GetSplatPrototypes()[1].tileOffset, Vector2f(1.0F, 2.0F));
    // A stored reference to nothing loads as instance ID 0.
    EXPECT_EQ(splats.GetSplatPrototypes()[1].normalMap.GetInstanceID(), 0);
    EXPECT_EQ(splats.GetAlphaTextures().size(), 1U);
    EXPECT_EQ(splats.GetAlphamapResolution(), 256);
    EXPECT_EQ(splats.GetBaseMapResolution(), 128);

    DetailDatabase& details = data->GetDetailDatabase();
    ASSERT_EQ(details.GetPatches().size(), 1U);
    EXPECT_EQ(details.GetPatches()[0].layerIndices, std::vector<uint8_t>{0});
    // One layer of 8 x 8 samples gives 64 counts.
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
    // 33 x 33 samples make 1089. With x as the slow index, sample (x, z) lies at x * 33 + z, so
    // index 33 is the first sample of the second x row.
    ASSERT_EQ(map.GetRawHeights().size(), 1089U);
    EXPECT_EQ(map.GetRawHeights()[33], 997) << "sample (1, 0): x is the slow index";
    EXPECT_EQ(map.GetPrecomputedErrors()[4], 0.125F);
    EXPECT_EQ(map.GetScale(), Vector3f(6.25F, 30.0F, 6.25F));
    EXPECT_NE(map.GetDefaultPhysicMaterial().GetInstanceID(), 0);

    // AwakeAfterLoad is not called between the read and this write. Waking can replace stored
    // values, as the rectangle test below shows for the alphamap resolution, and the bytes would
    // then differ.
    EXPECT_EQ(WriteObject(*data, kReadWriteFromSerializedFile), bytes);
    DestroyObjectNow(data);
}

// Textures are made at the stored resolutions: values a file holds outside 16 ... 2048 are held
// to it, with one error naming the asset.
TEST_F(TerrainDataTest, StoredSplatResolutionsOutsideTheirRangeAreClampedWithOneError)
{
    struct Case
    {
        int alphamap, basemap, loadedAlphamap, loadedBasemap;
    };
    // 1 << 20 is 1048576 and comes down to 2048; -3 and 8 come up to 16. The last case stores the
    // two limits themselves, which must load unchanged and without an error.
    const Case cases[] = {{1 << 20, 128, 2048, 128}, {256, -3, 256, 16}, {8, 4096, 16, 2048}, {16, 2048, 16, 2048}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = WrittenByTheLayoutTranscription(
            "--alphamap-resolution " + std::to_string(c.alphamap) + " --basemap-resolution " + std::to_string(c.basemap));
        LocationPersistentManager files;
        auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        // Opened just before the read, so what it counts comes from loading this one asset.
        LogCapture log;
        ASSERT_TRUE(ReadObject(*data, bytes, kReadWriteFromSerializedFile)) << c.alphamap;
        EXPECT_EQ(data->GetSplatDatabase().GetAlphamapResolution(), c.loadedAlphamap) << c.alphamap;
        EXPECT_EQ(data->GetSplatDatabase().GetBaseMapResolution(), c.loadedBasemap) << c.basemap;
        // One error covers both values: {8, 4096} is wrong twice and still expects a single
        // message. The message begins with the alphamap resolution even when only the base map's
        // is out of range, as in {256, -3}.
        const bool clamped = c.alphamap != c.loadedAlphamap || c.basemap != c.loadedBasemap;
        EXPECT_EQ(MessagesContaining(log, "Terrain data \"Hills\": the stored alphamap resolution"), clamped ? 1 : 0) << log.Text();
        DestroyObjectNow(data);
    }
}

// A stored alphamap texture smaller than the stored resolution: a rectangle inside the resolution
// but beyond the texture is refused and nothing of the texture changes; one inside it works. Once
// awake, the first texture's width is the resolution, with a warning.
TEST_F(TerrainDataTest, AlphamapRectanglesAreCheckedAgainstTheStoredTexturesOwnSize)
{
    const std::vector<uint8_t> bytes = WrittenByTheLayoutTranscription();
    LocationPersistentManager files;
    auto* small = CreateObjectFromCode<Texture2D>(kMemTexture);
    ASSERT_TRUE(small->InitTexture(16, 16, kTexFormatARGB32));
    // Four different channel values, so a write that touched or swapped even one channel would
    // show in the comparison.
    std::vector<ColorRGBA32> texels(16 * 16, ColorRGBA32(10, 20, 30, 40));
    small->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
    // Must come before the read: the stored alphamap reference resolves through this mapping to
    // the 16 x 16 texture, which the check of GetAlphamapTexture(0) confirms.
    files.Map(small->GetInstanceID(), 0, 14);
    auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
    ASSERT_TRUE(ReadObject(*data, bytes, kReadWriteFromSerializedFile));
    SplatDatabase& splats = data->GetSplatDatabase();
    ASSERT_EQ(splats.GetAlphamapResolution(), 256);
    ASSERT_EQ(splats.GetAlphamapTexture(0), small);

    struct Case
    {
        int x, y, width, height;
        bool accepted;
    };
    // Each rectangle fits the stored resolution of 256. {15, 0, 2, 1} covers columns 15 and 16,
    // one past the last column of the texture, and {0, 15, 1, 2} does the same for rows. {12, 13,
    // 4, 3} ends exactly at the edge, since 12 + 4 and 13 + 3 are both 16.
    const Case cases[] = {{20, 20, 1, 1, false}, {0, 0, 256, 256, false}, {15, 0, 2, 1, false},
                          {0, 15, 1, 2, false},  {12, 13, 4, 3, true}};
    for (const Case& c : cases)
    {
        // Two weights per texel, one for each of the asset's two splat prototypes. The 256 x 256
        // case therefore needs 131072 floats, although it is refused.
        std::vector<float> weights(static_cast<size_t>(c.width) * c.height * 2, 0.5F);
        LogCapture log;
        EXPECT_EQ(splats.SetAlphamaps(c.x, c.y, c.width, c.height, weights.data()), c.accepted) << c.x << " " << c.width;
        EXPECT_EQ(splats.GetAlphamaps(c.x, c.y, c.width, c.height, weights.data()), c.accepted) << c.x << " " << c.width;
        if (c.accepted)
        {
            // Weights pass through 8-bit channels: 0.5 becomes 127 or 128 of 255, which reads back
            // as about 0.498 or 0.502, within one step of 1/255.
            EXPECT_NEAR(weights[0], 0.5F, 1.0F / 255.0F);
            // Puts the original texels back, so a refused case placed after an accepted one would
            // still compare against an untouched texture.
            small->SetPixels32(0, texels.data(), static_cast<int>(texels.size()));
            continue;
        }
        EXPECT_TRUE(log.Contains("lies outside alphamap texture 0, which is 16 x 16")) << log.Text();
        std::vector<ColorRGBA32> after(16 * 16);
        ASSERT_TRUE(small->GetPixels32(0, after.data()));
        EXPECT_EQ(after, texels) << "nothing written, wrapped or clamped, for " << c.x << " " << c.width;
    }

    LogCapture log;
    // Until this call the resolution stays at the stored 256, which is what lets the loop above
    // try rectangles between 16 and 256.
    data->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    EXPECT_EQ(log.Texts(kLogTypeWarning),
              (std::vector<std::string>{"splatdatabase alphamap 0 texture size doesn't match alphamap resolution setting: "
                                        "please resave the terrain asset."}));
    // The alphamap was made by the test and not by the asset, so it is destroyed separately.
    DestroyObjectNow(data);
    DestroyObjectNow(small);
}

// A stored detail grid is refused whole when its patches do not make patch count x patch count
// or its sizes lie outside what the resolution setter makes; a patch whose counts are not one
// block of samples x samples per layer is emptied alone.
TEST_F(TerrainDataTest, StoredDetailGridsThatDoNotFitTheirCountsAreEmptied)
{
    struct Case
    {
        const char* options;
        int patchCount, patchSamples, patches, countsInFirstPatch;
    };
    // Several rows target a plain product check. -1 x -1 is 1, the number of patches stored, and
    // -8 x -8 is 64, the number of counts stored. 65536 x 65536 is 2 to the power 32, which is 0
    // in 32 bits. Counts of 63 and 128 are one too few and a whole layer too many.
    const Case cases[] = {{"", 1, 8, 1, 64},
                          {"--detail-patch-count 65536", 0, 8, 0, 0},
                          {"--detail-patch-count -1", 0, 8, 0, 0},
                          {"--detail-patch-count 2", 0, 8, 0, 0},
                          {"--detail-patch-samples 0", 0, 8, 0, 0},
                          {"--detail-patch-samples -8 --detail-counts 64", 0, 8, 0, 0},
                          {"--detail-patch-samples 65536", 0, 8, 0, 0},
                          {"--detail-patch-samples 4 --detail-counts 16", 1, 4, 1, 16},
                          {"--detail-counts 63", 1, 8, 1, 0},
                          {"--detail-counts 128", 1, 8, 1, 0}};
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> bytes = WrittenByTheLayoutTranscription(c.options);
        LocationPersistentManager files;
        auto* data = CreateObjectFromCode<TerrainData>(kMemTerrain);
        LogCapture log;
        ASSERT_TRUE(ReadObject(*data, bytes, kReadWriteFromSerializedFile)) << c.options;
        const DetailDatabase& details = data->GetDetailDatabase();
        EXPECT_EQ(details.GetPatchCount(), c.patchCount) << c.options;
        EXPECT_EQ(details.GetPatchSamples(), c.patchSamples) << c.options;
        // Fatal, because the first patch is indexed next.
        ASSERT_EQ(details.GetPatches().size(), static_cast<size_t>(c.patches)) << c.options;
        if (c.patches != 0)
        {
            EXPECT_EQ(details.GetPatches()[0].numberOfObjects.size(), static_cast<size_t>(c.countsInFirstPatch));
            // An emptied patch loses its layer list together with its counts, so no layer is left
            // pointing at missing counts. The grid itself keeps its patch count and samples.
            EXPECT_EQ(details.GetPatches()[0].layerIndices.size(), c.countsInFirstPatch != 0 ? 1U : 0U);
        }
        // True for a refused grid and for a patch emptied alone. With "--detail-counts 63" the
        // grid stays at 8 samples, but the patch holds 0 counts instead of 64, so one error is
        // expected.
        const bool refused = c.countsInFirstPatch != (c.patchSamples * c.patchSamples) || c.patches == 0;
        EXPECT_EQ(MessagesContaining(log, "Terrain data \"Hills\": the stored detail"), refused ? 1 : 0) << c.options << log.Text();
        DestroyObjectNow(data);
    }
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
    // The game object made later has the lower ID, so ascending ID order is the reverse of the
    // order in which they are added. A list kept in insertion order would fail the checks below.
    ASSERT_LT(second->GetInstanceID(), first->GetInstanceID()) << "run-time IDs count down";
    for (GameObject* user : {first, second, gone, first})
        data->AddUser(user);
    data->RemoveUser(gone);
    data->AddUser(gone);
    data->RemoveUser(gone);
    EXPECT_FALSE(data->HasUser(gone));
    EXPECT_TRUE(data->HasUser(first));
    // Three users were added, one of them twice. The repeated one counts once and the removed one
    // not at all, which leaves 2.
    EXPECT_EQ(data->GetUsers().size(), 2U);

    ASSERT_TRUE(data->GetHeightmap().SetHeights(2, 3, 1, 1, bump.data(), 1));
    EXPECT_EQ(log, (std::vector<std::string>{"second 4", "first 4"}));

    log.clear();
    // The users must be told while the destruction runs, since the asset is gone when the call
    // returns.
    DestroyObjectNow(data);
    EXPECT_EQ(log, (std::vector<std::string>{"second 256", "first 256"})) << "told before the asset goes";
}

// A loaded user unloaded and loaded again keeps its instance ID; it is no longer a user, so the
// next change does not reach it.
TEST_F(TerrainDataTest, AUserThatNoLongerResolvesIsDroppedAndNotToldOnceLoadedAgain)
{
    ScopedPersistentManager files;
    // Store gives the instance ID under which the object can be loaded; dereferencing a PPtr with
    // that ID loads it.
    const int stored = files.manager.Store("level", 1, GameObject::kClassID);
    auto* loaded = dynamic_cast<GameObject*>(PPtr<Object>(stored).Deref());
    ASSERT_NE(loaded, nullptr);
    TerrainData* data = MakeData();
    data->AddUser(loaded);
    ASSERT_TRUE(data->HasUser(loaded));
    // Unloaded as unused assets are: the file keeps the object.
    DestroyObjectNowLocked(loaded);
    // Sent while the user is unloaded. The list is empty afterwards, so no old entry can match the
    // object when it comes back under the same ID.
    data->NotifyUsers(kTerrainHeightsChanged);
    EXPECT_TRUE(data->GetUsers().empty());

    GameObject* again = dynamic_cast<GameObject*>(PPtr<Object>(stored).Deref());
    ASSERT_NE(again, nullptr);
    // Without the same ID the next check would prove nothing, because a different ID could not
    // match an old entry anyway.
    EXPECT_EQ(again->GetInstanceID(), stored);
    EXPECT_FALSE(data->HasUser(again));
    DestroyObjectNow(again);
    DestroyObjectNow(data);
}

// An unload that destroys every object may take the base map and the detail atlas before the
// terrain data that made them: the data then has none, makes them again when asked, and destroys
// only the new ones with itself.
TEST_F(TerrainDataTest, TexturesItsDatabasesMadeThatAreDestroyedFirstAreMadeAgainAndNotDestroyedTwice)
{
    TerrainData* data = MakeData();
    SplatDatabase& splats = data->GetSplatDatabase();
    DetailDatabase& details = data->GetDetailDatabase();
    // The two calls that make the textures: the base map here, the detail atlas in
    // RefreshPrototypes.
    splats.RecalculateBasemap(true);
    details.RefreshPrototypes();
    ASSERT_NE(splats.GetBasemap(), nullptr);
    ASSERT_NE(details.GetAtlasTexture(), nullptr);
    ASSERT_NE(splats.GetBasemap()->GetInstanceID(), 0);
    DestroyObjectNow(splats.GetBasemap());
    DestroyObjectNow(details.GetAtlasTexture());
    // The getters must give null for a destroyed texture and not a pointer to freed memory.
    ASSERT_EQ(splats.GetBasemap(), nullptr);
    ASSERT_EQ(details.GetAtlasTexture(), nullptr);

    splats.RecalculateBasemap(true);
    details.RefreshPrototypes();
    const Texture2D* basemap = splats.GetBasemap();
    const Texture2D* atlas = details.GetAtlasTexture();
    ASSERT_NE(basemap, nullptr);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(basemap->GetDataWidth(), splats.GetBaseMapResolution());
    EXPECT_EQ(basemap->GetHideFlags(), 13);
    // IDs are kept because the pointers are no longer valid once the data is destroyed; looking up
    // an ID that has gone gives null.
    const int made[2] = {basemap->GetInstanceID(), atlas->GetInstanceID()};
    EXPECT_NE(made[0], 0);
    EXPECT_NE(made[1], 0);
    DestroyObjectNow(data);
    for (int id : made)
        EXPECT_EQ(Object::FindLoaded(id), nullptr) << "destroyed with the data";
}
} // namespace
