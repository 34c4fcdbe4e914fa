/*
 * Builds engine objects from a level's shader and material descriptions, places them in the shared
 * file and lists their instance IDs for preloading. CreateLevelShaders joins the scene's materials
 * with those of the pages and passes them to CreateShadersAndMaterials, which registers every
 * shader by name, then parses them all, then creates the materials and fills each through
 * ApplyMaterialDescription. That order matters: parsing can look up other shaders by name, and
 * materials find theirs through the same ScriptMapper. A failed step returns false at once, except
 * that shader errors are reported for the whole list first.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Shading/Glyphon/GlyphonParser.h"
#include "Runtime/Shading/Glyphon/ShaderErrors.h"
#include "Runtime/Shading/Material.h"
#include "Runtime/Shading/ScriptMapper.h"
#include "Runtime/Shading/Shader.h"
#include "Runtime/Shading/ShaderRendererKind.h"
#include "Runtime/Textures/Texture2D.h"

// Each message with the shader's file and line, as the shader tool prints them.
void ReportShaderErrors(const ShaderDescription& description, const ShaderErrors& errors)
{
    for (const ShaderError& error : errors.GetErrors())
    {
        const std::string line = FormatShaderError(description.file, error);
        if (error.warning)
            VORTA_WARNING("%s", line.c_str());
        else
            VORTA_ERROR("%s", line.c_str());
    }
}

// Fills the saved property sheet first and picks the shader last. On false the material keeps
// whatever was written up to that point, so the caller has to give up the build rather than use
// it.
bool DataBuilder::ApplyMaterialDescription(Material& material, const MaterialDescription& description,
                                           ScriptMapper* shaderNames,
                                           const std::function<Texture*(const std::string&)>& findTexture)
{
    VortaPropertySheet& saved = material.GetSavedProperties();
    for (const auto& [name, value] : description.floats)
        saved.m_Floats[FastPropertyName(name.c_str())] = value;
    for (const auto& [name, value] : description.colors)
    {
        ColorRGBAf color;
        color.r = value[0];
        color.g = value[1];
        color.b = value[2];
        color.a = value[3];
        saved.m_Colors[FastPropertyName(name.c_str())] = color;
    }
    for (const MaterialDescription::TextureSlot& slot : description.textures)
    {
        // A slot without a texture name is still stored: its scale and offset are saved with no
        // texture assigned. Only a name that findTexture does not know is an error.
        VortaTexEnv env;
        if (!slot.texture.empty())
        {
            Texture* texture = findTexture(slot.texture);
            if (texture == nullptr)
            {
                VORTA_ERROR("%s: textures.%s: the scene has no texture named \"%s\"", description.where.c_str(),
                            slot.property.c_str(), slot.texture.c_str());
                return false;
            }
            env.m_Texture = PPtr<Texture>(texture);
        }
        env.m_Scale = Vector2f(slot.scale[0], slot.scale[1]);
        env.m_Offset = Vector2f(slot.offset[0], slot.offset[1]);
        saved.m_TexEnvs[FastPropertyName(slot.property.c_str())] = env;
    }
    material.SetShaderKeywords(description.keywords);
    material.SetCustomRenderQueue(description.renderQueue);
    // A null ScriptMapper counts the same as an unknown name. Either one is fatal for a page
    // material, while another material gets a warning and the function still returns true.
    Shader* shader = shaderNames != nullptr ? shaderNames->FindShader(description.shader) : nullptr;
    if (shader != nullptr)
        material.SetShader(shader);
    else if (description.pageMaterial)
    {
        VORTA_ERROR("%s: no shader is named \"%s\"", description.where.c_str(), description.shader.c_str());
        return false;
    }
    else
    {
        VORTA_WARNING("%s: no shader is named \"%s\"; the material draws with the error shader",
                      description.where.c_str(), description.shader.c_str());
        // SetShader is not reached on this path, so the properties are built from the saved sheet
        // explicitly.
        material.BuildProperties();
    }
    return true;
}

bool DataBuilder::CreateShadersAndMaterials(const SceneDescription& scene, ScriptMapper* shaderNames,
                                            ResourceManager* resources,
                                            const std::map<std::string, Texture2D*>& texturesByName, size_t fileIndex,
                                            std::vector<int>& preloadAssets)
{
    // Only listed shaders make the ScriptMapper mandatory. A scene with materials alone passes
    // this check, and ApplyMaterialDescription then treats each shader name as not found.
    if (!scene.shaders.empty() && shaderNames == nullptr)
    {
        VORTA_ERROR("%s: shaders are listed but the project has no ScriptMapper to find them by name",
                    scene.path.c_str());
        return false;
    }
    // Every shader is listed under its name before any is built, and is built on first use, so
    // fallbacks, "UsePass" and dependencies resolve (and are stored with the shader) whatever the
    // order of the list.
    std::vector<Shader*> shaders;
    for (const ShaderDescription& description : scene.shaders)
    {
        auto* shader = CreateBuiltObject<Shader>(kMemShader, description.where, "shading");
        if (shader == nullptr)
            return false;
        shader->Reset();
        const LabeledString text(description.text.c_str(), description.text.size());
        // Reads just the name, without the full parse, so the shader can be registered before the
        // shaders it refers to have been seen.
        const std::string name = Glyphon::ReadShaderName(text.c_str(), text.size(), GetShaderRendererKind());
        if (name.empty())
        {
            // The parse here only collects messages that may explain the missing name; the build
            // fails whatever it finds.
            ShaderErrors errors;
            shader->Parse(text.c_str(), text.size(), &errors);
            ReportShaderErrors(description, errors);
            VORTA_ERROR("%s: %s names no shader", description.where.c_str(), description.file.c_str());
            return false;
        }
        // Keeps the source in the shader; the second pass gets it back through GetScript.
        shader->SetScriptToParseLater(text);
        shader->SetName(name.c_str());
        // Script fields name a shader of the scene as they name any asset: by its name.
        NoteNamedAsset(scene.path, name, *shader);
        shaderNames->AddShader(shader, name);
        shaders.push_back(shader);
        PlaceNext(fileIndex, *shader);
        preloadAssets.push_back(shader->GetInstanceID());
    }
    // Errors are remembered instead of ending the loop: if the first and third of three shaders
    // are broken, both are reported in one run, and false is returned before any material is made.
    bool shadersBuild = true;
    for (size_t i = 0; i < shaders.size(); ++i)
    {
        Shader& shader = *shaders[i];
        // The two lists match index for index, because the first pass either adds one shader per
        // description or returns.
        const ShaderDescription& description = scene.shaders[i];
        ShaderErrors errors;
        // Every shader is parsed here, even one nothing has used yet, so its errors come out
        // during the build.
        shader.Parse(shader.GetScript().c_str(), shader.GetScript().size(), &errors);
        shader.PostParse();
        ReportShaderErrors(description, errors);
        if (errors.HasErrors() && !description.allowFallback)
        {
            VORTA_ERROR("%s: the shader \"%s\" of %s has errors (\"allowFallback\": true builds it as it is)",
                        description.where.c_str(), shader.GetShaderName().c_str(), description.file.c_str());
            shadersBuild = false;
        }
    }
    if (!shadersBuild)
        return false;

    // Maps each material name to where it was first described. emplace leaves an existing entry
    // alone, so the message about a duplicate can still point to the first one.
    std::map<std::string, std::string> materialNames;
    for (const MaterialDescription& description : scene.materials)
    {
        // A renderer names its materials: a second material of that name could never be reached.
        if (!materialNames.emplace(description.name, description.where).second)
        {
            VORTA_ERROR("%s: a second material is named \"%s\" (the first is %s); material names are unique in a "
                        "scene",
                        description.where.c_str(), description.name.c_str(), materialNames[description.name].c_str());
            return false;
        }
        auto* material = CreateBuiltObject<Material>(kMemBaseObject, description.where, "shading");
        if (material == nullptr)
            return false;
        material->Reset();
        material->SetName(description.name.c_str());
        const auto findTexture = [&texturesByName](const std::string& name) -> Texture* {
            auto found = texturesByName.find(name);
            return found != texturesByName.end() ? found->second : nullptr;
        };
        if (!ApplyMaterialDescription(*material, description, shaderNames, findTexture))
            return false;
        PlaceNext(fileIndex, *material);
        preloadAssets.push_back(material->GetInstanceID());
        // The key includes the scene's path, so materials with equal names in two scenes stay
        // apart.
        m_MaterialsByName[{scene.path, description.name}] = material->GetInstanceID();
        NoteNamedAsset(scene.path, description.name, *material);
        if (!description.resourcePath.empty() && !AddResource(resources, description.resourcePath, *material, description.where))
            return false;
    }
    return true;
}

// Page materials go through the same duplicate check as the scene's own, so one that repeats a
// scene material's name fails the build.
bool DataBuilder::CreateLevelShaders(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    // The pages' materials follow the scene's own.
    const SceneDescription* shading = &scene;
    // Declared outside the branch because `shading` may point to it until the call below returns.
    SceneDescription withPages;
    if (!assets.pageMaterials.empty())
    {
        // Only the path, shaders and materials are copied, as CreateShadersAndMaterials reads
        // nothing else of the scene; another field used there has to be copied here too. Two scene
        // materials and three page materials give a list of five, with the pages' at indices 2 to
        // 4.
        withPages.path = scene.path;
        withPages.shaders = scene.shaders;
        withPages.materials = scene.materials;
        withPages.materials.insert(withPages.materials.end(), assets.pageMaterials.begin(),
                                   assets.pageMaterials.end());
        shading = &withPages;
    }
    return CreateShadersAndMaterials(*shading, assets.shaderNames, assets.resources, assets.texturesByName,
                                     assets.sharedFile, assets.preloadAssets);
}
