#pragma once

#include "Runtime/Core/GameManager.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <set>
#include <utility>
#include <vector>

class IScriptingMethodFactory;
class IScriptingTypeProvider;
class ScriptingMethodRegistry;
class ScriptingTypeRegistry;

// The runtime-independent half of the managed runtime manager: the managed entry table, the
// class-ID tables and the registries. Lives in manager-table slot 5.
class ScriptingManager : public GlobalGameManager
{
public:
    // Takes ownership of the method factory; the type provider must outlive the manager.
    ScriptingManager(MemLabelId label, int mode, IScriptingTypeProvider* typeProvider,
                     IScriptingMethodFactory* methodFactory);

    // Fills the class-ID table from the engine classes deriving from Object: each class maps
    // to the managed class of its own name, or of its nearest ancestor that has one.
    virtual void RebuildClassIDToScriptingClass();

    // The ID must be below the table's length; null when the class has no managed class.
    MonoClass* ClassIDToScriptingClass(int classID) const;
    // -1 when the class is not one of the engine classes' own managed counterparts.
    int ClassIDFromScriptingClass(MonoClass* klass) const;
    MonoObject* InstantiateObjectOfClass(MonoClass* klass);

    CommonScriptingClasses& GetCommonClasses() { return m_CommonScriptingClasses; }
    const CommonScriptingClasses& GetCommonClasses() const { return m_CommonScriptingClasses; }
    ScriptingMethodRegistry& GetScriptingMethodRegistry() { return *m_MethodRegistry; }
    ScriptingTypeRegistry& GetScriptingTypeRegistry() { return *m_TypeRegistry; }

    virtual bool IsCompileTimeOnly() const { return false; }

protected:
    ~ScriptingManager() override;

    // Instance IDs of MonoScript assets.
    std::set<int> m_Scripts;
    CommonScriptingClasses m_CommonScriptingClasses;
    std::vector<MonoClass*> m_ClassIDToMonoClass;
    // Sorted by class address.
    std::vector<std::pair<MonoClass*, int>> m_ScriptingClassToClassID;
    ScriptingMethodRegistry* m_MethodRegistry;
    ScriptingTypeRegistry* m_TypeRegistry;
    IScriptingMethodFactory* m_MethodFactory;
};

ScriptingManager* GetScriptingManagerPtr();
