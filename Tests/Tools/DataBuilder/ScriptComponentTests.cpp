// VORTA_OWN_UNIT: its ReadProject() overloads another test's of that name.
#include "Tests/Support/BuildPaths.h"
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Textures/PNGEncoding.h"
#include "Runtime/Textures/PixelImage.h"
#include "Tools/DataBuilder/SoundConversion.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tests/Tools/DataBuilder/ManagedFields.h"
#include "Tools/DataBuilder/ObjectWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using Vorta::GameObject;

namespace
{
// A one-level project with the builder tests' script assembly, its scene in S.json.
bool ReadProject(TemporaryFolder& folder, const std::string& scene, ProjectDescription& project,
                 const std::string& assemblies = R"(["BuilderTestScripts.dll"])")
{
    // The scene has to be on disk before the parse, because the level list passed below names it
    // as S.json inside the same folder. The result is the parser's own, so a false here means the
    // description was turned down before a builder existed; the refusal tests assert true on this
    // call to show that their error comes later, from CreateObjects().
    WriteTextFile(folder / "S.json", scene);
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, assemblies);
}

// Searches the objects the builder has made, not the written files: each entry's instance ID is
// looked up among the loaded objects. It therefore works as soon as CreateObjects() has succeeded,
// with or without WriteFiles(), and the result is used while the builder is still alive. The first
// match in file order wins, so a game object with several scripts gives the one stored first. No
// match gives null.
MonoBehaviour* ScriptComponentOf(const DataBuilder& builder, const char* gameObjectName)
{
    // Entries cover every kind of object in a file, so the cast filters out what is not a
    // behaviour. The game object is tested before its name is read because script assets are
    // behaviours too and have none.
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                if (behaviour->GetGameObject() != nullptr &&
                    std::string(behaviour->GetGameObject()->GetName()) == gameObjectName)
                    return behaviour;
    return nullptr;
}

// Base of the tests here. They create managed instances and read compiled classes, so the script
// runtime has to be up before a test body makes its builder.
class ScriptComponentTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp() makes gtest skip the test body, so a runtime that does not start
    // is reported once per test here and not as a string of errors further down.
    void SetUp() override { ASSERT_TRUE(StartBuilderScriptRuntime()); }
};

const char* const kEveryKindScene = R"({
  "gameObjects": [
    {"name": "Buddy", "id": "buddy", "children": [{"name": "Hand", "id": "hand"}]},
    {"name": "Peer", "id": "peer", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {"title": "the peer"}}]},
    {"name": "Subject", "scripts": [{"class": "BuilderTests.EveryKind", "fields": {
      "flag": true, "small": 200, "count": -7, "speed": 2.5, "precise": 0.1, "title": "h\u00e9llo",
      "gait": 7, "tint": 9, "offset": [1, 2, 3], "turn": [0, 0.70710677, 0, 0.70710677],
      "frame": [1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1],
      "weights": [0.5, 0.25], "numbers": [3, 1, 4], "words": ["a", "bc", ""],
      "path": [[1, 0, 0], [0, 1, 0]],
      "home": {"name": "base", "where": [7, 8, 9], "tags": [1, 2]},
      "leg": {"length": 3, "end": {"name": "tip", "tags": [5]}},
      "route": [{"name": "r1"}, {"name": "r2", "where": [0, 0, 1]}],
      "buddy": {"ref": "buddy"},
      "anchor": {"ref": "hand", "component": "Transform"},
      "peer": {"ref": "peer", "component": "BuilderTests.EveryKind"},
      "asset": {"ref": "crate"},
      "anchors": [{"ref": "buddy", "component": "Transform"}, null]
    }}]}
  ],
  "sharedAssets": [{"name": "Crate", "id": "crate"}]
})";

