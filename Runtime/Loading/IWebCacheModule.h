#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the script bindings ask of the disk cache of downloaded bundles. The download module
// publishes one object through the holder below in its initialiser and clears it in its
// cleanup; while the holder is null the bindings report that the module is missing.
class IWebCacheModule
{
public:
    struct CacheRecord
    {
        std::string name;
        int64_t bytesUsed = 0;
        int32_t expirationTime = 0;
    };

    virtual ~IWebCacheModule() = default;

    // Waits for the cache's worker to be ready, then deletes the active cache's folder; on
    // success its byte count and entry list are emptied.
    virtual bool CleanCache() = 0;
    virtual bool CleanNamedCache(const std::string& name) = 0;
    // Whether that version of the URL is in the active cache and holds files.
    virtual bool IsVersionCached(const std::string& url, int version) = 0;
    // Stamps a cached version and the cache's entry with the current time.
    virtual bool MarkAsUsed(const std::string& url, int version) = 0;
    // Sets or clears the do-not-back-up mark on every file of a cached version.
    virtual void SetNoBackupFlag(const std::string& url, int version, bool excluded) = 0;
    // One record per cache of the manager, in its order.
    virtual std::vector<CacheRecord> GetCaches() = 0;
    virtual int64_t GetBytesUsed() = 0;
    virtual int64_t GetMaximumSize() = 0;
    virtual void SetMaximumSize(int64_t bytes) = 0;
    virtual int32_t GetExpirationDelay() = 0;
    virtual void SetExpirationDelay(int32_t seconds) = 0;
    virtual bool GetEnabled() = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsReady() = 0;
};

// Null until the download module's initialiser runs and after its cleanup.
IWebCacheModule* GetIWebCacheModule();
void SetIWebCacheModule(IWebCacheModule* module);
