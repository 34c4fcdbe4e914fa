/*
 * Checks spatial queries against distances worked out from plain geometry: rays, overlaps, capsule
 * casts and body sweeps, asked through the manager, a collider, a body or the raycast interface.
 * Masks hold one bit per layer, and an infinite distance asks for an unbounded query. List queries
 * return references to arrays that are used again, so a result has to be read before the next
 * query of its kind. The last two tests cast batches on a worker thread while the main thread
 * changes the world, and judge the worker's counts only after joining it.
 */
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Loading/ModuleInterfaces.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace
{
using QueryTest = PhysicsTest;

constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
// All bits are set but bit 2.
constexpr uint32_t kAllButLayer2 = 0xFFFFFFFBu;

// The builders return the collider and not the game object, because hits are compared by collider.
// The object is reached from there when its layer or body is needed.
class QueryScene : public QueryTest
{
protected:
    BoxCollider* MakeBox(const char* name, const Vector3f& position, const Vector3f& size, BodyKind kind = kStatic)
    {
        Vorta::GameObject* gameObject = MakeObject(name, position, kind);
        auto* box = Add<BoxCollider>(*gameObject, "BoxCollider");
        box->SetSize(size);
        return box;
    }
    SphereCollider* MakeSphere(const char* name, const Vector3f& position, float radius, BodyKind kind = kStatic)
    {
        Vorta::GameObject* gameObject = MakeObject(name, position, kind);
        auto* sphere = Add<SphereCollider>(*gameObject, "SphereCollider");
        sphere->SetRadius(radius);
        return sphere;
    }
};

TEST_F(QueryScene, RaysMeetSpheresBoxesAndCapsulesWhereTheClosedFormsSay)
{
    // The sphere's nearest point is at z = 9 and the box spans x = 4 to 6. The capsule, 3 high
    // with radius 0.5, has its end centres at y = -1 and 1.
    SphereCollider* sphere = MakeSphere("Sphere", Vector3f(0, 0, 10), 1.0F);
    BoxCollider* box = MakeBox("Box", Vector3f(5, 0, 0), Vector3f(2, 2, 2));
    Vorta::GameObject* capsuleObject = MakeObject("Capsule", Vector3f(0, 0, -8), kStatic);
    auto* capsule = Add<CapsuleCollider>(*capsuleObject, "CapsuleCollider");
    capsule->SetRadius(0.5F);
    capsule->SetHeight(3.0F);

    struct Case
    {
        Vector3f origin, direction;
        Collider* collider;
        // Measured in world units along the normalised direction, whatever length the direction
        // was given with.
        float distance;
        // The unit normal out of the surface. The ray at y = 1.4 passes 0.4 above the capsule's
        // end centre, so it enters sqrt(0.25 - 0.16) = 0.3 in front of the centre, 7.7 away. The
        // normal is (0, 0.4, 0.3) divided by the radius 0.5.
        Vector3f normal;
    } cases[] = {
        // Off the sphere's axis by 0.5: it enters at 10 - sqrt(1 - 0.25).
        {Vector3f(0, 0.5F, 0), Vector3f(0, 0, 1), sphere, 10.0F - std::sqrt(0.75F), Vector3f(0, 0.5F, -std::sqrt(0.75F))},
        // The direction's length does not matter.
        {Vector3f(0, 0.5F, 0), Vector3f(0, 0, 7), sphere, 10.0F - std::sqrt(0.75F), Vector3f(0, 0.5F, -std::sqrt(0.75F))},
        {Vector3f(0, 0.3F, 0.2F), Vector3f(1, 0, 0), box, 4.0F, Vector3f(-1, 0, 0)},
        // The capsule's straight part (end centres at y = +-1) and its end sphere at y = 1.4.
        {Vector3f(0, 0.9F, 0), Vector3f(0, 0, -1), capsule, 7.5F, Vector3f(0, 0, 1)},
        {Vector3f(0, 1.4F, 0), Vector3f(0, 0, -1), capsule, 8.0F - 0.3F, Vector3f(0, 0.8F, 0.6F)},
    };
    for (const Case& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(m_Manager->Raycast(Ray(c.origin, c.direction), kInfinity, hit, kAllLayers)) << c.distance;
        EXPECT_EQ(hit.collider, c.collider);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3F);
        // The direction is normalised here because one case gives it a length of 7.
        const Vector3f expectedPoint = c.origin + Normalize(c.direction) * c.distance;
        EXPECT_NEAR(Magnitude(hit.point - expectedPoint), 0.0F, 1e-3F);
        EXPECT_NEAR(Magnitude(hit.normal - c.normal), 0.0F, 1e-3F) << c.distance;
        // The yes-or-no form has to agree with the full one, both at unbounded length and just
        // short of the surface.
        EXPECT_TRUE(m_Manager->RaycastTest(Ray(c.origin, c.direction), kInfinity, kAllLayers));
        // Stopped short of the surface, the ray finds nothing.
        EXPECT_FALSE(m_Manager->Raycast(Ray(c.origin, c.direction), c.distance - 0.01F, hit, kAllLayers));
        EXPECT_FALSE(m_Manager->RaycastTest(Ray(c.origin, c.direction), c.distance - 0.01F, kAllLayers));
    }
}

