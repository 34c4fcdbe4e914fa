/*
 * Turns a scene's navigation mesh descriptions into NavMesh objects placed in the level's shared
 * file. CreateNavMeshes handles the descriptions in order: it gets the tile set bytes from a file
 * or from the declared tiles, loads them once into a throwaway tile mesh, and creates the asset
 * only if that load succeeds and yields tiles. The asset then takes over the bytes, gets its
 * terrain heightmaps and is listed for preloading. The first failure is logged with the scene path
 * and ends the whole call; the ids of objects created until then stay in m_Created.
 */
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

// Fills `bytes` from one of two sources and logs its own failure, so the caller only has to
// return. Declared tiles win: with `declared` set, the tileSet path is not looked at. File content
// is taken as it is; whether it is a usable tile set is decided later by the tile mesh in
// CreateNavMeshes.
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

// Each listed terrain: a root game object of the scene, at its position, whose terrain collider
// names the terrain data asset.
bool DataBuilder::TerrainHeightmaps(const SceneDescription& scene, const NavMeshDescription& description,
                                    std::vector<HeightmapData>& out) const
{
    for (size_t i = 0; i < description.terrains.size(); ++i)
    {
        const std::string& id = description.terrains[i];
        const std::string where = scene.path + ": " + description.where + ".heightmaps[" + std::to_string(i) + "].terrain";
        const GameObjectDescription* terrain = nullptr;
        // Only the scene's own list is searched, and the search runs to its end, so with a
        // repeated id the last object counts.
        for (const GameObjectDescription& gameObject : scene.gameObjects)
            if (gameObject.id == id)
                terrain = &gameObject;
        if (terrain == nullptr)
        {
            VORTA_ERROR("%s: the scene has no root game object \"%s\"", where.c_str(), id.c_str());
            return false;
        }
        const DescribedValue* data = nullptr;
        for (const auto& [index, fields] : terrain->componentFields)
        {
            const auto found = fields.find("m_TerrainData");
            // The fields are keyed by component index, so the index is checked against the
            // component list before the type name is compared.
            if (index < terrain->components.size() && terrain->components[index] == "TerrainCollider" && found != fields.end())
                data = &found->second;
        }
        if (data == nullptr)
        {
            VORTA_ERROR("%s: \"%s\" has no TerrainCollider naming its \"m_TerrainData\"", where.c_str(), id.c_str());
            return false;
        }
        // Works on a copy because the scene description is const; an entry that names no component
        // type is resolved as TerrainData.
        DescribedValue named = *data;
        if (named.referenceComponent.empty())
            named.referenceComponent = "TerrainData";
        int instanceID = 0;
        std::string reason;
        if (!ResolveNamedAsset(named, scene.path, instanceID, reason))
        {
            VORTA_ERROR("%s: %s", where.c_str(), reason.empty() ? "names no terrain data" : reason.c_str());
            return false;
        }
        HeightmapData heightmap;
        heightmap.position = terrain->transform.position;
        heightmap.terrainData = PPtr<Object>(instanceID);
        out.push_back(heightmap);
    }
    return true;
}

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
        // A trial load: this mesh serves only to obtain a status and a tile count. Both are read
        // before Destroy, and the trial ends before the bytes are moved into the asset below. A
        // failed Create counts as a refusal with kNavFailure.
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
        // A set may load without error and still attach nothing, for instance one whose
        // declaration lists no tiles, so the count is tested apart from the status.
        if (tiles == 0)
        {
            if (description.declared)
                VORTA_ERROR("%s.tiles: declares no tile", where.c_str());
            else
                VORTA_ERROR("%s.tileSet: \"%s\" holds no tile", where.c_str(), description.tileSet.c_str());
            return false;
        }
        auto* mesh = static_cast<NavMesh*>(Object::CreateByClassID(NavMesh::kClassID, 0, kMemDefault, kCreateObjectDefault));
        // The id is recorded right after creation, before the heightmap step that can still return
        // false, so m_Created also covers a mesh that was not finished.
        m_Created.push_back(mesh->GetInstanceID());
        ResetAndAwakeNewObject(*mesh);
        mesh->SetName(description.name.c_str());
        // Leaves `bytes` moved from; nothing after this point may read the tile set through it.
        mesh->SetMeshData(std::move(bytes));
        std::vector<HeightmapData> heightmaps;
        if (!TerrainHeightmaps(scene, description, heightmaps))
            return false;
        mesh->SetHeightmaps(std::move(heightmaps));
        PlaceNext(assets.sharedFile, *mesh);
        assets.preloadAssets.push_back(mesh->GetInstanceID());
        NoteNamedAsset(scene.path, description.name, *mesh);
    }
    return true;
}
