#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <fstream>
#include <iterator>

// A scene's navigation meshes: each tile set is loaded through the engine's tile mesh first, so a
// set the player would refuse stops the build with its entry.
bool DataBuilder::CreateNavMeshes(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const NavMeshDescription& description : scene.navMeshes)
    {
        const std::string where = scene.path + ": " + description.where;
        std::ifstream file(m_ContentFolder + "/" + description.tileSet, std::ios::binary);
        if (!file)
        {
            VORTA_ERROR("%s.tileSet: cannot read the file \"%s\"", where.c_str(), description.tileSet.c_str());
            return false;
        }
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        NavTileMesh* check = NavTileMesh::Create();
        const NavStatus status = check != nullptr ? check->InitializeFromTileSet(bytes.data(), bytes.size()) : kNavFailure;
        const int tiles = check != nullptr ? check->GetAttachedTileCount() : 0;
        NavTileMesh::Destroy(check);
        if (NavStatusFailed(status))
        {
            VORTA_ERROR("%s.tileSet: the tile mesh refuses \"%s\" (status 0x%08X)", where.c_str(), description.tileSet.c_str(),
                        status);
            return false;
        }
        if (tiles == 0)
        {
            VORTA_ERROR("%s.tileSet: \"%s\" holds no tile", where.c_str(), description.tileSet.c_str());
            return false;
        }
        auto* mesh = static_cast<NavMesh*>(Object::CreateByClassID(NavMesh::kClassID, 0, kMemDefault, kCreateObjectDefault));
        m_Created.push_back(mesh->GetInstanceID());
        ResetAndAwakeNewObject(*mesh);
        mesh->SetName(description.name.c_str());
        mesh->SetMeshData(std::move(bytes));
        PlaceNext(assets.sharedFile, *mesh);
        assets.preloadAssets.push_back(mesh->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *mesh);
    }
    return true;
}
