/*
 * Creates a scene's textures, sprites and render textures, and puts each in the shared file and
 * the preload list. CreateTextures also fills the scene's name table, which CreateSprites
 * searches, so textures have to come first. Render textures depend on neither. The descriptions
 * are handled in their given order, and the first failure stops the function with false.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Textures/Sprite.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tools/DataBuilder/TextureAssetBuilder.h"

bool DataBuilder::CreateTextures(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const TextureDescription& description : scene.textures)
    {
        auto* texture = CreateBuiltObject<Texture2D>(kMemTexture, scene.path + ": " + description.where, "textures");
        if (texture == nullptr)
            return false;
        texture->Reset();
        // BuildTextureAsset puts the description's own place in its messages, so a copy carries
        // the place with the scene path in front.
        TextureDescription placed = description;
        placed.where = scene.path + ": " + description.where;
        if (!BuildTextureAsset(placed, m_ContentFolder, *texture))
            return false;
        // The table keeps the first entry for a name: if two textures share one, a sprite naming
        // it gets the earlier texture.
        assets.texturesByName.emplace(description.name, texture);
        NoteNamedAsset(scene.path, description.name, *texture);
        PlaceNext(assets.sharedFile, *texture);
        assets.preloadAssets.push_back(texture->GetInstanceID());
        // A resource path is optional; without one the texture is still placed and preloaded, but
        // not added to the resources.
        if (!description.resourcePath.empty() && !AddResource(assets.resources, description.resourcePath, *texture, placed.where))
            return false;
    }
    return true;
}

bool DataBuilder::CreateSprites(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const SpriteDescription& description : scene.sprites)
    {
        const std::string where = scene.path + ": " + description.where;
        // The texture is looked up before the sprite is created, so an unknown name leaves no
        // half-made sprite behind.
        auto found = assets.texturesByName.find(description.texture);
        if (found == assets.texturesByName.end())
        {
            VORTA_ERROR("%s.texture: the scene has no texture named \"%s\"", where.c_str(),
                        description.texture.c_str());
            return false;
        }
        auto* sprite = CreateBuiltObject<Sprite>(kMemSprites, where, "textures");
        if (sprite == nullptr)
            return false;
        sprite->Reset();
        sprite->SetName(description.name.c_str());
        const Rectf rect{description.rect[0], description.rect[1], description.rect[2], description.rect[3]};
        sprite->Initialize(found->second, rect, Vector2f(description.pivot[0], description.pivot[1]),
                           description.pixelsToUnits, description.extrude, description.meshType);
        NoteNamedAsset(scene.path, description.name, *sprite);
        PlaceNext(assets.sharedFile, *sprite);
        assets.preloadAssets.push_back(sprite->GetInstanceID());
    }
    return true;
}

bool DataBuilder::CreateRenderTextures(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const RenderTextureDescription& description : scene.renderTextures)
    {
        const std::string where = scene.path + ": " + description.where;
        // The class is found by its name at run time, so the code needs no render texture header.
        // A null result is reported as a module that is not registered.
        Object* texture = Object::CreateByClassID(Object::ClassIDOfName("RenderTexture"), 0, kMemTexture,
                                                  kCreateObjectDefault);
        if (texture == nullptr)
        {
            VORTA_ERROR("%s: the textures module is not registered", where.c_str());
            return false;
        }
        // The ID is recorded before the steps that can fail, so m_Created knows the object even
        // when its fields are rejected.
        m_Created.push_back(texture->GetInstanceID());
        // Defaults are set before the described fields are applied; the other way round, the reset
        // would wipe them out.
        ResetAndAwakeNewObject(*texture);
        texture->SetName(description.name.c_str());
        // This resolver refuses each reference it is asked for, so a field that holds one makes
        // SetSerializedFields fail with this reason.
        const SerializedReferenceResolver noReferences = [](const DescribedValue&, int, int&, std::string& reason) {
            reason = "a render texture's fields hold no references";
            return false;
        };
        if (!SetSerializedFields(*texture, description.fields, where, noReferences))
            return false;
        PlaceNext(assets.sharedFile, *texture);
        assets.preloadAssets.push_back(texture->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *texture);
    }
    return true;
}
