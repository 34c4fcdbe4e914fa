#pragma once

#include "Runtime/Loading/ModuleInterfaces.h"

class Mesh;
class MemoryStream;

// The physics meshes cooked from one mesh, shared by the mesh colliders that use the mesh
// unscaled: a kit triangle mesh and a kit convex mesh, each made on first request through the
// physics module (or while the mesh loads) and released with the mesh. Once the mesh's points or
// indices change the cached meshes are stale: colliders made after that cook their own.
class MeshCollisionCache
{
public:
    MeshCollisionCache() = default;
    ~MeshCollisionCache();
    MeshCollisionCache(const MeshCollisionCache&) = delete;
    MeshCollisionCache& operator=(const MeshCollisionCache&) = delete;

    // Releases both meshes (and any cooked streams not yet handed over).
    void Clear();
    // Set when a cached mesh exists.
    void MarkChanged();
    bool IsChanged() const { return m_Changed; }
    // Null without the physics module or when the mesh can't be cooked. Main thread.
    KitMeshHandle GetTriangleMesh(const Mesh& mesh);
    KitMeshHandle GetConvexMesh(const Mesh& mesh);
    bool HasTriangleMesh() const { return m_TriangleMesh != nullptr; }
    bool HasConvexMesh() const { return m_ConvexMesh != nullptr; }

    // On the loading thread: cooks the meshes the usage flags ask for (4 triangle, 2 convex).
    void PrecookAfterLoad(const Mesh& mesh, int usageFlags);
    // On the main thread: marks the meshes stale when the mesh was not read from a file, and turns
    // the streams cooked while loading into kit meshes when the threaded awake ran.
    void AwakeAfterLoad(int awakeMode);

private:
    KitMeshHandle m_TriangleMesh = nullptr;
    KitMeshHandle m_ConvexMesh = nullptr;
    MemoryStream* m_PendingTriangleStream = nullptr;
    MemoryStream* m_PendingConvexStream = nullptr;
    bool m_Changed = false;
};

// Mesh usage flags: which physics meshes are cooked while the mesh loads.
constexpr int kMeshUsageCookConvex = 2;
constexpr int kMeshUsageCookTriangles = 4;
