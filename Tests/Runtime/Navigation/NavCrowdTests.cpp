/*
 * Steps a crowd of agents over small tile meshes and checks where they go, who gives way, how path
 * requests queue up and which inputs are refused. A test loads a mesh, attaches a crowd to it,
 * adds agents and submits targets, then calls Update in steps of a thirtieth of a second and reads
 * the agents' records in between. MakeCrowd, Walker and WalkTwo supply that set-up. TwinCrowds
 * feeds the same agents to a crowd with workers and to one without, so that their records can be
 * compared byte for byte. The crowd works on a mesh it is only lent, so the mesh is declared
 * first.
 */
#include "Runtime/Core/JobScheduler.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Tests/Runtime/Navigation/NavTestFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace NavTest;

// Maximum speed 3 at acceleration 8 means full speed after 3 / 8 = 0.375 s, about 12 frames of a
// thirtieth. Tests lean on these numbers, so changing a default here shifts the speeds and gaps
// they expect.
NavCrowdAgentParams Walker(float radius = 0.3f)
{
    NavCrowdAgentParams params{};
    params.radius = radius;
    params.height = 2.0f;
    params.maxAcceleration = 8.0f;
    params.maxSpeed = 3.0f;
    params.priority = 50;
    params.updateFlags = 1 | 2 | 4;
    params.avoidanceType = 0;
    params.areaMask = 0xFFFFFFFFu;
    return params;
}

// Returns null when either step fails, so a caller that tests the pointer has a crowd ready for
// agents. Init comes before AttachMesh. The mesh is passed as a plain pointer and stays the
// caller's: the tests declare it before the crowd, so the crowd is destroyed first.
std::unique_ptr<NavCrowd> MakeCrowd(const NavTileMesh* mesh, int capacity)
{
    auto crowd = std::make_unique<NavCrowd>();
    // 100 is the number of path search iterations an update may spend, which the stale path test
    // counts on.
    if (!crowd->Init(capacity, 100) || !crowd->AttachMesh(mesh, 1.0f))
        return nullptr;
    return crowd;
}

TEST(NavCrowd, AgentsAreAddedOnTheMeshAndTheCapacityDoubles)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 4);
    ASSERT_NE(crowd, nullptr);
    // Far from any polygon: refused, and the slot stays free.
    int index = 7;
    // The index starts at 7 so that the -1 written on refusal is seen.
    const float far[3] = {50, 0, 50};
    EXPECT_FALSE(crowd->AddAgent(index, far, Walker()));
    EXPECT_EQ(index, -1);
    std::vector<int> indices;
    for (int i = 0; i < 9; ++i)
    {
        const float at[3] = {1.0f + i, 0.3f, 2.0f};
        ASSERT_TRUE(crowd->AddAgent(index, at, Walker())) << i;
        indices.push_back(index);
        EXPECT_EQ(crowd->GetAgent(index)->position[1], 0.0f) << "placed on the surface";
    }
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    // The fifth agent doubles 4 to 8 and the ninth doubles 8 to 16.
    EXPECT_EQ(crowd->GetAgentCapacity(), 16);
    EXPECT_FLOAT_EQ(crowd->GetAgent(3)->position[0], 4.0f) << "existing agents keep their slots";
    int removed = 2;
    crowd->RemoveAgent(removed);
    EXPECT_EQ(removed, -1);
    // A refused add must not use up the slot just freed, or the next add would not get 2.
    ASSERT_TRUE(crowd->AddAgent(index, far + 0, Walker()) == false);
    const float again[3] = {3, 0, 3};
    ASSERT_TRUE(crowd->AddAgent(index, again, Walker()));
    EXPECT_EQ(index, 2) << "a removed slot is the next one taken";
}

TEST(NavCrowd, AnUpdateWithNoActiveAgentDoesNothing)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 4);
    int index = -1;
    const float at[3] = {2, 0, 2}, target[3] = {18, 0, 18};
    ASSERT_TRUE(crowd->AddAgent(index, at, Walker()));
    ASSERT_TRUE(crowd->SubmitTarget(index, Ref(1, 3, 1), target));
    const int slot = index;
    crowd->RemoveAgent(index);
    // The queue still holds the removed agent's request; an update without active agents returns
    // before it reaches the queue or the grid.
    crowd->Update(1.0f / 30);
    EXPECT_EQ(crowd->GetMoveRequestCount(), 1) << "the request was not processed";
    EXPECT_EQ(crowd->GetGrid()->GetItemCount(), 0) << "the grid was not filled";
    (void)slot;
}

