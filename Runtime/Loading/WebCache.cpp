#include "Runtime/Loading/WebCache.h"

#include "Runtime/Core/File.h"
#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/FileUtilities.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Core/HostServices.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/PathNameUtility.h"
#include "Runtime/Core/StartupShutdownCallbacks.h"
#include "Runtime/Core/StreamHashes.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

namespace
{
constexpr const char* kTempFolderName = "Temp";
constexpr const char* kCacheRootName = "VortaCache";

// The file split on "\n" with the empty lines dropped; false when it cannot be read.
bool ReadInfoLines(const std::string& path, std::vector<std::string>& lines)
{
    if (!FileExists(path))
        return false;
    TempString contents;
    if (!ReadWholeFile(contents, path))
        return false;
    const char* at = contents.c_str();
    const char* end = at + contents.size();
    while (at < end)
    {
        const char* newline = static_cast<const char*>(memchr(at, '\n', static_cast<size_t>(end - at)));
        const char* lineEnd = newline != nullptr ? newline : end;
        if (lineEnd > at)
            lines.emplace_back(at, lineEnd);
        at = lineEnd + 1;
    }
    return true;
}

// The whole line as a decimal number.
bool ParseSigned(const std::string& line, int64_t& value)
{
    if (line.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long parsed = strtoll(line.c_str(), &end, 10);
    if (errno != 0 || end != line.c_str() + line.size())
        return false;
    value = parsed;
    return true;
}

bool ParseUnsigned(const std::string& line, uint64_t& value)
{
    if (line.empty() || line[0] == '-')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long parsed = strtoull(line.c_str(), &end, 10);
    if (errno != 0 || end != line.c_str() + line.size())
        return false;
    value = parsed;
    return true;
}

// The sum of the sizes of every file below the folder.
uint64_t MeasureFolder(const std::string& folder)
{
    std::set<std::string> entries;
    ListDirectoryEntries(folder, entries);
    uint64_t total = 0;
    for (const std::string& entry : entries)
        total += DirectoryExists(entry) ? MeasureFolder(entry) : static_cast<uint64_t>(FileSizeAtPath(entry));
    return total;
}

Mutex s_ManagerMutex;
std::atomic<WebCacheManager*> s_Manager{nullptr};

StartupShutdownRegistration s_ManagerRegistration(nullptr, DestroyWebCacheManager, 0);
} // namespace

int64_t GetCacheTime() { return static_cast<int64_t>(time(nullptr)); }

std::string GetCacheRootFolder()
{
    const std::string library = HostLibraryFolder();
    return library.empty() ? std::string() : JoinPathComponents(library, kCacheRootName);
}

std::string GetCacheFolder(const std::string& name, bool create)
{
    const std::string root = GetCacheRootFolder();
    if (root.empty())
        return std::string();
    std::string folder = JoinPathComponents(root, name);
    if (create && !CreateDirectoryRecursive(folder))
        return std::string();
    return folder;
}

std::string GetCachedEntryFolderName(const std::string& url, int version)
{
    std::string name = LastPathComponent(url);
    const size_t query = name.find('?');
    if (query != std::string::npos)
        name.resize(query);
    if (version != 0)
    {
        char suffix[16];
        snprintf(suffix, sizeof suffix, "@%d", version);
        name += suffix;
    }
    return ComputeSHA1Hex(reinterpret_cast<const uint8_t*>(name.data()), name.size());
}

std::string GetCachedEntryPath(const WebCache& cache, const std::string& entryName, bool create)
{
    return GetCacheFolder(JoinPathComponents(cache.GetPath(), entryName), create);
}

std::string CreateCacheTempFolder()
{
    const std::string temp = GetCacheFolder(kTempFolderName, true);
    unsigned char bytes[16];
    if (temp.empty() || !GenerateGUID(bytes))
        return std::string();
    char digits[33];
    for (int i = 0; i < 16; ++i)
        snprintf(digits + 2 * i, 3, "%02x", bytes[i]);
    const std::string folder = JoinPathComponents(temp, digits);
    if (DirectoryExists(folder) || !CreateDirectoryAtPath(folder))
        return std::string();
    return folder;
}

bool RenamePath(const std::string& from, const std::string& to)
{
    return rename(PathToAbsolutePath(from).c_str(), PathToAbsolutePath(to).c_str()) == 0;
}

bool ReadCacheEntryInfo(const std::string& folder, int64_t* time, std::vector<std::string>* files)
{
    std::vector<std::string> lines;
    int64_t marker = 0;
    if (folder.empty() || !ReadInfoLines(JoinPathComponents(folder, kCacheInfoFileName), lines) || lines.empty() ||
        !ParseSigned(lines[0], marker) || marker >= 0)
        return false;
    int64_t lastUse = 0;
    if (lines.size() < 2 || !ParseSigned(lines[1], lastUse))
        return false;
    if (files != nullptr)
    {
        uint64_t count = 0;
        // The count is the file's word: it must be covered by the lines there before any is kept.
        if (lines.size() < 3 || !ParseUnsigned(lines[2], count) || count > lines.size() - 3)
            return false;
        std::vector<std::string> names(lines.begin() + 3, lines.begin() + 3 + static_cast<ptrdiff_t>(count));
        for (const std::string& name : names)
            if (!IsSafeFileStreamEntryName(name))
                return false;
        *files = std::move(names);
    }
    if (time != nullptr)
        *time = lastUse;
    return true;
}

size_t WriteCacheEntryInfo(const std::string& folder, const std::vector<std::string>& files, int64_t time)
{
    if (folder.empty())
        return 0;
    char head[64];
    snprintf(head, sizeof head, "-1\n%" PRId64 "\n%zu\n", time, files.size());
    std::string text = head;
    for (const std::string& name : files)
        text += name + "\n";
    if (!WriteWholeFile(text.data(), text.size(), JoinPathComponents(folder, kCacheInfoFileName)))
        return 0;
    return text.size();
}

size_t WriteCacheEntryInfoNow(const std::string& folder, const std::vector<std::string>& files)
{
    return WriteCacheEntryInfo(folder, files, GetCacheTime());
}

// ---------------------------------------------------------------------------------------------
// WebCache

WebCache::~WebCache() { StopScan(); }

std::string WebCache::GetFolder() const { return GetCacheFolder(m_Path, false); }

void WebCache::Open(const std::string& name, bool startScan)
{
    StopScan();
    m_Path = name;
    m_ExpirationTime.store(GetCacheTime() + m_ExpirationDelay.load());
    std::vector<std::string> lines;
    uint64_t expiration = 0;
    const std::string folder = GetFolder();
    if (!folder.empty() && ReadInfoLines(JoinPathComponents(folder, kCacheInfoFileName), lines) && !lines.empty() &&
        ParseUnsigned(lines[0], expiration) && expiration <= static_cast<uint64_t>(INT64_MAX))
        m_ExpirationTime.store(static_cast<int64_t>(expiration));
    if (!startScan)
    {
        m_Ready.store(true, std::memory_order_release);
        return;
    }
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Ready.store(false, std::memory_order_release);
        m_BytesUsed = 0;
        m_Entries.clear();
    }
    m_ScanThread.SetName("Cache scan");
    if (m_ScanThread.Run(&WebCache::ScanThread, this))
        m_ScanStarted.store(true);
    else
        m_Ready.store(true, std::memory_order_release);
}

