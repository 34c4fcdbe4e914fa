// The avatar builder on a T-posed humanoid hierarchy: every message it can give, generic avatars
// with and without root motion, the skeleton-bone filter and the humanoid it builds.
#include "Runtime/Animator/AvatarBuilder.h"

#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"
#include "Tests/Runtime/Animator/HumanoidRigFixture.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"
#include "Tests/Runtime/Core/ObjectTestSupport.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace human = kinetra::human;

namespace
{
// Fixture for the builder tests. SetUp builds the joints of kHumanoidRig as real game objects
// through Add, and Description() gives the matching human and skeleton bones, so a test starts
// from an input that builds and changes just what it is about. Objects are tracked by instance ID
// for teardown; transforms are found by name.
class AvatarBuilderTest : public ObjectTest
{
public:
    // Parents must come before their children in kHumanoidRig, because Add looks the parent up
    // among the transforms already made.
    void SetUp() override
    {
        InitializeCRC32Table();
        for (const RigJoint& joint : kHumanoidRig)
            Add(joint.name, joint.parent, joint.position);
    }
    // Also called in the middle of a test to get a fresh hierarchy, so it has to leave both
    // containers empty. A transform left in m_Transforms would win over the new one of the same
    // name, since emplace does not overwrite, and its pointer would dangle.
    void TearDown() override
    {
        // Going through the instance ID rather than a pointer lets an object that is already gone,
        // for instance one destroyed along with its parent, be skipped.
        for (int instanceID : m_Objects)
            if (Object* object = Object::FindLoaded(instanceID))
                DestroyObjectNow(object);
        m_Objects.clear();
        m_Transforms.clear();
        ObjectTest::TearDown();
    }

    // Makes one game object under a named parent, or a root when parent is null; a parent name
    // that was not added throws from at(). A repeated name still makes a new object, but the map
    // keeps the first one, so use the returned reference to reach the second.
    Transform& Add(const char* name, const char* parent, const Vector3f& position)
    {
        Vorta::GameObject* gameObject = MakeGameObject(name);
        m_Objects.push_back(gameObject->GetInstanceID());
        Transform& transform = *gameObject->GetTransform();
        if (parent != nullptr)
            transform.SetParent(m_Transforms.at(parent), 0);
        // Set after parenting, so the joint's position is relative to its parent whatever
        // SetParent did to it.
        transform.SetLocalPosition(position);
        m_Transforms.emplace(name, &transform);
        return transform;
    }
    // The object handed to BuildAvatar; its name is the 'Rig' that the builder's messages quote.
    Vorta::GameObject& Root() { return *m_Transforms.at("Rig")->GetGameObject(); }

    // Every joint's human bone, every joint as a skeleton bone at its position.
    static HumanDescription Description()
    {
        HumanDescription description;
        for (const RigJoint& joint : kHumanoidRig)
        {
            // A joint without a human name, such as Root, is still a skeleton bone but carries no
            // human bone.
            if (joint.humanName != nullptr)
                description.m_Human.push_back({joint.name, joint.humanName, {}});
            // Identity rotation and unit scale: the T-pose is described by the joint positions
            // alone.
            description.m_Skeleton.push_back({joint.name, joint.position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)});
        }
        return description;
    }
    // The avatar is registered with the hierarchy's objects, so TearDown destroys it too and the
    // pointer must not be used after that.
    Avatar* NewAvatar()
    {
        Avatar* avatar = CreateObjectFromCode<Avatar>();
        m_Objects.push_back(avatar->GetInstanceID());
        return avatar;
    }
    // Searches by human name ("Left Thumb Distal"), not by transform name, and returns the first
    // match or null. The pointer goes into m_Human, so adding to that vector may invalidate it.
    static HumanBone* Bone(HumanDescription& description, const std::string& humanName)
    {
        for (HumanBone& bone : description.m_Human)
            if (bone.m_HumanName == humanName)
                return &bone;
        return nullptr;
    }

    // The first transform made under each name.
    std::map<std::string, Transform*> m_Transforms;
    std::vector<int> m_Objects;
};

