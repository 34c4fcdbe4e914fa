/*
 * Fills the physics meshes by two routes. A getter cooks and creates on first request, while
 * PrecookAfterLoad only cooks into pending streams, which AwakeAfterLoad later turns into kit
 * meshes. Each route cooks only when its own member is still null, so work already done is not
 * repeated.
 */
#include "Runtime/Rendering/MeshCollisionCache.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/ObjectDefines.h"

namespace
{
// A stream cooked while loading becomes a kit mesh in place of the one held.
void HandOver(IPhysics& physics, bool convex, MemoryStream*& stream, KitMeshHandle& mesh)
{
    if (stream == nullptr)
        return;
    KitMeshHandle created = physics.CreateKitMeshFromStream(convex, *stream);
    // The stream goes and its pointer is nulled whether or not creation worked, so neither a
    // second awake nor Clear handles it again.
    physics.DeleteMemoryStream(stream);
    stream = nullptr;
    // The held mesh is released only once a replacement exists; a failed creation keeps it.
    if (created == nullptr)
        return;
    if (mesh != nullptr)
        convex ? physics.ReleaseConvexMesh(mesh) : physics.ReleaseTriangleMesh(mesh);
    mesh = created;
}
} // namespace

MeshCollisionCache::~MeshCollisionCache()
{
    Clear();
}

void MeshCollisionCache::Clear()
{
    IPhysics* physics = GetIPhysics();
    if (physics != nullptr)
    {
        physics->ReleaseTriangleMesh(m_TriangleMesh);
        physics->ReleaseConvexMesh(m_ConvexMesh);
        physics->DeleteMemoryStream(m_PendingTriangleStream);
        physics->DeleteMemoryStream(m_PendingConvexStream);
    }
    // Reset even without the physics module, so no old handle outlives this call.
    m_TriangleMesh = nullptr;
    m_ConvexMesh = nullptr;
    m_PendingTriangleStream = nullptr;
    m_PendingConvexStream = nullptr;
    m_Changed = false;
}

void MeshCollisionCache::MarkChanged()
{
    // With nothing cached nothing is stale: the next getter call cooks from the current data.
    if (m_TriangleMesh != nullptr || m_ConvexMesh != nullptr)
        m_Changed = true;
}

KitMeshHandle MeshCollisionCache::GetTriangleMesh(const Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    // A failed cook leaves null, so the next request tries again. A stale mesh is still returned;
    // callers ask IsChanged.
    if (m_TriangleMesh == nullptr && physics != nullptr)
        m_TriangleMesh = physics->CookAndCreateKitMesh(mesh, false, Matrix4x4f(), 0);
    return m_TriangleMesh;
}

KitMeshHandle MeshCollisionCache::GetConvexMesh(const Mesh& mesh)
{
    IPhysics* physics = GetIPhysics();
    if (m_ConvexMesh == nullptr && physics != nullptr)
        m_ConvexMesh = physics->CookAndCreateKitMesh(mesh, true, Matrix4x4f(), 0);
    return m_ConvexMesh;
}

void MeshCollisionCache::PrecookAfterLoad(const Mesh& mesh, int usageFlags)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return;
    if ((usageFlags & kMeshUsageCookTriangles) != 0 && m_PendingTriangleStream == nullptr)
        m_PendingTriangleStream = physics->CookMeshIntoNewStream(mesh, false);
    if ((usageFlags & kMeshUsageCookConvex) != 0 && m_PendingConvexStream == nullptr)
        m_PendingConvexStream = physics->CookMeshIntoNewStream(mesh, true);
}

void MeshCollisionCache::AwakeAfterLoad(int awakeMode)
{
    // Runs before the hand-over, so it tests the meshes held until now and not those about to be
    // created from the streams.
    if ((awakeMode & kAwakeReadFromFile) == 0)
        MarkChanged();
    IPhysics* physics = GetIPhysics();
    if ((awakeMode & kAwakeReadThreaded) == 0 || physics == nullptr)
        return;
    HandOver(*physics, false, m_PendingTriangleStream, m_TriangleMesh);
    HandOver(*physics, true, m_PendingConvexStream, m_ConvexMesh);
}
