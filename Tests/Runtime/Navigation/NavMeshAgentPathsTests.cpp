// The agent's ready paths, its queries from its place, sampling along its path, and the off-mesh
// link it is carried over by a script: switched off and on, then completed.
#include "Runtime/Navigation/NavMeshHit.h"
#include "Runtime/Navigation/NavMeshPath.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Runtime/Navigation/OffMeshLinkData.h"
#include "Tests/Runtime/Navigation/NavAgentFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
// The grid's tile (1, 0) in slot 1: quad 0 below z = 5, quad 1 above, and polygon 2 the baked
// connection from (12, 0, 2) to (17, 0, 8), whose user value is 77.
const NavPolyRef kLowQuad = NavTest::Ref(1, 1, 0);
const NavPolyRef kHighQuad = NavTest::Ref(1, 1, 1);
const NavPolyRef kConnection = NavTest::Ref(1, 1, 2);

// Compares each axis on its own and does not stop the test, so one wrong point can report up to
// three failures. The label tells which of several points was off, since a failure inside this
// helper names the same lines for every caller.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5F) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5F) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5F) << what;
}

class NavMeshAgentPathsTest : public NavAgentLevelTest
{
protected:
    void SetUp() override
    {
        NavAgentLevelTest::SetUp();
        LoadLevel("grid_2x2.bin");
    }
    // Builds a path by hand, without a search, so a test can name a corridor no search would have
    // to return. The polygons must be listed in walking order and must fit the path's array.
    // Nothing here checks that source and target lie in the first and last polygon.
    static NavMeshPath PathOf(std::initializer_list<NavPolyRef> polygons, const Vector3f& source, const Vector3f& target,
                              int32_t status = NavMeshPath::kComplete)
    {
        NavMeshPath path;
        path.status = status;
        for (NavPolyRef ref : polygons)
            path.polygons[path.count++] = ref;
        path.source = source;
        path.target = target;
        return path;
    }
};

TEST_F(NavMeshAgentPathsTest, OutsideTheCrowdEachOperationLogsItsNameAndLeavesTheHitAlone)
{
    // The mesh has to go before the agent is made. Made first, the agent would join the crowd, and
    // the refusals below would not occur.
    m_Manager->UnloadNavMesh();
    // Takes the warning that joining without a mesh logs, which is not what this test counts.
    ObjectLog quiet;
    NavMeshAgent* agent = MakeAgent(Vector3f(2, 0, 2));
    ASSERT_FALSE(agent->InCrowd());
    // Every field holds a value other than zero, so even a call that merely cleared the hit would
    // show in the byte comparison below.
    NavMeshHit hit{Vector3f(1, 2, 3), Vector3f(0, 1, 0), 7.0F, 5, 1};
    const NavMeshHit untouched = hit;
    NavMeshPath path = PathOf({kLowQuad}, Vector3f(1, 0, 1), Vector3f(2, 0, 2));
    const struct
    {
        const char* name;
        // Each call checks its own neutral result: false, 0 or 0.0, or nothing for those that
        // return nothing. The loop can then check the message and the hit in the same way for all
        // of them.
        std::function<void()> call;
    } cases[] = {
        {"SetPath", [&] { EXPECT_FALSE(agent->SetPath(path)); }},
        {"CalculatePolygonPath", [&] { EXPECT_EQ(agent->CalculatePolygonPath(Vector3f(5, 0, 5), path), 0); }},
        {"DistanceToEdge", [&] { EXPECT_FALSE(agent->DistanceToEdge(hit)); }},
        {"Raycast", [&] { EXPECT_FALSE(agent->Raycast(Vector3f(5, 0, 5), hit)); }},
        {"SamplePathPosition", [&] { EXPECT_FALSE(agent->SamplePathPosition(~0u, 3.0F, hit)); }},
        {"CompleteOffMeshLink", [&] { agent->CompleteOffMeshLink(); }},
        {"SetLayerCost", [&] { agent->SetLayerCost(1, 2.0F); }},
        {"GetLayerCost", [&] { EXPECT_EQ(agent->GetLayerCost(1), 0.0F); }},
    };
    for (const auto& c : cases)
    {
        // A new log for each case, so that the count of one belongs to this call alone and a
        // message logged twice fails as well.
        ObjectLog log;
        c.call();
        EXPECT_EQ(log.Count(std::string("\"") + c.name +
                            "\" can only be called on an active agent that has been placed on a NavMesh."),
                  1)
            << c.name << ": " << log.Console();
        EXPECT_EQ(std::memcmp(&hit, &untouched, sizeof(hit)), 0) << c.name;
    }
    // These log nothing.
    ObjectLog silent;
    // Filled with a false count and a good status first, so that the invalid status and the count
    // of 0 below must come from the call itself.
    path.count = 3;
    path.status = NavMeshPath::kComplete;
    EXPECT_EQ(agent->CopyPathTo(path), NavMeshPath::kInvalid);
    EXPECT_EQ(path.count, 0);
    // Every field starts nonzero: a link that was left alone could not pass for one that was
    // cleared.
    OffMeshLinkData link{1, 1, 1, 1, Vector3f(1, 1, 1), Vector3f(1, 1, 1)};
    EXPECT_FALSE(agent->GetCurrentOffMeshLinkData(link));
    EXPECT_EQ(link.valid, 0);
    EXPECT_EQ(link.start, Vector3f(0, 0, 0));
    EXPECT_FALSE(agent->GetNextOffMeshLinkData(link));
    agent->ActivateCurrentOffMeshLink(false);
    EXPECT_TRUE(silent.Entries().empty()) << silent.Console();
}