// Checks the same fields at three points: on the instance the builder made, on a copy the engine
// reads from the written file, and in the bytes that copy gives when it is written again. A field
// that fails at the first point was set wrongly; one that fails only later was stored or read
// wrongly.
TEST_F(ScriptComponentTest, EveryFieldKindIsWrittenReadBackByTheEngineAndWrittenBackToTheSameBytes)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(folder, kEveryKindScene, project));
    DataBuilder builder;
    {
        // The capture holds the builder's messages so that a failed step can print them. It ends
        // with this block, before the read below opens a capture of its own.
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    MonoBehaviour* subject = ScriptComponentOf(builder, "Subject");
    ASSERT_NE(subject, nullptr);
    // Floats appear with up to nine significant digits, so 0.70710677 from the scene comes out as
    // 0.707106769, the value the nearest float really has. The enumerations print by name (7 is
    // Run, 9 is Bright), the empty third word leaves a double space, and the null anchor prints as
    // none. From "none=" on, the scene gives no values, so those entries show what the instance
    // holds by itself. The \xa9 escape ends at the l of "llo", which is no hex digit.
    const std::string expected =
        "flag=True small=200 count=-7 speed=2.5 precise=0.1 title=h\xc3\xa9llo gait=Run tint=Bright offset=(1 2 3) "
        "turn=(0 0.707106769 0 0.707106769) frame=(1 0 0 0 0 2 0 0 0 0 3 0 4 5 6 1) weights=[ 0.5 0.25 ] "
        "numbers=[ 3 1 4 ] words=[ a bc  ] path=[ (1 0 0) (0 1 0) ] home={base (7 8 9) [ 1 2 ]} "
        "leg=3{tip (0 0 0) [ 5 ]} route=[ {r1 (0 0 0) [ ]} {r2 (0 0 1) [ ]} ] buddy=Buddy anchor=Hand "
        "peer=the peer asset=Crate anchors=[ Buddy none ] none=[ ]8/8 single=[ 0.5,3,1,-1 ]8/8 "
        "recoil=[ 0,0,7.5,7.5 0.1,0.75,4.58333349,4.58333349 0.25,1,1.66666663,1.66666663 ]2/4 untouched=4.25 hidden=11";
    EXPECT_EQ(Describe(*subject), expected);

    // LocationOf() fills both values: the index into GetFiles() and the object's ID within that
    // file. The instance ID is only good in this process; inside the file the object is found by
    // its path ID.
    size_t fileIndex = 0;
    int32_t pathID = 0;
    ASSERT_TRUE(builder.LocationOf(subject->GetInstanceID(), fileIndex, pathID));
    const BuiltFile& built = builder.GetFiles()[fileIndex];
    EXPECT_EQ(built.fileName, "mainData");
    SerializedFile file;
    // Opened from disk and not from the builder's memory, so the rest of the test depends only on
    // what WriteFiles() stored.
    ASSERT_TRUE(file.OpenFromPath(folder / built.fileName, nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    const SerializedObjectInfo* info = file.FindObject(pathID);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->classID, MonoBehaviour::kClassID);

    // The engine's read: the script resolves to the built script asset, the instance is made
    // for it and its fields are read, references resolving to the builder's objects.
    MonoBehaviour* copy = nullptr;
    // Declared outside the block because the byte comparison follows after the reference mapping
    // and the log capture have ended.
    std::vector<uint8_t> written;
    {
        // This object is not named again; its lifetime is what counts. It has to exist before
        // ReadBack() and stay until the copy has been described, since the description prints the
        // names of referenced objects such as Buddy and Crate.
        BuiltReferences references(builder, file, fileIndex);
        LogCapture log;
        // The copy is a second live behaviour beside the builder's. It shares the script asset,
        // which the instance ID check shows, but has its own managed instance, so an equal
        // description means the values came through the file.
        copy = ReadBack<MonoBehaviour>(file, *info);
        EXPECT_EQ(copy->GetScript().GetInstanceID(), subject->GetScript().GetInstanceID());
        EXPECT_EQ(Describe(*copy), expected);
        // Writing needs the reverse mapping, from live objects back to file references. It is
        // taken for the same file index, because the same object is referred to differently from
        // different files.
        ASSERT_TRUE(WriteObjectBytes(*copy, ReferencesOfFile(builder, file, fileIndex), written, built.fileName))
            << log.Text();
        // Asserted apart from the results, because a read can log an error and still leave every
        // described value right.
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
    }
    // The byte comparison also covers what Describe() does not print, such as the order of fields,
    // padding and how references are stored.
    EXPECT_EQ(written, StoredBytes(file, *info));
    // The test made this copy through ReadBack(), so it destroys it itself. Left alive, it would
    // be counted by the later check in this file that no MonoBehaviour remains after a builder is
    // gone, when both run in one process.
    DestroyObjectNowLocked(copy);
}

// Uses the scene with two EveryKind behaviours, Peer and Subject, so that sharing shows: two
// components must lead to one stored script. Nothing is written to disk; the builder's file lists
// and live objects are enough.
TEST_F(ScriptComponentTest, ScriptsAndTheScriptManagerListsAreWrittenForTheBehaviours)
{
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(folder, kEveryKindScene, project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
    }
    // The loop collects the manager and all scripts over both files, so a script stored twice
    // would show up as a size other than 1.
    MonoManager* manager = nullptr;
    std::vector<MonoScript*> scripts;
    // The manager with the global managers; the scripts with level 0's shared assets, out of the
    // scene's file.
    for (const char* file : {"mainData", "sharedassets0.assets"})
        for (const BuiltFile::Entry& entry : builder.FindFile(file)->objects)
        {
            // Each object is tried as both classes and at most one cast succeeds. The expectation
            // depends on the file: in mainData no entry may be a script, and in
            // sharedassets0.assets none may be the manager, so an object put in the wrong file
            // fails by name.
            Object* object = Object::FindLoaded(entry.instanceID);
            auto* found = ObjectCast<MonoManager>(object);
            auto* script = ObjectCast<MonoScript>(object);
            EXPECT_TRUE(std::string(file) == "mainData" ? script == nullptr : found == nullptr) << file;
            // Keeps the manager already found when later entries are something else.
            manager = found != nullptr ? found : manager;
            if (script != nullptr)
                scripts.push_back(script);
        }
    ASSERT_NE(manager, nullptr);
    // The whole list is compared, in order, so an extra, missing or moved assembly fails the test
    // as well as a misspelt one.
    EXPECT_EQ(manager->GetAssemblyNames(), (std::vector<std::string>{"VortaEngine.dll", "", "BuilderTestScripts.dll"}));
    // Two behaviours of one class share one script, which the manager lists.
    ASSERT_EQ(scripts.size(), 1u);
    // The namespace and the class name are stored apart: "BuilderTests.EveryKind" in the scene
    // becomes "BuilderTests" and "EveryKind", and FindScript() below is given them the same way,
    // together with the assembly.
    EXPECT_EQ(scripts[0]->GetScriptClassName(), "EveryKind");
    EXPECT_EQ(scripts[0]->GetNameSpace(), "BuilderTests");
    EXPECT_EQ(manager->FindScript("EveryKind", "BuilderTests", scripts[0]->GetAssemblyName()), scripts[0]);
    // Subject and Peer have to point at the same script object, not at two equal ones, hence the
    // comparison by instance ID.
    EXPECT_EQ(ScriptComponentOf(builder, "Peer")->GetScript().GetInstanceID(), scripts[0]->GetInstanceID());
    // No script method ran while the data was built.
    EXPECT_FALSE(ScriptComponentOf(builder, "Subject")->DidAwake());
    // Components are stored in order, and the script is expected in the last slot, behind those
    // the game object has of its own, such as its Transform.
    auto* subjectObject = ScriptComponentOf(builder, "Subject")->GetGameObject();
    EXPECT_EQ(subjectObject->GetComponentClassIDAt(subjectObject->GetComponentCount() - 1), MonoBehaviour::kClassID);
}

// Covers m_Enabled in the three places it can be given: beside "class" in a scene script, in a
// prefab, and in an instance's overrides, where it stands among the fields. Each row is read back
// from the written file, so the flag is checked as stored.
TEST_F(ScriptComponentTest, ABehaviourDescribedDisabledIsWrittenWithItsFlagOffAndAnInstanceCanChangeIt)
{
    TemporaryFolder folder;
    std::filesystem::create_directories(folder / "Prefabs");
    // The scene's "prefab": "Sleeper" leads to this file by folder and name. Two instances use it:
    // Asleep changes only the name and must keep the false, while Woken overrides it.
    WriteTextFile(folder / "Prefabs/Sleeper.json",
                  R"({"name": "Sleeper", "scripts": [{"class": "BuilderTests.EveryKind", "m_Enabled": false}]})");
    ProjectDescription project;
    // Default gives no flag at all and must come out enabled, like On, which says so. Woken
    // changes the flag and the speed in one override, which shows that both take effect together.
    ASSERT_TRUE(ReadProject(folder, R"({"gameObjects": [
        {"name": "On", "scripts": [{"class": "BuilderTests.EveryKind", "m_Enabled": true}]},
        {"name": "Off", "scripts": [{"class": "BuilderTests.EveryKind", "m_Enabled": false, "fields": {"title": "off"}}]},
        {"prefab": "Sleeper", "name": "Asleep"},
        {"prefab": "Sleeper", "name": "Woken",
         "overrides": [{"component": "BuilderTests.EveryKind", "fields": {"m_Enabled": true, "speed": 3}}]},
        {"name": "Default", "scripts": [{"class": "BuilderTests.EveryKind"}]}]})",
                            project));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    // One row per game object: the flag expected in the file and a piece of the description that
    // must occur in it.
    struct Expected
    {
        const char* gameObject;
        bool enabled;
        const char* fields;
    };
    // The space at the end of each text is part of the check. "title= " matches only an empty
    // title and "title=off " only the whole word; without it, "title=" would be found in front of
    // any title.
    const Expected rows[] = {
        {"On", true, "speed=0 precise=0 title= "},
        {"Off", false, "speed=0 precise=0 title=off "},
        {"Asleep", false, "speed=0 precise=0 title= "},
        {"Woken", true, "speed=3 precise=0 title= "},
        {"Default", true, "speed=0 precise=0 title= "},
    };
    // Every row opens the file anew and has its own reference mapping and copy, so nothing carries
    // over from one behaviour to the next.
    for (const Expected& row : rows)
    {
        MonoBehaviour* built = ScriptComponentOf(builder, row.gameObject);
        ASSERT_NE(built, nullptr) << row.gameObject;
        size_t fileIndex = 0;
        int32_t pathID = 0;
        ASSERT_TRUE(builder.LocationOf(built->GetInstanceID(), fileIndex, pathID));
        SerializedFile file;
        ASSERT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                      kSerializedFileCacheBlockSize, 2, 0, 0));
        BuiltReferences references(builder, file, fileIndex);
        MonoBehaviour* copy = ReadBack<MonoBehaviour>(file, *file.FindObject(pathID));
        ASSERT_NE(copy, nullptr) << row.gameObject;
        // The flag is the behaviour's own: the managed fields are the instance's as described.
        EXPECT_EQ(copy->GetEnabled(), row.enabled) << row.gameObject;
        EXPECT_NE(Describe(*copy).find(row.fields), std::string::npos) << row.gameObject << ": " << Describe(*copy);
        // Destroyed inside the loop, while the references object of the same pass is still alive.
        DestroyObjectNowLocked(copy);
    }
}

