/*
 * Turns the script classes and field values of a description into script assets and filled
 * behaviours. Begin has to come first, because it stores the manager and the assembly list that
 * later calls read. ScriptForClass then finds the managed class and makes or reuses its script
 * asset, CreateBehaviour ties a behaviour to that script, and ApplyFields converts the described
 * values, resolves their references and hands them to the engine's field rules. Failures come back
 * as false or null, with messages that lead with the place in the description.
 */
#include "Tools/DataBuilder/ScriptComponentWriter.h"

#include "Runtime/Core/PathNameUtility.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptFieldKinds.h"
#include "Runtime/Mono/ScriptFieldWriter.h"
#include "Runtime/Mono/ScriptingRuntime.h"

#include <mono/metadata/class.h>

namespace
{
// Index of the first game assembly in the manager's list, where AssemblyList puts the engine at 0
// and an empty name at 1. So scriptAssemblies[0] is image 2 and scriptAssemblies[3] is image 5;
// this number and AssemblyList must change together.
constexpr size_t kFirstGameAssembly = 2;

std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

// The classes a field of the owner declares: what a reference in it (or in its elements) must
// be, and the class of the nested objects it holds. Null for a name the owner does not have.
struct DeclaredClasses
{
    MonoClass* reference = nullptr;
    MonoClass* nested = nullptr;
};

// An array is judged by its elements, so a field declared as Material[] gives the same reference
// class as a plain Material field. Both members stay null for a null owner, an unknown name or a
// field of another kind, such as a number.
DeclaredClasses ClassifyDeclaredClasses(MonoClass* owner, const std::string& name, const CommonScriptingClasses& common)
{
    DeclaredClasses classes;
    MonoClassField* field = owner != nullptr ? mono_class_get_field_from_name(owner, name.c_str()) : nullptr;
    if (field == nullptr)
        return classes;
    ScriptFieldContext context;
    // The lookup by name also searches base classes, so the rule for private fields is taken from
    // the class that declares the field, which may not be the owner.
    context.klass = mono_field_get_parent(field);
    context.common = &common;
    context.serializePrivate = ClassSerializesPrivateFields(context.klass, common);
    const ScriptFieldInfo info = ClassifyScriptField(context, field);
    const bool array = info.kind == kScriptFieldArray;
    const ScriptFieldKind kind = array ? info.elementKind : info.kind;
    MonoClass* const klass = array ? info.elementClass : info.fieldClass;
    if (kind == kScriptFieldObjectReference)
        classes.reference = klass;
    if (kind == kScriptFieldNestedObject)
        classes.nested = klass;
    return classes;
}

// What each field of each class declares, found once: the elements of an array of nested
// objects all ask for the same fields.
using DeclaredClassesOfFields = std::map<MonoClass*, std::map<std::string, DeclaredClasses, std::less<>>>;

// A name that classifies to nothing is stored too, so it is looked up once per owner. A null owner
// is a usable key whose names all give null classes.
DeclaredClasses ClassesOfField(MonoClass* owner, const std::string& name, const CommonScriptingClasses& common,
                               DeclaredClassesOfFields& known)
{
    auto& ofOwner = known[owner];
    auto found = ofOwner.find(name);
    if (found == ofOwner.end())
        found = ofOwner.emplace(name, ClassifyDeclaredClasses(owner, name, common)).first;
    return found->second;
}

// Converts one value and, for lists and objects, everything beneath it. Array elements receive the
// same `declared` as the array, since it already describes the element class. Apart from resolving
// references, it does not check that a value suits its field: a number given to a reference field
// passes through as a number and is left to ApplyScriptFieldValues.
bool ToFieldValue(const DescribedValue& value, const ScriptComponentWriter::ReferenceResolver& resolve,
                  const DeclaredClasses& declared, const CommonScriptingClasses& common, DeclaredClassesOfFields& known,
                  ScriptFieldValue& out, std::string& errors)
{
    switch (value.kind)
    {
    case DescribedValue::kNumber:
        out = ScriptFieldValue::Number(value.number);
        return true;
    case DescribedValue::kString:
        // A reference field takes an asset of the scene by its name alone, as engine fields do.
        if (declared.reference != nullptr)
        {
            // Only the kind changes in the copy, so the second call goes to the kAsset case and
            // cannot return here, and a failure still names the original place.
            DescribedValue named = value;
            named.kind = DescribedValue::kAsset;
            return ToFieldValue(named, resolve, declared, common, known, out, errors);
        }
        out = ScriptFieldValue::String(value.text);
        return true;
    case DescribedValue::kNullReference:
        // Instance ID 0 stands for null, and the resolver is not asked.
        out = ScriptFieldValue::Reference(0);
        return true;
    case DescribedValue::kReference:
    case DescribedValue::kPrefab:
    case DescribedValue::kAsset:
    {
        int instanceID = 0;
        std::string reason;
        if (!resolve(value, declared.reference, instanceID, reason))
        {
            errors += value.where + ": " + reason + "\n";
            return false;
        }
        out = ScriptFieldValue::Reference(instanceID);
        return true;
    }
    case DescribedValue::kList:
    {
        // A list flagged as components goes over as one run of floats, without a visit to its
        // elements.
        if (value.isComponents)
        {
            out = ScriptFieldValue::Components(std::vector<float>(value.components.begin(), value.components.end()));
            return true;
        }
        std::vector<ScriptFieldValue> elements(value.elements.size());
        bool ok = true;
        // The call stands to the left of && so that it still runs after a failure: in a list of
        // one good and two bad references, both bad ones leave a message.
        for (size_t i = 0; i < elements.size(); ++i)
            ok = ToFieldValue(value.elements[i], resolve, declared, common, known, elements[i], errors) && ok;
        out = ScriptFieldValue::Elements(std::move(elements));
        return ok;
    }
    case DescribedValue::kObject:
    {
        ScriptFieldValues fields;
        bool ok = true;
        // The nested class becomes the owner of the names inside. If the field does not hold
        // nested objects, that owner is null; the values are still converted, without declared
        // classes, and the engine's field rules judge the result.
        for (const auto& [name, field] : value.fields)
            ok = ToFieldValue(field, resolve, ClassesOfField(declared.nested, name, common, known), common, known,
                              fields[name], errors) &&
                 ok;
        out = ScriptFieldValue::Object(std::move(fields));
        return ok;
    }
    }
    return false;
}
} // namespace