// Each case starts from a description that builds, makes one kind of change and compares the whole
// message. In the duplicate messages the later entry is named first: adding Root as a second Hips
// gives "'Root' and 'Hips'".
TEST_F(AvatarBuilderTest, EveryFaultOfADescriptionIsReportedVerbatimAndLeavesTheAvatarInvalid)
{
    const struct
    {
        const char* what;
        // The fixture is passed along with the description because the last case has to add a
        // transform to the hierarchy as well.
        std::function<void(HumanDescription&, AvatarBuilderTest&)> change;
        const char* message;
    } cases[] = {
        {"a required bone missing",
         [](HumanDescription& d, AvatarBuilderTest&) { Bone(d, "Head")->m_HumanName = "Nothing"; },
         "AvatarBuilder 'Rig': Required human bone 'Head' not found"},
        {"the hips given twice",
         [](HumanDescription& d, AvatarBuilderTest&) { d.m_Human.push_back({"Root", "Hips", {}}); },
         "AvatarBuilder 'Rig': Found duplicate human bone 'Hips' with transform 'Root' and 'Hips'"},
        {"one transform for two bones",
         [](HumanDescription& d, AvatarBuilderTest&) { d.m_Human.push_back({"LeftToe", "RightToes", {}}); },
         "AvatarBuilder 'Rig': Found duplicate transform 'LeftToe' for human bone 'RightToes' and 'LeftToes'"},
        {"a hips transform that is not there",
         [](HumanDescription& d, AvatarBuilderTest&) { Bone(d, "Hips")->m_BoneName = "Pelvis"; },
         "AvatarBuilder 'Rig': Transform 'Pelvis' for human bone 'Hips' not found"},
        {"a required transform outside the skeleton bones",
         [](HumanDescription& d, AvatarBuilderTest&) {
             // The transform stays in the hierarchy and only leaves the skeleton list, yet the
             // message is the one for a missing transform: bones are looked up among the listed
             // transforms.
             std::erase_if(d.m_Skeleton, [](const SkeletonBone& b) { return b.m_Name == "RightFoot"; });
         },
         "AvatarBuilder 'Rig': Transform 'RightFoot' for human bone 'RightFoot' not found"},
        {"hips without a parent",
         [](HumanDescription& d, AvatarBuilderTest&) { Bone(d, "Hips")->m_BoneName = "Rig"; },
         "AvatarBuilder 'Rig': Hips bone 'Rig' must have a parent"},
        {"the hips' parent outside the skeleton bones",
         [](HumanDescription& d, AvatarBuilderTest&) {
             // Root carries no human bone, so what reports its absence here is the rule that the
             // hips' parent must be listed.
             std::erase_if(d.m_Skeleton, [](const SkeletonBone& b) { return b.m_Name == "Root"; });
         },
         "AvatarBuilder 'Rig': Hips bone parent 'Root' must be included in the HumanDescription Skeleton"},
        {"a left finger under the right hand",
         [](HumanDescription& d, AvatarBuilderTest&) {
             // The right thumb gives up its transform first; otherwise moving the left thumb on to
             // RightThumb1 could be reported as one transform used for two bones.
             Bone(d, "Right Thumb Proximal")->m_BoneName = "";
             Bone(d, "Left Thumb Distal")->m_BoneName = "RightThumb1";
         },
         "AvatarBuilder 'Rig': Transform 'LeftHand' is not an ancestor of 'RightThumb1'"},
        {"an optional bone checked against its nearest required one",
         [](HumanDescription& d, AvatarBuilderTest& t) {
             // Stray sits directly under Root, outside the spine's subtree. It goes into both the
             // hierarchy and the skeleton list, so that the ancestor check is what fails and not
             // the lookup.
             t.Add("Stray", "Root", {0, 0, 0});
             d.m_Skeleton.push_back({"Stray", {0, 0, 0}, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)});
             Bone(d, "Chest")->m_BoneName = "Stray";
         },
         "AvatarBuilder 'Rig': Transform 'Spine' is not an ancestor of 'Stray'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Rebuilds the hierarchy for each case, so a transform added by one does not reach the
        // next. The avatar must be made after this, as TearDown destroys whatever is registered.
        TearDown();
        SetUp();
        HumanDescription description = Description();
        c.change(description, *this);
        Avatar* avatar = NewAvatar();
        EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), description, AvatarBuilder::kHuman), c.message);
        EXPECT_FALSE(avatar->IsValid());
    }
    // A generic build uses no human bones, so a default description is enough to reach the root
    // motion lookup.
    HumanDescription generic;
    generic.m_RootMotionBoneName = "Nope";
    Avatar* avatar = NewAvatar();
    EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), generic, AvatarBuilder::kGeneric),
              "AvatarBuilder 'Rig': Cannot find root motion transform 'Nope'");
    EXPECT_FALSE(avatar->IsValid());
}

// Makes one memory request fail during a build, then builds again from the same hierarchy to show
// that the failure leaves nothing behind that stops a later build.
TEST_F(AvatarBuilderTest, ABuildWithoutMemorySaysSoAndLeavesTheAvatarInvalid)
{
    // Big enough that the copy's block must come from the system, which refuses it once.
    for (int i = 0; i < 24000; ++i)
        Add(("Extra" + std::to_string(i)).c_str(), "Rig", Vector3f(0, 0, 0));
    BaseAllocator* heap = GetMemoryManager().GetAllocator(kMemAnimation);
    ASSERT_NE(heap, nullptr);
    Avatar* avatar = NewAvatar();
    HumanDescription generic;
    // Armed after the avatar is made and directly before the build, so that no other allocation of
    // the test uses up the single refusal.
    heap->FailNextSystemRequests(1);
    EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), generic, AvatarBuilder::kGeneric),
              "AvatarBuilder 'Rig': out of memory");
    // Disarms the allocator even if the build did not use up the refusal, so it cannot hit the
    // second build.
    heap->FailNextSystemRequests(0);
    EXPECT_FALSE(avatar->IsValid());
    Avatar* again = NewAvatar();
    EXPECT_EQ(AvatarBuilder::BuildAvatar(*again, Root(), generic, AvatarBuilder::kGeneric), "");
    // With no skeleton bones in the description nothing is filtered out, so all 24000 extra
    // transforms become nodes beside the rig's own.
    EXPECT_EQ(again->GetConstant()->m_AvatarSkeleton.Get()->m_NodeCount, std::size(kHumanoidRig) + 24000);
}

