/*
 * Adds components to game objects, creates new game objects, and destroys components, hierarchies
 * and other objects under a set of rules. Adds by name or class funnel into one recursive routine
 * that checks the rules, adds missing requirements first and then produces and attaches the
 * component. Hierarchy destruction runs in two passes, one that prepares and counts and one that
 * collects into a batch of that size, before anything is deleted. Script callbacks can run in the
 * middle of these steps, so instance IDs are saved beforehand and looked up again to learn whether
 * an object still exists.
 */
#include "Runtime/Core/GameObjectUtility.h"

#include "Runtime/Core/ComponentRequirements.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/Transform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

using Vorta::Component;
using Vorta::GameObject;

namespace
{
// Used as a bit mask: flags of 12 (8 + 4) match, flags of 4 do not.
constexpr int kHideFlagGeneratedPrefab = 8;

template <typename... Args>
std::string Format(const char* format, Args... args)
{
    // The first call only measures. For a result of "abc" it returns 3, the string gets 3
    // characters, and the second call may write 4 bytes, the last being the terminator that the
    // string already reserves. A negative result, meaning a formatting error, is treated as length
    // 0.
    int length = snprintf(nullptr, 0, format, args...);
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    snprintf(text.data(), text.size() + 1, format, args...);
    return text;
}

// Returns null in every case so that a caller can store the reason and leave in one statement.
// Without an errorText the message is dropped.
Component* Refuse(std::string* errorText, std::string message)
{
    if (errorText != nullptr)
        *errorText = std::move(message);
    return nullptr;
}

// Accepts classes derived from MonoBehaviour too, unlike the plain comparisons with
// kMonoBehaviourClassID elsewhere.
bool IsMonoBehaviourClass(int classID)
{
    return Object::IsDerivedFrom(classID, kMonoBehaviourClassID);
}

void LogErrorText(const std::string& text, int contextInstanceID)
{
    // The text goes through "%s" because it can contain object names, and a percent sign in a name
    // must not be read as a format directive.
    LogFormatted(kLogModeError, __LINE__, contextInstanceID, "%s", text.c_str());
}

// The batch never takes more entries than it was made for.
struct DestroyBatch
{
    // Raw pointers that nothing here keeps alive; they must stay valid from collection until
    // DestroyAll.
    std::vector<Object*> entries;
    size_t capacity = 0;

    void Append(Object* object)
    {
        if (object == nullptr)
            return;
        // A persistent object is detached from its file while it is still registered and its
        // instance ID can be read.
        if (object->IsPersistent())
            if (PersistentManagerInterface* manager = GetPersistentManagerPtr())
                manager->DetachObjectFromFile(object->GetInstanceID(), 1);
        if (entries.size() >= capacity)
        {
            VORTA_ERROR("Destroy batch is full (%zu entries); %s is not destroyed", capacity, object->GetName());
            return;
        }
        entries.push_back(object);
    }

    void DestroyAll()
    {
        // Object creation stays locked across the whole loop, so code in it must not try to create
        // objects. The unlock has to be reached on every path that took the lock.
        LockObjectCreation();
        for (Object* object : entries)
        {
            if (object == nullptr)
                continue;
            // Unregistering comes first because it needs the object intact; after the delete the
            // pointer is dead.
            Object::UnregisterAndNotifyDestroy(object);
            Object::DeleteWithLabel(object);
        }
        UnlockObjectCreation();
        entries.clear();
    }
};

// Adds one for the game object plus one per component, then recurses. A parent with 3 components
// and one child with 2 gives 4 + 3 = 7. An object in the middle of an activation change adds
// nothing, and neither does its subtree. CollectForDestroy has to apply the same test, because
// this total becomes the capacity of its batch.
void MarkForDestroy(GameObject& gameObject, size_t& count)
{
    if (gameObject.IsActivating())
    {
        VORTA_ERROR_OBJECT(gameObject.GetInstanceID(), "Cannot destroy GameObject while it is being activated or deactivated.");
        return;
    }
    // Preparation comes before counting, so the count reflects the component list as preparation
    // leaves it.
    gameObject.PrepareComponentsForDestroy();
    count += gameObject.GetComponentCount() + 1;
    if (Transform* transform = gameObject.GetTransform())
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObject())
                    MarkForDestroy(*childObject, count);
}