uint32_t WebCache::ScanThread(void* userData)
{
    WebCache& cache = *static_cast<WebCache*>(userData);
    std::set<std::string> folders;
    const std::string root = cache.GetFolder();
    if (!root.empty())
        ListDirectoryEntries(root, folders);
    for (const std::string& folder : folders)
    {
        if (cache.m_ScanThread.IsQuitSignaled())
            break;
        if (!DirectoryExists(folder))
            continue;
        const uint64_t size = MeasureFolder(folder);
        cache.AddEntry(folder, static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX)));
    }
    Mutex::AutoLock lock(cache.m_Mutex);
    cache.WriteCacheInfoLocked(false);
    cache.m_Ready.store(true, std::memory_order_release);
    return 0;
}

void WebCache::StopScan()
{
    if (m_ScanStarted.exchange(false))
        m_ScanThread.StopAndJoin(true);
}

void WebCache::InsertRecord(CacheEntryRecord record)
{
    auto at = m_Entries.begin();
    while (at != m_Entries.end() && at->time <= record.time)
        ++at;
    m_Entries.insert(at, std::move(record));
}

void WebCache::AddEntry(const std::string& folder, uint32_t size)
{
    int64_t time = 0;
    if (!ReadCacheEntryInfo(folder, &time, nullptr))
        time = 0;
    if (time > 0 && time < GetCacheTime() - m_ExpirationDelay.load())
    {
        DeleteFileOrDirectory(folder);
        return;
    }
    Mutex::AutoLock lock(m_Mutex);
    // An entry committed over an older one of the same URL and version takes its place: the old
    // record would otherwise count its bytes twice and, being older, evict the new entry early.
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->path == folder)
        {
            m_BytesUsed -= std::min<uint64_t>(it->size, m_BytesUsed);
            m_Entries.erase(it);
            break;
        }
    m_BytesUsed += size;
    InsertRecord(CacheEntryRecord{folder, size, time});
}

