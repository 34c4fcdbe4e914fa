#include "Platform/PhysicsKit/KitInternal.h"

#include "Runtime/Core/LogAssert.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>

namespace PhysicsKit
{
namespace Bullet
{
namespace
{
struct ObjectCollector final : public btBroadphaseAabbCallback
{
    explicit ObjectCollector(std::vector<const btCollisionObject*>& objects) : m_Objects(objects) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        m_Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& m_Objects;
};

// The nearest hit of one ray against one shape.
struct NearestRayResult final : public btCollisionWorld::RayResultCallback
{
    explicit NearestRayResult(const btMatrix3x3& shapeBasis) : m_ShapeBasis(shapeBasis) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        if (result.m_hitFraction <= m_closestHitFraction)
        {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            m_Normal = normalInWorldSpace ? result.m_hitNormalLocal : m_ShapeBasis * result.m_hitNormalLocal;
            m_Triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        }
        return m_closestHitFraction;
    }
    btMatrix3x3 m_ShapeBasis;
    btVector3 m_Normal = btVector3(0, 0, 0);
    int m_Triangle = 0;
};

struct NearestSweepResult final : public btCollisionWorld::ConvexResultCallback
{
    explicit NearestSweepResult(const btMatrix3x3& shapeBasis) : m_ShapeBasis(shapeBasis) {}
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override
    {
        if (result.m_hitFraction <= m_closestHitFraction)
        {
            m_closestHitFraction = result.m_hitFraction;
            m_Normal = normalInWorldSpace ? result.m_hitNormalLocal : m_ShapeBasis * result.m_hitNormalLocal;
            m_Point = result.m_hitPointLocal;
            m_Triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
            m_Hit = true;
        }
        return m_closestHitFraction;
    }
    btMatrix3x3 m_ShapeBasis;
    btVector3 m_Normal = btVector3(0, 0, 0);
    btVector3 m_Point = btVector3(0, 0, 0);
    int m_Triangle = 0;
    bool m_Hit = false;
};

struct OverlapResult final : public btManifoldResult
{
    OverlapResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    void addContactPoint(const btVector3&, const btVector3&, btScalar depth) override
    {
        if (depth <= 0.0F)
            m_Overlap = true;
    }
    bool m_Overlap = false;
};

// Where along [0, limit] a segment from start along motion stays inside the box; false when it
// never enters it.
bool ClipToBox(const btVector3& start, const btVector3& motion, const btVector3& minimum, const btVector3& maximum,
               float& ioLimit)
{
    float enter = 0.0F;
    float leave = ioLimit;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (std::fabs(motion[axis]) < 1e-30F)
        {
            if (start[axis] < minimum[axis] || start[axis] > maximum[axis])
                return false;
            continue;
        }
        float t0 = (minimum[axis] - start[axis]) / motion[axis];
        float t1 = (maximum[axis] - start[axis]) / motion[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    ioLimit = leave;
    return true;
}

bool Wants(const KitShape& shape, int shapesType, uint32_t groups)
{
    int kind = shape.IsStatic() ? kStaticShapes : kDynamicShapes;
    return (shapesType & kind) != 0 && (groups & (1U << shape.m_Group)) != 0;
}

// A capsule along the segment, as the library's y-axis capsule at a pose (a sphere when the
// points meet).
struct CapsuleQuery
{
    CapsuleQuery(const Vector3f& point0, const Vector3f& point1, float radius)
        : sphere(radius), capsule(radius, 0.0F)
    {
        btVector3 a = ToBt(point0);
        btVector3 b = ToBt(point1);
        btVector3 axis = b - a;
        float length = axis.length();
        pose.setIdentity();
        pose.setOrigin((a + b) * 0.5F);
        if (length > 1e-6F)
        {
            capsule = btCapsuleShape(radius, length);
            btVector3 up(0, 1, 0);
            btVector3 along = axis / length;
            pose.setRotation(shortestArcQuatNormalize2(up, along));
            shape = &capsule;
        }
        else
        {
            shape = &sphere;
        }
    }
    btSphereShape sphere;
    btCapsuleShape capsule;
    btConvexShape* shape;
    btTransform pose;
};

bool IsUsableQueryRadius(float radius)
{
    if (!IsFinite(radius) || !(radius > 0.0F))
    {
        VORTA_ERROR("Physics kit: a query radius must be finite and above 0.");
        return false;
    }
    return true;
}
} // namespace

const btCollisionObject* KitShape::GetOwnerObject() const
{
    return m_Object ? m_Object.get() : m_Actor.m_Body.get();
}

bool KitShape::IsStatic() const
{
    return m_Actor.m_Body == nullptr;
}

bool KitShape::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& outHit) const
{
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance))
    {
        VORTA_ERROR("Physics kit: a ray must be finite.");
        return false;
    }
    btVector3 from = ToBt(origin);
    btVector3 dir = ToBt(direction);
    if (dir.length2() < 1e-20F || !(maxDistance > 0.0F))
        return false;
    dir.normalize();
    // Rays end at the shape's bounds, so that a ray of any length keeps its precision.
    btTransform transform = GetWorldTransform();
    btVector3 minimum;
    btVector3 maximum;
    m_Collision->getAabb(transform, minimum, maximum);
    btVector3 slack(0.01F, 0.01F, 0.01F);
    float length = std::min(maxDistance, std::numeric_limits<float>::max());
    if (!ClipToBox(from, dir, minimum - slack, maximum + slack, length))
        return false;
    length = std::min(maxDistance, length + 0.02F);
    btTransform fromPose(btQuaternion::getIdentity(), from);
    btTransform toPose(btQuaternion::getIdentity(), from + dir * length);
    NearestRayResult result(transform.getBasis());
    result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(GetOwnerObject()),
                                    m_Collision.get(), transform, result);
    if (result.m_collisionObject == nullptr)
        return false;
    outHit.shape = const_cast<KitShape*>(this);
    outHit.distance = result.m_closestHitFraction * length;
    outHit.point = FromBt(from + dir * outHit.distance);
    outHit.normal = FromBt(result.m_Normal.length2() > 0.0F ? result.m_Normal.normalized() : result.m_Normal);
    outHit.faceID = static_cast<uint32_t>(std::max(result.m_Triangle, 0));
    outHit.u = 0.0F;
    outHit.v = 0.0F;
    if (m_Type == kShapeTriangleMesh && outHit.faceID < m_TriangleMesh->GetTriangleCount())
    {
        // Where in its triangle the hit lies: point = (1 - u - v) p0 + u p1 + v p2.
        const int* triangle = &m_TriangleMesh->m_Indices[outHit.faceID * 3];
        const float* points = m_TriangleMesh->m_Points.data();
        btVector3 p0(points[triangle[0] * 3], points[triangle[0] * 3 + 1], points[triangle[0] * 3 + 2]);
        btVector3 p1(points[triangle[1] * 3], points[triangle[1] * 3 + 1], points[triangle[1] * 3 + 2]);
        btVector3 p2(points[triangle[2] * 3], points[triangle[2] * 3 + 1], points[triangle[2] * 3 + 2]);
        btVector3 local = transform.inverse() * ToBt(outHit.point);
        btVector3 e1 = p1 - p0;
        btVector3 e2 = p2 - p0;
        btVector3 d = local - p0;
        float d11 = e1.dot(e1);
        float d12 = e1.dot(e2);
        float d22 = e2.dot(e2);
        float denominator = d11 * d22 - d12 * d12;
        if (std::fabs(denominator) > 1e-20F)
        {
            outHit.u = (d22 * e1.dot(d) - d12 * e2.dot(d)) / denominator;
            outHit.v = (d11 * e2.dot(d) - d12 * e1.dot(d)) / denominator;
        }
    }
    return true;
}

