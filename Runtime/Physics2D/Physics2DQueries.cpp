// The 2-D world queries of Physics2DManager: line and ray casts, 3-D ray intersections and the
// point, circle and area overlaps, with their layer, depth and trigger filters.
#include "Runtime/Core/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/ShapeChecks2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// Compared with squared lengths, so a segment shorter than about 1.19e-7 units counts as a single
// point and is not cast.
constexpr float kMinimumCastLengthSquared = 1.4210855e-14F;
// Finite length used for an infinite ray, since an infinite end point could not be cast.
// Multiplying a fraction by it gives a distance: a hit 25 units away has fraction 0.00025 and is
// reported as 25.
constexpr float kUnboundedDistance = 100000.0F;

// The layer, depth and trigger tests shared by the queries, fixed once at construction so that
// each reported fixture is judged by the same settings. The query classes keep a reference to it,
// so it must outlive them.
struct QueryFilter
{
    int layerMask = -1;
    float minDepth = -std::numeric_limits<float>::max();
    float maxDepth = std::numeric_limits<float>::max();
    bool hitTriggers = true;

    QueryFilter(int mask, float minimum, float maximum) : layerMask(mask)
    {
        // Infinite bounds become the largest finite floats, the exact values AllDepths compares
        // with to recognise an unlimited range.
        minDepth = minimum == -std::numeric_limits<float>::infinity() ? -std::numeric_limits<float>::max() : minimum;
        maxDepth = maximum == std::numeric_limits<float>::infinity() ? std::numeric_limits<float>::max() : maximum;
        // Puts the bounds in order, so 5 and -2 give the range -2 to 5. Equal bounds are swapped
        // to no effect and accept just that depth.
        if (!(minDepth < maxDepth))
            std::swap(minDepth, maxDepth);
        // Read when the filter is built, so a changed setting applies from the next query. Without
        // settings, triggers are hit.
        Physics2DSettings* settings = GetPhysics2DSettings();
        hitTriggers = settings == nullptr || settings->GetRaycastsHitTriggers();
    }

    // The fixture's collider when it passes the filters.
    Collider2D* Accept(b2Fixture* fixture) const
    {
        // Needs only the fixture, so unwanted triggers are dropped before the collider is looked
        // up.
        if (fixture->IsSensor() && !hitTriggers)
            return nullptr;
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        if (collider == nullptr)
            return nullptr;
        Vorta::GameObject* gameObject = collider->GetGameObject();
        // The layer number selects one bit of the mask: layer 3 tests bit value 8. Masking with 31
        // keeps the shift within the 32 bits of the integer, where a larger shift would be
        // undefined.
        if (gameObject == nullptr || (layerMask & static_cast<int>(1u << (gameObject->GetLayer() & 31u))) == 0)
            return nullptr;
        // With an unlimited range the collider's depth is not even read.
        if (!AllDepths())
        {
            const float depth = collider->GetDepth();
            // Both ends are included. Written as a negated test so that a NaN depth, which fails
            // each comparison, is rejected.
            if (!(depth >= minDepth && depth <= maxDepth))
                return nullptr;
        }
        return collider;
    }

    // Exact float equality is intended here: the constructor stores these very values for infinite
    // bounds.
    bool AllDepths() const
    {
        return minDepth == -std::numeric_limits<float>::max() && maxDepth == std::numeric_limits<float>::max();
    }
};

bool IsFinite(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Orders colliders by ascending depth. Each depth is read once into a key beforehand, instead of
// twice in each comparison of the sort.
void SortByDepth(std::vector<Collider2D*>& colliders)
{
    std::vector<std::pair<float, Collider2D*>> keyed;
    keyed.reserve(colliders.size());
    for (Collider2D* collider : colliders)
        keyed.emplace_back(collider->GetDepth(), collider);
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i)
        colliders[i] = keyed[i].second;
}

// Point, circle (radius above 1e-5) or polygon overlap, as one Box2D AABB query.
class OverlapQuery2D : public b2QueryCallback
{
public:
    // Keeps references to both arguments, so the filter and the result array must live as long as
    // the query object.
    OverlapQuery2D(const QueryFilter& filter, std::vector<Collider2D*>& out) : m_Filter(filter), m_Out(out) {}