TEST_F(NavMeshAgentPathsTest, AReadyPathIsTakenWhenTheAgentMayWalkItToItsEnd)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(11, 0, 1));
    ASSERT_TRUE(agent->InCrowd());
    // Gives the agent a destination of its own first, so the ready path has to replace something
    // rather than fill an empty agent.
    ASSERT_TRUE(agent->SetDestination(Vector3f(3, 0, 3)));
    const NavMeshPath walk = PathOf({kLowQuad, kHighQuad}, Vector3f(11, 0, 1), Vector3f(18, 0, 9));
    ASSERT_TRUE(agent->SetPath(walk));
    // The end is the path's own target, available at once; no frame has run since the path was
    // handed over.
    EXPECT_EQ(agent->GetPathEndPosition(), Vector3f(18, 0, 9));
    NavMeshPath copy;
    EXPECT_EQ(agent->CopyPathTo(copy), NavMeshPath::kComplete);
    EXPECT_EQ(copy.count, 2);
    EXPECT_EQ(copy.polygons[1], kHighQuad);
    EXPECT_EQ(copy.target, Vector3f(18, 0, 9));
    // The stamp is not among the things the copy fills in: it keeps the 0 that a new path starts
    // with.
    EXPECT_EQ(copy.stamp, 0u) << "left as it was";
    // One step of the crowd must not drop the path that was set by hand.
    Frame();
    EXPECT_TRUE(agent->HasPath());

    // Status 2: refused, but the agent's path is already gone.
    const NavMeshPath invalid = PathOf({kLowQuad, kHighQuad}, Vector3f(11, 0, 1), Vector3f(18, 0, 9), NavMeshPath::kInvalid);
    EXPECT_FALSE(agent->SetPath(invalid));
    EXPECT_FALSE(agent->HasPath());
    // The destination flag goes with the path, so a refused path also ends whatever the agent was
    // walking to before.
    EXPECT_EQ(agent->GetStateBits() & NavMeshAgent::kDestinationSet, 0);
    EXPECT_FALSE(agent->SetPath(PathOf({}, Vector3f(11, 0, 1), Vector3f(18, 0, 9))));

    // A polygon the agent may not enter cuts the corridor short of the path's end.
    m_Asset->GetTileMesh()->TileAtIndex(1)->polygons[1].flags = 1u << 4;
    // The upper quad now carries only bit 4, value 16, and the mask is 1. 16 & 1 is 0, so the
    // agent may not enter it.
    agent->SetWalkableMask(1u);
    EXPECT_FALSE(agent->SetPath(walk));
    // The refusal is judged by where the corridor ended: it did not reach the last polygon of the
    // path, although the path itself is marked complete.
    EXPECT_NE(CrowdAgent(*agent).corridor.GetLastPolygon(), kHighQuad);
}

