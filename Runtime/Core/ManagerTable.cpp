/*
 * Keeps one manager object per slot and fills the slots from a data file, from loaded objects or
 * from code. Two parallel arrays, indexed by slot, hold the manager and its class ID, and
 * InitializeManagerTableClassIDs has to fill the IDs before any loading can work. The file loaders
 * build a sorted lookup table, while ValidateManagerSlots and BindLevelManagers rebind slots by
 * searching the objects in memory. The loading functions report failure as text, with an empty
 * string meaning success.
 */
#include "Runtime/Core/ManagerTable.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/GlobalCallbacks.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/PPtr.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

namespace
{
// The position is the slot number, so the order must agree with the slot constants.
const char* const kSlotClassNames[kManagerSlotCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
    "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers",
    "Physics2DSettings", "SceneSettings", "RenderSettings", "HaloManager", "LightmapSettings", "NavMeshSettings",
};

// Zero at program start.
Object* s_Managers[kManagerSlotCount];
// -1 marks a slot with no known class. The list must grow with the slot count: a missing entry
// would start at 0 and pass the checks for -1.
int s_ClassIDs[kManagerSlotCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                     -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerSlotCount;
}

using ManagerLookupTable = std::vector<std::pair<int, int>>; // (class ID, instance ID)

// Gives the global managers stored in the file, sorted by class ID for binary search. The lock is
// held while listing and while mapping IDs. Without a persistent manager or a readable list the
// table is empty, so each lookup finds nothing.
ManagerLookupTable BuildManagerLookupTable(const std::string& path)
{
    ManagerLookupTable table;
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
        return table;
    PersistentManagerLock lock(*manager);
    std::vector<int64_t> localIdentifiers;
    if (!manager->ListFileLocalIdentifiers(path, localIdentifiers))
        return table;
    for (int64_t localIdentifier : localIdentifiers)
    {
        int classID = manager->ClassIDOfLocalObject(path, localIdentifier);
        if (Object::IsDerivedFrom(classID, GlobalGameManager::kClassID))
            table.emplace_back(classID, manager->InstanceIDForPathAndLocalID(path, localIdentifier));
    }
    // A stable sort keeps duplicates of a class in the order the file listed them, so the lookup
    // picks the first one listed.
    std::stable_sort(table.begin(), table.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return table;
}

Object* LookupManagerInTable(const ManagerLookupTable& table, int classID)
{
    auto found = std::lower_bound(table.begin(), table.end(), classID,
                                  [](const auto& entry, int key) { return entry.first < key; });
    // lower_bound stops at the first class ID not below the key. With classes 5, 5 and 9, a search
    // for 5 gives the first entry, while 7 stops at 9 and is rejected here.
    if (found == table.end() || found->first != classID)
        return nullptr;
    return PPtr<Object>(found->second).Deref();
}

// Gives null when the class cannot be created; callers store that null in the slot.
Object* CreateManagerFromCode(int classID)
{
    Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->Reset();
    manager->AwakeAfterLoad(kAwakeDefault);
    manager->SetName(Object::ClassNameOf(classID));
    return manager;
}
} // namespace

Object* ManagerTable::GetManager(int slot)
{
    return IsValidSlot(slot) ? s_Managers[slot] : nullptr;
}

void ManagerTable::SetManager(int slot, Object* manager)
{
    // An invalid slot is reported here, while the getters quietly return null, -1 or an empty
    // name. A null manager is accepted and clears the slot.
    VORTA_FAIL_COND(!IsValidSlot(slot), "Manager slot %d is out of range [0...%d]", slot, kManagerSlotCount - 1);
    s_Managers[slot] = manager;
}

int ManagerTable::GetClassID(int slot)
{
    return IsValidSlot(slot) ? s_ClassIDs[slot] : -1;
}

const char* ManagerTable::GetSlotClassName(int slot)
{
    return IsValidSlot(slot) ? kSlotClassNames[slot] : "";
}

void ManagerTable::ForgetManager(const Object* manager)
{
    // Iterates by reference so the assignment reaches the table, and goes through every slot in
    // case the manager is bound to more than one.
    for (Object*& slot : s_Managers)
        if (slot == manager)
            slot = nullptr;
}

void InitializeManagerTableClassIDs()
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_ClassIDs[slot] = -1;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        s_ClassIDs[slot] = Object::ClassIDOfCString(kSlotClassNames[slot]);
}

// Binds only five managers, and stops at the first that is absent or of the wrong class. Slots
// bound before that stay bound. In the error text i is the position in the list below, so failing
// on the quality settings gives i=4.
std::string PreloadGlobalManagers(const std::string& path)
{
    ManagerLookupTable table = BuildManagerLookupTable(path);
    const int slots[] = {kPlayerSettingsSlot, kInputManagerSlot, kBuildSettingsSlot, kGraphicsSettingsSlot,
                         kQualitySettingsSlot};
    for (int position = 0; position < 5; ++position)
    {
        int slot = slots[position];
        int classID = s_ClassIDs[slot];
        if (classID == -1)
            continue;
        Object* manager = LookupManagerInTable(table, classID);
        s_Managers[slot] = manager;
        if (manager == nullptr || !manager->IsDerivedFromClass(classID))
        {
            char text[96];
            snprintf(text, sizeof(text), "Could..... not preload global game manager #%i   i=%i", slot, position);
            return text;
        }
    }
    return std::string();
}

