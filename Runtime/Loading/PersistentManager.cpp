#include "Runtime/Loading/PersistentManager.h"

#include "Runtime/Core/AwakeQueue.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/InstanceIDMap.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/MainThread.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/ObjectDefines.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Loading/ResourceImage.h"
#include "Runtime/Loading/SerializationRenames.h"
#include "Runtime/Loading/SerializedFile.h"

#include <algorithm>
#include <climits>
#include <new>

namespace
{
PersistentManager* s_PersistentManager = nullptr;

constexpr uint32_t kStreamOptions = kSerializedFileOptionAlwaysSet;
// A thread-loaded entry; map nodes hold three links, a colour word and the pair.
constexpr size_t kEntryMapBlockSize = 64;

const char* const kCompanionExtensions[kResourceImageCount] = {"resG", "res", "resS"};

std::string LowerAscii(std::string_view text)
{
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool IsPathID(int64_t value)
{
    return value >= INT32_MIN && value <= INT32_MAX;
}

} // namespace

bool IsBuiltinResourcePath(std::string_view path)
{
    const std::string lowered = LowerAscii(path);
    return lowered == "library/vorta default resources" || lowered == "library/vorta_web_old" ||
           lowered == "library/vorta editor resources";
}

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_Remapper(new Remapper()),
      m_CacheBlockCount(cacheBlockCount),
      m_EntryPool(sizeof(ThreadLoadedEntry), kPoolChunkSize, kMemSerialization, "Remapper pool"),
      m_EntryMapPool(kEntryMapBlockSize, kPoolChunkSize, kMemSerialization, "RemapperMap pool"),
      m_ThreadLoadedMap(std::less<int>(), FixedBlockPoolAllocator<std::pair<const int, ThreadLoadedEntry*>>(
                                              m_EntryMapPool, kMemSerialization)),
      m_Clock(HostTimeSinceStartup)
{
    s_PersistentManager = this;
    SetPersistentManager(this);
    // The registry lives from engine start-up to shut-down; a manager made outside that
    // window (a tool's, a test's) has no conversions to register.
    if (SerializationRenames::Get() != nullptr)
        RegisterBuiltinTypeNameConversions();
}

PersistentManager::~PersistentManager()
{
    {
        PersistentManagerLock lock(*this);
        for (size_t i = 0; i < m_Streams.size(); ++i)
            CloseStream(static_cast<int>(i));
        DestroyThreadLoadedEntries();
        delete m_Remapper;
        m_Remapper = nullptr;
        ClearNameConversions();
    }
    if (s_PersistentManager == this)
        s_PersistentManager = nullptr;
    if (GetPersistentManagerPtr() == this)
        SetPersistentManager(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Paths and locks

void PersistentManager::AddFileSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
}

void PersistentManager::SetPathRemap(std::string_view path, std::string_view replacement)
{
    PersistentManagerLock lock(*this);
    const std::string key = LowerAscii(path);
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), key,
                                  [](const auto& entry, const std::string& k) { return entry.first < k; });
    const bool exists = found != m_PathRemaps.end() && found->first == key;
    if (replacement.empty())
    {
        if (exists)
            m_PathRemaps.erase(found);
        return;
    }
    if (exists)
        found->second = std::string(replacement);
    else
        m_PathRemaps.emplace(found, key, std::string(replacement));
}

std::string PersistentManager::RemapPath(std::string_view path)
{
    PersistentManagerLock lock(*this);
    const std::string key = LowerAscii(path);
    auto found = std::lower_bound(m_PathRemaps.begin(), m_PathRemaps.end(), key,
                                  [](const auto& entry, const std::string& k) { return entry.first < k; });
    if (found != m_PathRemaps.end() && found->first == key)
        return found->second;
    return PathToAbsolutePath(path);
}

// ---------------------------------------------------------------------------------------------
// File-ID tables

