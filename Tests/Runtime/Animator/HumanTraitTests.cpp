/*
 * Checks the human trait tables (combined bone and muscle numbering, names, required bones,
 * default limits) and the human_axes functions that read or change a human's axes. The table tests
 * call HumanTrait directly, while most of the axes tests build a TraitRig of their own and alter
 * its nodes, signs or flags before asking. Rotations are made with Turn and compared with
 * TurnError, so a quaternion and its negation count as equal. Muscle limits go in as degrees and
 * are stored in the axes as radians.
 */
#include "Runtime/Animator/HumanTrait.h"

#include "Runtime/Animator/kinetra/MathOps.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
using kinetra::math::float4;

namespace
{
// For unit quaternions whose rotations differ by angle t, the difference has length 2 sin(t/4), so
// twice that is close to t in radians. Identity against a turn of 0.4 gives 4 sin(0.1), about
// 0.3993.
float TurnError(const float4& a, const float4& b)
{
    // q and -q are the same rotation, so b is flipped onto a's side first; otherwise equal turns
    // could measure 4 instead of 0.
    const float4 aligned = kinetra::math::Dot(a, b) < 0.0f ? -b : b;
    const float4 d = a - aligned;
    return 2.0f * std::sqrt(kinetra::math::Dot(d, d));
}

// The axis must have unit length, since it is not normalized here. An angle of 0.4 about x gives
// about (0.1987, 0, 0, 0.9801).
float4 Turn(float angle, float x, float y, float z)
{
    const float s = std::sin(angle * 0.5f);
    return float4{x * s, y * s, z * s, std::cos(angle * 0.5f)};
}

// Three nodes with axes: node 1 carries the spine, node 2 the left thumb's proximal phalanx. The
// spine's axes are plain (type 1, no frame, positive signs, limits of -1 and 1 radian).
struct TraitRig
{
    // Members are initialized in declaration order: the allocator has to precede the three objects
    // made from it, and the skeleton the human that is created on it.
    TestAllocator allocator;
    skeleton::Skeleton* sk = skeleton::CreateSkeleton(3, 3, allocator);
    human::Human* h = human::CreateHuman(sk, nullptr, 0, 0, allocator);
    human::Hand* leftHand = human::CreateHand(allocator);

    TraitRig()
    {
        // Node n uses axes entry n, so the tests reach the spine's axes as entry 1 and the thumb's
        // as entry 2.
        for (std::int32_t node = 0; node < 3; ++node)
            sk->m_Node.Get()[node] = skeleton::Node{node - 1, node};
        skeleton::Axes& spine = sk->m_AxesArray.Get()[1];
        spine.m_Type = skeleton::kAxesTwistSwing;
        spine.m_Limit.m_Min = float4{-1, -1, -1, 0};
        spine.m_Limit.m_Max = float4{1, 1, 1, 0};
        spine.m_Length = 0.3f;
        // The y lane is negative so that GetLimitSign has something other than its neutral answer
        // to return; the roll test sets every lane to 1 before composing.
        spine.m_Sgn = float4{1, -1, 1, 1};
        h->m_HumanBoneIndex[human::kSpine] = 1;
        // Hand bone 0 of the left hand is bone 24 in the combined numbering, which counts 24 body
        // bones first.
        leftHand->m_HandBoneIndex[0] = 2;
        h->m_LeftHand.Set(leftHand);
        h->m_HasLeftHand = true;
    }
    // The hand is attached to the human but still destroyed by its own call; the skeleton goes
    // last.
    ~TraitRig()
    {
        human::DestroyHand(leftHand, allocator);
        human::DestroyHuman(h, allocator);
        skeleton::DestroySkeleton(sk, allocator);
    }
};
} // namespace

