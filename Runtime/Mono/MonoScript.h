#pragma once

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"

#include <cstdint>
#include <string>

// The asset naming one script class (class name, namespace, assembly) and holding the cache of
// its type and engine-called methods.
class MonoScript : public TextAsset
{
public:
    static constexpr int kClassID = 115;

    MonoScript(MemLabelId label, int mode) : TextAsset(label, mode) {}

    int GetClassID() const override { return kClassID; }
    bool HasClassTrait() const override { return true; }
    static void RegisterClass();

    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    const std::string& GetScriptClassName() const override { return m_ClassName; }

    std::string GetScriptFullClassName() const;
    const std::string& GetNameSpace() const { return m_Namespace; }
    const std::string& GetAssemblyName() const { return m_AssemblyName; }
    uint32_t GetPropertiesHash() const { return m_PropertiesHash; }
    bool IsEditorScript() const { return m_IsEditorScript; }
    void SetNames(const std::string& className, const std::string& ns, const std::string& assemblyName);

    // Stored form (version 4): the named-object part (not the text asset's), then the script's
    // order, hash and names; remapping visits only the named-object part.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        NamedObject::Transfer(transfer);
        transfer.SetVersion(4);
        if (transfer.IsRemapPPtrTransfer())
            return;
        transfer.Transfer(m_ExecutionOrder, "m_ExecutionOrder");
        transfer.Transfer(m_PropertiesHash, "m_PropertiesHash");
        transfer.Transfer(m_ClassName, "m_ClassName");
        transfer.Transfer(m_Namespace, "m_Namespace");
        transfer.Transfer(m_AssemblyName, "m_AssemblyName");
        transfer.Transfer(m_IsEditorScript, "m_IsEditorScript");
        transfer.Align();
    }

    MonoClass* GetClass() const { return m_ScriptCache != nullptr ? m_ScriptCache->klass : nullptr; }
    int GetScriptType() const { return m_ScriptCache != nullptr ? m_ScriptCache->scriptType : kScriptTypeNotInitialized; }
    // Behaviours retain what they take from here.
    MonoScriptCache* GetScriptCache() const { return m_ScriptCache; }

    void RebuildFromNames();
    void Rebuild(MonoClass* klass);
    void InitFromClass(MonoClass* klass);

    int32_t m_ExecutionOrder = 0;

protected:
    ~MonoScript() override;

private:
    uint32_t m_PropertiesHash = 0;
    MonoScriptCache* m_ScriptCache = nullptr;
    std::string m_ClassName;
    std::string m_Namespace;
    std::string m_AssemblyName;
    bool m_IsEditorScript = false;
};

// A new script for the class, with a run-time instance ID, added to the manager's scripts and
// awoken (which builds its cache). Owned by the object model.
MonoScript* CreateMonoScriptForClass(MonoClass* klass);

// Registers the scripting host's engine classes (TextAsset, MonoScript, MonoManager) ahead of
// the core class list's stand-ins; call after Object::StaticInitialize and before
// Object::RegisterAllClassTypes.
void RegisterScriptingClasses();
