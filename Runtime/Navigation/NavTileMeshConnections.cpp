// The tile mesh's run-time off-mesh connections, kept in each slot's link store, and the
// accessors that read or change connections of either kind.
#include "Runtime/Navigation/NavTileMesh.h"

#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavVector.h"

#include <cmath>

namespace
{
// Size of the stack array AddRuntimeConnection hands to NeighbourTilesAt, and also the limit
// passed with it, so the two cannot drift apart.
constexpr int kMaxTilesPerNeighbourCell = 32;

// Tests a circle in x-z and, separately, a height difference. With radius 0.5, a snap that moved
// 0.4 in x and 0.4 in z fails (0.32 > 0.25) although each axis alone is within the radius.
bool NavWithinReach(const float* snapped, const float* p, float radius, float climb)
{
    const float dx = snapped[0] - p[0];
    const float dz = snapped[2] - p[2];
    return dx * dx + dz * dz <= radius * radius && std::fabs(snapped[1] - p[1]) <= climb;
}

// One bit per area: area 5 gives 0x20. Areas from 32 up give 0, because shifting a 32-bit value
// that far is undefined.
uint32_t AreaFlags(uint8_t area)
{
    return area < 32 ? (1u << area) : 0u;
}

// A run-time link in a store's pool, at the head of the chain whose first index is `head`.
void PushRuntimeLink(NavTileLinkStore& store, int32_t index, int32_t& head, NavPolyRef target, uint8_t edge,
                     uint8_t side)
{
    NavLink& link = store.links.records[index];
    link.target = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = 0;
    link.portalMax = 0;
    // An empty chain's head of -1 is stored as 0xFFFFFFFF; the walks below cast it back to -1 to
    // find the end.
    link.next = static_cast<uint32_t>(head);
    head = index;
}
} // namespace

void NavTileMesh::AdvanceChangeStamp()
{
    // Plain addition would wrap 0xFFFFFFFF to 0, so that value goes to 1 instead. Because of the
    // wrap, stamps can be compared for equality but not for order.
    changeStamp = changeStamp == 0xFFFFFFFFu ? 1u : changeStamp + 1u;
}

// Splits the polygon field of the reference at the tile's polygon count: smaller values are real
// polygons, the rest are record indices. With 120 polygons, field 123 is record 3 and field 119 is
// refused. The upper bound is the pool's capacity, so success does not tell that the record is
// live. On false, slot and index keep their old values.
bool NavTileMesh::DecodeRuntimeConnectionRef(NavPolyRef ref, int& slot, int& index) const
{
    if (m_Tiles == nullptr)
        return false;
    const uint32_t s = SlotOfRef(ref);
    if (s >= static_cast<uint32_t>(m_SlotCount) || m_Tiles[s].header == nullptr)
        return false;
    const NavTileLinkStore& store = m_LinkStores[s];
    const uint32_t polygon = PolygonOfRef(ref);
    if (polygon < static_cast<uint32_t>(store.polygonCount))
        return false;
    const uint32_t record = polygon - static_cast<uint32_t>(store.polygonCount);
    if (record >= static_cast<uint32_t>(store.connections.capacity))
        return false;
    slot = static_cast<int>(s);
    index = static_cast<int>(record);
    return true;
}

// The pointer leads into the pool's own records, so do not hold it across calls that add or remove
// connections.
NavRuntimeOffMeshConnection* NavTileMesh::RuntimeConnectionOf(NavPolyRef ref) const
{
    int slot = 0, index = 0;
    if (!DecodeRuntimeConnectionRef(ref, slot, index))
        return nullptr;
    return &m_LinkStores[slot].connections.records[index];
}

// Null unless the salt matches and the polygon is of the off-mesh type. Callers rely on this check
// when they index the tile's polygons directly afterwards.
NavOffMeshConnection* NavTileMesh::StaticConnectionOf(NavPolyRef ref) const
{
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(ResolveRef(ref, &tile, &polygon)) || polygon->GetType() != kNavPolygonOffMeshConnection)
        return nullptr;
    // Off-mesh polygons are numbered from offMeshBase: with a base of 200, polygon 203 has
    // connection 3. The 64-bit signed difference keeps a polygon below the base negative, where
    // unsigned arithmetic would wrap to a large index.
    const int64_t i = int64_t{PolygonOfRef(ref)} - tile->header->offMeshBase;
    if (i < 0 || i >= tile->header->offMeshConnectionCount)
        return nullptr;
    return &tile->offMeshConnections[i];
}