// A game object that is in the middle of an activation change is skipped together with its
// subtree, as in the marking pass: those objects were never prepared for destruction.
void CollectForDestroy(GameObject& gameObject, DestroyBatch& batch)
{
    Transform* transform = gameObject.GetTransform();
    if (gameObject.IsActivating())
    {
        // It outlives its parent: it becomes a root rather than keep a pointer to a deleted one.
        if (transform != nullptr)
        {
            transform->RemoveFromParent();
            transform->SetFatherInstanceIDInternal(0);
        }
        VORTA_ERROR_OBJECT(gameObject.GetInstanceID(), "Cannot destroy GameObject while it is being activated or deactivated.");
        return;
    }
    if (transform != nullptr)
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            if (Transform* child = transform->GetChild(i))
                if (GameObject* childObject = child->GetGameObject())
                    CollectForDestroy(*childObject, batch);
    // Components are queued ahead of their game object, so the batch deletes the owner after the
    // parts that belong to it.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
        batch.Append(gameObject.GetComponentAt(i));
    batch.Append(&gameObject);
}

const char* const kDestroyedTwice =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
} // namespace

// True for the given scripting class and for its subclasses. Without a host or a class to compare,
// the answer is false.
bool IsComponentOfScriptingType(Component& component, ScriptingClassPtr scriptingClass)
{
    ScriptingHost* host = GetScriptingHost();
    if (host == nullptr || scriptingClass == nullptr)
        return false;
    ScriptingClassPtr klass = host->ClassIDToScriptingClass(component.GetCachedClassID());
    // A class ID identifies an engine class, but many scripts share the MonoBehaviour one, so for
    // those the host is asked for the class of this particular instance.
    if (IsMonoBehaviourClass(component.GetCachedClassID()))
        klass = host->GetBehaviourClass(&component);
    return klass != nullptr && host->IsScriptingClassSubclassOf(klass, scriptingClass);
}

Component* CastToMonoBehaviour(Component* component)
{
    if (component == nullptr || !IsMonoBehaviourClass(component->GetCachedClassID()))
        return nullptr;
    return component;
}

// An abstract requirement cannot be met automatically, since there is no telling which derived
// class is wanted. The message offers the choices instead: derived classes A and B are listed as
// "'A' or 'B'".
bool CheckRequiredClassIsConcrete(GameObject& gameObject, int classID, std::string* errorText)
{
    if (!Object::IsClassAbstract(classID))
        return true;
    std::vector<int> derived;
    Object::ListDerivedClassIDs(classID, derived, 1);
    std::string list;
    for (size_t i = 0; i < derived.size(); ++i)
    {
        if (i != 0)
            list += " or ";
        list += "'";
        list += Object::ClassNameOf(derived[i]);
        list += "'";
    }
    if (errorText != nullptr)
        *errorText = Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                            list.c_str(), gameObject.GetName());
    return false;
}