// Builds the same hierarchy twice, without and with a root motion bone. The skeleton must come out
// the same both times; only the second build may have the root motion data.
TEST_F(AvatarBuilderTest, GenericAvatarsTakeTheHierarchyWithOrWithoutRootMotion)
{
    // Moves the spine to a height the identity pose cannot have, so the checks below can tell the
    // skeleton pose (0) from the default pose (0.3).
    m_Transforms.at("Spine")->SetLocalPosition(Vector3f(0, 0.3f, 0));
    for (const char* rootMotion : {"", "Spine"})
    {
        SCOPED_TRACE(rootMotion);
        HumanDescription description;
        description.m_RootMotionBoneName = rootMotion;
        Avatar* avatar = NewAvatar();
        ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), description, AvatarBuilder::kGeneric), "");
        ASSERT_TRUE(avatar->IsValid());
        EXPECT_FALSE(avatar->IsHuman());
        const kinetra::avatar::AvatarConstant& constant = *avatar->GetConstant();
        const kinetra::skeleton::Skeleton& sk = *constant.m_AvatarSkeleton.Get();
        ASSERT_EQ(sk.m_NodeCount, std::size(kHumanoidRig));
        // Pre-order: the root, then each subtree; a transform's path is below the top-most ancestor.
        EXPECT_EQ(sk.m_ID.Get()[0], ComputeCRC32(""));
        // Rig, Root and Hips are nodes 0 to 2, and the hips' earlier subtrees take the seven nodes
        // 3 to 9, so Spine is node 10 and its parent is node 2.
        EXPECT_EQ(sk.m_ID.Get()[10], ComputeCRC32("Root/Hips/Spine"));
        // The avatar keeps the path beside its hash, so an ID can be turned back into the path.
        EXPECT_EQ(avatar->StringFromID(ComputeCRC32("Root/Hips/Spine")), "Root/Hips/Spine");
        EXPECT_EQ(sk.m_Node.Get()[10].m_ParentId, 2);
        EXPECT_EQ(constant.m_SkeletonNameIDArray.Get()[10], ComputeCRC32("Spine")) << "the name after the last '/'";
        EXPECT_EQ(constant.m_AvatarSkeletonPose.Get()->m_X.Get()[10].t.y, 0.0f) << "no skeleton bones: identity";
        EXPECT_EQ(constant.m_DefaultPose.Get()->m_X.Get()[10].t.y, 0.3f) << "the hierarchy's current local pose";
        const bool rooted = *rootMotion != '\0';
        EXPECT_EQ(avatar->HasRootMotion(), rooted);
        if (!rooted)
            continue;
        EXPECT_EQ(constant.m_RootMotionBoneIndex, 10);
        // The root motion bone's transform agrees with the skeleton pose, at height 0, not with
        // the current pose at 0.3.
        EXPECT_EQ(constant.m_RootMotionBoneX.t.y, 0.0f);
        // The root motion skeleton holds just the nodes from the top down to the bone, numbered
        // afresh: Spine is node 3 here and node 10 in the avatar, and the index array leads from
        // the first number to the second.
        const kinetra::skeleton::Skeleton& chain = *constant.m_RootMotionSkeleton.Get();
        ASSERT_EQ(chain.m_NodeCount, 4u) << "Rig, Root, Hips, Spine";
        EXPECT_EQ(chain.m_Node.Get()[3].m_ParentId, 2);
        EXPECT_EQ(chain.m_ID.Get()[3], ComputeCRC32("Root/Hips/Spine"));
        EXPECT_EQ(constant.m_RootMotionSkeletonIndexArray.Get()[3], 10);
    }
}

