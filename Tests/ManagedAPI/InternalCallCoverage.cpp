// A standing check of the engine assembly: every internal-call member it declares has its
// internal call registered, except the members listed here by full name, which wait for the
// module that will serve them. The list shrinks as modules land: a listed member that becomes
// registered fails the check too, so that its entry is taken out. A second list names members
// that are registered already but answer through the interface of a module not built yet
// (they report its absence); it is emptied when that module fills its interface.

#include "Runtime/Bindings/AnimatorBindings.h"
#include "Runtime/Bindings/DeviceMediaBindings.h"
#include "Runtime/Bindings/LegacyParticleBindings.h"
#include "Runtime/Core/Object.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/tokentype.h>

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace
{
// The internal-call bit of a method's implementation flags, as the CLI metadata standard defines
// it. It has to be tested against the flags mono_method_get_flags writes through its second
// argument: in the attribute flags that function returns, the same bit means something else.
constexpr uint32_t kMethodImplInternalCall = 0x1000;

// Members waiting for their module, "Namespace.Class::Member" as the runtime names them.
const std::set<std::string> kWaitingForTheirModule = {};

// One module whose calls are registered before the module itself is there. The coverage test reads
// an entry in two ways: installed() must still answer false, and each of the members must be
// declared by the assembly and have a registration.
struct AbsentModule
{
    // Used only in the failure messages, to say which module an entry belongs to.
    const char* name;
    // Called by the test while it runs, so the answer is the state at that moment and not at
    // static initialisation, when the list is built.
    bool (*installed)();
    // Full names in the form FullName builds, namespace included, since they are looked up in the
    // set the scan fills.
    std::set<std::string> members;
};

// With no entries the loop over this list in the coverage test checks nothing. An entry added here
// does not excuse a missing registration: its members must resolve like all others, or the check
// against the waiting list fails too.
const std::vector<AbsentModule> kRegisteredAgainstAbsentModules = {};

// Builds the name from the inside out by walking the nesting chain. For a method M of class Inner,
// nested in Outer of namespace N, the name grows from "Inner" to "Outer/Inner" to "N.Outer/Inner",
// and the result is "N.Outer/Inner::M". The signature is left out, so overloads share one name and
// fall together in the sets the tests keep.
std::string FullName(MonoClass* klass, MonoMethod* method)
{
    std::string name;
    for (MonoClass* outer = klass; outer != nullptr; outer = mono_class_get_nesting_type(outer))
    {
        const std::string part = mono_class_get_name(outer);
        name = name.empty() ? part : part + "/" + name;
        // Only the outermost class is asked for its namespace, because metadata stores none for a
        // nested type. A class in the global namespace gets no prefix, so its name does not start
        // with a stray dot.
        if (mono_class_get_nesting_type(outer) == nullptr && *mono_class_get_namespace(outer) != '\0')
            name = std::string(mono_class_get_namespace(outer)) + "." + name;
    }
    // The method's metadata name goes in as it is, so a constructor comes out as "Class::.ctor",
    // which is how the network list writes Ping's.
    return name + "::" + mono_method_get_name(method);
}

// Calls visit(full name, registered) for every internal call the image declares.
template <class Visit>
void ForEachInternalCall(MonoImage* image, Visit visit)
{
    // The table has a row for each type the image itself defines, nested types included, so the
    // scan needs no recursion into nested classes. Types the image merely refers to are in another
    // table and are not visited.
    const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // The first row is the pseudo-class that holds global members, and it is skipped by starting
    // at 1. Token indices count from 1 while row counts from 0, hence row + 1 below: with 4 rows,
    // the loop asks for tokens 0x02000002, 0x02000003 and 0x02000004.
    for (int row = 1; row < rows; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | static_cast<uint32_t>(row + 1));
        // A null class must not reach mono_class_get_methods, so a row that gives no class is
        // passed over and the scan goes on with the next.
        if (klass == nullptr)
            continue;
        // The iterator is Mono's own cursor. It must be null before the first call and fresh for
        // each class; the runtime moves it on, and the loop ends when a null method comes back.
        // The methods are those the class defines itself, so an inherited call is reported once,
        // under its base class.
        void* iterator = nullptr;
        while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
        {
            uint32_t implementation = 0;
            // The return value, the attribute flags, is not needed here; what counts arrives in
            // implementation. The lookup below is thus made for internal calls alone and not for
            // ordinary managed methods, which would have no registration to find.
            mono_method_get_flags(method, &implementation);
            if ((implementation & kMethodImplInternalCall) != 0)
                visit(FullName(klass, method), mono_lookup_internal_call(method) != nullptr);
        }
    }
}