    // A null shape tells ReportFixture to test the point. The box has zero size, which is enough
    // for Box2D to find the fixtures whose bounds contain the point.
    void RunPoint(const b2Vec2& point)
    {
        m_Point = point;
        m_Shape = nullptr;
        Run(b2AABB{point, point});
    }

    // The shape must be given in world coordinates and the box must enclose it, because fixtures
    // whose bounds miss the box are never reported for testing.
    void RunShape(const b2Shape& shape, const b2AABB& box)
    {
        m_Shape = &shape;
        Run(box);
    }

    // Called by Box2D for each fixture whose bounds meet the box, which does not yet mean that the
    // shapes touch. Returning true carries on the search; false would end it at this fixture.
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Accept(fixture);
        // A collider may own several fixtures but is listed once. It enters the list only after
        // one of them passes, so a miss on the first fixture does not hide a hit on the second.
        if (collider == nullptr || std::find(m_Out.begin(), m_Out.end(), collider) != m_Out.end())
            return true;
        bool inside;
        if (m_Shape == nullptr)
            inside = fixture->TestPoint(m_Point);
        else
        {
            // The query shape already holds world coordinates, so it gets the identity transform,
            // while the fixture's shape is local to its body and needs the body's transform.
            b2Transform identity;
            identity.SetIdentity();
            inside = b2TestOverlap(m_Shape, 0, fixture->GetShape(), 0, identity, fixture->GetBody()->GetTransform());
        }
        if (inside)
            m_Out.push_back(collider);
        return true;
    }

private:
    // Clears the array before looking for the world, so old contents never survive when there is
    // no world.
    void Run(const b2AABB& box)
    {
        m_Out.clear();
        if (b2World* world = GetPhysics2DWorld())
            world->QueryAABB(this, box);
        SortByDepth(m_Out);
    }

    const QueryFilter& m_Filter;
    std::vector<Collider2D*>& m_Out;
    b2Vec2 m_Point;
    const b2Shape* m_Shape = nullptr;
};

// Every collider on the segment with its nearest hit, in order.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(const QueryFilter& filter, std::vector<RaycastHit2D>& out) : m_Filter(filter), m_Out(out) {}

    // Collects in two passes: a point query for colliders that hold the start, then the ray cast
    // for those further on. The first pass is needed because a Box2D ray does not report a circle
    // or polygon that it starts inside.
    void RunQuery(const Vector2f& start, const Vector2f& end)
    {
        m_Out.clear();
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr || !IsFinite(start) || !IsFinite(end))
            return;
        const b2Vec2 s(start.x, start.y);
        const b2Vec2 e(end.x, end.y);
        std::vector<Collider2D*> inside;
        OverlapQuery2D(m_Filter, inside).RunPoint(s);
        const b2Vec2 delta = e - s;
        // Two finite ends can still be so far apart that their difference overflows. The result is
        // then empty, even if colliders hold the start.
        if (!delta.IsValid())
            return;
        const bool hasLength = delta.LengthSquared() > kMinimumCastLengthSquared;
        b2Vec2 normal(0.0F, 0.0F);
        // A collider holding the start has no surface hit, so its normal points back along the
        // segment: casting from (0, 0) to (4, 0) gives (-1, 0). A segment without length has no
        // direction and leaves the normal zero.
        if (hasLength)
        {
            normal = s - e;
            normal.Normalize();
        }
        // Added before the cast so that ReportFixture finds these colliders already listed at
        // fraction 0, which no later report of the same collider can beat.
        for (Collider2D* collider : inside)
            m_Out.push_back({Vector2f(s.x, s.y), Vector2f(normal.x, normal.y), 0.0F, collider});
        // Box2D requires a ray of non-zero length, so a point-like segment ends with the colliders
        // that hold it.
        if (!hasLength)
            return;
        world->RayCast(this, s, e);
        // Stable: the colliders holding the start keep their depth order ahead of hits at 0.
        std::stable_sort(m_Out.begin(), m_Out.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
    }

    // The return value steers Box2D: -1 ignores the fixture and 1 continues with the full ray. The
    // ray is never shortened, since more distant colliders are wanted too.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = m_Filter.Accept(fixture);
        if (collider == nullptr)
            return -1.0F;
        for (RaycastHit2D& hit : m_Out)
            if (hit.collider == collider)
            {
                // Fixtures are not reported in order of distance. If one collider is reported at
                // 0.6, 0.3 and 0.8, the entry is made at 0.6, replaced at 0.3 and then left alone.
                if (hit.fraction > fraction)
                {
                    hit.point = Vector2f(point.x, point.y);
                    hit.normal = Vector2f(normal.x, normal.y);
                    hit.fraction = fraction;
                }
                return 1.0F;
            }
        m_Out.push_back({Vector2f(point.x, point.y), Vector2f(normal.x, normal.y), fraction, collider});
        return 1.0F;
    }

