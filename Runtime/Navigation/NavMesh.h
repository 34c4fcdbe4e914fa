#pragma once

#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Navigation/HeightMeshQuery.h"

#include <cstdint>
#include <memory>
#include <vector>

class NavPathQuery;
class NavTileMesh;
struct NavMeshHit;
struct NavMeshPath;
struct NavQueryFilter;

// A level's baked walkable surface: the bytes of a tile set and the terrains that refine its
// heights. Loading turns them into a run-time tile mesh with a path query (and a height query
// where heights must be refined), all owned by the asset. Main thread only.
class NavMesh : public NamedObject
{
public:
    static constexpr int kClassID = 194;
    // Search nodes of the asset's own path query.
    static constexpr int kPathQueryNodes = 2048;

    NavMesh(MemLabelId label, int mode) : NamedObject(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.Transfer(m_MeshData, "m_MeshData", kAlignBytesMetaFlag);
        transfer.Transfer(m_Heightmaps, "m_Heightmaps");
    }

    // Builds the run-time mesh from the stored bytes, replacing any before. A tile set the
    // tile mesh refuses logs "Creating NavMesh failed" and leaves none; an empty one or one
    // without tiles leaves none silently.
    void CreateRuntimeMesh();
    // Drops the manager's crowd when it runs on this mesh, then frees the run-time mesh.
    void ReleaseRuntimeMesh();

    NavTileMesh* GetTileMesh() const { return m_TileMesh; }
    NavPathQuery* GetPathQuery() const { return m_PathQuery; }
    const HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery.get(); }
    // Half sizes of the box the nearest polygon to a point is sought in.
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }

    // Read-only questions of the run-time mesh (NavMeshQueries.cpp). Each starts from the
    // polygon nearest its source within the query extents that passes the filter; without a
    // run-time mesh, or when nothing is found, each resets the hit (false), returns 0 and leaves
    // the path as it was, or empties its lists. Nothing is logged.
    bool SamplePosition(NavMeshHit& hit, const Vector3f& source, const NavQueryFilter& filter, float maxDistance) const;
    // True when the ray was blocked before the target.
    bool Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target, const NavQueryFilter& filter) const;
    bool FindClosestEdge(NavMeshHit& hit, const Vector3f& source, const NavQueryFilter& filter) const;
    // Prices the layers with the project's layer costs; the filter's include mask stays. The
    // polygon count (0 for no path).
    int CalculatePath(NavMeshPath& path, const Vector3f& source, const Vector3f& target,
                      const NavQueryFilter& filter) const;
    // The corner count, or 0 when they do not all fit in maxCorners.
    int CalculateCorners(Vector3f* corners, int maxCorners, const NavMeshPath& path) const;
    // Every ground polygon of every attached tile as a fan of triangles over its own copies of
    // its vertices (heights from the surface), with one layer entry per triangle.
    void Triangulate(std::vector<Vector3f>& vertices, std::vector<int32_t>& indices, std::vector<int32_t>& layers) const;

    const std::vector<uint8_t>& GetMeshData() const { return m_MeshData; }
    void SetMeshData(std::vector<uint8_t> data) { m_MeshData = std::move(data); }
    const std::vector<HeightmapData>& GetHeightmaps() const { return m_Heightmaps; }
    void SetHeightmaps(std::vector<HeightmapData> heightmaps) { m_Heightmaps = std::move(heightmaps); }

protected:
    ~NavMesh() override;

private:
    // The polygon within the query extents of the point that passes the filter, and its point
    // nearest to it; 0 for none. Needs the path query.
    NavPolyRef NearestPolygon(const Vector3f& point, const NavQueryFilter& filter, Vector3f& nearest) const;

    std::vector<uint8_t> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    Vector3f m_QueryExtents = Vector3f(0.0F, 0.0F, 0.0F);
    NavTileMesh* m_TileMesh = nullptr;
    NavPathQuery* m_PathQuery = nullptr;
    std::unique_ptr<HeightMeshQuery> m_HeightQuery;
};