// Attaching comes before the script is set and before the awake call, so code run by either
// already finds the component on its game object. The caller is expected to have done the rule
// checks.
Component* ProduceAndAttachComponent(GameObject& gameObject, int classID, Object* script, std::string* errorText)
{
    Object* produced = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    auto* component = ObjectCast<Component>(produced);
    if (component == nullptr)
    {
        // An object was made but is not a component; it is destroyed here because nobody else
        // holds it.
        if (produced != nullptr)
            DestroyObjectNow(produced);
        return Refuse(errorText, Format("Can't add component because the component '%s' can't be produced.",
                                        Object::ClassNameOf(classID)));
    }
    component->Reset();
    gameObject.AttachComponent(*component);
    if (IsMonoBehaviourClass(component->GetCachedClassID()))
    {
        // Saved before the script is set, because that step can run user code that destroys the
        // component. The test below then compares the pointer without dereferencing it. Null is
        // returned in that case and errorText is left as it was.
        int instanceID = component->GetInstanceID();
        if (ScriptingHost* host = GetScriptingHost())
            host->SetBehaviourScript(component, script != nullptr ? script->GetInstanceID() : 0);
        if (Object::FindLoaded(instanceID) != component)
            return nullptr;
    }
    // The second reset runs with the script already in place, followed by the script's own reset.
    // Awake comes last, so it sees the default values.
    component->Reset();
    component->CallScriptReset();
    component->FitToBounds();
    component->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return component;
}

// Checks run from cheap refusals to side effects: nothing is attached until the class,
// destruction, conflict, duplicate and prefab tests have passed. Engine requirements come next,
// then script requirements, then the component itself. visitedScripts is shared by the whole
// recursion and guards against scripts that require each other.
Component* AddComponentWithRequirements(GameObject& gameObject, int classID, Object* script,
                                        VisitedScriptSet& visitedScripts, std::string* errorText)
{
    const char* className = Object::ClassNameOf(classID);
    if (!Object::IsDerivedFrom(classID, Component::kClassID))
        return Refuse(errorText, Format("Can't add component because '%s' is not derived from Component.", className));
    // Its destruction has counted what it will free: a component added now (from OnDestroy) would be
    // left out, attached to a freed game object.
    if (gameObject.IsDestroying())
        return Refuse(errorText, Format("Can't add component '%s' to %s because the game object is being destroyed.",
                                        className, gameObject.GetName()));
    if (Component* conflicting = gameObject.FindConflictingComponent(classID))
        return Refuse(errorText,
                      Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived component!",
                             className, gameObject.GetName(), conflicting->GetClassName()));
    if (!CanAddComponent(gameObject, classID))
        return Refuse(errorText,
                      Format("Can't add component '%s' to %s because such a component is already added to the game object!",
                             className, gameObject.GetName()));
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
        return Refuse(errorText, Format("Can't add component '%s' to %s because the game object is a generated prefab "
                                        "and can only be modified through an AssetPostprocessor.",
                                        className, gameObject.GetName()));

    // Copied: a nested add may create entries in the table.
    std::vector<int> required = GetRequiredComponents(classID);
    // Engine requirements are mandatory: if one cannot be added, the whole add is given up. Its
    // reason is logged rather than passed to errorText, and requirements added before it stay on
    // the game object.
    for (int requiredClass : required)
    {
        // A derived component satisfies the requirement, so only a count of zero leads to an add.
        if (gameObject.CountComponentsDerived(requiredClass) != 0)
            continue;
        std::string localText;
        if (!CheckRequiredClassIsConcrete(gameObject, requiredClass, &localText) ||
            AddComponentWithRequirements(gameObject, requiredClass, nullptr, visitedScripts, &localText) == nullptr)
        {
            LogErrorText(localText, 0);
            return nullptr;
        }
    }

    if (classID == kMonoBehaviourClassID)
    {
        if (script == nullptr)
            return Refuse(errorText, "Can't add script behaviour because the script couldn't be found.");
        ScriptingHost* host = GetScriptingHost();
        // A missing host is treated as status -1. Since any status but 0 returns inside the block
        // below, host is known to be non-null after it.
        int status = host != nullptr ? host->GetScriptStatus(script) : -1;
        const char* scriptName = script->GetName();
        if (status != 0)
        {
            const char* format;
            // The order decides which reason is reported when several apply. An editor script with
            // status -4 gets the editor message, not the abstract one, while status -3 takes
            // precedence over the editor test. Each format takes exactly one string, the script
            // name.
            if (status == -3)
                format = "Can't add script behaviour %s. The scripts file name does not match the name of the class "
                         "defined in the script!";
            else if (host != nullptr && host->IsEditorScript(script))
                format = "Can't add script behaviour %s because it is an editor script. To attach a script it needs to "
                         "be outside the 'Editor' folder.";
            else if (status == -5)
                format = "Can't add script behaviour %s. The script can't be an interface!";
            else if (status == -4)
                format = "Can't add script behaviour %s. The script class can't be abstract!";
            else if (status == -1)
                format = "Script %s has not finished compilation yet. Please wait until compilation of the script has "
                         "finished and try again.";
            else if (status == -6)
                format = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
            else
                format = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
            return Refuse(errorText, Format(format, scriptName));
        }
        ScriptingClassPtr scriptClass = host->GetScriptClass(script);
        // Recorded before the requirements are walked, because the component itself is attached
        // only at the end. If A requires B and B requires A, adding A records A, the nested add of
        // B finds A already visited and skips it, and B is attached before A. Without the record
        // the two would recurse without end.
        visitedScripts.insert(scriptClass);
        for (ScriptingClassPtr type : host->GetScriptRequiredComponentTypes(scriptClass))
        {
            if (type == nullptr || visitedScripts.count(type) != 0)
                continue;
            bool present = false;
            // An existing component of a subclass also satisfies the requirement.
            for (size_t i = 0; i < gameObject.GetComponentCount() && !present; ++i)
                if (Component* existing = gameObject.GetComponentAt(i))
                    present = IsComponentOfScriptingType(*existing, type);
            if (present)
                continue;
            int addClass = -1;
            Object* addScript = nullptr;
            // The short name alone is not enough to choose an engine class: a user script may
            // carry the same name in another namespace. Both the namespace, compared in lower
            // case, and the Component base must fit; otherwise the type is looked up as a script.
            int engineClass = Object::ClassIDOfName(host->GetScriptingClassName(type));
            if (ToLower(host->GetScriptingClassNamespace(type)) == "vortaengine" && engineClass != -1 &&
                Object::IsDerivedFrom(engineClass, Component::kClassID))
            {
                addClass = engineClass;
            }
            else
            {
                addScript = host->FindLoadedScriptForClass(type);
                // With no loaded script for the type there is nothing to attach, so this
                // requirement is passed over without a message.
                if (addScript == nullptr)
                    continue;
                addClass = kMonoBehaviourClassID;
            }
            std::string localText;
            // Unlike a missing engine requirement, a failure here is only logged, and the
            // requested script is still added.
            if (!CheckRequiredClassIsConcrete(gameObject, addClass, &localText) ||
                AddComponentWithRequirements(gameObject, addClass, addScript, visitedScripts, &localText) == nullptr)
                LogErrorText(localText, 0);
        }
    }

    if (Object::IsClassAbstract(classID))
        return Refuse(errorText, Format("Cannot add component of type '%s' because it is abstract. Add component of "
                                        "type that is derived from '%s' instead.",
                                        className, className));
    return ProduceAndAttachComponent(gameObject, classID, script, errorText);
}