TEST_F(QueryScene, TheLayerMaskSelectsColliderLayersAndLayerTwoNeedsItsBit)
{
    BoxCollider* box = MakeBox("Ignored", Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    box->GetGameObject()->SetLayer(2);
    RaycastHit hit;
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    // A mask without bit 2 hides the box from rays, checks and overlaps alike.
    EXPECT_FALSE(m_Manager->Raycast(ray, kInfinity, hit, kAllButLayer2));
    EXPECT_FALSE(m_Manager->CheckSphere(Vector3f(0, 0, 5), 1.0F, kAllButLayer2));
    EXPECT_TRUE(m_Manager->OverlapSphere(Vector3f(0, 0, 5), 1.0F, kAllButLayer2).empty());
    EXPECT_TRUE(m_Manager->Raycast(ray, kInfinity, hit, kAllLayers));
    // The bit of the collider's own layer is enough by itself.
    EXPECT_TRUE(m_Manager->CheckSphere(Vector3f(0, 0, 5), 1.0F, 1u << 2));
    ASSERT_EQ(m_Manager->OverlapSphere(Vector3f(0, 0, 5), 1.0F, kAllLayers).size(), 1u);
    EXPECT_EQ(m_Manager->OverlapSphere(Vector3f(0, 0, 5), 1.0F, kAllLayers)[0], box);
}

TEST_F(QueryScene, AnOverlapFindsShapesNotBoundsAndChecksAgree)
{
    SphereCollider* sphere = MakeSphere("Sphere", Vector3f(0, 0, 0), 1.0F);
    // Inside the sphere's bounding box, 1.47 from its centre: bounds touch, shapes do not.
    const Vector3f corner(0.85F, 0.85F, 0.85F);
    // The centres are 0.85 * sqrt(3) = 1.47 apart and the radii add up to 1.3, so a test by bounds
    // alone would wrongly report a hit.
    EXPECT_TRUE(m_Manager->OverlapSphere(corner, 0.3F, kAllLayers).empty());
    EXPECT_FALSE(m_Manager->CheckSphere(corner, 0.3F, kAllLayers));
    // The capsule leads away from the sphere, so its nearest point is still the corner.
    EXPECT_FALSE(m_Manager->CheckCapsule(corner, corner + Vector3f(1, 1, 1), 0.3F, kAllLayers));
    // Here the centres are 0.9 * sqrt(2) = 1.27 apart, just within 1.3.
    const std::vector<Collider*>& found = m_Manager->OverlapSphere(Vector3f(0.9F, 0.9F, 0), 0.3F, kAllLayers);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], sphere);
    EXPECT_TRUE(m_Manager->CheckSphere(Vector3f(0.9F, 0.9F, 0), 0.3F, kAllLayers));
    // The capsule's near end is 0.2 from the sphere's surface, less than its radius of 0.3.
    EXPECT_TRUE(m_Manager->CheckCapsule(Vector3f(3, 0, 0), Vector3f(1.2F, 0, 0), 0.3F, kAllLayers));

    // More shapes than the first room the query keeps for them.
    for (int i = 0; i < 100; ++i)
        MakeBox("Crowd", Vector3f(20.0F + static_cast<float>(i % 10), 0, static_cast<float>(i / 10)), Vector3f(0.5F, 0.5F, 0.5F));
    // The crowd fills x = 20 to 29 and z = 0 to 9. Its farthest centres are 4.5 * sqrt(2) = 6.4
    // from the query's centre, inside the radius of 8, while the first sphere is far outside. The
    // count is therefore exactly 100.
    EXPECT_EQ(m_Manager->OverlapSphere(Vector3f(24.5F, 0, 4.5F), 8.0F, kAllLayers).size(), 100u);
}

