/*
 * Checks which collision and trigger messages the two sides of a touching pair receive, and in
 * what order, by comparing each recorder's output with exact lists. A counting listener sits
 * between Box2D and the engine's own listener for the length of a test, so raw begin and end
 * events can be told apart from the messages made out of them. Step runs a whole fixed step with
 * its report, while StepWorldOnly moves Box2D alone, so that touches can begin and end several
 * times before ReportCollisions is called. Take empties a recorder, which is why tests call it
 * before the phase they want to compare. The last two tests watch how the pair table grows and
 * shrinks.
 */
#include "Tests/Runtime/Physics2D/Physics2DTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Messages = std::vector<std::string>;

// What a recorder receives of the messages: all of them, or (where this program's recorder takes
// no stays) all but the stays.
Messages Due(Messages messages)
{
    // The search text fits both OnCollisionStay2D and OnTriggerStay2D, so one expected list serves
    // both kinds of test. Without stays, the list Enter, Stay, Stay, Exit becomes Enter, Exit.
    if (!Physics2DMessageRecorder::TakesStays())
        std::erase_if(messages, [](const std::string& message) { return message.find("Stay2D") != std::string::npos; });
    return messages;
}

// Counts Box2D's own begin and end events while passing them on to the engine's listener.
class CountingListener : public b2ContactListener
{
public:
    // The inner listener is held by reference and not owned, so it has to outlive this object.
    explicit CountingListener(b2ContactListener& inner) : m_Inner(inner) {}
    void BeginContact(b2Contact* contact) override
    {
        ++begins;
        m_Inner.BeginContact(contact);
    }
    void EndContact(b2Contact* contact) override
    {
        ++ends;
        m_Inner.EndContact(contact);
    }
    // Not counted, yet still handed on: Box2D calls only the one listener set on the world, so
    // without this the engine's PreSolve would not run while the counter is in place.
    void PreSolve(b2Contact* contact, const b2Manifold* manifold) override { m_Inner.PreSolve(contact, manifold); }
    int begins = 0;
    int ends = 0;

private:
    b2ContactListener& m_Inner;
};

class CollisionListener2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Counter = std::make_unique<CountingListener>(*GetCollisionListener2D());
        // The world keeps just the raw pointer. The fixture owns the counter and must keep it
        // alive for as long as it is set here.
        GetPhysics2DWorld()->SetContactListener(m_Counter.get());
    }
    void TearDown() override
    {
        // The engine's listener goes back before the base class tears down. Contacts that end
        // during the teardown then bypass the counter, and the world holds no pointer to it once
        // the fixture frees it.
        GetPhysics2DWorld()->SetContactListener(GetCollisionListener2D());
        Physics2DTest::TearDown();
    }

    // A weightless dynamic box and a static box that overlap.
    void MakePair(bool trigger = false)
    {
        m_Mover = MakeObject("Mover", Vector3f(0, 0, 0), true);
        BodyOf(*m_Mover)->SetGravityScale(0.0F);
        m_MoverBox = Add<BoxCollider2D>(*m_Mover, "BoxCollider2D");
        // Both boxes are one unit wide, so centres 0.9 apart overlap by 0.1. Moving the mover to x
        // = -5 puts the centres 5.9 apart and leaves a gap of 4.9.
        m_Wall = MakeObject("Wall", Vector3f(0.9F, 0, 0), false);
        m_WallBox = Add<BoxCollider2D>(*m_Wall, "BoxCollider2D");
        m_WallBox->SetIsTrigger(trigger);
    }
    // The move is written to the transform, not the body. Tests that follow it with StepWorldOnly
    // depend on the body having taken the new position before the world steps.
    void MoveMover(float x) { m_Mover->GetTransform()->SetPosition(Vector3f(x, 0, 0)); }
    // One world step without the report, as happens between two reports.
    static void StepWorldOnly() { GetPhysics2DWorld()->Step(kStep, 8, 3); }

    std::unique_ptr<CountingListener> m_Counter;
    Vorta::GameObject* m_Mover = nullptr;
    Vorta::GameObject* m_Wall = nullptr;
    BoxCollider2D* m_MoverBox = nullptr;
    BoxCollider2D* m_WallBox = nullptr;
};

