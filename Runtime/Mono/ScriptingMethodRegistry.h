#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <map>
#include <string>
#include <vector>

class IScriptingMethodFactory;
class ScriptingTypeRegistry;

// Caches method lookups by class and name, misses included. Owns every record it hands out;
// records must not be used after Clear.
class ScriptingMethodRegistry
{
public:
    // Neither is owned; both must outlive the registry.
    ScriptingMethodRegistry(IScriptingMethodFactory* factory, ScriptingTypeRegistry* typeRegistry)
        : m_Factory(factory), m_TypeRegistry(typeRegistry)
    {
    }
    ~ScriptingMethodRegistry() { Clear(); }
    ScriptingMethodRegistry(const ScriptingMethodRegistry&) = delete;
    ScriptingMethodRegistry& operator=(const ScriptingMethodRegistry&) = delete;

    ScriptingMethod* GetMethod(const char* ns, const char* className, const char* methodName, int searchFlags);
    ScriptingMethod* GetMethod(MonoClass* klass, const char* methodName, int searchFlags);
    ScriptingMethod* GetMethod(MonoMethod* method);
    // Appends the class's own methods, then its bases' (unless flag 8), that pass the flags.
    void GetMethods(MonoClass* klass, std::vector<ScriptingMethod*>& out, int searchFlags);
    void Clear();

private:
    using MethodsByName = std::map<std::string, std::vector<ScriptingMethod*>>;

    std::map<MonoClass*, MethodsByName> m_MethodsByClass;
    std::map<MonoMethod*, ScriptingMethod*> m_MethodsByMonoMethod;
    IScriptingMethodFactory* m_Factory;
    ScriptingTypeRegistry* m_TypeRegistry;
};

bool MethodPassesSearchFlags(const ScriptingMethod* method, int searchFlags);
