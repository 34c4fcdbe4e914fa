/*
 * Builds asset bundles in two stages. Creation resolves each described asset, walks the references
 * from it and fills an AssetBundle object with a preload run per asset plus script and class
 * hashes; the outcome is queued in m_Bundles. Writing takes such a BuiltBundle, numbers its
 * objects by their position in the list, serializes them into one file and wraps that in a web
 * stream. References that leave the bundle are looked up in m_Locations, so the player's objects
 * need their places there before a bundle is written.
 */
#include "Tools/DataBuilder/DataBuilder.h"

#include "Runtime/Core/GameManager.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tools/DataBuilder/ObjectWriter.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"
#include "Tools/SerializedFileWriter/WebStreamFileWriter.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

// Stops at the first bundle that fails; those made before it stay in m_Bundles.
bool DataBuilder::CreateAssetBundles(const ProjectDescription& project)
{
    for (const AssetBundleDescription& description : project.assetBundles)
        if (!CreateAssetBundle(description))
            return false;
    return true;
}

bool DataBuilder::ResolveBundleAsset(const DescribedValue& value, int& instanceID, std::string& reason) const
{
    if (value.kind == DescribedValue::kPrefab)
        return ResolveReference(value, m_Files.size(), instanceID, reason);
    // A named asset of whichever level has it; a name that two levels use is ambiguous.
    std::set<std::string> sources;
    for (const auto& [key, ids] : m_AssetsByName)
        if (key.second == value.text)
            sources.insert(key.first);
    // The set holds each level once, so two assets of one name within a single level pass both
    // checks and are left to ResolveNamedAsset.
    if (sources.empty())
    {
        reason = "no level has an asset \"" + value.text + "\"";
        return false;
    }
    if (sources.size() > 1)
    {
        reason = "\"" + value.text + "\" names assets of several levels (" + *sources.begin() + ", " +
                 *std::next(sources.begin()) + ")";
        return false;
    }
    return ResolveNamedAsset(value, *sources.begin(), instanceID, reason);
}

// Gathers the root and what it reaches, nearest first: with A referring to B and C, and B to D,
// closure becomes A, B, C, D. The closure belongs to one asset, while bundle.objects is the union
// over the bundle's assets. A built-in root gives an empty closure and still succeeds.
bool DataBuilder::CollectBundleObjects(int instanceID, BuiltBundle& bundle, std::vector<int>& closure) const
{
    std::set<int> inClosure;
    std::vector<int> pending{instanceID};
    std::vector<uint8_t> scratch;
    while (!pending.empty())
    {
        const int id = pending.front();
        pending.erase(pending.begin());
        // Zero is a null reference. Dropping an ID seen before is also what ends the walk when
        // objects refer to each other in a circle.
        if (id == 0 || !inClosure.insert(id).second)
            continue;
        Object* object = Object::FindLoaded(id);
        if (object == nullptr)
        {
            VORTA_ERROR("Asset bundle %s: a referenced object (instance ID %d) no longer exists", bundle.name.c_str(),
                        id);
            return false;
        }
        // Managers and built-in resources are the player's own: references to them stay references.
        size_t fileIndex = 0;
        int32_t pathID = 0;
        const bool builtin =
            LocationOf(id, fileIndex, pathID) && m_Files[fileIndex].fileName == kBuiltinResourceFileName;
        if (object->IsDerivedFromClass(GameManager::kClassID) || builtin)
            continue;
        closure.push_back(id);
        // The list must stay free of duplicates because WriteAssetBundle derives path IDs from it.
        // An object that another asset brought in is still followed, since this asset's closure
        // needs what lies behind it.
        if (std::find(bundle.objects.begin(), bundle.objects.end(), id) == bundle.objects.end())
            bundle.objects.push_back(id);
        // The object's references, in the order its transfer writes them.
        scratch.clear();
        const ReferenceToFile collect = [&](int referenced, int32_t& fileID, int32_t& referencedPath)
        {
            fileID = 0;
            referencedPath = 0;
            pending.push_back(referenced);
            return true;
        };
        // The object is serialized only so that collect sees its references; the bytes and the
        // zero IDs in them are discarded.
        if (!WriteObjectBytes(*object, collect, scratch, "CAB-" + bundle.name))
            return false;
    }
    return true;
}

