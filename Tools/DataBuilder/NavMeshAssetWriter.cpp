#include "Tools/DataBuilder/LevelAssets.h"

#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavTileMesh.h"
#include "Tools/DataBuilder/NavTileSetWriter.h"

#include <fstream>
#include <iterator>

namespace
{
// How a message names the mesh: its file, or the declared tiles.
std::string Shown(const NavMeshDescription& description)
{
    return description.declared ? "the declared tiles" : "\"" + description.tileSet + "\"";
}

bool ReadOrWriteTileSet(const SceneDescription& scene, const NavMeshDescription& description, std::vector<uint8_t>& bytes,
                        const std::string& contentFolder)
{
    if (description.declared)
    {
        std::string error;
        if (WriteDeclaredTileSet(description.declaration, bytes, error))
            return true;
        VORTA_ERROR("%s: %s", scene.path.c_str(), error.c_str());
        return false;
    }
    std::ifstream file(contentFolder + "/" + description.tileSet, std::ios::binary);
    if (!file)
    {
        VORTA_ERROR("%s: %s.tileSet: cannot read the file \"%s\"", scene.path.c_str(), description.where.c_str(),
                    description.tileSet.c_str());
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}
} // namespace

// A scene's navigation meshes, from the bytes of their tile sets or written from their declared
// tiles: each tile set is loaded through the engine's tile mesh first, so a
// set the player would refuse stops the build with its entry.
bool DataBuilder::CreateNavMeshes(LevelAssets& assets)
{
    const SceneDescription& scene = assets.scene;
    for (const NavMeshDescription& description : scene.navMeshes)
    {
        const std::string where = scene.path + ": " + description.where;
        std::vector<uint8_t> bytes;
        if (!ReadOrWriteTileSet(scene, description, bytes, m_ContentFolder))
            return false;
        NavTileMesh* check = NavTileMesh::Create();
        const NavStatus status = check != nullptr ? check->InitializeFromTileSet(bytes.data(), bytes.size()) : kNavFailure;
        const int tiles = check != nullptr ? check->GetAttachedTileCount() : 0;
        NavTileMesh::Destroy(check);
        if (NavStatusFailed(status))
        {
            VORTA_ERROR("%s%s: the tile mesh refuses %s (status 0x%08X)", where.c_str(),
                        description.declared ? "" : ".tileSet", Shown(description).c_str(), status);
            return false;
        }
        if (tiles == 0)
        {
            if (description.declared)
                VORTA_ERROR("%s.tiles: declares no tile", where.c_str());
            else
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
