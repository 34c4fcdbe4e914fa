/*
 * Finds the components of a game object that match a managed type and hands them back as managed
 * objects. The type is first classified into a ComponentQuery, either an engine class ID or a
 * script class, and Matches tests each component against it. FindFirst stops at the first match,
 * while Collect gathers all of them and can descend through the transform's children. Native
 * pointers are turned into managed wrappers only at the end.
 */
#include "Runtime/Mono/ScriptingComponentLookup.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Runtime/Core/Transform.h"

#include <vector>

using Vorta::Component;
using Vorta::GameObject;

namespace
{
constexpr int kTransformClassID = 4;
constexpr int kCameraClassID = 20;
constexpr int kAnimationClassID = 111;

// An engine class ID, or -1 with the script class to match.
struct ComponentQuery
{
    // Exactly one way of matching applies: scriptClass is set only while classID is -1.
    int classID = -1;
    MonoClass* scriptClass = nullptr;
};

// Without a scripting manager no class can be recognised as an engine class, so it is treated as a
// script class.
ComponentQuery ClassifyScriptingClass(MonoClass* klass)
{
    ComponentQuery query;
    ScriptingManager* manager = GetScriptingManagerPtr();
    query.classID = manager != nullptr ? manager->ClassIDFromScriptingClass(klass) : -1;
    if (query.classID == -1)
        query.scriptClass = klass;
    return query;
}

// An engine query is decided by the ID alone, so component may be null for it; a script query
// never matches a null component.
bool Matches(const ComponentQuery& query, int componentClassID, Component* component)
{
    if (query.classID != -1)
    {
        if (componentClassID == query.classID)
            return true;
        // These three classes match by exact ID only. A query for 20 accepts a component of ID 20
        // but not one whose class derives from it.
        if (query.classID == kTransformClassID || query.classID == kCameraClassID || query.classID == kAnimationClassID)
            return false;
        return Object::IsDerivedFrom(componentClassID, query.classID);
    }
    if (componentClassID != kMonoBehaviourClassID || component == nullptr)
        return false;
    // Without a host, or when the host gives no class for the behaviour, the component does not
    // match.
    ScriptingHost* host = GetScriptingHost();
    auto* klass = host != nullptr ? reinterpret_cast<MonoClass*>(host->GetBehaviourClass(component)) : nullptr;
    return klass != nullptr && IsScriptingClassSubclassOf(klass, query.scriptClass);
}

Component* FindFirst(GameObject& gameObject, const ComponentQuery& query)
{
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        int classID = gameObject.GetComponentClassIDAt(i);
        // Script classes need the component itself; engine classes are decided by the ID.
        if (query.classID != -1 && !Matches(query, classID, nullptr))
            continue;
        // For an engine query this is reached only after the ID has matched, so components of
        // other classes are never fetched.
        Component* component = gameObject.GetComponentAt(i);
        if (component != nullptr && Matches(query, classID, component))
            return component;
    }
    return nullptr;
}

void Collect(GameObject& gameObject, const ComponentQuery& query, bool includeChildren, bool includeInactive,
             std::vector<Component*>& out)
{
    // An inactive object only withholds its own components; the walk still goes on to its
    // children, each of which is tested for itself.
    if (includeInactive || gameObject.IsActive())
    {
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            int classID = gameObject.GetComponentClassIDAt(i);
            if (query.classID != -1 && !Matches(query, classID, nullptr))
                continue;
            Component* component = gameObject.GetComponentAt(i);
            if (component != nullptr && Matches(query, classID, component))
                out.push_back(component);
        }
    }
    if (!includeChildren)
        return;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    // Children without a game object are skipped together with everything below them.
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObject())
                Collect(*childObject, query, true, includeInactive, out);
}

MonoClass* ClassOfSystemType(MonoObject* systemType)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr && systemType != nullptr
               ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType)
               : nullptr;
}
}

MonoObject* GetComponentBySystemType(GameObject& gameObject, MonoObject* systemType)
{
    if (systemType == nullptr)
    {
        RaiseArgumentException("Type can not be null.");
        return nullptr;
    }
    // A type that is given but resolves to no class yields null without an exception, unlike a
    // null type.
    MonoClass* klass = ClassOfSystemType(systemType);
    return klass != nullptr ? GetComponentByScriptingClass(gameObject, klass) : nullptr;
}

MonoObject* GetComponentByScriptingClass(GameObject& gameObject, MonoClass* klass)
{
    return GetManagedWrapperForObject(FindFirst(gameObject, ClassifyScriptingClass(klass)));
}

MonoArray* GetComponentsBySystemType(GameObject& gameObject, MonoObject* systemType, bool typedArray,
                                     bool includeChildren, bool includeInactive)
{
    MonoClass* componentClass = ClassIDToScriptingClass(Component::kClassID);
    MonoClass* klass = ClassOfSystemType(systemType);
    // A null system type also ends here, so this function raises nothing for it. The empty array
    // has the Component element class even when typedArray is set.
    if (klass == nullptr)
        return mono_array_new(mono_domain_get(), componentClass, 0);
    // The matches are gathered first because a managed array needs its length when it is created.
    std::vector<Component*> found;
    Collect(gameObject, ClassifyScriptingClass(klass), includeChildren, includeInactive, found);
    MonoArray* array = mono_array_new(mono_domain_get(), typedArray ? klass : componentClass, found.size());
    // References must be stored through mono_array_setref, which tells the garbage collector about
    // the write.
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(array, i, GetManagedWrapperForObject(found[i]));
    return array;
}
