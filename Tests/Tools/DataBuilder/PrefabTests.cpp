// VORTA_OWN_UNIT: its ReadProject() overloads another test's of that name.
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Scene/Light.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using Vorta::GameObject;

namespace
{
// A prefab's name is its path below Prefabs without the extension, so "Fish/Clown" is written to
// Prefabs/Fish/Clown.json, and the same text serves as the "prefab" value of a scene. Files
// already in the folder stay, so a later call adds to the project, as the test of resource paths
// does with Loose/Bad.
void WritePrefabs(const TemporaryFolder& folder, const std::vector<std::pair<std::string, std::string>>& prefabs)
{
    for (const auto& [name, text] : prefabs)
    {
        const std::filesystem::path path = std::filesystem::path(folder.Path()) / "Prefabs" / (name + ".json");
        // The name may hold folders of its own, so the parent is made from the finished path. A
        // second prefab of the same folder finds it already there, which is no error.
        std::filesystem::create_directories(path.parent_path());
        WriteTextFile(path.string(), text);
    }
}

// One temporary folder serves as the content folder that is read and, in the tests that call
// WriteFiles, as the place the built files go. GoogleTest makes a new fixture object for each
// test, so no test sees another's prefabs or levels.
class PrefabTest : public ::testing::Test
{
protected:
    // The test scripts live in an assembly, so the script runtime has to run before a project
    // naming them is read. A fatal failure here keeps the test's body from running.
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }

    // Writes the prefab files (name, text) and the levels' scenes L0.json, L1.json ...
    bool ReadProject(const std::vector<std::pair<std::string, std::string>>& prefabs,
                     const std::vector<std::string>& scenes, ProjectDescription& project)
    {
        // The prefabs have to be on disk before the parse at the end, which already reads the
        // Prefabs folder and refuses a file it cannot read.
        WritePrefabs(m_Folder, prefabs);
        // Built as the text of a JSON array: two scenes give ["L0.json", "L1.json"], with the
        // closing bracket added in the call below. The index in the name is the level's index,
        // which the tests rely on when they look for the file an object went to.
        std::string levels = "[";
        for (size_t i = 0; i < scenes.size(); ++i)
        {
            const std::string file = "L" + std::to_string(i) + ".json";
            WriteTextFile(m_Folder / file, scenes[i]);
            levels += (i == 0 ? "\"" : ", \"") + file + "\"";
        }
        // The last argument starts with a comma because it continues a list of managers. It adds
        // the ResourceManager that ResourcePathOf looks for; without one each asset would seem to
        // be listed under no path.
        return ParseBuilderTestProject(m_Folder.Path(), levels + "]", project, R"(["BuilderTestScripts.dll"])",
                                       R"(, {"class": "ResourceManager"})");
    }

    TemporaryFolder m_Folder;
};

// The game objects of that name the builder made, with the file each is written to.
std::vector<std::pair<GameObject*, std::string>> BuiltGameObjects(const DataBuilder& builder, const char* name)
{
    // Goes from the builder's file list to the live objects by instance ID, so CreateObjects must
    // have run and the objects must still be loaded. An entry that is not loaded, or is a
    // component or another asset, drops out at the cast. Names need not be unique: a prefab asset
    // and an unrenamed part inside a copy both match, which is why the tests check the count
    // before they take element 0.
    std::vector<std::pair<GameObject*, std::string>> found;
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* gameObject = dynamic_cast<GameObject*>(Object::FindLoaded(entry.instanceID)))
                if (std::string(gameObject->GetName()) == name)
                    found.emplace_back(gameObject, file.fileName);
    return found;
}

// Looks no further than the first script of the object; a second one would go unseen. In the
// resulting text a "peer" appears by the title of the script it refers to and an "asset" by the
// name of the game object, so "peer=eye asset=Fin" names two different parts. An object without a
// script gives a text that no expectation matches, so the check fails with a readable message.
std::string DescribeScript(GameObject& gameObject)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (auto* behaviour = ObjectCastToMonoBehaviour(gameObject.GetComponentAt(i)))
            return Describe(*behaviour);
    return "(no script)";
}

// Searches the direct children only and takes the first of that name. Returns null when the object
// has no transform or no such child; Descendant builds on this to walk longer paths.
GameObject* Child(GameObject& parent, const char* name)
{
    Transform* transform = parent.GetTransform();
    for (size_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
        if (std::string(transform->GetChild(i)->GetGameObject()->GetName()) == name)
            return transform->GetChild(i)->GetGameObject();
    return nullptr;
}

// Each script in these prefabs has a title of its own, because the title is what shows which part
// a reference reached or which copy an override changed.
const char* const kEye = R"({"name": "Eye", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"title": "eye"}}]})";
// Three levels deep: the root, its own child Fin, and the separate prefab Parts/Eye nested below
// Fin. Speed is set on the root alone, so an override of Fin's speed cannot be confused with an
// inherited value. The resource path differs from the file name in case, so the two cannot be
// mistaken for each other.
const char* const kClown = R"({"name": "Clown", "resourcePath": "fish/clown",
    "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"title": "clown", "speed": 1}}],
    "children": [{"name": "Fin", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"title": "fin"}}],
                  "children": [{"prefab": "Parts/Eye"}]}]})";

