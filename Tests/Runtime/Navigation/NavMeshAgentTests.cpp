// The agent component in the crowd of the level's settings: joining, its parameter clamps and
// crowd record, destinations, the per-frame hold and transform write-back, the heading turn, its
// refusals of non-finite input, and the manager's list of agents.
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/NavMeshObstacle.h"
#include "Runtime/Navigation/OffMeshLink.h"
#include "Tests/Runtime/Loading/TransferTestSupport.h"
#include "Tests/Runtime/Navigation/NavAgentFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// Also the value the agent itself gives for "unknown": the heading before the first turn, and the
// destination and remaining distance outside the crowd.
constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");
// The tail shared by the refusals; a test puts the quoted name of the operation in front of it.
const char* const kNotInCrowd = "can only be called on an active agent that has been placed on a NavMesh.";

class NavMeshAgentTest : public NavAgentLevelTest
{
protected:
    void SetUp() override
    {
        NavAgentLevelTest::SetUp();
        LoadLevel("grid_2x2.bin");
    }
};

TEST_F(NavMeshAgentTest, AnAgentJoinsTheCrowdOnTheSurfaceAndDefaultsToTheFieldTable)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.4F, 3.0F));
    ASSERT_TRUE(agent->InCrowd());
    // The first agent of a new level takes the first place in the manager's list.
    EXPECT_EQ(agent->GetManagerIndex(), 0);
    EXPECT_EQ(agent->GetRadius(), 0.5F);
    EXPECT_EQ(agent->GetHeight(), 2.0F);
    EXPECT_EQ(agent->GetSpeed(), 3.5F);
    EXPECT_EQ(agent->GetAngularSpeed(), 120.0F);
    EXPECT_EQ(agent->GetAcceleration(), 8.0F);
    EXPECT_EQ(agent->GetAvoidancePriority(), 50);
    EXPECT_EQ(agent->GetObstacleAvoidanceType(), 4);
    // Compared as a whole and not bit by bit, so a new agent must have no destination, stop or
    // hold flag set either.
    EXPECT_EQ(agent->GetStateBits(), NavMeshAgent::kUpdatePosition | NavMeshAgent::kUpdateRotation);
    // The crowd stands the base point on the surface, where the destination fields start.
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), Vector3f(2.0F, 0.0F, 3.0F));
    EXPECT_EQ(agent->GetDestination(), Vector3f(2.0F, 0.0F, 3.0F));
    EXPECT_EQ(agent->GetRequestedDestination(), Vector3f(2.0F, 0.0F, 3.0F));
    const NavCrowdAgentParams& params = CrowdAgent(*agent).params;
    // The crowd counts priority the other way round: 99 - 50 = 49.
    EXPECT_EQ(params.priority, 49);
    // All three bits are on by default. The table of parameter pushes below shows which is which:
    // without avoidance 2 and 4 remain, and without link crossing and braking just 1 remains.
    EXPECT_EQ(params.updateFlags, 1 | 2 | 4);
    EXPECT_EQ(params.areaMask, 0xFFFFFFFFu);
}

TEST_F(NavMeshAgentTest, WithoutAMeshTheAgentWarnsOnJoiningAndRefusesDestinations)
{
    m_Manager->UnloadNavMesh();
    ObjectLog log;
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F));
    EXPECT_TRUE(log.Contains("Failed to create agent because there is no valid NavMesh")) << log.Console();
    EXPECT_FALSE(agent->InCrowd());
    EXPECT_FALSE(agent->SetDestination(Vector3f(5.0F, 0.0F, 5.0F)));
    EXPECT_TRUE(log.Contains(std::string("\"SetDestination\" ") + kNotInCrowd));
    // Outside the crowd there is no destination to give, so infinity stands for it on every axis,
    // and for the remaining distance too.
    EXPECT_EQ(agent->GetDestination(), Vector3f(kInf, kInf, kInf));
    EXPECT_EQ(agent->GetRemainingDistance(), kInf);
    // The getters fall back without a message; the path end is the agent's own place.
    ObjectLog quiet;
    EXPECT_EQ(agent->GetPathEndPosition(), Vector3f(2.0F, 0.0F, 3.0F));
    EXPECT_EQ(agent->GetNextPosition(), Vector3f(2.0F, 0.0F, 3.0F));
    EXPECT_EQ(agent->GetSteeringTarget(), Vector3f(2.0F, 0.0F, 3.0F));
    EXPECT_EQ(agent->GetVelocity(), Vector3f(0.0F, 0.0F, 0.0F));
    EXPECT_EQ(agent->GetPathStatus(), NavMeshAgent::kPathInvalid);
    EXPECT_FALSE(agent->HasPath());
    EXPECT_TRUE(quiet.Entries().empty()) << quiet.Console();

    // Far from the mesh: the other warning.
    m_Manager->LoadNavMesh(m_Asset->GetTileMesh(), nullptr);
    // The agent stayed in the manager's list while there was no mesh, so loading one is enough to
    // place it; nobody has to enable it again.
    EXPECT_TRUE(agent->InCrowd()) << "re-added when the mesh arrives";
    ObjectLog far;
    // The mesh is loaded at this point, so the refusal can only be about the distance.
    MakeAgent(Vector3f(60.0F, 0.0F, 60.0F), "Far");
    EXPECT_TRUE(far.Contains("Failed to create agent because it is not close enough to the NavMesh")) << far.Console();
}

