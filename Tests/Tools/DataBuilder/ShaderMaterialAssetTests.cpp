// Shaders and materials described in a project, written by the builder and read back by the
// engine's own level loading.

#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Shading/Glyphon/TexEnv.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/FileTestSupport.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/DataBuilder/BuilderScriptRuntime.h"
#include "Tests/Tools/DataBuilder/BuiltFileReading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{
// The texts are picked so that the source of a value shows: _Glow defaults to 1 here while the
// material sets 3, so reading 3 after the load proves that the material's own value was stored.
// The fallback names the plain shader below, which gives the built shader its one dependency.
const char kTexturedText[] = R"(Shader "Test/Textured" {
Properties { _MainTex ("t", 2D) = "white" {} _Glow ("g", Float) = 1 }
SubShader { Pass { SetTexture[_MainTex] { combine texture } } }
Fallback "Test/Plain" })";
const char kPlainText[] = R"(Shader "Test/Plain" { SubShader { Pass { } } })";

// Returns true only when both steps succeed; the && skips writing if the objects could not be
// created.
bool BuildProject(TemporaryFolder& folder, DataBuilder& builder, LogCapture& log)
{
    WriteTextFile(folder / "Textured.shader", kTexturedText);
    WriteTextFile(folder / "Plain.shader", kPlainText);
    WriteTextFile(folder / "S.json", R"({
      "textures": [{"name": "Check", "prepared": "check.raw", "width": 2, "height": 2}],
      "shaders": [{"file": "Textured.shader"}, {"file": "Plain.shader"}],
      "materials": [
        {"name": "Good", "shader": "Test/Textured", "floats": {"_Glow": 3},
         "textures": {"_MainTex": {"texture": "Check", "scale": [2, 1], "offset": [0.5, 0]}},
         "keywords": ["GLOW_ON"], "renderQueue": 2100},
        {"name": "Lost", "shader": "No/Such Shader"}]})");
    // Sixteen bytes over 2 x 2 pixels is four bytes a pixel, matching the width and height given
    // in the description.
    WriteTextFile(folder / "check.raw", std::string(16, '\x7f'));
    ProjectDescription project;
    // The extra manager entry gives the project the ScriptMapper that the tests fetch from
    // kScriptMapperSlot.
    ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "", R"(, {"class": "ScriptMapper"})");
    return builder.CreateObjects(project) && builder.WriteFiles(folder.Path());
}
} // namespace