// The path the resource manager lists the asset under, or "" when it lists it under none.
std::string ResourcePathOf(const DataBuilder& builder, const GameObject& asset)
{
    // Compares instance IDs and not names, so a placed copy that kept the prefab's name is not
    // taken for the asset. When an asset is listed under several paths, the first one met is
    // returned.
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* resources = dynamic_cast<ResourceManager*>(Object::FindLoaded(entry.instanceID)))
                for (const auto& [path, listed] : resources->GetContainer())
                    if (listed.GetInstanceID() == asset.GetInstanceID())
                        return path;
    return "";
}

// Level 0 places a renamed copy with overrides on its root and on Fin, and also names the prefab
// from two fields of Spawner, once as a game object and once as a component. Level 1 names it
// again. Together they separate what is copied per placement from what is shared by all
// references.
TEST_F(PrefabTest, InstancesCopyThePrefabWithTheirOverridesAndReferencedPrefabsAreWrittenOnce)
{
    ProjectDescription project;
    ASSERT_TRUE(ReadProject({{"Fish/Clown", kClown}, {"Parts/Eye", kEye}},
                            {R"({"gameObjects": [
        {"prefab": "Fish/Clown", "name": "Nemo", "active": false, "transform": {"position": [1, 2, 3]},
         "overrides": [{"component": "BuilderTests.EveryKind", "fields": {"title": "nemo"}},
                       {"path": "Fin", "component": "BuilderTests.EveryKind", "fields": {"speed": 9}}]},
        {"name": "Spawner", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {
            "asset": {"prefab": "Fish/Clown"}, "peer": {"prefab": "Fish/Clown", "component": "BuilderTests.EveryKind"}}}]}]})",
                             R"({"gameObjects": [{"name": "Later", "scripts": [{"class": "BuilderTests.EveryKind",
                                 "fields": {"asset": {"prefab": "Fish/Clown"}}}]}]})"},
                            project));
    // Declared outside the block below because the checks read its file list long after the log
    // capture has ended.
    DataBuilder builder;
    {
        LogCapture log;
        // CreateObjects makes the objects and assigns them to files; WriteFiles needs that result,
        // so the order is fixed. The captured log is the only place where the reason of a refusal
        // shows up, hence its text in the failure message.
        ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
        ASSERT_TRUE(builder.WriteFiles(m_Folder.Path())) << log.Text();
    }

    const auto nemo = BuiltGameObjects(builder, "Nemo");
    // A fatal check, since element 0 is read next and an empty vector has none.
    ASSERT_EQ(nemo.size(), 1u);
    GameObject& instance = *nemo[0].first;
    // The first level is stored as mainData, so the numbered level files lag the level index by
    // one.
    EXPECT_EQ(nemo[0].second, "mainData");
    EXPECT_FALSE(instance.IsActive());
    EXPECT_EQ(instance.GetTransform()->GetLocalPosition(), (Vector3f{1, 2, 3}));
    // The override replaced the title alone; speed=1 comes from the prefab. Overrides therefore
    // merge field by field and do not replace the script's whole record.
    EXPECT_NE(DescribeScript(instance).find("speed=1 precise=0 title=nemo"), std::string::npos)
        << DescribeScript(instance);
    GameObject* fin = Child(instance, "Fin");
    ASSERT_NE(fin, nullptr);
    // The reverse of the root: here speed comes from the override and the title from the prefab.
    // The path "Fin" is counted from the prefab's root, whose new name Nemo plays no part.
    EXPECT_NE(DescribeScript(*fin).find("speed=9 precise=0 title=fin"), std::string::npos) << DescribeScript(*fin);
    GameObject* eye = fin != nullptr ? Child(*fin, "Eye") : nullptr;
    ASSERT_NE(eye, nullptr);
    EXPECT_NE(DescribeScript(*eye).find("title=eye"), std::string::npos);

    // The prefab asset exists once, in the shared assets of the first level naming it, listed by
    // its resource path; the instance is a copy, not the asset.
    const auto clown = BuiltGameObjects(builder, "Clown");
    ASSERT_EQ(clown.size(), 1u);
    EXPECT_EQ(clown[0].second, "sharedassets0.assets");
    // One Eye lies in the placed copy and one in the Clown asset. Parts/Eye is merely nested here:
    // no field names it and it has no resource path, so it gets no asset of its own, which would
    // have made three.
    EXPECT_EQ(BuiltGameObjects(builder, "Eye").size(), 2u);
    // The path comes from the prefab's "resourcePath" key, not from its file name Fish/Clown.
    EXPECT_EQ(ResourcePathOf(builder, *clown[0].first), "fish/clown");

    const auto spawner = BuiltGameObjects(builder, "Spawner");
    const auto later = BuiltGameObjects(builder, "Later");
    ASSERT_EQ(spawner.size(), 1u);
    ASSERT_EQ(later.size(), 1u);
    // Both fields lead to the one asset: the component field shows the script's title "clown", the
    // game object field the object's name "Clown". Had they reached the placed copy, they would
    // read "nemo" and "Nemo".
    EXPECT_NE(DescribeScript(*spawner[0].first).find("peer=clown asset=Clown"), std::string::npos)
        << DescribeScript(*spawner[0].first);
    // The asset is stored with level 0, yet a field in level 1 still refers to it; the single
    // Clown found above shows that no second one was made for this level.
    EXPECT_NE(DescribeScript(*later[0].first).find("asset=Clown"), std::string::npos);
    // Level 1 is the file "level0".
    EXPECT_EQ(later[0].second, "level0");
}

