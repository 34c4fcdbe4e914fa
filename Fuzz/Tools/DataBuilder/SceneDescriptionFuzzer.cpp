// libFuzzer target over the data builder's scene-description reader: any text either fails with a
// message naming the file, or gives records whose values stay inside the ranges the reader
// promises. Mesh and shader files named by the text are looked up in an empty folder.
#include "Tools/DataBuilder/SceneDescription.h"

#include <cstdlib>
#include <set>
#include <string>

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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    SceneDescription scene;
    std::string error;
    if (!ParseSceneDescription(text, "fuzz.json", scene, error, "/nonexistent-fuzz-content"))
    {
        if (error.rfind("fuzz.json", 0) != 0)
            abort();
        return 0;
    }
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
    return 0;
}