void PersistentManager::SetTableEntry(FileIDTable& table, int key, int value)
{
    auto found = std::lower_bound(table.begin(), table.end(), key,
                                  [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    if (found != table.end() && found->first == key)
        found->second = value;
    else
        table.emplace(found, key, value);
}

bool PersistentManager::FindTableEntry(const FileIDTable& table, int key, int& value)
{
    auto found = std::lower_bound(table.begin(), table.end(), key,
                                  [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    if (found == table.end() || found->first != key)
        return false;
    value = found->second;
    return true;
}

void PersistentManager::RegisterExternals(int fileIndex)
{
    SerializedFile& file = *m_Streams[fileIndex].stream;
    for (size_t i = 0; i < file.GetExternalCount(); ++i)
    {
        const LabeledString& name = file.GetExternal(i).pathName;
        const int global = InsertPathName(std::string_view(name.data(), name.size()), true);
        const int local = static_cast<int>(i) + 1;
        SetTableEntry(m_GlobalToLocal[fileIndex], global, local);
        SetTableEntry(m_LocalToGlobal[fileIndex], local, global);
    }
    SetTableEntry(m_GlobalToLocal[fileIndex], fileIndex, 0);
    SetTableEntry(m_LocalToGlobal[fileIndex], 0, fileIndex);
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

StreamSlot& PersistentManager::OpenClosedStream(int fileIndex)
{
    StreamSlot& slot = m_Streams[fileIndex];
    const std::string path = PathIndexToPathName(fileIndex);
    if (path.empty())
        return slot;
    const std::string mapped = RemapPath(path);
    if (!FileExists(mapped))
        return slot;
    const bool builtin = IsBuiltinResourcePath(path);

    ResourceImage* images[kResourceImageCount] = {};
    for (int kind = 0; kind < kResourceImageCount; ++kind)
    {
        const std::string companion = AppendPathExtension(mapped, kCompanionExtensions[kind]);
        if (!FileExists(companion))
            continue;
        images[kind] = new ResourceImage();
        if (!images[kind]->Load(companion, kind == kResourceImageResS))
        {
            delete images[kind];
            images[kind] = nullptr;
        }
    }
    auto* file = new SerializedFile();
    if (!file->OpenFromPath(mapped, images, kCacheBlockSize, static_cast<size_t>(m_CacheBlockCount),
                            builtin ? uint32_t(kSerializedFileOptionBuiltinResources) : 0u, 0))
    {
        delete file;
        return slot;
    }
    slot.stream = file;
    RegisterExternals(fileIndex);
    // A file is opened to read its objects, and a level's are read all together: the map is
    // sized for them once rather than rebuilt at every doubling while they register. Only the
    // main thread changes the map's buckets, since it reads them without the creation lock;
    // the loading thread's objects register later, on the main thread.
    if (CurrentThreadIsMainThread())
        Object::ReserveInstanceIDs(file->GetObjectTable().size());
    return slot;
}

SerializedFile* PersistentManager::SerializedFileForPath(std::string_view path)
{
    const int fileIndex = InsertPathName(path, true);
    if (fileIndex < 0)
        return nullptr;
    return OpenSerializedStream(fileIndex).stream;
}

void PersistentManager::CloseStream(int fileIndex)
{
    StreamSlot& slot = m_Streams[fileIndex];
    delete slot.stream;
    slot.stream = nullptr;
}

void PersistentManager::ReplaceStream(int fileIndex, SerializedFile* file)
{
    CloseStream(fileIndex);
    m_GlobalToLocal[fileIndex].clear();
    m_LocalToGlobal[fileIndex].clear();
    m_Streams[fileIndex].stream = file;
    RegisterExternals(fileIndex);
}

void PersistentManager::AddOpenedStreamPath(std::string_view pathKey)
{
    Mutex::AutoLock streams(m_StreamsMutex);
    m_OpenedStreamPaths.insert(LowerAscii(pathKey));
}

bool PersistentManager::OpenStreamFile(std::string_view pathKey, std::string_view filePath)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(pathKey, true);
    if (fileIndex < 0)
        return false;
    if (m_Streams[fileIndex].stream != nullptr)
        VORTA_ERROR("Tryng to load a stream which is already loaded.");
    if (!FileExists(filePath))
        return false;
    auto* file = new SerializedFile();
    if (!file->OpenFromPath(filePath, nullptr, kCacheBlockSize, static_cast<size_t>(m_CacheBlockCount),
                            kStreamOptions, 0))
    {
        delete file;
        return false;
    }
    file->SetKept(true);
    ReplaceStream(fileIndex, file);
    AddOpenedStreamPath(pathKey);
    return true;
}

bool PersistentManager::OpenStreamFileAt(std::string_view pathKey, std::string_view filePath, uint32_t options,
                                         size_t offset)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(pathKey, true);
    if (fileIndex < 0 || m_Streams[fileIndex].stream != nullptr)
        return false;
    if (!FileExists(filePath))
        return false;
    auto* file = new SerializedFile();
    if (!file->OpenFromPath(filePath, nullptr, kCacheBlockSize, static_cast<size_t>(m_CacheBlockCount), options,
                            offset))
    {
        delete file;
        return false;
    }
    file->SetKept(true);
    ReplaceStream(fileIndex, file);
    AddOpenedStreamPath(pathKey);
    return true;
}

bool PersistentManager::OpenStreamMemory(std::string_view pathKey, uint8_t* const* blocks, size_t length,
                                         size_t offset)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(pathKey, true);
    if (fileIndex < 0)
        return false;
    const uint32_t options =
        kStreamOptions | (IsBuiltinResourcePath(pathKey) ? kSerializedFileOptionBuiltinResources : 0u);
    auto* file = new SerializedFile();
    if (!file->OpenFromBlocks(blocks, length, offset, options))
    {
        delete file;
        return false;
    }
    ReplaceStream(fileIndex, file);
    AddOpenedStreamPath(pathKey);
    return true;
}

bool PersistentManager::IsFileOpen(const std::string& path)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, false);
    return fileIndex >= 0 && m_Streams[fileIndex].stream != nullptr;
}