TEST(HumanTraitTest, CombinedNumberingJoinsBodyAndBothHands)
{
    struct MuscleCase
    {
        std::int32_t muscle;
        std::int32_t bone;
    };
    // Body muscles end at 51, the left hand has 52 to 71 and the right 72 to 91. Muscles 52 and 53
    // share bone 24, and the indices just outside, 92 and -1, give -1.
    for (const MuscleCase& c : {MuscleCase{0, 7}, {2, 7}, {51, 18}, {52, 24}, {53, 24}, {54, 25}, {71, 38}, {72, 39},
                                {91, 53}, {92, -1}, {-1, -1}})
        EXPECT_EQ(HumanTrait::BoneFromMuscle(c.muscle), c.bone) << c.muscle;
    struct BoneCase
    {
        std::int32_t bone;
        std::int32_t axis;
        std::int32_t muscle;
    };
    // Axis 0 is the twist and axis 2 the front-back or stretch lane, so the spine's muscles 0 and
    // 2 sit on axes 2 and 0. The thumb's first bone has no twist, hence -1 for axis 0.
    for (const BoneCase& c : {BoneCase{0, 0, -1}, {7, 0, 2}, {7, 2, 0}, {24, 2, 52}, {24, 1, 53}, {24, 0, -1},
                              {39, 2, 72}, {53, 2, 91}, {23, 1, 17}, {24, 3, -1}, {7, -1, -1}, {54, 2, -1}, {-1, 2, -1}})
        EXPECT_EQ(HumanTrait::MuscleFromBone(c.bone, c.axis), c.muscle) << c.bone << " " << c.axis;
    // Every muscle is found again from its bone.
    for (std::int32_t muscle = 0; muscle < HumanTrait::kMuscleCount; ++muscle)
    {
        const std::int32_t bone = HumanTrait::BoneFromMuscle(muscle);
        int found = 0;
        for (std::int32_t axis = 0; axis < 3; ++axis)
            found += HumanTrait::MuscleFromBone(bone, axis) == muscle;
        // Zero would mean that the inverse lost the muscle, two that a pair of axes claims it.
        EXPECT_EQ(found, 1) << muscle;
    }
}

TEST(HumanTraitTest, NamesFollowTheNumbering)
{
    const std::vector<std::string>& muscles = HumanTrait::GetMuscleNames();
    const std::vector<std::string>& bones = HumanTrait::GetBoneNames();
    ASSERT_EQ(muscles.size(), 92u);
    ASSERT_EQ(bones.size(), 54u);
    EXPECT_EQ(muscles[0], "Spine Front-Back");
    EXPECT_EQ(muscles[51], "Right Hand In-Out");
    EXPECT_EQ(muscles[52], "Left Thumb 1 Stretched");
    // The thumb takes four muscles, 52 to 55, so the index finger starts at 56 and its spread
    // follows at 57.
    EXPECT_EQ(muscles[57], "Left Index Spread");
    EXPECT_EQ(muscles[91], "Right Little 3 Stretched");
    EXPECT_EQ(bones[23], "Jaw");
    EXPECT_EQ(bones[24], "Left Thumb Proximal");
    // Each finger has three bones: the thumb 24 to 26, the index 27 to 29.
    EXPECT_EQ(bones[24 + 5], "Left Index Distal");
    EXPECT_EQ(bones[53], "Right Little Distal");
    EXPECT_EQ(&HumanTrait::GetBoneNames(), &bones); // built once
}

TEST(HumanTraitTest, RequiredBonesAndDefaultLimits)
{
    EXPECT_FALSE(HumanTrait::RequiredBone(8));
    EXPECT_TRUE(HumanTrait::RequiredBone(10));
    EXPECT_FALSE(HumanTrait::RequiredBone(24));
    EXPECT_FALSE(HumanTrait::RequiredBone(-1));
    EXPECT_EQ(HumanTrait::RequiredBoneCount(), 15);
    struct LimitCase
    {
        std::int32_t muscle;
        float min;
        float max;
    };
    // Limits are in degrees. The right hand's cases are written as 72 plus the offset within the
    // hand, and muscles outside the numbering give 0 for both ends.
    for (const LimitCase& c : {LimitCase{18, -90, 50}, {19, -60, 60}, {2, -40, 40}, {12, -10, 15}, {52, -20, 20},
                               {53, -25, 25}, {61, -7.5f, 7.5f}, {72 + 6, -45, 45}, {72 + 2, -40, 35}, {92, 0, 0},
                               {-1, 0, 0}})
    {
        EXPECT_EQ(HumanTrait::GetMuscleDefaultMin(c.muscle), c.min) << c.muscle;
        EXPECT_EQ(HumanTrait::GetMuscleDefaultMax(c.muscle), c.max) << c.muscle;
    }
}

