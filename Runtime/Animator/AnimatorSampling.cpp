#include "Runtime/Animator/AnimatorSampling.h"

#include "Runtime/Animation/AnimationBinder.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimationSetBindings.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorGenericBindings.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/kinetra/AvatarConstant.h"
#include "Runtime/Animator/kinetra/BlendTree.h"
#include "Runtime/Animator/kinetra/ClipEvaluation.h"
#include "Runtime/Animator/kinetra/ClipMuscle.h"
#include "Runtime/Animator/kinetra/ClipMuscleEvaluation.h"
#include "Runtime/Animator/kinetra/ControllerConstant.h"
#include "Runtime/Animator/kinetra/ControllerEvaluation.h"
#include "Runtime/Animator/kinetra/HumanPoseOperations.h"
#include "Runtime/Animator/kinetra/HumanPoseToSkeleton.h"
#include "Runtime/Animator/kinetra/StateMachine.h"
#include "Runtime/Animator/kinetra/ValueArray.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Transform.h"

using namespace kinetra;

namespace
{
// A controller of one layer whose one state, named `clipID`, plays the first clip of its list.
controller::ControllerConstant* CreateOneStateController(std::uint32_t clipID, memory::Allocator& allocator)
{
    animation::BlendTreeConstant* tree = animation::CreateSingleClipBlendTree(0, allocator);
    if (tree == nullptr)
        return nullptr;
    statemachine::StateConstant* state = statemachine::CreateStateConstant(nullptr, 0, &tree, 1, clipID, clipID, 0,
                                                                           1.0f, 0.0f, false, true, false, allocator);
    if (state == nullptr)
        return nullptr;
    statemachine::StateMachineConstant* machine =
        statemachine::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator);
    controller::LayerConstant* layer = controller::CreateLayerConstant(0, 0, allocator);
    animation::ValueArrayConstant* values = animation::CreateValueArrayConstant(nullptr, 0, allocator);
    animation::ValueArray* defaults = values != nullptr ? animation::CreateValueArray(*values, allocator) : nullptr;
    if (machine == nullptr || layer == nullptr || defaults == nullptr)
        return nullptr;
    layer->m_BodyMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
    layer->m_DefaultWeight = 1.0f;
    return controller::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);
}
} // namespace

