#include "Runtime/Core/Object.h"

#include "Runtime/Core/BaseAllocator.h"
#include "Runtime/Core/ClassStandIns.h"
#include "Runtime/Core/DynamicBitSet.h"
#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/InstanceIDMap.h"
#include "Runtime/Core/LabelAllocator.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/ScriptingHost.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>

namespace
{
struct ClassCallbacks
{
    ClassCallback registerType;
    ClassCallback initialize;
    ClassCallback postInitialize;
    ClassCallback cleanup;
    // The core's placeholder, or a placeholder put in its place: the class's own module may
    // still take the entry.
    bool standIn = false;
};

struct CStringLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

using CallbackTable = std::vector<ClassCallbacks, LabelAllocator<ClassCallbacks, kMemBaseObject>>;
using ClassInfoMap =
    std::map<int, ClassInfo*, std::less<int>, LabelAllocator<std::pair<const int, ClassInfo*>, kMemBaseObject>>;
using ClassNameMap =
    std::map<const char*, int, CStringLess, LabelAllocator<std::pair<const char* const, int>, kMemBaseObject>>;

// Filled by static initialisers before main, so it must not depend on a constructor having run.
CallbackTable* s_ClassCallbacks = nullptr;
ClassInfoMap* s_ClassInfos = nullptr;
// The map's entries by class ID, for the lookup every object creation makes.
const ClassInfo* s_ClassInfoByID[kMaxClassIDCount] = {};
ClassNameMap* s_ClassNames = nullptr;
DynamicBitSet* s_RegisteredClasses = nullptr;

constexpr int kFirstRuntimeInstanceIDCounter = -10;
constexpr int kLoweredRuntimeInstanceIDCounter = -10000;
int s_RuntimeInstanceIDCounter = kFirstRuntimeInstanceIDCounter;

bool s_ImmediateDestructionGuard = false;

// The open destroyed-object watches of this thread and what the thread freed while one was
// open. Objects freed on other threads (a loading thread's) are none the watching thread holds.
thread_local int s_OpenDestroyedObjectWatches = 0;
std::vector<const void*>& DestroyedAddresses()
{
    thread_local std::vector<const void*> addresses;
    return addresses;
}

// Held by every writer of the instance-ID map and by readers on other threads.
Mutex& ObjectCreationMutex()
{
    static Mutex mutex;
    return mutex;
}

class ObjectCreationLock
{
public:
    __attribute__((always_inline)) ObjectCreationLock() { ObjectCreationMutex().Lock(); }
    __attribute__((always_inline)) ~ObjectCreationLock() { ObjectCreationMutex().Unlock(); }
    ObjectCreationLock(const ObjectCreationLock&) = delete;
    ObjectCreationLock& operator=(const ObjectCreationLock&) = delete;
};

template <typename T, typename... Args>
T* NewWithLabel(MemLabelId label, Args&&... args)
{
    void* memory = VORTA_MALLOC(label, sizeof(T));
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <typename T>
void DeleteWithLabelPlain(MemLabelId label, T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    VORTA_FREE(label, object);
}

// Event entries are three pointers; they come from one pool in 4096-byte chunks.
FixedBlockPool* s_EventPool = nullptr;

Object::EventEntry* AllocateEventEntry()
{
    if (s_EventPool == nullptr)
        return nullptr;
    return static_cast<Object::EventEntry*>(s_EventPool->Allocate(sizeof(Object::EventEntry)));
}

void FreeEventEntry(Object::EventEntry* entry)
{
    if (s_EventPool != nullptr)
        s_EventPool->Deallocate(entry);
}

void CallClassCallbacks(ClassCallback ClassCallbacks::*which)
{
    // A callback may register further classes: the table's size is read again every time.
    for (size_t i = 0; s_ClassCallbacks != nullptr && i < s_ClassCallbacks->size(); ++i)
    {
        ClassCallback callback = (*s_ClassCallbacks)[i].*which;
        if (callback != nullptr)
            callback();
    }
}

StartupShutdownRegistration s_ObjectRegistration(Object::StaticInitialize, Object::StaticDestroy, 0);
} // namespace

// Zero before any static initialiser runs, like the tables above.
InstanceIDMap* Object::s_InstanceIDMap = nullptr;
DynamicBitSet* Object::s_DerivationMatrix = nullptr;
constinit std::atomic<uint64_t> Object::s_DestructionGeneration{1};

// ---------------------------------------------------------------------------------------------
// Object instance

Object::Object(MemLabelId label, int mode)
    : m_InstanceID(0),
      m_Bits(static_cast<uint32_t>(label) & kLabelMask),
      m_EventList(nullptr),
      m_ManagedHandle(0),
      m_ManagedObject(nullptr)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(label);
    if (allocator != nullptr && allocator->GetBlockHeader(this) != nullptr)
        m_Bits |= kAllocatorHeaderBit;
}