TEST_F(NavMeshAgentTest, ParameterPushesClampTheFieldsAndFillTheCrowdRecord)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F));
    ASSERT_TRUE(agent->InCrowd());
    // Each row sets one thing and checks it twice: what the agent then keeps in its field, and
    // what it hands to the crowd. The two differ where the value is converted, as a priority of
    // 150 is kept as 99 and handed over as 99 - 99 = 0.
    const struct Case
    {
        const char* what;
        std::function<void(NavMeshAgent&)> set;
        std::function<float(const NavMeshAgent&)> field;
        // Not-a-number ends at the lower bound of its field: 0 for the speeds and the
        // acceleration, 1e-5 for radius and height, which may not become zero.
        float stored;
        std::function<float(const NavCrowdAgentParams&)> param;
        // The crowd record has no angular speed to compare, so that row checks the acceleration
        // instead: it must still be the default of 8 after the push.
        float handed;
    } cases[] = {
        {"priority 150", [](NavMeshAgent& a) { a.SetAvoidancePriority(150); },
         [](const NavMeshAgent& a) { return float(a.GetAvoidancePriority()); }, 99.0F,
         [](const NavCrowdAgentParams& p) { return float(p.priority); }, 0.0F},
        {"priority -5", [](NavMeshAgent& a) { a.SetAvoidancePriority(-5); },
         [](const NavMeshAgent& a) { return float(a.GetAvoidancePriority()); }, 0.0F,
         [](const NavCrowdAgentParams& p) { return float(p.priority); }, 99.0F},
        {"speed -1", [](NavMeshAgent& a) { a.SetSpeed(-1.0F); }, [](const NavMeshAgent& a) { return a.GetSpeed(); },
         0.0F, [](const NavCrowdAgentParams& p) { return p.maxSpeed; }, 0.0F},
        {"speed 2e15", [](NavMeshAgent& a) { a.SetSpeed(2e15F); }, [](const NavMeshAgent& a) { return a.GetSpeed(); },
         1e15F, [](const NavCrowdAgentParams& p) { return p.maxSpeed; }, 1e15F},
        {"speed NaN", [](NavMeshAgent& a) { a.SetSpeed(kNaN); }, [](const NavMeshAgent& a) { return a.GetSpeed(); },
         0.0F, [](const NavCrowdAgentParams& p) { return p.maxSpeed; }, 0.0F},
        {"radius 0", [](NavMeshAgent& a) { a.SetRadius(0.0F); }, [](const NavMeshAgent& a) { return a.GetRadius(); },
         1e-5F, [](const NavCrowdAgentParams& p) { return p.radius; }, 1e-5F},
        {"radius NaN", [](NavMeshAgent& a) { a.SetRadius(kNaN); }, [](const NavMeshAgent& a) { return a.GetRadius(); },
         1e-5F, [](const NavCrowdAgentParams& p) { return p.radius; }, 1e-5F},
        {"height NaN", [](NavMeshAgent& a) { a.SetHeight(kNaN); }, [](const NavMeshAgent& a) { return a.GetHeight(); },
         1e-5F, [](const NavCrowdAgentParams& p) { return p.height; }, 1e-5F},
        {"acceleration -3", [](NavMeshAgent& a) { a.SetAcceleration(-3.0F); },
         [](const NavMeshAgent& a) { return a.GetAcceleration(); }, 0.0F,
         [](const NavCrowdAgentParams& p) { return p.maxAcceleration; }, 0.0F},
        {"acceleration NaN", [](NavMeshAgent& a) { a.SetAcceleration(kNaN); },
         [](const NavMeshAgent& a) { return a.GetAcceleration(); }, 0.0F,
         [](const NavCrowdAgentParams& p) { return p.maxAcceleration; }, 0.0F},
        {"angular speed NaN", [](NavMeshAgent& a) { a.SetAngularSpeed(kNaN); },
         [](const NavMeshAgent& a) { return a.GetAngularSpeed(); }, 0.0F,
         [](const NavCrowdAgentParams& p) { return p.maxAcceleration; }, 8.0F},
        {"avoidance type 0", [](NavMeshAgent& a) { a.SetObstacleAvoidanceType(0); },
         [](const NavMeshAgent& a) { return float(a.GetObstacleAvoidanceType()); }, 0.0F,
         [](const NavCrowdAgentParams& p) { return float(p.updateFlags); }, float(2 | 4)},
        {"no off-mesh links, no braking",
         [](NavMeshAgent& a) {
             // With avoidance left on, taking away these two switches leaves 7 - 2 - 4 = 1 in the
             // flags.
             a.SetAutoTraverseOffMeshLink(false);
             a.SetAutoBraking(false);
         },
         [](const NavMeshAgent& a) { return float(a.GetAutoTraverseOffMeshLink()); }, 0.0F,
         [](const NavCrowdAgentParams& p) { return float(p.updateFlags); }, 1.0F},
    };
    for (const Case& c : cases)
    {
        // Every row starts from the defaults, both in the agent and in the crowd record. Without
        // this the angular speed row would find the acceleration of 0 left by the row before, and
        // the last row would find avoidance still off.
        agent->Reset();
        agent->PushParameters();
        c.set(*agent);
        // Exact comparison also catches a not-a-number that slipped through, because it is equal
        // to nothing, not even to itself.
        EXPECT_EQ(c.field(*agent), c.stored) << c.what;
        EXPECT_EQ(c.param(CrowdAgent(*agent).params), c.handed) << c.what;
    }
    // The stopping distance is stored as given and clamped at the next push.
    agent->SetStoppingDistance(-1.0F);
    EXPECT_EQ(agent->GetStoppingDistance(), -1.0F);
    // Any push would do; it is called directly here because no other parameter is being changed.
    agent->PushParameters();
    EXPECT_EQ(agent->GetStoppingDistance(), 0.0F);
}

