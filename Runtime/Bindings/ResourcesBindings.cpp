#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingComponentLookup.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>
#include <vector>

// VortaEngine.Resources, over the resource manager's table of the build's resource folders.
// Paths are compared with their ASCII letters lowered.

namespace
{
MonoClass* ClassOfSystemType(MonoObject* systemType)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->GetScriptingTypeRegistry().GetTypeFromSystemType(systemType) : nullptr;
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The entry's object, with what it needs loaded, when it or (for a game object) one of its
// components is of the type; null otherwise.
MonoObject* MatchEntry(PPtr<Object> entry, MonoClass* klass, MonoObject* systemType)
{
    Object* object = entry.Deref();
    if (object == nullptr)
        return nullptr;
    if (ResourceManager* resources = GetResourceManagerPtr())
        resources->PreloadDependencies(object->GetInstanceID());
    MonoObject* managed = GetManagedWrapperForObject(object);
    if (managed == nullptr)
        return nullptr;
    if (mono_class_is_subclass_of(mono_object_get_class(managed), klass, false))
        return managed;
    if (auto* gameObject = ObjectCast<Vorta::GameObject>(object))
        return GetComponentBySystemType(*gameObject, systemType);
    return nullptr;
}

// Whether the entry lies in the folder: a case-insensitive prefix that ends at the path's end,
// at a "/" of the path, or at the folder's own trailing "/"; the empty folder holds everything.
bool InFolder(const std::string& entryPath, const std::string& lowerFolder)
{
    if (entryPath.size() < lowerFolder.size())
        return false;
    for (size_t i = 0; i < lowerFolder.size(); ++i)
    {
        char c = entryPath[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerFolder[i])
            return false;
    }
    return lowerFolder.empty() || entryPath.size() == lowerFolder.size() || entryPath[lowerFolder.size()] == '/' ||
           lowerFolder.back() == '/';
}

MonoArray* Resources_FindObjectsOfTypeAll(MonoObject* type)
{
    return FindAllObjectsOfType(type, kFindObjectsAll);
}

MonoObject* Resources_Load(MonoString* path, MonoObject* systemType)
{
    if (CheckNotNullOrRaise(systemType) == nullptr)
        return nullptr;
    MonoClass* klass = ClassOfSystemType(systemType);
    ResourceManager* resources = GetResourceManagerPtr();
    if (klass == nullptr || resources == nullptr)
        return nullptr;
    ResourceManager::Range range = resources->GetPathRange(LowerAscii(ScriptingStringToUTF8(path)));
    // Copied first: loading an entry's dependencies may run code that touches the table.
    std::vector<PPtr<Object>> entries;
    for (auto it = range.first; it != range.second; ++it)
        entries.push_back(it->second);
    for (PPtr<Object> entry : entries)
        if (MonoObject* found = MatchEntry(entry, klass, systemType))
            return found;
    return nullptr;
}

MonoArray* Resources_LoadAll(MonoString* path, MonoObject* systemType)
{
    if (CheckNotNullOrRaise(systemType) == nullptr)
        return nullptr;
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* objectClass = manager != nullptr ? manager->GetCommonClasses().engineObject : nullptr;
    MonoClass* klass = ClassOfSystemType(systemType);
    if (objectClass == nullptr)
        return nullptr;
    std::vector<int> found;
    ResourceManager* resources = GetResourceManagerPtr();
    if (klass != nullptr && resources != nullptr)
    {
        const std::string folder = LowerAscii(ScriptingStringToUTF8(path));
        std::vector<PPtr<Object>> entries;
        for (const auto& [entryPath, object] : resources->GetContainer())
            if (InFolder(entryPath, folder))
                entries.push_back(object);
        for (PPtr<Object> entry : entries)
            if (MonoObject* match = MatchEntry(entry, klass, systemType))
                found.push_back(GetManagedObjectInstanceID(match));
    }
    MonoArray* result = mono_array_new(mono_domain_get(), objectClass, found.size());
    for (size_t i = 0; i < found.size(); ++i)
        mono_array_setref(result, i, GetManagedWrapperForInstanceID(found[i]));
    return result;
}

MonoObject* Resources_GetBuiltinResource(MonoObject* type, MonoString* path)
{
    if (CheckNotNullOrRaise(type) == nullptr)
        return nullptr;
    return GetBuiltinResourceFromScript(type, ScriptingStringToUTF8(path));
}

// The player has no asset database.
MonoObject* Resources_LoadAssetAtPath(MonoString*, MonoObject*)
{
    return nullptr;
}

void Resources_UnloadAsset(MonoObject* asset)
{
    if (Object* native = ScriptingObjectToNative<Object>(&asset))
        UnloadAssetObject(native);
}

using InternalCalls::Add;
} // namespace

void RegisterResourcesBindings()
{
    Add("VortaEngine.Resources::FindObjectsOfTypeAll", reinterpret_cast<const void*>(&Resources_FindObjectsOfTypeAll));
    Add("VortaEngine.Resources::Load", reinterpret_cast<const void*>(&Resources_Load));
    Add("VortaEngine.Resources::LoadAll", reinterpret_cast<const void*>(&Resources_LoadAll));
    Add("VortaEngine.Resources::GetBuiltinResource", reinterpret_cast<const void*>(&Resources_GetBuiltinResource));
    Add("VortaEngine.Resources::LoadAssetAtPath", reinterpret_cast<const void*>(&Resources_LoadAssetAtPath));
    Add("VortaEngine.Resources::UnloadAsset", reinterpret_cast<const void*>(&Resources_UnloadAsset));
}
