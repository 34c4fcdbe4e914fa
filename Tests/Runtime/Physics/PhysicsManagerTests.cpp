/*
 * Drives the physics manager's settings and reads each result back from the manager, the kit's
 * parameters or the live dynamics scene, so a value that stops halfway is noticed. Layer rules,
 * gravity and solver limits are set through calls, while the load test feeds a byte layout through
 * Transfer and then awakens the manager. The last two tests look at when the main scene is made
 * again and whether a simulation repeats step for step on it. The manager stays in its table slot
 * from one test to the next, so a test that changes a setting leaves it there until something sets
 * it again.
 */
#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include "Tests/Runtime/Loading/TransferTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using PhysicsManagerTest = PhysicsTest;

TEST_F(PhysicsManagerTest, IgnoringLayersClearsBothMatrixBitsAndTheSceneAnswers)
{
    // One call clears two bits, bit 9 in the mask of layer 5 and bit 5 in the mask of layer 9, so
    // the matrix stays symmetric. The order of the pair does not matter: it is undone below as (9,
    // 5).
    m_Manager->IgnoreLayerCollision(5, 9, true);
    EXPECT_EQ(m_Manager->GetLayerCollisionMask(5), ~(1u << 9));
    EXPECT_EQ(m_Manager->GetLayerCollisionMask(9), ~(1u << 5));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(9, 5));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(5, 8));
    m_Manager->IgnoreLayerCollision(9, 5, false);
    EXPECT_EQ(m_Manager->GetLayerCollisionMask(5), 0xFFFFFFFFu);
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(5, 9));
}

TEST_F(PhysicsManagerTest, LayersOutsideTheMatrixAreRefusedWithTheirMessage)
{
    // The highest valid layer is 31. The value 32 is tried on both sides because each argument
    // needs its own check.
    const std::pair<int, int> cases[] = {{32, 0}, {-1, 0}, {0, 32}};
    for (const auto& [a, b] : cases)
    {
        ObjectLog log;
        m_Manager->IgnoreLayerCollision(a, b, true);
        EXPECT_TRUE(log.Contains("layer numbers must be between 0 and 32")) << a << " " << b;
        // The getter is asked with the same bad pair and answers false instead of reading past the
        // masks.
        EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(a, b));
    }
    // No refused call may leave a cleared bit behind in a valid layer.
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_EQ(m_Manager->GetLayerCollisionMask(layer), 0xFFFFFFFFu);
}

TEST_F(PhysicsManagerTest, IgnoredLayersDoNotCollide)
{
    Vorta::GameObject* ground = MakeObject("Ground", Vector3f(0, 0, 0), kStatic);
    // The slab is 1 high around y = 0, so its top is at 0.5 and a box lying on it could not have
    // its centre below 0.
    Add<BoxCollider>(*ground, "BoxCollider")->SetSize(Vector3f(10, 1, 10));
    Vorta::GameObject* box = MakeObject("Box", Vector3f(0, 1.0F, 0), kDynamic);
    Add<BoxCollider>(*box, "BoxCollider");
    BodyOf(*box)->SetUseGravity(true);
    // The layer changes after the collider and body exist, so the shape already in the scene has
    // to follow it.
    box->SetLayer(8);
    m_Manager->IgnoreLayerCollision(0, 8, true);
    // Fifty steps of 0.02 s are one second of free fall, enough to drop nearly 5 units and pass
    // right through the slab.
    Step(50);
    EXPECT_LT(box->GetTransform()->GetPosition().y, 0.0F);
}

TEST_F(PhysicsManagerTest, SolverIterationsStayWithinOneToAHundred)
{
    // Each pair is the value given and the value kept: 0 and -3 rise to 1, 500 drops to 100, and
    // 20 passes unchanged.
    const std::pair<int, int> cases[] = {{0, 1}, {-3, 1}, {500, 100}, {20, 20}};
    for (const auto& [value, kept] : cases)
    {
        m_Manager->SetSolverIterationCount(value);
        EXPECT_EQ(m_Manager->GetSolverIterationCount(), kept) << value;
    }
}