// Works in three stages: find the tiles and snap both ends to polygons, acquire every record and
// link, then fill and link them. Each failure comes before the third stage, so no chain or stamp
// has changed when 0 is returned. Only tiles of layer 0 are considered.
NavPolyRef NavTileMesh::AddRuntimeConnection(const float* start, const float* end, uint32_t userValue,
                                             uint8_t bidirectional, uint8_t area)
{
    if (m_AttachedTileCount == 0)
        return 0;
    int x = 0, y = 0;
    TileCoordsOf(start, x, y);
    NavTile* startTile = TileAt(x, y, 0);
    if (startTile == nullptr)
        return 0;
    const NavTileHeader& header = *startTile->header;
    // The end may lie outside the start tile; side then names the direction in which its tile is
    // looked up, and is also kept for the back link.
    const uint8_t side = NavClassifyOutsideBounds(end, header.boundsMin, header.boundsMax);
    NavTile* endTile = startTile;
    if (side != kNavSameTile)
    {
        endTile = nullptr;
        NavTile* neighbours[kMaxTilesPerNeighbourCell];
        const int count = NeighbourTilesAt(header.x, header.y, side, neighbours, kMaxTilesPerNeighbourCell);
        for (int i = 0; i < count && endTile == nullptr; ++i)
            if (neighbours[i]->header->layer == 0)
                endTile = neighbours[i];
        if (endTile == nullptr)
            return 0;
    }

    // The start tile's radius and climb serve both ends, even when the end lies in another tile.
    const float radius = header.walkableRadius;
    const float climb = header.walkableClimb;
    const float extents[3] = {radius, climb, radius};
    float snappedStart[3], snappedEnd[3];
    const NavPolyRef startRef = NearestPolygonInTile(startTile, start, extents, snappedStart);
    const NavPolyRef endRef = NearestPolygonInTile(endTile, end, extents, snappedEnd);
    if (startRef == 0 || endRef == 0)
        return 0;
    if (!NavWithinReach(snappedStart, start, radius, climb) || !NavWithinReach(snappedEnd, end, radius, climb))
        return 0;

    // Everything the connection needs is taken first, so that a pool that cannot grow leaves
    // nothing half made: the record, three links in the start tile's pool, one in the end tile's.
    const int startSlot = static_cast<int>(startTile - m_Tiles);
    const int endSlot = static_cast<int>(endTile - m_Tiles);
    NavTileLinkStore& startStore = m_LinkStores[startSlot];
    NavTileLinkStore& endStore = m_LinkStores[endSlot];
    const int32_t record = startStore.connections.Acquire();
    // -1 marks a link not taken. After the first failed Acquire the loop below takes no more, so
    // the cleanup frees exactly what was obtained.
    int32_t links[3] = {-1, -1, -1};
    int32_t backLink = -1;
    bool complete = record >= 0;
    for (int32_t& link : links)
        if (complete && (link = startStore.links.Acquire()) < 0)
            complete = false;
    // Only the value 1 makes a two-way connection. Otherwise the end polygon gets no link to it,
    // and the connection cannot be entered from there.
    if (complete && bidirectional == 1 && (backLink = endStore.links.Acquire()) < 0)
        complete = false;
    // The reference must name the record: the tile's polygon count plus its index must fit the
    // polygon bits.
    if (complete && uint64_t{static_cast<uint32_t>(startStore.polygonCount)} + static_cast<uint32_t>(record) >=
                        (uint64_t{1} << m_PolyBits))
        complete = false;
    // Gives everything back to the pool it came from. The reference limit also leads here: with 12
    // polygon bits and 4000 polygons, records 0 to 95 fit, while record 96 would need the number
    // 4096.
    if (!complete)
    {
        for (int32_t link : links)
            if (link >= 0)
                startStore.links.Free(link);
        if (backLink >= 0)
            endStore.links.Free(backLink);
        if (record >= 0)
            startStore.connections.Free(record);
        return 0;
    }

    // Taken only after the last Acquire, so a pool that moves its records while growing cannot
    // leave this reference dangling.
    NavRuntimeOffMeshConnection& connection = startStore.connections.records[record];
    NavCopy3(&connection.positions[0], start);
    NavCopy3(&connection.positions[3], end);
    connection.radius = radius;
    // The same value SetConnectionCostOverride stores for a negative cost.
    connection.costOverride = -1.0f;
    connection.zero = 0;
    connection.bidirectional = bidirectional;
    connection.side = side;
    connection.userValue = userValue;
    // Must be -1 before the first push below, which copies it into the link as the end of the
    // chain.
    connection.firstLink = -1;
    NavCopy3(connection.snappedStart, snappedStart);
    NavCopy3(connection.snappedEnd, snappedEnd);
    connection.linkType = 0;
    connection.flags = AreaFlags(area);
    connection.area = area;
    // RemoveRuntimeConnection accepts only records it finds on this live list.
    connection.next = startStore.firstLiveConnection;
    startStore.firstLiveConnection = record;

    // The inverse of DecodeRuntimeConnectionRef: record numbers start right after the tile's
    // polygons.
    const NavPolyRef ref = EncodeRef(startTile->salt, static_cast<uint32_t>(startSlot),
                                     static_cast<uint32_t>(startStore.polygonCount + record));
    // The connection's own chain leads out to its two polygons. Edge 0 marks the start and edge 1
    // the end; OffMeshEndPoints reads the edge to tell the direction of travel.
    PushRuntimeLink(startStore, links[0], connection.firstLink, startRef, 0, kNavSameTile);
    PushRuntimeLink(startStore, links[1], connection.firstLink, endRef, 1, kNavSameTile);
    // This link hangs on the start polygon's chain and leads into the connection.
    PushRuntimeLink(startStore, links[2], startStore.firstRuntimeLink[PolygonOfRef(startRef)], ref, 0, kNavSameTile);
    // The back link lives in the end tile's pool, since the chain it joins belongs to that tile.
    // Its side is the opposite direction: side 2 becomes 6, and side 6 becomes (6 + 4) & 7 = 2.
    if (backLink >= 0)
        PushRuntimeLink(endStore, backLink, endStore.firstRuntimeLink[PolygonOfRef(endRef)], ref, 1,
                        endTile == startTile ? kNavSameTile : static_cast<uint8_t>((side + 4) & 7));
    AdvanceChangeStamp();
    return ref;
}

