// 200 generic animators, each on an object with 20 animated children. Their one-layer controller's
// default state is a 1-D blend of two looping 1 s clips ("Walk" at 0, "Run" at 1) on the float
// "Blend", with one transition out of it (to a state playing "Walk" on the trigger "Go", which is
// never set, so it is tested every frame and never taken). Each clip moves and turns every child:
// 140 streamed curves of 8 cubic segments. One iteration sets "Blend" on every animator (a new
// weight each frame), advances the time by 1/60 s and runs both passes of the animator manager
// on this thread.
//
// Pair 1, BM_Animator against BM_Reference: a hand-written loop doing the same work directly:
// per curve a cursor over its cubic segments (rewound at the loop), the two clips' values
// weighted, the rotations summed on the same hemisphere and normalised, local positions and
// rotations written, and one change notification per object with the animator's mask.
//
// Pair 2, BM_Animator against BM_Animation: the same 200 objects' clips as legacy curves (the
// keys whose Hermite segments the streamed curves are), played by an Animation component with
// the two states blended at the same weights, updated by the animation manager.
//
// Before timing, 120 frames of each side must leave the same transforms (within 5e-6: the three
// sides sum the same float terms in different orders); the program stops with status 1 otherwise.
//
//   BenchAnimatorUpdate --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/NameTable.h"
#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Animator/kinetra/ValueArray.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace
{
namespace animation = kinetra::animation;
namespace controller = kinetra::controller;
namespace statemachine = kinetra::statemachine;
namespace memory = kinetra::memory;

constexpr int kObjects = 200;
constexpr int kChildren = 20;
constexpr int kKeys = 9; // 8 segments over the second
constexpr int kFloatsPerChild = 7; // position x y z, rotation x y z w
constexpr int kCurves = kChildren * kFloatsPerChild;
constexpr float kTolerance = 5e-6f;

// One float curve: Hermite keys (for the legacy side) and the cubic segment of each key interval.
struct Segment
{
    float start, c3, c2, c1, c0;
};
struct FloatCurve
{
    std::vector<float> times, values, slopes;
    std::vector<Segment> segments;
};

// A clip: curve 7 c + k is float k of child c.
struct ClipCurves
{
    std::vector<FloatCurve> curves;
};

ClipCurves MakeCurves(std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    ClipCurves clip;
    for (int c = 0; c < kCurves; ++c)
    {
        FloatCurve curve;
        const bool rotationW = c % kFloatsPerChild == 6;
        for (int k = 0; k < kKeys; ++k)
        {
            curve.times.push_back(static_cast<float>(k) / (kKeys - 1));
            // w stays well away from 0, so that no blend of two rotations comes near a zero sum.
            curve.values.push_back(rotationW ? 2.0f + 0.5f * value(random) : value(random));
            curve.slopes.push_back(value(random));
        }
        // The loop closes: the last key repeats the first.
        curve.values.back() = curve.values.front();
        curve.slopes.back() = curve.slopes.front();
        for (int k = 0; k + 1 < kKeys; ++k)
        {
            const float dt = curve.times[k + 1] - curve.times[k];
            const float v0 = curve.values[k], v1 = curve.values[k + 1];
            const float m0 = curve.slopes[k] * dt, m1 = curve.slopes[k + 1] * dt;
            // The Hermite segment as a cubic in the time since the key.
            const float a = 2.0f * v0 - 2.0f * v1 + m0 + m1;
            const float b = -3.0f * v0 + 3.0f * v1 - 2.0f * m0 - m1;
            curve.segments.push_back({curve.times[k], a / (dt * dt * dt), b / (dt * dt), m0 / dt, v0});
        }
        clip.curves.push_back(std::move(curve));
    }
    return clip;
}

std::string ChildName(int child)
{
    return "C" + std::to_string(child);
}

std::uint32_t FloatWord(float f)
{
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return w;
}

// The animator's clip: every curve streamed, a key block at each segment start.
AnimationClip* MakeAnimatorClip(const char* name, const ClipCurves& curves)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->SetName(name);
    clip->SetAnimationType(AnimationClip::kGeneric);
    animation::ClipMuscleConstant* muscle = clip->CreateMuscleClip(1);
    memory::Allocator& allocator = clip->GetMuscleClipAllocator();
    auto* data = memory::Construct<animation::Clip>(allocator, 16);
    std::map<float, std::vector<std::pair<int, Segment>>> blocks;
    for (int c = 0; c < kCurves; ++c)
        for (const Segment& s : curves.curves[c].segments)
            blocks[s.start].push_back({c, s});
    std::vector<std::uint32_t> words;
    for (const auto& [start, keys] : blocks)
    {
        words.push_back(FloatWord(start));
        words.push_back(static_cast<std::uint32_t>(keys.size()));
        for (const auto& [c, s] : keys)
            words.insert(words.end(), {static_cast<std::uint32_t>(c), FloatWord(s.c3), FloatWord(s.c2),
                                       FloatWord(s.c1), FloatWord(s.c0)});
    }
    words.push_back(FloatWord(2.0f));
    words.push_back(0);
    auto* stored = memory::ConstructArray<std::uint32_t>(allocator, static_cast<std::uint32_t>(words.size()), 16);
    std::memcpy(stored, words.data(), words.size() * 4);
    data->m_StreamedClip.curveCount = kCurves;
    data->m_StreamedClip.data.m_Size = static_cast<std::uint32_t>(words.size());
    data->m_StreamedClip.data.m_Data.Set(stored);
    muscle->m_Clip.Set(data);
    muscle->m_StartTime = 0.0f;
    muscle->m_StopTime = 1.0f;
    muscle->m_LoopTime = true;
    std::vector<GenericBinding>& names = clip->GetBindingConstant().genericBindings;
    for (int c = 0; c < kChildren; ++c)
        for (std::uint32_t attribute : {1u, 2u})
        {
            GenericBinding binding;
            binding.path = ComputeCRC32(ChildName(c).c_str());
            binding.attribute = attribute;
            binding.classID = Transform::kClassID;
            names.push_back(binding);
        }
    return clip;
}

