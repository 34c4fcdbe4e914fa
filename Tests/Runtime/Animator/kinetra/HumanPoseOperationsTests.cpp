/*
 * Checks the pose operations (blending, masking, mirroring, adding, subtracting and weighting
 * human poses) in two ways: against recorded reference cases and against values worked out by hand
 * in the tests. Reference lines hold poses as flat float runs, which the helpers turn into
 * HumanPose objects and back, so one loop can compare a whole pose. Poses built from a seed serve
 * the hand-worked checks, and a marked pose shows whether an operation writes to fields outside
 * that flat layout. The helpers are stateless, so the tests can run in any order.
 */
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"

#include "Runtime/Animator/kinetra/Human.h"

#include "Runtime/Animator/kinetra/MathOps.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace math = kinetra::math;

namespace pose_operations_test
{
// Gives 152 floats: root and goals at 0 to 59, body muscles at 60 to 111, left hand at 112 to 131
// and right hand at 132 to 151. PoseFrom and FloatsOf use these same offsets as literals, so all
// three must change together.
constexpr std::size_t kPoseFloats = 5 * 12 + 52 + 40;

// Puts the root and the goals under one index: 0 is the root and 1 to 4 are goals 0 to 3. The
// index is not range-checked. The pointer is writable and points into the pose, which is why
// helpers that only read through it still take a non-const reference.
xform* Transform(human::HumanPose& pose, int k)
{
    return k == 0 ? &pose.m_RootX : &pose.m_GoalArray[k - 1].m_X;
}

// The reference's layout: root and goals (t, q, s as four floats each), body, left and right muscles.
human::HumanPose PoseFrom(const std::vector<float>& f, std::size_t at)
{
    human::HumanPose pose;
    // The raw copy relies on xform being exactly twelve packed floats, the same as the stride of
    // 12. Transform 2, which is goal 1, is read from at + 24.
    for (int k = 0; k < 5; ++k)
        std::memcpy(static_cast<void*>(Transform(pose, k)), &f[at + 12 * k], sizeof(xform));
    for (int i = 0; i < 52; ++i)
        pose.m_DoFArray[i] = f[at + 60 + i];
    for (int i = 0; i < 20; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = f[at + 112 + i];
        pose.m_RightHandPose.m_DoFArray[i] = f[at + 132 + i];
    }
    return pose;
}

// The inverse of PoseFrom: the result starts at float 0 and leaves out look-at, goal weights and
// grab fields, so those need ExpectMarkersKept.
std::vector<float> FloatsOf(human::HumanPose& pose)
{
    std::vector<float> f(kPoseFloats);
    for (int k = 0; k < 5; ++k)
        std::memcpy(&f[12 * k], static_cast<const void*>(Transform(pose, k)), sizeof(xform));
    for (int i = 0; i < 52; ++i)
        f[60 + i] = pose.m_DoFArray[i];
    for (int i = 0; i < 20; ++i)
    {
        f[112 + i] = pose.m_LeftHandPose.m_DoFArray[i];
        f[132 + i] = pose.m_RightHandPose.m_DoFArray[i];
    }
    return f;
}

// Compares one pose with the 152 floats starting at the given offset. A failed ASSERT returns from
// this helper only, so the first float that differs is reported and the calling test carries on.
void ExpectPoseNear(human::HumanPose& actual, const std::vector<float>& expected, std::size_t at, float tolerance,
                    const std::string& what)
{
    const std::vector<float> f = FloatsOf(actual);
    for (std::size_t i = 0; i < kPoseFloats; ++i)
        ASSERT_TRUE(animator_reference::Near(f[i], expected[at + i], tolerance))
            << what << " float " << i << ": " << f[i] << " against " << expected[at + i];
}

// A pose whose untouched fields carry markers that no operation may change.
human::HumanPose Marked()
{
    human::HumanPose pose;
    pose.m_LookAtPosition = float4{1, 2, 3, 4};
    pose.m_LookAtWeight = float4{0.5f, 0.5f, 0.5f, 0.5f};
    // Sits in the same goal struct as an m_X that the operations do write, so replacing a whole
    // goal instead of its transform would show here.
    pose.m_GoalArray[2].m_WeightT = 0.7f;
    pose.m_LeftHandPose.m_Grab = 0.3f;
    pose.m_RightHandPose.m_GrabX.t.x = 9.0f;
    return pose;
}

// Compares exactly, because a kept field must still hold the very literal that Marked stored; any
// arithmetic on it counts as a change.
void ExpectMarkersKept(const human::HumanPose& pose, const char* what)
{
    EXPECT_EQ(pose.m_LookAtPosition.z, 3.0f) << what;
    EXPECT_EQ(pose.m_LookAtWeight.w, 0.5f) << what;
    EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, 0.7f) << what;
    EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.3f) << what;
    EXPECT_EQ(pose.m_RightHandPose.m_GrabX.t.x, 9.0f) << what;
}

