/*
 * Makes one engine object per described asset, places it in the level's shared file and overwrites
 * its serialized fields from the description. Flares and light probes take the same path and
 * differ only in the class ID and the word used in messages. The first failure ends the list, and
 * objects made before it stay recorded in m_Created.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Scene/Flare.h"
#include "Runtime/Scene/LightProbes.h"

// The scene module's assets given by their serialized fields: flares and light-probe sets. Both
// come after the textures, which a flare's "m_FlareTexture" names.
bool DataBuilder::CreateSceneFieldAssets(LevelAssets& assets, const std::vector<FieldAssetDescription>& list,
                                         int classID, const char* what)
{
    const SceneDescription& scene = assets.scene;
    for (const FieldAssetDescription& description : list)
    {
        const std::string where = scene.path + ": " + description.where;
        Object* asset = Object::CreateByClassID(classID, 0, kMemDefault, kCreateObjectDefault);
        if (asset == nullptr || asset->GetClassID() != classID)
        {
            if (asset != nullptr)
                DestroyObjectNow(asset);
            VORTA_ERROR("%s: the scene module's %s class is not registered", where.c_str(), what);
            return false;
        }
        // Recorded before its fields are set, so an object whose fields are refused below is still
        // on the builder's list.
        m_Created.push_back(asset->GetInstanceID());
        ResetAndAwakeNewObject(*asset);
        asset->SetName(description.name.c_str());
        PlaceNext(assets.sharedFile, *asset);
        // Fields the description leaves out keep the values the object has at this point.
        if (!SetSerializedFields(*asset, description.fields, where, ReferencesFrom(asset->GetInstanceID(), scene.path)))
            return false;
        assets.preloadAssets.push_back(asset->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *asset);
    }
    return true;
}

bool DataBuilder::CreateFlares(LevelAssets& assets)
{
    return CreateSceneFieldAssets(assets, assets.scene.flares, Flare::kClassID, "flare");
}

bool DataBuilder::CreateLightProbes(LevelAssets& assets)
{
    return CreateSceneFieldAssets(assets, assets.scene.lightProbes, LightProbes::kClassID, "light-probe");
}