Component* AddComponentToGameObject(GameObject& gameObject, int classID, Object* script, std::string* errorText)
{
    // A fresh set per outermost add: the cycle guard covers one request and must not suppress
    // requirements in a later one.
    VisitedScriptSet visited;
    return AddComponentWithRequirements(gameObject, classID, script, visited, errorText);
}

// The engine prefix is optional: "VortaEngine.Light" and "Light" both look up "Light". An engine
// component takes precedence over a script of the same name. An engine class that is not a
// component does not end the search, because a script may still match.
Component* AddComponentByClassName(GameObject& gameObject, const std::string& name, std::string* errorText)
{
    static const std::string kPrefix = "VortaEngine.";
    std::string rest = name.compare(0, kPrefix.size(), kPrefix) == 0 ? name.substr(kPrefix.size()) : name;
    int classID = Object::ClassIDOfName(rest);
    if (classID != -1 && Object::IsDerivedFrom(classID, Component::kClassID))
        return AddComponentToGameObject(gameObject, classID, nullptr, errorText);
    ScriptingHost* host = GetScriptingHost();
    if (Object* script = host != nullptr ? host->FindLoadedScriptByClassName(rest) : nullptr)
        return AddComponentToGameObject(gameObject, kMonoBehaviourClassID, script, errorText);
    // Tells an unknown name apart from a known class that is not a component.
    if (classID == -1)
        return Refuse(errorText, Format("Can't add component because class '%s' doesn't exist!", rest.c_str()));
    return Refuse(errorText, Format("Can't add component because '%s' is not derived from Component.", rest.c_str()));
}

