#include "Runtime/Mono/MonoScriptingHost.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoLiveness.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"

#include "Runtime/Core/PPtr.h"

namespace
{
MonoObject* AsMono(ScriptingObjectPtr object) { return reinterpret_cast<MonoObject*>(object); }
MonoClass* AsMono(ScriptingClassPtr klass) { return reinterpret_cast<MonoClass*>(klass); }
ScriptingClassPtr AsHost(MonoClass* klass) { return reinterpret_cast<ScriptingClassPtr>(klass); }

MonoScript* AsScript(Object* object)
{
    return ObjectCast<MonoScript>(object);
}

struct ManagedLiveness
{
    LivenessState* pass = nullptr;
    ScriptingHost::ManagedReferenceCallback callback = nullptr;
    void* userData = nullptr;
};

void ReportReachedObjects(MonoObject** objects, size_t count, void* userData)
{
    auto* liveness = static_cast<ManagedLiveness*>(userData);
    for (size_t i = 0; i < count; ++i)
        liveness->callback(GetManagedObjectInstanceID(objects[i]), liveness->userData);
}
}

uint32_t MonoScriptingHost::NewScriptingGCHandle(ScriptingObjectPtr object)
{
    return ::NewScriptingGCHandle(AsMono(object));
}

void MonoScriptingHost::FreeScriptingGCHandle(uint32_t handle)
{
    ::FreeScriptingGCHandle(handle);
}

void MonoScriptingHost::ClearManagedObjectCachedPtr(ScriptingObjectPtr object)
{
    if (object != nullptr)
        SetManagedObjectCachedPtr(AsMono(object), nullptr);
}

ScriptingClassPtr MonoScriptingHost::ClassIDToScriptingClass(int classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? AsHost(manager->ClassIDToScriptingClass(classID)) : nullptr;
}

ScriptingClassPtr MonoScriptingHost::GetScriptingObjectClass(ScriptingObjectPtr object)
{
    return object != nullptr ? AsHost(mono_object_get_class(AsMono(object))) : nullptr;
}

bool MonoScriptingHost::IsScriptingClassSubclassOf(ScriptingClassPtr klass, ScriptingClassPtr base)
{
    return ::IsScriptingClassSubclassOf(AsMono(klass), AsMono(base));
}

std::string MonoScriptingHost::GetScriptingClassName(ScriptingClassPtr klass)
{
    return klass != nullptr ? mono_class_get_name(AsMono(klass)) : "";
}

std::string MonoScriptingHost::GetScriptingClassNamespace(ScriptingClassPtr klass)
{
    return klass != nullptr ? mono_class_get_namespace(AsMono(klass)) : "";
}

std::vector<ScriptingClassPtr> MonoScriptingHost::GetScriptRequiredComponentTypes(ScriptingClassPtr klass)
{
    std::vector<ScriptingClassPtr> result;
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || klass == nullptr || manager->GetCommonClasses().getRequiredComponents == nullptr ||
        !CheckCurrentThreadAttachedToScripting())
        return result;
    void* arguments[1] = {GetSystemTypeObject(AsMono(klass))};
    MonoObject* exception = nullptr;
    MonoObject* types = mono_runtime_invoke(manager->GetCommonClasses().getRequiredComponents->monoMethod, nullptr,
                                            arguments, &exception);
    if (exception != nullptr)
    {
        LogManagedException(exception, 0, "");
        return result;
    }
    MonoArray* array = reinterpret_cast<MonoArray*>(types);
    for (size_t i = 0; i < GetScriptingArrayLength(array); ++i)
        result.push_back(AsHost(GetScriptingTypeFromSystemType(GetScriptingArrayElement(array, i),
                                                                manager->GetScriptingTypeRegistry())));
    return result;
}

Object* MonoScriptingHost::FindLoadedScriptForClass(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindLoadedScriptForClass(AsMono(klass)) : nullptr;
}

Object* MonoScriptingHost::FindLoadedScriptByClassName(const std::string& name)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager != nullptr ? manager->FindScriptByClassName(name) : nullptr;
}