// A partition is made only for 50 agents or more: 120 / 50 rounds down to 2, while 49 still make
// one partition, not none.
TEST(NavCrowd, APartitionTakesFiftyAgentsOrMore)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    JobScheduler scheduler(2);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 128);
    crowd->SetJobScheduler(&scheduler);
    int index = -1;
    for (int i = 0; i < 120; ++i)
    {
        // Twelve columns by ten rows, x 0.5 to 18.1 and z 0.5 to 17.6, which keeps them on the
        // grid mesh.
        const float at[3] = {0.5f + (i % 12) * 1.6f, 0, 0.5f + (i / 12) * 1.9f};
        ASSERT_TRUE(crowd->AddAgent(index, at, Walker(0.2f))) << i;
    }
    crowd->Update(1.0f / 30);
    EXPECT_EQ(crowd->PartitionCount(), 2);
    for (int i = 49; i < 120; ++i)
    {
        // RemoveAgent sets its argument to -1, so it gets a copy; passing i itself would restart
        // the loop at 0.
        int gone = i;
        crowd->RemoveAgent(gone);
    }
    crowd->Update(1.0f / 30);
    EXPECT_EQ(crowd->GetActiveAgentCount(), 49);
    EXPECT_EQ(crowd->PartitionCount(), 1);
}

TEST(NavCrowd, ATargetWhileTheQueueIsFullWaitsItsTurn)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 16);
    int index = -1;
    for (int i = 0; i < 9; ++i)
    {
        const float at[3] = {1.0f + 2 * (i % 5), 0, 1.0f + 2 * (i / 5)};
        ASSERT_TRUE(crowd->AddAgent(index, at, Walker()));
        const float target[3] = {18, 0, 18};
        ASSERT_TRUE(crowd->SubmitTarget(index, Ref(1, 3, 1), target));
    }
    crowd->Update(1.0f / 30);
    int pending = 0;
    for (int i = 0; i < crowd->GetMoveRequestCount(); ++i)
        pending += crowd->GetMoveRequests()[i].state == kNavRequestPending;
    // Eight of the nine requests were taken up by the first update; the ninth is kept rather than
    // dropped.
    EXPECT_EQ(pending, 1);
    for (int frame = 0; frame < 5; ++frame)
        crowd->Update(1.0f / 30);
    EXPECT_EQ(crowd->GetMoveRequestCount(), 0) << "every request done";
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(crowd->GetAgent(i)->corridor.GetLastPolygon(), Ref(1, 3, 1)) << i;
}

TEST(NavCrowd, AgentsReachTheirTargetsAndStopOnThem)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 16);
    std::vector<std::pair<int, std::vector<float>>> walkers;
    const float starts[4][3] = {{2, 0, 2}, {18, 0, 2}, {2, 0, 18}, {18, 0, 18}};
    const float targets[4][3] = {{17, 0, 17}, {3, 0, 16}, {16, 0, 3}, {3, 0, 3}};
    // Used only to turn the target points into a polygon and a point on it, which SubmitTarget
    // needs; the crowd is stepped without it.
    NavPathQuery* query = NavPathQuery::Create(mesh.get(), 0);
    for (int i = 0; i < 4; ++i)
    {
        int index = -1;
        ASSERT_TRUE(crowd->AddAgent(index, starts[i], Walker()));
        NavPolyRef ref = 0;
        float point[3];
        const float extents[3] = {1, 1, 1};
        query->NearestPolygon(targets[i], extents, OpenFilter(), &ref, point);
        ASSERT_NE(ref, 0u);
        ASSERT_TRUE(crowd->SubmitTarget(index, ref, point));
    }
    NavPathQuery::Destroy(query);
    // 20 seconds. The longest way is (2, 2) to (17, 17), about 21.2 units, or some 7 seconds at
    // full speed.
    for (int frame = 0; frame < 600; ++frame)
    {
        crowd->Update(1.0f / 30);
        for (int i = 0; i < 4; ++i)
        {
            const float* v = crowd->GetAgent(i)->velocity;
            // Checked in each frame, so a short burst above the maximum cannot hide behind the end
            // result; the slack is only for rounding.
            ASSERT_LE(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 3.0f + 1e-4f) << "frame " << frame;
        }
    }
    for (int i = 0; i < 4; ++i)
    {
        const NavCrowdAgent& agent = *crowd->GetAgent(i);
        EXPECT_LT(std::hypot(agent.position[0] - targets[i][0], agent.position[2] - targets[i][2]), agent.params.radius)
            << i;
        EXPECT_EQ(agent.velocity[0], 0.0f) << "stopped on arrival";
        EXPECT_LT(agent.remainingDistance, agent.params.radius) << i;
    }
}