// The legacy side's clip: the same keys as position and quaternion curves.
AnimationClip* MakeLegacyClip(const char* name, const ClipCurves& curves)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->SetName(name);
    clip->SetWrapMode(kWrapLoop);
    for (int c = 0; c < kChildren; ++c)
    {
        const FloatCurve* f = &curves.curves[c * kFloatsPerChild];
        Vector3Curve position;
        QuaternionCurve rotation;
        position.path = rotation.path = ChildName(c);
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = f[0].times[k];
            position.curve.AddKey(KeyframeTpl<Vector3f>(t, Vector3f(f[0].values[k], f[1].values[k], f[2].values[k]),
                                                        Vector3f(f[0].slopes[k], f[1].slopes[k], f[2].slopes[k]),
                                                        Vector3f(f[0].slopes[k], f[1].slopes[k], f[2].slopes[k])));
            const Quaternionf q(f[3].values[k], f[4].values[k], f[5].values[k], f[6].values[k]);
            const Quaternionf slope(f[3].slopes[k], f[4].slopes[k], f[5].slopes[k], f[6].slopes[k]);
            rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, q, slope, slope));
        }
        clip->GetPositionCurves().push_back(std::move(position));
        clip->GetRotationCurves().push_back(std::move(rotation));
    }
    clip->ClipWasModified(true);
    return clip;
}