TEST_F(NavMeshAgentTest, TheCrowdRadiusTakesTheLargerHorizontalScaleAndTheSameMaskPushesNothing)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F));
    ASSERT_TRUE(agent->InCrowd());
    const struct
    {
        Vector3f scale;
        // Worked from the defaults, radius 0.5 and height 2, with the sign of the scale dropped.
        // For (-4, 0.5, 1) the radius is 0.5 x 4 = 2 and the height 2 x 0.5 = 1; for (1, -3, -1)
        // they are 0.5 and 6.
        float radius, height;
    } cases[] = {
        {Vector3f(2.0F, 1.0F, 3.0F), 1.5F, 2.0F},
        {Vector3f(-4.0F, 0.5F, 1.0F), 2.0F, 1.0F},
        {Vector3f(1.0F, -3.0F, -1.0F), 0.5F, 6.0F},
    };
    for (const auto& c : cases)
    {
        // A scale change tells the agent, which pushes its parameters.
        TransformOf(*agent).SetLocalScale(c.scale);
        EXPECT_FLOAT_EQ(CrowdAgent(*agent).params.radius, c.radius) << c.scale.x;
        EXPECT_FLOAT_EQ(CrowdAgent(*agent).params.height, c.height) << c.scale.x;
    }
    // A marker written behind the agent's back. A push overwrites the whole record, so the 77
    // survives only as long as nothing is pushed.
    CrowdAgent(*agent).params.maxSpeed = 77.0F;
    agent->SetWalkableMask(0xFFFFFFFFu);
    EXPECT_EQ(CrowdAgent(*agent).params.maxSpeed, 77.0F) << "the same mask again pushes nothing";
    agent->SetWalkableMask(1u);
    // The new mask caused a push, which brought back the agent's own speed of 3.5 along with the
    // mask.
    EXPECT_EQ(CrowdAgent(*agent).params.maxSpeed, 3.5F);
    EXPECT_EQ(CrowdAgent(*agent).params.areaMask, 1u);
}

TEST_F(NavMeshAgentTest, TheHeadingTurnsTheShorterWayByAtMostTheAngularStep)
{
    const struct
    {
        const char* what;
        Vector3f velocity;
        float angularSpeed;
        // The heading after a single step of 0.1 seconds, in radians, starting from 0, which faces
        // along +z. At 120 degrees a second the step is 12 degrees, or 0.20944. The fast row has
        // 1.5708 x (0.5 + 1) = 2.356 a second as its limit, so 0.2356 for the step.
        float heading;
    } cases[] = {
        // delta -pi/2: 0.1 x min(2.0944, pi/2 x 2).
        {"left at 120 degrees a second", Vector3f(-1.0F, 0.0F, 0.0F), 120.0F, -0.20944F},
        {"right at 120 degrees a second", Vector3f(1.0F, 0.0F, 0.0F), 120.0F, 0.20944F},
        // delta pi exactly counts as a left turn.
        {"straight back", Vector3f(0.0F, 0.0F, -1.0F), 120.0F, 0.20944F},
        // Fast turning is bounded by the remaining angle times the speed plus one, then the angle.
        {"fast, slow walker", Vector3f(0.5F, 0.0F, 0.0F), 3600.0F, 0.1F * 1.5707964F * 1.5F},
        {"too slow to turn", Vector3f(0.02F, 0.0F, 0.02F), 120.0F, 0.0F},
    };
    for (const auto& c : cases)
    {
        // A new agent for each row, because the heading is kept from turn to turn and must be
        // unknown at the start. They may share one spot: no frame runs here, so the crowd never
        // pushes them apart.
        NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F), c.what);
        ASSERT_TRUE(agent->InCrowd()) << c.what;
        agent->SetAngularSpeed(c.angularSpeed);
        EXPECT_EQ(agent->GetHeading(), kInf) << "unknown until the first turn";
        // The velocity is given to the crowd directly, and the transform step is then called by
        // itself. The crowd's own steering therefore cannot change the direction the row asks for.
        Crowd().SetAgentVelocity(agent->GetCrowdIndex(), c.velocity.GetPtr());
        agent->ApplyToTransform(0.1F);
        EXPECT_NEAR(agent->GetHeading(), c.heading, 1e-5F) << c.what;
        const Quaternionf rotation = TransformOf(*agent).GetRotation();
        // A turn about the vertical axis alone has sin(h / 2) in y and cos(h / 2) in w, so these
        // two show that the transform received the same angle as the heading.
        EXPECT_NEAR(rotation.y, std::sin(c.heading / 2.0F), 1e-5F) << c.what;
        EXPECT_NEAR(rotation.w, std::cos(c.heading / 2.0F), 1e-5F) << c.what;
    }
}

