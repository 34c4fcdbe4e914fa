// VORTA_OWN_UNIT: its ColliderOfShape() is defined by another source of this library too.
#include "Runtime/Physics/PhysicsQueries.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// The largest finite float, used as the length of an endless ray so that the kit is never handed
// infinity.
constexpr float kLargestDistance = std::numeric_limits<float>::max();
// A sweep needs a finite motion: an unbounded one goes this far.
constexpr float kUnboundedSweepDistance = 1000000.0F;
// Room for hits in CapsuleCastAll and SweepTestAll, whose kit buffers live on the stack; neither
// returns more than 128 hits.
constexpr int kCapsuleCastAllLimit = 128;
// Size of the two parallel stack arrays in BatchIntersect, one of shapes and one of their boxes.
constexpr int kBatchCandidateLimit = 256;
// Added on each side of the batch's query box and of each candidate's box, so that a flat shape
// still has some thickness: a floor lying at y = 0 gets a box from -0.00001 to 0.00001.
constexpr float kBatchBoundsGrowth = 1e-5F;
// Segments must be longer than this to be cast, because their direction comes from dividing by the
// length.
constexpr float kShortestBatchSegment = 1e-6F;

// Only positive infinity is replaced; finite distances pass through unchanged.
float RayDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? kLargestDistance : maxDistance;
}

// Sweeps multiply the direction by this distance, and infinity times a zero component is NaN: (0,
// 0, 1) would become (NaN, NaN, infinity). The finite length keeps the motion usable.
float SweepDistance(float maxDistance)
{
    return maxDistance == std::numeric_limits<float>::infinity() ? kUnboundedSweepDistance : maxDistance;
}

// The shape's user data is an untyped pointer cast straight back, so whatever creates a shape must
// store a Collider pointer there, not a pointer to another base or derived type. The result is
// null for a null shape or one without user data.
Collider* ColliderOfShape(const PhysicsKit::Shape* shape)
{
    return shape != nullptr ? static_cast<Collider*>(shape->GetUserData()) : nullptr;
}

// Reads the collider from kitHit.shape, so a caller that cast against one known shape has to fill
// that field in first. The resulting collider can be null.
void ConvertRayHit(const PhysicsKit::RaycastHit& kitHit, RaycastHit& outHit)
{
    outHit.point = kitHit.point;
    outHit.normal = kitHit.normal;
    outHit.triangleIndex = kitHit.faceID;
    outHit.distance = kitHit.distance;
    outHit.barycentric = Vector2f(kitHit.u, kitHit.v);
    outHit.collider = ColliderOfShape(kitHit.shape);
}

void ConvertSweepHit(const PhysicsKit::SweepHit& kitHit, float sweepLength, RaycastHit& outHit)
{
    outHit.point = kitHit.point;
    outHit.normal = kitHit.normal;
    outHit.triangleIndex = kitHit.faceID;
    // The kit reports how far along the motion the hit lies, from 0 to 1. With t = 0.25 and a
    // sweep of 40 the distance is 10, which is in world units only if the caller's direction had
    // unit length.
    outHit.distance = kitHit.t * sweepLength;
    // Written explicitly because outHit may be a reused element that still holds an earlier hit's
    // values.
    outHit.barycentric = Vector2f(0.0F, 0.0F);
    outHit.collider = ColliderOfShape(kitHit.shape);
}

// The process-lifetime result arrays, each reused by the next call of its query.
std::vector<RaycastHit>& RaycastAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

// Separate from the ray cast array, so a caller may walk RaycastAll's results while calling
// CapsuleCastAll; a nested call of the same query would overwrite the list being walked.
std::vector<RaycastHit>& CapsuleCastAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

std::vector<RaycastHit>& SweepTestAllResults()
{
    static std::vector<RaycastHit> results;
    return results;
}

std::vector<Collider*>& OverlapResults()
{
    static std::vector<Collider*> results;
    return results;
}

// Colliders on one rigid body all report that body's ID, which lets a caller treat them as a
// single object.
int RigidbodyOrColliderInstanceID(Collider& collider)
{
    Rigidbody* body = collider.GetRigidbody();
    return body != nullptr ? body->GetInstanceID() : collider.GetInstanceID();
}

