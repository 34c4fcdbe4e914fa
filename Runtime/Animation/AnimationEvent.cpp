/*
 * Calls the script method an animation event names on the scripts of the animated game object.
 * FireAnimationEvent first gathers the receivers' instance IDs, then looks each one up again,
 * finds its method and lets MakeArgument turn the event field that suits the parameter's type into
 * a managed object. A parameter of the event type itself gets a wrapper around the native record,
 * which DetachLentEvent cuts off once the method returns. Because handlers run script code that
 * can change the scene, receivers are carried from call to call as IDs, not pointers.
 */
#include "Runtime/Animation/AnimationEvent.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptFieldKinds.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <vector>

namespace
{
// The argument for the method's one parameter, or false when its type cannot take an event's.
bool MakeArgument(MonoMethod* method, AnimationEvent& event, MonoObject*& argument, MonoObject*& lentEvent)
{
    // Needs a method with exactly one parameter, which the caller's count check ensures; the null
    // iterator makes Mono return the first parameter type.
    MonoMethodSignature* signature = mono_method_signature(method);
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(signature, &iterator);
    MonoClass* klass = mono_class_from_mono_type(type);
    MonoDomain* domain = mono_domain_get();
    MonoManager* manager = GetMonoManagerPtr();
    const CommonScriptingClasses* common = manager != nullptr ? &manager->GetCommonClasses() : nullptr;
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_R4:
        argument = mono_value_box(domain, mono_get_single_class(), &event.floatParameter);
        return true;
    case MONO_TYPE_I4:
        argument = mono_value_box(domain, mono_get_int32_class(), &event.intParameter);
        return true;
    case MONO_TYPE_STRING:
        argument = reinterpret_cast<MonoObject*>(mono_string_new(domain, event.data.c_str()));
        return true;
    default:
        break;
    }
    if (mono_class_is_enum(klass))
    {
        // Boxed as the enumeration itself: the call matches its method by the argument's type,
        // and a boxed int is no enumeration. The value is widened first, so that the low bytes
        // read for a narrower underlying type (x86-64 is little-endian) hold it too.
        int64_t value = event.intParameter;
        argument = mono_value_box(domain, klass, &value);
        return true;
    }
    // The remaining kinds are recognised by comparing with classes the manager holds, so without a
    // manager they are refused, while numbers, strings and enumerations still work.
    if (common == nullptr)
        return false;
    if (common->animationEvent != nullptr && klass == common->animationEvent)
    {
        // Lent to the call: source 0, the native record valid only while the method runs.
        MonoObject* wrapper = mono_object_new(domain, klass);
        MonoClassField* pointer = mono_class_get_field_from_name(klass, "m_Ptr");
        MonoClassField* source = mono_class_get_field_from_name(klass, "m_Source");
        if (wrapper == nullptr || pointer == nullptr || source == nullptr)
            return false;
        // Mono copies a value field from the address it is given, so the address of the pointer
        // variable is passed, not the pointer itself.
        AnimationEvent* record = &event;
        int32_t lent = 0;
        mono_field_set_value(wrapper, pointer, &record);
        mono_field_set_value(wrapper, source, &lent);
        argument = lentEvent = wrapper;
        return true;
    }
    if (common->engineObject != nullptr && mono_class_is_subclass_of(klass, common->engineObject, false))
    {
        argument = InstanceIDToScriptingObject(event.objectReferenceParameter.GetInstanceID(), false, klass);
        return true;
    }
    return false;
}

// A script may keep the wrapper after its handler returns; clearing m_Ptr leaves it with null
// instead of the address of a record that may be gone. A null wrapper, meaning no event was lent,
// is ignored.
void DetachLentEvent(MonoObject* wrapper)
{
    if (wrapper == nullptr)
        return;
    MonoClassField* pointer = mono_class_get_field_from_name(mono_object_get_class(wrapper), "m_Ptr");
    void* none = nullptr;
    if (pointer != nullptr)
        mono_field_set_value(wrapper, pointer, &none);
}
} // namespace

bool FireAnimationEvent(AnimationEvent& event, AnimationState* state, Vorta::Component& component)
{
    Vorta::GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || !gameObject->IsActive())
        return false;
    // The receivers are fixed before the first call; each is checked again before its own, since
    // an earlier handler may have removed or destroyed it.
    std::vector<int> receivers;
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
        if (gameObject->GetComponentClassIDAt(i) == MonoBehaviour::kClassID)
            if (Vorta::Component* receiver = gameObject->GetComponentAt(i))
                receivers.push_back(receiver->GetInstanceID());
    // Held as an ID because a handler may destroy the game object; the pointer is not used once
    // the calls begin.
    const int gameObjectID = gameObject->GetInstanceID();
    for (int receiverID : receivers)
    {
        // Skips a receiver that is gone, no longer belongs to this game object or has no script
        // instance.
        auto* behaviour = ObjectCast<MonoBehaviour>(Object::FindLoaded(receiverID));
        if (behaviour == nullptr || behaviour->GetGameObject() == nullptr ||
            behaviour->GetGameObject()->GetInstanceID() != gameObjectID || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethod* method = behaviour->FindMethod(event.functionName.c_str());
        if (method == nullptr)
            continue;
        MonoObject* argument = nullptr;
        MonoObject* lentEvent = nullptr;
        const int parameters = GetScriptingMethodParamCount(method);
        // The order matters: MakeArgument runs only for a count of one. With no parameters the
        // argument stays null.
        if (parameters > 1 || (parameters == 1 && !MakeArgument(method->monoMethod, event, argument, lentEvent)))
        {
            VORTA_ERROR_OBJECT(receiverID,
                               "Failed to call AnimationEvent %s of class %s.\nThe function must have either 0 or 1 "
                               "parameters and the parameter can only be: string, float, int, enum, Object and "
                               "AnimationEvent.",
                               GetScriptingMethodName(method), behaviour->GetScriptClassName().c_str());
            continue;
        }
        // The previous guard value is put back rather than false, so an event fired from inside
        // another handler does not lift the outer call's guard.
        const bool guarded = IsImmediateDestructionGuarded();
        SetImmediateDestructionGuard(true);
        event.stateSender = state;
        behaviour->InvokeMethodOrCoroutine(method, argument);
        SetImmediateDestructionGuard(guarded);
        event.stateSender = nullptr;
        DetachLentEvent(lentEvent);
    }
    // True means the game object was active, even when no script had the method.
    return true;
}