TEST_F(NavMeshAgentTest, TheCrowdAgentIsHeldExactlyWhileWithinTheStoppingDistanceOnAPath)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    ASSERT_TRUE(agent->InCrowd());
    agent->SetStoppingDistance(3.0F);
    ASSERT_TRUE(agent->SetDestination(Vector3f(9.0F, 0.0F, 9.0F)));
    // Counted so that the test cannot pass with an agent that was never held, or never let go: the
    // checks in the loop would agree on "not held" in every frame.
    int heldFrames = 0, releasedAfterHeld = 0;
    for (int frame = 0; frame < 80; ++frame)
    {
        if (frame == 60)
        {
            // A new far destination: released in the first frame it is far again.
            ASSERT_TRUE(agent->SetDestination(Vector3f(18.0F, 0.0F, 18.0F)));
        }
        Frame();
        // Worked out after the frame from what the agent reports, and compared with both the
        // crowd's halt and the agent's flag. The path is part of the condition, since being near
        // without one must not hold the agent.
        const bool shouldHold = agent->GetRemainingDistance() < 3.0F && agent->HasPath();
        EXPECT_EQ(CrowdAgent(*agent).halted, shouldHold) << frame;
        EXPECT_EQ((agent->GetStateBits() & NavMeshAgent::kHeldAtGoal) != 0, shouldHold) << frame;
        heldFrames += shouldHold ? 1 : 0;
        // Frame 60 itself is left out; only frames after the one that set the new destination
        // count as released.
        releasedAfterHeld += frame > 60 && !shouldHold ? 1 : 0;
    }
    EXPECT_GT(heldFrames, 0);
    EXPECT_GT(releasedAfterHeld, 0);
}

TEST_F(NavMeshAgentTest, ADestinationInTheTargetPolygonShiftsAFreshPathAndSearchesAgainForAStaleOne)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    ASSERT_TRUE(agent->InCrowd());
    ASSERT_TRUE(agent->SetDestination(Vector3f(17.0F, 0.0F, 12.0F)));
    // The request is answered by the crowd while it steps, so the path is there only after some
    // frames. The cases below need a corridor that already ends in the target's polygon.
    Frame();
    Frame();
    ASSERT_TRUE(agent->HasPath());
    const struct
    {
        const char* what;
        bool stale;
        Vector3f target;
        // The state the new request must enter the queue with: adjusting the existing corridor, or
        // pending for a new search. The rows build on one another, because each destination
        // becomes the corridor's end for the next.
        uint8_t request;
    } cases[] = {
        {"fresh corridor, same polygon", false, Vector3f(18.0F, 0.0F, 13.0F), kNavRequestAdjustOnly},
        {"stale corridor, same polygon", true, Vector3f(17.5F, 0.0F, 12.5F), kNavRequestPending},
        {"another polygon", false, Vector3f(17.0F, 0.0F, 3.0F), kNavRequestPending},
    };
    for (const auto& c : cases)
    {
        // Let the last request finish first.
        for (int i = 0; i < 3; ++i)
            Frame();
        // With the queue empty beforehand, the request at index 0 further down is certain to be
        // the new one.
        ASSERT_EQ(Crowd().GetMoveRequestCount(), 0) << c.what;
        // Marked after the waiting frames, so that no step of the crowd comes between the mark and
        // the request that has to notice it.
        CrowdAgent(*agent).corridor.SetStale(c.stale);
        ASSERT_TRUE(agent->SetDestination(c.target)) << c.what;
        ASSERT_EQ(Crowd().GetMoveRequestCount(), 1) << c.what;
        EXPECT_EQ(Crowd().GetMoveRequests()[0].state, c.request) << c.what;
        // The destination reads as the new target at once, even while the search for it is still
        // pending.
        EXPECT_EQ(agent->GetDestination(), c.target) << c.what;
    }
}

TEST_F(NavMeshAgentTest, AFailedSearchKeepsTheRequestSoTheNextMeshRetriesIt)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    ASSERT_TRUE(agent->InCrowd());
    const Vector3f before = agent->GetDestination();
    // This target lies off the mesh. The call fails, but three things part ways: the requested
    // place and the flag are kept, while the destination in use stays what it was.
    EXPECT_FALSE(agent->SetDestination(Vector3f(80.0F, 0.0F, 80.0F)));
    EXPECT_EQ(agent->GetRequestedDestination(), Vector3f(80.0F, 0.0F, 80.0F));
    EXPECT_NE(agent->GetStateBits() & NavMeshAgent::kDestinationSet, 0);
    EXPECT_EQ(agent->GetDestination(), before);
    // A reachable request is asked again after the mesh changes under the agent.
    ASSERT_TRUE(agent->SetDestination(Vector3f(17.0F, 0.0F, 12.0F)));
    Frame();
    // Called directly, in place of a real reload, and without a frame afterwards: the pending path
    // seen next is the renewed request, not yet answered.
    agent->OnNavMeshChanged();
    EXPECT_TRUE(agent->PathPending()) << "re-placed and requested again";
}

