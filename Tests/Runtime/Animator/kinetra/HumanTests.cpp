/*
 * Checks the humanoid model's tables, mass handling, root transform, axes and allocation, against
 * numbers written out here and against reference cases read from text. Small helpers build the
 * inputs: BodyPose supplies global positions, MapBones decides which bones count as present, and
 * FixtureRig adds a skeleton for a test that builds axes. Where bones are missing and masses
 * matter, the order is map, then MoveMassOfMissingBones, then the root or axes computation. In the
 * body tests a bone's number is also its node's number, so one index serves mapping and pose
 * alike.
 */
#include "Runtime/Animator/kinetra/Human.h"

#include "Runtime/Animator/kinetra/MathOps.h"
#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;

namespace
{
std::uint32_t Bits(float value)
{
    return std::bit_cast<std::uint32_t>(value);
}

// The fixture humanoid's hierarchy: node i is body bone i, every parent below its child.
constexpr std::int32_t kFixtureParents[human::kBodyBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8,
                                                                 8,  11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};

// A T-pose in metres: left at -x, up +y, the face towards +z.
constexpr float kTPose[human::kBodyBoneCount][3] = {
    {0, 1.0f, 0},        {-0.1f, 0.95f, 0},  {0.1f, 0.95f, 0},   {-0.1f, 0.5f, 0},     {0.1f, 0.5f, 0},
    {-0.1f, 0.08f, 0},   {0.1f, 0.08f, 0},   {0, 1.1f, 0},       {0, 1.3f, 0},         {0, 1.55f, 0},
    {0, 1.65f, 0},       {-0.05f, 1.45f, 0}, {0.05f, 1.45f, 0},  {-0.18f, 1.45f, 0},   {0.18f, 1.45f, 0},
    {-0.45f, 1.45f, 0},  {0.45f, 1.45f, 0},  {-0.7f, 1.45f, 0},  {0.7f, 1.45f, 0},     {-0.1f, 0.02f, 0.12f},
    {0.1f, 0.02f, 0.12f}, {-0.03f, 1.7f, 0.08f}, {0.03f, 1.7f, 0.08f}, {0, 1.6f, 0.05f},
};

// A global pose of one xform per body bone, with identity rotations.
struct BodyPose
{
    // The storage behind pose. It must keep its size once the constructor has handed out its
    // address; entries changed in place are seen through pose at once.
    std::vector<xform> xforms = std::vector<xform>(human::kBodyBoneCount);
    skeleton::SkeletonPose pose;

