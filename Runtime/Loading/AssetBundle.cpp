/*
 * Implements the index object of a bundle: lookup of assets by lowered path name, loading them
 * with the objects they depend on, and the test of whether the bundle fits the running player. A
 * bundle gets its files from one of three sources, attached after creation, and the file names are
 * drawn from whichever is set. The load functions share one routine that filters a range of
 * container entries by type. The compatibility test compares stored hashes with those of the
 * loaded scripts and the build settings, and logs the mismatches before it refuses.
 */
#include "Runtime/Loading/AssetBundle.h"

#include "Runtime/Core/FileStream.h"
#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/StringUtility.h"
#include "Runtime/Core/VortaWebStream.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
// Null until the scripting host installs a lookup; the script stage of the compatibility check
// then passes every record.
LoadedScriptHashLookup s_ScriptHashLookup = nullptr;

// Leaves bytes outside A to Z alone, so UTF-8 names pass through unchanged and the result does not
// depend on the locale.
std::string LowerAsciiName(std::string_view name)
{
    std::string lowered(name);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

} // namespace

AssetBundleCachedFiles::~AssetBundleCachedFiles()
{
    // Closing a descriptor releases its lock.
    for (int descriptor : lockedFiles)
        close(descriptor);
}

// The descriptor stays open on success, because closing it would drop the lock; the destructor
// closes it.
bool AssetBundleCachedFiles::HoldSharedLock(const std::string& path)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Another's test for use takes an exclusive lock for a moment: a short wait outlasts it, and a
    // lock held longer is not waited for.
    int attempt = 0;
    // The lock is tried 20 times with a pause of 1 ms after each of the first 19 failures, so a
    // blocked caller gives up after roughly 19 ms.
    while (flock(descriptor, LOCK_SH | LOCK_NB) != 0)
    {
        if (++attempt == 20)
        {
            close(descriptor);
            return false;
        }
        usleep(1000);
    }
    lockedFiles.push_back(descriptor);
    return true;
}

AssetBundle::AssetBundle(MemLabelId label, int mode) : NamedObject(label, mode)
{
    SetHideFlags(4);
}

AssetBundle::~AssetBundle()
{
    // The last reference destroys the stream and stops its worker.
    SetWebStream(nullptr);
}

// An unknown name gives an empty range, with both iterators equal. Several entries may share a
// key, since the container is a multimap.
AssetBundle::Range AssetBundle::GetPathRange(std::string_view name) const
{
    return m_Container.equal_range(LowerAsciiName(name));
}

std::vector<std::string> AssetBundle::GetFileNames() const
{
    std::vector<std::string> names;
    // The cached files win over the other sources, and the uncompressed list wins over the stream.
    if (m_CachedFiles != nullptr)
        return m_CachedFiles->names;
    if (m_UncompressedFiles != nullptr)
    {
        for (const BundleFileEntry& entry : *m_UncompressedFiles)
            names.push_back(entry.name);
        return names;
    }
    if (m_WebStream != nullptr && m_WebStream->GetFileStream() != nullptr)
        for (const FileStreamEntry& entry : m_WebStream->GetFileStream()->GetDirectory())
            names.push_back(entry.name);
    return names;
}

bool AssetBundle::HasFileSource() const
{
    return m_CachedFiles != nullptr || m_UncompressedFiles != nullptr ||
           (m_WebStream != nullptr && m_WebStream->GetFileStream() != nullptr);
}

void AssetBundle::SetWebStream(VortaWebStream* stream)
{
    // The new stream is retained before the old one is released, so setting the same stream again
    // cannot drop its last reference in between.
    if (stream != nullptr)
        stream->Retain();
    if (m_WebStream != nullptr)
        m_WebStream->Release();
    m_WebStream = stream;
}

void AssetBundle::SetUncompressedFiles(std::unique_ptr<std::vector<BundleFileEntry>> files)
{
    m_UncompressedFiles = std::move(files);
}

void AssetBundle::SetCachedFiles(std::unique_ptr<AssetBundleCachedFiles> files)
{
    m_CachedFiles = std::move(files);
}

void AssetBundle::RegisterClass()
{
    // The base class has to be known before a class can name it as its parent; the test avoids
    // registering it twice.
    if (Object::FindClassInfo(NamedObject::kClassID) == nullptr)
        NamedObject::RegisterClass();
    Object::RegisterClassType(kClassID, NamedObject::kClassID, "AssetBundle", sizeof(AssetBundle),
                              ProduceObject<AssetBundle>, false);
    ::RegisterTransferFunctions<AssetBundle>();
}

void AssetBundle::EnrolClass()
{
    Object::ReplaceClassCallbacks(kClassID, RegisterClass, nullptr, nullptr, nullptr);
}