// The controller: parameters "Blend" (float) and "Go" (trigger); state "Move" blends leaf 0
// ("Walk") and leaf 1 ("Run") on "Blend" and goes to "Still" (leaf 2, "Walk") on "Go".
AnimatorController* MakeController(AnimationClip& walk, AnimationClip& run)
{
    memory::ChainedAllocator allocator(4096);
    NameTable names;
    const std::uint32_t types[] = {animation::kFloatType, animation::kTriggerType};
    animation::ValueArrayConstant* parameters = animation::CreateValueArrayConstant(types, 2, allocator);
    parameters->m_ValueArray[0].m_ID = AddToTOS(names, "Blend");
    parameters->m_ValueArray[1].m_ID = AddToTOS(names, "Go");
    animation::ValueArray* defaults = animation::CreateValueArray(*parameters, allocator);

    animation::BlendTreeNodeConstant* nodes[3];
    for (auto*& node : nodes)
        node = memory::Construct<animation::BlendTreeNodeConstant>(allocator, memory::kDefaultAlignment);
    nodes[0]->m_BlendType = animation::kBlend1d;
    nodes[0]->m_BlendEventID = parameters->m_ValueArray[0].m_ID;
    auto* children = memory::ConstructArray<std::uint32_t>(allocator, 2, memory::kDefaultAlignment);
    children[0] = 1;
    children[1] = 2;
    nodes[0]->m_ChildIndices.m_Size = 2;
    nodes[0]->m_ChildIndices.m_Data.Set(children);
    auto* blend = memory::Construct<animation::Blend1dDataConstant>(allocator, memory::kDefaultAlignment);
    auto* thresholds = memory::ConstructArray<float>(allocator, 2, memory::kDefaultAlignment);
    thresholds[0] = 0.0f;
    thresholds[1] = 1.0f;
    blend->m_ChildThresholdArray.m_Size = 2;
    blend->m_ChildThresholdArray.m_Data.Set(thresholds);
    nodes[0]->m_Blend1dData.Set(blend);
    for (std::uint32_t leaf = 0; leaf < 2; ++leaf)
    {
        nodes[1 + leaf]->m_ClipID = leaf;
        nodes[1 + leaf]->m_Duration = 1.0f;
    }
    auto* tree = memory::Construct<animation::BlendTreeConstant>(allocator, memory::kDefaultAlignment);
    auto* nodeArray = memory::ConstructArray<kinetra::OffsetPtr<animation::BlendTreeNodeConstant>>(
        allocator, 3, memory::kDefaultAlignment);
    for (std::uint32_t n = 0; n < 3; ++n)
        nodeArray[n].Set(nodes[n]);
    tree->m_NodeArray.m_Size = 3;
    tree->m_NodeArray.m_Data.Set(nodeArray);
    animation::ValueArrayConstant* blendEvents =
        animation::CreateValueArrayConstantOfType(animation::kFloatType, 1, allocator);
    blendEvents->m_ValueArray[0].m_ID = parameters->m_ValueArray[0].m_ID;
    tree->m_BlendEventArrayConstant.Set(blendEvents);
    animation::BlendTreeConstant* still = animation::CreateSingleClipBlendTree(2, allocator);

    auto* transition = memory::Construct<statemachine::TransitionConstant>(allocator, memory::kDefaultAlignment);
    auto* conditionList = memory::ConstructArray<kinetra::OffsetPtr<statemachine::ConditionConstant>>(
        allocator, 1, memory::kDefaultAlignment);
    auto* condition = memory::Construct<statemachine::ConditionConstant>(allocator, memory::kDefaultAlignment);
    condition->m_ConditionMode = statemachine::kConditionIf;
    condition->m_EventID = parameters->m_ValueArray[1].m_ID;
    conditionList[0].Set(condition);
    transition->m_ConditionConstantArray.m_Size = 1;
    transition->m_ConditionConstantArray.m_Data.Set(conditionList);
    transition->m_DestinationState = 1;
    transition->m_TransitionDuration = 0.1f;
    transition->m_ID = AddToTOS(names, "Base.Move -> Base.Still");

    statemachine::StateConstant* states[2] = {
        statemachine::CreateStateConstant(&transition, 1, &tree, 1, AddToTOS(names, "Move"),
                                          AddToTOS(names, "Base.Move"), 0, 1.0f, 0.0f, false, false, false, allocator),
        statemachine::CreateStateConstant(nullptr, 0, &still, 1, AddToTOS(names, "Still"),
                                          AddToTOS(names, "Base.Still"), 0, 1.0f, 0.0f, false, false, false, allocator)};
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 1, allocator);
    controller::LayerConstant* layer = controller::CreateLayerConstant(0, 0, allocator);
    layer->m_Binding = AddToTOS(names, "Base");
    layer->m_DefaultWeight = 1.0f;
    layer->m_BodyMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
    controller::ControllerConstant* constant =
        controller::CreateControllerConstant(1, &layer, 1, &machine, parameters, defaults, allocator);

    auto* asset = CreateObjectFromCode<AnimatorController>(kMemAnimation);
    asset->SetName("Locomotion");
    if (constant == nullptr ||
        !asset->AdoptConstant(*constant, names, {PPtr<AnimationClip>(&walk), PPtr<AnimationClip>(&run), PPtr<AnimationClip>(&walk)}))
        return nullptr;
    return asset;
}

