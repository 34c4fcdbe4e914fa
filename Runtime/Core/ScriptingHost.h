#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class Object;
namespace Vorta
{
class Component;
}

struct ScriptingObject;
struct ScriptingClass;
struct ScriptingString;
using ScriptingObjectPtr = ScriptingObject*;
using ScriptingClassPtr = ScriptingClass*;
using ScriptingStringPtr = ScriptingString*;

// What the object model asks of the scripting host: managed links, script classes, the state
// of script behaviours (class 114) and scripts (class 115). The scripting subsystem installs
// the implementation; with none installed nothing is scripted.
class ScriptingHost
{
public:
    virtual ~ScriptingHost() = default;

    virtual uint32_t NewScriptingGCHandle(ScriptingObjectPtr object) = 0;
    virtual void FreeScriptingGCHandle(uint32_t handle) = 0;
    // Makes the managed side see its native object as destroyed.
    virtual void ClearManagedObjectCachedPtr(ScriptingObjectPtr object) = 0;

    virtual ScriptingClassPtr ClassIDToScriptingClass(int classID) = 0;
    virtual ScriptingClassPtr GetScriptingObjectClass(ScriptingObjectPtr object) = 0;
    // True when the class equals the base or derives from (or implements) it.
    virtual bool IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base) = 0;
    virtual std::string GetScriptingClassName(ScriptingClassPtr klass) = 0;
    virtual std::string GetScriptingClassNamespace(ScriptingClassPtr klass) = 0;
    // The component types the class requires, in declaration order; a null entry stands for a
    // null element or a type that names no scripting class.
    virtual std::vector<ScriptingClassPtr> GetScriptRequiredComponentTypes(ScriptingClassPtr klass) = 0;

    // Scripts (MonoScript objects).
    virtual Object* FindLoadedScriptForClass(ScriptingClassPtr klass) = 0;
    virtual Object* FindLoadedScriptByClassName(const std::string& name) = 0;
    virtual ScriptingClassPtr GetScriptClass(Object* script) = 0;
    // 0 attachable, -1 no class yet, -3 file name mismatch, -4 abstract, -5 interface,
    // -6 generic, anything else: not a behaviour class.
    virtual int GetScriptStatus(Object* script) = 0;
    virtual bool IsEditorScript(Object* script) = 0;
    // Lower orders run their behaviours' steps first.
    virtual int GetScriptExecutionOrder(Object* script) { return 0; }

    // Script behaviours (MonoBehaviour components).
    virtual ScriptingClassPtr GetBehaviourClass(Vorta::Component* behaviour) = 0;
    virtual Object* GetBehaviourScript(Vorta::Component* behaviour) = 0;
    // May run managed code that destroys the behaviour.
    virtual void SetBehaviourScript(Vorta::Component* behaviour, int scriptInstanceID) = 0;
    virtual bool HasDestroyHookRun(Vorta::Component* behaviour) = 0;
    // The script's class name preceded by its namespace and "."; empty without a script.
    virtual std::string GetFullClassName(Vorta::Component* behaviour) = 0;

    // The unused-asset collection's pass over the managed heap: which engine objects managed
    // code still references (static fields, script fields, coroutine locals, stacks). Each
    // found object's instance ID goes to the callback, which must neither allocate managed
    // memory nor run managed code. Begin returns null when there is no managed heap to scan;
    // every non-null state is ended exactly once.
    using ManagedReferenceCallback = void (*)(int instanceID, void* userData);
    virtual void* BeginManagedLiveness(size_t candidateCountHint, ManagedReferenceCallback callback, void* userData)
    {
        return nullptr;
    }
    virtual void ManagedLivenessFromStatics(void* state) {}
    // What the behaviour's managed instance and its running coroutines reach.
    virtual void ManagedLivenessFromBehaviour(void* state, Vorta::Component* behaviour) {}
    virtual void EndManagedLiveness(void* state) {}
    // A script object (no game object) about to be unloaded gets its disable steps; false when
    // that destroyed its managed instance.
    virtual bool WillUnloadScriptObject(Vorta::Component* behaviour) { return true; }

    virtual std::string ScriptingStringToUTF8(ScriptingStringPtr text) = 0;
    // Sets the engine's managed exception as pending; the internal call then returns a
    // neutral value.
    virtual void RaiseVortaException(const std::string& message) = 0;
};

ScriptingHost* GetScriptingHost();
// The caller keeps ownership; null uninstalls.
void SetScriptingHost(ScriptingHost* host);