void PreloadAssetInfoRange(AssetBundle& bundle, const AssetInfo& info)
{
    if (info.preloadIndex < 0 || info.preloadSize <= 0)
        return;
    const size_t first = static_cast<size_t>(info.preloadIndex);
    // The end is clamped to the table. With index 5, size 3 and a table of 6 entries only entry 5
    // is loaded; an index past the end leaves the loop without a step.
    const size_t end = std::min(bundle.m_PreloadTable.size(), first + static_cast<size_t>(info.preloadSize));
    for (size_t i = first; i < end; ++i)
        bundle.m_PreloadTable[i].Deref();
}

void LoadObjectsFromAssetBundle(AssetBundle& bundle, AssetBundle::Range range, const AssetTypeFilter& type,
                                std::vector<Object*>& out, bool firstOnly)
{
    for (auto entry = range.first; entry != range.second; ++entry)
    {
        const AssetInfo& info = entry->second;
        Object* asset = info.asset.Deref();
        // An entry whose asset cannot be loaded is passed over, so one missing object does not end
        // the search.
        if (asset == nullptr)
            continue;
        // The asset itself is tried before its components, so a request for game objects gets the
        // game object, and a request for a component type gets the component on it.
        Object* match = nullptr;
        if (type.IsOfType(*asset))
            match = asset;
        else if (auto* gameObject = ObjectCast<Vorta::GameObject>(asset))
            match = type.FindComponentOfType(*gameObject);
        if (match == nullptr)
            continue;
        // The slice is read for matching entries only; the dependencies of assets that the filter
        // rejects are not pulled in.
        PreloadAssetInfoRange(bundle, info);
        out.push_back(match);
        if (firstOnly)
            return;
    }
}

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, std::string_view name, const AssetTypeFilter& type)
{
    // Entries of the same name are tried in container order, so a name shared by a texture and a
    // prefab still finds the one of the wanted type.
    std::vector<Object*> found;
    LoadObjectsFromAssetBundle(bundle, bundle.GetPathRange(name), type, found, true);
    return found.empty() ? nullptr : found.front();
}

void LoadAllFromAssetBundle(AssetBundle& bundle, const AssetTypeFilter& type, std::vector<Object*>& out)
{
    LoadObjectsFromAssetBundle(bundle, bundle.GetAllRange(), type, out, false);
}

Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle)
{
    // What the main asset needs is read first, unless the main asset is loaded already.
    if (Object::FindLoaded(bundle.m_MainAsset.asset.GetInstanceID()) == nullptr)
        PreloadAssetInfoRange(bundle, bundle.m_MainAsset);
    return bundle.m_MainAsset.asset.Deref();
}

void SetLoadedScriptHashLookup(LoadedScriptHashLookup lookup)
{
    s_ScriptHashLookup = lookup;
}

bool CheckAssetBundleCompatibility(AssetBundle& bundle, const std::string& name, std::string& error)
{
    error.clear();
    bool scriptsMatch = true;
    for (const AssetBundleScriptInfo& script : bundle.m_ScriptCompatibility)
    {
        uint32_t current = 0;
        // A script that the running player does not know is no mismatch: a hash is compared only
        // when the lookup finds the script.
        if (s_ScriptHashLookup == nullptr ||
            !s_ScriptHashLookup(script.className, script.nameSpace, script.assemblyName, current))
            continue;
        if (current == script.hash)
            continue;
        const std::string fullName =
            script.nameSpace.empty() ? script.className : script.nameSpace + "." + script.className;
        VORTA_WARNING("AssetBundle loading failed because the %s script serialization hash does not match. "
                      "Supported: %08x, loading: %08x\n",
                      fullName.c_str(), current, script.hash);
        // The loop goes on after a mismatch, so the log lists all the incompatible scripts before
        // the bundle is refused.
        scriptsMatch = false;
    }
    if (!scriptsMatch)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it references scripts that are not "
                             "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                             name.c_str());
        return false;
    }

    bool classesMatch = true;
    const BuildSettings* settings = GetBuildSettingsPtr();
    for (const auto& [classID, hash] : bundle.m_ClassCompatibility)
    {
        // A hash of 0 stands for a class with nothing to compare against, including when there are
        // no build settings at all, and such a class passes.
        const uint32_t supported = settings != nullptr ? settings->GetClassHash(classID) : 0;
        if (supported == 0 || supported == hash)
            continue;
        const char* className = Object::ClassNameOf(classID);
        VORTA_WARNING("AssetBundle loading failed because the %s class serialization hash does not match. "
                      "Supported: %08x, loading: %08x\n",
                      className != nullptr ? className : "", supported, hash);
        classesMatch = false;
    }
    if (!classesMatch)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                             "incompatible version. Rebuild the AssetBundle to fix this error.",
                             name.c_str());
        return false;
    }

    // Reading a bundle zeroes this mark before its field is transferred, and
    // CreateAssetBundleForFiles zeroes it on an index made in code, so a bundle without a stored
    // mark is refused here.
    if (bundle.m_RuntimeCompatibility == 0)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                             "version of the Vorta runtime. Rebuild the AssetBundle to fix this error.",
                             name.c_str());
        return false;
    }
    return true;
}
