/*
 * Exercises skeleton poses, joint axes and limb inverse kinematics through Rig, which owns a
 * skeleton with one local and one global pose. Tests write local transforms, compute the global
 * pose from them, call the function under test and measure the result. Expected values come from
 * hand-worked rows and from one shared reference file, whose lines carry a leading letter: G for
 * poses, E for Euler angles, L for limbs. Each reference test takes its own letter and then checks
 * how many lines it handled.
 */
#include "Runtime/Animator/kinetra/LimbIK.h"
#include "Runtime/Animator/kinetra/MathOps.h"
#include "Runtime/Animator/kinetra/Skeleton.h"

#include "Tests/Runtime/Animator/kinetra/ReferenceCases.h"
#include "Tests/Runtime/Animator/kinetra/TestAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace kinetra::skeleton;
using kinetra::math::float4;
using kinetra::math::xform;

namespace
{
// A skeleton with its local and global poses, freed together.
struct Rig
{
    // Declared first because members are initialised in this order: the skeleton needs the
    // allocator, and the poses need the skeleton. It is also destroyed last.
    TestAllocator allocator;
    Skeleton* skeleton;
    SkeletonPose* local;
    SkeletonPose* global;

    // A parent of -1 marks a root. Nodes get the identifiers 100, 101 and so on, which the lookup
    // test overwrites in part. Tests set only the transforms they care about and count on a new
    // pose being at the identity.
    Rig(const std::vector<std::int32_t>& parents, std::uint32_t axesCount = 0)
        : skeleton(CreateSkeleton(std::uint32_t(parents.size()), axesCount, allocator)),
          local(CreateSkeletonPose(*skeleton, allocator)), global(CreateSkeletonPose(*skeleton, allocator))
    {
        for (std::uint32_t i = 0; i < parents.size(); ++i)
        {
            skeleton->m_Node.Get()[i].m_ParentId = parents[i];
            skeleton->m_ID.Get()[i] = 100 + i;
        }
    }
    ~Rig()
    {
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
        DestroySkeleton(skeleton, allocator);
    }
    xform& L(int i) { return local->m_X.Get()[i]; }
    xform& G(int i) { return global->m_X.Get()[i]; }
    // Gives the node an axes record and returns that record for editing. The index must be below
    // the axesCount passed to the constructor, as nothing here checks it.
    Axes& AxesAt(int node, int axes)
    {
        skeleton->m_Node.Get()[node].m_AxesId = axes;
        return skeleton->m_AxesArray.Get()[axes];
    }
};

// Lanes 0, 1 and 2 are the x, y and z axes. AxisAngle(2, 1.0f) gives z = sin 0.5 = 0.479 and w =
// cos 0.5 = 0.878.
float4 AxisAngle(int lane, float angle)
{
    float4 q{0, 0, 0, std::cos(angle * 0.5f)};
    (&q.x)[lane] = std::sin(angle * 0.5f);
    return q;
}

// The largest lane difference of two rotations, q and -q being one rotation.
float QuatAngle(const float4& a, const float4& b)
{
    // A negative dot product means b is written with the opposite sign, so it is flipped before
    // comparing. The result is in quaternion lanes, not radians: a small turn of d radians shows
    // as at most about d / 2.
    const float sign = kinetra::math::Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    return std::max({std::fabs(a.x - sign * b.x), std::fabs(a.y - sign * b.y), std::fabs(a.z - sign * b.z),
                     std::fabs(a.w - sign * b.w)});
}
} // namespace

