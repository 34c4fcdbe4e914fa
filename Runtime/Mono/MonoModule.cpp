#include "Runtime/Mono/MonoModule.h"

#include "Runtime/Core/NamedObject.h"
#include "Runtime/Loading/EngineInitialization.h"
#include "Runtime/Loading/EngineServices.h"
#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TransferFunctionRegistry.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/SendMessageDelivery.h"

#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

namespace
{
// Classes registered under T whose objects may be stand-ins of a plainer C++ type (the core's
// stand-ins for shaders and programs are named objects registered under TextAsset) transfer as
// that type, never as a T they are not.
template <class T, class Plain>
ObjectTransferFunctions MakeTransferFunctionsOrPlain()
{
    return ObjectTransferFunctions{
        [](Object& object, BinaryWriteTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
        [](Object& object, BinaryReadTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
        [](Object& object, PPtrRemapTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
        [](Object& object, TypeTreeTransfer& transfer) {
            if (auto* typed = dynamic_cast<T*>(&object))
                typed->Transfer(transfer);
            else
                static_cast<Plain&>(object).Transfer(transfer);
        },
    };
}

void EnrolScriptingClasses()
{
    // Script components: the scripting host's class in place of the core's stand-in.
    MonoBehaviour::EnrolClass();
    // Registered directly, so ahead of the core's stand-ins, which register when the class types do.
    RegisterScriptingClasses();
}

void* RootDomain()
{
    return GetScriptingRootDomain();
}

void AttachThread(void* domain)
{
    AttachScriptingThread(static_cast<MonoDomain*>(domain));
}

void DetachThread()
{
    DetachScriptingThread();
}

// The player loop's mouse step: the managed sender with whether the immediate-mode GUI used the
// mouse, render-texture cameras always skipped.
void SendMouseEventsToScripts(bool mouseUsed)
{
    MonoManager* manager = GetMonoManagerPtr();
    const ScriptingMethod* method = manager != nullptr ? manager->GetCommonClasses().doSendMouseEvents : nullptr;
    if (method == nullptr)
        return;
    int used = mouseUsed ? 1 : 0;
    int skipRenderTextureCameras = 1;
    void* arguments[] = {&used, &skipRenderTextureCameras};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method->monoMethod, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception, 0);
}

// The step a single level load takes once the old level is gone; nothing while no runtime runs.
void CollectManagedGarbage()
{
    if (GetScriptingRootDomain() != nullptr)
        mono_gc_collect(mono_gc_max_generation());
}
} // namespace

void RegisterMonoModule()
{
    AddModuleClassEnrolment(EnrolScriptingClasses);

    RegisterTransferFunctions<MonoManager>();
    Object::RegisterTransferFunctions(TextAsset::kClassID, MakeTransferFunctionsOrPlain<TextAsset, NamedObject>());
    RegisterTransferFunctions<MonoScript>();

    ScriptingRuntimeCalls& calls = GetScriptingRuntimeCalls();
    calls.getRootDomain = RootDomain;
    calls.attachThread = AttachThread;
    calls.detachThread = DetachThread;
    calls.cleanup = CleanupScriptingRuntime;
    calls.enterBlockingRegion = EnterScriptingBlockingRegion;
    calls.leaveBlockingRegion = LeaveScriptingBlockingRegion;

    GetPlayerLoopSubsystemCalls().processSendMessageQueue = ProcessTheSendMessageQueue;
    GetPlayerLoopSubsystemCalls().sendMouseEvents = SendMouseEventsToScripts;
    GetEngineSubsystemHooks().collectManagedGarbage = CollectManagedGarbage;
}
