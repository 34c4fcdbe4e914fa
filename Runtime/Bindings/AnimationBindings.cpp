// VORTA_OWN_UNIT: its file-local helpers (Add, Fn, StateOf) share names with the sources beside it.
// The legacy animation script bindings: AnimationEvent, AnimationClip, Animation, AnimationState
// and GameObject.SampleAnimation. Receivers and object arguments are converted with the raising
// conversion of their class (a missing or destroyed one raises NullReferenceException with an
// empty message); booleans are one byte; strings cross as UTF-8.
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/AnimatorSampling.h"
#include "Runtime/Bindings/ComponentAccessors.h"
#include "Runtime/Bindings/InternalCalls.h"
#include "Runtime/Bindings/OwnedNativeRecord.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <climits>
#include <cmath>
#include <string>

namespace
{
using InternalCalls::Add;
using InternalCalls::Self;
using EventRecord = OwnedNativeRecord<AnimationEvent>;
using StateRecord = OwnedNativeRecord<AnimationState>;

// Takes a function of any signature and erases its type for Add. Nothing checks the result against
// the managed declaration, so parameters, their order and the return type must be kept in step by
// hand.
template <class Function>
const void* Fn(Function function)
{
    return reinterpret_cast<const void*>(function);
}

// Gives the bindings a std::string of their own. The conversion wants the address of a managed
// reference, and the parameter's address serves, so the caller's variable is not involved.
std::string Text(MonoString* text)
{
    std::string out;
    ManagedStringArgToUTF8(&text, out);
    return out;
}

// Lets getters pass on an absent object: an Animation with no clip reads as a managed null instead
// of raising.
MonoObject* ManagedOf(Object* object)
{
    return object != nullptr ? GetManagedWrapperForObject(object) : nullptr;
}

// Turns a native state into the object scripts see, for the getters and queue calls that return
// one. A null state, such as the result of a lookup that found nothing, becomes a managed null
// without an exception.
MonoObject* ManagedOfState(AnimationState* state)
{
    if (state == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetCommonClasses().animationState : nullptr;
    // The cast treats the state's own address as that of its wrapper cache, so the cache must stay
    // at the very start of AnimationState. A field or base class placed before it would make this
    // call read and write the wrong memory.
    MonoObject* managed = GetOrCreateCachedManagedWrapper(reinterpret_cast<CachedManagedWrapper*>(state), klass);
    // The address lives in the base class's field, which the cache does not see.
    if (managed != nullptr)
        StateRecord::Set(managed, state);
    return managed;
}

// ---- AnimationEvent -------------------------------------------------------------------------

AnimationEvent* EventOf(MonoObject* self)
{
    // The shared lookup for reading an event. It raises when no native record is behind the
    // managed object and then returns null, so the getters also test the result and fall back to a
    // zero or null value.
    AnimationEvent* event = EventRecord::Of(self);
    if (event == nullptr)
        RaiseNullReferenceException("Animation Event is out of scope");
    return event;
}

// Setters: only an event a script made may be changed.
AnimationEvent* WritableEventOf(MonoObject* self)
{
    // A null receiver skips the origin test, because the Mono calls below need a real object to
    // take the class from. It goes on to EventOf, which deals with a missing record.
    if (self != nullptr)
    {
        int32_t source = 0;
        // The origin is read from the managed object's m_Source field, found by name and copied
        // raw into a 32-bit integer. Renaming the field or changing its size on the managed side
        // would break this line with no compile error.
        mono_field_get_value(self, mono_class_get_field_from_name(mono_object_get_class(self), "m_Source"), &source);
        // Just the value 1 lets a setter through. With 0 or 2, for instance, the exception is
        // raised and null is returned, so the setter leaves the event as it was. The test comes
        // before the record lookup, so such an event gets this message even if its record is gone.
        if (source != 1)
        {
            RaiseVortaException("AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data");
            return nullptr;
        }
    }
    return EventOf(self);
}

void AnimationEvent_Create(MonoObject* self)
{
    // Attaches a native record to the managed object. The other event bindings find the event
    // through this record, so it has to exist before they are used.
    EventRecord::Create(self);
}
void AnimationEvent_Destroy(MonoObject* self)
{
    // Goes to the record directly and not through EventOf, so this binding does not itself raise
    // the out-of-scope exception for an event that has no record.
    EventRecord::Destroy(self);
}
MonoString* AnimationEvent_get_data(MonoObject* self)
{
    AnimationEvent* event = EventOf(self);
    // Builds a managed string from the native text at each read, so a script that keeps the result
    // does not see later changes to the event.
    return event != nullptr ? NewScriptingStringFromStdString(event->data) : nullptr;
}
void AnimationEvent_set_data(MonoObject* self, MonoString* value)
{
    if (AnimationEvent* event = WritableEventOf(self))
        event->data = Text(value);
}
MonoString* AnimationEvent_get_functionName(MonoObject* self)
{
    AnimationEvent* event = EventOf(self);
    return event != nullptr ? NewScriptingStringFromStdString(event->functionName) : nullptr;
}
void AnimationEvent_set_functionName(MonoObject* self, MonoString* value)
{
    if (AnimationEvent* event = WritableEventOf(self))
        event->functionName = Text(value);
}
// One body for the plain fields of an event. The field is a template argument, not a run-time one,
// so each instance is an ordinary function taking just the receiver, which can be registered by
// address. Without an event the result is Value(), which is 0 for the float and int fields.
template <class Value, Value AnimationEvent::*Field>
Value GetEventField(MonoObject* self)
{
    AnimationEvent* event = EventOf(self);
    return event != nullptr ? event->*Field : Value();
}
// The writing counterpart. It goes through WritableEventOf, so the origin test applies to these
// fields just as it does to the strings and the object reference.
template <class Value, Value AnimationEvent::*Field>
void SetEventField(MonoObject* self, Value value)
{
    if (AnimationEvent* event = WritableEventOf(self))
        event->*Field = value;
}
MonoObject* AnimationEvent_get_objectReferenceParameter(MonoObject* self)
{
    AnimationEvent* event = EventOf(self);
    // The event stores an instance ID and not a pointer, so the object is looked up again at each
    // read.
    return event != nullptr ? GetManagedWrapperForInstanceID(event->objectReferenceParameter.GetInstanceID()) : nullptr;
}
void AnimationEvent_set_objectReferenceParameter(MonoObject* self, MonoObject* value)
{
    AnimationEvent* event = WritableEventOf(self);
    if (event == nullptr)
        return;
    Object* object = ScriptingObjectToNative<Object>(&value);
    // An object that converts to no native one is stored as ID 0, which is how a script clears the
    // reference. The event is checked before this point, so a refused write does not convert the
    // value at all.
    event->objectReferenceParameter.SetInstanceID(object != nullptr ? object->GetInstanceID() : 0);
}
MonoObject* AnimationEvent_get_animationState(MonoObject* self)
{
    AnimationEvent* event = EventOf(self);
    // stateSender may be null, in which case the script gets null. Otherwise it gets the state's
    // cached wrapper, the same route that Animation_GetState uses.
    return event != nullptr ? ManagedOfState(event->stateSender) : nullptr;
}

// ---- AnimationClip --------------------------------------------------------------------------

void AnimationClip_Internal_CreateAnimationClip(MonoObject* self)
{
    AnimationClip* clip = CreateObjectFromCode<AnimationClip>(kMemAnimation);
    if (clip == nullptr)
        return;
    // The order matters: the clip gets its default values first, then is tied to the managed
    // object being constructed, and is awakened last, when both its data and its wrapper are in
    // place. If creation failed above, the managed object is left without a native clip.
    clip->Reset();
    ConnectManagedWrapper(self, *clip);
    clip->AwakeAfterLoad(4);
}
float AnimationClip_get_startTime(MonoObject* self)
{
    AnimationClip* clip = Self<AnimationClip>(self);
    return clip != nullptr ? clip->GetRange().first : 0.0f;
}
float AnimationClip_get_stopTime(MonoObject* self)
{
    // The range is a pair of start and end. For a clip running from 0.5 to 2 this gives 2, and
    // get_startTime gives 0.5.
    AnimationClip* clip = Self<AnimationClip>(self);
    return clip != nullptr ? clip->GetRange().second : 0.0f;
}
void AnimationClip_SetCurve(MonoObject* self, MonoString* relativePath, MonoObject* type, MonoString* propertyName,
                            MonoObject* curve)
{
    // Tested first because the type is unwrapped next by Mono calls that need a real object.
    if (type == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    // Goes from the managed System.Type object to its MonoType, then to the class, and from there
    // to the engine's class ID, which is what a curve is bound to.
    MonoClass* klass = mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type)));
    const int classID = ManagedTypeToClassID(klass);
    int script = 0;
    // For this class ID the number alone does not tell which script is meant, so the script asset
    // for the managed class is looked up too and its instance ID goes along with the curve. For
    // other classes script stays 0.
    if (classID == 114)
    {
        MonoManager* manager = GetMonoManagerPtr();
        MonoScript* found = manager != nullptr ? manager->FindLoadedScriptForClass(klass) : nullptr;
        if (found == nullptr)
        {
            // A missing script is logged and not raised: the managed caller carries on, and the
            // clip is left unchanged.
            VORTA_ERROR("The script class couldn't be found");
            return;
        }
        script = found->GetInstanceID();
    }
    AnimationClip* clip = Self<AnimationClip>(self);
    if (clip == nullptr)
        return;
    // A curve may be absent. Null is then handed to SetCurve, and so it is for a curve object that
    // has no native record, since Of is used here without a raise.
    const AnimationCurve* native = curve != nullptr ? OwnedNativeRecord<AnimationCurve>::Of(curve) : nullptr;
    clip->SetCurve(Text(relativePath), classID, script, Text(propertyName), native);
}
void AnimationClip_EnsureQuaternionContinuity(MonoObject* self)
{
    if (AnimationClip* clip = Self<AnimationClip>(self))
        clip->EnsureQuaternionContinuity();
}
void AnimationClip_ClearCurves(MonoObject* self)
{
    if (AnimationClip* clip = Self<AnimationClip>(self))
        clip->ClearCurves();
}
void AnimationClip_AddEvent(MonoObject* self, MonoObject* event)
{
    AnimationEvent* record = EventRecord::Of(event);
    // The event is checked before the clip, so a call with both missing reports the event. A
    // record that is gone raises here with the text "(null)" and not with the message that EventOf
    // gives.
    if (record == nullptr)
    {
        RaiseNullReferenceException("(null)");
        return;
    }
    if (AnimationClip* clip = Self<AnimationClip>(self))
        clip->AddEvent(*record);
}
void AnimationClip_get_localBounds(MonoObject* self, AABB* bounds)
{
    if (AnimationClip* clip = Self<AnimationClip>(self))
        *bounds = clip->GetBounds();
}
void AnimationClip_set_localBounds(MonoObject* self, AABB* bounds)
{
    if (AnimationClip* clip = Self<AnimationClip>(self))
        clip->SetBounds(*bounds);
}