private:
    const QueryFilter& m_Filter;
    std::vector<RaycastHit2D>& m_Out;
};

// The nearest collider on the segment, found without allocating: a collider holding the start
// (the first of the lowest depth, as the full list orders them), else the nearest report along
// the segment, for which Box2D clips the segment at each report.
class NearestOnSegment2D : public b2QueryCallback, public b2RayCastCallback
{
public:
    // Good for one Run: the found collider and hit are members that Run does not reset, so each
    // cast builds a new object.
    explicit NearestOnSegment2D(const QueryFilter& filter) : m_Filter(filter) {}

    bool Run(const Vector2f& start, const Vector2f& end, RaycastHit2D& out)
    {
        b2World* world = GetPhysics2DWorld();
        if (world == nullptr || !IsFinite(start) || !IsFinite(end))
            return false;
        const b2Vec2 s(start.x, start.y);
        const b2Vec2 e(end.x, end.y);
        // Must be set before the query, whose callback tests fixtures against it.
        m_Start = s;
        world->QueryAABB(this, b2AABB{s, s});
        const b2Vec2 delta = e - s;
        if (!delta.IsValid())
            return false;
        const bool hasLength = delta.LengthSquared() > kMinimumCastLengthSquared;
        // Nothing can be nearer than fraction 0, so a collider holding the start settles the
        // answer without a cast.
        if (m_Inside != nullptr)
        {
            b2Vec2 normal(0.0F, 0.0F);
            if (hasLength)
            {
                normal = s - e;
                normal.Normalize();
            }
            out = {Vector2f(s.x, s.y), Vector2f(normal.x, normal.y), 0.0F, m_Inside};
            return true;
        }
        if (!hasLength)
            return false;
        world->RayCast(this, s, e);
        if (m_Hit.collider == nullptr)
            return false;
        out = m_Hit;
        return true;
    }

    // Point query at the start.
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Accept(fixture);
        // Skips the exact point test for further fixtures of the collider already chosen.
        if (collider == nullptr || collider == m_Inside || !fixture->TestPoint(m_Start))
            return true;
        const float depth = collider->GetDepth();
        // The strict comparison keeps the earlier collider when depths are equal.
        if (m_Inside == nullptr || depth < m_InsideDepth)
        {
            m_Inside = collider;
            m_InsideDepth = depth;
        }
        return true;
    }

    // Unlike the callback that gathers all hits, this one returns the best fraction so far, which
    // makes Box2D drop everything beyond it. After a report at 0.7 only the first 70% of the
    // segment is searched; a report at 0.4 then shortens it again.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = m_Filter.Accept(fixture);
        if (collider == nullptr)
            return -1.0F;
        // The first report of the nearest fraction is kept, as the stable order keeps it.
        if (m_Hit.collider == nullptr || fraction < m_Hit.fraction)
            m_Hit = {Vector2f(point.x, point.y), Vector2f(normal.x, normal.y), fraction, collider};
        return m_Hit.fraction;
    }

private:
    const QueryFilter& m_Filter;
    b2Vec2 m_Start;
    Collider2D* m_Inside = nullptr;
    float m_InsideDepth = 0.0F;
    // A null collider means nothing has been hit yet; the fraction has no meaning until then.
    RaycastHit2D m_Hit{Vector2f(0, 0), Vector2f(0, 0), 0.0F, nullptr};
};