TEST_F(CollisionListener2DTest, EnterStayAndExitReachBothSidesWithTheOtherCollider)
{
    MakePair();
    // The first step gives Enter and the next two give a Stay each. The fourth step, after the
    // move, gives Exit in place of a third Stay.
    Step(3);
    MoveMover(-5.0F);
    Step();
    EXPECT_EQ(Take(*m_Mover), Due(Messages{"OnCollisionEnter2D Wall", "OnCollisionStay2D Wall", "OnCollisionStay2D Wall",
                                        "OnCollisionExit2D Wall"}));
    EXPECT_EQ(Take(*m_Wall), Due(Messages{"OnCollisionEnter2D Mover", "OnCollisionStay2D Mover",
                                       "OnCollisionStay2D Mover", "OnCollisionExit2D Mover"}));
    // Four messages per side come from one begin and one end. Stays are produced by the report for
    // a pair that is still touching, not by a Box2D event.
    EXPECT_EQ(m_Counter->begins, 1);
    EXPECT_EQ(m_Counter->ends, 1);
    // Exit is sent once: a further step is silent, and the pair has left the table.
    Step();
    EXPECT_TRUE(Take(*m_Mover).empty());
    EXPECT_EQ(GetCollisionListener2D()->GetLivePairCount(), 0U);
}

TEST_F(CollisionListener2DTest, AMultiFixturePolygonEntersOnceAndExitsWhenItsLastPieceSeparates)
{
    // A U shape whose two arms both touch the wall box that sits between them.
    Vorta::GameObject* cup = MakeObject("Cup", Vector3f(0, 0, 0), false);
    auto* polygon = Add<PolygonCollider2D>(*cup, "PolygonCollider2D");
    const Vector2f outline[] = {Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(1, 2),
                                Vector2f(1, -1), Vector2f(-1, -1), Vector2f(-1, 2), Vector2f(-2, 2)};
    polygon->SetPoints(outline, 8);
    // A Box2D polygon is convex, so this concave outline has to be split into several fixtures.
    // The test means nothing with fewer than two.
    ASSERT_GE(polygon->GetShapeCount(), 2);
    Vorta::GameObject* ball = MakeObject("Ball", Vector3f(0, 0.5F, 0), true);
    BodyOf(*ball)->SetGravityScale(0.0F);
    // A width of 2.2 reaches from -1.1 to 1.1, so the box cuts 0.1 into each arm, whose inner
    // faces are at x = -1 and x = 1. Its bottom is at y = 0, clear of the base that ends at y =
    // -1.
    Add<BoxCollider2D>(*ball, "BoxCollider2D")->SetSize(Vector2f(2.2F, 1.0F));
    Step(2);
    EXPECT_GE(m_Counter->begins, 2) << "two fixture pairs touch";
    // Messages go by collider pair, not by fixture pair: two or more Box2D begins still make a
    // single Enter, followed by one Stay for the second step.
    EXPECT_EQ(Take(*ball), Due(Messages{"OnCollisionEnter2D Cup", "OnCollisionStay2D Cup"}));
    ball->GetTransform()->SetPosition(Vector3f(0, 10, 0));
    Step();
    EXPECT_EQ(Take(*ball), Due(Messages{"OnCollisionExit2D Cup"}));
    // Every fixture contact has ended by now, yet the ball got only the one Exit.
    EXPECT_EQ(m_Counter->ends, m_Counter->begins);
}