void KitScene::GatherShapes(const btVector3& minimum, const btVector3& maximum, int shapesType, uint32_t groups,
                            std::vector<KitShape*>& outShapes) const
{
    std::vector<const btCollisionObject*> objects;
    ObjectCollector collector(objects);
    m_Broadphase->aabbTest(minimum, maximum, collector);
    for (const btCollisionObject* object : objects)
    {
        const ObjectRecord* record = RecordOf(object);
        if (record == nullptr || record->actor == nullptr || &record->actor->m_Scene != this)
            continue;
        for (KitShape* shape : record->shapes)
        {
            if (!Wants(*shape, shapesType, groups))
                continue;
            btVector3 shapeMinimum;
            btVector3 shapeMaximum;
            shape->m_Collision->getAabb(shape->GetWorldTransform(), shapeMinimum, shapeMaximum);
            if (TestAabbAgainstAabb2(minimum, maximum, shapeMinimum, shapeMaximum))
                outShapes.push_back(shape);
        }
    }
}

bool KitScene::Overlaps(const btCollisionShape& query, const btTransform& pose, const KitShape& shape) const
{
    btCollisionObject queryObject;
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(&query));
    queryObject.setWorldTransform(pose);
    btTransform shapeTransform = shape.GetWorldTransform();
    btCollisionObjectWrapper queryWrapper(nullptr, &query, &queryObject, pose, -1, -1);
    btCollisionObjectWrapper shapeWrapper(nullptr, shape.m_Collision.get(), shape.GetOwnerObject(), shapeTransform,
                                          -1, -1);
    btCollisionAlgorithm* algorithm =
        m_Dispatcher->findAlgorithm(&queryWrapper, &shapeWrapper, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr)
        return false;
    OverlapResult result(&queryWrapper, &shapeWrapper);
    algorithm->processCollision(&queryWrapper, &shapeWrapper, m_World->getDispatchInfo(), &result);
    algorithm->~btCollisionAlgorithm();
    m_Dispatcher->freeCollisionAlgorithm(algorithm);
    return result.m_Overlap;
}

