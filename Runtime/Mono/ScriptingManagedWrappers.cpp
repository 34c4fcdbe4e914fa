/*
 * Links native objects with their managed counterparts and implements the script-facing operations
 * built on that link: messages, script object creation, searches and destruction. A native object
 * has at most one linked wrapper, which is looked up first and otherwise created and connected
 * under the object creation lock. MonoBehaviours are the exception, as their managed instance
 * comes from their script. Several functions run script code that may destroy the objects being
 * walked, so they note instance IDs beforehand and look the objects up again before touching them.
 * String conversion between UTF-8 and managed text sits in between as a helper.
 */
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Core/DelayedCallManager.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Loading/ResourceManager.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kComponentClassID = 2;
constexpr int kCubemapClassID = 89;
constexpr int kHideFlagDontSave = 4;
// Counted in bytes: with 8-byte pointers the search buffer on the stack has 250 entries.
constexpr size_t kStackBufferLimit = 2000;

MonoObject* AsMono(ScriptingObjectPtr object)
{
    return reinterpret_cast<MonoObject*>(object);
}

MonoClassField* FirstInstanceField(MonoClass* klass)
{
    // Just the class's own fields are listed, so a class that merely inherits fields gives null.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
        if ((mono_field_get_flags(field) & 0x10) == 0)
            return field;
    return nullptr;
}

// A native script object: a MonoBehaviour without game object whose script is the given one.
MonoObject* MakeNativeScriptObject(MonoScript& script, MonoObject* existing)
{
    MonoBehaviour* behaviour = NewObject<MonoBehaviour>();
    if (behaviour == nullptr)
        return nullptr;
    Object::AssignNewRuntimeInstanceID(behaviour);
    // A non-null existing hands over a managed object that script code already constructed; the
    // create functions pass null.
    behaviour->SetScript(PPtr<MonoScript>(&script), existing);
    behaviour->ResetAndAwake();
    // Read last, after the script was set and the object awoken.
    return behaviour->GetInstance();
}

void LogScriptObjectTypeError(int scriptType, const char* className)
{
    // Callers arrive here with an unsuitable type or with a suitable one whose class is missing. A
    // valid type that is not a MonoBehaviour's therefore means the class is missing, which gets
    // the compile message.
    if (IsValidScriptType(scriptType) && scriptType != kScriptTypeMonoBehaviourDerived)
        VORTA_ERROR("Instance of %s couldn't be created. All script needs to successfully compile first!", className);
    else
        VORTA_ERROR("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                    className);
}
} // namespace

// Counterparts ----------------------------------------------------------------------------------

MonoObject* GetManagedWrapperForObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    // Returning the linked wrapper keeps managed identity stable: asking twice for one object
    // gives the same reference.
    if (ScriptingObjectPtr linked = object->GetManagedObject())
        return AsMono(linked);
    // A behaviour without an instance gets no plain wrapper here, since its class depends on its
    // script and not on the class ID.
    if (object->IsDerivedFromClass(MonoBehaviour::kClassID))
        return nullptr;
    MonoObject* managed = InstantiateManagedObjectForClassID(object->GetCachedClassID());
    if (managed == nullptr)
        return nullptr;
    // The result may differ from the object just made, when another thread connected its own
    // first.
    return ConnectManagedWrapper(managed, *object);
}

MonoObject* GetManagedWrapperForInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    return GetManagedWrapperForObject(PPtr<Object>(instanceID).Deref());
}

MonoObject* GetManagedWrapperForComponent(Vorta::Component* component)
{
    return GetManagedWrapperForObject(component);
}

MonoObject* ConnectManagedWrapper(MonoObject* managed, Object& object)
{
    LockObjectCreation();
    // Tested again under the lock, because the caller's test ran without it. If two threads both
    // made a wrapper, the second returns the first one's and its own stays unlinked.
    if (ScriptingObjectPtr linked = object.GetManagedObject())
    {
        UnlockObjectCreation();
        return AsMono(linked);
    }
    // Pointer and ID are filled in before the link is set, so the wrapper is complete by the time
    // the native object refers to it. Each return has to release the lock.
    SetManagedObjectCachedPtr(managed, &object);
    SetManagedObjectInstanceID(managed, object.GetInstanceID());
    object.LinkManagedObject(reinterpret_cast<ScriptingObjectPtr>(managed));
    UnlockObjectCreation();
    return managed;
}