// Checks the human skeleton against the avatar skeleton it is taken from: which nodes it has, how
// bones and hands point into it, and how settings of the description arrive in the constant.
TEST_F(AvatarBuilderTest, TheHumanoidMapsItsBonesOnAChainFromTheHips)
{
    HumanDescription description = Description();
    description.m_FeetSpacing = 0.02f;
    HumanBone& arm = *Bone(description, "LeftUpperArm");
    arm.m_Limit.m_UseCustomLimit = true;
    // Each axis gets its own value, so a mix-up of axes would show in the limit checks at the end.
    arm.m_Limit.m_Min = Vector3f(-10, -20, -30);
    arm.m_Limit.m_Max = Vector3f(10, 20, 30);
    Avatar* avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), description, AvatarBuilder::kHuman), "");
    ASSERT_TRUE(avatar->IsHuman());
    const kinetra::avatar::AvatarConstant& constant = *avatar->GetConstant();
    const human::Human& h = *constant.m_Human.Get();
    const kinetra::skeleton::Skeleton& hs = *h.m_Skeleton.Get();
    // The added root (Root), then the hips and every mapped joint: Rig is not on the chain.
    EXPECT_EQ(hs.m_NodeCount, std::size(kHumanoidRig) - 1);
    EXPECT_EQ(hs.m_ID.Get()[0], ComputeCRC32("Root"));
    EXPECT_EQ(hs.m_ID.Get()[1], ComputeCRC32("Root/Hips"));
    EXPECT_EQ(h.m_HumanBoneIndex[human::kHips], 1);
    EXPECT_EQ(hs.m_Node.Get()[1].m_ParentId, 0);
    // The rig has no transform for the right toes, and an unmapped bone is stored as -1.
    EXPECT_EQ(h.m_HumanBoneIndex[human::kRightToes], -1);
    EXPECT_TRUE(h.m_HasLeftHand && h.m_HasRightHand);
    // The avatar's single bone numbering runs on into the hands: bone 24 + 2 must give the same
    // node as entry 2 of the left hand.
    EXPECT_EQ(avatar->GetHumanBoneNodeIndex(24 + 2), h.m_LeftHand.Get()->m_HandBoneIndex[2]);
    // Without this the line above would also pass with both sides at -1.
    EXPECT_NE(h.m_LeftHand.Get()->m_HandBoneIndex[2], -1);
    EXPECT_EQ(h.m_FeetSpacing, 0.02f);
    EXPECT_GT(h.m_Scale, 0.5f) << "the centre of mass of a T-pose about a metre up";
    // The human map joins the human nodes to the avatar's by path.
    EXPECT_EQ(constant.m_HumanSkeletonIndexArray.Get()[1], 2);
    // Avatar node 0 is Rig, which the human skeleton leaves out, so the reverse map has -1 there.
    // Hips shows the shift between the two: human node 1, avatar node 2.
    EXPECT_EQ(constant.m_HumanSkeletonReverseIndexArray.Get()[0], -1);
    // Limits are reached in two steps, from the bone's node to its axes entry, and the index has
    // to be checked before it is used on the array.
    const std::int32_t armAxes = hs.m_Node.Get()[h.m_HumanBoneIndex[human::kLeftUpperArm]].m_AxesId;
    ASSERT_GE(armAxes, 0);
    // Limits are described in degrees and stored in radians: -30 becomes about -0.5236, and the 20
    // below about 0.3491.
    EXPECT_NEAR(hs.m_AxesArray.Get()[armAxes].m_Limit.m_Min.z, -30 * 0.0174532924f, 1e-6f);
    EXPECT_NEAR(hs.m_AxesArray.Get()[armAxes].m_Limit.m_Max.y, 20 * 0.0174532924f, 1e-6f);
}

// Human bones name their transform without a path, so two transforms can match. The one later in
// the hierarchy's order gets the bone, while both stay on the human skeleton.
TEST_F(AvatarBuilderTest, TheLastOfTwoSameNamedTransformsCarriesTheBone)
{
    // A second "Jaw" later in the hierarchy's order (under the neck, after the head's subtree).
    Add("Jaw", "Neck", Vector3f(0, -0.02f, 0.06f));
    Avatar* avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), Description(), AvatarBuilder::kHuman), "");
    const human::Human& h = *avatar->GetConstant()->m_Human.Get();
    const kinetra::skeleton::Skeleton& hs = *h.m_Skeleton.Get();
    std::int32_t firstJaw = -1, lastJaw = -1;
    for (std::uint32_t i = 0; i < hs.m_NodeCount; ++i)
    {
        // The two share a name, so only the hash of the full path tells them apart.
        if (hs.m_ID.Get()[i] == ComputeCRC32("Root/Hips/Spine/Chest/Neck/Head/Jaw"))
            firstJaw = static_cast<std::int32_t>(i);
        if (hs.m_ID.Get()[i] == ComputeCRC32("Root/Hips/Spine/Chest/Neck/Jaw"))
            lastJaw = static_cast<std::int32_t>(i);
    }
    ASSERT_NE(firstJaw, -1) << "both transforms are on the human skeleton";
    // Also proves that the second jaw was found: firstJaw is at least 0 here, so a lastJaw of -1
    // would fail.
    EXPECT_GT(lastJaw, firstJaw);
    EXPECT_EQ(h.m_HumanBoneIndex[human::kJaw], lastJaw);
}

