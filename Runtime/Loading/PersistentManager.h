#pragma once

#include "Runtime/Core/FixedBlockPool.h"
#include "Runtime/Core/FixedBlockPoolAllocator.h"
#include "Runtime/Core/LinkedList.h"
#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/Thread.h"
#include "Runtime/Loading/Remapper.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class AwakeQueue;
class Object;
class SerializedFile;
struct SerializedObjectInfo;
struct LoadProgress;

// One file index's open serialized file, owned by the slot; null while the file is not open.
struct StreamSlot
{
    SerializedFile* stream = nullptr;
};

// An object read on the loading thread that the main thread has not activated yet.
struct ThreadLoadedEntry
{
    explicit ThreadLoadedEntry(int id) : node(this), instanceID(id) {}

    ListNode<ThreadLoadedEntry> node;
    int instanceID;
    // Set once made (its fields may still be being read), by the loading thread under the main
    // lock; null when the read failed. Readers without the main lock look only once the
    // thread's awake step is done (under the integration lock).
    std::atomic<Object*> object{nullptr};
    bool threadAwakeDone = false; // the loading thread is finished with the entry
};

// The single owner of every open serialized file and of the correspondence between run-time
// objects and the (file, path ID) places they come from. File indices name files; how a path
// becomes an index is the derived class's business.
//
// Locks, in the order they may be nested: the main lock (every file, mapping and file-stack
// operation, held across whole object reads), the integration lock (the thread-loaded list and
// map, the currently-loading set), then the object model's object-creation lock. The streams
// lock guards the opened-stream paths and nests inside the main lock.
class PersistentManager : public PersistentManagerInterface
{
public:
    static constexpr size_t kCacheBlockSize = 7168;
    static constexpr size_t kPoolChunkSize = 16384;
    static constexpr double kIntegrationWaitInterval = 0.1;

    enum WholeFileMode
    {
        kLoadPersistentObjects = 0,  // mapped instance IDs, persistent objects
        kLoadSceneObjects = 1,       // a preallocated ID range, objects without file identity
    };

    // Installs itself as the singleton and as the object model's persistent manager.
    explicit PersistentManager(int cacheBlockCount);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // Path registry. -1 when the path is not known and create is false.
    virtual int InsertPathName(std::string_view path, bool create) = 0;
    virtual int InsertPathNameLowered(std::string_view path, bool create) = 0;
    virtual void PathIndexToPathName(int fileIndex, std::string& path) const = 0;
    virtual std::string PathIndexToPathName(int fileIndex) const = 0;

    // An empty replacement removes the path's remap.
    void SetPathRemap(std::string_view path, std::string_view replacement);
    // The replacement registered for the path (ignoring ASCII case), else the path made absolute.
    std::string RemapPath(std::string_view path);

    // A read takes the lock again at every reference it resolves, which the mutex answers with
    // a count. Final, so that the manager's own holds call the mutex directly.
    void Lock() final { m_Mutex.Lock(); }
    void Unlock() final { m_Mutex.Unlock(); }

    // Opening and closing. The manager owns every file it opens.
    // No lock: the caller holds the main lock.
    SerializedFile* SerializedFileForPath(std::string_view path);
    // Opens the file at filePath under the key. A key whose file is open gets the new file and
    // the old one is closed, once the new one has opened; on failure the old file stays.
    bool OpenStreamFile(std::string_view pathKey, std::string_view filePath);
    // Refuses (false) a key whose file is open.
    bool OpenStreamFileAt(std::string_view pathKey, std::string_view filePath, uint32_t options, size_t offset);
    // The blocks of kSerializedFileMemoryBlockSize bytes must stay alive and unchanged while the
    // file is open. Replaces an open file of the key as OpenStreamFile does.
    bool OpenStreamMemory(std::string_view pathKey, uint8_t* const* blocks, size_t length, size_t offset);
    bool IsFileOpen(const std::string& path) override;
    bool IsStreamOpenedByPath(std::string_view path);
    // Whether a stream was opened under the name or a file of the name is open.
    bool IsStreamKnown(std::string_view path);
    // The file's objects keep their instance IDs and reopen it on demand.
    void CloseStreamByPath(std::string_view path);
    // Closes every file that is neither a memory stream nor kept open as a stream.
    void CloseIdleStreams();
    // The unused-asset collection's last step: the files its destroyed objects came from need
    // not stay open (they reopen on demand).
    void UnloadUnusedSerializedFiles() { CloseIdleStreams(); }