// The comparisons are inclusive, so touching boxes overlap. That matters for axis-aligned
// segments, whose own box has zero thickness on two axes.
bool BoxesOverlap(const Vector3f& minimumA, const Vector3f& maximumA, const Vector3f& minimumB,
                  const Vector3f& maximumB)
{
    return minimumA.x <= maximumB.x && maximumA.x >= minimumB.x && minimumA.y <= maximumB.y &&
           maximumA.y >= minimumB.y && minimumA.z <= maximumB.z && maximumA.z >= minimumB.z;
}

// Serves the engine's ray cast interface without keeping state of its own. The batch call works on
// the kit's scene directly and holds the world lock throughout, while the single cast goes through
// the physics manager. Both report instance IDs instead of pointers, so the records hold no
// reference to a collider.
class PhysicsRaycast : public IRaycast
{
public:
    size_t BatchIntersect(const BatchedSegment* segments, size_t count, SegmentHitRecord* outHits,
                          uint32_t layerMask, bool staticOnly) override;
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHitRecord& outHit) override;
};

// Collects the shapes near the whole batch once, then tests each segment against that short list
// and keeps its nearest hit. Each segment yields at most one record, so outHits needs room for
// count records. Records are packed: if segments 0 and 2 of three hit, the result is 2 and the
// records carry segmentIndex 0 and 2.
size_t PhysicsRaycast::BatchIntersect(const BatchedSegment* segments, size_t count, SegmentHitRecord* outHits,
                                      uint32_t layerMask, bool staticOnly)
{
    if (segments == nullptr || count == 0 || outHits == nullptr)
        return 0;
    // Gathering and testing under the world lock: the main thread cannot step, move or release a
    // shape meanwhile.
    Mutex::AutoLock lock(GetPhysicsWorldLock());
    // Fetched only once the lock is held, so the scene pointer belongs to the same locked period
    // as the shapes read from it.
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return 0;

    const SegmentBatchBounds batch = ComputeSegmentBatchBounds(segments, count);
    const Vector3f growth(kBatchBoundsGrowth, kBatchBoundsGrowth, kBatchBoundsGrowth);
    PhysicsKit::Shape* candidates[kBatchCandidateLimit];
    AABB candidateBoxes[kBatchCandidateLimit];
    const int candidateCount =
        scene->OverlapAABBShapes(batch.minimum - growth, batch.maximum + growth,
                                 staticOnly ? PhysicsKit::kStaticShapes : PhysicsKit::kAllShapes, layerMask,
                                 candidates, kBatchCandidateLimit);
    for (int i = 0; i < candidateCount; ++i)
    {
        // Boxes are computed once per candidate and reused for all segments. AABB takes a centre
        // and half extents, so corners (0, 0, 0) and (2, 4, 6) become (1, 2, 3) and (1, 2, 3).
        Vector3f minimum, maximum;
        candidates[i]->GetWorldBounds(minimum, maximum);
        minimum -= growth;
        maximum += growth;
        candidateBoxes[i] = AABB((minimum + maximum) * 0.5F, (maximum - minimum) * 0.5F);
    }

    size_t written = 0;
    for (size_t s = 0; s < count; ++s)
    {
        const BatchedSegment& segment = segments[s];
        // Rejects segments that miss every candidate box before the square root and the per-shape
        // casts.
        if (!SegmentOverlapsAnyBox(segment, candidateBoxes, candidateCount))
            continue;
        const Vector3f delta = segment.end - segment.start;
        const float length = Magnitude(delta);
        // Written as a negated comparison so that a NaN length is skipped as well.
        if (!(length > kShortestBatchSegment))
            continue;
        // Unit length makes each hit distance a world distance, comparable between shapes and
        // bounded by the segment's length.
        const Vector3f direction = delta / length;
        const Vector3f segmentMinimum = Min(segment.start, segment.end);
        const Vector3f segmentMaximum = Max(segment.start, segment.end);

        bool found = false;
        PhysicsKit::RaycastHit nearest;
        // Starting at infinity lets the first hit win; the strict comparison below then keeps the
        // earlier candidate when two distances are equal.
        nearest.distance = std::numeric_limits<float>::infinity();
        for (int i = 0; i < candidateCount; ++i)
        {
            // Compares against the segment's bounding box, which can overlap a shape's box that a
            // diagonal segment misses. It may let extra casts through but drops no real hit.
            if (!BoxesOverlap(segmentMinimum, segmentMaximum, candidateBoxes[i].GetMin(), candidateBoxes[i].GetMax()))
                continue;
            // Triggers never block a batched segment. Skipping shapes without a collider here is
            // also what allows the dereference after the loop.
            Collider* collider = ColliderOfShape(candidates[i]);
            if (collider == nullptr || collider->GetIsTrigger())
                continue;
            PhysicsKit::RaycastHit hit;
            if (candidates[i]->Raycast(segment.start, direction, length, hit) && hit.distance < nearest.distance)
            {
                nearest = hit;
                // The cast ran against one known shape, so the shape is recorded here rather than
                // relied on from the hit; the collider lookup below needs it.
                nearest.shape = candidates[i];
                found = true;
            }
        }
        if (!found)
            continue;
        Collider& collider = *ColliderOfShape(nearest.shape);
        SegmentHitRecord& record = outHits[written++];
        record.segmentIndex = static_cast<int32_t>(s);
        record.point = nearest.point;
        record.normal = nearest.normal;
        record.colliderInstanceID = collider.GetInstanceID();
        record.rigidbodyOrColliderInstanceID = RigidbodyOrColliderInstanceID(collider);
    }
    return written;
}