// Filtering by name drops transforms from the skeleton but leaves the paths, and so the IDs, of
// the remaining ones unchanged.
TEST_F(AvatarBuilderTest, FilteredOutParentsLeaveRootsInTheSkeleton)
{
    std::vector<AvatarBuilder::TransformRecord> records;
    // The walk starts at Hips and keeps only the two names. The leg joints between them are
    // skipped as records but still appear in the foot's path.
    AvatarBuilder::CollectTransforms(*m_Transforms.at("Hips"), {"Hips", "LeftFoot"}, records);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path, "Root/Hips") << "a root below the top keeps the path from the top";
    EXPECT_EQ(records[1].path, "Root/Hips/LeftUpLeg/LeftLeg/LeftFoot");

    HumanDescription description = Description();
    std::erase_if(description.m_Skeleton,
                  [](const SkeletonBone& b) { return b.m_Name == "LeftToe" || b.m_Name == "Rig"; });
    // The toes' mapping goes too, so the description does not name a transform it no longer lists.
    Bone(description, "LeftToes")->m_BoneName = "";
    Avatar* avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), description, AvatarBuilder::kHuman), "");
    const kinetra::skeleton::Skeleton& sk = *avatar->GetConstant()->m_AvatarSkeleton.Get();
    EXPECT_EQ(sk.m_NodeCount, std::size(kHumanoidRig) - 2) << "only the named transforms";
    EXPECT_EQ(sk.m_ID.Get()[0], ComputeCRC32("Root"));
    EXPECT_EQ(sk.m_Node.Get()[0].m_ParentId, -1) << "Root's parent was filtered out";
    // Parent indices count the kept nodes only: with Rig gone, Hips moves from node 2 to node 1
    // and its parent Root from 1 to 0.
    EXPECT_EQ(sk.m_Node.Get()[1].m_ParentId, 0);
}
} // namespace