MonoObject* GetOrCreateCachedManagedWrapper(CachedManagedWrapper* record, MonoClass* klass)
{
    if (record == nullptr)
        return nullptr;
    if (record->handle != 0)
    {
        // A handle can outlive its target. In that case it is freed and zeroed before a new object
        // is made, so a failed creation leaves the record without a stale handle.
        if (MonoObject* target = GetScriptingGCHandleTarget(record->handle))
            return target;
        FreeScriptingGCHandle(record->handle);
        record->handle = 0;
    }
    MonoObject* managed = klass != nullptr ? InstantiateScriptingObject(klass) : nullptr;
    if (managed == nullptr)
        return nullptr;
    record->handle = NewScriptingGCHandle(managed);
    // The class's first own instance field receives the record's address, so managed code can get
    // back to the native record. That field has to be a pointer-sized value declared ahead of the
    // others.
    if (MonoClassField* field = FirstInstanceField(klass))
    {
        void* pointer = record;
        // The runtime copies a value field from the address it is given, hence the address of the
        // local and not the record itself.
        mono_field_set_value(managed, field, &pointer);
    }
    return managed;
}

bool IsManagedObjectAlive(MonoObject* object)
{
    if (object == nullptr)
        return false;
    // A set pointer settles it without a lookup.
    if (GetManagedObjectCachedPtr(object) != nullptr)
        return true;
    Object* native = PPtr<Object>(GetManagedObjectInstanceID(object)).Deref();
    // An object may exist natively while its wrapper has no pointer, so the ID is tried as well. A
    // MonoBehaviour found this way does not count as alive.
    return native != nullptr && native->GetCachedClassID() != MonoBehaviour::kClassID;
}

bool CompareBaseObjects(MonoObject* left, MonoObject* right)
{
    bool leftNull = !IsManagedObjectAlive(left);
    bool rightNull = !IsManagedObjectAlive(right);
    // A destroyed object equals null and also equals another destroyed one. Destroyed against null
    // gives true, and alive against null gives false.
    if (leftNull || rightNull)
        return leftNull == rightNull;
    return GetManagedObjectInstanceID(left) == GetManagedObjectInstanceID(right);
}

int ManagedTypeToClassID(MonoClass* klass)
{
    // Climbs to the nearest engine class with a native class ID. A script class Player derived
    // from VortaEngine.MonoBehaviour is passed over for its namespace, and its parent supplies the
    // ID.
    for (MonoClass* walk = klass; walk != nullptr; walk = mono_class_get_parent(walk))
    {
        if (std::strcmp(mono_class_get_namespace(walk), "VortaEngine") != 0)
            continue;
        const char* name = mono_class_get_name(walk);
        // Script objects are native MonoBehaviours without a game object, so they share that class
        // ID.
        if (std::strcmp(name, "ScriptableObject") == 0)
            name = "MonoBehaviour";
        int classID = Object::ClassIDOfCString(name);
        // An engine class without a native counterpart is no failure; the search goes on with its
        // parent.
        if (classID != -1)
            return classID;
    }
    return -1;
}

MonoClass* ClassIDToScriptingClass(int classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->ClassIDToScriptingClass(classID) : nullptr;
}

// Strings ---------------------------------------------------------------------------------------

void ManagedStringArgToUTF8(MonoString* const* text, std::string& out)
{
    out = ScriptingStringToUTF8(*text);
}

size_t ManagedStringArgLength(MonoString* const* text)
{
    // Counts UTF-16 units, not UTF-8 bytes: a two-byte character such as U+00E9 counts as one. The
    // string must not be null.
    return static_cast<size_t>(mono_string_length(*text));
}

MonoArray* StringVectorToScriptingArray(const std::vector<std::string>& strings)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), strings.size());
    // Elements are stored through the runtime's reference setter, so that the garbage collector
    // learns of the write.
    for (size_t i = 0; i < strings.size(); ++i)
        mono_array_setref(array, i, NewScriptingStringFromStdString(strings[i]));
    return array;
}