bool PhysicsRaycast::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RayHitRecord& outHit)
{
    // A hit whose shape has no collider counts as a miss, since there would be no instance ID to
    // report. On any miss outHit is left untouched.
    PhysicsManager* manager = GetPhysicsManagerPtr();
    RaycastHit hit;
    if (manager == nullptr || !manager->Raycast(ray, maxDistance, hit, layerMask) || hit.collider == nullptr)
        return false;
    outHit.point = hit.point;
    outHit.normal = hit.normal;
    outHit.colliderInstanceID = hit.collider->GetInstanceID();
    outHit.rigidbodyOrColliderInstanceID = RigidbodyOrColliderInstanceID(*hit.collider);
    return true;
}

PhysicsRaycast* s_Raycast = nullptr;
} // namespace

Mutex& GetPhysicsWorldLock()
{
    // Created on first use and never deleted, so the reference stays valid even for code that runs
    // during static destruction.
    static Mutex* lock = new Mutex();
    return *lock;
}

void InstallPhysicsRaycastInterface()
{
    // A repeated install reuses the existing object and just sets the interface again.
    if (s_Raycast == nullptr)
        s_Raycast = new PhysicsRaycast();
    SetIRaycast(s_Raycast);
}

void RemovePhysicsRaycastInterface()
{
    // Clears the interface only if it still points at this object, leaving another implementation
    // in place. This comes before the delete so that the engine is not left holding a freed
    // pointer.
    if (GetIRaycast() == s_Raycast)
        SetIRaycast(nullptr);
    delete s_Raycast;
    s_Raycast = nullptr;
}

// Asks whether anything is hit, not what is nearest, so there is no hit record to convert. Without
// a scene the answer is false.
bool PhysicsManager::RaycastTest(const Ray& ray, float maxDistance, uint32_t layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    return scene != nullptr && scene->RaycastAnyShape(ray.m_Origin, ray.m_Direction, PhysicsKit::kAllShapes,
                                                      layerMask, RayDistance(maxDistance));
}

// Writes outHit only when it returns true. The collider in it may still be null if the shape that
// was hit carries no user data.
bool PhysicsManager::Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit, uint32_t layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    if (scene->RaycastClosestShape(ray.m_Origin, ray.m_Direction, PhysicsKit::kAllShapes, kitHit, layerMask,
                                   RayDistance(maxDistance)) == nullptr)
        return false;
    ConvertRayHit(kitHit, outHit);
    return true;
}