Object::~Object()
{
    AdvanceDestructionGeneration();
    LinkManagedObject(nullptr);
    // Entries left by an object deleted without UnregisterAndNotifyDestroy go back silently.
    while (m_EventList != nullptr)
    {
        EventEntry* next = m_EventList->next;
        FreeEventEntry(m_EventList);
        m_EventList = next;
    }
}

void Object::SetHideFlags(int flags)
{
    m_Bits = (m_Bits & ~kHideFlagsMask) | ((static_cast<uint32_t>(flags) & 0xF) << kHideFlagsShift);
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_Bits |= kPersistentBit;
    else
        m_Bits &= ~kPersistentBit;
}

void Object::LinkManagedObject(ScriptingObjectPtr managed)
{
    ScriptingHost* host = GetScriptingHost();
    if (m_ManagedObject != nullptr)
    {
        // Relinking first releases the old handle, so no pinned handle is ever lost.
        if (host != nullptr)
        {
            host->ClearManagedObjectCachedPtr(m_ManagedObject);
            host->FreeScriptingGCHandle(m_ManagedHandle);
        }
        m_ManagedObject = nullptr;
        m_ManagedHandle = 0;
    }
    if (managed != nullptr)
    {
        VORTA_FAIL_COND(host == nullptr, "Cannot link a managed object without a scripting host");
        m_ManagedHandle = host->NewScriptingGCHandle(managed);
        m_ManagedObject = managed;
    }
}

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    EventEntry* entry = AllocateEventEntry();
    VORTA_FAIL_COND(entry == nullptr, "Out of memory adding an object event");
    entry->userData = userData;
    entry->callback = callback;
    entry->next = m_EventList;
    m_EventList = entry;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    for (EventEntry** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            FreeEventEntry(entry);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const EventEntry* entry = m_EventList; entry != nullptr; entry = entry->next)
        if (entry->callback == callback && entry->userData == userData)
            return true;
    return false;
}

