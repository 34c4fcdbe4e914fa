// 1,000 objects of four transforms (a root and a chain of three children), each with an Animation
// playing one looping clip of position, rotation and scale curves on all four (12 curves of 8
// keys): one iteration advances the time by 1/60 s and runs the animation manager's frame update.
// The reference is a loop doing the same work directly: advance and loop-wrap a double time, look
// each target up by instance ID as sampling does, evaluate the same curves with a cached segment,
// normalise rotations as the blend does, write local position, rotation and scale (scale kind
// recalculated), and notify each top-most animated transform with the same change mask.
// Before timing, 120 frames of both must leave bitwise-equal transforms (the program stops with
// status 1 otherwise).
//
// The second pair gives each object two states in one layer at weight 0.5 each (Blend with no
// fade), so the weights stay fixed; the reference does the same weighted sums, sign rule and
// normalisation.
//
//   BenchAnimationUpdate --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
//
// Pin it to one core (taskset -c N); ratios and their spread are printed after the table.
#include "Bench/Support/EngineStart.h"
#include "Bench/Support/RatioReport.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/ManagerTable.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/TimeManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr int kObjects = 1000;
constexpr int kTransforms = 4;
constexpr int kKeys = 8;
constexpr double kFrame = 1.0 / 60.0;
const char* const kPaths[kTransforms] = {"", "A", "A/B", "A/B/C"};

// One clip per variant: keys at 0, 1/7 .. 1 s of seeded values and slopes.
AnimationClip* MakeClip(const char* name, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->SetName(name);
    clip->SetWrapMode(kWrapLoop);
    for (const char* path : kPaths)
    {
        QuaternionCurve rotation;
        Vector3Curve position, scale;
        rotation.path = position.path = scale.path = path;
        for (int k = 0; k < kKeys; ++k)
        {
            const float t = static_cast<float>(k) / (kKeys - 1);
            Quaternionf q(value(random), value(random), value(random), value(random));
            const float length = Magnitude(q);
            q = Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
            rotation.curve.AddKey(KeyframeTpl<Quaternionf>(t, q, q * 0.1f, q * 0.1f));
            const Vector3f p(value(random), value(random), value(random));
            position.curve.AddKey(KeyframeTpl<Vector3f>(t, p, p, p));
            const Vector3f s(1.0f + 0.5f * value(random), 1.0f, 1.0f + 0.5f * value(random));
            scale.curve.AddKey(KeyframeTpl<Vector3f>(t, s, Vector3f::zero, Vector3f::zero));
        }
        clip->GetRotationCurves().push_back(std::move(rotation));
        clip->GetPositionCurves().push_back(std::move(position));
        clip->GetScaleCurves().push_back(std::move(scale));
    }
    clip->ClipWasModified(true);
    return clip;
}

struct Hierarchy
{
    Transform* transforms[kTransforms];
    int ids[kTransforms];
};

Hierarchy MakeHierarchy(const std::string& name)
{
    Hierarchy h{};
    const char* names[kTransforms] = {"Root", "A", "B", "C"};
    for (int i = 0; i < kTransforms; ++i)
    {
        Vorta::GameObject* gameObject = CreateGameObjectWithComponents(i == 0 ? name.c_str() : names[i], {"Transform"});
        h.transforms[i] = gameObject->GetTransform();
        h.ids[i] = h.transforms[i]->GetInstanceID();
        if (i > 0)
            h.transforms[i]->SetParent(h.transforms[i - 1]);
    }
    return h;
}

// The engine side: components playing the clips, updated by the animation manager.
struct EngineSide
{
    std::vector<Hierarchy> objects;

    EngineSide(AnimationClip& first, AnimationClip* second)
    {
        for (int i = 0; i < kObjects; ++i)
        {
            objects.push_back(MakeHierarchy("Engine" + std::to_string(i)));
            Vorta::GameObject* root = objects.back().transforms[0]->GetGameObject();
            auto* animation = static_cast<Animation*>(AddComponentToGameObject(*root, Animation::kClassID, nullptr, nullptr));
            animation->AddClip(first, first.GetName());
            if (second == nullptr)
                animation->Play(first.GetName(), 0);
            else
            {
                animation->AddClip(*second, second->GetName());
                animation->Blend(first.GetName(), 0.5f, 0.0f);
                animation->Blend(second->GetName(), 0.5f, 0.0f);
            }
        }
    }
    // Only this side's components are linked into the manager while it runs.
    void Activate(bool on)
    {
        for (Hierarchy& h : objects)
            h.transforms[0]->GetGameObject()->GetComponent<Animation>()->SetEnabled(on);
    }
    // The time manager advances by one captured frame, then the manager updates.
    void Frame()
    {
        GetTimeManager().Update();
        AnimationManager::Get()->Update();
    }
};

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    const float length = std::sqrt(Dot(q, q));
    if (length < 1e-5f)
        return Quaternionf(0, 0, 0, 1);
    return Quaternionf(q.x / length, q.y / length, q.z / length, q.w / length);
}

// The hand-written side: its own copies of the curves (with their own caches) per object.
struct HandSide
{
    struct Object
    {
        Hierarchy h;
        std::vector<AnimationCurveQuaternion> rotations[2];
        std::vector<AnimationCurveVector3> positions[2], scales[2];
    };
    std::vector<Object> objects;
    int clips;
    double time = 0.0;
    // The states' own clocks, advanced as a state advances: float steps summed in double, wrapped
    // in double once a step passes the clip's end.
    double lastGlobal = 0.0;
    double stateTime = 0.0;
    float wrapped = 0.0f;

