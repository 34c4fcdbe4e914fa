/*
 * Detects particles hitting planes or world colliders and answers with a bounce, sub-emission,
 * lifetime loss, events and possibly a kill. Update chooses the path: CollidePlanes tests against
 * the list PreparePlanes built, while QueryWorld fills one result per particle and ApplyCollisions
 * works out the contact from it. Both paths end in Answer. When quality is 1 or more, a limited
 * window of particles casts rays and the others reuse planes from voxelCache. The window's cursor
 * and budget live in PlaybackState, so they carry over between calls.
 */
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Rays of cached queries have this length in voxels, so that a stored plane serves every later
// particle starting in the same cell in the same direction class.
constexpr float kCachedRayVoxels = 4.0f;
// Contact points in world mode sit this far off the surface, on the normal's side.
constexpr float kContactOffset = 1e-5f;
// The time span and cycle of a collision sub-emission: bursts at 0 count, the rate adds nothing.
constexpr float kCollisionSubEmissionSpan = 0.0001f;

Vector3f MultiplyVector(const Matrix4x4f& m, const Vector3f& v)
{
    return m.MultiplyVector3(v);
}
} // namespace

// Cells are four times as tall as they are wide: with a voxel size of 0.5, a coordinate of 3 falls
// in cell 6 on x or z but in cell 1 on y. Floor rather than truncation keeps -0.1 and 0.1 in
// different cells.
void CollisionVoxelCache::Cell(float voxelSize, const Vector3f& start, int64_t cell[3])
{
    cell[0] = static_cast<int64_t>(std::floor(start.x / voxelSize));
    cell[1] = static_cast<int64_t>(std::floor(start.y / (4.0f * voxelSize)));
    cell[2] = static_cast<int64_t>(std::floor(start.z / voxelSize));
}

