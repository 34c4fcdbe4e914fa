#include "Tests/Runtime/Physics/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class ReportTest : public PhysicsTest
{
protected:
    const char* KindName(BodyKind kind) { return kind == kStatic ? "static" : kind == kKinematic ? "kinematic" : "dynamic"; }
};

// A trigger box (half size 1) at the origin and a box of half size 0.5 moved by its Transform
// 0.3 a step from x = -5: they overlap while -1.5 < x < 1.5, from step 12 (x = -1.4) to step 21
// (x = 1.3). Every combination of body kinds reports once in and once out at those steps, and
// the stays between, except two static colliders, which never report. A mover that is a trigger
// itself reports alike.
TEST_F(ReportTest, ACrossingEntersAndExitsOnceAtThePredictedStepsForEveryPairOfBodyKinds)
{
    for (BodyKind triggerKind : {kStatic, kKinematic, kDynamic})
        for (BodyKind moverKind : {kStatic, kKinematic, kDynamic})
            for (bool moverIsTrigger : {false, true})
        {
            SCOPED_TRACE(std::string(KindName(triggerKind)) + " trigger, " + KindName(moverKind) +
                         (moverIsTrigger ? " trigger mover" : " mover"));
            Vorta::GameObject* trigger = MakeObject("Trigger", Vector3f(0, 0, 0), triggerKind);
            auto* triggerBox = Add<BoxCollider>(*trigger, "BoxCollider");
            triggerBox->SetSize(Vector3f(2, 2, 2));
            triggerBox->SetIsTrigger(true);
            Vorta::GameObject* mover = MakeObject("Mover", Vector3f(-5, 0, 0), moverKind);
            Add<BoxCollider>(*mover, "BoxCollider")->SetIsTrigger(moverIsTrigger);
            const bool reports = !(triggerKind == kStatic && moverKind == kStatic);
            for (int k = 1; k <= 25; ++k)
            {
                mover->GetTransform()->SetPosition(Vector3f(-5.0F + 0.3F * k, 0, 0));
                Step();
                std::vector<std::string> atTrigger, atMover;
                if (reports && k == 12)
                    atTrigger = {"OnTriggerEnter Mover"}, atMover = {"OnTriggerEnter Trigger"};
                else if (reports && k > 12 && k <= 21)
                    atTrigger = {"OnTriggerStay Mover"}, atMover = {"OnTriggerStay Trigger"};
                else if (reports && k == 22)
                    atTrigger = {"OnTriggerExit Mover"}, atMover = {"OnTriggerExit Trigger"};
                EXPECT_EQ(Take(*trigger), atTrigger) << "step " << k;
                EXPECT_EQ(Take(*mover), atMover) << "step " << k;
            }
            DestroyGameObjectHierarchy(*trigger);
            DestroyGameObjectHierarchy(*mover);
        }
}

TEST_F(ReportTest, AStepLongerThanTheOverlapSeesNothing)
{
    Vorta::GameObject* trigger = MakeObject("Trigger", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*trigger, "BoxCollider")->SetIsTrigger(true);
    Vorta::GameObject* bullet = MakeObject("Bullet", Vector3f(-2, 0, 0), kKinematic);
    Add<SphereCollider>(*bullet, "SphereCollider")->SetRadius(0.1F);
    Step();
    bullet->GetTransform()->SetPosition(Vector3f(2, 0, 0));
    Step(2);
    EXPECT_TRUE(Take(*trigger).empty());
    EXPECT_TRUE(Take(*bullet).empty());
}

// Of the four recipients: a body's solid child collider entering a trigger without a body. The
// trigger hears of the child collider, the body of the trigger, the child itself nothing; a
// trigger child of a body is told as well as its body.
TEST_F(ReportTest, TriggerMessagesReachTheTriggerTheOtherBodyAndTriggerChildrenOfBodies)
{
    Vorta::GameObject* trigger = MakeObject("Trigger", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*trigger, "BoxCollider")->SetIsTrigger(true);
    Vorta::GameObject* fish = MakeObject("Fish", Vector3f(0, 3, 0), kKinematic);
    Vorta::GameObject* fin = MakeObject("Fin", Vector3f(0, 3, 0), kStatic);
    fin->GetTransform()->SetParent(fish->GetTransform());
    Add<CapsuleCollider>(*fin, "CapsuleCollider");
    fish->GetTransform()->SetPosition(Vector3f(0, 0, 0));
    Step();
    EXPECT_EQ(Take(*trigger), std::vector<std::string>{"OnTriggerEnter Fin"});
    EXPECT_EQ(Take(*fish), std::vector<std::string>{"OnTriggerEnter Trigger"});
    EXPECT_TRUE(Take(*fin).empty());

    // Now the child is the trigger and a solid static box comes by.
    DestroyGameObjectHierarchy(*trigger);
    fin->GetComponent<CapsuleCollider>()->SetIsTrigger(true);
    Vorta::GameObject* rock = MakeObject("Rock", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*rock, "BoxCollider");
    Step();
    EXPECT_EQ(Take(*fin), std::vector<std::string>{"OnTriggerEnter Rock"});
    EXPECT_EQ(Take(*rock), std::vector<std::string>{"OnTriggerEnter Fin"});
    EXPECT_EQ(Take(*fish), std::vector<std::string>{"OnTriggerEnter Rock"});

    // And a static trigger comes by the trigger child: the child, its body and the other trigger
    // each hear of it once.
    DestroyGameObjectHierarchy(*rock);
    Step();
    Take(*fin), Take(*fish);
    Vorta::GameObject* gate = MakeObject("Gate", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*gate, "BoxCollider")->SetIsTrigger(true);
    Step();
    EXPECT_EQ(Take(*fin), std::vector<std::string>{"OnTriggerEnter Gate"});
    EXPECT_EQ(Take(*gate), std::vector<std::string>{"OnTriggerEnter Fin"});
    EXPECT_EQ(Take(*fish), std::vector<std::string>{"OnTriggerEnter Gate"});
}

