// libFuzzer target over the stored forms of the navigation mesh asset, the agent, the obstacle
// and the off-mesh link: each input is read, as one object's bytes, into a fresh object of each
// class, which then wakes as a loaded object. A mesh that reads also builds its run-time mesh
// from the tile set it holds (its height maps naming terrains that do not resolve), is
// triangulated and answers a sample, a ray, an edge search, a path and its corners across its
// bounds; the components check their fields and leave. Nothing may fault or leak.
#include "Fuzz/Support/FuzzObjectSystem.h"
#include "Fuzz/Support/ReadIntoEachClass.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/NavPathQuery.h"
#include "Runtime/Navigation/OffMeshLink.h"

#include <vector>

namespace
{
constexpr int kAwakeFromFile = 1;

bool StartObjectSystem()
{
    StartFuzzObjectSystem([] {
        NavMesh::EnrolClass();
        NavMeshAgent::EnrolClass();
        NavMeshObstacle::EnrolClass();
        OffMeshLink::EnrolClass();
    });
    return true;
}

const int kClassIDs[] = {NavMesh::kClassID, NavMeshAgent::kClassID, NavMeshObstacle::kClassID, OffMeshLink::kClassID};
const uint32_t kFlags[] = {kNoTransferFlags, kReadWriteFromSerializedFile};

void QueryMesh(const NavMesh& mesh)
{
    std::vector<Vector3f> vertices;
    std::vector<int32_t> indices;
    std::vector<int32_t> layers;
    mesh.Triangulate(vertices, indices, layers);

    NavQueryFilter filter;
    for (float& cost : filter.areaCost)
        cost = 1.0F;
    filter.includeMask = 0xFFFFFFFFu;
    // The first and last triangulated vertices lie on the surface when there is one; the origin
    // stands in otherwise.
    const Vector3f from = vertices.empty() ? Vector3f(0.0F, 0.0F, 0.0F) : vertices.front();
    const Vector3f to = vertices.empty() ? Vector3f(10.0F, 0.0F, 10.0F) : vertices.back();
    NavMeshHit hit;
    mesh.SamplePosition(hit, from, filter, 5.0F);
    mesh.Raycast(hit, from, to, filter);
    mesh.FindClosestEdge(hit, to, filter);
    NavMeshPath path;
    if (mesh.CalculatePath(path, from, to, filter) > 0)
    {
        std::vector<Vector3f> corners(static_cast<size_t>(path.count) + 2);
        mesh.CalculateCorners(corners.data(), static_cast<int>(corners.size()), path);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = StartObjectSystem();
    (void)s_Started;

    ReadIntoEachClass(data, size, kClassIDs, kFlags, [](Object& object, bool read) {
        if (!read)
            return;
        object.AwakeAfterLoad(kAwakeFromFile);
        object.CheckConsistency();
        if (auto* mesh = ObjectCast<NavMesh>(&object))
            QueryMesh(*mesh);
    });
    return 0;
}
