#include "Runtime/Bindings/AnimatorBindings.h"

#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/HumanTrait.h"
#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/RecordedInternalCalls.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include <mono/metadata/object.h>

#include <cstdint>

// VortaEngine.AnimatorOverrideController, AnimationInfo, Animator, AvatarBuilder, Avatar and
// HumanTrait, registered class by class in that order.

namespace AnimatorBinding
{
namespace
{
InternalCalls::RecordedCalls& Calls()
{
    static InternalCalls::RecordedCalls s_Calls;
    return s_Calls;
}

[[maybe_unused]] void Add(const char* name, const void* function)
{
    Calls().Add(name, function);
}

// ---- AnimatorOverrideController -----------------------------------------------------------------

void RegisterOverrideController()
{
}

// ---- AnimationInfo ------------------------------------------------------------------------------

void RegisterAnimationInfo()
{
}

// ---- Animator -----------------------------------------------------------------------------------

void RegisterAnimator()
{
}

// ---- AvatarBuilder ------------------------------------------------------------------------------

// The managed description records, laid out as their managed structures (sequential, natural
// alignment).
struct ManagedSkeletonBone
{
    MonoString* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    std::int32_t transformModified;
};
struct ManagedHumanBone
{
    MonoString* boneName;
    MonoString* humanName;
    Vector3f min;
    Vector3f max;
    Vector3f center;
    float axisLength;
    std::int32_t useDefaultValues;
};
struct ManagedHumanDescription
{
    MonoArray* human;
    MonoArray* skeleton;
    float parameters[7];
};

std::string AvatarText(MonoString* text)
{
    std::string out;
    ManagedStringArgToUTF8(&text, out);
    return out;
}

// Null arrays give empty lists; a limit is given unless its flag is exactly 1.
HumanDescription DescriptionFromManaged(const ManagedHumanDescription& managed)
{
    HumanDescription description;
    const std::uintptr_t skeletonCount = managed.skeleton != nullptr ? mono_array_length(managed.skeleton) : 0;
    description.m_Skeleton.reserve(skeletonCount);
    for (std::uintptr_t i = 0; i < skeletonCount; ++i)
    {
        const ManagedSkeletonBone& bone = mono_array_get(managed.skeleton, ManagedSkeletonBone, i);
        description.m_Skeleton.push_back(
            {AvatarText(bone.name), bone.position, bone.rotation, bone.scale, bone.transformModified != 0});
    }
    const std::uintptr_t humanCount = managed.human != nullptr ? mono_array_length(managed.human) : 0;
    description.m_Human.reserve(humanCount);
    for (std::uintptr_t i = 0; i < humanCount; ++i)
    {
        const ManagedHumanBone& bone = mono_array_get(managed.human, ManagedHumanBone, i);
        HumanLimit limit{bone.min, bone.max, bone.center, bone.axisLength, bone.useDefaultValues != 1};
        description.m_Human.push_back({AvatarText(bone.boneName), AvatarText(bone.humanName), limit});
    }
    float* const fields[] = {&description.m_ArmTwist,   &description.m_ForeArmTwist, &description.m_UpperLegTwist,
                             &description.m_LegTwist,   &description.m_ArmStretch,   &description.m_LegStretch,
                             &description.m_FeetSpacing};
    for (int i = 0; i < 7; ++i)
        *fields[i] = managed.parameters[i];
    return description;
}

// A new avatar built from the game object's hierarchy, returned also when building failed (then
// without a constant, the reason logged).
MonoObject* BuildAvatarFor(MonoObject* gameObject, const HumanDescription& description, AvatarBuilder::Kind kind)
{
    Vorta::GameObject* root = InternalCalls::Self<Vorta::GameObject>(gameObject);
    if (root == nullptr)
        return nullptr;
    Avatar* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    if (avatar == nullptr)
        return nullptr;
    avatar->Reset();
    const std::string error = AvatarBuilder::BuildAvatar(*avatar, *root, description, kind);
    if (!error.empty())
        VORTA_ERROR("%s", error.c_str());
    avatar->AwakeAfterLoad(4);
    return GetManagedWrapperForObject(avatar);
}

MonoObject* AvatarBuilder_BuildHumanAvatar(MonoObject* gameObject, ManagedHumanDescription description)
{
    return BuildAvatarFor(gameObject, DescriptionFromManaged(description), AvatarBuilder::kHuman);
}
MonoObject* AvatarBuilder_BuildGenericAvatar(MonoObject* gameObject, MonoString* rootMotionTransformName)
{
    HumanDescription description;
    description.m_RootMotionBoneName = AvatarText(rootMotionTransformName);
    return BuildAvatarFor(gameObject, description, AvatarBuilder::kGeneric);
}


void RegisterAvatarBuilder()
{
    Add("VortaEngine.AvatarBuilder::BuildHumanAvatar", InternalCalls::Fn(AvatarBuilder_BuildHumanAvatar));
    Add("VortaEngine.AvatarBuilder::BuildGenericAvatar", InternalCalls::Fn(AvatarBuilder_BuildGenericAvatar));
}

// ---- Avatar -------------------------------------------------------------------------------------

Quaternionf ToQuaternion(const kinetra::math::float4& q)
{
    return Quaternionf(q.x, q.y, q.z, q.w);
}
kinetra::math::float4 ToFloat4(const Quaternionf& q)
{
    return kinetra::math::float4{q.x, q.y, q.z, q.w};
}

MonoBoolean Avatar_get_isValid(MonoObject* self)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr && avatar->IsValid();
}
MonoBoolean Avatar_get_isHuman(MonoObject* self)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr && avatar->IsHuman();
}
void Avatar_SetMuscleMinMax(MonoObject* self, int muscle, float minimum, float maximum)
{
    if (Avatar* avatar = InternalCalls::Self<Avatar>(self))
        avatar->SetMuscleMinMax(muscle, minimum, maximum);
}
void Avatar_SetParameter(MonoObject* self, int parameter, float value)
{
    if (Avatar* avatar = InternalCalls::Self<Avatar>(self))
        avatar->SetParameter(parameter, value);
}
float Avatar_GetAxisLength(MonoObject* self, int bone)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr ? avatar->GetAxisLength(bone) : 0.0f;
}
template <kinetra::math::float4 (Avatar::*Get)(int) const>
Quaternionf AvatarRotation(MonoObject* self, int bone)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr ? ToQuaternion((avatar->*Get)(bone)) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
Quaternionf Avatar_GetZYPostQ(MonoObject* self, int bone, const Quaternionf* parentRotation, const Quaternionf* rotation)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr ? ToQuaternion(avatar->GetZYPostQ(bone, ToFloat4(*parentRotation), ToFloat4(*rotation)))
                             : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