// The returned reference stays valid, but its contents last only until the next RaycastAll. Hits
// keep the order in which the kit delivered them; nothing sorts them by distance here.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask)
{
    std::vector<RaycastHit>& results = RaycastAllResults();
    results.clear();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return results;
    // Kept between calls so that its storage is reused rather than allocated for each query.
    static std::vector<PhysicsKit::RaycastHit> kitHits;
    const int count = scene->RaycastAllShapes(ray.m_Origin, ray.m_Direction, PhysicsKit::kAllShapes, kitHits,
                                              layerMask, RayDistance(maxDistance));
    // A negative count is treated as no hits; cast directly to size_t it would ask for an enormous
    // array.
    results.resize(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < results.size(); ++i)
        ConvertRayHit(kitHits[i], results[i]);
    return results;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                 const Vector3f& direction, float maxDistance, RaycastHit& outHit,
                                 uint32_t layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    // The same value scales the motion and converts the hit fraction back, so the two must not
    // drift apart.
    const float distance = SweepDistance(maxDistance);
    PhysicsKit::SweepHit kitHit;
    if (scene->LinearCapsuleSweep(point1, point2, radius, direction * distance, PhysicsKit::kAllShapes, layerMask,
                                  &kitHit, 1) < 1)
        return false;
    ConvertSweepHit(kitHit, distance, outHit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                              float radius, const Vector3f& direction,
                                                              float maxDistance, uint32_t layerMask)
{
    std::vector<RaycastHit>& results = CapsuleCastAllResults();
    results.clear();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return results;
    const float distance = SweepDistance(maxDistance);
    PhysicsKit::SweepHit kitHits[kCapsuleCastAllLimit];
    const int count = scene->LinearCapsuleSweep(point1, point2, radius, direction * distance,
                                                PhysicsKit::kAllShapes, layerMask, kitHits, kCapsuleCastAllLimit);
    // Clamped to the buffer at both ends, so the loop below reads no entry beyond kitHits whatever
    // count the kit returns.
    results.resize(static_cast<size_t>(std::clamp(count, 0, kCapsuleCastAllLimit)));
    for (size_t i = 0; i < results.size(); ++i)
        ConvertSweepHit(kitHits[i], distance, results[i]);
    return results;
}

// Lists the collider of each overlapping shape, leaving out shapes without one. The returned list
// is overwritten by the next OverlapSphere.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& centre, float radius, uint32_t layerMask)
{
    std::vector<Collider*>& results = OverlapResults();
    results.clear();
    PhysicsKit::Scene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return results;
    // The kit fills at most the room it is given: grow the room until it is not filled.
    static std::vector<PhysicsKit::Shape*> shapes(64);
    int count = 0;
    for (;;)
    {
        // A completely full buffer may have been cut short, so the query repeats with twice the
        // room: 64 hits in 64 slots leads to a second try with 128. The enlarged buffer is kept
        // for later calls.
        count = scene->OverlapSphereShapes(centre, radius, PhysicsKit::kAllShapes, layerMask, shapes.data(),
                                           static_cast<int>(shapes.size()));
        if (count < static_cast<int>(shapes.size()))
            break;
        shapes.resize(shapes.size() * 2);
    }
    results.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (Collider* collider = ColliderOfShape(shapes[static_cast<size_t>(i)]))
            results.push_back(collider);
    return results;
}

bool PhysicsManager::CheckSphere(const Vector3f& centre, float radius, uint32_t layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    return scene != nullptr && scene->CheckOverlapSphere(centre, radius, PhysicsKit::kAllShapes, layerMask);
}

bool PhysicsManager::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask)
{
    PhysicsKit::Scene* scene = GetDynamicsScene();
    return scene != nullptr && scene->CheckOverlapCapsule(start, end, radius, PhysicsKit::kAllShapes, layerMask);
}

// Tests this collider's shape alone, so neither the scene nor a layer mask is involved. A collider
// without a shape is never hit.
bool Collider::Raycast(const Ray& ray, float maxDistance, RaycastHit& outHit)
{
    if (m_Shape == nullptr)
        return false;
    PhysicsKit::RaycastHit kitHit;
    if (!m_Shape->Raycast(ray.m_Origin, ray.m_Direction, RayDistance(maxDistance), kitHit))
        return false;
    // Set by hand because ConvertRayHit finds the collider through the shape.
    kitHit.shape = m_Shape;
    ConvertRayHit(kitHit, outHit);
    return true;
}