// A scene with a texture and a material both named "Shared", another material, a sound, a
// font, an atlas "Fish" with its clip library "FishClips", and a holder whose AssetHolder fields are the given ones.
bool ReadAssetProject(TemporaryFolder& folder, const std::string& fields, ProjectDescription& project)
{
    // The source files come first, since the scene written below names them. The sources are
    // small: a shader with one empty pass, one image used by both the texture and the atlas, and a
    // short tone.
    WriteTextFile(folder / "Plain.shader", "Shader \"Test/Plain\" { SubShader { Pass { } } }");
    // Four by four pixels of four bytes each make 64 bytes, and the 16 given to PixelImage is the
    // length of one row: 4 pixels times 4 bytes. All three have to change together if the size
    // does.
    std::vector<uint8_t> pixels(4 * 4 * 4, 200);
    EncodeImageToPNGFile(PixelImage(4, 4, 16, kTexFormatRGBA32, pixels.data()), folder / "Shared.png");
    // 2205 samples at a rate of 22050 are a tenth of a second, all with the same value; the tests
    // use only the clip's name and class, not its sound.
    PcmSound tone{1, 22050, std::vector<int16_t>(2205, 1000)};
    const std::vector<uint8_t> wav = WriteWav16(tone);
    // The string is built from a pair of iterators, so its length comes from the vector. A WAV
    // header contains zero bytes, and a string made from a plain character pointer would stop at
    // the first one.
    WriteTextFile(folder / "Tone.wav", std::string(wav.begin(), wav.end()));
    // The caller's text is pasted in as the value of "fields", so it has to be a complete JSON
    // object with its braces. "Shared" names a texture and a material on purpose: the name alone
    // does not decide, and the declared class of the field has to.
    WriteTextFile(folder / "S.json", R"({"shaders": [{"file": "Plain.shader"}],
        "textures": [{"name": "Shared", "image": "Shared.png", "format": "RGBA32"}],
        "materials": [{"name": "Shared", "shader": "Test/Plain"}, {"name": "Other", "shader": "Test/Plain"}],
        "audioClips": [{"name": "Tone", "file": "Tone.wav"}],
        "fonts": [{"name": "Face", "system": "truetype/dejavu/DejaVuSans.ttf"}],
        "atlases": [{"name": "Fish", "shader": "Test/Plain", "images": [{"name": "swim_00", "image": "Shared.png"}]}],
        "clipLibraries": [{"name": "FishClips", "class": "qirnSpriteAnimationClipLibrary", "atlas": "Fish",
            "clips": [{"name": "swim", "fps": 8}]}],
        "gameObjects": [{"name": "Holder", "scripts": [{"class": "BuilderTests.AssetHolder", "fields": )" +
                                   fields + "}]}]}");
    // The last argument starts with a comma because it continues a JSON list of global managers
    // that already has entries; without the comma the project text would not parse.
    return ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project,
                                   R"(["Assembly-CSharp.dll", "BuilderTestScripts.dll"])", R"(, {"class": "ScriptMapper"})");
}

// The same words, {"asset": "Shared"}, must give a Texture2D in "picture" and "skin.picture" but a
// Material in "look" and "looks". The description prints name and class for each field, so picking
// the wrong one of the two shows at once.
TEST_F(ScriptComponentTest, NamedAssetsAreTakenByTheClassTheirFieldDeclares)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // Lookup is checked at the top level, in array elements, where null stays an empty entry, and
    // inside a nested object. "shading" is written as a plain string, the others in the object
    // form.
    ASSERT_TRUE(ReadAssetProject(folder, R"({"picture": {"asset": "Shared"}, "look": {"asset": "Shared"},
        "sound": {"asset": "Tone"}, "face": {"asset": "Face"},
        "looks": [{"asset": "Other"}, {"asset": "Shared"}, null], "skin": {"picture": {"asset": "Shared"}},
        "atlas": {"asset": "Fish"}, "clips": {"asset": "FishClips"}, "shading": "Test/Plain"})",
                                 project));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    MonoBehaviour* holder = ScriptComponentOf(builder, "Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(Describe(*holder), "picture=Shared:Texture2D look=Shared:Material sound=Tone:AudioClip face=Face:Font "
                                 "looks=[ Other:Material Shared:Material none ] skin=Shared:Texture2D atlas=Fish:qirnSpriteAtlas "
                                 "clips=FishClips:qirnSpriteAnimationClipLibrary shading=Test/Plain:Shader");
}

