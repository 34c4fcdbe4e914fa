/*
 * Stages small scenes and checks which reports the physics scene sends to its sink, in what order,
 * and for which shapes and actors. Most tests build named actors with Make, step the scene, and
 * compare the strings drained by m_Sink.Take() with an exact list, so a stray or missing report
 * fails as surely as a wrong one. Trigger reports carry shape names and contact reports carry
 * actor names. Actor groups choose which contacts are reported, while shape groups, pair flags and
 * actor flags choose what collides. The last test swaps in a PairingSink, which checks rules over
 * a long random run instead of exact lists.
 */
#include "Tests/Platform/PhysicsKit/PhysicsKitTestScene.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>

namespace
{
using namespace PhysicsKit;

// Make turns kStatic into an actor through MakeStatic and the other two through MakeBody, where
// only kBodyKinematic tells them apart.
enum Kind
{
    kStatic,
    kKinematic,
    kDynamic,
};

const char* KindName(Kind kind)
{
    return kind == kStatic ? "static" : kind == kKinematic ? "kinematic" : "dynamic";
}

class PhysicsKitReportTest : public PhysicsKitTestScene
{
protected:
    // The base SetUp has to run first, because the lines after it already use m_Scene.
    void SetUp() override
    {
        PhysicsKitTestScene::SetUp();
        m_Scene->SetReportSink(&m_Sink);
        // Both arguments are group 2, the group Make assigns, so two actors from Make report
        // start, touch and end of contact without further setup. An actor built directly with
        // MakeBody has to be put in the group by hand.
        m_Scene->SetActorGroupPairFlags(2, 2, kNotifyOnStartTouch | kNotifyOnEndTouch | kNotifyOnTouch);
    }

    // Builds a one-shape actor and stores the same name on the shape and on the actor, so the
    // actor reads alike in trigger reports, which name shapes, and contact reports, which name
    // actors. The shape is taken by value, so the name and trigger flag set here do not reach the
    // caller's description.
    Actor* Make(Kind kind, ShapeDesc shape, const Vector3f& position, const char* name, bool trigger = false)
    {
        // Only the pointer is stored, so the text must outlive the actor. String literals and
        // static arrays of them do. The cast is there because userData is not const.
        shape.userData = const_cast<char*>(name);
        if (trigger)
            shape.flags |= kShapeTrigger;
        Actor* actor = kind == kStatic ? MakeStatic(shape, position)
                                       : MakeBody({shape}, position, 1.0F, kind == kKinematic ? kBodyKinematic : 0);
        // A failed creation is passed on as null rather than dereferenced here, which lets a test
        // assert on it.
        if (actor != nullptr)
        {
            actor->SetUserData(const_cast<char*>(name));
            actor->SetGroup(2);
        }
        return actor;
    }

    RecordingSink m_Sink;
};

// Runs all 18 combinations of three trigger kinds, three other kinds, and a solid or trigger
// partner. Where the partner is a trigger too, the expected list is unchanged: the pair is
// reported once, with T as the trigger, and not a second time as "O T".
TEST_F(PhysicsKitReportTest, TriggersReportEnterOnceStayEachStepAndLeaveOnceUnlessBothActorsAreStatic)
{
    // Without gravity the dynamic actors stay where they are put, so the overlap changes only
    // through SetGlobalPosition.
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    for (Kind triggerKind : {kStatic, kKinematic, kDynamic})
    {
        for (Kind otherKind : {kStatic, kKinematic, kDynamic})
        {
            for (bool otherIsTrigger : {false, true})
            {
                SCOPED_TRACE(std::string(KindName(triggerKind)) + " trigger against " + KindName(otherKind) +
                             (otherIsTrigger ? " trigger" : " solid"));
                Actor* trigger = Make(triggerKind, Box(Vector3f(1, 1, 1)), Vector3f(0, 0, 0), "T", true);
                // The sphere spans x from 0 to 1, inside the box's -1 to 1, as the box is given by
                // half extents. Moved to x = 10 it starts at 9.5, well clear.
                Actor* other = Make(otherKind, Sphere(0.5F), Vector3f(0.5F, 0, 0), "O", otherIsTrigger);
                ASSERT_NE(trigger, nullptr);
                ASSERT_NE(other, nullptr);
                // Three steps give one enter and two stays. The two steps after the move give one
                // leave and then silence, which shows that the leave is not repeated.
                Step(3);
                std::vector<std::string> during = m_Sink.Take();
                other->SetGlobalPosition(Vector3f(10, 0, 0));
                Step(2);
                std::vector<std::string> after = m_Sink.Take();

                // One moving kind on either side is enough for reports; only static against static
                // is silent.
                bool reports = !(triggerKind == kStatic && otherKind == kStatic);
                if (reports)
                {
                    EXPECT_EQ(during, (std::vector<std::string>{"enter T O", "stay T O", "stay T O"}));
                    EXPECT_EQ(after, (std::vector<std::string>{"leave T O"}));
                }
                else
                {
                    EXPECT_TRUE(during.empty());
                    EXPECT_TRUE(after.empty());
                }
                // Each round uses the same places, so both actors must go before the next pair is
                // made, or they would overlap it and add reports.
                m_Scene->ReleaseActor(*trigger);
                m_Scene->ReleaseActor(*other);
            }
        }
    }
}

TEST_F(PhysicsKitReportTest, SolidContactsNeedADynamicBody)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    for (Kind first : {kStatic, kKinematic, kDynamic})
    {
        for (Kind second : {kStatic, kKinematic, kDynamic})
        {
            SCOPED_TRACE(std::string(KindName(first)) + " against " + KindName(second));
            Actor* a = Make(first, Box(Vector3f(1, 1, 1)), Vector3f(0, 0, 0), "A");
            // The sphere's near side is at 1.4 - 0.5 = 0.9, which is 0.1 inside the box face at x
            // = 1, so the two overlap from the first step.
            Actor* b = Make(second, Sphere(0.5F), Vector3f(1.4F, 0, 0), "B");
            // A single step keeps the list to the start report; a second one could add a touch or
            // an end as the pair is pushed apart.
            m_Scene->Simulate(kStep);
            std::vector<std::string> events = m_Sink.Take();
            if (first == kDynamic || second == kDynamic)
                EXPECT_EQ(events, (std::vector<std::string>{"start A B"}));
            else
                EXPECT_TRUE(events.empty());
            m_Scene->ReleaseActor(*a);
            m_Scene->ReleaseActor(*b);
            // Drops anything the release may have reported, so the next round's list begins empty.
            m_Sink.Take();
        }
    }
}