namespace
{
struct RayQuery
{
    btVector3 from;
    btVector3 dir;
    float length;
};

bool PrepareRay(const btBroadphaseInterface& broadphase, const Vector3f& origin, const Vector3f& direction,
                float maxDistance, RayQuery& outRay)
{
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance))
    {
        VORTA_ERROR("Physics kit: a ray must be finite.");
        return false;
    }
    outRay.from = ToBt(origin);
    outRay.dir = ToBt(direction);
    if (outRay.dir.length2() < 1e-20F || !(maxDistance > 0.0F))
        return false;
    outRay.dir.normalize();
    btVector3 worldMinimum;
    btVector3 worldMaximum;
    broadphase.getBroadphaseAabb(worldMinimum, worldMaximum);
    btVector3 slack(1.0F, 1.0F, 1.0F);
    outRay.length = std::min(maxDistance, std::numeric_limits<float>::max());
    return ClipToBox(outRay.from, outRay.dir, worldMinimum - slack, worldMaximum + slack, outRay.length);
}

void RayBounds(const RayQuery& ray, btVector3& outMinimum, btVector3& outMaximum)
{
    btVector3 to = ray.from + ray.dir * ray.length;
    outMinimum = ray.from;
    outMaximum = ray.from;
    outMinimum.setMin(to);
    outMaximum.setMax(to);
}

// The candidates' ray hits, nearest first.
void CastRay(const KitScene& scene, const RayQuery& ray, int shapesType, uint32_t groups, bool firstOnly,
             std::vector<RaycastHit>& outHits)
{
    outHits.clear();
    btVector3 minimum;
    btVector3 maximum;
    RayBounds(ray, minimum, maximum);
    std::vector<KitShape*> shapes;
    scene.GatherShapes(minimum, maximum, shapesType, groups, shapes);
    Vector3f origin = FromBt(ray.from);
    Vector3f direction = FromBt(ray.dir);
    for (KitShape* shape : shapes)
    {
        if ((shape->m_Flags & kShapeDisableRaycasting) != 0)
            continue;
        RaycastHit hit;
        if (shape->Raycast(origin, direction, ray.length, hit))
        {
            outHits.push_back(hit);
            if (firstOnly)
                return;
        }
    }
    std::stable_sort(outHits.begin(), outHits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}
} // namespace

