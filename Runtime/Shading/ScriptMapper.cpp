/*
 * Finds shaders by name for the engine and for other shaders, and keeps a name index derived from
 * the stored shader-to-name table. A lookup tries the exact name first and then one replacement
 * from a fixed table of old names. Shaders that refer to others by name come through the
 * dependency lookup, which uses either the shader's own list or the mapper, and parses what it
 * finds. Changes to the stored table must be followed by a rebuild of the index, since lookups
 * read only the index.
 */
#include "Runtime/Shading/ScriptMapper.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Loading/BinaryReadTransfer.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/PPtrRemapTransfer.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Loading/TypeTreeTransfer.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Shader.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace
{
struct Alias
{
    const char* oldName;
    const char* newName;
};

// The leading spaces are part of the old names and take part in the comparison. Each replacement
// is looked up as it stands, without a second pass through this table.
const Alias kAliases[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};

// True only when bits 1, 4 and 8 are all set, as in 13; a shader with just one or two of them does
// not count.
bool HasAllHideFlags(const Shader* shader)
{
    const int flags = shader->GetHideFlags();
    return (flags & 1) && (flags & 4) && (flags & 8);
}
} // namespace

void ScriptMapper::RegisterClass()
{
    // The base class has to be known before a class is registered under it; the check avoids
    // registering it again when it is already there.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClass();
    Object::RegisterClassType(kClassID, GlobalGameManager::kClassID, "ScriptMapper", sizeof(ScriptMapper),
                              ProduceObject<ScriptMapper>, false);
    ::RegisterTransferFunctions<ScriptMapper>();
}

void ScriptMapper::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

Shader* ScriptMapper::FindShader(const std::string& name)
{
    // The exact name goes first, so a listed and loaded shader that still bears an old name wins
    // over its replacement.
    if (Shader* shader = FindShaderExact(name))
        return shader;
    if (const char* alias = FindShaderNameAlias(name))
        return FindShaderExact(alias);
    return nullptr;
}

Shader* ScriptMapper::FindShaderExact(const std::string& name)
{
    Shader* taken = nullptr;
    // Entries of equal name keep their insertion order, which the rebuild makes ascending by
    // instance ID.
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = it->second;
        // A listed reference may not resolve to a shader; such an entry must not hide a usable one
        // of the same name.
        if (!shader)
            continue;
        // The first usable shader is taken whatever its flags, and a later one replaces it unless
        // it has all three flags. With flags 13 then 0 the second wins; with 0 then 13, or 13
        // twice, the first stays.
        if (!taken || !HasAllHideFlags(shader))
            taken = shader;
    }
    return taken;
}

void ScriptMapper::AddShader(Shader* shader, const std::string& name)
{
    if (!shader)
        return;
    // The table is keyed by instance ID, so adding a shader again replaces its name instead of
    // listing it under two.
    m_Shaders.m_ObjectToName[PPtr<Shader>(shader)] = name;
    RebuildNameMap();
}

void ScriptMapper::RebuildNameMap()
{
    // Cleared first, because the multimap would otherwise keep old names and collect duplicates.
    m_NameToObject.clear();
    for (const auto& [shader, name] : m_Shaders.m_ObjectToName)
        m_NameToObject.emplace(name, shader);
}

ScriptMapper* GetScriptMapper()
{
    // Checked by type, not by class ID: without this module's classes enrolled the slot can hold
    // the core's stand-in object of that ID.
    return dynamic_cast<ScriptMapper*>(ManagerTable::GetManager(kScriptMapperSlot));
}

Shader* FindBuiltinShader(const char* name, bool reportMissing)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (Shader* shader = mapper != nullptr ? mapper->FindShader(name) : nullptr)
        return shader;
    if (!reportMissing)
        return nullptr;
    // The lookups run every frame something would draw: each name is reported once a mapper.
    static std::set<std::pair<int, std::string>> s_Reported;
    // The insertion succeeds only the first time a pair is seen, which limits the logging. The
    // mapper's ID is part of the key, with 0 for no mapper, so a miss before the mapper exists
    // does not silence a later one under it.
    if (s_Reported.emplace(mapper != nullptr ? mapper->GetInstanceID() : 0, name).second)
        VORTA_ERROR("The built-in shader \"%s\" is not among the shaders of the script mapper; nothing is drawn "
                    "with it.",
                    name);
    return nullptr;
}

const char* FindShaderNameAlias(const std::string& name)
{
    for (const Alias& alias : kAliases)
        if (name == alias.oldName)
            return alias.newName;
    return nullptr;
}

// On a miss it returns null and adds nothing to the list itself. A baked shader does not fall back
// to the mapper.
Shader* FindDependencyShader(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    // Parsing below can change the current shader name, so the caller's is kept here and put back
    // before returning, whether or not a shader was found.
    const std::string outer = Glyphon::GetCurrentShaderName();
    Shader* found = nullptr;
    if (baked)
    {
        const char* alias = FindShaderNameAlias(name);
        // A copy: parsing a dependency may reach this list again.
        const std::vector<PPtr<Shader>> list = dependencies;
        for (const PPtr<Shader>& reference : list)
        {
            Shader* shader = reference;
            if (!shader)
                continue;
            // Entries ahead of the match are parsed too, so a miss parses each one that resolves,
            // if it still needs it.
            shader->ParseIfNeeded();
            // The name and its alias are tested together, so list order decides: an entry under
            // the new name wins if it stands before one under the old name.
            if (shader->GetShaderName() == name || (alias && shader->GetShaderName() == alias))
            {
                found = shader;
                break;
            }
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapper())
        found = mapper->FindShader(name);

    if (found)
    {
        found->ParseIfNeeded();
        // The list is searched after the parse, so an entry added during it is seen and not
        // repeated. A baked list is left as it was loaded.
        if (!baked && std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(found)) == dependencies.end())
            dependencies.push_back(PPtr<Shader>(found));
    }
    Glyphon::SetCurrentShaderName(outer);
    return found;
}
