#pragma once

#include "Runtime/Core/DynamicBitSet.h"
#include "Runtime/Core/InstanceIDMap.h"
#include "Runtime/Core/MemoryLabels.h"
#include "Runtime/Core/MemoryManager.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/ObjectPool.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

struct ScriptingObject;
using ScriptingObjectPtr = ScriptingObject*;

class Object;
VORTA_PREFETCH_INLINE void PrefetchLoadedInstanceID(int instanceID);
class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

// One class's instances of its Transfer template, one per visitor. The object model calls them
// through the four serialize slots; the code that instantiates them (the loading library for the
// core classes, each module for its own) registers them with Object::RegisterTransferFunctions.
struct ObjectTransferFunctions
{
    void (*write)(Object& object, BinaryWriteTransfer& transfer);
    void (*read)(Object& object, BinaryReadTransfer& transfer);
    void (*remap)(Object& object, PPtrRemapTransfer& transfer);
    void (*typeTree)(Object& object, TypeTreeTransfer& transfer);
};

// (memory label, creation mode) -> new object, allocated 16-byte aligned under the label and
// owned by the object model.
using ObjectFactory = Object* (*)(MemLabelId label, int mode);
using ClassCallback = void (*)();
using ObjectEventCallback = void (*)(void* userData, Object* object, int eventKind);

struct ClassInfo
{
    ClassInfo* base;
    ObjectFactory factory;
    int classID;
    const char* name;
    size_t size;
    bool isAbstract;
};

// The root of every engine object. Objects belong to the object model: they are created by
// class ID or by ProduceObject and destroyed through DestroyObjectNow and its relatives, never
// with delete.
class Object
{
public:
    static constexpr int kClassID = 0;

    struct EventEntry
    {
        void* userData;
        EventEntry* next;
        ObjectEventCallback callback;
    };

