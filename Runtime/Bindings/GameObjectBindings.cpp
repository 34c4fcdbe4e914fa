// VORTA_OWN_UNIT: its AddShortcut() is defined by another binding source too.
#include "Runtime/Bindings/ObjectModelBindingSupport.h"

#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingComponentLookup.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectQueries.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Scene/Primitives.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>
#include <vector>

// VortaEngine.GameObject

using Vorta::Component;
using Vorta::GameObject;

namespace
{
constexpr int kLogModeLog = 4;
// Used only when the managed name is null. An empty string is not null, so it is passed on as it
// is.
constexpr const char* kDefaultGameObjectName = "New Game Object";

// Failed adds are plain log entries against the game object, not errors.
MonoObject* ReportAddFailure(GameObject& gameObject, const std::string& errorText)
{
    // An empty text means nothing is logged, yet the caller still gets null, so a script can see a
    // failed add without a matching log entry. The text goes in as an argument to "%s" and not as
    // the format itself, because a percent sign in it would otherwise be read as a conversion.
    if (!errorText.empty())
        LogFormatted(kLogModeLog, __LINE__, gameObject.GetInstanceID(), "%s", errorText.c_str());
    return nullptr;
}

// Leaves the name lookup and the add to AddComponentByClassName and turns the outcome into a
// managed value: a wrapper on success, or null through ReportAddFailure with whatever reason was
// written to errorText.
MonoObject* AddComponentByNameFromScript(GameObject& gameObject, const std::string& className)
{
    std::string errorText;
    Component* component = AddComponentByClassName(gameObject, className, &errorText);
    if (component == nullptr)
        return ReportAddFailure(gameObject, errorText);
    return GetManagedWrapperForObject(component);
}

// Adds a component from a System.Type in two steps: the type is resolved to a Mono class, then the
// class to a native class ID plus, for script classes, the script that identifies it. A missing
// manager, a null type or a type the registry does not resolve gives null with no log entry,
// unlike a failure of the add itself.
MonoObject* AddComponentByTypeFromScript(GameObject& gameObject, MonoObject* systemType)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr && systemType != nullptr
                           ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType)
                           : nullptr;
    if (klass == nullptr)
        return nullptr;
    // The manager needs no second test here: klass can be non-null only if the manager was.
    int classID = manager->ClassIDFromScriptingClass(klass);
    Object* script = nullptr;
    // -1 means the class has no native class ID of its own, so it is handled as a script class.
    // For any other ID the script stays null and the ID alone says what to add.
    if (classID == -1)
    {
        // An already loaded script for the class is preferred, and a new one is created only when
        // none is found, so repeated adds of a loaded class do not each make another script.
        script = manager->FindLoadedScriptForClass(klass);
        if (script == nullptr)
            script = CreateMonoScriptForClass(klass);
        // Script components share this one class ID, so it replaces the -1 and the script pointer
        // carries which class is meant. AddComponentToGameObject therefore needs both values
        // together.
        classID = kMonoBehaviourClassID;
    }
    std::string errorText;
    Component* component = AddComponentToGameObject(gameObject, classID, script, &errorText);
    if (component == nullptr)
        return ReportAddFailure(gameObject, errorText);
    return GetManagedWrapperForObject(component);
}

// Backs the component shortcut properties. An internal call receives only the managed arguments,
// here just self, so the class ID and the exact flag have to be fixed at compile time. Each pair
// of values yields its own function whose address can be registered.
template <int kClassID, bool kExact>
MonoObject* GameObject_GetTypedComponent(MonoObject* self)
{
    // The conversion can come back null, so the bindings that use the native object test it first
    // and answer with null, 0 or no action.
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject == nullptr)
        return nullptr;
    return GetManagedWrapperForComponent(FindComponentForShortcut(*gameObject, kClassID, kExact));
}

MonoObject* GameObject_GetComponent(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? GetComponentBySystemType(*gameObject, type) : nullptr;
}

MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* type)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject == nullptr)
        return nullptr;
    // The temporary UTF-8 string lives until the end of the full expression, so the pointer from
    // c_str() stays valid for the whole call. It would dangle if it were stored first and used in
    // a later statement.
    return GetComponentByClassNameFromScript(*gameObject, ScriptingStringToUTF8(type).c_str());
}

// Answers false for every game object. The conversion result is unused, but the call still puts
// self through the same handle check as the other bindings.
MonoBoolean GameObject_get_isStatic(MonoObject* self)
{
    ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return 0;
}

// The value is dropped, so a script that sets true still reads false from the getter afterwards.
void GameObject_set_isStatic(MonoObject* self, MonoBoolean)
{
    ScriptingObjectToNativeOrRaise<GameObject>(&self);
}