TEST_F(NavMeshAgentTest, StoppingWithUpdatesFreezesTheTransformAndResumingPlacesTheCrowdAgentThere)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9.0F, 0.0F, 9.0F)));
    // Some frames of walking first, so the agent has speed to lose and a turn under way when it is
    // stopped.
    for (int i = 0; i < 5; ++i)
        Frame();
    agent->Stop(true);
    // Just these two bits are looked at; others, such as the one for the destination, may be set
    // beside them.
    EXPECT_EQ(agent->GetStateBits() & (NavMeshAgent::kStopped | NavMeshAgent::kFrozen),
              NavMeshAgent::kStopped | NavMeshAgent::kFrozen);
    const Vector3f position = TransformOf(*agent).GetPosition();
    const Quaternionf rotation = TransformOf(*agent).GetRotation();
    for (int i = 0; i < 5; ++i)
        Frame();
    // Exact equality, because a frozen transform must not be written at all, not even with nearly
    // the same value.
    EXPECT_EQ(TransformOf(*agent).GetPosition(), position);
    EXPECT_EQ(TransformOf(*agent).GetRotation(), rotation);
    // A script moves the frozen agent by hand, then lets it go on.
    TransformOf(*agent).SetPosition(Vector3f(4.0F, 0.0F, 2.0F));
    agent->Resume();
    // On resuming the crowd agent is moved to the transform. The other way round, the next step
    // would pull the object back from where the script had put it.
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), Vector3f(4.0F, 0.0F, 2.0F));
    Frame();
    EXPECT_EQ(agent->GetStateBits() & NavMeshAgent::kFrozen, 0) << "cleared in the first step after resuming";
}

TEST_F(NavMeshAgentTest, NonFiniteInputIsRefusedBeforeItReachesTheCrowd)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F));
    ASSERT_TRUE(agent->InCrowd());
    const float velocity[3] = {0.5F, 0.0F, 0.25F};
    // A velocity that is not zero, so that a refused call which still reset it would be noticed.
    Crowd().SetAgentVelocity(agent->GetCrowdIndex(), velocity);
    const Vector3f position(CrowdAgent(*agent).position);
    // Each vector has its bad value on a different axis, so a check that looks at one component
    // only cannot pass.
    const Vector3f bad[] = {Vector3f(kNaN, 0.0F, 0.0F), Vector3f(0.0F, kInf, 0.0F), Vector3f(0.0F, 0.0F, -kInf)};
    const struct
    {
        const char* name;
        // Calls that return nothing are wrapped to give false, so one expectation serves all rows.
        // The names are those the messages use, which for the last two are not the names of the
        // methods.
        std::function<bool(NavMeshAgent&, const Vector3f&)> call;
    } cases[] = {
        {"SetDestination", [](NavMeshAgent& a, const Vector3f& v) { return a.SetDestination(v); }},
        {"Warp", [](NavMeshAgent& a, const Vector3f& v) { return a.Warp(v); }},
        {"Move", [](NavMeshAgent& a, const Vector3f& v) { a.Move(v); return false; }},
        {"nextPosition", [](NavMeshAgent& a, const Vector3f& v) { a.SetNextPosition(v); return false; }},
        {"velocity", [](NavMeshAgent& a, const Vector3f& v) { a.SetVelocity(v); return false; }},
    };
    for (const auto& c : cases)
    {
        for (const Vector3f& v : bad)
        {
            ObjectLog log;
            EXPECT_FALSE(c.call(*agent, v)) << c.name;
            EXPECT_TRUE(log.Contains(std::string("\"") + c.name + "\" was given a value that is not a finite number."))
                << c.name << ": " << log.Console();
            // A warp that fails for lack of a mesh nearby takes the agent out of the crowd. Still
            // being in it shows that the value was refused before the agent was removed.
            ASSERT_TRUE(agent->InCrowd()) << c.name;
            EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), position) << c.name;
            EXPECT_EQ(Vector3f(CrowdAgent(*agent).velocity), Vector3f(velocity)) << c.name;
            // A refused destination must not leave a request in the crowd's queue either.
            EXPECT_EQ(Crowd().GetMoveRequestCount(), 0) << c.name;
            EXPECT_EQ(TransformOf(*agent).GetPosition(), Vector3f(2.0F, 0.0F, 3.0F)) << c.name;
        }
    }
}

