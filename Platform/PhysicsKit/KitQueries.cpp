/*
 * Answers spatial queries against the kit's shapes on top of Bullet: ray casts, convex sweeps and
 * overlap tests, plus the step that stops fast bodies at what they would pass through. A scene
 * query first takes objects from the broadphase, narrows them to shapes by scene, kind, group and
 * bounds, and then, except for the plain box overlap, tests each candidate exactly. Rays and
 * moving spheres meet boxes, spheres and capsules in closed form; height fields walk their own
 * cells for rays; the rest goes through Bullet. Rays and sweeps are clipped to the world's bounds
 * to keep float precision. Their scratch lists belong to the thread and are overwritten by its
 * next query.
 */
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
// Appends to a vector owned by the caller, which must outlive the collector and be cleared
// beforehand, since nothing here empties it.
struct ObjectCollector final : public btBroadphaseAabbCallback
{
    explicit ObjectCollector(std::vector<const btCollisionObject*>& objects) : m_Objects(objects) {}
    bool process(const btBroadphaseProxy* proxy) override
    {
        // Bullet's collision world stores the collision object itself in the proxy's untyped
        // client pointer, which is what makes this cast valid.
        m_Objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
    std::vector<const btCollisionObject*>& m_Objects;
};

// The nearest hit of one ray against one shape.
struct NearestRayResult final : public btCollisionWorld::RayResultCallback
{
    // Takes the basis of the shape under test, needed to turn normals that Bullet reports in the
    // shape's frame into world space.
    explicit NearestRayResult(const btMatrix3x3& shapeBasis) : m_ShapeBasis(shapeBasis) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override
    {
        // An equal fraction replaces the earlier hit, so a hit at the very end of the ray, where
        // the starting fraction of 1 stands, still counts.
        if (result.m_hitFraction <= m_closestHitFraction)
        {
            m_closestHitFraction = result.m_hitFraction;
            m_collisionObject = result.m_collisionObject;
            m_Normal = normalInWorldSpace ? result.m_hitNormalLocal : m_ShapeBasis * result.m_hitNormalLocal;
            // Shape info is missing for shapes without triangles; their index stays 0.
            m_Triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : 0;
        }
        // Bullet takes the returned fraction as the new limit of the ray, so farther candidates
        // can be dropped early.
        return m_closestHitFraction;
    }
    btMatrix3x3 m_ShapeBasis;
    btVector3 m_Normal = btVector3(0, 0, 0);
    int m_Triangle = 0;
};

// Keeps an explicit hit flag because the caller may lower the closest fraction before the query; a
// fraction below 1 then proves nothing about whether this shape was met.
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

// The deepest of the contacts reported between a query shape (the first of the pair) and a kit
// shape: depth below 0 is penetration; the normal points out of the kit shape.
struct ContactResult final : public btManifoldResult
{
    ContactResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}
    // Replaces Bullet's own handling, which would add the point to a persistent manifold. The
    // first contact is taken whatever its depth; after that a contact must be strictly deeper.
    // Depths of 0.01, -0.02 and -0.01 leave -0.02.
    void addContactPoint(const btVector3& normalOnShape, const btVector3& pointOnShape, btScalar depth) override
    {
        if (m_Found && depth >= m_Depth)
            return;
        m_Found = true;
        m_Depth = depth;
        m_Normal = normalOnShape;
        m_Point = pointOnShape;
    }
    bool m_Found = false;
    btScalar m_Depth = 0.0F;
    btVector3 m_Normal = btVector3(0, 0, 0);
    btVector3 m_Point = btVector3(0, 0, 0);
};

// Where along [0, limit] a segment from start along motion stays inside the box; false when it
// never enters it.
bool ClipToBox(const btVector3& start, const btVector3& motion, const btVector3& minimum, const btVector3& maximum,
               float& ioLimit)
{
    // The limit is counted in multiples of motion: a distance when motion is a unit direction, a
    // fraction when it is the whole movement.
    float enter = 0.0F;
    float leave = ioLimit;
    if (!ClipToSlabs(start, motion, minimum, maximum, enter, leave))
        return false;
    // The entry point is dropped on purpose: callers keep their start and just shorten the far
    // end. On a miss ioLimit keeps the value it came with.
    ioLimit = leave;
    return true;
}

// Both masks must agree, so a zero in either one matches nothing. A shape in group 3 is wanted
// when groups has bit value 8 set; m_Group must be below 32 for the shift to be defined.
bool Wants(const KitShape& shape, int shapesType, uint32_t groups)
{
    int kind = shape.IsStatic() ? kStaticShapes : kDynamicShapes;
    return (shapesType & kind) != 0 && (groups & (1U << shape.m_Group)) != 0;
}

// The scene's kit shapes of the objects, of the kinds and groups asked, whose bounds pass the test.
template <typename BoundsTest>
void AppendWantedShapes(const KitScene& scene, const std::vector<const btCollisionObject*>& objects, int shapesType,
                        uint32_t groups, std::vector<KitShape*>& outShapes, BoundsTest meets)
{
    // Results are appended, so the caller clears outShapes first. Duplicates among the objects
    // would come out as duplicate shapes.
    for (const btCollisionObject* object : objects)
    {
        const ObjectRecord* record = RecordOf(object);
        // Objects with no record or no actor cannot be resolved to kit shapes, and an actor of
        // another scene is told apart by the scene's address.
        if (record == nullptr || record->actor == nullptr || &record->actor->m_Scene != &scene)
            continue;
        for (KitShape* shape : record->shapes)
        {
            if (!Wants(*shape, shapesType, groups))
                continue;
            btVector3 shapeMinimum;
            btVector3 shapeMaximum;
            // One object may carry several shapes, and its broadphase box covers them together.
            // Testing each shape's own bounds drops the ones that merely share an object with a
            // match.
            shape->m_Collision->getAabb(shape->GetWorldTransform(), shapeMinimum, shapeMaximum);
            if (meets(shapeMinimum, shapeMaximum))
                outShapes.push_back(shape);
        }
    }
}

