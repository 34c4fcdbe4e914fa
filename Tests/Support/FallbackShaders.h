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

// The player's data holds the shaders the others fall back on, and its project shader list (the
// script mapper) names them for the whole run: "Hidden/Internal-Error", which a material draws
// with when its own cannot run and the GUI's built-in shader falls back on, and "Vorta/Default",
// the sprites' and effect layers' fallback. So a shader that names one finds it whenever it is
// parsed. A program that makes shaders from the content folder's texts calls this before it
// parses them: it makes the two from Content/Shaders/Internal-Error.shader and Default.shader
// (once; the object system owns them and they are kept across unused-asset collections) and names
// them in the script mapper, making one when the program has none (the manager table then holds
// it). Returns false when a text did not compile.
inline bool MapFallbackShaders()
{
    static int s_ShaderIDs[2] = {};
    const char* const kFiles[2] = {"Internal-Error.shader", "Default.shader"};
    ScriptMapper* mapper = GetScriptMapper();
    if (mapper == nullptr)
    {
        mapper = CreateObjectFromCode<ScriptMapper>();
        ManagerTable::SetManager(kScriptMapperSlot, mapper);
    }
    bool made = true;
    for (int i = 0; i < 2; ++i)
    {
        Shader* shader = ObjectCast<Shader>(Object::FindLoaded(s_ShaderIDs[i]));
        if (shader == nullptr)
        {
            std::ifstream in(std::string(ContentFolder()) + "/Shaders/" + kFiles[i]);
            std::stringstream text;
            text << in.rdbuf();
            shader = CreateObjectFromCode<Shader>(kMemShader);
            shader->Reset();
            if (text.str().empty() || !shader->SetScript(LabeledString(text.str())))
            {
                VORTA_ERROR("the fallback shader Content/Shaders/%s did not compile", kFiles[i]);
                DestroyObjectNow(shader);
                made = false;
                continue;
            }
            shader->SetHideFlags(shader->GetHideFlags() | 4);
            s_ShaderIDs[i] = shader->GetInstanceID();
        }
        mapper->AddShader(shader, shader->GetShaderName());
    }
    return made;
}