// A self that does not resolve gives a null array, not an empty one. The flags arrive as
// MonoBoolean and are converted before they reach native code.
MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoObject* type, MonoBoolean typedArray,
                                            MonoBoolean recursive, MonoBoolean includeInactive)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject == nullptr)
        return nullptr;
    return GetComponentsBySystemType(*gameObject, type, ScriptingBoolToBool(typedArray), ScriptingBoolToBool(recursive),
                                     ScriptingBoolToBool(includeInactive));
}

int GameObject_get_layer(MonoObject* self)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    // The fallback 0 is also a possible layer value, so the result alone does not tell layer 0
    // from a failed conversion.
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayer()) : 0;
}

void GameObject_set_layer(MonoObject* self, int value)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    // The managed int is cast to unsigned without a range check here: 8 stays 8, while -1 reaches
    // SetLayer as 4294967295.
    if (gameObject != nullptr)
        gameObject->SetLayer(static_cast<uint32_t>(value));
}

// Also registered as get_active, so that older property reads IsActive() and not the object's own
// flag.
MonoBoolean GameObject_get_activeInHierarchy(MonoObject* self)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? BoolToScriptingBool(gameObject->IsActive()) : 0;
}

void GameObject_SetActive(MonoObject* self, MonoBoolean value)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject != nullptr)
        gameObject->SetActive(ScriptingBoolToBool(value));
}

// Reads the object's own flag through IsSelfActive(), where the hierarchy getter asks IsActive().
// The two can differ, so they must not be swapped.
MonoBoolean GameObject_get_activeSelf(MonoObject* self)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? BoolToScriptingBool(gameObject->IsSelfActive()) : 0;
}

void GameObject_SetActiveRecursively(MonoObject* self, MonoBoolean value)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject != nullptr)
        gameObject->SetActiveRecursively(ScriptingBoolToBool(value));
}

MonoString* GameObject_get_tag(MonoObject* self)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? GameObjectTagName(*gameObject) : nullptr;
}

void GameObject_set_tag(MonoObject* self, MonoString* value)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject != nullptr)
        SetGameObjectTagByName(*gameObject, value);
}

MonoBoolean GameObject_CompareTag(MonoObject* self, MonoString* tag)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? CompareGameObjectTag(*gameObject, tag) : 0;
}

// Static on the managed side, so there is no self to convert. The tag name is first turned into
// its number, and -1, the value for a name with no tag, ends the search with null.
MonoObject* GameObject_FindGameObjectWithTag(MonoString* tag)
{
    int number = ScriptingStringToTag(reinterpret_cast<ScriptingStringPtr>(tag));
    if (number == -1)
        return nullptr;
    return GetManagedWrapperForObject(FindActiveGameObjectWithTag(number));
}

// Collects the matches into a native buffer first, because a managed array needs its length when
// it is created. A tag name without a number gives null, while a known tag that matches nothing
// gives an array of length 0.
MonoArray* GameObject_FindGameObjectsWithTag(MonoString* tag)
{
    // Kept between calls so that per-frame searches do not reallocate.
    static std::vector<GameObject*> s_Found;
    // The buffer outlives the call, so the previous results must go before anything else happens.
    // clear() keeps the capacity, which is the point of making it static. Since the buffer is
    // shared, the function must not run on two threads at once or be entered again while it is
    // filling or reading it.
    s_Found.clear();
    int number = ScriptingStringToTag(reinterpret_cast<ScriptingStringPtr>(tag));
    if (number == -1)
        return nullptr;
    FindActiveGameObjectsWithTag(number, s_Found);
    // The element class is GameObject, so the managed side can treat the result as GameObject[].
    // With three matches the array has length 3 and the loop fills indexes 0 to 2.
    MonoArray* array = mono_array_new(mono_domain_get(), ClassIDToScriptingClass(GameObject::kClassID), s_Found.size());
    // References are stored with mono_array_setref, which applies the write barrier. A plain
    // pointer store could hide the reference from a generational collector.
    for (size_t i = 0; i < s_Found.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapperForObject(s_Found[i]));
    return array;
}

// The three message bindings differ only in the native sender they call. The argument is handed on
// as the managed object it is, so a null value stays null, and the method name is a temporary that
// lasts only for the call.
void GameObject_SendMessageUpwards(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject != nullptr)
        SendMessageUpwardsFromGameObject(*gameObject, ScriptingStringToUTF8(methodName).c_str(), value);
}

void GameObject_SendMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject != nullptr)
        SendMessageToGameObject(*gameObject, ScriptingStringToUTF8(methodName).c_str(), value);
}