// A capsule along the segment, as the library's y-axis capsule at a pose (a sphere when the
// points meet).
struct CapsuleQuery
{
    // The capsule member needs some value before its length is known; height 0 is replaced below
    // when the points are apart.
    CapsuleQuery(const Vector3f& point0, const Vector3f& point1, float radius)
        : sphere(radius), capsule(radius, 0.0F)
    {
        btVector3 a = ToBt(point0);
        btVector3 b = ToBt(point1);
        btVector3 axis = b - a;
        float length = axis.length();
        pose.setIdentity();
        // Bullet centres its capsule on the origin, so the pose sits at the midpoint of the
        // segment.
        pose.setOrigin((a + b) * 0.5F);
        // Below this length the division that gives the axis direction would be meaningless, so
        // the query becomes a sphere at the midpoint.
        if (length > 1e-6F)
        {
            // Bullet's capsule height is the distance between the cap centres, without the caps:
            // points 2 apart with radius 0.5 give height 2 and a total length of 3.
            capsule = btCapsuleShape(radius, length);
            btVector3 up(0, 1, 0);
            btVector3 along = axis / length;
            // The rotation takes the y axis onto the segment by the shortest arc. This Bullet
            // helper normalizes its arguments in place, hence the two named locals.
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
    // Points into this same object, so a copied CapsuleQuery would still refer to the members of
    // its source. Build it where it is used and keep it alive for the whole query.
    btConvexShape* shape;
    btTransform pose;
};

// Closed-form ray casts in a shape's own frame, in double precision whatever the ray's length:
// the distance along the unit direction to the first point of the true surface (the library's
// rounded margin left out), with the outward normal there; false for a miss or a start inside.
struct LocalRay
{
    double o[3];
    // Keeps the unit length of the world direction as long as the basis is a pure rotation, so a
    // distance found in this frame is also a world distance.
    double d[3];
};

// A ray in a shape's frame: the transpose of the shape's basis turns it there. The offset from the
// shape is taken in double precision, which a ray that grazes a round surface needs.
LocalRay ToLocalRay(const btTransform& transform, const btVector3& from, const btVector3& dir)
{
    const btMatrix3x3& basis = transform.getBasis();
    const double offset[3] = {static_cast<double>(from.x()) - transform.getOrigin().x(),
                              static_cast<double>(from.y()) - transform.getOrigin().y(),
                              static_cast<double>(from.z()) - transform.getOrigin().z()};
    LocalRay ray;
    for (int axis = 0; axis < 3; ++axis)
    {
        const btVector3 column = basis.getColumn(axis);
        // The double offset widens each product by itself, while the direction below is all floats
        // and needs explicit casts for the same effect.
        ray.o[axis] = column.x() * offset[0] + column.y() * offset[1] + column.z() * offset[2];
        ray.d[axis] = static_cast<double>(column.x()) * dir.x() + static_cast<double>(column.y()) * dir.y() +
                      static_cast<double>(column.z()) * dir.z();
    }
    return ray;
}

// Intersects the spans in which the ray lies between each pair of opposite faces. With half extent
// 1, a start at x = -5 and direction +x, the span is 4 to 6: the hit is at 4 with normal -x.
bool RayEntersBox(const LocalRay& ray, const btVector3& half, double& outT, btVector3& outNormal)
{
    double enter = -std::numeric_limits<double>::infinity();
    double leave = std::numeric_limits<double>::infinity();
    int enterAxis = 0;
    for (int axis = 0; axis < 3; ++axis)
    {
        const double h = half[axis];
        // A ray parallel to a pair of faces either misses for good or is not limited by them.
        // Handling it apart also avoids 0 / 0 for a start lying exactly on a face plane.
        if (ray.d[axis] == 0.0)
        {
            if (ray.o[axis] < -h || ray.o[axis] > h)
                return false;
            continue;
        }
        double t0 = (-h - ray.o[axis]) / ray.d[axis];
        double t1 = (h - ray.o[axis]) / ray.d[axis];
        if (t0 > t1)
            std::swap(t0, t1);
        // The last pair of faces crossed is the one through which the ray enters; on a tie at an
        // edge or corner the lower axis supplies the normal.
        if (t0 > enter)
        {
            enter = t0;
            enterAxis = axis;
        }
        leave = std::min(leave, t1);
    }
    // A negative entry means the start is inside or the box is behind. The negated comparison also
    // refuses NaN. Entry equal to exit, a ray that just grazes an edge, still counts as a hit.
    if (!(enter >= 0.0) || enter > leave)
        return false;
    outT = enter;
    outNormal.setZero();
    // The normal opposes the ray along the axis it entered through.
    outNormal[enterAxis] = ray.d[enterAxis] > 0.0 ? -1.0F : 1.0F;
    return true;
}

// Solves t * t + 2bt + c = 0, which relies on a unit direction. From x = -5 along +x against
// radius 1 at the origin: b = -5, c = 24, the discriminant is 1 and the hit is at 5 - 1 = 4.
bool RayEntersSphere(const LocalRay& ray, double centreY, double radius, double& outT)
{
    const double m[3] = {ray.o[0], ray.o[1] - centreY, ray.o[2]};
    const double b = m[0] * ray.d[0] + m[1] * ray.d[1] + m[2] * ray.d[2];
    const double c = m[0] * m[0] + m[1] * m[1] + m[2] * m[2] - radius * radius;
    const double discriminant = b * b - c;
    // A negative c is a start inside, a positive b a ray heading away, a negative discriminant a
    // pass beside the sphere. Past these checks the near root cannot be negative.
    if (c < 0.0 || b > 0.0 || discriminant < 0.0)
        return false;
    outT = -b - std::sqrt(discriminant);
    return true;
}

// A capsule along y, its caps' centres at -halfHeight and halfHeight.
bool RayEntersCapsule(const LocalRay& ray, double radius, double halfHeight, double& outT, btVector3& outNormal)
{
    // How far the start lies past the nearer cap centre along y. With half height 1 and radius
    // 0.5, a start on the axis at y = 1.3 is 0.3 beyond, which is within the radius, so it is
    // inside and reports no hit.
    const double beyond = std::max(std::fabs(ray.o[1]) - halfHeight, 0.0);
    if (ray.o[0] * ray.o[0] + ray.o[2] * ray.o[2] + beyond * beyond < radius * radius)
        return false;
    bool hit = false;
    const double a = ray.d[0] * ray.d[0] + ray.d[2] * ray.d[2];
    // A ray parallel to the axis never crosses the side, and dividing by a would fail; the caps
    // alone decide.
    if (a > 0.0)
    {
        const double b = ray.o[0] * ray.d[0] + ray.o[2] * ray.d[2];
        const double c = ray.o[0] * ray.o[0] + ray.o[2] * ray.o[2] - radius * radius;
        const double discriminant = b * b - a * c;
        if (discriminant >= 0.0)
        {
            const double t = (-b - std::sqrt(discriminant)) / a;
            // The side exists just between the cap centres. A start within the endless cylinder
            // but past a cap gives a negative t here and is left to the caps.
            if (t >= 0.0 && std::fabs(ray.o[1] + t * ray.d[1]) <= halfHeight)
            {
                outT = t;
                hit = true;
            }
        }
    }
    // Half of each cap sphere is buried in the cylinder. A ray reaching that half has crossed the
    // side earlier, so keeping the smaller distance gives the true surface.
    for (double end : {-halfHeight, halfHeight})
    {
        double t = 0.0;
        if (RayEntersSphere(ray, end, radius, t) && (!hit || t < outT))
        {
            outT = t;
            hit = true;
        }
    }
    if (!hit)
        return false;
    // Clamping y finds the nearest point of the axis segment, and the normal runs from there to
    // the hit: a hit at y = 1.3 with half height 1 gets a y part of 0.3. Its length is about the
    // radius, so the caller must normalize it.
    const double y = std::clamp(ray.o[1] + outT * ray.d[1], -halfHeight, halfHeight);
    outNormal = btVector3(static_cast<float>(ray.o[0] + outT * ray.d[0]),
                          static_cast<float>(ray.o[1] + outT * ray.d[1] - y),
                          static_cast<float>(ray.o[2] + outT * ray.d[2]));
    return true;
}

// The union of the three slabs and twelve edge capsules a box of half extents h grows into when a
// sphere of radius r moves against it: a ray from outside it enters at the first of them.
bool RayEntersRoundedBox(const LocalRay& ray, const double h[3], double r, double& outT)
{
    // The start must lie outside the whole rounded box. The pieces report nothing for a start
    // inside themselves, so such a ray could yield a later piece's surface as its entry;
    // SweepSphereClosedForm rules this out beforehand.
    bool hit = false;
    auto keep = [&](bool found, double t) {
        if (found && (!hit || t < outT))
        {
            outT = t;
            hit = true;
        }
    };
    // Nothing is met unless the ray ahead meets the box grown by r on every axis.
    double enter = 0.0;
    double leave = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis)
    {
        // With a half extent of 1 and r of 0.5 the outer box reaches 1.5. It contains every piece,
        // so a ray missing it can skip the three slabs and twelve capsules.
        const double grown = h[axis] + r;
        if (ray.d[axis] == 0.0)
        {
            if (std::fabs(ray.o[axis]) > grown)
                return false;
            continue;
        }
        const double t0 = (-grown - ray.o[axis]) / ray.d[axis];
        const double t1 = (grown - ray.o[axis]) / ray.d[axis];
        enter = std::max(enter, std::min(t0, t1));
        leave = std::min(leave, std::max(t0, t1));
    }
    // Since enter starts at 0, a box lying wholly behind the start also ends up here.
    if (enter > leave)
        return false;
    for (int axis = 0; axis < 3; ++axis)
    {
        btVector3 slab(static_cast<float>(h[0]), static_cast<float>(h[1]), static_cast<float>(h[2]));
        // Each slab grows along one axis only; growing it on two would fill in the edges, which
        // must stay round.
        slab[axis] += static_cast<float>(r);
        double t = 0.0;
        btVector3 normal;
        // Called before keep rather than inside its argument list: the order in which arguments
        // are evaluated is unspecified, so t could be read before it is written.
        const bool slabHit = RayEntersBox(ray, slab, t, normal);
        keep(slabHit, t);
        // The four edges along this axis, each in a frame that puts the axis on y.
        const int u = (axis + 1) % 3;
        // The other two axes in cyclic order: axis 0 gives 1 and 2, axis 1 gives 2 and 0, axis 2
        // gives 0 and 1.
        const int v = (axis + 2) % 3;
        for (double su : {-1.0, 1.0})
        {
            for (double sv : {-1.0, 1.0})
            {
                // Moves the edge's midpoint to the origin and puts the edge on y, as
                // RayEntersCapsule expects. Swapping axes keeps lengths, and the normal is
                // discarded, so the frame's handedness does not matter.
                LocalRay edge;
                edge.o[0] = ray.o[u] - su * h[u];
                edge.o[1] = ray.o[axis];
                edge.o[2] = ray.o[v] - sv * h[v];
                edge.d[0] = ray.d[u];
                edge.d[1] = ray.d[axis];
                edge.d[2] = ray.d[v];
                // The caps sit at the ends of the edge, so the corners of the rounded box are
                // covered by these capsules too.
                const bool edgeHit = RayEntersCapsule(edge, r, h[axis], t, normal);
                keep(edgeHit, t);
            }
        }
    }
    return hit;
}

bool IsUsableQueryRadius(float radius)
{
    // The negated comparison refuses zero and negative values; the finite check takes care of NaN
    // and infinity.
    if (!IsFinite(radius) || !(radius > 0.0F))
    {
        VORTA_ERROR("Physics kit: a query radius must be finite and above 0.");
        return false;
    }
    return true;
}
} // namespace