TEST(NavCrowd, PriorityDecidesWhoMakesWayAndCoincidentAgentsPartSideways)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 4);
    int important = -1, other = -1;
    NavCrowdAgentParams high = Walker();
    high.priority = 99;
    // 0.4 apart with radii of 0.3 each: they overlap by 0.2 from the start, so the first update
    // has to part them.
    const float a[3] = {5, 0, 5}, b[3] = {5.4f, 0, 5};
    ASSERT_TRUE(crowd->AddAgent(important, a, high));
    ASSERT_TRUE(crowd->AddAgent(other, b, Walker()));
    crowd->Update(1.0f / 30);
    // An agent takes no notice of a neighbour of lower priority, so only the one with 50 lists the
    // other.
    EXPECT_EQ(crowd->GetAgent(important)->neighbourCount, 0);
    ASSERT_EQ(crowd->GetAgent(other)->neighbourCount, 1);
    EXPECT_EQ(crowd->GetAgent(other)->neighbours[0].key, 0.0f) << "touching";
    // The more important one is not pushed; the other takes the whole push.
    EXPECT_FLOAT_EQ(crowd->GetAgent(important)->position[0], 5);
    EXPECT_GT(crowd->GetAgent(other)->position[0], 5.4f);

    // Two at one point, both heading +x: apart across their way, in opposite directions.
    std::unique_ptr<NavCrowd> pair = MakeCrowd(mesh.get(), 4);
    int first = -1, second = -1;
    const float at[3] = {5, 0, 5}, target[3] = {15, 0, 5};
    // With both at one point there is no direction from one to the other to push along, so their
    // heading has to supply it.
    ASSERT_TRUE(pair->AddAgent(first, at, Walker()));
    ASSERT_TRUE(pair->AddAgent(second, at, Walker()));
    for (int agent : {first, second})
        ASSERT_TRUE(pair->SubmitTarget(agent, Ref(1, 1, 0), target));
    for (int frame = 0; frame < 3; ++frame)
        pair->Update(1.0f / 30);
    const float* p0 = pair->GetAgent(first)->position;
    const float* p1 = pair->GetAgent(second)->position;
    // The first goes to low z and the second to high z; were both to pick the same side, they
    // would stay on top of each other.
    EXPECT_LT(p0[2], 5.0f);
    EXPECT_GT(p1[2], 5.0f);
}

TEST(NavCrowd, AHaltedAgentSlowsAtItsAcceleration)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 4);
    int index = -1;
    const float at[3] = {2, 0, 3}, target[3] = {18, 0, 4};
    ASSERT_TRUE(crowd->AddAgent(index, at, Walker()));
    ASSERT_TRUE(crowd->SubmitTarget(index, Ref(1, 1, 0), target));
    for (int frame = 0; frame < 30; ++frame)
        crowd->Update(1.0f / 30);
    // Points into the agent's record, so the second reading below sees the velocity after the
    // braking update, while the speed in the next line is a copied number.
    const float* v = crowd->GetAgent(index)->velocity;
    const float before = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    ASSERT_NEAR(before, 3.0f, 1e-3) << "at full speed";
    crowd->HoldAgent(index);
    crowd->Update(1.0f / 30);
    EXPECT_EQ(crowd->GetAgent(index)->desiredSpeed, 0.0f);
    // One step takes off 8 / 30 = 0.267, so 3 falls to about 2.733 instead of to 0.
    EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[2] * v[2]), before - 8.0f / 30, 1e-4);
}

TEST(NavCrowd, OneAgentAtATimeTakesAnOffMeshLink)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 4);
    const float linkStart[3] = {2, 0, 2}, linkEnd[3] = {7, 0, 8};
    const NavPolyRef link = mesh->AddRuntimeConnection(linkStart, linkEnd, 0, 1, 1);
    ASSERT_NE(link, 0u);
    int first = -1, second = -1;
    // The first starts 0.42 from the link's start and the second 1.34, which settles who arrives
    // first.
    const float a[3] = {2.3f, 0, 2.3f}, b[3] = {3.2f, 0, 2.6f};
    ASSERT_TRUE(crowd->AddAgent(first, a, Walker()));
    ASSERT_TRUE(crowd->AddAgent(second, b, Walker()));
    const float target[3] = {7.5f, 0, 8.5f};
    for (int agent : {first, second})
    {
        // Walking costs far more than the link: both paths take it.
        crowd->SetAgentAreaCost(agent, 0, 100);
        ASSERT_TRUE(crowd->SubmitTarget(agent, Ref(1, 0, 1), target));
    }
    bool waited = false;
    bool bothLinked = false;
    int firstOnLink = -1, secondOnLink = -1;
    for (int frame = 0; frame < 150; ++frame)
    {
        crowd->Update(1.0f / 30);
        const NavCrowdAgent& one = *crowd->GetAgent(first);
        const NavCrowdAgent& two = *crowd->GetAgent(second);
        // Gathered over the whole run, so a single frame with both on the link fails the test.
        bothLinked = bothLinked || (one.state == kNavAgentOnLink && two.state == kNavAgentOnLink);
        if (one.state == kNavAgentOnLink && firstOnLink < 0)
            firstOnLink = frame;
        if (two.state == kNavAgentOnLink && secondOnLink < 0)
            secondOnLink = frame;
        // The two states have to coincide in one frame: the link is busy and the second stands
        // still at its start.
        if (one.state == kNavAgentOnLink && two.state == kNavAgentAtLink)
        {
            waited = true;
            EXPECT_EQ(two.desiredSpeed, 0.0f);
            EXPECT_TRUE(crowd->IsLinkBusy(link));
        }
    }
    EXPECT_FALSE(bothLinked);
    EXPECT_TRUE(waited) << "the second waited at the link while the first was on it";
    // Needed before the next check: had the first never been on the link, its -1 would let that
    // comparison pass.
    EXPECT_GE(firstOnLink, 0);
    EXPECT_GT(secondOnLink, firstOnLink);
    // Two agents of radius 0.3 cannot both stand on the one target; 0.7 leaves room for them to
    // stand 0.6 apart.
    for (int agent : {first, second})
        EXPECT_LT(std::hypot(crowd->GetAgent(agent)->position[0] - 7.5f, crowd->GetAgent(agent)->position[2] - 8.5f),
                  0.7f)
            << agent;
}

