#include "Runtime/Bindings/BehaviourBindings.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingObjectToNative.h"

#include "Runtime/Core/Behaviour.h"
#include "Runtime/Bindings/InternalCalls.h"

#include <string>

// VortaEngine.Behaviour, VortaEngine.MonoBehaviour and VortaEngine.Coroutine

namespace
{
constexpr float kMinimumRepeatRate = 0.00001F;

MonoBoolean Behaviour_get_enabled(MonoObject* self)
{
    Behaviour* behaviour = ScriptingObjectToNativeOrRaise<Behaviour>(&self);
    return behaviour != nullptr ? BoolToScriptingBool(behaviour->GetEnabled()) : 0;
}

void Behaviour_set_enabled(MonoObject* self, MonoBoolean value)
{
    if (Behaviour* behaviour = ScriptingObjectToNativeOrRaise<Behaviour>(&self))
        behaviour->SetEnabled(ScriptingBoolToBool(value));
}

void MonoBehaviour_ctor(MonoObject*)
{
}

void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* name, float delay, float repeatRate)
{
    MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self);
    if (behaviour == nullptr)
        return;
    // NaN and negative rates fail this test too.
    if (!(repeatRate > kMinimumRepeatRate) && repeatRate != 0.0F)
    {
        RaiseVortaException("Invoke repeat rate has to be larger than 0.00001F)");
        return;
    }
    behaviour->InvokeRepeating(ScriptingStringToUTF8(name).c_str(), delay, repeatRate);
}

void MonoBehaviour_Invoke(MonoObject* self, MonoString* name, float delay)
{
    MonoBehaviour_InvokeRepeating(self, name, delay, 0.0F);
}

void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* name)
{
    if (MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self))
        behaviour->CancelInvoke(ScriptingStringToUTF8(name).c_str());
}

void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
{
    if (MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self))
        behaviour->CancelAllInvokes();
}

MonoBoolean MonoBehaviour_IsInvoking(MonoObject* self, MonoString* name)
{
    MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self);
    return behaviour != nullptr ? BoolToScriptingBool(behaviour->IsInvoking(ScriptingStringToUTF8(name).c_str())) : 0;
}

MonoBoolean MonoBehaviour_Internal_IsInvokingAll(MonoObject* self)
{
    MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self);
    return behaviour != nullptr ? BoolToScriptingBool(behaviour->IsInvokingAny()) : 0;
}

MonoBehaviour* CoroutineOwnerOrRaise(MonoObject* self)
{
    MonoBehaviour* behaviour = ScriptingObjectToNative<MonoBehaviour>(&self);
    if (behaviour == nullptr || !behaviour->IsDerivedFromClass(MonoBehaviour::kClassID))
    {
        RaiseArgumentException("Coroutines can only be started from a MonoBehaviour");
        return nullptr;
    }
    return behaviour;
}

MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    if (CheckNotNullOrRaise(routine) == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = CoroutineOwnerOrRaise(self);
    if (behaviour == nullptr)
        return nullptr;
    return StartCoroutineFromEnumerator(*behaviour, routine);
}

MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* name, MonoObject* value)
{
    if (CheckNotNullOrRaise(name) == nullptr)
        return nullptr;
    MonoBehaviour* behaviour = CoroutineOwnerOrRaise(self);
    if (behaviour == nullptr)
        return nullptr;
    return behaviour->StartCoroutineManaged(ScriptingStringToUTF8(name).c_str(), value);
}

void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* name)
{
    if (MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self))
        behaviour->StopCoroutineByName(ScriptingStringToUTF8(name).c_str());
}

void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    if (MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self))
        behaviour->StopAllCoroutines();
}

MonoBoolean MonoBehaviour_get_useGUILayout(MonoObject* self)
{
    MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self);
    return behaviour != nullptr ? BoolToScriptingBool(behaviour->GetUseGUILayout()) : 0;
}

void MonoBehaviour_set_useGUILayout(MonoObject* self, MonoBoolean value)
{
    if (MonoBehaviour* behaviour = ScriptingObjectToNativeOrRaise<MonoBehaviour>(&self))
        behaviour->SetUseGUILayout(ScriptingBoolToBool(value));
}

// Runs on the finaliser thread: the release is handed to the main thread there.
void Coroutine_ReleaseCoroutine(MonoObject* self)
{
    ReleaseCoroutineFromManaged(static_cast<Coroutine*>(GetCoroutineNativePointer(self)));
}

using InternalCalls::Add;
} // namespace

void RegisterBehaviourBindings()
{
    Add("VortaEngine.Behaviour::get_enabled", reinterpret_cast<const void*>(&Behaviour_get_enabled));
    Add("VortaEngine.Behaviour::set_enabled", reinterpret_cast<const void*>(&Behaviour_set_enabled));
    Add("VortaEngine.MonoBehaviour::.ctor", reinterpret_cast<const void*>(&MonoBehaviour_ctor));
    Add("VortaEngine.MonoBehaviour::Invoke", reinterpret_cast<const void*>(&MonoBehaviour_Invoke));
    Add("VortaEngine.MonoBehaviour::InvokeRepeating", reinterpret_cast<const void*>(&MonoBehaviour_InvokeRepeating));
    Add("VortaEngine.MonoBehaviour::CancelInvoke", reinterpret_cast<const void*>(&MonoBehaviour_CancelInvoke));
    Add("VortaEngine.MonoBehaviour::Internal_CancelInvokeAll",
        reinterpret_cast<const void*>(&MonoBehaviour_Internal_CancelInvokeAll));
    Add("VortaEngine.MonoBehaviour::IsInvoking", reinterpret_cast<const void*>(&MonoBehaviour_IsInvoking));
    Add("VortaEngine.MonoBehaviour::Internal_IsInvokingAll",
        reinterpret_cast<const void*>(&MonoBehaviour_Internal_IsInvokingAll));
    Add("VortaEngine.MonoBehaviour::StartCoroutine_Auto", reinterpret_cast<const void*>(&MonoBehaviour_StartCoroutine_Auto));
    Add("VortaEngine.MonoBehaviour::StartCoroutine", reinterpret_cast<const void*>(&MonoBehaviour_StartCoroutine));
    Add("VortaEngine.MonoBehaviour::StopCoroutine", reinterpret_cast<const void*>(&MonoBehaviour_StopCoroutine));
    Add("VortaEngine.MonoBehaviour::StopAllCoroutines", reinterpret_cast<const void*>(&MonoBehaviour_StopAllCoroutines));
    Add("VortaEngine.MonoBehaviour::get_useGUILayout", reinterpret_cast<const void*>(&MonoBehaviour_get_useGUILayout));
    Add("VortaEngine.MonoBehaviour::set_useGUILayout", reinterpret_cast<const void*>(&MonoBehaviour_set_useGUILayout));
    Add("VortaEngine.Coroutine::ReleaseCoroutine", reinterpret_cast<const void*>(&Coroutine_ReleaseCoroutine));
}
