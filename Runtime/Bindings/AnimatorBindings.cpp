/*
 * Binds the managed animation classes to native handlers that convert the receiver, call one
 * native method and convert the result back. Simple getters and setters are templates over member
 * function pointers, instantiated where they are registered; handlers with string, array or record
 * arguments are written out. Native objects go back as managed wrappers, and records are copied
 * into structs that mirror the managed layout. Every registration passes through one shared call
 * list, filled by RegisterAnimatorBindings and read by GetAnimatorBindingNames, so the names are
 * there only after registration has run.
 */
#include "Runtime/Bindings/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/Animator/AnimatorOverrideController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/AvatarBuilder.h"
#include "Runtime/Animator/HumanTrait.h"
#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/RecordedInternalCalls.h"
#include "Runtime/Core/CRC32.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

// VortaEngine.AnimatorOverrideController, AnimationInfo, Animator, AvatarBuilder, Avatar and
// HumanTrait, registered class by class in that order. Receivers convert first (a null or
// destroyed one raises NullReferenceException with an empty message). Parameter names are hashed
// here and name the parameter in the animator's warnings; identifiers are named "Hash <id>" there.
// Vectors and rotations travel by value or by reference as the managed declarations say;
// booleans are one byte, enumerations 32-bit.

namespace AnimatorBinding
{
namespace
{
using InternalCalls::Fn;
using InternalCalls::GetFlag;
using InternalCalls::GetValue;
using InternalCalls::Self;
using InternalCalls::SetFlag;
using InternalCalls::SetStruct;
using InternalCalls::SetValue;

// Handlers such as get_targetRotation return these structs directly. A non-trivial copy
// constructor or destructor could change how the C++ ABI hands the result back, and the managed
// caller would then look for it in the wrong place.
static_assert(std::is_trivially_copyable_v<Vector3f> && std::is_trivially_copyable_v<Quaternionf>,
              "returned by value to managed code");

// The list is built on first use, so it exists no matter how early a registration runs. Add and
// GetAnimatorBindingNames both reach this one instance.
InternalCalls::RecordedCalls& Calls()
{
    static InternalCalls::RecordedCalls s_Calls;
    return s_Calls;
}

// Goes through the recording list and not straight to InternalCalls::Add, which is how each name
// also ends up in GetAnimatorBindingNames.
void Add(const char* name, const void* function)
{
    Calls().Add(name, function);
}

// A null name becomes empty text, so the by-name parameter calls hash an empty string instead of
// touching a null reference.
std::string Utf8(MonoString* text)
{
    return text != nullptr ? ScriptingStringToUTF8(text) : std::string();
}

// Null maps to ID 0, so a setter given null builds its PPtr from 0 and needs no branch of its own.
int InstanceIDOf(MonoObject* object)
{
    return object != nullptr ? GetManagedObjectInstanceID(object) : 0;
}

// Lets callers pass the result of a Deref or a native getter straight in: a missing object stays
// null on the managed side.
MonoObject* WrapperOf(Object* object)
{
    return object != nullptr ? GetManagedWrapperForObject(object) : nullptr;
}

// The member pointer selects which cached class to read. The lookup by name covers two cases: no
// manager exists yet, or its slot for this class is empty. The result can still be null, and
// ClipStates checks for that.
MonoClass* CommonClassOr(MonoClass* CommonScriptingClasses::*member, const char* name)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* common = manager != nullptr ? manager->GetCommonClasses().*member : nullptr;
    return common != nullptr ? common : GetEngineScriptingClass(name, false);
}

// A managed AnimationClip array of the clips, null for those that do not resolve.
MonoArray* ClipArray(const std::vector<PPtr<AnimationClip>>& clips)
{
    // Without a managed class for clips there is no array at all, which a script can tell from an
    // empty one.
    MonoClass* element = ClassIDToScriptingClass(AnimationClip::kClassID);
    MonoArray* array = element != nullptr ? mono_array_new(mono_domain_get(), element, clips.size()) : nullptr;
    if (array == nullptr)
        return nullptr;
    // Unresolved clips keep their slot, so three clips with the second one gone give a
    // three-element array with null in the middle. References must be stored with
    // mono_array_setref, because the garbage collector has to learn of each store.
    for (size_t i = 0; i < clips.size(); ++i)
        mono_array_setref(array, i, WrapperOf(clips[i].Deref()));
    return array;
}

// ---- AnimatorOverrideController -----------------------------------------------------------------

using Override = AnimatorOverrideController;

// The receiver is a managed object that has no native half yet, so it is checked for null by hand
// and not converted through Self.
void Override_Internal_CreateAnimationSet(MonoObject* managed)
{
    if (managed == nullptr)
        return;
    auto* controller = CreateObjectFromCode<AnimatorOverrideController>(kMemAnimation);
    if (controller == nullptr)
        return;
    // The order matters: defaults are set first, then the managed and native halves are joined,
    // and AwakeAfterLoad runs last on an object that is complete on both sides.
    controller->Reset();
    ConnectManagedWrapper(managed, *controller);
    controller->AwakeAfterLoad(kAwakeCreatedAtRuntime);
}

MonoObject* Override_get_runtimeAnimatorController(MonoObject* self)
{
    Override* controller = Self<Override>(self);
    return controller != nullptr ? WrapperOf(controller->GetBase().Deref()) : nullptr;
}

// A base whose chain leads back here is refused by the controller, with its error.
void Override_set_runtimeAnimatorController(MonoObject* self, MonoObject* base)
{
    if (Override* controller = Self<Override>(self))
        controller->SetBase(PPtr<RuntimeAnimatorController>(InstanceIDOf(base)));
}

// The flag arrives as a byte, and any nonzero value counts as true. A clip reference that does not
// resolve comes back as null.
MonoObject* Override_Internal_GetClipByName(MonoObject* self, MonoString* name, MonoBoolean effective)
{
    Override* controller = Self<Override>(self);
    return controller != nullptr ? WrapperOf(controller->GetClipByName(Utf8(name), effective != 0).Deref()) : nullptr;
}

void Override_Internal_SetClipByName(MonoObject* self, MonoString* name, MonoObject* clip)
{
    if (Override* controller = Self<Override>(self))
        controller->SetClipByName(Utf8(name), PPtr<AnimationClip>(InstanceIDOf(clip)));
}

// The controller's clip is found by its name; one that does not resolve has no entry.
const AnimationClip* ClipArgument(MonoObject* clip)
{
    return PPtr<AnimationClip>(InstanceIDOf(clip)).Deref();
}

MonoObject* Override_Internal_GetClip(MonoObject* self, MonoObject* original, MonoBoolean effective)
{
    Override* controller = Self<Override>(self);
    // The clip is looked up only when the receiver converted, so a non-null clip also proves a
    // non-null controller. That is why the next line tests the clip alone before using both.
    const AnimationClip* clip = controller != nullptr ? ClipArgument(original) : nullptr;
    return clip != nullptr ? WrapperOf(controller->GetClipByName(clip->GetName(), effective != 0).Deref()) : nullptr;
}

void Override_Internal_SetClip(MonoObject* self, MonoObject* original, MonoObject* replacement)
{
    Override* controller = Self<Override>(self);
    const AnimationClip* clip = controller != nullptr ? ClipArgument(original) : nullptr;
    // Only the original has to resolve. A null replacement is still passed on, as a reference
    // built from ID 0, and so empties the override.
    if (clip != nullptr)
        controller->SetClipByName(clip->GetName(), PPtr<AnimationClip>(InstanceIDOf(replacement)));
}

MonoArray* Override_GetOriginalClips(MonoObject* self)
{
    Override* controller = Self<Override>(self);
    return controller != nullptr ? ClipArray(controller->GetOriginalClips()) : nullptr;
}

// Per original clip its override as stored (null when empty), or the clip itself without an entry.
MonoArray* Override_GetOverrideClips(MonoObject* self)
{
    Override* controller = Self<Override>(self);
    if (controller == nullptr)
        return nullptr;
    // This is a copy that gets overwritten in place; the controller's own clips stay as they are.
    // Result and originals have equal length, so index i in both arrays speaks of the same clip.
    std::vector<PPtr<AnimationClip>> clips = controller->GetOriginalClips();
    for (PPtr<AnimationClip>& clip : clips)
        for (const AnimationClipOverride& entry : controller->GetClips())
            if (entry.m_OriginalClip == clip)
            {
                // With originals Walk and Run and one entry from Walk to Jog, the result is Jog
                // and Run.
                clip = entry.m_OverrideClip;
                // Leaving the inner loop is needed for correctness, not only for speed. The clip
                // now holds the replacement, so with a further entry from Jog to Sprint the search
                // would go on and turn Walk into Sprint.
                break;
            }
    return ClipArray(clips);
}

void RegisterOverrideController()
{
    Add("VortaEngine.AnimatorOverrideController::Internal_CreateAnimationSet", Fn(&Override_Internal_CreateAnimationSet));
    Add("VortaEngine.AnimatorOverrideController::get_runtimeAnimatorController", Fn(&Override_get_runtimeAnimatorController));
    Add("VortaEngine.AnimatorOverrideController::set_runtimeAnimatorController", Fn(&Override_set_runtimeAnimatorController));
    Add("VortaEngine.AnimatorOverrideController::Internal_GetClipByName", Fn(&Override_Internal_GetClipByName));
    Add("VortaEngine.AnimatorOverrideController::Internal_SetClipByName", Fn(&Override_Internal_SetClipByName));
    Add("VortaEngine.AnimatorOverrideController::Internal_GetClip", Fn(&Override_Internal_GetClip));
    Add("VortaEngine.AnimatorOverrideController::Internal_SetClip", Fn(&Override_Internal_SetClip));
    Add("VortaEngine.AnimatorOverrideController::GetOriginalClips", Fn(&Override_GetOriginalClips));
    Add("VortaEngine.AnimatorOverrideController::GetOverrideClips", Fn(&Override_GetOverrideClips));
}

// ---- AnimationInfo ------------------------------------------------------------------------------

MonoObject* AnimationInfo_ClipInstanceToScriptingObject(int instanceID)
{
    // The counterpart of ClipStates, which puts only instance IDs into its records; a script turns
    // such an ID into a clip object through this call.
    return GetManagedWrapperForInstanceID(instanceID);
}

void RegisterAnimationInfo()
{
    Add("VortaEngine.AnimationInfo::ClipInstanceToScriptingObject", Fn(&AnimationInfo_ClipInstanceToScriptingObject));
}

// ---- Animator -----------------------------------------------------------------------------------

using A = Animator;

// The managed records, word for word.
struct ManagedStateInfo
{
    // Every field is four bytes wide, so the record is 24 bytes without padding. That is also why
    // the loop flag is a 32-bit integer here and not a one-byte boolean.
    std::int32_t name, path;
    float normalizedTime, length;
    std::int32_t tag, loop;
};
struct ManagedTransitionInfo
{
    std::int32_t name, userName;
    float normalizedTime;
};
// Also the element type of the arrays that ClipStates fills, so its 8 bytes are the distance from
// one managed element to the next.
struct ManagedAnimationInfo
{
    std::int32_t clip;
    float weight;
};
// Reaches MatchTarget by pointer and is split there into the position and rotation weights that
// the animator takes separately.
struct ManagedWeightMask
{
    Vector3f position;
    float rotation;
};

// Hashes travel in signed fields with their bits unchanged: 0xFFFFFFFF shows up as -1 in the
// script, and the calls that take an ID cast it back to the same unsigned number.
ManagedStateInfo ToManaged(const Animator::StateInfo& info)
{
    return {std::int32_t(info.m_Name), std::int32_t(info.m_Path), info.m_NormalizedTime, info.m_Length,
            std::int32_t(info.m_Tag), info.m_Loop ? 1 : 0};
}

// Getters with and without a layer or goal argument, and by-reference records.
template <class Value, Value (A::*Get)() const>
Value Read(MonoObject* self)
{
    // When the receiver does not convert, the script gets a value-initialized result, which is 0
    // for the int and float getters registered with this template.
    A* animator = Self<A>(self);
    return animator != nullptr ? (animator->*Get)() : Value();
}

// A separate template because a getter that returns a const reference has another member pointer
// type and would not match Read. The value is still copied on return, so no reference to animator
// memory leaves the call.
template <class Value, const Value& (A::*Get)() const>
Value ReadRef(MonoObject* self)
{
    A* animator = Self<A>(self);
    return animator != nullptr ? (animator->*Get)() : Value();
}

template <class Value, Value (A::*Get)() const>
void ReadOut(MonoObject* self, Value* out)
{
    // With a receiver that does not convert, the record behind out is left untouched, and the
    // caller keeps whatever was in it.
    if (A* animator = Self<A>(self))
        *out = (animator->*Get)();
}

template <class Value, Value (A::*Get)(int) const>
Value ReadAt(MonoObject* self, int index)
{
    // The index goes to the animator as given; no range is checked at this level. The same holds
    // for WriteAt and FlagAt.
    A* animator = Self<A>(self);
    return animator != nullptr ? (animator->*Get)(index) : Value();
}

template <class Value, void (A::*Set)(int, Value)>
void WriteAt(MonoObject* self, int index, Value value)
{
    if (A* animator = Self<A>(self))
        (animator->*Set)(index, value);
}

template <bool (A::*Get)(int) const>
MonoBoolean FlagAt(MonoObject* self, int index)
{
    A* animator = Self<A>(self);
    // The && binds tighter than the conditional, so the whole test picks 1 or 0 and the result is
    // a clean boolean byte.
    return animator != nullptr && (animator->*Get)(index) ? 1 : 0;
}

template <void (A::*Set)(const Vector3f&)>
void SetVectorByReference(MonoObject* animatorObject, const Vector3f* value)
{
    // The value is read through its pointer only once the receiver has converted.
    if (A* animator = Self<A>(animatorObject))
        (animator->*Set)(*value);
}

// Parameters: the by-name form hashes the name and names it in the warnings.
void SetFloatString(MonoObject* self, MonoString* name, float value)
{
    // The local string has to live for the whole call, since both the hash and the name used for
    // warnings read from its buffer. The other by-name handlers follow the same pattern.
    const std::string text = Utf8(name);
    if (A* animator = Self<A>(self))
        animator->SetFloat(Animator::StringToHash(text.c_str()), value, text.c_str());
}

void SetFloatID(MonoObject* self, int id, float value)
{
    // The cast keeps the bits, so an ID that a script holds as -1 looks up hash 4294967295. It
    // undoes the signed conversion made by StringToHash.
    if (A* animator = Self<A>(self))
        animator->SetFloat(std::uint32_t(id), value);
}

float GetFloatString(MonoObject* self, MonoString* name)
{
    const std::string text = Utf8(name);
    // The animator writes its answer into this variable. The starting value is what the script
    // receives when the receiver does not convert, so it must not be left uninitialized.
    float value = 0.0f;
    if (A* animator = Self<A>(self))
        animator->GetFloat(Animator::StringToHash(text.c_str()), value, text.c_str());
    return value;
}

float GetFloatID(MonoObject* self, int id)
{
    float value = 0.0f;
    if (A* animator = Self<A>(self))
        animator->GetFloat(std::uint32_t(id), value);
    return value;
}

void SetBoolString(MonoObject* self, MonoString* name, MonoBoolean value)
{
    const std::string text = Utf8(name);
    // Managed booleans are bytes, and the comparison turns any nonzero byte into true before it
    // reaches the animator.
    if (A* animator = Self<A>(self))
        animator->SetBool(Animator::StringToHash(text.c_str()), value != 0, text.c_str());
}

void SetBoolID(MonoObject* self, int id, MonoBoolean value)
{
    if (A* animator = Self<A>(self))
        animator->SetBool(std::uint32_t(id), value != 0);
}

MonoBoolean GetBoolString(MonoObject* self, MonoString* name)
{
    const std::string text = Utf8(name);
    // A native bool is used for the answer, because GetBool fills a bool by reference and could
    // not bind to the one-byte managed type; the return converts it to 1 or 0.
    bool value = false;
    if (A* animator = Self<A>(self))
        animator->GetBool(Animator::StringToHash(text.c_str()), value, text.c_str());
    return value ? 1 : 0;
}

MonoBoolean GetBoolID(MonoObject* self, int id)
{
    bool value = false;
    if (A* animator = Self<A>(self))
        animator->GetBool(std::uint32_t(id), value);
    return value ? 1 : 0;
}

void SetIntegerString(MonoObject* self, MonoString* name, int value)
{
    const std::string text = Utf8(name);
    if (A* animator = Self<A>(self))
        animator->SetInteger(Animator::StringToHash(text.c_str()), value, text.c_str());
}

void SetIntegerID(MonoObject* self, int id, int value)
{
    if (A* animator = Self<A>(self))
        animator->SetInteger(std::uint32_t(id), value);
}

int GetIntegerString(MonoObject* self, MonoString* name)
{
    const std::string text = Utf8(name);
    int value = 0;
    if (A* animator = Self<A>(self))
        animator->GetInteger(Animator::StringToHash(text.c_str()), value, text.c_str());
    return value;
}

int GetIntegerID(MonoObject* self, int id)
{
    // As with floats and booleans, 0 is the result when there is no animator to ask.
    int value = 0;
    if (A* animator = Self<A>(self))
        animator->GetInteger(std::uint32_t(id), value);
    return value;
}

void SetTriggerString(MonoObject* self, MonoString* name)
{
    const std::string text = Utf8(name);
    // A trigger carries no value, so only the hash and the name for warnings are passed.
    if (A* animator = Self<A>(self))
        animator->SetTrigger(Animator::StringToHash(text.c_str()), text.c_str());
}

void SetTriggerID(MonoObject* self, int id)
{
    if (A* animator = Self<A>(self))
        animator->SetTrigger(std::uint32_t(id));
}

void ResetTriggerString(MonoObject* self, MonoString* name)
{
    const std::string text = Utf8(name);
    if (A* animator = Self<A>(self))
        animator->ResetTrigger(Animator::StringToHash(text.c_str()), text.c_str());
}

void ResetTriggerID(MonoObject* self, int id)
{
    if (A* animator = Self<A>(self))
        animator->ResetTrigger(std::uint32_t(id));
}

MonoBoolean IsParameterControlledByCurveString(MonoObject* self, MonoString* name)
{
    const std::string text = Utf8(name);
    A* animator = Self<A>(self);
    // The animator answers with a status and not with a yes or no, so the result is compared with
    // the one value that means curve control. Every other status reads as false in the script.
    return animator != nullptr && animator->ParameterControlledByCurve(Animator::StringToHash(text.c_str()),
                                                                       text.c_str()) == Animator::kParameterControlledByCurve
               ? 1
               : 0;
}

MonoBoolean IsParameterControlledByCurveID(MonoObject* self, int id)
{
    A* animator = Self<A>(self);
    return animator != nullptr && animator->ParameterControlledByCurve(std::uint32_t(id)) == Animator::kParameterControlledByCurve
               ? 1
               : 0;
}

void SetFloatStringDamp(MonoObject* self, MonoString* name, float value, float dampTime, float deltaTime)
{
    const std::string text = Utf8(name);
    // The time step comes from the script and is not taken from the current frame, so the script
    // decides how far the damping moves on each call.
    if (A* animator = Self<A>(self))
        animator->SetFloatDamp(Animator::StringToHash(text.c_str()), value, dampTime, deltaTime, text.c_str());
}

void SetFloatIDDamp(MonoObject* self, int id, float value, float dampTime, float deltaTime)
{
    if (A* animator = Self<A>(self))
        animator->SetFloatDamp(std::uint32_t(id), value, dampTime, deltaTime);
}

// An all-ASCII name is hashed over every character; any other over its UTF-8 form up to the first
// zero byte.
int StringToHash(MonoString* name)
{
    // Null is answered before any conversion and gives 0. There is no receiver, as this is a
    // static call on the managed side.
    if (name == nullptr)
        return 0;
    const std::string text = ScriptingStringToUTF8(name);
    // The cast to unsigned char is essential: where char is signed, bytes from 128 up are negative
    // and would pass the test as ASCII. Empty text counts as ASCII too, since all_of is true for
    // an empty range.
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
    // Five ASCII characters with a zero in third place are hashed over all five bytes. An accented
    // letter followed by a zero and an x is hashed over the letter's two UTF-8 bytes alone.
    return std::int32_t(ascii ? ComputeCRC32(text.data(), text.size()) : Animator::StringToHash(text.c_str()));
}

// Root and body placement, goals, look-at.
void SetIKPosition(MonoObject* self, int goal, const Vector3f* position)
{
    // WriteAt cannot serve here, because it takes its value directly while the managed side passes
    // this vector by reference. The rotation setter below is separate for the same reason.
    if (A* animator = Self<A>(self))
        animator->SetIKPosition(goal, *position);
}

void SetIKRotation(MonoObject* self, int goal, const Quaternionf* rotation)
{
    if (A* animator = Self<A>(self))
        animator->SetIKRotation(goal, *rotation);
}

void SetLookAtWeight(MonoObject* self, float weight, float body, float head, float eyes, float clamp)
{
    // All five arguments are floats, so a swapped pair would compile without notice. Their order
    // has to agree in the managed declaration, in this signature and in the animator call.
    if (A* animator = Self<A>(self))
        animator->SetLookAtWeight(weight, body, head, eyes, clamp);
}

// Layers and states.
MonoString* GetLayerName(MonoObject* self, int layer)
{
    A* animator = Self<A>(self);
    // A script gets null and not an empty string when the receiver does not convert.
    return animator != nullptr ? NewScriptingStringFromStdString(animator->GetLayerName(layer)) : nullptr;
}

ManagedStateInfo GetCurrentAnimatorStateInfo(MonoObject* self, int layer)
{
    A* animator = Self<A>(self);
    // The empty braces set every field to zero, so a failed call gives a record with name 0,
    // length 0 and loop 0 and no leftover stack data.
    return animator != nullptr ? ToManaged(animator->GetCurrentStateInfo(layer)) : ManagedStateInfo{};
}

ManagedStateInfo GetNextAnimatorStateInfo(MonoObject* self, int layer)
{
    A* animator = Self<A>(self);
    return animator != nullptr ? ToManaged(animator->GetNextStateInfo(layer)) : ManagedStateInfo{};
}

ManagedTransitionInfo GetAnimatorTransitionInfo(MonoObject* self, int layer)
{
    A* animator = Self<A>(self);
    if (animator == nullptr)
        return {};
    // Converted by hand in the same way as ToManaged does for states: both hashes become signed
    // with the same bits.
    const Animator::TransitionInfo info = animator->GetTransitionInfo(layer);
    return {std::int32_t(info.m_Name), std::int32_t(info.m_UserName), info.m_NormalizedTime};
}

// A clip that no longer resolves is given as instance ID 0.
MonoArray* ClipStates(MonoObject* self, int layer, bool next)
{
    A* animator = Self<A>(self);
    if (animator == nullptr)
        return nullptr;
    // The states are collected before the managed array is made, because their number fixes its
    // length.
    const std::vector<Animator::ClipState> states = animator->GetClipStates(layer, next);
    MonoClass* element = CommonClassOr(&CommonScriptingClasses::animationInfo, "AnimationInfo");
    MonoArray* array = element != nullptr ? mono_array_new(mono_domain_get(), element, states.size()) : nullptr;
    if (array == nullptr)
        return nullptr;
    // The elements are plain records without object references, so they can be written directly
    // into the array storage and need no mono_array_setref. At 8 bytes each, element 2 starts at
    // byte 16.
    auto* out = reinterpret_cast<ManagedAnimationInfo*>(mono_array_addr_with_size(array, sizeof(ManagedAnimationInfo), 0));
    // The weight is written even for a clip that is gone, so the array keeps the length and order
    // of the animator's states.
    for (size_t i = 0; i < states.size(); ++i)
        out[i] = {states[i].m_Clip.Deref() != nullptr ? states[i].m_Clip.GetInstanceID() : 0, states[i].m_Weight};
    return array;
}

// The flag of the shared function selects the current or the next state; each managed name needs
// an entry point of its own.
MonoArray* GetCurrentAnimationClipState(MonoObject* self, int layer)
{
    return ClipStates(self, layer, false);
}

MonoArray* GetNextAnimationClipState(MonoObject* self, int layer)
{
    return ClipStates(self, layer, true);
}

// The weight is kept only once the animator's evaluation state exists.
void set_feetPivotActive(MonoObject* self, float value)
{
    if (A* animator = Self<A>(self))
        animator->SetFeetPivotActive(value);
}

// Target matching and playing.
void MatchTarget(MonoObject* self, const Vector3f* position, const Quaternionf* rotation, int target,
                 const ManagedWeightMask* mask, float startTime, float targetTime)
{
    // Position, rotation and mask all arrive as pointers and are read only after the receiver has
    // converted.
    if (A* animator = Self<A>(self))
        animator->MatchTarget(*position, *rotation, target, mask->position, mask->rotation, startTime, targetTime);
}

void InterruptMatchTarget(MonoObject* self, MonoBoolean complete)
{
    if (A* animator = Self<A>(self))
        animator->InterruptMatchTarget(complete != 0);
}

MonoBoolean get_isMatchingTarget(MonoObject* self)
{
    A* animator = Self<A>(self);
    return animator != nullptr && animator->IsMatchingTargetNow() ? 1 : 0;
}

void CrossFade(MonoObject* self, int state, float duration, int layer, float normalizedTime)
{
    // The state is a hash in signed form. Mind the order: the duration comes before the layer
    // here, while Play has no duration and takes the layer directly after the state.
    if (A* animator = Self<A>(self))
        animator->CrossFade(std::uint32_t(state), duration, layer, normalizedTime);
}

void Play(MonoObject* self, int state, int layer, float normalizedTime)
{
    if (A* animator = Self<A>(self))
        animator->Play(std::uint32_t(state), layer, normalizedTime);
}

void SetTarget(MonoObject* self, int target, float targetTime)
{
    if (A* animator = Self<A>(self))
        animator->SetTarget(target, targetTime);
}

Quaternionf get_targetRotation(MonoObject* self)
{
    A* animator = Self<A>(self);
    // The fallback is the identity rotation, written out so that a script which applies the result
    // turns nothing.
    return animator != nullptr ? animator->GetTargetRotationOfTarget() : Quaternionf(0, 0, 0, 1);
}

// Bones.
MonoBoolean IsControlled(MonoObject* self, MonoObject* transform)
{
    // The receiver serves only as a gate that raises for a missing animator. The answer comes from
    // a static function that sees just the transform, so it does not depend on which animator was
    // asked.
    return Self<A>(self) != nullptr && Animator::IsControlled(ScriptingObjectToNative<Transform>(&transform)) ? 1 : 0;
}

MonoBoolean IsBoneTransform(MonoObject* self, MonoObject* transform)
{
    A* animator = Self<A>(self);
    // In contrast to IsControlled, this question goes to the given animator, so two animators can
    // give different answers for one transform.
    return animator != nullptr && animator->IsBoneTransform(ScriptingObjectToNative<Transform>(&transform)) ? 1 : 0;
}

MonoObject* get_avatarRoot(MonoObject* self)
{
    A* animator = Self<A>(self);
    return animator != nullptr ? WrapperOf(animator->GetAvatarRoot()) : nullptr;
}

MonoObject* GetBoneTransform(MonoObject* self, int bone)
{
    A* animator = Self<A>(self);
    // A bone for which the animator returns no transform reaches the script as null through
    // WrapperOf.
    return animator != nullptr ? WrapperOf(animator->GetBoneTransform(bone)) : nullptr;
}

// Recorder; its span is the recorder's own and cannot be set.
void StartRecording(MonoObject* self, int frameCount)
{
    if (A* animator = Self<A>(self))
        animator->StartRecording(frameCount);
}

void IgnoreRecorderTime(MonoObject* self, float)
{
    // The conversion is done for its effect alone: a null receiver still raises, as it does in the
    // other setters. The time itself is dropped, so the getter goes on returning the recorder's
    // value.
    Self<A>(self);
}

// Assets.
MonoObject* get_runtimeAnimatorController(MonoObject* self)
{
    A* animator = Self<A>(self);
    return animator != nullptr ? WrapperOf(animator->GetRuntimeAnimatorController()) : nullptr;
}

void set_runtimeAnimatorController(MonoObject* self, MonoObject* controller)
{
    // The controller is resolved to a native pointer here, while the override controller's setter
    // above passes an instance ID on instead.
    if (A* animator = Self<A>(self))
        animator->SetRuntimeAnimatorController(ScriptingObjectToNative<RuntimeAnimatorController>(&controller));
}

MonoObject* get_avatar(MonoObject* self)
{
    A* animator = Self<A>(self);
    return animator != nullptr ? WrapperOf(animator->GetAvatar()) : nullptr;
}

void set_avatar(MonoObject* self, MonoObject* avatar)
{
    if (A* animator = Self<A>(self))
        animator->SetAvatar(ScriptingObjectToNative<Avatar>(&avatar));
}

// A step or speed that is not finite would leave every state time NaN from then on.
void Update(MonoObject* self, float deltaTime)
{
    A* animator = Self<A>(self);
    if (animator == nullptr)
        return;
    // The test comes after the receiver check because the error is tied to the animator's instance
    // ID. Zero and negative steps are finite and pass.
    if (!std::isfinite(deltaTime))
    {
        VORTA_ERROR_OBJECT(animator->GetInstanceID(),
                           "Animator.Update needs a finite delta time (got %g); the animator was not stepped.",
                           static_cast<double>(deltaTime));
        return;
    }
    // The update function works on a list, so the address of the local pointer serves as a list of
    // length 1.
    AnimatorManager::UpdateAnimatorList(&animator, 1, deltaTime, true, true);
}

void set_speed(MonoObject* self, float speed)
{
    A* animator = Self<A>(self);
    if (animator == nullptr)
        return;
    // NaN and both infinities are refused and the old speed stays in force; 0 and negative speeds
    // go through.
    if (!std::isfinite(speed))
    {
        VORTA_ERROR_OBJECT(animator->GetInstanceID(), "Animator.speed must be finite (got %g); the speed was kept.",
                           static_cast<double>(speed));
        return;
    }
    animator->SetSpeed(speed);
}

// Serves the animator methods that take no argument and return nothing, such as starting and
// stopping playback.
template <void (A::*Step)()>
void Run(MonoObject* self)
{
    if (A* animator = Self<A>(self))
        (animator->*Step)();
}

void RegisterAnimator()
{
    // Saves repeating the class prefix on each line. The joined string is a temporary that lives
    // only until the call returns, so whoever keeps the name needs a copy and not the pointer.
    const auto add = [](const char* member, const void* function) {
        Add((std::string("VortaEngine.Animator::") + member).c_str(), function);
    };
    add("get_isOptimizable", Fn(&GetFlag<A, &A::IsOptimizable>));
    add("get_isHuman", Fn(&GetFlag<A, &A::IsHumanAvatar>));
    add("get_hasRootMotion", Fn(&GetFlag<A, &A::HasRootMotionAvatar>));
    add("get_humanScale", Fn(&Read<float, &A::GetHumanScale>));
    // The delta values are returned directly, whereas the root and body entries with the INTERNAL_
    // prefix write through a pointer. The template has to match the managed declaration: ReadRef
    // bound to a by-reference declaration would never fill the caller's variable.
    add("get_deltaPosition", Fn(&ReadRef<Vector3f, &A::GetDeltaPosition>));
    add("get_deltaRotation", Fn(&ReadRef<Quaternionf, &A::GetDeltaRotation>));
    add("INTERNAL_get_rootPosition", Fn(&ReadOut<Vector3f, &A::GetRootPosition>));
    add("INTERNAL_set_rootPosition", Fn(&SetStruct<A, Vector3f, &A::SetRootPosition>));
    add("INTERNAL_get_rootRotation", Fn(&ReadOut<Quaternionf, &A::GetRootRotation>));
    add("INTERNAL_set_rootRotation", Fn(&SetStruct<A, Quaternionf, &A::SetRootRotation>));
    add("get_applyRootMotion", Fn(&GetFlag<A, &A::GetApplyRootMotion>));
    add("set_applyRootMotion", Fn(&SetFlag<A, &A::SetApplyRootMotion>));
    add("get_animatePhysics", Fn(&GetFlag<A, &A::GetAnimatePhysics>));
    add("set_animatePhysics", Fn(&SetFlag<A, &A::SetAnimatePhysics>));
    add("get_hasTransformHierarchy", Fn(&GetFlag<A, &A::GetHasTransformHierarchy>));
    add("get_gravityWeight", Fn(&Read<float, &A::GetGravityWeight>));
    add("INTERNAL_get_bodyPosition", Fn(&ReadOut<Vector3f, &A::GetBodyPosition>));
    add("INTERNAL_set_bodyPosition", Fn(&SetStruct<A, Vector3f, &A::SetBodyPosition>));
    add("INTERNAL_get_bodyRotation", Fn(&ReadOut<Quaternionf, &A::GetBodyRotation>));
    add("INTERNAL_set_bodyRotation", Fn(&SetStruct<A, Quaternionf, &A::SetBodyRotation>));
    // The read is by value and the write below by reference, so the two halves of this property
    // use different handler shapes.
    add("GetIKPosition", Fn(&ReadAt<Vector3f, &A::GetIKPosition>));
    add("INTERNAL_CALL_SetIKPosition", Fn(&SetIKPosition));
    add("GetIKRotation", Fn(&ReadAt<Quaternionf, &A::GetIKRotation>));
    add("INTERNAL_CALL_SetIKRotation", Fn(&SetIKRotation));
    add("GetIKPositionWeight", Fn(&ReadAt<float, &A::GetIKPositionWeight>));
    add("SetIKPositionWeight", Fn(&WriteAt<float, &A::SetIKPositionWeight>));
    add("GetIKRotationWeight", Fn(&ReadAt<float, &A::GetIKRotationWeight>));
    add("SetIKRotationWeight", Fn(&WriteAt<float, &A::SetIKRotationWeight>));
    add("INTERNAL_CALL_SetLookAtPosition", Fn(&SetVectorByReference<&A::SetLookAtPosition>));
    add("SetLookAtWeight", Fn(&SetLookAtWeight));
    add("get_stabilizeFeet", Fn(&GetFlag<A, &A::GetStabilizeFeet>));
    add("set_stabilizeFeet", Fn(&SetFlag<A, &A::SetStabilizeFeet>));
    add("get_layerCount", Fn(&Read<int, &A::GetLayerCount>));
    add("GetLayerName", Fn(&GetLayerName));
    add("GetLayerWeight", Fn(&ReadAt<float, &A::GetLayerWeight>));
    add("SetLayerWeight", Fn(&WriteAt<float, &A::SetLayerWeight>));
    add("GetCurrentAnimatorStateInfo", Fn(&GetCurrentAnimatorStateInfo));
    add("GetNextAnimatorStateInfo", Fn(&GetNextAnimatorStateInfo));
    add("GetAnimatorTransitionInfo", Fn(&GetAnimatorTransitionInfo));
    add("GetCurrentAnimationClipState", Fn(&GetCurrentAnimationClipState));
    add("GetNextAnimationClipState", Fn(&GetNextAnimationClipState));
    add("IsInTransition", Fn(&FlagAt<&A::IsInTransition>));
    add("get_feetPivotActive", Fn(&Read<float, &A::GetFeetPivotActive>));
    add("set_feetPivotActive", Fn(&set_feetPivotActive));
    add("get_pivotWeight", Fn(&Read<float, &A::GetPivotWeight>));
    add("get_pivotPosition", Fn(&ReadRef<Vector3f, &A::GetPivotPosition>));
    add("INTERNAL_CALL_MatchTarget", Fn(&MatchTarget));
    add("InterruptMatchTarget", Fn(&InterruptMatchTarget));
    add("get_isMatchingTarget", Fn(&get_isMatchingTarget));
    add("get_speed", Fn(&GetValue<A, float, &A::GetSpeed>));
    // Uses the handler above and not the generic SetValue, because only that handler turns away
    // speeds that are not finite.
    add("set_speed", Fn(&set_speed));
    add("CrossFade", Fn(&CrossFade));
    add("Play", Fn(&Play));
    add("SetTarget", Fn(&SetTarget));
    add("get_targetPosition", Fn(&ReadRef<Vector3f, &A::GetTargetPosition>));
    add("get_targetRotation", Fn(&get_targetRotation));
    add("IsControlled", Fn(&IsControlled));
    add("IsBoneTransform", Fn(&IsBoneTransform));
    add("get_avatarRoot", Fn(&get_avatarRoot));
    add("GetBoneTransform", Fn(&GetBoneTransform));
    add("get_cullingMode", Fn(&GetValue<A, int, &A::GetCullingMode>));
    add("set_cullingMode", Fn(&SetValue<A, int, &A::SetCullingMode>));
    add("StartPlayback", Fn(&Run<&A::StartPlayback>));
    add("StopPlayback", Fn(&Run<&A::StopPlayback>));
    add("get_playbackTime", Fn(&Read<float, &A::GetPlaybackTime>));
    add("set_playbackTime", Fn(&SetValue<A, float, &A::SetPlaybackTime>));
    add("StartRecording", Fn(&StartRecording));
    add("StopRecording", Fn(&Run<&A::StopRecording>));
    add("get_recorderStartTime", Fn(&Read<float, &A::GetRecorderStartTime>));
    // Both recorder time setters share the handler that ignores its value, so assigning to them
    // from a script has no effect on the recording.
    add("set_recorderStartTime", Fn(&IgnoreRecorderTime));
    add("get_recorderStopTime", Fn(&Read<float, &A::GetRecorderStopTime>));
    add("set_recorderStopTime", Fn(&IgnoreRecorderTime));
    add("get_runtimeAnimatorController", Fn(&get_runtimeAnimatorController));
    add("set_runtimeAnimatorController", Fn(&set_runtimeAnimatorController));
    add("StringToHash", Fn(&StringToHash));
    add("get_avatar", Fn(&get_avatar));
    add("set_avatar", Fn(&set_avatar));
    // Each parameter operation is bound twice, once by name and once by ID, under two different
    // managed names.
    add("SetFloatString", Fn(&SetFloatString));
    add("SetFloatID", Fn(&SetFloatID));
    add("GetFloatString", Fn(&GetFloatString));
    add("GetFloatID", Fn(&GetFloatID));
    add("SetBoolString", Fn(&SetBoolString));
    add("SetBoolID", Fn(&SetBoolID));
    add("GetBoolString", Fn(&GetBoolString));
    add("GetBoolID", Fn(&GetBoolID));
    add("SetIntegerString", Fn(&SetIntegerString));
    add("SetIntegerID", Fn(&SetIntegerID));
    add("GetIntegerString", Fn(&GetIntegerString));
    add("GetIntegerID", Fn(&GetIntegerID));
    add("SetTriggerString", Fn(&SetTriggerString));
    add("SetTriggerID", Fn(&SetTriggerID));
    add("ResetTriggerString", Fn(&ResetTriggerString));
    add("ResetTriggerID", Fn(&ResetTriggerID));
    add("IsParameterControlledByCurveString", Fn(&IsParameterControlledByCurveString));
    add("IsParameterControlledByCurveID", Fn(&IsParameterControlledByCurveID));
    add("SetFloatStringDamp", Fn(&SetFloatStringDamp));
    add("SetFloatIDDamp", Fn(&SetFloatIDDamp));
    add("get_layersAffectMassCenter", Fn(&GetFlag<A, &A::GetLayersAffectMassCenter>));
    add("set_layersAffectMassCenter", Fn(&SetFlag<A, &A::SetLayersAffectMassCenter>));
    add("get_leftFeetBottomHeight", Fn(&Read<float, &A::GetLeftFeetBottomHeight>));
    add("get_rightFeetBottomHeight", Fn(&Read<float, &A::GetRightFeetBottomHeight>));
    add("Update", Fn(&Update));
    add("get_isInManagerList", Fn(&GetFlag<A, &A::IsListed>));
    add("get_logWarnings", Fn(&GetFlag<A, &A::GetLogWarnings>));
    add("set_logWarnings", Fn(&SetFlag<A, &A::SetLogWarnings>));
    add("get_fireEvents", Fn(&GetFlag<A, &A::GetFireEvents>));
    add("set_fireEvents", Fn(&SetFlag<A, &A::SetFireEvents>));
}

// ---- AvatarBuilder ------------------------------------------------------------------------------

// The managed description records, laid out as their managed structures (sequential, natural
// alignment).
struct ManagedSkeletonBone
{
    // mono_array_get steps by the size of this struct, so it must equal the managed element size.
    // With 8-byte pointers and tightly packed float vectors the fields take 52 bytes, and
    // alignment rounds that up to 56.
    MonoString* name;
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    std::int32_t transformModified;
};
struct ManagedHumanBone
{
    // Under the same assumptions the fields take 60 bytes and the element 64. Dropping or
    // reordering a field would misplace every bone after the first.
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
    // Human bones come first and the skeleton second, the reverse of the order in which the
    // conversion below reads them.
    MonoArray* human;
    MonoArray* skeleton;
    float parameters[7];
};

std::string AvatarText(MonoString* text)
{
    // Not the same route as Utf8 above: the converter takes the address of the string reference
    // and fills a buffer that starts out empty.
    std::string out;
    ManagedStringArgToUTF8(&text, out);
    return out;
}

// Null arrays give empty lists; a limit is given unless its flag is exactly 1.
HumanDescription DescriptionFromManaged(const ManagedHumanDescription& managed)
{
    HumanDescription description;
    // A null array counts as length 0, so the loop below is skipped and mono_array_get never sees
    // null.
    const std::uintptr_t skeletonCount = managed.skeleton != nullptr ? mono_array_length(managed.skeleton) : 0;
    description.m_Skeleton.reserve(skeletonCount);
    for (std::uintptr_t i = 0; i < skeletonCount; ++i)
    {
        // The reference points straight into the managed array storage, so no record is copied
        // here; the texts and vectors are copied when the native entry is built.
        const ManagedSkeletonBone& bone = mono_array_get(managed.skeleton, ManagedSkeletonBone, i);
        description.m_Skeleton.push_back(
            {AvatarText(bone.name), bone.position, bone.rotation, bone.scale, bone.transformModified != 0});
    }
    const std::uintptr_t humanCount = managed.human != nullptr ? mono_array_length(managed.human) : 0;
    description.m_Human.reserve(humanCount);
    for (std::uintptr_t i = 0; i < humanCount; ++i)
    {
        const ManagedHumanBone& bone = mono_array_get(managed.human, ManagedHumanBone, i);
        // The last field has the opposite sense of the managed flag: 1 stores false, while 0 or 2
        // stores true. The ranges and the axis length are copied in either case.
        HumanLimit limit{bone.min, bone.max, bone.center, bone.axisLength, bone.useDefaultValues != 1};
        description.m_Human.push_back({AvatarText(bone.boneName), AvatarText(bone.humanName), limit});
    }
    // This table fixes the meaning of each position: parameters[0] is the arm twist and
    // parameters[6] the feet spacing. A changed order on one side would still compile and would
    // silently swap values.
    float* const fields[] = {&description.m_ArmTwist,   &description.m_ForeArmTwist, &description.m_UpperLegTwist,
                             &description.m_LegTwist,   &description.m_ArmStretch,   &description.m_LegStretch,
                             &description.m_FeetSpacing};
    // The bound has to stay equal to the length of both the table and the managed array.
    for (int i = 0; i < 7; ++i)
        *fields[i] = managed.parameters[i];
    return description;
}

// A new avatar built from the game object's hierarchy, returned also when building failed (then
// without a constant, the reason logged).
MonoObject* BuildAvatarFor(MonoObject* gameObject, const HumanDescription& description, AvatarBuilder::Kind kind)
{
    // A game object that does not convert ends the call before an avatar is created, so nothing is
    // left behind.
    Vorta::GameObject* root = InternalCalls::Self<Vorta::GameObject>(gameObject);
    if (root == nullptr)
        return nullptr;
    Avatar* avatar = CreateObjectFromCode<Avatar>(kMemAnimation);
    if (avatar == nullptr)
        return nullptr;
    // Defaults go in before the build writes its result, and AwakeAfterLoad follows the build, so
    // it works on the finished data.
    avatar->Reset();
    const std::string error = AvatarBuilder::BuildAvatar(*avatar, *root, description, kind);
    // The message is passed as an argument and not as the format, so a percent sign in it is
    // printed as it stands. There is no early return: the avatar is still awakened and handed to
    // the script.
    if (!error.empty())
        VORTA_ERROR("%s", error.c_str());
    avatar->AwakeAfterLoad(4);
    return GetManagedWrapperForObject(avatar);
}

MonoObject* AvatarBuilder_BuildHumanAvatar(MonoObject* gameObject, ManagedHumanDescription description)
{
    // The description is converted before the game object is checked, so the arrays are read even
    // when the call then returns null.
    return BuildAvatarFor(gameObject, DescriptionFromManaged(description), AvatarBuilder::kHuman);
}
MonoObject* AvatarBuilder_BuildGenericAvatar(MonoObject* gameObject, MonoString* rootMotionTransformName)
{
    // Only the root motion bone name is filled in; everything else keeps its constructed state.
    // The human path does the reverse and leaves that name alone.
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
    // The components are carried over one to one in the order x, y, z, w, with no normalization
    // and no change of axes. ToFloat4 is the exact reverse.
    return Quaternionf(q.x, q.y, q.z, q.w);
}
kinetra::math::float4 ToFloat4(const Quaternionf& q)
{
    return kinetra::math::float4{q.x, q.y, q.z, q.w};
}

MonoBoolean Avatar_get_isValid(MonoObject* self)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    // The bool converts to 0 or 1, which fits the one-byte managed boolean.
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
// One body for the pre and the post rotation, which differ only in the getter. A receiver that
// does not convert gives the identity rotation.
template <kinetra::math::float4 (Avatar::*Get)(int) const>
Quaternionf AvatarRotation(MonoObject* self, int bone)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    return avatar != nullptr ? ToQuaternion((avatar->*Get)(bone)) : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
Quaternionf Avatar_GetZYPostQ(MonoObject* self, int bone, const Quaternionf* parentRotation, const Quaternionf* rotation)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    // Both rotations are converted to the math library's type, and the result is converted back.
    // The pointers are read only in the branch where the avatar exists.
    return avatar != nullptr ? ToQuaternion(avatar->GetZYPostQ(bone, ToFloat4(*parentRotation), ToFloat4(*rotation)))
                             : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
Quaternionf Avatar_GetZYRoll(MonoObject* self, int bone, const Vector3f* values)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    // The avatar takes four components, so the vector is widened with a zero: (10, 20, 30) goes in
    // as (10, 20, 30, 0).
    return avatar != nullptr ? ToQuaternion(avatar->GetZYRoll(bone, kinetra::math::float4{values->x, values->y, values->z, 0.0f}))
                             : Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
}
Vector3f Avatar_GetLimitSign(MonoObject* self, int bone)
{
    Avatar* avatar = InternalCalls::Self<Avatar>(self);
    // The neutral sign is 1 on each axis: multiplying by it changes nothing, whereas zeros would
    // wipe out the value.
    if (avatar == nullptr)
        return Vector3f(1.0f, 1.0f, 1.0f);
    const kinetra::math::float4 sign = avatar->GetLimitSign(bone);
    // The avatar returns four components; the fourth has no place in the managed vector and is
    // dropped.
    return Vector3f(sign.x, sign.y, sign.z);
}