TEST(SkeletonTest, GlobalAndLocalPosesMatchTheReferenceAndRoundTripInPlace)
{
    const std::vector<std::string> lines = animator_reference::ReadLines("skeleton_model");
    ASSERT_GT(lines.size(), 1000u) << "the reference cases were not written";
    int cases = 0;
    for (const std::string& line : lines)
    {
        if (line[0] != 'G')
            continue;
        ++cases;
        const auto groups = animator_reference::Groups(line);
        std::vector<std::int32_t> parents;
        for (const std::string& p : groups[1])
            parents.push_back(std::stoi(p));
        Rig rig(parents);
        const std::vector<float> local = animator_reference::Floats(groups[2]);
        const std::vector<float> expected = animator_reference::Floats(groups[3]);
        for (std::size_t i = 0; i < parents.size(); ++i)
        {
            // Ten floats a node: three of translation, four of rotation, three of scale.
            const float* v = local.data() + i * 10;
            rig.L(int(i)) = xform{{v[0], v[1], v[2], 0}, {v[3], v[4], v[5], v[6]}, {v[7], v[8], v[9], 1}};
        }
        SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
        for (std::size_t i = 0; i < parents.size(); ++i)
        {
            const float* e = expected.data() + i * 10;
            const xform& g = rig.G(int(i));
            EXPECT_NEAR(g.t.x, e[0], 1e-4f) << line.substr(0, 40) << " node " << i;
            EXPECT_NEAR(g.t.z, e[2], 1e-4f);
            EXPECT_LT(QuatAngle(g.q, float4{e[3], e[4], e[5], e[6]}), 1e-3f);
            EXPECT_NEAR(g.s.y, e[8], 1e-4f);
        }
        // Back to local in place, then global in place again.
        SkeletonPoseCopy(*rig.global, *rig.local);
        // Reading and writing the same pose works only if a parent still holds its global
        // transform when its child is converted. The global pass further down needs the opposite
        // order, parents before children.
        SkeletonPoseComputeLocal(*rig.skeleton, *rig.local, *rig.local);
        for (std::size_t i = 0; i < parents.size(); ++i)
        {
            const float* v = local.data() + i * 10;
            EXPECT_NEAR(rig.L(int(i)).t.y, v[1], 1e-4f) << "node " << i;
            EXPECT_LT(QuatAngle(rig.L(int(i)).q, float4{v[3], v[4], v[5], v[6]}), 1e-3f);
        }
        SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.local);
        // rig.G still holds the result of the first pass, which went to a separate pose, so the
        // in-place pass is compared with it.
        EXPECT_NEAR(rig.L(int(parents.size() - 1)).t.x, rig.G(int(parents.size() - 1)).t.x, 1e-4f);
    }
    EXPECT_EQ(cases, 50);
}

TEST(SkeletonTest, EulerAnglesComposeAsScipyAndReadBackThroughTypeThreeAxes)
{
    Rig rig({-1}, 1);
    rig.AxesAt(0, 0); // a new axes record: Euler type, no limits
    int cases = 0;
    for (const std::string& line : animator_reference::ReadLines("skeleton_model"))
    {
        if (line[0] != 'E')
            continue;
        ++cases;
        const auto groups = animator_reference::Groups(line);
        // Starts at word 1, because word 0 is the letter that marks the line.
        const std::vector<float> angles = animator_reference::Floats(groups[0], 1);
        const std::vector<float> q = animator_reference::Floats(groups[1]);
        const float4 euler{angles[0], angles[1], angles[2], 0};
        EXPECT_LT(QuatAngle(EulerZYXToQuaternion(euler), float4{q[0], q[1], q[2], q[3]}), 1e-4f) << line;
        SkeletonSetAxesValues(*rig.skeleton, *rig.local, euler, 0);
        // With no limits to scale by, the angles should come back as they went in. This holds
        // while the middle angle y stays within a quarter turn; beyond it the same rotation reads
        // back as another set of angles.
        const float4 back = SkeletonGetAxesValues(*rig.skeleton, *rig.local, 0);
        EXPECT_NEAR(back.x, euler.x, 2e-4f) << line;
        EXPECT_NEAR(back.y, euler.y, 2e-4f);
        EXPECT_NEAR(back.z, euler.z, 2e-4f);
    }
    // The only guard against a missing file here: with no lines the loop does nothing and the
    // checks inside it never run.
    EXPECT_EQ(cases, 200);
}

