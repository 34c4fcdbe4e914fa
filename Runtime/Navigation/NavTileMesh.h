#pragma once

#include "Runtime/Navigation/NavStatus.h"
#include "Runtime/Navigation/NavTileData.h"
#include "Runtime/Navigation/NavTileLinkStore.h"

#include <cstddef>
#include <cstdint>

// One tile slot of the mesh: free (on the free-slot list, no data, salt >= 1) or attached (in one
// lookup chain, its section pointers into its data).
struct NavTile
{
    uint32_t salt;
    // Head of the free list of link slots; kNavNullLink = none.
    uint32_t linksFreeList;
    NavTileHeader* header;
    NavPolygon* polygons;
    float* vertices;
    NavLink* links;
    NavDetailSubMesh* detailMeshes;
    float* detailVertices;
    uint16_t* detailTriangles; // 4 per triangle: three vertex indices, then edge flags
    NavBoundsNode* boundsNodes;
    NavOffMeshConnection* offMeshConnections;
    uint8_t* data;
    size_t dataSize;
    int flags;
    NavTile* next;
};

// The navigation mesh at run time: square tiles laid over the world's x-z plane, found by grid
// cell through a hash table, with the links between their polygons built on attach. All changes
// run on one thread; every read is safe for concurrent readers. It logs nothing: every outcome is
// a status.
class NavTileMesh
{
public:
    // A zeroed mesh, owned by the caller and freed with Destroy; null when it cannot be had.
    static NavTileMesh* Create();
    // Frees the link stores, the data of every tile that owns it, the tables and the mesh.
    static void Destroy(NavTileMesh* mesh);

    NavStatus Initialize(const NavTileMeshParams& params, int slotCount);
    // Builds the mesh from a tile set of `setSize` bytes. All or nothing: when an entry fails,
    // the tiles this call attached are detached again and its status is returned.
    NavStatus InitializeFromTileSet(const uint8_t* setData, size_t setSize);
    // flags kNavTileFreeData: the mesh takes ownership of data (a NavAlloc block). requestedRef 0
    // takes any free slot, else the slot and salt it names. outRef may be null. The data is
    // checked before anything changes; a bad tile gives 0x80000008.
    NavStatus AttachTile(uint8_t* data, size_t size, int flags, NavPolyRef requestedRef, NavPolyRef* outRef);
    // outData and outSize (may be null) receive the data when the mesh does not own it, else null
    // and 0 (it was freed).
    NavStatus DetachTile(NavPolyRef tileRef, uint8_t** outData, size_t* outSize);
    // Brings back entry slotIndex of a tile set of `setSize` bytes into the free slot it frees.
    NavStatus RestoreTileFromSet(const uint8_t* setData, size_t setSize, int slotIndex);

    NavTile* TileAt(int x, int y, int layer) const;
    int TilesAt(int x, int y, NavTile** out, int max) const;
    int NeighbourTilesAt(int x, int y, int direction, NavTile** out, int max) const;
    void TileCoordsOf(const float* position, int& outX, int& outY) const;
    NavPolyRef TileRefOf(const NavTile* tile) const;
    // Null past the slot count.
    NavTile* TileAtIndex(int index) const;
    // The slot when its salt matches; the polygon index is not tested.
    // Defined below the class: the searches resolve a reference or two per neighbour.
    NavTile* TileOfRef(NavPolyRef ref) const;
    NavStatus ResolveRef(NavPolyRef ref, const NavTile** outTile, const NavPolygon** outPolygon) const;
    // For references already validated only.
    void ResolveRefUnchecked(NavPolyRef ref, const NavTile** outTile, const NavPolygon** outPolygon) const;
    bool IsValidRef(NavPolyRef ref) const;

    NavPolyRef EncodeRef(uint32_t salt, uint32_t slot, uint32_t polygon) const;
    void DecodeRef(NavPolyRef ref, uint32_t& salt, uint32_t& slot, uint32_t& polygon) const;
    uint32_t SlotOfRef(NavPolyRef ref) const { return (ref >> m_PolyBits) & ((1u << m_TileBits) - 1); }
    uint32_t PolygonOfRef(NavPolyRef ref) const { return ref & ((1u << m_PolyBits) - 1); }
    uint32_t SaltOfRef(NavPolyRef ref) const;

