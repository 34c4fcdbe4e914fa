/*
 * Builds the sample project and small hand-written scenes with DataBuilder and checks the
 * resulting objects and files. The fixture runs CreateObjects before each of its tests; the
 * objects then live in memory and are reached from a BuiltFile entry through its instance ID and
 * Object::FindLoaded. Tests of the written form call WriteFiles into a temporary folder and read
 * back either with SerializedFile and BuiltReferences or through a PathNamePersistentManager, as
 * the player does. The latter replaces global state, so those tests keep the previous manager and
 * put it back at the end. The failure and skin tests use their own scenes and need no fixture.
 */
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/DataBuilder/FontAssetBuilder.h"
#include "Runtime/Rendering/Font.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/Shader.h"

#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/InputManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Runtime/GraphicsDevice/TextureFormat.h"
#include "Runtime/Scene/Light.h"
#include "Runtime/Scene/RenderSettings.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Tools/DataBuilder/BuiltinTextureBuilder.h"
#include "Runtime/Core/FileUtilities.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Runtime/LoadingEngine/EngineEnvironment.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>

using Vorta::GameObject;

namespace
{
// Gives the path of the sample project below VORTA_SOURCE_DIR, or below the current directory when
// the variable is not set.
std::string ContentProject()
{
    const char* source = getenv("VORTA_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/Content/Project.json";
}

// The project's own content, made into objects once per test.
class DataBuilderTest : public ::testing::Test
{
protected:
    // The script runtime has to run before CreateObjects. A failed ASSERT here ends the set-up and
    // gtest skips the test body, so tests can rely on a project that was built.
    void SetUp() override
    {
        // The content has script components: the builder reads their classes through the runtime.
        ASSERT_TRUE(StartBuilderScriptRuntime());
        std::string error;
        ASSERT_TRUE(ReadProjectDescription(ContentProject(), project, error)) << error;
        LogCapture quiet;
        ASSERT_TRUE(builder.CreateObjects(project));
    }

    // Looks a built file up by name. A missing file is recorded as a failure and an empty one
    // returned, so callers can loop over its objects without a null check; it is static because
    // the reference must outlive the call.
    const BuiltFile& File(const std::string& name)
    {
        const BuiltFile* file = builder.FindFile(name);
        EXPECT_NE(file, nullptr) << name;
        static const BuiltFile kNone;
        return file != nullptr ? *file : kNone;
    }

    // The texture the built-in resource file holds under that local ID, null when none.
    Texture2D* BuiltinTextureOf(int64_t localFileID)
    {
        // In this file an entry's path ID is the resource's fixed local ID. The cast also gives
        // null when the ID belongs to an object that is not a texture.
        for (const BuiltFile::Entry& entry : File("vorta default resources").objects)
            if (entry.pathID == localFileID)
                return ObjectCast<Texture2D>(Object::FindLoaded(entry.instanceID));
        return nullptr;
    }

    // Keeps one class ID per entry, duplicates included, so that std::count can tell how many
    // objects of a class a file has. Each entry's object must still be loaded, as the result of
    // FindLoaded is used directly.
    std::vector<int> ClassesOf(const BuiltFile& file)
    {
        std::vector<int> classes;
        for (const BuiltFile::Entry& entry : file.objects)
            classes.push_back(Object::FindLoaded(entry.instanceID)->GetCachedClassID());
        return classes;
    }

    // Declared before the builder, so it is destroyed after it.
    ProjectDescription project;
    DataBuilder builder;
};

// Checks which files are made, in which order, and which objects each of them holds, then goes
// through the built-in resource file entry by entry.
TEST_F(DataBuilderTest, FilesFollowThePlayersLayout)
{
    std::vector<std::string> names;
    for (const BuiltFile& file : builder.GetFiles())
        names.push_back(file.fileName);
    // The sample's atlas (level 1, one page) has its page in a file of its own.
    EXPECT_EQ(names, (std::vector<std::string>{"mainData", "sharedassets0.assets", "level0", "sharedassets1.assets",
                                               "vorta default resources", "sharedassets1.atlas0.page0.assets"}));

    // mainData holds the global managers together with the scene of level 0, which is why the file
    // called "level0" belongs to level 1.
    const std::vector<int> mainClasses = ClassesOf(File("mainData"));
    // Exactly one of each: a count of 0 would be a missing manager and 2 a duplicate. The last two
    // slots are settings of the scene that shares this file.
    for (int slot : {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                     kQualitySettingsSlot, kResourceManagerSlot, kSceneSettingsSlot, kRenderSettingsSlot})
        EXPECT_EQ(std::count(mainClasses.begin(), mainClasses.end(), ManagerTable::GetClassID(slot)), 1)
            << ManagerTable::GetSlotClassName(slot);
    for (const BuiltFile::Entry& entry : File("mainData").objects)
        if (auto* settings = ObjectCast<BuildSettings>(Object::FindLoaded(entry.instanceID)))
        {
            // The order is part of the contract, since a level's position in this list is its
            // index.
            EXPECT_EQ(settings->levels, (std::vector<std::string>{"Scenes/Start.json", "Scenes/Second.json"}));
        }
    // Level 0's scene: 21 game objects with their transforms (the camera, the sea and its twelve
    // sprites among them) and one with the sample script. The script assets (the sample script's
    // and those of level 1's sea atlas, score font and clip library) are level 0's shared assets:
    // the scene's file is read with instance IDs of its own.
    EXPECT_EQ(std::count(mainClasses.begin(), mainClasses.end(), GameObject::kClassID), 21);
    // The same number as the game objects above, as each has exactly one transform.
    EXPECT_EQ(std::count(mainClasses.begin(), mainClasses.end(), Transform::kClassID), 21);
    EXPECT_EQ(std::count(mainClasses.begin(), mainClasses.end(), 114), 1);
    EXPECT_EQ(std::count(mainClasses.begin(), mainClasses.end(), 115), 0);
    const std::vector<int> sharedClasses = ClassesOf(File("sharedassets0.assets"));
    EXPECT_EQ(std::count(sharedClasses.begin(), sharedClasses.end(), 115), 4);

    // Path ID 1 of a shared-assets file is its preload data, made before or after the scripts.
    for (const char* shared : {"sharedassets0.assets", "sharedassets1.assets"})
    {
        const BuiltFile& file = File(shared);
        // Looked up by ID and not by position, because the order of the entries does not have to
        // follow their path IDs.
        const auto first = std::find_if(file.objects.begin(), file.objects.end(),
                                        [](const BuiltFile::Entry& entry) { return entry.pathID == 1; });
        ASSERT_NE(first, file.objects.end()) << shared;
        EXPECT_EQ(Object::FindLoaded(first->instanceID)->GetCachedClassID(), 150) << shared;
    }

    // The built-in shaders whose role a project shader fills carry its text and name; the others
    // have no path that draws with them and stay out of the file.
    const std::map<std::string, std::string> projectShaders = {
        {"Camera-DepthTexture.shader", "Hidden/Camera-DepthTexture"},
        {"Camera-DepthNormalTexture.shader", "Hidden/Camera-DepthNormalTexture"},
        {"Internal-BlitCopy.shader", "Hidden/BlitCopy"},
        {"Font.shader", "GUI/Text Shader"},
        {"Sprites-Default.shader", "Sprites/Default"},
        {"Internal-GUITexture.shader", "Vorta/GUI"},
        {"Internal-GUITextureClip.shader", "Hidden/Internal-GUITextureClip"},
        {"Internal-GUITextureClipText.shader", "Hidden/Internal-GUITextureClipText"},
        {"Internal-GUITextureBlit.shader", "Hidden/Internal-GUITextureBlit"},
        {"Internal-PrePassLighting.shader", "Hidden/Internal-PrePassLighting"},
        {"Internal-CombineDepthNormals.shader", "Hidden/Internal-CombineDepthNormals"},
        {"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows"},
        {"Internal-Halo.shader", "Hidden/Internal-Halo"},
        {"Internal-Flare.shader", "Hidden/Internal-Flare"},
    };
    const BuiltFile& resources = File("vorta default resources");
    size_t expected = 0;
    // Goes through the definitions and counts those that must be present. Together with the size
    // check after the loop this works both ways: nothing is missing, and nothing undefined has
    // slipped in.
    for (const BuiltinResourceDefinition& definition : GetBuiltinResourceDefinitions())
    {
        auto found = std::find_if(resources.objects.begin(), resources.objects.end(),
                                  [&](const BuiltFile::Entry& entry) { return entry.pathID == definition.localFileID; });
        // A shader without a project counterpart must be absent, so it is left out of the count
        // and the checks below are skipped.
        if (std::string(definition.className) == "Shader" && !projectShaders.count(definition.name))
        {
            EXPECT_EQ(found, resources.objects.end()) << definition.name;
            continue;
        }
        ++expected;
        // The iterator is dereferenced on the next line, so a missing resource has to end the test
        // here.
        ASSERT_NE(found, resources.objects.end()) << definition.name;
        Object* object = Object::FindLoaded(found->instanceID);
        if (auto* shader = ObjectCast<Shader>(object))
        {
            // at() finds its entry because shader definitions that are not in the map have already
            // left the loop. The text's own name is expected here, such as "GUI/Text Shader" for
            // Font.shader.
            EXPECT_EQ(shader->GetShaderName(), projectShaders.at(definition.name));
            EXPECT_FALSE(shader->GetScript().empty()) << definition.name;
            EXPECT_TRUE(shader->IsSupported()) << definition.name;
        }
        EXPECT_STREQ(object->GetClassName(), definition.className);
        // Components take their game object's name; the detached script component has none. The
        // stored name is compared: a shader reports the name its text gives instead.
        if (object->IsDerivedFromClass(130))
        {
            // The cast is valid only after the class check above. For Font.shader the stored name
            // is "Font.shader", although GetShaderName reports "GUI/Text Shader".
            EXPECT_STREQ(static_cast<NamedObject*>(object)->GetInternedName().c_str(), definition.name);
        }
    }
    EXPECT_EQ(resources.objects.size(), expected);

    // "Arial.ttf": a dynamic font of Liberation Sans with the built-in atlas texture and the
    // material of the font shader.
    auto builtin = [&](int32_t localFileID) {
        for (const BuiltFile::Entry& entry : resources.objects)
            if (entry.pathID == localFileID)
                return Object::FindLoaded(entry.instanceID);
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type requires.
        return static_cast<Object*>(nullptr);
    };
    auto* font = ObjectCast<Font>(builtin(10102));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->IsDynamic());
    EXPECT_EQ(font->GetFontSize(), 16);
    // 0.905 * 16 = 14.48, which rounds to 14.
    EXPECT_EQ(font->GetAscent(), 14.0f); // 0.905 em of 16 pixels, rounded
    EXPECT_EQ(font->GetFontNames(), std::vector<std::string>{"Arial"});
    std::vector<uint8_t> liberation;
    ASSERT_TRUE(ReadFontFile(kBuiltinFontFile, liberation));
    // The font file is embedded whole, byte for byte, as a dynamic font needs its outlines at run
    // time.
    EXPECT_TRUE(font->GetFontData() == liberation);
    // Pointers are compared, not contents: the font, its texture, its material and the material's
    // shader must refer to the very objects stored in this file, not to equal copies.
    EXPECT_EQ(static_cast<Object*>(font->GetTexture()), builtin(10103));
    ASSERT_EQ(static_cast<Object*>(font->GetMaterial()), builtin(10100));
    EXPECT_EQ(static_cast<Object*>(font->GetMaterial()->GetShader()), builtin(10101));
}

// The built-in "Arial.ttf" carries its face's kerning pairs, sorted, at its size, unrounded (the
// values against FreeType's: FontAssetTests.cpp).
TEST_F(DataBuilderTest, TheBuiltInFontCarriesItsFacesKerningPairs)
{
    Font* font = nullptr;
    for (const BuiltFile::Entry& entry : File("vorta default resources").objects)
        if (entry.pathID == 10102)
            font = ObjectCast<Font>(Object::FindLoaded(entry.instanceID));
    ASSERT_NE(font, nullptr);
    // The entries are a sorted list of pairs, the key in "first" and the offset in "second" place
    // of each entry.
    const std::vector<KerningValues::Entry>& entries = font->GetKerningValues().entries;
    ASSERT_FALSE(entries.empty());
    // Strictly less, so a pair that occurs twice fails just like one out of order.
    for (size_t i = 1; i < entries.size(); ++i)
        ASSERT_LT(entries[i - 1].first, entries[i].first) << "pair " << i << " is out of order";
    float offset = 0;
    ASSERT_TRUE(font->GetKerningValues().Find('A', 'V', offset));
    // -152 * 16 / 2048 = -1.1875, a value a float holds exactly, so it can be compared without a
    // tolerance. Rounded to whole pixels it would be -1.
    EXPECT_EQ(offset, -1.1875f); // -152 units of 2048 at 16 pixels
}

// The authorization dialog's icon is drawn by the builder: a yellow triangle standing on its base
// with a dark mark down its middle, transparent around it.
TEST_F(DataBuilderTest, TheBuiltWarningSignIsAYellowTriangleWithADarkMark)
{
    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // The sign is examined on the builder's own object after the files were written, not on a copy
    // read from disk.
    Texture2D* sign = BuiltinTextureOf(10411);
    ASSERT_NE(sign, nullptr);
    constexpr int kSize = 32;
    ASSERT_EQ(sign->GetDataWidth(), kSize);
    ASSERT_EQ(sign->GetDataHeight(), kSize);
    ASSERT_EQ(sign->GetTextureFormat(), kTexFormatRGBA32);
    const uint8_t* texels = sign->GetRawImageData();
    // Four bytes a texel, with row 0 at the bottom of the picture: (6, 3) starts at byte 4 * (3 *
    // 32 + 6) = 408.
    auto at = [texels](int x, int y) { return texels + 4 * (y * kSize + x); };
    struct Case
    {
        const char* where;
        int x, y;
        int r, g, b, a;
    };
    // The points are chosen on either side of each edge. (4, 28) is empty although (6, 3) is
    // yellow, because the triangle narrows towards the top, and (16, 9) is the yellow gap that
    // separates the dot at row 6 from the bar at row 16.
    const Case cases[] = {
        {"bottom left corner", 0, 0, 0, 0, 0, 0},
        {"top left corner", 0, kSize - 1, 0, 0, 0, 0},
        {"beside the apex", 4, 28, 0, 0, 0, 0},
        {"the base's left part", 6, 3, 250, 200, 30, 255},
        {"inside, beside the mark", 12, 10, 250, 200, 30, 255},
        {"the mark's bar", 16, 16, 24, 24, 24, 255},
        {"the mark's dot", 16, 6, 24, 24, 24, 255},
        {"between bar and dot", 16, 9, 250, 200, 30, 255},
    };
    for (const Case& c : cases)
    {
        const uint8_t* texel = at(c.x, c.y);
        // The bytes are widened to int so that a mismatch is printed as numbers and not as
        // characters.
        EXPECT_EQ((std::vector<int>{texel[0], texel[1], texel[2], texel[3]}), (std::vector<int>{c.r, c.g, c.b, c.a})) << c.where;
    }
    // The width is even, so the axis lies between columns 15 and 16: column 0 pairs with 31 and
    // column 15 with 16. The dark mark therefore has to cover both middle columns alike.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize / 2; ++x)
            EXPECT_EQ(std::memcmp(at(x, y), at(kSize - 1 - x, y), 4), 0) << "mirrored at (" << x << ", " << y << ")";
}

// The built-in resource file carries the soft cookie the builder draws; the player's lookup
// finds it there, and a spot light of a scene without a cookie of its own lights through it.
TEST_F(DataBuilderTest, SpotLightsOfASceneWithoutACookieLightThroughTheBuiltSoftCookie)
{
    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    Texture2D* made = BuiltinTextureOf(10001);
    ASSERT_NE(made, nullptr);
    constexpr int kSize = 64;
    ASSERT_EQ(made->GetDataWidth(), kSize);
    ASSERT_EQ(made->GetDataHeight(), kSize);
    ASSERT_EQ(made->GetTextureFormat(), kTexFormatAlpha8);
    // Alpha8 has one byte a texel, so row * kSize + column is already the byte offset.
    const uint8_t* texels = made->GetRawImageData();
    // Full at the centre, nothing on the border, half way down at half the radius (between texels 47 and 48), never rising
    // outwards, the same in every direction.
    EXPECT_EQ(texels[32 * kSize + 32], 255);
    // Covers all four sides; the corners are simply visited twice.
    for (int i = 0; i < kSize; ++i)
        for (int edge : {0, kSize - 1})
        {
            EXPECT_EQ(texels[edge * kSize + i], 0) << "row " << edge << ", column " << i;
            EXPECT_EQ(texels[i * kSize + edge], 0) << "column " << edge << ", row " << i;
        }
    // The centre lies between texels 31 and 32, so the middle of texel 47 is 15.5 away and that of
    // texel 48 is 16.5. Half the radius, 16, falls between them, and the value 128 must be crossed
    // there.
    EXPECT_GE(texels[32 * kSize + 47], 128);
    EXPECT_LE(texels[32 * kSize + 48], 128);
    for (int x = 33; x < kSize; ++x)
    {
        EXPECT_LE(texels[32 * kSize + x], texels[32 * kSize + x - 1]) << x;
        // Compares the row going right from the centre with the column going towards row 0. Texel
        // 33 pairs with row 30, both 1.5 from the centre, and texel 63 pairs with row 0.
        EXPECT_EQ(texels[32 * kSize + x], texels[(kSize - 1 - x) * kSize + 32]) << x;
    }
    // A copy of the builder's texels, kept for comparison with those that come back from the file.
    const std::vector<uint8_t> madeTexels(texels, texels + kSize * kSize);

    // The player's way to the file: its path remapped into the Data folder.
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    auto* files = new PathNamePersistentManager(2);
    // The remap has to be in place before the first lookup, since the built-in path is only a name
    // and the file lies in the temporary folder.
    files->SetPathRemap(kBuiltinResourceFilePath, folder / "vorta default resources");
    // Registers the built-in resources again for the manager now in use. The same call at the end
    // of the test does this for the previous one.
    ResourceManager::RegisterBuiltinResources();
    auto* soft = ObjectCast<Texture2D>(ResourceManager::GetBuiltinResource(Texture2D::kClassID, "Soft.psd"));
    ASSERT_NE(soft, nullptr);
    // Equal contents but another object: without this check the lookup could have found the
    // builder's own texture in memory, and the file would not have been tested.
    EXPECT_NE(soft, made) << "read from the built file";
    ASSERT_EQ(soft->GetDataWidth(), kSize);
    ASSERT_EQ(soft->GetTextureFormat(), kTexFormatAlpha8);
    ASSERT_NE(soft->GetRawImageData(), nullptr);
    EXPECT_TRUE(std::equal(madeTexels.begin(), madeTexels.end(), soft->GetRawImageData()));
    // With a border of zeros, clamping keeps the light dark outside the cookie, where a repeating
    // texture would show it again.
    EXPECT_EQ(soft->GetSettingsForEdit().m_WrapMode, kTexWrapClamp);

    // The render settings are a global slot as well, so the present occupant is kept for the end.
    Object* previousSettings = ManagerTable::GetManager(kRenderSettingsSlot);
    auto* settings = static_cast<RenderSettings*>(
        Object::CreateByClassID(RenderSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The new settings are reset and woken before they go into the slot, so the light never meets
    // half-initialised ones.
    ResetAndAwakeNewObject(*settings);
    ManagerTable::SetManager(kRenderSettingsSlot, settings);
    GameObject* holder = CreateGameObjectWithComponents("Spot", {"Transform"});
    auto* light = static_cast<Light*>(AddComponentByClassName(*holder, "Light", nullptr));
    ASSERT_NE(light, nullptr);
    light->SetType(kSpotLight);
    EXPECT_EQ(light->GetLightTextureInstanceID(), soft->GetInstanceID());
    // A scene cookie of its own comes first.
    settings->SetSpotCookieInstanceID(made->GetInstanceID());
    // Setting the type once more makes the light choose its texture again, this time with the
    // scene's cookie in place.
    light->SetType(kSpotLight);
    EXPECT_EQ(light->GetLightTextureInstanceID(), made->GetInstanceID());

    // Taken down in reverse: the light goes while its settings are still in the slot, and the slot
    // gets its old occupant before the settings are destroyed, so it never points at a dead
    // object. The loaded texture goes before the manager that read it.
    DestroyObjectImmediateChecked(holder, true);
    ManagerTable::SetManager(kRenderSettingsSlot, previousSettings);
    DestroyObjectImmediateChecked(settings, true);
    DestroyObjectNow(soft);
    delete files;
    SetPersistentManager(previous);
    ResourceManager::RegisterBuiltinResources();
}

// The player's built-in shader lookup finds the project's shaders in the built file, parsed from
// their stored text and drawing with their own passes, not the error shader's magenta.
TEST_F(DataBuilderTest, BuiltinShadersLoadFromTheBuiltFileWithTheProjectsText)
{
    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    auto* files = new PathNamePersistentManager(2);
    files->SetPathRemap(kBuiltinResourceFilePath, folder / "vorta default resources");
    {
        // Relative paths start in the output folder while this block lasts. The block ends before
        // the manager is deleted, so the folder and the log capture are released first.
        BaseFolderScope base(folder.Path());
        LogCapture log;
        ResourceManager::RegisterBuiltinResources();
        // The lookup goes by resource name, while the shader reports the name in its own text, so
        // a match shows that the stored text was really parsed.
        const std::map<std::string, std::string> names = {{"Sprites-Default.shader", "Sprites/Default"},
                                                          {"Font.shader", "GUI/Text Shader"},
                                                          {"Internal-BlitCopy.shader", "Hidden/BlitCopy"}};
        std::vector<Shader*> loaded;
        for (const auto& [lookup, name] : names)
        {
            auto* shader = ResourceManager::GetBuiltinResource<Shader>(lookup);
            ASSERT_NE(shader, nullptr) << lookup;
            EXPECT_TRUE(shader->IsSupported()) << lookup;
            EXPECT_EQ(shader->GetShaderName(), name);
            loaded.push_back(shader);
        }
        // Checked once after all the shaders were loaded, because any of them could have logged
        // it. The log text is added to explain a failure.
        EXPECT_FALSE(log.AnyMessageContains("Unsupported")) << log.Text();
        // These were loaded by this test and must go before the manager they came from.
        for (Shader* shader : loaded)
            DestroyObjectNow(shader);
    }
    delete files;
    SetPersistentManager(previous);
    ResourceManager::RegisterBuiltinResources();
}

// Roots and children are expected in the order the scene describes them, so the checks can address
// them by index. The tree adds up to the 21 game objects of level 0: World with 2 children, Pivot
// with 2, three more roots, and Sea with 12.
TEST_F(DataBuilderTest, ObjectsCarryTheDescribedHierarchyAndPlacement)
{
    // Roots 0 to 4 are read below, so the test may only go on with exactly five.
    ASSERT_EQ(builder.GetLevelRoots()[0].size(), 5u);
    auto* world = ObjectCast<GameObject>(Object::FindLoaded(builder.GetLevelRoots()[0][0]));
    ASSERT_NE(world, nullptr);
    EXPECT_STREQ(world->GetName(), "World");
    Transform* worldTransform = world->GetTransform();
    ASSERT_EQ(worldTransform->GetChildrenCount(), 2u);
    Transform* pivot = worldTransform->GetChild(1);
    EXPECT_STREQ(pivot->GetGameObject()->GetName(), "Pivot");
    // The rotation is held as a quaternion, so 45 degrees come back from the conversion with a
    // small error and need a tolerance.
    EXPECT_NEAR(pivot->GetLocalEulerAngles().y, 45.0F, 1e-3F);
    ASSERT_EQ(pivot->GetChildrenCount(), 2u);
    Transform* counterweight = pivot->GetChild(1);
    EXPECT_EQ(counterweight->GetGameObject()->GetLayer(), 8u);
    EXPECT_EQ(counterweight->GetLocalScale(), Vector3f(2, 2, 2));
    // The link has to hold in both directions: child of the pivot, and pivot as parent.
    EXPECT_EQ(counterweight->GetParent(), pivot);

    auto* runner = ObjectCast<GameObject>(Object::FindLoaded(builder.GetLevelRoots()[0][1]));
    EXPECT_STREQ(runner->GetName(), "Runner");
    // The transform takes place 0, so the script is the component at place 1.
    ASSERT_EQ(runner->GetComponentCount(), 2u);
    EXPECT_EQ(runner->GetComponentClassIDAt(1), 114);
    auto* spare = ObjectCast<GameObject>(Object::FindLoaded(builder.GetLevelRoots()[0][2]));
    // This is the object's own flag, independent of its parents. World is checked next to it to
    // show that active is what the other objects get.
    EXPECT_FALSE(spare->IsSelfActive());
    EXPECT_TRUE(world->IsSelfActive());
    auto* camera = ObjectCast<GameObject>(Object::FindLoaded(builder.GetLevelRoots()[0][3]));
    EXPECT_STREQ(camera->GetName(), "Main Camera");
    auto* sea = ObjectCast<GameObject>(Object::FindLoaded(builder.GetLevelRoots()[0][4]));
    EXPECT_STREQ(sea->GetName(), "Sea");
    EXPECT_EQ(sea->GetTransform()->GetChildrenCount(), 12u);
}

// The ResourceManager sits in mainData while the asset it lists sits in a shared-assets file, so
// the reference between them has to cross files.
TEST_F(DataBuilderTest, SharedAssetsAreListedByTheResourceManagerAcrossFiles)
{
    ResourceManager* resources = nullptr;
    for (const BuiltFile::Entry& entry : File("mainData").objects)
        if (auto* found = ObjectCast<ResourceManager>(Object::FindLoaded(entry.instanceID)))
            resources = found;
    ASSERT_NE(resources, nullptr);
    auto range = resources->GetPathRange("Markers/Marker");
    // An empty range means the path is unknown. The test must stop then, since the first entry is
    // dereferenced below.
    ASSERT_NE(range.first, range.second);
    size_t fileIndex = 0;
    int32_t pathID = 0;
    // Translates a live object back into the file it was assigned to and its path ID there.
    ASSERT_TRUE(builder.LocationOf(range.first->second.GetInstanceID(), fileIndex, pathID));
    EXPECT_EQ(builder.GetFiles()[fileIndex].fileName, "sharedassets0.assets");
    // The marker (its transform, its child and the child's transform), level 1's sea atlas, score
    // font and clip library (each their transform and behaviour) list their hierarchies.
    ASSERT_EQ(resources->GetDependentAssets().size(), 5u);
    for (const ResourceManager_Dependency& entry : resources->GetDependentAssets())
        if (entry.m_Object == range.first->second)
        {
            EXPECT_EQ(entry.m_Dependencies.size(), 3u);
        }
}

// Reads each written file without the engine's manager and compares every game object and
// transform with the live original it was written from.
TEST_F(DataBuilderTest, EveryGameObjectAndTransformReadsBackFieldForField)
{
    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // Counts the comparisons, so that the test cannot pass by having found nothing to compare.
    size_t compared = 0;
    for (size_t fileIndex = 0; fileIndex < builder.GetFiles().size(); ++fileIndex)
    {
        const BuiltFile& built = builder.GetFiles()[fileIndex];
        SerializedFile file;
        ASSERT_TRUE(file.OpenFromPath(folder / built.fileName, nullptr, kSerializedFileCacheBlockSize, 2, 0, 0))
            << built.fileName;
        // Equal sizes here, and a successful search for each entry below, mean that the file has
        // no object the builder does not know about.
        ASSERT_EQ(file.GetObjectTable().size(), built.objects.size());
        // As long as this lives, references read from the file come back as instance IDs of the
        // builder's own objects. It depends on the file's index, so each file needs a new one.
        BuiltReferences references(builder, file, fileIndex);
        for (const BuiltFile::Entry& entry : built.objects)
        {
            const SerializedObjectInfo* info = file.FindObject(entry.pathID);
            ASSERT_NE(info, nullptr);
            Object* original = Object::FindLoaded(entry.instanceID);
            EXPECT_EQ(info->classID, original->GetCachedClassID());
            if (auto* gameObject = ObjectCast<GameObject>(original))
            {
                // The copy is a second object beside the original and belongs to this test, which
                // has to destroy it.
                GameObject* copy = ReadBack<GameObject>(file, *info);
                EXPECT_STREQ(copy->GetName(), gameObject->GetName());
                EXPECT_EQ(copy->GetLayer(), gameObject->GetLayer());
                EXPECT_EQ(copy->GetTag(), gameObject->GetTag());
                EXPECT_EQ(copy->IsSelfActive(), gameObject->IsSelfActive());
                ASSERT_EQ(copy->GetComponentCount(), gameObject->GetComponentCount());
                for (size_t i = 0; i < copy->GetComponentCount(); ++i)
                {
                    EXPECT_EQ(copy->GetComponentClassIDAt(i), gameObject->GetComponentClassIDAt(i));
                    // The ID is taken from the copy's container and compared with the original's
                    // component, so it tests the reference itself and not just the component's
                    // class.
                    EXPECT_EQ(copy->GetComponentContainerInternal()[i].component.GetInstanceID(),
                              gameObject->GetComponentAt(i)->GetInstanceID());
                }
                // The copy's entries name the components of the original. They are removed first
                // so that destroying the copy leaves the builder's objects alone.
                copy->GetComponentContainerInternal().clear();
                DestroyObjectNowLocked(copy);
                ++compared;
            }
            else if (auto* transform = ObjectCast<Transform>(original))
            {
                Transform* copy = ReadBack<Transform>(file, *info);
                // Compared without tolerance: the floats are written and read back unchanged.
                EXPECT_EQ(copy->GetLocalPosition(), transform->GetLocalPosition());
                EXPECT_EQ(copy->GetLocalRotation(), transform->GetLocalRotation());
                EXPECT_EQ(copy->GetLocalScale(), transform->GetLocalScale());
                EXPECT_EQ(copy->GetGameObjectInstanceID(), transform->GetGameObject()->GetInstanceID());
                ASSERT_EQ(copy->GetChildrenCount(), transform->GetChildrenCount());
                DestroyObjectNowLocked(copy);
                ++compared;
            }
        }
    }
    // 29 game objects in the content (the sea atlas, the score font and the clip library among
    // them), each with its transform.
    EXPECT_EQ(compared, 58u);
}

// Covers a mesh read from an OBJ file and one described in JSON with compression, both as they
// come back from the written file.
TEST_F(DataBuilderTest, MeshesAreWrittenFromTheirDescriptionsAndObjFilesAndLoadBack)
{
    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    // BuiltReferences wants the file's index and not its name, hence the search.
    size_t fileIndex = 0;
    for (size_t i = 0; i < builder.GetFiles().size(); ++i)
        if (builder.GetFiles()[i].fileName == "sharedassets0.assets")
            fileIndex = i;
    SerializedFile file;
    ASSERT_TRUE(file.OpenFromPath(folder / "sharedassets0.assets", nullptr, kSerializedFileCacheBlockSize, 2, 0, 0));
    BuiltReferences references(builder, file, fileIndex);
    std::map<std::string, Mesh*> meshes;
    for (const BuiltFile::Entry& entry : builder.GetFiles()[fileIndex].objects)
        if (const SerializedObjectInfo* info = file.FindObject(entry.pathID); info->classID == Mesh::kClassID)
        {
            Mesh* mesh = ReadBack<Mesh>(file, *info);
            // Keyed by name, so the three meshes need three different names to be counted as
            // three.
            meshes[mesh->GetName()] = mesh;
        }
    ASSERT_EQ(meshes.size(), 3u);

    // The OBJ's six corners by (v, vt, vn), its quad fanned into two triangles.
    Mesh& fish = *meshes["Fish"];
    EXPECT_EQ(fish.GetVertexCount(), 6u);
    std::vector<uint32_t> triangles;
    fish.GetTriangles(triangles);
    // Corners 0 to 3 are the quad, split into (0, 1, 2) and (0, 2, 3). The separate triangle
    // shares corner 2 and adds 4 and 5, which makes six corners in place of seven.
    EXPECT_EQ(triangles, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 2, 4, 5}));
    // GetUV fills the caller's buffer, so it must already have room for all six vertices.
    std::vector<Vector2f> uv(6);
    fish.GetUV(0, uv.data());
    EXPECT_EQ(uv[4], Vector2f(0.0F, 0.9F));
    // An extent is half the size, so the fish measures 2 by 1 and is flat.
    EXPECT_EQ(fish.GetBounds().m_Extent, Vector3f(1.0F, 0.5F, 0.0F));

    // The tile is stored compressed: colours exact, positions within their 20-bit steps.
    Mesh& tile = *meshes["Tile"];
    EXPECT_EQ(tile.GetMeshCompression(), 1);
    ASSERT_EQ(tile.GetVertexCount(), 4u);
    std::vector<ColorRGBA32> colors(4);
    tile.GetColors32(colors.data());
    EXPECT_EQ(colors[1], ColorRGBA32(255, 0, 0, 255));
    std::vector<Vector3f> positions(4);
    tile.GetVertices(positions.data());
    // For a range of 1 a 20-bit step is about 0.000001, well within the tolerance of 0.00001.
    EXPECT_NEAR(positions[2].x, 1.0F, 1e-5F);
    // The meshes that were read back belong to the test, not to the builder.
    for (auto& [name, mesh] : meshes)
        DestroyObjectNowLocked(mesh);

    ResourceManager* resources = nullptr;
    for (const BuiltFile::Entry& entry : File("mainData").objects)
        if (auto* found = ObjectCast<ResourceManager>(Object::FindLoaded(entry.instanceID)))
            resources = found;
    ASSERT_NE(resources, nullptr);
    auto range = resources->GetPathRange("meshes/fish");
    EXPECT_NE(range.first, range.second);
}

// Each case is a project that parses well but cannot be built. CreateObjects must fail, log the
// reason with the entry it concerns, and leave no game object behind.
TEST(DataBuilderFailureTest, DescriptionsTheEngineCannotBuildAreRefused)
{
    struct Case
    {
        // Null selects the standard project: the managers listed below and one level, but no
        // ResourceManager.
        const char* project;
        const char* scene;
        // A part of the log text that must appear.
        const char* expected;
    };
    // With these managers present a case gets past the global checks, so it fails on its scene and
    // not on a missing manager.
    const std::string managers = R"({"class": "PlayerSettings"}, {"class": "InputManager"}, {"class": "BuildSettings"},
                                    {"class": "GraphicsSettings"}, {"class": "QualitySettings"})";
    // The table keeps only c_str() pointers into this string, so it has to stay alive and
    // unchanged as long as the cases are used.
    const std::string withResources =
        R"({"globalManagers": [)" + managers + R"(, {"class": "ResourceManager"}], "levels": ["S.json"]})";
    // In the case of the refused triangles, index 2 asks for a third vertex where there are two.
    // In the last case the mesh is the one reported although it stands first in the text, because
    // shared assets claim their resource paths before meshes do.
    const Case cases[] = {
        {R"({"globalManagers": [{"class": "InputManager"}], "levels": ["S.json"]})", "{}",
         "globalManagers: the player cannot start without a PlayerSettings"},
        {R"({"globalManagers": [{"class": "NoSuchManager"}], "levels": ["S.json"]})", "{}",
         "globalManagers: manager class \"NoSuchManager\" is not a class of this engine"},
        {R"({"globalManagers": [{"class": "RenderSettings"}], "levels": ["S.json"]})", "{}",
         "globalManagers: \"RenderSettings\" is not a global manager"},
        {nullptr, R"({"managers": [{"class": "TimeManager"}]})", "S.json: managers: \"TimeManager\" is not a level manager"},
        {nullptr, R"({"gameObjects": [{"name": "A", "components": ["Transform"]}]})",
         "S.json: gameObjects[0]: Can't add component 'Transform' to A because such a component is already added"},
        {nullptr, R"({"gameObjects": [{"name": "A", "components": ["Nothing"]}]})",
         "S.json: gameObjects[0]: Can't add component because class 'Nothing' doesn't exist!"},
        {nullptr, R"({"sharedAssets": [{"name": "A", "resourcePath": "a"}]})",
         "S.json: sharedAssets[0] has a resource path but the project has no ResourceManager"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [0, 1, 2]}]})",
         "S.json: meshes[0]: the triangles were refused"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0]], "uv": [[0, 0], [1, 1]], "triangles": []}]})",
         "S.json: meshes[0]: \"uv\" has 2 entries for 1 vertices"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0], [1, 0, 0]], "tangents": [[1, 0, 0, 1]], "triangles": []}]})",
         "S.json: meshes[0]: \"tangents\" has 1 entries for 2 vertices"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0]], "triangles": [],
                                 "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0, 0, 0]}, {"w": [1, 0, 0, 0], "i": [0, 0, 0, 0]}]}]})",
         "S.json: meshes[0]: \"boneWeights\" has 2 entries for 1 vertices"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0]], "triangles": [], "boneNameHashes": [1, 2],
                                 "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]]}]})",
         "S.json: meshes[0]: \"boneNameHashes\" has 2 entries for 1 bind poses"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0]], "triangles": [],
                                 "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0, 0, 0]}]}]})",
         "S.json: meshes[0].boneWeights: bone weights need \"bindposes\", one a bone"},
        // A zero weight's index counts.
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [],
                                 "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0, 0, 0]}, {"w": [1, 0, 0, 0], "i": [0, 0, 1, 0]}],
                                 "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]]}]})",
         "S.json: meshes[0].boneWeights[1].i[2]: bone 1 is not below the bind-pose count 1"},
        {nullptr, R"({"meshes": [{"name": "M", "vertices": [[0, 0, 0], [1, 0, 0]], "triangles": [],
                                 "blendShapes": [{"name": "Up", "frames": [{"weight": 100, "vertices": [{"index": 1}, {"index": 2}]}]}]}]})",
         "S.json: meshes[0].blendShapes[0].frames[0].vertices[1].index: vertex 2 is not below the vertex count 2"},
        {nullptr, R"({"fonts": [{"name": "F", "file": "none.ttf"}]})", "S.json: fonts[0]: cannot read the font file"},
        {nullptr, R"({"fonts": [{"name": "F", "system": "truetype/dejavu/DejaVuSans.ttf", "material": "M"}]})",
         "S.json: fonts[0]: the scene has no material named \"M\""},
        {nullptr, R"({"gameObjects": [{"name": "A", "components": [{"class": "TextMesh", "fields": {"font": "F"}}]}]})",
         "names no font of this scene (\"F\")"},
        {nullptr, R"({"gameObjects": [{"name": "A", "components": [{"class": "TextMesh", "fields": {"anchor": 9}}]}]})",
         "expects a whole number from 0 to 8"},
        // One resource path finds one asset.
        {withResources.c_str(), R"({"sharedAssets": [{"name": "A", "resourcePath": "a"}, {"name": "B", "resourcePath": "a"}]})",
         "S.json: sharedAssets[1]: the resource path \"a\" is already that of S.json: sharedAssets[0]"},
        {withResources.c_str(), R"({"meshes": [{"name": "M", "resourcePath": "a", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]],
                                   "triangles": [0, 1, 2]}], "sharedAssets": [{"name": "A", "resourcePath": "a"}]})",
         "S.json: meshes[0]: the resource path \"a\" is already that of S.json: sharedAssets[0]"},
    };
    for (const Case& testCase : cases)
    {
        // A new folder for each case, so no scene is left over from the case before.
        TemporaryFolder folder;
        FILE* scene = fopen((folder / "S.json").c_str(), "wb");
        fputs(testCase.scene, scene);
        fclose(scene);
        const std::string projectText = testCase.project != nullptr
                                            ? std::string(testCase.project)
                                            : R"({"globalManagers": [)" + managers + R"(], "levels": ["S.json"]})";
        ProjectDescription project;
        std::string error;
        // The parser must accept the project, which shows that the refusal comes from the builder.
        ASSERT_TRUE(ParseProjectDescription(projectText, "Project.json", folder.Path(), project, error)) << error;
        LogCapture log;
        {
            // The block destroys the builder before the objects are counted below; the message was
            // captured outside it and remains available.
            DataBuilder builder;
            EXPECT_FALSE(builder.CreateObjects(project)) << testCase.expected;
        }
        EXPECT_TRUE(log.Contains(testCase.expected)) << log.Text();
        EXPECT_EQ(Object::FindObjectsOfType(GameObject::kClassID, nullptr, 0), 0u) << "the builder cleans up";
    }
}