TEST(SkeletonTest, AxesValuesOfEveryTypeAndLimit)
{
    Rig rig({-1}, 1);
    Axes& axes = rig.AxesAt(0, 0);
    // 0.6 radians about each axis reads 0.6 on that lane with limits of plus and minus one radian.
    for (std::uint32_t type = 0; type < 4; ++type)
        for (int lane = 0; lane < 3; ++lane)
        {
            // Starts each round from a default record, so nothing set for the previous type or
            // lane carries over. The reference stays bound to the same record in the skeleton.
            axes = Axes{};
            axes.m_Type = type;
            axes.m_Limit.m_Min = float4{-1, -1, -1, 0};
            axes.m_Limit.m_Max = float4{1, 1, 1, 0};
            rig.L(0).q = AxisAngle(lane, 0.6f);
            const float4 v = SkeletonGetAxesValues(*rig.skeleton, *rig.local, 0);
            EXPECT_NEAR((&v.x)[lane], 0.6f, 1e-5f) << "type " << type << " lane " << lane;
            EXPECT_NEAR((&v.x)[(lane + 1) % 3], 0.0f, 1e-5f);
            EXPECT_EQ(v.w, 0.0f);
        }

    struct LimitCase
    {
        float minimum, maximum, angle, value;
    };
    // A value is the angle divided by the limit on its side: 0.4 / 0.5 = 0.8 and -0.4 / 2 = -0.2.
    // With the limits reversed to 1 and -1, the angle comes back with its size and sign. A maximum
    // of 0 gives 0 rather than a division by zero.
    for (const LimitCase& row : {LimitCase{-2, 0.5f, 0.4f, 0.8f}, LimitCase{-2, 0.5f, -0.4f, -0.2f},
                                 LimitCase{1, -1, 0.4f, 0.4f}, LimitCase{1, -1, -0.4f, -0.4f},
                                 LimitCase{-1, 0, 0.4f, 0.0f}})
    {
        axes = Axes{};
        axes.m_Type = kAxesTangents;
        axes.m_Limit.m_Min = float4{row.minimum, row.minimum, row.minimum, 0};
        axes.m_Limit.m_Max = float4{row.maximum, row.maximum, row.maximum, 0};
        rig.L(0).q = AxisAngle(1, row.angle);
        EXPECT_NEAR(SkeletonGetAxesValues(*rig.skeleton, *rig.local, 0).y, row.value, 1e-5f)
            << row.minimum << " " << row.maximum << " " << row.angle;
    }

    // Euler at the pole: pitch -pi/2, roll folded into x; the signs do not apply.
    axes = Axes{};
    axes.m_Sgn = float4{-1, -1, -1, 1};
    // At this pitch x and z turn about the same line, so only their sum can be recovered: 0.3 +
    // 0.2 = 0.5 is read on x and exactly 0 on z.
    rig.L(0).q = EulerZYXToQuaternion(float4{0.3f, -1.5707964f, 0.2f, 0});
    const float4 pole = SkeletonGetAxesValues(*rig.skeleton, *rig.local, 0);
    EXPECT_NEAR(pole.y, -1.5707964f, 1e-6f);
    EXPECT_EQ(pole.z, 0.0f);
    EXPECT_NEAR(pole.x, 0.5f, 1e-3f) << "x and z combine at the pole";

    // Six radians on a tangent axis saturate just short of a half turn.
    axes = Axes{};
    axes.m_Type = kAxesTangents;
    SkeletonSetAxesValues(*rig.skeleton, *rig.local, float4{6.0f, 0, 0, 0}, 0);
    // Twice the arc cosine of w is the turn angle. Half of six radians is 3, past the tangent's
    // pole at pi / 2, where the tangent is about -0.14 and would give a small turn the other way.
    // The expected 3.1411 is about 0.0005 short of pi.
    EXPECT_NEAR(2.0f * std::acos(rig.L(0).q.w), 3.1411f, 1e-3f);

    // A node without axes.
    rig.skeleton->m_Node.Get()[0].m_AxesId = -1;
    SkeletonSetAxesValues(*rig.skeleton, *rig.local, float4{0.1f, 0.2f, 0.3f, 0}, 0);
    // Without axes the three values are used directly as x, y and z beside a w of 1, then
    // normalised. Reading divides by w again, which is why 0.1 and 0.3 come back.
    const float4 expected = kinetra::math::Normalize(float4{0.1f, 0.2f, 0.3f, 1.0f});
    EXPECT_NEAR(rig.L(0).q.z, expected.z, 1e-6f);
    const float4 read = SkeletonGetAxesValues(*rig.skeleton, *rig.local, 0);
    EXPECT_NEAR(read.x, 0.1f, 1e-6f);
    EXPECT_NEAR(read.z, 0.3f, 1e-6f);
    EXPECT_EQ(read.w, 0.0f);
}

