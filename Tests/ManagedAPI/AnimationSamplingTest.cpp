// Legacy animation sampled in the real player loop on 1/60 s frames, against an independent
// Python model (Tests/Runtime/Animation/Reference/sampling_model.py): six clips of position,
// rotation, scale and material curves on one child (stepped segments and held ends among them;
// wrap modes default, once, loop, ping-pong and clamp forever), played, cross-faded, blended in
// two layers, added on top and queued; every frame's transform and material value is written out
// with the clips and the calls, and the model, driven by the same calls at the same game times,
// must give the same values within its stated tolerance.

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Scene/MeshRenderer.h"
#include "Runtime/Shading/Material.h"
#include "Tests/Support/BuildPaths.h"
#include "Tests/Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr float kStep = std::numeric_limits<float>::infinity();
constexpr int kFrames = 200;

struct Vector3Key
{
    float time;
    Vector3f value, in, out;
};
struct RotationKey
{
    float time;
    Quaternionf value, in, out;
};
struct FloatKey
{
    float time, value, in, out;
};

struct ClipDescription
{
    const char* name;
    int wrapMode;
    int layer;
    int blendMode;
    std::vector<Vector3Key> position;
    std::vector<RotationKey> rotation;
    std::vector<Vector3Key> scale;
    std::vector<FloatKey> glow;
};

// A call made between two frames: after frame `after` (0: before the first).
struct Call
{
    int after;
    const char* op;
    const char* name;
    float fade;
    float weight;
    int mode;
    int queueMode;
};

Quaternionf AboutAxis(float x, float y, float z, float degrees)
{
    const float half = degrees * 3.14159265F / 360.0F;
    const float s = std::sin(half);
    return Quaternionf(x * s, y * s, z * s, std::cos(half));
}

const Quaternionf kZero(0, 0, 0, 0);

