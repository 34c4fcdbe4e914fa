/*
 * Serializes one object into memory with its references turned into file and path IDs, and fills
 * lists on three build-level objects. WriteObjectBytes installs a substitute persistent manager
 * for the length of one write, so that the lookup of an instance ID ends in the caller's callback.
 * The installed manager is shared state, so two writes must not overlap.
 */
#include "Tools/DataBuilder/ObjectWriter.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Core/PersistentManagerInterface.h"
#include "Runtime/Core/dynamic_array.h"
#include "Runtime/Loading/BinaryWriteTransfer.h"
#include "Runtime/Loading/BuildSettings.h"
#include "Runtime/Loading/MemoryCacheWriter.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"

namespace
{
// Stands in as the persistent manager while one object is written, so that the write
// transfer's file-form references come from the builder's layout of the Data folder. Every
// other question has the answer of a manager with no files open.
class BuildLayoutReferences : public NoFilesPersistentManager
{
public:
    explicit BuildLayoutReferences(const ReferenceToFile& toFileReference) : m_ToFileReference(toFileReference) {}

    bool InstanceIDToLocation(int instanceID, FileIdentifier& out) override
    {
        int32_t fileID = 0;
        int32_t pathID = 0;
        if (!m_ToFileReference(instanceID, fileID, pathID))
        {
            // The lookup can only answer false here, so the ID is kept for WriteObjectBytes to
            // report once the write has ended.
            m_Unplaced.push_back(instanceID);
            out = {0, 0};
            return false;
        }
        out = {fileID, pathID};
        return true;
    }

    const std::vector<int>& Unplaced() const { return m_Unplaced; }

private:
    // Held by reference: the caller's function must outlive this object, as it does within
    // WriteObjectBytes.
    const ReferenceToFile& m_ToFileReference;
    std::vector<int> m_Unplaced;
};

// Restores the previous manager on scope exit, whichever way the scope is left.
class ScopedPersistentManager
{
public:
    explicit ScopedPersistentManager(PersistentManagerInterface& manager) : m_Previous(GetPersistentManagerPtr())
    {
        SetPersistentManager(&manager);
    }
    ~ScopedPersistentManager() { SetPersistentManager(m_Previous); }

private:
    PersistentManagerInterface* m_Previous;
};
} // namespace

bool WriteObjectBytes(Object& object, const ReferenceToFile& toFileReference, std::vector<uint8_t>& bytes,
                      const std::string& fileName)
{
    BuildLayoutReferences references(toFileReference);
    dynamic_array<uint8_t> buffer;
    MemoryCacheWriter sink(buffer);
    bool written = false;
    {
        // Declared before the transfer, so the transfer is destroyed while the substitute is still
        // installed. The scope closes before the checks below, which therefore log with the
        // previous manager back in place.
        ScopedPersistentManager install(references);
        BinaryWriteTransfer transfer(kReadWriteFromSerializedFile);
        transfer.GetWriter().Open(&sink);
        object.SerializeWrite(transfer);
        written = transfer.GetWriter().Finish() && !transfer.HasFailed();
    }
    if (!written)
    {
        VORTA_ERROR("%s: writing the %s \"%s\" failed", fileName.c_str(), object.GetClassName(), object.GetName());
        return false;
    }
    // A write can succeed as a stream and still hold null in place of a real reference, so this is
    // tested separately. Only the first such ID is named.
    if (!references.Unplaced().empty())
    {
        VORTA_ERROR("%s: the %s \"%s\" refers to instance ID %d, which is not written to any file of the build",
                    fileName.c_str(), object.GetClassName(), object.GetName(), references.Unplaced().front());
        return false;
    }
    // The caller's bytes are replaced only here, so a failed write leaves them as they were.
    bytes.assign(buffer.data(), buffer.data() + buffer.size());
    return true;
}

bool SetPreloadAssets(Object& preloadData, const std::vector<int>& assetInstanceIDs)
{
    auto* data = ObjectCast<PreloadData>(&preloadData);
    VORTA_FAIL_COND_V(data == nullptr, false, "The preload data object is a %s", preloadData.GetClassName());
    // The old list is dropped; the new one keeps the given order and any duplicates.
    data->m_Assets.clear();
    for (int instanceID : assetInstanceIDs)
        data->m_Assets.emplace_back(instanceID);
    return true;
}

bool SetScriptAssemblies(Object& monoManager, const std::vector<std::string>& assemblyNames)
{
    auto* manager = ObjectCast<MonoManager>(&monoManager);
    VORTA_FAIL_COND_V(manager == nullptr, false, "The script manager object is a %s", monoManager.GetClassName());
    manager->SetAssemblyNames(assemblyNames);
    return true;
}

bool SetBuildSettingsLevels(Object& buildSettings, const std::vector<std::string>& levelPaths)
{
    auto* settings = ObjectCast<BuildSettings>(&buildSettings);
    VORTA_FAIL_COND_V(settings == nullptr, false, "The build settings object is a %s", buildSettings.GetClassName());
    settings->levels = levelPaths;
    return true;
}