    BodyPose()
    {
        // pose only refers to xforms, so a BodyPose has to outlive the use of its pose, and a
        // copy's pose would not refer to the copy's own vector.
        pose.m_Count = human::kBodyBoneCount;
        pose.m_X.Set(xforms.data());
    }
    void Place(std::int32_t bone, float x, float y, float z) { xforms[bone].t = float4{x, y, z, 0.0f}; }
    void PlaceTPose()
    {
        for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
            Place(bone, kTPose[bone][0], kTPose[bone][1], kTPose[bone][2]);
    }
};

// Bone i maps to node i when bit i is set and to -1, meaning absent, when it is clear. With
// 0xFFFFFF & ~(1u << human::kChest), bit 8 is clear, so entry 8 becomes -1 and the other 23 bones
// keep their own number. Earlier mappings in h are overwritten.
void MapBones(human::Human& h, std::uint32_t mappedBits)
{
    for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
        h.m_HumanBoneIndex[bone] = (mappedBits >> bone) & 1u ? bone : -1;
}

// About the angle between two unit quaternions for small angles (q and -q are the same turn);
// unlike an arccosine it keeps its precision near 0.
float AngleBetween(const float4& a, const float4& b)
{
    // Without the flip, a quaternion and its negative would lie 2 apart and give 4 instead of 0.
    const float4 aligned = kinetra::math::Dot(a, b) < 0.0f ? -b : b;
    // Rotations that differ by t radians lie 2 sin(t / 4) apart as 4D points, close to t / 2, so
    // doubling the distance gives about t: for t = 0.01 the distance is about 0.005.
    const float4 d = a - aligned;
    return 2.0f * std::sqrt(kinetra::math::Dot(d, d));
}

// The Part's body muscle table, transcribed on its own: bone, axis (0 X, 1 Y, 2 Z), limits in degrees.
struct MuscleRow
{
    std::int32_t bone;
    std::uint32_t axis;
    float min;
    float max;
};
// A row's position is its muscle number: row 2 is {7, 0, -40, 40}, so muscle 2 turns bone 7 about
// X. Inserting or reordering rows changes what the tests expect of the muscles that move.
constexpr MuscleRow kMuscles[human::kBodyMuscleCount] = {
    {7, 2, -40, 40},   {7, 1, -40, 40},    {7, 0, -40, 40},   {8, 2, -40, 40},   {8, 1, -40, 40},
    {8, 0, -40, 40},   {9, 2, -40, 40},    {9, 1, -40, 40},   {9, 0, -40, 40},   {10, 2, -40, 40},
    {10, 1, -40, 40},  {10, 0, -40, 40},   {21, 2, -10, 15},  {21, 1, -20, 20},  {22, 2, -10, 15},
    {22, 1, -20, 20},  {23, 2, -10, 10},   {23, 1, -10, 10},  {1, 2, -90, 50},   {1, 1, -60, 60},
    {1, 0, -60, 60},   {3, 2, -80, 80},    {3, 0, -90, 90},   {5, 2, -50, 50},   {5, 1, -30, 30},
    {19, 2, -50, 50},  {2, 2, -90, 50},    {2, 1, -60, 60},   {2, 0, -60, 60},   {4, 2, -80, 80},
    {4, 0, -90, 90},   {6, 2, -50, 50},    {6, 1, -30, 30},   {20, 2, -50, 50},  {11, 2, -15, 30},
    {11, 1, -15, 15},  {13, 2, -60, 100},  {13, 1, -100, 100}, {13, 0, -90, 90}, {15, 2, -80, 80},
    {15, 0, -90, 90},  {17, 2, -80, 80},   {17, 1, -40, 40},  {12, 2, -15, 30},  {12, 1, -15, 15},
    {14, 2, -60, 100}, {14, 1, -100, 100}, {14, 0, -90, 90},  {16, 2, -80, 80},  {16, 0, -90, 90},
    {18, 2, -80, 80},  {18, 1, -40, 40},
};

// The Part's finger table: per finger, the limits of "1 Stretched", "Spread", "2 Stretched", "3 Stretched".
constexpr float kFingerLimits[human::kFingerCount][human::kFingerMuscleCount][2] = {
    {{-20, 20}, {-25, 25}, {-40, 35}, {-40, 35}},
    {{-50, 50}, {-20, 20}, {-45, 45}, {-45, 45}},
    {{-50, 50}, {-7.5f, 7.5f}, {-45, 45}, {-45, 45}},
    {{-50, 50}, {-7.5f, 7.5f}, {-45, 45}, {-45, 45}},
    {{-50, 50}, {-20, 20}, {-45, 45}, {-45, 45}},
};

// Compares without a tolerance, so a rotation that merely comes close does not pass. The negated
// identity, though the same turn, is refused too, and a NaN lane gives false.
bool IsExactlyIdentity(const float4& q)
{
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

// Relies on the floats lying one after the other from x; lane must be 0 to 3.
float Lane(const float4& v, std::uint32_t lane)
{
    return (&v.x)[lane];
}
} // namespace

TEST(HumanTest, DefaultRecordsHoldTheModelsDefaults)
{
    const human::Human h;
    // These units add up to 82.5, so dividing by 82.5 gives shares of the whole body: the hips get
    // 12 / 82.5, about 0.145. The eyes and the jaw, the last three, weigh nothing.
    constexpr float kDefaultMass[human::kBodyBoneCount] = {12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f,
                                                           0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0};
    float sum = 0.0f;
    for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
    {
        EXPECT_FLOAT_EQ(h.m_HumanBoneMass[bone], kDefaultMass[bone] / 82.5f) << bone;
        EXPECT_EQ(h.m_HumanBoneIndex[bone], -1);
        EXPECT_EQ(h.m_ColliderIndex[bone], -1);
        sum += h.m_HumanBoneMass[bone];
    }
    EXPECT_NEAR(sum, 1.0f, 1e-6f);
    EXPECT_EQ(h.m_Scale, 1.0f);
    for (float twist : {h.m_ArmTwist, h.m_ForeArmTwist, h.m_UpperLegTwist, h.m_LegTwist})
        EXPECT_EQ(twist, 0.5f);
    EXPECT_EQ(h.m_ArmStretch, 0.05f);
    EXPECT_EQ(h.m_LegStretch, 0.05f);
    EXPECT_EQ(h.m_FeetSpacing, 0.0f);
    EXPECT_FALSE(h.m_HasLeftHand || h.m_HasRightHand);
    EXPECT_TRUE(h.m_LeftHand.IsNull() && h.m_RightHand.IsNull() && h.m_Handles.IsNull());

    const human::Handle handle;
    EXPECT_EQ(handle.m_ParentHumanIndex, 0xFFFFFFFFu);
    EXPECT_EQ(handle.m_ID, 0xFFFFFFFFu);
    EXPECT_EQ(human::Collider{}.m_Type, 1u);
    EXPECT_EQ(human::Collider{}.m_X.q.w, 1.0f);
}

TEST(HumanTest, NamesAndTheRequiredBones)
{
    EXPECT_STREQ(human::GetBodyBoneName(0), "Hips");
    EXPECT_STREQ(human::GetBodyBoneName(8), "Chest");
    EXPECT_STREQ(human::GetBodyBoneName(23), "Jaw");
    EXPECT_STREQ(human::GetPhalanxName(0), "Proximal");
    EXPECT_STREQ(human::GetPhalanxName(1), "Intermediate");
    EXPECT_STREQ(human::GetPhalanxName(2), "Distal");
    const std::vector<std::uint32_t> required = {0, 1, 2, 3, 4, 5, 6, 7, 10, 13, 14, 15, 16, 17, 18};
    for (std::uint32_t bone = 0; bone < 40; ++bone)
        EXPECT_EQ(human::IsRequiredBodyBone(bone),
                  std::find(required.begin(), required.end(), bone) != required.end())
            << bone;
    // Bone 10 is required, so if a shift by 42 were reduced to 42 - 32 = 10, as some processors
    // do, this call would return true.
    EXPECT_FALSE(human::IsRequiredBodyBone(32 + 10)); // the bit set does not wrap
    EXPECT_FALSE(human::IsRequiredBodyBone(0xFFFFFFFFu));
}

// The bone-side triples, the reverse table and the default axes templates must all agree with the
// muscle table.
TEST(HumanTest, BodyMusclesDriveTheirBoneAxisWithinTheDefaultLimits)
{
    int mappedAxes = 0;
    for (std::uint32_t muscle = 0; muscle < human::kBodyMuscleCount; ++muscle)
    {
        const MuscleRow& row = kMuscles[muscle];
        // Both directions are checked for the same row, so the two lookups must undo each other.
        // The limits are compared in degrees, on the lane of the row's axis.
        EXPECT_EQ(human::BodyBoneOfMuscle(muscle), row.bone) << muscle;
        EXPECT_EQ(human::BodyMuscleOfBone(row.bone, row.axis), static_cast<std::int32_t>(muscle)) << muscle;
        const skeleton::AxesTemplate& axes = human::GetBodyDefaultAxes(row.bone);
        EXPECT_EQ(Lane(axes.m_Min, row.axis), row.min) << muscle;
        EXPECT_EQ(Lane(axes.m_Max, row.axis), row.max) << muscle;
    }
    for (std::uint32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            mappedAxes += human::BodyMuscleOfBone(bone, axis) >= 0;
    // The first loop already found 52 different bone axes with a muscle. A total of 52 over all 24
    // * 3 = 72 pairs therefore leaves 20 that must give a negative number.
    EXPECT_EQ(mappedAxes, 52); // every other bone axis has no muscle
    for (std::uint32_t axis = 0; axis < 3; ++axis)
        EXPECT_EQ(human::BodyMuscleOfBone(human::kHips, axis), -1);
    EXPECT_EQ(human::BodyMuscleOfBone(3, 1), -1);
    EXPECT_EQ(human::BodyMuscleOfBone(7, 0), 2);
}

TEST(HumanTest, HandMusclesDriveTheirPhalanxWithinTheDefaultLimits)
{
    for (std::uint32_t finger = 0; finger < human::kFingerCount; ++finger)
        for (std::uint32_t k = 0; k < human::kFingerMuscleCount; ++k)
        {
            // Four muscles share three phalanges: finger 1 with k = 2 is muscle 6 on bone 1 * 3 +
            // 1 = 4. k = 0 and k = 1 both move the proximal phalanx and differ by axis.
            const std::uint32_t muscle = finger * 4 + k;
            // k == 0 needs its own case because k is unsigned and k - 1 would wrap there.
            const std::int32_t bone = static_cast<std::int32_t>(finger * 3 + (k == 0 ? 0 : k - 1)); // phalanx 0, 0, 1, 2
            const std::uint32_t axis = k == 1 ? 1 : 2; // Spread on Y, the stretches on Z
            EXPECT_EQ(human::HandBoneOfMuscle(muscle), bone) << muscle;
            EXPECT_EQ(human::HandMuscleOfBone(bone, axis), static_cast<std::int32_t>(muscle)) << muscle;
            const skeleton::AxesTemplate& axes = human::GetHandDefaultAxes(bone);
            EXPECT_EQ(Lane(axes.m_Min, axis), kFingerLimits[finger][k][0]) << muscle;
            EXPECT_EQ(Lane(axes.m_Max, axis), kFingerLimits[finger][k][1]) << muscle;
        }
    for (std::uint32_t bone = 0; bone < human::kHandBoneCount; ++bone)
        EXPECT_EQ(human::HandMuscleOfBone(bone, 0), -1) << bone;
    EXPECT_EQ(human::HandMuscleOfBone(4, 2), 6);
    EXPECT_EQ(human::HandMuscleOfBone(4, 1), -1);
}

// The model's float literals keep their exact bit patterns.
TEST(HumanTest, TableLiteralsKeepTheirBitPatterns)
{
    const float4 goal2 = human::GetGoalAxesRotation(human::kLeftHandGoal);
    const float4 goal3 = human::GetGoalAxesRotation(human::kRightHandGoal);
    // 0x3F3504F7 is the literal 0.707107f. The float nearest to the square root of one half is
    // 0x3F3504F3, four steps lower, so a value computed with a square root would fail here.
    EXPECT_EQ(Bits(goal2.x), 0x3F3504F7u);
    EXPECT_EQ(Bits(goal2.z), 0x3F3504F7u);
    EXPECT_EQ(Bits(goal3.y), 0x3F3504F7u);
    EXPECT_EQ(Bits(goal3.w), 0x3F3504F7u);
    EXPECT_EQ(goal2.y, 0.0f);
    const float4 goal0 = human::GetGoalAxesRotation(human::kLeftFootGoal);
    EXPECT_EQ((std::vector<float>{goal0.x, goal0.y, goal0.z, goal0.w}), (std::vector<float>{0.5f, -0.5f, 0.5f, 0.5f}));

    struct PreRow
    {
        bool hand;
        std::uint32_t bone;
        float4 pre;
        std::int32_t boneAxis;
    };
    // These rotations are stored unnormalised, with w left at 1. The comparison below is on raw
    // bytes, so normalising the table, or turning a 0 into -0, would break it.
    const PreRow rows[] = {
        {false, 1, {-0.268f, 0, 0, 1}, 0},     {false, 3, {0.839f, 0, 0, 1}, 0},  {false, 5, {0, 0, 0, 1}, -2},
        {false, 10, {0, 0, 0, 1}, 2},          {false, 13, {0, 0.268f, 0.364f, 1}, 0},
        {false, 14, {0, -0.268f, -0.364f, 1}, 0}, {false, 16, {0, -0.839f, 0, 1}, 0},
        {false, 19, {0, 0, 0, 1}, 3},          {false, 23, {0.09f, 0, 0, 1}, 3},  {true, 0, {0, 0.125f, 0.125f, 1}, 0},
        {true, 2, {0, -0.2f, 0, 1}, 0},        {true, 3, {0, 0.08f, 0.3f, 1}, 0}, {true, 6, {0, 0.04f, 0.3f, 1}, 0},
        {true, 9, {0, -0.04f, 0.3f, 1}, 0},    {true, 12, {0, -0.08f, 0.3f, 1}, 0}, {true, 14, {0, 0, 0.33f, 1}, 0},
    };
    for (const PreRow& row : rows)
    {
        const skeleton::AxesTemplate& axes =
            row.hand ? human::GetHandDefaultAxes(row.bone) : human::GetBodyDefaultAxes(row.bone);
        EXPECT_EQ(std::memcmp(&axes.m_PreQ, &row.pre, sizeof(float4)), 0) << row.hand << " " << row.bone;
        EXPECT_EQ(axes.m_BoneAxis, row.boneAxis);
        EXPECT_EQ(axes.m_Type, static_cast<std::int32_t>(skeleton::kAxesTwistSwing));
    }

    // 1/3 in the hips' centre, 0.1 and 0.45 in the spine's without a chest.
    human::Human h;
    MapBones(h, 0xFFFFFFu & ~(1u << human::kChest));
    BodyPose body;
    // Each placed bone lies one unit along an axis of its own while the rest stay at the origin,
    // so a component of the centre is that bone's weight: x for the left upper leg, z for the
    // spine, y for the left upper arm.
    body.Place(human::kLeftUpperLeg, 1, 0, 0);
    body.Place(human::kSpine, 0, 0, 1);
    body.Place(human::kLeftUpperArm, 0, 1, 0);
    EXPECT_EQ(Bits(human::ComputeBoneMassCenter(h, body.pose, human::kHips).x), 0x3EAAAAABu);
    const float4 spine = human::ComputeBoneMassCenter(h, body.pose, human::kSpine);
    EXPECT_EQ(Bits(spine.z), 0x3DCCCCCDu);
    EXPECT_EQ(Bits(spine.y), 0x3EE66666u);
}

TEST(HumanTest, PoseMaskSetsFiftyNineBitsAndChecksTheLegs)
{
    kinetra::animation::HumanPoseMaskBits mask = 0;
    human::SetFullHumanPoseMask(mask);
    EXPECT_EQ(static_cast<std::uint32_t>(mask), 0xFFFFFFFFu);
    EXPECT_EQ(static_cast<std::uint32_t>(mask >> 32), 0x07FFFFFFu);
    EXPECT_TRUE(human::HasAllLegMuscles(mask));
    // One cleared bit is enough to fail, at either end of the range 19 to 34 or inside it, while
    // 18 and 35 just outside must not matter. The leg and toe rows of kMuscles are 18 to 33, which
    // fit this range when each muscle sits one bit above its number.
    for (int bit : {19, 26, 34})
        EXPECT_FALSE(human::HasAllLegMuscles(mask & ~(1ull << bit))) << bit;
    for (int bit : {18, 35})
        EXPECT_TRUE(human::HasAllLegMuscles(mask & ~(1ull << bit))) << bit;
}

TEST(HumanTest, MissingBonesHandTheirMassToTheSpineAndFeet)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> missing;
        std::vector<std::pair<std::int32_t, float>> expected; // bone, mass in default units
    };
    // The chest's 24, the neck's 1 and the shoulders' 0.5 each join the spine's 2.5 as 28.5 when
    // all four are missing. With the chest mapped, the neck's 1 stops there and makes 25. A
    // missing toe bone's 0.2 raises its foot from 0.8 to 1. Eyes and jaw weigh 0, so losing them
    // leaves the head at 4.
    const Case cases[] = {
        {"all mapped", {}, {{human::kSpine, 2.5f}, {human::kChest, 24}, {human::kLeftFoot, 0.8f}}},
        {"no chest, neck or shoulders",
         {human::kChest, human::kNeck, human::kLeftShoulder, human::kRightShoulder},
         {{human::kSpine, 28.5f}, {human::kChest, 0}, {human::kNeck, 0}, {human::kLeftShoulder, 0},
          {human::kRightShoulder, 0}}},
        {"no neck", {human::kNeck}, {{human::kChest, 25}, {human::kSpine, 2.5f}, {human::kNeck, 0}}},
        {"no chest", {human::kChest}, {{human::kSpine, 26.5f}, {human::kNeck, 1}}},
        {"no toes", {human::kLeftToes, human::kRightToes},
         {{human::kLeftFoot, 1}, {human::kRightFoot, 1}, {human::kLeftToes, 0}}},
        {"no eyes or jaw", {human::kLeftEye, human::kRightEye, human::kJaw}, {{human::kHead, 4}, {human::kJaw, 0}}},
    };
    for (const Case& c : cases)
    {
        human::Human h;
        MapBones(h, 0xFFFFFFu);
        for (std::int32_t bone : c.missing)
            h.m_HumanBoneIndex[bone] = -1;
        human::MoveMassOfMissingBones(h);
        for (const auto& [bone, mass] : c.expected)
            EXPECT_NEAR(h.m_HumanBoneMass[bone], mass / 82.5f, 1e-7f) << c.name << " bone " << bone;
        EXPECT_NEAR(std::accumulate(std::begin(h.m_HumanBoneMass), std::end(h.m_HumanBoneMass), 0.0f), 1.0f, 1e-6f)
            << c.name;
    }
}

