#pragma once

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Tests/Support/BuildPaths.h"

#include <fstream>
#include <sstream>
#include <string>

// The player's data holds "Hidden/Internal-Error", the shader a material draws with when its own
// cannot run, and its project shader list (the script mapper) names it for the whole run, so a
// built-in shader that falls back on it (the GUI's) finds it whenever it is parsed. A program
// that makes built-in shaders from the content folder's texts calls this before it parses them:
// it makes the error shader from Content/Shaders/Internal-Error.shader (once; the object system
// owns it and it is kept across unused-asset collections) and names it in the script mapper,
// making one when the program has none (the manager table then holds it). Returns the shader, or
// null when its text did not compile.
inline Shader* MapErrorShaderForFallbacks()
{
    static int s_ShaderID = 0;
    Shader* shader = ObjectCast<Shader>(Object::FindLoaded(s_ShaderID));
    if (shader == nullptr)
    {
        std::ifstream in(std::string(ContentFolder()) + "/Shaders/Internal-Error.shader");
        std::stringstream text;
        text << in.rdbuf();
        shader = CreateObjectFromCode<Shader>(kMemShader);
        shader->Reset();
        if (text.str().empty() || !shader->SetScript(LabeledString(text.str())))
        {
            VORTA_ERROR("the error shader Content/Shaders/Internal-Error.shader did not compile");
            DestroyObjectNow(shader);
            return nullptr;
        }
        shader->SetHideFlags(shader->GetHideFlags() | 4);
        s_ShaderID = shader->GetInstanceID();
    }
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
    }
    mapper->AddShader(shader, shader->GetShaderName());
    return shader;
}