// The output needs room for count units. That suffices because sequences of one to three bytes
// give one unit and four bytes give two.
bool ConvertUTF8ToUTF16(const char* bytes, size_t count, uint16_t* output, size_t& unitCount)
{
    static const uint32_t kOffsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                         0x03C82080u, 0xFA082080u, 0x82082080u};
    const unsigned char* source = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = source + count;
    size_t written = 0;
    while (source < end)
    {
        unsigned char lead = *source;
        // A stray trailing byte such as 0x80 is given length zero here and rejected by the lead
        // byte test below.
        int trailing = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
        // A sequence cut off at the end stops the conversion without failing it. The bytes 41 C3
        // give one unit and true.
        if (source + trailing >= end)
            break;
        // Well-formedness: lead byte ranges, trailing bytes 0x80..0xBF, the narrowed second-byte
        // ranges that exclude overlong forms, surrogates and code points above U+10FFFF.
        bool valid = trailing <= 3 && (lead < 0x80 || (lead >= 0xC2 && lead <= 0xF4));
        for (int i = 1; valid && i <= trailing; ++i)
        {
            unsigned char byte = source[i];
            if (byte < 0x80 || byte > 0xBF)
                valid = false;
            else if (i == 1 && ((lead == 0xE0 && byte < 0xA0) || (lead == 0xED && byte > 0x9F) ||
                                (lead == 0xF0 && byte < 0x90) || (lead == 0xF4 && byte > 0x8F)))
                valid = false;
        }
        if (!valid)
        {
            // Malformed input reports no units, although the output may already hold some from
            // earlier characters.
            unitCount = 0;
            return false;
        }
        // Bytes are summed with their marker bits still in place, and the offset for the length
        // removes those in one step. For C3 A9, 0xC3 shifted by 6 is 0x30C0, adding 0xA9 gives
        // 0x3169, and subtracting 0x3080 leaves 0xE9.
        uint32_t codePoint = 0;
        for (int i = 0; i <= trailing; ++i)
        {
            codePoint += *source++;
            if (i < trailing)
                codePoint <<= 6;
        }
        codePoint -= kOffsets[trailing];
        if (codePoint < 0x10000u)
        {
            output[written++] = static_cast<uint16_t>(codePoint);
        }
        else
        {
            // A pair needs two units; bytes >= units holds in any input, but the bound is kept.
            if (written + 2 > count)
                break;
            // For U+1F600 the remainder is 0xF600. Its upper bits 0x3D give 0xD83D and its lower
            // ten bits 0x200 give 0xDE00.
            codePoint -= 0x10000u;
            output[written++] = static_cast<uint16_t>(0xD800u + (codePoint >> 10));
            output[written++] = static_cast<uint16_t>(0xDC00u + (codePoint & 0x3FFu));
        }
    }
    unitCount = written;
    return true;
}

bool ConvertUTF8ToUTF16Array(const std::string& text, std::vector<uint16_t>& out)
{
    // Sized for the worst case of one unit per byte, then cut to what was written. Malformed text
    // leaves the vector empty.
    out.resize(text.size());
    size_t units = 0;
    bool succeeded = ConvertUTF8ToUTF16(text.data(), text.size(), out.data(), units);
    out.resize(units);
    return succeeded;
}

// Messages by name ------------------------------------------------------------------------------

bool SendMessageToGameObject(Vorta::GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    if (!gameObject.IsActive())
        return false;
    // Noted before any script runs, because the object cannot be asked for its ID once a receiver
    // has destroyed it.
    int gameObjectID = gameObject.GetInstanceID();
    bool received = false;
    // The count is read again on each pass, since a receiver may add or remove components.
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAt(i) != MonoBehaviour::kClassID)
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAt(i));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        ScriptingMethod* method = behaviour->FindMethod(methodName);
        if (method == nullptr)
            continue;
        behaviour->InvokeMethodOrCoroutine(method, argument);
        received = true;
        // Compares the address alone, so a destroyed game object is not touched. The message did
        // arrive, hence true.
        if (Object::FindLoaded(gameObjectID) != &gameObject)
            return true;
    }
    return received;
}

