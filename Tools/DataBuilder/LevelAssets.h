#pragma once

// The builder's own: what the steps that make one level's shared assets hand on to one another.
// Each asset kind's step lives in the file of its writer (AtlasAssetWriter.cpp, AudioClipWriter.cpp,
// FontAssetWriter.cpp, MeshAssetWriter.cpp, ShaderAssetWriter.cpp, SharedAssetWriter.cpp,
// TextureAssetWriter.cpp); DataBuilder::CreateObjects gives their order.

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Tools/DataBuilder/AtlasBuilder.h"
#include "Tools/DataBuilder/DataBuilder.h"
#include "Tools/TextureTool/TextureConversion.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

class Font;
class ShaderErrors;

// A page's pixels in its texture's format, converted by the job that made the page (or the
// conversion's error), for the main thread to put into the texture.
struct PreparedPageTexture
{
    bool converted = false;
    ConvertedTexture texture;
    std::string error;
};

// Converts a page with pixels; one without (from the cache, or redrawn) or of an unknown format
// is left to the main thread, which reports that format where it always did.
void ConvertPreparedPage(AtlasPage& page, const std::string& formatName, bool mipMap, PreparedPageTexture& out);

// Each message with the shader's file and line, as the shader tool prints them.
void ReportShaderErrors(const ShaderDescription& description, const ShaderErrors& errors);

template <class T>
T* DataBuilder::CreateBuiltObject(MemLabelId label, const std::string& where, const char* module)
{
    auto* object = ObjectCast<T>(Object::CreateByClassID(T::kClassID, 0, label, kCreateObjectDefault));
    if (object == nullptr)
    {
        VORTA_ERROR("%s: the %s module is not registered", where.c_str(), module);
        return nullptr;
    }
    m_Created.push_back(object->GetInstanceID());
    return object;
}

struct DataBuilder::LevelAssets
{
    LevelAssets(const SceneDescription& scene, size_t level, size_t sharedFile, ResourceManager* resources,
                ScriptMapper* shaderNames, PreparedLevel* prepared)
        : scene(scene), level(level), sharedFile(sharedFile), resources(resources), shaderNames(shaderNames),
          prepared(prepared)
    {
    }

    const SceneDescription& scene;
    size_t level;
    // The level's shared-assets file, which every asset but an atlas page goes into.
    size_t sharedFile;
    ResourceManager* resources;
    ScriptMapper* shaderNames;
    // What the jobs made for the level beforehand; null: each step makes its own.
    PreparedLevel* prepared;
    // Every asset of the shared-assets file, in the order its preload data lists them.
    std::vector<int> preloadAssets;
    // Per atlas of the scene, as packed by the atlas step; the page step draws the pages.
    std::vector<PackedAtlas> packedAtlases;
    // The scene's textures, bitmap fonts' glyph textures, atlas pages and font atlases, which
    // materials name.
    std::map<std::string, Texture2D*> texturesByName;
    // The materials of atlas pages and bitmap fonts, made after the scene's own.
    std::vector<MaterialDescription> pageMaterials;
    // The dynamic fonts, which take their materials once the materials exist.
    std::vector<std::pair<Font*, const FontDescription*>> fonts;
};