// Depends on the seed alone, so a test can call it again with the same seed to get the untouched
// "before" values. The hands get opposite signs, so swapping them would show, and the scale is
// unequal per axis and far from 1.
human::HumanPose Sample(float seed)
{
    human::HumanPose pose;
    for (int k = 0; k < 5; ++k)
    {
        xform& x = *Transform(pose, k);
        // With seed 0.2 and k = 2 this gives (2.2, 1.0, -0.2, 0), so the transforms of one pose
        // differ from one another.
        x.t = float4{seed + k, 0.5f * k, -seed, 0.0f};
        x.q = math::Normalize(float4{0.1f * k, seed, 0.3f, 1.0f});
        x.s = float4{1.5f, 0.5f, 2.0f, 1.0f};
    }
    for (int i = 0; i < 52; ++i)
        pose.m_DoFArray[i] = seed * 0.01f * i;
    for (int i = 0; i < 20; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = seed * 0.02f * i;
        pose.m_RightHandPose.m_DoFArray[i] = -seed * 0.02f * i;
    }
    return pose;
}

// Stricter than comparing floats: 0 and -0 differ here, and the fourth lanes count too.
bool SameBits(const xform& a, const xform& b)
{
    return std::memcmp(&a, &b, sizeof(xform)) == 0;
}
} // namespace pose_operations_test
using namespace pose_operations_test;

// The first word of a line picks the operation: B holds weights, input poses and the expected
// pose; O holds a mask and weight, then destination, source and expected pose; M holds a pose and
// its mirror image.
TEST(HumanPoseOperationsTest, BlendsAndMirrorMatchTheReference)
{
    int blends = 0, overs = 0, mirrors = 0;
    for (const std::string& line : animator_reference::ReadLines("human_pose_ops_model"))
    {
        const auto groups = animator_reference::Groups(line);
        const std::string& kind = groups[0][0];
        if (kind == "B")
        {
            const std::uint32_t count = std::stoul(groups[0][1]);
            const auto weights = animator_reference::Floats(groups[1]);
            const auto poses = animator_reference::Floats(groups[2]);
            const auto expected = animator_reference::Floats(groups[3]);
            std::vector<human::HumanPose> inputs;
            // The input poses lie back to back, so pose 1 starts at float 152.
            for (std::uint32_t i = 0; i < count; ++i)
                inputs.push_back(PoseFrom(poses, i * kPoseFloats));
            human::HumanPose result = Marked();
            human::BlendHumanPoses(result, inputs.data(), weights.data(), count);
            ExpectPoseNear(result, expected, 0, 2e-5f, "blend " + line.substr(0, 40));
            ExpectMarkersKept(result, "blend");
            ++blends;
        }
        else if (kind == "O")
        {
            // The mask is written in hexadecimal and needs 64-bit parsing, as its bits go beyond
            // 31.
            const human::HumanPoseMaskBits mask = std::stoull(groups[0][1], nullptr, 16);
            const float weight = animator_reference::HexFloat(groups[0][2]);
            human::HumanPose destination = PoseFrom(animator_reference::Floats(groups[1]), 0);
            const human::HumanPose source = PoseFrom(animator_reference::Floats(groups[2]), 0);
            human::BlendHumanPoseOver(destination, source, weight, mask);
            ExpectPoseNear(destination, animator_reference::Floats(groups[3]), 0, 2e-5f, "over " + groups[0][1]);
            ++overs;
        }
        else if (kind == "M")
        {
            human::HumanPose pose = PoseFrom(animator_reference::Floats(groups[1]), 0);
            const human::HumanPose original = pose;
            human::MirrorHumanPose(pose);
            ExpectPoseNear(pose, animator_reference::Floats(groups[2]), 0, 1e-6f, "mirror");
            human::MirrorHumanPose(pose);
            // Comparing the whole object also covers fields outside the float layout. It demands
            // that mirroring loses nothing to rounding.
            EXPECT_EQ(std::memcmp(&pose, &original, sizeof pose), 0) << "mirroring twice restores every bit";
            ++mirrors;
        }
    }
    // Without these counts, an empty case list or one lacking a kind would pass without checking
    // anything.
    EXPECT_GT(blends, 0);
    EXPECT_GT(overs, 0);
    EXPECT_GT(mirrors, 0);
}