// Walk and Run share layer 0 and cross-fade; Run's rotations lie in the other hemisphere from
// Walk's, so that the sign rule decides their blend. Walk's scale keys end and Run's material
// keys start inside their clips' ranges, whose other curves span them: their ends are held. Wave plays in layer 1 over them; Nod adds
// to everything; Hold (default wrap) fades itself out before its end; Jump is queued behind it.
std::vector<ClipDescription> Clips()
{
    const Quaternionf walkTurn = AboutAxis(0, 0, 1, 40);
    const Quaternionf runA = -AboutAxis(0, 0, 1, 100), runB = -AboutAxis(0, 0, 1, 130);
    return {
        {"Walk", 2, 0, 0,
         {{0.0F, {0, 0, 0}, {0, 0, 0}, {2, 0.5F, 0}},
          {0.4F, {1.5F, 0.3F, -0.2F}, {1, 0, 0}, {1, kStep, 0}},
          {1.07F, {0, 0, 0}, {-1, 0, 0}, {0, 0, 0}}},
         {{0.0F, Quaternionf::identity(), kZero, kZero}, {0.4F, walkTurn, kZero, kZero}, {1.07F, Quaternionf::identity(), kZero, kZero}},
         {{0.0F, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {0.5F, {1.2F, 0.9F, 1}, {0, 0, 0}, {0, 0, 0}}, {0.8F, {1.1F, 1.05F, 1}, {0, 0, 0}, {0, 0, 0}}},
         {{0.0F, 0, 0, 1}, {0.4F, 0.8F, 0, kStep}, {0.7F, 0.2F, 0, 0}, {1.07F, 0, -0.5F, 0}}},
        {"Run", 2, 0, 0,
         {{0.0F, {2, 0, 0}, {0, 0, 0}, {3, 0, 0}}, {0.35F, {3.1F, 0.4F, 0.1F}, {0, 0, 0}, {0, 0, 0}}, {0.83F, {2, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
         {{0.0F, runA, kZero, kZero}, {0.35F, runB, kZero, kZero}, {0.83F, runA, kZero, kZero}},
         {{0.0F, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {0.83F, {0.8F, 1.3F, 1}, {0, 0, 0}, {0, 0, 0}}},
         {{0.1F, 1, 0, 0}, {0.3F, 0.5F, 0, 0}, {0.7F, 1, 0, 0}}},
        {"Wave", 4, 1, 0,
         {{0.0F, {0.5F, 2.0F, 0.3F}, {0, 0, 0}, {0, 1, 0}}, {0.61F, {0.5F, 2.4F, 0.1F}, {0, 0, 0}, {0, 0, 0}}},
         {{0.0F, AboutAxis(1, 0, 0, 10), kZero, kZero}, {0.61F, AboutAxis(1, 0, 0, 70), kZero, kZero}},
         {},
         {}},
        {"Nod", 8, 2, 1,
         {{0.0F, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0.47F, {0, 0.5F, 0.2F}, {0, 0, 0}, {0, 0, 0}}},
         {{0.0F, Quaternionf::identity(), kZero, kZero}, {0.47F, AboutAxis(0, 1, 0, 25), kZero, kZero}},
         {{0.0F, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {0.47F, {1.1F, 1.1F, 1.1F}, {0, 0, 0}, {0, 0, 0}}},
         {}},
        {"Hold", 0, 0, 0,
         {{0.0F, {-1, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0.5583F, {-1.5F, 0.5F, 0}, {0, 0, 0}, {0, 0, 0}}},
         {{0.0F, AboutAxis(0, 0, 1, -20), kZero, kZero}, {0.5583F, AboutAxis(0, 0, 1, -60), kZero, kZero}},
         {{0.0F, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {0.5583F, {0.7F, 0.7F, 0.7F}, {0, 0, 0}, {0, 0, 0}}},
         {}},
        {"Jump", 1, 0, 0,
         {{0.0F, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0.2F, {0, 1.2F, 0}, {0, 0, 0}, {kStep, kStep, kStep}}, {0.44F, {0, 0.4F, 0}, {0, 0, 0}, {0, 0, 0}}},
         {{0.0F, Quaternionf::identity(), kZero, kZero}, {0.44F, AboutAxis(0, 1, 0, 90), kZero, kZero}},
         {},
         {{0.0F, 0.3F, 0, 0}, {0.44F, 0.9F, 0, 0}}},
    };
}

const Call kCalls[] = {
    {0, "play", "Walk", 0, 0, 0, 0},
    {25, "crossfade", "Run", 0.31F, 0, 0, 0},
    {50, "blend", "Wave", 0.23F, 0.6F, 0, 0},
    {70, "blend", "Nod", 0, 0.5F, 0, 0},
    {95, "crossfade", "Hold", 0.27F, 0, 0, 0},
    {100, "queue", "Jump", 0, 0, 0, 0},
    {170, "stop", "Wave", 0, 0, 0, 0},
    {180, "play", "Walk", 0, 0, 4, 0},
};

std::string Number(float value)
{
    if (std::isinf(value))
        return value > 0 ? "\"inf\"" : "\"-inf\"";
    char text[32];
    std::snprintf(text, sizeof(text), "%.9g", value);
    return text;
}

std::string Numbers(std::initializer_list<float> values)
{
    std::string out = "[";
    for (float value : values)
        out += (out.size() > 1 ? "," : "") + Number(value);
    return out + "]";
}

std::string Of(const Vector3f& v)
{
    return Numbers({v.x, v.y, v.z});
}

std::string Of(const Quaternionf& q)
{
    return Numbers({q.x, q.y, q.z, q.w});
}

template <typename Key>
std::string KeysOf(const std::vector<Key>& keys)
{
    std::string out = "[";
    for (const Key& key : keys)
        out += std::string(out.size() > 1 ? "," : "") + "[" + Number(key.time) + "," + Of(key.value) + "," + Of(key.in) + "," +
               Of(key.out) + "]";
    return out + "]";
}

std::string KeysOf(const std::vector<FloatKey>& keys)
{
    std::string out = "[";
    for (const FloatKey& key : keys)
        out += std::string(out.size() > 1 ? "," : "") + Numbers({key.time, key.value, key.in, key.out});
    return out + "]";
}

// Appends a curve on the child of the keys, when there are any.
template <typename Records, typename Key>
void AddArmCurve(Records& records, const std::vector<Key>& keys)
{
    if (keys.empty())
        return;
    typename Records::value_type record;
    record.path = "Arm";
    for (const Key& key : keys)
        record.curve.AddKey({key.time, key.value, key.in, key.out});
    records.push_back(std::move(record));
}

AnimationClip* MakeClip(const ClipDescription& described)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->Reset();
    clip->AwakeAfterLoad(0);
    clip->SetName(described.name);
    clip->SetWrapMode(described.wrapMode);
    AddArmCurve(clip->GetPositionCurves(), described.position);
    AddArmCurve(clip->GetRotationCurves(), described.rotation);
    AddArmCurve(clip->GetScaleCurves(), described.scale);
    clip->ClipWasModified(true);
    if (!described.glow.empty())
    {
        AnimationCurve glow;
        for (const FloatKey& key : described.glow)
            glow.AddKey(Keyframe(key.time, key.value, key.in, key.out));
        clip->SetCurve("Arm", Material::kClassID, 0, "_Glow", &glow);
    }
    return clip;
}

void MakeCall(Animation& animation, const Call& call)
{
    const std::string op = call.op;
    if (op == "play")
        animation.Play(call.name, call.mode);
    else if (op == "crossfade")
        animation.CrossFade(call.name, call.fade, call.mode);
    else if (op == "blend")
        animation.Blend(call.name, call.weight, call.fade);
    else if (op == "queue")
        animation.QueueCrossFade(call.name, call.fade, call.queueMode, call.mode);
    else if (op == "stop")
        animation.Stop(call.name);
    else
        ADD_FAILURE() << "no such call " << op;
}

TEST(AnimationSamplingTest, PlayerLoopFramesMatchTheIndependentModel)
{
    TimeManager& time = GetTimeManager();
    const int savedRate = time.GetCaptureFramerate();
    time.SetCaptureFramerate(60);

    Vorta::GameObject& root = *CreateGameObjectWithComponents("Sampled", {"Transform"});
    Vorta::GameObject& arm = *CreateGameObjectWithComponents("Arm", {"Transform", "MeshRenderer"});
    arm.GetTransform()->SetParent(root.GetTransform());
    arm.GetTransform()->SetLocalPosition(Vector3f(0.25F, -0.5F, 1));
    Material* material = Material::CreateMaterial(nullptr, 0);
    const FastPropertyName glowName("_Glow");
    material->SetFloat(glowName, 0.125F);
    auto* renderer = arm.GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    auto* animation = static_cast<Animation*>(AddComponentByClassName(root, "Animation", nullptr));
    ASSERT_NE(animation, nullptr);

    const std::vector<ClipDescription> descriptions = Clips();
    std::vector<AnimationClip*> clips;
    std::ostringstream out;
    out << "{\"frameRate\":60,\"initial\":{\"pos\":" << Of(arm.GetTransform()->GetLocalPosition())
        << ",\"rot\":" << Of(arm.GetTransform()->GetLocalRotation()) << ",\"scale\":" << Of(arm.GetTransform()->GetLocalScale())
        << ",\"glow\":" << Number(material->GetFloat(glowName)) << "},\"clips\":[";
    for (size_t i = 0; i < descriptions.size(); ++i)
    {
        const ClipDescription& described = descriptions[i];
        clips.push_back(MakeClip(described));
        animation->AddClip(*clips.back(), described.name);
        AnimationState* state = animation->GetState(described.name);
        ASSERT_NE(state, nullptr) << described.name;
        state->SetLayer(described.layer);
        state->SetBlendMode(described.blendMode);
        out << (i ? "," : "") << "{\"name\":\"" << described.name << "\",\"wrapMode\":" << described.wrapMode << ",\"layer\":" << described.layer
            << ",\"blendMode\":" << described.blendMode << ",\"position\":" << KeysOf(described.position)
            << ",\"rotation\":" << KeysOf(described.rotation) << ",\"scale\":" << KeysOf(described.scale) << ",\"glow\":" << KeysOf(described.glow)
            << "}";
    }
    out << "],\"calls\":[";
    for (size_t i = 0; i < std::size(kCalls); ++i)
    {
        const Call& call = kCalls[i];
        out << (i ? "," : "") << "{\"after\":" << call.after << ",\"op\":\"" << call.op << "\",\"name\":\"" << call.name
            << "\",\"fade\":" << Number(call.fade) << ",\"weight\":" << Number(call.weight) << ",\"mode\":" << call.mode
            << ",\"queueMode\":" << call.queueMode << "}";
    }
    out << "],\"start\":" << std::setprecision(17) << time.GetCurTime() << ",\"frames\":[";

    size_t next = 0;
    for (int frame = 0; frame <= kFrames; ++frame)
    {
        for (; next < std::size(kCalls) && kCalls[next].after == frame; ++next)
            MakeCall(*animation, kCalls[next]);
        if (frame == kFrames)
            break;
        PlayerLoop();
        Transform& t = *arm.GetTransform();
        Material* drawn = renderer->GetMaterialCount() > 0 ? PPtr<Material>(renderer->GetMaterialInstanceID(0)).Deref() : nullptr;
        out << (frame ? "," : "") << "{\"t\":" << std::setprecision(17) << time.GetCurTime() << ",\"pos\":" << Of(t.GetLocalPosition())
            << ",\"rot\":" << Of(t.GetLocalRotation()) << ",\"scale\":" << Of(t.GetLocalScale())
            << ",\"glow\":" << Number(drawn != nullptr ? drawn->GetFloat(glowName) : std::nanf("")) << ",\"states\":"
            << animation->GetStates().size() << "}";
    }
    out << "]}";
    EXPECT_EQ(next, std::size(kCalls));
    EXPECT_NE(renderer->GetMaterialInstanceID(0), material->GetInstanceID()) << "the curves write the renderer's own copy";
    EXPECT_EQ(material->GetFloat(glowName), 0.125F) << "the shared material is unchanged";

    TemporaryFolder folder;
    std::ofstream(folder / "frames.json") << out.str();
    const std::string command = std::string("/usr/bin/python3 ") + ContentFolder() +
                                "/../Tests/Runtime/Animation/Reference/sampling_model.py " + (folder / "frames.json");
    EXPECT_EQ(std::system(command.c_str()), 0) << command;

    time.SetCaptureFramerate(savedRate);
    DestroyGameObjectHierarchy(root);
    for (AnimationClip* clip : clips)
        DestroyObjectNow(clip);
    DestroyObjectNow(material);
}
} // namespace