// A plain name in a reference field stands for the scene's asset of that name, chosen by the
// class the field declares; a wrong name is refused as the object form's is.
TEST_F(ScriptComponentTest, AReferenceFieldTakesAnAssetByItsNameAlone)
{
    // The same choices as in the object form, written as bare strings, and again at the top level,
    // in an array and in a nested object.
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadAssetProject(folder, R"({"picture": "Shared", "look": "Shared", "looks": ["Other", "Shared", null],
        "skin": {"picture": "Shared"}, "atlas": "Fish"})",
                                 project));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    MonoBehaviour* holder = ScriptComponentOf(builder, "Holder");
    ASSERT_NE(holder, nullptr);
    // Two fragments are searched for and not the whole text, because the fields printed between
    // them, sound and face, are left unset here and are no part of this test.
    EXPECT_NE(Describe(*holder).find("picture=Shared:Texture2D look=Shared:Material"), std::string::npos) << Describe(*holder);
    EXPECT_NE(Describe(*holder).find("looks=[ Other:Material Shared:Material none ] skin=Shared:Texture2D atlas=Fish:qirnSpriteAtlas"),
              std::string::npos)
        << Describe(*holder);

    // The refused project gets a folder of its own, so its S.json does not replace the one the
    // first project was read from.
    TemporaryFolder wrong;
    ProjectDescription refused;
    ASSERT_TRUE(ReadAssetProject(wrong, R"({"look": "Othr"})", refused));
    // Opened before the refusing builder and read after that builder is gone. "Othr" is one letter
    // short of the material "Other", which is the name the message has to offer.
    LogCapture refusal;
    {
        DataBuilder refusing;
        EXPECT_FALSE(refusing.CreateObjects(refused));
    }
    EXPECT_TRUE(refusal.Contains("S.json: gameObjects[0].scripts[0].fields.look: the scene has no Material \"Othr\"; nearest: \"Other\""))
        << refusal.Text();
}

