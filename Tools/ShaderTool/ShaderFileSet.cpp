#include "Tools/ShaderTool/ShaderFileSet.h"

#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/ShaderBuilder.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/ShaderRendererKind.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

bool ShaderFileSet::ReadFile(const std::string& path, std::string& contents)
{
    // A folder opens as a stream on Linux and then reads as nothing; it is no shader file.
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad())
        return false;
    contents = buffer.str();
    return true;
}

void ShaderFileSet::AddFile(const std::string& path)
{
    std::string text;
    if (!ReadFile(path, text))
        return;
    // Only the name is needed here; the shader is built when someone asks for it.
    const std::string name = Glyphon::ReadShaderName(text.data(), text.size(), GetShaderRendererKind());
    if (!name.empty() && !m_ByName.count(name))
        m_ByName[name].path = path;
}

void ShaderFileSet::AddFolder(const std::string& folder)
{
    std::error_code error;
    std::vector<std::string> paths;
    for (const auto& item : std::filesystem::directory_iterator(folder, error))
        if (item.path().extension() == ".shader")
            paths.push_back(item.path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths)
        AddFile(path);
}

const Glyphon::RuntimeShader* ShaderFileSet::FindShader(const std::string& name)
{
    auto found = m_ByName.find(name);
    if (found == m_ByName.end())
        return nullptr;
    Entry& entry = found->second;
    // A chain of fallbacks that comes back to a shader being built finds nothing there.
    if (entry.building)
        return nullptr;
    if (!entry.built)
    {
        std::string text;
        if (ReadFile(entry.path, text))
        {
            entry.building = true;
            const std::string saved = Glyphon::GetCurrentShaderName();
            ShaderErrors errors;
            std::unique_ptr<Glyphon::ParserShader> tree;
            entry.shader = Glyphon::ParseAndBuildShader(text.data(), text.size(), this, tree, errors,
                                                        GetShaderRendererKind());
            if (entry.shader)
                entry.shader->SelectSubShaders();
            Glyphon::SetCurrentShaderName(saved);
            entry.building = false;
        }
        entry.built = true;
    }
    return entry.shader.get();
}
