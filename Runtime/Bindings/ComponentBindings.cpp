/*
 * Backs the script-side component class with native functions, most of which work on the game
 * object that owns the component. A call resolves the managed receiver to its native component,
 * steps to the game object and hands the work to a shared helper, so components and game objects
 * behave alike. Two paths skip the raising game-object lookup, because for them a detached
 * component is a valid state. No state is kept here. RegisterComponentBindings ties the functions
 * to their managed names and has to run before scripts call them.
 */
#include "Runtime/Bindings/ObjectModelBindingSupport.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingComponentLookup.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.Component

using Vorta::Component;
using Vorta::GameObject;

namespace
{
// Raises the engine exception when the component has no game object.
GameObject* GetComponentGameObjectOrRaise(MonoObject* const* self)
{
    // self is the address of the caller's own parameter, which is the form the native lookup
    // takes.
    Component* component = ScriptingObjectToNativeOrRaise<Component>(self);
    // Neither raise is relied on to leave the function: null comes back on both failures, and
    // callers test for it before they dereference.
    if (component == nullptr)
        return nullptr;
    GameObject* gameObject = component->GetGameObject();
    if (gameObject == nullptr)
        RaiseVortaException("The component is not attached to any game object!");
    return gameObject;
}

// The class ID and match flag are template arguments, not parameters, because an internal call
// receives just what the managed getter passes, here the receiver. Each pair used thus gets a
// function address of its own.
template <int kClassID, bool kExact>
MonoObject* Component_GetTypedComponent(MonoObject* self)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    // Null here means the lookup has already raised, so the function does no more than unwind with
    // an empty result.
    if (gameObject == nullptr)
        return nullptr;
    return GetManagedWrapperForComponent(FindComponentForShortcut(*gameObject, kClassID, kExact));
}

// A component without a game object answers null; only a destroyed one raises.
MonoObject* Component_InternalGetGameObject(MonoObject* self)
{
    // Goes round GetComponentGameObjectOrRaise on purpose, since that helper would turn a missing
    // game object into an exception.
    Component* component = ScriptingObjectToNativeOrRaise<Component>(&self);
    GameObject* gameObject = component != nullptr ? component->GetGameObject() : nullptr;
    return gameObject != nullptr ? GetManagedWrapperForObject(gameObject) : nullptr;
}

// The type is a managed type object known at run time, unlike the shortcuts, whose class is fixed
// when they are compiled.
MonoObject* Component_GetComponent(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    return gameObject != nullptr ? GetComponentBySystemType(*gameObject, type) : nullptr;
}

MonoArray* Component_GetComponents(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    // Differs from Component_GetComponentsWithCorrectReturnType in the first flag alone, false
    // here and true there; the other two must stay in step if either call changes.
    return gameObject != nullptr ? GetComponentsBySystemType(*gameObject, type, false, false, true) : nullptr;
}

MonoArray* Component_GetComponentsWithCorrectReturnType(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    return gameObject != nullptr ? GetComponentsBySystemType(*gameObject, type, true, false, true) : nullptr;
}

// The one member that tolerates a detached component.
MonoBoolean Component_get_active(MonoObject* self)
{
    Component* component = ScriptingObjectToNativeOrRaise<Component>(&self);
    if (component == nullptr)
        return 0;
    GameObject* gameObject = component->GetGameObject();
    // The null test comes first, so a detached component reads as inactive without IsActive being
    // reached.
    return BoolToScriptingBool(gameObject != nullptr && gameObject->IsActive());
}

// Stricter than the getter: a detached component raises here, as there is no game object whose
// state could change.
void Component_set_active(MonoObject* self, MonoBoolean value)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    if (gameObject == nullptr)
        return;
    if (ScriptingBoolToBool(value))
        gameObject->Activate();
    else
        gameObject->Deactivate(kDeactivateNormal);
}

MonoString* Component_get_tag(MonoObject* self)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    return gameObject != nullptr ? GameObjectTagName(*gameObject) : nullptr;
}

void Component_set_tag(MonoObject* self, MonoString* value)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    if (gameObject != nullptr)
        SetGameObjectTagByName(*gameObject, value);
}

MonoBoolean Component_CompareTag(MonoObject* self, MonoString* tag)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    // 0 stands for both a tag that differs and a receiver that raised; the pending exception tells
    // them apart.
    return gameObject != nullptr ? CompareGameObjectTag(*gameObject, tag) : 0;
}