TEST(NavCrowd, AClosedPolygonInvalidatesThePathOnlyUpToTheLookAhead)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 4);
    int index = -1;
    const float at[3] = {2, 0, 3}, target[3] = {18, 0, 4};
    ASSERT_TRUE(crowd->AddAgent(index, at, Walker()));
    ASSERT_TRUE(crowd->SubmitTarget(index, Ref(1, 1, 0), target));
    crowd->Update(1.0f / 30);
    // Refers to the live record, so the flags read below are those of the latest update.
    const NavCrowdAgent& agent = *crowd->GetAgent(index);
    ASSERT_EQ(agent.corridor.GetCount(), 3);
    ASSERT_TRUE(agent.corridor.GetFlags() & NavPathCorridor::kValid);
    // The line runs straight: the only corner is the end, which has no polygon, so the look-ahead
    // is the second corridor polygon. A closed polygon past it changes nothing; at it, the path
    // is invalid.
    ASSERT_EQ(agent.cornerPolygons[0], 0u);
    // The filter is the agent's own and is changed in place. With includeMask 1, a polygon whose
    // flags are 2 shares no bit with it and is closed.
    NavQueryFilter* filter = crowd->GetAgentFilter(index);
    filter->includeMask = 1;
    // Third in the corridor and past the look-ahead, so the path stays valid.
    mesh->TileAtIndex(1)->polygons[0].flags = 2;
    crowd->Update(1.0f / 30);
    EXPECT_TRUE(agent.corridor.GetFlags() & NavPathCorridor::kValid);
    // Second in the corridor, which is the look-ahead itself.
    mesh->TileAtIndex(0)->polygons[1].flags = 2;
    crowd->Update(1.0f / 30);
    EXPECT_FALSE(agent.corridor.GetFlags() & NavPathCorridor::kValid);
}

TEST(NavCrowd, APathSearchedWhileTheMeshChangedIsStale)
{
    MeshPtr maze(NavTileMesh::Create());
    const std::vector<uint8_t> set = Fixture("maze.bin");
    ASSERT_EQ(maze->InitializeFromTileSet(set.data(), set.size()), kNavSuccess);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(maze.get(), 4);
    ASSERT_NE(crowd, nullptr);
    int index = -1;
    const float at[3] = {0.6f, 0, 0.6f}, end[3] = {0.6f, 0, 9.4f};
    ASSERT_TRUE(crowd->AddAgent(index, at, Walker(0.2f)));
    // Through all 256 cells: three updates of 100 iterations.
    const NavPolyRef last = (1u << 8) | (0u << 6) | 56u;
    // The single update that follows spends 100 of the 256 iterations needed, so the search is
    // still open when the stamp moves.
    ASSERT_TRUE(crowd->SubmitTarget(index, last, end));
    crowd->Update(1.0f / 30);
    // Connections change while the search runs (the maze's tiles are full: no room for a run-time
    // connection's index, so the stamp is advanced as a change would).
    ++maze->changeStamp;
    for (int frame = 0; frame < 3; ++frame)
        crowd->Update(1.0f / 30);
    const NavCrowdAgent& agent = *crowd->GetAgent(index);
    // The finished path is still delivered to the agent; it is marked stale instead of being
    // thrown away.
    EXPECT_EQ(agent.corridor.GetLastPolygon(), last);
    EXPECT_TRUE(agent.corridor.IsStale());
}

