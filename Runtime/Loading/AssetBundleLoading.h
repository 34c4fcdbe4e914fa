#pragma once

#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/AsyncOperation.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PreloadLevelOperation;
class VortaWebStream;
class WWW;

// Creating, unloading and loading from asset bundles. Main thread only. Every creator logs why
// it fails and leaves no bundle object and no open file behind; the bundles made are owned by
// the object model and end through UnloadAssetBundle.

// A bundle over the files of a finished stream's directory. `name` names it in messages (a URL,
// a path or "<unknown>"). A stream that made a bundle which still lives gives that bundle again.
AssetBundle* CreateAssetBundleFromStream(VortaWebStream* stream, const std::string& name, bool performChecks);

// A bundle over an uncompressed bundle file ("VortaRaw"), read synchronously; checks are on.
AssetBundle* CreateAssetBundleFromFile(const std::string& path);

// The bundle object of files already opened: the first file's AssetBundle at local ID 1 or 2,
// else a fresh empty one that fails the runtime stage. The bundle takes over the file list
// (may be null) and a reference on the stream (may be null). On a failed check the bundle is
// unloaded with its objects and null is returned.
AssetBundle* CreateAssetBundleForFiles(const std::string& name, const std::string& firstFile,
                                       std::unique_ptr<std::vector<BundleFileEntry>> files, VortaWebStream* stream,
                                       bool performChecks);

// The bundle of a web request: a cached download's own bundle, waited for; for any other, null
// until the download has finished, then, once its stream's worker is done, the bundle made from
// the stream with the URL in messages and checks on (the same bundle on every later call).
Object* GetWWWAssetBundle(WWW& request);

// Closes the bundle's files and destroys the bundle object; with unloadAllLoadedObjects, every
// object loaded from the files as well, otherwise those stay alive but can no longer be
// resolved from the files. Excludes the loading thread meanwhile.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);

// The asynchronous creation of a bundle from bytes: the loading thread waits for the stream's
// decompression, the main thread then creates the bundle ("<unknown>" in messages).
class AssetBundleCreateRequest : public PreloadManagerOperation
{
public:
    // Queued, or done at once when the bytes hold no complete stream header (logged). The
    // caller owns the first reference.
    static AssetBundleCreateRequest* Create(const uint8_t* bytes, size_t length);

    void Perform() override;
    void IntegrateMainThread() override;
    float GetProgress() override;

    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    void DisableCompatibilityChecks() { m_PerformChecks.store(false, std::memory_order_relaxed); }
    bool GetPerformChecks() const { return m_PerformChecks.load(std::memory_order_relaxed); }

protected:
    ~AssetBundleCreateRequest() override;

private:
    AssetBundleCreateRequest() = default;

    VortaWebStream* m_Stream = nullptr;
    int m_AssetBundleInstanceID = 0;
    std::atomic<bool> m_PerformChecks{true};
};

// The load of one asset's preload slice on the loading thread: the first entry of the name (the
// main asset when hasName is false). A finished, empty operation when the name has no entry,
// the asset is loaded already or its slice is empty. The caller owns the first reference.
PreloadLevelOperation* LoadAssetBundleObjectAsync(AssetBundle& bundle, std::string_view name, bool hasName);
// The same slice, read now on the calling thread.
void PreloadAssetBundleDependencies(AssetBundle& bundle, std::string_view name, bool hasName);
