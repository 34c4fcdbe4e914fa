// The managed-wrapper services the object-model bindings and the script field walk use, for as
// long as the script-component work that owns them has not joined this tree. Retire this file
// when ScriptingManagedWrappers.cpp arrives: it defines the same functions.

#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/Component.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Runtime/Core/Transform.h"

#include <algorithm>
#include <cstring>
#include <vector>

using Vorta::Component;
using Vorta::GameObject;

namespace
{
constexpr int kDontSaveHideFlag = 4;
constexpr int kCubemapClassID = 89;
constexpr int kScriptTypeScriptableObject = 1;

// The host hands back the behaviour's script as a plain object, hence the cast. Without a host or
// a script the component counts as an ordinary one.
bool IsScriptObject(Component& component)
{
    ScriptingHost* host = GetScriptingHost();
    if (host == nullptr)
        return false;
    auto* script = ObjectCast<MonoScript>(host->GetBehaviourScript(&component));
    return script != nullptr && script->GetScriptType() == kScriptTypeScriptableObject;
}

// Decides what the scene-only search keeps. Persistent objects are dropped, game objects and
// components follow the active state of the game object, and the remaining kinds pass.
bool PassesSceneFilter(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (auto* gameObject = ObjectCast<GameObject>(&object))
        return gameObject->IsActive();
    if (auto* component = ObjectCast<Component>(&object))
    {
        // Has to come before the owner test, which would reject a script object that has no game
        // object.
        if (object.IsDerivedFromClass(kMonoBehaviourClassID) && IsScriptObject(*component))
            return true;
        GameObject* owner = component->GetGameObject();
        return owner != nullptr && owner->IsActive();
    }
    return true;
}
}

// Gives the wrapper already linked to the object, or makes and links one on first use. Null
// results for null, for a script behaviour without an instance, and when no managed object can be
// made for the class ID.
MonoObject* GetManagedWrapperForObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (ScriptingObjectPtr linked = object->GetManagedObject())
        return reinterpret_cast<MonoObject*>(linked);
    // Script instances come only from their behaviour.
    if (object->IsDerivedFromClass(kMonoBehaviourClassID))
        return nullptr;
    MonoObject* managed = InstantiateManagedObjectForClassID(object->GetCachedClassID());
    if (managed == nullptr)
        return nullptr;
    return ConnectManagedWrapper(managed, *object);
}

MonoObject* GetManagedWrapperForInstanceID(int instanceID)
{
    // Instance ID 0 means no object. An ID that resolves to nothing also ends as null, through the
    // null test in GetManagedWrapperForObject.
    if (instanceID == 0)
        return nullptr;
    return GetManagedWrapperForObject(PPtr<Object>(instanceID).Deref());
}

MonoObject* GetManagedWrapperForComponent(Component* component)
{
    return GetManagedWrapperForObject(component);
}

// Links both sides: the managed object receives the native pointer and instance ID, the native
// object receives the managed reference. When a wrapper is linked already, that one is returned
// and the argument stays unconnected, so the result is the object's wrapper.
MonoObject* ConnectManagedWrapper(MonoObject* managed, Object& object)
{
    LockObjectCreation();
    // Tested under the lock, so two threads that each made a wrapper for the same object end up
    // with the one linked first.
    MonoObject* result = reinterpret_cast<MonoObject*>(object.GetManagedObject());
    if (result == nullptr)
    {
        SetManagedObjectCachedPtr(managed, &object);
        SetManagedObjectInstanceID(managed, object.GetInstanceID());
        object.LinkManagedObject(reinterpret_cast<ScriptingObjectPtr>(managed));
        result = managed;
    }
    UnlockObjectCreation();
    return result;
}

bool IsManagedObjectAlive(MonoObject* object)
{
    if (object == nullptr)
        return false;
    // Without a cached pointer the instance ID may still lead to a native object, which counts as
    // alive. A script behaviour is the exception: its instance is tied to it by the pointer alone.
    if (GetManagedObjectCachedPtr(object) != nullptr)
        return true;
    Object* native = PPtr<Object>(GetManagedObjectInstanceID(object)).Deref();
    return native != nullptr && !native->IsDerivedFromClass(kMonoBehaviourClassID);
}

// Equality in which null and destroyed are the same. Two dead references are equal, a dead and a
// live one differ, and two live ones compare by instance ID; null against a wrapper that is no
// longer alive gives true.
bool CompareBaseObjects(MonoObject* left, MonoObject* right)
{
    bool leftDead = !IsManagedObjectAlive(left);
    bool rightDead = !IsManagedObjectAlive(right);
    if (leftDead || rightDead)
        return leftDead == rightDead;
    return GetManagedObjectInstanceID(left) == GetManagedObjectInstanceID(right);
}

