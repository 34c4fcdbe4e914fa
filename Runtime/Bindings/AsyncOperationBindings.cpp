#include "Runtime/Bindings/BehaviourBindings.h"

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"

#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Loading/UnloadUnusedAssetsOperation.h"
#include "Runtime/Bindings/InternalCalls.h"

// VortaEngine.AsyncOperation: the handle owns one reference on its native operation. Also the
// operations made for scripts that have no other engine side: Resources.UnloadUnusedAssets.

namespace
{
// Raises NullReferenceException (no message) for a null handle or one without operation.
PreloadManagerOperation* OperationOrRaise(MonoObject* self)
{
    auto* operation = self != nullptr ? static_cast<PreloadManagerOperation*>(GetAsyncOperationNativePointer(self))
                                      : nullptr;
    if (operation == nullptr)
        RaiseNullReferenceExceptionNoMessage();
    return operation;
}

// Runs on the finaliser thread: the reference is handed to the main thread, which drops it at
// its next frame. The pointer is cleared first so that a second call releases nothing.
void AsyncOperation_InternalDestroy(MonoObject* self)
{
    if (self == nullptr)
        return;
    auto* operation = static_cast<PreloadManagerOperation*>(GetAsyncOperationNativePointer(self));
    SetAsyncOperationNativePointer(self, nullptr);
    ReleaseOnMainThread(operation);
}

MonoBoolean AsyncOperation_get_isDone(MonoObject* self)
{
    PreloadManagerOperation* operation = OperationOrRaise(self);
    return operation != nullptr ? BoolToScriptingBool(operation->IsDone()) : 0;
}

float AsyncOperation_get_progress(MonoObject* self)
{
    PreloadManagerOperation* operation = OperationOrRaise(self);
    return operation != nullptr ? operation->GetProgress() : 0.0F;
}

int AsyncOperation_get_priority(MonoObject* self)
{
    PreloadManagerOperation* operation = OperationOrRaise(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

// A negative priority is refused (and 0 used) before the handle is looked at.
void AsyncOperation_set_priority(MonoObject* self, int priority)
{
    if (priority < 0)
    {
        VORTA_WARNING("Priority can't be set to negative value");
        priority = 0;
    }
    if (PreloadManagerOperation* operation = OperationOrRaise(self))
        operation->SetPriority(priority);
}

MonoBoolean AsyncOperation_get_allowSceneActivation(MonoObject* self)
{
    PreloadManagerOperation* operation = OperationOrRaise(self);
    return operation != nullptr ? BoolToScriptingBool(operation->GetAllowSceneActivation()) : 0;
}

void AsyncOperation_set_allowSceneActivation(MonoObject* self, MonoBoolean allow)
{
    if (PreloadManagerOperation* operation = OperationOrRaise(self))
        operation->SetAllowSceneActivation(ScriptingBoolToBool(allow));
}

MonoObject* Resources_UnloadUnusedAssets()
{
    return WrapAsyncOperation(CreateUnloadUnusedAssetsOperation());
}

using InternalCalls::Add;
} // namespace

void RegisterAsyncOperationBindings()
{
    Add("VortaEngine.AsyncOperation::InternalDestroy", reinterpret_cast<const void*>(&AsyncOperation_InternalDestroy));
    Add("VortaEngine.AsyncOperation::get_isDone", reinterpret_cast<const void*>(&AsyncOperation_get_isDone));
    Add("VortaEngine.AsyncOperation::get_progress", reinterpret_cast<const void*>(&AsyncOperation_get_progress));
    Add("VortaEngine.AsyncOperation::get_priority", reinterpret_cast<const void*>(&AsyncOperation_get_priority));
    Add("VortaEngine.AsyncOperation::set_priority", reinterpret_cast<const void*>(&AsyncOperation_set_priority));
    Add("VortaEngine.AsyncOperation::get_allowSceneActivation",
        reinterpret_cast<const void*>(&AsyncOperation_get_allowSceneActivation));
    Add("VortaEngine.AsyncOperation::set_allowSceneActivation",
        reinterpret_cast<const void*>(&AsyncOperation_set_allowSceneActivation));
    Add("VortaEngine.Resources::UnloadUnusedAssets", reinterpret_cast<const void*>(&Resources_UnloadUnusedAssets));
}