TEST(HumanTest, BodyRotationFollowsHipsAndShoulders)
{
    human::Human h;
    MapBones(h, 0xFFFFFFu);
    BodyPose body;
    body.PlaceTPose();
    const float4 identity = human::ComputeBodyRotation(h, body.pose);
    EXPECT_LT(AngleBetween(identity, kinetra::math::Identity()), 1e-5f);

    // Turned as a whole by 90 degrees about y: right is now -z.
    for (xform& x : body.xforms)
        x.t = float4{x.t.z, x.t.y, -x.t.x, 0.0f};
    // Only positions were turned, (x, y, z) to (z, y, -x), and the bones' own rotations stayed as
    // they were, so the expected turn has to come from where the hips and shoulders lie.
    const float4 turned = human::ComputeBodyRotation(h, body.pose);
    EXPECT_LT(AngleBetween(turned, float4{0, 0.70710677f, 0, 0.70710677f}), 1e-5f);

    // Relative to the reference rotation.
    h.m_RootX.q = turned;
    EXPECT_LT(AngleBetween(human::ComputeBodyRotation(h, body.pose), kinetra::math::Identity()), 1e-5f);
}

TEST(HumanTest, DegenerateBodiesGiveTheIdentityAndTheHipsInsteadOfNaN)
{
    human::Human h;
    MapBones(h, 0xFFFFFFu);
    BodyPose body; // every bone at the origin: coincident hips and shoulders
    // Only the hips leave the origin, so the mass centre is not trivially zero, while the upper
    // legs coincide and so do the upper arms: neither pair gives a sideways direction.
    body.Place(human::kHips, 0.5f, 1.0f, 0.25f);
    xform root = human::ComputeHumanRootX(h, body.pose);
    EXPECT_TRUE(IsExactlyIdentity(root.q));
    EXPECT_FALSE(std::isnan(root.t.x) || std::isnan(root.t.y) || std::isnan(root.t.z));

    // Hips and shoulders apart but no up direction: shoulders on the hips' line.
    body.PlaceTPose();
    // Upper arms are bones 13 and 14 and upper legs 1 and 2, so arm - 12 is the leg on the same
    // side. The midpoints of hips and shoulders then coincide, and the way up has zero length.
    for (std::int32_t arm : {human::kLeftUpperArm, human::kRightUpperArm})
        body.xforms[arm].t = body.xforms[arm - 12].t;
    EXPECT_TRUE(IsExactlyIdentity(human::ComputeHumanRootX(h, body.pose).q));

    // No mass on any mapped bone: the hips stand for the centre.
    std::fill(std::begin(h.m_HumanBoneMass), std::end(h.m_HumanBoneMass), 0.0f);
    // A weighted mean over zero total mass would be 0 / 0. The arms return to their T-pose places
    // first, which keeps this case apart from the previous one.
    body.PlaceTPose();
    root = human::ComputeHumanRootX(h, body.pose);
    EXPECT_EQ(root.t.x, kTPose[human::kHips][0]);
    EXPECT_EQ(root.t.y, kTPose[human::kHips][1]);
    EXPECT_EQ(root.t.z, kTPose[human::kHips][2]);
}