// Unlinks and frees every link to the connection in one polygon's run-time chain. If both ends
// snapped to the same polygon, the first call removes both links and a second call finds none. A
// polygon reference whose salt no longer matches is ignored.
void NavTileMesh::RemoveRuntimeLinksTo(NavPolyRef polygon, NavPolyRef connection)
{
    const NavTile* tile = TileOfRef(polygon);
    if (tile == nullptr || tile->header == nullptr)
        return;
    NavTileLinkStore& store = m_LinkStores[tile - m_Tiles];
    const uint32_t index = PolygonOfRef(polygon);
    if (index >= static_cast<uint32_t>(store.polygonCount))
        return;
    int32_t previous = -1;
    int32_t current = store.firstRuntimeLink[index];
    while (current != -1)
    {
        NavLink& link = store.links.records[current];
        // Read before the link may be freed, as a freed link's fields can no longer be relied on.
        const int32_t next = static_cast<int32_t>(link.next);
        if (link.target == connection)
        {
            if (previous == -1)
                store.firstRuntimeLink[index] = next;
            else
                store.links.records[previous].next = static_cast<uint32_t>(next);
            // previous stays where it is after a removal, so two matching links in a row are both
            // unlinked correctly.
            store.links.Free(current);
        }
        else
            previous = current;
        current = next;
    }
}

void NavTileMesh::RemoveRuntimeConnection(NavPolyRef ref)
{
    const NavTile* tile = TileOfRef(ref);
    if (tile == nullptr || tile->header == nullptr)
        return;
    NavTileLinkStore& store = m_LinkStores[tile - m_Tiles];
    const uint32_t polygon = PolygonOfRef(ref);
    if (polygon < static_cast<uint32_t>(store.polygonCount))
        return;
    const int32_t record = static_cast<int32_t>(polygon - static_cast<uint32_t>(store.polygonCount));
    int32_t previous = -1;
    int32_t live = store.firstLiveConnection;
    // Searching the live list finds the predecessor needed for unlinking and also proves the
    // record is in use. A free or out-of-range index ends at -1 before the pool is ever indexed
    // with it.
    while (live != -1 && live != record)
    {
        previous = live;
        live = store.connections.records[live].next;
    }
    if (live == -1)
        return;

    NavRuntimeOffMeshConnection& connection = store.connections.records[record];
    // The incoming links go first, while the connection's own chain still tells which polygons
    // hold them. The calls free links of the polygons' chains only, so this chain stays intact
    // during the walk.
    for (int32_t i = connection.firstLink; i != -1; i = static_cast<int32_t>(store.links.records[i].next))
        RemoveRuntimeLinksTo(store.links.records[i].target, ref);
    for (int32_t i = connection.firstLink; i != -1;)
    {
        const int32_t next = static_cast<int32_t>(store.links.records[i].next);
        store.links.Free(i);
        i = next;
    }
    connection.firstLink = -1;
    // The record leaves the live list before it is freed, because its next field is still needed
    // here.
    if (previous == -1)
        store.firstLiveConnection = connection.next;
    else
        store.connections.records[previous].next = connection.next;
    store.connections.Free(record);
    AdvanceChangeStamp();
}