// Covers references with a "path", from inside the prefab itself and from a scene. The path may
// cross into a nested prefab: Eye belongs to Parts/Eye but is reached as "Fin/Eye" from the clown.
// No level places the clown, so the one Clown found is the asset.
TEST_F(PrefabTest, AReferenceCanNameAPartBelowAPrefabsRoot)
{
    // The clown's root names its own fin and the eye below it; a holder in the scene names the fin.
    ProjectDescription project;
    ASSERT_TRUE(ReadProject({{"Fish/Clown", R"({"name": "Clown",
        "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"title": "clown",
            "peer": {"prefab": "Fish/Clown", "path": "Fin/Eye", "component": "BuilderTests.EveryKind"},
            "asset": {"prefab": "Fish/Clown", "path": "Fin"}}}],
        "children": [{"name": "Fin", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"title": "fin"}}],
                      "children": [{"prefab": "Parts/Eye"}]}]})"},
                             {"Parts/Eye", kEye}},
                            {R"({"gameObjects": [{"name": "Holder", "scripts": [{"class": "BuilderTests.EveryKind",
                                 "fields": {"peer": {"prefab": "Fish/Clown", "path": "Fin", "component": "BuilderTests.EveryKind"}}}]}]})"},
                            project));
    // Nothing is written in this test: CreateObjects alone sets the references, and they are read
    // from the live objects.
    DataBuilder builder;
    {
        LogCapture log;
        ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    }
    const auto clown = BuiltGameObjects(builder, "Clown");
    ASSERT_EQ(clown.size(), 1u);
    // The peer shows the title set in Parts/Eye, the asset the name of the game object Fin.
    // "peer=clown asset=Clown" would mean that the paths were ignored.
    EXPECT_NE(DescribeScript(*clown[0].first).find("peer=eye asset=Fin"), std::string::npos) << DescribeScript(*clown[0].first);
    const auto holder = BuiltGameObjects(builder, "Holder");
    ASSERT_EQ(holder.size(), 1u);
    EXPECT_NE(DescribeScript(*holder[0].first).find("peer=fin"), std::string::npos) << DescribeScript(*holder[0].first);

    // A path to nothing, and an empty one, are refused with the prefab and the path.
    const std::pair<const char*, const char*> refused[] = {
        {R"({"prefab": "P", "path": "Tail"})", "the prefab \"P\" has no object at \"Tail\""},
        {R"({"prefab": "P", "path": ""})", "fields.asset.path: must not be empty"},
    };
    for (const auto& [reference, expected] : refused)
    {
        // A new folder for each case, so that no file of the case before it takes part.
        TemporaryFolder folder;
        ProjectDescription other;
        std::string error;
        LogCapture log;
        WritePrefabs(folder, {{"P", R"({"name": "P", "children": [{"name": "Fin"}]})"}});
        // The reference is spliced in as the value of the "asset" field. The closing text then
        // ends, in this order, the fields, the script, the script list, the game object, the
        // object list and the scene.
        WriteTextFile(folder / "L0.json", std::string(R"({"gameObjects": [{"name": "H", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"asset": )") +
                                              reference + "}}]}]}");
        // Calls the parser directly because the error text is needed. A refusal may come at either
        // of two stages: from the parse, which leaves its message in error, or from CreateObjects,
        // whose message is taken from the log. Both end up in error, so one check after the block
        // covers them.
        if (ParseProjectDescription(std::string(R"({"globalManagers": [)") + kBuilderTestManagers +
                                        R"(], "scriptAssemblies": ["BuilderTestScripts.dll"], "levels": ["L0.json"]})",
                                    "Project.json", folder.Path(), other, error))
        {
            DataBuilder failing;
            EXPECT_FALSE(failing.CreateObjects(other)) << expected;
            error = log.Text();
        }
        EXPECT_NE(error.find(expected), std::string::npos) << expected << "\n" << error;
    }
}

