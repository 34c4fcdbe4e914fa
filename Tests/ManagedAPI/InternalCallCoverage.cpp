// A standing check of the engine assembly: every internal-call member it declares has its
// internal call registered, except the members listed here by full name, which wait for the
// module that will serve them. The list shrinks as modules land: a listed member that becomes
// registered fails the check too, so that its entry is taken out. A second list names members
// that are registered already but answer through the interface of a module not built yet
// (they report its absence); it is emptied when that module fills its interface.

#include "Runtime/Core/Object.h"
#include "Runtime/Scene/ISkinnedMeshModule.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
constexpr uint32_t kMethodImplInternalCall = 0x1000;

// Members waiting for their module, "Namespace.Class::Member" as the runtime names them.
const std::set<std::string> kWaitingForTheirModule = {};

struct AbsentModule
{
    const char* name;
    bool (*installed)();
    std::set<std::string> members;
};

const AbsentModule kRegisteredAgainstAbsentModules[] = {
    {"skinned-mesh",
     [] { return GetISkinnedMeshModule() != nullptr; },
     {
         "VortaEngine.SkinnedMeshRenderer::get_bones",
         "VortaEngine.SkinnedMeshRenderer::set_bones",
         "VortaEngine.SkinnedMeshRenderer::get_rootBone",
         "VortaEngine.SkinnedMeshRenderer::set_rootBone",
         "VortaEngine.SkinnedMeshRenderer::get_quality",
         "VortaEngine.SkinnedMeshRenderer::set_quality",
         "VortaEngine.SkinnedMeshRenderer::get_sharedMesh",
         "VortaEngine.SkinnedMeshRenderer::set_sharedMesh",
         "VortaEngine.SkinnedMeshRenderer::get_updateWhenOffscreen",
         "VortaEngine.SkinnedMeshRenderer::set_updateWhenOffscreen",
         "VortaEngine.SkinnedMeshRenderer::INTERNAL_get_localBounds",
         "VortaEngine.SkinnedMeshRenderer::INTERNAL_set_localBounds",
         "VortaEngine.SkinnedMeshRenderer::BakeMesh",
         "VortaEngine.SkinnedMeshRenderer::GetBlendShapeWeight",
         "VortaEngine.SkinnedMeshRenderer::SetBlendShapeWeight",
     }},
};

std::string FullName(MonoClass* klass, MonoMethod* method)
{
    std::string name;
    for (MonoClass* outer = klass; outer != nullptr; outer = mono_class_get_nesting_type(outer))
    {
        const std::string part = mono_class_get_name(outer);
        name = name.empty() ? part : part + "/" + name;
        if (mono_class_get_nesting_type(outer) == nullptr && *mono_class_get_namespace(outer) != '\0')
            name = std::string(mono_class_get_namespace(outer)) + "." + name;
    }
    return name + "::" + mono_method_get_name(method);
}