TEST_F(NavMeshAgentTest, RemovingTheFirstOfThreeAgentsMovesTheThirdIntoItsPlace)
{
    NavMeshAgent* first = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F), "First");
    NavMeshAgent* second = MakeAgent(Vector3f(3.0F, 0.0F, 1.0F), "Second");
    NavMeshAgent* third = MakeAgent(Vector3f(5.0F, 0.0F, 1.0F), "Third");
    ASSERT_EQ(third->GetManagerIndex(), 2);
    // Removal fills the gap with the last agent in place of shifting the rest: the third moves
    // from 2 to 0, and the second keeps 1. Each agent's stored index has to follow, as it is what
    // finds the agent in the list.
    first->SetEnabled(false);
    EXPECT_EQ(first->GetManagerIndex(), -1);
    EXPECT_FALSE(first->InCrowd());
    EXPECT_EQ(third->GetManagerIndex(), 0);
    EXPECT_EQ(second->GetManagerIndex(), 1);
    // Fatal, because the next line reads the first element.
    ASSERT_EQ(m_Manager->GetAgents().size(), 2u);
    EXPECT_EQ(m_Manager->GetAgents()[0], third);
    // The crowd torn down: the agents stay registered, outside it; a new load brings them back.
    m_Manager->UnloadNavMesh();
    EXPECT_FALSE(second->InCrowd());
    EXPECT_EQ(second->GetManagerIndex(), 1);
    m_Manager->LoadNavMesh(m_Asset->GetTileMesh(), nullptr);
    EXPECT_TRUE(second->InCrowd());
    EXPECT_TRUE(third->InCrowd());
    // Disabled agents are not in the list, so the new load passes this one by.
    EXPECT_FALSE(first->InCrowd());
}

TEST_F(NavMeshAgentTest, AFrameOfNoTimeCarvesAndUpdatesTheLinksButStepsNeitherTheCrowdNorTheAgents)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    ASSERT_TRUE(agent->SetDestination(Vector3f(9.0F, 0.0F, 1.0F)));
    // Two frames of normal time, so the agent is under way when time stops. Otherwise standing
    // still during the pause would prove nothing.
    Frame();
    Frame();
    const Vector3f crowdPosition(CrowdAgent(*agent).position);
    const Vector3f position = TransformOf(*agent).GetPosition();
    ASSERT_TRUE(m_Time->SetTimeScale(0.0F));
    // A run-time link whose end moves while paused follows it in the paused frames.
    Vorta::GameObject* start = MakeGameObject("Start");
    Vorta::GameObject* end = MakeGameObject("End");
    // Made inactive so that both ends and the automatic update are set before the link is
    // activated and makes its connection.
    Vorta::GameObject* linkObject = MakeGameObject("Link", false);
    m_GameObjects.insert(m_GameObjects.end(), {start, end, linkObject});
    start->GetTransform()->SetPosition(Vector3f(2, 0, 6));
    end->GetTransform()->SetPosition(Vector3f(6, 0, 8));
    auto* link = static_cast<OffMeshLink*>(AddComponentToGameObject(*linkObject, OffMeshLink::kClassID, nullptr, nullptr));
    link->SetStartTransform(PPtr<Transform>(start->GetTransform()));
    link->SetEndTransform(PPtr<Transform>(end->GetTransform()));
    link->SetAutoUpdatePositions(true);
    linkObject->Activate();
    ASSERT_NE(link->GetRuntimeConnection(), 0u);
    // Moved only after the connection exists, so its new end can have come only from an update
    // during the paused frames.
    end->GetTransform()->SetPosition(Vector3f(7, 0, 9));
    for (int i = 0; i < 3; ++i)
        Frame();
    const NavRuntimeOffMeshConnection* connection = Mesh().RuntimeConnectionOf(link->GetRuntimeConnection());
    ASSERT_NE(connection, nullptr);
    // The connection keeps its two ends as six floats in a row, the start first, so the end begins
    // at index 3.
    EXPECT_EQ(Vector3f(&connection->positions[3]), Vector3f(7, 0, 9)) << "links are updated in a frame of no time";
    // A carving obstacle placed while paused cuts its tile in the next paused frame.
    ASSERT_TRUE(IsStoredTile(2));
    auto* carver = AddAt<NavMeshObstacle>(Vector3f(5, 0, 15), "Carver");
    carver->SetCarving(true);
    Frame();
    // The tile no longer being the stored one is the sign that it was rebuilt with the obstacle
    // cut out. That is why it had to be the stored one just before.
    EXPECT_FALSE(IsStoredTile(2)) << "carving runs in a frame of no time";
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), crowdPosition);
    EXPECT_EQ(TransformOf(*agent).GetPosition(), position);
    ASSERT_TRUE(m_Time->SetTimeScale(1.0F));
    Frame();
    // With time running again the same destination still moves the agent: the pause held it back
    // without dropping its path.
    EXPECT_NE(TransformOf(*agent).GetPosition(), position);
}

TEST_F(NavMeshAgentTest, ARejoiningAgentTakesTheProjectsLayerCostsAgain)
{
    // The cost is set before the agent is made, since an agent takes over the project's costs when
    // it joins the crowd.
    InstallLayers().SetLayerCost(3, 4.0F);
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    ASSERT_TRUE(agent->InCrowd());
    EXPECT_EQ(agent->GetLayerCost(3), 4.0F);
    agent->SetLayerCost(3, 9.0F);
    EXPECT_EQ(agent->GetLayerCost(3), 9.0F);
    // Unloading and loading takes the agent out of the crowd and back in. Its own 9 is lost on the
    // way, so a script that wants it must set it again.
    m_Manager->UnloadNavMesh();
    m_Manager->LoadNavMesh(m_Asset->GetTileMesh(), nullptr);
    ASSERT_TRUE(agent->InCrowd());
    EXPECT_EQ(agent->GetLayerCost(3), 4.0F);
    ObjectLog log;
    // The first index past the 32 layers. It gives 0 and a message and leaves the costs alone.
    EXPECT_EQ(agent->GetLayerCost(32), 0.0F);
    // -1 becomes 4294967295 as an unsigned number, so the upper limit alone is enough to refuse
    // it.
    agent->SetLayerCost(static_cast<unsigned>(-1), 2.0F);
    EXPECT_EQ(log.Count("Index out of bounds"), 2) << log.Console();
}