    HandSide(AnimationClip& first, AnimationClip* second) : clips(second != nullptr ? 2 : 1)
    {
        AnimationClip* sources[2] = {&first, second};
        for (int i = 0; i < kObjects; ++i)
        {
            Object object;
            object.h = MakeHierarchy("Hand" + std::to_string(i));
            for (int c = 0; c < clips; ++c)
                for (int t = 0; t < kTransforms; ++t)
                {
                    object.rotations[c].emplace_back().Assign(sources[c]->GetRotationCurves()[t].curve);
                    object.positions[c].emplace_back().Assign(sources[c]->GetPositionCurves()[t].curve);
                    object.scales[c].emplace_back().Assign(sources[c]->GetScaleCurves()[t].curve);
                }
            objects.push_back(std::move(object));
        }
    }

    void Frame() { Frame(time + kFrame); }
    void Frame(double now)
    {
        time = now;
        const float delta = static_cast<float>(time - lastGlobal);
        lastGlobal = time;
        stateTime += delta;
        const float u = wrapped + delta;
        wrapped = u >= 1.0f ? static_cast<float>(0.0 + (stateTime - 1.0f * std::floor(stateTime / 1.0f))) : u;
        const float weight = clips == 2 ? 0.5f : 1.0f;
        for (Object& object : objects)
        {
            for (int t = 0; t < kTransforms; ++t)
            {
                auto* transform = ObjectCast<Transform>(::Object::FindLoaded(object.h.ids[t]));
                Quaternionf rotation(0, 0, 0, 0);
                Vector3f position = Vector3f::zero, scale = Vector3f::zero;
                // The engine blends its states in their sort order: "Wave" before "Walk".
                for (int c = clips - 1; c >= 0; --c)
                {
                    const Quaternionf q = object.rotations[c][t].SampleClamped(wrapped);
                    rotation = rotation + q * (weight * (Dot(q, rotation) >= 0.0f ? 1.0f : -1.0f));
                    position = position + object.positions[c][t].SampleClamped(wrapped) * weight;
                    scale = scale + object.scales[c][t].SampleClamped(wrapped) * weight;
                }
                transform->SetLocalRotationWithoutNotification(NormalizeOrIdentity(rotation));
                transform->SetLocalPositionWithoutNotification(position);
                transform->SetLocalScaleWithoutNotification(scale);
            }
            object.h.transforms[0]->NotifyTransformChanged(Transform::kPositionChanged | Transform::kRotationChanged |
                                                            Transform::kScaleChanged);
        }
    }
};

bool SameTransforms(const std::vector<Hierarchy>& engine, const std::vector<HandSide::Object>& hand)
{
    for (size_t i = 0; i < engine.size(); ++i)
        for (int t = 0; t < kTransforms; ++t)
        {
            const Transform& a = *engine[i].transforms[t];
            const Transform& b = *hand[i].h.transforms[t];
            if (std::memcmp(&a.GetLocalPosition(), &b.GetLocalPosition(), sizeof(Vector3f)) != 0 ||
                std::memcmp(&a.GetLocalRotation(), &b.GetLocalRotation(), sizeof(Quaternionf)) != 0 ||
                std::memcmp(&a.GetLocalScale(), &b.GetLocalScale(), sizeof(Vector3f)) != 0)
            {
                std::fprintf(stderr, "object %zu transform %d differs\n", i, t);
                return false;
            }
        }
    return true;
}

EngineSide* s_Engine[2] = {};
HandSide* s_Hand[2] = {};

void ActivateEngineSide(int variant)
{
    s_Engine[1 - variant]->Activate(false);
    s_Engine[variant]->Activate(true);
}

void BM_Engine(benchmark::State& state)
{
    ActivateEngineSide(static_cast<int>(state.range(0)));
    EngineSide& side = *s_Engine[state.range(0)];
    for (auto _ : state)
        side.Frame();
}
void BM_Reference(benchmark::State& state)
{
    HandSide& side = *s_Hand[state.range(0)];
    for (auto _ : state)
        side.Frame();
}
} // namespace

BENCHMARK(BM_Engine)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    bench::StartEngine();
    // The time manager advances by exactly one captured frame of 1/60 s per update.
    TimeManager* timeManager = CreateObjectFromCode<TimeManager>();
    ManagerTable::SetManager(kTimeManagerSlot, timeManager);
    timeManager->SetCaptureFramerate(60);
    timeManager->ResetTime();
    AnimationClip* first = MakeClip("Walk", 7);
    AnimationClip* second = MakeClip("Wave", 11);
    for (int variant = 0; variant < 2; ++variant)
    {
        s_Engine[variant] = new EngineSide(*first, variant == 1 ? second : nullptr);
        s_Hand[variant] = new HandSide(*first, variant == 1 ? second : nullptr);
    }
    for (int variant = 0; variant < 2; ++variant)
    {
        ActivateEngineSide(variant);
        for (int frame = 0; frame < 120; ++frame)
        {
            s_Engine[variant]->Frame();
            s_Hand[variant]->Frame(GetTimeManager().GetCurTime());
        }
    }
    for (int variant = 0; variant < 2; ++variant)
        if (!SameTransforms(s_Engine[variant]->objects, s_Hand[variant]->objects))
        {
            std::fprintf(stderr, "variant %d: the engine and the reference disagree after 120 frames\n", variant);
            return 1;
        }
    std::printf("objects: %d of %d transforms, %d curves of %d keys each\n", kObjects, kTransforms, 3 * kTransforms, kKeys);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter({{"BM_Engine/0", "BM_Reference/0", 1.3}, {"BM_Engine/1", "BM_Reference/1", 1.3}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