void GameObject_BroadcastMessage(MonoObject* self, MonoString* methodName, MonoObject* value, int options)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    if (gameObject != nullptr)
        BroadcastMessageFromGameObject(*gameObject, ScriptingStringToUTF8(methodName).c_str(), value);
}

// Null can mean either that self did not resolve or that the add failed. Only the second goes
// through ReportAddFailure and may leave a log entry.
MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? AddComponentByNameFromScript(*gameObject, ScriptingStringToUTF8(className)) : nullptr;
}

MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoObject* type)
{
    GameObject* gameObject = ScriptingObjectToNativeOrRaise<GameObject>(&self);
    return gameObject != nullptr ? AddComponentByTypeFromScript(*gameObject, type) : nullptr;
}

// The managed constructors call this on the object under construction, which becomes the
// game object's one handle.
void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    // The null test comes before the conversion, so a null name never reaches
    // ScriptingStringToUTF8. For example, null gives "New Game Object", while "Enemy" is used
    // unchanged.
    std::string text = name != nullptr ? ScriptingStringToUTF8(name) : std::string(kDefaultGameObjectName);
    // The Transform is requested as part of creation, so the object is not handed to script
    // without one.
    GameObject* gameObject = CreateGameObjectWithComponents(text.c_str(), {"Transform"});
    // The new object is tied to the existing self instead of being given a wrapper through
    // GetManagedWrapperForObject, as the other creating bindings do. With a null self the game
    // object is still created but stays unconnected.
    if (gameObject != nullptr && self != nullptr)
        ConnectManagedWrapper(self, *gameObject);
}

// Null for a type outside the six primitives.
MonoObject* GameObject_CreatePrimitive(int type)
{
    GameObject* gameObject = CreatePrimitive(type);
    return gameObject != nullptr ? GetManagedWrapperForObject(gameObject) : nullptr;
}