ScriptingClassPtr MonoScriptingHost::GetScriptClass(Object* script)
{
    MonoScript* monoScript = AsScript(script);
    return monoScript != nullptr ? AsHost(monoScript->GetClass()) : nullptr;
}

int MonoScriptingHost::GetScriptStatus(Object* script)
{
    MonoScript* monoScript = AsScript(script);
    return monoScript != nullptr ? monoScript->GetScriptType() : kScriptTypeNotInitialized;
}

bool MonoScriptingHost::IsEditorScript(Object* script)
{
    MonoScript* monoScript = AsScript(script);
    return monoScript != nullptr && monoScript->IsEditorScript();
}

ScriptingClassPtr MonoScriptingHost::GetBehaviourClass(Vorta::Component* behaviour)
{
    MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour);
    return monoBehaviour != nullptr ? AsHost(monoBehaviour->GetClass()) : nullptr;
}

Object* MonoScriptingHost::GetBehaviourScript(Vorta::Component* behaviour)
{
    MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour);
    return monoBehaviour != nullptr ? Object::FindOrLoadThreadSafe(monoBehaviour->GetScript().GetInstanceID()) : nullptr;
}

void MonoScriptingHost::SetBehaviourScript(Vorta::Component* behaviour, int scriptInstanceID)
{
    if (MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour))
        monoBehaviour->SetScript(PPtr<MonoScript>(scriptInstanceID));
}

bool MonoScriptingHost::HasDestroyHookRun(Vorta::Component* behaviour)
{
    MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour);
    return monoBehaviour != nullptr && monoBehaviour->IsDestroying();
}

std::string MonoScriptingHost::GetFullClassName(Vorta::Component* behaviour)
{
    MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour);
    return monoBehaviour != nullptr ? monoBehaviour->GetScriptFullClassName() : std::string();
}

void* MonoScriptingHost::BeginManagedLiveness(size_t candidateCountHint, ManagedReferenceCallback callback,
                                              void* userData)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (manager == nullptr || callback == nullptr || !CheckCurrentThreadAttachedToScripting())
        return nullptr;
    auto* liveness = new ManagedLiveness{nullptr, callback, userData};
    liveness->pass = LivenessBegin(manager->ClassIDToScriptingClass(Object::kClassID), candidateCountHint,
                                   &ReportReachedObjects, liveness);
    return liveness;
}

void MonoScriptingHost::ManagedLivenessFromStatics(void* state)
{
    if (state != nullptr)
        LivenessFromStatics(static_cast<ManagedLiveness*>(state)->pass);
}

void MonoScriptingHost::ManagedLivenessFromBehaviour(void* state, Vorta::Component* behaviour)
{
    MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour);
    if (state == nullptr || monoBehaviour == nullptr)
        return;
    LivenessState* pass = static_cast<ManagedLiveness*>(state)->pass;
    if (MonoObject* instance = monoBehaviour->GetInstance())
        LivenessFromRoot(instance, pass);
    monoBehaviour->GetActiveCoroutines().ForEach([pass](Coroutine* coroutine) {
        if (coroutine->m_CoroutineEnumerator != nullptr)
            LivenessFromRoot(coroutine->m_CoroutineEnumerator, pass);
    });
}

void MonoScriptingHost::EndManagedLiveness(void* state)
{
    if (state == nullptr)
        return;
    auto* liveness = static_cast<ManagedLiveness*>(state);
    LivenessEnd(liveness->pass);
    delete liveness;
}

bool MonoScriptingHost::WillUnloadScriptObject(Vorta::Component* behaviour)
{
    MonoBehaviour* monoBehaviour = ObjectCastToMonoBehaviour(behaviour);
    return monoBehaviour == nullptr || monoBehaviour->WillUnloadScriptableObject();
}

std::string MonoScriptingHost::ScriptingStringToUTF8(ScriptingStringPtr text)
{
    return ::ScriptingStringToUTF8(reinterpret_cast<MonoString*>(text));
}

void MonoScriptingHost::RaiseVortaException(const std::string& message)
{
    ::RaiseVortaException("%s", message.c_str());
}
