// HumanPoseToSkeleton then DistributeTwist on a humanoid of 55 nodes (avatar root, 24 body bones,
// both hands' 30 finger bones) with random joint orientations, for a pose with every body and
// finger muscle set. The reference is a hand-written loop over flat per-bone tables doing the same
// work: limits and signs, the half-angle tangent, twist and swing, pre and post rotations, the
// global composition, the centre of mass and body rotation, the hips placement and the eight twist
// shares. Before timing both must give local poses equal within 1e-6 (the program stops with
// status 1 otherwise).
//
//   BenchHumanPoseToSkeleton --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/RatioReport.h"
#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace skeleton = kinetra::skeleton;
namespace math = kinetra::math;

// Backs the rig's allocations with the C heap. std::aligned_alloc memory is released with
// std::free, so the two overrides have to stay a matching pair.
class HeapAllocator : public kinetra::memory::Allocator
{
public:
    void* Allocate(std::uint32_t size, std::uint32_t alignment) override
    {
        // Rounds the size up to a multiple of the alignment, as std::aligned_alloc expects: 20
        // bytes at alignment 16 become (20 + 15) / 16 * 16 = 32. An alignment of 0 would divide by
        // zero.
        return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    }
    void Deallocate(void* address) override { std::free(address); }
};

// A T-pose (metres, left at -x, facing +z) and the order of its nodes, parents first.
constexpr float kTPose[human::kBodyBoneCount][3] = {
    {0, 1.0f, 0},      {-0.1f, 0.95f, 0},  {0.1f, 0.95f, 0},  {-0.1f, 0.5f, 0.01f}, {0.1f, 0.5f, 0.01f},
    {-0.1f, 0.08f, 0}, {0.1f, 0.08f, 0},   {0, 1.1f, 0},      {0, 1.3f, 0},         {0, 1.55f, 0},
    {0, 1.65f, 0},     {-0.05f, 1.45f, 0}, {0.05f, 1.45f, 0}, {-0.18f, 1.45f, 0},   {0.18f, 1.45f, 0},
    {-0.45f, 1.45f, -0.01f}, {0.45f, 1.45f, -0.01f}, {-0.7f, 1.45f, 0}, {0.7f, 1.45f, 0},
    {-0.1f, 0.02f, 0.12f}, {0.1f, 0.02f, 0.12f}, {-0.03f, 1.7f, 0.08f}, {0.03f, 1.7f, 0.08f}, {0, 1.6f, 0.05f},
};
// Indices here are body bones, not nodes; Rig adds 1 to get nodes. A parent's index is always
// below its child's, which the single forward pass in HandSide::Run depends on.
constexpr int kBodyParent[human::kBodyBoneCount] = {-1, 0, 0, 1, 2, 3, 4, 0, 7, 8, 9, 8,
                                                    8,  11, 12, 13, 14, 15, 16, 5, 6, 10, 10, 10};
// Finger, phalanx, then x, y, z. All three phalanges are offsets from the hand, not from the
// phalanx before, and are written for the left side; Rig negates x for the right.
constexpr float kFingers[5][3][3] = {
    {{-0.02f, -0.02f, 0.03f}, {-0.05f, -0.02f, 0.05f}, {-0.07f, -0.02f, 0.065f}},
    {{-0.08f, 0, 0.025f}, {-0.115f, 0, 0.025f}, {-0.14f, 0, 0.025f}},
    {{-0.08f, 0, 0.005f}, {-0.12f, 0, 0.005f}, {-0.147f, 0, 0.005f}},
    {{-0.078f, 0, -0.015f}, {-0.113f, 0, -0.015f}, {-0.138f, 0, -0.015f}},
    {{-0.072f, 0, -0.035f}, {-0.097f, 0, -0.035f}, {-0.117f, 0, -0.035f}},
};