// For example, {"Game.dll"} gives {"VortaEngine.dll", "", "Game.dll"}. Without game assemblies the
// list is the engine's alone, with no empty entry after it.
std::vector<std::string> ScriptComponentWriter::AssemblyList(const std::vector<std::string>& scriptAssemblies)
{
    std::vector<std::string> names{"VortaEngine.dll"};
    if (scriptAssemblies.empty())
        return names;
    names.emplace_back();
    names.insert(names.end(), scriptAssemblies.begin(), scriptAssemblies.end());
    return names;
}

// The manager may be null when the project has no script assemblies: that returns true, and
// ScriptForClass refuses any class asked for later.
bool ScriptComponentWriter::Begin(MonoManager* manager, const std::vector<std::string>& scriptAssemblies)
{
    m_Manager = manager;
    m_ScriptAssemblies = scriptAssemblies;
    if (scriptAssemblies.empty())
        return true;
    VORTA_FAIL_COND_V(manager == nullptr, false,
                      "scriptAssemblies: the project has script assemblies but no MonoManager in its globalManagers");
    VORTA_FAIL_COND_V(GetScriptingRootDomain() == nullptr, false,
                      "scriptAssemblies: the data builder runs without the managed runtime, so the scripts (%s) "
                      "cannot be read",
                      JoinNames(scriptAssemblies).c_str());
    // FindScriptClass passes these images to Mono without testing them, so each one has to be
    // present before Begin succeeds.
    for (size_t i = 0; i < scriptAssemblies.size(); ++i)
        VORTA_FAIL_COND_V(manager->GetImage(kFirstGameAssembly + i) == nullptr, false,
                          "scriptAssemblies[%zu]: the script assembly \"%s\" could not be loaded from %s; build the "
                          "game scripts first",
                          i, scriptAssemblies[i].c_str(),
                          PathToAbsolutePath(manager->GetAssemblyPath(kFirstGameAssembly + i)).c_str());
    return true;
}