bool WebCache::MakeSpace(uint64_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    const uint64_t maximum = m_MaximumAvailableDiskSpace.load();
    auto freeSpace = [&]() { return maximum > m_BytesUsed ? maximum - m_BytesUsed : 0; };
    for (auto it = m_Entries.begin(); it != m_Entries.end() && freeSpace() < bytes;)
    {
        const bool gone = !DirectoryExists(it->path);
        if (gone || (!IsPathInUse(it->path) && DeleteFileOrDirectory(it->path)))
        {
            m_BytesUsed -= std::min<uint64_t>(it->size, m_BytesUsed);
            it = m_Entries.erase(it);
        }
        else
            ++it;
    }
    return freeSpace() >= bytes;
}

void WebCache::TouchEntry(const std::string& folder, int64_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->path == folder)
        {
            CacheEntryRecord record = std::move(*it);
            m_Entries.erase(it);
            record.time = time;
            InsertRecord(std::move(record));
            return;
        }
}

void WebCache::WriteCacheInfo(bool refresh)
{
    Mutex::AutoLock lock(m_Mutex);
    WriteCacheInfoLocked(refresh);
}

void WebCache::WriteCacheInfoLocked(bool refresh)
{
    const std::string folder = GetFolder();
    if (folder.empty() || !DirectoryExists(folder))
        return;
    if (refresh)
        m_ExpirationTime.store(GetCacheTime() + m_ExpirationDelay.load());
    const int64_t oldest = m_Entries.empty() ? 0 : m_Entries.front().time;
    char text[96];
    const int length = snprintf(text, sizeof text, "%llu\n%d\n%llu\n",
                                static_cast<unsigned long long>(m_ExpirationTime.load()), 1,
                                static_cast<unsigned long long>(oldest));
    WriteWholeFile(text, static_cast<size_t>(length), JoinPathComponents(folder, kCacheInfoFileName));
}

void WebCache::SetExpirationDelay(int32_t seconds)
{
    if (seconds > kMaxCacheExpirationDelay)
    {
        VORTA_ERROR("Cache expiration may not be higher then %d", kMaxCacheExpirationDelay);
        seconds = kMaxCacheExpirationDelay;
    }
    m_ExpirationDelay.store(seconds);
    WriteCacheInfo(true);
}

bool WebCache::Clean()
{
    if (!IsReady())
        StopScan();
    Mutex::AutoLock lock(m_Mutex);
    if (!DeleteCacheFolder(m_Path))
        return false;
    m_BytesUsed = 0;
    m_Entries.clear();
    return true;
}

uint64_t WebCache::GetBytesUsed() const
{
    Mutex::AutoLock lock(m_Mutex);
    return m_BytesUsed;
}

uint64_t WebCache::GetFreeSpace() const
{
    const uint64_t maximum = m_MaximumAvailableDiskSpace.load();
    const uint64_t used = GetBytesUsed();
    return maximum > used ? maximum - used : 0;
}

