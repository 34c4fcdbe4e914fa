#pragma once

#include "Runtime/Shading/Glyphon/RuntimeShader.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Shader files found by shader name, built on first use, so that fallbacks, "UsePass" and
// dependencies resolve across files.
class ShaderFileSet : public Glyphon::ShaderLookup
{
public:
    // Reads the name after "Shader" of every file; files that cannot be read are skipped.
    void AddFile(const std::string& path);
    // Every ".shader" file directly inside the folder.
    void AddFolder(const std::string& folder);

    const Glyphon::RuntimeShader* FindShader(const std::string& name) override;

    static bool ReadFile(const std::string& path, std::string& contents);

private:
    struct Entry
    {
        std::string path;
        std::unique_ptr<Glyphon::RuntimeShader> shader;
        bool built = false;
        bool building = false;
    };
    std::map<std::string, Entry> m_ByName;
};