// A record whose field is called "prefab" beside others is a record, not a prefab reference.
TEST_F(PrefabTest, ARecordWithAFieldCalledPrefabIsReadAsARecord)
{
    ProjectDescription project;
    // The first record holds a real reference as the value of its "prefab" field; the second puts
    // the weight first and null in the field. Neither the order of the keys nor an empty value may
    // turn a record into a reference.
    ASSERT_TRUE(ReadProject({{"Fish/Clown", kClown}, {"Parts/Eye", kEye}},
                            {R"({"gameObjects": [{"name": "Generator", "scripts": [{"class": "BuilderTests.Spawner",
                                 "fields": {"spawns": [{"prefab": {"prefab": "Fish/Clown"}, "weight": 3},
                                                       {"weight": 5, "prefab": null}]}}]}]})"},
                            project));
    DataBuilder builder;
    {
        LogCapture log;
        ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    }
    const auto generator = BuiltGameObjects(builder, "Generator");
    ASSERT_EQ(generator.size(), 1u);
    // Compared whole, trailing space included, so a dropped, added or reordered record fails as
    // well. A null reference is described as "none".
    EXPECT_EQ(DescribeScript(*generator[0].first), "Clown:3 none:5 ");
}

// Four prefabs for the four ways to be reached: Coin has a resource path and no level names it,
// Parts/Eye is named by a field of Coin only, Unused has neither, and Later has a path and is also
// named by the second level. The first level holds just an empty object, so nothing in it leads to
// Coin.
TEST_F(PrefabTest, APrefabWithAResourcePathIsWrittenWhenNoLevelNamesIt)
{
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(
        {{"Loose/Coin", R"({"name": "Coin", "resourcePath": "bonus/coin",
            "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"asset": {"prefab": "Parts/Eye"}}}]})"},
         {"Parts/Eye", kEye},
         {"Unused", R"({"name": "Unused"})"},
         {"Later", R"({"name": "Later", "resourcePath": "later"})"}},
        {R"({"gameObjects": [{"name": "Empty"}]})",
         R"({"gameObjects": [{"name": "Holder", "scripts": [{"class": "BuilderTests.EveryKind",
             "fields": {"asset": {"prefab": "Later"}}}]}]})"},
        project));
    DataBuilder builder;
    {
        LogCapture log;
        ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    }
    // Named by no level: written with level 0, listed by its path, with the prefab its field names.
    const auto coin = BuiltGameObjects(builder, "Coin");
    ASSERT_EQ(coin.size(), 1u);
    EXPECT_EQ(coin[0].second, "sharedassets0.assets");
    EXPECT_EQ(ResourcePathOf(builder, *coin[0].first), "bonus/coin");
    // A prefab taken in for its resource path brings along what its own fields name; otherwise
    // this reference would have nothing to point at.
    EXPECT_NE(DescribeScript(*coin[0].first).find("asset=Eye"), std::string::npos) << DescribeScript(*coin[0].first);
    const auto eye = BuiltGameObjects(builder, "Eye");
    ASSERT_EQ(eye.size(), 1u);
    // Eye goes to the same file as Coin, the prefab that needs it.
    EXPECT_EQ(eye[0].second, "sharedassets0.assets");
    // Without a resource path nothing could load it; a level naming it still writes it first.
    EXPECT_TRUE(BuiltGameObjects(builder, "Unused").empty());
    const auto later = BuiltGameObjects(builder, "Later");
    ASSERT_EQ(later.size(), 1u);
    // Its resource path alone would have put it with level 0, as it did with Coin. The level that
    // names it decides first, so it goes to the second level's shared assets, and it is still
    // listed by its path.
    EXPECT_EQ(later[0].second, "sharedassets1.assets");
    EXPECT_EQ(ResourcePathOf(builder, *later[0].first), "later");

    // One that cannot be read is refused with its file, as a named one is.
    WritePrefabs(m_Folder, {{"Loose/Bad", R"({"name": "Bad", "resourcePath": "bad", "colour": 1})"}});
    // Parses the same folder again, where L0.json still stands and names no prefab. The refusal
    // thus shows that the parse reads prefab files that no level mentions.
    ProjectDescription refused;
    std::string error;
    EXPECT_FALSE(ParseProjectDescription(R"({"levels": ["L0.json"]})", "Project.json", m_Folder.Path(), refused, error));
    EXPECT_NE(error.find("Prefabs/Loose/Bad.json: top level: unknown key \"colour\""), std::string::npos) << error;
}

