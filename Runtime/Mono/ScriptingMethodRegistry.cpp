/*
 * Finds managed methods through the factory and keeps the resulting records in two separate
 * caches, one by class and name, the other by runtime method. A lookup by name tries the cache,
 * then the class itself, then its bases through recursion, and stores the answer at each level it
 * passed. The same record can therefore sit under several classes, which Clear has to allow for
 * when it destroys them.
 */
#include "Runtime/Mono/ScriptingMethodRegistry.h"

#include "Runtime/Mono/IScriptingMethodFactory.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include <set>

// Each set flag can only reject, so 0 accepts every method, while the static-only and
// instance-only flags together reject all.
bool MethodPassesSearchFlags(const ScriptingMethod* method, int searchFlags)
{
    if ((searchFlags & kScriptingMethodStaticOnly) && method->isInstance)
        return false;
    if ((searchFlags & kScriptingMethodInstanceOnly) && !method->isInstance)
        return false;
    if ((searchFlags & kScriptingMethodNoParameters) && GetScriptingMethodParamCount(method) > 0)
        return false;
    return true;
}

ScriptingMethod* ScriptingMethodRegistry::GetMethod(const char* ns, const char* className,
                                                    const char* methodName, int searchFlags)
{
    MonoClass* klass = m_TypeRegistry->GetTypeByName(ns, className);
    if (klass == nullptr)
        return nullptr;
    return GetMethod(klass, methodName, searchFlags);
}

ScriptingMethod* ScriptingMethodRegistry::GetMethod(MonoClass* klass, const char* methodName, int searchFlags)
{
    auto byClass = m_MethodsByClass.find(klass);
    if (byClass != m_MethodsByClass.end())
    {
        // One name can hold several records, because searches with different flags may have found
        // different overloads. The first that passes the flags wins.
        auto byName = byClass->second.find(methodName);
        if (byName != byClass->second.end())
        {
            // A stored miss answers every later search for this class and name.
            for (ScriptingMethod* method : byName->second)
                if (method == nullptr || MethodPassesSearchFlags(method, searchFlags))
                    return method;
        }
    }

    // Reached when no stored record fits, even if the name is already known: a cached static
    // method does not satisfy an instance-only search, so the factory is asked again.
    ScriptingMethod* method = m_Factory->FindMethod(klass, methodName, searchFlags);
    if (method == nullptr && !(searchFlags & kScriptingMethodDontSearchBaseClasses))
    {
        MonoClass* parent = GetScriptingClassParent(klass);
        // The recursive call caches in the parent's entry too. For a method found in the direct
        // base, base and derived class end up holding the same pointer.
        if (parent != nullptr)
            method = GetMethod(parent, methodName, searchFlags);
    }
    m_MethodsByClass[klass][methodName].push_back(method);
    return method;
}

// This cache is not shared with the lookup by name, so one runtime method can have a record in
// each.
ScriptingMethod* ScriptingMethodRegistry::GetMethod(MonoMethod* monoMethod)
{
    auto found = m_MethodsByMonoMethod.find(monoMethod);
    if (found != m_MethodsByMonoMethod.end())
        return found->second;
    ScriptingMethod* method = m_Factory->CreateMethod(monoMethod);
    m_MethodsByMonoMethod.emplace(monoMethod, method);
    return method;
}

void ScriptingMethodRegistry::GetMethods(MonoClass* klass, std::vector<ScriptingMethod*>& out, int searchFlags)
{
    // Going from the class towards its root puts derived methods ahead of inherited ones. Nothing
    // is filtered by name, so an overridden method can follow its override.
    for (MonoClass* level = klass; level != nullptr; level = GetScriptingClassParent(level))
    {
        std::vector<ScriptingMethod*> declared;
        CollectScriptingMethodsOfClass(level, *this, declared);
        for (ScriptingMethod* method : declared)
            if (method != nullptr && MethodPassesSearchFlags(method, searchFlags))
                out.push_back(method);
        if (searchFlags & kScriptingMethodDontSearchBaseClasses)
            break;
    }
}

void ScriptingMethodRegistry::Clear()
{
    // The set reduces repeated pointers to one, so a record cached under both a derived class and
    // its base is destroyed once.
    std::set<ScriptingMethod*> records;
    for (auto& byClass : m_MethodsByClass)
        for (auto& byName : byClass.second)
            for (ScriptingMethod* method : byName.second)
                if (method != nullptr)
                    records.insert(method);
    for (auto& entry : m_MethodsByMonoMethod)
        if (entry.second != nullptr)
            records.insert(entry.second);
    // Records go back to the factory that made them, since it also chose how their memory is
    // allocated.
    for (ScriptingMethod* method : records)
        m_Factory->DestroyMethod(method);
    // Emptying the maps drops the dangling pointers and makes a second Clear, such as the
    // destructor's, harmless.
    m_MethodsByClass.clear();
    m_MethodsByMonoMethod.clear();
}