    // Identifiers.
    int InstanceIDForPathAndLocalID(const std::string& path, int64_t pathID) override;
    int ClassIDForPathAndLocalID(std::string_view path, int64_t pathID);
    // (file ID, path ID) relative to the file on top of the file stack: for writing references.
    // A file the current file has no external for becomes its next external.
    FileIdentifier GlobalToLocalReference(int serializedFileIndex, int32_t pathID);
    // The reading side: 0 for path ID 0 and for a file ID the current file has no external for.
    int LocalReferenceToInstanceID(int fileID, int32_t pathID);
    bool ForgetFileInstanceIDs(std::string_view path);
    void CollectLoadedObjectsOfFile(std::string_view path, std::set<int>& instanceIDs);
    // After the global managers are loaded: file IDs from 10002, run-time IDs from -10000 down.
    void RaiseFileInstanceIDCounter();
    bool InstanceIDToFileObjectIdentifier(int instanceID, FileObjectIdentifier& identifier);

    // Translating references outside an object read (a writer's) needs the file they are
    // relative to on the stack; the caller holds the main lock between push and pop.
    void PushFileStack(int serializedFileIndex) { m_FileStack.push_back(serializedFileIndex); }
    void PopFileStack() { m_FileStack.pop_back(); }

    // Reading on the main thread.
    Object* ReadObject(int instanceID) override;
    bool ReloadFromDisk(Object& object);
    bool IsObjectLoadable(int instanceID);
    void DetachObject(int instanceID, bool destroyInFile);

    // Loading thread. Objects read here wait in the thread-loaded list until the main thread
    // activates them: registered in the instance-ID map and awoken with mode 3.
    Object* ReadObjectThreaded(int instanceID) override;
    void LoadObjectsThreaded(const int* instanceIDs, size_t count, LoadProgress* progress);
    // 0 on success, 1 when the path cannot be registered or its file cannot be opened. With
    // count -1 every loadable object of the file is read (pathIDs is ignored). outInstanceIDs,
    // when given, receives one ID per path ID (0 for one that was not read in scene mode).
    int LoadWholeFileThreaded(std::string_view path, const int32_t* pathIDs, int* outInstanceIDs, int count,
                              int mode, LoadProgress* progress);
    // Lets the main thread integrate, and returns once the thread-loaded list is empty. The
    // caller's holds on the main lock are released for the wait, since the awake steps of the
    // objects being integrated take it, and taken again before returning.
    void AllowIntegrationAndWait();
    void MoveThreadLoadedObjectsToQueue(AwakeQueue& queue);

    // Main thread.
    // Activates ready entries in creation order until the budget (seconds) is spent; at least
    // one when any is ready. Does nothing unless a loading thread waits for integration, and
    // skips the frame when that thread holds the integration lock.
    void IntegrateThreadLoadedObjects(double budgetSeconds);
    void IntegrateAllThreadLoadedObjects();
    // Null when the ID has no entry or its loading-thread read is not finished (logged).
    Object* ActivateThreadLoadedObject(int instanceID);
    void AwakeQueuedObjects(AwakeQueue& queue);

    // Any thread.
    bool HasThreadLoadedObjects();
    Object* FindThreadLoadedObject(int instanceID);
    // Runs `use` on the object the loading thread read for the ID and the main thread has not
    // integrated yet, under the integration lock: integration can neither discard it nor register
    // it (after which anything could destroy it) until `use` returns. `use` must take no lock that
    // is taken before the integration lock. False, without running `use`, when there is none or
    // the loading thread is not done reading and waking it yet.
    bool UseThreadLoadedObject(int instanceID, const std::function<void(Object&)>& use);
    bool IsLoadingInstanceID(int instanceID);