bool KitScene::RaycastAnyShape(const Vector3f& origin, const Vector3f& direction, int shapesType, uint32_t groups,
                               float maxDistance) const
{
    RayQuery ray;
    if (!PrepareRay(*m_Broadphase, origin, direction, maxDistance, ray))
        return false;
    std::vector<RaycastHit> hits;
    CastRay(*this, ray, shapesType, groups, true, hits);
    return !hits.empty();
}

Shape* KitScene::RaycastClosestShape(const Vector3f& origin, const Vector3f& direction, int shapesType,
                                     RaycastHit& outHit, uint32_t groups, float maxDistance) const
{
    RayQuery ray;
    if (!PrepareRay(*m_Broadphase, origin, direction, maxDistance, ray))
        return nullptr;
    std::vector<RaycastHit> hits;
    CastRay(*this, ray, shapesType, groups, false, hits);
    if (hits.empty())
        return nullptr;
    outHit = hits[0];
    return outHit.shape;
}

int KitScene::RaycastAllShapes(const Vector3f& origin, const Vector3f& direction, int shapesType,
                               std::vector<RaycastHit>& outHits, uint32_t groups, float maxDistance) const
{
    outHits.clear();
    RayQuery ray;
    if (!PrepareRay(*m_Broadphase, origin, direction, maxDistance, ray))
        return 0;
    CastRay(*this, ray, shapesType, groups, false, outHits);
    return static_cast<int>(outHits.size());
}

int KitScene::Sweep(const btConvexShape& cast, const btTransform& from, const btVector3& motion, int shapesType,
                    uint32_t groups, const KitActor* excluded, SweepHit* outHits, int maxHits) const
{
    if (outHits == nullptr || maxHits <= 0)
        return 0;
    // The sweep ends where it leaves the world's bounds, so that a long sweep keeps its
    // precision; the fractions reported stay those of the whole motion.
    btVector3 castMinimum;
    btVector3 castMaximum;
    cast.getAabb(from, castMinimum, castMaximum);
    btVector3 worldMinimum;
    btVector3 worldMaximum;
    m_Broadphase->getBroadphaseAabb(worldMinimum, worldMaximum);
    btVector3 reach = (castMaximum - castMinimum) * 0.5F + btVector3(1, 1, 1);
    float limit = 1.0F;
    if (!ClipToBox(from.getOrigin(), motion, worldMinimum - reach, worldMaximum + reach, limit))
        return 0;
    btVector3 clippedMotion = motion * limit;
    btTransform to(from.getBasis(), from.getOrigin() + clippedMotion);
    btVector3 endMinimum;
    btVector3 endMaximum;
    cast.getAabb(to, endMinimum, endMaximum);
    castMinimum.setMin(endMinimum);
    castMaximum.setMax(endMaximum);
    std::vector<KitShape*> shapes;
    GatherShapes(castMinimum, castMaximum, shapesType, groups, shapes);

    std::vector<SweepHit> hits;
    btVector3 backwards = motion.length2() > 0.0F ? -motion.normalized() : btVector3(0, 1, 0);
    for (KitShape* shape : shapes)
    {
        if (excluded != nullptr && &shape->m_Actor == excluded)
            continue;
        SweepHit hit;
        hit.shape = shape;
        if (Overlaps(cast, from, *shape))
        {
            hit.t = 0.0F;
            hit.normal = FromBt(backwards);
            hit.point = FromBt(from.getOrigin());
            hits.push_back(hit);
            continue;
        }
        btTransform shapeTransform = shape->GetWorldTransform();
        NearestSweepResult result(shapeTransform.getBasis());
        btCollisionWorld::objectQuerySingle(&cast, from, to, const_cast<btCollisionObject*>(shape->GetOwnerObject()),
                                            shape->m_Collision.get(), shapeTransform, result, 0.0F);
        if (!result.m_Hit)
            continue;
        hit.t = result.m_closestHitFraction * limit;
        hit.normal = FromBt(result.m_Normal.length2() > 0.0F ? result.m_Normal.normalized() : result.m_Normal);
        hit.point = FromBt(result.m_Point);
        hit.faceID = static_cast<uint32_t>(std::max(result.m_Triangle, 0));
        hits.push_back(hit);
    }
    std::stable_sort(hits.begin(), hits.end(), [](const SweepHit& a, const SweepHit& b) { return a.t < b.t; });
    int count = std::min(maxHits, static_cast<int>(hits.size()));
    std::copy(hits.begin(), hits.begin() + count, outHits);
    return count;
}