TEST(NavCrowd, ACrowdWithDistinctTargetsReachesThemWithoutPilingUp)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    std::unique_ptr<NavCrowd> crowd = MakeCrowd(mesh.get(), 64);
    NavPathQuery* query = NavPathQuery::Create(mesh.get(), 0);
    constexpr int kWalkers = 40;
    std::vector<std::vector<float>> targets;
    for (int i = 0; i < kWalkers; ++i)
    {
        // Starts on a grid of 8 x 5, targets on the same grid turned round: every path crosses
        // the middle.
        const float at[3] = {1.5f + (i % 8) * 2.4f, 0, 1.5f + (i / 8) * 4.0f};
        // Agent 0 starts at (1.5, 1.5) and goes to the place of agent 39, (18.3, 17.5), which goes
        // the other way.
        const int j = kWalkers - 1 - i;
        const std::vector<float> target = {1.5f + (j % 8) * 2.4f, 0, 1.5f + (j / 8) * 4.0f};
        int index = -1;
        ASSERT_TRUE(crowd->AddAgent(index, at, Walker(0.25f)));
        NavPolyRef ref = 0;
        float point[3];
        const float extents[3] = {1, 1, 1};
        query->NearestPolygon(target.data(), extents, OpenFilter(), &ref, point);
        ASSERT_TRUE(crowd->SubmitTarget(index, ref, point));
        targets.push_back(target);
    }
    NavPathQuery::Destroy(query);
    float worstOverlap = 0;
    for (int frame = 0; frame < 900; ++frame)
    {
        crowd->Update(1.0f / 30);
        for (int i = 0; i < kWalkers; ++i)
        {
            const NavCrowdAgent& a = *crowd->GetAgent(i);
            ASSERT_LE(std::sqrt(a.velocity[0] * a.velocity[0] + a.velocity[2] * a.velocity[2]), 3.0f + 1e-4f);
            for (int j = i + 1; j < kWalkers; ++j)
            {
                const NavCrowdAgent& b = *crowd->GetAgent(j);
                // 0.5 is the sum of two radii of 0.25. Agents that stand apart give a negative
                // value, which the running maximum from 0 ignores.
                const float overlap =
                    0.5f - std::hypot(a.position[0] - b.position[0], a.position[2] - b.position[2]);
                worstOverlap = std::fmax(worstOverlap, overlap);
            }
        }
    }
    // Collisions are resolved softly: agents may press into each other a little (0.05 seen),
    // never pile up.
    EXPECT_LT(worstOverlap, 0.1f);
    for (int i = 0; i < kWalkers; ++i)
    {
        const NavCrowdAgent& agent = *crowd->GetAgent(i);
        EXPECT_LT(std::hypot(agent.position[0] - targets[i][0], agent.position[2] - targets[i][2]), agent.params.radius)
            << i;
    }
}

// One crowd on no workers and one on eight, each on a grid of its own, given the same agents.
struct TwinCrowds
{
    // Members are built in the order declared below, meshes and workers before the crowds, and
    // destroyed in reverse, so the crowds are gone before what they point to. A mesh that failed
    // to load leaves its crowd null, which Ready reports.
    explicit TwinCrowds(int capacity)
        : meshA(LoadGrid()), meshB(LoadGrid()), workers(8),
          single(meshA != nullptr ? MakeCrowd(meshA.get(), capacity) : nullptr),
          parallel(meshB != nullptr ? MakeCrowd(meshB.get(), capacity) : nullptr)
    {
        // Only this crowd gets the scheduler; the other stays without workers as the yardstick.
        if (parallel != nullptr)
            parallel->SetJobScheduler(&workers);
    }
    bool Ready() const { return single != nullptr && parallel != nullptr; }

    MeshPtr meshA, meshB;
    JobScheduler workers;
    std::unique_ptr<NavCrowd> single, parallel;
};