    // Integration measures time with this clock (seconds); GetTimeSinceStartup by default.
    using Clock = double (*)();
    void SetIntegrationClock(Clock clock) { m_Clock = clock; }
    // How long AllowIntegrationAndWait sleeps between looks at the list.
    void SetIntegrationWaitInterval(double seconds) { m_WaitInterval = seconds; }

    // The object model's calls.
    void DetachObjectFromFile(int instanceID, int mode) override { DetachObject(instanceID, mode == 1); }
    void RaiseFileIDCounter() override { RaiseFileInstanceIDCounter(); }
    bool IsInstanceIDLoadable(int instanceID) override { return IsObjectLoadable(instanceID); }
    bool ReadObjectIfLoadable(int instanceID, Object*& object) override;
    bool InstanceIDToLocation(int instanceID, FileIdentifier& location) override;
    bool LocationToInstanceID(const FileIdentifier& location, int& instanceID) override;
    bool ListFileLocalIdentifiers(const std::string& path, std::vector<int64_t>& pathIDs) override;
    int ClassIDOfLocalObject(const std::string& path, int64_t pathID) override
    {
        return ClassIDForPathAndLocalID(path, pathID);
    }

    Remapper& GetRemapper() { return *m_Remapper; }
    // How many blocks of kCacheBlockSize bytes each file it opens keeps cached.
    int GetCacheBlockCount() const { return m_CacheBlockCount; }

protected:
    // A new file index's empty stream slot and file-ID tables.
    void AddFileSlot();

private:
    // The main lock for a scope, taken only when the calling thread does not hold it yet. Inside
    // a read the lock is held already, and the references it resolves, the objects it reads in
    // turn and the checks its awake steps make would only count the hold again: they skip it.
    // Nothing releases a single hold it did not take (the integration wait releases them all and
    // takes them all back), so a hold left uncounted is never missed. Both halves are forced
    // inline, as the mutex's own are: left to itself the compiler called them, twice per read.
    class MainLockScope
    {
    public:
        __attribute__((always_inline)) explicit MainLockScope(Mutex& mutex)
            : m_Taken(mutex.GetHoldCount() == 0 ? &mutex : nullptr)
        {
            if (m_Taken != nullptr)
                m_Taken->Lock();
        }
        __attribute__((always_inline)) ~MainLockScope()
        {
            if (m_Taken != nullptr)
                m_Taken->Unlock();
        }
        MainLockScope(const MainLockScope&) = delete;
        MainLockScope& operator=(const MainLockScope&) = delete;

    private:
        Mutex* m_Taken;
    };

    using FileIDTable = std::vector<std::pair<int, int>>; // sorted by the first member
    using ThreadLoadedMap = std::map<int, ThreadLoadedEntry*, std::less<int>,
                                     FixedBlockPoolAllocator<std::pair<const int, ThreadLoadedEntry*>>>;

    // The index's slot, its file opened first when it is closed and can be opened.
    StreamSlot& OpenSerializedStream(int fileIndex)
    {
        StreamSlot& slot = m_Streams[fileIndex];
        return slot.stream != nullptr ? slot : OpenClosedStream(fileIndex);
    }
    StreamSlot& OpenClosedStream(int fileIndex);
    // Under the main lock: the file table entry of the ID's object when it can be loaded (its
    // file opens and holds it, not destroyed, of a registered class that is not abstract), with
    // its identifier and file; null when it cannot.
    const SerializedObjectInfo* FindLoadableEntry(int instanceID, FileObjectIdentifier& identifier,
                                                  SerializedFile*& file);
    // Reads and wakes the object of a file's table entry that was just found, under the main lock.
    Object* ReadEntryAndAwake(SerializedFile& file, const SerializedObjectInfo* info, int fileIndex, int instanceID,
                              bool mainThread);
    void RegisterExternals(int fileIndex);
    void CloseStream(int fileIndex);
    // Installs a newly opened file in the slot, closing the one it replaces.
    void ReplaceStream(int fileIndex, SerializedFile* file);
    void AddOpenedStreamPath(std::string_view pathKey);
    static void SetTableEntry(FileIDTable& table, int key, int value);
    // LocalReferenceToInstanceID for a caller that holds the main lock.
    int LocalReferenceToInstanceIDLocked(int fileID, int32_t pathID);
    // The global index of the file that the current file's local file ID (not 0) names.
    [[gnu::noinline]] bool FindExternalFileIndex(int current, int fileID, int& global) const;
    static bool FindTableEntry(const FileIDTable& table, int key, int& value);