TEST(HumanTraitTest, BonesWithoutNodeOrAxesGiveNeutralAnswers)
{
    TraitRig rig;
    // The chest is unmapped, the right hand absent, bone 54 outside the numbering; node 0 (the
    // left hand's index proximal) has no axes.
    rig.sk->m_Node.Get()[0].m_AxesId = -1;
    // Hand bone 3 is bone 24 + 3, which now does reach a node, so that case tests the lack of axes
    // and not the lack of a node.
    rig.leftHand->m_HandBoneIndex[3] = 0;
    for (std::int32_t bone : {8, 39, 54, -1, 24 + 3})
    {
        EXPECT_EQ(human_axes::GetAxisLength(*rig.h, bone), 0.0f) << bone;
        EXPECT_EQ(TurnError(human_axes::GetPreRotation(*rig.h, bone), kinetra::math::Identity()), 0.0f);
        EXPECT_EQ(TurnError(human_axes::GetPostRotation(*rig.h, bone), kinetra::math::Identity()), 0.0f);
        const float4 sign = human_axes::GetLimitSign(*rig.h, bone);
        // With signs of 1 or -1, a sum of 3 needs all three lanes positive.
        EXPECT_EQ(sign.x + sign.y + sign.z, 3.0f);
        EXPECT_EQ(TurnError(human_axes::GetZYRoll(*rig.h, bone, float4{0.5f, 0.5f, 0.5f, 0}), kinetra::math::Identity()),
                  0.0f);
    }
    EXPECT_EQ(human_axes::GetHumanBoneNodeIndex(*rig.h, 24), 2);
    // The hand stays attached; clearing the flag alone must hide its bones.
    rig.h->m_HasLeftHand = false;
    EXPECT_EQ(human_axes::GetHumanBoneNodeIndex(*rig.h, 24), -1);
    EXPECT_FLOAT_EQ(human_axes::GetAxisLength(*rig.h, human::kSpine), 0.3f);
    const float4 sign = human_axes::GetLimitSign(*rig.h, human::kSpine);
    EXPECT_EQ(sign.y, -1.0f);

    EXPECT_FALSE(human_axes::HasCollider(nullptr, 0));
    EXPECT_FALSE(human_axes::HasCollider(rig.h, 0));
    // Zero is a valid collider index, so the check cannot treat it as none.
    rig.h->m_ColliderIndex[0] = 0;
    EXPECT_TRUE(human_axes::HasCollider(rig.h, 0));
    EXPECT_FALSE(human_axes::HasCollider(rig.h, 24));
}

TEST(HumanTraitTest, SetParameterWritesOneOfSevenFields)
{
    human::Human h;
    float* const fields[] = {&h.m_ArmTwist,   &h.m_ForeArmTwist, &h.m_UpperLegTwist, &h.m_LegTwist,
                             &h.m_ArmStretch, &h.m_LegStretch,   &h.m_FeetSpacing};
    for (std::int32_t parameter = 0; parameter < 7; ++parameter)
    {
        // Each parameter writes its own value, 3.25 for parameter 3, so two swapped fields would
        // fail.
        human_axes::SetParameter(&h, parameter, 0.25f + static_cast<float>(parameter));
        EXPECT_EQ(*fields[parameter], 0.25f + static_cast<float>(parameter)) << parameter;
    }
    const human::Human before = h;
    // 9 is outside the 0.25 to 6.25 written above, so finding it in a field would reveal a stray
    // write.
    human_axes::SetParameter(&h, 7, 9.0f);
    human_axes::SetParameter(&h, -1, 9.0f);
    human_axes::SetParameter(nullptr, 0, 9.0f);
    for (float* field : fields)
        EXPECT_NE(*field, 9.0f);
    EXPECT_EQ(before.m_FeetSpacing, h.m_FeetSpacing);
}

