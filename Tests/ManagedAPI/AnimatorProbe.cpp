// What the managed animator tests ask of the engine beyond the API: a controller asset built in
// code whose parameters, states, layer and transition carry real names, its clips, and the
// humanoid test rig with its avatar.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/kinetra/ChainedAllocator.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/Human.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Tests/Runtime/Animator/ControllerAssetFixture.h"
#include "Tests/Runtime/Animator/HumanoidRigFixture.h"

#include <mono/metadata/loader.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace kinetra;

// A generic clip of that name moving "Child" along x from 0 to `distance` over its one second;
// with an event name, that function is called at 0.05 s. The event goes in first: a change of the
// clip afterwards would drop the muscle data made here.
AnimationClip* MakeClip(const char* name, float distance, bool loop, const std::string& eventName = {},
                        std::uint32_t drivenParameter = 0)
{
    auto* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    clip->SetName(name);
    if (!eventName.empty())
    {
        AnimationEvent event;
        event.time = 0.05f;
        event.functionName = eventName;
        clip->AddEvent(event);
    }
    controller_asset_fixture::MakeMovingClip(*clip, "Child", distance, loop, drivenParameter, 0.5f);
    return clip;
}

// Parameters "Speed" (float), "Count" (int), "Grounded" (bool), "Jump" (trigger) and "Lean" (float,
// held at 0.5 by a curve of "Walk"); layer "Base"
// playing "Idle" (looping clip "Walk", tag "Calm", the default) and "Run" (clip "Pose"); "Jump"
// takes Idle to Run in 0.25 s by the transition "Go". The names are in the asset's table. With an
// event name, "Walk" calls that function at 0.05 s.
MonoObject* AnimatorProbe_MakeController(MonoString* walkEvent)
{
    memory::ChainedAllocator a(65536);
    NameTable names;
    const auto id = [&](const char* name) { return AddToTOS(names, name); };
    const std::uint32_t types[] = {animation::kFloatType, animation::kIntType, animation::kBoolType,
                                   animation::kTriggerType, animation::kFloatType};
    animation::ValueArrayConstant* parameters = animation::CreateValueArrayConstant(types, 5, a);
    const char* parameterNames[] = {"Speed", "Count", "Grounded", "Jump", "Lean"};
    for (std::uint32_t i = 0; i < 5; ++i)
        parameters->m_ValueArray[i].m_ID = id(parameterNames[i]);
    animation::ValueArray* defaults = animation::CreateValueArray(*parameters, a);

    auto* go = memory::Construct<statemachine::TransitionConstant>(a, 16);
    go->m_DestinationState = 1;
    go->m_TransitionDuration = 0.25f;
    go->m_ID = id("Base.Idle -> Base.Run");
    go->m_UserID = id("Go");
    auto* conditions = memory::ConstructArray<OffsetPtr<statemachine::ConditionConstant>>(a, 1, 16);
    auto* jump = memory::Construct<statemachine::ConditionConstant>(a, 16);
    *jump = {statemachine::kConditionIf, id("Jump"), 0.0f, 0.0f};
    conditions[0].Set(jump);
    go->m_ConditionConstantArray.m_Size = 1;
    go->m_ConditionConstantArray.m_Data.Set(conditions);

    animation::BlendTreeConstant* idleTree = animation::CreateSingleClipBlendTree(0, a);
    animation::BlendTreeConstant* runTree = animation::CreateSingleClipBlendTree(1, a);
    statemachine::StateConstant* states[2] = {
        statemachine::CreateStateConstant(&go, 1, &idleTree, 1, id("Idle"), id("Base.Idle"), id("Calm"), 1.0f, 0.0f,
                                          false, true, false, a),
        statemachine::CreateStateConstant(nullptr, 0, &runTree, 1, id("Run"), id("Base.Run"), 0, 1.0f, 0.0f, false,
                                          false, false, a)};
    statemachine::StateMachineConstant* machine = statemachine::CreateStateMachineConstant(states, 2, 0, nullptr, 0, 1, a);
    controller::LayerConstant* layer = controller::CreateLayerConstant(0, 0, a);
    layer->m_Binding = id("Base");
    layer->m_DefaultWeight = 1.0f;
    layer->m_IKPass = true;
    controller::ControllerConstant* constant =
        controller::CreateControllerConstant(1, &layer, 1, &machine, parameters, defaults, a);

    auto* asset = CreateObjectFromCode<AnimatorController>(kMemAnimation);
    asset->SetName("Hero");
    const std::vector<PPtr<AnimationClip>> clips = {PPtr<AnimationClip>(MakeClip(
                                                        "Walk", 1.0f, true, walkEvent != nullptr ? ScriptingStringToUTF8(walkEvent) : std::string(),
                                                        ComputeCRC32("Lean"))),
                                                    PPtr<AnimationClip>(MakeClip("Pose", 2.0f, false))};
    if (!asset->AdoptConstant(*constant, names, clips))
        return nullptr;
    return GetManagedWrapperForObject(asset);
}