TEST(SkeletonTest, TangentAxesRoundTripThroughTheirValues)
{
    Rig rig({-1}, 1);
    Axes& axes = rig.AxesAt(0, 0);
    std::mt19937 random(4251);
    // Values stay inside -1 to 1, the span between the limits, so the saturation tested above does
    // not disturb the round trip.
    std::uniform_real_distribution<float> value(-0.9f, 0.9f);
    for (std::uint32_t type = 0; type < 3; ++type)
        for (int i = 0; i < 50; ++i)
        {
            axes = Axes{};
            axes.m_Type = type;
            // Rotations other than the identity on both sides show that setting undoes exactly
            // what getting applies. With the identity, a swapped or forgotten one would go
            // unnoticed.
            axes.m_PreQ = kinetra::math::Normalize(float4{0.1f, 0.2f, 0.0f, 1.0f});
            axes.m_PostQ = kinetra::math::Normalize(float4{0.0f, -0.3f, 0.1f, 1.0f});
            axes.m_Sgn = float4{-1, 1, -1, 1};
            // Each side has its own limit, so the sign of a value decides its scale: on y alone,
            // 0.5 stands for 0.5 * 1.1 = 0.55 radians and -0.5 for 0.5 * -0.7 = -0.35.
            axes.m_Limit.m_Min = float4{-1.2f, -0.7f, -1.5f, 0};
            axes.m_Limit.m_Max = float4{0.8f, 1.1f, 1.3f, 0};
            const float4 v{value(random), value(random), value(random), 0};
            SkeletonSetAxesValues(*rig.skeleton, *rig.local, v, 0);
            const float4 back = SkeletonGetAxesValues(*rig.skeleton, *rig.local, 0);
            EXPECT_NEAR(back.x, v.x, 1e-4f) << "type " << type;
            EXPECT_NEAR(back.y, v.y, 1e-4f) << "type " << type;
            EXPECT_NEAR(back.z, v.z, 1e-4f) << "type " << type;
        }
}

