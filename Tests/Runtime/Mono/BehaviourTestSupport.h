#pragma once

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Support/ScriptFrameDriver.h"

#include <map>
#include <string>

// A fixture's first base, so that members may use the runtime's managers.
struct ScriptingRuntimeStarted
{
    ScriptingRuntimeStarted() { TestManager(); }
};

// Script components of the test scripts on real game objects, and the scripts' event log.
// One script object per class, by instance ID, made on first use.
inline std::map<std::string, int>& TestScriptIDs()
{
    static std::map<std::string, int> scripts;
    return scripts;
}

inline MonoScript* TestScript(const char* className)
{
    int& instanceID = TestScriptIDs()[className];
    if (auto* script = ObjectCast<MonoScript>(Object::FindLoaded(instanceID)))
        return script;
    MonoScript* script = CreateMonoScriptForClass(ScriptClass(className));
    instanceID = script != nullptr ? script->GetInstanceID() : 0;
    // Kept across tests: an unused-asset collection must not take the cached scripts.
    if (script != nullptr)
        script->SetHideFlags(script->GetHideFlags() | 4);
    return script;
}

// An assembly reload frees the method records every live script caches, so a test that reloads
// destroys the cached scripts first; later tests get new ones from the reloaded assemblies.
inline void DestroyTestScripts()
{
    for (const auto& entry : TestScriptIDs())
        if (Object* script = Object::FindLoaded(entry.second))
            DestroyObjectNow(script);
    TestScriptIDs().clear();
}

inline Vorta::GameObject* NewTestGameObject(const char* name = "Host")
{
    return CreateGameObjectWithComponents(name, {"Transform"});
}

inline MonoBehaviour* AddTestScript(Vorta::GameObject& gameObject, const char* className)
{
    std::string error;
    Vorta::Component* component = AddComponentToGameObject(gameObject, MonoBehaviour::kClassID, TestScript(className), &error);
    EXPECT_EQ("", error);
    return ObjectCastToMonoBehaviour(component);
}

inline std::string TakeEvents()
{
    MonoObject* exception = nullptr;
    MonoObject* text = mono_runtime_invoke(ScriptMethod("Events", "Take", 0), nullptr, nullptr, &exception);
    return ScriptingStringToUTF8(reinterpret_cast<MonoString*>(text));
}

inline void AddEvent(const char* entry)
{
    void* arguments[1] = {NewScriptingString(entry)};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(ScriptMethod("Events", "Add", 1), nullptr, arguments, &exception);
}

// Frame passes appear in the event log as "[start]", "[fixed]", "[update]", "[late]", "[end]".
inline void RecordPasses(ScriptFrameDriver& frames)
{
    frames.observer = [](ScriptFrameDriver::Pass pass) {
        static const char* const kNames[] = {"[start]", "[fixed]", "[update]", "[late]", "[end]"};
        AddEvent(kNames[pass]);
    };
}

inline MonoObject* BoxFloat(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

inline MonoObject* BoxInt(int value)
{
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

inline MonoObject* BoxDouble(double value)
{
    return mono_value_box(mono_domain_get(), mono_get_double_class(), &value);
}