TEST_F(ReportTest, HandlersMayNotDestroyImmediatelyAndAColliderGoneBeforeItsRecordSendsNothing)
{
    Vorta::GameObject* trigger = MakeObject("Trigger", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*trigger, "BoxCollider")->SetIsTrigger(true);
    Vorta::GameObject* first = MakeObject("First", Vector3f(0, 0, 0), kKinematic);
    Add<SphereCollider>(*first, "SphereCollider");
    Vorta::GameObject* second = MakeObject("Second", Vector3f(0.1F, 0, 0), kKinematic);
    Add<SphereCollider>(*second, "SphereCollider");
    const int secondID = second->GetInstanceID();

    ObjectLog log;
    int enters = 0;
    RecorderOf(*trigger)->onMessage = [&](const std::string& message) {
        if (message != "OnTriggerEnter" || enters++ != 0)
            return;
        DestroyObjectImmediateChecked(trigger, false);
        EXPECT_NE(Object::FindLoaded(trigger->GetInstanceID()), nullptr);
        // The engine's own kind of removal while reports are delivered.
        SetImmediateDestructionGuard(false);
        DestroyGameObjectHierarchy(*static_cast<Vorta::GameObject*>(Object::FindLoaded(secondID)));
        SetImmediateDestructionGuard(true);
    };
    Step();
    EXPECT_TRUE(log.Contains("Destroying GameObjects immediately is not permitted during physics trigger/contact"));
    EXPECT_EQ(Object::FindLoaded(secondID), nullptr);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Take(*first), std::vector<std::string>{"OnTriggerEnter Trigger"});
    EXPECT_FALSE(IsImmediateDestructionGuarded());
}

// A dynamic ball flying into a trigger: when the trigger hears of it the ball's Transform already
// shows where the step put the body, and so does the Transform of a body the message is not about.
TEST_F(ReportTest, HandlersSeeThePosesTheStepWroteBack)
{
    Vorta::GameObject* trigger = MakeObject("Trigger", Vector3f(0, 0, 0), kStatic);
    Add<BoxCollider>(*trigger, "BoxCollider")->SetIsTrigger(true);
    Vorta::GameObject* ball = MakeObject("Ball", Vector3f(-1.5F, 0, 0), kDynamic);
    Add<SphereCollider>(*ball, "SphereCollider")->SetRadius(0.25F);
    BodyOf(*ball)->SetVelocity(Vector3f(10, 0, 0));
    Vorta::GameObject* bystander = MakeObject("Bystander", Vector3f(0, 5, 0), kDynamic);
    Add<SphereCollider>(*bystander, "SphereCollider");
    BodyOf(*bystander)->SetVelocity(Vector3f(0, 0, 10));

    std::vector<Vector3f> seen;
    RecorderOf(*trigger)->onMessage = [&](const std::string& message) {
        if (message == "OnTriggerEnter")
            seen = {ball->GetTransform()->GetPosition(), bystander->GetTransform()->GetPosition()};
    };
    for (int step = 0; step < 8 && seen.empty(); ++step)
        Step();
    ASSERT_EQ(seen.size(), 2u) << "the ball entered the trigger";
    EXPECT_NEAR(seen[0].x, BodyOf(*ball)->GetPosition().x, 1e-5F);
    EXPECT_GT(seen[0].x, -0.75F) << "the ball is inside the trigger";
    EXPECT_NEAR(seen[1].z, BodyOf(*bystander)->GetPosition().z, 1e-5F);
    EXPECT_GT(seen[1].z, 0.0F);
}