void Object::InvokeEvent(int eventKind)
{
    EventEntry* entry = m_EventList;
    while (entry != nullptr)
    {
        // A callback may remove its own entry.
        EventEntry* next = entry->next;
        entry->callback(entry->userData, this, eventKind);
        entry = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Registry

void Object::RegisterClassCallbacks(int classID, ClassCallback registerType, ClassCallback initialize,
                                    ClassCallback postInitialize, ClassCallback cleanup)
{
    VORTA_FAIL_COND(!IsValidClassID(classID), "ClassID: %d is outside the range of class IDs [0...%d]",
                    classID, kMaxClassIDCount - 1);
    if (s_ClassCallbacks == nullptr)
        s_ClassCallbacks = NewWithLabel<CallbackTable>(kMemBaseObject);
    if (s_ClassCallbacks->size() < static_cast<size_t>(classID) + 1)
        s_ClassCallbacks->resize(static_cast<size_t>(classID) + 1, ClassCallbacks{});
    ClassCallbacks& entry = (*s_ClassCallbacks)[static_cast<size_t>(classID)];
    if (entry.registerType != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr ||
        entry.cleanup != nullptr)
    {
        char message[128];
        snprintf(message, sizeof(message), "ClassID: %d is already registered. ClassID's have to be unique",
                 classID);
        LogMessage(message, 0, "", __LINE__, kLogModeError, 0, 0);
    }
    entry = {registerType, initialize, postInitialize, cleanup};
}

void Object::ReplaceClassCallbacks(int classID, ClassCallback registerType, ClassCallback initialize,
                                   ClassCallback postInitialize, ClassCallback cleanup)
{
    VORTA_FAIL_COND(!IsValidClassID(classID), "ClassID: %d is outside the range of class IDs [0...%d]",
                    classID, kMaxClassIDCount - 1);
    if (s_ClassCallbacks == nullptr)
        s_ClassCallbacks = NewWithLabel<CallbackTable>(kMemBaseObject);
    if (s_ClassCallbacks->size() < static_cast<size_t>(classID) + 1)
        s_ClassCallbacks->resize(static_cast<size_t>(classID) + 1, ClassCallbacks{});
    (*s_ClassCallbacks)[static_cast<size_t>(classID)] = {registerType, initialize, postInitialize, cleanup};
}

void RegisterStandInClassCallbacks(int classID, ClassCallback registerType)
{
    Object::RegisterClassCallbacks(classID, registerType, nullptr, nullptr, nullptr);
    if (s_ClassCallbacks != nullptr && IsValidClassID(classID))
        (*s_ClassCallbacks)[static_cast<size_t>(classID)].standIn = true;
}

bool ReplaceStandInClassCallbacks(int classID, ClassCallback registerType, ClassCallback initialize,
                                  ClassCallback postInitialize, ClassCallback cleanup)
{
    VORTA_FAIL_COND_V(!IsValidClassID(classID), false, "ClassID: %d is outside the range of class IDs [0...%d]",
                      classID, kMaxClassIDCount - 1);
    if (s_ClassCallbacks != nullptr && s_ClassCallbacks->size() > static_cast<size_t>(classID))
    {
        const ClassCallbacks& entry = (*s_ClassCallbacks)[static_cast<size_t>(classID)];
        const bool enrolled = entry.registerType != nullptr || entry.initialize != nullptr ||
                              entry.postInitialize != nullptr || entry.cleanup != nullptr;
        if (enrolled && !entry.standIn)
            return false;
    }
    Object::ReplaceClassCallbacks(classID, registerType, initialize, postInitialize, cleanup);
    (*s_ClassCallbacks)[static_cast<size_t>(classID)].standIn = true;
    return true;
}

void EnsureClassTypeRegistered(int classID)
{
    if (Object::FindClassInfo(classID) != nullptr || s_ClassCallbacks == nullptr || !IsValidClassID(classID) ||
        s_ClassCallbacks->size() <= static_cast<size_t>(classID))
        return;
    if (ClassCallback registerType = (*s_ClassCallbacks)[static_cast<size_t>(classID)].registerType)
        registerType();
}

void Object::RegisterClassType(int classID, int baseClassID, const char* name, size_t size,
                               ObjectFactory factory, bool isAbstract)
{
    VORTA_FAIL_COND(s_ClassInfos == nullptr, "Class %s registered before the object system started", name);
    VORTA_FAIL_COND(!IsValidClassID(classID), "ClassID: %d is outside the range of class IDs [0...%d]",
                    classID, kMaxClassIDCount - 1);
    if (s_ClassInfos->count(classID) != 0)
        return;
    auto* info = NewWithLabel<ClassInfo>(kMemBaseObject);
    VORTA_FAIL_COND(info == nullptr, "Out of memory registering class %s", name);
    auto base = s_ClassInfos->find(baseClassID);
    size_t nameLength = strlen(name);
    char* nameCopy = static_cast<char*>(VORTA_MALLOC(kMemBaseObject, nameLength + 1));
    memcpy(nameCopy, name, nameLength + 1);
    *info = {base != s_ClassInfos->end() ? base->second : nullptr, factory, classID, nameCopy, size, isAbstract};
    (*s_ClassInfos)[classID] = info;
    s_ClassInfoByID[classID] = info;
    s_ClassNames->emplace(nameCopy, classID);
}

void Object::RegisterType()
{
    RegisterClassType(kClassID, -1, "Object", sizeof(Object), nullptr, true);
}

const ClassInfo* Object::FindClassInfo(int classID)
{
    // Only valid class IDs are ever registered.
    if (s_ClassInfos == nullptr || !IsValidClassID(classID))
        return nullptr;
    return s_ClassInfoByID[classID];
}

const char* Object::ClassNameOf(int classID)
{
    static const char kEmpty[] = "";
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->name : kEmpty;
}

int Object::ClassIDOfName(const std::string& name)
{
    return ClassIDOfCString(name.c_str());
}

int Object::ClassIDOfCString(const char* name)
{
    if (s_ClassNames == nullptr || name == nullptr)
        return -1;
    auto found = s_ClassNames->find(name);
    return found != s_ClassNames->end() ? found->second : -1;
}

int Object::BaseClassIDOf(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

bool Object::IsClassAbstract(int classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info == nullptr || info->isAbstract;
}

void Object::ListDerivedClassIDs(int baseClassID, std::vector<int>& out, int option)
{
    if (s_ClassInfos == nullptr)
        return;
    for (const auto& [classID, info] : *s_ClassInfos)
    {
        if (option == 1 && info->isAbstract)
            continue;
        if (IsDerivedFrom(classID, baseClassID))
            out.push_back(classID);
    }
}

void Object::RegisterAllClassTypes()
{
    if (s_ClassCallbacks == nullptr || s_ClassInfos == nullptr)
        return;
    CallClassCallbacks(&ClassCallbacks::registerType);

    s_DerivationMatrix->Resize(0);
    s_DerivationMatrix->Resize(static_cast<size_t>(kMaxClassIDCount) * kMaxClassIDCount, false);
    s_RegisteredClasses->Resize(0);
    s_RegisteredClasses->Resize(kMaxClassIDCount, false);
    for (int c = 0; c < kMaxClassIDCount; ++c)
        (*s_RegisteredClasses)[static_cast<size_t>(c)] = s_ClassInfos->count(c) != 0;
    for (int c = 0; c < kMaxClassIDCount; ++c)
    {
        if (!s_RegisteredClasses->Test(static_cast<size_t>(c)))
            continue;
        const ClassInfo* derived = (*s_ClassInfos)[c];
        for (int b = 0; b < kMaxClassIDCount; ++b)
        {
            if (!s_RegisteredClasses->Test(static_cast<size_t>(b)))
                continue;
            const ClassInfo* base = (*s_ClassInfos)[b];
            for (const ClassInfo* walk = derived; walk != nullptr; walk = walk->base)
            {
                if (walk == base)
                {
                    (*s_DerivationMatrix)[static_cast<size_t>(c) * kMaxClassIDCount + static_cast<size_t>(b)] = true;
                    break;
                }
            }
        }
    }
}

void Object::CallClassInitializers()
{
    CallClassCallbacks(&ClassCallbacks::initialize);
}

void Object::CallClassPostInitializers()
{
    CallClassCallbacks(&ClassCallbacks::postInitialize);
}

void Object::CallClassCleanups()
{
    CallClassCallbacks(&ClassCallbacks::cleanup);
    DeleteWithLabelPlain(kMemBaseObject, s_ClassCallbacks);
    s_ClassCallbacks = nullptr;
}

namespace
{
void WriteNoFields(Object&, BinaryWriteTransfer&) {}
void ReadNoFields(Object&, BinaryReadTransfer&) {}
void RemapNoFields(Object&, PPtrRemapTransfer&) {}
void TypeTreeNoFields(Object&, TypeTreeTransfer&) {}

constexpr ObjectTransferFunctions kNoFieldFunctions = {WriteNoFields, ReadNoFields, RemapNoFields,
                                                       TypeTreeNoFields};

// Constant-initialised, so registrations from static initialisers of other files are safe.
ObjectTransferFunctions s_TransferFunctions[kMaxClassIDCount] = {};
} // namespace

void Object::RegisterTransferFunctions(int classID, const ObjectTransferFunctions& functions)
{
    VORTA_FAIL_COND(classID < 0 || classID >= kMaxClassIDCount,
                    "Transfer functions for class ID %d cannot be registered (class IDs end at %d)", classID,
                    kMaxClassIDCount - 1);
    VORTA_FAIL_COND(functions.write == nullptr || functions.read == nullptr || functions.remap == nullptr ||
                        functions.typeTree == nullptr,
                    "Transfer functions for class ID %d are incomplete", classID);
    s_TransferFunctions[classID] = functions;
}

const ObjectTransferFunctions& Object::FindTransferFunctions(int classID)
{
    // Bounded by the depth of the registry; an unregistered class ends at Object.
    for (int depth = 0; depth < kMaxClassIDCount && classID > 0 && classID < kMaxClassIDCount; ++depth)
    {
        if (s_TransferFunctions[classID].read != nullptr)
            return s_TransferFunctions[classID];
        classID = BaseClassIDOf(classID);
    }
    return kNoFieldFunctions;
}

void Object::SerializeWrite(BinaryWriteTransfer& transfer)
{
    FindTransferFunctions(GetClassID()).write(*this, transfer);
}

void Object::SerializeRead(BinaryReadTransfer& transfer)
{
    FindTransferFunctions(GetClassID()).read(*this, transfer);
}

void Object::SerializeRemap(PPtrRemapTransfer& transfer)
{
    FindTransferFunctions(GetClassID()).remap(*this, transfer);
}

void Object::SerializeTypeTree(TypeTreeTransfer& transfer)
{
    FindTransferFunctions(GetClassID()).typeTree(*this, transfer);
}

Object* Object::CreateByClassID(int classID, int instanceID, MemLabelId label, int mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    // The base's code would reach past the end of such an object (a stand-in left under a base
    // whose own, larger class is registered).
    VORTA_FAIL_COND_V(info->base != nullptr && info->size < info->base->size, nullptr,
                      "No %s is made: its class (%zu bytes) is smaller than its base %s (%zu bytes)", info->name,
                      info->size, info->base->name, info->base->size);
    Object* object = info->factory(label, mode);
    if (instanceID != 0)
    {
        if (object == nullptr)
            return nullptr;
        object->m_InstanceID = instanceID;
        object->SetCachedClassID(object->GetClassID());
        if (mode == kCreateObjectLockHeld)
            InsertIntoInstanceIDMapUnlocked(object);
        else if (mode == kCreateObjectDefault)
            InsertIntoInstanceIDMap(object);
        return object;
    }
    if (object == nullptr)
        return nullptr;
    if (mode == kCreateObjectLockHeld)
        return AssignNewRuntimeInstanceIDUnlocked(object);
    return AssignNewRuntimeInstanceID(object);
}

// ---------------------------------------------------------------------------------------------
// Instance IDs

Object* Object::AssignNewRuntimeInstanceID(Object* object)
{
    ObjectCreationLock lock;
    return AssignNewRuntimeInstanceIDUnlocked(object);
}

Object* Object::AssignNewRuntimeInstanceIDUnlocked(Object* object)
{
    // An object given a second ID must not stay findable under its first: that entry would
    // outlive the object.
    if (object->m_InstanceID != 0 && s_InstanceIDMap != nullptr && s_InstanceIDMap->Find(object->m_InstanceID) == object)
    {
        s_InstanceIDMap->Erase(object->m_InstanceID);
        AdvanceDestructionGeneration();
    }
    s_RuntimeInstanceIDCounter -= 2;
    object->m_InstanceID = s_RuntimeInstanceIDCounter;
    object->SetCachedClassID(object->GetClassID());
    InsertIntoInstanceIDMapUnlocked(object);
    return object;
}

bool Object::InsertIntoInstanceIDMap(Object* object)
{
    ObjectCreationLock lock;
    return InsertIntoInstanceIDMapUnlocked(object);
}

bool Object::InsertIntoInstanceIDMapUnlocked(Object* object)
{
    VORTA_FAIL_COND_V(s_InstanceIDMap == nullptr, false, "Object registered before the object system started");
    return s_InstanceIDMap->Insert(object->m_InstanceID, object);
}

bool Object::CacheClassIDAndRegister(Object* object)
{
    object->SetCachedClassID(object->GetClassID());
    return InsertIntoInstanceIDMapUnlocked(object);
}

void Object::LowerRuntimeInstanceIDCounter()
{
    ObjectCreationLock lock;
    if (s_RuntimeInstanceIDCounter > kLoweredRuntimeInstanceIDCounter)
        s_RuntimeInstanceIDCounter = kLoweredRuntimeInstanceIDCounter;
}

void Object::ReserveInstanceIDs(size_t count)
{
    ObjectCreationLock lock;
    if (s_InstanceIDMap != nullptr)
        s_InstanceIDMap->Reserve(count);
}

Object* Object::FindLoadedLocked(int instanceID)
{
    ObjectCreationLock lock;
    return FindLoaded(instanceID);
}

Object* Object::FindOrLoadThreadSafe(int instanceID)
{
    if (CurrentThreadIsMainThread())
    {
        if (instanceID == 0)
            return nullptr;
        Object* loaded = FindLoaded(instanceID);
        return loaded != nullptr ? loaded : LoadObjectByInstanceID(instanceID);
    }
    Object* loaded = FindLoadedLocked(instanceID);
    if (loaded != nullptr || instanceID <= 0)
        return loaded;
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->ReadObjectThreaded(instanceID) : nullptr;
}

bool Object::IsInstanceIDPersistentOrLoaded(int instanceID)
{
    if (FindLoaded(instanceID) != nullptr)
        return true;
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    return manager != nullptr && manager->IsInstanceIDLoadable(instanceID);
}

void Object::FilterLoadedInstanceIDs(int* instanceIDs, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (FindLoaded(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
}

size_t Object::FindObjectsOfType(int classID, std::vector<int>* out, int option)
{
    if (s_InstanceIDMap == nullptr)
        return 0;
    size_t count = 0;
    size_t first = out != nullptr ? out->size() : 0;
    s_InstanceIDMap->ForEach([&](int key, Object* object) {
        if (object != nullptr && IsDerivedFrom(object->GetCachedClassID(), classID))
        {
            ++count;
            if (out != nullptr)
                out->push_back(key);
        }
    });
    if (out != nullptr && option == 1 && count != 0)
        std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end());
    return count;
}

size_t Object::FindObjectsOfTypeArray(int classID, std::vector<Object*>* out, int option)
{
    if (s_InstanceIDMap == nullptr)
        return 0;
    size_t count = 0;
    size_t first = out != nullptr ? out->size() : 0;
    s_InstanceIDMap->ForEach([&](int, Object* object) {
        if (object != nullptr && IsDerivedFrom(object->GetCachedClassID(), classID))
        {
            ++count;
            if (out != nullptr)
                out->push_back(object);
        }
    });
    if (out != nullptr && option == 1 && count != 0)
        std::sort(out->begin() + static_cast<std::ptrdiff_t>(first), out->end(),
                  [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

size_t Object::LoadedObjectCount()
{
    return s_InstanceIDMap != nullptr ? s_InstanceIDMap->Size() : 0;
}

// ---------------------------------------------------------------------------------------------
// Destruction

void Object::DeleteWithLabel(Object* object)
{
    if (object == nullptr)
        return;
    RecordDestroyedAddress(object);
    MemLabelId label = object->GetMemoryLabel();
    ObjectPool* pool = ObjectPool::Holding(*object);
    object->~Object();
    if (pool != nullptr)
        pool->Deallocate(object);
    else
        FreeWithLabel(object, label);
}

void Object::UnregisterAndNotifyDestroy(Object* object)
{
    if (object->m_EventList != nullptr)
    {
        object->InvokeEvent(kEventWillDestroy);
        while (object->m_EventList != nullptr)
        {
            EventEntry* next = object->m_EventList->next;
            FreeEventEntry(object->m_EventList);
            object->m_EventList = next;
        }
    }
    // Only the object that owns the ID may take it out of the map.
    if (s_InstanceIDMap != nullptr && object->m_InstanceID != 0 &&
        s_InstanceIDMap->Find(object->m_InstanceID) == object)
        s_InstanceIDMap->Erase(object->m_InstanceID);
    object->m_InstanceID = 0;
    AdvanceDestructionGeneration();
}

void Object::StaticInitialize()
{
    if (s_ClassInfos == nullptr)
        s_ClassInfos = NewWithLabel<ClassInfoMap>(kMemBaseObject);
    if (s_ClassNames == nullptr)
        s_ClassNames = NewWithLabel<ClassNameMap>(kMemBaseObject);
    if (s_DerivationMatrix == nullptr)
        s_DerivationMatrix = NewWithLabel<DynamicBitSet>(kMemBaseObject, kMemBaseObject);
    if (s_RegisteredClasses == nullptr)
        s_RegisteredClasses = NewWithLabel<DynamicBitSet>(kMemBaseObject, kMemBaseObject);
    if (s_InstanceIDMap == nullptr)
        s_InstanceIDMap = NewWithLabel<InstanceIDMap>(kMemBaseObject, static_cast<size_t>(131072));
    if (s_EventPool == nullptr)
        s_EventPool = NewWithLabel<FixedBlockPool>(kMemBaseObject, sizeof(Object::EventEntry), static_cast<size_t>(4096),
                                                   kMemBaseObject, "EventManager");
    s_RuntimeInstanceIDCounter = kFirstRuntimeInstanceIDCounter;
}

void Object::StaticDestroy()
{
    if (s_ClassInfos != nullptr)
    {
        for (auto& [classID, info] : *s_ClassInfos)
        {
            VORTA_FREE(kMemBaseObject, const_cast<char*>(info->name));
            DeleteWithLabelPlain(kMemBaseObject, info);
        }
    }
    DeleteWithLabelPlain(kMemBaseObject, s_ClassInfos);
    std::fill(std::begin(s_ClassInfoByID), std::end(s_ClassInfoByID), nullptr);
    DeleteWithLabelPlain(kMemBaseObject, s_ClassNames);
    DeleteWithLabelPlain(kMemBaseObject, s_DerivationMatrix);
    DeleteWithLabelPlain(kMemBaseObject, s_RegisteredClasses);
    DeleteWithLabelPlain(kMemBaseObject, s_InstanceIDMap);
    AdvanceDestructionGeneration();
    DeleteWithLabelPlain(kMemBaseObject, s_EventPool);
    s_EventPool = nullptr;
    s_ClassInfos = nullptr;
    s_ClassNames = nullptr;
    s_DerivationMatrix = nullptr;
    s_RegisteredClasses = nullptr;
    s_InstanceIDMap = nullptr;
}

Object* LoadObjectByInstanceID(int instanceID)
{
    if (instanceID <= 0)
        return nullptr;
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    return manager != nullptr ? manager->ReadObject(instanceID) : nullptr;
}

void LockObjectCreation()
{
    ObjectCreationMutex().Lock();
}

void UnlockObjectCreation()
{
    ObjectCreationMutex().Unlock();
}

int ReleaseObjectCreationLock()
{
    const int holds = ObjectCreationMutex().GetHoldCount();
    for (int i = 0; i < holds; ++i)
        ObjectCreationMutex().Unlock();
    return holds;
}

void RetakeObjectCreationLock(int holds)
{
    for (int i = 0; i < holds; ++i)
        ObjectCreationMutex().Lock();
}

void DestroyObjectNow(Object* object)
{
    if (object == nullptr)
        return;
    if (object->IsPersistent())
        if (PersistentManagerInterface* manager = GetPersistentManagerPtr())
            manager->DetachObjectFromFile(object->GetInstanceID(), 1);
    DestroyObjectNowLocked(object);
}

void DestroyObjectNowLocked(Object* object)
{
    ObjectCreationLock lock;
    DestroyObjectUnlocked(object);
}

void DestroyObjectUnlocked(Object* object)
{
    if (object == nullptr)
        return;
    Object::UnregisterAndNotifyDestroy(object);
    Object::DeleteWithLabel(object);
}

void DestroyObjectByInstanceID(int instanceID)
{
    if (PersistentManagerInterface* manager = GetPersistentManagerPtr())
        manager->DetachObjectFromFile(instanceID, 0);
    if (Object* object = Object::FindLoaded(instanceID))
        DestroyObjectNowLocked(object);
}

void SetImmediateDestructionGuard(bool guarded)
{
    s_ImmediateDestructionGuard = guarded;
}

bool IsImmediateDestructionGuarded()
{
    return s_ImmediateDestructionGuard;
}

DestroyedObjectWatch::DestroyedObjectWatch() : m_First(DestroyedAddresses().size())
{
    ++s_OpenDestroyedObjectWatches;
}

DestroyedObjectWatch::~DestroyedObjectWatch()
{
    if (--s_OpenDestroyedObjectWatches == 0)
        DestroyedAddresses().clear();
}

bool DestroyedObjectWatch::AnyDestroyed() const
{
    return DestroyedAddresses().size() > m_First;
}

std::vector<const void*> DestroyedObjectWatch::SortedAddresses() const
{
    std::vector<const void*> sorted(OwnBegin(), DestroyedAddresses().cend());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

bool DestroyedObjectWatch::WasDestroyed(const void* address) const
{
    return address != nullptr && std::find(OwnBegin(), DestroyedAddresses().cend(), address) !=
                                     DestroyedAddresses().cend();
}

std::vector<const void*>::const_iterator DestroyedObjectWatch::OwnBegin() const
{
    // The record only empties when the last watch closes, so an open watch's start is inside it.
    return DestroyedAddresses().cbegin() + static_cast<std::ptrdiff_t>(m_First);
}

void RecordDestroyedAddress(const void* address)
{
    if (s_OpenDestroyedObjectWatches != 0)
        DestroyedAddresses().push_back(address);
}

std::string ToLower(const std::string& text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool InstanceIDToFileIDAndPathID(int instanceID, FileIdentifier& out)
{
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
    {
        out = {0, 0};
        return false;
    }
    return manager->InstanceIDToLocation(instanceID, out);
}

bool FileIDAndPathIDToInstanceID(const FileIdentifier& identifier, int& outInstanceID)
{
    PersistentManagerInterface* manager = GetPersistentManagerPtr();
    if (manager == nullptr)
    {
        outInstanceID = 0;
        return false;
    }
    return manager->LocationToInstanceID(identifier, outInstanceID);
}