// Builds the humanoid both sides work on. HandSide copies axes, masses, scale and twist settings
// out of it when constructed, so everything here has to be final before a HandSide is made.
struct Rig
{
    HeapAllocator allocator;
    skeleton::Skeleton* skeleton = nullptr;
    skeleton::SkeletonPose *reference = nullptr, *local = nullptr, *global = nullptr, *scratch = nullptr;
    human::Human* human = nullptr;
    human::Hand* hands[2] = {};
    // Parent node of each node, with -1 for node 0. HandSide takes its own copy for composing
    // globals.
    std::vector<int> parents;

    Rig()
    {
        // Node 0 the avatar root, node 1 + b body bone b, then each hand's fingers.
        std::vector<float4> positions(1);
        parents.push_back(-1);
        for (int bone = 0; bone < human::kBodyBoneCount; ++bone)
        {
            // Adding 1 turns a body bone into its node and also sends the hips' -1 to node 0. Bone
            // 3 with parent 1 becomes node 4 with parent 2.
            parents.push_back(kBodyParent[bone] + 1);
            positions.push_back(float4{kTPose[bone][0], kTPose[bone][1], kTPose[bone][2], 0.0f});
        }
        std::vector<int> handNodes[2];
        for (int side = 0; side < 2; ++side)
        {
            // Node of the hand, not its body bone index, hence the 1 added.
            const int hand = 1 + (side == 0 ? human::kLeftHand : human::kRightHand);
            for (int finger = 0; finger < 5; ++finger)
                for (int phalanx = 0; phalanx < 3; ++phalanx)
                {
                    // Must run before this phalanx's position is pushed: size() - 1 is then still
                    // the phalanx before. The left hand's first finger gets nodes 25, 26 and 27
                    // with parents hand, 25 and 26.
                    parents.push_back(phalanx == 0 ? hand : int(positions.size()) - 1);
                    const float* offset = kFingers[finger][phalanx];
                    handNodes[side].push_back(int(positions.size()));
                    positions.push_back(positions[hand] +
                                        float4{side == 0 ? offset[0] : -offset[0], offset[1], offset[2], 0.0f});
                }
        }
        const std::uint32_t count = std::uint32_t(positions.size());
        skeleton = skeleton::CreateSkeleton(count, count, allocator);
        std::mt19937 random(31132);
        std::normal_distribution<float> normal(0.0f, 1.0f);
        reference = skeleton::CreateSkeletonPose(*skeleton, allocator);
        local = skeleton::CreateSkeletonPose(*skeleton, allocator);
        global = skeleton::CreateSkeletonPose(*skeleton, allocator);
        scratch = skeleton::CreateSkeletonPose(*skeleton, allocator);
        for (std::uint32_t node = 0; node < count; ++node)
        {
            // The second value is the node's own index, or -1 for the avatar root. HandSide looks
            // up m_AxesArray directly by node number, so it relies on this numbering.
            skeleton->m_Node.Get()[node] = skeleton::Node{parents[node], node == 0 ? -1 : std::int32_t(node)};
            skeleton->m_ID.Get()[node] = node;
            xform& g = global->m_X.Get()[node];
            g.t = positions[node];
            // Four normal draws, once normalised, give a rotation with no preferred direction.
            if (node > 0) // the rig's joint orientations are its own
                g.q = math::Normalize(float4{normal(random), normal(random), normal(random), normal(random)});
        }
        human = human::CreateHuman(skeleton, reference, 0, 0, allocator);
        for (int bone = 0; bone < human::kBodyBoneCount; ++bone)
            human->m_HumanBoneIndex[bone] = bone + 1;
        for (int side = 0; side < 2; ++side)
        {
            hands[side] = human::CreateHand(allocator);
            for (std::uint32_t bone = 0; bone < human::kHandBoneCount; ++bone)
                hands[side]->m_HandBoneIndex[bone] = handNodes[side][bone];
        }
        human->m_LeftHand.Set(hands[0]);
        human->m_RightHand.Set(hands[1]);
        human->m_HasLeftHand = human->m_HasRightHand = true;
        // Only these two twist settings are changed; the other two stay as CreateHuman left them.
        // HandSide reads all four from the human, so both sides share whatever values stand here.
        human->m_ArmTwist = 0.4f;
        human->m_LegTwist = 0.6f;
        human::MoveMassOfMissingBones(*human);
        // The hand axes below take m_RootX.q as it stands after this call, so the body goes first.
        human::BuildHumanAxes(*human, *global);
        human::BuildHandAxes(*hands[0], *global, *skeleton, true, human->m_RootX.q);
        human::BuildHandAxes(*hands[1], *global, *skeleton, false, human->m_RootX.q);
    }
};