// Two kinds of refusal. If the name exists under other classes, the message lists the classes
// found and the one the field holds; if nothing fitting has the name, it gives the nearest name of
// the field's class.
TEST_F(ScriptComponentTest, NamedAssetsTheFieldCannotHoldAreRefusedWithBothClassesOrTheNearestNames)
{
    struct Case
    {
        const char* fields;
        const char* expected;
    };
    // The first row finds "Shared" twice, so both classes are listed. With a "class" key the
    // search is narrowed first: "Shared" as Material is found and then clashes with the Font
    // field, while "Tone" as Texture2D fails at the key itself and reads "not a Texture2D". Rows
    // in arrays and nested objects check that the path in the message reaches the element, as in
    // looks[1].
    const Case cases[] = {
        {R"({"sound": {"asset": "Shared"}})",
         "S.json: gameObjects[0].scripts[0].fields.sound: \"Shared\" is a Texture2D, Material, but the field holds a "
         "AudioClip"},
        {R"({"looks": [{"asset": "Other"}, {"asset": "Tone"}]})",
         "S.json: gameObjects[0].scripts[0].fields.looks[1]: \"Tone\" is a AudioClip, but the field holds a Material"},
        {R"({"skin": {"picture": {"asset": "Tone"}}})",
         "S.json: gameObjects[0].scripts[0].fields.skin.picture: \"Tone\" is a AudioClip, but the field holds a "
         "Texture2D"},
        {R"({"face": {"asset": "Shared", "class": "Material"}})",
         "S.json: gameObjects[0].scripts[0].fields.face: \"Shared\" is a Material, but the field holds a Font"},
        {R"({"picture": {"asset": "Tone", "class": "Texture2D"}})",
         "S.json: gameObjects[0].scripts[0].fields.picture: \"Tone\" is a AudioClip, not a Texture2D"},
        {R"({"look": {"asset": "Othr"}})",
         "S.json: gameObjects[0].scripts[0].fields.look: the scene has no Material \"Othr\"; nearest: \"Other\""},
        // Script classes: the atlas and clip-library fields take only behaviours of their class.
        {R"({"atlas": {"asset": "Tone"}})",
         "S.json: gameObjects[0].scripts[0].fields.atlas: \"Tone\" is a AudioClip, but the field holds a "
         "qirnSpriteAtlas"},
        {R"({"clips": {"asset": "Tone"}})",
         "S.json: gameObjects[0].scripts[0].fields.clips: \"Tone\" is a AudioClip, but the field holds a "
         "qirnSpriteAnimationClipLibrary"},
        {R"({"atlas": {"asset": "Fsh"}})",
         "S.json: gameObjects[0].scripts[0].fields.atlas: the scene has no qirnSpriteAtlas \"Fsh\"; nearest: "
         "\"Fish\""},
        {R"({"clips": {"asset": "FishClip"}})",
         "S.json: gameObjects[0].scripts[0].fields.clips: the scene has no qirnSpriteAnimationClipLibrary "
         "\"FishClip\"; nearest: \"FishClips\""},
        {R"({"atlas": {"asset": "FishClips"}})",
         "S.json: gameObjects[0].scripts[0].fields.atlas: \"FishClips\" is a qirnSpriteAnimationClipLibrary, but the "
         "field holds a qirnSpriteAtlas"},
    };
    // Each case builds a project from nothing, so a message can come only from its own row.
    for (const Case& testCase : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        ASSERT_TRUE(ReadAssetProject(folder, testCase.fields, project)) << testCase.fields;
        LogCapture log;
        {
            // The inner block destroys the builder while the capture is still open. The log is
            // therefore read after a refused build has been cleaned up as well.
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << testCase.expected;
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << testCase.expected << "\n" << log.Text();
    }
}

// Asks the managed class itself for the calls it has recorded. The method is looked up with no
// parameters and invoked without an instance, as Mono does for static methods, so it also works
// when no behaviour is left. Failure gives a text that is not empty, so a missing method cannot
// pass for "no calls" in the comparisons with "".
std::string TakeEagerCalls(MonoClass* eager)
{
    MonoMethod* take = mono_class_get_method_from_name(eager, "TakeCalls", 0);
    // With somewhere to put it, Mono hands a managed exception back here and does not let it
    // travel on through the native caller.
    MonoObject* exception = nullptr;
    MonoObject* text = take != nullptr ? mono_runtime_invoke(take, nullptr, nullptr, &exception) : nullptr;
    return text != nullptr ? ScriptingStringToUTF8(reinterpret_cast<MonoString*>(text)) : "(TakeCalls failed)";
}

// Looks for calls in two ways: by the state of each behaviour, which would differ if Awake had
// run, and by the class's own record, which also notices calls that leave no trace in the fields.
// The record is read once while the builder lives and once after its destructor.
TEST_F(ScriptComponentTest, NoScriptMethodRunsOnBehavioursAtAnyDepthWhileBuildingOrShuttingDown)
{
    // Makes a complete "scripts" array with one Eager. The label tells the behaviours apart and is
    // the only thing that differs between them.
    const auto eager = [](const char* label) {
        return std::string(R"([{"class": "BuilderTests.Eager", "fields": {"label": ")") + label + R"("}}])";
    };
    // Root, Child and Grandchild are nested three deep in the scene, and Part sits one level down
    // in a shared asset, so both places and several depths are covered in one build.
    const std::string scene = std::string(R"({"gameObjects": [{"name": "Root", "scripts": )") + eager("root") +
                              R"(, "children": [{"name": "Child", "scripts": )" + eager("child") +
                              R"(, "children": [{"name": "Grandchild", "scripts": )" + eager("grandchild") +
                              R"(}]}]}], "sharedAssets": [{"name": "Prefab", "children": [{"name": "Part", "scripts": )" +
                              eager("part") + "}]}]}";
    TemporaryFolder folder;
    ProjectDescription project;
    ASSERT_TRUE(ReadProject(folder, scene, project));
    // Kept outside the builder's block because it is needed after the builder is gone. The class
    // belongs to the loaded script assembly, not to any of the behaviours destroyed with the
    // builder.
    MonoClass* eagerClass = nullptr;
    {
        DataBuilder builder;
        {
            LogCapture quiet;
            ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
            ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
        }
        // Cutting the description at its first space removes the label, so one expected text
        // serves all four objects.
        for (const char* name : {"Root", "Child", "Grandchild", "Part"})
        {
            MonoBehaviour* behaviour = ScriptComponentOf(builder, name);
            ASSERT_NE(behaviour, nullptr) << name;
            eagerClass = behaviour->GetClass();
            // What the data holds is what the scene set: Awake would have changed both.
            EXPECT_EQ(Describe(*behaviour).substr(Describe(*behaviour).find(' ')), " woken=0 enabled=True") << name;
            EXPECT_FALSE(behaviour->DidAwake()) << name;
        }
        ASSERT_NE(eagerClass, nullptr);
        // Has to come before the closing brace: here the behaviours still exist, so a call found
        // now happened during CreateObjects() or WriteFiles(), and one found only by the next
        // check happened during destruction.
        EXPECT_EQ(TakeEagerCalls(eagerClass), "") << "while building";
    }
    EXPECT_EQ(TakeEagerCalls(eagerClass), "") << "while the builder cleans up";
}

// The JSON is well formed in every row, so reading the project succeeds and the refusal comes from
// CreateObjects(), which compares the description with the compiled classes.
TEST_F(ScriptComponentTest, DescriptionsTheCompiledScriptsDoNotFitAreRefused)
{
    struct Case
    {
        const char* scripts;
        const char* expected;
    };
    // The paths say gameObjects[1] because the scene puts Other in front of Subject. The rows go
    // from the class, to the field's name, to its value, to its reference. A byte field given 300
    // is refused and not wrapped to 44. {"ref": "other"} alone means the game object, so it cannot
    // fill a Transform field; naming a component that Other lacks gives a different message.
    const Case cases[] = {
        {R"([{"class": "Nobody"}])", "S.json: gameObjects[1].scripts[0]: script class \"Nobody\" is not in the script "
                                     "assemblies (BuilderTestScripts.dll)"},
        {R"([{"class": "BuilderTests.NotABehaviour"}])",
         "S.json: gameObjects[1].scripts[0]: script class \"BuilderTests.NotABehaviour\" cannot be a script component"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"speedy": 1}}])",
         "S.json: gameObjects[1].scripts[0].fields.speedy: EveryKind has no serialized field of that name"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"m_NotSerialized": 1}}])",
         "S.json: gameObjects[1].scripts[0].fields.m_NotSerialized: EveryKind has no serialized field of that name"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"count": "many"}}])",
         "S.json: gameObjects[1].scripts[0].fields.count: the int field expects a number"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"small": 300}}])",
         "S.json: gameObjects[1].scripts[0].fields.small: the byte field expects a whole number from 0 to 255"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"offset": [1, 2]}}])",
         "S.json: gameObjects[1].scripts[0].fields.offset: the Vector3 field expects 3 components"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"title": 5}}])",
         "S.json: gameObjects[1].scripts[0].fields.title: the string field expects a string"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"home": {"tags": ["x"]}}}])",
         "S.json: gameObjects[1].scripts[0].fields.home.tags: the array field element 0 expects a number"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"buddy": {"ref": "ghost"}}}])",
         "S.json: gameObjects[1].scripts[0].fields.buddy: the reference names \"ghost\", but no game object has that id"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"anchor": {"ref": "other"}}}])",
         "S.json: gameObjects[1].scripts[0].fields.anchor: the reference field has no object of class Transform"},
        {R"([{"class": "BuilderTests.EveryKind", "fields": {"peer": {"ref": "other", "component": "BuilderTests.EveryKind"}}}])",
         "S.json: gameObjects[1].scripts[0].fields.peer: the game object \"other\" has no BuilderTests.EveryKind component"},
    };
    for (const Case& testCase : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        // Other carries the id the reference rows aim at and has no scripts, which is what makes
        // the "peer" row fail.
        const std::string scene = std::string(R"({"gameObjects": [{"name": "Other", "id": "other"},
                                                  {"name": "Subject", "scripts": )") +
                                  testCase.scripts + "}]}";
        ASSERT_TRUE(ReadProject(folder, scene, project)) << scene;
        LogCapture log;
        {
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << testCase.expected;
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << testCase.expected << "\n" << log.Text();
        // With no buffer given, the call is used for its count alone. Zero means that a build
        // which stopped halfway still had its behaviours removed when the builder went, so this
        // has to stay after the inner block.
        EXPECT_EQ(Object::FindObjectsOfType(MonoBehaviour::kClassID, nullptr, 0), 0u) << "the builder cleans up";
    }
}

// Builds the same two levels three times with different fields on level 1's behaviour: two
// references to the scene object, which are refused, and one to the shared asset, which is
// accepted.
TEST_F(ScriptComponentTest, ASceneObjectOfAnotherLevelCannotBeReferenced)
{
    // Level 1 names level 0's scene object and its shared asset: only the asset outlives the
    // level's unload, so only it can be referenced from another level.
    const auto build = [](const char* fields, std::string& log) {
        // Everything the lambda makes, the folder and the builder included, ends with the call.
        // Only the result and the log text, copied out through the parameter, remain for the
        // checks.
        TemporaryFolder folder;
        // A.json is first in the level list below and so is level 0, the number the messages name;
        // the fields under test are in B.json, level 1.
        WriteTextFile(folder / "A.json", R"({"gameObjects": [{"name": "Target", "id": "target"}],
                                            "sharedAssets": [{"name": "Crate", "id": "crate"}]})");
        WriteTextFile(folder / "B.json", std::string(R"({"gameObjects": [{"name": "Holder", "scripts": [
                                                         {"class": "BuilderTests.EveryKind", "fields": )") +
                                             fields + "}]}]}");
        ProjectDescription project;
        ParseBuilderTestProject(folder.Path(), R"(["A.json", "B.json"])", project);
        LogCapture capture;
        DataBuilder builder;
        const bool built = builder.CreateObjects(project);
        log = capture.Text();
        return built;
    };
    std::string log;
    EXPECT_FALSE(build(R"({"buddy": {"ref": "target"}})", log));
    EXPECT_NE(log.find("B.json: gameObjects[0].scripts[0].fields.buddy: the reference names \"target\", a game object "
                       "of the scene of level 0; a scene's game objects can be referenced only from that level"),
              std::string::npos)
        << log;
    // Asking for a component of the game object does not get round the rule: a Transform belongs
    // to the scene just as its game object does.
    EXPECT_FALSE(build(R"({"anchor": {"ref": "target", "component": "Transform"}})", log));
    EXPECT_NE(log.find("fields.anchor: the reference names \"target\", a game object of the scene of level 0"),
              std::string::npos)
        << log;
    // Proves that the two refusals above are about the scene object and not about references
    // between levels in general.
    EXPECT_TRUE(build(R"({"asset": {"ref": "crate"}})", log)) << log;
}

// The two rows fail at different points: with an empty list the script that needs a class is
// blamed, by its place in the scene, while a listed file that cannot be loaded is blamed by its
// place in scriptAssemblies.
TEST_F(ScriptComponentTest, ScriptAssembliesMustBeListedAndBuilt)
{
    const char* const scene = R"({"gameObjects": [{"name": "A", "scripts": [{"class": "BuilderTests.EveryKind"}]}]})";
    struct Case
    {
        const char* assemblies;
        // A std::string and not a plain pointer like the scene texts, because the second row's
        // message contains a path that is put together at run time.
        std::string expected;
    };
    const Case cases[] = {
        {"[]", "S.json: gameObjects[0].scripts[0]: script class \"BuilderTests.EveryKind\" cannot be used: the project "
               "lists no scriptAssemblies"},
        {R"(["NotBuilt.dll"])", "scriptAssemblies[0]: the script assembly \"NotBuilt.dll\" could not be loaded from " +
                                    JoinPathComponents(TestDataFolder(), "Managed/NotBuilt.dll")},
    };
    for (const Case& testCase : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        // Both lists are accepted by the parse; the assemblies are missed only when
        // CreateObjects() needs them.
        ASSERT_TRUE(ReadProject(folder, scene, project, testCase.assemblies));
        LogCapture log;
        {
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project));
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << testCase.expected << "\n" << log.Text();
    }
}

