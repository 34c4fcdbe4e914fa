#pragma once

#include "Runtime/Core/MapSerializeTraits.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/PPtr.h"
#include "Runtime/Loading/IAssetBundleModule.h"
#include "Runtime/Loading/ResourceManager.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class VortaWebStream;

// One asset of a bundle: the slice of the bundle's preload table that must be loaded before it,
// and the asset itself.
struct AssetInfo
{
    int32_t preloadIndex = 0;
    int32_t preloadSize = 0;
    PPtr<Object> asset;

    static const char* GetTypeString() { return "AssetInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(preloadIndex, "preloadIndex");
        transfer.Transfer(preloadSize, "preloadSize");
        transfer.Transfer(asset, "asset");
    }
};

// A script the bundle's objects were serialized against, with its serialization hash then.
struct AssetBundleScriptInfo
{
    std::string className;
    std::string nameSpace;
    std::string assemblyName;
    uint32_t hash = 0;

    static const char* GetTypeString() { return "AssetBundleScriptInfo"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(className, "className");
        transfer.Transfer(nameSpace, "nameSpace");
        transfer.Transfer(assemblyName, "assemblyName");
        transfer.Transfer(hash, "hash");
    }
};

// A serialized file inside an uncompressed bundle file: its absolute byte offset and size.
struct BundleFileEntry
{
    std::string name;
    int32_t offset = 0;
    int32_t size = 0;
};

// The files of a bundle opened from the download cache, each held open under a shared lock for as
// long as the record lives, so that the cache finds the entry in use and does not evict it.
struct AssetBundleCachedFiles
{
    AssetBundleCachedFiles() = default;
    ~AssetBundleCachedFiles();
    AssetBundleCachedFiles(const AssetBundleCachedFiles&) = delete;
    AssetBundleCachedFiles& operator=(const AssetBundleCachedFiles&) = delete;

    // False when the file cannot be opened or locked.
    bool HoldSharedLock(const std::string& path);

    int32_t version = 0;
    std::vector<std::string> names;
    std::vector<int> lockedFiles; // descriptors
};

// The index of a group of serialized files delivered together: asset path names (lower case)
// to assets, the preload slices they need and what the bundle needs of the running engine. It
// lives from its creation until it is unloaded (UnloadAssetBundle); while it lives, its files
// stay open in the persistent manager.
class AssetBundle : public NamedObject
{
public:
    static constexpr int kClassID = 142;
    using Container = std::multimap<std::string, AssetInfo, ResourcePathLess>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    AssetBundle(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    bool HasClassTrait() const override { return true; }

    // Stored layout version 3.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The entries whose key equals the name lowered (ASCII A to Z only). Stored keys are never
    // lowered: one stored with capitals is not found.
    Range GetPathRange(std::string_view name) const;
    Range GetAllRange() const { return {m_Container.begin(), m_Container.end()}; }

    // The names of the serialized files behind the bundle, from whichever source it has: the
    // cached files, the uncompressed file's list, or the web stream's directory. Empty when it
    // has none.
    std::vector<std::string> GetFileNames() const;
    bool HasFileSource() const;

    // Takes a reference on the stream (dropping one it held before).
    void SetWebStream(VortaWebStream* stream);
    VortaWebStream* GetWebStream() const { return m_WebStream; }
    void SetUncompressedFiles(std::unique_ptr<std::vector<BundleFileEntry>> files);
    const std::vector<BundleFileEntry>* GetUncompressedFiles() const { return m_UncompressedFiles.get(); }
    void SetCachedFiles(std::unique_ptr<AssetBundleCachedFiles> files);
    const AssetBundleCachedFiles* GetCachedFiles() const { return m_CachedFiles.get(); }

    static void RegisterClass();
    // Replaces the core's stand-in for the class; before Object::RegisterAllClassTypes.
    static void EnrolClass();

    uint32_t m_RuntimeCompatibility = 1;
    std::vector<AssetBundleScriptInfo> m_ScriptCompatibility;
    std::vector<std::pair<int32_t, uint32_t>> m_ClassCompatibility;
    AssetInfo m_MainAsset;
    std::vector<PPtr<Object>> m_PreloadTable;
    Container m_Container;

protected:
    ~AssetBundle() override;

private:
    VortaWebStream* m_WebStream = nullptr;
    std::unique_ptr<AssetBundleCachedFiles> m_CachedFiles;
    std::unique_ptr<std::vector<BundleFileEntry>> m_UncompressedFiles;
};

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    NamedObject::Transfer(transfer);
    transfer.SetVersion(3);
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    transfer.Transfer(m_PreloadTable, "m_PreloadTable");
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_MainAsset, "m_MainAsset");
    transfer.Transfer(m_ScriptCompatibility, "m_ScriptCompatibility");
    transfer.Transfer(m_ClassCompatibility, "m_ClassCompatibility");
    transfer.Transfer(m_RuntimeCompatibility, "m_RuntimeCompatibility");
}

// Appends, for each entry of the range in order whose asset loads, the asset when it is of the
// type, else the game object's component of the type; each after loading the entry's preload
// slice. With firstOnly it stops at the first match.
void LoadObjectsFromAssetBundle(AssetBundle& bundle, AssetBundle::Range range, const AssetTypeFilter& type,
                                std::vector<Object*>& out, bool firstOnly);
Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, std::string_view name, const AssetTypeFilter& type);
// In key order; a game object and its matching component both appear.
void LoadAllFromAssetBundle(AssetBundle& bundle, const AssetTypeFilter& type, std::vector<Object*>& out);
// After loading the main asset's preload slice.
Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle);
// Dereferences the info's preload slice in order (entries outside the table are skipped).
void PreloadAssetInfoRange(AssetBundle& bundle, const AssetInfo& info);

// Scripts, then engine classes, then the runtime mark; the first stage that fails sets the error
// text (formatted with the name) and answers false. Mismatching records are logged as warnings.
bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& name, std::string& error);

// The serialization hash of the loaded script with exactly these three names; false when no
// such script is loaded. The scripting host installs it; without it no script is found.
using LoadedScriptHashLookup = bool (*)(const std::string& className, const std::string& nameSpace,
                                        const std::string& assemblyName, uint32_t& hash);
void SetLoadedScriptHashLookup(LoadedScriptHashLookup lookup);
