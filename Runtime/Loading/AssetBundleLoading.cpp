/*
 * Opens bundles from a web stream, an uncompressed file or bytes in memory, and unloads them
 * again. Each way in collects the names of the contained serialized files, checks that they mark a
 * bundle, opens them in the persistent manager and then finds or makes the AssetBundle object that
 * indexes them. The order matters: the index is itself stored in the first file, so the files must
 * be open before it can be read. Unloading goes the other way, dealing with the objects first and
 * closing the files last. The remaining functions load the dependencies of one asset, either at
 * once or through the preload queue.
 */
#include "Runtime/Loading/AssetBundleLoading.h"

#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/LevelCompletion.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/WWWCached.h"

#include <cstdio>
#include <cstring>

namespace
{
// Bytes of the header before the level table. The signature takes 9 of them and the fixed words
// 20, which leaves 14 for the two version strings with their terminators; longer ones make the
// reads fail.
constexpr size_t kBundleHeaderPrefix = 43;

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The first name normally decides. The second is looked at only for streams, where the marked file
// may come after another one.
bool NamesMarkABundle(const std::vector<std::string>& names, bool secondMayMark)
{
    if (names.empty())
        return false;
    const std::string& first = names.front();
    if (StartsWith(first, "BuildPlayer-") || StartsWith(first, "CustomAssetBundle") || StartsWith(first, "CAB"))
        return true;
    return secondMayMark && names.size() >= 2 && StartsWith(names[1], "BuildPlayer-");
}

// Bounded reads over a byte range; every read checks the bytes are there first.
struct ByteCursor
{
    const uint8_t* at;
    const uint8_t* end;