// Loads the written level while the builder and its objects are still alive, so each shader and
// material exists twice. The checks after the load have to look at the loaded copies and not at
// the builder's originals.
TEST(ShaderMaterialAssetTest, BuiltShadersAndMaterialsLoadWithTheirNamesValuesAndReferences)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    TemporaryFolder folder;
    DataBuilder builder;
    {
        // This capture ends with its block, so the complaint about the unknown shader cannot reach
        // the second capture, which must see no error.
        LogCapture log;
        ASSERT_TRUE(BuildProject(folder, builder, log)) << log.Text();
        // An unknown shader name is reported but does not fail the build: BuildProject has already
        // returned true, and Lost is still written.
        EXPECT_TRUE(log.AnyMessageContains("no shader is named \"No/Such Shader\"")) << log.Text();
    }
    // Must be taken after the build and before the load. Taken earlier, it would also count the
    // builder's shaders and materials as new, and the checks for two of each would fail.
    const ObjectsBefore before;

    // The builder's script mapper lists the shaders under the names their texts give.
    auto* builderMapper = ObjectCast<ScriptMapper>(ManagerTable::GetManager(kScriptMapperSlot));
    ASSERT_NE(builderMapper, nullptr);
    ASSERT_NE(builderMapper->FindShader("Test/Plain"), nullptr);
    EXPECT_EQ(builderMapper->FindShader("Test/Plain")->GetShaderName(), "Test/Plain");
    // Kept so that the last line can put this manager back once the one used for the load has been
    // deleted.
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    {
        // The level files are named below without a folder, so the base folder has to point at the
        // place the builder wrote to while they load.
        BaseFolderScope base(folder.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        PreloadLevelOperation* operation =
            CreateLevelOperation("mainData", "sharedassets0.assets", 0, kLoadAdditiveLevel, false);
        // Loading moves forward through UpdatePreloading, so the test has to keep calling it. The
        // limit of 5000 rounds turns a load that never ends into a failed expectation instead of a
        // hang.
        for (int frame = 0; frame < 5000 && !operation->IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        EXPECT_TRUE(operation->IsDone());
        // The operation is let go while the preload manager still exists; the manager in turn goes
        // before the loaded objects and the file manager.
        operation->Release();
        DestroyPreloadManager();

        std::vector<Object*> shaders = before.MadeSince(Shader::kClassID);
        std::vector<Object*> materials = before.MadeSince(Material::kClassID);
        ASSERT_EQ(shaders.size(), 2u);
        ASSERT_EQ(materials.size(), 2u);
        Material* good = nullptr;
        Material* lost = nullptr;
        // The conditional chooses which pointer is assigned. With two materials, both pointers are
        // set only if exactly one is named Good; two of that name would leave lost null and stop
        // the test below.
        for (Object* object : materials)
            (std::string(object->GetName()) == "Good" ? good : lost) = static_cast<Material*>(object);
        ASSERT_NE(good, nullptr);
        ASSERT_NE(lost, nullptr);

        // The material's reference reaches the loaded shader, which parsed its stored text; its
        // fallback was stored with it and found without a script mapper.
        Shader* textured = good->GetShader();
        ASSERT_NE(textured, nullptr);
        // The builder holds a shader of the same name, so the name alone proves little. Being in
        // the list of objects made since the snapshot shows that this is the loaded copy.
        EXPECT_TRUE(std::find(shaders.begin(), shaders.end(), textured) != shaders.end());
        EXPECT_EQ(textured->GetShaderName(), "Test/Textured");
        EXPECT_TRUE(textured->IsSupported());
        EXPECT_TRUE(textured->IsBaked());
        // A fatal check, because element 0 is read next and must exist.
        ASSERT_EQ(textured->GetDependencies().size(), 1u);
        EXPECT_EQ(static_cast<Shader*>(textured->GetDependencies()[0])->GetShaderName(), "Test/Plain");

        // Asking again must give the same pointer, so the answer does not change between calls.
        EXPECT_EQ(good->GetShader(), textured);
        EXPECT_EQ(good->GetFloat(FastPropertyName("_Glow")), 3.0f);
        Texture* texture = good->GetTexture(FastPropertyName("_MainTex"));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Check");
        // Only x is compared here and in the offset: the description gives y the plain values 1
        // and 0, which would tell little about whether it was stored.
        EXPECT_EQ(good->GetTextureScale(FastPropertyName("_MainTex")).x, 2.0f);
        EXPECT_EQ(good->GetTextureOffset(FastPropertyName("_MainTex")).x, 0.5f);
        // The property sheet is a second way to the texture and must agree with the material's own
        // getter.
        EXPECT_EQ(good->GetPropertySheet()->GetTexEnv(FastPropertyName("_MainTex"))->GetTexture(), texture);
        EXPECT_EQ(good->GetShaderKeywords(), (std::vector<std::string>{"GLOW_ON"}));
        // The number can only come from the material's renderQueue, as neither shader text sets a
        // queue.
        EXPECT_EQ(good->GetActualRenderQueue(), 2100);

        // The unknown shader: the material draws with the default (error) shader.
        EXPECT_EQ(lost->GetShaderPPtr().GetInstanceID(), 0);
        // The stored reference stays 0 and the default shader is supplied by GetShader, so the two
        // ways of asking differ for this material.
        EXPECT_EQ(lost->GetShader(), GetDefaultShader());
        EXPECT_FALSE(lost->GetShader()->IsSupported());

        // The loaded objects go while their file manager still exists, and before the log is
        // checked, so an error raised by destroying them is caught as well.
        before.DestroyMadeSince();
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    SetPersistentManager(previous);
}

namespace
{
// The log is a copy of the text, so it can be read after the LogCapture inside BuildShaders has
// gone.
struct ShaderBuild
{
    bool built = false;
    std::string log;
};

// Builds one scene listing the given shader entries (JSON objects) over the given files.
ShaderBuild BuildShaders(TemporaryFolder& folder, const std::vector<std::pair<std::string, std::string>>& files,
                         const std::string& entries, DataBuilder& builder)
{
    // Every file is written, but only those named in entries are asked for, so callers can share
    // one set of files between builds.
    for (const auto& [name, text] : files)
        WriteTextFile(folder / name, text);
    // Callers join several entries with commas themselves: {"file": "A.shader"} becomes
    // {"shaders": [{"file": "A.shader"}]}.
    WriteTextFile(folder / "S.json", "{\"shaders\": [" + entries + "]}");
    ProjectDescription project;
    ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "", R"(, {"class": "ScriptMapper"})");
    // Starts after parsing, so the returned log covers CreateObjects alone.
    LogCapture log;
    ShaderBuild result;
    // Only objects are made and no file is written. The builder belongs to the caller, who can
    // look up the shaders after this returns.
    result.built = builder.CreateObjects(project);
    result.log = log.Text();
    return result;
}
} // namespace

TEST(ShaderMaterialAssetTest, ShaderErrorsAreReportedWithFileAndLineAndStopTheBuildUnlessAllowed)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    // Line breaks in these texts count: Cull Sideways stands on the third line, which is the 3 in
    // the expected "Broken.shader:3".
    const std::vector<std::pair<std::string, std::string>> files = {
        {"Broken.shader", "Shader \"Test/Broken\" {\n SubShader {\n  Pass { Cull Sideways }\n }\n}\n"},
        {"UsePass.shader", "Shader \"Test/UsePass\" {\n SubShader { UsePass \"NoSlash\" }\n SubShader { Pass { } }\n}\n"},
        {"Nameless.shader", "Shader {\n}\n"},
        {"Warned.shader", "Shader \"Test/Warned\" { SubShader { Pass { } } Fallback \"Test/Warned\" }"},
    };
    // Each text in logged must appear somewhere in the build's log, and no text in notLogged may.
    struct Case
    {
        const char* entries;
        bool built;
        std::vector<std::string> logged;
        std::vector<std::string> notLogged;
    };
    // allowFallback lets a shader with errors through but not one without a name: Broken builds
    // with it, Nameless still fails.
    const Case cases[] = {
        // The text keeps its name past the syntax error: the error has the file and line.
        {R"({"file": "Broken.shader"})", false,
         {"Broken.shader:3: error: Parse error: syntax error", "Unsupported: Test/Broken",
          "S.json: shaders[0]: the shader \"Test/Broken\" of Broken.shader has errors"},
         {"names no shader"}},
        // An error while building fails the build even though the second sub-shader draws.
        {R"({"file": "UsePass.shader"})", false,
         {"UsePass.shader:-1: error: UsePass: unable to separate shader/passname part in 'NoSlash'",
          "the shader \"Test/UsePass\" of UsePass.shader has errors"},
         {}},
        // Allowed to fall back, both are built as they are, their errors still shown.
        {R"({"file": "Broken.shader", "allowFallback": true}, {"file": "UsePass.shader", "allowFallback": true})", true,
         {"Broken.shader:3: error: Parse error: syntax error", "UsePass.shader:-1: error: UsePass"},
         {"has errors"}},
        {R"({"file": "Nameless.shader", "allowFallback": true})", false,
         {"Nameless.shader:1: error: Parse error: syntax error", "S.json: shaders[0]: Nameless.shader names no shader"},
         {}},
        // A warning is shown and builds.
        {R"({"file": "Warned.shader"})", true, {"Warned.shader:0: warning: can't fallback to the same shader name"}, {}},
    };
    for (const Case& c : cases)
    {
        // A new folder and builder for each case. The checks below do not stop the loop, so one
        // failing case leaves the others running, and the printed entries tell which it was.
        TemporaryFolder folder;
        DataBuilder builder;
        const ShaderBuild build = BuildShaders(folder, files, c.entries, builder);
        EXPECT_EQ(build.built, c.built) << c.entries << "\n" << build.log;
        for (const std::string& text : c.logged)
            EXPECT_NE(build.log.find(text), std::string::npos) << c.entries << ": " << text << "\n" << build.log;
        for (const std::string& text : c.notLogged)
            EXPECT_EQ(build.log.find(text), std::string::npos) << c.entries << ": " << text << "\n" << build.log;
    }

    // The broken shader is listed under its name and found by it, drawing with the error shader.
    TemporaryFolder folder;
    DataBuilder builder;
    // allowFallback is needed to get a shader to look at; without it this build returns false, as
    // in the first case.
    ASSERT_TRUE(BuildShaders(folder, files, R"({"file": "Broken.shader", "allowFallback": true})", builder).built);
    auto* mapper = ObjectCast<ScriptMapper>(ManagerTable::GetManager(kScriptMapperSlot));
    ASSERT_NE(mapper, nullptr);
    Shader* broken = mapper->FindShader("Test/Broken");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->GetShaderName(), "Test/Broken");
    EXPECT_FALSE(broken->IsSupported());
}