// The segment of a ray: its end and whether the ray was unbounded (its fractions are then
// distances); false for a ray that casts nothing.
bool RaySegment(const Vector2f& origin, const Vector2f& direction, float distance, Vector2f& end, bool& unbounded)
{
    if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(distance))
        return false;
    b2Vec2 d(direction.x, direction.y);
    // Makes the distance independent of the direction's length: direction (3, 4) with distance 10
    // ends at the origin plus (6, 8). Normalize leaves a zero vector as it is, so the end equals
    // the origin and only colliders holding that point are found.
    d.Normalize();
    unbounded = distance == std::numeric_limits<float>::infinity();
    const float r = unbounded ? kUnboundedDistance : distance;
    // Positive infinity was replaced above, so this stops negative infinity. A finite negative
    // distance passes and casts backwards.
    if (!std::isfinite(r))
        return false;
    end = Vector2f(origin.x + d.x * r, origin.y + d.y * r);
    return true;
}

// Keeps the front of the list, so five sorted results with capacity 3 give the first three. The
// rest of a larger buffer is left untouched.
template <typename T>
int CopyResults(const std::vector<T>& results, T* out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    const int count = std::min(static_cast<int>(results.size()), capacity);
    std::copy(results.begin(), results.begin() + count, out);
    return count;
}

int LinecastInto(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth, float maxDepth,
                 std::vector<RaycastHit2D>& out)
{
    // A named variable rather than a temporary, because the query object holds a reference to it.
    const QueryFilter filter(layerMask, minDepth, maxDepth);
    Raycast2DQuery(filter, out).RunQuery(start, end);
    return static_cast<int>(out.size());
}

int RaycastInto(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask, float minDepth,
                float maxDepth, std::vector<RaycastHit2D>& out)
{
    // Cleared here because a rejected ray returns before the line cast that would otherwise do it.
    out.clear();
    Vector2f end;
    bool unbounded = false;
    if (!RaySegment(origin, direction, distance, end, unbounded))
        return 0;
    LinecastInto(origin, end, layerMask, minDepth, maxDepth, out);
    // A bounded ray keeps fractions of its own length: a hit at 12 units on a ray of 48 gives
    // 0.25. An unbounded one reports the distance, 12.
    if (unbounded)
        for (RaycastHit2D& hit : out)
            hit.fraction *= kUnboundedDistance;
    return static_cast<int>(out.size());
}
} // namespace

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                                  float maxDepth, std::vector<RaycastHit2D>& out)
{
    return LinecastInto(start, end, layerMask, minDepth, maxDepth, out);
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int layerMask, float minDepth,
                               float maxDepth, RaycastHit2D* out, int capacity)
{
    // Must come before the single-result path, which writes through the pointer.
    if (out == nullptr || capacity <= 0)
        return 0;
    // A single result takes the path that builds no list. It gives the nearest hit, which is also
    // what the sorted list would put first.
    if (capacity == 1)
    {
        const QueryFilter filter(layerMask, minDepth, maxDepth);
        return NearestOnSegment2D(filter).Run(start, end, *out) ? 1 : 0;
    }
    std::vector<RaycastHit2D> hits;
    LinecastInto(start, end, layerMask, minDepth, maxDepth, hits);
    return CopyResults(hits, out, capacity);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                                 float minDepth, float maxDepth, std::vector<RaycastHit2D>& out)
{
    return RaycastInto(origin, direction, distance, layerMask, minDepth, maxDepth, out);
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int layerMask,
                              float minDepth, float maxDepth, RaycastHit2D* out, int capacity)
{
    if (out == nullptr || capacity <= 0)
        return 0;
    if (capacity == 1)
    {
        Vector2f end;
        bool unbounded = false;
        if (!RaySegment(origin, direction, distance, end, unbounded))
            return 0;
        const QueryFilter filter(layerMask, minDepth, maxDepth);
        if (!NearestOnSegment2D(filter).Run(origin, end, *out))
            return 0;
        // Same conversion to a distance as in RaycastInto, which this path bypasses.
        if (unbounded)
            out->fraction *= kUnboundedDistance;
        return 1;
    }
    std::vector<RaycastHit2D> hits;
    RaycastInto(origin, direction, distance, layerMask, minDepth, maxDepth, hits);
    return CopyResults(hits, out, capacity);
}