// Checks every step of the crossing, including the silent ones before and after, so a report that
// is one step early or late fails.
TEST_F(PhysicsKitReportTest, AKinematicBoxCrossingATriggerStartsAndEndsAtThePredictedSteps)
{
    Make(kStatic, Box(Vector3f(1, 1, 1)), Vector3f(0, 0, 0), "T", true);
    Actor* box = Make(kKinematic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(-5, 0, 0), "K");
    // Moving 0.3 a step from x = -5, the box overlaps the trigger for -1.5 < x < 1.5: from step 12
    // (x = -1.4) to step 21 (x = 1.3).
    for (int k = 1; k <= 25; ++k)
    {
        // The target is worked out from k rather than added up, so rounding does not build up. The
        // positions nearest the limits are -1.7 and -1.4 going in and 1.3 and 1.6 going out, far
        // enough from 1.5 for rounding not to shift a step.
        box->MoveGlobalPosition(Vector3f(-5.0F + 0.3F * k, 0, 0));
        m_Scene->Simulate(kStep);
        // Read after Simulate, so the reports belong to the position this step moved the box to:
        // step 12 ends at -5 + 3.6 = -1.4 and gives the enter, step 22 ends at 1.6 and gives the
        // leave.
        std::vector<std::string> events = m_Sink.Take();
        std::vector<std::string> expected;
        if (k == 12)
            expected = {"enter T K"};
        else if (k > 12 && k <= 21)
            expected = {"stay T K"};
        else if (k == 22)
            expected = {"leave T K"};
        EXPECT_EQ(events, expected) << "step " << k;
    }
}

// A body whose shapes are all triggers stands apart from the broadphase's pairs: it falls through
// the ground, meeting it only through its trigger, until it has a solid shape, and again once
// that shape is gone.
TEST_F(PhysicsKitReportTest, ABodyMeetsOthersOnlyThroughItsTriggersWhileItHasNoSolidShape)
{
    Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    Actor* body = Make(kDynamic, Sphere(0.5F), Vector3f(0, 2, 0), "T", true);
    ASSERT_NE(body, nullptr);
    // Puts the body back at the given height at rest and returns the reports of that drop. The
    // velocity must be cleared, since the body keeps the speed of its last fall when it is only
    // repositioned.
    auto dropFrom = [&](float height, int steps) {
        body->SetGlobalPosition(Vector3f(0, height, 0));
        body->SetLinearVelocity(Vector3f(0, 0, 0));
        Step(steps);
        return m_Sink.Take();
    };
    const std::vector<std::string> through = dropFrom(2.0F, 80);
    // The ground spans y from -2 to 0, so a sphere of radius 0.5 is out of it below -2.5. A height
    // under -3 therefore means the body fell right through, and the leave has been reported too.
    EXPECT_LT(body->GetGlobalPose().position.y, -3.0F);
    EXPECT_EQ(std::count(through.begin(), through.end(), "enter T G"), 1) << ::testing::PrintToString(through);
    EXPECT_EQ(std::count(through.begin(), through.end(), "leave T G"), 1);
    // rfind with position 0 can match only at the beginning of the string, so this counts the
    // reports that begin with "start", whichever actors they name.
    EXPECT_EQ(std::count_if(through.begin(), through.end(), [](const std::string& e) { return e.rfind("start", 0) == 0; }), 0);

    // The box reaches 0.25 below the body's centre, so the body should rest at y = 0.25. The
    // trigger sphere reaches 0.5 down and dips into the ground, but does not hold the body up.
    ShapeDesc solid = Box(Vector3f(0.25F, 0.25F, 0.25F));
    solid.userData = const_cast<char*>("S");
    Shape* box = body->CreateShape(solid);
    ASSERT_NE(box, nullptr);
    const std::vector<std::string> landed = dropFrom(2.0F, 150);
    EXPECT_NEAR(body->GetGlobalPose().position.y, 0.25F, 0.05F);
    // The contact is named "T" after the actor, though the shape that touches is "S".
    EXPECT_EQ(std::count(landed.begin(), landed.end(), "start G T"), 1) << ::testing::PrintToString(landed);

    // With the box gone only the trigger is left, so the same drop must go through the ground
    // again.
    body->ReleaseShape(*box);
    dropFrom(2.0F, 80);
    EXPECT_LT(body->GetGlobalPose().position.y, -3.0F);
}