bool DataBuilder::CreateAssetBundle(const AssetBundleDescription& description)
{
    BuiltBundle built;
    built.name = description.name;
    built.compressed = description.compressed;
    auto* bundle = CreateObjectFromCode<AssetBundle>();
    m_Created.push_back(bundle->GetInstanceID());
    bundle->SetName(description.name.c_str());
    built.bundleID = bundle->GetInstanceID();

    for (const auto& [path, reference] : description.assets)
    {
        int assetID = 0;
        std::string reason;
        if (!ResolveBundleAsset(reference, assetID, reason))
        {
            VORTA_ERROR("%s: %s", reference.where.c_str(), reason.c_str());
            return false;
        }
        std::vector<int> closure;
        if (!CollectBundleObjects(assetID, built, closure))
            return false;
        AssetInfo info;
        // The run starts where the table ends now, so the index is taken before the closure is
        // appended. Closures of 3 and 2 objects give index 0 size 3 and index 3 size 2; an object
        // both need appears in both runs.
        info.preloadIndex = static_cast<int32_t>(bundle->m_PreloadTable.size());
        info.preloadSize = static_cast<int32_t>(closure.size());
        info.asset = PPtr<Object>(assetID);
        for (int id : closure)
            bundle->m_PreloadTable.push_back(PPtr<Object>(id));
        bundle->m_Container.insert({path, info});
        if (path == description.mainAsset)
            bundle->m_MainAsset = info;
    }

    // What the objects were serialized against: their scripts, and each engine class with the
    // hash the build lists for it (0 when it lists none).
    std::set<int> classIDs;
    std::set<std::tuple<std::string, std::string, std::string>> scripts;
    const BuildSettings* settings = GetBuildSettingsPtr();
    for (int id : built.objects)
    {
        Object* object = Object::FindLoaded(id);
        classIDs.insert(object->GetCachedClassID());
        const MonoBehaviour* behaviour = ObjectCastToMonoBehaviour(object);
        const MonoScript* script = behaviour != nullptr ? behaviour->GetScript().Deref() : nullptr;
        // Behaviours that share a script add it once; class name, namespace and assembly together
        // identify it.
        if (script == nullptr ||
            !scripts.insert({script->GetScriptClassName(), script->GetNameSpace(), script->GetAssemblyName()}).second)
            continue;
        bundle->m_ScriptCompatibility.push_back({script->GetScriptClassName(), script->GetNameSpace(),
                                                 script->GetAssemblyName(), script->GetPropertiesHash()});
    }
    for (int classID : classIDs)
        bundle->m_ClassCompatibility.push_back({classID, settings != nullptr ? settings->GetClassHash(classID) : 0u});
    bundle->m_RuntimeCompatibility = 1;
    m_Bundles.push_back(std::move(built));
    return true;
}

bool DataBuilder::WriteAssetBundle(const BuiltBundle& bundle, const std::string& outputFolder)
{
    const std::string fileName = "CAB-" + bundle.name;
    // The AssetBundle object takes path ID 1 and the collected objects follow from 2, so
    // objects[3] becomes 5.
    std::map<int, int32_t> localIDs{{bundle.bundleID, 1}};
    for (size_t i = 0; i < bundle.objects.size(); ++i)
        localIDs[bundle.objects[i]] = static_cast<int32_t>(i + 2);

    SerializedFileWriter writer;
    // Null becomes 0/0, and an object of this bundle gets file ID 0 with its new path ID. Others
    // refer to the player's file that holds them, which is added to the writer's externals as
    // objects are serialized. The bundle is tried first, so an object that is in both is reached
    // through its copy here. An object in neither makes the lambda return false.
    const ReferenceToFile toFileReference = [&](int instanceID, int32_t& fileID, int32_t& pathID)
    {
        fileID = 0;
        pathID = 0;
        if (instanceID == 0)
            return true;
        auto local = localIDs.find(instanceID);
        if (local != localIDs.end())
        {
            pathID = local->second;
            return true;
        }
        auto found = m_Locations.find(instanceID);
        if (found == m_Locations.end())
            return false;
        pathID = found->second.pathID;
        fileID = writer.AddExternal(m_Files[found->second.fileIndex].externalName);
        return true;
    };
    std::vector<uint8_t> bytes;
    std::vector<std::pair<int32_t, int>> ordered;
    for (const auto& [instanceID, pathID] : localIDs)
        ordered.emplace_back(pathID, instanceID);
    // localIDs is ordered by instance ID, so the pairs are sorted to add the objects by path ID,
    // the AssetBundle first.
    std::sort(ordered.begin(), ordered.end());
    for (const auto& [pathID, instanceID] : ordered)
    {
        Object* object = Object::FindLoaded(instanceID);
        VORTA_FAIL_COND_V(object == nullptr, false, "%s: object with path ID %d no longer exists", fileName.c_str(),
                          pathID);
        bytes.clear();
        if (!WriteObjectBytes(*object, toFileReference, bytes, fileName) ||
            !writer.AddObject(pathID, object->GetCachedClassID(), bytes.data(), bytes.size()))
            return false;
    }
    std::vector<uint8_t> serialized;
    std::vector<uint8_t> stream;
    if (!writer.WriteToMemory(serialized) ||
        !WriteWebStreamFile({{fileName, std::move(serialized)}}, bundle.compressed, stream))
    {
        VORTA_ERROR("Cannot lay out the asset bundle %s", bundle.name.c_str());
        return false;
    }
    BuiltFile file;
    file.fileName = bundle.name + ".vorta3d";
    return WriteFileContents(file, outputFolder + "/" + file.fileName, stream);
}
