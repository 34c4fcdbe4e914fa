/*
 * Checks BuildHumanColliders against the humanoid of the shared fixture: which body bones get a
 * collider, and what size, offset, type and joint limits each one has. Colliders are written into
 * the fixture's human and found through m_ColliderIndex, which maps a body bone to an entry of
 * m_ColliderArray. Build runs the builder on a given set of global transforms and hands back
 * copies, one per body bone, so that results for several poses can be compared. The fixture sets
 * up bone lengths in its constructor, so a test that changes only the pose sees only what the
 * builder reads from that pose.
 */
#include "Runtime/Animator/kinetra/HumanColliders.h"

#include "Tests/Runtime/Animator/kinetra/HumanFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using human_fixture::Fixture;
using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;

namespace human_colliders_test
{
const human::Collider& ColliderOf(Fixture& rig, int bone)
{
    // The bone must be mapped: an unmapped bone has index -1, which is no valid entry. The
    // reference points into the human's own array, so the next build overwrites what it shows.
    return rig.human->m_ColliderArray.Get()[rig.human->m_ColliderIndex[bone]];
}

std::vector<human::Collider> Build(Fixture& rig, const std::vector<xform>& global)
{
    kinetra::skeleton::SkeletonPose pose;
    pose.m_Count = static_cast<std::uint32_t>(global.size());
    // The pose is given a pointer to this copy, so the copy has to outlive the builder call; the
    // caller's vector stays const.
    std::vector<xform> copy = global;
    pose.m_X.Set(copy.data());
    human::BuildHumanColliders(*rig.human, pose);
    std::vector<human::Collider> colliders;
    for (int bone = 0; bone < human::kBodyBoneCount; ++bone)
        colliders.push_back(ColliderOf(rig, bone));
    return colliders;
}

// The six sizes of a collider: scale and translation.
std::vector<float> Sizes(const human::Collider& c)
{
    return {c.m_X.s.x, c.m_X.s.y, c.m_X.s.z, c.m_X.t.x, c.m_X.t.y, c.m_X.t.z};
}
} // namespace human_colliders_test
using namespace human_colliders_test;