TEST(HumanPoseOperationsTest, BlendEdgeCases)
{
    // Two poses at 0.25 each: half of the identity fills the deficit before normalising.
    human::HumanPose a = Sample(0.2f), b = Sample(-0.4f), result;
    const human::HumanPose pair[2] = {a, b};
    const float quarter[2] = {0.25f, 0.25f};
    human::BlendHumanPoses(result, pair, quarter, 2);
    // The root rotations have a positive dot product, (0, 0.2, 0.3, 1) against (0, -0.4, 0.3, 1)
    // before normalising, so neither is negated in the sum. The weights add up to 0.5, leaving 0.5
    // for the identity's w.
    const float4 sum = a.m_RootX.q * 0.25f + b.m_RootX.q * 0.25f + float4{0, 0, 0, 0.5f};
    EXPECT_NEAR(result.m_RootX.q.y, math::Normalize(sum).y, 1e-6f);
    // The expected x is 0.25 * (0.2 - 0.4) = -0.05; dividing by the total weight would give -0.1.
    EXPECT_NEAR(result.m_RootX.t.x, 0.25f * (a.m_RootX.t.x + b.m_RootX.t.x), 1e-6f) << "not divided by the weights";

    // q and -q at 0.5 each give q; more than a whole weight adds no identity.
    human::HumanPose opposite = a;
    opposite.m_RootX.q = -a.m_RootX.q;
    const human::HumanPose twins[2] = {a, opposite};
    const float halves[2] = {0.5f, 0.5f};
    human::BlendHumanPoses(result, twins, halves, 2);
    // A plain weighted sum of q and -q would cancel to zero, so the blend has to bring both to one
    // sign first. The absolute value accepts either sign of the result, since both are the same
    // rotation.
    EXPECT_NEAR(std::fabs(math::Dot(result.m_RootX.q, a.m_RootX.q)), 1.0f, 1e-6f);
    const float heavy[2] = {0.8f, 0.7f};
    human::BlendHumanPoses(result, pair, heavy, 2);
    const float4 heavySum = a.m_RootX.q * 0.8f + (math::Dot(a.m_RootX.q, b.m_RootX.q) < 0 ? -b.m_RootX.q : b.m_RootX.q) * 0.7f;
    EXPECT_NEAR(result.m_RootX.q.w, math::Normalize(heavySum).w, 1e-6f);

    // A negative scale keeps its sign.
    human::HumanPose negative = a;
    negative.m_GoalArray[1].m_X.s = float4{-2.0f, 2.0f, -0.5f, 1.0f};
    const float one = 1.0f;
    human::BlendHumanPoses(result, &negative, &one, 1);
    EXPECT_FLOAT_EQ(result.m_GoalArray[1].m_X.s.x, -2.0f);
    EXPECT_FLOAT_EQ(result.m_GoalArray[1].m_X.s.z, -0.5f);

    // Over: no weight or no mask changes nothing; a whole weight copies exactly the masked parts.
    human::HumanPoseMaskBits full;
    human::SetFullHumanPoseMask(full);
    // Both operations run on the same pose, so the additive check also depends on the Over call
    // before it having left the pose alone.
    for (const auto& [weight, mask] : {std::pair{0.0f, full}, std::pair{-1.0f, full}, std::pair{0.5f, human::HumanPoseMaskBits{0}}})
    {
        human::HumanPose d = Sample(0.3f);
        const human::HumanPose before = d;
        human::BlendHumanPoseOver(d, a, weight, mask);
        EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << weight;
        human::BlendHumanPoseAdditive(d, a, weight, mask);
        EXPECT_EQ(std::memcmp(&d, &before, sizeof d), 0) << weight;
    }
    human::HumanPose d = Sample(0.3f);
    // Bit 0 is the root, bit 5 is body muscle 4, bit 54 is goal 1 and bit 58 is the right hand.
    // Body muscle i has bit i + 1, so muscle 5 (bit 6) must stay as it was, as must goal 0 and the
    // left hand.
    const human::HumanPoseMaskBits some = (1ull << 0) | (1ull << 5) | (1ull << 54) | (1ull << 58);
    human::BlendHumanPoseOver(d, a, 1.0f, some);
    EXPECT_TRUE(SameBits(d.m_RootX, a.m_RootX));
    EXPECT_TRUE(SameBits(d.m_GoalArray[1].m_X, a.m_GoalArray[1].m_X));
    EXPECT_FALSE(SameBits(d.m_GoalArray[0].m_X, a.m_GoalArray[0].m_X));
    EXPECT_EQ(d.m_DoFArray[4], a.m_DoFArray[4]);
    EXPECT_EQ(d.m_DoFArray[5], Sample(0.3f).m_DoFArray[5]);
    EXPECT_EQ(d.m_RightHandPose.m_DoFArray[7], a.m_RightHandPose.m_DoFArray[7]);
    EXPECT_EQ(d.m_LeftHandPose.m_DoFArray[7], Sample(0.3f).m_LeftHandPose.m_DoFArray[7]);

    // Additive: muscles add the weighted source, transforms compose with it weighted.
    human::HumanPose additive = Sample(0.3f);
    human::BlendHumanPoseAdditive(additive, a, 0.5f, full);
    EXPECT_FLOAT_EQ(additive.m_DoFArray[10], Sample(0.3f).m_DoFArray[10] + 0.5f * a.m_DoFArray[10]);
    // Order matters: the destination comes first and the weighted source second. The bitwise check
    // that follows allows no rounding difference from this composition.
    const xform composed = math::Compose(Sample(0.3f).m_RootX, kinetra::animation::WeightXform(a.m_RootX, 0.5f));
    EXPECT_TRUE(SameBits(additive.m_RootX, composed));
}

