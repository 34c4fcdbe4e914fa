// The shaders the host makes from the content folder's texts, as the data builder makes them for
// the player, and the project shader list it keeps for them.
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
bool ListsDependency(Shader& shader, const std::string& name)
{
    for (PPtr<Shader>& dependency : shader.GetDependencies())
        if (const Shader* listed = dependency; listed != nullptr && listed->GetShaderName() == name)
            return true;
    return false;
}
} // namespace

// The shaders the others fall back on are in the player's data and its project shader list: the
// host's list names them too, so the built-in GUI shader and the shaders a test makes from the
// content folder's texts find their fallbacks, copy their sub-shaders in after their own and list
// them among their dependencies.
TEST(HostBuiltinShadersTest, ShadersFindTheFallbacksThePlayersDataHolds)
{
    ScriptMapper* list = GetScriptMapper();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->FindShader("Hidden/Internal-Error"), nullptr);
    EXPECT_NE(list->FindShader("Vorta/Default"), nullptr);

    Shader* gui = ResourceManager::GetBuiltinResource<Shader>("Internal-GUITexture.shader");
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->GetShaderName(), "Vorta/GUI");
    ASSERT_NE(gui->GetRuntimeShader(), nullptr);
    EXPECT_EQ(gui->GetRuntimeShader()->subShaders.size(), 2U) << "its own and the error shader's";
    EXPECT_TRUE(ListsDependency(*gui, "Hidden/Internal-Error"));

    for (const char* file : {"Sprite.shader", "EffectLayer.shader"})
    {
        std::ifstream in(std::string(ContentFolder()) + "/Shaders/" + file);
        std::stringstream text;
        text << in.rdbuf();
        Shader* shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        LogCapture log;
        EXPECT_TRUE(shader->SetScript(LabeledString(text.str()))) << file;
        EXPECT_FALSE(log.Contains("not found")) << file << ": " << log.Text();
        EXPECT_TRUE(ListsDependency(*shader, "Vorta/Default")) << file;
        DestroyObjectNow(shader);
    }
}