void AddComponentsByName(GameObject& gameObject, std::initializer_list<const char*> names)
{
    for (const char* name : names)
    {
        // A null entry ends the list, and names after it are not added.
        if (name == nullptr)
            break;
        std::string errorText;
        if (AddComponentByClassName(gameObject, name, &errorText) == nullptr)
            LogErrorText(errorText, 0);
    }
}

namespace
{
// Gives the object its instance ID before reset, naming and awake. Activation is left to the
// callers, which must also handle a null result.
GameObject* NewNamedGameObject(const char* name, bool setHideFlags, int hideFlags)
{
    GameObject* gameObject = NewObject<GameObject>(kMemBaseObject, kCreateObjectDefault);
    if (gameObject == nullptr)
        return nullptr;
    Object::AssignNewRuntimeInstanceID(gameObject);
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return gameObject;
}
} // namespace

GameObject* CreateGameObjectWithComponents(const char* name, std::initializer_list<const char*> components)
{
    GameObject* gameObject = NewNamedGameObject(name, false, 0);
    if (gameObject == nullptr)
        return nullptr;
    // Activated first, so the components are added to an object that has already gone through
    // activation.
    gameObject->Activate();
    AddComponentsByName(*gameObject, components);
    return gameObject;
}

GameObject* CreateGameObjectWithFlags(const char* name, int activate, int hideFlags,
                                      std::initializer_list<const char*> components)
{
    GameObject* gameObject = NewNamedGameObject(name, true, hideFlags);
    if (gameObject == nullptr)
        return nullptr;
    if (activate == 1)
        gameObject->Activate();
    // The components are added whether or not the object was activated.
    AddComponentsByName(*gameObject, components);
    return gameObject;
}

void ResetAndAwakeNewObject(Object& object)
{
    // The same reset, script reset and awake order as for a new component, but with the default
    // awake mode instead of the created-at-runtime one.
    object.Reset();
    object.CallScriptReset();
    object.AwakeAfterLoad(kAwakeDefault);
}

