// The animator binding file against the managed classes' member lists: each call registered once,
// in the lists' order, and declared an internal call of its class; and the records the native side
// fills in managed memory sized as the runtime lays the value types out.

#include "Runtime/Bindings/AnimatorBindings.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
MonoClass* EngineClass(const char* name)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    return image != nullptr ? mono_class_from_name(image, "VortaEngine", name) : nullptr;
}

// Class, then member, in registration order: the override controller, the clip record and the
// animator. The avatar classes' calls follow them.
std::vector<std::pair<const char*, const char*>> AnimatorMembers()
{
    std::vector<std::pair<const char*, const char*>> members;
    for (const char* member : {
            "Internal_CreateAnimationSet", "get_runtimeAnimatorController", "set_runtimeAnimatorController",
            "Internal_GetClipByName", "Internal_SetClipByName", "Internal_GetClip", "Internal_SetClip",
            "GetOriginalClips", "GetOverrideClips",})
        members.emplace_back("AnimatorOverrideController", member);
    members.emplace_back("AnimationInfo", "ClipInstanceToScriptingObject");
    for (const char* member : {
            "get_isOptimizable", "get_isHuman", "get_hasRootMotion", "get_humanScale", "get_deltaPosition",
            "get_deltaRotation", "INTERNAL_get_rootPosition", "INTERNAL_set_rootPosition",
            "INTERNAL_get_rootRotation", "INTERNAL_set_rootRotation", "get_applyRootMotion", "set_applyRootMotion",
            "get_animatePhysics", "set_animatePhysics", "get_hasTransformHierarchy", "get_gravityWeight",
            "INTERNAL_get_bodyPosition", "INTERNAL_set_bodyPosition", "INTERNAL_get_bodyRotation",
            "INTERNAL_set_bodyRotation", "GetIKPosition", "INTERNAL_CALL_SetIKPosition", "GetIKRotation",
            "INTERNAL_CALL_SetIKRotation", "GetIKPositionWeight", "SetIKPositionWeight", "GetIKRotationWeight",
            "SetIKRotationWeight", "INTERNAL_CALL_SetLookAtPosition", "SetLookAtWeight", "get_stabilizeFeet",
            "set_stabilizeFeet", "get_layerCount", "GetLayerName", "GetLayerWeight", "SetLayerWeight",
            "GetCurrentAnimatorStateInfo", "GetNextAnimatorStateInfo", "GetAnimatorTransitionInfo",
            "GetCurrentAnimationClipState", "GetNextAnimationClipState", "IsInTransition", "get_feetPivotActive",
            "set_feetPivotActive", "get_pivotWeight", "get_pivotPosition", "INTERNAL_CALL_MatchTarget",
            "InterruptMatchTarget", "get_isMatchingTarget", "get_speed", "set_speed", "CrossFade", "Play",
            "SetTarget", "get_targetPosition", "get_targetRotation", "IsControlled", "IsBoneTransform",
            "get_avatarRoot", "GetBoneTransform", "get_cullingMode", "set_cullingMode", "StartPlayback",
            "StopPlayback", "get_playbackTime", "set_playbackTime", "StartRecording", "StopRecording",
            "get_recorderStartTime", "set_recorderStartTime", "get_recorderStopTime", "set_recorderStopTime",
            "get_runtimeAnimatorController", "set_runtimeAnimatorController", "StringToHash", "get_avatar",
            "set_avatar", "SetFloatString", "SetFloatID", "GetFloatString", "GetFloatID", "SetBoolString",
            "SetBoolID", "GetBoolString", "GetBoolID", "SetIntegerString", "SetIntegerID", "GetIntegerString",
            "GetIntegerID", "SetTriggerString", "SetTriggerID", "ResetTriggerString", "ResetTriggerID",
            "IsParameterControlledByCurveString", "IsParameterControlledByCurveID", "SetFloatStringDamp",
            "SetFloatIDDamp", "get_layersAffectMassCenter", "set_layersAffectMassCenter", "get_leftFeetBottomHeight",
            "get_rightFeetBottomHeight", "Update", "get_isInManagerList", "get_logWarnings", "set_logWarnings",
            "get_fireEvents", "set_fireEvents",})
        members.emplace_back("Animator", member);
    return members;
}

TEST(AnimatorBindingsTest, EveryAnimatorCallIsRegisteredOnceInListOrderAndReachesItsCall)
{
    const auto members = AnimatorMembers();
    ASSERT_EQ(members.size(), 117u) << "9 override controller, 1 clip record and 107 animator calls";
    const std::deque<std::string>& order = GetAnimatorBindingNames();
    ASSERT_GE(order.size(), members.size());
    for (size_t i = 0; i < members.size(); ++i)
    {
        const std::string expected = std::string("VortaEngine.") + members[i].first + "::" + members[i].second;
        EXPECT_EQ(order[i], expected) << "registration " << i;
        MonoClass* klass = EngineClass(members[i].first);
        ASSERT_NE(klass, nullptr) << members[i].first;
        MonoMethod* method = FindInternalCallMember(klass, members[i].second);
        ASSERT_NE(method, nullptr) << expected << " is declared an internal call";
        EXPECT_NE(mono_lookup_internal_call(method), nullptr) << expected;
    }
}

// The native side returns these by value and fills arrays of the clip record word by word.
TEST(AnimatorBindingsTest, TheManagedRecordsAreAsManyWordsAsTheNativeOnes)
{
    const std::pair<const char*, int> records[] = {
        {"AnimatorStateInfo", 24}, {"AnimatorTransitionInfo", 12}, {"AnimationInfo", 8}, {"MatchTargetWeightMask", 16}};
    for (const auto& [name, size] : records)
    {
        MonoClass* klass = EngineClass(name);
        ASSERT_NE(klass, nullptr) << name;
        uint32_t alignment = 0;
        EXPECT_EQ(mono_class_value_size(klass, &alignment), size) << name;
    }
}
} // namespace