// A shape with an object of its own answers with that, otherwise with the actor's body. ApplyCCD
// picks the matching record by the same rule.
const btCollisionObject* KitShape::GetOwnerObject() const
{
    return m_Object ? m_Object.get() : m_Actor.m_Body.get();
}

// Static here means that the actor has no body at all. A shape on an actor with a body counts as
// dynamic whatever state that body is in.
bool KitShape::IsStatic() const
{
    return m_Actor.m_Body == nullptr;
}

// Picks the method by shape type: closed form for primitives, a cell walk for height fields,
// Bullet for the others. An infinite maxDistance is allowed, NaN is refused. outHit is written
// only when the result is true.
bool KitShape::Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& outHit) const
{
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance))
    {
        VORTA_ERROR("Physics kit: a ray must be finite.");
        return false;
    }
    btVector3 from = ToBt(origin);
    btVector3 dir = ToBt(direction);
    // The threshold is on the squared length, so directions shorter than 1e-10 are treated as a
    // plain miss, without an error.
    if (dir.length2() < 1e-20F || !(maxDistance > 0.0F))
        return false;
    // From here on, distances along dir are world distances, whatever length the caller's
    // direction had.
    dir.normalize();
    btTransform transform = GetWorldTransform();
    if (m_Type == kShapeBox || m_Type == kShapeSphere || m_Type == kShapeCapsule)
        return RaycastPrimitive(transform, from, dir, maxDistance, outHit);
    if (m_Type == kShapeHeightField)
    {
        // The field walks the cells under the ray itself: the library's generic path would test
        // every triangle under the ray's bounds.
        const LocalRay ray = ToLocalRay(transform, from, dir);
        double distance = 0.0;
        btVector3 normal;
        uint32_t triangle = 0;
        if (!static_cast<const KitHeightFieldShape&>(*m_Collision)
                 .Raycast(ray.o, ray.d, maxDistance, distance, normal, triangle))
            return false;
        // The query is const, yet the hit hands out a mutable shape, hence the cast.
        outHit.shape = const_cast<KitShape*>(this);
        outHit.distance = static_cast<float>(distance);
        // Built from the rounded float distance that is reported, so that point and distance agree
        // with each other.
        outHit.point = FromBt(from + dir * outHit.distance);
        outHit.normal = FromBt((transform.getBasis() * normal).normalized());
        outHit.faceID = triangle;
        outHit.u = 0.0F;
        outHit.v = 0.0F;
        return true;
    }
    // Rays end at the shape's bounds, so that a ray of any length keeps its precision.
    btVector3 minimum;
    btVector3 maximum;
    m_Collision->getAabb(transform, minimum, maximum);
    // Flat shapes have bounds with hardly any thickness, so a little slack keeps rounding from
    // losing a ray that hits them.
    btVector3 slack(0.01F, 0.01F, 0.01F);
    // Infinity is replaced by the largest float, so that the clipping starts from a finite limit.
    float length = std::min(maxDistance, std::numeric_limits<float>::max());
    if (!ClipToBox(from, dir, minimum - slack, maximum + slack, length))
        return false;
    // The end moves slightly past the exit so that a surface lying on the bounds is not cut off,
    // but never past what was asked: an exit at 12 gives 12.02 for a maxDistance of 100 and 12.01
    // for one of 12.01.
    length = std::min(maxDistance, length + 0.02F);
    btTransform fromPose(btQuaternion::getIdentity(), from);
    btTransform toPose(btQuaternion::getIdentity(), from + dir * length);
    NearestRayResult result(transform.getBasis());
    // Selects Bullet's GJK cast for convex shapes in place of its default sub-simplex cast; it
    // must be set before the test runs.
    result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    // The shape and its transform are passed explicitly because the owner object may carry several
    // shapes; the owner merely identifies the hit.
    btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(GetOwnerObject()),
                                    m_Collision.get(), transform, result);
    // Only addSingleResult sets this object, so null means that nothing was hit.
    if (result.m_collisionObject == nullptr)
        return false;
    outHit.shape = const_cast<KitShape*>(this);
    // The fraction refers to the clipped ray, not to maxDistance: 0.5 of a ray of 12.02 is a
    // distance of 6.01.
    outHit.distance = result.m_closestHitFraction * length;
    outHit.point = FromBt(from + dir * outHit.distance);
    outHit.normal = FromBt(result.m_Normal.length2() > 0.0F ? result.m_Normal.normalized() : result.m_Normal);
    // A negative index, meaning no triangle, becomes face 0 instead of wrapping to a huge unsigned
    // value.
    outHit.faceID = static_cast<uint32_t>(std::max(result.m_Triangle, 0));
    outHit.u = 0.0F;
    outHit.v = 0.0F;
    // The count check has to come before the index lookup below, which reads three entries per
    // face.
    if (m_Type == kShapeTriangleMesh && outHit.faceID < m_TriangleMesh->GetTriangleCount())
    {
        // Where in its triangle the hit lies: point = (1 - u - v) p0 + u p1 + v p2.
        const int* triangle = &m_TriangleMesh->m_Indices[outHit.faceID * 3];
        // Coordinates are packed as x, y, z, so vertex n starts at 3n.
        const float* points = m_TriangleMesh->m_Points.data();
        btVector3 p0(points[triangle[0] * 3], points[triangle[0] * 3 + 1], points[triangle[0] * 3 + 2]);
        btVector3 p1(points[triangle[1] * 3], points[triangle[1] * 3 + 1], points[triangle[1] * 3 + 2]);
        btVector3 p2(points[triangle[2] * 3], points[triangle[2] * 3 + 1], points[triangle[2] * 3 + 2]);
        // The mesh's points are in the shape's frame, so the world hit point is brought back into
        // it before comparing.
        btVector3 local = transform.inverse() * ToBt(outHit.point);
        btVector3 e1 = p1 - p0;
        btVector3 e2 = p2 - p0;
        btVector3 d = local - p0;
        float d11 = e1.dot(e1);
        float d12 = e1.dot(e2);
        float d22 = e2.dot(e2);
        // Zero when the triangle has no area. For edges (1, 0, 0) and (0, 1, 0) and a local offset
        // of (0.25, 0.5, 0), the denominator is 1 and u and v come out as 0.25 and 0.5.
        float denominator = d11 * d22 - d12 * d12;
        // A degenerate triangle keeps the zeros set above rather than dividing by almost nothing.
        if (std::fabs(denominator) > 1e-20F)
        {
            outHit.u = (d22 * e1.dot(d) - d12 * e2.dot(d)) / denominator;
            outHit.v = (d11 * e2.dot(d) - d12 * e1.dot(d)) / denominator;
        }
    }
    return true;
}