// A fixed seed makes the pose repeatable from run to run. Values within 0.8 of zero on both sides
// exercise the negative and the positive limits alike. The draw order is body, left hand, right
// hand; changing it changes the pose.
human::HumanPose MakePose()
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-0.8f, 0.8f);
    human::HumanPose pose;
    for (float& m : pose.m_DoFArray)
        m = value(random);
    for (float& m : pose.m_LeftHandPose.m_DoFArray)
        m = value(random);
    for (float& m : pose.m_RightHandPose.m_DoFArray)
        m = value(random);
    pose.m_RootX.t = float4{0.2f, 1.0f, -0.3f, 0.0f};
    pose.m_RootX.q = math::Normalize(float4{0.1f, 0.4f, -0.05f, 1.0f});
    return pose;
}

// Initialised as an aggregate in main, so the member order matters. The rig and the pose are held
// by reference and must outlive it, while root is a copy. Keeping working as a member means no
// HumanPose is constructed inside the timed call.
struct EngineSide
{
    Rig& rig;
    const human::HumanPose& pose;
    human::HumanPose working;
    xform root;

    const xform* Run()
    {
        // The twist step works on the local pose this call has just written, so the two cannot be
        // swapped. The returned pointer refers to rig.local, which the next Run overwrites.
        human::HumanPoseToSkeleton(*rig.human, pose, nullptr, root, working, *rig.local, *rig.global);
        human::DistributeTwist(*rig.human, *rig.local, *rig.scratch);
        return rig.local->m_X.Get();
    }
};

// The reference: flat tables of what each bone needs, filled once, then one pass per step.
struct HandSide
{
    // What one bone needs to turn up to three muscle values into a local rotation. Lane 0 is the
    // twist about x, lanes 1 and 2 the swing. The axes are copied, but muscle points into the
    // pose, so the pose must outlive the table and its values are read afresh on each Run.
    struct Bone
    {
        int node;
        float4 pre, post, sgn, min, max;
        const float* muscle[3]; // the value of each lane, or null for none
    };
    // One bone and the child that takes over part of its twist. keep is the fraction left on the
    // bone: at 0.4 a twist of 30 degrees leaves 12 on it, and the child's local rotation absorbs
    // the other 18.
    struct Share
    {
        int node, child;
        float4 pre, post;
        float keep;
    };
    const Rig& rig;
    const human::HumanPose& pose;
    std::vector<Bone> bones;
    std::vector<Share> shares;
    std::vector<xform> local, global;
    std::vector<int> parents;
    std::vector<float> mass;
    float scale;
    int hips;