// Where reports of one step stand does not hang on where the broadphase keeps their pairs: they
// come in the order of the triggers' shapes and then the others' (the order the shapes were made
// in), while bullets fly and turn through a field of boxes and their pairs come and go.
TEST_F(PhysicsKitReportTest, AStepsTriggerReportsComeInTheOrderOfTheirShapes)
{
    m_Scene->SetGravity(Vector3f(0, 0, 0));
    static const char* const kBoxes[] = {"S0", "S1", "S2", "S3", "S4", "S5"};
    static const char* const kBullets[] = {"B0", "B1", "B2", "B3", "B4", "B5", "B6", "B7"};
    // Maps each name to its place in the order of creation. The number rises with each shape made,
    // and only that order is used, not the values themselves.
    std::map<std::string, int> made;
    for (int i = 0; i < 6; ++i)
    {
        // The boxes stand at x = -5, -3, -1, 1, 3 and 5, with y alternating between 0 and 1.5, so
        // the bullets have to weave between two rows.
        Make(kStatic, Box(Vector3f(0.6F, 0.6F, 0.5F)), Vector3f(-5.0F + 2.0F * i, (i % 2) * 1.5F, 0), kBoxes[i]);
        made[kBoxes[i]] = static_cast<int>(made.size());
    }
    std::vector<Actor*> bullets;
    for (int i = 0; i < 8; ++i)
    {
        bullets.push_back(Make(kKinematic, Capsule(0.3F, 0.4F), Vector3f(-6.0F + 1.5F * i, -1.0F, 0), kBullets[i], true));
        made[kBullets[i]] = static_cast<int>(made.size());
    }
    // The fixed seed makes a run repeatable with a given standard library. The distribution's
    // output may differ between libraries, so the test checks order and a minimum of activity, not
    // exact reports.
    std::mt19937 random(99);
    std::uniform_real_distribution<float> turn(-0.6F, 0.6F);
    std::vector<float> headings(bullets.size(), 1.2F);
    int busiest = 0;
    for (int step = 0; step < 400; ++step)
    {
        for (size_t i = 0; i < bullets.size(); ++i)
        {
            headings[i] += turn(random);
            Pose pose = bullets[i]->GetGlobalPose();
            // Each bullet advances 0.2 a step along its heading, and the capsule is then turned to
            // that heading, so its bounds change through rotation as well as movement.
            pose.position += Vector3f(std::cos(headings[i]), std::sin(headings[i]), 0) * 0.2F;
            // Kept in the field's rectangle by turning back toward its middle.
            if (std::fabs(pose.position.x) > 7.0F || std::fabs(pose.position.y - 0.5F) > 2.5F)
                headings[i] = std::atan2(0.5F - pose.position.y, -pose.position.x);
            // When the bullet has just left the rectangle, the heading used here already points
            // back to (0, 0.5). At x = 7.1, y = 0.5 it is atan2(0, -7.1), half a turn, straight
            // back along x.
            pose.rotation = AxisAngleToQuaternion(Vector3f(0, 0, 1), headings[i]);
            bullets[i]->MoveGlobalPose(pose);
        }
        m_Scene->Simulate(kStep);
        const std::vector<std::string> events = m_Sink.Take();
        std::vector<std::pair<int, int>> order;
        for (const std::string& event : events)
        {
            // Splits "stay B1 S2" at the blanks at 4 and 7 into "B1" and "S2". The names must hold
            // no blanks, and at() throws on a name that was not registered above.
            const size_t first = event.find(' ');
            const size_t second = event.find(' ', first + 1);
            order.emplace_back(made.at(event.substr(first + 1, second - first - 1)), made.at(event.substr(second + 1)));
        }
        // Pairs compare by trigger first and then by the other shape. Equal neighbours would pass
        // as well, so this checks the order and not that each pair appears once.
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "step " << step << ": " << ::testing::PrintToString(events);
        busiest = std::max(busiest, static_cast<int>(events.size()));
    }
    // The walk has steps with several pairs at once, or the order was never in question.
    EXPECT_GE(busiest, 3);
}

// A static trigger moved a little at a time, out and back, past a box at rest: the broadphase
// may keep bounds for it that reach ahead of where it is, but it meets the box, and rays meet it,
// only where it is.
TEST_F(PhysicsKitReportTest, AStaticTriggerMovedInSmallStepsMeetsARestingBoxAndRaysOnlyWhereItIs)
{
    // This actor is static and is moved by setting its position outright, whereas the kinematic
    // box stands still. The pair still reports, because one side is not static.
    Actor* trigger = Make(kStatic, Sphere(1.0F), Vector3f(-5, 0, 0), "T", true);
    Make(kKinematic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(0, 0, 0), "K");
    // Moving 0.3 a step from x = -5 to x = 4 and back, the sphere overlaps the box for
    // -1.5 < x < 1.5: steps 12 (x = -1.4) to 21 (x = 1.3) going out, 39 (x = 1.3) to 48 (x = -1.4) back.
    // Then it jumps well clear of where it was, once each way.
    for (int k = 1; k <= 62; ++k)
    {
        // Three stretches in one expression: k = 30 reaches x = 4, k = 60 is back at -5, and k =
        // 61 and 62 jump to 20 and -20. The return passes 1.3 at k = 39 and -1.4 at k = 48.
        const float x = k <= 30 ? -5.0F + 0.3F * k : k <= 60 ? 4.0F - 0.3F * (k - 30) : k == 61 ? 20.0F : -20.0F;
        trigger->SetGlobalPosition(Vector3f(x, 0, 0));
        // Before the step brings every bound up to date: rays along z above the box, through the
        // sphere and 1.2 to either side of its centre.
        for (const float offset : {-1.2F, 0.0F, 1.2F})
        {
            RaycastHit hit;
            // At y = 0.8 the unit sphere is sqrt(1 - 0.64) = 0.6 wide to each side, so the middle
            // ray hits and the rays 1.2 away miss. The box's top is at 0.5, below the rays, so it
            // cannot be the shape met. The ray runs from z = -5 to z = 5.
            const Shape* met = m_Scene->RaycastClosestShape(Vector3f(x + offset, 0.8F, -5), Vector3f(0, 0, 1),
                                                            kAllShapes, hit, 0xFFFFFFFFu, 10.0F);
            EXPECT_EQ(met != nullptr, offset == 0.0F) << "step " << k << " offset " << offset;
        }
        m_Scene->Simulate(kStep);
        std::vector<std::string> events = m_Sink.Take();
        std::vector<std::string> expected;
        if (k == 12 || k == 39)
            expected = {"enter T K"};
        else if ((k > 12 && k <= 21) || (k > 39 && k <= 48))
            expected = {"stay T K"};
        else if (k == 22 || k == 49)
            expected = {"leave T K"};
        EXPECT_EQ(events, expected) << "step " << k;
    }
}