TEST(NavCrowd, ResultsDoNotDependOnThePartitionCount)
{
    // Room for 128 while 200 agents are added: both crowds also grow on the way, and the results
    // must still agree.
    TwinCrowds twins(128);
    ASSERT_TRUE(twins.Ready());
    NavCrowd* single = twins.single.get();
    NavCrowd* parallel = twins.parallel.get();
    std::mt19937 random(1230);
    NavPathQuery* query = NavPathQuery::Create(twins.meshA.get(), 0);
    for (int i = 0; i < 200; ++i)
    {
        const float at[3] = {0.5f + (i % 20) * 0.95f, 0, 0.5f + (i / 20) * 1.9f};
        // Drawn once per agent, outside the loop over the crowds, so both get the same target. The
        // braces fix the order of the two draws.
        float target[3] = {float(random() % 1900) / 100.0f + 0.5f, 0, float(random() % 1900) / 100.0f + 0.5f};
        NavPolyRef ref = 0;
        float point[3];
        const float extents[3] = {1, 1, 1};
        // Asked of the first mesh only; its references fit the second as well, because both meshes
        // come from the same loader.
        query->NearestPolygon(target, extents, OpenFilter(), &ref, point);
        for (NavCrowd* crowd : {single, parallel})
        {
            int index = -1;
            ASSERT_TRUE(crowd->AddAgent(index, at, Walker(0.2f)));
            ASSERT_TRUE(crowd->SubmitTarget(index, ref, point));
        }
    }
    NavPathQuery::Destroy(query);
    int partitions = 0;
    for (int frame = 0; frame < 120; ++frame)
    {
        single->Update(1.0f / 30);
        parallel->Update(1.0f / 30);
        partitions = parallel->PartitionCount();
        for (int i = 0; i < 200; ++i)
        {
            const NavCrowdAgent& a = *single->GetAgent(i);
            const NavCrowdAgent& b = *parallel->GetAgent(i);
            // Bytes are compared, not values within a tolerance: work split over threads must give
            // the very same floats.
            ASSERT_EQ(memcmp(a.position, b.position, sizeof(a.position)), 0) << "frame " << frame << " agent " << i;
            ASSERT_EQ(memcmp(a.velocity, b.velocity, sizeof(a.velocity)), 0) << "frame " << frame << " agent " << i;
            ASSERT_EQ(a.cornerCount, b.cornerCount);
        }
    }
    EXPECT_EQ(single->PartitionCount(), 1);
    EXPECT_EQ(partitions, 4);
}

// The fields of an agent's record a frame writes (the corridor's own buffer is compared by its
// polygons).
bool SameRecord(const NavCrowdAgent& a, const NavCrowdAgent& b)
{
    // Takes arrays by reference, so sizeof covers the whole array. Comparing bytes is strict: 0
    // and -0 differ, while identical NaNs agree.
    const auto same = [](const auto& x, const auto& y) { return memcmp(&x, &y, sizeof(x)) == 0; };
    // The corridor counts are compared before the polygons, and the chain stops at the first
    // difference, so memcmp does not read past the shorter list.
    return same(a.position, b.position) && same(a.velocity, b.velocity) &&
           same(a.desiredVelocity, b.desiredVelocity) && same(a.plannedVelocity, b.plannedVelocity) &&
           same(a.measuredVelocity, b.measuredVelocity) && same(a.displacement, b.displacement) &&
           same(a.remainingDistance, b.remainingDistance) && same(a.desiredSpeed, b.desiredSpeed) &&
           a.state == b.state && a.braking == b.braking && a.neighbourCount == b.neighbourCount &&
           a.cornerCount == b.cornerCount && same(a.cornerPoints, b.cornerPoints) &&
           same(a.cornerFlags, b.cornerFlags) && same(a.cornerPolygons, b.cornerPolygons) &&
           a.corridor.GetCount() == b.corridor.GetCount() &&
           memcmp(a.corridor.GetPolygons(), b.corridor.GetPolygons(),
                  sizeof(NavPolyRef) * static_cast<size_t>(a.corridor.GetCount())) == 0;
}