// A box dropped onto a static floor: enter and exit only for a script without a stay handler,
// stays as well once either side handles them.
TEST_F(ReportTest, CollisionStaysComeOnlyWhenASideHandlesThem)
{
    Vorta::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5F, 0), kStatic, 2);
    Add<BoxCollider>(*floor, "BoxCollider")->SetSize(Vector3f(10, 1, 10));
    Vorta::GameObject* box = MakeObject("Box", Vector3f(0, 0.6F, 0), kDynamic, 2);
    Add<BoxCollider>(*box, "BoxCollider");
    BodyOf(*box)->SetUseGravity(true);
    Step(20);
    std::vector<std::string> boxMessages = Take(*box);
    ASSERT_FALSE(boxMessages.empty());
    EXPECT_EQ(boxMessages.front(), "OnCollisionEnter Floor");
    for (const std::string& message : boxMessages)
        EXPECT_EQ(message.find("Stay"), std::string::npos);
    EXPECT_EQ(Take(*floor).front(), "OnCollisionEnter Box");

    RecorderOf(*box)->mask = 3;
    box->UpdateSupportedMessages();
    Step();
    EXPECT_EQ(Take(*box), std::vector<std::string>{"OnCollisionStay Floor"});
    EXPECT_EQ(Take(*floor), std::vector<std::string>{"OnCollisionStay Box"});

    // Paused steps move nothing and report the stay once each.
    const Vector3f resting = box->GetTransform()->GetPosition();
    m_Manager->SimulatePaused();
    EXPECT_EQ(Take(*box), std::vector<std::string>{"OnCollisionStay Floor"});
    EXPECT_EQ(box->GetTransform()->GetPosition(), resting);

    box->GetTransform()->SetPosition(Vector3f(0, 5, 0));
    Step();
    EXPECT_EQ(Take(*box), std::vector<std::string>{"OnCollisionExit Floor"});
}

TEST_F(ReportTest, ABrokenJointIsReportedToItsGameObjectAndItsComponentDestroyed)
{
    Vorta::GameObject* weight = MakeObject("Weight", Vector3f(0, 0, 0), kDynamic);
    Add<SphereCollider>(*weight, "SphereCollider");
    BodyOf(*weight)->SetUseGravity(true);
    // A stand-in joint component carrying the kit joint.
    Vorta::GameObject* holder = MakeObject("Holder", Vector3f(0, 0, 0), kStatic);
    auto* jointComponent = Add<RecorderComponent>(*holder, "RecorderComponent");
    const int jointID = jointComponent->GetInstanceID();
    PhysicsKit::JointDesc desc;
    desc.type = PhysicsKit::kJointDistance;
    desc.actors[0] = BodyOf(*weight)->GetActor();
    desc.distanceFlags = PhysicsKit::kDistanceMaxEnabled;
    desc.maxDistance = 0.0F;
    desc.maxForce = 0.01F;
    desc.userData = jointComponent;
    ASSERT_NE(GetDynamicsScene()->CreateJoint(desc), nullptr);
    for (int i = 0; i < 10 && Object::FindLoaded(jointID) != nullptr; ++i)
        Step();
    EXPECT_EQ(Object::FindLoaded(jointID), nullptr);
    EXPECT_EQ(GetDynamicsScene()->GetJointCount(), 0);
    ASSERT_EQ(Take(*holder).size(), 1u);
}
// A box asleep on a floor, both handling stays: a change that leaves it resting where it is keeps
// the stays coming on both sides, with no exit and no second enter.
TEST_F(ReportTest, AChangeToASleepingBodyThatLeavesItRestingKeepsItsStays)
{
    struct Case
    {
        const char* name;
        void (*change)(Vorta::GameObject& box);
    };
    const Case cases[] = {
        {"mass", [](Vorta::GameObject& box) { BodyOf(box)->SetMass(2.0F); }},
        {"layer", [](Vorta::GameObject& box) { box.SetLayer(9); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Vorta::GameObject* floor = MakeObject("Floor", Vector3f(0, -0.5F, 0), kStatic, 3);
        Add<BoxCollider>(*floor, "BoxCollider")->SetSize(Vector3f(10, 1, 10));
        Vorta::GameObject* box = MakeObject("Box", Vector3f(0, 0.5F, 0), kDynamic, 3);
        Add<BoxCollider>(*box, "BoxCollider");
        BodyOf(*box)->SetUseGravity(true);
        for (int step = 0; step < 400 && !BodyOf(*box)->IsSleeping(); ++step)
            Step();
        ASSERT_TRUE(BodyOf(*box)->IsSleeping());
        Take(*box);
        Take(*floor);
        c.change(*box);
        Step(60);
        EXPECT_EQ(Take(*box), std::vector<std::string>(60, "OnCollisionStay Floor"));
        EXPECT_EQ(Take(*floor), std::vector<std::string>(60, "OnCollisionStay Box"));
        DestroyGameObjectHierarchy(*floor);
        DestroyGameObjectHierarchy(*box);
    }
}
} // namespace