// Fixture and reduced rigs, as built, jittered, and turned and moved as a whole, against the
// numpy transcription (masses of missing bones moved first).
TEST(HumanTest, RootTransformMatchesTheReference)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("human_model");
    // Without this, an empty reference would let the loop below pass with nothing compared.
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
    {
        // The second field of the first group is the mask of mapped bones. Then come 24 * 3
        // position components, the expected translation, and the expected rotation as x, y, z, w.
        const auto groups = animator_reference::Groups(line);
        ASSERT_EQ(groups.size(), 4u);
        human::Human h;
        MapBones(h, static_cast<std::uint32_t>(std::stoul(groups[0][1])));
        const std::vector<float> p = animator_reference::Floats(groups[1]);
        BodyPose body;
        for (std::int32_t bone = 0; bone < human::kBodyBoneCount; ++bone)
            body.Place(bone, p[bone * 3], p[bone * 3 + 1], p[bone * 3 + 2]);
        // Has to precede the root computation: the expected centres were made with the masses
        // already moved.
        human::MoveMassOfMissingBones(h);
        const xform root = human::ComputeHumanRootX(h, body.pose);
        const std::vector<float> t = animator_reference::Floats(groups[2]);
        const std::vector<float> q = animator_reference::Floats(groups[3]);
        EXPECT_NEAR(root.t.x, t[0], 2e-6f * 4) << line;
        EXPECT_NEAR(root.t.y, t[1], 2e-6f * 4) << line;
        EXPECT_NEAR(root.t.z, t[2], 2e-6f * 4) << line;
        EXPECT_LT(AngleBetween(root.q, float4{q[0], q[1], q[2], q[3]}), 1e-4f) << line;
        EXPECT_EQ(root.s.x, 1.0f);
    }
}