TEST_F(CollisionListener2DTest, APairThatBeginsAndEndsBeforeTheReportEntersThenExits)
{
    MakePair();
    // The first world step begins the contact and the second ends it, with no report between them.
    // The listener has to remember the finished touch until ReportCollisions runs.
    StepWorldOnly();
    MoveMover(-5.0F);
    StepWorldOnly();
    ASSERT_EQ(m_Counter->begins, 1);
    ASSERT_EQ(m_Counter->ends, 1);
    GetCollisionListener2D()->ReportCollisions();
    // The Enter that was still owed comes first, so a receiver never sees an Exit without its
    // Enter. There is no Stay, as the pair is apart by the time of the report.
    EXPECT_EQ(Take(*m_Mover), Due(Messages{"OnCollisionEnter2D Wall", "OnCollisionExit2D Wall"}));
    EXPECT_EQ(Take(*m_Wall), Due(Messages{"OnCollisionEnter2D Mover", "OnCollisionExit2D Mover"}));
}

TEST_F(CollisionListener2DTest, ATouchAgainBeforeTheReportStaysWithoutExitOrNewEnter)
{
    MakePair();
    Step();
    // Drops the Enter of the first step, so the comparison below covers just the one later report.
    Take(*m_Mover);
    MoveMover(-5.0F);
    StepWorldOnly();
    MoveMover(0.0F);
    StepWorldOnly();
    // Box2D has begun this contact twice, but the pair had already been reported as entered and is
    // touching again at the report. To the receivers it never stopped touching, so they get a
    // Stay.
    ASSERT_EQ(m_Counter->begins, 2);
    GetCollisionListener2D()->ReportCollisions();
    EXPECT_EQ(Take(*m_Mover), Due(Messages{"OnCollisionStay2D Wall"}));
}

TEST_F(CollisionListener2DTest, AnAwakeThatChangesNothingLeavesTheContactsAlone)
{
    MakePair();
    Step(2);
    // Building the fixtures anew would end the contact and begin another one. A begin count of 1
    // and an end count of 0 show that both colliders kept theirs.
    m_MoverBox->AwakeAfterLoad(kAwakeDefault);
    m_WallBox->AwakeAfterLoad(kAwakeDefault);
    Step();
    EXPECT_EQ(Take(*m_Mover), Due(Messages{"OnCollisionEnter2D Wall", "OnCollisionStay2D Wall", "OnCollisionStay2D Wall"}));
    EXPECT_EQ(m_Counter->begins, 1);
    EXPECT_EQ(m_Counter->ends, 0);
}

// A trigger meets a solid collider and another trigger alike, as long as one side is a dynamic
// body; a kinematic body meets a static trigger not at all, trigger or not.
TEST_F(CollisionListener2DTest, TriggerPairsGetTheTriggerMessagesWithTheOtherCollider)
{
    for (bool moverIsTrigger : {false, true})
        for (bool moverIsKinematic : {false, true})
        {
            SCOPED_TRACE(std::string(moverIsKinematic ? "kinematic " : "dynamic ") +
                         (moverIsTrigger ? "trigger mover" : "solid mover"));
            MakePair(true);
            // The wall is a trigger in all four rounds, so the pair counts as a trigger pair even
            // when the mover is solid.
            m_MoverBox->SetIsTrigger(moverIsTrigger);
            BodyOf(*m_Mover)->SetIsKinematic(moverIsKinematic);
            // For a dynamic mover the two steps give Enter and Stay, and the step after the move
            // gives Exit. A kinematic mover against the static wall gives nothing at all.
            Step(2);
            MoveMover(-5.0F);
            Step();
            if (moverIsKinematic)
            {
                EXPECT_EQ(Take(*m_Mover), Messages{});
                EXPECT_EQ(Take(*m_Wall), Messages{});
            }
            else
            {
                EXPECT_EQ(Take(*m_Mover),
                          Due(Messages{"OnTriggerEnter2D Wall", "OnTriggerStay2D Wall", "OnTriggerExit2D Wall"}));
                EXPECT_EQ(Take(*m_Wall),
                          Due(Messages{"OnTriggerEnter2D Mover", "OnTriggerStay2D Mover", "OnTriggerExit2D Mover"}));
            }
            // MakePair overwrites both pointers and places its objects at the same spot, so the
            // old pair must be gone first or the next round would meet it too. The step after that
            // lets one report run without them.
            DestroyGameObjectHierarchy(*m_Mover);
            DestroyGameObjectHierarchy(*m_Wall);
            Step();
        }
}