// Expects what Raycast has already ensured: a unit direction, a positive maxDistance and a box,
// sphere or capsule. A type other than box or sphere is treated as a capsule.
bool KitShape::RaycastPrimitive(const btTransform& transform, const btVector3& from, const btVector3& dir,
                                float maxDistance, RaycastHit& outHit) const
{
    const btMatrix3x3& basis = transform.getBasis();
    const LocalRay ray = ToLocalRay(transform, from, dir);
    double t = 0.0;
    btVector3 normal(0, 0, 0);
    bool hit = false;
    if (m_Type == kShapeBox)
    {
        hit = RayEntersBox(ray, ToBt(m_HalfExtents), t, normal);
    }
    else if (m_Type == kShapeSphere)
    {
        hit = RayEntersSphere(ray, 0.0, m_Radius, t);
        // The sphere's centre is the frame's origin, so the hit position itself serves as the
        // normal, with the radius as its length until it is normalized below.
        if (hit)
            normal = btVector3(static_cast<float>(ray.o[0] + t * ray.d[0]), static_cast<float>(ray.o[1] + t * ray.d[1]),
                               static_cast<float>(ray.o[2] + t * ray.d[2]));
    }
    else
    {
        // m_Height is the distance between the cap centres, so half of it is where each cap is
        // centred.
        hit = RayEntersCapsule(ray, m_Radius, 0.5 * m_Height, t, normal);
    }
    // Compared in double and without clipping, so an infinite maxDistance works here as it stands.
    if (!hit || t > static_cast<double>(maxDistance))
        return false;
    normal = basis * normal;
    outHit.shape = const_cast<KitShape*>(this);
    outHit.distance = static_cast<float>(t);
    outHit.point = FromBt(from + dir * outHit.distance);
    outHit.normal = FromBt(normal.length2() > 0.0F ? normal.normalized() : normal);
    outHit.faceID = 0;
    outHit.u = 0.0F;
    outHit.v = 0.0F;
    return true;
}