    bool Skip(size_t count)
    {
        // Compares the count with the bytes left instead of advancing first, so no pointer beyond
        // the end is ever formed.
        if (static_cast<size_t>(end - at) < count)
            return false;
        at += count;
        return true;
    }
    bool ReadBigEndian32(uint32_t& value)
    {
        if (end - at < 4)
            return false;
        // The most significant byte comes first: 00 00 01 02 gives 258. The bytes are widened to
        // unsigned before the shift, so a top byte of 0x80 or more does not run into the sign of
        // an int.
        value = (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | uint32_t(at[3]);
        at += 4;
        return true;
    }
    bool ReadCString(std::string& text)
    {
        // The terminator must lie inside the range. Without one the read fails and leaves both the
        // cursor and the text as they were.
        const void* nul = std::memchr(at, 0, static_cast<size_t>(end - at));
        if (nul == nullptr)
            return false;
        const uint8_t* stop = static_cast<const uint8_t*>(nul);
        text.assign(reinterpret_cast<const char*>(at), static_cast<size_t>(stop - at));
        at = stop + 1;
        return true;
    }
};

bool ReadAt(std::FILE* file, uint64_t offset, size_t count, std::vector<uint8_t>& out)
{
    // The buffer is allocated before anything is read, so callers compare the count with the file
    // size first; a corrupt 32-bit size could otherwise ask for almost 4 GB.
    out.resize(count);
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0)
        return false;
    // A short read counts as a failure, so callers never parse a partly filled buffer.
    return std::fread(out.data(), 1, count, file) == count;
}

// Closes the files of the list that were opened, after a later one failed.
void CloseOpenedFiles(PersistentManager& manager, const std::vector<std::string>& names, size_t opened)
{
    // The name at index `opened` is the one that failed, so it is not closed here.
    for (size_t i = 0; i < opened; ++i)
        manager.CloseStreamByPath(names[i]);
}

// Closes the file on all the early returns of ReadUncompressedDirectory.
class FileHandle
{
public:
    explicit FileHandle(const std::string& path) : m_File(std::fopen(path.c_str(), "rb")) {}
    ~FileHandle()
    {
        if (m_File != nullptr)
            std::fclose(m_File);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    std::FILE* Get() const { return m_File; }

private:
    std::FILE* m_File;
};

// The uncompressed file's directory, its offsets made absolute, each file inside the file.
// Null when the header or the directory does not hold together; `logged` says whether that was
// reported.
std::unique_ptr<std::vector<BundleFileEntry>> ReadUncompressedDirectory(const std::string& path, bool& logged)
{
    logged = false;
    FileHandle file(path);
    if (file.Get() == nullptr)
        return nullptr;
    if (fseeko(file.Get(), 0, SEEK_END) != 0)
        return nullptr;
    const off_t end = ftello(file.Get());
    if (end < 0)
        return nullptr;
    const uint64_t fileSize = static_cast<uint64_t>(end);

    std::vector<uint8_t> prefix;
    if (fileSize < kBundleHeaderPrefix || !ReadAt(file.Get(), 0, kBundleHeaderPrefix, prefix))
    {
        VORTA_ERROR("Error while reading asset bundle header!");
        logged = true;
        return nullptr;
    }
    ByteCursor cursor{prefix.data(), prefix.data() + prefix.size()};
    std::string signature;
    if (!cursor.ReadCString(signature) || signature != "VortaRaw")
    {
        // The signature is empty when the prefix holds no terminator. The message then shows the
        // raw prefix, with strnlen keeping it within the 43 bytes read.
        if (signature.empty())
            signature.assign(reinterpret_cast<const char*>(prefix.data()),
                             strnlen(reinterpret_cast<const char*>(prefix.data()), prefix.size()));
        VORTA_ERROR("This asset bundle was not created with UncompressedAssetBundle flag, expected id 'VortaRaw', "
                    "got '%s'",
                    signature.c_str());
        logged = true;
        return nullptr;
    }
    std::string firstVersion, secondVersion;
    uint32_t headerSize = 0, levelCount = 0;
    if (!cursor.Skip(4) || !cursor.ReadCString(firstVersion) || !cursor.ReadCString(secondVersion) || !cursor.Skip(4) ||
        !cursor.ReadBigEndian32(headerSize) || !cursor.Skip(4) || !cursor.ReadBigEndian32(levelCount))
        return nullptr;

    // The header must lie inside the file before it is read, and hold the level table and the
    // two words after it.
    if (headerSize > fileSize || uint64_t(levelCount) * 8 + 8 > headerSize ||
        kBundleHeaderPrefix + uint64_t(levelCount) * 8 + 8 > headerSize)
        return nullptr;
    // The header is read again from byte 0, this time whole, so positions in this buffer equal
    // positions in the file.
    std::vector<uint8_t> header;
    if (!ReadAt(file.Get(), 0, headerSize, header))
        return nullptr;
    // Steps over the level table, 8 bytes a level. With one level the tail starts at byte 51 and
    // the directory size is in bytes 55 to 58, which is why such a header needs at least 59 bytes.
    ByteCursor tail{header.data() + kBundleHeaderPrefix + size_t(levelCount) * 8, header.data() + header.size()};
    uint32_t directorySize = 0;
    if (!tail.Skip(4) || !tail.ReadBigEndian32(directorySize))
        return nullptr;
    // The directory follows the header directly. The sum is made in 64 bits, so two large 32-bit
    // sizes cannot wrap round to a small one.
    if (uint64_t(headerSize) + directorySize > fileSize)
    {
        VORTA_ERROR("Failed to parsed asset bundle header");
        logged = true;
        return nullptr;
    }

    std::vector<uint8_t> directory;
    if (!ReadAt(file.Get(), headerSize, directorySize, directory))
        return nullptr;
    ByteCursor entries{directory.data(), directory.data() + directory.size()};
    uint32_t count = 0;
    bool parsed = entries.ReadBigEndian32(count);
    // Each entry takes at least 9 bytes: a count the directory cannot hold fails before any is made.
    parsed = parsed && uint64_t(count) * 9 <= directory.size();
    // An entry has at least an empty name's terminator and two 4-byte numbers, so a directory of
    // 40 bytes can claim 4 entries at most. The reserve below therefore stays in proportion to the
    // file.
    auto files = std::make_unique<std::vector<BundleFileEntry>>();
    if (parsed)
        files->reserve(count);
    for (uint32_t i = 0; parsed && i < count; ++i)
    {
        BundleFileEntry entry;
        uint32_t offset = 0, size = 0;
        parsed = entries.ReadCString(entry.name) && entries.ReadBigEndian32(offset) && entries.ReadBigEndian32(size);
        // Stored offsets count from the end of the header: offset 100 after a header of 60 bytes
        // is byte 160 of the file. The 64-bit sum keeps a large offset from wrapping before it is
        // checked.
        const uint64_t absolute = uint64_t(offset) + headerSize;
        // Every file lies inside the bundle file, at an offset a serialized file's 32-bit
        // position can name.
        parsed = parsed && absolute + size <= fileSize && absolute <= 0x7FFFFFFFu && size <= 0x7FFFFFFFu;
        // One bad entry rejects the whole directory; the entries gathered so far are dropped with
        // the list.
        if (!parsed)
            break;
        // Both casts to a signed 32-bit number keep the value, since the check above limits it to
        // 0x7FFFFFFF.
        entry.offset = static_cast<int32_t>(absolute);
        entry.size = static_cast<int32_t>(size);
        files->push_back(std::move(entry));
    }
    if (!parsed)
    {
        VORTA_ERROR("Failed to parsed asset bundle header");
        logged = true;
        return nullptr;
    }
    return files;
}

void ReportAlreadyLoaded(const std::string& name, bool withPeriod)
{
    if (withPeriod)
        VORTA_ERROR("The asset bundle '%s' can't be loaded because another asset bundle with the same files are "
                    "already loaded.",
                    name.c_str());
    else
        VORTA_ERROR("The asset bundle '%s' can't be loaded because another asset bundle with the same files are "
                    "already loaded",
                    name.c_str());
}

void ReportWrongVersion(const std::string& name)
{
    VORTA_ERROR("The asset bundle '%s' can't be loaded because it was not built with the right version or build "
                "target.",
                name.c_str());
}

// Under the held lock: the first name of the list already open as a serialized file.
bool AnyFileOpen(PersistentManager& manager, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (manager.IsFileOpen(name))
            return true;
    return false;
}

// The preload manager's lock for a scope: no operation is performed meanwhile.
class PreloadExclusion
{
public:
    PreloadExclusion() { GetPreloadManager().LockIntegration(); }
    ~PreloadExclusion() { GetPreloadManager().UnlockIntegration(); }
    PreloadExclusion(const PreloadExclusion&) = delete;
    PreloadExclusion& operator=(const PreloadExclusion&) = delete;
};

// Bundles are read through the persistent manager; a host without one cannot open them.
bool HasPersistentManager()
{
    if (GetPersistentManagerIfExists() != nullptr)
        return true;
    VORTA_ERROR("Asset bundles cannot be loaded: this player reads no serialized files");
    return false;
}

const AssetInfo* FindAssetInfo(AssetBundle& bundle, std::string_view name, bool hasName)
{
    // Without a name the main asset is meant. With one, the first entry stored under it is taken,
    // whatever its type; null when there is none.
    if (!hasName)
        return &bundle.m_MainAsset;
    AssetBundle::Range range = bundle.GetPathRange(name);
    return range.first != range.second ? &range.first->second : nullptr;
}

// The slice of an asset that still has to be read: empty when the asset is loaded already.
bool PendingPreloadSlice(AssetBundle& bundle, std::string_view name, bool hasName, std::vector<int>& ids)
{
    const AssetInfo* info = FindAssetInfo(bundle, name, hasName);
    // An unknown name and an asset that is already loaded give the same answer, so both callers
    // treat them as nothing to do.
    if (info == nullptr || Object::FindLoaded(info->asset.GetInstanceID()) != nullptr)
        return false;
    if (info->preloadIndex < 0 || info->preloadSize <= 0)
        return false;
    const size_t first = static_cast<size_t>(info->preloadIndex);
    // Clamped to the table as in PreloadAssetInfoRange, but the IDs are collected here and nothing
    // is loaded.
    const size_t end = std::min(bundle.m_PreloadTable.size(), first + static_cast<size_t>(info->preloadSize));
    for (size_t i = first; i < end; ++i)
        ids.push_back(bundle.m_PreloadTable[i].GetInstanceID());
    // Still false when the slice begins beyond the end of the table and no ID was added.
    return !ids.empty();
}
} // namespace

// Expects the files to be open in the persistent manager already. Takes over the file list, while
// the bundle takes its own reference on the stream. Null when there is no persistent manager or
// the checks refuse the bundle.
AssetBundle* CreateAssetBundleForFiles(const std::string& name, const std::string& firstFile,
                                       std::unique_ptr<std::vector<BundleFileEntry>> files, VortaWebStream* stream,
                                       bool performChecks)
{
    if (!HasPersistentManager())
        return nullptr;
    PersistentManager& manager = GetPersistentManager();
    AssetBundle* bundle = nullptr;
    // The index is looked for under local IDs 1 and 2 of the first file. The class is asked for
    // before dereferencing, so an object of another class is not loaded just to be rejected.
    for (int64_t localID : {1, 2})
    {
        if (manager.ClassIDForPathAndLocalID(firstFile, localID) != AssetBundle::kClassID)
            continue;
        bundle = ObjectCast<AssetBundle>(PPtr<Object>(manager.InstanceIDForPathAndLocalID(firstFile, localID)).Deref());
        break;
    }
    // Files without an index still get a bundle, so that they can be tracked and unloaded. Its
    // mark of 0 means that it survives only when the caller skips the checks.
    if (bundle == nullptr)
    {
        bundle = CreateObjectFromCode<AssetBundle>();
        bundle->Reset();
        bundle->AwakeAfterLoad(4);
        bundle->m_RuntimeCompatibility = 0;
    }
    // The sources are attached before the checks, because UnloadAssetBundle takes the names of the
    // files to close from them and refuses a bundle that has none.
    if (files != nullptr)
        bundle->SetUncompressedFiles(std::move(files));
    if (stream != nullptr)
    {
        bundle->SetWebStream(stream);
        // Lets a later CreateAssetBundleFromStream on this stream find the bundle instead of
        // opening the files twice.
        stream->SetAssetBundleInstanceID(bundle->GetInstanceID());
    }
    if (performChecks)
    {
        std::string error;
        if (!CheckAssetBundleCompatibility(*bundle, name, error))
        {
            VORTA_ERROR("%s", error.c_str());
            // Undoes the opening done by the caller and destroys the bundle, so the pointer must
            // not be used after this.
            UnloadAssetBundle(*bundle, true);
            return nullptr;
        }
    }
    return bundle;
}

namespace
{
// Under the persistent manager's lock: refuses the bundle when a file of one of its names is
// open already, else opens the files in order through openOne(manager, index); when one fails,
// those opened before it are closed again. Logs why it refused (after the lock is let go); true
// when every file opened.
template <typename OpenOne>
bool OpenBundleFiles(const std::vector<std::string>& names, const std::string& name, bool fromFile, OpenOne openOne)
{
    PersistentManager& manager = GetPersistentManager();
    // The lock covers both the test and the opening. If it were let go in between, another thread
    // could open a file of the same name after the test had passed.
    manager.Lock();
    if (AnyFileOpen(manager, names))
    {
        manager.Unlock();
        ReportAlreadyLoaded(name, fromFile);
        return false;
    }
    // Counts the files that opened and is also the index of the one being tried. If the second of
    // three fails it stays at 1, so only the first is closed again.
    size_t opened = 0;
    while (opened < names.size() && openOne(manager, opened))
        ++opened;
    const bool all = opened == names.size();
    if (!all)
        CloseOpenedFiles(manager, names, opened);
    manager.Unlock();
    if (!all)
        ReportWrongVersion(name);
    return all;
}
} // namespace

AssetBundle* CreateAssetBundleFromStream(VortaWebStream* stream, const std::string& name, bool performChecks)
{
    if (stream == nullptr || stream->GetFileStream() == nullptr || !HasPersistentManager())
        return nullptr;
    // Without a file stream there is no directory to read, which is why that case has returned
    // already.
    const std::vector<FileStreamEntry> directory = stream->GetFileStream()->GetDirectory();
    // A stream gives one bundle: while the bundle it made can still be reached, that one is
    // returned, and the files are neither opened nor checked again.
    if (!directory.empty() && stream->GetAssetBundleInstanceID() != 0)
        if (auto* made = ObjectCast<AssetBundle>(PPtr<Object>(stream->GetAssetBundleInstanceID()).Deref()))
            return made;

    std::vector<std::string> names;
    for (const FileStreamEntry& entry : directory)
        names.push_back(entry.name);
    if (!NamesMarkABundle(names, true))
    {
        VORTA_ERROR("The vorta3d file is not a valid asset bundle.");
        return nullptr;
    }

    // The names were taken from the directory in order, so an index into one is valid for the
    // other. The lambda borrows the directory, which is fine because it runs before
    // OpenBundleFiles returns.
    const bool opened = OpenBundleFiles(names, name, false,
                                        [&](PersistentManager& manager, size_t index)
                                        {
                                            const FileStreamEntry& entry = directory[index];
                                            // Disk-cached streams keep no blocks; their files are
                                            // read through the download cache.
                                            return entry.blocks != nullptr &&
                                                   manager.OpenStreamMemory(entry.name, entry.blocks, entry.end,
                                                                            entry.start);
                                        });
    if (!opened)
        return nullptr;
    // There is a first name, since NamesMarkABundle turns an empty list away.
    return CreateAssetBundleForFiles(name, names.front(), nullptr, stream, performChecks);
}

AssetBundle* CreateAssetBundleFromFile(const std::string& path)
{
    if (!HasPersistentManager())
        return nullptr;
    bool logged = false;
    std::unique_ptr<std::vector<BundleFileEntry>> files = ReadUncompressedDirectory(path, logged);
    if (files == nullptr)
        return nullptr;
    std::vector<std::string> names;
    for (const BundleFileEntry& entry : *files)
        names.push_back(entry.name);
    // Unlike a stream, an uncompressed file must carry the mark on its first name.
    if (!NamesMarkABundle(names, false))
    {
        VORTA_ERROR("The vorta3d file is not a valid asset bundle.");
        return nullptr;
    }

    // The lambda reads the file list by reference, so the list may be moved into the bundle only
    // after this call. The contained files are all opened from the same path, at their absolute
    // offsets.
    const bool opened = OpenBundleFiles(names, path, true,
                                        [&](PersistentManager& manager, size_t index)
                                        {
                                            const BundleFileEntry& entry = (*files)[index];
                                            return manager.OpenStreamFileAt(entry.name, path,
                                                                            kSerializedFileOptionAlwaysSet,
                                                                            static_cast<size_t>(entry.offset));
                                        });
    if (!opened)
        return nullptr;
    // The names are a separate copy, so the first one stays valid while the list is handed over.
    // The checks cannot be skipped on this way in.
    return CreateAssetBundleForFiles(path, names.front(), std::move(files), nullptr, true);
}

// Can be called repeatedly: it gives null until the download has finished, and afterwards the
// bundle remembered by the stream as long as that exists.
Object* GetWWWAssetBundle(WWW& request)
{
    // A cached download waits for its own bundle.
    if (request.GetType() == WWW::kCachedRequest)
        return static_cast<WWWCached&>(request).GetCachedAssetBundle();
    if (!request.IsDownloadFinished())
        return nullptr;
    // Blocks until the stream's worker has decoded what arrived.
    request.CompleteWebStream();
    // The URL serves as the bundle's name in error messages.
    return CreateAssetBundleFromStream(request.GetWebStream(), request.GetUrl(), true);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // Held until the function returns, so that no preload operation loads from these files while
    // they are being taken down.
    PreloadExclusion exclusion;
    if (!bundle.HasFileSource())
    {
        VORTA_ERROR("Resource file has already been unloaded.");
        return;
    }
    if (!HasPersistentManager())
        return;
    // The names and the bundle's ID are copied first: unloading its files' objects destroys the
    // bundle too (it is one of them), and with it its own list. The stream keeps the memory of the
    // open files until they are closed.
    const std::vector<std::string> names = bundle.GetFileNames();
    // The ID can still be used after the object is gone, unlike the reference passed in.
    const int bundleID = bundle.GetInstanceID();
    VortaWebStream* stream = bundle.GetWebStream();
    // The bundle's destructor gives up its own reference; without this one the stream could go
    // while its files are still open.
    if (stream != nullptr)
        stream->Retain();
    PersistentManager& manager = GetPersistentManager();
    // With the flag set, the objects loaded from the files go too. Without it they stay alive, and
    // the manager forgets the instance IDs it holds for the files.
    for (const std::string& name : names)
    {
        if (unloadAllLoadedObjects)
            UnloadFileObjects(name);
        else
            manager.ForgetFileInstanceIDs(name);
    }
    // Needed when the loaded objects are kept, since the bundle is then still there. It goes by ID
    // because in the other case the bundle may have been destroyed above.
    DestroyObjectByInstanceID(bundleID);
    // Uses the copied names, as the bundle's own list no longer exists. The stream is released
    // after this loop, not before it.
    for (const std::string& name : names)
        manager.CloseStreamByPath(name);
    if (stream != nullptr)
        stream->Release();
}

// Returns a request even for bad data. That one is marked done, has no stream and is not queued,
// so a caller that waits for it is not left hanging.
AssetBundleCreateRequest* AssetBundleCreateRequest::Create(const uint8_t* bytes, size_t length)
{
    auto* request = new AssetBundleCreateRequest();
    WebStreamHeader header;
    // Null bytes are passed as an empty range, whatever the length says.
    const VortaWebStream::ParseResult parsed =
        VortaWebStream::ParseHeader(header, bytes, bytes != nullptr ? bytes + length : nullptr);
    if (parsed != VortaWebStream::kHeaderComplete)
    {
        if (parsed == VortaWebStream::kNotAStream)
            VORTA_ERROR("Error parsing asset bundle");
        else
            VORTA_ERROR("Asset bundle is incomplete");
        request->SetProgress(1.0F);
        request->SetDone();
        return request;
    }
    request->m_Stream = new VortaWebStream(nullptr, 0, 0);
    // This reference belongs to the request and is dropped in its destructor; a bundle made from
    // the stream holds another.
    request->m_Stream->Retain();
    request->m_Stream->GetThread().SetPriority(GetPreloadManager().GetThreadPriority());
    // The data is fed in before the request is queued, because Perform only waits for the decoding
    // and supplies nothing itself.
    request->m_Stream->FeedDownloadedData(bytes, length, 1);
    QueuePreloadOperation(request);
    return request;
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_Stream != nullptr)
        m_Stream->Release();
}