TEST(ShaderMaterialAssetTest, FallbackChainsResolveWhateverTheOrderOfTheShaderList)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    // A and B draw only through their fallbacks: A with B's sub-shaders, which are C's.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"A.shader", "Shader \"Test/A\" { Fallback \"Test/B\" }"},
        {"B.shader", "Shader \"Test/B\" { Fallback \"Test/C\" }"},
        {"C.shader", "Shader \"Test/C\" { SubShader { Pass { Color (1,0,0,1) } } }"},
    };
    // Must start sorted: next_permutation returns false after the last order in sequence, so
    // starting from A, B, C gives all six orders, while starting from C, B, A would give one.
    std::vector<std::string> order = {"A", "B", "C"};
    do
    {
        std::string entries;
        // Two names give {"file": "A.shader"}, {"file": "B.shader"}. The std::string in the middle
        // is required, as two char pointers cannot be added.
        for (const std::string& name : order)
            entries += (entries.empty() ? "" : ", ") + std::string("{\"file\": \"") + name + ".shader\"}";
        TemporaryFolder folder;
        DataBuilder builder;
        const ShaderBuild build = BuildShaders(folder, files, entries, builder);
        ASSERT_TRUE(build.built) << entries << "\n" << build.log;
        // In the order C, B, A each fallback is listed before the shader that needs it, in A, B, C
        // after it. Neither this message nor the next may appear in any order.
        EXPECT_EQ(build.log.find("not found"), std::string::npos) << entries << "\n" << build.log;
        EXPECT_EQ(build.log.find("No subshaders"), std::string::npos) << entries << "\n" << build.log;
        auto* mapper = ObjectCast<ScriptMapper>(ManagerTable::GetManager(kScriptMapperSlot));
        ASSERT_NE(mapper, nullptr);
        for (const char* name : {"Test/A", "Test/B", "Test/C"})
        {
            Shader* shader = mapper->FindShader(name);
            ASSERT_NE(shader, nullptr) << name;
            // A and B have no sub-shader of their own, so being supported shows that C's pass
            // reached them through the chain.
            EXPECT_TRUE(shader->IsSupported()) << entries << ": " << name;
        }
        // Each stores the shader it falls back to, for the player to find without a lookup.
        ASSERT_EQ(mapper->FindShader("Test/A")->GetDependencies().size(), 1u) << entries;
        // Only the direct fallback is stored: A holds B and not C, which is why the size is 1 for
        // a chain two steps long.
        EXPECT_EQ(static_cast<Shader*>(mapper->FindShader("Test/A")->GetDependencies()[0]), mapper->FindShader("Test/B"));
    } while (std::next_permutation(order.begin(), order.end()));
}