// Appends the shapes whose bounds meet the box; it does not clear outShapes and does no exact
// test, which stays with the caller.
void KitScene::GatherShapes(const btVector3& minimum, const btVector3& maximum, int shapesType, uint32_t groups,
                            std::vector<KitShape*>& outShapes) const
{
    // Kept for the thread's next query, so that a query allocates nothing once it has grown.
    thread_local std::vector<const btCollisionObject*> tObjects;
    std::vector<const btCollisionObject*>& objects = tObjects;
    objects.clear();
    ObjectCollector collector(objects);
    m_Broadphase->aabbTest(minimum, maximum, collector);
    AppendWantedShapes(*this, objects, shapesType, groups, outShapes,
                       [&](const btVector3& shapeMinimum, const btVector3& shapeMaximum) {
                           return TestAabbAgainstAabb2(minimum, maximum, shapeMinimum, shapeMaximum);
                       });
}

// With a distance of 0, a contact at depth 0 or below counts, so mere touching is an overlap. The
// target is the shape as Bullet holds it, not the sharp box used by Touches.
bool KitScene::Overlaps(const btCollisionShape& query, const btTransform& pose, const KitShape& shape) const
{
    Vector3f normal;
    Vector3f point;
    return DeepestContact(query, pose, shape, *shape.m_Collision, 0.0F, normal, point);
}

// Also accepts a gap of up to distance between the two. The outputs are written only when the
// result is true.
bool KitScene::Touches(const btCollisionShape& query, const btTransform& pose, const KitShape& shape, float distance,
                       Vector3f& outNormal, Vector3f& outPoint) const
{
    // A box is met at its true faces, as sweeps meet it.
    if (shape.m_Type == kShapeBox)
    {
        btBoxShape sharpBox(ToBt(shape.m_HalfExtents));
        // Bullet keeps the box's outer size when its margin changes, so a zero margin sharpens the
        // edges without shrinking the box. The temporary lives until DeepestContact has returned.
        sharpBox.setMargin(0.0F);
        return DeepestContact(query, pose, shape, sharpBox, distance, outNormal, outPoint);
    }
    return DeepestContact(query, pose, shape, *shape.m_Collision, distance, outNormal, outPoint);
}

bool KitScene::DeepestContact(const btCollisionShape& query, const btTransform& pose, const KitShape& shape,
                              const btCollisionShape& target, float distance, Vector3f& outNormal,
                              Vector3f& outPoint) const
{
    // Bullet's algorithms work on collision objects, so the bare query shape gets a temporary one
    // that is never added to the world.
    btCollisionObject queryObject;
    queryObject.setCollisionShape(const_cast<btCollisionShape*>(&query));
    queryObject.setWorldTransform(pose);
    btTransform shapeTransform = shape.GetWorldTransform();
    // The query must stay first in the pair: ContactResult's normal pointing out of the kit shape
    // depends on that order.
    btCollisionObjectWrapper queryWrapper(nullptr, &query, &queryObject, pose, -1, -1);
    btCollisionObjectWrapper shapeWrapper(nullptr, &target, shape.GetOwnerObject(), shapeTransform, -1, -1);
    // No manifold is shared, and the closest-point kind is asked for so that pairs which are near
    // but apart can be reported as well.
    btCollisionAlgorithm* algorithm =
        m_Dispatcher->findAlgorithm(&queryWrapper, &shapeWrapper, nullptr, BT_CLOSEST_POINT_ALGORITHMS);
    if (algorithm == nullptr)
        return false;
    ContactResult result(&queryWrapper, &shapeWrapper);
    // Without this threshold Bullet would not go looking for contacts across a gap as wide as
    // distance.
    result.m_closestPointDistanceThreshold = distance;
    algorithm->processCollision(&queryWrapper, &shapeWrapper, m_World->getDispatchInfo(), &result);
    // The memory comes from the dispatcher, so delete cannot be used: the destructor is run by
    // hand first, then the block is handed back.
    algorithm->~btCollisionAlgorithm();
    m_Dispatcher->freeCollisionAlgorithm(algorithm);
    // Applies the exact limit to the one contact kept, whatever range Bullet itself worked with.
    if (!result.m_Found || result.m_Depth > distance)
        return false;
    outNormal = FromBt(result.m_Normal);
    outPoint = FromBt(result.m_Point);
    return true;
}

namespace
{
struct RayQuery
{
    btVector3 from;
    btVector3 dir;
    // A distance, since dir is a unit vector once PrepareRay has succeeded.
    float length;
};

// Checks the ray once for the scene, so that bad input is logged a single time and not per shape.
// False stands for both bad input and a ray that never enters the world's bounds.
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
    // Cuts the ray where it leaves the bounds: with the world ending at x = 50, an endless ray
    // from the origin along +x gets a length of 51.
    return ClipToBox(outRay.from, outRay.dir, worldMinimum - slack, worldMaximum + slack, outRay.length);
}

// The minimum and maximum are taken per axis, so directions that point backwards give a proper box
// too. For a slanted ray the box is much larger than needed, and the exact tests discard the
// surplus.
void RayBounds(const RayQuery& ray, btVector3& outMinimum, btVector3& outMaximum)
{
    btVector3 to = ray.from + ray.dir * ray.length;
    outMinimum = ray.from;
    outMaximum = ray.from;
    outMinimum.setMin(to);
    outMaximum.setMax(to);
}

// The scratch of one thread's rays, as the sweeps' below.
struct RayScratch
{
    std::vector<KitShape*> shapes;
    std::vector<RaycastHit> hits;
};
// RaycastAnyShape and RaycastClosestShape also use its hit list as their output, and must read it
// before this thread casts again.
thread_local RayScratch tRayScratch;

