/*
 * Builds small projects from JSON text and checks that the manager fields described there reach
 * the built objects and the "mainData" file, or are refused with a message naming the exact field.
 * A project is parsed into a ProjectDescription, CreateObjects makes the managers in memory,
 * WriteFiles stores them, and the tests then find an object's path ID and read a copy back from
 * the file. That order matters, since locating and reading back need the builder's objects and the
 * written file. The refusal tests stop earlier, at the parse or at CreateObjects, and compare the
 * error or the captured log.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Loading/PlayerSettings.h"
#include "Runtime/Loading/QualitySettings.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Runtime/Networking/NetworkManager.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Scene/SceneSettings.h"
#include "Runtime/Textures/LightmapSettings.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Writes an empty level "S.json" into the folder and parses a project made of it and the given
// managers. The managers come as comma-separated JSON objects without the outer brackets, and
// their place in that text is the index in messages such as "globalManagers[5]". A failed parse
// fails the test here with the parser's error, and the returned false lets the caller stop.
bool ReadProject(TemporaryFolder& folder, const std::string& managers, ProjectDescription& project)
{
    // The level is written anew on each call, so a second call in the same folder replaces
    // whatever "S.json" held.
    FILE* scene = fopen((folder / "S.json").c_str(), "wb");
    fputs("{}", scene);
    fclose(scene);
    // The level's path is relative; the folder passed to the parser below is where it was written.
    const std::string text = R"({"globalManagers": [)" + managers + R"(], "levels": ["S.json"]})";
    std::string error;
    const bool read = ParseProjectDescription(text, "Project.json", folder.Path(), project, error);
    EXPECT_TRUE(read) << error;
    return read;
}

// Finds the first object of "mainData" that is a T, among the objects the builder made in memory
// and not in the stored bytes. CreateObjects must have run, because the file's description is
// dereferenced without a check; null means that no entry has the class.
template <typename T>
T* ManagerOf(const DataBuilder& builder)
{
    // The cast decides by the object's real class, so an object built as some other class is
    // passed over. A null from FindLoaded casts to null and is passed over too.
    for (const BuiltFile::Entry& entry : builder.FindFile("mainData")->objects)
        if (auto* manager = dynamic_cast<T*>(Object::FindLoaded(entry.instanceID)))
            return manager;
    return nullptr;
}

// The project's managers built and written, and the manager of class T read back from "mainData"
// as the player reads it (null, with the test failed, when any step fails). The caller destroys it.
template <typename T>
T* BuildAndReadStored(TemporaryFolder& folder, const ProjectDescription& project, DataBuilder& builder)
{
    {
        // The log is captured for the build and the write alone, and its text becomes the failure
        // message when either step returns false. WriteFiles runs only after CreateObjects has
        // succeeded.
        LogCapture quiet;
        if (!builder.CreateObjects(project) || !builder.WriteFiles(folder.Path()))
        {
            ADD_FAILURE() << quiet.Text();
            return nullptr;
        }
    }
    // The built object serves only to give its instance ID; the values the caller checks come from
    // the file.
    T* built = ManagerOf<T>(builder);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    // LocationOf fills fileIndex and pathID, which the reading below depends on. The null test
    // comes first so that a missing manager is reported and not dereferenced.
    if (built == nullptr || !builder.LocationOf(built->GetInstanceID(), fileIndex, pathID))
    {
        ADD_FAILURE() << "the manager was not built";
        return nullptr;
    }
    // The file and the references are local and end with this function, while the object read back
    // lives on for the caller. The references are declared after the file, so they are destroyed
    // before it.
    SerializedFile file;
    EXPECT_TRUE(file.OpenFromPath(folder / "mainData", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    BuiltReferences references(builder, file, fileIndex);
    // The path ID picks the object out of the file. The result of FindObject is dereferenced, so
    // the ID has to be the one LocationOf gave for this file.
    return ReadBack<T>(file, *file.FindObject(pathID));
}

// Checks the same settings twice, first on the managers in memory and then on copies read back
// from "mainData". A field that was never set fails in the first half, while one that was set but
// badly stored fails only in the second. The sorting layers are checked only as stored.
TEST(ManagerFieldTest, DescribedFieldsAreSetThroughTheManagersAndStored)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(folder, R"(
        {"class": "PlayerSettings", "fields": {"companyName": "Vorta Tests", "productName": "Sample"}},
        {"class": "InputManager"}, {"class": "BuildSettings"}, {"class": "GraphicsSettings"},
        {"class": "QualitySettings", "fields": {"currentQuality": 1}},
        {"class": "TimeManager", "fields": {"fixedDeltaTime": 0.05, "timeScale": 0.5, "maximumDeltaTime": 0.25}},
        {"class": "TagManager", "fields": {"sortingLayers": ["Sea", "Default", "Fish", "Foam"]}})",
                            project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    // These values are read from the live managers, before the file is opened.
    auto* time = ManagerOf<TimeManager>(builder);
    ASSERT_NE(time, nullptr);
    EXPECT_FLOAT_EQ(time->GetFixedDeltaTime(), 0.05F);
    EXPECT_FLOAT_EQ(time->GetTimeScale(), 0.5F);
    EXPECT_FLOAT_EQ(time->GetMaximumDeltaTime(), 0.25F);
    auto* quality = ManagerOf<QualitySettings>(builder);
    ASSERT_NE(quality, nullptr);
    EXPECT_EQ(quality->GetCurrentLevel(), 1);

    // What the player reads: the settings as stored in "mainData".
    auto* player = ManagerOf<PlayerSettings>(builder);
    ASSERT_NE(player, nullptr);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    ASSERT_TRUE(builder.LocationOf(player->GetInstanceID(), fileIndex, pathID));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / "mainData", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    // Made once for the whole file and kept in scope through the read-backs below. The later
    // LocationOf calls overwrite fileIndex and pathID, but only pathID is used from then on.
    BuiltReferences references(builder, file, fileIndex);
    PlayerSettings* stored = ReadBack<PlayerSettings>(file, *file.FindObject(pathID));
    EXPECT_EQ(stored->companyName, "Vorta Tests");
    EXPECT_EQ(stored->productName, "Sample");
    // What ReadBack returns belongs to the test, so each copy is destroyed as soon as its fields
    // are checked. The builder's own manager is left alone.
    DestroyObjectNowLocked(stored);
    QualitySettings* storedQuality =
        ReadBack<QualitySettings>(file, *file.FindObject([&] {
            // The lambda runs before FindObject is called, so pathID already names the quality
            // settings when it is handed over.
            builder.LocationOf(quality->GetInstanceID(), fileIndex, pathID);
            return pathID;
        }()));
    EXPECT_EQ(storedQuality->GetCurrentLevel(), 1);
    DestroyObjectNowLocked(storedQuality);
    ASSERT_TRUE(builder.LocationOf(time->GetInstanceID(), fileIndex, pathID));
    TimeManager* storedTime = ReadBack<TimeManager>(file, *file.FindObject(pathID));
    EXPECT_FLOAT_EQ(storedTime->GetFixedDeltaTime(), 0.05F);
    EXPECT_FLOAT_EQ(storedTime->GetTimeScale(), 0.5F);
    EXPECT_FLOAT_EQ(storedTime->GetMaximumDeltaTime(), 0.25F);
    DestroyObjectNowLocked(storedTime);
    // The sorting layers in the order given, the default one with ID 0, the others each their own.
    auto* tags = ManagerOf<TagManager>(builder);
    ASSERT_NE(tags, nullptr);
    ASSERT_TRUE(builder.LocationOf(tags->GetInstanceID(), fileIndex, pathID));
    TagManager* storedTags = ReadBack<TagManager>(file, *file.FindObject(pathID));
    std::vector<std::pair<std::string, uint32_t>> layers;
    for (const TagManager::SortingLayerEntry& entry : storedTags->GetSortingLayers())
        layers.emplace_back(entry.name, entry.userID);
    // The default layer takes no number from the count: Sea gets 1, Default 0, Fish 2 and Foam 3,
    // so the IDs do not follow the positions after the default.
    EXPECT_EQ(layers, (std::vector<std::pair<std::string, uint32_t>>{{"Sea", 1}, {"Default", 0}, {"Fish", 2}, {"Foam", 3}}));
    // This is a position in the list, not an ID: Default has ID 0 but stands second, which is
    // index 1.
    EXPECT_EQ(storedTags->GetDefaultSortingLayerIndex(), 1);
    DestroyObjectNowLocked(storedTags);
}

// The audio manager's settings as "mainData" stores them for the player.
TEST(ManagerFieldTest, TheAudioManagersSettingsAreStored)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // The values lie inside the limits whose refusals are tested further down: a volume from 0 to
    // 1, a speaker mode from 0 to 7, and a buffer length of 0 or from 64 to 4096.
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings"}, {"class": "InputManager"},
        {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
        {"class": "AudioManager", "fields": {"volume": 0.5, "rolloffScale": 2, "dopplerFactor": 0.25,
            "speakerMode": 1, "dspBufferSize": 512, "disableAudio": true}})",
                            project));
    DataBuilder builder;
    // The helper has already failed the test when it returns null, so the assertion below only
    // keeps the getters from being called on nothing.
    AudioManager* stored = BuildAndReadStored<AudioManager>(folder, project, builder);
    ASSERT_NE(stored, nullptr);
    EXPECT_FLOAT_EQ(stored->GetStoredVolume(), 0.5F);
    EXPECT_FLOAT_EQ(stored->GetRolloffScale(), 2.0F);
    EXPECT_FLOAT_EQ(stored->GetDopplerFactor(), 0.25F);
    EXPECT_EQ(stored->GetSpeakerMode(), 1);
    EXPECT_EQ(stored->GetStoredDSPBufferSize(), 512);
    EXPECT_TRUE(stored->GetDisableAudio());
    DestroyObjectNowLocked(stored);
}

// The network manager's settings as "mainData" stores them for the player.
TEST(ManagerFieldTest, TheNetworkManagersSettingsAreStored)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings"}, {"class": "InputManager"},
        {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
        {"class": "NetworkManager", "fields": {"m_DebugLevel": 2, "m_Sendrate": 30}})",
                            project));
    DataBuilder builder;
    // Both numbers are written whole in the JSON, yet the send rate is compared as a float while
    // the debug level stays an integer.
    NetworkManager* stored = BuildAndReadStored<NetworkManager>(folder, project, builder);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetDebugLevel(), 2);
    EXPECT_FLOAT_EQ(stored->GetSendRate(), 30.0F);
    // The project lists no "networkPrefabs", so the stored table has to be empty; the filled table
    // has its own test below.
    EXPECT_TRUE(stored->GetAssetToPrefab().empty());
    DestroyObjectNowLocked(stored);
}

// Navigation layers are described by field name but stored by index, with three built-in layers
// ahead of the user ones. "User Layer 0" is therefore index 3 and "User Layer 28" is index 31, the
// last of 32. A built-in layer may take a new cost, as layer 2 does here, but it keeps its name.
TEST(ManagerFieldTest, TheNavigationLayersAreStoredWithTheirNamesAndCosts)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings"}, {"class": "InputManager"},
        {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
        {"class": "NavMeshLayers", "fields": {"Built-in Layer 2": {"cost": 3},
                                             "User Layer 0": {"name": "Road", "cost": 0.5},
                                             "User Layer 28": {"name": "Reef"}}})",
                            project));
    DataBuilder builder;
    NavMeshLayers* stored = BuildAndReadStored<NavMeshLayers>(folder, project, builder);
    ASSERT_NE(stored, nullptr);
    // The costs are compared exactly, which holds because 3, 0.5 and 1 have exact float values.
    EXPECT_EQ(stored->GetLayerCost(2), 3.0F);
    // The project gives this layer a cost only, so the name is the built-in one, unchanged by
    // setting the cost.
    EXPECT_EQ(stored->GetLayer(2).name, "Jump");
    EXPECT_EQ(stored->GetNavMeshLayerFromName("Road"), 3);
    EXPECT_EQ(stored->GetLayerCost(3), 0.5F);
    EXPECT_EQ(stored->GetNavMeshLayerFromName("Reef"), 31);
    // "Reef" was given a name without a cost, so it keeps the default cost of 1.
    EXPECT_EQ(stored->GetLayerCost(31), 1.0F);
    EXPECT_EQ(stored->GetLayerCost(0), 1.0F) << "the defaults elsewhere";
    DestroyObjectNowLocked(stored);
}

// The prefabs network instantiation may send, each under the MD5 of its lower-case name, built
// with level 0 even when no level names them.
TEST(ManagerFieldTest, TheNetworkPrefabsAreBuiltAndStoredUnderTheirNamesDigests)
{
    TemporaryFolder folder;
    // The prefab files have to exist before the project is parsed, since the parser itself refuses
    // a name whose file it cannot read. The name "Net/Ball" leads to "Prefabs/Net/Ball.json":
    // folder and extension are added, and the name's own case is kept.
    std::filesystem::create_directories(folder / "Prefabs/Net");
    WriteTextFile(folder / "Prefabs/Net/Ball.json", R"({"name": "Ball", "components": ["NetworkView"]})");
    WriteTextFile(folder / "Prefabs/Net/Crate.json", R"({"name": "Crate"})");
    ProjectDescription project;
    // The level is the empty one ReadProject writes, so this list is the only thing that names the
    // two prefabs.
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings"}, {"class": "InputManager"},
        {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
        {"class": "NetworkManager", "fields": {"networkPrefabs": ["Net/Ball", "Net/Crate"]}})",
                            project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    auto* network = ManagerOf<NetworkManager>(builder);
    ASSERT_NE(network, nullptr);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    ASSERT_TRUE(builder.LocationOf(network->GetInstanceID(), fileIndex, pathID));
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / "mainData", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    BuiltReferences references(builder, file, fileIndex);
    NetworkManager* stored = ReadBack<NetworkManager>(file, *file.FindObject(pathID));
    // Python: struct.unpack("<4I", hashlib.md5(b"net/ball").digest()).
    const GUID ball{{0x3cb7c686u, 0xf94e3842u, 0xafd4d551u, 0xebae779fu}};
    // Made the same way from "net/crate". The words are little-endian, so 0x8c62740d stands for
    // the digest bytes 0d 74 62 8c in that order.
    const GUID crate{{0x8c62740du, 0xc6da40e4u, 0xb9bd95eau, 0xe37da2a5u}};
    // The table belongs to the manager read back, so it is used only before that manager is
    // destroyed below.
    const NetworkManager::AssetToPrefab& table = stored->GetAssetToPrefab();
    ASSERT_EQ(table.size(), 2u);
    // Both keys are asserted before the lookup with at(), which throws when a key is missing.
    ASSERT_EQ(table.count(ball), 1u);
    ASSERT_EQ(table.count(crate), 1u);
    // Following the stored reference to a loaded object shows that the key leads to the right
    // prefab, and not merely that the key exists.
    const Object* ballPrefab = Object::FindLoaded(table.at(ball).GetInstanceID());
    ASSERT_NE(ballPrefab, nullptr);
    EXPECT_STREQ(ballPrefab->GetName(), "Ball");
    DestroyObjectNowLocked(stored);

    // Lists the parser refuses: one that is not an array, one holding a number, and one naming a
    // prefab with no file. The network manager is the sixth entry of the project, hence index 5 in
    // the messages.
    const struct
    {
        const char* prefabs;
        const char* expected;
    } refusals[] = {
        {R"("Net/Ball")", "globalManagers[5].fields.networkPrefabs: expects a list of prefab names"},
        {R"(["Net/Ball", 3])", "globalManagers[5].fields.networkPrefabs: expects a list of prefab names"},
        {R"(["Net/Ghost"])", "globalManagers[5].fields.networkPrefabs: cannot read the prefab Prefabs/Net/Ghost.json"},
    };
    for (const auto& refusal : refusals)
    {
        // A fresh description for each case, so nothing a refused parse left behind reaches the
        // next one.
        ProjectDescription refused;
        const std::string managers = std::string(R"({"class": "PlayerSettings"}, {"class": "InputManager"},
            {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
            {"class": "NetworkManager", "fields": {"networkPrefabs": )") + refusal.prefabs + "}}";
        // The text is put together here because ReadProject fails the test when a parse is
        // refused. This string hides the outer ProjectDescription of the same name inside the
        // loop.
        const std::string project = R"({"globalManagers": [)" + managers + R"(], "levels": ["S.json"]})";
        std::string error;
        EXPECT_FALSE(ParseProjectDescription(project, "Project.json", folder.Path(), refused, error)) << refusal.prefabs;
        // Only a part of the error is looked for, so the parser may put other text around it.
        EXPECT_NE(error.find(refusal.expected), std::string::npos) << error;
    }
    // A prefab named twice passes the parser, as both names lead to a readable file; the refusal
    // comes from CreateObjects and is found in the log instead of the error string.
    ProjectDescription twice;
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings"}, {"class": "InputManager"},
        {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"},
        {"class": "NetworkManager", "fields": {"networkPrefabs": ["Net/Ball", "Net/Ball"]}})",
                            twice));
    // Capturing starts after the parse, so the log holds what the build says and nothing from
    // ReadProject.
    LogCapture log;
    {
        DataBuilder again;
        EXPECT_FALSE(again.CreateObjects(twice));
    }
    EXPECT_TRUE(log.Contains("globalManagers[5].fields.networkPrefabs: names the prefab \"Net/Ball\" twice")) << log.Text();
}

// The level's render, lightmap and scene settings, as the level file stores them.
TEST(ManagerFieldTest, LevelManagersAreWrittenAsTheirOwnClassesWithTheirFields)
{
    TemporaryFolder folder;
    // The level is written by hand because ReadProject would replace it with an empty one. Its
    // managers belong to the level and stand apart from the project's global ones.
    FILE* scene = fopen((folder / "S.json").c_str(), "wb");
    fputs(R"({"managers": [
        {"class": "SceneSettings"},
        {"class": "RenderSettings", "fields": {"fog": 1, "fogMode": 1, "fogColor": [0.25, 0.5, 0.75],
                                               "linearFogStart": 2, "linearFogEnd": 40,
                                               "ambientLight": [0.1, 0.2, 0.3, 1]}},
        {"class": "LightmapSettings", "fields": {"lightmapsMode": 2}}]})",
          scene);
    fclose(scene);
    const std::string text = R"({"globalManagers": [{"class": "PlayerSettings"}, {"class": "InputManager"},
        {"class": "BuildSettings"}, {"class": "GraphicsSettings"}, {"class": "QualitySettings"}],
        "levels": ["S.json"]})";
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(ParseProjectDescription(text, "Project.json", folder.Path(), project, error)) << error;
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    // The first level's managers are stored in "mainData" beside the global ones, which is why
    // ManagerOf finds them there.
    auto* render = ManagerOf<RenderSettings>(builder);
    auto* lightmaps = ManagerOf<LightmapSettings>(builder);
    ASSERT_NE(render, nullptr) << "the level's render settings are the real class";
    ASSERT_NE(lightmaps, nullptr);
    ASSERT_NE(ManagerOf<SceneSettings>(builder), nullptr);

    size_t fileIndex = 0;
    int32_t pathID = 0;
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / "mainData", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    ASSERT_TRUE(builder.LocationOf(render->GetInstanceID(), fileIndex, pathID));
    BuiltReferences references(builder, file, fileIndex);
    RenderSettings* stored = ReadBack<RenderSettings>(file, *file.FindObject(pathID));
    // The level gives "fog" as the number 1, which is taken as true.
    EXPECT_TRUE(stored->GetUseFog());
    EXPECT_EQ(stored->GetFogMode(), kFogLinear);
    // The level gives three components for this colour, and the missing alpha becomes 1. The
    // ambient light below gives all four.
    EXPECT_EQ(stored->GetFogColor(), ColorRGBAf(0.25F, 0.5F, 0.75F, 1.0F));
    EXPECT_EQ(stored->GetLinearFogStart(), 2.0F);
    EXPECT_EQ(stored->GetLinearFogEnd(), 40.0F);
    EXPECT_EQ(stored->GetAmbientLight(), ColorRGBAf(0.1F, 0.2F, 0.3F, 1.0F));
    EXPECT_EQ(stored->GetFogDensity(), 0.01F) << "untouched fields keep their defaults";
    DestroyObjectNowLocked(stored);
    // The same file and references serve for the second object; only the path ID has to be looked
    // up again.
    ASSERT_TRUE(builder.LocationOf(lightmaps->GetInstanceID(), fileIndex, pathID));
    LightmapSettings* storedLightmaps = ReadBack<LightmapSettings>(file, *file.FindObject(pathID));
    // Mode 2 in the level's JSON is the directional mode.
    EXPECT_EQ(storedLightmaps->GetLightmapsMode(), kDirectionalLightmapsMode);
    DestroyObjectNowLocked(storedLightmaps);

    // Values a level manager refuses.
    for (const char* bad : {R"({"ambientLight": [2, 0, 0]})", R"({"fogMode": 4})", R"({"fogDensity": 3})"})
    {
        // The level has to hold the bad value before the project is parsed again. The project text
        // stays the same, so only the level differs between the cases.
        scene = fopen((folder / "S.json").c_str(), "wb");
        fputs((std::string(R"({"managers": [{"class": "RenderSettings", "fields": )") + bad + "}]}").c_str(), scene);
        fclose(scene);
        ProjectDescription refused;
        // The parse accepts all three levels; the value is checked when the managers are created.
        ASSERT_TRUE(ParseProjectDescription(text, "Project.json", folder.Path(), refused, error)) << error;
        LogCapture log;
        DataBuilder failing;
        EXPECT_FALSE(failing.CreateObjects(refused)) << bad;
        // The three messages differ, so only the word they share is looked for.
        EXPECT_TRUE(log.Contains("expects")) << bad << "\n" << log.Text();
    }
}

// Each case adds one manager after the same five, which makes its index 5 in the messages. The
// project parses in each case, and CreateObjects must then return false and log the expected text.
// The cases cover unknown fields, values of a wrong type or range, names used twice, and built-in
// layers whose name or cost is fixed.
TEST(ManagerFieldTest, FieldsAManagerDoesNotTakeAreRefused)
{
    struct Case
    {
        const char* manager;
        const char* expected;
    };
    // The expected texts are parts of messages. The two "tag" cases give the same input and check
    // the start and the end of one long message, leaving out the layer names listed between.
    const Case cases[] = {
        {R"({"class": "TimeManager", "fields": {"fixedStep": 0.1}})",
         "globalManagers[5].fields.fixedStep: TimeManager has no field of that name the builder can set (settable: "
         "\"fixedDeltaTime\", \"timeScale\", \"maximumDeltaTime\")"},
        {R"({"class": "TimeManager", "fields": {"timeScale": 500}})",
         "globalManagers[5].fields.timeScale: expects a number from 0 to 100"},
        {R"({"class": "TimeManager", "fields": {"fixedDeltaTime": "fast"}})",
         "globalManagers[5].fields.fixedDeltaTime: expects a positive number of seconds"},
        {R"({"class": "TagManager", "fields": {"tag": ["a"]}})",
         "globalManagers[5].fields.tag: TagManager has no field of that name the builder can set (settable: "
         "\"sortingLayers\", \"Builtin Layer 0\", "},
        {R"({"class": "TagManager", "fields": {"tag": ["a"]}})",
         "\"User Layer 31\"), nor does it serialize one (nearest: \"tags\""},
        {R"({"class": "TagManager", "fields": {"User Layer 9": "Water"}})",
         "globalManagers[5].fields.User Layer 9: names \"Water\", the name of layer 4"},
        {R"({"class": "TagManager", "fields": {"User Layer 8": "Fish", "User Layer 9": "Fish"}})",
         "globalManagers[5].fields.User Layer 9: names \"Fish\", the name of layer 8"},
        {R"({"class": "TagManager", "fields": {"User Layer 8": 3}})",
         "globalManagers[5].fields.User Layer 8: expects a layer name"},
        {R"({"class": "TagManager", "fields": {"Builtin Layer 3": "Fish"}})",
         "globalManagers[5].fields.Builtin Layer 3: is a built-in layer, whose name is fixed"},
        {R"({"class": "PhysicsManager", "fields": {"m_LayerCollisionMatrix": {"layer": 8}}})",
         "globalManagers[5].fields.m_LayerCollisionMatrix: expects a list of"},
        {R"({"class": "PhysicsManager", "fields": {"m_LayerCollisionMatrix": [{"layer": 32, "meets": []}]}})",
         "globalManagers[5].fields.m_LayerCollisionMatrix: entry 0: \"layer\" expects a layer from 0 to 31"},
        {R"({"class": "PhysicsManager", "fields": {"m_LayerCollisionMatrix": [{"layer": 8, "meets": [9],
            "ignores": [8]}]}})",
         "globalManagers[5].fields.m_LayerCollisionMatrix: entry 0: expects \"layer\" and one of"},
        {R"({"class": "PhysicsManager", "fields": {"m_LayerCollisionMatrix": [{"layer": 8, "ignores": []},
            {"layer": 9, "meets": [8.5]}]}})",
         "globalManagers[5].fields.m_LayerCollisionMatrix: entry 1: \"meets\" expects layers from 0 to 31"},
        {R"({"class": "PhysicsManager", "fields": {"m_LayerCollisionMatrix": [{"layer": 8}]}})",
         "globalManagers[5].fields.m_LayerCollisionMatrix: entry 0: expects \"layer\" and one of"},
        {R"({"class": "TagManager", "fields": {"sortingLayers": ["Back", "Default", "Back"]}})",
         "globalManagers[5].fields.sortingLayers: names the sorting layer \"Back\" twice"},
        {R"({"class": "TagManager", "fields": {"sortingLayers": ["Back", ""]}})",
         "globalManagers[5].fields.sortingLayers: expects a list of sorting-layer names (non-empty strings)"},
        {R"({"class": "DelayedCallManager", "fields": {"productName": "x"}})",
         "globalManagers[5].fields.productName: DelayedCallManager has no field of that name"},
        {R"({"class": "AudioManager", "fields": {"volume": 1.5}})",
         "globalManagers[5].fields.volume: expects a volume from 0 to 1"},
        {R"({"class": "NavMeshLayers", "fields": {"Built-in Layer 0": {"name": "Ground"}}})",
         "globalManagers[5].fields.Built-in Layer 0: name: is a built-in layer's, which is fixed"},
        {R"({"class": "NavMeshLayers", "fields": {"Built-in Layer 1": {"cost": 2}}})",
         "globalManagers[5].fields.Built-in Layer 1: cost: is fixed for this layer"},
        {R"({"class": "NavMeshLayers", "fields": {"User Layer 0": {"cost": -1}}})",
         "globalManagers[5].fields.User Layer 0: cost: expects a positive number"},
        {R"({"class": "NavMeshLayers", "fields": {"User Layer 28": {"speed": 1}}})",
         "globalManagers[5].fields.User Layer 28: speed: a navigation layer has only \"name\" and \"cost\""},
        {R"({"class": "NavMeshLayers", "fields": {"User Layer 29": {"cost": 1}}})",
         "globalManagers[5].fields.User Layer 29: NavMeshLayers has no field of that name the builder can set"},
        {R"({"class": "AudioManager", "fields": {"speakerMode": 8}})",
         "globalManagers[5].fields.speakerMode: expects a speaker mode from 0 to 7"},
        {R"({"class": "AudioManager", "fields": {"dspBufferSize": 10}})",
         "globalManagers[5].fields.dspBufferSize: expects 0 (the kit's default) or a buffer length from 64 to 4096 "
         "samples"},
        {R"({"class": "AudioManager", "fields": {"dspBufferSize": 4097}})",
         "globalManagers[5].fields.dspBufferSize: expects 0 (the kit's default) or a buffer length from 64 to 4096 "
         "samples"},
        {R"({"class": "AudioManager", "fields": {"disableAudio": 2}})",
         "globalManagers[5].fields.disableAudio: expects true or false"},
        {R"({"class": "DelayedCallManager", "fields": {"defaultScreenOrientation": 3}})",
         "globalManagers[5].fields.defaultScreenOrientation: DelayedCallManager has no field of that name"},
        {R"({"class": "NetworkManager", "fields": {"m_DebugLevel": 1.5}})",
         "globalManagers[5].fields.m_DebugLevel: expects a whole number (0 errors only, 1 with notes, 2 with full "
         "detail)"},
        {R"({"class": "NetworkManager", "fields": {"m_Sendrate": 0}})",
         "globalManagers[5].fields.m_Sendrate: expects a positive number of sends a second"},

    };
    for (const Case& testCase : cases)
    {
        // Each case gets its own folder, description and log, so a message from one case cannot
        // satisfy another.
        TemporaryFolder folder;
        ProjectDescription project;
        // The fixed text ends with a comma, so the case's manager can be joined on directly as the
        // sixth entry.
        ASSERT_TRUE(ReadProject(folder,
                                std::string(R"({"class": "PlayerSettings"}, {"class": "InputManager"},
                                    {"class": "BuildSettings"}, {"class": "GraphicsSettings"},
                                    {"class": "QualitySettings"}, )") +
                                    testCase.manager,
                                project));
        LogCapture log;
        {
            // The builder lives only inside this block, so it and the refused build are gone
            // before the log is read.
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << testCase.expected;
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << testCase.expected << "\n" << log.Text();
    }
    // A quality level the settings do not have.
    TemporaryFolder folder;
    ProjectDescription project;
    // The quality settings carry the bad field themselves and stand fifth, so the message names
    // index 4. The expected text stops before the upper limit, which leaves the number of quality
    // levels open.
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings"}, {"class": "InputManager"},
                                    {"class": "BuildSettings"}, {"class": "GraphicsSettings"},
                                    {"class": "QualitySettings", "fields": {"currentQuality": 99}})",
                            project));
    LogCapture log;
    {
        DataBuilder builder;
        EXPECT_FALSE(builder.CreateObjects(project));
    }
    EXPECT_TRUE(log.Contains("globalManagers[4].fields.currentQuality: expects a quality level from 0 to")) << log.Text();
    // An orientation the player does not have.
    ProjectDescription turned;
    // The player settings are the only manager here, so the index is 0. A project this short still
    // parses, and it is the field that CreateObjects reports.
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings", "fields": {"defaultScreenOrientation": 5}})", turned));
    // The earlier log is still in scope, so this check reads a capture of its own.
    LogCapture turnedLog;
    {
        DataBuilder builder;
        EXPECT_FALSE(builder.CreateObjects(turned));
    }
    EXPECT_TRUE(turnedLog.Contains("globalManagers[0].fields.defaultScreenOrientation: expects 0 (portrait)"))
        << turnedLog.Text();
    // The hardware report's switch takes only true or false.
    ProjectDescription reporting;
    // The value is a string, which is refused even though it reads like an answer to a yes-or-no
    // switch.
    ASSERT_TRUE(ReadProject(folder, R"({"class": "PlayerSettings", "fields": {"enableHWStatistics": "no"}})", reporting));
    LogCapture reportingLog;
    {
        DataBuilder builder;
        EXPECT_FALSE(builder.CreateObjects(reporting));
    }
    EXPECT_TRUE(reportingLog.Contains("globalManagers[0].fields.enableHWStatistics: expects true or false"))
        << reportingLog.Text();
}

// Layer names, which layers meet, and the orientation, as "mainData" stores them for the player.
TEST(ManagerFieldTest, LayersCollisionMatrixAndOrientationAreStored)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // "ignores" makes a layer meet all layers but those listed, while "meets" makes it meet only
    // those listed. The entries apply in order: layer 31's entry leaves it meeting 9, then layer
    // 9's entry, which lists only 8 and 11, parts them again. With these two entries swapped, 9
    // and 31 would meet.
    ASSERT_TRUE(ReadProject(folder, R"(
        {"class": "PlayerSettings", "fields": {"defaultScreenOrientation": 3, "enableHWStatistics": false}},
        {"class": "InputManager"}, {"class": "BuildSettings"}, {"class": "GraphicsSettings"},
        {"class": "QualitySettings"},
        {"class": "TagManager", "fields": {"User Layer 8": "Fish", "User Layer 9": "Bullet", "User Layer 31": "Last"}},
        {"class": "PhysicsManager", "fields": {"m_LayerCollisionMatrix": [
            {"layer": 8, "ignores": [8]}, {"layer": 31, "ignores": [0, 31]}, {"layer": 9, "meets": [8, 11]}]}})",
                            project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / "mainData", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    size_t fileIndex = 0;
    int32_t pathID = 0;
    // Looks up a manager's path ID and returns it, so that it can stand inside the FindObject
    // call. It uses EXPECT and not ASSERT, because an ASSERT returns without a value and cannot be
    // used in a lambda that returns one. The null check keeps LocationOf from being reached
    // without a manager.
    auto locate = [&](Object* manager) {
        EXPECT_NE(manager, nullptr);
        EXPECT_TRUE(manager != nullptr && builder.LocationOf(manager->GetInstanceID(), fileIndex, pathID));
        return pathID;
    };
    // Nothing has been located yet, so the index of "mainData" is given directly as 0.
    BuiltReferences references(builder, file, 0);
    PlayerSettings* player = ReadBack<PlayerSettings>(file, *file.FindObject(locate(ManagerOf<PlayerSettings>(builder))));
    EXPECT_EQ(player->defaultScreenOrientation, 3);
    EXPECT_FALSE(player->enableHWStatistics);
    DestroyObjectNowLocked(player);
    TagManager* tags = ReadBack<TagManager>(file, *file.FindObject(locate(ManagerOf<TagManager>(builder))));
    // The data is held in a variable of its own and checked before the manager is destroyed. For
    // these layers the number in the field name is the index itself, so "User Layer 8" is
    // layers[8], unlike the navigation layers, which are shifted by three.
    const TagManager::StoredData data = tags->CollectStoredData();
    EXPECT_EQ(data.layers[8], "Fish");
    EXPECT_EQ(data.layers[9], "Bullet");
    EXPECT_EQ(data.layers[31], "Last");
    EXPECT_EQ(data.layers[10], "");
    // Naming user layers leaves the built-in names as they were.
    EXPECT_EQ(data.layers[0], "Default");
    DestroyObjectNowLocked(tags);
    PhysicsManager* physics = ReadBack<PhysicsManager>(file, *file.FindObject(locate(ManagerOf<PhysicsManager>(builder))));
    struct Pair
    {
        int a, b;
        bool meet;
    };
    // Each pair both ways: fish miss fish, bullets meet fish and 11 only (a later entry wins), 31 misses 0
    // and itself.
    const Pair pairs[] = {{8, 8, false}, {8, 9, true}, {9, 11, true}, {9, 9, false}, {9, 0, false}, {9, 31, false},
                          {8, 0, true}, {11, 11, true}, {31, 0, false}, {31, 31, false}, {31, 8, true}, {0, 0, true}};
    // Checking both orders shows that the matrix is symmetric, though an entry names only one
    // side. Bit b of layer a's mask tells whether they meet: layer 9 meets 8 and 11, so its mask
    // is 256 + 2048 = 2304. Shifted by 11 it gives 1, so they meet; shifted by 9 it gives 4, whose
    // lowest bit is 0, so layer 9 misses itself.
    for (const Pair& pair : pairs)
        for (auto [a, b] : {std::pair{pair.a, pair.b}, std::pair{pair.b, pair.a}})
            EXPECT_EQ(((physics->GetLayerCollisionMask(a) >> b) & 1u) != 0, pair.meet) << a << " " << b;
    DestroyObjectNowLocked(physics);
}
} // namespace
