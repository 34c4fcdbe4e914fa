// The built-in shaders the host makes from the content folder's texts, as the data builder makes
// them for the player.
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Shading/Glyphon/RuntimeShader.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"

#include <gtest/gtest.h>

// The GUI shader falls back on the error shader, which the player's data holds and its project
// shader list names: the host's list names it too, and the GUI shader finds it, copies its
// sub-shader in after its own and lists it among its dependencies.
TEST(HostBuiltinShadersTest, TheGUIShaderFallsBackOnTheErrorShader)
{
    Shader* gui = ResourceManager::GetBuiltinResource<Shader>("Internal-GUITexture.shader");
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->GetShaderName(), "Vorta/GUI");
    ASSERT_NE(gui->GetRuntimeShader(), nullptr);
    EXPECT_EQ(gui->GetRuntimeShader()->subShaders.size(), 2U) << "its own and the error shader's";
    bool listed = false;
    for (const PPtr<Shader>& dependency : gui->GetDependencies())
        if (Shader* shader = dependency)
            listed |= shader->GetShaderName() == "Hidden/Internal-Error";
    EXPECT_TRUE(listed);
    ScriptMapper* list = GetScriptMapper();
    ASSERT_NE(list, nullptr);
    EXPECT_NE(list->FindShader("Hidden/Internal-Error"), nullptr);
}