// The candidates' ray hits, nearest first.
void CastRay(const KitScene& scene, const RayQuery& ray, int shapesType, uint32_t groups, bool firstOnly,
             std::vector<RaycastHit>& outHits)
{
    outHits.clear();
    btVector3 minimum;
    btVector3 maximum;
    RayBounds(ray, minimum, maximum);
    std::vector<KitShape*>& shapes = tRayScratch.shapes;
    shapes.clear();
    scene.GatherShapes(minimum, maximum, shapesType, groups, shapes);
    Vector3f origin = FromBt(ray.from);
    Vector3f direction = FromBt(ray.dir);
    for (KitShape* shape : shapes)
    {
        // Checked here and not in KitShape::Raycast, so a direct cast against such a shape still
        // works.
        if ((shape->m_Flags & kShapeDisableRaycasting) != 0)
            continue;
        RaycastHit hit;
        if (shape->Raycast(origin, direction, ray.length, hit))
        {
            outHits.push_back(hit);
            // This is the first hit in the order of gathering, not the nearest one; it suits
            // callers that just ask whether there is a hit.
            if (firstOnly)
                return;
        }
    }
    // The stable sort leaves hits at equal distance in the order they were gathered.
    if (outHits.size() > 1)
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
    std::vector<RaycastHit>& hits = tRayScratch.hits;
    CastRay(*this, ray, shapesType, groups, true, hits);
    return !hits.empty();
}

// Every hit is collected and sorted, and the first is copied out. On a miss outHit is left
// untouched.
Shape* KitScene::RaycastClosestShape(const Vector3f& origin, const Vector3f& direction, int shapesType,
                                     RaycastHit& outHit, uint32_t groups, float maxDistance) const
{
    RayQuery ray;
    if (!PrepareRay(*m_Broadphase, origin, direction, maxDistance, ray))
        return nullptr;
    std::vector<RaycastHit>& hits = tRayScratch.hits;
    CastRay(*this, ray, shapesType, groups, false, hits);
    if (hits.empty())
        return nullptr;
    outHit = hits[0];
    return outHit.shape;
}

int KitScene::RaycastAllShapes(const Vector3f& origin, const Vector3f& direction, int shapesType,
                               std::vector<RaycastHit>& outHits, uint32_t groups, float maxDistance) const
{
    // Cleared before the ray is checked, so a refused ray also leaves an empty list.
    outHits.clear();
    RayQuery ray;
    if (!PrepareRay(*m_Broadphase, origin, direction, maxDistance, ray))
        return 0;
    CastRay(*this, ray, shapesType, groups, false, outHits);
    return static_cast<int>(outHits.size());
}

namespace
{
// The broadphase's objects whose bounds a box moved along a segment meets, each once per tree.
struct SweptObjects final : public btDbvt::ICollide
{
    explicit SweptObjects(std::vector<const btCollisionObject*>& objects) : m_Objects(objects) {}
    void Process(const btDbvtNode* leaf) override
    {
        // Leaves of the broadphase's trees hold Bullet's own proxies, whose client pointer is the
        // collision object, as in ObjectCollector.
        m_Objects.push_back(static_cast<const btCollisionObject*>(static_cast<btDbvtProxy*>(leaf->data)->m_clientObject));
    }
    std::vector<const btCollisionObject*>& m_Objects;
};

// The scratch of one thread's sweeps: a query keeps nothing between calls, and allocates nothing
// once these have grown.
struct SweepScratch
{
    std::vector<const btCollisionObject*> objects;
    std::vector<KitShape*> shapes;
    std::vector<SweepHit> hits;
    // The work stack for Bullet's tree walk, kept so that it need not be allocated again.
    btAlignedObjectArray<const btDbvtNode*> stack;
};
thread_local SweepScratch tSweepScratch;

// A sphere of the radius moved from its centre along a unit direction at most length against a
// box, sphere or capsule in closed form; false when the shape is not one of those. outHit takes
// the distance in its t (0 for a sphere that starts touching), the normal and the point on the
// shape.
bool SweepSphereClosedForm(const KitShape& shape, const btVector3& centre, const btVector3& direction, double length,
                           double radius, bool& outHitFound, double& outDistance, btVector3& outNormal,
                           btVector3& outPoint)
{
    // The return value says whether the shape's type is handled; whether it was hit is in
    // outHitFound. A caller that gets false must use another method.
    const int type = shape.m_Type;
    if (type != kShapeBox && type != kShapeSphere && type != kShapeCapsule)
        return false;
    const btTransform transform = shape.GetWorldTransform();
    const btMatrix3x3& basis = transform.getBasis();
    const LocalRay ray = ToLocalRay(transform, centre, direction);
    // The point of the shape nearest a centre, in the shape's frame, and how far it is.
    const double halfHeight = 0.5 * shape.m_Height;
    const double h[3] = {shape.m_HalfExtents.x, shape.m_HalfExtents.y, shape.m_HalfExtents.z};
    // Finds the nearest point of the shape's core: the box itself, the capsule's axis segment, or
    // the sphere's centre, for which q stays at zero. The shape's radius is not part of the
    // distance and is added where needed.
    auto nearest = [&](const double p[3], double q[3]) {
        for (int axis = 0; axis < 3; ++axis)
            q[axis] = 0.0;
        if (type == kShapeBox)
        {
            for (int axis = 0; axis < 3; ++axis)
                q[axis] = std::clamp(p[axis], -h[axis], h[axis]);
        }
        else if (type == kShapeCapsule)
        {
            q[1] = std::clamp(p[1], -halfHeight, halfHeight);
        }
        const double e[3] = {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
        return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
    };
    const double shapeRadius = type == kShapeBox ? 0.0 : static_cast<double>(shape.m_Radius);
    double q[3];
    // Settles starts that already touch, and thereby guarantees the outside start that the ray
    // tests below need. A box of half extent 1 and a sphere of radius 0.5 centred at x = 1.3 are
    // 0.3 apart, so they touch.
    if (nearest(ray.o, q) <= radius + shapeRadius)
    {
        outHitFound = true;
        outDistance = 0.0;
        outNormal = -direction;
        outPoint = centre;
        return true;
    }
    double t = 0.0;
    btVector3 unused;
    bool found = false;
    // The moving sphere shrinks to a point while the shape grows by its radius. Radius 0.5 against
    // a sphere of radius 1 whose centre is 5 ahead is a ray against radius 1.5, met at 3.5.
    if (type == kShapeBox)
        found = RayEntersRoundedBox(ray, h, radius, t);
    else if (type == kShapeSphere)
        found = RayEntersSphere(ray, 0.0, radius + shapeRadius, t);
    else
        found = RayEntersCapsule(ray, radius + shapeRadius, halfHeight, t, unused);
    outHitFound = found && t <= length;
    // Still true: the type was handled and the answer is that nothing lies within length.
    if (!outHitFound)
        return true;
    const double p[3] = {ray.o[0] + t * ray.d[0], ray.o[1] + t * ray.d[1], ray.o[2] + t * ray.d[2]};
    // Measured again from where the centre stops; the normal runs from the shape towards the
    // moving sphere.
    const double distance = nearest(p, q);
    btVector3 normal(static_cast<float>(p[0] - q[0]), static_cast<float>(p[1] - q[1]), static_cast<float>(p[2] - q[2]));
    if (distance > 0.0)
        normal /= static_cast<float>(distance);
    const btVector3 onShape(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]));
    outDistance = t;
    outNormal = basis * normal;
    // Steps from the core out to the surface. A box has a radius of 0 here, so its nearest point
    // is already on the surface.
    outPoint = transform * (onShape + normal * static_cast<float>(shapeRadius));
    return true;
}
} // namespace