TEST_F(CollisionListener2DTest, ADisabledColliderGetsNoExit)
{
    MakePair();
    Step(2);
    Take(*m_Mover);
    Take(*m_Wall);
    // Disabling the wall's collider ends the touch, but unlike moving apart it sends no Exit to
    // either side. The pair is simply dropped from the table.
    m_WallBox->SetEnabled(false);
    Step(2);
    EXPECT_TRUE(Take(*m_Mover).empty());
    EXPECT_TRUE(Take(*m_Wall).empty());
    EXPECT_EQ(GetCollisionListener2D()->GetLivePairCount(), 0U);
}

TEST_F(CollisionListener2DTest, StayCarriesTheContactCapturedAtEnterSeenFromTheReceivingSide)
{
    MakePair();
    BodyOf(*m_Mover)->SetVelocity(Vector2f(2.0F, 0.0F));
    Step();
    Physics2DMessageRecorder* mover = RecorderOf(*m_Mover);
    // Taken as a copy, because the recorder overwrites lastPair when the next message arrives.
    const ContactPair2D entered = mover->lastPair;
    // Two boxes that meet face to face give two contact points, the most a Box2D manifold holds.
    ASSERT_EQ(entered.contactCount, 2);
    // The mover is collider A (the lower instance ID): its view of the normal points at the wall.
    ASSERT_TRUE(mover->lastPerspectiveA);
    EXPECT_GT(entered.normal.x, 0.9F);
    EXPECT_NEAR(entered.relativeVelocity.x, -2.0F, 1e-4F) << "the wall's velocity minus the mover's";
    EXPECT_FALSE(RecorderOf(*m_Wall)->lastPerspectiveA);
    // A recorder that takes no stays has nothing further to compare.
    if (!Physics2DMessageRecorder::TakesStays())
        return;
    // With this velocity a freshly computed relative velocity would be (0, -3) instead of (-2, 0).
    // The equality below therefore holds only if the Stay repeats what was stored at Enter.
    BodyOf(*m_Mover)->SetVelocity(Vector2f(0.0F, 3.0F));
    Step();
    ASSERT_EQ(Take(*m_Mover).back(), "OnCollisionStay2D Wall");
    EXPECT_EQ(mover->lastPair.points[0], entered.points[0]);
    EXPECT_EQ(mover->lastPair.relativeVelocity, entered.relativeVelocity);
}

TEST_F(CollisionListener2DTest, BodiesThatAreNotDynamicNeverTouch)
{
    MakePair();
    // The mover is made dynamic and switched before the first step, so no contact exists yet.
    // Box2D lets two bodies collide only if at least one of them is dynamic.
    BodyOf(*m_Mover)->SetIsKinematic(true);
    Step(3);
    EXPECT_TRUE(Take(*m_Mover).empty());
    EXPECT_EQ(m_Counter->begins, 0);
}

TEST_F(CollisionListener2DTest, AHandlerThatDisablesTheOtherSideEndsThatPairsDelivery)
{
    MakePair();
    // This runs in the middle of the delivery: the mover is told first, its handler disables the
    // wall's collider, and the wall's own Enter is then held back. The next step brings no Exit
    // for the broken pair either.
    RecorderOf(*m_Mover)->onMessage = [this](const std::string&) { m_WallBox->SetEnabled(false); };
    Step();
    EXPECT_EQ(Take(*m_Mover), Due(Messages{"OnCollisionEnter2D Wall"}));
    EXPECT_TRUE(Take(*m_Wall).empty());
    Step();
    EXPECT_TRUE(Take(*m_Mover).empty());
}

