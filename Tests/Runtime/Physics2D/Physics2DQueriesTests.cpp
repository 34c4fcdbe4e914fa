/*
 * Checks the queries of the physics manager: lines, rays, overlaps of points, circles and areas,
 * and 3D rays that pass through the depths of the colliders. The forms ending in All refill a
 * vector and return the count, while the others write into a caller's array up to its capacity.
 * Line and ray hits are expected in the order they are met, overlaps by rising depth, and Names
 * turns either result into object names so that a whole order can be compared at once. The last
 * test ties the two forms together by checking that a single result equals the first entry of the
 * full list.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Serves both as an open end of a depth range and as the distance of an unbounded ray.
constexpr float kNoDepthLimit = std::numeric_limits<float>::infinity();
// All bits of the mask are set, so it accepts whatever layer a collider is on.
constexpr int kAllLayers = -1;

class Physics2DQueriesTest : public Physics2DTest
{
protected:
    // A unit box collider on the ground body, centre (x, y), at depth z.
    BoxCollider2D* MakeBox(const char* name, float x, float y, float z = 0.0F)
    {
        Vorta::GameObject* gameObject = MakeGameObject(name);
        gameObject->GetTransform()->SetPosition(Vector3f(x, y, z));
        return Add<BoxCollider2D>(*gameObject, "BoxCollider2D");
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits)
    {
        std::vector<std::string> names;
        // Keeps order and repeats, so a collider listed twice would show up in the comparison.
        for (const RaycastHit2D& hit : hits)
            names.emplace_back(hit.collider->GetGameObject()->GetName());
        return names;
    }
    static std::vector<std::string> Names(const std::vector<Collider2D*>& colliders)
    {
        std::vector<std::string> names;
        for (Collider2D* collider : colliders)
            names.emplace_back(collider->GetGameObject()->GetName());
        return names;
    }
    static Physics2DManager& Manager() { return *GetPhysics2DManager(); }
};

TEST_F(Physics2DQueriesTest, ARayReportsItsFractionAsADistanceWhenUnbounded)
{
    MakeBox("Near", 3.5F, 0.0F);
    MakeBox("Far", 8.5F, 0.0F);
    std::vector<RaycastHit2D> hits;
    // The direction has length 2, but an unbounded ray still reports plain distance: the near
    // box's face is at 3.5 - 0.5 = 3, the far one's at 8.
    ASSERT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(2, 0), kNoDepthLimit, kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits),
              2);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Near", "Far"}));
    EXPECT_NEAR(hits[0].fraction, 3.0F, 1e-4F);
    EXPECT_NEAR(hits[1].fraction, 8.0F, 1e-3F);
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    // With a distance of 10 the same face lies at 3 / 10 = 0.3 of the ray. With 5 the ray ends
    // before the far box at 8.
    ASSERT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 10.0F, kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits), 2);
    EXPECT_NEAR(hits[0].fraction, 0.3F, 1e-5F);
    ASSERT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(1, 0), 5.0F, kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits), 1);
}

TEST_F(Physics2DQueriesTest, ALineStartingInsideReportsThatColliderFirstWithFractionZero)
{
    MakeBox("Start", 0.0F, 0.0F);
    MakeBox("Later", 3.0F, 0.0F);
    std::vector<RaycastHit2D> hits;
    // The line starts inside the first box, which spans -0.5 to 0.5. No face is crossed on the way
    // in, so the hit point is the start itself and the normal points back against the line.
    ASSERT_EQ(Manager().LinecastAll(Vector2f(0.2F, 0), Vector2f(5, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits), 2);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Start", "Later"}));
    EXPECT_EQ(hits[0].fraction, 0.0F);
    EXPECT_EQ(hits[0].point, Vector2f(0.2F, 0));
    EXPECT_EQ(hits[0].normal, Vector2f(-1, 0));
    // A zero-length line finds the colliders containing its point, with a zero normal.
    ASSERT_EQ(Manager().LinecastAll(Vector2f(0.2F, 0), Vector2f(0.2F, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits), 1);
    EXPECT_EQ(hits[0].normal, Vector2f(0, 0));
}

TEST_F(Physics2DQueriesTest, MasksDepthRangesAndTriggersFilterEveryQuery)
{
    // Along the line Deep comes before Trigger, but by depth (5 and 1) it comes after. This lets
    // one expected list serve both queries below, read backwards for the overlap.
    BoxCollider2D* deep = MakeBox("Deep", 2.0F, 0.0F, 5.0F);
    BoxCollider2D* trigger = MakeBox("Trigger", 4.0F, 0.0F, 1.0F);
    trigger->SetIsTrigger(true);
    deep->GetGameObject()->SetLayer(6);
    struct Case
    {
        const char* what;
        int mask;
        float minDepth;
        float maxDepth;
        bool hitTriggers;
        std::vector<std::string> found;
    };
    // Depth ranges include their ends, as 5..5 still finds the box at depth 5, and a reversed
    // range such as 10..0 works like 0..10. A mask with bit 6 cleared loses the one object on
    // layer 6.
    const Case cases[] = {
        {"everything", kAllLayers, -kNoDepthLimit, kNoDepthLimit, true, {"Deep", "Trigger"}},
        {"mask 0", 0, -kNoDepthLimit, kNoDepthLimit, true, {}},
        {"without layer 6", ~(1 << 6), -kNoDepthLimit, kNoDepthLimit, true, {"Trigger"}},
        {"depth 0..10", kAllLayers, 0.0F, 10.0F, true, {"Deep", "Trigger"}},
        {"depth 6..10", kAllLayers, 6.0F, 10.0F, true, {}},
        {"depth 10..0", kAllLayers, 10.0F, 0.0F, true, {"Deep", "Trigger"}},
        {"depth 5..5", kAllLayers, 5.0F, 5.0F, true, {"Deep"}},
        {"no triggers", kAllLayers, -kNoDepthLimit, kNoDepthLimit, false, {"Deep"}},
    };
    for (const Case& c : cases)
    {
        // Whether triggers are found is a project-wide setting rather than a query argument, so it
        // is set before both queries of a case.
        m_Settings->SetRaycastsHitTriggers(c.hitTriggers);
        std::vector<RaycastHit2D> hits;
        Manager().LinecastAll(Vector2f(0, 0), Vector2f(6, 0), c.mask, c.minDepth, c.maxDepth, hits);
        EXPECT_EQ(Names(hits), c.found) << c.what;
        std::vector<Collider2D*> colliders;
        Manager().OverlapAreaAll(Vector2f(0, -1), Vector2f(6, 1), c.mask, c.minDepth, c.maxDepth, colliders);
        // Overlaps come lowest depth first: the trigger (depth 1) before the deep box (depth 5).
        std::vector<std::string> byDepth(c.found.rbegin(), c.found.rend());
        EXPECT_EQ(Names(colliders), byDepth) << c.what;
    }
}

TEST_F(Physics2DQueriesTest, OverlapsListEachColliderOnceLowestDepthFirst)
{
    MakeBox("Back", 0.0F, 0.0F, 3.0F);
    MakeBox("Front", 0.2F, 0.0F, -2.0F);
    MakeBox("Middle", -0.2F, 0.0F, 1.0F);
    Vorta::GameObject* cup = MakeObject("Cup", Vector3f(0, 0, 0.5F), false);
    const Vector2f outline[] = {Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(1, 2),
                                Vector2f(1, -1), Vector2f(-1, -1), Vector2f(-1, 2), Vector2f(-2, 2)};
    Add<PolygonCollider2D>(*cup, "PolygonCollider2D")->SetPoints(outline, 8);
    std::vector<Collider2D*> colliders;
    // The point lies in the hollow of the cup, between the arms and above the base, so the cup is
    // missing from this list.
    Manager().OverlapPointAll(Vector2f(0, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, colliders);
    EXPECT_EQ(Names(colliders), (std::vector<std::string>{"Front", "Middle", "Back"}));
    // This circle reaches from y = -1.8 to -0.2 and meets the cup's base as well as the boxes,
    // whose bottoms are at -0.5. The cup consists of several fixtures but may appear only once, at
    // its depth of 0.5 between Front and Middle.
    Manager().OverlapCircleAll(Vector2f(0, -1.0F), 0.8F, kAllLayers, -kNoDepthLimit, kNoDepthLimit, colliders);
    EXPECT_EQ(Names(colliders), (std::vector<std::string>{"Front", "Cup", "Middle", "Back"}));
    // A radius of 0 is the point overlap.
    Manager().OverlapCircleAll(Vector2f(0, 0), 0.0F, kAllLayers, -kNoDepthLimit, kNoDepthLimit, colliders);
    EXPECT_EQ(colliders.size(), 3U);
    Collider2D* first = nullptr;
    // With room for one result, it has to be the one of lowest depth, not whichever collider is
    // found first.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, &first, 1), 1);
    EXPECT_EQ(first->GetGameObject()->GetName(), std::string("Front"));
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(50, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, &first, 1), 0);
}

TEST_F(Physics2DQueriesTest, BuffersReceiveTheFirstResultsAndNonFiniteInputFindsNothing)
{
    MakeBox("A", 2.0F, 0.0F);
    MakeBox("B", 4.0F, 0.0F);
    MakeBox("C", 6.0F, 0.0F);
    RaycastHit2D hits[2];
    // Three boxes lie on the line but the buffer holds two, so the count is 2 and the nearest two
    // are kept. A capacity of 0 gives 0.
    EXPECT_EQ(Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits, 2), 2);
    EXPECT_EQ(hits[1].collider->GetGameObject()->GetName(), std::string("B"));
    EXPECT_EQ(Manager().Linecast(Vector2f(0, 0), Vector2f(10, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, hits, 0), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<RaycastHit2D> found;
    std::vector<Collider2D*> colliders;
    EXPECT_EQ(Manager().LinecastAll(Vector2f(nan, 0), Vector2f(10, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, found), 0);
    // An infinite distance is allowed, but an infinite direction is not, and the query finds
    // nothing.
    EXPECT_EQ(Manager().RaycastAll(Vector2f(0, 0), Vector2f(kNoDepthLimit, 0), 5.0F, kAllLayers, -kNoDepthLimit, kNoDepthLimit,
                                   found),
              0);
    EXPECT_EQ(Manager().OverlapAreaAll(Vector2f(0, 0), Vector2f(kNoDepthLimit, 1), kAllLayers, -kNoDepthLimit, kNoDepthLimit,
                                       colliders),
              0);
    EXPECT_EQ(Manager().OverlapCircleAll(Vector2f(2, 0), nan, kAllLayers, -kNoDepthLimit, kNoDepthLimit, colliders), 0);
    // Both ends are finite here, but the difference between them, 6e38, is beyond the largest
    // float (about 3.4e38) and becomes infinite. Such a line finds nothing either.
    EXPECT_EQ(Manager().LinecastAll(Vector2f(-3e38F, 0), Vector2f(3e38F, 0), kAllLayers, -kNoDepthLimit, kNoDepthLimit, found),
              0);
}

TEST_F(Physics2DQueriesTest, ARayIntersectionMeetsCollidersInTheOrderItCrossesTheirDepths)
{
    MakeBox("Near", 0.0F, 0.0F, 1.0F);
    MakeBox("Far", 0.0F, 0.0F, 5.0F);
    MakeBox("Missed", 3.0F, 0.0F, 3.0F);
    std::vector<RaycastHit2D> hits;
    // The ray runs along z and tests each collider at its own depth: from -10 to the box at depth
    // 1 is a distance of 11. Missed spans x from 2.5 to 3.5 and is never near x = 0.1.
    Manager().GetRayIntersectionAll(Vector3f(0.1F, 0, -10), Vector3f(0, 0, 1), kNoDepthLimit, kAllLayers, hits);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Near", "Far"}));
    EXPECT_NEAR(hits[0].fraction, 11.0F, 1e-4F);
    // Coming from the other side the order turns round, and with a bounded ray the fraction is
    // again relative: 5 of 20.
    Manager().GetRayIntersectionAll(Vector3f(0.1F, 0, 10), Vector3f(0, 0, -1), 20.0F, kAllLayers, hits);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Far", "Near"}));
    EXPECT_NEAR(hits[0].fraction, 5.0F / 20.0F, 1e-5F);
    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0, 0, 0), Vector3f(1, 0, 0), kNoDepthLimit, kAllLayers, hits), 0)
        << "a ray that keeps its depth";
}
} // namespace

namespace
{
// The single-result forms stop at the nearest hit; what they answer must be the first entry of
// the full list, for rays that start inside colliders, cross overlapping ones, skip a layer or a
// depth range, or miss.
TEST_F(Physics2DQueriesTest, TheFirstResultIsTheFirstOfAllResults)
{
    // The boxes are at least 1 wide but only 0.7 apart, so neighbours overlap. Depths run through
    // 0 to 3, boxes 4 and 9 are on layer 3, and a row of circles lies below at depth 0.
    for (int i = 0; i < 12; ++i)
    {
        BoxCollider2D* box = MakeBox("Box", -3.0F + 0.7F * static_cast<float>(i), 0.3F * static_cast<float>(i % 3),
                                     static_cast<float>(i % 4));
        box->SetSize(Vector2f(1.0F + 0.1F * static_cast<float>(i % 2), 0.8F));
        if (i % 5 == 4)
            box->GetGameObject()->SetLayer(3);
        Vorta::GameObject* ring = MakeGameObject("Ring");
        ring->GetTransform()->SetPosition(Vector3f(-2.5F + 0.7F * static_cast<float>(i), -1.0F, 0.0F));
        Add<CircleCollider2D>(*ring, "CircleCollider2D")->SetRadius(0.45F);
    }
    struct Range
    {
        int mask;
        float minDepth, maxDepth;
    };
    // In turn: everything, all but layer 3, depths 1 to 2, and a reversed range that covers 0.5 to
    // 3.
    const Range ranges[] = {{kAllLayers, -kNoDepthLimit, kNoDepthLimit}, {~(1 << 3), -kNoDepthLimit, kNoDepthLimit},
                            {kAllLayers, 1.0F, 2.0F}, {kAllLayers, 3.0F, 0.5F}};
    int compared = 0;
    for (const Range& range : ranges)
        for (int ray = 0; ray < 40; ++ray)
        {
            // Origins move from x = -4 to 4.97 and sweep y from -1.5 to 1.11, so some start inside
            // a collider and others outside. Slopes vary from -0.45 to 0.45, and every third ray
            // is unbounded.
            const Vector2f origin(-4.0F + 0.23F * static_cast<float>(ray), -1.5F + 0.09F * static_cast<float>(ray % 30));
            const Vector2f direction(1.0F, 0.15F * static_cast<float>(ray % 7 - 3));
            const float distance = ray % 3 == 0 ? kNoDepthLimit : 6.0F;
            std::vector<RaycastHit2D> all;
            Manager().RaycastAll(origin, direction, distance, range.mask, range.minDepth, range.maxDepth, all);
            RaycastHit2D first;
            const int found =
                Manager().Raycast(origin, direction, distance, range.mask, range.minDepth, range.maxDepth, &first, 1);
            ASSERT_EQ(found, all.empty() ? 0 : 1) << "ray " << ray;
            // A ray without a hit ends its round here, so the line check further down runs just
            // for rays that hit something.
            if (found == 0)
                continue;
            ++compared;
            EXPECT_EQ(first.collider, all[0].collider) << "ray " << ray;
            // Exact equality is wanted: stopping early may save work but must not change the
            // numbers.
            EXPECT_EQ(first.fraction, all[0].fraction) << "ray " << ray;
            EXPECT_EQ(first.point, all[0].point) << "ray " << ray;
            EXPECT_EQ(first.normal, all[0].normal) << "ray " << ray;
            RaycastHit2D line;
            // The line covers four times the direction, a different length from the ray's, so it
            // can meet fewer colliders or none.
            const Vector2f end(origin.x + 4.0F * direction.x, origin.y + 4.0F * direction.y);
            std::vector<RaycastHit2D> lineAll;
            Manager().LinecastAll(origin, end, range.mask, range.minDepth, range.maxDepth, lineAll);
            ASSERT_EQ(Manager().Linecast(origin, end, range.mask, range.minDepth, range.maxDepth, &line, 1),
                      lineAll.empty() ? 0 : 1);
            if (!lineAll.empty())
                EXPECT_EQ(line.collider, lineAll[0].collider) << "line " << ray;
        }
    // The table reached hits, including ones that start inside.
    EXPECT_GT(compared, 60);
}
} // namespace