std::vector<CacheEntryRecord> WebCache::GetEntries() const
{
    Mutex::AutoLock lock(m_Mutex);
    return std::vector<CacheEntryRecord>(m_Entries.begin(), m_Entries.end());
}

// ---------------------------------------------------------------------------------------------
// WebCacheManager

WebCacheManager::WebCacheManager()
{
    SetActiveCache(kSharedCacheName, kUnlimitedCacheSpace);
    CleanCacheTempFolder();
    m_Enabled.store(true);
}

WebCacheManager::~WebCacheManager()
{
    FreeCacheList();
    delete m_ActiveCache;
}

std::vector<WebCacheManager::CacheListRecord> WebCacheManager::GetCacheList()
{
    Mutex::AutoLock lock(m_CacheListMutex);
    if (!m_CacheListBuilt)
    {
        m_CacheListBuilt = true;
        std::set<std::string> folders;
        const std::string root = GetCacheRootFolder();
        if (!root.empty())
            ListDirectoryEntries(root, folders);
        for (const std::string& folder : folders)
        {
            const std::string name = LastPathComponent(folder);
            if (name == kTempFolderName || !DirectoryExists(folder))
                continue;
            WebCache* cache = new WebCache();
            cache->Open(name, true);
            if (cache->GetExpirationTime() < GetCacheTime())
            {
                delete cache;
                DeleteFileOrDirectory(folder);
                continue;
            }
            m_CacheList.push_back(cache);
        }
    }
    std::vector<CacheListRecord> records;
    for (const WebCache* cache : m_CacheList)
        records.push_back(CacheListRecord{cache->GetPath(), cache->GetBytesUsed(), cache->GetExpirationTime()});
    return records;
}

void WebCacheManager::FreeCacheList()
{
    Mutex::AutoLock lock(m_CacheListMutex);
    for (WebCache* cache : m_CacheList)
        delete cache;
    m_CacheList.clear();
    m_CacheListBuilt = false;
}

void WebCacheManager::SetActiveCache(const std::string& name, uint64_t maximumAvailableDiskSpace)
{
    delete m_ActiveCache;
    m_ActiveCache = new WebCache();
    m_ActiveCache->SetMaximumAvailableDiskSpace(maximumAvailableDiskSpace);
    m_ActiveCache->Open(name, false);
    m_ActiveCache->WriteCacheInfo(true);
    m_ActiveCache->Open(name, true);
}

WebCacheManager& GetWebCacheManager()
{
    WebCacheManager* manager = s_Manager.load(std::memory_order_acquire);
    if (manager != nullptr)
        return *manager;
    Mutex::AutoLock lock(s_ManagerMutex);
    manager = s_Manager.load(std::memory_order_relaxed);
    if (manager == nullptr)
    {
        manager = new WebCacheManager();
        s_Manager.store(manager, std::memory_order_release);
    }
    return *manager;
}

void DestroyWebCacheManager()
{
    Mutex::AutoLock lock(s_ManagerMutex);
    delete s_Manager.exchange(nullptr);
}

void CleanCacheTempFolder()
{
    const std::string temp = GetCacheFolder(kTempFolderName, false);
    std::set<std::string> folders;
    if (temp.empty() || !ListDirectoryEntries(temp, folders))
        return;
    for (const std::string& folder : folders)
    {
        if (!DirectoryExists(folder))
            continue;
        if (FileExists(JoinPathComponents(folder, kCacheLockFileName)) && IsPathInUse(folder))
            continue;
        DeleteFileOrDirectory(folder);
    }
}

bool DeleteCacheFolder(const std::string& name)
{
    // The name may come from a script: it names a folder of the root, nothing above or below it.
    const std::string folder = GetCacheFolder(name, false);
    if (folder.empty() || !IsSafeFileStreamEntryName(name) || !DirectoryExists(folder) || IsPathInUse(folder))
        return false;
    if (WebCacheManager* manager = s_Manager.load(std::memory_order_acquire))
        manager->FreeCacheList();
    return DeleteFileOrDirectory(folder);
}