    Object(MemLabelId label, int mode);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    virtual void CleanupBeforeDestroy() {}
    virtual void AwakeAfterLoad(int awakeMode) {}
    virtual void AwakeAfterLoadThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void CallScriptReset() {}
    // A component just added to a game object sizes itself from the game object's bounds.
    virtual void FitToBounds() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) {}
    // True for textures (except procedural ones), meshes, scripts, the tag and resource
    // managers, the script mapper, the network manager, asset bundles and preload data.
    virtual bool HasClassTrait() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual size_t GetMemoryUsage() const { return 0; }
    virtual int GetClassID() const { return kClassID; }
    virtual bool HasInstanceDependentLayout() const { return false; }
    // The four transfer entries. By default they run the functions registered for the object's
    // class, or for its nearest registered base; Object itself has no fields.
    virtual void SerializeWrite(BinaryWriteTransfer& transfer);
    virtual void SerializeRead(BinaryReadTransfer& transfer);
    virtual void SerializeRemap(PPtrRemapTransfer& transfer);
    virtual void SerializeTypeTree(TypeTreeTransfer& transfer);

    // Object's own part of every class's serialized form: no fields.
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    int GetInstanceID() const { return m_InstanceID; }
    // For loaders that give an object its file instance ID before registering it.
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }

    MemLabelId GetMemoryLabel() const { return static_cast<MemLabelId>(m_Bits & kLabelMask); }
    int GetHideFlags() const { return static_cast<int>((m_Bits >> kHideFlagsShift) & 0xF); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    void SetIsPersistent(bool persistent);
    // The class ID cached in the header when the object was registered.
    int GetCachedClassID() const { return static_cast<int>(m_Bits >> kClassIDShift); }
    uint32_t GetHeaderWord() const { return m_Bits; }
    bool HasAllocatorHeader() const { return (m_Bits & kAllocatorHeaderBit) != 0; }
    bool IsDerivedFromClass(int baseClassID) const
    {
        return IsDerivedFrom(GetCachedClassID(), baseClassID);
    }
    const char* GetClassName() const { return ClassNameOf(GetCachedClassID()); }

    // Managed link. The handle is pinned for as long as the link lasts.
    void LinkManagedObject(ScriptingObjectPtr managed);
    ScriptingObjectPtr GetManagedObject() const { return m_ManagedObject; }
    uint32_t GetManagedHandle() const { return m_ManagedHandle; }
    // The managed-heap liveness pass swaps the link's handle for a weak one and back; the
    // managed side is not touched, and the object given may have moved meanwhile.
    void ReplaceManagedHandle(uint32_t handle, ScriptingObjectPtr managed)
    {
        m_ManagedHandle = handle;
        m_ManagedObject = managed;
    }

    // Events: entries are kept most recent first.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventKind);

    // Registry.
    static void RegisterClassCallbacks(int classID, ClassCallback registerType,
                                       ClassCallback initialize, ClassCallback postInitialize,
                                       ClassCallback cleanup);
    // For a module whose class the core enrolled as a stand-in: takes the stand-in's place
    // without complaint. Called after the core classes are enrolled and before the class types
    // are registered.
    static void ReplaceClassCallbacks(int classID, ClassCallback registerType, ClassCallback initialize,
                                      ClassCallback postInitialize, ClassCallback cleanup);
    static void RegisterClassType(int classID, int baseClassID, const char* name, size_t size,
                                  ObjectFactory factory, bool isAbstract);
    static void RegisterType();
    static const ClassInfo* FindClassInfo(int classID);
    static const char* ClassNameOf(int classID);
    static int ClassIDOfName(const std::string& name);
    static int ClassIDOfCString(const char* name);
    static int BaseClassIDOf(int classID);
    static bool IsClassAbstract(int classID);
    // Every cast and reference resolve asks this, so it is answered here: an ID outside the
    // class range, or a pair the registered classes do not derive, answers false.
    static bool IsDerivedFrom(int classID, int baseClassID)
    {
        if (s_DerivationMatrix == nullptr || !IsValidClassID(classID) || !IsValidClassID(baseClassID))
            return false;
        return s_DerivationMatrix->Test(static_cast<size_t>(classID) * kMaxClassIDCount +
                                        static_cast<size_t>(baseClassID));
    }
    static void ListDerivedClassIDs(int baseClassID, std::vector<int>& out, int option);
    static void RegisterAllClassTypes();
    static void CallClassInitializers();
    static void CallClassPostInitializers();
    static void CallClassCleanups();
    static Object* CreateByClassID(int classID, int instanceID, MemLabelId label, int mode);

    // Transfer functions by class ID (below kMaxClassIDCount). Registering again replaces the
    // earlier functions; register before objects of the class are read or written on other
    // threads. Find walks up the registered bases and ends at Object's, which visit nothing.
    static void RegisterTransferFunctions(int classID, const ObjectTransferFunctions& functions);
    static const ObjectTransferFunctions& FindTransferFunctions(int classID);

    // Instance IDs.
    static Object* AssignNewRuntimeInstanceID(Object* object);
    static Object* AssignNewRuntimeInstanceIDUnlocked(Object* object);
    static bool InsertIntoInstanceIDMap(Object* object);
    static bool InsertIntoInstanceIDMapUnlocked(Object* object);
    static bool CacheClassIDAndRegister(Object* object);
    static void LowerRuntimeInstanceIDCounter();
    // Main thread, or under the creation lock. Each reference resolved makes this lookup, so it
    // is made here rather than through a call.
    static Object* FindLoaded(int instanceID)
    {
        if (s_InstanceIDMap == nullptr || instanceID == InstanceIDMap::kEmptyKey ||
            instanceID == InstanceIDMap::kDeletedKey)
            return nullptr;
        return s_InstanceIDMap->Find(instanceID);
    }
    // A count that moves on whenever an object is destroyed or an instance ID stops naming the
    // object it named, and at no other time; it never repeats a value and never reads 0. A holder
    // of (instance ID, object) pairs that found them all still paired at one value knows they
    // still are while the value stays, and may skip its lookups until it moves.
    static uint64_t DestructionGeneration() { return s_DestructionGeneration.load(std::memory_order_relaxed); }
    // Room in the instance-ID map for count more objects at once (under the creation lock), for
    // a reader about to register that many.
    static void ReserveInstanceIDs(size_t count);
    static Object* FindLoadedLocked(int instanceID);
    static Object* FindOrLoadThreadSafe(int instanceID);
    static bool IsInstanceIDPersistentOrLoaded(int instanceID);
    static void FilterLoadedInstanceIDs(int* instanceIDs, size_t count);
    static size_t FindObjectsOfType(int classID, std::vector<int>* out, int option);
    static size_t FindObjectsOfTypeArray(int classID, std::vector<Object*>* out, int option);
    static size_t LoadedObjectCount();

    // Runs the virtual destructor and frees the memory under the header's label.
    static void DeleteWithLabel(Object* object);
    // Raises the destroy events, then forgets the instance ID. The caller holds the lock.
    static void UnregisterAndNotifyDestroy(Object* object);

    // The object system's process-wide state: created at start-up, freed at shut-down.
    static void StaticInitialize();
    static void StaticDestroy();

protected:
    virtual ~Object();

    static constexpr uint32_t kLabelMask = 0x1FFF;
    static constexpr uint32_t kAllocatorHeaderBit = 1u << 13;
    static constexpr int kHideFlagsShift = 15;
    static constexpr uint32_t kHideFlagsMask = 0xFu << kHideFlagsShift;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr int kClassIDShift = 20;

    void SetCachedClassID(int classID)
    {
        m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (static_cast<uint32_t>(classID) << kClassIDShift);
    }

private:
    friend void PrefetchLoadedInstanceID(int instanceID);

    // Owned by the object model (made in StaticInitialize, freed in StaticDestroy); members so
    // the inline lookups above read them directly.
    static InstanceIDMap* s_InstanceIDMap;
    static DynamicBitSet* s_DerivationMatrix;
    static std::atomic<uint64_t> s_DestructionGeneration;
    static void AdvanceDestructionGeneration() { s_DestructionGeneration.fetch_add(1, std::memory_order_relaxed); }

    int m_InstanceID;
    uint32_t m_Bits;
    EventEntry* m_EventList;
    uint32_t m_ManagedHandle;
    ScriptingObjectPtr m_ManagedObject;
};