namespace
{
// The fixture skeleton: node i is body bone i with axes i, its global pose the T-pose.
struct FixtureRig
{
    // Members are built in this order and destroyed in reverse. allocator comes first because the
    // next two use it during their initialisation and the destructor still needs it; reference in
    // turn needs the finished skeleton.
    TestAllocator allocator;
    skeleton::Skeleton* skeleton = skeleton::CreateSkeleton(human::kBodyBoneCount, human::kBodyBoneCount, allocator);
    skeleton::SkeletonPose* reference = skeleton::CreateSkeletonPose(*skeleton, allocator);
    BodyPose global;

    FixtureRig()
    {
        for (std::int32_t node = 0; node < human::kBodyBoneCount; ++node)
            skeleton->m_Node.Get()[node] = skeleton::Node{kFixtureParents[node], node};
        global.PlaceTPose();
    }
    ~FixtureRig()
    {
        skeleton::DestroySkeletonPose(reference, allocator);
        skeleton::DestroySkeleton(skeleton, allocator);
    }
};
} // namespace

TEST(HumanTest, BuildHumanAxesSetsTheReferenceRootScaleAndFootHeights)
{
    FixtureRig rig;
    human::Human* h = human::CreateHuman(rig.skeleton, rig.reference, 0, 0, rig.allocator);
    ASSERT_NE(h, nullptr);
    // The chest's mass moves to the spine before the axes are built, so that m_RootX and m_Scale
    // rest on the redistributed masses, as in the reference line looked up below.
    MapBones(*h, 0xFFFFFFu & ~(1u << human::kChest));
    human::MoveMassOfMissingBones(*h);
    human::BuildHumanAxes(*h, rig.global.pose);

    const xform expected = human::ComputeHumanRootX(*h, rig.global.pose); // relative to itself: identity
    EXPECT_EQ(h->m_Scale, h->m_RootX.t.y);
    // The reference's first rig without a chest is this T-pose as built.
    const std::uint32_t noChest = 0xFFFFFFu & ~(1u << human::kChest);
    // Stays 0 if no line has this mask, and the comparison with m_Scale then fails. The search
    // stops at the first match because later lines with the same mask can hold changed poses.
    float referenceHeight = 0.0f;
    for (const std::string& line : animator_reference::ReadLines("human_model"))
    {
        const auto groups = animator_reference::Groups(line);
        if (std::stoul(groups[0][1]) == noChest)
        {
            referenceHeight = animator_reference::Floats(groups[2])[1];
            break;
        }
    }
    EXPECT_NEAR(h->m_Scale, referenceHeight, 1e-5f);
    EXPECT_EQ(expected.t.y, h->m_Scale);
    EXPECT_LT(AngleBetween(h->m_RootX.q, kinetra::math::Identity()), 1e-5f);
    // The local reference pose: a child's translation relative to its parent.
    EXPECT_NEAR(rig.reference->m_X.Get()[human::kLeftLowerLeg].t.y, 0.5f - 0.95f, 1e-6f);
    EXPECT_FLOAT_EQ(human::GetFootBottomHeight(*h, true), 0.08f);
    EXPECT_FLOAT_EQ(human::GetFootBottomHeight(*h, false), 0.08f);
    // Lengths: the distance to the aim node times the factor's magnitude; the chest is unmapped, so
    // the spine aims at the neck and the head back at the neck.
    const skeleton::Axes* axes = rig.skeleton->m_AxesArray.Get();
    // From the spine at 1.1 to the neck at 1.55 is 0.45; from the head at 1.65 back to the neck is
    // 0.1.
    EXPECT_NEAR(axes[human::kSpine].m_Length, 0.45f, 1e-6f);
    EXPECT_NEAR(axes[human::kHead].m_Length, 0.1f, 1e-6f);
    // The lower arm is 0.25 away and the hand gets half of that. The toes likewise get half the
    // distance to their foot, which lies 0.06 higher and 0.12 further back.
    EXPECT_NEAR(axes[human::kLeftHand].m_Length, 0.125f, 1e-6f);
    EXPECT_NEAR(axes[human::kLeftToes].m_Length, 0.5f * std::hypot(0.06f, 0.12f), 1e-6f);
    EXPECT_FLOAT_EQ(axes[human::kJaw].m_Length, 0.1f);
    // The built axes hold limits in radians, the templates in degrees: -90 becomes about -1.5708.
    EXPECT_FLOAT_EQ(axes[human::kLeftUpperLeg].m_Limit.m_Min.z, -90.0f * 0.0174532924f);
    EXPECT_EQ(axes[human::kChest].m_Length, 1.0f); // untouched
    human::DestroyHuman(h, rig.allocator);
}