namespace
{
namespace avatar = kinetra::avatar;
namespace controller = kinetra::controller;

// The passes after a frame's evaluation on the built humanoid with every muscle at 0 and the pose's
// root and goals at their identity. Zero muscles are not the T-pose: each bone takes its template's
// pre rotation, so each thigh is raised 30 degrees forward (pre x -0.268, the tangent of -15
// degrees) and each knee bent 80 degrees (0.839, the tangent of 40 degrees), the shin sloping 50
// degrees back. The root at the identity puts the centre of mass on the avatar root, 1.077 below
// where the rig's own stands, so the hips hang under it; the foot goals at the root are then above
// the hips, and the feet IK folds the legs up to reach them.
TEST_F(AvatarBuilderTest, TheAvatarPassesPutTheRestPoseUnderTheAvatarRootAndClearTheIKWeights)
{
    Avatar* built = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*built, Root(), Description(), AvatarBuilder::kHuman), "");
    const avatar::AvatarConstant& constant = *built->GetConstant();
    TestAllocator allocator;
    // Neither layer has a state machine, so the controller brings no motion of its own and the
    // muscles stay at 0. It is there because the pose pass gives the goals no weight when the
    // controller is null.
    controller::LayerConstant* layers[2] = {controller::CreateLayerConstant(controller::kNoStateMachine, 0, allocator),
                                            controller::CreateLayerConstant(controller::kNoStateMachine, 0, allocator)};
    controller::ControllerConstant* controls =
        controller::CreateControllerConstant(2, layers, 0, nullptr, nullptr, nullptr, allocator);
    avatar::AvatarInput* input = avatar::CreateAvatarInput(constant, allocator);
    avatar::AvatarMemory* memory = avatar::CreateAvatarMemory(constant, allocator);
    avatar::AvatarWorkspace* workspace = avatar::CreateAvatarWorkspace(constant, allocator);
    avatar::AvatarOutput* output = avatar::CreateAvatarOutput(constant, true, allocator);
    // Moves the avatar root off the origin, so a result that ignores it differs by 2 in x.
    memory->m_AvatarX.t = kinetra::math::float4{2.0f, 0.0f, 0.0f, 0.0f};
    // A copy, to compare with after the evaluations below.
    const kinetra::math::xform leftFootBefore = memory->m_LeftFootX;
    workspace->m_IKOnFeet = true;
    input->m_StabilizeFeet = true;

    avatar::EvaluateAvatarPose(constant, *input, *output, *memory, *workspace, nullptr);
    EXPECT_EQ(output->m_HumanPoseOutput->m_GoalArray[0].m_WeightT, 0.0f) << "nothing without a controller";
    avatar::EvaluateAvatarPose(constant, *input, *output, *memory, *workspace, controls);
    for (std::uint32_t goal : {0u, 1u})
    {
        EXPECT_EQ(output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightT, 1.0f);
        EXPECT_EQ(output->m_HumanPoseOutput->m_GoalArray[goal].m_WeightR, 1.0f);
    }
    EXPECT_EQ(memory->m_LeftFootX.t.x, leftFootBefore.t.x) << "the first evaluation stabilises nothing";

    using kinetra::math::operator-;
    const human::Human& h = *constant.m_Human.Get();
    const kinetra::skeleton::Skeleton& body = *h.m_Skeleton.Get();
    kinetra::skeleton::SkeletonPose* zeroGlobal = kinetra::skeleton::CreateSkeletonPose(body, allocator);
    // Taken between the pose pass and the IK pass, because the leg checks need the legs hanging,
    // before the IK folds them up to the goals.
    kinetra::skeleton::SkeletonPoseComputeGlobal(body, *workspace->m_BodySkeletonPoseLocal, *zeroGlobal);
    // Leads from a human bone through its node to a global position. The bone has to be mapped,
    // since an unmapped one has node -1.
    const auto zeroAt = [&](std::int32_t bone) { return zeroGlobal->m_X.Get()[h.m_HumanBoneIndex[bone]].t; };
    const kinetra::math::xform centre = human::ComputeHumanRootX(h, *zeroGlobal);
    EXPECT_NEAR(centre.t.x, 2.0f, 1e-4f) << "the centre of mass is on the avatar root";
    EXPECT_NEAR(centre.t.y, 0.0f, 1e-4f);
    EXPECT_NEAR(centre.t.z, 0.0f, 1e-4f);
    const float kRadians = 3.14159265f / 180.0f;
    // The thigh is 0.45 long and raised 30 degrees forward, which gives y -0.390 and z 0.225. The
    // knee's 80 degrees less those 30 leave the shin sloping 50 degrees back: y -0.289 and z
    // -0.345.
    const float thighY = -0.45f * std::cos(30.0f * kRadians), thighZ = 0.45f * std::sin(30.0f * kRadians);
    const float shinY = -0.45f * std::cos(50.0f * kRadians), shinZ = -0.45f * std::sin(50.0f * kRadians);
    for (const auto [upper, lower, foot] : {std::tuple{human::kLeftUpperLeg, human::kLeftLowerLeg, human::kLeftFoot},
                                            std::tuple{human::kRightUpperLeg, human::kRightLowerLeg, human::kRightFoot}})
    {
        SCOPED_TRACE(upper);
        const kinetra::math::float4 thigh = zeroAt(lower) - zeroAt(upper);
        const kinetra::math::float4 shin = zeroAt(foot) - zeroAt(lower);
        EXPECT_NEAR(thigh.x, 0.0f, 1e-4f);
        EXPECT_NEAR(thigh.y, thighY, 1e-3f);
        EXPECT_NEAR(thigh.z, thighZ, 1e-3f);
        EXPECT_NEAR(shin.x, 0.0f, 1e-4f);
        EXPECT_NEAR(shin.y, shinY, 1e-3f);
        EXPECT_NEAR(shin.z, shinZ, 1e-3f);
        EXPECT_LT(zeroAt(foot).y, zeroAt(lower).y) << "the foot hangs below its knee";
        EXPECT_LT(zeroAt(lower).y, zeroAt(upper).y) << "the knee hangs below its hip";
    }
    // Thigh and shin together drop 0.390 + 0.289 = 0.679, so 0.6 leaves a margin for where the leg
    // joins the hips.
    EXPECT_LT(zeroAt(human::kLeftFoot).y, zeroAt(human::kHips).y - 0.6f);
    const kinetra::math::float4 leftGoal = output->m_HumanPoseOutput->m_GoalArray[0].m_X.t;
    EXPECT_NEAR(leftGoal.x, 2.0f - human::GetFootBottomHeight(h, true), 1e-6f)
        << "the sole goal is the root less the foot height along the goal's -x";
    EXPECT_EQ(leftGoal.y, 0.0f);
    EXPECT_GT(leftGoal.y, zeroAt(human::kHips).y) << "the goal at the root is above the hanging hips";

    // Has to follow the pose pass, which sets the goals and their weights. Afterwards every goal's
    // weights are 0, not just those of the feet.
    avatar::EvaluateAvatarIK(constant, *input, *output, *memory, *workspace, controls);
    for (const human::HumanGoal& goal : output->m_HumanPoseOutput->m_GoalArray)
        EXPECT_TRUE(goal.m_WeightT == 0.0f && goal.m_WeightR == 0.0f);
    // The pose pass left this remembered foot position alone; after the IK pass it holds the left
    // foot goal's.
    EXPECT_EQ(memory->m_LeftFootX.t.x, output->m_HumanPoseOutput->m_GoalArray[0].m_X.t.x);

    // Last of the three passes. The pose checked below is the output for the avatar's own
    // skeleton, which also has the node above the human one.
    avatar::EvaluateAvatarEnd(constant, *input, *output, *memory, *workspace);
    const kinetra::skeleton::Skeleton& sk = *constant.m_AvatarSkeleton.Get();
    kinetra::skeleton::SkeletonPose* global = kinetra::skeleton::CreateSkeletonPose(sk, allocator);
    kinetra::skeleton::SkeletonPoseComputeGlobal(sk, *output->m_SkeletonPoseOutput, *global);
    EXPECT_EQ(output->m_SkeletonPoseOutput->m_X.Get()[0].t.x, 2.0f) << "node 0 is the avatar root";
    // The avatar's bones take the human skeleton's pose: the left foot where the human pose puts it
    // from the hips, through the map between the two skeletons.
    kinetra::skeleton::SkeletonPose* bodyGlobal = kinetra::skeleton::CreateSkeletonPose(body, allocator);
    kinetra::skeleton::SkeletonPoseComputeGlobal(body, *workspace->m_BodySkeletonPoseGlobal, *bodyGlobal);
    const std::int32_t* toAvatar = constant.m_HumanSkeletonIndexArray.Get();
    // One step longer than bodyAt: from the bone to its human node, then through the index map to
    // the avatar node.
    const auto avatarAt = [&](std::int32_t bone) { return global->m_X.Get()[toAvatar[h.m_HumanBoneIndex[bone]]].t; };
    const auto bodyAt = [&](std::int32_t bone) { return bodyGlobal->m_X.Get()[h.m_HumanBoneIndex[bone]].t; };
    const kinetra::math::float4 hips = avatarAt(human::kHips);
    for (std::int32_t bone : {human::kLeftFoot, human::kRightHand, human::kHead})
    {
        SCOPED_TRACE(bone);
        // Both sides are measured from the hips, so a different placement of the two skeletons as
        // a whole cancels out and only the shape is compared.
        const kinetra::math::float4 expected = bodyAt(bone) - bodyAt(human::kHips);
        const kinetra::math::float4 actual = avatarAt(bone) - hips;
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }
    EXPECT_FALSE(std::isnan(hips.y));
    const kinetra::math::float4 leftFoot = avatarAt(human::kLeftFoot);
    EXPECT_NEAR(leftFoot.x, leftGoal.x, 1e-3f) << "the feet IK put the foot on its goal";
    EXPECT_NEAR(leftFoot.y, leftGoal.y, 1e-3f);
    EXPECT_NEAR(leftFoot.z, leftGoal.z, 1e-3f);

    avatar::DestroyAvatarOutput(output, allocator);
    avatar::DestroyAvatarWorkspace(workspace, allocator);
    avatar::DestroyAvatarMemory(memory, allocator);
    avatar::DestroyAvatarInput(input, allocator);
}
} // namespace