void Component_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    // The converted method name is a temporary that lives until the call ends, so its characters
    // are valid throughout the send but must not be kept afterwards.
    if (gameObject != nullptr)
        SendMessageUpwardsFromGameObject(*gameObject, ScriptingStringToUTF8(methodName).c_str(), value);
}

void Component_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    if (gameObject != nullptr)
        SendMessageToGameObject(*gameObject, ScriptingStringToUTF8(methodName).c_str(), value);
}

void Component_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    GameObject* gameObject = GetComponentGameObjectOrRaise(&self);
    if (gameObject != nullptr)
        BroadcastMessageFromGameObject(*gameObject, ScriptingStringToUTF8(methodName).c_str(), value);
}

using InternalCalls::Add;

// Taking the address is what instantiates the getter, so a new shortcut needs one line in
// RegisterComponentBindings and no function of its own.
template <int kClassID, bool kExact>
void AddShortcut(const char* name)
{
    Add(name, reinterpret_cast<const void*>(&Component_GetTypedComponent<kClassID, kExact>));
}
}

// The cast to const void* drops the signature, so the compiler cannot compare a function's
// parameters with the managed declaration. A changed parameter list has to be changed on both
// sides, or the arguments arrive misread.
void RegisterComponentBindings()
{
    using namespace ShortcutClassIDs;
    // The second argument ends up as kExact in FindComponentForShortcut. It is true for the
    // transform, camera, light and animation and false for the rest; get_camera, for example, runs
    // Component_GetTypedComponent<kCamera, true>.
    AddShortcut<kTransform, true>("VortaEngine.Component::InternalGetTransform");
    AddShortcut<kRigidbody, false>("VortaEngine.Component::get_rigidbody");
    AddShortcut<kRigidbody2D, false>("VortaEngine.Component::get_rigidbody2D");
    AddShortcut<kCamera, true>("VortaEngine.Component::get_camera");
    AddShortcut<kLight, true>("VortaEngine.Component::get_light");
    AddShortcut<kAnimation, true>("VortaEngine.Component::get_animation");
    AddShortcut<kConstantForce, false>("VortaEngine.Component::get_constantForce");
    AddShortcut<kRenderer, false>("VortaEngine.Component::get_renderer");
    AddShortcut<kAudioSource, false>("VortaEngine.Component::get_audio");
    AddShortcut<kGUIText, false>("VortaEngine.Component::get_guiText");
    AddShortcut<kNetworkView, false>("VortaEngine.Component::get_networkView");
    AddShortcut<kGUIElement, false>("VortaEngine.Component::get_guiElement");
    AddShortcut<kGUITexture, false>("VortaEngine.Component::get_guiTexture");
    AddShortcut<kCollider, false>("VortaEngine.Component::get_collider");
    AddShortcut<kCollider2D, false>("VortaEngine.Component::get_collider2D");
    AddShortcut<kHingeJoint, false>("VortaEngine.Component::get_hingeJoint");
    AddShortcut<kParticleEmitter, false>("VortaEngine.Component::get_particleEmitter");
    AddShortcut<kParticleSystem, false>("VortaEngine.Component::get_particleSystem");
    Add("VortaEngine.Component::InternalGetGameObject", reinterpret_cast<const void*>(&Component_InternalGetGameObject));
    Add("VortaEngine.Component::GetComponent", reinterpret_cast<const void*>(&Component_GetComponent));
    Add("VortaEngine.Component::GetComponents", reinterpret_cast<const void*>(&Component_GetComponents));
    Add("VortaEngine.Component::GetComponentsWithCorrectReturnType",
        reinterpret_cast<const void*>(&Component_GetComponentsWithCorrectReturnType));
    Add("VortaEngine.Component::get_active", reinterpret_cast<const void*>(&Component_get_active));
    Add("VortaEngine.Component::set_active", reinterpret_cast<const void*>(&Component_set_active));
    Add("VortaEngine.Component::get_tag", reinterpret_cast<const void*>(&Component_get_tag));
    Add("VortaEngine.Component::set_tag", reinterpret_cast<const void*>(&Component_set_tag));
    Add("VortaEngine.Component::CompareTag", reinterpret_cast<const void*>(&Component_CompareTag));
    Add("VortaEngine.Component::SendMessageUpwards", reinterpret_cast<const void*>(&Component_SendMessageUpwards));
    Add("VortaEngine.Component::SendMessage", reinterpret_cast<const void*>(&Component_SendMessage));
    Add("VortaEngine.Component::BroadcastMessage", reinterpret_cast<const void*>(&Component_BroadcastMessage));
}