TEST(HumanTest, HandAxesAimAlongTheFingersAndBackFromTheirEnds)
{
    // Node 0 the hand, then three phalanges each of thumb and index (spaced 3 cm along x); the index
    // finger lacks its distal phalanx.
    TestAllocator allocator;
    skeleton::Skeleton* sk = skeleton::CreateSkeleton(7, 7, allocator);
    ASSERT_NE(sk, nullptr);
    const std::int32_t parents[7] = {-1, 0, 1, 2, 0, 4, 5};
    for (std::int32_t node = 0; node < 7; ++node)
        sk->m_Node.Get()[node] = skeleton::Node{parents[node], node};
    BodyPose global;
    // (node - 1) % 3 + 1 counts 1, 2, 3 within each finger, so nodes 1 to 3 and nodes 4 to 6 both
    // sit at x = 0.03, 0.06 and 0.09.
    for (std::int32_t node = 1; node < 7; ++node)
        global.Place(node, 0.03f * ((node - 1) % 3 + 1), 0.0f, node < 4 ? 0.0f : 0.02f);
    human::Hand* hand = human::CreateHand(allocator);
    ASSERT_NE(hand, nullptr);
    for (std::int32_t bone = 0; bone < 3; ++bone)
        hand->m_HandBoneIndex[bone] = 1 + bone;
    // Hand bones 3 and 4 are the index finger's first two phalanges. Bone 5 is not assigned, so
    // node 6 is in the skeleton but belongs to no hand bone.
    hand->m_HandBoneIndex[3] = 4;
    hand->m_HandBoneIndex[4] = 5;
    human::BuildHandAxes(*hand, global.pose, *sk, false, kinetra::math::Identity());

    const skeleton::Axes* axes = sk->m_AxesArray.Get();
    EXPECT_NEAR(axes[1].m_Length, 0.03f, 1e-6f);         // proximal to intermediate
    // A phalanx with no mapped one after it aims back at the one before, and its length is 0.75 of
    // that distance: 0.0225.
    EXPECT_NEAR(axes[3].m_Length, 0.03f * 0.75f, 1e-6f); // distal back at intermediate
    EXPECT_NEAR(axes[5].m_Length, 0.03f * 0.75f, 1e-6f); // intermediate back at proximal
    EXPECT_EQ(axes[6].m_Length, 1.0f);                   // not a hand bone
    EXPECT_EQ(axes[1].m_Sgn.w, -1.0f);                   // the right hand's axes are mirrored
    human::DestroyHand(hand, allocator);
    skeleton::DestroySkeleton(sk, allocator);
}