// A clip of that name for an override, moving "Child" three units.
MonoObject* AnimatorProbe_MakeClip(MonoString* name)
{
    return GetManagedWrapperForObject(MakeClip(ScriptingStringToUTF8(name).c_str(), 3.0f, true));
}

// The humanoid test rig's hierarchy under a game object "Rig" (returned); its avatar, built from
// it, goes into `avatar`.
MonoObject* AnimatorProbe_MakeHumanoid(MonoObject** avatarOut)
{
    std::map<std::string, Transform*> joints;
    for (const RigJoint& joint : kHumanoidRig)
    {
        Transform& transform = *CreateGameObjectWithComponents(joint.name, {"Transform"})->GetTransform();
        if (joint.parent != nullptr)
            transform.SetParent(joints.at(joint.parent), 0);
        transform.SetLocalPosition(joint.position);
        joints.emplace(joint.name, &transform);
    }
    HumanDescription description;
    for (const RigJoint& joint : kHumanoidRig)
    {
        if (joint.humanName != nullptr)
            description.m_Human.push_back({joint.name, joint.humanName, {}});
        description.m_Skeleton.push_back({joint.name, joint.position, Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)});
    }
    Vorta::GameObject& rig = *joints.at("Rig")->GetGameObject();
    auto* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    const std::string error = AvatarBuilder::BuildAvatar(*avatar, rig, description, AvatarBuilder::kHuman);
    *avatarOut = error.empty() ? GetManagedWrapperForObject(avatar) : nullptr;
    return GetManagedWrapperForObject(&rig);
}

// Both passes over the given animators in one list, as the frame runs its animators.
void AnimatorProbe_StepAnimators(MonoArray* animators, float deltaTime)
{
    std::vector<Animator*> list;
    for (size_t i = 0; i < GetScriptingArrayLength(animators); ++i)
    {
        MonoObject* element = *static_cast<MonoObject**>(GetScriptingArrayElementAddress(animators, i, sizeof(MonoObject*)));
        if (Animator* animator = ScriptingObjectToNative<Animator>(&element))
            list.push_back(animator);
    }
    AnimatorManager::UpdateAnimatorList(list.data(), list.size(), deltaTime, true, true);
}

// The look-at weights the animator keeps for its next IK pass: clamp, body, head, eyes; zero
// without a humanoid pose.
void AnimatorProbe_GetLookAtWeights(MonoObject* animatorObject, float* out)
{
    Animator* animator = ScriptingObjectToNative<Animator>(&animatorObject);
    const AnimatorRuntimeSet* set = animator != nullptr ? &animator->GetRuntimeSet() : nullptr;
    const human::HumanPose* pose =
        set != nullptr && set->m_AvatarOutput != nullptr ? set->m_AvatarOutput->m_HumanPoseOutput : nullptr;
    const math::float4 w = pose != nullptr ? pose->m_LookAtWeight : math::float4{0, 0, 0, 0};
    out[0] = w.x;
    out[1] = w.y;
    out[2] = w.z;
    out[3] = w.w;
}
} // namespace

void RegisterAnimatorProbeInternalCalls()
{
    mono_add_internal_call("VortaEngineTests.AnimatorProbe::MakeController",
                           reinterpret_cast<const void*>(&AnimatorProbe_MakeController));
    mono_add_internal_call("VortaEngineTests.AnimatorProbe::MakeClip", reinterpret_cast<const void*>(&AnimatorProbe_MakeClip));
    mono_add_internal_call("VortaEngineTests.AnimatorProbe::MakeHumanoid",
                           reinterpret_cast<const void*>(&AnimatorProbe_MakeHumanoid));
    mono_add_internal_call("VortaEngineTests.AnimatorProbe::GetLookAtWeights",
                           reinterpret_cast<const void*>(&AnimatorProbe_GetLookAtWeights));
    mono_add_internal_call("VortaEngineTests.AnimatorProbe::StepAnimators",
                           reinterpret_cast<const void*>(&AnimatorProbe_StepAnimators));
}