TEST(HumanPoseOperationsTest, CopyClearAddSubtractAndWeight)
{
    human::HumanPoseMaskBits full;
    human::SetFullHumanPoseMask(full);
    const human::HumanPose a = Sample(0.2f), b = Sample(-0.5f);

    human::HumanPose copy = Marked();
    human::CopyHumanPoseMasked(copy, a, full);
    EXPECT_TRUE(SameBits(copy.m_GoalArray[3].m_X, a.m_GoalArray[3].m_X));
    ExpectMarkersKept(copy, "a full-mask copy clears nothing");
    human::HumanPose empty = Sample(0.7f);
    // Unlike BlendHumanPoseOver, which leaves unmasked parts alone, the masked copy resets them:
    // transforms to the identity and muscles to zero.
    human::CopyHumanPoseMasked(empty, a, 0);
    EXPECT_TRUE(SameBits(empty.m_RootX, xform{}));
    EXPECT_EQ(empty.m_DoFArray[51], 0.0f);
    EXPECT_EQ(empty.m_RightHandPose.m_DoFArray[19], 0.0f);
    human::HumanPose partial = Sample(0.7f);
    // Bit 3 selects body muscle 2 and bit 57 the left hand, so muscle 3 and goal 0 are reset.
    human::CopyHumanPoseMasked(partial, a, (1ull << 3) | (1ull << 57));
    EXPECT_EQ(partial.m_DoFArray[2], a.m_DoFArray[2]);
    EXPECT_EQ(partial.m_DoFArray[3], 0.0f);
    EXPECT_EQ(partial.m_LeftHandPose.m_DoFArray[19], a.m_LeftHandPose.m_DoFArray[19]);
    EXPECT_TRUE(SameBits(partial.m_GoalArray[0].m_X, xform{}));

    human::HumanPose musclesOnly = Sample(0.7f);
    // With true as the last argument the transforms are left as they were, not reset as in a
    // masked copy.
    human::CopyHumanPose(musclesOnly, a, true);
    EXPECT_EQ(musclesOnly.m_DoFArray[20], a.m_DoFArray[20]);
    EXPECT_TRUE(SameBits(musclesOnly.m_RootX, Sample(0.7f).m_RootX));

    human::HumanPose cleared = Marked();
    cleared.m_DoFArray[3] = 1.0f;
    cleared.m_RootX.t.x = 4.0f;
    human::ClearHumanPose(cleared);
    EXPECT_TRUE(SameBits(cleared.m_RootX, xform{}));
    EXPECT_EQ(cleared.m_DoFArray[3], 0.0f);
    ExpectMarkersKept(cleared, "clear");

    // A pose less itself is the identity; adding it back gives the pose.
    human::HumanPose difference = Marked();
    human::SubtractHumanPose(difference, a, a);
    for (int k = 0; k < 5; ++k)
    {
        // The sign of w is checked too: the difference must be +identity, not the equivalent
        // rotation with w = -1.
        EXPECT_LT(std::fabs(Transform(difference, k)->q.w - 1.0f), 1e-6f) << k;
        EXPECT_EQ(Transform(difference, k)->t.x, 0.0f);
        EXPECT_EQ(Transform(difference, k)->s.y, 1.0f) << "scales are not divided";
    }
    EXPECT_EQ(difference.m_DoFArray[30], 0.0f);
    ExpectMarkersKept(difference, "subtract");
    // With unit scales (a difference keeps none of them) adding the difference back gives the pose.
    human::HumanPose unit = b;
    for (int k = 0; k < 5; ++k)
        Transform(unit, k)->s = float4{1.0f, 1.0f, 1.0f, 1.0f};
    human::SubtractHumanPose(difference, a, unit);
    human::HumanPose sum;
    human::AddHumanPose(sum, unit, difference);
    EXPECT_NEAR(sum.m_GoalArray[2].m_X.t.y, a.m_GoalArray[2].m_X.t.y, 1e-5f);
    EXPECT_NEAR(math::Dot(sum.m_RootX.q, a.m_RootX.q), 1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(sum.m_LeftHandPose.m_DoFArray[9], a.m_LeftHandPose.m_DoFArray[9]);

    human::HumanPose weighted = Marked();
    human::WeightHumanPose(weighted, a, 0.5f);
    EXPECT_FLOAT_EQ(weighted.m_DoFArray[40], 0.5f * a.m_DoFArray[40]);
    EXPECT_FLOAT_EQ(weighted.m_RootX.t.x, 0.5f * a.m_RootX.t.x);
    // Scales are weighted as powers, 1.5 to the power 0.5 or about 1.225, while translations are
    // weighted linearly, 0.5 * 0.2 = 0.1.
    EXPECT_FLOAT_EQ(weighted.m_RootX.s.x, std::sqrt(1.5f));
    ExpectMarkersKept(weighted, "weight");
    // Reuses the pose from the 0.5 case, so this also shows that the old contents are overwritten.
    // Weight 0 gives the identity: a scale of 2 becomes 2 to the power 0, which is 1, not 0.
    human::WeightHumanPose(weighted, a, 0.0f);
    EXPECT_EQ(weighted.m_GoalArray[0].m_X.t.y, 0.0f);
    EXPECT_NEAR(weighted.m_GoalArray[0].m_X.q.w, 1.0f, 1e-6f);
    EXPECT_EQ(weighted.m_GoalArray[0].m_X.s.z, 1.0f);
}
