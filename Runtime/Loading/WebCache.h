#pragma once

#include "Runtime/Core/Mutex.h"
#include "Runtime/Core/Thread.h"

#include <atomic>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

// The download cache: downloaded bundles kept on the device, one folder per URL and version, so
// that a later request is served from disk.
//
// Layout under the root (the Library folder joined with "VortaCache"): one folder per cache (the
// one in use is "Shared"), one folder per entry inside it named by GetCachedEntryFolderName, with
// the entry's files and an "__info" file; "Temp" holds one folder per download in progress, with
// a "__lock" file the download holds an exclusive lock on.
//
// Times are seconds since 1970, kept in 64 bits.

constexpr int32_t kMaxCacheExpirationDelay = 12960000; // 150 days
constexpr uint64_t kUnlimitedCacheSpace = 0x7FFFFFFFFFFFFFFFull;
constexpr const char* kSharedCacheName = "Shared";
constexpr const char* kCacheInfoFileName = "__info";
constexpr const char* kCacheLockFileName = "__lock";

int64_t GetCacheTime();

// The root, or "" when the host knows no Library folder (then no cache operation finds a folder).
std::string GetCacheRootFolder();
// The root joined with the name (the root itself for an empty name without create). With create
// the folder and its parents are made, and "" is returned when that fails.
std::string GetCacheFolder(const std::string& name, bool create);
// The SHA-1 (40 lowercase hexadecimal digits) of the URL's last path component cut at its first
// "?", with "@<version>" appended when the version is not 0.
std::string GetCachedEntryFolderName(const std::string& url, int version);
// A new folder "Temp/<32 hexadecimal digits of a fresh UUID>" under the root, or "".
std::string CreateCacheTempFolder();
bool RenamePath(const std::string& from, const std::string& to);

// The entry "__info" of the folder: valid only when its first line is negative; the time from
// line 2; with files, line 3's count and that many names (fewer, or a name that could leave the
// folder, fails).
bool ReadCacheEntryInfo(const std::string& folder, int64_t* time, std::vector<std::string>* files);
// Replaces the entry "__info"; the bytes written, 0 on failure.
size_t WriteCacheEntryInfo(const std::string& folder, const std::vector<std::string>& files, int64_t time);
size_t WriteCacheEntryInfoNow(const std::string& folder, const std::vector<std::string>& files);

struct CacheEntryRecord
{
    std::string path;
    uint32_t size = 0;
    int64_t time = 0;
};

// One open cache: its accounting of space, its entries oldest first, and the scan thread that
// measures it when it is opened.
class WebCache
{
public:
    WebCache() = default;
    ~WebCache();
    WebCache(const WebCache&) = delete;
    WebCache& operator=(const WebCache&) = delete;

    // Sets the path and the expiration (from the cache "__info" when it reads); with the scan,
    // the cache is measured on a thread of its own and is ready once that ends.
    void Open(const std::string& name, bool startScan);

    // Counts a finished entry, read from its "__info" for its time; an entry older than the
    // expiration delay is deleted instead. A record of the same folder is replaced.
    void AddEntry(const std::string& folder, uint32_t size);
    // Evicts entries, oldest first, that are gone or not in use, until that many bytes are free;
    // whether they are.
    bool MakeSpace(uint64_t bytes);
    void TouchEntry(const std::string& folder, int64_t time);
    // Rewrites the cache "__info" when the cache's folder exists; refresh moves the expiration to
    // now plus the delay first.
    void WriteCacheInfo(bool refresh);
    void SetExpirationDelay(int32_t seconds);
    // Stops the scan and deletes the cache's folder; true when it was deleted.
    bool Clean();

    const std::string& GetPath() const { return m_Path; }
    std::string GetFolder() const;
    int64_t GetExpirationTime() const { return m_ExpirationTime.load(); }
    int32_t GetExpirationDelay() const { return m_ExpirationDelay.load(); }
    uint64_t GetBytesUsed() const;
    // The maximum less the bytes used, 0 when the maximum is below them.
    uint64_t GetFreeSpace() const;
    uint64_t GetMaximumAvailableDiskSpace() const { return m_MaximumAvailableDiskSpace.load(); }
    void SetMaximumAvailableDiskSpace(uint64_t bytes) { m_MaximumAvailableDiskSpace.store(bytes); }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    std::vector<CacheEntryRecord> GetEntries() const;

private:
    static uint32_t ScanThread(void* userData);
    void StopScan();
    void WriteCacheInfoLocked(bool refresh);
    void InsertRecord(CacheEntryRecord record);

    std::string m_Path;
    std::atomic<int64_t> m_ExpirationTime{INT32_MAX};
    uint64_t m_BytesUsed = 0;
    std::atomic<uint64_t> m_MaximumAvailableDiskSpace{kUnlimitedCacheSpace};
    std::atomic<int32_t> m_ExpirationDelay{kMaxCacheExpirationDelay};
    Thread m_ScanThread;
    std::atomic<bool> m_ScanStarted{false};
    std::atomic<bool> m_Ready{true};
    mutable Mutex m_Mutex;
    std::list<CacheEntryRecord> m_Entries; // by time, oldest first; equal times in insertion order
};

// The process's caches: the one in use, and whether caching is enabled.
class WebCacheManager
{
public:
    WebCacheManager();
    ~WebCacheManager();

    WebCache& GetActiveCache() { return *m_ActiveCache; }
    void SetActiveCache(const std::string& name, uint64_t maximumAvailableDiskSpace);
    bool IsEnabled() const { return m_Enabled.load(); }
    void SetEnabled(bool enabled) { m_Enabled.store(enabled); }

    // One cache per folder under the root but "Temp", each opened with its scan, built on first
    // use and kept until a cache folder is deleted; a cache whose expiration has passed is
    // deleted instead. The caches are the manager's.
    struct CacheListRecord
    {
        std::string name;
        uint64_t bytesUsed;
        int64_t expirationTime;
    };
    std::vector<CacheListRecord> GetCacheList();
    void FreeCacheList();

private:
    WebCache* m_ActiveCache = nullptr;
    std::atomic<bool> m_Enabled{false};
    Mutex m_CacheListMutex;
    std::vector<WebCache*> m_CacheList;
    bool m_CacheListBuilt = false;
};

// Made on first use (which cleans the temporary folders and opens "Shared" with its scan).
WebCacheManager& GetWebCacheManager();
// Destroys the manager (at shut-down, or when a test moves the root); the next use makes a new one.
void DestroyWebCacheManager();

// The entry folder path of the cache for the name, with create as GetCacheFolder's.
std::string GetCachedEntryPath(const WebCache& cache, const std::string& entryName, bool create);
// Deletes every folder of "Temp" unless it holds a "__lock" file and is in use.
void CleanCacheTempFolder();
// Deletes the named cache folder (a plain folder name: nothing with "/", "\\" or "..") unless it
// is in use, and forgets the cache list; whether it was deleted.
bool DeleteCacheFolder(const std::string& name);