TEST_F(NavMeshAgentTest, OthersHearOfTheAgentsOwnMovesWhileItHearsOnlyOfTheirs)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(1.0F, 0.0F, 1.0F));
    // Sits on the agent's own object, so it hears the same transform messages the agent would
    // hear.
    auto* listener = AddTestComponent<HandlerComponent>(*agent->GetGameObject());
    ASSERT_TRUE(agent->SetDestination(Vector3f(9.0F, 0.0F, 1.0F)));
    Frame();
    Frame();
    ASSERT_FALSE(listener->received.empty());
    EXPECT_EQ(listener->received.back(), std::make_pair(std::string("OnTransformChanged"), 3));
    // The agent did not hear of its own write: hearing of a rotation would make its heading
    // unknown again.
    EXPECT_NE(agent->GetHeading(), kInf);
    // A move by someone else re-places the crowd agent: the agent's handler is on again.
    TransformOf(*agent).SetPosition(Vector3f(6.0F, 0.0F, 4.0F));
    // No frame is run: the crowd agent follows inside the call that moved the transform.
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), Vector3f(6.0F, 0.0F, 4.0F));
    TransformOf(*agent).SetRotation(Quaternionf(0.0F, 0.0F, 0.0F, 1.0F));
    // A rotation from outside makes the remembered heading worthless, so it goes back to unknown,
    // even though this rotation is the identity.
    EXPECT_EQ(agent->GetHeading(), kInf);
}

TEST_F(NavMeshAgentTest, TheStoredFieldsFollowTheBehaviourInTheirOrderWithTheFlagsAligned)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F));
    // The setters are called in the order in which the fields are stored, with values that differ
    // from the defaults, so two fields that were swapped or skipped would show.
    agent->SetRadius(0.75F);
    agent->SetSpeed(2.5F);
    agent->SetAcceleration(6.0F);
    agent->SetAvoidancePriority(30);
    agent->SetAngularSpeed(90.0F);
    agent->SetStoppingDistance(0.25F);
    agent->SetAutoTraverseOffMeshLink(false);
    agent->SetAutoRepath(false);
    agent->SetHeight(1.5F);
    agent->SetBaseOffset(0.125F);
    agent->SetWalkableMask(5u);
    agent->SetObstacleAvoidanceType(2);
    const std::vector<uint8_t> bytes = WriteWith([&](BinaryWriteTransfer& t) { agent->Transfer(t); });
    LayoutBytes fields;
    fields.F32(0.75F).F32(2.5F).F32(6.0F).U32(30).F32(90.0F).F32(0.25F);
    // Link crossing off, braking on, repath off. The fourth byte is padding that brings the next
    // float back to a multiple of four; without it everything after it would be read from the
    // wrong place.
    fields.U8(0).U8(1).U8(0).U8(0); // the three switches, then alignment
    fields.F32(1.5F).F32(0.125F).U32(5).U32(2);
    // Must hold before the subtraction below, which would otherwise step back past the start of
    // the buffer.
    ASSERT_GE(bytes.size(), fields.Get().size());
    // Only the tail is compared, 44 bytes: six values of 4, four single bytes and four more values
    // of 4. What the base classes write comes before it and is not fixed by this test.
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<ptrdiff_t>(fields.Get().size()), bytes.end()), fields.Get());

    NavMeshAgent* copy = MakeAgent(Vector3f(4.0F, 0.0F, 3.0F), "Copy");
    ASSERT_TRUE(ReadWith(bytes, [&](BinaryReadTransfer& t) { copy->Transfer(t); }));
    EXPECT_EQ(copy->GetRadius(), 0.75F);
    EXPECT_EQ(copy->GetAvoidancePriority(), 30);
    EXPECT_FALSE(copy->GetAutoTraverseOffMeshLink());
    // The one switch that was not turned off. It shows that the three bytes are read one by one
    // and not all taken as off.
    EXPECT_TRUE(copy->GetAutoBraking());
    EXPECT_FALSE(copy->GetAutoRepath());
    EXPECT_EQ(copy->GetBaseOffset(), 0.125F);
    EXPECT_EQ(copy->GetWalkableMask(), 5u);
    EXPECT_EQ(copy->GetObstacleAvoidanceType(), 2);
}