    // The ID's file is on top of the file stack; the main lock is held.
    Object* ReadIntoNewThreadLoadedEntry(SerializedFile& file, int32_t pathID, int instanceID, bool persistent);
    ThreadLoadedEntry* CreateThreadLoadedEntry(int instanceID);
    void DropLoadingOrLoadedIDs(int* instanceIDs, size_t count);
    // Takes the entry out of the list and the map. The integration lock is held.
    void UnlinkEntry(ThreadLoadedEntry& entry);
    // Registers and awakes the unlinked entry's object. Called with the integration lock held;
    // releases it before the awake step, so that awake code may call back into the manager.
    // Returns the object the ID stands for now: the entry's, or, when the ID was loaded
    // meanwhile and the entry's copy is discarded, the loaded one.
    Object* ActivateEntry(ThreadLoadedEntry& entry);
    // Activates the ID's entry if it has one; false when it has none.
    bool TryActivateThreadLoadedObject(int instanceID, Object*& object)
    {
        object = nullptr;
        // Without entries there is nothing to activate. An entry being made right now (the
        // loading thread holds the main lock) is seen by the caller's second look, under the
        // main lock.
        if (m_ThreadLoadedCount.load(std::memory_order_acquire) == 0)
            return false;
        return TryActivateEntry(instanceID, object);
    }
    bool TryActivateEntry(int instanceID, Object*& object);
    // Main thread only, as the instance-ID map's prefetch is.
    // entry is the position in the file's table of the object just read.
    void PrefetchNextObjectOfFile(const SerializedFile& file, int fileIndex, size_t entry);
    void DestroyThreadLoadedEntries();

    std::deque<StreamSlot> m_Streams;
    std::deque<FileIDTable> m_GlobalToLocal;
    std::deque<FileIDTable> m_LocalToGlobal;
    Remapper* m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemaps; // (lower-cased path, replacement), sorted
    int m_CacheBlockCount;
    std::deque<int> m_FileStack;
    std::set<std::string> m_OpenedStreamPaths; // lower-cased keys

    Mutex m_Mutex;
    Mutex m_StreamsMutex;
    Mutex m_IntegrationMutex;

    std::atomic<bool> m_IntegrationAllowed{false};
    FixedBlockPool m_EntryPool;
    FixedBlockPool m_EntryMapPool;
    List<ThreadLoadedEntry> m_ThreadLoadedList;
    ThreadLoadedMap m_ThreadLoadedMap;
    // The map's size, changed with it under the integration lock and read without it: entries
    // are made under the main lock, so a reader that holds the main lock sees an exact count.
    std::atomic<size_t> m_ThreadLoadedCount{0};
    std::set<int> m_CurrentlyLoading;

    Clock m_Clock;
    double m_WaitInterval = kIntegrationWaitInterval;
};

// True for the built-in resource files, whose objects carry every hide flag: equal, ignoring
// ASCII case, to "library/vorta default resources", "library/vorta_web_old" or
// "library/vorta editor resources".
bool IsBuiltinResourcePath(std::string_view path);

// The engine's persistent manager: created by engine initialisation before the global managers
// are read, destroyed at shut-down. GetPersistentManager requires one to exist.
void CreatePersistentManager();
PersistentManager& GetPersistentManager();
PersistentManager* GetPersistentManagerIfExists();
void DestroyPersistentManager();