void NavTileMesh::ResetRuntimeConnections()
{
    for (int slot = 0; slot < m_SlotCount; ++slot)
    {
        NavTileLinkStore& store = m_LinkStores[slot];
        // Emptying the pools makes every stored index stale, so the live list and all polygon
        // chain heads are set to -1 along with them.
        store.links.Reset();
        store.connections.Reset();
        store.firstLiveConnection = -1;
        for (int32_t i = 0; i < store.polygonCount; ++i)
            store.firstRuntimeLink[i] = -1;
    }
}

// The tile must be one of this mesh's slots, because its store is found by pointer difference. The
// polygon field of ref selects the chain: a polygon's below the count, a connection's own above
// it. An index past the pool gives null.
const NavLink* NavTileMesh::FirstRuntimeLink(const NavTile* tile, NavPolyRef ref) const
{
    if (tile == nullptr || m_Tiles == nullptr)
        return nullptr;
    const NavTileLinkStore& store = m_LinkStores[tile - m_Tiles];
    const uint32_t polygon = PolygonOfRef(ref);
    int32_t first = -1;
    if (polygon < static_cast<uint32_t>(store.polygonCount))
        first = store.firstRuntimeLink[polygon];
    else if (polygon - static_cast<uint32_t>(store.polygonCount) < static_cast<uint32_t>(store.connections.capacity))
        first = store.connections.records[polygon - static_cast<uint32_t>(store.polygonCount)].firstLink;
    return first >= 0 ? &store.links.records[first] : nullptr;
}

// The link must come from the same tile, as next is an index into that tile's pool. The stored end
// mark, -1 as unsigned, has to equal kNavNullLink for the walk to stop.
const NavLink* NavTileMesh::NextRuntimeLink(const NavTile* tile, const NavLink* link) const
{
    if (tile == nullptr || link == nullptr || link->next == kNavNullLink)
        return nullptr;
    const NavTileLinkStore& store = m_LinkStores[tile - m_Tiles];
    return &store.links.records[link->next];
}

// Tells whether a polygon has a link into a run-time connection; for a one-way connection, the end
// polygon gets false unless it is also the start.
bool NavTileMesh::IsRuntimeConnectionReachable(NavPolyRef from, NavPolyRef connection) const
{
    int slot = 0, index = 0;
    // Only a step from a polygon to a run-time connection is tested. If the target is not one, or
    // the step begins on one, the answer is true. The decoded slot and index are not used further.
    if (!DecodeRuntimeConnectionRef(connection, slot, index) || DecodeRuntimeConnectionRef(from, slot, index))
        return true;
    const NavTile* tile = TileOfRef(from);
    for (const NavLink* link = FirstRuntimeLink(tile, from); link != nullptr; link = NextRuntimeLink(tile, link))
        if (link->target == connection)
            return true;
    return false;
}

