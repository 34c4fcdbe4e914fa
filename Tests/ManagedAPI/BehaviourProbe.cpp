// Internal calls through which the managed tests put script components on game objects and run
// frames of the player loop's script passes.

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Tests/Support/ScriptFrameDriver.h"
#include "Tests/Support/ScriptingTestRuntime.h"

#include <map>
#include <memory>
#include <string>

namespace
{
std::unique_ptr<ScriptFrameDriver> s_Frames;

MonoScript* ScriptForTestClass(const std::string& name)
{
    static std::map<std::string, MonoScript*> scripts;
    MonoScript*& script = scripts[name];
    if (script == nullptr)
        if (MonoClass* klass = mono_class_from_name(FindLoadedImage("VortaEngineTests.dll"), "VortaEngineTests", name.c_str()))
            script = CreateMonoScriptForClass(klass);
    // Kept for the whole process: an unused-asset collection must not take the cached scripts.
    if (script != nullptr)
        script->SetHideFlags(script->GetHideFlags() | 4);
    return script;
}

// A new active game object holding one script component of the test class; its instance.
MonoObject* BehaviourProbe_AddScript(MonoString* className)
{
    Vorta::GameObject* host = CreateGameObjectWithComponents("Probe", {"Transform"});
    MonoScript* script = ScriptForTestClass(ScriptingStringToUTF8(className));
    auto* behaviour = ObjectCastToMonoBehaviour(AddComponentToGameObject(*host, MonoBehaviour::kClassID, script, nullptr));
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

void BehaviourProbe_SetGameObjectActive(MonoObject* behaviour, MonoBoolean active)
{
    auto* native = static_cast<MonoBehaviour*>(GetManagedObjectCachedPtr(behaviour));
    if (native != nullptr && native->GetGameObject() != nullptr)
        native->GetGameObject()->SetActive(active != 0);
}

void BehaviourProbe_DestroyGameObject(MonoObject* behaviour)
{
    auto* native = static_cast<MonoBehaviour*>(GetManagedObjectCachedPtr(behaviour));
    if (native != nullptr && native->GetGameObject() != nullptr)
        DestroyObjectImmediateChecked(native->GetGameObject(), true);
}

// Restarts game time and the delayed calls; 50 frames per second.
void BehaviourProbe_ResetFrames()
{
    s_Frames = std::make_unique<ScriptFrameDriver>();
}

void BehaviourProbe_RunFrames(int count)
{
    if (s_Frames == nullptr)
        s_Frames = std::make_unique<ScriptFrameDriver>();
    s_Frames->RunFrames(count);
}

void BehaviourProbe_Log(MonoString* text)
{
    LogFormatted(kLogModeLog, __LINE__, 0, "%s", ScriptingStringToUTF8(text).c_str());
}

void BehaviourProbe_LogError(MonoString* text)
{
    LogFormatted(kLogModeError, __LINE__, 0, "%s", ScriptingStringToUTF8(text).c_str());
}

// The releases queued by the finaliser thread, then performed here on the main thread.
int BehaviourProbe_ProcessQueuedCoroutineReleases()
{
    int queued = static_cast<int>(GetQueuedCoroutineReleaseCount());
    ProcessQueuedCoroutineReleases();
    return queued;
}

// The real-time clock under the test's hand: realtimeSinceStartup reads the given seconds until
// the host clock is given back. Game time is left to the frames' capture step.
double s_RealNow = 0.0;
bool s_RealTimeHeld = false;

void BehaviourProbe_SetRealTime(double seconds)
{
    TimeManager& time = GetTimeManager();
    if (!s_RealTimeHeld)
    {
        s_RealNow = 0.0;
        time.SetRealTimeSource([] { return s_RealNow; });
        s_RealTimeHeld = true;
    }
    // The start-up stamp stays as it is: seconds since start-up become exactly the given value.
    const double startStamp = s_RealNow - time.GetRealtimeSinceStartup();
    s_RealNow = startStamp + seconds;
}

void BehaviourProbe_ReleaseRealTime()
{
    if (!s_RealTimeHeld)
        return;
    GetTimeManager().SetRealTimeSource(nullptr);
    s_RealTimeHeld = false;
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterBehaviourProbeInternalCalls()
{
    Add("VortaEngineTests.BehaviourProbe::AddScript", reinterpret_cast<const void*>(&BehaviourProbe_AddScript));
    Add("VortaEngineTests.BehaviourProbe::SetGameObjectActive",
        reinterpret_cast<const void*>(&BehaviourProbe_SetGameObjectActive));
    Add("VortaEngineTests.BehaviourProbe::DestroyGameObject",
        reinterpret_cast<const void*>(&BehaviourProbe_DestroyGameObject));
    Add("VortaEngineTests.BehaviourProbe::ResetFrames", reinterpret_cast<const void*>(&BehaviourProbe_ResetFrames));
    Add("VortaEngineTests.BehaviourProbe::RunFrames", reinterpret_cast<const void*>(&BehaviourProbe_RunFrames));
    Add("VortaEngineTests.BehaviourProbe::ProcessQueuedCoroutineReleases",
        reinterpret_cast<const void*>(&BehaviourProbe_ProcessQueuedCoroutineReleases));
    Add("VortaEngineTests.BehaviourProbe::SetRealTime", reinterpret_cast<const void*>(&BehaviourProbe_SetRealTime));
    Add("VortaEngineTests.BehaviourProbe::ReleaseRealTime", reinterpret_cast<const void*>(&BehaviourProbe_ReleaseRealTime));
    Add("VortaEngineTests.BehaviourProbe::Log", reinterpret_cast<const void*>(&BehaviourProbe_Log));
    Add("VortaEngineTests.BehaviourProbe::LogError", reinterpret_cast<const void*>(&BehaviourProbe_LogError));
}