TEST(HumanTest, CreateHumanAndHandFailCleanlyAtEveryAllocation)
{
    skeleton::Skeleton sk;
    skeleton::SkeletonPose pose;
    struct Counts
    {
        std::uint32_t handles;
        std::uint32_t colliders;
        int allocations;
    };
    // One allocation for the human itself, plus one each for handles and colliders when their
    // count is not 0: {3, 15} needs 3, {0, 0} needs 1.
    for (const Counts& c : {Counts{0, 0, 1}, Counts{2, 0, 2}, Counts{0, 15, 2}, Counts{3, 15, 3}})
    {
        const int made = CheckCreateFailsCleanly(
            [&](TestAllocator& a) {
                human::Human* h = human::CreateHuman(&sk, &pose, c.handles, c.colliders, a);
                // A refused allocation makes CreateHuman return null, so the fields are read only
                // after success; h is passed back either way.
                if (h != nullptr)
                {
                    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(h) % 16, 0u);
                    EXPECT_EQ(h->m_Skeleton.Get(), &sk);
                    EXPECT_EQ(h->m_SkeletonPose.Get(), &pose);
                    EXPECT_EQ(h->m_HandlesCount, c.handles);
                    EXPECT_EQ(h->m_ColliderCount, c.colliders);
                    EXPECT_EQ(h->m_Handles.IsNull(), c.handles == 0);
                    EXPECT_EQ(h->m_ColliderArray.IsNull(), c.colliders == 0);
                    if (c.colliders != 0)
                    {
                        EXPECT_EQ(h->m_ColliderArray.Get()[c.colliders - 1].m_Type, 1u);
                    }
                    if (c.handles != 0)
                    {
                        EXPECT_EQ(h->m_Handles.Get()[c.handles - 1].m_ID, 0xFFFFFFFFu);
                    }
                }
                return h;
            },
            [](human::Human* h, TestAllocator& a) { human::DestroyHuman(h, a); });
        EXPECT_EQ(made, c.allocations) << c.handles << " " << c.colliders;
    }
    EXPECT_EQ(CheckCreateFailsCleanly([](TestAllocator& a) { return human::CreateHand(a); },
                                      [](human::Hand* h, TestAllocator& a) { human::DestroyHand(h, a); }),
              1);
    TestAllocator allocator;
    human::DestroyHuman(nullptr, allocator);
    human::DestroyHand(nullptr, allocator);
}

TEST(HumanTest, CopyHandPoseMusclesCopiesOnlyTheMuscles)
{
    human::HandPose source;
    for (std::uint32_t i = 0; i < human::HandPose::kDoFCount; ++i)
        source.m_DoFArray[i] = 0.05f * static_cast<float>(i);
    // These lie outside the muscle array, so the destination must still show its defaults for them
    // afterwards.
    source.m_Grab = 1.0f;
    source.m_GrabX.t.x = 2.0f;
    human::HandPose destination;
    human::CopyHandPoseMuscles(source, destination);
    EXPECT_EQ(destination.m_DoFArray[19], source.m_DoFArray[19]);
    EXPECT_EQ(destination.m_Grab, 0.0f);
    EXPECT_EQ(destination.m_GrabX.t.x, 0.0f);
}