TEST_F(QueryScene, UnboundedCapsuleCastsSweepAMillionUnits)
{
    BoxCollider* near = MakeBox("Near", Vector3f(0, 0, 999000), Vector3f(2, 2, 2));
    // The sphere's surface begins at z = 1,000,999, past the end of a sweep of a million units. At
    // x = 3 it is also clear of the near box, which ends at x = 1.
    MakeSphere("Far", Vector3f(3, 0, 1001000), 1.0F);
    RaycastHit hit;
    // With both end points equal the capsule is a sphere.
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.5F, Vector3f(0, 0, 1), kInfinity, hit,
                                       kAllLayers));
    EXPECT_EQ(hit.collider, near);
    // The distance is the kit's fraction times 1e6: the surface is at 998,999, the sphere touches
    // half a unit before it.
    EXPECT_NEAR(hit.distance, 998998.5F, 1.0F);
    // A capsule cast gives no barycentric coordinates, and both are zero in the hit.
    EXPECT_EQ(hit.barycentric, Vector2f(0, 0));
    EXPECT_FALSE(m_Manager->CapsuleCast(Vector3f(3, 0, 0), Vector3f(3, 0, 0), 0.5F, Vector3f(0, 0, 1), kInfinity, hit,
                                        kAllLayers));
    // A ray is unbounded too: it reaches the far sphere.
    EXPECT_TRUE(m_Manager->RaycastTest(Ray(Vector3f(3, 0, 0), Vector3f(0, 0, 1)), kInfinity, kAllLayers));

    // A short cast measures the distance exactly: a capsule lying along x.
    BoxCollider* wall = MakeBox("Wall", Vector3f(0, 10, 0), Vector3f(10, 1, 10));
    ASSERT_TRUE(m_Manager->CapsuleCast(Vector3f(-1, 0, 0), Vector3f(1, 0, 0), 0.25F, Vector3f(0, 1, 0), 20.0F, hit,
                                       kAllLayers));
    EXPECT_EQ(hit.collider, wall);
    // The wall's lower face is at y = 9.5 and the capsule's side runs 0.25 ahead of its axis,
    // which leaves 9.25.
    EXPECT_NEAR(hit.distance, 9.5F - 0.25F, 1e-3F);
    // The normal points down, against the movement.
    EXPECT_NEAR(hit.normal.y, -1.0F, 1e-3F);
}

TEST_F(QueryScene, AllHitQueriesReuseTheirArraysAndCapsuleCastsStopAt128)
{
    for (int i = 0; i < 130; ++i)
        MakeBox("Row", Vector3f(0, 0, 2.0F + 2.0F * static_cast<float>(i)), Vector3f(1, 1, 1));
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    const std::vector<RaycastHit>& first = m_Manager->RaycastAll(ray, 10.5F, kAllLayers);
    // The front faces are at 1.5, 3.5, 5.5, 7.5 and 9.5. The next one, at 11.5, is beyond the 10.5
    // asked for.
    EXPECT_EQ(first.size(), 5u);
    const std::vector<RaycastHit>& second = m_Manager->RaycastAll(ray, 4.0F, kAllLayers);
    // Both references name the same array, so the second query has changed what the first one
    // shows: it now holds the two hits within 4 units.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.size(), 2u);
    // Rays have no limit of 128, and all 130 boxes are found.
    EXPECT_EQ(m_Manager->RaycastAll(ray, kInfinity, kAllLayers).size(), 130u);

    const std::vector<RaycastHit>& swept =
        m_Manager->CapsuleCastAll(Vector3f(0, 0, 0), Vector3f(0, 0.2F, 0), 0.1F, Vector3f(0, 0, 1), kInfinity, kAllLayers);
    // The sweep passes 130 boxes but keeps 128 hits. The test fixes the number only, not which
    // boxes are left out.
    ASSERT_EQ(swept.size(), 128u);
    for (const RaycastHit& hit : swept)
        EXPECT_NE(hit.collider, nullptr);
    // A sweep that meets nothing returns an empty array, without the hits of the one before.
    EXPECT_TRUE(m_Manager->CapsuleCastAll(Vector3f(5, 0, 0), Vector3f(5, 0, 0), 0.1F, Vector3f(0, 0, 1), kInfinity,
                                          kAllLayers)
                    .empty());
}

