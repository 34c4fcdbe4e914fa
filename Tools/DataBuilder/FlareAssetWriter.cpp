/*
 * Makes one Flare object for each flare description of a level, fills its serialized fields and
 * enters it in the shared-assets file, the preload list and the builder's named assets. A missing
 * class registration or a refused field ends the step with false.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Scene/Flare.h"

// After the textures: a flare's "m_FlareTexture" names one of the scene's textures.
bool DataBuilder::CreateFlares(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const FieldAssetDescription& description : scene.flares)
    {
        const std::string where = scene.path + ": " + description.where;
        auto* flare = ObjectCast<Flare>(
            Object::CreateByClassID(Flare::kClassID, 0, kMemDefault, kCreateObjectDefault));
        if (flare == nullptr)
        {
            VORTA_ERROR("%s: the scene module's flares are not registered", where.c_str());
            return false;
        }
        // Noted before the fields are set, so a flare whose fields are refused is still among the
        // created objects.
        m_Created.push_back(flare->GetInstanceID());
        ResetAndAwakeNewObject(*flare);
        flare->SetName(description.name.c_str());
        PlaceNext(assets.sharedFile, *flare);
        if (!SetSerializedFields(*flare, description.fields, where, ReferencesFrom(flare->GetInstanceID(), scene.path)))
            return false;
        assets.preloadAssets.push_back(flare->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *flare);
    }
    return true;
}