int KitScene::LinearCapsuleSweep(const Vector3f& point0, const Vector3f& point1, float radius, const Vector3f& motion,
                                 int shapesType, uint32_t groups, SweepHit* outHits, int maxHits) const
{
    if (!IsFinite(point0) || !IsFinite(point1) || !IsFinite(motion))
    {
        VORTA_ERROR("Physics kit: a sweep must be finite.");
        return 0;
    }
    if (!IsUsableQueryRadius(radius))
        return 0;
    CapsuleQuery capsule(point0, point1, radius);
    return Sweep(*capsule.shape, capsule.pose, ToBt(motion), shapesType, groups, nullptr, outHits, maxHits);
}

bool KitActor::UsesCCD() const
{
    if (!IsSimulatedBody())
        return false;
    for (const KitShape* shape : m_BodyRecord.shapes)
    {
        if (shape->m_CCDSkeleton != nullptr)
            return true;
    }
    return false;
}

void KitActor::ApplyCCD(const btTransform& start)
{
    const btTransform end = m_Body->getWorldTransform();
    const btVector3 motion = end.getOrigin() - start.getOrigin();
    const float distance = motion.length();
    if (!(distance > 0.0F) || distance <= m_CCDMotionThreshold)
        return;
    // The nearest fraction of the motion at which a skeleton meets a shape it would collide with;
    // a shape the skeleton already overlaps is left to the step's own contacts.
    constexpr int kCCDHits = 32;
    SweepHit hits[kCCDHits];
    float first = 1.0F;
    for (const KitShape* shape : m_BodyRecord.shapes)
    {
        if (shape->m_CCDSkeleton == nullptr)
            continue;
        const btTransform local = end.inverse() * shape->GetWorldTransform();
        const btTransform from = start * local;
        const btVector3 shapeMotion = (end * local).getOrigin() - from.getOrigin();
        const int kinds = (shape->m_Flags & kShapeDynamicDynamicCCD) != 0 ? kAllShapes : kStaticShapes;
        int count = m_Scene.Sweep(*shape->m_CCDSkeleton->m_Hull, from, shapeMotion, kinds, 0xFFFFFFFFU, this, hits,
                                  kCCDHits);
        for (int i = 0; i < count && hits[i].t < first; ++i)
        {
            const auto& other = *static_cast<const KitShape*>(hits[i].shape);
            if (!(hits[i].t > 0.0F) || other.IsTrigger() || !other.IsCollidable())
                continue;
            const ObjectRecord& otherRecord = other.m_Object ? other.m_Record : other.m_Actor.m_BodyRecord;
            if (!m_Scene.ObjectsInteract(m_BodyRecord, otherRecord) || !m_Scene.ShapesInteract(*shape, other))
                continue;
            first = hits[i].t;
        }
    }
    if (first >= 1.0F)
        return;
    const float travel = std::max(0.0F, first * distance - m_Scene.m_Kit.m_CCDEpsilon);
    btTransform stopped(end.getBasis(), start.getOrigin() + motion * (travel / distance));
    m_Body->setWorldTransform(stopped);
    m_Body->setInterpolationWorldTransform(stopped);
    m_Scene.m_World->updateSingleAabb(m_Body.get());
}