// Picks the axis with the largest component and then its sign, so (0.2, -0.9, 0.1) is class 3.
// Ties go to x before y before z, and a zero vector ends up in class 1.
int CollisionVoxelCache::DirectionClass(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

// Packs 18 bits for each axis and puts the direction class from bit 54 upwards. Masking makes
// negative cells usable, as -1 becomes 262143, and it also means that cells 262144 apart on an
// axis share a key.
uint64_t CollisionVoxelCache::Key(const Vector3f& start, const Vector3f& direction) const
{
    int64_t cell[3];
    Cell(m_VoxelSize, start, cell);
    constexpr uint64_t kAxisMask = (1u << 18) - 1u;
    uint64_t key = 0;
    for (int k = 0; k < 3; ++k)
        key |= (static_cast<uint64_t>(cell[k]) & kAxisMask) << (18 * k);
    return key | (static_cast<uint64_t>(DirectionClass(direction)) << 54);
}

void CollisionVoxelCache::Store(const Vector3f& start, const Vector3f& direction, const CollisionResult& result)
{
    m_Entries[Key(start, direction)] = result;
}

const CollisionResult* CollisionVoxelCache::Find(const Vector3f& start, const Vector3f& direction) const
{
    const auto found = m_Entries.find(Key(start, direction));
    return found != m_Entries.end() ? &found->second : nullptr;
}

void CollisionVoxelCache::SetVoxelSize(float voxelSize)
{
    // Keys of another cell size name other cells: the old entries cannot be found again.
    if (voxelSize != m_VoxelSize)
        m_Entries.clear();
    m_VoxelSize = voxelSize;
}

void CollisionModule::PreparePlanes(const SystemSettings& settings, PlaybackState& state) const
{
    // The planes are kept in the space the particles are simulated in, so CollidePlanes can test
    // positions without converting them. The list is a snapshot: a transform that moves later has
    // no effect until this runs again.
    state.collisionPlanes.clear();
    Matrix4x4f m;
    if (settings.moveWithTransform)
        m = state.worldToLocal;
    for (const PPtr<Transform>& reference : planes)
    {
        Transform* transform = reference.Deref();
        if (transform == nullptr)
            continue;
        const Vector3f normal = m.MultiplyVector3(transform->TransformDirection(Vector3f(0, 1, 0)));
        const Vector3f position = m.MultiplyPoint3(transform->GetPosition());
        const float length = Magnitude(normal);
        // Written as a negated comparison so that a not-a-number length is skipped along with
        // zero, before the division below.
        if (!(length > 0.0f))
            continue;
        // Normal and offset are divided by the same length, which makes Dot(normal, x) + distance
        // a true distance. A normal of (0, 2, 0) through (0, 3, 0) gives distance -3, so a point
        // at height 5 measures 2.
        state.collisionPlanes.push_back(CollisionPlane{normal / length, -Dot(normal, position) / length});
    }
}

void CollisionModule::ReleasePlanes(PlaybackState& state)
{
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<CollisionPlane>().swap(state.collisionPlanes);
}

// Fills results for the particles from `from` on and returns the number of rays cast, which Update
// takes off the budget. The results must already have an entry for each particle in the store.
int CollisionModule::QueryWorld(const SystemSettings& settings, const PlaybackState& state,
                                const ParticleStore& store, size_t from, size_t start, int budget, float dt,
                                IRaycast& raycast, std::vector<CollisionResult>& results, bool& anyHit)
{
    const bool cached = quality >= 1;
    const size_t count = store.Count();
    // Uncached, each particle from `from` on casts a ray and the budget is ignored. Cached, with
    // 100 particles, start 40 and budget 25, particles 40 to 64 cast rays while those before and
    // after look in the cache.
    const size_t windowBegin = cached ? start : from;
    const size_t windowEnd = cached ? std::min(count, start + static_cast<size_t>(std::max(0, budget))) : count;
    const bool local = settings.moveWithTransform;
    const float rayLength = kCachedRayVoxels * voxelSize;
    voxelCache.SetVoxelSize(voxelSize);

    auto segmentOf = [&](size_t i, Vector3f& p0, Vector3f& p1) {
        p1 = store.position[i];
        // The position is where the particle ended up, so the start of its movement is found by
        // stepping back along the total velocity.
        p0 = p1 - (store.velocity[i] + store.animatedVelocity[i]) * dt;
        if (local)
        {
            p0 = state.localToWorld.MultiplyPoint3(p0);
            p1 = state.localToWorld.MultiplyPoint3(p1);
        }
    };

    std::vector<BatchedSegment> segments;
    segments.reserve(windowEnd > windowBegin ? windowEnd - windowBegin : 0);
    for (size_t i = windowBegin; i < windowEnd; ++i)
    {
        Vector3f p1 = store.position[i];
        Vector3f p0 = p1 - (store.velocity[i] + store.animatedVelocity[i]) * dt;
        if (cached)
        {
            const Vector3f d = p1 - p0;
            const float length = Magnitude(d);
            // The ray keeps the direction of the movement but gets the fixed length, for example 2
            // units with a voxel size of 0.5. A particle at rest gets a segment of no length
            // instead of a division by zero.
            p1 = length > 0.0f ? p0 + d * (rayLength / length) : p0;
        }
        if (local)
        {
            p0 = state.localToWorld.MultiplyPoint3(p0);
            p1 = state.localToWorld.MultiplyPoint3(p1);
        }
        // Marks whether the ray covered exactly this step's movement. A lengthened ray can hit
        // something the particle has not reached yet, so ApplyCollisions checks such planes again
        // before answering them.
        results[i].rayHit = !cached;
        segments.push_back(BatchedSegment{static_cast<uint32_t>(i), p0, p1});
    }
    std::vector<SegmentHitRecord> hits(segments.size());
    const size_t hitCount =
        segments.empty() ? 0 : raycast.BatchIntersect(segments.data(), segments.size(), hits.data(), collidesWith, cached);
    for (size_t h = 0; h < std::min(hitCount, hits.size()); ++h)
    {
        const SegmentHitRecord& hit = hits[h];
        if (hit.segmentIndex < 0 || static_cast<size_t>(hit.segmentIndex) >= segments.size())
            continue;
        const BatchedSegment& segment = segments[static_cast<size_t>(hit.segmentIndex)];
        Vector3f point = hit.point, normal = hit.normal;
        if (local)
        {
            point = state.worldToLocal.MultiplyPoint3(point);
            normal = MultiplyVector(state.worldToLocal, normal);
        }
        // The tag is the particle's index. It differs from the segment's index whenever the window
        // does not begin at particle 0.
        CollisionResult& result = results[segment.tag];
        result.normal = normal;
        // The hit is kept as a plane, with Dot(normal, x) + distance = 0 on the surface, so it can
        // be solved for other particles as well as the one that cast the ray.
        result.distance = -Dot(normal, point);
        result.colliderInstanceID = hit.colliderInstanceID;
        result.bodyInstanceID = hit.rigidbodyOrColliderInstanceID;
        anyHit = true;
        if (cached)
            voxelCache.Store(segment.start, segment.end - segment.start, result);
    }
    if (cached)
    {
        auto lookUp = [&](size_t i) {
            Vector3f p0, p1;
            segmentOf(i, p0, p1);
            if (const CollisionResult* entry = voxelCache.Find(p0, p1 - p0))
            {
                results[i] = *entry;
                results[i].rayHit = false;
                anyHit = true;
            }
        };
        // The lookups come after the batch so that planes stored in this call already serve the
        // particles outside the window.
        for (size_t i = from; i < windowBegin; ++i)
            lookUp(i);
        for (size_t i = windowEnd; i < count; ++i)
            lookUp(i);
    }
    return static_cast<int>(segments.size());
}

void CollisionModule::Update(ParticleSystem& system, ParticleStore& store, size_t from, float dt)
{
    PlaybackState& state = system.GetState();
    const size_t count = store.Count();
    if (from >= count)
        return;
    store.SetUsesCollisionEvents(collisionMessages);
    const size_t cursor = state.raycastCursor > 0 ? static_cast<size_t>(state.raycastCursor) : 0;
    // A cursor that has run past the particles, or lies before `from`, starts over at `from`.
    const size_t start = cursor >= from && cursor < count ? cursor : from;
    // Added in 64 bits and limited when stored, because cursor plus budget may exceed an int.
    const int64_t nextCursor = static_cast<int64_t>(start) + std::max(0, state.raycastBudget);
    bool anyHit = false;
    if (type == 0)
    {
        // Planes cast no rays: the cursor still moves on by the whole budget.
        state.raycastCursor = static_cast<int>(std::min<int64_t>(nextCursor, INT32_MAX));
        state.raycastBudget = std::max(0, state.raycastBudget);
        anyHit = CollidePlanes(system, store, from);
    }
    else
    {
        int cast = 0;
        std::vector<CollisionResult>& results = state.collisionResults;
        if (IRaycast* raycast = GetIRaycast())
        {
            if (results.size() < count)
                results.resize(count);
            // The results vector stays in the playback state between calls and is never shrunk
            // here, so hits from an earlier step have to be wiped before the query.
            std::fill(results.begin() + static_cast<std::ptrdiff_t>(from),
                      results.begin() + static_cast<std::ptrdiff_t>(count), CollisionResult());
            cast = QueryWorld(system.GetSettings(), state, store, from, start, state.raycastBudget, dt, *raycast,
                              results, anyHit);
        }
        // The cursor advances by the whole budget even if fewer rays were cast. With 100
        // particles, cursor 90 and budget 25 it becomes 115, which makes the next call start over
        // if the count has not grown past that.
        state.raycastCursor = static_cast<int>(std::min<int64_t>(nextCursor, INT32_MAX));
        state.raycastBudget = std::max(0, state.raycastBudget - cast);
        if (anyHit)
            ApplyCollisions(system, store, from, dt, results);
    }
    if (anyHit && store.UsesCollisionEvents())
        store.collisionEvents.Sort();
}

// Inlined: an out-of-line call per collision, its arguments passed through memory, costs about
// as much as the response itself.
[[gnu::always_inline]] inline bool CollisionModule::Answer(ParticleSystem& system, ParticleStore& store, size_t i,
                                                          size_t& count, const CollisionResult& result,
                                                          const Vector3f& x, const Vector3f& v, const Vector3f& contact)
{
    const PlaybackState& state = system.GetState();
    const Vector3f n = result.normal;
    Vector3f position, total;
    Respond(x, v, contact, n, dampen, bounce, position, total);
    store.position[i] = position;
    // A particle moves by the sum of its two velocities. Taking the animated part off leaves a
    // stored velocity that adds up to the response again.
    store.velocity[i] = total - store.animatedVelocity[i];
    const int collisionSubEmitters = static_cast<int>(state.subEmitters[SubModule::kCollision].size());
    for (int k = 0; k < collisionSubEmitters; ++k)
    {
        // The accumulator starts from zero for each sub-emitter and collision, so no fraction of a
        // particle carries over to the next hit.
        float accumulator[2] = {0.0f, 0.0f};
        system.EmitIntoSubEmitter(accumulator, SubModule::kCollision, k, store, i, 0.0f, kCollisionSubEmissionSpan,
                                  1.0f);
    }
    // The loss is a share of the starting lifetime, not of what is left: with a start of 5 and a
    // loss of 0.2, each hit costs 1.
    store.lifetime[i] -= store.startLifetime[i] * energyLossOnCollision;
    // Plane collisions arrive with a collider ID of 0 and therefore record no event.
    if (store.UsesCollisionEvents() && result.colliderInstanceID != 0)
    {
        const bool local = system.GetSettings().moveWithTransform;
        ParticleCollisionEvent event;
        // Events are reported in world space. The velocity is the one before the response, since v
        // was taken before the store was changed.
        event.intersection = local ? state.localToWorld.MultiplyPoint3(contact) : contact;
        event.normal = local ? MultiplyVector(state.localToWorld, n) : n;
        event.velocity = local ? MultiplyVector(state.localToWorld, v) : v;
        event.colliderInstanceID = result.colliderInstanceID;
        event.componentInstanceID = result.bodyInstanceID;
        store.collisionEvents.Add(event);
    }
    // Comparing squares avoids a square root. With a minKillSpeed of 0 the strict comparison below
    // never kills for speed, not even a particle at rest.
    const float killSpeedSquared = minKillSpeed * minKillSpeed;
    if (store.lifetime[i] < 0.0f || SqrMagnitude(store.velocity[i] + store.animatedVelocity[i]) < killSpeedSquared)
    {
        // Lowers count through the reference. Returning true tells the caller to look at index i
        // again, because another particle may now be there.
        system.KillParticle(store, i, count);
        return true;
    }
    return false;
}

bool CollisionModule::CollidePlanes(ParticleSystem& system, ParticleStore& store, size_t from)
{
    const CollisionPlane* const planesBegin = system.GetState().collisionPlanes.data();
    const CollisionPlane* const planesEnd = planesBegin + system.GetState().collisionPlanes.size();
    const float radius = particleRadius;
    bool anyHit = false;
    size_t count = store.Count();
    // A particle is answered before the next is tested; a killed one's slot takes the last
    // particle, not answered yet, so every particle is tested at the position the step left.
    for (size_t i = from; i < count;)
    {
        const Vector3f x = store.position[i];
        const CollisionPlane* plane = planesBegin;
        float s = 0.0f;
        // The first plane within the radius is the one answered. The order of the plane list
        // decides when a particle touches several.
        for (; plane != planesEnd; ++plane)
        {
            s = Dot(plane->normal, x) + plane->distance;
            if (s <= radius)
                break;
        }
        if (plane == planesEnd)
        {
            ++i;
            continue;
        }
        anyHit = true;
        const Vector3f n = plane->normal;
        const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
        const float q = Dot(n, v);
        // Movement parallel to the plane has no crossing time, and the division below would be by
        // zero.
        if (q == 0.0f)
        {
            ++i;
            continue;
        }
        // Solves for the time at which the centre is exactly one radius from the plane. With s =
        // 0.1, radius 0.3 and q = -2, tau is -0.1: the contact lies 0.1 time units back along the
        // path.
        const float tau = -(s - radius) / q;
        CollisionResult result;
        result.normal = n;
        result.distance = plane->distance;
        result.colliderInstanceID = 0;
        result.bodyInstanceID = 0;
        if (!Answer(system, store, i, count, result, x, v, x + v * tau))
            ++i;
    }
    // Kills have only lowered the local count so far; this cuts the store down to the survivors.
    store.Resize(count);
    return anyHit;
}

void CollisionModule::ApplyCollisions(ParticleSystem& system, ParticleStore& store, size_t from, float dt,
                                      std::vector<CollisionResult>& results)
{
    size_t count = store.Count();
    for (size_t i = from; i < count;)
    {
        const CollisionResult result = results[i];
        if (result.distance == CollisionResult::kNoCollision)
        {
            ++i;
            continue;
        }
        const Vector3f n = result.normal;
        const float d = result.distance;
        const Vector3f x = store.position[i];
        const Vector3f v = store.velocity[i] + store.animatedVelocity[i];
        const Vector3f dv = v * dt;
        const float q = Dot(n, dv);
        const Vector3f before = x - dv;
        // A plane from a lengthened or cached ray counts only if the particle moves against its
        // normal. The negated form also rejects a not-a-number q.
        if (!result.rayHit && !(q < 0.0f))
        {
            ++i;
            continue;
        }
        // The fraction of the step at which the path meets the plane. With normal (0, 1, 0), d =
        // 0, a start at height 1 and a movement of -4, tau is 0.25.
        const float tau = -(Dot(n, before) + d) / q;
        // Outside 0 to 1 the plane was not crossed during this step. Direct hits skip the test
        // because their ray was the step's movement itself.
        if (!result.rayHit && !(tau >= 0.0f && tau <= 1.0f))
        {
            ++i;
            continue;
        }
        const Vector3f contact = before + dv * tau + n * kContactOffset;
        if (Answer(system, store, i, count, result, x, v, contact))
        {
            // The last particle moved into the killed one's slot: its result goes with it.
            results[i] = results[count];
            continue;
        }
        ++i;
    }
    store.Resize(count);
}