// Each case writes its prefabs and a single scene and expects a refusal whose message holds the
// given text. The message leads from the scene through the prefab files to the entry at fault, so
// a mistake several prefabs deep can be found from it.
TEST_F(PrefabTest, CyclesMissingFilesAndOverridesOfNothingAreRefusedWithTheirFiles)
{
    // A lamp with a light, a script and the nested prefab Glow under Bulb; Dim's light is given a
    // name Light does not transfer, and Holder holds Dim two levels down.
    const std::vector<std::pair<std::string, std::string>> kLamp = {
        {"Lamp", R"({"name": "Lamp", "components": [{"class": "Light"}],
            "scripts": [{"class": "BuilderTests.EveryKind"}], "children": [{"name": "Bulb", "children": [{"prefab": "Glow"}]}]})"},
        {"Glow", R"({"name": "Glow", "components": [{"class": "Light"}]})"},
        {"Dim", R"({"name": "Dim", "components": [{"class": "Light", "fields": {"m_Rnage": 1}}]})"},
        {"Holder", R"({"name": "Holder", "children": [{"name": "Arm", "children": [{"name": "Hand"}, {"prefab": "Dim"}]}]})"},
        {"Slow", R"({"name": "Slow", "children": [{"name": "Tail", "scripts": [{"class": "BuilderTests.EveryKind",
            "fields": {"speeed": 1}}]}]})"},
        {"Shoal", R"({"name": "Shoal", "children": [{"name": "Lead"}, {"prefab": "Slow"}]})"},
    };
    // The expected text is matched as a part of the message. Cases that begin with "L0.json:" pin
    // the chain from the scene onwards, the others only its end.
    struct Case
    {
        // Held by value, so many cases can start from the same lamp prefabs; an empty list stands
        // for a project without prefabs.
        std::vector<std::pair<std::string, std::string>> prefabs;
        const char* scene;
        const char* expected;
    };
    // Indexes count from 0 at each level. In Holder, Arm is children[0] and Dim comes after Hand,
    // hence "children[0].children[1].prefab"; an object "Before" in a scene moves the faulty one
    // to gameObjects[1]. A cycle is listed by files, ending with the file it began with: A placed
    // in a scene holds B, which holds A, giving A, B, A. Self gives only two entries although
    // Inner lies between, since Inner has no file. A wrong field in an override is reported at the
    // override, even when its path leads into a nested prefab such as Bulb/Glow.
    const Case cases[] = {
        {{{"A", R"({"name": "A", "children": [{"prefab": "B"}]})"}, {"B", R"({"name": "B", "children": [{"prefab": "A"}]})"}},
         R"({"gameObjects": [{"prefab": "A"}]})",
         "L0.json: gameObjects[0].prefab: Prefabs/A.json: children[0].prefab: Prefabs/B.json: children[0].prefab: the "
         "prefab \"A\" contains itself: Prefabs/A.json -> Prefabs/B.json -> Prefabs/A.json"},
        {{{"Self", R"({"name": "Self", "children": [{"name": "Inner", "children": [{"prefab": "Self"}]}]})"}},
         R"({"gameObjects": [{"name": "Holder", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"asset": {"prefab": "Self"}}}]}]})",
         "the prefab \"Self\" contains itself: Prefabs/Self.json -> Prefabs/Self.json"},
        {{}, R"({"gameObjects": [{"prefab": "Fish/Nope"}]})",
         "L0.json: gameObjects[0].prefab: cannot read the prefab Prefabs/Fish/Nope.json of the content folder"},
        {{}, R"({"gameObjects": [{"prefab": "../Secret"}]})", "gameObjects[0].prefab: expected a prefab name inside"},
        {{{"P", R"({"name": "P", "children": [{"name": "Fin"}]})"}},
         R"({"gameObjects": [{"prefab": "P", "overrides": [{"path": "Tail", "component": "Light"}]}]})",
         "gameObjects[0].overrides[0].path: Prefabs/P.json has no game object \"Tail\""},
        {{{"P", R"({"name": "P", "children": [{"name": "Fin"}]})"}},
         R"({"gameObjects": [{"prefab": "P", "overrides": [{"path": "Fin", "component": "Light"}]}]})",
         "gameObjects[0].overrides[0].component: the game object \"Fin\" of Prefabs/P.json has no Light component"},
        {kLamp, R"({"gameObjects": [{"prefab": "Lamp", "overrides": [{"component": "Camera"}]}]})",
         "L0.json: gameObjects[0].overrides[0].component: the game object \"Lamp\" of Prefabs/Lamp.json has no Camera "
         "component"},
        // Fields: each named where it was written, the override's entry or the prefab's file.
        {kLamp, R"({"gameObjects": [{"name": "Before"},
            {"prefab": "Lamp", "overrides": [{"component": "Light", "fields": {"m_Colour": [1, 1, 1, 1]}}]}]})",
         "L0.json: gameObjects[1].overrides[0].fields.m_Colour: Light has no field \"m_Colour\" (nearest: \"m_Color\""},
        {kLamp, R"({"gameObjects": [{"prefab": "Lamp", "overrides": [{"path": "Bulb/Glow", "component": "Light",
            "fields": {"m_Range": 2, "m_Rnage": 1}}]}]})",
         "L0.json: gameObjects[0].overrides[0].fields.m_Rnage: Light has no field \"m_Rnage\" (nearest: \"m_Range\""},
        {kLamp, R"({"gameObjects": [{"prefab": "Lamp", "overrides": [{"component": "BuilderTests.EveryKind",
            "fields": {"speeed": 1}}]}]})",
         "L0.json: gameObjects[0].overrides[0].fields.speeed: EveryKind has no serialized field of that name"},
        {kLamp, R"({"gameObjects": [{"name": "Before"}, {"prefab": "Dim"}]})",
         "L0.json: gameObjects[1].prefab: Prefabs/Dim.json: components[0].fields.m_Rnage: Light has no field"},
        {kLamp, R"({"gameObjects": [{"prefab": "Holder"}]})",
         "L0.json: gameObjects[0].prefab: Prefabs/Holder.json: children[0].children[1].prefab: Prefabs/Dim.json: "
         "components[0].fields.m_Rnage: Light has no field"},
        {kLamp, R"({"gameObjects": [{"name": "H", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"asset": {"prefab": "Dim"}}}]}]})",
         "Prefabs/Dim.json: components[0].fields.m_Rnage: Light has no field"},
        // Script fields the same: the prefab's file and entry, placed, nested or as the asset.
        {kLamp, R"({"gameObjects": [{"name": "Before"}, {"prefab": "Slow"}]})",
         "L0.json: gameObjects[1].prefab: Prefabs/Slow.json: children[0].scripts[0].fields.speeed: EveryKind has no "
         "serialized field of that name"},
        {kLamp, R"({"gameObjects": [{"prefab": "Shoal"}]})",
         "L0.json: gameObjects[0].prefab: Prefabs/Shoal.json: children[1].prefab: Prefabs/Slow.json: "
         "children[0].scripts[0].fields.speeed: EveryKind has no serialized field of that name"},
        {kLamp, R"({"gameObjects": [{"name": "H", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"asset": {"prefab": "Slow"}}}]}]})",
         "Prefabs/Slow.json: children[0].scripts[0].fields.speeed: EveryKind has no serialized field of that name"},
        {{{"P", R"({"name": "P", "id": "p"})"}}, R"({"gameObjects": [{"prefab": "P"}]})",
         "Prefabs/P.json: id: a prefab's game objects take no id"},
        {{{"P", R"({"name": "P"})"}},
         R"({"gameObjects": [{"name": "H", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"peer": {"prefab": "P", "component": "BuilderTests.EveryKind"}}}]}]})",
         "the prefab \"P\" has no BuilderTests.EveryKind component"},
    };
    for (const Case& c : cases)
    {
        // The cases reuse prefab names such as P with different contents, and some expect a file
        // to be absent, so each needs a folder of its own.
        TemporaryFolder folder;
        ProjectDescription project;
        std::string error;
        LogCapture log;
        WritePrefabs(folder, c.prefabs);
        WriteTextFile(folder / "L0.json", c.scene);
        // The result is kept and not asserted: some mistakes stop the parse, others show only once
        // the builder creates the objects, and the table does not say which.
        const bool parsed = ParseProjectDescription(
            std::string(R"({"globalManagers": [)") + kBuilderTestManagers +
                R"(], "scriptAssemblies": ["BuilderTestScripts.dll"], "levels": ["L0.json"]})",
            "Project.json", folder.Path(), project, error);
        if (parsed)
        {
            DataBuilder builder;
            // Not fatal, so one case that builds against expectation does not hide the cases after
            // it.
            EXPECT_FALSE(builder.CreateObjects(project)) << c.expected;
            error = log.Text();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.expected << "\n" << error;
    }
}