TEST_F(PhysicsKitReportTest, ContactsStartTouchAndEndWithPointsAndNormalsPerShapePair)
{
    Actor* ground = Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    // The ball's underside starts 0.05 above the ground, so the contact has to begin during the
    // steps.
    Actor* ball = Make(kDynamic, Sphere(0.5F), Vector3f(0, 0.55F, 0), "B");
    ASSERT_NE(ground, nullptr);
    Step(10);
    std::vector<std::string> events = m_Sink.Take();
    ASSERT_GE(events.size(), 2U);
    EXPECT_EQ(events[0], "start G B");
    EXPECT_EQ(events.back(), "touch G B");
    // pairs keeps the contact data beyond Take, which hands over only the strings. The last entry
    // belongs to the last touch.
    const ContactPair& pair = m_Sink.pairs.back();
    ASSERT_EQ(pair.shapePairs.size(), 1U);
    // The shapes are listed in the same order as the actors in "G B": the ground's first, the
    // ball's second.
    EXPECT_EQ(pair.shapePairs[0].shapes[0], ground->GetShape(0));
    EXPECT_EQ(pair.shapePairs[0].shapes[1], ball->GetShape(0));
    ASSERT_FALSE(pair.shapePairs[0].points.empty());
    const ContactPoint& point = pair.shapePairs[0].points[0];
    EXPECT_NEAR(point.point.y, 0.0F, 0.02F);
    // From the second actor towards the first.
    EXPECT_NEAR(point.normal.y, -1.0F, 1e-4F);

    // Moving the ball away breaks the contact without releasing anything, so one step must give
    // the end report and nothing else.
    ball->SetGlobalPosition(Vector3f(0, 5, 0));
    m_Scene->Simulate(kStep);
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"end G B"}));
}

TEST_F(PhysicsKitReportTest, APairReportsWhatItsActorGroupsAsk)
{
    // Touch is left out of the flags, so five steps of contact give the start alone.
    m_Scene->SetActorGroupPairFlags(1, 2, kNotifyOnStartTouch | kNotifyOnEndTouch);
    Actor* ground = Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    // Replaces the group 2 that Make assigned, so the pair is looked up as groups 1 and 2.
    ground->SetGroup(1);
    Actor* ball = Make(kDynamic, Sphere(0.5F), Vector3f(0, 0.5F, 0), "B");
    Step(5);
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"start G B"}));
    // The group changes before the ball is moved away, so the end of the contact is judged by
    // groups 1 and 0, for which no reports were requested.
    ball->SetGroup(0);
    ball->SetGlobalPosition(Vector3f(0, 5, 0));
    Step(1);
    EXPECT_TRUE(m_Sink.Take().empty()) << "groups 1 and 0 ask for nothing";
}

TEST_F(PhysicsKitReportTest, APausedStepMovesNothingButReportsStay)
{
    Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    Actor* ball = Make(kDynamic, Sphere(0.5F), Vector3f(0, 0.5F, 0), "B");
    Make(kStatic, Box(Vector3f(2, 2, 2)), Vector3f(0, 0, 0), "T", true);
    Step(20);
    m_Sink.Take();
    // A speed of 3 would show as movement if the zero-length step advanced anything; the position
    // is compared exactly, without a tolerance.
    ball->SetLinearVelocity(Vector3f(3, 0, 0));
    Pose before = ball->GetGlobalPose();
    for (int i = 0; i < 3; ++i)
    {
        m_Scene->Simulate(0.0F);
        // The order matters to the comparison: the trigger report comes before the contact report.
        // The ground inside the trigger adds nothing, as both are static.
        EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"stay T B", "touch G B"}));
    }
    EXPECT_EQ(ball->GetGlobalPose().position, before.position);
}

TEST_F(PhysicsKitReportTest, NoReportNamesAReleasedShape)
{
    Actor* ground = Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    Make(kStatic, Box(Vector3f(4, 4, 4)), Vector3f(0, 0, 0), "T", true);
    ShapeDesc high = Sphere(0.5F, Vector3f(0, 3, 0));
    high.userData = const_cast<char*>("high");
    ShapeDesc low = Sphere(0.5F);
    low.userData = const_cast<char*>("low");
    // With the body at y = 0.5, the high sphere sits at 3.5, inside the trigger's reach of 4, and
    // the low one rests on the ground. Shapes keep the order of the list, so index 1 is the low
    // one.
    Actor* body = MakeBody({high, low}, Vector3f(0, 0.5F, 0));
    body->SetUserData(const_cast<char*>("B"));
    body->SetGroup(2);
    Step(5);
    m_Sink.Take();
    // Take does not empty pairs, so it is cleared here for the size check below to count only the
    // reports after the release.
    m_Sink.pairs.clear();
    Shape* lowShape = body->GetShape(1);
    body->ReleaseShape(*lowShape);
    // Lifts the body a little, which leaves the high sphere at 3.6 and still in the trigger, so
    // that a stay is due for it.
    body->SetGlobalPosition(Vector3f(0, 0.6F, 0));
    m_Scene->Simulate(kStep);
    // The trigger still holds the high sphere; the low one is gone without a leave, and the
    // ground's pair ends with the released shape marked deleted.
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"stay T high", "end G B"}));
    ASSERT_EQ(m_Sink.pairs.size(), 1U);
    ASSERT_EQ(m_Sink.pairs[0].shapePairs.size(), 1U);
    EXPECT_EQ(m_Sink.pairs[0].shapePairs[0].shapes[0], ground->GetShape(0));
    // The actors can still be named in an end report, but the released shape is given as null with
    // its deleted mark set. A sink has to check this before using the shape.
    EXPECT_EQ(m_Sink.pairs[0].shapePairs[0].shapes[1], nullptr);
    EXPECT_TRUE(m_Sink.pairs[0].shapePairs[0].deleted[1]);
}