void RegisterAvatar()
{
    Add("VortaEngine.Avatar::get_isValid", InternalCalls::Fn(Avatar_get_isValid));
    Add("VortaEngine.Avatar::get_isHuman", InternalCalls::Fn(Avatar_get_isHuman));
    Add("VortaEngine.Avatar::SetMuscleMinMax", InternalCalls::Fn(Avatar_SetMuscleMinMax));
    Add("VortaEngine.Avatar::SetParameter", InternalCalls::Fn(Avatar_SetParameter));
    Add("VortaEngine.Avatar::GetAxisLength", InternalCalls::Fn(Avatar_GetAxisLength));
    // Two instantiations of the same template, so a change to its body affects both rotations.
    Add("VortaEngine.Avatar::GetPreRotation", InternalCalls::Fn(AvatarRotation<&Avatar::GetPreRotation>));
    Add("VortaEngine.Avatar::GetPostRotation", InternalCalls::Fn(AvatarRotation<&Avatar::GetPostRotation>));
    Add("VortaEngine.Avatar::INTERNAL_CALL_GetZYPostQ", InternalCalls::Fn(Avatar_GetZYPostQ));
    Add("VortaEngine.Avatar::INTERNAL_CALL_GetZYRoll", InternalCalls::Fn(Avatar_GetZYRoll));
    Add("VortaEngine.Avatar::GetLimitSign", InternalCalls::Fn(Avatar_GetLimitSign));
}

