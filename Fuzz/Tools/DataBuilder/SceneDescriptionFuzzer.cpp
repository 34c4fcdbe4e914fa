// libFuzzer target over the data builder's scene-description reader: any text either fails with a
// message naming the file, or gives records whose values stay inside the ranges the reader
// promises. Each text is read twice: as a scene whose prefabs come from a small content folder
// (nested prefabs, a cycle, overrides), and as a prefab file of that folder placed by a scene.
// Mesh and shader files are looked up in the same folder, which holds none. A third reading
// takes the text's {"design": ...} paths from a small design file: a path that leads nowhere fails
// like any other mistake. Meshes' skin keys are checked for what the reader promises of them.
// A declared navigation mesh is written as a tile set, which either fails with a message naming
// its entry or loads into the tile mesh or is refused by it, reading only what was written.
#include "Runtime/Navigation/NavTileMesh.h"
#include "Tools/DataBuilder/DesignValues.h"
#include "Tools/DataBuilder/SceneDescription.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

namespace
{
void CheckObjects(const std::vector<GameObjectDescription>& objects, int depth)
{
    if (depth > 10000)
        abort();
    for (const GameObjectDescription& object : objects)
    {
        if (object.layer > 31)
            abort();
        for (const auto& entry : object.componentFields)
            if (entry.first >= object.components.size())
                abort();
        CheckObjects(object.children, depth + 1);
    }
}

// A copy of the fixed content folder in which each input is also the prefab "Fuzzed"; made once
// per process and removed at its end.
struct ScratchContent
{
    std::string folder;
    ScratchContent()
    {
        char pattern[] = "/tmp/vorta-scene-fuzz-XXXXXX";
        if (!::mkdtemp(pattern))
            abort();
        folder = pattern;
        std::filesystem::copy(VORTA_SCENE_FUZZ_CONTENT, folder, std::filesystem::copy_options::recursive);
    }
    ~ScratchContent()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

// Sections, entries, a list and an object value for the paths to walk.
const DesignValues& Design()
{
    static DesignValues design;
    static const bool set = [] {
        std::string error;
        return design.Set(nlohmann::json::parse(R"({"a": {"b": {"value": 1.5, "unit": "u"},
            "l": {"value": [1, [2, 3], {"x": "y"}], "unit": "u"}, "s": {"t": {"value": "text", "unit": "u"}}}})"),
                          "design.json", error);
    }();
    if (!set)
        abort();
    return design;
}

bool Parse(const std::string& text, const std::string& contentFolder, SceneDescription& scene,
           const DesignValues* design = nullptr)
{
    std::string error;
    if (ParseSceneDescription(text, "fuzz.json", scene, error, contentFolder, design))
        return true;
    if (error.rfind("fuzz.json", 0) != 0)
        abort();
    return false;
}

void Check(const SceneDescription& scene);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ScratchContent scratch;
    const std::string text(reinterpret_cast<const char*>(data), size);
    SceneDescription scene;
    if (Parse(text, VORTA_SCENE_FUZZ_CONTENT, scene))
        Check(scene);
    SceneDescription designed;
    if (Parse(text, VORTA_SCENE_FUZZ_CONTENT, designed, &Design()))
        Check(designed);

    {
        std::ofstream prefab(scratch.folder + "/Prefabs/Fuzzed.json", std::ios::binary | std::ios::trunc);
        prefab.write(text.data(), std::streamsize(text.size()));
    }
    SceneDescription placed;
    if (Parse(R"({"gameObjects": [{"prefab": "Fuzzed", "name": "Placed"},
                                   {"name": "Holder", "scripts": [{"class": "Holder", "fields": {"p": {"prefab": "Fuzzed"}}}]}]})",
              scratch.folder, placed))
        Check(placed);
    return 0;
}

namespace
{
void CheckNavMeshes(const SceneDescription& scene)
{
    for (const NavMeshDescription& navMesh : scene.navMeshes)
    {
        if (!navMesh.declared)
            continue;
        std::vector<uint8_t> bytes;
        std::string error;
        if (!WriteDeclaredTileSet(navMesh.declaration, bytes, error))
        {
            if (error.rfind(navMesh.where, 0) != 0)
                abort();
            continue;
        }
        NavTileMesh* mesh = NavTileMesh::Create();
        if (mesh == nullptr)
            abort();
        // Each tile sits on its own copy, so that a read past a tile's end is seen.
        std::vector<uint8_t> copy(bytes);
        mesh->InitializeFromTileSet(copy.data(), copy.size());
        NavTileMesh::Destroy(mesh);
    }
}

void Check(const SceneDescription& scene)
{
    CheckNavMeshes(scene);
    CheckObjects(scene.gameObjects, 0);
    CheckObjects(scene.sharedAssets, 0);
    // Atlases: every sprite named, each name once, a power-of-two page; fonts: no character 0,
    // each code once in map mode.
    for (const AtlasDescription& atlas : scene.atlases)
    {
        std::set<std::string> names;
        if (atlas.images.empty() || atlas.maxPageSize < 16 || (atlas.maxPageSize & (atlas.maxPageSize - 1)) != 0 ||
            !(atlas.orthoSize > 0) || !(atlas.targetHeight > 0))
            abort();
        for (const AtlasImageDescription& image : atlas.images)
            if (image.name.empty() || !names.insert(image.name).second || image.anchorPoint < 0 ||
                image.anchorPoint > 8 || image.colliderKind > 3 || image.physicsMode > 1)
                abort();
    }
    for (const BitmapFontDescription& font : scene.bitmapFonts)
    {
        std::set<uint32_t> codes;
        for (uint32_t code : font.characters)
            if (code == 0 || code > 0x10FFFF || (!codes.insert(code).second && font.lookupByMap) ||
                (!font.lookupByMap && code > 0xFFFF))
                abort();
    }
    for (const auto& prefab : scene.prefabs)
        CheckObjects({prefab.second}, 0);
    // Meshes' skin: bone indices that are not negative, finite weights, and blend shapes with at
    // least one frame each in ascending full weight above 0.
    for (const MeshDescription& mesh : scene.meshes)
    {
        for (const BoneInfluence& influence : mesh.skin.boneWeights)
            for (int i = 0; i < 4; ++i)
                if (influence.boneIndex[i] < 0 || !std::isfinite(influence.weight[i]))
                    abort();
        for (const BlendShapeDescription& shape : mesh.skin.blendShapes)
        {
            if (shape.name.empty() || shape.frames.empty())
                abort();
            float previous = 0;
            for (const BlendShapeFrameDescription& frame : shape.frames)
            {
                if (!(frame.fullWeight > previous) || !std::isfinite(frame.fullWeight))
                    abort();
                previous = frame.fullWeight;
                for (const BlendShapeFrameDescription::Offset& offset : frame.offsets)
                    if (offset.where.rfind("fuzz.json: ", 0) != 0)
                        abort();
            }
        }
    }
}
} // namespace