// Splits the name at its first colon and then at its last dot, and asks every matching assembly
// for the class. Relies on Begin having succeeded and on a list that is not empty, which
// ScriptForClass checks before calling.
MonoClass* ScriptComponentWriter::FindScriptClass(const std::string& className, const std::string& where) const
{
    // "Assembly-VortaScript:Ovx.Name" names the assembly; a bare name is looked for in all of them.
    const size_t colon = className.find(':');
    const std::string assembly = colon == std::string::npos ? std::string() : className.substr(0, colon);
    const std::string qualified = colon == std::string::npos ? className : className.substr(colon + 1);
    // The last dot ends the namespace: "Ovx.Items.Sword" gives the namespace "Ovx.Items" and the
    // class "Sword". A name without a dot is looked up in the empty namespace.
    const size_t dot = qualified.rfind('.');
    const std::string ns = dot == std::string::npos ? std::string() : qualified.substr(0, dot);
    const std::string name = dot == std::string::npos ? qualified : qualified.substr(dot + 1);
    bool assemblyListed = false;
    std::vector<std::string> holders;
    MonoClass* found = nullptr;
    // The loop goes on after a hit, because a second assembly with the same class has to be
    // noticed.
    for (size_t i = 0; i < m_ScriptAssemblies.size(); ++i)
    {
        const std::string& file = m_ScriptAssemblies[i];
        if (!assembly.empty() && assembly != file && assembly + ".dll" != file)
            continue;
        assemblyListed = true;
        if (MonoClass* klass = mono_class_from_name(m_Manager->GetImage(kFirstGameAssembly + i), ns.c_str(), name.c_str()))
        {
            found = klass;
            holders.push_back(file);
        }
    }
    // A bare name sets the flag at the first entry, so this failure concerns only a named assembly
    // that matches no entry.
    VORTA_FAIL_COND_V(!assemblyListed, nullptr,
                      "%s: script class \"%s\" names the assembly \"%s\", which is not among the scriptAssemblies (%s)",
                      where.c_str(), className.c_str(), assembly.c_str(), JoinNames(m_ScriptAssemblies).c_str());
    VORTA_FAIL_COND_V(holders.empty(), nullptr, "%s: script class \"%s\" is not in the script assemblies (%s)",
                      where.c_str(), className.c_str(),
                      (assembly.empty() ? JoinNames(m_ScriptAssemblies) : assembly).c_str());
    // Which of two classes of one name a stored script means is not for the builder to guess.
    VORTA_FAIL_COND_V(holders.size() > 1, nullptr,
                      "%s: script class \"%s\" is in more than one script assembly (%s); name the one meant as "
                      "\"<assembly>:%s\", e.g. \"%s:%s\"",
                      where.c_str(), className.c_str(), JoinNames(holders).c_str(), qualified.c_str(),
                      holders[0].substr(0, holders[0].size() - (holders[0].ends_with(".dll") ? 4 : 0)).c_str(),
                      qualified.c_str());
    return found;
}

// The cache is keyed by the managed class, so "Ovx.Name" and "Assembly-VortaScript:Ovx.Name" share
// one script asset.
MonoScript* ScriptComponentWriter::ScriptForClass(const std::string& className, const std::string& where,
                                                  const std::function<void(Object&)>& madeScript, bool dataObject)
{
    if (m_ScriptAssemblies.empty() || m_Manager == nullptr)
    {
        VORTA_ERROR("%s: script class \"%s\" cannot be used: the project lists no scriptAssemblies", where.c_str(),
                    className.c_str());
        return nullptr;
    }
    MonoClass* klass = FindScriptClass(className, where);
    if (klass == nullptr)
        return nullptr;
    // One script asset per class, however the descriptions name it.
    auto known = m_Scripts.find(klass);
    // The kind is checked again for a known script, since an earlier call may have asked for the
    // other kind: the cache does not record which one was wanted.
    if (known != m_Scripts.end())
        return CheckScriptKind(*known->second, className, where, dataObject) ? known->second : nullptr;
    MonoScript* script = CreateMonoScriptForClass(klass);
    if (script == nullptr)
    {
        VORTA_ERROR("%s: cannot create the script asset of \"%s\"", where.c_str(), className.c_str());
        return nullptr;
    }
    script->SetName(mono_class_get_name(klass));
    // Runs before the kind check, so the caller also hears of a script that is then refused. That
    // script stays in m_Scripts, and a later request for its class does not make another.
    madeScript(*script);
    m_Scripts[klass] = script;
    return CheckScriptKind(*script, className, where, dataObject) ? script : nullptr;
}

// Uses the global manager and not m_Manager, so it works without Begin. A null at any step carries
// through to the result. The script is not kept in m_Scripts, so each successful call makes a new
// one.
MonoScript* ScriptComponentWriter::CreateEngineScript(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* engine = manager != nullptr ? manager->GetEngineImage() : nullptr;
    MonoClass* klass = engine != nullptr ? mono_class_from_name(engine, "VortaEngine", className) : nullptr;
    MonoScript* script = klass != nullptr ? CreateMonoScriptForClass(klass) : nullptr;
    if (script != nullptr)
        script->SetName(className);
    return script;
}