// The game's scripts and the small behaviours both hold a TimedDestroyer: a bare name two listed
// assemblies hold is refused naming both, and the assembly-qualified form picks one; a name only
// one holds needs no assembly.
TEST_F(ScriptComponentTest, AScriptClassNamedByItsAssemblyIsTakenFromThatAssemblyAndAnAmbiguousNameIsRefused)
{
    // The order matters to the checks below, since the refusals list the assemblies in it.
    const char* const assemblies = R"(["Assembly-CSharp.dll", "Assembly-VortaScript.dll"])";
    // Builds a scene with one script of the given class and reports three things: whether it was
    // accepted, what was logged, and the assembly stored with the script, which stays empty after
    // a refusal.
    const auto build = [&](const std::string& className, std::string& log, std::string& assembly) {
        TemporaryFolder folder;
        ProjectDescription project;
        // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
        // lambda returns a bool.
        EXPECT_TRUE(ReadProject(folder, R"({"gameObjects": [{"name": "Holder", "scripts": [{"class": ")" + className +
                                            R"("}]}]})",
                                project, assemblies));
        LogCapture capture;
        DataBuilder builder;
        const bool built = builder.CreateObjects(project);
        log = capture.Text();
        // The behaviour is looked up only after a successful build, and each step passes a null
        // on, so a refusal ends in an empty assembly name and not in a crash. The name is copied
        // while the builder still owns the script.
        MonoBehaviour* behaviour = built ? ScriptComponentOf(builder, "Holder") : nullptr;
        MonoScript* script = behaviour != nullptr ? static_cast<MonoScript*>(behaviour->GetScript()) : nullptr;
        assembly = script != nullptr ? script->GetAssemblyName() : std::string();
        return built;
    };
    struct Case
    {
        const char* className;
        const char* assembly;  // the stored script's assembly, or the start of the refusal
    };
    // The prefix is accepted with and without ".dll" and gives the same stored name. DebrisMotion
    // appears bare and qualified, and both forms must lead to the same assembly.
    const Case taken[] = {
        {"Assembly-VortaScript:TimedDestroyer", "Assembly-VortaScript"},
        {"Assembly-VortaScript.dll:TimedDestroyer", "Assembly-VortaScript"},
        {"Assembly-CSharp:TimedDestroyer", "Assembly-CSharp"},
        {"DebrisMotion", "Assembly-VortaScript"},
        {"Assembly-VortaScript:DebrisMotion", "Assembly-VortaScript"},
    };
    for (const Case& testCase : taken)
    {
        std::string log, assembly;
        EXPECT_TRUE(build(testCase.className, log, assembly)) << testCase.className << "\n" << log;
        // The stored name may go on after a comma, so only the part before it is compared. Without
        // a comma, find() gives npos and substr() returns the whole name.
        EXPECT_EQ(assembly.substr(0, assembly.find(',')), testCase.assembly) << testCase.className;
    }
    // A prefix limits the search to that one assembly, which the second row shows: DebrisMotion
    // exists in the other listed assembly, yet the message names Assembly-CSharp alone as
    // searched. The last row fails earlier, because its prefix matches nothing in the list.
    const Case refused[] = {
        {"TimedDestroyer", "S.json: gameObjects[0].scripts[0]: script class \"TimedDestroyer\" is in more than one script "
                           "assembly (Assembly-CSharp.dll, Assembly-VortaScript.dll); name the one meant as "
                           "\"<assembly>:TimedDestroyer\""},
        {"Assembly-CSharp:DebrisMotion",
         "script class \"Assembly-CSharp:DebrisMotion\" is not in the script assemblies (Assembly-CSharp)"},
        {"Elsewhere:TimedDestroyer", "script class \"Elsewhere:TimedDestroyer\" names the assembly \"Elsewhere\", which is "
                                     "not among the scriptAssemblies (Assembly-CSharp.dll, Assembly-VortaScript.dll)"},
    };
    for (const Case& testCase : refused)
    {
        std::string log, assembly;
        EXPECT_FALSE(build(testCase.className, log, assembly)) << testCase.className;
        EXPECT_NE(log.find(testCase.assembly), std::string::npos) << testCase.assembly << "\n" << log;
    }
}

} // namespace

