/*
 * Builds the run-time tile mesh, path query and optional height query from the asset's stored
 * bytes when it is loaded, and frees them again. CreateRuntimeMesh starts by releasing what was
 * there, and its failing steps go back through the same release, so the asset ends with both a
 * mesh and a query or with neither.
 */
#include "Runtime/Navigation/NavMesh.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/MathSerializeTraits.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Navigation/NavMeshManager.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/NavTileMesh.h"

namespace
{
// The probe of a height query starts this many walkable climbs above the position.
constexpr float kHeightProbeClimbs = 1.05F;
} // namespace

void NavMesh::RegisterClass()
{
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "NavMesh", sizeof(NavMesh), ProduceObject<NavMesh>, false);
    ::RegisterTransferFunctions<NavMesh>();
}

void NavMesh::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

NavMesh::~NavMesh()
{
    ReleaseRuntimeMesh();
}

void NavMesh::AwakeAfterLoad(int awakeMode)
{
    NamedObject::AwakeAfterLoad(awakeMode);
    CreateRuntimeMesh();
}

void NavMesh::ReleaseRuntimeMesh()
{
    // The manager is told while the mesh still exists, since it compares or uses that pointer.
    if (NavMeshManager* manager = GetNavMeshManager(); manager != nullptr && m_TileMesh != nullptr)
        manager->OnMeshDestroyed(m_TileMesh);
    // The path query goes first because it was given pointers to both the tile mesh and the height
    // query.
    NavPathQuery::Destroy(m_PathQuery);
    NavTileMesh::Destroy(m_TileMesh);
    m_PathQuery = nullptr;
    m_TileMesh = nullptr;
    m_HeightQuery.reset();
}

void NavMesh::CreateRuntimeMesh()
{
    ReleaseRuntimeMesh();
    if (m_MeshData.empty())
        return;
    m_TileMesh = NavTileMesh::Create();
    // The tile set's reader checks every size against the bytes it is given.
    if (m_TileMesh == nullptr || NavStatusFailed(m_TileMesh->InitializeFromTileSet(m_MeshData.data(), m_MeshData.size())))
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Creating NavMesh failed");
        ReleaseRuntimeMesh();
        return;
    }
    if (m_TileMesh->GetAttachedTileCount() == 0)
    {
        ReleaseRuntimeMesh();
        return;
    }
    m_PathQuery = NavPathQuery::Create(m_TileMesh, kPathQueryNodes);
    if (m_PathQuery == nullptr)
    {
        VORTA_ERROR_OBJECT(GetInstanceID(), "Creating NavMesh failed");
        ReleaseRuntimeMesh();
        return;
    }
    const NavTile* first = m_TileMesh->TileAtIndex(0);
    if (first == nullptr || first->header == nullptr)
    {
        // Without a first tile there are no agent sizes to read: the mesh and query stay, with
        // unit extents and no height query.
        m_QueryExtents = Vector3f(1.0F, 1.0F, 1.0F);
        return;
    }
    const NavTileHeader& header = *first->header;
    m_QueryExtents = Vector3f(header.walkableRadius, header.walkableHeight, header.walkableRadius);
    if ((header.flags & kNavTileHeightMesh) != 0 || !m_Heightmaps.empty())
    {
        // The height query receives the address of m_Heightmaps, a member, so that address holds
        // for as long as the asset does. A climb of 0.4 gives a probe of 0.42.
        m_HeightQuery = std::make_unique<HeightMeshQuery>();
        m_HeightQuery->Init(&m_Heightmaps, header.walkableClimb * kHeightProbeClimbs);
    }
    m_PathQuery->SetHeightQuery(m_HeightQuery.get());
}