// Rebinds each slot with a known class to the one loaded object of that class or a class derived
// from it. None or several leave the slot null, but only global slots add to the error text; level
// managers may be absent at this point.
std::string ValidateManagerSlots()
{
    // Invoked before the search, so managers that the callbacks create or destroy are taken into
    // account.
    GlobalCallbacks::Get().willValidateGlobalManagers.Invoke();
    std::vector<Object*> loaded;
    Object::FindObjectsOfTypeArray(GameManager::kClassID, &loaded, 0);
    std::string errors;
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        int classID = s_ClassIDs[slot];
        if (classID == -1)
            continue;
        s_Managers[slot] = nullptr;
        Object* found = nullptr;
        int count = 0;
        for (Object* manager : loaded)
        {
            if (manager->IsDerivedFromClass(classID))
            {
                found = manager;
                ++count;
            }
        }
        if (count == 1)
            s_Managers[slot] = found;
        else if (slot < kGlobalManagerSlotCount)
            errors += std::string(count == 0 ? " Missing " : " Too many instances of ") + Object::ClassNameOf(classID);
    }
    return errors;
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    ManagerLookupTable table = BuildManagerLookupTable(path);
    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        int classID = s_ClassIDs[slot];
        if (classID == -1)
        {
            s_Managers[slot] = nullptr;
            continue;
        }
        Object* manager = LookupManagerInTable(table, classID);
        // A manager absent from the file is built with default state. With an empty lookup table
        // this happens for every global slot that has a class.
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            PrintConsole("Loading manager failed, creating from code %d\n", classID);
        }
        s_Managers[slot] = manager;
    }
    // Checks what is actually in memory, so a manager that could not be created shows up as
    // missing and a second loaded instance as too many.
    std::string errors = ValidateManagerSlots();
    if (!errors.empty())
        return "PlayerLoadGlobalManagers: " + errors + "\n";
    // Reached only when validation passed; on an error neither ID counter is moved.
    if (PersistentManagerInterface* manager = GetPersistentManagerPtr())
        manager->RaiseFileIDCounter();
    else
        Object::LowerRuntimeInstanceIDCounter();
    return std::string();
}

// Rebinds all slots, global ones included, from the managers now in memory. Bucket 0 of the queue
// is awakened and cleared before the search.
void BindLevelManagers(AwakeQueue& queue)
{
    queue.AwakeBucket(0, kAwakeReadThreadedIntegrated);
    queue.ClearBucket(0);

    std::vector<Object*> loaded;
    Object::FindObjectsOfTypeArray(GameManager::kClassID, &loaded, 0);
    std::map<int, std::vector<Object*>> byClass;
    // Groups by exact class, so unlike in ValidateManagerSlots an object of a derived class does
    // not fill its base class's slot.
    for (Object* manager : loaded)
        byClass[manager->GetCachedClassID()].push_back(manager);
    // Orders the pointers by address, so among duplicates front() is the one lowest in memory,
    // whatever order they were loaded in.
    for (auto& [classID, group] : byClass)
        std::sort(group.begin(), group.end());

    for (int slot = 0; slot < kManagerSlotCount; ++slot)
    {
        s_Managers[slot] = nullptr;
        int classID = s_ClassIDs[slot];
        if (classID == -1)
            continue;
        auto found = byClass.find(classID);
        if (found == byClass.end() || found->second.empty())
        {
            // Nothing of this class is loaded, so the slot gets a fresh manager, or null if
            // creation fails.
            s_Managers[slot] = CreateManagerFromCode(classID);
            continue;
        }
        // Duplicates are reported but do not stop the binding.
        if (found->second.size() > 1)
            VORTA_ERROR("Multiple managers are loaded of type: %s", Object::ClassNameOf(classID));
        s_Managers[slot] = found->second.front();
    }
}

// Appends to the vector without clearing it, and picks managers by class, not by slot range.
void CollectLevelManagerIDs(std::vector<int>& instanceIDs)
{
    for (int slot = 0; slot < kManagerSlotCount; ++slot)
        if (s_Managers[slot] != nullptr && s_Managers[slot]->IsDerivedFromClass(LevelGameManager::kClassID))
            instanceIDs.push_back(s_Managers[slot]->GetInstanceID());
}

void DestroyLevelManagers()
{
    // IDs are gathered before anything is destroyed, and each is looked up again just before use.
    // A manager that went away with an earlier one is then skipped instead of being reached
    // through a stale pointer.
    std::vector<int> instanceIDs;
    CollectLevelManagerIDs(instanceIDs);
    for (int instanceID : instanceIDs)
        if (Object* manager = Object::FindLoaded(instanceID))
            DestroyObjectImmediateChecked(manager, true);
}
