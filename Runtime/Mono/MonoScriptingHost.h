#pragma once

#include "Runtime/Core/ScriptingHost.h"

// The object model's view of the scripting host, answered by the managed runtime. Installed
// while the runtime runs.
class MonoScriptingHost : public ScriptingHost
{
public:
    uint32_t NewScriptingGCHandle(ScriptingObjectPtr object) override;
    void FreeScriptingGCHandle(uint32_t handle) override;
    void ClearManagedObjectCachedPtr(ScriptingObjectPtr object) override;

    ScriptingClassPtr ClassIDToScriptingClass(int classID) override;
    ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object) override;
    bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) override;
    std::string GetScriptingClassName(ScriptingClassPtr klass) override;
    std::string GetScriptingClassNamespace(ScriptingClassPtr klass) override;
    std::vector<ScriptingClassPtr> GetScriptRequiredComponentTypes(ScriptingClassPtr klass) override;

    Object* FindLoadedScriptForClass(ScriptingClassPtr klass) override;
    Object* FindLoadedScriptByClassName(const std::string& name) override;
    ScriptingClassPtr GetScriptClass(Object* script) override;
    int GetScriptStatus(Object* script) override;
    bool IsEditorScript(Object* script) override;

    ScriptingClassPtr GetBehaviourClass(Vorta::Component* behaviour) override;
    Object* GetBehaviourScript(Vorta::Component* behaviour) override;
    void SetBehaviourScript(Vorta::Component* behaviour, int scriptInstanceID) override;
    bool HasDestroyHookRun(Vorta::Component* behaviour) override;
    std::string GetFullClassName(Vorta::Component* behaviour) override;

    void* BeginManagedLiveness(size_t candidateCountHint, ManagedReferenceCallback callback, void* userData) override;
    void ManagedLivenessFromStatics(void* state) override;
    void ManagedLivenessFromBehaviour(void* state, Vorta::Component* behaviour) override;
    void EndManagedLiveness(void* state) override;
    bool WillUnloadScriptObject(Vorta::Component* behaviour) override;

    std::string ScriptingStringToUTF8(ScriptingStringPtr text) override;
    void RaiseVortaException(const std::string& message) override;
};