void KitScene::GatherSweptShapes(const btTransform& from, const btVector3& motion, const btConvexShape& cast,
                                 int shapesType, uint32_t groups, std::vector<KitShape*>& outShapes) const
{
    SweepScratch& scratch = tSweepScratch;
    // The cast's bounds about its start, as the trees' boxes are grown by them along the segment.
    btTransform rotation(from.getBasis(), btVector3(0, 0, 0));
    btVector3 castMinimum;
    btVector3 castMaximum;
    cast.getAabb(rotation, castMinimum, castMaximum);
    const btVector3 start = from.getOrigin();
    const btVector3 end = start + motion;
    const float length = motion.length();
    // A sweep without movement gets a zero direction instead of a division by zero.
    const btVector3 direction = length > 0.0F ? motion / length : btVector3(0, 0, 0);
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        inverse[axis] = direction[axis] == 0.0F ? BT_LARGE_FLOAT : 1.0F / direction[axis];
        signs[axis] = inverse[axis] < 0.0F;
    }
    scratch.objects.clear();
    SweptObjects collector(scratch.objects);
    // Reaching the trees directly requires the scene's broadphase to be a btDbvtBroadphase.
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*m_Broadphase);
    // Bullet keeps moving and resting objects in separate trees, so both have to be walked.
    for (const btDbvt& tree : broadphase.m_sets)
        tree.rayTestInternal(tree.m_root, start, end, inverse, signs, length, castMinimum, castMaximum, scratch.stack,
                             collector);
    AppendWantedShapes(*this, scratch.objects, shapesType, groups, outShapes,
                       [&](const btVector3& shapeMinimum, const btVector3& shapeMaximum) {
                           float limit = 1.0F;
                           // Growing the shape's box by the cast's turns the sweep into a segment
                           // test. A shape from 10 to 12 and a cast from -0.5 to 0.5 give 9.5 to
                           // 12.5: from 0, a motion of 9 misses and one of 10 meets it.
                           return ClipToBox(start, motion, shapeMinimum - castMaximum, shapeMaximum - castMinimum,
                                            limit);
                       });
}

// Fills outHits with at most maxHits hits, nearest first, and returns their number. Each t is a
// fraction of the whole motion, and shapes of the excluded actor are passed over.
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
    // The clipping follows the cast's origin, while its body reaches further, so the world grows
    // by half the cast's size plus a margin of 1.
    btVector3 reach = (castMaximum - castMinimum) * 0.5F + btVector3(1, 1, 1);
    float limit = 1.0F;
    if (!ClipToBox(from.getOrigin(), motion, worldMinimum - reach, worldMaximum + reach, limit))
        return 0;
    // If a motion of 1000 leaves the world after 60, limit is 0.06 and the sweep covers 60.
    btVector3 clippedMotion = motion * limit;
    btTransform to(from.getBasis(), from.getOrigin() + clippedMotion);
    SweepScratch& scratch = tSweepScratch;
    scratch.shapes.clear();
    GatherSweptShapes(from, clippedMotion, cast, shapesType, groups, scratch.shapes);

    std::vector<SweepHit>& hits = scratch.hits;
    hits.clear();
    const double motionLength = motion.length();
    // A sweep without movement has no opposite direction, so up serves as the normal of a starting
    // overlap.
    btVector3 backwards = motion.length2() > 0.0F ? -motion.normalized() : btVector3(0, 1, 0);
    // The closed form needs a direction, so a sphere that does not move takes the general path
    // below.
    const bool sphere = cast.getShapeType() == SPHERE_SHAPE_PROXYTYPE && motionLength > 0.0;
    const double sphereRadius = sphere ? static_cast<const btSphereShape&>(cast).getRadius() : 0.0;
    // With one hit asked for, a shape is swept only up to the nearest hit found so far.
    float nearest = 1.0F;
    for (KitShape* shape : scratch.shapes)
    {
        if (excluded != nullptr && &shape->m_Actor == excluded)
            continue;
        SweepHit hit;
        hit.shape = shape;
        if (sphere)
        {
            bool found = false;
            double distance = 0.0;
            btVector3 normal;
            btVector3 point;
            // Negating backwards gives the unit direction of the motion, and the length passed is
            // the clipped one.
            if (SweepSphereClosedForm(*shape, from.getOrigin(), -backwards, motionLength * limit, sphereRadius, found,
                                      distance, normal, point))
            {
                if (!found)
                    continue;
                // Divided by the full motion, not the clipped one: a distance of 3 in a motion of
                // 10 is 0.3, with no further scaling by limit.
                hit.t = static_cast<float>(distance / motionLength);
                hit.normal = FromBt(normal);
                hit.point = FromBt(point);
                hits.push_back(hit);
                continue;
            }
        }
        btTransform shapeTransform = shape->GetWorldTransform();
        btVector3 shapeMinimum;
        btVector3 shapeMaximum;
        shape->m_Collision->getAabb(shapeTransform, shapeMinimum, shapeMaximum);
        // Starting overlaps are settled before Bullet's cast, so that they get t = 0 and a defined
        // normal. The cheap bounds test spares most distant shapes the contact search.
        if (TestAabbAgainstAabb2(castMinimum, castMaximum, shapeMinimum, shapeMaximum) && Overlaps(cast, from, *shape))
        {
            hit.t = 0.0F;
            hit.normal = FromBt(backwards);
            hit.point = FromBt(from.getOrigin());
            hits.push_back(hit);
            nearest = 0.0F;
            continue;
        }
        // Nothing can come before an overlap at the start, so with one hit wanted the cast is
        // skipped.
        if (maxHits == 1 && nearest == 0.0F)
            continue;
        NearestSweepResult result(shapeTransform.getBasis());
        // Starting the result at the best fraction so far makes Bullet ignore anything farther.
        if (maxHits == 1)
            result.m_closestHitFraction = nearest;
        // A box is met at its true faces, without the library's rounded margin.
        const btCollisionShape* target = shape->m_Collision.get();
        // Declared outside the branch because target may point at it until the query below is
        // done.
        btBoxShape sharpBox(btVector3(0, 0, 0));
        if (shape->m_Type == kShapeBox)
        {
            sharpBox = btBoxShape(ToBt(shape->m_HalfExtents));
            sharpBox.setMargin(0.0F);
            target = &sharpBox;
        }
        btCollisionWorld::objectQuerySingle(&cast, from, to, const_cast<btCollisionObject*>(shape->GetOwnerObject()),
                                            target, shapeTransform, result, 0.0F);
        if (!result.m_Hit)
            continue;
        nearest = std::min(nearest, result.m_closestHitFraction);
        // Bullet's fraction is of the clipped motion: 0.5 with a limit of 0.06 is 0.03 of the
        // whole. nearest stays unscaled, as it is fed back into clipped sweeps.
        hit.t = result.m_closestHitFraction * limit;
        hit.normal = FromBt(result.m_Normal.length2() > 0.0F ? result.m_Normal.normalized() : result.m_Normal);
        hit.point = FromBt(result.m_Point);
        hit.faceID = static_cast<uint32_t>(std::max(result.m_Triangle, 0));
        hits.push_back(hit);
    }
    // nearest merely saves work; this sort decides which hits are returned.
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
    // When the two points meet this is a sphere, and Sweep can then use its closed form.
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