// Nesting a prefab in itself would have no end, but a field only points at the asset, which exists
// once. Compare the prefab Self in the refusals, which fails because it is its own child.
TEST_F(PrefabTest, APrefabWhoseFieldNamesItselfIsNotACycle)
{
    ProjectDescription project;
    ASSERT_TRUE(ReadProject({{"Shot", R"({"name": "Shot", "scripts": [{"class": "BuilderTests.EveryKind",
                                  "fields": {"asset": {"prefab": "Shot"}}}]})"}},
                            {R"({"gameObjects": [{"prefab": "Shot", "name": "First"}]})"}, project));
    DataBuilder builder;
    LogCapture log;
    // Only a field names the prefab here: the placed copy names the asset, which names itself.
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    ASSERT_TRUE(builder.WriteFiles(m_Folder.Path())) << log.Text();
    const auto first = BuiltGameObjects(builder, "First");
    ASSERT_EQ(first.size(), 1u);
    // The copy's field names the asset Shot and not the copy, which would read "asset=First".
    EXPECT_NE(DescribeScript(*first[0].first).find("asset=Shot"), std::string::npos);
    // The placed object is called First, so the only Shot is the asset; its reference to itself
    // did not make another.
    EXPECT_EQ(BuiltGameObjects(builder, "Shot").size(), 1u);
}