TEST_F(PhysicsManagerTest, TheSameGravityWakesNothingAndANewOneWakesEveryBody)
{
    Vorta::GameObject* box = MakeObject("Box", Vector3f(0, 0, 0), kDynamic);
    Add<BoxCollider>(*box, "BoxCollider");
    Rigidbody* body = BodyOf(*box);
    // The body is put to sleep by hand, so being awake later can only come from a gravity change.
    // The first call repeats the gravity in force and must be recognised as no change.
    body->Sleep();
    m_Manager->SetGravity(Vector3f(0.0F, -9.81F, 0.0F));
    EXPECT_TRUE(body->IsSleeping());
    m_Manager->SetGravity(Vector3f(0.0F, -5.0F, 0.0F));
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(GetDynamicsScene()->GetGravity(), Vector3f(0.0F, -5.0F, 0.0F));
}

TEST_F(PhysicsManagerTest, SettingsReadFromDataReachTheKitAndTheMatrixAlwaysHasThirtyTwoLayers)
{
    // The reader takes fields by position, so these must stand in the order and width that
    // Transfer uses. A field added there has to be added here too.
    LayoutBytes bytes;
    bytes.F32(0).F32(-20.0F).F32(0);   // gravity
    bytes.U32(0).U32(0);               // default material (file ID, path ID)
    bytes.F32(3.0F);                   // bounce threshold
    bytes.F32(0.5F).F32(0.25F);        // sleep velocities
    bytes.F32(9.0F).F32(0.02F);        // max angular velocity, min penetration
    // This is beyond the limit of 100 and is read back as 100 below, so loading clamps just as the
    // setter does.
    bytes.U32(250);                    // solver iterations
    bytes.U8(0).U8(0).U8(0).U8(0);     // raycasts hit triggers, aligned
    // The first number is the count of words. 0xFFFFFDFF has only bit 9 clear and 0xFFFFFFFD only
    // bit 1.
    bytes.U32(2).U32(0xFFFFFDFFu).U32(0xFFFFFFFDu); // two words only: layer 0 ignores 9, 1 itself
    EXPECT_TRUE(ReadWith(bytes.Get(), [&](BinaryReadTransfer& transfer) { m_Manager->Transfer(transfer); }));
    m_Manager->AwakeAfterLoad(kAwakeReadFromFile);
    EXPECT_EQ(m_Manager->GetGravity(), Vector3f(0, -20.0F, 0));
    EXPECT_FLOAT_EQ(m_Manager->GetBounceThreshold(), 3.0F);
    // The kit holds the bounce threshold negated, so 3 becomes -3.
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->GetParameter(PhysicsKit::kBounceThreshold), -3.0F);
    EXPECT_FLOAT_EQ(m_Manager->GetSleepVelocity(), 0.5F);
    // The kit holds the square, 0.5 * 0.5 = 0.25. The angular sleep velocity checked next is also
    // 0.25, but that one is the plain value from the data.
    EXPECT_FLOAT_EQ(GetPhysicsSDK()->GetParameter(PhysicsKit::kDefaultSleepLinearVelocitySquared), 0.25F);
    EXPECT_FLOAT_EQ(m_Manager->GetSleepAngularVelocity(), 0.25F);
    EXPECT_FLOAT_EQ(m_Manager->GetMaxAngularVelocity(), 9.0F);
    EXPECT_FLOAT_EQ(m_Manager->GetMinPenetrationForPenalty(), 0.02F);
    EXPECT_EQ(m_Manager->GetSolverIterationCount(), 100);
    EXPECT_FALSE(m_Manager->GetRaycastsHitTriggers());
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(0, 9));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(1, 1));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(1, 0));
    // Layers without a word in the data collide with everything. Layer 9 is among them: it keeps
    // bit 0 although layer 0 has bit 9 clear, so loaded words are not made symmetric.
    for (int layer = 2; layer < 32; ++layer)
        EXPECT_EQ(m_Manager->GetLayerCollisionMask(layer), 0xFFFFFFFFu) << layer;
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(31, 31));

    // Written back in the same layout, the matrix now with all 32 words.
    std::vector<uint8_t> written = WriteWith([&](BinaryWriteTransfer& transfer) { m_Manager->Transfer(transfer); });
    // Two words came in and 32 go out, which adds 30 words of 4 bytes, or 120 bytes.
    EXPECT_EQ(written.size(), bytes.Get().size() + 30 * 4);
    // The same manager object serves the following tests, so these settings are given other values
    // than the loaded ones before the test ends.
    m_Manager->SetRaycastsHitTriggers(true);
    m_Manager->SetBounceThreshold(2.0F);
    m_Manager->SetSleepVelocity(0.15F);
    m_Manager->SetSleepAngularVelocity(0.14F);
    m_Manager->SetMaxAngularVelocity(7.0F);
}

