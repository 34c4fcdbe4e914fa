/*
 * Ties engine classes to managed classes and owns the type registry, the method registry and the
 * method factory. The constructor builds the registries and enters the manager in its table slot,
 * where GetScriptingManagerPtr finds it. RebuildClassIDToScriptingClass fills two tables: one
 * indexed by class ID, one sorted by class address. Both start empty, so lookups before the first
 * rebuild give null and -1.
 */
#include "Runtime/Mono/ScriptingManager.h"

#include "Runtime/Mono/IScriptingMethodFactory.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/ManagerTable.h"

#include <algorithm>

ScriptingManager* GetScriptingManagerPtr()
{
    // The cast gives null when the slot's manager is of another type, so callers must be ready for
    // null.
    return dynamic_cast<ScriptingManager*>(ManagerTable::GetManager(kMonoManagerSlot));
}

ScriptingManager::ScriptingManager(MemLabelId label, int mode, IScriptingTypeProvider* typeProvider,
                                   IScriptingMethodFactory* methodFactory)
    : GlobalGameManager(label, mode), m_MethodFactory(methodFactory)
{
    ClearCommonScriptingClasses(m_CommonScriptingClasses);
    m_TypeRegistry = new ScriptingTypeRegistry(typeProvider);
    // The method registry keeps the type registry's pointer, so the type registry has to exist
    // first.
    m_MethodRegistry = new ScriptingMethodRegistry(methodFactory, m_TypeRegistry);
    ManagerTable::SetManager(kMonoManagerSlot, this);
}

ScriptingManager::~ScriptingManager()
{
    // Method records are destroyed through the factory, so they must go before it does. The
    // registry's destructor clears again and finds its maps empty.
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
    // The search gives the first entry not below the key, which may be another class, hence the
    // equality check after it.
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

namespace
{
MonoClass* FindManagedClassForClassID(ScriptingTypeRegistry& types, int classID, MonoClass* objectClass)
{
    const char* name = Object::ClassNameOf(classID);
    if (name == nullptr || objectClass == nullptr)
        return nullptr;
    MonoClass* klass = types.GetTypeByName("VortaEngine", name);
    // The name alone is not enough: a VortaEngine class that does not derive from the managed
    // Object counts as no match.
    return klass != nullptr && IsScriptingClassSubclassOf(klass, objectClass) ? klass : nullptr;
}
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    std::vector<int> classIDs;
    Object::ListDerivedClassIDs(Object::kClassID, classIDs, 0);
    int largest = 0;
    for (int classID : classIDs)
        largest = std::max(largest, classID);
    // The table is indexed by ID directly: with IDs 1, 4 and 20 it gets 21 slots, and the unused
    // ones stay null.
    m_ClassIDToMonoClass.assign(classIDs.empty() ? 1 : static_cast<size_t>(largest) + 1, nullptr);
    m_ScriptingClassToClassID.clear();

    MonoClass* objectClass = m_TypeRegistry->GetTypeByName("VortaEngine", "Object");
    for (int classID : classIDs)
    {
        MonoClass* found = nullptr;
        // Class ID 0 is tried last; the walk then becomes -1 and ends without asking for the base
        // of 0.
        for (int walk = classID; walk >= 0 && found == nullptr; walk = walk == 0 ? -1 : Object::BaseClassIDOf(walk))
            found = FindManagedClassForClassID(*m_TypeRegistry, walk, objectClass);
        m_ClassIDToMonoClass[static_cast<size_t>(classID)] = found;

        // Only a class's own counterpart enters the reverse table. If ID 20 borrows the managed
        // class of its base 8, the reverse lookup of that class still gives 8.
        MonoClass* own = FindManagedClassForClassID(*m_TypeRegistry, classID, objectClass);
        if (own != nullptr)
            m_ScriptingClassToClassID.emplace_back(own, classID);
    }
    // Pairs order by address first, which the binary search in ClassIDFromScriptingClass relies
    // on.
    std::sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end());
}