TEST_F(QueryScene, ANetSweptFromBehindGathersTheFishAtTheirDepths)
{
    // Fish-like sphere colliders around the net's axis (z), at several depths; one outside it.
    struct Fish
    {
        Vector3f position;
        float radius;
        // A fish is caught when its distance from the axis is less than both radii together. The
        // second has 1.5 against 2.5 + 0.5 = 3.0; the last has 4.0 against the same 3.0 and stays
        // free.
        bool caught;
    } fish[] = {
        {Vector3f(0, 0, 40), 1.0F, true},
        {Vector3f(1.5F, 0, 10), 0.5F, true},
        {Vector3f(0, -2.0F, 75), 1.0F, true},
        {Vector3f(4.0F, 0, 20), 0.5F, false},
    };
    std::vector<SphereCollider*> colliders;
    for (const Fish& f : fish)
        colliders.push_back(MakeSphere("Fish", f.position, f.radius, kKinematic));
    const float netRadius = 2.5F;
    // The sweep starts far behind every fish, so none of them touches the net at the start.
    const Vector3f start(0, 0, -3000);
    const std::vector<RaycastHit>& hits =
        m_Manager->CapsuleCastAll(start, start, netRadius, Vector3f(0, 0, 1), kInfinity, kAllLayers);
    size_t caught = 0;
    for (size_t i = 0; i < colliders.size(); ++i)
    {
        // The hits are searched by collider, so the test does not rely on their order.
        const RaycastHit* found = nullptr;
        for (const RaycastHit& hit : hits)
            if (hit.collider == colliders[i])
                found = &hit;
        EXPECT_EQ(found != nullptr, fish[i].caught) << i;
        if (found == nullptr)
            continue;
        ++caught;
        // The net's centre stops where the two spheres touch.
        const Vector3f& p = fish[i].position;
        const float reach = netRadius + fish[i].radius;
        // For the first fish the reach is 3.5, so the centres stop at z = 36.5, a distance of
        // 3036.5. For the second, sqrt(9 - 2.25) = 2.6 gives about 3007.4.
        const float expected = p.z - std::sqrt(reach * reach - p.x * p.x - p.y * p.y) - start.z;
        EXPECT_NEAR(found->distance, expected, 0.05F) << i;
    }
    // Equal counts rule out a hit on anything else and a fish reported twice.
    EXPECT_EQ(caught, hits.size());
}

TEST_F(QueryScene, TriggersAddedWhileRaysSkipTriggersAreInvisibleToRays)
{
    BoxCollider* before = MakeBox("Before", Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    before->SetIsTrigger(true);
    // The switch acts on triggers made from now on. The first box became a trigger earlier and is
    // still hit by rays below, while the second is not.
    m_Manager->SetRaycastsHitTriggers(false);
    BoxCollider* after = MakeBox("After", Vector3f(3, 0, 5), Vector3f(1, 1, 1));
    after->SetIsTrigger(true);
    RaycastHit hit;
    EXPECT_TRUE(m_Manager->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), kInfinity, hit, kAllLayers));
    EXPECT_FALSE(m_Manager->Raycast(Ray(Vector3f(3, 0, 0), Vector3f(0, 0, 1)), kInfinity, hit, kAllLayers));
    // Overlaps still see them.
    EXPECT_TRUE(m_Manager->CheckSphere(Vector3f(3, 0, 5), 0.2F, kAllLayers));
    // The manager is shared with later tests, so rays are set to hit triggers again.
    m_Manager->SetRaycastsHitTriggers(true);
}

