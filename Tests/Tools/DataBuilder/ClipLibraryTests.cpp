// VORTA_OWN_UNIT: its ReadProject() overloads another test's of that name.
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tests/Tools/DataBuilder/ManagedFields.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Starts the script runtime before a test body runs; a failed assertion in SetUp makes the test
// framework skip the body. The refusal test further down does without this fixture because it
// stops at parsing.
class ClipLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }
};

// The scene with one atlas stand-in and one clip library whose sprites and clips are given.
std::string Scene(const std::string& sprites, const std::string& clips)
{
    // Both arguments are pasted in as raw JSON, so they must be complete arrays. The library
    // points at the atlas by its id and component class, and its resource path is what the
    // resource manager should list.
    return R"({"sharedAssets": [{"name": "FishAtlas", "id": "fishAtlas",
                   "scripts": [{"class": "qirnSpriteAtlas", "fields": {"atlasName": "fish"}}]}],
               "clipLibraries": [{"name": "FishClips", "class": "qirnSpriteAnimationClipLibrary",
                   "resourcePath": "clips/fish", "atlas": {"ref": "fishAtlas", "component": "qirnSpriteAtlas"},
                   "sprites": )" +
           sprites + R"(, "clips": )" + clips + "}]}";
}

// A sprite's index is its place in this list, and the names are out of order on purpose of the
// sorting check: "swim" has four frames at indices 2, 0, 4 and 3, "turn" has one.
const char* const kSprites = R"(["swim_01", "turn_00", "swim_00", "swim_10", "swim_02", "idle"])";

// Writes the scene as the project's one level and parses the project. The result and the message
// are handed back unchecked, because one test expects success and the other failure.
bool ReadProject(TemporaryFolder& folder, const std::string& scene, ProjectDescription& project, std::string& error)
{
    WriteTextFile(folder / "S.json", scene);
    std::string text = R"({"globalManagers": [)";
    text += kBuilderTestManagers;
    // The resource manager is added to the usual managers so that the build has a container in
    // which the library's path can be found.
    text += R"(, {"class": "ResourceManager"}], "scriptAssemblies": ["Assembly-CSharp.dll", "BuilderTestScripts.dll"],
               "levels": ["S.json"]})";
    return ParseProjectDescription(text, "Project.json", folder.Path(), project, error);
}

TEST_F(ClipLibraryTest, ClipsGroupTheAtlasSpritesByNameInTheOrderOfTheirNumbersWithRatesModesAndEvents)
{
    TemporaryFolder folder;
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(ReadProject(folder, Scene(kSprites, R"([
        {"name": "swim", "fps": 12, "wrapMode": "RepeatFromFrame", "loopStartFrame": 1,
         "events": [{"frame": 3, "text": "kick", "number": 2, "value": 0.5}]},
        {"name": "turn", "wrapMode": "PlayOnce"}])"),
                            project, error))
        << error;
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    ASSERT_TRUE(builder.WriteFiles(folder.Path())) << log.Text();
    MonoBehaviour* library = nullptr;
    int libraryObject = 0;
    // The library is recognised by its script class among all built objects. Its game object's ID
    // is noted as well, since the resource container is compared with that and not with the
    // component.
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                if (behaviour->GetScriptClassName() == "qirnSpriteAnimationClipLibrary")
                {
                    library = behaviour;
                    libraryObject = behaviour->GetGameObject()->GetInstanceID();
                    EXPECT_EQ(file.fileName, "sharedassets0.assets");
                }
    // Frame numbers count from zero in the sorted clip, so the event of frame 3 stands behind
    // swim_10, which is "fish:3". "turn" gives neither rate nor loop start and comes out with 30
    // and 0.
    ASSERT_NE(library, nullptr);
    // swim_00 is sprite 2, swim_01 sprite 0, swim_02 sprite 4 and swim_10 sprite 3; "idle" has no
    // number and belongs to no clip.
    EXPECT_EQ(DescribeClips(library->GetInstance()), "swim 12 RepeatFromFrame 1 [ fish:2 fish:0 fish:4 fish:3!kick/2/0.5 ];"
                                  "turn 30 PlayOnce 0 [ fish:1 ];");
    bool listed = false;
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* resources = dynamic_cast<ResourceManager*>(Object::FindLoaded(entry.instanceID)))
                for (const auto& [path, asset] : resources->GetContainer())
                    listed = listed || (path == "clips/fish" && asset.GetInstanceID() == libraryObject);
    EXPECT_TRUE(listed);
}

// These mistakes are found while the description is parsed, so no builder is created; the message
// has to name the entry at fault.
TEST(ClipLibraryDescriptionTest, ClipsTheAnimatorCouldNotPlayAndSpriteListsThatMisleadAreRefused)
{
    struct Case
    {
        const char* sprites;
        const char* clips;
        const char* expected;
    };
    // Several cases sit right at a limit. "swim" has frames 0 to 3, so 4 is the first loop start
    // or event frame that does not exist; a rate of 0 is refused like a negative one; and a clip
    // of one frame cannot go back and forth.
    const Case cases[] = {
        {kSprites, R"([{"name": "fly"}])",
         "S.json: clipLibraries[0].clips[0]: the clip \"fly\" has no frames: no sprite is named \"fly_\" and a number"},
        {kSprites, R"([{"name": "swim", "fps": 0}])",
         "clipLibraries[0].clips[0].fps: the clip's rate must be above 0 frames per second"},
        {kSprites, R"([{"name": "swim", "fps": -12}])", "clips[0].fps: the clip's rate must be above 0"},
        {kSprites, R"([{"name": "turn", "wrapMode": "BackAndForth"}])",
         "clips[0]: a BackAndForth clip needs two frames or more (\"turn\" has one)"},
        {kSprites, R"([{"name": "swim", "wrapMode": "RepeatFromFrame", "loopStartFrame": 4}])",
         "clips[0].loopStartFrame: the loop start 4 is not a frame of the clip (it has 4)"},
        {kSprites, R"([{"name": "swim", "wrapMode": "Loop"}])", "clips[0].wrapMode: expected one of Repeat"},
        {kSprites, R"([{"name": "swim", "events": [{"frame": 4}]}])",
         "clips[0].events[0].frame: the clip has no frame 4 (it has 4)"},
        {R"(["swim_00", "swim_01", "swim_00"])", R"([{"name": "swim"}])",
         "clipLibraries[0].sprites[2]: the sprite name \"swim_00\" is given twice (first as sprite 0)"},
        {R"(["swim_00", ""])", R"([{"name": "swim"}])",
         "clipLibraries[0].sprites[1]: must not be empty"},
    };
    for (const Case& c : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        std::string error;
        EXPECT_FALSE(ReadProject(folder, Scene(c.sprites, c.clips), project, error)) << c.clips;
        // The expected text is a part of the message, so a case may leave out the leading file
        // name.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }
}
} // namespace