TEST_F(CollisionListener2DTest, PairsMovedByTheTableGrowingAreStillReported)
{
    // Forty boxes land on one floor in the same step: the table grows twice while their pairs
    // begin, and every one of them is still reported.
    Vorta::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5F, 0), false);
    Add<BoxCollider2D>(*floor, "BoxCollider2D")->SetSize(Vector2f(100, 1));
    std::vector<Vorta::GameObject*> boxes;
    for (int i = 0; i < 40; ++i)
    {
        // The boxes stand 2 units apart from x = -40 to x = 38, so they touch no neighbour, only
        // the floor that spans -50 to 50. Their bottoms are at y = -0.05, slightly inside the
        // floor's top at 0, which makes all the pairs begin in the first step.
        boxes.push_back(MakeObject("Box", Vector3f(-40.0F + 2.0F * static_cast<float>(i), 0.45F, 0), true));
        Add<BoxCollider2D>(*boxes.back(), "BoxCollider2D");
    }
    const size_t before = GetCollisionListener2D()->GetTableSize();
    Step();
    EXPECT_GE(GetCollisionListener2D()->GetTableSize(), before * 4);
    for (Vorta::GameObject* box : boxes)
        EXPECT_EQ(Take(*box), Due(Messages{"OnCollisionEnter2D Floor"}));
    // Lifting all the boxes at once ends forty pairs in one step. An Exit for each box shows that
    // the entries can still be found after the table has moved them.
    for (Vorta::GameObject* box : boxes)
        box->GetTransform()->SetPosition(box->GetTransform()->GetPosition() + Vector3f(0, 5, 0));
    Step();
    for (Vorta::GameObject* box : boxes)
        EXPECT_EQ(Take(*box), Due(Messages{"OnCollisionExit2D Floor"}));
    EXPECT_EQ(GetCollisionListener2D()->GetLivePairCount(), 0U);
}

TEST_F(CollisionListener2DTest, ThePairTableStaysSmallWhileCollidersComeAndGo)
{
    // A box rests on a floor throughout, so the table is never empty. Each round a new box
    // lands on the wall, is reported and goes away: hundreds of pairs touch in turn.
    Vorta::GameObject* floor = MakeObject("Floor", Vector3f(10, 0, 0), false);
    Add<BoxCollider2D>(*floor, "BoxCollider2D");
    // The resident's bottom meets the floor's top at y = 0.5, ten units away from the wall, so
    // this pair never mixes with the visitors.
    Vorta::GameObject* resident = MakeObject("Resident", Vector3f(10, 1, 0), true);
    Add<BoxCollider2D>(*resident, "BoxCollider2D");
    m_Wall = MakeObject("Wall", Vector3f(0, 0, 0), false);
    Add<BoxCollider2D>(*m_Wall, "BoxCollider2D");
    Step();
    ASSERT_EQ(Take(*resident), Due(Messages{"OnCollisionEnter2D Floor"}));
    for (int round = 0; round < 400; ++round)
    {
        Vorta::GameObject* visitor = MakeObject("Visitor", Vector3f(0.5F, 0, 0), true);
        Add<BoxCollider2D>(*visitor, "BoxCollider2D");
        Step();
        ASSERT_EQ(Take(*visitor), Due(Messages{"OnCollisionEnter2D Wall"})) << "round " << round;
        // The visitor is destroyed while it is still touching. That must free its table entry
        // without sending the wall an Exit.
        DestroyGameObjectHierarchy(*visitor);
        Step();
    }
    // Each visitor lives for a single step, so the wall never gets a Stay either.
    EXPECT_EQ(Take(*m_Wall).size(), 400U) << "one Enter per visitor, no Exit for a destroyed one";
    // 400 rounds of two steps each give 800 stays.
    EXPECT_TRUE(Take(*resident) == Due(Messages(800, "OnCollisionStay2D Floor"))) << "the resting pair stays throughout";
    EXPECT_EQ(GetCollisionListener2D()->GetLivePairCount(), 1U);
    // At most two pairs are alive at a time, the resident's and one visitor's. The table may
    // therefore not grow with the number of pairs that have passed through it.
    EXPECT_LE(GetCollisionListener2D()->GetTableSize(), 64U);
}
} // namespace