TEST_F(NavMeshAgentPathsTest, QueriesStartAtTheCorridorStartAndPathsPriceLayersByTheProject)
{
    InstallLayers();
    NavMeshAgent* agent = MakeAgent(Vector3f(2, 0.5F, 3));
    ASSERT_TRUE(agent->InCrowd());
    NavMeshHit hit;
    // The agent was made at height 0.5 but is queried from the surface at height 0. The border x =
    // 0 is 2 away and the border z = 0 is 3 away, so the first one wins.
    ASSERT_TRUE(agent->DistanceToEdge(hit));
    EXPECT_EQ(hit.position, Vector3f(0, 0, 3)) << "the nearest border from (2, 0, 3)";
    EXPECT_FLOAT_EQ(hit.distance, 2.0F);
    // True means the ray was stopped: going from z = 3 towards z = -4 it leaves the mesh at z = 0.
    // The second ray reaches its end inside the mesh and returns false.
    ASSERT_TRUE(agent->Raycast(Vector3f(2, 0, -4), hit));
    EXPECT_NEAR(hit.position.z, 0.0F, 1e-5F);
    EXPECT_FALSE(agent->Raycast(Vector3f(8, 0, 3), hit));

    // The agent's own costs make the search avoid nothing: it prices with the project's.
    agent->SetLayerCost(0, 50.0F);
    NavMeshPath path;
    const int count = agent->CalculatePolygonPath(Vector3f(18, 0, 18), path);
    ASSERT_GT(count, 0);
    EXPECT_EQ(path.status, NavMeshPath::kComplete);
    // The path starts from the place on the surface, not from the transform's height of 0.5.
    EXPECT_EQ(path.source, Vector3f(2, 0, 3));
    NavMeshPath direct;
    // The same search asked of the mesh data directly, with an open filter. Equal counts and equal
    // polygons show that the cost of 50 set on the agent did not enter into it.
    EXPECT_EQ(m_Asset->CalculatePath(direct, Vector3f(2, 0, 3), Vector3f(18, 0, 18), NavTest::OpenFilter()), count);
    EXPECT_EQ(std::memcmp(direct.polygons, path.polygons, sizeof(NavPolyRef) * count), 0);
}