void AssetBundleCreateRequest::Perform()
{
    // Only the wait happens here. The bundle object is made afterwards in IntegrateMainThread,
    // when the decoded files are ready to be opened.
    if (m_Stream != nullptr)
        m_Stream->WaitForDecompression();
}

void AssetBundleCreateRequest::IntegrateMainThread()
{
    if (m_Stream != nullptr)
    {
        m_Stream->UpdateProgress();
        // Bytes from memory have no path or URL, so messages carry a placeholder name. On a stream
        // error, or when no bundle is made, the instance ID is left as it was.
        if (m_Stream->HasError())
            VORTA_ERROR("%s", m_Stream->GetErrorMessage().c_str());
        else if (AssetBundle* bundle = CreateAssetBundleFromStream(m_Stream, "<unknown>", GetPerformChecks()))
            m_AssetBundleInstanceID = bundle->GetInstanceID();
    }
    // Reached on success and failure alike, so the request completes either way; whether a bundle
    // came out shows in the instance ID.
    SetProgress(1.0F);
    SetDone();
}

float AssetBundleCreateRequest::GetProgress()
{
    // A request whose header was rejected has no stream and reports itself as complete.
    if (m_Stream == nullptr)
        return 1.0F;
    m_Stream->UpdateProgress();
    return m_Stream->GetProgress();
}

PreloadLevelOperation* LoadAssetBundleObjectAsync(AssetBundle& bundle, std::string_view name, bool hasName)
{
    std::vector<int> ids;
    // With nothing to read the caller still gets an operation, one that has already finished, and
    // so needs no null check.
    if (!PendingPreloadSlice(bundle, name, hasName, ids))
        return CreateCompletedLevelOperation();
    // The operation is given the IDs of the slice; the asset's own ID is not added separately.
    auto* operation = new PreloadLevelOperation();
    operation->m_LoadType = kLoadObjectsOnly;
    operation->m_PreloadInstanceIDs = std::move(ids);
    QueuePreloadOperation(operation);
    return operation;
}

void PreloadAssetBundleDependencies(AssetBundle& bundle, std::string_view name, bool hasName)
{
    std::vector<int> ids;
    if (!PendingPreloadSlice(bundle, name, hasName, ids))
        return;
    // Loads in table order before returning. The objects are not needed here, only the effect of
    // loading them.
    for (int id : ids)
        PPtr<Object>(id).Deref();
}