// Gives the end points in the order of travel, judged by the polygon the path came from. On
// failure neither output is written.
NavStatus NavTileMesh::OffMeshEndPoints(NavPolyRef previous, NavPolyRef ref, float* outStart, float* outEnd) const
{
    if (const NavRuntimeOffMeshConnection* connection = RuntimeConnectionOf(ref))
    {
        const NavTile* tile = &m_Tiles[SlotOfRef(ref)];
        for (const NavLink* link = FirstRuntimeLink(tile, ref); link != nullptr; link = NextRuntimeLink(tile, link))
        {
            if (link->target != previous)
                continue;
            // Coming from the start polygon means travelling from start to end; edge 1 swaps the
            // two points. A previous polygon that the connection does not link to is a failure.
            if (link->edge == 0)
            {
                NavCopy3(outStart, connection->snappedStart);
                NavCopy3(outEnd, connection->snappedEnd);
                return kNavSuccess;
            }
            if (link->edge == 1)
            {
                NavCopy3(outStart, connection->snappedEnd);
                NavCopy3(outEnd, connection->snappedStart);
                return kNavSuccess;
            }
            return kNavFailure;
        }
        return kNavFailure;
    }
    const NavTile* tile = nullptr;
    const NavPolygon* polygon = nullptr;
    if (NavStatusFailed(ResolveRef(ref, &tile, &polygon)) || polygon->GetType() != kNavPolygonOffMeshConnection)
        return kNavFailure;
    // For a static connection, the first link with edge 0 decides: if it leads to previous, travel
    // runs from vertex 0 to vertex 1, otherwise the reverse. Without such a link the forward order
    // stands. Unlike the run-time case, an unrelated previous polygon is not reported.
    bool forward = true;
    for (uint32_t i = polygon->firstLink; i != kNavNullLink; i = tile->links[i].next)
    {
        if (tile->links[i].edge == 0)
        {
            forward = tile->links[i].target == previous;
            break;
        }
    }
    const float* v0 = &tile->vertices[polygon->vertices[0] * 3];
    const float* v1 = &tile->vertices[polygon->vertices[1] * 3];
    NavCopy3(outStart, forward ? v0 : v1);
    NavCopy3(outEnd, forward ? v1 : v0);
    return kNavSuccess;
}

// outValue must not be null, and it is left untouched on failure.
NavStatus NavTileMesh::ConnectionOwner(NavPolyRef ref, uint32_t* outValue) const
{
    if (const NavRuntimeOffMeshConnection* connection = RuntimeConnectionOf(ref))
    {
        *outValue = connection->userValue;
        return kNavSuccess;
    }
    if (const NavOffMeshConnection* connection = StaticConnectionOf(ref))
    {
        *outValue = connection->userValue;
        return kNavSuccess;
    }
    return kNavFailure;
}

// A run-time connection always counts as open. A static one is open while its polygon has flags,
// which SetConnectionActive sets and clears. All three outputs must be non-null.
bool NavTileMesh::ConnectionInfo(NavPolyRef ref, uint32_t* outValue, uint16_t* outLinkType, bool* outOpen) const
{
    if (const NavRuntimeOffMeshConnection* connection = RuntimeConnectionOf(ref))
    {
        *outValue = connection->userValue;
        *outLinkType = connection->linkType;
        *outOpen = true;
        return true;
    }
    if (const NavOffMeshConnection* connection = StaticConnectionOf(ref))
    {
        const NavPolygon& polygon = m_Tiles[SlotOfRef(ref)].polygons[PolygonOfRef(ref)];
        *outValue = connection->userValue;
        // An off-mesh polygon keeps its link type in its sixth vertex slot.
        *outLinkType = polygon.vertices[5];
        *outOpen = polygon.flags != 0;
        return true;
    }
    return false;
}

// Static connections only; a run-time reference fails and its userValue stays as it was.
NavStatus NavTileMesh::SetConnectionOwner(NavPolyRef ref, uint32_t value)
{
    NavOffMeshConnection* connection = StaticConnectionOf(ref);
    if (connection == nullptr)
        return kNavFailure;
    connection->userValue = value;
    return kNavSuccess;
}

// Static connections only. Exactly 1 opens the connection; any other value, such as 2 or -1,
// closes it.
NavStatus NavTileMesh::SetConnectionActive(NavPolyRef ref, int active)
{
    if (StaticConnectionOf(ref) == nullptr)
        return kNavFailure;
    NavPolygon& polygon = m_Tiles[SlotOfRef(ref)].polygons[PolygonOfRef(ref)];
    // Flags are rebuilt from the area rather than restored, so area 3 comes back as 0x08 whatever
    // bits were set before closing.
    polygon.flags = active == 1 ? AreaFlags(polygon.GetArea()) : 0u;
    AdvanceChangeStamp();
    return kNavSuccess;
}

// Serves both kinds of connection. Zero is kept as a real override; a negative cost or NaN fails
// the comparison and is stored as -1.
NavStatus NavTileMesh::SetConnectionCostOverride(NavPolyRef ref, float cost)
{
    float* stored = nullptr;
    if (NavRuntimeOffMeshConnection* connection = RuntimeConnectionOf(ref))
        stored = &connection->costOverride;
    else if (NavOffMeshConnection* connection = StaticConnectionOf(ref))
        stored = &connection->costOverride;
    if (stored == nullptr)
        return kNavFailure;
    *stored = cost >= 0.0f ? cost : -1.0f;
    AdvanceChangeStamp();
    return kNavSuccess;
}
