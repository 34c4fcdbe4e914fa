/*
 * Checks how a controller links itself to the clips it uses and to the objects that use it, and
 * how those links end when either side is destroyed. ClipListController supplies a clip list set
 * by the test, and CollectAnimationClips turns it into links that show up in each clip's user
 * count. In the other direction, components join the controller's user list, and the message they
 * get when it is destroyed is logged to the shared TestEvents list.
 */
#include "Runtime/Animator/RuntimeAnimatorController.h"

#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorOverrideController.h"

#include "Tests/Runtime/Animation/AnimationTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/MessageDispatchTable.h"

namespace
{
// Logs the message name and the receiver's instance ID, so a test can compare both who was told
// and in which order.
void OnControllerUserMessage(Object* receiver, int messageID, MessageData&)
{
    TestEvents().push_back(std::string("message ") + GetMessageDispatchTable().GetMessageName(messageID) + " " +
                           std::to_string(receiver->GetInstanceID()));
}
} // namespace

void EnrolAnimatorControllerTestClasses()
{
    Object::RegisterClassCallbacks(
        RuntimeAnimatorController::kClassID, RuntimeAnimatorController::RegisterClass,
        [] {
            // The handler is tied to HandlerComponent's class, which is why the user-list test
            // takes components of that class as its users.
            GetMessageDispatchTable().RegisterClassHandler(HandlerComponent::kClassID, kOnDidModifyAnimatorController,
                                                           OnControllerUserMessage, 0);
        },
        nullptr, nullptr);
    AnimatorController::EnrolClass();
    AnimatorOverrideController::EnrolClass();
}

namespace
{
// A controller that registers the clips it is given; it evaluates nothing.
class ClipListController : public RuntimeAnimatorController
{
public:
    ClipListController(MemLabelId label, int mode) : RuntimeAnimatorController(label, mode) {}

    // Collecting clips has to work without a controller constant or binding set, as both are null
    // here.
    const kinetra::controller::ControllerConstant* GetControllerConstant() const override { return nullptr; }
    const AnimationSetBindings* GetAnimationSetBindings() const override { return nullptr; }
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override { return m_Clips; }
    std::string StringFromID(std::uint32_t) const override { return {}; }
    std::vector<PPtr<AnimationClip>> GetClipsToRegister() const override { return GetAnimationClips(); }

    std::vector<PPtr<AnimationClip>> m_Clips;
};

class RuntimeAnimatorControllerTest : public AnimationClipTest
{
};
} // namespace

TEST_F(RuntimeAnimatorControllerTest, IsRegisteredAsTheAbstractNamedBaseOfControllers)
{
    EXPECT_STREQ(Object::ClassNameOf(RuntimeAnimatorController::kClassID), "RuntimeAnimatorController");
    EXPECT_EQ(Object::BaseClassIDOf(RuntimeAnimatorController::kClassID), NamedObject::kClassID);
    EXPECT_TRUE(Object::IsClassAbstract(RuntimeAnimatorController::kClassID));
}

TEST_F(RuntimeAnimatorControllerTest, CollectingClipsLinksEachFoundClipOnceAndSkipsMissingOnes)
{
    AnimationClip* walk = NewClip("Walk");
    AnimationClip* run = NewClip("Run");
    AnimationClip* gone = NewClip("Gone");
    // The pointer is taken while the clip lives and kept past its destruction, so it names an
    // object that can no longer be found.
    const PPtr<AnimationClip> missing(gone);
    DestroyObjectNow(gone);

    auto* controller = CreateObjectFromCode<ClipListController>(kMemAnimation);
    // The missing clip sits in the middle: stopping at it would leave Run unlinked and the count
    // at 1.
    controller->m_Clips = {PPtr<AnimationClip>(walk), missing, PPtr<AnimationClip>(run)};
    // The second pass shows that collecting replaces the earlier links; adding to them would give
    // four used clips and two users on each.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        controller->CollectAnimationClips();
        EXPECT_EQ(controller->GetUsedClipCount(), 2u);
        EXPECT_EQ(walk->GetUserCount(), 1u);
        EXPECT_EQ(run->GetUserCount(), 1u);
    }

    // A clip that goes takes its link with it; a controller that goes takes all of its links.
    DestroyObjectNow(walk);
    EXPECT_EQ(controller->GetUsedClipCount(), 1u);
    DestroyObjectNow(controller);
    // Run outlives the controller, so its user count can still be read.
    EXPECT_EQ(run->GetUserCount(), 0u);
}

TEST_F(RuntimeAnimatorControllerTest, AGoingControllerTellsItsUsersLastFirstAndLetsThemGo)
{
    HandlerComponent* first = CreateObjectFromCode<HandlerComponent>();
    HandlerComponent* second = CreateObjectFromCode<HandlerComponent>();
    UsageNode firstNode(first), secondNode(second);
    auto* controller = CreateObjectFromCode<ClipListController>(kMemAnimation);
    controller->GetUsers().AddNode(firstNode);
    controller->GetUsers().AddNode(secondNode);
    // Creating the objects may have logged events, and the comparison below is with the whole
    // list.
    TestEvents().clear();
    DestroyObjectNow(controller);
    // The users were added first, then second, and are told in reverse.
    EXPECT_EQ(TestEvents(),
              (std::vector<std::string>{"message OnDidModifyAnimatorController " + std::to_string(second->GetInstanceID()),
                                        "message OnDidModifyAnimatorController " + std::to_string(first->GetInstanceID())}));
    // The nodes are locals that outlive the controller, so its destruction must unlink them or
    // they would point into a dead list.
    EXPECT_EQ(firstNode.GetList(), nullptr);
    EXPECT_EQ(secondNode.GetList(), nullptr);
    DestroyObjectNow(first);
    DestroyObjectNow(second);
}
