#pragma once

#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Navigation/NavCarveTile.h"

#include <cstddef>
#include <cstdint>

class NavMeshObstacle;
class NavTileMesh;

// One registered carving obstacle: its shape at its last carve and its owner.
struct NavCarveObstacle
{
    NavCarveBox box;
    NavMeshObstacle* owner;
    // False until the first update gave the entry a shape: until then it covers nothing.
    bool hasBounds;
};

// The registry of the obstacles that cut holes into the navigation mesh, owned by the navigation
// manager. Each update re-carves every tile that any obstacle covers once one moved or went away,
// starting from the stored tile data of the level's NavMesh asset, so the registry keeps no copy
// of any tile. Main thread only, within the navigation step. It logs nothing.
class NavMeshCarving
{
public:
    NavMeshCarving();

    // handle := the new entry's index. The entry covers nothing until its first update.
    void AddObstacle(NavMeshObstacle& obstacle, int& handle);
    // The entry's bounds become dirty; the last entry moves into its index (its owner's handle
    // follows) and handle becomes -1. The new entry count.
    int RemoveObstacle(int& handle);

    // The pass over the level's NavMesh asset (through the navigation settings); false without
    // one. True when any tile was restored or carved.
    bool Update();
    // The same pass over `mesh`, whose tiles are entries of the tile set `tileSet`.
    bool Update(NavTileMesh& mesh, const uint8_t* tileSet, size_t tileSetSize);

    size_t GetObstacleCount() const { return m_Entries.size(); }
    const NavCarveObstacle& GetObstacle(size_t index) const { return m_Entries[index]; }
    size_t GetDirtyBoundsCount() const { return m_DirtyBounds.size(); }

private:
    bool UpdateTiles(NavTileMesh& mesh, const uint8_t* tileSet, size_t tileSetSize);

    dynamic_array<NavCarveObstacle> m_Entries;
    dynamic_array<NavCarveBounds> m_DirtyBounds;
};