int KitActor::LinearSweep(const Vector3f& motion, int shapesType, uint32_t groups, SweepHit* outHits,
                          int maxHits) const
{
    if (!IsFinite(motion))
    {
        VORTA_ERROR("Physics kit: a sweep must be finite.");
        return 0;
    }
    if (outHits == nullptr || maxHits <= 0)
        return 0;
    // Each solid shape sweeps on its own; a shape met by several keeps its nearest hit.
    std::vector<SweepHit> hits;
    std::vector<SweepHit> one(static_cast<size_t>(maxHits));
    for (const auto& shape : m_Shapes)
    {
        if (shape->IsTrigger() || !shape->m_Collision->isConvex())
            continue;
        int count = m_Scene.Sweep(*static_cast<const btConvexShape*>(shape->m_Collision.get()),
                                  shape->GetWorldTransform(), ToBt(motion), shapesType, groups, this, one.data(),
                                  maxHits);
        for (int i = 0; i < count; ++i)
        {
            auto same = std::find_if(hits.begin(), hits.end(),
                                     [&](const SweepHit& hit) { return hit.shape == one[i].shape; });
            if (same == hits.end())
                hits.push_back(one[i]);
            else if (one[i].t < same->t)
                *same = one[i];
        }
    }
    std::stable_sort(hits.begin(), hits.end(), [](const SweepHit& a, const SweepHit& b) { return a.t < b.t; });
    int count = std::min(maxHits, static_cast<int>(hits.size()));
    std::copy(hits.begin(), hits.begin() + count, outHits);
    return count;
}

int KitScene::OverlapSphereShapes(const Vector3f& centre, float radius, int shapesType, uint32_t groups,
                                  Shape** outShapes, int maxShapes) const
{
    if (!IsFinite(centre))
    {
        VORTA_ERROR("Physics kit: an overlap must be finite.");
        return 0;
    }
    if (!IsUsableQueryRadius(radius) || outShapes == nullptr || maxShapes <= 0)
        return 0;
    btSphereShape sphere(radius);
    btTransform pose(btQuaternion::getIdentity(), ToBt(centre));
    btVector3 extent(radius, radius, radius);
    std::vector<KitShape*> shapes;
    GatherShapes(pose.getOrigin() - extent, pose.getOrigin() + extent, shapesType, groups, shapes);
    int count = 0;
    for (KitShape* shape : shapes)
    {
        if (count == maxShapes)
            break;
        if (Overlaps(sphere, pose, *shape))
            outShapes[count++] = shape;
    }
    return count;
}

bool KitScene::CheckOverlapSphere(const Vector3f& centre, float radius, int shapesType, uint32_t groups) const
{
    Shape* found = nullptr;
    return OverlapSphereShapes(centre, radius, shapesType, groups, &found, 1) == 1;
}

bool KitScene::CheckOverlapCapsule(const Vector3f& point0, const Vector3f& point1, float radius, int shapesType,
                                   uint32_t groups) const
{
    if (!IsFinite(point0) || !IsFinite(point1))
    {
        VORTA_ERROR("Physics kit: an overlap must be finite.");
        return false;
    }
    if (!IsUsableQueryRadius(radius))
        return false;
    CapsuleQuery capsule(point0, point1, radius);
    btVector3 minimum;
    btVector3 maximum;
    capsule.shape->getAabb(capsule.pose, minimum, maximum);
    std::vector<KitShape*> shapes;
    GatherShapes(minimum, maximum, shapesType, groups, shapes);
    for (KitShape* shape : shapes)
    {
        if (Overlaps(*capsule.shape, capsule.pose, *shape))
            return true;
    }
    return false;
}

int KitScene::OverlapAABBShapes(const Vector3f& minimum, const Vector3f& maximum, int shapesType, uint32_t groups,
                                Shape** outShapes, int maxShapes) const
{
    if (!IsFinite(minimum) || !IsFinite(maximum))
    {
        VORTA_ERROR("Physics kit: an overlap must be finite.");
        return 0;
    }
    if (outShapes == nullptr || maxShapes <= 0)
        return 0;
    std::vector<KitShape*> shapes;
    GatherShapes(ToBt(minimum), ToBt(maximum), shapesType, groups, shapes);
    int count = std::min(maxShapes, static_cast<int>(shapes.size()));
    std::copy(shapes.begin(), shapes.begin() + count, outShapes);
    return count;
}
} // namespace Bullet
} // namespace PhysicsKit
