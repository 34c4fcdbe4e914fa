// BlendHumanPoses of four human poses (weights summing to 0.85, so the identity fills the rest),
// then BlendHumanPoseOver of the result onto a base pose at weight 0.6 under a mask that takes the
// root, two goals, most body muscles and the left hand. The reference is a hand-written
// structure-of-arrays loop (the five transforms' lanes and the 92 muscles in arrays of their own)
// with the same sign rule, normalisation and powers. Before timing both must give equal results
// (the program stops with status 1 otherwise).
//
//   BenchHumanPoseBlend --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/RatioReport.h"
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Runtime/Animator/kinetra/MathOps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace
{
using kinetra::math::float4;
using kinetra::math::xform;
namespace human = kinetra::human;
namespace math = kinetra::math;

constexpr int kPoses = 4, kTransforms = 5, kMuscles = 52 + 40;
const float kWeights[kPoses] = {0.1f, 0.3f, 0.25f, 0.2f};
constexpr float kOverWeight = 0.6f;
// Root, goals 0 and 2, body muscles 0 to 39, the left hand.
constexpr human::HumanPoseMaskBits kMask =
    1ull | (((1ull << 40) - 1) << 1) | (1ull << 53) | (1ull << 55) | (1ull << 57);

xform& TransformOf(human::HumanPose& pose, int k)
{
    return k == 0 ? pose.m_RootX : pose.m_GoalArray[k - 1].m_X;
}

float& MuscleOf(human::HumanPose& pose, int m)
{
    if (m < 52)
        return pose.m_DoFArray[m];
    return m < 72 ? pose.m_LeftHandPose.m_DoFArray[m - 52] : pose.m_RightHandPose.m_DoFArray[m - 72];
}

// Which mask bit selects muscle m and transform k.
int MuscleBit(int m)
{
    return m < 52 ? m + 1 : (m < 72 ? 57 : 58);
}
int TransformBit(int k)
{
    return k == 0 ? 0 : 52 + k;
}

struct Data
{
    human::HumanPose poses[kPoses];
    human::HumanPose base;
};

Data MakeData()
{
    std::mt19937 random(31134);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    std::uniform_real_distribution<float> scale(0.5f, 2.0f);
    Data data;
    for (int p = 0; p <= kPoses; ++p)
    {
        human::HumanPose& pose = p < kPoses ? data.poses[p] : data.base;
        for (int k = 0; k < kTransforms; ++k)
        {
            xform& x = TransformOf(pose, k);
            x.t = float4{value(random), value(random), value(random), 0.0f};
            x.q = math::Normalize(float4{value(random), value(random), value(random), value(random)});
            x.s = float4{scale(random), -scale(random), scale(random), 1.0f};
        }
        for (int m = 0; m < kMuscles; ++m)
            MuscleOf(pose, m) = value(random);
    }
    return data;
}

struct EngineSide
{
    const Data& data;
    human::HumanPose blended, output;

    const human::HumanPose& Run()
    {
        human::BlendHumanPoses(blended, data.poses, kWeights, kPoses);
        output = data.base;
        human::BlendHumanPoseOver(output, blended, kOverWeight, kMask);
        return output;
    }
};

// The poses as arrays: lane arrays per transform and pose, muscle arrays per pose.
struct HandSide
{
    float4 t[kPoses + 1][kTransforms], q[kPoses + 1][kTransforms], s[kPoses + 1][kTransforms];
    float muscles[kPoses + 1][kMuscles];
    bool muscleSelected[kMuscles], transformSelected[kTransforms];
    float4 outT[kTransforms], outQ[kTransforms], outS[kTransforms];
    float outMuscles[kMuscles];

    explicit HandSide(Data& data)
    {
        for (int p = 0; p <= kPoses; ++p)
        {
            human::HumanPose& pose = p < kPoses ? data.poses[p] : data.base;
            for (int k = 0; k < kTransforms; ++k)
            {
                t[p][k] = TransformOf(pose, k).t;
                q[p][k] = TransformOf(pose, k).q;
                s[p][k] = TransformOf(pose, k).s;
            }
            for (int m = 0; m < kMuscles; ++m)
                muscles[p][m] = MuscleOf(pose, m);
        }
        for (int m = 0; m < kMuscles; ++m)
            muscleSelected[m] = (kMask >> MuscleBit(m)) & 1u;
        for (int k = 0; k < kTransforms; ++k)
            transformSelected[k] = (kMask >> TransformBit(k)) & 1u;
    }

    void Run()
    {
        using namespace kinetra::math;
        const float rest = std::clamp(1.0f - (kWeights[0] + kWeights[1] + kWeights[2] + kWeights[3]), 0.0f, 1.0f);
        const float keep = 1.0f - kOverWeight;
        for (int k = 0; k < kTransforms; ++k)
        {
            float4 bt{}, bq{}, bs{1, 1, 1, 1};
            for (int p = 0; p < kPoses; ++p)
            {
                const float w = kWeights[p];
                bt = bt + t[p][k] * w;
                bq = Dot(bq, q[p][k]) < 0.0f ? bq - q[p][k] * w : bq + q[p][k] * w;
                bs = bs * SignOf(s[p][k]) * Pow(Abs(s[p][k]), w);
            }
            bq.w += rest;
            bq = Normalize(bq);
            if (!transformSelected[k])
            {
                outT[k] = t[kPoses][k];
                outQ[k] = q[kPoses][k];
                outS[k] = s[kPoses][k];
                continue;
            }
            const float4& dt = t[kPoses][k];
            const float4& dq = q[kPoses][k];
            const float4& ds = s[kPoses][k];
            outT[k] = dt + (bt - dt) * kOverWeight;
            const float4 target = Dot(dq, bq) < 0.0f ? -bq : bq;
            outQ[k] = Normalize(dq + (target - dq) * kOverWeight);
            outS[k] = Pow(Abs(ds), keep) * Pow(Abs(bs), kOverWeight) * SignOf(kOverWeight > 0.5f ? bs : ds);
        }
        for (int m = 0; m < kMuscles; ++m)
        {
            float b = 0.0f;
            for (int p = 0; p < kPoses; ++p)
                b += kWeights[p] * muscles[p][m];
            outMuscles[m] = muscleSelected[m] ? muscles[kPoses][m] * keep + b * kOverWeight : muscles[kPoses][m];
        }
    }
};

EngineSide* s_Engine = nullptr;
HandSide* s_Hand = nullptr;

void BM_HumanPoseBlend(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(&s_Engine->Run());
}

void BM_Reference(benchmark::State& state)
{
    for (auto _ : state)
    {
        s_Hand->Run();
        benchmark::DoNotOptimize(s_Hand->outMuscles);
    }
}

bool Same(const float4& a, const float4& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
} // namespace

BENCHMARK(BM_HumanPoseBlend)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_Reference)->Unit(benchmark::kNanosecond);

int main(int argc, char** argv)
{
    static Data data = MakeData();
    s_Engine = new EngineSide{data, {}, {}};
    s_Hand = new HandSide(data);
    human::HumanPose engine = s_Engine->Run();
    s_Hand->Run();
    for (int k = 0; k < kTransforms; ++k)
    {
        const xform& x = TransformOf(engine, k);
        if (!Same(x.t, s_Hand->outT[k]) || !Same(x.q, s_Hand->outQ[k]) || !Same(x.s, s_Hand->outS[k]))
        {
            std::fprintf(stderr, "transform %d differs from the reference\n", k);
            return 1;
        }
    }
    for (int m = 0; m < kMuscles; ++m)
        if (MuscleOf(engine, m) != s_Hand->outMuscles[m])
        {
            std::fprintf(stderr, "muscle %d differs from the reference\n", m);
            return 1;
        }
    std::printf("%d poses of %d transforms and %d muscles, then one over a base under a mask\n", kPoses, kTransforms,
                kMuscles);
    return bench::RunBenchmarksWithRatios(argc, argv, {{"BM_HumanPoseBlend", "BM_Reference", 1.2}});
}
