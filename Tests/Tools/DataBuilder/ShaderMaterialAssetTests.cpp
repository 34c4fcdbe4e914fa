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
const char kTexturedText[] = R"(Shader "Test/Textured" {
Properties { _MainTex ("t", 2D) = "white" {} _Glow ("g", Float) = 1 }
SubShader { Pass { SetTexture[_MainTex] { combine texture } } }
Fallback "Test/Plain" })";
const char kPlainText[] = R"(Shader "Test/Plain" { SubShader { Pass { } } })";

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
    WriteTextFile(folder / "check.raw", std::string(16, '\x7f'));
    ProjectDescription project;
    ParseBuilderTestProject(folder.Path(), R"(["S.json"])", project, "", R"(, {"class": "ScriptMapper"})");
    return builder.CreateObjects(project) && builder.WriteFiles(folder.Path());
}
} // namespace

TEST(ShaderMaterialAssetTest, BuiltShadersAndMaterialsLoadWithTheirNamesValuesAndReferences)
{
    ASSERT_TRUE(StartBuilderScriptRuntime());
    TemporaryFolder folder;
    DataBuilder builder;
    {
        LogCapture log;
        ASSERT_TRUE(BuildProject(folder, builder, log)) << log.Text();
        EXPECT_TRUE(log.AnyMessageContains("no shader is named \"No/Such Shader\"")) << log.Text();
    }
    std::set<int> before;
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeArray(Object::kClassID, &objects, 0);
        for (Object* object : objects)
            before.insert(object->GetInstanceID());
    }
    const auto loadedOfClass = [&before](int classID) {
        std::vector<Object*> objects;
        Object::FindObjectsOfTypeArray(classID, &objects, 0);
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [&before](Object* object) { return before.count(object->GetInstanceID()) != 0; }),
                      objects.end());
        return objects;
    };

    // The builder's script mapper lists the shaders under the names their texts give.
    auto* builderMapper = ObjectCast<ScriptMapper>(ManagerTable::GetManager(kScriptMapperSlot));
    ASSERT_NE(builderMapper, nullptr);
    ASSERT_NE(builderMapper->FindShader("Test/Plain"), nullptr);
    EXPECT_EQ(builderMapper->FindShader("Test/Plain")->GetShaderName(), "Test/Plain");
    PersistentManagerInterface* previous = GetPersistentManagerPtr();
    {
        BaseFolderScope base(folder.Path());
        auto* files = new PathNamePersistentManager(2);
        LogCapture log;
        PreloadLevelOperation* operation =
            CreateLevelOperation("mainData", "sharedassets0.assets", 0, kLoadAdditiveLevel, false);
        for (int frame = 0; frame < 5000 && !operation->IsDone(); ++frame)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
        DestroyPreloadManager();

        std::vector<Object*> shaders = loadedOfClass(Shader::kClassID);
        std::vector<Object*> materials = loadedOfClass(Material::kClassID);
        ASSERT_EQ(shaders.size(), 2u);
        ASSERT_EQ(materials.size(), 2u);
        Material* good = nullptr;
        Material* lost = nullptr;
        for (Object* object : materials)
            (std::string(object->GetName()) == "Good" ? good : lost) = static_cast<Material*>(object);
        ASSERT_NE(good, nullptr);
        ASSERT_NE(lost, nullptr);

        // The material's reference reaches the loaded shader, which parsed its stored text; its
        // fallback was stored with it and found without a script mapper.
        Shader* textured = good->GetShader();
        ASSERT_NE(textured, nullptr);
        EXPECT_TRUE(std::find(shaders.begin(), shaders.end(), textured) != shaders.end());
        EXPECT_EQ(textured->GetShaderName(), "Test/Textured");
        EXPECT_TRUE(textured->IsSupported());
        EXPECT_TRUE(textured->IsBaked());
        ASSERT_EQ(textured->GetDependencies().size(), 1u);
        EXPECT_EQ(static_cast<Shader*>(textured->GetDependencies()[0])->GetShaderName(), "Test/Plain");

        EXPECT_EQ(good->GetShader(), textured);
        EXPECT_EQ(good->GetFloat(FastPropertyName("_Glow")), 3.0f);
        Texture* texture = good->GetTexture(FastPropertyName("_MainTex"));
        ASSERT_NE(texture, nullptr);
        EXPECT_STREQ(texture->GetName(), "Check");
        EXPECT_EQ(good->GetTextureScale(FastPropertyName("_MainTex")).x, 2.0f);
        EXPECT_EQ(good->GetTextureOffset(FastPropertyName("_MainTex")).x, 0.5f);
        EXPECT_EQ(good->GetPropertySheet()->GetTexEnv(FastPropertyName("_MainTex"))->GetTexture(), texture);
        EXPECT_EQ(good->GetShaderKeywords(), (std::vector<std::string>{"GLOW_ON"}));
        EXPECT_EQ(good->GetActualRenderQueue(), 2100);

        // The unknown shader: the material draws with the default (error) shader.
        EXPECT_EQ(lost->GetShaderPPtr().GetInstanceID(), 0);
        EXPECT_EQ(lost->GetShader(), GetDefaultShader());
        EXPECT_FALSE(lost->GetShader()->IsSupported());

        for (Object* object : loadedOfClass(Object::kClassID))
            DestroyObjectNow(object);
        EXPECT_FALSE(log.AnyMessageContains("error")) << log.Text();
        delete files;
    }
    SetPersistentManager(previous);
}