struct Hierarchy
{
    Transform* root = nullptr;
    Transform* children[kChildren] = {};
};

Hierarchy MakeHierarchy(const std::string& name)
{
    Hierarchy h;
    h.root = CreateGameObjectWithComponents(name.c_str(), {"Transform"})->GetTransform();
    for (int c = 0; c < kChildren; ++c)
    {
        h.children[c] = CreateGameObjectWithComponents(ChildName(c).c_str(), {"Transform"})->GetTransform();
        h.children[c]->SetParent(h.root);
    }
    return h;
}

// The blend weight of frame `frame`: sweeps 0 to 1 and back about every 2 s.
float BlendOfFrame(int frame)
{
    return 0.5f + 0.5f * std::sin(0.05f * static_cast<float>(frame));
}

void AdvanceTime()
{
    GetTimeManager().Update();
}

struct AnimatorSide
{
    std::vector<Hierarchy> objects;
    std::vector<Animator*> animators;
    std::uint32_t blendID = ComputeCRC32("Blend");
    int frame = 0;

    explicit AnimatorSide(AnimatorController& controller)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            objects.push_back(MakeHierarchy("Animated" + std::to_string(i)));
            Vorta::GameObject& root = *objects.back().root->GetGameObject();
            auto* animator = static_cast<Animator*>(AddComponentToGameObject(root, Animator::kClassID, nullptr, nullptr));
            // The clips carry no root motion; applying it would set each object's place to where it is.
            animator->SetApplyRootMotion(false);
            animator->SetRuntimeAnimatorController(&controller);
            animators.push_back(animator);
        }
    }
    void Activate(bool on)
    {
        for (Animator* animator : animators)
            animator->SetEnabled(on);
    }
    void Frame()
    {
        const float blend = BlendOfFrame(frame++);
        for (Animator* animator : animators)
            animator->SetFloat(blendID, blend);
        AdvanceTime();
        AnimatorManager::Get()->UpdateFirstPass();
        AnimatorManager::Get()->UpdateSecondPass();
    }
};

struct AnimationSide
{
    std::vector<Hierarchy> objects;
    std::vector<Animation*> animations;
    int frame = 0;

    AnimationSide(AnimationClip& walk, AnimationClip& run)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            objects.push_back(MakeHierarchy("Legacy" + std::to_string(i)));
            Vorta::GameObject& root = *objects.back().root->GetGameObject();
            auto* animation = static_cast<Animation*>(AddComponentToGameObject(root, Animation::kClassID, nullptr, nullptr));
            animation->AddClip(walk, walk.GetName());
            animation->AddClip(run, run.GetName());
            animations.push_back(animation);
        }
    }
    void Activate(bool on)
    {
        for (Animation* animation : animations)
            animation->SetEnabled(on);
    }
    void Frame()
    {
        const float blend = BlendOfFrame(frame++);
        for (Animation* animation : animations)
        {
            animation->Blend("Walk", 1.0f - blend, 0.0f);
            animation->Blend("Run", blend, 0.0f);
        }
        AdvanceTime();
        AnimationManager::Get()->Update();
    }
};

