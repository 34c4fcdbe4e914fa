/*
 * Finds components and game objects in the live scene and delivers messages to active objects. The
 * component searches work on one object, its descendants or its ancestors through the Transform
 * links, while the tag searches walk the shared list of tagged active objects. The main camera
 * lookup is built on the tag search. Results are plain pointers into the object model, so a caller
 * that runs other code in between has to look them up again, as the broadcast does with instance
 * IDs.
 */
#include "Runtime/Core/GameObjectQueries.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MessageDispatchTable.h"
#include "Runtime/Core/TagManager.h"
#include "Runtime/Core/Transform.h"

#include <set>

using Vorta::Component;
using Vorta::GameObject;

// The script argument matters only when classID is exactly kMonoBehaviourClassID; any other ID is
// answered by the derived-class search. Script matches include subclasses of the script's class,
// and the first match in component order wins.
Component* FindComponentByClassIDOrScript(GameObject& gameObject, int classID, Object* script)
{
    if (classID != kMonoBehaviourClassID)
        return gameObject.FindComponentDerived(classID);
    ScriptingHost* host = GetScriptingHost();
    if (script == nullptr || host == nullptr)
        return nullptr;
    ScriptingClassPtr scriptClass = host->GetScriptClass(script);
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (!Object::IsDerivedFrom(gameObject.GetComponentClassIDAt(i), kMonoBehaviourClassID))
            continue;
        Component* component = gameObject.GetComponentAt(i);
        // Without a managed object there is no scripting class to compare, so such a component
        // cannot match.
        if (component == nullptr || component->GetManagedObject() == nullptr)
            continue;
        ScriptingClassPtr klass = host->GetScriptingObjectClass(component->GetManagedObject());
        if (klass != nullptr && host->IsScriptingClassSubclassOf(klass, scriptClass))
            return component;
    }
    return nullptr;
}

// Appends in depth-first order, a parent's components before those of its children, and leaves
// existing entries of out in place.
void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID, std::vector<Component*>& out)
{
    if (includeInactive || gameObject.IsActive())
    {
        for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
            if (Object::IsDerivedFrom(gameObject.GetComponentClassIDAt(i), classID))
                if (Component* component = gameObject.GetComponentAt(i))
                    out.push_back(component);
    }
    // Outside the activity test on purpose: an inactive object contributes nothing itself, yet its
    // children are still visited and judged on their own.
    if (Transform* transform = gameObject.GetTransform())
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObject())
                    GetComponentsInChildren(*childObject, includeInactive, classID, out);
}

// The search starts at the object itself, so its own component beats one on a parent. The class
// must match exactly; a derived class does not count.
Component* FindComponentInParents(GameObject& gameObject, int classID)
{
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr; transform = transform->GetParent())
        if (GameObject* owner = transform->GetGameObject())
            if (Component* component = owner->FindComponentExact(classID))
                return component;
    return nullptr;
}

void FindActiveGameObjectsWithTag(int tag, std::vector<GameObject*>& out)
{
    Vorta::ActiveGameObjectLists* lists = Vorta::GetActiveGameObjectListsPtr();
    if (lists == nullptr || tag == 0)
        return;
    lists->tagged.ForEach([&](GameObject* gameObject) {
        if (gameObject->GetTag() == tag)
            out.push_back(gameObject);
    });
}

GameObject* FindActiveGameObjectWithTag(int tag)
{
    Vorta::ActiveGameObjectLists* lists = Vorta::GetActiveGameObjectListsPtr();
    if (lists == nullptr || tag == 0)
        return nullptr;
    for (ListNode<GameObject>* node = lists->tagged.Begin(); node != lists->tagged.End(); node = node->GetNext())
        if (node->GetOwner()->GetTag() == tag)
            return node->GetOwner();
    return nullptr;
}

Behaviour* FindMainCamera()
{
    std::vector<GameObject*> tagged;
    FindActiveGameObjectsWithTag(kMainCameraTag, tagged);
    for (GameObject* gameObject : tagged)
    {
        // The cast relies on the exact class ID match just made.
        auto* camera = static_cast<Behaviour*>(gameObject->FindComponentExact(kCameraClassID));
        if (camera != nullptr && camera->GetEnabled())
            return camera;
    }
    return nullptr;
}

void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, MessageData& data)
{
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfTypeArray(GameObject::kClassID, &gameObjects, 0);
    // IDs are kept instead of pointers because a message handler may destroy or deactivate objects
    // still waiting their turn. The set also makes delivery run in ascending ID order.
    std::set<int> active;
    for (Object* object : gameObjects)
        if (static_cast<GameObject*>(object)->IsActive())
            active.insert(object->GetInstanceID());
    for (int instanceID : active)
    {
        // Looked up afresh: an object destroyed by an earlier receiver yields null here, and one
        // deactivated meanwhile is skipped.
        auto* gameObject = ObjectCast<GameObject>(Object::FindLoaded(instanceID));
        if (gameObject != nullptr && gameObject->IsActive())
            gameObject->SendMessageToComponents(message, data);
    }
}

std::string ObjectToString(Object* object)
{
    if (object == nullptr)
        return "null";
    std::string typeName;
    if (object->GetCachedClassID() == kMonoBehaviourClassID)
    {
        // With no scripting host typeName stays empty, so an object named Foo reads "Foo ()".
        if (ScriptingHost* host = GetScriptingHost())
            typeName = host->GetFullClassName(static_cast<Component*>(object));
    }
    else
    {
        typeName = std::string("VortaEngine.") + object->GetClassName();
    }
    return std::string(object->GetName()) + " (" + typeName + ")";
}

int ScriptingStringToTag(ScriptingStringPtr name)
{
    ScriptingHost* host = GetScriptingHost();
    // This -1 comes without an exception, since raising one needs the host.
    if (host == nullptr)
        return -1;
    std::string text = host->ScriptingStringToUTF8(name);
    int tag = StringToTag(text);
    if (tag == -1)
        host->RaiseVortaException("Tag: " + text + " is not defined!");
    return tag;
}

void OpenConsoleFile()
{
    VORTA_ERROR("Opening Console File is not supported on this platform.");
}