namespace
{
// Every human bone's position in the zero pose (every muscle 0, root and goals at the identity).
std::vector<kinetra::math::float4> ZeroPosePositions(const Avatar& avatar)
{
    // Needs a humanoid avatar. The result is indexed by body bone, so the lists of two rigs can be
    // compared entry by entry.
    const human::Human& h = *avatar.GetConstant()->m_Human.Get();
    const kinetra::skeleton::Skeleton& body = *h.m_Skeleton.Get();
    TestAllocator allocator;
    kinetra::skeleton::SkeletonPose* local = kinetra::skeleton::CreateSkeletonPose(body, allocator);
    kinetra::skeleton::SkeletonPose* global = kinetra::skeleton::CreateSkeletonPose(body, allocator);
    human::HumanPose zero, working;
    human::HumanPoseToSkeleton(h, zero, nullptr, kinetra::math::xform{}, working, *local, *global);
    // Worked out again from the local pose, so the positions read do not depend on what
    // HumanPoseToSkeleton left in the global one.
    kinetra::skeleton::SkeletonPoseComputeGlobal(body, *local, *global);
    std::vector<kinetra::math::float4> positions;
    // An unmapped bone still takes its place, as a zero vector, to keep the indices aligned. The
    // quarter turn in the test below leaves zero at zero, so such entries compare equal.
    for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
        positions.push_back(h.m_HumanBoneIndex[bone] < 0 ? kinetra::math::float4{}
                                                         : global->m_X.Get()[h.m_HumanBoneIndex[bone]].t);
    kinetra::skeleton::DestroySkeletonPose(global, allocator);
    kinetra::skeleton::DestroySkeletonPose(local, allocator);
    return positions;
}

// The muscles are read in the body's own frame: a rig built turned a quarter about y takes the
// zero pose of the upright rig turned with it (a pose's root at the identity faces as the rig did).
TEST_F(AvatarBuilderTest, ARigBuiltTurnedTakesTheZeroPoseTurnedWithIt)
{
    Avatar* upright = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*upright, Root(), Description(), AvatarBuilder::kHuman), "");
    // Returned by value, so it is not touched by turning the hierarchy afterwards.
    const std::vector<kinetra::math::float4> expected = ZeroPosePositions(*upright);

    // A turn of 90 degrees about y: the sine and cosine of the half angle, 45 degrees, are both
    // 0.7071.
    const Quaternionf quarter(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    m_Transforms.at("Root")->SetLocalRotation(quarter);
    HumanDescription description = Description();
    // The described T-pose has to be turned like the hierarchy, so that both give the builder the
    // same turned rig.
    for (SkeletonBone& bone : description.m_Skeleton)
        if (bone.m_Name == "Root")
            bone.m_Rotation = quarter;
    Avatar* turned = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*turned, Root(), description, AvatarBuilder::kHuman), "");
    const std::vector<kinetra::math::float4> actual = ZeroPosePositions(*turned);
    for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
    {
        SCOPED_TRACE(bone);
        // A quarter turn about y takes (x, y, z) to (z, y, -x).
        EXPECT_NEAR(actual[bone].x, expected[bone].z, 1e-4f);
        // For example, a joint at (1, 2, 3) in the upright rig is expected at (3, 2, -1) in the
        // turned one.
        EXPECT_NEAR(actual[bone].y, expected[bone].y, 1e-4f);
        EXPECT_NEAR(actual[bone].z, -expected[bone].x, 1e-4f);
    }
}
} // namespace