    HandSide(const Rig& r, const human::HumanPose& p) : rig(r), pose(p), parents(r.parents)
    {
        const human::Human& h = *rig.human;
        const skeleton::Axes* axes = rig.skeleton->m_AxesArray.Get();
        const auto bone = [&](int node, const float* x, const float* y, const float* z) {
            const skeleton::Axes& a = axes[node];
            bones.push_back({node, a.m_PreQ, a.m_PostQ, a.m_Sgn, a.m_Limit.m_Min, a.m_Limit.m_Max, {x, y, z}});
        };
        const float* muscles = &pose.m_DoFArray[0];
        // Starts at 1 because the hips get no entry: Run places them from the centre of mass
        // instead.
        for (int b = 1; b < human::kBodyBoneCount; ++b)
        {
            const float* lanes[3];
            for (int axis = 0; axis < 3; ++axis)
            {
                // A negative index means the axis has no muscle; its lane becomes null and Run
                // reads it as 0.
                const int m = human::BodyMuscleOfBone(b, axis);
                lanes[axis] = m < 0 ? nullptr : muscles + m;
            }
            bone(h.m_HumanBoneIndex[b], lanes[0], lanes[1], lanes[2]);
        }
        for (int side = 0; side < 2; ++side)
        {
            const float* hand = side == 0 ? &pose.m_LeftHandPose.m_DoFArray[0] : &pose.m_RightHandPose.m_DoFArray[0];
            // Four muscles per finger: first stretch, spread, then the two outer stretches. For
            // finger 1 the first phalanx reads 4 (stretch) and 5 (spread), the next two read 6 and
            // 7. Fingers have no twist lane.
            for (int b = 0; b < 15; ++b)
            {
                const int finger = b / 3, phalanx = b % 3;
                const float* spread = phalanx == 0 ? hand + finger * 4 + 1 : nullptr;
                const float* stretch = hand + finger * 4 + (phalanx == 0 ? 0 : phalanx + 1);
                bone(rig.hands[side]->m_HandBoneIndex[b], nullptr, spread, stretch);
            }
        }
        // Body bone and child, the lower pair of a limb before the upper. The order affects the
        // result: bone 15 hands twist to 17 before it receives any from 13. With the pairs
        // swapped, part of what 13 gives away would travel on to 17.
        const int pairs[8][2] = {{15, 17}, {13, 15}, {16, 18}, {14, 16}, {3, 5}, {1, 3}, {4, 6}, {2, 4}};
        // Entry i belongs to pairs[i], so the two tables have to be edited together.
        const float keeps[8] = {h.m_ForeArmTwist, h.m_ArmTwist, h.m_ForeArmTwist, h.m_ArmTwist,
                                h.m_LegTwist,     h.m_UpperLegTwist, h.m_LegTwist, h.m_UpperLegTwist};
        for (int i = 0; i < 8; ++i)
        {
            const int n = h.m_HumanBoneIndex[pairs[i][0]];
            shares.push_back({n, h.m_HumanBoneIndex[pairs[i][1]], axes[n].m_PreQ, axes[n].m_PostQ, keeps[i]});
        }
        local.resize(parents.size());
        global.resize(parents.size());
        mass.assign(h.m_HumanBoneMass, h.m_HumanBoneMass + human::kBodyBoneCount);
        scale = h.m_Scale;
        hips = h.m_HumanBoneIndex[human::kHips];
    }

    // Scales a muscle value by the limit on its own side of zero: -0.5 with a minimum of -0.8
    // gives -0.4. A limit of exactly zero blocks that direction, and a limit with the opposite
    // sign passes the value through unscaled.
    static float Limited(float v, float minimum, float maximum)
    {
        if (v < 0.0f)
            return minimum < 0.0f ? v * -minimum : (minimum > 0.0f ? v : 0.0f);
        return maximum > 0.0f ? v * maximum : (maximum < 0.0f ? v : 0.0f);
    }
    // Rational approximation of tan(angle / 2). For angle 1, h is 0.5 and the result 0.48803 /
    // 0.89333 = 0.5463. The clamp matters because the denominator is almost zero at its bounds and
    // crosses zero just beyond them, which would flip the sign.
    static float Tangent(float angle)
    {
        const float h = std::clamp(angle * 0.5f, -1.57079542f, 1.57079732f);
        const float h2 = h * h;
        return (h - 0.0957823023f * h2 * h) * math::Reciprocal(1.0f - 0.429116189f * h2 + 0.00970993657f * h2 * h2);
    }
    // Global position of a body bone, using the rig's rule that bone b is node b + 1. Valid only
    // once Run has composed the globals.
    float4 P(int bone) const { return global[bone + 1].t; }