TEST_F(PhysicsManagerTest, ALevelUnloadThatEmptiesTheSceneMakesItAgainAndOneThatLeavesAColliderDoesNot)
{
    PhysicsKit::Scene* before = GetDynamicsScene();
    Vorta::GameObject* wall = MakeObject("Wall", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*wall, "BoxCollider");
    m_Manager->IgnoreLayerCollision(3, 4, true);
    // A single static collider is enough to count as content, so the scene has to stay.
    m_Manager->RecreateSceneIfEmpty();
    EXPECT_EQ(GetDynamicsScene(), before);
    DestroyGameObjectHierarchy(*wall);
    m_Manager->RecreateSceneIfEmpty();
    // The pointer is not compared with the old one, since a new scene may be allocated at the
    // address just freed.
    ASSERT_NE(GetDynamicsScene(), nullptr);
    // The new scene takes the manager's gravity and layer matrix.
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(3, 4));
    EXPECT_EQ(GetDynamicsScene()->GetGravity(), m_Manager->GetGravity());
}
// A pile of boxes dropped, destroyed and made again, as a level loaded twice: the same bodies fall
// asleep at the same steps both times, whether the world is made anew (nothing else in it) or
// keeps a collider that outlives the pile.
TEST_F(PhysicsManagerTest, APileMadeAgainFallsAsleepAtTheSameSteps)
{
    // Runs one life of the pile and returns, for each body, the first step at which it slept. It
    // destroys all that it made, so it can be run again from the same start.
    auto sleepSteps = [this]() {
        Vorta::GameObject* ground = MakeObject("Ground", Vector3f(0, -0.5F, 0), kStatic);
        Add<BoxCollider>(*ground, "BoxCollider")->SetSize(Vector3f(20, 1, 20));
        std::vector<Vorta::GameObject*> pile;
        for (int i = 0; i < 12; ++i)
        {
            // Body 4, for example, starts at x = 0.3 and y = 5.0. The sideways shift repeats every
            // three bodies, which keeps the stack uneven.
            Vorta::GameObject* body =
                MakeObject("Body", Vector3f(0.3F * static_cast<float>(i % 3), 0.6F + 1.1F * static_cast<float>(i), 0),
                           kDynamic);
            Add<BoxCollider>(*body, "BoxCollider");
            BodyOf(*body)->SetUseGravity(true);
            pile.push_back(body);
        }
        // A value of -1 means not yet asleep. A step is stored once, so a body that is woken later
        // keeps its first one.
        std::vector<int> steps(pile.size(), -1);
        for (int step = 1; step <= 1500; ++step)
        {
            Step();
            for (size_t i = 0; i < pile.size(); ++i)
                if (steps[i] < 0 && BodyOf(*pile[i])->IsSleeping())
                    steps[i] = step;
        }
        for (Vorta::GameObject* body : pile)
            DestroyGameObjectHierarchy(*body);
        DestroyGameObjectHierarchy(*ground);
        // This replaces the scene only when nothing is left in it. In the third run the kept
        // collider prevents that, and the old scene has to give the same steps.
        m_Manager->RecreateSceneIfEmpty();
        return steps;
    };
    const std::vector<int> first = sleepSteps();
    // Without this check, two runs in which some body never slept could still compare equal.
    EXPECT_EQ(std::count(first.begin(), first.end(), -1), 0) << "every body fell asleep";
    EXPECT_EQ(sleepSteps(), first) << "a world made anew";
    // The ground ends at x = 10, so a collider at x = 50 keeps the scene alive without touching
    // the pile.
    Vorta::GameObject* kept = MakeObject("Kept", Vector3f(50, 0, 0), kStatic);
    Add<BoxCollider>(*kept, "BoxCollider");
    EXPECT_EQ(sleepSteps(), first) << "a world that kept a collider";
}
} // namespace