bool SendMessageUpwardsFromGameObject(Vorta::GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    bool received = false;
    Vorta::GameObject* current = &gameObject;
    while (current != nullptr)
    {
        Transform* transform = current->GetTransform();
        // The parent's ID is taken before the message goes out, as the current object may be gone
        // afterwards.
        int parentID = 0;
        if (transform != nullptr && transform->GetParent() != nullptr)
            parentID = transform->GetParent()->GetGameObjectInstanceID();
        // The call stands on the right of the assignment, so it runs even when an earlier object
        // has already received the message. An inactive object receives nothing, but the climb
        // continues past it.
        received |= SendMessageToGameObject(*current, methodName, argument);
        // The receiver may have destroyed the chain: the parent is found again by ID.
        current = parentID != 0 ? ObjectCast<Vorta::GameObject>(Object::FindLoaded(parentID)) : nullptr;
    }
    return received;
}

bool BroadcastMessageFromGameObject(Vorta::GameObject& gameObject, const char* methodName, MonoObject* argument)
{
    int gameObjectID = gameObject.GetInstanceID();
    // An inactive object gives false here without ending the broadcast; its children are still
    // visited and judged by their own state.
    bool received = SendMessageToGameObject(gameObject, methodName, argument);
    if (Object::FindLoaded(gameObjectID) != &gameObject)
        return received;
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return received;
    // IDs are collected up front, because a receiver may reparent or destroy children while the
    // list is worked through. Those no longer loaded are skipped.
    std::vector<int> children;
    for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            children.push_back(child->GetGameObjectInstanceID());
    for (int childID : children)
        if (auto* child = ObjectCast<Vorta::GameObject>(Object::FindLoaded(childID)))
            received |= BroadcastMessageFromGameObject(*child, methodName, argument);
    return received;
}

// Script objects --------------------------------------------------------------------------------

MonoScript* FindScriptForScriptableObjectClass(MonoClass* klass)
{
    if (klass == nullptr)
    {
        VORTA_ERROR("Instance couldn't be created because type was null.");
        return nullptr;
    }
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindLoadedScriptForClass(klass) : nullptr;
    const char* className = mono_class_get_name(klass);
    if (script == nullptr)
    {
        VORTA_ERROR("Instance of %s couldn't be created because there is no script with that name.", className);
        return nullptr;
    }
    int scriptType = script->GetScriptType();
    // Accepts a valid script type as long as it is not a MonoBehaviour's, and also needs a loaded
    // class.
    if (IsValidScriptType(scriptType) && scriptType != kScriptTypeMonoBehaviourDerived && script->GetClass() != nullptr)
        return script;
    LogScriptObjectTypeError(scriptType, className);
    return nullptr;
}

MonoObject* CreateScriptableObjectFromType(MonoObject* systemType)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || systemType == nullptr)
        return nullptr;
    MonoClass* klass = manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType);
    if (klass == nullptr)
        return nullptr;
    MonoScript* script = FindScriptForScriptableObjectClass(klass);
    return script != nullptr ? MakeNativeScriptObject(*script, nullptr) : nullptr;
}

MonoObject* CreateScriptableObjectFromName(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    if (script == nullptr)
    {
        VORTA_ERROR("Instance of %s couldn't be created because there is no script with that name.", className);
        return nullptr;
    }
    // Stricter than the lookup by class: just the ScriptableObject type is accepted here.
    if (script->GetScriptType() == kScriptTypeScriptableObjectDerived && script->GetClass() != nullptr)
        return MakeNativeScriptObject(*script, nullptr);
    LogScriptObjectTypeError(script->GetScriptType(), className);
    return nullptr;
}

void CreateScriptableObjectFromManaged(MonoObject* managed)
{
    // A non-zero ID means the object already has a native side. Going on would make a second one
    // for it.
    if (managed == nullptr || GetManagedObjectInstanceID(managed) != 0)
        return;
    MonoClass* klass = mono_object_get_class(managed);
    const char* ns = mono_class_get_namespace(klass);
    const char* name = mono_class_get_name(klass);
    VORTA_WARNING("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.", ns,
                  ns[0] != '\0' ? "." : "", name, name);
    if (MonoScript* script = FindScriptForScriptableObjectClass(klass))
        MakeNativeScriptObject(*script, managed);
}

// Searches --------------------------------------------------------------------------------------