TEST_F(PhysicsKitReportTest, AShapeOfACompoundBodyMeetsOthersByItsOwnGroupAndIgnoredPairs)
{
    // A body of a wide box with a small sphere on top, dropped on the ground: it rests on the box,
    // unless the box does not meet the ground and the body sinks until the sphere rests on it.
    struct Case
    {
        const char* name;
        bool boxMeetsGround;
        // A plain function pointer, so the lambdas may not capture; whatever a change needs comes
        // in through the parameters.
        void (*change)(Scene&, Shape& ground, Shape& box);
    };
    const Case cases[] = {
        {"both meet", true, [](Scene&, Shape&, Shape&) {}},
        {"the box in a group that does not meet the ground's", false,
         [](Scene& scene, Shape&, Shape& box) {
             scene.SetGroupCollisionFlag(0, 7, false);
             box.SetGroup(7);
         }},
        {"the box and the ground an ignored pair", false,
         [](Scene& scene, Shape& ground, Shape& box) { scene.SetShapePairFlags(ground, box, kIgnorePair); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* ground = MakeGround();
        // A lone box of the same size beside it, in the ground's group.
        Actor* single = MakeBody({Box(Vector3f(1, 0.5F, 1))}, Vector3f(-20, 0.5F, 0), 10.0F);
        Actor* body = MakeBody({Box(Vector3f(1, 0.5F, 1)), Sphere(0.25F, Vector3f(0, 1, 0))}, Vector3f(0, 1, 0), 10.0F);
        ASSERT_NE(body, nullptr);
        c.change(*m_Scene, *ground->GetShape(0), *body->GetShape(0));
        Step(100);
        // The box reaches 0.5 below the body's origin, which gives a rest height of 0.5. The
        // sphere sits 1 above the origin with radius 0.25, so it meets the ground when y + 1 -
        // 0.25 = 0, at y = -0.75.
        const float rest = c.boxMeetsGround ? 0.5F : 0.25F - 1.0F;
        EXPECT_NEAR(body->GetGlobalPose().position.y, rest, 0.05F);
        EXPECT_NEAR(single->GetGlobalPose().position.y, 0.5F, 0.05F) << "the lone box rests on the ground";
        for (Actor* actor : {body, single, ground})
            m_Scene->ReleaseActor(*actor);
        // The scene is shared by the cases, so the group rule is put back before the next one.
        m_Scene->SetGroupCollisionFlag(0, 7, true);
    }
}

TEST_F(PhysicsKitReportTest, RuleChangesOnATouchingPairApplyFromTheNextStep)
{
    // Each change is made while the ball rests on the ground, the pair long since found and kept.
    struct Case
    {
        const char* name;
        void (*change)(Scene&, Actor& ground, Actor& ball);
    };
    const Case cases[] = {
        {"collision groups", [](Scene& scene, Actor&, Actor& ball) {
             // Here the shape joins the group first and the rule changes afterwards; the next case
             // does it the other way round, so both kinds of change are tried on a kept pair.
             ball.GetShape(0)->SetGroup(5);
             scene.SetGroupCollisionFlag(0, 5, false);
             // The flag was set as (0, 5) and is read as (5, 0), since the rule does not depend on
             // the order of the groups. The ignored shape pair is read back swapped in the same
             // way.
             EXPECT_FALSE(scene.GetGroupCollisionFlag(5, 0));
         }},
        {"shape moved to a group that does not collide", [](Scene& scene, Actor&, Actor& ball) {
             scene.SetGroupCollisionFlag(0, 6, false);
             ball.GetShape(0)->SetGroup(6);
         }},
        {"ignored shape pair", [](Scene& scene, Actor& ground, Actor& ball) {
             scene.SetShapePairFlags(*ground.GetShape(0), *ball.GetShape(0), kIgnorePair);
             EXPECT_EQ(scene.GetShapePairFlags(*ball.GetShape(0), *ground.GetShape(0)), kIgnorePair);
         }},
        {"actor collision disabled", [](Scene&, Actor&, Actor& ball) { ball.SetFlags(kActorDisableCollision); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* ground = Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
        Actor* ball = Make(kDynamic, Sphere(0.5F), Vector3f(0, 0.5F, 0), "B");
        Step(5);
        // Makes sure the ball was really resting before the change; otherwise a later fall would
        // prove nothing.
        EXPECT_NEAR(ball->GetGlobalPose().position.y, 0.5F, 0.02F);
        c.change(*m_Scene, *ground, *ball);
        Step(40);
        EXPECT_LT(ball->GetGlobalPose().position.y, 0.0F) << "the ball falls through the ground";
        m_Scene->ReleaseActor(*ball);
        m_Scene->ReleaseActor(*ground);
        for (int group : {5, 6})
            m_Scene->SetGroupCollisionFlag(0, group, true);
    }

    // A body made kinematic on the ground no longer touches it: its pair ends once.
    Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    Actor* ball = Make(kDynamic, Sphere(0.5F), Vector3f(0, 0.5F, 0), "B");
    Step(5);
    // The loop never drains the sink, so this clears the reports of the four cases along with the
    // new pair's start.
    m_Sink.Take();
    // Static against kinematic makes no contact pair, so the change ends the contact although
    // nothing moved. The exact list over three steps shows a single end.
    ball->SetBodyFlags(kBodyKinematic);
    Step(3);
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"end G B"}));
}
// Steps until the body sleeps (at most 400 steps); the steps taken, or -1.
int StepsUntilAsleep(Scene& scene, Actor& body)
{
    // At least one step is taken even if the body is asleep already, so a success is 1 or more and
    // callers test for a result above 0.
    for (int step = 1; step <= 400; ++step)
    {
        scene.Simulate(0.02F);
        if (body.IsSleeping())
            return step;
    }
    return -1;
}

// Each change is made on a box asleep on the ground and leaves the box resting as it was: the
// pair goes on touching, with no end and no second start, while the box wakes or sleeps.
TEST_F(PhysicsKitReportTest, ChangesToASleepingBodyThatLeaveItRestingKeepItsContact)
{
    struct Case
    {
        const char* name;
        void (*change)(Scene&, Actor& ground, Actor& box);
    };
    const Case cases[] = {
        {"centre of mass set to where it is",
         [](Scene&, Actor&, Actor& box) { box.SetMassLocalPose(box.GetMassLocalPose()); }},
        {"mass from the shapes", [](Scene&, Actor&, Actor& box) { EXPECT_TRUE(box.UpdateMassFromShapes(0.0F, 2.0F)); }},
        {"shape group", [](Scene&, Actor&, Actor& box) { box.GetShape(0)->SetGroup(4); }},
        {"size set to its own",
         [](Scene&, Actor&, Actor& box) { box.GetShape(0)->SetDimensions(box.GetShape(0)->GetDimensions()); }},
        {"a shape added", [](Scene&, Actor&, Actor& box) { box.CreateShape(Sphere(0.2F)); }},
        {"a trigger shape added",
         [](Scene&, Actor&, Actor& box) {
             ShapeDesc trigger = Sphere(0.2F);
             trigger.flags |= kShapeTrigger;
             box.CreateShape(trigger);
         }},
        {"trigger flag turned on and off",
         [](Scene&, Actor&, Actor& box) {
             Shape& shape = *box.GetShape(0);
             // The flag is set and cleared with no step in between, so no step sees the box as a
             // trigger. Turning collision off and on below works the same way.
             shape.SetFlags(shape.GetFlags() | kShapeTrigger);
             shape.SetFlags(shape.GetFlags() & ~kShapeTrigger);
         }},
        {"actor collision turned off and on",
         [](Scene&, Actor&, Actor& box) {
             box.SetFlags(kActorDisableCollision);
             box.SetFlags(0);
         }},
        {"collision of two other groups",
         [](Scene& scene, Actor&, Actor&) { scene.SetGroupCollisionFlag(8, 9, false); }},
        {"ground's shape group", [](Scene&, Actor& ground, Actor&) { ground.GetShape(0)->SetGroup(4); }},
        {"ground's size set to its own",
         [](Scene&, Actor& ground, Actor&) {
             ground.GetShape(0)->SetDimensions(ground.GetShape(0)->GetDimensions());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Actor* ground = Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
        Actor* box = Make(kDynamic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(0, 0.5F, 0), "B");
        ASSERT_GT(StepsUntilAsleep(*m_Scene, *box), 0);
        m_Sink.Take();
        c.change(*m_Scene, *ground, *box);
        Step(60);
        // Exactly one touch for each of the 60 steps: a missed step, an end or a second start
        // would change the list.
        EXPECT_EQ(m_Sink.Take(), std::vector<std::string>(60, "touch G B"));
        EXPECT_NEAR(box->GetGlobalPose().position.y, 0.5F, 0.02F);
        m_Scene->ReleaseActor(*box);
        m_Scene->ReleaseActor(*ground);
        // Undoes the one case that changes a scene-wide rule; for the other cases it has no
        // effect.
        m_Scene->SetGroupCollisionFlag(8, 9, true);
        m_Sink.Take();
    }
}

// A change that does take the ground away from a sleeping box lets it fall, and its pair ends.
TEST_F(PhysicsKitReportTest, ASleepingBodyWhoseGroundNoLongerMeetsItFalls)
{
    Actor* ground = Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    Actor* box = Make(kDynamic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(0, 0.5F, 0), "B");
    ASSERT_GT(StepsUntilAsleep(*m_Scene, *box), 0);
    m_Sink.Take();
    m_Scene->SetGroupCollisionFlag(0, 6, false);
    // The box is asleep when its group changes, so it has to be woken by the change itself, as
    // nothing else in the scene moves.
    box->GetShape(0)->SetGroup(6);
    Step(40);
    EXPECT_EQ(m_Sink.Take(), (std::vector<std::string>{"end G B"}));
    EXPECT_LT(box->GetGlobalPose().position.y, 0.0F);
    (void)ground;
}

// A box on a kinematic platform that stands still sleeps as soon as one on static ground does;
// the platform moving wakes it.
TEST_F(PhysicsKitReportTest, BodiesOnAStillKinematicBodySleepAndWakeWhenItMoves)
{
    // Both supports have their top at y = 0 and the same size, 20 apart, so the two boxes differ
    // only in the kind of actor beneath them.
    Actor* ground = Make(kStatic, Box(Vector3f(2, 0.5F, 2)), Vector3f(-10, -0.5F, 0), "G");
    Actor* platform = Make(kKinematic, Box(Vector3f(2, 0.5F, 2)), Vector3f(10, -0.5F, 0), "P");
    Actor* onGround = Make(kDynamic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(-10, 0.5F, 0), "A");
    Actor* onPlatform = Make(kDynamic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(10, 0.5F, 0), "B");
    ASSERT_NE(ground, nullptr);
    int groundSteps = -1;
    int platformSteps = -1;
    // Notes the first step at which each box sleeps and stops once both are known. -1 means not
    // yet asleep.
    for (int step = 1; step <= 400 && (groundSteps < 0 || platformSteps < 0); ++step)
    {
        m_Scene->Simulate(kStep);
        if (groundSteps < 0 && onGround->IsSleeping())
            groundSteps = step;
        if (platformSteps < 0 && onPlatform->IsSleeping())
            platformSteps = step;
    }
    // Checked before the comparison, because two boxes that stayed awake would both hold -1 and
    // compare equal.
    ASSERT_GT(groundSteps, 0);
    EXPECT_EQ(platformSteps, groundSteps);
    Step(50);
    EXPECT_TRUE(onPlatform->IsSleeping());
    m_Sink.Take();

    // Raised 0.05 a step for 20 steps, the platform carries the box up with it.
    for (int step = 1; step <= 20; ++step)
    {
        platform->MoveGlobalPosition(Vector3f(10, -0.5F + 0.05F * static_cast<float>(step), 0));
        m_Scene->Simulate(kStep);
        EXPECT_FALSE(onPlatform->IsSleeping()) << "step " << step;
    }
    // Twenty steps of 0.05 raise the platform by 1, so its top is at y = 1 and the centre of the
    // box at 1.5.
    EXPECT_NEAR(onPlatform->GetGlobalPose().position.y, 1.5F, 0.05F);
    std::vector<std::string> events = m_Sink.Take();
    // Being carried must not break the contact: neither an end nor a new start may appear while
    // the platform rises.
    EXPECT_EQ(std::count(events.begin(), events.end(), "start P B"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "end P B"), 0);
    // Still again, the platform lets the box sleep.
    EXPECT_GT(StepsUntilAsleep(*m_Scene, *onPlatform), 0);
}

// A body asleep inside a kinematic trigger that does not move is still inside it every step.
TEST_F(PhysicsKitReportTest, ABodyAsleepInAStillKinematicTriggerStaysReported)
{
    Make(kStatic, Box(Vector3f(10, 1, 10)), Vector3f(0, -1, 0), "G");
    // The trigger's underside is at 2.1 - 2 = 0.1, above the ground's top at 0, so it does not
    // report the ground. The box spans 0 to 1 and lies well inside it.
    Make(kKinematic, Box(Vector3f(2, 2, 2)), Vector3f(0, 2.1F, 0), "T", true);
    Actor* box = Make(kDynamic, Box(Vector3f(0.5F, 0.5F, 0.5F)), Vector3f(0, 0.5F, 0), "B");
    ASSERT_GT(StepsUntilAsleep(*m_Scene, *box), 0);
    m_Sink.Take();
    std::vector<std::string> expected;
    // Builds 800 strings, a stay followed by a touch for each of 400 steps, so a step that goes
    // quiet while the box sleeps is caught.
    for (int step = 0; step < 400; ++step)
        expected.insert(expected.end(), {"stay T B", "touch G B"});
    Step(400);
    EXPECT_EQ(m_Sink.Take(), expected);
    EXPECT_TRUE(box->IsSleeping());
}
// Checks that a scene's reports pair up: a pair starts only while apart, and stays or ends only
// after it started; what the caller releases leaves its pairs without a report. A pair that ends
// and starts again must have moved, or had its rules changed, in between (ruleChanges counts the
// caller's changes of groups and flags).
class PairingSink : public ReportSink
{
public:
    void OnTrigger(Shape& trigger, Shape& other, int status) override
    {
        // The key keeps the roles apart: a shape as the trigger and the same shape as the other
        // are two separate entries.
        const auto key = std::make_pair(&trigger, &other);
        const bool inside = m_Inside.count(key) != 0;
        if (status == kTriggerOnEnter)
        {
            if (inside)
                Fault("a trigger entered twice");
            m_Inside.insert(key);
        }
        else if (!inside)
        {
            Fault(status == kTriggerOnLeave ? "a trigger left without an enter" : "a trigger stayed without an enter");
        }
        else if (status == kTriggerOnLeave)
        {
            m_Inside.erase(key);
        }
    }
    void OnContactNotify(const ContactPair& pair, uint32_t reported) override
    {
        // The key follows the order of the actors in the report, so a pair is matched only if its
        // later reports name the actors in the same order as its start.
        const auto key = std::make_pair(pair.actors[0], pair.actors[1]);
        const bool touching = m_Touching.count(key) != 0;
        // Compared for equality, not tested as a bit, so each call is expected to carry a single
        // flag. On a touching pair, a value that is neither start nor end counts as a touch.
        if (reported == kNotifyOnStartTouch)
        {
            if (touching)
                Fault("a pair started twice");
            m_Touching.insert(key);
            auto ended = m_Ended.find(key);
            // A restart is a fault only if the count of rule changes and both positions are
            // exactly as at the end. If a pair ended at count 4 and restarts at 5, or one actor
            // moved at all, it is accepted. Rotation is not compared.
            if (ended != m_Ended.end() && ended->second.ruleChanges == ruleChanges &&
                ended->second.poses[0] == pair.actors[0]->GetGlobalPose().position &&
                ended->second.poses[1] == pair.actors[1]->GetGlobalPose().position)
                Fault("a pair ended and started again with nothing moved");
        }
        else if (!touching)
        {
            Fault(reported == kNotifyOnEndTouch ? "a pair ended without a start" : "a pair touched without a start");
        }
        else if (reported == kNotifyOnEndTouch)
        {
            m_Touching.erase(key);
            // Overwrites the record of an earlier end, so a restart is compared with the latest
            // one.
            m_Ended[key] = {ruleChanges,
                            {pair.actors[0]->GetGlobalPose().position, pair.actors[1]->GetGlobalPose().position}};
        }
    }
    bool OnJointBreak(float, Joint&) override { return false; }

    // Must be called while the actor is still alive, since it walks the actor's shapes. The
    // entries are keyed by address, and a later actor placed at the same address would otherwise
    // inherit the old pairs.
    void Forget(const Actor& actor)
    {
        // erase returns the iterator after the removed entry, so the loop advances in either
        // branch and never uses an erased one.
        for (auto i = m_Touching.begin(); i != m_Touching.end();)
            i = i->first == &actor || i->second == &actor ? m_Touching.erase(i) : std::next(i);
        for (auto i = m_Ended.begin(); i != m_Ended.end();)
            i = i->first.first == &actor || i->first.second == &actor ? m_Ended.erase(i) : std::next(i);
        for (int s = 0; s < actor.GetShapeCount(); ++s)
            Forget(*actor.GetShape(s));
    }
    // Drops only trigger entries. Contacts are kept per actor and may go on through the actor's
    // remaining shapes.
    void Forget(const Shape& shape)
    {
        for (auto i = m_Inside.begin(); i != m_Inside.end();)
            i = i->first == &shape || i->second == &shape ? m_Inside.erase(i) : std::next(i);
    }

    std::vector<std::string> faults;
    // The test sets step, ruleChanges and lastChange. They give a fault its place in the run, and
    // lastChange may be from several steps earlier.
    int step = 0;
    int ruleChanges = 0;
    std::string lastChange;

private:
    void Fault(const char* what)
    {
        // Keeps the first ten faults, which lie nearest the cause, so that one broken pair does
        // not flood the output.
        if (faults.size() < 10)
            faults.push_back("step " + std::to_string(step) + ": " + what + " (after " + lastChange + ")");
    }
    std::set<std::pair<const Shape*, const Shape*>> m_Inside;
    std::set<std::pair<const Actor*, const Actor*>> m_Touching;
    struct Ended
    {
        int ruleChanges;
        // Positions of the two actors when the end was reported, in the order of the key.
        Vector3f poses[2];
    };
    std::map<std::pair<const Actor*, const Actor*>, Ended> m_Ended;
};

// Bodies made, released and changed between steps (rebuilds, groups, flags, kinematic moves),
// left to fall asleep on the ground and in triggers: every report pairs up.
TEST_F(PhysicsKitReportTest, ReportsPairUpThroughASeededLifecycle)
{
    PairingSink sink;
    // Replaces the fixture's m_Sink, so the reports go to the pairing checks and no strings are
    // gathered.
    m_Scene->SetReportSink(&sink);
    Make(kStatic, Box(Vector3f(20, 1, 20)), Vector3f(0, -1, 0), "G");
    Make(kStatic, Box(Vector3f(2, 1, 2)), Vector3f(3, 1, 3), "T", true);
    std::mt19937 random(14);
    std::uniform_real_distribution<float> across(-4.0F, 4.0F);
    std::uniform_real_distribution<float> unit(0.0F, 1.0F);
    std::vector<Actor*> bodies;
    // Draws from the generator shared with the rest of the test, so an extra draw anywhere shifts
    // every later step of the run.
    auto pick = [&]() -> Actor* { return bodies.empty() ? nullptr : bodies[random() % bodies.size()]; };
    for (int step = 0; step < 3000; ++step)
    {
        sink.step = step;
        // Out of 100, below 6 makes a body, 6 to 8 releases one and 9 to 29 changes one. The
        // remaining 70 only step the scene, which gives bodies time to settle and sleep.
        const int roll = static_cast<int>(random() % 100);
        Actor* body = pick();
        // With fewer than six bodies one is made whatever the roll, so the branches below run with
        // a picked body.
        if (roll < 6 || bodies.size() < 6)
        {
            const int type = static_cast<int>(random() % 3);
            ShapeDesc shape = type == 0 ? Box(Vector3f(0.3F + 0.3F * unit(random), 0.3F, 0.4F))
                              : type == 1 ? Sphere(0.3F + 0.3F * unit(random))
                                          : Capsule(0.25F, 0.5F);
            const Kind kind = random() % 5 == 0 ? kKinematic : kDynamic;
            if (Actor* made = Make(kind, shape, Vector3f(across(random), 0.5F + 2.0F * unit(random), across(random)),
                                   "B", random() % 6 == 0))
                bodies.push_back(made);
            sink.lastChange = "a body made";
        }
        else if (roll < 9 && body != nullptr)
        {
            // Forgetting comes before the release, while the shapes can still be read; the list
            // entry goes too, so pick cannot return the released body.
            sink.Forget(*body);
            bodies.erase(std::find(bodies.begin(), bodies.end(), body));
            m_Scene->ReleaseActor(*body);
            sink.lastChange = "a body released";
        }
        else if (roll < 30 && body != nullptr)
        {
            // Shape 0 stays for the body's whole life, because case 6 releases only the last of
            // three shapes.
            Shape& shape = *body->GetShape(0);
            switch (random() % 11)
            {
            case 0:
                body->SetMassLocalPose(body->GetMassLocalPose());
                sink.lastChange = "centre of mass set";
                break;
            case 1:
                body->UpdateMassFromShapes(0.0F, 1.0F + unit(random));
                sink.lastChange = "mass from shapes";
                break;
            case 2:
                shape.SetDimensions(shape.GetDimensions());
                shape.SetRadius(shape.GetRadius());
                sink.lastChange = "size set to its own";
                break;
            case 3:
                shape.SetGroup(static_cast<int>(random() % 4));
                sink.lastChange = "shape group";
                // Counted because the new group can end or start a contact with nothing moved. The
                // same goes for the collision flags, the kinematic flag and the trigger flag; the
                // other changes must not cause such a restart.
                ++sink.ruleChanges;
                break;
            case 4:
                m_Scene->SetGroupCollisionFlag(static_cast<int>(random() % 4), static_cast<int>(random() % 4),
                                               random() % 3 != 0);
                sink.lastChange = "group collision flag";
                ++sink.ruleChanges;
                break;
            case 5:
                body->SetFlags(body->GetFlags() ^ kActorDisableCollision);
                sink.lastChange = "actor collision flag";
                ++sink.ruleChanges;
                break;
            case 6:
                // A body grows from one shape to three, then drops back to two and alternates. The
                // released shape is forgotten first, as no leave is reported for it.
                if (body->GetShapeCount() < 3)
                    body->CreateShape(Sphere(0.2F, Vector3f(0, 0.3F, 0)));
                else
                {
                    Shape& last = *body->GetShape(body->GetShapeCount() - 1);
                    sink.Forget(last);
                    body->ReleaseShape(last);
                }
                sink.lastChange = "a shape added or released";
                break;
            case 7:
                body->SetBodyFlags(body->GetBodyFlags() ^ kBodyKinematic);
                sink.lastChange = "kinematic flag";
                ++sink.ruleChanges;
                break;
            case 8:
                if (body->IsKinematic())
                    body->MoveGlobalPosition(body->GetGlobalPose().position + Vector3f(0.05F, 0, 0));
                else
                    body->AddForce(Vector3f(0, 200, 0), kForce, true);
                sink.lastChange = "moved or pushed";
                break;
            case 9:
                body->PutToSleep();
                sink.lastChange = "put to sleep";
                break;
            default:
                shape.SetFlags(shape.GetFlags() ^ kShapeTrigger);
                sink.lastChange = "trigger flag";
                ++sink.ruleChanges;
                break;
            }
        }
        m_Scene->Simulate(kStep);
    }
    EXPECT_TRUE(sink.faults.empty()) << ::testing::PrintToString(sink.faults);
}
} // namespace