Quaternionf Avatar_GetZYRoll(MonoObject* self, int bone, const Vector3f* values)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr ? ToQuaternion(avatar->GetZYRoll(bone, kinetra::math::float4{values->x, values->y, values->z, 0.0f}))
                             : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
Vector3f Avatar_GetLimitSign(MonoObject* self, int bone)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    if (avatar == nullptr)
        return Vector3f(1.0f, 1.0f, 1.0f);
    const kinetra::math::float4 sign = avatar->GetLimitSign(bone);
    return Vector3f(sign.x, sign.y, sign.z);
}


void RegisterAvatar()
{
    Add("VortaEngine.Avatar::get_isValid", InternalCalls::Fn(Avatar_get_isValid));
    Add("VortaEngine.Avatar::get_isHuman", InternalCalls::Fn(Avatar_get_isHuman));
    Add("VortaEngine.Avatar::SetMuscleMinMax", InternalCalls::Fn(Avatar_SetMuscleMinMax));
    Add("VortaEngine.Avatar::SetParameter", InternalCalls::Fn(Avatar_SetParameter));
    Add("VortaEngine.Avatar::GetAxisLength", InternalCalls::Fn(Avatar_GetAxisLength));
    Add("VortaEngine.Avatar::GetPreRotation", InternalCalls::Fn(AvatarRotation<&Avatar::GetPreRotation>));
    Add("VortaEngine.Avatar::GetPostRotation", InternalCalls::Fn(AvatarRotation<&Avatar::GetPostRotation>));
    Add("VortaEngine.Avatar::INTERNAL_CALL_GetZYPostQ", InternalCalls::Fn(Avatar_GetZYPostQ));
    Add("VortaEngine.Avatar::INTERNAL_CALL_GetZYRoll", InternalCalls::Fn(Avatar_GetZYRoll));
    Add("VortaEngine.Avatar::GetLimitSign", InternalCalls::Fn(Avatar_GetLimitSign));
}