TEST_F(NavMeshAgentTest, TheBaseOffsetNextPositionAndWarpPlaceTheTransformAboveTheCrowdAgent)
{
    NavMeshAgent* agent = MakeAgent(Vector3f(2.0F, 0.0F, 3.0F));
    ASSERT_TRUE(agent->InCrowd());
    agent->SetBaseOffset(1.0F);
    EXPECT_EQ(TransformOf(*agent).GetPosition(), Vector3f(2.0F, 1.0F, 3.0F)) << "the base point stays on the crowd agent";
    // The next position includes the offset: the crowd agent's height 0 plus 1.
    EXPECT_EQ(agent->GetNextPosition(), Vector3f(2.0F, 1.0F, 3.0F));
    agent->SetNextPosition(Vector3f(4.0F, 1.0F, 3.0F));
    // The offset is taken off on the way in, so a height of 1 becomes 0 for the crowd agent.
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), Vector3f(4.0F, 0.0F, 3.0F));
    EXPECT_EQ(TransformOf(*agent).GetPosition(), Vector3f(2.0F, 1.0F, 3.0F)) << "the transform follows at the next step";
    EXPECT_EQ(agent->GetNextPosition(), Vector3f(4.0F, 1.0F, 3.0F));
    // Counts from the crowd agent's place at x = 4, not from the transform still at 2, and so ends
    // at 5. Unlike setting the next position, it writes the transform at once.
    agent->Move(Vector3f(1.0F, 0.0F, 0.0F));
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), Vector3f(5.0F, 0.0F, 3.0F));
    EXPECT_EQ(TransformOf(*agent).GetPosition(), Vector3f(5.0F, 1.0F, 3.0F));

    ASSERT_TRUE(agent->Warp(Vector3f(12.0F, 1.0F, 2.0F)));
    EXPECT_EQ(Vector3f(CrowdAgent(*agent).position), Vector3f(12.0F, 0.0F, 2.0F));
    EXPECT_EQ(agent->GetDestination(), Vector3f(12.0F, 0.0F, 2.0F)) << "joining sets the destination to the start";
    ObjectLog log;
    // The transform is moved even though no mesh is near. A caller that gets false has an agent at
    // the new place but outside the crowd.
    EXPECT_FALSE(agent->Warp(Vector3f(60.0F, 1.0F, 60.0F)));
    EXPECT_FALSE(agent->InCrowd());
    EXPECT_TRUE(log.Contains("Failed to create agent because it is not close enough to the NavMesh"));
    EXPECT_EQ(TransformOf(*agent).GetPosition(), Vector3f(60.0F, 1.0F, 60.0F));
    EXPECT_EQ(agent->GetPathEndPosition(), Vector3f(60.0F, 1.0F, 60.0F)) << "outside the crowd: the transform's place";

    // Without bounds to size it from, the agent takes the default size.
    agent->SetRadius(3.0F);
    // The offset of 1 is replaced as well as the radius: fitting sets all three sizes, not just
    // the one that was changed.
    agent->FitToBounds();
    EXPECT_EQ(agent->GetRadius(), 0.5F);
    EXPECT_EQ(agent->GetHeight(), 2.0F);
    EXPECT_EQ(agent->GetBaseOffset(), 0.0F);
}

class NavMeshAgentMazeTest : public NavAgentLevelTest
{
protected:
    void SetUp() override
    {
        NavAgentLevelTest::SetUp();
        LoadLevel("maze.bin");
    }
};

TEST_F(NavMeshAgentMazeTest, AnAgentWalksTheMazeToItsDestinationWithItsTransformOnTheCrowdPosition)
{
    // From the first cell of row 0 to the first of row 2: along row 0, back along row 1.
    NavMeshAgent* agent = MakeAgent(Vector3f(0.6F, 0.75F, 0.6F));
    ASSERT_TRUE(agent->InCrowd());
    // The agent was made at height 0.75 and its crowd agent stands on the surface, so this offset
    // makes the two heights agree.
    agent->SetBaseOffset(0.75F);
    // Faster and narrower than the default, to get round the corners of the maze well within the
    // limit of frames.
    agent->SetSpeed(8.0F);
    agent->SetAcceleration(40.0F);
    agent->SetRadius(0.3F);
    const Vector3f target(0.6F, 0.0F, 3.1F);
    ASSERT_TRUE(agent->SetDestination(target));
    // Infinity marks that there is no earlier heading yet; the first frame is then not compared.
    float previousYaw = kInf;
    int frame = 0;
    for (; frame < 400; ++frame)
    {
        Frame();
        const Vector3f crowd(CrowdAgent(*agent).position);
        const Vector3f position = TransformOf(*agent).GetPosition();
        // These checks are fatal, so a transform that drifts away is reported once, with its
        // frame, and not again in each of the frames that follow.
        ASSERT_NEAR(position.x, crowd.x, 1e-4F) << frame;
        ASSERT_NEAR(position.y, crowd.y + 0.75F, 1e-4F) << frame;
        ASSERT_NEAR(position.z, crowd.z, 1e-4F) << frame;
        const float yaw = agent->GetHeading();
        if (previousYaw != kInf)
        {
            // The most the heading may turn in 0.1 seconds at the default 120 degrees a second: a
            // third of a full circle, 2.0944, times 0.1 is 0.20944, with a little room for
            // rounding.
            ASSERT_LE(std::fabs(yaw - previousYaw), 120.0F / 360.0F * 6.2831855F * 0.1F + 1e-5F) << frame;
        }
        previousYaw = yaw;
        if (frame > 5 && Magnitude(crowd - target) < 0.05F)
            break;
    }
    // The counter outlives the loop for this check: leaving early keeps it below 400, while an
    // agent that never arrives leaves it at exactly 400.
    EXPECT_LT(frame, 400) << "reached the destination";
    EXPECT_LT(Magnitude(Vector3f(CrowdAgent(*agent).position) - target), 0.05F);
}
} // namespace