// The internal calls an image declares that a test selects by full name, and of those the ones
// registered.
struct SelectedCalls
{
    // Filled for each selected call, whether or not it resolves. As a set it keeps one entry for
    // overloads of the same name, and it loses the order of the scan, so order has to be checked
    // against the binding lists instead.
    std::set<std::string> declared;
    // A subset of declared by construction, so comparing the two sets for equality is the same as
    // asking that no selected call lacks its registration.
    std::set<std::string> registered;
};

// Runs the full scan and keeps the names select accepts. The predicate gets the full name,
// "VortaEngine.Avatar::get_isValid" for instance, so a test can choose by class through OwnerOf or
// by single member.
template <class Select>
SelectedCalls CollectInternalCalls(MonoImage* image, Select select)
{
    SelectedCalls calls;
    // Capturing by reference is enough, as ForEachInternalCall makes its calls to the visitor
    // before it returns and does not keep it.
    ForEachInternalCall(image, [&](const std::string& name, bool isRegistered) {
        if (!select(name))
            return;
        // The name goes into declared first and without condition, which keeps registered a subset
        // of it.
        calls.declared.insert(name);
        if (isRegistered)
            calls.registered.insert(name);
    });
    return calls;
}

// "Namespace.Class" of "Namespace.Class::Member".
std::string OwnerOf(const std::string& name)
{
    // Cuts at the first "::", so "VortaEngine.Ping::.ctor" gives "VortaEngine.Ping". The tests
    // compare the result as a whole class name: "VortaEngine.Animation" does not take in
    // AnimationState's calls, nor "VortaEngine.Network" those of NetworkView, as a prefix test
    // would. A name without "::" comes back whole.
    return name.substr(0, name.find("::"));
}

// Every listed call is declared and registered, and every selected call that is declared is listed.
void ExpectExactlyTheListedCalls(const SelectedCalls& calls, const std::set<std::string>& listed, const char* kind)
{
    // The checks are EXPECTs, so one run reports all the names that differ and not just the first.
    for (const std::string& name : listed)
    {
        // A name the assembly does not declare fails on both lines, because registered holds
        // declared names only. A declared name without its registration fails on the second alone,
        // which tells the two cases apart.
        EXPECT_TRUE(calls.declared.count(name) != 0) << name << " is not declared as an internal call";
        EXPECT_TRUE(calls.registered.count(name) != 0) << name << " has no internal call registered";
    }
    // The other direction: a call added to one of the selected classes fails here until it is put
    // on the list. The kind carries its own article, so that "an animation" reads as "is an
    // animation internal call under no listed name".
    for (const std::string& name : calls.declared)
        EXPECT_TRUE(listed.count(name) != 0) << name << " is " << kind << " internal call under no listed name";
}

