#pragma once

#include "Runtime/Core/PPtr.h"
#include "Runtime/Mono/IScriptingTypeProvider.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <cstdint>
#include <string>
#include <vector>

// Owns the loaded script assemblies: their names in load-index order (entry 0 is the engine
// assembly "VortaEngine.dll"), their images and the per-class vtables.
class MonoScript;

class MonoManager : public ScriptingManager, public IScriptingTypeProvider
{
public:
    static constexpr int kClassID = 116;

    // Results of ReloadAssemblies.
    enum
    {
        kReloadSucceeded = 0,
        kReloadOtherAssemblyFailed = 1,
        kReloadEngineAssemblyFailed = 2,
    };

    MonoManager(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    static void RegisterClass();

    // The list a "mainData" load reads; code may give it directly.
    void SetAssemblyNames(const std::vector<std::string>& names) { m_AssemblyNames = names; }
    const std::vector<std::string>& GetAssemblyNames() const { return m_AssemblyNames; }

    void AwakeAfterLoad(int awakeMode) override;

    // Stored layout version 2; references: the scripts.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // One bit per assembly name: bit 0 always, bit 1 never, the others where the file exists.
    std::vector<bool> GetAvailableAssemblyMask() const;
    int ReloadAssemblies(const std::vector<bool>& mask);
    // True when any assembly failed.
    bool LoadAssemblies(std::vector<bool> mask);
    // The relative paths ("Managed/<name>") of the assemblies that failed to load since the
    // last reload began, in load order; after a failed engine assembly only that one.
    const std::vector<std::string>& GetFailedAssemblies() const { return m_FailedAssemblies; }

    std::string GetAssemblyPath(size_t index) const;
    int GetAssemblyIndex(const std::string& name) const;
    int GetImageIndex(MonoImage* image) const;
    MonoImage* GetImage(size_t index) const { return index < m_Images.size() ? m_Images[index] : nullptr; }
    MonoImage* GetEngineImage() const { return GetImage(0); }

    MonoClass* FindClass(const char* ns, const char* name) override;
    MonoClass* ClassToScriptingType(MonoClass* klass) override { return klass; }
    void ReleaseScriptingType(MonoClass*) override {}

    MonoClass* GetEngineClass(const char* name, bool optional);
    MonoClass* FindScriptClass(const char* className, const char* ns, const char* assemblyName);

    MonoVTable* GetClassVTable(int classID) const;

    void RebuildClassIDToScriptingClass() override;
    void AfterAssembliesLoaded();

    // Scripts: the walks drop every entry whose script can no longer be loaded.
    void AddScript(const MonoScript* script);
    /// The script of the class of that name (with its namespace, dot-separated, if any); for a
    /// behaviour or scriptable object class of a loaded assembly without one yet, a script made
    /// now and kept by this manager. Null when no such class is loaded.
    MonoScript* FindScriptByClassName(const std::string& className);
    /// A behaviour or scriptable object class of that name in the loaded assemblies, or null.
    MonoClass* FindScriptAssemblyClass(const std::string& className);
    MonoScript* FindScript(const std::string& className, const std::string& ns, const std::string& assemblyName);
    MonoScript* FindLoadedScriptForClass(MonoClass* klass);

protected:
    ~MonoManager() override;

private:
    int BeginReloadAssembly(double& startTime);
    int EndReloadAssembly(double startTime, std::vector<bool> mask);

    // The script set in its stored form, a "set" of script references.
    struct StoredScripts
    {
        std::vector<PPtr<MonoScript>>& entries;

        static const char* GetTypeString() { return "set"; }
        template <class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.TransferSTLStyleArray(entries);
        }
    };

    std::vector<MonoImage*> m_Images;
    std::vector<std::string> m_AssemblyNames;
    std::vector<MonoVTable*> m_ClassVTables;
    std::vector<std::string> m_FailedAssemblies;
};

template <class TransferFunction>
void MonoManager::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(2);
    std::vector<PPtr<MonoScript>> scripts;
    for (int instanceID : m_Scripts)
        scripts.emplace_back().SetInstanceID(instanceID);
    StoredScripts stored{scripts};
    transfer.Transfer(stored, "m_Scripts");
    // Reading replaces the set; remapping gives it the remapped references.
    if (transfer.IsReading() || transfer.IsRemapPPtrTransfer())
    {
        m_Scripts.clear();
        for (const PPtr<MonoScript>& script : scripts)
            m_Scripts.insert(script.GetInstanceID());
    }
    if (transfer.IsRemapPPtrTransfer())
        return;
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
}

// The manager, or null before "mainData" created it.
MonoManager* GetMonoManagerPtr();
MonoManager& GetMonoManager();
bool IsScriptingRuntimeAvailable();