bool PersistentManager::IsStreamOpenedByPath(std::string_view path)
{
    Mutex::AutoLock streams(m_StreamsMutex);
    return m_OpenedStreamPaths.count(LowerAscii(path)) != 0;
}

bool PersistentManager::IsStreamKnown(std::string_view path)
{
    return IsStreamOpenedByPath(path) || IsFileOpen(std::string(path));
}

void PersistentManager::CloseStreamByPath(std::string_view path)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, false);
    if (fileIndex < 0 || m_Streams[fileIndex].stream == nullptr)
        return;
    CloseStream(fileIndex);
    m_GlobalToLocal[fileIndex].clear();
    m_LocalToGlobal[fileIndex].clear();
    Mutex::AutoLock streams(m_StreamsMutex);
    m_OpenedStreamPaths.erase(LowerAscii(path));
}

void PersistentManager::CloseIdleStreams()
{
    PersistentManagerLock lock(*this);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        SerializedFile* file = m_Streams[i].stream;
        if (file == nullptr)
            continue;
        if (file->IsMemoryStream() || file->IsKept())
        {
            ++kept;
            continue;
        }
        CloseStream(static_cast<int>(i));
        m_GlobalToLocal[i].clear();
        m_LocalToGlobal[i].clear();
        ++closed;
    }
    PrintConsole("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                 closed, kept, 0);
}

// ---------------------------------------------------------------------------------------------
// Identifiers

int PersistentManager::InstanceIDForPathAndLocalID(const std::string& path, int64_t pathID)
{
    if (!IsPathID(pathID))
        return 0;
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, true);
    if (fileIndex < 0)
        return 0;
    return m_Remapper->IdentifierToInstanceID({fileIndex, static_cast<int32_t>(pathID)});
}

int PersistentManager::ClassIDForPathAndLocalID(std::string_view path, int64_t pathID)
{
    if (!IsPathID(pathID))
        return -1;
    PersistentManagerLock lock(*this);
    SerializedFile* file = SerializedFileForPath(path);
    if (file == nullptr)
        return -1;
    const SerializedObjectInfo* info = file->FindObject(static_cast<int32_t>(pathID));
    if (info == nullptr || info->isDestroyed != 0)
        return -1;
    return info->classID;
}

bool PersistentManager::ListFileLocalIdentifiers(const std::string& path, std::vector<int64_t>& pathIDs)
{
    PersistentManagerLock lock(*this);
    SerializedFile* file = SerializedFileForPath(path);
    if (file == nullptr)
        return false;
    for (const SerializedObjectInfo& info : file->GetObjectTable())
        if (info.isDestroyed == 0)
            pathIDs.push_back(info.pathID);
    return true;
}

FileIdentifier PersistentManager::GlobalToLocalReference(int serializedFileIndex, int32_t pathID)
{
    MainLockScope lock(m_Mutex);
    VORTA_FAIL_COND_V(m_FileStack.empty(), (FileIdentifier{0, 0}),
                      "A reference was translated outside a file read or write");
    const int current = m_FileStack.back();
    int local = 0;
    if (!FindTableEntry(m_GlobalToLocal[current], serializedFileIndex, local))
    {
        SerializedFile* file = m_Streams[current].stream;
        VORTA_FAIL_COND_V(file == nullptr, (FileIdentifier{0, 0}),
                          "A reference was written into file %d, which is not open", current);
        SerializedExternal external;
        const std::string name = PathIndexToPathName(serializedFileIndex);
        external.pathName.assign(name.data(), name.size());
        local = static_cast<int>(file->AppendExternal(external));
        SetTableEntry(m_GlobalToLocal[current], serializedFileIndex, local);
        SetTableEntry(m_LocalToGlobal[current], local, serializedFileIndex);
    }
    return {local, pathID};
}

// Inline in both callers, so that a reference read from a file pays one call for its
// translation; a reference into another file looks its file ID up out of line.
inline int PersistentManager::LocalReferenceToInstanceIDLocked(int fileID, int32_t pathID)
{
    if (pathID == 0 || m_FileStack.empty())
        return 0;
    const int current = m_FileStack.back();
    int global = current;
    if (fileID != 0 && !FindExternalFileIndex(current, fileID, global))
        return 0;
    return m_Remapper->IdentifierToInstanceID({global, pathID});
}

bool PersistentManager::FindExternalFileIndex(int current, int fileID, int& global) const
{
    return FindTableEntry(m_LocalToGlobal[current], fileID, global);
}

int PersistentManager::LocalReferenceToInstanceID(int fileID, int32_t pathID)
{
    if (pathID == 0)
        return 0;
    MainLockScope lock(m_Mutex);
    return LocalReferenceToInstanceIDLocked(fileID, pathID);
}