// A placed copy that names its prefab's own part refers to the copy's part (here told apart by an
// override of the copy's title), while the prefab named without a path stays the asset.
TEST_F(PrefabTest, APlacedCopyNamingItsPrefabsOwnPartGetsItsOwnPart)
{
    // Two copies with different titles for Tip, so that a reference into the wrong copy shows as
    // well as one into the asset. First has an id and Second has none, and both must behave alike.
    ProjectDescription project;
    ASSERT_TRUE(ReadProject({{"Shot", R"({"name": "Shot", "scripts": [{"class": "BuilderTests.EveryKind",
                                  "fields": {"asset": {"prefab": "Shot"},
                                             "peer": {"prefab": "Shot", "path": "Tip", "component": "BuilderTests.EveryKind"}}}],
                                  "children": [{"name": "Tip", "scripts": [{"class": "BuilderTests.EveryKind",
                                                                            "fields": {"title": "tip"}}]}]})"}},
                            {R"({"gameObjects": [{"prefab": "Shot", "name": "First", "id": "first", "overrides": [
                                  {"path": "Tip", "component": "BuilderTests.EveryKind", "fields": {"title": "first tip"}}]},
                                 {"prefab": "Shot", "name": "Second", "overrides": [
                                  {"path": "Tip", "component": "BuilderTests.EveryKind", "fields": {"title": "second tip"}}]}]})"},
                            project));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    for (const char* name : {"First", "Second"})
    {
        const auto copy = BuiltGameObjects(builder, name);
        ASSERT_EQ(copy.size(), 1u) << name;
        const std::string described = DescribeScript(*copy[0].first);
        // Three outcomes can be told apart here: the copy's own part, the other copy's part, and
        // the asset's part, which would read "peer=tip".
        EXPECT_NE(described.find(std::string("peer=") + (name[0] == 'F' ? "first tip" : "second tip")), std::string::npos)
            << name << ": " << described;
        EXPECT_NE(described.find("asset=Shot"), std::string::npos) << name << ": " << described;
    }
    const auto asset = BuiltGameObjects(builder, "Shot");
    ASSERT_EQ(asset.size(), 1u);
    // The asset's own reference stays within the asset, and its title is still "tip": the
    // overrides went to the copies and left the prefab as it was.
    EXPECT_NE(DescribeScript(*asset[0].first).find("peer=tip"), std::string::npos) << DescribeScript(*asset[0].first);
}

// The fixture content: the prefab Lamps/Lantern (a light, a box collider, a script and the nested
// prefab Parts/Glow under its child Bulb) placed twice in the first level, once with overrides of
// both engine components and of the nested prefab's light; the first two levels name the asset.
std::string PrefabContentFolder()
{
    // Lies in the source tree and is only read. The built files go to the fixture's temporary
    // folder.
    return std::string(SourceFolder()) + "/Tests/Tools/DataBuilder/PrefabContent";
}

// Follows a path of child names separated by slashes. An empty path gives the root itself, which
// lets a table row address the root and a nested part in the same way; a missing part ends the
// walk with null.
GameObject* Descendant(GameObject& root, const std::string& path)
{
    GameObject* at = &root;
    for (size_t start = 0; at != nullptr && start < path.size();)
    {
        // The last name has no slash after it, so find gives npos and min cuts that to the length.
        // For "Bulb/Glow" the steps are 0 to 4 (Bulb) and 5 to 9 (Glow); start then becomes 10,
        // past the length 9, and the loop ends.
        const size_t end = std::min(path.find('/', start), path.size());
        at = Child(*at, path.substr(start, end - start).c_str());
        start = end + 1;
    }
    return at;
}