namespace
{
// The counterpart of ScriptComponentOf(): it accepts only behaviours without a game object and
// compares the behaviour's own name. A component can therefore not be returned in place of a data
// object of the same name. The first match wins, and no match gives null.
MonoBehaviour* ScriptAssetNamed(const DataBuilder& builder, const char* name)
{
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* behaviour = ObjectCastToMonoBehaviour(Object::FindLoaded(entry.instanceID)))
                if (behaviour->GetGameObject() == nullptr && std::string(behaviour->GetName()) == name)
                    return behaviour;
    return nullptr;
}
} // namespace

// Follows one data object through the build: as an object with its fields set, as the target of a
// component's field, and as an entry in the resource list. A second one without fields shows the
// defaults.
TEST_F(ScriptComponentTest, ScriptAssetsAreDataObjectsWithoutAGameObjectThatFieldsNameByTheirName)
{
    TemporaryFolder folder;
    ProjectDescription project;
    WriteTextFile(folder / "S.json", R"({
      "scriptAssets": [{"name": "Harbour", "class": "BuilderTests.Table", "resourcePath": "tables/harbour",
                        "fields": {"count": 7, "label": "quay", "size": [1, 0.5, 0]}},
                       {"name": "Plain", "class": "BuilderTests.Table"}],
      "gameObjects": [{"name": "User", "scripts": [{"class": "BuilderTests.TableUser", "fields": {"table": {"asset": "Harbour"}}}]}]
    })");
    // ResourceManager is added to the global managers because the test looks for "resourcePath" in
    // its container.
    ASSERT_TRUE(ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, R"(["BuilderTestScripts.dll"])",
                                        R"(, {"class": "ResourceManager"})"));
    DataBuilder builder;
    LogCapture log;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    MonoBehaviour* harbour = ScriptAssetNamed(builder, "Harbour");
    ASSERT_NE(harbour, nullptr) << "a data object without a game object";
    EXPECT_EQ(harbour->GetScriptClassName(), "Table");
    EXPECT_EQ(ManagedValueField<int>(harbour->GetInstance(), "count"), 7);
    EXPECT_EQ(ManagedStringField(harbour->GetInstance(), "label"), "quay");
    MonoBehaviour* plain = ScriptAssetNamed(builder, "Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(ManagedValueField<int>(plain->GetInstance(), "count"), 1) << "fields not given keep the constructor's values";
    MonoBehaviour* user = ScriptComponentOf(builder, "User");
    ASSERT_NE(user, nullptr);
    // The component's managed field holds a managed object, so both sides are brought down to
    // instance IDs. Equality means the field points at this very data object and not at another
    // Table.
    EXPECT_EQ(ManagedInstanceID(ManagedObjectField(user->GetInstance(), "table")), harbour->GetInstanceID())
        << "the field names the data object";
    // Only the first file is searched, which is where the manager is expected. The result is
    // carried along with ||, so entries after the match cannot clear it, and path and object have
    // to agree in the same entry.
    bool listed = false;
    for (const BuiltFile::Entry& entry : builder.GetFiles()[0].objects)
        if (auto* resources = dynamic_cast<ResourceManager*>(Object::FindLoaded(entry.instanceID)))
            for (const auto& [path, asset] : resources->GetContainer())
                listed = listed || (path == "tables/harbour" && asset.GetInstanceID() == harbour->GetInstanceID());
    EXPECT_TRUE(listed) << "under its resource path";
}