// Looks for components on the same game object that need this one and have no substitute. The
// Transform is refused outright. Nothing is changed apart from errorText, which is cleared on
// success.
bool CanRemoveComponent(Component& component, std::string& errorText)
{
    GameObject* gameObject = component.GetGameObject();
    if (gameObject == nullptr || gameObject->IndexOfComponent(&component) < 0)
        return false;
    if (component.GetCachedClassID() == Transform::kClassID)
    {
        errorText = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                           "call 'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                           gameObject->GetName());
        return false;
    }
    ScriptingHost* host = GetScriptingHost();
    int classA = component.GetCachedClassID();
    ScriptingClassPtr ownClass = nullptr;
    if (host != nullptr && IsMonoBehaviourClass(classA))
        ownClass = host->GetBehaviourClass(&component);

    // Counts the component itself as well, so a lone one ends at 1 and a second of the same kind
    // makes it 2.
    int sameKind = 0;
    std::string dependents;
    auto appendDependent = [&dependents](const std::string& name) {
        if (!dependents.empty())
            dependents += ", ";
        dependents += name;
    };
    for (size_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        int classB = gameObject->GetComponentClassIDAt(i);
        const std::vector<int>& required = GetRequiredComponents(classB);
        // The binary search depends on the required list being in ascending order. It matches the
        // exact class ID.
        if (std::binary_search(required.begin(), required.end(), classA))
            appendDependent(Object::ClassNameOf(classB));
        Component* other = gameObject->GetComponentAt(i);
        ScriptingClassPtr behaviourClass = nullptr;
        if (classB == kMonoBehaviourClassID && host != nullptr && other != nullptr)
            behaviourClass = host->GetBehaviourClass(other);
        if (behaviourClass != nullptr)
        {
            for (ScriptingClassPtr type : host->GetScriptRequiredComponentTypes(behaviourClass))
            {
                if (type == nullptr || !IsComponentOfScriptingType(component, type))
                    continue;
                bool replaced = false;
                // A substitute must be neither the component being removed nor the dependent
                // script itself. If a script needs type T and two other components provide it,
                // removing one of them leaves the other, so the script is not listed.
                for (size_t j = 0; j < gameObject->GetComponentCount() && !replaced; ++j)
                {
                    Component* candidate = gameObject->GetComponentAt(j);
                    if (candidate != nullptr && candidate != &component && candidate != other)
                        replaced = IsComponentOfScriptingType(*candidate, type);
                }
                if (!replaced)
                    appendDependent(host->GetScriptingClassName(behaviourClass) + " (Script)");
            }
            // Scripts are compared by scripting class, because their shared class ID would make
            // unrelated scripts look alike.
            if (behaviourClass == ownClass)
                ++sameKind;
        }
        else if (classB == classA)
        {
            ++sameKind;
        }
    }
    // With sameKind at 2 the list of dependents is ignored, since another component of that kind
    // remains. With sameKind at 1, a single dependent is enough to refuse.
    if (sameKind < 2 && !dependents.empty())
    {
        std::string displayName = component.GetClassName();
        if (host != nullptr && IsMonoBehaviourClass(classA))
            if (Object* script = host->GetBehaviourScript(&component))
                displayName = std::string(script->GetName()) + " (Script)";
        errorText = Format("Can't remove %s because %s depends on it", displayName.c_str(), dependents.c_str());
        return false;
    }
    errorText.clear();
    return true;
}

// The order matters. Deactivation runs while the hierarchy is still whole, marking then fixes the
// batch size, and collection fills the batch before the first delete. Callers must have ruled out
// objects that are already being destroyed.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(kDeactivateGameObjectDestroyed);
    size_t count = 0;
    MarkForDestroy(gameObject, count);
    // Unlinked before deletion so that a surviving parent does not keep a pointer to the deleted
    // transform.
    if (Transform* transform = gameObject.GetTransform())
        transform->RemoveFromParent();
    DestroyBatch batch;
    batch.capacity = count;
    batch.entries.reserve(count);
    CollectForDestroy(gameObject, batch);
    batch.DestroyAll();
}

// Resolves the IDs to pointers first and deletes afterwards. Entries are stored directly rather
// than through Append, so no file detachment takes place, and no deactivation or dependency check
// is made here either. At most count entries result, since each ID adds one or none.
void DestroyObjectsByInstanceID(const int* instanceIDs, size_t count)
{
    DestroyBatch batch;
    batch.capacity = count;
    batch.entries.reserve(count);
    // An ID listed twice must not delete its object twice.
    std::set<Object*> seen;
    for (size_t i = 0; i < count; ++i)
        if (Object* object = Object::FindLoaded(instanceIDs[i]))
            if (seen.insert(object).second)
                batch.entries.push_back(object);
    batch.DestroyAll();
}

