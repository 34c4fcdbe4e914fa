/*
 * Ties a stored script to its managed class. Awakening looks the class up by its three names
 * through the manager and builds a method cache from the result. A script made from a class goes
 * the other way first: its names are read off the class, then awakening finds the class again by
 * them.
 */
#include "Runtime/Mono/MonoScript.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include <mono/metadata/assembly.h>

void MonoScript::RegisterClass()
{
    // Registration names the text asset's class as base, so that one has to exist first; the test
    // avoids registering it twice.
    if (Object::FindClassInfo(TextAsset::kClassID) == nullptr)
        TextAsset::RegisterClass();
    Object::RegisterClassType(kClassID, TextAsset::kClassID, "MonoScript", sizeof(MonoScript),
                              ProduceObject<MonoScript>, false);
}

void RegisterScriptingClasses()
{
    TextAsset::RegisterClass();
    MonoScript::RegisterClass();
    MonoManager::RegisterClass();
}

MonoScript::~MonoScript()
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
}

void MonoScript::AwakeAfterLoad(int awakeMode)
{
    TextAsset::AwakeAfterLoad(awakeMode);
    // After a threaded read the rebuild is left to AwakeAfterLoadThreaded.
    if ((awakeMode & kAwakeReadThreaded) == 0)
        RebuildFromNames();
}

void MonoScript::AwakeAfterLoadThreaded()
{
    RebuildFromNames();
}

std::string MonoScript::GetScriptFullClassName() const
{
    if (m_Namespace.empty())
        return m_ClassName;
    return m_Namespace + "." + m_ClassName;
}

void MonoScript::SetNames(const std::string& className, const std::string& ns, const std::string& assemblyName)
{
    m_ClassName = className;
    m_Namespace = ns;
    m_AssemblyName = assemblyName;
}

void MonoScript::RebuildFromNames()
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoClass* klass = manager != nullptr
                           ? manager->FindScriptClass(m_ClassName.c_str(), m_Namespace.c_str(), m_AssemblyName.c_str())
                           : nullptr;
    Rebuild(klass);
}

void MonoScript::Rebuild(MonoClass* klass)
{
    if (m_ScriptCache != nullptr)
        m_ScriptCache->Release();
    // The new cache exists even for a null class, then typed as not found. Behaviours that
    // retained the old cache keep it alive past the release above.
    m_ScriptCache = BuildScriptMethodCache(klass, GetInstanceID());
}

void MonoScript::InitFromClass(MonoClass* klass)
{
    m_ClassName = mono_class_get_name(klass);
    m_Namespace = mono_class_get_namespace(klass);
    m_PropertiesHash = 0;
    m_IsEditorScript = false;
    // The assembly's own name record holds what filling a fresh record would give.
    MonoAssembly* assembly = mono_image_get_assembly(mono_class_get_image(klass));
    MonoAssemblyName* name = assembly != nullptr ? mono_assembly_get_name(assembly) : nullptr;
    char* text = name != nullptr ? mono_stringify_assembly_name(name) : nullptr;
    if (text != nullptr)
    {
        m_AssemblyName = text;
        mono_free(text);
    }
}

MonoScript* CreateMonoScriptForClass(MonoClass* klass)
{
    MonoScript* script = CreateObjectFromCode<MonoScript>();
    if (script == nullptr)
        return nullptr;
    script->Reset();
    script->InitFromClass(klass);
    if (MonoManager* manager = GetMonoManagerPtr())
        manager->AddScript(script);
    // The names must be set by now, because awakening looks the class up by them.
    script->AwakeAfterLoad(kAwakeCreatedAtRuntime);
    return script;
}