TEST(HumanTraitTest, SetMuscleMinMaxChangesOneLaneInRadians)
{
    TraitRig rig;
    // Degrees become radians: -10 gives -0.174533 and 20 gives 0.349066. The other lanes must keep
    // the rig's -1 and 1.
    human_axes::SetMuscleMinMax(*rig.h, 2, -10.0f, 20.0f); // "Spine Twist Left-Right", lane X
    const skeleton::Limit& limit = rig.sk->m_AxesArray.Get()[1].m_Limit;
    EXPECT_NEAR(limit.m_Min.x, -0.174533f, 1e-6f);
    EXPECT_NEAR(limit.m_Max.x, 0.349066f, 1e-6f);
    EXPECT_EQ(limit.m_Min.y, -1.0f);
    EXPECT_EQ(limit.m_Max.z, 1.0f);
    human_axes::SetMuscleMinMax(*rig.h, 52, -5.0f, 5.0f); // left thumb "1 Stretched", lane Z of node 2
    EXPECT_NEAR(rig.sk->m_AxesArray.Get()[2].m_Limit.m_Max.z, 5.0f * 0.0174532924f, 1e-7f);
    human_axes::SetMuscleMinMax(*rig.h, 3, -5.0f, 5.0f); // the chest has no node: nothing changes
    human_axes::SetMuscleMinMax(*rig.h, 92, -5.0f, 5.0f);
    // The rig leaves entry 0 as created, with -1 here; a write for an unmapped muscle that strayed
    // to node 0 would show.
    EXPECT_EQ(rig.sk->m_AxesArray.Get()[0].m_Limit.m_Max.z, -1.0f);
}

TEST(HumanTraitTest, ZYPostQDropsTheTwistAndZYRollComposesSwingAfterTwist)
{
    TraitRig rig;
    skeleton::Axes& spine = rig.sk->m_AxesArray.Get()[1];
    // The rig's y sign is negative and would reverse the y turns expected below.
    spine.m_Sgn = float4{1, 1, 1, 1};
    const float4 identity = kinetra::math::Identity();
    EXPECT_LT(TurnError(human_axes::GetZYPostQ(*rig.h, human::kSpine, identity, Turn(0.4f, 1, 0, 0)), identity), 1e-5f);
    const float4 swing = Turn(0.4f, 0, 1, 0);
    EXPECT_LT(TurnError(human_axes::GetZYPostQ(*rig.h, human::kSpine, identity, swing), swing), 1e-4f);
    // In the parent's frame: the parent's turn stays, the twist below it goes.
    const float4 parent = Turn(0.7f, 0, 0, 1);
    // The product applies the twist first, then the swing, then the parent's turn.
    const float4 rotated = kinetra::math::QuatMul(parent, kinetra::math::QuatMul(swing, Turn(0.3f, 1, 0, 0)));
    EXPECT_LT(TurnError(human_axes::GetZYPostQ(*rig.h, human::kSpine, parent, rotated),
                        kinetra::math::QuatMul(parent, swing)),
              1e-4f);

    EXPECT_LT(TurnError(human_axes::GetZYRoll(*rig.h, human::kSpine, float4{}), identity), 1e-7f);
    EXPECT_LT(TurnError(human_axes::GetZYRoll(*rig.h, human::kSpine, float4{0, 0.5f, 0, 0}), Turn(0.5f, 0, 1, 0)), 1e-4f);
    // Swing after twist, whatever the bone's own type and frame.
    spine.m_Type = skeleton::kAxesSwingTwist;
    // This one-radian frame is absent from the expected value, so a roll that applied it would
    // miss by far.
    spine.m_PreQ = Turn(1.0f, 0, 0, 1);
    const float4 expected = kinetra::math::QuatMul(Turn(0.5f, 0, 0, 1), Turn(0.25f, 1, 0, 0));
    EXPECT_LT(TurnError(human_axes::GetZYRoll(*rig.h, human::kSpine, float4{0.25f, 0, 0.5f, 0}), expected), 1e-4f);
    // A negative sign turns the lane the other way.
    spine.m_Sgn.y = -1.0f;
    EXPECT_LT(TurnError(human_axes::GetZYRoll(*rig.h, human::kSpine, float4{0, 0.5f, 0, 0}), Turn(-0.5f, 0, 1, 0)),
              1e-4f);
}