TEST(InternalCallCoverageTest, EveryInternalCallOfTheEngineAssemblyIsRegisteredOrWaitsForItsModule)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    std::set<std::string> unregistered;
    std::set<std::string> declared;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1));
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            if ((implementation & kMethodImplInternalCall) == 0)
                continue;
            declared.insert(FullName(klass, method));
            if (mono_lookup_internal_call(method) == nullptr)
                unregistered.insert(FullName(klass, method));
        }
    }
    EXPECT_FALSE(declared.empty()) << "the scan found the assembly's internal calls";
    for (const std::string& name : unregistered)
        EXPECT_TRUE(kWaitingForTheirModule.count(name) != 0) << name << " has no internal call registered";
    for (const std::string& name : kWaitingForTheirModule)
        EXPECT_TRUE(unregistered.count(name) != 0) << name << " is registered now: take it off the waiting list";
    for (const AbsentModule& module : kRegisteredAgainstAbsentModules)
    {
        EXPECT_FALSE(module.installed()) << "the " << module.name << " module is here: take its members off the list";
        for (const std::string& name : module.members)
            EXPECT_TRUE(declared.count(name) != 0 && unregistered.count(name) == 0)
                << name << " should be declared and registered against the " << module.name << " module";
    }
}
// The legacy animation's internal calls under their managed names ("Class::member" in the engine's
// namespace): AnimationEvent (19), AnimationClip (14), Animation (35), AnimationState (24) and
// GameObject's SampleAnimation, then the 16 of AnimationCurve.
const char* const kAnimationCalls[] = {
    "AnimationEvent::Create", "AnimationEvent::Destroy", "AnimationEvent::get_data",
    "AnimationEvent::get_stringParameter", "AnimationEvent::set_data", "AnimationEvent::set_stringParameter",
    "AnimationEvent::get_functionName", "AnimationEvent::set_functionName", "AnimationEvent::get_time",
    "AnimationEvent::set_time", "AnimationEvent::get_floatParameter", "AnimationEvent::set_floatParameter",
    "AnimationEvent::get_intParameter", "AnimationEvent::set_intParameter", "AnimationEvent::get_messageOptions",
    "AnimationEvent::set_messageOptions", "AnimationEvent::get_objectReferenceParameter",
    "AnimationEvent::set_objectReferenceParameter", "AnimationEvent::get_animationState",
    "AnimationClip::Internal_CreateAnimationClip", "AnimationClip::get_startTime", "AnimationClip::get_stopTime",
    "AnimationClip::get_length", "AnimationClip::get_frameRate", "AnimationClip::set_frameRate",
    "AnimationClip::get_wrapMode", "AnimationClip::set_wrapMode", "AnimationClip::SetCurve",
    "AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity", "AnimationClip::INTERNAL_CALL_ClearCurves",
    "AnimationClip::AddEvent", "AnimationClip::INTERNAL_get_localBounds", "AnimationClip::INTERNAL_set_localBounds",
    "Animation::get_clip", "Animation::set_clip", "Animation::get_playAutomatically",
    "Animation::set_playAutomatically", "Animation::get_wrapMode", "Animation::set_wrapMode",
    "Animation::get_animatePhysics", "Animation::set_animatePhysics", "Animation::get_cullingType",
    "Animation::set_cullingType", "Animation::get_animateOnlyIfVisible", "Animation::set_animateOnlyIfVisible",
    "Animation::INTERNAL_CALL_Stop", "Animation::Internal_StopByName", "Animation::INTERNAL_CALL_Rewind",
    "Animation::Internal_RewindByName", "Animation::INTERNAL_CALL_Sample", "Animation::get_isPlaying",
    "Animation::IsPlaying", "Animation::Play", "Animation::PlayDefaultAnimation", "Animation::CrossFade",
    "Animation::Blend", "Animation::CrossFadeQueued", "Animation::PlayQueued", "Animation::AddClip",
    "Animation::RemoveClip", "Animation::RemoveClip2", "Animation::GetClipCount", "Animation::GetState",
    "Animation::GetStateCount", "Animation::GetStateAtIndex", "Animation::INTERNAL_CALL_SyncLayer",
    "Animation::INTERNAL_get_localBounds", "Animation::INTERNAL_set_localBounds", "AnimationState::get_enabled",
    "AnimationState::set_enabled", "AnimationState::get_weight", "AnimationState::set_weight",
    "AnimationState::get_wrapMode", "AnimationState::set_wrapMode", "AnimationState::get_time",
    "AnimationState::set_time", "AnimationState::get_normalizedTime", "AnimationState::set_normalizedTime",
    "AnimationState::get_speed", "AnimationState::set_speed", "AnimationState::get_normalizedSpeed",
    "AnimationState::set_normalizedSpeed", "AnimationState::get_length", "AnimationState::get_layer",
    "AnimationState::set_layer", "AnimationState::get_blendMode", "AnimationState::set_blendMode",
    "AnimationState::get_name", "AnimationState::set_name", "AnimationState::get_clip",
    "AnimationState::AddMixingTransform", "AnimationState::RemoveMixingTransform", "GameObject::SampleAnimation",
};
const char* const kAnimationCurveCalls[] = {
    "Init", "Cleanup", "Evaluate", "AddKey", "INTERNAL_CALL_AddKey_Internal", "INTERNAL_CALL_MoveKey", "RemoveKey",
    "SmoothTangents", "GetKey_Internal", "get_length", "GetKeys", "SetKeys", "get_preWrapMode", "set_preWrapMode",
    "get_postWrapMode", "set_postWrapMode",
};

// Each is declared by the engine assembly as an internal call and registered, and the five
// animation classes declare no internal call besides these.
TEST(InternalCallCoverageTest, TheLegacyAnimationCallsAreDeclaredAndRegisteredUnderTheirNames)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    std::set<std::string> expected;
    for (const char* name : kAnimationCalls)
        expected.insert(std::string("VortaEngine.") + name);
    for (const char* name : kAnimationCurveCalls)
        expected.insert(std::string("VortaEngine.AnimationCurve::") + name);
    EXPECT_EQ(std::size(kAnimationCalls), 93u);
    EXPECT_EQ(expected.size(), 109u) << "no name listed twice";
    const std::set<std::string> animationClasses = {"VortaEngine.AnimationEvent", "VortaEngine.AnimationClip",
                                                    "VortaEngine.Animation", "VortaEngine.AnimationState",
                                                    "VortaEngine.AnimationCurve"};
    std::set<std::string> declared, registered;
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1));
        if (klass == nullptr)
            continue;
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            mono_method_get_flags(method, &implementation);
            const std::string name = FullName(klass, method);
            const std::string owner = name.substr(0, name.find("::"));
            if ((implementation & kMethodImplInternalCall) == 0 ||
                (animationClasses.count(owner) == 0 && expected.count(name) == 0))
                continue;
            declared.insert(name);
            if (mono_lookup_internal_call(method) != nullptr)
                registered.insert(name);
        }
    }
    for (const std::string& name : expected)
    {
        EXPECT_TRUE(declared.count(name) != 0) << name << " is not declared as an internal call";
        EXPECT_TRUE(registered.count(name) != 0) << name << " has no internal call registered";
    }
    for (const std::string& name : declared)
        EXPECT_TRUE(expected.count(name) != 0) << name << " is an animation internal call under no listed name";
}
} // namespace