TEST_F(QueryScene, AColliderRaycastSeesOnlyItsOwnShape)
{
    BoxCollider* front = MakeBox("Front", Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    BoxCollider* back = MakeBox("Back", Vector3f(0, 0, 50000), Vector3f(1, 1, 1));
    // A collider's own raycast takes no layer mask, so layer 2 must make no difference to it.
    back->GetGameObject()->SetLayer(2);
    RaycastHit hit;
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    // The front box stands on the same ray at z = 5, and the far box still reports its own
    // surface.
    ASSERT_TRUE(back->Raycast(ray, kInfinity, hit));
    EXPECT_EQ(hit.collider, back);
    EXPECT_NEAR(hit.distance, 49999.5F, 0.05F);
    // The limit of 1000 ends well before the surface at 49,999.5.
    EXPECT_FALSE(back->Raycast(ray, 1000.0F, hit));
    ASSERT_TRUE(front->Raycast(ray, 10.0F, hit));
    EXPECT_EQ(hit.collider, front);
    // A disabled collider answers its own raycast with no hit, even though the ray has not
    // changed.
    front->SetEnabled(false);
    EXPECT_FALSE(front->Raycast(ray, 10.0F, hit));
}

TEST_F(QueryScene, ABodySweepsItsShapesAgainstWhatItsLayerMeets)
{
    BoxCollider* mover = MakeBox("Mover", Vector3f(0, 0, 0), Vector3f(1, 1, 1), kDynamic);
    BoxCollider* wall = MakeBox("Wall", Vector3f(0, 0, 999000), Vector3f(4, 4, 2));
    // It spans x = 6 to 10, beside the path of the mover, and begins past a million units.
    MakeBox("Beyond", Vector3f(8, 0, 1001000), Vector3f(4, 4, 2));
    Rigidbody* body = BodyOf(*mover->GetGameObject());
    RaycastHit hit;
    ASSERT_TRUE(body->SweepTest(Vector3f(0, 0, 1), hit, kInfinity));
    EXPECT_EQ(hit.collider, wall);
    // The wall's face is at 998,999 and the mover's front runs 0.5 ahead of its centre, so it
    // travels 998,998.5.
    EXPECT_NEAR(hit.distance, 998998.5F, 1.0F);
    // One hit means that neither the box beyond nor the mover's own shape is counted.
    EXPECT_EQ(body->SweepTestAll(Vector3f(0, 0, 1), kInfinity).size(), 1u);

    // A layer that ignores the wall's layer sweeps through it.
    wall->GetGameObject()->SetLayer(9);
    // The mover is still on layer 0, so this pair decides the sweep, which takes no mask of its
    // own.
    m_Manager->IgnoreLayerCollision(0, 9, true);
    EXPECT_FALSE(body->SweepTest(Vector3f(0, 0, 1), hit, kInfinity));
    EXPECT_TRUE(body->SweepTestAll(Vector3f(0, 0, 1), kInfinity).empty());
    m_Manager->IgnoreLayerCollision(0, 9, false);
}

TEST_F(QueryScene, TheRaycastInterfaceNamesTheHitsByInstanceID)
{
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    BoxCollider* still = MakeBox("Still", Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    BoxCollider* moving = MakeBox("Moving", Vector3f(4, 0, 5), Vector3f(1, 1, 1), kKinematic);
    BoxCollider* trigger = MakeBox("Trigger", Vector3f(8, 0, 5), Vector3f(1, 1, 1));
    trigger->SetIsTrigger(true);
    Rigidbody* body = BodyOf(*moving->GetGameObject());

    RayHitRecord record;
    ASSERT_TRUE(raycast->Raycast(Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1)), 10.0F, kAllLayers, record));
    EXPECT_EQ(record.colliderInstanceID, still->GetInstanceID());
    // A collider without a rigid body gives its own ID in this field too. The kinematic box below
    // gives the ID of its body instead.
    EXPECT_EQ(record.rigidbodyOrColliderInstanceID, still->GetInstanceID());
    EXPECT_NEAR(record.point.z, 4.5F, 1e-4F);
    ASSERT_TRUE(raycast->Raycast(Ray(Vector3f(4, 0, 0), Vector3f(0, 0, 1)), 10.0F, kAllLayers, record));
    EXPECT_EQ(record.colliderInstanceID, moving->GetInstanceID());
    EXPECT_EQ(record.rigidbodyOrColliderInstanceID, body->GetInstanceID());
    // The box's face is at 4.5, just past the length of 4.
    EXPECT_FALSE(raycast->Raycast(Ray(Vector3f(4, 0, 0), Vector3f(0, 0, 1)), 4.0F, kAllLayers, record));

    const BatchedSegment segments[] = {
        {0, Vector3f(0, 0, 0), Vector3f(0, 0, 10)},
        // Zero length, inside the box: no record.
        {0, Vector3f(0, 0, 5), Vector3f(0, 0, 5)},
        // Only a trigger on its way.
        {0, Vector3f(8, 0, 0), Vector3f(8, 0, 10)},
        {0, Vector3f(4, 0, 10), Vector3f(4, 0, 0)},
        // Short of the box.
        {0, Vector3f(0, 0, 0), Vector3f(0, 0, 4)},
    };
    // There is room for one record per segment, the most these five could need.
    SegmentHitRecord records[5];
    // Only segments 0 and 3 count. The trigger, the segment of zero length and the one that ends
    // early give no record.
    ASSERT_EQ(raycast->BatchIntersect(segments, 5, records, kAllLayers, false), 2u);
    EXPECT_EQ(records[0].segmentIndex, 0);
    EXPECT_EQ(records[0].colliderInstanceID, still->GetInstanceID());
    EXPECT_NEAR(records[0].point.z, 4.5F, 1e-4F);
    EXPECT_NEAR(records[0].normal.z, -1.0F, 1e-4F);
    // Records are packed without gaps, so the second record belongs to segment 3. The index in the
    // record, not its place in the array, leads back to the segment.
    EXPECT_EQ(records[1].segmentIndex, 3);
    EXPECT_EQ(records[1].colliderInstanceID, moving->GetInstanceID());
    EXPECT_EQ(records[1].rigidbodyOrColliderInstanceID, body->GetInstanceID());
    // This segment runs from z = 10 towards 0 and so meets the far face, at 5 + 0.5.
    EXPECT_NEAR(records[1].point.z, 5.5F, 1e-4F);
    // Static only: the kinematic box is not a candidate.
    ASSERT_EQ(raycast->BatchIntersect(segments, 5, records, kAllLayers, true), 1u);
    EXPECT_EQ(records[0].segmentIndex, 0);
    // With bits 0 and 2 both clear, the boxes on layer 0 are no longer candidates.
    EXPECT_EQ(raycast->BatchIntersect(segments, 5, records, kAllButLayer2 & ~1u, false), 0u);
}