int Animator::SampleClipOnAnimator(AnimationClip& clip, float time)
{
    if (!clip.IsAnimatorMotion())
        return 0;
    ClearSamplingSet();
    memory::Allocator& allocator = m_SamplingAllocator;
    AnimatorRuntimeSet& set = m_SamplingSet;
    Avatar* avatar = m_Avatar.Deref();
    InitializeAvatar(avatar != nullptr ? avatar->GetConstant() : nullptr, allocator, set);
    const animation::ClipMuscleConstant* muscle = clip.GetRuntimeAsset();
    if (set.m_AvatarMemory == nullptr)
        return 0;
    if (muscle == nullptr)
    {
        // The clip's legacy curves are sampled next; a humanoid's body first takes the default
        // human pose, so that what those curves leave alone is not a previous sample's pose.
        PutIntoDefaultHumanPose(set);
        return 0;
    }
    const std::uint32_t clipID = ComputeCRC32(clip.GetName());
    controller::ControllerConstant* constant = CreateOneStateController(clipID, allocator);
    if (constant == nullptr)
        return 0;
    const AnimationSetBindings* bindings =
        CreateAnimationSetBindings(constant, {PPtr<AnimationClip>(&clip)}, allocator);
    if (bindings == nullptr || !InitializeController(*constant, *bindings, allocator, set))
        return 0;
    const controller::AnimationSet& animationSet = *bindings->m_AnimationSet;
    const controller::AnimationSetClip& entry = animationSet.m_ClipConstants[0][0];
    animation::ClipMemory* clipMemory = set.m_AnimationSetMemory->m_ClipMemory[0][0];
    if (entry.m_Clip == nullptr || clipMemory == nullptr)
        return 0;

    animation::EvaluateClip(*entry.m_Clip->m_Clip.Get(), time, *clipMemory, *set.m_AnimationSetMemory->m_ClipOutput);
    controller::ControllerWorkspace& workspace = *set.m_AvatarWorkspace->m_ControllerWorkspace;
    animation::ValueArrayMaskSetAll(*workspace.m_ClipMask, false);
    animation::ValueArray& values = *set.m_AvatarOutput->m_Values;
    controller::ValuesFromClip(*set.m_GenericBindings->m_DefaultValues, entry, *set.m_AnimationSetMemory->m_ClipOutput,
                               animationSet.m_ObjectReferenceStride, values, *workspace.m_ClipMask);
    const avatar::AvatarConstant& avatarConstant = *set.m_AvatarConstant;
    const bool human = avatarConstant.IsHuman() && set.m_AvatarOutput->m_HumanPoseBase != nullptr;
    if (human)
    {
        animation::GetHumanPose(*entry.m_Clip, set.m_AnimationSetMemory->m_ClipOutput->m_Values,
                                *set.m_AvatarOutput->m_HumanPoseBase);
        human::CopyHumanPose(*set.m_AvatarOutput->m_HumanPoseOutput, *set.m_AvatarOutput->m_HumanPoseBase, false);
        avatar::EvaluateAvatarPose(avatarConstant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                                   *set.m_AvatarWorkspace, constant);
        avatar::EvaluateAvatarEnd(avatarConstant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                                  *set.m_AvatarWorkspace);
    }
    animation::ValueArrayCopyMapped(*set.m_GenericBindings->m_EvaluatedValues, values, *constant->m_Values.Get(),
                                    *set.m_ControllerMemory->m_Values.Get(), animationSet.m_ParameterValueMap);
    Transform* owner = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr;
    if (human && set.m_AvatarOutput->m_SkeletonPoseOutput != nullptr)
        WriteSkeletonPoseToTransforms(*set.m_SkeletonBindings, *set.m_AvatarOutput->m_SkeletonPoseOutput);
    WriteTransformValues(*set.m_GenericBindings, values, nullptr);
    if (owner != nullptr)
        NotifyBoundTransformsChanged(*owner, set.m_GenericBindings, set.m_SkeletonBindings, false);
    SetGenericFloatValues(*set.m_GenericBindings, values);
    SetGenericPPtrValues(*set.m_GenericBindings, values);
    return 1;
}

void Animator::PutIntoDefaultHumanPose(AnimatorRuntimeSet& set)
{
    if (set.m_AvatarConstant == nullptr || !set.m_AvatarConstant->IsHuman() || set.m_AvatarOutput == nullptr ||
        set.m_AvatarWorkspace == nullptr || set.m_AvatarWorkspace->m_BodySkeletonPoseLocal == nullptr ||
        set.m_AvatarWorkspace->m_BodySkeletonPoseGlobal == nullptr || set.m_AvatarOutput->m_SkeletonPoseOutput == nullptr ||
        set.m_SkeletonBindings == nullptr)
        return;
    const avatar::AvatarConstant& avatarConstant = *set.m_AvatarConstant;
    // Every muscle at 0, the body's root at the avatar's origin.
    const human::HumanPose pose;
    human::HumanPose working;
    human::HumanPoseToSkeleton(*avatarConstant.m_Human.Get(), pose, nullptr, math::xform{}, working,
                               *set.m_AvatarWorkspace->m_BodySkeletonPoseLocal,
                               *set.m_AvatarWorkspace->m_BodySkeletonPoseGlobal);
    avatar::EvaluateAvatarEnd(avatarConstant, *set.m_AvatarInput, *set.m_AvatarOutput, *set.m_AvatarMemory,
                              *set.m_AvatarWorkspace);
    WriteSkeletonPoseToTransforms(*set.m_SkeletonBindings, *set.m_AvatarOutput->m_SkeletonPoseOutput);
    if (Transform* owner = GetGameObject() != nullptr ? GetGameObject()->GetTransform() : nullptr)
        NotifySkeletonTransformsChanged(*owner, *set.m_SkeletonBindings, false, 0x7FFFFFFFu);
}

bool SampleAnimation(Vorta::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode)
{
    if (auto* animator = static_cast<Animator*>(gameObject.FindComponentDerived(Animator::kClassID)))
        if (animator->SampleClipOnAnimator(clip, time) == 1)
            return true;
    AnimationBinder::SampleAnimationClip(gameObject, clip, time, wrapMode);
    return false;
}