// Starts bringing the entry of the process's instance-ID map for the ID into the cache, for a
// lookup of it soon after (a reference just read is resolved when its holder wakes). Main thread
// only, as lookups without the lock are.
VORTA_PREFETCH_INLINE void PrefetchLoadedInstanceID(int instanceID)
{
    if (Object::s_InstanceIDMap != nullptr)
        Object::s_InstanceIDMap->Prefetch(instanceID);
}

// Classes made in bulk whose objects, under the object label, come from a pool of the class
// (ObjectPool) instead of one heap block each. A class opts in by specialising this to true
// next to its definition; classes derived from it do not inherit the choice.
template <typename T>
inline constexpr bool kAllocateFromObjectPool = false;

// Allocates and constructs an object of type T under the label (no instance ID yet); null
// when the memory cannot be had. The object model owns the result.
template <typename T>
T* NewObject(MemLabelId label = kMemBaseObject, int mode = kCreateObjectDefault)
{
    void* memory = nullptr;
    ObjectPool* pool = nullptr;
    if constexpr (kAllocateFromObjectPool<T>)
    {
        if (label == kMemBaseObject)
            pool = ObjectPool::ForClass(T::kClassID, typeid(T), sizeof(T));
    }
    if (pool != nullptr)
        memory = pool->Allocate();
    else
        memory = MallocWithLabel(sizeof(T), label, 16, __FILE__, __LINE__);
    if (memory == nullptr)
        return nullptr;
    return new (memory) T(label, mode);
}

// The factory every concrete class registers.
template <typename T>
Object* ProduceObject(MemLabelId label, int mode)
{
    return NewObject<T>(label, mode);
}

// Creates an object from code with a fresh run-time instance ID.
template <typename T>
T* CreateObjectFromCode(MemLabelId label = kMemBaseObject)
{
    T* object = NewObject<T>(label, kCreateObjectDefault);
    if (object != nullptr)
        Object::AssignNewRuntimeInstanceID(object);
    return object;
}

// Casts by the registry's derivation matrix; null when the object is not of class T.
template <typename T>
T* ObjectCast(Object* object)
{
    if (object == nullptr || !Object::IsDerivedFrom(object->GetCachedClassID(), T::kClassID))
        return nullptr;
    return static_cast<T*>(object);
}

Object* LoadObjectByInstanceID(int instanceID);

void LockObjectCreation();
void UnlockObjectCreation();
// Gives up every hold the calling thread has on the creation lock and returns how many it had;
// RetakeObjectCreationLock takes that many again. For destructors that wait on another thread
// which may need the lock.
int ReleaseObjectCreationLock();
void RetakeObjectCreationLock(int holds);

void DestroyObjectNow(Object* object);
void DestroyObjectNowLocked(Object* object);
void DestroyObjectUnlocked(Object* object);
void DestroyObjectByInstanceID(int instanceID);

void SetImmediateDestructionGuard(bool guarded);
bool IsImmediateDestructionGuarded();

// For code that holds plain object pointers across a call that may destroy objects (a camera's
// render around its scripts' calls): while a watch is open, the address of every object the
// thread frees is kept, and after the call the holder drops what it holds at those addresses
// instead of reading through them. Watches nest; the addresses go when the last one closes. A
// new object made at a freed address during the call is dropped with it, which is safe.
class DestroyedObjectWatch
{
public:
    DestroyedObjectWatch();
    ~DestroyedObjectWatch();
    DestroyedObjectWatch(const DestroyedObjectWatch&) = delete;
    DestroyedObjectWatch& operator=(const DestroyedObjectWatch&) = delete;

    // Whether anything was freed since this watch opened.
    bool AnyDestroyed() const;
    // The addresses freed since this watch opened, sorted, without repeats.
    std::vector<const void*> SortedAddresses() const;
    // Whether the object at the address was freed since this watch opened. Never reads through
    // the address.
    bool WasDestroyed(const void* address) const;

private:
    // Where what this watch saw starts in the thread's record.
    std::vector<const void*>::const_iterator OwnBegin() const;

    size_t m_First;
};

// For an object whose holders keep a pointer to a part of it other than its start (a renderer's
// scene-node part): its destructor adds that address as well. Nothing happens without a watch.
void RecordDestroyedAddress(const void* address);

std::string ToLower(const std::string& text);

struct FileIdentifier
{
    int fileID;
    int pathID;
};
bool InstanceIDToFileIDAndPathID(int instanceID, FileIdentifier& out);
bool FileIDAndPathIDToInstanceID(const FileIdentifier& identifier, int& outInstanceID);