// Plays nothing: the second argument is ignored and the only effect is a logged error. The
// conversion comes first, so a self that does not resolve does not get this message.
void GameObject_PlayAnimation(MonoObject* self, MonoObject*)
{
    if (ScriptingObjectToNativeOrRaise<GameObject>(&self) == nullptr)
        return;
    VORTA_ERROR("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
}

void GameObject_StopAnimation(MonoObject* self)
{
    if (ScriptingObjectToNativeOrRaise<GameObject>(&self) == nullptr)
        return;
    VORTA_ERROR("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

// The search works on transforms, so the result is mapped back to its game object. The null test
// has to come before GetGameObject(), which needs a real transform to be called on.
MonoObject* GameObject_Find(MonoString* name)
{
    std::string path = ScriptingStringToUTF8(name);
    Transform* found = Transform::FindActiveByPath(path.c_str());
    return found != nullptr ? GetManagedWrapperForObject(found->GetGameObject()) : nullptr;
}

using InternalCalls::Add;

// Ties a managed property name to the instance of GameObject_GetTypedComponent made for the same
// two values. AddShortcut<kCamera, true>, for example, registers
// GameObject_GetTypedComponent<kCamera, true>.
template <int kClassID, bool kExact>
void AddShortcut(const char* name)
{
    Add(name, reinterpret_cast<const void*>(&GameObject_GetTypedComponent<kClassID, kExact>));
}
}

// Connects the managed GameObject methods to the functions above by name. The addresses are passed
// as untyped pointers, so the compiler cannot compare a function's parameters with the managed
// declaration: a change to either side must be made on both, or the arguments are misread at run
// time. Registration has to come before the first managed call of these methods.
void RegisterGameObjectBindings()
{
    using namespace ShortcutClassIDs;
    Add("VortaEngine.GameObject::GetComponent", reinterpret_cast<const void*>(&GameObject_GetComponent));
    Add("VortaEngine.GameObject::GetComponentByName", reinterpret_cast<const void*>(&GameObject_GetComponentByName));
    Add("VortaEngine.GameObject::get_isStatic", reinterpret_cast<const void*>(&GameObject_get_isStatic));
    Add("VortaEngine.GameObject::set_isStatic", reinterpret_cast<const void*>(&GameObject_set_isStatic));
    // Shares the isStatic getter, so this property is false for every object too.
    Add("VortaEngine.GameObject::get_isStaticBatchable", reinterpret_cast<const void*>(&GameObject_get_isStatic));
    Add("VortaEngine.GameObject::GetComponentsInternal", reinterpret_cast<const void*>(&GameObject_GetComponentsInternal));
    // The second template value reaches FindComponentForShortcut as its exact flag. It is true for
    // transform, camera, light and animation and false for the other shortcuts, so a new entry
    // needs a deliberate choice.
    AddShortcut<kTransform, true>("VortaEngine.GameObject::get_transform");
    AddShortcut<kRigidbody, false>("VortaEngine.GameObject::get_rigidbody");
    AddShortcut<kRigidbody2D, false>("VortaEngine.GameObject::get_rigidbody2D");
    AddShortcut<kCamera, true>("VortaEngine.GameObject::get_camera");
    AddShortcut<kLight, true>("VortaEngine.GameObject::get_light");
    AddShortcut<kAnimation, true>("VortaEngine.GameObject::get_animation");
    AddShortcut<kConstantForce, false>("VortaEngine.GameObject::get_constantForce");
    AddShortcut<kRenderer, false>("VortaEngine.GameObject::get_renderer");
    AddShortcut<kAudioSource, false>("VortaEngine.GameObject::get_audio");
    AddShortcut<kGUIText, false>("VortaEngine.GameObject::get_guiText");
    AddShortcut<kNetworkView, false>("VortaEngine.GameObject::get_networkView");
    AddShortcut<kGUIElement, false>("VortaEngine.GameObject::get_guiElement");
    AddShortcut<kGUITexture, false>("VortaEngine.GameObject::get_guiTexture");
    AddShortcut<kCollider, false>("VortaEngine.GameObject::get_collider");
    AddShortcut<kCollider2D, false>("VortaEngine.GameObject::get_collider2D");
    AddShortcut<kHingeJoint, false>("VortaEngine.GameObject::get_hingeJoint");
    AddShortcut<kParticleEmitter, false>("VortaEngine.GameObject::get_particleEmitter");
    AddShortcut<kParticleSystem, false>("VortaEngine.GameObject::get_particleSystem");
    Add("VortaEngine.GameObject::get_layer", reinterpret_cast<const void*>(&GameObject_get_layer));
    Add("VortaEngine.GameObject::set_layer", reinterpret_cast<const void*>(&GameObject_set_layer));
    // The older active property is asymmetric: it reads the hierarchy state but writes through
    // SetActive, so a read need not return the value just written. set_active and SetActive are
    // the same function.
    Add("VortaEngine.GameObject::get_active", reinterpret_cast<const void*>(&GameObject_get_activeInHierarchy));
    Add("VortaEngine.GameObject::set_active", reinterpret_cast<const void*>(&GameObject_SetActive));
    Add("VortaEngine.GameObject::SetActive", reinterpret_cast<const void*>(&GameObject_SetActive));
    Add("VortaEngine.GameObject::get_activeSelf", reinterpret_cast<const void*>(&GameObject_get_activeSelf));
    Add("VortaEngine.GameObject::get_activeInHierarchy", reinterpret_cast<const void*>(&GameObject_get_activeInHierarchy));
    Add("VortaEngine.GameObject::SetActiveRecursively", reinterpret_cast<const void*>(&GameObject_SetActiveRecursively));
    Add("VortaEngine.GameObject::get_tag", reinterpret_cast<const void*>(&GameObject_get_tag));
    Add("VortaEngine.GameObject::set_tag", reinterpret_cast<const void*>(&GameObject_set_tag));
    Add("VortaEngine.GameObject::CompareTag", reinterpret_cast<const void*>(&GameObject_CompareTag));
    Add("VortaEngine.GameObject::FindGameObjectWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectWithTag));
    Add("VortaEngine.GameObject::FindGameObjectsWithTag", reinterpret_cast<const void*>(&GameObject_FindGameObjectsWithTag));
    Add("VortaEngine.GameObject::SendMessageUpwards", reinterpret_cast<const void*>(&GameObject_SendMessageUpwards));
    Add("VortaEngine.GameObject::SendMessage", reinterpret_cast<const void*>(&GameObject_SendMessage));
    Add("VortaEngine.GameObject::BroadcastMessage", reinterpret_cast<const void*>(&GameObject_BroadcastMessage));
    Add("VortaEngine.GameObject::AddComponent", reinterpret_cast<const void*>(&GameObject_AddComponent));
    Add("VortaEngine.GameObject::Internal_AddComponentWithType",
        reinterpret_cast<const void*>(&GameObject_Internal_AddComponentWithType));
    Add("VortaEngine.GameObject::CreatePrimitive", reinterpret_cast<const void*>(&GameObject_CreatePrimitive));
    Add("VortaEngine.GameObject::Internal_CreateGameObject",
        reinterpret_cast<const void*>(&GameObject_Internal_CreateGameObject));
    Add("VortaEngine.GameObject::PlayAnimation", reinterpret_cast<const void*>(&GameObject_PlayAnimation));
    Add("VortaEngine.GameObject::StopAnimation", reinterpret_cast<const void*>(&GameObject_StopAnimation));
    Add("VortaEngine.GameObject::Find", reinterpret_cast<const void*>(&GameObject_Find));
}