// ---- Animation ------------------------------------------------------------------------------

MonoObject* Animation_get_clip(MonoObject* self)
{
    Animation* animation = Self<Animation>(self);
    return animation != nullptr ? ManagedOf(animation->GetClip()) : nullptr;
}
void Animation_set_clip(MonoObject* self, MonoObject* clip)
{
    if (Animation* animation = Self<Animation>(self))
        animation->SetClip(ScriptingObjectToNative<AnimationClip>(&clip));
}
MonoBoolean Animation_get_animateOnlyIfVisible(MonoObject* self)
{
    Animation* animation = Self<Animation>(self);
    // A yes-or-no view of the culling type. It is true for kAnimateOnlyIfVisible and false for any
    // other value, not just for kAlwaysAnimate.
    return animation != nullptr && animation->GetCullingType() == Animation::kAnimateOnlyIfVisible;
}
void Animation_set_animateOnlyIfVisible(MonoObject* self, MonoBoolean on)
{
    if (Animation* animation = Self<Animation>(self))
        animation->SetCullingType(on ? Animation::kAnimateOnlyIfVisible : Animation::kAlwaysAnimate);
}
void Animation_Stop(MonoObject* self)
{
    if (Animation* animation = Self<Animation>(self))
        animation->Stop();
}
void Animation_StopByName(MonoObject* self, MonoString* name)
{
    // The overload with a name is aimed at one animation, whereas Animation_Stop passes none.
    // Rewind and IsPlaying come in the same two forms.
    if (Animation* animation = Self<Animation>(self))
        animation->Stop(Text(name));
}
void Animation_Rewind(MonoObject* self)
{
    if (Animation* animation = Self<Animation>(self))
        animation->Rewind();
}
void Animation_RewindByName(MonoObject* self, MonoString* name)
{
    if (Animation* animation = Self<Animation>(self))
        animation->Rewind(Text(name));
}
void Animation_Sample(MonoObject* self)
{
    if (Animation* animation = Self<Animation>(self))
        animation->Sample();
}
MonoBoolean Animation_get_isPlaying(MonoObject* self)
{
    Animation* animation = Self<Animation>(self);
    return animation != nullptr && animation->IsPlaying();
}
MonoBoolean Animation_IsPlaying(MonoObject* self, MonoString* name)
{
    Animation* animation = Self<Animation>(self);
    return animation != nullptr && animation->IsPlaying(Text(name));
}
MonoBoolean Animation_Play(MonoObject* self, MonoString* name, int mode)
{
    Animation* animation = Self<Animation>(self);
    // False stands for a missing receiver as well as for a Play that reports failure. The mode
    // goes through as the script gave it, with no range check here.
    return animation != nullptr && animation->Play(Text(name), mode);
}
MonoBoolean Animation_PlayDefaultAnimation(MonoObject* self, int mode)
{
    Animation* animation = Self<Animation>(self);
    return animation != nullptr && animation->PlayDefaultAnimation(mode);
}
void Animation_CrossFade(MonoObject* self, MonoString* name, float fadeLength, int mode)
{
    if (Animation* animation = Self<Animation>(self))
        animation->CrossFade(Text(name), fadeLength, mode);
}
void Animation_Blend(MonoObject* self, MonoString* name, float targetWeight, float fadeLength)
{
    if (Animation* animation = Self<Animation>(self))
        animation->Blend(Text(name), targetWeight, fadeLength);
}
MonoObject* Animation_CrossFadeQueued(MonoObject* self, MonoString* name, float fadeLength, int queue, int mode)
{
    Animation* animation = Self<Animation>(self);
    // The returned state lets a script adjust the queued animation. If nothing was queued and the
    // native call returns null, the script gets null as well.
    return animation != nullptr ? ManagedOfState(animation->QueueCrossFade(Text(name), fadeLength, queue, mode)) : nullptr;
}
MonoObject* Animation_PlayQueued(MonoObject* self, MonoString* name, int queue, int mode)
{
    Animation* animation = Self<Animation>(self);
    // Queued playing is a queued cross-fade with a fade length of 0, so both bindings share one
    // native path and a change to QueueCrossFade affects both.
    return animation != nullptr ? ManagedOfState(animation->QueueCrossFade(Text(name), 0.0f, queue, mode)) : nullptr;
}
void Animation_AddClip(MonoObject* self, MonoObject* clip, MonoString* newName, int firstFrame, int lastFrame,
                       MonoBoolean addLoopFrame)
{
    Animation* animation = Self<Animation>(self);
    if (animation == nullptr)
        return;
    // The clip goes through the same raising conversion as the receiver, because AddClip takes it
    // by reference and so cannot accept a null. The receiver is resolved first and ends the call
    // if missing, which keeps a second exception from being raised on top of the first.
    AnimationClip* native = Self<AnimationClip>(clip);
    if (native == nullptr)
        return;
    // The frame numbers are passed on unchecked; any limit on them has to come from AddClip
    // itself.
    animation->AddClip(*native, Text(newName), firstFrame, lastFrame, addLoopFrame != 0);
}
void Animation_RemoveClip(MonoObject* self, MonoObject* clip)
{
    Animation* animation = Self<Animation>(self);
    if (animation == nullptr)
        return;
    // As in Animation_AddClip, a missing clip raises instead of being ignored.
    if (AnimationClip* native = Self<AnimationClip>(clip))
        animation->RemoveClip(*native);
}
// Removal by name needs a registered name of its own, since the names given to Add carry no
// parameter list and could not tell two overloads apart.
void Animation_RemoveClip2(MonoObject* self, MonoString* name)
{
    if (Animation* animation = Self<Animation>(self))
        animation->RemoveClip(Text(name));
}
int Animation_GetClipCount(MonoObject* self)
{
    Animation* animation = Self<Animation>(self);
    return animation != nullptr ? animation->GetClipCount() : 0;
}
MonoObject* Animation_GetState(MonoObject* self, MonoString* name)
{
    Animation* animation = Self<Animation>(self);
    // An unknown name is not an error: when GetState finds nothing, the script gets null. Compare
    // Animation_GetStateAtIndex, which raises for a bad index.
    return animation != nullptr ? ManagedOfState(animation->GetState(Text(name))) : nullptr;
}
int Animation_GetStateCount(MonoObject* self)
{
    Animation* animation = Self<Animation>(self);
    // The count is the upper limit for Animation_GetStateAtIndex, since both read the same list.
    return animation != nullptr ? static_cast<int>(animation->GetStates().size()) : 0;
}
MonoObject* Animation_GetStateAtIndex(MonoObject* self, int index)
{
    Animation* animation = Self<Animation>(self);
    if (animation == nullptr)
        return nullptr;
    const Animation::States& states = animation->GetStates();
    // Negative values are refused before the cast to size_t below, which would turn them into huge
    // indices. With three states, 0 to 2 are valid and 3 raises.
    if (index < 0 || index >= static_cast<int>(states.size()))
    {
        RaiseVortaException("Animation State out of bounds!");
        return nullptr;
    }
    return ManagedOfState(states[static_cast<size_t>(index)]);
}
void Animation_SyncLayer(MonoObject* self, int layer)
{
    if (Animation* animation = Self<Animation>(self))
        animation->SyncLayer(layer);
}
void Animation_get_localBounds(MonoObject* self, AABB* bounds)
{
    if (Self<Animation>(self) != nullptr)
        *bounds = AABB();
}
void Animation_set_localBounds(MonoObject* self, AABB*)
{
    // Called for the exception it raises on a missing receiver. The bounds passed in are not
    // stored, in keeping with the getter, which answers with a default AABB.
    Self<Animation>(self);
}