    // A query box clamped to the tile's bounds and quantised to its bounds-node units: the minimum
    // rounded down to even, the maximum up to odd.
    static void QuantizeQueryBox(const NavTileHeader& header, const float* queryMin, const float* queryMax,
                                 uint16_t* outMin, uint16_t* outMax);
    static bool BoundsNodeOverlaps(const NavBoundsNode& node, const uint16_t* boxMin, const uint16_t* boxMax);
    int QueryPolygonsInTile(const NavTile* tile, const float* queryMin, const float* queryMax, NavPolyRef* out,
                            int max) const;
    void ClosestPointOnPolygonInTile(const NavTile* tile, uint32_t polygonIndex, const float* p, float* out) const;
    NavPolyRef NearestPolygonInTile(const NavTile* tile, const float* centre, const float* extents,
                                    float* outPoint) const;

    // The lookup bucket of a grid cell.
    uint32_t BucketOf(int x, int y) const;
    int GetLookupSize() const { return m_LookupSize; }
    int GetSlotCount() const { return m_SlotCount; }
    int GetAttachedTileCount() const { return m_AttachedTileCount; }
    uint32_t GetSaltBits() const { return m_SaltBits; }
    uint32_t GetTileBits() const { return m_TileBits; }
    uint32_t GetPolyBits() const { return m_PolyBits; }
    uint32_t GetChangeStamp() const { return changeStamp; }
    const NavTileLinkStore* GetLinkStore(int slot) const { return slot >= 0 && slot < m_SlotCount ? &m_LinkStores[slot] : nullptr; }

    // Checks a tile's data against its header before it is attached: sizes, counts, indices,
    // codes and bounds. kNavSuccess or 0x80000008.
    NavStatus ValidateTileData(const uint8_t* data, size_t size) const;

    // Off-mesh connections made at run time, and the accessors of both kinds.
    // The connection's reference, or 0 (nothing changed) when it cannot be made.
    NavPolyRef AddRuntimeConnection(const float* start, const float* end, uint32_t userValue, uint8_t bidirectional,
                                    uint8_t area);
    // Nothing happens for a reference that names no live run-time connection.
    void RemoveRuntimeConnection(NavPolyRef ref);
    void ResetRuntimeConnections();
    // The run-time chain of a polygon (ref below its tile's polygon count) or the own chain of a
    // run-time connection; null at the end.
    const NavLink* FirstRuntimeLink(const NavTile* tile, NavPolyRef ref) const;
    const NavLink* NextRuntimeLink(const NavTile* tile, const NavLink* link) const;
    bool IsRuntimeConnectionReachable(NavPolyRef from, NavPolyRef connection) const;
    NavStatus OffMeshEndPoints(NavPolyRef previous, NavPolyRef ref, float* outStart, float* outEnd) const;
    NavStatus ConnectionOwner(NavPolyRef ref, uint32_t* outValue) const;
    bool ConnectionInfo(NavPolyRef ref, uint32_t* outValue, uint16_t* outLinkType, bool* outOpen) const;
    NavStatus SetConnectionOwner(NavPolyRef ref, uint32_t value);
    NavStatus SetConnectionActive(NavPolyRef ref, int active);
    NavStatus SetConnectionCostOverride(NavPolyRef ref, float cost);
    // (slot, record index) of a run-time connection's reference; the salt is not compared.
    bool DecodeRuntimeConnectionRef(NavPolyRef ref, int& slot, int& index) const;
    NavRuntimeOffMeshConnection* RuntimeConnectionOf(NavPolyRef ref) const;
    NavOffMeshConnection* StaticConnectionOf(NavPolyRef ref) const;

