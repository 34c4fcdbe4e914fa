#include "Runtime/Mono/ScriptingManager.h"

#include "Runtime/Mono/IScriptingMethodFactory.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include <algorithm>

namespace
{
ScriptingManager* s_ScriptingManager = nullptr;
}

ScriptingManager* GetScriptingManagerPtr()
{
    return s_ScriptingManager;
}

ScriptingManager::ScriptingManager(IScriptingTypeProvider* typeProvider, IScriptingMethodFactory* methodFactory)
    : m_MethodFactory(methodFactory)
{
    ClearCommonScriptingClasses(m_CommonScriptingClasses);
    m_TypeRegistry = new ScriptingTypeRegistry(typeProvider);
    m_MethodRegistry = new ScriptingMethodRegistry(methodFactory, m_TypeRegistry);
    s_ScriptingManager = this;
}

ScriptingManager::~ScriptingManager()
{
    if (s_ScriptingManager == this)
        s_ScriptingManager = nullptr;
    m_MethodRegistry->Clear();
    delete m_MethodRegistry;
    delete m_TypeRegistry;
    delete m_MethodFactory;
}

MonoClass* ScriptingManager::ClassIDToScriptingClass(int classID) const
{
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToMonoClass.size())
        return nullptr;
    return m_ClassIDToMonoClass[static_cast<size_t>(classID)];
}

int ScriptingManager::ClassIDFromScriptingClass(MonoClass* klass) const
{
    auto found = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                                  [](const std::pair<MonoClass*, int>& entry, MonoClass* key) { return entry.first < key; });
    if (found == m_ScriptingClassToClassID.end() || found->first != klass)
        return -1;
    return found->second;
}

MonoObject* ScriptingManager::InstantiateObjectOfClass(MonoClass* klass)
{
    return klass != nullptr ? InstantiateScriptingObject(klass) : nullptr;
}