// The rule is checked from both sides: a component class and a plain class cannot be script
// assets, and the data class that works as an asset in the test above cannot be put on a game
// object.
TEST_F(ScriptComponentTest, ScriptAssetsOfClassesThatAreNotDataObjectsAreRefused)
{
    struct Case
    {
        const char* scene;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"scriptAssets": [{"name": "L", "class": "BuilderTests.Link"}]})",
         "S.json: scriptAssets[0]: script class \"BuilderTests.Link\" cannot be a script asset: it does not derive from "
         "ScriptableObject"},
        {R"({"scriptAssets": [{"name": "N", "class": "BuilderTests.NotABehaviour"}]})",
         "S.json: scriptAssets[0]: script class \"BuilderTests.NotABehaviour\" cannot be a script asset"},
        {R"({"gameObjects": [{"name": "G", "scripts": [{"class": "BuilderTests.Table"}]}]})",
         "script class \"BuilderTests.Table\" cannot be a script component"},
    };
    for (const Case& testCase : cases)
    {
        TemporaryFolder folder;
        ProjectDescription project;
        // Reading succeeds for all rows, since whether a class fits is known only from the
        // compiled assembly, which CreateObjects() consults.
        ASSERT_TRUE(ReadProject(folder, testCase.scene, project)) << testCase.scene;
        LogCapture log;
        {
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << testCase.expected;
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << testCase.expected << "\n" << log.Text();
    }
    // A missing name is different: it shows in the description itself, so it is refused while the
    // project is read, and no builder is involved.
    TemporaryFolder folder;
    WriteTextFile(folder / "S.json", R"({"scriptAssets": [{"class": "BuilderTests.Table"}]})");
    // The project text is written out here because ParseProjectDescription() returns its message
    // in a string, which the test has to inspect; the other cases find theirs in the log.
    const std::string text = R"({"globalManagers": [)" + std::string(kBuilderTestManagers) +
                             R"(], "scriptAssemblies": ["BuilderTestScripts.dll"], "levels": ["S.json"]})";
    ProjectDescription project;
    std::string error;
    EXPECT_FALSE(ParseProjectDescription(text, "Project.json", folder.Path(), project, error));
    EXPECT_NE(error.find("scriptAssets[0]: a script asset needs a \"name\""), std::string::npos) << error;
}

namespace
{
// The effects' forms: a particle driver beside a particle system, and an event on an effect's
// child with its enumerations as integers and its light as a component reference. The engine's
// read of the written behaviours gives the described settings, and the rest keep their defaults.
TEST_F(ScriptComponentTest, AParticleDriverAndAnEffectEventAreWrittenWithTheirSettings)
{
    TemporaryFolder folder;
    ProjectDescription project;
    // Lamp exists only as a target: the event's light is given as a game object id plus the
    // component class Light, so the stored reference has to be to the component. The effect's
    // script sits on the child Flash, not on Effect.
    ASSERT_TRUE(ReadProject(folder, R"({"gameObjects": [
        {"name": "Lamp", "id": "lamp", "components": [{"class": "Light"}]},
        {"name": "Driven", "components": [{"class": "ParticleSystem", "fields": {"playOnAwake": false}}],
         "scripts": [{"class": "ParticleDriver", "fields": {"WaveX": 3, "Amplitude": [2, 1, 1], "Multithreaded": true}}]},
        {"name": "Effect", "children": [{"name": "Flash", "scripts": [{"class": "Ovx.EffectEventComponent", "fields":
            {"EventKind": 2, "CameraEffectType": 4, "StartTime": 0.5, "EventLight": {"ref": "lamp", "component": "Light"}}}]}]}
      ]})", project, R"(["Assembly-CSharp.dll"])"));
    DataBuilder builder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project)) << quiet.Text();
        ASSERT_TRUE(builder.WriteFiles(folder.Path())) << quiet.Text();
    }
    // Finds the built behaviour, reads its stored form into a copy and hands the copy's managed
    // instance to the check. An ASSERT that fails in here leaves only the lambda, so the other
    // behaviour is still examined.
    const auto readBack = [&](const char* name, const std::function<void(MonoObject*)>& check) {
        MonoBehaviour* built = ScriptComponentOf(builder, name);
        ASSERT_NE(built, nullptr) << name;
        size_t fileIndex = 0;
        int32_t pathID = 0;
        ASSERT_TRUE(builder.LocationOf(built->GetInstanceID(), fileIndex, pathID));
        SerializedFile file;
        ASSERT_TRUE(file.OpenFromPath(folder / builder.GetFiles()[fileIndex].fileName, nullptr,
                                      kSerializedFileCacheBlockSize, 2, 0, 0));
        BuiltReferences references(builder, file, fileIndex);
        LogCapture log;
        MonoBehaviour* copy = ReadBack<MonoBehaviour>(file, *file.FindObject(pathID));
        // The check has to run at this point: after the read, while the reference mapping still
        // exists, and before the copy and its instance are destroyed. The instance must not be
        // kept beyond the call.
        check(copy->GetInstance());
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        DestroyObjectNowLocked(copy);
    };
    // WaveX, Amplitude and Multithreaded are in the scene; WaveY and MaxParticles are not, and so
    // show that fields left out keep the class's own values through writing and reading.
    readBack("Driven", [](MonoObject* driver) {
        EXPECT_EQ(ManagedValueField<int>(driver, "WaveX"), 3);
        EXPECT_EQ(ManagedValueField<int>(driver, "WaveY"), 0);
        // The vector is fetched as three floats in a row. Exact comparison works because 2 and 1
        // have exact float forms.
        const auto amplitude = ManagedValueField<std::array<float, 3>>(driver, "Amplitude");
        EXPECT_EQ(amplitude, (std::array<float, 3>{2, 1, 1}));
        EXPECT_TRUE(ManagedValueField<bool>(driver, "Multithreaded"));
        EXPECT_EQ(ManagedValueField<int>(driver, "MaxParticles"), 100000);
    });
    // The scene has a single Light, so the first one found is the lamp. It is sought by class
    // because the builder's entries give instance IDs and not the "lamp" id of the description.
    const int lamp = [&] {
        for (const BuiltFile& file : builder.GetFiles())
            for (const BuiltFile::Entry& entry : file.objects)
                if (Object* object = Object::FindLoaded(entry.instanceID); object != nullptr && object->GetClassID() == Light::kClassID)
                    return object->GetInstanceID();
        return 0;
    }();
    // The enumerations are read as integers, just as the scene gives them. EndTime is not in the
    // scene and keeps its default of -1. The last check compares with the Light's instance ID, so
    // a reference stored to the Lamp game object would fail.
    readBack("Flash", [&](MonoObject* event) {
        EXPECT_EQ(ManagedValueField<int>(event, "EventKind"), 2);
        EXPECT_EQ(ManagedValueField<int>(event, "CameraEffectType"), 4);
        EXPECT_EQ(ManagedValueField<float>(event, "StartTime"), 0.5f);
        EXPECT_EQ(ManagedValueField<float>(event, "EndTime"), -1.0f);
        EXPECT_EQ(ManagedInstanceID(ManagedObjectField(event, "EventLight")), lamp);
    });
}
} // namespace