// Runs once the body has already moved: start is the pose before the move and the body's current
// transform is the end. If a skeleton would have met something in between, the body is put back to
// just before it.
void KitActor::ApplyCCD(const btTransform& start)
{
    const btTransform end = m_Body->getWorldTransform();
    const btVector3 motion = end.getOrigin() - start.getOrigin();
    const float distance = motion.length();
    // Short motions are left alone; the negated comparison also stops on NaN.
    if (!(distance > 0.0F) || distance <= m_CCDMotionThreshold)
        return;
    // The nearest fraction of the motion at which a skeleton meets a shape it would collide with;
    // a shape the skeleton already overlaps is left to the step's own contacts.
    constexpr int kCCDHits = 32;
    // Several hits are needed because the nearest ones may be triggers or shapes this body does
    // not collide with, which are sorted out below.
    SweepHit hits[kCCDHits];
    float first = 1.0F;
    for (const KitShape* shape : m_BodyRecord.shapes)
    {
        if (shape->m_CCDSkeleton == nullptr)
            continue;
        // The shape's place relative to the body, taken at the end pose and then applied to the
        // start pose.
        const btTransform local = end.inverse() * shape->GetWorldTransform();
        const btTransform from = start * local;
        // An offset shape on a turning body moves by another amount than the body does. The sweep
        // itself keeps the starting orientation.
        const btVector3 shapeMotion = (end * local).getOrigin() - from.getOrigin();
        const int kinds = (shape->m_Flags & kShapeDynamicDynamicCCD) != 0 ? kAllShapes : kStaticShapes;
        // All groups are let in, since the interaction checks below decide who collides. Passing
        // this actor keeps it from hitting its own shapes.
        int count = m_Scene.Sweep(*shape->m_CCDSkeleton->m_Hull, from, shapeMotion, kinds, 0xFFFFFFFFU, this, hits,
                                  kCCDHits);
        // The hits are in order of t, so the loop can end at the first one not nearer than the
        // best from earlier skeletons.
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
    // Stops short of the contact by the epsilon, but never behind the start. A distance of 2, a
    // fraction of 0.5 and an epsilon of 0.01 give a travel of 0.99.
    const float travel = std::max(0.0F, first * distance - m_Scene.m_Kit.m_CCDEpsilon);
    // The position is pulled back while the orientation reached by the step is kept; velocities
    // are not changed here.
    btTransform stopped(end.getBasis(), start.getOrigin() + motion * (travel / distance));
    m_Body->setWorldTransform(stopped);
    // The interpolation transform has to follow, or Bullet would go on interpolating from the pose
    // that was given up.
    m_Body->setInterpolationWorldTransform(stopped);
    // The broadphase still holds bounds for the old end pose; later queries would look for the
    // body there.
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
    // Taking maxHits from each shape is enough: a target left out of one shape's list has that
    // many others at least as near in the same list.
    std::vector<SweepHit> one(static_cast<size_t>(maxHits));
    for (const auto& shape : m_Shapes)
    {
        // Triggers are not solid, and Sweep can cast only convex shapes, which is also what the
        // cast below relies on.
        if (shape->IsTrigger() || !shape->m_Collision->isConvex())
            continue;
        int count = m_Scene.Sweep(*static_cast<const btConvexShape*>(shape->m_Collision.get()),
                                  shape->GetWorldTransform(), ToBt(motion), shapesType, groups, this, one.data(),
                                  maxHits);
        for (int i = 0; i < count; ++i)
        {
            // Two shapes of this actor may meet the same target, which must be reported once.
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
    // Shapes come out in the order gathered, not by distance; when more overlap than fit, the
    // surplus is dropped without notice.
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

// Room for one shape makes the search stop at the first overlap.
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
    // The bounds are taken at the capsule's pose, so they already cover its tilt and radius.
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

// Compares bounds alone, with no exact test, so a sphere or turned box may be listed when just a
// corner of its bounds reaches into the query.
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
    // Shapes beyond maxShapes are dropped in gathering order, and the count returned does not
    // reveal that there were more.
    int count = std::min(maxShapes, static_cast<int>(shapes.size()));
    std::copy(shapes.begin(), shapes.begin() + count, outShapes);
    return count;
}
} // namespace Bullet
} // namespace PhysicsKit