bool PersistentManager::InstanceIDToLocation(int instanceID, FileIdentifier& location)
{
    location = {0, 0};
    MainLockScope lock(m_Mutex);
    FileObjectIdentifier identifier;
    if (instanceID == 0 || m_FileStack.empty() || !m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return false;
    location = GlobalToLocalReference(identifier.serializedFileIndex, identifier.pathID);
    return true;
}

bool PersistentManager::LocationToInstanceID(const FileIdentifier& location, int& instanceID)
{
    MainLockScope lock(m_Mutex);
    instanceID = 0;
    if (m_FileStack.empty())
        return false;
    instanceID = LocalReferenceToInstanceIDLocked(location.fileID, location.pathID);
    return true;
}

bool PersistentManager::InstanceIDToFileObjectIdentifier(int instanceID, FileObjectIdentifier& identifier)
{
    PersistentManagerLock lock(*this);
    return m_Remapper->InstanceIDToIdentifier(instanceID, identifier);
}

bool PersistentManager::ForgetFileInstanceIDs(std::string_view path)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, false);
    if (fileIndex < 0)
        return false;
    m_Remapper->RemoveFile(fileIndex);
    return true;
}

void PersistentManager::CollectLoadedObjectsOfFile(std::string_view path, std::set<int>& instanceIDs)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, false);
    if (fileIndex < 0)
        return;
    LockObjectCreation();
    m_Remapper->ForEachOfFile(fileIndex, [&](int instanceID, int32_t) {
        if (Object::FindLoaded(instanceID) != nullptr)
            instanceIDs.insert(instanceID);
    });
    UnlockObjectCreation();
}

void PersistentManager::RaiseFileInstanceIDCounter()
{
    {
        PersistentManagerLock lock(*this);
        m_Remapper->RaiseFileInstanceIDCounter(10000);
    }
    Object::LowerRuntimeInstanceIDCounter();
}

// ---------------------------------------------------------------------------------------------
// Reading on the main thread

// The read of a found file and table entry (null: not in the table) that ReadObject and
// ReadObjectIfLoadable share, with the main lock held; the object read, woken, or null.
inline __attribute__((always_inline)) Object* PersistentManager::ReadEntryAndAwake(SerializedFile& file,
                                                                                 const SerializedObjectInfo* info,
                                                                                 int fileIndex, int instanceID,
                                                                                 bool mainThread)
{
    Object* object = nullptr;
    const size_t entry = info != nullptr ? static_cast<size_t>(info - file.GetObjectTable().data()) : 0;
    m_FileStack.push_back(fileIndex);
    ReadSerializedObject(file, info, instanceID, kCreateObjectDefault, true, object);
    m_FileStack.pop_back();
    // After the read, whose references have brought the neighbours' remapper group in.
    if (mainThread && info != nullptr)
        PrefetchNextObjectOfFile(file, fileIndex, entry);
    if (object != nullptr)
        CallAwakeAfterLoad(*object, kAwakeReadFromFile);
    return object;
}

Object* PersistentManager::ReadObject(int instanceID)
{
    // Activation needs only the integration lock, so a dereference of an object that waits for
    // integration does not wait for a loading-thread read that holds the main lock.
    Object* object = nullptr;
    const bool mainThread = CurrentThreadIsMainThread();
    // With no loading-thread entry to activate, the main thread's answer for a loaded object is
    // the instance-ID map's, read without the lock as everywhere else on that thread; and when
    // the map has no object, nothing can register one before this read: integration runs on
    // this thread. An entry the loading thread makes meanwhile is seen under the lock below.
    const bool lookedUp = mainThread && m_ThreadLoadedCount.load(std::memory_order_acquire) == 0;
    if (lookedUp)
    {
        object = Object::FindLoaded(instanceID);
        if (object != nullptr)
            return object;
    }
    else
    {
        // The map lookup below mostly misses the cache; its line comes in while the lock is taken.
        if (mainThread)
            PrefetchLoadedInstanceID(instanceID);
        if (TryActivateThreadLoadedObject(instanceID, object))
            return object;
    }

    MainLockScope lock(m_Mutex);
    // An object not loaded yet is looked up in the remapper next: both lookups wait on memory
    // together rather than one after the other.
    m_Remapper->PrefetchInstanceID(instanceID);
    if (TryActivateThreadLoadedObject(instanceID, object))
        return object;
    // Integration may have registered it since the caller looked, unless this thread looked
    // just now. The main thread reads the instance-ID map without the creation lock.
    if (!lookedUp)
    {
        object = mainThread ? Object::FindLoaded(instanceID) : Object::FindLoadedLocked(instanceID);
        if (object != nullptr)
            return object;
    }
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    // The object's references mostly name objects next to it in the file, whose identifiers
    // share its remapper group; they are looked up once its fields are read.
    m_Remapper->PrefetchIdentifier(identifier);
    SerializedFile* file = OpenSerializedStream(identifier.serializedFileIndex).stream;
    if (file == nullptr)
        return nullptr;
    // The object's table entry is found once, for its read and for the prefetch after it.
    return ReadEntryAndAwake(*file, file->FindObject(identifier.pathID), identifier.serializedFileIndex, instanceID,
                             mainThread);
}