// Goes further than the other prefab tests: the project is built, written, and loaded again as a
// level, and the values are read from the loaded objects. That shows the overrides reached the
// files and not just the builder's objects.
TEST_F(PrefabTest, EngineComponentsOfAPrefabKeepItsFieldsAndEachInstanceItsOwnOverrides)
{
    std::string projectText, error;
    ASSERT_TRUE(ReadTextFile(PrefabContentFolder() + "/Project.json", projectText));
    ProjectDescription project;
    ASSERT_TRUE(ParseProjectDescription(projectText, "Project.json", PrefabContentFolder(), project, error)) << error;
    // The builder's script manager stays while the level loads: the loaded scripts find their classes through it.
    DataBuilder builder;
    {
        LogCapture log;
        ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
        ASSERT_TRUE(builder.WriteFiles(m_Folder.Path())) << log.Text();
    }

    // The first level and its shared assets (the prefab asset) as the player loads them.
    const ObjectsBefore before;
    // Kept so that it can be put back at the end; the manager made below serves only the loading
    // of this level.
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    {
        BaseFolderScope base(m_Folder.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        ASSERT_TRUE(LoadBuiltLevelAdditively()) << log.Text();
        // Looks only among objects made since the snapshot, because the builder's own objects of
        // the same names are still in memory and would match too. The parent must be null, so a
        // nested object of that name is not taken for a root. The static cast relies on MadeSince
        // having filtered by class.
        const auto root = [&](const char* name) -> GameObject* {
            for (Object* object : before.MadeSince(GameObject::kClassID))
            {
                auto* gameObject = static_cast<GameObject*>(object);
                if (std::string(gameObject->GetName()) == name && gameObject->GetTransform()->GetParent() == nullptr)
                    return gameObject;
            }
            return nullptr;
        };

        // One light of one root, with the values expected after loading; the path is the one
        // Descendant takes.
        struct Case
        {
            const char* root;
            const char* path;
            float intensity;
            ColorRGBAf color;
            float range;
        };
        const ColorRGBAf orange{1, 0.5F, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1};
        // Bright overrides one value of each light: 7 in place of the intensity 2 on its own, and
        // blue in place of green on the nested one. The remaining values equal those of Plain. The
        // Lantern rows are the prefab asset, which must show no trace of Bright's overrides.
        const Case lights[] = {
            {"Bright", "", 7, orange, 5},
            {"Bright", "Bulb/Glow", 0.5F, blue, 2},
            {"Plain", "", 2, orange, 5},
            {"Plain", "Bulb/Glow", 0.5F, green, 2},
            {"Lantern", "", 2, orange, 5},
            {"Lantern", "Bulb/Glow", 0.5F, green, 2},
        };
        for (const Case& c : lights)
        {
            SCOPED_TRACE(std::string(c.root) + "/" + c.path);
            GameObject* top = root(c.root);
            ASSERT_NE(top, nullptr);
            GameObject* holder = Descendant(*top, c.path);
            ASSERT_NE(holder, nullptr);
            const Light* light = holder->GetComponent<Light>();
            ASSERT_NE(light, nullptr);
            EXPECT_FLOAT_EQ(light->GetIntensity(), c.intensity);
            EXPECT_EQ(light->GetColor(), c.color);
            EXPECT_FLOAT_EQ(light->GetRange(), c.range);
        }
        // The override turned the collider off; its other fields, and the other copies, are the prefab's.
        for (const auto& [name, enabled] : {std::pair<const char*, bool>{"Bright", false}, {"Plain", true}, {"Lantern", true}})
        {
            SCOPED_TRACE(name);
            GameObject* top = root(name);
            ASSERT_NE(top, nullptr);
            const BoxCollider* collider = top->GetComponent<BoxCollider>();
            ASSERT_NE(collider, nullptr);
            // False for Bright alone; the trigger flag and the size below are the same for the two
            // copies and the asset.
            EXPECT_EQ(collider->GetEnabled(), enabled);
            EXPECT_TRUE(collider->GetIsTrigger());
            EXPECT_EQ(collider->GetSize(), Vector3f(1, 2, 3));
        }
        GameObject* bright = root("Bright");
        GameObject* plain = root("Plain");
        ASSERT_NE(bright, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_FALSE(bright->IsActive());
        // Position and active state are given with the placement and not as overrides. Plain gives
        // neither, so it shows the prefab's values.
        EXPECT_EQ(bright->GetTransform()->GetLocalPosition(), (Vector3f{1, 2, 3}));
        EXPECT_TRUE(plain->IsActive());
        EXPECT_EQ(plain->GetTransform()->GetLocalPosition(), (Vector3f{0, 0, 0}));
        // The child's place below the root comes from the prefab and is independent of where the
        // copy stands.
        EXPECT_EQ(Descendant(*plain, "Bulb")->GetTransform()->GetLocalPosition(), (Vector3f{0, 1, 0}));
        EXPECT_NE(DescribeScript(*plain).find("title=lantern"), std::string::npos) << DescribeScript(*plain);

        // The loaded objects go first, while the manager that loaded them still exists. The log is
        // checked after that, so an error reported during destruction counts as well.
        before.DestroyMadeSince();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    // The manager used for loading has been deleted, so the global pointer must go back to the
    // earlier one before other code uses it.
    SetPersistentManager(previous);
}
} // namespace