// The hand-written side: per object and clip a cursor per curve.
struct ReferenceSide
{
    struct Object
    {
        Hierarchy h;
        std::vector<std::uint16_t> cursors[2];
    };
    const ClipCurves* clips[2];
    std::vector<Object> objects;
    float normalizedTime = 0.0f;
    float lastClipTime = 0.0f;
    int frame = 0;

    ReferenceSide(const ClipCurves& walk, const ClipCurves& run) : clips{&walk, &run}
    {
        for (int i = 0; i < kObjects; ++i)
        {
            Object object;
            object.h = MakeHierarchy("Reference" + std::to_string(i));
            for (auto& cursors : object.cursors)
                cursors.assign(kCurves, 0);
            objects.push_back(std::move(object));
        }
    }

    static float Sample(const FloatCurve& curve, std::uint16_t& cursor, float time)
    {
        const std::vector<Segment>& s = curve.segments;
        while (cursor + 1u < s.size() && s[cursor + 1u].start <= time)
            ++cursor;
        const Segment& g = s[cursor];
        const float d = time - g.start;
        return ((g.c3 * d + g.c2) * d + g.c1) * d + g.c0;
    }

    void Frame()
    {
        const float blend = BlendOfFrame(frame++);
        AdvanceTime();
        normalizedTime += GetTimeManager().GetDeltaTime();
        const float time = normalizedTime - std::floor(normalizedTime);
        const bool rewound = time < lastClipTime;
        lastClipTime = time;
        const float weights[2] = {1.0f - blend, blend};
        for (Object& object : objects)
        {
            if (rewound)
                for (auto& cursors : object.cursors)
                    std::fill(cursors.begin(), cursors.end(), 0);
            for (int c = 0; c < kChildren; ++c)
            {
                float sum[kFloatsPerChild] = {};
                for (int k = 0; k < 2; ++k)
                {
                    float v[kFloatsPerChild];
                    for (int f = 0; f < kFloatsPerChild; ++f)
                    {
                        const int curve = c * kFloatsPerChild + f;
                        v[f] = Sample(clips[k]->curves[curve], object.cursors[k][curve], time);
                    }
                    const float dot = v[3] * sum[3] + v[4] * sum[4] + v[5] * sum[5] + v[6] * sum[6];
                    const float sign = dot < 0.0f ? -1.0f : 1.0f;
                    for (int f = 0; f < 3; ++f)
                        sum[f] += v[f] * weights[k];
                    for (int f = 3; f < kFloatsPerChild; ++f)
                        sum[f] += v[f] * weights[k] * sign;
                }
                const float length =
                    std::sqrt(sum[3] * sum[3] + sum[4] * sum[4] + sum[5] * sum[5] + sum[6] * sum[6]);
                Transform& child = *object.h.children[c];
                child.SetLocalPositionWithoutNotification(Vector3f(sum[0], sum[1], sum[2]));
                child.SetLocalRotationWithoutNotification(
                    Quaternionf(sum[3] / length, sum[4] / length, sum[5] / length, sum[6] / length));
            }
            object.h.root->NotifyTransformChanged(Transform::kPositionChanged | Transform::kRotationChanged);
        }
    }
};

// The worst difference between two sides' children, position and rotation (q and -q alike).
float WorstDifference(const std::vector<Hierarchy>& a, const std::vector<Hierarchy>& b)
{
    float worst = 0.0f;
    for (size_t i = 0; i < a.size(); ++i)
        for (int c = 0; c < kChildren; ++c)
        {
            const Transform& x = *a[i].children[c];
            const Transform& y = *b[i].children[c];
            const Vector3f dp = x.GetLocalPosition() - y.GetLocalPosition();
            worst = std::max({worst, std::fabs(dp.x), std::fabs(dp.y), std::fabs(dp.z)});
            const Quaternionf p = x.GetLocalRotation(), q = y.GetLocalRotation();
            const float s = Dot(p, q) < 0.0f ? -1.0f : 1.0f;
            worst = std::max({worst, std::fabs(p.x - s * q.x), std::fabs(p.y - s * q.y), std::fabs(p.z - s * q.z),
                              std::fabs(p.w - s * q.w)});
        }
    return worst;
}