// Follows tangents, bone weights, bind poses, bone hashes and blend shapes from the JSON to the
// built mesh, without writing any file.
TEST(DataBuilderSkinTest, TheSkinKeysOfAMeshReachTheBuiltMesh)
{
    TemporaryFolder folder;
    {
        // The stream is closed at the end of this block, which puts the text on disk before the
        // scene is read.
        std::ofstream scene(folder / "S.json");
        // Three vertices; the second frame of "Smile" moves normals and tangents, the first only
        // positions. The bind pose translates by (1, 2, 3), given column by column.
        scene << R"({"meshes": [{"name": "Arm", "vertices": [[0, 0, 0], [1, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2],
            "normals": [[0, 0, 1], [0, 0, 1], [0, 0, 1]], "uv": [[0, 0], [1, 0], [0, 1]],
            "tangents": [[1, 0, 0, 1], [1, 0, 0, -1], [0, 1, 0, 1]],
            "boneWeights": [{"w": [1, 0, 0, 0], "i": [0, 0, 0, 0]}, {"w": [0.6, 0.4, 0, 0], "i": [0, 1, 0, 0]},
                            {"w": [0, 1, 0, 0], "i": [0, 1, 0, 0]}],
            "bindposes": [[1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1], [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]],
            "boneNameHashes": [11, 4294967295],
            "blendShapes": [{"name": "Smile", "frames": [
                {"weight": 50, "vertices": [{"index": 2, "dv": [0, 0.5, 0]}]},
                {"weight": 100, "vertices": [{"index": 0, "dv": [0, 0, 1], "dn": [1, 0, 0]}, {"index": 1, "dt": [0, 1, 0]}]}]}]}]})";
    }
    const std::string managers = R"({"class": "PlayerSettings"}, {"class": "InputManager"}, {"class": "BuildSettings"},
                                    {"class": "GraphicsSettings"}, {"class": "QualitySettings"})";
    ProjectDescription project;
    std::string error;
    ASSERT_TRUE(ParseProjectDescription(R"({"globalManagers": [)" + managers + R"(], "levels": ["S.json"]})",
                                        "Project.json", folder.Path(), project, error))
        << error;
    LogCapture log;
    DataBuilder builder;
    ASSERT_TRUE(builder.CreateObjects(project)) << log.Text();
    // Searches all files, so the test does not depend on which one the mesh is put in.
    Mesh* arm = nullptr;
    for (const BuiltFile& file : builder.GetFiles())
        for (const BuiltFile::Entry& entry : file.objects)
            if (auto* mesh = ObjectCast<Mesh>(Object::FindLoaded(entry.instanceID)); mesh && mesh->GetName() == std::string("Arm"))
                arm = mesh;
    ASSERT_NE(arm, nullptr);

    std::vector<Vector4f> tangents(3);
    arm->GetTangents(tangents.data());
    // The fourth component gives the handedness of the tangent space, so its sign has to survive.
    EXPECT_EQ(tangents[1], Vector4f(1, 0, 0, -1));
    // One entry for each vertex. The second vertex is divided 0.6 to 0.4 between bones 0 and 1,
    // and the weights are expected exactly as given.
    ASSERT_EQ(arm->GetSkin().size(), 3u);
    EXPECT_EQ(arm->GetSkin()[1].weight[1], 0.4F);
    EXPECT_EQ(arm->GetSkin()[1].boneIndex[1], 1);
    ASSERT_EQ(arm->GetBindPose().size(), 2u);
    // The origin moves to (1, 2, 3) only if the numbers were taken as columns. Taken as rows, the
    // translation would land in the bottom row and the origin would stay in place.
    EXPECT_EQ(arm->GetBindPose()[0].MultiplyPoint3(Vector3f(0, 0, 0)), Vector3f(1, 2, 3));
    // 4294967295 is the largest unsigned 32-bit value, so a hash that passed through a signed or a
    // float type would show here.
    EXPECT_EQ(arm->GetBoneNameHashes(), (std::vector<uint32_t>{11, 4294967295u}));
    // Laid out for skinning: positions, normals and tangents in the first stream, the UVs in the second.
    EXPECT_NE(arm->GetVertexData().GetStream(0).channelMask & VertexChannelBit(kVertexChannelTangent), 0u);
    // An exact comparison: the second stream may hold nothing but the UVs, whereas the check on
    // the first only asks for the tangents.
    EXPECT_EQ(arm->GetVertexData().GetStream(1).channelMask, VertexChannelBit(kVertexChannelUV0));

    const BlendShapeData& shapes = arm->GetBlendShapeData();
    ASSERT_EQ(shapes.channels.size(), 1u);
    EXPECT_EQ(shapes.channels[0].name, "Smile");
    // CRC-32 of "Smile", as the animation bindings hash a channel's name.
    EXPECT_EQ(shapes.channels[0].nameHash, 0xc34b2c0bu);
    // A channel names its frames as a range in the shared lists: two frames, starting at 0.
    EXPECT_EQ(shapes.channels[0].frameIndex, 0);
    EXPECT_EQ(shapes.channels[0].frameCount, 2);
    EXPECT_EQ(shapes.fullWeights, (std::vector<float>{50, 100}));
    ASSERT_EQ(shapes.shapes.size(), 2u);
    // The flags are set per frame. The first has only "dv", while the second has one "dn" and one
    // "dt", each on a different vertex.
    EXPECT_FALSE(shapes.shapes[0].hasNormals);
    EXPECT_FALSE(shapes.shapes[0].hasTangents);
    EXPECT_TRUE(shapes.shapes[1].hasNormals);
    EXPECT_TRUE(shapes.shapes[1].hasTangents);
    // The frames share one vertex list. The first takes one entry, so the second starts at 1 and
    // has 2, which gives the total of 3.
    EXPECT_EQ(shapes.shapes[1].firstVertex, 1u);
    EXPECT_EQ(shapes.shapes[1].vertexCount, 2u);
    ASSERT_EQ(shapes.vertices.size(), 3u);
    // Only moved vertices are stored, each with the index of its mesh vertex, so the first entry
    // stands for vertex 2.
    EXPECT_EQ(shapes.vertices[0].index, 2u);
    EXPECT_EQ(shapes.vertices[0].vertex, Vector3f(0, 0.5F, 0));
    EXPECT_EQ(shapes.vertices[1].normal, Vector3f(1, 0, 0));
    EXPECT_EQ(shapes.vertices[2].tangent, Vector3f(0, 1, 0));
    // This entry gave only "dt", and what is left out counts as zero.
    EXPECT_EQ(shapes.vertices[2].vertex, Vector3f(0, 0, 0));
}
} // namespace