namespace
{
bool IncludeInSceneSearch(Object& object)
{
    // Scene searches leave out persistent objects before looking at activity.
    if (object.IsPersistent())
        return false;
    if (auto* gameObject = ObjectCast<Vorta::GameObject>(&object))
        return gameObject->IsActive();
    if (auto* component = ObjectCast<Vorta::Component>(&object))
    {
        if (auto* behaviour = ObjectCastToMonoBehaviour(component))
        {
            // Script objects have no game object and would fail the owner test below, so they are
            // let through first.
            MonoScript* script = ObjectCast<MonoScript>(behaviour->GetScript().Deref());
            if (script != nullptr && script->GetScriptType() == kScriptTypeScriptableObjectDerived)
                return true;
        }
        Vorta::GameObject* owner = component->GetGameObject();
        return owner != nullptr && owner->IsActive();
    }
    // Objects that are neither game object nor component have no active state to test.
    return true;
}
} // namespace

MonoArray* FindAllObjectsOfType(MonoObject* systemType, int mode)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr && systemType != nullptr
                           ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType)
                           : nullptr;
    if (klass == nullptr)
    {
        VORTA_ERROR("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // The class ID can be broader than the requested type: user scripts resolve to MonoBehaviour,
    // so the loop below narrows the result again.
    int classID = ManagedTypeToClassID(klass);
    if (classID == -1)
    {
        VORTA_ERROR("FindAllObjectsOfType: The type has to be derived from VortaEngine.Object. Type is %s.",
                    mono_class_get_name(klass));
        return nullptr;
    }
    std::vector<int> instanceIDs;
    Object::FindObjectsOfType(classID, &instanceIDs, 0);
    // Gives the result a defined order, ascending by instance ID.
    std::sort(instanceIDs.begin(), instanceIDs.end());

    size_t bytes = instanceIDs.size() * sizeof(MonoObject*);
    MonoObject* stackBuffer[kStackBufferLimit / sizeof(MonoObject*)];
    // At most one entry per ID is written, so the ID count bounds the buffer. With 8-byte pointers
    // 248 objects take 1984 bytes and use the stack, while 249 take 1992 and are allocated.
    MonoObject** found = bytes + 15 < kStackBufferLimit
                             ? stackBuffer
                             : static_cast<MonoObject**>(VORTA_MALLOC(kMemTempAlloc, std::max<size_t>(bytes, 1)));
    size_t count = 0;
    for (int instanceID : instanceIDs)
    {
        Object* object = PPtr<Object>(instanceID).Deref();
        if (object == nullptr)
            continue;
        // Objects marked as not saved appear just in the mode that finds everything.
        if (mode != kFindObjectsAll && (object->GetHideFlags() & kHideFlagDontSave) != 0)
            continue;
        if (mode == kFindSceneObjects && !IncludeInSceneSearch(*object))
            continue;
        MonoObject* managed = GetManagedWrapperForObject(object);
        if (managed == nullptr)
            continue;
        // Tests the wrapper's actual class for the two kinds whose native class ID does not settle
        // the managed type. Without it, a search for one script type would return behaviours of
        // other scripts too.
        if ((object->IsDerivedFromClass(MonoBehaviour::kClassID) || object->IsDerivedFromClass(kCubemapClassID)) &&
            !mono_class_is_subclass_of(mono_object_get_class(managed), klass, false))
            continue;
        found[count++] = managed;
    }
    // Created last because the filters decide the length; its elements have the requested type.
    MonoArray* result = mono_array_new(mono_domain_get(), klass, count);
    for (size_t i = 0; i < count; ++i)
        mono_array_setref(result, i, found[i]);
    if (found != stackBuffer)
        VORTA_FREE(kMemTempAlloc, found);
    return result;
}

MonoObject* GetBuiltinResourceFromScript(MonoObject* systemType, const std::string& path)
{
    if (path.empty())
    {
        RaiseArgumentException("Invalid path");
        return nullptr;
    }
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr && systemType != nullptr
                           ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType)
                           : nullptr;
    if (klass == nullptr)
        return nullptr;
    int classID = ManagedTypeToClassID(klass);
    if (classID == -1)
        return nullptr;
    // A resource that was not found passes through as null and is caught by the next test.
    MonoObject* resource = GetManagedWrapperForObject(ResourceManager::GetBuiltinResource(classID, path));
    // The class ID may stand for a base of the requested type, so the wrapper's class is compared
    // as well.
    if (resource == nullptr || !mono_class_is_subclass_of(mono_object_get_class(resource), klass, false))
        return nullptr;
    return resource;
}

