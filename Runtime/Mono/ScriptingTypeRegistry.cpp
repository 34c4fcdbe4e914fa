/*
 * Answers class lookups from two caches that fill on first use, going to the provider only for a
 * key not seen before. The answers stay until Clear empties both caches.
 */
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Mono/IScriptingTypeProvider.h"
#include "Runtime/Mono/ScriptingAPI.h"

MonoClass* ScriptingTypeRegistry::GetTypeByName(const char* ns, const char* name)
{
    std::pair<std::string, std::string> key(ns, name);
    auto found = m_TypesByName.find(key);
    if (found != m_TypesByName.end())
        return found->second;
    MonoClass* klass = m_Provider->FindClass(ns, name);
    MonoClass* type = klass != nullptr ? m_Provider->ClassToScriptingType(klass) : nullptr;
    // The null of a failed search is stored too, so a class that turns up later is still reported
    // missing until Clear.
    m_TypesByName.emplace(std::move(key), type);
    return type;
}

MonoClass* ScriptingTypeRegistry::GetType(MonoClass* klass)
{
    // A null class is not filtered out: it is passed on and cached like another key.
    auto found = m_TypesByClass.find(klass);
    if (found != m_TypesByClass.end())
        return found->second;
    MonoClass* type = m_Provider->ClassToScriptingType(klass);
    m_TypesByClass.emplace(klass, type);
    return type;
}

MonoClass* ScriptingTypeRegistry::GetTypeFromSystemType(MonoObject* systemType)
{
    return GetScriptingTypeFromSystemType(systemType, *this);
}

void ScriptingTypeRegistry::Clear()
{
    m_TypesByName.clear();
    m_TypesByClass.clear();
}