// Treats each collider as a flat figure lying at its own depth. A line cast along the ray's
// projection on the x-y plane finds candidates within the depths the ray covers; each is then
// tested at the point where the ray crosses its plane.
int Physics2DManager::GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, float distance,
                                            int layerMask, std::vector<RaycastHit2D>& out)
{
    out.clear();
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z) ||
        !std::isfinite(direction.x) || !std::isfinite(direction.y) || !std::isfinite(direction.z) ||
        std::isnan(distance))
        return 0;
    const float length = Magnitude(direction);
    // Guards the division that follows: a zero direction has no ray.
    if (!(length > 0.0F))
        return 0;
    const Vector3f d = direction / length;
    const bool unbounded = distance == std::numeric_limits<float>::infinity();
    const float r = unbounded ? kUnboundedDistance : distance;
    // Turns the distance t into the reported fraction: t / r for a bounded ray, t itself for an
    // unbounded one. A distance of 0 makes this infinite, but the next check returns before it is
    // used, since the ray then covers no depth.
    const float k = unbounded ? 1.0F : 1.0F / r;
    const float z1 = origin.z + d.z * r;
    // A ray that hardly changes depth runs along the colliders' planes and has no single crossing
    // point.
    if (!std::isfinite(r) || !std::isfinite(z1) || std::fabs(origin.z - z1) < 1e-6F)
        return 0;
    std::vector<RaycastHit2D> hits;
    // The depths may be passed in either order, as the filter sorts them, so rays towards lower z
    // work too. A ray straight along z projects to a single point, for which the line cast returns
    // the colliders holding it.
    LinecastAll(Vector2f(origin.x, origin.y), Vector2f(origin.x + d.x * r, origin.y + d.y * r), layerMask, origin.z, z1,
                hits);
    std::vector<std::pair<float, RaycastHit2D>> keyed;
    keyed.reserve(hits.size());
    for (const RaycastHit2D& hit : hits)
        keyed.emplace_back(hit.collider->GetDepth(), hit);
    // Crossing order along the ray: a ray towards higher z meets the lowest depth first, one
    // towards lower z the highest.
    const bool ascending = d.z > 0.0F;
    std::sort(keyed.begin(), keyed.end(),
              [ascending](const auto& a, const auto& b) { return ascending ? a.first < b.first : a.first > b.first; });
    for (auto& [depth, hit] : keyed)
    {
        if (std::fabs(d.z) < 1e-6F)
            continue;
        // Distance along the ray to the collider's plane. From (0, 0, -10) with direction (0.6, 0,
        // 0.8), depth -2 gives t = 8 / 0.8 = 10 and the point (6, 0); with distance 20 the
        // fraction is 0.5.
        const float t = (depth - origin.z) / d.z;
        // Drops planes behind the origin and also a collider at exactly the origin's depth.
        if (!(t > 0.0F))
            continue;
        const Vector2f point(origin.x + d.x * t, origin.y + d.y * t);
        // The line cast only showed that the projection meets the collider somewhere. The ray may
        // still pass beside it at this depth.
        if (!hit.collider->OverlapPoint(point))
            continue;
        // Point and fraction of the flat cast are replaced by those of the 3-D ray; the normal
        // stays as the flat cast gave it.
        hit.point = point;
        hit.fraction = t * k;
        out.push_back(hit);
    }
    return static_cast<int>(out.size());
}

// Has no shortcut for one result: the nearest crossing is known only after the candidates are
// sorted by depth and tested.
int Physics2DManager::GetRayIntersection(const Vector3f& origin, const Vector3f& direction, float distance,
                                         int layerMask, RaycastHit2D* out, int capacity)
{
    std::vector<RaycastHit2D> hits;
    GetRayIntersectionAll(origin, direction, distance, layerMask, hits);
    return CopyResults(hits, out, capacity);
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                      std::vector<Collider2D*>& out)
{
    // Cleared before the check so that a rejected point still leaves an empty array.
    out.clear();
    if (!IsFinite(point))
        return 0;
    const QueryFilter filter(layerMask, minDepth, maxDepth);
    OverlapQuery2D(filter, out).RunPoint(b2Vec2(point.x, point.y));
    return static_cast<int>(out.size());
}