TEST(SkeletonTest, LookupsCopiesAndSetup)
{
    Rig a({-1, 0, 1});
    Rig b({-1, 0, 0, 2});
    b.skeleton->m_ID.Get()[0] = 102;
    b.skeleton->m_ID.Get()[3] = 100;
    b.skeleton->m_ID.Get()[1] = 999;
    b.skeleton->m_ID.Get()[2] = 998;
    std::int32_t index[3];
    // Each node of a looks up its identifier in b. Here a holds 100, 101, 102 and b holds 102,
    // 999, 998, 100, so node 0 is found at 3, node 1 nowhere (-1) and node 2 at 0.
    SkeletonBuildIndexArray(index, *a.skeleton, *b.skeleton);
    EXPECT_EQ(index[0], 3);
    EXPECT_EQ(index[1], -1);
    EXPECT_EQ(index[2], 0);
    const std::int32_t twice[3] = {2, -1, 2};
    // The reversed array has one entry for each of b's four nodes. Nodes 0 and 2 of a both name
    // b's node 2, so one entry receives two candidates, and nodes nobody names hold -1.
    std::int32_t reverse[4];
    SkeletonBuildReverseIndexArray(reverse, twice, *a.skeleton, *b.skeleton);
    EXPECT_EQ(reverse[2], 2) << "the later entry wins";
    EXPECT_EQ(reverse[0], -1);
    a.L(2).t.x = 5.0f;
    // Identifier 102 links a's node 2 with b's node 0, so the transform changes index on the way.
    SkeletonPoseCopyById(*a.skeleton, *a.local, *b.skeleton, *b.local);
    EXPECT_EQ(b.L(0).t.x, 5.0f);

    // One node: global and local are the same.
    Rig one({-1});
    one.L(0).t = float4{1, 2, 3, 0};
    SkeletonPoseComputeGlobal(*one.skeleton, *one.local, *one.global);
    EXPECT_EQ(one.G(0).t.y, 2.0f);

    // Set-up of a node at the identity with its child on +x.
    Rig limb({-1, 0}, 1);
    limb.AxesAt(0, 0);
    // Set in the global pose directly, because that is the pose handed to SkeletonSetupAxes; no
    // local pose is involved.
    limb.G(1).t = float4{2, 0, 0, 0};
    AxesTemplate axesTemplate;
    // Template limits are in degrees and come out in radians: -40 * 0.01745 = -0.698.
    axesTemplate.m_Min = float4{-40, -30, -20, 0};
    axesTemplate.m_Max = float4{40, 30, 20, 0};
    axesTemplate.m_Signs = float4{1, -1, 1, 0};
    for (const float factor : {1.0f, -0.75f})
    {
        SkeletonSetupAxes(*limb.skeleton, *limb.global, axesTemplate, 0, 1, false, factor);
        const Axes& axes = limb.skeleton->m_AxesArray.Get()[0];
        EXPECT_NEAR(axes.m_PostQ.w, 1.0f, 1e-6f) << "secondary z gives the identity frame";
        // The child is 2 units away, so the factors give lengths of 2 and 1.5. The sign of the
        // factor does not reach the length.
        EXPECT_NEAR(axes.m_Length, 2.0f * std::fabs(factor), 1e-6f);
        EXPECT_NEAR(axes.m_Limit.m_Min.x, -40 * 0.0174532924f, 1e-6f);
        EXPECT_EQ(axes.m_Sgn.x, -1.0f) << "x negated without mirroring";
        EXPECT_EQ(axes.m_Sgn.y, -1.0f);
        EXPECT_EQ(axes.m_Sgn.w, -1.0f);
    }
    axesTemplate.m_SecondaryAxis = float4{0, 1, 0, 0};
    // The sixth argument is now true, and the template's x sign of 1 is kept instead of negated.
    SkeletonSetupAxes(*limb.skeleton, *limb.global, axesTemplate, 0, 1, true, 1.0f);
    const Axes& turned = limb.skeleton->m_AxesArray.Get()[0];
    EXPECT_LT(QuatAngle(turned.m_PostQ, AxisAngle(0, -1.5707964f)), 1e-5f) << "-90 degrees about x";
    EXPECT_EQ(turned.m_Sgn.x, 1.0f);
    axesTemplate.m_SecondaryAxis = float4{1, 0, 0, 0}; // along the bone: a frame still, no NaN
    // Two parallel directions have a cross product of zero, which cannot be normalised into a
    // third axis, so this input needs a fallback.
    SkeletonSetupAxes(*limb.skeleton, *limb.global, axesTemplate, 0, 1, true, 1.0f);
    EXPECT_TRUE(std::isfinite(limb.skeleton->m_AxesArray.Get()[0].m_PostQ.w));

    std::string error;
    EXPECT_TRUE(ValidateSkeleton(*b.skeleton, error)) << error;
    // A parent has to come before its child, and 3 lies after 2. The message must name the node so
    // that the broken entry can be found.
    b.skeleton->m_Node.Get()[2].m_ParentId = 3;
    EXPECT_FALSE(ValidateSkeleton(*b.skeleton, error));
    EXPECT_NE(error.find("node 2"), std::string::npos) << error;
    // The parent is put back first, so the next failure can come only from the axes index: b was
    // made with no axes records, and index 0 is already out of range.
    b.skeleton->m_Node.Get()[2].m_ParentId = 0;
    b.skeleton->m_Node.Get()[1].m_AxesId = 0;
    EXPECT_FALSE(ValidateSkeleton(*b.skeleton, error)) << "no axes to name";
}

TEST(SkeletonTest, AlignmentTurnsTheBoneAxisOntoTheTarget)
{
    Rig rig({-1}, 1);
    rig.AxesAt(0, 0);
    // Passed in as the current rotation and changed in place. Starting from the identity, the
    // correction alone must equal the target.
    float4 rotation = kinetra::math::Identity();
    const float4 target = AxisAngle(2, 1.0f);
    SkeletonAlignBoneAxis(*rig.skeleton, target, rotation, 0);
    EXPECT_LT(QuatAngle(rotation, target), 1e-5f);
}