TEST(InternalCallCoverageTest, EveryInternalCallOfTheEngineAssemblyIsRegisteredOrWaitsForItsModule)
{
    // The image is looked up among those already loaded, so the engine assembly must have been
    // loaded before this test runs. The ASSERT ends the test on null, since the scan would
    // otherwise hand a null image to Mono.
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    std::set<std::string> unregistered;
    std::set<std::string> declared;
    // A name lands in unregistered as soon as one method bearing it has no registration, even if
    // an overload of the same name resolves.
    ForEachInternalCall(image, [&](const std::string& name, bool isRegistered) {
        declared.insert(name);
        if (!isRegistered)
            unregistered.insert(name);
    });
    // Without this check a scan that found nothing would pass: unregistered would be empty as
    // well, and the loop below would have nothing to test.
    EXPECT_FALSE(declared.empty()) << "the scan found the assembly's internal calls";
    // While the waiting list is empty, each unregistered call is a failure here.
    for (const std::string& name : unregistered)
        EXPECT_TRUE(kWaitingForTheirModule.count(name) != 0) << name << " has no internal call registered";
    // Since unregistered holds only what the assembly declares, a listed name that is misspelt or
    // no longer declared fails here too, in the same way as one that has become registered.
    for (const std::string& name : kWaitingForTheirModule)
        EXPECT_TRUE(unregistered.count(name) != 0) << name << " is registered now: take it off the waiting list";
    for (const AbsentModule& module : kRegisteredAgainstAbsentModules)
    {
        // Fails once the module reports itself installed, which forces the entry to be removed
        // instead of lingering after its reason is gone.
        EXPECT_FALSE(module.installed()) << "the " << module.name << " module is here: take its members off the list";
        // Both halves of the condition are needed: an undeclared name is not in unregistered
        // either, so its absence from that set alone would not prove a registration.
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
// Bare member names, unlike the lists that give "Class::member": the test puts
// "VortaEngine.AnimationCurve::" in front, so "Init" becomes "VortaEngine.AnimationCurve::Init".
// An entry with the class written out would get it twice and match nothing.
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
    // A set, so this test says nothing about the order of registration. The two lists are merged
    // into it under their full names.
    std::set<std::string> expected;
    for (const char* name : kAnimationCalls)
        expected.insert(std::string("VortaEngine.") + name);
    for (const char* name : kAnimationCurveCalls)
        expected.insert(std::string("VortaEngine.AnimationCurve::") + name);
    // 19 + 14 + 35 + 24 + 1 = 93. The array's length counts repeated entries as well, so on its
    // own it would not show a name that stands twice in place of another.
    EXPECT_EQ(std::size(kAnimationCalls), 93u);
    // 93 + 16 = 109. The set drops repeats, so a name listed twice would leave 108 here even with
    // the array's length still at 93.
    EXPECT_EQ(expected.size(), 109u) << "no name listed twice";
    // GameObject is left out on purpose of this set: it would bring in all of that class's
    // internal calls, and those not on the list would be reported as unlisted.
    const std::set<std::string> animationClasses = {"VortaEngine.AnimationEvent", "VortaEngine.AnimationClip",
                                                    "VortaEngine.Animation", "VortaEngine.AnimationState",
                                                    "VortaEngine.AnimationCurve"};
    const SelectedCalls calls = CollectInternalCalls(image, [&](const std::string& name) {
        // The second condition lets in GameObject's SampleAnimation, whose class is not among the
        // five. It is selected by its full name, so it is checked for declaration and registration
        // while GameObject's other calls stay outside this test.
        return animationClasses.count(OwnerOf(name)) != 0 || expected.count(name) != 0;
    });
    ExpectExactlyTheListedCalls(calls, expected, "an animation");
}

// The avatar classes' calls, in the order the animator binding file registers them after the
// animator's own.
const char* const kAvatarCalls[] = {
    "AvatarBuilder::BuildHumanAvatar", "AvatarBuilder::BuildGenericAvatar", "Avatar::get_isValid",
    "Avatar::get_isHuman", "Avatar::SetMuscleMinMax", "Avatar::SetParameter", "Avatar::GetAxisLength",
    "Avatar::GetPreRotation", "Avatar::GetPostRotation", "Avatar::INTERNAL_CALL_GetZYPostQ",
    "Avatar::INTERNAL_CALL_GetZYRoll", "Avatar::GetLimitSign", "HumanTrait::get_MuscleCount",
    "HumanTrait::get_MuscleName", "HumanTrait::get_BoneCount", "HumanTrait::get_BoneName",
    "HumanTrait::MuscleFromBone", "HumanTrait::BoneFromMuscle", "HumanTrait::RequiredBone",
    "HumanTrait::get_RequiredBoneCount", "HumanTrait::HasCollider", "HumanTrait::GetMuscleDefaultMin",
    "HumanTrait::GetMuscleDefaultMax",
};

// They close the animator binding file's registration in this order, each is declared by the
// engine assembly as an internal call and resolves, and the three classes declare no other.
TEST(InternalCallCoverageTest, TheAvatarCallsCloseTheAnimatorBindingsInOrder)
{
    // A vector, because this list is compared position by position with the tail of the binding
    // names. It is turned into a set further down, where the assembly's scan gives no order to
    // compare.
    std::vector<std::string> expected;
    for (const char* name : kAvatarCalls)
        expected.push_back(std::string("VortaEngine.") + name);
    const std::deque<std::string>& names = GetAnimatorBindingNames();
    // An ASSERT and not an EXPECT: with fewer names than the 23 expected, the iterator arithmetic
    // on the next line would step before the beginning of the deque, which is undefined.
    ASSERT_GE(names.size(), expected.size());
    // Takes the last 23 names and compares them in order. The names before them are not looked at,
    // so the animator's own calls may grow without touching this test, but anything registered
    // after the avatar calls shifts the tail and fails it.
    EXPECT_EQ(std::vector<std::string>(names.end() - std::ptrdiff_t(expected.size()), names.end()), expected);

    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    // Full class names as OwnerOf returns them; "VortaEngine.Avatar" does not cover
    // "VortaEngine.AvatarBuilder", so each needs its own entry.
    const std::set<std::string> classes = {"VortaEngine.AvatarBuilder", "VortaEngine.Avatar", "VortaEngine.HumanTrait"};
    const SelectedCalls calls =
        CollectInternalCalls(image, [&](const std::string& name) { return classes.count(OwnerOf(name)) != 0; });
    // Equality of the sets checks both directions at once: a listed call the assembly lacks and an
    // unlisted call in one of the three classes both make them differ.
    EXPECT_EQ(calls.declared, std::set<std::string>(expected.begin(), expected.end()));
    // As registered can hold nothing outside declared, a difference here means a declared call
    // without a registration.
    EXPECT_EQ(calls.registered, calls.declared);
}

// The legacy particle classes' calls, in the order they are registered.
const char* const kLegacyParticleCalls[] = {
    "ParticleEmitter::get_emit", "ParticleEmitter::set_emit", "ParticleEmitter::get_minSize",
    "ParticleEmitter::set_minSize", "ParticleEmitter::get_maxSize", "ParticleEmitter::set_maxSize",
    "ParticleEmitter::get_minEnergy", "ParticleEmitter::set_minEnergy", "ParticleEmitter::get_maxEnergy",
    "ParticleEmitter::set_maxEnergy", "ParticleEmitter::get_minEmission", "ParticleEmitter::set_minEmission",
    "ParticleEmitter::get_maxEmission", "ParticleEmitter::set_maxEmission", "ParticleEmitter::get_emitterVelocityScale",
    "ParticleEmitter::set_emitterVelocityScale", "ParticleEmitter::INTERNAL_get_worldVelocity",
    "ParticleEmitter::INTERNAL_set_worldVelocity", "ParticleEmitter::INTERNAL_get_localVelocity",
    "ParticleEmitter::INTERNAL_set_localVelocity", "ParticleEmitter::INTERNAL_get_rndVelocity",
    "ParticleEmitter::INTERNAL_set_rndVelocity", "ParticleEmitter::get_useWorldSpace",
    "ParticleEmitter::set_useWorldSpace", "ParticleEmitter::get_rndRotation", "ParticleEmitter::set_rndRotation",
    "ParticleEmitter::get_angularVelocity", "ParticleEmitter::set_angularVelocity",
    "ParticleEmitter::get_rndAngularVelocity", "ParticleEmitter::set_rndAngularVelocity",
    "ParticleEmitter::get_particles", "ParticleEmitter::set_particles", "ParticleEmitter::get_particleCount",
    "ParticleEmitter::INTERNAL_CALL_ClearParticles", "ParticleEmitter::Emit2", "ParticleEmitter::Emit3",
    "ParticleEmitter::Simulate", "ParticleEmitter::get_enabled", "ParticleEmitter::set_enabled",
    "ParticleAnimator::get_doesAnimateColor", "ParticleAnimator::set_doesAnimateColor",
    "ParticleAnimator::INTERNAL_get_worldRotationAxis", "ParticleAnimator::INTERNAL_set_worldRotationAxis",
    "ParticleAnimator::INTERNAL_get_localRotationAxis", "ParticleAnimator::INTERNAL_set_localRotationAxis",
    "ParticleAnimator::get_sizeGrow", "ParticleAnimator::set_sizeGrow", "ParticleAnimator::INTERNAL_get_rndForce",
    "ParticleAnimator::INTERNAL_set_rndForce", "ParticleAnimator::INTERNAL_get_force",
    "ParticleAnimator::INTERNAL_set_force", "ParticleAnimator::get_damping", "ParticleAnimator::set_damping",
    "ParticleAnimator::get_autodestruct", "ParticleAnimator::set_autodestruct", "ParticleAnimator::get_colorAnimation",
    "ParticleAnimator::set_colorAnimation", "ParticleRenderer::get_particleRenderMode",
    "ParticleRenderer::set_particleRenderMode", "ParticleRenderer::get_lengthScale",
    "ParticleRenderer::set_lengthScale", "ParticleRenderer::get_velocityScale", "ParticleRenderer::set_velocityScale",
    "ParticleRenderer::get_cameraVelocityScale", "ParticleRenderer::set_cameraVelocityScale",
    "ParticleRenderer::get_maxParticleSize", "ParticleRenderer::set_maxParticleSize",
    "ParticleRenderer::get_uvAnimationXTile", "ParticleRenderer::set_uvAnimationXTile",
    "ParticleRenderer::get_uvAnimationYTile", "ParticleRenderer::set_uvAnimationYTile",
    "ParticleRenderer::get_uvAnimationCycles", "ParticleRenderer::set_uvAnimationCycles",
    "ParticleRenderer::get_uvTiles", "ParticleRenderer::set_uvTiles",
};

// The engine registers them in this order, each is declared by the engine assembly as an internal
// call and resolves, and the three classes declare no other internal call.
TEST(InternalCallCoverageTest, TheLegacyParticleCallsAreRegisteredInOrderUnderTheirNames)
{
    std::vector<std::string> expected;
    for (const char* name : kLegacyParticleCalls)
        expected.push_back(std::string("VortaEngine.") + name);
    // 39 for the emitter, 18 for the animator and 18 for the renderer. This pins the length of the
    // list in this file, so a change made to both the list and the bindings still has to be
    // confirmed here.
    EXPECT_EQ(expected.size(), 75u);
    // The range is taken from two calls, so both must refer to the same container; iterators from
    // two separate copies would not form a range. The entries are copied into strings to be
    // compared by content with the expected names.
    const std::vector<std::string> order(GetLegacyParticleBindingOrder().begin(), GetLegacyParticleBindingOrder().end());
    // Vectors are equal only with the same length and the same name at each position, so a
    // missing, extra, repeated or swapped registration fails.
    EXPECT_EQ(order, expected);

    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    const std::set<std::string> classes = {"VortaEngine.ParticleEmitter", "VortaEngine.ParticleAnimator",
                                           "VortaEngine.ParticleRenderer"};
    const SelectedCalls calls =
        CollectInternalCalls(image, [&](const std::string& name) { return classes.count(OwnerOf(name)) != 0; });
    // The order check above reads what the bindings report; this one reads the assembly's
    // metadata. A name spelt alike in the list and the bindings but differently in the managed
    // class passes the first and fails here.
    EXPECT_EQ(calls.declared, std::set<std::string>(expected.begin(), expected.end()));
    EXPECT_EQ(calls.registered, calls.declared);
}
// The camera texture's 22, the wind zone's 12 and the game centre's 18 and 4, in registration order.
const char* const kDeviceMediaCalls[] = {
    "WebCamTexture::Internal_CreateWebCamTexture", "WebCamTexture::INTERNAL_CALL_Play", "WebCamTexture::INTERNAL_CALL_Pause",
    "WebCamTexture::INTERNAL_CALL_Stop", "WebCamTexture::get_isPlaying", "WebCamTexture::get_deviceName",
    "WebCamTexture::set_deviceName", "WebCamTexture::get_requestedFPS", "WebCamTexture::set_requestedFPS",
    "WebCamTexture::get_requestedWidth", "WebCamTexture::set_requestedWidth", "WebCamTexture::get_requestedHeight",
    "WebCamTexture::set_requestedHeight", "WebCamTexture::get_isReadable", "WebCamTexture::MarkNonReadable",
    "WebCamTexture::get_devices", "WebCamTexture::GetPixel", "WebCamTexture::GetPixels", "WebCamTexture::GetPixels32",
    "WebCamTexture::get_videoRotationAngle", "WebCamTexture::get_videoVerticallyMirrored",
    "WebCamTexture::get_didUpdateThisFrame", "WindZone::get_mode", "WindZone::set_mode", "WindZone::get_radius",
    "WindZone::set_radius", "WindZone::get_windMain", "WindZone::set_windMain", "WindZone::get_windTurbulence",
    "WindZone::set_windTurbulence", "WindZone::get_windPulseMagnitude", "WindZone::set_windPulseMagnitude",
    "WindZone::get_windPulseFrequency", "WindZone::set_windPulseFrequency",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticate",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Authenticated",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserName",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_Underage",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserImage",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadFriends",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievementDescriptions",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadAchievements",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportProgress",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ReportScore",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadScores",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowAchievementsUI",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowLeaderboardUI",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_LoadUsers",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ResetAllAchievements",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowDefaultAchievementBanner",
    "SocialPlatforms.GameCenter.GameCenterPlatform::Internal_ShowSpecificLeaderboardUI",
    "SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores",
    "SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers",
    "SocialPlatforms.GameCenter.GcLeaderboard::Loading", "SocialPlatforms.GameCenter.GcLeaderboard::Dispose",
};

// The engine registers them in this order, and every one whose class the engine assembly has
// (all but the wind zone's, whose class comes later) is declared there as an internal call and
// resolves, with no other internal call in those classes.
TEST(InternalCallCoverageTest, TheCameraWindAndGameCentreCallsAreRegisteredInOrder)
{
    std::vector<std::string> expected;
    for (const char* name : kDeviceMediaCalls)
        expected.push_back(std::string("VortaEngine.") + name);
    // 22 + 12 + 18 + 4 = 56, the wind zone's included, because the registration order covers them
    // too.
    EXPECT_EQ(expected.size(), 56u);
    const std::vector<std::string> order(GetDeviceMediaBindingOrder().begin(), GetDeviceMediaBindingOrder().end());
    EXPECT_EQ(order, expected);

    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    // The game centre classes lie in a deeper namespace, which is part of the name OwnerOf
    // returns, so it has to be written out in full. The wind zone's class is not in the set, and
    // its calls would not be collected even if the assembly declared them.
    const std::set<std::string> classes = {"VortaEngine.WebCamTexture", "VortaEngine.SocialPlatforms.GameCenter.GameCenterPlatform",
                                           "VortaEngine.SocialPlatforms.GameCenter.GcLeaderboard"};
    const SelectedCalls calls =
        CollectInternalCalls(image, [&](const std::string& name) { return classes.count(OwnerOf(name)) != 0; });
    std::set<std::string> declaredHere;
    for (const std::string& name : expected)
    {
        // Drops the wind zone's 12 names and leaves 44 to be found in the assembly. This filter
        // and the class set above belong together: adding "VortaEngine.WindZone" there while the
        // filter stays would make declared hold names that declaredHere lacks.
        if (name.find("WindZone::") == std::string::npos)
            declaredHere.insert(name);
    }
    EXPECT_EQ(calls.declared, declaredHere);
    // This covers the 44 calls found through their classes. For the wind zone's 12 the order
    // comparison above is the only check in this test.
    EXPECT_EQ(calls.registered, calls.declared);
}

// The network bindings' internal calls whose managed classes exist, "Class::member" in the
// engine's namespace: NetworkPlayer (9), NetworkViewID (5), NetworkView (12), Network (58),
// BitStream (11), NetworkMessageInfo (1). Ping's 5 and MasterServer's 13 are registered too, but
// their classes come with the master-server and ping services.
const char* const kNetworkCalls[] = {
    "NetworkPlayer::Internal_GetIPAddress", "NetworkPlayer::Internal_GetPort", "NetworkPlayer::Internal_GetExternalIP",
    "NetworkPlayer::Internal_GetExternalPort", "NetworkPlayer::Internal_GetLocalIP",
    "NetworkPlayer::Internal_GetLocalPort", "NetworkPlayer::Internal_GetPlayerIndex", "NetworkPlayer::Internal_GetGUID",
    "NetworkPlayer::Internal_GetLocalGUID", "NetworkViewID::get_unassigned", "NetworkViewID::INTERNAL_CALL_Internal_IsMine",
    "NetworkViewID::INTERNAL_CALL_Internal_GetOwner", "NetworkViewID::INTERNAL_CALL_Internal_GetString",
    "NetworkViewID::INTERNAL_CALL_Internal_Compare", "Ping::.ctor", "Ping::DestroyPing", "Ping::get_isDone",
    "Ping::get_time", "Ping::get_ip", "MasterServer::get_ipAddress", "MasterServer::set_ipAddress",
    "MasterServer::get_port", "MasterServer::set_port", "MasterServer::RequestHostList", "MasterServer::PollHostList",
    "MasterServer::RegisterHost", "MasterServer::UnregisterHost", "MasterServer::ClearHostList",
    "MasterServer::get_updateRate", "MasterServer::set_updateRate", "MasterServer::get_dedicatedServer",
    "MasterServer::set_dedicatedServer", "NetworkView::Internal_RPC", "NetworkView::Internal_RPC_Target",
    "NetworkView::get_observed", "NetworkView::set_observed", "NetworkView::get_stateSynchronization",
    "NetworkView::set_stateSynchronization", "NetworkView::Internal_GetViewID", "NetworkView::INTERNAL_CALL_Internal_SetViewID",
    "NetworkView::get_group", "NetworkView::set_group", "NetworkView::SetScope", "NetworkView::INTERNAL_CALL_Find",
    "Network::InitializeServer", "Network::Internal_InitializeServerDeprecated", "Network::get_incomingPassword",
    "Network::set_incomingPassword", "Network::get_logLevel", "Network::set_logLevel", "Network::InitializeSecurity",
    "Network::Internal_ConnectToSingleIP", "Network::Internal_ConnectToGuid", "Network::Internal_ConnectToIPs",
    "Network::Disconnect", "Network::CloseConnection", "Network::get_connections", "Network::Internal_GetPlayer",
    "Network::Internal_AllocateViewID", "Network::INTERNAL_CALL_Instantiate", "Network::INTERNAL_CALL_Destroy",
    "Network::DestroyPlayerObjects", "Network::INTERNAL_CALL_Internal_RemoveRPCs", "Network::get_isClient",
    "Network::get_isServer", "Network::get_peerType", "Network::SetLevelPrefix", "Network::GetLastPing",
    "Network::GetAveragePing", "Network::get_sendRate", "Network::set_sendRate", "Network::get_isMessageQueueRunning",
    "Network::set_isMessageQueueRunning", "Network::SetReceivingEnabled", "Network::Internal_SetSendingGlobal",
    "Network::Internal_SetSendingSpecific", "Network::Internal_GetTime", "Network::get_minimumAllocatableViewIDs",
    "Network::set_minimumAllocatableViewIDs", "Network::get_useNat", "Network::set_useNat", "Network::get_natFacilitatorIP",
    "Network::set_natFacilitatorIP", "Network::get_natFacilitatorPort", "Network::set_natFacilitatorPort",
    "Network::TestConnection", "Network::TestConnectionNAT", "Network::get_connectionTesterIP",
    "Network::set_connectionTesterIP", "Network::get_connectionTesterPort", "Network::set_connectionTesterPort",
    "Network::HavePublicAddress", "Network::get_maxConnections", "Network::set_maxConnections", "Network::get_proxyIP",
    "Network::set_proxyIP", "Network::get_proxyPort", "Network::set_proxyPort", "Network::get_useProxy",
    "Network::set_useProxy", "Network::get_proxyPassword", "Network::set_proxyPassword", "BitStream::Serializeb",
    "BitStream::Serializec", "BitStream::Serializes", "BitStream::Serializei", "BitStream::Serializef",
    "BitStream::INTERNAL_CALL_Serializeq", "BitStream::INTERNAL_CALL_Serializev", "BitStream::INTERNAL_CALL_Serializen",
    "BitStream::get_isReading", "BitStream::get_isWriting", "BitStream::Serialize", "NetworkMessageInfo::NullNetworkView",
};

// Each is declared by the engine assembly as an internal call and registered, and the network
// classes declare no internal call besides these.
TEST(InternalCallCoverageTest, TheNetworkCallsAreDeclaredAndRegisteredUnderTheirNames)
{
    MonoImage* image = FindLoadedImage("VortaEngine.dll");
    ASSERT_NE(image, nullptr);
    std::set<std::string> expected;
    for (const char* name : kNetworkCalls)
        expected.insert(std::string("VortaEngine.") + name);
    // The list goes straight into a set, so one repeated name would give 113. Ping's 5 and
    // MasterServer's 13 are part of the sum and are expected like the rest.
    EXPECT_EQ(expected.size(), 114u) << "9 + 5 + 5 + 13 + 12 + 58 + 11 + 1, no name listed twice";
    // Ping and MasterServer are among the classes scanned, so their 18 calls must be declared by
    // the assembly and registered for the test to pass, and a further internal call in either
    // class is reported as unlisted.
    const std::set<std::string> networkClasses = {"VortaEngine.NetworkPlayer", "VortaEngine.NetworkViewID",
                                                  "VortaEngine.NetworkView",   "VortaEngine.Network",
                                                  "VortaEngine.BitStream",     "VortaEngine.NetworkMessageInfo",
                                                  "VortaEngine.Ping",          "VortaEngine.MasterServer"};
    const SelectedCalls calls =
        CollectInternalCalls(image, [&](const std::string& name) { return networkClasses.count(OwnerOf(name)) != 0; });
    // Compares names without regard to order, unlike the avatar, particle and device tests, so the
    // network calls may be registered in another order than the list has them.
    ExpectExactlyTheListedCalls(calls, expected, "a network");
}

} // namespace
