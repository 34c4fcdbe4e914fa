/*
 * Cuts the shapes of the registered obstacles out of the navigation mesh's tiles. Update refreshes
 * the box of each obstacle that asks for it and saves its previous box as dirty bounds; removing
 * an obstacle saves its box there too. UpdateTiles then restores the tiles touched by a dirty or
 * current box from the stored tile set and carves the current boxes into them. Handles are indices
 * into the entry list, so an owner must be told when its entry moves.
 */
#include "Runtime/Navigation/NavMeshCarving.h"

#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshSettings.h"
#include "Runtime/Navigation/NavTileMesh.h"

#include <cmath>

namespace
{
// The box of a centre-0 box of `halfSizes` under `transform`: the enclosing box of its corners.
NavCarveBounds TransformedBounds(const float* transform, const float* halfSizes)
{
    NavCarveBounds bounds;
    for (int c = 0; c < 3; ++c)
    {
        float extent = 0.0F;
        // Each axis of the box pushes the side outwards by its absolute share, whichever way it
        // points. Turned 45 degrees about Y with half sizes of 1, the X extent is 0.707 + 0.707 =
        // 1.414.
        for (int k = 0; k < 3; ++k)
            extent += std::fabs(transform[4 * k + c]) * halfSizes[k];
        const float centre = transform[12 + c];
        bounds.min[c] = centre - extent;
        bounds.max[c] = centre + extent;
    }
    return bounds;
}

// The box a tile's polygons can be reached from by an obstacle grown by the agent size.
NavCarveBounds QueryBox(const NavTileHeader& header)
{
    const float r = header.walkableRadius;
    return NavCarveBounds{{header.boundsMin[0] - r, header.boundsMin[1], header.boundsMin[2] - r},
                          {header.boundsMax[0] + r, header.boundsMax[1] + r, header.boundsMax[2] + r}};
}
} // namespace

NavMeshCarving::NavMeshCarving() : m_Entries(kMemNavigation), m_DirtyBounds(kMemNavigation)
{
}

void NavMeshCarving::AddObstacle(NavMeshObstacle& obstacle, int& handle)
{
    NavCarveObstacle entry{};
    entry.owner = &obstacle;
    if (!m_Entries.push_back(entry))
    {
        handle = -1;
        return;
    }
    handle = static_cast<int>(m_Entries.size()) - 1;
}

int NavMeshCarving::RemoveObstacle(int& handle)
{
    if (handle < 0 || static_cast<size_t>(handle) >= m_Entries.size())
    {
        handle = -1;
        return static_cast<int>(m_Entries.size());
    }
    const NavCarveObstacle& removed = m_Entries[static_cast<size_t>(handle)];
    // Saved before the slot is overwritten below, since removed refers to it. An entry that was
    // never updated has cut nothing and adds no bounds.
    if (removed.hasBounds)
        m_DirtyBounds.push_back(removed.box.bounds);
    const size_t last = m_Entries.size() - 1;
    if (static_cast<size_t>(handle) != last)
    {
        m_Entries[static_cast<size_t>(handle)] = m_Entries[last];
        // Removing handle 1 of four entries moves entry 3 into slot 1; without this call its owner
        // would still hold 3, which is then past the end.
        m_Entries[static_cast<size_t>(handle)].owner->SetCarvingHandle(handle);
    }
    m_Entries.resize_uninitialized(last);
    handle = -1;
    return static_cast<int>(m_Entries.size());
}

bool NavMeshCarving::Update()
{
    const NavMeshSettings* settings = GetNavMeshSettings();
    NavMesh* navMesh = settings != nullptr ? static_cast<NavMesh*>(settings->GetNavMesh()) : nullptr;
    if (navMesh == nullptr || navMesh->GetTileMesh() == nullptr)
        return false;
    const std::vector<uint8_t>& set = navMesh->GetMeshData();
    return Update(*navMesh->GetTileMesh(), set.data(), set.size());
}

bool NavMeshCarving::Update(NavTileMesh& mesh, const uint8_t* tileSet, size_t tileSetSize)
{
    bool refreshed = false;
    for (NavCarveObstacle& entry : m_Entries)
    {
        if (!entry.owner->NeedsCarveUpdate())
            continue;
        // The old box must be saved before it is overwritten: when an obstacle goes from tile A to
        // tile B, these bounds are what gets its hole in A filled.
        if (entry.hasBounds)
            m_DirtyBounds.push_back(entry.box.bounds);
        entry.owner->GetCarveData(entry.box.transform, entry.box.halfSizes);
        entry.box.bounds = TransformedBounds(entry.box.transform, entry.box.halfSizes);
        entry.hasBounds = true;
        refreshed = true;
    }
    // A removal leaves dirty bounds without a refresh, so both are tested.
    if (!refreshed && m_DirtyBounds.empty())
        return false;
    return UpdateTiles(mesh, tileSet, tileSetSize);
}

bool NavMeshCarving::UpdateTiles(NavTileMesh& mesh, const uint8_t* tileSet, size_t tileSetSize)
{
    dynamic_array<NavCarveBox> boxes(kMemNavigation);
    boxes.reserve(m_Entries.size());
    bool changed = false;
    // Every slot, not only the first attached-count ones: a set may leave a slot empty between
    // two tiles.
    for (int slot = 0; slot < mesh.GetSlotCount(); ++slot)
    {
        const NavTile* tile = mesh.TileAtIndex(slot);
        if (tile == nullptr || tile->header == nullptr)
            continue;
        const NavCarveBounds query = QueryBox(*tile->header);
        boxes.resize_uninitialized(0);
        // Short of memory for the list, the tile is only restored: a partial list would cut
        // fewer holes than there are obstacles.
        bool listed = true;
        for (const NavCarveObstacle& entry : m_Entries)
            if (entry.hasBounds && CarveBoundsOverlap(entry.box.bounds, query))
                listed = boxes.push_back(entry.box) && listed;
        bool dirty = false;
        for (const NavCarveBounds& bounds : m_DirtyBounds)
            dirty = dirty || CarveBoundsOverlap(bounds, query);
        if (boxes.empty() && !dirty)
            continue;
        // Carving has to start from the stored tile, or the holes of the last pass would remain. A
        // dirty tile with no box left simply stays restored.
        mesh.RestoreTileFromSet(tileSet, tileSetSize, slot);
        changed = true;
        if (!boxes.empty() && listed)
            CarveTile(mesh, slot, boxes.data(), boxes.size(), tileSet, tileSetSize);
    }
    // Cleared after the last slot, because one box can touch several tiles.
    m_DirtyBounds.clear();
    return changed;
}