TEST(LimbIKTest, ReachableGoalsAreReachedWithTheLawOfCosinesBend)
{
    int cases = 0, failures = 0;
    for (const std::string& line : animator_reference::ReadLines("skeleton_model"))
    {
        if (line[0] != 'L')
            continue;
        ++cases;
        // Groups in order: the two segment lengths after the letter, the top node's translation,
        // its rotation, the starting bend, the goal, and the expected angle at the middle node.
        const auto groups = animator_reference::Groups(line);
        const std::vector<float> lengths = animator_reference::Floats(groups[0], 1);
        const std::vector<float> topT = animator_reference::Floats(groups[1]);
        const std::vector<float> topQ = animator_reference::Floats(groups[2]);
        const float bend = animator_reference::Floats(groups[3])[0];
        const std::vector<float> goalValues = animator_reference::Floats(groups[4]);
        const float angle = animator_reference::Floats(groups[5])[0];
        // root, top, middle (with axes), end; the segments lie along their parents' x axes.
        Rig rig({-1, 0, 1, 2}, 1);
        rig.AxesAt(2, 0);
        rig.L(1) = xform{{topT[0], topT[1], topT[2], 0}, {topQ[0], topQ[1], topQ[2], topQ[3]}, {1, 1, 1, 1}};
        rig.L(2).t = float4{lengths[0], 0, 0, 0};
        rig.L(2).q = AxisAngle(2, bend);
        rig.L(3).t = float4{lengths[1], 0, 0, 0};
        // The solver is given both poses, so the global one must match the local one before the
        // call. It is computed again afterwards so that the checks measure what the local pose
        // really holds.
        SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
        const float4 goal{goalValues[0], goalValues[1], goalValues[2], 0};
        SkeletonLimbIK(*rig.skeleton, 1, 2, 3, goal, 1.0f, *rig.local, *rig.global);
        SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
        const float4 end = rig.G(3).t;
        const float4 upper = rig.G(2).t - rig.G(1).t, lower = rig.G(3).t - rig.G(2).t;
        // The angle between the segments as seen from the middle node; the minus sign turns the
        // upper segment to point back at the top. A straight limb gives pi and a right angle pi /
        // 2. The clamp keeps rounding just past 1 from turning the arc cosine into NaN.
        const float interior =
            std::acos(std::clamp(-kinetra::math::Dot3(upper, lower) /
                                     (kinetra::math::Length3(upper) * kinetra::math::Length3(lower)),
                                 -1.0f, 1.0f));
        // The tolerance grows with the goal's distance from the origin but never drops below 1e-4.
        const bool onGoal = kinetra::math::Length3(end - goal) <= 1e-4f * std::max(1.0f, kinetra::math::Length3(goal));
        // The solver may only turn the nodes, so both segments must keep the lengths they were
        // built with.
        const bool lengthsKept = std::fabs(kinetra::math::Length3(upper) - lengths[0]) < 1e-4f &&
                                 std::fabs(kinetra::math::Length3(lower) - lengths[1]) < 1e-4f;
        if ((!onGoal || !lengthsKept || std::fabs(interior - angle) > 1e-3f) && ++failures <= 10)
            ADD_FAILURE() << line.substr(0, 60) << "\nend (" << end.x << ", " << end.y << ", " << end.z << ") interior "
                          << interior << " expected " << angle;
    }
    EXPECT_EQ(cases, 1000);
    EXPECT_EQ(failures, 0);
}