TEST_F(NavMeshAgentPathsTest, SamplingAlongThePathStopsAtTheDistanceAtAWallOrWhereTheMaskRefuses)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1, 0, 1));
    ASSERT_TRUE(agent->InCrowd());
    NavCrowdAgent& crowdAgent = CrowdAgent(*agent);
    // Two legs from the corridor start (1, 0, 1): 3 units to (4, 0, 1), then 4 to (4, 0, 5).
    auto setCorners = [&](std::initializer_list<Vector3f> corners) {
        crowdAgent.cornerCount = 0;
        for (const Vector3f& corner : corners)
        {
            std::memcpy(crowdAgent.cornerPoints[crowdAgent.cornerCount], corner.GetPtr(), sizeof(float) * 3);
            // Both arrays are filled at the same index, so the count goes up only in this second
            // write.
            crowdAgent.cornerPolygons[crowdAgent.cornerCount++] = NavTest::Ref(1, 0, 0);
        }
    };
    const struct
    {
        const char* what;
        // A list of this kind only points at its elements. They live as long as the table because
        // the table is initialized in place with braces; a row copied out and kept longer would
        // point at nothing.
        std::initializer_list<Vector3f> corners;
        uint32_t mask;
        float maxDistance;
        bool result;
        Vector3f position;
        // In the first row 3 units go to the first leg and the remaining 2 of 5 to the second,
        // which ends at (4, 0, 3) with the whole 5 as distance. In the last row 3 + 4 = 7 is less
        // than 9, so the path runs out first.
        float distance;
        int hit;
        // The expected mask of the hit: 1 where sampling ended inside a polygon or never left the
        // start, 0 where the result of a ray was handed on as it was.
        int32_t polygonMask;
    } cases[] = {
        {"two legs, cut in the second", {Vector3f(4, 0, 1), Vector3f(4, 0, 5)}, ~0u, 5.0F, false, Vector3f(4, 0, 3), 5.0F, 0, 1},
        {"distance 0", {Vector3f(4, 0, 1), Vector3f(4, 0, 5)}, ~0u, 0.0F, false, Vector3f(1, 0, 1), 0.0F, 0, 1},
        {"no corners", {}, ~0u, 5.0F, false, Vector3f(1, 0, 1), 0.0F, 0, 1},
        {"the mask refuses the start", {Vector3f(4, 0, 1)}, 1u << 3, 5.0F, true, Vector3f(1, 0, 1), 0.0F, 1, 1},
        // A leg out of the mesh meets its border 1 unit along it, after the first leg's 3.
        {"a wall on the second leg", {Vector3f(4, 0, 1), Vector3f(4, 0, -3)}, ~0u, 6.0F, true, Vector3f(4, 0, 0), 4.0F, 1, 0},
        // The hit as the last ray left it: distance from that ray's start.
        {"every corner passed", {Vector3f(4, 0, 1), Vector3f(4, 0, 5)}, ~0u, 9.0F, false, Vector3f(4, 0, 5), 4.0F, 0, 0},
    };
    for (const auto& c : cases)
    {
        setCorners(c.corners);
        // A new hit for each row, so nothing from the row before can satisfy the checks.
        NavMeshHit hit;
        EXPECT_EQ(agent->SamplePathPosition(c.mask, c.maxDistance, hit), c.result) << c.what;
        EXPECT_NEAR(hit.position.x, c.position.x, 1e-5F) << c.what;
        EXPECT_NEAR(hit.position.z, c.position.z, 1e-5F) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-5F) << c.what;
        EXPECT_EQ(hit.hit, c.hit) << c.what;
        EXPECT_EQ(hit.mask, c.polygonMask) << c.what;
    }
}