namespace
{
// Every shape of the body swept against the shapes its layer collides with.
int SweepBody(const Rigidbody& body, const Vector3f& direction, float distance, PhysicsKit::SweepHit* outHits,
              int maxHits)
{
    // Returns 0 without touching outHits when the body has no actor, is outside the main scene or
    // there is no manager. A body without a game object is swept as layer 0.
    PhysicsKit::Actor* actor = body.GetActor();
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (actor == nullptr || !body.IsInMainScene() || manager == nullptr)
        return 0;
    const Vorta::GameObject* gameObject = body.GetGameObject();
    const int layer = gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
    return actor->LinearSweep(direction * distance, PhysicsKit::kAllShapes, manager->GetLayerCollisionMask(layer),
                              outHits, maxHits);
}
} // namespace

// Gives the kit room for a single hit and writes outHit only on success. The reported distance
// assumes a direction of unit length.
bool Rigidbody::SweepTest(const Vector3f& direction, RaycastHit& outHit, float maxDistance) const
{
    const float distance = SweepDistance(maxDistance);
    PhysicsKit::SweepHit kitHit;
    if (SweepBody(*this, direction, distance, &kitHit, 1) < 1)
        return false;
    ConvertSweepHit(kitHit, distance, outHit);
    return true;
}

const std::vector<RaycastHit>& Rigidbody::SweepTestAll(const Vector3f& direction, float maxDistance) const
{
    // Cleared and then resized to the clamped count, so a body that cannot be swept gives an empty
    // list, not the previous results.
    std::vector<RaycastHit>& results = SweepTestAllResults();
    results.clear();
    const float distance = SweepDistance(maxDistance);
    PhysicsKit::SweepHit kitHits[kCapsuleCastAllLimit];
    const int count = SweepBody(*this, direction, distance, kitHits, kCapsuleCastAllLimit);
    results.resize(static_cast<size_t>(std::clamp(count, 0, kCapsuleCastAllLimit)));
    for (size_t i = 0; i < results.size(); ++i)
        ConvertSweepHit(kitHits[i], distance, results[i]);
    return results;
}

Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                  uint32_t triangleIndex, int textureSet)
{
    Vector2f fromPoint;
    // The collider may answer from the point alone; only when it declines is the hit triangle
    // looked up in a mesh.
    if (collider != nullptr && collider->GetTexCoordAtPoint(point, fromPoint))
        return fromPoint;
    // The cast gives null for a null collider as well as for other collider types, so both end at
    // (0, 0) below.
    auto* meshCollider = dynamic_cast<MeshCollider*>(collider);
    Mesh* mesh = meshCollider != nullptr ? meshCollider->GetSharedMesh().Deref() : nullptr;
    uint32_t corners[3];
    if (mesh == nullptr || !mesh->GetTriangle(triangleIndex, corners))
        return Vector2f(0.0F, 0.0F);
    const uint32_t channels = mesh->GetChannelMask();
    int set = -1;
    // Set 1 is used only if the mesh has that channel and otherwise falls back to set 0. Any other
    // textureSet value also reads set 0.
    if (textureSet == 1 && (channels & (1u << kVertexChannelUV1)) != 0)
        set = 1;
    else if ((channels & (1u << kVertexChannelUV0)) != 0)
        set = 0;
    const uint32_t vertexCount = mesh->GetVertexCount();
    // Corner indices are checked against the vertex count because they index the array directly
    // below.
    if (set < 0 || corners[0] >= vertexCount || corners[1] >= vertexCount || corners[2] >= vertexCount)
        return Vector2f(0.0F, 0.0F);
    // Copies the mesh's whole channel for one lookup, so the cost grows with the vertex count, not
    // with the triangle.
    std::vector<Vector2f> uvs(vertexCount);
    mesh->GetUV(set, uvs.data());
    // The first corner takes the weight the other two leave. For barycentric (0.25, 0.5) the
    // weights are 0.25, 0.25 and 0.5, so corners (0, 0), (1, 0) and (0, 1) give (0.25, 0.5).
    const float w0 = 1.0F - (barycentric.x + barycentric.y);
    const Vector2f& a = uvs[corners[0]];
    const Vector2f& b = uvs[corners[1]];
    const Vector2f& c = uvs[corners[2]];
    return Vector2f(a.x * w0 + b.x * barycentric.x + c.x * barycentric.y,
                    a.y * w0 + b.y * barycentric.x + c.y * barycentric.y);
}
