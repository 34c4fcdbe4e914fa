#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

#include <map>
#include <string>
#include <utility>

class IScriptingTypeProvider;

// Caches class lookups by (namespace, name) and by class, misses included.
class ScriptingTypeRegistry
{
public:
    // The provider is not owned and must outlive the registry.
    explicit ScriptingTypeRegistry(IScriptingTypeProvider* provider) : m_Provider(provider) {}

    MonoClass* GetTypeByName(const char* ns, const char* name);
    MonoClass* GetType(MonoClass* klass);
    MonoClass* GetTypeFromSystemType(MonoObject* systemType);
    void Clear();

private:
    std::map<std::pair<std::string, std::string>, MonoClass*> m_TypesByName;
    std::map<MonoClass*, MonoClass*> m_TypesByClass;
    IScriptingTypeProvider* m_Provider;
};