    const xform* Run(const xform& rootX)
    {
        using namespace kinetra::math;
        // Needed on each run: the loop below sets rotations only, and the previous run left moved
        // hips and a new root in local.
        std::copy_n(rig.reference->m_X.Get(), local.size(), local.begin());
        for (const Bone& b : bones)
        {
            float t[3];
            for (int lane = 0; lane < 3; ++lane)
            {
                const float v = b.muscle[lane] != nullptr ? *b.muscle[lane] : 0.0f;
                // std::signbit looks at the sign bit alone, so a sign of 0 counts as positive and
                // -0 as negative.
                const float angle = Limited(v, (&b.min.x)[lane], (&b.max.x)[lane]) *
                                    (std::signbit((&b.sgn.x)[lane]) ? -1.0f : 1.0f);
                t[lane] = Tangent(angle);
            }
            // With t = tan(h), normalising (t, 0, 0, 1) yields (sin h, 0, 0, cos h), so no sine or
            // cosine is called. For t = 0.5463 that is about (0.479, 0, 0, 0.878).
            const float4 twist = Normalize(float4{t[0], 0, 0, 1});
            const float4 swing = Normalize(float4{0, t[1], t[2], 1});
            // The twist acts first, then the swing, between the pre and post rotations. With all
            // muscles at zero this reduces to pre times the conjugate of post.
            local[b.node].q = Normalize(QuatMul(QuatMul(b.pre, QuatMul(swing, twist)), QuatConj(b.post)));
        }
        // The root still holds the reference transform here, so the centre of mass is found in
        // that frame. The requested root is written further down.
        global[0] = local[0];
        for (std::size_t i = 1; i < local.size(); ++i)
            global[i] = Compose(global[parents[i]], local[i], 1);

        // Centre of mass: each bone's centre weighted by its mass.
        const float third = 0.333333343f;
        // Entry b is multiplied by mass[b], so the entries must keep the body bone order. Some are
        // averages of several joints, others just the bone's own joint.
        const float4 centres[human::kBodyBoneCount] = {
            (P(1) + P(2) + P(7)) * third, (P(1) + P(3)) * 0.5f, (P(2) + P(4)) * 0.5f, (P(3) + P(5)) * 0.5f,
            (P(4) + P(6)) * 0.5f, P(5), P(6), (P(7) + P(8)) * 0.5f, (P(8) + P(9) + P(11) + P(12)) * 0.25f,
            (P(9) + P(10)) * 0.5f, P(10), (P(11) + P(13)) * 0.5f, (P(12) + P(14)) * 0.5f, (P(13) + P(15)) * 0.5f,
            (P(14) + P(16)) * 0.5f, (P(13) + P(17)) * 0.5f, (P(16) + P(18)) * 0.5f, P(17), P(18), P(19), P(20),
            P(21), P(22), P(23)};
        float sum = 0.0f;
        float4 weighted{};
        for (int b = 0; b < human::kBodyBoneCount; ++b)
        {
            sum += mass[b];
            weighted = weighted + centres[b] * mass[b];
        }
        xform centre;
        centre.t = weighted * Reciprocal(sum);
        // Sideways axis from joints 1 to 2 and 13 to 14, left to right. In the T-pose the sum is
        // (0.2 + 0.36, 0, 0), which gives x = (1, 0, 0), y = (0, 1, 0) and z = (0, 0, 1).
        float4 x = Normalize3((P(2) - P(1)) + (P(14) - P(13)));
        const float4 y = Normalize3((P(13) + P(14)) * 0.5f - (P(1) + P(2)) * 0.5f);
        const float4 z = Normalize3(Cross(x, y));
        // The first x need not be perpendicular to y. Rebuilding it from y and z makes the three
        // axes orthogonal, as the conversion to a quaternion requires.
        x = Cross(y, z);
        centre.q = Normalize(QuatMul(skeleton::QuaternionFromColumns(x, y, z), QuatConj(rig.human->m_RootX.q)));
        const float4 inverse = QuatConj(centre.q);
        // Re-expresses the hips relative to the centre-of-mass frame. Since the root is then
        // placed by the pose, it is the body's centre and not the hips that follows the root
        // transform.
        local[hips].t = QuatRotate(inverse, global[hips].t - centre.t);
        local[hips].q = Normalize(QuatMul(inverse, global[hips].q));
        local[hips].s = global[hips].s;
        xform root = pose.m_RootX;
        // Only the translation is scaled: a pose root at height 1.0 ends up at height m_Scale
        // before rootX is applied.
        root.t = root.t * scale;
        local[0] = Compose(rootX, root);

        // Twist shares: in the parent's frame, keep a share of the bone's twist, the child stays.
        for (const Share& s : shares)
        {
            const float4 bone = local[s.node].q;
            // The child's orientation in the frame of the bone's parent, taken before the bone
            // changes. The last line of the loop needs it to cancel that change.
            const float4 child = Normalize(QuatMul(bone, local[s.child].q));
            // Removes the pre and post rotations, leaving swing times twist. The twist about x is
            // then found by keeping x and w alone.
            const float4 r = Normalize(QuatMul(QuatMul(QuatConj(s.pre), bone), s.post));
            float4 twist = Normalize(float4{r.x, 0, 0, r.w});
            // Picks the shorter way round before scaling. With x = 0.5 and w = -0.866 the angle
            // would be 300 degrees and a keep of 0.4 would give 120; negated it is -60 and gives
            // -24.
            if (twist.w < 0.0f)
                twist = -twist;
            const float angle = 2.0f * std::atan2(twist.x, twist.w) * s.keep;
            const float4 kept{std::sin(angle * 0.5f), 0, 0, std::cos(angle * 0.5f)};
            // Multiplying by the twist's conjugate leaves the pure swing, onto which the reduced
            // twist is put back.
            const float4 turned = QuatMul(QuatMul(r, QuatConj(twist)), kept);
            const float4 shared = Normalize(QuatMul(QuatMul(s.pre, turned), QuatConj(s.post)));
            local[s.node].q = shared;
            local[s.child].q = Normalize(QuatMul(QuatConj(Normalize(shared)), child));
        }
        return local.data();
    }
};