// 240 agents on a lattice over the grid, each sent to another lattice point: on no workers and on
// eight (four partitions) the records agree every frame, no integrated velocity exceeds the
// maximum speed, agents press into one another by less than 0.15 (0.12 seen; the sum of two radii
// is 0.5), and every agent ends within its radius of its target.
TEST(NavCrowd, TwoHundredFortyAgentsReachDistinctTargetsAlikeOnNoWorkersAndOnEight)
{
    TwinCrowds twins(256);
    ASSERT_TRUE(twins.Ready());
    NavCrowd* single = twins.single.get();
    NavCrowd* parallel = twins.parallel.get();
    NavPathQuery* query = NavPathQuery::Create(twins.meshA.get(), 0);
    constexpr int kWalkers = 240;
    // Sixteen columns by fifteen rows at 1.24: point 97 is column 1, row 6, at (1.94, 8.14), and
    // is the target of agent 1. Agent 0 is sent to its own start.
    const auto latticePoint = [](int i) {
        return std::vector<float>{0.7f + (i % 16) * 1.24f, 0, 0.7f + (i / 16) * 1.24f};
    };
    std::vector<std::vector<float>> targets;
    for (int i = 0; i < kWalkers; ++i)
    {
        // 97 is prime to 240: every lattice point is one agent's target.
        const std::vector<float> at = latticePoint(i), target = latticePoint(i * 97 % kWalkers);
        NavPolyRef ref = 0;
        float point[3];
        const float extents[3] = {1, 1, 1};
        query->NearestPolygon(target.data(), extents, OpenFilter(), &ref, point);
        for (NavCrowd* crowd : {single, parallel})
        {
            int index = -1;
            ASSERT_TRUE(crowd->AddAgent(index, at.data(), Walker(0.25f)));
            ASSERT_TRUE(crowd->SubmitTarget(index, ref, point));
        }
        targets.push_back(target);
    }
    NavPathQuery::Destroy(query);
    float worstOverlap = 0, worstSpeed = 0;
    for (int frame = 0; frame < 600; ++frame)
    {
        single->Update(1.0f / 30);
        parallel->Update(1.0f / 30);
        // 240 / 50 rounds down to 4, although there are eight workers. Checked so that the
        // comparison below really sets one partition against several.
        ASSERT_EQ(parallel->PartitionCount(), 4);
        for (int i = 0; i < kWalkers; ++i)
        {
            const NavCrowdAgent& a = *single->GetAgent(i);
            // Once the records agree, the speed and overlap measured on the single crowd hold for
            // both.
            ASSERT_TRUE(SameRecord(a, *parallel->GetAgent(i))) << "frame " << frame << " agent " << i;
            worstSpeed = std::fmax(worstSpeed, std::sqrt(a.velocity[0] * a.velocity[0] + a.velocity[1] * a.velocity[1] + a.velocity[2] * a.velocity[2]));
            for (int j = i + 1; j < kWalkers; ++j)
            {
                const NavCrowdAgent& b = *single->GetAgent(j);
                // Positive when two agents overlap in plan; j starts past i, so a pair is measured
                // once.
                worstOverlap = std::fmax(worstOverlap, a.params.radius + b.params.radius -
                                                           std::hypot(a.position[0] - b.position[0],
                                                                      a.position[2] - b.position[2]));
            }
        }
    }
    EXPECT_LE(worstSpeed, 3.0f + 1e-4f);
    EXPECT_LT(worstOverlap, 0.15f);
    for (int i = 0; i < kWalkers; ++i)
    {
        const NavCrowdAgent& agent = *single->GetAgent(i);
        EXPECT_LT(std::hypot(agent.position[0] - targets[i][0], agent.position[2] - targets[i][2]), agent.params.radius)
            << i;
    }
}
} // namespace

// Two agents walking side by side toward a shared target, so that one bad value in either would
// reach the other through avoidance and collisions.
struct WalkingPair
{
    // Null marks a pair that could not be set up, which is what the callers test.
    std::unique_ptr<NavCrowd> crowd;
    int first = -1;
    int second = -1;
};

WalkingPair WalkTwo(const NavTileMesh* mesh)
{
    WalkingPair pair;
    pair.crowd = MakeCrowd(mesh, 4);
    // 0.7 apart with radii adding up to 0.6, so they start with a gap of only 0.1.
    const float a[3] = {5, 0, 5}, b[3] = {5, 0, 5.7f}, target[3] = {15, 0, 5};
    if (pair.crowd == nullptr || !pair.crowd->AddAgent(pair.first, a, Walker()) ||
        !pair.crowd->AddAgent(pair.second, b, Walker()))
        return WalkingPair{};
    pair.crowd->SubmitTarget(pair.first, Ref(1, 1, 0), target);
    pair.crowd->SubmitTarget(pair.second, Ref(1, 1, 0), target);
    return pair;
}

bool AgentIsFinite(const NavCrowdAgent& agent)
{
    for (const float* v : {agent.position, agent.velocity, agent.desiredVelocity, agent.measuredVelocity})
        for (int k = 0; k < 3; ++k)
            if (!std::isfinite(v[k]))
                return false;
    return true;
}