void PersistentManager::PrefetchNextObjectOfFile(const SerializedFile& file, int fileIndex, size_t entry)
{
    // A file's objects are mostly read in its table's order (a level's, a prefab's): the map
    // entry of the object after this one comes in while this one wakes, and its own read then
    // finds out at once whether it is loaded. The entry's position was taken before the read;
    // only its bound matters here, since the prefetch of another neighbour would be harmless.
    const dynamic_array<SerializedObjectInfo>& table = file.GetObjectTable();
    if (entry + 1 >= table.size())
        return;
    const int next = m_Remapper->FindInstanceID({fileIndex, table[entry + 1].pathID});
    if (next != 0)
        PrefetchLoadedInstanceID(next);
}

bool PersistentManager::ReloadFromDisk(Object& object)
{
    PersistentManagerLock lock(*this);
    const int instanceID = object.GetInstanceID();
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
    {
        VORTA_ERROR("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = OpenSerializedStream(identifier.serializedFileIndex).stream;
    if (file == nullptr)
    {
        VORTA_ERROR("Trying to reload asset but can't find object on disk");
        return false;
    }
    Object* target = &object;
    m_FileStack.push_back(identifier.serializedFileIndex);
    const bool read = ReadSerializedObject(*file, identifier.pathID, instanceID, kCreateObjectDefault, true, target);
    m_FileStack.pop_back();
    // A read that failed (reported) left the object half read: it does not wake up as reloaded.
    if (!read)
        return false;
    CallAwakeAfterLoad(object, kAwakeReadFromFile);
    return true;
}

const SerializedObjectInfo* PersistentManager::FindLoadableEntry(int instanceID, FileObjectIdentifier& identifier,
                                                                 SerializedFile*& file)
{
    file = nullptr;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    file = OpenSerializedStream(identifier.serializedFileIndex).stream;
    const SerializedObjectInfo* object = file != nullptr ? file->FindObject(identifier.pathID) : nullptr;
    if (object == nullptr || object->isDestroyed != 0)
        return nullptr;
    const ClassInfo* info = Object::FindClassInfo(object->classID);
    return info != nullptr && !info->isAbstract ? object : nullptr;
}

bool PersistentManager::IsObjectLoadable(int instanceID)
{
    MainLockScope lock(m_Mutex);
    if (IsLoadingInstanceID(instanceID))
        return true;
    FileObjectIdentifier identifier;
    SerializedFile* file;
    return FindLoadableEntry(instanceID, identifier, file) != nullptr;
}

bool PersistentManager::ReadObjectIfLoadable(int instanceID, Object*& object)
{
    object = nullptr;
    const bool mainThread = CurrentThreadIsMainThread();
    {
        MainLockScope lock(m_Mutex);
        if (!IsLoadingInstanceID(instanceID))
        {
            FileObjectIdentifier identifier;
            SerializedFile* file;
            const SerializedObjectInfo* info = FindLoadableEntry(instanceID, identifier, file);
            if (info == nullptr)
                return false;
            // No loading-thread entry holds the ID, and none can be made while the lock is held:
            // there is nothing to activate. It may have been read or integrated since the caller
            // looked, though, and then it is the one a reference resolves to.
            object = mainThread ? Object::FindLoaded(instanceID) : Object::FindLoadedLocked(instanceID);
            if (object != nullptr)
                return true;
            // The same read as ReadObject's, of the file and table entry just found.
            m_Remapper->PrefetchIdentifier(identifier);
            object = ReadEntryAndAwake(*file, info, identifier.serializedFileIndex, instanceID, mainThread);
            return true;
        }
    }
    // An object a loading thread reads or has read is activated by ReadObject.
    object = ReadObject(instanceID);
    return true;
}

void PersistentManager::DetachObject(int instanceID, bool destroyInFile)
{
    Object* loaded = Object::FindLoadedLocked(instanceID);
    if (loaded != nullptr && !loaded->IsPersistent())
        return;
    PersistentManagerLock lock(*this);
    FileObjectIdentifier identifier;
    if (destroyInFile && m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        if (SerializedFile* file = m_Streams[identifier.serializedFileIndex].stream)
            file->MarkObjectDestroyed(identifier.pathID);
    m_Remapper->RemoveInstanceID(instanceID);
    if (loaded != nullptr)
        loaded->SetIsPersistent(false);
}

// ---------------------------------------------------------------------------------------------
// Loading thread

ThreadLoadedEntry* PersistentManager::CreateThreadLoadedEntry(int instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    void* block = m_EntryPool.Allocate();
    if (block == nullptr)
        return nullptr;
    auto* entry = new (block) ThreadLoadedEntry(instanceID);
    m_ThreadLoadedList.PushBack(entry->node);
    m_ThreadLoadedMap[instanceID] = entry;
    m_ThreadLoadedCount.store(m_ThreadLoadedMap.size(), std::memory_order_release);
    return entry;
}

Object* PersistentManager::ReadIntoNewThreadLoadedEntry(SerializedFile& file, int32_t pathID, int instanceID,
                                                        bool persistent)
{
    ThreadLoadedEntry* entry = CreateThreadLoadedEntry(instanceID);
    if (entry == nullptr)
        return nullptr;
    // The entry shows the object as soon as it exists: a reference back to it from an object
    // its own fields lead to (a cycle, within the batch or across files) must find it. A failed
    // read takes it out of the entry under the integration lock before it is freed, so a user
    // of the entry (UseThreadLoadedObject) is done with it or never gets it.
    struct Published
    {
        PersistentManager* files;
        ThreadLoadedEntry* entry;
    } published{this, entry};
    ObjectCreatedHook created;
    created.userData = &published;
    created.call = [](Object& made, void* userData) {
        static_cast<Published*>(userData)->entry->object.store(&made, std::memory_order_release);
    };
    created.dropped = [](Object&, void* userData) {
        const Published& target = *static_cast<Published*>(userData);
        Mutex::AutoLock integration(target.files->m_IntegrationMutex);
        target.entry->object.store(nullptr, std::memory_order_release);
    };
    Object* object = nullptr;
    ReadSerializedObject(file, pathID, instanceID, kCreateObjectFromLoadingThread, persistent, object, created);
    if (object != nullptr)
        object->AwakeAfterLoadThreaded();
    Mutex::AutoLock integration(m_IntegrationMutex);
    entry->object = object;
    entry->threadAwakeDone = true;
    return object;
}

void PersistentManager::DropLoadingOrLoadedIDs(int* instanceIDs, size_t count)
{
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        for (size_t i = 0; i < count; ++i)
            if (m_ThreadLoadedMap.count(instanceIDs[i]) != 0)
                instanceIDs[i] = 0;
    }
    LockObjectCreation();
    Object::FilterLoadedInstanceIDs(instanceIDs, count);
    UnlockObjectCreation();
}

Object* PersistentManager::ReadObjectThreaded(int instanceID)
{
    MainLockScope lock(m_Mutex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        auto found = m_ThreadLoadedMap.find(instanceID);
        if (found != m_ThreadLoadedMap.end())
            return found->second->object;
    }
    // The main thread may have read it since the caller looked.
    if (Object* loaded = Object::FindLoadedLocked(instanceID))
        return loaded;
    FileObjectIdentifier identifier;
    if (!m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
        return nullptr;
    SerializedFile* file = OpenSerializedStream(identifier.serializedFileIndex).stream;
    if (file == nullptr)
        return nullptr;
    const bool persistent = !m_Remapper->IsInPreallocatedRange(instanceID);
    m_FileStack.push_back(identifier.serializedFileIndex);
    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_CurrentlyLoading.insert(instanceID);
    }
    // Once its entry is done the main thread may activate it at any time: the entry is not
    // looked at again.
    Object* object = ReadIntoNewThreadLoadedEntry(*file, identifier.pathID, instanceID, persistent);
    m_FileStack.pop_back();
    return object;
}

void PersistentManager::LoadObjectsThreaded(const int* instanceIDs, size_t count, LoadProgress* progress)
{
    PersistentManagerLock lock(*this);
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    DropLoadingOrLoadedIDs(ids.data(), ids.size());
    for (int instanceID : ids)
    {
        // A repeated ID, or one read by a nested dereference, is waiting already.
        if (instanceID != 0 && !IsLoadingInstanceID(instanceID))
        {
            FileObjectIdentifier identifier;
            if (m_Remapper->InstanceIDToIdentifier(instanceID, identifier))
            {
                if (SerializedFile* file = OpenSerializedStream(identifier.serializedFileIndex).stream)
                {
                    m_FileStack.push_back(identifier.serializedFileIndex);
                    ReadIntoNewThreadLoadedEntry(*file, identifier.pathID, instanceID, true);
                    m_FileStack.pop_back();
                }
            }
        }
        if (progress != nullptr)
            progress->Step();
    }
    Mutex::AutoLock integration(m_IntegrationMutex);
    m_CurrentlyLoading.clear();
}

int PersistentManager::LoadWholeFileThreaded(std::string_view path, const int32_t* pathIDs, int* outInstanceIDs,
                                             int count, int mode, LoadProgress* progress)
{
    PersistentManagerLock lock(*this);
    const int fileIndex = InsertPathName(path, true);
    if (fileIndex < 0)
        return 1;
    SerializedFile* file = OpenSerializedStream(fileIndex).stream;
    if (file == nullptr)
        return 1;

    std::vector<int32_t> loadable;
    if (count == -1)
    {
        file->CollectLoadableObjects(loadable);
        pathIDs = loadable.data();
        count = static_cast<int>(loadable.size());
        if (progress != nullptr)
            progress->AddTotal(static_cast<float>(count));
    }
    const size_t idCount = count > 0 ? static_cast<size_t>(count) : 0;

    std::vector<int> ids(idCount, 0);
    if (mode == kLoadSceneObjects)
    {
        int32_t largest = 0;
        for (size_t i = 0; i < idCount; ++i)
            largest = std::max(largest, pathIDs[i]);
        if (!m_Remapper->PreallocateRange(fileIndex, largest))
            return 1;
        for (size_t i = 0; i < idCount; ++i)
        {
            if (pathIDs[i] < 0)
                VORTA_ERROR("The serialized file '%s' lists path ID %d, which a scene object cannot have",
                            file->GetSourceName(), pathIDs[i]);
            else if (pathIDs[i] != 0)
                ids[i] = m_Remapper->IdentifierToInstanceID({fileIndex, pathIDs[i]});
        }
        if (outInstanceIDs != nullptr)
            std::copy(ids.begin(), ids.end(), outInstanceIDs);
    }
    else
    {
        for (size_t i = 0; i < idCount; ++i)
            ids[i] = pathIDs[i] != 0 ? m_Remapper->IdentifierToInstanceID({fileIndex, pathIDs[i]}) : 0;
        if (outInstanceIDs != nullptr)
            std::copy(ids.begin(), ids.end(), outInstanceIDs);
        DropLoadingOrLoadedIDs(ids.data(), ids.size());
    }

    m_FileStack.push_back(fileIndex);
    for (size_t i = 0; i < idCount; ++i)
    {
        if (ids[i] != 0 && !IsLoadingInstanceID(ids[i]))
            ReadIntoNewThreadLoadedEntry(*file, pathIDs[i], ids[i], mode == kLoadPersistentObjects);
        if (progress != nullptr)
            progress->Step();
    }
    m_FileStack.pop_back();

    {
        Mutex::AutoLock integration(m_IntegrationMutex);
        m_CurrentlyLoading.clear();
    }
    if (mode == kLoadSceneObjects)
        m_Remapper->ClearPreallocatedRange();
    return 0;
}

void PersistentManager::AllowIntegrationAndWait()
{
    // The awake steps of integration run on the main thread and may take the main lock.
    const int heldDepth = m_Mutex.GetHoldCount();
    for (int i = 0; i < heldDepth; ++i)
        Unlock();
    m_IntegrationAllowed.store(true, std::memory_order_release);
    for (;;)
    {
        bool empty;
        {
            Mutex::AutoLock integration(m_IntegrationMutex);
            empty = m_ThreadLoadedList.IsEmpty();
        }
        if (empty)
            break;
        Thread::Sleep(m_WaitInterval);
    }
    m_IntegrationAllowed.store(false, std::memory_order_release);
    for (int i = 0; i < heldDepth; ++i)
        Lock();
}

void PersistentManager::MoveThreadLoadedObjectsToQueue(AwakeQueue& queue)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    queue.Reserve(m_ThreadLoadedMap.size());
    while (ListNode<ThreadLoadedEntry>* node = m_ThreadLoadedList.First())
    {
        ThreadLoadedEntry* entry = node->GetOwner();
        if (entry->object != nullptr)
            queue.Add(*entry->object);
        UnlinkEntry(*entry);
        entry->~ThreadLoadedEntry();
        m_EntryPool.Deallocate(entry);
    }
}

// ---------------------------------------------------------------------------------------------
// Main thread

void PersistentManager::UnlinkEntry(ThreadLoadedEntry& entry)
{
    m_ThreadLoadedMap.erase(entry.instanceID);
    m_ThreadLoadedCount.store(m_ThreadLoadedMap.size(), std::memory_order_release);
    entry.node.RemoveFromList();
}

Object* PersistentManager::ActivateEntry(ThreadLoadedEntry& entry)
{
    Object* object = entry.object;
    const int instanceID = entry.instanceID;
    entry.~ThreadLoadedEntry();
    m_EntryPool.Deallocate(&entry);
    if (object != nullptr && !Object::InsertIntoInstanceIDMap(object))
    {
        VORTA_ERROR("The object with instance ID %d read on the loading thread is loaded already; the copy is "
                    "discarded",
                    instanceID);
        // The copy has left the map, so no other thread can reach it: destroy it without the
        // integration lock, since its destructor may wait for a thread that needs that lock (a
        // procedural material waits for the worker, which reads image sources under it).
        m_IntegrationMutex.Unlock();
        DestroyObjectNowLocked(object);
        // The caller asked for the ID: it gets the object that holds it, never the copy just freed.
        return Object::FindLoaded(instanceID);
    }
    m_IntegrationMutex.Unlock();
    if (object != nullptr)
        CallAwakeAfterLoad(*object, kAwakeReadThreadedIntegrated);
    return object;
}

void PersistentManager::IntegrateThreadLoadedObjects(double budgetSeconds)
{
    if (!m_IntegrationAllowed.load(std::memory_order_acquire) || !m_IntegrationMutex.TryLock())
        return;
    if (m_ThreadLoadedList.IsEmpty())
    {
        m_IntegrationMutex.Unlock();
        return;
    }
    const double start = m_Clock();
    for (;;)
    {
        ThreadLoadedEntry& entry = *m_ThreadLoadedList.First()->GetOwner();
        if (!entry.threadAwakeDone)
        {
            VORTA_ERROR("Stalling Integration because ThreadAwake for object is not completed");
            m_IntegrationMutex.Unlock();
            return;
        }
        UnlinkEntry(entry);
        ActivateEntry(entry);
        if (!m_IntegrationAllowed.load(std::memory_order_acquire) || !m_IntegrationMutex.TryLock())
            return;
        if (m_ThreadLoadedList.IsEmpty() || m_Clock() - start > budgetSeconds)
        {
            m_IntegrationMutex.Unlock();
            return;
        }
    }
}

void PersistentManager::IntegrateAllThreadLoadedObjects()
{
    AwakeQueue queue(kMemTempAlloc);
    {
        // Under the main lock no loading-thread read is half done.
        PersistentManagerLock lock(*this);
        MoveThreadLoadedObjectsToQueue(queue);
    }
    queue.RegisterAll();
    queue.AwakeAllByInstanceID(kAwakeReadThreadedIntegrated);
}

bool PersistentManager::TryActivateEntry(int instanceID, Object*& object)
{
    m_IntegrationMutex.Lock();
    auto found = m_ThreadLoadedMap.find(instanceID);
    if (found == m_ThreadLoadedMap.end())
    {
        m_IntegrationMutex.Unlock();
        return false;
    }
    ThreadLoadedEntry& entry = *found->second;
    if (!entry.threadAwakeDone)
    {
        VORTA_ERROR("Internal thread activation error. Activating object that has not been fully thread loaded.");
        m_IntegrationMutex.Unlock();
        return true;
    }
    UnlinkEntry(entry);
    object = ActivateEntry(entry);
    return true;
}

Object* PersistentManager::ActivateThreadLoadedObject(int instanceID)
{
    Object* object = nullptr;
    TryActivateThreadLoadedObject(instanceID, object);
    return object;
}

void PersistentManager::AwakeQueuedObjects(AwakeQueue& queue)
{
    queue.AwakeAllByInstanceID(kAwakeReadThreadedIntegrated);
}

bool PersistentManager::HasThreadLoadedObjects()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    return !m_ThreadLoadedList.IsEmpty();
}

