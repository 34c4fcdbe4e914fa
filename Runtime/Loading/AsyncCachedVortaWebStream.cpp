#include "Runtime/Loading/AsyncCachedVortaWebStream.h"

#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StreamHashes.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Loading/WebCache.h"

#include <cstdio>
#include <vector>

namespace
{
constexpr size_t kCachedCRCBlockSize = 65536;
} // namespace

AsyncCachedVortaWebStream::AsyncCachedVortaWebStream(const std::string& url, int version, uint32_t expectedCRC)
    : m_URL(url), m_Version(version), m_ExpectedCRC(expectedCRC)
{
}

AsyncCachedVortaWebStream::~AsyncCachedVortaWebStream()
{
    // A bundle made on the loading thread that never reached the main thread has no instance ID,
    // and the files it opened for it have no bundle to close them.
    if (m_MadeBundle != nullptr)
        Object::DeleteWithLabel(m_MadeBundle);
    if (m_CachedFiles != nullptr)
        if (PersistentManager* manager = GetPersistentManagerIfExists())
            for (const std::string& name : m_CachedFiles->names)
                manager->CloseStreamByPath(name);
}

void AsyncCachedVortaWebStream::Perform()
{
    LoadCachedAssetBundle();
    SetProgress(1.0F);
}

bool AsyncCachedVortaWebStream::CheckCRC(const std::string& folder, const std::vector<std::string>& files)
{
    std::vector<uint8_t> block(kCachedCRCBlockSize);
    uint32_t crc = CRC32Begin();
    for (const std::string& name : files)
    {
        std::FILE* file = std::fopen(JoinPathComponents(folder, name).c_str(), "rb");
        if (file == nullptr)
            continue;
        size_t read = 0;
        while ((read = std::fread(block.data(), 1, block.size(), file)) > 0)
            crc = CRC32Update(crc, block.data(), read);
        std::fclose(file);
    }
    crc = CRC32End(crc);
    if (crc == m_ExpectedCRC)
        return true;
    DeleteFileOrDirectory(folder);
    m_Error = FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load cached AssetBundle",
                           static_cast<unsigned long>(m_ExpectedCRC), static_cast<unsigned long>(crc));
    return false;
}

bool AsyncCachedVortaWebStream::OpenFiles(const std::string& folder, const std::vector<std::string>& files)
{
    PersistentManager& manager = GetPersistentManager();
    PersistentManagerLock lock(manager);
    size_t opened = 0;
    for (const std::string& name : files)
    {
        if (manager.IsFileOpen(name))
        {
            m_Error = "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
                      "AssetBundle.";
            m_DuplicateFile = true;
            break;
        }
        const std::string path = JoinPathComponents(folder, name);
        if (!manager.OpenStreamFileAt(name, path, kSerializedFileOptionAlwaysSet, 0))
        {
            m_Error = "Cannot load cached AssetBundle.";
            break;
        }
        ++opened;
        // Not fatal: without it the entry only looks unused to the cache's eviction.
        m_CachedFiles->HoldSharedLock(path);
    }
    if (opened == files.size())
        return true;
    for (size_t i = 0; i < opened; ++i)
        manager.CloseStreamByPath(files[i]);
    m_CachedFiles.reset();
    return false;
}

void AsyncCachedVortaWebStream::LoadCachedAssetBundle()
{
    WebCache& cache = GetWebCacheManager().GetActiveCache();
    const std::string folder = GetCachedEntryPath(cache, GetCachedEntryFolderName(m_URL, m_Version), false);
    if (folder.empty() || GetCacheRootFolder().empty())
    {
        m_Error = "Cannot find cache folder for " + m_URL;
        return;
    }
    std::vector<std::string> files;
    if (!ReadCacheEntryInfo(folder, nullptr, &files) || files.empty())
    {
        m_Error = "Could not read __info file.";
        return;
    }
    const int64_t now = GetCacheTime();
    WriteCacheEntryInfo(folder, files, now);
    cache.TouchEntry(folder, now);
    if (m_ExpectedCRC != 0 && !CheckCRC(folder, files))
        return;
    if (GetPersistentManagerIfExists() == nullptr)
    {
        m_Error = "Cannot load cached AssetBundle.";
        return;
    }
    m_CachedFiles = std::make_unique<AssetBundleCachedFiles>();
    m_CachedFiles->version = m_Version;
    m_CachedFiles->names = files;
    if (!OpenFiles(folder, files))
        return;

    PersistentManager& manager = GetPersistentManager();
    const std::string& first = files.front();
    int64_t localID = 1;
    if (manager.ClassIDForPathAndLocalID(first, 1) == PreloadData::kClassID)
        localID = 2;
    if (manager.ClassIDForPathAndLocalID(first, localID) == AssetBundle::kClassID)
    {
        m_LoadedBundleID = manager.InstanceIDForPathAndLocalID(first, localID);
        if (ObjectCast<AssetBundle>(Object::FindOrLoadThreadSafe(m_LoadedBundleID)) != nullptr)
            return;
        m_LoadedBundleID = 0;
    }
    m_MadeBundle = NewObject<AssetBundle>(kMemBaseObject, kCreateObjectDefault);
    m_MadeBundle->Reset();
    m_MadeBundle->AwakeAfterLoadThreaded();
    m_MadeBundle->m_RuntimeCompatibility = 0;
}

void AsyncCachedVortaWebStream::IntegrateMainThread()
{
    if (PersistentManager* manager = GetPersistentManagerIfExists())
        manager->IntegrateAllThreadLoadedObjects();
    AssetBundle* bundle = nullptr;
    if (m_MadeBundle != nullptr)
    {
        bundle = m_MadeBundle;
        m_MadeBundle = nullptr;
        Object::AssignNewRuntimeInstanceID(bundle);
        bundle->AwakeAfterLoad(2);
    }
    else if (m_LoadedBundleID != 0)
        bundle = ObjectCast<AssetBundle>(PPtr<Object>(m_LoadedBundleID).Deref());
    if (bundle != nullptr && m_CachedFiles != nullptr)
    {
        bundle->SetCachedFiles(std::move(m_CachedFiles));
        m_AssetBundleInstanceID = bundle->GetInstanceID();
    }
    else if (m_CachedFiles != nullptr && m_Error.empty())
    {
        // The files opened, but their bundle object did not load: they are closed again.
        for (const std::string& name : m_CachedFiles->names)
            GetPersistentManager().CloseStreamByPath(name);
        m_CachedFiles.reset();
        m_Error = "Cannot load cached AssetBundle.";
    }
    SetDone();
}

AsyncCachedVortaWebStream* LoadCachedAssetBundleAsync(const std::string& url, int version, uint32_t expectedCRC)
{
    auto* operation = new AsyncCachedVortaWebStream(url, version, expectedCRC);
    QueuePreloadOperation(operation);
    return operation;
}
