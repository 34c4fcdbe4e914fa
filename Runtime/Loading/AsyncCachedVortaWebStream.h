#pragma once

#include "Runtime/Loading/AsyncOperation.h"

#include <cstdint>
#include <memory>
#include <string>

class AssetBundle;
struct AssetBundleCachedFiles;

// Opens the download cache's entry of a URL and version as an asset bundle: on the loading thread
// the entry's files are checked against the expected CRC (0: no check) and opened as serialized
// files, each held under a shared lock so that the cache sees them in use; on the main thread the
// bundle gets its instance ID. Failures are reported only through the error text and, for a file
// of the same name opened from another bundle, the duplicate-file flag (a download would not help).
class AsyncCachedVortaWebStream : public PreloadManagerOperation
{
public:
    AsyncCachedVortaWebStream(const std::string& url, int version, uint32_t expectedCRC);

    void Perform() override;
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return true; }

    // Once done: the bundle's instance ID, 0 when none was opened.
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    bool HasFailed() const { return !m_Error.empty(); }
    const std::string& GetError() const { return m_Error; }
    bool IsDuplicateFile() const { return m_DuplicateFile; }

protected:
    ~AsyncCachedVortaWebStream() override;

private:
    void LoadCachedAssetBundle();
    bool CheckCRC(const std::string& folder, const std::vector<std::string>& files);
    bool OpenFiles(const std::string& folder, const std::vector<std::string>& files);

    int m_AssetBundleInstanceID = 0;
    // A bundle object made on the loading thread, without an instance ID until integration.
    AssetBundle* m_MadeBundle = nullptr;
    int m_LoadedBundleID = 0;
    std::unique_ptr<AssetBundleCachedFiles> m_CachedFiles;
    std::string m_URL;
    std::string m_Error;
    int m_Version;
    uint32_t m_ExpectedCRC;
    bool m_DuplicateFile = false;
};

// Queued on the preload manager; the caller owns the first reference.
AsyncCachedVortaWebStream* LoadCachedAssetBundleAsync(const std::string& url, int version, uint32_t expectedCRC);