// Tries the object as a component, then as a game object, then as an asset bundle, and deletes
// anything else directly. The component and game object branches must pass their state checks
// before the first change is made.
void DestroyObjectImmediateChecked(Object* object, bool skipDependencyCheck)
{
    if (object == nullptr)
        return;
    if (auto* component = ObjectCast<Component>(object))
    {
        ScriptingHost* host = GetScriptingHost();
        if (IsMonoBehaviourClass(component->GetCachedClassID()) && host != nullptr && host->HasDestroyHookRun(component))
        {
            VORTA_ERROR("%s", kDestroyedTwice);
            return;
        }
        GameObject* gameObject = component->GetGameObject();
        // A component without an owner has no list to leave and no dependents, so preparation and
        // deletion are enough.
        if (gameObject == nullptr)
        {
            component->PrepareForDestroy();
            DestroyObjectNow(component);
            return;
        }
        if (IsImmediateDestructionGuarded())
        {
            VORTA_ERROR_OBJECT(component->GetInstanceID(),
                               "Destroying components immediately is not permitted during physics trigger/contact, "
                               "animation event callbacks or OnValidate. You must use Destroy instead.");
            return;
        }
        if (gameObject->IsDestroying())
        {
            VORTA_ERROR("%s", kDestroyedTwice);
            return;
        }
        if (gameObject->IsActivating())
        {
            VORTA_ERROR_OBJECT(gameObject->GetInstanceID(),
                               "Cannot destroy Component while GameObject is being activated or deactivated.");
            return;
        }
        // Skipping this test drops only the dependency rules, including the Transform refusal; the
        // state checks above still apply.
        if (!skipDependencyCheck)
        {
            std::string errorText;
            if (!CanRemoveComponent(*component, errorText))
            {
                LogErrorText(errorText, component->GetInstanceID());
                return;
            }
        }
        // Deactivation and preparation can run script callbacks that destroy this very component.
        // The ID is read while the pointer is known to be valid, and after either step a failed
        // lookup means the work is already done and the pointer must not be touched.
        int instanceID = component->GetInstanceID();
        if (gameObject->IsActive())
        {
            component->Deactivate(kDeactivateComponentDestroyed);
            if (Object::FindLoaded(instanceID) != component)
                return;
        }
        component->PrepareForDestroy();
        if (Object::FindLoaded(instanceID) != component)
            return;
        // Looked up only now, because the callbacks above may have added or removed components and
        // shifted the positions.
        int index = gameObject->IndexOfComponent(component);
        if (index < 0)
            VORTA_ERROR("Component Removing internal failure");
        else
            gameObject->RemoveComponentAt(static_cast<size_t>(index));
        DestroyObjectNow(component);
        return;
    }
    if (auto* gameObject = ObjectCast<GameObject>(object))
    {
        if (IsImmediateDestructionGuarded())
        {
            VORTA_ERROR_OBJECT(gameObject->GetInstanceID(),
                               "Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                               "animation event callbacks or OnValidate. You must use Destroy instead.");
            return;
        }
        if (gameObject->IsDestroying())
        {
            VORTA_ERROR("%s", kDestroyedTwice);
            return;
        }
        // The parent's state counts too: destroying the child unlinks it from the parent, which
        // would change the parent's children in the middle of its activation change.
        bool parentActivating = false;
        if (Transform* transform = gameObject->GetTransform())
            if (Transform* parent = transform->GetParent())
                if (GameObject* parentObject = parent->GetGameObject())
                    parentActivating = parentObject->IsActivating();
        if (gameObject->IsActivating() || parentActivating)
        {
            VORTA_ERROR_OBJECT(gameObject->GetInstanceID(),
                               "Cannot destroy GameObject while it is being activated or deactivated.");
            return;
        }
        DestroyGameObjectHierarchy(*gameObject);
        return;
    }
    if (object->IsDerivedFromClass(kAssetBundleClassID))
    {
        VORTA_ERROR_OBJECT(object->GetInstanceID(), "Destroying AssetBundle directly is not permitted.\nUse "
                                                    "AssetBundle.UnloadBundle to destroy an asset bundle.");
        return;
    }
    // Reached by objects that are neither components, game objects nor asset bundles; they have no
    // hierarchy or dependents to consider here.
    DestroyObjectNow(object);
}