namespace
{
// The rig built natively against humanoid_rig_model.py, an independent description of the same rig
// with what building it must give.
TEST_F(AvatarBuilderTest, TheBuiltRigHasTheSkeletonsAndBoneMapTheIndependentDescriptionExpects)
{
    const char* source = std::getenv("VORTA_SOURCE_DIR");
    // Stops here, because building a string from a null pointer is undefined.
    ASSERT_NE(source, nullptr);
    TemporaryFolder folder;
    const std::string command = std::string("/usr/bin/python3 ") + source +
                                "/Tests/Runtime/Animator/humanoid_rig_model.py " + (folder / "rig.txt");
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    Avatar* avatar = NewAvatar();
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, Root(), Description(), AvatarBuilder::kHuman), "");
    const kinetra::avatar::AvatarConstant& constant = *avatar->GetConstant();
    const kinetra::skeleton::Skeleton& sk = *constant.m_AvatarSkeleton.Get();
    const human::Human& h = *constant.m_Human.Get();
    const kinetra::skeleton::Skeleton& hs = *h.m_Skeleton.Get();
    std::ifstream expected(folder / "rig.txt");
    // Counts the lines checked for each skeleton. Without them an empty or shortened model file
    // would pass, as the loop checks only the lines it finds.
    std::uint32_t avatarNodes = 0, humanNodes = 0;
    for (std::string line; std::getline(expected, line);)
    {
        SCOPED_TRACE(line);
        std::istringstream words(line);
        std::string kind, path;
        // 64 bits wide, so a hash in the upper half of the 32-bit range, above 2147483647, is read
        // without overflow, while -1 can still stand for no parent.
        std::int64_t index = 0, a = 0, b = 0;
        // Every line starts with its kind, an index and a value. For "avatar" and "human" the
        // value is the parent and the path's hash follows; for "bone" and the hands it is the
        // expected node.
        words >> kind >> index >> a;
        if (kind == "avatar" || kind == "human")
        {
            words >> b;
            const kinetra::skeleton::Skeleton& skeleton = kind == "avatar" ? sk : hs;
            // The index comes from the file, so it is checked before it is used on the node array.
            ASSERT_LT(index, skeleton.m_NodeCount);
            EXPECT_EQ(skeleton.m_Node.Get()[index].m_ParentId, a);
            EXPECT_EQ(skeleton.m_ID.Get()[index], static_cast<std::uint32_t>(b));
            ++(kind == "avatar" ? avatarNodes : humanNodes);
            // Takes the rest of the line after the blanks, so a path with spaces in it stays
            // whole. The top node's path is empty, so nothing is read for it and the check is
            // skipped.
            if (kind == "avatar" && std::getline(words >> std::ws, path))
            {
                EXPECT_EQ(avatar->StringFromID(static_cast<std::uint32_t>(b)), path);
            }
        }
        else if (kind == "bone")
            EXPECT_EQ(h.m_HumanBoneIndex[index], a);
        else
        {
            // Whatever is not "left" by this point is taken as the right hand.
            const kinetra::OffsetPtr<human::Hand>& hand = kind == "left" ? h.m_LeftHand : h.m_RightHand;
            ASSERT_FALSE(hand.IsNull());
            EXPECT_EQ(hand.Get()->m_HandBoneIndex[index], a);
        }
    }
    // Compares the lines seen with the nodes built, so a node the model does not mention is caught
    // as well.
    EXPECT_EQ(avatarNodes, sk.m_NodeCount);
    EXPECT_EQ(humanNodes, hs.m_NodeCount);
}
} // namespace