// ---- AnimationState -------------------------------------------------------------------------

AnimationState* StateOf(MonoObject* self)
{
    // Reads back the address that ManagedOfState stored in the managed object, and raises if there
    // is none. The state bindings below go through here and still test for null.
    return StateRecord::OrRaise(self);
}
// Like GetEventField, but over a getter method. The method must return exactly Value, which is why
// the enabled flag and the time have functions of their own: one crosses as a byte, the other is
// cast to float.
template <class Value, Value (AnimationState::*Get)() const>
Value GetState(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    return state != nullptr ? (state->*Get)() : Value();
}
// Needs a setter that takes exactly Value and returns nothing; the template argument would not
// compile otherwise.
template <class Value, void (AnimationState::*Set)(Value)>
void SetState(MonoObject* self, Value value)
{
    if (AnimationState* state = StateOf(self))
        (state->*Set)(value);
}
MonoBoolean AnimationState_get_enabled(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    return state != nullptr && state->GetEnabled();
}
void AnimationState_set_enabled(MonoObject* self, MonoBoolean on)
{
    if (AnimationState* state = StateOf(self))
        state->SetEnabled(on != 0);
}
float AnimationState_get_time(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    // Scripts receive a float, so the cast fixes the precision at which the time leaves the native
    // side.
    return state != nullptr ? static_cast<float>(state->GetTime()) : 0.0f;
}
float AnimationState_get_normalizedTime(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    // The time is divided by the end of the range and is not wrapped: with an end of 2, a time of
    // 3 gives 1.5, one full pass and a half. The end must be nonzero for the result to be finite.
    return state != nullptr ? static_cast<float>(state->GetTime() / state->GetRange().second) : 0.0f;
}
void AnimationState_set_normalizedTime(MonoObject* self, float value)
{
    if (AnimationState* state = StateOf(self))
        state->SetTime(value * state->GetRange().second);
}
float AnimationState_get_normalizedSpeed(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    // Speed as passes per second: a speed of 1 on a state ending at 2 gives 0.5. The same nonzero
    // end is needed as for the normalised time.
    return state != nullptr ? state->GetSpeed() / state->GetRange().second : 0.0f;
}
void AnimationState_set_normalizedSpeed(MonoObject* self, float value)
{
    if (AnimationState* state = StateOf(self))
        state->SetSpeedDirect(value * state->GetRange().second);
}
float AnimationState_get_length(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    // The end of the range, the same figure that the normalised properties divide by, so
    // normalised time multiplied by length gives the time back.
    return state != nullptr ? state->GetRange().second : 0.0f;
}
MonoString* AnimationState_get_name(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    return state != nullptr ? NewScriptingStringFromStdString(state->GetName()) : nullptr;
}
void AnimationState_set_name(MonoObject* self, MonoString* name)
{
    if (AnimationState* state = StateOf(self))
        state->SetName(Text(name));
}
MonoObject* AnimationState_get_clip(MonoObject* self)
{
    AnimationState* state = StateOf(self);
    // A state without a clip reads as null through ManagedOf.
    return state != nullptr ? ManagedOf(state->GetClip()) : nullptr;
}
void AnimationState_AddMixingTransform(MonoObject* self, MonoObject* transform, MonoBoolean recursive)
{
    AnimationState* state = StateOf(self);
    if (state == nullptr)
        return;
    // The transform is converted after the state is known to exist, and a missing one raises. The
    // state keeps its mixing set as it was in that case.
    if (Transform* native = Self<Transform>(transform))
        state->AddMixingTransform(native, recursive != 0);
}
void AnimationState_RemoveMixingTransform(MonoObject* self, MonoObject* transform)
{
    AnimationState* state = StateOf(self);
    if (state == nullptr)
        return;
    // Takes no recursive flag, unlike the adding call; just the transform itself is passed on.
    if (Transform* native = Self<Transform>(transform))
        state->RemoveMixingTransform(native);
}