namespace
{
// Finds the first object of type T in mainData, or null when there is none. The builder must have
// created its objects already, because the file is used without a check.
template <typename T>
T* BuiltManager(const DataBuilder& builder)
{
    for (const BuiltFile::Entry& entry : builder.FindFile("mainData")->objects)
        if (auto* manager = ObjectCast<T>(Object::FindLoaded(entry.instanceID)))
            return manager;
    return nullptr;
}
} // namespace

TEST_F(DataBuilderTest, TheTimeAndInputSettingsOfTheProjectLoadFromTheBuiltMainData)
{
    auto* builtTime = BuiltManager<TimeManager>(builder);
    auto* builtInput = BuiltManager<InputManager>(builder);
    ASSERT_NE(builtTime, nullptr);
    ASSERT_NE(builtInput, nullptr);
    // The live objects are changed after CreateObjects and before WriteFiles, so the file has to
    // carry what the objects hold at the time of writing and not the project's original values.
    ASSERT_TRUE(builtTime->SetFixedDeltaTime(0.04F));
    ASSERT_TRUE(builtTime->SetMaximumAllowedTimestep(0.2F));
    ASSERT_TRUE(builtTime->SetTimeScale(0.75F));
    InputAxis boost("Boost");
    boost.SetButton(StringToKeyCode("left shift"), StringToKeyCode("joystick button 5"));
    // Added at the end, so the new axis is the last one when the list is read back.
    builtInput->GetAxes().push_back(boost);

    TemporaryFolder folder;
    {
        LogCapture quiet;
        ASSERT_TRUE(builder.WriteFiles(folder.Path()));
    }
    size_t fileIndex = 0;
    int32_t timePathID = 0;
    int32_t inputPathID = 0;
    // A manager is found again by its path ID in mainData. Both must be asked for before reading,
    // as the loaded copies have other instance IDs.
    ASSERT_TRUE(builder.LocationOf(builtTime->GetInstanceID(), fileIndex, timePathID));
    ASSERT_TRUE(builder.LocationOf(builtInput->GetInstanceID(), fileIndex, inputPathID));

    // Read through the engine's own persistent manager, as the player reads its managers.
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    // Lets the bare name "mainData" be found in the output folder.
    BaseFolderScope base(folder.Path());
    auto* files = new PathNamePersistentManager(2);
    // The path and local ID are turned into an instance ID first; dereferencing the pointer then
    // loads the object from the file.
    auto* time = ObjectCast<TimeManager>(PPtr<Object>(files->InstanceIDForPathAndLocalID("mainData", timePathID)).Deref());
    auto* input =
        ObjectCast<InputManager>(PPtr<Object>(files->InstanceIDForPathAndLocalID("mainData", inputPathID)).Deref());
    ASSERT_NE(time, nullptr);
    ASSERT_NE(input, nullptr);
    // A different object from the builder's, so the values below come from the file.
    EXPECT_NE(time, builtTime);
    EXPECT_EQ(time->GetFixedDeltaTime(), 0.04F);
    // 1 / 0.04 = 25, compared with a small tolerance because 0.04 has no exact float.
    EXPECT_FLOAT_EQ(time->GetFixedTimeHolder().m_InvDeltaTime, 25.0F) << "derived when the manager woke";
    EXPECT_EQ(time->GetMaximumDeltaTime(), 0.2F);
    EXPECT_EQ(time->GetTimeScale(), 0.75F);
    // The project's 15 axes and the one added above, which is therefore at index 15.
    ASSERT_EQ(input->GetAxes().size(), 16u);
    EXPECT_EQ(input->GetAxes()[0].m_Name, "Horizontal");
    EXPECT_EQ(input->GetAxes()[0].m_NegativeKey, StringToKeyCode("left"));
    const InputAxis& read = input->GetAxes()[15];
    EXPECT_EQ(read.m_Name, "Boost");
    EXPECT_EQ(read.m_PositiveKey, StringToKeyCode("left shift"));
    EXPECT_EQ(read.m_AltPositiveKey, kJoystickButtonKeyCode + 5);
    // The test never set this value, so it shows that the fields an axis gets by default are
    // written too.
    EXPECT_EQ(read.gravity, 1000.0F);

    // The loaded managers go before the persistent manager that read them, and the previous one is
    // put back last for the tests that follow.
    DestroyObjectNow(time);
    DestroyObjectNow(input);
    delete files;
    SetPersistentManager(previous);
}