// Walks up the base classes to the first one in the engine namespace that has a native class ID. A
// game's own class deriving from MonoBehaviour is passed over for its namespace and ends with the
// ID of MonoBehaviour; -1 means that no base matched.
int ManagedTypeToClassID(MonoClass* klass)
{
    for (; klass != nullptr; klass = mono_class_get_parent(klass))
    {
        if (std::strcmp(mono_class_get_namespace(klass), "VortaEngine") != 0)
            continue;
        const char* name = mono_class_get_name(klass);
        // Script objects are MonoBehaviour objects natively, so the name is replaced before the
        // class ID lookup.
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        int classID = Object::ClassIDOfCString(name);
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoClass* ClassIDToScriptingClass(int classID)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

// No script component can exist before the script behaviour joins this tree, so no message
// finds a receiver.
bool SendMessageToGameObject(GameObject&, const char*, MonoObject*)
{
    return false;
}

bool SendMessageUpwardsFromGameObject(GameObject&, const char*, MonoObject*)
{
    return false;
}

bool BroadcastMessageFromGameObject(GameObject&, const char*, MonoObject*)
{
    return false;
}

// Searches by native class ID, then narrows the result by hide flag, scene filter and managed
// class. An invalid type, or one without a native class, logs an error and gives null, whereas a
// search without hits gives an empty array.
MonoArray* FindAllObjectsOfType(MonoObject* systemType, int mode)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType) : nullptr;
    if (klass == nullptr)
    {
        VORTA_ERROR("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    int classID = ManagedTypeToClassID(klass);
    if (classID == -1)
    {
        VORTA_ERROR("FindAllObjectsOfType: The type has to be derived from VortaEngine.Object. Type is %s.",
                    mono_class_get_name(klass));
        return nullptr;
    }
    std::vector<int> instanceIDs;
    Object::FindObjectsOfType(classID, &instanceIDs, 0);
    // Makes the order of the result depend on the instance IDs and not on the order in which the
    // search delivers them.
    std::sort(instanceIDs.begin(), instanceIDs.end());

    std::vector<MonoObject*> found;
    found.reserve(instanceIDs.size());
    for (int instanceID : instanceIDs)
    {
        Object* object = PPtr<Object>(instanceID).Deref();
        if (object == nullptr)
            continue;
        if (mode != kFindObjectsAll && (object->GetHideFlags() & kDontSaveHideFlag) != 0)
            continue;
        if (mode == kFindSceneObjects && !PassesSceneFilter(*object))
            continue;
        MonoObject* managed = GetManagedWrapperForObject(object);
        if (managed == nullptr)
            continue;
        // All scripts share the class ID of MonoBehaviour, so the native search returns behaviours
        // of every script and only the managed class tells which ones fit the requested type.
        if ((object->IsDerivedFromClass(kMonoBehaviourClassID) || object->IsDerivedFromClass(kCubemapClassID)) &&
            !IsScriptingClassSubclassOf(mono_object_get_class(managed), klass))
            continue;
        found.push_back(managed);
    }
    // Sized from the filtered list, so skipped objects leave no null entries. The references are
    // stored through mono_array_setref because the collector has to learn of them.
    MonoArray* array = mono_array_new(mono_domain_get(), klass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, found[i]);
    return array;
}

// Takes the name as a native component class first and as a script class second. Derived classes
// match in both cases, and among scripts the first attached instance that fits is returned.
MonoObject* GetComponentByClassNameFromScript(GameObject& gameObject, const char* className)
{
    int classID = Object::ClassIDOfCString(className);
    // The answer is final once the name is a native component class: a game object without such a
    // component gives null, and no script of that name is looked for.
    if (classID != -1 && Object::IsDerivedFrom(classID, Component::kClassID))
        return GetManagedWrapperForObject(gameObject.FindComponentDerived(classID));
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAt(i) != kMonoBehaviourClassID)
            continue;
        Component* component = gameObject.GetComponentAt(i);
        auto* instance = component != nullptr ? reinterpret_cast<MonoObject*>(component->GetManagedObject()) : nullptr;
        if (instance != nullptr && IsScriptingClassSubclassOf(mono_object_get_class(instance), scriptClass))
            return instance;
    }
    return nullptr;
}

// An ID that no longer resolves is ignored. With a positive delay the object keeps running until
// its destruction; with zero or less its behaviours are disabled at once as well.
void DestroyObjectAfterDelay(int instanceID, float delay)
{
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr)
        return;
    // Disabling first runs OnDisable now, while the destruction waits for the delayed call.
    if (delay <= 0.0F)
    {
        if (Behaviour* behaviour = ObjectCastToBehaviour(object))
            behaviour->SetEnabled(false);
        else if (auto* gameObject = ObjectCast<GameObject>(object))
        {
            DisableBehavioursOfGameObject(*gameObject);
            if (Transform* transform = gameObject->GetTransform())
                for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Transform* child = transform->GetChild(i))
                        if (GameObject* childObject = child->GetGameObject())
                            DisableBehavioursOfGameObject(*childObject);
        }
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScript(Object* object)
{
    DestroyObjectImmediateChecked(object, false);
}

void DisableBehavioursOfGameObject(GameObject& gameObject)
{
    // The count is read again on each pass, because disabling a script runs its code, which may
    // change the list of components.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Behaviour* behaviour = ObjectCastToBehaviour(gameObject.GetComponentAt(i)))
            behaviour->SetEnabled(false);
}

Behaviour* ObjectCastToBehaviour(Object* object)
{
    return ObjectCast<Behaviour>(object);
}