// ---- HumanTrait ---------------------------------------------------------------------------------

MonoArray* NewStringArray(const std::vector<std::string>& names)
{
    // Entry i of the result is entry i of the native list. The array is new on each call, so a
    // script that changes it does not alter the native names.
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        mono_array_setref(array, i, NewScriptingStringFromStdString(names[i]));
    return array;
}
int HumanTrait_get_MuscleCount()
{
    // An internal call needs a function address, so the constant is wrapped in a function.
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
    // The avatar is an ordinary argument here, but it is converted like a receiver, so null raises
    // the same exception and then reads as false.
    Avatar* native = InternalCalls::Self<Avatar>(avatar);
    return native != nullptr && native->HasCollider(bone);
}

void RegisterHumanTrait()
{
    Add("VortaEngine.HumanTrait::get_MuscleCount", InternalCalls::Fn(HumanTrait_get_MuscleCount));
    Add("VortaEngine.HumanTrait::get_MuscleName", InternalCalls::Fn(HumanTrait_get_MuscleName));
    Add("VortaEngine.HumanTrait::get_BoneCount", InternalCalls::Fn(HumanTrait_get_BoneCount));
    Add("VortaEngine.HumanTrait::get_BoneName", InternalCalls::Fn(HumanTrait_get_BoneName));
    // Some entries bind the HumanTrait functions directly, without a handler in between. Their own
    // signatures are then the contract with the managed side, so changing a parameter or return
    // type there affects scripts. RequiredBone has a wrapper that turns its result into the
    // one-byte boolean.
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

// Returns the live list and not a copy, so names registered later show up through the same
// reference. Appending to a std::deque leaves references to its existing elements valid, but
// iterators must be fetched again.
const std::deque<std::string>& GetAnimatorBindingNames()
{
    return AnimatorBinding::Calls().Names();
}