int Physics2DManager::OverlapPoint(const Vector2f& point, int layerMask, float minDepth, float maxDepth,
                                   Collider2D** out, int capacity)
{
    std::vector<Collider2D*> colliders;
    OverlapPointAll(point, layerMask, minDepth, maxDepth, colliders);
    return CopyResults(colliders, out, capacity);
}

int Physics2DManager::OverlapCircleAll(const Vector2f& center, float radius, int layerMask, float minDepth,
                                       float maxDepth, std::vector<Collider2D*>& out)
{
    out.clear();
    if (!IsFinite(center) || !std::isfinite(radius))
        return 0;
    // Tiny, zero and negative radii are all tested as the centre point.
    if (radius < 1e-5F)
        return OverlapPointAll(center, layerMask, minDepth, maxDepth, out);
    const QueryFilter filter(layerMask, minDepth, maxDepth);
    b2CircleShape circle;
    // The centre is placed in world coordinates, as the overlap test gives the query shape no
    // transform.
    circle.m_p.Set(center.x, center.y);
    circle.m_radius = radius;
    const b2AABB box{b2Vec2(center.x - radius, center.y - radius), b2Vec2(center.x + radius, center.y + radius)};
    OverlapQuery2D(filter, out).RunShape(circle, box);
    return static_cast<int>(out.size());
}

int Physics2DManager::OverlapCircle(const Vector2f& center, float radius, int layerMask, float minDepth,
                                    float maxDepth, Collider2D** out, int capacity)
{
    std::vector<Collider2D*> colliders;
    OverlapCircleAll(center, radius, layerMask, minDepth, maxDepth, colliders);
    return CopyResults(colliders, out, capacity);
}

int Physics2DManager::OverlapAreaAll(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth,
                                     float maxDepth, std::vector<Collider2D*>& out)
{
    out.clear();
    // Any two opposite corners will do: (4, 1) and (0, 3) give the minimum (0, 1) and the maximum
    // (4, 3).
    const float minX = std::min(pointA.x, pointB.x);
    const float minY = std::min(pointA.y, pointB.y);
    const float maxX = std::max(pointA.x, pointB.x);
    const float maxY = std::max(pointA.y, pointB.y);
    // The points are checked as well as the bounds because std::min and std::max return their
    // first argument when the second is NaN, which would hide a NaN in pointB.
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY) ||
        !IsFinite(pointA) || !IsFinite(pointB))
        return 0;
    // Counter-clockwise from the lower left, so entries 0 and 2 are the minimum and maximum
    // corners that bound the query below.
    const b2Vec2 corners[4] = {b2Vec2(minX, minY), b2Vec2(maxX, minY), b2Vec2(maxX, maxY), b2Vec2(minX, maxY)};
    b2PolygonShape area;
    std::vector<b2Vec2> hull;
    // A rectangle too thin to be a Box2D polygon is tested as its centre point.
    if (!ConvexHullForPolygon(corners, 4, hull))
        return OverlapPointAll(Vector2f((minX + maxX) * 0.5F, (minY + maxY) * 0.5F), layerMask, minDepth, maxDepth,
                               out);
    area.Set(hull.data(), static_cast<int>(hull.size()));
    const QueryFilter filter(layerMask, minDepth, maxDepth);
    OverlapQuery2D(filter, out).RunShape(area, b2AABB{corners[0], corners[2]});
    return static_cast<int>(out.size());
}

int Physics2DManager::OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int layerMask, float minDepth,
                                  float maxDepth, Collider2D** out, int capacity)
{
    std::vector<Collider2D*> colliders;
    OverlapAreaAll(pointA, pointB, layerMask, minDepth, maxDepth, colliders);
    return CopyResults(colliders, out, capacity);
}