// The benchmark functions take only a state, so they reach their data through these. main has to
// fill them before the benchmarks run.
Rig* s_Rig = nullptr;
EngineSide* s_Engine = nullptr;
HandSide* s_Hand = nullptr;
xform s_Root;

void BM_HumanPoseToSkeleton(benchmark::State& state)
{
    // DoNotOptimize keeps the compiler from dropping a result that nothing else reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(s_Engine->Run());
}

void BM_Reference(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(s_Hand->Run(s_Root));
}

// Componentwise and absolute, so q and -q count as different although they are the same rotation:
// both sides must agree on the sign too. A NaN fails the comparisons and is reported as a
// difference.
bool Same(const float4& a, const float4& b)
{
    return std::fabs(a.x - b.x) <= 1e-6f && std::fabs(a.y - b.y) <= 1e-6f && std::fabs(a.z - b.z) <= 1e-6f &&
           std::fabs(a.w - b.w) <= 1e-6f;
}
} // namespace

// The function names double as benchmark names and must match the strings given to
// RunBenchmarksWithRatios in main.
BENCHMARK(BM_HumanPoseToSkeleton)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Reference)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    static Rig rig;
    static const human::HumanPose pose = MakePose();
    // Set before EngineSide is built, because that one copies it; the reference is given s_Root on
    // each call instead.
    s_Root.t = float4{1.0f, 0.0f, 2.0f, 0.0f};
    s_Root.q = math::Normalize(float4{0.0f, 0.3f, 0.0f, 1.0f});
    s_Rig = &rig;
    s_Engine = new EngineSide{rig, pose, {}, s_Root};
    s_Hand = new HandSide(rig, pose);
    const xform* engine = s_Engine->Run();
    const xform* hand = s_Hand->Run(s_Root);
    // Both pointers refer to storage the next Run reuses, so the comparison is done before any
    // benchmark starts.
    for (std::uint32_t node = 0; node < rig.skeleton->m_NodeCount; ++node)
        if (!Same(engine[node].t, hand[node].t) || !Same(engine[node].q, hand[node].q) ||
            !Same(engine[node].s, hand[node].s))
        {
            std::fprintf(stderr, "node %u differs from the reference\n", node);
            return 1;
        }
    std::printf("nodes: %u (24 body bones, 30 finger bones); every muscle set\n", rig.skeleton->m_NodeCount);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_HumanPoseToSkeleton", "BM_Reference", 1.3}});
}