MonoObject* GetComponentByClassNameFromScript(Vorta::GameObject& gameObject, const char* className)
{
    int classID = Object::ClassIDOfCString(className);
    // Native components win over scripts of the same name. A native name that is not a component
    // falls through to the script search.
    if (classID != -1 && Object::IsDerivedFrom(classID, kComponentClassID))
        return GetManagedWrapperForObject(gameObject.FindComponentDerived(classID));
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager != nullptr ? manager->FindScriptByClassName(className) : nullptr;
    MonoClass* scriptClass = script != nullptr ? script->GetClass() : nullptr;
    if (scriptClass == nullptr)
        return nullptr;
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAt(i) != MonoBehaviour::kClassID)
            continue;
        auto* behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentAt(i));
        MonoObject* instance = behaviour != nullptr ? behaviour->GetInstance() : nullptr;
        // An instance of a derived script class matches as well; the first in component order is
        // returned.
        if (instance != nullptr && mono_class_is_subclass_of(mono_object_get_class(instance), scriptClass, false))
            return instance;
    }
    return nullptr;
}

// Destruction -----------------------------------------------------------------------------------

void DisableBehavioursOfGameObject(Vorta::GameObject& gameObject)
{
    // OnDisable is script code: it may destroy this game object, which ends the walk.
    const int instanceID = gameObject.GetInstanceID();
    for (size_t i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // The cast gives null for components that cannot be disabled, such as the transform, and
        // those are passed over.
        if (Behaviour* behaviour = ObjectCastToBehaviour(gameObject.GetComponentAt(i)))
            behaviour->SetEnabled(false);
        if (Object::FindLoaded(instanceID) != &gameObject)
            return;
    }
}

Behaviour* ObjectCastToBehaviour(Object* object)
{
    return ObjectCast<Behaviour>(object);
}

void DestroyObjectAfterDelay(int instanceID, float delay)
{
    Object* object = PPtr<Object>(instanceID).Deref();
    if (object == nullptr)
        return;
    // With a positive delay nothing is disabled yet; the object keeps running until the scheduled
    // destruction.
    if (delay <= 0.0F)
    {
        // OnDisable runs now; the destruction itself waits for the delayed call.
        if (Behaviour* behaviour = ObjectCastToBehaviour(object))
        {
            behaviour->SetEnabled(false);
        }
        else if (auto* gameObject = ObjectCast<Vorta::GameObject>(object))
        {
            DisableBehavioursOfGameObject(*gameObject);
            // OnDisable may have destroyed the object, so its transform must not be read before
            // this test.
            if (Object::FindLoaded(instanceID) != gameObject)
                return;
            if (Transform* transform = gameObject->GetTransform())
            {
                // The IDs are gathered before a child's OnDisable can change the hierarchy, and
                // each child is looked up again before use.
                std::vector<int> children;
                for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Transform* child = transform->GetChild(i))
                        children.push_back(child->GetGameObjectInstanceID());
                for (int childID : children)
                    if (auto* child = ObjectCast<Vorta::GameObject>(Object::FindLoaded(childID)))
                        DisableBehavioursOfGameObject(*child);
            }
        }
        // Looked up once more, since the disabling above ran script code; scheduling the old
        // pointer could hand over a destroyed object.
        object = Object::FindLoaded(instanceID);
        if (object == nullptr)
            return;
    }
    DestroyObjectDelayed(object, delay);
}

void DestroyObjectImmediateFromScript(Object* object)
{
    DestroyObjectImmediateChecked(object, false);
}

// A game object or a component is not freed alone: its hierarchy and its game object point at it,
// so it goes the way of an immediate destruction, which unlinks it first.
void UnloadAssetObject(Object* object)
{
    if (object == nullptr)
        return;
    if (ObjectCast<Vorta::GameObject>(object) != nullptr || ObjectCast<Vorta::Component>(object) != nullptr)
    {
        DestroyObjectImmediateChecked(object, false);
        return;
    }
    // Reached by objects outside the scene hierarchy, which have no parent or owner to be unlinked
    // from.
    DestroyObjectNowLocked(object);
}