// ---- HumanTrait ---------------------------------------------------------------------------------

MonoArray* NewStringArray(const std::vector<std::string>& names)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        mono_array_setref(array, i, NewScriptingStringFromStdString(names[i]));
    return array;
}
int HumanTrait_get_MuscleCount()
{
    return HumanTrait::kMuscleCount;
}
MonoArray* HumanTrait_get_MuscleName()
{
    return NewStringArray(HumanTrait::GetMuscleNames());
}
int HumanTrait_get_BoneCount()
{
    return HumanTrait::kBoneCount;
}
MonoArray* HumanTrait_get_BoneName()
{
    return NewStringArray(HumanTrait::GetBoneNames());
}
MonoBoolean HumanTrait_RequiredBone(int bone)
{
    return HumanTrait::RequiredBone(bone);
}
MonoBoolean HumanTrait_HasCollider(MonoObject* avatar, int bone)
{
    Avatar* native = InternalCalls::Self<Avatar>(avatar);
    return native != nullptr && native->HasCollider(bone);
}

void RegisterHumanTrait()
{
    Add("VortaEngine.HumanTrait::get_MuscleCount", InternalCalls::Fn(HumanTrait_get_MuscleCount));
    Add("VortaEngine.HumanTrait::get_MuscleName", InternalCalls::Fn(HumanTrait_get_MuscleName));
    Add("VortaEngine.HumanTrait::get_BoneCount", InternalCalls::Fn(HumanTrait_get_BoneCount));
    Add("VortaEngine.HumanTrait::get_BoneName", InternalCalls::Fn(HumanTrait_get_BoneName));
    Add("VortaEngine.HumanTrait::MuscleFromBone", InternalCalls::Fn(HumanTrait::MuscleFromBone));
    Add("VortaEngine.HumanTrait::BoneFromMuscle", InternalCalls::Fn(HumanTrait::BoneFromMuscle));
    Add("VortaEngine.HumanTrait::RequiredBone", InternalCalls::Fn(HumanTrait_RequiredBone));
    Add("VortaEngine.HumanTrait::get_RequiredBoneCount", InternalCalls::Fn(HumanTrait::RequiredBoneCount));
    Add("VortaEngine.HumanTrait::HasCollider", InternalCalls::Fn(HumanTrait_HasCollider));
    Add("VortaEngine.HumanTrait::GetMuscleDefaultMin", InternalCalls::Fn(HumanTrait::GetMuscleDefaultMin));
    Add("VortaEngine.HumanTrait::GetMuscleDefaultMax", InternalCalls::Fn(HumanTrait::GetMuscleDefaultMax));
}
} // namespace
} // namespace AnimatorBinding

void RegisterAnimatorBindings()
{
    AnimatorBinding::RegisterOverrideController();
    AnimatorBinding::RegisterAnimationInfo();
    AnimatorBinding::RegisterAnimator();
    AnimatorBinding::RegisterAvatarBuilder();
    AnimatorBinding::RegisterAvatar();
    AnimatorBinding::RegisterHumanTrait();
}

const std::deque<std::string>& GetAnimatorBindingNames()
{
    return AnimatorBinding::Calls().Names();
}