TEST(HumanCollidersTest, OnlyMappedBonesTakeCollidersInBoneOrder)
{
    // One bit per optional bone; the fixture gives each bone whose bit is set node index -1.
    std::uint32_t optional = 0;
    for (std::uint32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
        if (!human::IsRequiredBodyBone(bone))
            optional |= 1u << bone;
    Fixture rig(0, optional);
    human::BuildHumanColliders(*rig.human, *rig.global);
    int next = 0;
    // next advances only on required bones, so the expected indices are dense: an optional bone
    // gets -1 and uses up no entry.
    for (std::uint32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
        EXPECT_EQ(rig.human->m_ColliderIndex[bone], human::IsRequiredBodyBone(bone) ? next++ : -1) << bone;
    EXPECT_EQ(next, 15);
    // With 15 colliders in entries 0 to 14, entry 15 is the first one the builder leaves alone.
    EXPECT_EQ(rig.human->m_ColliderArray.Get()[15].m_Type, 1u) << "the rest stay as constructed";
}

TEST(HumanCollidersTest, SizesFollowLengthsAndWidths)
{
    Fixture rig(0);
    const std::vector<xform> reference(rig.global->m_X.Get(), rig.global->m_X.Get() + rig.NodeCount());
    const std::vector<human::Collider> built = Build(rig, reference);
    // Axes are stored per skeleton node, so the body bone is turned into its node first.
    const auto length = [&](int bone) { return rig.skeleton->m_AxesArray.Get()[rig.Node(bone)].m_Length; };
    const float ws = 0.36f, wh = 0.2f; // the fixture's shoulder and hip widths
    // 0.6 * 0.36 = 0.216; in the shoulder widening below this same size has to become 0.324.
    EXPECT_NEAR(built[human::kHead].m_X.s.x, 0.6f * ws, 1e-6f) << "the head's length comes from the shoulders";
    EXPECT_NEAR(built[human::kHead].m_X.t.x, 0.5f * length(human::kHead), 1e-6f);
    EXPECT_NEAR(built[human::kHead].m_X.t.y, 0.12f * ws, 1e-6f);
    EXPECT_NEAR(built[human::kLeftFoot].m_X.t.y, -0.2125f * ws, 1e-6f);
    EXPECT_NEAR(built[human::kNeck].m_X.t.y, 0.1f * length(human::kNeck), 1e-6f);
    EXPECT_NEAR(built[human::kHips].m_X.s.z, 1.5f * wh, 1e-6f);
    EXPECT_EQ(built[human::kHips].m_X.t.x, 0.0f);
    EXPECT_NEAR(built[human::kLeftUpperLeg].m_X.s.y, 0.175f * length(human::kLeftUpperLeg), 1e-6f);
    EXPECT_EQ(built[human::kRightEye].m_X.s.y, 1.0f);
    EXPECT_EQ(built[human::kLeftUpperArm].m_X.q.w, 1.0f);

    struct Joint
    {
        int bone;
        std::uint32_t type, x, y, z;
        float minX, maxX, maxY, maxZ;
    };
    // Rows follow Joint's field order. The left lower leg's row reads: type 4, motion types 2, 1,
    // 2, x limits 0 to 130, y limit 0, z limit 10.
    const Joint joints[] = {
        {human::kHips, 1, 0, 0, 0, 0, 0, 0, 0},           {human::kLeftUpperLeg, 4, 2, 2, 2, -70, 10, 45, 60},
        {human::kLeftLowerLeg, 4, 2, 1, 2, 0, 130, 0, 10}, {human::kRightLowerLeg, 4, 2, 1, 2, 0, 130, 0, 10},
        {human::kLeftFoot, 1, 2, 2, 2, -45, 20, 30, 50},   {human::kSpine, 2, 2, 2, 2, -7, 7, 7, 7},
        {human::kChest, 1, 2, 2, 2, -11, 11, 11, 11},      {human::kNeck, 2, 2, 2, 2, -10, 10, 20, 5},
        {human::kHead, 2, 2, 2, 2, -5, 8, 20, 10},         {human::kRightShoulder, 0, 0, 0, 0, 0, 0, 0, 0},
        {human::kLeftUpperArm, 4, 2, 2, 2, -100, 100, 20, 45},
        // The lower arms' x limits mirror each other.
        {human::kLeftLowerArm, 4, 2, 1, 2, -130, 0, 5, 20}, {human::kRightLowerArm, 4, 2, 1, 2, 0, 130, 5, 20},
        {human::kRightHand, 1, 2, 2, 2, -30, 30, 40, 25},   {human::kLeftToes, 0, 0, 0, 0, 0, 0, 0, 0},
        {human::kJaw, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Joint& j : joints)
    {
        const human::Collider& c = built[j.bone];
        EXPECT_EQ(c.m_Type, j.type) << j.bone;
        EXPECT_EQ(c.m_XMotionType, j.x) << j.bone;
        EXPECT_EQ(c.m_YMotionType, j.y) << j.bone;
        EXPECT_EQ(c.m_ZMotionType, j.z) << j.bone;
        EXPECT_EQ(c.m_MinLimitX, j.minX) << j.bone;
        EXPECT_EQ(c.m_MaxLimitX, j.maxX) << j.bone;
        EXPECT_EQ(c.m_MaxLimitY, j.maxY) << j.bone;
        EXPECT_EQ(c.m_MaxLimitZ, j.maxZ) << j.bone;
    }

    // Half as wide again at the shoulders, then at the hips: exactly the listed bones change, by 1.5.
    struct Widening
    {
        int left, right;
        std::vector<int> changed;
    };
    const Widening widenings[] = {
        {human::kLeftUpperArm, human::kRightUpperArm,
         {human::kChest, human::kHead, human::kLeftFoot, human::kRightFoot, human::kLeftToes, human::kRightToes,
          human::kLeftShoulder, human::kRightShoulder}},
        {human::kLeftUpperLeg, human::kRightUpperLeg, {human::kHips, human::kSpine}},
    };
    for (const Widening& w : widenings)
    {
        std::vector<xform> wider = reference;
        // These are global transforms, so moving a joint doesn't carry its children along. Scaling
        // both sides' x by 1.5 takes the shoulder width from 0.36 to 0.54, or the hip width from
        // 0.2 to 0.3.
        for (int bone : {w.left, w.right})
            wider[rig.Node(bone)].t.x *= 1.5f;
        const std::vector<human::Collider> widened = Build(rig, wider);
        for (int bone = 0; bone < human::kBodyBoneCount; ++bone)
        {
            const bool changes = std::find(w.changed.begin(), w.changed.end(), bone) != w.changed.end();
            const std::vector<float> before = Sizes(built[bone]), after = Sizes(widened[bone]);
            bool any = false;
            for (std::size_t i = 0; i < before.size(); ++i)
            {
                // The comparison is exact on purpose: a size that doesn't depend on the width must
                // come out bit for bit equal. Sizes of 0 also pass here, as 1.5 * 0 is still 0.
                if (before[i] == after[i])
                    continue;
                any = true;
                EXPECT_NEAR(after[i], 1.5f * before[i], 1e-6f) << "bone " << bone << " size " << i;
            }
            // Fails both ways: when a listed bone keeps all its sizes and when an unlisted one
            // changes any.
            EXPECT_EQ(any, changes) << "bone " << bone << " widening " << w.left;
            // Compares 32 bytes from m_Type on, so what it covers depends on the order of
            // Collider's fields.
            EXPECT_EQ(std::memcmp(&widened[bone].m_Type, &built[bone].m_Type, 8 * sizeof(float)), 0) << bone;
        }
    }
}