TEST_F(QueryScene, BatchRaysOnAWorkerNeverReadAShapeTheMainThreadReplaces)
{
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    // The floor covers x = -10 to 10, wider than the rays at -8 to 7, so no ray can pass beside
    // it.
    MakeBox("Floor", Vector3f(0, -1, 0), Vector3f(20, 1, 20));
    // These are shared by both threads and therefore atomic. The worker only counts, and the main
    // thread does the checking.
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    std::atomic<int> missed{0};
    std::thread worker([&] {
        BatchedSegment segments[16];
        for (int i = 0; i < 16; ++i)
            segments[i] = {0, Vector3f(static_cast<float>(i) - 8.0F, 5, 0), Vector3f(static_cast<float>(i) - 8.0F, -5, 0)};
        SegmentHitRecord records[16];
        while (!stop.load())
        {
            // Every segment reaches the floor, whatever stands on it meanwhile.
            if (raycast->BatchIntersect(segments, 16, records, kAllLayers, false) != 16)
                missed.fetch_add(1);
            batches.fetch_add(1);
        }
    });
    // Each round adds eight crates under the rays, steps, moves them and destroys them, so shapes
    // come and go while batches are running.
    for (int round = 0; round < 200; ++round)
    {
        std::vector<Vorta::GameObject*> made;
        for (int i = 0; i < 8; ++i)
            made.push_back(MakeBox("Crate", Vector3f(static_cast<float>(i) * 2.0F - 8.0F, 1, 0), Vector3f(1, 1, 1),
                                   i % 2 == 0 ? kDynamic : kStatic)
                               ->GetGameObject());
        Step();
        // This takes the crates away from the rays, which run at z = 0.
        for (Vorta::GameObject* gameObject : made)
            gameObject->GetTransform()->SetPosition(Vector3f(0, 2, 3));
        for (Vorta::GameObject* gameObject : made)
            DestroyGameObjectHierarchy(*gameObject);
    }
    stop.store(true);
    // The worker uses this function's local variables and the live scene, so it has to end before
    // either goes away.
    worker.join();
    // If no batch had run, a count of zero misses would prove nothing.
    EXPECT_GT(batches.load(), 0);
    EXPECT_EQ(missed.load(), 0);
}
// Each change rebuilds a body in the world, moves a static shape in the world's tree of bounds or
// makes the scene again, many times between steps, while a worker casts batches of rays down at
// x = -8 .. 7. Every ray meets the floor; the one at x = -4 meets the body standing there, never
// the floor under it.
TEST_F(QueryScene, BatchRaysOnAWorkerNeverSeeTheWorldHalfChanged)
{
    IRaycast* raycast = GetIRaycast();
    ASSERT_NE(raycast, nullptr);
    using Change = std::function<void(int count)>;
    // One prepared case: the change that the main thread repeats, and the ID of the body the ray
    // at x = -4 must meet. An ID of 0 means that only the number of hits is checked.
    struct Scene
    {
        Change change;
        int bodyID = 0;
    };
    struct Case
    {
        const char* name;
        bool boxFloor;
        // The number of hits that every batch must give, during a change as well as between
        // changes.
        size_t hits;
        std::function<Scene()> setUp;
    };
    // Holds what the current case made, so that it can be destroyed before the next one starts.
    std::vector<Vorta::GameObject*> made;
    // A body of two boxes, one of them on a child, over the ray at x = -4.
    auto makeBody = [&] {
        // The main box is centred at y = 2 and its child one unit higher. The child has no body of
        // its own, so both shapes belong to the crate's body.
        BoxCollider* box = MakeBox("Crate", Vector3f(-4, 2, 0), Vector3f(1, 1, 1), kDynamic);
        made.push_back(box->GetGameObject());
        Vorta::GameObject* child = MakeGameObject("Handle");
        child->GetTransform()->SetParent(box->GetGameObject()->GetTransform());
        child->GetTransform()->SetLocalPosition(Vector3f(0, 1, 0));
        Add<BoxCollider>(*child, "BoxCollider");
        return BodyOf(*box->GetGameObject());
    };
    // Wraps a change to the body's settings. The factor count % 3 runs through 0, 1 and 2, so
    // successive calls never pass the same value twice in a row. The lambda keeps its own copy of
    // the function because it outlives this call.
    auto onBody = [&](std::function<void(Rigidbody&, float)> apply) {
        Rigidbody* body = makeBody();
        return Scene{[body, apply](int count) { apply(*body, static_cast<float>(count % 3)); }, body->GetInstanceID()};
    };
    const Case cases[] = {
        {"mass", true, 16, [&] { return onBody([](Rigidbody& body, float k) { body.SetMass(1.0F + k); }); }},
        {"centre of mass", true, 16,
         [&] { return onBody([](Rigidbody& body, float k) { body.SetCenterOfMass(Vector3f(0, 0.1F * k, 0)); }); }},
        {"inertia tensor rotation", true, 16,
         [&] {
             return onBody([](Rigidbody& body, float k) {
                 body.SetInertiaTensorRotation(AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3F * k));
             });
         }},
        {"density", true, 16, [&] { return onBody([](Rigidbody& body, float k) { body.SetDensity(1.0F + k); }); }},
        {"child collider moved", true, 16,
         [&] {
             // The child moves sideways by 0, 0.2 or 0.4. The lower box stays in place, so the ray
             // at x = -4 meets the body either way.
             return onBody([](Rigidbody& body, float k) {
                 body.GetGameObject()->GetTransform()->GetChild(0)->SetLocalPosition(Vector3f(0.2F * k, 1, 0));
             });
         }},
        // The floor itself: a static capsule lying along x, moved to and fro under the rays.
        {"static capsule moved", false, 16,
         [&] {
             Vorta::GameObject* log = MakeObject("Log", Vector3f(0, -1, 0), kStatic);
             made.push_back(log);
             auto* capsule = Add<CapsuleCollider>(*log, "CapsuleCollider");
             // Lying along x with a height of 30, the capsule reaches from -15 to 15 and lies
             // under all 16 rays.
             capsule->SetDirection(0);
             capsule->SetHeight(30);
             // A short move each: the shape's leaf leaves the tree and comes back often.
             return Scene{[log](int count) {
                 // The capsule's axis switches between z = 0 and z = 0.5. The rays run at z =
                 // 0.25, so both places are equally far from them and both must be hit.
                 for (int i = 0; i < 10; ++i)
                     log->GetTransform()->SetPosition(Vector3f(0, -1, (count + i) % 2 == 0 ? 0.5F : 0.0F));
             }};
         }},
        {"scene emptied and made again", false, 0,
         [&] {
             // The box at z = 10 is out of reach of the rays, so the expected number of hits is 0.
             // Destroying it leaves the scene empty, which lets it be made again while the worker
             // is casting.
             return Scene{[this](int) {
                 DestroyGameObjectHierarchy(*MakeBox("Passing", Vector3f(0, 2, 10), Vector3f(1, 1, 1))->GetGameObject());
                 m_Manager->RecreateSceneIfEmpty();
             }};
         }},
    };
    for (const Case& c : cases)
    {
        // The capsule case brings its own floor. The last case must have none, as a floor would
        // keep the scene from being made again.
        if (c.boxFloor)
            made.push_back(MakeBox("Floor", Vector3f(0, -1, 0), Vector3f(20, 1, 20))->GetGameObject());
        const Scene scene = c.setUp();
        std::atomic<bool> stop{false};
        std::atomic<int> batches{0};
        std::atomic<int> wrong{0};
        std::thread worker([&] {
            BatchedSegment segments[16];
            for (int i = 0; i < 16; ++i)
                segments[i] = {0, Vector3f(static_cast<float>(i) - 8.0F, 5, 0.25F),
                               Vector3f(static_cast<float>(i) - 8.0F, -5, 0.25F)};
            SegmentHitRecord records[16];
            while (!stop.load())
            {
                const size_t found = raycast->BatchIntersect(segments, 16, records, kAllLayers, false);
                // All 16 segments must hit in the cases with a floor, so a missing one already
                // shows in the count.
                bool right = found == c.hits;
                // Segment 4 lies at x = 4 - 8 = -4, where the body stands. A floor hit there means
                // that the body was briefly missing from the world. The loop stops at the first
                // wrong record.
                for (size_t i = 0; i < found && right && scene.bodyID != 0; ++i)
                    right = records[i].segmentIndex != 4 || records[i].rigidbodyOrColliderInstanceID == scene.bodyID;
                if (!right)
                    wrong.fetch_add(1);
                batches.fetch_add(1);
            }
        });
        // The changes start only once the worker has finished a batch. Otherwise they could be
        // over before the thread began, and nothing would have been tested.
        while (batches.load() == 0)
            std::this_thread::yield();
        for (int round = 0; round < 300; ++round)
        {
            // The argument counts on without gaps from round to round, up to 6000 changes in a
            // case, with a step after every 20.
            for (int i = 0; i < 20; ++i)
                scene.change(round * 20 + i);
            Step();
        }
        stop.store(true);
        // The worker ends before the objects are destroyed. A batch cast during the cleanup would
        // miss them and be counted as wrong.
        worker.join();
        EXPECT_EQ(wrong.load(), 0) << c.name << " (" << batches.load() << " batches)";
        for (Vorta::GameObject* gameObject : made)
            DestroyGameObjectHierarchy(*gameObject);
        // The pointers are dead by now and must not be destroyed again after the next case.
        made.clear();
    }
}
} // namespace
