/*
 * Keeps a navigation mesh as an array of tile slots, checks tile data and joins polygons with
 * links. Initialize comes first: it allocates the slots and splits a 32-bit reference into salt,
 * slot and polygon. AttachTile points a slot into the given data block, which is used and written
 * in place, then links the tile inside and both ways with its neighbours. DetachTile takes the
 * neighbours' links out and changes the salt, so old references go stale. A slot is in the free
 * list or in a hash bucket, both threaded by one next field.
 */
#include "Runtime/Navigation/NavTileMesh.h"

#include "Runtime/Navigation/NavAlloc.h"
#include "Runtime/Navigation/NavGeometry.h"
#include "Runtime/Navigation/NavVector.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

// Contents: set-up and tear-down; tile checks; attach and detach; tile sets; lookups and
// references; links (internal, external, off-mesh); in-tile queries.

namespace
{
constexpr float kMaxFloat = 3.4028235e38f;
// TilesAt stops at this many, so further layers of a crowded cell get no links with a tile being
// attached.
constexpr int kMaxTilesPerCell = 32;
constexpr int kMaxNearestCandidates = 128;
constexpr int kMaxConnectingPolygons = 4;
// A slot's salt runs from 1 to the largest value its bits hold, so 10 bits give 1023 reuses before
// an old reference could match again.
constexpr uint32_t kMinSaltBits = 10;
// Serves twice: how far apart two border edges may lie across the border, and how much their
// overlap is shortened at both ends.
constexpr float kSlabTolerance = 0.01f;

// Steps in x and y for each direction. Even directions are the sides and odd ones the corners, and
// (d + 4) & 7 is the opposite of d: 1 is {1, 1} and 5 is {-1, -1}.
const int kNeighbourOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

uint64_t NextPowerOfTwo(uint64_t value)
{
    // Gives 1 for both 0 and 1, and 8 for 5. Callers pass values from the int range, so the shift
    // cannot run out of bits.
    uint64_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

uint32_t Log2(uint64_t powerOfTwo)
{
    uint32_t bits = 0;
    while ((uint64_t{1} << bits) < powerOfTwo)
        ++bits;
    return bits;
}

// Bits needed for indices below `count`, as the mesh sizes its references: a count of 0 or 1
// needs none.
uint32_t BitsFor(int32_t count)
{
    // A count of 5 rounds up to 8 and needs 3 bits, enough for indices 0 to 4.
    return count <= 1 ? 0 : Log2(NextPowerOfTwo(static_cast<uint64_t>(count)));
}

bool IsFinite3(const float* v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]);
}

// The 16-bit quantised coordinate of an offset inside the tile's bounds: the float-to-integer
// step is kept inside the unsigned short range the nodes store.
int Quantize(float value)
{
    // Written as a negated test so that a NaN also ends up as 0 instead of reaching the cast.
    if (!(value > 0.0f))
        return 0;
    if (value >= 65535.0f)
        return 65535;
    return static_cast<int>(value);
}

bool OverlapBounds(const float* amin, const float* amax, const float* bmin, const float* bmax)
{
    // Boxes that merely touch count as overlapping, because only a strict gap on some axis
    // separates them.
    return !(amin[0] > bmax[0] || amax[0] < bmin[0] || amin[1] > bmax[1] || amax[1] < bmin[1] || amin[2] > bmax[2] ||
             amax[2] < bmin[2]);
}

float DistanceSq3(const float* a, const float* b)
{
    float d[3];
    NavSub3(d, a, b);
    return NavDot3(d, d);
}

// The byte offsets of a tile's sections, from its header counts, in 64 bits.
struct TileLayout
{
    uint64_t vertices, polygons, links, detailMeshes, detailVertices, detailTriangles, boundsNodes, offMesh, end;
};

TileLayout LayoutOf(const NavTileHeader& header)
{
    // The sections follow one another in this order with no padding between them. Counts are
    // widened before they are multiplied, so large ones cannot wrap; negative ones must be refused
    // beforehand, as ValidateTileData does.
    TileLayout layout;
    layout.vertices = sizeof(NavTileHeader);
    layout.polygons = layout.vertices + 12ull * static_cast<uint64_t>(header.vertexCount);
    layout.links = layout.polygons + sizeof(NavPolygon) * static_cast<uint64_t>(header.polygonCount);
    layout.detailMeshes = layout.links + sizeof(NavLink) * static_cast<uint64_t>(header.linkCapacity);
    layout.detailVertices = layout.detailMeshes + sizeof(NavDetailSubMesh) * static_cast<uint64_t>(header.detailMeshCount);
    layout.detailTriangles = layout.detailVertices + 12ull * static_cast<uint64_t>(header.detailVertexCount);
    layout.boundsNodes = layout.detailTriangles + 8ull * static_cast<uint64_t>(header.detailTriangleCount);
    layout.offMesh = layout.boundsNodes + sizeof(NavBoundsNode) * static_cast<uint64_t>(header.boundsNodeCount);
    layout.end = layout.offMesh + sizeof(NavOffMeshConnection) * static_cast<uint64_t>(header.offMeshConnectionCount);
    return layout;
}

bool ValidPolygon(const NavPolygon& polygon, const NavTileHeader& header)
{
    const uint8_t type = polygon.GetType();
    if (type != kNavPolygonGround && type != kNavPolygonOffMeshConnection)
        return false;
    if (polygon.GetArea() >= 32)
        return false;
    const int count = polygon.vertexCount;
    // An off-mesh polygon is a segment, and the link code indexes its vertices 0 and 1, so it must
    // have exactly two.
    if (type == kNavPolygonOffMeshConnection ? count != 2 : count > kNavMaxPolygonVertices)
        return false;
    for (int j = 0; j < count; ++j)
    {
        if (polygon.vertices[j] >= header.vertexCount)
            return false;
        // Without the border bit, 0 means no neighbour and any other code is a polygon index plus
        // one. In a tile of 10 polygons the code 10 is therefore valid and names polygon 9.
        const uint16_t code = polygon.neighbours[j];
        if ((code & kNavBorderEdge) != 0)
        {
            // Only the four even sides are accepted, since an edge lies along a side of the tile
            // and never along a corner.
            const uint16_t side = code & 0x7FFF;
            if (side != 0 && side != 2 && side != 4 && side != 6)
                return false;
        }
        else if (code > header.polygonCount)
            return false;
    }
    return true;
}