    // Advances whenever off-mesh connections change; never 0. Path results keep it to notice
    // later changes.
    uint32_t changeStamp = 1;

private:
    void ConnectInternalLinks(NavTile& tile);
    void ConnectInternalOffMeshLinks(NavTile& tile);
    void ConnectExternalLinks(NavTile& tile, NavTile& target, int side);
    void ConnectExternalOffMeshLinks(NavTile& tile, NavTile& target, int side);
    void DisconnectExternalLinks(NavTile& tile, const NavTile& target);
    static void SlabEndPoints(const float* va, const float* vb, float* bmin, float* bmax, int side);
    int FindConnectingPolygons(const float* va, const float* vb, const NavTile& target, int side, NavPolyRef* refs,
                               float* intervals, int max) const;
    void UnlinkRuntimeLinksTowards(int slot);
    void RemoveRuntimeLinksOnSide(NavTile& tile, uint8_t side);
    void RemoveRuntimeLinksTo(NavPolyRef polygon, NavPolyRef connection);
    void AdvanceChangeStamp();
    // A link slot of the tile, put at the head of the polygon's chain; silently none when full.
    void AddLink(NavTile& tile, uint32_t polygonIndex, NavPolyRef target, uint8_t edge, uint8_t side, uint8_t portalMin,
                 uint8_t portalMax);
    void ReleaseTables();

    NavTileLinkStore* m_LinkStores = nullptr;
    float m_Origin[3] = {};
    float m_TileWidth = 0.0f;
    float m_TileDepth = 0.0f;
    int m_SlotCount = 0;
    int m_LookupSize = 0;
    int m_LookupMask = 0;
    int m_AttachedTileCount = 0;
    NavTile** m_Lookup = nullptr;
    NavTile* m_FreeSlots = nullptr;
    NavTile* m_Tiles = nullptr;
    uint32_t m_SaltBits = 0;
    uint32_t m_TileBits = 0;
    uint32_t m_PolyBits = 0;
};

inline uint32_t NavTileMesh::SaltOfRef(NavPolyRef ref) const
{
    const uint32_t shift = m_PolyBits + m_TileBits;
    if (shift >= 32)
        return 0;
    const uint32_t mask = m_SaltBits >= 32 ? 0xFFFFFFFFu : (1u << m_SaltBits) - 1;
    return (ref >> shift) & mask;
}

inline NavTile* NavTileMesh::TileOfRef(NavPolyRef ref) const
{
    if (ref == 0 || m_Tiles == nullptr)
        return nullptr;
    const uint32_t slot = SlotOfRef(ref);
    if (slot >= static_cast<uint32_t>(m_SlotCount) || m_Tiles[slot].salt != SaltOfRef(ref))
        return nullptr;
    return &m_Tiles[slot];
}

inline NavStatus NavTileMesh::ResolveRef(NavPolyRef ref, const NavTile** outTile, const NavPolygon** outPolygon) const
{
    if (ref == 0)
        return kNavFailure;
    const uint32_t slot = SlotOfRef(ref);
    const uint32_t polygon = PolygonOfRef(ref);
    if (m_Tiles == nullptr || slot >= static_cast<uint32_t>(m_SlotCount))
        return kNavFailure | kNavInvalidParameter;
    const NavTile& tile = m_Tiles[slot];
    if (tile.salt != SaltOfRef(ref) || tile.header == nullptr ||
        polygon >= static_cast<uint32_t>(tile.header->polygonCount))
        return kNavFailure | kNavInvalidParameter;
    if (outTile != nullptr)
        *outTile = &tile;
    if (outPolygon != nullptr)
        *outPolygon = &tile.polygons[polygon];
    return kNavSuccess;
}

inline void NavTileMesh::ResolveRefUnchecked(NavPolyRef ref, const NavTile** outTile,
                                             const NavPolygon** outPolygon) const
{
    const NavTile& tile = m_Tiles[SlotOfRef(ref)];
    *outTile = &tile;
    *outPolygon = &tile.polygons[PolygonOfRef(ref)];
}

inline bool NavTileMesh::IsValidRef(NavPolyRef ref) const
{
    return NavStatusSucceeded(ResolveRef(ref, nullptr, nullptr));
}