// ---- GameObject -----------------------------------------------------------------------------

// The clip evaluated at the time and written onto the game object's hierarchy: through its
// Animator for an animator clip, else by its transform and float curves at the time wrapped by the
// clip's own wrap mode, rotations normalised.
void GameObject_SampleAnimation(MonoObject* self, MonoObject* clip, float time)
{
    Vorta::GameObject* gameObject = Self<Vorta::GameObject>(self);
    if (gameObject == nullptr)
        return;
    AnimationClip* native = Self<AnimationClip>(clip);
    // Sampling writes onto the hierarchy, so a game object without a transform is left alone, with
    // no exception. A missing clip has already raised in the conversion above.
    if (native == nullptr || gameObject->GetTransform() == nullptr)
        return;
    // The time goes in as the script gave it; wrapping it is left to SampleAnimation, which is why
    // the clip's wrap mode is passed along.
    SampleAnimation(*gameObject, *native, time, native->GetWrapMode());
}

} // namespace

// Ties the managed method names to the functions above. An instance method's function takes the
// receiver first and then the declared parameters. The strings are the sole link, so a renamed
// managed method needs its string changed here too.
void RegisterAnimationBindings()
{
    Add("VortaEngine.AnimationEvent::Create", Fn(AnimationEvent_Create));
    Add("VortaEngine.AnimationEvent::Destroy", Fn(AnimationEvent_Destroy));
    Add("VortaEngine.AnimationEvent::get_data", Fn(AnimationEvent_get_data));
    Add("VortaEngine.AnimationEvent::set_data", Fn(AnimationEvent_set_data));
    // stringParameter and data are two names for one native field: a value written through either
    // is read back through both.
    Add("VortaEngine.AnimationEvent::get_stringParameter", Fn(AnimationEvent_get_data));
    Add("VortaEngine.AnimationEvent::set_stringParameter", Fn(AnimationEvent_set_data));
    Add("VortaEngine.AnimationEvent::get_functionName", Fn(AnimationEvent_get_functionName));
    Add("VortaEngine.AnimationEvent::set_functionName", Fn(AnimationEvent_set_functionName));
    // The type in the brackets must be that of the field itself, or the member pointer will not
    // compile. It also has to match the managed property's type, which the compiler cannot check.
    Add("VortaEngine.AnimationEvent::get_time", Fn(GetEventField<float, &AnimationEvent::time>));
    Add("VortaEngine.AnimationEvent::set_time", Fn(SetEventField<float, &AnimationEvent::time>));
    Add("VortaEngine.AnimationEvent::get_floatParameter", Fn(GetEventField<float, &AnimationEvent::floatParameter>));
    Add("VortaEngine.AnimationEvent::set_floatParameter", Fn(SetEventField<float, &AnimationEvent::floatParameter>));
    Add("VortaEngine.AnimationEvent::get_intParameter", Fn(GetEventField<int, &AnimationEvent::intParameter>));
    Add("VortaEngine.AnimationEvent::set_intParameter", Fn(SetEventField<int, &AnimationEvent::intParameter>));
    Add("VortaEngine.AnimationEvent::get_messageOptions", Fn(GetEventField<int, &AnimationEvent::messageOptions>));
    Add("VortaEngine.AnimationEvent::set_messageOptions", Fn(SetEventField<int, &AnimationEvent::messageOptions>));
    Add("VortaEngine.AnimationEvent::get_objectReferenceParameter", Fn(AnimationEvent_get_objectReferenceParameter));
    Add("VortaEngine.AnimationEvent::set_objectReferenceParameter", Fn(AnimationEvent_set_objectReferenceParameter));
    // Registered without a setter: scripts can read the sending state but not replace it.
    Add("VortaEngine.AnimationEvent::get_animationState", Fn(AnimationEvent_get_animationState));

    Add("VortaEngine.AnimationClip::Internal_CreateAnimationClip", Fn(AnimationClip_Internal_CreateAnimationClip));
    Add("VortaEngine.AnimationClip::get_startTime", Fn(AnimationClip_get_startTime));
    Add("VortaEngine.AnimationClip::get_stopTime", Fn(AnimationClip_get_stopTime));
    // The length reads the end of the range, as the stop time does.
    Add("VortaEngine.AnimationClip::get_length", Fn(AnimationClip_get_stopTime));
    // Properties that map straight onto one getter and one setter use the shared InternalCalls
    // templates, so they need no function of their own above.
    Add("VortaEngine.AnimationClip::get_frameRate", Fn(InternalCalls::GetValue<AnimationClip, float, &AnimationClip::GetSampleRate>));
    Add("VortaEngine.AnimationClip::set_frameRate", Fn(InternalCalls::SetValue<AnimationClip, float, &AnimationClip::SetSampleRate>));
    Add("VortaEngine.AnimationClip::get_wrapMode", Fn(InternalCalls::GetValue<AnimationClip, int, &AnimationClip::GetWrapMode>));
    Add("VortaEngine.AnimationClip::set_wrapMode", Fn(InternalCalls::SetValue<AnimationClip, int, &AnimationClip::SetWrapMode>));
    Add("VortaEngine.AnimationClip::SetCurve", Fn(AnimationClip_SetCurve));
    Add("VortaEngine.AnimationClip::INTERNAL_CALL_EnsureQuaternionContinuity", Fn(AnimationClip_EnsureQuaternionContinuity));
    Add("VortaEngine.AnimationClip::INTERNAL_CALL_ClearCurves", Fn(AnimationClip_ClearCurves));
    Add("VortaEngine.AnimationClip::AddEvent", Fn(AnimationClip_AddEvent));
    Add("VortaEngine.AnimationClip::INTERNAL_get_localBounds", Fn(AnimationClip_get_localBounds));
    Add("VortaEngine.AnimationClip::INTERNAL_set_localBounds", Fn(AnimationClip_set_localBounds));

    Add("VortaEngine.Animation::get_clip", Fn(Animation_get_clip));
    Add("VortaEngine.Animation::set_clip", Fn(Animation_set_clip));
    // Flags use GetFlag and SetFlag and not GetValue, because a boolean crosses the boundary as a
    // byte.
    Add("VortaEngine.Animation::get_playAutomatically", Fn(InternalCalls::GetFlag<Animation, &Animation::GetPlayAutomatically>));
    Add("VortaEngine.Animation::set_playAutomatically", Fn(InternalCalls::SetFlag<Animation, &Animation::SetPlayAutomatically>));
    Add("VortaEngine.Animation::get_wrapMode", Fn(InternalCalls::GetValue<Animation, int, &Animation::GetWrapMode>));
    Add("VortaEngine.Animation::set_wrapMode", Fn(InternalCalls::SetValue<Animation, int, &Animation::SetWrapMode>));
    Add("VortaEngine.Animation::get_animatePhysics", Fn(InternalCalls::GetFlag<Animation, &Animation::GetAnimatePhysics>));
    Add("VortaEngine.Animation::set_animatePhysics", Fn(InternalCalls::SetFlag<Animation, &Animation::SetAnimatePhysics>));
    Add("VortaEngine.Animation::get_cullingType", Fn(InternalCalls::GetValue<Animation, int, &Animation::GetCullingType>));
    Add("VortaEngine.Animation::set_cullingType", Fn(InternalCalls::SetValue<Animation, int, &Animation::SetCullingType>));
    // A second view of the culling type registered just above, so setting either property changes
    // what the other reads.
    Add("VortaEngine.Animation::get_animateOnlyIfVisible", Fn(Animation_get_animateOnlyIfVisible));
    Add("VortaEngine.Animation::set_animateOnlyIfVisible", Fn(Animation_set_animateOnlyIfVisible));
    Add("VortaEngine.Animation::INTERNAL_CALL_Stop", Fn(Animation_Stop));
    Add("VortaEngine.Animation::Internal_StopByName", Fn(Animation_StopByName));
    Add("VortaEngine.Animation::INTERNAL_CALL_Rewind", Fn(Animation_Rewind));
    Add("VortaEngine.Animation::Internal_RewindByName", Fn(Animation_RewindByName));
    Add("VortaEngine.Animation::INTERNAL_CALL_Sample", Fn(Animation_Sample));
    Add("VortaEngine.Animation::get_isPlaying", Fn(Animation_get_isPlaying));
    Add("VortaEngine.Animation::IsPlaying", Fn(Animation_IsPlaying));
    Add("VortaEngine.Animation::Play", Fn(Animation_Play));
    Add("VortaEngine.Animation::PlayDefaultAnimation", Fn(Animation_PlayDefaultAnimation));
    Add("VortaEngine.Animation::CrossFade", Fn(Animation_CrossFade));
    Add("VortaEngine.Animation::Blend", Fn(Animation_Blend));
    Add("VortaEngine.Animation::CrossFadeQueued", Fn(Animation_CrossFadeQueued));
    Add("VortaEngine.Animation::PlayQueued", Fn(Animation_PlayQueued));
    // RemoveClip takes a clip object and RemoveClip2 a name; swapping the two functions would
    // still compile, because Fn erases their types.
    Add("VortaEngine.Animation::AddClip", Fn(Animation_AddClip));
    Add("VortaEngine.Animation::RemoveClip", Fn(Animation_RemoveClip));
    Add("VortaEngine.Animation::RemoveClip2", Fn(Animation_RemoveClip2));
    Add("VortaEngine.Animation::GetClipCount", Fn(Animation_GetClipCount));
    Add("VortaEngine.Animation::GetState", Fn(Animation_GetState));
    Add("VortaEngine.Animation::GetStateCount", Fn(Animation_GetStateCount));
    Add("VortaEngine.Animation::GetStateAtIndex", Fn(Animation_GetStateAtIndex));
    Add("VortaEngine.Animation::INTERNAL_CALL_SyncLayer", Fn(Animation_SyncLayer));
    Add("VortaEngine.Animation::INTERNAL_get_localBounds", Fn(Animation_get_localBounds));
    Add("VortaEngine.Animation::INTERNAL_set_localBounds", Fn(Animation_set_localBounds));

    Add("VortaEngine.AnimationState::get_enabled", Fn(AnimationState_get_enabled));
    Add("VortaEngine.AnimationState::set_enabled", Fn(AnimationState_set_enabled));
    Add("VortaEngine.AnimationState::get_weight", Fn(GetState<float, &AnimationState::GetWeight>));
    Add("VortaEngine.AnimationState::set_weight", Fn(SetState<float, &AnimationState::SetWeight>));
    Add("VortaEngine.AnimationState::get_wrapMode", Fn(GetState<int, &AnimationState::GetWrapMode>));
    Add("VortaEngine.AnimationState::set_wrapMode", Fn(SetState<int, &AnimationState::SetWrapMode>));
    Add("VortaEngine.AnimationState::get_time", Fn(AnimationState_get_time));
    // The setter fits the template although the getter does not, since SetTime takes a float.
    Add("VortaEngine.AnimationState::set_time", Fn(SetState<float, &AnimationState::SetTime>));
    Add("VortaEngine.AnimationState::get_normalizedTime", Fn(AnimationState_get_normalizedTime));
    Add("VortaEngine.AnimationState::set_normalizedTime", Fn(AnimationState_set_normalizedTime));
    Add("VortaEngine.AnimationState::get_speed", Fn(GetState<float, &AnimationState::GetSpeed>));
    Add("VortaEngine.AnimationState::set_speed", Fn(SetState<float, &AnimationState::SetSpeed>));
    Add("VortaEngine.AnimationState::get_normalizedSpeed", Fn(AnimationState_get_normalizedSpeed));
    Add("VortaEngine.AnimationState::set_normalizedSpeed", Fn(AnimationState_set_normalizedSpeed));
    // Read-only for scripts, as it comes from the state's range.
    Add("VortaEngine.AnimationState::get_length", Fn(AnimationState_get_length));
    Add("VortaEngine.AnimationState::get_layer", Fn(GetState<int, &AnimationState::GetLayer>));
    Add("VortaEngine.AnimationState::set_layer", Fn(SetState<int, &AnimationState::SetLayer>));
    Add("VortaEngine.AnimationState::get_blendMode", Fn(GetState<int, &AnimationState::GetBlendMode>));
    Add("VortaEngine.AnimationState::set_blendMode", Fn(SetState<int, &AnimationState::SetBlendMode>));
    Add("VortaEngine.AnimationState::get_name", Fn(AnimationState_get_name));
    Add("VortaEngine.AnimationState::set_name", Fn(AnimationState_set_name));
    Add("VortaEngine.AnimationState::get_clip", Fn(AnimationState_get_clip));
    Add("VortaEngine.AnimationState::AddMixingTransform", Fn(AnimationState_AddMixingTransform));
    Add("VortaEngine.AnimationState::RemoveMixingTransform", Fn(AnimationState_RemoveMixingTransform));

    Add("VortaEngine.GameObject::SampleAnimation", Fn(GameObject_SampleAnimation));
}