// Exactly one script type is accepted for each use. For a refused component, the engine's own text
// for the type it found completes the message.
bool ScriptComponentWriter::CheckScriptKind(MonoScript& script, const std::string& className, const std::string& where,
                                            bool dataObject)
{
    const int type = script.GetScriptType();
    if (dataObject)
    {
        if (type == kScriptTypeScriptableObjectDerived)
            return true;
        VORTA_ERROR("%s: script class \"%s\" cannot be a script asset: it does not derive from ScriptableObject",
                    where.c_str(), className.c_str());
        return false;
    }
    if (type == kScriptTypeMonoBehaviourDerived)
        return true;
    std::string message;
    GetScriptTypeErrorMessage(message, type, script.GetName());
    VORTA_ERROR("%s: script class \"%s\" cannot be a script component: %s", where.c_str(), className.c_str(),
                message.c_str());
    return false;
}

// Reset runs before the script is set, so it acts on a behaviour that has no script yet.
MonoBehaviour* ScriptComponentWriter::CreateBehaviour(MonoScript& script, const std::string& where)
{
    auto* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (behaviour == nullptr)
    {
        VORTA_ERROR("%s: cannot create a script component", where.c_str());
        return nullptr;
    }
    behaviour->Reset();
    behaviour->SetScript(PPtr<MonoScript>(script.GetInstanceID()));
    return behaviour;
}

// Works in two passes. All values are converted and their references resolved first, and only if
// every one succeeds does the engine set them, so an unresolved reference leaves the instance as
// it was. Messages of both passes gather in errors and are logged at the end.
bool ScriptComponentWriter::ApplyFields(MonoBehaviour& behaviour, const ScriptComponentDescription& description,
                                        const std::string& source, const ReferenceResolver& resolve)
{
    if (behaviour.GetInstance() == nullptr || behaviour.GetClass() == nullptr)
    {
        VORTA_ERROR("%s: %s: the script component \"%s\" has no script instance", source.c_str(),
                    description.where.c_str(), description.className.c_str());
        return false;
    }
    std::string errors;
    ScriptFieldValues values;
    bool ok = true;
    const CommonScriptingClasses& common = m_Manager->GetCommonClasses();
    // Shared by all fields of this call, nested ones included, and dropped with it.
    DeclaredClassesOfFields known;
    for (const auto& [name, value] : description.fields)
        ok = ToFieldValue(value, resolve, ClassesOfField(behaviour.GetClass(), name, common, known), common, known,
                          values[name], errors) &&
             ok;
    if (ok)
    {
        std::string refused;
        ok = ApplyScriptFieldValues(behaviour.GetInstance(), behaviour.GetClass(), values, common, refused);
        // The engine names the field by its path in the class; the description's place leads.
        size_t from = 0;
        while (from < refused.size())
        {
            size_t end = refused.find('\n', from);
            if (end == std::string::npos)
                end = refused.size();
            // Named where the value was given: an instance's override gives fields of the prefab's component.
            const std::string line = refused.substr(from, end - from);
            // The text before the first '.', '[' or ':' is the top-level field: "items[2].speed:
            // ..." is looked up as "items".
            const auto given = description.fields.find(line.substr(0, line.find_first_of(".[:")));
            // A value given at "gameObjects[0].scripts[0].fields.speed" has the tail
            // ".fields.speed". Cutting it off leaves "gameObjects[0].scripts[0]", which then leads
            // the message. A place that does not end in the tail falls back to the description's
            // own.
            const std::string tail = given != description.fields.end() ? ".fields." + given->first : std::string();
            const bool placed = !tail.empty() && given->second.where.ends_with(tail);
            errors += (placed ? given->second.where.substr(0, given->second.where.size() - tail.size())
                              : description.where) +
                      ".fields." + line + "\n";
            // When the last line has no newline, this lands one past the end and the loop stops.
            from = end + 1;
        }
    }
    // One message per refused value: "Scenes/Start.json: gameObjects[0].scripts[0].fields.speed: ...".
    size_t start = 0;
    while (start < errors.size())
    {
        size_t end = errors.find('\n', start);
        if (end == std::string::npos)
            end = errors.size();
        VORTA_ERROR("%s: %s", source.c_str(), errors.substr(start, end - start).c_str());
        start = end + 1;
    }
    return ok;
}