TEST(LimbIKTest, WeightZeroKeepsTheLimbAndDegenerateLimbsStayFinite)
{
    Rig rig({-1, 0, 1, 2}, 1);
    rig.AxesAt(2, 0);
    rig.L(2).t = float4{1, 0, 0, 0};
    rig.L(2).q = AxisAngle(2, 0.7f);
    rig.L(3).t = float4{1, 0, 0, 0};
    rig.L(1).q = AxisAngle(1, 0.3f);
    SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
    // Copies taken before the call, since the solver writes to the local pose they come from.
    const float4 top = rig.L(1).q, middle = rig.L(2).q;
    SkeletonLimbIK(*rig.skeleton, 1, 2, 3, float4{0.2f, 1.5f, 0, 0}, 0.0f, *rig.local, *rig.global);
    EXPECT_LT(QuatAngle(rig.L(1).q, top), 1e-5f);
    EXPECT_LT(QuatAngle(rig.L(2).q, middle), 1e-5f);

    // A straight limb, a zero segment and a goal on the top node: no NaN anywhere.
    struct Case
    {
        float bend, upper;
        float4 goal;
    };
    // A straight limb has no bend plane of its own, a zero segment has no direction, and a goal on
    // the top node gives nothing to aim at. The last goal lies 0.1 from the top with both segments
    // 1 long, so the limb folds almost shut, to an angle of about 0.1 radians.
    for (const Case& row : {Case{0.0f, 1.0f, {1, 1, 0, 0}}, Case{0.5f, 0.0f, {1, 0.5f, 0, 0}},
                            Case{0.5f, 1.0f, {0, 0, 0, 0}}, Case{0.5f, 1.0f, {0.1f, 0.0f, 0, 0}}})
    {
        Rig degenerate({-1, 0, 1, 2}, 1);
        degenerate.AxesAt(2, 0);
        degenerate.L(2).t = float4{row.upper, 0, 0, 0};
        degenerate.L(2).q = AxisAngle(2, row.bend);
        degenerate.L(3).t = float4{1, 0, 0, 0};
        SkeletonPoseComputeGlobal(*degenerate.skeleton, *degenerate.local, *degenerate.global);
        SkeletonLimbIK(*degenerate.skeleton, 1, 2, 3, row.goal, 1.0f, *degenerate.local, *degenerate.global);
        SkeletonPoseComputeGlobal(*degenerate.skeleton, *degenerate.local, *degenerate.global);
        for (int n = 0; n < 4; ++n)
        {
            const xform& g = degenerate.G(n);
            for (float v : {g.t.x, g.t.y, g.t.z, g.q.x, g.q.y, g.q.z, g.q.w})
                EXPECT_TRUE(std::isfinite(v)) << "bend " << row.bend << " upper " << row.upper << " node " << n;
        }
    }
}

TEST(LimbIKTest, StretchStartsNearReachAndTopsOut)
{
    struct Case
    {
        float goal, factor;
    };
    // Both segments are 1 long, so the reach is 2. The rows follow 1 + 0.1 * t * t, with t running
    // from 0 at 0.9 of the reach to 1 at 1.1 of it. A goal at 1.9 has t = 0.25 and gives 1.00625,
    // one at 2.0 has t = 0.5 and gives 1.025, and beyond 2.2 the factor stays 1.1.
    for (const Case& row : {Case{1.0f, 1.0f}, Case{1.8f, 1.0f}, Case{1.9f, 1.00625f}, Case{2.0f, 1.025f},
                            Case{2.2f, 1.1f}, Case{3.0f, 1.1f}})
    {
        Rig rig({-1, 0, 1}, 0);
        rig.L(1).t = float4{1, 0, 0, 0};
        rig.L(2).t = float4{1, 0, 0, 0};
        SkeletonPoseComputeGlobal(*rig.skeleton, *rig.local, *rig.global);
        // The limb lies along x with unit segments, so each local x translation equals the stretch
        // factor itself.
        SkeletonStretchLimb(0, 1, 2, float4{row.goal, 0, 0, 0}, float4{0.1f, 0.1f, 0.1f, 0.1f}, *rig.local, *rig.global);
        EXPECT_NEAR(rig.L(1).t.x, row.factor, 1e-5f) << "goal at " << row.goal;
        EXPECT_NEAR(rig.L(2).t.x, row.factor, 1e-5f);
    }
}

TEST(SkeletonTest, CreateFunctionsRefusedAtAnyStepReturnNullAndLeakNothing)
{
    EXPECT_EQ(CheckCreateFailsCleanly([](TestAllocator& a) { return CreateSkeleton(4, 2, a); },
                                      [](Skeleton* s, TestAllocator& a) { DestroySkeleton(s, a); }),
              4);
    TestAllocator allocator;
    // The skeleton comes from this separate allocator, so refusals in the one passed to the lambda
    // strike only the pose being created.
    Skeleton* skeleton = CreateSkeleton(3, 0, allocator);
    EXPECT_EQ(CheckCreateFailsCleanly([&](TestAllocator& a) { return CreateSkeletonPose(*skeleton, a); },
                                      [](SkeletonPose* p, TestAllocator& a) { DestroySkeletonPose(p, a); }),
              2);
    DestroySkeleton(skeleton, allocator);
    // Destroying a null pose must be accepted, as a caller may hold one after a failed creation.
    // The count below is taken once the skeleton is gone, so any block still alive is a leak.
    DestroySkeletonPose(nullptr, allocator);
    EXPECT_EQ(allocator.LiveBlocks(), 0u);
}
