/*
 * Creates a Mesh object for each mesh a scene describes, fills it through BuildMeshAsset, places
 * it in the shared file and registers it by name for later lookups. The first failure is logged
 * and ends the whole step.
 */
#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Rendering/Mesh.h"
#include "Tools/DataBuilder/MeshAssetDescription.h"

bool DataBuilder::CreateMeshes(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    std::map<std::string, std::string> meshNames;
    for (size_t i = 0; i < scene.meshes.size(); ++i)
    {
        const MeshDescription& description = scene.meshes[i];
        auto* mesh = static_cast<Mesh*>(
            Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (mesh == nullptr)
        {
            VORTA_ERROR("%s: cannot create the mesh", description.where.c_str());
            return false;
        }
        // Recorded before anything can fail, so a mesh whose build is refused is still listed
        // among the created objects.
        m_Created.push_back(mesh->GetInstanceID());
        ResetAndAwakeNewObject(*mesh);
        std::string error;
        if (!BuildMeshAsset(description, *mesh, error))
        {
            VORTA_ERROR("%s", error.c_str());
            return false;
        }
        PlaceNext(assets.sharedFile, *mesh);
        assets.preloadAssets.push_back(mesh->GetInstanceID());
        // A mesh filter names its mesh: a second mesh of that name could never be reached.
        if (!meshNames.emplace(description.name, description.where).second)
        {
            // A failed emplace keeps the earlier entry, so meshNames still gives the place of the
            // first mesh.
            VORTA_ERROR("%s: a second mesh is named \"%s\" (the first is %s); mesh names are unique in a scene",
                        description.where.c_str(), description.name.c_str(), meshNames[description.name].c_str());
            return false;
        }
        // The scene path is part of the key, so different scenes may reuse a mesh name.
        m_MeshesByName[{scene.path, description.name}] = mesh->GetInstanceID();
        NoteNamedAsset(scene.path, description.name, *mesh);
        if (!description.resourcePath.empty() && !AddResource(assets.resources, description.resourcePath, *mesh, description.where))
            return false;
    }
    return true;
}