// Ten calls with NaN and both infinities, 30 runs in all. Each call must be refused, leave the
// settings and the agent count alone, and let the pair go on walking with finite numbers.
TEST(NavCrowd, NonFiniteTargetsPlacesAndSettingsAreRefusedAndTheCrowdStaysFinite)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // True means the call accepted the bad value, which the test takes as a failure. The
        // lambdas capture nothing, so they convert to plain function pointers.
        bool (*call)(NavCrowd& crowd, int agent, float bad);
    };
    const Case cases[] = {
        {"SubmitTarget",
         [](NavCrowd& crowd, int agent, float bad) {
             const float target[3] = {12, bad, 6};
             return crowd.SubmitTarget(agent, Ref(1, 1, 0), target);
         }},
        {"ShiftTarget",
         [](NavCrowd& crowd, int agent, float bad) {
             const float target[3] = {bad, 0, 6};
             return crowd.ShiftTarget(agent, Ref(1, 1, 0), target);
         }},
        {"PlaceAgent",
         [](NavCrowd& crowd, int agent, float bad) {
             const float at[3] = {6, 0, bad};
             return crowd.PlaceAgent(agent, at);
         }},
        {"MoveAgent",
         [](NavCrowd& crowd, int agent, float bad) {
             const float at[3] = {bad, 0, 5};
             return crowd.MoveAgent(agent, at);
         }},
        {"SetAgentParams radius and speed",
         [](NavCrowd& crowd, int agent, float bad) {
             NavCrowdAgentParams params = Walker();
             params.radius = bad;
             params.maxSpeed = bad;
             return crowd.SetAgentParams(agent, params);
         }},
        {"SetAgentParams height",
         [](NavCrowd& crowd, int agent, float bad) {
             NavCrowdAgentParams params = Walker();
             params.height = bad;
             return crowd.SetAgentParams(agent, params);
         }},
        {"SetAgentParams acceleration",
         [](NavCrowd& crowd, int agent, float bad) {
             NavCrowdAgentParams params = Walker();
             params.maxAcceleration = bad;
             return crowd.SetAgentParams(agent, params);
         }},
        {"AddAgent radius and speed",
         [](NavCrowd& crowd, int, float bad) {
             NavCrowdAgentParams params = Walker();
             params.radius = bad;
             params.maxSpeed = bad;
             const float at[3] = {5.6f, 0, 5.3f};
             int index = 3;
             const bool added = crowd.AddAgent(index, at, params);
             // Also true when the index was not reset, so the one expected false covers both the
             // refusal and the -1.
             return added || index != -1;
         }},
        {"AddAgent acceleration",
         [](NavCrowd& crowd, int, float bad) {
             NavCrowdAgentParams params = Walker();
             params.maxAcceleration = bad;
             const float at[3] = {5.6f, 0, 5.3f};
             int index = -1;
             return crowd.AddAgent(index, at, params);
         }},
        {"Update",
         [](NavCrowd& crowd, int, float bad) { return crowd.Update(bad); }},
    };
    for (const Case& c : cases)
        for (float bad : {nan, inf, -inf})
        {
            // A new crowd for each value, so that damage done by one cannot carry over to the
            // next.
            WalkingPair pair = WalkTwo(mesh.get());
            ASSERT_NE(pair.crowd, nullptr);
            NavCrowd& crowd = *pair.crowd;
            for (int frame = 0; frame < 5; ++frame)
                ASSERT_TRUE(crowd.Update(1.0f / 30));
            const NavCrowdAgentParams before = crowd.GetAgent(pair.first)->params;
            EXPECT_FALSE(c.call(crowd, pair.first, bad)) << c.name << " with " << bad;
            EXPECT_EQ(std::memcmp(&crowd.GetAgent(pair.first)->params, &before, sizeof(before)), 0)
                << c.name << " with " << bad << ": the settings are kept";
            EXPECT_EQ(crowd.GetActiveAgentCount(), 2) << c.name << " with " << bad;
            for (int frame = 0; frame < 60; ++frame)
                crowd.Update(1.0f / 30);
            for (int agent : {pair.first, pair.second})
                EXPECT_TRUE(AgentIsFinite(*crowd.GetAgent(agent))) << c.name << " with " << bad << ", agent " << agent;
            // From x = 5, two seconds at up to 3 units per second reach well past 8, as long as
            // the old target is still followed.
            EXPECT_GT(crowd.GetAgent(pair.first)->position[0], 8.0f) << c.name << " with " << bad << ": still walking";
        }
}

TEST(NavCrowd, ANegativeTimeStepIsRefusedAndAZeroStepMovesNothing)
{
    MeshPtr mesh = LoadGrid();
    ASSERT_NE(mesh, nullptr);
    WalkingPair pair = WalkTwo(mesh.get());
    ASSERT_NE(pair.crowd, nullptr);
    NavCrowd& crowd = *pair.crowd;
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_TRUE(crowd.Update(1.0f / 30));
    const float x = crowd.GetAgent(pair.first)->position[0];
    EXPECT_FALSE(crowd.Update(-1.0f / 30));
    EXPECT_EQ(crowd.GetAgent(pair.first)->position[0], x) << "a refused step moves nothing";
    // Unlike a negative step, zero is accepted and returns true, yet nothing may move.
    EXPECT_TRUE(crowd.Update(0.0f));
    EXPECT_EQ(crowd.GetAgent(pair.first)->position[0], x);
    // A velocity measured by dividing a move by the step would be 0 / 0 here, which is NaN.
    for (int agent : {pair.first, pair.second})
        EXPECT_TRUE(AgentIsFinite(*crowd.GetAgent(agent))) << "agent " << agent << " after a zero step";
}
