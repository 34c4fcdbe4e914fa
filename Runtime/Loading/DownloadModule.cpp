/*
 * Presents the download cache and asset bundles to the scripts through two module interfaces, and
 * connects them to the player loop and the web streams. The module objects hold no state of their
 * own: cache calls go to the manager's active cache, and bundle calls to the bundle or request
 * passed in. RegisterDownloadModule hands out the objects' addresses and the functions, and the
 * rest of the code here is reached through those.
 */
#include "Runtime/Loading/DownloadModule.h"

#include "Runtime/Core/DeviceServices.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/AssetBundleLoading.h"
#include "Runtime/Loading/DiskCacheFileStream.h"
#include "Runtime/Loading/IAssetBundleModule.h"
#include "Runtime/Loading/IWebCacheModule.h"
#include "Runtime/Loading/LevelLoading.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/WWW.h"
#include "Runtime/Loading/WWWCached.h"
#include "Runtime/Loading/WebCache.h"

namespace
{
// The scripts' view of the download cache: the active cache of the process's manager.
class WebCacheModule : public IWebCacheModule
{
public:
    bool CleanCache() override { return Active().Clean(); }
    bool CleanNamedCache(const std::string& name) override
    {
        GetWebCacheManager();
        return DeleteCacheFolder(name);
    }
    bool IsVersionCached(const std::string& url, int version) override
    {
        // A version counts as cached when its entry's info can be read; the file names are needed
        // only for the call.
        std::vector<std::string> files;
        return ReadCacheEntryInfo(EntryFolder(url, version), nullptr, &files);
    }
    bool MarkAsUsed(const std::string& url, int version) override
    {
        const std::string folder = EntryFolder(url, version);
        std::vector<std::string> files;
        // An entry without readable info is left alone, so marking a version that was never cached
        // does not create one.
        if (!ReadCacheEntryInfo(folder, nullptr, &files))
            return false;
        // One time value goes to both the entry's info on disk and the active cache's record, so
        // the two agree on the last use. The file list just read is written back with it, as the
        // info is rewritten with both.
        const int64_t now = GetCacheTime();
        WriteCacheEntryInfo(folder, files, now);
        Active().TouchEntry(folder, now);
        return true;
    }
    void SetNoBackupFlag(const std::string& url, int version, bool excluded) override
    {
        const std::string folder = EntryFolder(url, version);
        std::vector<std::string> files;
        if (!ReadCacheEntryInfo(folder, nullptr, &files))
            return;
        // The flag is set file by file on absolute paths, and only for the names the entry's info
        // lists.
        for (const std::string& name : files)
        {
            const std::string path = PathToAbsolutePath(JoinPathComponents(folder, name));
            if (excluded)
                GetPlatformDevice().ExcludeFromBackup(path);
            else
                GetPlatformDevice().IncludeInBackup(path);
        }
    }
    std::vector<CacheRecord> GetCaches() override
    {
        std::vector<CacheRecord> records;
        for (const WebCacheManager::CacheListRecord& cache : GetWebCacheManager().GetCacheList())
        {
            CacheRecord record;
            record.name = cache.name;
            record.bytesUsed = static_cast<int64_t>(cache.bytesUsed);
            record.expirationTime = static_cast<int32_t>(cache.expirationTime);
            records.push_back(record);
        }
        return records;
    }
    int64_t GetBytesUsed() override { return static_cast<int64_t>(Active().GetBytesUsed()); }
    int64_t GetMaximumSize() override { return static_cast<int64_t>(Active().GetMaximumAvailableDiskSpace()); }
    void SetMaximumSize(int64_t bytes) override { Active().SetMaximumAvailableDiskSpace(static_cast<uint64_t>(bytes)); }
    int32_t GetExpirationDelay() override { return Active().GetExpirationDelay(); }
    void SetExpirationDelay(int32_t seconds) override { Active().SetExpirationDelay(seconds); }
    bool GetEnabled() override { return GetWebCacheManager().IsEnabled(); }
    void SetEnabled(bool enabled) override { GetWebCacheManager().SetEnabled(enabled); }
    bool IsReady() override { return Active().IsReady(); }

private:
    // Looked up on every call rather than kept, so a change of the active cache takes effect with
    // the next call.
    static WebCache& Active() { return GetWebCacheManager().GetActiveCache(); }
    static std::string EntryFolder(const std::string& url, int version)
    {
        // Built from the URL and version in the same way as the path DiskCacheWriter::Commit moves
        // its folder to, which is how a committed entry is found again. Changing one without the
        // other would make cached versions look absent.
        return GetCachedEntryPath(Active(), GetCachedEntryFolderName(url, version), false);
    }
};

// Registration hands out this object's address, so it has static storage and lasts until the
// process exits.
WebCacheModule s_WebCacheModule;

// The scripts' view of asset bundles. The bindings hand in only objects of the bundle class.
class AssetBundleModule : public IAssetBundleModule
{
public:
    PreloadManagerOperation* CreateFromMemory(const uint8_t* bytes, size_t count) override
    {
        return AssetBundleCreateRequest::Create(bytes, count);
    }
    int GetCreatedBundle(PreloadManagerOperation& request) override
    {
        // The cast is unchecked: the request must be one that CreateFromMemory returned. LoadAsync
        // returns the same base type, and its requests must not be passed here.
        return static_cast<AssetBundleCreateRequest&>(request).GetAssetBundleInstanceID();
    }
    void DisableCompatibilityChecks(PreloadManagerOperation& request) override
    {
        static_cast<AssetBundleCreateRequest&>(request).DisableCompatibilityChecks();
    }
    Object* CreateFromFile(const std::string& path) override { return CreateAssetBundleFromFile(path); }
    Object* GetMainAsset(Object& bundle) override { return LoadMainObjectFromAssetBundle(Bundle(bundle)); }
    bool Contains(Object& bundle, const std::string& lowerName) override
    {
        // The name is looked up as given, so lowering its case is the caller's part. Equal ends
        // mean an empty range, that is, no asset of that name.
        AssetBundle::Range range = Bundle(bundle).GetPathRange(lowerName);
        return range.first != range.second;
    }
    Object* Load(Object& bundle, const std::string& lowerName, const AssetTypeFilter& type) override
    {
        return LoadNamedObjectFromAssetBundle(Bundle(bundle), lowerName, type);
    }
    PreloadManagerOperation* LoadAsync(Object& bundle, const std::string& lowerName) override
    {
        return LoadAssetBundleObjectAsync(Bundle(bundle), lowerName, true);
    }
    std::vector<Object*> LoadAll(Object& bundle, const AssetTypeFilter& type) override
    {
        std::vector<Object*> objects;
        LoadAllFromAssetBundle(Bundle(bundle), type, objects);
        return objects;
    }
    void Unload(Object& bundle, bool unloadAllLoadedObjects) override
    {
        UnloadAssetBundle(Bundle(bundle), unloadAllLoadedObjects);
    }

private:
    // An unchecked downcast that rests on the bindings' promise above; an object of another class
    // would be undefined behaviour.
    static AssetBundle& Bundle(Object& object) { return static_cast<AssetBundle&>(object); }
};

AssetBundleModule s_AssetBundleModule;
} // namespace

namespace
{
// Web requests first, so that bytes that arrived this frame reach their streams' progress.
void UpdateRequestsAndWebStreams()
{
    PerformWWWTransfers(0);
    UpdateWebStreams();
}
} // namespace

void RegisterDownloadModule()
{
    // This is a single slot, so the assignment replaces a step set earlier. The combined function
    // is installed, and not UpdateWebStreams alone, to keep the transfers ahead of the streams
    // within a frame.
    GetPlayerLoopSubsystemCalls().updateWebStreams = &UpdateRequestsAndWebStreams;
    SetDiskCacheFileStreamFactory(&CreateDiskCacheFileStream);
    SetIWebCacheModule(&s_WebCacheModule);
    SetIAssetBundleModule(&s_AssetBundleModule);
    SetWWWAssetBundleFunction(&GetWWWAssetBundle);
    SetWWWCachedFunction(&CreateWWWCached);
}