bool ValidDetail(const uint8_t* data, const NavTileHeader& header, const TileLayout& layout, const NavPolygon* polygons)
{
    const auto* meshes = reinterpret_cast<const NavDetailSubMesh*>(data + layout.detailMeshes);
    const auto* triangles = reinterpret_cast<const uint16_t*>(data + layout.detailTriangles);
    for (int32_t d = 0; d < header.detailMeshCount; ++d)
    {
        const NavDetailSubMesh& mesh = meshes[d];
        // Summed in 64 bits, so that a huge base plus a count cannot wrap round to a small,
        // acceptable number.
        if (uint64_t{mesh.vertexBase} + mesh.vertexCount > static_cast<uint64_t>(header.detailVertexCount) ||
            uint64_t{mesh.triangleBase} + mesh.triangleCount > static_cast<uint64_t>(header.detailTriangleCount))
            return false;
        // A sub-mesh belongs to the polygon of the same index; one past the last polygon has no
        // vertex count to check its triangles against.
        if (d >= header.polygonCount)
            continue;
        // Triangle indices count the polygon's own vertices first and the sub-mesh's extra ones
        // after them. With 5 polygon vertices and 3 extra the limit is 8, and index 6 means the
        // second extra vertex.
        const int limit = polygons[d].vertexCount + mesh.vertexCount;
        for (uint32_t t = 0; t < mesh.triangleCount; ++t)
        {
            // A triangle takes four 16-bit values, of which the first three are vertex indices.
            const uint16_t* triangle = &triangles[(uint64_t{mesh.triangleBase} + t) * 4];
            if (triangle[0] >= limit || triangle[1] >= limit || triangle[2] >= limit)
                return false;
        }
    }
    // Without a height mesh the core reads each ground polygon's detail triangles.
    if (header.detailTriangleCount > 0 && (header.flags & kNavTileHeightMesh) == 0)
        for (int32_t i = 0; i < header.polygonCount; ++i)
            if (polygons[i].GetType() == kNavPolygonGround && i >= header.detailMeshCount)
                return false;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Set-up and tear-down

NavTileMesh* NavTileMesh::Create()
{
    void* memory = NavAlloc(sizeof(NavTileMesh));
    if (memory == nullptr)
        return nullptr;
    memset(memory, 0, sizeof(NavTileMesh));
    NavTileMesh* mesh = new (memory) NavTileMesh();
    mesh->changeStamp = 1;
    return mesh;
}

void NavTileMesh::Destroy(NavTileMesh* mesh)
{
    if (mesh == nullptr)
        return;
    // ReleaseTables reads the members, so it has to run before the destructor and before the
    // memory goes back.
    mesh->ReleaseTables();
    mesh->~NavTileMesh();
    NavFree(mesh);
}

void NavTileMesh::ReleaseTables()
{
    for (int i = 0; i < m_SlotCount; ++i)
    {
        // Only blocks attached with kNavTileFreeData belong to the mesh; the others stay with
        // whoever attached them.
        if (m_Tiles != nullptr && (m_Tiles[i].flags & kNavTileFreeData) != 0)
            NavFree(m_Tiles[i].data);
        if (m_LinkStores != nullptr)
            m_LinkStores[i].Release();
    }
    NavFree(m_LinkStores);
    NavFree(m_Lookup);
    NavFree(m_Tiles);
    m_LinkStores = nullptr;
    m_Lookup = nullptr;
    m_Tiles = nullptr;
    m_FreeSlots = nullptr;
    m_SlotCount = 0;
    m_LookupSize = 0;
    m_LookupMask = 0;
    m_AttachedTileCount = 0;
}

NavStatus NavTileMesh::Initialize(const NavTileMeshParams& params, int slotCount)
{
    // The old tables go before the parameters are looked at, so earlier tiles and references are
    // gone even when this call fails.
    ReleaseTables();
    if (slotCount < 1)
        return kNavFailure | kNavInvalidParameter;
    NavCopy3(m_Origin, params.origin);
    m_TileWidth = params.tileWidth;
    m_TileDepth = params.tileDepth;

    // About four slots share a bucket, and the size is a power of two so that BucketOf can mask
    // instead of divide. 100 slots give 25, rounded up to 32 buckets with mask 31; fewer than 8
    // slots give a single bucket.
    const int lookupSize = static_cast<int>(NextPowerOfTwo(static_cast<uint64_t>(slotCount / 4)));
    auto* stores = static_cast<NavTileLinkStore*>(NavAlloc(sizeof(NavTileLinkStore) * static_cast<size_t>(slotCount)));
    auto* tiles = static_cast<NavTile*>(NavAlloc(sizeof(NavTile) * static_cast<size_t>(slotCount)));
    auto* lookup = static_cast<NavTile**>(NavAlloc(sizeof(NavTile*) * static_cast<size_t>(lookupSize)));
    // The members are set only once all three arrays exist, so running out of memory leaves the
    // mesh as empty as ReleaseTables made it.
    if (stores == nullptr || tiles == nullptr || lookup == nullptr)
    {
        NavFree(stores);
        NavFree(tiles);
        NavFree(lookup);
        return kNavFailure | kNavOutOfMemory;
    }
    // The empty state of a store is not all zero bytes, since its list heads are -1, so each one
    // is constructed in the raw memory.
    for (int i = 0; i < slotCount; ++i)
        new (&stores[i]) NavTileLinkStore();
    memset(tiles, 0, sizeof(NavTile) * static_cast<size_t>(slotCount));
    memset(lookup, 0, sizeof(NavTile*) * static_cast<size_t>(lookupSize));
    m_LinkStores = stores;
    m_Tiles = tiles;
    m_Lookup = lookup;
    m_SlotCount = slotCount;
    m_LookupSize = lookupSize;
    m_LookupMask = lookupSize - 1;
    m_AttachedTileCount = 0;
    m_FreeSlots = nullptr;
    // Pushing from the last slot down leaves slot 0 at the head, so fresh slots are handed out in
    // ascending order. Salts start at 1 because with salt 0 the reference of slot 0, polygon 0
    // would be 0, which means none.
    for (int i = slotCount - 1; i >= 0; --i)
    {
        m_Tiles[i].salt = 1;
        m_Tiles[i].next = m_FreeSlots;
        m_FreeSlots = &m_Tiles[i];
    }

    // The salt gets what the two indices leave over. With 100 tiles and 1000 polygons these are 7
    // and 10 bits, which leaves 15 for the salt; the two together may take at most 22.
    m_TileBits = BitsFor(params.maxTiles);
    m_PolyBits = BitsFor(params.maxPolygons);
    // More index bits than a reference holds, or more slots than the tile bits can name, would
    // make references of different polygons alike.
    if (m_TileBits + m_PolyBits > 32 || static_cast<uint64_t>(slotCount) > (uint64_t{1} << m_TileBits))
    {
        m_SaltBits = 0;
        return kNavFailure | kNavInvalidParameter;
    }
    m_SaltBits = 32 - m_TileBits - m_PolyBits;
    // DetachTile builds its salt mask by shifting a 32-bit 1 by this amount, and a shift by 32
    // would be undefined.
    if (m_SaltBits > 31)
        m_SaltBits = 31;
    if (m_SaltBits < kMinSaltBits)
        return kNavFailure | kNavInvalidParameter;
    return kNavSuccess;
}

// ---------------------------------------------------------------------------------------------
// Tile checks

NavStatus NavTileMesh::ValidateTileData(const uint8_t* data, size_t size) const
{
    // Checks what the later code relies on to index the block without further tests. Magic and
    // version are not looked at here; AttachTile tests them first, so that they get statuses of
    // their own.
    constexpr NavStatus kBad = kNavFailure | kNavInvalidParameter;
    // The block is read in place through struct pointers whose fields are up to four bytes wide,
    // hence the alignment.
    if (data == nullptr || size < sizeof(NavTileHeader) || reinterpret_cast<uintptr_t>(data) % 4 != 0)
        return kBad;
    const auto& header = *reinterpret_cast<const NavTileHeader*>(data);
    const int32_t counts[] = {header.polygonCount,      header.vertexCount,        header.linkCapacity,
                              header.detailMeshCount,   header.detailVertexCount,  header.detailTriangleCount,
                              header.boundsNodeCount,   header.offMeshConnectionCount, header.offMeshBase};
    // This has to come before LayoutOf, whose casts would turn a negative count into an enormous
    // unsigned one.
    for (int32_t count : counts)
        if (count < 0)
            return kBad;
    const TileLayout layout = LayoutOf(header);
    // The size must match exactly. As the offsets only rise towards the end, this also proves that
    // each section lies inside the block.
    if (layout.end != size)
        return kBad;
    // Polygon indices are ORed into references, so one that needs more than m_PolyBits bits would
    // spill into the slot number. With 10 bits a tile may hold 1024 polygons.
    if (static_cast<uint64_t>(header.polygonCount) > (uint64_t{1} << m_PolyBits))
        return kBad;
    if (!IsFinite3(header.boundsMin) || !IsFinite3(header.boundsMax))
        return kBad;
    for (int k = 0; k < 3; ++k)
        if (header.boundsMin[k] > header.boundsMax[k])
            return kBad;
    if (header.boundsNodeCount > 0 && !(std::isfinite(header.boundsQuantization) && header.boundsQuantization > 0.0f))
        return kBad;

    const auto* polygons = reinterpret_cast<const NavPolygon*>(data + layout.polygons);
    for (int32_t i = 0; i < header.polygonCount; ++i)
        if (!ValidPolygon(polygons[i], header))
            return kBad;
    if (!ValidDetail(data, header, layout, polygons))
        return kBad;

    const auto* nodes = reinterpret_cast<const NavBoundsNode*>(data + layout.boundsNodes);
    for (int32_t i = 0; i < header.boundsNodeCount; ++i)
    {
        const int64_t index = nodes[i].index;
        // An index of 0 or more is a leaf's polygon; a negative one is the distance to skip and
        // may lead at most to the end. Among 7 nodes, node 3 may hold -4, which lands on 7, but
        // not -5. Since a skip is at least 1, the walk in QueryPolygonsInTile moves forward at
        // each step.
        if (index >= 0 ? index >= header.polygonCount : i - index > header.boundsNodeCount)
            return kBad;
    }

    if (int64_t{header.offMeshBase} + header.offMeshConnectionCount > header.polygonCount)
        return kBad;
    const auto* connections = reinterpret_cast<const NavOffMeshConnection*>(data + layout.offMesh);
    for (int32_t i = 0; i < header.offMeshConnectionCount; ++i)
    {
        const uint16_t polygon = connections[i].polygon;
        // Linking moves the two vertices of this polygon to where the ends land, so a ground
        // polygon here would be deformed.
        if (polygon >= header.polygonCount || polygons[polygon].GetType() != kNavPolygonOffMeshConnection)
            return kBad;
    }
    return kNavSuccess;
}

// ---------------------------------------------------------------------------------------------
// Attach and detach

NavStatus NavTileMesh::AttachTile(uint8_t* data, size_t size, int flags, NavPolyRef requestedRef, NavPolyRef* outRef)
{
    // ValidateTileData repeats this test, but the header is read for magic and version before it
    // runs.
    if (data == nullptr || size < sizeof(NavTileHeader) || reinterpret_cast<uintptr_t>(data) % 4 != 0)
        return kNavFailure | kNavInvalidParameter;
    auto* header = reinterpret_cast<NavTileHeader*>(data);
    if (header->magic != kNavTileMagic)
        return kNavFailure | kNavWrongMagic;
    if (header->version != kNavTileVersion)
        return kNavFailure | kNavWrongVersion;
    if (m_Tiles == nullptr)
        return kNavFailure | kNavOutOfMemory;
    const NavStatus valid = ValidateTileData(data, size);
    if (NavStatusFailed(valid))
        return valid;
    // One tile per cell and layer. TileAt returns the first match, so a second tile with the same
    // coordinates could not be found through it.
    if (TileAt(header->x, header->y, header->layer) != nullptr)
        return kNavFailure;

    // From here to the allocation the slot is only chosen, not taken. Each failure leaves mesh and
    // block unchanged, and the block stays with the caller even if kNavTileFreeData was passed.
    NavTile* tile = nullptr;
    NavTile* previous = nullptr;
    if (requestedRef != 0)
    {
        const uint32_t salt = SaltOfRef(requestedRef);
        const uint32_t slot = SlotOfRef(requestedRef);
        // Salt 0 is never given to a slot, because it would let a real tile have the reference 0.
        if (salt == 0)
            return kNavFailure | kNavInvalidParameter;
        if (slot >= static_cast<uint32_t>(m_SlotCount))
            return kNavFailure | kNavOutOfMemory;
        // The free list is singly linked, so the walk remembers the predecessor needed to take a
        // slot out of the middle. A slot that is not in the list is in use, and the request fails.
        for (NavTile* free = m_FreeSlots; free != nullptr; previous = free, free = free->next)
        {
            if (free == &m_Tiles[slot])
            {
                tile = free;
                break;
            }
        }
        if (tile == nullptr)
            return kNavFailure | kNavOutOfMemory;
    }
    else
    {
        tile = m_FreeSlots;
        if (tile == nullptr)
            return kNavFailure | kNavOutOfMemory;
    }

    // The link store's per-polygon array is the one thing attaching allocates: have it before
    // anything changes.
    int32_t* polygonChains = nullptr;
    if (header->polygonCount > 0)
    {
        polygonChains = static_cast<int32_t*>(NavAlloc(sizeof(int32_t) * static_cast<size_t>(header->polygonCount)));
        if (polygonChains == nullptr)
            return kNavFailure | kNavOutOfMemory;
    }

    // The slot must leave the free list before its next field is reused for the bucket chain
    // below, or the rest of the free list would be lost.
    if (previous != nullptr)
        previous->next = tile->next;
    else
        m_FreeSlots = tile->next;
    // The salt has to be in place before any linking, since link targets are built from TileRefOf
    // and contain it.
    if (requestedRef != 0)
        tile->salt = SaltOfRef(requestedRef);

    const uint32_t bucket = BucketOf(header->x, header->y);
    tile->next = m_Lookup[bucket];
    m_Lookup[bucket] = tile;

    const TileLayout layout = LayoutOf(*header);
    tile->header = header;
    tile->vertices = reinterpret_cast<float*>(data + layout.vertices);
    tile->polygons = reinterpret_cast<NavPolygon*>(data + layout.polygons);
    tile->links = reinterpret_cast<NavLink*>(data + layout.links);
    tile->detailMeshes = reinterpret_cast<NavDetailSubMesh*>(data + layout.detailMeshes);
    tile->detailVertices = reinterpret_cast<float*>(data + layout.detailVertices);
    tile->detailTriangles = reinterpret_cast<uint16_t*>(data + layout.detailTriangles);
    // Null sends QueryPolygonsInTile to its plain loop over the polygons.
    tile->boundsNodes = header->boundsNodeCount > 0 ? reinterpret_cast<NavBoundsNode*>(data + layout.boundsNodes) : nullptr;
    tile->offMeshConnections = reinterpret_cast<NavOffMeshConnection*>(data + layout.offMesh);
    // The links in the block are built afresh, whatever it held before: all records go into one
    // free list in index order, ended by kNavNullLink.
    tile->linksFreeList = header->linkCapacity > 0 ? 0 : kNavNullLink;
    for (int32_t i = 0; i < header->linkCapacity; ++i)
        tile->links[i].next = i + 1 < header->linkCapacity ? static_cast<uint32_t>(i + 1) : kNavNullLink;
    tile->data = data;
    tile->dataSize = size;
    tile->flags = flags;

    // This call goes first because it also resets each polygon's firstLink; run later, it would
    // drop links already added. The off-mesh calls need the section pointers and the header, which
    // are set by now.
    ConnectInternalLinks(*tile);
    ConnectInternalOffMeshLinks(*tile);
    NavTile* neighbours[kMaxTilesPerCell];
    int count = TilesAt(header->x, header->y, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
    {
        // The tile is already in its bucket, so the lookup returns it as well.
        if (neighbours[i] == tile)
            continue;
        // Links are one-way and stored in the tile they start from, so each pair of tiles is
        // processed in both directions.
        ConnectExternalLinks(*tile, *neighbours[i], -1);
        ConnectExternalLinks(*neighbours[i], *tile, -1);
        ConnectExternalOffMeshLinks(*tile, *neighbours[i], -1);
        ConnectExternalOffMeshLinks(*neighbours[i], *tile, -1);
    }
    for (int direction = 0; direction < 8; ++direction)
    {
        count = NeighbourTilesAt(header->x, header->y, direction, neighbours, kMaxTilesPerCell);
        // The neighbour sees this tile from the other side: for direction 6 that is (6 + 4) & 7 =
        // 2.
        const int opposite = (direction + 4) & 7;
        for (int i = 0; i < count; ++i)
        {
            ConnectExternalLinks(*tile, *neighbours[i], direction);
            ConnectExternalLinks(*neighbours[i], *tile, opposite);
            ConnectExternalOffMeshLinks(*tile, *neighbours[i], direction);
            ConnectExternalOffMeshLinks(*neighbours[i], *tile, opposite);
        }
    }

    if (outRef != nullptr)
        *outRef = TileRefOf(tile);
    // The store takes over polygonChains here and frees the array of the slot's former tile. No
    // run-time link of that tile can survive, since both pools are reset.
    m_LinkStores[tile - m_Tiles].ResetForTile(header->polygonCount, polygonChains);
    ++m_AttachedTileCount;
    return kNavSuccess;
}

NavStatus NavTileMesh::DetachTile(NavPolyRef tileRef, uint8_t** outData, size_t* outSize)
{
    if (tileRef == 0 || m_Tiles == nullptr)
        return kNavFailure | kNavInvalidParameter;
    const uint32_t slot = SlotOfRef(tileRef);
    if (slot >= static_cast<uint32_t>(m_SlotCount))
        return kNavFailure | kNavInvalidParameter;
    NavTile& tile = m_Tiles[slot];
    // The salt turns away references to a tile that has since left the slot. The header test is
    // needed too, because a free slot already holds the salt for its next tile.
    if (tile.salt != SaltOfRef(tileRef) || tile.header == nullptr)
        return kNavFailure | kNavInvalidParameter;

    // This must run while the header is set, because the neighbours are found from its
    // coordinates.
    UnlinkRuntimeLinksTowards(static_cast<int>(slot));

    const int x = tile.header->x;
    const int y = tile.header->y;
    const uint32_t bucket = BucketOf(x, y);
    NavTile* previous = nullptr;
    // The slot has to leave its bucket before next is reused for the free list at the end;
    // otherwise lookups in this bucket would wander into free slots.
    for (NavTile* current = m_Lookup[bucket]; current != nullptr; previous = current, current = current->next)
    {
        if (current == &tile)
        {
            if (previous != nullptr)
                previous->next = current->next;
            else
                m_Lookup[bucket] = current->next;
            break;
        }
    }

    // Only the links that neighbours hold towards this tile are removed. Its own links lie inside
    // its data block and leave with it.
    NavTile* neighbours[kMaxTilesPerCell];
    int count = TilesAt(x, y, neighbours, kMaxTilesPerCell);
    for (int i = 0; i < count; ++i)
        if (neighbours[i] != &tile)
            DisconnectExternalLinks(*neighbours[i], tile);
    for (int direction = 0; direction < 8; ++direction)
    {
        count = NeighbourTilesAt(x, y, direction, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count; ++i)
            DisconnectExternalLinks(*neighbours[i], tile);
    }

    // An owned block is freed here, so outData then receives null and outSize 0. A block without
    // the flag is handed back through them, and freeing it is up to the caller.
    if ((tile.flags & kNavTileFreeData) != 0)
    {
        NavFree(tile.data);
        tile.data = nullptr;
        tile.dataSize = 0;
    }
    if (outData != nullptr)
        *outData = tile.data;
    if (outSize != nullptr)
        *outSize = tile.dataSize;

    tile.flags = 0;
    tile.linksFreeList = kNavNullLink;
    tile.header = nullptr;
    tile.vertices = nullptr;
    tile.polygons = nullptr;
    tile.links = nullptr;
    tile.detailMeshes = nullptr;
    tile.detailVertices = nullptr;
    tile.detailTriangles = nullptr;
    tile.boundsNodes = nullptr;
    tile.offMeshConnections = nullptr;
    tile.data = nullptr;
    tile.dataSize = 0;
    // A new salt makes every reference to the old tile fail the comparison with SaltOfRef. With 15
    // bits, 32767 + 1 is masked to 0, which is not allowed, so the count starts again at 1.
    tile.salt = (tile.salt + 1) & ((1u << m_SaltBits) - 1);
    if (tile.salt == 0)
        tile.salt = 1;
    // The slot goes to the head of the list, so the next tile attached without a requested
    // reference gets it.
    tile.next = m_FreeSlots;
    m_FreeSlots = &tile;
    --m_AttachedTileCount;
    return kNavSuccess;
}

// ---------------------------------------------------------------------------------------------
// Tile sets

namespace
{
// The header of a tile set of `size` bytes, or a failed status.
NavStatus ReadTileSetHeader(const uint8_t* setData, size_t size, NavTileSetHeader& header)
{
    if (setData == nullptr || size < sizeof(NavTileSetHeader))
        return kNavFailure | kNavInvalidParameter;
    // Copied out because the set's bytes need not be aligned for the struct.
    memcpy(&header, setData, sizeof(header));
    if (header.magic != kNavTileSetMagic)
        return kNavFailure | kNavWrongMagic;
    if (header.version != kNavTileSetVersion)
        return kNavFailure | kNavWrongVersion;
    // Each entry takes at least its 8-byte head: a count the bytes cannot hold is not believed.
    if (header.tileCount < 0 ||
        static_cast<uint64_t>(header.tileCount) > (size - sizeof(NavTileSetHeader)) / kNavTileSetEntryHeaderSize)
        return kNavFailure | kNavInvalidParameter;
    return kNavSuccess;
}

// The entry at `offset`: its reference, data size and data, and the offset of the next one.
NavStatus ReadTileSetEntry(const uint8_t* setData, size_t size, size_t& offset, NavPolyRef& ref, int32_t& dataSize,
                           const uint8_t*& entryData)
{
    // The offset is compared with the size first, so that the subtraction cannot wrap below zero.
    if (offset > size || size - offset < kNavTileSetEntryHeaderSize)
        return kNavFailure | kNavInvalidParameter;
    memcpy(&ref, setData + offset, 4);
    memcpy(&dataSize, setData + offset + 4, 4);
    // The sign is tested before the cast, which would make a negative size huge. The check
    // compares against the bytes left rather than adding to the offset, so it cannot overflow.
    if (dataSize < 0 || size - offset - kNavTileSetEntryHeaderSize < static_cast<size_t>(dataSize))
        return kNavFailure | kNavInvalidParameter;
    entryData = setData + offset + kNavTileSetEntryHeaderSize;
    offset += kNavTileSetEntryHeaderSize + static_cast<size_t>(dataSize);
    return kNavSuccess;
}
} // namespace

NavStatus NavTileMesh::InitializeFromTileSet(const uint8_t* setData, size_t setSize)
{
    NavTileSetHeader header;
    const NavStatus read = ReadTileSetHeader(setData, setSize, header);
    if (NavStatusFailed(read))
        return read;
    if (header.tileCount == 0)
    {
        m_AttachedTileCount = 0;
        return kNavSuccess;
    }
    // The mesh gets exactly one slot per entry, so a reference in the set that names a slot at or
    // past tileCount makes AttachTile fail.
    const NavStatus initialized = Initialize(header.params, header.tileCount);
    if (NavStatusFailed(initialized))
        return initialized;

    size_t offset = sizeof(NavTileSetHeader);
    NavStatus status = kNavSuccess;
    for (int32_t i = 0; i < header.tileCount && !NavStatusFailed(status); ++i)
    {
        NavPolyRef ref = 0;
        int32_t size = 0;
        const uint8_t* entry = nullptr;
        status = ReadTileSetEntry(setData, setSize, offset, ref, size, entry);
        // An entry with no reference or no data stands for an empty slot and is passed over. A
        // failure also goes on to the loop condition, which then stops.
        if (NavStatusFailed(status) || ref == 0 || size == 0)
            continue;
        // The tile needs a block of its own, because linking writes links and snapped vertices
        // into it, while the set is read-only and may be used again.
        auto* copy = static_cast<uint8_t*>(NavAlloc(static_cast<size_t>(size)));
        if (copy == nullptr)
        {
            status = kNavFailure | kNavOutOfMemory;
            continue;
        }
        memcpy(copy, entry, static_cast<size_t>(size));
        // Passing the reference gives the tile the slot and salt it names, so polygon references
        // built from those numbers resolve again.
        status = AttachTile(copy, static_cast<size_t>(size), kNavTileFreeData, ref, nullptr);
        // AttachTile takes ownership only on success, so a refused copy is freed here.
        if (NavStatusFailed(status))
            NavFree(copy);
    }
    if (NavStatusFailed(status))
    {
        // All or nothing: every tile here came from this set.
        for (int slot = 0; slot < m_SlotCount; ++slot)
            if (m_Tiles[slot].header != nullptr)
                DetachTile(TileRefOf(&m_Tiles[slot]), nullptr, nullptr);
        return status;
    }
    return kNavSuccess;
}

NavStatus NavTileMesh::RestoreTileFromSet(const uint8_t* setData, size_t setSize, int slotIndex)
{
    NavTileSetHeader header;
    const NavStatus read = ReadTileSetHeader(setData, setSize, header);
    if (NavStatusFailed(read))
        return read;
    if (slotIndex < 0 || slotIndex >= header.tileCount || slotIndex >= m_SlotCount)
        return kNavFailure;
    // The present tile must go first, since AttachTile refuses a cell and layer that are already
    // taken.
    if (m_Tiles[slotIndex].header != nullptr)
        DetachTile(TileRefOf(&m_Tiles[slotIndex]), nullptr, nullptr);

    size_t offset = sizeof(NavTileSetHeader);
    NavPolyRef ref = 0;
    int32_t size = 0;
    const uint8_t* entry = nullptr;
    // Entries differ in length, so the one wanted is reached only by reading those before it. The
    // last pass leaves its reference, size and data in the variables.
    for (int i = 0; i <= slotIndex; ++i)
    {
        const NavStatus status = ReadTileSetEntry(setData, setSize, offset, ref, size, entry);
        if (NavStatusFailed(status))
            return status;
    }
    if (ref == 0 || size == 0)
        return kNavFailure;
    auto* copy = static_cast<uint8_t*>(NavAlloc(static_cast<size_t>(size)));
    if (copy == nullptr)
        return kNavFailure | kNavOutOfMemory;
    memcpy(copy, entry, static_cast<size_t>(size));
    // No reference is requested: a slot emptied above is at the head of the free list and is
    // picked again, with its raised salt. References to the tile it held before therefore stay
    // stale.
    const NavStatus status = AttachTile(copy, static_cast<size_t>(size), kNavTileFreeData, 0, nullptr);
    if (NavStatusFailed(status))
        NavFree(copy);
    return status;
}

// ---------------------------------------------------------------------------------------------
// Lookups and references

uint32_t NavTileMesh::BucketOf(int x, int y) const
{
    const uint32_t h1 = 0x8DA6B343u;
    const uint32_t h2 = 0xD8163841u;
    // Unsigned arithmetic wraps in a defined way, so negative coordinates hash as well as positive
    // ones.
    const uint32_t n = h1 * static_cast<uint32_t>(x) + h2 * static_cast<uint32_t>(y);
    return n & static_cast<uint32_t>(m_LookupMask);
}

NavTile* NavTileMesh::TileAt(int x, int y, int layer) const
{
    if (m_Lookup == nullptr)
        return nullptr;
    // Different cells can share a bucket, so the coordinates are compared for each tile of the
    // chain.
    for (NavTile* tile = m_Lookup[BucketOf(x, y)]; tile != nullptr; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
    return nullptr;
}

int NavTileMesh::TilesAt(int x, int y, NavTile** out, int max) const
{
    if (m_Lookup == nullptr)
        return 0;
    // Collects the tiles of all layers of the cell, newest first as AttachTile pushes at the head,
    // and silently stops at max.
    int count = 0;
    for (NavTile* tile = m_Lookup[BucketOf(x, y)]; tile != nullptr && count < max; tile = tile->next)
        if (tile->header != nullptr && tile->header->x == x && tile->header->y == y)
            out[count++] = tile;
    return count;
}

int NavTileMesh::NeighbourTilesAt(int x, int y, int direction, NavTile** out, int max) const
{
    if (direction < 0 || direction > 7)
        return 0;
    // A cell past the integer range holds no tile.
    const int64_t nx = int64_t{x} + kNeighbourOffsets[direction][0];
    const int64_t ny = int64_t{y} + kNeighbourOffsets[direction][1];
    if (nx < INT32_MIN || nx > INT32_MAX || ny < INT32_MIN || ny > INT32_MAX)
        return 0;
    return TilesAt(static_cast<int>(nx), static_cast<int>(ny), out, max);
}

namespace
{
// floor(value) as an integer, held to the integer range (a position far outside it, or not a
// number, names no cell a tile could have).
int FloorToCell(float value)
{
    // Floor rather than a plain cast, so that -0.5 falls in cell -1 and not in cell 0. A double
    // holds both integer limits exactly, which a float does not.
    const double cell = std::floor(static_cast<double>(value));
    if (!(cell > INT32_MIN))
        return INT32_MIN;
    if (cell > INT32_MAX)
        return INT32_MAX;
    return static_cast<int>(cell);
}
} // namespace

void NavTileMesh::TileCoordsOf(const float* position, int& outX, int& outY) const
{
    // Cells lie in the ground plane, so the tile's y comes from the position's z. With origin 0
    // and width 32, x = 70 gives 70 / 32 = 2.19 and so cell 2.
    outX = FloorToCell((position[0] - m_Origin[0]) / m_TileWidth);
    outY = FloorToCell((position[2] - m_Origin[2]) / m_TileDepth);
}

NavPolyRef NavTileMesh::EncodeRef(uint32_t salt, uint32_t slot, uint32_t polygon) const
{
    // From the top: salt, slot, polygon. With 7 tile bits and 10 polygon bits, salt 3, slot 5 and
    // polygon 9 give 393216 + 5120 + 9 = 398345. Nothing is masked, so each value must already fit
    // its field.
    return (salt << (m_PolyBits + m_TileBits)) | (slot << m_PolyBits) | polygon;
}

void NavTileMesh::DecodeRef(NavPolyRef ref, uint32_t& salt, uint32_t& slot, uint32_t& polygon) const
{
    salt = SaltOfRef(ref);
    slot = SlotOfRef(ref);
    polygon = PolygonOfRef(ref);
}

NavPolyRef NavTileMesh::TileRefOf(const NavTile* tile) const
{
    if (tile == nullptr)
        return 0;
    // The polygon bits are left 0, so that callers can OR a polygon index into the result.
    return EncodeRef(tile->salt, static_cast<uint32_t>(tile - m_Tiles), 0);
}

NavTile* NavTileMesh::TileAtIndex(int index) const
{
    // This may be an empty slot, whose header is null.
    return m_Tiles != nullptr && index >= 0 && index < m_SlotCount ? &m_Tiles[index] : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Links

void NavTileMesh::AddLink(NavTile& tile, uint32_t polygonIndex, NavPolyRef target, uint8_t edge, uint8_t side,
                          uint8_t portalMin, uint8_t portalMax)
{
    // Records come from the fixed number in the tile data. Once they are used up, further links
    // are dropped without a status.
    const uint32_t index = tile.linksFreeList;
    if (index == kNavNullLink)
        return;
    NavLink& link = tile.links[index];
    // The next field is read here before it is reused below for the polygon's chain. New links go
    // in front, so a chain runs from the newest to the oldest.
    tile.linksFreeList = link.next;
    NavPolygon& polygon = tile.polygons[polygonIndex];
    link.target = target;
    link.edge = edge;
    link.side = side;
    link.portalMin = portalMin;
    link.portalMax = portalMax;
    link.next = polygon.firstLink;
    polygon.firstLink = index;
}

void NavTileMesh::ConnectInternalLinks(NavTile& tile)
{
    const NavPolyRef base = TileRefOf(&tile);
    for (int32_t i = 0; i < tile.header->polygonCount; ++i)
    {
        NavPolygon& polygon = tile.polygons[i];
        // Reset for off-mesh polygons too, before they are skipped: their links are added later
        // and need an empty chain.
        polygon.firstLink = kNavNullLink;
        if (polygon.GetType() == kNavPolygonOffMeshConnection)
            continue;
        // Backwards, so that each chain comes out in ascending edge order.
        for (int j = polygon.vertexCount - 1; j >= 0; --j)
        {
            const uint16_t code = polygon.neighbours[j];
            if (code == 0 || (code & kNavBorderEdge) != 0)
                continue;
            // The code is the index plus one, so 5 leads to polygon 4. The link spans its whole
            // edge, and its portal bytes stay 0.
            AddLink(tile, static_cast<uint32_t>(i), base | (code - 1u), static_cast<uint8_t>(j), kNavSameTile, 0, 0);
        }
    }
}

void NavTileMesh::ConnectInternalOffMeshLinks(NavTile& tile)
{
    const NavPolyRef base = TileRefOf(&tile);
    for (int32_t i = 0; i < tile.header->offMeshConnectionCount; ++i)
    {
        const NavOffMeshConnection& connection = tile.offMeshConnections[i];
        const NavPolygon& polygon = tile.polygons[connection.polygon];
        // The search box reaches the radius sideways and the tile's climb height up and down.
        const float extents[3] = {connection.radius, tile.header->walkableClimb, connection.radius};
        for (int end = 0; end < 2; ++end)
        {
            // The start lies in this tile, but the end may not. An end in another tile is linked
            // by ConnectExternalOffMeshLinks once both tiles are attached.
            if (end == 1 && connection.side != kNavSameTile)
                continue;
            const float* position = &connection.positions[end * 3];
            float nearest[3];
            const NavPolyRef landing = NearestPolygonInTile(&tile, position, extents, nearest);
            if (landing == 0)
                continue;
            // The box has corners farther out than the radius: for radius 1 they lie 1.41 away. So
            // the landing point is tested again as a circle in the ground plane, without height.
            const float dx = nearest[0] - position[0];
            const float dz = nearest[2] - position[2];
            if (dx * dx + dz * dz > connection.radius * connection.radius)
                continue;
            // The connection polygon's vertex moves onto the mesh, so the segment ends where the
            // link leads.
            NavCopy3(&tile.vertices[polygon.vertices[end] * 3], nearest);
            AddLink(tile, connection.polygon, landing, static_cast<uint8_t>(end), kNavSameTile, 0, 0);
            // The ground polygon at the start always gets a link onto the connection, because that
            // is how it is entered. At the far end this happens only when bit 0 of the flags
            // allows travel both ways.
            if (end == 0 || (connection.flags & 1) != 0)
                AddLink(tile, PolygonOfRef(landing), base | connection.polygon, kNavSameTile, kNavSameTile, 0, 0);
        }
    }
}

namespace
{
float SlabCoordinate(const float* v, int side)
{
    // The coordinate across the border: x for sides 0 and 4, which face along x, and z for the
    // others. It is the same along the whole border, so matching edges agree in it.
    return (side == 0 || side == 4) ? v[0] : v[2];
}

bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    // The common stretch is shortened at both ends, so edges that only meet in a point do not
    // connect: for [0, 4] and [4, 8] with px 0.01 it would run from 4.01 to 3.99.
    const float minu = std::fmax(amin[0] + px, bmin[0] + px);
    const float maxu = std::fmin(amax[0] - px, bmax[0] - px);
    if (minu > maxu)
        return false;
    // Each edge is taken as a line, height = slope * position + offset. The division cannot be by
    // zero, since an edge of no length has failed the test above.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    // The height difference between the lines at both ends of the common stretch. Opposite signs
    // mean that the edges cross, so they meet somewhere whatever the gaps.
    const float dmin = (bd * minu + bk) - (ad * minu + ak);
    const float dmax = (bd * maxu + bk) - (ad * maxu + ak);
    if (dmin * dmax < 0.0f)
        return true;
    // Otherwise a gap of at most twice py at either end is enough. Squares are compared, so the
    // sign does not matter: py 0.9 allows 1.8, or 3.24 squared.
    const float threshold = (py * 2.0f) * (py * 2.0f);
    return dmin * dmin <= threshold || dmax * dmax <= threshold;
}
} // namespace

// An edge's end points on a slab, ordered along it: each its coordinate along the slab axis,
// then its height. On equal coordinates the second point comes first.
void NavTileMesh::SlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side)
{
    // The axis along the border, the counterpart of SlabCoordinate: z (2) for sides 0 and 4, x (0)
    // for the others.
    const int axis = (side == 0 || side == 4) ? 2 : 0;
    if (va[axis] < vb[axis])
    {
        bmin[0] = va[axis];
        bmin[1] = va[1];
        bmax[0] = vb[axis];
        bmax[1] = vb[1];
    }
    else
    {
        bmin[0] = vb[axis];
        bmin[1] = vb[1];
        bmax[0] = va[axis];
        bmax[1] = va[1];
    }
}


int NavTileMesh::FindConnectingPolygons(const float* va, const float* vb, const NavTile& target, int side,
                                        NavPolyRef* refs, float* intervals, int max) const
{
    float amin[2], amax[2];
    SlabEndPoints(va, vb, amin, amax, side);
    const float apos = SlabCoordinate(va, side);
    // The side is the one seen from the target tile, so only its edges on the shared border carry
    // this code.
    const uint16_t code = static_cast<uint16_t>(kNavBorderEdge | side);
    const NavPolyRef base = TileRefOf(&target);
    int count = 0;
    for (int32_t i = 0; i < target.header->polygonCount; ++i)
    {
        const NavPolygon& polygon = target.polygons[i];
        const int vertexCount = polygon.vertexCount;
        for (int j = 0; j < vertexCount; ++j)
        {
            if (polygon.neighbours[j] != code)
                continue;
            const float* vc = &target.vertices[polygon.vertices[j] * 3];
            // The last edge runs from the last vertex back to the first.
            const float* vd = &target.vertices[polygon.vertices[(j + 1) % vertexCount] * 3];
            if (std::fabs(apos - SlabCoordinate(vc, side)) > kSlabTolerance)
                continue;
            float bmin[2], bmax[2];
            SlabEndPoints(vc, vd, bmin, bmax, side);
            if (!OverlapSlabs(amin, amax, bmin, bmax, kSlabTolerance, target.header->walkableClimb))
                continue;
            if (count < max)
            {
                // The shared stretch in world units along the border; ConnectExternalLinks turns
                // it into fractions of its own edge.
                intervals[count * 2] = std::fmax(amin[0], bmin[0]);
                intervals[count * 2 + 1] = std::fmin(amax[0], bmax[0]);
                refs[count] = base | static_cast<uint32_t>(i);
                ++count;
            }
            // One matching edge is enough, so that a polygon is reported at most once. Matches
            // past max are dropped.
            break;
        }
    }
    return count;
}

void NavTileMesh::ConnectExternalLinks(NavTile& tile, NavTile& target, int side)
{
    for (int32_t i = 0; i < tile.header->polygonCount; ++i)
    {
        NavPolygon& polygon = tile.polygons[i];
        const int vertexCount = polygon.vertexCount;
        for (int j = 0; j < vertexCount; ++j)
        {
            const uint16_t code = polygon.neighbours[j];
            if ((code & kNavBorderEdge) == 0)
                continue;
            const int direction = code & 0xFF;
            // With side -1, for other layers of the same cell, each border edge is tried whichever
            // way it faces.
            if (side != -1 && direction != side)
                continue;
            const float* va = &tile.vertices[polygon.vertices[j] * 3];
            const float* vb = &tile.vertices[polygon.vertices[(j + 1) % vertexCount] * 3];
            NavPolyRef refs[kMaxConnectingPolygons];
            float intervals[kMaxConnectingPolygons * 2];
            const int count =
                FindConnectingPolygons(va, vb, target, (direction + 4) & 7, refs, intervals, kMaxConnectingPolygons);
            const int axis = (direction == 0 || direction == 4) ? 2 : 0;
            for (int k = 0; k < count; ++k)
            {
                // The stretch becomes fractions along the edge from va to vb, which may run
                // against the axis. For an edge from 8 to 0 and a stretch from 2 to 6 these are
                // 0.75 and 0.25; they are swapped and stored as bytes 63 and 191. The edge has
                // some length, or OverlapSlabs would have refused it.
                float tmin = (intervals[k * 2] - va[axis]) / (vb[axis] - va[axis]);
                float tmax = (intervals[k * 2 + 1] - va[axis]) / (vb[axis] - va[axis]);
                if (tmin > tmax)
                {
                    const float swap = tmin;
                    tmin = tmax;
                    tmax = swap;
                }
                const auto toByte = [](float t) {
                    // Clamped first, because rounding can push a fraction slightly out of range
                    // and the cast to a byte needs a value it can hold.
                    return static_cast<uint8_t>(std::fmin(std::fmax(t, 0.0f), 1.0f) * 255.0f);
                };
                AddLink(tile, static_cast<uint32_t>(i), refs[k], static_cast<uint8_t>(j), static_cast<uint8_t>(direction),
                        toByte(tmin), toByte(tmax));
            }
        }
    }
}

void NavTileMesh::ConnectExternalOffMeshLinks(NavTile& tile, NavTile& target, int side)
{
    // Side -1 (other layers of the same cell) gives 3 here: only connections whose side byte is 3
    // are linked then, as stored data expects.
    const uint8_t opposite = static_cast<uint8_t>((side + 4) & 7);
    // The roles are turned round here: target owns the connections, and tile is searched for the
    // polygon on which they end.
    const NavPolyRef targetBase = TileRefOf(&target);
    for (int32_t i = 0; i < target.header->offMeshConnectionCount; ++i)
    {
        const NavOffMeshConnection& connection = target.offMeshConnections[i];
        if (connection.side != opposite)
            continue;
        const NavPolygon& polygon = target.polygons[connection.polygon];
        const float extents[3] = {connection.radius, target.header->walkableClimb, connection.radius};
        // Only the end point is handled, as the start was linked within its own tile.
        const float* end = &connection.positions[3];
        float nearest[3];
        const NavPolyRef landing = NearestPolygonInTile(&tile, end, extents, nearest);
        if (landing == 0)
            continue;
        const float dx = nearest[0] - end[0];
        const float dz = nearest[2] - end[2];
        if (dx * dx + dz * dz > connection.radius * connection.radius)
            continue;
        NavCopy3(&target.vertices[polygon.vertices[1] * 3], nearest);
        // The forward link goes into the connection's tile and the way back into the landing tile.
        // Both bases hold the current salts, so both tiles must have their slots already.
        AddLink(target, connection.polygon, landing, 1, opposite, 0, 0);
        if ((connection.flags & 1) != 0)
            AddLink(tile, PolygonOfRef(landing), targetBase | connection.polygon, kNavSameTile,
                    static_cast<uint8_t>(side), 0, 0);
    }
}

void NavTileMesh::DisconnectExternalLinks(NavTile& tile, const NavTile& target)
{
    // Links are matched by slot number alone. That is enough, since the slot cannot be given to
    // another tile before its neighbours have been cleared.
    const uint32_t targetSlot = static_cast<uint32_t>(&target - m_Tiles);
    for (int32_t i = 0; i < tile.header->polygonCount; ++i)
    {
        NavPolygon& polygon = tile.polygons[i];
        uint32_t previous = kNavNullLink;
        uint32_t index = polygon.firstLink;
        while (index != kNavNullLink)
        {
            NavLink& link = tile.links[index];
            // Saved first, because a removed link has its next field overwritten by the free list.
            const uint32_t next = link.next;
            if (link.side != kNavSameTile && SlotOfRef(link.target) == targetSlot)
            {
                if (previous == kNavNullLink)
                    polygon.firstLink = next;
                else
                    tile.links[previous].next = next;
                link.next = tile.linksFreeList;
                tile.linksFreeList = index;
            }
            else
                previous = index;
            // The predecessor stays where it is after a removal, so that several neighbouring
            // links can be cut out in a row.
            index = next;
        }
    }
}

void NavTileMesh::RemoveRuntimeLinksOnSide(NavTile& tile, uint8_t side)
{
    // These are the links kept beside the tile data. Their chains end in -1, which the unsigned
    // next field holds as a bit pattern, hence the casts.
    NavTileLinkStore& store = m_LinkStores[&tile - m_Tiles];
    for (int32_t i = 0; i < store.polygonCount; ++i)
    {
        int32_t previous = -1;
        int32_t index = store.firstRuntimeLink[i];
        while (index != -1)
        {
            NavLink& link = store.links.records[index];
            const int32_t next = static_cast<int32_t>(link.next);
            // Links are chosen by their side byte, not by their target. Free reuses the next
            // field, so the link is taken out of the chain before that call.
            if (link.side == side)
            {
                if (previous == -1)
                    store.firstRuntimeLink[i] = next;
                else
                    store.links.records[previous].next = static_cast<uint32_t>(next);
                store.links.Free(index);
            }
            else
                previous = index;
            index = next;
        }
    }
}

void NavTileMesh::UnlinkRuntimeLinksTowards(int slot)
{
    const NavTile& tile = m_Tiles[slot];
    NavTile* neighbours[kMaxTilesPerCell];
    // The neighbours keep run-time links of their own towards this tile, stored under the side on
    // which they see it.
    for (int direction = 0; direction < 8; ++direction)
    {
        const int count = NeighbourTilesAt(tile.header->x, tile.header->y, direction, neighbours, kMaxTilesPerCell);
        for (int i = 0; i < count; ++i)
            RemoveRuntimeLinksOnSide(*neighbours[i], static_cast<uint8_t>((direction + 4) & 7));
    }
    // Its own links need no walk: the store is marked empty, and ResetForTile frees the records
    // when the next tile arrives.
    m_LinkStores[slot].Empty();
}

// ---------------------------------------------------------------------------------------------
// In-tile queries

void NavTileMesh::QuantizeQueryBox(const NavTileHeader& header, const float* queryMin, const float* queryMax,
                                   uint16_t* outMin, uint16_t* outMax)
{
    for (int k = 0; k < 3; ++k)
    {
        // The box is clamped to the tile first, so that the offsets are never negative and stay
        // within the tile's extent.
        const float low = std::fmin(std::fmax(queryMin[k], header.boundsMin[k]), header.boundsMax[k]) - header.boundsMin[k];
        const float high = std::fmin(std::fmax(queryMax[k], header.boundsMin[k]), header.boundsMax[k]) - header.boundsMin[k];
        // Rounded outwards, the lower corner to an even and the upper to an odd number, so that
        // quantising cannot lose an overlap. With a factor of 4, an offset of 1.25 gives 5 and
        // then 4 as minimum, but 6 and then 7 as maximum.
        outMin[k] = static_cast<uint16_t>(Quantize(header.boundsQuantization * low) & 0xFFFE);
        outMax[k] = static_cast<uint16_t>(Quantize(header.boundsQuantization * high + 1.0f) | 1);
    }
}

bool NavTileMesh::BoundsNodeOverlaps(const NavBoundsNode& node, const uint16_t* boxMin, const uint16_t* boxMax)
{
    return !(boxMin[0] > node.max[0] || boxMax[0] < node.min[0] || boxMin[1] > node.max[1] || boxMax[1] < node.min[1] ||
             boxMin[2] > node.max[2] || boxMax[2] < node.min[2]);
}

int NavTileMesh::QueryPolygonsInTile(const NavTile* tile, const float* queryMin, const float* queryMax,
                                     NavPolyRef* out, int max) const
{
    const NavTileHeader& header = *tile->header;
    const NavPolyRef base = TileRefOf(tile);
    int count = 0;
    // The nodes are stored depth first, so the tree is walked with one index and no stack.
    if (tile->boundsNodes != nullptr)
    {
        uint16_t bmin[3], bmax[3];
        QuantizeQueryBox(header, queryMin, queryMax, bmin, bmax);
        int32_t i = 0;
        while (i < header.boundsNodeCount)
        {
            const NavBoundsNode& node = tile->boundsNodes[i];
            const bool overlap = BoundsNodeOverlaps(node, bmin, bmax);
            // Polygon 0 is a valid leaf, so 0 counts as a leaf and only negative values are skips.
            const bool leaf = node.index >= 0;
            if (leaf && overlap && count < max)
                out[count++] = base | static_cast<uint32_t>(node.index);
            // The next node is the first child of an overlapping inner node, or whatever follows a
            // leaf. An inner node outside the box is skipped with its subtree: -5 at node 2 leads
            // to node 7.
            if (overlap || leaf)
                ++i;
            else
                i += -node.index;
        }
        return count;
    }
    for (int32_t i = 0; i < header.polygonCount && count < max; ++i)
    {
        const NavPolygon& polygon = tile->polygons[i];
        // Off-mesh polygons have no surface to land on, and one without vertices would give no
        // starting corner for the box.
        if (polygon.GetType() == kNavPolygonOffMeshConnection || polygon.vertexCount == 0)
            continue;
        float bmin[3], bmax[3];
        NavCopy3(bmin, &tile->vertices[polygon.vertices[0] * 3]);
        NavCopy3(bmax, bmin);
        for (int j = 1; j < polygon.vertexCount; ++j)
        {
            const float* v = &tile->vertices[polygon.vertices[j] * 3];
            for (int k = 0; k < 3; ++k)
            {
                bmin[k] = std::fmin(bmin[k], v[k]);
                bmax[k] = std::fmax(bmax[k], v[k]);
            }
        }
        if (OverlapBounds(queryMin, queryMax, bmin, bmax))
            out[count++] = base | static_cast<uint32_t>(i);
    }
    return count;
}

void NavTileMesh::ClosestPointOnPolygonInTile(const NavTile* tile, uint32_t polygonIndex, const float* p,
                                              float* out) const
{
    const NavPolygon& polygon = tile->polygons[polygonIndex];
    float best = kMaxFloat;
    float closest[3];
    if ((tile->header->flags & kNavTileHeightMesh) != 0)
    {
        // For a tile with a height mesh the polygon itself is the surface. It is split into a fan
        // round vertex 0, so 5 vertices give the triangles 0-1-2, 0-2-3 and 0-3-4.
        out[0] = out[1] = out[2] = kMaxFloat;
        const float* v0 = &tile->vertices[polygon.vertices[0] * 3];
        for (int i = 1; i + 1 < polygon.vertexCount; ++i)
        {
            NavClosestPointOnTriangle(closest, p, v0, &tile->vertices[polygon.vertices[i] * 3],
                                      &tile->vertices[polygon.vertices[i + 1] * 3]);
            const float d = DistanceSq3(closest, p);
            if (d < best)
            {
                best = d;
                NavCopy3(out, closest);
            }
        }
        return;
    }
    // Without a sub-mesh the output stays untouched, as it does for a sub-mesh with no triangles.
    // The caller has to fill it beforehand to notice this.
    if (polygonIndex >= static_cast<uint32_t>(tile->header->detailMeshCount))
        return;
    const NavDetailSubMesh& mesh = tile->detailMeshes[polygonIndex];
    for (uint32_t j = 0; j < mesh.triangleCount; ++j)
    {
        const uint16_t* triangle = &tile->detailTriangles[(mesh.triangleBase + j) * 4];
        const float* v[3];
        // Small indices name the polygon's own vertices and the rest the extra detail vertices.
        // With 5 polygon vertices, index 6 reads detail vertex vertexBase + 1.
        for (int k = 0; k < 3; ++k)
            v[k] = triangle[k] < polygon.vertexCount
                       ? &tile->vertices[polygon.vertices[triangle[k]] * 3]
                       : &tile->detailVertices[(mesh.vertexBase + (triangle[k] - polygon.vertexCount)) * 3];
        NavClosestPointOnTriangle(closest, p, v[0], v[1], v[2]);
        const float d = DistanceSq3(closest, p);
        if (d < best)
        {
            best = d;
            NavCopy3(out, closest);
        }
    }
}

NavPolyRef NavTileMesh::NearestPolygonInTile(const NavTile* tile, const float* centre, const float* extents,
                                             float* outPoint) const
{
    float bmin[3], bmax[3];
    for (int k = 0; k < 3; ++k)
    {
        bmin[k] = centre[k] - extents[k];
        bmax[k] = centre[k] + extents[k];
    }
    NavPolyRef candidates[kMaxNearestCandidates];
    // At most kMaxNearestCandidates polygons are compared; if the box holds more, a nearer one
    // among the rest is not seen.
    const int count = QueryPolygonsInTile(tile, bmin, bmax, candidates, kMaxNearestCandidates);
    NavPolyRef nearest = 0;
    float best = kMaxFloat;
    for (int i = 0; i < count; ++i)
    {
        // The starting value marks a polygon that yields no point. Its squared distance overflows
        // to infinity, which is not below best, so such a polygon is never chosen.
        float closest[3] = {kMaxFloat, kMaxFloat, kMaxFloat};
        ClosestPointOnPolygonInTile(tile, PolygonOfRef(candidates[i]), centre, closest);
        const float d = DistanceSq3(closest, centre);
        // On equal distances the earlier candidate stays. If none qualifies, the result is 0 and
        // outPoint is not written.
        if (d < best)
        {
            best = d;
            nearest = candidates[i];
            if (outPoint != nullptr)
                NavCopy3(outPoint, closest);
        }
    }
    return nearest;
}