Object* PersistentManager::FindThreadLoadedObject(int instanceID)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    auto found = m_ThreadLoadedMap.find(instanceID);
    return found != m_ThreadLoadedMap.end() ? found->second->object.load(std::memory_order_acquire) : nullptr;
}

bool PersistentManager::UseThreadLoadedObject(int instanceID, const std::function<void(Object&)>& use)
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    auto found = m_ThreadLoadedMap.find(instanceID);
    // Until the loading thread is done with the object its fields may still be being read, and
    // a read that fails destroys it.
    Object* object = found != m_ThreadLoadedMap.end() && found->second->threadAwakeDone
                         ? found->second->object.load(std::memory_order_acquire)
                         : nullptr;
    if (object == nullptr)
        return false;
    use(*object);
    return true;
}

bool PersistentManager::IsLoadingInstanceID(int instanceID)
{
    // Entries are made and the loading set is changed only under the main lock: its holder
    // that sees no entry can read the set without the integration lock.
    if (m_Mutex.GetHoldCount() != 0 && m_ThreadLoadedCount.load(std::memory_order_acquire) == 0)
        return m_CurrentlyLoading.count(instanceID) != 0;
    Mutex::AutoLock integration(m_IntegrationMutex);
    return m_ThreadLoadedMap.count(instanceID) != 0 || m_CurrentlyLoading.count(instanceID) != 0;
}

void PersistentManager::DestroyThreadLoadedEntries()
{
    Mutex::AutoLock integration(m_IntegrationMutex);
    while (ListNode<ThreadLoadedEntry>* node = m_ThreadLoadedList.First())
    {
        ThreadLoadedEntry* entry = node->GetOwner();
        // Never registered, so nothing else can reach it.
        if (entry->object != nullptr)
            DestroyObjectNowLocked(entry->object);
        UnlinkEntry(*entry);
        entry->~ThreadLoadedEntry();
        m_EntryPool.Deallocate(entry);
    }
}

// ---------------------------------------------------------------------------------------------

void CreatePersistentManager()
{
    if (s_PersistentManager == nullptr)
        new PathNamePersistentManager(2);
}

PersistentManager& GetPersistentManager()
{
    return *s_PersistentManager;
}

PersistentManager* GetPersistentManagerIfExists()
{
    return s_PersistentManager;
}

void DestroyPersistentManager()
{
    delete s_PersistentManager;
    s_PersistentManager = nullptr;
}