template <class Side>
std::vector<Hierarchy> HierarchiesOf(const Side& side)
{
    return side.objects;
}
std::vector<Hierarchy> HierarchiesOf(const ReferenceSide& side)
{
    std::vector<Hierarchy> h;
    for (const ReferenceSide::Object& object : side.objects)
        h.push_back(object.h);
    return h;
}

AnimatorSide* s_Animator = nullptr;
AnimationSide* s_Animation = nullptr;
ReferenceSide* s_Reference = nullptr;

// Only the timed side's components are enabled while it runs, so each manager updates its own.
void Enable(bool animator, bool animation)
{
    s_Animator->Activate(animator);
    s_Animation->Activate(animation);
}

void BM_Animator(benchmark::State& state)
{
    Enable(true, false);
    for (auto _ : state)
        s_Animator->Frame();
}
void BM_Animation(benchmark::State& state)
{
    Enable(false, true);
    for (auto _ : state)
        s_Animation->Frame();
}
void BM_Reference(benchmark::State& state)
{
    Enable(false, false);
    for (auto _ : state)
        s_Reference->Frame();
}
} // namespace

BENCHMARK(BM_Animator)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    bench::StartEngine();
    // The time manager advances by exactly one captured frame of 1/60 s per update.
    TimeManager* timeManager = CreateObjectFromCode<TimeManager>();
    ManagerTable::SetManager(kTimeManagerSlot, timeManager);
    // (Resetting the time clears the capture rate, so it is set after.)
    timeManager->ResetTime();
    timeManager->SetCaptureFramerate(60);
    const ClipCurves walkCurves = MakeCurves(7), runCurves = MakeCurves(11);
    AnimationClip* walk = MakeAnimatorClip("Walk", walkCurves);
    AnimationClip* run = MakeAnimatorClip("Run", runCurves);
    AnimatorController* controller = MakeController(*walk, *run);
    if (controller == nullptr)
    {
        std::fprintf(stderr, "the controller was refused\n");
        return 1;
    }
    s_Animator = new AnimatorSide(*controller);
    s_Animation = new AnimationSide(*MakeLegacyClip("Walk", walkCurves), *MakeLegacyClip("Run", runCurves));
    s_Reference = new ReferenceSide(walkCurves, runCurves);
    // Each side's own 120 frames; all three start from time 0 and see the same weights.
    Enable(true, false);
    for (int frame = 0; frame < 120; ++frame)
        s_Animator->Frame();
    Enable(false, true);
    for (int frame = 0; frame < 120; ++frame)
        s_Animation->Frame();
    Enable(false, false);
    for (int frame = 0; frame < 120; ++frame)
        s_Reference->Frame();
    const float animatorError = WorstDifference(HierarchiesOf(*s_Animator), HierarchiesOf(*s_Reference));
    const float animationError = WorstDifference(HierarchiesOf(*s_Animation), HierarchiesOf(*s_Reference));
    std::printf("objects: %d of %d animated children, 2 clips of %d curves of %d segments; worst difference from "
                "the reference after 120 frames: animator %g, animation %g\n",
                kObjects, kChildren, kCurves, kKeys - 1, animatorError, animationError);
    if (!(animatorError <= kTolerance) || !(animationError <= kTolerance))
    {
        std::fprintf(stderr, "the sides disagree after 120 frames (tolerance %g)\n", kTolerance);
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    // The third pair is not a goal: it shows how far the hand-written loop over the scalar curves
    // itself stands from the legacy component's vector curves, the floor of the second pair.
    bench::RatioReporter reporter({{"BM_Animator", "BM_Reference", 1.5},
                                   {"BM_Animator", "BM_Animation", 1.2},
                                   {"BM_Reference", "BM_Animation", 0}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