TEST_F(NavMeshAgentPathsTest, AScriptCarriesTheAgentOverABakedLinkItSwitchedOffAndOnAgain)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(11, 0, 1));
    ASSERT_TRUE(agent->InCrowd());
    // With automatic crossing on, the crowd would carry the agent over the link itself, and there
    // would be nothing for the script to complete.
    agent->SetAutoTraverseOffMeshLink(false);
    OffMeshLinkData link;
    EXPECT_FALSE(agent->GetNextOffMeshLinkData(link)) << "no connection on the corridor";
    EXPECT_EQ(link.valid, 0);

    ASSERT_TRUE(agent->SetPath(PathOf({kLowQuad, kConnection, kHighQuad}, Vector3f(11, 0, 1), Vector3f(18, 0, 9))));
    // The link is found by looking ahead in the corridor, while the agent still stands at (11, 0,
    // 1) and is not on it.
    ASSERT_TRUE(agent->GetNextOffMeshLinkData(link));
    EXPECT_EQ(link.valid, 1);
    EXPECT_EQ(link.activated, 1);
    // No component owns this connection yet, so the owner is the user value baked with it.
    EXPECT_EQ(link.owner, 77);
    ExpectNear(link.start, Vector3f(12, 0, 2), "next link start");
    ExpectNear(link.end, Vector3f(17, 0, 8), "next link end");
    int frame = 0;
    // Walks until the link is reached, with 60 frames as the limit so that an agent that never
    // arrives fails the next check instead of hanging the test.
    for (; frame < 60 && !agent->IsOnOffMeshLink(); ++frame)
        Frame();
    ASSERT_TRUE(agent->IsOnOffMeshLink()) << "reached the link";
    ASSERT_TRUE(agent->GetCurrentOffMeshLinkData(link));
    EXPECT_EQ(link.owner, 77);
    ExpectNear(link.start, Vector3f(12, 0, 2), "current link start");
    ExpectNear(link.end, Vector3f(17, 0, 8), "current link end");

    // Closed and reopened through the level's settings: no component owns the connection.
    auto isOpen = [&] {
        uint32_t owner = 0;
        uint16_t type = 0;
        bool open = false;
        // An EXPECT and not an ASSERT, because a fatal check returns without a value and cannot
        // stand in a function that returns one. If the lookup fails, the connection is reported as
        // closed.
        EXPECT_TRUE(m_Asset->GetTileMesh()->ConnectionInfo(kConnection, &owner, &type, &open));
        return open;
    };
    agent->ActivateCurrentOffMeshLink(false);
    EXPECT_FALSE(isOpen());
    agent->ActivateCurrentOffMeshLink(true);
    EXPECT_TRUE(isOpen());

    // Without the crowd's own traversal the agent stays on the link until the script completes it.
    for (int i = 0; i < 10; ++i)
        Frame();
    EXPECT_TRUE(agent->IsOnOffMeshLink());
    agent->CompleteOffMeshLink();
    EXPECT_FALSE(agent->IsOnOffMeshLink());
    // Completing puts the crowd agent at the far end at once; the transform is compared only after
    // the next frame.
    ExpectNear(Vector3f(CrowdAgent(*agent).position), Vector3f(17, 0, 8), "at the link end");
    Frame();
    EXPECT_EQ(agent->GetGameObject()->GetTransform()->GetPosition().z, CrowdAgent(*agent).position[2]);
    // Off the link, switching does nothing.
    agent->ActivateCurrentOffMeshLink(false);
    EXPECT_TRUE(isOpen());

    // A link component that owns the connection is switched through that component.
    Vorta::GameObject* linkObject = MakeGameObject("Link", false);
    m_GameObjects.push_back(linkObject);
    auto* owner = static_cast<OffMeshLink*>(AddComponentToGameObject(*linkObject, OffMeshLink::kClassID, nullptr, nullptr));
    // Set while the object is still inactive, so the component already knows its polygon when it
    // is activated.
    owner->SetDtPolyRef(kConnection);
    linkObject->Activate();
    owner->SetActivated(true);
    ASSERT_TRUE(isOpen());
    // The agent goes back to the near side before it gets the path. The order matters: warping
    // places it anew and sets its destination to the new place, which would undo a path set
    // earlier.
    ASSERT_TRUE(agent->Warp(Vector3f(11, 0, 1)));
    ASSERT_TRUE(agent->SetPath(PathOf({kLowQuad, kConnection, kHighQuad}, Vector3f(11, 0, 1), Vector3f(18, 0, 9))));
    for (int i = 0; i < 60 && !agent->IsOnOffMeshLink(); ++i)
        Frame();
    ASSERT_TRUE(agent->IsOnOffMeshLink()) << "back onto the link";
    ASSERT_TRUE(agent->GetCurrentOffMeshLinkData(link));
    // The same connection now reports the component's id in place of the baked 77.
    EXPECT_EQ(link.owner, owner->GetInstanceID());
    agent->ActivateCurrentOffMeshLink(false);
    // Both sides are checked, since the component's own switch and the state of the connection in
    // the mesh have to agree after each call.
    EXPECT_FALSE(owner->GetActivated());
    EXPECT_FALSE(isOpen());
    agent->ActivateCurrentOffMeshLink(true);
    EXPECT_TRUE(owner->GetActivated());
    EXPECT_TRUE(isOpen());
}
} // namespace
