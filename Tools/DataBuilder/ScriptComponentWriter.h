#pragma once

#include "Runtime/Mono/ScriptingTypes.h"
#include "Tools/DataBuilder/SceneDescription.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class MonoBehaviour;
class MonoManager;
class MonoScript;
class Object;
namespace Vorta
{
class GameObject;
}

// The builder's part for script components. The classes come from the script assemblies the
// manager loaded (the compiled game scripts in Data/Managed), and the fields are found and
// checked by the engine's own script-field rules, so the written data always matches the
// compiled scripts. Script instances are made (their constructors run) but never woken: no
// game code runs while the data is built.
//
// Objects made here belong to the object model; the caller records and destroys them.
class ScriptComponentWriter
{
public:
    // The assembly list the script manager stores: the engine's first, the unused second entry,
    // then the game's.
    static std::vector<std::string> AssemblyList(const std::vector<std::string>& scriptAssemblies);

    // Checks that the manager loaded every game assembly; needs the managed runtime when there
    // are any.
    bool Begin(MonoManager* manager, const std::vector<std::string>& scriptAssemblies);

    // The script asset for the class, made on first use; madeScript is called for each new one.
    // The class is "Namespace.Name", looked for in every listed assembly, or
    // "Assembly:Namespace.Name" (the assembly's file name, with or without ".dll"). Null, with the
    // reason, when no assembly or more than one holds a bare name, or the class is not of the kind
    // asked for: a behaviour class for a script component, a ScriptableObject class for a script
    // data object.
    MonoScript* ScriptForClass(const std::string& className, const std::string& where,
                               const std::function<void(Object&)>& madeScript, bool dataObject = false);

    // The script asset of the engine's class "VortaEngine.<className>" (a built-in script of the
    // resource file), named after the class; null when no manager has loaded the engine assembly
    // or it has no such class. The caller places it.
    static MonoScript* CreateEngineScript(const char* className);

    // A behaviour with its script and a fresh instance, not attached to any game object yet.
    MonoBehaviour* CreateBehaviour(MonoScript& script, const std::string& where);

    // Finds the instance ID a reference names; false with the reason when it names nothing or
    // nothing the field can hold. fieldClass is the managed class the field (or its elements)
    // is declared of, null when the script class has no such field (the field walk refuses it).
    using ReferenceResolver = std::function<bool(const DescribedValue& value, MonoClass* fieldClass, int& instanceID,
                                                 std::string& reason)>;

    // Sets the described fields on the behaviour's instance; false, with one message per refused
    // value naming the file (source) and the field, for an unknown field, a value of the wrong
    // kind or a reference to nothing.
    bool ApplyFields(MonoBehaviour& behaviour, const ScriptComponentDescription& description,
                     const std::string& source, const ReferenceResolver& resolve);

private:
    static bool CheckScriptKind(MonoScript& script, const std::string& className, const std::string& where, bool dataObject);
    MonoClass* FindScriptClass(const std::string& className, const std::string& where) const;

    MonoManager* m_Manager = nullptr;
    std::vector<std::string> m_ScriptAssemblies;
    std::map<MonoClass*, MonoScript*> m_Scripts;
};
